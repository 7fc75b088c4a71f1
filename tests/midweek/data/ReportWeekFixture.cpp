// The ordinary week that the report golden files describe, shared by the report tests.
#include "tests/midweek/data/WeekXmlTestSupport.h"

#include "midweek/data/ChristianLifeMinistryEntry.h"

namespace week_xml_test {

namespace {

// Reads the text as UTF-8, so the result does not depend on the code page of the machine.
CString FixtureText(const char* text)
{
    return CString::FromUtf8(text);
}

}  // namespace

// The week that the report golden file describes.
void FillReportWeek(CChristianLifeMinistryEntry& week)
{
    // Comes first, so that the values below are laid over the initialised week. Tests that need
    // another week change single fields after this function has returned.
    InitialiseTestWeek(week, kReportWeekDate);
    week.MidweekMeetingTime = COleDateTime(1899, 12, 30, 19, 0, 0);
    week.Names.SetAt(0, FixtureText("Chair"));
    week.Names.SetAt(1, FixtureText("TreasureSpeaker"));
    week.Names.SetAt(2, FixtureText("GemsLeader"));
    // Slots 3, 6 and 7 are not filled here. The tests of a circuit visit put the overseer's name
    // into slot 7 themselves.
    week.Names.SetAt(4, FixtureText("L1"));
    week.Names.SetAt(5, FixtureText("L2"));
    week.Names.SetAt(8, FixtureText("Cond"));
    week.Names.SetAt(9, FixtureText("Read"));
    week.AuxClass1 = week.AuxClass2 = false;
    week.VideoConferenceHost = FixtureText("Host");
    week.VideoConferenceCohost.Empty();
    week.ZoomAttendant.Empty();
    week.Prayers.SetAt(0, FixtureText("Pray One"));
    week.Prayers.SetAt(1, FixtureText("Pray Two"));
    week.FirstWeekOfMonth = false;
    week.WeeklyBibleReading = FixtureText("ISAIAH 58-59");
    week.SpecialEventTitle.Empty();
    week.OpeningComments = FixtureText("Line one\r\nLine two");
    week.ClosingComments.Empty();
    week.IncludeNextWeeksStudents = false;
    week.Treasures1Comments = FixtureText("T1 note");
    week.Treasures2Comments.Empty();
    week.Living1Comments.Empty();
    week.Living2Comments.Empty();
    week.Living3Comments.Empty();
    week.ClosingAnnouncements = {FixtureText("Ann 1")};
    week.NoMeeting = week.SpecialEvent = week.CircuitVisit = week.CircuitVisitGroup = false;
    week.SpecialEventLocation.Empty();
    week.Songs.SetAt(0, 9);
    week.Songs.SetAt(1, 93);
    week.Songs.SetAt(2, 150);
    week.CustomSongMiddleText.Empty();
    week.CustomSongEndText.Empty();
    week.ReviewQuestion.Empty();
    week.Themes.SetAt(0, FixtureText("Treasure theme"));
    week.Methods.SetAt(0, FixtureText("Talk"));
    week.Times.SetAt(0, FixtureText("10"));
    week.Themes.SetAt(1, FixtureText("Spiritual Gems"));
    week.Methods.SetAt(1, FixtureText("Questions"));
    week.Times.SetAt(1, FixtureText("10"));
    week.TeachingIncluded = true;
    week.DiscussionVideoTheme = FixtureText("Video theme");
    week.SourceMaterial = FixtureText("lmd 1");
    // The minutes of the teaching part, which has this field of its own instead of a slot in
    // Times.
    week.Time = FixtureText("5");
    week.TeachingNames.SetAt(0, FixtureText("Teacher"));
    week.Teaching2Included = false;
    // Slot 0 is the Bible reading. After it come pairs: item k has its student in slot 2k-1 and
    // the assistant in slot 2k, so item 3 is S3 in slot 5 and A3 in slot 6.
    const char* slotNames[] = {"R0", "S1", "A1", "S2", "A2", "S3", "A3", "S4", "A4"};
    for (int j = 0; j < 9; ++j)
        week.Students[0].SetAt(j, FixtureText(slotNames[j]));
    // Both arrays run in step: index 0 belongs to the Bible reading and 1 to 4 to the student
    // items. The reading thus has lesson 5 in scheme 0, and item 1 has lesson 775 in scheme 1.
    const int schemes[] = {0, 1, 0, 0, 1};
    const WORD lessons[] = {5, 775, 12, 1, 1282};
    for (int k = 0; k < 5; ++k)
    {
        week.StudyPointSchemes[k] = schemes[k];
        week.Lessons.SetAt(k, lessons[k]);
    }
    // Takes no arguments and works on the week itself, so the schemes and lessons have to be
    // stored before this call.
    week.ApplyLessonsToStudyPoints();
    // Slots 8 to 12 of Times hold the minutes of the reading and then of items 1 to 4: the reading
    // takes 4, item 1 takes 3, item 2 takes 4.
    const char* times[] = {"4", "3", "4", "5", "5"};
    for (int k = 0; k < 5; ++k)
        week.Times.SetAt(8 + k, FixtureText(times[k]));
    // These flags count from zero, so index 3 is item 4. It is switched off although its names,
    // type and minutes are filled in; a test can bring it back with this flag alone.
    week.StudentItemIncluded[0] = week.StudentItemIncluded[1] = week.StudentItemIncluded[2] = true;
    week.StudentItemIncluded[3] = false;
    const WORD kinds[] = {1, 1, 2, 4};
    const char* types[] = {"Initial Call", "Return Visit", "Talk", "Initial Call Video"};
    // Kinds are stored from index 0, but types and materials from index 1, because slot 0 of those
    // two belongs to the Bible reading. Hence k - 1 in one call and k in the others.
    for (int k = 1; k <= 4; ++k)
    {
        week.StudentTalkKinds.SetAt(k - 1, kinds[k - 1]);
        week.StudentTalkTypes.SetAt(k, FixtureText(types[k - 1]));
        week.StudentMaterials.SetAt(k, FixtureText(("M" + std::to_string(k)).c_str()));
    }
    week.StudentMaterials.SetAt(0, FixtureText("Isa 58"));
    week.StudentTalkTypes.SetAt(0, FixtureText("Bible Reading"));
    // One less than the number of items: 1 stands for the two items in slots 3 and 4.
    week.LivingItemCountIndex = 1;
    week.Themes.SetAt(3, FixtureText("Local Needs"));
    week.Methods.SetAt(3, FixtureText("Talk"));
    week.Times.SetAt(3, FixtureText("5"));
    week.Themes.SetAt(4, FixtureText("Item two"));
    week.Methods.SetAt(4, FixtureText("Discussion"));
    week.Times.SetAt(4, FixtureText("10"));
    // Slot 7 holds the minutes of the congregation Bible study.
    week.Times.SetAt(7, FixtureText("30"));
    week.CongregationBibleStudySourceMaterial = FixtureText("lff 43");

    // Two demonstrations of different shape: one participant without a prefix, then two
    // participants with one.
    week.Living1Demos.Count = 2;
    CDemoItem* first = week.Living1Demos.GetItem(0);
    first->Kind = 0;
    first->ParticipantCount = 1;
    first->Prefix.Empty();
    first->ParticipantNames.SetAt(0, FixtureText("D1"));
    first->ParticipantTypes.SetAt(0, FixtureText("Householder"));
    CDemoItem* second = week.Living1Demos.GetItem(1);
    second->Kind = 0;
    second->ParticipantCount = 2;
    second->Prefix = FixtureText("Then");
    second->ParticipantNames.SetAt(0, FixtureText("D2"));
    second->ParticipantTypes.SetAt(0, FixtureText("Publisher"));
    second->ParticipantNames.SetAt(1, FixtureText("D3"));
    second->ParticipantTypes.SetAt(1, FixtureText("Householder"));
    week.Living2Demos.Count = 0;

    PublicTalkInfo& talk = week.PublicTalkInfo;
    // Resets the whole structure first, so the talk pushed at the end is the only away talk even
    // if the week was used before.
    talk = PublicTalkInfo();
    talk.MeetingTime = COleDateTime(1899, 12, 30, 10, 0, 0);
    talk.MeetingDate = COleDateTime(2025, 1, 12, 10, 0, 0);
    talk.WeekendSongOpen = 20;
    // Zero means that no middle song is chosen.
    talk.WeekendSongMiddle = 0;
    talk.WeekendSongEnd = 30;
    talk.PublicTalkTheme = FixtureText("Theme of talk");
    talk.PublicTalkNumber = 42;
    talk.PublicTalkSpeaker = FixtureText("Speaker X");
    talk.PublicTalkCongregation = FixtureText("Hillside");
    talk.PublicTalkChairman = FixtureText("WChair");
    talk.WatchtowerConductor = FixtureText("WTC");
    talk.WatchtowerReader = FixtureText("WTR");
    talk.PrayerClose = FixtureText("WPray");
    talk.WatchtowerStudyTheme = FixtureText("WT theme");
    AwayTalk away;
    away.Speaker = FixtureText("Away S");
    away.Congregation = FixtureText("Far");
    // The number of an away talk is text, while the number of the home talk above is numeric.
    away.TalkNumber = FixtureText("12");
    away.MeetingDate = COleDateTime(2025, 1, 12, 0, 0, 0);
    away.MeetingTime = COleDateTime(1899, 12, 30, 13, 30, 0);
    talk.AwayTalks.push_back(away);
}

}  // namespace week_xml_test
