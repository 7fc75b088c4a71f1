/*
 * Writes settings backups as zip archives, reads them back, and undoes a restore that did not
 * finish. A backup is gathered by a writer, compressed in a private locked folder beside its
 * target and renamed into place, so a reader of the target path meets the old archive or the whole
 * new one. A restore opens an archive, checks its entry list, then extracts entry by entry,
 * handing each target to a CRestoreUndo before replacing it. That object keeps copies and a
 * journal in a hold folder inside the data folder; the next restore, or a direct call, settles
 * what a killed one left there.
 */
#include "app/core/SettingsArchive.h"

#include "app/core/BackupRules.h"
#include "platform/afx/AtomicFile.h"
#include "platform/afx/Exceptions.h"
#include "platform/profile/RegistryStore.h"

#include <QDateTime>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <zip.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Age applies where a lock cannot answer: to stage folders on a file system without locks, and to
// loose temporary files of the zip kit. Anything modified within this time is taken to be in use.
constexpr qint64 kStaleAfterSeconds = 60;

// The text belongs to the error object, so it is copied into a QString here, before the caller
// calls zip_error_fini.
QString ZipErrorText(zip_error_t* error)
{
    return QString::fromLocal8Bit(zip_error_strerror(error));
}

// An empty folder stays empty instead of becoming "/", which would turn a relative path into one
// from the root.
QString WithSlash(QString folder)
{
    folder.replace(u'\\', u'/');
    if (!folder.isEmpty() && !folder.endsWith(u'/'))
        folder += u'/';
    return folder;
}

// Walks both strings once and remembers where the last '*' stood. For "*.xml" against "a.b.xml"
// the star first takes nothing, then "a"; the dot matches but 'x' meets 'b', so the star is
// widened to "a." and then "a.b", after which ".xml" fits to the end. Letters compare without
// regard to case.
bool MatchFrom(const QString& pattern, qsizetype p, const QString& name, qsizetype n)
{
    // Iterative match with one back-track point for the last '*'.
    qsizetype starP = -1;
    qsizetype starN = 0;
    while (n < name.size()) {
        if (p < pattern.size() && pattern[p] == u'*') {
            starP = p++;
            starN = n;
        } else if (p < pattern.size()
                   && (pattern[p] == u'?' || pattern[p].toCaseFolded() == name[n].toCaseFolded())) {
            ++p;
            ++n;
        } else if (starP >= 0) {
            // The last star swallows one more character and the rest of the pattern is tried again
            // behind it. Earlier stars need no second try, because whatever they could give up the
            // last one can take.
            p = starP + 1;
            n = ++starN;
        } else {
            return false;
        }
    }
    // Stars left at the end of the pattern match nothing, so "abc*" accepts "abc".
    while (p < pattern.size() && pattern[p] == u'*')
        ++p;
    return p == pattern.size();
}

// Creates the missing folders of path owner-only: what a restore adds to the data folder is as
// private as the rest of it.
bool MakePrivateFolders(const QString& path)
{
    // Works upwards until it meets a folder that exists, then makes the missing ones on the way
    // back. The climb ends at the root, whose parent is itself.
    const QString clean = QDir::cleanPath(path);
    if (QFileInfo(clean).isDir())
        return true;
    const QString parent = QFileInfo(clean).absolutePath();
    if (parent == clean || !MakePrivateFolders(parent))
        return false;
    // EEXIST is accepted if a folder stands there now: someone else made it between the check and
    // this call. The mode is given to mkdir itself, so the folder is not open to others even for a
    // moment.
    return ::mkdir(QFile::encodeName(clean).constData(), S_IRWXU) == 0 || (errno == EEXIST && QFileInfo(clean).isDir());
}

}  // namespace

bool MatchesWildcard(const QString& pattern, const QString& name)
{
    // Taken literally the pattern would demand a dot; here it also accepts a name such as
    // "README".
    if (pattern == u"*.*")
        return true;
    return MatchFrom(pattern, 0, name, 0);
}

// An empty list matches nothing, so a writer without exclusions keeps all files.
bool MatchesAnyWildcard(const QStringList& patterns, const QString& name)
{
    for (const QString& pattern : patterns) {
        if (MatchesWildcard(pattern, name))
            return true;
    }
    return false;
}

// --- Writer -----------------------------------------------------------------------------------------

namespace {

// Held means hands off: another descriptor has the lock, or the folder is already gone.
// Unsupported means that the lock gives no answer and the caller must decide by other means.
enum class StageLock { Taken, Held, Unsupported };

// What a backup writes first into its folder: a folder carrying it is a backup's, whoever left it.
constexpr const char* kStageMarkName = ".halvorn-backup-stage";
constexpr char kStageMarkText[] = "Halvorn backup stage 1\n";
// Without the terminating zero: the text has 23 characters, its array 24.
constexpr qint64 kStageMarkSize = sizeof(kStageMarkText) - 1;

// NewOnly makes the open fail if the name exists already. The flush pushes out Qt's buffer, so
// that a full disk is noticed here and not silently in the destructor.
bool WriteStageMark(const QString& folder, QString& error)
{
    QFile mark(folder + u'/' + QString::fromLatin1(kStageMarkName));
    if (!mark.open(QIODevice::WriteOnly | QIODevice::NewOnly)
        || mark.write(kStageMarkText, kStageMarkSize) != kStageMarkSize || !mark.flush()) {
        error = mark.errorString();
        return false;
    }
    return true;
}

bool CarriesStageMark(const QString& folder)
{
    const QString path = folder + u'/' + QString::fromLatin1(kStageMarkName);
    const QFileInfo info(path);
    // The size is compared before the file is opened, so a large file of this name is not read
    // into memory. The link test is needed as well, since isFile follows links.
    if (info.isSymLink() || !info.isFile() || info.size() != kStageMarkSize)
        return false;
    QFile mark(path);
    return mark.open(QIODevice::ReadOnly) && mark.readAll() == QByteArray(kStageMarkText, kStageMarkSize);
}

// A lock on the folder itself: it stays with the open descriptor and ends with the process, however
// the process ends. Two descriptors exclude each other, also within one process.
StageLock LockStageFolder(const QString& folder, int& descriptor)
{
    // O_CLOEXEC keeps a started program from inheriting the descriptor, which would keep the lock
    // alive after this process has ended. O_NOFOLLOW refuses a link in the folder's place.
    descriptor = ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC | O_NOFOLLOW);
    // A folder that has vanished counts as held: Create then makes another one, and the cleaner
    // leaves the name alone.
    if (descriptor < 0)
        return errno == ENOENT ? StageLock::Held : StageLock::Unsupported;
    if (::flock(descriptor, LOCK_EX | LOCK_NB) == 0)
        return StageLock::Taken;
    // Saved before close, which may overwrite errno.
    const int error = errno;
    ::close(descriptor);
    descriptor = -1;
    return error == EWOULDBLOCK ? StageLock::Held : StageLock::Unsupported;
}

}  // namespace

