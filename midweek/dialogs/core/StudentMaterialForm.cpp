/*
 * Carries the field-ministry section of a week between its record and the values the dialog edits.
 * Load copies the record into the form, ResetWeek and SetReadingTeaching change the form only, and
 * Save writes it back, so a change reaches the week only through Save. The form's arrays count
 * from 0 while several of the record's containers count from 1, and both copies shift the index.
 */
#include "midweek/dialogs/core/StudentMaterialForm.h"

#include "midweek/data/ChristianLifeMinistryEntry.h"
#include "services/HalvornApp.h"

namespace {

CString Method(UINT id, const char16_t* key) { return GetGroupText(id, key, u"SMMethods"); }
CString Material(UINT id, const char16_t* key) { return GetGroupText(id, key, u"SMMaterial"); }

}  // namespace

// Overwrites the whole form, so edits not yet saved are lost.
void StudentMaterialForm::Load(const CChristianLifeMinistryEntry& week)
{
    for (int k = 1; k <= 4; ++k) {
        const size_t i = static_cast<size_t>(k - 1);
        material[i] = week.StudentMaterials.GetAt(k);
        method[i] = week.StudentTalkTypes.GetAt(k);
        // Only a stored 1 means lesson; other values become 0, study number.
        source[i] = week.StudyPointSchemes[k] == 1 ? 1 : 0;
        lesson[i] = week.GetLesson(k);
        inUse[i] = week.StudentItemIncluded[i] ? 1 : 0;
    }
    week.GetStudentItemTimes(time[0], time[1], time[2], time[3]);
    readingTeachingBox = week.ReadingAndTeachingItem != 0 ? 1 : 0;
    // The record stores 0 for no study and the form -1: a stored 5 becomes list index 4 and a
    // stored 0 becomes -1.
    readingTeachingIndex = static_cast<int>(week.ReadingAndTeachingItem) - 1;
    video1 = {week.TeachingIncluded ? 1 : 0, week.TeachingPosition, week.DiscussionVideoTheme, week.SourceMaterial,
              week.Time};
    // The second video has no stored position, so its placement is always 0 here and Save does not
    // write it.
    video2 = {week.Teaching2Included ? 1 : 0, 0, week.Teaching2DiscussionVideoTheme, week.Teaching2SourceMaterial,
              week.Teaching2Time};
}

// The kinds and lessons come from the caller's lists; the form's own "lesson" array is what Load
// read and is not written back.
void StudentMaterialForm::Save(CChristianLifeMinistryEntry& week, const std::array<WORD, 4>& kinds,
                               const std::array<WORD, 4>& lessons) const
{
    for (int k = 1; k <= 4; ++k) {
        week.StudentMaterials.SetAt(k, material[static_cast<size_t>(k - 1)]);
    }
    for (int k = 1; k <= 4; ++k) {
        week.StudentTalkTypes.SetAt(k, method[static_cast<size_t>(k - 1)]);
    }
    for (int k = 1; k <= 4; ++k) {
        week.StudyPointSchemes[k] = source[static_cast<size_t>(k - 1)];
    }
    // Kinds go to positions 0 to 3, unlike the materials, methods and lessons, which go to 1 to 4.
    for (int k = 0; k < 4; ++k) {
        week.StudentTalkKinds.SetAt(k, kinds[static_cast<size_t>(k)]);
    }
    week.SetStudentItemTimes(time[0], time[1], time[2], time[3]);
    for (int k = 1; k <= 4; ++k) {
        week.Lessons.SetAt(k, lessons[static_cast<size_t>(k - 1)]);
    }
    // Reverses the shift of Load: index 4 is stored as 5, and a negative index as 0.
    week.ReadingAndTeachingItem = static_cast<WORD>(readingTeachingIndex >= 0 ? readingTeachingIndex + 1 : 0);
    week.TeachingIncluded = video1.included != 0;
    week.TeachingPosition = video1.placement;
    week.DiscussionVideoTheme = video1.theme;
    week.SourceMaterial = video1.material;
    week.Time = video1.time;
    week.Teaching2Included = video2.included != 0;
    week.Teaching2DiscussionVideoTheme = video2.theme;
    week.Teaching2SourceMaterial = video2.material;
    week.Teaching2Time = video2.time;
    for (int k = 0; k < 4; ++k) {
        week.StudentItemIncluded[k] = inUse[static_cast<size_t>(k)] != 0;
    }
}

