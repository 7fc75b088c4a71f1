#pragma once
// "Weekend Meeting": the weekend meeting of one week of the midweek schedule, edited in a copy of
// the week's record that the midweek editor takes back on OK, previous week and next week.
#include "databases/core/PublicTalkTitles.h"
#include "midweek/editor/core/WeekendMeetingCommand.h"
#include "ui/CloseRequestAware.h"
#include "ui/MenuBitmaps.h"
#include "ui/ResizingDialog.h"
#include "weekend/core/TalkHistory.h"
#include "weekend/core/WeekendMeetingRules.h"
#include "weekend/core/WeekendMeetingTalkHistory.h"
#include "weekend/core/WeekendRoleHistory.h"

#include <QPointer>

#include <functional>
#include <map>

class CAcceleratorTable;
class CChristianLifeMinistryEntry;
class CComboBox;
class CGridCtrl;
class CMyComboBox;
class QAction;
class QMenu;

// Empties the list, adds an empty first entry and then the congregation's speakers (item data:
// 1 in the high word for a speaker not available, 1 in the low word for a ministerial servant),
// and selects again the entry that matches the former text.
void FillCongregationSpeakersCombo(CMyComboBox& combo, const CString& congregation);

// Opens the editor for the request and, for OK, previous and next week, puts the edited record back
// into it. Returns the editor's result (1, 2, 1000, 1001).
int RunWeekendMeetingEditor(QWidget* parent, WeekendMeetingRequest& request);

class CWeekendMeetingDlg : public CResizingDialog, public CCloseRequestAware
{
    Q_OBJECT

public:
    CWeekendMeetingDlg(QWidget* parent, PublicTalkInfo record);
    ~CWeekendMeetingDlg() override;

    // Inputs, set before the window opens.
    CString m_strWeekCaption;
    bool m_bCircuitOverseerWeek = false;
    bool m_bHasMidweekMeeting = true;
    bool m_bPreviousWeekAvailable = false;
    bool m_bNextWeekAvailable = false;
    bool m_bNewSongBook = false;
    int m_nSongLanguage = 0;
    int m_nWeekNumber = -1;
    WeekendRoleHistory m_fileHistory;
    // The midweek editor's side: its weeks, the one being edited, its audio/visual names and how
    // it learns that other weeks changed.
    std::vector<CChristianLifeMinistryEntry*> m_weeks;
    int m_nCurrentWeek = -1;
    CString m_strMidweekHost;
    CString m_strMidweekCohost;
    CString m_strMidweekZoomAttendant;
    std::function<void(bool openSchedule, bool referencedSchedule)> m_markModified;
    std::function<void(QWidget* parent, const COleDateTime& meetingDate)> m_editDutyAssignments;

    void AddAssignmentHistory(const CString& name, const COleDateTime& date, int role, bool later);
    const PublicTalkInfo& GetRecord() const { return m_record; }
    PublicTalkInfo& Record() { return m_record; }
    const CChristianLifeMinistryEntry* GetCurrentWeekRecord() const;

    // The history pane.
    void ShowRoleHistory(int role);
    void ShowTalkHistoryInPane(int role);
    void ClearHistoryPane();
    void OnAssignmentHistoryClick(int row, int col);
    void RebuildTalkHistory();
    int GetHistoryRole() const { return m_nHistoryRole; }
    CGridCtrl* HistoryGrid() const { return m_pHistoryGrid; }
    // The record's field the pane writes into, or null.
    CString* CurrentField() const { return m_pCurrentField; }

    // The talk history grid: every talk with its booked or last-heard date, the speaker's talks on
    // top in bold.
    void FillTalkHistGrid();
    void HighlightTalkHistory();
    void OnTalkHistGridClick(int row, int col);
    // Opens the talk menu at the cell unless it is one of the speaker's highlighted numbers.
    void OnTalkHistGridRightClick(int row, int col);
    CGridCtrl* TalkHistoryGrid() const { return m_pTalkHistoryGrid; }

    // Lists and talk.
    void FillBrotherCombos(bool keepTexts);
    void FillCongregationCombo();
    void FillTalkCombo();
    void LoadSpeakerTalks();
    void ShowTalkTheme();
    void ReadTalkFromThemeList();
    void UpdateControlStates();
    void ApplyCustomLabels();

