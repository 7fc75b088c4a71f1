// The congregation manager on 200 congregations of 10 speakers each: opening it on a congregation
// (the list, the chosen congregation and its speakers), and moving from one congregation to the next.
#include "databases/CongregationDlg.h"
#include "platform/profile/RegistryStore.h"
#include "resources/dialogs/CongregationManagerTemplates.h"
#include "services/DataFolders.h"
#include "services/HalvornApp.h"
#include "toolslib/ToolsLibrary.h"
#include "bench/support/GuiBench.h"

#include <benchmark/benchmark.h>

#include <QDir>
#include <QFile>
#include <QListWidget>
#include <QTemporaryDir>

using namespace bench_gui;

namespace {

// Times the congregation dialog against a database built for the purpose. World points the data
// folder and the registry at a temporary folder, then creates the app object, fills and saves a
// library and hands it to the app. The redirection has to come before the data folder is asked
// for, or the database would be written outside the temporary folder. Each benchmark builds its
// World before its timed loop and drives its dialogs against it.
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
        tools->OpenCongregationDatabase(CString(data + QStringLiteral("HLVN_CongregationDatabase.XML")));
        for (int c = 0; c < 200; ++c) {
            ToolsLib::CongregationPtr congregation;
            bool added = false;
            tools->AddCongregation(CString(QStringLiteral("Congregation %1").arg(c, 3, 10, QLatin1Char('0'))),
                                   congregation, &added);
            congregation->GetMemos()->SetNotes(CString(u"notes"));
            congregation->GetTalkCoordinator()->SetName(CString(u"Speaker 0"));
            for (int s = 0; s < 10; ++s) {
                ToolsLib::SpeakerPtr speaker = congregation->AddSpeaker(CString(QStringLiteral("Speaker %1").arg(s)));
                // Twenty talk numbers in a row for each speaker, kept within 1 to 190: speaker 9
                // starts at 182, reaches 190 at t = 9 and goes on from 1 to 11.
                for (int t = 1; t <= 20; ++t)
                    speaker->AddTalk(1 + (s * 20 + t) % 190, t == 3);
            }
        }
        bool saved = false;
        tools->SaveCongregationDatabase(&saved);
        app->m_pToolsLibrary = tools;
    }
    // This body runs before the members are destroyed, so the registry leaves registry.json while
    // the temporary folder still exists.
    ~World() { AfxGetUserRegistry().Open(QString()); }
};

void BM_OpenCongregationManager(benchmark::State& state)
{
    World world;
    for (auto _ : state) {
        CCongregationDlg dialog;
        dialog.m_strCongregationName = CString(u"Congregation 100");
        dialog.Create();
        benchmark::DoNotOptimize(dialog.GetDlgItemAs<QListWidget>(IDC_CONG_SPEAKERS)->count());
        dialog.DestroyWindow();
    }
    state.counters["congregations"] = 200;
    state.counters["speakers"] = 2000;
}
BENCHMARK(BM_OpenCongregationManager)->Unit(benchmark::kMillisecond);

void BM_SelectNextCongregation(benchmark::State& state)
{
    World world;
    CCongregationDlg dialog;
    dialog.Create();
    int next = 0;
    for (auto _ : state) {
        // The number is padded to three digits, as in World, so 7 gives Congregation 007; without
        // the zeros the name would match no record.
        dialog.SelectCongregation(CString(QStringLiteral("Congregation %1").arg(next, 3, 10, QLatin1Char('0'))));
        next = (next + 1) % 200;
    }
    dialog.DestroyWindow();
}
BENCHMARK(BM_SelectNextCongregation)->Unit(benchmark::kMillisecond);

}  // namespace
