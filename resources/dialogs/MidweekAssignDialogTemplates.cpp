/*
 * Describes nine dialogs for midweek assignments as constant data and registers their builder
 * functions. Plain layouts are written out as one list, while those that repeat a block per class,
 * item or participant are put together by a lambda with loops. Either way the result lands in a
 * local static, so the work is done once, on the first call, and later calls return the same
 * object. The loops take their control ids from the helper functions of the header, which dialog
 * code can call with the same indexes to find a control again.
 */
#include "resources/dialogs/MidweekAssignDialogTemplates.h"

#include "platform/afx/MessageBox.h"

namespace {

// Indexed by assignment, participant and kind of control, in the order label, role combo, name
// edit, Select button. The labels run on from 900 to 911, but the other ids follow no single step:
// the name edits of the first assignment are 34157, 34158, 34159 and then 34170. A table is
// therefore used in place of a formula.
constexpr int kDemoIds[3][4][4] = {
    {{900, 34166, 34157, 34148}, {901, 34167, 34158, 34149}, {902, 34168, 34159, 34150}, {903, 34169, 34170, 34171}},
    {{904, 34172, 34160, 34151}, {905, 34173, 34161, 34152}, {906, 34174, 34162, 34153}, {907, 34175, 34176, 34177}},
    {{908, 34178, 34163, 34154}, {909, 34179, 34164, 34155}, {910, 34180, 34165, 34156}, {911, 34181, 34182, 34183}},
};

// Looks up one id and answers -1 when the assignment or participant is out of range. DemoId(1, 2,
// 1) gives 34174, the role combo of the third participant in the second assignment. The last
// argument is not checked, so it has to be 0 to 3, as in the four wrappers below.
int DemoId(int a, int p, int which)
{
    return a >= 0 && a < 3 && p >= 0 && p < 4 ? kDemoIds[a][p][which] : -1;
}

}  // namespace

// The wrappers fix the last index of the table, so its column order is known only here. Swapping
// columns means changing these numbers too.
int DemoParticipantLabelId(int a, int p) { return DemoId(a, p, 0); }
int DemoRoleComboId(int a, int p) { return DemoId(a, p, 1); }
int DemoNameEditId(int a, int p) { return DemoId(a, p, 2); }
int DemoSelectButtonId(int a, int p) { return DemoId(a, p, 3); }

const DialogTemplate& AutoAssignSettingsTemplate()
{
    // Cancel is the default button here and OK a plain one, so Enter on a control that is not
    // itself a button leaves the dialog without OK. The three week modes exclude each other
    // because Group on "All weeks" opens their radio group and Group on OK ends it. A radio button
    // added for a further mode has to stand between these two.
    static const DialogTemplate t{
        IDD_AUTO_ASSIGN_SETTINGS,
        "Auto Assign Settings",
        302,
        296,
        "MS Shell Dlg",
        8,
        0,
        {
            {IDC_STATIC, DlgCtrl::GroupBox, "Assignment settings", 7, 7, 230, 200},
            {IDC_AAS_GRID, DlgCtrl::Custom, "", 14, 19, 216, 160, DlgStyle::Group},
            {IDC_AAS_ORDER_SPIN, DlgCtrl::Custom, "", 14, 184, 12, 18},
            {IDC_STATIC, DlgCtrl::LText, "Adjust auto assign order", 30, 189, 120, 8, DlgStyle::NoWrap},
            {IDC_AAS_RESET, DlgCtrl::PushButton, "Reset", 180, 186, 50, 14},
            {IDC_STATIC, DlgCtrl::GroupBox, "General settings", 7, 212, 230, 78},
            {IDC_AAS_SELECT_NAMES, DlgCtrl::CheckBox, "Select starting names", 14, 224, 150, 10, DlgStyle::Group},
            {IDC_STATIC, DlgCtrl::GroupBox, "Weeks to include", 14, 238, 216, 46},
            {IDC_AAS_MODE_ALL, DlgCtrl::RadioButton, "All weeks", 20, 249, 200, 10, DlgStyle::Group},
            {IDC_AAS_MODE_REFERENCED, DlgCtrl::RadioButton, "All weeks and Referenced Schedule weeks", 20, 260, 200, 10},
            {IDC_AAS_MODE_SELECTED, DlgCtrl::RadioButton, "Limit to selected week", 20, 271, 200, 10},
            {IDOK, DlgCtrl::PushButton, "OK", 245, 7, 50, 14, DlgStyle::Group},
            {IDC_AAS_RUN, DlgCtrl::PushButton, "Run", 245, 24, 50, 14},
            {IDCANCEL, DlgCtrl::DefPushButton, "Cancel", 245, 41, 50, 14},
            {IDC_AAS_HELP, DlgCtrl::PushButton, "Help", 245, 58, 50, 14},
        },
    };
    return t;
}

