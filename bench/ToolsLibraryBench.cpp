// The tools library at the size of a large congregation (500 publishers, 60 congregations with
// speakers and ten years of weekly history, about 30,000 assignment lines) and of a very large one
// (5,000 publishers and fifty years).
#include "toolslib/ToolsLibrary.h"

#include <QByteArray>
#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <map>
#include <memory>

using namespace ToolsLib;

namespace {

constexpr int kPublishers = 500;
// Ten years of 52 weeks.
constexpr int kWeeks = 520;

QString Name(int i)
{
    // Three digits is a minimum width: 7 gives "Publisher 007" and 4999 gives "Publisher 4999".
    // The database and the history both take their names from here, so the history lines match
    // publishers that exist.
    return QStringLiteral("Publisher %1").arg(i, 3, 10, QLatin1Char('0'));
}

// The history as the program writes it: one week element with its roles, students and weekend.
QByteArray MakeHistory(int publishers, int weeks)
{
    QByteArray x("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<AssignmentHistory>\n");
    QDate week(2015, 1, 5);
    int n = 0;
    // Spreads the parts evenly. 37 has no factor in common with 500 or 5,000, so every publisher
    // comes up once before any comes up again: 0, 37, 74 and so on, with n = 14 giving 518 % 500 =
    // 18. A publisher count divisible by 37 would leave most of them without history.
    const auto next = [&n, publishers] { return Name((n++ * 37) % publishers).toUtf8(); };
    // Each week draws 10 + 6 + 1 + 30 + 10 = 57 names, so 520 weeks give 29,640 assignment lines.
    for (int w = 0; w < weeks; ++w, week = week.addDays(7)) {
        // The element name carries the Monday, W20150105 for the first week. The closing tag is
        // built from the same date after the weekend part, so week must not change in between.
        x += "<W" + week.toString(QStringLiteral("yyyyMMdd")).toLatin1() + " MidweekMeeting=\"true\" WeekendMeeting=\"true\">";
        for (const char* role : {"Chairman", "AuxCounsellor1", "AuxCounsellor2", "VideoConferenceHost",
                                 "VideoConferenceCohost", "ZoomAttendant", "PrayerOpen", "PrayerClose", "CBSConductor",
                                 "CBSReader"}) {
            x += QByteArray("<") + role + ">" + next() + "</" + role + ">";
        }
        x += "<Items ItemCount=\"6\">";
        // The bound must agree with the ItemCount written just above.
        for (int i = 0; i < 6; ++i) {
            x += "<Item><Name>" + next() + "</Name><Theme>Theme</Theme><Method/></Item>";
        }
        x += "</Items><Teaching><Name Class=\"0\">" + next() + "</Name></Teaching><StudentItems>";
        for (int i = 0; i < 30; ++i) {
            x += "<Item Included=\"1\"><Name Counsel=\"5\">" + next() + "</Name><Type>Initial Call (Main)</Type><Description/></Item>";
        }
        // Six days after the Monday is the Sunday: 2015-01-11 for the first week.
        x += "</StudentItems><PublicTalkInfo><MeetingDate>" + week.addDays(6).toString(Qt::ISODate).toLatin1() +
             "</MeetingDate>";
        for (const char* role : {"PublicTalkChairman", "PrayerOpen", "PrayerClose", "PublicTalkSpeaker",
                                 "PublicTalkHospitality", "WatchtowerConductor", "WatchtowerReader", "BibleVersesReader",
                                 "Interpreter", "Misc"}) {
            x += QByteArray("<") + role + ">" + next() + "</" + role + ">";
        }
        x += "<PublicTalkCongregation>Home</PublicTalkCongregation><PublicTalkNumber>12</PublicTalkNumber></PublicTalkInfo></W"
             + week.toString(QStringLiteral("yyyyMMdd")).toLatin1() + ">\n";
    }
    return x + "</AssignmentHistory>\n";
}

// Writes the three files once and keeps only their paths; the benchmarks open them with library
// objects of their own.
struct Data
{
    QTemporaryDir dir;
    CString publishers, congregations, history;
    size_t lines = 0;

