// The congregation database report: its settings and its data file.
#include "databases/core/CongregationReport.h"

#include "platform/afx/Clock.h"
#include "platform/afx/MessageBox.h"
#include "services/DataFolders.h"
#include "services/ServicesTestSupport.h"
#include "services/ToolsAccess.h"
#include "services/XmlFile.h"
#include "toolslib/ToolsLibrary.h"
#include "toolslib/ToolsObjects.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

#include <memory>

#include <tinyxml2.h>

namespace {

using tinyxml2::XMLElement;

CString R(const char16_t* text) { return CString(text); }

// A missing element and an element without text both give an empty string, so where "" is the
// expected value the caller first has to check that the element exists.
std::string Text(const XMLElement* element)
{
    return element && element->GetText() ? element->GetText() : std::string();
}

// Lists direct child elements in document order and skips text nodes. Comparing the whole list
// therefore checks the order and rules out extra elements, and a null parent gives an empty list.
std::vector<std::string> ChildNames(const XMLElement* element)
{
    std::vector<std::string> names;
    for (const XMLElement* child = element ? element->FirstChildElement() : nullptr; child;
         child = child->NextSiblingElement())
        names.emplace_back(child->Name());
    return names;
}

// Weeks around February 2024: the first and last day of the month, the day after, one week
// without public talk data and one with an away talk on another day.
constexpr char kHistory[] = R"(<?xml version="1.0" encoding="UTF-8"?>
<AssignmentHistory>
  <Week><PublicTalkInfo><MeetingDate>2024-02-01</MeetingDate><PublicTalkSpeaker>First</PublicTalkSpeaker></PublicTalkInfo></Week>
  <Week><Other/></Week>
  <Week><PublicTalkInfo><MeetingDate>2024-02-29</MeetingDate><PublicTalkSpeaker>Last</PublicTalkSpeaker>
    <AwayTalks><AwayTalk><Speaker>Away</Speaker><MeetingDate>2024-03-02</MeetingDate></AwayTalk></AwayTalks>
  </PublicTalkInfo></Week>
  <Week><PublicTalkInfo><MeetingDate>2024-03-01</MeetingDate><PublicTalkSpeaker>After</PublicTalkSpeaker></PublicTalkInfo></Week>
  <Week><PublicTalkInfo><MeetingDate>not a date</MeetingDate></PublicTalkInfo></Week>
  <Week><PublicTalkInfo><MeetingDate>02/10/2024</MeetingDate><PublicTalkSpeaker>Local form</PublicTalkSpeaker></PublicTalkInfo></Week>
</AssignmentHistory>
)";

