/*
 * Runs the Tools functions, which take a library pointer as their first argument, in three
 * situations: no library, a library told to fail, and a working one over files in a temporary
 * folder. The fixture builds a fresh probe for each test and reaches the same object in two ways:
 * as the probe, to set the failure and read the call count, and as the pointer handed to the
 * functions. Tests then look at return values, at output arguments filled beforehand with marker
 * values, at raised errors and at the count. The history line test at the end needs no library and
 * uses only plain values.
 */
#include "services/ToolsAccess.h"

#include "ServicesTestSupport.h"

#include "platform/afx/Clock.h"
#include "platform/afx/Exceptions.h"
#include "platform/afx/StringTable.h"
#include "platform/com/ComError.h"
#include "services/ProcessRunner.h"
#include "toolslib/ToolsLibrary.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace ToolsLib;

namespace {

// The time is set to midnight, so two values for the same day compare equal.
COleDateTime ADay(int y, int m, int d)
{
    return COleDateTime(y, m, d, 0, 0, 0);
}

// A library that counts its calls and fails on request, on top of the real one.
class CProbeLibrary : public CToolsLibrary
{
public:
    // While this holds a failure code, each override returns it as its own result. The test is
    // SUCCEEDED, so any code that is not negative, S_FALSE included, still goes on to the real
    // library.
    HRESULT failWith = S_OK;
    // Only the methods overridden here raise this count. A call to another library method leaves
    // it unchanged, so 0 means "none of the overridden methods ran", not "the library was never
    // touched".
    int calls = 0;
    // The objects that GetPickerRecords hands out. A test may put in two objects of one name, or a
    // null pointer, without going through a database.
    std::vector<PublisherPtr> picker;

    // The condition calls Count() first, so a refused call is counted too. On a failure the base
    // class is not reached and the output arguments stay as the caller passed them. The other
    // forwarding overrides work the same way.
    HRESULT FindPublisher(const CString& name, PublisherPtr& publisher, bool* found) override
    {
        return Count() ? CToolsLibrary::FindPublisher(name, publisher, found) : failWith;
    }
    HRESULT RenameInGroups(const CString& a, const CString& b, bool* renamed) override
    {
        return Count() ? CToolsLibrary::RenameInGroups(a, b, renamed) : failWith;
    }
    HRESULT GetPublisherHistory(const CString& name, DATE from, const CString& path,
                                std::vector<HistoryItemPtr>& items) override
    {
        return Count() ? CToolsLibrary::GetPublisherHistory(name, from, path, items) : failWith;
    }
    HRESULT GetWeekHistory(DATE week, const CString& path, std::vector<WeekHistoryItemPtr>& items) override
    {
        return Count() ? CToolsLibrary::GetWeekHistory(week, path, items) : failWith;
    }
    // Unlike the other overrides, this one never asks the base class: the first two arguments are
    // ignored and the list is taken from the picker field. The list is assigned before Count() is
    // asked, so the caller receives it even when the result is a failure.
    HRESULT GetPickerRecords(int, DATE, std::vector<PublisherPtr>& publishers) override
    {
        publishers = picker;
        return Count() ? S_OK : failWith;
    }
    HRESULT AddSpeaker(const CString& c, const CString& s, SpeakerPtr& o, bool* added) override
    {
        return Count() ? CToolsLibrary::AddSpeaker(c, s, o, added) : failWith;
    }
    HRESULT GetTalksDatabasePassword(const CString& t, CString& r, bool x, bool* ok) override
    {
        return Count() ? CToolsLibrary::GetTalksDatabasePassword(t, r, x, ok) : failWith;
    }
    HRESULT GetCongregation(const CString& name, CongregationPtr& c) override
    {
        return Count() ? CToolsLibrary::GetCongregation(name, c) : failWith;
    }
    HRESULT SavePublisherDatabase(bool* saved) override
    {
        return Count() ? CToolsLibrary::SavePublisherDatabase(saved) : failWith;
    }
    HRESULT TransformXml(const CString& a, const CString& b, const CString& c, bool* ok) override
    {
        return Count() ? CToolsLibrary::TransformXml(a, b, c, ok) : failWith;
    }

private:
    // Tells an override whether to forward the call. The count goes up before the result is looked
    // at, so both outcomes are included.
    bool Count()
    {
        ++calls;
        return SUCCEEDED(failWith);
    }
};

// Members are built in the order written and destroyed in reverse, so the environment and the
// folder exist before the probe and outlast it. Keep that order when adding members.
class ToolsAccess : public ::testing::Test
{
protected:
    ServicesTestEnvironment env;
    QTemporaryDir dir;
    std::shared_ptr<CProbeLibrary> probe = std::make_shared<CProbeLibrary>();
    // Shares ownership of the probe, so a failure set through the probe takes effect on calls made
    // through this pointer.
    IToolsLibraryPtr library = probe;
    // Left empty on purpose: it is what the tests pass for "no library".
    IToolsLibraryPtr none;

