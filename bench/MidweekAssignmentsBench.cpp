// The editor's assignment work over a year: the per-name index of 52 history weeks and 52 schedule
// weeks, and an automatic assignment of all 18 columns over 52 weeks and 80 publishers asked
// through the tools library.
#include "midweek/data/ChristianLifeMinistryEntry.h"
#include "midweek/editor/core/AssignmentIndex.h"
#include "midweek/editor/core/AutoAssign.h"
#include "services/StaticTables.h"
#include "toolslib/ToolsLibrary.h"

#include <benchmark/benchmark.h>

#include <QTemporaryDir>

#include <memory>
#include <random>
#include <vector>

namespace midweek_assignments_bench {

// Measures two kinds of work on repeatable data: indexing who was assigned when, and filling the
// assignments automatically. Monday and Name turn plain numbers into dates and publishers, and
// MakeWeeks combines them into schedule weeks for both benchmarks. The index is built from history
// first and then extended with the schedule. Automatic assignment gets its candidates through
// LibrarySource, which puts the questions to a tools library filled before timing starts.
const COleDateTime kFirst(2025, 1, 6, 0, 0, 0);

// Negative numbers reach back before kFirst: Monday(-52) is 364 days earlier, 8 January 2024.
COleDateTime Monday(int n) { return kFirst + COleDateTimeSpan(7 * n, 0, 0, 0); }

// Wraps after 80 names, so Name(80) is "Publisher 00" again. Callers pass numbers from zero up; a
// negative one would give a negative remainder and a name outside the set.
CString Name(int n)
{
    CString name;
    name.Format(u"Publisher %02d", n % 80);
    return name;
}

// The caller owns the weeks and must keep the vector alive while raw pointers taken from it are in
// use.
std::vector<std::unique_ptr<CChristianLifeMinistryEntry>> MakeWeeks()
{
    std::vector<std::unique_ptr<CChristianLifeMinistryEntry>> weeks;
    for (int w = 0; w < 52; ++w) {
        auto week = std::make_unique<CChristianLifeMinistryEntry>();
        week->WeekDate = Monday(w);
        week->AuxClass1 = week->AuxClass2 = week->TeachingIncluded = true;
        week->LivingItemCountIndex = 2;
        // Each week starts 11 names further on: week 7 starts at 77, so its slot 3 reaches 80 and
        // wraps to "Publisher 00".
        for (int n = 0; n < CChristianLifeMinistryEntry::NameCount; ++n)
            week->Names.SetAt(n, Name(w * 11 + n));
        week->Prayers.SetAt(0, Name(w * 3 + 1));
        week->Prayers.SetAt(1, Name(w * 3 + 2));
        for (int c = 0; c < 3; ++c)
            week->TeachingNames.SetAt(c, Name(w * 5 + c));
        week->VideoConferenceHost = Name(w + 40);
        week->DiscussionVideoTheme = u"Theme";
        weeks.push_back(std::move(week));
    }
    return weeks;
}

void BM_AssignmentIndexOverAYear(benchmark::State& state)
{
    const AssignmentIndexLabels labels{u"Host", u"Co-host", u"Zoom Attendant"};
    AssignmentHistoryMap history;
    for (int w = 0; w < 52; ++w) {
        auto record = std::make_unique<AssignmentHistoryInfo>();
        // The history runs from 8 January to 30 December 2024 and ends one week before the first
        // schedule week, so the two years do not overlap.
        record->Date = Monday(w - 52);
        record->Chairman = Name(w);
        record->PrayerOpen = Name(w + 1);
        record->PrayerClose = Name(w + 2);
        record->CBSConductor = Name(w + 3);
        record->CBSReader = Name(w + 4);
        for (int n = 0; n < 6; ++n) {
            record->ItemNames.Add(Name(w + 5 + n));
            record->ItemThemes.Add(CString(u"Theme"));
            record->ItemMethods.Add(CString(u"Talk"));
            record->TeachingNames[n] = Name(w + 20 + n);
        }
        // The key has a fixed width, such as 20240108, so it is unique for each week and its text
        // order is date order.
        history[Monday(w - 52).Format(u"%Y%m%d")] = std::move(record);
    }
    const auto owned = MakeWeeks();
    std::vector<const CChristianLifeMinistryEntry*> weeks;
    for (const auto& week : owned)
        weeks.push_back(week.get());
    NameHistoryIndex snapshot;
    NameHistoryIndex live;
    for (auto _ : state) {
        // The snapshot covers the history alone and has to be ready before the rebuild, which
        // combines it with the schedule weeks into the live index.
        BuildNameHistoryIndex(history, labels, snapshot);
        RebuildAssignmentIndex(snapshot, weeks, labels, live);
        benchmark::DoNotOptimize(live.size());
    }
}
BENCHMARK(BM_AssignmentIndexOverAYear)->Unit(benchmark::kMillisecond);

// What the editor asks of the publisher database, straight from the tools library.
class LibrarySource : public IAutoAssignSource
{
public:
    // Keeps only a reference, so the library must outlive this source.
    explicit LibrarySource(ToolsLib::CToolsLibrary& tools) : m_tools(tools) {}
    bool IsAvailable() const override { return true; }
    std::vector<CString> NamesByAssignment(int bit) override
    {
        CStringArray names;
        m_tools.GetPublishersWithAssignment(bit, false, true, names);
        std::vector<CString> result;
        for (INT_PTR n = 0; n < names.GetSize(); ++n)
            result.push_back(names.GetAt(n));
        return result;
    }
    // The library takes the week as the plain OLE day number in m_dt and answers with publisher
    // records, of which only the names are passed on.
    std::vector<CString> NamesByAssignmentForWeek(int bit, const COleDateTime& week) override
    {
        std::vector<ToolsLib::PublisherPtr> publishers;
        m_tools.GetPickerRecords(bit, week.m_dt, publishers);
        std::vector<CString> result;
        for (const auto& p : publishers)
            result.push_back(p->GetName());
        return result;
    }
    // Reports no special event for any week and leaves the output argument untouched.
    bool GetSpecialEventType(const COleDateTime&, int&) override { return false; }

private:
    ToolsLib::CToolsLibrary& m_tools;
};

void BM_AutoAssignAYearOverEightyPublishers(benchmark::State& state)
{
    QTemporaryDir dir;
    ToolsLib::CToolsLibrary tools;
    tools.OpenPublisherDatabase(CString(dir.path() + QStringLiteral("/publishers.xml")));
    // A fixed seed, used with plain remainders instead of a library distribution, gives the same
    // database on each run and platform.
    std::mt19937 make(80);
    static const int kBits[] = {0x2, 0x4, 0x8, 0x40, 0x2000, 0x4000, 0x8000, 0x10000, 0x20000, 0x200000, 0x400000};
    for (int p = 0; p < 80; ++p) {
        bool added = false;
        tools.AddPublisher(Name(p), CString(), 0, 1, 1, false, true, true, &added);
        ToolsLib::PublisherPtr publisher;
        bool found = false;
        // Fetches the record just added, so that its flags and absences can be set through the
        // pointer.
        tools.FindPublisher(Name(p), publisher, &found);
        // Each flag is given with a chance of one in three, about four of the eleven for a
        // publisher.
        for (int bit : kBits)
            if (make() % 3 == 0)
                publisher->SetAssignment(bit, true);
        // Absences last Monday to Sunday and start 10 to 19 weeks apart, which gives each
        // publisher three to six a year. As w starts at 0, all 80 are away in the first week.
        for (int w = 0; w < 52; w += 10 + static_cast<int>(make() % 10))
            publisher->GetAvailability()->AddUnavailableDates(Monday(w), Monday(w) + COleDateTimeSpan(6, 0, 0, 0));
    }
    std::vector<AutoAssignItem> items;
    // The column number is also the index into both tables, so flag and setter belong to the same
    // column.
    for (int column = 0; column < ASSIGNMENT_COLUMN_COUNT; ++column) {
        AutoAssignItem item;
        item.column = column;
        item.avoidConflicts = true;
        item.assignmentFlag = AssignmentColumnFlags[static_cast<size_t>(column)];
        item.setter = AssignmentSetterTable[static_cast<size_t>(column)];
        items.push_back(item);
    }
    const auto owned = MakeWeeks();
    std::vector<CChristianLifeMinistryEntry*> weeks;
    for (const auto& week : owned)
        weeks.push_back(week.get());
    LibrarySource source(tools);
    // Neither the weeks nor this generator is reset between passes, so a later pass continues from
    // the state the earlier one left.
    std::mt19937 random(52);
    for (auto _ : state) {
        const AutoAssignOutcome outcome = RunAutoAssignColumns(items, AUTO_ASSIGN_ALL_WEEKS, weeks, 0, source, random);
        benchmark::DoNotOptimize(outcome.emptySlots.size());
    }
}
BENCHMARK(BM_AutoAssignAYearOverEightyPublishers)->Unit(benchmark::kMillisecond);

}  // namespace midweek_assignments_bench
