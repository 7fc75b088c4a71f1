// The publisher record of the publishers window: assignment rows, the Filter menu, storing a form,
// renames and deletes through the histories, and what a failed save leaves behind.
#include "databases/core/PublisherRecord.h"

#include "platform/afx/AtomicFile.h"
#include "services/HalvornApp.h"
#include "services/ServicesTestSupport.h"
#include "services/ToolsAccess.h"
#include "toolslib/ToolsLibrary.h"

#include <gtest/gtest.h>

#include <QFile>

namespace {

using ToolsLib::CToolsLibrary;
using ToolsLib::PublisherPtr;

// Returns the file's raw bytes, so a test can compare a whole database byte for byte as well as
// look for a piece of XML in it.
QByteArray ReadPublisherFile(const QString& path)
{
    return ServicesTestEnvironment::ReadBytes(path);
}

// Works on real files in the test's own environment. A test changes the library through
// ApplyPublisherChanges or DeletePublisherEverywhere, then calls Open() to throw the memory away
// and see what reached the disk.
class PublisherStore : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The folder has to be there before Open() points the library at a database inside it and
        // before a test writes a file there.
        QDir().mkpath(GetAppDataFolder().ToQString());
        Open();
    }
    // Builds a new library object over the same path. A PublisherPtr found earlier still belongs
    // to the old library, so call Find again after this. The result of opening is not checked,
    // because some tests open a damaged file through here on purpose.
    void Open()
    {
        auto tools = std::make_shared<CToolsLibrary>();
        tools->SetLogFile(CString(env.Root() + QStringLiteral("/tools.log")));
        tools->OpenPublisherDatabase(CString(DatabasePath()));
        library = tools;
        // The app shares this same object, so code that reaches the library through the app and
        // code that is handed `library` see the same publishers.
        env.App().m_pToolsLibrary = library;
    }
    QString DatabasePath() const { return GetAppDataFolder().ToQString() + QStringLiteral("HLVN_PublisherDatabase.XML"); }
    // Gives an empty pointer when no such publisher is found, which is why tests use the result as
    // a truth value and assert it before reading a form from it.
    PublisherPtr Find(const CString& name)
    {
        PublisherPtr p;
        ToolsFindPublisher(library, name, p);
        return p;
    }
    // Makes a request with just the name filled in; the other form fields keep PublisherForm's
    // defaults. For a change to a stored publisher, `selected` is the name as stored now and
    // `name` the wanted one.
    PublisherApplyRequest Request(const CString& name, bool adding, const CString& selected = CString())
    {
        PublisherApplyRequest r;
        r.form.name = name;
        r.adding = adding;
        r.selectedName = selected;
        // A snapshot of the names at this moment, so add the publishers first and build the
        // request afterwards.
        ToolsGetPublisherNames(library, r.listedNames, 0, 0, CString(), -1);
        // Days are keyed as year * 10000 + month * 100 + day, so 4 March 2025 is 20250304 and keys
        // compare in date order.
        r.firstKey = 20250101;
        r.lastKey = 20260101;
        r.histories = DefaultPublisherHistoryFiles();
        return r;
    }
    // Puts the same content into both history files, replacing what they held. The text goes in
    // unescaped, so it must be well-formed XML: "<Chairman>Dan</Chairman>" becomes the content of
    // one Week element.
    void WriteHistories(const char* names)
    {
        const QByteArray xml = QByteArray("<AssignHistory><Week>") + names + "</Week></AssignHistory>";
        const PublisherHistoryFiles files = DefaultPublisherHistoryFiles();
        ServicesTestEnvironment::WriteBytes(files.congregation.ToQString(), xml);
        ServicesTestEnvironment::WriteBytes(files.foreignGroup.ToQString(), xml);
    }
    // Declared before the library, so this fixture's hold on the library is released before the
    // environment is torn down.
    ServicesTestEnvironment env;
    IToolsLibraryPtr library;
};

