#pragma once
// The values of the demonstrations dialog: up to three demonstration items with their kind, prefix
// and participants, loaded from and saved to a week's demonstration set; the role list; and the
// earlier participations handed to the student picker.
#include "midweek/reports/core/AssignmentHistoryStore.h"
#include "midweek/reports/core/StudentHistory.h"
#include "platform/afx/Arrays.h"
#include "platform/afx/OleDateTime.h"
#include "platform/afx/String.h"

#include <array>
#include <memory>
#include <vector>

class CDemoInfo;

struct DemonstrationAssignment
{
    int kind = 0;  // index of the type list: 0 demonstration, 1 interview, 2 soliloquy
    CString prefix;
    int participantIndex = 0;  // participants - 1
    std::array<CString, 4> roles;
    std::array<CString, 4> names;

    bool operator==(const DemonstrationAssignment&) const = default;
};

struct DemonstrationsForm
{
    int assignmentCount = 1;  // 0 to 3
    std::array<DemonstrationAssignment, 3> assignments;

    // A count of 0 opens with one assignment; only the roles of the participants in use are taken.
    void Load(const CDemoInfo& demos);
    // Every item is written, those beyond the count too.
    void Save(CDemoInfo& demos) const;
    // The standard participants of a kind; roles: the entries of the role list. A kind outside 0 to
    // 2 changes nothing.
    void ApplyType(int assignment, int kind, const CStringArray& roles);

    bool operator==(const DemonstrationsForm&) const = default;

    bool IsAssignmentEnabled(int assignment) const { return assignmentCount >= assignment + 1; }
    bool IsParticipantEnabled(int assignment, int participant) const
    {
        return IsAssignmentEnabled(assignment) && assignments[static_cast<size_t>(assignment)].participantIndex >= participant;
    }
};

// The role list: the five standard roles, then the user's assignment types that are not there yet
// (compared without regard to case).
CStringArray DemonstrationRoleEntries(const CStringArray& customAssignments);

// Earlier participations; an equal line (date, name and role) is added once.
class CDemonstrationHistory
{
public:
    void AddHistoryEntry(const COleDateTime& date, const CString& name, const CString& text);
    void SortByDate();
    std::vector<const StudentHistoryLine*> Lines() const;
    size_t GetCount() const { return m_lines.size(); }

private:
    std::vector<std::unique_ptr<StudentHistoryLine>> m_lines;
};

