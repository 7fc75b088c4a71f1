#pragma once
// The bounds every XML reader of the program checks before it parses a file. Files come from
// other people; tinyxml2's attribute parsing is quadratic in the attributes of one element, so a
// hostile file could hold the program for minutes.
#include <QString>

#include <cstddef>

namespace XmlLimits {

// Larger than any history, database or report file years of use produce.
constexpr qint64 kMaxFileBytes = 64 * 1024 * 1024;
// No element of our formats carries more than a few dozen attributes.
constexpr int kMaxAttributes = 512;

// The message of a file over kMaxFileBytes.
QString TooLargeText();
// Empty when the text may be parsed; otherwise what is wrong with it, for a message: too large, a
// character an XML document cannot hold (CXmlCharacterScan), an element with too many attributes,
// or text, CDATA or an end tag beside the root element.
QString CheckXmlText(const char* data, std::size_t size);

// The characters an XML 1.0 document cannot hold, not even as a character reference: the controls
// below U+0020 but tab, LF and CR; U+FFFE and U+FFFF; a surrogate that is not half of a pair. Other
// programs (the report transform, any XML tool) refuse a file with one; the program's own reader
// would drop a text of nothing else as blank.
bool IsXmlCharacter(char32_t code);
// The position (in UTF-16 units) of the first such character of the text; -1 when there is none.
qsizetype FindCharacterXmlCannotHold(const QString& text);
// How messages name the character at that position: "U+0001" (a pair gives its code point).
QString CharacterName(const QString& text, qsizetype at);
// The text for a message: each such character shown as its name in angle brackets.
QString ShowCharactersXmlCannotHold(const QString& text);

// Looks through the bytes of an XML document, read or written in pieces of any size, for the first
// character it cannot hold, written out (UTF-8) or as a character reference ("&#1;"). Every reader
// and every writer of the program's XML files goes through it.
class CXmlCharacterScan
{
public:
    void Feed(const char* data, std::size_t size);
    bool Failed() const { return !m_problem.isEmpty(); }
    // For a message: "line 4 (in the element Congregation) holds the character U+0001, which an
    // XML document cannot hold"; empty while nothing was found.
    const QString& Problem() const { return m_problem; }

private:
    void Fail(char32_t code);
    void FollowMarkup(char c);
    void FollowReference(char c);

    enum class Markup { Text, TagStart, Name, Tag };
    enum class Reference { None, Ampersand, Hash, Decimal, Hex };
    qint64 m_line = 1;
    unsigned char m_lead = 0;    // ED or EF whose next bytes decide
    unsigned char m_second = 0;  // its second byte, when it needs a third
    Markup m_markup = Markup::Text;
    Reference m_reference = Reference::None;
    quint32 m_code = 0;
    bool m_digits = false;
    QByteArray m_name;
    QByteArray m_element;
    QString m_problem;
};

} // namespace XmlLimits
