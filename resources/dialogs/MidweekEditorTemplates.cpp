/*
 * Describes the midweek editor's window, its menu, its shortcut keys, the special-event pop-up
 * menu and a small date-range dialog as constant tables. Each function builds its table on the
 * first call and returns a reference to that same object from then on. The two window tables are
 * also registered at file scope, while the menu and key tables are reached by calling their
 * functions. The tables hold no behaviour of their own: numeric ids tie them to the code that acts
 * on them, so an id that stands in several tables must be changed in all of them together.
 */
#include "resources/dialogs/MidweekEditorTemplates.h"

#include "platform/afx/MessageBox.h"

namespace {

using C = DlgCtrl;
namespace S = DlgStyle;

// The preview area grows with the window; the form keeps its size.
constexpr int kGrow = 100;

}  // namespace

// All positions are absolute, so adding a row means moving everything below it by hand. The form
// covers x 2 to 398 and the preview area starts at 402. There 402 + 306 = 708 and 2 + 380 = 382
// leave 2 units free at the right and bottom of the 710 by 384 window. The preview row is the only
// one with growth values; the other rows leave those trailing fields out, so extra room goes to
// the preview. A label sits 2 units below the top of its box, as 52 beside 50, which centres 8
// units of text on a height of 12.
const DialogTemplate& MidweekEditorDialogTemplate()
{
    // Some controls share a place, and S::Hidden decides which are seen first. The talk's brother,
    // theme, method and minutes lie over the Bible study's conductor, reader, source and minutes;
    // both IDC_MWE_CBS_CONDUCTOR and IDC_MWE_TALK_BROTHER are at 70, 331. Code that shows one set
    // must therefore hide the other, labels and buttons included. Item 3 lies over item 2 at y 148
    // in the same way. The text of a combo box lists its fixed choices, one per line. The minutes
    // lists go without S::Sort, because sorting as text would put 10 before 5.
    static const DialogTemplate t{
        IDD_MIDWEEK_EDITOR,
        "Our Christian Life and Ministry Editor",
        710,
        384,
        "MS Shell Dlg",
        8,
        DlgFrame::Resizable | DlgFrame::MinimizeBox | DlgFrame::MaximizeBox,
        {
            // Week list and week state.
            {IDC_STATIC, C::LText, "Week:", 5, 6, 24, 8, S::NoWrap},
            {IDC_MWE_WEEK_LIST, C::Custom, "", 30, 4, 200, 12, S::Group},
            {IDC_MWE_PREVIOUS_WEEK, C::PushButton, "<", 234, 4, 16, 12},
            {IDC_MWE_NEXT_WEEK, C::PushButton, ">", 251, 4, 16, 12},
            {IDC_MWE_LOCK, C::PushButton, "", 269, 4, 16, 12},
            {IDC_MWE_NO_MEETING, C::CheckBox, "No meeting", 290, 5, 70, 10},
            {IDC_MWE_FIRST_WEEK_OF_MONTH, C::CheckBox, "First week of the month", 288, 5, 100, 10, S::Hidden},
            {IDC_MWE_NOTE_LABEL, C::LText, "Note:", 5, 21, 24, 8, S::NoWrap},
            {IDC_MWE_NOTE, C::ComboBoxEdit, "", 30, 19, 200, 12},
            {IDC_MWE_SPECIAL_EVENT_MENU, C::PushButton, "...", 234, 19, 14, 12},
            {IDC_STATIC, C::LText, "Start time:", 268, 21, 40, 8, S::NoWrap},
            {IDC_MWE_START_TIME, C::DateTimePicker, "", 310, 19, 50, 12},
            {IDC_MWE_BIBLE_READING_LABEL, C::LText, "Bible reading for week:", 5, 36, 80, 8, S::NoWrap},
            {IDC_MWE_BIBLE_READING, C::Edit, "", 88, 34, 142, 12},
            {IDC_MWE_CHAIRMAN_NOTES, C::PushButton, "N", 234, 34, 14, 12},
            {IDC_MWE_LINK_CHAIRMAN_PRAYER, C::PushButton, "", 250, 34, 14, 12},
            {IDC_MWE_REVIEW_QUESTION, C::PushButton, "?", 268, 34, 14, 12},

            // Opening: two columns. Each swap button stands beside the name box of its role.
            {IDC_STATIC, C::LText, "Chairman:", 5, 52, 64, 8, S::NoWrap},
            {IDC_MWE_CHAIRMAN, C::ComboBoxEdit, "", 70, 50, 110, 12, S::Sort},
            {6705, C::PushButton, "", 182, 50, 12, 12},
            {IDC_STATIC, C::LText, "Classes:", 205, 52, 56, 8, S::NoWrap},
            {IDC_MWE_CLASSES, C::ComboBox, "0\n1\n2", 257, 50, 30, 12},
            {IDC_MWE_AUX_COUNSELLOR1_LABEL, C::LText, "Auxiliary Counsellor 1:", 5, 66, 64, 8, S::NoWrap},
            {IDC_MWE_AUX_COUNSELLOR1, C::ComboBoxEdit, "", 70, 64, 110, 12, S::Sort},
            {6703, C::PushButton, "", 182, 64, 12, 12},
            {IDC_MWE_AUX_COUNSELLOR2_LABEL, C::LText, "Auxiliary Counsellor 2:", 5, 80, 64, 8, S::NoWrap},
            {IDC_MWE_AUX_COUNSELLOR2, C::ComboBoxEdit, "", 70, 78, 110, 12, S::Sort},
            {6704, C::PushButton, "", 182, 78, 12, 12},
            {IDC_STATIC, C::LText, "Prayer:", 5, 94, 64, 8, S::NoWrap},
            {IDC_MWE_PRAYER_OPEN, C::ComboBoxEdit, "", 70, 92, 110, 12, S::Sort},
            {IDC_MWE_SWAP_PRAYER_OPEN, C::PushButton, "", 182, 92, 12, 12},
            {IDC_MWE_HOST_LABEL, C::LText, "Host:", 205, 66, 56, 8, S::NoWrap},
            {IDC_MWE_HOST, C::ComboBoxEdit, "", 263, 64, 117, 12, S::Sort},
            {6700, C::PushButton, "", 382, 64, 12, 12},
            {IDC_MWE_COHOST_LABEL, C::LText, "Co-host:", 205, 80, 56, 8, S::NoWrap},
            {IDC_MWE_COHOST, C::ComboBoxEdit, "", 263, 78, 117, 12, S::Sort},
            {6701, C::PushButton, "", 382, 78, 12, 12},
            {IDC_MWE_ZOOM_ATTENDANT_LABEL, C::LText, "Zoom Attendant:", 205, 94, 56, 8, S::NoWrap},
            {IDC_MWE_ZOOM_ATTENDANT, C::ComboBoxEdit, "", 263, 92, 117, 12, S::Sort},
            {6702, C::PushButton, "", 382, 92, 12, 12},
            {IDC_STATIC, C::LText, "Opening song:", 5, 108, 64, 8, S::NoWrap},
            {IDC_MWE_SONG_OPEN, C::ComboBox, "", 70, 106, 124, 12},
            {IDC_STATIC, C::LText, "Middle song:", 205, 108, 56, 8, S::NoWrap},
            {IDC_MWE_SONG_MIDDLE, C::ComboBox, "", 263, 106, 117, 12},
            {IDC_MWE_CUSTOM_SONG_MIDDLE, C::PushButton, "", 382, 106, 12, 12},

            // Treasures from God's word.
            {IDC_STATIC, C::GroupBox, "Treasures From God's Word", 2, 121, 396, 46},
            {IDC_STATIC, C::LText, "#1:", 8, 135, 20, 8, S::NoWrap},
            {IDC_MWE_ITEM1_NAME, C::ComboBoxEdit, "", 30, 133, 110, 12, S::Sort},
            {6707, C::PushButton, "", 142, 133, 12, 12},
            {IDC_MWE_ITEM1_THEME, C::Edit, "", 158, 133, 130, 12},
            {IDC_MWE_ITEM1_METHOD, C::ComboBox, "", 292, 133, 70, 12},
            {IDC_MWE_ITEM1_MINUTES, C::ComboBoxEdit, "5\n6\n7\n8\n9\n10", 366, 133, 28, 12},
            {IDC_STATIC, C::LText, "#2:", 8, 150, 20, 8, S::NoWrap},
            {IDC_MWE_ITEM2_NAME, C::ComboBoxEdit, "", 30, 148, 110, 12, S::Sort},
            {6708, C::PushButton, "", 142, 148, 12, 12},
            {IDC_MWE_ITEM2_THEME, C::Edit, "", 158, 148, 130, 12},
            {IDC_MWE_ITEM2_METHOD, C::ComboBox, "", 292, 148, 70, 12},
            {IDC_MWE_ITEM2_MINUTES, C::ComboBoxEdit, "5\n6\n7\n8\n9\n10", 366, 148, 28, 12},
            {IDC_MWE_ITEM3_NAME, C::ComboBoxEdit, "", 30, 148, 110, 12, S::Hidden},
            {IDC_MWE_ITEM3_THEME, C::Edit, "", 158, 148, 130, 12, S::Hidden},
            {IDC_MWE_ITEM3_METHOD, C::ComboBox, "", 292, 148, 70, 12, S::Hidden},
            {IDC_MWE_ITEM3_MINUTES, C::ComboBoxEdit, "5\n6\n7\n8\n9\n10", 366, 148, 28, 12, S::Hidden},

            // Apply yourself to the field ministry: the Bible reading by class.
            {IDC_STATIC, C::GroupBox, "Apply Yourself to the Field Ministry", 2, 170, 396, 74},
            {IDC_STATIC, C::LText, "Main hall:", 8, 184, 61, 8, S::NoWrap},
            {IDC_MWE_STUDENT0, C::Edit, "", 70, 182, 102, 12},
            {IDC_STATIC, C::LText, "Study #", 176, 184, 26, 8, S::NoWrap},
            {IDC_MWE_STUDY0, C::ComboBox, "", 204, 182, 86, 12},
            {IDC_MWE_READING_MINUTES0, C::ComboBoxEdit, "2\n4\n6", 294, 182, 26, 12},
            {IDC_MWE_MATERIAL0, C::Edit, "", 324, 182, 70, 12},
            {IDC_STATIC, C::LText, "Auxiliary class 1:", 8, 199, 61, 8, S::NoWrap},
            {IDC_MWE_STUDENT1, C::Edit, "", 70, 197, 102, 12},
            {IDC_MWE_STUDY_LABEL1, C::LText, "Study #", 176, 199, 26, 8, S::NoWrap | S::Disabled},
            {IDC_MWE_STUDY1, C::ComboBox, "", 204, 197, 86, 12},
            {IDC_MWE_READING_MINUTES1, C::ComboBoxEdit, "2\n4\n6", 294, 197, 26, 12, S::Disabled},
            {IDC_MWE_MATERIAL1, C::Edit, "", 324, 197, 70, 12, S::ReadOnly},
            {IDC_STATIC, C::LText, "Auxiliary class 2:", 8, 214, 61, 8, S::NoWrap},
            {IDC_MWE_STUDENT2, C::Edit, "", 70, 212, 102, 12},
            {IDC_MWE_STUDY_LABEL2, C::LText, "Study #", 176, 214, 26, 8, S::NoWrap | S::Disabled},
            {IDC_MWE_STUDY2, C::ComboBox, "", 204, 212, 86, 12},
            {IDC_MWE_READING_MINUTES2, C::ComboBoxEdit, "2\n4\n6", 294, 212, 26, 12, S::Disabled},
            {IDC_MWE_MATERIAL2, C::Edit, "", 324, 212, 70, 12, S::ReadOnly},
            {IDC_MWE_EDIT_STUDENTS, C::PushButton, "Edit student assignments", 8, 227, 118, 13},
            {IDC_MWE_EDIT_MATERIAL, C::PushButton, "Edit assignments material", 130, 227, 118, 13},
            {IDC_MWE_EDIT_DISCUSSIONS, C::PushButton, "Edit discussion with video assignments", 252, 227, 142, 13},

            // Living as Christians.
            {IDC_STATIC, C::GroupBox, "Living as Christians", 2, 247, 396, 114},
            {IDC_STATIC, C::LText, "Parts:", 8, 260, 20, 8, S::NoWrap},
            {IDC_MWE_LIVING_PART1, C::CheckBox, "1", 30, 259, 24, 10},
            {IDC_MWE_LIVING_PART2, C::CheckBox, "2", 58, 259, 24, 10},
            {IDC_MWE_LIVING_PART3, C::CheckBox, "3", 86, 259, 24, 10},
            {IDC_MWE_LIVING_COUNT, C::ComboBox, "1\n2\n3", 120, 258, 30, 12, S::Hidden},
            {IDC_STATIC, C::LText, "1:", 8, 274, 20, 8, S::NoWrap},
            {IDC_MWE_LIVING1_NAME, C::ComboBoxEdit, "", 30, 272, 110, 12, S::Sort},
            {6709, C::PushButton, "", 142, 272, 12, 12},
            {IDC_MWE_LIVING1_THEME, C::ComboBoxEdit, "", 158, 272, 114, 12},
            {IDC_MWE_LIVING1_DEMOS, C::PushButton, "", 274, 272, 14, 12},
            {IDC_MWE_LIVING1_METHOD, C::ComboBoxEdit, "", 292, 272, 70, 12},
            {IDC_MWE_LIVING1_MINUTES, C::ComboBoxEdit,
             "1\n2\n3\n4\n5\n6\n7\n8\n9\n10\n11\n12\n13\n14\n15", 366, 272, 28, 12},
            {IDC_STATIC, C::LText, "2:", 8, 289, 20, 8, S::NoWrap},
            {IDC_MWE_LIVING2_NAME, C::ComboBoxEdit, "", 30, 287, 110, 12, S::Sort},
            {IDC_MWE_SWAP_LIVING2, C::PushButton, "", 142, 287, 12, 12},
            {IDC_MWE_LIVING2_THEME, C::ComboBoxEdit, "", 158, 287, 114, 12},
            {IDC_MWE_LIVING2_DEMOS, C::PushButton, "", 274, 287, 14, 12},
            {IDC_MWE_LIVING2_METHOD, C::ComboBoxEdit, "", 292, 287, 70, 12},
            {IDC_MWE_LIVING2_MINUTES, C::ComboBoxEdit,
             "1\n2\n3\n4\n5\n6\n7\n8\n9\n10\n11\n12\n13\n14\n15", 366, 287, 28, 12},
            {IDC_STATIC, C::LText, "3:", 8, 304, 20, 8, S::NoWrap},
            {IDC_MWE_LIVING3_NAME, C::ComboBoxEdit, "", 30, 302, 110, 12, S::Sort},
            {IDC_MWE_SWAP_LIVING3, C::PushButton, "", 142, 302, 12, 12},
            {IDC_MWE_LIVING3_THEME, C::ComboBoxEdit, "", 158, 302, 130, 12},
            {IDC_MWE_LIVING3_METHOD, C::ComboBoxEdit, "", 292, 302, 70, 12},
            {IDC_MWE_LIVING3_MINUTES, C::ComboBoxEdit,
             "1\n2\n3\n4\n5\n6\n7\n8\n9\n10\n11\n12\n13\n14\n15", 366, 302, 28, 12},
            {IDC_MWE_LAST_PART_KIND, C::ComboBox,
             "Congregation Bible Study\nCircuit Overseer Service Talk\n"
             "Congregation Bible Study (Group Circuit Visit)   ",
             8, 317, 190, 12},
            {IDC_MWE_CBS_CONDUCTOR_LABEL, C::LText, "Conductor:", 8, 333, 61, 8, S::NoWrap},
            {IDC_MWE_CBS_CONDUCTOR, C::ComboBoxEdit, "", 70, 331, 110, 12, S::Sort},
            {IDC_MWE_SWAP_CONDUCTOR, C::PushButton, "", 182, 331, 12, 12},
            {IDC_MWE_CBS_READER_LABEL, C::LText, "Reader:", 205, 333, 56, 8, S::NoWrap},
            {IDC_MWE_CBS_READER, C::ComboBoxEdit, "", 263, 331, 117, 12, S::Sort},
            {IDC_MWE_SWAP_READER, C::PushButton, "", 382, 331, 12, 12},
            {IDC_MWE_CBS_SOURCE_LABEL, C::LText, "Source material:", 8, 347, 61, 8, S::NoWrap},
            {IDC_MWE_CBS_SOURCE, C::Edit, "", 70, 345, 222, 12},
            {IDC_MWE_CBS_MINUTES_LABEL, C::LText, "Min.:", 300, 347, 24, 8, S::NoWrap},
            {IDC_MWE_CBS_MINUTES, C::ComboBoxEdit, "20\n21\n22\n23\n24\n25\n26\n27\n28\n29\n30", 326, 345, 40, 12},
            {IDC_MWE_TALK_BROTHER_LABEL, C::LText, "Brother:", 8, 333, 61, 8, S::NoWrap | S::Hidden},
            {IDC_MWE_TALK_BROTHER, C::Edit, "", 70, 331, 110, 12, S::Hidden},
            {IDC_MWE_TALK_NOTES, C::PushButton, "", 182, 331, 12, 12, S::Hidden},
            {IDC_MWE_TALK_THEME_LABEL, C::LText, "Theme:", 205, 333, 56, 8, S::NoWrap | S::Hidden},
            {IDC_MWE_TALK_THEME, C::Edit, "", 263, 331, 131, 12, S::Hidden},
            {IDC_MWE_TALK_METHOD_LABEL, C::LText, "Method:", 8, 347, 61, 8, S::NoWrap | S::Hidden},
            {IDC_MWE_TALK_METHOD, C::ComboBox, "Talk\nDiscussion\nQuestion-and-answer", 70, 345, 110, 12,
             S::Hidden},
            {IDC_MWE_TALK_MINUTES_LABEL, C::LText, "Min.:", 300, 347, 24, 8, S::NoWrap | S::Hidden},
            {IDC_MWE_TALK_MINUTES, C::ComboBoxEdit, "5\n10\n15", 326, 345, 40, 12, S::Hidden},

            // Closing.
            {IDC_STATIC, C::LText, "Closing song:", 5, 368, 64, 8, S::NoWrap},
            {IDC_MWE_SONG_CLOSE, C::ComboBox, "", 70, 366, 110, 12},
            {IDC_MWE_CUSTOM_SONG_END, C::PushButton, "", 182, 366, 12, 12},
            {IDC_STATIC, C::LText, "Prayer:", 205, 368, 56, 8, S::NoWrap},
            {IDC_MWE_PRAYER_CLOSE, C::ComboBoxEdit, "", 263, 366, 117, 12, S::Sort},
            {6714, C::PushButton, "", 382, 366, 12, 12},

            // The preview side: one area that the report preview fills, growing with the window.
            {IDC_MWE_PREVIEW_AREA, C::Custom, "", 402, 2, 306, 380, 0, 0, 0, kGrow, kGrow},
        },
    };
    // The swap buttons in the table use each id from IDC_MWE_SWAP_FIRST, 6700, to
    // IDC_MWE_SWAP_LAST, 6714, exactly once, many of them as bare numbers: 6705 stands beside the
    // chairman and 6709 beside the first living part. A new control of another kind must stay out
    // of that range, as the talk's notes button does with 6720, although it takes the same spot as
    // the conductor's swap button. Labels with IDC_STATIC share one id and cannot be told apart by
    // it, so a label that code has to find needs its own.
    return t;
}