    // The log and key paths are set first, which points them into the temporary folder before a
    // database is opened. The folder is new, so both opens must give S_OK although neither
    // database file exists yet. A failed assertion here keeps the test body from running.
    void SetUp() override
    {
        probe->SetLogFile(CString(dir.path() + QStringLiteral("/tl.log")));
        probe->SetKeyFilePath(CString(dir.path() + QStringLiteral("/key.bin")));
        ASSERT_EQ(probe->OpenPublisherDatabase(CString(dir.path() + QStringLiteral("/HLVN_PublisherDatabase.XML"))), S_OK);
        ASSERT_EQ(probe->OpenCongregationDatabase(CString(dir.path() + QStringLiteral("/HLVN_CongregationDatabase.XML"))), S_OK);
    }
};

// The neutral result is not the same for all functions: most answer false or 0, but the refresh,
// the duty update and the duty query answer true, and the database version is -1. Check the
// expected value here before changing a default.
TEST_F(ToolsAccess, WithoutALibraryEveryOperationGivesItsNeutralResult)
{
    EXPECT_FALSE(env.App().m_pToolsLibrary) << "null until start-up makes it";
    CStringArray names;
    // A marker entry. The same array is passed to six functions below and checked once at the end,
    // so a single one of them clearing or extending it makes the test fail.
    names.Add(CString(u"kept"));
    PublisherPtr publisher = std::make_shared<Publisher>();
    // A second reference to the same object, so the check after the failed search compares
    // identity and not just content.
    const PublisherPtr held = publisher;
    PublisherSummaryMap map;
    map[CString(u"kept")] = PublisherSummary();

    ToolsAddPublisher(none, CString(u"A"), CString(), 0, 0, 1, false, true, true);
    EXPECT_TRUE(ToolsRefreshPublishers(none));
    ToolsGetPublisherNames(none, names, 0, 0, CString(), -1);
    EXPECT_FALSE(ToolsFindPublisher(none, CString(u"A"), publisher));
    EXPECT_EQ(publisher, held) << "the caller's object is kept";
    EXPECT_FALSE(ToolsDeletePublisher(none, CString(u"A")));
    EXPECT_FALSE(ToolsPublisherExists(none, CString(u"A")));
    EXPECT_EQ(ToolsGetPublisherDatabaseVersion(none), -1);
    ToolsGetPickerRecords(none, 1, ADay(2024, 3, 4), false, map);
    ToolsGetFieldServiceGroups(none, map);
    EXPECT_EQ(ToolsGetFieldServiceGroupCount(none), 0);
    EXPECT_FALSE(ToolsRemoveFromGroups(none, CString(u"A")));
    EXPECT_FALSE(ToolsRenameInGroups(none, CString(u"A"), CString(u"B")));
    ToolsImportLegacyPublisherFile(none, CString(u"/nonexistent/a"), CString(u"/nonexistent/b"), CString(u"/nonexistent/c"));

    EXPECT_FALSE(ToolsRenameInHistory(none, CString(u"p"), CString(u"A"), CString(u"B")));
    // The list starts with one entry; with an empty one the check below could not show that the
    // call cleared it. The week and duty lists are prepared in the same way.
    std::vector<HistoryItemPtr> items{std::make_shared<HistoryItem>()};
    EXPECT_FALSE(ToolsGetPublisherHistory(none, CString(u"A"), ADay(2000, 1, 1), CString(u"p"), items));
    EXPECT_TRUE(items.empty()) << "history lists are emptied even without a library";
    std::vector<WeekHistoryItemPtr> weeks{std::make_shared<WeekHistoryItem>()};
    EXPECT_FALSE(ToolsGetWeekHistory(none, ADay(2024, 3, 4), CString(u"p"), weeks));
    EXPECT_TRUE(weeks.empty());
    EXPECT_FALSE(ToolsUpdateHistoryNames(none, CString(u"p"), {CString(u"Speaker")}, CString(u"A"), CString(u"B")));

    EXPECT_FALSE(ToolsOpenDutyHistory(none, CString(u"p")));
    EXPECT_FALSE(ToolsReadDutyHistory(none));
    EXPECT_FALSE(ToolsSaveDutyHistory(none));
    EXPECT_FALSE(ToolsUpgradeDutyHistory(none));
    EXPECT_FALSE(ToolsRemoveDutyAssignmentType(none, 3));
    // All three arrays stay empty, so their lengths agree. That matters even without a library,
    // because arrays of different lengths raise an exception before the pointer is looked at.
    CUIntArray types, kinds;
    CStringArray dutyNames;
    EXPECT_TRUE(ToolsUpdateDutyHistory(none, ADay(2024, 3, 7), CString(u"W20240304"), 0, 2, types, kinds, dutyNames));
    std::vector<DutyHistoryRecordPtr> records{std::make_shared<DutyHistoryRecord>(CString(), ADay(2024, 1, 1))};
    EXPECT_TRUE(ToolsGetDutyHistory(none, ADay(2024, 3, 7), 0, 1, 0, true, records));
    EXPECT_TRUE(records.empty());
    ToolsGetNamesForDate(none, ADay(2024, 3, 7), CString(u"p"), 8, names);
    ToolsGetNamesForDateAlt(none, ADay(2024, 3, 7), CString(u"p"), 8, names);
    CStringArray second;
    second.Add(CString(u"kept"));
    ToolsGetAssignmentCandidates(none, 3, names, second);

    EXPECT_TRUE(ToolsGetLocalCongregationName(none).IsEmpty());
    ToolsGetCongregationNames(none, names);
    EXPECT_FALSE(ToolsCongregationExists(none, CString(u"C")));
    CongregationPtr congregation;
    EXPECT_FALSE(ToolsAddCongregation(none, CString(u"C"), congregation));
    EXPECT_FALSE(ToolsSaveCongregationDatabase(none));
    EXPECT_FALSE(ToolsSpeakerExists(none, CString(u"C"), CString(u"S")));
    SpeakerPtr speaker;
    EXPECT_FALSE(ToolsAddSpeaker(none, CString(u"C"), CString(u"S"), speaker));
    ToolsGetSpeaker(none, CString(u"C"), CString(u"S"), speaker);
    ToolsDeleteSpeaker(none, CString(u"C"), CString(u"S"));
    ToolsRenameSpeaker(none, CString(u"C"), CString(u"S"), CString(u"T"));
    ToolsGetSpeakerNames(none, CString(u"C"), names);
    EXPECT_EQ(ToolsGetSpeakerCount(none, CString(u"C")), 0);
    COleDateTime midweek, weekend;
    ToolsGetMeetingTimes(none, midweek, weekend);
    // A time without a date is kept on 30 December 1899, day zero of the OLE date scale. The
    // defaults are 19:00 for midweek and 10:00 for the weekend.
    EXPECT_EQ(midweek, COleDateTime(1899, 12, 30, 19, 0, 0));
    EXPECT_EQ(weekend, COleDateTime(1899, 12, 30, 10, 0, 0));
    EXPECT_EQ(midweek.GetStatus(), COleDateTime::valid);
    // Starting at -5 shows that both values are written. Had the weekend day started at 0, its
    // default of 0 would look the same as no write.
    int midweekDay = -5, weekendDay = -5;
    ToolsGetMeetingDays(none, midweekDay, weekendDay);
    EXPECT_EQ(midweekDay, 4);
    EXPECT_EQ(weekendDay, 0);
    EXPECT_FALSE(ToolsSpeakerHasTalk(none, 1, CString(u"S")));
    TalkInfoPtr talk;
    ToolsGetSpeakerTalk(none, 1, CString(u"S"), CString(u"C"), talk);
    {
        // Without a library the history year is the current year, so the clock is fixed to 2031 to
        // make the result independent of the day the test runs.
        ScopedFixedClock clock(COleDateTime(2031, 5, 5, 12, 0, 0));
        EXPECT_EQ(ToolsGetHistoryYear(none, CString(u"p")), 2031);
    }
    EXPECT_FALSE(ToolsExportCongregations(none, CString(u"p"), {CString(u"C")}));
    EXPECT_FALSE(ToolsTransformXml(none, CString(u"a"), CString(u"b"), CString(u"c")));
    EXPECT_TRUE(ToolsCryptText(none, CString(u"x"), true).IsEmpty());
    EXPECT_TRUE(ToolsCryptText(none, CString(u"x"), false).IsEmpty());
    EXPECT_TRUE(ToolsGetTalksDatabasePassword(none, CString(u"x")).IsEmpty());

    // This must be an ASSERT, since the next line reads element 0.
    ASSERT_EQ(names.GetSize(), 1);
    EXPECT_EQ(names[0], CString(u"kept")) << "lists other than the histories are left as they were";
    EXPECT_EQ(second.GetSize(), 1);
    EXPECT_EQ(map.size(), 1u);
    // ToolsInstance is the exception among these functions: it has no neutral result to give, so
    // an empty pointer raises an error.
    EXPECT_THROW(ToolsInstance(none), _com_error);
}

// Callers have to tell two cases apart: a missing library gives a quiet neutral result, while a
// library that answers with a failure code raises an exception.
TEST_F(ToolsAccess, AFailedCallRaisesComErrorWithItsHResult)
{
    // ERROR_INVALID_DATA is 13, which the macro turns into 0x8007000D. That value is negative as
    // an HRESULT, so the probe refuses each counted call from here on.
    probe->failWith = HRESULT_FROM_WIN32(ERROR_INVALID_DATA);
    std::vector<HistoryItemPtr> items{std::make_shared<HistoryItem>()};
    // A try block is used in place of EXPECT_THROW because the code inside the exception is
    // checked as well. FAIL() leaves the test if nothing was raised.
    try {
        ToolsGetPublisherHistory(library, CString(u"A"), ADay(2000, 1, 1), CString(u"p"), items);
        FAIL() << "no error";
    } catch (const _com_error& e) {
        EXPECT_EQ(e.Error(), HRESULT_FROM_WIN32(ERROR_INVALID_DATA));
    }
    EXPECT_TRUE(items.empty()) << "emptied before the call";
    std::vector<WeekHistoryItemPtr> weeks{std::make_shared<WeekHistoryItem>()};
    EXPECT_THROW(ToolsGetWeekHistory(library, ADay(2024, 3, 4), CString(u"p"), weeks), _com_error);
    EXPECT_TRUE(weeks.empty());
    PublisherPtr p;
    EXPECT_THROW(ToolsFindPublisher(library, CString(u"A"), p), _com_error);
    EXPECT_THROW(ToolsGetSpeakerCount(library, CString(u"C")), _com_error);
    EXPECT_THROW(ToolsTransformXml(library, CString(u"a"), CString(u"b"), CString(u"c")), _com_error);
    EXPECT_THROW(ToolsGetTalksDatabasePassword(library, CString(u"t")), _com_error);
}

// The functions used here reach library methods that the probe overrides, so the count of 0 does
// show that the arguments alone decided the result.
TEST_F(ToolsAccess, PreconditionsAreCheckedBeforeTheLibrary)
{
    PublisherPtr held = std::make_shared<Publisher>();
    const PublisherPtr before = held;
    EXPECT_FALSE(ToolsFindPublisher(library, CString(), held));
    EXPECT_EQ(held, before);
    // Equal old and new names are stopped early and answer false. The comparison is exact, which
    // is why "Anna" to "ANNA" further down does reach the library.
    EXPECT_FALSE(ToolsRenameInGroups(library, CString(u"Anna"), CString(u"Anna")));
    SpeakerPtr speaker;
    // Either name being empty is enough to stop the call, so each is tried with the other one
    // filled.
    EXPECT_FALSE(ToolsAddSpeaker(library, CString(), CString(u"S"), speaker));
    EXPECT_FALSE(ToolsAddSpeaker(library, CString(u"C"), CString(), speaker));
    EXPECT_TRUE(ToolsGetTalksDatabasePassword(library, CString()).IsEmpty());
    EXPECT_EQ(probe->calls, 0);
    EXPECT_TRUE(ToolsRenameInGroups(library, CString(u"Anna"), CString(u"ANNA"))) << "a change of case is passed on";
    EXPECT_EQ(probe->calls, 1);
}

// The flag before the map chooses the group: false keeps publishers assigned to the congregation,
// true those assigned to the foreign group. A publisher with both assignments appears in both
// results.
TEST_F(ToolsAccess, PickerRecordsKeepTheActiveGroupAndTheLaterOfTwoNames)
{
    // Notes, prayer assignment and group 4 are the same for each object, so the gender is what
    // tells the two objects named "Local" apart.
    const auto make = [](const char16_t* name, bool congregation, bool foreign, int gender) {
        auto p = std::make_shared<Publisher>();
        p->SetName(CString(name));
        p->SetNotes(CString(u"n"));
        p->SetAssignedToCongregation(congregation);
        p->SetAssignedToForeignGroup(foreign);
        p->SetGender(gender);
        p->SetAssignment(kAssignPrayer, true);
        p->SetFieldServiceGroupId(4);
        return p;
    };
    // Of these four, false selects "Both" and the two "Local" objects, which share one map entry,
    // so 2 remain. True selects "Both" and "Foreign", again 2. The "Local" with gender 1 must come
    // after the one with gender 0 for the later-wins check.
    probe->picker = {make(u"Both", true, true, 0), make(u"Local", true, false, 0), make(u"Foreign", false, true, 0),
                     make(u"Local", true, false, 1)};
    PublisherSummaryMap local;
    ToolsGetPickerRecords(library, 1, ADay(2024, 3, 4), false, local);
    ASSERT_EQ(local.size(), 2u);
    EXPECT_EQ(local.count(CString(u"Both")), 1u);
    EXPECT_EQ(local[CString(u"Local")].m_nGender, 1) << "the later object of a name wins";
    EXPECT_EQ(local[CString(u"Local")].m_strNotes, CString(u"n"));
    EXPECT_EQ(local[CString(u"Local")].m_nHoldsPrayer, 1);
    EXPECT_EQ(local[CString(u"Local")].m_nFieldServiceGroup, 4);
    PublisherSummaryMap foreign;
    ToolsGetPickerRecords(library, 1, ADay(2024, 3, 4), true, foreign);
    ASSERT_EQ(foreign.size(), 2u);
    EXPECT_EQ(foreign.count(CString(u"Foreign")), 1u);
    EXPECT_EQ(foreign.count(CString(u"Both")), 1u);

    // The null goes last, so the entries from the four objects before it are already in the map
    // when the error is raised. A caller that catches the error therefore holds a partly filled
    // map.
    probe->picker.push_back(nullptr);
    PublisherSummaryMap partial;
    try {
        ToolsGetPickerRecords(library, 1, ADay(2024, 3, 4), false, partial);
        FAIL();
    } catch (const _com_error& e) {
        EXPECT_EQ(e.Error(), E_POINTER);
    }
    EXPECT_EQ(partial.size(), 2u) << "entries added before the null object stay";
}

TEST_F(ToolsAccess, AnAddedPublisherIsSavedAndFoundUnderItsExactName)
{
    // The name mixes letters outside Latin-1 with a character that takes two UTF-16 units, so
    // saving and searching must keep the whole text. The name without that last character must not
    // match.
    const CString name(u"Łukasz Øre 𝄞");
    ToolsAddPublisher(library, name, CString(u"n"), 0, 0, 1, true, true, true);
    // A separate library object reads the file from disk. Asking the probe would only show what it
    // holds in memory.
    CToolsLibrary reader;
    ASSERT_EQ(reader.OpenPublisherDatabase(CString(dir.path() + QStringLiteral("/HLVN_PublisherDatabase.XML"))), S_OK);
    bool exists = false;
    reader.PublisherExists(name, &exists);
    EXPECT_TRUE(exists) << "the add saved the database";
    PublisherPtr p;
    ASSERT_TRUE(ToolsFindPublisher(library, name, p));
    EXPECT_EQ(p->GetName(), name);
    EXPECT_TRUE(ToolsPublisherExists(library, name));
    EXPECT_FALSE(ToolsPublisherExists(library, CString(u"Łukasz Øre")));
    EXPECT_EQ(ToolsGetPublisherDatabaseVersion(library), CToolsLibrary::kPublisherDatabaseVersion);
    EXPECT_TRUE(ToolsDeletePublisher(library, name));
    EXPECT_FALSE(ToolsPublisherExists(library, name));
}

// The three arrays run in parallel, one position for each duty. One type and one kind against two
// names is refused, and the call is accepted once each array has two entries.
TEST_F(ToolsAccess, DutyUpdateChecksTheArraysFirst)
{
    CUIntArray types, kinds;
    types.Add(1);
    kinds.Add(0);
    CStringArray names;
    names.Add(CString(u"A"));
    names.Add(CString(u"B"));
    EXPECT_THROW(ToolsUpdateDutyHistory(library, ADay(2024, 3, 7), CString(u"W20240304"), 0, 2, types, kinds, names),
                 CInvalidArgException);
    // The same arguments without a library raise the same exception, although matching arrays
    // would answer true there. The length check therefore comes before the test for a library.
    EXPECT_THROW(ToolsUpdateDutyHistory(none, ADay(2024, 3, 7), CString(u"W20240304"), 0, 2, types, kinds, names),
                 CInvalidArgException);
    types.Add(2);
    kinds.Add(0);
    // The history is opened and upgraded before the update, and the save follows it. The file does
    // not exist yet, so the upgrade also has to cope with a new one.
    ASSERT_TRUE(ToolsOpenDutyHistory(library, CString(dir.path() + QStringLiteral("/DutyAssignHistory.XML"))));
    ASSERT_TRUE(ToolsUpgradeDutyHistory(library)) << "read, upgrade, save of a new file";
    EXPECT_TRUE(ToolsUpdateDutyHistory(library, ADay(2024, 3, 7), CString(u"W20240304"), 0, 2, types, kinds, names));
    EXPECT_TRUE(ToolsSaveDutyHistory(library));
    std::vector<DutyHistoryRecordPtr> records;
    EXPECT_TRUE(ToolsGetDutyHistory(library, ADay(2024, 3, 7), 0, 2, 0, true, records));
    // Position 1 of the arrays, type 2 with the name "B", is what comes back. "A", stored under
    // type 1, stays out.
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records[0]->GetText(), CString(u"B"));
}

