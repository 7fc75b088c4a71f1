/*
 * Fills schedule columns by passing a rotating list of qualified people through the weeks. A run
 * first notes, for each week it may change, the names in columns it leaves alone; then it works
 * through the items one after another. Items that avoid conflicts add their picks to the same
 * table of used names, so earlier items limit later ones. That table is indexed by position in the
 * week list and needs a row for every week. People and events are reached only through the source
 * interface, which the class at the end answers from the tools library and an event lookup.
 */
#include "midweek/editor/core/AutoAssign.h"

#include "midweek/data/ChristianLifeMinistryEntry.h"
#include "platform/com/ComError.h"
#include "services/NameRotation.h"
#include "services/StaticTables.h"
#include "services/ToolsAccess.h"

#include <algorithm>

namespace {

// The Living parts a week has: index 0 one part, 1 two, 2 three.
constexpr WORD kLivingTwoParts = 1;
constexpr WORD kLivingThreeParts = 2;
constexpr int kVideoconferenceConvention = 5;

bool Contains(const std::vector<CString>& names, const CString& name)
{
    return std::find(names.begin(), names.end(), name) != names.end();
}

}  // namespace

// Gives -1 for a column outside the table, so the result must not be used as an index unchecked.
int AutoAssignColumnRole(int column)
{
    return column >= 0 && column < ASSIGNMENT_COLUMN_COUNT ? AssignmentColumnTypes[static_cast<size_t>(column)] : -1;
}

WeekTextGetter AutoAssignColumnGetter(int column)
{
    const auto& getters = GetRoleGetters();
    const auto found = getters.find(AutoAssignColumnRole(column));
    // A role without a getter gives null, which callers have to test before calling.
    return found == getters.end() ? nullptr : found->second;
}

bool ColumnAppliesToWeek(const AutoAssignItem& item, const CChristianLifeMinistryEntry* week)
{
    if (!week)
        return false;
    const int role = AutoAssignColumnRole(item.column);
    const bool anyAux = week->AuxClass1 || week->AuxClass2;
    if (week->CircuitVisit && (role == 13 || role == 14))
        return false;
    // Role 1 is open when either auxiliary class is in use, so a week with only AuxClass2 still
    // fills it; role 2 needs AuxClass2 itself.
    if ((role == 1 && !anyAux) || (role == 2 && !week->AuxClass2))
        return false;
    // The index is one less than the number of parts: at 1, role 11 passes and role 12 is refused.
    if (item.assignmentFlag == 0x20000 && ((role == 11 && week->LivingItemCountIndex < kLivingTwoParts) ||
                                           (role == 12 && week->LivingItemCountIndex < kLivingThreeParts)))
        return false;
    // Role 7 needs only the teaching part; roles 8 and 9 follow the same class rule as roles 1 and
    // 2.
    if (item.assignmentFlag == 0x8000 && role >= 7 && role <= 9) {
        if (!week->TeachingIncluded || (role == 8 && !anyAux) || (role == 9 && !week->AuxClass2))
            return false;
    }
    return true;
}

bool WeekQualifiesForAutoAssign(int mode, const CChristianLifeMinistryEntry* week, IAutoAssignSource& source)
{
    if (!week || week->Locked)
        return false;
    // "All weeks" means the schedule's own; the referenced schedule's weeks need their own choice.
    if (week->Referenced && mode == AUTO_ASSIGN_ALL_WEEKS)
        return false;
    // One of these exceptions is enough to open a special-event week, and the event source is then
    // not asked.
    if (!week->SpecialEvent || week->CircuitVisit || week->CircuitVisitGroup || week->BethelSpeakerServiceTalk)
        return true;
    // Decided before the event lookup, so a Memorial week depends on the day alone, whatever type
    // the event has.
    if (week->Memorial)
        return IsWeekendDay(week->SpecialEventDate);
    int type = -1;
    // The type is read only after a successful lookup; a date without an event keeps the week
    // closed.
    return source.GetSpecialEventType(week->SpecialEventDate, type) && type == kVideoconferenceConvention;
}

