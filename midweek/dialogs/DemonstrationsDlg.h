#pragma once
// "Demonstration(s) / Interview(s) / Soliloquy": up to three demonstration items of one class of a
// week, each with its kind, prefix and up to four participants chosen through the student picker.
#include "midweek/data/DemoInfo.h"
#include "midweek/dialogs/core/DemonstrationsForm.h"
#include "midweek/reports/core/AssignmentHistoryStore.h"
#include "ui/DarkModeDialogEx.h"

#include <functional>

class CDemonstrationsDlg : public DarkModeTools::CDarkModeDialogEx
{
    Q_OBJECT

public:
    explicit CDemonstrationsDlg(QWidget* parent = nullptr);

    // Filled by the opener before DoModal.
    void AddHistoryEntry(const COleDateTime& date, const CString& name, const CString& text)
    {
        m_history.AddHistoryEntry(date, name, text);
    }
    CDemoInfo m_DemoInfo;
    COleDateTime m_dtMeeting = COleDateTime::GetCurrentTime();
    AssignmentHistoryMap* m_pHistoryRecords = nullptr;
    // After OK: whether the user changed what the dialog showed (OK without a change changes nothing).
    bool m_bChanged = false;

    const DemonstrationsForm& GetForm() const { return m_form; }
    const CDemonstrationHistory& GetHistory() const { return m_history; }
    void OnSelectParticipant(int assignment, int participant);

    // Runs the picker; replaceable so that tests can choose a name.
    std::function<INT_PTR(class CDemoPickerDlg& picker)> m_runPicker;

protected:
    BOOL OnInitDialog() override;
    void OnOK() override;
    void OnDestroy() override;

private:
    void FillCombos();
    void ReadControls();
    void ShowValues();
    void EnableControls();
    void OnTypeChanged(int assignment);
    LRESULT OnDeleteNameHistory(WPARAM wParam, LPARAM lParam);

    DemonstrationsForm m_form;
    DemonstrationsForm m_shown;
    CDemonstrationHistory m_history;
    CStringArray m_roles;
    bool m_bShowing = false;
};
