// A printed year of the midweek reports: the schedule document of 52 weeks with its transformation
// by the default S-140 sheet, and the slips of 52 weeks (about 200) into a document and its page.
#include "midweek/data/ChristianLifeMinistryEntry.h"
#include "midweek/reports/core/AssignmentSlipsDocument.h"
#include "midweek/reports/core/MeetingWorkBookDocument.h"
#include "midweek/reports/core/SlipSettings.h"
#include "platform/profile/RegistryStore.h"
#include "services/HalvornApp.h"
#include "services/ToolsAccess.h"
#include "services/XmlFile.h"
#include "toolslib/ToolsLibrary.h"

#include <benchmark/benchmark.h>
#include <tinyxml2.h>

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <memory>
#include <vector>

namespace midweek_reports_bench {

// Produces two midweek reports, the schedule and the assignment slips, as XML documents and
// transforms them into HTML pages. Each benchmark first builds its own World: a temporary data
// folder with copied style sheets, a registry, an application and 52 weeks from MakeWeek. The
// reports receive pointers to those weeks, so the World must outlive the requests. The schedule is
// timed as a whole and again step by step, with the same inputs.
CString Text(const QString& text)
{
    return CString(text);
}

std::unique_ptr<CChristianLifeMinistryEntry> MakeWeek(int index)
{
    auto week = std::make_unique<CChristianLifeMinistryEntry>(true);
    COleDateTime date = COleDateTime(2025, 1, 6, 0, 0, 0) + COleDateTimeSpan(7 * index, 0, 0, 0);
    // Day zero of OLE dates is 30 December 1899, so these two values hold nothing but a time of
    // day: 19:00 is 19/24 of a day.
    COleDateTime midweek(1899, 12, 30, 19, 0, 0);
    COleDateTime weekend(1899, 12, 30, 10, 0, 0);
    week->InitialiseWeek(date, midweek, weekend, true);
    // Steps of 7 through 40 names give no repeat within 40 slots: week 0 takes 0, 7, 14 and so on,
    // and slot 6 wraps from 42 to 2. Each further week moves all slots on by one.
    for (int n = 0; n < CChristianLifeMinistryEntry::NameCount; ++n)
        week->Names.SetAt(n, Text(QStringLiteral("Brother Name %1").arg((n * 7 + index) % 40)));
    for (int s = 0; s < CChristianLifeMinistryEntry::StudentSlotCount; ++s)
        week->Students[0].SetAt(s, Text(QStringLiteral("Student %1").arg((s + index) % 30)));
    week->Prayers.SetAt(0, Text(QStringLiteral("Opening Prayer %1").arg(index)));
    week->Prayers.SetAt(1, Text(QStringLiteral("Closing Prayer %1").arg(index)));
    // One entry for each of the 13 time slots; the loop below has that count written out, so both
    // must change together.
    const char* times[] = {"10", "10", "0", "5", "10", "0", "30", "30", "4", "3", "4", "5", "5"};
    for (int t = 0; t < 13; ++t)
        week->Times.SetAt(t, Text(QString::fromLatin1(times[t])));
    for (int t = 0; t < 7; ++t)
    {
        week->Themes.SetAt(t, Text(QStringLiteral("Theme of part %1 in week %2").arg(t).arg(index)));
        week->Methods.SetAt(t, Text(QStringLiteral("Talk")));
    }
    const char* types[] = {"Bible Reading", "Initial Call", "Return Visit", "Talk"};
    for (int k = 0; k < 4; ++k)
    {
        // Only the first three student items are switched on. The fourth still gets a type, so the
        // week also holds a filled but excluded item.
        week->StudentItemIncluded[k] = k < 3;
        week->StudentTalkTypes.SetAt(k, Text(QString::fromLatin1(types[k])));
    }
    week->LivingItemCountIndex = 1;
    return week;
}

struct World
{
    QTemporaryDir dir;
    std::unique_ptr<CHalvornApp> app;
    std::shared_ptr<ToolsLib::CToolsLibrary> tools = std::make_shared<ToolsLib::CToolsLibrary>();
    // Owns the weeks that the list below points to. The entries sit behind unique_ptr, so their
    // addresses stay valid while this vector grows.
    std::vector<std::unique_ptr<CChristianLifeMinistryEntry>> records;
    std::vector<MidweekReportWeek> weeks;
    QString folder;

