// The duty rota's preview of a year in a warm process: an edit in the grid rewritten into the
// report data and its page, until the browser shows the edit. Target: under 300 ms.
#include "bench/support/GuiBench.h"
#include "platform/afx/MessageBox.h"
#include "platform/profile/RegistryStore.h"
#include "preview/EdgeWebBrowser.h"
#include "rota/editor/CreateReportDlg.h"
#include "rota/editor/DutyRotaReports.h"
#include "services/DataFolders.h"
#include "services/HalvornApp.h"
#include "toolslib/ToolsLibrary.h"

#include <benchmark/benchmark.h>

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QTimer>
#include <QWebEnginePage>
#include <QWebEngineView>

#include <memory>

using namespace bench_gui;

namespace {

// Waits by sleeping in the event loop, woken by the events or every few milliseconds: a loop that
// spins takes a processor from the browser's own processes, which do the work being timed.
bool WaitQuietlyFor(const std::function<bool()>& condition)
{
    QElapsedTimer clock;
    clock.start();
    QTimer tick;
    // WaitForMoreEvents blocks until an event arrives. The tick brings one about every 2 ms, so a
    // condition that turns true without an event is noticed, and so is the time limit.
    tick.start(2);
    while (!condition()) {
        if (clock.elapsed() > 30000)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
    }
    return true;
}

struct World
{
    // Declared first and so destroyed last: the editor and the app are gone before the folder with
    // their files is removed.
    QTemporaryDir dir;
    std::unique_ptr<CHalvornApp> app;
    std::unique_ptr<CCreateReportDlg> editor;
    QWebEngineView* view = nullptr;
    int edits = 0;
    qint64 writeMs = 0;  // the report data and page written, before the browser's load

    World()
    {
        qputenv("XDG_DATA_HOME", QFile::encodeName(dir.path()));
        AfxGetUserRegistry().Open(dir.path() + QStringLiteral("/registry.json"));
        app = std::make_unique<CHalvornApp>();
        app->SetRegistryKey(u"Halvorn");
        app->m_pToolsLibrary = std::make_shared<ToolsLib::CToolsLibrary>();
        const QString data = GetAppDataFolder().ToQString();
        QDir().mkpath(data);
        QFile::copy(QStringLiteral(HALVORN_SOURCE_DIR "/resources/data/TMBLSchedule.xsl"), data + QStringLiteral("TMBLSchedule.xsl"));
        editor = std::make_unique<CCreateReportDlg>();
        editor->SetDateRange(COleDateTime(2025, 1, 1, 0, 0, 0), COleDateTime(2025, 12, 31, 0, 0, 0));
        editor->Create();
        CDutyRota& rota = editor->GetRota();
        int next = 0;
        // Hidden and merged cells are passed over and do not use up a number, so the 40 names
        // follow one another over the cells that take text; the 41st such cell starts again at
        // Brother Name 0.
        for (int r = 1; r < rota.GetDataRowEnd(); ++r)
            for (int c = 1; c < rota.GetColumnCount(); ++c)
                if (!rota.IsColumnHidden(c) && !rota.IsMergedCell(r, c))
                    rota.SetItemText(r, c, CString(QStringLiteral("Brother Name %1").arg(next++ % 40)));
        editor->RefreshGrid();
        editor->resize(1200, 800);
        editor->show();
    }

    bool Ready()
    {
        CDutyRotaReports* reports = editor->GetReports();
        reports->SetCurrentTab(CDutyRotaReports::TabPreview);
        CWebBrowser* browser = reports->GetBrowser();
        // A browser that has not begun to load is not navigating either, so the address must be
        // filled as well before the page counts as loaded.
        if (!browser || !WaitQuietlyFor([browser] { return browser->HasView() && !browser->GetLocationURL().IsEmpty() && !browser->IsNavigating(); }))
            return false;
        view = browser->GetView();
        return view != nullptr;
    }

    bool PageShows(const QString& text)
    {
        bool answered = false, found = false;
        // The text comes back through a callback, so the event loop has to run until it has
        // answered. No answer within the time limit counts as not shown.
        view->page()->toPlainText([&](const QString& page) {
            found = page.contains(text);
            answered = true;
        });
        return WaitQuietlyFor([&answered] { return answered; }) && found;
    }

    bool Run()
    {
        // The number grows with each run, so a page left from an earlier edit cannot pass for the
        // new one: a page with Edited Name 1 does not contain Edited Name 2.
        const QString marker = QStringLiteral("Edited Name %1").arg(++edits);
        CDutyRota& rota = editor->GetRota();
        rota.SetItemText(1, 1, CString(marker));
        QElapsedTimer clock;
        clock.start();
        editor->GetReports()->RefreshPreview();
        // Only the RefreshPreview call is added here; the wait for the browser falls outside this
        // sum but inside the benchmark's own time.
        writeMs += clock.elapsed();
        return WaitQuietlyFor([this, &marker] { return !editor->GetReports()->GetBrowser()->IsNavigating() && PageShows(marker); });
    }
};

void BM_YearPreviewRefreshShown(benchmark::State& state)
{
    App();
    World& world = Lasting<World>();
    if (!world.Ready() || !world.Run()) {
        state.SkipWithError("the preview did not show its page");
        return;
    }
    // The warm-up run has added its share, which must not count in the average over the timed
    // runs.
    world.writeMs = 0;
    for (auto _ : state) {
        if (!world.Run()) {
            state.SkipWithError("the preview did not show its page");
            return;
        }
    }
    state.counters["written_ms"] = benchmark::Counter(static_cast<double>(world.writeMs), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_YearPreviewRefreshShown)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(10);

}  // namespace
