// Saving a duty rota of one year as the editor does when the history and both calendars are on:
// the document, the duty history rewritten for its dates (over a history that already holds the
// year), and the Google and Outlook exchange files written (the companion programs not run).
// 104 meetings, 19 duty columns and 11 assignment types, every cell given a name. Target: under
// 100 ms for the whole.
#include "platform/afx/AtomicFile.h"
#include "rota/editor/core/RotaCalendar.h"
#include "rota/editor/core/RotaHistory.h"
#include "rota/editor/core/TmblFile.h"
#include "services/HalvornApp.h"
#include "services/XmlFile.h"
#include "toolslib/ToolsLibrary.h"

#include "bench/support/DutyRotaYears.h"

#include <benchmark/benchmark.h>

#include <QTemporaryDir>

#include <tinyxml2.h>

namespace {

struct Year
{
    Year()
    {
        bench_support::FillNamedYear(rota, names);
        for (int c = 1; c < rota.GetColumnCount(); ++c)
            rota.SetColumnHidden(c, false);
        path = CString(dir.filePath(QStringLiteral("year.TMBL")));
        history = CString(dir.filePath(QStringLiteral("DutyAssignHistory.XML")));
        google = CString(dir.filePath(QStringLiteral("GCAL_0001.tmp")));
        outlook = CString(dir.filePath(QStringLiteral("OCAL_0001.tmp")));
        library = std::make_shared<ToolsLib::CToolsLibrary>();
        library->SetLogFile(CString(dir.filePath(QStringLiteral("tools.log"))));
        texts.findEvent = [](const COleDateTime&, SpecialEventInfo&) { return false; };
        texts.weekendTitle = texts.midweekTitle = texts.weeklyTitle = u"Duties";
        texts.location = u"Kingdom Hall";
        // The history already holds the year, as it does from the second save on.
        UpdateDutyAssignHistory(library, rota, 0, history);
    }
    CHalvornApp app;
    std::vector<CString> names;
    CDutyRota rota;
    QTemporaryDir dir;
    CString path, history, google, outlook;
    IToolsLibraryPtr library;
    RotaCalendarTexts texts;
    GoogleCalendarValues googleValues;
    OutlookCalendarValues outlookValues;
};

void BM_SaveRotaYearWithHistoryAndCalendars(benchmark::State& state)
{
    Year year;
    CString error;
    for (auto _ : state) {
        if (!SaveTmblFile(year.path, year.rota, error))
            state.SkipWithError(error.ToStdString().c_str());
        if (!UpdateDutyAssignHistory(year.library, year.rota, 0, year.history))
            state.SkipWithError("history");
        if (!WriteFileAtomically(year.google, BuildGoogleExchangeFile(year.rota, year.googleValues, year.texts).Bytes()))
            state.SkipWithError("google");
        tinyxml2::XMLDocument document;
        BuildOutlookExchangeDocument(document, year.rota, year.outlookValues, year.texts);
        if (!SaveXmlDocument(year.outlook, document))
            state.SkipWithError("outlook");
    }
    state.counters["rows"] = year.rota.GetDataRowEnd() - 1;
}
BENCHMARK(BM_SaveRotaYearWithHistoryAndCalendars)->Unit(benchmark::kMillisecond);

// The parts apart.
void BM_RotaYearHistoryOnly(benchmark::State& state)
{
    Year year;
    for (auto _ : state)
        benchmark::DoNotOptimize(UpdateDutyAssignHistory(year.library, year.rota, 0, year.history));
}
BENCHMARK(BM_RotaYearHistoryOnly)->Unit(benchmark::kMillisecond);

void BM_RotaYearExchangeFilesOnly(benchmark::State& state)
{
    Year year;
    for (auto _ : state) {
        benchmark::DoNotOptimize(BuildGoogleExchangeFile(year.rota, year.googleValues, year.texts).Bytes());
        tinyxml2::XMLDocument document;
        BuildOutlookExchangeDocument(document, year.rota, year.outlookValues, year.texts);
        benchmark::DoNotOptimize(document.RootElement());
    }
}
BENCHMARK(BM_RotaYearExchangeFilesOnly)->Unit(benchmark::kMillisecond);

}  // namespace
