// A printed year: the report XML of 52 filled weeks (plain and sectioned; also 520 and 5,200 weeks,
// whose time per week must stay that of 52), and the transformation of the real report document of
// those weeks (with its Settings and Labels) by the default style sheet "Workbook-S-140.xsl": reading
// the sheet and the document, and the transformation alone, timed apart from writing the page.
//
// Each benchmark makes its own weeks and settings and runs one untimed round first, so its figure
// does not depend on what ran before it in the process. Each round builds into a new document, as
// the preview does. The first call of a fresh process is BM_FirstReportXml52Weeks: run it alone, e.g.
//   bench/WeekReportXmlBench --benchmark_filter=First --benchmark_repetitions=1
#include "midweek/data/ChristianLifeMinistryEntry.h"
#include "midweek/reports/core/MeetingWorkBookDocument.h"
#include "platform/afx/AtomicFile.h"
#include "platform/afx/OleDateTime.h"
#include "platform/os/MemoryReuse.h"
#include "platform/profile/RegistryStore.h"
#include "services/HalvornApp.h"
#include "services/XmlFile.h"
#include "toolslib/ToolsLibrary.h"

#include <benchmark/benchmark.h>
#include <tinyxml2.h>

#include <QByteArray>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QString>
#include <QTemporaryDir>

#include <ctime>
#include <memory>
#include <vector>

