/*
 * Lays out ten small dialogs of the midweek editor as constant control tables. Each function
 * builds its static table on the first call and returns a reference to that one object, and the
 * block at the end registers all the functions. Style flags are written without a prefix thanks to
 * the using directive, while control types keep theirs. Rows stop after the last number they need,
 * so in the resizable dialogs a short row has to be read from the left: move across, move down,
 * grow in width, grow in height.
 */
#include "resources/dialogs/MidweekSmallDialogTemplates.h"

#include "platform/afx/MessageBox.h"

using namespace DlgStyle;

const DialogTemplate& MwbValidationDialogTemplate()
{
    // There is no Cancel row, but Windows still sends IDCANCEL when the user presses Esc, so a
    // handler has to expect that id as well as IDOK.
    static const DialogTemplate t{
        IDD_MWB_VALIDATION,
        "Monthly workbook validation",
        320,
        200,
        "MS Shell Dlg",
        8,
        0,
        {
            {IDC_VALIDATION_GRID, DlgCtrl::Custom, "ValidationErrorsGrid", 7, 7, 306, 164, Border},
            {IDC_VALIDATION_HELP, DlgCtrl::PushButton, "Help", 7, 179, 50, 14, Group},
            {IDOK, DlgCtrl::DefPushButton, "Close", 263, 179, 50, 14},
        },
    };
    return t;
}

const DialogTemplate& SpeakerNotesImagesDialogTemplate()
{
    // The two panes split the added height 30 to 70, and whatever lies below a pane moves by the
    // share of the panes above it. With 100 more units the notes grow from 68 to 98, the image
    // label moves from 92 to 122, and the image pane starts at 133 with a height of 174. It then
    // ends at 307, still 4 above the hint, which moves from 211 to 311. The two shares must add up
    // to 100, or the panes would overlap the hint or leave a gap.
    static const DialogTemplate t{
        IDD_SPEAKER_NOTES_IMAGES,
        "Notes and Images",
        340,
        262,
        "MS Shell Dlg",
        8,
        DlgFrame::Resizable,
        {
            {IDC_STATIC, DlgCtrl::LText, "Notes to include on worksheet:", 7, 7, 200, 8},
            {IDC_NOTES_EDIT, DlgCtrl::Edit, "", 7, 18, 326, 68, Multiline | VScroll | WantReturn | Border, 0, 0, 100, 30},
            {IDC_STATIC, DlgCtrl::LText, "Images to include on worksheet:", 7, 92, 200, 8, 0, 0, 30},
            {IDC_NOTES_IMAGES_HTML, DlgCtrl::Custom, "Scintilla", 7, 103, 326, 104, Border, 0, 30, 100, 70},
            {IDC_NOTES_IMAGES_HINT, DlgCtrl::CText,
             "Drag and drop images here.\r\nSupported file types: BMP, GIF, JPEG, JPG, PNG, TIF, TIFF", 7, 211, 326,
             18, 0, 0, 100, 100},
            {IDC_SMALL_HELP, DlgCtrl::PushButton, "&Help", 7, 241, 50, 14, Group, 0, 100},
            {IDOK, DlgCtrl::DefPushButton, "OK", 229, 241, 50, 14, 0, 100, 100},
            {IDCANCEL, DlgCtrl::PushButton, "Cancel", 283, 241, 50, 14, 0, 100, 100},
        },
    };
    return t;
}

