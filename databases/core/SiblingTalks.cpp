/*
 * Reads an Orvastel talks database through a separate reader process and answers queries from the
 * copy it keeps in memory. Constructing a CKVDXDatabase locates the file, builds a connection
 * string from driver, path and password, and lets RunSiblingReader fill m_tables with the tables
 * of TableNames. The queries then fetch a table through Table and a cell through SiblingField,
 * which throw a CDBException when either cannot be had, and turn the text into dates, numbers and
 * flags with the small parsers. An open that fails leaves the object closed, and the queries that
 * fill lists or records then return without data.
 */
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
#include <QDeadlineTimer>
#include <QEventLoop>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QStringList>

#include <algorithm>
#include <cmath>

namespace {

// A driver that takes longer than this over a talks database has hung.
int g_readerTimeoutMs = 120000;

constexpr UINT kDatabaseErrorText = 9892;      // "Database error: "
constexpr UINT kNoAccessDriverText = 9893;     // no ODBC driver for Access databases
// In bytes. It is tested between two slices of waiting, so the reply may pass it by what one slice
// brings before the reader is stopped.
constexpr qint64 kReaderReplyLimit = 256 * 1024 * 1024;

QString Key(const char16_t* key)
{
    return QString::fromUtf16(key);
}

// The day of a date, for comparisons that ignore the time of day.
qint64 DayNumber(const COleDateTime& date)
{
    // The whole part of an Automation date is the day, the fraction the time: 17 March 2024, 13:30
    // is 45368.5625 and gives 45368.
    return static_cast<qint64>(std::floor(date.m_dt));
}

// Text equality as Access compares text: without regard to case.
bool SameText(const CString& a, const CString& b)
{
    return a.CompareNoCase(b) == 0;
}

int ToInt(const CString& text, bool* ok = nullptr)
{
    // Text that is no number gives 0; a caller that must tell this from a real 0 passes ok.
    return text.ToQString().trimmed().toInt(ok);
}

// A talk's own meeting time: the "OverrideTime" text, when it reads as a time of day.
void ReadSiblingOverrideTime(const CString& text, COleDateTime& meetingTime, bool& overrideTime)
{
    // The flag is reset on each call, but the meeting time changes only when a time was read, so
    // the caller's own time stays in place otherwise.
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

// Does not throw: text that is no date comes back with the status invalid, which callers test
// before they use the value. The two fixed forms go first because the parser at the end depends on
// the locale and could swap day and month.
COleDateTime ParseSiblingDate(const CString& text)
{
    COleDateTime date;
    const QString t = text.ToQString().trimmed();
    // The forms the drivers write whatever the user's locale: "2024-03-17 13:30:00" and, from the
    // MDB Tools driver in the reader's C locale, "03/17/24 13:30:00".
    static const QRegularExpression iso(QStringLiteral(R"(^(\d{4})-(\d{1,2})-(\d{1,2})(?:[ T](\d{1,2}):(\d{2})(?::(\d{2}))?)?$)"));
    static const QRegularExpression us(QStringLiteral(R"(^(\d{1,2})/(\d{1,2})/(\d{2}|\d{4})(?: (\d{1,2}):(\d{2})(?::(\d{2}))?)?$)"));
    // Groups 4 to 6 are hour, minute and second in both patterns, so one SetDateTime call serves
    // either. Groups that are missing read as 0, which makes a date without a time midnight.
    QRegularExpressionMatch m = iso.match(t);
    int year = 0, month = 0, day = 0;
    if (m.hasMatch()) {
        year = m.captured(1).toInt();
        month = m.captured(2).toInt();
        day = m.captured(3).toInt();
    } else if ((m = us.match(t)).hasMatch()) {
        // Month first here: "03/17/24" gives month 3, day 17 and year 24, which becomes 2024;
        // "03/17/85" becomes 1985. A year of four digits is taken as it stands.
        month = m.captured(1).toInt();
        day = m.captured(2).toInt();
        year = m.captured(3).toInt();
        // Two digits as Automation reads them: 00-29 are 2000-2029, 30-99 are 1930-1999.
        if (m.captured(3).size() == 2)
            year += year < 30 ? 2000 : 1900;
    }
    // Year 0 means that neither pattern gave a year, and the text goes on to the locale's parser.
    if (year > 0) {
        // "2024-02-31" fits the pattern but is no day. It is returned as invalid right here and
        // gets no second reading by the locale's parser.
        if (date.SetDateTime(year, month, day, m.captured(4).toInt(), m.captured(5).toInt(), m.captured(6).toInt()) != 0)
            date.SetStatus(COleDateTime::invalid);
        return date;
    }
    if (t.isEmpty() || !date.ParseDateTime(text))
        date.SetStatus(COleDateTime::invalid);
    return date;
}

void ReportSiblingDatabaseError(const Odbc::CDBException& e)
{
    AfxMessageBox((LoadText(kDatabaseErrorText) + CString(u" ") + CString(e.m_strError)).ToQString(), MB_ICONERROR);
}

bool IsYesValue(const CString& text)
{
    // Drivers write a yes/no column as a word or as a number, so both are taken. "True", "yes",
    // "1" and "-1" are yes; "0", "no" and an empty text are not.
    const QString t = text.ToQString().trimmed();
    if (t.compare(QStringLiteral("true"), Qt::CaseInsensitive) == 0 || t.compare(QStringLiteral("yes"), Qt::CaseInsensitive) == 0)
        return true;
    bool ok = false;
    const double value = t.toDouble(&ok);
    return ok && value != 0.0;
}

bool IsSiblingDatabaseAvailable()
{
    // Elsewhere than on Windows Orvastel is never installed: the file the user chose is what counts.
    if (CKVDXDatabase::GetChosenDatabasePath().IsEmpty() && !CKVDXDatabase::IsProgramInstalled())
        return false;
    // GetDatabasePath hands out the file type and connection setting along with the path; just the
    // path matters here.
    bool accdb = false;
    CString info;
    const QFileInfo file(CKVDXDatabase::GetDatabasePath(accdb, info).ToQString());
    return file.isFile() && file.isReadable();
}

CString GetRoamingAppDataFolder()
{
    QString folder = GetAppDataFolder().ToQString();
    // The program's folder is the last part of the data folder ("…/Halvorn/").
    while (folder.endsWith(u'/') || folder.endsWith(u'\\'))
        folder.chop(1);
    // After the loop "/data/Halvorn/" is "/data/Halvorn"; cutting behind its last separator leaves
    // "/data/", with the separator kept so that a name can be appended. A path without any
    // separator gives an empty text.
    const qsizetype cut = std::max(folder.lastIndexOf(u'/'), folder.lastIndexOf(u'\\'));
    return CString(cut >= 0 ? folder.left(cut + 1) : QString());
}

// Finds a file whose name differs from the stored one in case, which matters on file systems that
// tell case apart. Only the last part is matched this way; the folder must exist as written. When
// nothing matches the path comes back as it is, so a result does not mean that the file exists.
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

CString SiblingField(const Odbc::TextTable& table, const QStringList& row, const QString& column)
{
    // A row too short for the column is treated like a missing column: callers get an exception,
    // not an empty text that would look like data.
    const int index = table.Column(column);
    if (index < 0 || index >= row.size())
        throw Odbc::CDBException(QStringLiteral("Column not found: %1").arg(column), QStringLiteral("42S22"));
    return CString(row[index]);
}

CString SiblingField(const Odbc::TextTable& table, const QStringList& row, const char16_t* column)
{
    return SiblingField(table, row, QString::fromUtf16(column));
}

// Hands back the former limit so that the caller can put it back afterwards.
int SetSiblingReaderTimeout(int milliseconds)
{
    const int previous = g_readerTimeoutMs;
    g_readerTimeoutMs = milliseconds;
    return previous;
}

bool RunSiblingReader(const CString& connect, const QStringList& tables, std::map<QString, Odbc::TextTable>& out,
                      QString& state, QString& error)
{
    // The tables are emptied and the general ODBC state is set first, so each early return below
    // only has to supply its error text.
    out.clear();
    state = QStringLiteral("HY000");
    QString program = GetAppFolder().ToQString() + QString::fromUtf16(kSiblingReaderProgram);
#ifdef Q_OS_WIN
    program += QStringLiteral(".exe");
#endif
    if (!QFileInfo(program).isExecutable()) {
        error = QStringLiteral("The database reader %1 is missing.").arg(QDir::toNativeSeparators(program));
        return false;
    }
    QProcess reader;
    reader.setProcessChannelMode(QProcess::SeparateChannels);
    // The tables come back on standard output. Messages of a driver go to the null device, so they
    // neither mix with the reply nor fill a pipe that nobody reads.
    reader.setStandardErrorFile(QProcess::nullDevice());
    reader.start(program, tables);
    if (!reader.waitForStarted(30000)) {
        error = QStringLiteral("The database reader %1 could not be started.").arg(QDir::toNativeSeparators(program));
        return false;
    }
    // The password travels on the pipe, never on the command line.
    QByteArray secret = connect.ToQString().toUtf8();
    reader.write(secret);
    secret.fill('\0');
    // Closing the channel gives the reader its end of input. No length or end mark is sent, so
    // this is what tells it that the connection string is complete.
    reader.closeWriteChannel();
    // The wait is on the process itself, so the deadline holds with or without an event loop (a
    // benchmark or tool has none); between slices the windows still repaint.
    const QDeadlineTimer deadline(g_readerTimeoutMs);
    const bool events = QCoreApplication::instance() != nullptr;
    QByteArray reply;
    bool tooLarge = false;
    bool timedOut = false;
    // Waits in slices of at most 50 ms. The clamp also keeps a negative remaining time away from
    // waitForFinished, which would take it as a wait without limit.
    while (!reader.waitForFinished(static_cast<int>(std::clamp<qint64>(deadline.remainingTime(), 0, 50)))) {
        // waitForFinished also returns false for a process that has already ended, for instance
        // while events were being processed. Without this test the loop would run on to the
        // deadline and report a timeout.
        if (reader.state() == QProcess::NotRunning)
            break;
        // Collected in each slice so that the size limit takes effect while the reader is still
        // sending.
        reply += reader.readAllStandardOutput();
        if (reply.size() > kReaderReplyLimit) {
            tooLarge = true;
            break;
        }
        if (deadline.hasExpired()) {
            timedOut = true;
            break;
        }
        // User input stays queued during the wait, so no second command can be started from a
        // click in the middle of this one.
        if (events)
            QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    }
    // Still running means that the loop gave up on time or size. The process is ended and waited
    // for, because a QProcess should not be destroyed while its child runs.
    if (reader.state() != QProcess::NotRunning) {
        reader.kill();
        reader.waitForFinished(5000);
    }
    // Takes what arrived since the last slice. For a reader that finishes within the first wait,
    // this is the whole reply.
    reply += reader.readAllStandardOutput();
    // The two reasons found here are tested before the exit status: a killed process also counts
    // as crashed, and a timeout would otherwise be reported as a driver that stopped.
    if (timedOut) {
        error = QStringLiteral("The database driver did not finish reading the file: it may be damaged.");
        return false;
    }
    if (tooLarge) {
        error = QStringLiteral("The database driver gave more data than this database can hold: the file may be damaged.");
        return false;
    }
    if (reader.exitStatus() != QProcess::NormalExit) {
        error = QStringLiteral("The database driver stopped while reading the file: it may be damaged.");
        return false;
    }
    // A normal end does not yet mean success: the reply itself says whether the tables were read,
    // and decoding it sets the error when they were not.
    return Odbc::DecodeTables(reply, out, state, error);
}

CKVDXDatabase::CKVDXDatabase()
{
    // A missing file leaves the object closed without a message. A file that is there but cannot
    // be opened is reported by Open, which shows a message and does not throw, so IsOpen has to be
    // asked after construction.
    m_strDatabasePath = GetDatabasePath(m_bIsAccdb, m_strConnectionInfo);
    if (!DatabaseExists(m_strDatabasePath))
        return;
    // An Access runtime is what the Access driver needs on Windows; elsewhere the driver check of
    // GetAccessDriverName stands in for it.
    Open(m_strConnectionInfo);
}

CKVDXDatabase::~CKVDXDatabase() = default;

CString CKVDXDatabase::GetChosenDatabasePath()
{
    CHalvornApp* app = AfxGetHalvornApp();
    CString path = app ? app->GetProfileString(u"Options", kSiblingDatabaseOption, u"") : CString();
    path.Trim();
    return path;
}

// Storing an empty path takes the choice back: GetDatabasePath then goes by Orvastel's own
// settings again.
void CKVDXDatabase::SetChosenDatabasePath(const CString& path)
{
    CString value = path;
    value.Trim();
    if (CHalvornApp* app = AfxGetHalvornApp())
        app->WriteProfileString(u"Options", kSiblingDatabaseOption, value.GetString());
}

// The file the user chose comes first, then the folder in Orvastel's settings, then a default
// place beside the program's data folder. The connection info is written only when the setting
// exists, so callers pass in an empty text.
CString CKVDXDatabase::GetDatabasePath(bool& isAccdb, CString& connectionInfo)
{
    isAccdb = false;
    const CRegistryStore& user = AfxGetUserRegistry();
    const QString key = Key(kOrvastelPreferencesKey);
    QString folder;
    const bool preferences = user.KeyExists(key);
    const CString chosen = GetChosenDatabasePath();
    if (!chosen.IsEmpty()) {
        // The password of the database stays Orvastel's setting.
        QString info;
        if (preferences && user.ReadString(key, QStringLiteral("JET Connection Info"), info))
            connectionInfo = CString(info);
        // For a chosen file the extension decides the type; the mode in Orvastel's settings is not
        // asked.
        isAccdb = chosen.ToQString().endsWith(QStringLiteral(".accdb"), Qt::CaseInsensitive);
        return ResolveSiblingPath(chosen);
    }
    if (preferences && user.ReadString(key, QStringLiteral("WorkingFolder"), folder)) {
        // The base name is appended as is, so the folder must end with a separator. "D:\Data\"
        // with mode 1 gives "D:\Data\Orvastel.ACCDB", with any other mode "D:\Data\Orvastel.MDB".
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

// An empty path asks about the file that GetDatabasePath would pick. A folder of that name does
// not count as a database.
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
    // The key alone is not enough: the program file it points to must exist and carry a version
    // that is recent enough.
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
    // Compared number by number from the left: 20.0.2 is too old, 20.0.3 is the first accepted,
    // and 20.1.0 passes because its second number already decides. A part that is no number counts
    // as 0.
    const std::vector<unsigned> have = {parts[0].toUInt(), parts[1].toUInt(), parts[2].toUInt()};
    const std::vector<unsigned> least = {20, 0, 3};
    if (std::lexicographical_compare(have.begin(), have.end(), least.begin(), least.end()))
        return false;
    // The commands that ask need a running program around them.
    return QCoreApplication::instance() != nullptr;
}

// Prefers the known Access driver, then the first other driver that takes both file types, then
// the one of mdbtools. Empty means that none of them is installed.
CString CKVDXDatabase::GetAccessDriverName()
{
    CString result;
    QStringList drivers;
    if (Odbc::CDatabase::GetInstalledDrivers(drivers)) {
        const QString preferred = QString::fromUtf16(kPreferredAccessDriver);
        const QString pattern = QStringLiteral("(*.mdb, *.accdb)");
        QStringList candidates;
        for (const QString& name : drivers) {
            // The name must contain the whole pattern, so a driver listed for *.mdb alone is no
            // candidate.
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
    // Written on each call, also when no driver was found, so the option shows the result of the
    // latest search.
    if (CHalvornApp* app = AfxGetHalvornApp())
        app->WriteProfileString(u"Options", u"JET Connection Driver", result.GetString());
    return result;
}

CString CKVDXDatabase::BuildConnectionString(const CString& driver, const CString& path, const CString& password)
{
    // The SQLite driver (the tests' stand-in for an Access file) names the file "Database".
    const bool sqlite = driver.ToQString().contains(QStringLiteral("sqlite"), Qt::CaseInsensitive);
    // In an ODBC connection string a closing brace ends a braced value, so one inside the name is
    // doubled: "A}B" is written as "{A}}B}".
    QString name = driver.ToQString();
    CString text = CString(u"Driver={") + CString(name.replace(QStringLiteral("}"), QStringLiteral("}}"))) + CString(u"};");
    text += Odbc::CDatabase::QuoteAttribute(CString(sqlite ? u"Database" : u"DBQ"), path) + CString(u";");
    // The attribute is written even for an empty password, so each connection string has the same
    // three parts.
    text += Odbc::CDatabase::QuoteAttribute(CString(u"Pwd"), password);
    return text;
}

// Runs once for an object: when it is already open, or the file is gone, nothing happens. Each
// failure after that shows its own message and leaves m_bOpen false.
void CKVDXDatabase::Open(const CString& connectionInfo)
{
    if (m_bOpen || !DatabaseExists(m_strDatabasePath))
        return;
    const CString driver = GetAccessDriverName();
    if (driver.IsEmpty()) {
        AfxMessageBox(LoadText(kNoAccessDriverText).ToQString(), MB_ICONERROR);
        return;
    }
    CString password;
    // Without a connection setting the library is not asked and the password stays empty.
    if (!connectionInfo.IsEmpty()) {
        CHalvornApp* app = AfxGetHalvornApp();
        IToolsLibraryPtr library = app ? app->m_pToolsLibrary : IToolsLibraryPtr();
        password = ToolsGetTalksDatabasePassword(library, connectionInfo);
    }
    CString connect = BuildConnectionString(driver, ResolveSiblingPath(m_strDatabasePath), password);
    password = CString();
    QString state, error;
    const bool read = RunSiblingReader(connect, TableNames(), m_tables, state, error);
    connect = CString();
    if (!read) {
        // The reply may have been decoded in part. Emptying the tables keeps the rule that a
        // closed database holds none.
        m_tables.clear();
        ReportSiblingDatabaseError(Odbc::CDBException(error, state));
        return;
    }
    // A file of which the driver can read no table at all is no database it can open.
    if (std::all_of(m_tables.begin(), m_tables.end(), [](const auto& table) { return table.second.failed; })) {
        // all_of is also true for an empty map, so each access to the first table needs this test.
        // The text and state of the first table stand for all of them.
        const QString text = m_tables.empty() ? QString() : m_tables.begin()->second.errorText;
        const QString state = m_tables.empty() ? QString() : m_tables.begin()->second.errorState;
        m_tables.clear();
        ReportSiblingDatabaseError(Odbc::CDBException(
            QStringLiteral("%1 cannot be read: it is damaged, encrypted or not an Orvastel database. (%2)")
                .arg(QDir::toNativeSeparators(ResolveSiblingPath(m_strDatabasePath).ToQString()), text.trimmed()),
            state));
        return;
    }
    // Open means that at least one table was read. Others may still be marked as failed; Table
    // raises their error when a query asks for them.
    m_bOpen = true;
}

namespace {

// The driver's own words for a table it cannot read say little ("Couldn't parse SQL").
QString TableFailureText(const QString& table, const QString& driverText)
{
    // Puts the table's name in front of the driver's text, so the user learns which part of the
    // file is affected.
    return QStringLiteral("The table \"%1\" is missing from the database or cannot be read; the file may be damaged. (%2)")
        .arg(table, driverText.trimmed());
}

} // namespace

bool CKVDXDatabase::IsOpen() const
{
    return m_bOpen;
}

// The reader is asked for these tables and no others, and the names are also the keys for Table. A
// query on a further table needs its name added here, or Table throws "Table not found".
QStringList CKVDXDatabase::TableNames()
{
    return {QStringLiteral("Congregations"),        QStringLiteral("Congregation Speakers"),
            QStringLiteral("Brothers"),             QStringLiteral("Home Talks"),
            QStringLiteral("Away Talks"),           QStringLiteral("Public Talk Titles"),
            QStringLiteral("Speaker Availability"), QStringLiteral("Congregation Speaker Talks")};
}

// The reference leads into m_tables and holds as long as this object and its tables do. A table
// that was not delivered raises state 42S02, one that failed raises the state its driver gave.
const Odbc::TextTable& CKVDXDatabase::Table(const CString& name) const
{
    const auto it = m_tables.find(name.ToQString());
    if (it == m_tables.end())
        throw Odbc::CDBException(QStringLiteral("Table not found: %1").arg(name.ToQString()), QStringLiteral("42S02"));
    if (it->second.failed)
        throw Odbc::CDBException(TableFailureText(name.ToQString(), it->second.errorText), it->second.errorState);
    return it->second;
}

// The first row marked as local wins. Empty when the database is closed or no row is marked.
CString CKVDXDatabase::LocalCongregationName()
{
    if (!m_bOpen)
        return CString();
    const Odbc::TextTable& table = Table(CString(u"Congregations"));
    for (const QStringList& row : table.rows) {
        if (IsYesValue(SiblingField(table, row, u"Local")))
            return SiblingField(table, row, u"Congregations");
    }
    return CString();
}

// Adds to the list without emptying it. Names are added after both tables have been read, so a
// database error, which is shown here and not passed on, leaves the list unchanged.
void CKVDXDatabase::GetLocalBrotherNames(CStringArray& names)
{
    if (!IsOpen())
        return;
    try {
        const CString local = LocalCongregationName();
        std::vector<CString> found;
        const Odbc::TextTable& speakers = Table(CString(u"Congregation Speakers"));
        for (const QStringList& row : speakers.rows) {
            if (SameText(SiblingField(speakers, row, u"Congregation"), local))
                found.push_back(SiblingField(speakers, row, u"Speaker"));
        }
        const Odbc::TextTable& brothers = Table(CString(u"Brothers"));
        static const char16_t* const duties[] = {u"BrotherChairman",    u"BrotherReader",      u"BrotherConductorWT",
                                                 u"BrotherHospitality", u"BrotherInterpreter", u"BrotherMiscellaneous"};
        for (const QStringList& row : brothers.rows) {
            // One of the six duties is enough to be included.
            if (std::any_of(std::begin(duties), std::end(duties),
                            [&](const char16_t* duty) { return IsYesValue(SiblingField(brothers, row, duty)); }))
                found.push_back(SiblingField(brothers, row, u"BrotherName"));
        }
        // A union: sorted, each name once.
        std::stable_sort(found.begin(), found.end(), [](const CString& a, const CString& b) { return a.CollateNoCase(b) < 0; });
        // unique drops equal neighbours only, so it depends on the sort before it. As the sort is
        // stable and speakers were collected first, the speakers table's spelling is the one kept
        // when two names collate as equal.
        found.erase(std::unique(found.begin(), found.end(), SameText), found.end());
        for (const CString& name : found)
            names.Add(name);
    } catch (const Odbc::CDBException& e) {
        ReportSiblingDatabaseError(e);
    }
}

// Fills the entries with talks from today on and puts the indexes of those in the given week into
// matches. A closed database gives two empty lists, without even the blank entry. Database errors
// go to the caller.
void CKVDXDatabase::FillTalkCombo(std::vector<TalkComboEntry>& entries, const CString& table, const CString& dateColumn,
                                  const CString& nameColumn, const CString& congregationColumn,
                                  std::vector<int>& matches, const COleDateTime& week)
{
    entries.clear();
    matches.clear();
    if (!IsOpen())
        return;
    // The blank first entry with id 0 stands for no talk, so the first real talk has index 1.
    entries.push_back({CString(), 0});
    const qint64 today = DayNumber(COleDateTime::GetCurrentTime());
    const Odbc::TextTable& talks = Table(table);
    const QString dateName = dateColumn.ToQString();
    // From today on, by date: rows without a date are not "from today on".
    std::vector<std::pair<COleDateTime, const QStringList*>> rows;
    for (const QStringList& row : talks.rows) {
        const COleDateTime date = ParseSiblingDate(SiblingField(talks, row, dateName));
        if (date.GetStatus() == COleDateTime::valid && DayNumber(date) >= today)
            rows.emplace_back(date, &row);
    }
    // Ordered by date and time of day; talks with the same value keep the order of the table.
    std::stable_sort(rows.begin(), rows.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    const bool weekValid = week.GetStatus() == COleDateTime::valid;
    // For Wednesday 20 March 2024 this is Monday the 18th. A talk on Sunday the 24th has the same
    // Monday and matches; one on Monday the 25th does not.
    const COleDateTime monday = weekValid ? GetMondayOfWeek(week) : COleDateTime();
    const QString name = nameColumn.ToQString();
    const QString congregationName = congregationColumn.ToQString();
    for (const auto& [date, row] : rows) {
        // Rows with this number do not get into the list, and so cannot match the week either.
        if (SiblingField(talks, *row, u"Talk Number").Trim() == CString(u"9999"))
            continue;
        const CString speaker = SiblingField(talks, *row, name);
        const CString congregation = SiblingField(talks, *row, congregationName);
        const int id = ToInt(SiblingField(talks, *row, u"id"));
        CString text;
        text.Format(u"%s - %s (%s)", date.Format(VAR_DATEVALUEONLY).GetString(), speaker.GetString(),
                    congregation.GetString());
        // Added before the week is compared, because the match is stored as the index of this last
        // entry.
        entries.push_back({text, id});
        // The talk belongs to the week when it falls in the same Monday-to-Sunday week, matched by
        // that Monday. The list runs from today on, often past New Year: the week number alone
        // ("%W") would also tick a talk of the same number a year later, which the import would
        // then copy into this week.
        if (weekValid && DayNumber(GetMondayOfWeek(date)) == DayNumber(monday))
            matches.push_back(static_cast<int>(entries.size()) - 1);
    }
    std::sort(matches.begin(), matches.end());
}

// When the database is closed or no row has the id, the talk is left as the caller passed it.
void CKVDXDatabase::ReadAwayTalk(int id, AwayTalk& talk)
{
    if (!IsOpen())
        return;
    const Odbc::TextTable& talks = Table(CString(u"Away Talks"));
    for (const QStringList& row : talks.rows) {
        bool ok = false;
        // An unreadable id reads as 0. Testing ok keeps such a row from being taken for the talk
        // with id 0, the id of the blank entry in the list.
        if (ToInt(SiblingField(talks, row, u"id"), &ok) != id || !ok)
            continue;
        auto field = [&](const char16_t* column) { return SiblingField(talks, row, column); };
        talk.Speaker = field(u"Brother");
        talk.Congregation = field(u"Congregation");
        talk.TalkNumber = field(u"Talk Number");
        talk.MeetingDate = ParseSiblingDate(field(u"Talk Date"));
        // The column says the opposite of the member: a tentative talk is not confirmed, and an
        // empty field counts as confirmed.
        talk.Confirmed = !IsYesValue(field(u"Tentative"));
        ReadSiblingOverrideTime(field(u"OverrideTime"), talk.MeetingTime, talk.OverrideTime);
        return;
    }
}

// Like ReadAwayTalk, leaves the record unchanged when the id is not found. Both tables are fetched
// up front, so a titles table that cannot be read raises the error even for a talk without a
// title.
void CKVDXDatabase::ReadHomeTalk(int id, PublicTalkInfo& info)
{
    if (!IsOpen())
        return;
    const Odbc::TextTable& talks = Table(CString(u"Home Talks"));
    const Odbc::TextTable& titles = Table(CString(u"Public Talk Titles"));
    for (const QStringList& row : talks.rows) {
        bool ok = false;
        if (ToInt(SiblingField(talks, row, u"id"), &ok) != id || !ok)
            continue;
        auto field = [&](const char16_t* column) { return SiblingField(talks, row, column); };
        const CString number = field(u"Talk Number");
        // Text that is no number gives 0 here. The theme below is still looked up by the text
        // itself.
        info.PublicTalkNumber = ToInt(number);
        // The theme of the talk's number, as a left join gives it: empty when no title has it.
        info.PublicTalkTheme = CString();
        for (const QStringList& title : titles.rows) {
            // Compared as trimmed text, not as numbers: "12 " finds "12", but "012" does not. The
            // first title with the number is taken.
            if (SiblingField(titles, title, u"Talk Number").Trim() == CString(number).Trim()) {
                info.PublicTalkTheme = SiblingField(titles, title, u"Theme");
                break;
            }
        }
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
        return;
    }
}

// Names are returned in fixed slots: 0 video host, 1 co-host, 2 speaker, 4 chairman, 5 conductor,
// 6 reader; slot 3 stays empty. False means that the database is closed; an invalid date gives
// true with blank names.
bool CKVDXDatabase::GetWeekendAssignments(const COleDateTime& date, CStringArray& names, CStringArray& awaySpeakers,
                                          bool byWeek)
{
    names.RemoveAll();
    awaySpeakers.RemoveAll();
    // The slots are assigned by index further down, so they must exist first. They are made before
    // the checks, so callers find seven entries whatever the result.
    for (int i = 0; i < 7; ++i)
        names.Add(CString());
    if (!IsOpen())
        return false;
    if (date.GetStatus() != COleDateTime::valid)
        return true;
    // Matched by the days themselves: week numbers of two calendars disagree in some years.
    const qint64 from = DayNumber(byWeek ? GetMondayOfWeek(date) : date);
    // The end is not included. For Wednesday 20 March 2024 by week, from is Monday, 45369, and to
    // is 45376, so Sunday, 45375, is the last day that counts. Without byWeek the range is the one
    // day.
    const qint64 to = from + (byWeek ? 7 : 1);
    const auto inRange = [&](const CString& text) {
        const COleDateTime day = ParseSiblingDate(text);
        return day.GetStatus() == COleDateTime::valid && DayNumber(day) >= from && DayNumber(day) < to;
    };
    const CString local = LocalCongregationName();
    const Odbc::TextTable& home = Table(CString(u"Home Talks"));
    for (const QStringList& row : home.rows) {
        auto field = [&](const char16_t* column) { return SiblingField(home, row, column); };
        if (!inRange(field(u"Last Given")))
            continue;
        // The speaker slot is for a brother of the own congregation; a visiting speaker does not
        // fill it, while the other duties of that day are still taken.
        if (field(u"Congregation") == local)
            names[2] = field(u"Speaker");
        // With several talks in the range the last row of the table wins, and its empty fields
        // also replace earlier names.
        names[4] = field(u"Chairman");
        names[6] = field(u"Reader");
        names[0] = field(u"Video Conference Host");
        names[1] = field(u"Video Conference CoHost");
        names[5] = field(u"Conductor");
    }
    const Odbc::TextTable& away = Table(CString(u"Away Talks"));
    for (const QStringList& row : away.rows) {
        // One entry for each away talk in table order, so a brother with two talks in the range
        // appears twice.
        if (inRange(SiblingField(away, row, u"Talk Date")))
            awaySpeakers.Add(SiblingField(away, row, u"Brother"));
    }
    return true;
}
