// Relvion against real processes: a small fake program plays Halvorn.
#include "restarter/AppNotTerminatedDlg.h"
#include "restarter/Restarter.h"
#include "support/Waits.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QButtonGroup>
#include <QDeadlineTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>

#include <csignal>

#include <fcntl.h>
#include <unistd.h>

using namespace relvion;

namespace {

// Each test gets its own temporary folder holding a copy of the fake program named Halvorn, plus a
// record file to which started programs add their lines. The hooks replace the message boxes with
// m_errors and m_asked and the waiting time with a fixed one, so CloseWaitAndRestart runs here
// without a user.
class RestarterTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_folder.isValid());
        m_program = m_folder.filePath(QStringLiteral("Halvorn"));
        ASSERT_TRUE(QFile::copy(QStringLiteral(HALVORN_FAKE_PROGRAM), m_program));
        m_record = m_folder.filePath(QStringLiteral("record.txt"));
        // Child processes take their environment when they start, so the variable has to be set
        // before the first Start or restart. A restarted program then writes to the same record as
        // the first one.
        qputenv("HALVORN_FAKE_RECORD", m_record.toLocal8Bit());
        m_hooks.showError = [this](const QString& text) { m_errors << text; };
        m_hooks.askUser = [this] {
            ++m_asked;
            // With no answer left the dialog counts as cancelled, so an unexpected question ends
            // the run instead of waiting on, and m_asked still shows that it came.
            return m_answers.isEmpty() ? NotTerminatedChoice::Cancel : m_answers.takeFirst();
        };
        // One second whatever the peak memory, to keep the tests short; WaitTimeFollowsPeakMemory
        // checks the real calculation.
        m_hooks.waitSeconds = [](std::optional<std::uint64_t>) { return 1; };
    }

    void TearDown() override
    {
        // Holds what Start launched; restarted programs are detached and have no QProcess here.
        // The end comes by kill, because a program started with --ignore-term would outlive a
        // polite request.
        for (QProcess* process : m_running) {
            process->kill();
            process->waitForFinished(2000);
            delete process;
        }
        qunsetenv("HALVORN_FAKE_RECORD");
    }

    // Starts the program and waits for its line in the record. m_lines is the count seen by the
    // last WaitForLines, so a second Start waits for one line more than are already there. The
    // fixture owns the returned process and deletes it in TearDown.
    QProcess* Start(const QString& program, const QStringList& arguments)
    {
        auto* process = new QProcess;
        process->start(program, arguments);
        EXPECT_TRUE(process->waitForStarted(test_support::kWaitLimitMs));
        m_running << process;
        // Give the program time to record its start before anything signals it.
        WaitForLines(m_lines + 1);
        return process;
    }

    QStringList Lines() const
    {
        // The file is opened anew on each call because other processes write to it. Before the
        // first start it does not exist, which reads as no lines; the newline at the end of
        // "started" adds no empty second line.
        QFile file(m_record);
        if (!file.open(QIODevice::ReadOnly)) {
            return {};
        }
        return QString::fromUtf8(file.readAll()).split(u'\n', Qt::SkipEmptyParts);
    }

    // Waits until the record holds the count of lines (restarts are detached, so they come late).
    bool WaitForLines(int count)
    {
        QDeadlineTimer deadline(5000);
        while (Lines().size() < count && !deadline.hasExpired()) {
            QThread::msleep(20);
        }
        // Counted again after the loop, so a line that arrives just as the time runs out is still
        // seen, and Start gets its new base.
        m_lines = static_cast<int>(Lines().size());
        return m_lines >= count;
    }

    bool Run(QProcess* process, const QString& path)
    {
        // The window handle is 0, so the process id alone says which program to close. The folder
        // is the one in which the program must lie.
        return CloseWaitAndRestart(0, static_cast<std::uint32_t>(process->processId()), path, m_folder.path(), m_hooks);
    }

    QTemporaryDir m_folder;
    QString m_program;
    QString m_record;
    RestarterHooks m_hooks;
    QStringList m_errors;
    QList<NotTerminatedChoice> m_answers;
    int m_asked = 0;
    int m_lines = 0;
    QList<QProcess*> m_running;
};

}  // namespace

