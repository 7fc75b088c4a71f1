/*
 * Works out where per-user and installed data live, creates the user's folders and hands out file
 * names inside them. Paths hang from two roots: GetAppDataFolder for what belongs to the user, and
 * GetCommonAppDataFolder for what is installed, which is derived from the program's own path
 * unless an override is set. Both roots end with a slash, so callers append a bare name.
 * CreateDataFolders stops at the first folder that fails and passes the error number to
 * ReportFatalFileError. The override and the error handler are plain globals without a lock, so
 * change them while no other thread uses these functions.
 */
#include "services/DataFolders.h"

#include "platform/afx/AtomicFile.h"
#include "platform/afx/Exceptions.h"
#include "platform/afx/MessageBox.h"
#include "platform/afx/OleDateTime.h"
#include "platform/os/PrivateFiles.h"
#include "platform/profile/RegistryStore.h"
#include "platform/profile/SettingsStore.h"
#include "services/HalvornApp.h"
#include "services/Languages.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QStandardPaths>

#include <gsl/narrow>

#include <climits>
#include <filesystem>
#include <system_error>

namespace {

// Empty means the normal place beside the program; ScopedCommonAppDataFolder sets and restores it.
CString g_commonAppDataOverride;
FatalFileErrorHandler g_fatalFileErrorHandler;

// Either separator counts as present, so "C:\Data\" stays as it is while "/tmp" becomes "/tmp/".
CString WithTrailingSeparator(QString folder)
{
    if (!folder.endsWith(u'/') && !folder.endsWith(u'\\')) {
        folder += u'/';
    }
    return CString(std::move(folder));
}

// Gives the standard library the same name Qt would use: wide characters on Windows, elsewhere the
// bytes from QFile::encodeName.
std::filesystem::path ToFolderFsPath(const CString& path)
{
#ifdef Q_OS_WIN
    return std::filesystem::path(path.ToStdWString());
#else
    return std::filesystem::path(QFile::encodeName(path.ToQString()).toStdString());
#endif
}

// Makes sure one folder exists; 0 or the system's error number. With makeParents the folders above
// it are made too (a fresh account may have no data home yet).
DWORD EnsureDataFolderExists(const CString& folder, bool makeParents)
{
    std::error_code ec;
    const std::filesystem::path path = ToFolderFsPath(folder);
    const std::filesystem::file_status status = std::filesystem::status(path, ec);
    // An existing folder is accepted with the permissions it has; tightening those is left to
    // SecureUserFolders.
    if (!ec && std::filesystem::exists(status)) {
        // Something that is not a folder cannot hold the files.
        return std::filesystem::is_directory(status) ? 0 : static_cast<DWORD>(ENOTDIR);
    }
    // A missing folder is the expected case and leads on to creating it. Other errors, such as a
    // denied search in a folder above, are returned at once.
    if (ec && ec != std::errc::no_such_file_or_directory && ec != std::errc::not_a_directory) {
        return static_cast<DWORD>(ec.value());
    }
    ec.clear();
    // create_directory fails when the folder above is missing, so with makeParents false the
    // caller must have made the parent first.
    if (makeParents) {
        std::filesystem::create_directories(path, ec);
    } else {
        std::filesystem::create_directory(path, ec);
    }
    // A folder that another process made since the check is no error: the create call then returns
    // false with ec clear, and the permissions are still set below.
    if (ec) {
        return static_cast<DWORD>(ec.value());
    }
    // The umask would leave a new folder open to others until the next start tightens it.
    std::filesystem::permissions(path, std::filesystem::perms::owner_all, std::filesystem::perm_options::replace, ec);
    return ec ? static_cast<DWORD>(ec.value()) : 0;
}

CString MachineProfileKey(const CString& section)
{
    return CString(u"Software\\Halvorn\\Halvorn\\") + section;
}

}  // namespace

CString GetAppDataFolder()
{
    const QString home = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    CString folder = WithTrailingSeparator(home);
    folder += u"Halvorn/";
    return folder;
}

void SecureUserFolders()
{
    // Taken from the settings file's own path, so the folder tightened here is the one
    // OpenProfileStores reads from.
    const QString config = QFileInfo(CRegistryStore::DefaultUserFilePath()).absolutePath();
    for (const QString& folder : {GetAppDataFolder().ToQString(), config}) {
        const int removed = PrivateFiles::TightenPrivateTree(folder);
        if (removed > 0) {
            qInfo("removed %d unfinished temporary file(s) in %s", removed, qPrintable(folder));
        }
    }
}

