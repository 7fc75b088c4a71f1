/*
 * Builds a dated list of student assignments with study point flags for each person, and
 * separately a text summary of how often people serve in chosen weeks. Rebuild feeds saved history
 * and then the given weeks through AddStudentHistoryLine, which drops repeats and updates the
 * flags, and sorts the lines at the end. The flags therefore depend on the order of adding, not on
 * the sorted dates. BuildQuickSummary shares none of this state and counts directly from the week
 * records.
 */
#include "midweek/reports/core/StudentHistory.h"

#include "midweek/data/ChristianLifeMinistryEntry.h"
#include "services/HalvornApp.h"
#include "services/ToolsAccess.h"

#include <algorithm>

namespace {

// A point beyond the flag array is ignored, so odd values in saved records do no harm to the
// array.
void SetFlag(StudyPointFlags& flags, unsigned int point, bool value)
{
    if (point < flags.size())
        flags[point] = value;
}

}  // namespace

void CStudentHistory::Clear()
{
    m_lines.clear();
    m_index.clear();
}

// Gives the line for an assignment, either new or already present, or null for an empty or deleted
// name. The lines are held by unique_ptr, so the returned pointer stays valid while the list grows
// or is sorted, until Clear.
StudentHistoryLine* CStudentHistory::AddStudentHistoryLine(const COleDateTime& date, const CString& name,
                                                           const CString& text, unsigned int kind,
                                                           unsigned int studyPoint, unsigned int nextStudyPoint)
{
    if (name.IsEmpty() || name == CString(kDeletedPublisherName))
        return nullptr;
    for (const auto& line : m_lines)
    {
        // The study points are not part of the comparison. A repeat returns the first line and
        // changes neither its points nor the person's flags.
        if (line->Date == date && line->Name == name && line->Text == text && line->Kind == kind)
            return line.get();
    }
    auto line = std::make_unique<StudentHistoryLine>();
    line->Date = date;
    line->Name = name;
    line->Text = text;
    line->Kind = kind;
    line->StudyPoint = studyPoint;
    line->NextStudyPoint = nextStudyPoint;
    auto [entry, created] = m_index.try_emplace(name);
    if (created)
        entry->second.fill(false);
    // The order matters. Point 5 with next point 6 clears 5 and sets 6, but if the next point is 5
    // again, the second call must win and leave it set. With no next point (0), the point itself
    // is set again below.
    SetFlag(entry->second, studyPoint, false);
    SetFlag(entry->second, nextStudyPoint, true);
    if (nextStudyPoint == 0)
        SetFlag(entry->second, studyPoint, true);
    m_lines.push_back(std::move(line));
    // The local pointer was moved from and is null by now, so the address comes from the list.
    return m_lines.back().get();
}

// Without a current week the history stays empty, since the old content is cleared first. Saved
// records go in before the weeks, so where both hold the same assignment the saved line is the one
// kept.
void CStudentHistory::Rebuild(const AssignmentHistoryMap& history,
                              const std::vector<const CChristianLifeMinistryEntry*>& weeks, bool hasCurrentWeek)
{
    Clear();
    if (!hasCurrentWeek)
        return;

    for (const auto& [key, record] : history)
    {
        const int places = static_cast<int>(record->StudentNames.GetSize());
        for (int i = 0; i < places; ++i)
        {
            // The arrays of a record can be shorter than its list of names; a missing value counts
            // as 0.
            auto at = [](const CUIntArray& array, int index) {
                return index < array.GetSize() ? array.GetAt(index) : 0u;
            };
            const CString type = i < record->StudentTypes.GetSize() ? record->StudentTypes.GetAt(i) : CString();
            StudentHistoryLine* line =
                AddStudentHistoryLine(record->Date, record->StudentNames.GetAt(i), type, at(record->StudentPositions, i),
                                      at(record->StudentCounsel, i), at(record->StudentNextCounsel, i));
            if (line == nullptr)
                continue;
            // Each class takes nine places: the reading, which has no partner, then four pairs.
            // Place 12 is slot 3 and pairs with 13, place 13 is slot 4 and pairs with 12, and
            // place 9 is the reading of the second class.
            const int slot = i % 9;
            const int neighbour = slot == 0 ? -1 : (slot % 2 == 1 ? i + 1 : i - 1);
            if (neighbour >= 0 && neighbour < places && !record->StudentNames.GetAt(neighbour).IsEmpty())
                line->Partner = record->StudentNames.GetAt(neighbour);
        }
    }

    const CString assistantLabel = LoadText(966);
    for (const CChristianLifeMinistryEntry* week : weeks)
    {
        if (week == nullptr)
            continue;
        const bool classInUse[3] = {true, week->AuxClass1 || week->AuxClass2, week->AuxClass2};
        for (int c = 0; c < 3; ++c)
        {
            if (!classInUse[c])
                continue;
            // In the first week of a month the reading of the first class is the one student part
            // recorded; the other classes and the items are passed over.
            if (!(c > 0 && week->FirstWeekOfMonth))
                AddStudentHistoryLine(week->WeekDate, week->Students[c].GetAt(0), week->GetHistoryTypeLabel(c, 0), 0,
                                      week->StudyPoints[c].GetAt(0), 0);
            if (week->FirstWeekOfMonth)
                continue;
            for (int k = 1; k <= 4; ++k)
            {
                CString student;
                CString assistant;
                UINT point = 0;
                week->GetStudentItem(c, k, student, assistant, point);
                // A lesson number carries its point in the high byte. Just the lesson is kept, so
                // 773 becomes 5.
                if (week->StudyPointSchemes[k] == 1)
                    point &= 0xFF;
                // The kinds match the place numbers within a class: item 2 gives 3 for the student
                // and 4 for the assistant.
                StudentHistoryLine* studentLine = AddStudentHistoryLine(
                    week->WeekDate, student, week->GetHistoryTypeLabel(c, k), static_cast<unsigned int>(2 * k - 1), point, 0);
                StudentHistoryLine* assistantLine =
                    AddStudentHistoryLine(week->WeekDate, assistant, assistantLabel, static_cast<unsigned int>(2 * k), 0, 0);
                // Either line can be null when its name is empty or deleted, so each is tested
                // alone. A line already added from the saved history gets its partner replaced
                // here.
                if (studentLine != nullptr)
                    studentLine->Partner = assistant;
                if (assistantLine != nullptr)
                    assistantLine->Partner = student;
            }
        }
    }

    // Being stable, the sort keeps lines of the same date in the order they were added.
    std::stable_sort(m_lines.begin(), m_lines.end(),
                     [](const auto& a, const auto& b) { return a->Date < b->Date; });
}

