/*
 * Loads tinyxml2 documents from disk, saves them back, and turns attribute and element text into
 * strings, numbers, booleans and dates. Loading runs in a fixed order: read the bytes, check
 * markup and encoding, then parse, and the first step to fail ends it. Saving prints to memory,
 * applies the same markup check and then replaces the file. Number and boolean readers return the
 * caller's fallback when the value is absent and throw BadValue when it is present but unusable.
 * Nothing is kept between calls.
 */
#include "toolslib/ToolsXml.h"

#include "platform/afx/AtomicFile.h"
#include "platform/xml/XmlLimits.h"

#include <QDateTime>
#include <QFile>
#include <QStringDecoder>

#include <algorithm>
#include <cstring>

#include <tinyxml2.h>

namespace ToolsLib::Xml {

// The words finish the sentence Parse begins with "damaged XML,". Codes without a case of their
// own get the general wording.
QString ParseErrorInWords(int error)
{
    switch (static_cast<tinyxml2::XMLError>(error)) {
    case tinyxml2::XML_ERROR_EMPTY_DOCUMENT:
        return QStringLiteral("the file is empty");
    case tinyxml2::XML_ERROR_MISMATCHED_ELEMENT:
        return QStringLiteral("an element is not closed, or is closed by another element's end tag");
    case tinyxml2::XML_ERROR_PARSING_ELEMENT:
        return QStringLiteral("an element breaks off or is badly formed");
    case tinyxml2::XML_ERROR_PARSING_ATTRIBUTE:
        return QStringLiteral("a value inside an element breaks off or is not in quotes");
    case tinyxml2::XML_ERROR_PARSING_TEXT:
        return QStringLiteral("the text of an element breaks off");
    case tinyxml2::XML_ERROR_PARSING_CDATA:
        return QStringLiteral("a CDATA section is not closed");
    case tinyxml2::XML_ERROR_PARSING_COMMENT:
        return QStringLiteral("a comment is not closed");
    case tinyxml2::XML_ERROR_PARSING_DECLARATION:
        return QStringLiteral("the declaration at the top of the file is badly formed");
    case tinyxml2::XML_ERROR_PARSING_UNKNOWN:
        return QStringLiteral("it holds markup that is not XML");
    case tinyxml2::XML_ELEMENT_DEPTH_EXCEEDED:
        return QStringLiteral("its elements are nested too deeply");
    default:
        return QStringLiteral("it is not well-formed XML");
    }
}

// Missing leaves reason untouched, so the caller has to word that case itself; Failed sets it.
LoadResult ReadBytes(const CString& path, QByteArray& bytes, CString& reason)
{
    QFile file(path.ToQString());
    if (!file.exists()) {
        return LoadResult::Missing;
    }
    if (!file.open(QIODevice::ReadOnly)) {
        reason = CString(QStringLiteral("%1: cannot be read (%2)").arg(path.ToQString(), file.errorString()));
        return LoadResult::Failed;
    }
    // The size is tested before reading, so an oversized file is never brought into memory.
    if (file.size() > XmlLimits::kMaxFileBytes) {
        reason = CString(QStringLiteral("%1: %2").arg(path.ToQString(), XmlLimits::TooLargeText()));
        return LoadResult::Failed;
    }
    bytes = file.readAll();
    // readAll returns whatever it got even when reading breaks off; only the file's error state
    // tells a partial result from a whole one.
    if (file.error() != QFileDevice::NoError) {
        reason = CString(QStringLiteral("%1: cannot be read (%2)").arg(path.ToQString(), file.errorString()));
        return LoadResult::Failed;
    }
    return LoadResult::Loaded;
}

// Returns the line, counted from 1, of the first bad sequence, and 0 when there is none, so
// callers can test the result as a condition.
int FirstBadUtf8Line(const QByteArray& bytes)
{
    const auto* p = reinterpret_cast<const unsigned char*>(bytes.constData());
    const qsizetype n = bytes.size();
    for (qsizetype i = 0; i < n;) {
        const unsigned char c = p[i];
        int length = 0;
        unsigned minimum = 0;
        unsigned code = 0;
        if (c < 0x80) {
            ++i;
            continue;
        } else if (c >= 0xC2 && c <= 0xDF) {
            // C0 and C1 could only begin overlong forms. Like stray continuation bytes and F5
            // upwards they match no branch, keep length 0 and are refused below.
            length = 2, minimum = 0x80, code = c & 0x1Fu;
        } else if (c >= 0xE0 && c <= 0xEF) {
            length = 3, minimum = 0x800, code = c & 0x0Fu;
        } else if (c >= 0xF0 && c <= 0xF4) {
            length = 4, minimum = 0x10000, code = c & 0x07u;
        }
        // The bound keeps the loop from reading past the end when the last sequence is cut short.
        bool good = length > 0 && i + length <= n;
        for (int k = 1; good && k < length; ++k) {
            good = (p[i + k] & 0xC0) == 0x80;
            // Each continuation byte adds six bits: E2 82 AC goes from 0x2 to 0x82 to 0x20AC. ED
            // A0 80 gives 0xD800, a surrogate, and E0 80 80 gives 0, below the minimum of 0x800;
            // both are refused.
            code = (code << 6) | (p[i + k] & 0x3Fu);
        }
        // No overlong forms, no surrogate halves, nothing beyond U+10FFFF.
        if (!good || code < minimum || (code >= 0xD800 && code <= 0xDFFF) || code > 0x10FFFF) {
            return static_cast<int>(std::count(bytes.constData(), bytes.constData() + i, '\n')) + 1;
        }
        i += length;
    }
    return 0;
}

// Has to come before Parse, because tinyxml2 takes the bytes as they are and does not check that
// they are UTF-8.
bool CheckMarkup(const CString& path, const QByteArray& bytes, CString& reason)
{
    const QString refused = XmlLimits::CheckXmlText(bytes.constData(), static_cast<size_t>(bytes.size()));
    if (!refused.isEmpty()) {
        reason = CString(QStringLiteral("%1: %2").arg(path.ToQString(), refused));
        return false;
    }
    if (const int line = FirstBadUtf8Line(bytes)) {
        reason = CString(QStringLiteral("%1: %2").arg(path.ToQString(), NotUtf8Text(line)));
        return false;
    }
    return true;
}

QString NotUtf8Text(int line)
{
    return QStringLiteral("line %1 holds bytes that are not UTF-8 text").arg(line);
}

// Relies on the caller having run CheckMarkup on the same bytes; only well-formedness and the
// presence of a root are tested here.
bool Parse(const CString& path, const QByteArray& bytes, tinyxml2::XMLDocument& doc, CString& reason)
{
    doc.Clear();
    // tinyxml2 copies the text into a buffer of its own, so the caller's bytes may go once this
    // returns.
    if (doc.Parse(bytes.constData(), static_cast<size_t>(bytes.size())) != tinyxml2::XML_SUCCESS) {
        reason = CString(QStringLiteral("%1: damaged XML, %2 (line %3)")
                             .arg(path.ToQString(), ParseErrorInWords(doc.ErrorID()))
                             .arg(doc.ErrorLineNum()));
        return false;
    }
    // A file holding just a comment parses without error, so the root is tested separately. After
    // success callers can use RootElement() without a null check.
    if (!doc.RootElement()) {
        reason = CString(QStringLiteral("%1: damaged XML (no root element)").arg(path.ToQString()));
        return false;
    }
    return true;
}

LoadResult Load(const CString& path, tinyxml2::XMLDocument& doc, CString& reason)
{
    QByteArray bytes;
    const LoadResult result = ReadBytes(path, bytes, reason);
    if (result != LoadResult::Loaded) {
        return result;
    }
    // Both checks must pass for Loaded. The short circuit keeps unchecked bytes from the parser
    // and leaves the first failure's reason in place.
    return CheckMarkup(path, bytes, reason) && Parse(path, bytes, doc, reason) ? LoadResult::Loaded : LoadResult::Failed;
}

namespace {

// tinyxml2 prints a line break or tab inside an attribute as it is, and a conforming reader (the
// report transform's) reads it as a blank: such characters go out as character references, which
// every reader, tinyxml2 included, gives back as they were.
class AttributeBreaksPrinter : public tinyxml2::XMLPrinter
{
public:
    using tinyxml2::XMLPrinter::VisitEnter;

