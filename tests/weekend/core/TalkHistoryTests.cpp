// The weekend part of the assignment history: a talk's deliveries and the weekly summary of home
// and away talks, with away talks placed in the week they are given.
#include "weekend/core/TalkHistory.h"
#include "services/WeekHelpers.h"

#include "weekend/core/WeekendTestSupport.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

const QByteArray kHome = "<PublicTalkSpeaker>Brother A</PublicTalkSpeaker><PublicTalkCongregation>North</PublicTalkCongregation>";

TEST(TalkHistory, DeliveriesOfEachTalk)
{
    WeekendFiles files;
    files.WriteHistory(HistoryWeek("2024-03-03", 7, kHome)
                       + HistoryWeek("2024-03-03", 7, "<PublicTalkSpeaker>B</PublicTalkSpeaker><PublicTalkCongregation>South</PublicTalkCongregation>")
                       + HistoryWeek("2024-01-07", 7, kHome)
                       + HistoryWeek("2024-02-04", 9, "<PublicTalkSpeaker>C</PublicTalkSpeaker>")  // no congregation element
                       + HistoryWeek("2024-02-11", 0, kHome));
    TalkHistoryMap history;
    ReadTalkHistory(history);
    ASSERT_EQ(history.size(), 1u);
    ASSERT_EQ(history[7].size(), 2u);
    EXPECT_EQ(DateToKey(history[7].begin()->first), 20240107) << "ascending dates";
    EXPECT_EQ(history[7].rbegin()->second.Speaker, CString(u"B")) << "the entry read last replaces the first";
}

// A number, yes/no or date that does not read is not guessed (an unreadable date would also stand
// for another week's): the readers leave out the week or the away talk that holds it, show the rest,
// and name it once with the file, element and value, however often the history is read.
TEST(TalkHistory, AnEntryThatDoesNotReadIsLeftOutAndNamedOnce)
{
    struct Case
    {
        QByteArray week;  // of 2024-03-10 unless its date does not read
        const char* element;
        const char* value;
        bool weekShown;   // its home talk is in the summary (an away talk is what is left out)
    };
    const Case cases[] = {
        {HistoryWeek("not a date", 7, kHome), "MeetingDate", "not a date", false},
        {"<W><PublicTalkInfo><PublicTalkNumber>7x</PublicTalkNumber><MeetingDate>2024-03-10</MeetingDate>" + kHome
             + "</PublicTalkInfo></W>",
         "PublicTalkNumber", "7x", false},
        {HistoryWeek("2024-03-10", 7, kHome + "<PublicTalkConfirmed>yes</PublicTalkConfirmed>"), "PublicTalkConfirmed", "yes",
         false},
        {HistoryWeek("2024-03-10", 7, kHome + "<AwayTalks><AwayTalk><Speaker>A</Speaker><TalkNumber>0x10</TalkNumber>"
                                              "<MeetingDate>2024-03-10</MeetingDate></AwayTalk></AwayTalks>"),
         "TalkNumber", "0x10", true},
        {HistoryWeek("2024-03-10", 7, kHome + "<AwayTalks><AwayTalk><Speaker>A</Speaker><Confirmed>no</Confirmed>"
                                              "<MeetingDate>2024-03-10</MeetingDate></AwayTalk></AwayTalks>"),
         "Confirmed", "no", true},
        {HistoryWeek("2024-03-10", 7, kHome + "<AwayTalks><AwayTalk><Speaker>A</Speaker><MeetingDate>later</MeetingDate>"
                                              "</AwayTalk></AwayTalks>"),
         "MeetingDate", "later", true},
        {HistoryWeek("2024-03-10", 7, kHome + "<AwaySpeaker1>Old</AwaySpeaker1><AwaySpeaker1MeetingDate>2024-02-30"
                                              "</AwaySpeaker1MeetingDate>"),
         "AwaySpeaker1MeetingDate", "2024-02-30", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.week.toStdString());
        WeekendFiles files;
        files.WriteHistory(HistoryWeek("2024-03-03", 7, kHome) + c.week
                           + HistoryWeek("2024-03-17", 8, kHome + "<AwayTalks><AwayTalk><Speaker>Away</Speaker>"
                                                                  "<MeetingDate>2024-03-17</MeetingDate></AwayTalk></AwayTalks>"));
        const QString path = files.Data() + QStringLiteral("AssignHistory.XML");
        const QByteArray bytes = ServicesTestEnvironment::ReadBytes(path);
        for (int read = 0; read < 2; ++read) {
            TalkSummaryMap summary;
            ReadTalkSummary(summary, 2024, 2024);
            EXPECT_TRUE(summary[20240303].HasHomeTalk);
            EXPECT_EQ(summary[20240310].HasHomeTalk, c.weekShown);
            EXPECT_TRUE(summary[20240310].AwayTalks.empty());
            EXPECT_TRUE(summary[20240317].HasHomeTalk);
            ASSERT_EQ(summary[20240317].AwayTalks.size(), 1u);
            EXPECT_EQ(summary[20240317].AwayTalks[0].Speaker, CString(u"Away"));
            TalkHistoryMap history;
            ReadTalkHistory(history);
            EXPECT_EQ(history[7].size(), c.weekShown || std::strcmp(c.element, "PublicTalkConfirmed") == 0 ? 2u : 1u);
            EXPECT_EQ(history[8].size(), 1u);
        }
        ASSERT_EQ(files.messages.size(), 1) << files.messages.join(QStringLiteral("\n")).toStdString();
        const QString& message = files.messages.front();
        EXPECT_TRUE(message.contains(path)) << message.toStdString();
        EXPECT_TRUE(message.contains(QStringLiteral("<%1>").arg(QString::fromUtf8(c.element)))) << message.toStdString();
        EXPECT_TRUE(message.contains(QStringLiteral("\"%1\"").arg(QString::fromUtf8(c.value)))) << message.toStdString();
        EXPECT_EQ(message.count(QStringLiteral("\"%1\"").arg(QString::fromUtf8(c.value))), 1) << message.toStdString();
        EXPECT_EQ(ServicesTestEnvironment::ReadBytes(path), bytes);
    }
}

