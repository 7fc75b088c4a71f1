/*
 * Runs a fixed series of checks on one week and appends a finding for each that fails, so one pass
 * reports several faults. The list is never cleared here, which lets a caller collect many weeks
 * in one vector, in the order it passes them. Study values are judged by IsStudyPointSet, which
 * reads the same word differently depending on the item's scheme. A finding holds only a code,
 * which GetValidationErrorText turns into text when it is needed.
 */
#include "midweek/dialogs/core/WorkbookValidation.h"

#include "midweek/data/ChristianLifeMinistryEntry.h"
#include "platform/afx/Exceptions.h"

#include <map>

namespace {

// Songs are kept as the song number minus one, so 0 is song 1 and no song is 0xFFFF.
bool SongMissing(WORD song) { return song == 0xFFFF; }

// Index and date are copied into the finding, so it does not refer back to the week record.
void AddFinding(std::vector<ValidationError>& errors, int index, const CChristianLifeMinistryEntry& week, int code)
{
    errors.push_back(ValidationError{index, week.WeekDate, code});
}

}  // namespace

bool IsStudyPointSet(const CChristianLifeMinistryEntry* pWeek, int nItem)
{
    if (pWeek == nullptr)
        return false;
    // The null test comes first, so a null week gives false for any item, while a bad item number
    // on a real week throws.
    if (nItem < 0 || nItem >= CChristianLifeMinistryEntry::StudyPointSlotCount)
        AfxThrowInvalidArgException();
    const WORD word = pWeek->Lessons.GetAt(nItem);
    if (pWeek->StudyPointSchemes[nItem] == 1) {
        // The lesson is in the low byte: 0x0201 (lesson 1, point 2) counts as set, 0x0101 does
        // not, and 0 fails the range test.
        const int lesson = word & 0xFF;
        const int point = (word >> 8) & 0xFF;
        return lesson >= 1 && lesson <= 12 && point >= 1 && point <= 6 && !(lesson == 1 && point == 1);
    }
    // Both 0 and 1 count as not chosen, and so does anything above 20.
    return word >= 2 && word <= 20;
}

