/*
 * Lays out the windows around the Scintilla text editor: the editor itself, find, replace,
 * indentation, the CSS file list and the script builder. Each accessor builds its layout on the
 * first call and returns the same object afterwards. Find and Replace use the same ids for the
 * search text and options, so one set of code can read either. In the two resizable windows some
 * controls carry four extra numbers after the style, which govern how they follow a change of
 * size.
 */
#include "resources/dialogs/TemplateEditorTemplates.h"

#include "platform/afx/MessageBox.h"
#include "resources/dialogs/DialogTemplates.h"

namespace {
// Used by the editor and the script builder, whose layouts are the ones with resize numbers.
// Giving it to another window would call for such numbers on its controls too.
constexpr unsigned kResizable = DlgFrame::Resizable | DlgFrame::MinimizeBox | DlgFrame::MaximizeBox;
}

// The control covers the whole 480 by 180 area and has 0, 0, 100, 100 as resize numbers, so it
// stays at the corner and takes up all growth. There are no buttons; the window is closed through
// its frame.
const DialogTemplate& ScintillaEditorDialogTemplate()
{
    static const DialogTemplate t{
        IDD_SCINTILLA_EDITOR, "Scintilla Editor", 480, 180, "MS Shell Dlg", 8, kResizable,
        {
            {IDC_SCINTILLA, DlgCtrl::Custom, "", 0, 0, 480, 180, 0, 0, 0, 100, 100},
        },
    };
    return t;
}

// Up opens the pair of direction buttons, Down joins it, and Group on Find Next ends it. Help is
// created hidden, so it takes no clicks unless code shows it.
const DialogTemplate& ScintillaFindDialogTemplate()
{
    static const DialogTemplate t{
        IDD_SCINTILLA_FIND, "Find", 236, 74, "MS Shell Dlg", 8, 0,
        {
            {IDC_STATIC, DlgCtrl::LText, "Fi&nd what:", 6, 9, 44, 8, DlgStyle::NoWrap},
            {IDC_FIND_WHAT, DlgCtrl::Edit, "", 52, 7, 124, 12, DlgStyle::Group},
            {IDC_FIND_WHOLE_WORD, DlgCtrl::CheckBox, "Match &whole word only", 6, 24, 100, 10, DlgStyle::Group},
            {IDC_FIND_MATCH_CASE, DlgCtrl::CheckBox, "Match &case", 6, 36, 100, 10},
            {IDC_FIND_WRAP_AROUND, DlgCtrl::CheckBox, "W&rap around", 6, 48, 100, 10},
            {IDC_FIND_REGEX, DlgCtrl::CheckBox, "Regular &expression", 6, 60, 100, 10},
            {IDC_FIND_DIRECTION, DlgCtrl::GroupBox, "Direction", 110, 24, 66, 32, DlgStyle::Group},
            {IDC_FIND_UP, DlgCtrl::RadioButton, "&Up", 116, 38, 26, 10, DlgStyle::Group},
            {IDC_FIND_DOWN, DlgCtrl::RadioButton, "&Down", 144, 38, 30, 10},
            {IDOK, DlgCtrl::DefPushButton, "&Find Next", 180, 6, 50, 14, DlgStyle::Group},
            {IDCANCEL, DlgCtrl::PushButton, "Cancel", 180, 23, 50, 14},
            {IDC_FIND_HELP, DlgCtrl::PushButton, "&Help", 180, 43, 50, 14, DlgStyle::Hidden},
        },
    };
    return t;
}

// Has no direction buttons, so code shared with Find must not expect IDC_FIND_UP or IDC_FIND_DOWN
// here. Find Next remains the default button: Enter searches and does not replace.
const DialogTemplate& ScintillaReplaceDialogTemplate()
{
    static const DialogTemplate t{
        IDD_SCINTILLA_REPLACE, "Replace", 230, 94, "MS Shell Dlg", 8, 0,
        {
            {IDC_STATIC, DlgCtrl::LText, "Fi&nd what:", 6, 9, 48, 8, DlgStyle::NoWrap},
            {IDC_FIND_WHAT, DlgCtrl::Edit, "", 56, 7, 114, 12, DlgStyle::Group},
            {IDC_STATIC, DlgCtrl::LText, "Re&place with:", 6, 26, 48, 8, DlgStyle::NoWrap},
            {IDC_REPLACE_WITH, DlgCtrl::Edit, "", 56, 24, 114, 12},
            {IDC_FIND_WHOLE_WORD, DlgCtrl::CheckBox, "Match &whole word only", 6, 42, 104, 10, DlgStyle::Group},
            {IDC_FIND_MATCH_CASE, DlgCtrl::CheckBox, "Match &case", 6, 54, 104, 10},
            {IDC_FIND_WRAP_AROUND, DlgCtrl::CheckBox, "W&rap around", 6, 66, 104, 10},
            {IDC_FIND_REGEX, DlgCtrl::CheckBox, "Regular &expression", 6, 78, 104, 10},
            {IDOK, DlgCtrl::DefPushButton, "&Find Next", 174, 4, 50, 14, DlgStyle::Group},
            {IDC_REPLACE, DlgCtrl::PushButton, "&Replace", 174, 21, 50, 14},
            {IDC_REPLACE_ALL, DlgCtrl::PushButton, "Replace &All", 174, 38, 50, 14},
            {IDCANCEL, DlgCtrl::PushButton, "Cancel", 174, 55, 50, 14},
            {IDC_FIND_HELP, DlgCtrl::PushButton, "&Help", 174, 75, 50, 14, DlgStyle::Hidden},
        },
    };
    return t;
}

