/*
 * Checks how a week entry is written as history XML and how such XML is read back into a
 * HistoryWeekRecord. The fixture fills one week with distinct marker texts, so a value that lands
 * in the wrong place shows up by its text. WriteWeek puts that week into an emptied document,
 * while the rewriting tests call WriteHistoryXml directly because they depend on content already
 * there. Reading is tested with a golden file, with sparse hand-written weeks and with broken ones
 * whose error messages are compared in full.
 */
#include "midweek/data/ChristianLifeMinistryEntry.h"
#include "midweek/data/HistoryWeekRecord.h"
#include "services/ServicesTestSupport.h"
#include "services/XmlFile.h"
#include "tests/midweek/data/WeekXmlTestSupport.h"

#include <gtest/gtest.h>
#include <tinyxml2.h>

#include <string>

using namespace week_xml_test;

namespace {

// A Monday. The written element is named after this date, W20250106.
const COleDateTime kHistoryWeek(2025, 1, 6, 0, 0, 0);

CString Text(const char* utf8)
{
    return CString::FromUtf8(utf8);
}

// The week that the history golden file describes.
void FillHistoryWeek(CChristianLifeMinistryEntry& week)
{
    // SetAt does not grow an array, and the demo item below is used without a null check. The
    // arrays must therefore have their full size, and Living1Demos its items, before the lines
    // that follow.
    InitialiseTestWeek(week, kHistoryWeek);
    // Slot 0 holds the chairman, slots 1 to 6 the item names, and 8 and 9 the conductor and
    // reader. The record drops the chairman from the item list, so N6 from slot 6 comes back as
    // ItemNames[5].
    week.Names.SetAt(0, Text("Chairman A"));
    for (int i = 1; i <= 6; ++i)
        week.Names.SetAt(i, Text(("N" + std::to_string(i)).c_str()));
    week.Names.SetAt(8, Text("Conductor C"));
    week.Names.SetAt(9, Text("Reader R"));
    week.AuxCounsellor1.Empty();
    week.AuxCounsellor2 = Text("Counsellor Two");
    week.VideoConferenceHost = Text("Host H");
    week.VideoConferenceCohost.Empty();
    week.ZoomAttendant = Text("Zoom Z");
    week.Prayers.SetAt(0, Text("Pray Open"));
    week.Prayers.SetAt(1, Text("Pray Close"));
    week.ReviewQuestion.Empty();
    // The markup is here to be removed: the record read from the golden file holds the plain text
    // "Bold theme".
    week.Themes.SetAt(0, Text("<b>Bold</b> theme"));
    for (int i = 0; i < 6; ++i)
    {
        if (i > 0)
            week.Themes.SetAt(i, Text(("T" + std::to_string(i)).c_str()));
        week.Methods.SetAt(i, Text(("M" + std::to_string(i)).c_str()));
    }
    week.TeachingIncluded = true;
    for (int c = 0; c < 3; ++c)
        week.TeachingNames.SetAt(c, Text(("Teach" + std::to_string(c)).c_str()));
    week.Teaching2Included = false;
    // Teaching2Included is false, so this name must stay out of the output. Its text makes a leak
    // easy to spot.
    week.Teaching2Names.SetAt(0, Text("not written"));
    // Only the second auxiliary class is on, which leaves a gap between the classes that are
    // written, 0 and 2.
    week.AuxClass1 = false;
    week.AuxClass2 = true;
    week.FirstWeekOfMonth = false;
    const char* types[] = {"Bible Reading", "Initial Call", "Return Visit", "Initial Call Video", "Talk"};
    for (int k = 0; k < 5; ++k)
        week.StudentTalkTypes.SetAt(k, Text(types[k]));
    const WORD kinds[] = {1, 1, 4, 2};
    for (int k = 0; k < 4; ++k)
        week.StudentTalkKinds.SetAt(k, kinds[k]);
    week.StudentItemIncluded[0] = week.StudentItemIncluded[1] = week.StudentItemIncluded[2] = true;
    week.StudentItemIncluded[3] = false;
    // Schemes and lessons are paired by index. Lesson 775 with scheme 1 is 3 * 256 + 7, and the
    // reader test finds counsel 7 for it; lesson 12 with scheme 0 comes back as 12.
    const int schemes[] = {0, 1, 0, 0, 1};
    const WORD lessons[] = {5, 775, 12, 1, 1282};
    for (int k = 0; k < 5; ++k)
    {
        week.StudyPointSchemes[k] = schemes[k];
        week.Lessons.SetAt(k, lessons[k]);
    }
    // Has to follow the loop, because it works from the schemes and lessons set there.
    week.ApplyLessonsToStudyPoints();
    // Every place is filled, even in the class that is switched off, so wrongly written names can
    // be recognised. "C2-1" means class 2, place 1.
    for (int c = 0; c < 3; ++c)
        for (int j = 0; j < 9; ++j)
            week.Students[c].SetAt(j, Text(("C" + std::to_string(c) + "-" + std::to_string(j)).c_str()));

    week.Living1Demos.Count = 1;
    CDemoItem* demo = week.Living1Demos.GetItem(0);
    demo->Kind = 1;
    // Limits the participants to the first two, although a third name is set below.
    demo->ParticipantCount = 2;
    demo->ParticipantNames.SetAt(0, Text("P1"));
    demo->ParticipantNames.SetAt(1, Text("P2"));
    demo->ParticipantNames.SetAt(2, Text("not written"));
    demo->ParticipantTypes.SetAt(0, Text("Householder"));
    demo->ParticipantTypes.SetAt(1, Text("Publisher"));
    week.Living2Demos.Count = 0;

    PublicTalkInfo& talk = week.PublicTalkInfo;
    // Resets the whole talk first, so that values from the general test week cannot reach the
    // golden comparison.
    talk = PublicTalkInfo();
    talk.MeetingDate = COleDateTime(2025, 1, 11, 10, 0, 0);
    talk.PublicTalkChairman = Text("WChair");
    talk.PrayerClose = Text("WPray");
    talk.VideoConferenceHost = Text("WHost");
    talk.PublicTalkConfirmed = true;
    talk.PublicTalkSpeaker = Text("Speaker X");
    talk.PublicTalkCongregation = Text("Hillside");
    talk.PublicTalkTheme = Text("Theme of talk");
    talk.PublicTalkNumber = 42;
    talk.WatchtowerConductor = Text("WTC");
    talk.WatchtowerReader = Text("WTR");
    talk.ExchangeNotes = Text("Line1");
    talk.Misc = Text("misc");
    AwayTalk away;
    away.Speaker = Text("Away S");
    away.TalkNumber = Text("12");
    away.Congregation = Text("Far");
    away.MeetingDate = COleDateTime(2025, 1, 12, 0, 0, 0);
    // 30 December 1899 is day zero of the OLE date type, so this value carries only the time
    // 13:30.
    away.MeetingTime = COleDateTime(1899, 12, 30, 13, 30, 0);
    talk.AwayTalks.push_back(away);
}

// GoogleTest creates a new fixture for each test, so a test may change the week freely. Within one
// test the changes stay, which matters in loops over cases.
class HistoryXmlTest : public ::testing::Test
{
protected:
    HistoryXmlTest() : week(true) { FillHistoryWeek(week); }

