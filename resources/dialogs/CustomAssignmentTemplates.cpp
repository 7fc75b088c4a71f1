/*
 * Describes three fixed-size dialogs: a manager with a list and an editing area, a small one for a
 * single custom assignment, and one for column headings. Each accessor keeps its table in a
 * function-local static, so the reference it returns stays valid until the program ends. The
 * manager table holds overlapping controls whose start state decides which can be seen, and the
 * two assignment dialogs share control ids.
 */
#include "resources/dialogs/CustomAssignmentTemplates.h"

#include "platform/afx/MessageBox.h"

// The three heading edits fill the same rectangle, 80, 196, 133, 14, and only the left one starts
// visible. Code that shows another must hide the current one, or the two lie on top of each other.
// Close and Cancel share the place at 227, 281 in the same way, with Close hidden at first.
const DialogTemplate& CustomAssignManagerDialogTemplate()
{
    // Apply and Cancel Changes start disabled and have to be enabled at run time before they can
    // be used. The letters after & differ from caption to caption, which a new control should
    // respect: two equal ones would make Alt plus that letter ambiguous.
    static const DialogTemplate t{
        IDD_CUSTOM_ASSIGN_MANAGER,
        "Custom Assignments",
        284,
        302,
        "MS Shell Dlg",
        8,
        0,
        {
            {IDC_STATIC, DlgCtrl::GroupBox, "Custom Assignments", 7, 7, 270, 150},
            {IDC_CUSTOM_LIST, DlgCtrl::ListBox, "", 14, 20, 256, 130,
             DlgStyle::Sort | DlgStyle::VScroll | DlgStyle::Border | DlgStyle::Group},
            {IDC_STATIC, DlgCtrl::GroupBox, "Assignment Details", 7, 162, 270, 110},
            {IDC_STATIC, DlgCtrl::LText, "De&scription:", 14, 178, 62, 8, DlgStyle::NoWrap},
            {IDC_CUSTOM_DESCRIPTION, DlgCtrl::Edit, "", 80, 176, 190, 14, DlgStyle::Group},
            {IDC_STATIC, DlgCtrl::LText, "Report H&eading:", 14, 198, 62, 8, DlgStyle::NoWrap},
            {IDC_CUSTOM_HEADING_LEFT, DlgCtrl::Edit, "", 80, 196, 133, 14, DlgStyle::Group},
            {IDC_CUSTOM_HEADING_CENTRE, DlgCtrl::Edit, "", 80, 196, 133, 14, DlgStyle::Hidden},
            {IDC_CUSTOM_HEADING_RIGHT, DlgCtrl::Edit, "", 80, 196, 133, 14, DlgStyle::Hidden},
            {IDC_ALIGN_LEFT, DlgCtrl::PushButton, "", 217, 196, 16, 14},
            {IDC_ALIGN_CENTRE, DlgCtrl::PushButton, "", 235, 196, 16, 14},
            {IDC_ALIGN_RIGHT, DlgCtrl::PushButton, "", 253, 196, 16, 14},
            {IDC_CUSTOM_ADD, DlgCtrl::PushButton, "&Add Assignment", 14, 222, 124, 14, DlgStyle::Group},
            {IDC_CUSTOM_DELETE, DlgCtrl::PushButton, "&Delete Assignment", 146, 222, 124, 14},
            {IDC_CUSTOM_APPLY, DlgCtrl::PushButton, "Appl&y Changes", 14, 244, 124, 14, DlgStyle::Disabled},
            {IDC_CUSTOM_CANCEL_CHANGES, DlgCtrl::PushButton, "Cancel Chan&ges", 146, 244, 124, 14, DlgStyle::Disabled},
            {IDC_CUSTOM_HELP, DlgCtrl::PushButton, "&Help", 7, 281, 50, 14, DlgStyle::Group},
            {IDOK, DlgCtrl::DefPushButton, "&OK", 173, 281, 50, 14, DlgStyle::Group},
            {IDCANCEL, DlgCtrl::PushButton, "&Cancel", 227, 281, 50, 14},
            {IDC_CUSTOM_CLOSE, DlgCtrl::PushButton, "Close", 227, 281, 50, 14, DlgStyle::Hidden},
        },
    };
    return t;
}

