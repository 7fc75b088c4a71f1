/*
 * Describes the special-event and field ministry windows as data: size, font and a list of
 * controls with kind, caption, place and style. An accessor builds its layout on the first call,
 * keeps it in a function-local static and returns a reference to that one object. The event dialog
 * and the manager take their common part from AddEventForm, called with different origins, and add
 * their own controls to the same list. List order is tab order and also decides which radio
 * buttons belong together, so moving a row changes keyboard behaviour.
 */
#include "resources/dialogs/SpecialEventTemplates.h"

#include "platform/afx/MessageBox.h"

using namespace DlgStyle;

namespace {

// The event form of the dialog and the manager: details, group, duration and reminders on the left,
// the two schedule choices and the details buttons on the right. Controls in tab order.
void AddEventForm(std::vector<DialogControlTemplate>& c, int x0, int y0, bool manager)
{
    // The left column is 180 wide and a gap of 7 follows, hence 187. With x0 = 7 the right column
    // starts at 194, with x0 = 197 at 384. Everything below is relative to x0 and y0, so the form
    // can be moved as a whole.
    const int x1 = x0 + 187;
    c.push_back({IDC_STATIC, DlgCtrl::GroupBox, "Details", x0, y0, 180, 70});
    // A mnemonic on a label moves the focus to the next control in the list that can take it, so a
    // label has to stay directly ahead of its field.
    c.push_back({IDC_STATIC, DlgCtrl::LText, manager ? "Da&te:" : "Date of event:", x0 + 7, y0 + 14, 72, 8});
    c.push_back({IDC_SE_DATE, DlgCtrl::DateTimePicker, "", x0 + 80, y0 + 12, 93, 13, Group});
    c.push_back({IDC_STATIC, DlgCtrl::LText, manager ? "De&scription of event:" : "Description of event:", x0 + 7,
                 y0 + 32, 72, 8});
    // The two windows use different controls with different ids here, so code shared between them
    // has to pick the id that matches its window. The combo box is 100 high because that height
    // includes its dropped list; the edit's 13 is the visible field alone.
    if (manager)
        c.push_back({IDC_SE_DESCRIPTION_EDIT, DlgCtrl::Edit, "", x0 + 80, y0 + 30, 93, 13, Group});
    else
        c.push_back({IDC_SE_DESCRIPTION, DlgCtrl::ComboBoxEdit, "", x0 + 80, y0 + 30, 93, 100, Group});
    c.push_back({IDC_STATIC, DlgCtrl::LText, "Location:", x0 + 7, y0 + 50, 72, 8});
    c.push_back({IDC_SE_LOCATION, DlgCtrl::ComboBoxEdit, "", x0 + 80, y0 + 48, 93, 100, Group});
    c.push_back({IDC_STATIC, DlgCtrl::GroupBox, "Foreign-Language Group", x0, y0 + 74, 180, 32});
    // Sort makes the list order itself alphabetically, so an entry's index need not match the
    // order in which it was added.
    c.push_back({IDC_SE_GROUP, DlgCtrl::ComboBox, "", x0 + 7, y0 + 87, 166, 150, Group | Sort});
    c.push_back({IDC_STATIC, DlgCtrl::GroupBox, "Duration", x0, y0 + 110, 180, 46});
    // The Start and Finish labels have ids of their own, which lets code reach them. Labels with
    // IDC_STATIC share one id and cannot be told apart by it.
    c.push_back({IDC_SE_START_LABEL, DlgCtrl::LText, "Start:", x0 + 7, y0 + 124, 30, 8});
    c.push_back({IDC_SE_START, DlgCtrl::DateTimePicker, "", x0 + 38, y0 + 122, 48, 13, Group});
    c.push_back({IDC_SE_FINISH_LABEL, DlgCtrl::LText, "Finish:", x0 + 93, y0 + 124, 30, 8});
    c.push_back({IDC_SE_FINISH, DlgCtrl::DateTimePicker, "", x0 + 125, y0 + 122, 48, 13, Group});
    c.push_back({IDC_SE_ALL_DAY, DlgCtrl::CheckBox, "All day event", x0 + 7, y0 + 140, 120, 10, Group});
    c.push_back({IDC_STATIC, DlgCtrl::GroupBox, "Reminders", x0, y0 + 160, 180, 32});
    c.push_back({IDC_SE_SET_REMINDER, DlgCtrl::CheckBox, "Set Reminder", x0 + 7, y0 + 175, 70, 10, Group});
    // Interval and unit sit side by side as one setting: 36 wide from 80, a gap of 4, then 53 wide
    // from 120, ending at 173 like the fields above.
    c.push_back({IDC_SE_INTERVAL, DlgCtrl::ComboBoxEdit, "", x0 + 80, y0 + 173, 36, 120, Group | Number});
    c.push_back({IDC_SE_UNIT, DlgCtrl::ComboBox, "", x0 + 120, y0 + 173, 53, 80, Group});
    // This button, the videoconferencing button below and the Memorial button added by both
    // callers fill the same rectangle at x1, y0 + 160. Just one of them can be usable at a time,
    // and none is created hidden, so visibility is left to the window's code. Moving one means
    // moving all three.
    c.push_back({IDC_SE_BETHEL, DlgCtrl::PushButton, "Bethel Speaker Service Talk", x1, y0 + 160, 210, 14, Group});
    c.push_back({IDC_STATIC, DlgCtrl::GroupBox, "Tamberly schedules", x1, y0, 210, 40});
    // Group opens a new set of radio buttons and the next one, without Group, joins it. Choosing
    // one clears the other within that set alone.
    c.push_back({IDC_SE_TMBL_MEETING, DlgCtrl::RadioButton, "Include as meeting", x1 + 7, y0 + 13, 196, 10, Group});
    c.push_back({IDC_SE_TMBL_SPECIAL, DlgCtrl::RadioButton, "Include as special event", x1 + 7, y0 + 25, 196, 10});
    // Group on this box closes the pair above, so the choices for the two kinds of schedule stay
    // independent.
    c.push_back({IDC_STATIC, DlgCtrl::GroupBox, "Christian Life and Ministry schedules", x1, y0 + 44, 210, 112,
                 Group});
    // Row order here is both the order on screen and the tab order. The ids are not consecutive
    // (34299, 34300, 34485, 34301, 216 and so on), so the choices cannot be handled as a range
    // from a first to a last id.
    const struct
    {
        int id;
        const char* text;
    } kinds[] = {
        {IDC_SE_MWB_MEETING, "Include as meeting"},
        {IDC_SE_MWB_CO, "Include as Circuit Overseer meeting"},
        {IDC_SE_MWB_MEMORIAL, "Include as Memorial"},
        {IDC_SE_MWB_SPECIAL, "Include as special event"},
        {IDC_SE_MWB_ASSEMBLY, "Include as Circuit Assembly by videoconferencing"},
        {IDC_SE_MWB_CONVENTION, "Include as Regional Convention by videoconferencing"},
        {IDC_SE_MWB_BETHEL, "Include as Bethel Speaker Service Talk"},
        {IDC_SE_MWB_EXCLUDE, "Exclude from schedule"},
    };
    // The rows are 12 apart, so the eight choices start at y0 + 57 and the last at y0 + 141,
    // ending at y0 + 151 inside a box that ends at y0 + 156. A ninth would start at y0 + 153 and
    // run over the box's edge into the button row at y0 + 160.
    int y = y0 + 57;
    for (const auto& kind : kinds) {
        // The set is opened by id and not by position, so the meeting choice has to stay first in
        // the table. A row placed ahead of it would fall outside the set and no longer be cleared
        // with the others.
        c.push_back({kind.id, DlgCtrl::RadioButton, kind.text, x1 + 7, y, 196, 10, kind.id == IDC_SE_MWB_MEETING ? Group : 0u});
        y += 12;
    }
    // Group ends the set of eight choices; without it the arrow keys would run on from the last
    // radio button into this button.
    c.push_back({IDC_SE_VIDEOCONFERENCE, DlgCtrl::PushButton, "Videoconferencing", x1, y0 + 160, 210, 14, Group});
    if (manager) {
        // The two buttons split the column's 210 units into 103, a gap of 4 and 103. Both are
        // created disabled and react only once the manager's code enables them.
        c.push_back({IDC_SEM_APPLY, DlgCtrl::PushButton, "Appl&y Changes", x1, y0 + 178, 103, 14, Group | Disabled});
        c.push_back({IDC_SEM_CANCEL_CHANGES, DlgCtrl::PushButton, "Cancel Chan&ges", x1 + 107, y0 + 178, 103, 14,
                     Disabled});
    }
}

} // namespace

