// The talk titles, the user's figures and the bookings: which file and language element are read,
// how records are merged, and what a missing or damaged source leaves behind.
#include "databases/core/PublicTalkTitles.h"
#include "services/Languages.h"
#include "services/WeekHelpers.h"

#include "weekend/core/WeekendTestSupport.h"

#include <gtest/gtest.h>

#include <QFile>

namespace {

// Writes small XML sources with WeekendFiles, runs PublicTalkTitles::Load or the category and
// year-history loaders on them, and checks the merged records and the messages shown. Load's first
// flag adds the information file and its second the bookings of the history; the sources meet
// under the talk number. They must be written, and the clock fixed, before the load that reads
// them. This shared sample repeats a category code and a talk number, so its four talk elements
// end as three records.
const QByteArray kEnglish =
    "<PublicTalkCategories><PublicTalkCategory id=\"BG\">Bible and God</PublicTalkCategory>"
    "<PublicTalkCategory id=\"BG\">Second name</PublicTalkCategory>"
    "<PublicTalkCategory id=\"WD\">World</PublicTalkCategory></PublicTalkCategories>"
    "<PublicTalk Number=\"7\" IssueDate=\"2023-05-01\" CategoryId=\"BG\" Media=\"True\">Mercy</PublicTalk>"
    "<PublicTalk Number=\"0x10\" IssueDate=\"nonsense\" CategoryId=\"WD\" Media=\"0\">Sixteen</PublicTalk>"
    "<PublicTalk Number=\"20\" CategoryId=\"ZZ\" Media=\"maybe\">Unknown category</PublicTalk>"
    "<PublicTalk Number=\"7\" IssueDate=\"2024-01-01\" CategoryId=\"WD\" Media=\"false\">Mercy again</PublicTalk>";

TEST(PublicTalkTitles, TitlesFileOfTheGroupLanguageOrEnglish)
{
    WeekendFiles files;
    files.WriteTitles("ENG", kEnglish);
    files.WriteTitles("DEU", "<PublicTalk Number=\"1\" CategoryId=\"BG\">Eins</PublicTalk>");
    // The loaders take the language from the application object, not from an argument, so it must
    // be set before the call it is meant to steer.
    files.App().m_nGroupLanguage = FindLanguageByCode(u"DEU");
    CString code;
    EXPECT_TRUE(GetPublicTalkTitlesPath(&code).ToQString().endsWith(QStringLiteral("HLVN_PublicTalks_DEU.xml")));
    EXPECT_EQ(code, CString(u"deu"));
    PublicTalkTitles talks;
    talks.Load(false, false);
    // The size is asserted before indexing, because talks[1] would add an empty record if talk 1
    // had not loaded.
    ASSERT_EQ(talks.size(), 1u);
    EXPECT_EQ(talks[1].Theme, CString(u"Eins"));

    // French has no file: the English one, read through its "eng" element.
    files.App().m_nGroupLanguage = FindLanguageByCode(u"FRA");
    EXPECT_EQ(GetPublicTalkTitlesLanguage(), CString(u"eng"));
    EXPECT_EQ(GetTalkTitleLanguageNames(), CString(u"English (English)"));
    talks.Load(false, false);
    // The three records are 7, 16 and 20. The German talk 1 is gone, so Load replaces the
    // collection instead of adding to it.
    ASSERT_EQ(talks.size(), 3u);
    // The later talk 7 wins in full.
    EXPECT_EQ(talks[7].Theme, CString(u"Mercy again"));
    EXPECT_EQ(talks[7].CategoryIndex, 10);
    EXPECT_EQ(talks[7].Category, CString(u"World"));
    EXPECT_FALSE(talks[7].Media);
    EXPECT_EQ(talks[7].IssueDate.GetYear(), 2024);
    EXPECT_TRUE(IsNoTalkDate(talks[7].LastHeard));
    EXPECT_TRUE(IsNoTalkDate(talks[7].ExcludedFromDate));
    EXPECT_EQ(talks[16].Number, 16) << "hexadecimal numbers";
    EXPECT_EQ(talks[16].IssueDate.GetStatus(), COleDateTime::invalid);
    EXPECT_EQ(talks[20].CategoryIndex, -1) << "an unknown code loads the talk without a category";
    EXPECT_TRUE(talks[20].Category.IsEmpty());

    PublicTalkCategoryList categories;
    LoadPublicTalkCategories(categories);
    ASSERT_EQ(categories.size(), 2u);
    EXPECT_EQ(categories[u"BG"], CString(u"Bible and God")) << "the first name of a code wins";
}

TEST(PublicTalkTitles, InformationFileAddsTheUsersFigures)
{
    WeekendFiles files;
    files.WriteTitles("ENG", kEnglish);
    // Records are matched by talk number, so 16 here meets the title written as 0x10. Talks 16, 20
    // and 99 each lack different attributes, to pin down what an absent figure becomes.
    files.WriteInfo("eng",
                    "<PublicTalk Number=\"7\" Excluded=\"true\" ExcludedFromDate=\"2024-02-03\" Note=\"Ask &amp; check\" "
                    "TimesHeard=\"4\" LastHeard=\"2023-11-12\"/>"
                    "<PublicTalk Number=\"16\" Excluded=\"false\" LastHeard=\"1900-01-01\"/>"
                    "<PublicTalk Number=\"20\" TimesHeard=\"2\"/>"
                    "<PublicTalk Number=\"99\" Note=\"Only here\" LastHeard=\"\"/>");
    PublicTalkTitles talks;
    talks.Load(true, false);
    const PublicTalkTitle& seven = talks[7];
    EXPECT_TRUE(seven.Excluded);
    EXPECT_EQ(seven.ExcludedFromDate.GetMonth(), 2);
    EXPECT_EQ(seven.Note, CString(u"Ask & check"));
    EXPECT_EQ(seven.TimesHeard, 4);
    EXPECT_TRUE(seven.HasLastHeard);
    EXPECT_EQ(seven.LastHeard.GetDay(), 12);
    EXPECT_EQ(seven.Theme, CString(u"Mercy again")) << "the information file never changes a title";

    EXPECT_FALSE(talks[16].HasLastHeard) << "1900-01-01 is never";
    EXPECT_EQ(talks[16].TimesHeard, 0);
    // A missing "LastHeard" is not a last-heard date; a missing "ExcludedFromDate" reads invalid.
    EXPECT_FALSE(talks[20].HasLastHeard);
    EXPECT_EQ(talks[20].ExcludedFromDate.GetStatus(), COleDateTime::invalid);
    EXPECT_FALSE(talks[99].HasLastHeard) << "an empty date is not a last-heard date";
    // Number is filled from the titles, not from the information file, so a record with a note but
    // no title keeps 0. Code that needs the number of such a talk has to use its key, here 99.
    EXPECT_EQ(talks[99].Number, 0) << "a talk known only from the information file";
    EXPECT_EQ(talks[99].Note, CString(u"Only here"));
    EXPECT_TRUE(files.messages.isEmpty());
}

TEST(PublicTalkTitles, NextBookingIsTheEarliestStillToCome)
{
    WeekendFiles files;
    files.WriteTitles("ENG", kEnglish);
    // The weeks are out of date order: taking the first one found for talk 16 would give 7
    // February 2027 instead of 20 December 2026.
    files.WriteHistory(HistoryWeek("2026-12-16", 7)           // today: already begun
                       + HistoryWeek("2027-02-07", 16)        // later, but first in the file
                       + HistoryWeek("2026-12-20", 16)
                       + HistoryWeek("2026-12-17", 0)         // no talk
                       + "<W><PublicTalkInfo><PublicTalkNumber>20</PublicTalkNumber></PublicTalkInfo></W>"
                       + HistoryWeek("2026-12-17", 42));
    // The time of day matters: the meeting of 16 December carries no time and counts as past at
    // 09:00 that day, which leaves talk 7 without a booking. Load compares with this clock, so it
    // is fixed first.
    const ScopedFixedClock clock(COleDateTime(2026, 12, 16, 9, 0, 0));
    PublicTalkTitles talks;
    talks.Load(false, true);
    EXPECT_FALSE(talks[7].HasNextBooked);
    EXPECT_TRUE(talks[16].HasNextBooked);
    EXPECT_EQ(DateToKey(talks[16].NextBooked), 20261220);
    EXPECT_FALSE(talks[20].HasNextBooked);
    EXPECT_TRUE(talks[42].HasNextBooked) << "a booked talk the titles do not list";
    EXPECT_TRUE(talks[42].Theme.IsEmpty());
}

// A talk number or date of the history that does not read is not guessed: that week books and
// counts nothing, the others do, and it is named once with the file, element and value.
TEST(PublicTalkTitles, AHistoryWeekThatDoesNotReadIsLeftOutAndNamedOnce)
{
    struct Case
    {
        QByteArray week;
        const char* element;
        const char* value;
    };
    // The cases are a well-formed date that is not in the calendar, text that is no date, and a
    // number followed by stray characters, which would pass as 16 if reading stopped at the first
    // non-digit.
    const Case cases[] = {
        {HistoryWeek("2027-02-30", 16), "MeetingDate", "2027-02-30"},
        {HistoryWeek("next week", 16), "MeetingDate", "next week"},
        {"<W><PublicTalkInfo><PublicTalkNumber>16 b</PublicTalkNumber><MeetingDate>2027-01-10</MeetingDate></PublicTalkInfo></W>",
         "PublicTalkNumber", "16 b"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.week.toStdString());
        WeekendFiles files;
        files.WriteTitles("ENG", kEnglish);
        files.WriteHistory(HistoryWeek("2027-01-03", 7) + c.week + HistoryWeek("2027-01-17", 16));
        const QString path = files.Data() + QStringLiteral("AssignHistory.XML");
        const QByteArray bytes = ServicesTestEnvironment::ReadBytes(path);
        const ScopedFixedClock clock(COleDateTime(2026, 12, 16, 9, 0, 0));
        PublicTalkTitles talks;
        talks.Load(false, true);
        EXPECT_EQ(DateToKey(talks[7].NextBooked), 20270103);
        // In the third case the damaged week is dated 10 January, a week before this one. Had "16
        // b" been read as 16, the key would be 20270110.
        EXPECT_EQ(DateToKey(talks[16].NextBooked), 20270117);
        TalkYearHistoryMap years;
        LoadTalkYearHistory(years, 2026, 2028);
        ASSERT_EQ(years[7].Years.size(), 1u);
        ASSERT_EQ(years[16].Years.size(), 1u);
        // Catches a reader that rolls 2027-02-30 over into March: the next booking would still be
        // 17 January, but the count for 2027 would rise to 2.
        EXPECT_EQ(years[16].Years.begin()->second.Count, 1);
        EXPECT_EQ(years[7].Theme, CString(u"Mercy again")) << "the titles still list";
        // Load and LoadTalkYearHistory each read the same history, so the report has to be
        // remembered between the two calls.
        ASSERT_EQ(files.messages.size(), 1) << "named once, though read twice";
        const QString& message = files.messages.front();
        EXPECT_TRUE(message.contains(path)) << message.toStdString();
        EXPECT_TRUE(message.contains(QStringLiteral("<%1>").arg(QString::fromUtf8(c.element)))) << message.toStdString();
        EXPECT_TRUE(message.contains(QStringLiteral("\"%1\"").arg(QString::fromUtf8(c.value)))) << message.toStdString();
        EXPECT_EQ(ServicesTestEnvironment::ReadBytes(path), bytes);
    }
}

TEST(PublicTalkTitles, MissingOrDamagedSources)
{
    WeekendFiles files;
    PublicTalkTitles talks;
    talks[5].Theme = u"kept";
    // With no titles path, Load leaves the old records in place rather than clearing them, so a
    // caller that reuses a collection still sees its former content.
    talks.Load(true, true);
    EXPECT_EQ(talks.size(), 1u) << "without a titles file nothing changes";
    EXPECT_TRUE(GetPublicTalkTitlesPath().IsEmpty());
    EXPECT_TRUE(GetTalkTitleLanguageNames().IsEmpty());

    // A damaged titles file is reported and leaves an empty collection; the information still counts.
    files.WriteTitles("ENG", "<PublicTalk Number=\"1\">");
    files.WriteInfo("eng", "<PublicTalk Number=\"3\" TimesHeard=\"2\"/>");
    talks.Load(true, false);
    EXPECT_EQ(files.messages.size(), 1);
    // Talk 5 is gone and talk 3 comes from the information file: a titles file that exists but
    // does not parse still clears the collection before the merge.
    ASSERT_EQ(talks.size(), 1u);
    EXPECT_EQ(talks[3].TimesHeard, 2);
}

TEST(PublicTalkTitles, YearHistory)
{
    WeekendFiles files;
    files.WriteTitles("ENG", kEnglish);
    files.WriteHistory(
        HistoryWeek("2024-03-03", 7, "<PublicTalkSpeaker>A</PublicTalkSpeaker><PublicTalkCongregation>North</PublicTalkCongregation>")
        + HistoryWeek("2024-09-08", 7, "<PublicTalkSpeaker>B</PublicTalkSpeaker>")
        + HistoryWeek("2025-01-05", 7, "<PublicTalkSpeaker>C</PublicTalkSpeaker>")
        + HistoryWeek("2023-01-01", 7) + HistoryWeek("2024-05-05", 55) + HistoryWeek("", 16));  // no date: in no year
    TalkYearHistoryMap history;
    LoadTalkYearHistory(history, 2024, 2025);
    ASSERT_EQ(history.size(), 4u);
    const TalkYearEntry& y2024 = history[7].Years[2024];
    // The weeks of 3 March and 8 September share one entry. Each raises the count, while the texts
    // follow the later week where it has them.
    EXPECT_EQ(y2024.Count, 2);
    EXPECT_EQ(y2024.Speaker, CString(u"B"));
    EXPECT_EQ(y2024.Congregation, CString(u"North")) << "a missing element keeps the earlier value";
    EXPECT_EQ(history[7].Years.size(), 2u);
    EXPECT_EQ(history[55].Number, 0);
    EXPECT_TRUE(history[16].Years.empty());

    // A range whose first year is after its last holds no year. The map is filled afresh, so talk
    // 55, known from the history alone, drops out and the three titles remain; y2024 must not be
    // used after this call.
    LoadTalkYearHistory(history, 2025, 2024);
    EXPECT_EQ(history.size(), 3u);
    for (const auto& [number, talk] : history)
        EXPECT_TRUE(talk.Years.empty()) << number;
}

// The help page's example is a file a user can copy: it loads as the page describes it.
TEST(PublicTalkTitles, TheHelpPagesExampleIsAWorkingTitlesFile)
{
    QFile page(QStringLiteral(HALVORN_SOURCE_DIR "/resources/help/hlvn-talkdb-manage-public-talks.md"));
    ASSERT_TRUE(page.open(QIODevice::ReadOnly));
    const QByteArray text = page.readAll();
    const qsizetype start = text.indexOf("```xml\n");
    ASSERT_GE(start, 0);
    // The search starts behind the opening fence, whose 7 characters are three backticks, "xml"
    // and the newline. From start itself it would find that same fence again.
    const qsizetype end = text.indexOf("```", start + 7);
    ASSERT_GT(end, start);
    WeekendFiles files;
    files.Write(QStringLiteral("Public Talk Titles/HLVN_PublicTalks_ENG.xml"), text.mid(start + 7, end - start - 7));
    PublicTalkTitles talks;
    talks.Load(false, false);
    ASSERT_EQ(talks.size(), 3u);
    EXPECT_EQ(talks[1].Theme, CString(u"How well do you know God?"));
    EXPECT_EQ(talks[1].Category, CString(u"Bible and God"));
    EXPECT_EQ(talks[1].IssueDate, COleDateTime(2024, 3, 1, 0, 0, 0));
    EXPECT_FALSE(talks[1].Media);
    EXPECT_EQ(talks[2].CategoryIndex, 3) << "FY";
    EXPECT_TRUE(talks[2].Media);
    EXPECT_NE(talks[3].IssueDate.GetStatus(), COleDateTime::valid) << "no outline date";
    PublicTalkCategoryList categories;
    LoadPublicTalkCategories(categories);
    EXPECT_EQ(categories.size(), 2u);
}

}  // namespace
