// The special-events file: reading older and odd files, and what the writer puts down for each kind.
#include "events/SpecialEventsXml.h"

#include "support/HexFixture.h"

#include <gtest/gtest.h>
#include <tinyxml2.h>

#include <QByteArray>
#include <QString>

#include <string>

namespace special_events_xml_test {

const COleDateTime kNow(2025, 2, 1, 10, 15, 0);

QByteArray FixtureText(const char* name)
{
    return test_support::ReadFileBytes(QStringLiteral(HALVORN_FIXTURES_DIR "/special-events/") + QLatin1String(name));
}

SpecialEventMap Read(const QByteArray& text, SpecialEventsReadReport* report = nullptr)
{
    tinyxml2::XMLDocument document;
    EXPECT_EQ(document.Parse(text.constData(), static_cast<std::size_t>(text.size())), tinyxml2::XML_SUCCESS);
    SpecialEventMap events;
    if (const tinyxml2::XMLElement* root = FindSpecialEventsRoot(document))
        ReadSpecialEventsXml(*root, events, kNow, report);
    return events;
}

SpecialEventsWriteContext Context()
{
    SpecialEventsWriteContext context;
    context.groupLanguageCode = [](int id) { return id == 35120 ? CString(u"deu") : CString(u"xxx"); };
    context.songTitle = [](int song, const COleDateTime&) {
        CString title;
        title.Format(u"Song %d", song);
        return title;
    };
    return context;
}

std::string Write(const SpecialEventMap& events)
{
    tinyxml2::XMLDocument document;
    document.Parse("<SpecialEvents Version=\"1.1\"><Stale/></SpecialEvents>");
    WriteSpecialEventsXml(*FindSpecialEventsRoot(document), events, Context());
    tinyxml2::XMLPrinter printer(nullptr, true);
    document.Print(&printer);
    return printer.CStr();
}

COleDateTime Time(int hour, int minute) { return COleDateTime(1899, 12, 30, hour, minute, 0); }

SpecialEventInfo Event(const COleDateTime& date, int kind)
{
    SpecialEventInfo event;
    event.EventDate = date;
    event.Description = u"Event <&> ü";
    event.Location = u"Saal";
    event.TMBLEventType = 1;
    event.MidweekEventType = kind;
    event.Start = Time(19, 0);
    event.End = Time(20, 45);
    event.SetReminder = 1;
    event.ReminderUnit = 0;
    event.ReminderInterval = 45;
    return event;
}

} // namespace special_events_xml_test

using namespace special_events_xml_test;

TEST(SpecialEventsFile, OlderFileReadsFieldByField)
{
    SpecialEventsReadReport report;
    const SpecialEventMap events = Read(FixtureText("version-1.0.xml"), &report);
    EXPECT_EQ(report.skipped, 2) << "no DateTime, and 31 February";
    EXPECT_EQ(report.replaced, 1);
    ASSERT_EQ(events.size(), 3u);

    const SpecialEventInfo& assembly = events.at(u"2025-03-08");
    EXPECT_EQ(assembly.GroupCommand, 35120);
    EXPECT_EQ(assembly.Description, CString(u"Kreiskongress"));
    EXPECT_EQ(assembly.Location, CString(u"Halle & Saal"));
    EXPECT_EQ(assembly.TMBLEventType, 0);
    EXPECT_EQ(assembly.MidweekEventType, MWBVideoconferenceAssembly);
    EXPECT_TRUE(assembly.AllDay) << "EventAllDay stands in for AllDayEvent";
    EXPECT_EQ(assembly.Start, kNow) << "an all-day event's times are not read";
    EXPECT_EQ(assembly.ImagePath, CString(u"/bilder/kongress.png"));
    EXPECT_EQ(assembly.ImageWidthPercent, 80) << "only the low 16 bits";
    EXPECT_EQ(assembly.TextBeforeImage, CString(u"Vorher"));
    EXPECT_EQ(assembly.VideoconferenceType, 1);
    EXPECT_EQ(assembly.SetReminder, 1);
    EXPECT_EQ(assembly.ReminderUnit, 3);
    EXPECT_EQ(assembly.ReminderInterval, 2);

    const SpecialEventInfo& memorial = events.at(u"2025-04-12");
    EXPECT_EQ(memorial.GroupCommand, kNoForeignGroupMenuId);
    EXPECT_EQ(memorial.TMBLEventType, 1);
    EXPECT_FALSE(memorial.AllDay);
    EXPECT_EQ(memorial.Start, Time(19, 30));
    EXPECT_EQ(memorial.End, Time(20, 45));
    EXPECT_EQ(memorial.MemorialInfo.Speaker, CString(u"Bruder A"));
    EXPECT_EQ(memorial.MemorialInfo.SongOpen, 20);
    EXPECT_EQ(memorial.MemorialInfo.SongEnd, 0) << "not a number";
    EXPECT_EQ(memorial.MemorialInfo.ZoomAttendant, CString(u"Zoom"));
    EXPECT_EQ(memorial.MemorialInfo.PrayerWine, CString(u"Wein"));
    EXPECT_EQ(memorial.MemorialInfo.ImagePath, CString(u"/m.jpg"));
    EXPECT_EQ(memorial.MemorialInfo.ImageWidthPercent, 0) << "no ImageWidthPercent";
    EXPECT_EQ(memorial.ReminderInterval, 3);
    EXPECT_EQ(memorial.ReminderUnit, 2) << "an unknown unit keeps days";

    const SpecialEventInfo& visit = events.at(u"2025-01-06");
    EXPECT_EQ(visit.Description, CString(u"Visit")) << "the later element of a date wins";
    EXPECT_EQ(visit.MidweekEventType, MWBSpecialEvent) << "kind names compare case-sensitively";
    EXPECT_EQ(visit.TMBLEventType, 1);
    EXPECT_EQ(visit.SetReminder, 0);
}

