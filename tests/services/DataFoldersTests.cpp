/*
 * Exercises where user data, installed data, logs and temporary files live, and how the folders
 * are made, kept private and repaired. Each test runs against a ServicesTestEnvironment, and
 * folder lookups follow XDG_DATA_HOME, so a test moves the data folder by setting that variable
 * before it calls the code. Errors are observed through replaceable handlers, one for fatal file
 * errors and one for message boxes. These handlers are shared by the whole process, so whoever
 * installs one puts the previous one back. Permission checks read the real file system.
 */
#include "services/DataFolders.h"

#include "platform/afx/AtomicFile.h"
#include "platform/afx/Clock.h"
#include "platform/afx/Exceptions.h"
#include "platform/afx/MessageBox.h"
#include "platform/os/PrivateFiles.h"
#include "platform/profile/RegistryStore.h"

#include "ServicesTestSupport.h"

#include <gtest/gtest.h>

#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>

#include <gsl/narrow>

#include <set>

#include <cstdio>

#include <sys/stat.h>
#include <unistd.h>

namespace {

// GoogleTest builds a new fixture object for each test, so the environment is set up again each
// time.
class DataFoldersTest : public ::testing::Test
{
protected:
    ServicesTestEnvironment m_env;
};

TEST_F(DataFoldersTest, DataFolderIsTheHalvornFolderOfTheDataHome)
{
    EXPECT_EQ(GetAppDataFolder(), CString(m_env.DataHome() + QStringLiteral("/Halvorn/")));
    // A data home that ends with a separator gives no doubled one.
    qputenv("XDG_DATA_HOME", QFile::encodeName(m_env.DataHome() + QStringLiteral("/")));
    // The second lookup sees the changed variable, so the path is worked out on each call and not
    // remembered. The other tests that set XDG_DATA_HOME rely on this.
    EXPECT_EQ(GetAppDataFolder(), CString(m_env.DataHome() + QStringLiteral("/Halvorn/")));
}

TEST_F(DataFoldersTest, ProgramFolderAndInstalledData)
{
    const CString folder = GetAppFolder();
    const CString path = GetAppPath();
    EXPECT_TRUE(folder.ToQString().endsWith(u'/'));
    // The folder ends with a separator, so a file name can be appended directly.
    EXPECT_EQ(folder + QFileInfo(path.ToQString()).fileName(), path);
    EXPECT_TRUE(QFileInfo(path.ToQString()).isExecutable());

    {
        // An empty override stands for no override, and the folder is then found relative to the
        // program: a program in /x/bin/ looks in /x/share/halvorn/. The inner block ends this
        // override before the next one is installed.
        ScopedCommonAppDataFolder none(CString{});
        EXPECT_EQ(GetCommonAppDataFolder(),
                  CString(QDir::cleanPath(folder.ToQString() + QStringLiteral("../share/halvorn")) + QStringLiteral("/")));
    }
    // The override is given without a final separator, and the lookup adds it.
    ScopedCommonAppDataFolder fixture(u"/opt/somewhere");
    EXPECT_EQ(GetCommonAppDataFolder(), CString(u"/opt/somewhere/"));
    EXPECT_EQ(GetLanguageFilesFolder(), CString(u"/opt/somewhere/lang/"));
}

TEST_F(DataFoldersTest, TemporaryFilesAreMadeExclusivelyUniqueAndInsideTheFolder)
{
    // The folder has to exist first, both for the links and for the temporary files.
    QDir().mkpath(GetAppDataFolder().ToQString());
    // Links planted at every name but one: none is handed out, the free name is.
    // Planted with the system call itself: 65,534 links through QFile cost seconds under the sanitizers.
    const QByteArray folder = QFile::encodeName(GetAppDataFolder().ToQString());
    // No file of this name is made here, so the links dangle. A test for existence that follows
    // links would call such a name free, and creating the file could then write to the link's
    // target.
    const QByteArray target = folder + "nowhere";
    // n runs from 0 to 0xFFFE and the name uses n + 1, so the names are 0001 to FFFF. Leaving out
    // 0x1234 leaves LNK1235.XML as the single free name.
    for (int n = 0; n < 0xFFFF; ++n) {
        if (n != 0x1234) {
            char name[16];
            std::snprintf(name, sizeof name, "LNK%04X.XML", n + 1);
            ASSERT_EQ(::symlink(target.constData(), (folder + name).constData()), 0) << name;
        }
    }
    // With one free name among 65,535, the call succeeds only if it keeps trying through the whole
    // range.
    const CString free = MakeTempFilePathIn(GetAppDataFolder(), u"LNK", u"XML");
    EXPECT_EQ(QFileInfo(free.ToQString()).fileName(), QStringLiteral("LNK1235.XML"));
    EXPECT_FALSE(QFileInfo(free.ToQString()).isSymLink());
    // The call above created LNK1235.XML, so now the range is used up and the search has to end
    // with an empty path instead of looping on.
    EXPECT_TRUE(MakeTempFilePathIn(GetAppDataFolder(), u"LNK", u"XML").IsEmpty()) << "every name is taken";
    // The prefix MWEXYZ is cut to its first three letters, followed by four upper-case hex digits.
    const QRegularExpression form(QStringLiteral("^MWE[0-9A-F]{4}\\.XML$"));
    std::set<QString> names;
    for (int i = 0; i < 50; ++i) {
        const CString path = MakeTempFilePathIn(GetAppDataFolder(), u"MWEXYZ", u"XML");
        const QFileInfo info(path.ToQString());
        EXPECT_EQ(CString(info.absolutePath() + QStringLiteral("/")), GetAppDataFolder());
        EXPECT_TRUE(form.match(info.fileName()).hasMatch()) << info.fileName().toStdString();
        EXPECT_TRUE(info.exists()) << "the file is made, not just named";
        EXPECT_EQ(info.size(), 0);
        // Qt reports the rights of the current user next to those of the owner. The user bits are
        // masked out, which leaves read and write for the owner and nothing for group or others,
        // mode 0600.
        EXPECT_EQ(info.permissions() & ~(QFileDevice::ReadUser | QFileDevice::WriteUser),
                  QFileDevice::ReadOwner | QFileDevice::WriteOwner);
        names.insert(info.fileName());
        // Callers write the file; the next name must not be this one again.
        ServicesTestEnvironment::WriteBytes(path.ToQString(), "x");
    }
    // The set drops duplicates, so 50 entries prove 50 different names.
    EXPECT_EQ(names.size(), 50u);

    // The extension is not cut as the prefix is: HTML keeps its four letters.
    const CString inTemp = MakeTempFilePath(u"EXP", u"HTML");
    EXPECT_TRUE(inTemp.ToQString().startsWith(GetTempFolder().ToQString()));
    EXPECT_TRUE(inTemp.ToQString().endsWith(QStringLiteral(".HTML")));
    QFile::remove(inTemp.ToQString());

    // The links go the same way, before the environment removes its folder file by file.
    for (int n = 0; n < 0xFFFF; ++n) {
        // This loop has no gap at 0x1234, so it also deletes LNK1235.XML, the regular file made
        // above.
        char name[16];
        std::snprintf(name, sizeof name, "LNK%04X.XML", n + 1);
        ::unlink((folder + name).constData());
    }
}

// An empty result is the only sign of failure a caller gets. A bare ".XML" would look like a
// usable path.
TEST_F(DataFoldersTest, TemporaryNameInAMissingFolderIsEmptyNotJustTheExtension)
{
    EXPECT_TRUE(MakeTempFilePathIn(CString(m_env.Root() + QStringLiteral("/missing")), u"MWP", u"XML").IsEmpty());
}

TEST_F(DataFoldersTest, ToolsLogFileChangesAtLocalMidnight)
{
    // The clock is held one second before midnight. Advancing it by one second changes the day,
    // and with it the file name, from 2024-03-01 to 2024-03-02.
    ScopedFixedClock clock(COleDateTime(2024, 3, 1, 23, 59, 59));
    EXPECT_EQ(GetToolsLogFile(), GetAppDataFolder() + u"Error Logs/HLVNTools/2024-03-01.log");
    clock.Advance(COleDateTimeSpan(0, 0, 0, 1));
    EXPECT_EQ(GetToolsLogFile(), GetAppDataFolder() + u"Error Logs/HLVNTools/2024-03-02.log");
    // This one is a folder without a date, and it comes back without a final separator.
    EXPECT_EQ(GetToolsLibraryLogFolder(), GetAppDataFolder() + u"Error Logs/HLVNToolsLibrary");
}

TEST_F(DataFoldersTest, MachineWideDefaults)
{
    // Nothing has been written yet, so both calls return the caller's default.
    EXPECT_EQ(GetMachineProfileInt(u"Options", u"BackupPromptMode", 7), 7);
    EXPECT_EQ(GetMachineProfileString(u"Options", u"BackupAtShutdownLocalPath", u"dflt"), CString(u"dflt"));

    m_env.WriteMachineDword(QStringLiteral("Options"), QStringLiteral("BackupPromptMode"), 2);
    m_env.WriteMachineString(QStringLiteral("Options"), QStringLiteral("BackupAtShutdownLocalPath"), QStringLiteral("/mnt/b"));
    EXPECT_EQ(GetMachineProfileInt(u"Options", u"BackupPromptMode", 7), 2);
    EXPECT_EQ(GetMachineProfileString(u"Options", u"BackupAtShutdownLocalPath", u"dflt"), CString(u"/mnt/b"));
    // A value of the other type is not converted.
    EXPECT_EQ(GetMachineProfileInt(u"Options", u"BackupAtShutdownLocalPath", 7), 7);
    // The same name in another section does not count.
    EXPECT_EQ(GetMachineProfileInt(u"Other", u"BackupPromptMode", 7), 7);

    // 0xFFFFFFFF is no option's value: the default comes back instead of -1 or an exception.
    m_env.WriteMachineDword(QStringLiteral("Options"), QStringLiteral("Language"), 0xFFFFFFFFu);
    EXPECT_EQ(GetMachineProfileInt(u"Options", u"Language", 0), 0);
    // 0x80000000 is 2147483648, one more than the largest int, so the default is returned here
    // too.
    m_env.WriteMachineDword(QStringLiteral("Options"), QStringLiteral("Language"), 0x80000000u);
    EXPECT_EQ(GetMachineProfileInt(u"Options", u"Language", 3), 3);
    // This is the largest value that fits an int, and it comes through unchanged.
    m_env.WriteMachineDword(QStringLiteral("Options"), QStringLiteral("Language"), 0x7FFFFFFFu);
    EXPECT_EQ(GetMachineProfileInt(u"Options", u"Language", 3), 0x7FFFFFFF);

    // The callers' defaults are never negative; one that is is a programming error.
    EXPECT_THROW(GetMachineProfileInt(u"Options", u"Missing", -1), gsl::narrowing_error);
}

// Catches fatal file errors for as long as it lives. The handler captures this, so the object has
// to stay where it was built and must put the old handler back before it goes.
class FatalErrorRecorder
{
public:
    // Installing the new handler returns the one it replaces, so m_previous is filled in the same
    // step. The counters are declared before it and are therefore already initialised.
    FatalErrorRecorder()
        : m_previous(SetFatalFileErrorHandler([this](DWORD error, UINT id, const CString& source, const CString& target) {
              ++calls;
              lastError = error;
              lastId = id;
              lastSource = source;
              lastTarget = target;
          }))
    {
    }
    // Without this the process would keep a handler that points to a destroyed recorder.
    ~FatalErrorRecorder() { SetFatalFileErrorHandler(std::move(m_previous)); }

