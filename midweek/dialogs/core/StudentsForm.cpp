/*
 * Answers questions about a week's student items from the week record alone, keeping no results
 * between calls. Kinds and included flags are stored from 0 for item 1, so those lookups subtract
 * one; talk types, materials, schemes and lessons are indexed by the item number itself. ItemKind
 * gives 0 for an item out of range, and both the slot and the video lookup build on it.
 * ItemDescription combines the series test, the study source and the translated texts into one
 * string.
 */
#include "midweek/dialogs/core/StudentsForm.h"

#include "midweek/data/ChristianLifeMinistryEntry.h"
#include "services/HalvornApp.h"
#include "services/Helpers.h"
#include "services/StudyPoints.h"

namespace StudentsForm {

bool IsCurrentSeries(const CChristianLifeMinistryEntry& week)
{
    // The start day itself counts as current; a week without a valid date does not.
    static const COleDateTime start(2019, 1, 7, 0, 0, 0);
    return week.WeekDate.GetStatus() == COleDateTime::valid && week.WeekDate >= start;
}

WORD ItemKind(const CChristianLifeMinistryEntry& week, int item)
{
    return item >= 1 && item <= 4 && item - 1 < week.StudentTalkKinds.GetSize() ? week.StudentTalkKinds[item - 1] : 0;
}

int StudentSlot(const CChristianLifeMinistryEntry& week, int item)
{
    // Each item owns three slots: item 2 gives 4, or 5 when its kind is 2, and AssistantSlot gives
    // 6.
    return ItemKind(week, item) == 2 ? 3 * item - 1 : 3 * item - 2;
}

int FirstVideoItem(const CChristianLifeMinistryEntry& week)
{
    for (int item = 1; item <= 3; ++item) {
        if (ItemKind(week, item) == 4) {
            return item;
        }
    }
    return 0;
}

bool IsClassInUse(const CChristianLifeMinistryEntry& week, int nClass)
{
    switch (nClass) {
    case 0: return true;
    case 1: return week.AuxClass1;
    case 2: return week.AuxClass2;
    default: return false;
    }
}

bool IsItemInUse(const CChristianLifeMinistryEntry& week, int item)
{
    return item >= 1 && item <= 4 && week.StudentItemIncluded[item - 1];
}

bool IsLessonSource(const CChristianLifeMinistryEntry& week, int item)
{
    return item >= 0 && item <= 4 && week.StudyPointSchemes[item] == 1;
}

CString ItemDescription(const CChristianLifeMinistryEntry& week, int item, bool shownAsVideo)
{
    // The item as the schedule shows it: its part number in the meeting (the student items follow
    // the three parts of the Treasures) and its method.
    const CString method = item < week.StudentTalkTypes.GetSize() ? week.StudentTalkTypes[item] : CString();
    const CString material = item < week.StudentMaterials.GetSize() ? week.StudentMaterials[item] : CString();
    CString text;
    text.Format(u"%d. %s\r\n%s", item + 3, method.GetString(), RemoveHtmlMarkup(material).GetString());
    // For item 4 shownAsVideo has no effect, in line with FirstVideoItem, which looks at items 1
    // to 3 only.
    if (!IsCurrentSeries(week) || (item <= 3 && shownAsVideo)) {
        return text;
    }
    const WORD lesson = week.GetLesson(item);
    CString title;
    CString tail;
    if (IsLessonSource(week, item)) {
        // The low byte is the lesson and the high byte the point: 0x0305 is lesson 5, point 3,
        // with title id 6512. A lesson outside 1 to 12 gets no title, only the reference.
        const int l = lesson & 0xFF;
        const int p = lesson >> 8;
        if (l >= 1 && l <= 12) {
            CString key;
            key.Format(u"IDS_STR_LOVE_PEOPLE_LESSON%d", l);
            title = GetGroupText(static_cast<UINT>(6507 + l), key.GetString(), u"LovePeopleLessons");
        }
        tail = FormatLessonReference(GetGroupText(6506, u"IDS_TPL_LOVE_PEOPLE_LESSON_REFERENCE", u"LovePeopleLessons"), l, p);
    } else {
        title = GetStudyPointOrLessonTitle(0, lesson, false);
        tail.Format(GetGroupText(1177, u"IDS_TPL_STUDY_NUMBER_REFERENCE"), static_cast<int>(lesson));
    }
    // A title the program does not have is left out: the reference alone.
    if (title.Find(u"<ERROR>") >= 0)
        title.Empty();
    return text + u"\r\n\r\n" + (title.IsEmpty() ? tail : title + u" " + tail);
}

WORD StudyValueFromItemData(LPARAM data, bool lessonSource)
{
    if (!lessonSource) {
        return static_cast<WORD>(data & 0xFFFF);
    }
    // The point moves down from bit 16 to bit 8: item data 0x00030005 becomes 3 * 256 + 5 = 773.
    const int lesson = static_cast<int>(data & 0xFF);
    const int point = static_cast<int>((data >> 16) & 0xFF);
    return static_cast<WORD>(point * 256 + lesson);
}

}  // namespace StudentsForm