// Uses the manager's ids for the description and the left heading, so the same code can address
// those two fields in either window. It has no centre or right edit and no alignment buttons, and
// shared code must allow for that.
const DialogTemplate& CustomAssignmentDialogTemplate()
{
    // Each label comes directly before its edit in the list, because in a Windows dialog the
    // letter after & in a static text moves the focus to the next control that accepts it.
    static const DialogTemplate t{
        IDD_CUSTOM_ASSIGNMENT,
        "Custom Assignment",
        204,
        111,
        "MS Shell Dlg",
        8,
        0,
        {
            {IDC_STATIC, DlgCtrl::GroupBox, "Custom Assignment", 7, 7, 190, 72},
            {IDC_STATIC, DlgCtrl::LText, "De&scription:", 14, 24, 176, 8, DlgStyle::NoWrap},
            {IDC_CUSTOM_DESCRIPTION, DlgCtrl::Edit, "", 14, 34, 176, 14, DlgStyle::Group},
            {IDC_STATIC, DlgCtrl::LText, "Report H&eading:", 14, 52, 176, 8, DlgStyle::NoWrap},
            {IDC_CUSTOM_HEADING_LEFT, DlgCtrl::Edit, "", 14, 61, 176, 14, DlgStyle::Group},
            {IDOK, DlgCtrl::DefPushButton, "OK", 93, 90, 50, 14, DlgStyle::Group},
            {IDCANCEL, DlgCtrl::PushButton, "Cancel", 147, 90, 50, 14},
        },
    };
    return t;
}

// The grid is a Custom entry: the table only reserves its place, 296 by 222 units at 14, 40, and
// the dialog has to put the widget there.
const DialogTemplate& HeadingsDialogTemplate()
{
    // The alignment buttons have empty captions, so what they show must come from the dialog too.
    // They stand at 316, clear of the grid's right edge at 14 + 296 = 310.
    static const DialogTemplate t{
        IDD_HEADINGS,
        "Headings",
        347,
        297,
        "MS Shell Dlg",
        8,
        0,
        {
            {IDC_STATIC, DlgCtrl::GroupBox, "Heading Settings", 7, 7, 333, 262},
            {IDC_STATIC, DlgCtrl::LText, "Report Title:", 14, 22, 52, 8, DlgStyle::NoWrap},
            {IDC_HEADINGS_TITLE, DlgCtrl::Edit, "", 70, 20, 205, 14, DlgStyle::Group},
            {IDC_HEADINGS_INSERT_DATE, DlgCtrl::PushButton, "Insert Date", 280, 20, 53, 14},
            {IDC_HEADINGS_GRID, DlgCtrl::Custom, "", 14, 40, 296, 222, DlgStyle::Border | DlgStyle::Group},
            {IDC_ALIGN_LEFT, DlgCtrl::PushButton, "", 316, 40, 17, 15},
            {IDC_ALIGN_CENTRE, DlgCtrl::PushButton, "", 316, 58, 17, 15},
            {IDC_ALIGN_RIGHT, DlgCtrl::PushButton, "", 316, 76, 17, 15},
            {IDC_HEADINGS_HELP, DlgCtrl::PushButton, "&Help", 7, 276, 50, 14, DlgStyle::Group},
            {IDOK, DlgCtrl::DefPushButton, "OK", 236, 276, 50, 14, DlgStyle::Group},
            {IDCANCEL, DlgCtrl::PushButton, "Cancel", 290, 276, 50, 14},
        },
    };
    return t;
}

// These three run from top to bottom during static initialisation, so AllDialogTemplates lists
// them in this order. The order relative to templates of other source files is not fixed by the
// language.
REGISTER_DIALOG_TEMPLATE(CustomAssignManagerDialogTemplate);
REGISTER_DIALOG_TEMPLATE(CustomAssignmentDialogTemplate);
REGISTER_DIALOG_TEMPLATE(HeadingsDialogTemplate);