void ValidateWeek(std::vector<ValidationError>& errors, int nWeekIndex, const CChristianLifeMinistryEntry* pWeek)
{
    if (pWeek == nullptr)
        return;
    const CChristianLifeMinistryEntry& week = *pWeek;

    // A Memorial on a weekday replaces the midweek meeting: only the weekend study is checked.
    bool checkWatchtower = true;
    if (week.Memorial) {
        // Days run from 1 for Sunday to 7 for Saturday. An invalid event date gives 0, which takes
        // the weekday path: the theme check alone, then return.
        const int day = week.SpecialEventDate.GetStatus() == COleDateTime::valid
                            ? week.SpecialEventDate.GetDayOfWeek() : 0;
        if (day == 1 || day == 7) {
            checkWatchtower = false;
        } else {
            if (week.PublicTalkInfo.WatchtowerStudyTheme.IsEmpty())
                AddFinding(errors, nWeekIndex, week, ValidationCode::WatchtowerTheme);
            return;
        }
    }
    if (checkWatchtower && week.PublicTalkInfo.WatchtowerStudyTheme.IsEmpty())
        AddFinding(errors, nWeekIndex, week, ValidationCode::WatchtowerTheme);

    if (SongMissing(week.Songs.GetAt(0)))
        AddFinding(errors, nWeekIndex, week, ValidationCode::OpeningSong);
    if (SongMissing(week.Songs.GetAt(1)))
        AddFinding(errors, nWeekIndex, week, ValidationCode::MiddleSong);
    // Every meeting ends with a song too.
    if (SongMissing(week.Songs.GetAt(2)))
        AddFinding(errors, nWeekIndex, week, ValidationCode::ClosingSong);

    if (week.Themes.GetAt(3).IsEmpty())
        AddFinding(errors, nWeekIndex, week, ValidationCode::Living1);
    // The second theme is required only when the index is 1; with any other value an empty one
    // passes.
    if (week.LivingItemCountIndex == 1 && week.Themes.GetAt(4).IsEmpty())
        AddFinding(errors, nWeekIndex, week, ValidationCode::Living2);
    if (week.Themes.GetAt(0).IsEmpty())
        AddFinding(errors, nWeekIndex, week, ValidationCode::Treasures1);

    if (week.TeachingIncluded) {
        if (week.DiscussionVideoTheme.IsEmpty())
            AddFinding(errors, nWeekIndex, week, ValidationCode::DiscussionVideoTheme);
        if (week.SourceMaterial.IsEmpty())
            AddFinding(errors, nWeekIndex, week, ValidationCode::DiscussionVideoMaterial);
    }
    // The second discussion reports under the same codes as the first, so a week can carry the
    // same code twice.
    if (week.Teaching2Included) {
        if (week.Teaching2DiscussionVideoTheme.IsEmpty())
            AddFinding(errors, nWeekIndex, week, ValidationCode::DiscussionVideoTheme);
        if (week.Teaching2SourceMaterial.IsEmpty())
            AddFinding(errors, nWeekIndex, week, ValidationCode::DiscussionVideoMaterial);
    }

    if (week.CongregationBibleStudySourceMaterial.IsEmpty())
        AddFinding(errors, nWeekIndex, week, ValidationCode::CbsMaterial);
    if (week.WeeklyBibleReading.IsEmpty())
        AddFinding(errors, nWeekIndex, week, ValidationCode::WeeklyBibleReading);
    if (week.StudentMaterials.GetAt(0).IsEmpty())
        AddFinding(errors, nWeekIndex, week, ValidationCode::StudentBibleReading);

    for (int k = 1; k <= 4; ++k) {
        // The included flags start at item 1, hence k - 1, whereas materials and types keep the
        // Bible reading at 0 and use k directly.
        if (!week.StudentItemIncluded[k - 1])
            continue;
        // Item 1 gives codes 11 and 12, item 4 gives 17 and 18. A fifth item would run into
        // StudyNumbersNotSet at 19.
        if (week.StudentMaterials.GetAt(k).IsEmpty())
            AddFinding(errors, nWeekIndex, week, 9 + 2 * k);
        if (week.StudentTalkTypes.GetAt(k).IsEmpty())
            AddFinding(errors, nWeekIndex, week, 10 + 2 * k);
    }

    // One finding stands for all studies, so the loop ends at the first unset one. The Bible
    // reading always counts; a student item counts only when included, so the default study of an
    // unused item raises nothing.
    bool allSet = IsStudyPointSet(pWeek, 0);
    for (int k = 1; k <= 4 && allSet; ++k) {
        if (week.StudentItemIncluded[k - 1])
            allSet = IsStudyPointSet(pWeek, k);
    }
    if (!allSet)
        AddFinding(errors, nWeekIndex, week, ValidationCode::StudyNumbersNotSet);
}

CString GetValidationErrorText(int nCode)
{
    // The table also covers codes without a named constant, such as 11 to 18 for the student
    // items. A code outside it, such as 23, keeps the preset text.
    static const std::map<int, UINT> kStringIds = {
        {0, 86},    {1, 39},    {2, 38},    {3, 37},    {4, 1189},  {5, 25},    {6, 26},    {7, 85},
        {8, 13},    {9, 10},    {10, 84},   {11, 42},   {12, 43},   {13, 48},   {14, 52},   {15, 61},
        {16, 79},   {17, 1178}, {18, 1179}, {19, 1180}, {20, 1186}, {21, 1187}, {22, 1188},
    };
    CString text(u"Unknown");
    const auto found = kStringIds.find(nCode);
    if (found != kStringIds.end())
        text.LoadString(found->second);
    return text;
}
