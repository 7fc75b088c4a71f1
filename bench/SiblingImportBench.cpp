// Importing Orvastel's congregations through ODBC (the SQLite driver over a database of the same
// tables): 100 congregations with 10 speakers each, every speaker with three dates and five talks,
// into an empty congregation database that is then saved (target under 500 ms).
#include "databases/core/SiblingTalks.h"
#include "platform/afx/MessageBox.h"
#include "platform/profile/RegistryStore.h"
#include "services/DataFolders.h"
#include "services/HalvornApp.h"
#include "toolslib/ToolsLibrary.h"

// Must stand before the include below for that header to see it. The two parts join by literal
// concatenation, so HALVORN_SOURCE_DIR has to be a string literal.
#define HALVORN_FIXTURES_DIR HALVORN_SOURCE_DIR "/tests/fixtures"
#include "../tests/databases/core/SiblingTestSupport.h"

#include <benchmark/benchmark.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

namespace {

struct Setting
{
    Setting()
    {
        // Set before the first GetAppDataFolder() call, so the folder created on the next line and
        // the databases of the rounds land in the temporary folder.
        qputenv("XDG_DATA_HOME", QFile::encodeName(dir.path()));
        QDir().mkpath(GetAppDataFolder().ToQString());
        AfxGetUserRegistry().Open(dir.path() + QStringLiteral("/registry.json"));
        // Answers every message box with OK, so that no box can hold up an unattended run.
        AfxSetMessageBoxHandler([](const QString&, UINT, UINT) { return IDOK; });
        app.SetRegistryKey(u"Halvorn");
        fixture = std::make_unique<SiblingDatabaseFixture>(dir.path() + QStringLiteral("/orvastel"));
        QString sql;
        int id = 0;
        for (int c = 0; c < 100; ++c) {
            const QString name = QStringLiteral("Congregation %1").arg(c);
            // One arg(name) fills both places marked %1. Only congregation 0 is marked Local, with
            // -1, the value Access stores for true.
            sql += QStringLiteral("INSERT INTO [Congregations] ([Congregations], [Local], [Time], [Coordinator], "
                                  "[CongMeetTimeChanges], [memo1]) VALUES ('%1', %2, '10:00', 'Coordinator %1', "
                                  "'1000' || char(172) || '01.03.2024' || char(172) || '06' || char(172) || '1330' "
                                  "|| char(172) || '03' || char(172) || '0930', 'memo');\n")
                       .arg(name)
                       .arg(c == 0 ? -1 : 0);
            for (int s = 0; s < 10; ++s) {
                // The ids run on across congregations, as c * 10 + s + 1: speaker 3 of
                // congregation 2 has id 24. The availability rows below point to the speaker by
                // this id.
                ++id;
                const QString speaker = QStringLiteral("Speaker %1-%2").arg(c).arg(s);
                sql += QStringLiteral("INSERT INTO [Congregation Speakers] ([id], [Speaker], [Congregation], [Notes], "
                                      "[MinisterialServant]) VALUES (%1, '%2', '%3', 'notes', -1);\n")
                           .arg(id)
                           .arg(speaker, name);
                // Speaker 4 gets 2025-01-14, 2025-02-14 and 2025-03-14. The s % 10 keeps the last
                // place to one digit, so the day stays between 10 and 19.
                for (int d = 0; d < 3; ++d)
                    sql += QStringLiteral("INSERT INTO [Speaker Availability] VALUES (%1, '2025-0%2-1%3 00:00:00');\n")
                               .arg(id)
                               .arg(d + 1)
                               .arg(s % 10);
                // Talk numbers stay within 1 to 190: congregation 99, speaker 9, talk 4 gives 1 +
                // 844 % 190 = 85. The steps of 13 span only 52, so the five numbers of one speaker
                // always differ.
                for (int t = 0; t < 5; ++t)
                    sql += QStringLiteral("INSERT INTO [Congregation Speaker Talks] VALUES ('%1', '%2', %3, %4);\n")
                               .arg(name, speaker)
                               .arg(1 + (c * 7 + s * 11 + t * 13) % 190)
                               .arg(t == 0 ? -1 : 0);
            }
        }
        // Indexes as an Access database keeps them on its look-up columns.
        sql += QStringLiteral("CREATE INDEX cs ON [Congregation Speakers] ([Congregation]);\n"
                              "CREATE INDEX sa ON [Speaker Availability] ([speakerid]);\n"
                              "CREATE INDEX st ON [Congregation Speaker Talks] ([congregation], [speaker]);\n");
        // A constructor cannot return a result, so it is kept for the benchmark to check before it
        // imports anything.
        built = fixture->Build(sql);
    }
    QTemporaryDir dir;
    CHalvornApp app;
    std::unique_ptr<SiblingDatabaseFixture> fixture;
    bool built = false;
};

void BM_ImportCongregations(benchmark::State& state)
{
    // The library may call this function several times while it settles on an iteration count;
    // being static, the fixture database is built only once.
    static Setting setting;
    if (!setting.built) {
        state.SkipWithError("the fixture database could not be built (sqlite3 missing?)");
        return;
    }
    int round = 0;
    auto importOnce = [&] {
        auto tools = std::make_shared<ToolsLib::CToolsLibrary>();
        tools->SetLogFile(CString(setting.dir.path() + QStringLiteral("/tools.log")));
        // The number rises with each round, so no two rounds of one call share a database file.
        tools->OpenCongregationDatabase(
            CString(GetAppDataFolder().ToQString() + QStringLiteral("Congregations-%1.xml").arg(++round)));
        // The database object below is given no library, so the new one is put on the application
        // object before the import starts.
        setting.app.m_pToolsLibrary = tools;
        CKVDXDatabase database;
        return database.ImportCongregations();
    };
    // One untimed import shows that the import runs at all; the timed loop does not look at the
    // result.
    if (!importOnce()) {
        state.SkipWithError("the import did not run");
        return;
    }
    for (auto _ : state)
        benchmark::DoNotOptimize(importOnce());
    // Both figures repeat the loop bounds in Setting (100 congregations of 10 speakers) and have
    // to change with them.
    state.counters["congregations"] = 100;
    state.counters["speakers"] = 1000;
}
BENCHMARK(BM_ImportCongregations)->Unit(benchmark::kMillisecond);

} // namespace