// The private folder a backup is written in, locked while the backup runs, so that the next backup
// into the same folder can tell it from what a killed one left.
class CArchiveStage
{
public:
    static std::unique_ptr<CArchiveStage> Create(const QString& templatePath, QString& error)
    {
        // A cleaner may lock a folder between its making and its locking here: then it goes, and
        // the next one is made.
        for (int attempt = 0; attempt < 8; ++attempt) {
            auto stage = std::unique_ptr<CArchiveStage>(new CArchiveStage(templatePath));
            if (!stage->m_folder.isValid()) {
                error = stage->m_folder.errorString();
                return nullptr;
            }
            if (LockStageFolder(stage->m_folder.path(), stage->m_lock) != StageLock::Held) {
                // Locked, or a file system without locks (the age decides there); marked as ours
                // before anything else goes in.
                if (!WriteStageMark(stage->m_folder.path(), error))
                    return nullptr;
                return stage;
            }
        }
        // Reached after eight folders in a row were locked or removed by someone else before this
        // process could lock them.
        error = QStringLiteral("the folder for the new archive is taken by another backup");
        return nullptr;
    }
    // The folder goes while the lock is still held; released first, the lock could be taken by a
    // cleaner, and both would delete the same files.
    ~CArchiveStage()
    {
        m_folder.remove();
        if (m_lock >= 0)
            ::close(m_lock);
    }
    CArchiveStage(const CArchiveStage&) = delete;
    CArchiveStage& operator=(const CArchiveStage&) = delete;

    QString FilePath(const QString& name) const { return m_folder.filePath(name); }

private:
    explicit CArchiveStage(const QString& templatePath) : m_folder(templatePath) {}

    // Replaces the X's of the template with six random characters, the pattern
    // RemoveStalePartialArchives looks for. The two must change together.
    QTemporaryDir m_folder;
    // -1 while no lock is held, also for the whole life of a stage on a file system without locks.
    int m_lock = -1;
};

CSettingsArchiveWriter::CSettingsArchiveWriter() = default;

CSettingsArchiveWriter::~CSettingsArchiveWriter()
{
    Discard();
}

// Starts a new archive and drops one still open. Nothing appears at zipPath until WriteAndClose
// succeeds; on failure m_strLastError tells why and no archive is open.
bool CSettingsArchiveWriter::NewZip(const CString& zipPath)
{
    Discard();
    m_strZipPath = zipPath.ToQString();
    m_bCancelled = false;
    const QFileInfo target(m_strZipPath);
    // Runs before this backup makes its own stage, so what it finds belongs to others or to the
    // past.
    RemoveStalePartialArchives(m_strZipPath);
    // The zip kit writes its own temporary file beside the one it is given and leaves it open to
    // others: give it a private folder, so that the archive is never readable by anyone else.
    QString stageError;
    m_pStage = CArchiveStage::Create(target.absolutePath() + QStringLiteral("/.") + target.fileName()
                                         + QStringLiteral(".partial-XXXXXX"),
                                     stageError);
    if (!m_pStage) {
        m_strLastError = QStringLiteral("%1: %2").arg(m_strZipPath, stageError);
        return false;
    }
    // The stage lies in the target's own folder and so on the same file system, which lets the
    // finished archive be moved by a plain rename.
    m_strStagedPath = m_pStage->FilePath(target.fileName());
    int code = 0;
    m_pZip = zip_open(QFile::encodeName(m_strStagedPath).constData(), ZIP_CREATE | ZIP_TRUNCATE, &code);
    if (!m_pZip) {
        m_pStage.reset();
        zip_error_t error;
        zip_error_init_with_code(&error, code);
        m_strLastError = QStringLiteral("%1: %2").arg(m_strZipPath, ZipErrorText(&error));
        zip_error_fini(&error);
        return false;
    }
    return true;
}

// The base is put before the patterns given to AppendFiles and cut off again to form the entry
// names, so it has to be set before that call.
void CSettingsArchiveWriter::SetBaseFolder(const CString& folder)
{
    m_strBase = WithSlash(folder.ToQString());
}

