/*
 * Restricts folders and files to their owner through permission bits. One call walks a whole tree,
 * deleting stale temporaries and stripping other users' rights from what remains; the others make
 * a single folder or open a file for appending.
 */
#include "platform/os/PrivateFiles.h"

#include "platform/afx/AtomicFile.h"

#include <QDateTime>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>

namespace PrivateFiles {

namespace {

constexpr QFileDevice::Permissions kOwnerFolder =
    QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner;
constexpr QFileDevice::Permissions kOthers = QFileDevice::ReadGroup | QFileDevice::WriteGroup |
                                             QFileDevice::ExeGroup | QFileDevice::ReadOther |
                                             QFileDevice::WriteOther | QFileDevice::ExeOther;
// Qt mirrors the owner's rights in the "user" flags; they are not others' rights.
constexpr QFileDevice::Permissions kUser = QFileDevice::ReadUser | QFileDevice::WriteUser | QFileDevice::ExeUser;

// Only group and other bits go, so the owner's stay as found: 0755 becomes 0700 and 0644 becomes
// 0600. An entry already closed to others is not written to.
bool Tighten(const QString& path, const QFileInfo& info)
{
    const QFileDevice::Permissions now = info.permissions() & ~kUser;
    if ((now & kOthers) == 0) {
        return true;
    }
    return QFile::setPermissions(path, now & ~kOthers);
}

} // namespace

bool MakePrivateFolder(const QString& folder)
{
    if (!QDir().mkpath(folder)) {
        return false;
    }
    return QFile::setPermissions(folder, kOwnerFolder);
}

bool OpenPrivateForAppend(QFile& file)
{
    // The permissions count only when this call creates the file; an existing one keeps those it
    // has.
    return file.open(QIODevice::WriteOnly | QIODevice::Append | QIODevice::Text,
                     QFileDevice::ReadOwner | QFileDevice::WriteOwner);
}

int TightenPrivateTree(const QString& folder)
{
    // The walk below visits only what lies inside the folder, so the folder itself is handled
    // first.
    if (!MakePrivateFolder(folder)) {
        return 0;
    }
    const QDateTime now = QDateTime::currentDateTimeUtc();
    int removed = 0;
    QDirIterator it(folder, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        const QFileInfo info = it.fileInfo();
        if (info.isSymLink()) {
            continue; // a link's target is not ours to change
        }
        if (IsStaleAtomicTemporary(info, now)) {
            if (QFile::remove(path)) {
                ++removed;
            }
            continue;
        }
        Tighten(path, info);
    }
    return removed;
}

} // namespace PrivateFiles
