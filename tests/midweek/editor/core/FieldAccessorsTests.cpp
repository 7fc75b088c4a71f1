// The accessor tables bind each key to its own field.
#include "midweek/editor/core/FieldAccessors.h"
#include "services/HalvornApp.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

using Week = CChristianLifeMinistryEntry;
using Field = std::function<CString(const Week&)>;

// Turns a column or class number into the text stored under it, so a value found in the wrong
// field tells at once which setter wrote it.
CString Number(int n)
{
    CString text;
    text.Format(u"%d", n);
    return text;
}

TEST(FieldAccessorsTest, WeekendColumnsReachTheirFields)
{
    // Written by hand and reading the members directly, so the expectation does not depend on the
    // accessor code. A setter bound to a neighbouring field can't be hidden by a getter with the
    // same mistake.
    const std::map<int, Field> text{
        {1, [](const Week& w) { return w.PublicTalkInfo.VideoConferenceHost; }},
        {2, [](const Week& w) { return w.PublicTalkInfo.VideoConferenceCohost; }},
        {3, [](const Week& w) { return w.PublicTalkInfo.ZoomAttendant; }},
        {7, [](const Week& w) { return w.PublicTalkInfo.PublicTalkChairman; }},
        {8, [](const Week& w) { return w.PublicTalkInfo.PrayerOpen; }},
        {9, [](const Week& w) { return w.PublicTalkInfo.PublicTalkCongregation; }},
        {10, [](const Week& w) { return w.PublicTalkInfo.PublicTalkSpeaker; }},
        {12, [](const Week& w) { return w.PublicTalkInfo.Interpreter; }},
        {13, [](const Week& w) { return w.PublicTalkInfo.PublicTalkHospitality; }},
        {14, [](const Week& w) { return w.PublicTalkInfo.Misc; }},
        {15, [](const Week& w) { return w.PublicTalkInfo.WatchtowerConductor; }},
        {16, [](const Week& w) { return w.PublicTalkInfo.WatchtowerReader; }},
        {17, [](const Week& w) { return w.PublicTalkInfo.BibleVersesReader; }},
        {18, [](const Week& w) { return w.PublicTalkInfo.PrayerClose; }},
        {19, [](const Week& w) { return w.PublicTalkInfo.ExchangeNotes; }},
    };
    const std::map<int, std::function<int(const Week&)>> numbers{
        {4, [](const Week& w) { return w.PublicTalkInfo.WeekendSongOpen; }},
        {5, [](const Week& w) { return w.PublicTalkInfo.WeekendSongMiddle; }},
        {6, [](const Week& w) { return w.PublicTalkInfo.WeekendSongEnd; }},
        {11, [](const Week& w) { return w.PublicTalkInfo.PublicTalkNumber; }},
    };
    // Equal sizes close a gap in the loops below: they read back only the keys listed here, so an
    // extra key in a setter table would otherwise go unnoticed.
    ASSERT_EQ(GetWeekendTextSetters().size(), text.size());
    ASSERT_EQ(GetWeekendNumberSetters().size(), numbers.size());

    // All setters run on one record before any field is read. If columns 15 and 16 shared a field,
    // it would hold only the later value and one of the two checks would fail; reading after each
    // write would miss that.
    Week week(true);
    for (const auto& [index, setter] : GetWeekendTextSetters())
        setter(week, Number(index));
    // Column 4 must leave -4 in WeekendSongOpen; the sign keeps these values apart from the texts
    // and from a zero.
    for (const auto& [index, setter] : GetWeekendNumberSetters())
        setter(week, -index);
    for (const auto& [index, field] : text)
        EXPECT_EQ(field(week), Number(index)) << index;
    for (const auto& [index, field] : numbers)
        EXPECT_EQ(field(week), -index) << index;

    // An empty text empties the field.
    GetWeekendTextSetters().at(10)(week, CString());
    EXPECT_TRUE(week.PublicTalkInfo.PublicTalkSpeaker.IsEmpty());
}

TEST(FieldAccessorsTest, MidweekColumnsAndRoleGettersReachTheSameFields)
{
    // Import column -> role code of the getter that must read back what the column wrote.
    const std::map<int, int> columnRole{{1, 16}, {2, 17}, {3, 18}, {4, 0},   {5, 1},   {6, 2},   {7, 3}, {8, 4},
                                        {9, 5},  {10, 10}, {11, 11}, {12, 12}, {13, 13}, {14, 14}, {15, 15}};
    ASSERT_EQ(GetMidweekNameSetters().size(), 15u);
    Week week(true);
    for (const auto& [column, setter] : GetMidweekNameSetters())
        setter(week, Number(column));
    for (const auto& [column, role] : columnRole)
        EXPECT_EQ(GetRoleGetters().at(role)(week), Number(column)) << column;
    // Looks into the array itself, because a setter and a getter that agreed on a wrong slot would
    // pass the loop above. Column 8 belongs in slot 1 and column 14 in slot 9.
    EXPECT_EQ(week.Names.GetAt(1), Number(8));
    EXPECT_EQ(week.Names.GetAt(9), Number(14));

    // Role 6 has no getter, so callers must not look it up with at(). The column map covers
    // fifteen of the eighteen getters; role 9, which reads TeachingNames slot 2, is checked
    // separately.
    EXPECT_EQ(GetRoleGetters().count(6), 0u);
    EXPECT_EQ(GetRoleGetters().size(), 18u);
    week.TeachingNames.SetAt(2, u"t2");
    EXPECT_EQ(GetRoleGetters().at(9)(week), CString(u"t2"));

    // A record whose array is short raises the array's error instead of reading past it.
    week.Names.SetSize(3);
    // With three names left, the valid slots are 0 to 2, and the slot of role 13 lies beyond them.
    EXPECT_THROW(GetRoleGetters().at(13)(week), CInvalidArgException);
}

TEST(FieldAccessorsTest, SecondTeachingPathsSetTheirClass)
{
    // The Class value in the path is also the slot in Teaching2Names. The counter n serves as both
    // the text and the expected slot, so the paths must stay in ascending order.
    Week week(true);
    int n = 0;
    for (const char16_t* path :
         {u"Teaching2/Name[@Class='0']", u"Teaching2/Name[@Class='1']", u"Teaching2/Name[@Class='2']"}) {
        GetTeaching2Setters().at(CString(path))(week, Number(n));
        EXPECT_EQ(week.Teaching2Names.GetAt(n), Number(n));
        ++n;
    }
}

TEST(FieldAccessorsTest, TalkOfASpeakerWithoutTheLibraryIsFalse)
{
    // Only the application object is set up here, so there is no talk data to search and the
    // answer must be a plain false.
    CHalvornApp app;
    EXPECT_FALSE(IsTalkAssignedToSpeaker(u"Cong", u"Speaker", 1));
}

}  // namespace