// Registers the file without reading its content: the zip kit reads it in WriteAndClose, so the
// source must still exist then.
bool CSettingsArchiveWriter::AddEntry(const QString& sourcePath, const QString& entryName)
{
    if (!m_pZip) {
        m_strLastError = QStringLiteral("No archive is open.");
        return false;
    }
    const QFileInfo info(sourcePath);
    if (!info.isFile()) {
        m_strLastError = QStringLiteral("%1: the file does not exist.").arg(sourcePath);
        return false;
    }
    // Offset 0 and length -1 mean the whole file.
    zip_source_t* source = zip_source_file(m_pZip, QFile::encodeName(sourcePath).constData(), 0, -1);
    if (!source) {
        m_strLastError = QStringLiteral("%1: %2").arg(sourcePath, QString::fromLocal8Bit(zip_strerror(m_pZip)));
        return false;
    }
    // With ZIP_FL_OVERWRITE a second file of the same entry name replaces the first in the archive
    // instead of failing.
    const zip_int64_t index = zip_file_add(m_pZip, entryName.toUtf8().constData(), source,
                                           ZIP_FL_OVERWRITE | ZIP_FL_ENC_UTF_8);
    if (index < 0) {
        m_strLastError = QStringLiteral("%1: %2").arg(entryName, QString::fromLocal8Bit(zip_strerror(m_pZip)));
        // The archive takes over the source only when the add succeeds; after a failure it is
        // still ours to free.
        zip_source_free(source);
        return false;
    }
    zip_file_set_mtime(m_pZip, static_cast<zip_uint64_t>(index), info.lastModified().toSecsSinceEpoch(), 0);
    // The fastest deflate level: history XML still shrinks to a fraction, at twice the speed.
    zip_set_file_compression(m_pZip, static_cast<zip_uint64_t>(index), ZIP_CM_DEFLATE, 1);
    // The size noted here serves as the file's weight in the progress report.
    m_entries.push_back({entryName, info.size()});
    return true;
}

bool CSettingsArchiveWriter::AddFileWithoutFolder(const CString& path)
{
    const QString source = path.ToQString();
    return AddEntry(source, QFileInfo(source).fileName());
}

bool CSettingsArchiveWriter::AddFileAs(const CString& path, const QString& entryName)
{
    return AddEntry(path.ToQString(), entryName);
}

// Wildcards work in the last part of the pattern only. With base "/d/" the pattern "History\*.xml"
// searches "/d/History/" for "*.xml". Returns how many files were added; one that cannot be added
// is left out of the count and the rest go on.
int CSettingsArchiveWriter::AppendFiles(const CString& pattern, bool recurse)
{
    QString relative = pattern.ToQString();
    relative.replace(u'\\', u'/');
    const qsizetype slash = relative.lastIndexOf(u'/');
    const QString subFolder = slash < 0 ? QString() : relative.left(slash + 1);
    const QString namePattern = slash < 0 ? relative : relative.mid(slash + 1);
    const QString folder = m_strBase + subFolder;
    // A missing folder counts as one without matches, not as an error.
    if (!QFileInfo(folder).isDir())
        return 0;

    QStringList found;
    QDirIterator it(folder, QDir::Files | QDir::Hidden | QDir::NoSymLinks | QDir::NoDotAndDotDot,
                    recurse ? QDirIterator::Subdirectories : QDirIterator::NoIteratorFlags);
    while (it.hasNext()) {
        const QString path = it.next();
        const QFileInfo info = it.fileInfo();
        if (info.isSymLink() || !MatchesWildcard(namePattern, info.fileName()))
            continue;
        // Exclusions are compared with the bare file name, so they cannot name a folder.
        if (MatchesAnyWildcard(m_exclusions, info.fileName()))
            continue;
        found.append(path);
    }
    found.sort();  // the same archive for the same folder, whatever the file system's order
    int added = 0;
    for (const QString& path : found) {
        // Cutting off the base leaves the path inside the archive: "/d/History/a.xml" with base
        // "/d/" becomes "History/a.xml".
        if (AddEntry(path, path.mid(m_strBase.size())))
            ++added;
    }
    return added;
}

namespace {

// What the zip kit hands back to the two callbacks. It borrows pointers to the caller's variables,
// so it is good only while WriteAndClose runs.
struct CloseState
{
    const CSettingsArchiveWriter::Progress* progress = nullptr;
    const std::atomic<bool>* cancel = nullptr;
    const std::vector<std::pair<QString, qint64>>* entries = nullptr;
    qint64 total = 0;
    // No real percentage is -1, so the first report always goes out.
    int lastPercent = -1;
    std::size_t lastEntry = static_cast<std::size_t>(-1);
};

// Turns the kit's fraction into a percentage and the name of the file being written, and reports
// only when one of them has changed.
void OnCloseProgress(zip_t*, double fraction, void* user)
{
    auto* state = static_cast<CloseState*>(user);
    if (!state->progress || !*state->progress)
        return;
    const int percent = std::clamp(static_cast<int>(fraction * 100.0), 0, 100);
    // The kit tells the share done, not the file: find the file by the bytes before it.
    std::size_t entry = 0;
    if (state->total > 0 && !state->entries->empty()) {
        // With files of 100, 300 and 600 bytes and a fraction of 0.25, done is 250: the sum passes
        // it at the second file, 400, so entry is 1. The loop stops short of the last file, which
        // keeps the index in range even at fraction 1.0.
        const auto done = static_cast<qint64>(fraction * static_cast<double>(state->total));
        qint64 sum = 0;
        for (entry = 0; entry + 1 < state->entries->size(); ++entry) {
            sum += (*state->entries)[entry].second;
            if (sum > done)
                break;
        }
    }
    if (percent == state->lastPercent && entry == state->lastEntry)
        return;
    state->lastPercent = percent;
    state->lastEntry = entry;
    const QString name = state->entries->empty() ? QString() : (*state->entries)[entry].first;
    (*state->progress)(percent, name);
}

// A result other than zero makes zip_close give up. Without a cancel flag the backup cannot be
// cancelled.
int OnCloseCancel(zip_t*, void* user)
{
    auto* state = static_cast<CloseState*>(user);
    return state->cancel && state->cancel->load() ? 1 : 0;
}

}  // namespace

