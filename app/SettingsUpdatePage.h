#pragma once
// "Check For Update" page of the settings sheet: whether and how often the program looks for a new
// version at start-up. Its values are loaded when the page is shown and stored when it is left.
#include "ui/DarkModePropertySheet.h"

class CSettingsUpdatePage : public DarkModeTools::CDarkModeMFCPropertyPage
{
public:
    CSettingsUpdatePage();
    ~CSettingsUpdatePage() override;

    static int GetCheckForUpdateMode();
    static int GetCheckForUpdateInterval();
    // The start-up decision: records the period and asks in mode 1.
    static bool IsUpdateCheckDue();

    BOOL OnSetActive() override;
    BOOL OnKillActive() override;
    int GetMode() const { return m_nMode; }
    int GetInterval() const { return m_nInterval; }

protected:
    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;

private:
    void OnModeClicked();
    void EnableIntervalList();

    int m_nMode = 2;
    int m_nInterval = 0;
};