    // Clears the document first, so nothing from an earlier call is carried over. The result
    // belongs to the document, becomes invalid with the next call, and is null if the week's
    // element is missing.
    const tinyxml2::XMLElement* WriteWeek()
    {
        document.Clear();
        document.InsertEndChild(document.NewElement("AssignmentHistory"));
        CScopedXmlBoolSerialization digits("1", "0");
        week.WriteHistoryXml(document);
        return document.RootElement()->FirstChildElement("W20250106");
    }

    // Lists child elements in document order and keeps duplicates, so a comparison checks order
    // and number as well as names.
    static std::vector<std::string> ChildNames(const tinyxml2::XMLElement* element)
    {
        std::vector<std::string> names;
        for (const tinyxml2::XMLElement* child = element->FirstChildElement(); child != nullptr;
             child = child->NextSiblingElement())
            names.emplace_back(child->Name());
        return names;
    }

    // Returns the message of the expected exception. If reading succeeds, the test is marked as
    // failed and an empty text is returned.
    CString ReadError(const std::string& xml)
    {
        tinyxml2::XMLDocument source;
        EXPECT_EQ(source.Parse(xml.c_str(), xml.size()), tinyxml2::XML_SUCCESS);
        CChristianLifeMinistryEntry scratch;
        HistoryWeekRecord record;
        try
        {
            scratch.ReadHistoryXml(source.RootElement(), kHistoryWeek, record);
        }
        catch (const CChristianLifeMinistryEntryException& error)
        {
            return error.m_strMessage;
        }
        ADD_FAILURE() << "no error";
        return CString();
    }

