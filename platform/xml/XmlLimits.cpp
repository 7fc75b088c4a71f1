#include "platform/xml/XmlLimits.h"

#include <algorithm>
#include <cstring>

namespace XmlLimits {

namespace {

// Skips from `at` past the end marker; the text's end when it is missing.
std::size_t SkipPast(const char* data, std::size_t size, std::size_t at, const char* marker)
{
    const std::size_t length = std::strlen(marker);
    for (std::size_t i = at; i + length <= size; ++i) {
        if (std::memcmp(data + i, marker, length) == 0) {
            return i + length;
        }
    }
    return size;
}

// White space as tinyxml2 skips it (isspace of the C locale): form feed and vertical tab as well, or
// "<\f/Root>" would be an end tag to tinyxml2 and a start tag here.
bool IsXmlSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\f' || c == '\v';
}

} // namespace

QString TooLargeText()
{
    return QStringLiteral("the file is larger than %1 MB").arg(kMaxFileBytes / (1024 * 1024));
}

QString CheckXmlText(const char* data, std::size_t size)
{
    if (static_cast<qint64>(size) > kMaxFileBytes) {
        return TooLargeText();
    }
    CXmlCharacterScan characters;
    characters.Feed(data, size);
    if (characters.Failed()) {
        return characters.Problem();
    }
    // One pass over the text: count the "=" of each start tag outside quoted values, and follow the
    // nesting far enough to see what stands beside the root element. tinyxml2 takes text there (and
    // silently stops at an end tag there), so a save would write a file no reader takes. Comments,
    // processing instructions, declarations and further elements may stand beside it.
    std::size_t depth = 0;
    const auto outsideRoot = [data](std::size_t at) {
        const auto line = 1 + std::count(data, data + at, '\n');
        return QStringLiteral("content outside the root element on line %1").arg(line);
    };
    std::size_t i = size >= 3 && std::memcmp(data, "\xEF\xBB\xBF", 3) == 0 ? 3 : 0;
    while (i < size) {
        if (data[i] != '<') {
            if (depth > 0) {
                const void* next = std::memchr(data + i, '<', size - i);
                i = next ? static_cast<std::size_t>(static_cast<const char*>(next) - data) : size;
                continue;
            }
            if (!IsXmlSpace(data[i])) {
                return outsideRoot(i);
            }
            ++i;
            continue;
        }
        const std::size_t start = i;
        const std::size_t rest = size - i;
        if (rest >= 4 && std::memcmp(data + i, "<!--", 4) == 0) {
            i = SkipPast(data, size, i + 4, "-->");
            continue;
        }
        if (rest >= 9 && std::memcmp(data + i, "<![CDATA[", 9) == 0) {
            if (depth == 0) {
                return outsideRoot(start);
            }
            i = SkipPast(data, size, i + 9, "]]>");
            continue;
        }
        if (rest >= 2 && data[i + 1] == '?') {
            i = SkipPast(data, size, i + 2, "?>");
            continue;
        }
        if (rest >= 2 && data[i + 1] == '!') {
            i = SkipPast(data, size, i + 2, ">");
            continue;
        }
        // tinyxml2 passes over white space between "<" and "/": that is an end tag as well.
        std::size_t slash = i + 1;
        while (slash < size && IsXmlSpace(data[slash])) {
            ++slash;
        }
        if (slash < size && data[slash] == '/') {
            if (depth == 0) {
                return outsideRoot(start);
            }
            --depth;
            i = SkipPast(data, size, slash + 1, ">");
            continue;
        }
        int attributes = 0;
        char quote = 0;
        char previous = 0;  // the last character outside quotes: '/' before '>' closes the tag
        bool ended = false;
        for (++i; i < size; ++i) {
            const char t = data[i];
            if (quote) {
                if (t == quote) {
                    quote = 0;
                }
                continue;
            }
            if (t == '"' || t == '\'') {
                quote = t;
            } else if (t == '=') {
                if (++attributes > kMaxAttributes) {
                    const auto line = 1 + std::count(data, data + i, '\n');
                    return QStringLiteral("an element on line %1 has more than %2 attributes").arg(line).arg(kMaxAttributes);
                }
            } else if (t == '>') {
                ++i;
                ended = true;
                break;
            }
            previous = t;
        }
        if (ended && previous != '/') {
            ++depth;
        }
    }
    return {};
}

bool IsXmlCharacter(char32_t code)
{
    return code == 0x9 || code == 0xA || code == 0xD || (code >= 0x20 && code <= 0xD7FF)
           || (code >= 0xE000 && code <= 0xFFFD) || (code >= 0x10000 && code <= 0x10FFFF);
}

namespace {

// The character at the position and how many units it takes; a lone surrogate is itself.
char32_t CodeAt(const QString& text, qsizetype at, int& units)
{
    const char16_t unit = text.at(at).unicode();
    units = 1;
    if (QChar::isHighSurrogate(unit) && at + 1 < text.size() && QChar::isLowSurrogate(text.at(at + 1).unicode())) {
        units = 2;
        return QChar::surrogateToUcs4(unit, text.at(at + 1).unicode());
    }
    return unit;
}

QString NameOf(char32_t code)
{
    return QStringLiteral("U+%1").arg(static_cast<uint>(code), 4, 16, QLatin1Char('0')).toUpper();
}

} // namespace

