// The special-events file: reading older and odd files, and what the writer puts down for each kind.
#include "events/SpecialEventsXml.h"

#include "support/HexFixture.h"

#include <gtest/gtest.h>
#include <tinyxml2.h>

#include <QByteArray>
#include <QString>

#include <string>
#include <vector>

namespace special_events_xml_test {

// Checks the reading and writing of special-events files through the text and maps they produce. A
// text is parsed into a tinyxml2 document, the reader turns the events under its root into a map
// keyed by date, and the writer puts a map back over the same root, so what the file already held
// can be merged with what the map holds. The tests then look at the map read back, at single
// elements, or at the printed text. The fixed time below is handed to the reader in place of the
// clock, and shows up again as the start of an event whose times were not read.
const COleDateTime kNow(2025, 2, 1, 10, 15, 0);

// The name is appended to the special-events fixture folder and taken as Latin-1, so a plain ASCII
// file name is expected.
QByteArray FixtureText(const char* name)
{
    return test_support::ReadFileBytes(QStringLiteral(HALVORN_FIXTURES_DIR "/special-events/") + QLatin1String(name));
}

// A parse error is recorded as a failure but does not stop the caller, and a text without the
// expected root gives an empty map. The report is optional; callers that pass none check the map
// alone.
SpecialEventMap Read(const QByteArray& text, SpecialEventsReadReport* report = nullptr)
{
    tinyxml2::XMLDocument document;
    EXPECT_EQ(document.Parse(text.constData(), static_cast<std::size_t>(text.size())), tinyxml2::XML_SUCCESS);
    SpecialEventMap events;
    if (const tinyxml2::XMLElement* root = FindSpecialEventsRoot(document))
        ReadSpecialEventsXml(*root, events, kNow, report);
    return events;
}

// Fixed answers in place of the program's own lookups, so the written text depends on the events
// alone. Group 35120 gives "deu" and every other id "xxx"; the song title is built from the
// number, the date being ignored, so song 3 becomes "Song 3".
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

// Writes over a root that already has a child which is not an event, so each caller can also see
// that the writer leaves such content in place. Version 1.1 is neither older nor newer for the
// version checks. The printer runs in compact mode, without line breaks or indentation, which lets
// tests search for neighbouring tags as one string.
std::string Write(const SpecialEventMap& events)
{
    tinyxml2::XMLDocument document;
    document.Parse("<SpecialEvents Version=\"1.1\"><Stale/></SpecialEvents>");
    WriteSpecialEventsXml(*FindSpecialEventsRoot(document), events, Context());
    tinyxml2::XMLPrinter printer(nullptr, true);
    document.Print(&printer);
    return printer.CStr();
}

// 30 December 1899 is day zero of COleDateTime, so the value is a bare time of day. The reader's
// times compare equal to it only because they lie on that same day.
COleDateTime Time(int hour, int minute) { return COleDateTime(1899, 12, 30, hour, minute, 0); }

// A timed event from 19:00 to 20:45 with a reminder 45 units ahead; unit 0 is written as
// "Minutes". The description holds markup characters and a letter outside ASCII, so a round trip
// also exercises escaping and UTF-8. Tests change only the fields they are about.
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

// Three events in the map, one replaced and two skipped account for six event elements. Those
// counts come first because they explain why the map is smaller than the file.
TEST(SpecialEventsFile, OlderFileReadsFieldByField)
{
    SpecialEventsReadReport report;
    const SpecialEventMap events = Read(FixtureText("version-1.0.xml"), &report);
    EXPECT_EQ(report.skipped, 2) << "no DateTime, and 31 February";
    EXPECT_EQ(report.replaced, 1);
    // A fatal check, since the lookups with at() below throw when a date is missing.
    ASSERT_EQ(events.size(), 3u);

    const SpecialEventInfo& assembly = events.at(u"2025-03-08");
    EXPECT_EQ(assembly.GroupCommand, 35120);
    EXPECT_EQ(assembly.Description, CString(u"Kreiskongress"));
    EXPECT_EQ(assembly.Location, CString(u"Halle & Saal"));
    EXPECT_EQ(assembly.TMBLEventType, 0);
    EXPECT_EQ(assembly.MidweekEventType, MWBVideoconferenceAssembly);
    EXPECT_TRUE(assembly.AllDay) << "EventAllDay stands in for AllDayEvent";
    // Start keeps the time given to the reader, which is how the test tells "not read" from a time
    // that happens to be in the file.
    EXPECT_EQ(assembly.Start, kNow) << "an all-day event's times are not read";
    EXPECT_EQ(assembly.ImagePath, CString(u"/bilder/kongress.png"));
    // The width is cut to 16 bits rather than refused: 65616, which is 65536 + 80, would also come
    // out as 80.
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
    // A song number that does not read becomes 0 and the event is still accepted, with its other
    // details intact.
    EXPECT_EQ(memorial.MemorialInfo.SongEnd, 0) << "not a number";
    EXPECT_EQ(memorial.MemorialInfo.ZoomAttendant, CString(u"Zoom"));
    EXPECT_EQ(memorial.MemorialInfo.PrayerWine, CString(u"Wein"));
    EXPECT_EQ(memorial.MemorialInfo.ImagePath, CString(u"/m.jpg"));
    EXPECT_EQ(memorial.MemorialInfo.ImageWidthPercent, 0) << "no ImageWidthPercent";
    EXPECT_EQ(memorial.ReminderInterval, 3);
    EXPECT_EQ(memorial.ReminderUnit, 2) << "an unknown unit keeps days";

    const SpecialEventInfo& visit = events.at(u"2025-01-06");
    EXPECT_EQ(visit.Description, CString(u"Visit")) << "the later element of a date wins";
    // A kind name whose casing does not match is treated as no known kind and falls back to the
    // general special event; the element is not skipped.
    EXPECT_EQ(visit.MidweekEventType, MWBSpecialEvent) << "kind names compare case-sensitively";
    EXPECT_EQ(visit.TMBLEventType, 1);
    EXPECT_EQ(visit.SetReminder, 0);
}

// A missing version and one that is not a number both count as older than 1.1, so such files go
// the way of a 1.0 file. 1.1 itself is neither older nor newer, and 1.2 is newer.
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
        // The parse result is not looked at here; a text that failed to parse would have no root
        // and stop at the check below.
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
    // Each of the four events has a different kind and fills the details that belong to it: the
    // memorial and the Bethel talk their own blocks, the convention the image and videoconference
    // fields of the event itself.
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
    // Differs from the unit 0 and interval 45 that the helper sets, so a reader or writer that
    // ignored the unit would be noticed.
    convention.ReminderUnit = 3;
    convention.ReminderInterval = 2;
    SpecialEventInfo other = Event(COleDateTime(2025, 9, 1, 0, 0, 0), MWBSpecialEvent);
    // Deliberately set on an event of another kind: the writer goes by the kind, so this text
    // never reaches the file and the speaker reads back empty below.
    other.MemorialInfo.Speaker = u"not written for this kind";
    other.SetReminder = 0;
    for (const SpecialEventInfo* e : {&memorial, &bethel, &convention, &other})
        events[SpecialEventKey(e->EventDate)] = *e;