    bool VisitEnter(const tinyxml2::XMLDocument& doc) override
    {
        // Print visits the document before its elements, so the flag is set by the time the first
        // element arrives. The base class keeps its own copy private.
        m_processEntities = doc.ProcessEntities();
        return tinyxml2::XMLPrinter::VisitEnter(doc);
    }

    // Replaces the base class's handling of the start tag; the end tag still comes from the base
    // class, which is why OpenElement must be used here.
    bool VisitEnter(const tinyxml2::XMLElement& element, const tinyxml2::XMLAttribute* attribute) override
    {
        // With entity processing off, values still hold their references as written; escaping them
        // again would turn "&amp;" into "&amp;amp;".
        if (!m_processEntities) {
            return tinyxml2::XMLPrinter::VisitEnter(element, attribute);
        }
        // The parent's mode decides whether this element starts on a new line. The root's parent
        // is the document, for which ToElement() gives null, so the root uses its own mode.
        const tinyxml2::XMLElement* parent = element.Parent() ? element.Parent()->ToElement() : nullptr;
        OpenElement(element.Name(), parent ? CompactMode(*parent) : CompactMode(element));
        for (; attribute != nullptr; attribute = attribute->Next()) {
            Putc(' ');
            Write(attribute->Name());
            Write("=\"");
            WriteAttributeValue(attribute->Value());
            Putc('"');
        }
        return true;
    }

private:
    // Writes ordinary characters in runs and breaks a run only for an entity: a&b goes out as "a",
    // "&amp;", "b".
    void WriteAttributeValue(const char* value)
    {
        const char* run = value;
        for (const char* p = value; *p != '\0'; ++p) {
            const char* entity = nullptr;
            switch (*p) {
            case '&': entity = "&amp;"; break;
            case '<': entity = "&lt;"; break;
            case '>': entity = "&gt;"; break;
            case '"': entity = "&quot;"; break;
            case '\'': entity = "&apos;"; break;
            case '\n': entity = "&#10;"; break;
            case '\r': entity = "&#13;"; break;
            case '\t': entity = "&#9;"; break;
            // This continues the for loop, not the switch, so the writes below happen only for a
            // character that has an entity.
            default: continue;
            }
            Write(run, static_cast<size_t>(p - run));
            Write(entity);
            run = p + 1;
        }
        // What follows the last entity, or the whole value when nothing needed escaping.
        Write(run);
    }