qsizetype FindCharacterXmlCannotHold(const QString& text)
{
    for (qsizetype at = 0; at < text.size();) {
        int units = 1;
        if (!IsXmlCharacter(CodeAt(text, at, units))) {
            return at;
        }
        at += units;
    }
    return -1;
}

QString CharacterName(const QString& text, qsizetype at)
{
    if (at < 0 || at >= text.size()) {
        return QString();
    }
    int units = 1;
    return NameOf(CodeAt(text, at, units));
}

QString ShowCharactersXmlCannotHold(const QString& text)
{
    QString shown;
    for (qsizetype at = 0; at < text.size();) {
        int units = 1;
        const char32_t code = CodeAt(text, at, units);
        if (IsXmlCharacter(code)) {
            shown += text.mid(at, units);
        } else {
            shown += u'<' + NameOf(code) + u'>';
        }
        at += units;
    }
    return shown;
}

void CXmlCharacterScan::Fail(char32_t code)
{
    if (Failed()) {
        return;
    }
    const QString where = m_element.isEmpty()
                              ? QStringLiteral("line %1").arg(m_line)
                              : QStringLiteral("line %1 (in the element %2)").arg(m_line).arg(QString::fromUtf8(m_element));
    m_problem = QStringLiteral("%1 holds the character %2, which an XML document cannot hold").arg(where, NameOf(code));
}

// Which element the bytes are in, as far as a message needs it: the last start tag begun.
void CXmlCharacterScan::FollowMarkup(char c)
{
    const auto nameCharacter = [](char t) {
        return (t >= 'A' && t <= 'Z') || (t >= 'a' && t <= 'z') || (t >= '0' && t <= '9') || t == '_' || t == '-'
               || t == '.' || t == ':' || static_cast<unsigned char>(t) >= 0x80;
    };
    switch (m_markup) {
    case Markup::Text:
        if (c == '<') {
            m_markup = Markup::TagStart;
            m_name.clear();
        }
        return;
    case Markup::TagStart:
        if (nameCharacter(c)) {
            m_name += c;
            m_markup = Markup::Name;
        } else {
            m_markup = c == '>' ? Markup::Text : Markup::Tag;  // an end tag, a comment, a declaration
        }
        return;
    case Markup::Name:
        if (nameCharacter(c) && m_name.size() < 64) {
            m_name += c;
            return;
        }
        if (!nameCharacter(c)) {
            m_element = m_name;
            m_markup = c == '>' ? Markup::Text : Markup::Tag;
        }
        return;
    case Markup::Tag:
        if (c == '>') {
            m_markup = Markup::Text;
        }
        return;
    }
}

void CXmlCharacterScan::FollowReference(char c)
{
    const auto digit = [](char t, int base) {
        if (t >= '0' && t <= '9') {
            return t - '0';
        }
        if (base == 16 && t >= 'a' && t <= 'f') {
            return t - 'a' + 10;
        }
        if (base == 16 && t >= 'A' && t <= 'F') {
            return t - 'A' + 10;
        }
        return -1;
    };
    switch (m_reference) {
    case Reference::None:
        break;
    case Reference::Ampersand:
        m_reference = c == '#' ? Reference::Hash : Reference::None;
        return;
    case Reference::Hash:
        m_code = 0;
        m_digits = false;
        if (c == 'x') {
            m_reference = Reference::Hex;
            return;
        }
        m_reference = Reference::Decimal;
        [[fallthrough]];
    case Reference::Decimal:
    case Reference::Hex: {
        const int base = m_reference == Reference::Hex ? 16 : 10;
        const int value = digit(c, base);
        if (value >= 0) {
            // Past U+10FFFF the number only needs to stay past it.
            m_code = std::min<quint32>(m_code * static_cast<quint32>(base) + static_cast<quint32>(value), 0x110000);
            m_digits = true;
            return;
        }
        if (c == ';' && m_digits && !IsXmlCharacter(m_code)) {
            Fail(m_code);
        }
        m_reference = Reference::None;
        break;
    }
    }
    if (c == '&') {
        m_reference = Reference::Ampersand;
    }
}

void CXmlCharacterScan::Feed(const char* data, std::size_t size)
{
    for (std::size_t i = 0; i < size && !Failed(); ++i) {
        const char c = data[i];
        const auto byte = static_cast<unsigned char>(c);
        if (m_lead != 0) {
            // ED A0..BF is half of a surrogate pair; EF BF BE and EF BF BF are U+FFFE and U+FFFF.
            const unsigned char lead = m_lead;
            if (m_second == 0) {
                const bool decides = (lead == 0xED && byte >= 0xA0 && byte <= 0xBF) || (lead == 0xEF && byte == 0xBF);
                m_second = decides ? byte : 0;
                if (!decides) {
                    m_lead = 0;
                }
            } else {
                const unsigned char second = m_second;
                m_lead = 0;
                m_second = 0;
                if (lead == 0xED) {
                    Fail(0xD000u | (static_cast<char32_t>(second & 0x3F) << 6) | (byte & 0x3Fu));
                } else if (byte == 0xBE || byte == 0xBF) {
                    Fail(0xFF00u | (byte & 0x3Fu) | 0xC0u);
                }
            }
        } else if (byte == 0xED || byte == 0xEF) {
            m_lead = byte;
        }
        if (byte < 0x20) {
            if (c == '\n') {
                ++m_line;
            } else if (c != '\t' && c != '\r') {
                Fail(byte);
            }
        }
        FollowMarkup(c);
        FollowReference(c);
    }
}

} // namespace XmlLimits