    const std::string text = Write(events);
    EXPECT_NE(text.find("<Stale/>"), std::string::npos) << "what is not an event stays";
    // The root the writer was given has no such attribute, so finding it shows that the writer
    // adds it.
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
    // Compares the whole block, so fields the test left at their defaults must come back as
    // defaults too, not just the ones set above.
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
    // 9 is no known kind, and neither are the type 4 and the reminder unit 8 below. The writer
    // must still produce an element for each and puts "Unknown" there, as the last checks show.
    SpecialEventInfo allDay = Event(COleDateTime(2025, 5, 7, 0, 0, 0), 9);
    allDay.AllDay = true;
    allDay.TMBLEventType = 4;
    allDay.ReminderUnit = 8;
    events[SpecialEventKey(allDay.EventDate)] = allDay;

    tinyxml2::XMLDocument document;
    document.Parse(Write(events).c_str());
    // The events stand in date order, 4 May before 7 May; the lookup of the second one by next
    // sibling relies on this.
    const tinyxml2::XMLElement* first = FindSpecialEventsRoot(document)->FirstChildElement("SpecialEvent");
    ASSERT_NE(first, nullptr);
    // 4 May 2025 less six days is Monday 28 April, hence the 28 in the value, although the event
    // itself falls in May.
    EXPECT_STREQ(first->Attribute("Week"), "W20250428") << "a Sunday belongs to the Monday before";
    EXPECT_STREQ(first->Attribute("FLGMode"), "true");
    EXPECT_STREQ(first->Attribute("FLGLang"), "deu") << "the event's own group";
    const tinyxml2::XMLElement* date = first->FirstChildElement("DateTime")->FirstChildElement("Date");
    EXPECT_STREQ(date->Attribute("WeekendEvent"), "true");
    EXPECT_EQ(date->IntAttribute("Day"), 4);
    // 19:00 on a twelve-hour clock is 7:00, and the element holds the digits without a marker for
    // the half of the day.
    EXPECT_STREQ(first->FirstChildElement("DateTime")->FirstChildElement("Time")->FirstChildElement("StartTime12")->GetText(),
                 "7:00");

