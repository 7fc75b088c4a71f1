/*
 * Implements a UTF-16 string class on top of QString, together with the printf-style,
 * message-insert and number-reading functions that go with it. Formatting runs in steps:
 * ParseField reads a field description, IntegerValue narrows the argument, and FormatOne or a
 * shortcut in FormatFields produces the text, while FormatPrintf puts a small per-thread cache in
 * front. Conversions from raw pointers turn null into an empty string, and code page conversions
 * fall back to page 1252. The state shared between threads is the collation locale and its
 * generation number, both guarded by one mutex. Resource text is looked up in the active string
 * table first and then in the built-in one.
 */
#include "platform/afx/String.h"

#include "platform/afx/Exceptions.h"
#include "platform/afx/StringTable.h"

#include <QCollator>
#include <QLocale>
#include <QMutex>
#include <QMutexLocker>
#include <QStringDecoder>
#include <QStringEncoder>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cwchar>
#include <iterator>

namespace {

// Characters for the bytes 0x80 to 0x9F, indexed by byte minus 0x80: byte 0x80 is entry 0, 0x20AC.
// Five entries (0x81, 0x8D, 0x8F, 0x90, 0x9D) hold their own byte value, so decoding bytes and
// encoding them again gives the same bytes. The order matters to both functions below, because the
// encoder turns a position back into a byte.
constexpr char16_t kCp1252High[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};

QString DecodeCp1252(const QByteArray& bytes)
{
    QString out;
    out.reserve(bytes.size());
    for (char c : bytes) {
        const auto b = static_cast<unsigned char>(c);
        // Outside 0x80 to 0x9F the byte value is already the Unicode value, so only that range
        // goes through the table. The cast to unsigned char above is needed because plain char may
        // be signed and would give a negative index.
        out += QChar(b >= 0x80 && b < 0xA0 ? kCp1252High[b - 0x80] : static_cast<char16_t>(b));
    }
    return out;
}

QByteArray EncodeCp1252(const QString& text)
{
    QByteArray out;
    out.reserve(text.size());
    for (QChar qc : text) {
        const char16_t c = qc.unicode();
        if (c < 0x80 || (c >= 0xA0 && c <= 0xFF)) {
            out += static_cast<char>(c);
            continue;
        }
        // Reached for 0x80 to 0x9F and for units above 0xFF. A linear search is enough for 32
        // entries: 0x20AC is found at index 0 and becomes byte 0x80. A unit without an entry
        // becomes '?', so a surrogate pair gives two of them.
        const auto* hit = std::find(std::begin(kCp1252High), std::end(kCp1252High), c);
        out += hit != std::end(kCp1252High) ? static_cast<char>(0x80 + (hit - std::begin(kCp1252High))) : '?';
    }
    return out;
}

bool InSet(QChar c, const QString& set) { return set.contains(c); }

bool IsSpace(QChar c)
{
    // iswspace of the C runtime: the ASCII white space plus the Unicode spaces.
    return c.isSpace();
}

// Reduces a comparison result to -1, 0 or 1, so callers may test for exactly those values whatever
// magnitude the library returns.
int Sign(int v) { return (v > 0) - (v < 0); }

// ---- Collation --------------------------------------------------------------------------------

QMutex g_collationMutex;
QLocale g_collationLocale = QLocale::system();
// Raised with each change of g_collationLocale. Threads compare it with the number stored in their
// own cache to learn that their collators are out of date. Both variables are read and written
// under g_collationMutex.
int g_collationGeneration = 1;

// Compares by the rules of the current collation locale. Each thread keeps a pair of collators, so
// the lock is held only while checking or rebuilding them and the comparison itself runs without
// it. A locale change reaches a thread at its next call.
int CollateTexts(const QString& a, const QString& b, bool ignoreCase)
{
    struct Cache
    {
        // Starts at 0 while the global number starts at 1, so the first comparison on a thread
        // always builds the collators from the current locale.
        int generation = 0;
        QCollator sensitive;
        QCollator insensitive;
    };
    thread_local Cache cache;
    {
        QMutexLocker lock(&g_collationMutex);
        if (cache.generation != g_collationGeneration) {
            cache.sensitive = QCollator(g_collationLocale);
            cache.sensitive.setCaseSensitivity(Qt::CaseSensitive);
            cache.insensitive = QCollator(g_collationLocale);
            cache.insensitive.setCaseSensitivity(Qt::CaseInsensitive);
            cache.generation = g_collationGeneration;
        }
    }
    return Sign((ignoreCase ? cache.insensitive : cache.sensitive).compare(a, b));
}

// ---- printf -----------------------------------------------------------------------------------

struct PrintfField
{
    bool left = false;
    bool plus = false;
    bool space = false;
    bool zero = false;
    bool alt = false;
    // For width and precision, -1 means that the format gave none. That differs from 0: "%.0s"
    // prints no characters, while "%s" prints the whole text.
    int width = -1;
    int precision = -1;
    enum class Size { Default, Short, Char, Long64, Pointer } size = Size::Default;
    char16_t conversion = 0;
};

// Widths and precisions beyond this are cut to it: no message needs more, and a hostile format
// must not ask for gigabytes.
constexpr int kMaxFieldWidth = 4096;

// Cuts only at the top; callers pass values that are not negative. The parameter is long long so
// that a width of INT_MIN can be negated before the call without overflow: 2147483648 arrives here
// and becomes 4096.
int BoundedField(long long value)
{
    return static_cast<int>(std::min<long long>(value, kMaxFieldWidth));
}

// Fills with spaces up to the field width and never cuts, so a body that is too long is returned
// whole. The '0' flag is not looked at here; the integer code puts its zeros in itself, because
// they belong after the sign.
QString Pad(const QString& body, const PrintfField& field)
{
    if (field.width < 0 || body.size() >= field.width) {
        return body;
    }
    const QString fill(field.width - body.size(), QChar(u' '));
    return field.left ? body + fill : fill + body;
}

QString CText(const QByteArray& bytes) { return QString::fromLatin1(bytes); }

// The value of an integer field as the C runtime reads it from its argument.
void IntegerValue(const PrintfField& field, const afx_detail::FormatArg& arg, long long& sv, unsigned long long& uv)
{
    using Kind = afx_detail::FormatArg::Kind;
    // All argument kinds are first brought to 64 raw bits, and the casts below then pick the width
    // and the sign. A text or a missing argument counts as 0.
    unsigned long long raw = 0;
    switch (arg.kind) {
    case Kind::Signed:
    case Kind::Unsigned: raw = arg.u; break;
    case Kind::Floating: raw = static_cast<unsigned long long>(static_cast<long long>(arg.d)); break;
    case Kind::Pointer: raw = reinterpret_cast<std::uintptr_t>(arg.p); break;
    case Kind::Text:
    case Kind::None: raw = 0; break;
    }
    // Without a size prefix int and long are 32 bits wide, as on Windows: -1 with %u is 4294967295.
    switch (field.size) {
    case PrintfField::Size::Char:
        // The same low bits are handed out in both readings, and the caller takes the one its
        // conversion needs. For example, 300 with "hh" keeps the low byte and gives 44, and 70000
        // with "h" gives 4464.
        sv = static_cast<signed char>(raw);
        uv = static_cast<unsigned char>(raw);
        break;
    case PrintfField::Size::Short:
        sv = static_cast<short>(raw);
        uv = static_cast<unsigned short>(raw);
        break;
    case PrintfField::Size::Default:
        sv = static_cast<std::int32_t>(raw);
        uv = static_cast<std::uint32_t>(raw);
        break;
    case PrintfField::Size::Long64:
    case PrintfField::Size::Pointer:
        sv = static_cast<long long>(raw);
        uv = raw;
        break;
    }
}

// %d, %i and %u with no more than a width, '0' or '-' (the week keys' "%04d", the labels' "%d").
bool IsPlainDecimal(const PrintfField& field)
{
    return field.precision < 0 && !field.plus && !field.space && !field.alt &&
           (field.conversion == u'd' || field.conversion == u'i' || field.conversion == u'u');
}

// Such a field written straight into the text, without a text of its own: zeros after the sign,
// or spaces before or after the number.
void AppendPlainDecimal(QString& out, const PrintfField& field, const afx_detail::FormatArg& arg)
{
    long long sv = 0;
    unsigned long long uv = 0;
    IntegerValue(field, arg, sv, uv);
    const bool negative = field.conversion != u'u' && sv < 0;
    // The negation is done in unsigned arithmetic because the most negative 64-bit value has no
    // positive signed counterpart; this way its magnitude still comes out right.
    unsigned long long magnitude = field.conversion == u'u' ? uv
                                   : negative ? 0ULL - static_cast<unsigned long long>(sv)
                                              : static_cast<unsigned long long>(sv);
    // Filled from the back. The largest 64-bit number has 20 digits, so with a sign 21 units are
    // needed and 24 are enough.
    char16_t digits[24];
    int at = static_cast<int>(std::size(digits));
    // The loop runs at least once, so that 0 is written as "0" and not as an empty text.
    do {
        digits[--at] = static_cast<char16_t>(u'0' + magnitude % 10);
        magnitude /= 10;
    } while (magnitude > 0);
    if (negative)
        digits[--at] = u'-';
    const qsizetype length = static_cast<qsizetype>(std::size(digits)) - at;
    const qsizetype pad = field.width > length ? field.width - length : 0;
    // The sign has to come before the zeros, so it is written first and then skipped in the
    // buffer. For "%05d" and -42 the length is 3 and the padding 2, which gives "-", "00", "42",
    // or "-0042". With '-' the '0' flag has no effect and spaces follow the number instead.
    if (pad > 0 && field.zero && !field.left) {
        if (negative) {
            out += u'-';
            ++at;
        }
        out.resize(out.size() + pad, u'0');
    } else if (pad > 0 && !field.left) {
        out.resize(out.size() + pad, u' ');
    }
    out.append(QStringView(digits + at, static_cast<qsizetype>(std::size(digits)) - at));
    if (pad > 0 && field.left)
        out.resize(out.size() + pad, u' ');
}

// Formats an integer field as a text of its own. Fields without a precision and without '+', space
// or '#' are built with QString::number; the others are turned back into a C format and given to
// snprintf.
QString FormatInteger(const PrintfField& field, const afx_detail::FormatArg& arg)
{
    const bool isSigned = field.conversion == u'd' || field.conversion == u'i';
    long long sv = 0;
    unsigned long long uv = 0;
    IntegerValue(field, arg, sv, uv);
    // The common plain fields (%d, %u, %x, %02d, %5d ...) without the C library: a report formats
    // thousands of them.
    if (!field.plus && !field.space && !field.alt && field.precision < 0) {
        const int base = field.conversion == u'o' ? 8 : (field.conversion == u'x' || field.conversion == u'X') ? 16 : 10;
        QString digits = isSigned ? QString::number(sv) : QString::number(uv, base);
        if (field.conversion == u'X')
            digits = digits.toUpper();
        if (field.width > digits.size()) {
            if (field.zero && !field.left) {
                // Zeros go between the sign and the digits: "%05d" with -42 inserts two zeros at
                // position 1 and gives "-0042". Inserting at 0 would put them before the minus.
                const qsizetype sign = digits.startsWith(u'-') ? 1 : 0;
                digits.insert(sign, QString(field.width - digits.size(), QChar(u'0')));
            } else {
                return Pad(digits, field);
            }
        }
        return digits;
    }
    // The field is written out again as a C format. Flags are passed on only where C defines them
    // for the conversion: '+' and space for signed numbers, '#' for octal and hexadecimal. The
    // size prefix is "ll" whatever the caller wrote, because sv and uv are 64 bits wide and were
    // narrowed before; "%+hd" becomes "%+lld".
    QByteArray format("%");
    if (field.left) format += '-';
    if (field.plus && isSigned) format += '+';
    if (field.space && isSigned) format += ' ';
    if (field.zero) format += '0';
    if (field.alt && !isSigned && field.conversion != u'u') format += '#';
    if (field.width >= 0) format += QByteArray::number(field.width);
    if (field.precision >= 0) format += '.' + QByteArray::number(field.precision);
    format += "ll";
    format += static_cast<char>(field.conversion);
    // The first call only measures and the second one writes. snprintf adds a terminator that its
    // result does not count, so the buffer gets one byte more and is cut back afterwards.
    const int needed = isSigned ? std::snprintf(nullptr, 0, format.constData(), sv)
                                : std::snprintf(nullptr, 0, format.constData(), uv);
    if (needed < 0) {
        return QString();
    }
    QByteArray buffer(needed + 1, '\0');
    if (isSigned) {
        std::snprintf(buffer.data(), buffer.size(), format.constData(), sv);
    } else {
        std::snprintf(buffer.data(), buffer.size(), format.constData(), uv);
    }
    buffer.resize(needed);
    return CText(buffer);
}

// Formats through snprintf, with the flags, width and precision the field was parsed with. An
// integer argument is converted to double first, so "%.1f" with 3 prints the value 3 with one
// decimal place. A text, a pointer or a missing argument prints as 0.
QString FormatFloating(const PrintfField& field, const afx_detail::FormatArg& arg)
{
    using Kind = afx_detail::FormatArg::Kind;
    double v = 0.0;
    switch (arg.kind) {
    case Kind::Floating: v = arg.d; break;
    case Kind::Signed: v = static_cast<double>(arg.i); break;
    case Kind::Unsigned: v = static_cast<double>(arg.u); break;
    default: break;
    }
    QByteArray format("%");
    if (field.left) format += '-';
    if (field.plus) format += '+';
    if (field.space) format += ' ';
    if (field.zero) format += '0';
    if (field.alt) format += '#';
    if (field.width >= 0) format += QByteArray::number(field.width);
    if (field.precision >= 0) format += '.' + QByteArray::number(field.precision);
    format += static_cast<char>(field.conversion);
    const int needed = std::snprintf(nullptr, 0, format.constData(), v);
    if (needed < 0) {
        return QString();
    }
    QByteArray buffer(needed + 1, '\0');
    std::snprintf(buffer.data(), buffer.size(), format.constData(), v);
    buffer.resize(needed);
    return CText(buffer);
}

// Turns one parsed field and its argument into text. A null QString as the result has a meaning:
// FormatFields takes it as "not a conversion" and prints the conversion character itself. Cases
// that produce nothing on purpose therefore return an empty text that is not null.
QString FormatOne(const PrintfField& field, const afx_detail::FormatArg& arg)
{
    using Kind = afx_detail::FormatArg::Kind;
    switch (field.conversion) {
    case u'c':
    case u'C': {
        char16_t ch = 0;
        if (arg.kind == Kind::None) {
            return Pad(QStringLiteral(""), field);
        }
        if (arg.kind == Kind::Text) {
            // A text given to "%c" supplies its first unit. An empty one gives the unit 0, which
            // still takes one place in the result.
            ch = arg.text.isEmpty() ? 0 : arg.text.at(0).unicode();
        } else {
            ch = static_cast<char16_t>(arg.u);
        }
        return Pad(QString(QChar(ch)), field);
    }
    case u's':
    case u'S': {
        QString text = QStringLiteral("");
        if (arg.kind == Kind::Text) {
            text = arg.text;
        } else if (arg.kind == Kind::Pointer && arg.p == nullptr) {
            // The FormatArg constructors mark a null text pointer as Kind::Pointer, which is how
            // it gets here. A pointer that is not null prints nothing for "%s", since what it
            // points to is unknown.
            text = QStringLiteral("(null)");
        } else if (arg.kind == Kind::Signed) {
            // The argument carries its own kind, so a number passed to "%s" prints as that number
            // and is not read as an address.
            text = QString::number(arg.i);
        } else if (arg.kind == Kind::Unsigned) {
            text = QString::number(arg.u);
        } else if (arg.kind == Kind::Floating) {
            text = QString::number(arg.d);
        }
        // The precision of a text is the largest number of UTF-16 units taken from it, and it is
        // applied before the padding: "%5.3s" with "abcdef" gives two spaces and "abc".
        if (field.precision >= 0 && text.size() > field.precision) {
            text.truncate(field.precision);
        }
        return Pad(text, field);
    }
    case u'd':
    case u'i':
    case u'u':
    case u'o':
    case u'x':
    case u'X': return FormatInteger(field, arg);
    case u'e':
    case u'E':
    case u'f':
    case u'F':
    case u'g':
    case u'G':
    case u'a':
    case u'A': return FormatFloating(field, arg);
    case u'p': {
        const auto value = arg.kind == Kind::Pointer ? reinterpret_cast<std::uintptr_t>(arg.p)
                                                     : static_cast<std::uintptr_t>(arg.u);
        // Two hexadecimal digits for each byte of a pointer, in upper case and without a prefix.
        // With 8-byte pointers the value 0x1F prints as 000000000000001F.
        return Pad(QStringLiteral("%1").arg(static_cast<qulonglong>(value), int(sizeof(void*) * 2), 16, QChar(u'0')).toUpper(),
                   field);
    }
    default: return QString();
    }
}

// Takes the argument of a '*' width or precision. The index moves on even when there are no
// arguments left, and the value then counts as 0.
int TakeInt(const afx_detail::FormatArg* args, std::size_t count, std::size_t& next)
{
    if (next >= count) {
        ++next;
        return 0;
    }
    const auto& arg = args[next++];
    return static_cast<int>(arg.kind == afx_detail::FormatArg::Kind::Floating ? static_cast<long long>(arg.d) : arg.i);
}

// Parses one conversion field starting after '%'. Returns the index after it, or -1 when the text
// there is not a complete field.
qsizetype ParseField(const QString& f, qsizetype pos, PrintfField& field, const afx_detail::FormatArg* args, std::size_t count,
                    std::size_t* next)
{
    const qsizetype n = f.size();
    for (; pos < n; ++pos) {
        const char16_t c = f.at(pos).unicode();
        if (c == u'-') field.left = true;
        else if (c == u'+') field.plus = true;
        else if (c == u' ') field.space = true;
        else if (c == u'0') field.zero = true;
        else if (c == u'#') field.alt = true;
        else break;
    }
    if (pos < n && f.at(pos) == u'*') {
        const long long width = next ? TakeInt(args, count, *next) : 0;
        // A negative '*' width means left alignment with the positive width: -8 acts like "%-8".
        // The variable is long long so that the negation cannot overflow.
        if (width < 0) {
            field.left = true;
        }
        field.width = BoundedField(width < 0 ? -width : width);
        ++pos;
    } else {
        int width = -1;
        while (pos < n && f.at(pos).isDigit()) {
            // The cut is made after each digit, so the number never exceeds 4096 before the next
            // multiplication and a long row of digits cannot overflow int.
            width = std::min((width < 0 ? 0 : width) * 10 + (f.at(pos).unicode() - u'0'), kMaxFieldWidth);
            ++pos;
        }
        field.width = width;
    }
    if (pos < n && f.at(pos) == u'.') {
        ++pos;
        if (pos < n && f.at(pos) == u'*') {
            const long long precision = next ? TakeInt(args, count, *next) : 0;
            // A negative '*' precision counts as not given. In the branch below, a '.' without
            // digits means precision 0.
            field.precision = precision < 0 ? -1 : BoundedField(precision);
            ++pos;
        } else {
            int precision = 0;
            while (pos < n && f.at(pos).isDigit()) {
                precision = std::min(precision * 10 + (f.at(pos).unicode() - u'0'), kMaxFieldWidth);
                ++pos;
            }
            field.precision = precision;
        }
    }
    // Size prefixes.
    // Most fields have none: the prefixes all begin with one of these.
    if (pos < n && QStringView(u"IlhwLztjq").contains(f.at(pos))) {
        const QStringView rest = QStringView(f).mid(pos);
        // Longer prefixes are tested before the single letters they start with; otherwise "ll"
        // would be read as one 'l' with the second 'l' as the conversion, and "I64d" would stop at
        // the '6'.
        if (rest.startsWith(u"I64") || rest.startsWith(u"ll")) {
            field.size = PrintfField::Size::Long64;
            pos += rest.startsWith(u"I64") ? 3 : 2;
        } else if (rest.startsWith(u"I32")) {
            // The size stays Default, which IntegerValue already reads as 32 bits. The same goes
            // for a single 'l' below, since long counts as 32 bits here.
            pos += 3;
        } else if (rest.startsWith(u"hh")) {
            field.size = PrintfField::Size::Char;
            pos += 2;
        } else {
            switch (rest.at(0).unicode()) {
            case u'h': field.size = PrintfField::Size::Short; ++pos; break;
            case u'l':
            case u'w':
            case u'L': ++pos; break;
            case u'I':
            case u'z':
            case u't':
            case u'j': field.size = PrintfField::Size::Pointer; ++pos; break;
            case u'q': field.size = PrintfField::Size::Long64; ++pos; break;
            default: break;
            }
        }
    }
    // The text ended before a conversion character, as in "%5" or "%-".
    if (pos >= n) {
        return -1;
    }
    field.conversion = f.at(pos).unicode();
    return pos + 1;
}

}  // namespace