const DialogTemplate& DemoPickerTemplate()
{
    // The grid takes up the extra room in both directions (0, 0, 100, 100), the filter rows below
    // it move down (0, 100) and the buttons at the lower right move both ways (100, 100). These
    // numbers come after the style, so a control without a style needs a 0 in that place first:
    // the name icon has 0, 0, 100 where its label has NoWrap, 0, 100. Tab follows the order of the
    // list, which takes the check boxes row by row.
    static const DialogTemplate t{
        IDD_DEMO_PICKER,
        "Demonstration / Student Assignment Selector",
        460,
        296,
        "MS Shell Dlg",
        8,
        DlgFrame::Resizable,
        {
            {IDC_PICK_GRID, DlgCtrl::Custom, "", 7, 7, 446, 170, DlgStyle::Group, 0, 0, 100, 100},
            {IDC_PICK_NAME_ICON, DlgCtrl::Picture, "", 7, 182, 10, 12, 0, 0, 100},
            {IDC_STATIC, DlgCtrl::LText, "Name:", 19, 184, 22, 8, DlgStyle::NoWrap, 0, 100},
            {IDC_PICK_NAME_FILTER, DlgCtrl::Edit, "", 42, 182, 98, 12, DlgStyle::Group, 0, 100},
            {IDC_PICK_NOTES_ICON, DlgCtrl::Picture, "", 148, 182, 10, 12, 0, 0, 100},
            {IDC_STATIC, DlgCtrl::LText, "Notes:", 160, 184, 24, 8, DlgStyle::NoWrap, 0, 100},
            {IDC_PICK_NOTES_FILTER, DlgCtrl::Edit, "", 185, 182, 95, 12, 0, 0, 100},
            {IDC_PICK_GROUP_ICON, DlgCtrl::Picture, "", 288, 182, 10, 12, 0, 0, 100},
            {IDC_STATIC, DlgCtrl::LText, "Group:", 300, 184, 24, 8, DlgStyle::NoWrap, 0, 100},
            {IDC_PICK_GROUP, DlgCtrl::ComboBox, "", 325, 182, 128, 100, 0, 0, 100},
            {IDC_STATIC, DlgCtrl::GroupBox, "Filter", 7, 198, 446, 52, 0, 0, 100, 100},
            {IDC_PICK_BROTHER, DlgCtrl::CheckBox, "Brother", 14, 209, 56, 10, DlgStyle::Group, 0, 100},
            {IDC_PICK_SISTER, DlgCtrl::CheckBox, "Sister", 74, 209, 56, 10, 0, 0, 100},
            {IDC_PICK_ELDER, DlgCtrl::CheckBox, "Elder", 134, 209, 56, 10, 0, 0, 100},
            {IDC_PICK_SERVANT, DlgCtrl::CheckBox, "Ministerial servant", 194, 209, 82, 10, 0, 0, 100},
            {IDC_PICK_NOT_APPOINTED, DlgCtrl::CheckBox, "Not appointed", 280, 209, 72, 10, 0, 0, 100},
            {IDC_PICK_DEMONSTRATION, DlgCtrl::CheckBox, "Demonstration", 356, 209, 80, 10, 0, 0, 100},
            {IDC_PICK_BIBLE_READING, DlgCtrl::CheckBox, "Bible Reading", 14, 222, 58, 10, 0, 0, 100},
            {IDC_PICK_STUDENT, DlgCtrl::CheckBox, "Student", 74, 222, 56, 10, 0, 0, 100},
            {IDC_PICK_ASSISTANT, DlgCtrl::CheckBox, "Assistant", 134, 222, 56, 10, 0, 0, 100},
            {IDC_PICK_UNBAPTISED, DlgCtrl::CheckBox, "Unbaptised Publisher", 194, 222, 84, 10, 0, 0, 100},
            {IDC_PICK_PUBLISHER, DlgCtrl::CheckBox, "Publisher", 280, 222, 72, 10, 0, 0, 100},
            {IDC_PICK_PIONEER, DlgCtrl::CheckBox, "Regular pioneer", 356, 222, 80, 10, 0, 0, 100},
            {IDC_PICK_OTHER, DlgCtrl::CheckBox, "Other", 14, 235, 56, 10, 0, 0, 100},
            {IDC_PICK_NOTES, DlgCtrl::Edit, "", 7, 255, 296, 35, DlgStyle::Multiline | DlgStyle::ReadOnly | DlgStyle::VScroll,
             0, 100, 100},
            {IDC_PICK_SUGGEST, DlgCtrl::MenuButton, "Suggest", 403, 255, 50, 14, DlgStyle::Group, 100, 100},
            {IDOK, DlgCtrl::DefPushButton, "Select", 309, 276, 45, 14, DlgStyle::Group, 100, 100},
            {IDCANCEL, DlgCtrl::PushButton, "Cancel", 358, 276, 45, 14, 0, 100, 100},
            {IDC_PICK_HELP, DlgCtrl::PushButton, "Help", 408, 276, 45, 14, 0, 100, 100},
        },
    };
    return t;
}

