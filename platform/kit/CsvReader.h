#pragma once
// The CSV kit: a whole file read into rows of texts, the first row holding the column names.
// RFC 4180 through libcsv: quoted fields, doubled quotes, line breaks inside quotes; the fields are
// separated by commas or by semicolons (whichever the first line uses more), the text is UTF-8 with
// or without a byte-order mark. Every row keeps the line of the file it starts on, so that messages
// can name the line the user sees in an editor.
#include <QByteArray>
#include <QString>
#include <QStringList>

#include <vector>

struct CsvRow
{
    // 1-based line of the file where the row starts.
    int line = 0;
    QStringList cells;
};

class CCsvTable
{
public:
    // Files beyond this size are refused rather than read into memory.
    static constexpr qint64 kMaxFileBytes = 64 * 1024 * 1024;

    // False with LastError() when the file cannot be read or is not well-formed CSV; the table is
    // then empty.
    bool LoadFile(const QString& path);
    bool LoadData(const QByteArray& bytes);

    // Why the last load failed, naming the line where that is known.
    const QString& LastError() const { return m_error; }
    QChar Delimiter() const { return m_delimiter; }

    const QStringList& ColumnNames() const { return m_columns; }
    // The first column of exactly that name; -1 when there is none.
    int ColumnIndex(const QString& name) const { return m_columns.indexOf(name); }

    // Data rows, without the row of column names.
    int RowCount() const { return static_cast<int>(m_rows.size()); }
    const CsvRow& Row(int row) const { return m_rows[static_cast<std::size_t>(row)]; }
    const std::vector<CsvRow>& Rows() const { return m_rows; }
    // Empty for a cell the row does not have.
    QString Cell(int row, int column) const;

private:
    void Clear();

    QString m_error;
    QChar m_delimiter = QLatin1Char(',');
    QStringList m_columns;
    std::vector<CsvRow> m_rows;
};