// Does the real work: zip_close reads the sources, compresses them and writes the staged file,
// calling progress and cancel from within. Only then does the archive move to its final path.
// Whether it succeeds or fails, the stage is gone afterwards and a new archive needs NewZip.
bool CSettingsArchiveWriter::WriteAndClose(const Progress& progress, const std::atomic<bool>* cancel)
{
    if (!m_pZip) {
        m_strLastError = QStringLiteral("No archive is open.");
        return false;
    }
    const QByteArray comment = m_strComment.ToQString().toUtf8();
    zip_set_archive_comment(m_pZip, comment.constData(), static_cast<zip_uint16_t>(comment.size()));

    std::vector<std::pair<QString, qint64>> entries;
    qint64 total = 0;
    for (const Entry& entry : m_entries) {
        entries.emplace_back(entry.name, entry.size);
        total += entry.size;
    }
    CloseState state{&progress, cancel, &entries, total};
    // 0.01 asks for a call at steps of about one percent, which also spares the file search for
    // each small block.
    zip_register_progress_callback_with_state(m_pZip, 0.01, OnCloseProgress, nullptr, &state);
    zip_register_cancel_callback_with_state(m_pZip, OnCloseCancel, nullptr, &state);

    // A failed zip_close leaves the archive open, so it has to be discarded. The error text is
    // fetched first, because it lives in the handle.
    if (zip_close(m_pZip) != 0) {
        // The flag decides which message is shown: any failure while it is set is reported as a
        // cancelled backup.
        m_bCancelled = cancel && cancel->load();
        m_strLastError = m_bCancelled ? QStringLiteral("The backup was cancelled.")
                                      : QStringLiteral("%1: %2").arg(m_strZipPath, QString::fromLocal8Bit(zip_strerror(m_pZip)));
        zip_discard(m_pZip);
        m_pZip = nullptr;
        m_pStage.reset();
        return false;
    }
    // A successful zip_close has freed the handle; discarding it again would free it twice.
    m_pZip = nullptr;
    const QByteArray staged = QFile::encodeName(m_strStagedPath);
    bool placed = false;
    // The rights are narrowed before the move, so the archive is owner-only from the moment it
    // appears under its final name.
    if (::chmod(staged.constData(), S_IRUSR | S_IWUSR) != 0) {
        m_strLastError = QStringLiteral("%1: %2").arg(m_strZipPath, QString::fromLocal8Bit(std::strerror(errno)));
    } else {
        std::error_code moved;
        // Replaces an existing archive in one step. If the move fails, the earlier archive is
        // still there untouched.
        std::filesystem::rename(std::filesystem::path(staged.toStdString()),
                                std::filesystem::path(QFile::encodeName(m_strZipPath).toStdString()), moved);
        placed = !moved;
        if (moved)
            m_strLastError = QStringLiteral("%1: %2").arg(m_strZipPath, QString::fromStdString(moved.message()));
    }
    // Removes the folder with its mark, and the staged archive too if it was not moved.
    m_pStage.reset();
    return placed;
}

// May be called at any time, also with nothing open. The zip handle goes before the stage, since
// the kit works with files inside that folder.
void CSettingsArchiveWriter::Discard()
{
    if (m_pZip)
        zip_discard(m_pZip);
    m_pZip = nullptr;
    m_pStage.reset();
    m_entries.clear();
}

// Clears two kinds of leftovers beside zipPath: stage folders of any archive, and loose temporary
// files of this archive. Only what the current user owns is touched. Returns how many were
// removed.
int RemoveStalePartialArchives(const QString& zipPath)
{
    const QFileInfo target(zipPath);
    const QDir folder(target.absolutePath());
    const QDateTime staleBefore = QDateTime::currentDateTimeUtc().addSecs(-kStaleAfterSeconds);
    const auto ours = [](const QFileInfo& info) { return !info.isSymLink() && info.ownerId() == ::getuid(); };
    const auto stale = [&staleBefore, &ours](const QFileInfo& info) {
        return ours(info) && info.lastModified().toUTC() < staleBefore;
    };
    // A folder of a stage's name is a backup's when it carries the mark. One without it (a backup
    // killed before its mark was written) only when it is named after a settings archive, this
    // one or an automatic backup, and holds nothing but that archive's files: the user's own
    // ".something.partial-abc123" stays, whatever it holds.
    const auto unmarkedStage = [&target](const QFileInfo& stage, const QString& archive) {
        if (archive != target.fileName() && !IsAutomaticBackupName(CString(archive)))
            return false;
        // For "a.zip" this accepts "a.zip" itself and a kit temporary such as "a.zip.Xy12Z9". The
        // escape keeps the dot in the name from standing for any character.
        const QRegularExpression archiveFile(QStringLiteral("^%1(\\.[A-Za-z0-9]{6})?$").arg(QRegularExpression::escape(archive)));
        const QFileInfoList inside = QDir(stage.filePath()).entryInfoList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
        // An empty folder passes too: that is what a backup leaves when it is killed right after
        // making the folder.
        return std::all_of(inside.begin(), inside.end(), [&archiveFile](const QFileInfo& entry) {
            return !entry.isSymLink() && entry.isFile() && archiveFile.match(entry.fileName()).hasMatch();
        });
    };
    int removed = 0;
    // Every archive's, not only this one's: automatic backups are named by the minute, so a killed
    // one's name never comes again.
    static const QRegularExpression stageName(QStringLiteral("^\\.(.+)\\.partial-[A-Za-z0-9]{6}$"));
    for (const QFileInfo& stage : folder.entryInfoList(QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot)) {
        // ".a.zip.partial-abc123" yields the archive name "a.zip".
        const QRegularExpressionMatch named = stageName.match(stage.fileName());
        if (!named.hasMatch() || !ours(stage))
            continue;
        if (!CarriesStageMark(stage.filePath()) && !unmarkedStage(stage, named.captured(1)))
            continue;
        // The lock is taken before the removal and kept until after it, so a backup that has just
        // made this folder sees it as held and makes another.
        int lock = -1;
        const StageLock state = LockStageFolder(stage.filePath(), lock);
        if (state == StageLock::Held)
            continue;
        bool unowned = state == StageLock::Taken;
        if (!unowned) {
            // Without locks only the age tells: the zip kit's file inside grows without touching
            // the folder, so it must be old as well.
            unowned = stale(stage);
            for (const QFileInfo& inside : QDir(stage.filePath()).entryInfoList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot))
                unowned = unowned && stale(inside);
        }
        if (unowned && QDir(stage.filePath()).removeRecursively())
            ++removed;
        if (lock >= 0)
            ::close(lock);
    }
    // These files carry no lock and no mark, so the exact name, the owner and the age must all
    // agree. For "a.zip" it matches "a.zip.Xy12Z9" but not "a.zip.old".
    const QRegularExpression kitTemporary(QStringLiteral("^%1\\.[A-Za-z0-9]{6}$").arg(QRegularExpression::escape(target.fileName())));
    for (const QFileInfo& file : folder.entryInfoList(QDir::Files | QDir::Hidden)) {
        if (kitTemporary.match(file.fileName()).hasMatch() && stale(file) && QFile::remove(file.filePath()))
            ++removed;
    }
    return removed;
}

