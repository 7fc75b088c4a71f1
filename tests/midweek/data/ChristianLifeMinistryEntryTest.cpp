/*
 * Checks a week's meeting record by writing through its setters and initialiser and then reading
 * the raw arrays behind them, so the slot numbers themselves are part of what is fixed here. Later
 * tests collect the names held in a week, rename them, and replay recorded renames on weeks read
 * afterwards. Answers about the congregation come from a process-wide service pointer, which a
 * test replaces with a stub for its own duration. Profile options and the rename file are reached
 * through the environment each fixture holds, so that must exist before a record is initialised.
 */
#include "midweek/data/ChristianLifeMinistryEntry.h"
#include "midweek/data/TransferOptions.h"
#include "midweek/data/WeekMeetingServices.h"
#include "platform/afx/Clock.h"
#include "platform/afx/MessageBox.h"
#include "services/PublisherRenames.h"
#include "services/ServicesTestSupport.h"

#include <QFile>

#include <algorithm>

#include <gtest/gtest.h>

namespace {

// Gives the same answer for whatever date and congregation it is asked about, and keeps the last
// question so that a test can check what the record asked for.
class FixedCongregation : public IWeekMeetingServices
{
public:
    // Here 6 leads to a Saturday: the week of Monday 6 January 2025 gets its weekend meeting on 11
    // January. This is not the numbering of GetDayOfWeek, where Sunday is 1 and Saturday 7.
    int GetWeekendMeetingDay() const override { return 6; }
    CString GetLocalCongregationName() const override { return CString(u"Riverside"); }
    bool GetCongregationWeekendStartTime(const COleDateTime& date, const CString& congregation,
                                         COleDateTime& start) const override
    {
        lastDate = date;
        lastCongregation = congregation;
        // 30 December 1899 is day zero of COleDateTime, so the value carries a time alone. 15:30
        // differs from the 10:00 that Initialise passes, which shows which of the two the record
        // took.
        start = COleDateTime(1899, 12, 30, 15, 30, 0);
        return true;
    }
    // Mutable because the interface's query is const and still has to note its arguments.
    mutable COleDateTime lastDate;
    mutable CString lastCongregation;
};

// Installs a service for one scope and puts the earlier one back at the end, also when a failed
// ASSERT leaves the test early. Declare the service before this guard: locals are destroyed in
// reverse order, so the pointer is restored while the service still exists.
class ScopedWeekServices
{
public:
    explicit ScopedWeekServices(const IWeekMeetingServices* s) : m_previous(SetWeekMeetingServices(s)) {}
    ~ScopedWeekServices() { SetWeekMeetingServices(m_previous); }

private:
    // Borrowed, not owned; it is only handed back in the destructor.
    const IWeekMeetingServices* m_previous;
};

// Runs InitialiseWeek with fixed start times, 19:00 midweek and 10:00 at the weekend, so that
// tests vary only the date and the reset flag. The date is copied first, which keeps the caller's
// value out of reach of the call.
void Initialise(CChristianLifeMinistryEntry& week, const COleDateTime& date, bool reset)
{
    COleDateTime weekDate = date;
    COleDateTime midweek(1899, 12, 30, 19, 0, 0);
    COleDateTime weekend(1899, 12, 30, 10, 0, 0);
    week.InitialiseWeek(weekDate, midweek, weekend, reset);
}

// GoogleTest builds a new fixture for each test, so env is set up before the test body runs and
// torn down after it.
class WeekRecordTest : public ::testing::Test
{
protected:
    ServicesTestEnvironment env;
};

}  // namespace

