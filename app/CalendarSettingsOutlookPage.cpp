/*
 * Runs the Outlook page of the calendar options, from loading the stored values to writing them
 * back on OK. The values go from the stored record into m_values and through DoDataExchange to the
 * controls and back, while the synchronisation mode and the reminder interval travel beside it
 * through the base class. The list and m_mapCalendars are filled and cleared together, since a row
 * holds just the name and the map gives its id. Whether the user is signed in is read off the
 * list: rows mean yes.
 */
#include "app/CalendarSettingsPages.h"

#include "platform/afx/MessageBox.h"
#include "resources/dialogs/CalendarTemplates.h"

#include <QComboBox>
#include <QListWidget>

#include <tuple>

namespace {

// Ties references, not copies, so the result is good only while v lives. OnOK compares two of
// these to detect an edit; a value left out here would be lost when it is the sole change, because
// OnOK would return before Save.
auto Fields(const OutlookCalendarPageValues& v)
{
    return std::tie(v.nSyncMode, v.bPrivate, v.bSetReminder, v.bExcludeSpecialMWB, v.bExcludeSpecialTMBL,
                    v.bWeekendEvents, v.nReminderUnit, v.nReminderInterval, v.strLocation, v.strEventMWB,
                    v.strEventWeekly, v.strEventMidweek, v.strEventWeekend);
}

constexpr UINT IDS_SIGN_IN = 480;
constexpr UINT IDS_SIGN_OUT = 481;
constexpr UINT IDS_CODE_ON_CLIPBOARD = 6623;

}  // namespace

CCalendarSettingsOutlookPage::CCalendarSettingsOutlookPage()
    : CCalendarSettingsPageBase(CalendarOutlookTemplate(), IDC_OCAL_CALENDARS, IDC_OCAL_SIGN_IN, IDC_OCAL_SYNC_MODE)
{
    m_messageMap.OnCommand(IDC_OCAL_SIGN_IN, [this] { OnSignInOut(); });
}

void CCalendarSettingsOutlookPage::DoDataExchange(CDataExchange* pDX)
{
    CCalendarSettingsPageBase::DoDataExchange(pDX);
    DDX_Check(pDX, IDC_CAL_PRIVATE, m_values.bPrivate);
    DDX_Check(pDX, IDC_CAL_SET_REMINDER, m_values.bSetReminder);
    DDX_Check(pDX, IDC_OCAL_EXCLUDE_MWB, m_values.bExcludeSpecialMWB);
    DDX_Check(pDX, IDC_OCAL_EXCLUDE_TMBL, m_values.bExcludeSpecialTMBL);
    DDX_Check(pDX, IDC_OCAL_WEEKEND_EVENTS, m_values.bWeekendEvents);
    DDX_Text(pDX, IDC_OCAL_LOCATION, m_values.strLocation);
    DDX_Text(pDX, IDC_OCAL_EVENT_MWB, m_values.strEventMWB);
    DDX_Text(pDX, IDC_OCAL_EVENT_WEEKLY, m_values.strEventWeekly);
    DDX_Text(pDX, IDC_OCAL_EVENT_MIDWEEK, m_values.strEventMidweek);
    DDX_Text(pDX, IDC_OCAL_EVENT_WEEKEND, m_values.strEventWeekend);
}

BOOL CCalendarSettingsOutlookPage::OnInitDialog()
{
    CCalendarSettingsPageBase::OnInitDialog();
    m_values.Load(m_bForeignGroup);
    // Without a calendar chosen before, the tools program is not started as the page opens.
    if (!(m_bForeignGroup ? GetForeignOutlookCalendar() : GetOutlookCalendar()).IsEmpty())
        FillCalendarList();

    if (auto* modes = GetDlgItemAs<QComboBox>(IDC_OCAL_SYNC_MODE))
        FillSyncModeCombo(modes);
    // The box must be filled first: SetSyncMode checks the mode against the entry count, and an
    // empty box would turn a stored 2 into 0.
    SetSyncMode(m_values.nSyncMode);
    m_nReminderUnit = m_values.nReminderUnit;
    m_nReminderInterval = m_values.nReminderInterval;
    // Reads the two base members copied just above, so the copies come first. UpdateData then sets
    // the check boxes, and UpdateEnabledState has to follow that because it looks at the reminder
    // box itself.
    InitReminderControls();
    UpdateData(FALSE);
    UpdateSignInButton(IDS_SIGN_IN, IDS_SIGN_OUT);
    UpdateEnabledState();
    return TRUE;
}