TEST(RestarterCommandLineTest, AcceptsOnlyTheProgramsFormat)
{
    QTemporaryDir folder;
    const QString file = folder.filePath(QStringLiteral("Hal vorn"));
    // The file has to exist, since the parser refuses a path that does not, as the "-missing" case
    // shows.
    QFile(file).open(QIODevice::WriteOnly);
    const QString quoted = u'"' + file + u'"';
    struct Case
    {
        QString text;
        bool valid;
        std::uint32_t window;
        std::uint32_t pid;
    };
    // The window and process id of refused cases are not compared. 4294967419 is 4294967296 + 123,
    // so cut to 32 bits it would turn into the ordinary id 123. "-0" is refused for its sign,
    // although its value would fit.
    const Case cases[] = {
        {QStringLiteral("0 123 ") + quoted, true, 0, 123},
        {QStringLiteral("4711\t\t99   ") + quoted, true, 4711, 99},
        {QStringLiteral("+5 +6 ") + quoted, true, 5, 6},  // the C library accepts a sign
        {QStringLiteral("4294967295 4294967295 ") + quoted, true, 4294967295u, 4294967295u},
        // Numbers that do not fit 32 bits, or negative ones, would name another process.
        {QStringLiteral("0 4294967296 ") + quoted, false, 0, 0},
        {QStringLiteral("0 4294967419 ") + quoted, false, 0, 0},
        {QStringLiteral("4294967296 123 ") + quoted, false, 0, 0},
        {QStringLiteral("0 -1 ") + quoted, false, 0, 0},
        {QStringLiteral("-0 5 ") + quoted, false, 0, 0},
        {QStringLiteral("0 99999999999999999999999 ") + quoted, false, 0, 0},
        {QStringLiteral("12ab 123 ") + quoted, false, 0, 0},
        {QStringLiteral("12 1x3 ") + quoted, false, 0, 0},
        {QStringLiteral("12 123"), false, 0, 0},
        {QStringLiteral("12 123 ") + file, false, 0, 0},
        {QStringLiteral("12 123 \""), false, 0, 0},
        {QStringLiteral("12 123 ") + quoted + u' ', false, 0, 0},
        {QStringLiteral("12 123 \"") + file + QStringLiteral("-missing\""), false, 0, 0},
        {QString(), false, 0, 0},
    };
    for (const Case& c : cases) {
        const RestarterCommandLine line = ParseRestarterCommandLine(c.text);
        EXPECT_EQ(line.valid, c.valid) << c.text.toStdString();
        if (c.valid) {
            EXPECT_EQ(line.window, c.window);
            EXPECT_EQ(line.processId, c.pid) << c.text.toStdString();
            EXPECT_EQ(line.path, file);
        }
    }
    // Split arguments get their quotes back, so a path with blanks stays one.
    EXPECT_TRUE(ParseRestarterCommandLine(JoinArguments({QStringLiteral("0"), QStringLiteral("5"), file})).valid);
    EXPECT_NE(InvalidCommandLineMessage().indexOf(
                  QStringLiteral("format\r\n\r\nmain_wnd_handle   process_id   \"full_filespec_to_exe\"")),
              -1);
}

TEST(RestarterCommandLineTest, WaitTimeFollowsPeakMemory)
{
    const std::uint64_t mib = 1024u * 1024u;
    // The expected values fit one second per 5 MiB, rounded down, with a floor of 3: 12 MiB gives
    // 2 and is raised to 3, 1024 MiB gives 204. An unknown peak is not treated as 0 but gets 30
    // seconds.
    EXPECT_EQ(ComputeWaitSeconds(12 * mib), 3);
    EXPECT_EQ(ComputeWaitSeconds(100 * mib), 20);
    EXPECT_EQ(ComputeWaitSeconds(1024 * mib), 204);
    EXPECT_EQ(ComputeWaitSeconds(0), 3);
    EXPECT_EQ(ComputeWaitSeconds(std::nullopt), 30);
}

TEST_F(RestarterTest, RestartsARunningProgramThatCloses)
{
    QProcess* process = Start(m_program, {QStringLiteral("--hang")});
    EXPECT_TRUE(Run(process, m_program));
    EXPECT_TRUE(process->waitForFinished(test_support::kWaitLimitMs));
    ASSERT_TRUE(WaitForLines(2));
    EXPECT_EQ(Lines().last(), QStringLiteral("started"));  // no arguments the second time
    EXPECT_EQ(m_asked, 0);
    EXPECT_TRUE(m_errors.isEmpty());
}

TEST_F(RestarterTest, OffersTheDialogWhenTheProgramDoesNotEnd)
{
    // Wait once more, then have it ended: the dialog comes twice, then the forced end and a restart.
    m_answers = {NotTerminatedChoice::WaitAgain, NotTerminatedChoice::Terminate};
    QProcess* process = Start(m_program, {QStringLiteral("--ignore-term"), QStringLiteral("--hang")});
    EXPECT_TRUE(Run(process, m_program));
    EXPECT_EQ(m_asked, 2);
    EXPECT_TRUE(process->waitForFinished(test_support::kWaitLimitMs));
    // QProcess reports an end by signal as CrashExit, which tells the forced end from a program
    // that quit by itself.
    EXPECT_EQ(process->exitStatus(), QProcess::CrashExit);
    EXPECT_TRUE(WaitForLines(2));
    EXPECT_TRUE(m_errors.isEmpty());
}

