/*
 * Tests the two ways a week entry takes over outside data: ApplySpecialEvent maps an event onto
 * it, and CopyFromEntry copies groups of fields from another week. The fixture gives the target
 * week known values, so a test can tell a field that was overwritten from one that was left alone.
 * A table drives the event tests, with type, date and the all-day flag deciding the outcome. The
 * copy tests fill a source week with distinct values, then switch on TransferOptions flags and
 * check both what arrives and what must stay behind.
 */
#include "midweek/data/ChristianLifeMinistryEntry.h"
#include "events/SpecialEventInfo.h"
#include "midweek/data/TransferOptions.h"
#include "services/ServicesTestSupport.h"

#include <gtest/gtest.h>

namespace {

// The event carries both a Memorial speaker and a Bethel speaker whatever its type, so the tests
// can see that details reach the week only for the matching type. Start and End stay on 10 April
// even when the event date is another day.
SpecialEventInfo MakeEvent(int type, const COleDateTime& date, bool allDay = false)
{
    SpecialEventInfo e;
    e.EventDate = date;
    e.Description = CString(u"Event");
    e.Location = CString(u"Hall");
    e.MidweekEventType = type;
    e.Start = COleDateTime(2025, 4, 10, 18, 0, 0);
    e.End = COleDateTime(2025, 4, 10, 20, 0, 0);
    e.AllDay = allDay;
    e.SetReminder = 1;
    e.ReminderUnit = 1;
    e.ReminderInterval = 2;
    e.ImageWidthPercent = 66;
    e.ImagePath = CString(u"v.png");
    e.VideoconferenceType = 1;
    e.MemorialInfo.Speaker = CString(u"Memorial speaker");
    e.BethelSpeakerServiceTalkInfo.Speaker = CString(u"Bethel speaker");
    return e;
}

// The weekday matters: a Memorial or a convention replaces the midweek meeting or leaves it alone
// depending on the date, so the table needs one day of each kind.
const COleDateTime kThursday(2025, 4, 10, 0, 0, 0);
const COleDateTime kSunday(2025, 4, 13, 0, 0, 0);
const COleDateTime kMidweekStart(1899, 12, 30, 19, 0, 0);

class WeekEventsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // These values are picked to be visible when changed. NoMeeting starts as true, so an
        // event that keeps the meeting has to clear it, and index 2 shows whether the living items
        // were reset to 0 or kept.
        week.MidweekMeetingTime = kMidweekStart;
        week.LivingItemCountIndex = 2;
        week.NoMeeting = true;
        week.CircuitVisitGroup = true;
        week.SetChairman(CString(u"Chair"));
    }
    // Members are built in order of declaration and destroyed in reverse, so the environment
    // exists before the week and outlives it. Keep it first.
    ServicesTestEnvironment env;
    CChristianLifeMinistryEntry week{true};
};

}  // namespace