    int calls = 0;
    DWORD lastError = 0;
    UINT lastId = 0;
    CString lastSource;
    CString lastTarget;

private:
    FatalFileErrorHandler m_previous;
};

TEST_F(DataFoldersTest, CreatesTheDataFolderWithItsSubFolders)
{
    // A fresh account may not even have its data home yet.
    qputenv("XDG_DATA_HOME", QFile::encodeName(m_env.Root() + QStringLiteral("/fresh/share")));
    FatalErrorRecorder errors;
    // A usual umask: the folders must be private from their first start all the same.
    const mode_t previousMask = ::umask(022);
    ASSERT_TRUE(CreateDataFolders());
    ::umask(previousMask);
    EXPECT_EQ(errors.calls, 0);
    const QString data = GetAppDataFolder().ToQString();
    // The empty string stands for the data folder itself. The nested log folders are listed too,
    // since their rights are checked one by one.
    for (const char* sub : {"", "AssignmentSlips", "Images", "AutoUpdate", "Error Logs", "Public Talk Titles", "Error Logs/HLVNTools",
                            "Error Logs/HLVNToolsLibrary", "Error Logs/HLVNToolsEmailLibrary", "Error Logs/OutlookSync",
                            "Error Logs/GoogleSync"}) {
        const QFileInfo folder(data + QString::fromUtf8(sub));
        EXPECT_TRUE(folder.isDir()) << sub;
        struct stat st = {};
        ASSERT_EQ(::stat(QFile::encodeName(folder.filePath()).constData(), &st), 0) << sub;
        // Under umask 022 an ordinary mkdir with mode 0777 leaves 0755. Finding 0700 shows that
        // the folders do not depend on the user's umask.
        EXPECT_EQ(st.st_mode & 0777, 0700u) << sub;
    }
    EXPECT_TRUE(CreateDataFolders()); // everything there already
}

// The recorder takes the place of the normal handler, so the failure can be seen as a false return
// with one recorded call.
TEST_F(DataFoldersTest, DataFolderThatCannotBeMadeIsFatal)
{
    // A file where the folder should be stops start-up even for the superuser.
    ASSERT_TRUE(ServicesTestEnvironment::WriteBytes(m_env.DataHome() + QStringLiteral("/Halvorn"), "file"));
    FatalErrorRecorder errors;
    EXPECT_FALSE(CreateDataFolders());
    EXPECT_EQ(errors.calls, 1);
    // Id 754 is reported for the data folder and 755, in the next test, for a folder below it. The
    // target stays empty because only one path is involved.
    EXPECT_EQ(errors.lastId, 754u);
    EXPECT_EQ(errors.lastSource, GetAppDataFolder());
    EXPECT_TRUE(errors.lastTarget.IsEmpty());
    // The system error is passed on, so the message can say why it failed.
    EXPECT_NE(errors.lastError, 0u);
}

TEST_F(DataFoldersTest, SubFolderThatCannotBeMadeIsFatal)
{
    // Each round gets a data home of its own, case1 and case2, so the file planted in the first
    // round cannot stop the second.
    int round = 0;
    for (const char* sub : {"Images", "Error Logs/GoogleSync"}) {
        qputenv("XDG_DATA_HOME", QFile::encodeName(m_env.Root() + QStringLiteral("/case%1").arg(++round)));
        // This makes the data folder and Error Logs in one go, so the blocking file can be written
        // at either of the two places.
        QDir().mkpath(GetAppDataFolder().ToQString() + QStringLiteral("Error Logs"));
        ASSERT_TRUE(ServicesTestEnvironment::WriteBytes(GetAppDataFolder().ToQString() + QString::fromUtf8(sub), "f"));
        // A new recorder for each round starts its count at 0 again.
        FatalErrorRecorder errors;
        EXPECT_FALSE(CreateDataFolders()) << sub;
        EXPECT_EQ(errors.calls, 1);
        EXPECT_EQ(errors.lastId, 755u);
        // The source names the folder that failed, without a final separator.
        EXPECT_EQ(errors.lastSource, GetAppDataFolder() + CString(sub));
    }
}

// No recorder is installed here, so the report goes through the default handler, and only the
// message box is replaced.
TEST_F(DataFoldersTest, FatalErrorWithoutAWindowGoesToTheMessageBox)
{
    QString shown;
    MessageBoxHandler previous = AfxSetMessageBoxHandler([&shown](const QString& text, UINT, UINT) {
        shown = text;
        return IDOK;
    });
    ReportFatalFileError(ENOENT, 754, u"/some/folder", u"");
    // The handler refers to the local variable shown, so it is taken out before the checks and
    // before that variable goes out of scope.
    AfxSetMessageBoxHandler(std::move(previous));
    EXPECT_TRUE(shown.contains(QStringLiteral("Creating Working Data Folder")));
    EXPECT_TRUE(shown.contains(QStringLiteral("/some/folder")));
}

// Runs the restore of the three history files against a prepared set of installed ones, and
// collects message boxes instead of showing them.
class RestoreHistoryTest : public ::testing::Test
{
protected:
    RestoreHistoryTest() : m_env(ServicesTestEnvironment::Fixture("history-defaults"))
    {
        // The user's data folder has to exist before the tests plant their own files in it.
        QDir().mkpath(GetAppDataFolder().ToQString());
        m_previous = AfxSetMessageBoxHandler([this](const QString& text, UINT type, UINT) {
            m_messages.append(text);
            m_lastType = type;
            return IDOK;
        });
    }
    // The handler captures this. The destructor body runs before the members are destroyed, so the
    // handler is gone before m_messages is.
    ~RestoreHistoryTest() override { AfxSetMessageBoxHandler(std::move(m_previous)); }

