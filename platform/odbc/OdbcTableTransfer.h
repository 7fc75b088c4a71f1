#pragma once
// Whole tables read by the database reader program and handed to the program over a pipe: each
// table its name, its column names and its rows of text, one line each, tabs between the fields
// and backslash escapes inside them. The last line says whether the reading ended well.
#include <QByteArray>
#include <QString>
#include <QStringList>

#include <map>
#include <vector>

namespace Odbc {

struct TextTable
{
    QStringList columns;
    std::vector<QStringList> rows;
    // The driver could not read this table (no such table, a damaged page): its error.
    bool failed = false;
    QString errorState;
    QString errorText;

    // The index of a column, its name without regard to case; -1 when the table has none.
    int Column(const QString& name) const;
};

// Writing, as the reader program does.
QByteArray EncodeTable(const QString& name, const TextTable& table);
QByteArray EncodeTableError(const QString& name, const QString& state, const QString& text);
QByteArray EncodeEnd();
QByteArray EncodeError(const QString& state, const QString& text);

// Reading the whole reply. True with the tables when it ended well; false with the driver's error
// (state and text) or, for a reply that is cut short or malformed, a text saying so.
bool DecodeTables(const QByteArray& reply, std::map<QString, TextTable>& tables, QString& state, QString& error);

} // namespace Odbc