    // Talk at start + 5 for 30 minutes; the closing song 30 minutes after the opening song ends.
    const tinyxml2::XMLElement* talkTime = first->FirstChildElement("Talk")->FirstChildElement("TimeInfo");
    // The event starts at 19:00, so 19:00 + 5 gives 19:05 and another 30 minutes gives 19:35,
    // which is also where the closing song begins.
    EXPECT_STREQ(talkTime->FirstChildElement("StartTime24")->GetText(), "19:05");
    EXPECT_STREQ(talkTime->FirstChildElement("EndTime24")->GetText(), "19:35");
    EXPECT_STREQ(talkTime->FirstChildElement("DurationShort")->GetText(), "30 min.");
    const tinyxml2::XMLElement* songs = first->FirstChildElement("Songs");
    EXPECT_STREQ(songs->FirstChildElement("SongOpen")->FirstChildElement("Title")->GetText(), "Song 3");
    // No closing song was chosen for this event, yet its element is written with a time, because
    // the time follows from the start of the event and not from the song number.
    EXPECT_STREQ(songs->FirstChildElement("SongEnd")->FirstChildElement("TimeInfo")->FirstChildElement("StartTime24")->GetText(),
                 "19:35");
    const tinyxml2::XMLElement* assignments = first->FirstChildElement("Assignments");
    int count = 0;
    // Counts children of any name, so an assignment too many is caught even if its element is one
    // the test does not know.
    for (const tinyxml2::XMLElement* e = assignments->FirstChildElement(); e; e = e->NextSiblingElement())
        ++count;
    EXPECT_EQ(count, 2) << "a Bethel talk has a chairman and an opening prayer only";
    EXPECT_EQ(first->FirstChildElement("Media"), nullptr);
    EXPECT_STREQ(first->FirstChildElement("Reminder")->FirstChildElement("ReminderInterval")->Attribute("Units"),
                 "Minutes");

    const tinyxml2::XMLElement* second = first->NextSiblingElement("SpecialEvent");
    EXPECT_STREQ(second->Attribute("FLGMode"), "false");
    // Without a group the language attribute is left out altogether rather than written empty,
    // while FLGMode stays and says "false".
    EXPECT_EQ(second->Attribute("FLGLang"), nullptr);
    EXPECT_EQ(second->FirstChildElement("DateTime")->FirstChildElement("Time"), nullptr);
    EXPECT_STREQ(second->FirstChildElement("TMBLEventType")->GetText(), "Unknown");
    EXPECT_STREQ(second->FirstChildElement("MWBEventType")->GetText(), "Unknown");
    EXPECT_STREQ(second->FirstChildElement("Reminder")->FirstChildElement("ReminderInterval")->Attribute("Units"),
                 "Unknown");
}