std::vector<WeekTextGetter> GetUnassignedColumnGetters(const std::vector<AutoAssignItem>& items)
{
    std::vector<WeekTextGetter> getters;
    for (int column = 0; column < ASSIGNMENT_COLUMN_COUNT; ++column) {
        const bool covered =
            std::any_of(items.begin(), items.end(), [column](const AutoAssignItem& i) { return i.column == column; });
        if (!covered)
            if (WeekTextGetter getter = AutoAssignColumnGetter(column))
                getters.push_back(getter);
    }
    return getters;
}

void AutoAssignColumn(const AutoAssignItem& item, int mode, const std::vector<CChristianLifeMinistryEntry*>& weeks,
                      int currentWeek, UsedNamesTable& used, IAutoAssignSource& source, std::mt19937& random,
                      AutoAssignOutcome& outcome)
{
    if (!item.setter)
        return;
    std::vector<CString> rotation = source.NamesByAssignment(item.assignmentFlag);
    // Leaves the names already in the column as they are, and also keeps the modulo below from
    // dividing by zero.
    if (rotation.empty()) {
        outcome.columnsWithoutPeople.push_back(item.column);
        return;
    }
    CString start = item.startingName;
    if (start.IsEmpty())
        start = rotation[random() % rotation.size()];
    RotateNameList(start, &rotation);

    // The selected-week choice narrows the range to one week. A currentWeek of -1 gives first -1
    // and last -1, the loop starts at 0 and does not run; an index past the end is stopped by the
    // size test.
    const int first = mode == AUTO_ASSIGN_SELECTED_WEEK ? currentWeek : 0;
    const int last = mode == AUTO_ASSIGN_SELECTED_WEEK ? currentWeek : static_cast<int>(weeks.size()) - 1;
    for (int w = std::max(first, 0); w <= last && w < static_cast<int>(weeks.size()); ++w) {
        CChristianLifeMinistryEntry* week = weeks[static_cast<size_t>(w)];
        if (!week || !WeekQualifiesForAutoAssign(mode, week, source) || !ColumnAppliesToWeek(item, week))
            continue;
        // Asked again for each week because the answer depends on the date. It only filters; the
        // order of choice comes from the rotation.
        const std::vector<CString> offered = source.NamesByAssignmentForWeek(item.assignmentFlag, week->WeekDate);
        std::vector<CString>& busy = used[static_cast<size_t>(w)];
        auto taken = rotation.end();
        // The first acceptable name from the front wins, and those passed over keep their place.
        // With A, B, C and A not offered, B is taken and the list becomes A, C, B, so A is tried
        // first again next week.
        for (auto it = rotation.begin(); it != rotation.end(); ++it) {
            if (!Contains(offered, *it) || (item.avoidConflicts && Contains(busy, *it)))
                continue;
            taken = it;
            break;
        }
        if (taken == rotation.end()) {
            // Nobody may take it this week: the slot stays empty rather than going to someone
            // who is away or already busy, and the user is told.
            item.setter(*week, CString());
            outcome.emptySlots.push_back({w, item.column});
            continue;
        }
        // Copied before the erase, which invalidates the iterator and the element it points to.
        const CString name = *taken;
        if (item.avoidConflicts)
            busy.push_back(name);
        rotation.erase(taken);
        rotation.push_back(name);
        item.setter(*week, name);
    }
}

AutoAssignOutcome RunAutoAssignColumns(const std::vector<AutoAssignItem>& items, int mode,
                                       const std::vector<CChristianLifeMinistryEntry*>& weeks, int currentWeek,
                                       IAutoAssignSource& source, std::mt19937& random)
{
    AutoAssignOutcome outcome;
    if (!source.IsAvailable()) {
        outcome.sourceMissing = true;
        return outcome;
    }
    // Row w belongs to weeks[w], so the week list must not change during the run.
    UsedNamesTable used(weeks.size());
    const std::vector<WeekTextGetter> untouched = GetUnassignedColumnGetters(items);
    for (size_t w = 0; w < weeks.size(); ++w) {
        // Also refuses null weeks, so the getters below can dereference the entry. Old names in
        // columns covered by an item are not collected and do not block new picks.
        if (!WeekQualifiesForAutoAssign(mode, weeks[w], source))
            continue;
        for (WeekTextGetter getter : untouched) {
            const CString name = getter(*weeks[w]);
            if (!name.IsEmpty())
                used[w].push_back(name);
        }
    }
    // List order matters: with conflicts avoided, an earlier item gets first claim on a person.
    for (const AutoAssignItem& item : items)
        AutoAssignColumn(item, mode, weeks, currentWeek, used, source, random, outcome);
    return outcome;
}

