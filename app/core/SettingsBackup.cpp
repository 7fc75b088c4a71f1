/*
 * Makes and restores settings archives, reporting through callbacks instead of showing anything
 * itself. A backup exports the registry to files, adds them and the data folder's files to one
 * writer, and deletes the exports once the writer is done. A restore checks the archive, extracts
 * it under a CRestoreUndo and only then imports the registry files. A step that fails before the
 * undo is committed brings back files and settings together, so the order of these steps matters.
 */
#include "app/core/SettingsBackup.h"

#include "app/core/RegistryArchive.h"
#include "app/core/SettingsArchive.h"
#include "services/DataFolders.h"
#include "services/HalvornApp.h"

#include <QFile>
#include <QTemporaryDir>

#include <exception>

namespace {

void ReportError(const std::function<void(const QString&)>& error, const QString& text)
{
    if (error)
        error(text);
}

constexpr UINT IDS_RESTORE_REFUSED_WHOLE = 47853;

CString TableText(UINT id)
{
    CString text;
    text.LoadString(id);
    return text;
}

}  // namespace

bool IsRegistryFileEntry(const QString& entryName)
{
    // The 16 characters compared are exactly "RegistrySchedule", so "RegistryScheduleType3.BIN"
    // counts. The test is case-sensitive and starts at the front of the entry name, so the same
    // file inside a sub-folder does not count.
    return entryName == u"Registry.BIN" || entryName.left(16) == u"RegistrySchedule";
}

bool WriteSettingsArchive(const CString& zipPath, int kind, const SettingsBackupCallbacks& callbacks)
{
    CHalvornApp& app = TheApp();
    const CString appKey = app.GetAppRegistryPath();
    const CString dataFolder = GetAppDataFolder();

    // A private folder in the temporary folder, so that two backups (or two users) never share the file.
    QTemporaryDir tempFolder(GetTempFolder().ToQString() + QStringLiteral("HalvornBackup-XXXXXX"));
    if (!tempFolder.isValid()) {
        ReportError(callbacks.error, QStringLiteral("The temporary folder could not be used: %1").arg(tempFolder.errorString()));
        return false;
    }
    // The export disappears with tempFolder when the function returns, so tempFolder has to live
    // until WriteAndClose is through.
    const CString registryFile(tempFolder.filePath(QStringLiteral("Registry.BIN")));
    RegistryArchive registry;
    if (!registry.SaveRegistryArchive(appKey, registryFile, 0))
        return false;

    CSettingsArchiveWriter writer;
    if (!writer.NewZip(zipPath)) {
        ReportError(callbacks.error, writer.GetLastErrorText());
        return false;
    }
    writer.SetComment(kSettingsArchiveComment);
    writer.SetBaseFolder(dataFolder);

    QStringList remembered;
    if (!writer.AddFileAs(registryFile, QStringLiteral("Registry.BIN")))
        ReportError(callbacks.error, writer.GetLastErrorText());

    const int typeCount = app.GetProfileInt(u"", u"NumScheduleTypes", 0);
    // Types count from 1: with two types, the keys ending in ScheduleType1 and ScheduleType2 go to
    // RegistryScheduleType1.BIN and RegistryScheduleType2.BIN. A type whose export fails is
    // skipped.
    for (int n = 1; n <= typeCount; ++n) {
        CString file;
        file.Format(u"%sRegistryScheduleType%d.BIN", dataFolder.GetString(), n);
        CString typeKey;
        typeKey.Format(u"%s\\ScheduleType%d", appKey.GetString(), n);
        if (!registry.SaveRegistryArchive(typeKey, file, static_cast<UINT>(n)))
            continue;
        if (!writer.AddFileWithoutFolder(file))
            ReportError(callbacks.error, writer.GetLastErrorText());
        // Remembered even when adding failed, because the export lies in the data folder either
        // way.
        remembered.append(file.ToQString());
    }

    // Patterns ignore case, so the last one also holds back the RegistryScheduleType exports,
    // which were added above and would otherwise be picked up again by "*.*".
    writer.SetExclusions({QStringLiteral("exp*.html"), QStringLiteral("mwe*.xml"), QStringLiteral("mwp*.xml"),
                          QStringLiteral("sre*.xsl"), QStringLiteral("srt*.xsl"), QStringLiteral("gcal_*.tmp"),
                          QStringLiteral("*.bin3"), QStringLiteral("RegistryScheduleType*.bin")});
    writer.AppendFiles(u"*.*", false);
    if (kind == 1) {
        // This list replaces the previous one: a name like mwe1.xml is left out of the data
        // folder's own files but taken from the slips folder.
        writer.SetExclusions({QStringLiteral("exp*.html"), QStringLiteral("mwa*.xml")});
        writer.AppendFiles(u"AssignmentSlips/*", true);
    }

    const bool written = writer.WriteAndClose(callbacks.progress, callbacks.cancel);
    if (!written && !writer.WasCancelled())
        ReportError(callbacks.error, writer.GetLastErrorText());
    // Done after success, failure and cancellation alike, but not sooner, as the writer needs its
    // source files until it has finished.
    for (const QString& file : remembered)
        QFile::remove(file);
    return written;
}