    QByteArray UserFile(const char* name) const
    {
        return ServicesTestEnvironment::ReadBytes(GetAppDataFolder().ToQString() + QString::fromUtf8(name));
    }

    ServicesTestEnvironment m_env;
    MessageBoxHandler m_previous;
    QStringList m_messages;
    // The flags of the last box, buttons and icon together.
    UINT m_lastType = 0;
};

// One user file exists beforehand and two do not, so the same call has to replace the first and
// create the others.
TEST_F(RestoreHistoryTest, ReplacesAllThreeAndAMissingUserFileIsFine)
{
    ServicesTestEnvironment::WriteBytes(GetAppDataFolder().ToQString() + QStringLiteral("AssignHistory.XML"), "mine");
    EXPECT_TRUE(RestoreDefaultHistoryFiles());
    EXPECT_TRUE(m_messages.isEmpty());
    EXPECT_EQ(UserFile("AssignHistory.XML"), QByteArray("<AssignHistory/>\n"));
    EXPECT_EQ(UserFile("DutyAssignHistory.XML"), QByteArray("<DutyAssignHistory/>\n"));
    EXPECT_EQ(UserFile("ForeignAssignHistory.XML"), QByteArray("<ForeignAssignHistory/>\n"));
}

TEST_F(RestoreHistoryTest, AMissingInstalledFileTouchesNothing)
{
    // The lookup of installed data is pointed at a folder without history files. The user's file
    // must survive, so the sources have to be checked before anything is replaced.
    ScopedCommonAppDataFolder empty(CString(m_env.Root() + QStringLiteral("/installed")));
    ServicesTestEnvironment::WriteBytes(GetAppDataFolder().ToQString() + QStringLiteral("AssignHistory.XML"), "mine");
    EXPECT_FALSE(RestoreDefaultHistoryFiles());
    ASSERT_EQ(m_messages.size(), 1);
    // The type holds button and icon bits together; the mask leaves the icon to compare.
    EXPECT_EQ(m_lastType & MB_ICONMASK, MB_ICONERROR);
    EXPECT_EQ(UserFile("AssignHistory.XML"), QByteArray("mine"));
}

TEST_F(RestoreHistoryTest, AFailedReplaceIsReported)
{
    // The write itself can succeed while the final rename fails, which is the last moment at which
    // the old file could be lost.
    AtomicWriteFaults faults;
    faults.failRename = true;
    ScopedAtomicWriteFaults failing(faults);
    // The fault is already active here, so this helper must not write through the atomic writer,
    // or "mine" would not be there to compare at the end.
    ServicesTestEnvironment::WriteBytes(GetAppDataFolder().ToQString() + QStringLiteral("AssignHistory.XML"), "mine");
    EXPECT_FALSE(RestoreDefaultHistoryFiles());
    // One message covers the whole restore, although three files were to be replaced.
    EXPECT_EQ(m_messages.size(), 1);
    EXPECT_EQ(UserFile("AssignHistory.XML"), QByteArray("mine"));
}

}  // namespace