namespace afx_detail {

// A null pointer becomes Kind::Pointer and not an empty text, so that "%s" can tell the two apart:
// FormatOne prints "(null)" for the one and nothing for the other. The three pointer constructors
// below work this way. Narrow texts are read as UTF-8.
FormatArg::FormatArg(const CString& v) : kind(Kind::Text), text(v.ToQString()) {}
FormatArg::FormatArg(const char16_t* v)
    : kind(v ? Kind::Text : Kind::Pointer), text(v ? QString::fromUtf16(v) : QString())
{
}
FormatArg::FormatArg(const wchar_t* v)
    : kind(v ? Kind::Text : Kind::Pointer), text(v ? QString::fromWCharArray(v) : QString())
{
}
FormatArg::FormatArg(const char* v) : kind(v ? Kind::Text : Kind::Pointer), text(v ? QString::fromUtf8(v) : QString()) {}
FormatArg::FormatArg(const std::string& v) : kind(Kind::Text), text(QString::fromStdString(v)) {}

namespace {

// floating is set when a field takes a floating-point conversion, which follows the C locale.
QString FormatFields(const QString& format, const FormatArg* args, std::size_t count, bool& floating)
{
    QString out;
    out.reserve(format.size() + 16);
    std::size_t next = 0;
    const FormatArg none;
    const qsizetype n = format.size();
    for (qsizetype pos = 0; pos < n;) {
        if (format.at(pos) != u'%') {
            // The text up to the next field in one piece: labels are mostly text.
            qsizetype end = format.indexOf(u'%', pos);
            if (end < 0)
                end = n;
            out.append(QStringView(format).sliced(pos, end - pos));
            pos = end;
            continue;
        }
        if (pos + 1 < n && format.at(pos + 1) == u'%') {
            out += u'%';
            pos += 2;
            continue;
        }
        PrintfField field;
        const qsizetype after = ParseField(format, pos + 1, field, args, count, &next);
        if (after < 0) {
            // A lone '%' at the end is dropped, as the C runtime does.
            break;
        }
        // Must come after ParseField, which may already have moved next for a '*'. For "%*d" with
        // 5 and 42 the width takes the 5, next becomes 1, and the value printed is 42. The index
        // also moves past count, and such fields then get the empty argument.
        const FormatArg& arg = next < count ? args[next] : none;
        ++next;
        // %n uses up its argument and adds nothing to the text, and nothing is stored through the
        // argument.
        if (field.conversion == u'n') {
            pos = after;
            continue;
        }
        if (field.width < 0 && field.precision < 0 && (field.conversion == u's' || field.conversion == u'S') &&
            arg.kind == FormatArg::Kind::Text) {
            // The plain "%s" of most labels: the text as it is.
            out += arg.text;
            pos = after;
            continue;
        }
        if (IsPlainDecimal(field)) {
            AppendPlainDecimal(out, field, arg);
            pos = after;
            continue;
        }
        // The argument's kind is not enough to tell this: "%f" with an integer argument also goes
        // through the C locale, and FormatPrintf must not keep that result.
        if (QStringView(u"eEfFgGaA").contains(QChar(field.conversion)))
            floating = true;
        const QString piece = FormatOne(field, arg);
        // For "%s" a null piece is an ordinary empty text, since the argument's own QString may be
        // null. For other conversions it means that FormatOne did not know the character, so "%y"
        // prints "y".
        if (piece.isNull() && field.conversion != u's' && field.conversion != u'S') {
            // Not a conversion: the character stands for itself.
            out += QChar(field.conversion);
        } else {
            out += piece;
        }
        pos = after;
    }
    return out;
}

// Compares the kind, the integer bits and the text. The floating value and the pointer are left
// out because FormatPrintf does not look up calls that have such arguments. Equal bits of
// different kinds, such as signed -1 and its unsigned counterpart, stay different.
bool SameArgument(const FormatArg& a, const FormatArg& b)
{
    return a.kind == b.kind && a.u == b.u && a.text == b.text;
}

}  // namespace

QString FormatPrintf(const QString& format, const FormatArg* args, std::size_t count)
{
    // The last texts formatted on this thread, by their format and arguments: a report puts the same
    // few minutes and numbers into the same labels again and again. Only texts and integers, whose
    // fields come out the same every time, and only short results are kept.
    constexpr std::size_t kMaxArguments = 3;
    // A format and its arguments always lead to the same one of these slots, and a new result
    // replaces what was there. More slots make replacement rarer but cost memory in each thread
    // that formats.
    constexpr std::size_t kSlots = 32;
    constexpr qsizetype kMaxKeptLength = 256;
    struct Kept
    {
        QString format;
        FormatArg args[kMaxArguments];
        std::size_t count = 0;
        QString text;
        bool used = false;
    };
    bool keep = count <= kMaxArguments && format.size() <= kMaxKeptLength;
    // The hash only chooses a slot, so it may be rough: it uses lengths, integer values and the
    // first and last characters. The full comparison below decides whether the slot really
    // matches, and two calls that share a slot merely push each other out.
    std::size_t hash = static_cast<std::size_t>(format.size()) * 31 + count;
    for (std::size_t i = 0; keep && i < count; ++i) {
        const FormatArg::Kind kind = args[i].kind;
        keep = kind == FormatArg::Kind::Text || kind == FormatArg::Kind::Signed || kind == FormatArg::Kind::Unsigned;
        const QString& text = args[i].text;
        hash = hash * 131 + static_cast<std::size_t>(args[i].u) + static_cast<std::size_t>(text.size()) * 7;
        if (!text.isEmpty())
            hash = hash * 131 + text.front().unicode() + text.back().unicode() * 5u;
    }
    if (!keep) {
        bool floating = false;
        return FormatFields(format, args, count, floating);
    }
    if (!format.isEmpty())
        hash = hash * 131 + format.front().unicode() + format.back().unicode() * 3;
    // One table for each thread, so neither lookups nor stores need a lock.
    thread_local Kept kept[kSlots];
    Kept& slot = kept[hash % kSlots];
    if (slot.used && slot.count == count && slot.format == format) {
        bool same = true;
        for (std::size_t i = 0; same && i < count; ++i)
            same = SameArgument(slot.args[i], args[i]);
        if (same)
            return slot.text;
    }
    bool floating = false;
    QString text = FormatFields(format, args, count, floating);
    // Stored only after formatting has succeeded and its length is known, so a long result does
    // not push out a short one. Arguments left in the slot beyond count are not looked at, because
    // the stored count is compared first.
    if (!floating && text.size() <= kMaxKeptLength) {
        slot.format = format;
        for (std::size_t i = 0; i < count; ++i)
            slot.args[i] = args[i];
        slot.count = count;
        slot.text = text;
        slot.used = true;
    }
    return text;
}

// Fills in %1 to %99, each with an optional printf field between exclamation marks, as in
// "%1!5d!". The number picks the argument, so a translation may change the order of the inserts or
// use one twice. An insert beyond count prints as an empty text unless its field asks for
// something else.
QString FormatMessageInserts(const QString& format, const FormatArg* args, std::size_t count)
{
    QString out;
    out.reserve(format.size() + 16);
    const qsizetype n = format.size();
    for (qsizetype pos = 0; pos < n;) {
        const QChar c = format.at(pos);
        // A '%' as the last character is kept as text here, unlike in FormatFields, which drops
        // it.
        if (c != u'%' || pos + 1 >= n) {
            out += c;
            ++pos;
            continue;
        }
        const QChar e = format.at(pos + 1);
        if (e.isDigit()) {
            qsizetype p = pos + 1;
            int number = 0;
            int digits = 0;
            // At most two digits belong to the number: "%123" is insert 12 followed by the text
            // "3".
            while (p < n && format.at(p).isDigit() && digits < 2) {
                number = number * 10 + (format.at(p).unicode() - u'0');
                ++p;
                ++digits;
            }
            if (number == 0) {
                // %0 ends the message.
                break;
            }
            PrintfField field;
            field.conversion = u's';
            if (p < n && format.at(p) == u'!') {
                const qsizetype close = format.indexOf(u'!', p + 1);
                // Without a closing '!' the opening one is not consumed. It stays at p and is
                // copied as ordinary text after the insert.
                if (close > p) {
                    const QString inner = format.mid(p + 1, close - p - 1) + QChar(u'\0');
                    PrintfField parsed;
                    // No argument list is passed, so a '*' width reads as 0 and gives no padding.
                    // If parsing fails, the plain "%s" field set above remains in use.
                    if (ParseField(inner, 0, parsed, nullptr, 0, nullptr) > 0) {
                        field = parsed;
                    }
                    p = close + 1;
                }
            }
            const FormatArg none;
            const FormatArg& arg = static_cast<std::size_t>(number) <= count ? args[number - 1] : none;
            out += FormatOne(field, arg);
            pos = p;
            continue;
        }
        switch (e.unicode()) {
        case u'n': out += QStringLiteral("\r\n"); break;
        case u'r': out += u'\r'; break;
        case u't': out += u'\t'; break;
        default: out += e; break;  // %% %. %! and "% " give the character itself
        }
        pos += 2;
    }
    return out;
}

}  // namespace afx_detail

