#pragma once
// The Script Builder: writes the XSL and CSS fragments with which a custom report shows a week's
// duty assignments, from the duty settings of a schedule type and the duties the user picks and
// orders. The midweek editor keeps one, shown modelessly.
#include "preview/core/ScriptBuilder.h"
#include "preview/ScintillaEditorDlg.h"
#include "ui/MyScintillaCtrl.h"
#include "ui/ResizingDialog.h"

class QComboBox;
namespace DarkModeTools {
class CDarkModeCheckListBox;
class TabCtrlComplex;
}  // namespace DarkModeTools

class CScriptBuilderDlg : public CResizingDialog, public CScintillaHelper
{
    Q_OBJECT

public:
    explicit CScriptBuilderDlg(QWidget* parent = nullptr);

    // Shows the window, creating it on the first call.
    void ShowBuilder();
    CMyScintillaCtrl& GetEditor() { return m_ctrlEditor; }
    // The schedule type whose settings fill the list: the one chosen in the combo.
    int GetSelectedScheduleType() const;
    void ReadSettingsAndFillList();
    void RebuildTexts();
    // Moves the selected duty one place (delta > 0 down, < 0 up).
    void AdjustOrder(int delta);
    void SelectTab(int index);
    std::vector<DutyItem> GetDutyItems() const;

    CMyScintillaCtrl m_ctrlEditor;
    CString m_strCss;
    CString m_strXsl;

protected:
    BOOL OnInitDialog() override;
    void OnOK() override;
    void OnCancel() override;
    void OnKickIdle() override;
    QWidget* CreateControl(const DialogControlTemplate& control, QWidget* parent) override;

private:
    void FillScheduleTypes();

    QComboBox* m_pScheduleCombo = nullptr;
    QComboBox* m_pModeCombo = nullptr;
    DarkModeTools::CDarkModeCheckListBox* m_pDuties = nullptr;
    DarkModeTools::TabCtrlComplex* m_pTabs = nullptr;
};
