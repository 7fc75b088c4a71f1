// The public talks report data in its three modes, the talk screen's rows and search, and the
// correction e-mail's message.
#include "weekend/core/PublicTalksDatabase.h"
#include "weekend/core/PublicTalksReportXml.h"
#include "weekend/core/TalkUpdateMail.h"
#include "services/XmlFile.h"

#include "weekend/core/WeekendTestSupport.h"

#include <gtest/gtest.h>

#include <tinyxml2.h>

namespace {

using tinyxml2::XMLElement;

// Builds the public talks report from small titles, information and history files and checks the
// resulting elements in List, Review and Summary mode; further tests call the row, filter and
// search functions and the mail builder on records set up by hand. Next bookings depend on the
// current time, so tests that check them fix the clock before the build. The search keeps its
// position between calls, which makes the order of its checks matter. In this shared sample the
// categories stand in reverse code order and talk 8 has no Media attribute.
const QByteArray kTitles =
    "<PublicTalkCategories><PublicTalkCategory id=\"WD\">World</PublicTalkCategory>"
    "<PublicTalkCategory id=\"BG\">Bible</PublicTalkCategory></PublicTalkCategories>"
    "<PublicTalk Number=\"7\" IssueDate=\"2023-05-01\" CategoryId=\"BG\" Media=\"true\">Mercy</PublicTalk>"
    "<PublicTalk Number=\"8\" IssueDate=\"2022-11-01\" CategoryId=\"WD\">Hope</PublicTalk>";

QString Print(const tinyxml2::XMLDocument& document)
{
    return QString::fromUtf8(PrintXmlDocument(document));
}

TEST(PublicTalksReport, ListMode)
{
    WeekendFiles files;
    files.WriteTitles("ENG", kTitles);
    files.WriteInfo("eng", "<PublicTalk Number=\"7\" Excluded=\"true\" ExcludedFromDate=\"2024-02-03\" TimesHeard=\"3\" "
                           "LastHeard=\"2024-01-14\" Note=\"n\"/>");
    files.WriteHistory(HistoryWeek("2027-01-03", 8));
    const ScopedFixedClock clock(COleDateTime(2026, 12, 16, 9, 0, 0));
    TalkReportSettings settings;
    settings.m_nSortBy = 7;
    settings.m_nSortOrder = 1;
    tinyxml2::XMLDocument document;
    BuildPublicTalksReport(settings, u"TalkDB--Public Talk Report", document);
    // The text for true is shared state that a guard changes for a time. The build must put it
    // back, or XML written later in the program would use the report's spelling.
    EXPECT_STREQ(CScopedXmlBoolSerialization::CurrentTrue(), "true");  // outside any guard
    const QString xml = Print(document);
    EXPECT_TRUE(xml.contains(QStringLiteral("href=\"TalkDB--Public Talk Report.xsl\"")));
    const XMLElement* root = document.FirstChildElement("PublicTalkDatabaseReport");
    ASSERT_NE(root, nullptr);
    const XMLElement* s = root->FirstChildElement("Settings");
    EXPECT_STREQ(s->FirstChildElement("ReportMode")->GetText(), "List");
    EXPECT_STREQ(s->FirstChildElement("ForeignGroupMode")->GetText(), "false");
    EXPECT_STREQ(s->FirstChildElement("SortOrder")->GetText(), "false");
    EXPECT_STREQ(s->FirstChildElement("SortField")->GetText(), "Theme") << "any other sort field is Theme";
    EXPECT_EQ(s->FirstChildElement("Years"), nullptr);

    const XMLElement* category = root->FirstChildElement("PublicTalkCategories")->FirstChildElement();
    EXPECT_STREQ(category->Attribute("Id"), "BG") << "code order";
    const XMLElement* seven = root->FirstChildElement("PublicTalkList")->FirstChildElement("PublicTalk");
    EXPECT_STREQ(seven->Attribute("Excluded"), "true");
    // The issue date 2023-05-01 is cut to month and two-digit year, while LastInvitedSort keeps
    // year, month and day in that order, so that comparing the texts sorts by date.
    EXPECT_STREQ(seven->FirstChildElement("OutlineDate")->GetText(), "05/23");
    EXPECT_STREQ(seven->FirstChildElement("LastInvitedSort")->GetText(), "2024-01-14");
    EXPECT_EQ(seven->FirstChildElement("LastInvited")->IntAttribute("Year"), 2024);
    EXPECT_NE(seven->FirstChildElement("ExcludedFrom"), nullptr);
    EXPECT_STREQ(seven->FirstChildElement("Media")->GetText(), "Yes");
    // Talk 7 has no week in the history and talk 8 no entry in the information file, so the two
    // show opposite halves: an absent date leaves its element out altogether instead of writing it
    // empty.
    EXPECT_EQ(seven->FirstChildElement("NextInvited"), nullptr);
    const XMLElement* eight = seven->NextSiblingElement("PublicTalk");
    EXPECT_STREQ(eight->Attribute("Excluded"), "false");
    EXPECT_EQ(eight->FirstChildElement("LastInvited"), nullptr);
    EXPECT_EQ(eight->FirstChildElement("LastInvitedSort"), nullptr);
    EXPECT_EQ(eight->FirstChildElement("ExcludedFrom"), nullptr);
    EXPECT_EQ(eight->FirstChildElement("NextInvited")->IntAttribute("Month"), 1);
}

TEST(PublicTalksReport, ReviewAndSummaryModes)
{
    WeekendFiles files;
    files.WriteTitles("ENG", kTitles);
    files.WriteHistory(HistoryWeek("2024-03-03", 7, "<PublicTalkSpeaker>A</PublicTalkSpeaker><PublicTalkCongregation>N</PublicTalkCongregation>")
                       + HistoryWeek("2024-03-10", 99, "<PublicTalkSpeaker>B</PublicTalkSpeaker><PublicTalkCongregation></PublicTalkCongregation>"));
    TalkReportSettings settings;
    settings.m_nReportMode = TalkReportSettings::Review;
    settings.m_nMinimumReviewYear = 2023;
    settings.m_nMaximumReviewYear = 2024;
    settings.m_bIncludeTalkCount = true;
    tinyxml2::XMLDocument review;
    BuildPublicTalksReport(settings, u"x", review);
    const XMLElement* root = review.FirstChildElement("PublicTalkDatabaseReport");
    const XMLElement* s = root->FirstChildElement("Settings");
    EXPECT_STREQ(s->FirstChildElement("IncludeCount")->GetText(), "true");
    EXPECT_EQ(s->FirstChildElement("SortField"), nullptr);
    const XMLElement* seven = root->FirstChildElement("PublicTalkReview")->FirstChildElement("PublicTalk");
    // A year of the range without the talk still gets its element. For 2023 to 2024 talk 7 has
    // two, and a missing Count, not a 0, marks the empty one.
    const XMLElement* y2023 = seven->FirstChildElement("Years")->FirstChildElement("Year");
    EXPECT_EQ(y2023->IntAttribute("Year"), 2023);
    EXPECT_EQ(y2023->Attribute("Count"), nullptr);
    const XMLElement* y2024 = y2023->NextSiblingElement("Year");
    EXPECT_EQ(y2024->IntAttribute("Count"), 1);
    EXPECT_STREQ(y2024->FirstChildElement("Speaker")->GetText(), "A");
    const XMLElement* last = root->FirstChildElement("PublicTalkReview")->LastChildElement("PublicTalk");
    EXPECT_EQ(last->FirstChildElement("Number")->IntText(), 99) << "a talk found only in the history";
    // GetText returns null for an element without text, and QByteArray turns null into an empty
    // array; comparing it as a C string with "" would fail here.
    EXPECT_EQ(QByteArray(last->FirstChildElement("Theme")->GetText()), QByteArray());

    // With the first year after the last, the talks are still listed and Years is present but has
    // no children, in the settings and under the talk alike. This build fills a document of its
    // own, so root has to be pointed at it before the checks.
    settings.m_nMinimumReviewYear = 2025;
    settings.m_nMaximumReviewYear = 2024;
    tinyxml2::XMLDocument empty;
    BuildPublicTalksReport(settings, u"x", empty);
    root = empty.FirstChildElement("PublicTalkDatabaseReport");
    EXPECT_EQ(root->FirstChildElement("Settings")->FirstChildElement("Years")->FirstChildElement(), nullptr);
    EXPECT_EQ(root->FirstChildElement("PublicTalkReview")->FirstChildElement("PublicTalk")->FirstChildElement("Years")->FirstChildElement(),
              nullptr);

    settings.m_nReportMode = TalkReportSettings::Summary;
    settings.m_nMinimumSummaryYear = settings.m_nMaximumSummaryYear = 2024;
    tinyxml2::XMLDocument summary;
    BuildPublicTalksReport(settings, u"x", summary);
    const XMLElement* meeting = summary.FirstChildElement("PublicTalkDatabaseReport")->FirstChildElement("PublicTalkSummary")->FirstChildElement("Meeting");
    int meetings = 0;
    const XMLElement* march3 = nullptr;
    const XMLElement* march10 = nullptr;
    for (; meeting; meeting = meeting->NextSiblingElement("Meeting"), ++meetings) {
        // Week is named by its Monday, while the history holds the day of the meeting: Sunday 3
        // March 2024 falls in the week of Monday 26 February, and 10 March in that of 4 March.
        if (QByteArray(meeting->Attribute("Week")) == "W20240226")
            march3 = meeting;
        if (QByteArray(meeting->Attribute("Week")) == "W20240304")
            march10 = meeting;
    }
    // 2024 has 53 Mondays but 52 Sundays, so 52 fits weeks chosen by their Sunday, not by the
    // Monday in their name.
    EXPECT_EQ(meetings, 52);
    ASSERT_TRUE(march3 && march10);
    EXPECT_STREQ(march3->Attribute("HomeTalk"), "true");
    EXPECT_EQ(march3->FirstChildElement("HomeTalk")->FirstChildElement("TalkNumber")->IntText(), 7);
    EXPECT_EQ(march3->FirstChildElement("HomeTalk")->FirstChildElement("Speaker2"), nullptr);
    EXPECT_STREQ(march10->Attribute("HomeTalk"), "false");
    EXPECT_EQ(march10->FirstChildElement("HomeTalk"), nullptr) << "a speaker without congregation is no home talk";
    EXPECT_EQ(march10->FirstChildElement("Date")->IntAttribute("Day"), 10);
}

// A history with a meeting date and an away talk's date that do not read: each mode shows every
// other entry, and each of the two is named once for all three.
TEST(PublicTalksReport, EveryModeShowsWhatReadsAndNamesTheRestOnce)
{
    WeekendFiles files;
    files.WriteTitles("ENG", kTitles);
    const QByteArray home = "<PublicTalkSpeaker>A</PublicTalkSpeaker><PublicTalkCongregation>N</PublicTalkCongregation>";
    // Four weeks with two faults: a meeting date that does not read, which costs the whole week,
    // and an away talk's date, which costs the away talk but not the home talk of 10 January.
    files.WriteHistory(HistoryWeek("2027-01-03", 7, home)
                       + HistoryWeek("2027-01-10", 8, home + "<AwayTalks><AwayTalk><Speaker>Away</Speaker><MeetingDate>later"
                                                             "</MeetingDate></AwayTalk></AwayTalks>")
                       + HistoryWeek("unknown", 8, home) + HistoryWeek("2027-01-24", 8, home));
    const ScopedFixedClock clock(COleDateTime(2026, 12, 16, 9, 0, 0));
    TalkReportSettings settings;
    settings.m_nMinimumReviewYear = settings.m_nMaximumReviewYear = 2027;
    settings.m_nMinimumSummaryYear = settings.m_nMaximumSummaryYear = 2027;

    settings.m_nReportMode = TalkReportSettings::List;
    tinyxml2::XMLDocument list;
    BuildPublicTalksReport(settings, u"x", list);
    int booked = 0;
    for (const XMLElement* talk = list.RootElement()->FirstChildElement("PublicTalkList")->FirstChildElement("PublicTalk"); talk;
         talk = talk->NextSiblingElement("PublicTalk"))
        booked += talk->FirstChildElement("NextInvited") ? 1 : 0;
    EXPECT_EQ(booked, 2);

    settings.m_nReportMode = TalkReportSettings::Review;
    tinyxml2::XMLDocument review;
    BuildPublicTalksReport(settings, u"x", review);
    const XMLElement* eight = review.RootElement()->FirstChildElement("PublicTalkReview")->LastChildElement("PublicTalk");
    ASSERT_EQ(eight->FirstChildElement("Number")->IntText(), 8);
    // 10 and 24 January count; the week dated "unknown" belongs to no year.
    EXPECT_EQ(eight->FirstChildElement("Years")->FirstChildElement("Year")->IntAttribute("Count"), 2);

    settings.m_nReportMode = TalkReportSettings::Summary;
    tinyxml2::XMLDocument summary;
    BuildPublicTalksReport(settings, u"x", summary);
    int homeTalks = 0;
    for (const XMLElement* meeting = summary.RootElement()->FirstChildElement("PublicTalkSummary")->FirstChildElement("Meeting");
         meeting; meeting = meeting->NextSiblingElement("Meeting")) {
        homeTalks += QByteArray(meeting->Attribute("HomeTalk")) == "true" ? 1 : 0;
        const XMLElement* away = meeting->FirstChildElement("AwayTalks");
        EXPECT_FALSE(away && away->FirstChildElement("AwayTalk")) << meeting->Attribute("Week");
    }
    EXPECT_EQ(homeTalks, 3);

    // The messages of the three builds are searched together, so a fault reported again by a later
    // mode would raise its count to 2.
    const QString shown = files.messages.join(QLatin1Char('\n'));
    EXPECT_EQ(shown.count(QStringLiteral("AssignHistory.XML: the value \"unknown\" of the text in <MeetingDate>")), 1)
        << shown.toStdString();
    EXPECT_EQ(shown.count(QStringLiteral("AssignHistory.XML: the value \"later\" of the text in <MeetingDate>")), 1)
        << shown.toStdString();
}

TEST(PublicTalksDatabase, RowsAndFilter)
{
    PublicTalkTitles talks;
    talks[7].Theme = u"Mercy";
    talks[7].CategoryIndex = 0;
    talks[120].Theme = u"Hope";
    talks[120].CategoryIndex = 10;
    // Numbers are padded to three digits, and a talk without a theme keeps the dash and the space
    // after it.
    EXPECT_EQ(FormatTalkRow(7, u"Mercy"), CString(u"007 \u2014 Mercy"));
    EXPECT_EQ(FormatTalkRow(120, u""), CString(u"120 \u2014 "));
    EXPECT_EQ(FilterTalks(talks, kAllTalkCategories), (std::vector<int>{7, 120}));
    EXPECT_EQ(FilterTalks(talks, 10), (std::vector<int>{120}));
    EXPECT_TRUE(FilterTalks(talks, 3).empty());
}

TEST(PublicTalksDatabase, SearchWalksFieldsThenRows)
{
    PublicTalkTitles talks;
    talks[1].Theme = u"Love of God";
    talks[1].Note = u"love the neighbour";
    talks[2].Theme = u"Faith";
    talks[2].TimesHeard = 0;
    talks[3].Theme = u"Lovely hope";
    talks[3].IssueDate = COleDateTime(2023, 5, 1, 0, 0, 0);
    talks[3].LastHeard = COleDateTime(2023, 5, 1, 0, 0, 0);
    talks[3].HasLastHeard = true;
    const std::vector<int> rows{1, 2, 3};

    // The search object remembers where it stopped, so repeating the same call moves on to the
    // next hit. The fields of one talk are walked before the next talk is tried.
    TalkSearch text;
    text.text = u"love";
    // The hit's row is a position in rows, not a talk number: row 0 is talk 1. The match ignores
    // case and accepts part of a field, as in "Lovely" further down.
    TalkSearchHit hit = SearchTalks(text, rows, talks);
    EXPECT_TRUE(hit.found && hit.row == 0 && hit.field == 0);
    hit = SearchTalks(text, rows, talks);
    EXPECT_TRUE(hit.found && hit.row == 0 && hit.field == 1) << "the note of the same talk comes next";
    hit = SearchTalks(text, rows, talks);
    EXPECT_TRUE(hit.found && hit.row == 2 && hit.field == 0);
    hit = SearchTalks(text, rows, talks);
    EXPECT_TRUE(hit.found && hit.row == 0 && hit.field == 0) << "wraps to the start";
    text.textMatchMode = 0;
    // Setting hits to 0 starts a new round after the condition has changed. No field is exactly
    // "love", so nothing is found.
    text.hits = 0;
    EXPECT_FALSE(SearchTalks(text, rows, talks).found) << "whole field";

    // A multiple of anything never matches the 0 of talk 2's count; talk numbers do.
    TalkSearch number;
    number.kind = TalkSearch::Number;
    // Of the talk numbers 1, 2 and 3, only 2 is a multiple of 2. Talk 2's hearing count of 0
    // leaves no remainder either, so the comparison has to turn 0 away itself.
    number.number = 2;
    number.numberCompare = 6;
    hit = SearchTalks(number, rows, talks);
    EXPECT_TRUE(hit.found && hit.row == 1 && hit.field == 0);
    EXPECT_FALSE(SearchTalks(number, rows, talks).found) << "once round from behind the only hit";
    number.number = 0;
    number.hits = 0;
    EXPECT_FALSE(SearchTalks(number, rows, talks).found);

    // Dates: the last-heard date counts only when heard; rows hidden by the filter are never searched.
    TalkSearch date;
    date.kind = TalkSearch::Date;
    date.date = COleDateTime(2023, 5, 1, 12, 0, 0);
    hit = SearchTalks(date, rows, talks);
    EXPECT_TRUE(hit.found && hit.row == 2 && hit.field == 0);
    hit = SearchTalks(date, rows, talks);
    EXPECT_TRUE(hit.found && hit.row == 2 && hit.field == 1);
    talks[3].HasLastHeard = false;
    // The last hit was in field 1, so the field is set back along with hits for the search to meet
    // the issue date first again. LastHeard still holds the matching date; the cleared flag alone
    // keeps it out.
    date.hits = 0;
    date.currentField = 0;
    hit = SearchTalks(date, rows, talks);
    EXPECT_TRUE(hit.found && hit.field == 0);
    hit = SearchTalks(date, rows, talks);
    EXPECT_FALSE(hit.found) << "no last-heard date without a hearing";
    date.hits = 0;
    EXPECT_FALSE(SearchTalks(date, {1, 2}, talks).found);
    EXPECT_FALSE(SearchTalks(date, {}, talks).found);
}

TEST(TalkUpdateMail, MessageAndEntry)
{
    TalkUpdateDetails details;
    details.number = 12;
    // The 15th comes out as the 1st in both the readable text and the entry: the month and year
    // are kept and the day is dropped.
    details.outlineDate = COleDateTime(2024, 3, 15, 0, 0, 0);
    details.language = u"English (English)";
    details.theme = u"God's \"Love\" & <Mercy>";
    details.media = false;
    details.categoryIndex = 10;
    details.message = u"New outline";
    CString body;
    ASSERT_TRUE(BuildTalkUpdateBody(details, body));
    // The theme appears twice: as typed in the readable part, and escaped in the entry. Category
    // 10 becomes its code WD, and media reads No above but false in the XML, the form a titles
    // file takes.
    EXPECT_EQ(body.ToQString(),
              QStringLiteral("Updated Public Talk information.\n\nTalk Number: #12\nOutline Date: 2024-03-01\n"
                             "Language: English (English)\nTheme: God's \"Love\" & <Mercy>\nHas Media: No\n"
                             "Category: WD\n\n\nMessage:\nNew outline\n\nDatabase Entry:\n"
                             "<PublicTalk Number=\"12\" IssueDate=\"2024-03-01\" CategoryId=\"WD\" Media=\"false\">"
                             "God's &quot;Love&quot; &amp; &lt;Mercy&gt;</PublicTalk>"));
    // The entry is well-formed XML a titles file can take as it is.
    tinyxml2::XMLDocument parsed;
    ASSERT_EQ(parsed.Parse(TalkUpdateEntry(details).ToQString().toUtf8().constData()), tinyxml2::XML_SUCCESS);
    EXPECT_EQ(QString::fromUtf8(parsed.FirstChildElement("PublicTalk")->GetText()), details.theme.ToQString());

    // There is no category code for 11, one past the index of WD, so the builder returns false and
    // the entry is empty rather than written without a category.
    details.categoryIndex = 11;
    EXPECT_FALSE(BuildTalkUpdateBody(details, body));
    EXPECT_TRUE(TalkUpdateEntry(details).IsEmpty());

    CEmailSettings settings;
    settings.m_strName = u"Brother";
    settings.m_strEmailAddress = u"me@example.org";
    // Each argument is one list item, so the quotes in the body go through as they are, with no
    // escaping or shell quoting.
    const QStringList arguments = TalkUpdateToolsArguments(u"/log/x.log", settings, u"S", u"a \"quoted\" body");
    EXPECT_EQ(arguments, (QStringList{QStringLiteral("gmail"), QStringLiteral("--log"), QStringLiteral("/log/x.log"),
                                      QStringLiteral("-f"), QStringLiteral("Brother <me@example.org>"), QStringLiteral("-s"),
                                      QStringLiteral("S"), QStringLiteral("-b"), QStringLiteral("a \"quoted\" body"),
                                      QStringLiteral("-m"), QStringLiteral("Simple")}));
}

}  // namespace
