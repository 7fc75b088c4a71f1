/*
 * Pins down a string class by literal expectations: slicing, searching, editing, comparison,
 * printf-style formatting, code page conversion, number reading and string tables. Results mostly
 * pass through a helper that turns them into byte strings, so they compare with plain literals and
 * print readably on failure. Larger groups are tables of named cases run in a loop, and integer
 * formatting is measured against snprintf instead of fixed text. Two tests change state that
 * outlives a local variable, the collation locale and the active resource table, and each sets it
 * back at its end.
 */
#include "platform/afx/Exceptions.h"
#include "platform/afx/String.h"
#include "platform/afx/StringTable.h"

#include <gtest/gtest.h>

#include <QLocale>

#include <climits>
#include <cstdio>
#include <string>
#include <functional>
#include <map>
#include <set>
#include <tuple>
#include <utility>
#include <vector>

namespace {

std::string U8(const CString& s) { return s.ToStdString(); }

// Out-of-range arguments are clamped, not rejected. A negative start becomes 0 before the count is
// applied, so Mid(-1,3) gives three characters, "Hal", and not two. Mid(1,INT_MAX) must give
// "alvorn" even though start plus count does not fit in an int.
TEST(CStringTest, ExtractionClampsLikeMfc)
{
    const CString s(u"Halvorn");
    struct Case
    {
        const char* name;
        // Deferred so that the call runs inside the loop, next to the name that labels its
        // failure. The lambdas capture by reference, so the text must be declared before the table
        // and outlive it.
        std::function<CString()> call;
        const char* expected;
    } cases[] = {
        {"Left(3)", [&] { return s.Left(3); }, "Hal"},
        {"Left(-1)", [&] { return s.Left(-1); }, ""},
        {"Left(99)", [&] { return s.Left(99); }, "Halvorn"},
        {"Right(4)", [&] { return s.Right(4); }, "vorn"},
        {"Right(0)", [&] { return s.Right(0); }, ""},
        {"Right(99)", [&] { return s.Right(99); }, "Halvorn"},
        {"Mid(3)", [&] { return s.Mid(3); }, "vorn"},
        {"Mid(-2)", [&] { return s.Mid(-2); }, "Halvorn"},
        {"Mid(7)", [&] { return s.Mid(7); }, ""},
        {"Mid(20)", [&] { return s.Mid(20); }, ""},
        {"Mid(2,3)", [&] { return s.Mid(2, 3); }, "lvo"},
        {"Mid(5,100)", [&] { return s.Mid(5, 100); }, "rn"},
        {"Mid(-1,3)", [&] { return s.Mid(-1, 3); }, "Hal"},
        {"Mid(2,-1)", [&] { return s.Mid(2, -1); }, ""},
        {"Mid(1,INT_MAX)", [&] { return s.Mid(1, INT_MAX); }, "alvorn"},
        {"SpanIncluding", [&] { return CString(u"aabxa").SpanIncluding(u"ab"); }, "aab"},
        {"SpanExcluding", [&] { return CString(u"key=value").SpanExcluding(u"=:"); }, "key"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(U8(c.call()), c.expected) << c.name;
    }
}

// The edits accumulate on one string, so each expectation depends on the ones above it; inserting
// or reordering a step changes the later numbers.
TEST(CStringTest, FindAndEdit)
{
    CString s(u"a-b-c");
    EXPECT_EQ(s.Find(u'-'), 1);
    // The start index is inclusive and the result still counts from the beginning of the text:
    // searching "a-b-c" from 2 finds the dash at 3.
    EXPECT_EQ(s.Find(u'-', 2), 3);
    EXPECT_EQ(s.Find(u"b-c"), 2);
    EXPECT_EQ(s.Find(u'-', 6), -1);  // start beyond the end
    EXPECT_EQ(s.Find(u'-', -1), -1);
    EXPECT_EQ(s.ReverseFind(u'-'), 3);
    // The argument is a set of characters, not a substring: x is absent, and c is at index 4.
    EXPECT_EQ(s.FindOneOf(u"xc"), 4);
    EXPECT_EQ(s.FindOneOf(u"xyz"), -1);

    // Returns the number of replacements. The inserted text is not searched again, otherwise
    // replacing a dash with two dashes would never finish.
    EXPECT_EQ(s.Replace(u"-", u"--"), 2);
    EXPECT_EQ(U8(s), "a--b--c");
    // An empty search text matches nothing and leaves the string as it is; the next step still
    // finds the four dashes.
    EXPECT_EQ(s.Replace(u"", u"x"), 0);
    EXPECT_EQ(s.Remove(u'-'), 4);
    EXPECT_EQ(U8(s), "abc");
    // Insert returns the new length and clamps its index: 99 appends to "abc", giving 4, and -5
    // puts the text in front, giving 5.
    EXPECT_EQ(s.Insert(99, u'!'), 4);
    EXPECT_EQ(s.Insert(-5, u"<"), 5);
    EXPECT_EQ(U8(s), "<abc!");
    // Delete also returns the new length, not the number removed. A count past the end is cut to
    // what remains, and a start past the end changes nothing, so the last two calls both return 2.
    EXPECT_EQ(s.Delete(1, 2), 3);
    EXPECT_EQ(U8(s), "<c!");
    EXPECT_EQ(s.Delete(2, 100), 2);
    EXPECT_EQ(s.Delete(10), 2);
    EXPECT_EQ(U8(s), "<c");

    CString crlf(u"one\r\ntwo\r\n");
    EXPECT_EQ(crlf.Replace(u"\r\n", u"<br/>"), 2);
    EXPECT_EQ(U8(crlf), "one<br/>two<br/>");
}

TEST(CStringTest, TrimWithAndWithoutSets)
{
    CString a(u" \t text \r\n");
    a.Trim();
    EXPECT_EQ(U8(a), "text");
    CString b(u"[[Section]]");
    // The argument is a set whose characters are stripped from both ends in any order, so one call
    // removes the doubled brackets on either side.
    b.Trim(u"[]");
    EXPECT_EQ(U8(b), "Section");
    CString c(u"Name:::");
    c.TrimRight(u':');
    EXPECT_EQ(U8(c), "Name");
    CString d(u"007");
    d.TrimLeft(u'0');
    EXPECT_EQ(U8(d), "7");
    CString e(u"   ");
    e.TrimLeft();
    EXPECT_TRUE(e.IsEmpty());
}

TEST(CStringTest, TokenizeSkipsEmptyTokensAndEndsWithMinusOne)
{
    const CString s(u";;alpha;beta;;gamma;");
    int pos = 0;
    std::vector<std::string> tokens;
    // The position is tested after the call because it turns -1 only when no token was found;
    // "gamma" is still returned with a valid position. The loop must stop there, since a negative
    // start raises an exception, as checked below.
    for (CString t = s.Tokenize(u";", pos); pos != -1; t = s.Tokenize(u";", pos)) {
        tokens.push_back(U8(t));
    }
    EXPECT_EQ(tokens, (std::vector<std::string>{"alpha", "beta", "gamma"}));
    int start = -1;
    EXPECT_THROW(s.Tokenize(u";", start), CInvalidArgException);
}

// Reading at the index equal to the length is allowed and yields the terminator, but writing there
// is refused, so SetAt has a range one shorter than GetAt.
TEST(CStringTest, IndexErrorsRaiseInvalidArgument)
{
    CString s(u"ab");
    EXPECT_EQ(s.GetAt(1), u'b');
    EXPECT_EQ(s.GetAt(2), u'\0');  // the terminator
    EXPECT_THROW(s.GetAt(3), CInvalidArgException);
    EXPECT_THROW(s.GetAt(-1), CInvalidArgException);
    EXPECT_THROW(s.SetAt(2, u'x'), CInvalidArgException);
    s.SetAt(0, u'x');
    EXPECT_EQ(U8(s), "xb");
}

TEST(CStringTest, CaseAndComparison)
{
    // Full upper-casing would turn ß into SS, making seven letters that lower-casing could not
    // turn back into "straße".
    CString s(u"Straße");
    s.MakeUpper();
    EXPECT_EQ(s.GetLength(), 6);  // unit by unit: the length never changes
    s.MakeLower();
    EXPECT_EQ(U8(s), "straße");

    EXPECT_LT(CString(u"B").Compare(u"a"), 0);  // ordinal: 'B' < 'a'
    EXPECT_EQ(CString(u"abc").Compare(u"abc"), 0);
    EXPECT_GT(CString(u"abcd").Compare(u"abc"), 0);
    EXPECT_EQ(CString(u"HeLLo").CompareNoCase(u"hello"), 0);
    // Case folding reverses the ordinal result here: 'a' (0x61) sorts after 'B' (0x42), but before
    // 'b'.
    EXPECT_LT(CString(u"apple").CompareNoCase(u"BANANA"), 0);
    EXPECT_LT(CString(u"_").CompareNoCase(u"A"), 0);  // folded to lower case, as _wcsicmp: 0x5F < 0x61
}

// Pairs, tuples and vectors order their members through <=>: it must be the text's order, not the
// order of the buffers the implicit pointer conversion hands out.
TEST(CStringTest, CompositeKeysOrderByText)
{
    // Goes through a QString made at run time so that equal texts sit in different buffers. An
    // order based on addresses would then fail the equality and lookup checks below.
    const auto copy = [](const char16_t* text) { return CString(QString::fromUtf16(text)); };
    EXPECT_EQ(CString(u"a") <=> CString(u"b"), std::strong_ordering::less);
    EXPECT_EQ(CString(u"b") <=> CString(u"B"), std::strong_ordering::greater);
    EXPECT_EQ(CString(u"ab") <=> copy(u"ab"), std::strong_ordering::equal);

    std::set<std::pair<CString, CString>> keys;
    for (const char16_t* first : {u"Ann", u"ann", u"Bob"})
        for (const char16_t* second : {u"20250106", u"20250113"})
            keys.emplace(copy(first), copy(second));
    EXPECT_EQ(keys.size(), 6u);
    for (const char16_t* first : {u"Ann", u"ann", u"Bob"})
        EXPECT_EQ(keys.count({copy(first), copy(u"20250113")}), 1u) << CString(first).ToStdString();
    EXPECT_EQ(keys.count({copy(u"ANN"), copy(u"20250113")}), 0u);
    // Ordinal order gives Ann, Bob, ann, because 'A' is 0x41, 'B' is 0x42 and 'a' is 0x61. The
    // same case sensitivity is why "ANN" is not found.
    EXPECT_EQ(U8(keys.begin()->first), "Ann");
    EXPECT_EQ(U8(keys.rbegin()->first), "ann");

    // The first member decides, so the larger second number does not matter; likewise the longer
    // vector below is smaller because "a" comes before "b".
    EXPECT_LT(std::make_tuple(copy(u"a"), 2), std::make_tuple(copy(u"b"), 1));
    EXPECT_LT((std::vector<CString>{copy(u"a"), copy(u"z")}), (std::vector<CString>{copy(u"b")}));
    EXPECT_EQ((std::pair{copy(u"x"), copy(u"y")}), (std::pair{copy(u"x"), copy(u"y")}));
}

TEST(CStringTest, CollationFollowsTheLocale)
{
    // The setting is not tied to any one string, so it is put back to the system locale at the
    // end. The checks are EXPECT and not ASSERT, so a failed one does not skip that reset.
    SetCollationLocale(QLocale(QLocale::German, QLocale::Germany));
    EXPECT_LT(CString(u"apfel").Collate(u"Birne"), 0);  // locale order, unlike Compare
    EXPECT_GT(CString(u"apfel").Compare(u"Birne"), 0);
    EXPECT_EQ(CString(u"Äpfel").CollateNoCase(u"äpfel"), 0);
    EXPECT_LT(CString(u"Äpfel").Collate(u"Birne"), 0);
    SetCollationLocale(QLocale::system());
}

TEST(CStringTest, FormatWithTheMicrosoftCodes)
{
    struct Case
    {
        const char* name;
        std::function<CString()> call;
        const char* expected;
    };
    // Arguments are taken by value, so literals decay to pointers and reach Format as they would
    // from a direct call.
    auto fmt = [](const CString& f, auto... args) {
        CString s;
        s.Format(f, args...);
        return s;
    };
    // Sizes follow the code, not the argument: %u shows -1 as 4294967295, and %d keeps the low 32
    // bits of 0x100000002, which is 2. A missing argument reads as 0 for a number and as empty for
    // text, hence "0 !".
    const Case cases[] = {
        {"%s CString", [&] { return fmt(u"[%s]", CString(u"x y")); }, "[x y]"},
        {"%s literal", [&] { return fmt(u"%s-%s", u"a", "b"); }, "a-b"},
        {"%-5s|", [&] { return fmt(u"%-5s|", u"ab"); }, "ab   |"},
        {"%5s", [&] { return fmt(u"%5s", u"ab"); }, "   ab"},
        {"%.2s", [&] { return fmt(u"%.2s", u"abcdef"); }, "ab"},
        {"%c", [&] { return fmt(u"%c%c", u'O', 75); }, "OK"},
        {"%d", [&] { return fmt(u"%d", -42); }, "-42"},
        {"%i", [&] { return fmt(u"%i", 7); }, "7"},
        {"%u of -1", [&] { return fmt(u"%u", -1); }, "4294967295"},
        {"%ld", [&] { return fmt(u"%ld", 123456L); }, "123456"},
        {"%lu", [&] { return fmt(u"%lu", 4000000000UL); }, "4000000000"},
        {"%x", [&] { return fmt(u"%x", 255); }, "ff"},
        {"%X", [&] { return fmt(u"%X", 0xBEEF); }, "BEEF"},
        {"%08X", [&] { return fmt(u"%08X", 0x80070002u); }, "80070002"},
        {"%0lX", [&] { return fmt(u"0x%0lX", 0x8004001Fu); }, "0x8004001F"},
        {"%02d", [&] { return fmt(u"%02d:%02d", 7, 5); }, "07:05"},
        {"%03d", [&] { return fmt(u"%03d", 9); }, "009"},
        {"%5.2f", [&] { return fmt(u"%5.2f", 3.14159); }, " 3.14"},
        {"%0.2f", [&] { return fmt(u"%0.2f", 2.5); }, "2.50"},
        {"%I64d", [&] { return fmt(u"%I64d", -9000000000LL); }, "-9000000000"},
        {"%I64u", [&] { return fmt(u"%I64u", 18000000000000000000ULL); }, "18000000000000000000"},
        {"%Id", [&] { return fmt(u"%Id", static_cast<long long>(5000000000LL)); }, "5000000000"},
        {"%#d", [&] { return fmt(u"%#d", 12); }, "12"},
        {"%%", [&] { return fmt(u"100%%"); }, "100%"},
        {"%*d", [&] { return fmt(u"%*d", 4, 7); }, "   7"},
        {"%d of 64-bit truncates", [&] { return fmt(u"%d", 0x100000002LL); }, "2"},
        {"missing argument", [&] { return fmt(u"%d %s!"); }, "0 !"},
        {"unicode", [&] { return fmt(u"%s €", u"Καλημέρα"); }, "Καλημέρα €"},
        {"%+d", [&] { return fmt(u"%+d", 3); }, "+3"},
        {"%e", [&] { return fmt(u"%.1e", 12345.0); }, "1.2e+04"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(U8(c.call()), c.expected) << c.name;
    }

    CString appended(u"n=");
    appended.AppendFormat(u"%d;", 3);
    appended.AppendFormat(u"%s", u"x");
    EXPECT_EQ(U8(appended), "n=3;x");
}

// Integer fields give what the C library gives, whichever path formats them: widths, zero padding
// after the sign, left alignment (which wins over zero), bases and the 32-bit default size.
TEST(CStringTest, IntegerFieldsMatchTheCLibrary)
{
    const char* const formats[] = {"%d", "%5d", "%-5d|", "%05d", "%-05d|", "%1d", "%+d", "% d", "%.3d", "%8.3d",
                                   "%u", "%6u", "%x", "%04x", "%X", "%#x", "%o", "%08o", "%#o", "%i"};
    const int values[] = {0, 7, -7, 42, -123456, INT_MIN, INT_MAX};
    for (const char* format : formats) {
        for (const int value : values) {
            // Ample room: the longest result here has 12 characters, such as %#o of INT_MIN, a
            // leading 0 and eleven octal digits.
            char expected[64];
            std::snprintf(expected, sizeof expected, format, value);
            CString out;
            out.Format(CString(QString::fromLatin1(format)), value);
            EXPECT_EQ(out.ToQString().toStdString(), std::string(expected)) << format << " of " << value;
        }
    }
}

TEST(CStringTest, FormatBoundsHostileWidthsAndKeepsLongResultsWhole)
{
    auto fmt = [](const CString& f, auto... args) {
        CString s;
        s.Format(f, args...);
        return s.ToQString();
    };
    const QString zeros = fmt(u"%0200d", 7);
    EXPECT_EQ(zeros, QString(199, u'0') + u'7');
    // The width covers the sign: "-1" takes two of the 300 columns, leaving 298 spaces before the
    // bar.
    EXPECT_EQ(fmt(u"%-*d|", 300, -1), QStringLiteral("-1") + QString(298, u' ') + u'|');
    // Widths and precisions from a file or an argument: cut to 4096, never undefined or huge.
    const struct { const char* name; QString text; qsizetype length; } cases[] = {
        {"width INT_MIN", fmt(u"%*d", INT_MIN, 5), 4096},
        {"width INT_MAX", fmt(u"%*d", INT_MAX, 5), 4096},
        {"written width of two billion", fmt(u"%2000000000d", 5), 4096},
        {"precision INT_MAX", fmt(u"%.*d", INT_MAX, 5), 4096},
        {"written precision", fmt(u"%.2000000000f", 1.5), 4098},
        {"string width", fmt(u"%*s", INT_MAX, u"x"), 4096},
    };
    // A precision counts only the digits after the point, so 1.5 comes to 4098: "1." and 4096
    // decimals. INT_MIN is the awkward width, as its magnitude does not fit in an int and it
    // cannot simply be negated.
    for (const auto& c : cases) {
        EXPECT_EQ(c.text.size(), c.length) << c.name;
    }
    EXPECT_TRUE(fmt(u"%*d", INT_MIN, 5).startsWith(u"5 ")) << "a negative width justifies left";
}

TEST(CStringTest, FormatMessagePositionalInserts)
{
    CString s;
    s.FormatMessage(u"%2 before %1", CString(u"one"), CString(u"two"));
    EXPECT_EQ(U8(s), "two before one");
    // The text between exclamation marks is a printf code for that insert. 2.25 is exact in binary
    // and lies halfway, so it rounds to the even digit, 2.2, and is padded to five columns.
    s.FormatMessage(u"Week %1!d! of %2!s!: %3!5.1f!|", 3, u"May", 2.25);
    EXPECT_EQ(U8(s), "Week 3 of May:   2.2|");
    // %n writes a carriage return and line feed, and %0 ends the message, dropping whatever
    // follows it.
    s.FormatMessage(u"100%% %1%nnext%0 ignored", u"done");
    EXPECT_EQ(U8(s), "100% done\r\nnext");
    s.FormatMessage(u"%1%1 %3", u"ab");  // repeated and missing inserts
    EXPECT_EQ(U8(s), "abab ");
}

TEST(CStringTest, EncodingsRoundTrip)
{
    const CString text(u"Zoë – 日本 🙂");
    EXPECT_EQ(CString::FromUtf8(text.ToUtf8()), text);
    EXPECT_EQ(text.GetLength(), 11);  // the emoji is two code units

    // Windows-1252: the 0x80-0x9F range differs from Latin-1.
    const QByteArray cp1252("\x80 \x93q\x94 \xE9", 7);
    // Byte 0x80 cannot begin a UTF-8 sequence, so page 0 falls back to Windows-1252 here.
    const CString decoded = CString::FromCodePage(cp1252, 0);
    EXPECT_EQ(decoded, CString(u"€ “q” é"));
    EXPECT_EQ(decoded.ToCodePage(1252), cp1252);
    // The system's page is UTF-8: valid UTF-8 reads as such, anything else as Windows-1252.
    EXPECT_EQ(CString::FromCodePage(text.ToUtf8(), 0), text);
    // Page 0 is not symmetric: it reads UTF-8, but writing this character gives a question mark,
    // so such text does not survive a round trip through it.
    EXPECT_EQ(CString(u"日").ToCodePage(0), QByteArray("?"));
    // Page 1200 is little-endian UTF-16. The explicit size is needed because the literal contains
    // zero bytes and would otherwise end after the first letter.
    EXPECT_EQ(CString(u"ab").ToCodePage(1200), QByteArray("a\0b\0", 4));
}

TEST(CStringTest, NumberReadersFollowTheCRuntime)
{
    struct Case
    {
        const char16_t* text;
        int expected;
    } cases[] = {
        {u"42", 42},       {u"  -17xyz", -17}, {u"+8", 8},   {u"abc", 0},          {u"", 0},
        {u"12abc", 12},    {u"99999999999", INT_MAX},        {u"-99999999999", INT_MIN},
        {u"\t 3 4", 3},
    };
    // Leading white space and one sign are accepted, reading stops at the first character that is
    // not a digit, and overflow saturates at INT_MAX or INT_MIN instead of wrapping.
    for (const auto& c : cases) {
        EXPECT_EQ(_ttoi(c.text), c.expected) << CString(c.text).ToStdString();
    }
    int end = 0;
    EXPECT_DOUBLE_EQ(StringToDouble(u"2.5kg", &end), 2.5);
    // The end value is the index of the first character not read, here the k after "2.5".
    EXPECT_EQ(end, 3);
    EXPECT_EQ(StringToLong(u"ff", nullptr, 16), 255);
    EXPECT_EQ(_ttoi64(u"9000000000"), 9000000000LL);
}

TEST(CStringTest, BuffersEndAtTheTerminator)
{
    CString s;
    char16_t* buffer = s.GetBuffer(10);
    buffer[0] = u'h';
    buffer[1] = u'i';
    buffer[2] = u'\0';
    // Without an argument the length is found from the terminator, so one must have been written:
    // here at index 2, giving "hi".
    s.ReleaseBuffer();
    EXPECT_EQ(U8(s), "hi");
    buffer = s.GetBuffer(5);
    buffer[3] = u'x';
    // An explicit length is taken as given, with no need to write a terminator first. The pointer
    // was fetched again because one from before a release must not be reused.
    s.ReleaseBuffer(4);
    EXPECT_EQ(s.GetLength(), 4);
}

TEST(CStringTest, OperatorsAndOrdering)
{
    CString a(u"abc");
    EXPECT_TRUE(a == u"abc");
    EXPECT_TRUE(u"abc" == a);
    EXPECT_TRUE(a != u"ab");
    EXPECT_TRUE(a != u"abcd");
    EXPECT_TRUE(a != "abd");
    // A UTF-16 text compares as the CString made of it: null as empty, a byte order mark as read.
    const char16_t* none = nullptr;
    EXPECT_TRUE(CString() == none);
    EXPECT_TRUE(CString(u"") == none);
    EXPECT_TRUE(a != none);
    EXPECT_TRUE(CString() == u"");
    // Checks agreement with the converting constructor, not a fixed answer, for the byte order
    // mark in both byte orders.
    for (const char16_t* marked : {u"\uFEFFabc", u"\uFFFEabc"})
        EXPECT_EQ(a == marked, a == CString(marked));
    EXPECT_TRUE(CString(u"x") == u'x');
    EXPECT_EQ(U8(a + u"d" + u'e' + CString(u"f")), "abcdef");
    std::map<CString, int> ordered{{u"b", 2}, {u"B", 1}, {u"a", 3}};
    EXPECT_EQ(U8(ordered.begin()->first), "B");  // ordinal order
    EXPECT_EQ(CString(u'-', 3), CString(u"---"));
}

TEST(CStringTableTest, ReadsPacksAndFallsBackToEnglish)
{
    CStringTable pack;
    // An entry is a number, a tab and text with backslash escapes. The comment, the blank line and
    // the line without a tab are skipped, and both line endings are accepted, leaving two entries.
    pack.LoadFromText(QStringLiteral("# comment\n100\tHallo\\tWelt\\n\r\nbad line\n101\tC:\\\\Daten\n\n"));
    EXPECT_EQ(pack.Count(), 2);
    CString s;
    EXPECT_TRUE(s.LoadString(&pack, 100));
    EXPECT_EQ(s, CString(u"Hallo\tWelt\n"));
    EXPECT_TRUE(s.LoadString(&pack, 101));
    EXPECT_EQ(s, CString(u"C:\\Daten"));
    EXPECT_FALSE(s.LoadString(&pack, 102));
    EXPECT_EQ(s, CString(u"C:\\Daten"));  // unchanged on failure

    // The built-in table answers until a pack is made active, and then for what the pack lacks.
    EXPECT_TRUE(s.LoadString(57344));
    EXPECT_EQ(s, CString(u"Halvorn"));
    // The table is used in place, not copied: the entry added on the next line is visible at once.
    // The pack is a local variable, so it must be deactivated before the test returns.
    AfxSetResourceStrings(&pack);
    pack.SetAt(855, QStringLiteral("Leiter"));
    EXPECT_TRUE(s.LoadString(855));
    EXPECT_EQ(s, CString(u"Leiter"));
    s.Empty();
    EXPECT_TRUE(s.LoadString(57344));
    EXPECT_EQ(s, CString(u"Halvorn"));
    EXPECT_FALSE(s.LoadString(99999));
    EXPECT_TRUE(s.LoadString(100));
    AfxSetResourceStrings(nullptr);
    EXPECT_TRUE(s.LoadString(57344));

    CString formatted;
    // The unsigned argument selects the overload that takes a string id, so the format text itself
    // comes from the table.
    formatted.Format(57344u);
    EXPECT_EQ(formatted, CString(u"Halvorn"));
    AfxFormatString2(formatted, 57344, u"x", u"y");
    EXPECT_EQ(formatted, CString(u"Halvorn"));
    CString inserts[] = {u"A", u"B"};
    // The count limits the inserts: %3 is beyond the two supplied and yields nothing, which leaves
    // the trailing dash.
    AfxFormatStrings(formatted, CString(u"%2-%1-%3"), inserts, 2);
    EXPECT_EQ(formatted, CString(u"B-A-"));
}

}  // namespace
