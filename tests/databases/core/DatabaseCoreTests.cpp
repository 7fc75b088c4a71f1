// The window-free parts of the databases: pending field service group edits, the tools program's
// argument lists and the CLM Explorer import order, the publisher report file, the options.
#include "databases/core/DatabaseOptions.h"
#include "databases/core/DatabaseReportXml.h"
#include "databases/core/FieldServiceGroupEdits.h"
#include "databases/core/PublisherToolsProgram.h"

#include "platform/afx/AtomicFile.h"
#include "services/ServicesTestSupport.h"
#include "services/ToolsAccess.h"
#include "toolslib/ToolsLibrary.h"

#include <gtest/gtest.h>

#include <QFile>

namespace {

// Starts each test with the groups North (1) and South (2), Ann in North, Cy in South and Bob in
// none. Changes gather in the edits object, and the library and its file are meant to change only
// when Apply runs.
class GroupEditsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        QDir().mkpath(GetAppDataFolder().ToQString());
        // The file name is joined directly to the folder, so the folder text has to end with a
        // separator.
        path = GetAppDataFolder().ToQString() + QStringLiteral("HLVN_PublisherDatabase.XML");
        ServicesTestEnvironment::WriteBytes(
            path, "<PublisherDatabase Version=\"5\"><Group Id=\"1\" Name=\"North\"/><Group Id=\"2\" Name=\"South\"/>"
                  "<Publisher Name=\"Ann\" Group=\"1\"/><Publisher Name=\"Bob\" Group=\"0\"/>"
                  "<Publisher Name=\"Cy\" Group=\"2\"/></PublisherDatabase>");
        auto tools = std::make_shared<ToolsLib::CToolsLibrary>();
        tools->OpenPublisherDatabase(CString(path));
        library = tools;
        // Loading comes after the database is open, since the edits take their starting groups and
        // members from the library.
        edits.Load(library);
    }
    // Reads the library and not the pending edits. An unknown publisher gives -99, which cannot be
    // mistaken for 0, the value for no group, or for a group's id.
    int GroupOf(const char16_t* name)
    {
        ToolsLib::PublisherPtr p;
        ToolsFindPublisher(library, CString(name), p);
        return p ? p->GetFieldServiceGroupId() : -99;
    }
    ServicesTestEnvironment env;
    QString path;
    IToolsLibraryPtr library;
    CFieldServiceGroupEdits edits;
};

TEST_F(GroupEditsTest, MovingBackClearsTheChangeAndNamesAreUnique)
{
    // For MembersOf, -1 means all publishers and 0 those without a group, whereas MoveMember takes
    // -1 as no group.
    EXPECT_EQ(edits.MembersOf(-1).size(), 3u);
    EXPECT_EQ(edits.MembersOf(0), std::vector<CString>{CString(u"Bob")});
    // The name is found regardless of case: "bob" moves Bob.
    edits.MoveMember(CString(u"bob"), 2);
    EXPECT_TRUE(edits.AnyMemberChanged());
    // Bob goes from 0 to 2 and then to -1. A change is judged against the starting group, so
    // ending where he began leaves nothing pending.
    edits.MoveMember(CString(u"Bob"), -1);
    EXPECT_FALSE(edits.AnyMemberChanged()) << "0 and -1 are both no group";
    // Names are compared without case and the group's own name counts as taken, so a change of
    // case alone is refused as well.
    EXPECT_FALSE(edits.RenameGroup(CString(u"North"), CString(u"north")));
    EXPECT_FALSE(edits.RenameGroup(CString(u"North"), CString(u"South")));
    // A refused name gives -1 in place of a temporary id.
    EXPECT_EQ(edits.AddGroup(CString(u"SOUTH")), -1);
}

// An OK that partly fails saves nothing and leaves the library as the file is; a second OK then adds
// the new group once.
TEST_F(GroupEditsTest, APartlyFailedOkSavesNothingAndASecondOkAddsTheGroupOnce)
{
    const QByteArray before = ServicesTestEnvironment::ReadBytes(path);
    // Three kinds of edit are pending together: a new group, a rename and a move. One refusal has
    // to undo the effect of the others too.
    edits.AddGroup(CString(u"East"));
    ASSERT_TRUE(edits.RenameGroup(CString(u"South"), CString(u"Southside")));
    edits.MoveMember(CString(u"Bob"), 1);
    // South goes from the library behind the manager's back: its rename is refused.
    bool deleted = false;
    // This removes the group from the library in memory only; the file still has South. That is
    // why reloading the file after the failure brings it back.
    ASSERT_EQ(library->DeleteFieldServiceGroup(2, &deleted), S_OK);
    ASSERT_TRUE(deleted);
    EXPECT_FALSE(edits.Apply(library));
    EXPECT_EQ(ServicesTestEnvironment::ReadBytes(path), before) << "nothing saved";
    EXPECT_EQ(GroupOf(u"Bob"), 0) << "the library went back to the file";

    // The pending edits survive the failed attempt, so nothing is entered again. The rename works
    // this time because the reload has restored South.
    ASSERT_TRUE(edits.Apply(library));
    int count = 0;
    library->GetFieldServiceGroupCount(&count);
    QStringList names;
    for (int i = 0; i < count; ++i) {
        int id = 0;
        CString name;
        library->GetFieldServiceGroupAt(i, &id, name);
        names << name.ToQString();
    }
    // A count of two would mean that the East of the first attempt had stayed in the library.
    EXPECT_EQ(names.count(QStringLiteral("East")), 1) << names.join(u',').toStdString();
    EXPECT_TRUE(names.contains(QStringLiteral("Southside")));
    EXPECT_EQ(GroupOf(u"Bob"), 1);
}