    World()
    {
        // Set before the application is created, so that on Linux its data location is the
        // temporary folder from the start.
        qputenv("XDG_DATA_HOME", QFile::encodeName(dir.path()));
        folder = dir.path() + QStringLiteral("/Halvorn");
        AfxGetUserRegistry().Open(dir.path() + QStringLiteral("/registry.json"));
        app = std::make_unique<CHalvornApp>();
        app->SetRegistryKey(u"Halvorn");
        app->m_pToolsLibrary = tools;
        const QString styles = QStringLiteral(HALVORN_SOURCE_DIR "/resources/styles");
        QDir().mkpath(folder + QStringLiteral("/AssignmentSlips"));
        QDirIterator it(styles, QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext())
        {
            const QString source = it.next();
            // Cutting off the length of the styles path leaves the relative part with its leading
            // slash: "/AssignmentSlips/x.xsl" is appended to the data folder as it stands.
            const QString target = folder + source.mid(styles.size());
            // QFile::copy does not create folders, so the target's folder has to exist first.
            QDir().mkpath(QFileInfo(target).path());
            QFile::copy(source, target);
        }
        // A three-byte placeholder under the image's name, not a real picture. It is written after
        // the copying, because opening for writing would replace a copied file and copying does
        // not overwrite an existing one.
        QFile image(folder + QStringLiteral("/AssignmentSlips/s-89-eng.jpg"));
        if (image.open(QIODevice::WriteOnly))
            image.write("jpg");
        for (int i = 0; i < 52; ++i)
        {
            records.push_back(MakeWeek(i));
            // The record is pushed first, so back() is this week's. The last value is the Monday
            // plus three days, a Thursday: 9 January 2025 for the first week.
            weeks.push_back({Text(QStringLiteral("Week %1").arg(i + 1)), records.back().get(),
                             records.back()->WeekDate + COleDateTimeSpan(3, 0, 0, 0)});
        }
    }
    // The application goes while the registry is still open on its temporary file. The registry is
    // then reopened with an empty path before the members are destroyed, among them dir, which
    // deletes the folder.
    ~World()
    {
        app.reset();
        AfxGetUserRegistry().Open(QString());
    }
};

void BM_ScheduleDocumentOf52WeeksAndItsPage(benchmark::State& state)
{
    World world;
    // Has booleans written as 1 and 0 while it lives, so it must exist before a document is built
    // and last through the loop.
    CScopedXmlBoolSerialization digits("1", "0");
    MeetingWorkBookRequest request;
    request.weeks = world.weeks;
    request.styleFileName = CString(u"Workbook-S-140.xsl");
    request.firstWeekMonday = COleDateTime(2025, 1, 6, 0, 0, 0);
    request.lastWeekSunday = COleDateTime(2025, 12, 28, 0, 0, 0);
    const CString xml(world.folder + QStringLiteral("/MWE0001.XML"));
    const CString html(world.folder + QStringLiteral("/EXP0001.HTML"));
    const CString xsl(world.folder + QStringLiteral("/Workbook-S-140.xsl"));
    for (auto _ : state)
    {
        // A new document in each pass, so that elements do not pile up; freeing it is part of the
        // time.
        tinyxml2::XMLDocument document;
        BuildMeetingWorkBook(document, request);
        if (!SaveAndTransformReport(document, xml, xsl, html))
            state.SkipWithError("the transformation failed");
    }
}
BENCHMARK(BM_ScheduleDocumentOf52WeeksAndItsPage)->Unit(benchmark::kMillisecond);

// The three steps of the one above on their own: where the time goes.
enum class Step { Build, Save, Transform };
void BM_ScheduleStep(benchmark::State& state, Step step)
{
    World world;
    CScopedXmlBoolSerialization digits("1", "0");
    MeetingWorkBookRequest request;
    request.weeks = world.weeks;
    request.styleFileName = CString(u"Workbook-S-140.xsl");
    request.firstWeekMonday = COleDateTime(2025, 1, 6, 0, 0, 0);
    request.lastWeekSunday = COleDateTime(2025, 12, 28, 0, 0, 0);
    const CString xml(world.folder + QStringLiteral("/MWE0001.XML"));
    const CString html(world.folder + QStringLiteral("/EXP0001.HTML"));
    const CString xsl(world.folder + QStringLiteral("/Workbook-S-140.xsl"));
    // Built and saved once before timing, whatever the step: Save needs a finished document and
    // Transform a finished file, and each can then run alone.
    tinyxml2::XMLDocument prepared;
    BuildMeetingWorkBook(prepared, request);
    SaveXmlDocument(xml, prepared);
    for (auto _ : state)
    {
        if (step == Step::Build)
        {
            tinyxml2::XMLDocument document;
            BuildMeetingWorkBook(document, request);
            benchmark::DoNotOptimize(document.RootElement());
        }
        else if (step == Step::Save)
        {
            // The wait for a readable file counts as part of saving and is skipped when the save
            // itself fails.
            if (!SaveXmlDocument(xml, prepared) || !WaitForFileReadable(xml))
                state.SkipWithError("the save failed");
        }
        else if (!ToolsTransformXml(world.app->m_pToolsLibrary, xml, xsl, html))
        {
            state.SkipWithError("the transformation failed");
        }
    }
}
// The name in the middle becomes the suffix of the benchmark, as in BM_ScheduleStep/Build, and the
// last argument is passed on as step.
BENCHMARK_CAPTURE(BM_ScheduleStep, Build, Step::Build)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_ScheduleStep, Save, Step::Save)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_ScheduleStep, Transform, Step::Transform)->Unit(benchmark::kMillisecond);

