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
// Empty when the text may be parsed; otherwise what is wrong with it, for a message: too large, an
// element with too many attributes, or text, CDATA or an end tag beside the root element.
QString CheckXmlText(const char* data, std::size_t size);

} // namespace XmlLimits