    // Builds the expected message from string resource 934, with the date and the code filled in,
    // so the tests do not repeat its wording.
    static CString Message934(const char* code)
    {
        CString message;
        message.Format(934, kHistoryWeek.Format(VAR_DATEVALUEONLY), Text(code));
        return message;
    }

    // Members are built in this order and destroyed in reverse, so the services exist before the
    // week and outlive it.
    ServicesTestEnvironment env;
    CChristianLifeMinistryEntry week;
    tinyxml2::XMLDocument document;
};

}  // namespace

TEST_F(HistoryXmlTest, WriterProducesTheGoldenWeek)
{
    WriteWeek();
    EXPECT_EQ(Normalized(document), Normalized(ReadFixture("week-xml-history/normal-week.xml")));
}

// Living 2's demonstrations come back with Living 1's, and a week written again keeps the
// next-counsel values of the students who kept their items.
TEST_F(HistoryXmlTest, SecondLivingDemosAndNextCounselSurviveARewrite)
{
    week.Living2Demos.Count = 1;
    CDemoItem* demo = week.Living2Demos.GetItem(0);
    ASSERT_NE(demo, nullptr);
    demo->ParticipantCount = 1;
    demo->ParticipantNames.SetAt(0, Text("Second Living"));
    demo->ParticipantTypes.SetAt(0, Text("Householder"));
    // The cast is legal because the element belongs to the fixture's own document, which is not
    // const.
    tinyxml2::XMLElement* written = const_cast<tinyxml2::XMLElement*>(WriteWeek());
    ASSERT_NE(written, nullptr);

    // The history records the next counsel of the first two students.
    tinyxml2::XMLElement* items = written->FirstChildElement("StudentItems");
    tinyxml2::XMLElement* reading = items->FirstChildElement("Item");
    tinyxml2::XMLElement* first = reading->NextSiblingElement("Item");
    // Two different values, so that a value carried over to the wrong student would be noticed.
    reading->FirstChildElement("Name")->SetAttribute("NextCounsel", 7);
    first->FirstChildElement("Name")->SetAttribute("NextCounsel", 9);
    // The first student item gets another student; the reading keeps its student.
    week.Students[0].SetAt(1, Text("Someone Else"));
    {
        CScopedXmlBoolSerialization digits("1", "0");
        // Not WriteWeek, which would clear the document and with it the values that the rewrite
        // has to pick up.
        week.WriteHistoryXml(document);
    }
    // Looked up again, because the rewrite replaces the week's content and the earlier pointers
    // may no longer be valid.
    written = document.RootElement()->FirstChildElement("W20250106");
    reading = written->FirstChildElement("StudentItems")->FirstChildElement("Item");
    first = reading->NextSiblingElement("Item");
    // The default of -1 tells a missing attribute apart from a stored number.
    EXPECT_EQ(reading->FirstChildElement("Name")->IntAttribute("NextCounsel", -1), 7);
    // The 9 belonged to the student who was replaced, so it must not pass to the new one.
    EXPECT_EQ(first->FirstChildElement("Name")->Attribute("NextCounsel"), nullptr);

    CChristianLifeMinistryEntry scratch;
    HistoryWeekRecord record;
    scratch.ReadHistoryXml(written, kHistoryWeek, record);
    // P1 and P2 come from the first set and one participant from the second, which therefore has
    // index 2.
    ASSERT_EQ(record.DemoParticipantNames.GetSize(), 3);
    EXPECT_EQ(record.DemoParticipantNames.GetAt(2), Text("Second Living"));
    EXPECT_EQ(record.StudentNextCounsel.GetAt(0), 7u);

    // A value that does not read is kept as it was written, not replaced by a guessed number.
    reading->FirstChildElement("Name")->SetAttribute("NextCounsel", "7x");
    week.WriteHistoryXml(document);
    written = document.RootElement()->FirstChildElement("W20250106");
    reading = written->FirstChildElement("StudentItems")->FirstChildElement("Item");
    EXPECT_STREQ(reading->FirstChildElement("Name")->Attribute("NextCounsel"), "7x");
}

