#pragma once
// The workbook side of a week's field-ministry section as the material dialog edits it: the four
// student items, the reading-and-teaching study and the two discussions with video, with the
// standard layouts of "Reset Week".
#include "platform/afx/String.h"
#include "platform/afx/Types.h"
#include "platform/os/WindowMessages.h"

#include <array>

class CChristianLifeMinistryEntry;

// The commands of the Reset Week menu.
inline constexpr UINT ID_RESET_INITIAL_CALL_VIDEO = 35396;
inline constexpr UINT ID_RESET_RETURN_VISIT_VIDEO = 35397;
inline constexpr UINT ID_RESET_DEFAULT = 35398;
inline constexpr UINT ID_RESET_VIDEO_BEFORE = 35399;
inline constexpr UINT ID_RESET_VIDEO_AFTER = 35400;

struct StudentMaterialVideo
{
    int included = 0;
    int placement = 0;  // 0 reading and teaching, 1 before the student item, 2 after it
    CString theme;
    CString material;
    CString time;

    bool operator==(const StudentMaterialVideo&) const = default;
};

struct StudentMaterialForm
{
    std::array<int, 4> inUse = {1, 1, 1, 0};
    std::array<CString, 4> method;
    std::array<CString, 4> material;
    std::array<CString, 4> time = {CString(u"3"), CString(u"3"), CString(u"6"), CString(u"3")};
    std::array<int, 4> source = {0, 0, 0, 0};  // 0 study number, 1 lesson
    std::array<WORD, 4> lesson = {0, 0, 0, 0};
    int readingTeachingBox = 0;
    int readingTeachingIndex = -1;  // study number - 1
    StudentMaterialVideo video1;
    StudentMaterialVideo video2;

    bool operator==(const StudentMaterialForm&) const = default;

    void Load(const CChristianLifeMinistryEntry& week);
    // kinds and lessons are what the lists give for items 1 to 4.
    void Save(CChristianLifeMinistryEntry& week, const std::array<WORD, 4>& kinds,
              const std::array<WORD, 4>& lessons) const;
    // One of the five layouts; false (nothing changed) for another command.
    bool ResetWeek(UINT command);
    // The reading-and-teaching box set or cleared.
    void SetReadingTeaching(bool on);
};

// The study list's item data of a stored lesson word: a lesson (point high byte, lesson low byte)
// becomes point << 16 | lesson; a study number stays.
LPARAM StudyItemDataFromLesson(WORD lesson, bool lessonSource);
// The item kind of the method list's selection: its item data, 3 without a selection.
WORD MethodItemKind(int selectedIndex, LPARAM itemData);