// In the order of adding. The list outlives WriteAndClose and is emptied by Discard, and so by the
// next NewZip.
QStringList CSettingsArchiveWriter::GetEntryNames() const
{
    QStringList names;
    for (const Entry& entry : m_entries)
        names.append(entry.name);
    return names;
}

// --- Undo -------------------------------------------------------------------------------------------

namespace {

// The first line of the journal. Recovery takes no entries from a file that begins with anything
// else, so a change of the line format needs a new header.
constexpr const char* kJournalHeader = "Halvorn restore journal 1";
constexpr const char* kJournalDone = "done";

QString HoldFolderOf(const QString& dataFolder) { return WithSlash(dataFolder) + QStringLiteral("RestoreUndo/"); }

// fsync works on the file, not on the descriptor's own writes, so a descriptor opened for reading
// is enough to force out what QFile::copy wrote.
bool SyncFile(const QString& path)
{
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    const bool synced = ::fsync(fd) == 0;
    ::close(fd);
    return synced;
}

// A new or renamed file is certain to keep its name after a power cut only when its folder is
// synced too. This is done as well as possible; a failure is not reported.
void SyncFolder(const QString& folder)
{
    const int fd = ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
}

// Puts a kept copy back over its target, or removes a target that was new.
void UndoOne(const QString& target, const QString& copy)
{
    // No copy means that the file did not exist before the restore, so going back means deleting
    // it. If the restore never got to create it, the removal simply finds nothing.
    if (copy.isEmpty()) {
        QFile::remove(target);
        return;
    }
    if (!QFileInfo::exists(copy))
        return;  // put back already (an undo that was itself interrupted)
    std::error_code ignored;
    std::filesystem::rename(std::filesystem::path(QFile::encodeName(copy).toStdString()),
                            std::filesystem::path(QFile::encodeName(target).toStdString()), ignored);
}

// Puts the settings file back as it was kept (copy empty: there was none) and has the store read it.
void UndoSettings(const QString& copy)
{
    // The path comes from the store and not from the journal, because the settings file need not
    // lie in the data folder.
    CRegistryStore& store = AfxGetUserRegistry();
    const QString target = store.FilePath();
    if (target.isEmpty())
        return;
    if (copy.isEmpty()) {
        QFile::remove(target);
    } else if (QFileInfo::exists(copy)) {
        std::error_code ignored;
        std::filesystem::rename(std::filesystem::path(QFile::encodeName(copy).toStdString()),
                                std::filesystem::path(QFile::encodeName(target).toStdString()), ignored);
        if (ignored)
            return;  // the store keeps what it has; the copy stays for the next try
    } else {
        return;  // put back already
    }
    SyncFolder(QFileInfo(target).absolutePath());
    store.Reload();
}

constexpr const char* kSettingsLine = "settings";

}  // namespace

CRestoreUndo::CRestoreUndo(const QString& dataFolder)
    : m_strDataFolder(WithSlash(QDir::cleanPath(dataFolder))), m_strHoldFolder(HoldFolderOf(QDir::cleanPath(dataFolder)))
{
    // An earlier restore that did not end is settled before this one keeps anything aside.
    RecoverInterruptedRestore(dataFolder);
}

// Leaving without Commit, by an early return or an exception, takes everything back.
CRestoreUndo::~CRestoreUndo()
{
    if (m_bPending)
        Rollback();
}

// The hold folder and journal are made at the first file kept, so an undo object that keeps
// nothing leaves no trace on the disk. Further calls do nothing.
bool CRestoreUndo::StartJournal()
{
    if (m_pJournal)
        return true;
    // Owner-only, because the copies hold the same private data as the originals.
    if (!QDir().mkpath(m_strHoldFolder) || !QFile::setPermissions(m_strHoldFolder, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner))
        return false;
    auto journal = std::make_unique<QFile>(m_strHoldFolder + QStringLiteral("Journal.txt"));
    if (!journal->open(QIODevice::WriteOnly | QIODevice::Truncate, QFileDevice::ReadOwner | QFileDevice::WriteOwner))
        return false;
    m_pJournal = std::move(journal);
    // Set before the header is written: if that write fails, the destructor still rolls back and
    // removes the hold folder.
    m_bPending = true;
    return AppendJournal(kJournalHeader);
}

