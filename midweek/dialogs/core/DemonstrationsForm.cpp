/*
 * Copies a week's demonstration set into plain dialog values and back, fills in standard
 * participants when a type is picked, and builds the role list and the list of past
 * participations. Load and Save go through all three slots whatever the count says. ApplyType
 * picks roles by position, so it relies on the order in which DemonstrationRoleEntries adds its
 * standard entries. The history class shares no state with the form.
 */
#include "midweek/dialogs/core/DemonstrationsForm.h"

#include "midweek/data/DemoInfo.h"
#include "services/ToolsAccess.h"

#include <algorithm>

void DemonstrationsForm::Load(const CDemoInfo& demos)
{
    assignmentCount = demos.Count == 0 ? 1 : std::min<int>(demos.Count, 3);
    for (int a = 0; a < 3; ++a) {
        DemonstrationAssignment& out = assignments[static_cast<size_t>(a)];
        out = DemonstrationAssignment();
        const CDemoItem* item = demos.GetItem(a);
        if (item == nullptr) {
            continue;
        }
        // A kind above 2 has no place in the type list and loads as 0.
        out.kind = item->Kind <= 2 ? item->Kind : 0;
        out.prefix = item->Prefix;
        // Turns a count into a zero-based index, capped at the four slots: 0 and 1 give 0, 3 gives
        // 2, 6 gives 3.
        out.participantIndex = item->ParticipantCount == 0 ? 0 : std::min<int>(item->ParticipantCount, 4) - 1;
        for (int p = 0; p < 4; ++p) {
            out.names[static_cast<size_t>(p)] = item->ParticipantNames.GetAt(p);
            // Names load for all four slots, but a role beyond the participants in use stays empty
            // from the reset above, and Save then writes it back empty.
            if (p <= out.participantIndex) {
                out.roles[static_cast<size_t>(p)] = item->ParticipantTypes.GetAt(p);
            }
        }
    }
}

void DemonstrationsForm::Save(CDemoInfo& demos) const
{
    demos.Count = static_cast<WORD>(assignmentCount);
    for (int a = 0; a < 3; ++a) {
        const DemonstrationAssignment& in = assignments[static_cast<size_t>(a)];
        if (CDemoItem* item = demos.GetItem(a)) {
            item->Kind = static_cast<WORD>(in.kind);
            item->ParticipantCount = static_cast<WORD>(in.participantIndex + 1);
        }
        demos.SetItemPrefix(a, in.prefix);
        for (int p = 0; p < 4; ++p) {
            demos.SetParticipantName(a, p, in.names[static_cast<size_t>(p)]);
            demos.SetParticipantType(a, p, in.roles[static_cast<size_t>(p)]);
        }
    }
}

void DemonstrationsForm::ApplyType(int assignment, int kind, const CStringArray& roles)
{
    if (assignment < 0 || assignment > 2 || kind < 0 || kind > 2) {
        return;
    }
    DemonstrationAssignment& a = assignments[static_cast<size_t>(assignment)];
    // A role list that is too short yields an empty role instead of a read past its end.
    auto role = [&roles](int i) { return i < roles.GetSize() ? roles[i] : CString(); };
    a.kind = kind;
    if (kind == 0) {
        a.participantIndex = 1;
        a.roles[0] = role(0);
        a.roles[1] = role(1);
    } else if (kind == 1) {
        a.participantIndex = 0;
        a.roles[0] = role(4);
    } else {
        a.participantIndex = 0;
        a.roles[0] = role(2);
    }
}

CStringArray DemonstrationRoleEntries(const CStringArray& customAssignments)
{
    CStringArray entries;
    // ApplyType reads positions 0, 1, 2 and 4 of this list, so reordering these ids changes the
    // roles it assigns.
    for (const UINT id : {887u, 876u, 874u, 862u, 913u}) {
        entries.Add(LoadText(id));
    }
    for (INT_PTR i = 0; i < customAssignments.GetSize(); ++i) {
        bool found = false;
        // The search covers custom entries already added, so a type the user entered twice also
        // appears once.
        for (INT_PTR j = 0; j < entries.GetSize() && !found; ++j) {
            found = entries[j].CompareNoCase(customAssignments[i]) == 0;
        }
        if (!found) {
            entries.Add(customAssignments[i]);
        }
    }
    return entries;
}

void CDemonstrationHistory::AddHistoryEntry(const COleDateTime& date, const CString& name, const CString& text)
{
    for (const auto& line : m_lines) {
        // The date type's equality: both null, or both valid and within half a second.
        if (line->Date == date && line->Name == name && line->Text == text) {
            return;
        }
    }
    auto line = std::make_unique<StudentHistoryLine>();
    line->Date = date;
    line->Name = name;
    line->Text = text;
    line->Kind = 7;
    line->StudyPoint = static_cast<unsigned int>(-1);
    line->NextStudyPoint = 0;
    m_lines.push_back(std::move(line));
}

void CDemonstrationHistory::SortByDate()
{
    // Stable, so lines of one date keep the order in which they were added.
    std::stable_sort(m_lines.begin(), m_lines.end(),
                     [](const auto& a, const auto& b) { return a->Date.m_dt < b->Date.m_dt; });
}

std::vector<const StudentHistoryLine*> CDemonstrationHistory::Lines() const
{
    // The history keeps ownership; the pointers survive further adding and sorting, because only
    // the owning pointers move, but not the history itself.
    std::vector<const StudentHistoryLine*> out;
    for (const auto& line : m_lines) {
        out.push_back(line.get());
    }
    return out;
}
