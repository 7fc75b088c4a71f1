/*
 * Lays out the windows around the midweek reports as constant control tables, one function per
 * window. A function fills its static table on the first call and returns a reference to it, and
 * the macro line that follows registers the function. The slip selection computes its rows in
 * loops because three classes repeat the same block; the others list theirs literally. The order
 * of rows matters as well as the coordinates, since a row with S::Group starts a group that runs
 * up to the next such row.
 */
#include "resources/dialogs/MidweekReportTemplates.h"

#include "platform/afx/MessageBox.h"

namespace {

using C = DlgCtrl;
namespace S = DlgStyle;

}  // namespace

const DialogTemplate& MidweekPreviewPaneTemplate()
{
    // The pane has no margins: the browser ends at 47 + 329 = 376, the pane's full height. It
    // takes the added width and height, the tabs take width only, and the zoom list slides with
    // the right edge. Three controls start disabled and can't be used until code enables them. The
    // height of a combo box, such as 120, includes its dropped-down list, so it may reach over the
    // rows below.
    static const DialogTemplate t{
        IDD_MIDWEEK_PREVIEW_PANE,
        "",
        300,
        376,
        "MS Shell Dlg",
        8,
        DlgFrame::Child,
        {
            {IDC_MWP_STYLE_LABEL, C::LText, "Style:", 0, 2, 24, 8, S::NoWrap},
            {IDC_MWP_STYLE, C::ComboBox, "", 25, 0, 150, 120, S::Group},
            {IDC_MWP_INSTALL_TEMPLATE, C::PushButton, "+", 179, 0, 14, 12},
            {IDC_MWP_SLIP_SETTINGS, C::PushButton, "...", 195, 0, 14, 12, S::Disabled},
            {IDC_MWP_SLIP_SELECT, C::ComboBox, "Select\nAll", 213, 0, 60, 40, S::Disabled},
            {IDC_MWP_WEEKS_TO_INCLUDE, C::MenuButton, "Weeks to Include", 0, 15, 80, 14},
            {IDC_MWP_PERSONAL_COPIES, C::PushButton, "Personal Copies", 83, 15, 70, 14, S::Disabled},
            {IDC_MWP_FULL_SCREEN, C::PushButton, "Full Screen", 156, 15, 60, 14},
            {IDC_MWP_ZOOM, C::ComboBox, "", 220, 16, 80, 120, 0, 100, 0, 0, 0},
            {IDC_MWP_TABS, C::Tab, "", 0, 32, 300, 14, 0, 0, 0, 100, 0},
            {IDC_MWP_BROWSER, C::Custom, "", 0, 47, 300, 329, 0, 0, 0, 100, 100},
        },
    };
    return t;
}
REGISTER_DIALOG_TEMPLATE(MidweekPreviewPaneTemplate);

const DialogTemplate& WeeksToIncludeDialogTemplate()
{
    // The frame value is 0 and not DlgFrame::Resizable, so the rows leave out the resize numbers.
    // They keep a margin of 7: the list ends at 7 + 186 = 193, as do the quick select list at 60 +
    // 133 and Cancel at 143 + 50.
    static const DialogTemplate t{
        IDD_WEEKS_TO_INCLUDE,
        "Weeks to Include",
        200,
        200,
        "MS Shell Dlg",
        8,
        0,
        {
            {IDC_WTI_WEEKS, C::CheckListBox, "", 7, 7, 186, 150, S::VScroll | S::Group},
            {IDC_STATIC, C::LText, "Quick Select:", 7, 164, 50, 8, S::NoWrap},
            {IDC_WTI_QUICK_SELECT, C::ComboBox, "", 60, 162, 133, 100, S::Group},
            {IDOK, C::DefPushButton, "OK", 89, 179, 50, 14, S::Group},
            {IDCANCEL, C::PushButton, "Cancel", 143, 179, 50, 14},
        },
    };
    return t;
}
REGISTER_DIALOG_TEMPLATE(WeeksToIncludeDialogTemplate);