// Each test gets a small library, a history file and a fixed day to build a report from. Tests
// change the settings, the library or the file at historyPath first and then call Build, which
// reads the history at that moment.
class CongregationReportTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The program's 1 and 0, for this suite only: the tests after it expect the library's defaults.
        m_booleans = std::make_unique<CScopedXmlBoolSerialization>("1", "0");
        auto tools = std::make_shared<ToolsLib::CToolsLibrary>();
        tools->SetLogFile(CString(env.Root() + QStringLiteral("/tools.log")));
        // A fatal failure here makes the framework skip the test body, so no test runs with the
        // null library pointer that would be left.
        ASSERT_EQ(tools->OpenCongregationDatabase(CString(env.Root() + QStringLiteral("/Congregations.xml"))), S_OK);
        library = tools;
        bool added = false;
        ToolsLib::CongregationPtr c;
        // Maple goes in before Cedar, so the expected lists show the library's order and not an
        // alphabetical one. Maple gets no invitation date and stands for a congregation that was
        // never invited.
        for (const char16_t* name : {u"Maple", u"Cedar"})
            library->AddCongregation(CString(name), c, &added);
        library->GetCongregation(R(u"Cedar"), c);
        // The pointer refers to the library's own record: the date set here turns up in the report
        // without any call that stores it back.
        c->SetLastInvited(COleDateTime(2023, 11, 5, 0, 0, 0));
        ToolsLib::SpeakerPtr s;
        library->AddSpeaker(R(u"Cedar"), R(u"Sam"), s, &added);
        // The larger number is added first, so a talk list that starts with 7 shows that the talks
        // come out by number and not in the order they were added.
        s->AddTalk(33, false);
        s->AddTalk(7, false);
        historyPath = env.Root() + QStringLiteral("/AssignHistory.XML");
        ServicesTestEnvironment::WriteBytes(historyPath, QByteArray(kHistory));
    }

    // The returned element belongs to the fixture's document, which the next call fills again.
    // Elements kept from an earlier call must not be used after it; fetch them anew from the new
    // root.
    const XMLElement* Build(const CongregationReportSettings& settings, const CongregationReportTalks& talks = {})
    {
        BuildCongregationReportDocument(settings, talks, library, CString(historyPath), R(u"CongDB--Congregation Report"),
                                        document);
        return document.FirstChildElement("CongregationDatabaseReport");
    }

    // Declared first and so destroyed last, after the library and the other members that were set
    // up with its folder.
    ServicesTestEnvironment env;
    // With the day fixed at 10 February 2024, the default range is 1 to 29 February, the month the
    // history entries are placed around.
    ScopedFixedClock clock{COleDateTime(2024, 2, 10, 9, 0, 0)};
    IToolsLibraryPtr library;
    // Held by pointer so that the setting begins in SetUp and ends when the fixture is destroyed.
    std::unique_ptr<CScopedXmlBoolSerialization> m_booleans;
    QString historyPath;
    tinyxml2::XMLDocument document;
};

TEST_F(CongregationReportTest, ANewRecordIsTheSimpleReportOfEveryCongregationForThisMonth)
{
    const CongregationReportSettings settings = LoadCongregationReportSettings(library);
    EXPECT_EQ(settings.ReportMode, CongReportSimple);
    EXPECT_EQ(settings.SortBy, 0);
    EXPECT_EQ(settings.SortOrder, 0);
    EXPECT_EQ(settings.Congregations, (std::vector<CString>{R(u"Maple"), R(u"Cedar")})) << "the library's order";
    EXPECT_EQ(settings.StartDate, COleDateTime(2024, 2, 1, 0, 0, 0));
    EXPECT_EQ(settings.EndDate, COleDateTime(2024, 2, 29, 0, 0, 0)) << "a leap year's February";

    const XMLElement* root = Build(settings);
    ASSERT_TRUE(root);
    EXPECT_EQ(ChildNames(root), (std::vector<std::string>{"Settings", "CongregationList", "AssignmentHistoryList"}));
    const XMLElement* s = root->FirstChildElement("Settings");
    EXPECT_EQ(ChildNames(s), (std::vector<std::string>{"LanguageCode", "Direction", "ForeignGroupMode", "ReportMode",
                                                       "SortOrder", "SortField"}));
    // The fixture has set the words "1" and "0", yet the report says "false": the builder uses its
    // own words while it works and puts the earlier ones back, which the check on CurrentTrue
    // confirms.
    EXPECT_EQ(Text(s->FirstChildElement("ForeignGroupMode")), "false");
    EXPECT_EQ(Text(s->FirstChildElement("ReportMode")), "Simple");
    // The element tells whether the order is ascending by the stored number 0: SortOrder 0 is
    // written as "true" and 1 as "false".
    EXPECT_EQ(Text(s->FirstChildElement("SortOrder")), "true");
    EXPECT_EQ(Text(s->FirstChildElement("SortField")), "Congregation");
    EXPECT_STREQ(CScopedXmlBoolSerialization::CurrentTrue(), "1") << "the program's words are back";

    // Cedar was added second, so it is the second child of the list.
    const XMLElement* cedar = root->FirstChildElement("CongregationList")->FirstChildElement()->NextSiblingElement();
    EXPECT_EQ(Text(cedar->FirstChildElement("Name")), "Cedar");
    const XMLElement* date = cedar->FirstChildElement("Date");
    ASSERT_TRUE(date);
    // The expected text comes from the same date formatting call, so the check does not depend on
    // one particular date layout. The Day and Month attributes carry plain numbers beside it.
    EXPECT_EQ(Text(date), COleDateTime(2023, 11, 5, 0, 0, 0).Format(VAR_DATEVALUEONLY).ToQString().toStdString());
    EXPECT_EQ(date->IntAttribute("Day"), 5);
    EXPECT_EQ(date->IntAttribute("Month"), 11);
    const XMLElement* maple = root->FirstChildElement("CongregationList")->FirstChildElement();
    // The element must be there even without a date; without this check a missing element would
    // pass the next line, because Text gives "" for both.
    ASSERT_TRUE(maple->FirstChildElement("Date"));
    EXPECT_EQ(Text(maple->FirstChildElement("Date")), "") << "never invited shows no 1899 date";

    // The first and the last day of the range count; the day after, a week without talk data, an
    // unreadable date and a date not in the stored form do not.
    std::vector<std::string> speakers;
    // Of the six weeks two remain. The entry for 29 February counts although its away talk is on 2
    // March, because the week's own meeting date decides, not the dates nested inside it.
    for (const XMLElement* e = root->FirstChildElement("AssignmentHistoryList")->FirstChildElement(); e;
         e = e->NextSiblingElement())
        speakers.push_back(Text(e->FirstChildElement("PublicTalkSpeaker")));
    EXPECT_EQ(speakers, (std::vector<std::string>{"First", "Last"}));
}

