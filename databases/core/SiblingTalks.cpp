#include "databases/core/SiblingTalks.h"

#include "midweek/data/AwayTalk.h"
#include "midweek/data/PublicTalkInfo.h"
#include "platform/afx/MessageBox.h"
#include "platform/profile/RegistryStore.h"
#include "services/DataFolders.h"
#include "services/HalvornApp.h"
#include "services/Helpers.h"
#include "services/ToolsAccess.h"
#include "services/WeekHelpers.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QStringList>

#include <algorithm>

namespace {

constexpr UINT kDatabaseErrorText = 9892;      // "Database error: "
constexpr UINT kNoAccessDriverText = 9893;     // no ODBC driver for Access databases

QString Key(const char16_t* key)
{
    return QString::fromUtf16(key);
}

// Only the fixed names of the program reach a statement; a ']' would end the quoted name.
CString QuoteName(const CString& name)
{
    if (name.IsEmpty() || name.Find(u']') >= 0)
        throw Odbc::CDBException(QStringLiteral("Invalid table or column name."), QStringLiteral("42000"));
    return CString(u"[") + name + CString(u"]");
}

// The days [from, to) as bound values; a date's time of day is ignored.
std::vector<Odbc::Parameter> DayRange(const COleDateTime& from, int days)
{
    COleDateTime start;
    start.SetDate(from.GetYear(), from.GetMonth(), from.GetDay());
    return {start, start + COleDateTimeSpan(days, 0, 0, 0)};
}

// Closes the record set however the read ends.
struct SiblingRecordsetCloser
{
    Odbc::CRecordset* set;
    ~SiblingRecordsetCloser() { set->Close(); }
};

// A talk's own meeting time: the "OverrideTime" text, when it reads as a time of day.
void ReadSiblingOverrideTime(const CString& text, COleDateTime& meetingTime, bool& overrideTime)
{
    overrideTime = false;
    CString time = text;
    time.TrimRight();
    COleDateTime parsed;
    if (!time.IsEmpty() && parsed.ParseDateTime(time, VAR_TIMEVALUEONLY)) {
        meetingTime = parsed;
        overrideTime = true;
    }
}

} // namespace

COleDateTime ParseSiblingDate(const CString& text)
{
    COleDateTime date;
    if (text.IsEmpty() || !date.ParseDateTime(text))
        date.SetStatus(COleDateTime::invalid);
    return date;
}

void ReportSiblingDatabaseError(const Odbc::CDBException& e)
{
    AfxMessageBox((LoadText(kDatabaseErrorText) + CString(u" ") + CString(e.m_strError)).ToQString(), MB_ICONERROR);
}

bool IsYesValue(const CString& text)
{
    const QString t = text.ToQString().trimmed();
    if (t.compare(QStringLiteral("true"), Qt::CaseInsensitive) == 0 || t.compare(QStringLiteral("yes"), Qt::CaseInsensitive) == 0)
        return true;
    bool ok = false;
    const double value = t.toDouble(&ok);
    return ok && value != 0.0;
}

bool IsSiblingDatabaseAvailable()
{
    return CKVDXDatabase::IsProgramInstalled() && CKVDXDatabase::DatabaseExists(CString());
}

CString GetRoamingAppDataFolder()
{
    QString folder = GetAppDataFolder().ToQString();
    // The program's folder is the last part of the data folder ("…/Halvorn/").
    while (folder.endsWith(u'/') || folder.endsWith(u'\\'))
        folder.chop(1);
    const qsizetype cut = std::max(folder.lastIndexOf(u'/'), folder.lastIndexOf(u'\\'));
    return CString(cut >= 0 ? folder.left(cut + 1) : QString());
}

CString ResolveSiblingPath(const CString& path)
{
    QString p = path.ToQString();
#ifndef Q_OS_WIN
    p.replace(u'\\', u'/');
#endif
    if (p.isEmpty() || QFileInfo::exists(p))
        return CString(p);
    const QFileInfo info(p);
    const QDir folder = info.dir();
    if (!folder.exists())
        return CString(p);
    const QStringList entries = folder.entryList(QDir::Files | QDir::Hidden);
    for (const QString& entry : entries) {
        if (entry.compare(info.fileName(), Qt::CaseInsensitive) == 0)
            return CString(folder.filePath(entry));
    }
    return CString(p);
}

CKVDXDatabase::CKVDXDatabase()
{
    m_strDatabasePath = GetDatabasePath(m_bIsAccdb, m_strConnectionInfo);
    if (!DatabaseExists(m_strDatabasePath))
        return;
    // An Access runtime is what the Access driver needs on Windows; elsewhere the driver check of
    // GetAccessDriverName stands in for it.
    Open(m_strConnectionInfo);
}