TEST(SpecialEventsFile, VersionDecidesConversion)
{
    struct Case
    {
        const char* root;
        bool older;
        bool newer;
    };
    const Case cases[] = {
        {"<SpecialEvents/>", true, false},
        {"<SpecialEvents Version=\"1.0\"/>", true, false},
        {"<SpecialEvents Version=\"junk\"/>", true, false},
        {"<SpecialEvents Version=\"1.1\"/>", false, false},
        {"<SpecialEvents Version=\"1.2\"/>", false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.root);
        tinyxml2::XMLDocument document;
        document.Parse(c.root);
        const tinyxml2::XMLElement* root = FindSpecialEventsRoot(document);
        ASSERT_NE(root, nullptr);
        EXPECT_EQ(SpecialEventsFileIsOlder(*root), c.older);
        EXPECT_EQ(SpecialEventsFileIsNewer(*root), c.newer);
    }
}

TEST(SpecialEventsFile, WrittenEventsReadBackWithTheDetailsOfTheirKind)
{
    SpecialEventMap events;
    SpecialEventInfo memorial = Event(COleDateTime(2025, 4, 12, 0, 0, 0), MWBMemorial);
    memorial.MemorialInfo.Speaker = u"Speaker";
    memorial.MemorialInfo.PrayerBread = u"Bread";
    memorial.MemorialInfo.SongOpen = 20;
    memorial.MemorialInfo.SongEnd = 150;
    memorial.MemorialInfo.ImageWidthPercent = 65;
    memorial.MemorialInfo.TextAfterImage = u"after";
    memorial.GroupCommand = 35120;
    SpecialEventInfo bethel = Event(COleDateTime(2025, 5, 4, 0, 0, 0), MWBBethelSpeakerServiceTalk);
    bethel.BethelSpeakerServiceTalkInfo.Theme = u"Theme";
    bethel.BethelSpeakerServiceTalkInfo.VideoConferenceCohost = u"Cohost";
    bethel.BethelSpeakerServiceTalkInfo.SongEnd = 7;
    bethel.AllDay = true;
    SpecialEventInfo convention = Event(COleDateTime(2025, 7, 20, 0, 0, 0), MWBVideoconferenceConvention);
    convention.ImagePath = u"/img.png";
    convention.ImageWidthPercent = 90;
    convention.VideoconferenceType = 1;
    convention.ReminderUnit = 3;
    convention.ReminderInterval = 2;
    SpecialEventInfo other = Event(COleDateTime(2025, 9, 1, 0, 0, 0), MWBSpecialEvent);
    other.MemorialInfo.Speaker = u"not written for this kind";
    other.SetReminder = 0;
    for (const SpecialEventInfo* e : {&memorial, &bethel, &convention, &other})
        events[SpecialEventKey(e->EventDate)] = *e;

    const std::string text = Write(events);
    EXPECT_EQ(text.find("<Stale"), std::string::npos);
    EXPECT_NE(text.find("LegacyImported=\"true\""), std::string::npos);
    const SpecialEventMap back = Read(QByteArray::fromStdString(text));
    ASSERT_EQ(back.size(), 4u);

    const SpecialEventInfo& m = back.at(u"2025-04-12");
    EXPECT_EQ(m.Description, memorial.Description);
    EXPECT_EQ(m.GroupCommand, 35120);
    EXPECT_EQ(m.Start, Time(19, 0));
    EXPECT_EQ(m.End, Time(20, 45));
    EXPECT_EQ(m.ReminderUnit, 0);
    EXPECT_EQ(m.ReminderInterval, 45);
    EXPECT_EQ(m.MemorialInfo, memorial.MemorialInfo);

    const SpecialEventInfo& b = back.at(u"2025-05-04");
    EXPECT_TRUE(b.AllDay);
    EXPECT_EQ(b.BethelSpeakerServiceTalkInfo, bethel.BethelSpeakerServiceTalkInfo);

    const SpecialEventInfo& c = back.at(u"2025-07-20");
    EXPECT_EQ(c.ImagePath, CString(u"/img.png"));
    EXPECT_EQ(c.ImageWidthPercent, 90);
    EXPECT_EQ(c.VideoconferenceType, 1);
    EXPECT_EQ(c.ReminderUnit, 3);
    EXPECT_EQ(c.ReminderInterval, 2);

    const SpecialEventInfo& o = back.at(u"2025-09-01");
    EXPECT_EQ(o.SetReminder, 0);
    EXPECT_TRUE(o.MemorialInfo.Speaker.IsEmpty()) << "another kind's details are not kept";
}

