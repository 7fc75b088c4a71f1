// Opening and saving a duty rota of one year: 104 meetings, 19 duty columns and 11 assignment
// types, every cell a drop-down of 20 names with one given.
#include "rota/editor/core/TmblFile.h"
#include "services/HalvornApp.h"

#include <benchmark/benchmark.h>

#include <QTemporaryDir>

namespace {

struct Year
{
    Year()
    {
        for (int n = 0; n < 20; ++n) {
            CString name;
            name.Format(u"Brother %d", n + 1);
            names.push_back(name);
        }
        rota.m_arrSoundNames = rota.m_arrPlatformNames = rota.m_arrMicrophoneNames = names;
        rota.m_arrAttendantNames = rota.m_arrCleaningNames = names;
        rota.m_arrAssignmentTypes.resize(11);
        for (size_t i = 0; i < rota.m_arrAssignmentTypes.size(); ++i) {
            rota.m_arrAssignmentTypes[i].nId = static_cast<int>(i);
            rota.m_arrAssignmentTypes[i].strHeading.Format(u"Duty %d", static_cast<int>(i) + 1);
            rota.m_arrAssignmentTypes[i].arrBrotherNames = names;
        }
        rota.m_nWeekendMeetingDay = 1;
        rota.m_nMidweekMeetingDay = 4;
        rota.m_dtStart = COleDateTime(2025, 1, 1, 0, 0, 0);
        rota.m_dtEnd = COleDateTime(2025, 12, 30, 0, 0, 0);
        rota.BuildNewSchedule();
        for (int r = 1; r < rota.GetDataRowEnd(); ++r) {
            for (int c = 1; c < rota.GetColumnCount(); ++c)
                rota.SetItemText(r, c, names[static_cast<size_t>((r + c) % 20)]);
        }
        path = CString(dir.filePath(QStringLiteral("year.TMBL")));
    }
    CHalvornApp app;
    std::vector<CString> names;
    CDutyRota rota;
    QTemporaryDir dir;
    CString path;
};

void BM_SaveRotaYear(benchmark::State& state)
{
    Year year;
    CString error;
    for (auto _ : state) {
        if (!SaveTmblFile(year.path, year.rota, error))
            state.SkipWithError(error.ToStdString().c_str());
    }
    state.counters["rows"] = year.rota.GetDataRowEnd() - 1;
    state.counters["columns"] = year.rota.GetColumnCount();
}
BENCHMARK(BM_SaveRotaYear)->Unit(benchmark::kMillisecond);

void BM_OpenRotaYear(benchmark::State& state)
{
    Year year;
    CString error;
    SaveTmblFile(year.path, year.rota, error);
    for (auto _ : state) {
        CDutyRota loaded;
        if (!LoadTmblFile(year.path, loaded, TmblLoadContext(), error))
            state.SkipWithError(error.ToStdString().c_str());
        benchmark::DoNotOptimize(loaded.GetRowCount());
    }
}
BENCHMARK(BM_OpenRotaYear)->Unit(benchmark::kMillisecond);

}  // namespace
