#pragma once
// The checks run over every week of a schedule before it is exported as workbook data: what is
// missing or still at its default, one finding per fault and week.
#include "platform/afx/OleDateTime.h"
#include "platform/afx/String.h"

#include <vector>

class CChristianLifeMinistryEntry;

struct ValidationError
{
    // Position of the week in the editor's week list.
    int nWeekIndex = 0;
    COleDateTime dtWeek;
    int nErrorCode = 0;
};

// Error codes (GetValidationErrorText gives their texts).
namespace ValidationCode {
inline constexpr int WatchtowerTheme = 0;
inline constexpr int OpeningSong = 1;
inline constexpr int MiddleSong = 2;
inline constexpr int ClosingSong = 3;
inline constexpr int Living1 = 5;
inline constexpr int Living2 = 6;
inline constexpr int Treasures1 = 7;
inline constexpr int CbsMaterial = 8;
inline constexpr int WeeklyBibleReading = 9;
inline constexpr int StudentBibleReading = 10;
// Item k (1 to 4): material 9 + 2k, type 10 + 2k.
inline constexpr int StudyNumbersNotSet = 19;
inline constexpr int DiscussionVideoTheme = 20;
inline constexpr int DiscussionVideoMaterial = 21;
}  // namespace ValidationCode

// Appends the findings of one week, in the order the checks run; nothing for a null week.
void ValidateWeek(std::vector<ValidationError>& errors, int nWeekIndex, const CChristianLifeMinistryEntry* pWeek);
// Whether the study of item n (0 Bible reading, 1 to 4 student items) was chosen: lesson 1 point 1
// and study number 1 are what a week carries before anyone chose.
bool IsStudyPointSet(const CChristianLifeMinistryEntry* pWeek, int nItem);
// The text of a code; "Unknown" for a code without one.
CString GetValidationErrorText(int nCode);
