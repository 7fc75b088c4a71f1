/*
 * Runs one filled week through its XML writers: the report, the sectioned report, the chairman's
 * notes, the ministry meetings, the slips and the calendar. The fixture fills the week afresh for
 * each test, which then changes a few fields, writes, and compares the result with a golden file
 * or with single elements and attributes. Write and WriteSectioned share one document and clear it
 * first, so element pointers from an earlier call are dead after the next one. The special-event
 * services, the Boolean words and the slip counsel formatter are settings outside the week; the
 * tests put them in place for a while and restore them afterwards.
 */
#include "midweek/data/ChristianLifeMinistryEntry.h"
#include "events/SpecialEventInfo.h"
#include "midweek/data/WeekMeetingServices.h"
#include "services/HalvornApp.h"
#include "services/ServicesTestSupport.h"
#include "services/StudyPoints.h"
#include "services/WeekHelpers.h"
#include "services/XmlFile.h"
#include "tests/midweek/data/WeekXmlTestSupport.h"

#include <gtest/gtest.h>

#include <functional>
#include <tinyxml2.h>

#include <string>
#include <vector>

using namespace week_xml_test;

namespace {

CString U8(const char* text)
{
    return CString::FromUtf8(text);
}

// A report golden file with its away-talk date in this machine's date form.
std::string ReportGolden(const char* file)
{
    std::string golden = ReadFixture(file);
    // The marker is replaced before the text is normalised and compared, because the writer prints
    // this date in the form of the local settings.
    ReplaceMarker(golden, "@AWAYDATE@", COleDateTime(2025, 1, 12, 0, 0, 0).Format(VAR_DATEVALUEONLY).ToStdString());
    return golden;
}

// A special-events database with one event.
class OneSpecialEvent : public IWeekMeetingServices
{
public:
    // The status is tested first, so an invalid date never reaches DateToKey. When there is no
    // match, the caller's structure is left as it was.
    bool GetSpecialEvent(const COleDateTime& date, SpecialEventInfo& found) const override
    {
        if (date.GetStatus() != COleDateTime::valid || DateToKey(date) != DateToKey(event.EventDate))
            return false;
        found = event;
        return true;
    }
    // Public and read at each lookup, so a test can change the date or type after the service is
    // installed and the next write sees it.
    SpecialEventInfo event;
};

// Holds the environment, the week and the output document for one test. GoogleTest builds a new
// object for every test, so changes to the week do not carry over.
class ReportXmlTest : public ::testing::Test
{
protected:
    ReportXmlTest() : week(true)
    {
        // The titles are installed through the application object of env, which is already built
        // because members are constructed before this body runs.
        InstallReportTitles(env.App());
        FillReportWeek(week);
    }

    // Writes the week under a new root and returns its Meeting element, or null if there is none.
    // Clearing deletes all earlier elements, so a caller must fetch its pointers again after each
    // call.
    const tinyxml2::XMLElement* Write(int previewMode = 0)
    {
        document.Clear();
        tinyxml2::XMLElement* root = document.NewElement("Report");
        document.InsertEndChild(root);
        // Booleans are written as 1 and 0 while this object lives, which is what the attribute
        // checks expect.
        CScopedXmlBoolSerialization digits("1", "0");
        week.WriteScheduleXml(previewMode, document, root, COleDateTime(2025, 1, 9, 0, 0, 0), U8("January 6-12"),
                              U8("Thursday 9 January"), 3, false);
        return root->FirstChildElement("Meeting");
    }

    // Accepts null, so the result of Path can be passed straight in. The two marker texts tell a
    // missing element from a missing attribute in a failure message.
    static std::string Attr(const tinyxml2::XMLElement* element, const char* name)
    {
        if (element == nullptr)
            return "<no element>";
        const char* value = element->Attribute(name);
        return value != nullptr ? value : "<missing>";
    }

    // Lists the direct child elements in document order, so one comparison checks presence, order
    // and absence of extras. Text nodes are skipped. The element must not be null.
    static std::vector<std::string> ChildNames(const tinyxml2::XMLElement* element)
    {
        std::vector<std::string> names;
        for (const tinyxml2::XMLElement* child = element->FirstChildElement(); child != nullptr;
             child = child->NextSiblingElement())
            names.emplace_back(child->Name());
        return names;
    }

    // The text of the "Time" child of a child, e.g. ClosingComments/Time.
    static const tinyxml2::XMLElement* Path(const tinyxml2::XMLElement* element, std::initializer_list<const char*> names)
    {
        // Goes down one level per name and takes the first child of that name. It stops with null
        // at the first missing step, and a null start gives null as well.
        for (const char* name : names)
        {
            if (element == nullptr)
                return nullptr;
            element = element->FirstChildElement(name);
        }
        return element;
    }

    // The same frame as Write around the sectioned writer. It uses the same document, so it also
    // ends the life of pointers that Write returned.
    const tinyxml2::XMLElement* WriteSectioned(int previewMode = 0)
    {
        document.Clear();
        tinyxml2::XMLElement* root = document.NewElement("Report");
        document.InsertEndChild(root);
        CScopedXmlBoolSerialization digits("1", "0");
        week.WriteSectionedScheduleXml(previewMode, document, root, COleDateTime(2025, 1, 9, 0, 0, 0),
                                       U8("January 6-12"), U8("Thursday 9 January"), 3, false);
        return root->FirstChildElement("Meeting");
    }

    // Counts the element itself and everything below it. The presence of the attribute counts,
    // whatever its value, and the element must not be null.
    static int CountDuplicates(const tinyxml2::XMLElement* element)
    {
        int count = element->Attribute("Duplicate") != nullptr ? 1 : 0;
        for (const tinyxml2::XMLElement* child = element->FirstChildElement(); child != nullptr;
             child = child->NextSiblingElement())
            count += CountDuplicates(child);
        return count;
    }

    // Declared first so that it is built before the week and destroyed after it.
    ServicesTestEnvironment env;
    CChristianLifeMinistryEntry week;
    tinyxml2::XMLDocument document;
};

// Installs a service for one scope and puts the previous one back. It keeps plain pointers and
// owns nothing, so the service must be declared before this object in order to outlive it.
class ScopedSpecialEvents
{
public:
    explicit ScopedSpecialEvents(const IWeekMeetingServices* s) : m_previous(SetWeekMeetingServices(s)) {}
    ~ScopedSpecialEvents() { SetWeekMeetingServices(m_previous); }

private:
    const IWeekMeetingServices* m_previous;
};

}  // namespace

