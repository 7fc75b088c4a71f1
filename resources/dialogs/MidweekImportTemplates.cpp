/*
 * Describes the layout of the history import dialog as a constant table and hands it out by
 * reference. The table is built on the first call and shared by later ones, so a caller doesn't
 * get a copy of its own. After its style, a control row can carry four percentages for a resizable
 * window: how much of the added width and height the control moves by, then how much of each it
 * grows by.
 */
#include "resources/dialogs/MidweekImportTemplates.h"

#include "platform/afx/MessageBox.h"

namespace {

using C = DlgCtrl;
namespace S = DlgStyle;

}  // namespace

// The weeks on the left grow in height; the source and the lower pane take the rest of the width.
const DialogTemplate& MidweekImportDialogTemplate()
{
    // Six panes share the rectangle at 214, 64, and only the midweek roles list starts visible, so
    // code that shows another pane has to hide the current one. S::Group on Meeting Editor opens
    // the radio group and S::Group on Detect ends it, which keeps the five sources mutually
    // exclusive across both lines. In a window 100 units wider, Detect moves from 490 to 590 and
    // the source box grows from 336 to 436.
    static const DialogTemplate t{
        IDD_MWB_IMPORT,
        "Import",
        557,
        292,
        "MS Shell Dlg",
        8,
        DlgFrame::Resizable,
        {
            {IDC_MWI_WEEKS_GROUP, C::GroupBox, "Weeks to import", 7, 4, 200, 260, 0, 0, 0, 0, 100},
            {IDC_MWI_WEEKS, C::CheckListBox, "", 14, 16, 186, 222, S::VScroll | S::Group, 0, 0, 0, 100},
            {IDC_STATIC, C::LText, "Quick Select:", 14, 246, 50, 8, S::NoWrap, 0, 100, 0, 0},
            {IDC_MWI_QUICK_SELECT, C::ComboBox, "", 66, 244, 134, 120, S::Group, 0, 100, 0, 0},
            {IDC_MWI_SOURCE_GROUP, C::GroupBox, "Import from", 214, 4, 336, 40, 0, 0, 0, 100, 0},
            {IDC_MWI_MEETING_EDITOR, C::RadioButton, "Meeting Editor", 222, 16, 80, 10, S::Group},
            {IDC_MWI_ASSIGNMENTS_EDITOR, C::RadioButton, "Assignments Editor", 306, 16, 86, 10},
            {IDC_MWI_CSV_DUTIES, C::RadioButton, "CSV \u2014 Duties", 396, 16, 80, 10},
            {IDC_MWI_CSV_MIDWEEK, C::RadioButton, "CSV \u2014 Midweek Meetings", 222, 29, 110, 10},
            {IDC_MWI_CSV, C::RadioButton, "CSV", 336, 29, 50, 10},
            {IDC_MWI_DETECT, C::MenuButton, "Detect", 490, 24, 52, 14, S::Group, 100, 0, 0, 0},
            {IDC_MWI_TAB_FRAME, C::Custom, "", 214, 48, 336, 14, 0, 0, 0, 100, 0},
            {IDC_MWI_MIDWEEK_ROLES, C::CheckListBox, "", 214, 64, 336, 200, S::VScroll | S::Group, 0, 0, 100, 100},
            {IDC_MWI_WEEKEND_ROLES, C::CheckListBox, "", 214, 64, 336, 200, S::VScroll | S::Hidden, 0, 0, 100, 100},
            {IDC_MWI_MIDWEEK_LINKS, C::Custom, "", 214, 64, 336, 200, S::Hidden, 0, 0, 100, 100},
            {IDC_MWI_WEEKEND_LINKS, C::Custom, "", 214, 64, 336, 200, S::Hidden, 0, 0, 100, 100},
            {IDC_MWI_FIELD_MAPPING, C::Custom, "", 214, 64, 336, 200, S::Hidden, 0, 0, 100, 100},
            {IDC_MWI_DUTIES, C::Custom, "", 214, 64, 336, 200, S::Hidden, 0, 0, 100, 100},
            {IDC_MWI_CHECK_ALL, C::PushButton, "Check all", 214, 271, 60, 14, S::Group, 0, 100, 0, 0},
            {IDC_MWI_UNCHECK_ALL, C::PushButton, "Uncheck all", 278, 271, 60, 14, 0, 0, 100, 0, 0},
            {IDOK, C::DefPushButton, "Import", 386, 271, 50, 14, S::Group, 100, 100, 0, 0},
            {IDCANCEL, C::PushButton, "Cancel", 440, 271, 50, 14, 0, 100, 100, 0, 0},
            {IDC_MWI_HELP, C::PushButton, "&Help", 494, 271, 56, 14, 0, 100, 100, 0, 0},
        },
    };
    return t;
}
REGISTER_DIALOG_TEMPLATE(MidweekImportDialogTemplate);
