/*
 * Turns tables into a line-based byte format and back. Each line is a tag followed by
 * tab-separated fields, which are escaped so that raw tabs and line breaks only ever separate. A
 * writer sends TABLE, COLUMNS and ROW lines for a table or one FAILED line, and closes with END;
 * an ERROR line instead reports that the whole reading failed. DecodeTables checks this order line
 * by line and hands back tables only when the whole reply fits it.
 */
#include "platform/odbc/OdbcTableTransfer.h"

namespace Odbc {

namespace {

// Working byte by byte is enough, because the bytes of a multi-byte UTF-8 character never equal a
// tab, a line break or a backslash.
QByteArray Escape(const QString& text)
{
    QByteArray out;
    const QByteArray utf8 = text.toUtf8();
    out.reserve(utf8.size());
    for (const char ch : utf8) {
        switch (ch) {
        case '\\':
            out += "\\\\";
            break;
        case '\t':
            out += "\\t";
            break;
        case '\n':
            out += "\\n";
            break;
        case '\r':
            out += "\\r";
            break;
        default:
            out += ch;
        }
    }
    return out;
}

// Accepts just the four escapes Escape writes. A backslash at the end or before another letter
// gives false and leaves text untouched.
bool Unescape(const QByteArray& field, QString& text)
{
    QByteArray out;
    out.reserve(field.size());
    for (qsizetype i = 0; i < field.size(); ++i) {
        if (field[i] != '\\') {
            out += field[i];
            continue;
        }
        if (++i >= field.size())
            return false;
        switch (field[i]) {
        case '\\':
            out += '\\';
            break;
        case 't':
            out += '\t';
            break;
        case 'n':
            out += '\n';
            break;
        case 'r':
            out += '\r';
            break;
        default:
            return false;
        }
    }
    text = QString::fromUtf8(out);
    return true;
}

// The tab goes before each field, so no fields give the bare tag, while one empty field gives the
// tag and a tab.
QByteArray Line(const char* tag, const QStringList& fields)
{
    QByteArray line(tag);
    for (const QString& field : fields)
        line += '\t' + Escape(field);
    return line + '\n';
}

} // namespace

int TextTable::Column(const QString& name) const
{
    for (qsizetype i = 0; i < columns.size(); ++i) {
        if (columns[i].compare(name, Qt::CaseInsensitive) == 0)
            return static_cast<int>(i);
    }
    return -1;
}

// Each row needs as many fields as there are columns, or DecodeTables rejects the whole reply. The
// failed flag is not looked at here; a failed table goes through EncodeTableError.
QByteArray EncodeTable(const QString& name, const TextTable& table)
{
    QByteArray out = Line("TABLE", {name}) + Line("COLUMNS", table.columns);
    for (const QStringList& row : table.rows)
        out += Line("ROW", row);
    return out;
}

QByteArray EncodeTableError(const QString& name, const QString& state, const QString& text)
{
    return Line("FAILED", {name, state, text});
}

QByteArray EncodeEnd()
{
    return "END\n";
}

QByteArray EncodeError(const QString& state, const QString& text)
{
    return Line("ERROR", {state, text});
}

bool DecodeTables(const QByteArray& reply, std::map<QString, TextTable>& tables, QString& state, QString& error)
{
    tables.clear();
    state.clear();
    error.clear();
    const auto malformed = [&] {
        tables.clear();
        state = QStringLiteral("HY000");
        error = QStringLiteral("The database reader's answer was cut short or malformed.");
        return false;
    };
    // Points into the map, whose elements stay in place when others are added.
    TextTable* current = nullptr;
    bool expectColumns = false;
    qsizetype at = 0;
    while (at < reply.size()) {
        const qsizetype end = reply.indexOf('\n', at);
        if (end < 0)
            return malformed();
        // Split before unescaping: an escaped tab is still a backslash and a letter here, and
        // decoding it earlier would create an extra field.
        const QList<QByteArray> raw = reply.mid(at, end - at).split('\t');
        at = end + 1;
        QStringList fields;
        for (qsizetype i = 1; i < raw.size(); ++i) {
            QString text;
            if (!Unescape(raw[i], text))
                return malformed();
            fields.append(text);
        }
        const QByteArray& tag = raw.front();
        if (tag == "END")
            return at == reply.size() && !expectColumns ? true : malformed();
        // Accepted at any point, even between TABLE and COLUMNS; tables already read are dropped
        // and the rest of the reply is not looked at.
        if (tag == "ERROR") {
            if (fields.size() != 2)
                return malformed();
            tables.clear();
            state = fields[0];
            error = fields[1];
            return false;
        }
        if (tag == "TABLE") {
            if (fields.size() != 1 || expectColumns || tables.count(fields[0]))
                return malformed();
            current = &tables[fields[0]];
            expectColumns = true;
        } else if (tag == "FAILED") {
            if (fields.size() != 3 || expectColumns || tables.count(fields[0]))
                return malformed();
            TextTable& failed = tables[fields[0]];
            failed.failed = true;
            failed.errorState = fields[1];
            failed.errorText = fields[2];
            // With no current table, a ROW line after FAILED is malformed.
            current = nullptr;
        } else if (tag == "COLUMNS") {
            if (!expectColumns)
                return malformed();
            // A table without columns still has one empty field after the tag.
            current->columns = raw.size() == 1 ? QStringList() : fields;
            expectColumns = false;
        } else if (tag == "ROW") {
            // Equal widths mean that an index from TextTable::Column is valid in each row of that
            // table.
            if (!current || expectColumns || fields.size() != current->columns.size())
                return malformed();
            current->rows.push_back(fields);
        } else {
            return malformed();
        }
    }
    // Reached when the lines run out before END or ERROR, which includes an empty reply.
    return malformed();
}

} // namespace Odbc