TEST_F(ToolsAccess, MeetingDaysAndTimesComeFromTheLocalCongregation)
{
    COleDateTime midweek, weekend;
    int midweekDay = 0, weekendDay = 0;
    ToolsGetMeetingDays(library, midweekDay, weekendDay);
    EXPECT_EQ(midweekDay, 4);
    // GetCongregation is one of the counted methods, so the defaults were given without looking a
    // congregation up.
    EXPECT_EQ(probe->calls, 0) << "no local congregation: the congregation is not looked up";
    CongregationPtr c;
    ASSERT_TRUE(ToolsAddCongregation(library, CString(u"Home"), c));
    // The object handed back is the one the library keeps: the setters below change what the next
    // calls read, with no save in between.
    c->SetLocal(true);
    c->SetMidweekMeetingDay(2);
    c->SetWeekendMeetingDay(6);
    // Only the midweek time is set. The weekend time is expected to stay at 10:00, the same value
    // as without a library.
    c->SetMidweekMeetingTime(COleDateTime(1899, 12, 30, 18, 30, 0));
    ToolsGetMeetingDays(library, midweekDay, weekendDay);
    ToolsGetMeetingTimes(library, midweek, weekend);
    EXPECT_EQ(midweekDay, 2);
    EXPECT_EQ(weekendDay, 6);
    EXPECT_EQ(midweek, COleDateTime(1899, 12, 30, 18, 30, 0));
    EXPECT_EQ(weekend, COleDateTime(1899, 12, 30, 10, 0, 0));
    EXPECT_EQ(ToolsGetLocalCongregationName(library), CString(u"Home"));
    EXPECT_EQ(ToolsGetSpeakerCount(library, CString(u"Unknown")), 0);
    SpeakerPtr s;
    ASSERT_TRUE(ToolsAddSpeaker(library, CString(u"Home"), CString(u"Ann"), s));
    CStringArray names;
    ToolsGetSpeakerNames(library, CString(u"Home"), names);
    ASSERT_EQ(names.GetSize(), 1);
    EXPECT_TRUE(ToolsSaveCongregationDatabase(library));
}

