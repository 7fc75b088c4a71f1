// The report XML of the weeks that are not ordinary: a Memorial, a week without a meeting and a
// week of a right-to-left group language, each against a golden file written by hand.
#include "midweek/data/ChristianLifeMinistryEntry.h"
#include "events/SpecialEventInfo.h"
#include "services/HalvornApp.h"
#include "services/Languages.h"
#include "services/ServicesTestSupport.h"
#include "services/StudyPoints.h"
#include "services/WeekHelpers.h"
#include "services/XmlFile.h"
#include "tests/midweek/data/WeekXmlTestSupport.h"

#include <gtest/gtest.h>
#include <tinyxml2.h>

#include <string>

namespace report_golden_weeks {

using namespace week_xml_test;

CString U8(const char* text)
{
    return CString::FromUtf8(text);
}

std::string WriteReport(CChristianLifeMinistryEntry& week)
{
    tinyxml2::XMLDocument document;
    tinyxml2::XMLElement* root = document.NewElement("Report");
    document.InsertEndChild(root);
    CScopedXmlBoolSerialization digits("1", "0");
    week.WriteScheduleXml(0, document, root, COleDateTime(2025, 1, 9, 0, 0, 0), U8("January 6-12"),
                          U8("Thursday 9 January"), 3, false);
    return Normalized(document);
}

std::string Golden(const char* file)
{
    return Normalized(ReadFixture(file));
}

TEST(ReportXmlGoldenWeeks, MemorialOnAWeekdayKeepsTheProgrammeWithOneLivingItem)
{
    ServicesTestEnvironment env;
    InstallReportTitles(env.App());
    CChristianLifeMinistryEntry week(true);
    FillReportWeek(week);
    SpecialEventInfo memorial;
    memorial.EventDate = COleDateTime(2025, 1, 9, 0, 0, 0);
    memorial.Description = U8("Memorial of Christ's Death");
    memorial.Location = U8("Kingdom Hall & Annex");
    memorial.MidweekEventType = MWBMemorial;
    memorial.Start = COleDateTime(2025, 1, 9, 19, 30, 0);
    memorial.End = COleDateTime(2025, 1, 9, 20, 30, 0);
    memorial.MemorialInfo.Speaker = U8("Memorial speaker");
    week.ApplySpecialEvent(memorial);
    ASSERT_TRUE(week.Memorial);

    EXPECT_EQ(WriteReport(week), Golden("week-xml-report/memorial-week.xml"));
}

TEST(ReportXmlGoldenWeeks, WeekWithoutMeetingOnlyRaisesTheFlag)
{
    ServicesTestEnvironment env;
    InstallReportTitles(env.App());
    CChristianLifeMinistryEntry week(true);
    FillReportWeek(week);
    week.NoMeeting = true;

    EXPECT_EQ(WriteReport(week), Golden("week-xml-report/no-meeting-week.xml"));
}

TEST(ReportXmlGoldenWeeks, ArabicGroupOfAnEnglishProgram)
{
    ServicesTestEnvironment env(ServicesTestEnvironment::Fixture("week-xml-report/arabic-group"));
    CHalvornApp& app = env.App();
    app.InitLanguageTables();
    app.LoadLanguageResources(LANGUAGE_ENGLISH);
    SetForeignGroupLanguage(GetLanguageGroupCommand(LANGUAGE_ARABIC));
    ASSERT_EQ(app.LoadActiveGroupLanguage(), LANGUAGE_ARABIC);
    // The direction of the page follows the program language, not the group's.
    EXPECT_EQ(GetHtmlTextDirection(), CString(u"ltr"));

    CChristianLifeMinistryEntry week(true);
    FillReportWeek(week);
    week.Themes.SetAt(0, U8("كنوز من كلمة الله"));

    // The file holds the Arabic texts themselves: no markers to fill.
    EXPECT_EQ(WriteReport(week), Normalized(ReadFixture("week-xml-report/arabic-group-week.xml")));
}

// As installed, no labels file and no translated pack ship: a schedule in Arabic, Japanese or a
// labels-file language still reads without error marks, in English words where nothing is given,
// and an Arabic program writes its pages right to left.
TEST(ReportXmlGoldenWeeks, SchedulesOfLanguagesWithoutShippedTextsHaveNoErrorMarks)
{
    for (const int language : {LANGUAGE_ARABIC, 43 /* Japanese */, 16 /* Haitian Creole */}) {
        ServicesTestEnvironment env;
        CHalvornApp& app = env.App();
        app.InitLanguageTables();
        app.LoadLanguageResources(language);
        app.LoadLanguageLabels(app.m_mapProgramLabels, language, false);
        SetForeignGroupLanguage(GROUP_COMMAND_NONE);
        ASSERT_EQ(app.LoadActiveGroupLanguage(), language);
        EXPECT_EQ(GetHtmlTextDirection(), CString(language == LANGUAGE_ARABIC ? u"rtl" : u"ltr")) << language;

        CChristianLifeMinistryEntry week(true);
        FillReportWeek(week);
        const std::string report = WriteReport(week);
        EXPECT_EQ(report.find("<ERROR>"), std::string::npos) << language;
        EXPECT_EQ(report.find("&lt;ERROR&gt;"), std::string::npos) << language << "\n" << report;
    }
}

}  // namespace report_golden_weeks
