// The editor's window-free state: new schedules, captions, the date range, special events, the
// document in normal and reference mode, and the modified state with its closing question.
#include "midweek/editor/core/MidweekSchedule.h"
#include "events/SpecialEventsXml.h"
#include "midweek/editor/core/MwbFile.h"
#include "platform/afx/MessageBox.h"
#include "services/HalvornApp.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

#include <tinyxml2.h>

#include <deque>
#include "support/TestDates.h"

using test_support::Day;

namespace {

// The special event map is keyed by this text, so it holds one event per day; a second event under
// the same date replaces the first.
CString Key(const COleDateTime& date) { return date.Format(u"%Y-%m-%d"); }

// Description and location are fixed, so a test can change a single value and know that it alone
// causes a difference. Without a group argument the event belongs to the schedule that has no
// foreign group.
SpecialEventInfo Event(const COleDateTime& date, int type, int group = MWB_NO_FOREIGN_GROUP)
{
    SpecialEventInfo event;
    event.EventDate = date;
    event.Description = u"Assembly";
    event.Location = u"Hall";
    event.MidweekEventType = type;
    event.GroupCommand = group;
    event.Start = date;
    event.End = date;
    return event;
}

class MidweekScheduleTest : public ::testing::Test
{
protected:
    // Sets the raw range first because BuildWeekList takes it from the members and then overwrites
    // both dates with whole-week limits. Tests therefore read m_dateStart and m_dateEnd afterwards
    // to see the adjusted range.
    void Build(const COleDateTime& start, const COleDateTime& end, const SpecialEventMap& events = {})
    {
        m_schedule.m_dateStart = start;
        m_schedule.m_dateEnd = end;
        m_schedule.BuildWeekList(events, MWB_NO_FOREIGN_GROUP);
    }

