// Auto Assign over a one-year rota (104 meetings: 4 Sound, Platform, Platform Mike, 6 Mikes,
// 4 Attendants, 2 Cleaning and 11 custom types) whose cells offer the names of a publishers
// database of 150 brothers with duty flags, absences and exclusions. Target: < 100 ms.
#include "rota/editor/core/AutoAssign.h"
#include "rota/editor/core/CellChoices.h"
#include "rota/editor/core/DutyRota.h"
#include "services/HalvornApp.h"
#include "toolslib/ToolsLibrary.h"

#include <benchmark/benchmark.h>

#include <QTemporaryDir>

namespace {

struct Year
{
    Year()
    {
        library->SetLogFile(CString(dir.filePath(QStringLiteral("tools.log"))));
        library->OpenPublisherDatabase(CString(dir.filePath(QStringLiteral("publishers.xml"))));
        const int flags[] = {256, 32, 16, 1, 8, 64};
        for (int n = 0; n < 150; ++n) {
            CString name;
            name.Format(u"Brother %d", n + 1);
            bool added = false;
            library->AddPublisher(name, CString(), 0, 0, 1, false, n % 7 != 0, n % 5 != 0, &added);
            ToolsLib::PublisherPtr publisher;
            bool found = false;
            library->FindPublisher(name, publisher, &found);
            const int mask = flags[n % 6] | flags[(n / 6) % 6];
            publisher->SetAssignmentMask(static_cast<unsigned>(mask));
            publisher->AddAssignmentEntry(1024, n % 11, 0, 0);
            publisher->GetAvailability()->AddUnavailableDates(COleDateTime(2025, 1 + n % 12, 3, 0, 0, 0),
                                                              COleDateTime(2025, 1 + n % 12, 17, 0, 0, 0));
            if (n % 9 == 0)
                publisher->SetAssignmentExclusion(256, -1, 0, 4);
            if (mask & 256)
                rota.m_arrSoundNames.push_back(name);
            if (mask & 32)
                rota.m_arrPlatformNames.push_back(name);
            if (mask & 16)
                rota.m_arrMicrophoneNames.push_back(name);
            if (mask & 1)
                rota.m_arrAttendantNames.push_back(name);
            rota.m_arrCleaningNames.push_back(name);
        }
        rota.m_arrAssignmentTypes.resize(11);
        for (size_t i = 0; i < rota.m_arrAssignmentTypes.size(); ++i) {
            rota.m_arrAssignmentTypes[i].nId = static_cast<int>(i);
            for (int n = static_cast<int>(i); n < 150; n += 11) {
                CString name;
                name.Format(u"Brother %d", n + 1);
                rota.m_arrAssignmentTypes[i].arrBrotherNames.push_back(name);
            }
        }
        rota.m_nNumSoundUsers = 4;
        rota.m_nNumMikeUsers = 6;
        rota.m_nNumAttendantUsers = 4;
        rota.m_nNumCleanAssign = 2;
        rota.m_bAvoidBack2Back = 1;
        rota.m_nWeekendMeetingDay = 1;
        rota.m_nMidweekMeetingDay = 4;
        rota.m_dtStart = COleDateTime(2025, 1, 1, 0, 0, 0);
        rota.m_dtEnd = COleDateTime(2025, 12, 30, 0, 0, 0);
        rota.m_pCellSetup = &choices;
        rota.BuildNewSchedule();
    }
    CHalvornApp app;
    QTemporaryDir dir;
    std::shared_ptr<ToolsLib::CToolsLibrary> library = std::make_shared<ToolsLib::CToolsLibrary>();
    CToolsDutyNameSource source{library, 0};
    CDutyCellChoices choices{source};
    CDutyRota rota;
};

void BM_AutoAssignAYear(benchmark::State& state)
{
    Year year;
    const CDutyRota empty = year.rota;
    const int soundMeetIndex = static_cast<int>(state.range(0));
    AutoAssignRota(year.rota, soundMeetIndex);  // one untimed round
    for (auto _ : state) {
        state.PauseTiming();
        year.rota = empty;
        state.ResumeTiming();
        const AutoAssignResult result = AutoAssignRota(year.rota, soundMeetIndex);
        benchmark::DoNotOptimize(result.rowsAssigned);
    }
    state.counters["meetings"] = static_cast<double>(year.rota.GetDataRowEnd() - 1);
}
BENCHMARK(BM_AutoAssignAYear)->Arg(0)->Arg(2)->Unit(benchmark::kMillisecond);

}  // namespace