// The registration names the function and not a table, and the dialog's id stands inside the table
// itself. Because the table is a local static, even a call made while other files are still
// setting up their globals gets a fully built one.
REGISTER_DIALOG_TEMPLATE(MidweekEditorDialogTemplate);

// The layout keeps a margin of 7 units: the list ends at 50 + 129 = 179 and Cancel at 129 + 50 =
// 179, which leaves 7 of the width of 186, and the buttons end at 37 + 14 = 51, which leaves 7 of
// the height of 58. Widening the dialog means moving both buttons and stretching the list to keep
// that edge.
const DialogTemplate& MidweekDateRangeDialogTemplate()
{
    // The frame value is 0, so this dialog has none of the resize, minimize and maximize flags
    // that the editor window sets. The list has no choices in its text, so they have to be added
    // at run time. IDOK and IDCANCEL are the standard ids, and OK is the default button.
    static const DialogTemplate t{
        IDD_MIDWEEK_DATE_RANGE,
        "Date Range",
        186,
        58,
        "MS Shell Dlg",
        8,
        0,
        {
            {IDC_STATIC, C::LText, "End date:", 7, 11, 40, 8, S::NoWrap},
            {IDC_MWE_DATE_RANGE_END, C::ComboBox, "", 50, 9, 129, 12, S::Group},
            {IDOK, C::DefPushButton, "OK", 75, 37, 50, 14, S::Group},
            {IDCANCEL, C::PushButton, "Cancel", 129, 37, 50, 14},
        },
    };
    return t;
}

