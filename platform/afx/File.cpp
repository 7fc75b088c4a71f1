/*
 * Reads and writes files through POSIX descriptors, and offers the same interface over a byte
 * array in memory. CFile holds one descriptor, negative while closed: Open or AttachDescriptor
 * sets it, Close and Abort give it up, and reading, writing or seeking without it throws
 * invalidFile. System errors become a CFileException that carries the cause, the errno value and
 * the path; Open hands it to the caller and returns false, while most other methods throw it. The
 * static methods work on paths and need no open file. CMemFile replaces the descriptor by its
 * array and a position, which may lie beyond the end of the data.
 */
#include "platform/afx/File.h"

#include "platform/afx/Exceptions.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstring>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

IMPLEMENT_DYNAMIC(CFile, CObject)
IMPLEMENT_DYNAMIC(CMemFile, CFile)

namespace {

QByteArray FileNativePath(const CString& path) { return QFile::encodeName(path.ToQString()); }

// Makes the path absolute and tidies it as text, without resolving symbolic links: "docs/../a.txt"
// in /home/u becomes "/home/u/a.txt". The stored name therefore stays right when the current
// folder changes later.
CString FileFullPath(const CString& path)
{
    if (path.IsEmpty())
        return path;
    return CString(QDir::cleanPath(QFileInfo(path.ToQString()).absoluteFilePath()));
}

// Keeps the errno value next to the cause derived from it, so that the message can show both.
CFileException FileOsException(int osError, const CString& fileName)
{
    return CFileException(CFileException::OsErrorToException(osError), osError, fileName.ToQString());
}

// Looks at the owner's write bit alone, not at what the current user may do. Folders and devices
// are left for the system to judge.
bool FileLacksOwnerWrite(const struct stat& st) { return S_ISREG(st.st_mode) && (st.st_mode & S_IWUSR) == 0; }

COleDateTime FileTimeToOleDate(const QDateTime& time)
{
    // A missing time becomes a date with null status, which IsFileTimeSet treats as "leave alone"
    // if the status is later given to SetStatus.
    if (!time.isValid()) {
        COleDateTime none;
        none.SetStatus(COleDateTime::null);
        return none;
    }
    return COleDateTime(time.toLocalTime());
}

bool IsFileTimeSet(const COleDateTime& time) { return time.GetStatus() == COleDateTime::valid && time.m_dt != 0.0; }

// Works in whole seconds; tv_nsec stays 0 from the initializer.
struct timespec OleDateToTimespec(const COleDateTime& time)
{
    struct timespec ts = {};
    ts.tv_sec = static_cast<time_t>(time.ToQDateTime().toSecsSinceEpoch());
    return ts;
}

}  // namespace

// ---- CFile --------------------------------------------------------------------------------------

CFile::CFile() = default;

// Within a constructor the call reaches CFile::Open even for a derived object, so a derived class
// with its own Open must call that from its own constructor.
CFile::CFile(const CString& fileName, UINT nOpenFlags)
{
    CFileException error;
    if (!Open(fileName, nOpenFlags, &error))
        throw error;
}

// An error from closing is dropped, because a destructor must not throw. Call Close first where a
// failure has to be noticed.
CFile::~CFile()
{
    if (m_fd >= 0)
        ::close(m_fd);
}

bool CFile::Open(const CString& fileName, UINT nOpenFlags, CFileException* pError)
{
    // The previous file is closed even if the new one then cannot be opened. The qualified call
    // keeps a derived class's Abort from running here.
    CFile::Abort();
    m_strFileName = FileFullPath(fileName);
    const QByteArray path = FileNativePath(fileName);

    // Programs started by this process do not inherit the descriptor.
    int flags = O_CLOEXEC;
    switch (nOpenFlags & 0x3) {
    case modeRead:
        flags |= O_RDONLY;
        break;
    case modeWrite:
        flags |= O_WRONLY;
        break;
    default:
        flags |= O_RDWR;
        break;
    }
    const bool writing = (nOpenFlags & 0x3) != modeRead;
    // modeCreate empties an existing file unless modeNoTruncate is given too. Without modeCreate a
    // missing file is an error (ENOENT).
    if (nOpenFlags & modeCreate) {
        flags |= O_CREAT;
        if (!(nOpenFlags & modeNoTruncate))
            flags |= O_TRUNC;
    }

    auto fail = [&](int osError) {
        if (pError)
            *pError = FileOsException(osError, m_strFileName);
        return false;
    };

    if (fileName.IsEmpty())
        return fail(ENOENT);
    // Must come before ::open: O_TRUNC would already have emptied the file, and the superuser
    // would get past the permission bits. A failing stat is ignored, since the file may be about
    // to be created; ::open reports any real problem.
    struct stat st = {};
    if (writing && ::stat(path.constData(), &st) == 0 && FileLacksOwnerWrite(st))
        return fail(EACCES);

    int fd;
    // A signal can interrupt the call before anything is opened, so it is repeated. The umask
    // reduces the 0666 for a new file.
    do {
        fd = ::open(path.constData(), flags, 0666);
    } while (fd < 0 && errno == EINTR);
    if (fd < 0)
        return fail(errno);
    // The system lets a folder be opened for reading, and only a later read would fail. It is
    // refused here so that the caller learns of it from Open.
    if (::fstat(fd, &st) == 0 && S_ISDIR(st.st_mode)) {
        ::close(fd);
        return fail(EISDIR);
    }
    m_fd = fd;
    return true;
}

