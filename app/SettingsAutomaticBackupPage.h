#pragma once
// "Automatic Backup" page of the settings sheet, and the record of its four settings: constructing
// it loads them (the main window reads them so). It stores only through "Apply Changes", or when
// the user leaves the page and agrees to apply.
#include "app/core/BackupRules.h"
#include "ui/DarkModePropertySheet.h"

class CSettingsAutomaticBackupPage : public DarkModeTools::CDarkModeMFCPropertyPage
{
public:
    CSettingsAutomaticBackupPage();
    ~CSettingsAutomaticBackupPage() override;

    void LoadSettings();
    void SaveSettings();
    void EnableControls();
    const AutomaticBackupSettings& GetSettings() const { return m_settings; }

    BOOL OnSetActive() override;
    BOOL OnKillActive() override;
    void OnApplyChanges();

protected:
    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;

private:
    void OnChanged(bool enable);
    void SetApplyEnabled(bool enabled);
    bool IsApplyEnabled() const;

    AutomaticBackupSettings m_settings;
    bool m_bLoading = false;
};
