#pragma once
// "Monthly workbook validation": the modeless window beside the midweek editor that lists what is
// missing in the schedule's weeks. Selecting a row asks the editor to show that week; the remove
// icon at the start of a row takes it away; closing offers to export without validating again.
#include "midweek/dialogs/core/WorkbookValidation.h"
#include "ui/ResizingDialog.h"

#include <memory>
#include <vector>

class CChristianLifeMinistryEntry;
class CGridCtrl;
class QCloseEvent;

class CChristianLifeMinistryValidationDlg : public CResizingDialog
{
    Q_OBJECT

public:
    CChristianLifeMinistryValidationDlg();
    ~CChristianLifeMinistryValidationDlg() override;

    // Creates the modeless window owned by the editor, which receives the posted messages.
    BOOL CreateModeless(QWidget* owner);

    void ValidateWeek(int nWeekIndex, CChristianLifeMinistryEntry* pWeek);
    static bool IsStudyPointSet(CChristianLifeMinistryEntry* pWeek, int nItem);
    static CString GetValidationErrorText(int nCode);
    void FillErrorGrid();
    void ClearErrors() { m_errors.clear(); }

    const std::vector<ValidationError>& GetErrors() const { return m_errors; }
    CGridCtrl* GetGrid() const { return m_pGrid; }

    // One validation run of the editor: shows the existing window (emptied) or creates it, checks
    // every week (pairs of list position and week record; null records are skipped) and fills the
    // grid. Nothing found: the window is destroyed and the holder emptied, and true is returned, so
    // that the editor exports.
    static bool RunValidation(std::unique_ptr<CChristianLifeMinistryValidationDlg>& holder, QWidget* owner,
                              const std::vector<std::pair<int, CChristianLifeMinistryEntry*>>& weeks);

    // The grid's click on the remove icon of a row (row 1 and below).
    void RemoveRow(int row);
    // The grid's selection moved to a row.
    void OnSelectionChanged(int row);

protected:
    BOOL OnInitDialog() override;
    void OnOK() override;
    void OnCancel() override;
    QWidget* CreateControl(const DialogControlTemplate& control, QWidget* parent) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void AskExportAndHide();
    void PostToOwner(UINT message, WPARAM wParam);

    std::vector<ValidationError> m_errors;
    CGridCtrl* m_pGrid = nullptr;
    QWidget* m_pOwner = nullptr;
};