const DialogTemplate& DemoLookupTemplate()
{
    // The list has no Sort style, so entries stay in the order in which they are added. The single
    // button is labelled "Close" but carries IDOK, and no control has IDCANCEL.
    static const DialogTemplate t{
        IDD_DEMO_LOOKUP,
        "Lookup",
        220,
        180,
        "MS Shell Dlg",
        8,
        DlgFrame::Resizable,
        {
            {IDC_LOOKUP_LIST, DlgCtrl::ListBox, "", 7, 7, 206, 146, DlgStyle::VScroll | DlgStyle::Group, 0, 0, 100, 100},
            {IDOK, DlgCtrl::DefPushButton, "Close", 163, 159, 50, 14, DlgStyle::Group, 100, 100},
        },
    };
    return t;
}

const DialogTemplate& MwbStudentsTemplate()
{
    // The lambda is called on the spot and its result initialises the static, which lets loops
    // fill an object that is const afterwards. Controls are added through c, a reference into the
    // local d, so it is of use only inside the lambda.
    static const DialogTemplate t = [] {
        DialogTemplate d{IDD_MWB_STUDENTS, "Apply Yourself to the Field Ministry", 520, 300, "MS Shell Dlg", 8, 0, {}};
        auto& c = d.controls;
        static const char* const classNames[3] = {"Main Hall", "Auxiliary Classroom 1", "Auxiliary Classroom 2"};
        static const char* const itemLabels[4] = {"Student Assignment #1", "Student Assignment #2",
                                                  "Student Assignment #3", "Student Assignment #4"};
        // The first three "Assistant:" labels have ids of their own and can be addressed one by
        // one. The fourth shares IDC_STATIC with the other fixed texts, so its id does not single
        // it out.
        static const int assistantLabelIds[4] = {1153, 1154, 1155, IDC_STATIC};
        for (int cls = 0; cls < 3; ++cls) {
            // Columns start at 64, 214 and 364. The item loop below computes the same value again,
            // so a new column width has to go into both places.
            const int x0 = 64 + cls * 150;
            c.push_back({IDC_STATIC, DlgCtrl::LText, classNames[cls], x0, 8, 100, 8, DlgStyle::NoWrap});
            // Only the two auxiliary classes get a "Study #" heading over their column. It is
            // right-aligned and ends at x0 + 144, level with the right edge of the study lists.
            if (cls > 0) {
                c.push_back({cls == 1 ? IDC_STU_STUDY_LABEL_AUX1 : IDC_STU_STUDY_LABEL_AUX2, DlgCtrl::RText, "Study #",
                             x0 + 104, 8, 40, 8, DlgStyle::NoWrap});
            }
        }
        // Items count from 1 because the id helpers expect that, hence k - 1 for the arrays and
        // the position. The boxes start at 20, 72, 124 and 176, and the last one ends at 226, just
        // above the description at 232. A fifth item would need a taller dialog as well as more
        // ids.
        for (int k = 1; k <= 4; ++k) {
            const int y0 = 20 + (k - 1) * 52;
            c.push_back({IDC_STATIC, DlgCtrl::GroupBox, itemLabels[k - 1], 7, y0, 506, 50});
            c.push_back({IDC_STATIC, DlgCtrl::LText, "Student:", 12, y0 + 12, 50, 8, DlgStyle::NoWrap});
            c.push_back({assistantLabelIds[k - 1], DlgCtrl::LText, "Assistant:", 12, y0 + 24, 50, 8, DlgStyle::NoWrap});
            c.push_back({IDC_STATIC, DlgCtrl::LText, "Study #", 12, y0 + 37, 50, 8, DlgStyle::NoWrap});
            // The order of adding is also the order of Tab: student, info button, assistant and
            // study for one class, then the next class, then the next item. Group on each student
            // edit starts a new group for every class and item.
            for (int cls = 0; cls < 3; ++cls) {
                const int x0 = 64 + cls * 150;
                c.push_back({StudentEditId(cls, k), DlgCtrl::EditBrowse, "", x0, y0 + 10, 126, 12,
                             DlgStyle::ReadOnly | DlgStyle::Group});
                c.push_back({InfoButtonId(cls, k), DlgCtrl::PushButton, "i", x0 + 130, y0 + 10, 14, 12});
                c.push_back({AssistantEditId(cls, k), DlgCtrl::EditBrowse, "", x0, y0 + 23, 126, 12, DlgStyle::ReadOnly});
                // The height of 100 counts the opened list, as is usual for Windows combo boxes.
                // Closed, the control fits into the row although the next item starts much sooner.
                c.push_back({StudyListId(cls, k), DlgCtrl::ComboBox, "", x0, y0 + 35, 144, 100});
            }
        }
        c.push_back({IDC_STU_DESCRIPTION, DlgCtrl::Edit, "", 7, 232, 440, 60,
                     DlgStyle::Multiline | DlgStyle::ReadOnly | DlgStyle::VScroll | DlgStyle::Group});
        c.push_back({IDOK, DlgCtrl::DefPushButton, "OK", 463, 232, 50, 14, DlgStyle::Group});
        c.push_back({IDCANCEL, DlgCtrl::PushButton, "Cancel", 463, 249, 50, 14});
        c.push_back({IDC_STU_HELP, DlgCtrl::PushButton, "Help", 463, 266, 50, 14});
        return d;
    }();
    return t;
}