TEST(PublisherAssignmentRows, BuiltInKindsThenLiveCustomKindsWithTheirOwnNumbers)
{
    ServicesTestEnvironment env;
    CHalvornApp& app = env.App();
    // The count takes in deleted kinds too: with 3, the numbers 0, 1 and 2 are looked at.
    app.WriteProfileInt(u"", u"NumCustomAssignments", 3);
    app.WriteProfileString(u"Brothers Custom0", u"Description", u"Car park");
    // A deleted kind loses its row, but its number is not given to another: Custom2 moves up to
    // row 27 and still has number 2. Renumbering would attach stored assignments to the wrong
    // kind.
    app.WriteProfileString(u"Brothers Custom1", u"Description", u"*** DELETED ***");
    // Custom2 has no description: it is listed under its key name.
    const std::vector<AssignmentRow> rows = BuildAssignmentRows(app);
    // Rows 0 to 25 are the 26 built-in kinds; two of the three custom kinds are live, which makes
    // 28. It is an assertion because the checks below index up to row 27.
    ASSERT_EQ(rows.size(), 28u);
    // A key is a flag and a number. Built-in kinds have their own flag and the number -1; the
    // custom kinds share the flag 1024 and are told apart by the number alone.
    EXPECT_EQ(rows[0].key, (AssignmentKey{0x100, -1}));
    EXPECT_EQ(rows[0].label, CString(u"Sound"));
    EXPECT_EQ(rows[8].label, CString(u"Student \u2014 Bible Reading"));
    EXPECT_EQ(rows[8].key.flag, 0x40000);
    EXPECT_EQ(rows[25].key.flag, 0x10000000);
    EXPECT_EQ(rows[26].key, (AssignmentKey{1024, 0}));
    EXPECT_EQ(rows[26].label, CString(u"Car park"));
    EXPECT_EQ(rows[27].key, (AssignmentKey{1024, 2}));
    EXPECT_EQ(rows[27].label, CString(u"Custom2"));
}

TEST(PublisherExcludeFrom, IndexesCodesAndUnknownValues)
{
    // Index and code differ at the last entry, where index 3 is stored as 4. A stored 3 is
    // therefore no known code and must not be taken for index 3.
    const struct { int index; int code; } table[] = {{0, 0}, {1, 1}, {2, 2}, {3, 4}};
    for (const auto& row : table) {
        EXPECT_EQ(ExcludeFromCode(row.index), row.code);
        EXPECT_EQ(ExcludeFromIndex(row.code), row.index);
    }
    EXPECT_EQ(ExcludeFromIndex(3), 0) << "an unknown stored code shows None";
    EXPECT_EQ(ExcludeFromIndex(-7), 0);
    EXPECT_EQ(ExcludeFromCode(9), 0);
    const CStringArray labels = LoadExcludeFromLabels();
    // The lookup by text gives the code to store, 4, and not the index 3. Text that matches no
    // label gives 0, as an unknown index does.
    EXPECT_EQ(ExcludeFromCodeOfText(labels, CString(u"Weekend Meeting")), 4);
    EXPECT_EQ(ExcludeFromCodeOfText(labels, CString(u"Nonsense")), 0);
}

// Checks in different blocks are joined by "or": with sister and appointed[2] checked, a sister
// without an appointment passes on her gender and a brother with appointment 2 passes on that.
// Joined by "and", both would be left out.
TEST(PublisherFilterMenu, CheckedItemsPassAcrossTheBlocks)
{
    PublisherFilter sisterOrElder;
    sisterOrElder.sister = true;
    sisterOrElder.appointed[2] = true;
    PublisherFilter pioneers;
    // The position in the array is the code itself: serving[2] lets serving code 2 through and not
    // 3.
    pioneers.serving[2] = true;
    const struct {
        // The first row binds this reference to a temporary. Brace initialisation of an aggregate
        // extends the temporary's life to that of the table; if the struct were given a
        // constructor, the reference would dangle.
        const PublisherFilter& filter;
        int gender, serving, appointment;
        bool passes;
    } table[] = {
        {PublisherFilter(), 0, 1, 0, true},   // nothing checked: everyone
        {sisterOrElder, 1, 1, 0, true},       // a sister
        {sisterOrElder, 0, 1, 2, true},       // an elder
        {sisterOrElder, 0, 1, 1, false},      // a ministerial servant
        {pioneers, 1, 2, 0, true},
        {pioneers, 1, 3, 0, false},
        {pioneers, 0, 7, 9, false},           // out-of-range codes match nothing
    };
    for (const auto& row : table)
        EXPECT_EQ(row.filter.Passes(row.gender, row.serving, row.appointment), row.passes)
            << row.gender << row.serving << row.appointment;
}

