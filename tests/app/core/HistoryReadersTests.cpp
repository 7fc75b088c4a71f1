// What the main window reads from the assignment history (the week overview and the start-up
// exchange check) and the labels information file it writes.
#include "app/core/ExchangeCheck.h"
#include "app/core/WeekOverview.h"
#include "rota/editor/core/AssignmentTypes.h"
#include "services/DataFolders.h"
#include "services/HalvornApp.h"
#include "services/LabelsInfoXml.h"
#include "services/Languages.h"

#include "services/ServicesTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>

#include <QDir>

#include <tinyxml2.h>

namespace {

// Monday 2025-03-03 and the weeks after it.
const char* const kHistory = R"(<?xml version="1.0" encoding="UTF-8"?>
<AssignmentHistory>
  <W20250303 MidweekMeeting="1" WeekendMeeting="1">
    <Chairman>Adam Brook</Chairman>
    <PrayerOpen>Ben Carter</PrayerOpen>
    <Items>
      <Item><Name>Treasure Talker</Name></Item>
      <Item><Name>Gem Digger</Name></Item>
      <Item><Name>Reader Here</Name></Item>
      <Item><Name>Living One</Name></Item>
    </Items>
    <Teaching><Name>Student A</Name></Teaching>
    <Teaching2/>
    <VideoConferenceHost>Host Person</VideoConferenceHost>
    <PublicTalkInfo>
      <PublicTalkChairman>Carl Dale</PublicTalkChairman>
      <PublicTalkSymposium>1</PublicTalkSymposium>
      <PublicTalkSpeaker>Speaker One</PublicTalkSpeaker>
      <PublicTalkSpeaker2>Speaker Two</PublicTalkSpeaker2>
      <PublicTalkNumber>42</PublicTalkNumber>
      <PublicTalkConfirmed>1</PublicTalkConfirmed>
      <MeetingDate>2025-03-09</MeetingDate>
      <AwayTalks>
        <AwayTalk><Speaker>Away Man</Speaker><Congregation>North</Congregation></AwayTalk>
      </AwayTalks>
    </PublicTalkInfo>
  </W20250303>
  <W20250310 MidweekMeeting="0" WeekendMeeting="0"><Chairman>x</Chairman></W20250310>
  <W20250317 MidweekMeeting="0" WeekendMeeting="1">
    <PublicTalkInfo>
      <PublicTalkConfirmed></PublicTalkConfirmed>
      <MeetingDate>2025-03-23</MeetingDate>
      <AwayTalks>
        <AwayTalk><Confirmed>0</Confirmed><MeetingDate>2025-03-23</MeetingDate></AwayTalk>
        <AwayTalk><Confirmed>1</Confirmed><MeetingDate>2025-03-23</MeetingDate></AwayTalk>
        <AwayTalk><MeetingDate>2025-03-23</MeetingDate></AwayTalk>
      </AwayTalks>
    </PublicTalkInfo>
  </W20250317>
  <W20250324 MidweekMeeting="0" WeekendMeeting="1">
    <PublicTalkInfo><PublicTalkNumber>0</PublicTalkNumber><MeetingDate>2025-03-30</MeetingDate></PublicTalkInfo>
  </W20250324>
  <W20250331 MidweekMeeting="0" WeekendMeeting="1">
    <PublicTalkInfo><PublicTalkConfirmed>0</PublicTalkConfirmed><MeetingDate>2025-04-06</MeetingDate></PublicTalkInfo>
  </W20250331>
</AssignmentHistory>
)";

// Feeds a small assignment history to the week overview and to the exchange check, and reads back
// the labels file the program writes. The constructor writes the history afresh for each test, so
// a test may spoil its copy. Sources() joins that file with the labels and with a lookup in
// m_events, which a test fills before it builds an overview. The expected results depend on which
// week of kHistory a date falls in, so a change to that text has to be followed through the tests.
class HistoryTest : public ::testing::Test
{
protected:
    HistoryTest()
    {
        QDir().mkpath(GetAppDataFolder().ToQString());
        m_path = GetAppDataFolder() + u"AssignHistory.XML";
        ServicesTestEnvironment::WriteBytes(m_path.ToQString(), kHistory);
    }