// A file with what this program does not understand: the save keeps it where it stood, and a file
// opened and saved without edits comes out as it went in.
TEST(SpecialEventsFile, WhatTheProgramDoesNotUnderstandSurvivesASave)
{
    SpecialEventMap events;
    SpecialEventInfo memorial = Event(COleDateTime(2025, 4, 12, 0, 0, 0), MWBMemorial);
    memorial.MemorialInfo.Speaker = u"Speaker";
    events[SpecialEventKey(memorial.EventDate)] = memorial;
    SpecialEventInfo visit = Event(COleDateTime(2025, 1, 6, 0, 0, 0), MWBCircuitOverseerMeeting);
    visit.Description = u"Visit, second";
    events[SpecialEventKey(visit.EventDate)] = visit;

    // The program's own file, then content of another program put into it.
    tinyxml2::XMLDocument document;
    ASSERT_EQ(document.Parse(Write(events).c_str()), tinyxml2::XML_SUCCESS);
    tinyxml2::XMLElement* root = FindSpecialEventsRoot(document);
    tinyxml2::XMLElement* first = root->FirstChildElement("SpecialEvent");
    ASSERT_NE(first, nullptr);
    // The first element is the visit of 6 January. Its copy keeps that date, so the file now has
    // two elements for one map key. The clone belongs to this document, which is needed before it
    // can be inserted here.
    tinyxml2::XMLElement* earlier = first->DeepClone(&document)->ToElement();
    earlier->FirstChildElement("Event")->SetText("Visit, first");
    root->InsertFirstChild(earlier);
    tinyxml2::XMLElement* note = document.NewElement("Note");
    note->SetText("kept by another program");
    // Inserted at the front after the copy, so the note ends up before it: note, "Visit, first",
    // "Visit, second", memorial, comment, undated event.
    root->InsertFirstChild(note);
    root->InsertEndChild(document.NewComment(" a comment "));
    tinyxml2::XMLElement* undated = document.NewElement("SpecialEvent");
    undated->InsertNewChildElement("Event")->SetText("no date");
    root->InsertEndChild(undated);
    // The memorial of 12 April. The foreign attribute, element and second talk go inside an event
    // that the program does read, which is harder to keep than content between events.
    tinyxml2::XMLElement* second = first->NextSiblingElement("SpecialEvent");
    second->SetAttribute("Colour", "blue");
    tinyxml2::XMLElement* custom = document.NewElement("Custom");
    custom->SetAttribute("a", "1");
    custom->SetText("extra");
    second->InsertAfterChild(second->FirstChildElement("Location"), custom);
    second->InsertEndChild(document.NewElement("Talk"))->ToElement()->SetText("a second talk");
    tinyxml2::XMLPrinter crafted(nullptr, true);
    document.Print(&crafted);
    // Saved once by the program: from then on the file comes back byte for byte.
    std::string original;
    {
        // Inside this block the name stands for a document and hides the element of the same name
        // above. Reading and writing use one document, since the writer finds the foreign content
        // in the elements already there.
        tinyxml2::XMLDocument first;
        ASSERT_EQ(first.Parse(crafted.CStr()), tinyxml2::XML_SUCCESS);
        SpecialEventMap read;
        ReadSpecialEventsXml(*FindSpecialEventsRoot(first), read, kNow);
        WriteSpecialEventsXml(*FindSpecialEventsRoot(first), read, Context());
        tinyxml2::XMLPrinter saved(nullptr, true);
        first.Print(&saved);
        original = saved.CStr();
    }
    for (const char* kept : {"<Note>kept by another program</Note>", "Visit, first", "<!-- a comment -->", "no date",
                             "Colour=\"blue\"", "<Custom a=\"1\">extra</Custom>", "<Talk>a second talk</Talk>"})
        EXPECT_NE(original.find(kept), std::string::npos) << kept;
    // In their places: the earlier event of the date before the events, the rest after them.
    EXPECT_LT(original.find("<Note>"), original.find("Visit, first"));
    EXPECT_LT(original.find("Visit, first"), original.find("Visit, second"));
    EXPECT_LT(original.find("a second talk"), original.find("<!-- a comment -->"));

    for (int round = 1; round <= 2; ++round) {
        SCOPED_TRACE(round);
        tinyxml2::XMLDocument reread;
        ASSERT_EQ(reread.Parse(original.c_str()), tinyxml2::XML_SUCCESS);
        SpecialEventsReadReport report;
        SpecialEventMap read;
        ReadSpecialEventsXml(*FindSpecialEventsRoot(reread), read, kNow, &report);
        // The replaced one is "Visit, first", overtaken by the later element of 6 January; the
        // skipped one is the event without a date. Neither is in the map, yet both must still be
        // in the printed text.
        EXPECT_EQ(report.replaced, 1);
        EXPECT_EQ(report.skipped, 1);
        ASSERT_EQ(read.size(), 2u);
        EXPECT_EQ(read.at(u"2025-01-06").Description, CString(u"Visit, second"));
        WriteSpecialEventsXml(*FindSpecialEventsRoot(reread), read, Context());
        tinyxml2::XMLPrinter after(nullptr, true);
        reread.Print(&after);
        EXPECT_EQ(std::string(after.CStr()), original);
    }

    // An edit rewrites what the program knows and keeps the rest.
    tinyxml2::XMLDocument edited;
    ASSERT_EQ(edited.Parse(original.c_str()), tinyxml2::XML_SUCCESS);
    SpecialEventMap read;
    ReadSpecialEventsXml(*FindSpecialEventsRoot(edited), read, kNow);
    read.at(u"2025-04-12").MemorialInfo.Speaker = u"Another speaker";
    // Takes one key out of the map while the file has two elements for that date, so the writer
    // has to drop both. If the earlier one stayed, it would be the only element of its date and
    // the next read would bring it back.
    read.erase(u"2025-01-06");
    WriteSpecialEventsXml(*FindSpecialEventsRoot(edited), read, Context());
    tinyxml2::XMLPrinter printer(nullptr, true);
    edited.Print(&printer);
    const std::string text = printer.CStr();
    EXPECT_NE(text.find("Another speaker"), std::string::npos);
    // The brackets tie the search to a complete text, so an element named Speaker does not match.
    EXPECT_EQ(text.find(">Speaker<"), std::string::npos);
    EXPECT_EQ(text.find("Visit, second"), std::string::npos) << "the deleted event is gone";
    EXPECT_EQ(text.find("Visit, first"), std::string::npos) << "and the date's earlier one, or the next start shows it";
    // Colour, Custom and the second talk stand in the memorial that was just edited, so they show
    // that rewriting an event keeps its foreign content.
    for (const char* kept : {"<Note>kept by another program</Note>", "<!-- a comment -->", "no date",
                             "Colour=\"blue\"", "<Custom a=\"1\">extra</Custom>", "a second talk"})
        EXPECT_NE(text.find(kept), std::string::npos) << kept;
}