const DialogTemplate& DemonstrationsTemplate()
{
    static const DialogTemplate t = [] {
        DialogTemplate d{IDD_DEMONSTRATIONS, "Demonstration(s) / Interview(s) / Soliloquy", 640, 178, "MS Shell Dlg", 8, 0, {}};
        auto& c = d.controls;
        c.push_back({IDC_STATIC, DlgCtrl::LText, "Number of assignments:", 7, 10, 90, 8, DlgStyle::NoWrap});
        c.push_back({IDC_DEMO_COUNT, DlgCtrl::ComboBox, "", 100, 8, 40, 100, DlgStyle::Group});
        static const char* const groupNames[3] = {"Assignment #1", "Assignment #2", "Assignment #3"};
        static const char* const participantLabels[4] = {"#1", "#2", "#3", "#4"};
        // The three boxes start at 7, 217 and 427 and are 204 wide, which leaves a gap of 6.
        // Everything inside is placed relative to x0, so a box moves as a whole. The loop always
        // creates all three assignments with four participants each, whatever number is chosen in
        // the dialog.
        for (int a = 0; a < 3; ++a) {
            const int x0 = 7 + a * 210;
            c.push_back({DemoGroupId(a), DlgCtrl::GroupBox, groupNames[a], x0, 26, 204, 128});
            c.push_back({DemoTypeLabelId(a), DlgCtrl::LText, "Type:", x0 + 6, 41, 42, 8, DlgStyle::NoWrap});
            c.push_back({DemoTypeComboId(a), DlgCtrl::ComboBox, "", x0 + 50, 39, 148, 100, DlgStyle::Group});
            c.push_back({DemoPrefixLabelId(a), DlgCtrl::LText, "Prefix:", x0 + 6, 57, 42, 8, DlgStyle::NoWrap});
            c.push_back({DemoPrefixEditId(a), DlgCtrl::Edit, "", x0 + 50, 55, 148, 12});
            c.push_back({DemoParticipantsLabelId(a), DlgCtrl::LText, "Participants:", x0 + 6, 73, 44, 8, DlgStyle::NoWrap});
            c.push_back({DemoParticipantsComboId(a), DlgCtrl::ComboBox, "", x0 + 50, 71, 40, 100});
            // Rows start at 89, 104, 119 and 134, and the last ends at 146, inside the box that
            // ends at 154. Both indexes are 0-based and stay within the id table, so -1 never
            // comes back here.
            for (int p = 0; p < 4; ++p) {
                const int y = 89 + p * 15;
                c.push_back({DemoParticipantLabelId(a, p), DlgCtrl::LText, participantLabels[p], x0 + 6, y + 2, 12, 8,
                             DlgStyle::NoWrap});
                c.push_back({DemoRoleComboId(a, p), DlgCtrl::ComboBoxEdit, "", x0 + 20, y, 64, 100});
                // Read-only, so a name cannot be typed in; the Select button stands next to it in
                // the same row.
                c.push_back({DemoNameEditId(a, p), DlgCtrl::Edit, "", x0 + 88, y, 78, 12, DlgStyle::ReadOnly});
                c.push_back({DemoSelectButtonId(a, p), DlgCtrl::PushButton, "Select", x0 + 168, y, 30, 12});
            }
        }
        c.push_back({IDOK, DlgCtrl::DefPushButton, "OK", 475, 159, 50, 14, DlgStyle::Group});
        c.push_back({IDCANCEL, DlgCtrl::PushButton, "Cancel", 530, 159, 50, 14});
        c.push_back({IDC_DEMO_HELP, DlgCtrl::PushButton, "Help", 585, 159, 50, 14});
        return d;
    }();
    return t;
}