const DialogTemplate& ReviewQuestionDialogTemplate()
{
    // S::WantReturn lets Enter start a new line in the text. Without it Enter would press the
    // default button, OK, while the user is still typing.
    static const DialogTemplate t{
        IDD_REVIEW_QUESTION,
        "Treasures From God's Word",
        260,
        110,
        "MS Shell Dlg",
        8,
        0,
        {
            {IDC_STATIC, C::GroupBox, "Review question", 7, 4, 246, 80},
            {IDC_RQ_TEXT, C::Edit, "", 14, 17, 232, 60, S::Multiline | S::VScroll | S::WantReturn | S::Group},
            {IDOK, C::DefPushButton, "OK", 149, 89, 50, 14, S::Group},
            {IDCANCEL, C::PushButton, "Cancel", 203, 89, 50, 14},
        },
    };
    return t;
}
REGISTER_DIALOG_TEMPLATE(ReviewQuestionDialogTemplate);

const DialogTemplate& MidweekLabelsDialogTemplate()
{
    // Rows are 15 apart, and a caption sits 2 lower than its edit box so that the texts line up.
    // One more weekend row means adding 15 to the box height (77 to 92), to the y of the three
    // buttons (163 to 178) and to the dialog height (184 to 199).
    static const DialogTemplate t{
        IDD_MWB_LABELS,
        "Labels",
        230,
        184,
        "MS Shell Dlg",
        8,
        0,
        {
            {IDC_STATIC, C::GroupBox, "Audio-Visual Team", 7, 4, 216, 62},
            {IDC_STATIC, C::LText, "Host:", 14, 19, 80, 8, S::NoWrap},
            {IDC_LBL_HOST, C::Edit, "", 96, 17, 120, 12, S::Group},
            {IDC_STATIC, C::LText, "Co-host:", 14, 34, 80, 8, S::NoWrap},
            {IDC_LBL_COHOST, C::Edit, "", 96, 32, 120, 12},
            {IDC_STATIC, C::LText, "Zoom Attendant:", 14, 49, 80, 8, S::NoWrap},
            {IDC_LBL_ZOOM_ATTENDANT, C::Edit, "", 96, 47, 120, 12},
            {IDC_STATIC, C::GroupBox, "Weekend Meeting", 7, 70, 216, 77},
            {IDC_STATIC, C::LText, "Interpreter:", 14, 85, 80, 8, S::NoWrap},
            {IDC_LBL_INTERPRETER, C::Edit, "", 96, 83, 120, 12},
            {IDC_STATIC, C::LText, "Hospitality:", 14, 100, 80, 8, S::NoWrap},
            {IDC_LBL_HOSPITALITY, C::Edit, "", 96, 98, 120, 12},
            {IDC_STATIC, C::LText, "Miscellaneous:", 14, 115, 80, 8, S::NoWrap},
            {IDC_LBL_MISC, C::Edit, "", 96, 113, 120, 12},
            {IDC_STATIC, C::LText, "Bible Verses Reader:", 14, 130, 80, 8, S::NoWrap},
            {IDC_LBL_BIBLE_VERSES_READER, C::Edit, "", 96, 128, 120, 12},
            {IDC_LBL_RESET, C::MenuButton, "Reset", 7, 163, 50, 14, S::Group},
            {IDOK, C::DefPushButton, "OK", 119, 163, 50, 14},
            {IDCANCEL, C::PushButton, "Cancel", 173, 163, 50, 14},
        },
    };
    return t;
}
REGISTER_DIALOG_TEMPLATE(MidweekLabelsDialogTemplate);

