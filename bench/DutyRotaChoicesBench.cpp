// The choices of every duty cell of a one-year rota (104 meetings, 19 duty columns, 11 custom
// types) from a publishers database of 150 brothers with duty flags, absences and exclusions,
// as the editor computes them on opening and after the database was edited. Target: < 50 ms.
#include "rota/editor/core/DutyRota.h"
#include "services/HalvornApp.h"

#include "bench/support/DutyRotaYears.h"

#include <benchmark/benchmark.h>

namespace {

struct Year
{
    CHalvornApp app;
    bench_support::PublishersYear year{false};
    CDutyRota& rota = year.rota;
};

void BM_ChoicesOfEveryCellOfAYear(benchmark::State& state)
{
    Year year;
    for (auto _ : state) {
        year.rota.RefreshAssignmentCells();
        benchmark::DoNotOptimize(year.rota.Cell(1, 1).options.size());
    }
    state.counters["cells"] = static_cast<double>((year.rota.GetDataRowEnd() - 1) * (year.rota.GetColumnCount() - 1));
}
BENCHMARK(BM_ChoicesOfEveryCellOfAYear)->Unit(benchmark::kMillisecond);

}  // namespace
