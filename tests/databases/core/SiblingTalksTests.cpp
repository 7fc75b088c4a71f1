// Orvastel's talks database read through ODBC (the SQLite driver over a fixture built from the same
// tables): finding it, the driver and connection string, the queries of the publishers import, the
// talk import and the exclusions, and the import of congregations, speakers and memo captions.
#include "databases/core/SiblingImport.h"
#include "databases/core/SiblingTalks.h"

#include "databases/core/SiblingTestSupport.h"
#include "midweek/data/PublicTalkInfo.h"
#include "platform/afx/Clock.h"
#include "platform/afx/Exceptions.h"
#include "platform/afx/MessageBox.h"
#include "services/ServicesTestSupport.h"
#include "services/ToolsAccess.h"
#include "support/Mutations.h"
#include "support/TestDates.h"
#include "platform/odbc/OdbcTableTransfer.h"
#include "toolslib/ToolsLibrary.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>

namespace {

using test_support::Day;

// Copies the array element by element in its own order, so a test can compare a whole result with
// a QStringList in one EXPECT_EQ and see both lists when they differ.
QStringList ToList(const CStringArray& array)
{
    QStringList out;
    for (INT_PTR i = 0; i < array.GetSize(); ++i)
        out.append(array[i].ToQString());
    return out;
}

// Shared ground for the tests that need a program environment: an application whose library
// pointer is set here, a fixture database under the environment's root, and a list that collects
// the text of each message box. A test acts through CKVDXDatabase or the import function and then
// checks the library, the saved file and the collected messages.
class SiblingDatabase : public ::testing::Test
{
protected:
    // Builds no database: a test calls Build itself, and may choose drivers or a damaged file
    // before it creates a reader.
    void SetUp() override
    {
        // The replaced handler records the text and answers IDOK at once, so an error report
        // cannot stop the run by waiting for a user. The handler that was there before is kept for
        // TearDown.
        previous = AfxSetMessageBoxHandler([this](const QString& text, UINT, UINT) {
            messages.append(text);
            return IDOK;
        });
        // The folder has to exist before the congregation file inside it is opened and, later,
        // saved by an import.
        QDir().mkpath(GetAppDataFolder().ToQString());
        auto tools = std::make_shared<ToolsLib::CToolsLibrary>();
        tools->SetLogFile(CString(env.Root() + QStringLiteral("/tools.log")));
        tools->OpenCongregationDatabase(CString(CongregationFile()));
        // The library is held twice, by the fixture and by the application. Both point to the same
        // object, so a test sees through its own pointer what an import adds to the application's
        // library.
        library = tools;
        env.App().m_pToolsLibrary = library;
    }
    // The installed lambda captures this, so it has to be taken out before the fixture object is
    // destroyed; a later message box would otherwise append to a dead list.
    void TearDown() override { AfxSetMessageBoxHandler(previous); }
    // The file name is appended without a separator, so this relies on the folder text ending in a
    // slash.
    QString CongregationFile() const { return GetAppDataFolder().ToQString() + QStringLiteral("HLVN_Congregations.XML"); }
    // Returns void because ASSERT_TRUE leaves the function with a plain return. The SQL error text
    // is printed when the build fails.
    void Build(const QString& sql)
    {
        QString error;
        ASSERT_TRUE(fixture.Build(sql, &error)) << error.toStdString();
    }
    // The result of the lookup is dropped and the pointer starts out null, which is why callers
    // assert the pointer before they use it.
    ToolsLib::CongregationPtr Congregation(const char16_t* name)
    {
        ToolsLib::CongregationPtr c;
        library->GetCongregation(CString(name), c);
        return c;
    }

    // Has to be declared before the fixture below: members are initialised in the order of
    // declaration, and the fixture's path is made from env.Root(). Destruction runs the other way,
    // so the fixture goes while the environment is still there.
    ServicesTestEnvironment env;
    SiblingDatabaseFixture fixture{env.Root() + QStringLiteral("/orvastel")};
    // The library the checks look into. Tests replace it when they want to read the saved file
    // afresh or to start from a damaged one.
    IToolsLibraryPtr library;
    // Texts in order of appearance. They add up over a test, so loops clear the list before each
    // round when they count messages.
    QStringList messages;
    MessageBoxHandler previous;
};

// The questions of the commands, asked of the SQLite driver (answers SQL as Access does) and of the
// MDB Tools driver over a real Access file (answers only whole tables).
class SiblingQueries : public SiblingDatabase, public ::testing::WithParamInterface<bool>
{
protected:
    // The driver is switched after the base has set up the environment and before the test body
    // calls Build, so the database is built with the right driver already chosen.
    void SetUp() override
    {
        SiblingDatabase::SetUp();
        if (GetParam())
            fixture.UseMdbTools();
    }
};

// The lambda turns the bool into a readable suffix, so a failing run shows as MdbTools or Sqlite
// instead of a bare index.
INSTANTIATE_TEST_SUITE_P(Drivers, SiblingQueries, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& info) { return info.param ? "MdbTools" : "Sqlite"; });

// A small congregation life: the local congregation (Access true = -1), a visiting one, brothers.
const char* kBasicData = R"SQL(
INSERT INTO [Congregations] ([Congregations], [Local]) VALUES ('Northside', -1), ('Riverside', 0);
INSERT INTO [Congregation Speakers] ([id], [Speaker], [Congregation]) VALUES
  (1, 'Zeno Abbot', 'Northside'), (2, 'Carl Berg', 'Northside'), (3, 'Visiting Vic', 'Riverside');
INSERT INTO [Brothers] VALUES
  ('Adam Cole', -1, 0, 0, 0, 0, 0), ('Carl Berg', 0, -1, 0, 0, 0, 0), ('Idle Ian', 0, 0, 0, 0, 0, 0),
  ('Misc Max', 0, 0, 0, 0, 0, 1);
)SQL";