TEST_F(GroupEditsTest, AGroupAddedFilledAndRenamedIsCreatedOnceWithItsMembers)
{
    // A group that is not yet saved gets a temporary id, starting at 1000 here. It serves to
    // assign members until Apply swaps it for the id the library gives.
    const int temporary = edits.AddGroup(CString(u"East"));
    EXPECT_EQ(temporary, 1000);
    edits.MoveMember(CString(u"Bob"), temporary);
    edits.MoveMember(CString(u"Ann"), temporary);
    // The new group is renamed before it was ever saved, so the library should see only West and
    // never East.
    ASSERT_TRUE(edits.RenameGroup(CString(u"East"), CString(u"West")));
    ASSERT_TRUE(edits.DeleteGroup(CString(u"South")));
    ASSERT_TRUE(edits.Apply(library));

    // A second library reads the file afresh, so the checks below cover what was saved and not
    // what the first one holds in memory.
    auto reopened = std::make_shared<ToolsLib::CToolsLibrary>();
    reopened->OpenPublisherDatabase(CString(path));
    // GroupOf reads this member, so it has to point to the reopened library before the groups are
    // checked.
    library = reopened;
    std::vector<CString> names;
    int count = 0;
    library->GetFieldServiceGroupCount(&count);
    int westId = -1;
    for (int i = 0; i < count; ++i) {
        int id = 0;
        CString name;
        library->GetFieldServiceGroupAt(i, &id, name);
        names.push_back(name);
        if (name == CString(u"West"))
            westId = id;
    }
    EXPECT_EQ(names, (std::vector<CString>{CString(u"North"), CString(u"West")}));
    EXPECT_GT(westId, 0);
    // The temporary id must not reach the file, neither as the group's own id nor in its members,
    // who are compared with the real id next.
    EXPECT_NE(westId, 1000);
    EXPECT_EQ(GroupOf(u"Bob"), westId);
    EXPECT_EQ(GroupOf(u"Ann"), westId);
    EXPECT_EQ(GroupOf(u"Cy"), 0) << "the deleted group's member has none";
}

TEST_F(GroupEditsTest, AFailedSaveLeavesNothingHalfAppliedInMemory)
{
    const QByteArray before = ServicesTestEnvironment::ReadBytes(path);
    edits.MoveMember(CString(u"Ann"), 2);
    edits.AddGroup(CString(u"East"));
    {
        // The fault lasts only for this block. The rename that would put the new file in place
        // fails, so the old file must stay byte for byte.
        AtomicWriteFaults faults;
        faults.failRename = true;
        ScopedAtomicWriteFaults inject(faults);
        EXPECT_FALSE(edits.Apply(library));
    }
    EXPECT_EQ(ServicesTestEnvironment::ReadBytes(path), before);
    // Ann's move to 2 had been applied before the save failed, so her old group shows that memory
    // was reloaded.
    EXPECT_EQ(GroupOf(u"Ann"), 1) << "the library went back to the file";
    // North and South remain; the added East is gone from memory as well.
    EXPECT_EQ(ToolsGetFieldServiceGroupCount(library), 2);
}