    // Declared before the schedule so that the application object is constructed first and
    // destroyed last.
    CHalvornApp m_app;
    CMidweekSchedule m_schedule;
};

struct CaptionCase
{
    COleDateTime monday;
    int language;
    const char16_t* caption;
};

TEST_F(MidweekScheduleTest, CaptionsInOneMonthAndAcrossMonthsAndYears)
{
    // The end of a week is its Monday plus six days, so January 27 gives February 2. Within one
    // month the month is named once; otherwise both are named, joined by an en dash and a
    // zero-width space. No year appears, even when the week crosses into the next one.
    const CaptionCase cases[] = {
        {Day(2025, 1, 6), 0, u"January 6-12"},
        {Day(2025, 1, 27), 0, u"January 27\u2013\u200bFebruary 2"},
        {Day(2025, 12, 29), 0, u"December 29\u2013\u200bJanuary 4"},
        // Maltese, Monday in April within one month: "d" and "d 'tʼ'MMMM".
        {Day(2025, 4, 7), 39, u"7-13 t\u02bcApril"},
    };
    for (const CaptionCase& c : cases) {
        SCOPED_TRACE(c.monday.Format(u"%Y-%m-%d").ToStdString());
        EXPECT_EQ(FormatWeekCaption(c.monday, c.language), CString(c.caption));
    }
}

// A Wednesday-to-Tuesday range: first week the Monday before the start, last the Monday before
// the end, the end moved to the Sunday after it.
TEST_F(MidweekScheduleTest, NewScheduleHasOneWeekPerMondayOfTheRange)
{
    // Must come before Build: the weeks receive the meeting time while they are being created,
    // which the minute check below relies on.
    m_schedule.m_dateMeetingTime.SetTime(19, 30, 0);
    // January 8 goes back to Monday the 6th and January 21 to Monday the 20th, whose Sunday is the
    // 26th. The Mondays 6, 13 and 20 give three weeks.
    Build(Day(2025, 1, 8), Day(2025, 1, 21));
    EXPECT_EQ(m_schedule.m_dateFirstWeek, Day(2025, 1, 6));
    EXPECT_EQ(m_schedule.m_dateLastWeek, Day(2025, 1, 20));
    EXPECT_EQ(m_schedule.m_dateStart, Day(2025, 1, 6));
    EXPECT_EQ(m_schedule.m_dateEnd, Day(2025, 1, 26));
    ASSERT_EQ(m_schedule.GetWeekCount(), 3);
    for (int n = 0; n < 3; ++n) {
        const CChristianLifeMinistryEntry* week = m_schedule.GetWeek(n);
        EXPECT_EQ(week->WeekDate, Day(2025, 1, 6 + 7 * n));
        EXPECT_EQ(week->MidweekMeetingTime.GetMinute(), 30);
        EXPECT_EQ(week->Living1Demos.Items.GetSize(), 3);
        EXPECT_EQ(m_schedule.GetItem(n)->Image, WEEK_IMAGE_NORMAL);
    }
    EXPECT_EQ(m_schedule.GetItem(2)->Caption, CString(u"January 20-26"));
    // An index outside the list, on either side, yields null instead of an error, so callers have
    // to test the result.
    EXPECT_EQ(m_schedule.GetWeek(3), nullptr);
    EXPECT_EQ(m_schedule.GetWeek(-1), nullptr);
}

TEST_F(MidweekScheduleTest, ScheduleAcrossTheYearEnd)
{
    // December 24 goes back to Monday the 22nd, and January 8 lies in the week of the 5th. The
    // Mondays are December 22, December 29 and January 5, so the middle week belongs to both
    // years.
    Build(Day(2025, 12, 24), Day(2026, 1, 8));
    ASSERT_EQ(m_schedule.GetWeekCount(), 3);
    EXPECT_EQ(m_schedule.GetItem(0)->Caption, CString(u"December 22-28"));
    EXPECT_EQ(m_schedule.GetItem(1)->Caption, CString(u"December 29\u2013\u200bJanuary 4"));
    EXPECT_EQ(m_schedule.GetItem(2)->Caption, CString(u"January 5-11"));
    EXPECT_EQ(m_schedule.m_dateEnd, Day(2026, 1, 11));
}

TEST_F(MidweekScheduleTest, DateRangeOffersTheWeeksAndFiftyTwoMore)
{
    Build(Day(2025, 1, 6), Day(2025, 1, 19));
    const std::vector<CString> captions = m_schedule.GetDateRangeCaptions();
    // Two existing weeks plus 52 make 54 captions. The last has index 53, which is 371 days after
    // January 6, 2025, so January 12, 2026.
    ASSERT_EQ(captions.size(), 54u);
    EXPECT_EQ(captions[0], CString(u"January 6-12"));
    EXPECT_EQ(captions[2], CString(u"January 20-26"));
    EXPECT_EQ(captions[53], FormatWeekCaption(Day(2026, 1, 12), 0));
}

// The first argument is the index of the new last week, so index n leaves n + 1 weeks. In these
// calls the result is true only where the current week had to move.
TEST_F(MidweekScheduleTest, DateRangeShrinksKeepsOrGrows)
{
    Build(Day(2025, 1, 6), Day(2025, 2, 2));  // four weeks
    m_schedule.m_nCurrentWeek = 3;

    // Keeping the last week changes nothing but the end, which is its Sunday again.
    m_schedule.m_dateEnd = Day(2025, 2, 1);
    EXPECT_FALSE(m_schedule.ApplyDateRange(3, {}, MWB_NO_FOREIGN_GROUP));
    EXPECT_EQ(m_schedule.GetWeekCount(), 4);
    EXPECT_EQ(m_schedule.m_dateEnd, Day(2025, 2, 2));

    // Shrinking below the current week makes the new last week current.
    EXPECT_TRUE(m_schedule.ApplyDateRange(1, {}, MWB_NO_FOREIGN_GROUP));
    // Index 1 keeps the weeks of January 6 and 13. Current week 3 no longer exists, so it becomes
    // 1, and the end moves to Sunday the 19th.
    EXPECT_EQ(m_schedule.GetWeekCount(), 2);
    EXPECT_EQ(m_schedule.m_nCurrentWeek, 1);
    EXPECT_EQ(m_schedule.m_dateLastWeek, Day(2025, 1, 13));
    EXPECT_EQ(m_schedule.m_dateEnd, Day(2025, 1, 19));

    // Growing by three weeks; special events reach the new weeks; the current week stays.
    SpecialEventMap events;
    // January 29 lies in the week of January 27, which has index 3. That week is created by the
    // call below, so the marker shows that events are applied to added weeks too.
    events[Key(Day(2025, 1, 29))] = Event(Day(2025, 1, 29), MWBSpecialEvent);
    EXPECT_FALSE(m_schedule.ApplyDateRange(4, events, MWB_NO_FOREIGN_GROUP));
    ASSERT_EQ(m_schedule.GetWeekCount(), 5);
    for (int n = 2; n < 5; ++n) {
        EXPECT_EQ(m_schedule.GetWeek(n)->WeekDate, Day(2025, 1, 6) + COleDateTimeSpan(7 * n, 0, 0, 0));
        EXPECT_EQ(m_schedule.GetItem(n)->Caption, FormatWeekCaption(m_schedule.GetWeek(n)->WeekDate, 0));
    }
    EXPECT_EQ(m_schedule.m_nCurrentWeek, 1);
    EXPECT_EQ(m_schedule.m_dateLastWeek, Day(2025, 2, 3));
    EXPECT_EQ(m_schedule.m_dateEnd, Day(2025, 2, 9));
    EXPECT_TRUE(m_schedule.GetWeek(3)->SpecialEvent);
    EXPECT_EQ(m_schedule.GetItem(3)->Image, WEEK_IMAGE_SPECIAL);
    // A negative index, as from a list with no selection, is ignored and leaves all five weeks in
    // place.
    EXPECT_FALSE(m_schedule.ApplyDateRange(-1, {}, MWB_NO_FOREIGN_GROUP));
    EXPECT_EQ(m_schedule.GetWeekCount(), 5);
}

// Only events of the schedule's group inside its weeks mark a week; "exclude" events never do.
TEST_F(MidweekScheduleTest, SpecialEventMarkersFollowGroupTypeAndRange)
{
    SpecialEventMap events;
    events[Key(Day(2024, 12, 31))] = Event(Day(2024, 12, 31), MWBSpecialEvent);        // before
    events[Key(Day(2025, 1, 8))] = Event(Day(2025, 1, 8), MWBExcludeFromSchedule);     // week 0
    events[Key(Day(2025, 1, 15))] = Event(Day(2025, 1, 15), MWBSpecialEvent, 35120);   // week 1, other group
    events[Key(Day(2025, 1, 23))] = Event(Day(2025, 1, 23), MWBCircuitOverseerMeeting); // week 2
    events[Key(Day(2025, 3, 1))] = Event(Day(2025, 3, 1), MWBSpecialEvent);            // after
    Build(Day(2025, 1, 6), Day(2025, 1, 26), events);
    EXPECT_FALSE(m_schedule.GetWeek(0)->SpecialEvent);
    EXPECT_FALSE(m_schedule.GetWeek(1)->SpecialEvent);
    EXPECT_TRUE(m_schedule.GetWeek(2)->SpecialEvent);
    // A circuit overseer meeting sets its own flag in addition to the general special event flag.
    EXPECT_TRUE(m_schedule.GetWeek(2)->CircuitVisit);
    EXPECT_EQ(m_schedule.GetItem(0)->Image, WEEK_IMAGE_NORMAL);
    EXPECT_EQ(m_schedule.GetItem(2)->Image, WEEK_IMAGE_SPECIAL);

    // The same map read for group 35120 marks week 1 and not week 2. The groups must be equal: an
    // event without a group is not shared with foreign groups.
    CMidweekSchedule foreign;
    foreign.m_dateStart = Day(2025, 1, 6);
    foreign.m_dateEnd = Day(2025, 1, 26);
    foreign.BuildWeekList(events, 35120);
    EXPECT_TRUE(foreign.GetWeek(1)->SpecialEvent);
    EXPECT_FALSE(foreign.GetWeek(2)->SpecialEvent);
}

TEST_F(MidweekScheduleTest, WeekMatchesSpecialEventByTypeAndCommonValues)
{
    CChristianLifeMinistryEntry week(true);
    COleDateTime monday = Day(2025, 1, 6);
    week.InitialiseWeek(monday, m_schedule.m_dateMeetingTime, m_schedule.m_dateWeekendMeetingTime, true);
    const SpecialEventInfo meeting = Event(Day(2025, 1, 8), MWBMeeting);
    week.ApplySpecialEvent(meeting);
    // For a meeting event the match also depends on NoMeeting, so it is set explicitly before each
    // check and put back afterwards.
    week.NoMeeting = false;
    EXPECT_TRUE(WeekMatchesSpecialEvent(week, meeting));
    week.NoMeeting = true;
    EXPECT_FALSE(WeekMatchesSpecialEvent(week, meeting));
    week.NoMeeting = false;

    // Each variant starts again from the matching event and changes one value. Texts are compared
    // with case, so "hall" differs from "Hall", and January 9 fails although it lies in the same
    // week as the 8th.
    SpecialEventInfo other = meeting;
    other.Location = u"hall";
    EXPECT_FALSE(WeekMatchesSpecialEvent(week, other));
    other = meeting;
    other.ReminderInterval = 5;
    EXPECT_FALSE(WeekMatchesSpecialEvent(week, other));
    other = meeting;
    other.EventDate = Day(2025, 1, 9);
    EXPECT_FALSE(WeekMatchesSpecialEvent(week, other));

    // Some types add their own values to the comparison: the speaker for a Memorial and the image
    // path for a videoconference convention. Here the week is changed instead of the event, so the
    // difference is found from either side.
    SpecialEventInfo memorial = Event(Day(2025, 1, 8), MWBMemorial);
    memorial.MemorialInfo.Speaker = u"Speaker";
    week.ApplySpecialEvent(memorial);
    EXPECT_TRUE(WeekMatchesSpecialEvent(week, memorial));
    week.MemorialInfo.Speaker = u"speaker";
    EXPECT_FALSE(WeekMatchesSpecialEvent(week, memorial));

    SpecialEventInfo video = Event(Day(2025, 1, 8), MWBVideoconferenceConvention);
    video.ImagePath = u"a.png";
    week.ApplySpecialEvent(video);
    EXPECT_TRUE(WeekMatchesSpecialEvent(week, video));
    week.ImagePath = u"b.png";
    EXPECT_FALSE(WeekMatchesSpecialEvent(week, video));

    EXPECT_FALSE(WeekMatchesSpecialEvent(week, Event(Day(2025, 1, 8), MWBExcludeFromSchedule)));
}

TEST_F(MidweekScheduleTest, ReapplyTakesChangedAndNewEventsOnly)
{
    SpecialEventMap events;
    events[Key(Day(2025, 1, 8))] = Event(Day(2025, 1, 8), MWBSpecialEvent);
    Build(Day(2025, 1, 6), Day(2025, 1, 26), events);
    // Nothing differs: nothing changes.
    EXPECT_FALSE(m_schedule.ReapplySpecialEvents(events, MWB_NO_FOREIGN_GROUP));
    EXPECT_TRUE(m_schedule.m_listAddedEvents.empty());

    // One applied event gets a new description, one new event falls in week 2, and an excluded one
    // falls in week 1. Only the first two enter the list of added events, hence the size of 2.
    events[Key(Day(2025, 1, 8))].Description = u"Convention";
    events[Key(Day(2025, 1, 22))] = Event(Day(2025, 1, 22), MWBSpecialEvent);
    events[Key(Day(2025, 1, 14))] = Event(Day(2025, 1, 14), MWBExcludeFromSchedule);
    EXPECT_TRUE(m_schedule.ReapplySpecialEvents(events, MWB_NO_FOREIGN_GROUP));
    EXPECT_EQ(m_schedule.GetWeek(0)->SpecialEventTitle, CString(u"Convention"));
    EXPECT_FALSE(m_schedule.GetWeek(1)->SpecialEvent);
    EXPECT_TRUE(m_schedule.GetWeek(2)->SpecialEvent);
    EXPECT_EQ(m_schedule.GetItem(2)->Image, WEEK_IMAGE_SPECIAL);
    ASSERT_EQ(m_schedule.m_listAddedEvents.size(), 2u);

    const CString report = FormatAddedEventsReport(m_schedule.m_listAddedEvents);
    // A result of 0 means that the report begins with this sentence. The searches below include
    // the line break, so each description must end its line.
    EXPECT_EQ(report.Find(CString(u"The schedule has been automatically updated")), 0);
    EXPECT_NE(report.Find(CString(u": Convention\n")), -1);
    EXPECT_NE(report.Find(CString(u": Assembly\n")), -1);
}

TEST_F(MidweekScheduleTest, MeetingDateLiesInTheWeekOfTheWeekDate)
{
    const COleDateTime monday(2025, 1, 6, 19, 0, 0);
    // Weekdays count from Sunday as 0, so 4 is Thursday, three days after Monday. The time of day
    // is carried over unchanged.
    EXPECT_EQ(GetWeekMeetingDate(monday, 4), COleDateTime(2025, 1, 9, 19, 0, 0));
    // Adding weekday minus one would work for 1 to 6, but for Sunday it would give January 5, in
    // the week before. Sunday needs six days added instead.
    EXPECT_EQ(GetWeekMeetingDate(monday, 1), monday);
    // A Sunday meeting is the Sunday that ends the week, not the one before it.
    EXPECT_EQ(GetWeekMeetingDate(monday, 0), COleDateTime(2025, 1, 12, 19, 0, 0));
}

// Builds in memory what loading a file would deliver. The list must not be empty, since its first
// and last elements are read, and must be in date order, since these become the first and last
// week of the header.
MwbFileContents Document(std::initializer_list<COleDateTime> mondays)
{
    MwbFileContents contents;
    contents.Header.Start = *mondays.begin();
    contents.Header.FirstWeek = *mondays.begin();
    contents.Header.LastWeek = *(mondays.end() - 1);
    contents.Header.End = contents.Header.LastWeek + COleDateTimeSpan(6, 0, 0, 0);
    contents.WeekCount = static_cast<WORD>(mondays.size());
    // December 30, 1899 is day zero of the OLE date format, so these values carry only a time of
    // day.
    COleDateTime t1(1899, 12, 30, 19, 0, 0), t2(1899, 12, 30, 10, 0, 0);
    for (COleDateTime monday : mondays) {
        MwbWeekBlock block;
        block.Caption = FormatWeekCaption(monday, 0);
        block.Record = std::make_unique<CChristianLifeMinistryEntry>(true);
        block.Record->InitialiseWeek(monday, t1, t2, true);
        contents.Weeks.push_back(std::move(block));
    }
    return contents;
}

TEST_F(MidweekScheduleTest, TakingADocumentChoosesTodaysWeekOfTheSameYearOnly)
{
    MwbFileContents doc = Document({Day(2025, 1, 6), Day(2025, 1, 13), Day(2025, 1, 20)});
    // The circuit visit flag is set directly, with no event applied, and still gives the week the
    // special image.
    doc.Weeks[1].Record->CircuitVisit = true;
    m_schedule.TakeDocument(doc, false, COleDateTime(2025, 1, 15, 12, 0, 0));
    EXPECT_EQ(m_schedule.m_nCurrentWeek, 1);
    EXPECT_EQ(m_schedule.GetItem(1)->Image, WEEK_IMAGE_SPECIAL);
    EXPECT_EQ(m_schedule.m_dateLastWeek, Day(2025, 1, 20));

    // The same week number a year later does not pick a week: the current week stays.
    MwbFileContents again = Document({Day(2025, 1, 6), Day(2025, 1, 13), Day(2025, 1, 20)});
    // Reset to 0 so that choosing week 1 by mistake would show. January 14, 2026 and January 15,
    // 2025 both fall in calendar week 3, so only the year tells them apart.
    m_schedule.m_nCurrentWeek = 0;
    m_schedule.TakeDocument(again, false, COleDateTime(2026, 1, 14, 12, 0, 0));
    EXPECT_EQ(m_schedule.m_nCurrentWeek, 0);
}

// Referenced weeks go in by date (after a schedule week of the same date), are saved alone with
// the referenced file's dates, and a count equal to the weeks written.
TEST_F(MidweekScheduleTest, ReferencedWeeksMergeByDateAndSaveAlone)
{
    Build(Day(2025, 1, 6), Day(2025, 1, 26));
    // The schedule has January 6, 13 and 20. Merged by date the order becomes 6, 13, 13
    // referenced, 20, February 3 referenced, which puts the referenced weeks at indexes 2 and 4.
    MwbFileContents ref = Document({Day(2025, 1, 13), Day(2025, 2, 3)});
    // Deliberately not the first week of the file, so the header check below proves that the
    // file's own start date was kept rather than computed from its weeks.
    ref.Header.Start = Day(2025, 1, 1);
    ref.WeekCount = 2;
    m_schedule.TakeDocument(ref, true, Day(2025, 1, 1));
    ASSERT_EQ(m_schedule.GetWeekCount(), 5);
    EXPECT_FALSE(m_schedule.GetWeek(1)->Referenced);
    EXPECT_TRUE(m_schedule.GetWeek(2)->Referenced);
    EXPECT_EQ(m_schedule.GetWeek(2)->WeekDate, Day(2025, 1, 13));
    EXPECT_EQ(m_schedule.GetItem(2)->Image, WEEK_IMAGE_REFERENCED);
    EXPECT_TRUE(m_schedule.GetWeek(4)->Referenced);

    const MwbHeader header = m_schedule.GetDocumentHeader(true, MWB_NO_FOREIGN_GROUP);
    EXPECT_EQ(header.Start, Day(2025, 1, 1));
    // With true only the referenced weeks are returned; with false the whole merged list comes
    // back, referenced weeks included.
    EXPECT_EQ(m_schedule.GetDocumentWeeks(true).size(), 2u);
    EXPECT_EQ(m_schedule.GetDocumentWeeks(false).size(), 5u);

    // A second reference replaces the first one's weeks.
    MwbFileContents second = Document({Day(2025, 1, 20)});
    m_schedule.TakeDocument(second, true, Day(2025, 1, 1));
    // Five weeks less the two old references plus one new one make four. Removing references
    // reports how many went and leaves the three weeks of the schedule itself.
    EXPECT_EQ(m_schedule.GetWeekCount(), 4);
    EXPECT_EQ(m_schedule.RemoveReferencedWeeks(), 1);
    EXPECT_EQ(m_schedule.GetWeekCount(), 3);
}

TEST(ScheduleModifiedStateTest, TitleKeepsOneMarkAtMost)
{
    EXPECT_EQ(CScheduleModifiedState::MarkTitle(u"Editor", true), CString(u"Editor*"));
    EXPECT_EQ(CScheduleModifiedState::MarkTitle(u"Editor*", true), CString(u"Editor*"));
    EXPECT_EQ(CScheduleModifiedState::MarkTitle(u"Editor**", false), CString(u"Editor"));
    EXPECT_EQ(CScheduleModifiedState::MarkTitle(u"Editor", false), CString(u"Editor"));

    // The two setters read their arguments differently. SetFromMessage(false, true) turns the
    // reference flag on, while SetModified(false, true) turns it off: SetModified takes the new
    // state first and then whether it concerns the reference. Each call leaves the other flag
    // alone.
    CScheduleModifiedState state;
    state.SetFromMessage(false, true);
    EXPECT_FALSE(state.m_bModified);
    EXPECT_TRUE(state.m_bReferenceModified);
    state.SetModified(true, false);
    EXPECT_TRUE(state.m_bModified);
    state.SetModified(false, true);
    EXPECT_FALSE(state.m_bReferenceModified);
    EXPECT_TRUE(state.m_bModified);
}

// The answers are given in the order of the questions. saveClears tells whether the save callback
// resets the modified flag, as a successful save does; the last three members are the expected
// result, the number of questions, and whether the callback ran.
struct CloseCase
{
    const char* name;
    bool modified;
    std::vector<int> answers;
    bool saveClears;
    bool closes;
    int questions;
    bool saved;
};

class ConfirmCloseTest : public ::testing::TestWithParam<CloseCase>
{
};

TEST_P(ConfirmCloseTest, AsksAsTheAnswersLead)
{
    const CloseCase& c = GetParam();
    CHalvornApp app;
    std::deque<int> answers(c.answers.begin(), c.answers.end());
    QStringList asked;
    // Replaces the message box so that no window waits for a user. A question beyond the listed
    // answers gets IDCANCEL, which ends the dialogue, and the count of questions then reveals it.
    MessageBoxHandler previous = AfxSetMessageBoxHandler([&](const QString& text, UINT, UINT) {
        asked << text;
        const int answer = answers.empty() ? IDCANCEL : answers.front();
        if (!answers.empty())
            answers.pop_front();
        return answer;
    });
    CScheduleModifiedState state;
    state.m_bModified = c.modified;
    bool saved = false;
    // The decision after saving rests on the state, not on a result of the callback, which returns
    // nothing. Leaving the flag set therefore stands for a save that failed or was cancelled and
    // leads to the second question.
    const bool closes = ConfirmCloseSchedule(state, [&] {
        saved = true;
        if (c.saveClears)
            state.m_bModified = false;
    });
    // The handler refers to local variables of this test, so it must be taken out before they are
    // destroyed.
    AfxSetMessageBoxHandler(previous);
    EXPECT_EQ(closes, c.closes);
    EXPECT_EQ(asked.size(), c.questions);
    EXPECT_EQ(saved, c.saved);
    if (!asked.isEmpty()) {
        EXPECT_EQ(asked[0], QStringLiteral("Would you like to save your changes?"));
    }
    if (asked.size() > 1) {
        EXPECT_TRUE(asked[1].startsWith(QStringLiteral("You have not saved your changes")));
    }
}

// The second question reverses the sense of the answers: after an unsuccessful save, Yes leaves
// without saving and No stays in the editor. With no changes there is no question and closing is
// allowed at once.
INSTANTIATE_TEST_SUITE_P(
    Cases, ConfirmCloseTest,
    ::testing::Values(CloseCase{"Unchanged", false, {}, false, true, 0, false},
                      CloseCase{"Cancel", true, {IDCANCEL}, false, false, 1, false},
                      CloseCase{"No", true, {IDNO}, false, true, 1, false},
                      CloseCase{"YesSaved", true, {IDYES}, true, true, 1, true},
                      CloseCase{"YesNotSavedStay", true, {IDYES, IDNO}, false, false, 2, true},
                      CloseCase{"YesNotSavedLeave", true, {IDYES, IDYES}, false, true, 2, true}),
    [](const ::testing::TestParamInfo<CloseCase>& info) { return std::string(info.param.name); });

}  // namespace

