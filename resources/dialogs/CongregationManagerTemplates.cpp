/*
 * Builds the templates for managing congregations: the main window, a memo page, and windows for
 * time changes, a hyperlink and a speaker. Three are plain constant lists, while the time changes
 * and speaker windows are put together by a lambda that adds repeated rows in a loop. Either way
 * the result is a static object made once, on the first call. Rows of memos and time changes have
 * ids computed from a base id, so those ids must stay consecutive and free of other uses. The
 * order of the entries matters as well, since Windows takes tab order and control groups from it.
 */
#include "resources/dialogs/CongregationManagerTemplates.h"

#include "platform/afx/MessageBox.h"

// Close carries IDOK, while Apply Changes and Cancel Changes have ids of their own, so saving or
// dropping edits is separate from leaving the window. No control has IDCANCEL, but the Esc key
// still sends it in a Windows dialog.
const DialogTemplate& CongregationManagerDialogTemplate()
{
    namespace S = DlgStyle;
    // The hidden, empty text IDC_CONG_TAB_PLACE keeps an area of 328 by 112 units free, from y =
    // 100 to 212, just above the Speakers caption at 216. The memo page below measures 320 by 96
    // and so fits into it; growing either one means checking the other.
    static const DialogTemplate t{
        IDD_CONGREGATION_MANAGER,
        "Congregation Manager",
        470,
        304,
        "MS Shell Dlg",
        8,
        0,
        {
            {IDC_STATIC, DlgCtrl::LText, "Congregation List", 7, 7, 120, 9, 0},
            {IDC_CONG_LIST, DlgCtrl::ListBox, "", 7, 18, 120, 258, S::Group | S::Sort | S::VScroll | S::Border},
            {IDC_CONG_ADD, DlgCtrl::PushButton, "Add", 7, 282, 58, 14, S::Group},
            {IDC_CONG_DELETE, DlgCtrl::PushButton, "Delete", 69, 282, 58, 14, 0},
            {IDC_STATIC, DlgCtrl::LText, "Congregation:", 135, 9, 80, 9, 0},
            {IDC_CONG_NAME, DlgCtrl::Edit, "", 220, 7, 150, 13, S::Group | S::Border},
            {IDC_CONG_LOCAL, DlgCtrl::CheckBox, "Local", 376, 8, 40, 10, 0},
            {IDC_STATIC, DlgCtrl::LText, "Talk Coordinator:", 135, 27, 80, 9, 0},
            {IDC_CONG_TALK_COORDINATOR, DlgCtrl::ComboBoxEdit, "", 220, 25, 150, 120, S::Sort | S::VScroll},
            {IDC_STATIC, DlgCtrl::LText, "Last Invited:", 135, 45, 80, 9, 0},
            {IDC_CONG_LAST_INVITED, DlgCtrl::DateTimePicker, "", 220, 43, 80, 13, 0},
            {IDC_STATIC, DlgCtrl::LText, "Midweek meeting day and time:", 135, 63, 110, 9, 0},
            {IDC_CONG_MIDWEEK_DAY, DlgCtrl::ComboBox, "", 250, 61, 70, 100, S::VScroll},
            {IDC_CONG_MIDWEEK_TIME, DlgCtrl::DateTimePicker, "", 324, 61, 46, 13, 0},
            {IDC_STATIC, DlgCtrl::LText, "Weekend meeting day and time:", 135, 81, 110, 9, 0},
            {IDC_CONG_WEEKEND_DAY, DlgCtrl::ComboBox, "", 250, 79, 70, 100, S::VScroll},
            {IDC_CONG_WEEKEND_TIME, DlgCtrl::DateTimePicker, "", 324, 79, 46, 13, 0},
            {IDC_CONG_TIME_CHANGES, DlgCtrl::PushButton, "", 376, 78, 20, 15, 0},
            {IDC_CONG_LINK, DlgCtrl::MenuButton, "Congregation Link", 380, 25, 83, 14, 0},
            {IDC_CONG_LOCATION_MAP, DlgCtrl::MenuButton, "Location Map", 380, 43, 83, 14, 0},
            {IDC_CONG_OPTIONS, DlgCtrl::PushButton, "Options", 413, 61, 50, 14, 0},
            {IDC_CONG_TAB_PLACE, DlgCtrl::LText, "", 135, 100, 328, 112, S::Hidden},
            {IDC_STATIC, DlgCtrl::LText, "Speakers", 135, 216, 150, 9, 0},
            {IDC_CONG_SPEAKERS, DlgCtrl::ListBox, "", 135, 226, 150, 52, S::Group | S::Sort | S::VScroll | S::Border},
            {IDC_CONG_TALKS, DlgCtrl::ListBox, "", 290, 226, 50, 52, S::VScroll | S::Border},
            {IDC_CONG_SPEAKER_ADD, DlgCtrl::PushButton, "Add", 346, 226, 57, 14, S::Group},
            {IDC_CONG_SPEAKER_EDIT, DlgCtrl::PushButton, "Edit", 406, 226, 57, 14, 0},
            {IDC_CONG_SPEAKER_DELETE, DlgCtrl::PushButton, "Delete", 346, 244, 57, 14, 0},
            {IDC_CONG_SPEAKER_MOVE, DlgCtrl::PushButton, "Change Congregation", 346, 262, 117, 14, 0},
            {IDC_CONG_APPLY, DlgCtrl::PushButton, "Apply Changes", 135, 282, 70, 14, S::Group},
            {IDC_CONG_CANCEL_CHANGES, DlgCtrl::PushButton, "Cancel Changes", 209, 282, 70, 14, 0},
            {IDOK, DlgCtrl::PushButton, "Close", 346, 282, 57, 14, S::Group},
            {IDC_CONG_HELP, DlgCtrl::PushButton, "Help", 406, 282, 57, 14, 0},
        },
    };
    return t;
}
REGISTER_DIALOG_TEMPLATE(CongregationManagerDialogTemplate);