// One level down the same: what an event's kind does not read stays inside the blocks the writer
// writes anew (a Bethel talk's "Zoom" among its "Duties"), and a value the writer does write is its
// own, not doubled by the file's old text.
TEST(SpecialEventsFile, WhatAKindDoesNotReadSurvivesInsideTheBlocksItWrites)
{
    SpecialEventMap events;
    SpecialEventInfo bethel = Event(COleDateTime(2025, 5, 4, 0, 0, 0), MWBBethelSpeakerServiceTalk);
    bethel.BethelSpeakerServiceTalkInfo.VideoConferenceHost = u"Host";
    events[SpecialEventKey(bethel.EventDate)] = bethel;
    SpecialEventInfo memorial = Event(COleDateTime(2025, 4, 12, 0, 0, 0), MWBMemorial);
    memorial.MemorialInfo.ZoomAttendant = u"Old attendant";
    events[SpecialEventKey(memorial.EventDate)] = memorial;

    tinyxml2::XMLDocument document;
    ASSERT_EQ(document.Parse(Write(events).c_str()), tinyxml2::XML_SUCCESS);
    tinyxml2::XMLElement* root = FindSpecialEventsRoot(document);
    tinyxml2::XMLElement* talk = nullptr;
    // Looks the talk up by its kind, as the memorial of 12 April comes before it in the file.
    for (tinyxml2::XMLElement* e = root->FirstChildElement("SpecialEvent"); e; e = e->NextSiblingElement("SpecialEvent")) {
        if (std::string(e->FirstChildElement("MWBEventType")->GetText()) == "MWBBethelSpeakerServiceTalk")
            talk = e;
    }
    ASSERT_NE(talk, nullptr);
    tinyxml2::XMLElement* duties = talk->FirstChildElement("Duties");
    // The same element name has two meanings here: a talk does not read "Zoom", so it is foreign
    // and must stay, while for the memorial it is the attendant the writer puts down itself.
    duties->InsertAfterChild(duties->FirstChildElement("Audio"), document.NewElement("Zoom"))->ToElement()->SetText("Zoe");
    talk->FirstChildElement("Songs")->FirstChildElement("SongOpen")->SetAttribute("Book", "old");
    talk->FirstChildElement("DateTime")->FirstChildElement("Date")->InsertEndChild(document.NewComment(" noted "));
    tinyxml2::XMLPrinter crafted(nullptr, true);
    document.Print(&crafted);

    std::string saved;
    // The first round saves the crafted text and the second saves the result of the first. Both
    // make the same edit, so the second output must equal the first; it is compared before the
    // saved text is replaced.
    for (int round = 1; round <= 2; ++round) {
        SCOPED_TRACE(round);
        tinyxml2::XMLDocument file;
        ASSERT_EQ(file.Parse(round == 1 ? crafted.CStr() : saved.c_str()), tinyxml2::XML_SUCCESS);
        SpecialEventMap read;
        ReadSpecialEventsXml(*FindSpecialEventsRoot(file), read, kNow);
        read.at(u"2025-04-12").MemorialInfo.ZoomAttendant = u"New attendant";
        WriteSpecialEventsXml(*FindSpecialEventsRoot(file), read, Context());
        tinyxml2::XMLPrinter printer(nullptr, true);
        file.Print(&printer);
        if (round == 2) {
            EXPECT_EQ(std::string(printer.CStr()), saved) << "a second save changes nothing";
        }
        saved = printer.CStr();
    }
    EXPECT_NE(saved.find("<Audio></Audio><Zoom>Zoe</Zoom></Duties>"), std::string::npos) << saved;
    // The writer's own attribute comes first and the foreign one is added behind it. The number is
    // 0 because the test chose no opening song.
    EXPECT_NE(saved.find("<SongOpen Number=\"0\" Book=\"old\">"), std::string::npos) << saved;
    EXPECT_NE(saved.find("<!-- noted --></Date>"), std::string::npos) << saved;
    EXPECT_NE(saved.find("<Zoom>New attendant</Zoom>"), std::string::npos) << saved;
    EXPECT_EQ(saved.find("Old attendant"), std::string::npos) << saved;
    // Reads the final text once more, to show that the kept "Zoom" does not disturb the value
    // written beside it.
    EXPECT_EQ(Read(QByteArray::fromStdString(saved)).at(u"2025-05-04").BethelSpeakerServiceTalkInfo.VideoConferenceHost,
              CString(u"Host"));
}