// The flush hands the line to the system, where it survives the end of this process; the fsync
// lets it survive a power cut as well. The added 1 in the length check is the line break.
bool CRestoreUndo::AppendJournal(const QByteArray& line, bool sync)
{
    if (!m_pJournal || m_pJournal->write(line + '\n') != line.size() + 1 || !m_pJournal->flush())
        return false;
    return !sync || ::fsync(m_pJournal->handle()) == 0;
}

// Must be called before the target is changed. Records how to bring it back, by a copy or by a
// note that it was not there. On false the caller must leave the target alone, since nothing could
// restore it.
bool CRestoreUndo::KeepAside(const QString& targetPath)
{
    for (const Kept& kept : m_kept) {
        if (kept.target == targetPath)
            return true;  // the first state is the one to go back to
    }
    // The journal stores the path relative to the data folder: "/d/History/a.xml" becomes
    // "History/a.xml". The comparison with TargetPath makes sure that recovery, which uses the
    // same function, will arrive at this very file.
    const QString relative = QDir::cleanPath(targetPath).mid(QDir::cleanPath(m_strDataFolder).size() + 1);
    if (!QDir::cleanPath(targetPath).startsWith(m_strDataFolder)
        || CSettingsArchiveReader::TargetPath(m_strDataFolder, relative) != QDir::cleanPath(targetPath))
        return false;
    if (!StartJournal())
        return false;
    if (!QFileInfo::exists(targetPath)) {
        // Once written the line survives a kill; only a power cut could lose it, and then no file
        // the user had is lost either, so the restore of a fresh folder is not slowed by a sync.
        if (!AppendJournal("new\t\t" + relative.toUtf8(), false))
            return false;
        m_kept.push_back({targetPath, QString()});
        return true;
    }
    // Counts the new files too, so numbers may be skipped but do not repeat: after one copied and
    // one new file, the next copy is called 2.
    const QString number = QString::number(m_kept.size());
    const QString copy = m_strHoldFolder + number;
    // QFile::copy refuses to overwrite, so a leftover of the same name would make it fail.
    QFile::remove(copy);
    // The copy is on the disk before the journal names it, and the journal before the target changes.
    if (!QFile::copy(targetPath, copy) || !SyncFile(copy))
        return false;
    SyncFolder(m_strHoldFolder);
    if (!AppendJournal("keep\t" + number.toUtf8() + '\t' + relative.toUtf8()))
        return false;
    m_kept.push_back({targetPath, copy});
    return true;
}

// Does for the settings file what KeepAside does for data files. The journal line carries no path;
// recovery asks the store for it. Call it before the restore changes any setting.
bool CRestoreUndo::KeepSettingsAside()
{
    if (m_bSettingsKept)
        return true;
    CRegistryStore& store = AfxGetUserRegistry();
    const QString file = store.FilePath();
    if (file.isEmpty())
        return true;  // settings kept in memory only: nothing on the disk to go back to
    // What the program changed so far is in the file before the copy is made.
    if (!store.Flush() || !StartJournal())
        return false;
    QString copy;
    if (QFileInfo::exists(file)) {
        copy = m_strHoldFolder + QStringLiteral("settings");
        QFile::remove(copy);
        if (!QFile::copy(file, copy) || !SyncFile(copy))
            return false;
        SyncFolder(m_strHoldFolder);
    }
    // The "-" only fills the third field, since recovery skips lines that do not have exactly
    // three. An empty second field says that there was no settings file.
    if (!AppendJournal(QByteArray(kSettingsLine) + '\t' + (copy.isEmpty() ? QByteArray() : QByteArray("settings")) + "\t-"))
        return false;
    m_bSettingsKept = true;
    m_strSettingsCopy = copy;
    return true;
}

// Settings go back first, then the files in reverse order of keeping. The hold folder is removed
// last: if the process dies before that, the journal is still there and the next recovery repeats
// the undo, skipping copies already moved back.
void CRestoreUndo::Rollback()
{
    if (m_bSettingsKept)
        UndoSettings(m_strSettingsCopy);
    m_bSettingsKept = false;
    for (auto it = m_kept.rbegin(); it != m_kept.rend(); ++it)
        UndoOne(it->target, it->copy);
    m_kept.clear();
    m_pJournal.reset();
    m_bPending = false;
    SyncFolder(m_strDataFolder);
    QDir(m_strHoldFolder).removeRecursively();
}

// The last step of a successful restore. Afterwards the destructor has nothing to take back, and
// the old contents are gone for good.
void CRestoreUndo::Commit()
{
    // Once "done" is on the disk the restore stands, even if removing the copies is cut short.
    if (m_pJournal)
        AppendJournal(kJournalDone);
    m_kept.clear();
    m_bSettingsKept = false;
    m_pJournal.reset();
    m_bPending = false;
    QDir(m_strHoldFolder).removeRecursively();
}