const DialogTemplate& SMCustomizeTemplate()
{
    // The seven radio buttons have consecutive ids from IDC_CUST_RADIO_FIRST, so the id minus that
    // base gives the index of the list: "Student" is 1355 and thus 5. "Demonstration" is disabled
    // but keeps its place; taking out its number would shift the two after it. The list box is
    // sorted, so its order on screen says nothing about the order in which entries were added.
    static const DialogTemplate t{
        IDD_SM_CUSTOMIZE,
        "Our Christian Life and Ministry",
        300,
        190,
        "MS Shell Dlg",
        8,
        0,
        {
            {IDC_STATIC, DlgCtrl::GroupBox, "Customize Lists", 7, 7, 286, 156},
            {IDC_CUST_RADIO_FIRST, DlgCtrl::RadioButton, "Note", 14, 20, 80, 10, DlgStyle::Group},
            {IDC_CUST_RADIO_FIRST + 1, DlgCtrl::RadioButton, "Theme", 14, 33, 80, 10},
            {IDC_CUST_RADIO_FIRST + 2, DlgCtrl::RadioButton, "Method", 14, 46, 80, 10},
            {IDC_CUST_RADIO_FIRST + 3, DlgCtrl::RadioButton, "Filter", 14, 59, 80, 10},
            {IDC_CUST_RADIO_FIRST + 4, DlgCtrl::RadioButton, "Demonstration", 14, 72, 80, 10, DlgStyle::Disabled},
            {IDC_CUST_RADIO_FIRST + 5, DlgCtrl::RadioButton, "Student", 14, 85, 80, 10},
            {IDC_CUST_RADIO_FIRST + 6, DlgCtrl::RadioButton, "Material", 14, 98, 80, 10},
            {IDC_CUST_LIST, DlgCtrl::ListBox, "", 98, 20, 132, 136, DlgStyle::Sort | DlgStyle::VScroll | DlgStyle::Group},
            {IDC_CUST_ADD, DlgCtrl::PushButton, "Add", 236, 20, 50, 14, DlgStyle::Group},
            {IDC_CUST_MODIFY, DlgCtrl::PushButton, "Modify", 236, 37, 50, 14},
            {IDC_CUST_DELETE, DlgCtrl::PushButton, "Delete", 236, 54, 50, 14},
            {IDC_CUST_DELETE_ALL, DlgCtrl::PushButton, "Delete All", 236, 71, 50, 14},
            {IDOK, DlgCtrl::DefPushButton, "OK", 133, 170, 50, 14, DlgStyle::Group},
            {IDCANCEL, DlgCtrl::PushButton, "Cancel", 188, 170, 50, 14},
            {IDC_CUST_HELP, DlgCtrl::PushButton, "Help", 243, 170, 50, 14},
        },
    };
    return t;
}