CKVDXDatabase::~CKVDXDatabase()
{
    try {
        m_pRecordset.reset();
        m_database.Close();
    } catch (...) {
    }
}

CString CKVDXDatabase::GetDatabasePath(bool& isAccdb, CString& connectionInfo)
{
    isAccdb = false;
    const CRegistryStore& user = AfxGetUserRegistry();
    const QString key = Key(kOrvastelPreferencesKey);
    QString folder;
    if (user.KeyExists(key) && user.ReadString(key, QStringLiteral("WorkingFolder"), folder)) {
        QString path = folder + QStringLiteral("Orvastel");
        DWORD mode = 0;
        if (user.ReadDword(key, QStringLiteral("AccDbMode"), mode)) {
            isAccdb = mode == 1;
            path += isAccdb ? QStringLiteral(".ACCDB") : QStringLiteral(".MDB");
        }
        QString info;
        if (user.ReadString(key, QStringLiteral("JET Connection Info"), info))
            connectionInfo = CString(info);
        return ResolveSiblingPath(CString(path));
    }
    return ResolveSiblingPath(GetRoamingAppDataFolder() + CString(u"Orvastel/Orvastel.MDB"));
}

bool CKVDXDatabase::DatabaseExists(const CString& path)
{
    CString file = path;
    if (file.IsEmpty()) {
        bool accdb = false;
        CString info;
        file = GetDatabasePath(accdb, info);
    } else {
        file = ResolveSiblingPath(file);
    }
    return !file.IsEmpty() && QFileInfo(file.ToQString()).isFile();
}

bool CKVDXDatabase::IsProgramInstalled()
{
    const CRegistryStore& machine = AfxGetMachineRegistry();
    const QString key = Key(kOrvastelProgramKey);
    QString appPath;
    if (!machine.KeyExists(key) || !machine.ReadString(key, QStringLiteral("AppPath"), appPath))
        return false;
    const CString program = ResolveSiblingPath(CString(appPath));
    if (!QFileInfo(program.ToQString()).isFile())
        return false;
    CString version;
    if (!GetFileVersionString(program, version, true))
        return false;
    const QStringList parts = version.ToQString().split(u'.');
    if (parts.size() < 3)
        return false;
    const std::vector<unsigned> have = {parts[0].toUInt(), parts[1].toUInt(), parts[2].toUInt()};
    const std::vector<unsigned> least = {20, 0, 3};
    if (std::lexicographical_compare(have.begin(), have.end(), least.begin(), least.end()))
        return false;
    // The commands that ask need a running program around them.
    return QCoreApplication::instance() != nullptr;
}

CString CKVDXDatabase::GetAccessDriverName()
{
    CString result;
    QStringList drivers;
    if (Odbc::CDatabase::GetInstalledDrivers(drivers)) {
        const QString preferred = QString::fromUtf16(kPreferredAccessDriver);
        const QString pattern = QStringLiteral("(*.mdb, *.accdb)");
        QStringList candidates;
        for (const QString& name : drivers) {
            if (!name.toLower().contains(pattern))
                continue;
            candidates.append(name);
            if (CString(name).CollateNoCase(CString(preferred)) == 0) {
                result = CString(name);
                break;
            }
        }
        if (result.IsEmpty() && !candidates.isEmpty())
            result = CString(candidates.front());
        // Without the Access driver (Linux, macOS) the read-only MDB driver of mdbtools reads the file.
        if (result.IsEmpty()) {
            for (const QString& name : drivers) {
                if (name.contains(QStringLiteral("mdbtools"), Qt::CaseInsensitive)) {
                    result = CString(name);
                    break;
                }
            }
        }
    }
    if (CHalvornApp* app = AfxGetHalvornApp())
        app->WriteProfileString(u"Options", u"JET Connection Driver", result.GetString());
    return result;
}

CString CKVDXDatabase::BuildConnectionString(const CString& driver, const CString& path, const CString& password)
{
    // The SQLite driver (the tests' stand-in for an Access file) names the file "Database".
    const bool sqlite = driver.ToQString().contains(QStringLiteral("sqlite"), Qt::CaseInsensitive);
    QString name = driver.ToQString();
    CString text = CString(u"Driver={") + CString(name.replace(QStringLiteral("}"), QStringLiteral("}}"))) + CString(u"};");
    text += Odbc::CDatabase::QuoteAttribute(CString(sqlite ? u"Database" : u"DBQ"), path) + CString(u";");
    text += Odbc::CDatabase::QuoteAttribute(CString(u"Pwd"), password);
    return text;
}

