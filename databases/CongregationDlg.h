#pragma once
// "Congregation Manager": the congregations with their meeting days and times, time changes,
// links, the talk coordinator, notes and memos, and the speakers of the selected congregation.
#include "databases/core/CongregationRecord.h"
#include "ui/DarkModeDialogEx.h"

#include <array>
#include <functional>
#include <memory>

class CCongregationFind;
class CDatabaseFindOwner;
class CMemoInfoPage;
class QListWidget;
class QListWidgetItem;
class QToolButton;

namespace DarkModeTools {
class TabCtrlComplex;
}

// The name of a meeting day (0 Sunday to 6 Saturday) in the program language: the labels file's
// "Days" section for the languages it serves, the locale's day name for the others.
CString GetMeetingDayName(int day);

class CCongregationDlg : public DarkModeTools::CDarkModeDialogEx
{
    Q_OBJECT

public:
    explicit CCongregationDlg(QWidget* parent = nullptr);
    ~CCongregationDlg() override;

    // Preset before DoModal: the congregation shown on opening.
    CString m_strCongregationName;

    void SetModified(bool modified);
    bool IsModified() const { return m_bModified; }
    const CString& GetLoadedName() const { return m_strLoadedName; }

    // Where the speaker goes with "Change Congregation": true with the chosen congregation.
    using ChooseCongregationPrompt = std::function<bool(QWidget* parent, const CString& current, CString& chosen)>;
    static void SetChooseCongregationPrompt(ChooseCongregationPrompt prompt);

    // Selects and shows a congregation as a click in the list does; false when it is not listed.
    // The entry of the congregation the form shows (the list's current row only when selected).
    const QListWidgetItem* ChosenCongregationItem() const;
    bool SelectCongregation(const CString& name);
    bool SelectSpeaker(const CString& name);
    CMemoInfoPage* GetMemoPage(int index) const { return m_pages[static_cast<size_t>(index)]; }
    CDatabaseFindOwner* GetFindOwner() const { return m_pFindOwner; }

protected:
    BOOL OnInitDialog() override;
    void OnOK() override;
    void OnCancel() override;
    QWidget* CreateControl(const DialogControlTemplate& control, QWidget* parent) override;

private:
    // Asks about unapplied edits; false keeps the window open.
    bool MayLeaveEdits();
    void FillDayCombos();
    void FillCongregationList();
    void SetupTabs();
    void LoadCongregation();
    void ReadControls();
    void WriteControls();
    void UpdateControls();
    void UpdateLinkControls();
    void FillSpeakers();
    void FillSpeakerTalks(const ToolsLib::SpeakerPtr& speaker);
    void ShowSelectedSpeaker();
    void MarkModified();

    void OnSelectCongregation();
    void OnAdd();
    void OnDelete();
    void OnCancelChanges();
    bool OnApply();
    void OnTimeChanges();
    void OnOptions();
    void OnLinkCommand(bool locationMap, UINT command);
    void OnAddSpeaker();
    void OnEditSpeaker();
    void OnDeleteSpeaker();
    void OnMoveSpeaker();
    bool RunSpeakerDialog(const CString& name, bool edit);
    void ReportNotSaved();

    QListWidget* CongregationList() const;
    QListWidget* SpeakerList() const;
    CString SelectedSpeaker() const;

    CongregationForm m_form;
    CString m_strLoadedName;
    bool m_bModified = false;
    bool m_bAdding = false;
    bool m_bLoading = false;
    DarkModeTools::TabCtrlComplex* m_pTab = nullptr;
    std::array<CMemoInfoPage*, 3> m_pages{};
    QToolButton* m_pLinkButton = nullptr;
    QToolButton* m_pMapButton = nullptr;
    std::unique_ptr<CCongregationFind> m_pFind;
    CDatabaseFindOwner* m_pFindOwner = nullptr;
};
