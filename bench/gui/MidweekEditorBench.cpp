// Switching weeks in the midweek editor's form (store the form, refill the name lists, load the
// next week).
#include "midweek/editor/ChristianLifeMinistryEditorDlg.h"
#include "platform/afx/MessageBox.h"
#include "services/HalvornApp.h"
#include "bench/support/GuiBench.h"

#include <benchmark/benchmark.h>

#include <QApplication>

using namespace bench_gui;

namespace {

void BM_SwitchWeek(benchmark::State& state)
{
    App();
    CHalvornApp halvorn;
    // The offscreen screen is small: answer the screen question with "keep open".
    AfxSetMessageBoxHandler([](const QString&, UINT, UINT) { return IDNO; });
    CChristianLifeMinistryEditorDlg editor;
    editor.GetSchedule().m_dateStart = COleDateTime(2025, 1, 6, 0, 0, 0);
    editor.GetSchedule().m_dateEnd = COleDateTime(2026, 1, 4, 0, 0, 0);
    editor.Create();
    int week = 0;
    for (auto _ : state) {
        week = (week + 1) % editor.GetSchedule().GetWeekCount();
        editor.SelectWeek(week);
    }
    editor.DestroyWindow();
    AfxSetMessageBoxHandler(nullptr);
}
BENCHMARK(BM_SwitchWeek)->Unit(benchmark::kMillisecond);

}  // namespace
