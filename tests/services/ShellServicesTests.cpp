// Services of the application shell that need no window: default files, outside programs, product
// settings, installed components and browsers, start-up clean-up, help addresses, messages.
#include "ServicesTestSupport.h"

#include "platform/afx/Exceptions.h"
#include "platform/os/WindowMessages.h"
#include "services/AppMessages.h"
#include "services/DefaultFiles.h"
#include "services/Help.h"
#include "services/InstalledBrowsers.h"
#include "services/InstalledComponents.h"
#include "services/ProcessRunner.h"
#include "services/ProductSettings.h"
#include "services/StartupMaintenance.h"
#include "support/Unwritable.h"

#include <gtest/gtest.h>

#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QSet>
#include <QDeadlineTimer>
#include <QStandardPaths>
#include <QThread>
#include <QTimer>
#include <QUrl>

#include <tinyxml2.h>
#include <zip.h>

#include <cerrno>
#include <optional>
#include <system_error>

namespace {

// One call of the fatal file error handler. The fields stand in the order of the handler's
// arguments, because the handlers below fill them by position.
struct FatalError
{
    DWORD error = 0;
    // Tells which operation failed: the tests below expect 756 from installing the default files
    // and 760 from the start-up clean-up.
    UINT instruction = 0;
    QString source;
    QString target;
};

// Takes the place of the fatal file error handler while it lives and records each call, so that a
// test can look at the error afterwards. The installed handler captures this object's address, so
// the object has to stay where it was made, and catchers that overlap must end in reverse order.
class FatalErrorCatcher
{
public:
    FatalErrorCatcher()
    {
        m_previous = SetFatalFileErrorHandler([this](DWORD e, UINT id, const CString& s, const CString& t) {
            errors.push_back({e, id, s.ToQString(), t.ToQString()});
        });
    }
    ~FatalErrorCatcher() { SetFatalFileErrorHandler(m_previous); }
    std::vector<FatalError> errors;

private:
    // The handler found at construction; the destructor puts it back, so one test's catcher does
    // not reach into the next.
    FatalFileErrorHandler m_previous;
};

// Creates the missing parent folders and replaces the whole content. Without a valid time the file
// keeps the time of its writing, which the tests use as "newer". A failed open is reported as a
// fatal failure but returns only from this helper; the calling test runs on.
void WriteFile(const QString& path, const QByteArray& bytes, const QDateTime& time = QDateTime())
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << path.toStdString();
    file.write(bytes);
    if (time.isValid()) {
        // Qt can set the time only while the file is open, so this happens before the QFile goes
        // out of scope.
        file.setFileTime(time, QFileDevice::FileModificationTime);
    }
}

// A file that is missing or cannot be opened gives an empty array, just as an empty file does, so
// the expected text in a comparison must not be empty if it is to prove that the file is there.
QByteArray ReadFile(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The path of a small program supplied by the build. The process tests steer it with --print,
// --exit and --hang; the browser tests use it as an executable that exists.
const QString kFake = QStringLiteral(HALVORN_FAKE_PROGRAM);

}  // namespace

// --- Default files ----------------------------------------------------------------------------------

TEST(DefaultFilesTest, ListAndShippedFiles)
{
    const std::vector<CString>& names = GetDefaultFileNames();
    // The set further down must have the same size as the list, so a name entered twice fails even
    // if the total is still 90.
    ASSERT_EQ(names.size(), 90u);
    QSet<QString> unique;
    for (const CString& name : names)
        unique.insert(name.ToQString());
    EXPECT_EQ(unique.size(), 90);
    EXPECT_TRUE(IsDefaultReportTemplate(CString(u"Workbook-S-140.xsl")));
    EXPECT_TRUE(IsDefaultReportTemplate(CString(u"Custom--S-140--Student-Assignments.css")));
    // The sub-folder is part of the name, written with a forward slash.
    EXPECT_TRUE(IsDefaultReportTemplate(CString(u"AssignmentSlips/s-89-eng.css")));
    EXPECT_FALSE(IsDefaultReportTemplate(CString(u"HLVN_PublisherDatabase.XML")));
    EXPECT_FALSE(IsDefaultReportTemplate(CString(u"workbook.xsl")));  // case-sensitive

    // Every shipped XML document and style sheet parses; the midweek sheets come with their reports.
    const QDir data(QStringLiteral(HALVORN_SOURCE_DIR "/resources/data"));
    // Only plain files directly in this folder are visited; the slip templates in their sub-folder
    // are not. Style sheets of the .css kind and images are no XML and skip the parsing, but not
    // the check of their names.
    for (const QString& file : data.entryList(QDir::Files)) {
        if (!file.endsWith(QStringLiteral(".css")) && !file.endsWith(QStringLiteral(".png"))) {
            tinyxml2::XMLDocument doc;
            EXPECT_EQ(doc.LoadFile(QFile::encodeName(data.filePath(file)).constData()), tinyxml2::XML_SUCCESS)
                << file.toStdString();
        }
        // The check runs one way: a shipped file must be in the list, while a listed name without
        // a file here goes unnoticed.
        EXPECT_TRUE(unique.contains(file)) << file.toStdString();
    }
}

