/*
 * Keeps the XML log of backups, names automatic backups and decides when a reminder is due.
 * Writing an entry loads the log, or starts a new one, appends the entry and saves the whole
 * document again; the list is read from the same file. The reminder depends on the interval and
 * kind held in AutomaticBackupSettings and on the date of the last backup, which the profile keeps
 * as a raw double. Log failures reach the caller as exceptions, whereas an unusable date simply
 * counts as none.
 */
#include "app/core/BackupRules.h"

#include "platform/afx/Exceptions.h"
#include "platform/afx/MessageBox.h"
#include "platform/xml/XmlLimits.h"
#include "services/DataFolders.h"
#include "services/HalvornApp.h"
#include "services/XmlFile.h"

#include <QDate>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QRegularExpression>
#include <QSet>

#include <tinyxml2.h>

#include <cmath>
#include <cstddef>
#include <cstring>

namespace {

const char16_t* const kOptions = u"Options";

[[noreturn]] void ThrowFileError(const CString& path)
{
    throw CFileException(CFileException::genericException, -1, path.ToQString());
}

// "BackupLog.xml.damaged" (".damaged.1", … when taken); empty when the file could not be moved.
QString SetDamagedLogAside(const QString& path)
{
    QString aside = path + QStringLiteral(".damaged");
    // Numbers up to 999 are tried. If even the last is taken, the check below gives up rather than
    // replace an earlier damaged log.
    for (int n = 1; QFileInfo::exists(aside) && n < 1000; ++n)
        aside = path + QStringLiteral(".damaged.") + QString::number(n);
    if (QFileInfo::exists(aside) || !QFile::rename(path, aside))
        return QString();
    return aside;
}

}  // namespace

CString GetBackupLogPath()
{
    // The installed default is "BackupLog.XML": one log whatever the case of its extension.
    const CString folder = GetAppDataFolder();
    // QDir matches name filters without regard to case unless told otherwise, so this finds
    // "BackupLog.XML" too; of several, the first by name is used.
    const QStringList found = QDir(folder.ToQString())
                                  .entryList({QStringLiteral("BackupLog.xml")}, QDir::Files, QDir::Name);
    if (!found.isEmpty())
        return folder + CString(found.front());
    return folder + u"BackupLog.xml";
}

