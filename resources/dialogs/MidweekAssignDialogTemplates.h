/*
 * Gives the dialog templates and the code behind the dialogs one common set of ids. Single
 * controls have constants, while repeated ones have small functions that compute the id from
 * indexes, so that layout and lookup cannot drift apart. The bases of the indexes differ: classes,
 * assignments and participants count from 0, but student items and videos count from 1. Ids need
 * to be unique only within a dialog, which is why several Help buttons share 1087 or 1070.
 */
#pragma once
// Templates of the midweek assignment dialogs (auto-assign settings, student picker, history
// lookup, students, demonstrations, customised lists, starting names,
// discussion with video, student material) with the ids of their controls.
#include "resources/dialogs/DialogTemplateTypes.h"

inline constexpr UINT IDD_AUTO_ASSIGN_SETTINGS = 6290;
inline constexpr UINT IDD_DEMO_PICKER = 3014;
inline constexpr UINT IDD_DEMO_LOOKUP = 3018;
inline constexpr UINT IDD_MWB_STUDENTS = 3030;
inline constexpr UINT IDD_DEMONSTRATIONS = 3012;
inline constexpr UINT IDD_SM_CUSTOMIZE = 322;
inline constexpr UINT IDD_AUTO_ASSIGN_SELECT_NAMES = 6292;
inline constexpr UINT IDD_DISCUSSIONS = 6264;
inline constexpr UINT IDD_STUDENT_MATERIAL = 3033;

// Auto-assign settings.
inline constexpr int IDC_AAS_GRID = 1020;
inline constexpr int IDC_AAS_ORDER_SPIN = 7055;
inline constexpr int IDC_AAS_RESET = 218;
inline constexpr int IDC_AAS_SELECT_NAMES = 1271;
inline constexpr int IDC_AAS_MODE_ALL = 7057;
inline constexpr int IDC_AAS_MODE_REFERENCED = 7058;
inline constexpr int IDC_AAS_MODE_SELECTED = 7059;
inline constexpr int IDC_AAS_RUN = 7056;
inline constexpr int IDC_AAS_HELP = 1070;

// Student picker.
inline constexpr int IDC_PICK_GRID = 893;
inline constexpr int IDC_PICK_NAME_FILTER = 20000;
inline constexpr int IDC_PICK_NOTES_FILTER = 34568;
inline constexpr int IDC_PICK_NOTES = 20015;
inline constexpr int IDC_PICK_GROUP = 34144;
inline constexpr int IDC_PICK_BROTHER = 34139;
inline constexpr int IDC_PICK_SISTER = 34140;
inline constexpr int IDC_PICK_ELDER = 34141;
inline constexpr int IDC_PICK_SERVANT = 34142;
inline constexpr int IDC_PICK_NOT_APPOINTED = 5064;
inline constexpr int IDC_PICK_BIBLE_READING = 1160;
inline constexpr int IDC_PICK_STUDENT = 1162;
inline constexpr int IDC_PICK_ASSISTANT = 1161;
inline constexpr int IDC_PICK_DEMONSTRATION = 20004;
inline constexpr int IDC_PICK_UNBAPTISED = 1492;
inline constexpr int IDC_PICK_PUBLISHER = 1491;
inline constexpr int IDC_PICK_PIONEER = 34143;
inline constexpr int IDC_PICK_OTHER = 309;
inline constexpr int IDC_PICK_SUGGEST = 35466;
inline constexpr int IDC_PICK_HELP = 1087;
// The search pictures in front of the three filters.
inline constexpr int IDC_PICK_NAME_ICON = 7320;
inline constexpr int IDC_PICK_NOTES_ICON = 7321;
inline constexpr int IDC_PICK_GROUP_ICON = 7322;
// These four are command ids and no control of the picker template carries them. They follow
// directly on the 35466 of the Suggest button.
inline constexpr UINT ID_PICK_NEXT = 35467;
inline constexpr UINT ID_PICK_PREVIOUS = 35468;
inline constexpr UINT ID_PICK_FIRST = 35469;
inline constexpr UINT ID_PICK_LAST = 35470;
inline constexpr UINT ID_EDIT_COPY_COMMAND = 57634;

