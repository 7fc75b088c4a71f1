/*
 * Starts a real shell with a sleeping process below it and checks that both are listed with their
 * depth, that memory figures can be read, and that both vanish from the list once ended. A second
 * test reads the memory of the test process itself and of a process id that does not exist. The
 * tests are built on Linux only, as they rely on /proc.
 */
#include "platform/os/ChildProcesses.h"
#include "support/Waits.h"

#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QProcess>
#include <QThread>

#include <csignal>

#include <sys/types.h>

namespace {

#if defined(__linux__)

// A shell (a child) that starts a sleeper (a grandchild) and waits for it.
TEST(ChildProcesses, FindsChildrenAndGrandchildrenWithTheirMemory)
{
    QProcess shell;
    // The trailing wait keeps the shell alive as the sleeper's parent; without it the shell would
    // exit and the sleeper would no longer be a grandchild.
    shell.start(QStringLiteral("/bin/sh"), {QStringLiteral("-c"), QStringLiteral("sleep 60 & echo started; wait")});
    ASSERT_TRUE(shell.waitForStarted());
    ASSERT_TRUE(shell.waitForReadyRead(test_support::kWaitLimitMs));
    const QString shellPid = QString::number(shell.processId());

    QString sleeper;
    QElapsedTimer clock;
    clock.start();
    // The sleeper is forked before "started" is printed, but /proc may show it a moment later.
    while (sleeper.isEmpty() && clock.elapsed() < 10000) {
        for (const ChildProcess& process : ChildProcesses()) {
            if (process.depth == 2)
                sleeper = process.pid;
        }
        if (sleeper.isEmpty())
            QThread::msleep(10);
    }
    ASSERT_FALSE(sleeper.isEmpty());
    bool shellFound = false;
    for (const ChildProcess& process : ChildProcesses())
        shellFound = shellFound || (process.pid == shellPid && process.depth == 1);
    EXPECT_TRUE(shellFound);
    EXPECT_EQ(CountEnginePageProcesses(), 1);

    const ProcessMemory memory = ReadProcessMemory(sleeper);
    EXPECT_GT(memory.residentKb, 0);
    EXPECT_GT(memory.proportionalKb, 0);
    // Not an equality: shared-memory pages are resident but belong to neither part.
    EXPECT_LE(memory.anonymousKb + memory.fileKb, memory.residentKb);

    ::kill(static_cast<pid_t>(sleeper.toLongLong()), SIGKILL);
    // Killing the sleeper ends the shell's wait, so the shell finishes by itself.
    ASSERT_TRUE(shell.waitForFinished(test_support::kWaitLimitMs));
    // Ended (reaped or not yet): no longer counted.
    auto listed = [](const QString& pid) {
        for (const ChildProcess& process : ChildProcesses()) {
            if (process.pid == pid)
                return true;
        }
        return false;
    };
    EXPECT_FALSE(listed(sleeper));
    EXPECT_FALSE(listed(shellPid));
    EXPECT_EQ(CountEnginePageProcesses(), 0);
}

TEST(ChildProcesses, OwnMemoryAndAProcessThatIsNotThere)
{
    const ProcessMemory self = ReadProcessMemory(QStringLiteral("self"));
    EXPECT_GT(self.residentKb, 0);
    EXPECT_GT(self.anonymousKb, 0);
    EXPECT_GT(self.fileKb, 0);
    EXPECT_LE(self.anonymousKb + self.fileKb, self.residentKb);

    // Far above the highest process id Linux hands out (4194304), so it cannot exist; the answer
    // is zeros.
    const ProcessMemory none = ReadProcessMemory(QStringLiteral("999999999"));
    EXPECT_EQ(none.residentKb, 0);
    EXPECT_EQ(none.proportionalKb, 0);
}

#endif

}  // namespace
