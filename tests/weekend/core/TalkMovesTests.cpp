// Moving a talk assignment to another week and exchanging two: the meeting time proposed for the
// target week, and what each week keeps afterwards.
#include "weekend/core/TalkMoves.h"

#include "weekend/core/WeekendTestSupport.h"

#include <gtest/gtest.h>

namespace talk_moves_test {

// Exercises moving and exchanging talks on plain records, then the menu that offers the weeks for
// it. A proposed time is looked up in the library, while the move functions take their date, time
// and override flag from the caller and change both records in place. The menu tests build week
// entries that point into a vector of records, and the menu's exchange entries point into the same
// records, so the vector must keep its size while they are in use. Times are compared in minutes
// after midnight, which leaves the date part to separate checks.
int Minutes(const COleDateTime& time)
{
    return time.GetHour() * 60 + time.GetMinute();
}

// The theme is built from the number, 12 giving "Theme 12", so a test can see whether the two
// travelled together. Date, notes and second speaker stay unset for the test to fill in.
PublicTalkInfo HomeTalk(const char16_t* speaker, const char16_t* congregation, int number, bool confirmed)
{
    PublicTalkInfo info;
    info.PublicTalkSpeaker = speaker;
    info.PublicTalkCongregation = congregation;
    info.PublicTalkNumber = number;
    info.PublicTalkTheme = CString(u"Theme ") + CString(QString::number(number));
    info.PublicTalkConfirmed = confirmed;
    return info;
}

TEST(TalkMoves, TheProposedTimeIsThatOfTheCongregationWhereTheTalkIsGiven)
{
    WeekendFiles files;
    ToolsLib::CToolsLibrary& library = files.LibraryWithLocal(0);
    ToolsLib::CongregationPtr local;
    library.GetCongregation(u"Home", local);
    // Set through the pointer the library handed out; the proposals below then see 9:30 without a
    // separate save.
    local->SetWeekendMeetingTime(COleDateTime(1899, 12, 30, 9, 30, 0));
    ToolsLib::CongregationPtr east;
    bool added = false;
    library.AddCongregation(u"East", east, &added);
    east->SetWeekendMeetingTime(COleDateTime(1899, 12, 30, 17, 0, 0));
    east->GetTimeChanges()->SetNoChanges(false);
    // From 1 January 2027 East meets at 13:15 instead of 17:00. The dates below, 27 December and 3
    // January, lie on either side of that change.
    east->GetTimeChanges()->AddChange(COleDateTime(2027, 1, 1, 0, 0, 0), COleDateTime(1899, 12, 30, 13, 15, 0));
    IToolsLibraryPtr& pointer = files.App().m_pToolsLibrary;

    const COleDateTime before(2026, 12, 27, 0, 0, 0);
    const COleDateTime after(2027, 1, 3, 0, 0, 0);
    // The week's own talk is given here, whoever the visiting speaker is.
    EXPECT_EQ(Minutes(ProposeMoveMeetingTime(pointer, u"East", false, after)), 9 * 60 + 30);
    EXPECT_EQ(Minutes(ProposeMoveMeetingTime(pointer, u"East", true, before)), 17 * 60);
    EXPECT_EQ(Minutes(ProposeMoveMeetingTime(pointer, u"East", true, after)), 13 * 60 + 15);
    // An away talk without a congregation has nobody's time to take. The result is 10:00, which is
    // neither Home's 9:30 nor one of East's two times.
    const COleDateTime none = ProposeMoveMeetingTime(pointer, u"", true, after);
    EXPECT_EQ(Minutes(none), 10 * 60);
    EXPECT_EQ(none.GetYear(), 1899) << "a time of day only";
}

TEST(TalkMoves, MovingTheHomeTalkTakesItsThemeAndConfirmationAlong)
{
    // Source and target differ in every field HomeTalk sets, so a field that was not moved shows
    // up as the target's old value.
    PublicTalkInfo source = HomeTalk(u"Brother A", u"East", 12, true);
    source.PublicTalkSymposium = true;
    source.PublicTalkSpeaker2 = u"Brother B";
    source.ExchangeNotes = u"source notes";
    PublicTalkInfo target = HomeTalk(u"Brother C", u"West", 30, false);
    target.ExchangeNotes = u"target notes";
    target.PublicTalkChairman = u"Chairman";

    const COleDateTime date(2027, 1, 10, 0, 0, 0);
    // The pair in braces is the new meeting time and its override flag. The talk that was in the
    // target week is overwritten, not handed back to the source.
    MoveHomeTalk(source, target, date, {COleDateTime(1899, 12, 30, 14, 0, 0), true});

    EXPECT_EQ(target.PublicTalkSpeaker, CString(u"Brother A"));
    EXPECT_EQ(target.PublicTalkSpeaker2, CString(u"Brother B"));
    EXPECT_EQ(target.PublicTalkCongregation, CString(u"East"));
    EXPECT_EQ(target.PublicTalkNumber, 12);
    EXPECT_EQ(target.PublicTalkTheme, CString(u"Theme 12"));
    EXPECT_TRUE(target.PublicTalkSymposium);
    EXPECT_TRUE(target.PublicTalkConfirmed);
    EXPECT_EQ(target.MeetingDate, date);
    EXPECT_EQ(Minutes(target.MeetingTime), 14 * 60);
    EXPECT_TRUE(target.OverrideTime);
    // Notes and chairman belong to the week and not to the talk, so the target keeps its own and
    // the source keeps its notes too.
    EXPECT_EQ(target.ExchangeNotes, CString(u"target notes"));
    EXPECT_EQ(target.PublicTalkChairman, CString(u"Chairman"));

    EXPECT_TRUE(source.PublicTalkSpeaker.IsEmpty());
    EXPECT_TRUE(source.PublicTalkSpeaker2.IsEmpty());
    EXPECT_TRUE(source.PublicTalkCongregation.IsEmpty());
    EXPECT_TRUE(source.PublicTalkTheme.IsEmpty());
    // Zero is the number of a week without a talk. The symposium flag has to go as well, or the
    // emptied week would still claim a second speaker.
    EXPECT_EQ(source.PublicTalkNumber, 0);
    EXPECT_FALSE(source.PublicTalkSymposium);
    EXPECT_FALSE(source.PublicTalkConfirmed) << "an emptied week shows no confirmed talk";
    EXPECT_EQ(source.ExchangeNotes, CString(u"source notes"));
}

TEST(TalkMoves, MovingAnAwayTalkTakesItFromTheList)
{
    std::vector<AwayTalk> list(2);
    list[0].Speaker = u"First";
    list[1].Speaker = u"Second";
    list[1].ExchangeNotes = u"notes";
    list[1].Confirmed = true;
    PublicTalkInfo target;
    // The target already has one away talk, so a size of 2 afterwards shows that the move appends.
    target.AwayTalks.resize(1);

    const COleDateTime date(2027, 1, 9, 0, 0, 0);
    // Index 2 is one past the end of a list of two. The call reports false and changes nothing, as
    // the sizes checked after the next move confirm.
    EXPECT_FALSE(MoveAwayTalk(list, 2, target, date, {}));
    ASSERT_TRUE(MoveAwayTalk(list, 1, target, date, {COleDateTime(1899, 12, 30, 18, 30, 0), false}));
    ASSERT_EQ(list.size(), 1u);
    EXPECT_EQ(list[0].Speaker, CString(u"First"));
    ASSERT_EQ(target.AwayTalks.size(), 2u);
    // This reference points into the target's vector. The next move appends to it and may
    // reallocate, so all checks through it come before that.
    const AwayTalk& moved = target.AwayTalks.back();
    EXPECT_EQ(moved.Speaker, CString(u"Second"));
    EXPECT_EQ(moved.MeetingDate, date);
    EXPECT_EQ(Minutes(moved.MeetingTime), 18 * 60 + 30);
    // A moved away talk takes its notes along, unlike a moved home talk or an exchanged away talk.
    EXPECT_EQ(moved.ExchangeNotes, CString(u"notes"));
    EXPECT_TRUE(moved.Confirmed);

    ASSERT_TRUE(MoveAwayTalk(list, 0, target, date, {}));
    EXPECT_TRUE(list.empty());
}

TEST(TalkMoves, ExchangesKeepDatesAndNotesWithTheirWeeks)
{
    PublicTalkInfo plain = HomeTalk(u"Brother A", u"East", 12, true);
    plain.MeetingDate = COleDateTime(2027, 1, 3, 0, 0, 0);
    plain.ExchangeNotes = u"plain notes";
    PublicTalkInfo symposium = HomeTalk(u"Brother C", u"West", 30, false);
    symposium.PublicTalkSymposium = true;
    symposium.PublicTalkSpeaker2 = u"Brother D";
    symposium.MeetingDate = COleDateTime(2027, 1, 10, 0, 0, 0);
    // Only one side is a symposium, so the exchange has to carry the empty second speaker and the
    // cleared flag over as well as the filled ones.
    SwapHomeTalks(plain, symposium);
    EXPECT_EQ(plain.PublicTalkSpeaker, CString(u"Brother C"));
    EXPECT_EQ(plain.PublicTalkSpeaker2, CString(u"Brother D"));
    EXPECT_TRUE(plain.PublicTalkSymposium);
    EXPECT_EQ(plain.PublicTalkNumber, 30);
    EXPECT_EQ(plain.PublicTalkTheme, CString(u"Theme 30"));
    EXPECT_FALSE(plain.PublicTalkConfirmed);
    // A home talk takes on the date of the week it lands in, so both records keep their own
    // MeetingDate.
    EXPECT_EQ(plain.MeetingDate, COleDateTime(2027, 1, 3, 0, 0, 0));
    EXPECT_EQ(plain.ExchangeNotes, CString(u"plain notes"));
    EXPECT_TRUE(symposium.PublicTalkSpeaker2.IsEmpty());
    EXPECT_FALSE(symposium.PublicTalkSymposium);
    EXPECT_TRUE(symposium.PublicTalkConfirmed);
    EXPECT_EQ(symposium.PublicTalkCongregation, CString(u"East"));

    AwayTalk a{u"Away A", u"North", u"7", u"notes A", COleDateTime(2027, 1, 2, 0, 0, 0),
               COleDateTime(1899, 12, 30, 18, 0, 0), true, true};
    AwayTalk b{u"Away B", u"South", u"45", u"notes B", COleDateTime(2027, 1, 10, 0, 0, 0),
               COleDateTime(1899, 12, 30, 10, 0, 0), false, false};
    SwapAwayTalks(a, b);
    // Here the date goes with the talk: a now has 10 January and 10:00 from b, together with both
    // flags. The notes are the one field that stays in place.
    EXPECT_EQ(a, (AwayTalk{u"Away B", u"South", u"45", u"notes A", COleDateTime(2027, 1, 10, 0, 0, 0),
                           COleDateTime(1899, 12, 30, 10, 0, 0), false, false}));
    EXPECT_EQ(b, (AwayTalk{u"Away A", u"North", u"7", u"notes B", COleDateTime(2027, 1, 2, 0, 0, 0),
                           COleDateTime(1899, 12, 30, 18, 0, 0), true, true}));
}

}  // namespace talk_moves_test

