// A settings backup of a data folder with ten years of history (about 50 MB: yearly history and
// schedule XML files, slips, and the rest of a real folder), and its restore into an empty folder.
#include "app/core/SettingsBackup.h"
#include "platform/profile/RegistryStore.h"
#include "services/DataFolders.h"
#include "services/HalvornApp.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include <memory>

namespace settings_backup_bench {

// History-like XML: repeated elements with varying names, dates and numbers.
QByteArray HistoryXml(int year, int bytes)
{
    QByteArray text = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<History>\r\n";
    // The year seeds the generator, so a year's text comes out the same on every run and the
    // archive sizes can be compared, while different years still get different text.
    QRandomGenerator random(static_cast<quint32>(year));
    int week = 0;
    while (text.size() < bytes) {
        // Week 5 of 2016 gives month 5 / 4 % 12 + 1 = 2 and day 5 % 28 + 1 = 6, so "2016-02-06".
        // The month stays within 1 to 12 and the day within 1 to 28, so the date exists in every
        // month, however long the loop runs.
        text += QStringLiteral("  <Assignment Date=\"%1-%2-%3\" Name=\"Brother %4 Surname%5\" Part=\"%6\" Study=\"%7\" Hall=\"%8\"/>\r\n")
                    .arg(year).arg(week / 4 % 12 + 1, 2, 10, QChar(u'0')).arg(week % 28 + 1, 2, 10, QChar(u'0'))
                    .arg(random.bounded(300)).arg(random.bounded(900)).arg(random.bounded(12)).arg(random.bounded(53))
                    .arg(random.bounded(3))
                    .toUtf8();
        ++week;
    }
    return text;
}

struct World
{
    // Declared first and so destroyed last: the application object and the files written below go
    // before the folder that holds them is removed.
    QTemporaryDir dir;
    std::unique_ptr<CHalvornApp> app;
    QString data;

    World()
    {
        // The settings store saves once per event-loop turn, as in the program, not per value.
        static int argc = 1;
        // QCoreApplication keeps references to argc and argv, so both must live as long as it
        // does; that is why they are static. The instance is not deleted here and outlives the
        // World.
        static char name[] = "SettingsBackupBench";
        static char* argv[] = {name, nullptr};
        if (!QCoreApplication::instance())
            new QCoreApplication(argc, argv);
        // Must come before GetAppDataFolder() is asked below, so that the data folder lies in the
        // temporary folder and not in the user's real one.
        qputenv("XDG_DATA_HOME", QFile::encodeName(dir.path()));
        AfxGetUserRegistry().Open(dir.path() + QStringLiteral("/registry.json"));
        app = std::make_unique<CHalvornApp>();
        app->SetRegistryKey(u"Halvorn");
        for (int i = 0; i < 300; ++i)
            app->WriteProfileString(u"Options", CString(QStringLiteral("Value%1").arg(i)), u"some setting text");
        app->WriteProfileInt(u"", u"NumScheduleTypes", 2);
        app->WriteProfileString(u"ScheduleType1", u"Description", u"Circuit");
        app->WriteProfileString(u"ScheduleType2", u"Description", u"Convention");
        data = GetAppDataFolder().ToQString();
        QDir().mkpath(data + QStringLiteral("AssignmentSlips/Templates"));
        qint64 total = 0;
        // Ten years of four files at 1200 KiB each make about 46.9 MB, and the forty templates
        // below add about 1.6 MB.
        for (int year = 2016; year < 2026; ++year) {
            for (const char* kind : {"MidweekHistory", "WeekendHistory", "DutyHistory", "Schedule"}) {
                const QByteArray bytes = HistoryXml(year, 1200 * 1024);
                Write(QStringLiteral("%1%2.xml").arg(QString::fromLatin1(kind)).arg(year), bytes);
                total += bytes.size();
            }
        }
        for (int i = 0; i < 40; ++i) {
            Write(QStringLiteral("AssignmentSlips/Templates/S-89-%1.xsl").arg(i), HistoryXml(i, 40 * 1024));
            total += 40 * 1024;
        }
        Write(QStringLiteral("BackupLog.xml"), "<?xml version=\"1.0\"?>\r\n<BackupLog/>\r\n");
        m_total = total;
    }
    // Takes the registry store off the file in the temporary folder while that folder still
    // exists, since the members are destroyed only after this body.
    ~World() { AfxGetUserRegistry().Open(QString()); }

    void Write(const QString& relative, const QByteArray& bytes)
    {
        QFile file(data + relative);
        file.open(QIODevice::WriteOnly | QIODevice::Truncate);
        file.write(bytes);
    }
    qint64 m_total = 0;
};

World& TheWorld()
{
    // Built by whichever benchmark asks first, outside its timed loop, and then shared, so the 48
    // MB of files are written once per process.
    static World world;
    return world;
}

void BM_BackupTenYears(benchmark::State& state)
{
    World& world = TheWorld();
    const CString zip(world.dir.path() + QStringLiteral("/backup.zip"));
    for (auto _ : state) {
        if (!WriteSettingsArchive(zip, 1, {}))
            state.SkipWithError("backup failed");
    }
    state.counters["MB"] = static_cast<double>(world.m_total) / 1048576.0;
}
BENCHMARK(BM_BackupTenYears)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_RestoreTenYears(benchmark::State& state)
{
    World& world = TheWorld();
    const CString zip(world.dir.path() + QStringLiteral("/restore.zip"));
    // The restore makes its own archive, so it also works when a filter leaves the backup
    // benchmark out.
    WriteSettingsArchive(zip, 1, {});
    int run = 0;
    for (auto _ : state) {
        state.PauseTiming();
        // Each round restores into its own new folder (restored0, restored1, restored2), so no
        // round finds files left by the one before.
        const QString target = world.dir.path() + QStringLiteral("/restored%1/").arg(run++);
        QDir().mkpath(target);
        state.ResumeTiming();
        const SettingsRestoreOutcome outcome = RestoreSettingsArchiveFiles(zip, CString(target), {});
        if (outcome.result != SettingsRestoreResult::Restored)
            state.SkipWithError("restore failed");
    }
}
// The count is fixed because every round leaves another full copy of the data in the temporary
// folder until the World is destroyed.
BENCHMARK(BM_RestoreTenYears)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace settings_backup_bench
