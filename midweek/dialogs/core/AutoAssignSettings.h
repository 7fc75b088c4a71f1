#pragma once
// The settings of automatic assignment: the 18 assignment columns of the midweek meeting with their
// labels, history kinds, publisher flags and week-record setters; the stored order and the two flag
// rows; and the list of assignments a run processes. Making the object reads the settings.
#include "platform/afx/String.h"
#include "platform/afx/Types.h"
#include "services/StaticTables.h"

#include <array>
#include <vector>

class CChristianLifeMinistryEntry;

// Stores one name in the week record.
using AssignmentSetter = void (*)(CChristianLifeMinistryEntry& week, CString name);

extern const std::array<int, ASSIGNMENT_COLUMN_COUNT> AssignmentColumnFlags;
extern const std::array<AssignmentSetter, ASSIGNMENT_COLUMN_COUNT> AssignmentSetterTable;

// The column's label on screen: the string table's, or for host, co-host and Zoom attendant the
// user's own labels without trailing colons. An index outside the table gives an empty text.
CString GetAssignmentColumnLabel(int column);

struct AutoAssignItem
{
    bool avoidConflicts = false;
    int column = 0;
    int assignmentFlag = 0;
    CString startingName;
    AssignmentSetter setter = nullptr;
};

// Image numbers of the grid's check boxes, also the stored flag bytes.
inline constexpr BYTE kAutoAssignUnticked = 1;
inline constexpr BYTE kAutoAssignTicked = 2;

inline constexpr const char16_t* kAutoAssignSection = u"RORORavovu";

// The settings record behind the "Auto Assign Settings" dialog.
class CAutoAssignSettings
{
public:
    CAutoAssignSettings();

    void LoadSettings();
    void ResetColumns();
    // Writes the members as they stand.
    void SaveSettings() const;
    void BuildAssignmentList();

    // One grid row below the header: the column shown and its two flag images.
    struct Row
    {
        int column = 0;
        BYTE performAssign = kAutoAssignTicked;
        BYTE avoidConflicts = kAutoAssignTicked;
    };
    std::vector<Row> GetRows() const;
    // Takes the grid's rows back into the three byte rows.
    void SetRows(const std::vector<Row>& rows);

    // A click on flag image `image`: ticked when it was unticked, unticked in every other case.
    static BYTE ToggledImage(BYTE image) { return image == kAutoAssignUnticked ? kAutoAssignTicked : kAutoAssignUnticked; }
    // Moves grid row r (1-based) by the up-down step; returns the new row, or 0 when nothing moved.
    static int MoveRow(std::vector<Row>& rows, int row, int step);

    bool m_bSelectNames = false;
    int m_nMode = 0;
    std::vector<BYTE> m_PerformAssign;
    std::vector<BYTE> m_AvoidConflicts;
    std::vector<BYTE> m_ColumnIndexInfo;
    std::vector<AutoAssignItem> m_Assignments;
};