TEST(SpecialEventsFile, WriterShapesEachKind)
{
    SpecialEventMap events;
    SpecialEventInfo bethel = Event(COleDateTime(2025, 5, 4, 0, 0, 0), MWBBethelSpeakerServiceTalk);  // a Sunday
    bethel.GroupCommand = 35120;
    bethel.BethelSpeakerServiceTalkInfo.SongOpen = 3;
    events[SpecialEventKey(bethel.EventDate)] = bethel;
    SpecialEventInfo allDay = Event(COleDateTime(2025, 5, 7, 0, 0, 0), 9);
    allDay.AllDay = true;
    allDay.TMBLEventType = 4;
    allDay.ReminderUnit = 8;
    events[SpecialEventKey(allDay.EventDate)] = allDay;

    tinyxml2::XMLDocument document;
    document.Parse(Write(events).c_str());
    const tinyxml2::XMLElement* first = FindSpecialEventsRoot(document)->FirstChildElement("SpecialEvent");
    ASSERT_NE(first, nullptr);
    EXPECT_STREQ(first->Attribute("Week"), "W20250428") << "a Sunday belongs to the Monday before";
    EXPECT_STREQ(first->Attribute("FLGMode"), "true");
    EXPECT_STREQ(first->Attribute("FLGLang"), "deu") << "the event's own group";
    const tinyxml2::XMLElement* date = first->FirstChildElement("DateTime")->FirstChildElement("Date");
    EXPECT_STREQ(date->Attribute("WeekendEvent"), "true");
    EXPECT_EQ(date->IntAttribute("Day"), 4);
    EXPECT_STREQ(first->FirstChildElement("DateTime")->FirstChildElement("Time")->FirstChildElement("StartTime12")->GetText(),
                 "7:00");

    // Talk at start + 5 for 30 minutes; the closing song 30 minutes after the opening song ends.
    const tinyxml2::XMLElement* talkTime = first->FirstChildElement("Talk")->FirstChildElement("TimeInfo");
    EXPECT_STREQ(talkTime->FirstChildElement("StartTime24")->GetText(), "19:05");
    EXPECT_STREQ(talkTime->FirstChildElement("EndTime24")->GetText(), "19:35");
    EXPECT_STREQ(talkTime->FirstChildElement("DurationShort")->GetText(), "30 min.");
    const tinyxml2::XMLElement* songs = first->FirstChildElement("Songs");
    EXPECT_STREQ(songs->FirstChildElement("SongOpen")->FirstChildElement("Title")->GetText(), "Song 3");
    EXPECT_STREQ(songs->FirstChildElement("SongEnd")->FirstChildElement("TimeInfo")->FirstChildElement("StartTime24")->GetText(),
                 "19:35");
    const tinyxml2::XMLElement* assignments = first->FirstChildElement("Assignments");
    int count = 0;
    for (const tinyxml2::XMLElement* e = assignments->FirstChildElement(); e; e = e->NextSiblingElement())
        ++count;
    EXPECT_EQ(count, 2) << "a Bethel talk has a chairman and an opening prayer only";
    EXPECT_EQ(first->FirstChildElement("Media"), nullptr);
    EXPECT_STREQ(first->FirstChildElement("Reminder")->FirstChildElement("ReminderInterval")->Attribute("Units"),
                 "Minutes");

    const tinyxml2::XMLElement* second = first->NextSiblingElement("SpecialEvent");
    EXPECT_STREQ(second->Attribute("FLGMode"), "false");
    EXPECT_EQ(second->Attribute("FLGLang"), nullptr);
    EXPECT_EQ(second->FirstChildElement("DateTime")->FirstChildElement("Time"), nullptr);
    EXPECT_STREQ(second->FirstChildElement("TMBLEventType")->GetText(), "Unknown");
    EXPECT_STREQ(second->FirstChildElement("MWBEventType")->GetText(), "Unknown");
    EXPECT_STREQ(second->FirstChildElement("Reminder")->FirstChildElement("ReminderInterval")->Attribute("Units"),
                 "Unknown");
}