const DialogTemplate& SpecialEventDialogTemplate()
{
    // The lambda runs once, on the first call, because part of the list comes from a function and
    // cannot be written as one braced initializer. The static then holds the finished layout for
    // all later calls.
    static const DialogTemplate t = [] {
        DialogTemplate d{IDD_SPECIAL_EVENT, "Special Event", 412, 226, "MS Shell Dlg", 8, 0, {}};
        // With the origin at 7, 7 the form ends at 404 on the right and 199 at the bottom, which
        // leaves room for the button row at 205.
        AddEventForm(d.controls, 7, 7, false);
        d.controls.push_back({IDOK, DlgCtrl::DefPushButton, "OK", 300, 205, 50, 14, Group});
        d.controls.push_back({IDCANCEL, DlgCtrl::PushButton, "Cancel", 354, 205, 50, 14});
        d.controls.push_back({IDC_SE_HELP, DlgCtrl::PushButton, "&Help", 7, 205, 50, 14});
        // Placed by hand on the form's shared button spot: 7 + 187 = 194 and 7 + 160 = 167. It has
        // to follow if the origin or the form changes. Being added last, it comes after Help in
        // the tab order.
        d.controls.push_back({IDC_SE_MEMORIAL, DlgCtrl::PushButton, "Memorial", 194, 167, 210, 14, Group});
        return d;
    }();
    return t;
}
REGISTER_DIALOG_TEMPLATE(SpecialEventDialogTemplate);

