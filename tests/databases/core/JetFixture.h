/*
 * Collects tables and turns them into the bytes of a database file in two passes. The first
 * encodes the rows and hands out page numbers, because catalog rows and usage maps have to name
 * pages; the second fills the pages. The splitting of rows over pages is decided in one helper
 * that both passes call, so the pages counted and the pages written agree. Numbers are stored low
 * byte first. Building leaves the writer unchanged, and a key can be set afterwards in the
 * finished bytes. Rows that do not fit their table or a page raise std::runtime_error.
 */
#pragma once
// Writes a small Jet 4 (Access 2000) .mdb file: the definition page, the system catalog
// (MSysObjects) and one table definition page, data pages and page usage maps per table, laid out
// as the format notes that come with mdbtools describe them. No indexes, no memo pages: what the
// MDB Tools driver needs to list the tables and read every row.
#include <QByteArray>
#include <QDate>
#include <QFile>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <optional>
#include <stdexcept>
#include <variant>
#include <vector>

namespace jet_fixture {

// The values go unchanged into the first byte of a column's entry in the table definition, so they
// are part of the file format and cannot be renumbered.
enum class Type : std::uint8_t { Bool = 0x01, Integer = 0x03, Long = 0x04, Date = 0x08, Text = 0x0A, Ole = 0x0B };

struct Column
{
    QString name;
    Type type = Type::Text;
};

// A cell: null, a text, a number (integer and long columns), a yes/no value or a date and time.
struct DateTime
{
    QDate date;
    // Stored as a fraction of a day, (hour * 60 + minute) / 1440, so 18:00 becomes 0.75.
    int hour = 0, minute = 0;
};
using Value = std::variant<std::monostate, QString, qint64, bool, DateTime>;

// Each row needs one value per column, in column order, with null written as std::monostate. A
// different number of values makes Build throw.
struct Table
{
    QString name;
    std::vector<Column> columns;
    std::vector<std::vector<Value>> rows;
};

class Writer
{
public:
    static constexpr int kPage = 4096;

    void Add(Table table) { m_tables.push_back(std::move(table)); }

    // With one user table whose rows fit on one page, its definition is page 4, its data page 5
    // and the catalog's data page 6, which makes 7 pages or 28672 bytes.
    QByteArray Build() const
    {
        // Page 0 definition, 1 global usage map, 2 MSysObjects, 3 the usage maps of every table,
        // then each table's definition page followed by its data pages.
        std::vector<Table> tables;
        Table catalog{QStringLiteral("MSysObjects"),
                      {{QStringLiteral("Id"), Type::Long},
                       {QStringLiteral("ParentId"), Type::Long},
                       {QStringLiteral("Name"), Type::Text},
                       {QStringLiteral("Type"), Type::Integer},
                       {QStringLiteral("Flags"), Type::Long},
                       {QStringLiteral("LvProp"), Type::Ole}},
                      {}};
        // The catalog has to be entry 0: the loops over user tables start at 1, and index 0 marks
        // the system table below.
        tables.push_back(catalog);
        for (const Table& t : m_tables)
            tables.push_back(t);

        // Lay the user tables out first, to know their definition pages for the catalog rows.
        std::vector<std::vector<QByteArray>> rowBytes(tables.size());
        std::vector<int> tdefPage(tables.size()), firstData(tables.size()), dataPages(tables.size());
        tdefPage[0] = 2;
        int next = 4;
        for (std::size_t i = 1; i < tables.size(); ++i) {
            for (const auto& row : tables[i].rows)
                rowBytes[i].push_back(Row(tables[i], row));
            tdefPage[i] = next++;
            firstData[i] = next;
            dataPages[i] = PagesFor(rowBytes[i]);
            next += dataPages[i];
        }
        // The Id of a catalog row is the page of the table's definition, which is how a reader
        // gets from the name to the table. These rows can be encoded only after the loop above has
        // fixed the page numbers.
        for (std::size_t i = 1; i < tables.size(); ++i)
            tables[0].rows.push_back({qint64(tdefPage[i]), qint64(0x0F000001), tables[i].name, qint64(1), qint64(0),
                                      std::monostate{}});
        for (const auto& row : tables[0].rows)
            rowBytes[0].push_back(Row(tables[0], row));
        // The catalog's data pages come after everything else.
        firstData[0] = next;
        dataPages[0] = PagesFor(rowBytes[0]);
        next += dataPages[0];

        // Every page exists and is zeroed before any is filled, so a page number times 4096 is its
        // offset in the file.
        std::vector<QByteArray> pages(static_cast<std::size_t>(next), QByteArray(kPage, '\0'));
        pages[0] = DefinitionPage();
        pages[1] = DataPageHeader(0);
        std::vector<QByteArray> maps;
        for (std::size_t i = 0; i < tables.size(); ++i) {
            // One bit per page, counted from page 0: page 5 sets bit 5 of byte 0. The 64 bytes
            // cover pages 0 to 511, so the fixture has to stay within 512 pages.
            QByteArray map(5, '\0'); // type 0, first page 0
            QByteArray bits(64, '\0');
            for (int p = firstData[i]; p < firstData[i] + dataPages[i]; ++p)
                bits[p / 8] = static_cast<char>(bits[p / 8] | (1 << (p % 8)));
            map += bits;
            maps.push_back(map);                       // pages owned
            maps.push_back(QByteArray(1, '\0') + QByteArray(4 + 64, '\0')); // pages with free space: none
        }
        // All maps share this page. Each takes 69 bytes and a 2-byte offset, so 28 tables with the
        // catalog need 14 + 56 * 71 = 3990 bytes, and a 29th would no longer fit.
        pages[3] = RowsPage(0, maps, 0, maps.size());
        for (std::size_t i = 0; i < tables.size(); ++i) {
            // Each table has two neighbouring map rows, in the order they were pushed above. A map
            // is addressed by page and row in one number: table 1 gets 0x302 and 0x303.
            const int usedRow = static_cast<int>(2 * i), freeRow = usedRow + 1;
            pages[static_cast<std::size_t>(tdefPage[i])] =
                DefinitionOf(tables[i], static_cast<int>(tables[i].rows.size()), (3 << 8) | usedRow, (3 << 8) | freeRow,
                             i == 0);
            std::size_t at = 0;
            for (int p = 0; p < dataPages[i]; ++p) {
                // Starts where the previous page ended. An empty table has one data page, for
                // which the count is 0.
                const std::size_t count = RowsFitting(rowBytes[i], at);
                pages[static_cast<std::size_t>(firstData[i] + p)] = RowsPage(tdefPage[i], rowBytes[i], at, count);
                at += count;
            }
        }
        QByteArray file;
        for (const QByteArray& page : pages)
            file += page;
        return file;
    }

