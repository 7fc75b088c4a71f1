/*
 * Lets the user sign in to Google Calendar, pick a calendar and set how events are written to it.
 * Stored settings are loaded into m_values, shown through the data exchange, and read back and
 * compared with storage when the page is confirmed. The calendar list comes from the Ferrowind
 * driver and is kept as two parallel arrays of names and ids, to which the list rows refer by
 * index. Whether the list has rows also decides if the button signs in or out.
 */
#include "app/CalendarSettingsPages.h"

#include "platform/afx/MessageBox.h"
#include "platform/os/WindowMessages.h"
#include "resources/dialogs/CalendarTemplates.h"
#include "services/DataFolders.h"
#include "services/HalvornApp.h"

#include <QComboBox>
#include <QKeySequence>
#include <QListWidget>
#include <QShortcut>

#include <tuple>

namespace {

// Ties references to the fields so that two sets compare with one ==. A field missing here would
// not count as a change, and OnOK would drop an edit made to it alone. The result must not outlive
// v.
auto Fields(const GoogleCalendarPageValues& v)
{
    return std::tie(v.nSyncMode, v.bSetReminder, v.bPrivate, v.bIndividualEvents, v.bExcludeSpecialSMR,
                    v.bExcludeSpecialTMBL, v.bWeekendEvents, v.nReminderUnit, v.nReminderInterval, v.strLocation,
                    v.strEventSM, v.strEventWeekly, v.strEventWT, v.strEventTMS);
}

constexpr UINT IDS_AUTHORISE = 514;
constexpr UINT IDS_REVOKE = 515;
constexpr UINT IDS_REVOKED = 513;
constexpr UINT IDS_LIST_FAILED = 5061;
constexpr UINT IDS_AUTHORISED = 5063;

CGoogleCalendarHelper MakeDriver() { return CGoogleCalendarHelper(GetAppFolder(), GetAppDataFolder()); }

}  // namespace

CCalendarSettingsGooglePage::CCalendarSettingsGooglePage()
    : CCalendarSettingsPageBase(CalendarGoogleTemplate(), IDC_GCAL_CALENDARS, IDC_GCAL_AUTHORISE, IDC_GCAL_SYNC_MODE)
{
    // The button, the Ctrl+R shortcut and the question after a failed listing all go through this
    // one command.
    m_messageMap.OnCommand(IDC_GCAL_AUTHORISE, [this] { OnAuthorise(); });
}

// Runs in both directions, to the controls and back. The sync mode, reminder unit and interval,
// and weekend box are not exchanged into m_values here; OnInitDialog and OnOK carry them over by
// hand.
void CCalendarSettingsGooglePage::DoDataExchange(CDataExchange* pDX)
{
    CCalendarSettingsPageBase::DoDataExchange(pDX);
    DDX_Check(pDX, IDC_GCAL_EXCLUDE_SMR, m_values.bExcludeSpecialSMR);
    DDX_Check(pDX, IDC_GCAL_EXCLUDE_TMBL, m_values.bExcludeSpecialTMBL);
    DDX_Check(pDX, IDC_GCAL_INDIVIDUAL_EVENTS, m_values.bIndividualEvents);
    DDX_Check(pDX, IDC_CAL_PRIVATE, m_values.bPrivate);
    DDX_Check(pDX, IDC_CAL_SET_REMINDER, m_values.bSetReminder);
    DDX_Text(pDX, IDC_GCAL_LOCATION, m_values.strLocation);
    DDX_Text(pDX, IDC_GCAL_EVENT_SM, m_values.strEventSM);
    DDX_Text(pDX, IDC_GCAL_EVENT_WEEKLY, m_values.strEventWeekly);
    DDX_Text(pDX, IDC_GCAL_EVENT_WT, m_values.strEventWT);
    DDX_Text(pDX, IDC_GCAL_EVENT_TMS, m_values.strEventTMS);
}

BOOL CCalendarSettingsGooglePage::OnInitDialog()
{
    CCalendarSettingsPageBase::OnInitDialog();
    // Ctrl+R anywhere on the page signs in or out, as the button does.
    auto* shortcut = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_R), this);
    shortcut->setContext(Qt::WidgetWithChildrenShortcut);
    QObject::connect(shortcut, &QShortcut::activated, this, [this] { OnCommand(IDC_GCAL_AUTHORISE); });

    m_values.Load(m_bForeignGroup);
    if (auto* modes = GetDlgItemAs<QComboBox>(IDC_GCAL_SYNC_MODE))
        FillSyncModeCombo(modes);
    SetSyncMode(m_values.nSyncMode);
    // Must come before FillCalendarList, which starts by reading the controls back: controls not
    // yet filled would overwrite the loaded values.
    UpdateData(FALSE);
    // A calendar chosen before: Ferrowind is asked for the list once as the page opens.
    if (!GetGoogleCalendar().IsEmpty() || !GetForeignGoogleCalendar().IsEmpty())
        FillCalendarList();

    m_nReminderUnit = m_values.nReminderUnit;
    m_nReminderInterval = m_values.nReminderInterval;
    InitReminderControls();
    UpdateData(FALSE);
    CheckDlgButton(IDC_GCAL_WEEKEND_EVENTS, m_values.bWeekendEvents ? BST_CHECKED : BST_UNCHECKED);
    UpdateEnabledState();
    UpdateSignInButton(IDS_AUTHORISE, IDS_REVOKE);
    return TRUE;
}