const DialogTemplate& SpecialEventManagerDialogTemplate()
{
    static const DialogTemplate t = [] {
        DialogTemplate d{IDD_SPECIAL_EVENT_MANAGER, "Special Events", 608, 247, "MS Shell Dlg", 8, 0, {}};
        // This has to be a reference: a copy would collect the controls and leave the returned
        // layout empty.
        auto& c = d.controls;
        c.push_back({IDC_STATIC, DlgCtrl::GroupBox, "Special Events", 7, 7, 176, 212});
        c.push_back({IDC_SEM_LIST, DlgCtrl::ListBox, "", 14, 20, 162, 172, Group | VScroll | Border});
        c.push_back({IDC_SEM_ADD, DlgCtrl::PushButton, "&Add Event", 14, 198, 52, 14, Group});
        c.push_back({IDC_SEM_COPY, DlgCtrl::PushButton, "&Copy Event", 69, 198, 52, 14});
        c.push_back({IDC_SEM_DELETE, DlgCtrl::PushButton, "&Delete Event", 124, 198, 52, 14});
        c.push_back({IDC_STATIC, DlgCtrl::GroupBox, "Event Details", 190, 7, 411, 212});
        // The origin 197, 20 lies 7 inside the details box horizontally and 13 below its top,
        // clear of the caption. The form ends at 594 and 212, within the box's 601 and 219.
        AddEventForm(c, 197, 20, true);
        c.push_back({IDOK, DlgCtrl::DefPushButton, "&OK", 443, 226, 50, 14, Group});
        // Close lies exactly under Cancel at 497, 226 and starts hidden, so swapping the two is a
        // matter of visibility and needs no moving.
        c.push_back({IDC_SEM_CLOSE, DlgCtrl::PushButton, "Close", 497, 226, 50, 14, Hidden});
        c.push_back({IDCANCEL, DlgCtrl::PushButton, "&Cancel", 497, 226, 50, 14});
        c.push_back({IDC_SE_HELP, DlgCtrl::PushButton, "&Help", 551, 226, 50, 14});
        // The same shared spot as in the event dialog, worked out for this origin: 197 + 187 = 384
        // and 20 + 160 = 180.
        c.push_back({IDC_SE_MEMORIAL, DlgCtrl::PushButton, "Memorial", 384, 180, 210, 14, Group});
        return d;
    }();
    return t;
}
REGISTER_DIALOG_TEMPLATE(SpecialEventManagerDialogTemplate);

