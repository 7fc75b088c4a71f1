// The talk import's rules without a window: which fields of an imported arrangement reach the
// editor's record, and the meeting times an imported home talk and away talk get.
#include "weekend/core/TalkImport.h"

#include "midweek/data/WeekMeetingServices.h"
#include "support/TestDates.h"

#include <gtest/gtest.h>

#include <map>

namespace {

using test_support::Day;

// Runs the import rules on hand-built PublicTalkInfo records, with no file or window involved. The
// merge tests lay an imported record over a current one and check, field by field, which side
// wins; the last argument of MergeImportedTalk says whether a home talk comes along. The time
// tests ask a fake service for congregation start times, and that fake logs each question, so a
// test can check the day asked for as well as the answer. The fake's settings must be in place
// before the call under test, since the answer is looked up during it.
TEST(TalkImportMerge, TextsTakeValuesThatAreNotEmptyOrBlankLedAndNeverTheProtectedOnes)
{
    struct Case
    {
        const char* what;
        // A pointer to member lets one loop set and read whichever text the row names. Where a row
        // imports ordinary text and still expects the current value, as with PrayerOpen, the field
        // is one the import must not touch.
        CString PublicTalkInfo::* field;
        const char16_t* current;
        const char16_t* imported;
        const char16_t* expected;
    };
    const Case cases[] = {
        {"chairman replaced", &PublicTalkInfo::PublicTalkChairman, u"Old Chair", u"New Chair", u"New Chair"},
        {"empty keeps", &PublicTalkInfo::PublicTalkChairman, u"Old Chair", u"", u"Old Chair"},
        {"blank-led keeps", &PublicTalkInfo::WatchtowerReader, u"Ben", u" Someone", u"Ben"},
        {"tab-led keeps", &PublicTalkInfo::Interpreter, u"Ivan", u"\tX", u"Ivan"},
        {"empty speaker keeps the speaker", &PublicTalkInfo::PublicTalkSpeaker, u"Brother A", u"", u"Brother A"},
        {"speaker", &PublicTalkInfo::PublicTalkSpeaker, u"Brother A", u"Visiting B", u"Visiting B"},
        {"congregation", &PublicTalkInfo::PublicTalkCongregation, u"Home", u"North", u"North"},
        {"theme", &PublicTalkInfo::PublicTalkTheme, u"Mercy", u"Hope", u"Hope"},
        {"into an empty field", &PublicTalkInfo::PublicTalkHospitality, u"", u"Family C", u"Family C"},
        {"co-host", &PublicTalkInfo::VideoConferenceCohost, u"", u"Cory", u"Cory"},
        {"Zoom attendant", &PublicTalkInfo::ZoomAttendant, u"Zed", u"Yan", u"Yan"},
        {"exchange notes, the last field", &PublicTalkInfo::ExchangeNotes, u"", u"call first", u"call first"},
        {"second symposium speaker", &PublicTalkInfo::PublicTalkSpeaker2, u"Second", u"Other", u"Second"},
        {"Watchtower study theme", &PublicTalkInfo::WatchtowerStudyTheme, u"Stay awake", u"Imported", u"Stay awake"},
        {"circuit overseer theme", &PublicTalkInfo::ServiceTalkTheme, u"", u"Imported", u""},
        {"opening prayer", &PublicTalkInfo::PrayerOpen, u"Adam", u"Imported", u"Adam"},
        {"concluding prayer", &PublicTalkInfo::PrayerClose, u"", u"Imported", u""},
        {"Bible verses reader", &PublicTalkInfo::BibleVersesReader, u"Vern", u"Imported", u"Vern"},
    };
    for (const Case& c : cases) {
        // Both records are new for each row and hold only the field under test, so no row can pass
        // or fail through a value left by an earlier one.
        PublicTalkInfo current;
        current.*c.field = CString(c.current);
        PublicTalkInfo imported;
        imported.*c.field = CString(c.imported);
        MergeImportedTalk(current, imported, true);
        EXPECT_EQ(current.*c.field, CString(c.expected)) << c.what;
    }
}

TEST(TalkImportMerge, SongsStayAndAwayTalksAreReplacedWholeTalkNumberAndConfirmedComeWithAHomeTalk)
{
    PublicTalkInfo current;
    current.WeekendSongOpen = 4;
    current.WeekendSongMiddle = 9;
    current.WeekendSongEnd = 150;
    current.PublicTalkNumber = 7;
    current.PublicTalkConfirmed = true;
    current.MeetingTime = COleDateTime(1899, 12, 30, 10, 0, 0);
    AwayTalk old;
    old.Speaker = u"Old away";
    // Two old entries against one imported entry tell replacing from appending: the merged list
    // must have 1 talk, not 3.
    current.AwayTalks = {old, old};

    PublicTalkInfo imported;
    imported.WeekendSongOpen = 1;
    imported.PublicTalkNumber = 12;
    // The current record is confirmed and the imported one is not, so the check below fails if the
    // merge only ever switched the flag on.
    imported.PublicTalkConfirmed = false;
    imported.MeetingTime = COleDateTime(1899, 12, 30, 13, 30, 0);
    AwayTalk fresh;
    fresh.Speaker = u"Brother A";
    imported.AwayTalks = {fresh};

    // Each merge works on its own copy of the starting record, because MergeImportedTalk changes
    // its first argument in place.
    PublicTalkInfo withHome = current;
    MergeImportedTalk(withHome, imported, true);
    EXPECT_EQ(withHome.WeekendSongOpen, 4);
    EXPECT_EQ(withHome.WeekendSongMiddle, 9);
    EXPECT_EQ(withHome.WeekendSongEnd, 150);
    EXPECT_EQ(withHome.PublicTalkNumber, 12);
    EXPECT_FALSE(withHome.PublicTalkConfirmed);
    ASSERT_EQ(withHome.AwayTalks.size(), 1u);
    EXPECT_EQ(withHome.AwayTalks[0].Speaker, CString(u"Brother A"));
    EXPECT_EQ(withHome.MeetingTime.GetHour(), 10) << "the week's own meeting time is not imported";

    // Only away talks chosen: the week's talk and its confirmation stay as they were.
    PublicTalkInfo awayOnly = current;
    PublicTalkInfo nothingHome;
    nothingHome.AwayTalks = {fresh};
    // With false, the talk number and the confirmation of the imported record are ignored, so 7
    // and true survive; the away talks are still taken over, replacing the two old ones by one.
    MergeImportedTalk(awayOnly, nothingHome, false);
    EXPECT_EQ(awayOnly.PublicTalkNumber, 7);
    EXPECT_TRUE(awayOnly.PublicTalkConfirmed);
    ASSERT_EQ(awayOnly.AwayTalks.size(), 1u);

    // Every away talk unticked: the list is emptied.
    PublicTalkInfo none = current;
    // An empty away list is not read as "nothing to import". It replaces the two old talks like
    // any other list.
    MergeImportedTalk(none, PublicTalkInfo(), false);
    EXPECT_TRUE(none.AwayTalks.empty());
    EXPECT_EQ(none.PublicTalkNumber, 7);
}

// The local congregation and the weekend times of congregations as a test sets them; remembers on
// which day each was asked.
class TalkImportServices : public IWeekMeetingServices
{
public:
    int GetWeekendMeetingDay() const override { return weekendDay; }
    COleDateTime GetDefaultWeekendStartTime() const override { return defaultStart; }
    CString GetLocalCongregationName() const override { return local; }
    bool GetCongregationWeekendStartTime(const COleDateTime& date, const CString& congregation,
                                         COleDateTime& startTime) const override
    {
        // Logged before the lookup, so a question about an unknown congregation counts too.
        asked.emplace_back(congregation, date);
        const auto found = times.find(congregation);
        // An unknown congregation leaves startTime as the caller had it; the return value alone
        // tells the caller not to use it.
        if (found == times.end())
            return false;
        startTime = found->second;
        return true;
    }