// An all-day event has no time in the events file: each run reads it with that run's "now" as its
// times. A schedule saved with it applied is not "updated" again in a later run; a real change is.
TEST_F(MidweekScheduleTest, AnAllDayEventAppliedInOneRunIsNotNewInTheNext)
{
    const char* file = "<SpecialEvents><SpecialEvent><Event>Regional Convention</Event>"
                       "<MWBEventType>MWBSpecialEvent</MWBEventType>"
                       "<DateTime AllDayEvent=\"true\"><Date Day=\"8\" Month=\"1\" Year=\"2027\"/></DateTime>"
                       "</SpecialEvent></SpecialEvents>";
    // Parses the same text on each call, so only the given "now" can differ between two results.
    // The map is returned by value and outlives the local document.
    const auto read = [file](const COleDateTime& now) {
        tinyxml2::XMLDocument document;
        EXPECT_EQ(document.Parse(file), tinyxml2::XML_SUCCESS);
        SpecialEventMap events;
        ReadSpecialEventsXml(*FindSpecialEventsRoot(document), events, now);
        return events;
    };
    Build(Day(2027, 1, 4), Day(2027, 1, 17), read(COleDateTime(2026, 12, 17, 9, 12, 30)));
    ASSERT_TRUE(m_schedule.GetWeek(0)->SpecialEvent);

    // Saved and read back, as a later start opens it.
    QTemporaryDir dir;
    const CString path(dir.filePath(QStringLiteral("s.mwb")));
    CString error;
    ASSERT_TRUE(SaveMwbFile(path, m_schedule.GetDocumentHeader(false, MWB_NO_FOREIGN_GROUP),
                            m_schedule.GetDocumentWeeks(false), error))
        << error.ToStdString();
    MwbFileContents contents;
    ASSERT_TRUE(LoadMwbFile(path, contents, error)) << error.ToStdString();
    // A new object, so everything known about the applied event comes from the saved file and not
    // from the first run.
    CMidweekSchedule later;
    later.TakeDocument(contents, false, Day(2027, 1, 5));
    // This "now" differs from the first in both day and time, so the event's times differ too. If
    // the comparison counted them for an all-day event, it would be reported as updated at each
    // start.
    SpecialEventMap events = read(COleDateTime(2026, 12, 18, 20, 41, 5));
    EXPECT_FALSE(later.ReapplySpecialEvents(events, MWB_NO_FOREIGN_GROUP));
    EXPECT_TRUE(later.m_listAddedEvents.empty());

    // The map holds a single event, so begin() is that one. The changed description proves that
    // ignoring the times does not hide a real difference.
    events.begin()->second.Description = u"Regional Convention, day 2";
    EXPECT_TRUE(later.ReapplySpecialEvents(events, MWB_NO_FOREIGN_GROUP));
    EXPECT_EQ(later.GetWeek(0)->SpecialEventTitle, CString(u"Regional Convention, day 2"));
}