const DialogTemplate& ChairmanNotesDialogTemplate()
{
    // The edit boxes take the added width, but only the closing box and its edit take height, and
    // the rows below move down by the same amount. With 40 more units the edit grows from 48 to
    // 88, its box from 76 to 116, and OK moves from 310 to 350. Living 2 and Living 3 start
    // disabled together with their labels; those labels have ids of their own, because one that
    // uses IDC_STATIC can't be told from the others when code wants to enable it.
    static const DialogTemplate t{
        IDD_CHAIRMAN_NOTES,
        "Chairman's Worksheet Notes",
        320,
        330,
        "MS Shell Dlg",
        8,
        DlgFrame::Resizable,
        {
            {IDC_STATIC, C::GroupBox, "", 7, 2, 306, 54, 0, 0, 0, 100, 0},
            {IDC_CN_OPENING_LABEL, C::LText, "Opening Comments:", 14, 12, 100, 8, S::NoWrap},
            {IDC_CN_OPENING_ANNOUNCEMENTS, C::PushButton, "Announcements", 236, 9, 70, 13, 0, 100, 0, 0, 0},
            {IDC_CN_OPENING, C::Edit, "", 14, 24, 292, 26, S::Multiline | S::VScroll | S::WantReturn | S::Group, 0, 0,
             100, 0},
            {IDC_STATIC, C::GroupBox, "Treasures From God's Word", 7, 60, 306, 60, 0, 0, 0, 100, 0},
            {IDC_STATIC, C::LText, "Treasures 1:", 14, 74, 50, 8, S::NoWrap},
            {IDC_CN_TREASURES1, C::Edit, "", 66, 72, 240, 20, S::Multiline | S::VScroll | S::WantReturn, 0, 0, 100, 0},
            {IDC_STATIC, C::LText, "Treasures 2:", 14, 98, 50, 8, S::NoWrap},
            {IDC_CN_TREASURES2, C::Edit, "", 66, 96, 240, 20, S::Multiline | S::VScroll | S::WantReturn, 0, 0, 100, 0},
            {IDC_STATIC, C::GroupBox, "Living As Christians", 7, 124, 306, 84, 0, 0, 0, 100, 0},
            {IDC_STATIC, C::LText, "Living 1:", 14, 138, 50, 8, S::NoWrap},
            {IDC_CN_LIVING1, C::Edit, "", 66, 136, 240, 20, S::Multiline | S::VScroll | S::WantReturn, 0, 0, 100, 0},
            {IDC_CN_LIVING2_LABEL, C::LText, "Living 2:", 14, 162, 50, 8, S::NoWrap | S::Disabled},
            {IDC_CN_LIVING2, C::Edit, "", 66, 160, 240, 20, S::Multiline | S::VScroll | S::WantReturn | S::Disabled, 0,
             0, 100, 0},
            {IDC_CN_LIVING3_LABEL, C::LText, "Living 3:", 14, 186, 50, 8, S::NoWrap | S::Disabled},
            {IDC_CN_LIVING3, C::Edit, "", 66, 184, 240, 20, S::Multiline | S::VScroll | S::WantReturn | S::Disabled, 0,
             0, 100, 0},
            {IDC_STATIC, C::GroupBox, "", 7, 212, 306, 76, 0, 0, 0, 100, 100},
            {IDC_CN_CLOSING_LABEL, C::LText, "Concluding Comments:", 14, 222, 100, 8, S::NoWrap},
            {IDC_CN_CLOSING_ANNOUNCEMENTS, C::PushButton, "Announcements", 236, 219, 70, 13, 0, 100, 0, 0, 0},
            {IDC_CN_CLOSING, C::Edit, "", 14, 234, 292, 48, S::Multiline | S::VScroll | S::WantReturn, 0, 0, 100, 100},
            {IDC_CN_NEXT_WEEKS_STUDENTS, C::CheckBox, "Include next weeks students", 7, 294, 150, 10, S::Group, 0, 100,
             0, 0},
            {IDOK, C::DefPushButton, "OK", 155, 310, 50, 14, S::Group, 100, 100, 0, 0},
            {IDCANCEL, C::PushButton, "Cancel", 209, 310, 50, 14, 0, 100, 100, 0, 0},
            {IDC_CN_HELP, C::PushButton, "&Help", 263, 310, 50, 14, 0, 100, 100, 0, 0},
        },
    };
    return t;
}
REGISTER_DIALOG_TEMPLATE(ChairmanNotesDialogTemplate);

