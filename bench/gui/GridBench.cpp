// A year of duty rota in the grid: 60 x 400 cells filled and painted, and sorted by item data.
#include "ui/GridCtrl.h"
#include "bench/support/GuiBench.h"

#include <benchmark/benchmark.h>

#include <QApplication>

using namespace bench_gui;

namespace {

// Fills a grid with repeating names and scattered item data, then times either the filling and
// painting of a new grid or the sorting of one filled grid.
void Fill(CGridCtrl& grid)
{
    grid.SetColumnCount(60);
    grid.SetRowCount(400);
    grid.SetFixedRowCount(1);
    grid.SetFixedColumnCount(1);
    for (int r = 0; r < 400; ++r) {
        for (int c = 0; c < 60; ++c) {
            grid.SetItemText(r, c, CString(QStringLiteral("Brother %1").arg((r * 7 + c * 13) % 97)));
            // Within a column the 400 values all differ: column 5 starts 5, 924, 843, which gives
            // the sort rows well out of order.
            grid.SetItemData(r, c, (r * 7919 + c) % 1000);
        }
    }
}

void BM_GridFillAndPaint(benchmark::State& state)
{
    App();
    for (auto _ : state) {
        CGridCtrl grid;
        grid.resize(1200, 800);
        Fill(grid);
        benchmark::DoNotOptimize(grid.grab());
    }
}
BENCHMARK(BM_GridFillAndPaint)->Unit(benchmark::kMillisecond);

void BM_GridSortByItemData(benchmark::State& state)
{
    App();
    CGridCtrl grid;
    grid.resize(1200, 800);
    Fill(grid);
    bool ascending = true;
    for (auto _ : state) {
        grid.SortItems(5, ascending, [](LPARAM a, LPARAM b) { return a < b ? -1 : (a > b ? 1 : 0); });
        // Turning the direction each time keeps the sort from being handed rows already in the
        // wanted order.
        ascending = !ascending;
    }
}
BENCHMARK(BM_GridSortByItemData)->Unit(benchmark::kMillisecond);

}  // namespace
