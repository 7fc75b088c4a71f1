#pragma once
// Settings archives: zip files holding the registry files and the files of the data folder, marked
// by their comment. Writing goes to a temporary file beside the target that replaces it only when
// the archive is complete, so a cancelled or failed backup leaves an earlier archive as it was.
// Reading checks every entry before anything is written: a name with "..", an absolute name, a
// link, or a size far beyond what its compressed bytes can give refuses the whole archive.
#include "platform/afx/String.h"

#include <QString>
#include <QStringList>

#include <atomic>
#include <functional>
#include <memory>
#include <vector>

struct zip;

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
    QString m_strBase;
    CString m_strComment;
    QStringList m_exclusions;
    std::vector<Entry> m_entries;
    QString m_strLastError;
    bool m_bCancelled = false;
};

// Files a restore replaces, kept aside first, so that a restore that fails half-way can be undone.
class CRestoreUndo
{
public:
    explicit CRestoreUndo(const QString& dataFolder);
    ~CRestoreUndo();  // commits what is still pending
    CRestoreUndo(const CRestoreUndo&) = delete;
    CRestoreUndo& operator=(const CRestoreUndo&) = delete;

    // Before targetPath is replaced: a copy of it (or the note that it did not exist).
    bool KeepAside(const QString& targetPath);
    // Puts every kept file back and removes the files that were new.
    void Rollback();
    // Forgets the kept copies.
    void Commit();

private:
    QString m_strHoldFolder;
    struct Kept
    {
        QString target;
        QString copy;  // empty: the target did not exist
    };
    std::vector<Kept> m_kept;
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
    // Every entry must stay inside the target folder and be a plain file or folder: false with the
    // first refused entry's reason in GetLastErrorText.
    bool CheckEntries();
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
};