// ---- CString ------------------------------------------------------------------------------------

CString::CString(const char16_t* text) : m_str(text ? QString::fromUtf16(text) : QString()) {}

namespace afx_detail {

// Compares without building a QString in the usual case. A null pointer makes an empty view, so it
// equals an empty text.
bool EqualsUtf16(const QString& text, const char16_t* utf16)
{
    // A text that begins with a byte order mark is read as fromUtf16 reads it; the others, the
    // literals the code compares with, unit by unit.
    if (utf16 != nullptr && (utf16[0] == 0xFEFF || utf16[0] == 0xFFFE))
        return text == QString::fromUtf16(utf16);
    return QStringView(text) == QStringView(utf16);
}

}  // namespace afx_detail
// A length of 0 or less gives an empty string, so a negative length never reaches fromUtf16, which
// would take it as "read up to the terminator".
CString::CString(const char16_t* text, int length)
    : m_str(text && length > 0 ? QString::fromUtf16(text, length) : QString())
{
}
CString::CString(const wchar_t* text) : m_str(text ? QString::fromWCharArray(text) : QString()) {}
CString::CString(const char* utf8) : m_str(utf8 ? QString::fromUtf8(utf8) : QString()) {}
CString::CString(const std::u16string& text) : m_str(QString::fromStdU16String(text)) {}
CString::CString(char16_t ch, int repeat) : m_str(repeat > 0 ? QString(repeat, QChar(ch)) : QString()) {}

