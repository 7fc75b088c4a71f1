// Moving a talk assignment to another week and exchanging two: the meeting time proposed for the
// target week, and what each week keeps afterwards.
#include "weekend/core/TalkMoves.h"

#include "weekend/core/WeekendTestSupport.h"

#include <gtest/gtest.h>

namespace talk_moves_test {

int Minutes(const COleDateTime& time)
{
    return time.GetHour() * 60 + time.GetMinute();
}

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
    local->SetWeekendMeetingTime(COleDateTime(1899, 12, 30, 9, 30, 0));
    ToolsLib::CongregationPtr east;
    bool added = false;
    library.AddCongregation(u"East", east, &added);
    east->SetWeekendMeetingTime(COleDateTime(1899, 12, 30, 17, 0, 0));
    east->GetTimeChanges()->SetNoChanges(false);
    east->GetTimeChanges()->AddChange(COleDateTime(2027, 1, 1, 0, 0, 0), COleDateTime(1899, 12, 30, 13, 15, 0));
    IToolsLibraryPtr& pointer = files.App().m_pToolsLibrary;

    const COleDateTime before(2026, 12, 27, 0, 0, 0);
    const COleDateTime after(2027, 1, 3, 0, 0, 0);
    // The week's own talk is given here, whoever the visiting speaker is.
    EXPECT_EQ(Minutes(ProposeMoveMeetingTime(pointer, u"East", false, after)), 9 * 60 + 30);
    EXPECT_EQ(Minutes(ProposeMoveMeetingTime(pointer, u"East", true, before)), 17 * 60);
    EXPECT_EQ(Minutes(ProposeMoveMeetingTime(pointer, u"East", true, after)), 13 * 60 + 15);
    const COleDateTime none = ProposeMoveMeetingTime(pointer, u"", true, after);
    EXPECT_EQ(Minutes(none), 10 * 60);
    EXPECT_EQ(none.GetYear(), 1899) << "a time of day only";
}

TEST(TalkMoves, MovingTheHomeTalkTakesItsThemeAndConfirmationAlong)
{
    PublicTalkInfo source = HomeTalk(u"Brother A", u"East", 12, true);
    source.PublicTalkSymposium = true;
    source.PublicTalkSpeaker2 = u"Brother B";
    source.ExchangeNotes = u"source notes";
    PublicTalkInfo target = HomeTalk(u"Brother C", u"West", 30, false);
    target.ExchangeNotes = u"target notes";
    target.PublicTalkChairman = u"Chairman";

    const COleDateTime date(2027, 1, 10, 0, 0, 0);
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
    EXPECT_EQ(target.ExchangeNotes, CString(u"target notes"));
    EXPECT_EQ(target.PublicTalkChairman, CString(u"Chairman"));

    EXPECT_TRUE(source.PublicTalkSpeaker.IsEmpty());
    EXPECT_TRUE(source.PublicTalkSpeaker2.IsEmpty());
    EXPECT_TRUE(source.PublicTalkCongregation.IsEmpty());
    EXPECT_TRUE(source.PublicTalkTheme.IsEmpty());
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
    target.AwayTalks.resize(1);

    const COleDateTime date(2027, 1, 9, 0, 0, 0);
    EXPECT_FALSE(MoveAwayTalk(list, 2, target, date, {}));
    ASSERT_TRUE(MoveAwayTalk(list, 1, target, date, {COleDateTime(1899, 12, 30, 18, 30, 0), false}));
    ASSERT_EQ(list.size(), 1u);
    EXPECT_EQ(list[0].Speaker, CString(u"First"));
    ASSERT_EQ(target.AwayTalks.size(), 2u);
    const AwayTalk& moved = target.AwayTalks.back();
    EXPECT_EQ(moved.Speaker, CString(u"Second"));
    EXPECT_EQ(moved.MeetingDate, date);
    EXPECT_EQ(Minutes(moved.MeetingTime), 18 * 60 + 30);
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
    SwapHomeTalks(plain, symposium);
    EXPECT_EQ(plain.PublicTalkSpeaker, CString(u"Brother C"));
    EXPECT_EQ(plain.PublicTalkSpeaker2, CString(u"Brother D"));
    EXPECT_TRUE(plain.PublicTalkSymposium);
    EXPECT_EQ(plain.PublicTalkNumber, 30);
    EXPECT_EQ(plain.PublicTalkTheme, CString(u"Theme 30"));
    EXPECT_FALSE(plain.PublicTalkConfirmed);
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
    EXPECT_EQ(a, (AwayTalk{u"Away B", u"South", u"45", u"notes A", COleDateTime(2027, 1, 10, 0, 0, 0),
                           COleDateTime(1899, 12, 30, 10, 0, 0), false, false}));
    EXPECT_EQ(b, (AwayTalk{u"Away A", u"North", u"7", u"notes B", COleDateTime(2027, 1, 2, 0, 0, 0),
                           COleDateTime(1899, 12, 30, 18, 0, 0), true, true}));
}

}  // namespace talk_moves_test
