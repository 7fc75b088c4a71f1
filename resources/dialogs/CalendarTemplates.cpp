/*
 * Lays out two calendar option pages and a small window that asks which weeks to synchronise. Both
 * pages are child windows of 330 by 290 units with nearly the same arrangement, so a change to one
 * usually has to be repeated in the other. The reminder and privacy controls even have the same
 * ids on both, while the remaining named controls have ids of their own. Each template is built on
 * the first call of its function and kept for the life of the program.
 */
#include "resources/dialogs/CalendarTemplates.h"

#include "platform/afx/MessageBox.h"

namespace {

using C = DlgCtrl;
namespace S = DlgStyle;

}  // namespace

// The IDC_CAL_ ids also occur on the Outlook page, so a control must be looked up through the page
// window that owns it. Captions and group boxes share IDC_STATIC and cannot be told apart by id.
const DialogTemplate& CalendarGoogleTemplate()
{
    // The reminder controls at y = 93 to 95 read as one sentence from left to right: the check
    // box, a number, a unit, then "before the event". Widening one means shifting those after it,
    // as the gaps are only 4 units.
    static const DialogTemplate t{
        IDD_CALENDAR_GOOGLE, "Google", 330, 290, "MS Shell Dlg", 8, DlgFrame::Child,
        {
            {IDC_STATIC, C::GroupBox, "Google Calendar", 6, 4, 318, 74},
            {IDC_STATIC, C::LText, "Calendar:", 12, 18, 50, 8},
            {IDC_GCAL_CALENDARS, C::ListBox, "", 64, 16, 160, 56, S::VScroll | S::Border},
            {IDC_GCAL_AUTHORISE, C::PushButton, "Authorise", 232, 16, 86, 16},
            {IDC_STATIC, C::LText, "Synchronise:", 232, 40, 86, 8},
            {IDC_GCAL_SYNC_MODE, C::ComboBox, "", 232, 50, 86, 60},
            {IDC_STATIC, C::GroupBox, "Events", 6, 82, 318, 62},
            {IDC_CAL_SET_REMINDER, C::CheckBox, "Set Reminder", 12, 95, 66, 10},
            {IDC_CAL_REMINDER_INTERVAL, C::ComboBoxEdit, "", 80, 93, 40, 100, S::Number},
            {IDC_CAL_REMINDER_UNIT, C::ComboBox, "", 124, 93, 64, 60},
            {IDC_STATIC, C::LText, "before the event", 192, 95, 120, 8, S::NoWrap},
            {IDC_CAL_PRIVATE, C::CheckBox, "Set sensitivity to private", 12, 110, 200, 10},
            {IDC_STATIC, C::LText, "Location:", 12, 126, 50, 8},
            {IDC_GCAL_LOCATION, C::Edit, "", 64, 124, 254, 12},
            {IDC_STATIC, C::GroupBox, "Midweek Meeting", 6, 148, 318, 42},
            {IDC_STATIC, C::LText, "Description:", 12, 162, 50, 8},
            {IDC_GCAL_EVENT_SM, C::Edit, "", 64, 160, 254, 12},
            {IDC_GCAL_EXCLUDE_SMR, C::CheckBox, "Exclude special events", 12, 176, 130, 10},
            {IDC_GCAL_WEEKEND_EVENTS, C::CheckBox, "Create weekend meeting events", 150, 176, 168, 10},
            {IDC_STATIC, C::GroupBox, "Duty Assignments", 6, 194, 318, 90},
            {IDC_STATIC, C::LText, "Weekly:", 12, 208, 72, 8},
            {IDC_GCAL_EVENT_WEEKLY, C::Edit, "", 88, 206, 230, 12},
            {IDC_STATIC, C::LText, "Weekend meeting:", 12, 224, 72, 8},
            {IDC_GCAL_EVENT_WT, C::Edit, "", 88, 222, 230, 12},
            {IDC_STATIC, C::LText, "Midweek meeting:", 12, 240, 72, 8},
            {IDC_GCAL_EVENT_TMS, C::Edit, "", 88, 238, 230, 12},
            {IDC_GCAL_EXCLUDE_TMBL, C::CheckBox, "Exclude special events", 12, 255, 200, 10},
            {IDC_GCAL_INDIVIDUAL_EVENTS, C::CheckBox, "Create individual events for each assignment", 12, 269, 250, 10},
        },
    };
    return t;
}