TEST_F(ReportXmlTest, WriterProducesTheGoldenWeek)
{
    Write();
    const std::string golden = ReadFixture("week-xml-report/normal-week.xml");
    EXPECT_EQ(Normalized(document), Normalized(golden));
}

TEST_F(ReportXmlTest, OpeningCommentsShortenFrom2020)
{
    // The date of the week decides, not the meeting date handed to the writer, which stays in
    // 2025. The week of 6 January 2020 gets 1 minute and the week before it still gets 3.
    for (const auto& [date, minutes] : {std::pair{COleDateTime(2020, 1, 6, 0, 0, 0), "1"},
                                        std::pair{COleDateTime(2019, 12, 30, 0, 0, 0), "3"}})
    {
        week.WeekDate = date;
        EXPECT_EQ(Attr(Path(Write(), {"OpeningComments", "Time"}), "Duration"), minutes);
    }
}

TEST_F(ReportXmlTest, FirstWeekOfMonthHasNoStudentItems)
{
    week.FirstWeekOfMonth = true;
    const tinyxml2::XMLElement* meeting = Write();
    for (const char* name : {"Teaching", "StudentTalk1Time", "StudentTalk1M", "StudentTalk4MA"})
        EXPECT_EQ(meeting->FirstChildElement(name), nullptr) << name;
    EXPECT_EQ(ChildNames(meeting->FirstChildElement("StudentSourceMaterial")),
              std::vector<std::string>{"BibleReadingMaterial"});
    // Only the two Treasures parts and the Bible reading are numbered before it, so the first
    // living item is number 4.
    EXPECT_EQ(Attr(Path(meeting, {"LivingAsChristians", "Item1"}), "Index"), "4");
}

TEST_F(ReportXmlTest, StudentSectionClock)
{
    // Teaching 10, items 1 and 2 at 3 and 4 minutes: S = 19, no extra minutes, Item1 has Index 7.
    week.Time = U8("10");
    week.StudentItemIncluded[2] = false;
    week.Times.SetAt(9, U8("3"));
    week.Times.SetAt(10, U8("4"));
    // Teaching 10, items 3 and 4, and one counsel minute after each of the two items: 10 + 3 + 1 +
    // 4 + 1 = 19. Teaching brings no counsel minute.
    EXPECT_EQ(week.GetStudentSectionMinutes(), 19);
    const tinyxml2::XMLElement* meeting = Write();
    EXPECT_EQ(Attr(meeting->FirstChildElement("BibleReadingTime"), "StartTime24"), "19:26");
    // 19:31 + 10 (teaching) + 3 + 1 + 4 = 19:49, and the last counsel minute.
    EXPECT_EQ(Attr(meeting->FirstChildElement("StudentTalk2Time"), "EndTime24"), "19:49");
    EXPECT_EQ(Attr(meeting->FirstChildElement("SongMiddle"), "StartTime24"), "19:50");
    // Three parts up to the reading, then teaching and two items, make six, so this item is number
    // 7.
    EXPECT_EQ(Attr(Path(meeting, {"LivingAsChristians", "Item1"}), "Index"), "7");

    // Only item 1 (4 minutes) and item 2 (a sample video of 5): S = 10, one minute before the Bible
    // reading and 5 more after the section.
    week.TeachingIncluded = false;
    week.Times.SetAt(9, U8("4"));
    week.Times.SetAt(10, U8("5"));
    // Kinds count from zero, so index 1 is item 2; kind 4 makes it a sample video.
    week.StudentTalkKinds.SetAt(1, 4);
    // 4 + 1 + 5 = 10: the video has no counsel minute of its own.
    EXPECT_EQ(week.GetStudentSectionMinutes(), 10);
    meeting = Write();
    EXPECT_EQ(Attr(meeting->FirstChildElement("BibleReadingTime"), "StartTime24"), "19:27");
    EXPECT_EQ(Attr(meeting->FirstChildElement("StudentTalk1Time"), "StartTime24"), "19:32");
    // Item 1 runs from 19:32 to 19:36 and its counsel minute moves the video to 19:37.
    EXPECT_EQ(Attr(meeting->FirstChildElement("StudentTalk2Time"), "StartTime24"), "19:37");
    EXPECT_EQ(Attr(meeting->FirstChildElement("StudentTalk2Time"), "EndTime24"), "19:42");
    // 19:27 + 4 + 1 (counsel) = 19:32 is where the 15-minute section began.
    EXPECT_EQ(Attr(meeting->FirstChildElement("SongMiddle"), "StartTime24"), "19:47");
    EXPECT_EQ(Attr(meeting->FirstChildElement("StudentTalk2M"), "ChairmanHandleSampleVideo"), "1");
}

TEST_F(ReportXmlTest, ConcludingCommentMinutes)
{
    struct Case
    {
        int itemCountIndex;
        const char* item1;
        const char* item2;
        const char* study;
        const char* expected;
    };
    // The totals of the rows are 45, 40, 50, 40 and 40 minutes. The 40-minute rows leave 8 minutes
    // for the concluding comments, while 45 and 50 leave 3. The split between items and study
    // makes no difference.
    const Case cases[] = {
        {1, "5", "10", "30", "3"}, {0, "10", "0", "30", "8"}, {1, "10", "10", "30", "3"},
        {1, "10", "10", "20", "8"}, {1, "5", "10", "25", "8"},
    };
    for (const Case& c : cases)
    {
        // All four inputs are set in each pass, so no row depends on the one before it.
        week.LivingItemCountIndex = static_cast<WORD>(c.itemCountIndex);
        week.Times.SetAt(3, U8(c.item1));
        week.Times.SetAt(4, U8(c.item2));
        week.Times.SetAt(7, U8(c.study));
        EXPECT_EQ(Attr(Path(Write(), {"ClosingComments", "Time"}), "Duration"), c.expected)
            << c.item1 << "+" << c.item2 << " study " << c.study;
    }
}