const DialogTemplate& MemoPageDialogTemplate()
{
    namespace S = DlgStyle;
    // The notes field has the base id and memo n has IDC_MEMO_NOTES + n, but its caption has
    // IDC_MEMO_CAPTION1 + n - 1, because the notes caption has a separate id. Memo 3 is therefore
    // field + 3 and caption + 2. Rows are 13 units apart, and the last ends at 82 + 12 = 94 of 96.
    static const DialogTemplate t{
        IDD_MEMO_PAGE,
        "",
        320,
        96,
        "MS Shell Dlg",
        8,
        DlgFrame::Child,
        {
            {IDC_MEMO_NOTES_CAPTION, DlgCtrl::LText, "Notes:", 4, 5, 56, 9, 0},
            {IDC_MEMO_NOTES, DlgCtrl::Edit, "", 62, 3, 254, 24, S::Group | S::Multiline | S::WantReturn | S::VScroll | S::Border},
            {IDC_MEMO_CAPTION1, DlgCtrl::LText, "Memo 1:", 4, 32, 56, 9, 0},
            {IDC_MEMO_NOTES + 1, DlgCtrl::Edit, "", 62, 30, 254, 12, S::Border},
            {IDC_MEMO_CAPTION1 + 1, DlgCtrl::LText, "Memo 2:", 4, 45, 56, 9, 0},
            {IDC_MEMO_NOTES + 2, DlgCtrl::Edit, "", 62, 43, 254, 12, S::Border},
            {IDC_MEMO_CAPTION1 + 2, DlgCtrl::LText, "Memo 3:", 4, 58, 56, 9, 0},
            {IDC_MEMO_NOTES + 3, DlgCtrl::Edit, "", 62, 56, 254, 12, S::Border},
            {IDC_MEMO_CAPTION1 + 3, DlgCtrl::LText, "Memo 4:", 4, 71, 56, 9, 0},
            {IDC_MEMO_NOTES + 4, DlgCtrl::Edit, "", 62, 69, 254, 12, S::Border},
            {IDC_MEMO_CAPTION1 + 4, DlgCtrl::LText, "Memo 5:", 4, 84, 56, 9, 0},
            {IDC_MEMO_NOTES + 5, DlgCtrl::Edit, "", 62, 82, 254, 12, S::Border},
        },
    };
    return t;
}
REGISTER_DIALOG_TEMPLATE(MemoPageDialogTemplate);

