// The weekend meeting editor on a week of a year's schedule with five years of weekend history
// (targets: opening under 150 ms, previous or next week under 50 ms): 200 publishers, 30
// congregations of 8 speakers, the fifteen roles filled every week.
#include "midweek/data/ChristianLifeMinistryEntry.h"
#include "platform/profile/RegistryStore.h"
#include "resources/dialogs/WeekendMeetingTemplates.h"
#include "services/HalvornApp.h"
#include "toolslib/ToolsLibrary.h"
#include "ui/GridCtrl.h"
#include "weekend/WeekendMeetingDlg.h"
#include "bench/support/GuiBench.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QTemporaryDir>

using namespace bench_gui;

namespace {

// Times opening the weekend meeting editor and moving on from it, on data built once per benchmark
// call. The constructor fills a library with publishers, congregations and speakers, then a
// request with file history and a year's schedule. Open passes that request to a new dialog,
// replays the schedule's assignments into it and shows it. Names tie the parts together, so
// library, history and schedule must spell them alike. The next-week benchmark also puts the
// closing editor's record back into the request before opening again.
constexpr int kPublishers = 200;
// Dealt out by publisher number modulo 9, one flag each: the first two flags go to 23 of the 200
// publishers, the other seven to 22.
constexpr int kFlags[] = {0x2000, 0x4000, 0x200000, 0x800000, 0x8000000, 0x1000000, 0x2000000, 0x4000000, 0x10000000};

// Member order matters: request holds plain pointers to the entries that weeks owns, and dir,
// declared first, is removed last.
struct WeekendBenchData
{
    QTemporaryDir dir;
    std::unique_ptr<CHalvornApp> app;
    std::vector<std::unique_ptr<CChristianLifeMinistryEntry>> weeks;
    WeekendMeetingRequest request;

    WeekendBenchData()
    {
        App();
        qputenv("XDG_DATA_HOME", QFile::encodeName(dir.path()));
        AfxGetUserRegistry().Open(dir.path() + QStringLiteral("/registry.json"));
        app = std::make_unique<CHalvornApp>();
        app->SetRegistryKey(u"Halvorn Bench");
        auto tools = std::make_shared<ToolsLib::CToolsLibrary>();
        tools->OpenPublisherDatabase(CString(dir.path() + QStringLiteral("/publishers.xml")));
        tools->OpenCongregationDatabase(CString(dir.path() + QStringLiteral("/congregations.xml")));
        for (int i = 0; i < kPublishers; ++i) {
            bool added = false;
            tools->AddPublisher(Name(i), CString(), 0, 1, 1, false, true, true, &added);
            ToolsLib::PublisherPtr p;
            bool found = false;
            tools->FindPublisher(Name(i), p, &found);
            p->SetAssignment(kFlags[i % 9], true);
        }
        for (int c = 0; c < 30; ++c) {
            CString congregation;
            congregation.Format(u"Congregation %02d", c);
            ToolsLib::CongregationPtr object;
            bool added = false;
            tools->AddCongregation(congregation, object, &added);
            for (int s = 0; s < 8; ++s) {
                CString speaker;
                speaker.Format(u"Speaker %02d-%d", c, s);
                ToolsLib::SpeakerPtr sp;
                tools->AddSpeaker(congregation, speaker, sp, &added);
                // Six consecutive talk numbers within 1 to 190, wrapping at the top. Speaker 00-0
                // gets 1 to 6, and speaker 29-7 starts from 224, which wraps to 35 to 40. Only the
                // first is added with true.
                for (int t = 0; t < 6; ++t)
                    sp->AddTalk(1 + (c * 7 + s * 3 + t) % 190, t == 0);
            }
        }
        app->m_pToolsLibrary = tools;

        // Five years of the file history: every role every week.
        const COleDateTime first(2021, 1, 3, 0, 0, 0);
        // 260 Sundays from 3 January 2021 to 21 December 2025, so the file history ends before the
        // schedule below begins. Going forward in time keeps each name's dates in ascending order.
        for (int week = 0; week < 5 * 52; ++week) {
            const COleDateTime date = first + COleDateTimeSpan(7 * week, 0, 0, 0);
            // The names move on by 13 a week: role 0 goes to Publisher 000, then 013, then 026. A
            // role returns to the same name after 200 weeks, so 60 names hold it twice.
            for (int role : {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 12, 13, 14})
                request.RecordedHistory[role][Name((week * 13 + role) % kPublishers)].push_back(date);
        }
        // A year's schedule around the week being edited.
        for (int w = 0; w < 52; ++w) {
            auto entry = std::make_unique<CChristianLifeMinistryEntry>();
            entry->WeekDate = COleDateTime(2026, 1, 5, 0, 0, 0) + COleDateTimeSpan(7 * w, 0, 0, 0);
            PublicTalkInfo& info = entry->PublicTalkInfo;
            // Weeks are dated by their Monday and the meeting is on the Sunday: 5 January gives 11
            // January 2026.
            info.MeetingDate = entry->WeekDate + COleDateTimeSpan(6, 0, 0, 0);
            info.PublicTalkChairman = Name(w % kPublishers);
            info.WatchtowerReader = Name((w + 7) % kPublishers);
            // The remainders keep to the 30 congregations and 8 speakers made above, so each name
            // exists in the library. Week 31 gives Congregation 01 and Speaker 01-7.
            info.PublicTalkCongregation.Format(u"Congregation %02d", w % 30);
            info.PublicTalkSpeaker.Format(u"Speaker %02d-%d", w % 30, w % 8);
            info.PublicTalkNumber = 1 + w;
            weeks.push_back(std::move(entry));
        }
        // Leaves 26 weeks before the edited one and 25 after it. The record taken from weeks[26]
        // below has to use the same index.
        request.CurrentWeek = 26;
        for (const auto& entry : weeks)
            request.Weeks.push_back(entry.get());
        // A separate list of pointers to const for the call below; the entries themselves are not
        // copied. The lambda accepts every name.
        std::vector<const CChristianLifeMinistryEntry*> list(request.Weeks.begin(), request.Weeks.end());
        AddScheduleWeeksToWeekendHistory(request, list, request.CurrentWeek, [](const CString&) { return true; });
        request.Record = weeks[26]->PublicTalkInfo;
        request.PreviousWeekAvailable = request.NextWeekAvailable = true;
    }
    // Moves the registry off the file in dir before the folder is removed.
    ~WeekendBenchData() { AfxGetUserRegistry().Open(QString()); }