// Installs three times into the same user folder: when it is empty, after changes on both sides,
// and with one file gone from both. The later steps build on the files the earlier ones left, so
// their order matters.
TEST(DefaultFilesTest, FreshUserThenUpdatesAndEdits)
{
    ServicesTestEnvironment env;
    // An environment made without a fixture gives this sub-folder as the common application data
    // folder, so files written here are the ones the installation finds.
    const QString installed = env.Root() + QStringLiteral("/installed/");
    // The first set is ten days old, so a file written later without a time of its own is newer
    // than it.
    const QDateTime old = QDateTime::currentDateTime().addDays(-10);
    for (const CString& name : GetDefaultFileNames()) {
        WriteFile(installed + name.ToQString(), "v1 " + name.ToQString().toUtf8(), old);
    }
    ASSERT_TRUE(CreateDataFolders());
    // The copying runs under the wait cursor; the error dialog that ends start-up shows without it.
    std::vector<bool> cursor;
    ProcessRunnerUi ui;
    ui.waitCursor = [&cursor](bool on) { cursor.push_back(on); };
    SetProcessRunnerUi(ui);
    // Takes the callback away on every way out, including an ASSERT that returns early. It is
    // declared after the vector the callback refers to and so is destroyed before it.
    struct ResetUi
    {
        ~ResetUi() { SetProcessRunnerUi({}); }
    } resetUi;
    std::vector<bool> cursorAtError;
    FatalErrorCatcher catcher;
    // Replaces the catcher's handler with one that also copies the cursor calls made so far. Only
    // a copy taken at the moment of the error can show whether the cursor was already off by then.
    const FatalFileErrorHandler record = SetFatalFileErrorHandler(
        [&](DWORD e, UINT id, const CString& s, const CString& t) { cursorAtError = cursor; catcher.errors.push_back({e, id, s.ToQString(), t.ToQString()}); });
    ASSERT_TRUE(InstallDefaultFiles());
    // One switch on and one off for the whole run, not a pair for each file.
    EXPECT_EQ(cursor, (std::vector<bool>{true, false}));
    const QString user = GetAppDataFolder().ToQString();
    // An image lands in the Images sub-folder instead of beside the templates, which is why the
    // loop below asks GetDefaultFileTarget for each path and does not append the name to the
    // folder.
    EXPECT_TRUE(QFile::exists(user + QStringLiteral("Images/copy_paste.png")));
    EXPECT_FALSE(QFile::exists(user + QStringLiteral("copy_paste.png")));
    for (const CString& name : GetDefaultFileNames()) {
        EXPECT_TRUE(QFile::exists(GetDefaultFileTarget(name).ToQString())) << name.ToQString().toStdString();
    }

    // The user edits a template and the publisher database; a program update brings newer templates.
    WriteFile(user + QStringLiteral("Worksheet.css"), "edited by the user");          // newer than installed
    // Five days before the first set, so about fifteen days old, and the default written next is
    // newer. By the rule of times alone it would be replaced; the user's publishers must stay all
    // the same.
    WriteFile(user + QStringLiteral("HLVN_PublisherDatabase.XML"), "publishers", old.addDays(-5));
    WriteFile(installed + QStringLiteral("HLVN_PublisherDatabase.XML"), "new default");
    WriteFile(installed + QStringLiteral("Workbook-S-140.xsl"), "v2");                 // newer than the user's
    // Equal times do not count as newer, so the user's differing content has to survive.
    WriteFile(user + QStringLiteral("TalkDB--Public Talk Report.css"), "same time", old);  // same time, other content
    const QString readOnly = user + QStringLiteral("CongDB--Congregation Report.xsl");
    // Without write permission on the user's copy a newer installed file must still replace it.
    QFile::setPermissions(readOnly, QFileDevice::ReadOwner);
    WriteFile(installed + QStringLiteral("CongDB--Congregation Report.xsl"), "v2 cong");
    // The slip templates in their sub-folder follow the same rule.
    struct SlipCase
    {
        const char* name;
        bool installedNewer;
    };
    const SlipCase slipCases[] = {{"AssignmentSlips/AssignmentSlips.xsl", true},
                                  {"AssignmentSlips/AssignmentSlips.css", false},
                                  {"AssignmentSlips/s-89-eng.css", true},
                                  {"AssignmentSlips/s-89-eng.jpg", false}};
    for (const SlipCase& slip : slipCases) {
        const QString name = QString::fromLatin1(slip.name);
        // Only the side meant to win is written anew; the other keeps its earlier copy. Whichever
        // side that is, the user folder must end up with the "newer" text, so the loop after the
        // installation needs no distinction.
        WriteFile(slip.installedNewer ? installed + name : user + name, "newer " + name.toUtf8());
    }
    // A missing installed file whose user copy exists is no error.
    QFile::remove(installed + QStringLiteral("Reminders.XML"));

    ASSERT_TRUE(InstallDefaultFiles());
    for (const SlipCase& slip : slipCases) {
        const QString name = QString::fromLatin1(slip.name);
        EXPECT_EQ(ReadFile(user + name).toStdString(), "newer " + name.toStdString());
    }
    EXPECT_EQ(ReadFile(user + QStringLiteral("Worksheet.css")), "edited by the user");
    EXPECT_EQ(ReadFile(user + QStringLiteral("HLVN_PublisherDatabase.XML")), "publishers");
    EXPECT_EQ(ReadFile(user + QStringLiteral("Workbook-S-140.xsl")), "v2");
    EXPECT_EQ(ReadFile(user + QStringLiteral("TalkDB--Public Talk Report.css")), "same time");
    EXPECT_EQ(ReadFile(readOnly), "v2 cong");
    EXPECT_TRUE(catcher.errors.empty());

    // Both copies missing: start-up stops, naming the installed file.
    QFile::remove(user + QStringLiteral("Reminders.XML"));
    EXPECT_FALSE(InstallDefaultFiles());
    ASSERT_EQ(catcher.errors.size(), 1u);
    EXPECT_EQ(catcher.errors[0].instruction, 756u);
    EXPECT_EQ(catcher.errors[0].error, static_cast<DWORD>(ENOENT));
    EXPECT_EQ(catcher.errors[0].source, installed + QStringLiteral("Reminders.XML"));
    // The missing source is the whole trouble, so the report carries no target path.
    EXPECT_TRUE(catcher.errors[0].target.isEmpty());
    // Three installations give three pairs of on and off. The copy already holds the sixth call,
    // so the cursor was off before the error was reported.
    EXPECT_EQ(cursorAtError, (std::vector<bool>{true, false, true, false, true, false}));
    // Still six calls, so nothing touched the cursor after the error.
    EXPECT_EQ(cursor.size(), 6u);
    // Hands the catcher's own handler back; the catcher's destructor then restores the one from
    // before the test.
    SetFatalFileErrorHandler(record);
}

