// Loading and saving a special-events database of 500 events (the file is read once at start-up
// and rewritten whole after every change).
#include "platform/afx/MessageBox.h"
#include "services/DataFolders.h"
#include "events/SpecialEventsXml.h"
#include "services/HalvornApp.h"
#include "services/XmlFile.h"

#include <tinyxml2.h>

#include <benchmark/benchmark.h>

#include <QDir>
#include <QTemporaryDir>

namespace {

struct Database
{
    Database()
    {
        qputenv("XDG_DATA_HOME", QFile::encodeName(dir.path()));
        QDir().mkpath(GetAppDataFolder().ToQString());
        AfxSetMessageBoxHandler([](const QString&, UINT, UINT) { return IDOK; });
        // Comes before the filling loop, so whatever loading does to the map cannot touch the 500
        // events added below.
        app.LoadSpecialEventsDatabase();
        COleDateTime date(2024, 1, 1, 0, 0, 0);
        // Steps of three days give every event its own date and so its own key; two events on one
        // key would leave fewer than 500 in the map. The last one, n = 499, falls 1,497 days after
        // the first, on 2028-02-06.
        for (int n = 0; n < 500; ++n, date += COleDateTimeSpan(3, 0, 0, 0)) {
            SpecialEventInfo event;
            event.EventDate = date;
            event.Description.Format(u"Event %d", n);
            event.Location = u"Assembly Hall";
            event.MidweekEventType = n % 8;
            // 30 December 1899 is day zero of an OLE date, so this value holds only the time of
            // day, 19:00.
            event.Start = COleDateTime(1899, 12, 30, 19, 0, 0);
            event.End = COleDateTime(1899, 12, 30, 20, 45, 0);
            event.SetReminder = 1;
            event.ReminderUnit = 2;
            event.ReminderInterval = 1;
            event.MemorialInfo.Speaker = u"Speaker";
            event.BethelSpeakerServiceTalkInfo.Theme = u"Theme";
            app.m_mapSpecialEvents[SpecialEventKey(date)] = event;
        }
        // Puts the file on disk that the load benchmark reads back.
        app.SaveSpecialEventsDatabase();
    }
    QTemporaryDir dir;
    CHalvornApp app;
};

void BM_SaveSpecialEvents500(benchmark::State& state)
{
    Database db;
    for (auto _ : state) {
        if (!db.app.WriteSpecialEventsDatabaseFile())
            state.SkipWithError("not saved");
    }
}
BENCHMARK(BM_SaveSpecialEvents500)->Unit(benchmark::kMillisecond);

void BM_LoadSpecialEvents500(benchmark::State& state)
{
    Database db;
    for (auto _ : state) {
        db.app.LoadSpecialEventsDatabase();
        // Compares with the number of events the constructor made; the two must change together.
        if (db.app.m_mapSpecialEvents.size() != 500)
            state.SkipWithError("events lost");
    }
}
BENCHMARK(BM_LoadSpecialEvents500)->Unit(benchmark::kMillisecond);

// The part of a save that builds and prints the document, without the file.
void BM_BuildSpecialEventsXml500(benchmark::State& state)
{
    Database db;
    for (auto _ : state) {
        tinyxml2::XMLDocument document;
        // The writer needs an existing root element to fill, and the lookup on the next line is
        // dereferenced unchecked, so this text has to parse to a root that it finds.
        document.Parse("<SpecialEvents Version=\"1.1\"/>");
        WriteSpecialEventsXml(*FindSpecialEventsRoot(document), db.app.m_mapSpecialEvents, SpecialEventsWriteContext());
        // Using the printed size keeps the compiler from dropping the work.
        benchmark::DoNotOptimize(PrintXmlDocument(document).size());
    }
}
BENCHMARK(BM_BuildSpecialEventsXml500)->Unit(benchmark::kMillisecond);

} // namespace