    void Write(const QString& path) const
    {
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
            throw std::runtime_error("cannot write the .mdb fixture");
        file.write(Build());
    }

    // Offset of the database key on the definition page (after decryption): non-zero marks an
    // encrypted file.
    static constexpr int kDatabaseKeyOffset = 0x3E;
    // Changes the bytes of a finished file in place; the array must reach at least to byte 152.
    // Scrambling is its own inverse, so the same call first uncovers the block and then covers it
    // again. The key lies at 0x3E - 0x18 = 38 within the block.
    static void SetDatabaseKey(QByteArray& file, quint32 key)
    {
        QByteArray plain = file.mid(0x18, 128);
        Rc4(plain);
        Put32(plain, kDatabaseKeyOffset - 0x18, key);
        Rc4(plain);
        file.replace(0x18, 128, plain);
    }

private:
    static void Put16(QByteArray& b, int at, int v)
    {
        b[at] = static_cast<char>(v & 0xFF);
        b[at + 1] = static_cast<char>((v >> 8) & 0xFF);
    }
    // Keeps the low 32 bits, low byte first: 0x409 becomes 09 04 00 00. The four bytes must
    // already exist in the array.
    static void Put32(QByteArray& b, int at, qint64 v)
    {
        for (int i = 0; i < 4; ++i)
            b[at + i] = static_cast<char>((v >> (8 * i)) & 0xFF);
    }
    static QByteArray U16(int v)
    {
        QByteArray b(2, '\0');
        Put16(b, 0, v);
        return b;
    }
    // Two bytes per UTF-16 unit, low byte first and without a terminator: "Id" becomes 49 00 64
    // 00.
    static QByteArray Ucs2(const QString& s)
    {
        QByteArray b;
        for (const QChar ch : s) {
            b.append(static_cast<char>(ch.unicode() & 0xFF));
            b.append(static_cast<char>(ch.unicode() >> 8));
        }
        return b;
    }

    // The definition page's 128 bytes from 0x18 are RC4-scrambled with a fixed key.
    static void Rc4(QByteArray& data)
    {
        const unsigned char key[4] = {0xC7, 0xDA, 0x39, 0x6B};
        unsigned char s[256];
        for (int i = 0; i < 256; ++i)
            s[i] = static_cast<unsigned char>(i);
        for (int i = 0, j = 0; i < 256; ++i) {
            j = (j + s[i] + key[i % 4]) & 0xFF;
            std::swap(s[i], s[j]);
        }
        // The key stream starts afresh with each call, so the block must be passed whole from its
        // first byte. A part taken from the middle would meet the wrong stream bytes.
        for (int n = 0, i = 0, j = 0; n < data.size(); ++n) {
            i = (i + 1) & 0xFF;
            j = (j + s[i]) & 0xFF;
            std::swap(s[i], s[j]);
            data[n] = static_cast<char>(data[n] ^ s[(s[i] + s[j]) & 0xFF]);
        }
    }