const DialogTemplate& AutoAssignSelectNamesTemplate()
{
    // The left grid grows only in height (0, 0, 0, 100), while the right one takes the extra width
    // as well (0, 0, 100, 100). If the left grid grew in width too, it would run over the right
    // one, whose left edge stays at 203.
    static const DialogTemplate t{
        IDD_AUTO_ASSIGN_SELECT_NAMES,
        "Select Starting Names",
        400,
        220,
        "MS Shell Dlg",
        8,
        DlgFrame::Resizable,
        {
            {IDC_SSN_ASSIGNMENT_GRID, DlgCtrl::Custom, "", 7, 7, 190, 186, DlgStyle::Group, 0, 0, 0, 100},
            {IDC_SSN_NAME_GRID, DlgCtrl::Custom, "", 203, 7, 190, 186, DlgStyle::Group, 0, 0, 100, 100},
            {IDOK, DlgCtrl::DefPushButton, "OK", 233, 199, 50, 14, DlgStyle::Group, 100, 100},
            {IDCANCEL, DlgCtrl::PushButton, "Cancel", 288, 199, 50, 14, 0, 100, 100},
            {IDC_SSN_HELP, DlgCtrl::PushButton, "&Help", 343, 199, 50, 14, 0, 100, 100},
        },
    };
    return t;
}