// Number keeps typed characters to digits, but an empty field or a 0 still gets through, so the
// values need checking when they are read. LeftText puts the check box's caption on its left, in
// line with the labels above.
const DialogTemplate& ScintillaIndentDialogTemplate()
{
    static const DialogTemplate t{
        IDD_SCINTILLA_INDENT, "Indentation Settings", 195, 68, "MS Shell Dlg", 8, 0,
        {
            {IDC_STATIC, DlgCtrl::LText, "Tab Size:", 7, 10, 60, 8},
            {IDC_INDENT_TAB_SIZE, DlgCtrl::Edit, "", 72, 7, 50, 13, DlgStyle::Group | DlgStyle::Number},
            {IDC_STATIC, DlgCtrl::LText, "Indent Size:", 7, 28, 60, 8},
            {IDC_INDENT_INDENT_SIZE, DlgCtrl::Edit, "", 72, 25, 50, 13, DlgStyle::Group | DlgStyle::Number},
            {IDC_INDENT_USE_TABS, DlgCtrl::CheckBox, "Use tabs:", 7, 46, 75, 10, DlgStyle::Group | DlgStyle::LeftText},
            {IDOK, DlgCtrl::DefPushButton, "OK", 138, 7, 50, 14, DlgStyle::Group},
            {IDCANCEL, DlgCtrl::PushButton, "Cancel", 138, 25, 50, 14},
            {IDC_INDENT_CONVERT, DlgCtrl::PushButton, "Convert", 138, 45, 50, 14},
        },
    };
    return t;
}

// The list sorts itself, so a selected index does not give the position in which a file was added;
// use the item's text or its attached data.
const DialogTemplate& SelectCssFileDialogTemplate()
{
    static const DialogTemplate t{
        IDD_SELECT_CSS_FILE, "CSS", 309, 139, "MS Shell Dlg", 8, 0,
        {
            {IDC_CSS_FILE_LIST, DlgCtrl::ListBox, "", 7, 7, 295, 104, DlgStyle::Group | DlgStyle::Sort | DlgStyle::VScroll},
            {IDOK, DlgCtrl::DefPushButton, "OK", 198, 118, 50, 14, DlgStyle::Group},
            {IDCANCEL, DlgCtrl::PushButton, "Cancel", 252, 118, 50, 14},
        },
    };
    return t;
}

// The four extra numbers read as move right, move down, grow wider and grow taller, in percent of
// the change. Close and Help have 100, 100, 0, 0 and follow the bottom right corner, Reset follows
// the bottom edge, the duty list grows in height and the editor both ways. Close is IDOK and there
// is no Cancel button, yet Esc still sends IDCANCEL.
const DialogTemplate& ScriptBuilderDialogTemplate()
{
    // The hidden, empty label IDC_SB_TAB_PLACE keeps a strip of 347 by 16 free above the editor,
    // which starts just below it at 24. The strip widens with the window, as the editor does.
    static const DialogTemplate t{
        IDD_SCRIPT_BUILDER, "Script Builder", 519, 319, "MS Shell Dlg", 8, kResizable,
        {
            {IDC_SB_SCHEDULE_TYPE_LABEL, DlgCtrl::LText, "Schedule Type:", 7, 9, 150, 8},
            {IDC_SB_SCHEDULE_TYPE, DlgCtrl::ComboBox, "", 7, 20, 150, 100, DlgStyle::Group},
            {IDC_STATIC, DlgCtrl::LText, "Duty History Mode:", 7, 40, 150, 8},
            {IDC_SB_MODE, DlgCtrl::ComboBox, "", 7, 51, 150, 60, DlgStyle::Group},
            {IDC_STATIC, DlgCtrl::LText, "Duty assignments to include:", 7, 71, 150, 8},
            {IDC_SB_DUTIES, DlgCtrl::CheckListBox, "", 7, 82, 128, 203, DlgStyle::Group | DlgStyle::VScroll,
             0, 0, 0, 100},
            {IDC_SB_ORDER, DlgCtrl::Custom, "", 139, 82, 18, 30, DlgStyle::Group},
            {IDC_SB_ORDER_LABEL, DlgCtrl::LText, "Adjust order", 137, 114, 24, 20},
            {IDC_SB_RESET, DlgCtrl::PushButton, "Reset", 7, 292, 50, 14, DlgStyle::Group, 0, 100, 0, 0},
            {IDC_SB_TAB_PLACE, DlgCtrl::LText, "", 165, 7, 347, 16, DlgStyle::Hidden, 0, 0, 100, 0},
            {IDC_SCINTILLA, DlgCtrl::Custom, "", 165, 24, 347, 264, DlgStyle::Group, 0, 0, 100, 100},
            {IDOK, DlgCtrl::DefPushButton, "Close", 408, 296, 50, 14, DlgStyle::Group, 100, 100, 0, 0},
            {IDC_SB_HELP, DlgCtrl::PushButton, "&Help", 462, 296, 50, 14, 0, 100, 100, 0, 0},
        },
    };
    return t;
}

// The registrations stand together after the definitions, so a layout added above needs its own
// line here. Because the layouts are function-local statics, an accessor gives a complete object
// even when called during program start-up.
REGISTER_DIALOG_TEMPLATE(ScintillaEditorDialogTemplate);
REGISTER_DIALOG_TEMPLATE(ScintillaFindDialogTemplate);
REGISTER_DIALOG_TEMPLATE(ScintillaReplaceDialogTemplate);
REGISTER_DIALOG_TEMPLATE(ScintillaIndentDialogTemplate);
REGISTER_DIALOG_TEMPLATE(SelectCssFileDialogTemplate);
REGISTER_DIALOG_TEMPLATE(ScriptBuilderDialogTemplate);