TEST_F(ReportXmlTest, CircuitVisitWeeks)
{
    week.CircuitVisit = true;
    week.Names.SetAt(7, U8("Overseer"));
    // Slot 6 of Themes and Times is the overseer's talk, whereas his name sits in slot 7 of Names.
    week.Themes.SetAt(6, U8("Service talk"));
    week.Times.SetAt(6, U8("30"));
    week.SpeakerNotes = U8("a\r\nb");
    const tinyxml2::XMLElement* meeting = Write();
    const tinyxml2::XMLElement* living = meeting->FirstChildElement("LivingAsChristians");
    EXPECT_EQ(living->FirstChildElement("CongregationBibleStudy"), nullptr);
    const tinyxml2::XMLElement* overseer = living->FirstChildElement("ItemCircuitOverseer");
    ASSERT_NE(overseer, nullptr);
    // GetText returns the leading text node only, so this match shows that the break is part of
    // the text and not a child element.
    EXPECT_STREQ(overseer->FirstChildElement("SpeakerNotes")->GetText(), "a<br/>b");
    EXPECT_EQ(overseer->FirstChildElement("SpeakerNotesImages"), nullptr);
    // Concluding comments of 3 minutes come before the overseer's talk.
    EXPECT_EQ(Attr(Path(meeting, {"ClosingComments", "Time"}), "StartTime24"), "20:11");
    EXPECT_EQ(Attr(Path(meeting, {"ClosingComments", "Time"}), "Duration"), "3");
    // 20:11 plus the 3 minutes of concluding comments.
    EXPECT_EQ(Attr(overseer->FirstChildElement("Time"), "StartTime24"), "20:14");
    EXPECT_EQ(Attr(Path(meeting, {"PublicTalk", "Assignments", "WatchtowerStudy", "Time"}), "Duration"), "30");
    EXPECT_NE(Path(meeting, {"PublicTalk", "Assignments", "ServiceTalk"}), nullptr);

    // Set on top of CircuitVisit, this flag brings the Bible study back and removes the overseer's
    // item from the living section.
    week.CircuitVisitGroup = true;
    meeting = Write();
    EXPECT_NE(Path(meeting, {"LivingAsChristians", "CongregationBibleStudy"}), nullptr);
    EXPECT_EQ(Path(meeting, {"LivingAsChristians", "ItemCircuitOverseer"}), nullptr);
}

TEST_F(ReportXmlTest, WeekendWithoutSpeaker)
{
    week.PublicTalkInfo.PublicTalkSpeaker.Empty();
    const tinyxml2::XMLElement* publicTalk = Write()->FirstChildElement("PublicTalk");
    EXPECT_EQ(ChildNames(publicTalk),
              (std::vector<std::string>{"MeetingDate", "SongInfo", "HomeTalk", "AwayTalk", "Assignments"}));
    EXPECT_EQ(Attr(publicTalk->FirstChildElement("HomeTalk"), "Assigned"), "0");
    // HomeTalk is still written, but only with its Assigned flag; the details come with a speaker.
    EXPECT_EQ(publicTalk->FirstChildElement("HomeTalk")->FirstChildElement(), nullptr);
    EXPECT_EQ(ChildNames(publicTalk->FirstChildElement("SongInfo")), std::vector<std::string>{"SongEnd"});
    // Without a speaker neither the opening song nor the talk takes time; the missing middle song does.
    EXPECT_EQ(Attr(Path(publicTalk, {"Assignments", "WatchtowerStudy", "Time"}), "StartTime24"), "10:05");

    week.PublicTalkInfo.AwayTalks.clear();
    // With neither a speaker nor an away talk the element itself remains but is empty. FirstChild
    // also rules out text and comments. The write has deleted the element that publicTalk pointed
    // to.
    EXPECT_EQ(Write()->FirstChildElement("PublicTalk")->FirstChild(), nullptr);
}

TEST_F(ReportXmlTest, AuxiliaryClassesAndCustomSongs)
{
    // The first auxiliary class stays off in the fixture, yet its counsellor and reading are
    // written and three classes are reported: the second class brings the first along.
    week.AuxClass2 = true;
    week.ChairmanHandleSampleVideoAux2 = false;
    week.TeachingNames.SetAt(1, U8("Aux1 teacher"));
    week.TeachingNames.SetAt(2, U8("Aux2 teacher"));
    week.CustomSongEndText = U8("Our own song");
    const tinyxml2::XMLElement* meeting = Write();
    EXPECT_NE(meeting->FirstChildElement("AuxCounsellor1"), nullptr);
    EXPECT_NE(meeting->FirstChildElement("AuxCounsellor2"), nullptr);
    EXPECT_NE(meeting->FirstChildElement("BibleReading2"), nullptr);
    EXPECT_STREQ(meeting->FirstChildElement("NumberClasses")->GetText(), "3");
    EXPECT_EQ(Attr(meeting->FirstChildElement("StudentTalk42"), "ChairmanHandleSampleVideo"), "0");
    // The last digit of the element name counts auxiliary classes and the attribute counts all
    // classes, so item 4 of auxiliary class 2 has Class 3.
    EXPECT_EQ(Attr(meeting->FirstChildElement("StudentTalk42"), "Class"), "3");
    std::vector<std::string> classes;
    for (const tinyxml2::XMLElement* name = Path(meeting, {"Teaching", "Names", "Name"}); name != nullptr;
         name = name->NextSiblingElement("Name"))
        classes.push_back(Attr(name, "Class"));
    // The names of the auxiliary classes come before that of the main class.
    EXPECT_EQ(classes, (std::vector<std::string>{"2", "3", "1"}));
    // A custom text replaces the chosen song: the number is written as 0 and the text goes into
    // Title.
    EXPECT_STREQ(meeting->FirstChildElement("SongEnd")->GetText(), "0");
    EXPECT_EQ(Attr(meeting->FirstChildElement("SongEnd"), "Title"), "Our own song");
}

TEST_F(ReportXmlTest, DemonstrationLineBreaks)
{
    // Extends the fixture's two demonstrations by a third of another kind, to check the line-break
    // flag over a mixed list.
    week.Living1Demos.Count = 3;
    week.Living1Demos.GetItem(2)->Kind = 1;
    week.Living1Demos.GetItem(2)->ParticipantCount = 4;
    const tinyxml2::XMLElement* info = Path(Write(), {"LivingAsChristians", "Item1", "DemoInfo"});
    std::vector<std::string> newLines;
    for (const tinyxml2::XMLElement* demo = info->FirstChildElement("Demo"); demo != nullptr;
         demo = demo->NextSiblingElement("Demo"))
        newLines.push_back(Attr(demo, "InsertNewLine"));
    EXPECT_EQ(newLines, (std::vector<std::string>{"1", "0", "1"}));
    const tinyxml2::XMLElement* third = info->LastChildElement("Demo");
    EXPECT_EQ(Attr(third, "Type"), "Interview");
    // The number of Participant elements follows ParticipantCount; this test sets no names for the
    // four.
    EXPECT_EQ(ChildNames(third),
              (std::vector<std::string>{"Prefix", "Participant1", "Participant2", "Participant3", "Participant4"}));
}