TEST_F(ToolsAccess, ProtectedTextsRoundTripThroughTheLayer)
{
    const CString stored = ToolsCryptText(library, CString(u"mail password"), true);
    ASSERT_FALSE(stored.IsEmpty());
    EXPECT_EQ(ToolsCryptText(library, stored, false), CString(u"mail password"));
    EXPECT_TRUE(ToolsCryptText(library, CString(u"not protected"), false).IsEmpty());

    // An empty clear text and a refused text both answer "": the flag tells them apart.
    bool succeeded = false;
    const CString emptyStored = ToolsCryptText(library, CString(), true, &succeeded);
    ASSERT_TRUE(succeeded);
    EXPECT_TRUE(ToolsCryptText(library, emptyStored, false, &succeeded).IsEmpty());
    EXPECT_TRUE(succeeded);
    // The flag is still true from the call before, so finding it false afterwards shows that the
    // refusal wrote it.
    EXPECT_TRUE(ToolsCryptText(library, CString(u"HLVN1:AAAA"), false, &succeeded).IsEmpty());
    EXPECT_FALSE(succeeded);
    IToolsLibraryPtr none;
    // Set back to true because the refused text left it false; otherwise the check could not show
    // that the call writes the flag without a library too.
    succeeded = true;
    ToolsCryptText(none, stored, false, &succeeded);
    EXPECT_FALSE(succeeded);
    EXPECT_FALSE(ToolsGetTalksDatabasePassword(library, CString(u"talks")).IsEmpty());
}