TEST_F(WeekRecordTest, ConstructionGivesTheDocumentedDefaults)
{
    // The clock must be fixed before the record is built: the constructor takes the current time
    // for three of its dates, and exact comparison below needs a known one.
    ScopedFixedClock clock(COleDateTime(2025, 3, 4, 8, 9, 10));
    CChristianLifeMinistryEntry week(true);
    EXPECT_EQ(week.Songs.GetSize(), 3);
    EXPECT_EQ(week.Names.GetSize(), 10);
    EXPECT_EQ(week.Times.GetSize(), 13);
    EXPECT_EQ(week.Students[2].GetSize(), 9);
    EXPECT_EQ(week.StudyPoints[1].GetSize(), 5);
    EXPECT_EQ(week.StudentTalkKinds.GetSize(), 4);
    EXPECT_EQ(week.Version, 25010000u);
    EXPECT_EQ(week.ImageWidthPercent, 80);
    EXPECT_TRUE(week.ChairmanHandleSampleVideoAux1);
    EXPECT_TRUE(week.ChairmanHandleSampleVideoAux2);
    for (int scheme : week.StudyPointSchemes)
        EXPECT_EQ(scheme, 1);
    EXPECT_EQ(week.SpecialEventDate, COleDateTime(2025, 3, 4, 8, 9, 10));
    EXPECT_EQ(week.WeekendMeetingTime, COleDateTime(2025, 3, 4, 8, 9, 10));
    EXPECT_EQ(week.EventStartTime, COleDateTime(2025, 3, 4, 8, 9, 10));
    EXPECT_EQ(week.MemorialInfo.SongOpen, 25);
    // Passing true to the constructor creates the three items of both demonstration lists. Without
    // it GetItem returns null, as the bare record below shows, so callers have to check.
    for (CDemoInfo* demos : {&week.Living1Demos, &week.Living2Demos}) {
        for (int i = 0; i < 3; ++i) {
            ASSERT_NE(demos->GetItem(i), nullptr);
            EXPECT_EQ(demos->GetItem(i)->Kind, 0);
            EXPECT_EQ(demos->GetItem(i)->ParticipantCount, 0);
        }
    }
    CChristianLifeMinistryEntry bare;
    EXPECT_EQ(bare.Living1Demos.GetItem(0), nullptr);

    // The creation function builds a record without demonstration items.
    std::unique_ptr<CObject> created(RUNTIME_CLASS(CChristianLifeMinistryEntry)->CreateObject());
    // The downcast yields null for an object of another class, hence the ASSERT before it is used.
    // The unique_ptr keeps ownership; entry only points into it.
    auto* entry = DYNAMIC_DOWNCAST(CChristianLifeMinistryEntry, created.get());
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(entry->Living2Demos.GetItem(2), nullptr);
}