// Notes break their lines with CR LF; files of earlier versions hold bare LFs. Every writer prints
// both as "<br/>".
TEST_F(ReportXmlTest, NoteLineBreaksInEitherFormPrintAsBreaks)
{
    // A depth-first search below the given element that returns the first match in document order.
    // It is a std::function captured by reference because a lambda cannot call itself by name. A
    // null start gives null, so searches can be nested without checks.
    const std::function<const tinyxml2::XMLElement*(const tinyxml2::XMLElement*, const char*)> find =
        [&find](const tinyxml2::XMLElement* from, const char* name) -> const tinyxml2::XMLElement* {
        for (const auto* child = from ? from->FirstChildElement() : nullptr; child; child = child->NextSiblingElement()) {
            if (std::string(child->Name()) == name)
                return child;
            if (const auto* found = find(child, name))
                return found;
        }
        return nullptr;
    };
    // Returns a copy, so the text stays usable when the next write clears the document.
    const auto text = [](const tinyxml2::XMLElement* element) -> std::string {
        return element && element->GetText() ? element->GetText() : "<none>";
    };
    week.CircuitVisit = true;
    week.Names.SetAt(7, U8("Overseer"));
    for (const char* stored : {"Line A\r\nLine B\r\nLine C", "Line A\nLine B\nLine C"}) {
        // Names the stored form in a failure message, with its line breaks escaped so that the two
        // forms can be told apart.
        SCOPED_TRACE(::testing::PrintToString(stored));
        week.SpeakerNotes = U8(stored);
        week.OpeningComments = U8(stored);
        EXPECT_EQ(text(find(Write(), "SpeakerNotes")), "Line A<br/>Line B<br/>Line C");
        // Searches below CircuitVisit, so notes found elsewhere in the meeting would not satisfy
        // the check.
        EXPECT_EQ(text(find(find(WriteSectioned(), "CircuitVisit"), "SpeakerNotes")), "Line A<br/>Line B<br/>Line C");
        document.Clear();
        // Clear also removed the root, and the chairman's notes are written below a root that the
        // caller supplies.
        document.InsertEndChild(document.NewElement("R"));
        week.WriteChairmanNotesXml(document, document.RootElement());
        EXPECT_EQ(text(find(find(document.RootElement(), "OpeningComments"), "Comments")), "Line A<br/>Line B<br/>Line C");
    }
}

TEST_F(ReportXmlTest, ChairmanNotesAndDuplicateMarks)
{
    week.OpeningComments.Empty();
    week.ClosingAnnouncements.clear();
    week.Treasures1Comments.Empty();
    document.InsertEndChild(document.NewElement("R"));
    week.WriteChairmanNotesXml(document, document.RootElement());
    const tinyxml2::XMLElement* notes = document.RootElement()->FirstChildElement("ChairmanNotes");
    // The opening and closing elements are written even when they have nothing to hold. Empty
    // notes on the Treasures talk get no element.
    EXPECT_EQ(ChildNames(notes), (std::vector<std::string>{"OpeningComments", "ClosingComments"}));
    EXPECT_EQ(notes->FirstChildElement("OpeningComments")->FirstChildElement(), nullptr);

    // Created by the document but not linked into it. The document still frees it.
    tinyxml2::XMLElement* element = document.NewElement("Name");
    std::map<CString, int> names{{U8("Twice"), 2}, {U8("Once"), 1}};
    // The four refusals are an empty map, no element, a name counted once and a name not in the
    // map. None of them may leave the attribute behind; the mark needs a count above one.
    EXPECT_FALSE(MarkDuplicateName(element, {}, U8("Twice")));
    EXPECT_FALSE(MarkDuplicateName(nullptr, names, U8("Twice")));
    EXPECT_FALSE(MarkDuplicateName(element, names, U8("Once")));
    EXPECT_FALSE(MarkDuplicateName(element, names, U8("Nobody")));
    EXPECT_EQ(element->Attribute("Duplicate"), nullptr);
    EXPECT_TRUE(MarkDuplicateName(element, names, U8("Twice")));
    EXPECT_TRUE(element->BoolAttribute("Duplicate"));
}

TEST_F(ReportXmlTest, MinistryMeetingDays)
{
    // 2 June 2025 is a Monday, the first day of the week that the day numbers below are counted
    // from.
    week.WeekDate = COleDateTime(2025, 6, 2, 0, 0, 0);
    week.MinistryMeetingsIncluded = true;
    MinistryMeetingArrangement morning;
    morning.Arrangement = 1;
    morning.Conductor = U8("Brother A");
    morning.Location = U8("Hall");
    morning.Time = COleDateTime(1899, 12, 30, 9, 30, 0);
    MinistryMeetingArrangement evening = morning;
    evening.Arrangement = 2;
    evening.Time = COleDateTime(1899, 12, 30, 18, 45, 0);
    // The index is the day of the week with Sunday as 0, so 3 is Wednesday. Wednesday is filled
    // first to show that the output order does not come from the order of filling.
    week.MinistryMeetings[3] = {morning};
    week.MinistryMeetings[0] = {morning, evening};
    document.InsertEndChild(document.NewElement("R"));
    week.WriteMinistryMeetingsXml(document, document.RootElement());
    const tinyxml2::XMLElement* meetings = document.RootElement()->FirstChildElement("MinistryMeetings");
    // The larger of one meeting on Wednesday and two on Sunday.
    EXPECT_EQ(meetings->IntAttribute("MaxMeetingsPerDay"), 2);
    const tinyxml2::XMLElement* sunday = meetings->FirstChildElement("Day");
    EXPECT_EQ(Attr(sunday, "Name"), "Sunday");
    // Sunday is written first but closes the week: Monday the 2nd plus six days is the 8th.
    EXPECT_EQ(sunday->FirstChildElement("MeetingDate")->IntAttribute("Day"), 8);
    // The next Day after Sunday is Wednesday, so days without meetings are left out.
    const tinyxml2::XMLElement* wednesday = sunday->NextSiblingElement("Day");
    EXPECT_EQ(Attr(wednesday, "Name"), "Wednesday");
    EXPECT_EQ(wednesday->FirstChildElement("MeetingDate")->IntAttribute("Day"), 4);
    const tinyxml2::XMLElement* second = Path(sunday, {"Meetings", "Meeting"})->NextSiblingElement("Meeting");
    EXPECT_EQ(Attr(second, "Arrangement"), "2");
    EXPECT_EQ(Attr(second->FirstChildElement("Time"), "StartTime12"), "6:45");
    EXPECT_EQ(Attr(second->FirstChildElement("Time"), "StartTime24"), "18:45");

    // Not the week's own: the congregation's arrangements, none here.
    week.MinistryMeetingsIncluded = false;
    document.Clear();
    document.InsertEndChild(document.NewElement("R"));
    week.WriteMinistryMeetingsXml(document, document.RootElement());
    meetings = document.RootElement()->FirstChildElement("MinistryMeetings");
    EXPECT_EQ(meetings->FirstChildElement(), nullptr);
    // The default of -1 separates a written 0 from a missing attribute.
    EXPECT_EQ(meetings->IntAttribute("MaxMeetingsPerDay", -1), 0);
    EXPECT_EQ(MaxMeetingsPerDay({}), 0);
}

