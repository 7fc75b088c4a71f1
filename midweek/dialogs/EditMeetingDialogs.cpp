/*
 * Runs two small dialogs, one for a weekend date and one for two meeting times, over the same
 * exchange helper. Each puts its members into the pickers with UpdateData(FALSE) and then narrows
 * the pickers, by range or by format. The exchange in the saving direction writes the values back
 * into the same members.
 */
#include "midweek/dialogs/EditMeetingDialogs.h"

#include "resources/dialogs/MidweekSmallDialogTemplates.h"
#include "services/WeekHelpers.h"
#include "ui/DarkModeDateTimeCtrl.h"

namespace {

// A picker's value, keeping the date or the time part the dialog does not show.
void ExchangeMeetingDateTime(CDataExchange* pDX, int id, COleDateTime& value, bool dateOnly = false)
{
    // A control of another type, or none, leaves the value untouched in both directions.
    auto* picker = dynamic_cast<DarkModeTools::CDarkModeDateTimeCtrl*>(pDX->PrepareCtrl(id));
    if (picker == nullptr)
        return;
    if (pDX->m_bSaveAndValidate) {
        picker->GetTime(value);
        // The day at 00:00.
        if (dateOnly && value.GetStatus() == COleDateTime::valid)
            value.SetDate(value.GetYear(), value.GetMonth(), value.GetDay());
    } else
        picker->SetTime(value);
}

}  // namespace

CEditMeetingDaysDialog::CEditMeetingDaysDialog(QWidget* parent) : CDarkModeDialogEx(IDD_EDIT_MEETING_DAYS, parent) {}

void CEditMeetingDaysDialog::GetWeekendRange(const COleDateTime& date, COleDateTime& saturday, COleDateTime& sunday)
{
    // Counting from Monday makes the result independent of the day passed in: Wednesday the 12th
    // gives Monday the 10th, hence Saturday the 15th and Sunday the 16th.
    const COleDateTime monday = GetMondayOfWeek(date);
    saturday = monday + COleDateTimeSpan(5, 0, 0, 0);
    sunday = monday + COleDateTimeSpan(6, 0, 0, 0);
}

void CEditMeetingDaysDialog::DoDataExchange(CDataExchange* pDX)
{
    CDarkModeDialogEx::DoDataExchange(pDX);
    ExchangeMeetingDateTime(pDX, IDC_MEETING_DATE, m_dtDate, true);
}

BOOL CEditMeetingDaysDialog::OnInitDialog()
{
    CDarkModeDialogEx::OnInitDialog();
    UpdateData(FALSE);
    // An invalid date has no week to derive a range from, so the picker then stays unrestricted.
    if (auto* picker = GetDlgItemAs<DarkModeTools::CDarkModeDateTimeCtrl>(IDC_MEETING_DATE);
        picker != nullptr && m_dtDate.GetStatus() == COleDateTime::valid) {
        COleDateTime saturday;
        COleDateTime sunday;
        GetWeekendRange(m_dtDate, saturday, sunday);
        // Both ends are at 00:00, matching the dateOnly exchange. Qt moves a value outside the
        // range to the nearer end, so a midweek date appears as that week's Saturday.
        picker->setDateTimeRange(QDateTime(saturday.ToQDateTime().date(), QTime(0, 0)),
                                 QDateTime(sunday.ToQDateTime().date(), QTime(0, 0)));
    }
    return TRUE;
}

CEditMeetingTimesDialog::CEditMeetingTimesDialog(QWidget* parent) : CDarkModeDialogEx(IDD_EDIT_MEETING_TIMES, parent)
{
    SetHelpTopic(u"mwb-editor-edit-menu.html#MEETING_TIMES");
}

void CEditMeetingTimesDialog::DoDataExchange(CDataExchange* pDX)
{
    CDarkModeDialogEx::DoDataExchange(pDX);
    ExchangeMeetingDateTime(pDX, IDC_WEEKEND_TIME, m_dtWeekendTime);
    ExchangeMeetingDateTime(pDX, IDC_MIDWEEK_TIME, m_dtMidweekTime);
}

BOOL CEditMeetingTimesDialog::OnInitDialog()
{
    CDarkModeDialogEx::OnInitDialog();
    UpdateData(FALSE);
    for (int id : {IDC_WEEKEND_TIME, IDC_MIDWEEK_TIME}) {
        if (auto* picker = GetDlgItemAs<DarkModeTools::CDarkModeDateTimeCtrl>(id)) {
            picker->setCalendarPopup(false);
            // Hours run from 0 to 23 without a leading zero, as in 9:30 or 19:00.
            picker->SetFormat(u"H:mm");
        }
    }
    return TRUE;
}

#include "moc_EditMeetingDialogs.cpp"
