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

} // namespace XmlLimits
