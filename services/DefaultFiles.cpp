/*
 * Brings the user's data folder up to date from the shared installed folder, working through one
 * fixed list of relative names. For each name the target path is worked out first; then a missing
 * file is copied, an existing data file is left alone, and an existing template is compared by
 * modification time. That comparison relies on each copy carrying the time of its source, so the
 * copying step and the refresh rule must be changed together. The first failure is shown to the
 * user and stops the run, leaving the files already copied in place.
 */
#include "services/DefaultFiles.h"

#include "platform/afx/AtomicFile.h"
#include "platform/afx/Exceptions.h"
#include "services/DataFolders.h"
#include "services/ProcessRunner.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <optional>

namespace {

constexpr UINT kInstallingFilesStringId = 756;

// Each name is a path relative to the installed folder and, except for the image that
// GetDefaultFileTarget moves, to the user's folder as well. A name's opening letters also decide
// whether it may be overwritten later, see IsDefaultReportTemplate.
std::vector<CString> MakeNames()
{
    std::vector<CString> names;
    for (const char16_t* name :
         {u"AssignHistory.XML", u"BackupLog.XML", u"CongDB--Congregation Report.css", u"CongDB--Congregation Report.xsl",
          u"CongDB--Congregation Report-Translations.xml", u"copy_paste.png", u"Custom--S-140--Student-Assignments.css",
          u"Custom--S-140--Student-Assignments.xsl", u"Custom--S-140--Student-Assignments-Button.xsl",
          u"Custom--S-140--Student-Assignments-Translations.xml", u"DutyAssignHistory.XML", u"ForeignAssignHistory.XML",
          u"HLVN_CongregationDatabase.XML", u"HLVN_PublicTalks_Info.xml", u"HLVN_PublisherDatabase.XML",
          u"HLVN_SpecialEventsDatabase.XML"}) {
        names.emplace_back(name);
    }
    for (const char16_t* code : {u"AFK", u"AMH", u"BEM", u"BGR", u"CHS", u"DEU", u"ELL", u"ENG", u"ESP", u"FIN",
                                 u"FPO", u"FRA", u"GUJ", u"HTC", u"HUN", u"HYE", u"IND", u"ITA", u"JPN", u"LIN",
                                 u"MGY", u"MLT", u"NLD", u"PAN", u"PLK", u"PTB", u"PTG", u"ROM", u"RUS", u"SRN",
                                 u"SSA", u"SWK", u"TNA", u"TSO", u"TWI", u"UKR", u"VIT"}) {
        names.push_back(CString(u"MWBData_") + code + u".XML");
    }
    for (const char16_t* name :
         {u"PublisherDB--Appointed Men.xsl", u"PublisherDB--Brothers Assignments Report - Standard Assignments.xsl",
          u"PublisherDB--Field Ministry Arrangements.xsl", u"PublisherDB--Field Service Groups.xsl",
          u"PublisherDB--Field Service Groups-Translations.xml", u"PublisherDB--Publishers Assignments Report.xsl",
          u"PublisherDB--Publishers Report.css", u"Reminders.XML", u"TMBLSchedule.xsl", u"TMBLSchedule-Duty Slips.css",
          u"TMBLSchedule-Duty Slips.xsl", u"TalkDB--Public Talk Report.css", u"TalkDB--Public Talk Report.xsl",
          u"TalkDB--Public Talk Report-Group by Category.xsl", u"TalkDB--Public Talk Report-Translations.xml",
          u"Workbook-S-140.css", u"Workbook-S-140.xsl", u"Workbook-S-140-CLM Explorer.css",
          u"Workbook-S-140-CLM Explorer.xsl", u"Workbook-S-140-Full.xsl", u"Workbook-S-140-Legacy.css",
          u"Workbook-S-140-Legacy.xsl", u"Workbook-S-140-Ministry.css", u"Workbook-S-140-Personal.css",
          u"Workbook-S-140-Personal.xsl", u"Workbook-S-140-Weekend Meeting.xsl", u"Worksheet RTL.css",
          u"Worksheet RTL.xsl", u"Worksheet.css", u"Worksheet.xsl", u"Worksheet-S-140-Weekend Meeting.css",
          u"Worksheet-S-140-Weekend Meeting.xsl", u"Worksheet-S-140-Weekend Meeting-Translations.xml"}) {
        names.emplace_back(name);
    }
    // The assignment slips: their style and the English slip form, so the slips tab works from the start.
    for (const char16_t* name :
         {u"AssignmentSlips/AssignmentSlips.css", u"AssignmentSlips/AssignmentSlips.xsl", u"AssignmentSlips/s-89-eng.jpg",
          u"AssignmentSlips/s-89-eng.css"}) {
        names.emplace_back(name);
    }
    return names;
}

// Qt reports OpenError both for a missing file and for one that cannot be opened, so a look at the
// disk tells the two apart. What fits no case becomes EIO, so the result is never 0, which callers
// read as success.
DWORD ErrorOf(const QFileDevice& file)
{
    switch (file.error()) {
    case QFileDevice::OpenError:
        return QFileInfo::exists(file.fileName()) ? EACCES : ENOENT;
    case QFileDevice::PermissionsError:
        return EACCES;
    default:
        return EIO;
    }
}

// Copies source over target through the atomic writer and gives the copy the source's time, so a
// later comparison of the two times tells an update from the user's own edit. 0 or an errno value.
DWORD CopyDefaultFile(const QString& source, const QString& target)
{
    QFile in(source);
    if (!in.open(QIODevice::ReadOnly)) {
        return ErrorOf(in);
    }
    const QByteArray bytes = in.readAll();
    // readAll returns whatever it got before a failure, so the error state has to be checked
    // before a shortened file is written over the target.
    if (in.error() != QFileDevice::NoError) {
        return EIO;
    }
    const QDateTime modified = QFileInfo(in).lastModified();
    in.close();
    CFileException error;
    if (!WriteFileAtomically(CString(target), bytes, &error)) {
        // The writer may fail without a usable system code; EIO stands in, because 0 would tell
        // the caller that the copy worked.
        return error.m_lOsError > 0 ? static_cast<DWORD>(error.m_lOsError) : EIO;
    }
    QFile out(target);
    // ReadWrite opens the file without truncating it, where WriteOnly alone would empty the fresh
    // copy. If this open fails, the copy still counts as done and keeps the time at which it was
    // written.
    if (out.open(QIODevice::ReadWrite)) {
        out.setFileTime(modified, QFileDevice::FileModificationTime);
    }
    return 0;
}

}  // namespace