CString CString::FromUtf8(const char* utf8, int length)
{
    if (!utf8) {
        return CString();
    }
    // A negative length makes Qt read up to the terminating zero; otherwise exactly that many
    // bytes are taken.
    return CString(QString::fromUtf8(utf8, length));
}

// Reads bytes in the given page. Pages without a case of their own are asked for by name, for
// example 1251 as "windows-1251". If Qt has no such converter, the bytes are read as 1252, so the
// caller gets some text in any event.
CString CString::FromCodePage(const QByteArray& bytes, UINT codePage)
{
    switch (codePage) {
    case 0: {
        // The system's page is UTF-8 here; text that is not UTF-8 comes from the other platform.
        QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
        // The decoding happens in this assignment, so hasError may be asked only after it. The
        // Stateless flag makes a sequence cut off at the end count as an error. For example, the
        // single byte 0xE9 is not valid UTF-8 and is read again as 1252, which gives the character
        // 0x00E9.
        QString text = decoder(bytes);
        return CString(decoder.hasError() ? DecodeCp1252(bytes) : std::move(text));
    }
    case 1252: return CString(DecodeCp1252(bytes));
    case 65001: return CString(QString::fromUtf8(bytes));
    case 1200: {
        QStringDecoder decoder(QStringDecoder::Utf16LE);
        return CString(QString(decoder(bytes)));
    }
    case 28591: return CString(QString::fromLatin1(bytes));
    default: {
        QStringDecoder decoder(QByteArray("windows-" + QByteArray::number(codePage)).constData());
        if (decoder.isValid()) {
            return CString(QString(decoder(bytes)));
        }
        return CString(DecodeCp1252(bytes));
    }
    }
}