REGISTER_DIALOG_TEMPLATE(MidweekDateRangeDialogTemplate);

// A row belongs to the nearest row above it whose depth is one less, so order and depth must be
// changed together. For example, 35428 and 35429 at depth 2 fall under the transfer row at depth
// 1, and the separator after them, back at depth 1, ends that submenu and belongs to File again.
// Popups and separators both have id 0; only the null text marks a separator, so a reader must
// test the text for null before using it.
const std::vector<MenuItemTemplate>& MidweekEditorMenuTemplate()
{
    // The shortcut after the tab is only a caption. The key itself is bound in
    // MidweekEditorAccelerators, where Ctrl+S leads to the same 57603 as the Save row, so a
    // changed shortcut has to be edited in both tables. The ampersand marks the letter that picks
    // the item from the keyboard. At the end of the Zoom submenu, the separator at depth 2 divides
    // the fixed percentages from the zoom commands, while the one at depth 1 after "Custom..."
    // divides the View menu.
    static const std::vector<MenuItemTemplate> menu{
        {0, 0, "&File"},
        {1, 57603, "&Save\tCtrl+S"},
        {1, 32829, "Save &As File..."},
        {1, 0, "Zivivuv Eziruziz Transfer"},
        {2, 35428, "Transfer to another PC\tCtrl+Shift+X"},
        {2, 35429, "Transfer from another PC\tCtrl+Shift+I"},
        {1, 0, nullptr},
        {1, 32832, "&Download Schedule Information\tF6"},
        {1, 35417, "&Import"},
        {1, 0, nullptr},
        {1, 33601, "&Reference Schedule\tCtrl+Shift+R"},
        {1, 33602, "&Close Referenced Schedule"},
        {1, 0, nullptr},
        {1, 57609, "&Print\tCtrl+P"},
        {1, 0, "&Export"},
        {2, 35448, "HTML"},
        {2, 35449, "PDF"},
        {2, 35452, "S-89 x1 Data"},
        {2, 35453, "S-89 x4 Data"},
        {1, 35458, "PDF Settings"},
        {1, 35003, "Update &Google calendar\tCtrl+G"},
        {1, 35072, "Update &Outlook calendar"},
        {1, 35014, "&Weekend Meeting\tCtrl+Shift+W"},
        {1, 0, "Preview in Browser"},
        {1, 0, nullptr},
        {1, 2, "&Close"},
        {0, 0, "&Edit"},
        {1, 35369, "&Date Range"},
        {1, 0, nullptr},
        {1, 32776, "Set Special Event"},
        {1, 32777, "Remove Special Event"},
        {1, 35372, "Edit Videoconferencing Info"},
        {1, 35409, "Edit Bethel Speaker Service Talk Info"},
        {1, 7081, "Edit Memorial Info"},
        {1, 0, nullptr},
        {1, 35061, "Meeting &Times\tCtrl+Shift+T"},
        {1, 35434, "Weekend Meeting Date"},
        {1, 33013, "Date and Time Settings"},
        {1, 35374, "&Labels"},
        {1, 35377, "Chairman's Worksheet Notes"},
        {1, 35423, "Duty Assignments\tCtrl+Shift+D"},
        {1, 32885, "Customize Lists"},
        {1, 0, nullptr},
        {1, 57634, "Copy\tCtrl+C"},
        {1, 57642, "Select All\tCtrl+A"},
        {1, 57636, "&Find\tCtrl+F"},
        {0, 0, "&View"},
        {1, 32887, "&Refresh\tF5"},
        {1, 32894, "Assignment &History"},
        {1, 0, "Quick Summary of Assignments"},
        {2, 32845, "Sort by Name (Ascending A - Z)"},
        {2, 32844, "Sort by Total Count (Descending 9 - 0)"},
        {1, 35015, "&Reminders"},
        {1, 0, nullptr},
        {1, 0, "&Zoom"},
        {2, 35017, "400%"},
        {2, 35018, "300%"},
        {2, 35019, "250%"},
        {2, 35020, "200%"},
        {2, 35021, "175%"},
        {2, 35022, "150%"},
        {2, 35023, "125%"},
        {2, 35024, "100%\tCtrl+0"},
        {2, 35025, "75%"},
        {2, 35026, "50%"},
        {2, 0, nullptr},
        {2, 35027, "Zoom In (Ctrl+Mouse Wheel Up)\tCtrl+Plus"},
        {2, 35028, "Zoom Out (Ctrl+Mouse Wheel Down)\tCtrl+Minus"},
        {2, 35029, "Custom..."},
        {1, 0, nullptr},
        {1, 34632, "Scrollbars"},
        {0, 0, "&Options"},
        {1, 35385, "Add remaining time to Concluding Comments"},
        {1, 35386, "Include next weeks students"},
        {1, 33095, "Include Field Ministry information"},
        {1, 35387, "Submit download workbook statistics"},
        {1, 0, "Page Breaks"},
        {2, 32898, "Do not insert page breaks"},
        {2, 32899, "Insert page breaks after every week"},
        {2, 32900, "Insert page breaks after every second week"},
        {2, 32835, "Insert page breaks after every third week"},
        {2, 32901, "Insert page breaks after every fourth week"},
        {1, 7082, "&Publishers"},
        {1, 0, "Foreign-Language Group"},
        {2, 35114, "None"},
        {1, 35070, "Calendar Options"},
        {1, 32772, "Script Builder"},
        {1, 34635, "Durav Uderizoz Uvadoro"},
        {0, 0, "&Auto Assign"},
        {1, 32893, "Auto Assign"},
        {1, 32888, "Settings"},
        {0, 0, "&Help"},
        {1, 32778, "Help\tF1"},
        {1, 0, "Sample Scripts"},
        {2, 7150, "Custom"},
        {2, 7151, "Workbook"},
    };
    // The Close row uses id 2, the value of the standard IDCANCEL, so choosing it sends the same
    // command id as cancelling a dialog. Rows hold plain pointers to string literals, which last
    // as long as the program, so a copied row stays valid.
    return menu;
}