namespace week_report_bench {

CString Text(const QString& text)
{
    return CString(text);
}

// One week with every part filled: two living items with demonstrations, all student items, both
// auxiliary classes, notes, announcements, a weekend talk and an away talk.
std::unique_ptr<CChristianLifeMinistryEntry> MakeWeek(int index)
{
    auto week = std::make_unique<CChristianLifeMinistryEntry>(true);
    COleDateTime date = COleDateTime(2025, 1, 6, 0, 0, 0) + COleDateTimeSpan(7 * index, 0, 0, 0);
    COleDateTime midweek(1899, 12, 30, 19, 0, 0);
    COleDateTime weekend(1899, 12, 30, 10, 0, 0);
    week->InitialiseWeek(date, midweek, weekend, true);
    week->MidweekMeetingTime = midweek;
    for (int n = 0; n < CChristianLifeMinistryEntry::NameCount; ++n)
        week->Names.SetAt(n, Text(QStringLiteral("Brother Name %1").arg((n * 7 + index) % 40)));
    for (int c = 0; c < CChristianLifeMinistryEntry::ClassCount; ++c)
        for (int s = 0; s < CChristianLifeMinistryEntry::StudentSlotCount; ++s)
            week->Students[c].SetAt(s, Text(QStringLiteral("Student %1-%2").arg(c).arg((s + index) % 30)));
    week->AuxClass1 = week->AuxClass2 = true;
    week->AuxCounsellor1 = Text(QStringLiteral("Counsellor One"));
    week->AuxCounsellor2 = Text(QStringLiteral("Counsellor Two"));
    week->Prayers.SetAt(0, Text(QStringLiteral("Opening Prayer %1").arg(index)));
    week->Prayers.SetAt(1, Text(QStringLiteral("Closing Prayer %1").arg(index)));
    week->WeeklyBibleReading = Text(QStringLiteral("ISAIAH %1-%2").arg(index + 1).arg(index + 2));
    week->OpeningComments = Text(QStringLiteral("Welcome to week %1\r\nSecond line").arg(index));
    week->ClosingComments = Text(QStringLiteral("Thank you"));
    week->Treasures1Comments = Text(QStringLiteral("Note on the first talk"));
    week->ClosingAnnouncements = {Text(QStringLiteral("Cleaning group 3")), Text(QStringLiteral("Assembly soon"))};
    week->Songs.SetAt(0, static_cast<WORD>(index % 150));
    week->Songs.SetAt(1, static_cast<WORD>((index + 40) % 150));
    week->Songs.SetAt(2, static_cast<WORD>((index + 80) % 150));
    for (int t = 0; t < 7; ++t) {
        week->Themes.SetAt(t, Text(QStringLiteral("Theme of part %1 in week %2").arg(t).arg(index)));
        week->Methods.SetAt(t, Text(QStringLiteral("Talk")));
    }
    const char* times[] = {"10", "10", "0", "5", "10", "0", "30", "30", "4", "3", "4", "5", "5"};
    for (int t = 0; t < 13; ++t)
        week->Times.SetAt(t, Text(QString::fromLatin1(times[t])));
    week->TeachingIncluded = false;
    for (int k = 0; k < 4; ++k)
        week->StudentItemIncluded[k] = k < 3;
    const WORD kinds[] = {1, 1, 2, 4};
    for (int k = 0; k < 4; ++k) {
        week->StudentTalkKinds.SetAt(k, kinds[k]);
        week->StudentTalkTypes.SetAt(k + 1, Text(QStringLiteral("Starting a Conversation")));
        week->StudentMaterials.SetAt(k + 1, Text(QStringLiteral("lmd lesson %1 point 3").arg(k + 1)));
    }
    week->StudentMaterials.SetAt(0, Text(QStringLiteral("Isa %1:1-14").arg(index + 1)));
    const WORD lessons[] = {5, 775, 12, 1, 1282};
    for (int k = 0; k < 5; ++k) {
        week->StudyPointSchemes[k] = k == 1 || k == 4 ? 1 : 0;
        week->Lessons.SetAt(k, lessons[k]);
    }
    week->ApplyLessonsToStudyPoints();
    week->LivingItemCountIndex = 1;
    week->CongregationBibleStudySourceMaterial = Text(QStringLiteral("lff lesson %1").arg(index % 60));
    for (CDemoInfo* demos : {&week->Living1Demos, &week->Living2Demos}) {
        demos->Count = 2;
        for (int d = 0; d < 2; ++d) {
            CDemoItem* item = demos->GetItem(d);
            item->Kind = static_cast<WORD>(d);
            item->ParticipantCount = 2;
            item->Prefix = Text(QStringLiteral("Then"));
            item->ParticipantNames.SetAt(0, Text(QStringLiteral("Demo Publisher")));
            item->ParticipantTypes.SetAt(0, Text(QStringLiteral("Publisher")));
            item->ParticipantNames.SetAt(1, Text(QStringLiteral("Demo Householder")));
            item->ParticipantTypes.SetAt(1, Text(QStringLiteral("Householder")));
        }
    }
    PublicTalkInfo& talk = week->PublicTalkInfo;
    talk.MeetingTime = weekend;
    talk.MeetingDate = date + COleDateTimeSpan(6, 10, 0, 0);
    talk.WeekendSongOpen = 20;
    talk.WeekendSongEnd = 30;
    talk.PublicTalkTheme = Text(QStringLiteral("A theme of a public talk"));
    talk.PublicTalkNumber = index + 1;
    talk.PublicTalkSpeaker = Text(QStringLiteral("Visiting Speaker"));
    talk.PublicTalkCongregation = Text(QStringLiteral("Hillside"));
    talk.PublicTalkChairman = Text(QStringLiteral("Weekend Chairman"));
    talk.WatchtowerConductor = Text(QStringLiteral("Conductor"));
    talk.WatchtowerReader = Text(QStringLiteral("Reader"));
    talk.WatchtowerStudyTheme = Text(QStringLiteral("Study article theme"));
    AwayTalk away;
    away.Speaker = Text(QStringLiteral("Our Speaker"));
    away.Congregation = Text(QStringLiteral("Far Away"));
    away.TalkNumber = Text(QStringLiteral("12"));
    away.MeetingDate = talk.MeetingDate;
    away.MeetingTime = COleDateTime(1899, 12, 30, 13, 30, 0);
    talk.AwayTalks.push_back(away);
    return week;
}

// A private settings file and application object for the run, as the program has at start-up.
struct ReportWorld
{
    QTemporaryDir dir;
    std::unique_ptr<CHalvornApp> app;
    std::vector<std::unique_ptr<CChristianLifeMinistryEntry>> weeks;

    explicit ReportWorld(int weekCount = 52)
    {
        AfxGetUserRegistry().Open(dir.path() + QStringLiteral("/registry.json"));
        app = std::make_unique<CHalvornApp>();
        app->SetRegistryKey(u"Halvorn");
        for (int i = 0; i < weekCount; ++i)
            weeks.push_back(MakeWeek(i));
    }
    ~ReportWorld()
    {
        app.reset();
        AfxGetUserRegistry().Open(QString());
    }

