/*
 * Checks that a stored week record is read correctly at many format versions and that a week at
 * the current version is written back byte for byte. Most tests build record bytes from a sample,
 * load them through the archive and compare the result with that sample, field by field, using one
 * version-aware checker. One test compares against a fixture dump instead, so a mistake shared by
 * the byte builder and the loader would still show. The remaining tests cover class tags shared
 * between weeks, values refused on writing or reading, and reading from an archive opened for
 * storing. The same version number must go into shaping the sample, building the bytes and
 * checking the result.
 */
#include "support/ArchiveTestSupport.h"
#include "WeekRecordTable.h"
#include "midweek/data/ChristianLifeMinistryEntry.h"
#include "services/ServicesTestSupport.h"

#include <gtest/gtest.h>

#include <gsl/narrow>

#include <memory>

using archive_test::Load;
using archive_test::Store;
using week_bytes::BuildWeekRecordObject;
using week_bytes::DateBytes;
using week_bytes::OlderShapes;
using week_bytes::WeekSample;

namespace {

// Returns an empty pointer when the object read is null or not a week, so callers assert on the
// result before using it. An archive exception is not caught here; the out-of-range test relies on
// it passing through.
std::unique_ptr<CChristianLifeMinistryEntry> LoadWeek(const QByteArray& bytes)
{
    std::unique_ptr<CChristianLifeMinistryEntry> week;
    Load(bytes, [&](CArchive& ar) {
        ar.SetAllowObjectReferences(false);
        CObject* object = ar.ReadObject(RUNTIME_CLASS(CChristianLifeMinistryEntry));
        // The pointer declared outside the lambda takes ownership, so the week outlives the
        // archive it was read from.
        week.reset(DYNAMIC_DOWNCAST(CChristianLifeMinistryEntry, object));
    });
    return week;
}

// Goes through WriteObject, not Serialize, so the result starts with the class tag, schema and
// class name. Those bytes are needed for a comparison with a complete record as built or dumped.
QByteArray StoreWeek(CChristianLifeMinistryEntry& week)
{
    return Store([&](CArchive& ar) { ar.WriteObject(&week); });
}

// Turning the whole array into a list lets one comparison catch a wrong length, order or value.
QStringList ToList(const CStringArray& array)
{
    QStringList list;
    for (INT_PTR i = 0; i < array.GetSize(); ++i)
        list << array[i].ToQString();
    return list;
}

std::vector<uint16_t> ToWords(const CWordArray& array)
{
    std::vector<uint16_t> words;
    for (INT_PTR i = 0; i < array.GetSize(); ++i)
        words.push_back(array[i]);
    return words;
}

QStringList ToList(const std::vector<CString>& list)
{
    QStringList out;
    for (const CString& s : list)
        out << s.ToQString();
    return out;
}

// Compares the status as well as the number, because a null or invalid date can carry the same
// number as a valid one. Status 0 in the expected values means valid. The label names the field in
// the failure message.
void ExpectDate(const COleDateTime& actual, const DateBytes& expected, const char* what)
{
    EXPECT_EQ(static_cast<int>(actual.GetStatus()), expected.status) << what;
    EXPECT_DOUBLE_EQ(static_cast<double>(actual), expected.date) << what;
}

// A time of day is a fraction of a day in OLE dates, so 10:00 is 10/24, about 0.4167, on day zero.
constexpr double kTenOClock = 10.0 / 24.0;

// What a record of the version holds after loading the sample: the sample where the version has
// the row, the row's "when absent" value where it has not, and the older arrays grown.
void ExpectLoadedSample(const CChristianLifeMinistryEntry& e, const WeekSample& s, uint32_t v)
{
    // Versions are compared as plain numbers, not by digits from the left. So 17072 passes the
    // 1707 and 17071 thresholds but not 171801, and the eight-digit 24100000 counts as later than
    // 242900. A new threshold has to fit that numeric order.
    auto from = [v](uint32_t version) { return v >= version; };
    const QString empty;
    EXPECT_EQ(e.Version, v);
    EXPECT_EQ(e.Locked, from(1707) && s.Locked);
    ExpectDate(e.WeekDate, s.WeekDate, "WeekDate");
    ExpectDate(e.MidweekMeetingTime, s.MidweekMeetingTime, "MidweekMeetingTime");
    ExpectDate(e.WeekendMeetingTime, from(17072) ? s.WeekendMeetingTime : DateBytes{0, kTenOClock}, "WeekendMeetingTime");
    EXPECT_EQ(e.NoMeeting, s.NoMeeting);
    EXPECT_EQ(e.SpecialEvent, s.SpecialEvent);
    ExpectDate(e.SpecialEventDate, s.SpecialEventDate, "SpecialEventDate");
    EXPECT_EQ(e.FirstWeekOfMonth, s.FirstWeekOfMonth);
    EXPECT_EQ(e.CircuitVisit, s.CircuitVisit);
    EXPECT_EQ(e.CircuitVisitGroup, from(202700) && s.CircuitVisitGroup);
    EXPECT_EQ(e.VideoconferenceEvent, from(202900) && s.VideoconferenceEvent);
    // An absent width is expected as 80, not 0, while the image path and text stored from the same
    // version are expected as empty.
    EXPECT_EQ(e.ImageWidthPercent, from(202900) ? s.ImageWidthPercent : 80);
    EXPECT_EQ(e.ImagePath.ToQString(), from(202900) ? s.ImagePath : empty);
    EXPECT_EQ(e.TextAfterImage.ToQString(), from(202900) ? s.TextAfterImage : empty);
    EXPECT_EQ(e.VideoconferenceType, from(210061) ? static_cast<int>(s.VideoconferenceType) : 0);
    EXPECT_EQ(e.BethelSpeakerServiceTalk, from(220401) && s.BethelSpeakerServiceTalk);
    EXPECT_EQ(e.BethelSpeakerServiceTalkInfo.Theme.ToQString(), from(220401) ? s.BethelTexts[5] : empty);
    EXPECT_EQ(e.BethelSpeakerServiceTalkInfo.SongEnd, from(220401) ? s.BethelSongEnd : 0);
    EXPECT_EQ(e.EventAllDay, from(171801) && s.EventAllDay);
    EXPECT_EQ(e.Memorial, from(200800) && s.Memorial);
    // The flag and its details have different thresholds: the flag arrives at 200800 and the
    // details at 230101. A 202800 record can therefore have the flag set and still must hold a
    // default-constructed details object.
    if (from(230101)) {
        EXPECT_EQ(e.MemorialInfo.PrayerWine.ToQString(), s.MemorialTexts[12]);
        EXPECT_EQ(e.MemorialInfo.Chairman.ToQString(), s.MemorialTexts[3]);
        EXPECT_EQ(e.MemorialInfo.ImageWidthPercent, s.MemorialWidth);
        EXPECT_EQ(e.MemorialInfo.SongOpen, s.MemorialSongOpen);
        EXPECT_EQ(e.MemorialInfo.SongEnd, s.MemorialSongEnd);
    } else {
        EXPECT_EQ(e.MemorialInfo, MemorialInfo());
    }
    if (from(171801)) {
        ExpectDate(e.EventStartTime, s.EventStartTime, "EventStartTime");
        ExpectDate(e.EventFinishTime, s.EventFinishTime, "EventFinishTime");
        EXPECT_EQ(e.SetReminder, s.SetReminder);
        EXPECT_EQ(e.ReminderUnit, static_cast<int>(s.ReminderUnit));
        EXPECT_EQ(e.ReminderInterval, static_cast<int>(s.ReminderInterval));
    } else {
        EXPECT_FALSE(e.SetReminder);
        EXPECT_EQ(e.ReminderUnit, 0);
    }
    EXPECT_EQ(e.AuxClass1, s.AuxClass1);
    EXPECT_EQ(e.AuxClass2, s.AuxClass2);
    EXPECT_EQ(e.LivingItemCountIndex, s.LivingItemCountIndex);
    EXPECT_EQ(e.SpecialEventTitle.ToQString(), s.SpecialEventTitle);
    EXPECT_EQ(e.OpeningComments.ToQString(), from(210040) ? s.OpeningComments : empty);
    EXPECT_EQ(ToList(e.OpeningAnnouncements), from(241200) ? s.OpeningAnnouncements : QStringList());
    EXPECT_EQ(e.ClosingComments.ToQString(), from(210040) ? s.ClosingComments : empty);
    EXPECT_EQ(ToList(e.ClosingAnnouncements), from(241200) ? s.ClosingAnnouncements : QStringList());
    EXPECT_EQ(e.Living3Comments.ToQString(), from(210040) ? s.ItemComments[4] : empty);
    EXPECT_EQ(e.Treasures1Comments.ToQString(), from(210040) ? s.ItemComments[0] : empty);
    // The option "MWB_IncludeNextWeeksStudentsDefault" is 0 in these tests.
    EXPECT_EQ(e.IncludeNextWeeksStudents, from(210060) && s.IncludeNextWeeksStudents);
    EXPECT_EQ(e.SpecialEventLocation.ToQString(), s.SpecialEventLocation);
    EXPECT_EQ(e.WeeklyBibleReading.ToQString(), s.WeeklyBibleReading);
    EXPECT_EQ(e.CongregationBibleStudySourceMaterial.ToQString(), s.CongregationBibleStudySourceMaterial);
    EXPECT_EQ(e.ReviewQuestion.ToQString(), from(1706) ? s.ReviewQuestion : empty);
    EXPECT_EQ(ToWords(e.Songs), s.Songs);
    EXPECT_EQ(e.CustomSongMiddle, from(242900) && s.CustomSongMiddle);
    EXPECT_EQ(e.CustomSongMiddleText.ToQString(), from(242900) ? s.CustomSongMiddleText : empty);
    EXPECT_EQ(e.CustomSongEnd, from(220300) && s.CustomSongEnd);
    EXPECT_EQ(e.CustomSongEndText.ToQString(), from(220300) ? s.CustomSongEndText : empty);

    // Copies of the sample lists are edited into what the loader should produce for old records.
    // The sample itself stays as stored, since the bytes were built from it.
    QStringList names = s.Names;
    QStringList methods = s.Methods;
    QStringList themes = s.Themes;
    QStringList times = s.Times;
    if (v < 190000)
        times << "3";
    // Below 202800 the loader is expected to open a gap for one more item in the middle of the
    // lists. The gap is at index 6 in the names but at 5 in the other three, so the names run one
    // place ahead there. The new item is not wholly blank: its method is "Talk" and its time "5".
    if (v < 202800) {
        names.insert(6, QString());
        methods.insert(5, QStringLiteral("Talk"));
        themes.insert(5, QString());
        times.insert(5, QStringLiteral("5"));
    }
    EXPECT_EQ(ToList(e.Names), names);
    EXPECT_EQ(ToList(e.Methods), methods);
    EXPECT_EQ(ToList(e.Themes), themes);
    EXPECT_EQ(ToList(e.Times), times);
    // Absent lists are expected to hold three blank entries, not to be empty, so code that indexes
    // them still finds its slots.
    const QStringList threeEmpty = {QString(), QString(), QString()};
    EXPECT_EQ(ToList(e.TeachingNames), from(210001) ? s.TeachingNames : threeEmpty);
    EXPECT_EQ(ToList(e.Teaching2Names), from(242002) ? s.Teaching2Names : threeEmpty);
    EXPECT_EQ(e.AuxCounsellor2.ToQString(), from(1610) ? s.AuxCounsellor2 : empty);
    EXPECT_EQ(e.VideoConferenceCohost.ToQString(), from(201400) ? s.VideoConferenceCohost : empty);
    EXPECT_EQ(e.ZoomAttendant.ToQString(), from(221700) ? s.ZoomAttendant : empty);
    EXPECT_EQ(ToList(e.Prayers), s.Prayers);

    QStringList talkTypes = s.StudentTalkTypes;
    std::vector<uint16_t> kinds = s.StudentTalkKinds;
    QStringList materials = s.StudentMaterials;
    // Records before 190000 gain one student item at the end, with type "Initial Call", kind 1 and
    // blank material. The three lists must grow together because they are parallel.
    if (v < 190000) {
        talkTypes << "Initial Call";
        kinds.push_back(1);
        materials << QString();
    }
    // This comes after the append above because it replaces the whole list. For 1600 and 1605 the
    // stored kinds do not matter and four ones are expected; 1707 keeps its stored kinds plus the
    // appended 1.
    if (v < 1701)
        kinds = {1, 1, 1, 1};
    EXPECT_EQ(ToList(e.StudentTalkTypes), talkTypes);
    EXPECT_EQ(ToWords(e.StudentTalkKinds), kinds);
    EXPECT_EQ(ToList(e.StudentMaterials), materials);
    const std::vector<uint16_t> olderLessons = {1, 1, 1, 1, 1};
    EXPECT_EQ(ToWords(e.Lessons), from(190000) ? s.Lessons : olderLessons);
    // The three passes cover the three student lists and their study points. Before 190000 a list
    // gains two blank students but only one study point, of value 1, so the two arrays grow by
    // different amounts.
    for (int c = 0; c < 3; ++c) {
        QStringList students = s.Students[c];
        std::vector<uint16_t> points = s.StudyPoints[c];
        if (v < 190000) {
            students << QString() << QString();
            points.push_back(1);
        }
        if (v < 1600)
            points = {0, 0, 0, 0, 0};
        EXPECT_EQ(ToList(e.Students[c]), students) << c;
        EXPECT_EQ(ToWords(e.StudyPoints[c]), points) << c;
    }
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(e.StudyPointSchemes[i], from(242000) ? s.StudyPointSchemes[i] : 0) << i;
    // These two flags are expected to be true when absent, unlike most flags here, so a plain
    // false default would fail for versions such as 171801.
    EXPECT_EQ(e.ChairmanHandleSampleVideoAux1, from(180000) ? s.ChairmanHandleSampleVideoAux1 : true);
    EXPECT_EQ(e.ChairmanHandleSampleVideoAux2, from(180000) ? s.ChairmanHandleSampleVideoAux2 : true);
    EXPECT_EQ(e.ReadingAndTeachingItem, from(190000) ? s.ReadingAndTeachingItem : 0);
    // Before 190000 the first three student items count as included and the fourth does not.
    const bool olderIncluded[4] = {true, true, true, false};
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(e.StudentItemIncluded[i], from(190000) ? s.StudentItemIncluded[i] : olderIncluded[i]) << i;
    EXPECT_EQ(e.TeachingIncluded, from(210000) && s.TeachingIncluded);
    EXPECT_EQ(e.TeachingPosition, from(210000) ? s.TeachingPosition : 0);
    EXPECT_EQ(e.DiscussionVideoTheme.ToQString(), from(210000) ? s.DiscussionVideoTheme : empty);
    EXPECT_EQ(e.SourceMaterial.ToQString(), from(210002) ? s.SourceMaterial : empty);
    EXPECT_EQ(e.Time.ToQString(), from(211101) ? s.Time : QStringLiteral("10"));
    EXPECT_EQ(e.Teaching2Included, from(242001) && s.Teaching2Included);
    EXPECT_EQ(e.Teaching2Time.ToQString(), from(242001) ? s.Teaching2Time : empty);
    EXPECT_EQ(e.Teaching2SourceMaterial.ToQString(), from(242001) ? s.Teaching2SourceMaterial : empty);

    // Both demonstration lists, each with its three items.
    EXPECT_EQ(e.Living1Demos.Count, 1);
    EXPECT_EQ(e.Living2Demos.Count, 2);
    // Count does not tell how many items exist. The first list has a Count of 1 and the second of
    // 2, yet indexes 0 to 2 must give an item in both.
    for (int i = 0; i < 3; ++i) {
        EXPECT_NE(e.Living1Demos.GetItem(i), nullptr);
        EXPECT_NE(e.Living2Demos.GetItem(i), nullptr);
    }
    // The expectations above do not stop the function on failure, so this check keeps a missing
    // item from being dereferenced.
    if (e.Living1Demos.GetItem(0) && e.Living2Demos.GetItem(1)) {
        EXPECT_EQ(e.Living1Demos.GetItem(0)->ParticipantNames[0].ToQString(), s.DemoName);
        EXPECT_EQ(e.Living1Demos.GetItem(0)->Kind, 1);
        EXPECT_EQ(e.Living2Demos.GetItem(1)->Prefix.ToQString(), s.Demo2Prefix);
        EXPECT_EQ(e.Living2Demos.GetItem(1)->Kind, 2);
    }
    EXPECT_EQ(e.SpeakerNotes.ToQString(), from(221800) ? s.SpeakerNotes : empty);
    EXPECT_EQ(e.SpeakerNotesImages.ToQString(), from(221800) ? s.SpeakerNotesImages : empty);

    // The weekend part.
    const PublicTalkInfo& w = e.PublicTalkInfo;
    // Version 1605 is the first with weekend data: a 1600 record must load with blank names and no
    // away talks, and a 1605 record with exactly one.
    const bool weekend = from(1605);
    EXPECT_EQ(w.PublicTalkConfirmed, from(24100001) ? s.PublicTalkConfirmed : true);
    // The Sunday of the week when the date is not stored.
    ExpectDate(w.MeetingDate, from(230800) ? s.MeetingDate : DateBytes{0, 45669.0}, "MeetingDate");
    ExpectDate(w.MeetingTime, from(240300) ? s.MeetingTime : DateBytes{0, kTenOClock}, "MeetingTime");
    EXPECT_EQ(w.OverrideTime, from(240300) && s.OverrideTime);
    EXPECT_EQ(w.PublicTalkChairman.ToQString(), weekend ? s.PublicTalkChairman : empty);
    EXPECT_EQ(w.PublicTalkSpeaker.ToQString(), weekend ? s.PublicTalkSpeaker : empty);
    EXPECT_EQ(w.PublicTalkSpeakerNotes.ToQString(), from(220001) ? s.PublicTalkSpeakerNotes : empty);
    EXPECT_EQ(w.PublicTalkSpeakerNotesImages.ToQString(), from(221100) ? s.PublicTalkSpeakerNotesImages : empty);
    EXPECT_EQ(w.PublicTalkSymposium, from(24100000) && s.PublicTalkSymposium);
    EXPECT_EQ(w.PublicTalkSpeaker2.ToQString(), from(24100000) ? s.PublicTalkSpeaker2 : empty);
    EXPECT_EQ(w.PublicTalkHospitality.ToQString(), weekend ? s.PublicTalkHospitality : empty);
    EXPECT_EQ(w.Misc.ToQString(), from(1621) ? s.Misc : empty);
    EXPECT_EQ(w.WatchtowerStudyTheme.ToQString(), from(1705) ? s.WatchtowerStudyTheme : empty);
    EXPECT_EQ(w.ExchangeNotes.ToQString(), from(24111200) ? s.ExchangeNotes : empty);
    if (weekend) {
        // A failed ASSERT leaves only this function, and the test that called it goes on. It is
        // needed here because the next line indexes the list.
        ASSERT_EQ(w.AwayTalks.size(), 1u);
        const AwayTalk& away = w.AwayTalks[0];
        EXPECT_EQ(away.Speaker.ToQString(), s.AwaySpeaker);
        EXPECT_EQ(away.Congregation.ToQString(), s.AwayCongregation);
        EXPECT_EQ(away.TalkNumber.ToQString(), from(201901) ? s.AwayTalkNumber : empty);
        if (from(241100)) {
            // The expected value flips twice. Below 241100 the talk is unconfirmed, from 241100 up
            // to 24100001 it is taken as confirmed, and from 24100002 on it is unconfirmed again.
            // The cases 24100001 and 24100002 sit on either side of the last change.
            EXPECT_EQ(away.Confirmed, !from(24100002));
            EXPECT_TRUE(away.OverrideTime);
            EXPECT_EQ(away.ExchangeNotes.ToQString(), from(24111200) ? QStringLiteral("away notes") : empty);
        } else {
            EXPECT_FALSE(away.Confirmed);
            EXPECT_TRUE(away.ExchangeNotes.IsEmpty());
            EXPECT_EQ(away.OverrideTime, from(240300));
        }
        // Day 45670 is 13 January 2025 in OLE dates, and 0.75 of a day is 18:00. Before 240300
        // both are expected as a valid date of zero, not as a null date.
        ExpectDate(away.MeetingDate, from(240300) ? DateBytes{0, 45670.0} : DateBytes{0, 0.0}, "away date");
        ExpectDate(away.MeetingTime, from(240300) ? DateBytes{0, 0.75} : DateBytes{0, 0.0}, "away time");
    } else {
        EXPECT_TRUE(w.AwayTalks.empty());
    }
    EXPECT_EQ(w.ServiceTalkTheme.ToQString(), from(17071) ? s.ServiceTalkTheme : empty);
    EXPECT_EQ(w.ServiceTalkSpeakerNotesImages.ToQString(), from(221800) ? s.ServiceTalkSpeakerNotesImages : empty);
    EXPECT_EQ(w.VideoConferenceCohost.ToQString(), from(201400) ? s.WeekendCohost : empty);
    EXPECT_EQ(w.ZoomAttendant.ToQString(), from(221701) ? s.WeekendZoom : empty);
    EXPECT_EQ(w.PrayerClose.ToQString(), from(201601) ? s.WeekendPrayerClose : empty);
    EXPECT_EQ(w.BibleVersesReader.ToQString(), from(200100) ? s.BibleVersesReader : empty);
    EXPECT_EQ(w.WeekendSongOpen, from(200100) ? s.WeekendSongs[0] : 0);
    EXPECT_EQ(w.WeekendSongEnd, from(200100) ? s.WeekendSongs[2] : 0);
    EXPECT_EQ(w.PublicTalkNumber, from(201600) ? s.PublicTalkNumber : 0);

    EXPECT_EQ(e.MinistryMeetingsIncluded, from(25010000) && s.MinistryMeetingsIncluded);
    if (from(25010000) && s.MinistryMeetingsIncluded) {
        // The meetings are keyed by number, with one entry under 2 and two under 6. The sizes are
        // asserted first because the lines below index into those lists. The time 0.375 is 9:00.
        ASSERT_EQ(e.MinistryMeetings.size(), 2u);
        ASSERT_EQ(e.MinistryMeetings.at(2).size(), 1u);
        ASSERT_EQ(e.MinistryMeetings.at(6).size(), 2u);
        EXPECT_EQ(e.MinistryMeetings.at(6)[1].Arrangement, 4);
        EXPECT_EQ(e.MinistryMeetings.at(6)[1].Conductor, CString(u"Cond C"));
        EXPECT_EQ(e.MinistryMeetings.at(2)[0].LocationMap, CString(u"map"));
        EXPECT_DOUBLE_EQ(static_cast<double>(e.MinistryMeetings.at(6)[0].Time), 0.375);
    } else {
        EXPECT_TRUE(e.MinistryMeetings.empty());
    }
    // Never stored.
    EXPECT_FALSE(e.Referenced);
}

// GoogleTest makes a new fixture object for each test, so the services environment is set up
// before a test body runs and torn down after it.
class WeekRecordArchiveTest : public ::testing::Test
{
protected:
    ServicesTestEnvironment env;
};

}  // namespace