TEST_F(WeekRecordTest, AccessorsReachTheirSlotsAndRefuseBadIndexes)
{
    CChristianLifeMinistryEntry week(true);
    week.SetChairman(CString(u"Chair"));
    week.SetTreasures1Name(CString(u"T1"));
    week.SetTreasures2Name(CString(u"T2"));
    week.SetLiving1Name(CString(u"L1"));
    week.SetLiving2Name(CString(u"L2"));
    week.SetLiving3Name(CString(u"L3"));
    week.SetCBSConductorName(CString(u"Cond"));
    week.SetCBSReaderName(CString(u"Read"));
    week.SetPrayerOpen(CString(u"PO"));
    week.SetPrayerClose(CString(u"PC"));
    week.SetTeachingAuxClass2Name(CString(u"Aux2"));
    // Slots 3 and 7 stay empty because none of the setters above writes there. Slot 7 is filled
    // further down through SetItem.
    const char16_t* expected[] = {u"Chair", u"T1", u"T2", u"", u"L1", u"L2", u"L3", u"", u"Cond", u"Read"};
    for (int i = 0; i < 10; ++i)
        EXPECT_EQ(week.Names[i], CString(expected[i])) << i;
    EXPECT_EQ(week.GetChairman(), CString(u"Chair"));
    EXPECT_EQ(week.GetPrayerOpen(), CString(u"PO"));
    EXPECT_EQ(week.GetPrayerClose(), CString(u"PC"));
    EXPECT_EQ(week.TeachingNames[2], CString(u"Aux2"));

    // The name goes into the slot of the item's own number, but theme and time go one lower: item
    // 7 uses Names[7], Themes[6] and Times[6]. Items 0 and 8 lie just outside the accepted range
    // and throw.
    week.SetItem(7, CString(u"CO"), CString(u"Theme7"), CString(u"Talk"), CString(u"30"));
    EXPECT_EQ(week.Names[7], CString(u"CO"));
    EXPECT_EQ(week.Themes[6], CString(u"Theme7"));
    EXPECT_EQ(week.Times[6], CString(u"30"));
    EXPECT_THROW(week.SetItem(8, CString(), CString(), CString(), CString()), CInvalidArgException);
    EXPECT_THROW(week.SetItem(0, CString(), CString(), CString(), CString()), CInvalidArgException);

    // Each class has nine slots: slot 0 for the Bible reading, then a student and assistant pair
    // for items 1 to 4. Item n uses 2n - 1 and 2n, so item 4 lands in slots 7 and 8.
    week.SetStudentItem(1, 4, CString(u"Stu"), CString(u"Ass"), 0x0203);
    EXPECT_EQ(week.Students[1][7], CString(u"Stu"));
    EXPECT_EQ(week.Students[1][8], CString(u"Ass"));
    // Filled beforehand so that an output the getter leaves alone can be told from one it sets to
    // empty.
    CString student(u"keep"), assistant(u"keep");
    UINT point = 0;
    week.GetStudentItem(1, 4, student, assistant, point);
    EXPECT_EQ(student, CString(u"Stu"));
    EXPECT_EQ(point, 0x0203u);
    // Item 0 is the Bible reading slot: only its study point comes back.
    week.SetBibleReadingStudent(1, CString(u"Reader"), 7);
    student = CString(u"keep");
    week.GetStudentItem(1, 0, student, assistant, point);
    EXPECT_EQ(student, CString(u"keep"));
    EXPECT_EQ(point, 7u);
    EXPECT_THROW(week.GetStudentItem(1, 5, student, assistant, point), CInvalidArgException);
    // Names outside items 1-4 change nothing.
    week.SetStudentName(0, 0, CString(u"X"));
    // A wrong item number is ignored by the name setters, while a wrong class number throws, as
    // the calls after the loop show. Callers cannot rely on an exception to notice a bad item.
    week.SetAssistantName(0, 5, CString(u"X"));
    for (int i = 0; i < 9; ++i)
        EXPECT_TRUE(week.Students[0][i].IsEmpty());
    EXPECT_THROW(week.SetStudentName(3, 1, CString(u"X")), CInvalidArgException);
    EXPECT_THROW(week.SetBibleReadingStudent(-1, CString(), 0), CInvalidArgException);
    EXPECT_THROW(week.GetLesson(5), CInvalidArgException);

    week.SetStudentItemTimes(CString(u"1"), CString(u"2"), CString(u"3"), CString(u"4"));
    CString t1, t2, t3, t4;
    week.GetStudentItemTimes(t1, t2, t3, t4);
    EXPECT_EQ(week.Times[9], CString(u"1"));
    EXPECT_EQ(t4, CString(u"4"));

    week.SetCongregationBibleStudy(CString(u"C"), CString(u"R"), CString(u"Src"), CString(u"30"));
    CString c, r, s, m;
    week.GetCongregationBibleStudy(c, r, s, m);
    // Joining the four outputs checks their order too: conductor and reader swapped would give
    // "RCSrc30".
    EXPECT_EQ(c + r + s + m, CString(u"CRSrc30"));
}