const DialogTemplate& CalendarOutlookTemplate()
{
    // Matches the Google page except for the last group box, which is 76 high instead of 90. The
    // missing 14 units are the row of the individual events check box, which only Google has at y
    // = 269; here the last row ends at 255 + 10 = 265, inside the box's end at 270.
    static const DialogTemplate t{
        IDD_CALENDAR_OUTLOOK, "Outlook", 330, 290, "MS Shell Dlg", 8, DlgFrame::Child,
        {
            {IDC_STATIC, C::GroupBox, "Outlook Calendar", 6, 4, 318, 74},
            {IDC_STATIC, C::LText, "Calendar:", 12, 18, 50, 8},
            {IDC_OCAL_CALENDARS, C::ListBox, "", 64, 16, 160, 56, S::VScroll | S::Border},
            {IDC_OCAL_SIGN_IN, C::PushButton, "Sign In", 232, 16, 86, 16},
            {IDC_STATIC, C::LText, "Synchronise:", 232, 40, 86, 8},
            {IDC_OCAL_SYNC_MODE, C::ComboBox, "", 232, 50, 86, 60},
            {IDC_STATIC, C::GroupBox, "Events", 6, 82, 318, 62},
            {IDC_CAL_SET_REMINDER, C::CheckBox, "Set Reminder", 12, 95, 66, 10},
            {IDC_CAL_REMINDER_INTERVAL, C::ComboBoxEdit, "", 80, 93, 40, 100, S::Number},
            {IDC_CAL_REMINDER_UNIT, C::ComboBox, "", 124, 93, 64, 60},
            {IDC_STATIC, C::LText, "before the event", 192, 95, 120, 8, S::NoWrap},
            {IDC_CAL_PRIVATE, C::CheckBox, "Set sensitivity to private", 12, 110, 200, 10},
            {IDC_STATIC, C::LText, "Location:", 12, 126, 50, 8},
            {IDC_OCAL_LOCATION, C::Edit, "", 64, 124, 254, 12},
            {IDC_STATIC, C::GroupBox, "Midweek Meeting", 6, 148, 318, 42},
            {IDC_STATIC, C::LText, "Description:", 12, 162, 50, 8},
            {IDC_OCAL_EVENT_MWB, C::Edit, "", 64, 160, 254, 12},
            {IDC_OCAL_EXCLUDE_MWB, C::CheckBox, "Exclude special events", 12, 176, 130, 10},
            {IDC_OCAL_WEEKEND_EVENTS, C::CheckBox, "Create weekend meeting events", 150, 176, 168, 10},
            {IDC_STATIC, C::GroupBox, "Duty Assignments", 6, 194, 318, 76},
            {IDC_STATIC, C::LText, "Weekly:", 12, 208, 72, 8},
            {IDC_OCAL_EVENT_WEEKLY, C::Edit, "", 88, 206, 230, 12},
            {IDC_STATIC, C::LText, "Weekend meeting:", 12, 224, 72, 8},
            {IDC_OCAL_EVENT_WEEKEND, C::Edit, "", 88, 222, 230, 12},
            {IDC_STATIC, C::LText, "Midweek meeting:", 12, 240, 72, 8},
            {IDC_OCAL_EVENT_MIDWEEK, C::Edit, "", 88, 238, 230, 12},
            {IDC_OCAL_EXCLUDE_TMBL, C::CheckBox, "Exclude special events", 12, 255, 200, 10},
        },
    };
    return t;
}

const DialogTemplate& UpdateCalendarTemplate()
{
    // Group on the first radio button starts the pair, and Group on the week list ends it. The
    // list has check boxes, so several weeks can be ticked at once. The buttons read Yes and No
    // but carry IDOK and IDCANCEL, which is what the code running the window has to test.
    static const DialogTemplate t{
        IDD_UPDATE_CALENDAR, "Synchronize", 200, 182, "MS Shell Dlg", 8, 0,
        {
            {IDC_UCAL_ALL_WEEKS, C::RadioButton, "All Weeks", 7, 7, 90, 10, S::Group},
            {IDC_UCAL_SELECTED_WEEKS, C::RadioButton, "Selected Weeks", 7, 20, 90, 10},
            {IDC_UCAL_WEEKS, C::CheckListBox, "", 7, 34, 186, 122, S::VScroll | S::Group},
            {IDOK, C::DefPushButton, "Yes", 89, 162, 50, 14, S::Group},
            {IDCANCEL, C::PushButton, "No", 143, 162, 50, 14},
        },
    };
    return t;
}

// Registration takes the function name, so a renamed function must be renamed here too.
REGISTER_DIALOG_TEMPLATE(CalendarGoogleTemplate);
REGISTER_DIALOG_TEMPLATE(CalendarOutlookTemplate);
REGISTER_DIALOG_TEMPLATE(UpdateCalendarTemplate);