void WriteBackupLogEntry(int kind, int mode, const COleDateTime& when, const CString& zipPath)
{
    const CString path = GetBackupLogPath();
    tinyxml2::XMLDocument document;
    bool fresh = !QFileInfo::exists(path.ToQString());
    if (!fresh) {
        QFile file(path.ToQString());
        if (!file.open(QIODevice::ReadOnly)) {
            // Not readable at all: the loader says why.
            if (!LoadXmlDocument(path, document))
                ThrowFileError(path);
        } else {
            // One byte more than the limit is enough for the size check to notice a file that is
            // too long, without reading all of it.
            const QByteArray bytes = file.read(XmlLimits::kMaxFileBytes + 1);
            // Closed before the log may be renamed below, as Windows refuses to rename a file that
            // is open.
            file.close();
            // Checked as every reader checks a file (size, CDATA or text beside the root): a log the
            // list refuses would also be refused by the save, at every backup from now on.
            const bool parsed = XmlLimits::CheckXmlText(bytes.constData(), static_cast<std::size_t>(bytes.size())).isEmpty()
                                && document.Parse(bytes.constData(), static_cast<size_t>(bytes.size())) == tinyxml2::XML_SUCCESS
                                && document.FirstChildElement("BackupLog");
            if (!parsed) {
                // A damaged log must not stop every backup (and every close) from now on: it is kept
                // for the user under another name and a new one is started.
                const QString aside = SetDamagedLogAside(path.ToQString());
                // A damaged log that can't be moved stops here, since saving a new one would
                // overwrite it.
                if (aside.isEmpty())
                    ThrowFileError(path);
                CString text;
                text.Format(u"The backup log \"%s\" was damaged. It has been kept as \"%s\" and a new log has been started.",
                            path.GetString(), CString(aside).GetString());
                AfxMessageBox(text.ToQString(), MB_ICONWARNING);
                // A failed parse can leave nodes behind; they must go before the new declaration
                // and root are added.
                document.Clear();
                fresh = true;
            }
        }
    }
    if (fresh) {
        document.InsertEndChild(document.NewDeclaration());
        document.InsertEndChild(document.NewElement("BackupLog"));
    }
    tinyxml2::XMLElement* root = document.FirstChildElement("BackupLog");
    // Only a document that came through LoadXmlDocument can lack the root here; the other paths
    // have checked for it or just made it.
    if (!root)
        throw CMemoryException();
    tinyxml2::XMLElement* entry = document.NewElement("LogEntry");
    root->InsertEndChild(entry);
    // Any other kind leaves the attribute out, and the mode below is treated the same way.
    if (kind == 1)
        entry->SetAttribute("Type", "Complete");
    else if (kind == 2)
        entry->SetAttribute("Type", "Essential");
    if (mode == 0)
        entry->SetAttribute("Mode", "Automatic");
    else if (mode == 1)
        entry->SetAttribute("Mode", "Manual");
    // A file date reads the same after a change of the user's locale.
    entry->SetAttribute("Date", when.Format(u"%Y-%m-%d").ToQString().toUtf8().constData());
    // The list shows this time. For 15:05 it holds "15:05" and Time12 holds "03:05", which has no
    // mark for morning or afternoon.
    entry->SetAttribute("Time24", when.Format(u"%H:%M").ToQString().toUtf8().constData());
    entry->SetAttribute("Time12", when.Format(u"%I:%M").ToQString().toUtf8().constData());
    entry->SetText(zipPath.ToQString().toUtf8().constData());
    if (!SaveXmlDocument(path, document))
        ThrowFileError(path);
}

std::vector<BackupLogRow> ReadBackupLogRows(const CString& logPath)
{
    // No backup made yet: nothing to list, nothing wrong.
    if (!QFileInfo::exists(logPath.ToQString()))
        return {};
    tinyxml2::XMLDocument document;
    if (!LoadXmlDocument(logPath, document))
        ThrowFileError(logPath);
    const tinyxml2::XMLElement* root = document.FirstChildElement("BackupLog");
    if (!root)
        throw CMemoryException();
    std::vector<BackupLogRow> rows;
    QSet<QString> seen;
    for (const tinyxml2::XMLElement* entry = root->FirstChildElement("LogEntry"); entry;
         entry = entry->NextSiblingElement("LogEntry")) {
        const QString path = QString::fromUtf8(entry->GetText() ? entry->GetText() : "");
        // One row per path, taken from its first entry in the file. Entries without text share the
        // empty path and so give one row together.
        if (seen.contains(path))
            continue;
        seen.insert(path);
        const char* date = entry->Attribute("Date");
        const char* time = entry->Attribute("Time24");
        const QString when = QString::fromUtf8(date ? date : "") + u' ' + QString::fromUtf8(time ? time : "");
        rows.push_back({CString(when), CString(path)});
    }
    return rows;
}

CString MakeAutomaticBackupPath(const CString& folder, int kind, const COleDateTime& when)
{
    CString name;
    // A full backup on 5 March 2024 at 14:07 becomes "HLVN-BACKUP-FULL-D20240305-T1407.ZIP".
    // IsAutomaticBackupName recognises exactly this form, so the two must change together.
    name.Format(kind == 1 ? u"HLVN-BACKUP-FULL-%s.ZIP" : u"HLVN-BACKUP-ESSENTIAL-%s.ZIP",
                when.Format(u"D%Y%m%d-T%H%M").GetString());
    if (folder.IsEmpty())
        return name;
    CString path = folder;
    path.Replace(u'\\', u'/');
    // "D:\Backup" becomes "D:/Backup/", while a folder that already ends in a separator doesn't
    // get a second one.
    if (path.Right(1) != u"/")
        path += u"/";
    return (path + name).Left(260);
}

