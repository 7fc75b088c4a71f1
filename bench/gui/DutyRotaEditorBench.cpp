// The duty rota editor showing a year: 104 meetings by 30 columns put into the grid and painted.
#include "bench/support/GuiBench.h"
#include "rota/editor/CreateReportDlg.h"
#include "services/HalvornApp.h"
#include "ui/GridCtrl.h"

#include <benchmark/benchmark.h>

using namespace bench_gui;

namespace {

// Times copying a filled duty rota into the editor's grid and painting the grid into a pixmap. The
// date range is set before the editor is created, and the names and meeting days before
// BuildNewSchedule runs. Each data cell is then overwritten with one of 20 names, so the loop
// measures a full grid.
void BM_ShowRotaYear(benchmark::State& state)
{
    App();
    CHalvornApp app;
    CCreateReportDlg editor;
    editor.SetDateRange(COleDateTime(2025, 1, 1, 0, 0, 0), COleDateTime(2025, 12, 30, 0, 0, 0));
    editor.Create();
    editor.resize(1200, 800);
    CDutyRota& rota = editor.GetRota();
    std::vector<CString> names;
    for (int n = 0; n < 20; ++n) {
        CString name;
        name.Format(u"Brother %d", n + 1);
        names.push_back(name);
    }
    rota.m_arrSoundNames = names;
    rota.m_arrAssignmentTypes.resize(11);
    for (size_t i = 0; i < rota.m_arrAssignmentTypes.size(); ++i)
        rota.m_arrAssignmentTypes[i].arrBrotherNames = names;
    rota.m_nWeekendMeetingDay = 1;
    rota.m_nMidweekMeetingDay = 4;
    rota.BuildNewSchedule();
    for (int r = 1; r < rota.GetDataRowEnd(); ++r) {
        for (int c = 1; c < rota.GetColumnCount(); ++c)
            rota.SetItemText(r, c, names[static_cast<size_t>((r + c) % 20)]);
    }
    for (auto _ : state) {
        editor.RefreshGrid();
        benchmark::DoNotOptimize(editor.GetGrid()->grab());
    }
    // Row 0 lies outside the data, so the count leaves it out; the column figure includes column
    // 0.
    state.counters["rows"] = rota.GetDataRowEnd() - 1;
    state.counters["columns"] = rota.GetColumnCount();
    editor.DestroyWindow();
}
BENCHMARK(BM_ShowRotaYear)->Unit(benchmark::kMillisecond);

}  // namespace