TEST_F(HistoryXmlTest, ReaderFillsTheHistoryRecordFromTheGoldenFile)
{
    const std::string xml = ReadFixture("week-xml-history/normal-week.xml");
    tinyxml2::XMLDocument source;
    ASSERT_EQ(source.Parse(xml.c_str(), xml.size()), tinyxml2::XML_SUCCESS);
    CChristianLifeMinistryEntry scratch;
    HistoryWeekRecord record;
    // The reader expects the week's own element, which in this file is the first child of the
    // root.
    scratch.ReadHistoryXml(source.RootElement()->FirstChildElement(), kHistoryWeek, record);

    EXPECT_EQ(scratch.WeekDate, kHistoryWeek);
    EXPECT_EQ(record.Date, kHistoryWeek);
    EXPECT_EQ(record.Chairman, Text("Chairman A"));
    EXPECT_EQ(record.Counsellor2, Text("Counsellor Two"));
    EXPECT_EQ(record.Host, Text("Host H"));
    EXPECT_EQ(record.ZoomAttendant, Text("Zoom Z"));
    EXPECT_EQ(record.PrayerClose, Text("Pray Close"));
    EXPECT_EQ(record.CBSReader, Text("Reader R"));
    ASSERT_EQ(record.ItemNames.GetSize(), 6);
    EXPECT_EQ(record.ItemNames.GetAt(5), Text("N6"));
    EXPECT_EQ(record.ItemThemes.GetAt(0), Text("Bold theme"));
    EXPECT_EQ(record.ItemMethods.GetAt(3), Text("M3"));
    EXPECT_EQ(record.TeachingNames[2], Text("Teach2"));
    EXPECT_EQ(record.TeachingNames[3], CString());
    ASSERT_EQ(record.DemoParticipantNames.GetSize(), 2);
    EXPECT_EQ(record.DemoParticipantTypes.GetAt(1), Text("Publisher"));
    // Two classes of nine places each, as class 1 is off. Class 2 starts at index 9, so its place
    // 1 is at 9 + 1 = 10 and its place 8 at 17.
    ASSERT_EQ(record.StudentNames.GetSize(), 18);
    EXPECT_EQ(record.StudentNames.GetAt(10), Text("C2-1"));
    EXPECT_EQ(record.StudentTypes.GetAt(10), Text("Initial Call (Aux)"));
    EXPECT_EQ(record.StudentPositions.GetAt(10), 1u);
    EXPECT_EQ(record.StudentPositions.GetAt(17), 8u);
    EXPECT_EQ(record.StudentCounsel.GetAt(1), 7u);
    // This is the lesson at index 2 of the week, found at index 3 here: the record counts student
    // places, not items.
    EXPECT_EQ(record.StudentCounsel.GetAt(3), 12u);
    // The fixture does fill this place, with C0-5, but the history holds no name for it.
    EXPECT_EQ(record.StudentNames.GetAt(5), CString());
}

TEST_F(HistoryXmlTest, MeetingAttributesFollowTheKindOfWeek)
{
    struct Case
    {
        const char* label;
        bool circuitVisit;
        bool memorial;
        COleDateTime eventDate;
        bool videoconference;
        int videoconferenceType;
        bool midweek;
        bool weekend;
    };
    // The week runs from Monday 6 to Sunday 12 January. A Memorial on Wednesday the 8th takes the
    // place of the midweek meeting, and one on Saturday the 11th that of the weekend meeting. A
    // convention by video keeps the weekend meeting with type 0 but not with type 1.
    const Case cases[] = {
        {"circuit visit", true, false, COleDateTime(), false, 0, true, true},
        {"Memorial on Wednesday", false, true, COleDateTime(2025, 1, 8, 0, 0, 0), false, 0, false, true},
        {"Memorial on Saturday", false, true, COleDateTime(2025, 1, 11, 0, 0, 0), false, 0, true, false},
        {"convention by video, type 1", false, false, COleDateTime(), true, 1, false, false},
        {"convention by video, type 0", false, false, COleDateTime(), true, 0, false, true},
        {"other event", false, false, COleDateTime(), false, 0, false, false},
    };
    for (const Case& c : cases)
    {
        // Every flag is set in each round, because all cases share one week and would otherwise
        // inherit values from the case before.
        week.SpecialEvent = true;
        week.CircuitVisit = c.circuitVisit;
        week.CircuitVisitGroup = false;
        week.Memorial = c.memorial;
        week.SpecialEventDate = c.eventDate;
        week.VideoconferenceEvent = c.videoconference;
        week.VideoconferenceType = c.videoconferenceType;
        const tinyxml2::XMLElement* element = WriteWeek();
        // The default is the opposite of the expected value, so a missing or unreadable attribute
        // fails too.
        EXPECT_EQ(element->BoolAttribute("MidweekMeeting", !c.midweek), c.midweek) << c.label;
        EXPECT_EQ(element->BoolAttribute("WeekendMeeting", !c.weekend), c.weekend) << c.label;
        EXPECT_EQ(element->FirstChildElement("Chairman") != nullptr, c.midweek) << c.label;
        EXPECT_EQ(element->FirstChildElement("PublicTalkInfo") != nullptr, c.weekend) << c.label;
        if (!c.midweek && c.weekend)
        {
            EXPECT_EQ(ChildNames(element), std::vector<std::string>{"PublicTalkInfo"}) << c.label;
        }
        // With neither meeting the element remains, carrying its attributes but no children.
        if (!c.midweek && !c.weekend)
        {
            EXPECT_EQ(element->FirstChildElement(), nullptr) << c.label;
        }
    }
}