    void Build(tinyxml2::XMLDocument& document, bool sectioned) const
    {
        document.InsertEndChild(document.NewDeclaration());
        tinyxml2::XMLElement* root = document.NewElement("Report");
        document.InsertEndChild(root);
        CScopedXmlBoolSerialization digits("1", "0");
        int bookmark = 0;
        for (const auto& week : weeks) {
            const COleDateTime meetingDay = week->WeekDate + COleDateTimeSpan(3, 0, 0, 0);
            const CString caption = week->WeekDate.Format(CString(u"%B %#d"));
            const CString dayCaption = meetingDay.Format(CString(u"%A %#d %B"));
            if (sectioned)
                week->WriteSectionedScheduleXml(0, document, root, meetingDay, caption, dayCaption, bookmark++, false);
            else
                week->WriteScheduleXml(0, document, root, meetingDay, caption, dayCaption, bookmark++, false);
        }
    }
};

// What a save does with the document, less the file: every piece printed and looked at once.
std::size_t PrintAsSaved(const tinyxml2::XMLDocument& document)
{
    std::size_t bytes = 0;
    PrintXmlDocument(document, [&bytes](const char* data, std::size_t size) {
        benchmark::DoNotOptimize(data);
        bytes += size;
    });
    return bytes;
}

// The builders' figures: one untimed round first (the settings, labels and tables read once, as
// they are after the first preview), then the timed rounds, each into a new document and printed
// as a save prints it. The argument is the number of weeks; "per_week" (processor seconds per week)
// shows whether the time grows faster than the weeks.
void RunBuild(benchmark::State& state, bool sectioned)
{
    const int weekCount = static_cast<int>(state.range(0));
    ReportWorld world(weekCount);
    {
        tinyxml2::XMLDocument document;
        world.Build(document, sectioned);
    }
    double bytes = 0;
    for (auto _ : state) {
        tinyxml2::XMLDocument document;
        world.Build(document, sectioned);
        // The bytes a save writes (the indented form with CR LF line ends), streamed piece by
        // piece as a save hands them to its file.
        bytes = static_cast<double>(PrintAsSaved(document));
    }
    state.counters["bytes"] = bytes;
    state.counters["per_week"] = benchmark::Counter(static_cast<double>(weekCount),
                                                    benchmark::Counter::kIsIterationInvariantRate |
                                                        benchmark::Counter::kInvert);
}

void BM_BuildReportXml(benchmark::State& state)
{
    RunBuild(state, false);
}
BENCHMARK(BM_BuildReportXml)->Arg(52)->Arg(520)->Arg(5200)->Unit(benchmark::kMillisecond);

void BM_BuildSectionedReportXml(benchmark::State& state)
{
    RunBuild(state, true);
}
BENCHMARK(BM_BuildSectionedReportXml)->Arg(52)->Arg(520)->Arg(5200)->Unit(benchmark::kMillisecond);

// The first report of a process, each form once (built and printed): meaningful as the first
// benchmark of a fresh process (see the top of this file). Wall and processor time are taken by hand
// around the very first build; on a loaded machine compare the processor times.
double ThreadCpuMs()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) * 1e3 + static_cast<double>(now.tv_nsec) / 1e6;
}

void BM_FirstReportXml52Weeks(benchmark::State& state)
{
    static double wallMs[2] = {-1, -1};
    static double cpuMs[2] = {-1, -1};
    if (wallMs[0] < 0) {
        ReportWorld world;
        // The program's first report comes after its start-up, by when the heap it warms at start
        // is ready.
        MemoryReuse::WaitForWarmHeap();
        for (int form = 0; form < 2; ++form) {
            tinyxml2::XMLDocument document;
            QElapsedTimer clock;
            clock.start();
            const double cpuStart = ThreadCpuMs();
            world.Build(document, form == 1);
            benchmark::DoNotOptimize(PrintAsSaved(document));
            cpuMs[form] = ThreadCpuMs() - cpuStart;
            wallMs[form] = static_cast<double>(clock.nsecsElapsed()) / 1e6;
        }
    }
    for (auto _ : state) {
        state.SetIterationTime(wallMs[0] / 1000);
    }
    state.counters["plain_ms"] = wallMs[0];
    state.counters["plain_cpu_ms"] = cpuMs[0];
    state.counters["sectioned_ms"] = wallMs[1];
    state.counters["sectioned_cpu_ms"] = cpuMs[1];
}
BENCHMARK(BM_FirstReportXml52Weeks)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);

// The report document the schedule tab hands to the style sheet, written once into a data folder
// with the installed style sheets.
struct TransformWorld
{
    ReportWorld report;
    QTemporaryDir dir;
    CString xml, xsl, html;
    ToolsLib::CToolsLibrary library;