    // The lookup captures this and reads m_events when it is called, so the returned sources must
    // not outlive the fixture. Events added after this call are still found.
    WeekOverviewSources Sources() const
    {
        WeekOverviewSources sources;
        sources.historyPath = m_path;
        sources.hostLabel = u"Host";
        sources.coHostLabel = u"Co-host";
        sources.zoomAttendantLabel = u"Zoom Attendant";
        sources.specialEvent = [this](const COleDateTime& date, SpecialEventInfo& out) {
            // The key is the date as text, such as "2025-03-16"; the time of day plays no part. A
            // day without an event gives false and leaves out untouched.
            const auto it = m_events.find(date.Format(u"%Y-%m-%d"));
            if (it == m_events.end())
                return false;
            out = it->second;
            return true;
        };
        return sources;
    }

    // Keeps the order of the groups, so comparing the result checks their sequence as well as
    // their names.
    static std::vector<CString> Captions(const std::vector<WeekOverviewGroup>& groups)
    {
        std::vector<CString> captions;
        for (const WeekOverviewGroup& group : groups)
            captions.push_back(group.caption);
        return captions;
    }

    // Gives the first item with exactly this label, or null. The pointer leads into the group
    // passed in, so that group has to stay alive and unchanged while it is used.
    static const WeekOverviewItem* Find(const WeekOverviewGroup& group, const char16_t* label)
    {
        for (const WeekOverviewItem& item : group.items)
            if (item.label == label)
                return &item;
        return nullptr;
    }

    ServicesTestEnvironment m_env;
    CString m_path;
    // Keys have to be written as yyyy-mm-dd, the form the lookup in Sources() makes from the date.
    std::map<CString, SpecialEventInfo> m_events;
};

TEST_F(HistoryTest, OverviewOfAFullWeek)
{
    // 6 March 2025 is a Thursday, so the overview has to go back to Monday the 3rd to find
    // W20250303.
    const auto groups = BuildWeekOverview(COleDateTime(2025, 3, 6, 0, 0, 0), Sources());
    ASSERT_EQ(Captions(groups), (std::vector<CString>{u"Midweek Meeting", u"Weekend Meeting"}));
    const WeekOverviewGroup& midweek = groups[0];
    // The whole list is compared in order, because a missing or extra line would shift the rest.
    // Counsellor 1 has no element in this week and is listed all the same.
    std::vector<CString> labels;
    for (const WeekOverviewItem& item : midweek.items)
        labels.push_back(item.label);
    // The third item gives way to the Apply Yourself part; an empty Teaching2 is not shown.
    const std::vector<CString> expected = {u"Chairman", u"Counsellor 1", u"Counsellor 2", u"Opening prayer",
                                           u"Treasure 1", u"Treasure 2", u"Apply Yourself 1", u"Living 1",
                                           u"CBS Conductor", u"CBS Reader", u"Concluding prayer", u"Host",
                                           u"Co-host", u"Zoom Attendant"};
    EXPECT_EQ(labels, expected);
    EXPECT_EQ(Find(midweek, u"Apply Yourself 1")->value, u"Student A");
    // "Living One" is the fourth item of the file but the first living part: two treasures come
    // before it, and the third item, "Reader Here", is left out.
    EXPECT_EQ(Find(midweek, u"Living 1")->value, u"Living One");
    EXPECT_EQ(Find(midweek, u"Host")->value, u"Host Person");

    const WeekOverviewGroup& weekend = groups[1];
    // This week is marked as a symposium with two speakers, so numbered labels take the place of
    // the plain "Speaker Name", which must then be absent.
    EXPECT_EQ(Find(weekend, u"Speaker Name 1")->value, u"Speaker One");
    EXPECT_EQ(Find(weekend, u"Speaker Name 2")->value, u"Speaker Two");
    EXPECT_EQ(Find(weekend, u"Speaker Name"), nullptr);
    EXPECT_EQ(Find(weekend, u"Talk Number")->value, u"#42");
    // The week holds no notes, yet the line is there with an empty value. The ASSERT stops the
    // test before a null pointer would be read.
    ASSERT_NE(Find(weekend, u"Exchange Notes"), nullptr);
    EXPECT_TRUE(Find(weekend, u"Exchange Notes")->value.IsEmpty());
    // Away talks are numbered from 1 in the order of the file, and each label carries the number
    // of its talk.
    EXPECT_EQ(Find(weekend, u"Away Name 1")->value, u"Away Man");
    EXPECT_EQ(Find(weekend, u"Away Cong 1")->value, u"North");
    ASSERT_NE(Find(weekend, u"Exchange Notes 1"), nullptr);
}