// Sends one form through store, reopen and read, then applies it again with two assignments
// unticked. The name, notes, flags, days and exclusions thus have to survive the file format and
// not just the memory.
TEST_F(PublisherStore, AFormIsStoredWholeAndReadsBackAfterAReopen)
{
    // One custom kind makes 27 rows: the built-in ones at 0 to 25 and Custom0, with the key {1024,
    // 0}, at 26.
    env.App().WriteProfileInt(u"", u"NumCustomAssignments", 1);
    const std::vector<AssignmentRow> rows = BuildAssignmentRows(env.App());
    PublisherApplyRequest r = Request(CString(u"Ann Berg"), true);
    r.scheduleType = 2;
    PublisherForm& f = r.form;
    f.notes = CString(u"line 1\nline 2");
    f.gender = 1;
    f.servingAs = 2;
    f.foreignGroup = true;
    f.weekend = false;
    // Filled in the order of `rows`, so the same index means the same kind in both lists; the
    // fixed indexes 8 and 26 below depend on it.
    for (const AssignmentRow& row : rows)
        f.assignments.push_back({row.key, false, ExcludeFromNone});
    f.assignments[8].held = true;                       // Student — Bible Reading
    f.assignments[8].exclude = ExcludeFromWeekend;
    f.assignments[26].held = true;                      // Custom0
    f.assignments[26].exclude = ExcludeFromAllMeetings;
    // The map key and the date must name the same day. 4 and 5 March adjoin and 10 March stands
    // alone, so reading back has to turn both a run and a single day into separate entries, three
    // in total.
    f.unavailable[20250304] = COleDateTime(2025, 3, 4, 0, 0, 0);
    f.unavailable[20250305] = COleDateTime(2025, 3, 5, 0, 0, 0);
    f.unavailable[20250310] = COleDateTime(2025, 3, 10, 0, 0, 0);
    const PublisherApplyResult result = ApplyPublisherChanges(library, r);
    ASSERT_EQ(result.outcome, PublisherApplyOutcome::Stored) << result.error.ToQString().toStdString();
    EXPECT_FALSE(result.renamed);

    // From here on the publisher comes from the file, so a value that was set in memory but never
    // written would show up as a difference.
    Open();
    const PublisherPtr stored = Find(CString(u"Ann Berg"));
    ASSERT_TRUE(stored);
    PublisherForm back;
    ReadPublisherForm(*stored, rows, 2, r.firstKey, r.lastKey, back);
    EXPECT_EQ(back.notes, f.notes);
    EXPECT_EQ(back.gender, 1);
    EXPECT_EQ(back.servingAs, 2);
    EXPECT_TRUE(back.foreignGroup);
    // Never set in this form, so this is the default of true coming back.
    EXPECT_TRUE(back.midweek);
    EXPECT_FALSE(back.weekend);
    EXPECT_EQ(back.unavailable.size(), 3u);
    EXPECT_EQ(back.unavailable.count(20250305), 1u);
    // An assertion, because the checks below index into the list.
    ASSERT_EQ(back.assignments.size(), rows.size());
    EXPECT_TRUE(back.assignments[8].held);
    EXPECT_EQ(back.assignments[8].exclude, ExcludeFromWeekend);
    EXPECT_TRUE(back.assignments[26].held);
    EXPECT_EQ(back.assignments[26].exclude, ExcludeFromAllMeetings);
    EXPECT_FALSE(back.assignments[0].held);
    // The exclusion belongs to the schedule type it was stored for.
    ReadPublisherForm(*stored, rows, 0, r.firstKey, r.lastKey, back);
    EXPECT_EQ(back.assignments[8].exclude, ExcludeFromNone);

    // Unticking stores "not held", for the built-in and the custom kinds alike.
    PublisherApplyRequest again = Request(CString(u"Ann Berg"), false, CString(u"Ann Berg"));
    again.scheduleType = 2;
    // This also replaces the name that Request set, so it relies on ReadPublisherForm having
    // filled in the name; without one the form could not be stored.
    again.form = back;
    again.form.assignments[8].held = false;
    again.form.assignments[26].held = false;
    ASSERT_EQ(ApplyPublisherChanges(library, again).outcome, PublisherApplyOutcome::Stored);
    // The flag and number of row 8; the next check uses those of row 26.
    EXPECT_FALSE(Find(CString(u"Ann Berg"))->HasAssignment(0x40000, -1));
    EXPECT_FALSE(Find(CString(u"Ann Berg"))->HasAssignment(1024, 0));
}