TEST(TalkHistory, PrefillTakesTheLocalMeetingDay)
{
    WeekendFiles files;
    TalkSummaryMap summary;
    PrefillSummaryMeetings(summary, 2024, 2024);
    ASSERT_FALSE(summary.empty());
    EXPECT_EQ(summary.begin()->first, 20240107) << "first Sunday of 2024 without a local congregation";
    EXPECT_EQ(summary.rbegin()->first, 20241229);
    EXPECT_EQ(summary.size(), 52u);

    files.LibraryWithLocal(6);
    PrefillSummaryMeetings(summary, 2024, 2024);
    EXPECT_EQ(summary.begin()->first, 20240106);
    // A day the library should never give: Sundays, and the search ends.
    files.LibraryWithLocal(9);
    PrefillSummaryMeetings(summary, 2024, 2024);
    EXPECT_EQ(summary.begin()->first, 20240107);
}

TEST(TalkHistory, SummaryOfHomeAndAwayTalks)
{
    WeekendFiles files;
    files.WriteHistory(
        // A prefilled Sunday with its home talk and an away talk given the Saturday before the next Sunday.
        HistoryWeek("2024-03-03", 7,
                    kHome + "<PublicTalkConfirmed>false</PublicTalkConfirmed><PublicTalkSymposium>1</PublicTalkSymposium>"
                            "<PublicTalkSpeaker2>Brother Z</PublicTalkSpeaker2><ExchangeNotes>n</ExchangeNotes>"
                            "<AwayTalks><AwayTalk><Speaker>Away 1</Speaker><TalkNumber>12</TalkNumber><Congregation>East</Congregation>"
                            "<MeetingDate>2024-03-03</MeetingDate></AwayTalk>"
                            "<AwayTalk><Speaker>Away 2</Speaker><Confirmed>0</Confirmed><MeetingDate>2024-03-10</MeetingDate></AwayTalk>"
                            "<AwayTalk><Speaker>No date</Speaker></AwayTalk></AwayTalks>"
                            "<AwaySpeaker1>Never read</AwaySpeaker1>")
        // The Sunday the away talk went to keeps its own home talk.
        + HistoryWeek("2024-03-10", 8, kHome)
        // A speaker without a congregation is no home talk; the older away elements count.
        + HistoryWeek("2024-03-17", 9,
                      "<PublicTalkSpeaker>X</PublicTalkSpeaker><PublicTalkCongregation></PublicTalkCongregation>"
                      "<AwaySpeaker1>Old</AwaySpeaker1><AwaySpeaker1TalkNumber>5</AwaySpeaker1TalkNumber>"
                      "<AwaySpeaker1MeetingDate>2024-03-17</AwaySpeaker1MeetingDate>"
                      "<AwaySpeaker2>Old two</AwaySpeaker2>")
        // A Wednesday meeting gets an entry of its own, from the few elements it keeps.
        + HistoryWeek("2024-03-20", 3, "<PublicTalkSpeaker>W</PublicTalkSpeaker><AwayTalks><AwayTalk><Speaker>Y</Speaker></AwayTalk></AwayTalks>")
        + HistoryWeek("2025-01-05", 4, kHome));
    TalkSummaryMap summary;
    ReadTalkSummary(summary, 2024, 2024);

    const SummaryMeeting& first = summary.at(20240303);
    EXPECT_TRUE(first.HasHomeTalk);
    EXPECT_FALSE(first.HomeTalk.Confirmed);
    EXPECT_TRUE(first.HomeTalk.Symposium);
    EXPECT_EQ(first.HomeTalk.Speaker2, CString(u"Brother Z"));
    EXPECT_EQ(first.HomeTalk.TalkNumber, 7);
    EXPECT_TRUE(first.HasAwayTalks);
    ASSERT_EQ(first.AwayTalks.size(), 1u);
    EXPECT_TRUE(first.AwayTalks[0].Confirmed);
    EXPECT_EQ(first.AwayTalks[0].TalkNumber, 12);

    const SummaryMeeting& second = summary.at(20240310);
    EXPECT_TRUE(second.HasHomeTalk) << "an away talk from another week does not drop this week's home talk";
    EXPECT_EQ(second.HomeTalk.TalkNumber, 8);
    ASSERT_EQ(second.AwayTalks.size(), 1u);
    EXPECT_EQ(second.AwayTalks[0].Speaker, CString(u"Away 2"));
    EXPECT_FALSE(second.AwayTalks[0].Confirmed);

    const SummaryMeeting& third = summary.at(20240317);
    EXPECT_FALSE(third.HasHomeTalk);
    EXPECT_TRUE(third.HasAwayTalks);
    ASSERT_EQ(third.AwayTalks.size(), 1u) << "an older away talk without a date is dropped";
    EXPECT_EQ(third.AwayTalks[0].TalkNumber, 5);
    EXPECT_FALSE(third.AwayTalks[0].Confirmed);

    const SummaryMeeting& wednesday = summary.at(20240320);
    EXPECT_TRUE(wednesday.HasHomeTalk);
    EXPECT_EQ(wednesday.HomeTalk.Speaker, CString(u"W"));
    ASSERT_EQ(wednesday.AwayTalks.size(), 1u);
    EXPECT_EQ(wednesday.AwayTalks[0].Congregation, CString(u"Unknown"));

    EXPECT_EQ(summary.count(20250105), 0u);
    EXPECT_FALSE(summary.at(20240324).HasHomeTalk);
    EXPECT_TRUE(files.messages.isEmpty());
}

TEST(TalkHistory, MissingHistoryLeavesThePrefilledWeeks)
{
    WeekendFiles files;
    TalkSummaryMap summary;
    ReadTalkSummary(summary, 2024, 2024);
    EXPECT_EQ(summary.size(), 52u);
    EXPECT_EQ(files.messages.size(), 1) << "the missing file is reported";
    TalkHistoryMap history;
    ReadTalkHistory(history);
    EXPECT_TRUE(history.empty());
}

}  // namespace