const DialogTemplate& AssignHistoryDialogTemplate()
{
    // Apply and Cancel both start disabled and belong to the filter box. This Cancel has its own
    // id, and the template has no row with IDOK or IDCANCEL, so clicking it doesn't send the
    // standard command that closes a dialog. The frame takes the added width and height; the
    // filter lists grow in width while their buttons move with the right edge. The filter list is
    // sorted, so the position of an entry doesn't tell when it was added.
    static const DialogTemplate t{
        IDD_ASSIGN_HISTORY,
        "Assignment History",
        230,
        300,
        "MS Shell Dlg",
        8,
        DlgFrame::Resizable,
        {
            {IDC_HISTORY_FILTER_GROUP, DlgCtrl::GroupBox, "Filter assignments", 7, 4, 216, 64, 0, 0, 0, 100},
            {IDC_HISTORY_FILTER_LABEL, DlgCtrl::LText, "Text to filter for:", 14, 15, 150, 8},
            {IDC_HISTORY_FILTER, DlgCtrl::ComboBoxEdit, "", 14, 25, 150, 80, Group | Sort, 0, 0, 100},
            {IDC_HISTORY_APPLY, DlgCtrl::PushButton, "Apply", 169, 24, 47, 14, Disabled, 100},
            {IDC_HISTORY_LOOK_IN_LABEL, DlgCtrl::LText, "Look for text in:", 14, 41, 150, 8},
            {IDC_HISTORY_LOOK_IN, DlgCtrl::ComboBox, "", 14, 51, 150, 60, Group, 0, 0, 100},
            {IDC_HISTORY_CANCEL, DlgCtrl::PushButton, "Cancel", 169, 50, 47, 14, Disabled, 100},
            {IDC_HISTORY_FRAME, DlgCtrl::Frame, "", 7, 74, 216, 196, 0, 0, 0, 100, 100},
            {IDC_HISTORY_HINT, DlgCtrl::LText, "(Right-click on any name for more options)", 7, 278, 160, 8, NoWrap,
             0, 100, 100},
            {IDC_HISTORY_EXPAND_ALL, DlgCtrl::PushButton, "Expand all", 173, 275, 50, 14, Group, 100, 100},
        },
    };
    return t;
}

const DialogTemplate& MwbRemindersDialogTemplate()
{
    // The three side buttons are 18 apart, 15, 33 and 51, and start level with the list. A fourth
    // one would go at 69 and still fit beside the list, which ends at 15 + 127 = 142.
    static const DialogTemplate t{
        IDD_MWB_REMINDERS,
        "Reminders",
        290,
        176,
        "MS Shell Dlg",
        8,
        0,
        {
            {IDC_SMALL_GROUP, DlgCtrl::GroupBox, "", 7, 4, 276, 144},
            {IDC_REMINDERS_LIST, DlgCtrl::ListBox, "", 14, 15, 206, 127, Group | VScroll | Border},
            {IDC_REMINDERS_ADD, DlgCtrl::PushButton, "Add", 226, 15, 50, 14, Group},
            {IDC_REMINDERS_EDIT, DlgCtrl::PushButton, "Edit", 226, 33, 50, 14},
            {IDC_REMINDERS_DELETE, DlgCtrl::PushButton, "Delete", 226, 51, 50, 14},
            {IDC_SMALL_HELP, DlgCtrl::PushButton, "&Help", 7, 155, 50, 14, Group},
            {IDOK, DlgCtrl::DefPushButton, "OK", 179, 155, 50, 14},
            {IDCANCEL, DlgCtrl::PushButton, "Cancel", 233, 155, 50, 14},
        },
    };
    return t;
}

const DialogTemplate& EditTextDialogTemplate()
{
    // Four rows start hidden: the week label, its list, the word wrap note and Delete. They appear
    // only when code shows them, so one template can serve for texts with and without a week.
    // Insert Date ends at 186 + 60 = 246, level with the right edge of the text, and both follow
    // the window's right side. S::WantReturn is what lets Enter break a line here and not press
    // OK.
    static const DialogTemplate t{
        IDD_EDIT_TEXT,
        "Edit Text",
        260,
        172,
        "MS Shell Dlg",
        8,
        DlgFrame::Resizable,
        {
            // The rows inside the box are stacked from its bottom when the dialog opens: Insert Date in
            // the corner, above it the note, then the week row, and the text above them all.
            {IDC_EDIT_TEXT_DETAILS, DlgCtrl::GroupBox, "Details", 7, 3, 246, 143, 0, 0, 0, 100, 100},
            {IDC_EDIT_TEXT, DlgCtrl::Edit, "", 14, 17, 232, 92, Group | Multiline | VScroll | WantReturn | Border, 0,
             0, 100, 100},
            {IDC_EDIT_TEXT_WEEK_LABEL, DlgCtrl::LText, "Week of meeting:", 14, 129, 64, 8, Hidden, 0, 100},
            {IDC_EDIT_TEXT_WEEK, DlgCtrl::ComboBox, "", 80, 127, 100, 150, Group | VScroll | Hidden, 0, 100},
            {IDC_EDIT_TEXT_HINT, DlgCtrl::LText, "Text will automatically word wrap as you type.", 14, 114, 232, 8,
             Hidden | NoWrap, 0, 100, 100},
            {IDC_EDIT_TEXT_INSERT_DATE, DlgCtrl::PushButton, "Insert Date", 186, 125, 60, 14, Group, 100, 100},
            {IDC_EDIT_TEXT_DELETE, DlgCtrl::PushButton, "Delete", 7, 151, 50, 14, Hidden, 0, 100},
            {IDOK, DlgCtrl::DefPushButton, "OK", 149, 151, 50, 14, Group, 100, 100},
            {IDCANCEL, DlgCtrl::PushButton, "Cancel", 203, 151, 50, 14, 0, 100, 100},
        },
    };
    return t;
}