    // The one place that spells a publisher's name, 7 becoming Publisher 007, so that history and
    // schedule match the library exactly.
    static CString Name(int i)
    {
        CString name;
        name.Format(u"Publisher %03d", i);
        return name;
    }

    // The editor as the midweek editor opens it, shown and filled.
    std::unique_ptr<CWeekendMeetingDlg> Open()
    {
        auto dialog = std::make_unique<CWeekendMeetingDlg>(nullptr, request.Record);
        dialog->m_strWeekCaption = u"June 29 - July 5";
        dialog->m_bNewSongBook = true;
        dialog->m_bPreviousWeekAvailable = dialog->m_bNextWeekAvailable = true;
        dialog->m_fileHistory = request.RecordedHistory;
        dialog->m_weeks = request.Weeks;
        dialog->m_nCurrentWeek = request.CurrentWeek;
        // Both tables go through the same loops; comparing the table's address gives the last
        // argument, true for dates from later weeks.
        for (const WeekendRoleHistory* table : {&request.EarlierWeeks, &request.LaterWeeks})
            for (const auto& [role, people] : *table)
                for (const auto& [name, dates] : people)
                    for (const COleDateTime& date : dates)
                        dialog->AddAssignmentHistory(name, date, role, table == &request.LaterWeeks);
        // Everything above is set before Create, so the window is built with its data in place.
        dialog->Create(nullptr);
        dialog->show();
        return dialog;
    }
};

void BM_OpenWeekendEditor(benchmark::State& state)
{
    WeekendBenchData data;
    // One untimed opening first, so that one-time costs do not fall on the first pass.
    data.Open()->DestroyWindow();
    for (auto _ : state) {
        auto dialog = data.Open();
        benchmark::DoNotOptimize(dialog->HistoryGrid()->GetRowCount());
        dialog->DestroyWindow();
    }
}
BENCHMARK(BM_OpenWeekendEditor)->Unit(benchmark::kMillisecond);

// Next week: the open editor keeps its record and closes, and the editor opens on the next week.
void BM_NextWeek(benchmark::State& state)
{
    WeekendBenchData data;
    auto dialog = data.Open();
    for (auto _ : state) {
        dialog->OnNextWeek();
        // The record is fetched before the dialog is closed and replaced, and the next Open starts
        // from it. The rest of the request stays as it was.
        data.request.Record = dialog->GetRecord();
        dialog->DestroyWindow();
        // The new editor is built before the assignment deletes the old one, so both objects exist
        // for a moment, and that deletion is timed too.
        dialog = data.Open();
        benchmark::DoNotOptimize(dialog->HistoryGrid()->GetRowCount());
    }
    dialog->DestroyWindow();
}
BENCHMARK(BM_NextWeek)->Unit(benchmark::kMillisecond);

}  // namespace
