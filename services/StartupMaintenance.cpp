/*
 * Clears leftovers from the data folder: first whole log folders, then single files by name.
 * CleanUpLogsAndObsoleteFiles walks the two fixed lists, and the removal helpers turn each result
 * into a system error number, with 0 for success. The first failure is reported to the user and
 * ends the run, so later entries stay until the next call. Entries that do not exist are passed
 * over, which makes repeated runs harmless.
 */
#include "services/StartupMaintenance.h"

#include "platform/afx/Exceptions.h"
#include "platform/afx/File.h"
#include "services/DataFolders.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <filesystem>
#include <system_error>

namespace {

constexpr UINT kDeletingObsoleteFilesStringId = 760;

std::vector<CString> Strings(std::initializer_list<const char16_t*> items)
{
    std::vector<CString> out;
    for (const char16_t* item : items)
        out.emplace_back(item);
    return out;
}

// The system's own error of a failed removal ("Operation not permitted", "Is a directory"): the
// user needs that to mend it. 0 when the file is gone.
DWORD RemoveObsoleteFile(const QString& path)
{
    try {
        CFile::Remove(CString(path));
    } catch (const CFileException& error) {
        // EIO stands in when the exception carries no system error, because a 0 would tell the
        // caller that the file is gone.
        return error.m_lOsError > 0 ? static_cast<DWORD>(error.m_lOsError) : EIO;
    }
    return 0;
}

DWORD RemoveObsoleteFolder(const QString& path)
{
    std::error_code error;
    // This overload reports through the error code instead of throwing. A folder that is already
    // gone is no error, and symbolic links are removed themselves, not followed.
    std::filesystem::remove_all(std::filesystem::path(path.toStdU16String()), error);
    return error ? static_cast<DWORD>(error.value()) : 0;
}

}  // namespace

const std::vector<CString>& GetObsoleteLogFolders()
{
    static const std::vector<CString> folders =
        Strings({u"HLVNToolsGMailLibraryErrorLogs", u"HLVNToolsLibraryErrorLogs", u"OutlookCalIFConsoleErrorLogs"});
    return folders;
}

const std::vector<CString>& GetObsoleteDataFiles()
{
    static const std::vector<CString> files = Strings({
        u"CounselForm.css",
        u"CounselForm.xsl",
        u"OutlookCalendarTokenCache.dat",
        u"Workbook RTL.css",
        u"Workbook RTL.xsl",
        u"Workbook.css",
        u"Workbook.xsl",
        u"Workbook-off.css",
        u"Workbook-off-12h.xsl",
        u"Workbook-off-12h-PublicTalks.xsl",
        u"Workbook-off-24h.xsl",
        u"Workbook-off-PublicTalks.css",
        u"Workbook-S-140-PublicTalks.xsl",
        u"Workbook-S-140-PublicTalk-WatchtowerStudy.css",
        u"Workbook-S-140-PublicTalk-WatchtowerStudy.xsl",
        u"Workbook-S-140-PublicTalk-WatchtowerStudy-ServiceTalk v2.xsl",
        u"Workbook-S-140-PublicTalk-WatchtowerStudy-ServiceTalk.css",
        u"Workbook-S-140-PublicTalk-WatchtowerStudy-ServiceTalk.xsl",
        u"Workbook-S-140-PublicTalk-WatchtowerStudy-ServiceTalk-Songs.xsl",
        u"Workbook-S-140-PublicTalk-WatchtowerStudy-ServiceTalk-Videoconference.css",
        u"Workbook-S-140-PublicTalk-WatchtowerStudy-ServiceTalk-Videoconference.xsl",
        u"Workbook-S-140-Ministry.xsl",
        u"Workbook-S-140-RTL.css",
        u"Workbook-S-140-RTL.xsl",
        u"Workbook-S-140-Weekend Meeting Only.xsl",
        u"Workbook-S-140-Weekend Meeting Only v2.xsl",
        u"Worksheet-Next Students 2019.xsl",
    });
    return files;
}

bool CleanUpLogsAndObsoleteFiles()
{
    const CString data = GetAppDataFolder();
    for (const CString& name : GetObsoleteLogFolders()) {
        const QString folder = (data + name).ToQString();
        if (!QFileInfo(folder).isDir())
            continue;
        if (const DWORD error = RemoveObsoleteFolder(folder); error != 0) {
            ReportFatalFileError(error, kDeletingObsoleteFilesStringId, CString(folder), CString());
            return false;
        }
    }
    for (const CString& name : GetObsoleteDataFiles()) {
        // cleanPath resolves ".." in the text, so a name that leads out of the folder fails the
        // prefix test below. The slash added there matters: without it, a folder "/data/ab" would
        // also accept "/data/abc/x".
        const QString path = QDir::cleanPath((data + name).ToQString());
        // Only files of our own folder are removed.
        if (!path.startsWith(QDir::cleanPath(data.ToQString()) + u'/'))
            continue;
        const QFileInfo info(path);
        // exists() follows links and is false for a link whose target is gone; the second test
        // lets such a link be removed as well.
        if (!info.exists() && !info.isSymLink()) {
            continue;
        }
        // Adds the owner's write permission to the ones the file has, for read-only files. The
        // result is not needed: if the removal still fails, its own error is reported.
        QFile::setPermissions(path, QFile::permissions(path) | QFileDevice::WriteOwner);
        if (const DWORD error = RemoveObsoleteFile(path); error != 0) {
            ReportFatalFileError(error, kDeletingObsoleteFilesStringId, CString(path), CString());
            return false;
        }
    }
    return true;
}