const DialogTemplate& DiscussionsTemplate()
{
    static const DialogTemplate t = [] {
        DialogTemplate d{IDD_DISCUSSIONS, "Discussion with Video", 360, 250, "MS Shell Dlg", 8, DlgFrame::Resizable, {}};
        auto& c = d.controls;
        static const char* const groups[3] = {"Main hall", "Auxiliary Classroom 1", "Auxiliary Classroom 2"};
        // Classes form the outer loop, so Tab runs down one class before it goes to the next. The
        // combos are created as 0, 3, 1, 4, 2, 5, not in the order of their numbers.
        for (int cls = 0; cls < 3; ++cls) {
            const int x0 = 7 + cls * 116;
            // The frames take 29000 to 29002. The main window has the same numbers for its own
            // frames, which does no harm because an id has to be unique only within one dialog.
            c.push_back({29000 + cls, DlgCtrl::GroupBox, groups[cls], x0, 7, 114, 46});
            for (int item = 0; item < 2; ++item) {
                const int y = 19 + item * 16;
                c.push_back({IDC_STATIC, DlgCtrl::LText, item == 0 ? "#1" : "#2", x0 + 6, y + 2, 12, 8, DlgStyle::NoWrap});
                // The helper counts across the classes first: item 1 in class 1 is 1 * 3 + 1 = 4,
                // which gives id 6534. Only the very first combo carries Group, so all six belong
                // to one group that ends at the grid.
                c.push_back({DiscussionComboId(item * 3 + cls), DlgCtrl::ComboBoxEdit, "", x0 + 20, y, 88, 100,
                             DlgStyle::Sort | DlgStyle::VScroll | (cls == 0 && item == 0 ? DlgStyle::Group : 0u)});
            }
        }
        // Grows in width only and ends at 73, exactly where the grid begins, so the tabs sit on
        // the grid's upper edge.
        c.push_back({IDC_DWV_TABS, DlgCtrl::Custom, "", 7, 59, 346, 14, 0, 0, 0, 100, 0});
        c.push_back({IDC_DWV_GRID, DlgCtrl::Custom, "", 7, 73, 346, 150, DlgStyle::Group, 0, 0, 100, 100});
        c.push_back({IDOK, DlgCtrl::DefPushButton, "OK", 193, 229, 50, 14, DlgStyle::Group, 100, 100});
        c.push_back({IDCANCEL, DlgCtrl::PushButton, "Cancel", 248, 229, 50, 14, 0, 100, 100});
        c.push_back({IDC_DWV_HELP, DlgCtrl::PushButton, "Help", 303, 229, 50, 14, 0, 100, 100});
        return d;
    }();
    return t;
}