// The host and co-host labels have ids so that code can reach them along with their lists, while
// the other labels share IDC_STATIC. The lists of people are sorted; the two song lists are not,
// so they keep the order in which they are filled.
const DialogTemplate& SpecialEventBethelDialogTemplate()
{
    static const DialogTemplate t{
        IDD_SPECIAL_EVENT_BETHEL,
        "Bethel Speaker Service Talk",
        300,
        170,
        "MS Shell Dlg",
        8,
        0,
        {
            {IDC_STATIC, DlgCtrl::GroupBox, "Event Details", 7, 7, 286, 134},
            {IDC_STATIC, DlgCtrl::LText, "Chairman:", 14, 22, 62, 8},
            {IDC_SEB_CHAIRMAN, DlgCtrl::ComboBoxEdit, "", 78, 20, 76, 120, Group | Sort},
            {IDC_SEB_HOST_LABEL, DlgCtrl::LText, "Host:", 160, 22, 50, 8},
            {IDC_SEB_HOST, DlgCtrl::ComboBox, "", 212, 20, 74, 120, Group | Sort},
            {IDC_STATIC, DlgCtrl::LText, "Opening Prayer:", 14, 40, 62, 8},
            {IDC_SEB_PRAYER, DlgCtrl::ComboBoxEdit, "", 78, 38, 76, 120, Group | Sort},
            {IDC_SEB_COHOST_LABEL, DlgCtrl::LText, "Co-host:", 160, 40, 50, 8},
            {IDC_SEB_COHOST, DlgCtrl::ComboBox, "", 212, 38, 74, 120, Group | Sort},
            {IDC_STATIC, DlgCtrl::LText, "Speaker:", 14, 58, 62, 8},
            {IDC_SEB_SPEAKER, DlgCtrl::Edit, "", 78, 56, 208, 13, Group},
            {IDC_STATIC, DlgCtrl::LText, "Theme:", 14, 76, 62, 8},
            {IDC_SEB_THEME, DlgCtrl::Edit, "", 78, 74, 208, 13, Group},
            {IDC_STATIC, DlgCtrl::LText, "Opening Song:", 14, 94, 62, 8},
            {IDC_SEB_SONG_OPEN, DlgCtrl::ComboBox, "", 78, 92, 208, 200, Group},
            {IDC_STATIC, DlgCtrl::LText, "Closing Song:", 14, 112, 62, 8},
            {IDC_SEB_SONG_END, DlgCtrl::ComboBox, "", 78, 110, 208, 200, Group},
            {IDOK, DlgCtrl::DefPushButton, "OK", 189, 149, 50, 14, Group},
            {IDCANCEL, DlgCtrl::PushButton, "Cancel", 243, 149, 50, 14},
            {IDC_SE_HELP, DlgCtrl::PushButton, "&Help", 7, 149, 50, 14},
        },
    };
    return t;
}
REGISTER_DIALOG_TEMPLATE(SpecialEventBethelDialogTemplate);