    // Days count from 0 for Sunday to 6 for Saturday, as the dated cases below show.
    int weekendDay = 0;
    COleDateTime defaultStart = COleDateTime(1899, 12, 30, 10, 0, 0);
    CString local;
    std::map<CString, COleDateTime> times;
    // Mutable because the interface's lookup is const and the fake still has to record the call.
    mutable std::vector<std::pair<CString, COleDateTime>> asked;
};

TEST(TalkImportTimes, HomeTalkTakesTheLocalTimeOnTheNextMeetingDayOrTheDefaultStart)
{
    TalkImportServices services;
    // 9:45 differs from both the fake's own 10:00 and Home's 11:30, so the result shows which
    // source was used.
    services.defaultStart = COleDateTime(1899, 12, 30, 9, 45, 0);
    // No local congregation: its default start, nobody asked.
    EXPECT_EQ(ImportedHomeTalkMeetingTime(Day(2026, 12, 26), services), COleDateTime(1899, 12, 30, 9, 45, 0));
    EXPECT_TRUE(services.asked.empty());

    services.local = u"Home";
    // Stored with a real date on purpose. The result must carry the zero date 1899-12-30, so a
    // start time handed on unchanged would fail.
    services.times[CString(u"Home")] = COleDateTime(2026, 1, 4, 11, 30, 0);
    const struct
    {
        int weekendDay;
        COleDateTime talkDate;
        // The first day on or after the talk that falls on the weekend meeting day. The three rows
        // move forward by 1, 0 and 6 days, never back, and the last one crosses into the next
        // year.
        COleDateTime askedDay;
    } cases[] = {
        {0, Day(2026, 12, 26), Day(2026, 12, 27)},  // Saturday's talk, Sunday meeting: the next day
        {0, Day(2026, 12, 27), Day(2026, 12, 27)},  // on the meeting day itself
        {6, Day(2026, 12, 27), Day(2027, 1, 2)},    // Sunday's talk, Saturday meeting: six days on
    };
    for (const auto& c : cases) {
        services.weekendDay = c.weekendDay;
        // Without this the count of one and the index 0 below would refer to an earlier row's
        // question.
        services.asked.clear();
        const COleDateTime time = ImportedHomeTalkMeetingTime(c.talkDate, services);
        EXPECT_EQ(time, COleDateTime(1899, 12, 30, 11, 30, 0)) << "the time of day alone";
        ASSERT_EQ(services.asked.size(), 1u);
        EXPECT_EQ(services.asked[0].first, CString(u"Home"));
        EXPECT_EQ(services.asked[0].second, c.askedDay) << c.weekendDay;
    }
    // A talk without a readable date cannot be placed: the default start.
    COleDateTime unreadable;
    // Home and its 11:30 are still set, so only the unreadable date can lead to the default here.
    unreadable.SetStatus(COleDateTime::invalid);
    EXPECT_EQ(ImportedHomeTalkMeetingTime(unreadable, services), COleDateTime(1899, 12, 30, 9, 45, 0));
}

TEST(TalkImportTimes, OwnTimesStayAndAwayTalksTakeTheVisitedCongregationsTime)
{
    TalkImportServices services;
    services.local = u"Home";
    services.times[CString(u"Home")] = COleDateTime(1899, 12, 30, 9, 30, 0);
    services.times[CString(u"North")] = COleDateTime(1899, 12, 30, 11, 0, 0);

    PublicTalkInfo imported;
    imported.MeetingDate = Day(2026, 12, 27);
    AwayTalk north;
    north.Congregation = u"North";
    north.MeetingDate = Day(2026, 12, 26);
    // Copied from the talk at North, whose time is known to be 11:00. Only OverrideTime protects
    // 14:15 from being replaced.
    AwayTalk own = north;
    own.OverrideTime = true;
    own.MeetingTime = COleDateTime(1899, 12, 30, 14, 15, 0);
    AwayTalk unknown = north;
    unknown.Congregation = u"Nowhere";
    // The lookup for this congregation fails, so 8:00 must remain rather than give way to the
    // default start or to Home's 9:30.
    unknown.MeetingTime = COleDateTime(1899, 12, 30, 8, 0, 0);
    imported.AwayTalks = {north, own, unknown};

    SetImportedMeetingTimes(imported, true, services);
    EXPECT_EQ(imported.MeetingTime, COleDateTime(1899, 12, 30, 9, 30, 0));
    EXPECT_EQ(imported.AwayTalks[0].MeetingTime, COleDateTime(1899, 12, 30, 11, 0, 0));
    EXPECT_EQ(imported.AwayTalks[1].MeetingTime, COleDateTime(1899, 12, 30, 14, 15, 0));
    EXPECT_EQ(imported.AwayTalks[2].MeetingTime, COleDateTime(1899, 12, 30, 8, 0, 0)) << "nobody knows it: kept";
    // Index 1 relies on the order of the questions: the home talk asks about Home first, then the
    // away talks follow in list order.
    EXPECT_EQ(services.asked[1], (std::pair<CString, COleDateTime>(CString(u"North"), Day(2026, 12, 26))))
        << "on the talk's own date";

    // A home talk with its own time keeps it; without a home talk the record's time is not touched.
    PublicTalkInfo ownTime;
    ownTime.OverrideTime = true;
    ownTime.MeetingTime = COleDateTime(1899, 12, 30, 13, 30, 0);
    SetImportedMeetingTimes(ownTime, true, services);
    EXPECT_EQ(ownTime.MeetingTime, COleDateTime(1899, 12, 30, 13, 30, 0));
    PublicTalkInfo noHome;
    noHome.MeetingTime = COleDateTime(1899, 12, 30, 18, 0, 0);
    // Home's 9:30 is available, yet 18:00 stays because false says that the record brings no home
    // talk.
    SetImportedMeetingTimes(noHome, false, services);
    EXPECT_EQ(noHome.MeetingTime, COleDateTime(1899, 12, 30, 18, 0, 0));
}

}  // namespace
