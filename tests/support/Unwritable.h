#pragma once
// Files and folders the program may read but not change, also when the tests run as root, whom
// mode bits do not stop: the file system's immutable flag refuses a change to everyone. Where the
// flag cannot be set (another file system, no right to it) the holder says why, and the test skips.
#include <QByteArray>
#include <QFile>
#include <QFileDevice>
#include <QString>

#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <unistd.h>

namespace test_support {

// Sets or clears the immutable flag; the system's reason when that failed.
inline QString SetImmutableFlag(const QString& path, bool on)
{
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return QString::fromLocal8Bit(std::strerror(errno));
    QString error;
    int flags = 0;
    if (::ioctl(fd, FS_IOC_GETFLAGS, &flags) != 0) {
        error = QString::fromLocal8Bit(std::strerror(errno));
    } else {
        flags = on ? (flags | FS_IMMUTABLE_FL) : (flags & ~FS_IMMUTABLE_FL);
        if (::ioctl(fd, FS_IOC_SETFLAGS, &flags) != 0)
            error = QString::fromLocal8Bit(std::strerror(errno));
    }
    ::close(fd);
    return error;
}

// A file or folder that nobody may change while the object lives: read-only for its owner and,
// where the file system allows, immutable. Refused() tells whether a change is really refused now
// (for a folder: a new file in it), Why() what stands in the way when not.
class ScopedUnwritable
{
public:
    explicit ScopedUnwritable(const QString& path) : m_path(path), m_permissions(QFile::permissions(path))
    {
        QFile::setPermissions(path, m_permissions & ~(QFileDevice::WriteOwner | QFileDevice::WriteUser |
                                                      QFileDevice::WriteGroup | QFileDevice::WriteOther));
        m_why = SetImmutableFlag(path, true);
        m_immutable = m_why.isEmpty();
    }
    ~ScopedUnwritable()
    {
        if (m_immutable)
            SetImmutableFlag(m_path, false);
        QFile::setPermissions(m_path, m_permissions);
    }
    ScopedUnwritable(const ScopedUnwritable&) = delete;
    ScopedUnwritable& operator=(const ScopedUnwritable&) = delete;

    bool Refused() const
    {
        const QByteArray probe = QFile::encodeName(m_path + QStringLiteral("/.write-probe"));
        const int fd = ::open(probe.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
        if (fd < 0)
            return true;
        ::close(fd);
        ::unlink(probe.constData());
        return false;
    }
    QString Why() const
    {
        return QStringLiteral("%1 can still be written (the immutable flag: %2)")
            .arg(m_path, m_why.isEmpty() ? QStringLiteral("set") : m_why);
    }
    bool Immutable() const { return m_immutable; }

private:
    QString m_path;
    QFileDevice::Permissions m_permissions;
    QString m_why;
    bool m_immutable = false;
};

} // namespace test_support