// Start-up has to remove group and other rights from what is already there, and delete partial
// copies left by interrupted saves. It must do so without touching a save that may still be
// running.
TEST_F(DataFoldersTest, UserFoldersAreTightenedAndCrashedSavesCleanedAtStartUp)
{
    const QString data = GetAppDataFolder().ToQString();
    const QString config = QFileInfo(CRegistryStore::DefaultUserFilePath()).absolutePath();
    ASSERT_TRUE(QDir().mkpath(data + QStringLiteral("Error Logs")));
    // Read and write for the owner, read for everyone else: mode 0644, wider than the code allows.
    const auto everyone = QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup |
                          QFileDevice::ReadOther;
    const QString database = data + QStringLiteral("HLVN_PublisherDatabase.XML");
    const QString log = data + QStringLiteral("Error Logs/today.log");
    // A partial copy has a leading dot, the name of the file being saved, six hex digits and .tmp.
    // The fresh file below has the same form and differs in age; notes.tmp lacks the form.
    const QString stale = data + QStringLiteral(".HLVN_PublisherDatabase.XML.0a1b2c.tmp");
    const QString fresh = data + QStringLiteral(".AssignHistory.XML.123abc.tmp");
    const QString notOurs = data + QStringLiteral("notes.tmp");
    for (const QString& path : {database, log, stale, fresh, notOurs}) {
        ASSERT_TRUE(ServicesTestEnvironment::WriteBytes(path, "personal"));
        QFile::setPermissions(path, everyone);
    }
    // A folder needs the execute bits to be entered, so it starts at 0755 instead of 0644.
    QFile::setPermissions(data, everyone | QFileDevice::ExeOwner | QFileDevice::ExeGroup | QFileDevice::ExeOther);
    {
        // Setting a time needs an open file. The block closes it again before the clean-up runs.
        // One hour back makes this copy old enough to count as abandoned.
        QFile old(stale);
        ASSERT_TRUE(old.open(QIODevice::ReadWrite));
        old.setFileTime(QDateTime::currentDateTime().addSecs(-3600), QFileDevice::FileModificationTime);
    }

    SecureUserFolders();

    // Returns the rights beyond the owner's; an empty set means the path is private.
    auto others = [](const QString& path) {
        return QFileInfo(path).permissions() &
               (QFileDevice::ReadGroup | QFileDevice::WriteGroup | QFileDevice::ExeGroup | QFileDevice::ReadOther |
                QFileDevice::WriteOther | QFileDevice::ExeOther);
    };
    // The stale copy is missing from this list because it should be gone. The config folder is
    // included although the test never loosened it.
    for (const QString& path : {data, data + QStringLiteral("Error Logs"), config, database, log, fresh, notOurs}) {
        EXPECT_EQ(others(path), QFileDevice::Permissions()) << path.toStdString();
    }
    // Tightening must not lock out the owner.
    EXPECT_TRUE(QFileInfo(database).isReadable());
    EXPECT_FALSE(QFile::exists(stale)) << "a crashed save's partial copy is removed";
    EXPECT_TRUE(QFile::exists(fresh)) << "a save that may be running is spared";
    EXPECT_TRUE(QFile::exists(notOurs));
}

TEST_F(DataFoldersTest, NewFilesAndLogsAreReadableByTheUserOnly)
{
    const QString data = GetAppDataFolder().ToQString();
    ASSERT_TRUE(QDir().mkpath(data));
    const QString saved = data + QStringLiteral("saved.xml");
    // A file that is replaced by renaming takes the rights of its temporary copy, so the atomic
    // writer has to create that copy private.
    ASSERT_TRUE(WriteFileAtomically(CString(saved), QByteArray("<a/>")));
    QFile log(data + QStringLiteral("tools.log"));
    // Opening for append also creates the log, and the rights have to be right from that moment
    // on.
    ASSERT_TRUE(PrivateFiles::OpenPrivateForAppend(log));
    log.close();
    for (const QString& path : {saved, log.fileName()}) {
        EXPECT_EQ(QFileInfo(path).permissions() & ~(QFileDevice::ReadUser | QFileDevice::WriteUser),
                  QFileDevice::ReadOwner | QFileDevice::WriteOwner)
            << path.toStdString();
    }
}