// The two calls that may take a while over the key show the wait cursor while the library works.
TEST_F(ToolsAccess, ProtectedTextCallsShowTheWaitCursor)
{
    std::vector<bool> cursor;
    ProcessRunnerUi ui;
    // The callback holds a reference to the local vector, so it must be removed at the end of the
    // test, before the vector is gone.
    ui.waitCursor = [&cursor](bool on) { cursor.push_back(on); };
    SetProcessRunnerUi(ui);
    ToolsCryptText(library, CString(u"mail password"), true);
    EXPECT_EQ(cursor, (std::vector<bool>{true, false}));
    // Without this the second comparison would see four entries and not one on and off pair.
    cursor.clear();
    ToolsGetTalksDatabasePassword(library, CString(u"talks"));
    EXPECT_EQ(cursor, (std::vector<bool>{true, false}));
    SetProcessRunnerUi({});
}

// The older line is put first, so the sort has to swap the two to pass. For an undated line the
// comparison is false in both directions: it is neither newer nor older than the other.
TEST(ToolsHistoryLines, OrderAndLabels)
{
    HistoryLine march{ADay(2024, 3, 4), 5, CString(u"first"), CString(u"second")};
    HistoryLine may{ADay(2024, 5, 6), 11, CString(u"Anna"), CString(u"Bob")};
    std::vector<HistoryLine> lines{march, may};
    std::sort(lines.begin(), lines.end(), HistoryLineIsNewer);
    EXPECT_EQ(lines[0].m_date, ADay(2024, 5, 6));
    HistoryLine undated = march;
    undated.m_date.SetStatus(COleDateTime::invalid);
    EXPECT_FALSE(HistoryLineIsNewer(undated, march));
    EXPECT_FALSE(HistoryLineIsNewer(march, undated));

    CString label;
    FormatPartLabel(march, label);
    EXPECT_EQ(label, CString(u"second"));
    // The label still holds "second" from the call before, so the function has to replace the
    // text, not append to it. Type 11 gives "Living 2"; with 10 and 12 below, the number is the
    // type minus 9.
    FormatPartLabel(may, label);
    EXPECT_EQ(label, CString(u"Living 2 - Anna - Bob"));
    const struct { int type; const char16_t* part; } parts[] = {{4, u"Treasures 1"}, {10, u"Living 1"}, {12, u"Living 3"}};
    for (const auto& p : parts) {
        HistoryLine line{ADay(2024, 1, 1), p.type, CString(u"a"), CString(u"b")};
        FormatPartLabel(line, label);
        EXPECT_EQ(label, CString(p.part) + CString(u" - a - b"));
    }
}

} // namespace
