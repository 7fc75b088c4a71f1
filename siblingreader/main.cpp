// Reads whole tables of an Access database through ODBC for Halvorn, in a process of its own, so
// that a damaged or hostile file that upsets the driver cannot take the program with it.
// Arguments: the names of the tables. Standard input: the connection string (it may hold the
// database password, so it is never an argument). Standard output: the tables (OdbcTableTransfer.h).
#include "platform/odbc/OdbcDatabase.h"
#include "platform/odbc/OdbcTableTransfer.h"

#include <cstdio>
#include <string>

namespace {

void Write(const QByteArray& bytes)
{
    std::fwrite(bytes.constData(), 1, static_cast<std::size_t>(bytes.size()), stdout);
}

} // namespace

int main(int argc, char** argv)
{
    std::string input;
    char buffer[4096];
    std::size_t n = 0;
    while ((n = std::fread(buffer, 1, sizeof buffer, stdin)) > 0 && input.size() < 65536)
        input.append(buffer, n);
    QString connect = QString::fromUtf8(input.data(), static_cast<qsizetype>(input.size()));
    std::fill(input.begin(), input.end(), '\0');
    while (connect.endsWith(u'\n') || connect.endsWith(u'\r'))
        connect.chop(1);
    try {
        Odbc::CDatabase database;
        database.OpenEx(CString(connect));
        connect.fill(u'\0');
        Odbc::CRecordset set(&database);
        for (int i = 1; i < argc; ++i) {
            const QString name = QString::fromUtf8(argv[i]);
            if (name.isEmpty() || name.contains(u']') || name.contains(u'['))
                throw Odbc::CDBException(QStringLiteral("Invalid table name."), QStringLiteral("42000"));
            // A table the driver cannot read fails alone: the program reports it when it needs it.
            Odbc::TextTable table;
            try {
                set.Open(CString(QStringLiteral("SELECT * FROM [%1]").arg(name)));
                for (short c = 0; c < set.GetODBCFieldCount(); ++c)
                    table.columns.append(set.GetFieldName(c).ToQString());
                for (; !set.IsEOF(); set.MoveNext()) {
                    QStringList row;
                    for (short c = 0; c < set.GetODBCFieldCount(); ++c)
                        row.append(set.GetFieldValue(c).ToQString());
                    table.rows.push_back(row);
                }
                set.Close();
            } catch (const Odbc::CDBException& e) {
                set.Close();
                Write(Odbc::EncodeTableError(name, e.m_strStateNativeOrigin, e.m_strError));
                continue;
            }
            Write(Odbc::EncodeTable(name, table));
        }
        Write(Odbc::EncodeEnd());
    } catch (const Odbc::CDBException& e) {
        Write(Odbc::EncodeError(e.m_strStateNativeOrigin, e.m_strError));
        std::fflush(stdout);
        return 1;
    }
    std::fflush(stdout);
    return 0;
}