TEST_F(HistoryTest, OverviewOfWeeksWithoutData)
{
    // Not in the file: both meetings "Not available", and no special event even when there is one.
    SpecialEventInfo event;
    event.Description = u"Assembly";
    // 7 May lies in the week of Monday 5 May asked for next, so the event would be found if the
    // overview looked for it.
    m_events[u"2025-05-07"] = event;
    auto groups = BuildWeekOverview(COleDateTime(2025, 5, 5, 0, 0, 0), Sources());
    ASSERT_EQ(Captions(groups), (std::vector<CString>{u"Midweek Meeting", u"Weekend Meeting"}));
    for (const WeekOverviewGroup& group : groups) {
        // Has to stop the test on failure, since the next line reads the first item.
        ASSERT_EQ(group.items.size(), 1u);
        EXPECT_EQ(group.items[0].label, u"Not available");
    }

    // In the file with neither meeting and no event: one "Special event" line.
    groups = BuildWeekOverview(COleDateTime(2025, 3, 16, 0, 0, 0), Sources());
    // 16 March is a Sunday and still belongs to W20250310: a week runs from Monday to Sunday. The
    // only event in m_events is the one in May, so none is found here.
    ASSERT_EQ(Captions(groups), (std::vector<CString>{u"Special event"}));
    EXPECT_EQ(groups[0].items[0].label, u"Not available");

    // A broken file leaves the overview empty.
    ServicesTestEnvironment::WriteBytes(m_path.ToQString(), "<AssignmentHistory><W2025");
    // A file that cannot be parsed gives no groups at all, unlike a week that is merely absent,
    // which gives two groups marked "Not available".
    EXPECT_TRUE(BuildWeekOverview(COleDateTime(2025, 3, 6, 0, 0, 0), Sources()).empty());
}

// A week without a talk number (none given, or 0) shows no number rather than "#" or "#0".
TEST_F(HistoryTest, OverviewShowsNoTalkNumberWhereThereIsNone)
{
    // 19 March falls in W20250317, which has no PublicTalkNumber element, and 26 March in
    // W20250324, where it is 0; the two cases must look alike.
    for (const COleDateTime& day : {COleDateTime(2025, 3, 19, 0, 0, 0), COleDateTime(2025, 3, 26, 0, 0, 0)}) {
        const auto groups = BuildWeekOverview(day, Sources());
        // The group is found by its caption, so the test does not depend on what comes before it.
        const auto weekend = std::find_if(groups.begin(), groups.end(),
                                          [](const WeekOverviewGroup& g) { return g.caption == CString(u"Weekend Meeting"); });
        ASSERT_NE(weekend, groups.end());
        const WeekOverviewItem* number = Find(*weekend, u"Talk Number");
        // The line itself has to stay in the overview; only its value is empty.
        ASSERT_NE(number, nullptr);
        EXPECT_TRUE(number->value.IsEmpty()) << number->value.ToQString().toStdString();
    }
}