bool IsAutomaticBackupName(const CString& name)
{
    // The match is case-sensitive and covers the whole name. Digits are only counted, so an
    // impossible date passes as well.
    static const QRegularExpression automatic(QStringLiteral("^HLVN-BACKUP-(FULL|ESSENTIAL)-D\\d{8}-T\\d{4}\\.ZIP$"));
    return automatic.match(name.ToQString()).hasMatch();
}

void AutomaticBackupSettings::Load()
{
    CHalvornApp& app = TheApp();
    // The program's own profile comes first and the machine's value serves as its default. With
    // neither, kind and interval are 0, which means no reminder. Once Save has run, the machine's
    // values no longer show through.
    folder = app.GetProfileString(kOptions, u"BackupAtShutdownLocalPath",
                                  GetMachineProfileString(kOptions, u"BackupAtShutdownLocalPath", u""));
    kind = app.GetProfileInt(kOptions, u"BackupAtShutdownWhat", GetMachineProfileInt(kOptions, u"BackupAtShutdownWhat", 0));
    mode = app.GetProfileInt(kOptions, u"BackupAtShutdownMode", GetMachineProfileInt(kOptions, u"BackupAtShutdownMode", 1));
    interval = app.GetProfileInt(kOptions, u"BackupPromptMode", GetMachineProfileInt(kOptions, u"BackupPromptMode", 0));
}

void AutomaticBackupSettings::Save() const
{
    CHalvornApp& app = TheApp();
    app.WriteProfileString(kOptions, u"BackupAtShutdownLocalPath", folder);
    app.WriteProfileInt(kOptions, u"BackupAtShutdownWhat", kind);
    app.WriteProfileInt(kOptions, u"BackupAtShutdownMode", mode);
    app.WriteProfileInt(kOptions, u"BackupPromptMode", interval);
}

std::optional<COleDateTime> ReadLastBackupDate()
{
    QByteArray data;
    // The size is checked first because the copy below takes exactly the 8 bytes that
    // WriteLastBackupDate stores.
    if (!TheApp().GetProfileBinary(kOptions, u"BackupLastBackupDate", data) || data.size() != 8)
        return std::nullopt;
    double value = 0;
    std::memcpy(&value, data.constData(), 8);
    // Eight arbitrary bytes can also form a NaN or an infinity, which must not reach the date
    // class.
    if (!std::isfinite(value))
        return std::nullopt;
    COleDateTime when(value);
    if (when.GetStatus() != COleDateTime::valid)
        return std::nullopt;
    return when;
}

void WriteLastBackupDate(const COleDateTime& when)
{
    const double value = when.m_dt;
    TheApp().WriteProfileBinary(kOptions, u"BackupLastBackupDate", reinterpret_cast<const BYTE*>(&value), 8);
}

int WholeDaysBetween(const COleDateTime& last, const COleDateTime& now)
{
    const double days = (now - last).GetTotalDays();
    // The cast cuts toward zero, so a difference of exactly 7 days that comes out as 6.999999
    // would count as 6. Half a second, about 0.0000058 days, lifts it to 7.0000048. Negative
    // differences are widened the other way.
    const double halfSecond = 0.5 / 86400.0;
    return static_cast<int>(days < 0 ? days - halfSecond : days + halfSecond);
}

bool IsBackupReminderDue(int interval, int kind, const std::optional<COleDateTime>& last, const COleDateTime& now)
{
    if (interval == 0 || kind == 0)
        return false;
    // Without a known last backup the reminder is due at once, before the interval's length is
    // looked at.
    if (!last)
        return true;
    // Elapsed days count, not calendar dates: a backup on Monday at 18:00 is not yet due on
    // Tuesday at 09:00 with interval 1. A last date in the future gives a negative or zero count
    // and no reminder.
    const int days = WholeDaysBetween(*last, now);
    switch (interval) {
    case 1:
        return days >= 1;
    case 2:
        return days >= 7;
    case 3:
        return days >= 30;
    default:
        return false;
    }
}