    TransformWorld()
    {
        const QString styles = QStringLiteral(HALVORN_SOURCE_DIR "/resources/styles");
        for (const QString& name : QDir(styles).entryList(QDir::Files))
            QFile::copy(QDir(styles).filePath(name), dir.filePath(name));
        library.SetLogFile(CString(dir.filePath(QStringLiteral("tools.log"))));
        xml = CString(dir.filePath(QStringLiteral("MWE0001.XML")));
        xsl = CString(dir.filePath(QStringLiteral("Workbook-S-140.xsl")));
        html = CString(dir.filePath(QStringLiteral("EXP0001.HTML")));
        MeetingWorkBookRequest request;
        for (int i = 0; i < 52; ++i)
            request.weeks.push_back({Text(QStringLiteral("Week %1").arg(i + 1)), report.weeks[i].get(),
                                     report.weeks[i]->WeekDate + COleDateTimeSpan(3, 0, 0, 0)});
        request.styleFileName = CString(u"Workbook-S-140.xsl");
        request.firstWeekMonday = report.weeks.front()->WeekDate;
        request.lastWeekSunday = report.weeks.back()->WeekDate + COleDateTimeSpan(6, 0, 0, 0);
        CScopedXmlBoolSerialization digits("1", "0");
        tinyxml2::XMLDocument document;
        BuildMeetingWorkBook(document, request);
        SaveXmlDocument(xml, document);
    }
    bool Ready() const { return QFileInfo::exists(xsl.ToQString()) && QFileInfo(xml.ToQString()).size() > 0; }
    bool Transform(QByteArray& page)
    {
        bool ok = false;
        return SUCCEEDED(library.TransformXmlToPage(xml, xsl, page, &ok)) && ok;
    }
};

bool SkipUnlessTransformed(benchmark::State& state, TransformWorld& world, QByteArray& page)
{
    if (world.Ready() && world.Transform(page))
        return false;
    QFile log(world.dir.filePath(QStringLiteral("tools.log")));
    log.open(QIODevice::ReadOnly);
    state.SkipWithError(("the report could not be transformed: " + log.readAll().toStdString()).c_str());
    return true;
}

// What a preview does: reading the sheet (compiled) and the document, then the transformation into
// the page in memory.
void BM_ReadAndTransformReport52Weeks(benchmark::State& state)
{
    TransformWorld world;
    QByteArray page;
    if (SkipUnlessTransformed(state, world, page))
        return;
    for (auto _ : state) {
        world.Transform(page);
        benchmark::DoNotOptimize(page.constData());
    }
    state.counters["xml_bytes"] = static_cast<double>(QFileInfo(world.xml.ToQString()).size());
    state.counters["html_bytes"] = static_cast<double>(page.size());
}
BENCHMARK(BM_ReadAndTransformReport52Weeks)->Unit(benchmark::kMillisecond);

// Reading alone: the sheet parsed and compiled, the document parsed.
void BM_ReadReportAndSheet52Weeks(benchmark::State& state)
{
    TransformWorld world;
    QByteArray page;
    if (SkipUnlessTransformed(state, world, page))
        return;
    for (auto _ : state) {
        ToolsLib::CReportTransform transform(world.library, world.xml, world.xsl);
        benchmark::DoNotOptimize(transform.IsReady());
    }
}
BENCHMARK(BM_ReadReportAndSheet52Weeks)->Unit(benchmark::kMillisecond);

// The transformation alone, with the sheet and the document read once: the page in memory.
void BM_TransformReport52Weeks(benchmark::State& state)
{
    TransformWorld world;
    QByteArray page;
    if (SkipUnlessTransformed(state, world, page))
        return;
    ToolsLib::CReportTransform transform(world.library, world.xml, world.xsl);
    for (auto _ : state) {
        transform.Apply(page);
        benchmark::DoNotOptimize(page.constData());
    }
    state.counters["html_bytes"] = static_cast<double>(page.size());
}
BENCHMARK(BM_TransformReport52Weeks)->Unit(benchmark::kMillisecond);

// Writing that page: as the preview's working file, and through the durable writer (user data).
// Wall time: the sync waits for the disk, not the processor.
void BM_WriteReportPage(benchmark::State& state)
{
    TransformWorld world;
    QByteArray page;
    if (!world.Ready() || !world.Transform(page)) {
        state.SkipWithError("the report could not be transformed");
        return;
    }
    const bool durable = state.range(0) != 0;
    for (auto _ : state) {
        const bool written = durable ? WriteFileAtomically(world.html, page) : WriteWorkingFileAtomically(world.html, page);
        if (!written) {
            state.SkipWithError("the page could not be written");
            return;
        }
    }
    state.SetLabel(durable ? "durable" : "working file");
}
BENCHMARK(BM_WriteReportPage)->Arg(0)->Arg(1)->UseRealTime()->Unit(benchmark::kMillisecond);

}  // namespace week_report_bench