TEST_F(WeekRecordTest, InitialiseWeekSetsTheNewProgramme)
{
    struct Case
    {
        COleDateTime date;
        // The minutes expected for the second item, which depend on the week: 8 for the week of 30
        // December 2019 and 10 for the very next one, 6 January 2020. The two cases stand on
        // either side of that change.
        const char16_t* gemsMinutes;
    };
    for (const Case& c : {Case{COleDateTime(2020, 1, 6, 0, 0, 0), u"10"}, Case{COleDateTime(2019, 12, 30, 0, 0, 0), u"8"}}) {
        CChristianLifeMinistryEntry week(true);
        // Initialising empties the demonstration list without discarding its items: Count and Kind
        // return to 0, while the prefix set here survives.
        week.Living1Demos.Count = 2;
        week.Living1Demos.GetItem(1)->Kind = 2;
        week.Living1Demos.SetItemPrefix(1, CString(u"kept"));
        Initialise(week, c.date, true);
        EXPECT_EQ(week.Times[1], CString(c.gemsMinutes));
        EXPECT_EQ(week.Methods[0], CString(u"Talk"));
        EXPECT_EQ(week.Methods[1], CString(u"Questions and Answers"));
        EXPECT_EQ(week.Themes[1], CString(u"Spiritual Gems"));
        EXPECT_EQ(week.Methods[2], CString(u"Discussion with Video"));
        EXPECT_EQ(week.Times[2], CString(u"15"));
        EXPECT_EQ(week.Times[4], CString(u"5"));
        EXPECT_EQ(week.Times[6], CString(u"30"));
        EXPECT_EQ(week.Times[7], CString(u"30"));
        EXPECT_EQ(week.Times[8], CString(u"4"));
        EXPECT_EQ(week.Times[12], CString(u"3"));
        EXPECT_EQ(week.StudentTalkTypes[0], CString(u"Bible Reading"));
        EXPECT_EQ(week.StudentTalkTypes[4], CString(u"Initial Call"));
        EXPECT_EQ(week.Lessons[0], 5);
        // Initialising moves the first scheme from the constructor's 1 to 0; the last one keeps 1.
        EXPECT_EQ(week.StudyPointSchemes[0], 0);
        EXPECT_EQ(week.StudyPointSchemes[4], 1);
        EXPECT_TRUE(week.StudentItemIncluded[2]);
        EXPECT_FALSE(week.StudentItemIncluded[3]);
        EXPECT_EQ(week.Time, CString(u"10"));
        EXPECT_EQ(week.Teaching2Time, CString(u"10"));
        EXPECT_EQ(week.Living1Demos.Count, 0);
        EXPECT_EQ(week.Living1Demos.GetItem(1)->Kind, 0);
        EXPECT_EQ(week.Living1Demos.GetItem(1)->Prefix, CString(u"kept"));
        EXPECT_TRUE(week.PublicTalkInfo.PublicTalkConfirmed);
        // No congregation known: the weekend starts at the given time, on the Sunday of the week.
        EXPECT_EQ(week.PublicTalkInfo.MeetingTime, COleDateTime(1899, 12, 30, 10, 0, 0));
        // GetDayOfWeek counts from Sunday as 1. Six days after Monday 6 January 2020 is Sunday 12
        // January.
        EXPECT_EQ(week.PublicTalkInfo.MeetingDate.GetDayOfWeek(), 1);
        EXPECT_EQ(week.PublicTalkInfo.MeetingDate, c.date + COleDateTimeSpan(6, 0, 0, 0));
    }
}

TEST_F(WeekRecordTest, InitialiseWeekResetsEventsAndNotesOnlyWhenAsked)
{
    // This option reaches the record only on a reset, so the flag expected below equals reset
    // itself.
    env.App().WriteProfileInt(u"Options", u"MWB_IncludeNextWeeksStudentsDefault", 1);
    // Turns off the confirmed status, which is on in the test above where the option is not
    // written. It applies with and without a reset.
    env.App().WriteProfileInt(u"Options", u"PublicTalks_DefaultConfirmedStatus", 0);
    for (bool reset : {false, true}) {
        CChristianLifeMinistryEntry week(true);
        week.SpecialEvent = true;
        week.Memorial = true;
        week.SpecialEventTitle = CString(u"Event");
        week.OpeningComments = CString(u"Hello");
        week.OpeningAnnouncements.push_back(CString(u"News"));
        week.Locked = true;
        week.MinistryMeetingsIncluded = true;
        week.MinistryMeetings[2].resize(1);
        Initialise(week, COleDateTime(2025, 1, 6, 0, 0, 0), reset);
        EXPECT_EQ(week.SpecialEvent, !reset);
        EXPECT_EQ(week.Memorial, !reset);
        EXPECT_EQ(week.SpecialEventTitle.IsEmpty(), reset);
        EXPECT_EQ(week.OpeningComments.IsEmpty(), reset);
        EXPECT_EQ(week.OpeningAnnouncements.empty(), reset);
        EXPECT_EQ(week.IncludeNextWeeksStudents, reset);
        // The lock outlives even a reset, whereas the ministry meetings are cleared in both
        // passes.
        EXPECT_TRUE(week.Locked);
        EXPECT_FALSE(week.MinistryMeetingsIncluded);
        EXPECT_TRUE(week.MinistryMeetings.empty());
        EXPECT_FALSE(week.PublicTalkInfo.PublicTalkConfirmed);
    }
}