// --- Process runner ---------------------------------------------------------------------------------

class ProcessRunnerTest : public ::testing::Test
{
protected:
    // Sends what would be dialogs into lists, so the tests run without a window and can count what
    // the user would have seen. The callbacks capture the fixture, so TearDown has to remove them
    // before it is destroyed.
    void SetUp() override
    {
        ProcessRunnerUi ui;
        ui.showLaunchFailure = [this](const CString& text, const CString& line) {
            // Message and command line are joined with a bar, so a single comparison covers both.
            launchFailures << text.ToQString() + u'|' + line.ToQString();
        };
        ui.showLogFile = [this](QObject*, const CString& path) { logs << path.ToQString(); };
        ui.showLogText = [this](QObject*, const CString& text) { logTexts << text.ToQString(); };
        SetProcessRunnerUi(ui);
    }
    void TearDown() override { SetProcessRunnerUi({}); }

    QStringList launchFailures;
    QStringList logs;
    QStringList logTexts;
    // Stands for the window that asks for a run; passing it together with the log flag changes how
    // a failing exit code is reported.
    QObject parent;
};

TEST_F(ProcessRunnerTest, ExitCodesAndLogs)
{
    QTemporaryDir dir;
    const CString log(dir.filePath(QStringLiteral("tools.log")));
    // Starts at a value none of the runs gives, so the 0 checked below must have been stored by
    // the call.
    DWORD code = 7;
    // The argument of 100000 characters is longer than the 65536 bytes a Linux pipe holds by
    // default. Output of that size would block the program if it went into a pipe that nobody
    // read.
    EXPECT_TRUE(RunProcessAndWait(CString(kFake), {QStringLiteral("--print"), QString(100000, u'x')}, code));
    EXPECT_EQ(code, 0u);
    // Without a parent the result only says that the program ran to its end; the exit code of 3 is
    // left to the caller.
    EXPECT_TRUE(RunProcessAndWait(CString(kFake), {QStringLiteral("--exit"), QStringLiteral("3")}, code));
    EXPECT_EQ(code, 3u);
    // With a parent and the log asked for: false; without a log the viewer names the program and
    // its code, so the failure is never silent.
    EXPECT_FALSE(RunProcessAndWait(CString(kFake), {QStringLiteral("--exit"), QStringLiteral("3")}, code, &parent, true, log));
    EXPECT_TRUE(logs.isEmpty());
    // The viewer's text uses the program's name without its folder and last extension.
    const QString name = QFileInfo(kFake).completeBaseName();
    EXPECT_EQ(logTexts, QStringList{name + QStringLiteral(" ended with error code 3 and wrote no log that could tell why.")});
    WriteFile(log.ToQString(), "it failed");
    EXPECT_FALSE(RunProcessAndWait(CString(kFake), {QStringLiteral("--exit"), QStringLiteral("3")}, code, &parent, true, log));
    EXPECT_EQ(logs, QStringList{log.ToQString()});
    // Still the one text from the run before: with a log to show, the viewer gets the file and no
    // second message.
    EXPECT_EQ(logTexts.size(), 1);
    EXPECT_TRUE(launchFailures.isEmpty());
    EXPECT_FALSE(IsExternalProgramRunning());
}

TEST_F(ProcessRunnerTest, MissingProgramShowsTheLaunchDialog)
{
    DWORD code = 0;
    const CString missing(u"/nonexistent/HLVNTools/HLVNTools");
    EXPECT_FALSE(RunProcessAndWait(missing, {QStringLiteral("--log"), QStringLiteral("a b")}, code));
    // The code for a run that ended without an exit code of its own; the cancelled run further
    // down gives the same.
    EXPECT_EQ(code, 0xFFFFFFFFu);
    ASSERT_EQ(launchFailures.size(), 1);
    // The argument with a blank is shown in quotes, so the line tells the two arguments --log and
    // "a b" apart.
    EXPECT_EQ(launchFailures[0], qt_error_string(ENOENT) + QStringLiteral("|/nonexistent/HLVNTools/HLVNTools --log \"a b\""));
    EXPECT_FALSE(IsExternalProgramRunning());
}

// Both ways of starting, waited for and detached, must report the same system text and the same
// command line for each kind of failure.
TEST_F(ProcessRunnerTest, EveryFailedStartGivesTheSystemsText)
{
    QTemporaryDir dir;
    const QString plain = dir.filePath(QStringLiteral("notes.txt"));
    ServicesTestEnvironment::WriteBytes(plain, "not a program");
    const QString garbage = dir.filePath(QStringLiteral("broken"));
    // The literal is split because E is a hexadecimal digit: written in one piece, the escape
    // would swallow it.
    ServicesTestEnvironment::WriteBytes(garbage, QByteArray("\x7f" "ELF no program"));
    // With the execute permission set, the start gets past the access check and fails on the
    // content instead, which gives ENOEXEC and not EACCES.
    QFile::setPermissions(garbage, QFile::permissions(garbage) | QFileDevice::ExeOwner);
    struct Case
    {
        QString program;
        int error;
    };
    const Case cases[] = {
        {QStringLiteral("halvorn-no-such-program"), ENOENT},  // a name the search path does not hold
        {plain, EACCES},                                      // not executable
        {dir.path(), EACCES},                                 // a folder
        {garbage, ENOEXEC},                                   // no program format
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.program.toStdString());
        // The list belongs to the fixture and would otherwise still hold the failures of the row
        // before.
        launchFailures.clear();
        DWORD code = 0;
        EXPECT_FALSE(RunProcessAndWait(CString(c.program), {}, code));
        EXPECT_FALSE(StartProcessDetached(CString(c.program), {}));
        // With no arguments the command line is the program's path alone, without a trailing
        // blank.
        const QString expected = qt_error_string(c.error) + u'|' + c.program;
        // One failure from each of the two calls; a missing or an extra one changes the joined
        // text just as a wrong message does.
        EXPECT_EQ(launchFailures.join(u'\n').toStdString(), (expected + u'\n' + expected).toStdString());
    }
}

