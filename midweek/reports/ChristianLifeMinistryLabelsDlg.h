#pragma once
// The labels a user may replace per language (audio-visual team, weekend meeting). The labels live
// in the record; the dialog edits a snapshot and writes it on OK.
#include "midweek/data/MidweekLabels.h"
#include "ui/DarkModeDialogEx.h"

class QMenu;

class CChristianLifeMinistryLabelsDlg : public DarkModeTools::CDarkModeDialogEx
{
    Q_OBJECT

public:
    explicit CChristianLifeMinistryLabelsDlg(QWidget* parent = nullptr);

    CChristianLifeMinistryLabels m_labels;

    // The reset button: a menu choice (0 for the button face).
    void OnReset(UINT choice);

protected:
    BOOL OnInitDialog() override;
    void OnOK() override;
    void DoDataExchange(CDataExchange* pDX) override;
    QWidget* CreateControl(const DialogControlTemplate& control, QWidget* parent) override;

private:
    QMenu* m_pResetMenu = nullptr;
};