QByteArray CString::ToCodePage(UINT codePage) const
{
    switch (codePage) {
    case 0:
    // Page 0 is written as 1252, and characters that page lacks become '?'. Pages without a case
    // use the same "windows-" names as in FromCodePage, with the same fallback.
    case 1252: return EncodeCp1252(m_str);
    case 65001: return m_str.toUtf8();
    case 1200: {
        QStringEncoder encoder(QStringEncoder::Utf16LE);
        return encoder(m_str);
    }
    case 28591: {
        QByteArray out;
        for (QChar c : m_str) {
            out += c.unicode() <= 0xFF ? static_cast<char>(c.unicode()) : '?';
        }
        return out;
    }
    default: {
        QStringEncoder encoder(QByteArray("windows-" + QByteArray::number(codePage)).constData());
        if (encoder.isValid()) {
            return encoder(m_str);
        }
        return EncodeCp1252(m_str);
    }
    }
}

char16_t CString::GetAt(int index) const
{
    // The index equal to the length is allowed and reads as the terminating 0, as with a C string.
    // SetAt below does not allow it, because there is no character to replace.
    if (index < 0 || index > GetLength()) {
        AfxThrowInvalidArgException();
    }
    return index == GetLength() ? char16_t(0) : m_str.at(index).unicode();
}