TEST_F(ProcessRunnerTest, HangingProgramIsCancelledAndWaitsNest)
{
    // While the outer program hangs, the event loop runs: a timer starts an inner run, whose end
    // must leave the outer wait marked; then the hanging program is ended.
    bool innerDone = false;
    bool runningAfterInner = false;
    // The timer can fire only if the outer call runs an event loop while it waits. If that call
    // blocked the thread instead, nothing would end the hanging program.
    QTimer::singleShot(50, [&] {
        DWORD inner = 0;
        RunProcessAndWait(CString(kFake), {QStringLiteral("--exit"), QStringLiteral("0")}, inner);
        innerDone = true;
        // Has to be read before the waits are cancelled, while the outer program is still hanging.
        runningAfterInner = IsExternalProgramRunning();
        CancelProcessWaits();
    });
    DWORD code = 0;
    EXPECT_FALSE(RunProcessAndWait(CString(kFake), {QStringLiteral("--hang")}, code));
    // A cancelled run looks like one that did not start: false, with the code set to all ones.
    EXPECT_EQ(code, 0xFFFFFFFFu);
    EXPECT_TRUE(innerDone);
    EXPECT_TRUE(runningAfterInner);
    EXPECT_FALSE(IsExternalProgramRunning());
}

TEST_F(ProcessRunnerTest, ShellOpeningWithoutADesktopFails)
{
    // The fixture sets no openWithDesktop callback, so nothing takes the address in a test's place
    // and the failure must reach the caller as an exception.
    EXPECT_THROW(OpenWithShell(CString(u"https://example.org/")), CUserException);
    EXPECT_THROW(RunAndWait(CString(u"/nonexistent/file.pdf"), CString()), CUserException);
    // The parameters arrive as one string and are split for the program. An exit code of 4 still
    // counts as success, since only the start and the waiting matter here.
    EXPECT_TRUE(RunAndWait(CString(kFake), CString(u"--exit 4")));
    EXPECT_FALSE(IsExternalProgramRunning());
}

// --- Product settings, components -----------------------------------------------------------------

TEST(ProductSettingsTest, ReadsOnlyUsableValues)
{
    // One text holds a good and a bad example of the format: a section that must be ignored,
    // blanks round the equals sign, addresses of other schemes, an empty value, and lines without
    // a key or an equals sign. The bad lines must not disturb the good ones after or before them.
    const QByteArray text = "; comment\n[Other]\nHelpServer=https://wrong.example\n[Product]\n"
                            "HelpServer = https://help.example.org/\nUpdateServer=ftp://updates.example.org\n"
                            "WebPage=javascript:alert(1)\nSupportEmail=Help <x@y.z>\nIssueTracker=\n"
                            "LibraryTitle=Online Library, English\nLibraryAddress=https://lib.example.org/x?y=1\n"
                            "broken line without equals\n=value\n";
    // The value comes from [Product] although [Other] holds the same key earlier, and it loses its
    // blanks and the closing slash.
    EXPECT_EQ(ParseProductSetting(text, ProductSetting::HelpServer), CString(u"https://help.example.org"));
    EXPECT_TRUE(ParseProductSetting(text, ProductSetting::UpdateServer).IsEmpty());
    EXPECT_TRUE(ParseProductSetting(text, ProductSetting::WebPage).IsEmpty());
    // Only a bare address is accepted; a display name with angle brackets makes the value
    // unusable.
    EXPECT_TRUE(ParseProductSetting(text, ProductSetting::SupportEmail).IsEmpty());
    EXPECT_TRUE(ParseProductSetting(text, ProductSetting::IssueTracker).IsEmpty());
    // A key that does not occur gives the same empty result as one with an empty or a refused
    // value.
    EXPECT_TRUE(ParseProductSetting(text, ProductSetting::VideoChannel).IsEmpty());
    EXPECT_EQ(ParseProductSetting(text, ProductSetting::LibraryTitle), CString(u"Online Library, English"));
    // Only the first equals sign separates key and value, so the one inside the query stays.
    EXPECT_EQ(ParseProductSetting(text, ProductSetting::LibraryAddress), CString(u"https://lib.example.org/x?y=1"));
    // The last line counts even without a line end.
    EXPECT_EQ(ParseProductSetting("[Product]\nSupportEmail=help@example.org", ProductSetting::SupportEmail),
              CString(u"help@example.org"));
    // The length is given because the bytes include a zero, at which a plain C string would end.
    // Input that is no text must give an empty value.
    EXPECT_TRUE(ParseProductSetting(QByteArray("\xff\xfe\x00[", 4), ProductSetting::HelpServer).IsEmpty());
}

TEST(InstalledComponentsTest, AccessIsNotPresentHere)
{
    EXPECT_EQ(GetInstalledComponents().at(COMPONENT_ACCESS), 0);
    // No ProgID at all gives 0, an empty one gives -1. Otherwise the number after the last dot
    // counts, so "Access.Application.16" gives 16, and a name without a number gives 0 again.
    EXPECT_EQ(ProgIdMajorVersion(std::nullopt), 0);
    EXPECT_EQ(ProgIdMajorVersion(CString()), -1);
    EXPECT_EQ(ProgIdMajorVersion(CString(u"Access.Application.16")), 16);
    EXPECT_EQ(ProgIdMajorVersion(CString(u"Access.Application")), 0);
}

