#pragma once
// The one way the program saves a file: the bytes go to a temporary file in the target's folder
// (".<name>.<random>.tmp"), which Close flushes, syncs to the disk and renames over the target.
// Until that rename the old file is untouched; when anything fails the temporary file is removed
// and the old file stays as it was.
//
// As a CFile (for archives and text writers):
//     CAtomicFile file;
//     CFileException error;
//     if (!file.Open(path, CFile::modeCreate | CFile::modeWrite, &error)) { error.ReportError(); return; }
//     CArchive ar(&file, CArchive::store);
//     ... ar << ...;
//     ar.Close();
//     file.Close();       // commits; throws CFileException on failure (the old file is kept)
//
// Destroying the object or calling Abort without Close discards everything written, so an
// exception half way through a save leaves the old file in place.
//
// In one call: WriteFileAtomically(path, bytes[, &error]) returns false on failure and fills the
// exception (its ErrorText is the message for the user); WriteFileAtomicallyOrThrow throws it.
//
// Errors are CFileException with the target's path and the errno value. A new file is readable by
// the user only (0600); an existing target keeps its permissions; a symbolic link is followed and the file it points to is replaced. A target
// without the owner's write permission (the read-only attribute) is refused with accessDenied.
#include "platform/afx/Exceptions.h"
#include "platform/afx/File.h"

#include <QByteArray>

#include <functional>

class QDateTime;
class QFileInfo;

class CAtomicFile : public CFile
{
    DECLARE_DYNAMIC(CAtomicFile)

public:
    CAtomicFile();
    // Opens or throws CFileException.
    explicit CAtomicFile(const CString& targetPath, UINT nOpenFlags = modeCreate | modeWrite | typeBinary);
    // Discards an uncommitted file.
    ~CAtomicFile() override;

    // Starts a new, empty temporary file for targetPath. Only the access part of the flags counts
    // (modeReadWrite allows reading back what was written); the file always starts empty.
    bool Open(const CString& targetPath, UINT nOpenFlags = modeCreate | modeWrite | typeBinary,
              CFileException* pError = nullptr) override;
    void Write(const void* lpBuf, UINT nCount) override;

    // Commits: flush, sync, rename over the target. Throws CFileException; after a failure the
    // temporary file is gone and the target is unchanged. After a failed Write it discards the file
    // and throws that write's error again. Does nothing when nothing is open.
    void Close() override;
    void Commit() { Close(); }
    // Discards the temporary file; the target is unchanged.
    void Abort() override;

    // The temporary file while one is open (tests).
    const CString& GetTempFilePath() const { return m_strTempPath; }
    // Off: Close renames without syncing the file and its folder to the disk first. Only for
    // working files the program writes again at will; see WriteWorkingFileAtomically.
    void SetSyncToDisk(bool sync) { m_bSync = sync; }

private:
    void Discard();

    CString m_strTempPath;
    CString m_strTargetPath;
    ULONGLONG m_nWritten = 0;
    // A failed write: Close discards instead of committing and reports this error again.
    bool m_bFailed = false;
    CFileException m_failure;
    int m_nUncaughtAtOpen = 0;
    bool m_bSync = true;
};

// A temporary file of a save that was killed: ".<name>.<6 hex digits>.tmp", the user's own, not
// written for a minute. The first save into a folder in a run removes those it finds there.
bool IsStaleAtomicTemporary(const QFileInfo& file, const QDateTime& nowUtc);
// Removes them from one folder (not below it); the number removed.
int RemoveStaleAtomicTemporaries(const QString& folder);

bool WriteFileAtomically(const CString& path, const QByteArray& bytes, CFileException* pError = nullptr);
void WriteFileAtomicallyOrThrow(const CString& path, const QByteArray& bytes);
// For throw-away working files only (a preview's report data and page, rebuilt on every change):
// replaced whole by a rename like any save, so a reader never sees half a file, but not synced to
// the disk, which under load costs more than the rest of a preview. Never for the user's data: after
// a power cut such a file may be empty.
bool WriteWorkingFileAtomically(const CString& path, const QByteArray& bytes, CFileException* pError = nullptr);

class CArchive;
// A document stored through an archive, replaced whole: `write` fills the archive. False on
// failure, with the message for the user in errorMessage (the old file is kept).
bool StoreArchiveAtomically(const CString& path, const std::function<void(CArchive&)>& write, CString& errorMessage);

// Failures that tests inject into every atomic save of the process while installed.
struct AtomicWriteFaults
{
    // Writing fails as on a full disk once this many bytes are in the temporary file (-1: never).
    LONGLONG failAfterBytes = -1;
    // Syncing the temporary file to the disk fails (an I/O error).
    bool failSync = false;
    // Renaming the temporary file over the target fails (access denied).
    bool failRename = false;
};

// Installs the faults for its lifetime (tests only; not thread-safe).
class ScopedAtomicWriteFaults
{
public:
    explicit ScopedAtomicWriteFaults(const AtomicWriteFaults& faults);
    ~ScopedAtomicWriteFaults();
    ScopedAtomicWriteFaults(const ScopedAtomicWriteFaults&) = delete;
    ScopedAtomicWriteFaults& operator=(const ScopedAtomicWriteFaults&) = delete;

private:
    AtomicWriteFaults m_faults;
    const AtomicWriteFaults* m_previous;
};