TEST_F(PublisherStore, StoredDaysOutsideTheShownYearAreKept)
{
    ToolsAddPublisher(library, CString(u"Bob"), CString(), 0, 0, 1, false, true, true);
    // This range straddles the first shown day, 1 January 2025: 20 to 31 December lie outside the
    // list and 1 to 3 January inside. The second range, one day in May 2027, lies wholly after it.
    Find(CString(u"Bob"))->GetAvailability()->AddUnavailableDates(COleDateTime(2024, 12, 20, 0, 0, 0),
                                                                  COleDateTime(2025, 1, 3, 0, 0, 0));
    Find(CString(u"Bob"))->GetAvailability()->AddUnavailableDates(COleDateTime(2027, 5, 1, 0, 0, 0),
                                                                  COleDateTime(2027, 5, 1, 0, 0, 0));
    PublisherApplyRequest r = Request(CString(u"Bob"), false, CString(u"Bob"));
    PublisherForm shown;
    // No assignment rows are passed, since the test is about days alone.
    ReadPublisherForm(*Find(CString(u"Bob")), {}, 0, r.firstKey, r.lastKey, shown);
    EXPECT_EQ(shown.unavailable.size(), 3u) << "1 to 3 January are inside the list";
    r.form = shown;
    r.form.unavailable.erase(20250102);  // the user ticks 2 January again
    ASSERT_EQ(ApplyPublisherChanges(library, r).outcome, PublisherApplyOutcome::Stored);
    const auto& av = *Find(CString(u"Bob"))->GetAvailability();
    EXPECT_TRUE(av.IsUnavailableOn(COleDateTime(2024, 12, 20, 0, 0, 0)));
    // 31 December and 1 January are the days on either side of the list's start. A cut made one
    // day off would lose one of them.
    EXPECT_TRUE(av.IsUnavailableOn(COleDateTime(2024, 12, 31, 0, 0, 0)));
    EXPECT_TRUE(av.IsUnavailableOn(COleDateTime(2025, 1, 1, 0, 0, 0)));
    // The erased day splits what was one range: 20 December to 1 January and 3 January remain,
    // with a gap on the 2nd.
    EXPECT_FALSE(av.IsUnavailableOn(COleDateTime(2025, 1, 2, 0, 0, 0)));
    EXPECT_TRUE(av.IsUnavailableOn(COleDateTime(2025, 1, 3, 0, 0, 0)));
    EXPECT_TRUE(av.IsUnavailableOn(COleDateTime(2027, 5, 1, 0, 0, 0)));
}