void AddHistoryBeyondSchedule(NameHistoryIndex& index, const std::vector<ToolsLib::WeekHistoryItemPtr>& items,
                              const AssignmentIndexLabels& labels)
{
    using R = ToolsLib::WeekHistoryItem;
    struct Labelled
    {
        R::Role role;
        int code;
        UINT label;
    };
    // All three teaching classes share code 7, as in BuildNameHistoryIndex. Roles 16 to 18 are
    // handled outside the table because their text comes from the user's labels, not from a string
    // id.
    static const Labelled kLabelled[] = {
        {R::Chairman, 0, 5138},     {R::Counsellor1, 1, 5139},   {R::Counsellor2, 2, 5140},
        {R::OpeningPrayer, 3, 5141}, {R::ConcludingPrayer, 15, 5142}, {R::Treasure1, 4, 5143},
        {R::Treasure2, 5, 5144},    {R::TeachingMain, 7, 1496},  {R::TeachingAux1, 7, 1497},
        {R::TeachingAux2, 7, 1498}, {R::Living1, 10, 5145},      {R::Living2, 11, 5146},
        {R::Living3, 12, 4095},     {R::CBSConductor, 13, 5147}, {R::CBSReader, 14, 5148},
    };
    for (const auto& item : items) {
        if (!item)
            continue;
        const COleDateTime date = item->GetDate();
        AddIndexEntryByText(index, 16, labels.Host, date, item->GetName(R::VideoConferenceHost));
        AddIndexEntryByText(index, 17, labels.Cohost, date, item->GetName(R::VideoConferenceCohost));
        AddIndexEntryByText(index, 18, labels.ZoomAttendant, date, item->GetName(R::ZoomAttendant));
        for (const Labelled& entry : kLabelled)
            AddIndexEntryByLabelId(index, entry.code, entry.label, date, item->GetName(entry.role));
    }
}

CToolsAutoAssignSource::CToolsAutoAssignSource(IToolsLibraryPtr library, bool foreignGroup, EventLookup events)
    : m_library(std::move(library)), m_bForeignGroup(foreignGroup), m_events(std::move(events))
{
}

std::vector<CString> CToolsAutoAssignSource::NamesByAssignment(int bit)
{
    std::vector<CString> names;
    if (!m_library)
        return names;
    CStringArray found;
    // A failed query leaves as an exception; an empty list would be reported as a column nobody is
    // qualified for.
    ThrowIfFailed(m_library->GetPublishersWithAssignment(bit, m_bForeignGroup, true, found));
    for (INT_PTR n = 0; n < found.GetSize(); ++n)
        names.push_back(found.GetAt(n));
    return names;
}

std::vector<CString> CToolsAutoAssignSource::NamesByAssignmentForWeek(int bit, const COleDateTime& weekDate)
{
    std::vector<CString> names;
    if (!m_library)
        return names;
    PublisherSummaryMap records;
    ToolsGetPickerRecords(m_library, bit, weekDate, m_bForeignGroup, records);
    // Only the keys are needed, and their order is irrelevant because AutoAssignColumn just tests
    // membership.
    for (const auto& [name, record] : records)
        names.push_back(name);
    return names;
}

bool CToolsAutoAssignSource::GetSpecialEventType(const COleDateTime& date, int& type)
{
    // Calling an empty std::function would throw, so a source built without a lookup reports no
    // event.
    return m_events && m_events(date, type);
}