    // Commands of the window.
    void OnLinkChairmanPrayer();
    void UpdateLinkButtonImage();
    bool IsChairmanPrayerLinked() const { return m_bLinkChairmanPrayer; }
    void OnOverrideTime();
    void OnCopyFromMidweekMeeting();
    void OnPreviousWeek();
    void OnNextWeek();
    void OnScrollbars();
    void OnLabels();
    void OnPublishers();
    void OnManageCongregations();
    void OnImportCongregations();
    // The duties of the current week's stored meeting date.
    void OnDutyAssignments();
    // The symposium's second speaker, and the button's tip naming both.
    void OnSymposium();
    void ShowSymposiumSpeakers();
    // The congregation list anew, the record's congregation chosen again with its speakers.
    void RefillCongregationLists();
    void OnCongregationChanged();
    void OnSpeakerChanged();
    void OnThemeChanged();
    // After a change to another week that cannot be undone: Close replaces Cancel.
    void ShowCloseButton();
    bool IsCloseButtonShown() const;
    // The program ends on a close request: the window ends as its close box ends it, keeping the
    // record once Close is shown (before that the close drops the edits, as Cancel does).
    bool KeepUnsavedWorkAside() override;

    QAction* MenuAction(UINT id) const;
    // Clicks and commands first pass the history pane's rules.
    BOOL OnCommand(UINT id) override;

    // Swap buttons and the "Swap Assignment" menu of the nine swappable fields.
    void OnMenuButton(int id);
    // The menu for the current swap source; the caller owns it.
    QMenu* BuildSwapAssignmentMenu();
    void OnSwapAssignment(UINT id);
    void OnSpeakerAsConcludingPrayer(bool secondSpeaker);
    // How a popup menu is shown (tests replace it): the default runs it at the point.
    static void SetPopupMenuHandler(std::function<void(QMenu*, const QPoint&)> handler);
    // Shows the menu at the point the way the handler above says; a chosen item is a command.
    void RunPopupMenu(QMenu* menu, const QPoint& point);

    // --- The speaker and talk menus, moving and swapping talks (WeekendMeetingDlgTalkMenus.cpp)
    void UpdateTalkMenuStates(const WeekendControlStates& states);
    // The speaker menu of the week's own talk, or of the away talk in the away list's current row.
    void ShowSpeakerMenu(const QPoint& point, bool awayTalk);
    // The speaker button (6718) and the talk buttons of the public talk (6719) and of the service
    // talk (6720): the button becomes the menu source and its menu opens at the cursor.
    void OnTalkMenuButton(int id);
    void ShowTalkMenu(const QPoint& point);
    int GetMenuSource() const { return m_nMenuSource; }
    // Adds the selected talk to the list of speaker 1 or of the symposium's speaker 2, after asking;
    // true when the database was saved with it.
    bool AddTalkToSpeaker(bool secondSpeaker);
    void OnAddTalkToSpeaker(bool secondSpeaker);
    void OnNotesAndImages();
    // Add, Edit, Delete and Change Congregation of the speaker menu's "Manage".
    void OnSpeakerCommand(UINT id);
    void OnExchangeNotes(bool awayTalk);
    // The "Move Assignment" (4200-4249) and "Swap Assignment" (4250-4299) items of the speaker menu.
    void OnMoveTalk(UINT id);
    void OnSwapTalk(UINT id);

    // --- The away talks list (WeekendMeetingDlgAwayTalks.cpp)
    void InitAwayTalksGrid();
    void UpdateAwayTalkStates(const WeekendControlStates& states);
    // All rows anew from the record's away talks.
    void FillAwayTalksGrid();
    // The record's index of the away talk in the list's current row, -1 without one.
    int CurrentAwayTalkIndex() const;
    // One row (1 and up) from an away talk; the columns fitted, the theme taking the room left.
    void SetAwayTalkRow(int row, const AwayTalk& talk);
    void ResizeAwayTalksGrid();
    // A click on the list (heading row included); column 4 of a talk opens its speaker menu.
    void OnAwayTalksGridClick(int row, int col);
    void OnAddAwayTalk();
    void OnEditAwayTalk();
    void OnDeleteAwayTalk();
    CGridCtrl* AwayTalksGrid() const { return m_pAwayTalksGrid; }

