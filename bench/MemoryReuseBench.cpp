// The heap warm-up of start-up: 4 MiB taken in 80-byte pieces (as the first report of a session takes
// them), on a heap handed back to the system first ("cold") and after the 16 MiB warm-up ("warmed").
// The counter fresh_page_faults is the pages the pieces faulted in (about a thousand when cold; the
// warm-up's goal is under 100); the time is the allocations'. One round each, as a session's first
// report is one: a later round meets the holes an earlier one left, whose pages the hand-back
// dropped, and the allocator fills those first.
#include "platform/os/MemoryReuse.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <vector>

#if defined(__GLIBC__)
#include <sys/resource.h>
#endif

namespace {

long MinorFaults()
{
#if defined(__GLIBC__)
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_minflt;
#else
    return 0;
#endif
}

constexpr std::size_t kPieceBytes = 80;
constexpr std::size_t kTotalBytes = 4u * 1024 * 1024;

void BM_SmallPieces(benchmark::State& state)
{
    const bool warmed = state.range(0) == 1;
    MemoryReuse::KeepFreedMemoryForReuse();
    std::vector<char*> pieces;
    pieces.reserve(kTotalBytes / kPieceBytes);
    long faults = 0;
    for (auto _ : state) {
        state.PauseTiming();
        MemoryReuse::GiveBackFreeMemory();
        if (warmed) {
            MemoryReuse::WarmHeapInBackground();
            MemoryReuse::WaitForWarmHeap();
        }
        const long before = MinorFaults();
        state.ResumeTiming();
        for (std::size_t used = 0; used < kTotalBytes; used += kPieceBytes) {
            char* piece = static_cast<char*>(std::malloc(kPieceBytes));
            piece[0] = 1;
            piece[kPieceBytes - 1] = 1;
            pieces.push_back(piece);
        }
        state.PauseTiming();
        faults += MinorFaults() - before;
        for (char* piece : pieces)
            std::free(piece);
        pieces.clear();
        state.ResumeTiming();
    }
    state.counters["fresh_page_faults"] = benchmark::Counter(static_cast<double>(faults), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_SmallPieces)->ArgName("warmed")->Arg(0)->Arg(1)->Iterations(1)->Unit(benchmark::kMicrosecond);

} // namespace
