#pragma once
// Edit Duty Assignments: the duties of one meeting date of a rota document, edited without the
// duty rota editor. The document opens in a hidden editor whose rota this dialog borrows; the edits
// of every date shown go back into that rota and the hidden editor saves it.
#include "rota/editor/core/EditDutyAssignments.h"
#include "ui/CloseRequestAware.h"
#include "ui/DarkModeDialogEx.h"

#include <functional>
#include <memory>
#include <vector>

class CCreateReportDlg;
class CDutyRota;
class CGridCtrl;
class QComboBox;

namespace DarkModeTools {
class CDarkModeEditBrowseCtrl;
}

class CEditDutyAssignmentsDlg : public DarkModeTools::CDarkModeDialogEx, public CCloseRequestAware
{
    Q_OBJECT

public:
    explicit CEditDutyAssignmentsDlg(QWidget* parent = nullptr);
    ~CEditDutyAssignmentsDlg() override;

    bool m_bUpdateCalendars = false;
    COleDateTime m_dtMeetingDate;
    CString m_strReportFile;
    int m_nMeetingDate = -1;

    CDutyRota* GetRotaGrid() const { return m_pRotaGrid; }
    CCreateReportDlg* GetRotaEditor() const { return m_pRotaEditor.get(); }
    CGridCtrl* GetAssignmentGrid() const { return m_pGrid; }
    QComboBox* GetMeetingDates() const { return m_pDates; }
    bool IsAssignmentGridModified() const { return m_bGridModified; }

    void OpenReportFile();
    void OnSelchangeMeetingDate();
    void OnCloseReport();
    void UpdateControlStates();
    // The program ends on a close request: unsaved duties are written beside the rota's file, which
    // stays as it was.
    bool KeepUnsavedWorkAside() override;

protected:
    BOOL OnInitDialog() override;
    void OnOK() override;
    void OnCancel() override;
    void OnDestroy() override;
    void DoDataExchange(CDataExchange* pDX) override;
    QWidget* CreateControl(const DialogControlTemplate& control, QWidget* parent) override;

private:
    void FillDatesAndDuties();
    void ShowDateAssignments();
    void StoreDateAssignments();
    // Saves through the hidden editor; false (told why, edits kept) when the document was not written.
    bool SaveReport();
    bool IsModified() const;
    void CloseEditor();
    void WritePath();

    std::unique_ptr<CCreateReportDlg> m_pRotaEditor;
    CDutyRota* m_pRotaGrid = nullptr;
    CGridCtrl* m_pGrid = nullptr;
    QComboBox* m_pDates = nullptr;
    DarkModeTools::CDarkModeEditBrowseCtrl* m_pPath = nullptr;
    std::vector<DutyDateAssignment> m_assignments;
    bool m_bGridModified = false;
    bool m_bFilling = false;
};

// The Duty Assignments command of the midweek and weekend editors: runs the dialog for the meeting
// date on the document; the document's path afterwards (the user may have chosen another).
CString RunEditDutyAssignments(QWidget* parent, const COleDateTime& meetingDate, const CString& reportFile);
// Replaces how RunEditDutyAssignments runs the dialog (tests).
void SetEditDutyAssignmentsRunner(std::function<INT_PTR(CEditDutyAssignmentsDlg&)> runner);