// Settles what an earlier process left, working from the journal alone. With "done" in it only the
// copies are removed; otherwise its entries are undone as in Rollback. Returns Nothing when there
// is no hold folder.
CRestoreUndo::Recovery CRestoreUndo::RecoverInterruptedRestore(const QString& dataFolder)
{
    const QString hold = HoldFolderOf(dataFolder);
    if (!QFileInfo(hold).isDir() || QFileInfo(hold).isSymLink())
        return Recovery::Nothing;
    QFile journal(hold + QStringLiteral("Journal.txt"));
    std::vector<std::pair<QString, QString>> entries;  // target, copy
    bool done = false;
    bool settingsKept = false;
    QString settingsCopy;
    if (journal.open(QIODevice::ReadOnly)) {
        // Bounded like any file from the disk: a restore has at most as many lines as entries.
        const QByteArray text = journal.read(64ll * 1024 * 1024);
        const QList<QByteArray> lines = text.split('\n');
        if (!lines.isEmpty() && lines.first() == kJournalHeader) {
            for (qsizetype i = 1; i < lines.size(); ++i) {
                const QByteArray& line = lines[i];
                if (line == kJournalDone) {
                    done = true;
                    break;
                }
                // A line reads "keep", copy number, path; or "new", nothing, path; or the settings
                // line. The empty piece after the last line break has one field and is skipped
                // here too.
                const QList<QByteArray> fields = line.split('\t');
                if (fields.size() != 3)
                    continue;  // the line a kill cut short names nothing yet replaced
                if (fields[0] == kSettingsLine) {
                    // The copy's name is ours, never taken from the file.
                    settingsKept = fields[1].isEmpty() || fields[1] == "settings";
                    settingsCopy = fields[1].isEmpty() ? QString() : hold + QStringLiteral("settings");
                    continue;
                }
                // The path passes the same test as an archive entry, so a line that leads out of
                // the data folder gives an empty target and is skipped.
                const QString target = CSettingsArchiveReader::TargetPath(dataFolder, QString::fromUtf8(fields[2]));
                // The copy's name must be a plain number, which rules out a path in that field.
                bool numbered = false;
                fields[1].toUInt(&numbered);
                if (target.isEmpty() || (fields[0] == "keep" && !numbered) || (fields[0] != "keep" && fields[0] != "new"))
                    continue;
                entries.emplace_back(target, fields[0] == "keep" ? hold + QString::fromUtf8(fields[1]) : QString());
            }
        }
        journal.close();
    }
    if (!done) {
        if (settingsKept)
            UndoSettings(settingsCopy);
        // The latest change is undone first, as in Rollback.
        for (auto it = entries.rbegin(); it != entries.rend(); ++it)
            UndoOne(it->first, it->second);
        SyncFolder(WithSlash(dataFolder));
    }
    QDir(hold).removeRecursively();
    return done ? Recovery::Finished : Recovery::RolledBack;
}

// --- Reader -----------------------------------------------------------------------------------------

CSettingsArchiveReader::CSettingsArchiveReader() = default;

CSettingsArchiveReader::~CSettingsArchiveReader()
{
    Close();
}

// The archive was opened for reading only, so discarding it loses nothing.
void CSettingsArchiveReader::Close()
{
    if (m_pZip)
        zip_discard(m_pZip);
    m_pZip = nullptr;
}

// Opens the archive and lists its entries without unpacking any. The old list is cleared first, so
// after a failure the reader is empty and does not show the previous archive.
bool CSettingsArchiveReader::Open(const CString& zipPath)
{
    Close();
    m_entries.clear();
    m_links.clear();
    m_strComment.Empty();
    const QString path = zipPath.ToQString();
    int code = 0;
    m_pZip = zip_open(QFile::encodeName(path).constData(), ZIP_RDONLY, &code);
    if (!m_pZip) {
        zip_error_t error;
        zip_error_init_with_code(&error, code);
        m_strLastError = QStringLiteral("%1: %2").arg(path, ZipErrorText(&error));
        zip_error_fini(&error);
        return false;
    }
    int length = 0;
    if (const char* comment = zip_get_archive_comment(m_pZip, &length, ZIP_FL_ENC_GUESS))
        m_strComment = CString(QString::fromUtf8(comment, length));
    const zip_int64_t count = zip_get_num_entries(m_pZip, 0);
    for (zip_int64_t i = 0; i < count; ++i) {
        zip_stat_t st;
        zip_stat_init(&st);
        // An entry is stored even when zip_stat_index fails, so that positions in m_entries and
        // m_links stay equal to the zip's own index. Its empty name is then refused by TargetPath.
        SettingsArchiveEntry entry;
        bool link = false;
        if (zip_stat_index(m_pZip, static_cast<zip_uint64_t>(i), 0, &st) == 0) {
            entry.name = QString::fromUtf8(st.name ? st.name : "");
            // The valid bits tell which fields the kit filled in; a size it does not know counts
            // as 0.
            entry.size = (st.valid & ZIP_STAT_SIZE) ? st.size : 0;
            entry.compressedSize = (st.valid & ZIP_STAT_COMP_SIZE) ? st.comp_size : 0;
            entry.isFolder = entry.name.endsWith(u'/');
            zip_uint8_t opsys = 0;
            zip_uint32_t attributes = 0;
            // Archives made on Unix keep the file mode in the upper 16 bits. For 0xA1FF0000 the
            // shift gives 0xA1FF and the mask leaves 0xA000, which is S_IFLNK, a symbolic link.
            if (zip_file_get_external_attributes(m_pZip, static_cast<zip_uint64_t>(i), 0, &opsys, &attributes) == 0
                && opsys == ZIP_OPSYS_UNIX)
                link = ((attributes >> 16) & S_IFMT) == S_IFLNK;
        }
        m_entries.push_back(entry);
        m_links.push_back(link);
    }
    return true;
}