const DialogTemplate& StudentMaterialTemplate()
{
    static const DialogTemplate t = [] {
        DialogTemplate d{IDD_STUDENT_MATERIAL, "Assignments Material", 520, 150, "MS Shell Dlg", 8, 0, {}};
        auto& c = d.controls;
        c.push_back({IDC_STATIC, DlgCtrl::LText, "Method", 112, 8, 116, 8, DlgStyle::NoWrap});
        c.push_back({IDC_STATIC, DlgCtrl::LText, "Material", 232, 8, 130, 8, DlgStyle::NoWrap});
        c.push_back({IDC_STATIC, DlgCtrl::LText, "Study", 366, 8, 116, 8, DlgStyle::NoWrap});
        c.push_back({IDC_STATIC, DlgCtrl::LText, "Time", 486, 8, 28, 8, DlgStyle::NoWrap});
        static const char* const items[4] = {"Student Assignment #1", "Student Assignment #2", "Student Assignment #3",
                                             "Student Assignment #4"};
        // Rows are 16 apart, at 20, 36, 52 and 68. The x positions repeat those of the four
        // headings above, so a column has to be moved in both places.
        for (int k = 1; k <= 4; ++k) {
            const int y = 20 + (k - 1) * 16;
            c.push_back({MaterialItemCheckId(k), DlgCtrl::CheckBox, items[k - 1], 7, y + 2, 102, 10,
                         k == 1 ? DlgStyle::Group : 0u});
            c.push_back({MaterialMethodId(k), DlgCtrl::ComboBoxEdit, "", 112, y, 116, 100, DlgStyle::VScroll});
            c.push_back({MaterialMaterialId(k), DlgCtrl::ComboBoxEdit, "", 232, y, 130, 100,
                         DlgStyle::Sort | DlgStyle::VScroll});
            // The source list and the study control beside it share the "Study" heading: 366 to
            // 398 and 402 to 482 together fill its width of 116.
            c.push_back({MaterialSourceId(k), DlgCtrl::ComboBox, "", 366, y, 32, 100});
            c.push_back({MaterialStudyId(k), DlgCtrl::Custom, "", 402, y, 80, 100});
            c.push_back({MaterialTimeId(k), DlgCtrl::ComboBox, "", 486, y, 28, 100, DlgStyle::VScroll});
        }
        // The video rows start at 90 and 106, below the last item row. Their time list stands at
        // 486 like that of the items, so all the times line up in one column.
        for (int v = 1; v <= 2; ++v) {
            const int y = 90 + (v - 1) * 16;
            c.push_back({VideoCheckId(v), DlgCtrl::CheckBox, v == 1 ? "Discussion with Video 1" : "Discussion with Video 2",
                         7, y + 2, 102, 10});
            c.push_back({VideoThemeLabelId(v), DlgCtrl::LText, "Theme:", 112, y + 2, 28, 8, DlgStyle::NoWrap});
            c.push_back({VideoThemeId(v), DlgCtrl::Edit, "", 142, y, 120, 12});
            c.push_back({VideoMaterialLabelId(v), DlgCtrl::LText, "Material:", 268, y + 2, 34, 8, DlgStyle::NoWrap});
            c.push_back({VideoMaterialId(v), DlgCtrl::Edit, "", 304, y, 178, 12});
            c.push_back({VideoTimeId(v), DlgCtrl::ComboBox, "", 486, y, 28, 100, DlgStyle::VScroll});
        }
        // Kept hidden: they carry the week's values through the dialog.
        c.push_back({IDC_MAT_PLACEMENT_FIRST, DlgCtrl::RadioButton, "Apply Yourself to Reading and Teaching", 7, 124, 10,
                     10, DlgStyle::Hidden | DlgStyle::Group});
        // All the hidden controls lie on one spot, which does not matter as long as none is shown.
        // Making one visible means giving it a place and a size first.
        c.push_back({IDC_MAT_PLACEMENT_BEFORE, DlgCtrl::RadioButton, "Other Video (before Student Item)", 7, 124, 10, 10,
                     DlgStyle::Hidden});
        c.push_back({IDC_MAT_PLACEMENT_AFTER, DlgCtrl::RadioButton, "Other Video (after Student Item)", 7, 124, 10, 10,
                     DlgStyle::Hidden});
        // Group ends the radio group of the three placements, so this check box does not become
        // part of it.
        c.push_back({IDC_MAT_READING_TEACHING, DlgCtrl::CheckBox, "Apply Yourself to Reading and Teaching", 7, 124, 10,
                     10, DlgStyle::Hidden | DlgStyle::Group});
        c.push_back({IDC_MAT_READING_TEACHING_LIST, DlgCtrl::ComboBox, "", 7, 124, 10, 100, DlgStyle::Hidden});
        c.push_back({IDC_MAT_RESET_WEEK, DlgCtrl::MenuButton, "Reset Week", 7, 129, 70, 14, DlgStyle::Group});
        c.push_back({IDOK, DlgCtrl::DefPushButton, "OK", 354, 129, 50, 14, DlgStyle::Group});
        c.push_back({IDCANCEL, DlgCtrl::PushButton, "Cancel", 409, 129, 50, 14});
        c.push_back({IDC_MAT_HELP, DlgCtrl::PushButton, "Help", 464, 129, 50, 14});
        return d;
    }();
    return t;
}

// Each of the nine functions above has one line here, and a new template needs its own. The macro
// is given the function's name, so renaming a function means changing its line too.
REGISTER_DIALOG_TEMPLATE(AutoAssignSettingsTemplate);
REGISTER_DIALOG_TEMPLATE(DemoPickerTemplate);
REGISTER_DIALOG_TEMPLATE(DemoLookupTemplate);
REGISTER_DIALOG_TEMPLATE(MwbStudentsTemplate);
REGISTER_DIALOG_TEMPLATE(DemonstrationsTemplate);
REGISTER_DIALOG_TEMPLATE(SMCustomizeTemplate);
REGISTER_DIALOG_TEMPLATE(AutoAssignSelectNamesTemplate);
REGISTER_DIALOG_TEMPLATE(DiscussionsTemplate);
REGISTER_DIALOG_TEMPLATE(StudentMaterialTemplate);