TEST_F(HistoryXmlTest, FirstWeekOfMonthWritesOnlyTheMainBibleReading)
{
    week.FirstWeekOfMonth = true;
    // The second auxiliary class is already on, so now both are, and still only the main class's
    // reading, C0-0, may be written.
    week.AuxClass1 = true;
    const tinyxml2::XMLElement* students = WriteWeek()->FirstChildElement("StudentItems");
    EXPECT_EQ(ChildNames(students), std::vector<std::string>{"Item"});
    EXPECT_STREQ(students->FirstChildElement()->FirstChildElement("Name")->GetText(), "C0-0");
}

TEST_F(HistoryXmlTest, RewritingReplacesTheOldContentInPlace)
{
    // The old week stands between two neighbours and has an opposite attribute value and a child
    // of its own, so leftovers and a changed position both show.
    document.Parse("<AssignmentHistory><W20241230/><W20250106 MidweekMeeting='0'><Old/></W20250106>"
                   "<W20250113/></AssignmentHistory>");
    CScopedXmlBoolSerialization digits("1", "0");
    week.WriteHistoryXml(document);
    const tinyxml2::XMLElement* root = document.RootElement();
    // The week must still be the second child; one that was removed and appended would come last.
    const tinyxml2::XMLElement* second = root->FirstChildElement()->NextSiblingElement();
    ASSERT_STREQ(second->Name(), "W20250106");
    EXPECT_EQ(second->FirstChildElement("Old"), nullptr);
    EXPECT_STREQ(second->Attribute("MidweekMeeting"), "1");
    EXPECT_STREQ(root->LastChildElement()->Name(), "W20250113");
}

TEST_F(HistoryXmlTest, OlderAndOddWeeksRead)
{
    const std::string xml =
        "<W><Chairman>C</Chairman><PrayerOpen/><PrayerClose/><CBSConductor/><CBSReader/>"
        "<Items ItemCount='5'><Item><Name>a</Name><Theme>b</Theme><Method>c</Method></Item>"
        "<Other><Name>d</Name><Theme>e</Theme><Method>f</Method></Other></Items>"
        "<Teaching><Name Class='3'>x</Name><Name>y</Name><Name Class='1'>z</Name></Teaching>"
        "<StudentItems><Item><Name Counsel='52' NextCounsel='51'>s</Name><Type>t</Type></Item>"
        "<Item><Name Counsel='-1'>u</Name><Type>v</Type></Item></StudentItems>"
        "<DemoItems><Demo><Participant><Name>p</Name><Type>q</Type></Participant></Demo></DemoItems>"
        "<DemoItems><Demo><Participant><Name>second</Name><Type>q</Type></Participant></Demo></DemoItems></W>";
    tinyxml2::XMLDocument source;
    ASSERT_EQ(source.Parse(xml.c_str()), tinyxml2::XML_SUCCESS);
    CChristianLifeMinistryEntry scratch;
    HistoryWeekRecord record;
    // The element is named just W, so the date has to come from the argument.
    scratch.ReadHistoryXml(source.RootElement(), kHistoryWeek, record);
    EXPECT_EQ(record.Host, CString());
    // The two item elements, one of them not even named Item, give three entries, and the third
    // has an empty theme.
    ASSERT_EQ(record.ItemNames.GetSize(), 3);
    EXPECT_EQ(record.ItemNames.GetAt(1), Text("d"));
    EXPECT_EQ(record.ItemThemes.GetAt(2), CString());
    // The Class attribute is used directly as the index, so Class 1 puts z at index 1. The name
    // without a Class does not fall back to index 0.
    EXPECT_EQ(record.TeachingNames[0], CString());
    EXPECT_EQ(record.TeachingNames[1], Text("z"));
    ASSERT_EQ(record.StudentCounsel.GetSize(), 2);
    // Counsel 52 reads as 0 while a next counsel of 51 is kept. The negative value and the missing
    // attribute below also read as 0.
    EXPECT_EQ(record.StudentCounsel.GetAt(0), 0u);
    EXPECT_EQ(record.StudentNextCounsel.GetAt(0), 51u);
    EXPECT_EQ(record.StudentCounsel.GetAt(1), 0u);
    EXPECT_EQ(record.StudentNextCounsel.GetAt(1), 0u);
    // Both "DemoItems" (Living 1 and Living 2) are read.
    ASSERT_EQ(record.DemoParticipantNames.GetSize(), 2);
    EXPECT_EQ(record.DemoParticipantNames.GetAt(1), Text("second"));
}