TEST_F(WeekRecordArchiveTest, CurrentVersionLoadsEveryItemAndStoresTheSameBytes)
{
    const WeekSample sample;
    const QByteArray bytes = BuildWeekRecordObject(25010000, sample);
    std::unique_ptr<CChristianLifeMinistryEntry> week = LoadWeek(bytes);
    ASSERT_TRUE(week);
    ExpectLoadedSample(*week, sample, 25010000);

    // These two fields are changed after loading and the bytes must still match, which shows that
    // neither reaches the archive. Comparing as hex text makes a mismatch readable in the test
    // output.
    week->Referenced = true;
    week->ScheduleLastWeek = COleDateTime(2030, 1, 1, 0, 0, 0);
    EXPECT_EQ(StoreWeek(*week).toHex().toStdString(), bytes.toHex().toStdString());
}

TEST_F(WeekRecordArchiveTest, CurrentVersionMatchesTheLiteralDump)
{
    // A near-empty week, written out by hand byte by byte.
    const QByteArray dump = week_bytes::LoadHexFixture("week-current/minimal-record.hex");
    ASSERT_FALSE(dump.isEmpty());

    // Whatever is not set below keeps the value the constructor gave it. The dump therefore pins
    // those defaults too, and changing one that is stored breaks the comparison.
    CChristianLifeMinistryEntry week(true);
    week.WeekDate = COleDateTime(2025, 1, 6, 0, 0, 0);
    week.MidweekMeetingTime = COleDateTime(1899, 12, 30, 19, 0, 0);
    week.WeekendMeetingTime = COleDateTime(1899, 12, 30, 10, 0, 0);
    week.SpecialEventDate = COleDateTime(2025, 1, 6, 0, 0, 0);
    week.EventStartTime = COleDateTime(1899, 12, 30, 0, 0, 0);
    // A null date has to survive the trip as a status, which the loading half below checks again.
    week.EventFinishTime.SetStatus(COleDateTime::null);
    week.SetChairman(CString(u"Al"));
    week.Songs.SetAt(0, 0);
    week.Songs.SetAt(2, 150);
    week.ReminderInterval = 15;
    // 12 January 2025 is the Sunday of the week that starts on Monday 6 January.
    week.PublicTalkInfo.MeetingDate = COleDateTime(2025, 1, 12, 0, 0, 0);
    week.PublicTalkInfo.MeetingTime = COleDateTime(1899, 12, 30, 10, 0, 0);
    week.PublicTalkInfo.PublicTalkConfirmed = true;
    week.PublicTalkInfo.PublicTalkNumber = 12;
    EXPECT_EQ(StoreWeek(week).toHex().toStdString(), dump.toHex().toStdString());

    // Reads the fixture itself, not the bytes just stored, so loading is checked independently of
    // storing.
    std::unique_ptr<CChristianLifeMinistryEntry> loaded = LoadWeek(dump);
    ASSERT_TRUE(loaded);
    EXPECT_EQ(loaded->GetChairman(), CString(u"Al"));
    EXPECT_EQ(loaded->Songs[2], 150);
    EXPECT_EQ(loaded->ReminderInterval, 15);
    EXPECT_EQ(loaded->EventFinishTime.GetStatus(), COleDateTime::null);
    EXPECT_EQ(loaded->PublicTalkInfo.PublicTalkNumber, 12);
    EXPECT_EQ(loaded->PublicTalkInfo.MeetingDate, COleDateTime(2025, 1, 12, 0, 0, 0));
    EXPECT_FALSE(loaded->MinistryMeetingsIncluded);
}

