#pragma once
// Settings archives: zip files holding the registry files and the files of the data folder, marked
// by their comment. Writing goes to a private folder beside the target (".<name>.partial-XXXXXX",
// 0700) whose archive replaces the target only when it is complete, readable by the user alone: a
// cancelled or failed backup leaves an earlier archive as it was, and what a killed backup left
// there is removed by the next backup into that folder. Reading checks every entry before anything is written: a name
// with "..", an absolute name, a link, a size far beyond what its compressed bytes can give, or more
// entries or bytes than the limits allow refuse the whole archive.
#include "platform/afx/String.h"
#include "services/ZipArchiveLimits.h"

#include <QString>
#include <QStringList>

#include <atomic>
#include <functional>
#include <memory>
#include <vector>

struct zip;
class QFile;
class CArchiveStage;

inline constexpr const char16_t* kSettingsArchiveComment = u"Tamberly Settings Archive 2.00";
inline constexpr const char16_t* kOldSettingsArchiveComment = u"Tamberly Settings Archive";

// The zip kit's wildcards: '*' any run of characters, '?' one; "*.*" also matches names without a
// dot. Letters compare without regard to case.
bool MatchesWildcard(const QString& pattern, const QString& name);
bool MatchesAnyWildcard(const QStringList& patterns, const QString& name);

class CSettingsArchiveWriter
{
public:
    // percent 0..100 and the entry being written.
    using Progress = std::function<void(int percent, const QString& entryName)>;

    CSettingsArchiveWriter();
    ~CSettingsArchiveWriter();
    CSettingsArchiveWriter(const CSettingsArchiveWriter&) = delete;
    CSettingsArchiveWriter& operator=(const CSettingsArchiveWriter&) = delete;

    // Starts a new, empty archive for zipPath (nothing is written before WriteAndClose).
    bool NewZip(const CString& zipPath);
    void SetComment(const CString& comment) { m_strComment = comment; }
    // The folder that relative patterns and entry names start from.
    void SetBaseFolder(const CString& folder);
    // Adds one file under its own name (no folder).
    bool AddFileWithoutFolder(const CString& path);
    // Adds one file under the given entry name.
    bool AddFileAs(const CString& path, const QString& entryName);
    // File-name patterns left out by AppendFiles.
    void SetExclusions(const QStringList& patterns) { m_exclusions = patterns; }
    // Adds the files of the base folder matching pattern ("*.*", "AssignmentSlips/*"), with their
    // paths relative to the base folder; recurse also walks the sub-folders. Links are skipped.
    // Returns the number of files added.
    int AppendFiles(const CString& pattern, bool recurse);
    // Writes the archive and puts it in place. False with GetLastErrorText when that failed or was
    // cancelled (the target is then unchanged).
    bool WriteAndClose(const Progress& progress = {}, const std::atomic<bool>* cancel = nullptr);
    // Drops the archive without writing anything.
    void Discard();

    QStringList GetEntryNames() const;
    QString GetLastErrorText() const { return m_strLastError; }
    bool WasCancelled() const { return m_bCancelled; }

private:
    bool AddEntry(const QString& sourcePath, const QString& entryName);

    struct Entry
    {
        QString name;
        qint64 size = 0;
    };
    zip* m_pZip = nullptr;
    QString m_strZipPath;
    std::unique_ptr<CArchiveStage> m_pStage;
    QString m_strStagedPath;
    QString m_strBase;
    CString m_strComment;
    QStringList m_exclusions;
    std::vector<Entry> m_entries;
    QString m_strLastError;
    bool m_bCancelled = false;
};

// Removes what killed backups left in zipPath's folder: every private ".<name>.partial-*" folder
// that a backup made (it carries the mark each backup writes into its folder first; without the
// mark, <name> is this archive's or an automatic backup's and the folder holds only that archive's
// files) and that no running backup holds (each backup locks its folder while it writes; the lock
// ends with its process, also a killed one), and the zip kit's "<name>.XXXXXX" files once nothing
// has written them for a minute. Any other folder is left alone. The number removed.
int RemoveStalePartialArchives(const QString& zipPath);

