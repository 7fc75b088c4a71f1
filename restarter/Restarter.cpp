#include "restarter/Restarter.h"

#include "restarter/WatchedProcess.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QStringList>

#include <cerrno>
#include <cstdlib>

#ifdef Q_OS_UNIX
#include <fcntl.h>
#include <unistd.h>  // with glibc 2.34 and later also close_range
#endif

namespace relvion {

const char* const kCannotAskToTerminate = "ERROR: Relvion was not able to ask the calling app to terminate.";
const char* const kCannotForceTermination = "ERROR: Relvion was unable to force the application to terminate.";
const char* const kFailedToTerminate = "ERROR: The application failed to terminate.";
const char* const kCannotRestart = "ERROR: Relvion was not able to restart the application.";
const char* const kNotInstalledBesideRelvion =
    "ERROR: Relvion restarts only the Halvorn program installed beside it.";

namespace {

bool IsBlank(QChar c) { return c == u' ' || c == u'\t'; }

// The program starts afresh: nothing Relvion holds open (and with it what the closed program handed
// down, such as its browser engine's sockets) goes over to it. Relvion ends right after the start,
// so its own descriptors may simply all close on exec.
void CloseDescriptorsOnExec()
{
#ifdef Q_OS_UNIX
#ifdef CLOSE_RANGE_CLOEXEC
    if (::close_range(3, ~0U, CLOSE_RANGE_CLOEXEC) == 0)
        return;
#endif
    // Kernels before 5.11: one descriptor at a time.
    long last = ::sysconf(_SC_OPEN_MAX);
    if (last < 0 || last > 1048576)
        last = 1048576;
    for (int fd = 3; fd < last; ++fd) {
        const int flags = ::fcntl(fd, F_GETFD);
        if (flags >= 0 && (flags & FD_CLOEXEC) == 0)
            ::fcntl(fd, F_SETFD, flags | FD_CLOEXEC);
    }
#endif
}

// The first token (up to a blank or tab), converted as the C library's unsigned conversion does;
// the conversion must use the whole token.
bool TakeNumber(QString& rest, std::uint32_t& value)
{
    qsizetype end = 0;
    while (end < rest.size() && !IsBlank(rest.at(end))) {
        ++end;
    }
    const QString token = rest.left(end);
    if (token.isEmpty()) {
        return false;
    }
    const QByteArray bytes = token.toLatin1();
    if (token != QString::fromLatin1(bytes)) {
        return false;
    }
    char* stop = nullptr;
    errno = 0;
    // The C library negates a minus sign and takes up to 64 bits here: "-1" and 4294967296 + n
    // would both name some other process, so only what fits the 32-bit value is taken.
    if (bytes.startsWith('-')) {
        return false;
    }
    const unsigned long long number = std::strtoull(bytes.constData(), &stop, 10);
    if (stop != bytes.constData() + bytes.size() || errno == ERANGE || number > 0xFFFFFFFFull) {
        return false;
    }
    value = static_cast<std::uint32_t>(number);
    rest = rest.mid(end);
    qsizetype blanks = 0;
    while (blanks < rest.size() && rest.at(blanks).isSpace()) {
        ++blanks;
    }
    rest = rest.mid(blanks);
    return true;
}

QString Canonical(const QString& path)
{
    const QString canonical = QFileInfo(path).canonicalFilePath();
    return canonical.isEmpty() ? QDir::cleanPath(QFileInfo(path).absoluteFilePath()) : canonical;
}

}  // namespace

RestarterCommandLine ParseRestarterCommandLine(const QString& text)
{
    RestarterCommandLine result;
    QString rest = text;
    if (!TakeNumber(rest, result.window) || !TakeNumber(rest, result.processId)) {
        return result;
    }
    if (rest.size() < 2 || !rest.startsWith(u'"') || !rest.endsWith(u'"')) {
        return result;
    }
    const QString path = rest.mid(1, rest.size() - 2);
    const QFileInfo info(path);
    if (path.isEmpty() || !info.exists()) {
        return result;
    }
    result.path = path;
    result.valid = true;
    return result;
}

QString JoinArguments(const QStringList& arguments)
{
    // The program hands its path as one argument; put the quotes back that the shell took away.
    QStringList parts;
    for (qsizetype i = 0; i < arguments.size(); ++i) {
        if (i == 2 && arguments.size() == 3) {
            parts << (u'"' + arguments.at(i) + u'"');
        } else {
            parts << arguments.at(i);
        }
    }
    return parts.join(u' ');
}

int ComputeWaitSeconds(std::optional<std::uint64_t> peakBytes)
{
    if (!peakBytes) {
        return 30;
    }
    const std::uint64_t seconds = *peakBytes / 5242880u;
    return seconds < 3 ? 3 : static_cast<int>(std::min<std::uint64_t>(seconds, 0x7fffffff / 1000));
}

QString InvalidCommandLineMessage()
{
    return QStringLiteral("ERROR: Relvion was run with an invalid command line. It must be of the format\r\n\r\n"
                          "main_wnd_handle   process_id   \"full_filespec_to_exe\"");
}

bool IsRestartableProgram(const QString& path, const QString& ownFolder)
{
    const QFileInfo info(Canonical(path));
#ifdef Q_OS_WIN
    const QString expected = QStringLiteral("Halvorn.exe");
    const Qt::CaseSensitivity cs = Qt::CaseInsensitive;
#else
    const QString expected = QStringLiteral("Halvorn");
    const Qt::CaseSensitivity cs = Qt::CaseSensitive;
#endif
    return info.isFile() && info.fileName().compare(expected, cs) == 0
           && info.absolutePath().compare(Canonical(ownFolder), cs) == 0;
}

bool CloseWaitAndRestart(std::uint32_t window, std::uint32_t processId, const QString& path,
                         const QString& ownFolder, const RestarterHooks& hooks)
{
    Q_UNUSED(window);  // Windows cannot be addressed across processes here; the close goes to the process.
    if (!IsRestartableProgram(path, ownFolder)) {
        hooks.showError(QString::fromLatin1(kNotInstalledBesideRelvion));
        return false;
    }

    // A process that does not run our program file (it has ended and its id was reused) is left
    // alone: the program has ended, so it is started again at once.
    WatchedProcess process(processId, Canonical(path));
    if (process.IsOpen()) {
        if (!process.RequestClose()) {
            hooks.showError(QString::fromLatin1(kCannotAskToTerminate));
            return false;
        }
        int seconds = hooks.waitSeconds(process.PeakResidentBytes());
        bool offerDialog = true;
        for (;;) {
            const WatchedProcess::WaitResult waited = process.Wait(seconds * 1000);
            if (waited != WatchedProcess::WaitResult::TimedOut) {
                break;
            }
            if (!offerDialog) {
                hooks.showError(QString::fromLatin1(kFailedToTerminate));
                return false;
            }
            const NotTerminatedChoice choice = hooks.askUser();
            if (choice == NotTerminatedChoice::WaitAgain) {
                continue;
            }
            if (choice == NotTerminatedChoice::Terminate) {
                if (process.Wait(0) == WatchedProcess::WaitResult::TimedOut && !process.Kill()) {
                    hooks.showError(QString::fromLatin1(kCannotForceTermination));
                    return false;
                }
                offerDialog = false;
                seconds = 3;
                continue;
            }
            if (choice == NotTerminatedChoice::TerminatedByHand) {
                offerDialog = false;
                seconds = 3;
                continue;
            }
            return false;  // cancelled: no restart, no message
        }
    }

    CloseDescriptorsOnExec();
    if (!QProcess::startDetached(path, QStringList(), QDir::currentPath())) {
        hooks.showError(QString::fromLatin1(kCannotRestart));
        return false;
    }
    return true;
}

}  // namespace relvion