TEST_F(WeekEventsTest, EveryTypeMapsOntoTheWeek)
{
    // The first three fields are the input, the rest the expected result. livingIndex is 0 when
    // the event resets it and 2 when the fixture's value survives.
    struct Case
    {
        int type;
        COleDateTime date;
        bool allDay;
        bool noMeeting;
        int livingIndex;
        bool takesMidweekStart;
        bool videoconference;
    };
    // Some pairs differ in one input. A Memorial on Thursday cancels the meeting and resets the
    // index to 0; on Sunday the meeting stays and the index remains 2. An all-day circuit overseer
    // meeting keeps the week's own 19:00 start, while a timed one brings in the event's start. An
    // assembly cancels the meeting even on Sunday, and a Bethel talk cancels it without resetting
    // the index. The unknown type 42 ends up like an excluded event: no cancelled meeting, index
    // 0, start time kept.
    const Case cases[] = {
        {MWBMeeting, kThursday, false, false, 0, true, false},
        {MWBCircuitOverseerMeeting, kThursday, false, false, 0, true, false},
        {MWBCircuitOverseerMeeting, kThursday, true, false, 0, false, false},
        {MWBMemorial, kThursday, false, true, 0, false, false},
        {MWBMemorial, kSunday, false, false, 2, false, false},
        {MWBSpecialEvent, kThursday, false, true, 0, false, false},
        {MWBVideoconferenceAssembly, kSunday, false, true, 0, false, true},
        {MWBVideoconferenceConvention, kSunday, false, false, 2, false, true},
        {MWBBethelSpeakerServiceTalk, kThursday, false, true, 2, false, false},
        {MWBExcludeFromSchedule, kThursday, false, false, 0, false, false},
        {42, kThursday, false, false, 0, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "type " << c.type << (c.allDay ? " all day" : ""));
        // The framework runs SetUp once per test, not per row, so it is called again here. It
        // resets just the fields it assigns, which is why the Memorial and Bethel details and the
        // image are cleared separately. Flags such as Memorial and CircuitVisit carry over from
        // the previous row, so ApplySpecialEvent has to set them back to false itself.
        SetUp();
        week.MemorialInfo = MemorialInfo();
        week.BethelSpeakerServiceTalkInfo = BethelSpeakerServiceTalkInfo();
        week.ImagePath = CString(u"old.png");
        const SpecialEventInfo event = MakeEvent(c.type, c.date, c.allDay);
        week.ApplySpecialEvent(event);
        EXPECT_TRUE(week.SpecialEvent);
        EXPECT_EQ(week.SpecialEventDate, c.date);
        EXPECT_EQ(week.SpecialEventTitle, CString(u"Event"));
        EXPECT_EQ(week.SpecialEventLocation, CString(u"Hall"));
        EXPECT_EQ(week.NoMeeting, c.noMeeting);
        EXPECT_EQ(week.LivingItemCountIndex, c.livingIndex);
        EXPECT_EQ(week.MidweekMeetingTime, c.takesMidweekStart ? event.Start : kMidweekStart);
        EXPECT_EQ(week.VideoconferenceEvent, c.videoconference);
        // The image of the event is taken for the videoconference types alone; other events leave
        // "old.png" in place.
        EXPECT_EQ(week.ImagePath, c.videoconference ? CString(u"v.png") : CString(u"old.png"));
        EXPECT_EQ(week.Memorial, c.type == MWBMemorial);
        EXPECT_EQ(week.MemorialInfo.Speaker.IsEmpty(), c.type != MWBMemorial);
        EXPECT_EQ(week.BethelSpeakerServiceTalk, c.type == MWBBethelSpeakerServiceTalk);
        EXPECT_EQ(week.BethelSpeakerServiceTalkInfo.Speaker.IsEmpty(), c.type != MWBBethelSpeakerServiceTalk);
        EXPECT_EQ(week.CircuitVisit, c.type == MWBCircuitOverseerMeeting);
        // The group flag was set by the fixture and must survive each type, including those that
        // turn CircuitVisit off.
        EXPECT_TRUE(week.CircuitVisitGroup);
        EXPECT_EQ(week.GetChairman(), CString(u"Chair"));
        EXPECT_EQ(week.EventAllDay, c.allDay);
        EXPECT_EQ(week.EventStartTime, event.Start);
        EXPECT_EQ(week.EventFinishTime, event.End);
        EXPECT_TRUE(week.SetReminder);
        EXPECT_EQ(week.ReminderUnit, 1);
        EXPECT_EQ(week.ReminderInterval, 2);
        if (c.videoconference) {
            EXPECT_EQ(week.WeekendMeetingTime, event.Start);
            EXPECT_EQ(week.ImageWidthPercent, 66);
            EXPECT_EQ(week.VideoconferenceType, 1);
        }
    }
}

// The exemption for a Sunday Memorial needs a valid date. Without one the event counts as a
// weekday Memorial, so the meeting is cancelled and the index drops from 2 to 0.
TEST_F(WeekEventsTest, MemorialWithoutValidDateReplacesTheMeeting)
{
    // SetUp leaves this true, which would hide whether the event set it.
    week.NoMeeting = false;
    COleDateTime invalid;
    // A default-constructed COleDateTime is a valid date, so the status has to be set explicitly.
    invalid.SetStatus(COleDateTime::invalid);
    week.ApplySpecialEvent(MakeEvent(MWBMemorial, invalid));
    EXPECT_TRUE(week.NoMeeting);
    EXPECT_EQ(week.LivingItemCountIndex, 0);
}