TEST_F(CongregationReportTest, HistoryDatesAreRewrittenWithTheirOwnAttributes)
{
    CongregationReportSettings settings = LoadCongregationReportSettings(library);
    settings.UseCustomDate = true;
    settings.CustomDateFormat = R(u"%d.%m.%Y");
    const XMLElement* list = Build(settings)->FirstChildElement("AssignmentHistoryList");
    // The default range still applies, so the second entry is the one of 29 February, the only one
    // with an away talk.
    const XMLElement* last = list->FirstChildElement()->NextSiblingElement();
    EXPECT_EQ(Text(last->FirstChildElement("MeetingDate")), "29.02.2024");
    const XMLElement* away = last->FirstChildElement("AwayTalks")->FirstChildElement("AwayTalk");
    const XMLElement* awayDate = away->FirstChildElement("MeetingDate");
    EXPECT_EQ(Text(awayDate), "02.03.2024") << "the away talk keeps its own day";
    // The attributes follow the away talk's date, 2 March. Values of 29 and 2 would mean that they
    // had been taken from the week around it.
    EXPECT_EQ(awayDate->IntAttribute("Day"), 2);
    EXPECT_EQ(awayDate->IntAttribute("Month"), 3);
    EXPECT_EQ(Text(away->FirstChildElement("Speaker")), "Away") << "everything else is copied";

    // With the range switched off, five of the six weeks appear. The one still left out has no
    // PublicTalkInfo element at all.
    settings.AllDates = true;
    int weeks = 0;
    for (const XMLElement* e = Build(settings)->FirstChildElement("AssignmentHistoryList")->FirstChildElement(); e;
         e = e->NextSiblingElement())
        ++weeks;
    EXPECT_EQ(weeks, 5) << "Select All takes every entry, the unreadable dates too";
}

