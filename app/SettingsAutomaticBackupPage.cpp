/*
 * Shows the backup settings and moves them between storage, m_settings and the controls.
 * Activating the page reloads and shows them, a user's change is read back at once into
 * m_settings, and storage changes only in SaveSettings. The enabled state of the Apply button
 * doubles as the mark for unsaved changes, which OnKillActive tests before the page is left.
 */
#include "app/SettingsAutomaticBackupPage.h"

#include "platform/afx/MessageBox.h"
#include "resources/dialogs/BackupUpdateTemplates.h"
#include "ui/DarkModeEditBrowseCtrl.h"

#include <QComboBox>
#include <QLineEdit>

CSettingsAutomaticBackupPage::CSettingsAutomaticBackupPage() : CDarkModeMFCPropertyPage(AutomaticBackupPageTemplate())
{
    SetHelpTopic(u"hlvn-options-automatic-backup.html");
    LoadSettings();
    m_messageMap.OnCommand(IDC_BACKUP_APPLY, [this] { OnApplyChanges(); });
    for (int id : {IDC_BACKUP_KIND_NONE, IDC_BACKUP_KIND_COMPLETE, IDC_BACKUP_KIND_ESSENTIAL, IDC_BACKUP_MODE_AUTOMATIC,
                   IDC_BACKUP_MODE_PROMPT})
        m_messageMap.OnCommand(static_cast<UINT>(id), [this] { OnChanged(true); });
    m_messageMap.OnControl(CBN_SELCHANGE, IDC_BACKUP_INTERVAL, [this] { OnChanged(true); });
    // Typing a folder cannot change which controls are usable, so it passes false and skips
    // EnableControls.
    m_messageMap.OnControl(EN_CHANGE, IDC_BACKUP_FOLDER, [this] { OnChanged(false); });
}

CSettingsAutomaticBackupPage::~CSettingsAutomaticBackupPage() = default;

void CSettingsAutomaticBackupPage::LoadSettings()
{
    m_settings.Load();
}

void CSettingsAutomaticBackupPage::SaveSettings()
{
    m_settings.Save();
}

BOOL CSettingsAutomaticBackupPage::OnInitDialog()
{
    CDarkModeMFCPropertyPage::OnInitDialog();
    if (auto* combo = GetDlgItemAs<QComboBox>(IDC_BACKUP_INTERVAL)) {
        combo->clear();
        for (UINT id = 1810; id <= 1813; ++id)
            combo->addItem(LoadText(id).ToQString());
    }
    if (auto* folder = GetDlgItemAs<DarkModeTools::CDarkModeEditBrowseCtrl>(IDC_BACKUP_FOLDER))
        folder->EnableFolderBrowseButton();
    return TRUE;
}

void CSettingsAutomaticBackupPage::DoDataExchange(CDataExchange* pDX)
{
    CDarkModeMFCPropertyPage::DoDataExchange(pDX);
    DDX_Text(pDX, IDC_BACKUP_FOLDER, m_settings.folder);
    // The field holds the button's place in the group that starts at this id: 0 is the first
    // button, no backup, which EnableControls tests.
    DDX_Radio(pDX, IDC_BACKUP_KIND_NONE, m_settings.kind);
    DDX_Radio(pDX, IDC_BACKUP_MODE_AUTOMATIC, m_settings.mode);
    DDX_CBIndex(pDX, IDC_BACKUP_INTERVAL, m_settings.interval);
}

void CSettingsAutomaticBackupPage::EnableControls()
{
    const bool enable = m_settings.kind != 0;
    for (int id : {IDC_BACKUP_MODE_AUTOMATIC, IDC_BACKUP_MODE_PROMPT, IDC_BACKUP_INTERVAL_LABEL, IDC_BACKUP_INTERVAL,
                   IDC_BACKUP_MAINTENANCE_NOTE, IDC_BACKUP_FOLDER}) {
        if (QWidget* control = GetDlgItem(id))
            control->setEnabled(enable);
    }
}

void CSettingsAutomaticBackupPage::SetApplyEnabled(bool enabled)
{
    if (QWidget* apply = GetDlgItem(IDC_BACKUP_APPLY))
        apply->setEnabled(enabled);
}

bool CSettingsAutomaticBackupPage::IsApplyEnabled() const
{
    QWidget* apply = GetDlgItem(IDC_BACKUP_APPLY);
    return apply && apply->isEnabled();
}

BOOL CSettingsAutomaticBackupPage::OnSetActive()
{
    // Filling the controls can raise change notices. Without this flag OnChanged would read
    // half-filled controls back into m_settings and enable Apply though the user changed nothing.
    m_bLoading = true;
    LoadSettings();
    UpdateData(FALSE);
    EnableControls();
    SetApplyEnabled(false);
    m_bLoading = false;
    return CDarkModeMFCPropertyPage::OnSetActive();
}

BOOL CSettingsAutomaticBackupPage::OnKillActive()
{
    UpdateData(TRUE);
    if (IsApplyEnabled()) {
        const int answer = AfxMessageBox(LoadText(1816).ToQString(), MB_YESNOCANCEL | MB_ICONQUESTION);
        // FALSE keeps the user on this page. After No the page is left with storage untouched, and
        // the edits are dropped when OnSetActive loads again.
        if (answer == IDCANCEL)
            return FALSE;
        if (answer == IDYES) {
            SaveSettings();
            SetApplyEnabled(false);
        }
    }
    return CDarkModeMFCPropertyPage::OnKillActive();
}

void CSettingsAutomaticBackupPage::OnApplyChanges()
{
    UpdateData(TRUE);
    SaveSettings();
    SetApplyEnabled(false);
}

void CSettingsAutomaticBackupPage::OnChanged(bool enable)
{
    if (m_bLoading)
        return;
    UpdateData(TRUE);
    if (enable)
        EnableControls();
    SetApplyEnabled(true);
}