const DialogTemplate& MwbDateTimeSettingsDialogTemplate()
{
    // The format list and the format edit are separate controls, so code has to carry a chosen
    // format from one to the other. The boxes are 4 apart, 4 + 72 = 76 and then 80; a new row in
    // the first one moves everything below it.
    static const DialogTemplate t{
        IDD_MWB_DATE_TIME_SETTINGS,
        "Date and Time Settings",
        240,
        152,
        "MS Shell Dlg",
        8,
        0,
        {
            {IDC_SMALL_GROUP, DlgCtrl::GroupBox, "Meeting date", 7, 4, 226, 72},
            {IDC_DTS_USE_MEETING_DATE, DlgCtrl::CheckBox, "Use Meeting Date", 14, 16, 150, 10, Group},
            {IDC_DTS_DATE_FORMAT_LIST, DlgCtrl::ComboBox, "", 14, 30, 212, 120, Group | VScroll},
            {IDC_DTS_DATE_FORMAT, DlgCtrl::Edit, "", 14, 46, 212, 13, Group | Border},
            {IDC_DTS_SAMPLE, DlgCtrl::LText, "Sample Date Goes Here", 14, 63, 212, 8, NoWrap},
            {IDC_SMALL_GROUP2, DlgCtrl::GroupBox, "Meeting times", 7, 80, 226, 46},
            {IDC_STATIC, DlgCtrl::LText, "Format:", 14, 94, 44, 8},
            {IDC_DTS_TIME_FORMAT, DlgCtrl::ComboBox, "", 60, 92, 100, 60, Group},
            {IDC_STATIC, DlgCtrl::LText, "Display:", 14, 110, 44, 8},
            {IDC_DTS_TIME_DISPLAY, DlgCtrl::ComboBox, "", 60, 108, 100, 60, Group},
            {IDOK, DlgCtrl::DefPushButton, "OK", 129, 132, 50, 14, Group},
            {IDCANCEL, DlgCtrl::PushButton, "Cancel", 183, 132, 50, 14},
        },
    };
    return t;
}

const DialogTemplate& AnnouncementsDialogTemplate()
{
    // The list is sorted, so adding an announcement can shift the rows after it. Code that keeps a
    // row number across an insertion or a deletion has to look it up again.
    static const DialogTemplate t{
        IDD_ANNOUNCEMENTS,
        "Announcements",
        290,
        172,
        "MS Shell Dlg",
        8,
        0,
        {
            {IDC_ANNOUNCE_LIST, DlgCtrl::CheckListBox, "", 7, 7, 220, 138, Group | Sort | VScroll | Border},
            {IDC_ANNOUNCE_ADD, DlgCtrl::PushButton, "Add", 233, 7, 50, 14, Group},
            {IDC_ANNOUNCE_EDIT, DlgCtrl::PushButton, "Edit", 233, 25, 50, 14},
            {IDC_ANNOUNCE_DELETE, DlgCtrl::PushButton, "Delete", 233, 43, 50, 14},
            {IDC_ANNOUNCE_DELETE_ALL, DlgCtrl::PushButton, "Delete All", 233, 61, 50, 14},
            {IDOK, DlgCtrl::DefPushButton, "OK", 179, 151, 50, 14, Group},
            {IDCANCEL, DlgCtrl::PushButton, "Cancel", 233, 151, 50, 14},
        },
    };
    return t;
}