namespace {

// A source week with something in every group.
void FillSource(CChristianLifeMinistryEntry& s)
{
    s.SpecialEvent = true;
    s.SpecialEventTitle = CString(u"CO visit");
    s.CircuitVisit = true;
    s.Memorial = false;
    // The Memorial flag above is false, so this text must stay behind when the special event is
    // copied.
    s.MemorialInfo.Speaker = CString(u"not copied");
    s.VideoconferenceEvent = true;
    s.ImagePath = CString(u"src.png");
    s.NoMeeting = true;
    s.SpecialEventDate = COleDateTime(2030, 1, 1, 0, 0, 0);
    s.MidweekMeetingTime = COleDateTime(1899, 12, 30, 18, 30, 0);
    s.WeeklyBibleReading = CString(u"Ps 1");
    // Only the first auxiliary class is switched on, although TeachingNames below has an entry for
    // the second as well. The midweek copy has to drop that entry.
    s.AuxClass1 = true;
    s.Songs.SetAt(1, 44);
    s.SetChairman(CString(u"SrcChair"));
    s.LivingItemCountIndex = 1;
    s.TeachingIncluded = true;
    s.TeachingNames.SetAt(0, CString(u"TeachMain"));
    s.TeachingNames.SetAt(1, CString(u"TeachAux1"));
    s.TeachingNames.SetAt(2, CString(u"TeachAux2"));
    s.DiscussionVideoTheme = CString(u"Video");
    for (int item = 1; item <= 7; ++item)
        s.SetItem(item, CString(QStringLiteral("Name%1").arg(item)), CString(u"Theme"),
                  CString(u"Method"), CString(u"9"));
    s.SetCongregationBibleStudy(CString(u"Cond"), CString(u"Reader"), CString(u"lfb"), CString(u"30"));
    s.VideoConferenceHost = CString(u"MidHost");
    s.StudentItemIncluded[3] = true;
    s.StudentTalkKinds.SetAt(2, 4);
    s.StudentTalkTypes.SetAt(1, CString(u"not copied"));
    s.SetBibleReadingStudent(2, CString(u"AuxReader"), 9);
    // Class 1, item 4 lands in Students[1][7] and its assistant in Students[1][8], with the study
    // point in StudyPoints[1][4]. The bible reading for class 2 above lands in slot 0 of its own
    // row.
    s.SetStudentItem(1, 4, CString(u"Aux1Student"), CString(u"Aux1Assistant"), 0xFFFF);
    s.StudentMaterials.SetAt(3, CString(u"Material"));
    s.SetStudentItemTimes(CString(u"1"), CString(u"2"), CString(u"3"), CString(u"4"));
    s.CustomSongEndText = CString(u"Custom");
    s.CustomSongEnd = true;
    s.PublicTalkInfo.PublicTalkSpeaker = CString(u"Visitor");
    s.PublicTalkInfo.PublicTalkSpeakerNotes = CString(u"source notes");
    s.PublicTalkInfo.VideoConferenceHost = CString(u"WeekendHost");
    s.PublicTalkInfo.ZoomAttendant = CString(u"WeekendZoom");
}

}  // namespace

// The special event group needs no option: default TransferOptions still bring over the title, the
// visit flag, the meeting time and the image, while the other groups checked here stay as they
// were.
TEST_F(WeekEventsTest, CopyWithoutOptionsTakesOnlyTheSpecialEvent)
{
    CChristianLifeMinistryEntry source(true);
    FillSource(source);
    week.MemorialInfo.Speaker = CString(u"target memorial");
    // The source holds true, so the target must start as false for a wrongly copied flag to show.
    week.NoMeeting = false;
    week.CopyFromEntry(source, TransferOptions());
    EXPECT_EQ(week.SpecialEventTitle, CString(u"CO visit"));
    EXPECT_TRUE(week.CircuitVisit);
    EXPECT_EQ(week.MidweekMeetingTime, source.MidweekMeetingTime);
    EXPECT_EQ(week.ImagePath, CString(u"src.png"));
    // Not copied: the event date, the no-meeting flag, the Memorial details without a Memorial.
    EXPECT_NE(week.SpecialEventDate, source.SpecialEventDate);
    EXPECT_FALSE(week.NoMeeting);
    EXPECT_EQ(week.MemorialInfo.Speaker, CString(u"target memorial"));
    EXPECT_EQ(week.GetChairman(), CString(u"Chair"));
    EXPECT_TRUE(week.WeeklyBibleReading.IsEmpty());
    EXPECT_TRUE(week.PublicTalkInfo.PublicTalkSpeaker.IsEmpty());
}