void CString::SetAt(int index, char16_t ch)
{
    if (index < 0 || index >= GetLength()) {
        AfxThrowInvalidArgException();
    }
    m_str[index] = QChar(ch);
}

// Gives out the string's own storage for writing. The length is raised to minLength at once, so
// GetLength reports the larger value until ReleaseBuffer cuts the string back. The pointer is good
// only until the string is next changed.
char16_t* CString::GetBuffer(int minLength)
{
    if (minLength > GetLength()) {
        const int old = GetLength();
        m_str.resize(minLength);
        // The added units are set to zero so that ReleaseBuffer without a length finds the end of
        // what was written, even if the writer put no terminator there.
        std::fill(m_str.begin() + old, m_str.end(), QChar(u'\0'));
    }
    // One extra unit so that a terminator written at minLength stays inside the buffer.
    m_str.reserve(m_str.size() + 1);
    return reinterpret_cast<char16_t*>(m_str.data());
}

char16_t* CString::GetBufferSetLength(int length)
{
    m_str.resize(std::max(length, 0));
    // The length is already right, so GetBuffer only adds the spare unit and returns the pointer.
    // A negative length has become 0 by then.
    return GetBuffer(length);
}

void CString::ReleaseBuffer(int newLength)
{
    // A negative length means "up to the first zero unit"; if there is none, the length stays. A
    // length given explicitly can only shorten the string.
    if (newLength < 0) {
        const qsizetype zero = m_str.indexOf(QChar(u'\0'));
        if (zero >= 0) {
            m_str.truncate(zero);
        }
        return;
    }
    if (newLength < GetLength()) {
        m_str.truncate(newLength);
    }
}

CString CString::Left(int count) const
{
    if (count <= 0) {
        return CString();
    }
    // Asking for at least the whole length returns a copy of the string itself, which lets QString
    // share its data.
    return count >= GetLength() ? *this : CString(m_str.left(count));
}

CString CString::Right(int count) const
{
    if (count <= 0) {
        return CString();
    }
    return count >= GetLength() ? *this : CString(m_str.right(count));
}

// The count is the distance to the end. For a start behind the end it is negative, which the other
// overload turns into an empty result.
CString CString::Mid(int first) const { return Mid(first, GetLength() - std::max(first, 0)); }

CString CString::Mid(int first, int count) const
{
    const int length = GetLength();
    if (first < 0) {
        first = 0;
    }
    if (count < 0) {
        count = 0;
    }
    // The sum is formed in long long because first and count may both be near INT_MAX. For length
    // 5, first 3 and count 10, the count becomes 2. A first beyond the end makes the count
    // negative, and the next test catches that.
    if (static_cast<long long>(first) + count > length) {
        count = length - first;
    }
    if (first > length || count <= 0) {
        return CString();
    }
    if (first == 0 && count == length) {
        return *this;
    }
    return CString(m_str.mid(first, count));
}

// Returns the leading run of characters from the set: "123abc" with the ten digits gives "123".
// SpanExcluding does the opposite and stops at the first character of the set, so "key=value" with
// "=" gives "key".
CString CString::SpanIncluding(const CString& charSet) const
{
    qsizetype i = 0;
    while (i < m_str.size() && InSet(m_str.at(i), charSet.m_str)) {
        ++i;
    }
    return CString(m_str.left(i));
}

CString CString::SpanExcluding(const CString& charSet) const
{
    qsizetype i = 0;
    while (i < m_str.size() && !InSet(m_str.at(i), charSet.m_str)) {
        ++i;
    }
    return CString(m_str.left(i));
}

// Returns the next token and moves iStart past the delimiter after it. For "a,b" with "," the
// calls return "a" with iStart 2, then "b" with iStart 4, then an empty string with iStart -1.
// Loops should stop on iStart being -1, since a further call with that value throws.
CString CString::Tokenize(const CString& tokens, int& iStart) const
{
    if (iStart < 0) {
        AfxThrowInvalidArgException();
    }
    const int length = GetLength();
    // Without delimiters the rest of the string is one token. iStart then stands at the end, so
    // the following call reports -1.
    if (tokens.IsEmpty()) {
        if (iStart < length) {
            CString rest = Mid(iStart);
            iStart = length;
            return rest;
        }
    } else if (iStart < length) {
        int place = iStart;
        // Leading delimiters are skipped as a group, so "a,,b" gives two tokens and no empty one
        // between them.
        while (place < length && InSet(m_str.at(place), tokens.m_str)) {
            ++place;
        }
        if (place < length) {
            int end = place;
            while (end < length && !InSet(m_str.at(end), tokens.m_str)) {
                ++end;
            }
            iStart = end + 1;
            return Mid(place, end - place);
        }
    }
    iStart = -1;
    return CString();
}

int CString::Find(char16_t ch, int start) const
{
    // QString would count a negative start from the end, so it is refused here. A start equal to
    // the length is allowed; the other overload can still find an empty text there.
    if (start < 0 || start > GetLength()) {
        return -1;
    }
    return static_cast<int>(m_str.indexOf(QChar(ch), start));
}

int CString::Find(const CString& sub, int start) const
{
    if (start < 0 || start > GetLength()) {
        return -1;
    }
    return static_cast<int>(m_str.indexOf(sub.m_str, start));
}

int CString::ReverseFind(char16_t ch) const { return static_cast<int>(m_str.lastIndexOf(QChar(ch))); }

