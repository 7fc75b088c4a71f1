#include "platform/os/DetachedStart.h"

#include <QDir>
#include <QProcess>

#include <vector>

#ifdef Q_OS_UNIX
#include <fcntl.h>
#endif

bool StartDetachedAlone(const QString& program, const QStringList& arguments, const QString& folder)
{
#ifdef Q_OS_UNIX
    // The descriptors that a new program would inherit are marked to close on exec for the start
    // (Qt's detached start runs no code of ours in the child), and afterwards get their flag back,
    // as other parts of this process may rely on them.
    std::vector<int> marked;
    for (const QString& entry : QDir(QStringLiteral("/proc/self/fd")).entryList(QDir::NoDotAndDotDot | QDir::System | QDir::AllEntries)) {
        bool number = false;
        const int fd = entry.toInt(&number);
        if (!number || fd <= 2)
            continue;
        const int flags = ::fcntl(fd, F_GETFD);
        if (flags >= 0 && (flags & FD_CLOEXEC) == 0 && ::fcntl(fd, F_SETFD, flags | FD_CLOEXEC) == 0)
            marked.push_back(fd);
    }
    const bool started = QProcess::startDetached(program, arguments, folder);
    for (int fd : marked) {
        const int flags = ::fcntl(fd, F_GETFD);
        if (flags >= 0)
            ::fcntl(fd, F_SETFD, flags & ~FD_CLOEXEC);
    }
    return started;
#else
    return QProcess::startDetached(program, arguments, folder);
#endif
}