CString& GetAppFolder(CString& out)
{
    // Cuts after the last slash: "/opt/halvorn/bin/Halvorn" gives "/opt/halvorn/bin/".
    out = GetAppPath();
    const int slash = out.ReverseFind(u'/');
    if (slash >= 0) {
        out = out.Left(slash + 1);
    } else {
        out += u'/';
    }
    return out;
}

CString GetAppFolder()
{
    CString folder;
    return GetAppFolder(folder);
}

CString& GetAppPath(CString& out)
{
    QString path;
    if (QCoreApplication::instance()) {
        path = QCoreApplication::applicationFilePath();
    }
    // Without an application object Qt cannot name the program, so the link Linux keeps for the
    // running process is resolved to the real file.
    if (path.isEmpty()) {
        path = QFileInfo(QStringLiteral("/proc/self/exe")).canonicalFilePath();
    }
    out = CString(QDir::fromNativeSeparators(path));
    return out;
}

// For "registry.json" with the reason "bad" at 14:07:09 on 5 March 2024 this gives
// "registry.bad-20240305-140709.json", then "registry.bad-20240305-140709-2.json" if that exists.
// The name is only looked up, not reserved, so the caller should use it straight away.
QString FreeNameBeside(const QString& path, const QString& why, const COleDateTime& now)
{
    const QFileInfo file(path);
    const QString suffix = file.suffix().isEmpty() ? QString() : QLatin1Char('.') + file.suffix();
    const QString start = file.absolutePath() + QLatin1Char('/') + file.completeBaseName() + QLatin1Char('.') + why +
                          QLatin1Char('-') + now.Format(u"%Y%m%d-%H%M%S").ToQString();
    QString name = start + suffix;
    for (int n = 2; QFileInfo::exists(name); ++n)
        name = start + QStringLiteral("-%1").arg(n) + suffix;
    return name;
}

CString GetAppPath()
{
    CString path;
    return GetAppPath(path);
}

CString GetCommonAppDataFolder()
{
    if (!g_commonAppDataOverride.IsEmpty()) {
        return WithTrailingSeparator(g_commonAppDataOverride.ToQString());
    }
    // cleanPath resolves the "..": the program folder "/opt/halvorn/bin/" leads to
    // "/opt/halvorn/share/halvorn/". The result follows the program when the whole tree is moved.
    return WithTrailingSeparator(QDir::cleanPath(GetAppFolder().ToQString() + QStringLiteral("../share/halvorn")));
}

void OpenProfileStores()
{
    // Saves what a store still holds for the file it had, so nothing of a former run is lost.
    AfxGetUserRegistry().Open(CRegistryStore::DefaultUserFilePath());
    // The path is fixed at this moment, so an override of the installed data has to be in place
    // before this call to affect the machine-wide defaults.
    AfxGetMachineRegistry().Open(GetCommonAppDataFolder().ToQString() + QStringLiteral("registry.json"));
}

// Reports on the user store's last open, so call it after OpenProfileStores. LoadText must be able
// to find the strings by then.
CString GetProfileOpenWarning()
{
    constexpr UINT IDS_SETTINGS_KEPT_ASIDE = 47128;
    constexpr UINT IDS_SETTINGS_LEFT_ALONE = 47129;
    const CRegistryStore& store = AfxGetUserRegistry();
    const CRegistryOpenProblem problem = store.OpenProblem();
    CString text;
    if (problem.reason.isEmpty())
        return text;
    // A path in keptAs selects the "kept aside" text and is shown in it; otherwise the text names
    // the settings file itself, which was left where it is.
    if (!problem.keptAs.isEmpty())
        text.Format(LoadText(IDS_SETTINGS_KEPT_ASIDE), CString(problem.reason).GetString(),
                    CString(QDir::toNativeSeparators(problem.keptAs)).GetString());
    else
        text.Format(LoadText(IDS_SETTINGS_LEFT_ALONE), CString(problem.reason).GetString(),
                    CString(QDir::toNativeSeparators(store.FilePath())).GetString());
    return text;
}

CString GetLanguageFilesFolder() { return GetCommonAppDataFolder() + u"lang/"; }

CString GetTempFolder() { return WithTrailingSeparator(QDir::tempPath()); }

