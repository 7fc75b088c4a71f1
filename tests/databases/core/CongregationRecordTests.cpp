// The congregation manager's and the speaker dialog's records: meeting days and times, time
// changes, links, talk numbers, and applying, renaming, deleting and moving through the library.
#include "databases/core/CongregationLinks.h"
#include "databases/core/CongregationRecord.h"
#include "databases/core/CongregationSpeaker.h"

#include "platform/afx/Clock.h"
#include "services/ServicesTestSupport.h"
#include "services/ToolsAccess.h"
#include "services/WeekHelpers.h"
#include "toolslib/ToolsLibrary.h"

#include <gtest/gtest.h>

#include <QFile>

namespace {

using ToolsLib::CongregationPtr;
using ToolsLib::CToolsLibrary;
using ToolsLib::SpeakerPtr;

// Builds the dates of these tests with the seconds at zero. Without an hour it gives midnight, so
// a date made here equals a stored day that carries no time.
COleDateTime Day(int y, int m, int d, int h = 0, int min = 0)
{
    return COleDateTime(y, m, d, h, min, 0);
}

// Weekdays count from Sunday as 0 to Saturday as 6, and the time of day does not matter: 23:59 on
// a Saturday still gives 6. A date that is not valid gives -1, which lies outside the range.
TEST(CongregationMeetingTimes, DaysAndTimesAtTheirBoundaries)
{
    // 2024-03-03 is a Sunday, 2024-03-09 a Saturday.
    EXPECT_EQ(MeetingDayOfDate(Day(2024, 3, 3)), 0);
    EXPECT_EQ(MeetingDayOfDate(Day(2024, 3, 9, 23, 59)), 6);
    // In MFC a default COleDateTime counts as a valid zero date, so the status has to be set by
    // hand to get a date that is refused.
    COleDateTime invalid;
    invalid.SetStatus(COleDateTime::invalid);
    EXPECT_EQ(MeetingDayOfDate(invalid), -1);
    // The second argument is the fallback, here 4. Days 0 and 6 are the ends of the range and pass
    // unchanged, while -1 and 7 lie just outside it and both come back as 4.
    const struct
    {
        int day;
        int expected;
    } days[] = {{-1, 4}, {0, 0}, {6, 6}, {7, 4}};
    for (const auto& c : days)
        EXPECT_EQ(CheckedMeetingDay(c.day, 4), c.expected) << c.day;

    // A meeting time keeps only the clock time and is placed on 30 December 1899, the zero day of
    // COleDateTime. Times taken from different dates can then be compared directly: 23:59 on 5 May
    // 2024 becomes 23:59 on the zero day.
    const COleDateTime late = ToMeetingTime(Day(2024, 5, 5, 23, 59), MeetingTime(10, 0));
    EXPECT_EQ(late, Day(1899, 12, 30, 23, 59));
    // Midnight on the zero day is the number 0, yet it is a real time. It must not be taken for a
    // missing value and replaced by the 10:00 fallback, which is for an invalid date.
    EXPECT_EQ(ToMeetingTime(Day(1899, 12, 30, 0, 0), MeetingTime(10, 0)), Day(1899, 12, 30, 0, 0));
    EXPECT_EQ(ToMeetingTime(invalid, MeetingTime(10, 0)), Day(1899, 12, 30, 10, 0));
}

TEST(CongregationTimeChanges, DefaultsAndTheRowsInUse)
{
    // The default first day is 1 January of the current year, so the clock is fixed to make that
    // year 2026 whenever the test runs.
    ScopedFixedClock clock(Day(2026, 12, 16, 9, 30));
    const MeetingTimeChanges fresh;
    EXPECT_EQ(fresh.m_nNoChanges, 1);
    EXPECT_EQ(fresh.m_dtValidFrom, Day(2026, 1, 1));
    EXPECT_EQ(fresh.m_dtCurrentMeetingTime, MeetingTime(10, 0));
    EXPECT_EQ(fresh.m_dtNewMeetingTime[1], MeetingTime(14, 0));
    EXPECT_EQ(fresh.m_dtNewMeetingTime[3], MeetingTime(20, 0));
    EXPECT_EQ(fresh.m_nMonthsIndex[4], 11);
    // The number index starts at two changes, so the last row in use is the index plus 2: index 0
    // opens rows 1 and 2, index 3 opens rows 1 to 5. The first case has index 3 as well, but its
    // no-changes flag closes each row.
    const struct
    {
        int noChanges;
        int numberIndex;
        int lastRow;
    } rows[] = {{1, 3, 0}, {0, 0, 2}, {0, 2, 4}, {0, 3, 5}};
    for (const auto& c : rows) {
        MeetingTimeChanges changes;
        changes.m_nNoChanges = c.noChanges;
        changes.m_nNumberIndex = c.numberIndex;
        for (int row = 1; row <= 5; ++row)
            EXPECT_EQ(IsTimeChangeRowEnabled(changes, row), row <= c.lastRow) << c.numberIndex << " row " << row;
    }
}

// Runs the record functions against a real database file in the test's data folder. A test changes
// records through Apply or the library helpers, then calls Open to replace the library with one
// read from disk. What Get returns after that was really saved, not just held in memory.
class CongregationStore : public ::testing::Test
{
protected:
    void SetUp() override
    {
        QDir().mkpath(GetAppDataFolder().ToQString());
        Open();
    }
    // Builds a new library from the file and hands the same one to the application object, so that
    // code reaching the library either way sees the same records. Records fetched before this call
    // belong to the previous library and have to be fetched again.
    void Open()
    {
        auto tools = std::make_shared<CToolsLibrary>();
        tools->SetLogFile(CString(env.Root() + QStringLiteral("/tools.log")));
        tools->OpenCongregationDatabase(CString(DatabasePath()));
        library = tools;
        env.App().m_pToolsLibrary = library;
    }
    QString DatabasePath() const
    {
        return GetAppDataFolder().ToQString() + QStringLiteral("HLVN_CongregationDatabase.XML");
    }
    // The pointer stays empty when no congregation has the name, which the tests use as their
    // check that a record is missing. Assert it before following it where the record may not be
    // there.
    CongregationPtr Get(const char16_t* name)
    {
        CongregationPtr c;
        library->GetCongregation(CString(name), c);
        return c;
    }
    // The loaded name is the one the form was filled from, and is empty when nothing was shown.
    // With adding false, a form name that differs from it means a rename; with adding true the
    // loaded record is left alone.
    CongregationApplyResult Apply(const CongregationForm& form, const CString& loaded, bool adding)
    {
        return ApplyCongregation(library, form, loaded, adding, histories);
    }
    CongregationForm Form(const char16_t* name)
    {
        CongregationForm form;
        form.name = CString(name);
        return form;
    }

