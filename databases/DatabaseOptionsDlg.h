#pragma once
// "Options" of the databases: the talk-number colours, the memo captions of congregations, talk
// coordinators and speakers, and the public talk exchange defaults, in one property grid.
#include "ui/DarkModeDialogEx.h"

#include <vector>

class CMFCPropertyGridProperty;
class CMFCPropertyGridColorProperty;
class CMyPropertyGridCtrl;

class CDatabaseOptionsDlg : public DarkModeTools::CDarkModeDialogEx
{
    Q_OBJECT

public:
    explicit CDatabaseOptionsDlg(QWidget* parent = nullptr);

    CMyPropertyGridCtrl* GetGrid() const { return m_pGrid; }
    const std::vector<CMFCPropertyGridProperty*>& GetLabelProperties(int kind) const { return m_labels[kind]; }
    const std::vector<CMFCPropertyGridColorProperty*>& GetColourProperties() const { return m_colours; }

protected:
    BOOL OnInitDialog() override;
    void OnOK() override;
    QWidget* CreateControl(const DialogControlTemplate& control, QWidget* parent) override;

private:
    void UpdateNumberOfMeetings();

    CMyPropertyGridCtrl* m_pGrid = nullptr;
    std::vector<CMFCPropertyGridProperty*> m_labels[3];
    std::vector<CMFCPropertyGridColorProperty*> m_colours;
};