TEST_F(WeekRecordArchiveTest, OlderVersionsLoadByTheirThresholds)
{
    struct Case
    {
        uint32_t version;
        bool explicitVersion;
    };
    // Version 1600 appears both with and without an explicit version, and both forms must load to
    // the same values. Add a case on each side when a threshold is added, as 1600 and 1605 do for
    // the weekend data.
    const Case cases[] = {
        {1600, false},    {1605, false},     {1707, false},     {17072, false},    {171801, true},
        {190000, true},   {202800, true},    {210040, true},    {220401, true},    {230101, true},
        {240300, true},   {241100, true},    {241200, true},    {242900, true},    {24100001, true},
        {24100002, true}, {24111200, true},  {1600, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "version " << c.version << (c.explicitVersion ? " (explicit)" : ""));
        // The sample is first reduced to the shape the old version could hold, and the same
        // reduced sample is then used for building and for checking.
        const WeekSample sample = OlderShapes(WeekSample(), c.version);
        std::unique_ptr<CChristianLifeMinistryEntry> week = LoadWeek(BuildWeekRecordObject(c.version, sample, c.explicitVersion));
        ASSERT_TRUE(week);
        ExpectLoadedSample(*week, sample, c.version);
    }
}

TEST_F(WeekRecordArchiveTest, SchemaAboveTheOldestExplicitVersionReadsAs17072)
{
    // A schema that is neither 7294 nor an older version: no u32 follows, the layout is 17072's.
    const WeekSample sample = OlderShapes(WeekSample(), 17072);
    QByteArray bytes = BuildWeekRecordObject(17072, sample, false);
    // In an archive the new-class tag takes the first two bytes and the schema the next two, low
    // byte first, so 30 75 reads as 0x7530. Only the schema changes; the data after it stays in
    // the 17072 layout.
    bytes[2] = char(0x30);
    bytes[3] = char(0x75); // schema 30000
    std::unique_ptr<CChristianLifeMinistryEntry> week = LoadWeek(bytes);
    ASSERT_TRUE(week);
    ExpectLoadedSample(*week, sample, 17072);
}

