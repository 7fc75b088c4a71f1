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
    // One pass over the text: count the "=" of each start tag outside quoted values. Comments,
    // CDATA sections, processing instructions and declarations are passed over.
    std::size_t i = 0;
    while (i < size) {
        if (data[i] != '<') {
            ++i;
            continue;
        }
        const std::size_t rest = size - i;
        if (rest >= 4 && std::memcmp(data + i, "<!--", 4) == 0) {
            i = SkipPast(data, size, i + 4, "-->");
            continue;
        }
        if (rest >= 9 && std::memcmp(data + i, "<![CDATA[", 9) == 0) {
            i = SkipPast(data, size, i + 9, "]]>");
            continue;
        }
        if (rest >= 2 && (data[i + 1] == '?' || data[i + 1] == '!' || data[i + 1] == '/')) {
            i = SkipPast(data, size, i + 2, ">");
            continue;
        }
        int attributes = 0;
        char quote = 0;
        for (++i; i < size; ++i) {
            const char t = data[i];
            if (quote) {
                if (t == quote) {
                    quote = 0;
                }
            } else if (t == '"' || t == '\'') {
                quote = t;
            } else if (t == '=') {
                if (++attributes > kMaxAttributes) {
                    const auto line = 1 + std::count(data, data + i, '\n');
                    return QStringLiteral("an element on line %1 has more than %2 attributes").arg(line).arg(kMaxAttributes);
                }
            } else if (t == '>') {
                ++i;
                break;
            }
        }
    }
    return {};
}

} // namespace XmlLimits
