// The midweek preview of four weeks in a warm process: the workbook tab rebuilt from the week
// records (report document, transformation) until the page is in the browser.
#include "midweek/data/ChristianLifeMinistryEntry.h"
#include "midweek/reports/MidweekPreviewPane.h"
#include "platform/profile/RegistryStore.h"
#include "preview/EdgeWebBrowser.h"
#include "services/DataFolders.h"
#include "services/HalvornApp.h"
#include "services/XmlFile.h"
#include "toolslib/ToolsLibrary.h"
#include "bench/support/GuiBench.h"
#include "platform/afx/MessageBox.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QWebEnginePage>
#include <QWebEngineView>

#include <functional>
#include <memory>

using namespace bench_gui;

namespace {

// Times an edit in a week record on its way through the preview pane into the browser page. Host
// plays the editor's part: it gives the pane the week records and fixed answers for most other
// questions. World owns the records, the window and the pane; Ready must succeed first, as it
// stores the view that PageShows reads. Run then changes a theme in a record, has the pane rebuild
// its preview and waits for the new text in the page.
class Host : public IMidweekPreviewHost
{
public:
    std::vector<MidweekReportWeek> GetReportWeeks() const override
    {
        std::vector<MidweekReportWeek> items;
        // Each item points at a record that stays owned by weeks, and its date lies three days
        // after the week's own: 9 January for a week dated 6 January 2025.
        for (const auto& week : weeks)
            items.push_back({week->WeekDate.Format(u"%d %B %Y"), week.get(), week->WeekDate + COleDateTimeSpan(3, 0, 0, 0)});
        return items;
    }
    int GetCurrentWeek() const override { return 0; }
    int GetLoadedWeek() const override { return 0; }
    void StoreForm() override {}
    bool IsModified() const override { return false; }
    int GetReportLanguage() const override { return 0; }
    int GetPageBreakMode() const override { return 0; }
    // front and back need at least one week; World adds its four before it creates the pane.
    COleDateTime GetFirstWeekMonday() const override { return weeks.front()->WeekDate; }
    COleDateTime GetLastWeekSunday() const override { return weeks.back()->WeekDate + COleDateTimeSpan(6, 0, 0, 0); }
    QWidget* GetHostWindow() const override { return window; }

    std::vector<std::unique_ptr<CChristianLifeMinistryEntry>> weeks;
    QWidget* window = nullptr;
};

struct World
{
    QTemporaryDir dir;
    std::unique_ptr<CHalvornApp> app;
    // A member and not a local of the constructor, so that it is still in force when Run rebuilds
    // the report.
    CScopedXmlBoolSerialization digits{"1", "0"};
    QWidget window;
    Host host;
    // Declared after the window and the host it is built on, so it is destroyed before them.
    std::unique_ptr<CMidweekPreviewPane> pane;
    QWebEngineView* view = nullptr;
    int edits = 0;

    World()
    {
        qputenv("XDG_DATA_HOME", QFile::encodeName(dir.path()));
        AfxGetUserRegistry().Open(dir.path() + QStringLiteral("/registry.json"));
        app = std::make_unique<CHalvornApp>();
        app->SetRegistryKey(u"Halvorn");
        app->m_pToolsLibrary = std::make_shared<ToolsLib::CToolsLibrary>();
        const QString data = GetAppDataFolder().ToQString();
        const QString styles = QStringLiteral(HALVORN_SOURCE_DIR "/resources/styles");
        QDirIterator it(styles, QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString source = it.next();
            // Cuts off the styles folder and the slash after it, so a file in a subfolder keeps
            // its relative path in the data folder. That subfolder is made next, because
            // QFile::copy does not create folders.
            const QString target = data + source.mid(styles.size() + 1);
            QDir().mkpath(QFileInfo(target).absolutePath());
            QFile::copy(source, target);
        }
        for (int i = 0; i < 4; ++i) {
            auto week = std::make_unique<CChristianLifeMinistryEntry>(true);
            const COleDateTime date = COleDateTime(2025, 1, 6, 0, 0, 0) + COleDateTimeSpan(7 * i, 0, 0, 0);
            COleDateTime monday = date;
            COleDateTime midweek(1899, 12, 30, 19, 0, 0);
            COleDateTime weekend(1899, 12, 30, 10, 0, 0);
            week->InitialiseWeek(monday, midweek, weekend, true);
            // The names shift by one from week to week, Brother Name 0 first in week 0 and Brother
            // Name 1 in week 1, so the four weeks differ.
            for (int n = 0; n < CChristianLifeMinistryEntry::NameCount; ++n)
                week->Names.SetAt(n, CString(QStringLiteral("Brother Name %1").arg(n + i)));
            for (int t = 0; t < 7; ++t)
                week->Themes.SetAt(t, CString(QStringLiteral("Theme of part %1 in week %2").arg(t).arg(i)));
            host.weeks.push_back(std::move(week));
        }
        host.window = &window;
        window.resize(1000, 900);
        // A tab change asks for the weeks to include; cancelled, every week stays in.
        CMidweekPreviewPane::SetWeeksDialogRunner([](QWidget*, const CString&, std::vector<CString>&, std::vector<int>&,
                                                     std::vector<bool>&, int&, int) { return INT_PTR(IDCANCEL); });
        pane = std::make_unique<CMidweekPreviewPane>(host, true);
        pane->CreateAsChild(&window);
        pane->setGeometry(0, 0, 1000, 900);
        window.show();
    }

    // True once the browser shows the first page (the editor tab's report).
    bool Ready()
    {
        CWebBrowser* browser = pane->GetBrowser();
        if (!WaitFor([browser] { return browser->HasView() && !browser->GetLocationURL().IsEmpty() && !browser->IsNavigating(); }))
            return false;
        view = browser->findChild<QWebEngineView*>();
        if (view == nullptr)
            return false;
        // Returns without waiting for the workbook page; the first Run does that by waiting for
        // its own text.
        pane->SetCurrentTab(MWB::TabWorkbook);
        return true;
    }

    // Whether the page in the browser shows the text.
    bool PageShows(const QString& text)
    {
        bool answered = false, found = false;
        view->page()->toPlainText([&](const QString& page) {
            found = page.contains(text);
            answered = true;
        });
        return WaitFor([&answered] { return answered; }) && found;
    }

    // One refresh of the workbook tab after an edit, until the page shows the edit. (The load
    // signals of the engine merge the two navigations of a refresh, so the page itself is asked.)
    bool Run()
    {
        const QString marker = QStringLiteral("Edited theme %1").arg(++edits);
        host.weeks[0]->Themes.SetAt(0, CString(marker));
        pane->UpdatePreviewEx(false);
        // The navigation state is checked first, so the page is asked for its text only when no
        // load is under way.
        return WaitFor([this, &marker] { return !pane->GetBrowser()->IsNavigating() && PageShows(marker); });
    }
};

void BM_FourWeekPreviewShown(benchmark::State& state)
{
    App();
    World& world = Lasting<World>();
    if (!world.Ready() || !world.Run()) {  // the next runs are warm
        state.SkipWithError("the preview did not show its page");
        return;
    }
    for (auto _ : state) {
        if (!world.Run()) {
            state.SkipWithError("the preview did not show its page");
            return;
        }
    }
}
// Real time is used because the page is loaded in the browser's own processes, whose work does not
// show in this process's CPU time.
BENCHMARK(BM_FourWeekPreviewShown)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(10);

}  // namespace