void CCalendarSettingsOutlookPage::FillCalendarList()
{
    QListWidget* list = GetCalendarList();
    // Both are emptied before the fetch, so a failed fetch leaves no rows and no ids from an
    // earlier sign-in.
    list->clear();
    m_mapCalendars.clear();
    std::vector<OutlookCalendarEntry> entries;
    if (FetchOutlookCalendarList(this, entries)) {
        for (const OutlookCalendarEntry& entry : entries) {
            list->addItem(entry.name.ToQString());
            m_mapCalendars[entry.name] = entry.id;
        }
    }
    if (list->count() > 0) {
        const CString storedName = m_bForeignGroup ? GetForeignOutlookCalendar() : GetOutlookCalendar();
        if (storedName.IsEmpty()) {
            // The first calendar is taken at once, before OK.
            const CString name(list->item(0)->text());
            const CString id = m_mapCalendars[name];
            if (m_bForeignGroup) {
                SetForeignOutlookCalendarID(id);
                SetForeignOutlookCalendar(name);
            } else {
                SetOutlookCalendarID(id);
                SetOutlookCalendar(name);
            }
            list->setCurrentRow(0);
        } else {
            // A stored calendar that is no longer listed leaves no row selected here, instead of
            // being swapped for another one.
            SelectCalendar(storedName, false);
        }
    }
    UpdateEnabledState();
}

void CCalendarSettingsOutlookPage::OnSignInOut()
{
    QListWidget* list = GetCalendarList();
    if (list->count() > 0) {
        if (RunOutlookSignOut(this)) {
            list->clear();
            m_mapCalendars.clear();
            SetOutlookCalendarID(CString());
            SetOutlookCalendar(CString());
        }
    } else {
        AfxMessageBox(LoadText(IDS_CODE_ON_CLIPBOARD).ToQString(), MB_OK | MB_ICONINFORMATION);
        FillCalendarList();
        if (list->count() > 0)
            list->setCurrentRow(0);
    }
    UpdateSignInButton(IDS_SIGN_IN, IDS_SIGN_OUT);
    UpdateEnabledState();
}

void CCalendarSettingsOutlookPage::OnOK()
{
    UpdateData(TRUE);
    // The mode and the interval have no line in DoDataExchange, and the unit is exchanged into the
    // base member, so all three are copied by hand.
    m_values.nSyncMode = GetSyncMode();
    m_values.nReminderUnit = m_nReminderUnit;
    m_values.nReminderInterval = m_nReminderInterval;
    const CString name = GetChosenCalendarName();
    const auto known = m_mapCalendars.find(name);
    const bool chosen = IsCalendarChosen() && known != m_mapCalendars.end();
    // A page left as it was stores nothing: the texts never typed keep following the group language.
    OutlookCalendarPageValues stored;
    stored.Load(m_bForeignGroup);
    // Without a known choice the calendar counts as unchanged and the fields alone decide. With
    // one, name and id must both match: the same name under a new id is still saved.
    const bool sameCalendar =
        !chosen
        || (known->first == (m_bForeignGroup ? GetForeignOutlookCalendar() : GetOutlookCalendar())
            && known->second == (m_bForeignGroup ? GetForeignOutlookCalendarID() : GetOutlookCalendarID()));
    if (sameCalendar && Fields(m_values) == Fields(stored))
        return;
    if (chosen) {
        const OutlookCalendarEntry entry{known->first, known->second};
        m_values.Save(m_bForeignGroup, &entry);
    } else {
        m_values.Save(m_bForeignGroup, nullptr);
    }
}