// What the writer leaves out by its own rule is gone from the file, not merged back from the old
// element: no group, an all-day event's time, a reminder that is off.
TEST(SpecialEventsFile, WhatTheWriterLeavesOutIsNotTakenBackFromTheFile)
{
    SpecialEventInfo visit = Event(COleDateTime(2027, 1, 6, 0, 0, 0), MWBCircuitOverseerMeeting);
    visit.GroupCommand = 35130;
    // Three of unit 1, written as "Hours", differs from the 1 of unit 2 that the reader gives when
    // the reminder has no interval. The last case can therefore tell a default from an old value
    // taken back.
    visit.ReminderUnit = 1;
    visit.ReminderInterval = 3;
    SpecialEventMap events{{SpecialEventKey(visit.EventDate), visit}};
    const std::string before = Write(events);

    // One change to the event, the texts that must vanish from the file because of it, and what
    // must hold for the event when the result is read again.
    struct Case
    {
        const char* what;
        void (*edit)(SpecialEventInfo&);
        std::vector<const char*> gone;
        bool (*holds)(const SpecialEventInfo&);
    };
    // The blank in "<Time " limits that search to the element with attributes, so a longer name
    // such as TimeInfo does not match. In the all-day case a start equal to the reader's given
    // time proves that no time was left to read.
    const Case cases[] = {
        {"out of its group", [](SpecialEventInfo& e) { e.GroupCommand = kNoForeignGroupMenuId; },
         {"FLGMenuId", "FLGLang"},
         [](const SpecialEventInfo& e) { return e.GroupCommand == kNoForeignGroupMenuId; }},
        {"all day", [](SpecialEventInfo& e) { e.AllDay = true; }, {"<Time ", "StartHour", "StartTime12"},
         [](const SpecialEventInfo& e) { return e.AllDay != 0 && e.Start == kNow; }},
        {"no reminder", [](SpecialEventInfo& e) { e.SetReminder = 0; }, {"ReminderInterval", "Hours"},
         [](const SpecialEventInfo& e) { return e.SetReminder == 0 && e.ReminderInterval == 1 && e.ReminderUnit == 2; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        tinyxml2::XMLDocument file;
        ASSERT_EQ(file.Parse(before.c_str()), tinyxml2::XML_SUCCESS);
        SpecialEventMap read;
        ReadSpecialEventsXml(*FindSpecialEventsRoot(file), read, kNow);
        c.edit(read.at(u"2027-01-06"));
        // Writes over the document that still holds the old values. This is where a merge could
        // bring them back; a fresh root would not show it.
        WriteSpecialEventsXml(*FindSpecialEventsRoot(file), read, Context());
        tinyxml2::XMLPrinter printer(nullptr, true);
        file.Print(&printer);
        const std::string after = printer.CStr();
        for (const char* text : c.gone) {
            // Makes sure the text was there to begin with; otherwise its absence afterwards would
            // prove nothing.
            EXPECT_NE(before.find(text), std::string::npos) << text;
            EXPECT_EQ(after.find(text), std::string::npos) << text << " in " << after;
        }
        const SpecialEventMap back = Read(QByteArray::fromStdString(after));
        ASSERT_EQ(back.size(), 1u);
        EXPECT_TRUE(c.holds(back.begin()->second));
    }
}