    // --- The talk import from the other talks program (WeekendMeetingDlgImport.cpp)
    void UpdateImportStates(const WeekendControlStates& states);
    // Import: the chosen home talk and away talks of the week merged into the record.
    void OnImportTalk();

protected:
    BOOL OnInitDialog() override;
    void OnOK() override;
    void OnCancel() override;
    void OnDestroy() override;
    void OnSize(UINT type, int cx, int cy) override;
    void DoDataExchange(CDataExchange* pDX) override;
    QWidget* CreateControl(const DialogControlTemplate& control, QWidget* parent) override;

private:
    void BuildMenu();
    void InitialiseNameLists();
    void SetupHistoryGrid();
    void FillHistoryGrid(const std::vector<WeekendHistoryRow>& rows);
    void OnFocusChanged(QWidget* now);
    void ApplyPaneRule(int controlId, bool focus, bool isCombo);
    void SaveRememberedNameLists();
    bool CloseKeepingChanges(int result);
    void SetButtonPng(int id, UINT light, UINT dark);
    CComboBox* Combo(int id) const;
    CMyComboBox* ThemeList() const;
    CMyComboBox* SpeakerList() const;
    // Each area's commands into the message map, from the constructor.
    void WireTalkMenuCommands();
    void WireAwayTalkCommands();
    void WireImportCommands();

    PublicTalkInfo m_record;
    WeekendRoleHistory m_earlierHistory;
    WeekendRoleHistory m_laterHistory;
    WeekendTalkHistory m_talkHistoryByCongregation;
    WeekendTalkHistory m_talkHistoryBySpeaker;
    PublicTalkTitles m_talks;
    bool m_bScrollBars = true;
    bool m_bLinkChairmanPrayer = false;
    bool m_bExchanging = false;
    int m_nHistoryRole = -1;
    CString* m_pCurrentField = nullptr;
    CGridCtrl* m_pHistoryGrid = nullptr;
    CGridCtrl* m_pAwayTalksGrid = nullptr;
    CGridCtrl* m_pTalkHistoryGrid = nullptr;
    MenuBitmapCache m_menuBitmaps;
    QPointer<CAcceleratorTable> m_pAccelerators;
    void ShowTalkHistRows();
    std::vector<std::pair<TalkHistoryGridRow, bool>> m_talkHistRows;
    int m_nTalkHistSortColumn = 1;
    bool m_bTalkHistAscending = true;
    TalkHistoryMap m_perTalkHistory;
    int m_nSwapSourceCombo = 1347;
    UINT m_nSwapSourceLabel = 5138;
    std::map<UINT, int> m_swapMap;
    QMetaObject::Connection m_focusConnection;

    // --- The speaker and talk menus, moving and swapping talks (WeekendMeetingDlgTalkMenus.cpp)
    // A menu bitmap in the menu's colour, loaded once per editor.
    QImage TalkMenuBitmap(UINT bitmapId);
    // After a move or swap with another week: tells the midweek editor which of its schedules
    // changed (the other week's and the current week's) and puts Close in place of Cancel.
    void MarkTalkWeeksModified(bool otherReferenced);
    struct TalkMoveEntry
    {
        bool Referenced = false;
        COleDateTime TargetDate;
        std::uint32_t AwayIndex = 0xFFFFFFFF;  // the home talk
        std::uint32_t WeekPosition = 0;
    };
    struct TalkSwapEntry
    {
        bool Referenced = false;
        PublicTalkInfo* HomeTalk = nullptr;
        AwayTalk* Away = nullptr;
    };
    int m_nMenuSource = -1;
    // The last speaker menu and the "Manage" menu it shows; a command reads its item's text there.
    QMenu* m_pSpeakerPopup = nullptr;
    QMenu* m_pSpeakerManageMenu = nullptr;
    std::map<UINT, TalkMoveEntry> m_moveMap;
    std::map<UINT, TalkSwapEntry> m_talkSwapMap;

    // --- The away talks list (WeekendMeetingDlgAwayTalks.cpp)
    bool IsAwayTalkRow(int row) const;

    // --- The talk import (WeekendMeetingDlgImport.cpp)
    // The week whose talks the import offers first.
    COleDateTime ImportWeekDate() const;
};
