#include "resources/dialogs/MidweekReportTemplates.h"

#include "platform/afx/MessageBox.h"

namespace {

using C = DlgCtrl;
namespace S = DlgStyle;

}  // namespace

const DialogTemplate& MidweekPreviewPaneTemplate()
{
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