const DialogTemplate& SlipSettingsDialogTemplate()
{
    // The slips-per-page entries run from 1 to 4, so the zero-based selection 2 means three slips,
    // and a changed order would break that match. Study number and Lesson are the same block 48
    // units apart: list and format at 135, sample at 151, then 183 and 199. The sample texts start
    // empty and show nothing until code sets them.
    static const DialogTemplate t{
        IDD_SLIP_SETTINGS,
        "Our Christian Life and Ministry",
        300,
        236,
        "MS Shell Dlg",
        8,
        0,
        {
            {IDC_STATIC, C::GroupBox, "Slips", 7, 4, 286, 58},
            {IDC_SS_STUDENTS, C::CheckBox, "Student Assignments", 14, 17, 130, 10, S::Group},
            {IDC_SS_OPENING_PRAYER, C::CheckBox, "Opening Prayer", 14, 30, 130, 10},
            {IDC_SS_CLOSING_PRAYER, C::CheckBox, "Closing Prayer", 150, 17, 136, 10},
            {IDC_SS_CBS_READER, C::CheckBox, "Congregation Bible Study Reader", 150, 30, 136, 10},
            {IDC_STATIC, C::LText, "Slips per page:", 14, 46, 70, 8, S::NoWrap},
            {IDC_SS_SLIPS_PER_PAGE, C::ComboBox, "1\n2\n3\n4", 88, 44, 40, 60, S::Group},
            {IDC_STATIC, C::GroupBox, "Date", 7, 66, 286, 52},
            {IDC_SS_USE_CUSTOM_DATE, C::CheckBox, "Use Custom Date", 14, 79, 130, 10, S::Group},
            {IDC_SS_DATE_LIST, C::ComboBox, "", 14, 93, 130, 120, S::VScroll | S::Group},
            {IDC_SS_DATE_FORMAT, C::Edit, "", 150, 93, 136, 12},
            {IDC_SS_DATE_SAMPLE, C::LText, "", 14, 107, 272, 8, S::NoWrap},
            {IDC_STATIC, C::GroupBox, "Study number", 7, 122, 286, 44},
            {IDC_SS_COUNSEL_LIST, C::ComboBox, "", 14, 135, 130, 120, S::VScroll | S::Group},
            {IDC_SS_COUNSEL_FORMAT, C::Edit, "", 150, 135, 136, 12},
            {IDC_SS_COUNSEL_SAMPLE, C::LText, "", 14, 151, 272, 8, S::NoWrap},
            {IDC_STATIC, C::GroupBox, "Lesson", 7, 170, 286, 44},
            {IDC_SS_LESSON_LIST, C::ComboBox, "", 14, 183, 130, 120, S::VScroll | S::Group},
            {IDC_SS_LESSON_FORMAT, C::Edit, "", 150, 183, 136, 12},
            {IDC_SS_LESSON_SAMPLE, C::LText, "", 14, 199, 272, 8, S::NoWrap},
            {9 /* IDHELP */, C::PushButton, "&Help", 7, 218, 50, 14, S::Group},
            {IDOK, C::DefPushButton, "OK", 189, 218, 50, 14, S::Group},
            {IDCANCEL, C::PushButton, "Cancel", 243, 218, 50, 14},
        },
    };
    return t;
}
REGISTER_DIALOG_TEMPLATE(SlipSettingsDialogTemplate);

const DialogTemplate& SelectSlipsDialogTemplate()
{
    // The lambda runs once, on the first call. It lets loops add rows while the template can still
    // be changed; the finished result is const.
    static const DialogTemplate t = [] {
        DialogTemplate d{IDD_SELECT_SLIPS, "Assignment Slips", 330, 204, "MS Shell Dlg", 8, DlgFrame::Resizable, {}};
        const int toggles[3] = {IDC_SEL_MAIN, IDC_SEL_AUX1, IDC_SEL_AUX2};
        const char* names[3] = {"Main hall", "Aux. Class 1", "Aux. Class 2"};
        for (int c = 0; c < 3; ++c) {
            // The class blocks start at 7, 53 and 99. The lowest box of a block ends 45 units
            // below its top, so a step of 46 leaves one unit free, and Other can follow the third
            // block at 145.
            const int top = 7 + c * 46;
            // Only the first toggle has S::Group, so the boxes from here down to OK form one
            // group. A three-state box has an indeterminate value besides on and off, so its state
            // can't be read as a plain bool.
            d.controls.push_back({toggles[c], C::ThreeState, names[c], 7, top, 316, 10, c == 0 ? S::Group : 0u, 0, 0, 100, 0});
            // A class owns five consecutive ids, Bible Reading first and then the four items. An
            // id can be turned back into its place: 573 - 565 = 8, which is class 8 / 5 = 1 and
            // item 8 % 5 = 3.
            const int first = IDC_SEL_FIRST_BOX + c * 5;
            d.controls.push_back({first, C::CheckBox, "Bible Reading", 19, top + 13, 148, 10, 0, 0, 0, 50, 0});
            for (int k = 1; k <= 4; ++k) {
                static const char* items[4] = {"#Item1", "#Item2", "#Item3", "#Item4"};
                const int column = k % 2;
                const int row = k / 2;
                // Both columns grow by half the added width and the right one also moves by half,
                // which keeps the gap of 4 between them. With 100 more units the left column ends
                // at 19 + 198 = 217 and the right one starts at 221.
                d.controls.push_back({first + k, C::CheckBox, items[k - 1], column == 0 ? 19 : 171, top + 13 + row * 11,
                                      148, 10, 0, column == 0 ? 0 : 50, 0, 50, 0});
            }
        }
        d.controls.push_back({IDC_SEL_OTHER, C::ThreeState, "Other", 7, 145, 316, 10, 0, 0, 0, 100, 0});
        d.controls.push_back({IDC_SEL_OPENING_PRAYER, C::CheckBox, "Opening Prayer", 19, 158, 148, 10, 0, 0, 0, 50, 0});
        d.controls.push_back({IDC_SEL_CLOSING_PRAYER, C::CheckBox, "Closing Prayer", 171, 158, 148, 10, 0, 50, 0, 50, 0});
        // Spans both columns, so it takes the whole of the added width and not half.
        d.controls.push_back({IDC_SEL_READER, C::CheckBox, "Congregation Bible Study Reader", 19, 169, 300, 10, 0, 0, 0, 100, 0});
        d.controls.push_back({IDOK, C::DefPushButton, "OK", 219, 186, 50, 14, S::Group, 100, 0, 0, 0});
        d.controls.push_back({IDCANCEL, C::PushButton, "Cancel", 273, 186, 50, 14, 0, 100, 0, 0, 0});
        return d;
    }();
    return t;
}
REGISTER_DIALOG_TEMPLATE(SelectSlipsDialogTemplate);