// Each row maps one key combination to a command id, and several rows may lead to the same
// command: Ctrl+0 and Ctrl+Num+0 both give 35024, since the number pad has its own key names. Some
// commands, such as 32771 on Alt+Shift+S and 34490 on F7, have no row in the editor's menu, so
// this table is their only entry here. In the other direction, Ctrl+C, Ctrl+A and F1 are shown in
// the menu but are not bound by this table.
const std::vector<AcceleratorTemplate>& MidweekEditorAccelerators()
{
    // The plus sign both joins the parts of a key text and can be the key itself. In "Ctrl+Num++"
    // the last plus is the key on the number pad, so splitting the text at every plus sign would
    // lose it. No key text occurs twice, which keeps the lookup free of any dependence on row
    // order.
    static const std::vector<AcceleratorTemplate> keys{
        {"Alt+Shift+W", 32786}, {"Ctrl+Shift+D", 35423}, {"Ctrl+F", 57636},     {"Ctrl+Shift+T", 35061},
        {"F6", 32832},          {"Ctrl+P", 57609},       {"Ctrl+Shift+W", 35014}, {"Alt+Shift+S", 32771},
        {"Ctrl+Shift+R", 33601}, {"Ctrl+S", 57603},      {"Ctrl+G", 35003},     {"F7", 34490},
        {"Ctrl+F7", 34491},     {"Ctrl+Shift+I", 35429}, {"Ctrl+Shift+X", 35428}, {"Ctrl+Shift+U", 34493},
        {"Ctrl+U", 33026},      {"F5", 32887},           {"Ctrl+0", 35024},     {"Ctrl+Num+0", 35024},
        {"Ctrl+Num++", 35027},  {"Ctrl+=", 35027},       {"Ctrl+-", 35028},     {"Ctrl+Num+-", 35028},
        {"Shift+F6", 7169},
    };
    return keys;
}

// The commands carry the same ids as their rows in the editor's Edit menu, for example 32776 for
// setting a special event, so one handler can serve both menus. A new id given to a command here
// must also go into MidweekEditorMenuTemplate and into its ID_MWE constant in the header.
const std::vector<MenuItemTemplate>& SpecialEventMenuTemplate()
{
    // All rows have depth 0 because the menu opens directly as a pop-up with no bar above it.
    // Depth 0 alone therefore does not mean a popup, as it does in the editor's menu; the nonzero
    // id shows that a row is a command.
    static const std::vector<MenuItemTemplate> menu{
        {0, 32776, "Set Special Event"},
        {0, 32777, "Remove Special Event"},
        {0, 0, nullptr},
        {0, 35372, "Edit Videoconferencing Info"},
        {0, 35409, "Edit Bethel Speaker Service Talk Info"},
        {0, 7081, "Edit Memorial Info"},
    };
    return menu;
}
