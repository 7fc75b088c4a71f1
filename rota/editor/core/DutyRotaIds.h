#pragma once
// The numbers that give the duty rota grid its meaning: column (assignment) ids, row kinds, cell
// states and the keys built from rows, columns and dates.
#include "platform/afx/Types.h"

// The id of a duty column, held as the item data of its heading cell.
enum DutyAssignmentId : int {
    AssignDate = 0,
    AssignSound1 = 1,
    AssignPlatform = 5,
    AssignPlatformMike = 6,
    AssignMike1 = 7,
    AssignAttendant1 = 13,
    AssignCleaning1 = 17,
    AssignCustomBase = 19,
};

// What a row is: the item data of its cell in the column of id 1.
enum DutyRowKind : int {
    RowNone = 0,
    RowWeekendMeeting = 1,
    RowMidweekMeeting = 2,
    RowOtherMeeting = 3,
    RowWeeklyMeeting = 4,
    RowSpecialEvent = 5,
    RowNotes = 6,
    RowSpecialEventMeeting = 7,
};

// Cell state bits, as the document and the grid kit know them.
inline constexpr UINT RotaCellReadOnly = 0x08;
inline constexpr UINT RotaCellModified = 0x80;

// The kit's "default colour" and the colour of highlighted and conflicting cells (a COLORREF).
inline constexpr DWORD RotaDefaultColour = 0xFF000000;
inline constexpr DWORD RotaMarkColour = 0x00FFFF00;

// Column << 16 | row.
constexpr DWORD MakeCellKey(int column, int row)
{
    return (static_cast<DWORD>(column & 0xFFFF) << 16) | static_cast<DWORD>(row & 0xFFFF);
}
// Assignment id << 16 | row.
constexpr DWORD MakeExclusionKey(int assignmentId, int row)
{
    return (static_cast<DWORD>(assignmentId & 0xFFFF) << 16) | static_cast<DWORD>(row & 0xFFFF);
}
constexpr int KeyHigh(DWORD key) { return static_cast<int>(key >> 16); }
constexpr int KeyRow(DWORD key) { return static_cast<int>(key & 0xFFFF); }

// The most rows and columns a rota can have: rows and columns are 16 bits wide in every key.
inline constexpr int RotaMaxRows = 0xFFFF;
inline constexpr int RotaMaxColumns = 0xFFFF;

// The version the program writes, and the signature that starts every newer document.
inline constexpr DWORD TMBL_FILE_VERSION = 25010000;
inline constexpr const char16_t* TMBL_SIGNATURE = u"Brindlewick-Tamberly";