TEST_F(ReportXmlTest, SectionedWriterProducesTheGoldenWeek)
{
    // The chairman now also has slot 9, so one name occurs twice and the editor preview, mode 0,
    // has something to mark.
    week.Names.SetAt(9, U8("Chair"));
    WriteSectioned(0);
    EXPECT_EQ(Normalized(document), Normalized(ReportGolden("week-xml-report/sectioned-week.xml")));
    // Outside the editor preview nobody is marked.
    EXPECT_EQ(CountDuplicates(WriteSectioned(1)), 0);
}

// Study point 0 is "none chosen": the reading shows no "(th study 0)".
TEST_F(ReportXmlTest, NoStudyPointChosenPrintsNoReference)
{
    week.Lessons.SetAt(0, 0);
    const tinyxml2::XMLElement* material =
        Path(WriteSectioned(1), {"TFGW", "BibleReadingItem", "Material"});
    ASSERT_NE(material, nullptr);
    // The number is written even when no study point is chosen; only the readable reference is
    // left empty.
    EXPECT_EQ(Attr(material, "StudyPoint"), "0");
    EXPECT_EQ(Attr(material, "StudyPointReference"), "");
    // Changing the lesson is enough for the reference to follow; the study points are not applied
    // again in between.
    week.Lessons.SetAt(0, 6);
    EXPECT_EQ(Attr(Path(WriteSectioned(1), {"TFGW", "BibleReadingItem", "Material"}), "StudyPointReference"),
              "(th study 6)");
}

TEST_F(ReportXmlTest, SectionedMemorialDecidesTheMeeting)
{
    OneSpecialEvent events;
    events.event.MidweekEventType = MWBMemorial;
    ScopedSpecialEvents installed(&events);
    week.SpecialEvent = true;
    week.Memorial = true;
    // 9 January 2025 is a Thursday and 11 January a Saturday. A Memorial on the weekday replaces
    // the midweek meeting, while one at the weekend leaves it in place.
    for (const auto& [date, meets] : {std::pair{COleDateTime(2025, 1, 9, 0, 0, 0), false},
                                      std::pair{COleDateTime(2025, 1, 11, 0, 0, 0), true}})
    {
        // The lookup matches by date, so the event and the week have to move together, or the
        // Memorial would not be found.
        events.event.EventDate = date;
        week.SpecialEventDate = date;
        const tinyxml2::XMLElement* meeting = WriteSectioned(1);
        if (meets)
        {
            EXPECT_NE(meeting->FirstChildElement("LAC"), nullptr);
        }
        else
        {
            // Without a midweek meeting the weekend section is still written, since the public
            // talk does not depend on it.
            EXPECT_EQ(ChildNames(meeting), (std::vector<std::string>{"Date", "WeeklyBibleReading", "ReviewQuestion",
                                                                     "PUBLICTALK"}));
        }
    }
    // A circuit overseer's meeting overrides the week's own "no meeting" flag.
    week.NoMeeting = true;
    // The event keeps Saturday's date from the last pass, so it still matches the week; only its
    // type changes.
    events.event.MidweekEventType = MWBCircuitOverseerMeeting;
    EXPECT_NE(WriteSectioned(1)->FirstChildElement("TFGW"), nullptr);
    events.event.MidweekEventType = MWBVideoconferenceAssembly;
    EXPECT_EQ(WriteSectioned(1)->FirstChildElement("TFGW"), nullptr);
}

TEST_F(ReportXmlTest, SectionedCircuitVisit)
{
    week.CircuitVisit = true;
    const tinyxml2::XMLElement* lac = WriteSectioned(1)->FirstChildElement("LAC");
    EXPECT_EQ(ChildNames(lac), (std::vector<std::string>{"SongMiddle", "LACItem", "LACItem", "ClosingComments",
                                                         "CircuitVisit", "SongEnd", "PrayerEnd"}));
    // Numbering goes on through the whole meeting: three parts, teaching, three student items and
    // two living items make nine, so the overseer's talk is number 10.
    EXPECT_EQ(Attr(Path(lac, {"CircuitVisit", "LACItem"}), "Index"), "10");
    EXPECT_EQ(Attr(Path(lac, {"ClosingComments", "Time"}), "Duration"), "3");
}

TEST_F(ReportXmlTest, SectionedVideoconferenceWeekendWithoutSpeaker)
{
    week.PublicTalkInfo.PublicTalkSpeaker.Empty();
    week.PublicTalkInfo.AwayTalks.clear();
    // With no speaker and no away talk the sectioned writer leaves the section out. The
    // videoconference flag alone brings it back below.
    EXPECT_EQ(WriteSectioned(1)->FirstChildElement("PUBLICTALK"), nullptr);
    week.VideoconferenceEvent = true;
    const tinyxml2::XMLElement* section = WriteSectioned(1)->FirstChildElement("PUBLICTALK");
    ASSERT_NE(section, nullptr);
    EXPECT_EQ(ChildNames(section), (std::vector<std::string>{"MeetingDate", "SongInfo", "Assignments"}));
    const tinyxml2::XMLElement* time = Path(section, {"Assignments", "WatchtowerStudy", "Time"});
    EXPECT_STREQ(time->GetText(), "60 min.");
    EXPECT_EQ(Attr(time, "StartTime24"), "10:05");
    EXPECT_EQ(Attr(time, "EndTime24"), "10:35");
}

