// The main of the window benchmarks: the application goes before main returns, while every static of
// Qt that the windows made is still alive (destroyed among them at exit, it would crash).
#include "bench/support/GuiBench.h"

#include <benchmark/benchmark.h>

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    bench_gui::DestroyApp();
    return 0;
}