TEST_F(WeekRecordArchiveTest, OlderAwayTalkWithoutSpeakerIsDropped)
{
    WeekSample sample = OlderShapes(WeekSample(), 240300);
    // The speaker is cleared after the sample has been shaped, so the blank name is the only
    // difference from the 240300 case that loads with one away talk.
    sample.AwaySpeaker.clear();
    std::unique_ptr<CChristianLifeMinistryEntry> week = LoadWeek(BuildWeekRecordObject(240300, sample));
    ASSERT_TRUE(week);
    EXPECT_TRUE(week->PublicTalkInfo.AwayTalks.empty());
}

TEST_F(WeekRecordArchiveTest, TwoWeeksInOneArchiveShareTheClassNames)
{
    CChristianLifeMinistryEntry first(true);
    CChristianLifeMinistryEntry second(true);
    first.SetChairman(CString(u"One"));
    second.SetChairman(CString(u"Two"));
    const QByteArray bytes = Store([&](CArchive& ar) {
        ar.WriteObject(&first);
        ar.WriteObject(&second);
    });
    // The archive writes a class name once and refers back to it afterwards. Two weeks with
    // several demonstration items between them must therefore contain either name exactly once.
    EXPECT_EQ(bytes.count("CDemoItem"), 1);
    EXPECT_EQ(bytes.count("CChristianLifeMinistryEntry"), 1);

    Load(bytes, [&](CArchive& ar) {
        // Turning object references off must not affect references to classes, since the second
        // week depends on the class names read with the first.
        ar.SetAllowObjectReferences(false);
        std::unique_ptr<CObject> a(ar.ReadObject(RUNTIME_CLASS(CChristianLifeMinistryEntry)));
        std::unique_ptr<CObject> b(ar.ReadObject(RUNTIME_CLASS(CChristianLifeMinistryEntry)));
        EXPECT_EQ(static_cast<CChristianLifeMinistryEntry*>(a.get())->GetChairman(), CString(u"One"));
        EXPECT_EQ(static_cast<CChristianLifeMinistryEntry*>(b.get())->GetChairman(), CString(u"Two"));
        // This item comes from the second list of the second week, so it is reached only if the
        // class references before it were resolved correctly.
        EXPECT_NE(static_cast<CChristianLifeMinistryEntry*>(b.get())->Living2Demos.GetItem(2), nullptr);
    });
}

