// Opening and saving a schedule document of 52 weeks.
#include "midweek/editor/core/MidweekSchedule.h"
#include "midweek/editor/core/MwbFile.h"
#include "services/HalvornApp.h"

#include <benchmark/benchmark.h>

#include <QTemporaryDir>

namespace {

// Builds a year's schedule with a chairman in every week and a path in a temporary folder, for
// each benchmark anew and untimed. Saving takes the header and weeks from the schedule within the
// timed loop. Opening needs a file saved beforehand, reads it into contents and hands those to a
// new schedule.
struct Year
{
    Year()
    {
        schedule.m_dateStart = COleDateTime(2025, 1, 6, 0, 0, 0);
        // The Sunday of the 52nd week, 363 days after the first Monday.
        schedule.m_dateEnd = COleDateTime(2026, 1, 4, 0, 0, 0);
        schedule.BuildWeekList({}, MWB_NO_FOREIGN_GROUP);
        // The weeks exist only after BuildWeekList.
        for (int n = 0; n < schedule.GetWeekCount(); ++n)
            schedule.GetWeek(n)->SetChairman(u"Anton Berg");
        path = CString(dir.filePath(QStringLiteral("year.MWB")));
    }
    CHalvornApp app;
    CMidweekSchedule schedule;
    QTemporaryDir dir;
    CString path;
};

void BM_SaveYear(benchmark::State& state)
{
    Year year;
    CString error;
    for (auto _ : state) {
        if (!SaveMwbFile(year.path, year.schedule.GetDocumentHeader(false, MWB_NO_FOREIGN_GROUP),
                         year.schedule.GetDocumentWeeks(false), error))
            state.SkipWithError(error.ToStdString().c_str());
    }
    state.counters["weeks"] = year.schedule.GetWeekCount();
}
BENCHMARK(BM_SaveYear)->Unit(benchmark::kMillisecond);

void BM_OpenYear(benchmark::State& state)
{
    Year year;
    CString error;
    SaveMwbFile(year.path, year.schedule.GetDocumentHeader(false, MWB_NO_FOREIGN_GROUP),
                year.schedule.GetDocumentWeeks(false), error);
    for (auto _ : state) {
        MwbFileContents contents;
        if (!LoadMwbFile(year.path, contents, error))
            state.SkipWithError(error.ToStdString().c_str());
        CMidweekSchedule loaded;
        // Contents are loaded anew for each pass because this call takes them over; the fixed date
        // keeps runs independent of today.
        loaded.TakeDocument(contents, false, COleDateTime(2025, 3, 3, 0, 0, 0));
        benchmark::DoNotOptimize(loaded.GetWeekCount());
    }
}
BENCHMARK(BM_OpenYear)->Unit(benchmark::kMillisecond);

}  // namespace