bool CFile::IsOpen() const { return m_fd >= 0; }

void CFile::ThrowOsError(int osError) const { throw FileOsException(osError, m_strFileName); }

void CFile::ThrowNotOpen() const { throw CFileException(CFileException::invalidFile, -1, m_strFileName.ToQString()); }

// Repeats short reads, as pipes deliver them: of 100 bytes asked for, 60 may come first and 40
// next. A result below nCount therefore means the end of the data. After an exception the position
// may already have moved by the part that was read.
UINT CFile::Read(void* lpBuf, UINT nCount)
{
    if (m_fd < 0)
        ThrowNotOpen();
    auto* out = static_cast<char*>(lpBuf);
    UINT done = 0;
    while (done < nCount) {
        const ssize_t got = ::read(m_fd, out + done, std::min<size_t>(nCount - done, SSIZE_MAX));
        if (got < 0) {
            if (errno == EINTR)
                continue;
            ThrowOsError(errno);
        }
        if (got == 0)
            break;
        done += static_cast<UINT>(got);
    }
    return done;
}

// Writes everything or throws. After an exception, part of the data may already be in the file.
void CFile::Write(const void* lpBuf, UINT nCount)
{
    if (m_fd < 0)
        ThrowNotOpen();
    const auto* in = static_cast<const char*>(lpBuf);
    UINT done = 0;
    while (done < nCount) {
        const ssize_t put = ::write(m_fd, in + done, std::min<size_t>(nCount - done, SSIZE_MAX));
        if (put < 0) {
            if (errno == EINTR)
                continue;
            ThrowOsError(errno);
        }
        // No progress and no error would repeat forever, so it is reported as a full disk.
        if (put == 0)
            ThrowOsError(ENOSPC);
        done += static_cast<UINT>(put);
    }
}

// A value of nFrom other than current or end counts from the beginning. A position past the end is
// allowed; the file grows only with the next write there.
ULONGLONG CFile::Seek(LONGLONG lOff, UINT nFrom)
{
    if (m_fd < 0)
        ThrowNotOpen();
    const int whence = nFrom == current ? SEEK_CUR : nFrom == end ? SEEK_END : SEEK_SET;
    const off_t pos = ::lseek(m_fd, static_cast<off_t>(lOff), whence);
    // The cause is set directly, because the general mapping would turn lseek's EINVAL into
    // badPath.
    if (pos < 0)
        throw CFileException(CFileException::badSeek, errno, m_strFileName.ToQString());
    return static_cast<ULONGLONG>(pos);
}

ULONGLONG CFile::GetPosition() const
{
    if (m_fd < 0)
        ThrowNotOpen();
    const off_t pos = ::lseek(m_fd, 0, SEEK_CUR);
    if (pos < 0)
        throw CFileException(CFileException::badSeek, errno, m_strFileName.ToQString());
    return static_cast<ULONGLONG>(pos);
}

ULONGLONG CFile::GetLength() const
{
    if (m_fd < 0)
        ThrowNotOpen();
    struct stat st = {};
    if (::fstat(m_fd, &st) != 0)
        ThrowOsError(errno);
    return static_cast<ULONGLONG>(st.st_size);
}

void CFile::SetLength(ULONGLONG dwNewLen)
{
    if (m_fd < 0)
        ThrowNotOpen();
    // off_t is signed, so a larger value would turn negative in the cast below.
    if (dwNewLen > static_cast<ULONGLONG>(LLONG_MAX))
        ThrowOsError(EFBIG);
    int rc;
    do {
        // The file position does not move, even when the file becomes shorter than it;
        // CMemFile::SetLength pulls its position back instead.
        rc = ::ftruncate(m_fd, static_cast<off_t>(dwNewLen));
    } while (rc != 0 && errno == EINTR);
    if (rc != 0)
        ThrowOsError(errno);
}