TEST_F(WeekRecordArchiveTest, ValuesThatDoNotFitAreRefusedBeforeAnythingIsWritten)
{
    struct Case
    {
        const char* name;
        std::function<void(CChristianLifeMinistryEntry&)> spoil;
    };
    // The values are ones that an unsigned or 16-bit field cannot hold. 65536 is the first number
    // past 16 bits, and 70000 would be cut to 4464 if it were converted without a check.
    const Case cases[] = {
        {"negative reminder unit", [](CChristianLifeMinistryEntry& w) { w.ReminderUnit = -1; }},
        {"negative reminder interval", [](CChristianLifeMinistryEntry& w) { w.ReminderInterval = -5; }},
        {"study point scheme", [](CChristianLifeMinistryEntry& w) { w.StudyPointSchemes[3] = 70000; }},
        {"weekend song", [](CChristianLifeMinistryEntry& w) { w.PublicTalkInfo.WeekendSongMiddle = -1; }},
        {"talk number", [](CChristianLifeMinistryEntry& w) { w.PublicTalkInfo.PublicTalkNumber = 65536; }},
        {"day key", [](CChristianLifeMinistryEntry& w) {
             w.MinistryMeetingsIncluded = true;
             w.MinistryMeetings[70000].resize(1);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CChristianLifeMinistryEntry week(true);
        c.spoil(week);
        CMemFile file;
        CArchive ar(&file, CArchive::store);
        // Serialize is called directly because WriteObject would put the class tag in the archive
        // first, and the file could then not be expected to stay empty.
        EXPECT_THROW(week.Serialize(ar), gsl::narrowing_error);
        // Closing flushes the archive's buffer into the file. Without it the length could be 0
        // even if some fields had been written before the exception.
        ar.Close();
        EXPECT_EQ(file.GetLength(), 0u);
    }
}

TEST_F(WeekRecordArchiveTest, ValuesOutOfTheirRangeAreRefusedOnLoading)
{
    // What the record's writers cannot take is the archive's error when read, not a later one.
    struct Case
    {
        const char* name;
        uint32_t unit, interval;
        uint16_t livingIndex;
        bool loads;
    };
    // The limit is four weeks in minutes: 4 * 7 * 24 * 60 = 40320, so 40320 loads and 40321 does
    // not. Unit 3 counts weeks, and 4 of them give the same limit. Unit 9 has no such limit, so
    // 500 passes, but 0xFFFFFFFB is -5 as a signed value and is refused. The living index may be 0
    // to 2.
    const Case cases[] = {
        {"four weeks in minutes", 0, 40320, 2, true},
        {"four weeks", 3, 4, 0, true},
        {"an unknown unit, as the calendar pages allow", 9, 500, 1, true},
        {"minutes beyond four weeks", 0, 40321, 0, false},
        {"weeks that overflow the minutes", 3, 0x7FFFFFFF, 0, false},
        {"a unit that is negative as a signed field", 0x80000000u, 1, 0, false},
        {"an interval that is negative as a signed field", 9, 0xFFFFFFFBu, 0, false},
        {"a fourth living item", 2, 1, 3, false},
        {"a living index of 65535", 2, 1, 0xFFFF, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        WeekSample sample;
        sample.ReminderUnit = c.unit;
        sample.ReminderInterval = c.interval;
        sample.LivingItemCountIndex = c.livingIndex;
        const QByteArray bytes = BuildWeekRecordObject(25010000, sample);
        if (c.loads) {
            std::unique_ptr<CChristianLifeMinistryEntry> week = LoadWeek(bytes);
            ASSERT_TRUE(week);
            // Accepted values must come back unchanged, so the loader may not clamp them or
            // replace an unknown unit with a known one.
            EXPECT_EQ(StoreWeek(*week).toHex().toStdString(), bytes.toHex().toStdString()) << "stored again as read";
            continue;
        }
        // A try block is used because the cause has to be checked as well as the exception type.
        // If nothing is thrown, the line after the load records the failure.
        try {
            LoadWeek(bytes);
            ADD_FAILURE() << "loaded";
        } catch (const CArchiveException& e) {
            EXPECT_EQ(e.m_cause, CArchiveException::badIndex);
        }
    }
}

TEST_F(WeekRecordArchiveTest, WrongDirectionIsTheArchivesError)
{
    CChristianLifeMinistryEntry week(true);
    CMemFile file;
    CArchive ar(&file, CArchive::store);
    try {
        ar.ReadObject(RUNTIME_CLASS(CChristianLifeMinistryEntry));
        ADD_FAILURE() << "no error";
    } catch (const CArchiveException& e) {
        // In MFC this cause means reading from an archive that was opened for storing, so the
        // error comes from the archive's direction and not from the record's contents.
        EXPECT_EQ(e.m_cause, CArchiveException::writeOnly);
    }
    // Abort closes the archive without throwing, which suits an archive that has just reported an
    // error.
    ar.Abort();
}