    bool m_processEntities = true;
};

} // namespace

bool Save(const CString& path, const tinyxml2::XMLDocument& doc, CString& reason)
{
    AttributeBreaksPrinter printer;
    doc.Print(&printer);
    // CStrSize counts the terminating null, which must not reach the file.
    QByteArray bytes(printer.CStr(), printer.CStrSize() > 0 ? printer.CStrSize() - 1 : 0);
    // What the library's own reader (or any XML tool) would refuse is never written.
    const QString refused = XmlLimits::CheckXmlText(bytes.constData(), static_cast<size_t>(bytes.size()));
    if (!refused.isEmpty()) {
        reason = CString(QStringLiteral("%1: cannot be saved (%2)").arg(path.ToQString(), refused));
        return false;
    }
    CFileException error;
    if (!WriteFileAtomically(path, bytes, &error)) {
        reason = CString(QStringLiteral("%1: cannot be saved (%2)").arg(path.ToQString(), error.ErrorText()));
        return false;
    }
    return true;
}

// The array owns the bytes: a constData() taken from the temporary lasts only to the end of that
// full expression.
QByteArray Utf8(const CString& text)
{
    return text.ToQString().toUtf8();
}

// Null gives an empty string, so callers cannot tell an absent attribute from an empty one.
CString Text(const char* utf8)
{
    if (!utf8) {
        return CString();
    }
    // A text may begin with U+FEFF; QString::fromUtf8 would drop it as a byte-order mark.
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::ConvertInitialBom);
    return CString(QString(decoder(QByteArrayView(utf8))));
}

// A date that is null or invalid gives an empty array, which SetDateAttr takes as a sign to write
// nothing.
QByteArray DateText(const COleDateTime& date)
{
    if (date.GetStatus() != COleDateTime::valid) {
        return QByteArray();
    }
    return date.ToQDateTime().toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss")).toLatin1();
}