TEST_F(CongregationReportTest, ModesChooseTheirListAndSortSettings)
{
    CongregationReportSettings settings = LoadCongregationReportSettings(library);
    settings.ReportMode = CongReportTalks;
    // Only 33 gets a title in the map passed below, so 99 covers a chosen number that the talk
    // list does not know.
    settings.TalkNumbers = {33, 99};
    const XMLElement* root = Build(settings, {{33, R(u"Who Is Jesus?")}});
    EXPECT_EQ(ChildNames(root), (std::vector<std::string>{"Settings", "TalkNumberList", "AssignmentHistoryList"}));
    // The simple report has six settings; without SortOrder and SortField four remain.
    EXPECT_EQ(ChildNames(root->FirstChildElement("Settings")).size(), 4u) << "no sort settings for talks";
    const XMLElement* talk = root->FirstChildElement("TalkNumberList")->FirstChildElement("TalkNumber");
    EXPECT_EQ(talk->IntAttribute("Number"), 33);
    EXPECT_EQ(Text(talk), "Who Is Jesus?");
    EXPECT_EQ(Text(talk->NextSiblingElement()), "") << "a number without a title";

    // The same settings object goes on into the next mode, so the talk numbers stay filled while
    // the report now has to list congregations.
    settings.ReportMode = CongReportHospitality;
    settings.SortBy = 1;
    settings.SortOrder = 1;
    settings.Congregations.clear();
    root = Build(settings);
    const XMLElement* s = root->FirstChildElement("Settings");
    EXPECT_EQ(Text(s->FirstChildElement("ReportMode")), "HospitalityList");
    // SortBy 0 gives "Congregation", as in the simple report, and 1 gives "Date".
    EXPECT_EQ(Text(s->FirstChildElement("SortField")), "Date") << "kept from the stored choice";
    EXPECT_EQ(Text(s->FirstChildElement("SortOrder")), "false");
    EXPECT_TRUE(root->FirstChildElement("CongregationList")) << "an empty choice is an empty list";
    EXPECT_FALSE(root->FirstChildElement("CongregationList")->FirstChildElement());
}

TEST_F(CongregationReportTest, AnUnreadableHistoryGivesAMessageAndAReportWithoutIt)
{
    std::vector<QString> shown;
    // The handler collects the texts instead of showing a box, and answers OK so that the build
    // goes on.
    const MessageBoxHandler previous =
        AfxSetMessageBoxHandler([&](const QString& text, UINT, UINT) { shown.push_back(text); return IDOK; });
    // The XML breaks off inside an open element, so the file exists but cannot be parsed. That
    // case must give exactly one message, unlike the missing file further down.
    ServicesTestEnvironment::WriteBytes(historyPath, QByteArray("<AssignmentHistory><Week>"));
    const XMLElement* root = Build(LoadCongregationReportSettings(library));
    EXPECT_EQ(shown.size(), 1u);
    EXPECT_FALSE(root->FirstChildElement("AssignmentHistoryList"));

    QFile::remove(historyPath);
    shown.clear();
    root = Build(LoadCongregationReportSettings(library));
    EXPECT_TRUE(shown.empty()) << "no history yet is no error";
    EXPECT_FALSE(root->FirstChildElement("AssignmentHistoryList"));
    // The handler refers to the local list of texts and must not outlive it. The checks above are
    // EXPECT and not ASSERT, so a failed one still reaches this line.
    AfxSetMessageBoxHandler(previous);
}

