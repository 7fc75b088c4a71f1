/*
 * Saves a file by writing a hidden temporary beside the target and renaming it over the target in
 * Close, so that until then the old file stays as it was. Open prepares the temporary, Write fills
 * it and remembers a failure, and Close syncs, closes and renames; any other ending goes through
 * Discard, which deletes the temporary. The free functions wrap this sequence for whole byte
 * arrays and for archives. A pointer to simulated faults, normally null, can make the write, sync
 * or rename step fail.
 */
#include "platform/afx/AtomicFile.h"

#include "platform/afx/Archive.h"
#include "platform/afx/Exceptions.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QRegularExpression>

#include <gsl/narrow>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <exception>
#include <mutex>
#include <set>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

IMPLEMENT_DYNAMIC(CAtomicFile, CFile)

namespace {

const AtomicWriteFaults* g_atomicWriteFaults = nullptr;

QByteArray AtomicNativePath(const CString& path) { return QFile::encodeName(path.ToQString()); }

CFileException AtomicOsException(int osError, const CString& fileName)
{
    return CFileException(CFileException::OsErrorToException(osError), osError, fileName.ToQString());
}

void AtomicSyncFolder(const QString& folder)
{
    // Makes the rename itself durable; the new file is already complete, so a failure here is not
    // a failure of the save.
    const int fd = ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
}

// The first save into a folder in this run clears what killed saves left there before.
void RemoveStaleTemporariesOnce(const QString& folder)
{
    // Never destroyed: the profile store saves from its own static destructor at exit, after a
    // function's statics made later than it are gone.
    static std::mutex* const guard = new std::mutex;
    static std::set<QString>* const cleaned = new std::set<QString>;
    {
        const std::lock_guard<std::mutex> lock(*guard);
        // The lock covers only this set, not the folder scan. Another thread may therefore create
        // its temporary during the scan, and the age limit keeps that one from being deleted.
        if (!cleaned->insert(folder).second)
            return;
    }
    RemoveStaleAtomicTemporaries(folder);
}

}  // namespace

bool IsStaleAtomicTemporary(const QFileInfo& file, const QDateTime& nowUtc)
{
    // Has to match the names that Open builds, such as ".report.dat.00a3f1.tmp". A plain
    // "report.tmp" does not match.
    static const QRegularExpression temporary(QStringLiteral("^\\..+\\.[0-9a-f]{6}\\.tmp$"));
    if (file.isSymLink() || !file.isFile() || !temporary.match(file.fileName()).hasMatch())
        return false;
    // Only our own, and only once no save can still be writing it.
    if (file.ownerId() != ::getuid())
        return false;
    // A file changed within the last 60 seconds, or exactly 60 seconds ago, is kept.
    return file.lastModified().toUTC() < nowUtc.addSecs(-60);
}

int RemoveStaleAtomicTemporaries(const QString& folder)
{
    const QDateTime now = QDateTime::currentDateTimeUtc();
    int removed = 0;
    // Hidden is needed because the names begin with a dot. The wildcard only narrows the list; the
    // stricter test follows for each file.
    const QFileInfoList files = QDir(folder).entryInfoList({QStringLiteral(".*.tmp")},
                                                           QDir::Files | QDir::Hidden | QDir::System);
    for (const QFileInfo& file : files) {
        if (IsStaleAtomicTemporary(file, now) && QFile::remove(file.filePath()))
            ++removed;
    }
    return removed;
}

CAtomicFile::CAtomicFile() = default;

CAtomicFile::CAtomicFile(const CString& targetPath, UINT nOpenFlags)
{
    CFileException error;
    if (!Open(targetPath, nOpenFlags, &error))
        throw error;
}

CAtomicFile::~CAtomicFile()
{
    // Nothing is open after a Close, an Abort or a failed Open, so there is nothing to clean up.
    if (m_fd < 0)
        return;
    // Without an exception on the way this is a save that was never closed: say so in the log.
    if (std::uncaught_exceptions() <= m_nUncaughtAtOpen)
        qWarning("%s was not saved: the file was not closed", qUtf8Printable(m_strTargetPath.ToQString()));
    Discard();
}