// History lookup.
inline constexpr int IDC_LOOKUP_LIST = 1344;

// Students: student edit, assistant edit, study list and info button of class c (0-2), item k (1-4).
inline constexpr int StudentEditId(int c, int k) { return 20103 + (k - 1) * 6 + c * 2; }
// Student ids advance by 2 per class, which leaves the number in between for the assistant. Class
// 1, item 2 gives 20103 + 6 + 2 = 20111 for the student and 20112 for the assistant.
inline constexpr int AssistantEditId(int c, int k) { return StudentEditId(c, k) + 1; }
// Item 4 has a range of its own, 183 to 185, because the formula has room for three items per
// class. With k = 4 and class 0 it would yield 34308, which already belongs to item 1 of class 1.
inline constexpr int StudyListId(int c, int k) { return k == 4 ? 183 + c : 34305 + c * 3 + (k - 1); }
// Four ids per class, one for each item: 20039 to 20042 for the main hall and up to 20050 for the
// last class.
inline constexpr int InfoButtonId(int c, int k) { return 20039 + c * 4 + (k - 1); }
inline constexpr int ClassModeListId(int c, int k) { return 34426 + c * 3 + k - 1; }
inline constexpr int IDC_STU_DESCRIPTION = 5012;
inline constexpr int IDC_STU_STUDY_LABEL_AUX1 = 34319;
inline constexpr int IDC_STU_STUDY_LABEL_AUX2 = 34320;
inline constexpr int IDC_STU_HELP = 1070;

// Demonstrations: per assignment a (0-2).
inline constexpr int IDC_DEMO_COUNT = 34077;
// In these seven functions the ids of the third assignment lie 13 above those of the second, but
// the first follows no such step and is written out. The index is not checked: anything other than
// 0 or 1 gives the id of the third assignment.
inline constexpr int DemoGroupId(int a) { return a == 0 ? 1118 : a == 1 ? 34091 : 34104; }
inline constexpr int DemoTypeLabelId(int a) { return a == 0 ? 1119 : a == 1 ? 34092 : 34105; }
inline constexpr int DemoTypeComboId(int a) { return a == 0 ? 34080 : a == 1 ? 34093 : 34106; }
inline constexpr int DemoPrefixLabelId(int a) { return a == 0 ? 1120 : a == 1 ? 34094 : 34107; }
inline constexpr int DemoPrefixEditId(int a) { return a == 0 ? 34082 : a == 1 ? 34095 : 34108; }
inline constexpr int DemoParticipantsLabelId(int a) { return a == 0 ? 1122 : a == 1 ? 34096 : 34109; }
inline constexpr int DemoParticipantsComboId(int a) { return a == 0 ? 34083 : a == 1 ? 34097 : 34110; }
// Participant p (0-3) of assignment a: label, role combo, name edit, Select button.
int DemoParticipantLabelId(int a, int p);
// Unlike the functions above, the participant functions return -1 for an index out of range. They
// are not constexpr, so they cannot serve as case labels.
int DemoRoleComboId(int a, int p);
int DemoNameEditId(int a, int p);
int DemoSelectButtonId(int a, int p);
inline constexpr int IDC_DEMO_HELP = 1087;

// Customised lists.
inline constexpr int IDC_CUST_LIST = 1312;
// First of seven consecutive ids, 1350 to 1356, one for each radio button. The template adds 1 to
// 6 to it, so these numbers have to stay free in that dialog.
inline constexpr int IDC_CUST_RADIO_FIRST = 1350;
inline constexpr int IDC_CUST_ADD = 1316;
inline constexpr int IDC_CUST_MODIFY = 1317;
inline constexpr int IDC_CUST_DELETE = 1318;
inline constexpr int IDC_CUST_DELETE_ALL = 1319;
inline constexpr int IDC_CUST_HELP = 1087;

