/*
 * Feeds CSV bytes to CCsvTable and compares the detected delimiter, the column names and the rows
 * with their file line numbers. The first test loads well-formed input, the second expects a
 * failed load to name the line or the missing header and to leave the table empty. The last one
 * goes through a real file and reads cells by index and columns by name. Each case of the two
 * tables gets a fresh table object.
 */
#include "platform/kit/CsvReader.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QTemporaryDir>

namespace csv_reader_test {

struct CsvCase
{
    const char* name;
    QByteArray bytes;
    // Expected result, not input: LoadData gets the bytes alone and has to find the delimiter
    // itself.
    QChar delimiter;
    QStringList columns;
    std::vector<CsvRow> rows;
};

TEST(CsvReader, ReadsQuotedFieldsSeparatorsAndLineNumbers)
{
    const CsvCase cases[] = {
        {"comma, CRLF", "Date,Name\r\n2025-01-06,Ann\r\n2025-01-13,Bob\r\n", QLatin1Char(','),
         {"Date", "Name"}, {{2, {"2025-01-06", "Ann"}}, {3, {"2025-01-13", "Bob"}}}},
        {"semicolon wins over the commas of a quoted header", "\"A,B\";C;D\n1;2;3", QLatin1Char(';'),
         {"A,B", "C", "D"}, {{2, {"1", "2", "3"}}}},
        {"doubled quotes and an embedded separator", "N,V\n\"say \"\"hi\"\"\",\"x,y\"\n", QLatin1Char(','),
         {"N", "V"}, {{2, {"say \"hi\"", "x,y"}}}},
        // The row after a quoted line break starts on line 4 of the file.
        {"line break inside quotes", "N,V\n\"two\nlines\",1\nnext,2\n", QLatin1Char(','),
         {"N", "V"}, {{2, {"two\nlines", "1"}}, {4, {"next", "2"}}}},
        {"byte-order mark and UTF-8", "\xEF\xBB\xBFName\nJos\xC3\xA9\n", QLatin1Char(','),
         {"Name"}, {{2, {QString::fromUtf8("Jos\xC3\xA9")}}}},
        {"blank lines skipped, lines still counted", "A,B\n\n1,2\n\n\n3\n", QLatin1Char(','),
         {"A", "B"}, {{3, {"1", "2"}}, {6, {"3"}}}},
        {"empty cells kept", "A,B,C\n,,\n", QLatin1Char(','), {"A", "B", "C"}, {{2, {"", "", ""}}}},
        {"header only", "A;B\n", QLatin1Char(';'), {"A", "B"}, {}},
    };
    for (const CsvCase& c : cases) {
        SCOPED_TRACE(c.name);
        CCsvTable table;
        ASSERT_TRUE(table.LoadData(c.bytes)) << table.LastError().toStdString();
        EXPECT_EQ(table.Delimiter(), c.delimiter);
        EXPECT_EQ(table.ColumnNames(), c.columns);
        // Must stop the test on a mismatch, because the loop below indexes c.rows by the table's
        // row count.
        ASSERT_EQ(table.RowCount(), static_cast<int>(c.rows.size()));
        for (int r = 0; r < table.RowCount(); ++r) {
            EXPECT_EQ(table.Row(r).line, c.rows[static_cast<std::size_t>(r)].line) << "row " << r;
            EXPECT_EQ(table.Row(r).cells, c.rows[static_cast<std::size_t>(r)].cells) << "row " << r;
        }
    }
}

TEST(CsvReader, BrokenInputFailsNamingTheLine)
{
    const struct
    {
        const char* name;
        QByteArray bytes;
        const char* expected;
    } cases[] = {
        {"quote inside an unquoted field", "A,B\n1,2\nx\"y,3\n", "Line 3"},
        {"quote never closed", "A,B\n1,2\n\"open,3\nmore\n", "Line 3"},
        {"not UTF-8", "A\nok\n\xFF\xFE\n", "Line 3"},
        {"empty file", "", "no column names"},
        {"only a byte-order mark", "\xEF\xBB\xBF", "no column names"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CCsvTable table;
        EXPECT_FALSE(table.LoadData(c.bytes));
        EXPECT_TRUE(table.LastError().contains(QString::fromUtf8(c.expected))) << table.LastError().toStdString();
        EXPECT_EQ(table.RowCount(), 0);
        EXPECT_TRUE(table.ColumnNames().isEmpty());
    }
}

TEST(CsvReader, CellsAndColumnsByNameAndFile)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("duties.csv");
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("Date,TypeName,Person\n2025-01-09,Sound\n");
    // Closing writes out the buffered bytes; LoadFile opens the path on its own and could
    // otherwise find an empty file.
    file.close();

    CCsvTable table;
    ASSERT_TRUE(table.LoadFile(path));
    EXPECT_EQ(table.ColumnIndex("TypeName"), 1);
    // Column names are matched with case, and -1 stands for no such column.
    EXPECT_EQ(table.ColumnIndex("typename"), -1);
    EXPECT_EQ(table.Cell(0, 1), "Sound");
    EXPECT_EQ(table.Cell(0, 2), QString());  // short row
    EXPECT_EQ(table.Cell(5, 0), QString());

    EXPECT_FALSE(table.LoadFile(dir.filePath("missing.csv")));
    EXPECT_TRUE(table.LastError().contains("missing.csv"));
}

}  // namespace csv_reader_test