// Gives up any save still open on this object, then prepares a new one. Failures come back as
// false with *pError filled in, if given, and the target itself is not changed here.
bool CAtomicFile::Open(const CString& targetPath, UINT nOpenFlags, CFileException* pError)
{
    Discard();
    m_nWritten = 0;
    m_bFailed = false;
    m_nUncaughtAtOpen = std::uncaught_exceptions();

    // Made absolute, so a later change of the working directory cannot redirect the rename.
    QString target = QDir::cleanPath(QFileInfo(targetPath.ToQString()).absoluteFilePath());
    auto fail = [&](int osError) {
        if (pError)
            *pError = AtomicOsException(osError, CString(target));
        return false;
    };
    if (targetPath.IsEmpty())
        return fail(ENOENT);

    const QFileInfo targetInfo(target);
    // Renaming onto a link would replace the link, so the file it leads to becomes the target. A
    // dangling link has no canonical path and keeps its own name.
    if (targetInfo.isSymLink()) {
        const QString resolved = targetInfo.canonicalFilePath();
        if (!resolved.isEmpty())
            target = resolved;
    }

    struct stat st = {};
    bool exists = false;
    if (::stat(QFile::encodeName(target).constData(), &st) == 0) {
        exists = true;
        if (S_ISDIR(st.st_mode))
            return fail(EISDIR);
        // A rename needs rights on the folder, not on the file, so without this test a read-only
        // target would be replaced. The owner bit is tested as well because access() lets root
        // write anyway.
        if ((st.st_mode & S_IWUSR) == 0 || ::access(QFile::encodeName(target).constData(), W_OK) != 0)
            return fail(EACCES);
    }

    const QFileInfo info(target);
    const QString folder = info.absolutePath();
    RemoveStaleTemporariesOnce(folder);
    const int access = (nOpenFlags & 0x3) == modeWrite ? O_WRONLY : O_RDWR;
    int fd = -1;
    QString temp;
    for (int attempt = 0; attempt < 100 && fd < 0; ++attempt) {
        // The same folder keeps both names on one file system, which rename requires. The random
        // part is padded to six digits: 0xa3f1 becomes "00a3f1".
        temp = folder + QLatin1String("/.") + info.fileName() + QLatin1Char('.') +
               QString::number(QRandomGenerator::global()->generate() & 0xFFFFFF, 16).rightJustified(6, u'0') +
               QLatin1String(".tmp");
        // Private from the first byte; an existing target's rights are put on below.
        fd = ::open(QFile::encodeName(temp).constData(), access | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
        // O_EXCL refuses a name already in use; that and an interrupted call lead to another try
        // with a new name, other errors end the save.
        if (fd < 0 && errno != EEXIST && errno != EINTR)
            return fail(errno);
    }
    if (fd < 0)
        return fail(EEXIST);
    // Gives the replacement the permission bits of the file it replaces. A new target stays at
    // 0600.
    if (exists)
        ::fchmod(fd, st.st_mode & 07777);

    m_strTargetPath = CString(target);
    m_strTempPath = CString(temp);
    AttachDescriptor(fd, m_strTargetPath);
    return true;
}

void CAtomicFile::Write(const void* lpBuf, UINT nCount)
{
    if (m_fd < 0)
        ThrowNotOpen();
    try {
        if (g_atomicWriteFaults && g_atomicWriteFaults->failAfterBytes >= 0) {
            const auto limit = static_cast<ULONGLONG>(g_atomicWriteFaults->failAfterBytes);
            // With a limit of 100 and 80 bytes written, a write of 50 puts out 20 more and then
            // fails as a full disk.
            if (m_nWritten + nCount > limit) {
                // Part of the write gets through, as when the disk fills up during it.
                const auto part = static_cast<UINT>(limit > m_nWritten ? limit - m_nWritten : 0);
                CFile::Write(lpBuf, part);
                m_nWritten += part;
                ThrowOsError(ENOSPC);
            }
        }
        CFile::Write(lpBuf, nCount);
        m_nWritten += nCount;
    } catch (const CFileException& e) {
        // The temporary file is incomplete now: a later Close must not put it in place.
        m_failure = e;
        m_bFailed = true;
        throw;
    }
}

void CAtomicFile::Close()
{
    if (m_fd < 0)
        return;
    // Reports the earlier write error again, so a caller that swallowed it still learns that the
    // save failed.
    if (m_bFailed) {
        Discard();
        throw m_failure;
    }

    // The data must reach the disk before the rename; otherwise a crash could leave the target's
    // name on incomplete contents. The error number is kept in a variable because Discard makes
    // calls that can change errno.
    int error = 0;
    if (m_bSync && g_atomicWriteFaults && g_atomicWriteFaults->failSync)
        error = EIO;
    else if (m_bSync && ::fsync(m_fd) != 0)
        error = errno;
    if (error != 0) {
        Discard();
        ThrowOsError(error);
    }

    const int fd = m_fd;
    // Cleared before the close, so that no later Discard closes the same descriptor number again.
    // On Linux it is released even when close reports EINTR.
    m_fd = -1;
    if (::close(fd) != 0 && errno != EINTR) {
        error = errno;
        ::unlink(AtomicNativePath(m_strTempPath).constData());
        m_strTempPath.Empty();
        ThrowOsError(error);
    }

    // rename swaps the file in as one step: readers find the old or the new contents, and a
    // failure leaves the old file in place.
    if (g_atomicWriteFaults && g_atomicWriteFaults->failRename)
        error = EACCES;
    else if (::rename(AtomicNativePath(m_strTempPath).constData(), AtomicNativePath(m_strTargetPath).constData()) != 0)
        error = errno;
    if (error != 0) {
        ::unlink(AtomicNativePath(m_strTempPath).constData());
        m_strTempPath.Empty();
        ThrowOsError(error);
    }
    // The temporary name no longer exists; clearing it keeps Discard from unlinking that path
    // later.
    m_strTempPath.Empty();
    if (m_bSync)
        AtomicSyncFolder(QFileInfo(m_strTargetPath.ToQString()).absolutePath());
}

void CAtomicFile::Abort() { Discard(); }

// Can be called in any state and repeatedly, since each part is reset once it is done.
void CAtomicFile::Discard()
{
    if (m_fd >= 0) {
        ::close(m_fd);
        m_fd = -1;
    }
    if (!m_strTempPath.IsEmpty()) {
        ::unlink(AtomicNativePath(m_strTempPath).constData());
        m_strTempPath.Empty();
    }
}

namespace {

void WriteWhole(const CString& path, const QByteArray& bytes, bool sync)
{
    CAtomicFile file(path);
    file.SetSyncToDisk(sync);
    const char* data = bytes.constData();
    qsizetype left = bytes.size();
    while (left > 0) {
        // Write takes a 32-bit count, so the data goes out in pieces of at most 1 GiB: 2.5 GiB
        // takes three. Empty data skips the loop and still produces an empty file.
        const auto chunk = static_cast<UINT>(std::min<qsizetype>(left, 1 << 30));
        file.Write(data, chunk);
        data += chunk;
        left -= chunk;
    }
    // Has to be called explicitly, as the destructor throws the file away.
    file.Close();
}

bool TryWriteWhole(const CString& path, const QByteArray& bytes, bool sync, CFileException* pError)
{
    try {
        WriteWhole(path, bytes, sync);
        return true;
    } catch (const CFileException& e) {
        if (pError)
            *pError = e;
        return false;
    }
}

}  // namespace

bool WriteFileAtomically(const CString& path, const QByteArray& bytes, CFileException* pError)
{
    return TryWriteWhole(path, bytes, true, pError);
}

void WriteFileAtomicallyOrThrow(const CString& path, const QByteArray& bytes) { WriteWhole(path, bytes, true); }

// Leaves out the syncs: other processes still never see half a file, but a power failure may lose
// the new contents.
bool WriteWorkingFileAtomically(const CString& path, const QByteArray& bytes, CFileException* pError)
{
    return TryWriteWhole(path, bytes, false, pError);
}

ScopedAtomicWriteFaults::ScopedAtomicWriteFaults(const AtomicWriteFaults& faults)
    : m_faults(faults), m_previous(g_atomicWriteFaults)
{
    // The previous pointer comes back in the destructor, so scopes can nest as long as they end in
    // reverse order. The pointer has no lock.
    g_atomicWriteFaults = &m_faults;
}

ScopedAtomicWriteFaults::~ScopedAtomicWriteFaults() { g_atomicWriteFaults = m_previous; }

bool StoreArchiveAtomically(const CString& path, const std::function<void(CArchive&)>& write, CString& errorMessage)
{
    errorMessage.Empty();
    CAtomicFile file;
    CFileException fileError;
    if (!file.Open(path, CFile::modeCreate | CFile::modeWrite | CFile::typeBinary, &fileError)) {
        fileError.GetErrorMessage(errorMessage);
        return false;
    }
    try {
        CArchive ar(&file, CArchive::store);
        ar.m_strFileName = path;
        write(ar);
        // The order matters: this moves the archive's buffered bytes into the temporary, and
        // file.Close then puts it in place. If write throws, the archive is unwound first and
        // drops its buffer.
        ar.Close();
        file.Close();
        return true;
    } catch (const CException& e) {
        e.GetErrorMessage(errorMessage);
    } catch (const gsl::narrowing_error&) {
        errorMessage.Format(u"%s was not saved: a value does not fit its stored size.", path.GetString());
    }
    // Reached after either handler. Other exception types pass to the caller, and the destructor
    // of file then removes the temporary.
    file.Abort();
    return false;
}