TEST_F(HistoryTest, OverviewFindsAnAllDayEventOnSunday)
{
    SpecialEventInfo event;
    event.Description = u"Memorial";
    event.Location = u"Hall";
    // The event is on the Sunday while the overview is asked for Wednesday the 12th, so it is
    // found only if the search covers the week to its last day.
    event.EventDate = COleDateTime(2025, 3, 16, 0, 0, 0);
    event.AllDay = true;
    event.MidweekEventType = MWBMemorial;
    event.MemorialInfo.Speaker = u"Visiting Speaker";
    // The lookup goes by this key, not by EventDate, so the two have to name the same day.
    m_events[u"2025-03-16"] = event;
    const auto groups = BuildWeekOverview(COleDateTime(2025, 3, 12, 0, 0, 0), Sources());
    // W20250310 has both meetings set to 0, which leaves the special event as the only group.
    ASSERT_EQ(Captions(groups), (std::vector<CString>{u"Special event"}));
    const WeekOverviewGroup& group = groups[0];
    EXPECT_EQ(Find(group, u"Event")->value, u"Memorial");
    EXPECT_EQ(Find(group, u"All Day Event")->value, u"Yes");
    // An all-day event keeps its start and end lines but disables them, while the location stays
    // enabled.
    EXPECT_FALSE(Find(group, u"Start Time")->enabled);
    EXPECT_FALSE(Find(group, u"End Time")->enabled);
    EXPECT_TRUE(Find(group, u"Location")->enabled);
    // The speaker is the one stored in MemorialInfo, for an event of type MWBMemorial.
    EXPECT_EQ(Find(group, u"Speaker Name")->value, u"Visiting Speaker");
}

TEST_F(HistoryTest, OverviewReadsTheForeignGroupHistoryWhileAGroupIsActive)
{
    EXPECT_EQ(GetOverviewHistoryPath(), GetAppDataFolder() + u"AssignHistory.XML");
    // Turning on a foreign group is enough to change the path. Only the path is compared, so the
    // foreign file need not exist.
    SetForeignGroupLanguage(GROUP_COMMAND_FIRST);
    EXPECT_EQ(GetOverviewHistoryPath(), GetAppDataFolder() + u"ForeignAssignHistory.XML");
}

TEST_F(HistoryTest, UnconfirmedExchangesOfTheFollowingEntries)
{
    // 5 March is in the week of W20250303. The last argument of the calls below says how many
    // entries after that one are looked at.
    const COleDateTime today(2025, 3, 5, 10, 0, 0);
    // The current week's own entry is never looked at, the next one has no weekend meeting.
    EXPECT_TRUE(FindUnconfirmedExchanges(m_path, today, 1).IsEmpty());
    EXPECT_TRUE(FindUnconfirmedExchanges(m_path, today, 0).IsEmpty());

    // An empty confirmation counts as not confirmed, a missing one is not reported.
    const CString date = COleDateTime(2025, 3, 23, 0, 0, 0).Format(VAR_DATEVALUEONLY);
    const CString expected = date + u": Unconfirmed home talk\r\n" + date + u": Unconfirmed away talk";
    // The second entry, W20250317, has an empty home confirmation and three away talks marked 0, 1
    // and not at all. Only the empty one and the 0 are reported, home talk first.
    EXPECT_EQ(FindUnconfirmedExchanges(m_path, today, 2), expected);
    // The third entry, W20250324, has no PublicTalkConfirmed element, so looking one entry further
    // adds nothing.
    EXPECT_EQ(FindUnconfirmedExchanges(m_path, today, 3), expected);
    const CString later = COleDateTime(2025, 4, 6, 0, 0, 0).Format(VAR_DATEVALUEONLY);
    // Ten is more than the four entries left, so the search has to stop at the end of the file. On
    // the way it picks up W20250331, whose home talk is marked 0.
    EXPECT_EQ(FindUnconfirmedExchanges(m_path, today, 10), expected + u"\r\n" + later + u": Unconfirmed home talk");

    // Without an entry for the current week nothing is reported.
    EXPECT_TRUE(FindUnconfirmedExchanges(m_path, COleDateTime(2025, 2, 25, 0, 0, 0), 10).IsEmpty());
    // A history that does not exist gives an empty text, the same as one with nothing to report.
    EXPECT_TRUE(FindUnconfirmedExchanges(m_path + u".missing", today, 10).IsEmpty());
}