void CKVDXDatabase::Open(const CString& connectionInfo)
{
    if (m_database.IsOpen() || !DatabaseExists(m_strDatabasePath))
        return;
    const CString driver = GetAccessDriverName();
    if (driver.IsEmpty()) {
        AfxMessageBox(LoadText(kNoAccessDriverText).ToQString(), MB_ICONERROR);
        return;
    }
    CString password;
    if (!connectionInfo.IsEmpty()) {
        CHalvornApp* app = AfxGetHalvornApp();
        IToolsLibraryPtr library = app ? app->m_pToolsLibrary : IToolsLibraryPtr();
        password = ToolsGetTalksDatabasePassword(library, connectionInfo);
    }
    CString connect = BuildConnectionString(driver, ResolveSiblingPath(m_strDatabasePath), password);
    try {
        m_database.OpenEx(connect, Odbc::CDatabase::noOdbcDialog);
    } catch (const Odbc::CDBException& e) {
        password = CString();
        connect = CString();
        ReportSiblingDatabaseError(e);
        return;
    }
    password = CString();
    connect = CString();
    m_pRecordset = std::make_unique<Odbc::CRecordset>(&m_database);
}

bool CKVDXDatabase::IsOpen() const
{
    return m_database.IsOpen() && m_pRecordset;
}

CString CKVDXDatabase::LocalCongregationName()
{
    CString name;
    if (!m_pRecordset)
        return name;
    m_pRecordset->Open(CString(u"SELECT * FROM [Congregations] WHERE [Local] <> 0"));
    if (!m_pRecordset->IsEOF())
        name = m_pRecordset->GetFieldValue(CString(u"Congregations"));
    m_pRecordset->Close();
    return name;
}

void CKVDXDatabase::GetLocalBrotherNames(CStringArray& names)
{
    if (!IsOpen())
        return;
    try {
        const CString local = LocalCongregationName();
        m_pRecordset->Open(
            CString(u"SELECT [Speaker] AS [Name] FROM [Congregation Speakers] WHERE [Congregation] = ? "
                    u"UNION SELECT [BrotherName] AS [Name] FROM [Brothers] WHERE [BrotherChairman] <> 0 OR "
                    u"[BrotherReader] <> 0 OR [BrotherConductorWT] <> 0 OR [BrotherHospitality] <> 0 OR "
                    u"[BrotherInterpreter] <> 0 OR [BrotherMiscellaneous] <> 0 ORDER BY [Name]"),
            {local});
        while (!m_pRecordset->IsEOF()) {
            names.Add(m_pRecordset->GetFieldValue(CString(u"Name")));
            m_pRecordset->MoveNext();
        }
        m_pRecordset->Close();
    } catch (const Odbc::CDBException& e) {
        m_pRecordset->Close();
        ReportSiblingDatabaseError(e);
    }
}

void CKVDXDatabase::FillTalkCombo(std::vector<TalkComboEntry>& entries, const CString& table, const CString& dateColumn,
                                  const CString& nameColumn, const CString& congregationColumn,
                                  std::vector<int>& matches, const COleDateTime& week)
{
    entries.clear();
    matches.clear();
    if (!IsOpen())
        return;
    entries.push_back({CString(), 0});
    const COleDateTime today = COleDateTime::GetCurrentTime();
    const CString sql = CString(u"SELECT * FROM ") + QuoteName(table) + CString(u" WHERE ") + QuoteName(dateColumn)
                        + CString(u" >= ? ORDER BY ") + QuoteName(dateColumn);
    m_pRecordset->Open(sql, {DayRange(today, 1).front()});
    const bool weekValid = week.GetStatus() == COleDateTime::valid;
    const COleDateTime monday = weekValid ? GetMondayOfWeek(week) : COleDateTime();
    while (!m_pRecordset->IsEOF()) {
        if (m_pRecordset->GetFieldValue(CString(u"Talk Number")).Trim() != CString(u"9999")) {
            const COleDateTime date = ParseSiblingDate(m_pRecordset->GetFieldValue(dateColumn));
            const CString name = m_pRecordset->GetFieldValue(nameColumn);
            const CString congregation = m_pRecordset->GetFieldValue(congregationColumn);
            const int id = m_pRecordset->GetFieldValue(CString(u"id")).ToQString().trimmed().toInt();
            CString text;
            text.Format(u"%s - %s (%s)",
                        date.GetStatus() == COleDateTime::valid ? date.Format(VAR_DATEVALUEONLY).GetString() : u"",
                        name.GetString(), congregation.GetString());
            entries.push_back({text, id});
            if (weekValid && date.GetStatus() == COleDateTime::valid) {
                const COleDateTime talkMonday = GetMondayOfWeek(date);
                if (talkMonday.GetYear() == monday.GetYear() && talkMonday.GetMonth() == monday.GetMonth()
                    && talkMonday.GetDay() == monday.GetDay())
                    matches.push_back(static_cast<int>(entries.size()) - 1);
            }
        }
        m_pRecordset->MoveNext();
    }
    m_pRecordset->Close();
    std::sort(matches.begin(), matches.end());
}