// Remembers the override found on entry, so nested objects work as long as they are destroyed in
// reverse order, as local objects are.
ScopedCommonAppDataFolder::ScopedCommonAppDataFolder(const CString& folder) : m_previous(g_commonAppDataOverride)
{
    g_commonAppDataOverride = folder;
}

ScopedCommonAppDataFolder::~ScopedCommonAppDataFolder() { g_commonAppDataOverride = m_previous; }

int GetMachineProfileInt(const CString& section, const CString& entry, int nDefault)
{
    // Starts as the default, so a section that does not open leaves it in place. gsl::narrow
    // throws for a negative number, so nDefault must be 0 or more.
    DWORD value = gsl::narrow<DWORD>(nDefault);
    CSettingsStore store(TRUE, TRUE);
    if (store.Open(MachineProfileKey(section))) {
        store.Read(entry, value);
    }
    // A stored 4294967295 would turn into -1 in the cast below; anything above 2147483647 gives
    // the default instead.
    if (value > static_cast<DWORD>(INT_MAX)) {
        // Not a value any option can have; an installer wrote it wrongly.
        qWarning("machine-wide value %s\\%s is out of range (%u); using the default", qPrintable(section.ToQString()),
                 qPrintable(entry.ToQString()), value);
        return nDefault;
    }
    return static_cast<int>(value);
}

CString GetMachineProfileString(const CString& section, const CString& entry, const CString& strDefault)
{
    CString value = strDefault;
    CSettingsStore store(TRUE, TRUE);
    if (store.Open(MachineProfileKey(section))) {
        store.Read(entry, value);
    }
    return value;
}

CString MakeTempFilePathIn(const CString& folder, const CString& prefix, const CString& extension)
{
    // "GCAL_" is cut to "GCA" here; callers whose files are found by a longer prefix need
    // MakeTempFilePathWithPrefixIn.
    return MakeTempFilePathWithPrefixIn(folder, prefix.Left(3), extension);
}

// On success the empty file exists and belongs to the caller, who has to remove it when done.
CString MakeTempFilePathWithPrefixIn(const CString& folder, const CString& prefix, const CString& extension)
{
    // The file is made here, exclusively and readable by the user only, and handed out: a name
    // checked and then left free could be taken by anyone (or be a planted link) before it is used.
    const CString base = WithTrailingSeparator(folder.ToQString()) + prefix;
    // The upper bound is exclusive, so the start lies between 1 and 0xFFFF. A random start keeps
    // calls from all trying the same low numbers first.
    const quint32 start = QRandomGenerator::global()->bounded(1u, 0x10000u);
    for (quint32 attempt = 0; attempt < 0xFFFF; ++attempt) {
        // Walks through each number from 1 to 0xFFFF once, wrapping past 0: with start 0xFFFF the
        // first attempt gives 0xFFFF and the second gives 1.
        const quint32 unique = (start - 1 + attempt) % 0xFFFF + 1;
        CString stem;
        stem.Format(u"%s%04X.", base, unique);
        const CString result = stem + extension;
        const QFileInfo info(result.ToQString());
        // exists() follows links and is false for one whose target is gone, so links are tested
        // separately.
        if (info.exists() || info.isSymLink()) {
            continue;
        }
        QFile file(result.ToQString());
        // NewOnly makes the open fail if the name was taken after the check above, so an existing
        // file is never emptied.
        if (!file.open(QIODevice::WriteOnly | QIODevice::NewOnly, QFileDevice::ReadOwner | QFileDevice::WriteOwner)) {
            const QFileInfo now(result.ToQString());
            // Tells a lost race, where the next number may work, from a failure such as a missing
            // or read-only folder, where further attempts would be pointless.
            if (now.exists() || now.isSymLink()) {
                continue; // taken meanwhile
            }
            qWarning("cannot make a temporary file in %s: %s", qPrintable(folder.ToQString()),
                     qPrintable(file.errorString()));
            return CString();
        }
        file.close();
        return result;
    }
    qWarning("no free temporary file name left in %s", qPrintable(folder.ToQString()));
    return CString();
}

CString MakeTempFilePath(const CString& prefix, const CString& extension)
{
    return MakeTempFilePathIn(GetTempFolder(), prefix, extension);
}

CString GetToolsLogFile()
{
    // The date is read at each call, so a path kept past midnight still names the previous day's
    // log.
    return GetAppDataFolder() + u"Error Logs/HLVNTools/" + COleDateTime::GetCurrentTime().Format(u"%Y-%m-%d.log");
}