TEST_F(HistoryTest, LabelsInfoFile)
{
    CHalvornApp& app = m_env.App();
    // Custom assignments as the Custom Assignments commands keep them: the second one deleted.
    AddCustomAssignmentType(CString(u"Parking"), CString(u"<Car Park"));
    AddCustomAssignmentType(CString(u"Ushers"), CString(u"<Ushers"));
    AddCustomAssignmentType(CString(u"Hall Keys"), CString(u"=Keys"));
    // Index 1 is "Ushers", counting from 0 in the order added. The entry is marked and not taken
    // out, so "Hall Keys" keeps index 2.
    MarkCustomAssignmentDeleted(1);
    app.WriteProfileString(u"Options", u"Sound1Heading", u"<Sound Desk");
    // Comes after all the settings, because the file shows them as they are when it is written.
    WriteLabelsInfoXml(false);

    tinyxml2::XMLDocument document;
    // tinyxml2 takes a narrow path, hence the conversion. Without a loaded document the checks
    // below would have nothing to read.
    ASSERT_EQ(document.LoadFile((GetAppDataFolder() + u"LabelsInfo.XML").ToQString().toLocal8Bit().constData()),
              tinyxml2::XML_SUCCESS);
    const tinyxml2::XMLElement* root = document.FirstChildElement("Labels");
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(root->IntAttribute("Version"), 25010000);
    EXPECT_STREQ(root->FirstChildElement("AuxClassCounsellor")->GetText(), "Auxiliary Classroom Counsellor");
    EXPECT_EQ(root->FirstChildElement("BibleVersesReader")->IntAttribute("CustomFixedIndex", -1), 12);
    // -1 is the fallback handed to IntAttribute, so here it means that "Name" carries no such
    // attribute.
    EXPECT_EQ(root->FirstChildElement("Name")->IntAttribute("CustomFixedIndex", -1), -1);

    std::vector<std::pair<std::string, int>> customs;
    for (const auto* e = root->FirstChildElement("Custom"); e; e = e->NextSiblingElement("Custom"))
        customs.emplace_back(e->GetText(), e->IntAttribute("Index", -1));
    // The gap between 0 and 2 matters: Index is the place in the stored list, not a count of the
    // elements written.
    EXPECT_EQ(customs, (std::vector<std::pair<std::string, int>>{{"Parking", 0}, {"Hall Keys", 2}}));

    // "Sound" once as a caption, then four headings with their markers taken off.
    std::vector<std::pair<std::string, int>> sounds;
    // GetText gives null for an element without text, and a std::string must not be made from
    // null.
    for (const auto* e = root->FirstChildElement("Sound"); e; e = e->NextSiblingElement("Sound"))
        sounds.emplace_back(e->GetText() ? e->GetText() : "", e->IntAttribute("Index", -1));
    ASSERT_EQ(sounds.size(), 5u);
    // The caption comes first and has no Index, so it shows the fallback -1. The headings are
    // numbered from 1, and "<Sound Desk" has lost its leading sign.
    EXPECT_EQ(sounds[0], (std::pair<std::string, int>{"Sound", -1}));
    EXPECT_EQ(sounds[1], (std::pair<std::string, int>{"Sound Desk", 1}));
    EXPECT_EQ(sounds[2], (std::pair<std::string, int>{"Sound 2", 2}));
    EXPECT_EQ(root->FirstChildElement("PlatformHeading"), nullptr);
    // Here the second element is numbered 2, whereas the second "Sound" is numbered 1 because its
    // caption comes before it.
    EXPECT_EQ(root->FirstChildElement("Cleaning")->NextSiblingElement("Cleaning")->IntAttribute("Index"), 2);

    // The days from Monday to Sunday, whatever today is.
    const char* days[] = {"Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday", "Sunday"};
    const tinyxml2::XMLElement* day = root->FirstChildElement("Day1");
    // The step goes to the next element of whatever name, so Day1 to Day7 have to stand side by
    // side and in order. The null check comes first in the body because a short list would end the
    // chain early.
    for (int i = 0; i < 7; ++i, day = day->NextSiblingElement()) {
        ASSERT_NE(day, nullptr);
        EXPECT_EQ(std::string(day->Name()), "Day" + std::to_string(i + 1));
        EXPECT_STREQ(day->GetText(), days[i]);
    }
    EXPECT_NE(root->FirstChildElement("CongNotes"), nullptr);
    EXPECT_NE(root->FirstChildElement("LocalCongregationName"), nullptr);
    EXPECT_STREQ(root->FirstChildElement("MeetingsForFieldService")->GetText(), "Meetings For Field Service");
}

}  // namespace
