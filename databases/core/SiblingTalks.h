#pragma once
// The talks database of Orvastel, the maker's other talks program: found through its settings, opened
// read-only over ODBC and asked a fixed set of questions. Each command makes one on the stack; the
// constructor opens the connection, the destructor closes it. Nothing is ever written to it.
#include "platform/afx/Arrays.h"
#include "platform/afx/OleDateTime.h"
#include "platform/afx/String.h"
#include "platform/odbc/OdbcDatabase.h"
#include "platform/odbc/OdbcTableTransfer.h"

#include <QStringList>

#include <map>
#include <vector>

struct AwayTalk;
struct PublicTalkInfo;

// Where Orvastel keeps its settings (current user) and its program (local machine).
inline constexpr const char16_t* kOrvastelPreferencesKey = u"Software\\Marrowby\\Orvastel\\Preferences";
inline constexpr const char16_t* kOrvastelProgramKey = u"Software\\Marrowby\\Orvastel";
inline constexpr const char16_t* kPreferredAccessDriver = u"Microsoft Access Driver (*.mdb, *.accdb)";
// The database file the user chose in the database options ("Options"); empty: Orvastel's own.
inline constexpr const char16_t* kSiblingDatabaseOption = u"Orvastel Database";
// The program that reads the database in a process of its own, beside the program.
inline constexpr const char16_t* kSiblingReaderProgram = u"HalvornOrvastelReader";

// One entry of a talk list: the shown text and the talk's id (0 for the empty first entry).
struct TalkComboEntry
{
    CString text;
    int id = 0;
};

// The text of a yes/no column: Access stores true as -1, other drivers as 1 or "True".
bool IsYesValue(const CString& text);
// A date field as the driver gives it; empty or unreadable text gives an invalid date.
COleDateTime ParseSiblingDate(const CString& text);
// "Database error: " and the driver's text, as an error message.
void ReportSiblingDatabaseError(const Odbc::CDBException& e);

class CKVDXDatabase
{
public:
    CKVDXDatabase();
    virtual ~CKVDXDatabase();
    CKVDXDatabase(const CKVDXDatabase&) = delete;
    CKVDXDatabase& operator=(const CKVDXDatabase&) = delete;

    // The file chosen in the database options when there is one, else Orvastel's own.
    static CString GetDatabasePath(bool& isAccdb, CString& connectionInfo);
    static CString GetChosenDatabasePath();
    static void SetChosenDatabasePath(const CString& path);
    static bool DatabaseExists(const CString& path = CString());
    static bool IsProgramInstalled();
    // The installed ODBC driver for Access databases, also written to "Options"/"JET Connection Driver".
    static CString GetAccessDriverName();
    // The connection string of a driver, file and password, each value quoted where it needs it.
    static CString BuildConnectionString(const CString& driver, const CString& path, const CString& password);

    void Open(const CString& connectionInfo);
    bool IsOpen() const;

    // The local congregation's speakers and the brothers with a weekend duty, sorted, appended.
    void GetLocalBrotherNames(CStringArray& names);
    // The talks of a table from today on: an empty first entry, then "date - name (congregation)"
    // with the talk's id. matches: the entries whose talk falls in the Monday-to-Sunday week of the
    // given day, ascending.
    void FillTalkCombo(std::vector<TalkComboEntry>& entries, const CString& table, const CString& dateColumn,
                       const CString& nameColumn, const CString& congregationColumn, std::vector<int>& matches,
                       const COleDateTime& week);
    void ReadAwayTalk(int id, AwayTalk& talk);
    void ReadHomeTalk(int id, PublicTalkInfo& info);
    // names: seven slots (0 host, 1 co-host, 2 local speaker, 3 empty, 4 chairman, 5 conductor,
    // 6 reader); awaySpeakers: every away speaker. By week: the Monday-to-Sunday week of the date,
    // otherwise that day. False when the connection is closed.
    bool GetWeekendAssignments(const COleDateTime& date, CStringArray& names, CStringArray& awaySpeakers, bool byWeek);

    // Congregations, speakers and memo labels (see SiblingImport.cpp).
    bool ImportCongregations();
    bool ReadMemoLabels(CStringArray& congregation, CStringArray& coordinator, CStringArray& speaker);
    // The congregations whose time changes could not be read by the last import (kept unchanged).
    const CStringArray& GetSkippedTimeChanges() const { return m_arrSkippedTimeChanges; }

    // The tables this reader answers from, read whole when the connection opened.
    static QStringList TableNames();
    // A table as read; a table the driver could not read raises its error.
    const Odbc::TextTable& Table(const CString& name) const;

protected:
    CString LocalCongregationName();

    CString m_strDatabasePath;
    CString m_strConnectionInfo;
    bool m_bIsAccdb = false;
    // The driver answers no parameters, joins, unions or sorting: every table is read whole (in the
    // reader program) and the questions are answered here.
    bool m_bOpen = false;
    std::map<QString, Odbc::TextTable> m_tables;
    CStringArray m_arrSkippedTimeChanges;
};

// The value of a column in a row of a table read whole; a column the table lacks raises the
// database error that a query naming it would.
CString SiblingField(const Odbc::TextTable& table, const QStringList& row, const QString& column);
CString SiblingField(const Odbc::TextTable& table, const QStringList& row, const char16_t* column);

// Runs the reader program over a connection string and reads its answer: true with the tables,
// false with the error (driver's text, or why the reader gave none).
// How long the reader may take before it counts as hung (milliseconds); returns the previous value.
int SetSiblingReaderTimeout(int milliseconds);
bool RunSiblingReader(const CString& connect, const QStringList& tables, std::map<QString, Odbc::TextTable>& out,
                      QString& state, QString& error);

// The commands that read the database are offered when its file can be read and it is either the
// file chosen in the database options or that of an installed Orvastel.
bool IsSiblingDatabaseAvailable();

// The roaming data folder of the user (the parent of the program's own data folder), with a separator.
CString GetRoamingAppDataFolder();
// A path from the settings of a Windows program: backslashes become the system's separators, and a
// file whose name differs only in case is found.
CString ResolveSiblingPath(const CString& path);
