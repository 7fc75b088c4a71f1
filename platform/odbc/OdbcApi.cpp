// The ODBC calls. Kept out of unity batches: the ODBC headers define BOOL and Windows type names.
#include "platform/odbc/OdbcApi.h"

#include <sql.h>
#include <sqlext.h>
#include <sqlucode.h>

#include <cstring>
#include <deque>

namespace OdbcApi {

namespace {

// FromWide and ToWide copy raw memory between the two types, so a platform with a 4-byte SQLWCHAR
// must stop at compile time; the byte counts would not match.
static_assert(sizeof(SQLWCHAR) == sizeof(char16_t), "ODBC wide characters must be UTF-16 code units");

std::u16string FromWide(const SQLWCHAR* text, std::size_t length)
{
    std::u16string out(length, u'\0');
    std::memcpy(out.data(), text, length * sizeof(char16_t));
    return out;
}

// Appends the zero unit by which calls passing SQL_NTS find the end: "abc" becomes 4 units. The
// copy is also writable, as the ODBC functions take non-const text.
std::vector<SQLWCHAR> ToWide(const std::u16string& text)
{
    std::vector<SQLWCHAR> out(text.size() + 1, 0);
    std::memcpy(out.data(), text.data(), text.size() * sizeof(char16_t));
    return out;
}

// Must run before the failed handle is freed or used in another call, since ODBC keeps the records
// on the handle and the next call replaces them. After a failed allocation there is no new handle,
// so callers pass the parent: the environment for a connection, the connection for a statement.
void ReadDiagnostics(SQLSMALLINT type, SQLHANDLE handle, Error& error)
{
    error.failed = true;
    error.text.clear();
    error.state.clear();
    for (SQLSMALLINT record = 1; record <= 20; ++record) {
        SQLWCHAR state[6] = {};
        SQLINTEGER native = 0;
        SQLWCHAR message[1024] = {};
        SQLSMALLINT length = 0;
        const SQLRETURN rc = SQLGetDiagRecW(type, handle, record, state, &native, message,
                                            static_cast<SQLSMALLINT>(sizeof(message) / sizeof(message[0])), &length);
        if (!SQL_SUCCEEDED(rc))
            break;
        if (record == 1)
            error.state = FromWide(state, 5);
        if (!error.text.empty())
            error.text += u'\n';
        // The driver reports the full message length even when it cut the message to fit: 1500
        // becomes 1023 here, the units before the terminator. A negative length counts as 0.
        const std::size_t shown = std::min<std::size_t>(static_cast<std::size_t>(std::max<SQLSMALLINT>(length, 0)),
                                                        sizeof(message) / sizeof(message[0]) - 1);
        error.text += FromWide(message, shown);
    }
    if (error.text.empty())
        error.text = u"The ODBC driver could not open or read the database and gave no reason.";
}

} // namespace

Handle AllocEnvironment()
{
    SQLHENV env = SQL_NULL_HENV;
    if (!SQL_SUCCEEDED(SQLAllocHandle(SQL_HANDLE_ENV, SQL_NULL_HANDLE, &env)))
        return nullptr;
    // The version has to be declared before a connection is allocated on the environment; the
    // driver manager refuses the allocation otherwise.
    SQLSetEnvAttr(env, SQL_ATTR_ODBC_VERSION, reinterpret_cast<SQLPOINTER>(static_cast<SQLLEN>(SQL_OV_ODBC3)), 0);
    return env;
}

void FreeEnvironment(Handle env)
{
    if (env)
        SQLFreeHandle(SQL_HANDLE_ENV, env);
}

Handle Connect(Handle env, const std::u16string& connect, Error& error)
{
    error = Error{};
    SQLHDBC dbc = SQL_NULL_HDBC;
    if (!SQL_SUCCEEDED(SQLAllocHandle(SQL_HANDLE_DBC, env, &dbc))) {
        ReadDiagnostics(SQL_HANDLE_ENV, env, error);
        return nullptr;
    }
    // Set before connecting, so that the driver knows the mode while it opens the database. ODBC
    // treats it as a hint: a driver need not reject a writing statement.
    SQLSetConnectAttr(dbc, SQL_ATTR_ACCESS_MODE, reinterpret_cast<SQLPOINTER>(static_cast<SQLLEN>(SQL_MODE_READ_ONLY)), 0);
    std::vector<SQLWCHAR> text = ToWide(connect);
    // No completed string is asked for: nothing uses it, it may carry the password, and a driver
    // that leaves its copy unterminated makes the driver manager read past the buffer it converts.
    const SQLRETURN rc = SQLDriverConnectW(dbc, nullptr, text.data(), SQL_NTS, nullptr, 0, nullptr, SQL_DRIVER_NOPROMPT);
    // The string may carry the password.
    std::fill(text.begin(), text.end(), SQLWCHAR(0));
    if (!SQL_SUCCEEDED(rc)) {
        ReadDiagnostics(SQL_HANDLE_DBC, dbc, error);
        SQLFreeHandle(SQL_HANDLE_DBC, dbc);
        return nullptr;
    }
    return dbc;
}

// SQLDisconnect has to come first, as a connected handle cannot be freed. It also drops statements
// left on the connection, so these must have gone through FreeStatement before this call.
void Disconnect(Handle dbc)
{
    if (!dbc)
        return;
    SQLDisconnect(dbc);
    SQLFreeHandle(SQL_HANDLE_DBC, dbc);
}

bool ListDrivers(Handle env, std::vector<std::u16string>& names)
{
    names.clear();
    if (!env)
        return false;
    SQLUSMALLINT direction = SQL_FETCH_FIRST;
    for (;;) {
        SQLWCHAR name[512] = {};
        SQLSMALLINT nameLength = 0;
        SQLWCHAR attributes[2048] = {};
        SQLSMALLINT attributesLength = 0;
        const SQLRETURN rc = SQLDriversW(env, direction, name, static_cast<SQLSMALLINT>(sizeof(name) / sizeof(name[0])),
                                         &nameLength, attributes,
                                         static_cast<SQLSMALLINT>(sizeof(attributes) / sizeof(attributes[0])),
                                         &attributesLength);
        if (rc == SQL_NO_DATA)
            return true;
        // A failure partway keeps the names found so far: after three drivers the result is true
        // with three names, while a failure on the first call gives false.
        if (!SQL_SUCCEEDED(rc))
            return !names.empty();
        // Measured in the buffer because nameLength reports the untruncated length, which can
        // exceed the 511 units that fit.
        std::size_t length = 0;
        while (length < sizeof(name) / sizeof(name[0]) - 1 && name[length])
            ++length;
        names.push_back(FromWide(name, length));
        direction = SQL_FETCH_NEXT;
    }
}

// Prepares, binds, executes and then describes the result columns, leaving the statement before
// its first row for Fetch. The caller must end it with FreeStatement and may not execute it again,
// because its parameter bindings point into buffers that end with this function.
Handle Execute(Handle dbc, const std::u16string& sql, const std::vector<Param>& params,
               std::vector<std::u16string>& columns, Error& error)
{
    error = Error{};
    columns.clear();
    SQLHSTMT stmt = SQL_NULL_HSTMT;
    if (!SQL_SUCCEEDED(SQLAllocHandle(SQL_HANDLE_STMT, dbc, &stmt))) {
        ReadDiagnostics(SQL_HANDLE_DBC, dbc, error);
        return nullptr;
    }
    auto fail = [&]() -> Handle {
        ReadDiagnostics(SQL_HANDLE_STMT, stmt, error);
        SQLFreeHandle(SQL_HANDLE_STMT, stmt);
        return nullptr;
    };
    std::vector<SQLWCHAR> text = ToWide(sql);
    if (!SQL_SUCCEEDED(SQLPrepareW(stmt, text.data(), SQL_NTS)))
        return fail();
    // The bound buffers must stay put until the statement has run.
    std::deque<std::vector<SQLWCHAR>> texts;
    // A deque leaves its elements in place when it grows at the end, so addresses bound for
    // earlier parameters stay valid; a vector could move them.
    std::deque<SQLINTEGER> numbers;
    std::deque<SQL_DATE_STRUCT> dates;
    std::deque<SQLLEN> lengths;
    SQLUSMALLINT index = 0;
    for (const Param& param : params) {
        ++index;
        // Stays an error if no case matches, so an unknown kind fails instead of running with a
        // parameter unbound.
        SQLRETURN rc = SQL_ERROR;
        switch (param.kind) {
        case Param::Text: {
            std::vector<SQLWCHAR>& buffer = texts.emplace_back(ToWide(param.text));
            // Counted in bytes without the terminator: "abc" gives 6, beside a buffer of 8 bytes
            // and a declared size of 3 characters. An empty text declares size 1, since a driver
            // may reject 0.
            SQLLEN& length = lengths.emplace_back(static_cast<SQLLEN>(param.text.size() * sizeof(SQLWCHAR)));
            rc = SQLBindParameter(stmt, index, SQL_PARAM_INPUT, SQL_C_WCHAR, SQL_WVARCHAR,
                                  std::max<SQLULEN>(param.text.size(), 1), 0, buffer.data(),
                                  static_cast<SQLLEN>(buffer.size() * sizeof(SQLWCHAR)), &length);
            break;
        }
        case Param::Integer: {
            SQLINTEGER& value = numbers.emplace_back(param.number);
            SQLLEN& length = lengths.emplace_back(0);
            rc = SQLBindParameter(stmt, index, SQL_PARAM_INPUT, SQL_C_SLONG, SQL_INTEGER, 0, 0, &value, 0, &length);
            break;
        }
        case Param::Date: {
            SQL_DATE_STRUCT& value = dates.emplace_back();
            value.year = static_cast<SQLSMALLINT>(param.year);
            value.month = static_cast<SQLUSMALLINT>(param.month);
            value.day = static_cast<SQLUSMALLINT>(param.day);
            SQLLEN& length = lengths.emplace_back(static_cast<SQLLEN>(sizeof(SQL_DATE_STRUCT)));
            rc = SQLBindParameter(stmt, index, SQL_PARAM_INPUT, SQL_C_TYPE_DATE, SQL_TYPE_DATE, 10, 0, &value,
                                  sizeof(value), &length);
            break;
        }
        }
        if (!SQL_SUCCEEDED(rc))
            return fail();
    }
    const SQLRETURN run = SQLExecute(stmt);
    // SQL_NO_DATA is how ODBC 3 reports an update or delete that touched no rows, so it is not a
    // failure.
    if (!SQL_SUCCEEDED(run) && run != SQL_NO_DATA)
        return fail();
    SQLSMALLINT count = 0;
    if (!SQL_SUCCEEDED(SQLNumResultCols(stmt, &count)))
        return fail();
    for (SQLSMALLINT column = 1; column <= count; ++column) {
        SQLWCHAR name[256] = {};
        SQLSMALLINT nameLength = 0;
        SQLSMALLINT type = 0;
        SQLULEN size = 0;
        SQLSMALLINT digits = 0;
        SQLSMALLINT nullable = 0;
        if (!SQL_SUCCEEDED(SQLDescribeColW(stmt, static_cast<SQLUSMALLINT>(column), name,
                                           static_cast<SQLSMALLINT>(sizeof(name) / sizeof(name[0])), &nameLength,
                                           &type, &size, &digits, &nullable)))
            return fail();
        const std::size_t length = std::min<std::size_t>(static_cast<std::size_t>(std::max<SQLSMALLINT>(nameLength, 0)),
                                                         sizeof(name) / sizeof(name[0]) - 1);
        columns.push_back(FromWide(name, length));
    }
    return stmt;
}

// False means either the end or a failure; error.failed tells them apart. The row is reset first,
// so a cell not reached stays null and empty.
bool Fetch(Handle stmt, std::size_t columnCount, std::vector<Cell>& row, Error& error)
{
    error = Error{};
    row.assign(columnCount, Cell{});
    const SQLRETURN rc = SQLFetch(stmt);
    if (rc == SQL_NO_DATA)
        return false;
    if (!SQL_SUCCEEDED(rc)) {
        ReadDiagnostics(SQL_HANDLE_STMT, stmt, error);
        return false;
    }
    // Columns are read left to right, the order required by drivers without SQL_GD_ANY_ORDER. ODBC
    // numbers them from 1.
    for (std::size_t column = 0; column < columnCount; ++column) {
        Cell& cell = row[column];
        // Long texts come in pieces; each piece ends with a terminator that is not part of the text.
        for (;;) {
            // SQLGetData takes the size of this buffer in bytes, whereas the calls that read names
            // and messages take theirs in units.
            SQLWCHAR buffer[1024];
            SQLLEN indicator = 0;
            const SQLRETURN got = SQLGetData(stmt, static_cast<SQLUSMALLINT>(column + 1), SQL_C_WCHAR, buffer,
                                             sizeof(buffer), &indicator);
            if (got == SQL_NO_DATA)
                break;
            if (!SQL_SUCCEEDED(got)) {
                ReadDiagnostics(SQL_HANDLE_STMT, stmt, error);
                return false;
            }
            if (indicator == SQL_NULL_DATA)
                break;
            cell.null = false;
            // A text of 2500 units arrives as 1023, 1023 and 454. The indicator gives the bytes
            // remaining before the call, so the first one says 5000 and is capped at 1023; the
            // last says 908, which is 454 units, and returns SQL_SUCCESS, ending the loop.
            const std::size_t capacity = sizeof(buffer) / sizeof(buffer[0]) - 1;
            std::size_t length = capacity;
            if (indicator != SQL_NO_TOTAL && indicator >= 0)
                length = std::min<std::size_t>(static_cast<std::size_t>(indicator) / sizeof(SQLWCHAR), capacity);
            if (length == capacity) {
                // A full piece: take it up to its terminator.
                length = 0;
                while (length < capacity && buffer[length])
                    ++length;
            }
            cell.text += FromWide(buffer, length);
            if (got == SQL_SUCCESS)
                break;
        }
    }
    return true;
}

// Closing a cursor when none is open only returns an error, which is ignored here; freeing the
// handle also releases the parameter bindings.
void FreeStatement(Handle stmt)
{
    if (!stmt)
        return;
    SQLCloseCursor(stmt);
    SQLFreeHandle(SQL_HANDLE_STMT, stmt);
}

} // namespace OdbcApi