// A name is refused as a duplicate whatever its case, and also when the stored publisher is
// missing from the listed names. The publisher being edited does not count against itself, so Bob
// can become BOB.
TEST_F(PublisherStore, NamesAreCheckedAgainstTheListAndTheHiddenPublishers)
{
    ToolsAddPublisher(library, CString(u"Ann"), CString(), 1, 0, 1, false, true, true);
    ToolsAddPublisher(library, CString(u"Bob"), CString(), 0, 0, 1, false, true, true);
    ToolsAddPublisher(library, CString(u"Hidden"), CString(), 0, 0, 1, false, true, true);
    const struct {
        const char16_t* name;
        bool adding;
        const char16_t* selected;
        bool hideLast;
        PublisherApplyOutcome outcome;
    } table[] = {
        {u"", true, u"", false, PublisherApplyOutcome::EmptyName},
        {u"bob", true, u"", false, PublisherApplyOutcome::Duplicate},
        {u"Bob", false, u"Ann", false, PublisherApplyOutcome::Duplicate},
        {u"Hidden", true, u"", true, PublisherApplyOutcome::Duplicate},   // not listed, but stored
        {u"Hidden", false, u"Ann", true, PublisherApplyOutcome::Duplicate},
        {u"BOB", false, u"Bob", false, PublisherApplyOutcome::Stored},    // own name in other case
    };
    // The rows share one library and run in order. The refused ones leave it as it was; the row
    // that is stored must stay last, because it changes Bob's name.
    for (const auto& row : table) {
        PublisherApplyRequest r = Request(CString(row.name), row.adding, CString(row.selected));
        // Hidden is the last name both in the order of adding and by alphabet, so it is the one
        // dropped. It stays in the library, so the refusal has to come from there and not from the
        // list.
        if (row.hideLast)
            r.listedNames.RemoveAt(r.listedNames.GetSize() - 1);
        EXPECT_EQ(ApplyPublisherChanges(library, r).outcome, row.outcome) << QString::fromUtf16(row.name).toStdString();
    }
    EXPECT_TRUE(Find(CString(u"BOB")));
    EXPECT_TRUE(Find(CString(u"Hidden")));
}

TEST_F(PublisherStore, ARenameReachesBothHistoriesAndTheGroupsButACaseChangeDoesNot)
{
    ToolsAddPublisher(library, CString(u"Carl East"), CString(), 0, 2, 1, false, true, true);
    // Times are OLE dates, counted in days, so 0.5 is noon.
    library->AddFieldMinistryArrangement(1, 1, CString(u"Carl East"), CString(u"Hall"), CString(), 0.5);
    // "Carl Eastwood" begins with the name being changed. A plain text replacement would damage
    // it, so a match must cover the whole element.
    WriteHistories("<Chairman>Carl East</Chairman><Reader>Carl Eastwood</Reader>");
    const PublisherHistoryFiles files = DefaultPublisherHistoryFiles();

    PublisherApplyRequest caseOnly = Request(CString(u"carl east"), false, CString(u"Carl East"));
    ASSERT_EQ(ApplyPublisherChanges(library, caseOnly).outcome, PublisherApplyOutcome::Stored);
    EXPECT_TRUE(ReadPublisherFile(files.congregation.ToQString()).contains("<Chairman>Carl East</Chairman>"));
    EXPECT_TRUE(Find(CString(u"carl east")));

    // The selected name is the present spelling, in small letters. The histories hold "Carl East",
    // which does not match it.
    PublisherApplyRequest rename = Request(CString(u"Carl West"), false, CString(u"carl east"));
    const PublisherApplyResult result = ApplyPublisherChanges(library, rename);
    ASSERT_EQ(result.outcome, PublisherApplyOutcome::Stored);
    EXPECT_TRUE(result.renamed);
    // Finding nothing to change in the histories is no error.
    EXPECT_TRUE(result.error.IsEmpty());
    Open();
    EXPECT_TRUE(Find(CString(u"Carl West")));
    EXPECT_FALSE(Find(CString(u"carl east")));
    // The case change was not carried into the histories, so they still hold the old spelling.
    EXPECT_TRUE(ReadPublisherFile(files.congregation.ToQString()).contains("<Chairman>Carl East</Chairman>"));

    rename = Request(CString(u"Carl North"), false, CString(u"Carl West"));
    // Written again with the name now stored, so that this rename has an entry to change: Carl
    // West becomes Carl North while Carl Westwood stays.
    WriteHistories("<Chairman>Carl West</Chairman><Reader>Carl Westwood</Reader>");
    ASSERT_EQ(ApplyPublisherChanges(library, rename).outcome, PublisherApplyOutcome::Stored);
    for (const CString& path : {files.congregation, files.foreignGroup}) {
        const QByteArray text = ReadPublisherFile(path.ToQString());
        EXPECT_TRUE(text.contains("<Chairman>Carl North</Chairman>"));
        EXPECT_TRUE(text.contains("<Reader>Carl Westwood</Reader>")) << "only whole names change";
    }
}