TEST_F(CongregationReportTest, TheWrittenFileCarriesTheStyleSheetAndAByteOrderMark)
{
    const QString path = env.Root() + QStringLiteral("/CongregationReport.xml");
    // The style sheet name contains an ampersand and quotation marks, which have to be escaped
    // inside the quoted href. The writer adds the ".xsl" ending itself.
    ASSERT_TRUE(WriteCongregationReportXml(LoadCongregationReportSettings(library), LoadCongregationReportTalks(library),
                                           library, CString(path), R(u"CongDB--Cards & \"Lists\"")));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    // The three bytes of the UTF-8 byte order mark must come directly before the XML declaration,
    // so the raw bytes are compared and not decoded text.
    EXPECT_TRUE(bytes.startsWith("\xEF\xBB\xBF<?xml version=\"1.0\" encoding=\"UTF-8\"?>"));
    EXPECT_TRUE(bytes.contains("<?xml-stylesheet type=\"text/xsl\" href=\"CongDB--Cards &amp; &quot;Lists&quot;.xsl\"?>"));
    EXPECT_STREQ(CScopedXmlBoolSerialization::CurrentFalse(), "0");

    // The folders in this path do not exist, so the file cannot be opened and the writer has to
    // report failure.
    EXPECT_FALSE(WriteCongregationReportXml(LoadCongregationReportSettings(library), {}, library,
                                            CString(env.Root() + QStringLiteral("/missing/folder/r.xml")), R(u"x")));
    EXPECT_STREQ(CScopedXmlBoolSerialization::CurrentTrue(), "1") << "restored after a failed write too";
}

TEST_F(CongregationReportTest, TalksWithoutATitleDatabaseAreThoseTheSpeakersGive)
{
    // No loader is set at this point, so the two entries come from Sam's talks 33 and 7.
    const CongregationReportTalks talks = LoadCongregationReportTalks(library);
    ASSERT_EQ(talks.size(), 2u);
    EXPECT_EQ(talks.begin()->first, 7);
    SetCongregationReportTalkLoader([] { return CongregationReportTalks{{1, CString(u"Theme")}}; });
    EXPECT_EQ(LoadCongregationReportTalks(library).at(1), R(u"Theme"));
    // The loader is kept outside the fixture, so it has to be taken away again or later tests
    // would get this one talk.
    SetCongregationReportTalkLoader(nullptr);
}

// The installed style sheet keeps the local mark apart from the name, in the list and in the
// congregation headings.
TEST_F(CongregationReportTest, TheLocalMarkStandsApartFromTheName)
{
    ToolsLib::CongregationPtr cedar;
    library->GetCongregation(R(u"Cedar"), cedar);
    cedar->SetLocal(true);
    // The mark is so far only in memory. Saving has to come before the copy below, or the copied
    // file would lack it.
    ASSERT_TRUE(ToolsSaveCongregationDatabase(library));
    const QString root = env.Root() + QLatin1Char('/');
    // QFile::copy does not overwrite and returns false when the target exists, so the target names
    // must still be free here.
    ASSERT_TRUE(QFile::copy(root + QStringLiteral("Congregations.xml"), root + QStringLiteral("HLVN_CongregationDatabase.XML")));
    const QString style = root + QStringLiteral("CongDB--Congregation Report.xsl");
    ASSERT_TRUE(QFile::copy(QStringLiteral(HALVORN_SOURCE_DIR "/resources/data/CongDB--Congregation Report.xsl"), style));
    // Both rounds write the same report and page files, the second replacing the first; the trace
    // tells which mode a failure belongs to.
    for (const int mode : {0, 2}) {
        SCOPED_TRACE(mode);
        CongregationReportSettings settings = LoadCongregationReportSettings(library);
        settings.ReportMode = mode;
        const CString xml(root + QStringLiteral("report.xml"));
        const CString html(root + QStringLiteral("report.html"));
        ASSERT_TRUE(WriteCongregationReportXml(settings, {}, library, xml, u"CongDB--Congregation Report"));
        // The style sheet is handed over by its path, so the transformation does not rest on the
        // reference written inside the report.
        ASSERT_TRUE(ToolsTransformXml(library, xml, CString(style), html));
        const QString page = QString::fromUtf8(ServicesTestEnvironment::ReadBytes(html.ToQString()));
        EXPECT_TRUE(page.contains(QStringLiteral("Cedar <span class=\"local\">(local)</span>"))) << page.toStdString();
        // Maple is not local, so no mark may follow its name. This catches a style sheet that
        // marks each congregation.
        EXPECT_FALSE(page.contains(QStringLiteral("Maple <span")));
    }
}

}  // namespace