namespace talk_moves_test {

// Handed to the menu builder as its date formatter, so the entry texts can be compared exactly,
// whatever the locale.
CString IsoDate(const COleDateTime& date)
{
    return date.Format(u"%Y-%m-%d");
}

TEST(TalkMoveMenu, WhichWeeksHaveAWeekendMeeting)
{
    const struct {
        bool event;
        bool memorial;
        // The date decides only for a memorial: on a weekday the weekend meeting remains, on a
        // Saturday or Sunday it is dropped. Any other event drops it even on a Wednesday, and
        // without an event the date can stay unset.
        COleDateTime date;
        bool meeting;
    } cases[] = {
        {false, false, COleDateTime(), true},
        {true, false, COleDateTime(2027, 3, 24, 0, 0, 0), false},
        {true, true, COleDateTime(2027, 3, 24, 0, 0, 0), true},   // a Wednesday
        {true, true, COleDateTime(2027, 3, 21, 0, 0, 0), false},  // a Sunday
        {true, true, COleDateTime(2027, 3, 20, 0, 0, 0), false},  // a Saturday
    };
    for (const auto& c : cases)
        EXPECT_EQ(WeekHasWeekendMeeting(c.event, c.memorial, c.date), c.meeting) << IsoDate(c.date).ToStdString();
}

TEST(TalkMoveMenu, OtherWeeksOfferedForMovingAndExchanging)
{
    std::vector<PublicTalkInfo> records(4);
    records[0] = HomeTalk(u"Brother A", u"East", 12, false);
    records[0].MeetingDate = COleDateTime(2027, 1, 3, 0, 0, 0);
    records[1].MeetingDate = COleDateTime(2027, 1, 10, 0, 0, 0);  // being edited
    records[2] = HomeTalk(u"Brother C", u"West", 30, false);
    records[2].PublicTalkSymposium = true;
    records[2].PublicTalkSpeaker2 = u"Brother D";
    records[2].MeetingDate = COleDateTime(2027, 1, 17, 0, 0, 0);
    // The second away talk has a congregation but no speaker, which is the case that gets the
    // placeholder text.
    records[2].AwayTalks = {AwayTalk{u"Away", u"North", u"7", u"", COleDateTime(2027, 1, 16, 0, 0, 0), {}, false, false},
                            AwayTalk{u"", u"North", u"", u"", COleDateTime(2027, 1, 16, 0, 0, 0), {}, false, false}};
    records[3].MeetingDate = COleDateTime(2027, 1, 24, 0, 0, 0);  // no talk yet, and an assembly
    std::vector<TalkMenuWeek> weeks;
    // Each week is entered three days before its record's date, so Sunday 24 January becomes
    // Thursday 21 January. The menu has to count forward from there to the meeting day. The last
    // two values mark week 2 as referenced and week 3 as having no weekend meeting.
    for (std::size_t i = 0; i < records.size(); ++i)
        weeks.push_back({records[i].MeetingDate - COleDateTimeSpan(3, 0, 0, 0), &records[i], i == 2, i != 3});
    const COleDateTime edited = weeks[1].meetingDate;

    // The home talk: weeks with a weekend meeting only, on the meeting day (Sunday here).
    TalkMoveMenu home = BuildTalkMoveMenu(weeks, edited, kHomeTalkIndex, 0, IsoDate, u"%s <Provide information>");
    // Of the four weeks, week 1 is the one being edited and week 3 has no weekend meeting, which
    // leaves weeks 0 and 2.
    ASSERT_EQ(home.moves.size(), 2u);
    EXPECT_EQ(home.moves[0].id, 4200u);
    EXPECT_EQ(home.moves[0].text, CString(u"2027-01-03"));
    // Ids count the entries, not the weeks: week 2 is the second entry and gets 4201. A handler
    // has to use weekPosition to find the week.
    EXPECT_EQ(home.moves[1].id, 4201u);
    EXPECT_EQ(home.moves[1].weekPosition, 2u);
    EXPECT_TRUE(home.moves[1].referenced);
    EXPECT_EQ(home.moves[1].awayIndex, kHomeTalkIndex);
    ASSERT_EQ(home.swaps.size(), 2u);
    EXPECT_EQ(home.swaps[0].text, CString(u"2027-01-03 Brother A (East) #12"));
    EXPECT_EQ(home.swaps[0].homeTalk, &records[0]);
    EXPECT_EQ(home.swaps[1].text, CString(u"2027-01-17 Brother C / Brother D (West) #30"));
    // Exchange entries count from 4250, so an id alone tells a move from an exchange.
    EXPECT_EQ(home.swaps[1].id, 4251u);

    // An away talk: every other week, to the visited congregation's day (Saturday); its swaps are
    // the away talks of the other weeks.
    TalkMoveMenu away = BuildTalkMoveMenu(weeks, edited, 0, 6, IsoDate, u"%s <Provide information>");
    // Week 3 is offered too, since an away talk does not need a weekend meeting at home.
    ASSERT_EQ(away.moves.size(), 3u);
    // Counted from Thursday 21 January to the Saturday after it.
    EXPECT_EQ(away.moves[2].targetDate, COleDateTime(2027, 1, 23, 0, 0, 0));
    EXPECT_EQ(away.moves[2].awayIndex, 0u);
    // Both come from week 2. Weeks 0 and 3 have no away talks and add nothing to the exchanges,
    // although they appear among the moves.
    ASSERT_EQ(away.swaps.size(), 2u);
    EXPECT_EQ(away.swaps[0].text, CString(u"2027-01-16 Away (North) #7"));
    EXPECT_EQ(away.swaps[0].awayTalk, &records[2].AwayTalks[0]);
    EXPECT_EQ(away.swaps[0].homeTalk, nullptr);
    // Without a speaker the congregation is not shown either; the date alone fills the %s of the
    // placeholder.
    EXPECT_EQ(away.swaps[1].text, CString(u"2027-01-16 <Provide information>"));

    // A meeting day no week has: the week's own date, and the list still ends.
    TalkMoveMenu broken = BuildTalkMoveMenu(weeks, edited, 0, 7, IsoDate, u"%s <Provide information>");
    EXPECT_EQ(broken.moves[0].targetDate, weeks[0].meetingDate);
}

TEST(TalkMoveMenu, LongSchedulesOfferTheFirstFortyNineWeeks)
{
    std::vector<PublicTalkInfo> records(60);
    std::vector<TalkMenuWeek> weeks;
    for (std::size_t i = 0; i < records.size(); ++i) {
        // Sundays one week apart, starting on 3 January 2027. These weeks are entered on the
        // meeting day itself, so counting forward to day 0 moves them by nothing.
        records[i].MeetingDate = COleDateTime(2027, 1, 3, 0, 0, 0) + COleDateTimeSpan(7 * static_cast<long>(i), 0, 0, 0);
        weeks.push_back({records[i].MeetingDate, &records[i], false, true});
    }
    // The edited date, 27 December 2026, matches none of the sixty weeks, so none is left out and
    // only the limit shortens the list.
    const TalkMoveMenu menu = BuildTalkMoveMenu(weeks, COleDateTime(2026, 12, 27, 0, 0, 0), kHomeTalkIndex, 0, IsoDate,
                                                u"%s <Provide information>");
    ASSERT_EQ(menu.moves.size(), 49u);
    ASSERT_EQ(menu.swaps.size(), 49u);
    // The 49th entry has id 4200 + 48 = 4248. The limit keeps the moves below 4250, where the
    // exchanges begin, and these end at 4298 in the same way.
    EXPECT_EQ(menu.moves.back().id, 4248u);
    EXPECT_EQ(menu.swaps.back().id, 4298u);
    // The 49th week is 48 * 7 = 336 days after 3 January, which is 5 December. Its record has no
    // talk, so the entry shows the placeholder.
    EXPECT_EQ(menu.swaps.back().text, CString(u"2027-12-05 <Provide information>"));
}

}  // namespace talk_moves_test
