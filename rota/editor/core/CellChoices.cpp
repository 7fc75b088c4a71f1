/*
 * Turns a column's assignment id into the names its cell may offer. The id and row kind give a
 * duty flag, the flag with the date and meeting kind goes to a name source, and the answer becomes
 * a drop-down or, if empty, a read-only cell. During a pass a caching source stands in front of
 * the real one, so BeginPass and EndPass have to come in pairs around the cell setups.
 */
#include "rota/editor/core/CellChoices.h"

#include "platform/com/ComError.h"

namespace {

std::vector<CString> NamesOfArray(const CStringArray& names)
{
    std::vector<CString> out;
    out.reserve(static_cast<size_t>(names.GetSize()));
    for (INT_PTR i = 0; i < names.GetSize(); ++i)
        out.push_back(names[i]);
    return out;
}


}  // namespace

std::vector<CString> CToolsDutyNameSource::DutyNamesForDate(const COleDateTime& date, int dutyFlag, int customNumber,
                                                            int meetingKind) const
{
    if (!m_library)
        return {};
    CStringArray names;
    ThrowIfFailed(m_library->GetDutyNamesForDate(static_cast<DATE>(date), dutyFlag, customNumber, m_nScheduleType,
                                                 meetingKind, names));
    return NamesOfArray(names);
}

std::vector<CString> CToolsDutyNameSource::CleaningNames() const
{
    if (!m_library)
        return {};
    CStringArray names;
    ThrowIfFailed(m_library->GetCleaningNames(names));
    return NamesOfArray(names);
}

std::vector<CString> CCachedDutyNameSource::DutyNamesForDate(const COleDateTime& date, int dutyFlag, int customNumber,
                                                             int meetingKind) const
{
    // The key keeps the date's time of day: the same day at two different times counts as two
    // questions.
    const auto key = std::make_tuple(static_cast<double>(static_cast<DATE>(date)), dutyFlag, customNumber, meetingKind);
    auto it = m_names.find(key);
    // An empty answer is stored as well and not asked for again. If the source throws, nothing is
    // stored and the next call asks anew.
    if (it == m_names.end())
        it = m_names.emplace(key, m_source.DutyNamesForDate(date, dutyFlag, customNumber, meetingKind)).first;
    // The caller gets a copy. SetupAssignmentCell moves its list into the cell, and the stored one
    // must stay whole.
    return it->second;
}

std::vector<CString> CCachedDutyNameSource::CleaningNames() const
{
    if (!m_bCleaning) {
        // The flag is set after the call, so a source that throws is asked again next time.
        m_cleaning = m_source.CleaningNames();
        m_bCleaning = true;
    }
    return m_cleaning;
}

int BuiltInTypeDutyFlag(int builtInIndex)
{
    // Ordered by index, not by value: index 8 gives 0x8000000 and index 9 the smaller 0x1000000.
    // Sorting the table would mix up the duties.
    static constexpr int flags[13] = {2,        4,         8,         64,        8192,      16384,     0x200000,
                                      0x800000, 0x8000000, 0x1000000, 0x2000000, 0x4000000, 0x10000000};
    return builtInIndex >= 0 && builtInIndex < 13 ? flags[builtInIndex] : 0;
}

int FixedAssignmentDutyFlag(int assignmentId)
{
    // The half-open ranges lean on the order of the ids: sound, platform, microphones, attendants,
    // cleaning.
    if (assignmentId >= AssignSound1 && assignmentId < AssignPlatform)
        return 256;
    if (assignmentId == AssignPlatform)
        return 32;
    if (assignmentId >= AssignPlatformMike && assignmentId < AssignAttendant1)
        return 16;
    if (assignmentId >= AssignAttendant1 && assignmentId < AssignCleaning1)
        return 1;
    return 0;
}

int MeetingKindOfRow(int rowKind)
{
    // The library counts midweek as 1 and weekend as 2, so a row kind has to pass through here
    // before a question.
    if (rowKind == RowWeekendMeeting)
        return 2;
    if (rowKind == RowMidweekMeeting)
        return 1;
    return 0;
}

DutyFlagOfColumn DutyFlagOfAssignment(const CDutyRota& rota, int id, int rowKind)
{
    DutyFlagOfColumn out;
    if (id >= AssignSound1 && id < AssignCleaning1)
        out.flag = FixedAssignmentDutyFlag(id);
    else if (id >= AssignCleaning1 && id < AssignCustomBase)
        out.cleaning = true;
    else if (const DutyRotaAssignmentType* type = AssignmentTypeOf(rota, id)) {
        // A type left out of this meeting returns with flag 0, which AssignmentCellChoices answers
        // with an empty list.
        if ((rowKind == RowWeekendMeeting && !type->bIncludeWT) || (rowKind == RowMidweekMeeting && !type->bIncludeTMS))
            return out;
        if (type->bBuiltIn) {
            out.flag = BuiltInTypeDutyFlag(type->nBuiltInIndex);
        } else {
            out.flag = kCustomDutyFlag;
            out.customNumber = type->nId;
        }
    }
    return out;
}

std::vector<CString> AssignmentCellChoices(const CDutyRota& rota, const COleDateTime& date, int rowKind, int col,
                                           const IDutyNameSource& source)
{
    if (rowKind == RowSpecialEvent || rowKind == RowNotes)
        return {};
    // An event held at a meeting keeps that meeting's duties: the brothers asked for are those of
    // the meeting of the date's weekday.
    const int meetingKind = rowKind == RowSpecialEventMeeting ? rota.MeetingKindOf(date) : rowKind;
    const DutyFlagOfColumn duty = DutyFlagOfAssignment(rota, rota.GetColumnAssignment(col), meetingKind);
    if (duty.cleaning)
        return source.CleaningNames();
    if (duty.flag == 0)
        return {};
    return source.DutyNamesForDate(date, duty.flag, duty.customNumber, MeetingKindOfRow(meetingKind));
}

void SetupAssignmentCell(CDutyRota& rota, const COleDateTime& date, int rowKind, int row, int col, const CString& name,
                         const IDutyNameSource& source)
{
    std::vector<CString> choices = AssignmentCellChoices(rota, date, rowKind, col, source);
    // The combo flag and old options stay untouched here, so readers of a cell must test read-only
    // besides combo.
    if (choices.empty()) {
        // Nobody can take it that day; a name stored in the document stays all the same.
        DutyRotaCell& cell = rota.Cell(row, col);
        if (!name.IsEmpty())
            cell.text = name;
        cell.state |= RotaCellReadOnly;
        return;
    }
    rota.SetCellCombo(row, col, std::move(choices), name);
}

void CDutyCellChoices::SetupCell(CDutyRota& rota, const COleDateTime& date, int kind, int row, int col,
                                 const CString& name) const
{
    SetupAssignmentCell(rota, date, kind, row, col, name, m_pass ? static_cast<const IDutyNameSource&>(*m_pass) : m_source);
}

void CDutyCellChoices::BeginPass() const
{
    // Passes may nest: two begins and two ends count 1, 2, 1, 0, and the cache lives from the
    // first begin to the last end.
    if (m_nPasses++ == 0)
        m_pass.emplace(m_source);
}

void CDutyCellChoices::EndPass() const
{
    // A surplus call leaves the count at 0; a negative one would keep the next BeginPass from
    // making a cache.
    if (m_nPasses > 0 && --m_nPasses == 0)
        m_pass.reset();
}
