// The publishers window on 500 publishers: opening it, filling the name list (after a refresh from
// the file, as every filter change does), and one Apply that renames a publisher through ten years
// of both assignment histories.
#include "databases/PublishersDatabaseDlg.h"
#include "platform/profile/RegistryStore.h"
#include "resources/dialogs/PublisherDatabaseTemplates.h"
#include "services/DataFolders.h"
#include "services/HalvornApp.h"
#include "toolslib/ToolsLibrary.h"
#include "bench/support/GuiBench.h"

#include <benchmark/benchmark.h>

#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QListWidget>
#include <QTemporaryDir>

using namespace bench_gui;

namespace {

// Fills a temporary profile with 500 publishers in eight groups and two ten-year history files,
// then times the publishers window on it. Each benchmark builds its own World outside the timed
// loop, because Google Benchmark may call a function several times and every call should start
// from the same data. The dialog is given no data directly: the constructor saves the database and
// hands the library to the application object before a window is made.
struct World
{
    QTemporaryDir dir;
    std::unique_ptr<CHalvornApp> app;

    World()
    {
        App();
        qputenv("XDG_DATA_HOME", QFile::encodeName(dir.path()));
        AfxGetUserRegistry().Open(dir.path() + QStringLiteral("/registry.json"));
        app = std::make_unique<CHalvornApp>();
        app->SetRegistryKey(u"Halvorn Bench");
        const QString data = GetAppDataFolder().ToQString();
        QDir().mkpath(data);
        auto tools = std::make_shared<ToolsLib::CToolsLibrary>();
        tools->OpenPublisherDatabase(CString(data + QStringLiteral("HLVN_PublisherDatabase.XML")));
        for (int g = 1; g <= 8; ++g) {
            int id = 0;
            tools->AddFieldServiceGroup(CString(QStringLiteral("Group %1").arg(g)), &id);
        }
        for (int i = 0; i < 500; ++i) {
            CString name;
            name.Format(u"Publisher %03d", i);
            bool added = false;
            // The three remainders repeat together every 12 publishers, which gives the list an
            // even mix of values.
            tools->AddPublisher(name, CString(u"notes"), i % 2, i % 3, i % 4, false, true, true, &added);
            ToolsLib::PublisherPtr p;
            bool found = false;
            tools->FindPublisher(name, p, &found);
            p->SetAssignment(0x80000 | 0x40, true);
            // Groups are dealt out in turn as ids 1 to 8: publisher 7 gets 8 and publisher 8 gets
            // 1 again.
            p->SetFieldServiceGroupId(1 + i % 8);
            p->GetAvailability()->AddUnavailableDates(COleDateTime::GetCurrentTime(), COleDateTime::GetCurrentTime());
        }
        bool saved = false;
        tools->SavePublisherDatabase(&saved);
        app->m_pToolsLibrary = tools;
        // Ten years of weeks with twenty names each, in both histories.
        QByteArray history = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<AssignHistory Version=\"25010000\">\r\n";
        // Weeks 0 to 51 are dated 2015 and weeks 468 to 519 are dated 2024; the date is the year
        // alone. Numbers stay within 100 to 499, so they match the database names without zero
        // padding. Publisher 150 comes up at n 10 in weeks 2, 22, 42 and so on, 26 times in each
        // file, which is what the rename has to find.
        for (int week = 0; week < 520; ++week) {
            history += "<Week Date=\"" + QByteArray::number(2015 + week / 52) + "\">";
            for (int n = 0; n < 20; ++n)
                history += "<Name" + QByteArray::number(n) + ">Publisher " +
                           QByteArray::number(100 + (week * 20 + n) % 400) + "</Name" + QByteArray::number(n) + ">";
            history += "</Week>\r\n";
        }
        history += "</AssignHistory>\r\n";
        for (const char* file : {"AssignHistory.XML", "ForeignAssignHistory.XML"}) {
            QFile out(data + QString::fromLatin1(file));
            out.open(QIODevice::WriteOnly);
            out.write(history);
        }
    }
    // Moves the registry off the file in dir before the members' destructors remove the folder.
    ~World() { AfxGetUserRegistry().Open(QString()); }
};

void BM_OpenPublishersWindow(benchmark::State& state)
{
    World world;
    for (auto _ : state) {
        CPublishersDatabaseDlg dialog;
        dialog.Create();
        benchmark::DoNotOptimize(dialog.GetNameList()->count());
        dialog.DestroyWindow();
    }
}
BENCHMARK(BM_OpenPublishersWindow)->Unit(benchmark::kMillisecond);

void BM_FillListAfterSort(benchmark::State& state)
{
    World world;
    // One window serves all passes, so only the refill is timed.
    CPublishersDatabaseDlg dialog;
    dialog.Create();
    for (auto _ : state) {
        dialog.FillPublisherList();
        benchmark::DoNotOptimize(dialog.GetNameList()->count());
    }
    dialog.DestroyWindow();
}
BENCHMARK(BM_FillListAfterSort)->Unit(benchmark::kMillisecond);

void BM_ApplyRenameWithTenYearsOfHistory(benchmark::State& state)
{
    World world;
    CPublishersDatabaseDlg dialog;
    dialog.Create();
    QListWidget* list = dialog.GetNameList();
    // One pass renames the publisher and the next renames him back. Starting at false relies on
    // the fresh World above, since an odd number of passes ends with Publisher 150 B.
    bool flip = false;
    for (auto _ : state) {
        const QString from = flip ? QStringLiteral("Publisher 150 B") : QStringLiteral("Publisher 150");
        const QString to = flip ? QStringLiteral("Publisher 150") : QStringLiteral("Publisher 150 B");
        // Selecting and typing stay off the clock. The old name is selected first, then the new
        // one typed over it.
        state.PauseTiming();
        list->setCurrentItem(list->findItems(from, Qt::MatchExactly).value(0));
        dialog.GetDlgItemAs<QLineEdit>(IDC_PUBDB_NAME)->setText(to);
        state.ResumeTiming();
        if (!dialog.ApplyChanges())
            state.SkipWithError("Apply failed");
        flip = !flip;
    }
    dialog.DestroyWindow();
}
BENCHMARK(BM_ApplyRenameWithTenYearsOfHistory)->Unit(benchmark::kMillisecond);

}  // namespace