    Data(int publisherCount, int weekCount)
    {
        publishers = CString(dir.path() + QStringLiteral("/HLVN_PublisherDatabase.XML"));
        congregations = CString(dir.path() + QStringLiteral("/HLVN_CongregationDatabase.XML"));
        history = CString(dir.path() + QStringLiteral("/AssignHistory.XML"));
        CToolsLibrary lib;
        lib.OpenPublisherDatabase(publishers);
        lib.OpenCongregationDatabase(congregations);
        bool ok = false;
        for (int i = 0; i < publisherCount; ++i) {
            lib.AddPublisher(CString(Name(i)), CString(u"notes"), i % 2, 0, 1, true, true, true, &ok);
            PublisherPtr p;
            // Adding hands back no object, so the publisher is looked up again to set the
            // assignment and the dates. Both are set before the save after the loop, which is what
            // brings them into the file.
            lib.FindPublisher(CString(Name(i)), p, &ok);
            p->SetAssignment(kAssignStudent, true);
            p->GetAvailability()->AddUnavailableDates(COleDateTime(2024, 1, 1, 0, 0, 0), COleDateTime(2024, 1, 7, 0, 0, 0));
        }
        lib.SavePublisherDatabase(&ok);
        for (int c = 0; c < 60; ++c) {
            CongregationPtr cong;
            lib.AddCongregation(CString(QStringLiteral("Congregation %1").arg(c)), cong, &ok);
            for (int s = 0; s < 10; ++s) {
                SpeakerPtr sp;
                // The same ten speaker names recur in all sixty congregations; only the
                // congregation name passed along tells them apart.
                lib.AddSpeaker(cong->GetName(), CString(QStringLiteral("Speaker %1").arg(s)), sp, &ok);
                for (int t = 0; t < 8; ++t) {
                    // Each speaker gets a block of eight numbers of his own: speaker 2 has talks
                    // 17 to 24, and the last speaker ends at 80.
                    sp->AddTalk(1 + (s * 8 + t) % 190, false);
                }
            }
        }
        lib.SaveCongregationDatabase(&ok);
        QFile f(history.ToQString());
        f.open(QIODevice::WriteOnly);
        f.write(MakeHistory(publisherCount, weekCount));
        // Closing flushes the buffered text, so the query below reads the whole file.
        f.close();
        std::vector<HistoryItemPtr> items;
        lib.GetPublisherHistory(CString(Name(0)), 0, history, items);
        lines = items.size();
    }
};

Data& Shared(int publishers = kPublishers, int weeks = kWeeks)
{
    static std::map<std::pair<int, int>, std::unique_ptr<Data>> data;
    // A size not seen before gets an empty slot, which is filled once and then reused, since the
    // large set is slow to make. The Data lives behind a pointer in a static map, so the returned
    // reference stays valid for the rest of the process.
    std::unique_ptr<Data>& slot = data[{publishers, weeks}];
    if (!slot) {
        slot = std::make_unique<Data>(publishers, weeks);
    }
    return *slot;
}

// Start-up: both databases and the first question to the history (which builds its index).
// Arguments: publishers, weeks of history.
void OpenAll(const Data& d)
{
    // A new library object on each call, so both databases are opened again and nothing kept in an
    // earlier object shortens the work.
    CToolsLibrary lib;
    lib.OpenPublisherDatabase(d.publishers);
    lib.OpenCongregationDatabase(d.congregations);
    std::vector<WeekHistoryItemPtr> weeks;
    lib.GetWeekHistory(COleDateTime(2020, 6, 1, 0, 0, 0).m_dt, d.history, weeks);
    benchmark::DoNotOptimize(weeks);
}

void BM_OpenDatabases(benchmark::State& state)
{
    Data& d = Shared(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
    OpenAll(d); // untimed: the files in the page cache whatever ran before
    for (auto _ : state) {
        OpenAll(d);
    }
}
// The second pair is the very large congregation: 2,600 weeks are fifty years of 52.
BENCHMARK(BM_OpenDatabases)->Args({kPublishers, kWeeks})->Args({5000, 2600})->Unit(benchmark::kMillisecond);

void BM_PersonHistory(benchmark::State& state)
{
    Data& d = Shared();
    CToolsLibrary lib;
    std::vector<HistoryItemPtr> items;
    // An untimed first question, so that building the history index does not count in the timed
    // rounds.
    lib.GetPublisherHistory(CString(Name(1)), 0, d.history, items);
    int i = 0;
    for (auto _ : state) {
        // Walks through all the publishers in turn, so the figure does not rest on one person's
        // history. The date lies before the first week of the file, which is in 2015.
        lib.GetPublisherHistory(CString(Name(i++ % kPublishers)), COleDateTime(2000, 1, 1, 0, 0, 0).m_dt, d.history, items);
        benchmark::DoNotOptimize(items);
    }
    state.counters["lines"] = static_cast<double>(items.size());
}
BENCHMARK(BM_PersonHistory)->Unit(benchmark::kMicrosecond);

void BM_WeekHistory(benchmark::State& state)
{
    Data& d = Shared();
    CToolsLibrary lib;
    std::vector<WeekHistoryItemPtr> weeks;
    CStringArray names;
    // As in BM_PersonHistory, the first question is put outside the timing.
    lib.GetWeekHistory(0, d.history, weeks);
    int i = 0;
    for (auto _ : state) {
        // A DATE counts in days, so this is the Thursday of week i, starting at 2015-01-08: the
        // look-up gets a day inside the week and not its Monday. After week 519 it starts again,
        // so the day never runs past the history.
        const DATE day = COleDateTime(2015, 1, 5, 0, 0, 0).m_dt + 7 * (i++ % kWeeks) + 3;
        lib.GetWeekHistory(day, d.history, weeks);
        // Timed together with the week's history, so the figure is the sum of both questions.
        lib.GetNamesForDate(day, d.history, 2351182, names);
        benchmark::DoNotOptimize(weeks);
    }
}
BENCHMARK(BM_WeekHistory)->Unit(benchmark::kMicrosecond);

} // namespace
