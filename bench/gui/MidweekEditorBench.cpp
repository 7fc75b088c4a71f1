// Switching weeks in the midweek editor's form (store the form, refill the name lists, load the
// next week).
#include "midweek/editor/ChristianLifeMinistryEditorDlg.h"
#include "platform/afx/MessageBox.h"
#include "services/HalvornApp.h"

#include <benchmark/benchmark.h>

#include <QApplication>

namespace {

QApplication& App()
{
    static int argc = 1;
    static char name[] = "MidweekEditorBench";
    static char* argv[] = {name, nullptr};
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    static QApplication app(argc, argv);
    return app;
}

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
