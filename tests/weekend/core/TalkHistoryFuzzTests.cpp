// Damaged assignment histories read by the talk history and the weekly summary, a bounded and seeded
// loop: the readers write nothing, show every delivery whose number and date read, leave out the
// rest and name what they leave out once, however often the file is read.
// Long runs and their figures: README.md in this folder.
#include "weekend/core/TalkHistory.h"

#include "services/WeekHelpers.h"
#include "services/XmlFile.h"

#include "support/Mutations.h"
#include "weekend/core/WeekendTestSupport.h"

#include <gtest/gtest.h>
#include <tinyxml2.h>

#include <set>
#include <string>

namespace talk_history_fuzz_test {

// A whole number, blanks around it allowed; false when the text does not read.
bool WholeNumber(const char* text, int& value)
{
    bool ok = false;
    const qlonglong n = QByteArray(text).trimmed().toLongLong(&ok, 10);
    if (!ok || n < INT_MIN || n > INT_MAX)
        return false;
    value = static_cast<int>(n);
    return true;
}

// The deliveries the talk history must show, by the file's own words: "number date" of each week with
// all four elements whose number is a whole number other than 0 and whose date reads. A week whose
// number or date does not read is counted in unread.
std::set<std::string> Expected(const tinyxml2::XMLDocument& document, int& unread)
{
    std::set<std::string> shown;
    unread = 0;
    const tinyxml2::XMLElement* root = document.FirstChildElement("AssignmentHistory");
    for (const tinyxml2::XMLElement* week = root ? root->FirstChildElement() : nullptr; week;
         week = week->NextSiblingElement()) {
        const tinyxml2::XMLElement* info = week->FirstChildElement("PublicTalkInfo");
        if (!info || !info->FirstChildElement("PublicTalkSpeaker") || !info->FirstChildElement("PublicTalkCongregation"))
            continue;
        const tinyxml2::XMLElement* numberElement = info->FirstChildElement("PublicTalkNumber");
        const tinyxml2::XMLElement* dateElement = info->FirstChildElement("MeetingDate");
        if (!numberElement || !dateElement)
            continue;
        int number = 0;
        if (numberElement->GetText() && !WholeNumber(numberElement->GetText(), number)) {
            ++unread;
            continue;
        }
        if (number == 0)
            continue;
        COleDateTime date;
        const char* text = dateElement->GetText();
        if (!date.ParseDateTime(CString(QString::fromUtf8(text ? text : ""))) && text) {
            ++unread;
            continue;
        }
        if (date.GetStatus() == COleDateTime::valid)
            shown.insert(std::to_string(number) + " " + date.Format(u"%Y-%m-%d %H:%M").ToQString().toStdString());
    }
    return shown;
}

std::set<std::string> Shown(const TalkHistoryMap& history)
{
    std::set<std::string> shown;
    for (const auto& [number, entries] : history)
        for (const auto& [date, entry] : entries)
            shown.insert(std::to_string(number) + " " + date.Format(u"%Y-%m-%d %H:%M").ToQString().toStdString());
    return shown;
}

// Every meeting of the summary with its talks, for comparing two reads.
std::string Summary(const TalkSummaryMap& summary)
{
    std::string text;
    for (const auto& [key, meeting] : summary) {
        text += std::to_string(key) + (meeting.HasHomeTalk ? " home " : " - ") + std::to_string(meeting.HomeTalk.TalkNumber)
                + meeting.HomeTalk.Speaker.ToQString().toStdString() + (meeting.HasAwayTalks ? " away" : "");
        for (const SummaryTalk& away : meeting.AwayTalks)
            text += " " + std::to_string(away.TalkNumber) + away.Speaker.ToQString().toStdString();
        text += "\n";
    }
    return text;
}

TEST(TalkHistoryFuzz, WhatReadsIsShownTheRestNamedOnceAndNothingWritten)
{
    WeekendFiles files;
    const QByteArray home = "<PublicTalkSpeaker>Brother A</PublicTalkSpeaker><PublicTalkCongregation>North"
                            "</PublicTalkCongregation>";
    const QByteArray sample =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<AssignmentHistory Version=\"25010000\">\r\n"
        + HistoryWeek("2024-03-03", 7, home + "<PublicTalkConfirmed>1</PublicTalkConfirmed>") + "\r\n"
        + HistoryWeek("2024-03-10T10:00:00", 12, home + "<PublicTalkSymposium>false</PublicTalkSymposium>"
                      "<PublicTalkSpeaker2>B</PublicTalkSpeaker2><ExchangeNotes>n</ExchangeNotes>") + "\r\n"
        + HistoryWeek("2024-03-17", 30, home + "<AwayTalks><AwayTalk><Confirmed>true</Confirmed><Speaker>Away A"
                      "</Speaker><TalkNumber>4</TalkNumber><Congregation>South</Congregation><MeetingDate>2024-03-17"
                      "</MeetingDate></AwayTalk><AwayTalk><Speaker>Away B</Speaker><TalkNumber>5</TalkNumber>"
                      "<MeetingDate>2024-03-30</MeetingDate></AwayTalk></AwayTalks>") + "\r\n"
        + HistoryWeek("2024-03-24", 9, home + "<AwaySpeaker1>Old</AwaySpeaker1><AwaySpeaker1TalkNumber>3"
                      "</AwaySpeaker1TalkNumber><AwaySpeaker1MeetingDate>2024-03-24</AwaySpeaker1MeetingDate>") + "\r\n"
        + "</AssignmentHistory>\r\n";
    const QString path = files.Data() + QStringLiteral("AssignHistory.XML");
    test_support::Mutator mutator(test_support::FuzzSeed(20261219));
    // Bytes that are not UTF-8 refuse most inputs: of two thousand the standard run reads 77, and 26
    // of them name what they leave out.
    const int inputs = test_support::FuzzInputs(2000);
    int read = 0;
    int named = 0;
    for (int i = 0; i < inputs; ++i) {
        const QByteArray bytes = i == 0 ? sample : mutator.Mutate(sample);
        files.Write(QStringLiteral("AssignHistory.XML"), bytes);
        const auto failure = [&] { return "case " + std::to_string(i) + ": " + bytes.toStdString(); };
        // Whether the program's loader takes the file; the readers then name nothing else of it.
        tinyxml2::XMLDocument document;
        const bool loads = LoadXmlDocument(CString(path), document);
        files.messages.clear();
        TalkSummaryMap summary;
        ReadTalkSummary(summary, 2024, 2024);
        TalkHistoryMap history;
        ReadTalkHistory(history);
        ASSERT_EQ(ServicesTestEnvironment::ReadBytes(path), bytes) << failure() << "\nthe readers write nothing";
        if (!loads) {
            EXPECT_TRUE(history.empty()) << failure();
            continue;
        }
        ++read;
        int unread = 0;
        const std::set<std::string> expected = Expected(document, unread);
        ASSERT_EQ(Shown(history), expected) << failure();
        ASSERT_LE(files.messages.size(), 1) << failure() << "\nthe summary names what the history leaves out";
        if (unread > 0) {
            ASSERT_EQ(files.messages.size(), 1) << failure() << "\na week left out is named";
        }
        named += files.messages.size();
        for (const QString& message : files.messages)
            ASSERT_TRUE(message.contains(path)) << failure() << "\n" << message.toStdString();

        // Read again: the same, and nothing named twice.
        files.messages.clear();
        TalkSummaryMap again;
        ReadTalkSummary(again, 2024, 2024);
        TalkHistoryMap historyAgain;
        ReadTalkHistory(historyAgain);
        ASSERT_TRUE(files.messages.isEmpty()) << failure() << "\n" << files.messages.join(u'\n').toStdString();
        ASSERT_EQ(Summary(again), Summary(summary)) << failure();
        ASSERT_EQ(Shown(historyAgain), Shown(history)) << failure();
    }
    EXPECT_GE(read, inputs / 50) << "the loop should reach the readers";
    EXPECT_GT(named, 0) << "the loop should reach a value that does not read";
}

}  // namespace talk_history_fuzz_test