// --- Browsers ---------------------------------------------------------------------------------------

TEST(InstalledBrowsersTest, DesktopEntriesSortedWithIdsInFoundOrder)
{
    QTemporaryDir dir;
    const QString user = dir.filePath(QStringLiteral("user/applications"));
    const QString system = dir.filePath(QStringLiteral("system/applications"));
    // Builds an entry with a second group whose Name must not replace the browser's. The extra
    // lines are put before that group, so they belong to the main one.
    const auto entry = [](const QString& name, const QString& exec, const QString& extra = QString()) {
        return QStringLiteral("[Desktop Entry]\nType=Application\nName=%1\nExec=%2\nCategories=Network;WebBrowser;\n%3"
                              "[Desktop Action new]\nName=New Window\n")
            .arg(name, exec, extra)
            .toUtf8();
    };
    // The program's path stands in quotes, which have to go before the file is looked for.
    WriteFile(user + QStringLiteral("/b-zeta.desktop"), entry(QStringLiteral("Zeta Browser"), u'"' + kFake + QStringLiteral("\" %u")));
    // The browser is the program behind env and its variable, not env itself.
    WriteFile(user + QStringLiteral("/a-alpha.desktop"), entry(QStringLiteral("Alpha"), QStringLiteral("env A=1 ") + kFake));
    // This entry and the next two must drop out: the first names a program that does not exist,
    // the second is marked hidden, and the third lacks the WebBrowser category.
    WriteFile(user + QStringLiteral("/c-gone.desktop"), entry(QStringLiteral("Gone"), QStringLiteral("/nonexistent/browser %u")));
    WriteFile(user + QStringLiteral("/d-hidden.desktop"), entry(QStringLiteral("Hidden"), kFake, QStringLiteral("Hidden=true\n")));
    WriteFile(user + QStringLiteral("/e-editor.desktop"),
              QStringLiteral("[Desktop Entry]\nType=Application\nName=Editor\nExec=%1\nCategories=Utility;\n").arg(kFake).toUtf8());
    // The same id further down is hidden by the user's; the same name under another id is dropped.
    WriteFile(system + QStringLiteral("/b-zeta.desktop"), entry(QStringLiteral("System Zeta"), kFake));
    WriteFile(system + QStringLiteral("/f-alpha-again.desktop"), entry(QStringLiteral("Alpha"), kFake));

    const std::list<InstalledBrowser> found = FindBrowsersIn({user, system}, QStringLiteral("b-zeta.desktop"));
    ASSERT_EQ(found.size(), 2u);
    EXPECT_EQ(found.front().m_strName, CString(u"Alpha"));
    // Command ids start at 35312 and follow the order of finding. Here that agrees with the order
    // of names; the next test tells the two apart.
    EXPECT_EQ(found.front().m_nCommandId, 35312);
    EXPECT_FALSE(found.front().m_bDefault);
    EXPECT_EQ(found.back().m_strName, CString(u"Zeta Browser"));
    EXPECT_EQ(found.back().m_nCommandId, 35313);
    EXPECT_TRUE(found.back().m_bDefault);
    EXPECT_EQ(found.back().m_strPath, CString(QFileInfo(kFake).absoluteFilePath()));
    // A folder that does not exist gives an empty list and no error.
    EXPECT_TRUE(FindBrowsersIn({dir.filePath(QStringLiteral("none"))}, QString()).empty());
}

// Entries in sub-folders count under the desktop id with "-" for each folder step (so they hide
// a flat file of that id further down), and a program with a version resource gives its version.
TEST(InstalledBrowsersTest, SubFolderEntriesByDesktopIdAndVersionsFromThePrograms)
{
    QTemporaryDir dir;
    const QString user = dir.filePath(QStringLiteral("user/applications"));
    const QString system = dir.filePath(QStringLiteral("system/applications"));
    const QString versioned = dir.filePath(QStringLiteral("bin/browser.exe"));
    // The version block starts at byte 2 + 99 = 101, which is no multiple of four, so it must be
    // found without counting on alignment.
    WriteFile(versioned, QByteArray("MZ") + QByteArray(99, '\x90') + VersionResourceBlock(128, 4, 2, 9, 0xFEEF04BD));
    QFile::setPermissions(versioned, QFileDevice::ReadOwner | QFileDevice::ExeOwner);
    const auto entry = [](const QString& name, const QString& exec) {
        return QStringLiteral("[Desktop Entry]\nType=Application\nName=%1\nExec=%2 %u\nCategories=WebBrowser;\n")
            .arg(name, exec)
            .toUtf8();
    };
    WriteFile(user + QStringLiteral("/kde4/konq.desktop"), entry(QStringLiteral("Konqueror"), versioned));
    WriteFile(user + QStringLiteral("/alpha.desktop"), entry(QStringLiteral("Alpha"), kFake));
    WriteFile(system + QStringLiteral("/kde4-konq.desktop"), entry(QStringLiteral("Hidden Konqueror"), kFake));
    WriteFile(system + QStringLiteral("/org/example/deep.desktop"), entry(QStringLiteral("Deep"), kFake));

    struct Row
    {
        const char16_t* name;
        int commandId;
        const char16_t* version;
        bool isDefault;
    };
    const std::vector<Row> expected{
        {u"Alpha", 35312, u"", false},
        {u"Deep", 35314, u"", true},
        {u"Konqueror", 35313, u"128.4", false},
    };
    // The default browser is named by its desktop id, in which org/example/deep.desktop has become
    // org-example-deep.desktop.
    const std::list<InstalledBrowser> found = FindBrowsersIn({user, system}, QStringLiteral("org-example-deep.desktop"));
    ASSERT_EQ(found.size(), expected.size());
    auto it = found.begin();
    for (const Row& row : expected) {
        SCOPED_TRACE(QString::fromUtf16(row.name).toStdString());
        EXPECT_EQ(it->m_strName, CString(row.name));
        EXPECT_EQ(it->m_nCommandId, row.commandId);
        EXPECT_EQ(it->m_strVersion, CString(row.version));
        EXPECT_EQ(it->m_bDefault, row.isDefault);
        ++it;
    }
}