int CString::FindOneOf(const CString& charSet) const
{
    for (qsizetype i = 0; i < m_str.size(); ++i) {
        if (InSet(m_str.at(i), charSet.m_str)) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

int CString::Replace(char16_t oldChar, char16_t newChar)
{
    int count = 0;
    // With equal characters nothing would change, so they are only counted; the loop below would
    // write to the string and separate it from copies that share its data.
    if (oldChar == newChar) {
        return static_cast<int>(m_str.count(QChar(oldChar)));
    }
    for (QChar& c : m_str) {
        if (c == QChar(oldChar)) {
            c = QChar(newChar);
            ++count;
        }
    }
    return count;
}

int CString::Replace(const CString& oldText, const CString& newText)
{
    // An empty search text would match at every position, so it counts as not found.
    if (oldText.IsEmpty()) {
        return 0;
    }
    const int count = static_cast<int>(m_str.count(oldText.m_str));
    if (count > 0) {
        m_str.replace(oldText.m_str, newText.m_str);
    }
    return count;
}

int CString::Remove(char16_t ch)
{
    const int before = GetLength();
    m_str.remove(QChar(ch));
    return before - GetLength();
}

int CString::Insert(int index, char16_t ch) { return Insert(index, CString(ch)); }

int CString::Insert(int index, const CString& text)
{
    // An index beyond the end appends. Without the clamp, QString::insert would fill the gap with
    // spaces.
    index = std::clamp(index, 0, GetLength());
    m_str.insert(index, text.m_str);
    return GetLength();
}

int CString::Delete(int index, int count)
{
    const int length = GetLength();
    // A negative index moves to the start and leaves the count as it is: Delete(-2, 3) removes the
    // first three characters. Whether or not something is removed, the return value is the length
    // afterwards.
    if (index < 0) {
        index = 0;
    }
    if (count > 0 && index < length) {
        count = static_cast<int>(std::min<long long>(count, length - index));
        m_str.remove(index, count);
    }
    return GetLength();
}

CString& CString::Trim() { return TrimRight().TrimLeft(); }
CString& CString::Trim(char16_t target) { return TrimRight(target).TrimLeft(target); }
CString& CString::Trim(const CString& targets) { return TrimRight(targets).TrimLeft(targets); }

CString& CString::TrimLeft()
{
    qsizetype i = 0;
    while (i < m_str.size() && IsSpace(m_str.at(i))) {
        ++i;
    }
    m_str.remove(0, i);
    return *this;
}

CString& CString::TrimLeft(char16_t target)
{
    qsizetype i = 0;
    while (i < m_str.size() && m_str.at(i) == QChar(target)) {
        ++i;
    }
    m_str.remove(0, i);
    return *this;
}

CString& CString::TrimLeft(const CString& targets)
{
    qsizetype i = 0;
    while (i < m_str.size() && InSet(m_str.at(i), targets.m_str)) {
        ++i;
    }
    m_str.remove(0, i);
    return *this;
}

CString& CString::TrimRight()
{
    qsizetype end = m_str.size();
    while (end > 0 && IsSpace(m_str.at(end - 1))) {
        --end;
    }
    m_str.truncate(end);
    return *this;
}

CString& CString::TrimRight(char16_t target)
{
    qsizetype end = m_str.size();
    while (end > 0 && m_str.at(end - 1) == QChar(target)) {
        --end;
    }
    m_str.truncate(end);
    return *this;
}

CString& CString::TrimRight(const CString& targets)
{
    qsizetype end = m_str.size();
    while (end > 0 && InSet(m_str.at(end - 1), targets.m_str)) {
        --end;
    }
    m_str.truncate(end);
    return *this;
}

// Case is changed code unit by code unit, so the length never changes (as _wcsupr does).
CString& CString::MakeUpper()
{
    for (QChar& c : m_str) {
        c = c.toUpper();
    }
    return *this;
}

CString& CString::MakeLower()
{
    for (QChar& c : m_str) {
        c = c.toLower();
    }
    return *this;
}

CString& CString::MakeReverse()
{
    std::reverse(m_str.begin(), m_str.end());
    return *this;
}

// Orders by UTF-16 value, independent of the locale: "B" (0x42) comes before "a" (0x61). Use
// Collate for an order meant for readers.
int CString::Compare(const CString& other) const
{
    return Sign(QStringView(m_str).compare(QStringView(other.m_str), Qt::CaseSensitive));
}

// Compares unit by unit in lower case, and the shorter text comes first when one begins with the
// other. The choice of lower case affects the order: '_' (0x5F) comes before 'a' (0x61), whereas
// compared with 'A' (0x41) it would come after.
int CString::CompareNoCase(const CString& other) const
{
    const qsizetype n = std::min(m_str.size(), other.m_str.size());
    for (qsizetype i = 0; i < n; ++i) {
        const char16_t a = m_str.at(i).toLower().unicode();
        const char16_t b = other.m_str.at(i).toLower().unicode();
        if (a != b) {
            return a < b ? -1 : 1;
        }
    }
    return Sign(static_cast<int>(m_str.size() - other.m_str.size()));
}

int CString::Collate(const CString& other) const { return CollateTexts(m_str, other.m_str, false); }
int CString::CollateNoCase(const CString& other) const { return CollateTexts(m_str, other.m_str, true); }

BOOL CString::LoadString(UINT id)
{
    // A pack that lacks a string (or an older pack) leaves that text in English rather than empty.
    const CStringTable* active = AfxGetResourceStrings();
    // With no active table the first lookup returns FALSE and the built-in table is asked. The
    // pointer comparison avoids a second search when the active table is the built-in one.
    return LoadString(active, id) || (active != &CStringTable::BuiltIn() && LoadString(&CStringTable::BuiltIn(), id));
}

BOOL CString::LoadString(const CStringTable* module, UINT id)
{
    // The lookup writes to a local text, so the string keeps its old content when the id is not
    // found.
    QString text;
    if (!module || !module->Lookup(id, text)) {
        return FALSE;
    }
    m_str = text;
    return TRUE;
}

CString& CString::operator=(const char16_t* text)
{
    // The new QString is built before the old one is released, so text may point into this
    // string's own buffer.
    m_str = text ? QString::fromUtf16(text) : QString();
    return *this;
}

CString& CString::operator=(const char* utf8)
{
    m_str = utf8 ? QString::fromUtf8(utf8) : QString();
    return *this;
}

CString& CString::operator+=(const char16_t* text)
{
    if (text) {
        m_str += QString::fromUtf16(text);
    }
    return *this;
}

CString& CString::operator+=(const char* utf8)
{
    if (utf8) {
        m_str += QString::fromUtf8(utf8);
    }
    return *this;
}

void SetCollationLocale(const QLocale& locale)
{
    QMutexLocker lock(&g_collationMutex);
    g_collationLocale = locale;
    // Raised under the same lock that covers the locale, so a thread cannot see the new number
    // together with the old locale. Forgetting it would leave existing threads on their old
    // collators.
    ++g_collationGeneration;
}

// ---- Number readers -----------------------------------------------------------------------------

namespace {

// Reads [white space][sign]digits; returns the value saturated to [minValue, maxValue].
long long ReadInteger(const QString& s, long long minValue, long long maxValue, int* endIndex, int base)
{
    qsizetype i = 0;
    while (i < s.size() && IsSpace(s.at(i))) {
        ++i;
    }
    bool negative = false;
    if (i < s.size() && (s.at(i) == u'+' || s.at(i) == u'-')) {
        negative = s.at(i) == u'-';
        ++i;
    }
    // The prefix is skipped only for base 16; in base 10, "0x1F" reads as 0 and stops at index 1.
    if (base == 16 && i + 1 < s.size() && s.at(i) == u'0' && (s.at(i + 1) == u'x' || s.at(i + 1) == u'X')) {
        i += 2;
    }
    const qsizetype digitsStart = i;
    unsigned long long value = 0;
    bool overflow = false;
    // The largest magnitude allowed. The lowest value lies one further from zero than the highest,
    // and adding 1 before negating keeps the negation in range: INT_MIN gives 2147483647 + 1 =
    // 2147483648.
    const unsigned long long limit = negative ? static_cast<unsigned long long>(-(minValue + 1)) + 1
                                              : static_cast<unsigned long long>(maxValue);
    for (; i < s.size(); ++i) {
        const char16_t c = s.at(i).unicode();
        int digit = -1;
        if (c >= u'0' && c <= u'9') digit = c - u'0';
        else if (c >= u'a' && c <= u'z') digit = c - u'a' + 10;
        else if (c >= u'A' && c <= u'Z') digit = c - u'A' + 10;
        if (digit < 0 || digit >= base) {
            break;
        }
        if (!overflow) {
            // Tests whether value * base + digit would pass the limit, rearranged so that nothing
            // overflows. With limit 2147483647 and value 214748364, a 7 gives 2147483640 / 10 =
            // 214748364 and fits, while an 8 gives 214748363 and counts as overflow. Scanning goes
            // on after an overflow, so the end index still lies behind the last digit.
            if (value > (limit - static_cast<unsigned long long>(digit)) / static_cast<unsigned long long>(base)) {
                overflow = true;
            } else {
                value = value * base + digit;
            }
        }
    }
    if (endIndex) {
        *endIndex = static_cast<int>(i == digitsStart ? 0 : i);
    }
    if (overflow) {
        return negative ? minValue : maxValue;
    }
    return negative ? -static_cast<long long>(value) : static_cast<long long>(value);
}

}  // namespace

// Text without a number gives 0, trailing text is ignored and large values stop at the range's
// end: "12abc" is 12 and "99999999999" is 2147483647. No error is reported; StringToLong offers
// the end index for callers who need to know.
int _ttoi(const CString& text) { return static_cast<int>(ReadInteger(text.ToQString(), INT_MIN, INT_MAX, nullptr, 10)); }
long _ttol(const CString& text)
{
    // long is 32 bits on Windows; stored numbers rely on that range.
    return static_cast<long>(ReadInteger(text.ToQString(), INT32_MIN, INT32_MAX, nullptr, 10));
}
long long _ttoi64(const CString& text) { return ReadInteger(text.ToQString(), LLONG_MIN, LLONG_MAX, nullptr, 10); }

long StringToLong(const CString& text, int* endIndex, int base)
{
    // Bases outside 2 to 36 are read as 10, so base 0 does not look for an octal or hexadecimal
    // prefix as strtol would.
    if (base < 2 || base > 36) {
        base = 10;
    }
    return static_cast<long>(ReadInteger(text.ToQString(), INT32_MIN, INT32_MAX, endIndex, base));
}

double StringToDouble(const CString& text, int* endIndex)
{
    // strtod in the "C" locale on the ASCII form; only ASCII can be part of a number.
    const QString& s = text.ToQString();
    QByteArray ascii;
    ascii.reserve(s.size());
    for (QChar c : s) {
        // Each UTF-16 unit becomes exactly one byte, so the distance strtod covers is also an
        // index into the original text. The byte 1 cannot be part of a number and makes strtod
        // stop there.
        ascii += c.unicode() < 0x80 ? static_cast<char>(c.unicode()) : '\x01';
    }
    const char* begin = ascii.constData();
    char* end = nullptr;
    errno = 0;
    const double value = std::strtod(begin, &end);
    // The index is 0 when no number was found, because strtod then sets end to the beginning.
    if (endIndex) {
        *endIndex = static_cast<int>(end - begin);
    }
    return value;
}

double _tstof(const CString& text) { return StringToDouble(text); }

// ---- %1…%9 helpers ------------------------------------------------------------------------------

void AfxFormatStrings(CString& result, const CString& format, const CString* inserts, int count)
{
    const QString& f = format.ToQString();
    QString out;
    out.reserve(f.size());
    for (qsizetype i = 0; i < f.size(); ++i) {
        if (f.at(i) == u'%' && i + 1 < f.size() && f.at(i + 1) >= u'1' && f.at(i + 1) <= u'9') {
            const int index = f.at(i + 1).unicode() - u'1';
            if (index < count && inserts) {
                out += inserts[index].ToQString();
            }
            ++i;
        } else {
            out += f.at(i);
        }
    }
    // Assigned only at the end, so result may be the same object as format or one of the inserts.
    result = out;
}

void AfxFormatStrings(CString& result, UINT formatId, const CString* inserts, int count)
{
    CString format;
    // The return value is not needed: an id that is found nowhere leaves format empty, and result
    // then becomes empty too.
    format.LoadString(formatId);
    AfxFormatStrings(result, format, inserts, count);
}

void AfxFormatString1(CString& result, UINT formatId, const CString& insert1)
{
    AfxFormatStrings(result, formatId, &insert1, 1);
}

void AfxFormatString2(CString& result, UINT formatId, const CString& insert1, const CString& insert2)
{
    // The inserts must lie next to each other in memory, because the function takes a pointer and
    // a count.
    const CString inserts[2] = {insert1, insert2};
    AfxFormatStrings(result, formatId, inserts, 2);
}

// Returns the resource text by value for use within an expression. An id that neither the active
// nor the built-in table has gives an empty string, which a caller cannot tell from an empty
// resource; LoadString reports the difference.
CString LoadText(UINT id)
{
    CString text;
    text.LoadString(id);
    return text;
}