CString GetToolsLibraryLogFolder() { return GetAppDataFolder() + u"Error Logs/HLVNToolsLibrary"; }

CString GetAssignHistoryPath()
{
    const bool ownCongregation = GetForeignGroupLanguage() == GROUP_COMMAND_NONE;
    return GetAppDataFolder() + (ownCongregation ? u"AssignHistory.XML" : u"ForeignAssignHistory.XML");
}

// Works in two passes, reading all three files into memory and then writing. A failed read changes
// nothing; a failed second write leaves the first file already replaced and the other two as they
// were.
bool RestoreDefaultHistoryFiles()
{
    const CString source = GetCommonAppDataFolder();
    if (source.IsEmpty()) {
        AfxThrowFileException(CFileException::badPath, -1);
    }
    const CString target = GetAppDataFolder();
    static const char16_t* const names[] = {u"AssignHistory.XML", u"DutyAssignHistory.XML", u"ForeignAssignHistory.XML"};

    // Read every installed file before anything of the user's is touched.
    QByteArray contents[3];
    for (int i = 0; i < 3; ++i) {
        QFile file(source.ToQString() + QString::fromUtf16(names[i]));
        if (!file.open(QIODevice::ReadOnly)) {
            AfxMessageBox(QStringLiteral("%1\n\n%2").arg(file.errorString(), file.fileName()), MB_ICONERROR);
            return false;
        }
        contents[i] = file.readAll();
        // readAll returns whatever it got before an error, so without this check a shortened file
        // could replace the user's history.
        if (file.error() != QFileDevice::NoError) {
            AfxMessageBox(QStringLiteral("%1\n\n%2").arg(file.errorString(), file.fileName()), MB_ICONERROR);
            return false;
        }
    }
    for (int i = 0; i < 3; ++i) {
        CFileException error;
        if (!WriteFileAtomically(target + names[i], contents[i], &error)) {
            AfxMessageBox(error.ErrorText(), MB_ICONERROR);
            return false;
        }
    }
    return true;
}

// Hands back the handler that was installed, so a caller can put it back later.
FatalFileErrorHandler SetFatalFileErrorHandler(FatalFileErrorHandler handler)
{
    FatalFileErrorHandler previous = std::move(g_fatalFileErrorHandler);
    g_fatalFileErrorHandler = std::move(handler);
    return previous;
}

void ReportFatalFileError(DWORD error, UINT instructionId, const CString& source, const CString& target)
{
    // An installed handler takes over completely; the message box below is not shown as well.
    if (g_fatalFileErrorHandler) {
        g_fatalFileErrorHandler(error, instructionId, source, target);
        return;
    }
    CString instruction;
    instruction.LoadString(instructionId);
    // The number is read as an errno value, which is what the generic category describes.
    QString text = instruction.ToQString() + QStringLiteral("\n\n")
                   + QString::fromStdString(std::generic_category().message(static_cast<int>(error)))
                   + QStringLiteral("\n\n") + source.ToQString();
    if (!target.IsEmpty()) {
        text += QStringLiteral("\n") + target.ToQString();
    }
    AfxMessageBox(text, MB_ICONERROR);
}

// The order matters: the data folder first, then its sub-folders, then the log folders, which need
// "Error Logs" from the loop before. Repeating the call is harmless, since existing folders are
// accepted.
bool CreateDataFolders()
{
    const CString dataFolder = GetAppDataFolder();
    if (const DWORD error = EnsureDataFolderExists(dataFolder, true); error != 0) {
        ReportFatalFileError(error, 754, dataFolder, CString());
        return false;
    }
    // "Public Talk Titles" is where the user puts a titles file: the talks window names it.
    for (const char16_t* sub : {u"AssignmentSlips", u"Images", u"AutoUpdate", u"Error Logs", u"Public Talk Titles"}) {
        const CString folder = dataFolder + sub;
        if (const DWORD error = EnsureDataFolderExists(folder, false); error != 0) {
            ReportFatalFileError(error, 755, folder, CString());
            return false;
        }
    }
    const CString logs = dataFolder + u"Error Logs/";
    for (const char16_t* sub : {u"HLVNTools", u"HLVNToolsLibrary", u"HLVNToolsEmailLibrary", u"OutlookSync", u"GoogleSync"}) {
        const CString folder = logs + sub;
        if (const DWORD error = EnsureDataFolderExists(folder, false); error != 0) {
            ReportFatalFileError(error, 755, folder, CString());
            return false;
        }
    }
    return true;
}