SettingsRestoreOutcome RestoreSettingsArchiveFiles(const CString& zipPath, const CString& dataFolder,
                                                   const SettingsRestoreCallbacks& callbacks)
{
    // The result starts as OpenFailed, so the return after a failed Open need not set it.
    SettingsRestoreOutcome outcome;
    CSettingsArchiveReader reader;
    if (!reader.Open(zipPath)) {
        ReportError(callbacks.error, reader.GetLastErrorText());
        return outcome;
    }
    const CString comment = reader.GetComment();
    // After this notice an old archive takes the same path as a current one.
    if (comment == kOldSettingsArchiveComment) {
        if (callbacks.oldFormat)
            callbacks.oldFormat();
    } else if (comment != kSettingsArchiveComment) {
        outcome.result = SettingsRestoreResult::NotAnArchive;
        return outcome;
    }
    if (!reader.CheckEntries()) {
        // The archive is refused whole: the user is told that nothing changed, not only why.
        ReportError(callbacks.error, reader.GetLastErrorText() + u'\n' + TableText(IDS_RESTORE_REFUSED_WHOLE).ToQString());
        outcome.result = SettingsRestoreResult::Refused;
        return outcome;
    }

    const QString folder = dataFolder.ToQString();
    const auto& entries = reader.GetEntries();
    const int count = static_cast<int>(entries.size());
    QStringList registryFiles;
    CRestoreUndo undo(folder);
    // All or nothing: an entry that cannot be restored (damaged, unwritable) puts every file back,
    // so the data folder is never half one backup and half the files it had.
    const auto fail = [&](QString text, const QString& entryName) {
        undo.Rollback();
        if (text.trimmed().isEmpty())
            text = QStringLiteral("The archive entry \"%1\" could not be restored.").arg(entryName);
        ReportError(callbacks.error, text);
        outcome.result = SettingsRestoreResult::Failed;
        return outcome;
    };
    // Declared outside the try so that the catch can name the entry being restored.
    QString name;
    try {
        for (int i = 0; i < count; ++i) {
            name = entries[static_cast<std::size_t>(i)].name;
            // Three entries give 33, 66 and 100 percent. For a name without a slash lastIndexOf is
            // -1, so mid(0) shows it whole.
            if (callbacks.progress)
                callbacks.progress((i + 1) * 100 / std::max(count, 1), name.mid(name.lastIndexOf(u'/') + 1));
            if (!reader.ExtractEntry(i, folder, &undo))
                return fail(reader.GetLastErrorText(), name);
            if (IsRegistryFileEntry(name))
                registryFiles.append(CSettingsArchiveReader::TargetPath(folder, name));
        }
    } catch (const std::exception& error) {
        return fail(QString::fromLocal8Bit(error.what()), name);
    }
    reader.Close();

    // The settings come with the files or not at all: every registry file is read before the
    // program's key is replaced, in one save, and a failure puts the files back too. The settings
    // file is in the journal first, so a kill before "done" undoes both.
    const int r = static_cast<int>(registryFiles.size());
    if (r > 0) {
        if (callbacks.progress)
            callbacks.progress((count + r) * 100 / (count + r), TableText(586).ToQString());
        if (!undo.KeepSettingsAside())
            return fail(QStringLiteral("The current settings could not be kept aside, so none were restored."), QString());
        std::vector<CString> files;
        for (const QString& file : registryFiles)
            files.emplace_back(file);
        CString error;
        if (!RegistryArchive::RestoreRegistryArchives(files, error))
            return fail(error.ToQString(), QString());
        for (const QString& file : registryFiles)
            QFile::remove(file);
        outcome.registryImported = true;
    }
    // Without this call the destructor of undo would roll the finished restore back.
    undo.Commit();
    outcome.result = SettingsRestoreResult::Restored;
    return outcome;
}