const DialogTemplate& TimeChangesDialogTemplate()
{
    namespace S = DlgStyle;
    // The lambda runs once, when the static is first initialised, which lets the template be
    // filled step by step and still end up const.
    static const DialogTemplate t = [] {
        DialogTemplate d{
            IDD_TIME_CHANGES,
            "Time Changes Manager",
            250,
            200,
            "MS Shell Dlg",
            8,
            0,
            {
                {IDC_TC_NO_CHANGES, DlgCtrl::CheckBox, "Congregation always meets at the same time.  No time changes.", 7, 7, 236, 18, S::Group | S::Multiline},
                {IDC_STATIC, DlgCtrl::LText, "Number of time changes:", 7, 32, 100, 9, 0},
                {IDC_TC_NUMBER, DlgCtrl::ComboBox, "", 140, 30, 40, 80, S::Group | S::VScroll},
                {IDC_STATIC, DlgCtrl::LText, "Current meeting time is:", 7, 50, 130, 9, 0},
                {IDC_TC_CURRENT_TIME, DlgCtrl::DateTimePicker, "", 140, 48, 50, 13, 0},
                {IDC_STATIC, DlgCtrl::LText, "Current meeting time date", 7, 64, 130, 9, 0},
                {IDC_STATIC, DlgCtrl::LText, "is valid from:", 7, 73, 130, 9, 0},
                {IDC_TC_VALID_FROM, DlgCtrl::DateTimePicker, "", 140, 68, 103, 13, 0},
                {IDC_STATIC, DlgCtrl::LText, "Time Change", 7, 90, 50, 9, 0},
                {IDC_STATIC, DlgCtrl::LText, "Occurs After (months)", 60, 90, 85, 9, 0},
                {IDC_STATIC, DlgCtrl::LText, "Meeting Time Becomes:", 150, 90, 93, 9, 0},
            },
        };
        // String literals last as long as the program, so these captions remain valid even if an
        // entry holds only the pointer.
        static const char* const numbers[5] = {"1", "2", "3", "4", "5"};
        for (int row = 0; row < 5; ++row) {
            // Rows start at y = 102, 117, 132, 147 and 162, and the last field ends at 175, just
            // above the buttons at 180. A sixth row would start at 177 and run into them, so more
            // rows need a taller window.
            const int y = 102 + row * 15;
            // Each row takes three consecutive ids: number, months, time. For row 2 these are
            // IDC_TC_ROW1 + 6, + 7 and + 8, and the five rows use up offsets 0 to 14. The number
            // sits 2 units lower to line up with the text in the taller fields.
            d.controls.push_back({IDC_TC_ROW1 + 3 * row, DlgCtrl::CText, numbers[row], 7, y + 2, 40, 9, 0});
            d.controls.push_back({IDC_TC_ROW1 + 3 * row + 1, DlgCtrl::ComboBox, "", 60, y, 50, 120, S::VScroll});
            d.controls.push_back({IDC_TC_ROW1 + 3 * row + 2, DlgCtrl::DateTimePicker, "", 150, y, 50, 13, 0});
        }
        // The buttons are added after the rows so that Tab reaches them last.
        d.controls.push_back({IDOK, DlgCtrl::DefPushButton, "OK", 83, 180, 50, 14, S::Group});
        d.controls.push_back({IDCANCEL, DlgCtrl::PushButton, "Cancel", 138, 180, 50, 14, 0});
        d.controls.push_back({IDC_TC_HELP, DlgCtrl::PushButton, "Help", 193, 180, 50, 14, 0});
        return d;
    }();
    return t;
}
REGISTER_DIALOG_TEMPLATE(TimeChangesDialogTemplate);

const DialogTemplate& HyperlinkDialogTemplate()
{
    namespace S = DlgStyle;
    // The group box has no caption and serves only as a frame. It ends at y = 47, which leaves the
    // buttons at 52 outside it.
    static const DialogTemplate t{
        IDD_HYPERLINK,
        "Hyperlink Setting",
        280,
        72,
        "MS Shell Dlg",
        8,
        0,
        {
            {IDC_STATIC, DlgCtrl::GroupBox, "", 7, 3, 266, 44, 0},
            {IDC_STATIC, DlgCtrl::LText, "Type:", 14, 15, 24, 9, 0},
            {IDC_LINK_TYPE, DlgCtrl::ComboBox, "", 40, 13, 60, 80, S::Group | S::VScroll},
            {IDC_STATIC, DlgCtrl::LText, "URL:", 14, 31, 24, 9, 0},
            {IDC_LINK_URL, DlgCtrl::Edit, "", 40, 29, 180, 13, S::Group | S::Border},
            {IDC_LINK_BROWSE, DlgCtrl::PushButton, "Browse", 224, 28, 42, 14, 0},
            {IDOK, DlgCtrl::DefPushButton, "OK", 168, 52, 50, 14, S::Group},
            {IDCANCEL, DlgCtrl::PushButton, "Cancel", 223, 52, 50, 14, 0},
        },
    };
    return t;
}
REGISTER_DIALOG_TEMPLATE(HyperlinkDialogTemplate);