// A desktop entry's whole command line, as the desktop entry rules read it: launchers keep their
// arguments, the page goes where the field code stands (a file URL for %u and %U), the other codes
// expand or go, quotes and escapes are undone, a broken line lists no browser.
TEST(InstalledBrowsersTest, CommandLineOfTheEntryWithThePageInPlaceOfItsFieldCode)
{
    QTemporaryDir dir;
    const QString folder = dir.filePath(QStringLiteral("applications"));
    const QString fake = QFileInfo(kFake).absoluteFilePath();
    const QString page = QStringLiteral("/tmp/My Page.html");
    const QString url = QStringLiteral("file:///tmp/My%20Page.html");
    struct Case
    {
        QString exec;
        QString command;  // empty: no browser listed
        QStringList arguments;
    };
    // The expected command is a full path, so env is looked up on the search path of the machine
    // running the test.
    const QString env = QStandardPaths::findExecutable(QStringLiteral("env"));
    // A line without a field code gets the page as its last argument. In the long row %c gives the
    // entry's name, %i becomes two arguments, %k the entry's own path, %d and %m vanish and %%
    // leaves one percent sign. Its escapes are undone twice: the file holds two backslashes before
    // the quote round b, the entry's string rules make that one, and the quoting rules then leave
    // the bare quote. The last row does not close its quote.
    const std::vector<Case> cases{
        {fake + QStringLiteral(" run --branch=stable --command=browser org.example.Browser @@u %u @@"), fake,
         {QStringLiteral("run"), QStringLiteral("--branch=stable"), QStringLiteral("--command=browser"),
          QStringLiteral("org.example.Browser"), QStringLiteral("@@u"), url, QStringLiteral("@@")}},
        {fake + QStringLiteral(" --new-window %U"), fake, {QStringLiteral("--new-window"), url}},
        {fake + QStringLiteral(" --file=%f"), fake, {QStringLiteral("--file=") + page}},
        {fake + QStringLiteral(" %F --url=%u"), fake, {page, QStringLiteral("--url=") + url}},
        {fake, fake, {page}},
        {u'"' + fake + QStringLiteral("\" --name=%c %i %k %d %m 100%% \"a \\\\\"b\\\\\" \\\\$x \\\\\\\\\"\\s%f"), fake,
         {QStringLiteral("--name=Entry"), QStringLiteral("--icon"), QStringLiteral("web-browser"),
          folder + QStringLiteral("/entry.desktop"), QStringLiteral("100%"), QStringLiteral("a \"b\" $x \\"), page}},
        {QStringLiteral("env A=1 ") + fake + QStringLiteral(" --private %u"), env,
         {QStringLiteral("A=1"), fake, QStringLiteral("--private"), url}},
        {u'"' + fake + QStringLiteral(" %u"), QString(), {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.exec.toStdString());
        // Each row overwrites the same entry, so the folder holds one file and the search finds
        // one browser at most.
        WriteFile(folder + QStringLiteral("/entry.desktop"),
                  QStringLiteral("[Desktop Entry]\nType=Application\nName=Entry\nIcon=web-browser\nExec=%1\n"
                                 "Categories=WebBrowser;\n")
                      .arg(c.exec)
                      .toUtf8());
        const std::list<InstalledBrowser> found = FindBrowsersIn({folder}, QString());
        if (c.command.isEmpty()) {
            EXPECT_TRUE(found.empty());
            continue;
        }
        ASSERT_EQ(found.size(), 1u);
        // The path names the browser itself even where the command is a launcher: in the env row
        // the path is the fake program and the command is env.
        EXPECT_EQ(found.front().m_strPath, CString(fake));
        EXPECT_EQ(found.front().m_strCommand, CString(c.command));
        EXPECT_EQ(BrowserArguments(found.front(), CString(page)), c.arguments);
    }
}

// The command line reaches the program as its arguments, one by one, without a shell between.
TEST(InstalledBrowsersTest, StartBrowserRunsTheCommandLineAsArguments)
{
    QTemporaryDir dir;
    const QString script = dir.filePath(QStringLiteral("launcher.sh"));
    const QString out = dir.filePath(QStringLiteral("arguments"));
    // Writes one argument to a line, first into a .part file that is then renamed. The loop below
    // waits for the final name, so it cannot read a half-written list.
    WriteFile(script, QStringLiteral("#!/bin/sh\nprintf '%s\\n' \"$@\" > '%1.part' && mv '%1.part' '%1'\n").arg(out).toUtf8());
    QFile::setPermissions(script, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    const QString folder = dir.filePath(QStringLiteral("applications"));
    // Were a shell to read this line, the quoted part would run touch and leave the file shell-ran
    // behind. Its absence at the end is the proof that none did.
    WriteFile(folder + QStringLiteral("/launcher.desktop"),
              QStringLiteral("[Desktop Entry]\nType=Application\nName=Launcher\nExec=%1 run \"$(touch %2)\" @@u %u @@\n"
                             "Categories=WebBrowser;\n")
                  .arg(script, dir.filePath(QStringLiteral("shell-ran")))
                  .toUtf8());
    const std::list<InstalledBrowser> found = FindBrowsersIn({folder}, QString());
    ASSERT_EQ(found.size(), 1u);
    // The blanks and the semicolon would split this name in a shell; it must arrive as a single,
    // encoded file URL.
    const QString page = dir.filePath(QStringLiteral("page; rm -rf x.html"));
    ASSERT_TRUE(StartBrowser(found.front(), CString(page)));
    // The launcher runs on its own after StartBrowser returns, so its result is polled for. The
    // limit matters only when it fails; otherwise the loop ends as soon as the file appears.
    const QDeadlineTimer deadline(30000);
    while (!QFile::exists(out) && !deadline.hasExpired())
        QThread::msleep(10);
    ASSERT_TRUE(QFile::exists(out)) << "the launcher did not run within 30 s";
    QFile file(out);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(QString::fromUtf8(file.readAll()).split(u'\n', Qt::SkipEmptyParts),
              (QStringList{QStringLiteral("run"), QStringLiteral("$(touch %1)").arg(dir.filePath(QStringLiteral("shell-ran"))),
                           QStringLiteral("@@u"), QUrl::fromLocalFile(page).toString(QUrl::FullyEncoded), QStringLiteral("@@")}));
    EXPECT_FALSE(QFile::exists(dir.filePath(QStringLiteral("shell-ran"))));
}

// --- Start-up clean-up ------------------------------------------------------------------------------

TEST(StartupMaintenanceTest, RemovesLogFoldersAndObsoleteFiles)
{
    ServicesTestEnvironment env;
    ASSERT_TRUE(CreateDataFolders());
    const QString data = GetAppDataFolder().ToQString();
    // The log lies in a sub-folder, so the clean-up must remove the whole tree and not just an
    // empty folder.
    WriteFile(data + QStringLiteral("HLVNToolsLibraryErrorLogs/sub/old.log"), "x");
    WriteFile(data + QStringLiteral("Workbook.xsl"), "old");
    // A file without write permission must go as well.
    QFile::setPermissions(data + QStringLiteral("Workbook.xsl"), QFileDevice::ReadOwner);
    WriteFile(data + QStringLiteral("../test-google-log.txt"), "x");
    // Shares its beginning with the obsolete Workbook.xsl but is a current template, so the match
    // has to be on the full name.
    WriteFile(data + QStringLiteral("Workbook-S-140.xsl"), "current");
    EXPECT_EQ(GetObsoleteDataFiles().size(), 27u);
    FatalErrorCatcher catcher;
    EXPECT_TRUE(CleanUpLogsAndObsoleteFiles());
    EXPECT_FALSE(QFileInfo::exists(data + QStringLiteral("HLVNToolsLibraryErrorLogs")));
    EXPECT_FALSE(QFileInfo::exists(data + QStringLiteral("Workbook.xsl")));
    EXPECT_TRUE(QFileInfo::exists(data + QStringLiteral("../test-google-log.txt"))) << "not a file of our folder";
    EXPECT_TRUE(QFileInfo::exists(data + QStringLiteral("Workbook-S-140.xsl")));
    EXPECT_TRUE(catcher.errors.empty());
}

// An obsolete file that cannot be removed ends the start with the system's own reason, which the
// user needs to mend it, not one made up.
TEST(StartupMaintenanceTest, AFileThatStaysIsToldWithTheRemovalsOwnError)
{
    // One way to keep an obsolete file from being removed, with the errno value the system gives
    // for it.
    struct Case {
        const char* what;
        bool folder;  // a folder of that name, else an immutable file
        int error;
    };
    for (const Case& c : {Case{"a folder of that name", true, EISDIR}, Case{"an immutable file", false, EPERM}}) {
        SCOPED_TRACE(c.what);
        // Made anew for each row, so the folder left in place by the first does not stand in the
        // way of the second.
        ServicesTestEnvironment env;
        ASSERT_TRUE(CreateDataFolders());
        const QString path = GetAppDataFolder().ToQString() + QStringLiteral("Workbook.xsl");
        if (c.folder)
            WriteFile(path + QStringLiteral("/inside.txt"), "x");
        else
            WriteFile(path, "old");
        // Filled only for the row that needs an immutable file. It is declared after env and so
        // ends first, while the temporary folder it protects a file in still exists.
        std::optional<test_support::ScopedUnwritable> kept;
        if (!c.folder) {
            kept.emplace(path);
            // The last case: a skip leaves what the others found.
            if (!kept->Immutable())
                GTEST_SKIP() << c.what << ": " << kept->Why().toStdString();
        }
        FatalErrorCatcher catcher;
        EXPECT_FALSE(CleanUpLogsAndObsoleteFiles());
        ASSERT_EQ(catcher.errors.size(), 1u);
        // The two rows must give different codes, EISDIR and EPERM, so a fixed or general error
        // code would fail one of them.
        EXPECT_EQ(catcher.errors[0].error, static_cast<DWORD>(c.error))
            << std::generic_category().message(static_cast<int>(catcher.errors[0].error));
        EXPECT_EQ(catcher.errors[0].instruction, 760u);
        EXPECT_EQ(catcher.errors[0].source, path);
        EXPECT_TRUE(QFileInfo::exists(path));
    }
}

// --- Help -------------------------------------------------------------------------------------------

TEST(HelpTest, MachineDefaultTurnsOfflineHelpOn)
{
    ServicesTestEnvironment env;
    EXPECT_EQ(GetDownloadHelpDocumentation(), 0);
    // The user has set nothing, so the machine-wide value decides. The second call already sees
    // it, which means the setting is read afresh and not kept from the first call.
    env.WriteMachineDword(QStringLiteral("Options"), QStringLiteral("DownloadHelpDocumentation"), 1);
    EXPECT_EQ(GetDownloadHelpDocumentation(), 1);
}

TEST(HelpTest, ArchiveInstallIsAllOrNothing)
{
    ServicesTestEnvironment env;
    ASSERT_TRUE(CreateDataFolders());
    const QString help = GetOfflineHelpFolder().ToQString();
    // Stands for the help installed earlier; both failed installations must leave it untouched.
    WriteFile(help + QStringLiteral("hlvn.htm"), "old help");
    CString error;
    const QString broken = env.Root() + QStringLiteral("/broken.zip");
    // Starts with the signature of a ZIP entry, so a look at the first four bytes alone would take
    // it for an archive.
    WriteFile(broken, "PK\x03\x04 this is no archive");
    EXPECT_FALSE(InstallOfflineHelpArchive(CString(broken), error));
    EXPECT_FALSE(error.IsEmpty());
    EXPECT_EQ(ReadFile(help + QStringLiteral("hlvn.htm")), "old help");
    EXPECT_FALSE(InstallOfflineHelpArchive(CString(env.Root() + QStringLiteral("/missing.zip")), error));
    // After two failures the old page still counts as installed help.
    EXPECT_TRUE(IsOfflineHelpInstalled());
}

TEST(HelpTest, ArchivesThatWouldFloodTheDiskAreRefused)
{
    ServicesTestEnvironment env;
    ASSERT_TRUE(CreateDataFolders());
    const QString help = GetOfflineHelpFolder().ToQString();
    WriteFile(help + QStringLiteral("index.htm"), "old help");
    // Writes an archive with the given number of pages, each filled with the same count of zero
    // bytes, and returns its path. Zeros compress extremely well, which keeps the files small.
    const auto makeZip = [&env](const char* name, int entries, qsizetype bytesEach) {
        const QString path = env.Root() + u'/' + QString::fromLatin1(name);
        int code = 0;
        zip_t* za = zip_open(QFile::encodeName(path).constData(), ZIP_CREATE | ZIP_TRUNCATE, &code);
        const QByteArray zeros(bytesEach, '\0');
        for (int i = 0; i < entries; ++i) {
            // The last argument of 0 leaves the buffer in the hands of zeros, so libzip does not
            // free it and all entries can share it.
            zip_source_t* source = zip_source_buffer(za, zeros.constData(), static_cast<zip_uint64_t>(zeros.size()), 0);
            const zip_int64_t index = zip_file_add(za, QStringLiteral("page%1.htm").arg(i).toUtf8().constData(), source, 0);
            // Empty pages are stored: a compressor per entry makes twenty thousand of them slow to write.
            if (bytesEach == 0)
                zip_set_file_compression(za, static_cast<zip_uint64_t>(index), ZIP_CM_STORE, 0);
        }
        zip_close(za);  // reads the buffer before zeros goes
        return path;
    };
    // 24 MB from about 24 KB, and more pages than any help has.
    for (const QString& archive : {makeZip("bomb.zip", 1, 24 * 1024 * 1024), makeZip("flood.zip", 20001, 0)}) {
        SCOPED_TRACE(archive.toStdString());
        // Both archives are small as files, the second with roughly 100 bytes of headers for each
        // of its 20001 pages, or about 2 MB. A refusal therefore has to come from what is inside.
        ASSERT_LT(QFileInfo(archive).size(), 4 * 1024 * 1024);
        CString error;
        EXPECT_FALSE(InstallOfflineHelpArchive(CString(archive), error));
        EXPECT_FALSE(error.IsEmpty());
        EXPECT_EQ(ReadFile(help + QStringLiteral("index.htm")), "old help");
        // The cleaned path has no closing slash, so this names a folder beside the help and not
        // one inside it. Nothing may be left there after a refusal.
        EXPECT_FALSE(QFileInfo::exists(QDir::cleanPath(help) + QStringLiteral(".new")));
    }
}

// --- Registered messages ----------------------------------------------------------------------------

TEST(RegisteredMessagesTest, DistinctFixedAndSharedByInstances)
{
    ServicesTestEnvironment env;
    QSet<UINT> ids;
    // Goes from index to id and from the id back to the name, which must match the text registered
    // for that index.
    for (int i = 0; i < REGISTERED_MESSAGE_COUNT; ++i) {
        const UINT id = env.App().GetRegisteredMessage(i);
        EXPECT_NE(id, 0u);
        ids.insert(id);
        EXPECT_EQ(GetRegisteredMessageName(id), GetRegisteredMessageString(i));
    }
    // A set drops repeats, so an equal size proves that no two messages share an id.
    EXPECT_EQ(ids.size(), REGISTERED_MESSAGE_COUNT);
    // A second application object must get the same ids from the same texts, since instances
    // recognise each other by them.
    CHalvornApp second;
    EXPECT_EQ(second.UWM_ARE_YOU_ME, env.App().UWM_ARE_YOU_ME);
    EXPECT_EQ(second.UWM_SET_MODIFIED, env.App().GetRegisteredMessage(27));
    // The texts are pinned down letter by letter: another instance that registered a differing
    // text would get another id and the two would no longer understand each other.
    EXPECT_EQ(GetRegisteredMessageString(1), CString(u"UWM_ARE_YOU_ME_5C2E7A41_9B3D_4F6A_8E21_7D4C3B9A1F06"));
    EXPECT_EQ(GetRegisteredMessageString(2), CString(u"UWM_OPEN_DLG_FILE_{3E9B6D2A_71C4_4A8F_B5E0_9C2D47F1A8B3"));
    EXPECT_EQ(GetRegisteredMessageString(3), CString(u"WM_3E9B6D2A_71C4_4A8F_B5E0_9C2D47F1A8B3"));
    EXPECT_EQ(GetRegisteredMessageString(0), CString(u"UM_DYN_COMBO_ITEM_DELETED_{3E9B6D2A-71C4-4A8F-B5E0-9C2D47F1A8B3}"));
    CString instance;
    instance.LoadString(103);
    // The resource string and the function must agree on the GUID; changing it in only one place
    // fails here.
    EXPECT_TRUE(instance.ToQString().endsWith(GetSingleInstanceGuid().ToQString()));
}
