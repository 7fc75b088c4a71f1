// Exporting and importing a transfer file of 52 weeks with 300 publishers and 100 congregations
// (target under 200 ms each).
#include "midweek/editor/core/MidweekSchedule.h"
#include "midweek/editor/core/TransferFileExchange.h"
#include "services/HalvornApp.h"
#include "services/ToolsAccess.h"
#include "services/WeekHelpers.h"
#include "toolslib/ToolsLibrary.h"
#include "toolslib/ToolsObjects.h"

#include <benchmark/benchmark.h>

#include <QTemporaryDir>

namespace {

struct Transfer
{
    Transfer()
    {
        app.m_pToolsLibrary = OpenLibrary(QStringLiteral("a"));
        // A reference to the application's own pointer, not a second one, so the helpers below
        // fill the library the application holds.
        IToolsLibraryPtr& library = app.m_pToolsLibrary;
        for (int i = 0; i < 300; ++i) {
            CString name;
            name.Format(u"Publisher %03d", i);
            ToolsAddPublisher(library, name, u"notes", i % 2, 0, 1, true, true, true);
            publishers.push_back(name);
        }
        for (int i = 0; i < 100; ++i) {
            CString name;
            name.Format(u"Congregation %03d", i);
            ToolsLib::CongregationPtr congregation;
            ToolsAddCongregation(library, name, congregation);
            for (int s = 0; s < 5; ++s) {
                CString speaker;
                speaker.Format(u"Speaker %d", s);
                ToolsLib::SpeakerPtr object;
                ToolsAddSpeaker(library, name, speaker, object);
                // The talk is added to the object the call above handed back; each speaker gets
                // talks 1 to 5.
                object->AddTalk(s + 1, false);
            }
            congregations.push_back(name);
        }
        // From a Monday to a Sunday, 364 days, which is exactly 52 weeks.
        schedule.m_dateStart = COleDateTime(2025, 1, 6, 0, 0, 0);
        schedule.m_dateEnd = COleDateTime(2026, 1, 4, 0, 0, 0);
        schedule.BuildWeekList({}, MWB_NO_FOREIGN_GROUP);
        // Every publisher and every congregation appears in the year.
        for (int n = 0; n < schedule.GetWeekCount(); ++n) {
            CChristianLifeMinistryEntry* week = schedule.GetWeek(n);
            // Six names a week over 52 weeks make 312 places for 300 publishers, so everyone has a
            // part and week 50 starts again at publisher 0. The item numbers count from 1, hence k
            // + 1.
            for (int k = 0; k < 6; ++k)
                week->SetItem(k + 1, publishers[(n * 6 + k) % publishers.size()], u"Theme", u"", u"10");
            // The publisher after this week's six, so the chairman never has an item in the same
            // week; he is the one who opens the next week's items.
            week->SetChairman(publishers[(n * 6 + 6) % publishers.size()]);
            // Weeks 0 to 51 name congregations 0 to 51 here, and the away talk below names 52 to
            // 99 and then 0 to 3, so the two together reach all 100.
            week->PublicTalkInfo.PublicTalkCongregation = congregations[n % congregations.size()];
            week->PublicTalkInfo.PublicTalkChairman = publishers[(n + 100) % publishers.size()];
            AwayTalk away;
            away.Congregation = congregations[(n + 52) % congregations.size()];
            week->PublicTalkInfo.AwayTalks.push_back(away);
            // Plain pointers to the schedule's weeks, not owned here: they hold only while
            // schedule lives and its week list is not built again.
            weeks.push_back(week);
            options.Weeks.push_back(GetMondayOfWeek(week->WeekDate));
        }
        options.Midweek = options.MidweekStudents = options.MidweekAudioVisual = true;
        options.Weekend = options.WeekendAudioVisual = true;
        path = CString(dir.filePath(QStringLiteral("year.MWT")));
    }

    // The name is the prefix of the log and of both database files, so libraries opened under
    // different names share nothing on disk.
    std::shared_ptr<ToolsLib::CToolsLibrary> OpenLibrary(const QString& name)
    {
        auto library = std::make_shared<ToolsLib::CToolsLibrary>();
        library->SetLogFile(CString(dir.filePath(name + QStringLiteral(".log"))));
        library->OpenPublisherDatabase(CString(dir.filePath(name + QStringLiteral("-publishers.XML"))));
        library->OpenCongregationDatabase(CString(dir.filePath(name + QStringLiteral("-congregations.XML"))));
        return library;
    }

    // Declared before the application and the schedule, so the folder is removed only after they
    // are destroyed.
    QTemporaryDir dir;
    CHalvornApp app;
    CMidweekSchedule schedule;
    std::vector<CString> publishers;
    std::vector<CString> congregations;
    std::vector<CChristianLifeMinistryEntry*> weeks;
    TransferOptions options;
    CString path;
};

void BM_ExportYear(benchmark::State& state)
{
    Transfer transfer;
    // An untimed first export, so the timed rounds all write to a path where the file already
    // exists.
    ExportTransferFile(transfer.weeks, transfer.path, transfer.options);
    for (auto _ : state) {
        if (!ExportTransferFile(transfer.weeks, transfer.path, transfer.options))
            state.SkipWithError("export failed");
    }
}
BENCHMARK(BM_ExportYear)->Unit(benchmark::kMillisecond);

// Into a profile that has none of it yet (a fresh library each round, made outside the timing).
void BM_ImportYearIntoAFreshProfile(benchmark::State& state)
{
    Transfer transfer;
    ExportTransferFile(transfer.weeks, transfer.path, transfer.options);
    TransferImportHooks hooks;
    // Takes the place of the user's choice of options: it sets the media folder to the temporary
    // one and accepts. It captures transfer by reference, so the hooks must not outlive it.
    hooks.chooseOptions = [&](TransferOptions& options) {
        options.MediaFolder = CString(transfer.dir.path());
        return true;
    };
    int round = 0;
    for (auto _ : state) {
        state.PauseTiming();
        // Each round opens new files (b0, b1 and so on) in this call's own temporary folder, so
        // nothing imported earlier is found there.
        transfer.app.m_pToolsLibrary = transfer.OpenLibrary(QStringLiteral("b%1").arg(round++));
        CMidweekSchedule target;
        // The target covers the same dates as the exported schedule, so each exported week has a
        // week to go into.
        target.m_dateStart = transfer.schedule.m_dateStart;
        target.m_dateEnd = transfer.schedule.m_dateEnd;
        target.BuildWeekList({}, MWB_NO_FOREIGN_GROUP);
        std::vector<CChristianLifeMinistryEntry*> weeks;
        for (int n = 0; n < target.GetWeekCount(); ++n)
            weeks.push_back(target.GetWeek(n));
        std::vector<SpecialEventInfo> events;
        state.ResumeTiming();
        // The clock runs on to the end of the body, so destroying target, weeks and events counts
        // in the figure too.
        if (!ImportTransferFile(transfer.path, weeks, events, hooks))
            state.SkipWithError("import failed");
    }
}
BENCHMARK(BM_ImportYearIntoAFreshProfile)->Unit(benchmark::kMillisecond);

}  // namespace
