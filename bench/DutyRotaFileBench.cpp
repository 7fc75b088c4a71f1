// Opening and saving a duty rota of one year: 104 meetings, 19 duty columns and 11 assignment
// types, every cell a drop-down of 20 names with one given.
#include "rota/editor/core/TmblFile.h"
#include "services/HalvornApp.h"

#include "bench/support/DutyRotaYears.h"

#include <benchmark/benchmark.h>

#include <QTemporaryDir>

namespace {

// Builds a filled one-year rota and a path in a temporary folder, afresh for each benchmark and
// outside its timed loop. Saving writes that rota over the same file in every pass. Opening
// depends on one save made beforehand and then reads the file back.
struct Year
{
    Year()
    {
        bench_support::FillNamedYear(rota, names);
        path = CString(dir.filePath(QStringLiteral("year.TMBL")));
    }
    CHalvornApp app;
    std::vector<CString> names;
    CDutyRota rota;
    QTemporaryDir dir;
    CString path;
};

void BM_SaveRotaYear(benchmark::State& state)
{
    Year year;
    CString error;
    for (auto _ : state) {
        if (!SaveTmblFile(year.path, year.rota, error))
            state.SkipWithError(error.ToStdString().c_str());
    }
    state.counters["rows"] = year.rota.GetDataRowEnd() - 1;
    state.counters["columns"] = year.rota.GetColumnCount();
}
BENCHMARK(BM_SaveRotaYear)->Unit(benchmark::kMillisecond);

void BM_OpenRotaYear(benchmark::State& state)
{
    Year year;
    CString error;
    // Done before the loop, so that only reading is timed.
    SaveTmblFile(year.path, year.rota, error);
    for (auto _ : state) {
        // A new rota for each pass keeps loads independent; its construction and destruction count
        // in the time.
        CDutyRota loaded;
        if (!LoadTmblFile(year.path, loaded, TmblLoadContext(), error))
            state.SkipWithError(error.ToStdString().c_str());
        benchmark::DoNotOptimize(loaded.GetRowCount());
    }
}
BENCHMARK(BM_OpenRotaYear)->Unit(benchmark::kMillisecond);

}  // namespace
