// A printed year: the report XML of 52 filled weeks, and its transformation into HTML with the
// default style sheet "Workbook-S-140.xsl" through the tools library.
//
// The S-140 sheets read the sectioned form of the weeks, so the transformation is fed that form;
// both forms are timed for the build. When the installed style sheet is not in resources/styles
// (it is looked up beside this source file), BM_TransformWithDefaultStyle reports so and the small
// sheet below, which walks every section and item, stands in for it.
#include "midweek/data/ChristianLifeMinistryEntry.h"
#include "platform/afx/OleDateTime.h"
#include "platform/profile/RegistryStore.h"
#include "services/HalvornApp.h"
#include "services/XmlFile.h"
#include "toolslib/ToolsLibrary.h"

#include <benchmark/benchmark.h>
#include <tinyxml2.h>

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QString>
#include <QTemporaryDir>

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

    ReportWorld()
    {
        AfxGetUserRegistry().Open(dir.path() + QStringLiteral("/registry.json"));
        app = std::make_unique<CHalvornApp>();
        app->SetRegistryKey(u"Halvorn");
        for (int i = 0; i < 52; ++i)
            weeks.push_back(MakeWeek(i));
    }
    ~ReportWorld()
    {
        app.reset();
        AfxGetUserRegistry().Open(QString());
    }

    void Build(tinyxml2::XMLDocument& document, bool sectioned) const
    {
        document.Clear();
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

ReportWorld& World()
{
    static ReportWorld world;
    return world;
}

void BM_BuildReportXml52Weeks(benchmark::State& state)
{
    const ReportWorld& world = World();
    tinyxml2::XMLDocument document;
    for (auto _ : state) {
        world.Build(document, false);
        tinyxml2::XMLPrinter printer;
        document.Print(&printer);
        benchmark::DoNotOptimize(printer.CStr());
        state.counters["bytes"] = static_cast<double>(printer.CStrSize());
    }
}
BENCHMARK(BM_BuildReportXml52Weeks)->Unit(benchmark::kMillisecond);

void BM_BuildSectionedReportXml52Weeks(benchmark::State& state)
{
    const ReportWorld& world = World();
    tinyxml2::XMLDocument document;
    for (auto _ : state) {
        world.Build(document, true);
        tinyxml2::XMLPrinter printer;
        document.Print(&printer);
        benchmark::DoNotOptimize(printer.CStr());
        state.counters["bytes"] = static_cast<double>(printer.CStrSize());
    }
}
BENCHMARK(BM_BuildSectionedReportXml52Weeks)->Unit(benchmark::kMillisecond);

// Stands in for the installed sheet: one table per week with every section, item, name and time.
const char kSmallStyleSheet[] = R"(<?xml version="1.0" encoding="UTF-8"?>
<xsl:stylesheet version="1.0" xmlns:xsl="http://www.w3.org/1999/XSL/Transform">
  <xsl:output method="html" encoding="UTF-8" indent="no"/>
  <xsl:template match="/Report">
    <html><head><title>Schedule</title></head><body>
      <xsl:for-each select="Meeting">
        <div class="week" id="{Date/@ThisWeek}">
          <h2><xsl:value-of select="Date"/> | <xsl:value-of select="WeeklyBibleReading"/></h2>
          <table>
            <xsl:apply-templates select="*"/>
          </table>
        </div>
      </xsl:for-each>
    </body></html>
  </xsl:template>
  <xsl:template match="*[Time]">
    <tr>
      <td><xsl:value-of select="Time/@StartTime24"/></td>
      <td><xsl:value-of select="Theme"/><xsl:value-of select="Type"/></td>
      <td><xsl:for-each select="Name|Names/Name|Students/*|Readers/Reader|Conductor|Reader">
        <span><xsl:value-of select="."/></span></xsl:for-each></td>
      <td><xsl:value-of select="Time"/></td>
    </tr>
    <xsl:apply-templates select="*[not(self::Time)]"/>
  </xsl:template>
  <xsl:template match="*[@StartTime24]">
    <tr><td><xsl:value-of select="@StartTime24"/></td><td colspan="3"><xsl:value-of select="@Title"/></td></tr>
  </xsl:template>
  <xsl:template match="*[*]">
    <xsl:apply-templates select="*"/>
  </xsl:template>
  <xsl:template match="*"/>
</xsl:stylesheet>
)";

// Files on disk, as the document builder hands them to the tools library.
struct TransformFiles
{
    QTemporaryDir dir;
    CString xml, ownXsl, html;

    TransformFiles()
    {
        xml = CString(dir.path() + QStringLiteral("/report.xml"));
        ownXsl = CString(dir.path() + QStringLiteral("/SmallSchedule.xsl"));
        html = CString(dir.path() + QStringLiteral("/report.html"));
        tinyxml2::XMLDocument document;
        World().Build(document, true);
        document.SaveFile(xml.ToQString().toLocal8Bit().constData());
        QFile sheet(ownXsl.ToQString());
        if (sheet.open(QIODevice::WriteOnly))
            sheet.write(kSmallStyleSheet);
    }
};

TransformFiles& Files()
{
    static TransformFiles files;
    return files;
}

void RunTransform(benchmark::State& state, const CString& xsl)
{
    TransformFiles& files = Files();
    ToolsLib::CToolsLibrary library;
    for (auto _ : state) {
        bool ok = false;
        const HRESULT hr = library.TransformXml(files.xml, xsl, files.html, &ok);
        if (FAILED(hr) || !ok) {
            state.SkipWithError("the transformation failed");
            return;
        }
    }
    state.counters["html_bytes"] = static_cast<double>(QFileInfo(files.html.ToQString()).size());
}

void BM_TransformWithDefaultStyle(benchmark::State& state)
{
    const QString sheet = QFileInfo(QString::fromUtf8(__FILE__)).absoluteDir().filePath(
        QStringLiteral("../resources/styles/Workbook-S-140.xsl"));
    if (!QFileInfo::exists(sheet)) {
        state.SkipWithError("resources/styles/Workbook-S-140.xsl is not there yet");
        return;
    }
    RunTransform(state, CString(QDir::cleanPath(sheet)));
}
BENCHMARK(BM_TransformWithDefaultStyle)->Unit(benchmark::kMillisecond);

void BM_TransformWithSmallStyle(benchmark::State& state)
{
    RunTransform(state, Files().ownXsl);
}
BENCHMARK(BM_TransformWithSmallStyle)->Unit(benchmark::kMillisecond);

}  // namespace week_report_bench