// The duty history (which the rota's rotation reads) and the Memorial and Bethel talk details of
// the special events follow a rename too.
TEST_F(PublisherStore, ARenameReachesTheDutyHistoryAndTheSpecialEvents)
{
    ToolsAddPublisher(library, CString(u"Carl East"), CString(), 0, 2, 1, false, true, true);
    const CString duty = GetAppDataFolder() + u"DutyAssignHistory.XML";
    // The history is opened and read before it is updated, and saved afterwards, so that the entry
    // is both in the library and on disk when the rename comes.
    ASSERT_EQ(library->OpenDutyHistory(duty), S_OK);
    bool ok = false;
    ASSERT_EQ(library->ReadDutyHistory(&ok), S_OK);
    CStringArray names;
    names.Add(CString(u"Carl East"));
    names.Add(CString(u"Carl Eastwood"));
    ASSERT_EQ(library->UpdateDutyHistory(COleDateTime(2025, 3, 4, 0, 0, 0).m_dt, CString(u"W20250303"), 0, 0, {1, 2},
                                         {0, 0}, names, &ok),
              S_OK);
    ASSERT_EQ(library->SaveDutyHistory(&ok), S_OK);
    // The library reports through the return value and through the flag, so the test asks for
    // both.
    ASSERT_TRUE(ok);

    CHalvornApp& app = env.App();
    app.LoadSpecialEventsDatabase();
    // These events are put into memory and not saved here. When the new name is found in the
    // events file later, it was the rename that wrote it.
    SpecialEventInfo& memorial = app.m_mapSpecialEvents[u"2025-04-12"];
    memorial.EventDate = COleDateTime(2025, 4, 12, 0, 0, 0);
    memorial.MidweekEventType = MWBMemorial;  // the file keeps the Memorial details of a Memorial only
    memorial.MemorialInfo.Speaker = u"Carl East";
    memorial.MemorialInfo.PrayerWine = u"Carl Eastwood";
    SpecialEventInfo& bethel = app.m_mapSpecialEvents[u"2025-05-18"];
    bethel.EventDate = COleDateTime(2025, 5, 18, 0, 0, 0);
    bethel.MidweekEventType = MWBBethelSpeakerServiceTalk;
    bethel.BethelSpeakerServiceTalkInfo.Chairman = u"Carl East";

    const PublisherApplyResult result = ApplyPublisherChanges(library, Request(CString(u"Carl North"), false, CString(u"Carl East")));
    ASSERT_EQ(result.outcome, PublisherApplyOutcome::Stored);
    EXPECT_TRUE(result.error.IsEmpty()) << result.error.ToQString().toStdString();
    const QByteArray dutyText = ReadPublisherFile(duty.ToQString());
    // The angle brackets tie the match to the element's whole text; a bare "Carl East" would also
    // be found in "Carl Eastwood".
    EXPECT_TRUE(dutyText.contains(">Carl North<")) << dutyText.constData();
    EXPECT_FALSE(dutyText.contains(">Carl East<")) << dutyText.constData();
    EXPECT_TRUE(dutyText.contains(">Carl Eastwood<")) << "only whole names change";
    EXPECT_EQ(app.m_mapSpecialEvents[u"2025-04-12"].MemorialInfo.Speaker, CString(u"Carl North"));
    EXPECT_EQ(app.m_mapSpecialEvents[u"2025-04-12"].MemorialInfo.PrayerWine, CString(u"Carl Eastwood"));
    EXPECT_EQ(app.m_mapSpecialEvents[u"2025-05-18"].BethelSpeakerServiceTalkInfo.Chairman, CString(u"Carl North"));
    const QByteArray events = ReadPublisherFile(app.m_strSpecialEventsPath.ToQString());
    EXPECT_TRUE(events.contains("Carl North")) << "the events database is saved";
    EXPECT_FALSE(events.contains("Carl East<")) << events.constData();
}

