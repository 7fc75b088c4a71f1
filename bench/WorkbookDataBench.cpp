// A year of workbook data applied to a schedule: the data file of 52 weeks read from its bytes and
// every week filled from it (target under 100 ms), and the week filling alone.
#include "midweek/data/ChristianLifeMinistryEntry.h"
#include "midweek/editor/core/WorkbookData.h"
#include "platform/afx/OleDateTime.h"

#include <benchmark/benchmark.h>
#include <tinyxml2.h>

#include <QString>

#include <memory>
#include <vector>

namespace {

// Measures how long a year of workbook data takes to reach a set of week records. DataFile fills
// 52 weeks, each set up by Reset, and prints them as one XML text. Both benchmarks make that text
// and a Schedule before the clock runs: one parses and applies it in each round, the other parses
// once and times the applying only. The gap between the two results is thus roughly the cost of
// parsing.
COleDateTime Monday(int index) { return COleDateTime(2025, 1, 6, 0, 0, 0) + COleDateTimeSpan(7 * index, 0, 0, 0); }

void Reset(CChristianLifeMinistryEntry& week, int index)
{
    COleDateTime date = Monday(index);
    // 30 December 1899 is day zero of an OLE date, so these two values carry a time of day only:
    // 19:00 and 10:00.
    COleDateTime midweek(1899, 12, 30, 19, 0, 0);
    COleDateTime weekend(1899, 12, 30, 10, 0, 0);
    week.InitialiseWeek(date, midweek, weekend, true);
}

// The data file of 52 full weeks, as the maker's archive brings it.
std::string DataFile()
{
    tinyxml2::XMLDocument document;
    tinyxml2::XMLElement* root = document.NewElement("MeetingWorkBook");
    root->SetAttribute("Version", kWorkbookDataVersion);
    document.InsertEndChild(root);
    for (int i = 0; i < 52; ++i) {
        CChristianLifeMinistryEntry week;
        Reset(week, i);
        week.WeeklyBibleReading = CString(QStringLiteral("ISAIAH %1-%2").arg(i + 1).arg(i + 2));
        week.CongregationBibleStudySourceMaterial = CString(QStringLiteral("lff lesson %1").arg(i));
        for (int t = 0; t < 5; ++t) {
            week.Themes.SetAt(t, CString(QStringLiteral("Theme %1 of week %2 with a longer title").arg(t).arg(i)));
            week.StudentMaterials.SetAt(t, CString(QStringLiteral("lmd lesson %1 point %2").arg(i).arg(t)));
        }
        week.WriteWorkbookXml(document);
    }
    tinyxml2::XMLPrinter printer;
    document.Print(&printer);
    // CStr points into the printer's own buffer; the return copies it into the string before the
    // printer is destroyed.
    return printer.CStr();
}

struct Schedule
{
    Schedule()
    {
        for (int i = 0; i < 52; ++i) {
            records.push_back(std::make_unique<CChristianLifeMinistryEntry>());
            Reset(*records.back(), i);
            // The raw pointer stays good while records grows, because the vector moves the
            // unique_ptr and not the week behind it.
            weeks.push_back(records.back().get());
        }
    }
    std::vector<std::unique_ptr<CChristianLifeMinistryEntry>> records;
    std::vector<CChristianLifeMinistryEntry*> weeks;
};

void BM_ReadAndApplyWorkbookData52Weeks(benchmark::State& state)
{
    const std::string bytes = DataFile();
    Schedule schedule;
    auto round = [&] {
        tinyxml2::XMLDocument document;
        document.Parse(bytes.data(), bytes.size());
        const WorkbookApplyResult result = ApplyWorkbookData(document, schedule.weeks, 0, 51);
        if (result.weeksRead != 52)
            state.SkipWithError("not every week was read");
        benchmark::DoNotOptimize(result.weeksRead);
    };
    // One untimed round first, so that the timed ones write over weeks that already hold the data.
    round();
    for (auto _ : state)
        round();
    state.counters["bytes"] = static_cast<double>(bytes.size());
}
BENCHMARK(BM_ReadAndApplyWorkbookData52Weeks)->Unit(benchmark::kMillisecond);

void BM_ApplyParsedWorkbookData52Weeks(benchmark::State& state)
{
    const std::string bytes = DataFile();
    tinyxml2::XMLDocument document;
    document.Parse(bytes.data(), bytes.size());
    Schedule schedule;
    ApplyWorkbookData(document, schedule.weeks, 0, 51);
    for (auto _ : state)
        benchmark::DoNotOptimize(ApplyWorkbookData(document, schedule.weeks, 0, 51).weeksRead);
}
BENCHMARK(BM_ApplyParsedWorkbookData52Weeks)->Unit(benchmark::kMillisecond);

}  // namespace