// Files a restore replaces, kept aside first, so that a restore that fails half-way can be undone,
// also after a kill: the data folder's "RestoreUndo/" holds the copies and "Journal.txt", one line
// per target written to the disk before the target is replaced, and "done" once the restore stands.
// The settings file (the current user's store) is kept the same way before the settings are
// replaced, so files and settings come back together. The next start (or the next restore)
// finishes a journal with "done" and rolls any other back.
class CRestoreUndo
{
public:
    explicit CRestoreUndo(const QString& dataFolder);
    ~CRestoreUndo();  // rolls back what is still pending
    CRestoreUndo(const CRestoreUndo&) = delete;
    CRestoreUndo& operator=(const CRestoreUndo&) = delete;

    // Before targetPath (inside the data folder) is replaced: a copy of it, or the note that it did
    // not exist, in the journal on the disk. False when that could not be made.
    bool KeepAside(const QString& targetPath);
    // Before the settings are replaced: the current user's settings file, saved first, is copied
    // aside (or noted as missing). False when that could not be made.
    bool KeepSettingsAside();
    // Puts every kept file back and removes the files that were new.
    void Rollback();
    // The restore stands: the copies go.
    void Commit();

    enum class Recovery { Nothing, Finished, RolledBack };
    // Start-up: finishes or rolls back a restore that a kill interrupted.
    static Recovery RecoverInterruptedRestore(const QString& dataFolder);

private:
    bool StartJournal();
    bool AppendJournal(const QByteArray& line, bool sync = true);

    QString m_strDataFolder;
    QString m_strHoldFolder;
    std::unique_ptr<QFile> m_pJournal;
    struct Kept
    {
        QString target;
        QString copy;  // empty: the target did not exist
    };
    std::vector<Kept> m_kept;
    bool m_bSettingsKept = false;
    QString m_strSettingsCopy;  // empty: there was no settings file
    bool m_bPending = false;
};

struct SettingsArchiveEntry
{
    QString name;  // as stored, '/' separated
    quint64 size = 0;
    quint64 compressedSize = 0;
    bool isFolder = false;
};

class CSettingsArchiveReader
{
public:
    CSettingsArchiveReader();
    ~CSettingsArchiveReader();
    CSettingsArchiveReader(const CSettingsArchiveReader&) = delete;
    CSettingsArchiveReader& operator=(const CSettingsArchiveReader&) = delete;

    // Opens the zip; false with GetLastErrorText for a missing or damaged file.
    bool Open(const CString& zipPath);
    void Close();
    CString GetComment() const { return m_strComment; }
    const std::vector<SettingsArchiveEntry>& GetEntries() const { return m_entries; }
    // Every entry must stay inside the target folder and be a plain file or folder, and the archive
    // within the limits: false with the first refused entry's reason in GetLastErrorText.
    bool CheckEntries();
    void SetLimits(const ZipArchiveLimits& limits) { m_limits = limits; }
    // Writes entry index below folder (keeping its sub-path) through the atomic writer, creating the
    // folders it needs; undo, when given, keeps the file it replaces. The bytes are bounded by the
    // entry's stated size. False with GetLastErrorText.
    bool ExtractEntry(int index, const QString& folder, CRestoreUndo* undo);
    // The entry's target below folder; empty when the name is refused.
    static QString TargetPath(const QString& folder, const QString& entryName);

    QString GetLastErrorText() const { return m_strLastError; }

private:
    zip* m_pZip = nullptr;
    CString m_strComment;
    std::vector<SettingsArchiveEntry> m_entries;
    std::vector<bool> m_links;
    QString m_strLastError;
    ZipArchiveLimits m_limits = kSettingsArchiveLimits;
};