TEST_F(RestarterTest, CancelAndAStillRunningProgramRestartNothing)
{
    QProcess* process = Start(m_program, {QStringLiteral("--ignore-term"), QStringLiteral("--hang")});
    m_answers = {NotTerminatedChoice::Cancel};
    // Cancel is the user's decision, so the result is false but no error is shown. The process
    // goes on running and serves the second half of the test.
    EXPECT_FALSE(Run(process, m_program));
    EXPECT_TRUE(m_errors.isEmpty());
    EXPECT_EQ(process->state(), QProcess::Running);

    // "Ended it myself" while it still runs: one more short wait, then the error, and no dialog again.
    m_answers = {NotTerminatedChoice::TerminatedByHand};
    m_asked = 0;
    EXPECT_FALSE(Run(process, m_program));
    EXPECT_EQ(m_asked, 1);
    EXPECT_EQ(m_errors, QStringList{QString::fromLatin1(kFailedToTerminate)});
    EXPECT_EQ(process->state(), QProcess::Running);
    // A restart that must not happen cannot be waited for, so a wrongly started program gets 200
    // ms to add its line. The one line expected is from Start.
    QThread::msleep(200);
    EXPECT_EQ(Lines().size(), 1);
}

TEST_F(RestarterTest, AProcessThatCannotBeOpenedIsRestartedAtOnce)
{
    // Id 0 and an id that runs another program: neither is touched, Halvorn starts again.
    const QString other = m_folder.filePath(QStringLiteral("Other"));
    ASSERT_TRUE(QFile::copy(QStringLiteral(HALVORN_FAKE_PROGRAM), other));
    QProcess* stranger = Start(other, {QStringLiteral("--hang")});
    EXPECT_TRUE(CloseWaitAndRestart(0, 0, m_program, m_folder.path(), m_hooks));
    EXPECT_TRUE(Run(stranger, m_program));
    // One line from the stranger's own start and one from each of the two restarts.
    EXPECT_TRUE(WaitForLines(3));
    EXPECT_EQ(stranger->state(), QProcess::Running);
    EXPECT_EQ(m_asked, 0);
}

// The program starts afresh: a descriptor Relvion holds (as it would hold what the closed program
// handed down to it) does not reach the new program.
TEST_F(RestarterTest, TheRestartedProgramInheritsNoDescriptor)
{
    const QString descriptors = m_folder.filePath(QStringLiteral("descriptors.txt"));
    qputenv("HALVORN_FAKE_DESCRIPTORS", QFile::encodeName(descriptors));
    // Opened without O_CLOEXEC, so the descriptor would pass to a new program unless the restart
    // keeps it back. The check for more than 2 rules out a failed open (-1) and the standard
    // streams.
    const int held = ::open("/dev/null", O_RDONLY);
    ASSERT_GT(held, 2);
    EXPECT_TRUE(CloseWaitAndRestart(0, 0, m_program, m_folder.path(), m_hooks));
    qunsetenv("HALVORN_FAKE_DESCRIPTORS");
    ::close(held);
    ASSERT_TRUE(WaitForLines(1));
    QFile file(descriptors);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), QByteArray("open:\n"));
}

TEST_F(RestarterTest, RefusesACommandLineNamingAnotherProgram)
{
    const QString other = m_folder.filePath(QStringLiteral("Other"));
    ASSERT_TRUE(QFile::copy(QStringLiteral(HALVORN_FAKE_PROGRAM), other));
    QProcess* process = Start(other, {QStringLiteral("--hang")});
    // Here the id really runs the named path, so it is the program's name that leads to the
    // refusal.
    EXPECT_FALSE(Run(process, other));
    // Halvorn of another folder is refused as well.
    QTemporaryDir elsewhere;
    const QString foreign = elsewhere.filePath(QStringLiteral("Halvorn"));
    ASSERT_TRUE(QFile::copy(QStringLiteral(HALVORN_FAKE_PROGRAM), foreign));
    // The name is right and only the folder differs; with id 0 a path in the right folder would be
    // restarted at once.
    EXPECT_FALSE(CloseWaitAndRestart(0, 0, foreign, m_folder.path(), m_hooks));
    EXPECT_EQ(m_errors.size(), 2);
    QThread::msleep(200);
    EXPECT_EQ(process->state(), QProcess::Running);
    EXPECT_EQ(Lines().size(), 1);
}

TEST(AppNotTerminatedDialogTest, MessageAndChoices)
{
    CAppNotTerminatedDlg dialog;
    // The blank at the end must not show up twice in the message, and "Halvorn" without one still
    // gets its blank.
    dialog.SetApplicationName(QStringLiteral("The application "));
    EXPECT_EQ(dialog.GetMessageText(),
              QStringLiteral("The application has not terminated after a reasonable amount of time. What would you like to do?"));
    dialog.SetApplicationName(QStringLiteral("Halvorn"));
    EXPECT_TRUE(dialog.GetMessageText().startsWith(QStringLiteral("Halvorn has not")));

    dialog.GetOptionButtons()->button(2)->setChecked(true);
    dialog.accept();
    EXPECT_EQ(dialog.GetOption(), 2);
    // Rejecting gives 3 even though button 2 is still checked; a dialog accepted untouched gives
    // 0.
    dialog.reject();
    EXPECT_EQ(dialog.GetOption(), 3);
    CAppNotTerminatedDlg fresh;
    fresh.accept();
    EXPECT_EQ(fresh.GetOption(), 0);
}