void BM_SlipsOf52WeeksAndTheirPage(benchmark::State& state)
{
    World world;
    CScopedXmlBoolSerialization digits("1", "0");
    // Written after World has opened the temporary registry, so it does not touch the user's own
    // options, and before the settings object in the loop is constructed.
    world.app->WriteProfileInt(u"Options", u"MWB_AssignmentSlipIncludeOpeningPrayer", 1);
    AssignmentSlipsRequest request;
    request.weeks = world.weeks;
    request.styleName = CString(u"AssignmentSlips");
    const CString xml(world.folder + QStringLiteral("/AssignmentSlips/MWA0001.XML"));
    const CString html(world.folder + QStringLiteral("/AssignmentSlips/EXP0001.HTML"));
    const CString xsl = GetAssignmentSlipsStyleSheetPath(request.styleName);
    int slips = 0;
    for (auto _ : state)
    {
        const CChristianLifeMinistryEditorSettings settings;
        tinyxml2::XMLDocument document;
        if (!BuildAssignmentSlips(document, request, settings) || !SaveAndTransformReport(document, xml, xsl, html))
            state.SkipWithError("the slips failed");
        // Set back in each pass, so the counter shows the slips of one document and not the sum
        // over all passes. The count walks the finished XML inside the timed loop.
        slips = 0;
        for (const tinyxml2::XMLElement* page = document.RootElement()->FirstChildElement("Page"); page != nullptr;
             page = page->NextSiblingElement("Page"))
            for (const tinyxml2::XMLElement* slip = page->FirstChildElement("StudentSlip"); slip != nullptr;
                 slip = slip->NextSiblingElement("StudentSlip"))
                ++slips;
    }
    state.counters["slips"] = slips;
}
BENCHMARK(BM_SlipsOf52WeeksAndTheirPage)->Unit(benchmark::kMillisecond);

}  // namespace midweek_reports_bench