const DialogTemplate& PersonalCopiesDialogTemplate()
{
    // S::Group on the first button of each list keeps Display and Select independent; without the
    // second one, choosing Elders would clear the choice under Display. The name list is sorted,
    // so a name's position isn't the order in which it was added, and code needs another tie from
    // a row to its person. S::ExtendedSel allows several names at once, so there is no single
    // selection to read.
    static const DialogTemplate t{
        IDD_PERSONAL_COPIES,
        "Personal Copies",
        300,
        232,
        "MS Shell Dlg",
        8,
        0,
        {
            {IDC_STATIC, C::LText, "Style:", 7, 9, 30, 8, S::NoWrap},
            {IDC_PC_STYLE, C::ComboBox, "", 40, 7, 233, 120, S::VScroll | S::Group},
            {IDC_PC_INSTALL, C::PushButton, "+", 277, 6, 16, 14},
            {IDC_PC_NAMES, C::ListBox, "", 7, 26, 170, 162, S::Sort | S::ExtendedSel | S::VScroll | S::Group},
            {IDC_PC_LIMIT, C::CheckBox, "Limit to those with assignments", 7, 194, 170, 10, S::Group},
            {IDC_STATIC, C::GroupBox, "Display", 184, 22, 109, 50},
            {IDC_PC_DISPLAY_ALL, C::RadioButton, "Everyone", 191, 34, 96, 10, S::Group},
            {IDC_PC_DISPLAY_BROTHERS, C::RadioButton, "Brothers", 191, 46, 96, 10},
            {IDC_PC_DISPLAY_SISTERS, C::RadioButton, "Sisters", 191, 58, 96, 10},
            {IDC_STATIC, C::GroupBox, "Select", 184, 76, 109, 86},
            {IDC_PC_SELECT_ALL, C::RadioButton, "Everyone", 191, 88, 96, 10, S::Group},
            {IDC_PC_SELECT_ELDERS, C::RadioButton, "Elders", 191, 100, 96, 10},
            {IDC_PC_SELECT_MS, C::RadioButton, "Ministerial Servants", 191, 112, 96, 10},
            {IDC_PC_SELECT_APPOINTED, C::RadioButton, "All Appointed Brothers", 191, 124, 96, 10},
            {IDC_PC_SELECT_CUSTOM, C::RadioButton, "Custom", 191, 136, 96, 10},
            {IDC_PC_SELECT_NONE, C::RadioButton, "None", 191, 148, 96, 10},
            {IDC_PC_HELP, C::PushButton, "&Help", 7, 212, 50, 14, S::Group},
            {IDOK, C::DefPushButton, "OK", 189, 212, 50, 14, S::Group},
            {IDCANCEL, C::PushButton, "Cancel", 243, 212, 50, 14},
        },
    };
    return t;
}
REGISTER_DIALOG_TEMPLATE(PersonalCopiesDialogTemplate);
