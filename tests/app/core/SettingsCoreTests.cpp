// The settings records (general, e-mail, workbook data), the schedule types, the calendar options
// with the companion driver, the system facts and the workbook-data check.
#include "services/AssignmentTypeList.h"
#include "app/core/SystemInfo.h"
#include "platform/afx/Clock.h"
#include "platform/afx/MessageBox.h"
#include "services/CalendarSettings.h"
#include "services/EmailSettings.h"
#include "services/ServicesTestSupport.h"
#include "services/SettingsRecords.h"
#include "toolslib/ToolsLibrary.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileDevice>
#include <QTemporaryDir>
#include <QTextStream>
#include <QRegularExpression>

namespace {

// Answers every message box through the function for its lifetime.
class CScopedMessageBoxHandler
{
public:
    // The initializer list installs the new handler and keeps the one AfxSetMessageBoxHandler
    // returns, so installing and remembering are one step. The function is copied into the
    // wrapper, but what it captures by reference is not: such variables must be declared before
    // this object so that they outlive it. The box's third argument is dropped.
    explicit CScopedMessageBoxHandler(std::function<int(const QString&, UINT)> answer)
        : m_previous(AfxSetMessageBoxHandler([answer](const QString& text, UINT type, UINT) { return answer(text, type); }))
    {
    }
    // Puts back what the constructor found. Nested instances must therefore end in reverse order,
    // or an outer handler would come back after its owner has gone.
    ~CScopedMessageBoxHandler() { AfxSetMessageBoxHandler(m_previous); }

private:
    MessageBoxHandler m_previous;
};

// Returns void because gtest's ASSERT macros need that. A failed open ends this helper, not the
// calling test, which runs on with the failure recorded.
void WriteFile(const QString& path, const QByteArray& bytes)
{
    // Truncation lets a test write the same path again with shorter content. The destructor
    // flushes and closes the file, so the bytes can be read as soon as the helper returns.
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(bytes);
}

// A file that cannot be opened reads as empty, so callers that index into the content check its
// size first.
QByteArray ReadFile(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

TEST(GeneralSettingsTest, StoredCountsOutOfRangeTakeTheirReplacements)
{
    ServicesTestEnvironment env;
    CHalvornApp& app = env.App();
    // The values must be stored before Load, which takes them from the profile. A value outside
    // its field's range gets that field's own replacement: 7 becomes 0 for the attendants but 1
    // for the sound users.
    app.WriteProfileInt(u"Options", u"NumAttendantUsers", 7);
    app.WriteProfileInt(u"Options", u"NumSoundUsers", 7);
    app.WriteProfileInt(u"Options", u"WeeklyDay", -1);
    app.WriteProfileInt(u"Options", u"NumMikeUsers", 6);
    app.WriteProfileInt(u"Options", u"NumCleanAssign", 3);
    CGeneralSettings s;
    s.Load();
    EXPECT_EQ(s.m_nNumAttendantUsers, 0);
    EXPECT_EQ(s.m_nNumSoundUsers, 1);
    EXPECT_EQ(s.m_nWeeklyDay, 1);
    // 6 comes back unchanged, so an accepted count is not pulled to its replacement.
    EXPECT_EQ(s.m_nNumMikeUsers, 6);
    EXPECT_EQ(s.m_nNumCleanAssign, 1);
    // Nothing was stored for these two switches, so they show the values used for missing entries.
    EXPECT_TRUE(s.m_bShowNotes);
    EXPECT_TRUE(s.m_bShowToolTips);
}

TEST(GeneralSettingsTest, SavesIntoTheActiveScheduleTypesSection)
{
    ServicesTestEnvironment env;
    CHalvornApp& app = env.App();
    // The count goes in first so that 3 is an existing type when it is made active.
    app.WriteProfileInt(u"", u"NumScheduleTypes", 3);
    app.SetActiveScheduleType(3);
    CGeneralSettings s;
    s.Load();
    s.m_nReportMode = 1;
    s.m_nNumMikeUsers = 4;
    s.m_bShowToolTips = FALSE;
    s.Save();
    EXPECT_EQ(app.GetProfileInt(u"ScheduleType3\\Options", u"ReportMode", -1), 1);
    EXPECT_EQ(app.GetProfileInt(u"ScheduleType3\\Options", u"NumMikeUsers", -1), 4);
    // The default of -1 makes a missing entry visible: the count went to type 3's section and left
    // the plain one untouched.
    EXPECT_EQ(app.GetProfileInt(u"Options", u"NumMikeUsers", -1), -1);
    // Not every field follows the active type. This switch lands in the plain section even while
    // type 3 is active, so moving it would give each type its own copy.
    EXPECT_EQ(app.GetProfileInt(u"Options", u"ShowToolTips", -1), 0);
}

TEST(ScheduleTypesTest, DeletedNumbersAreReusedInOrderAndTheCountNeverShrinks)
{
    ServicesTestEnvironment env;
    CHalvornApp& app = env.App();
    // The count covers deleted slots too: 3 slots, of which the third carries the deletion marker,
    // give two entries and one free number.
    app.WriteProfileInt(u"", u"NumScheduleTypes", 3);
    app.WriteProfileString(u"ScheduleType1", u"Description", u"Hall A");
    app.WriteProfileString(u"ScheduleType2", u"Description", u"Hall B");
    app.WriteProfileString(u"ScheduleType3", u"Description", u"*** DELETED ***");
    ScheduleTypeList list = ReadScheduleTypes();
    ASSERT_EQ(list.entries.size(), 2u);
    EXPECT_EQ(list.deleted, std::vector<int>{3});
    // The default type's name is reserved although it is not among the entries, and the next check
    // shows that names are compared without regard to case.
    EXPECT_TRUE(IsScheduleTypeNameTaken(list, CString(u"(default)")));
    EXPECT_TRUE(IsScheduleTypeNameTaken(list, CString(u"hall a")));
    EXPECT_FALSE(IsScheduleTypeNameTaken(list, CString(u"Hall C")));

    // A setting inside the type's sub-section, stored to prove that deletion clears it. Otherwise
    // a new type that takes over the number would inherit the old one's settings.
    app.WriteProfileInt(u"ScheduleType2\\Options", u"ReportMode", 1);
    ASSERT_TRUE(DeleteScheduleType(list, 2));
    // The description is overwritten with the marker, not removed, which is how a later read of
    // the list recognises the number as free.
    EXPECT_EQ(app.GetProfileString(u"ScheduleType2", u"Description", u""), CString(u"*** DELETED ***"));
    EXPECT_EQ(app.GetProfileInt(u"ScheduleType2\\Options", u"ReportMode", -1), -1);
    // Numbers are reused in the order they were freed, not by size: the list holds 3 from the read
    // and then 2 from the deletion, so 3 is given out before 2. The stored count stays at 3 until
    // no free number is left, and the third creation raises it to 4.
    EXPECT_EQ(CreateScheduleType(list, CString(u"First")), 3);
    EXPECT_EQ(CreateScheduleType(list, CString(u"Second")), 2);
    EXPECT_EQ(app.GetProfileInt(u"", u"NumScheduleTypes", 0), 3);
    EXPECT_EQ(CreateScheduleType(list, CString(u"Third")), 4);
    EXPECT_EQ(app.GetProfileInt(u"", u"NumScheduleTypes", 0), 4);
    // Number 0 is the default type and deleting it is refused.
    EXPECT_FALSE(DeleteScheduleType(list, 0));
}

TEST(ExclusionChoicesTest, FlagsAndChoicesMapBothWays)
{
    // Each choice must survive the trip to flags and back, or a saved choice would be shown as
    // another one.
    for (int choice : {ExcludeNone, ExcludeAllMeetings, ExcludeMidweek, ExcludeWeekend})
        EXPECT_EQ(ExclusionChoiceOf(FlagsOfExclusionChoice(choice)), choice);
    // Three flags have eight combinations for four choices, so several combinations share a
    // choice. All set reads as excluding all meetings, and all clear reads as excluding the
    // midweek one.
    EXPECT_EQ(ExclusionChoiceOf({TRUE, TRUE, TRUE}), ExcludeAllMeetings);
    EXPECT_EQ(ExclusionChoiceOf({FALSE, FALSE, FALSE}), ExcludeMidweek);
    EXPECT_EQ(OfferedExclusionChoices(1).size(), 2u);
    EXPECT_EQ(OfferedExclusionChoices(0).size(), 4u);
}

TEST(AssignmentTypeListTest, CustomTypesThenBuiltInsWithTheSwitchesOfTheActiveScheduleType)
{
    ServicesTestEnvironment env;
    CHalvornApp& app = env.App();
    // The number counts slots 0 to 2, including the deleted slot 1, which yields no entry but
    // still uses up its id.
    app.WriteProfileInt(u"", u"NumCustomAssignments", 3);
    app.WriteProfileString(u"Brothers Custom0", u"Description", u"Zone");
    app.WriteProfileString(u"Brothers Custom1", u"Description", u"*** DELETED ***");
    app.WriteProfileString(u"Brothers Custom2", u"Description", u"Alpha");
    app.WriteProfileString(u"Brothers Prayer", u"Heading", u"<Opening Prayer");
    app.WriteProfileInt(u"", u"NumScheduleTypes", 2);
    app.SetActiveScheduleType(2);
    app.WriteProfileInt(u"ScheduleType2\\Brothers Custom2", u"IncludeTMS", 0);
    app.WriteProfileInt(u"Brothers Custom2", u"Excluded", 1);  // type 0's switch: not read for type 2

    AssignmentTypeList list;
    BuildAssignmentTypeList(list, 0);
    // Two live custom types and thirteen built-in ones. Mode 0 keeps the custom types in slot
    // order, so "Zone" stays ahead of "Alpha".
    ASSERT_EQ(list.size(), 2u + 13u);
    EXPECT_EQ(list[0]->description, CString(u"Zone"));
    EXPECT_EQ(list[0]->heading, CString(u"Custom0"));  // no heading stored: the key
    // The id is the slot number, not the position in the list: slot 2 sits at index 1 because slot
    // 1 was skipped.
    EXPECT_EQ(list[1]->id, 2);
    // The midweek switch is stored as "IncludeTMS" and is read from the active type's section,
    // where it was set to 0.
    EXPECT_FALSE(list[1]->includeMidweek);
    EXPECT_FALSE(list[1]->excluded);
    // Built-ins number on after every custom slot, deleted ones counted.
    EXPECT_EQ(list[2]->id, 3);
    EXPECT_EQ(list[2]->description, CString(u"CBS Conductor"));
    EXPECT_EQ(list[4]->description, CString(u"Midweek Chairman"));
    EXPECT_EQ(list[5]->heading, CString(u"<Opening Prayer"));
    // The section name comes without the schedule type's prefix even while type 2 is active.
    // Descriptions and headings live there, whereas the switches are kept per type.
    EXPECT_EQ(AssignmentTypeSection(*list[5]), CString(u"Brothers Prayer"));

    // Changes are made in the listed objects themselves and reach the profile through the save,
    // which writes the switches under the active type and leaves the plain section without them.
    list[2]->excluded = TRUE;
    list[2]->includeWeekend = FALSE;
    SaveAssignmentTypeList(list);
    EXPECT_EQ(app.GetProfileInt(u"ScheduleType2\\Brothers CBS Conductor", u"Excluded", -1), 1);
    EXPECT_EQ(app.GetProfileInt(u"ScheduleType2\\Brothers CBS Conductor", u"IncludeWT", -1), 0);
    EXPECT_EQ(app.GetProfileInt(u"Brothers CBS Conductor", u"Excluded", -1), -1);

    FreeAssignmentTypeList(list);
    BuildAssignmentTypeList(list, 2);
    // Again fifteen entries: nothing of the first build is left over in the list.
    ASSERT_EQ(list.size(), 15u);
    // Mode 2 sorts by heading. Comparing neighbours is enough to prove the order, and equal
    // headings are allowed.
    for (std::size_t i = 1; i < list.size(); ++i)
        EXPECT_LE(list[i - 1]->heading.CollateNoCase(list[i]->heading), 0) << i;
}

TEST(WorkbookSettingsTest, DefaultsAndTypedFolderKept)
{
    ServicesTestEnvironment env;
    CMWBSettings s;
    s.Load();
    EXPECT_TRUE(s.m_bAutoSend);
    EXPECT_TRUE(s.m_strPath.IsEmpty());
    s.m_bAutoSend = FALSE;
    // The folder does not exist on purpose. Saving and loading keep the typed text as it is, so a
    // path that is absent for the moment is not lost.
    s.m_strPath = u"/no/such/folder";
    s.Save();
    CMWBSettings read;
    read.Load();
    EXPECT_FALSE(read.m_bAutoSend);
    EXPECT_EQ(read.m_strPath, CString(u"/no/such/folder"));
    // The language number picks the three-letter code in the file name, for example 1 gives DEU
    // and 8 gives ENG.
    EXPECT_EQ(GetWorkbookDataFileName(1), CString(u"MWBData_DEU.XML"));
    EXPECT_EQ(GetWorkbookDataFileName(53), CString(u"MWBData_BEM.XML"));
    EXPECT_EQ(GetWorkbookDataFileName(8), CString(u"MWBData_ENG.XML"));
}

TEST(EmailSettingsTest, PasswordIsStoredProtectedAndADamagedOneIsFlagged)
{
    ServicesTestEnvironment env;
    QTemporaryDir dir;
    auto library = std::make_shared<ToolsLib::CToolsLibrary>();
    // The key file is placed in the temporary folder, so the test works with a key of its own.
    // Saving a password needs the library to be attached to the application.
    library->SetKeyFilePath(CString(dir.filePath(QStringLiteral("key.bin"))));
    env.App().m_pToolsLibrary = library;

    CEmailSettings s;
    s.Load();
    EXPECT_EQ(s.m_nPort, 25);
    EXPECT_EQ(s.m_nEncryptionType, 0);
    EXPECT_EQ(s.m_nServerTimeOut, 3);
    EXPECT_FALSE(s.m_bPasswordUnreadable);
    ASSERT_TRUE(s.Save());
    // The default "x" tells a missing entry from an empty one: an empty password is stored as an
    // empty text and counts as a successful save.
    EXPECT_TRUE(env.App().GetProfileString(u"Options", u"Email_Password", u"x").IsEmpty());

    s.m_strPassword = u"very secret";
    s.m_nEncryptionType = 2;
    ASSERT_TRUE(s.Save());
    const CString stored = env.App().GetProfileString(u"Options", u"Email_Password", u"");
    EXPECT_FALSE(stored.IsEmpty());
    EXPECT_FALSE(stored.ToQString().contains(QStringLiteral("very secret")));
    // The registry file is searched as well as the profile value, so a plain copy written under
    // another entry would also be found.
    EXPECT_FALSE(ReadFile(env.RegistryFile()).contains("very secret"));
    CEmailSettings read;
    read.Load();
    EXPECT_EQ(read.m_strPassword, CString(u"very secret"));
    EXPECT_EQ(read.m_nEncryptionType, 2);

    env.App().WriteProfileString(u"Options", u"Email_Password", u"HLVN1:AAAA");
    // The same object is loaded again while it still holds the good password. Load must clear that
    // one, and the flag lets a caller tell a damaged password from one that was not set.
    read.Load();
    EXPECT_TRUE(read.m_strPassword.IsEmpty());
    EXPECT_TRUE(read.m_bPasswordUnreadable);

    // Without the library a password cannot be protected: nothing of it is stored.
    env.App().m_pToolsLibrary.reset();
    s.m_strPassword = u"very secret";
    // The entry held the damaged text until now. The failed save replaces it with an empty one, so
    // neither the old value nor the plain password stays behind. The local pointer still keeps the
    // library alive; only the application's reference is gone.
    EXPECT_FALSE(s.Save());
    EXPECT_TRUE(env.App().GetProfileString(u"Options", u"Email_Password", u"x").IsEmpty());
}

TEST(EmailSettingsTest, TimeOutLabels)
{
    // The stored value counts steps of ten seconds: 9 means 90 seconds, which is one minute and 30
    // seconds, and 60 means 600 seconds, or ten minutes.
    const struct
    {
        int value;
        const char16_t* text;
    } cases[] = {{3, u"30 seconds"}, {5, u"50 seconds"}, {6, u"1 minute"}, {9, u"1 minutes 30 seconds"}, {60, u"10 minutes"}};
    for (const auto& c : cases)
        EXPECT_EQ(FormatServerTimeOut(c.value), CString(c.text)) << c.value;
}

TEST(CalendarSettingsTest, GoogleSyncModeMigratesOnce)
{
    ServicesTestEnvironment env;
    CHalvornApp& app = env.App();
    // Two old switches fold into one mode: sync with prompt gives 2, sync without prompt gives 1,
    // and no sync gives 0 whatever the prompt says.
    app.WriteProfileInt(u"Options", u"GoogleCalendarSync", 1);
    app.WriteProfileInt(u"Options", u"GoogleCalendarSyncPrompt", 1);
    EXPECT_EQ(GetGoogleSyncMode(), 2);
    EXPECT_EQ(app.GetProfileInt(u"Options", u"GoogleSyncMode", -1), 2);
    // The old entries are deleted once the new mode is stored, so the second call below can only
    // be answered from the new entry.
    EXPECT_EQ(app.GetProfileInt(u"Options", u"GoogleCalendarSync", -1), -1);
    EXPECT_EQ(app.GetProfileInt(u"Options", u"GoogleCalendarSyncPrompt", -1), -1);
    EXPECT_EQ(GetGoogleSyncMode(), 2);

    // A stored mode leaves the old values alone.
    app.WriteProfileInt(u"Options", u"GoogleSyncMode", 0);
    app.WriteProfileInt(u"Options", u"GoogleCalendarSync", 1);
    EXPECT_EQ(GetGoogleSyncMode(), 0);
    EXPECT_EQ(app.GetProfileInt(u"Options", u"GoogleCalendarSync", -1), 1);

    for (const auto& [sync, prompt, mode] : {std::tuple{0, 1, 0}, std::tuple{1, 0, 1}}) {
        // Each pair needs an environment of its own, because a mode stored by an earlier call
        // would win over the old switches.
        ServicesTestEnvironment fresh;
        fresh.App().WriteProfileInt(u"Options", u"GoogleCalendarSync", sync);
        fresh.App().WriteProfileInt(u"Options", u"GoogleCalendarSyncPrompt", prompt);
        EXPECT_EQ(GetGoogleSyncMode(), mode);
    }
}

TEST(CalendarSettingsTest, DutyRotaTextsFollowTheScheduleType)
{
    ServicesTestEnvironment env;
    CHalvornApp& app = env.App();
    EXPECT_EQ(GetGoogleEventWeekly(), CString(u"Weekly Meeting Duty Assignments"));
    EXPECT_EQ(GetGoogleEventLocation(), CString(u"Kingdom Hall"));
    app.WriteProfileInt(u"", u"NumScheduleTypes", 2);
    app.SetActiveScheduleType(2);
    // The text is stored for type 2 alone. Back at type 0 the same getter returns the built-in
    // text, so one type's wording does not leak into another.
    app.WriteProfileString(u"ScheduleType2\\Options", u"GoogleEventWT", u"Second hall weekend");
    EXPECT_EQ(GetGoogleEventWT(), CString(u"Second hall weekend"));
    app.SetActiveScheduleType(0);
    EXPECT_EQ(GetGoogleEventWT(), CString(u"Weekend Meeting Duty Assignments"));
    EXPECT_EQ(GetOutlookSyncMode(), 0);
    EXPECT_EQ(GetOutlookSetReminder(), 1);
}

TEST(CalendarSettingsTest, ReminderIntervalsByUnit)
{
    // The limits of units 0, 1 and 3 describe the same span: 672 × 60 = 40320 and 4 × 168 = 672.
    // Unit 9 accepts 99999 but not a number too large for 32 bits. Zero, a sign, trailing letters
    // and an empty text are refused.
    const struct
    {
        int unit;
        const char16_t* typed;
        bool valid;
    } cases[] = {{3, u"5", false},        {3, u"4", true},         {0, u"40320", true}, {0, u"40321", false},
                 {2, u"0", false},        {1, u"672", true},       {1, u"673", false},  {9, u"99999", true},
                 {9, u"99999999999", false}, {2, u"1a", false},    {2, u"", false},     {2, u"-1", false}};
    for (const auto& c : cases)
        EXPECT_EQ(IsReminderIntervalValid(c.unit, CString(c.typed)), c.valid) << c.unit << " " << CString(c.typed).ToQString().toStdString();
    // The list stops earlier than the check does: for unit 0 it ends at 60, while a typed 40320 is
    // still valid.
    EXPECT_EQ(ReminderIntervalListMax(0), 60);
    EXPECT_EQ(ReminderIntervalListMax(1), 24);
    EXPECT_EQ(ReminderIntervalListMax(3), 4);
    EXPECT_EQ(ReminderIntervalListMax(7), 28);
}

// A fake Ferrowind and tools program: records its arguments, one per line, and answers a calendar
// list request with a list file.
QString MakeFakeCompanion(const QString& folder, const QString& name, const QByteArray& listBody)
{
    // The program is a shell script whatever its name says, so the tests need /bin/sh. The folder
    // goes into double quotes inside the script: spaces are fine, but a quote or a dollar sign
    // would break it.
    const QString path = folder + u'/' + name;
    // The script appends its arguments and a "---" line to args.txt, so several runs add up. It
    // then finds the list file in one of two ways: by stripping the brackets and quotes from a
    // /calendarlist argument, or by taking the argument after -l. The list body must end with a
    // line break, otherwise the closing LIST is not on a line of its own and the here-document
    // does not end there.
    QByteArray script = "#!/bin/sh\n"
                        "for a in \"$@\"; do printf '%s\\n' \"$a\" >> \"" + (folder + QStringLiteral("/args.txt")).toUtf8() + "\"; done\n"
                        "echo --- >> \"" + (folder + QStringLiteral("/args.txt")).toUtf8() + "\"\n"
                        "for a in \"$@\"; do case \"$a\" in\n"
                        "  /calendarlist*) f=${a#/calendarlist[\\\"}; f=${f%\\\"]}; cat > \"$f\" <<'LIST'\n" + listBody + "LIST\n;;\n"
                        "esac; done\n"
                        "prev=''; for a in \"$@\"; do if [ \"$prev\" = -l ]; then cat > \"$a\" <<'LIST'\n" + listBody + "LIST\nfi; prev=$a; done\n"
                        "exit 0\n";
    WriteFile(path, script);
    // A newly written file is not executable, so the owner's execute right is added. The write has
    // to be finished first, since Linux refuses to run a file that is still open for writing.
    QFile(path).setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    return path;
}

TEST(CalendarSettingsTest, FerrowindGetsArgumentListsAndItsListIsRead)
{
    ServicesTestEnvironment env;
    // The log file is named after the current day, so the clock is fixed to make the expected path
    // predictable.
    ScopedFixedClock clock(COleDateTime(2025, 4, 7, 9, 0, 0));
    QTemporaryDir dir;
    const QString program = MakeFakeCompanion(dir.path(), QStringLiteral("Ferrowind.exe"),
                                              "[Calendars]\nCount=3\nCalendarName1=Family\nCalendarID1=fam@x\n"
                                              "CalendarName2=No id\nCalendarName3=Meetings\nCalendarID3=meet@x\n");
    env.App().WriteProfileString(u"Options", u"FerrowindProgramPath", CString(program));
    CGoogleCalendarHelper helper(CString(u"/opt/halvorn/"), CString(env.DataHome() + QStringLiteral("/")));
    EXPECT_EQ(helper.GetLogPath(), GetAppDataFolder() + u"Error Logs/GoogleSync/2025-04-07.log");
    const QStringList args = helper.BuildArguments(CString(u"authenticate"), CString());
    // The log argument comes first, then the command. The quotes and brackets are part of the
    // argument text, and an empty parameter still produces the pair of quotes.
    ASSERT_EQ(args.size(), 2);
    EXPECT_EQ(args[0], QStringLiteral("/log[\"%1\"]").arg(helper.GetLogPath().ToQString()));
    EXPECT_EQ(args[1], QStringLiteral("/authenticate[\"\"]"));

    std::vector<CString> names;
    std::vector<CString> ids;
    ASSERT_TRUE(helper.GetCalendarList(names, ids));
    // The list announces three calendars, but the second has no id and is left out of both
    // vectors. They stay parallel, which is why index 1 now holds the third entry.
    ASSERT_EQ(names.size(), 2u);
    EXPECT_EQ(names[1], CString(u"Meetings"));
    EXPECT_EQ(ids[1], CString(u"meet@x"));
    const QList<QByteArray> recorded = ReadFile(dir.filePath(QStringLiteral("args.txt"))).split('\n');
    ASSERT_GE(recorded.size(), 2);
    EXPECT_TRUE(recorded[1].startsWith("/calendarlist[\"") && recorded[1].contains("/GCA")) << recorded[1].toStdString();
    // The exchange file is gone once read.
    EXPECT_TRUE(QDir(env.DataHome()).entryList({QStringLiteral("GCA*")}).isEmpty());

    // A missing companion is reported, not run.
    int shown = 0;
    CScopedMessageBoxHandler boxes([&](const QString& text, UINT) {
        ++shown;
        EXPECT_TRUE(text.contains(QStringLiteral("/none/Ferrowind")));
        return IDOK;
    });
    // The helper was built earlier and still picks up the new path, so the setting is read when a
    // call is made, not when the helper is created.
    env.App().WriteProfileString(u"Options", u"FerrowindProgramPath", u"/none/Ferrowind");
    EXPECT_FALSE(helper.GetCalendarList(names, ids));
    EXPECT_EQ(shown, 1);
}

TEST(CalendarSettingsTest, OutlookCommandLinesAndListFile)
{
    ServicesTestEnvironment env;
    QDir().mkpath(GetAppDataFolder().ToQString());
    ScopedFixedClock clock(COleDateTime(2025, 4, 7, 9, 0, 0));
    const QString cache = (GetAppDataFolder() + u"OutlookCalendarTokenCache.msalcache.msalcache.bin3").ToQString();
    const QString log = GetToolsLogFile().ToQString();
    // Each option and each value is its own list element. The path with a space further down
    // therefore needs no quotes, unlike the arguments of the Google companion.
    EXPECT_EQ(OutlookListArguments(CString(u"/tmp/OCAL_1.tmp")),
              (QStringList{"outlook", "-t", cache, "-l", "/tmp/OCAL_1.tmp", "--log", log}));
    EXPECT_EQ(OutlookSignOutArguments(), (QStringList{"outlook", "-s", "-t", cache, "--log", log}));
    EXPECT_EQ(OutlookSyncArguments(CString(u"mwb"), CString(u"/tmp/x y.xml")),
              (QStringList{"outlook", "-t", cache, "-m", "mwb", "-p", "/tmp/x y.xml", "--log", log}));

    QTemporaryDir dir;
    const QString list = dir.filePath(QStringLiteral("list.xml"));
    // The entry without an id is dropped, while the two with the same name both stay, because the
    // id is what tells them apart.
    WriteFile(list, "<CalendarInfo><ListCalendars>"
                    "<CalendarEntry><Name>Hall</Name><Id>1</Id></CalendarEntry>"
                    "<CalendarEntry><Name>No id</Name></CalendarEntry>"
                    "<CalendarEntry><Name>Hall</Name><Id>2</Id></CalendarEntry>"
                    "</ListCalendars></CalendarInfo>");
    std::vector<OutlookCalendarEntry> entries;
    ASSERT_TRUE(ReadOutlookCalendarListFile(CString(list), entries));
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_EQ(entries[1].id, CString(u"2"));

    WriteFile(list, "<CalendarInfo><ListCalendars>");
    CScopedMessageBoxHandler boxes([](const QString&, UINT) { return IDOK; });
    // The XML breaks off in the middle. The entries from the good read are still in the vector at
    // this point and must be cleared, so a caller cannot show an outdated list.
    EXPECT_FALSE(ReadOutlookCalendarListFile(CString(list), entries));
    EXPECT_TRUE(entries.empty());

    const CString exchange = GetOutlookTempFileName();
    ASSERT_FALSE(exchange.IsEmpty());
    EXPECT_TRUE(exchange.ToQString().contains(QStringLiteral("OCA")));
    // The mask keeps the read rights of the group and of others, and neither may be set: the
    // exchange file is readable by its owner only.
    EXPECT_EQ(QFile(exchange.ToQString()).permissions() & (QFileDevice::ReadOther | QFileDevice::ReadGroup), QFileDevice::Permissions());
}

TEST(CalendarSettingsTest, UpdateCalendarFlags)
{
    // The first argument selects every calendar and overrides the single flags. Without it the
    // flags pass through unchanged.
    EXPECT_EQ(BuildUpdateCalendarFlags(true, {false, true, false}), (std::vector<bool>{true, true, true}));
    EXPECT_EQ(BuildUpdateCalendarFlags(false, {false, true, false}), (std::vector<bool>{false, true, false}));
    // There must be something to update: either the overall switch or at least one flag. An empty
    // list is enough only when the overall switch is on.
    EXPECT_FALSE(CanUpdateCalendars(false, {false, false}));
    EXPECT_FALSE(CanUpdateCalendars(false, {}));
    EXPECT_TRUE(CanUpdateCalendars(true, {}));
    EXPECT_TRUE(CanUpdateCalendars(false, {false, true}));
}

TEST(SystemInfoTest, FactsFromTheFilesAndTheirClipboardText)
{
    QTemporaryDir dir;
    SystemInfoSources sources;
    sources.cpuInfoPath = CString(dir.filePath(QStringLiteral("cpuinfo")));
    sources.memInfoPath = CString(dir.filePath(QStringLiteral("meminfo")));
    sources.osReleasePath = CString(dir.filePath(QStringLiteral("os-release")));
    // The clock rate is appended to the model name in GHz: 2400.000 MHz / 1000 gives 2.40.
    WriteFile(sources.cpuInfoPath.ToQString(), "processor\t: 0\nmodel name\t: Test CPU\ncpu MHz\t\t: 2400.000\n");
    // 16777216 kB / 1024 / 1024 gives 16.00 GB. Use is worked out from the available memory:
    // (16777216 - 4194304) / 16777216 is 75%. The free value of 1 kB is there to expose a mix-up,
    // as it would give 100.00%.
    WriteFile(sources.memInfoPath.ToQString(), "MemTotal:       16777216 kB\nMemFree: 1 kB\nMemAvailable:    4194304 kB\n");
    WriteFile(sources.osReleasePath.ToQString(), "NAME=\"Debian GNU/Linux\"\nPRETTY_NAME=\"Debian GNU/Linux 12 (bookworm)\"\nVERSION_ID=\"12\"\n");
    SystemFacts facts;
    CollectComputerFacts(facts, sources);
    EXPECT_EQ(facts[CString(u"Computer")][CString(u"Processor")], CString(u"Test CPU 2.40 GHz"));
    EXPECT_EQ(facts[CString(u"Computer")][CString(u"Installed RAM")], CString(u"16.00 GB"));
    EXPECT_EQ(facts[CString(u"Computer")][CString(u"Current RAM in use")], CString(u"75.00%"));
    EXPECT_EQ(facts[CString(u"Operating System")][CString(u"Edition")], CString(u"Debian GNU/Linux 12 (bookworm)"));
    EXPECT_EQ(facts[CString(u"Operating System")][CString(u"Version")], CString(u"12"));

    // Broken files give fewer facts, never a crash.
    WriteFile(sources.cpuInfoPath.ToQString(), QByteArray("\0\0:::\n", 7));
    WriteFile(sources.memInfoPath.ToQString(), "MemTotal: lots\n");
    sources.osReleasePath = u"/nonexistent/os-release";
    SystemFacts broken;
    CollectComputerFacts(broken, sources);
    // Indexing creates a missing group, so the count is 0 whether the fact or its whole group is
    // absent.
    EXPECT_EQ(broken[CString(u"Computer")].count(CString(u"Installed RAM")), 0u);
    EXPECT_EQ(broken[CString(u"Operating System")].count(CString(u"Edition")), 0u);

    SystemFacts small;
    // Groups and facts are added out of order, and the text comes out sorted by name. Adding group
    // A a second time changes nothing: the first one stays. Every group, the last included, ends
    // with an empty line.
    AddFactGroup(small, CString(u"B"), {{CString(u"y"), CString(u"2")}, {CString(u"x"), CString(u"1")}});
    AddFactGroup(small, CString(u"A"), {{CString(u"z"), CString(u"3")}});
    AddFactGroup(small, CString(u"A"), {{CString(u"ignored"), CString(u"4")}});
    EXPECT_EQ(FormatSystemFacts(small), CString(u"A\r\n  z: 3\r\n\r\nB\r\n  x: 1\r\n  y: 2\r\n\r\n"));
}

TEST(SystemInfoTest, ThisMachinesFacts)
{
    ServicesTestEnvironment env;
    SystemFacts facts;
    CollectComputerFacts(facts);
    CollectApplicationFacts(facts, [] { return CString(u"checked"); }, CString(u"(Default)"));
    // What these entries say depends on the machine running the test, so they are only required to
    // be present.
    EXPECT_FALSE(facts[CString(u"Computer")][CString(u"Installed RAM")].IsEmpty());
    EXPECT_FALSE(facts[CString(u"Operating System")][CString(u"Computer Name")].IsEmpty());
    EXPECT_EQ(facts[CString(u"Application")][CString(u"Monthly Data: Latest Date")], CString(u"checked"));
    EXPECT_EQ(facts[CString(u"Application")][CString(u"Foreign-Language Group")], CString(u"No"));
    EXPECT_EQ(facts[CString(u"Application")][CString(u"Active Schedule Type")], CString(u"(Default)"));
}

TEST(SystemInfoTest, TalkTitlesLanguageAndDatesInTheUsersShortForm)
{
    ServicesTestEnvironment env;
    const QString titles = GetAppDataFolder().ToQString() + QStringLiteral("Public Talk Titles/");
    QDir().mkpath(titles);
    QFile file(titles + QStringLiteral("HLVN_PublicTalks_ENG.xml"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("<PublicTalkTitles><eng><PublicTalk Number=\"1\">One</PublicTalk></eng></PublicTalkTitles>");
    // Closing flushes the buffer. Otherwise the titles file might still be empty on disk when the
    // facts are collected.
    file.close();
    // The user's dates read otherwise than the program language's.
    const QLocale previous = GetUserDateLocale();
    SetUserDateLocale(QLocale(QLocale::German, QLocale::Germany));
    SystemFacts facts;
    // Neither a date callback nor a schedule type name is given, and the remaining application
    // facts are still collected.
    CollectApplicationFacts(facts, {}, CString());
    // The locale is shared by the whole process, so it is put back before the checks and later
    // tests do not inherit the German one.
    SetUserDateLocale(previous);
    std::map<CString, CString>& app = facts[CString(u"Application")];
    EXPECT_EQ(app[CString(u"Monthly Data: Language")], CString(u"English (English)"));
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^\\d\\d\\.\\d\\d\\.\\d+$"))
                    .match(app[CString(u"Installation Date")].ToQString())
                    .hasMatch())
        << app[CString(u"Installation Date")].ToQString().toStdString();
}

TEST(WorkbookDataCheckTest, NextMondayIsNewThisMondayIsNot)
{
    ServicesTestEnvironment env;
    QDir().mkpath(GetAppDataFolder().ToQString());
    // The Monday of this week is 7 April and the next one is 14 April, which are the two dates the
    // data files below use.
    ScopedFixedClock clock(COleDateTime(2025, 4, 9, 12, 0, 0));  // a Wednesday
    CString path;
    GetWorkbookDataFiles(path);
    EXPECT_EQ(path, GetAppDataFolder() + u"MWBData_ENG.XML");
    CScopedMessageBoxHandler boxes([](const QString&, UINT) { return IDOK; });

    // An early date that no data file contains, so any change made by the check shows up.
    COleDateTime latest(2000, 1, 1, 0, 0, 0);
    CString message;
    bool noNewer = false;
    CheckForNewWorkbookData(nullptr, latest, message, noNewer);
    EXPECT_TRUE(noNewer);
    EXPECT_EQ(message, CString(u"Unable to read the Zivivuv Eziruziz data file."));

    // A week element carries its Monday in its name. The current week does not count as future, so
    // the check reports nothing newer and leaves the date alone.
    WriteFile(path.ToQString(), "<MeetingWorkBook><W20250407/></MeetingWorkBook>");
    CheckForNewWorkbookData(nullptr, latest, message, noNewer);
    EXPECT_TRUE(noNewer);
    EXPECT_TRUE(message.ToQString().startsWith(QStringLiteral("There is no future")));
    EXPECT_EQ(latest, COleDateTime(2000, 1, 1, 0, 0, 0));

    // The week of 14 April makes the data new and becomes the latest date. The element whose name
    // is not a week is passed over.
    WriteFile(path.ToQString(), "<MeetingWorkBook><W20250407/><W20250414/><bad/></MeetingWorkBook>");
    CheckForNewWorkbookData(nullptr, latest, message, noNewer);
    EXPECT_FALSE(noNewer);
    EXPECT_EQ(latest, COleDateTime(2025, 4, 14, 0, 0, 0));
    EXPECT_TRUE(message.ToQString().startsWith(QStringLiteral("The most recent")));

    SetWorkbookDataDownloader([](void*) { return false; });
    // The file still holds the week of 14 April, but a failed download ends the check before that
    // counts. The date is reset first so that an unwanted update would be noticed.
    latest = COleDateTime(2000, 1, 1, 0, 0, 0);
    CheckForNewWorkbookData(nullptr, latest, message, noNewer);
    // The downloader is set for the whole process and is removed before the checks, so that it
    // does not reach other tests.
    SetWorkbookDataDownloader(nullptr);
    EXPECT_TRUE(noNewer);
    EXPECT_EQ(message, CString(u"Unable to download Zivivuv Eziruziz data files from the internet."));
    EXPECT_EQ(latest, COleDateTime(2000, 1, 1, 0, 0, 0));
}

}  // namespace