void CKVDXDatabase::ReadAwayTalk(int id, AwayTalk& talk)
{
    if (!IsOpen())
        return;
    const SiblingRecordsetCloser closer{m_pRecordset.get()};
    m_pRecordset->Open(CString(u"SELECT * FROM [Away Talks] WHERE [id] = ?"), {id});
    if (m_pRecordset->IsEOF())
        return;
    talk.Speaker = m_pRecordset->GetFieldValue(CString(u"Brother"));
    talk.Congregation = m_pRecordset->GetFieldValue(CString(u"Congregation"));
    talk.TalkNumber = m_pRecordset->GetFieldValue(CString(u"Talk Number"));
    talk.MeetingDate = ParseSiblingDate(m_pRecordset->GetFieldValue(CString(u"Talk Date")));
    const CString tentative = m_pRecordset->GetFieldValue(CString(u"Tentative"));
    talk.Confirmed = !IsYesValue(tentative);
    ReadSiblingOverrideTime(m_pRecordset->GetFieldValue(CString(u"OverrideTime")), talk.MeetingTime, talk.OverrideTime);
}

void CKVDXDatabase::ReadHomeTalk(int id, PublicTalkInfo& info)
{
    if (!IsOpen())
        return;
    const SiblingRecordsetCloser closer{m_pRecordset.get()};
    m_pRecordset->Open(CString(u"SELECT [Home Talks].*, [Public Talk Titles].[Theme] FROM [Home Talks] LEFT JOIN "
                               u"[Public Talk Titles] ON [Home Talks].[Talk Number] = [Public Talk Titles].[Talk Number] "
                               u"WHERE [Home Talks].[id] = ?"),
                       {id});
    if (m_pRecordset->IsEOF())
        return;
    auto field = [this](const char16_t* column) { return m_pRecordset->GetFieldValue(CString(column)); };
    info.PublicTalkNumber = field(u"Talk Number").ToQString().trimmed().toInt();
    info.PublicTalkTheme = field(u"Theme");
    info.PublicTalkSpeaker = field(u"Speaker");
    info.PublicTalkCongregation = field(u"Congregation");
    info.PublicTalkChairman = field(u"Chairman");
    info.WatchtowerReader = field(u"Reader");
    info.PublicTalkHospitality = field(u"Hospitality");
    info.WatchtowerConductor = field(u"Conductor");
    info.Interpreter = field(u"Interpreter");
    info.Misc = field(u"Miscellaneous");
    info.VideoConferenceHost = field(u"Video Conference Host");
    info.VideoConferenceCohost = field(u"Video Conference CoHost");
    info.MeetingDate = ParseSiblingDate(field(u"Last Given"));
    info.PublicTalkConfirmed = !IsYesValue(field(u"Tentative"));
    ReadSiblingOverrideTime(field(u"OverrideTime"), info.MeetingTime, info.OverrideTime);
}

bool CKVDXDatabase::GetWeekendAssignments(const COleDateTime& date, CStringArray& names, CStringArray& awaySpeakers,
                                          bool byWeek)
{
    names.RemoveAll();
    awaySpeakers.RemoveAll();
    for (int i = 0; i < 7; ++i)
        names.Add(CString());
    if (!IsOpen())
        return false;
    if (date.GetStatus() != COleDateTime::valid)
        return true;
    // Matched by the days themselves: week numbers of two calendars disagree in some years.
    const std::vector<Odbc::Parameter> range = byWeek ? DayRange(GetMondayOfWeek(date), 7) : DayRange(date, 1);
    const CString local = LocalCongregationName();
    m_pRecordset->Open(CString(u"SELECT [Speaker], [Congregation], [Chairman], [Reader], [Conductor], "
                               u"[Video Conference Host], [Video Conference CoHost] FROM [Home Talks] "
                               u"WHERE [Last Given] >= ? AND [Last Given] < ?"),
                       range);
    while (!m_pRecordset->IsEOF()) {
        auto field = [this](const char16_t* column) { return m_pRecordset->GetFieldValue(CString(column)); };
        if (field(u"Congregation") == local)
            names[2] = field(u"Speaker");
        names[4] = field(u"Chairman");
        names[6] = field(u"Reader");
        names[0] = field(u"Video Conference Host");
        names[1] = field(u"Video Conference CoHost");
        names[5] = field(u"Conductor");
        m_pRecordset->MoveNext();
    }
    m_pRecordset->Close();
    m_pRecordset->Open(CString(u"SELECT [Brother] FROM [Away Talks] WHERE [Talk Date] >= ? AND [Talk Date] < ?"), range);
    while (!m_pRecordset->IsEOF()) {
        awaySpeakers.Add(m_pRecordset->GetFieldValue(CString(u"Brother")));
        m_pRecordset->MoveNext();
    }
    m_pRecordset->Close();
    return true;
}