namespace {

// Digits at text[from, from + count) as a number; -1 when one of them is not a digit.
int Digits(const char* text, int from, int count)
{
    // The caller guarantees that the range lies within the text.
    int value = 0;
    for (int i = from; i < from + count; ++i) {
        if (text[i] < '0' || text[i] > '9') {
            return -1;
        }
        value = value * 10 + (text[i] - '0');
    }
    return value;
}

// The written form exactly ("yyyy-MM-dd" or "yyyy-MM-ddTHH:mm:ss", a valid day and time) without
// the general parser: histories hold one date per week and are read whole on every change.
bool ParseCanonicalDate(const char* text, COleDateTime& result)
{
    const size_t length = std::strlen(text);
    // The length is tested first, so the fixed positions read below all exist.
    if ((length != 10 && length != 19) || text[4] != '-' || text[7] != '-') {
        return false;
    }
    const int year = Digits(text, 0, 4), month = Digits(text, 5, 2), day = Digits(text, 8, 2);
    int hour = 0, minute = 0, second = 0;
    if (length == 19) {
        if (text[10] != 'T' || text[13] != ':' || text[16] != ':') {
            return false;
        }
        hour = Digits(text, 11, 2);
        minute = Digits(text, 14, 2);
        second = Digits(text, 17, 2);
    }
    // Also catches the -1 that Digits returns for a non-digit, as well as impossible days such as
    // 2023-02-29.
    if (year < 1 || !QDate::isValid(year, month, day) || !QTime::isValid(hour, minute, second)) {
        return false;
    }
    result = COleDateTime(year, month, day, hour, minute, second);
    return result.GetStatus() == COleDateTime::valid;
}

} // namespace

// Never reports a bad text: null, empty and unreadable input all come back with status null.
// CheckedDateAttr is the variant that complains.
COleDateTime ParseDate(const char* text)
{
    COleDateTime result;
    result.SetStatus(COleDateTime::null);
    if (!text || !*text) {
        return result;
    }
    if (ParseCanonicalDate(text, result)) {
        return result;
    }
    // The attempt above may have stored a date that turned out not valid, so the null status is
    // put back before the slower parser runs.
    result.SetStatus(COleDateTime::null);
    const QString s = QString::fromLatin1(text);
    QDateTime dt = QDateTime::fromString(s, QStringLiteral("yyyy-MM-ddTHH:mm:ss"));
    if (!dt.isValid()) {
        const QDate d = QDate::fromString(s, QStringLiteral("yyyy-MM-dd"));
        if (!d.isValid()) {
            return result;
        }
        return COleDateTime(d);
    }
    return COleDateTime(dt);
}

CString Attr(const tinyxml2::XMLElement* e, const char* name)
{
    return Text(e ? e->Attribute(name) : nullptr);
}

// Does not return, and callers rely on that by having no return of their own after it. Both e and
// text must be non-null.
void ThrowBadValue(const tinyxml2::XMLElement* e, const char* name, const char* text, const QString& expected)
{
    throw BadValue(QStringLiteral("the value \"%1\" of %2 in <%3> on line %4 is not %5")
                       .arg(QString::fromUtf8(text).left(40), QString::fromUtf8(name), QString::fromUtf8(e->Name()))
                       .arg(e->GetLineNum())
                       .arg(expected));
}

// Blanks around the number are allowed, an empty text is not. The range is tested in 64 bits
// before callers narrow the result: 4294967296 is refused for an unsigned attribute instead of
// wrapping to 0.
static qlonglong WholeNumber(const tinyxml2::XMLElement* e, const char* name, const char* text, qlonglong minimum,
                             qlonglong maximum)
{
    bool ok = false;
    const qlonglong value = QByteArray(text).trimmed().toLongLong(&ok, 10);
    if (!ok || value < minimum || value > maximum)
        ThrowBadValue(e, name, text, QStringLiteral("a number from %1 to %2").arg(minimum).arg(maximum));
    return value;
}

// The fallback is returned as given, without being held to the range.
int IntAttr(const tinyxml2::XMLElement* e, const char* name, int fallback, int minimum, int maximum)
{
    const char* text = e ? e->Attribute(name) : nullptr;
    return text ? static_cast<int>(WholeNumber(e, name, text, minimum, maximum)) : fallback;
}

unsigned UnsignedAttr(const tinyxml2::XMLElement* e, const char* name, unsigned fallback)
{
    const char* text = e ? e->Attribute(name) : nullptr;
    return text ? static_cast<unsigned>(WholeNumber(e, name, text, 0, UINT_MAX)) : fallback;
}

