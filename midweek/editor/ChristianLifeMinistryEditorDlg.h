#pragma once
// The midweek schedule editor: the week list and the form of the current week over a schedule
// document, with the editor's menu and keys. The window-free logic lives in the core classes it
// holds (the week list model, the form values, the modified state).
#include "midweek/editor/core/MidweekSchedule.h"
#include "midweek/editor/core/WeekForm.h"
#include "ui/ResizingDialog.h"

#include <functional>
#include <set>

class CMidweekPreviewPane;
class QComboBox;
class QMenu;

class CChristianLifeMinistryEditorDlg : public CResizingDialog
{
    Q_OBJECT

public:
    explicit CChristianLifeMinistryEditorDlg(QWidget* parent = nullptr);
    ~CChristianLifeMinistryEditorDlg() override;

    // Where the special-events database comes from (the application's map); empty until set.
    static void SetSpecialEventsProvider(std::function<SpecialEventMap*()> provider);
    // The save dialog (tests replace it): IDOK with the chosen path, or IDCANCEL.
    static void SetSaveFileNamePrompt(std::function<int(QWidget*, CString&)> prompt);

    // --- Set by the opener before the window is shown -----------------------------------------
    bool m_bOpenExisting = false;
    CString m_strSchedulePath;

    // --- Operations ---------------------------------------------------------------------------
    void SetModified(bool modified);
    void UpdateWindowTitle();
    void UpdateMenuCheckStates(bool useSavedZoom);
    bool LoadSchedule();
    // False when the schedule was not written (the old file is kept and the user was told why).
    bool SaveSchedule(bool updateTitleAndRecent, bool skipCalendarSync);
    void OnSave();
    void OnSaveAs();
    void OnDateRange();
    int AskWhichWeeksToUpdate();
    void LoadWeekToControls();
    void SaveWeekFromControls();
    void EnableWeekControls();
    void UpdateLockButtonImage();
    void UpdateControlStates(bool updateEnables);
    void SelectWeek(int index);
    COleDateTime GetWeekMeetingDate(const COleDateTime& weekDate) const;

    CMidweekSchedule& GetSchedule() { return m_schedule; }
    const CScheduleModifiedState& GetModifiedState() const { return m_modified; }
    WeekFormValues& GetFormValues() { return m_form; }
    QMenu* GetSpecialEventMenu() const { return m_pSpecialEventMenu; }

    // The report preview beside the form; without a browser (tests) reports are built as files only.
    CMidweekPreviewPane* m_pPreviewPane = nullptr;
    static inline bool s_bPreviewBrowser = true;

    CString m_strReferencePath;
    bool m_bReferenceMode = false;
    bool m_bLinkChairmanPrayer = false;
    bool m_bDisplayScrollBars = true;
    int m_nPageBreakMode = 0;
    int m_nPreviousWeek = -1;

protected:
    BOOL OnInitDialog() override;
    void OnCancel() override;
    void OnDestroy() override;
    void DoDataExchange(CDataExchange* pDX) override;
    QWidget* CreateControl(const DialogControlTemplate& control, QWidget* parent) override;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void BuildMenu();
    void BuildAccelerators();
    void FillTemplateLists();
    void FillSongCombos();
    void FillListCombos();
    void FillNameCombos(bool keepText);
    void RefreshWeekListItems();
    void MapMessages();
    void OnWeekChanged();
    void OnNoMeeting();
    void OnFirstWeekOfMonth();
    void OnClassesChanged();
    void OnLivingPartToggled();
    void OnLastPartKindChanged();
    void OnFormSelChange(UINT id);
    void OnFormEditChange();
    void OnRemoveSpecialEvent();
    void OnSpecialEventMenu();
    LRESULT OnRefreshedSpecialEvents();
    SpecialEventMap& SpecialEvents() const;
    int CurrentForeignGroup() const;
    bool IsCurrentWeekReferenced() const;

    CMidweekSchedule m_schedule;
    CScheduleModifiedState m_modified;
    WeekFormValues m_form;
    CChristianLifeMinistryEntry* m_pCurrentWeek = nullptr;
    std::set<int> m_arrTemplateDisabledIds;
    QMenu* m_pSpecialEventMenu = nullptr;
    QMenu* m_pGroupMenu = nullptr;
    bool m_bLoading = false;
    bool m_bLoadFailed = false;
    CString m_strBaseTitle;
    UINT m_nRefreshedSpecialEventsMessage = 0;
    UINT m_nUpdateMostRecentListMessage = 0;
};