// In an ODBC connection string a semicolon ends an attribute, and a value in braces is taken
// literally. The cases fix when a path or password gets braces: for a semicolon, a closing brace,
// an equals sign or a leading space. A closing brace inside is doubled, so /a}b.MDB becomes
// {/a}}b.MDB}. Plain values stay bare and an empty password still gives Pwd=.
TEST(SiblingConnection, ValuesThatWouldEndOrChangeAnAttributeAreBraced)
{
    struct Case
    {
        const char16_t* path;
        // The password p;Uid=admin is the telling case: without braces its second half would be
        // read as an attribute of its own.
        const char16_t* password;
        const char16_t* expected;
    };
    const Case cases[] = {
        {u"/home/me/Orvastel.MDB", u"", u"Driver={MDBTools};DBQ=/home/me/Orvastel.MDB;Pwd="},
        {u"/a;b/Orvastel.MDB", u"x", u"Driver={MDBTools};DBQ={/a;b/Orvastel.MDB};Pwd=x"},
        {u"/a}b.MDB", u"p;Uid=admin", u"Driver={MDBTools};DBQ={/a}}b.MDB};Pwd={p;Uid=admin}"},
        {u"/x.MDB", u"a=b", u"Driver={MDBTools};DBQ=/x.MDB;Pwd={a=b}"},
        {u"/x.MDB", u" lead", u"Driver={MDBTools};DBQ=/x.MDB;Pwd={ lead}"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CKVDXDatabase::BuildConnectionString(CString(u"MDBTools"), CString(c.path), CString(c.password)),
                  CString(c.expected));
    // The driver name stands in braces even when it is plain, as the cases above show, so here
    // just the doubling of the inner brace is new. The default CString stands for no password and
    // gives the same bare Pwd= as an empty one.
    EXPECT_EQ(CKVDXDatabase::BuildConnectionString(CString(u"Odd}Driver"), CString(u"/x"), CString()),
              CString(u"Driver={Odd}}Driver};DBQ=/x;Pwd="));
}

// Drivers differ in how they spell a yes/no column, so the reader accepts non-zero numbers as well
// as words. Case and surrounding spaces do not matter: " -1 " and "true" both count as yes.
TEST(SiblingValues, YesNoColumnsAreTrueForAnyNonZeroValue)
{
    for (const char16_t* yes : {u"-1", u"1", u"2", u"True", u"true", u" -1 ", u"Yes"})
        EXPECT_TRUE(IsYesValue(CString(yes))) << CString(yes).ToQString().toStdString();
    // Text that is neither a number nor a known word counts as no, and so does the empty text of a
    // null column. "0.0" shows that the value zero decides, not the single character 0.
    for (const char16_t* no : {u"", u"0", u"False", u"no", u"x", u"0.0"})
        EXPECT_FALSE(IsYesValue(CString(no))) << CString(no).ToQString().toStdString();
}

// The text is a list of parts separated by U+00AC: the current time, the date from which it is
// valid, then pairs of months and a new time. Unreadable parts raise CUserException, with one
// exception, a day that its month does not have.
TEST(SiblingTimeChanges, PartsAreReadOrTheTextIsRefused)
{
    Orvastel::MeetingTimeChanges changes;
    ParseMeetingTimeChanges(CString(u"1000\u00AC01.03.2024\u00AC06\u00AC1330\u00AC36\u00AC0930\u00AC01\u00AC1000\u00AC"
                                    u"12\u00AC1100\u00AC02\u00AC1900"),
                            changes);
    EXPECT_EQ(changes.CurrentTime.GetHour(), 10);
    EXPECT_EQ(changes.ValidFrom, Day(2024, 3, 1));
    // Twelve parts less the two leading ones leave ten, which makes five pairs. That is the
    // longest list accepted here; the fourteen parts further down would make six and are refused.
    ASSERT_EQ(changes.ChangeCount, 5);
    EXPECT_EQ(changes.Months[0], 6);
    // 36 is accepted as a number of months, while the broken list below holds 37, so the pair of
    // cases marks the upper limit.
    EXPECT_EQ(changes.Months[1], 36);
    EXPECT_EQ(changes.Times[0].GetHour(), 13);
    EXPECT_EQ(changes.Times[0].GetMinute(), 30);
    // The last pair, 02 and 1900, has to land at index 4; a reader that stopped one pair early
    // would leave this slot unfilled.
    EXPECT_EQ(changes.Times[4].GetHour(), 19);

    // The same object is used again, so the count has to drop from five to two and the earlier
    // date has to be replaced. Hyphens are accepted between the parts of the date as well as dots.
    ParseMeetingTimeChanges(CString(u"1000\u00AC31-02-2024\u00AC06\u00AC1330\u00AC03\u00AC0930"), changes);
    EXPECT_EQ(changes.ChangeCount, 2);
    // The import relies on this difference: such a text parses without an exception, so the caller
    // must check the status of ValidFrom before it uses the changes.
    EXPECT_NE(changes.ValidFrom.GetStatus(), COleDateTime::valid); // 31 February: no error, no date

    // Each text breaks one rule while the rest of it stays well formed, so a failure points to the
    // rule that was lost. Seven parts fail because the last months value has no time to go with
    // it.
    const char16_t* const broken[] = {
        u"1000\u00AC01.03.2024\u00AC06\u00AC1330\u00AC03\u00AC0930\u00AC07",               // 7 parts
        u"1000\u00AC01.03.2024\u00AC6\u00AC1330\u00AC03\u00AC0930",                         // one-digit months
        u"2400\u00AC01.03.2024\u00AC06\u00AC1330\u00AC03\u00AC0930",                        // hour 24
        u"1000\u00AC01.03.2024\u00AC37\u00AC1330\u00AC03\u00AC0930",                        // 37 months
        u"1000\u00AC01.13.2024\u00AC06\u00AC1330\u00AC03\u00AC0930",                        // month 13
        u"10:0\u00AC01.03.2024\u00AC06\u00AC1330\u00AC03\u00AC0930",                        // not digits
        u"1000\u00AC01.03.2024\u00AC06\u00AC1330\u00AC03\u00AC0930\u00AC01\u00AC1000\u00AC12\u00AC1100\u00AC02\u00AC1900\u00AC01\u00AC1000",  // 14 parts
        u"",
    };
    for (const char16_t* text : broken)
        EXPECT_THROW(ParseMeetingTimeChanges(CString(text), changes), CUserException)
            << CString(text).ToQString().toStdString();
}

// The rule has four steps, one per case. The exact name wins even when a similar driver is listed
// before it, then the first driver whose name holds the pair of file patterns, then MDBTools, and
// with none of them the result is empty. Upper and lower case are treated alike, but the name is
// returned as it was registered.
TEST_F(SiblingDatabase, DriverIsTheAccessDriverByNameThenTheFirstLikeItThenMdbTools)
{
    struct Case
    {
        QStringList drivers;
        const char16_t* expected;
    };
    const Case cases[] = {
        {{QStringLiteral("Other (*.mdb, *.accdb)"), QStringLiteral("microsoft access driver (*.mdb, *.accdb)")},
         u"microsoft access driver (*.mdb, *.accdb)"},
        {{QStringLiteral("SQLite3"), QStringLiteral("First (*.MDB, *.ACCDB)"), QStringLiteral("Second (*.mdb, *.accdb)")},
         u"First (*.MDB, *.ACCDB)"},
        {{QStringLiteral("SQLite3"), QStringLiteral("MDBTools")}, u"MDBTools"},
        {{QStringLiteral("SQLite3")}, u""},
    };
    for (const Case& c : cases) {
        // Each call has to replace the drivers of the previous case; otherwise the last case would
        // still find MDBTools and not return an empty name.
        fixture.RegisterDrivers(c.drivers);
        EXPECT_EQ(CKVDXDatabase::GetAccessDriverName(), CString(c.expected)) << c.drivers.join(u',').toStdString();
        // The choice is also written to the settings, the empty one included. The default "unset"
        // separates a stored empty text from a value that was not written.
        EXPECT_EQ(env.App().GetProfileString(u"Options", u"JET Connection Driver", u"unset"), CString(c.expected));
    }
}

// Walks through the settings from complete to absent, in this order because each step changes the
// key that the next one reads. The path is made up from the settings alone, so no database file
// has to exist.
TEST_F(SiblingDatabase, PathComesFromTheSettingsWithTheModesExtension)
{
    const QString key = QStringLiteral("Software\\Marrowby\\Orvastel\\Preferences");
    // Both outputs start with values that differ from the expected result or could not come from
    // the settings. So accdb shows that it is written, and info shows that it is left alone when
    // there is no connection info.
    bool accdb = true;
    CString info(u"kept");
    EXPECT_EQ(CKVDXDatabase::GetDatabasePath(accdb, info).ToQString(), fixture.DatabasePath());
    EXPECT_FALSE(accdb);
    EXPECT_EQ(info, CString(u"kept"));
    // The mode alone decides the extension: 1 turns Orvastel.MDB into Orvastel.ACCDB in the same
    // folder.
    AfxGetUserRegistry().WriteDword(key, QStringLiteral("AccDbMode"), 1);
    AfxGetUserRegistry().WriteString(key, QStringLiteral("JET Connection Info"), QStringLiteral("encoded"));
    EXPECT_TRUE(CKVDXDatabase::GetDatabasePath(accdb, info).ToQString().endsWith(QStringLiteral("/Orvastel.ACCDB")));
    EXPECT_TRUE(accdb);
    EXPECT_EQ(info, CString(u"encoded"));
    // With the key still there but no mode in it, the extension stays off altogether; the reader
    // does not fall back to .MDB here.
    AfxGetUserRegistry().DeleteValue(key, QStringLiteral("AccDbMode"));
    EXPECT_TRUE(CKVDXDatabase::GetDatabasePath(accdb, info).ToQString().endsWith(QStringLiteral("/Orvastel")));
    // Without the whole key the path falls back to the roaming application data folder, and there
    // the .MDB extension is back.
    AfxGetUserRegistry().DeleteKey(key);
    EXPECT_EQ(CKVDXDatabase::GetDatabasePath(accdb, info).ToQString(),
              GetRoamingAppDataFolder().ToQString() + QStringLiteral("Orvastel/Orvastel.MDB"));
}

TEST_F(SiblingDatabase, MissingOrDamagedDatabaseOpensNothingAndTheQueriesDoNothing)
{
    {
        // The block ends this reader's life before a database is built at the same path.
        CKVDXDatabase missing;
        EXPECT_FALSE(CKVDXDatabase::DatabaseExists());
        EXPECT_FALSE(missing.IsOpen());
        EXPECT_FALSE(missing.ImportCongregations());
        CStringArray names, away;
        EXPECT_FALSE(missing.GetWeekendAssignments(Day(2024, 1, 7), names, away, true));
        // The seven slots are set up even when nothing could be read, so a caller can index names
        // without first looking at the result.
        EXPECT_EQ(names.GetSize(), 7);
        EXPECT_TRUE(messages.isEmpty()) << "a missing file is not reported by the reader";
    }
    // Lower-case extension on disk: still found.
    Build(QString::fromLatin1(kBasicData));
    // On a file system that tells case apart, the configured .MDB name no longer matches the file
    // exactly, so DatabaseExists has to look for the name in another case.
    ASSERT_TRUE(QFile::rename(fixture.DatabasePath(), fixture.DatabasePath().replace(QStringLiteral(".MDB"), QStringLiteral(".mdb"))));
    EXPECT_TRUE(CKVDXDatabase::DatabaseExists());
    // Removed so that the damaged file written next, under the upper-case name, is the one that
    // gets found.
    QFile::remove(fixture.DatabasePath().replace(QStringLiteral(".MDB"), QStringLiteral(".mdb")));

    QFile damaged(fixture.DatabasePath());
    ASSERT_TRUE(damaged.open(QIODevice::WriteOnly));
    // 4096 equal bytes give a file that exists and has a size but no database structure, which
    // keeps the check for existence apart from the check of the content.
    damaged.write(QByteArray(4096, '\x5a'));
    damaged.close();
    CKVDXDatabase reader;
    EXPECT_TRUE(CKVDXDatabase::DatabaseExists());
    // The SQLite driver opens lazily: the damage shows at the first query, and nothing is imported.
    EXPECT_FALSE(ImportCongregationsFromSibling(reader));
    ASSERT_FALSE(messages.isEmpty());
    // Looks at the last message instead of the count, since the number of reports before the
    // import gives up is not part of the rule.
    EXPECT_TRUE(messages.last().startsWith(QStringLiteral("Database error: "))) << messages.last().toStdString();
    CStringArray names;
    // The library in memory and the file on disk are checked separately: a failed import must
    // neither add congregations nor save an empty database.
    library->GetCongregationNames(names);
    EXPECT_EQ(names.GetSize(), 0);
    EXPECT_FALSE(QFile::exists(CongregationFile()));
}

// Unlike the SQLite driver in the test before, this one meets the damage when the connection is
// opened, so the constructor itself reports it and leaves the reader closed.
TEST_F(SiblingDatabase, MdbToolsDriverReportsAFileThatIsNoAccessDatabase)
{
    // Linux's own driver for Access files, as the program uses it there.
    const QString library = SiblingDatabaseFixture::MdbToolsDriverLibrary();
    ASSERT_FALSE(library.isEmpty()) << "odbc-mdbtools is not installed";
    // The form name=path registers the driver together with its library file, where a bare name,
    // as in the driver choice test, just lists it.
    fixture.RegisterDrivers({QStringLiteral("MDBTools=") + library});
    QFile damaged(fixture.DatabasePath());
    ASSERT_TRUE(damaged.open(QIODevice::WriteOnly));
    damaged.write(QByteArray(8192, '\x33'));
    damaged.close();
    CKVDXDatabase reader;
    EXPECT_FALSE(reader.IsOpen());
    ASSERT_EQ(messages.size(), 1);
    EXPECT_TRUE(messages[0].startsWith(QStringLiteral("Database error: "))) << messages[0].toStdString();
    // The driver leaves its diagnostic empty: the text still says what failed.
    for (const QChar ch : messages[0])
        EXPECT_TRUE(ch.isPrint() || ch == u'\n') << messages[0].toStdString();
    // The prefix "Database error: " takes 16 characters, so a text longer than 20 must say
    // something after it.
    EXPECT_GT(messages[0].size(), 20) << messages[0].toStdString();
    // A closed reader makes the import return false.
    EXPECT_FALSE(ImportCongregationsFromSibling(reader));
    // The driver's name is stored although the open failed, because the choice of the driver comes
    // before the connection.
    EXPECT_EQ(env.App().GetProfileString(u"Options", u"JET Connection Driver", u""), CString(u"MDBTools"));
}

// Two sources are merged. The speakers of the local congregation give Zeno Abbot and Carl Berg,
// and the brothers with at least one duty column set give Adam Cole, Carl Berg and Misc Max. Idle
// Ian has zeros throughout and Visiting Vic belongs to Riverside, so both stay out, and Carl Berg
// appears once.
TEST_P(SiblingQueries, LocalBrotherNamesAreTheLocalSpeakersAndTheBrothersWithADutySortedOnce)
{
    Build(QString::fromLatin1(kBasicData));
    CKVDXDatabase reader;
    ASSERT_TRUE(reader.IsOpen());
    CStringArray names;
    // An entry that was there before must survive, and the sorting must not reach it: "kept" stays
    // in front although the names after it are in alphabetical order.
    names.Add(CString(u"kept"));
    reader.GetLocalBrotherNames(names);
    EXPECT_EQ(ToList(names), (QStringList{QStringLiteral("kept"), QStringLiteral("Adam Cole"), QStringLiteral("Carl Berg"),
                                           QStringLiteral("Misc Max"), QStringLiteral("Zeno Abbot")}));
    EXPECT_TRUE(messages.isEmpty());
}

// The slots of names have fixed positions: 0 host, 1 co-host, 2 speaker, 4 chairman, 5 conductor,
// 6 reader. Slot 3 stays empty here. Callers read by position, so a change in the order would put
// brothers into the wrong duty without any error.
TEST_P(SiblingQueries, WeekendAssignmentsOfAWeekInAYearThatStartsOnMonday)
{
    // 1 January 2024 is a Monday: the week of 7 January is days 1 to 7, and the talks of 31 December
    // and 8 January belong to other weeks.
    Build(QString::fromLatin1(kBasicData) + QStringLiteral(R"SQL(
INSERT INTO [Home Talks] ([id], [Talk Number], [Speaker], [Congregation], [Chairman], [Reader], [Conductor],
  [Video Conference Host], [Video Conference CoHost], [Last Given]) VALUES
  (1, '12', 'Zeno Abbot', 'Northside', 'Adam Cole', 'Carl Berg', 'Dan Eve', 'Hal Host', 'Cory Co', '2024-01-07 00:00:00'),
  (2, '13', 'Wrong Week', 'Northside', 'Wrong Chair', 'x', 'x', 'x', 'x', '2023-12-31 00:00:00'),
  (3, '14', 'Next Week', 'Northside', 'Next Chair', 'x', 'x', 'x', 'x', '2024-01-08 00:00:00'),
  (4, '15', 'Visiting Vic', 'Riverside', 'Sat Chair', 'Sat Reader', 'Sat Cond', 'H2', 'C2', '2024-01-13 00:00:00');
INSERT INTO [Away Talks] ([id], [Brother], [Congregation], [Talk Number], [Talk Date]) VALUES
  (1, 'Carl Berg', 'Riverside', '5', '2024-01-06 00:00:00'), (2, 'Zeno Abbot', 'Elsewhere', '6', '2024-01-01 00:00:00'),
  (3, 'Late Lou', 'Elsewhere', '7', '2024-01-08 00:00:00');
)SQL"));
    CKVDXDatabase reader;
    CStringArray names, away;
    // The last argument chooses the whole week. 3 January is a Wednesday with no talk of its own,
    // so the results can come only from the Monday to Sunday around it.
    ASSERT_TRUE(reader.GetWeekendAssignments(Day(2024, 1, 3), names, away, true));
    EXPECT_EQ(ToList(names), (QStringList{QStringLiteral("Hal Host"), QStringLiteral("Cory Co"), QStringLiteral("Zeno Abbot"),
                                           QString(), QStringLiteral("Adam Cole"), QStringLiteral("Dan Eve"),
                                           QStringLiteral("Carl Berg")}));
    // Both talks away fall into the week, on the 6th and the 1st, while Late Lou's on the 8th is
    // already in the next one. The order does not follow the dates.
    EXPECT_EQ(ToList(away), (QStringList{QStringLiteral("Carl Berg"), QStringLiteral("Zeno Abbot")}));

    // A visiting speaker leaves the speaker slot empty; by date only that day counts.
    ASSERT_TRUE(reader.GetWeekendAssignments(Day(2024, 1, 13), names, away, false));
    // Riverside is not local, so Visiting Vic is no brother of this congregation and is not
    // reported as busy. The chairman of the same talk is.
    EXPECT_EQ(names[2], CString());
    EXPECT_EQ(names[4], CString(u"Sat Chair"));
    // The arrays still hold the results of the previous call, so an empty away list proves that
    // the call clears them before it fills them.
    EXPECT_EQ(away.GetSize(), 0);
    // The home talk of Sunday the 7th is in the same week but on another day, so the chairman's
    // slot is empty while the talk away on the 6th is found.
    ASSERT_TRUE(reader.GetWeekendAssignments(Day(2024, 1, 6), names, away, false));
    EXPECT_EQ(ToList(away), QStringList{QStringLiteral("Carl Berg")});
    EXPECT_EQ(names[4], CString());
}

// Follows one set of rows through the list and then through the two detail readers. The list takes
// talks from today on, in order of date, and the matches are those in the week of the date asked
// for.
TEST_P(SiblingQueries, TalkListFromTodayWithTheWeeksMatchesAndTheTalkDetails)
{
    // Today is fixed at 10 March 2024, which puts talk 9 of 3 March into the past. With the real
    // clock the rows would drop out of the list as time passes.
    ScopedFixedClock clock(Day(2024, 3, 10));
    Build(QString::fromLatin1(kBasicData) + QStringLiteral(R"SQL(
INSERT INTO [Public Talk Titles] VALUES ('21', 'Theme Twenty-One');
INSERT INTO [Home Talks] ([id], [Talk Number], [Speaker], [Congregation], [Chairman], [Reader], [Conductor],
  [Hospitality], [Interpreter], [Miscellaneous], [Video Conference Host], [Video Conference CoHost], [Last Given],
  [Tentative], [OverrideTime]) VALUES
  (7, '21', 'Visiting Vic', 'Riverside', 'Adam Cole', 'Carl Berg', 'Dan Eve', 'Hosp', 'Interp', 'Misc', 'VH', 'VC',
   '2024-03-17 00:00:00', -1, '13:30  '),
  (8, '9999', 'Special', 'Riverside', '', '', '', '', '', '', '', '', '2024-03-16 00:00:00', 0, ''),
  (9, '22', 'Old Talk', 'Riverside', '', '', '', '', '', '', '', '', '2024-03-03 00:00:00', 0, ''),
  (10, '23', 'Same Week', 'Riverside', '', '', '', '', '', '', '', '', '2024-03-11 00:00:00', 0, ''),
  (11, '24', 'Next Year', 'Riverside', '', '', '', '', '', '', '', '', '2025-03-16 00:00:00', 0, 'nonsense');
INSERT INTO [Away Talks] VALUES (4, 'Carl Berg', 'Riverside', '5', '2024-03-16 00:00:00', 0, '');
)SQL"));
    CKVDXDatabase reader;
    std::vector<TalkComboEntry> entries;
    std::vector<int> matches;
    // The table and column names are arguments, so one method can serve home talks and talks away.
    // The week asked for is that of Thursday 14 March, which runs from the 11th to the 17th.
    reader.FillTalkCombo(entries, CString(u"Home Talks"), CString(u"Last Given"), CString(u"Speaker"),
                         CString(u"Congregation"), matches, Day(2024, 3, 14));
    // Five rows were added, but two are missing: talk 9 is past, and talk 8 with the number 9999
    // is left out although its date is ahead.
    ASSERT_EQ(entries.size(), 4u); // the empty entry, then 11 March, 17 March, 2025
    EXPECT_EQ(entries[0].id, 0);
    EXPECT_EQ(entries[1].id, 10);
    EXPECT_EQ(entries[2].id, 7);
    // Just the end of the text is checked, which leaves the form of the date in front of it open.
    EXPECT_TRUE(entries[2].text.ToQString().endsWith(QStringLiteral(" - Visiting Vic (Riverside)")))
        << entries[2].text.ToQString().toStdString();
    EXPECT_EQ(entries[3].id, 11);
    // Same Monday-to-Sunday week only; a week of the same number a year later does not match.
    EXPECT_EQ(matches, (std::vector<int>{1, 2}));

    PublicTalkInfo info;
    reader.ReadHomeTalk(7, info);
    // The number comes from the talk's row as text, and the theme is looked up in the table of
    // titles with it: '21' gives Theme Twenty-One.
    EXPECT_EQ(info.PublicTalkNumber, 21);
    EXPECT_EQ(info.PublicTalkTheme, CString(u"Theme Twenty-One"));
    EXPECT_EQ(info.PublicTalkSpeaker, CString(u"Visiting Vic"));
    EXPECT_EQ(info.PublicTalkChairman, CString(u"Adam Cole"));
    EXPECT_EQ(info.WatchtowerReader, CString(u"Carl Berg"));
    EXPECT_EQ(info.WatchtowerConductor, CString(u"Dan Eve"));
    EXPECT_EQ(info.PublicTalkHospitality, CString(u"Hosp"));
    EXPECT_EQ(info.Interpreter, CString(u"Interp"));
    EXPECT_EQ(info.Misc, CString(u"Misc"));
    EXPECT_EQ(info.VideoConferenceHost, CString(u"VH"));
    EXPECT_EQ(info.VideoConferenceCohost, CString(u"VC"));
    EXPECT_EQ(info.MeetingDate, Day(2024, 3, 17));
    // The database stores tentative and the program stores confirmed, so the value is turned round
    // on reading.
    EXPECT_FALSE(info.PublicTalkConfirmed) << "-1 is tentative";
    // The stored text is '13:30  ', so the trailing spaces must not keep the time from being
    // parsed.
    EXPECT_TRUE(info.OverrideTime);
    EXPECT_EQ(info.MeetingTime.GetHour(), 13);
    EXPECT_EQ(info.MeetingTime.GetMinute(), 30);

    PublicTalkInfo next;
    // Set beforehand so that the test can tell a flag that was cleared from one that was just not
    // touched.
    next.OverrideTime = true;
    reader.ReadHomeTalk(11, next);
    EXPECT_FALSE(next.OverrideTime) << "a time that does not parse clears the flag";
    EXPECT_TRUE(next.PublicTalkConfirmed);

    AwayTalk talk;
    // This field is not filled by the reader, and what a caller has put there must outlast the
    // call.
    talk.ExchangeNotes = CString(u"notes stay");
    reader.ReadAwayTalk(4, talk);
    EXPECT_EQ(talk.Speaker, CString(u"Carl Berg"));
    EXPECT_EQ(talk.Congregation, CString(u"Riverside"));
    EXPECT_EQ(talk.TalkNumber, CString(u"5"));
    EXPECT_EQ(talk.MeetingDate, Day(2024, 3, 16));
    EXPECT_TRUE(talk.Confirmed);
    // The stored time is empty, which counts as no time of its own, as an unparsable one does for
    // home talks.
    EXPECT_FALSE(talk.OverrideTime);
    EXPECT_EQ(talk.ExchangeNotes, CString(u"notes stay"));

    // An id without a row changes nothing in the structure, so a caller can pass one that already
    // holds data.
    AwayTalk none;
    none.Speaker = CString(u"unchanged");
    reader.ReadAwayTalk(999, none);
    EXPECT_EQ(none.Speaker, CString(u"unchanged"));
}

// Covers the whole path of an import: the tables are read, the library is filled and saved, and
// the file is read back by a second library. The four congregations differ in what can go wrong:
// one is complete, one has SQL in its name, one has time changes that do not parse, and one has
// changes without a usable date.
TEST_P(SiblingQueries, ImportCopiesCongregationsSpeakersDatesTalksAndMemoCaptions)
{
    Build(QStringLiteral(R"SQL(
INSERT INTO [Congregations] VALUES
  ('Northside', '2023-11-05 00:00:00', '1899-12-30 10:00:00', 'Cora Coord', 'cong notes', -1,
   '1000' || char(172) || '01.03.2024' || char(172) || '06' || char(172) || '1330' || char(172) || '03' || char(172) || '0930',
   'm1', 'm2', 'm3', 'm4', 'm5', 'https://north.example', 'map-north', 'coord notes', 'c1', 'c2', 'c3', 'c4', 'c5'),
  ('O''Brien; DROP TABLE x', NULL, 'not a time', '', '', 0, '', '', '', '', '', '', '', '', '', '', '', '', '', ''),
  ('Broken Times', NULL, NULL, '', '', 0, '1000' || char(172) || '01.03.2024' || char(172) || '6', '', '', '', '', '', '', '', '', '', '', '', '', ''),
  ('Undated Times', NULL, NULL, '', '', 0,
   '1000' || char(172) || '31.02.2024' || char(172) || '06' || char(172) || '1330' || char(172) || '03' || char(172) || '0930',
   '', '', '', '', '', '', '', '', '', '', '', '', '');
INSERT INTO [Congregation Speakers] VALUES
  (1, 'Zeno Abbot', 'Northside', 'sp notes', 's1', 's2', 's3', 's4', 's5', 'https://zeno', 1, 0),
  (2, 'Quote Speaker', 'O''Brien; DROP TABLE x', '', '', '', '', '', '', '', 0, 1),
  (3, 'Late Speaker', 'Broken Times', '', '', '', '', '', '', '', -1, -1);
INSERT INTO [Speaker Availability] VALUES (1, '2024-05-12 00:00:00'), (1, '2024-02-04 00:00:00'), (1, 'garbage');
INSERT INTO [Congregation Speaker Talks] VALUES
  ('Northside', 'Zeno Abbot', 45, 0), ('Northside', 'Zeno Abbot', 3, 1), ('Northside', 'Someone Else', 7, 0),
  ('Northside', 'Zeno Abbot', 46, -1),
  ('O''Brien; DROP TABLE x', 'Quote Speaker', 100, 0);
)SQL"));
    // The captions come from an INI file that lies next to the database, so its path is made from
    // the database path.
    QFile labels(fixture.DatabasePath().replace(QStringLiteral("Orvastel.MDB"), QStringLiteral("DefaultLabels.INI")));
    ASSERT_TRUE(labels.open(QIODevice::WriteOnly));
    // The key "notes" is in lower case and still has to be found. The speaker section exists in
    // German only, which is what makes the English captions fall back further down.
    labels.write("[CongMemENG]\nMemo1=Bus route\nnotes=Directions\n[SpeakerMemDEU]\nMemo1=Nicht hier\n");
    labels.close();

    CKVDXDatabase reader;
    // Success does not mean that there was no message: time changes that had to be skipped are
    // reported, but they do not fail the import.
    ASSERT_TRUE(ImportCongregationsFromSibling(reader));

    // One message: the congregations whose time changes were left out (one of them could not be dated).
    ASSERT_EQ(messages.size(), 1);
    EXPECT_TRUE(messages[0].contains(QStringLiteral("Broken Times")));
    // The two names got here by different routes. The text of Broken Times has three parts and is
    // refused by the parser; that of Undated Times parses, but 31 February gives no valid date.
    EXPECT_EQ(ToList(reader.GetSkippedTimeChanges()),
              (QStringList{QStringLiteral("Broken Times"), QStringLiteral("Undated Times")}));

    // Saved, and read back from the file field by field.
    auto reread = std::make_shared<ToolsLib::CToolsLibrary>();
    reread->OpenCongregationDatabase(CString(CongregationFile()));
    library = reread;
    const ToolsLib::CongregationPtr north = Congregation(u"Northside");
    ASSERT_TRUE(north);
    EXPECT_TRUE(north->GetLocal()) << "Access's yes (-1) marks the local congregation";
    EXPECT_EQ(north->GetLink(), CString(u"https://north.example"));
    EXPECT_EQ(north->GetLocationMap(), CString(u"map-north"));
    // The database holds a full date and time, '1899-12-30 10:00:00'. That day is the zero date of
    // COleDateTime, so such a value carries a time of day and nothing else.
    EXPECT_EQ(north->GetWeekendMeetingTime().GetHour(), 10);
    EXPECT_EQ(north->GetLastInvited(), Day(2023, 11, 5));
    EXPECT_EQ(north->GetMemos()->GetNotes(), CString(u"cong notes"));
    EXPECT_EQ(north->GetMemos()->GetMemo5(), CString(u"m5"));
    EXPECT_EQ(north->GetTalkCoordinator()->GetName(), CString(u"Cora Coord"));
    EXPECT_EQ(north->GetTalkCoordinator()->GetMemos()->GetNotes(), CString(u"coord notes"));
    EXPECT_EQ(north->GetTalkCoordinator()->GetMemos()->GetMemo3(), CString(u"c3"));
    const ToolsLib::TimeChangesPtr changes = north->GetTimeChanges();
    EXPECT_FALSE(changes->GetNoChanges());
    EXPECT_EQ(changes->GetValidFrom(), Day(2024, 3, 1));
    // The stored text ends with the pairs 06/1330 and 03/0930. Index 1 is therefore the second
    // pair, three months at 09:30.
    ASSERT_EQ(changes->GetCount(), 2);
    int months = 0;
    COleDateTime time;
    ASSERT_TRUE(changes->GetChange(1, months, time));
    EXPECT_EQ(months, 3);
    EXPECT_EQ(time.GetHour(), 9);

    const ToolsLib::SpeakerPtr zeno = north->FindSpeaker(CString(u"Zeno Abbot"));
    ASSERT_TRUE(zeno);
    EXPECT_TRUE(zeno->GetMinisterialServant());
    EXPECT_FALSE(zeno->GetNotAvailable());
    EXPECT_EQ(zeno->GetLink(), CString(u"https://zeno"));
    EXPECT_EQ(zeno->GetMemos()->GetMemo1(), CString(u"s1"));
    // Three rows were stored for this speaker. The one that is no date is dropped without a
    // message, and the other two come out in order of date although May was stored first.
    ASSERT_EQ(zeno->GetUnavailableDates().size(), 2u);
    EXPECT_EQ(zeno->GetUnavailableDates()[0].from, Day(2024, 2, 4));
    EXPECT_EQ(zeno->GetUnavailableDates()[1].from, Day(2024, 5, 12));
    // Any yes of a yes/no column is a favourite: the 1 of a driver and Access's own -1.
    ASSERT_EQ(zeno->GetTalkCount(), 3);
    // Sorted by number, although the rows were stored as 45, 3 and 46. Talk 7 belongs to another
    // speaker of the same congregation and must not appear, so the match needs both names.
    const std::pair<int, bool> talks[] = {{3, true}, {45, false}, {46, true}};
    for (int i = 0; i < 3; ++i) {
        int number = 0;
        // Starts as true so that the false expected for talk 45 shows that GetTalk writes the
        // flag.
        bool favourite = true;
        ASSERT_TRUE(zeno->GetTalk(i, number, favourite));
        EXPECT_EQ(number, talks[i].first);
        EXPECT_EQ(favourite, talks[i].second) << number;
    }

    // A name full of SQL still finds its speakers: it is a value, not part of the statement.
    const ToolsLib::CongregationPtr quoted = Congregation(u"O'Brien; DROP TABLE x");
    ASSERT_TRUE(quoted);
    EXPECT_FALSE(quoted->GetLocal());
    // A null column means that there are no changes, which is an ordinary state; this congregation
    // is therefore not among the skipped ones.
    EXPECT_TRUE(quoted->GetTimeChanges()->GetNoChanges());
    const ToolsLib::SpeakerPtr quoteSpeaker = quoted->FindSpeaker(CString(u"Quote Speaker"));
    ASSERT_TRUE(quoteSpeaker);
    EXPECT_TRUE(quoteSpeaker->GetNotAvailable());
    EXPECT_EQ(quoteSpeaker->GetTalkCount(), 1);

    // The unreadable field cost only that congregation its time changes.
    const ToolsLib::CongregationPtr broken = Congregation(u"Broken Times");
    ASSERT_TRUE(broken);
    // No part of the unreadable text is kept, while the congregation and its speaker are imported
    // as usual.
    EXPECT_EQ(broken->GetTimeChanges()->GetCount(), 0);
    const ToolsLib::SpeakerPtr late = broken->FindSpeaker(CString(u"Late Speaker"));
    ASSERT_TRUE(late);
    EXPECT_TRUE(late->GetMinisterialServant()) << "Access stores yes as -1";
    EXPECT_TRUE(late->GetNotAvailable());

    // Captions: the program language's section where it has the key, the program's own otherwise.
    CHalvornApp& app = env.App();
    EXPECT_EQ(app.GetProfileString(u"Options", u"Cong_Memo1_ENG", u""), CString(u"Bus route"));
    EXPECT_EQ(app.GetProfileString(u"Options", u"Cong_Notes_ENG", u""), CString(u"Directions"));
    // The section CongMemENG exists but has no Memo2, so the fallback works key by key and not
    // just for a whole missing section.
    EXPECT_EQ(app.GetProfileString(u"Options", u"Cong_Memo2_ENG", u""), CString(u"Memo 2"));
    EXPECT_EQ(app.GetProfileString(u"Options", u"TalkCoord_Memo5_ENG", u""), CString(u"Memo 5"));
    // The labels file has a Memo1 for speakers, but in the DEU section. A caption in another
    // language is not used; the program's own text takes its place.
    EXPECT_EQ(app.GetProfileString(u"Options", u"Speaker_Memo1_ENG", u""), CString(u"Memo 1"));
    EXPECT_EQ(app.GetProfileString(u"Options", u"Speaker_Notes_ENG", u""), CString(u"Notes"));
}

// The congregation database is an XML document: a text that no XML document can hold refuses the
// import, naming the record, before anything is added or saved.
TEST_P(SiblingQueries, ImportRefusesTextsNoXmlDocumentCanHoldNamingTheRecord)
{
    // XML 1.0 allows tab, line feed and carriage return below U+0020 and excludes U+FFFE and
    // U+FFFF. The codes are chosen from both excluded groups. The name is the form in which the
    // message shows the character.
    const struct
    {
        int code;
        const char* name;
    } characters[] = {{1, "U+0001"}, {11, "U+000B"}, {31, "U+001F"}, {65534, "U+FFFE"}, {65535, "U+FFFF"}};
    const struct
    {
        const char* place;
        const char* sql;  // %1: the character
        // The expected name of the record. In the second place the character is in the name
        // itself, so the message has to show it in readable form: for code 1 that is
        // Eas<U+0001>side.
        const char* record;
    } places[] = {
        {"a congregation's memo",
         "INSERT INTO [Congregations] ([Congregations], [Local], [memo1]) VALUES ('Northside', -1, 'a' || %1 || 'b');",
         "the congregation Northside"},
        {"a congregation's name",
         "INSERT INTO [Congregations] ([Congregations], [Local]) VALUES ('Eas' || %1 || 'side', 0);",
         "the congregation Eas<{c}>side"},
        {"a speaker's notes",
         "INSERT INTO [Congregations] ([Congregations], [Local]) VALUES ('Northside', -1);"
         "INSERT INTO [Congregation Speakers] ([id], [Speaker], [Congregation], [Notes]) VALUES (1, 'Zeno', 'Northside', 'x' || %1);",
         "the speaker Zeno of Northside"},
    };
    // Five characters in three places make fifteen rounds. They share one library, so a
    // congregation left behind by one round would also fail the rounds after it.
    for (const auto& character : characters) {
        for (const auto& place : places) {
            SCOPED_TRACE(std::string(place.place) + " holding " + character.name);
            // The inner arg makes an SQL expression such as char(11), and the outer one puts it
            // into the statement. The character is thus produced by the database and does not have
            // to pass through the SQL text.
            Build(QString::fromLatin1(place.sql).arg(QStringLiteral("char(%1)").arg(character.code)));
            messages.clear();
            {
                // The reader lives in its own block so that it has let go of the database before
                // the next round builds a new one.
                CKVDXDatabase reader;
                ASSERT_TRUE(reader.IsOpen());
                EXPECT_FALSE(ImportCongregationsFromSibling(reader));
            }
            ASSERT_EQ(messages.size(), 1);
            const QString name = QString::fromLatin1(character.name);
            // For the places whose record has no {c} the replacement does nothing, so one line
            // serves all three.
            const QString record = QString::fromLatin1(place.record).replace(QStringLiteral("{c}"), name);
            EXPECT_TRUE(messages[0].contains(
                QStringLiteral("%1 has a text with the character %2, which cannot be stored").arg(record, name)))
                << messages[0].toStdString();
            EXPECT_FALSE(QFile::exists(CongregationFile())) << "nothing saved";
            CStringArray names;
            library->GetCongregationNames(names);
            EXPECT_EQ(names.GetSize(), 0) << "nothing added";
        }
    }
}

// Two conditions have to hold together, a recent enough program and a database. The test first
// changes the version without a database, then adds the database, then takes the program away
// again.
TEST_F(SiblingDatabase, CommandsAreOfferedFromVersion20_0_3WithTheDatabaseInPlace)
{
    EXPECT_FALSE(CKVDXDatabase::IsProgramInstalled());
    struct Case
    {
        int major, minor, build;
        bool installed;
    };
    // The parts are compared from the major number down: 21.0.0 passes although its build is below
    // 3, and 19.9.9 fails although its minor and build are higher.
    for (const Case c : {Case{20, 0, 3, true}, Case{20, 0, 2, false}, Case{19, 9, 9, false}, Case{21, 0, 0, true},
                         Case{20, 1, 0, true}}) {
        fixture.InstallProgram(c.major, c.minor, c.build);
        EXPECT_EQ(CKVDXDatabase::IsProgramInstalled(), c.installed) << c.major << "." << c.minor << "." << c.build;
    }
    // The last round has left 20.1.0 installed, so the missing database alone is the reason for
    // the refusal.
    EXPECT_FALSE(IsSiblingDatabaseAvailable()) << "no database yet";
    Build(QString::fromLatin1(kBasicData));
    EXPECT_TRUE(IsSiblingDatabaseAvailable());
    // InstallProgram returns the path of the file it creates; removing that file makes the program
    // count as not installed while the database is still in place.
    QFile::remove(fixture.InstallProgram(21, 0, 0));
    EXPECT_FALSE(IsSiblingDatabaseAvailable());
}

// No labels file is written here, so the call has to return false and leave the caller's arrays as
// they are, without emptying them first.
TEST_F(SiblingDatabase, MemoCaptionsNeedTheLabelsFile)
{
    CStringArray congregation, coordinator, speaker;
    congregation.Add(CString(u"unchanged"));
    CKVDXDatabase reader;
    EXPECT_FALSE(reader.ReadMemoLabels(congregation, coordinator, speaker));
    EXPECT_EQ(ToList(congregation), QStringList{QStringLiteral("unchanged")});
}

} // namespace

namespace {

// Gives an empty array when the file cannot be opened, so a comparison with non-empty expected
// bytes also fails for a missing file.
QByteArray ReadAll(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The file object closes on return, which writes out what is buffered; a caller can open the path
// for reading straight afterwards.
void WriteAll(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(bytes);
}

} // namespace

// Checks the fixture's writer against programs that share no code with it. The MdbTools variants
// of the tests rest on these files, so an error in the writer should show here first.
TEST(SiblingFixture, TheAccessFileReadsInMdbToolsOwnPrograms)
{
    QTemporaryDir dir;
    jet_fixture::Writer writer;
    using jet_fixture::Type;
    // One column for each of the types Long, Text, Date, Integer and Bool, so each encoding is
    // seen in the export.
    jet_fixture::Table talks{QStringLiteral("Home Talks"),
                             {{QStringLiteral("id"), Type::Long},
                              {QStringLiteral("Speaker"), Type::Text},
                              {QStringLiteral("Last Given"), Type::Date},
                              {QStringLiteral("Tentative"), Type::Integer},
                              {QStringLiteral("Done"), Type::Bool}},
                             {}};
    // The name has a letter outside ASCII, a comma and quotes, which tests both the text encoding
    // in the file and the quoting in the exported line.
    talks.rows.push_back({qint64(7), QStringLiteral("Zoë Abbot, \"Jr\""), jet_fixture::DateTime{QDate(2024, 3, 17), 13, 30},
                          qint64(-1), true});
    // std::monostate stands for null. In the export it gives an empty field, while the zero next
    // to it is still printed.
    talks.rows.push_back({qint64(8), std::monostate{}, std::monostate{}, qint64(0), false});
    // Enough rows for several data pages.
    for (int i = 0; i < 400; ++i)
        talks.rows.push_back({qint64(100 + i), QStringLiteral("Speaker %1").arg(i), std::monostate{}, qint64(0), false});
    writer.Add(talks);
    // A table without rows has to be listed like the others, since a reader needs its columns even
    // when there is no data.
    writer.Add({QStringLiteral("Public Talk Titles"), {{QStringLiteral("Talk Number"), Type::Text}}, {}});
    const QString path = dir.filePath(QStringLiteral("Orvastel.MDB"));
    writer.Write(path);

    // Uses EXPECT and not ASSERT because the lambda returns a value, and ASSERT would leave it
    // with a plain return.
    const auto run = [](const QString& program, const QStringList& args) {
        QProcess tool;
        tool.start(program, args);
        EXPECT_TRUE(tool.waitForFinished(60000)) << program.toStdString();
        EXPECT_EQ(tool.exitCode(), 0) << tool.readAllStandardError().toStdString();
        return QString::fromUtf8(tool.readAllStandardOutput());
    };
    // The option -1 makes mdb-tables print one name per line, which the split relies on because
    // the names contain spaces.
    EXPECT_EQ(run(QStringLiteral("mdb-tables"), {QStringLiteral("-1"), path}).split(u'\n', Qt::SkipEmptyParts),
              (QStringList{QStringLiteral("Home Talks"), QStringLiteral("Public Talk Titles")}));
    const QStringList lines = run(QStringLiteral("mdb-export"), {path, QStringLiteral("Home Talks")})
                                  .split(u'\n', Qt::SkipEmptyParts);
    // One header, the two rows written by hand and the 400 from the loop. A page that was lost or
    // linked wrongly would change this number.
    ASSERT_EQ(lines.size(), 403);
    EXPECT_EQ(lines[0], QStringLiteral("id,Speaker,Last Given,Tentative,Done"));
    EXPECT_EQ(lines[1], QStringLiteral("7,\"Zoë Abbot, \"\"Jr\"\"\",\"03/17/24 13:30:00\",-1,1"));
    EXPECT_EQ(lines[2], QStringLiteral("8,,,0,0"));
    // The last row of the loop has i = 399, hence id 499. It checks that the rows of the last page
    // arrive whole and in order.
    EXPECT_EQ(lines[402], QStringLiteral("499,\"Speaker 399\",,0,0"));
}

// The reply is lines of text with tabs between the fields, and an END line closes it. The test
// encodes and decodes one, then makes sure that no damaged reply leaves tables behind.
TEST(SiblingTransfer, TablesComeThroughThePipeAndABrokenAnswerIsRefused)
{
    Odbc::TextTable table;
    table.columns = {QStringLiteral("Name"), QStringLiteral("Notes")};
    // Tab, line break, carriage return and backslash all have a meaning in the format, so they
    // survive just if the encoder escapes them. The second row checks that empty fields keep their
    // places.
    table.rows = {{QStringLiteral("Tab\there"), QStringLiteral("line\nbreak \\ back\r")}, {QString(), QString()}};
    const QByteArray reply = Odbc::EncodeTable(QStringLiteral("Brothers"), table)
                             + Odbc::EncodeTableError(QStringLiteral("Away Talks"), QStringLiteral("42S02"), QStringLiteral("no table"))
                             + Odbc::EncodeEnd();
    std::map<QString, Odbc::TextTable> tables;
    QString state, error;
    ASSERT_TRUE(Odbc::DecodeTables(reply, tables, state, error)) << error.toStdString();
    EXPECT_EQ(tables[QStringLiteral("Brothers")].rows, table.rows);
    // The column is found although the case differs, so callers need not spell a column as the
    // database does.
    EXPECT_EQ(tables[QStringLiteral("Brothers")].Column(QStringLiteral("notes")), 1);
    // An error for one table is part of a valid reply: decoding succeeds, and the failure is noted
    // on that table while Brothers stays usable.
    EXPECT_TRUE(tables[QStringLiteral("Away Talks")].failed);
    EXPECT_EQ(tables[QStringLiteral("Away Talks")].errorText, QStringLiteral("no table"));

    // An error for the connection as a whole makes decoding fail instead, with the state and the
    // text handed on. The map still holds the tables of the call before and has to come back
    // empty.
    ASSERT_FALSE(Odbc::DecodeTables(Odbc::EncodeError(QStringLiteral("08001"), QStringLiteral("cannot open")), tables, state, error));
    EXPECT_EQ(state, QStringLiteral("08001"));
    EXPECT_EQ(error, QStringLiteral("cannot open"));
    EXPECT_TRUE(tables.empty());

    const QByteArray broken[] = {
        reply.left(reply.size() - 4),                       // no end: the reader was cut off
        QByteArray("TABLE\tx\nROW\ta\n" "END\n"),           // a row before the columns
        QByteArray("TABLE\tx\nCOLUMNS\ta\nROW\ta\tb\nEND\n"), // a row of the wrong width
        QByteArray("TABLE\tx\nCOLUMNS\ta\\q\nEND\n"),         // an unknown escape
        QByteArray("NOISE\nEND\n"),
        reply + QByteArray("ROW\tx\n"),                     // something after the end
        QByteArray(),
    };
    // A refusal has three signs that belong together: false, a text that says why, and an empty
    // map, so a caller cannot work with half a reply.
    for (const QByteArray& bytes : broken) {
        EXPECT_FALSE(Odbc::DecodeTables(bytes, tables, state, error)) << bytes.toStdString();
        EXPECT_FALSE(error.isEmpty());
        EXPECT_TRUE(tables.empty());
    }
    test_support::Mutator mutator(63);
    for (int i = 0; i < 300; ++i) {
        const QByteArray bytes = mutator.Mutate(reply);
        // A mutation can leave the reply valid, for instance when it changes a letter inside a
        // field. Success is therefore accepted, and just a refusal has to give its reason.
        if (!Odbc::DecodeTables(bytes, tables, state, error)) {
            EXPECT_FALSE(error.isEmpty()) << i;
        }
    }
}

// Works on whole files: first five chosen kinds of damage that must be reported, then random
// changes whose outcome is open. In both parts the file has to be unchanged afterwards.
TEST_F(SiblingDatabase, DamagedEncryptedOrMutatedAccessFilesGiveAMessageAndChangeNothing)
{
    fixture.UseMdbTools();
    // The limit applies to the program as a whole and not to one reader, so the old value is kept
    // and put back at the end.
    const int previousTimeout = SetSiblingReaderTimeout(30000);
    Build(QString::fromLatin1(kBasicData));
    const QByteArray good = ReadAll(fixture.DatabasePath());
    // The cases below cut the file after three pages and overwrite bytes in the third, which makes
    // sense if the file is longer than four pages.
    ASSERT_GT(good.size(), 4096 * 4);

    QByteArray encrypted = good;
    jet_fixture::Writer::SetDatabaseKey(encrypted, 0x1234ABCD);
    QByteArray hugePage = good;
    // The catalog's usage map pointer names a page far beyond the end of the file.
    hugePage[2 * 4096 + 55] = 0x00;
    // The bytes 8247 to 8250 are overwritten in place, so the file keeps its length and just the
    // pointer is wrong.
    hugePage[2 * 4096 + 56] = char(0xFF);
    hugePage[2 * 4096 + 57] = char(0xFF);
    hugePage[2 * 4096 + 58] = char(0x7F);
    // In order: cut after three pages, cut to 100 bytes, encrypted, the pointer beyond the end,
    // and six pages of zeros.
    const QByteArray cases[] = {good.left(3 * 4096), good.left(100), encrypted, hugePage, QByteArray(4096 * 6, '\0')};
    for (const QByteArray& bytes : cases) {
        WriteAll(fixture.DatabasePath(), bytes);
        messages.clear();
        {
            CKVDXDatabase reader;
            EXPECT_FALSE(ImportCongregationsFromSibling(reader));
        }
        ASSERT_FALSE(messages.isEmpty());
        EXPECT_TRUE(messages.last().startsWith(QStringLiteral("Database error: "))) << messages.last().toStdString();
        // All five kinds lead to the same word in the message, the encrypted file included, so the
        // user learns that the file and not the program is the cause.
        EXPECT_TRUE(messages.last().contains(QStringLiteral("damaged"))) << messages.last().toStdString();
        EXPECT_FALSE(QFile::exists(CongregationFile()));
        EXPECT_EQ(ReadAll(fixture.DatabasePath()), bytes) << "the file is only read";
    }

    // Whatever the driver makes of a damaged file happens in the reader's process: this one goes on.
    test_support::Mutator mutator(1963);
    // Starts from the good bytes in each round, so the changes do not pile up and a failing round
    // can be looked at by itself.
    for (int i = 0; i < 40; ++i) {
        const QByteArray bytes = mutator.Mutate(good);
        WriteAll(fixture.DatabasePath(), bytes);
        messages.clear();
        CKVDXDatabase reader;
        CStringArray names;
        reader.GetLocalBrotherNames(names);
        // A change may hit bytes that do not matter, so an open reader is a valid outcome. When
        // the reader is closed, there must be a message that explains it.
        if (!reader.IsOpen()) {
            ASSERT_FALSE(messages.isEmpty()) << i;
            EXPECT_TRUE(messages.last().startsWith(QStringLiteral("Database error: "))) << i;
        }
        EXPECT_EQ(ReadAll(fixture.DatabasePath()), bytes) << i;
    }
    SetSiblingReaderTimeout(previousTimeout);
}

// Here the source is fine and the target is not. The import must notice that the library could not
// load its file, since saving over it would destroy what the user might still recover.
TEST_F(SiblingDatabase, ImportIntoACongregationDatabaseThatCouldNotBeReadGivesTheReasonAndAddsNothing)
{
    Build(QString::fromLatin1(kBasicData));
    WriteAll(CongregationFile(), "<not xml");
    auto damaged = std::make_shared<ToolsLib::CToolsLibrary>();
    damaged->SetLogFile(CString(env.Root() + QStringLiteral("/tools2.log")));
    // SetUp opened its library before the broken file existed, so a second library has to be
    // opened now to get into the failed state.
    EXPECT_TRUE(FAILED(damaged->OpenCongregationDatabase(CString(CongregationFile()))));
    library = damaged;
    // The application's pointer is replaced along with the fixture's, so that the import and the
    // checks below work on the same damaged library.
    env.App().m_pToolsLibrary = library;

    CKVDXDatabase reader;
    ASSERT_TRUE(reader.IsOpen());
    EXPECT_FALSE(ImportCongregationsFromSibling(reader));
    ASSERT_EQ(messages.size(), 1);
    EXPECT_TRUE(messages[0].startsWith(QStringLiteral("The congregation database could not be saved.")))
        << messages[0].toStdString();
    EXPECT_TRUE(messages[0].contains(QStringLiteral("could not be read"))) << messages[0].toStdString();
    // The reason has to be given in words; a raw HRESULT such as 0x8... must not reach the user.
    EXPECT_FALSE(messages[0].contains(QStringLiteral("0x8"))) << messages[0].toStdString();
    CStringArray names;
    library->GetCongregationNames(names);
    EXPECT_EQ(names.GetSize(), 0) << "the import is taken back";
    EXPECT_EQ(ReadAll(CongregationFile()), QByteArray("<not xml"));
    // The captions belong to the import as well, so a failed one must not have written them to the
    // settings.
    EXPECT_EQ(env.App().GetProfileString(u"Options", u"Cong_Memo1_ENG", u"unset"), CString(u"unset"));
}

TEST_F(SiblingDatabase, TheFileChosenInTheOptionsIsReadWithoutOrvastelInstalled)
{
    fixture.UseMdbTools();
    Build(QString::fromLatin1(kBasicData));
    const QString chosen = env.Root() + QStringLiteral("/elsewhere/Talks.mdb");
    QDir().mkpath(env.Root() + QStringLiteral("/elsewhere"));
    // The file is moved, not copied, so the usual path is empty and each later success must come
    // from the chosen file.
    ASSERT_TRUE(QFile::rename(fixture.DatabasePath(), chosen));
    EXPECT_FALSE(IsSiblingDatabaseAvailable()) << "nothing chosen, Orvastel not installed";
    // The two leading spaces have to be trimmed before the path is stored, as the next check
    // shows.
    CKVDXDatabase::SetChosenDatabasePath(CString(u"  ") + CString(chosen));
    EXPECT_EQ(CKVDXDatabase::GetChosenDatabasePath().ToQString(), chosen);
    EXPECT_TRUE(IsSiblingDatabaseAvailable());
    bool accdb = true;
    CString info;
    EXPECT_EQ(CKVDXDatabase::GetDatabasePath(accdb, info).ToQString(), chosen);
    // For a chosen file the mode follows from its own name, .mdb here, and accdb starts as true to
    // show that it is written.
    EXPECT_FALSE(accdb);
    {
        CKVDXDatabase reader;
        CStringArray names;
        reader.GetLocalBrotherNames(names);
        // The four are Adam Cole, Carl Berg, Misc Max and Zeno Abbot, the same as in the test of
        // the brothers' names.
        EXPECT_EQ(names.GetSize(), 4);
    }
    // Leaves write permission alone, so the file still exists but cannot be opened for reading by
    // an ordinary user.
    QFile::setPermissions(chosen, QFileDevice::WriteOwner);
    if (!QFileInfo(chosen).isReadable()) { // root reads every file
        EXPECT_FALSE(IsSiblingDatabaseAvailable()) << "a file that cannot be read offers nothing";
    }
    QFile::remove(chosen);
    EXPECT_FALSE(IsSiblingDatabaseAvailable());
    // An empty path takes the choice back, and the getter then returns an empty text again.
    CKVDXDatabase::SetChosenDatabasePath(CString());
    EXPECT_TRUE(CKVDXDatabase::GetChosenDatabasePath().IsEmpty());
}
