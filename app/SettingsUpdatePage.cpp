/*
 * Edits two stored numbers, the update-check mode and its interval, and answers at start-up
 * whether a check is due. The stored values are read afresh each time the page becomes active and
 * written back when it is left, so the members are just a working copy in between. The mode also
 * governs whether the interval list can be used.
 */
#include "app/SettingsUpdatePage.h"

#include "app/core/UpdateRules.h"
#include "platform/afx/MessageBox.h"
#include "resources/dialogs/BackupUpdateTemplates.h"
#include "services/HalvornApp.h"

#include <QComboBox>

CSettingsUpdatePage::CSettingsUpdatePage() : CDarkModeMFCPropertyPage(UpdatePageTemplate())
{
    SetHelpTopic(u"hlvn-options-check-for-update.html");
    for (int id : {IDC_UPDATE_MODE_AUTOMATIC, IDC_UPDATE_MODE_ASK, IDC_UPDATE_MODE_NEVER})
        m_messageMap.OnCommand(static_cast<UINT>(id), [this] { OnModeClicked(); });
}

CSettingsUpdatePage::~CSettingsUpdatePage() = default;

int CSettingsUpdatePage::GetCheckForUpdateMode() { return ReadCheckForUpdateMode(); }
int CSettingsUpdatePage::GetCheckForUpdateInterval() { return ReadCheckForUpdateInterval(); }

bool CSettingsUpdatePage::IsUpdateCheckDue()
{
    const std::optional<UpdateCheckDecision> decision = DecideUpdateCheck(COleDateTime::GetCurrentTime());
    if (!decision)
        return false;
    // Answering anything but Yes counts as not due; a decision that needs no question goes
    // straight to true.
    if (decision->ask)
        return AfxMessageBox(LoadText(5072).ToQString(), MB_YESNO | MB_ICONQUESTION) == IDYES;
    return true;
}

BOOL CSettingsUpdatePage::OnInitDialog()
{
    CDarkModeMFCPropertyPage::OnInitDialog();
    if (auto* list = GetDlgItemAs<QComboBox>(IDC_UPDATE_INTERVAL)) {
        // The stored interval is the position in this list, 0 for Day and 1 for Week, so
        // reordering the entries would change the meaning of saved settings.
        list->clear();
        list->addItems({QStringLiteral("Day"), QStringLiteral("Week")});
    }
    return TRUE;
}

void CSettingsUpdatePage::DoDataExchange(CDataExchange* pDX)
{
    CDarkModeMFCPropertyPage::DoDataExchange(pDX);
    DDX_Radio(pDX, IDC_UPDATE_MODE_AUTOMATIC, m_nMode);
    DDX_CBIndex(pDX, IDC_UPDATE_INTERVAL, m_nInterval);
}

void CSettingsUpdatePage::EnableIntervalList()
{
    // The interval can be chosen in mode 0, the first radio button, alone.
    if (QWidget* list = GetDlgItem(IDC_UPDATE_INTERVAL))
        list->setEnabled(m_nMode == 0);
}

BOOL CSettingsUpdatePage::OnSetActive()
{
    m_nMode = GetCheckForUpdateMode();
    m_nInterval = GetCheckForUpdateInterval();
    UpdateData(FALSE);
    EnableIntervalList();
    return CDarkModeMFCPropertyPage::OnSetActive();
}

BOOL CSettingsUpdatePage::OnKillActive()
{
    UpdateData(TRUE);
    // Left as it was, the page stores nothing.
    if (m_nMode != GetCheckForUpdateMode() || m_nInterval != GetCheckForUpdateInterval()) {
        TheApp().WriteProfileInt(u"Options", u"CheckForUpdateMode", m_nMode);
        TheApp().WriteProfileInt(u"Options", u"CheckForUpdateInterval", m_nInterval);
    }
    return CDarkModeMFCPropertyPage::OnKillActive();
}

void CSettingsUpdatePage::OnModeClicked()
{
    // The clicked button must reach m_nMode first; otherwise the list would follow the previous
    // mode.
    UpdateData(TRUE);
    EnableIntervalList();
}