// Fills in a standard layout for the given command. Values a layout does not name keep what they
// had, such as the fourth item's time and method and the whole second video.
bool StudentMaterialForm::ResetWeek(UINT command)
{
    const CString initialCall = Method(920, u"IDS_CMB_METHOD_INITIAL_CALL");
    const CString returnVisit = Method(921, u"IDS_CMB_METHOD_RETURN_VISIT");
    const CString bibleStudy = Method(922, u"IDS_CMB_METHOD_BIBLE_STUDY");
    const CString playVideo = Material(745, u"IDS_CMB_MATERIAL_PLAY_DISCUSS_VIDEO");
    const CString sample = Material(746, u"IDS_CMB_MATERIAL_USE_SAMPLE_CONVERSATION");
    const CString objection = Material(747, u"IDS_CMB_MATERIAL_USE_SAMPLE_OVERCOME_OBJECTION");
    switch (command) {
    case ID_RESET_INITIAL_CALL_VIDEO:
    case ID_RESET_RETURN_VISIT_VIDEO: {
        const bool initial = command == ID_RESET_INITIAL_CALL_VIDEO;
        inUse = {1, 1, 1, 0};
        time[0] = CString(u"5");
        time[1] = CString(u"3");
        time[2] = CString(u"5");
        method[0] = initial ? Method(518, u"IDS_CMB_METHOD_INITIAL_CALL_VIDEO")
                            : Method(4094, u"IDS_CMB_METHOD_RETURN_VISIT_VIDEO");
        // Items 2 and 3 share the plain method; only item 1 gets the video variant.
        method[1] = method[2] = initial ? initialCall : returnVisit;
        material = {playVideo, sample, objection, CString()};
        video1.included = 0;
        break;
    }
    case ID_RESET_DEFAULT:
        inUse = {1, 1, 1, 0};
        time[0] = CString(u"3");
        time[1] = CString(u"4");
        time[2] = CString(u"5");
        method[0] = initialCall;
        method[1] = returnVisit;
        method[2] = bibleStudy;
        material = {objection, sample, CString(), CString()};
        video1.included = 0;
        break;
    case ID_RESET_VIDEO_BEFORE:
    case ID_RESET_VIDEO_AFTER:
        // Items 2 to 4 are only switched off; their methods and times stay in the form, while
        // their materials are cleared.
        inUse = {1, 0, 0, 0};
        time[0] = CString(u"5");
        method[0] = bibleStudy;
        material = {CString(), CString(), CString(), CString()};
        video1.included = 1;
        // Placement 1 puts the discussion before the student item and 2 after it.
        video1.placement = command == ID_RESET_VIDEO_BEFORE ? 1 : 2;
        video1.theme.Empty();
        video1.material.Empty();
        video1.time = CString(u"10");
        break;
    default:
        // Leaves before the reading-and-teaching box is cleared, so an unknown command really
        // changes nothing.
        return false;
    }
    readingTeachingBox = 0;
    return true;
}

// Setting the box leaves only item 1 in use (1, 0, 0, 0); clearing it drops the chosen study and
// brings back items 1 to 3 (1, 1, 1, 0).
void StudentMaterialForm::SetReadingTeaching(bool on)
{
    readingTeachingBox = on ? 1 : 0;
    if (!on) {
        readingTeachingIndex = -1;
    }
    inUse[0] = 1;
    inUse[1] = inUse[2] = on ? 0 : 1;
    inUse[3] = 0;
}

LPARAM StudyItemDataFromLesson(WORD lesson, bool lessonSource)
{
    if (!lessonSource) {
        return lesson;
    }
    // Point 5, lesson 3 is stored as 0x0503 and gives 5 * 65536 + 3 = 327683. The cast widens the
    // point before the shift.
    return (static_cast<LPARAM>(lesson >> 8) << 16) | (lesson & 0xFF);
}

// A negative index means no selection, and the item data is then not looked at.
WORD MethodItemKind(int selectedIndex, LPARAM itemData)
{
    return selectedIndex < 0 ? WORD{3} : static_cast<WORD>(itemData);
}