    static QByteArray DefinitionPage()
    {
        QByteArray page(kPage, '\0');
        page[0] = 0x00;
        page[1] = 0x01;
        page.replace(4, 15, "Standard Jet DB");
        Put32(page, 0x14, 1); // Jet 4
        // Built apart from the page, so page offsets are reduced by 0x18: the code page goes to
        // 0x24 of the block. The database key stays zero, and scrambling comes last, once the
        // fields are set.
        QByteArray plain(128, '\0');
        Put16(plain, 0x3C - 0x18, 1252);  // code page
        Put32(plain, 0x6E - 0x18, 0x409); // sort order: General
        Rc4(plain);
        page.replace(0x18, 128, plain);
        return page;
    }

    static QByteArray DataPageHeader(int tdef)
    {
        QByteArray page(kPage, '\0');
        page[0] = 0x01;
        page[1] = 0x01;
        Put32(page, 4, tdef);
        return page;
    }

    // Zero does not mean variable length: a Bool has a fixed place but no bytes, as its value
    // lives in the row's mask. IsFixed tells the two apart.
    static int FixedSize(Type t)
    {
        switch (t) {
        case Type::Integer:
            return 2;
        case Type::Long:
            return 4;
        case Type::Date:
            return 8;
        default:
            return 0;
        }
    }
    static bool IsFixed(Type t) { return t == Type::Bool || t == Type::Integer || t == Type::Long || t == Type::Date; }

    // Everything has to fit on one page: 63 bytes of header, 25 per column, then the names and the
    // end mark.
    static QByteArray DefinitionOf(const Table& t, int rowCount, int usedMap, int freeMap, bool system)
    {
        QByteArray page(kPage, '\0');
        page[0] = 0x02;
        page[1] = 0x01;
        const int n = static_cast<int>(t.columns.size());
        int varCount = 0;
        for (const Column& c : t.columns)
            varCount += IsFixed(c.type) ? 0 : 1;
        Put32(page, 16, rowCount);
        page[40] = static_cast<char>(system ? 0x53 : 0x4E);
        Put16(page, 41, n);
        Put16(page, 43, varCount);
        Put16(page, 45, n);
        Put32(page, 47, 0);
        Put32(page, 51, 0);
        Put32(page, 55, usedMap);
        Put32(page, 59, freeMap);
        QByteArray defs, names;
        int fixedOffset = 0, varIndex = 0;
        for (int i = 0; i < n; ++i) {
            const Column& c = t.columns[static_cast<std::size_t>(i)];
            QByteArray e(25, '\0');
            e[0] = static_cast<char>(c.type);
            Put16(e, 5, i);
            // Counts the variable columns before this one. Row collects its offsets in the same
            // order, so the two must change together.
            Put16(e, 7, IsFixed(c.type) ? 0 : varIndex);
            Put16(e, 9, i);
            if (c.type == Type::Text)
                Put16(e, 11, 0x409);
            e[15] = static_cast<char>(IsFixed(c.type) ? 0x03 : 0x02);
            // The sum of the fixed sizes before this column. In the catalog, Id is at 0, ParentId
            // at 4, Type at 8 and Flags at 10, while Name and LvProp are variable columns 0 and 1.
            Put16(e, 21, IsFixed(c.type) ? fixedOffset : 0);
            Put16(e, 23, c.type == Type::Text ? 510 : FixedSize(c.type));
            if (IsFixed(c.type))
                fixedOffset += FixedSize(c.type);
            else
                ++varIndex;
            defs += e;
            const QByteArray name = Ucs2(c.name);
            // The length counts bytes, not characters, so "Id" is stored with length 4.
            names += U16(static_cast<int>(name.size())) + name;
        }
        QByteArray body = defs + names + QByteArray::fromHex("FFFF");
        page.replace(63, body.size(), body);
        // The length leaves out the first 8 bytes of the page. The catalog's body is 150 + 70 + 2
        // = 222 bytes, which gives 277 here and 3803 bytes of free space below.
        Put32(page, 8, 63 + body.size() - 8);
        Put16(page, 2, kPage - (63 + static_cast<int>(body.size())) - 8);
        return page;
    }