// Item 3 belongs to the student part of the meeting and is left out of the midweek copy, so the
// target's own name and theme survive between copied neighbours.
TEST_F(WeekEventsTest, CopyMidweekTakesItemsButNotItemThree)
{
    CChristianLifeMinistryEntry source(true);
    FillSource(source);
    week.SetItem(3, CString(u"Own3"), CString(u"OwnTheme"), CString(), CString());
    TransferOptions options;
    options.Midweek = true;
    week.CopyFromEntry(source, options);
    EXPECT_EQ(week.GetChairman(), CString(u"SrcChair"));
    EXPECT_EQ(week.Songs[1], 44);
    EXPECT_EQ(week.LivingItemCountIndex, 1);
    EXPECT_EQ(week.Names[7], CString(u"Name7"));
    EXPECT_EQ(week.Names[3], CString(u"Own3"));
    // Themes count from 0 and names from 1: the theme of item 3 is Themes[2], while its name is
    // Names[3].
    EXPECT_EQ(week.Themes[2], CString(u"OwnTheme"));
    EXPECT_EQ(week.Names[8], CString(u"Cond"));
    EXPECT_EQ(week.TeachingNames[0], CString(u"TeachMain"));
    EXPECT_EQ(week.TeachingNames[1], CString(u"TeachAux1"));
    // The source holds no second auxiliary class.
    EXPECT_TRUE(week.TeachingNames[2].IsEmpty());
    EXPECT_TRUE(week.AuxClass1);
    // The host and the students have options of their own, so Midweek alone leaves both empty.
    EXPECT_TRUE(week.VideoConferenceHost.IsEmpty());
    EXPECT_TRUE(week.Students[1][7].IsEmpty());
}

TEST_F(WeekEventsTest, CopyStudentsTakesEveryClassWithoutTheClassFlags)
{
    CChristianLifeMinistryEntry source(true);
    FillSource(source);
    TransferOptions options;
    options.MidweekStudents = true;
    week.CopyFromEntry(source, options);
    // The students of both auxiliary classes arrive, but the flag that switches a class on does
    // not. A caller who wants both sets Midweek as well.
    EXPECT_FALSE(week.AuxClass1);
    EXPECT_EQ(week.Students[2][0], CString(u"AuxReader"));
    EXPECT_EQ(week.StudyPoints[2][0], 9);
    EXPECT_EQ(week.Students[1][7], CString(u"Aux1Student"));
    EXPECT_EQ(week.Students[1][8], CString(u"Aux1Assistant"));
    EXPECT_EQ(week.StudyPoints[1][4], 0xFFFF);
    EXPECT_TRUE(week.StudentItemIncluded[3]);
    EXPECT_EQ(week.StudentTalkKinds[2], 4);
    EXPECT_NE(week.StudentTalkTypes[1], CString(u"not copied"));
    EXPECT_EQ(week.StudentMaterials[3], CString(u"Material"));
    EXPECT_EQ(week.Times[12], CString(u"4"));
    EXPECT_EQ(week.CustomSongEndText, CString(u"Custom"));
    // The closing song text travels with the students while the flag that goes with it stays
    // false, although the source has it set.
    EXPECT_FALSE(week.CustomSongEnd);
    EXPECT_EQ(week.GetChairman(), CString(u"Chair"));
}

// Three copies run on the same week in turn, each with other options, so later checks build on
// what the earlier copies left behind.
TEST_F(WeekEventsTest, CopyWeekendKeepsNotesAndTheAudioVisualRolesUnlessAsked)
{
    CChristianLifeMinistryEntry source(true);
    FillSource(source);
    week.PublicTalkInfo.PublicTalkSpeakerNotes = CString(u"my notes");
    week.PublicTalkInfo.VideoConferenceHost = CString(u"MyWeekendHost");
    week.VideoConferenceHost = CString(u"MyMidweekHost");

    TransferOptions weekend;
    weekend.Weekend = true;
    week.CopyFromEntry(source, weekend);
    EXPECT_EQ(week.PublicTalkInfo.PublicTalkSpeaker, CString(u"Visitor"));
    // The speaker is replaced but the notes are the target's own and stay, even though the source
    // has notes too.
    EXPECT_EQ(week.PublicTalkInfo.PublicTalkSpeakerNotes, CString(u"my notes"));
    EXPECT_EQ(week.PublicTalkInfo.VideoConferenceHost, CString(u"MyWeekendHost"));
    EXPECT_TRUE(week.PublicTalkInfo.ZoomAttendant.IsEmpty());

    TransferOptions both = weekend;
    // The weekend roles need this second flag. It replaces the weekend host and leaves the midweek
    // host of the same name alone.
    both.WeekendAudioVisual = true;
    week.CopyFromEntry(source, both);
    EXPECT_EQ(week.PublicTalkInfo.VideoConferenceHost, CString(u"WeekendHost"));
    EXPECT_EQ(week.PublicTalkInfo.ZoomAttendant, CString(u"WeekendZoom"));
    EXPECT_EQ(week.VideoConferenceHost, CString(u"MyMidweekHost"));

    // This flag works without Midweek, so the roles can be taken over on their own.
    TransferOptions audioVisual;
    audioVisual.MidweekAudioVisual = true;
    week.CopyFromEntry(source, audioVisual);
    EXPECT_EQ(week.VideoConferenceHost, CString(u"MidHost"));
}
