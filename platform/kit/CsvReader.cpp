/*
 * Reads CSV bytes through libcsv into a row of column names and a list of data rows. LoadFile
 * checks and reads the file, and LoadData picks the delimiter, feeds the parser line by line and
 * lets OnField and OnRecordEnd collect the rows in a ParseState. The table's own members are
 * filled at the very end, after every check has passed. Since both loaders clear the table first,
 * a failed load leaves it empty.
 */
#include "platform/kit/CsvReader.h"

#include <QFile>
#include <QStringDecoder>

#include <csv.h>

namespace {

// Handed to the libcsv callbacks as their user pointer. LoadData advances line and sets
// pendingStart; the callbacks build current and move it to records.
struct ParseState
{
    std::vector<CsvRow> records;
    CsvRow current;
    // Tells a record without fields from one that has begun, so that OnRecordEnd adds no empty
    // row.
    bool inRecord = false;
    int line = 1;
    // The first line of the record being read: the parser reports a field only when it ends, which
    // for a quoted field with line breaks is some lines later.
    int pendingStart = 0;
    // The first row with undecodable text, 0 while there is none. Parsing goes on, and LoadData
    // refuses the file afterwards.
    int badTextLine = 0;
};

void OnField(void* bytes, size_t length, void* data)
{
    auto* state = static_cast<ParseState*>(data);
    if (!state->inRecord) {
        state->inRecord = true;
        state->current.line = state->pendingStart > 0 ? state->pendingStart : state->line;
    }
    QStringDecoder decoder(QStringDecoder::Utf8);
    QString text = decoder(QByteArrayView(static_cast<const char*>(bytes), static_cast<qsizetype>(length)));
    if (decoder.hasError() && state->badTextLine == 0)
        state->badTextLine = state->current.line;
    state->current.cells.append(std::move(text));
}

void OnRecordEnd(int, void* data)
{
    auto* state = static_cast<ParseState*>(data);
    // Lets LoadData note a new start at the next line that is not blank.
    state->pendingStart = 0;
    if (!state->inRecord)
        return;
    state->records.push_back(std::move(state->current));
    // The moved-from row is replaced so that the next record starts with no cells.
    state->current = CsvRow();
    state->inRecord = false;
}

// The separator of the first line, quotes respected: a semicolon only when it is there more often
// than the comma (files from a spreadsheet set to a comma-decimal language).
char DetectDelimiter(const QByteArray& bytes)
{
    // A doubled quote flips the state twice and so leaves it unchanged, and a line break inside
    // quotes does not end the scan. "a;b;c,d" has two semicolons to one comma and gives ';'; a tie
    // or a single column gives ','.
    int commas = 0;
    int semicolons = 0;
    bool quoted = false;
    for (const char c : bytes) {
        if (c == '"')
            quoted = !quoted;
        else if (!quoted && (c == '\n' || c == '\r'))
            break;
        else if (!quoted && c == ',')
            ++commas;
        else if (!quoted && c == ';')
            ++semicolons;
    }
    return semicolons > commas ? ';' : ',';
}

bool IsBlankLine(const QByteArray& bytes, qsizetype start, qsizetype end)
{
    for (qsizetype i = start; i < end; ++i)
        if (bytes[i] != '\r' && bytes[i] != '\n')
            return false;
    return true;
}

QString ParseError(int line, const char* what)
{
    return QStringLiteral("Line %1: %2").arg(line).arg(QString::fromUtf8(what));
}

}  // namespace

void CCsvTable::Clear()
{
    m_columns.clear();
    m_rows.clear();
    m_delimiter = QLatin1Char(',');
}

QString CCsvTable::Cell(int row, int column) const
{
    // Row() does no range check, so the row has to be tested before it is called. Rows may be
    // shorter than the line of names.
    if (row < 0 || row >= RowCount() || column < 0)
        return QString();
    const QStringList& cells = Row(row).cells;
    return column < cells.size() ? cells[column] : QString();
}

bool CCsvTable::LoadFile(const QString& path)
{
    Clear();
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        m_error = QStringLiteral("%1: %2").arg(path, file.errorString());
        return false;
    }
    // Checked before reading, so an oversized file is never loaded; one of exactly the limit is
    // accepted.
    if (file.size() > kMaxFileBytes) {
        m_error = QStringLiteral("%1: the file is larger than %2 MB.").arg(path).arg(kMaxFileBytes / (1024 * 1024));
        return false;
    }
    const QByteArray bytes = file.readAll();
    // readAll returns what it got even when reading failed, so the error state is what tells a
    // partial read from a whole one.
    if (file.error() != QFileDevice::NoError) {
        m_error = QStringLiteral("%1: %2").arg(path, file.errorString());
        return false;
    }
    return LoadData(bytes);
}

bool CCsvTable::LoadData(const QByteArray& input)
{
    Clear();
    m_error.clear();
    QByteArray bytes = input;
    // Left in place, the mark would stand before the opening quote of a quoted first name, which
    // strict parsing refuses.
    if (bytes.startsWith("\xEF\xBB\xBF"))
        bytes.remove(0, 3);

    const char delimiter = DetectDelimiter(bytes);
    csv_parser parser{};
    // CSV_STRICT makes a misplaced quote an error, and CSV_STRICT_FINI makes csv_fini fail when a
    // quoted field is still open.
    if (csv_init(&parser, CSV_STRICT | CSV_STRICT_FINI) != 0) {
        m_error = QStringLiteral("The CSV reader could not start.");
        return false;
    }
    csv_set_delim(&parser, static_cast<unsigned char>(delimiter));

    // Fed one line at a time, so that every row learns the line it starts on.
    ParseState state;
    bool ok = true;
    qsizetype start = 0;
    while (start < bytes.size()) {
        qsizetype end = bytes.indexOf('\n', start);
        // The line break is passed along, since the parser needs it to end the row; a last line
        // without one runs to the end of the data.
        end = end < 0 ? bytes.size() : end + 1;
        const auto length = static_cast<size_t>(end - start);
        // Set only when no start is pending, so the later lines of a multi-line field do not
        // overwrite it.
        if (state.pendingStart == 0 && !IsBlankLine(bytes, start, end))
            state.pendingStart = state.line;
        // libcsv reports an error by consuming fewer bytes than it was given.
        if (csv_parse(&parser, bytes.constData() + start, length, OnField, OnRecordEnd, &state) != length) {
            m_error = ParseError(state.line, csv_strerror(csv_error(&parser)));
            ok = false;
            break;
        }
        ++state.line;
        start = end;
    }
    // Also delivers a last row that has no line break, so it must run before the records are
    // counted. It is skipped after a parse error, whose message would otherwise be replaced.
    if (ok && csv_fini(&parser, OnField, OnRecordEnd, &state) != 0) {
        m_error = ParseError(state.pendingStart > 0 ? state.pendingStart : state.line,
                             "a quoted field is not closed before the end of the file");
        ok = false;
    }
    // The loop leaves by break rather than return so that the parser is released on failure too.
    csv_free(&parser);
    if (ok && state.badTextLine > 0) {
        m_error = ParseError(state.badTextLine, "the text is not UTF-8");
        ok = false;
    }
    if (ok && state.records.empty()) {
        m_error = QStringLiteral("The file holds no column names.");
        ok = false;
    }
    if (!ok)
        return false;

    m_delimiter = QLatin1Char(delimiter);
    // The first record becomes the names and is then removed, so row 0 is the first data row; its
    // line number still counts the names' line.
    m_columns = std::move(state.records.front().cells);
    state.records.erase(state.records.begin());
    m_rows = std::move(state.records);
    return true;
}
