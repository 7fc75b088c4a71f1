/*
 * Wraps the OdbcApi handles in a connection object and a recordset object, converts text between
 * Qt strings and UTF-16, and turns failed calls into CDBException. A caller connects with OpenEx,
 * then opens a recordset, which binds the parameters, runs the statement and loads the first row;
 * MoveNext replaces that row until IsEOF is true. The recordset only borrows the connection, so it
 * has to be closed before the connection is closed or destroyed.
 */
#include "platform/odbc/OdbcDatabase.h"

#include "platform/odbc/OdbcApi.h"

#include <QString>

#include <optional>

namespace Odbc {

namespace {

// The length counts UTF-16 code units, so a character outside the basic plane counts as two, which
// is what the ODBC layer expects.
std::u16string ToU16(const CString& text)
{
    const QString s = text.ToQString();
    return std::u16string(reinterpret_cast<const char16_t*>(s.utf16()), static_cast<std::size_t>(s.size()));
}

QString ToQ(const std::u16string& text)
{
    return QString::fromUtf16(text.data(), static_cast<qsizetype>(text.size()));
}

[[noreturn]] void Throw(const OdbcApi::Error& error)
{
    throw CDBException(ToQ(error.text), ToQ(error.state));
}

// One environment for the whole program, made on first use.
OdbcApi::Handle SharedEnvironment()
{
    // A failed allocation is remembered as well: the handle stays null, and later OpenEx calls
    // throw IM001 without trying again.
    static OdbcApi::Handle env = OdbcApi::AllocEnvironment();
    return env;
}

} // namespace

struct CDatabase::Impl
{
    OdbcApi::Handle dbc = nullptr;
};

CDatabase::CDatabase() : d(std::make_unique<Impl>()) {}

CDatabase::~CDatabase()
{
    Close();
}

// An open connection is kept and the new string ignored, so switching databases takes a Close
// first. After a failure the handle is still null and OpenEx can be called again.
bool CDatabase::OpenEx(const CString& connect, unsigned /*options: this layer never prompts*/)
{
    if (d->dbc)
        return true;
    OdbcApi::Handle env = SharedEnvironment();
    if (!env)
        throw CDBException(QStringLiteral("The ODBC driver manager is not available."), QStringLiteral("IM001"));
    OdbcApi::Error error;
    std::u16string text = ToU16(connect);
    d->dbc = OdbcApi::Connect(env, text, error);
    std::fill(text.begin(), text.end(), u'\0');
    if (!d->dbc)
        Throw(error);
    return true;
}

bool CDatabase::IsOpen() const
{
    return d->dbc != nullptr;
}

void CDatabase::Close()
{
    OdbcApi::Disconnect(d->dbc);
    d->dbc = nullptr;
}

bool CDatabase::GetInstalledDrivers(QStringList& names)
{
    names.clear();
    std::vector<std::u16string> list;
    if (!OdbcApi::ListDrivers(SharedEnvironment(), list))
        return false;
    for (const std::u16string& name : list)
        names.append(ToQ(name));
    return true;
}

// The closing braces are doubled before the outer pair is added, so that pair stays single: key
// DBQ with value "a;b}c" gives "DBQ={a;b}}c}". An empty value gives "DBQ=". The key is written as
// it is.
CString CDatabase::QuoteAttribute(const CString& key, const CString& value)
{
    QString v = value.ToQString();
    const bool needsBraces = v.contains(u';') || v.contains(u'{') || v.contains(u'}') || v.contains(u'=')
                             || (!v.isEmpty() && (v.front().isSpace() || v.back().isSpace()));
    if (needsBraces)
        v = QLatin1Char('{') + v.replace(QStringLiteral("}"), QStringLiteral("}}")) + QLatin1Char('}');
    return CString(key.ToQString() + QLatin1Char('=') + v);
}

// While eof is false, row holds one cell for each entry of columns, at the same index. The
// database pointer is not owned.
struct CRecordset::Impl
{
    CDatabase* database = nullptr;
    OdbcApi::Handle stmt = nullptr;
    std::vector<QString> columns;
    std::vector<OdbcApi::Cell> row;
    bool eof = true;
};

CRecordset::CRecordset(CDatabase* database) : d(std::make_unique<Impl>())
{
    d->database = database;
}

CRecordset::~CRecordset()
{
    Close();
}

bool CRecordset::Open(const CString& sql, const std::vector<Parameter>& parameters)
{
    Close();
    if (!d->database || !d->database->d->dbc)
        return false;
    std::vector<OdbcApi::Param> params;
    params.reserve(parameters.size());
    for (const Parameter& parameter : parameters) {
        OdbcApi::Param p;
        if (const CString* text = std::get_if<CString>(&parameter)) {
            p.kind = OdbcApi::Param::Text;
            p.text = ToU16(*text);
        } else if (const int* number = std::get_if<int>(&parameter)) {
            p.kind = OdbcApi::Param::Integer;
            p.number = *number;
        } else {
            const COleDateTime& date = std::get<COleDateTime>(parameter);
            // Thrown before the statement is executed, so the recordset stays closed. Of a valid
            // date only year, month and day are passed on; a time of day is dropped.
            if (date.GetStatus() != COleDateTime::valid)
                throw CDBException(QStringLiteral("A date passed to the database is not valid."), QStringLiteral("22007"));
            p.kind = OdbcApi::Param::Date;
            p.year = date.GetYear();
            p.month = date.GetMonth();
            p.day = date.GetDay();
        }
        params.push_back(std::move(p));
    }
    std::vector<std::u16string> columns;
    OdbcApi::Error error;
    d->stmt = OdbcApi::Execute(d->database->d->dbc, ToU16(sql), params, columns, error);
    if (!d->stmt)
        Throw(error);
    // The names must be stored before Fetch runs, because it takes the number of cells from them.
    for (const std::u16string& column : columns)
        d->columns.push_back(ToQ(column));
    // Fetch only ever sets eof to true, so it is cleared here first. An empty result therefore
    // makes Open return true with IsEOF true.
    d->eof = false;
    Fetch();
    return true;
}

bool CRecordset::IsOpen() const
{
    return d->stmt != nullptr;
}

bool CRecordset::IsEOF() const
{
    return d->eof;
}

void CRecordset::MoveNext()
{
    if (d->stmt && !d->eof)
        Fetch();
}

// The end flag is set and the row cleared before a possible throw, so after an error the recordset
// reads as ended and MoveNext does nothing more.
void CRecordset::Fetch()
{
    OdbcApi::Error error;
    if (!OdbcApi::Fetch(d->stmt, d->columns.size(), d->row, error)) {
        d->eof = true;
        d->row.clear();
        if (error.failed)
            Throw(error);
    }
}

void CRecordset::Close()
{
    OdbcApi::FreeStatement(d->stmt);
    d->stmt = nullptr;
    d->columns.clear();
    d->row.clear();
    d->eof = true;
}

// The name is looked up before the row is checked, so a missing column gives 42S22 even after the
// last row. If two columns share a name, the first one is returned.
CString CRecordset::GetFieldValue(const CString& column) const
{
    const QString name = column.ToQString();
    for (std::size_t i = 0; i < d->columns.size(); ++i) {
        if (d->columns[i].compare(name, Qt::CaseInsensitive) == 0) {
            if (d->eof || i >= d->row.size())
                throw CDBException(QStringLiteral("No current record."), QStringLiteral("24000"));
            return CString(ToQ(d->row[i].text));
        }
    }
    throw CDBException(QStringLiteral("Column not found: %1").arg(name), QStringLiteral("42S22"));
}

CString CRecordset::GetFieldValue(short index) const
{
    if (index < 0 || static_cast<std::size_t>(index) >= d->columns.size())
        throw CDBException(QStringLiteral("Column index out of range."), QStringLiteral("07009"));
    if (d->eof || static_cast<std::size_t>(index) >= d->row.size())
        throw CDBException(QStringLiteral("No current record."), QStringLiteral("24000"));
    return CString(ToQ(d->row[static_cast<std::size_t>(index)].text));
}

CString CRecordset::GetFieldName(short index) const
{
    if (index < 0 || static_cast<std::size_t>(index) >= d->columns.size())
        throw CDBException(QStringLiteral("Column index out of range."), QStringLiteral("07009"));
    return CString(d->columns[static_cast<std::size_t>(index)]);
}

// The cast loses nothing, as Execute counts the columns in an SQLSMALLINT.
short CRecordset::GetODBCFieldCount() const
{
    return static_cast<short>(d->columns.size());
}

} // namespace Odbc