// The two lists run in parallel and the shorter one ends the loop. The old content of lines is
// replaced, and false means that nobody was counted.
bool BuildQuickSummary(const std::vector<const CChristianLifeMinistryEntry*>& weeks, const std::vector<bool>& chosen,
                       std::vector<CString>& lines, bool byTotalCount)
{
    using Counters = std::array<unsigned int, 7>;
    std::map<CString, Counters> people;
    // Adds one to a person's counter. A person enters the map just when counted, so nobody in it
    // has a total of 0. Someone with two parts in one week is counted twice.
    auto count = [&people](const CString& name, int counter) {
        if (name.IsEmpty())
            return;
        auto [entry, created] = people.try_emplace(name);
        if (created)
            entry->second.fill(0);
        ++entry->second[static_cast<std::size_t>(counter)];
    };
    for (std::size_t i = 0; i < chosen.size() && i < weeks.size(); ++i)
    {
        const CChristianLifeMinistryEntry* week = weeks[i];
        if (!chosen[i] || week == nullptr || week->NoMeeting)
            continue;
        count(week->Names.GetAt(0), 0);
        count(week->AuxCounsellor1, 1);
        count(week->AuxCounsellor2, 1);
        count(week->Names.GetAt(1), 2);
        count(week->Names.GetAt(2), 2);
        if (week->FirstWeekOfMonth)
            count(week->Names.GetAt(3), 3);
        count(week->Names.GetAt(4), 4);
        // The index is one less than the number of these places in use: 0 counts place 4 alone, 2
        // counts places 4 to 6. All of them share counter 4.
        if (week->LivingItemCountIndex >= 1)
            count(week->Names.GetAt(5), 4);
        if (week->LivingItemCountIndex == 2)
            count(week->Names.GetAt(6), 4);
        // Places 8 and 9 do not count in a week with a circuit visit.
        if (!week->CircuitVisit)
        {
            count(week->Names.GetAt(8), 5);
            count(week->Names.GetAt(9), 6);
        }
    }

    std::vector<std::pair<CString, Counters>> order(people.begin(), people.end());
    auto total = [](const Counters& counters) {
        unsigned int sum = 0;
        for (unsigned int value : counters)
            sum += value;
        return sum;
    };
    if (byTotalCount)
    {
        // The map gives the names in ascending order. Reversing them before the stable sort puts
        // equal totals in descending name order: A 2, B 3, C 2 becomes B, C, A.
        std::reverse(order.begin(), order.end());
        std::stable_sort(order.begin(), order.end(),
                         [&total](const auto& a, const auto& b) { return total(a.second) > total(b.second); });
    }

    // One text for each counter, in counter order; each is formatted with a single number.
    static constexpr UINT kCounterTexts[7] = {985, 5065, 986, 987, 988, 989, 990};
    lines.clear();
    for (const auto& [name, counters] : order)
    {
        CString line;
        line.Format(CString(u"%s: %d"), name, static_cast<int>(total(counters)));
        CString parts;
        for (int c = 0; c < 7; ++c)
        {
            if (counters[static_cast<std::size_t>(c)] == 0)
                continue;
            CString part;
            part.Format(LoadText(kCounterTexts[c]), static_cast<int>(counters[static_cast<std::size_t>(c)]));
            if (!parts.IsEmpty())
                parts += CString(u" ");
            parts += part;
        }
        // Cuts the first two characters of the joined parts, so the opening two characters of a
        // counter text show from the second part on but not in the first.
        line += CString(u" (") + parts.Mid(2) + CString(u")");
        lines.push_back(line);
    }
    return !lines.empty();
}