// Tab order follows the list and not the columns: from Opening Song it goes right to the bread and
// wine prayers and then back left to Closing Song. WantReturn lets Enter start a new line in the
// two text fields instead of pressing the default OK button.
const DialogTemplate& SpecialEventMemorialDialogTemplate()
{
    // The 50% and 100% beside the slider are fixed captions. The layout carries no slider range,
    // so the window has to set one that agrees with them. The width text starts empty and has its
    // own id so that it can be filled at run time.
    static const DialogTemplate t{
        IDD_SPECIAL_EVENT_MEMORIAL,
        "Special Event — Memorial",
        480,
        286,
        "MS Shell Dlg",
        8,
        0,
        {
            {IDC_STATIC, DlgCtrl::GroupBox, "Details", 7, 7, 300, 250},
            {IDC_STATIC, DlgCtrl::LText, "Chairman:", 14, 22, 60, 8},
            {IDC_SEMEM_CHAIRMAN, DlgCtrl::ComboBoxEdit, "", 76, 20, 80, 120, Group | Sort},
            {IDC_SEMEM_HOST_LABEL, DlgCtrl::LText, "Host:", 162, 22, 60, 8},
            {IDC_SEMEM_HOST, DlgCtrl::ComboBoxEdit, "", 224, 20, 76, 120, Group | Sort},
            {IDC_STATIC, DlgCtrl::LText, "Opening Prayer:", 14, 40, 60, 8},
            {IDC_SEMEM_PRAYER_OPEN, DlgCtrl::ComboBoxEdit, "", 76, 38, 80, 120, Group | Sort},
            {IDC_SEMEM_COHOST_LABEL, DlgCtrl::LText, "Co-host:", 162, 40, 60, 8},
            {IDC_SEMEM_COHOST, DlgCtrl::ComboBoxEdit, "", 224, 38, 76, 120, Group | Sort},
            {IDC_STATIC, DlgCtrl::LText, "Closing Prayer:", 14, 58, 60, 8},
            {IDC_SEMEM_PRAYER_CLOSE, DlgCtrl::ComboBoxEdit, "", 76, 56, 80, 120, Group | Sort},
            {IDC_SEMEM_ZOOM_LABEL, DlgCtrl::LText, "Zoom Attendant:", 162, 58, 60, 8},
            {IDC_SEMEM_ZOOM, DlgCtrl::ComboBoxEdit, "", 224, 56, 76, 120, Group | Sort},
            {IDC_STATIC, DlgCtrl::LText, "Speaker:", 14, 76, 60, 8},
            {IDC_SEMEM_SPEAKER, DlgCtrl::Edit, "", 76, 74, 224, 13, Group},
            {IDC_STATIC, DlgCtrl::LText, "Theme:", 14, 94, 60, 8},
            {IDC_SEMEM_THEME, DlgCtrl::ComboBoxEdit, "", 76, 92, 224, 60, Group},
            {IDC_STATIC, DlgCtrl::LText, "Opening Song:", 14, 112, 60, 8},
            {IDC_SEMEM_SONG_OPEN, DlgCtrl::ComboBox, "", 76, 110, 80, 200, Group},
            {IDC_STATIC, DlgCtrl::LText, "Prayer (Bread):", 162, 112, 60, 8},
            {IDC_SEMEM_PRAYER_BREAD, DlgCtrl::ComboBoxEdit, "", 224, 110, 76, 120, Group | Sort},
            {IDC_STATIC, DlgCtrl::LText, "Prayer (Wine):", 162, 130, 60, 8},
            {IDC_SEMEM_PRAYER_WINE, DlgCtrl::ComboBoxEdit, "", 224, 128, 76, 120, Group | Sort},
            {IDC_STATIC, DlgCtrl::LText, "Closing Song:", 14, 130, 60, 8},
            {IDC_SEMEM_SONG_END, DlgCtrl::ComboBox, "", 76, 128, 80, 200, Group},
            {IDC_STATIC, DlgCtrl::LText, "Text to display before the image:", 14, 148, 200, 8},
            {IDC_SEMEM_TEXT_BEFORE, DlgCtrl::Edit, "", 14, 158, 286, 38, Group | Multiline | VScroll | WantReturn | Border},
            {IDC_STATIC, DlgCtrl::LText, "Text to display after the image:", 14, 200, 200, 8},
            {IDC_SEMEM_TEXT_AFTER, DlgCtrl::Edit, "", 14, 210, 286, 38, Group | Multiline | VScroll | WantReturn | Border},
            {IDC_STATIC, DlgCtrl::GroupBox, "Image", 314, 7, 159, 250},
            {IDC_STATIC, DlgCtrl::LText, "Path to image to display:", 321, 20, 145, 8},
            {IDC_SEMEM_IMAGE_PATH, DlgCtrl::EditBrowse, "", 321, 30, 145, 13, Group},
            {IDC_STATIC, DlgCtrl::LText, "50%", 321, 51, 18, 8, NoWrap},
            {IDC_SEMEM_WIDTH, DlgCtrl::Slider, "", 340, 48, 104, 15, Group},
            {IDC_STATIC, DlgCtrl::LText, "100%", 446, 51, 22, 8, NoWrap},
            {IDC_STATIC, DlgCtrl::LText, "Width of image:", 321, 68, 62, 8},
            {IDC_SEMEM_WIDTH_TEXT, DlgCtrl::LText, "", 385, 68, 40, 8},
            {IDC_STATIC, DlgCtrl::LText, "Image Preview", 321, 82, 145, 8},
            {IDC_SE_PREVIEW, DlgCtrl::Custom, "", 321, 92, 145, 158, Border},
            {IDOK, DlgCtrl::DefPushButton, "OK", 369, 265, 50, 14, Group},
            {IDCANCEL, DlgCtrl::PushButton, "Cancel", 423, 265, 50, 14},
            {IDC_SE_HELP, DlgCtrl::PushButton, "Help", 7, 265, 50, 14},
        },
    };
    return t;
}
REGISTER_DIALOG_TEMPLATE(SpecialEventMemorialDialogTemplate);