TEST_F(WeekRecordTest, InitialiseWeekAsksForTheCongregationsWeekendStart)
{
    FixedCongregation congregation;
    ScopedWeekServices installed(&congregation);
    CChristianLifeMinistryEntry week(true);
    Initialise(week, COleDateTime(2025, 1, 6, 0, 0, 0), true);
    EXPECT_EQ(congregation.lastCongregation, CString(u"Riverside"));
    // The question is put for the meeting's own date, Saturday the 11th, and not for the Monday
    // that names the week.
    EXPECT_EQ(congregation.lastDate, COleDateTime(2025, 1, 11, 0, 0, 0));
    EXPECT_EQ(week.PublicTalkInfo.MeetingDate, COleDateTime(2025, 1, 11, 0, 0, 0));
    EXPECT_EQ(week.PublicTalkInfo.MeetingTime, COleDateTime(1899, 12, 30, 15, 30, 0));
}

TEST_F(WeekRecordTest, AssignedNamesFollowTheSelection)
{
    CChristianLifeMinistryEntry week(true);
    week.SetChairman(CString(u"Chair"));
    week.SetPrayerClose(CString(u"Pray"));
    // Must not turn up in the result: nothing here marks this class as included, unlike the second
    // teaching part below.
    week.TeachingNames.SetAt(0, CString(u"NotHeld"));
    week.Teaching2Included = true;
    week.Teaching2Names.SetAt(1, CString(u"Teach2"));
    week.VideoConferenceHost = CString(u"Host");
    // The assistant repeats the chairman's name on purpose. The expected list has "Chair" twice,
    // and within an item the assistant comes before the student.
    week.SetStudentItem(0, 1, CString(u"Stu"), CString(u"Chair"), 0);
    week.PublicTalkInfo.WatchtowerReader = CString(u"WtR");
    week.PublicTalkInfo.PublicTalkSpeaker = CString(u"Visitor");
    week.PublicTalkInfo.PublicTalkCongregation = CString(u"Elsewhere");
    week.PublicTalkInfo.ZoomAttendant = CString(u"Zoom");

    CStringArray names;
    week.GetAssignedNames(names, nullptr);
    QStringList all;
    for (int i = 0; i < names.GetSize(); ++i)
        all << names[i].ToQString();
    // Duplicates are kept; the visiting speaker of another congregation is not ours.
    EXPECT_EQ(all, (QStringList{"Chair", "Pray", "Teach2", "Host", "Chair", "Stu", "WtR", "Zoom"}));

    // With only the weekend selected the reader remains; the Zoom attendant drops out although
    // that name is also stored in the weekend's record.
    TransferOptions onlyWeekend;
    onlyWeekend.Weekend = true;
    week.GetAssignedNames(names, &onlyWeekend);
    ASSERT_EQ(names.GetSize(), 1);
    EXPECT_EQ(names[0], CString(u"WtR"));

    // A special event leaves the week without assigned names, unless it is a circuit visit, which
    // brings all eight back. The same array runs through 8, 1, 0 and 8 names, so each call
    // replaces its contents.
    week.SpecialEvent = true;
    week.GetAssignedNames(names, nullptr);
    EXPECT_EQ(names.GetSize(), 0);
    week.CircuitVisit = true;
    week.GetAssignedNames(names, nullptr);
    EXPECT_EQ(names.GetSize(), 8);
}

