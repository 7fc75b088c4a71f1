#pragma once
// A small read-only ODBC layer in the shape of the MFC database classes: a connection (CDatabase),
// one statement with its current row (CRecordset) and the error of a failed call (CDBException).
// It speaks the plain ODBC API, so the same code runs on unixODBC and on the Windows driver manager.
// Values are fetched as text; statement values are always bound parameters.
#include "platform/afx/Exceptions.h"
#include "platform/afx/OleDateTime.h"
#include "platform/afx/String.h"

#include <QStringList>

#include <memory>
#include <variant>
#include <vector>

namespace Odbc {

// A failed ODBC call: the driver's diagnostic records, one per line ("[driver] text").
class CDBException : public CException
{
public:
    CDBException(const QString& error, const QString& state) : m_strError(error), m_strStateNativeOrigin(state) {}
    QString ErrorText() const override { return m_strError; }

    QString m_strError;
    QString m_strStateNativeOrigin; // the SQLSTATE of the first record
};

// A value passed with a statement: text, a whole number or a calendar day.
using Parameter = std::variant<CString, int, COleDateTime>;

class CRecordset;

class CDatabase
{
public:
    // Keeps the driver manager from showing a dialog of its own while connecting.
    static constexpr unsigned noOdbcDialog = 0x0008;

    CDatabase();
    virtual ~CDatabase();
    CDatabase(const CDatabase&) = delete;
    CDatabase& operator=(const CDatabase&) = delete;

    // Connects; a driver error raises CDBException. Read-only: nothing is ever written.
    bool OpenEx(const CString& connect, unsigned options = noOdbcDialog);
    bool IsOpen() const;
    void Close();

    // The driver names the driver manager knows, in its order; false when it cannot list them.
    static bool GetInstalledDrivers(QStringList& names);

    // Each piece of a connection string as "key=value", the value in braces (a '}' doubled) when it
    // holds a character that would end or change the attribute; other values stay bare, since not
    // every driver removes the braces.
    static CString QuoteAttribute(const CString& key, const CString& value);

private:
    friend class CRecordset;
    struct Impl;
    std::unique_ptr<Impl> d;
};

class CRecordset
{
public:
    explicit CRecordset(CDatabase* database);
    virtual ~CRecordset();
    CRecordset(const CRecordset&) = delete;
    CRecordset& operator=(const CRecordset&) = delete;

    // Runs the statement, '?' marking each parameter in order, and moves to the first row. A driver
    // error raises CDBException; false when the connection is closed.
    bool Open(const CString& sql, const std::vector<Parameter>& parameters = {});
    bool IsOpen() const;
    bool IsEOF() const;
    void MoveNext();
    void Close();

    // The column of the current row as text (NULL gives an empty text). A column the result lacks
    // raises CDBException, as a missing column does in a database.
    CString GetFieldValue(const CString& column) const;
    // The column at an index of the result (0 ..< GetODBCFieldCount), and its name.
    CString GetFieldValue(short index) const;
    CString GetFieldName(short index) const;
    short GetODBCFieldCount() const;

private:
    void Fetch();
    struct Impl;
    std::unique_ptr<Impl> d;
};

} // namespace Odbc