// The preview has the same id as in the Memorial window but is 195 high here against 158 there, so
// drawing code shared by both has to ask the control for its size.
const DialogTemplate& SpecialEventVideoconferenceDialogTemplate()
{
    // Recorded opens the pair of radio buttons and Live joins it; Group on the preview box right
    // after them ends the pair. Keep these three rows together when adding controls.
    static const DialogTemplate t{
        IDD_SPECIAL_EVENT_VIDEOCONFERENCE,
        "Special Event — Videoconference",
        420,
        250,
        "MS Shell Dlg",
        8,
        0,
        {
            {IDC_STATIC, DlgCtrl::GroupBox, "Details", 7, 7, 240, 215},
            {IDC_STATIC, DlgCtrl::LText, "Path to image to display:", 14, 20, 200, 8},
            {IDC_SEV_IMAGE_PATH, DlgCtrl::EditBrowse, "", 14, 30, 226, 13, Group},
            {IDC_STATIC, DlgCtrl::LText, "50%", 14, 51, 18, 8, NoWrap},
            {IDC_SEV_WIDTH, DlgCtrl::Slider, "", 34, 48, 176, 15, Group},
            {IDC_STATIC, DlgCtrl::LText, "100%", 214, 51, 24, 8, NoWrap},
            {IDC_STATIC, DlgCtrl::LText, "Width of image:", 14, 68, 62, 8},
            {IDC_SEV_WIDTH_TEXT, DlgCtrl::LText, "", 78, 68, 40, 8},
            {IDC_STATIC, DlgCtrl::LText, "Text to display before the image:", 14, 84, 200, 8},
            {IDC_SEV_TEXT_BEFORE, DlgCtrl::Edit, "", 14, 94, 226, 40, Group | Multiline | VScroll | WantReturn | Border},
            {IDC_STATIC, DlgCtrl::LText, "Text to display after the image:", 14, 138, 200, 8},
            {IDC_SEV_TEXT_AFTER, DlgCtrl::Edit, "", 14, 148, 226, 40, Group | Multiline | VScroll | WantReturn | Border},
            {IDC_STATIC, DlgCtrl::LText, "Type:", 14, 195, 24, 8},
            {IDC_SEV_RECORDED, DlgCtrl::RadioButton, "Recorded (jw.org or JW Stream)", 40, 194, 200, 10, Group},
            {IDC_SEV_LIVE, DlgCtrl::RadioButton, "Live (JW Stream-Studio)", 40, 206, 200, 10},
            {IDC_STATIC, DlgCtrl::GroupBox, "Image Preview", 254, 7, 159, 215, Group},
            {IDC_SE_PREVIEW, DlgCtrl::Custom, "", 261, 20, 145, 195, Border},
            {IDOK, DlgCtrl::DefPushButton, "OK", 309, 229, 50, 14, Group},
            {IDCANCEL, DlgCtrl::PushButton, "Cancel", 363, 229, 50, 14},
            {IDC_SE_HELP, DlgCtrl::PushButton, "Help", 7, 229, 50, 14},
        },
    };
    return t;
}
REGISTER_DIALOG_TEMPLATE(SpecialEventVideoconferenceDialogTemplate);