    // Members are built in the order they are declared. The environment has to come before the
    // histories, whose paths are worked out from the data folder as soon as they are constructed.
    ServicesTestEnvironment env;
    IToolsLibraryPtr library;
    PublisherHistoryFiles histories{GetAppDataFolder() + u"AssignHistory.XML",
                                    GetAppDataFolder() + u"ForeignAssignHistory.XML"};
};

TEST_F(CongregationStore, FourTimeChangesAndTheNoChangesFlagSurviveAReload)
{
    ScopedFixedClock clock(Day(2026, 12, 16));
    CongregationForm form = Form(u"East");
    form.weekendTime = MeetingTime(13, 30);
    form.weekendDay = 6;
    form.midweekDay = 0;
    // The current time of 9:00 differs from the weekend time of 13:30 on purpose, so a later check
    // can tell which of the two a result came from.
    form.timeChanges.m_nNoChanges = 0;
    form.timeChanges.m_dtValidFrom = Day(2026, 1, 1);
    form.timeChanges.m_dtCurrentMeetingTime = MeetingTime(9, 0);
    // Index 2 means four changes, so the first four month entries are in use and the fifth, 7, is
    // spare. A month entry is one less than the number of months: 2 stands for three months and 35
    // for thirty-six.
    form.timeChanges.m_nNumberIndex = 2;
    form.timeChanges.m_nMonthsIndex = {2, 5, 0, 35, 7};
    form.timeChanges.m_dtNewMeetingTime[3] = MeetingTime(17, 45);
    ASSERT_EQ(Apply(form, CString(), true).outcome, CongregationApplyOutcome::Stored);
    // The same form is applied again with only the name and the flag altered. West therefore goes
    // in with the full list of changes still in the form, which must have no effect once the flag
    // is set.
    form.name = CString(u"West");
    form.timeChanges.m_nNoChanges = 1;
    ASSERT_EQ(Apply(form, CString(), true).outcome, CongregationApplyOutcome::Stored);

    Open();
    CongregationForm east;
    ReadCongregationForm(*Get(u"East"), east);
    EXPECT_EQ(east.timeChanges.m_nNoChanges, 0);
    EXPECT_EQ(east.timeChanges.m_nNumberIndex, 2) << "four changes";
    EXPECT_EQ(east.timeChanges.m_nMonthsIndex[0], 2);
    EXPECT_EQ(east.timeChanges.m_nMonthsIndex[3], 35);
    EXPECT_EQ(east.timeChanges.m_dtNewMeetingTime[3], MeetingTime(17, 45));
    EXPECT_EQ(east.timeChanges.m_dtCurrentMeetingTime, MeetingTime(9, 0));
    EXPECT_EQ(east.weekendDay, 6);
    EXPECT_EQ(east.midweekDay, 0);
    // The first change comes three months after 1 January; the meeting time follows it.
    DATE time = 0;
    // On 2 April the first change, due on 1 April, is already in force. Its time was not set in
    // the form, so it is the default 10:00, which can be confused neither with the 9:00 before the
    // change nor with the weekend's 13:30.
    ASSERT_EQ(library->GetMeetingTimeOnDate(CString(u"East"), Day(2026, 4, 2).m_dt, true, &time), S_OK);
    EXPECT_EQ(COleDateTime(time), MeetingTime(10, 0));

    CongregationForm west;
    ReadCongregationForm(*Get(u"West"), west);
    EXPECT_EQ(west.timeChanges.m_nNoChanges, 1);
    // The form was applied with 9:00 here. With the no-changes flag set, reading the record back
    // gives the weekend time as the current time instead.
    EXPECT_EQ(west.timeChanges.m_dtCurrentMeetingTime, MeetingTime(13, 30)) << "the weekend time";
    EXPECT_EQ(west.timeChanges.m_dtValidFrom, Day(2026, 1, 1));
    ASSERT_EQ(library->GetMeetingTimeOnDate(CString(u"West"), Day(2026, 4, 2).m_dt, true, &time), S_OK);
    EXPECT_EQ(COleDateTime(time), MeetingTime(13, 30)) << "kept changes do not count with no changes ticked";
}

// A stored list of changes without its first day (a file of another make) is dated from 1 January
// when the congregation is applied: a change without its day would refuse the whole database.
TEST_F(CongregationStore, ChangesWithoutTheirFirstDayAreStoredDated)
{
    ScopedFixedClock clock(Day(2026, 12, 16));
    // The file is written directly, because a form carries a first day by default and so could not
    // produce this state. It has to be in place before Open, which reads it.
    QFile file(DatabasePath());
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write("<CongregationDatabase><Congregation Name=\"East\"><TimeChanges NoChanges=\"false\">"
               "<Change ValidFrom=\"2026-04-01T00:00:00\" MeetingTime=\"1899-12-30T14:00:00\"/>"
               "<Change ValidFrom=\"2026-10-01T00:00:00\" MeetingTime=\"1899-12-30T10:00:00\"/></TimeChanges>"
               "</Congregation></CongregationDatabase>");
    // Closing writes out what is still buffered. Opening the database earlier could read a file
    // that is empty or cut short.
    file.close();
    Open();
    CongregationForm east;
    ReadCongregationForm(*Get(u"East"), east);
    EXPECT_EQ(east.timeChanges.m_nNoChanges, 0);
    EXPECT_EQ(east.timeChanges.m_dtValidFrom, Day(2026, 1, 1));
    // The form gets the name it was loaded under, so the Apply below updates East in place and is
    // not treated as a rename.
    east.name = CString(u"East");
    ASSERT_EQ(Apply(east, CString(u"East"), false).outcome, CongregationApplyOutcome::Stored);
    Open();
    ASSERT_TRUE(Get(u"East")) << "the database loads again";
    // Both changes must still be there after the round trip, each with a valid day. Checking the
    // count first keeps the loop from passing on an empty list.
    const ToolsLib::TimeChanges& stored = *Get(u"East")->GetTimeChanges();
    ASSERT_EQ(stored.GetCount(), 2);
    for (const ToolsLib::TimeChange& change : stored.Changes())
        EXPECT_EQ(change.validFrom.GetStatus(), COleDateTime::valid);
}

TEST_F(CongregationStore, RenameReachesBothHistoriesByWholeName)
{
    // East stands in two different elements, and East Side begins with the same word. A plain text
    // replacement would turn the latter into Eastgate Side, so the rename has to compare whole
    // element contents.
    const QByteArray history = "<AssignHistory><Week><PublicTalkInfo><PublicTalkCongregation>East</PublicTalkCongregation>"
                               "</PublicTalkInfo><Congregation>East Side</Congregation><Congregation>East</Congregation>"
                               "</Week></AssignHistory>";
    ServicesTestEnvironment::WriteBytes(histories.congregation.ToQString(), history);
    ServicesTestEnvironment::WriteBytes(histories.foreignGroup.ToQString(), history);
    ASSERT_EQ(Apply(Form(u"East"), CString(), true).outcome, CongregationApplyOutcome::Stored);
    ASSERT_EQ(Apply(Form(u"North"), CString(), true).outcome, CongregationApplyOutcome::Stored);

    // Three refusals: renaming to a name in use, renaming to nothing, and adding a name in use.
    // They must leave the library as it was, because the rename that follows still has to find
    // East under its old name.
    EXPECT_EQ(Apply(Form(u"North"), CString(u"East"), false).outcome, CongregationApplyOutcome::Duplicate);
    EXPECT_EQ(Apply(Form(u""), CString(u"East"), false).outcome, CongregationApplyOutcome::EmptyName);
    EXPECT_EQ(Apply(Form(u"North"), CString(), true).outcome, CongregationApplyOutcome::Duplicate);

    const CongregationApplyResult renamed = Apply(Form(u"Eastgate"), CString(u"East"), false);
    EXPECT_EQ(renamed.outcome, CongregationApplyOutcome::Stored);
    EXPECT_TRUE(renamed.renamed);
    EXPECT_FALSE(renamed.historyFailed);
    // Both history files started with the same bytes, so the same checks hold for each. Leaving
    // one of them out of a rename would show here.
    for (const CString& path : {histories.congregation, histories.foreignGroup}) {
        const QByteArray text = ServicesTestEnvironment::ReadBytes(path.ToQString());
        EXPECT_TRUE(text.contains("<PublicTalkCongregation>Eastgate</PublicTalkCongregation>")) << text.constData();
        EXPECT_TRUE(text.contains("<Congregation>East Side</Congregation>")) << "only whole names";
        EXPECT_TRUE(text.contains("<Congregation>Eastgate</Congregation>"));
    }
    Open();
    // Exactly two names after the reload show that the rename replaced East and did not store
    // Eastgate beside it.
    CStringArray names;
    ToolsGetCongregationNames(library, names);
    ASSERT_EQ(names.GetSize(), 2);
    EXPECT_TRUE(Get(u"Eastgate") && Get(u"North") && !Get(u"East"));
}

// A rename whose save fails touches neither history, and the library keeps the name on disk.
TEST_F(CongregationStore, ARenameWhoseSaveFailsLeavesTheHistoriesAndTheNames)
{
    ASSERT_EQ(Apply(Form(u"East"), CString(), true).outcome, CongregationApplyOutcome::Stored);
    SpeakerForm speaker;
    speaker.name = CString(u"Ann");
    ASSERT_EQ(ApplySpeaker(library, CString(u"East"), speaker, CString(), false, histories, 0, 0).outcome,
              SpeakerApplyOutcome::Stored);
    // The history names both the congregation and the speaker, so either of the two failed renames
    // below would leave a trace if it wrote to the histories before the save had succeeded.
    const QByteArray history = "<AssignHistory><Week><PublicTalkInfo><PublicTalkCongregation>East</PublicTalkCongregation>"
                               "<PublicTalkSpeaker>Ann</PublicTalkSpeaker></PublicTalkInfo></Week></AssignHistory>";
    ServicesTestEnvironment::WriteBytes(histories.congregation.ToQString(), history);
    ServicesTestEnvironment::WriteBytes(histories.foreignGroup.ToQString(), history);
    // A folder where the file must go: the atomic replace cannot put the database there.
    ASSERT_TRUE(QFile::remove(DatabasePath()));
    // The database file had to be removed first, since a folder cannot be created where a file of
    // the same name exists.
    ASSERT_TRUE(QDir().mkpath(DatabasePath()));

    speaker.name = CString(u"Anne");
    const SpeakerApplyResult speakerResult =
        ApplySpeaker(library, CString(u"East"), speaker, CString(u"Ann"), true, histories, 0, 0);
    EXPECT_EQ(speakerResult.outcome, SpeakerApplyOutcome::SaveFailed);
    EXPECT_FALSE(speakerResult.renamed);
    // The congregation rename is tried after the speaker rename has failed on the same library. It
    // meets the same blocked path, and must fail for that reason and not because the first failure
    // left the library in a changed state.
    const CongregationApplyResult result = Apply(Form(u"Eastgate"), CString(u"East"), false);
    EXPECT_EQ(result.outcome, CongregationApplyOutcome::SaveFailed);
    EXPECT_FALSE(result.renamed);
    for (const CString& path : {histories.congregation, histories.foreignGroup})
        EXPECT_EQ(ServicesTestEnvironment::ReadBytes(path.ToQString()), history);
    // These checks read the live library without calling Open. The new names were refused in
    // memory too, otherwise the next successful save would write a rename that the histories know
    // nothing of.
    EXPECT_TRUE(Get(u"East") && !Get(u"Eastgate"));
    ASSERT_TRUE(Get(u"East"));
    EXPECT_TRUE(Get(u"East")->FindSpeaker(CString(u"Ann")) && !Get(u"East")->FindSpeaker(CString(u"Anne")));

    // Once the file can be written again, the same Apply renames everywhere.
    ASSERT_TRUE(QDir().rmdir(DatabasePath()));
    // This works without a reload because the library still holds East under its old name. The
    // folder in the way could be removed just before, which also shows that nothing was left
    // inside it, as rmdir refuses a folder that is not empty.
    EXPECT_EQ(Apply(Form(u"Eastgate"), CString(u"East"), false).outcome, CongregationApplyOutcome::Stored);
    const QByteArray text = ServicesTestEnvironment::ReadBytes(histories.congregation.ToQString());
    EXPECT_TRUE(text.contains("<PublicTalkCongregation>Eastgate</PublicTalkCongregation>")) << text.constData();
}

TEST_F(CongregationStore, AddingWhileAnotherIsShownLeavesItAlone)
{
    CongregationForm a = Form(u"A");
    a.link = CString(u"https://a.example");
    // The index is the number of the memo: entry 3 of the form is what GetMemo3 returns from the
    // stored record.
    a.congregationMemos[3] = CString(u"memo of A");
    ASSERT_EQ(Apply(a, CString(), true).outcome, CongregationApplyOutcome::Stored);
    // The form starts as a full copy of A and is then cleared. A field that the clearing missed
    // would carry A's data into the new congregation.
    CongregationForm form = a;
    ClearCongregationForm(form);
    EXPECT_TRUE(form.link.IsEmpty() && form.congregationMemos[3].IsEmpty());
    EXPECT_EQ(form.weekendTime, MeetingTime(10, 0));
    form.name = CString(u"C");
    // The loaded name stays A while adding: A must not be renamed.
    const CongregationApplyResult result = Apply(form, CString(u"A"), true);
    EXPECT_TRUE(result.added);
    EXPECT_FALSE(result.renamed);
    ASSERT_TRUE(Get(u"A") && Get(u"C"));
    EXPECT_EQ(Get(u"A")->GetLink(), CString(u"https://a.example"));
    EXPECT_EQ(Get(u"A")->GetMemos()->GetMemo3(), CString(u"memo of A"));
}

TEST_F(CongregationStore, ADamagedFileIsNeverOverwritten)
{
    // Weekday 9 lies outside 0 to 6, which is enough to make the load fail although the XML itself
    // is well formed.
    const QByteArray damaged = "<CongregationDatabase><Congregation Name=\"A\" WeekendMeetingDay=\"9\"/></CongregationDatabase>";
    ServicesTestEnvironment::WriteBytes(DatabasePath(), damaged);
    Open();
    // After a failed load the library holds none of the file's records, so saving B would replace
    // the file with B alone. The save is refused instead, and the failure text gives the reason.
    const CongregationApplyResult result = Apply(Form(u"B"), CString(), true);
    EXPECT_EQ(result.outcome, CongregationApplyOutcome::SaveFailed);
    EXPECT_FALSE(ToolsLibraryFailureText(library).IsEmpty());
    EXPECT_FALSE(DeleteCongregationAndSave(library, CString(u"B")));
    // The bytes are compared, not the records, so even a rewrite with the same meaning would fail
    // the test.
    EXPECT_EQ(ServicesTestEnvironment::ReadBytes(DatabasePath()), damaged);
}

TEST_F(CongregationStore, DeletingAndMovingAreSavedAtOnce)
{
    ASSERT_EQ(Apply(Form(u"Home"), CString(), true).outcome, CongregationApplyOutcome::Stored);
    ASSERT_EQ(Apply(Form(u"Away"), CString(), true).outcome, CongregationApplyOutcome::Stored);
    SpeakerPtr s;
    ASSERT_TRUE(ToolsAddSpeaker(library, CString(u"Home"), CString(u"Ann"), s));
    // The talk has to be added now, while s still points to Ann. The next call reuses the variable
    // for Ben.
    s->AddTalk(12, true);
    ASSERT_TRUE(ToolsAddSpeaker(library, CString(u"Home"), CString(u"Ben"), s));
    ASSERT_TRUE(ToolsAddSpeaker(library, CString(u"Away"), CString(u"Ben"), s));
    // Adding speakers through the library does not go through an Apply, so the starting state is
    // saved here. The moves and deletions below get no such call: they must save by themselves,
    // which the reloads prove.
    ASSERT_TRUE(ToolsSaveCongregationDatabase(library));

    // Both congregations have a Ben, so this move would put two speakers of one name in Away. It
    // is refused, and Home keeps its Ben for the deletion further down.
    EXPECT_EQ(MoveSpeakerToCongregation(library, CString(u"Ben"), CString(u"Home"), CString(u"Away")),
              SpeakerMoveOutcome::NameTaken);
    EXPECT_EQ(MoveSpeakerToCongregation(library, CString(u"Ann"), CString(u"Home"), CString(u"Away")),
              SpeakerMoveOutcome::Moved);
    EXPECT_TRUE(DeleteSpeakerAndSave(library, CString(u"Home"), CString(u"Ben")));
    Open();
    // Home loses Ann to the move and Ben to the deletion. Away has its own Ben and the moved Ann,
    // which makes two.
    EXPECT_EQ(ToolsGetSpeakerCount(library, CString(u"Home")), 0);
    EXPECT_EQ(ToolsGetSpeakerCount(library, CString(u"Away")), 2);
    ToolsGetSpeaker(library, CString(u"Away"), CString(u"Ann"), s);
    ASSERT_TRUE(s);
    EXPECT_EQ(s->GetTalkCount(), 1) << "the speaker moves with its talks";
    EXPECT_TRUE(DeleteCongregationAndSave(library, CString(u"Home")));
    Open();
    EXPECT_FALSE(ToolsCongregationExists(library, CString(u"Home")));
}

TEST(CongregationManagerRules, ControlStatesAndTheTitleMark)
{
    // With unsaved changes only Apply, Cancel and the local box can be used, so the user cannot
    // leave the record before deciding. The local box is closed when another congregation is
    // already the local one, as in the second case, and open when the shown one is local itself or
    // none is.
    const struct
    {
        bool modified, congregation, speaker, shownLocal;
        const char16_t* local;
        CongregationManagerStates expected;
    } cases[] = {
        {false, false, false, false, u"", {false, true, false, false, false, true}},
        {false, true, true, false, u"Home", {false, true, true, true, true, false}},
        {false, true, true, true, u"Home", {false, true, true, true, true, true}},
        {true, true, true, false, u"", {true, false, false, false, false, true}},
    };
    for (const auto& c : cases) {
        const CongregationManagerStates s =
            GetCongregationManagerStates(c.modified, c.congregation, c.speaker, c.shownLocal, CString(c.local));
        EXPECT_EQ(s.applyAndCancel, c.expected.applyAndCancel);
        EXPECT_EQ(s.congregationList, c.expected.congregationList);
        EXPECT_EQ(s.congregationDelete, c.expected.congregationDelete);
        EXPECT_EQ(s.speakerList, c.expected.speakerList);
        EXPECT_EQ(s.speakerCommands, c.expected.speakerCommands);
        EXPECT_EQ(s.local, c.expected.local);
    }
    // Marking a marked title adds no second star, so it can be repeated on each edit. Unmarking
    // takes off as many stars as there are at the end.
    EXPECT_EQ(MarkTitleModified(CString(u"Congregation Manager"), true), CString(u"Congregation Manager*"));
    EXPECT_EQ(MarkTitleModified(CString(u"Congregation Manager*"), true), CString(u"Congregation Manager*"));
    EXPECT_EQ(MarkTitleModified(CString(u"Congregation Manager**"), false), CString(u"Congregation Manager"));
}

TEST(CongregationLinks, TypeOfATextAndSwitchingTypes)
{
    // The types are 0 for file, 1 for http, 2 for https and 3 for mailto. The prefix may stand
    // inside the text, as in the second case. A text without a prefix keeps the current type, so
    // example.org stays 0 or 2 depending on what was chosen.
    const struct
    {
        const char16_t* text;
        int current;
        int expected;
    } types[] = {{u"https://example.org", 0, 2}, {u"see mailto:a@b.c", 1, 3}, {u"http://x", 0, 1},
                 {u"file:///tmp/x.pdf", 3, 0}, {u"example.org", 0, 0}, {u"example.org", 2, 2}, {u"", 0, 0}};
    for (const auto& c : types)
        EXPECT_EQ(LinkTypeOfText(CString(c.text), c.current), c.expected) << QString::fromUtf16(c.text).toStdString();

    // An empty text becomes the bare new prefix, and a text without a prefix gets it put in front.
    // In the last case the text has https although the old type was file: the prefix really
    // present is removed, so the result does not carry two.
    const struct
    {
        const char16_t* text;
        const char16_t* from;
        const char16_t* to;
        const char16_t* expected;
    } switches[] = {
        {u"", u"file://", u"http://", u"http://"},
        {u"mailto:info@example.org", u"mailto:", u"http://", u"http://info@example.org"},
        {u"http://example.org/a", u"http://", u"https://", u"https://example.org/a"},
        {u"example.com", u"file://", u"http://", u"http://example.com"},
        {u"https://x.org", u"file://", u"http://", u"http://x.org"},
    };
    for (const auto& c : switches)
        EXPECT_EQ(SwitchLinkType(CString(c.text), CString(c.from), CString(c.to)), CString(c.expected))
            << QString::fromUtf16(c.text).toStdString();
}

TEST(SpeakerTalkNumbers, ReadingTheTextAndWritingItBack)
{
    const std::set<int> loaded{12, 34, 56};
    // A star marks a favourite. When a number comes twice the last one counts, so *12 followed by
    // 12 is no favourite. An empty text or an empty part between commas is refused without a bad
    // entry to show. Any other refusal names the part as typed, and a number missing from the
    // loaded titles is refused as well.
    const struct
    {
        const char16_t* text;
        bool valid;
        const char16_t* bad;
        std::map<int, bool> talks;
    } cases[] = {
        {u"12, *34", true, u"", {{12, false}, {34, true}}},
        {u" *12 ,12", true, u"", {{12, false}}},
        {u"", false, u"", {}},
        {u"12,,34", false, u"", {}},
        {u"12, 999", false, u"999", {}},
        {u"12, 3x", false, u"3x", {}},
        {u"**12", false, u"**12", {}},
        {u"-12", false, u"-12", {}},
    };
    for (const auto& c : cases) {
        // Both outputs start with old content, to show that the parser clears them. On failure no
        // talks are left at all: 12, 999 does not keep the valid 12.
        std::map<int, bool> talks{{1, true}};
        CString bad(u"stale");
        EXPECT_EQ(ParseTalkNumbersText(CString(c.text), loaded, talks, bad), c.valid)
            << QString::fromUtf16(c.text).toStdString();
        EXPECT_EQ(bad, CString(c.bad));
        EXPECT_EQ(talks, c.talks);
    }
    std::map<int, bool> talks;
    CString bad;
    // With no titles loaded there is nothing to look a number up in, so only the size is checked:
    // 999 passes and 1000 does not.
    EXPECT_TRUE(ParseTalkNumbersText(CString(u"999"), {}, talks, bad)) << "without titles any talk number";
    EXPECT_FALSE(ParseTalkNumbersText(CString(u"1000"), {}, talks, bad));

    // The entries join the titles with the speaker's talks, in order of number. Talk 12 has a
    // title but is not given, so it is an entry yet is missing from the text; 150 is given without
    // a title and appears in both.
    const std::vector<SpeakerTalkEntry> entries =
        BuildSpeakerTalkEntries({{12, CString(u"A")}, {34, CString(u"B")}}, {{34, true}, {150, false}});
    ASSERT_EQ(entries.size(), 3u) << "a given talk without a title keeps its entry";
    EXPECT_EQ(entries[2].number, 150);
    EXPECT_EQ(BuildTalkNumbersText(entries), CString(u"*34, 150"));
    EXPECT_EQ(FormatSpeakerTalkEntry(7, CString(u"Theme")), CString(u"007 \u2014 Theme"));
}

TEST(SpeakerTalkNumbers, TypedCharacters)
{
    // A comma is accepted after a digit but not at the start, after another comma or after a
    // space. A star is accepted at the start or after a separator, and needs Shift. Code 8 is
    // backspace and passes; with Ctrl held, 22 (Ctrl+V) passes and 2 does not.
    const struct
    {
        const char16_t* text;
        int caret;
        char16_t ch;
        bool ctrl, shift, allowed;
    } cases[] = {
        {u"12", 2, u',', false, false, true},  {u"12,", 3, u',', false, false, false},
        {u"", 0, u',', false, false, false},   {u"12, ", 4, u',', false, false, false},
        {u"12", 2, u'*', false, true, false},  {u"12, ", 4, u'*', false, true, true},
        {u"", 0, u'*', false, true, true},     {u"12,", 3, u' ', false, false, true},
        {u"12", 1, u'.', false, false, false}, {u"12", 2, u'5', false, false, true},
        {u"12", 2, 8, false, false, true},     {u"12", 2, u'a', false, false, false},
        {u"12", 2, 22, true, false, true},     {u"12", 2, 2, true, false, false},
        {u"12", 2, u'-', false, true, true},   {u"12", 2, u'5', false, true, false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(IsTalkNumbersCharAllowed(CString(c.text), c.caret, c.ch, c.ctrl, c.shift), c.allowed)
            << QString::fromUtf16(c.text).toStdString() << " " << int(c.ch);
}

TEST_F(CongregationStore, SpeakerStoreRenameAndDatesOutsideTheList)
{
    ScopedFixedClock clock(Day(2026, 6, 1));
    ASSERT_EQ(Apply(Form(u"Home"), CString(), true).outcome, CongregationApplyOutcome::Stored);
    // The flag is set on the live record, and the library is not reopened before the rename. It
    // decides whether the plain Speaker elements of the history are renamed along with the public
    // talk ones.
    Get(u"Home")->SetLocal(true);
    const QByteArray history = "<AssignHistory><Week><PublicTalkInfo><PublicTalkCongregation>Home</PublicTalkCongregation>"
                               "<PublicTalkSpeaker>Ann</PublicTalkSpeaker></PublicTalkInfo><Speaker>Ann</Speaker>"
                               "</Week></AssignHistory>";
    ServicesTestEnvironment::WriteBytes(histories.congregation.ToQString(), history);
    ServicesTestEnvironment::WriteBytes(histories.foreignGroup.ToQString(), history);
    // The list starts with today and has 366 days. Its first and last keys are the limits within
    // which the form may read and replace unavailable days.
    const std::vector<int> keys = AvailabilityDateKeys(COleDateTime::GetCurrentTime());
    ASSERT_EQ(keys.size(), 366u);
    const int first = keys.front();
    const int last = keys.back();

    SpeakerForm form;
    form.name = CString(u"Ann");
    form.talks = {{12, false}, {34, true}};
    form.memos[5] = CString(u"fifth");
    // The keys are the date written as year, month and day in one number, so their numeric order
    // is also the order of the days.
    form.unavailable[20260602] = Day(2026, 6, 2);
    form.unavailable[20260603] = Day(2026, 6, 3);
    ASSERT_EQ(ApplySpeaker(library, CString(u"Home"), form, CString(), false, histories, first, last).outcome,
              SpeakerApplyOutcome::Stored);
    // The same form is given again with no loaded name, so it counts as a second new speaker
    // called Ann and is refused.
    EXPECT_EQ(ApplySpeaker(library, CString(u"Home"), form, CString(), false, histories, first, last).outcome,
              SpeakerApplyOutcome::Duplicate);
    SpeakerPtr stored;
    ToolsGetSpeaker(library, CString(u"Home"), CString(u"Ann"), stored);
    ASSERT_TRUE(stored);
    ASSERT_EQ(stored->GetUnavailableDates().size(), 1u) << "consecutive days as one range";
    // A day before the list and one after it, as an import could leave them.
    stored->AddUnavailableDates(Day(2025, 1, 1), Day(2025, 1, 1));
    stored->AddUnavailableDates(Day(2027, 12, 24), Day(2027, 12, 24));

    // Four days are stored by now, but the form receives just the two that its list can show. The
    // others must survive the Apply although the form does not know them.
    SpeakerForm read;
    ReadSpeakerForm(*stored, first, last, read);
    EXPECT_EQ(read.unavailable.size(), 2u);
    EXPECT_EQ(read.talks, form.talks);
    read.name = CString(u"Anne");
    // Clearing the form's days asks for 2 and 3 June to be removed. It says nothing about the days
    // before and after the list.
    read.unavailable.clear();
    const SpeakerApplyResult renamed = ApplySpeaker(library, CString(u"Home"), read, CString(u"Ann"), true, histories,
                                                    first, last);
    EXPECT_EQ(renamed.outcome, SpeakerApplyOutcome::Stored);
    EXPECT_FALSE(renamed.historyFailed);
    for (const CString& path : {histories.congregation, histories.foreignGroup}) {
        const QByteArray text = ServicesTestEnvironment::ReadBytes(path.ToQString());
        EXPECT_TRUE(text.contains("<PublicTalkSpeaker>Anne</PublicTalkSpeaker>")) << text.constData();
        EXPECT_TRUE(text.contains("<Speaker>Anne</Speaker>")) << "a local speaker's names too";
    }
    Open();
    ToolsGetSpeaker(library, CString(u"Home"), CString(u"Anne"), stored);
    ASSERT_TRUE(stored);
    // Applying removes stored days between the first and last key and puts the form's days there.
    // With none in the form, the days of January 2025 and December 2027 are what remains.
    ASSERT_EQ(stored->GetUnavailableDates().size(), 2u) << "only the days outside the list are left";
    EXPECT_EQ(stored->GetUnavailableDates()[0].from, Day(2025, 1, 1));
    EXPECT_EQ(stored->GetUnavailableDates()[1].from, Day(2027, 12, 24));
    EXPECT_EQ(stored->GetMemos()->GetMemo5(), CString(u"fifth"));
    int number = 0;
    bool favourite = false;
    // Talks are indexed from zero, so 1 is the second talk, 34, still with its favourite mark
    // after the rename and the reload.
    ASSERT_TRUE(stored->GetTalk(1, number, favourite));
    EXPECT_EQ(number, 34);
    EXPECT_TRUE(favourite);
}

TEST(SpeakerAvailability, RangeOfTodayToTodayIsTheFirstEntryOnly)
{
    // The time of day is set on purpose. The range below starts at midnight, and 15:20 must not
    // push today out of the list or out of the range.
    const COleDateTime today = Day(2026, 6, 1, 15, 20);
    const std::vector<int> keys = AvailabilityDateKeys(today);
    EXPECT_EQ(AvailabilityKeysInRange(keys, Day(2026, 6, 1), Day(2026, 6, 1)), std::vector<int>{20260601});
    // A range that begins before the list is cut to it: from 1 May to 2 June leaves 1 and 2 June.
    // A range wholly after the list gives nothing.
    EXPECT_EQ(AvailabilityKeysInRange(keys, Day(2026, 5, 1), Day(2026, 6, 2)), (std::vector<int>{20260601, 20260602}));
    EXPECT_TRUE(AvailabilityKeysInRange(keys, Day(2028, 1, 1), Day(2028, 2, 1)).empty());
    // An invalid limit gives an empty result. It is not read as an open end, which would mark each
    // day up to 2 June.
    COleDateTime invalid;
    invalid.SetStatus(COleDateTime::invalid);
    EXPECT_TRUE(AvailabilityKeysInRange(keys, invalid, Day(2026, 6, 2)).empty());
}

}  // namespace