const DialogTemplate& SpeakerDialogTemplate()
{
    namespace S = DlgStyle;
    // Entries are collected in three parts, in screen order: the fixed fields at the top, the five
    // memo rows, then everything else.
    static const DialogTemplate t = [] {
        DialogTemplate d{
            IDD_SPEAKER,
            "Speaker",
            420,
            288,
            "MS Shell Dlg",
            8,
            0,
            {
                {IDC_STATIC, DlgCtrl::LText, "Name:", 7, 9, 30, 9, 0},
                {IDC_SPK_NAME, DlgCtrl::Edit, "", 40, 7, 160, 13, S::Group | S::Border},
                {IDC_SPK_MINISTERIAL_SERVANT, DlgCtrl::CheckBox, "Ministerial Servant", 7, 26, 100, 10, S::Group},
                {IDC_SPK_LINK, DlgCtrl::MenuButton, "Speaker Link", 120, 23, 80, 14, 0},
                {IDC_SPK_NOTES_CAPTION, DlgCtrl::LText, "Notes:", 7, 43, 32, 9, 0},
                {IDC_SPK_NOTES, DlgCtrl::Edit, "", 40, 41, 160, 30, S::Group | S::Multiline | S::WantReturn | S::VScroll | S::Border},
            },
        };
        static const char* const captions[5] = {"Memo1", "Memo2", "Memo3", "Memo4", "Memo5"};
        for (int i = 0; i < 5; ++i) {
            // Caption and field offsets differ by one here too, as IDC_SPK_NOTES itself is the
            // notes field. For i = 4 the caption is IDC_SPK_MEMO_CAPTION1 + 4 at y = 137 and the
            // field IDC_SPK_NOTES + 5 at y = 135, ending at 148, above the check box at 152.
            d.controls.push_back({IDC_SPK_MEMO_CAPTION1 + i, DlgCtrl::LText, captions[i], 7, 77 + i * 15, 32, 9, 0});
            d.controls.push_back({IDC_SPK_NOTES + 1 + i, DlgCtrl::Edit, "", 40, 75 + i * 15, 160, 13, S::Border});
        }
        // The two availability controls work in opposite senses: a tick in IDC_SPK_NOT_AVAILABLE
        // rules the speaker out, whereas a tick in the date list means the speaker is available
        // then. The search spin control and Update List start disabled, so code has to enable them
        // before they can be used.
        const std::vector<DialogControlTemplate> rest{
            {IDC_SPK_NOT_AVAILABLE, DlgCtrl::CheckBox, "Not available at all", 7, 152, 150, 10, S::Group},
            {IDC_STATIC, DlgCtrl::LText, "Uncheck dates when not available:", 7, 166, 193, 9, 0},
            {IDC_SPK_DATES, DlgCtrl::CheckListBox, "", 7, 177, 193, 84, S::VScroll | S::Border},
            {IDC_SPK_DATE_RANGE, DlgCtrl::PushButton, "Date Range", 7, 266, 60, 14, 0},
            {IDC_SPK_RESET, DlgCtrl::PushButton, "Reset", 71, 266, 50, 14, 0},
            {IDC_SPK_SEARCH_PICTURE, DlgCtrl::Picture, "", 210, 8, 12, 12, 0},
            {IDC_SPK_SEARCH, DlgCtrl::Edit, "", 226, 7, 172, 13, S::Group | S::Border},
            {IDC_SPK_SEARCH_SPIN, DlgCtrl::Spin, "", 400, 7, 13, 13, S::Disabled},
            {IDC_SPK_TALKS, DlgCtrl::CheckListBox, "", 210, 24, 203, 198, S::VScroll | S::Border},
            {IDC_SPK_TALK_NUMBERS, DlgCtrl::Edit, "", 210, 228, 140, 13, S::Group | S::Border},
            {IDC_SPK_UPDATE_LIST, DlgCtrl::PushButton, "Update List", 354, 227, 59, 14, S::Disabled},
            {IDC_SPK_APPLY, DlgCtrl::MenuButton, "Apply", 210, 266, 50, 14, S::Group},
            {IDOK, DlgCtrl::DefPushButton, "OK", 264, 266, 48, 14, 0},
            {IDCANCEL, DlgCtrl::PushButton, "Cancel", 316, 266, 48, 14, 0},
            {IDC_SPK_HELP, DlgCtrl::PushButton, "Help", 368, 266, 45, 14, 0},
        };
        // Appending at the end, after the loop, keeps the memo fields between the notes and the
        // availability controls in tab order.
        d.controls.insert(d.controls.end(), rest.begin(), rest.end());
        return d;
    }();
    return t;
}
REGISTER_DIALOG_TEMPLATE(SpeakerDialogTemplate);