    // Lays a record out as column count, fixed values, variable values, end offset, variable
    // offsets in reverse, their count and the mask. A Long 7 and the text "Ab" give 02 00, 07 00
    // 00 00, 41 00 62 00, 0A 00, 06 00, 01 00, 03. A cell of another type than its column makes
    // std::get throw.
    static QByteArray Row(const Table& t, const std::vector<Value>& values)
    {
        const int n = static_cast<int>(t.columns.size());
        if (static_cast<int>(values.size()) != n)
            throw std::runtime_error("a row of the .mdb fixture has the wrong number of values");
        QByteArray fixed, var;
        std::vector<int> varOffsets;
        QByteArray mask((n + 7) / 8, '\0');
        const int start = 2;
        // Summed up beforehand, because the offset of a variable value depends on all fixed
        // columns, including those that follow it.
        int fixedLength = 0;
        for (const Column& c : t.columns)
            fixedLength += FixedSize(c.type);
        for (int i = 0; i < n; ++i) {
            const Column& c = t.columns[static_cast<std::size_t>(i)];
            const Value& v = values[static_cast<std::size_t>(i)];
            const bool present = !std::holds_alternative<std::monostate>(v);
            // A set bit means that the cell has a value. For a yes/no column it is the value
            // itself, so null and false are stored alike.
            bool bit = present;
            QByteArray bytes;
            switch (c.type) {
            case Type::Bool:
                bit = present && std::get<bool>(v);
                break;
            case Type::Integer:
            case Type::Long: {
                bytes = QByteArray(FixedSize(c.type), '\0');
                // A null number still takes its bytes, as zeros; without them the fixed columns
                // behind it would move away from their defined offsets.
                const qint64 number = present ? std::get<qint64>(v) : 0;
                for (int b = 0; b < bytes.size(); ++b)
                    bytes[b] = static_cast<char>((number >> (8 * b)) & 0xFF);
                break;
            }
            case Type::Date: {
                double days = 0;
                if (present) {
                    const DateTime& d = std::get<DateTime>(v);
                    // Counts days from 30 December 1899: noon on 1 January 1900 is 2.5.
                    days = static_cast<double>(QDate(1899, 12, 30).daysTo(d.date)) + (d.hour * 60 + d.minute) / 1440.0;
                }
                bytes = QByteArray(reinterpret_cast<const char*>(&days), 8);
                break;
            }
            case Type::Text:
                if (present)
                    bytes = Ucs2(std::get<QString>(v));
                break;
            case Type::Ole:
                break;
            }
            if (bit)
                mask[i / 8] = static_cast<char>(mask[i / 8] | (1 << (i % 8)));
            if (IsFixed(c.type)) {
                fixed += bytes;
            } else {
                // A null text gets an offset too, with no bytes behind it, so the number of
                // offsets equals the number of variable columns in the definition.
                varOffsets.push_back(start + fixedLength + static_cast<int>(var.size()));
                var += bytes;
            }
        }
        QByteArray row = U16(n) + fixed + var;
        const int eod = static_cast<int>(row.size());
        QByteArray tail = U16(eod);
        for (auto it = varOffsets.rbegin(); it != varOffsets.rend(); ++it)
            tail += U16(*it);
        tail += U16(static_cast<int>(varOffsets.size()));
        return row + tail + mask;
    }

    // The page header takes 14 bytes and each row its length plus a 2-byte offset, so 40 rows of
    // 100 bytes fit: 14 + 40 * 102 = 4094. A row above 4080 bytes throws; a count of 0 there would
    // keep PagesFor looping without advancing.
    static std::size_t RowsFitting(const std::vector<QByteArray>& rows, std::size_t at)
    {
        int used = 14;
        std::size_t count = 0;
        while (at + count < rows.size() && used + 2 + rows[at + count].size() <= kPage) {
            used += 2 + static_cast<int>(rows[at + count].size());
            ++count;
        }
        if (count == 0 && at < rows.size())
            throw std::runtime_error("a row of the .mdb fixture does not fit on a page");
        return count;
    }
    static int PagesFor(const std::vector<QByteArray>& rows)
    {
        int pages = 0;
        for (std::size_t at = 0; at < rows.size(); ++pages)
            at += RowsFitting(rows, at);
        // An empty table still gets one page, so its first data page belongs to it and is marked
        // in its usage map.
        return std::max(pages, 1);
    }

    // Rows are packed from the end of the page downwards while their offsets grow upwards from
    // 0x0E. Two rows of 17 bytes land at 4079 and 4062, leaving 4062 - 18 = 4044 bytes free. The
    // caller must pass a count that fits.
    static QByteArray RowsPage(int tdef, const std::vector<QByteArray>& rows, std::size_t from, std::size_t count)
    {
        QByteArray page = DataPageHeader(tdef);
        Put16(page, 0x0C, static_cast<int>(count));
        int end = kPage;
        for (std::size_t i = 0; i < count; ++i) {
            const QByteArray& row = rows[from + i];
            end -= static_cast<int>(row.size());
            page.replace(end, row.size(), row);
            Put16(page, 0x0E + 2 * static_cast<int>(i), end);
        }
        Put16(page, 2, end - (0x0E + 2 * static_cast<int>(count)));
        return page;
    }

    // The order of adding decides the order of the definition pages and of the catalog rows.
    std::vector<Table> m_tables;
};

} // namespace jet_fixture