TEST_F(ReportXmlTest, CountWeekNames)
{
    // An entry from an earlier count, to show that the map is emptied and not added to.
    std::map<CString, int> names{{U8("stale"), 9}};
    week.Names.SetAt(9, U8("Chair"));
    week.Students[2].SetAt(0, U8("Chair"));
    week.CountWeekNames(names);
    // Checked with count, because reading through the index operator would insert the key.
    EXPECT_EQ(names.count(U8("stale")), 0u);
    // Slots 0 and 9 of Names and the reading in the third student list. That list is counted
    // although the second auxiliary class is off.
    EXPECT_EQ(names[U8("Chair")], 3);
    EXPECT_EQ(names[U8("Teacher")], 1);
    // Empty slots are not counted as a name. The index operator yields 0 for a key that is not
    // there.
    EXPECT_EQ(names[CString()], 0);
}

namespace {

// Keeps what the slip writer needs for a run: the document, the page to begin on and the number of
// slips, which the writer counts up.
struct SlipRun
{
    tinyxml2::XMLDocument document;
    tinyxml2::XMLElement* page = nullptr;
    int count = 0;

    // Creates the first page in advance, because the writer is handed a page to put its first
    // slips on.
    SlipRun()
    {
        tinyxml2::XMLElement* root = document.NewElement("Slips");
        document.InsertEndChild(root);
        page = document.NewElement("Page");
        root->InsertEndChild(page);
    }

    void Write(const CChristianLifeMinistryEntry& week, int perPage, const std::vector<bool>* selection = nullptr,
               bool students = true, bool prayers = true, bool reader = true)
    {
        CScopedXmlBoolSerialization digits("1", "0");
        // The one prayers argument fills two parameters of the writer, so both prayers are
        // switched together here.
        week.WriteSlipsXml(document, document.RootElement(), page, CString(u"January 6-12"), count, perPage,
                           selection, students, prayers, prayers, reader);
    }

    // Student, Assignment, ItemCount and ItemPosition of every slip, as "name kind count position".
    std::vector<std::string> Slips() const
    {
        std::vector<std::string> slips;
        for (const tinyxml2::XMLElement* p = document.RootElement()->FirstChildElement("Page"); p != nullptr;
             p = p->NextSiblingElement("Page"))
            for (const tinyxml2::XMLElement* s = p->FirstChildElement("StudentSlip"); s != nullptr;
                 s = s->NextSiblingElement("StudentSlip"))
            {
                // GetText is null for an empty element. A slip without a student therefore yields
                // a line that begins with the separating space. The other values are joined
                // without a check and must be present.
                const char* student = s->FirstChildElement("Student")->GetText();
                slips.push_back(std::string(student != nullptr ? student : "") + " " +
                                s->FirstChildElement("Assignment")->GetText() + " " +
                                s->FirstChildElement("Assignment")->Attribute("ItemCount") + " " +
                                s->Attribute("ItemPosition"));
            }
        return slips;
    }
};

// A counsel format unlike ordinary text, so the test can tell that the installed function was
// used: lesson 5 in scheme 0 gives "[5/0]".
CString BracketCounsel(WORD number, int scheme)
{
    CString text;
    text.Format(CString(u"[%d/%d]"), static_cast<int>(number), scheme);
    return text;
}

}  // namespace

TEST_F(ReportXmlTest, SlipWriterProducesTheGoldenWeek)
{
    SlipRun run;
    run.Write(week, 4);
    // The reading, three student items, two prayers and the reader make seven. At four to a page
    // they need a second page.
    EXPECT_EQ(run.count, 7);
    EXPECT_EQ(Normalized(run.document), Normalized(ReadFixture("week-xml-report/slips-week.xml")));
}

TEST_F(ReportXmlTest, SlipCountsPositionsAndVideos)
{
    // Initial Call, a sample video, Initial Call, Return Visit.
    week.StudentItemIncluded[3] = true;
    // Only the type texts change. Item 4 keeps kind 4 from the fixture and still gets its slip, so
    // the text decides here whether an item is a video.
    const char* types[] = {"Initial Call", "Initial Call Video", "Initial Call", "Return Visit"};
    for (int k = 1; k <= 4; ++k)
        week.StudentTalkTypes.SetAt(k, U8(types[k - 1]));
    week.AuxClass1 = true;
    // The auxiliary class gets a reader and students for items 1, 3 and 4 in slots 1, 5 and 7.
    // Item 2 is the video and needs nobody.
    week.Students[1].SetAt(0, U8("X0"));
    week.Students[1].SetAt(1, U8("X1"));
    week.Students[1].SetAt(5, U8("X3"));
    week.Students[1].SetAt(7, U8("X4"));
    week.Prayers.SetAt(1, CString());  // an empty prayer gets no slip
    SlipRun run;
    run.Write(week, 2);
    // The video gets no slip and takes no position, so S3 stands second. It does interrupt the run
    // of equal types: S3 is an Initial Call like S1, but its count starts again at 1. Positions
    // also start again with the auxiliary class.
    const std::vector<std::string> expected = {"R0 0 1 0", "X0 0 1 0", "S1 2 1 1", "S3 2 1 2", "S4 3 1 3",
                                               "X1 2 1 1", "X3 2 1 2", "X4 3 1 3", "Pray One 0 1 0", "Read 0 1 0"};
    EXPECT_EQ(run.Slips(), expected);
    EXPECT_EQ(run.count, 10);
    // Two to a page: the 3rd, 5th, 7th and 9th slips open pages.
    int pages = 0;
    for (const tinyxml2::XMLElement* p = run.document.RootElement()->FirstChildElement("Page"); p != nullptr;
         p = p->NextSiblingElement("Page"))
    {
        // The first page carries no break mark, as a break there would print an empty sheet first.
        EXPECT_EQ(p->Attribute("PageBreakBefore") != nullptr, pages > 0);
        ++pages;
    }
    EXPECT_EQ(pages, 5);

    // Same type as the item before: the count goes on.
    week.AuxClass1 = false;
    week.StudentTalkTypes.SetAt(2, U8("Initial Call"));
    week.StudentTalkTypes.SetAt(3, U8("Return Visit"));
    week.StudentItemIncluded[3] = false;
    SlipRun counts;
    counts.Write(week, 4, nullptr, true, false, false);
    // S1 and S2 are now neighbours of the same type, so S2 has count 2. S3 is of another type and
    // returns to 1, while the position runs on to 3.
    EXPECT_EQ(counts.Slips(), (std::vector<std::string>{"R0 0 1 0", "S1 2 1 1", "S2 2 2 2", "S3 3 1 3"}));
}

