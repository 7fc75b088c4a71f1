#pragma once
// "Assignment Slips": which slips of the current week the "Select" slip mode makes. The dialog edits
// a copy of the editor's selection record; the caller copies it back on OK.
#include "midweek/reports/core/SlipDialogRules.h"
#include "ui/ResizingDialog.h"

class CChristianLifeMinistryEntry;

class CChristianLifeMinistrySelectSlipsDlg : public CResizingDialog
{
    Q_OBJECT

public:
    explicit CChristianLifeMinistrySelectSlipsDlg(QWidget* parent = nullptr);

    SlipSelection m_selection{};
    const CChristianLifeMinistryEntry* m_pWeek = nullptr;

protected:
    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;
    void ApplySizeConstraints() override;
    QWidget* CreateControl(const DialogControlTemplate& control, QWidget* parent) override;

private:
    void OnClassToggle(int cls);
    void OnBoxClicked(int cls);
    void UpdateClassToggle(int cls);

    SelectSlipsEnabled m_enabled;
};