void CFile::Flush()
{
    if (m_fd < 0)
        return;
    // Pipes and similar files cannot be synced; that is not a failure of the data.
    if (::fsync(m_fd) != 0 && errno != EINVAL && errno != EROFS)
        ThrowOsError(errno);
}

void CFile::Close()
{
    if (m_fd < 0)
        return;
    // The member is cleared before the call, so the object counts as closed even if an error is
    // thrown. Otherwise the destructor would close the same number again, which by then might
    // belong to another file.
    const int fd = m_fd;
    m_fd = -1;
    // After an interrupted close the descriptor is gone on this system; only real errors count.
    if (::close(fd) != 0 && errno != EINTR)
        ThrowOsError(errno);
}

void CFile::Abort()
{
    if (m_fd >= 0)
        ::close(m_fd);
    m_fd = -1;
}

CString CFile::GetFileName() const { return CString(QFileInfo(m_strFileName.ToQString()).fileName()); }

CString CFile::GetFileTitle() const
{
    // A dot in first place does not start an extension: ".profile" stays whole, "a.tar.gz" gives
    // "a.tar".
    const QString name = QFileInfo(m_strFileName.ToQString()).fileName();
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    return CString(dot > 0 ? name.left(dot) : name);
}

// Takes over the descriptor, which this object closes from now on. The path is stored as given,
// not made absolute, and GetStatus will look it up.
void CFile::AttachDescriptor(int fd, const CString& displayPath)
{
    CFile::Abort();
    m_fd = fd;
    m_strFileName = displayPath;
}

// Asks about the stored path, not the open descriptor, so after a rename or replacement it
// describes whatever now has that name.
bool CFile::GetStatus(CFileStatus& rStatus) const
{
    if (m_strFileName.IsEmpty())
        return false;
    return GetStatus(m_strFileName, rStatus);
}

// On failure rStatus is left as it was. Symbolic links are followed for size and mode.
bool CFile::GetStatus(const CString& fileName, CFileStatus& rStatus)
{
    if (fileName.IsEmpty())
        return false;
    struct stat st = {};
    if (::stat(FileNativePath(fileName).constData(), &st) != 0)
        return false;

    const QFileInfo info(fileName.ToQString());
    const QDateTime born = info.birthTime();
    // Not every file system records a creation time; the last change of the metadata stands in for
    // it.
    rStatus.m_ctime = FileTimeToOleDate(born.isValid() ? born : info.metadataChangeTime());
    rStatus.m_mtime = FileTimeToOleDate(info.lastModified());
    rStatus.m_atime = FileTimeToOleDate(info.lastRead());
    rStatus.m_size = static_cast<ULONGLONG>(st.st_size);
    BYTE attribute = normal;
    if ((st.st_mode & S_IWUSR) == 0)
        attribute |= readOnly;
    if (S_ISDIR(st.st_mode))
        attribute |= directory;
    // Hidden is derived from the name's leading dot, so SetStatus has no bit to change for it.
    if (info.fileName().startsWith(QLatin1Char('.')))
        attribute |= hidden;
    rStatus.m_attribute = attribute;
    rStatus.m_szFullName = FileFullPath(fileName);
    return true;
}

// Applies the read-only attribute and the times; the size, the creation time and the other
// attributes in status are ignored.
void CFile::SetStatus(const CString& fileName, const CFileStatus& status)
{
    const QByteArray path = FileNativePath(fileName);
    struct stat st = {};
    if (::stat(path.constData(), &st) != 0)
        throw FileOsException(errno, fileName);

    const bool isReadOnly = (st.st_mode & S_IWUSR) == 0;
    const bool wantReadOnly = (status.m_attribute & readOnly) != 0;
    // Drops the file type from st_mode and keeps the permission and special bits that chmod
    // accepts.
    const mode_t mode = st.st_mode & 07777;

    // Clear the attribute first so that the times can be set on a file that was read-only.
    if (isReadOnly && !wantReadOnly && ::chmod(path.constData(), mode | S_IWUSR) != 0)
        throw FileOsException(errno, fileName);

    // The access time is set only together with a modification time; alone it has no effect.
    if (IsFileTimeSet(status.m_mtime)) {
        struct timespec times[2];
        times[0].tv_sec = 0;
        // Tells utimensat to leave the access time as it is, unless a valid one replaces this
        // entry.
        times[0].tv_nsec = UTIME_OMIT;
        if (IsFileTimeSet(status.m_atime))
            times[0] = OleDateToTimespec(status.m_atime);
        times[1] = OleDateToTimespec(status.m_mtime);
        if (::utimensat(AT_FDCWD, path.constData(), times, 0) != 0)
            throw FileOsException(errno, fileName);
    }

    // Takes write permission from owner, group and others, while clearing the attribute above
    // gives it back to the owner alone: 0664 becomes 0444 and later 0644.
    if (!isReadOnly && wantReadOnly && ::chmod(path.constData(), mode & ~static_cast<mode_t>(0222)) != 0)
        throw FileOsException(errno, fileName);
}