const std::vector<CString>& GetDefaultFileNames()
{
    // Built on the first call and kept for the life of the program, so the returned reference
    // stays valid.
    static const std::vector<CString> names = MakeNames();
    return names;
}

bool IsDefaultReportTemplate(const CString& name)
{
    // Everything shipped under the slips folder is the program's own slip template (style sheets,
    // CSS and the form image), so a later release's slips reach users who already have them.
    for (const char16_t* prefix : {u"Work", u"Counsel", u"TMBLSchedule", u"PublisherDB", u"CongDB", u"TalkDB", u"Custom",
                                   u"AssignmentSlips/"}) {
        // The prefix is matched with case: "Worksheet.css" is a template through "Work", while
        // "MWBData_ENG.XML" and "Reminders.XML" match nothing and count as user data. A new
        // default file whose name starts with one of these prefixes becomes replaceable by a newer
        // installed copy.
        if (name.ToQString().startsWith(QString::fromUtf16(prefix), Qt::CaseSensitive)) {
            return true;
        }
    }
    return false;
}

CString GetDefaultFileTarget(const CString& name)
{
    // The image lies at the top of the installed folder but goes into the Images subfolder of the
    // user's, so source and target paths differ for this one.
    if (name == u"copy_paste.png") {
        return GetAppDataFolder() + u"Images/" + name;
    }
    return GetAppDataFolder() + name;
}

bool InstallDefaultFiles()
{
    // Held in an optional so that the failure path can end the wait cursor before the dialog
    // opens, not only when the function returns.
    std::optional<CServiceWaitCursor> waitCursor(std::in_place);
    // The error dialog that ends start-up gets the normal cursor back.
    const auto fail = [&waitCursor](DWORD error, const QString& source, const QString& target) {
        waitCursor.reset();
        ReportFatalFileError(error, kInstallingFilesStringId, CString(source), CString(target));
        return false;
    };
    const CString sourceFolder = GetCommonAppDataFolder();
    if (sourceFolder.IsEmpty()) {
        AfxThrowFileException(CFileException::badPath, -1);
    }
    for (const CString& name : GetDefaultFileNames()) {
        const QString source = (sourceFolder + name).ToQString();
        const QString target = GetDefaultFileTarget(name).ToQString();
        const QFileInfo targetInfo(target);
        if (targetInfo.exists()) {
            if (!IsDefaultReportTemplate(name)) {
                continue;
            }
            // Equal times mean an untouched copy. With an installed file of 10:00 the copy also
            // says 10:00 and is skipped; an edit at 11:00 is newer and is kept; an installed file
            // of 12:00 then replaces it. A template missing from the installed folder leaves the
            // user's copy as it is.
            const QFileInfo sourceInfo(source);
            // Only a newer installed template replaces the user's copy; an edit made since is kept.
            if (!sourceInfo.exists() || sourceInfo.lastModified() <= targetInfo.lastModified()) {
                continue;
            }
            // A read-only template is refreshed all the same.
            QFile::setPermissions(target, QFile::permissions(target) | QFileDevice::WriteOwner);
            if (const DWORD error = CopyDefaultFile(source, target); error != 0) {
                return fail(error, source, target);
            }
            continue;
        }
        // Here neither copy exists, so the program would lack the file; unlike a missing source
        // for an existing template, this ends the installation.
        if (!QFileInfo::exists(source)) {
            return fail(ENOENT, source, QString());
        }
        if (const DWORD error = CopyDefaultFile(source, target); error != 0) {
            return fail(error, source, target);
        }
    }
    return true;
}