TEST_F(ReportXmlTest, UnassignedPartsStillGetTheirSlip)
{
    // Bible reading and item 2 of the main class have nobody yet; item 1 has only an assistant.
    week.Students[0].SetAt(0, CString());
    // Blanks are kept as they are, so this line begins with three spaces below: two from the name
    // and one separator.
    week.Students[0].SetAt(1, CString(u"  "));
    week.Students[0].SetAt(3, CString());
    SlipRun run;
    run.Write(week, 1, nullptr, true, false, false);
    // Each keeps its slip, with the name left for the hand, in its place in the meeting.
    EXPECT_EQ(run.Slips(), (std::vector<std::string>{" 0 1 0", "   2 1 1", " 3 1 2", "S3 7 1 3"}));
    EXPECT_EQ(run.count, 4);
}

TEST_F(ReportXmlTest, SlipSelectionFirstWeekAndCounselFormat)
{
    std::vector<bool> selection(15, false);
    // Unselected items take no position: S2 is written as 1, though it stands second when the
    // whole class is printed.
    selection[2] = true;  // main class, item 2
    SlipRun selected;
    selected.Write(week, 4, &selection, true, false, false);
    EXPECT_EQ(selected.Slips(), (std::vector<std::string>{"S2 3 1 1"}));

    week.FirstWeekOfMonth = true;
    SlipRun first;
    first.Write(week, 4);
    // In the first week of the month the student items drop out, while the reading, the prayers
    // and the reader keep their slips.
    EXPECT_EQ(first.Slips(), (std::vector<std::string>{"R0 0 1 0", "Pray One 0 1 0", "Pray Two 0 1 0", "Read 0 1 0"}));

    // The formatter is a shared setting. The previous one is put back before the result is
    // checked, so later tests do not see the brackets.
    const SlipCounselFormatter previous = SetSlipCounselFormatter(&BracketCounsel);
    SlipRun custom;
    custom.Write(week, 4, nullptr, true, false, false);
    SetSlipCounselFormatter(previous);
    EXPECT_STREQ(custom.page->FirstChildElement("StudentSlip")->FirstChildElement("StudyPoint")->GetText(), "[5/0]");
}

namespace {

// A calendar document of one week.
struct CalendarRun
{
    tinyxml2::XMLDocument document;

    // Returns the Week element, which lives until the next call clears the document. The form
    // decides the root name, the words for Booleans and the flag passed to the writer.
    const tinyxml2::XMLElement* Write(const CChristianLifeMinistryEntry& week, bool outlook,
                                      const COleDateTime& day = COleDateTime(2025, 1, 9, 0, 0, 0))
    {
        document.Clear();
        tinyxml2::XMLElement* root = document.NewElement(outlook ? "MWBCalendarData" : "GoogleCalendarData");
        document.InsertEndChild(root);
        if (outlook)
        {
            // Each branch holds its own guard, so the words are in force during the write and
            // restored right after it.
            CScopedXmlBoolSerialization words("true", "false");
            week.WriteCalendarXml(document, root, day, true);
        }
        else
        {
            CScopedXmlBoolSerialization digits("1", "0");
            week.WriteCalendarXml(document, root, day, false);
        }
        return root->FirstChildElement("Week");
    }
};

}  // namespace

TEST_F(ReportXmlTest, CalendarWeekMatchesTheGoldenFile)
{
    // The weekend event depends on a profile option of the Google form. The Outlook form does not
    // look at it, so no weekend element appears there.
    TheApp().WriteProfileInt(U8("Options"), U8("GoogleCreateWeekendMeetingEvents"), 1);
    CalendarRun run;
    run.Write(week, false);
    EXPECT_EQ(Normalized(run.document), Normalized(ReadFixture("week-xml-calendar/google-week.xml")));

    // The Outlook form: its own options and the words for Booleans.
    const tinyxml2::XMLElement* outlook = run.Write(week, true);
    EXPECT_EQ(outlook->FirstChildElement("WeekendMeeting"), nullptr);
    EXPECT_STREQ(outlook->FirstChildElement("FirstWeekOfMonth")->GetText(), "false");
}