TEST_F(PublisherStore, DeleteMarksBothHistoriesAndSaves)
{
    ToolsAddPublisher(library, CString(u"Dan"), CString(), 0, 0, 1, false, true, true);
    WriteHistories("<Chairman>Dan</Chairman>");
    const PublisherDeleteResult result = DeletePublisherEverywhere(library, CString(u"Dan"), DefaultPublisherHistoryFiles());
    EXPECT_EQ(result.outcome, PublisherDeleteOutcome::Deleted);
    EXPECT_TRUE(result.error.IsEmpty());
    // The marker is DELETED between two "not" signs in UTF-8 (C2 AC). The literal is split after
    // the first sign because D and E are hexadecimal digits and would otherwise be read as part of
    // the escape.
    for (const CString& path : {DefaultPublisherHistoryFiles().congregation, DefaultPublisherHistoryFiles().foreignGroup})
        EXPECT_TRUE(ReadPublisherFile(path.ToQString()).contains("<Chairman>\xC2\xAC" "DELETED\xC2\xAC</Chairman>"));
    // Shows that the deletion is in the file and not just in the library's memory.
    Open();
    EXPECT_FALSE(Find(CString(u"Dan")));
}

// First a file that cannot be read, then one that can be read but not replaced. In both cases the
// save must fail with the file's bytes unchanged, and the histories must not run ahead of the
// database.
TEST_F(PublisherStore, ADamagedDatabaseIsNeverOverwrittenAndNothingIsMarked)
{
    // Cut off inside the second publisher's tag. Eve's record looks whole, but a save from what
    // could be read would lose the rest for good.
    const QByteArray damaged("<PublisherDatabase Version=\"5\"><Publisher Name=\"Eve\"/><Publ");
    ServicesTestEnvironment::WriteBytes(DatabasePath(), damaged);
    WriteHistories("<Chairman>Eve</Chairman>");
    Open();
    PublisherApplyRequest add = Request(CString(u"Fay"), true);
    PublisherApplyResult result = ApplyPublisherChanges(library, add);
    EXPECT_EQ(result.outcome, PublisherApplyOutcome::SaveFailed);
    EXPECT_FALSE(result.error.IsEmpty());
    EXPECT_EQ(ReadPublisherFile(DatabasePath()), damaged);

    // A good file that cannot be replaced: the save fails, the library goes back to the file.
    ServicesTestEnvironment::WriteBytes(DatabasePath(), "<PublisherDatabase Version=\"5\"><Publisher Name=\"Eve\"/></PublisherDatabase>");
    Open();
    const QByteArray good = ReadPublisherFile(DatabasePath());
    PublisherApplyRequest rename = Request(CString(u"Eva"), false, CString(u"Eve"));
    PublisherDeleteResult deleted;
    {
        // The fault lasts until the end of this block, so the final attempt after it can write
        // again.
        AtomicWriteFaults faults;
        faults.failRename = true;
        ScopedAtomicWriteFaults inject(faults);
        result = ApplyPublisherChanges(library, rename);
        // Works on Eve after her rename has failed, so it too depends on the library having gone
        // back to what the file holds.
        deleted = DeletePublisherEverywhere(library, CString(u"Eve"), DefaultPublisherHistoryFiles());
    }
    EXPECT_EQ(result.outcome, PublisherApplyOutcome::SaveFailed);
    EXPECT_EQ(deleted.outcome, PublisherDeleteOutcome::SaveFailed);
    EXPECT_EQ(ReadPublisherFile(DatabasePath()), good);
    EXPECT_TRUE(Find(CString(u"Eve"))) << "the failed rename is not left in memory";
    // A history changed ahead of the failed save would name somebody the database does not have.
    EXPECT_TRUE(ReadPublisherFile(DefaultPublisherHistoryFiles().congregation.ToQString()).contains("<Chairman>Eve</Chairman>"));
    // The form can be applied again once the folder is writable.
    EXPECT_EQ(ApplyPublisherChanges(library, rename).outcome, PublisherApplyOutcome::Stored);
}