// On false, value is left as it was. Mixed spellings such as "tRUE" are refused.
bool ParseBool(const char* text, bool& value)
{
    static const char* const kTrue[] = {"true", "True", "TRUE"};
    static const char* const kFalse[] = {"false", "False", "FALSE"};
    for (const char* word : kTrue) {
        if (std::strcmp(text, word) == 0) {
            value = true;
            return true;
        }
    }
    for (const char* word : kFalse) {
        if (std::strcmp(text, word) == 0) {
            value = false;
            return true;
        }
    }
    // A whole number as it stands: no blanks, no hexadecimal, nothing after the digits.
    const char* digits = *text == '-' || *text == '+' ? text + 1 : text;
    if (*digits == '\0' || std::strspn(digits, "0123456789") != std::strlen(digits)) {
        return false;
    }
    bool ok = false;
    const qlonglong number = QByteArray(text).toLongLong(&ok, 10);
    if (!ok || number < INT_MIN || number > INT_MAX) {
        return false;
    }
    // "0", "-0" and "000" are false; "1", "-1" and "+5" are true.
    value = number != 0;
    return true;
}

bool BoolAttr(const tinyxml2::XMLElement* e, const char* name, bool fallback)
{
    const char* text = e ? e->Attribute(name) : nullptr;
    bool value = fallback;
    // An attribute that is present but empty throws; the fallback serves only for an absent one.
    if (text && !ParseBool(text, value)) {
        ThrowBadValue(e, name, text, QStringLiteral("true or false"));
    }
    return value;
}

int IntText(const tinyxml2::XMLElement* e, int fallback)
{
    const char* text = e ? e->GetText() : nullptr;
    // An element without text, such as <n></n>, gives the fallback. "the text" takes the place of
    // the attribute's name in the error message.
    return text ? static_cast<int>(WholeNumber(e, "the text", text, INT_MIN, INT_MAX)) : fallback;
}

bool BoolText(const tinyxml2::XMLElement* e, bool fallback)
{
    const char* text = e ? e->GetText() : nullptr;
    bool value = fallback;
    if (text && !ParseBool(text, value)) {
        ThrowBadValue(e, "the text", text, QStringLiteral("true or false"));
    }
    return value;
}

COleDateTime DateAttr(const tinyxml2::XMLElement* e, const char* name)
{
    return ParseDate(e ? e->Attribute(name) : nullptr);
}

COleDateTime CheckedDateAttr(const tinyxml2::XMLElement* e, const char* name, bool emptyIsNone)
{
    const char* text = e ? e->Attribute(name) : nullptr;
    const COleDateTime date = ParseDate(text);
    // An absent attribute gives a null date. An empty one does so only with emptyIsNone, and
    // otherwise throws like any unreadable text.
    if (text && date.GetStatus() != COleDateTime::valid && (*text || !emptyIsNone))
        ThrowBadValue(e, name, text, QStringLiteral("a date"));
    return date;
}

COleDateTime RequiredDateAttr(const tinyxml2::XMLElement* e, const char* name)
{
    if (!e->Attribute(name)) {
        throw BadValue(QStringLiteral("<%1> on line %2 has no %3 date")
                           .arg(QString::fromUtf8(e->Name()))
                           .arg(e->GetLineNum())
                           .arg(QString::fromUtf8(name)));
    }
    // Passing false refuses an empty value too, so a date returned from here is valid. Unlike the
    // other readers, e must not be null.
    return CheckedDateAttr(e, name, false);
}

CString ChildText(const tinyxml2::XMLElement* e, const char* name)
{
    const tinyxml2::XMLElement* child = e ? e->FirstChildElement(name) : nullptr;
    return Text(child ? child->GetText() : nullptr);
}

void SetAttr(tinyxml2::XMLElement* e, const char* name, const CString& value)
{
    e->SetAttribute(name, Utf8(value).constData());
}

void SetDateAttr(tinyxml2::XMLElement* e, const char* name, const COleDateTime& value)
{
    const QByteArray text = DateText(value);
    // Without a valid date, an attribute already on the element keeps its old value.
    if (!text.isEmpty()) {
        e->SetAttribute(name, text.constData());
    }
}

// The document owns the new child; the pointer is for adding to it. An empty text creates no text
// node and reads back through ChildText as an empty string.
tinyxml2::XMLElement* AddTextChild(tinyxml2::XMLElement* parent, const char* name, const CString& text)
{
    tinyxml2::XMLElement* child = parent->InsertNewChildElement(name);
    if (!text.IsEmpty()) {
        child->SetText(Utf8(text).constData());
    }
    return child;
}

} // namespace ToolsLib::Xml