// The returned reference stays valid while the program runs, since it refers to a static object.
// The caller neither owns nor frees it.
const DialogTemplate& AutoAssignSettingsTemplate();
const DialogTemplate& DemoPickerTemplate();
const DialogTemplate& DemoLookupTemplate();
const DialogTemplate& MwbStudentsTemplate();
const DialogTemplate& DemonstrationsTemplate();
const DialogTemplate& SMCustomizeTemplate();

// Select starting names.
inline constexpr int IDC_SSN_ASSIGNMENT_GRID = 1045;
inline constexpr int IDC_SSN_NAME_GRID = 240;
inline constexpr int IDC_SSN_HELP = 1087;

const DialogTemplate& AutoAssignSelectNamesTemplate();

// Discussion with video: combo n (0-5) is item n / 3 + 1 in class n % 3.
inline constexpr int DiscussionComboId(int n)
{
    // The ids fall into two separate runs, one per item, hence the table. A number outside 0 to 5
    // gives -1.
    constexpr int ids[6] = {34530, 34531, 34532, 6533, 6534, 6535};
    return n >= 0 && n < 6 ? ids[n] : -1;
}
inline constexpr int IDC_DWV_GRID = 34535;
inline constexpr int IDC_DWV_TABS = 7285;
inline constexpr int IDC_DWV_HELP = 1070;

const DialogTemplate& DiscussionsTemplate();

// Student material: per student item k (1-4) and per discussion with video v (1-2).
inline constexpr int MaterialItemCheckId(int k) { return 7011 + k; }
// The step between the ids is uneven, so each is written out. Any k other than 1, 2 or 3 gives the
// id of item 4.
inline constexpr int MaterialMethodId(int k) { return k == 1 ? 34208 : k == 2 ? 34210 : k == 3 ? 34212 : 34213; }
// Items 1 to 3 get 34427 to 34429, and item 4 has a separate number, as it does for the time list.
inline constexpr int MaterialMaterialId(int k) { return k == 4 ? 182 : 34426 + k; }
inline constexpr int MaterialSourceId(int k) { return 6501 + k; }
inline constexpr int MaterialStudyId(int k) { return 7005 + k; }
inline constexpr int MaterialTimeId(int k) { return k == 4 ? 181 : 34422 + k; }
inline constexpr int VideoCheckId(int v) { return v == 1 ? 34525 : 6527; }
inline constexpr int VideoThemeId(int v) { return v == 1 ? 34528 : 6529; }
inline constexpr int VideoThemeLabelId(int v) { return v == 1 ? 34533 : 6528; }
inline constexpr int VideoMaterialId(int v) { return v == 1 ? 225 : 6531; }
inline constexpr int VideoMaterialLabelId(int v) { return v == 1 ? 226 : 6530; }
inline constexpr int VideoTimeId(int v) { return v == 1 ? 187 : 6532; }
// The three placement ids are not consecutive. A range from the first to the last would also take
// in 34525, the check box of video 1, so the buttons have to be addressed one by one.
inline constexpr int IDC_MAT_PLACEMENT_FIRST = 34508;  // then 34526 and 34527
inline constexpr int IDC_MAT_PLACEMENT_BEFORE = 34526;
inline constexpr int IDC_MAT_PLACEMENT_AFTER = 34527;
inline constexpr int IDC_MAT_READING_TEACHING = 7010;
inline constexpr int IDC_MAT_READING_TEACHING_LIST = 7011;
inline constexpr int IDC_MAT_RESET_WEEK = 34474;
inline constexpr int IDC_MAT_HELP = 1070;

const DialogTemplate& StudentMaterialTemplate();