TEST_F(PublisherStore, ExclusionsAreKeptPerKindAndScheduleTypeAndOlderFilesStillRead)
{
    // The first exclusion has neither number nor schedule type, as in older files, and is read as
    // number -1 and type 0. The second gives the full key.
    ServicesTestEnvironment::WriteBytes(
        DatabasePath(), "<PublisherDatabase Version=\"5\"><Publisher Name=\"Old\" Assignments=\"8\">"
                        "<Exclusion Bit=\"8\" Value=\"2\"/>"
                        "<Exclusion Bit=\"1024\" Number=\"3\" ScheduleType=\"2\" Value=\"4\"/></Publisher>"
                        "</PublisherDatabase>");
    Open();
    const PublisherPtr old = Find(CString(u"Old"));
    ASSERT_TRUE(old);
    EXPECT_EQ(old->GetAssignmentExclusion(8, -1, 0), 2) << "an entry without number and type is the first type's";
    EXPECT_EQ(old->GetAssignmentExclusion(1024, 3, 2), 4);
    // This check and the next each change one part of the key, first the type and then the number.
    // An exclusion that is not stored reads as 0.
    EXPECT_EQ(old->GetAssignmentExclusion(1024, 3, 0), 0);
    EXPECT_EQ(old->GetAssignmentExclusion(1024, 2, 2), 0);
    bool saved = false;
    // The older file is written back and opened again, so the full key has to survive a save as
    // well as a first read.
    ASSERT_EQ(library->SavePublisherDatabase(&saved), S_OK);
    Open();
    EXPECT_EQ(Find(CString(u"Old"))->GetAssignmentExclusion(1024, 3, 2), 4);

    // A schedule type that is no number of ours makes the file unreadable, and so never overwritten.
    const QByteArray hostile("<PublisherDatabase Version=\"5\"><Publisher Name=\"X\">"
                             "<Exclusion Bit=\"8\" ScheduleType=\"-4\" Value=\"1\"/></Publisher></PublisherDatabase>");
    ServicesTestEnvironment::WriteBytes(DatabasePath(), hostile);
    Open();
    // One bad exclusion refuses the whole file. Skipping just that entry would let the next save
    // drop it without a word.
    EXPECT_FALSE(Find(CString(u"X")));
    ASSERT_TRUE(FAILED(library->SavePublisherDatabase(&saved)));
    EXPECT_EQ(ReadPublisherFile(DatabasePath()), hostile);
}

}  // namespace

// The date list shows days from today; a stored range it cannot place (no first day) is kept by the
// save of the form, as the parts of ranges outside the list are.
TEST(PublisherUnavailableDays, ARangeWithoutAFirstDayIsKeptAsItIs)
{
    COleDateTime none;
    // A default COleDateTime is a valid date, midnight on 30 December 1899, so null has to be set
    // explicitly.
    none.SetStatus(COleDateTime::null);
    const COleDateTime to(2027, 3, 10, 0, 0, 0);
    const std::vector<ToolsLib::DateRange> stored{{none, to}};
    std::map<int, COleDateTime> days;
    // The range's last day, 10 March 2027, lies inside the list. If the missing first day were
    // read as a very early date, days from January to March would appear here.
    ReadUnavailableDays(stored, 20270101, 20271231, days);
    EXPECT_TRUE(days.empty());
    // The list of days is empty, which normally means that nothing between the two keys is
    // unavailable. The range must still come through unchanged, neither cut nor dropped.
    const std::vector<ToolsLib::DateRange> merged = MergeUnavailableDays(stored, days, 20270101, 20271231);
    ASSERT_EQ(merged.size(), 1u);
    EXPECT_EQ(merged[0].from.GetStatus(), COleDateTime::null);
    EXPECT_EQ(merged[0].to, to);
}