bool CCalendarSettingsGooglePage::FillCalendarList()
{
    // Takes in what the user has typed so far, because the UpdateData(FALSE) at the end writes the
    // members back over the controls.
    UpdateData(TRUE);
    if (!MakeDriver().GetCalendarList(m_aryNames, m_aryIds)) {
        raise();
        // Yes posts the sign-in command instead of calling OnAuthorise, which may itself be the
        // caller, so this call can return first.
        if (AfxMessageBox(LoadText(IDS_LIST_FAILED).ToQString(), MB_YESNO | MB_ICONQUESTION) == IDYES)
            PostCommand(this, IDC_GCAL_AUTHORISE);
        return false;
    }
    QListWidget* list = GetCalendarList();
    list->clear();
    for (int index : GoogleCalendarsOffered(m_aryIds, m_bForeignGroup)) {
        auto* item = new QListWidgetItem(m_aryNames[static_cast<std::size_t>(index)].ToQString(), list);
        // The row carries its index into the arrays, because rows and array positions can differ.
        // If calendars 0 and 2 are offered, the second row holds 2.
        item->setData(Qt::UserRole, index);
    }
    if (list->count() > 0)
        SelectCalendar(m_bForeignGroup ? GetForeignGoogleCalendar() : GetGoogleCalendar(), true);
    UpdateData(FALSE);
    return true;
}

// Works as a toggle: an empty list means sign in, a filled one means sign out and forget the
// stored calendar.
void CCalendarSettingsGooglePage::OnAuthorise()
{
    QListWidget* list = GetCalendarList();
    const CGoogleCalendarHelper driver = MakeDriver();
    if (list->count() == 0) {
        // Ferrowind signs the user in with Google in the browser.
        if (driver.Run(CString(u"authenticate"), CString())) {
            // Success is reported only once the list has arrived too; if it fails,
            // FillCalendarList has already told the user.
            if (FillCalendarList()) {
                UpdateSignInButton(IDS_AUTHORISE, IDS_REVOKE);
                raise();
                AfxMessageBox(LoadText(IDS_AUTHORISED).ToQString(), MB_OK | MB_ICONINFORMATION);
            }
        } else {
            raise();
        }
    } else {
        // Whatever Ferrowind answers, the program forgets the calendar.
        driver.Run(CString(u"deletetoken"), CString());
        CHalvornApp& app = TheApp();
        app.WriteProfileString(u"Options", u"GoogleCalendar", u"");
        app.WriteProfileString(u"Options", u"GoogleCalendarID", u"");
        app.WriteProfileString(u"Options", u"Foreign_GoogleCalendar", u"");
        // The arrays and the list are emptied together, since rows hold indexes into the arrays.
        // The empty list also makes the next press a sign-in.
        m_aryNames.clear();
        m_aryIds.clear();
        list->clear();
        UpdateSignInButton(IDS_AUTHORISE, IDS_REVOKE);
        UpdateData(FALSE);
        AfxMessageBox(LoadText(IDS_REVOKED).ToQString(), MB_OK | MB_ICONINFORMATION);
    }
    UpdateEnabledState();
}

void CCalendarSettingsGooglePage::OnOK()
{
    UpdateData(TRUE);
    m_values.nSyncMode = GetSyncMode();
    m_values.nReminderUnit = m_nReminderUnit;
    m_values.nReminderInterval = m_nReminderInterval;
    m_values.bWeekendEvents = IsDlgButtonChecked(IDC_GCAL_WEEKEND_EVENTS) == BST_CHECKED;
    const QListWidget* list = GetCalendarList();
    const QListWidgetItem* item = list->currentItem();
    CString id;
    // With no row selected the id stays empty, is left out of the comparison below, and Save
    // receives a null pointer instead of it.
    if (item) {
        const int index = item->data(Qt::UserRole).toInt();
        if (index >= 0 && index < static_cast<int>(m_aryIds.size()))
            id = m_aryIds[static_cast<std::size_t>(index)];
    }
    // A page left as it was stores nothing: the texts never typed keep following the group language.
    const CString name = GetChosenCalendarName();
    // A fresh load from storage to compare with, as m_values already holds the edits.
    GoogleCalendarPageValues stored;
    stored.Load(m_bForeignGroup);
    // Both name and id must match when a row is selected, so choosing another calendar of the same
    // name still counts as a change.
    const bool sameCalendar = name == (m_bForeignGroup ? GetForeignGoogleCalendar() : GetGoogleCalendar())
                              && (!item || id == (m_bForeignGroup ? GetForeignGoogleCalendarID() : GetGoogleCalendarID()));
    if (sameCalendar && Fields(m_values) == Fields(stored))
        return;
    m_values.Save(m_bForeignGroup, name, item ? &id : nullptr);
}
