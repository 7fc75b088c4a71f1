// Auto Assign over a one-year rota (104 meetings: 4 Sound, Platform, Platform Mike, 6 Mikes,
// 4 Attendants, 2 Cleaning and 11 custom types) whose cells offer the names of a publishers
// database of 150 brothers with duty flags, absences and exclusions. Target: < 100 ms.
#include "rota/editor/core/AutoAssign.h"
#include "rota/editor/core/DutyRota.h"
#include "services/HalvornApp.h"

#include "bench/support/DutyRotaYears.h"

#include <benchmark/benchmark.h>

namespace {

struct Year
{
    Year() { rota.m_bAvoidBack2Back = 1; }
    CHalvornApp app;
    bench_support::PublishersYear year{true};
    CDutyRota& rota = year.rota;
};

void BM_AutoAssignAYear(benchmark::State& state)
{
    Year year;
    const CDutyRota empty = year.rota;
    const int soundMeetIndex = static_cast<int>(state.range(0));
    AutoAssignRota(year.rota, soundMeetIndex);  // one untimed round
    for (auto _ : state) {
        state.PauseTiming();
        year.rota = empty;
        state.ResumeTiming();
        const AutoAssignResult result = AutoAssignRota(year.rota, soundMeetIndex);
        benchmark::DoNotOptimize(result.rowsAssigned);
    }
    state.counters["meetings"] = static_cast<double>(year.rota.GetDataRowEnd() - 1);
}
BENCHMARK(BM_AutoAssignAYear)->Arg(0)->Arg(2)->Unit(benchmark::kMillisecond);

}  // namespace