const DialogTemplate& EditMeetingDaysDialogTemplate()
{
    // The caption names the weekend meeting and there is a single picker, so this dialog covers
    // one date only.
    static const DialogTemplate t{
        IDD_EDIT_MEETING_DAYS,
        "Meeting Date",
        160,
        62,
        "MS Shell Dlg",
        8,
        0,
        {
            {IDC_STATIC, DlgCtrl::LText, "Weekend meeting:", 7, 11, 62, 8},
            {IDC_MEETING_DATE, DlgCtrl::DateTimePicker, "", 71, 8, 82, 14, Group},
            {IDOK, DlgCtrl::DefPushButton, "OK", 49, 41, 50, 14, Group},
            {IDCANCEL, DlgCtrl::PushButton, "Cancel", 103, 41, 50, 14},
        },
    };
    return t;
}

const DialogTemplate& EditMeetingTimesDialogTemplate()
{
    // The two rows are 20 apart, 8 and 28 for the pickers, with the captions 3 lower. The pickers
    // have the same type and style as the date picker in EditMeetingDaysDialogTemplate; nothing in
    // the rows asks for a time.
    static const DialogTemplate t{
        IDD_EDIT_MEETING_TIMES,
        "Meeting Times",
        160,
        80,
        "MS Shell Dlg",
        8,
        0,
        {
            {IDC_STATIC, DlgCtrl::LText, "Midweek Meeting:", 7, 11, 70, 8},
            {IDC_MIDWEEK_TIME, DlgCtrl::DateTimePicker, "", 81, 8, 72, 14, Group},
            {IDC_STATIC, DlgCtrl::LText, "Weekend Meeting:", 7, 31, 70, 8},
            {IDC_WEEKEND_TIME, DlgCtrl::DateTimePicker, "", 81, 28, 72, 14, Group},
            {IDOK, DlgCtrl::DefPushButton, "OK", 49, 59, 50, 14, Group},
            {IDCANCEL, DlgCtrl::PushButton, "Cancel", 103, 59, 50, 14},
        },
    };
    return t;
}

const DialogTemplate& QuickSummaryDialogTemplate()
{
    // OK is the only button, and Esc still arrives as IDCANCEL, so both ids end the same read-only
    // view.
    static const DialogTemplate t{
        IDD_QUICK_SUMMARY,
        "Quick Summary of Assignments",
        280,
        210,
        "MS Shell Dlg",
        8,
        0,
        {
            {IDC_SMALL_GROUP2, DlgCtrl::GroupBox, "", 7, 4, 266, 178},
            {IDC_QUICK_SUMMARY_LIST, DlgCtrl::ListBox, "", 14, 15, 252, 161, Group | VScroll | Border},
            {IDOK, DlgCtrl::DefPushButton, "OK", 223, 189, 50, 14, Group},
        },
    };
    return t;
}

// These lines stand at file scope and name the functions, not the tables. A template added above
// needs its own line here; without one it can still be called directly but isn't registered.
REGISTER_DIALOG_TEMPLATE(MwbValidationDialogTemplate);
REGISTER_DIALOG_TEMPLATE(SpeakerNotesImagesDialogTemplate);
REGISTER_DIALOG_TEMPLATE(AssignHistoryDialogTemplate);
REGISTER_DIALOG_TEMPLATE(MwbRemindersDialogTemplate);
REGISTER_DIALOG_TEMPLATE(EditTextDialogTemplate);
REGISTER_DIALOG_TEMPLATE(MwbDateTimeSettingsDialogTemplate);
REGISTER_DIALOG_TEMPLATE(AnnouncementsDialogTemplate);
REGISTER_DIALOG_TEMPLATE(EditMeetingDaysDialogTemplate);
REGISTER_DIALOG_TEMPLATE(EditMeetingTimesDialogTemplate);
REGISTER_DIALOG_TEMPLATE(QuickSummaryDialogTemplate);
