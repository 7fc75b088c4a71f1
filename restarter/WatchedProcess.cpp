/*
 * Watches one process through a Linux pidfd, which the constructor opens and the destructor
 * closes. A negative m_fd marks an object that is not open: signals then return false, Wait
 * returns Failed and the peak size is empty. RequestClose and Kill differ only in the signal they
 * pass to Signal.
 */
#include "restarter/WatchedProcess.h"

#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <csignal>

#ifdef Q_OS_LINUX
#include <poll.h>
#include <sys/syscall.h>
#include <unistd.h>
#endif

namespace relvion {

QString ProcessProgramFile(std::uint32_t processId)
{
#ifdef Q_OS_LINUX
    return QFileInfo(QStringLiteral("/proc/%1/exe").arg(processId)).canonicalFilePath();
#else
    Q_UNUSED(processId);
    return QString();
#endif
}

WatchedProcess::WatchedProcess(std::uint32_t processId, const QString& expectedProgram) : m_processId(processId)
{
#ifdef Q_OS_LINUX
    if (processId == 0) {
        return;
    }
    const long fd = ::syscall(SYS_pidfd_open, static_cast<pid_t>(processId), 0);
    if (fd < 0) {
        // m_fd keeps its initial -1, so IsOpen() reports false.
        return;
    }
    m_fd = static_cast<int>(fd);
    // The handle is bound now; only then is the program file checked, so a reused id cannot slip in
    // between the check and the handle.
    if (expectedProgram.isEmpty() || ProcessProgramFile(processId) != expectedProgram) {
        ::close(m_fd);
        m_fd = -1;
    }
#else
    Q_UNUSED(expectedProgram);
#endif
}

WatchedProcess::~WatchedProcess()
{
#ifdef Q_OS_LINUX
    if (m_fd >= 0) {
        ::close(m_fd);
    }
#endif
}

bool WatchedProcess::Signal(int signal)
{
#ifdef Q_OS_LINUX
    if (m_fd < 0) {
        return false;
    }
    if (::syscall(SYS_pidfd_send_signal, m_fd, signal, nullptr, 0) == 0) {
        return true;
    }
    return errno == ESRCH;  // it has ended already
#else
    Q_UNUSED(signal);
    return false;
#endif
}

bool WatchedProcess::RequestClose() { return Signal(SIGTERM); }

bool WatchedProcess::Kill() { return Signal(SIGKILL); }

WatchedProcess::WaitResult WatchedProcess::Wait(int milliseconds)
{
#ifdef Q_OS_LINUX
    if (m_fd < 0) {
        return WaitResult::Failed;
    }
    pollfd item{m_fd, POLLIN, 0};
    int result;
    do {
        // A pidfd becomes readable when its process ends, so poll returns 0 on a timeout and a
        // positive count at the end. An interrupting signal is neither, hence the loop.
        result = ::poll(&item, 1, milliseconds);
    } while (result < 0 && errno == EINTR);
    if (result < 0) {
        return WaitResult::Failed;
    }
    return result == 0 ? WaitResult::TimedOut : WaitResult::Ended;
#else
    Q_UNUSED(milliseconds);
    return WaitResult::Failed;
#endif
}

std::optional<std::uint64_t> WatchedProcess::PeakResidentBytes() const
{
#ifdef Q_OS_LINUX
    QFile status(QStringLiteral("/proc/%1/status").arg(m_processId));
    if (m_fd < 0 || !status.open(QIODevice::ReadOnly)) {
        return std::nullopt;
    }
    for (const QByteArray& line : status.readAll().split('\n')) {
        if (line.startsWith("VmHWM:")) {
            bool ok = false;
            // The kernel gives this value in kB: "VmHWM:   51200 kB" is cut after the
            // six-character label and trimmed, its first word is 51200, and the result is 52428800
            // bytes.
            const QByteArray number = line.mid(6).trimmed().split(' ').value(0);
            const qulonglong kib = number.toULongLong(&ok);
            if (ok) {
                return static_cast<std::uint64_t>(kib) * 1024u;
            }
        }
    }
#endif
    return std::nullopt;
}

}  // namespace relvion