TEST_F(WeekRecordTest, ARenamedPublisherGetsTheNewNameInEveryRoleOfTheWeek)
{
    CChristianLifeMinistryEntry week(true);
    week.SetChairman(CString(u"Carl"));
    // Begins with the old name, to show that a rename compares whole names and not parts.
    week.SetPrayerClose(CString(u"Carla"));
    week.VideoConferenceHost = CString(u"Carl");
    week.SetStudentItem(0, 1, CString(u"Stu"), CString(u"Carl"), 0);
    week.Living1Demos.CreateItems();
    week.Living1Demos.SetParticipantName(0, 1, CString(u"Carl"));
    week.PublicTalkInfo.WatchtowerReader = CString(u"Carl");
    week.PublicTalkInfo.PrayerClose = CString(u"Carl");
    // A visiting speaker is the congregation database's, which renames its speakers itself.
    week.PublicTalkInfo.PublicTalkSpeaker = CString(u"Carl");
    week.PublicTalkInfo.PublicTalkCongregation = CString(u"Elsewhere");

    EXPECT_TRUE(RenamePersonInWeek(week, CString(u"Carl"), CString(u"Karl")));
    CStringArray names;
    week.GetAssignedNames(names, nullptr);
    QStringList all;
    for (int i = 0; i < names.GetSize(); ++i)
        all << names[i].ToQString();
    // This holds although the visiting speaker is still "Carl", because the name list leaves out
    // speakers of another congregation. The speaker is therefore checked directly below.
    EXPECT_FALSE(all.contains(QStringLiteral("Carl"))) << all.join(u',').toStdString();
    EXPECT_TRUE(all.contains(QStringLiteral("Carla"))) << "only whole names";
    EXPECT_EQ(week.Living1Demos.GetItem(0)->ParticipantNames[1], CString(u"Karl"));
    EXPECT_EQ(week.PublicTalkInfo.PrayerClose, CString(u"Karl"));
    EXPECT_EQ(week.PublicTalkInfo.PublicTalkSpeaker, CString(u"Carl"));
    EXPECT_FALSE(RenamePersonInWeek(week, CString(u"Carl"), CString(u"Karl"))) << "nothing left to rename";
}

TEST_F(WeekRecordTest, RecordedRenamesReachAWeekReadLaterUnlessTheOldNameIsTakenAgain)
{
    // The order of recording matters, since a later rename can continue an earlier one: "Ann"
    // becomes "Anna" and then "Anne".
    ASSERT_TRUE(RecordPublisherRename(CString(u"Ann"), CString(u"Anna")));
    ASSERT_TRUE(RecordPublisherRename(CString(u"Anna"), CString(u"Anne"))); // renamed twice
    ASSERT_TRUE(RecordPublisherRename(CString(u"Bob"), CString(u"Rob")));   // a new Bob came since
    ASSERT_TRUE(RecordPublisherRename(CString(u"Cy"), CString(u"Cyd")));
    ASSERT_TRUE(RecordPublisherRename(CString(u"Cyd"), CString(u"Cy")));    // and back again
    std::vector<PublisherRename> renames;
    ASSERT_TRUE(LoadPublisherRenames(renames));
    ASSERT_EQ(renames.size(), 5u);
    EXPECT_EQ(renames[1].oldName, CString(u"Anna"));

    // The names in use today. "Bob" is among them, so the rename from Bob to Rob is not applied to
    // a week that says Bob; "Cy" likewise stays, while "Cyd" is no longer in use and goes back to
    // "Cy".
    const std::vector<CString> publishers{CString(u"Anne"), CString(u"Bob"), CString(u"Rob"), CString(u"Cy")};
    const auto isPublisher = [&publishers](const CString& name) {
        return std::find(publishers.begin(), publishers.end(), name) != publishers.end();
    };
    const struct { const char16_t* before; const char16_t* after; } cases[] = {
        {u"Ann", u"Anne"}, {u"Anna", u"Anne"}, {u"Bob", u"Bob"}, {u"Cy", u"Cy"}, {u"Cyd", u"Cy"}, {u"Dan", u"Dan"},
    };
    for (const auto& c : cases) {
        CChristianLifeMinistryEntry first(true);
        CChristianLifeMinistryEntry second(true);
        first.SetChairman(CString(c.before));
        second.PublicTalkInfo.PublicTalkChairman = CString(c.before);
        // A null entry among the weeks is skipped. The result is true if a name was changed, so
        // for "Bob", "Cy" and "Dan" it is false.
        const bool changed = FollowRecordedRenames({&first, nullptr, &second}, renames, isPublisher);
        EXPECT_EQ(first.GetChairman(), CString(c.after)) << QString::fromUtf16(c.before).toStdString();
        EXPECT_EQ(second.PublicTalkInfo.PublicTalkChairman, CString(c.after));
        EXPECT_EQ(changed, CString(c.before) != CString(c.after));
    }

    // A damaged file is named, kept as it is, and neither read nor written over.
    const QString path = GetPublisherRenamesPath().ToQString();
    // Cut off inside a tag, so it cannot be parsed as XML.
    ASSERT_TRUE(ServicesTestEnvironment::WriteBytes(path, "<PublisherRenames><Rename Old=\"A\""));
    QStringList shown;
    // Collects the message texts and answers OK, so no box waits for a user. The handler refers to
    // the local list, so the previous one has to be restored before this test ends.
    const MessageBoxHandler previous = AfxSetMessageBoxHandler([&shown](const QString& text, UINT, UINT) {
        shown << text;
        return IDOK;
    });
    EXPECT_FALSE(LoadPublisherRenames(renames));
    // The vector still held the five renames from above; a failed load empties it, so old entries
    // are not mistaken for the file's.
    EXPECT_TRUE(renames.empty());
    EXPECT_FALSE(RecordPublisherRename(CString(u"Eve"), CString(u"Eva")));
    AfxSetMessageBoxHandler(previous);
    EXPECT_FALSE(shown.isEmpty());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), QByteArray("<PublisherRenames><Rename Old=\"A\""));
}