TEST(ToolsProgramArguments, EachModeBuildsItsExactList)
{
    const CString log(u"/data/Error Logs/HLVNTools/2025-03-04.log");
    // The path holds a space and a quotation mark and must arrive as one unchanged argument: the
    // list carries no shell quoting. Notes field 1 becomes "PhoneNumber", and the last parameter
    // adds "-r".
    EXPECT_EQ(ToolsStudentsImportArguments(log, CString(u"DEU"), CString(u"/a b/s\"q.csv"), 1, true),
              (QStringList{"hlvn", "--log", log.ToQString(), "--mode", "Students", "--lang", "DEU", "--csv",
                           "/a b/s\"q.csv", "-n", "PhoneNumber", "-r"}));
    // With -1 there is no notes field, yet "-n" is still passed with an empty value. The final
    // "-r" is left out.
    EXPECT_EQ(ToolsStudentsImportArguments(log, CString(u"ENG"), CString(u"s.csv"), -1, false),
              (QStringList{"hlvn", "--log", log.ToQString(), "--mode", "Students", "--lang", "ENG", "--csv", "s.csv",
                           "-n", ""}));
    EXPECT_EQ(ToolsCalendarImportArguments(log, CString(u"DEU"), CString(u"ENG"), CString(u"c.csv"), CString(u"h.xml")),
              (QStringList{"hlvn", "--log", log.ToQString(), "--mode", "CLM", "--lang", "DEU", "--hlvnlang", "ENG",
                           "--csv", "c.csv", "--xml", "h.xml"}));
    // The history import passes only "--hlvnlang", while the calendar import above passes "--lang"
    // as well.
    EXPECT_EQ(ToolsHistoryImportArguments(log, CString(u"ENG"), CString(u"g.csv"), CString(u"h.xml")),
              (QStringList{"hlvn", "--log", log.ToQString(), "--mode", "Generic", "--hlvnlang", "ENG", "--csv",
                           "g.csv", "--xml", "h.xml"}));
    EXPECT_EQ(ToolsEmptyCsvArguments(log, CString(u"e.csv")),
              (QStringList{"hlvn", "--log", log.ToQString(), "-c", "--csv", "e.csv"}));
    EXPECT_EQ(ToolsNotesFieldName(0), CString(u"EmailAddress"));
    EXPECT_EQ(ToolsNotesFieldName(2), CString(u"Remarks"));
    // The known fields are 0 to 2; a number beyond them gives an empty name.
    EXPECT_TRUE(ToolsNotesFieldName(3).IsEmpty());
}

TEST(ToolsProgramClmImport, TheAnswerDecidesTheResetAndAFailedCalendarPutsTheHistoriesBack)
{
    ServicesTestEnvironment env;
    const QString history = env.Root() + QStringLiteral("/AssignHistory.XML");
    const QString duty = env.Root() + QStringLiteral("/DutyAssignHistory.XML");
    const QString defaults = env.Root() + QStringLiteral("/default.XML");
    const QString dutyDefaults = env.Root() + QStringLiteral("/duty-default.XML");
    ServicesTestEnvironment::WriteBytes(defaults, "<AssignHistory/>");
    ServicesTestEnvironment::WriteBytes(dutyDefaults, "<DutyAssignHistory/>");
    // Each entry pairs a history with the default file that replaces it on a reset.
    const std::vector<ClmExplorerHistoryFile> histories = {{CString(history), CString(defaults)},
                                                           {CString(duty), CString(dutyDefaults)}};
    // Each row gives the answer, whether a calendar is wanted and whether its run succeeds,
    // followed by the expected number of runs, the "-r" flag, both files and the result. For
    // remove, 0 is Yes and 1 is No.
    const struct {
        int remove;
        bool calendar;
        bool calendarSucceeds;
        int runs;
        bool removeFlag;
        QByteArray historyAfter;
        QByteArray dutyAfter;
        ClmExplorerImportResult result;
    } table[] = {
        {1, true, true, 1, false, "mine", "duty", ClmExplorerImportResult::Imported},  // No: calendar skipped
        // Yes resets the histories, as the question says, with or without the calendar.
        {0, false, true, 1, true, "<AssignHistory/>", "<DutyAssignHistory/>", ClmExplorerImportResult::Imported},
        {0, true, true, 2, true, "<AssignHistory/>", "<DutyAssignHistory/>", ClmExplorerImportResult::Imported},
        {0, true, false, 2, true, "mine", "duty", ClmExplorerImportResult::CalendarFailed},
    };
    for (const auto& row : table) {
        // A reset in the row before has replaced both files, so each row writes its own content
        // first.
        ServicesTestEnvironment::WriteBytes(history, "mine");
        ServicesTestEnvironment::WriteBytes(duty, "duty");
        std::vector<QStringList> runs;
        ClmExplorerImportOptions options;
        options.studentsCsv = CString(u"s.csv");
        options.calendarCsv = CString(u"c.csv");
        options.removeExisting = row.remove;
        options.importCalendar = row.calendar;
        // The callback stands in for the tools program and records each argument list, so no
        // process is started.
        const auto result = RunClmExplorerImport(options, 0, CString(u"t.log"), histories,
                                                 [&](const QStringList& args) {
                                                     runs.push_back(args);
                                                     if (args.contains(QStringLiteral("CLM"))) {
                                                         EXPECT_EQ(args.last(), history);
                                                         // When the calendar run begins, the history must
                                                         // already hold the default content, since the import
                                                         // writes into the reset file.
                                                         EXPECT_EQ(ServicesTestEnvironment::ReadBytes(history),
                                                                   QByteArray("<AssignHistory/>"));
                                                     }
                                                     // The list already includes the current call, so
                                                     // size 1 is the students run, which succeeds here. A
                                                     // second run returns what the row says.
                                                     return runs.size() == 1 || row.calendarSucceeds;
                                                 });
        EXPECT_EQ(result, row.result);
        // This has to stop the test on a mismatch, because the next line reads the first run.
        ASSERT_EQ(static_cast<int>(runs.size()), row.runs);
        EXPECT_EQ(runs[0].last() == QStringLiteral("-r"), row.removeFlag);
        // In the last row both files were reset before the calendar failed, so "mine" and "duty"
        // show that they were put back.
        EXPECT_EQ(ServicesTestEnvironment::ReadBytes(history), row.historyAfter);
        EXPECT_EQ(ServicesTestEnvironment::ReadBytes(duty), row.dutyAfter);
    }
    // A students run that fails stops everything; a missing default touches no history.
    ClmExplorerImportOptions options;
    options.removeExisting = 0;
    options.importCalendar = true;
    int calls = 0;
    // The callback fails for the first five calls, so a count of 1 shows that neither a retry nor
    // the calendar run followed.
    EXPECT_EQ(RunClmExplorerImport(options, 0, CString(), histories, [&](const QStringList&) { return ++calls > 5; }),
              ClmExplorerImportResult::StudentsFailed);
    EXPECT_EQ(calls, 1);
    // Only the second default is missing. The first history could be reset by itself but must
    // still hold "mine", so the reset works for both files or for neither.
    QFile::remove(dutyDefaults);
    EXPECT_EQ(RunClmExplorerImport(options, 0, CString(), histories, [](const QStringList&) { return true; }),
              ClmExplorerImportResult::ResetFailed);
    EXPECT_EQ(ServicesTestEnvironment::ReadBytes(history), QByteArray("mine"));
}

