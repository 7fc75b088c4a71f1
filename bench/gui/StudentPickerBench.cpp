// Opening the student picker with 500 publishers and ten years of student history: the records from
// the tools library, the history lines, the filters and the filled, sorted grid.
#include "midweek/data/ChristianLifeMinistryEntry.h"
#include "midweek/dialogs/DemoPickerDlg.h"
#include "midweek/reports/core/StudentHistory.h"
#include "platform/profile/RegistryStore.h"
#include "services/HalvornApp.h"
#include "toolslib/ToolsLibrary.h"
#include "bench/support/GuiBench.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QTemporaryDir>

using namespace bench_gui;

namespace {

// Times creating, filling and closing the student picker. All data is made once per call, before
// the loop: the library goes to the application object, while the history lines and the edited
// week are passed to each picker directly. The lines are set before Create so that they are there
// when the window is built. The picker works with pointers to data owned here, so the owners are
// declared ahead of the loop and outlive every picker.
void BM_OpenPicker(benchmark::State& state)
{
    App();
    QTemporaryDir dir;
    qputenv("XDG_DATA_HOME", QFile::encodeName(dir.path()));
    AfxGetUserRegistry().Open(dir.path() + QStringLiteral("/registry.json"));
    CHalvornApp halvorn;
    halvorn.SetRegistryKey(u"Halvorn Bench");
    auto tools = std::make_shared<ToolsLib::CToolsLibrary>();
    tools->OpenPublisherDatabase(CString(dir.path() + QStringLiteral("/publishers.xml")));
    for (int i = 0; i < 500; ++i) {
        CString name;
        name.Format(u"Publisher %03d", i);
        bool added = false;
        tools->AddPublisher(name, CString(u"notes"), i % 2, i % 3, i % 4, false, true, false, &added);
        ToolsLib::PublisherPtr p;
        bool found = false;
        tools->FindPublisher(name, p, &found);
        p->SetAssignment(0x80000, true);
    }
    halvorn.m_pToolsLibrary = tools;

    // Ten years of weeks, nine student places each.
    std::vector<std::unique_ptr<StudentHistoryLine>> owned;
    // The history runs over Mondays from 5 January 2009 to 17 December 2018, ending two weeks
    // before the week the picker is opened for.
    const COleDateTime first(2009, 1, 5, 0, 0, 0);
    int person = 0;
    for (int week = 0; week < 520; ++week) {
        for (unsigned place = 0; place < 9; ++place) {
            auto line = std::make_unique<StudentHistoryLine>();
            line->Date = first + COleDateTimeSpan(7 * week, 0, 0, 0);
            // The counter runs on across weeks, so week 1 starts at Publisher 009. The 4680 lines
            // give the first 180 publishers ten lines each and the other 320 nine.
            line->Name.Format(u"Publisher %03d", person++ % 500);
            line->Text = place % 2 == 1 ? CString(u"Initial Call (Main)") : CString(u"Return Visit (Main)");
            line->Kind = place;
            line->StudyPoint = 1 + place;
            line->NextStudyPoint = 2 + place;
            owned.push_back(std::move(line));
        }
    }
    std::vector<const StudentHistoryLine*> lines;
    // Plain pointers to the lines that owned keeps alive; owned must not be cleared while they are
    // in use.
    for (const auto& l : owned) {
        lines.push_back(l.get());
    }
    CChristianLifeMinistryEntry week;
    week.WeekDate = COleDateTime(2018, 12, 31, 0, 0, 0);
    week.ScheduleLastWeek = week.WeekDate;
    for (auto _ : state) {
        CDemoPickerDlg picker(nullptr, 1, 1, week.WeekDate, &week);
        picker.SetHistoryLines(lines);
        picker.Create();
        benchmark::DoNotOptimize(picker.GetRows().size());
        picker.DestroyWindow();
    }
    // Takes the registry off the file in dir while the folder still exists.
    AfxGetUserRegistry().Open(QString());
}
BENCHMARK(BM_OpenPicker)->Unit(benchmark::kMillisecond);

}  // namespace