TEST_F(WeekRecordTest, StudentNamesKeepTheirFirstRoleAndScanTheClassesInUse)
{
    CChristianLifeMinistryEntry week(true);
    week.SetBibleReadingStudent(0, CString(u"Reader"), 0);
    week.SetStudentItem(0, 1, CString(u"Ann"), CString(u"Bea"), 0);
    week.SetStudentItem(0, 2, CString(u"Bea"), CString(u"Ann"), 0);
    week.SetStudentItem(2, 3, CString(u"Cid"), CString(), 0);
    std::map<CString, int> names;
    week.GetStudentNames(names, false);
    // "Cid" is missing because class 2 is not in use yet. In class 0 the slots read Reader, Ann,
    // Bea, Bea, Ann from 0 to 4, and the values below match the first slot of each name.
    EXPECT_EQ(names.size(), 3u);
    EXPECT_EQ(names[CString(u"Ann")], 1);
    EXPECT_EQ(names[CString(u"Bea")], 2);
    // Reading a missing key with operator[] would give 0 as well, so it is the size checked above
    // that proves the reader is there.
    EXPECT_EQ(names[CString(u"Reader")], 0);

    week.AuxClass2 = true;
    // The map is emptied before it is filled again: "Reader" was in it from the first call, and is
    // gone now that the Bible reading is left out.
    week.GetStudentNames(names, true);
    EXPECT_EQ(names.count(CString(u"Reader")), 0u);
    EXPECT_EQ(names.count(CString(u"Cid")), 1u);
}

TEST_F(WeekRecordTest, SmallQueries)
{
    CChristianLifeMinistryEntry week(true);
    // A special event without a valid date counts as a midweek one.
    week.SpecialEventDate.SetStatus(COleDateTime::invalid);
    EXPECT_TRUE(week.IsMidweekEvent());
    week.SpecialEventDate = COleDateTime(2025, 4, 13, 0, 0, 0); // a Sunday
    EXPECT_FALSE(week.IsMidweekEvent());
    week.SpecialEventDate = COleDateTime(2025, 4, 10, 0, 0, 0);
    EXPECT_TRUE(week.IsMidweekEvent());

    EXPECT_TRUE(CChristianLifeMinistryEntry::IsVideoMethod(CString(u"Return Visit Video")));
    // The comparison is case-sensitive, so a method's text must be stored exactly as written.
    EXPECT_FALSE(CChristianLifeMinistryEntry::IsVideoMethod(CString(u"return visit video")));
    EXPECT_FALSE(CChristianLifeMinistryEntry::IsVideoMethod(CString(u"Talk")));

    for (int i = 0; i < 5; ++i)
        week.Lessons.SetAt(i, static_cast<WORD>(10 + i));
    // Copies the five lessons into the study points of the classes, item by item: lesson 4 holds
    // 14 and arrives as item 4 of class 2.
    week.ApplyLessonsToStudyPoints();
    EXPECT_EQ(week.StudyPoints[2][4], 14);
    EXPECT_EQ(week.StudyPoints[0][0], 10);

    week.SetVideoconferenceInfo(55, CString(u"p.png"), CString(u"b"), CString(u"a"), 1);
    EXPECT_EQ(week.ImageWidthPercent, 55);
    EXPECT_EQ(week.ImagePath, CString(u"p.png"));
    EXPECT_EQ(week.VideoconferenceType, 1);

    CChristianLifeMinistryEntryException e(CString(u"No meeting"));
    EXPECT_EQ(e.m_strMessage, CString(u"No meeting"));
}