TEST(PublisherReportFile, HoldsOnlyTheSettingsAndTheStylesheetInstruction)
{
    ServicesTestEnvironment env;
    const QString path = env.Root() + QStringLiteral("/report.xml");
    ASSERT_TRUE(WritePublisherDatabaseReportXml(CString(path), CString(u"PublisherDB--Field Service Groups"),
                                                CString(u"en"), CString(u"ltr")));
    // Line breaks and indentation shrink to single spaces, so the comparison covers the whole
    // content but not the layout.
    const QString text = QString::fromUtf8(ServicesTestEnvironment::ReadBytes(path)).simplified();
    EXPECT_EQ(text, QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?> <?xml-stylesheet type=\"text/xsl\" "
                                   "href=\"PublisherDB--Field Service Groups.xsl\"?> <FieldServiceGroupReport> "
                                   "<Settings> <LanguageCode>en</LanguageCode> <Direction>ltr</Direction> </Settings> "
                                   "</FieldServiceGroupReport>"));
    EXPECT_EQ(GetDatabaseReportKindInfo(2).styleKey, std::u16string_view(u"TalkDB_Style"));
    EXPECT_EQ(GetDatabaseReportKindInfo(7).kind, PublisherDB);
}

TEST(DatabaseOptionsValues, DefaultsAndMemoLabelsRoundTrip)
{
    ServicesTestEnvironment env;
    EXPECT_EQ(GetAssignedTalkTextColour(), 0x02FF0000);
    EXPECT_EQ(GetFavouriteTalkTextColour(), 0x020000FF);
    CStringArray labels;
    // The old entry must disappear: appending to it would give seven labels instead of six.
    labels.Add(CString(u"stale"));
    GetMemoLabels(CString(u"Speaker"), labels);
    ASSERT_EQ(labels.GetSize(), 6);
    EXPECT_EQ(labels[2], CString(u"Memo 3"));
    EXPECT_EQ(labels[5], CString(u"Notes"));
    SaveMemoLabels(CString(u"Speaker"), {CString(u"A"), CString(u"B"), CString(u"Phone"), CString(u"D"), CString(u"E"),
                                         CString(u"Remarks")});
    // The keys count from 1, so the label at index 2 is stored under Memo3, together with the
    // group name and the language.
    EXPECT_EQ(env.App().GetProfileString(u"Options", u"Speaker_Memo3_ENG", u""), CString(u"Phone"));
    GetMemoLabels(CString(u"Speaker"), labels);
    EXPECT_EQ(labels[2], CString(u"Phone"));
    EXPECT_EQ(labels[5], CString(u"Remarks"));
    // Labels are kept apart by group name: after saving "A" for Speaker, Cong still has its
    // default.
    GetMemoLabels(CString(u"Cong"), labels);
    EXPECT_EQ(labels[0], CString(u"Memo 1"));
}

}  // namespace