// An existing file at newName is replaced. Moving to another file system fails, and the exception
// names the old path.
void CFile::Rename(const CString& oldName, const CString& newName)
{
    if (::rename(FileNativePath(oldName).constData(), FileNativePath(newName).constData()) != 0)
        throw FileOsException(errno, oldName);
}

void CFile::Remove(const CString& fileName)
{
    if (::unlink(FileNativePath(fileName).constData()) != 0)
        throw FileOsException(errno, fileName);
}

// ---- CMemFile -----------------------------------------------------------------------------------

CMemFile::CMemFile(UINT) {}

CMemFile::CMemFile(const QByteArray& data) : m_data(data) {}

// There is no path to open; the contents come from the constructor, Attach or Write.
bool CMemFile::Open(const CString&, UINT, CFileException*) { AfxThrowNotSupportedException(); }

UINT CMemFile::Read(void* lpBuf, UINT nCount)
{
    const auto size = static_cast<ULONGLONG>(m_data.size());
    // The position may lie beyond the end after a Seek. Returning here also keeps the unsigned
    // subtraction below from wrapping round.
    if (m_position >= size || nCount == 0)
        return 0;
    const auto count = static_cast<UINT>(std::min<ULONGLONG>(nCount, size - m_position));
    std::memcpy(lpBuf, m_data.constData() + m_position, count);
    m_position += count;
    return count;
}

void CMemFile::Write(const void* lpBuf, UINT nCount)
{
    if (nCount == 0)
        return;
    // Overwrites in place and grows only by what is missing: 5 bytes at position 8 of 10 end at
    // 13, so the array grows by 3.
    const ULONGLONG endPos = m_position + nCount;
    if (endPos > static_cast<ULONGLONG>(m_data.size())) {
        if (endPos > static_cast<ULONGLONG>(INT_MAX))
            AfxThrowFileException(CFileException::diskFull, ENOSPC);
        // Bytes between the old end and a position beyond it become zero.
        m_data.resize(static_cast<qsizetype>(endPos), '\0');
    }
    std::memcpy(m_data.data() + m_position, lpBuf, nCount);
    m_position = endPos;
}

ULONGLONG CMemFile::Seek(LONGLONG lOff, UINT nFrom)
{
    LONGLONG base = 0;
    if (nFrom == current)
        base = static_cast<LONGLONG>(m_position);
    else if (nFrom == end)
        base = static_cast<LONGLONG>(m_data.size());
    // Refuses a target before the start (base 10, offset -11) and a sum that would overflow.
    // Beyond the end is allowed, as with a file on disk; Write fills the gap.
    if ((lOff < 0 && base + lOff < 0) || (lOff > 0 && base > LLONG_MAX - lOff))
        AfxThrowFileException(CFileException::badSeek);
    m_position = static_cast<ULONGLONG>(base + lOff);
    return m_position;
}

void CMemFile::SetLength(ULONGLONG dwNewLen)
{
    if (dwNewLen > static_cast<ULONGLONG>(INT_MAX))
        AfxThrowFileException(CFileException::diskFull, ENOSPC);
    m_data.resize(static_cast<qsizetype>(dwNewLen), '\0');
    // After a cut the position moves back to the new end, so the next Write appends there without
    // a gap.
    if (m_position > dwNewLen)
        m_position = dwNewLen;
}

// Discards the contents, unlike closing a file on disk; call Detach first to keep them.
void CMemFile::Close()
{
    m_data.clear();
    m_position = 0;
}

// Replaces the contents and starts again at the beginning. QByteArray shares its data until one
// side changes it, so the caller's array is not altered by later writes.
void CMemFile::Attach(const QByteArray& data)
{
    m_data = data;
    m_position = 0;
}

QByteArray CMemFile::Detach()
{
    QByteArray data = std::move(m_data);
    // A moved-from array has no promised contents; clearing it leaves an empty file that can be
    // used again.
    m_data.clear();
    m_position = 0;
    return data;
}