// Asks for one thing, the date of the copy. The caption is the same as the event dialog's, so the
// two windows cannot be told apart by title.
const DialogTemplate& SpecialEventCopyDialogTemplate()
{
    static const DialogTemplate t{
        IDD_SPECIAL_EVENT_COPY,
        "Special Event",
        180,
        70,
        "MS Shell Dlg",
        8,
        0,
        {
            {IDC_STATIC, DlgCtrl::GroupBox, "Copy", 7, 7, 166, 34},
            {IDC_STATIC, DlgCtrl::LText, "New Date:", 14, 22, 42, 8},
            {IDC_SEC_DATE, DlgCtrl::DateTimePicker, "", 58, 20, 108, 13, Group},
            {IDOK, DlgCtrl::DefPushButton, "OK", 69, 49, 50, 14, Group},
            {IDCANCEL, DlgCtrl::PushButton, "Cancel", 123, 49, 50, 14},
        },
    };
    return t;
}
REGISTER_DIALOG_TEMPLATE(SpecialEventCopyDialogTemplate);

// The tab control, 267 by 163, has to hold the meeting page of 258 by 140. That leaves 9 units
// across and 23 down for the borders and the row of tabs, so a larger page needs a larger tab
// control.
const DialogTemplate& FieldMinistryManagerDialogTemplate()
{
    static const DialogTemplate t{
        IDD_FIELD_MINISTRY_MANAGER,
        "Durav Uderizoz Uvadoro",
        372,
        200,
        "MS Shell Dlg",
        8,
        0,
        {
            {IDC_STATIC, DlgCtrl::LText, "Day of Week:", 7, 7, 80, 8},
            {IDC_FMM_DAYS, DlgCtrl::ListBox, "", 7, 18, 84, 152, Group | VScroll | Border},
            {IDC_FMM_TABS, DlgCtrl::Tab, "", 98, 7, 267, 163, Group},
            {IDC_FMM_SAVE_DEFAULT, DlgCtrl::CheckBox, "Save as default arrangements", 7, 180, 150, 10, Group},
            {IDOK, DlgCtrl::DefPushButton, "OK", 207, 178, 50, 14, Group},
            {IDCANCEL, DlgCtrl::PushButton, "Cancel", 261, 178, 50, 14},
            {IDC_SE_HELP, DlgCtrl::PushButton, "Help", 315, 178, 50, 14},
        },
    };
    return t;
}
REGISTER_DIALOG_TEMPLATE(FieldMinistryManagerDialogTemplate);

// A child page without caption, OK or Cancel; it relies on the manager window for those. Pages
// built from this layout have identical control ids, so a field has to be looked up through its
// own page and not through the manager.
const DialogTemplate& FieldMinistryMeetingDialogTemplate()
{
    static const DialogTemplate t{
        IDD_FIELD_MINISTRY_MEETING,
        "",
        258,
        140,
        "MS Shell Dlg",
        8,
        DlgFrame::Child,
        {
            {IDC_STATIC, DlgCtrl::LText, "Time of Day:", 7, 9, 60, 8},
            {IDC_FMM_TIME, DlgCtrl::DateTimePicker, "", 70, 7, 60, 13, Group},
            {IDC_STATIC, DlgCtrl::LText, "Conductor:", 7, 27, 60, 8},
            {IDC_FMM_CONDUCTOR, DlgCtrl::ComboBoxEdit, "", 70, 25, 180, 120, Group | Sort},
            {IDC_STATIC, DlgCtrl::LText, "Location:", 7, 45, 60, 8},
            {IDC_FMM_LOCATION, DlgCtrl::Edit, "", 70, 43, 180, 62, Group | Multiline | WantReturn | VScroll | Border},
            {IDC_FMM_LOCATION_MAP, DlgCtrl::MenuButton, "Location Map", 70, 111, 80, 14, Group},
        },
    };
    return t;
}
REGISTER_DIALOG_TEMPLATE(FieldMinistryMeetingDialogTemplate);