TEST_F(ReportXmlTest, CalendarSpecialEvents)
{
    OneSpecialEvent events;
    ScopedSpecialEvents installed(&events);
    TheApp().WriteProfileInt(U8("Options"), U8("GoogleCreateWeekendMeetingEvents"), 1);
    CalendarRun run;

    // An all-day event has no length in minutes and is written as -1.
    week.EventAllDay = true;
    EXPECT_EQ(run.Write(week, false)->IntAttribute("EventDuration"), -1);
    week.EventAllDay = false;

    // A special event from 9:30 to 15:30 with a reminder of two hours.
    week.SpecialEvent = true;
    week.SpecialEventDate = COleDateTime(2025, 1, 11, 0, 0, 0);
    week.EventStartTime = COleDateTime(2025, 1, 11, 9, 30, 0);
    week.EventFinishTime = COleDateTime(2025, 1, 11, 15, 30, 0);
    // Unit 1 stands for hours: an interval of 2 becomes 120 minutes.
    week.ReminderUnit = 1;
    week.ReminderInterval = 2;
    const tinyxml2::XMLElement* element = run.Write(week, false);
    // Six hours from 9:30 to 15:30.
    EXPECT_EQ(element->IntAttribute("EventDuration"), 360);
    EXPECT_EQ(Attr(element, "MidweekEvent"), "0");
    EXPECT_EQ(element->IntAttribute("ReminderMinutes"), 120);
    EXPECT_EQ(element->Attribute("RegionalConventionConference"), nullptr);  // no database entry

    // A Memorial on Saturday with its database entry: the weekend event becomes the Memorial's.
    week.Memorial = true;
    // From here on the installed service finds the event for the week's date. Its database entry
    // supplies the title and times that the weekend checks below expect.
    events.event.EventDate = week.SpecialEventDate;
    events.event.MidweekEventType = MWBMemorial;
    events.event.Description = U8("Memorial");
    events.event.Start = COleDateTime(2025, 1, 11, 18, 0, 0);
    events.event.End = COleDateTime(2025, 1, 11, 19, 0, 0);
    events.event.SetReminder = 1;
    events.event.ReminderUnit = 9;  // unknown unit: a day
    week.MemorialInfo.Speaker = U8("Memorial speaker");
    element = run.Write(week, false);
    const tinyxml2::XMLElement* memorial = element->FirstChildElement("MemorialInfo");
    ASSERT_NE(memorial, nullptr);
    EXPECT_EQ(memorial->IntAttribute("EventDuration"), 55);
    EXPECT_EQ(memorial->IntAttribute("ReminderMinutes"), 1440);
    EXPECT_STREQ(memorial->FirstChildElement("Speaker")->GetText(), "Memorial speaker");
    EXPECT_EQ(Attr(element, "CircuitAssemblyConference"), "0");
    const tinyxml2::XMLElement* weekend = element->FirstChildElement("WeekendMeeting");
    EXPECT_EQ(Attr(weekend, "Date"), "2025-01-11");
    EXPECT_EQ(Attr(weekend, "StartTime"), "18:00");
    EXPECT_EQ(Attr(weekend, "Title"), "Memorial");
    EXPECT_EQ(Attr(weekend, "FinishTime"), "19:00");
    // From 18:00 to 19:00, the start and end of the event and not the 9:30 to 15:30 stored in the
    // week.
    EXPECT_EQ(weekend->IntAttribute("EventDuration"), 60);

    // The Outlook form writes Booleans as words, the reminder flag of the child as a number.
    element = run.Write(week, true);
    EXPECT_EQ(Attr(element, "Memorial"), "true");
    EXPECT_EQ(Attr(element->FirstChildElement("MemorialInfo"), "SetReminder"), "1");
}

TEST_F(ReportXmlTest, CalendarClassesAndCircuitVisit)
{
    CalendarRun run;
    week.CircuitVisit = true;
    week.FirstWeekOfMonth = true;
    week.AuxClass1 = true;
    week.AuxCounsellor1 = U8("Counsellor");
    week.Names.SetAt(7, U8("Overseer"));
    week.StudentTalkTypes.SetAt(2, U8("Initial Call Video"));
    week.WeekDate = COleDateTime(2018, 12, 31, 0, 0, 0);
    const tinyxml2::XMLElement* element = run.Write(week, false);
    // With a single auxiliary class the counsellor appears under the name without a number, and
    // the numbered element is written empty.
    EXPECT_STREQ(element->FirstChildElement("AuxCounsellor")->GetText(), "Counsellor");
    EXPECT_STREQ(element->FirstChildElement("AuxCounsellor1")->GetText(), "");
    EXPECT_EQ(element->FirstChildElement("CongregationBibleStudy"), nullptr);
    const tinyxml2::XMLElement* living = element->FirstChildElement("LivingAsChristians");
    // The overseer's talk is the last living item and stands in for the Bible study checked above.
    EXPECT_STREQ(living->LastChildElement("Item")->FirstChildElement("Name")->GetText(), "Overseer");
    // The default of -1 shows that the zero was really written.
    EXPECT_EQ(living->LastChildElement("Item")->FirstChildElement("DemoItems")->IntAttribute("Count", -1), 0);
    const tinyxml2::XMLElement* main = Path(element, {"Classes", "Main"});
    EXPECT_STREQ(main->FirstChildElement("BibleReadingStudyPoint")->GetText(), "0");
    const tinyxml2::XMLElement* aux = Path(element, {"Classes", "Aux1"});
    ASSERT_NE(aux, nullptr);
    // In this first week of the month the auxiliary class has no reading but still lists its
    // student talks.
    EXPECT_EQ(aux->FirstChildElement("BibleReading"), nullptr);
    EXPECT_NE(aux->FirstChildElement("StudentTalk"), nullptr);
    // The second talk is item 2, whose type was made a video above, so it has no lesson to refer
    // to.
    const tinyxml2::XMLElement* video = main->FirstChildElement("StudentTalk")->NextSiblingElement("StudentTalk");
    EXPECT_EQ(video->Attribute("LessonReference"), nullptr);
}

TEST_F(ReportXmlTest, CircuitVisitWeekMatchesTheGoldenFile)
{
    week.CircuitVisit = true;
    week.Names.SetAt(7, U8("Overseer"));
    week.Themes.SetAt(6, U8("Service talk"));
    week.Methods.SetAt(6, U8("Talk"));
    week.Times.SetAt(6, U8("30"));
    week.SpeakerNotes = U8("First\r\nSecond");
    // Filled so that the golden file covers the images as well as the two-line notes.
    week.SpeakerNotesImages = U8("slide.png");
    week.PublicTalkInfo.ServiceTalkTheme = U8("Overseer's service talk");
    Write();
    EXPECT_EQ(Normalized(document), Normalized(ReportGolden("week-xml-report/circuit-visit-week.xml")));
}

TEST_F(ReportXmlTest, AuxiliaryClassWeekMatchesTheGoldenFile)
{
    week.AuxClass1 = week.AuxClass2 = true;
    week.ChairmanHandleSampleVideoAux1 = true;
    week.ChairmanHandleSampleVideoAux2 = false;
    week.AuxCounsellor1 = U8("Aux One");
    week.AuxCounsellor2 = U8("Aux Two");
    week.TeachingNames.SetAt(1, U8("Teacher2"));
    week.TeachingNames.SetAt(2, U8("Teacher3"));
    for (int j = 0; j < 9; ++j)
    {
        // The letter gives the class and the digit the slot, so a name written in the wrong place
        // shows up in the comparison: C5 is the student of item 3 in the second auxiliary class.
        week.Students[1].SetAt(j, U8(("B" + std::to_string(j)).c_str()));
        week.Students[2].SetAt(j, U8(("C" + std::to_string(j)).c_str()));
    }
    Write();
    EXPECT_EQ(Normalized(document), Normalized(ReportGolden("week-xml-report/aux-classes-week.xml")));
}