TEST_F(HistoryXmlTest, BrokenWeeksRaiseTheirCodes)
{
    // Leaves the week element open so that each case can append its own part and close it. The
    // required elements are present, but empty.
    const std::string head = "<W><Chairman/><PrayerOpen/><PrayerClose/><CBSConductor/><CBSReader/>";
    const std::string items = "<Items ItemCount='6'><Item><Name/><Theme/><Method/></Item></Items>";
    const std::string students = "<StudentItems><Item><Name/><Type/></Item></StudentItems>";
    // Later cases add valid parts to reach a later check. The code is usually the name of the
    // missing element; for ItemCount it tells apart a value that is no number, a missing one, and
    // 4 and 7, which lie just outside the accepted 5 and 6.
    const std::pair<std::string, const char*> cases[] = {
        {"<W><PrayerOpen/></W>", "Chairman"},
        {head + "</W>", "Items"},
        {head + "<Items ItemCount='x'><Item/></Items></W>",
         "ItemCount QueryIntAttribute: the value \"x\" of ItemCount in <Items> on line 1 is not a number from "
         "-2147483648 to 2147483647"},
        {head + "<Items><Item/></Items></W>", "ItemCount QueryIntAttribute"},
        {head + "<Items ItemCount='4'><Item/></Items></W>", "ItemCount QueryIntAttribute value 4"},
        {head + "<Items ItemCount='7'><Item/></Items></W>", "ItemCount QueryIntAttribute value 7"},
        {head + "<Items ItemCount='6'/></W>", "Item"},
        {head + "<Items ItemCount='6'><Item><Name/><Method/></Item></Items></W>", "Theme"},
        {head + items + "</W>", "StudentItems"},
        {head + items + "<StudentItems><Item><Name/></Item></StudentItems></W>", "Type"},
        {head + items + "<StudentItems><Item><Type/></Item></StudentItems></W>", "Name"},
        {head + items + students + "<DemoItems><Demo><Participant><Name/></Participant></Demo></DemoItems></W>",
         "Type"},
    };
    for (const auto& [xml, code] : cases)
        EXPECT_EQ(ReadError(xml), Message934(code)) << xml;
}

TEST_F(HistoryXmlTest, HistoryTypeLabelsFollowTheMethodNames)
{
    // Matching ignores case and finds the known name inside a longer one, so "Second Return Visit"
    // is labelled as a return visit. A method that matches nothing gives an empty label.
    const std::pair<const char*, const char*> cases[] = {
        {"bible reading", "Bible Reading (Main)"}, {"Second Return Visit", "Return Visit (Main)"},
        {"Bible Study", "Bible Study (Main)"},     {"Talk", "Talk (Main)"},
        {"Discussion", ""},
    };
    for (const auto& [method, label] : cases)
    {
        week.StudentTalkTypes.SetAt(1, Text(method));
        EXPECT_EQ(week.GetHistoryTypeLabel(0, 1), Text(label)) << method;
    }
    week.StudentTalkTypes.SetAt(1, Text("Initial Call"));
    // Class 0 is labelled as main, and both auxiliary classes share one label, so the label alone
    // does not tell them apart.
    EXPECT_EQ(week.GetHistoryTypeLabel(1, 1), Text("Initial Call (Aux)"));
    EXPECT_EQ(week.GetHistoryTypeLabel(2, 1), Text("Initial Call (Aux)"));
    // The week has five talk types, so 5 is the first index past the end.
    EXPECT_THROW(week.GetHistoryTypeLabel(0, 5), CInvalidArgException);
}
