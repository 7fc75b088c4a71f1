#pragma once
// The rules of the students dialog that need no window: the picker slot of each name field, the
// video item, which fields are in use, the description of an item and the study value stored.
#include "platform/afx/String.h"
#include "platform/afx/Types.h"
#include "platform/os/WindowMessages.h"

class CChristianLifeMinistryEntry;

namespace StudentsForm {

// A week of the current series (from 7 January 2019): the workbook gives the studies.
bool IsCurrentSeries(const CChristianLifeMinistryEntry& week);
// Item 1 to 4.
WORD ItemKind(const CChristianLifeMinistryEntry& week, int item);
int StudentSlot(const CChristianLifeMinistryEntry& week, int item);
inline int AssistantSlot(int item) { return 3 * item; }
// The first of items 1 to 3 that is a video (kind 4); 0 when none is.
int FirstVideoItem(const CChristianLifeMinistryEntry& week);
// Class 0 main hall, 1 and 2 the auxiliary classrooms.
bool IsClassInUse(const CChristianLifeMinistryEntry& week, int nClass);
bool IsItemInUse(const CChristianLifeMinistryEntry& week, int item);
// Name fields and info button of a class and item.
inline bool AreNamesEnabled(const CChristianLifeMinistryEntry& week, int nClass, int item)
{
    return IsClassInUse(week, nClass) && IsItemInUse(week, item);
}
inline bool IsStudyListEnabled(const CChristianLifeMinistryEntry& week, int nClass, int item)
{
    return AreNamesEnabled(week, nClass, item) && !IsCurrentSeries(week);
}
// "%d. %s\r\n%s" with the item, its method and its material without markup; in the current series
// (unless the item is shown as a video) followed by the workbook's study or lesson.
CString ItemDescription(const CChristianLifeMinistryEntry& week, int item, bool shownAsVideo);
// The stored study value of a study list's item data: a lesson (point << 16 | lesson) becomes
// point * 256 + lesson; a study number stays.
WORD StudyValueFromItemData(LPARAM data, bool lessonSource);
// Whether the item's study source is the lesson one.
bool IsLessonSource(const CChristianLifeMinistryEntry& week, int item);

}  // namespace StudentsForm