// Turns an entry name into a path below folder, or an empty string if it is refused. With folder
// "/d", "History\a.xml" gives "/d/History/a.xml", while "/a.xml", "C:a.xml" and "../a.xml" give
// nothing. It works on the text alone and does not look at the disk.
QString CSettingsArchiveReader::TargetPath(const QString& folder, const QString& entryName)
{
    QString name = entryName;
    name.replace(u'\\', u'/');
    if (name.isEmpty() || name.startsWith(u'/') || (name.size() > 1 && name[1] == u':'))
        return QString();
    const QStringList parts = name.split(u'/', Qt::SkipEmptyParts);
    if (parts.isEmpty())
        return QString();
    for (const QString& part : parts) {
        if (part == u".." || part == u".")
            return QString();
    }
    // The slash at the end matters for the last test: without it "/data/a" would count as lying
    // inside "/d".
    const QString base = QDir::cleanPath(folder) + u'/';
    const QString target = QDir::cleanPath(base + parts.join(u'/'));
    return target.startsWith(base) ? target : QString();
}

// Looks at the whole list before anything is unpacked, so a bad entry at the end stops the restore
// before the first file is replaced. It works from the sizes the archive states; ExtractEntry
// holds the real data against them.
bool CSettingsArchiveReader::CheckEntries()
{
    quint64 total = 0;
    quint64 compressed = 0;
    for (std::size_t i = 0; i < m_entries.size(); ++i) {
        const SettingsArchiveEntry& entry = m_entries[i];
        // Any folder would do here, as only the entry name decides the outcome.
        if (TargetPath(QStringLiteral("/x"), entry.name).isEmpty()) {
            m_strLastError = QStringLiteral("The archive entry \"%1\" points outside the data folder.").arg(entry.name);
            return false;
        }
        if (m_links[i]) {
            m_strLastError = QStringLiteral("The archive entry \"%1\" is a link.").arg(entry.name);
            return false;
        }
        // The restore's own journal and copies are not the archive's to write.
        if (entry.name.startsWith(QStringLiteral("RestoreUndo/"), Qt::CaseInsensitive)) {
            m_strLastError = QStringLiteral("The archive entry \"%1\" is refused.").arg(entry.name);
            return false;
        }
        if (!IsPlausibleZipEntrySize(entry.size, entry.compressedSize)) {
            m_strLastError = QStringLiteral("The archive entry \"%1\" claims a size its data cannot have.").arg(entry.name);
            return false;
        }
        total += entry.size;
        compressed += entry.compressedSize;
    }
    // CheckZipTotals answers with the error text itself; an empty one means that the totals are
    // within m_limits.
    m_strLastError = CheckZipTotals(m_entries.size(), total, compressed, m_limits);
    return m_strLastError.isEmpty();
}

// Unpacks one entry below folder. The data is first written aside by CAtomicFile and its length
// checked, so a damaged entry leaves the current file as it was. Without an undo object the old
// file is replaced and no copy is kept.
bool CSettingsArchiveReader::ExtractEntry(int index, const QString& folder, CRestoreUndo* undo)
{
    if (!m_pZip || index < 0 || static_cast<std::size_t>(index) >= m_entries.size()) {
        m_strLastError = QStringLiteral("No such archive entry.");
        return false;
    }
    const SettingsArchiveEntry& entry = m_entries[static_cast<std::size_t>(index)];
    const QString target = TargetPath(folder, entry.name);
    // Tested again although CheckEntries does the same, so that the rule holds for a caller who
    // skipped that step.
    if (target.isEmpty() || m_links[static_cast<std::size_t>(index)]) {
        m_strLastError = QStringLiteral("The archive entry \"%1\" is refused.").arg(entry.name);
        return false;
    }
    const QString targetFolder = entry.isFolder ? target : QFileInfo(target).absolutePath();
    if (!MakePrivateFolders(targetFolder)) {
        m_strLastError = QStringLiteral("%1: the folder could not be made.").arg(targetFolder);
        return false;
    }
    if (entry.isFolder)
        return true;
    zip_file_t* file = zip_fopen_index(m_pZip, static_cast<zip_uint64_t>(index), 0);
    if (!file) {
        m_strLastError = QStringLiteral("%1: %2").arg(entry.name, QString::fromLocal8Bit(zip_strerror(m_pZip)));
        return false;
    }
    try {
        CAtomicFile out{CString(target)};
        std::vector<char> buffer(256 * 1024);
        quint64 written = 0;
        for (;;) {
            const zip_int64_t got = zip_fread(file, buffer.data(), buffer.size());
            // The kit also reports damaged data this way, for example a checksum that does not fit
            // at the end of the entry.
            if (got < 0) {
                m_strLastError = QStringLiteral("%1: %2").arg(entry.name, QString::fromLocal8Bit(zip_file_strerror(file)));
                zip_fclose(file);
                return false;  // the atomic writer drops the partial file
            }
            if (got == 0)
                break;
            written += static_cast<quint64>(got);
            // Tested before the block is written, so no more than the stated size reaches the
            // disk. With a stated size of 10 and a first read of 12 bytes, nothing is written at
            // all.
            if (written > entry.size) {
                m_strLastError = QStringLiteral("The archive entry \"%1\" holds more than it says.").arg(entry.name);
                zip_fclose(file);
                return false;
            }
            out.Write(buffer.data(), static_cast<UINT>(got));
        }
        zip_fclose(file);
        // Tells the handler below that the entry is closed already; Write, KeepAside and Close may
        // throw at different points.
        file = nullptr;
        if (written != entry.size) {
            m_strLastError = QStringLiteral("The archive entry \"%1\" is damaged: it holds less than it says.").arg(entry.name);
            return false;
        }
        // Kept aside as late as possible, once the new content is complete, but before out.Close()
        // replaces the target. An entry that fails earlier costs no copy and no journal line.
        if (undo && !undo->KeepAside(target)) {
            m_strLastError = QStringLiteral("%1: the current file could not be kept aside.").arg(target);
            return false;
        }
        out.Close();
        return true;
    } catch (const CException& error) {
        if (file)
            zip_fclose(file);
        m_strLastError = error.ErrorText();
        return false;
    }
}
