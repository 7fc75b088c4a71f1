/*
 * Finds how a template's bytes are encoded, turns them into the UTF-8 the editor works on and
 * turns edited text back into the stored form. Detection comes first: its encoding picks the
 * decoder's branch, and its mark length says how many bytes to leave out, since the decoder does
 * not strip a mark. The decoder holds state between blocks, so they must be fed in file order,
 * with Finish after the last. The indentation, the XML check and the error page need none of that
 * state.
 */
#include "preview/core/TemplateText.h"
#include "platform/xml/XmlLimits.h"

#include <tinyxml2.h>

#include <algorithm>
#include <array>
#include <functional>

EncodingDetection DetectTemplateEncoding(const QByteArray& block, qint64 fileLength)
{
    // at() needs a valid index, so each test below checks the size first. The cast matters where
    // char is signed: a raw 0xFE would compare as -2.
    const auto b = [&block](int i) { return static_cast<unsigned char>(block.at(i)); };
    // UTF-16 comes in two-byte units, so an odd length rules it out: a 5-byte file starting FF FE
    // is kept as plain bytes.
    const bool evenLengths = (fileLength % 2) == 0 && (block.size() % 2) == 0;
    if (block.size() >= 2 && evenLengths) {
        if (b(0) == 0xFE && b(1) == 0xFF)
            return {EncodingUtf16BE, 2};
        if (b(0) == 0xFF && b(1) == 0xFE)
            return {EncodingUtf16LE, 2};
    }
    if (block.size() >= 3 && b(0) == 0xEF && b(1) == 0xBB && b(2) == 0xBF)
        return {EncodingUtf8Bom, 3};
    // A zero second byte means the first character lies below U+0100, as "<" does (3C 00). This
    // cheap test comes before the scan of the whole block.
    if (block.size() >= 2 && evenLengths && b(0) != 0 && b(1) == 0 && LooksLikeUtf16LE(block.constData(), block.size()))
        return {EncodingUtf16LENoMark, 0};
    return {EncodingBytes, 0};
}

bool LooksLikeUtf16LE(const char* data, qsizetype length)
{
    if (data == nullptr || length < 2 || (length % 2) != 0)
        return false;
    const qsizetype units = length / 2;
    std::array<qsizetype, 256> highCounts{};
    std::array<bool, 256> lowSeen{};
    int distinctLow = 0;
    bool expectLow = false;
    for (qsizetype i = 0; i < units; ++i) {
        const auto lo = static_cast<unsigned char>(data[2 * i]);
        const auto hi = static_cast<unsigned char>(data[2 * i + 1]);
        const char16_t unit = static_cast<char16_t>(lo | (hi << 8));
        if (unit == 0)
            return false;
        const bool high = unit >= 0xD800 && unit <= 0xDBFF;
        const bool low = unit >= 0xDC00 && unit <= 0xDFFF;
        // A pair cut at the end of the block still counts as text.
        if (expectLow != low)
            return false;
        // A high surrogate in the last unit expects nothing, because its partner may be in the
        // next block.
        expectLow = high && i + 1 < units;
        ++highCounts[hi];
        if (!lowSeen[lo]) {
            lowSeen[lo] = true;
            ++distinctLow;
        }
    }
    if (expectLow)
        return false;
    // Text in one script keeps its high bytes among very few values, its low bytes spread out.
    std::array<qsizetype, 256> sorted = highCounts;
    std::sort(sorted.begin(), sorted.end(), std::greater<>());
    // Two values, because markup and spaces have high byte 00 while the text may add another, such
    // as 04 for Cyrillic. Together they must cover 60% of the units: 60 of 100 pass, 59 do not.
    const qsizetype dominant = sorted[0] + sorted[1];
    int distinctHigh = 0;
    for (qsizetype c : highCounts)
        distinctHigh += c > 0 ? 1 : 0;
    if (dominant * 10 < units * 6)
        return false;
    // Under four units the spread says little: "aa" has one high and one low value and would fail
    // the comparison.
    return units < 4 || distinctHigh < distinctLow;
}

void TemplateTextDecoder::Emit(char32_t cp, QByteArray& out) const
{
    if (cp < 0x80) {
        out.append(static_cast<char>(cp));
    } else if (cp < 0x800) {
        // U+00E9 becomes C3 A9: the top bits 3 go into C0, the low six bits 29 into 80.
        out.append(static_cast<char>(0xC0 | (cp >> 6)));
        out.append(static_cast<char>(0x80 | (cp & 0x3F)));
    } else if (cp < 0x10000) {
        out.append(static_cast<char>(0xE0 | (cp >> 12)));
        out.append(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
        out.append(static_cast<char>(0x80 | (cp & 0x3F)));
    } else {
        out.append(static_cast<char>(0xF0 | (cp >> 18)));
        out.append(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
        out.append(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
        out.append(static_cast<char>(0x80 | (cp & 0x3F)));
    }
}

QByteArray TemplateTextDecoder::Feed(const char* data, qsizetype length)
{
    if (m_nEncoding != EncodingUtf16BE && m_nEncoding != EncodingUtf16LE && m_nEncoding != EncodingUtf16LENoMark)
        return QByteArray(data, length);
    QByteArray bytes = m_carry + QByteArray::fromRawData(data, length);
    m_carry.clear();
    const bool bigEndian = m_nEncoding == EncodingUtf16BE;
    QByteArray out;
    // A two-byte unit becomes at most three UTF-8 bytes, and a four-byte surrogate pair becomes
    // four.
    out.reserve(bytes.size() * 3 / 2);
    qsizetype i = 0;
    for (; i + 1 < bytes.size(); i += 2) {
        const auto a = static_cast<unsigned char>(bytes.at(i));
        const auto b = static_cast<unsigned char>(bytes.at(i + 1));
        const char16_t unit = bigEndian ? static_cast<char16_t>((a << 8) | b) : static_cast<char16_t>(a | (b << 8));
        if (m_highSurrogate != 0) {
            if (unit >= 0xDC00 && unit <= 0xDFFF) {
                // D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200 = U+1F600. The high half may come
                // from an earlier block.
                Emit(0x10000 + ((static_cast<char32_t>(m_highSurrogate) - 0xD800) << 10) + (unit - 0xDC00), out);
                m_highSurrogate = 0;
                continue;
            }
            // The waiting high surrogate has no partner. The current unit is not used up here: it
            // goes on to the tests below and may itself start a new pair.
            Emit(0xFFFD, out);
            m_highSurrogate = 0;
        }
        if (unit >= 0xD800 && unit <= 0xDBFF)
            m_highSurrogate = unit;
        else if (unit >= 0xDC00 && unit <= 0xDFFF)
            Emit(0xFFFD, out);
        else
            Emit(unit, out);
    }
    if (i < bytes.size())
        m_carry = bytes.mid(i);
    return out;
}

QByteArray TemplateTextDecoder::Finish()
{
    QByteArray out;
    // A waiting surrogate and a lone byte together give a single U+FFFD. Both are cleared, so the
    // decoder can start another file of the same encoding.
    if (m_highSurrogate != 0 || !m_carry.isEmpty())
        Emit(0xFFFD, out);
    m_highSurrogate = 0;
    m_carry.clear();
    return out;
}

QByteArray EncodeTemplateText(const QByteArray& utf8, int encoding)
{
    QByteArray out;
    switch (encoding) {
    case EncodingUtf8Bom:
        out = QByteArray("\xEF\xBB\xBF", 3) + utf8;
        break;
    case EncodingUtf16BE:
    case EncodingUtf16LE:
    case EncodingUtf16LENoMark: {
        const QString text = QString::fromUtf8(utf8);
        if (encoding == EncodingUtf16BE)
            out = QByteArray("\xFE\xFF", 2);
        else if (encoding == EncodingUtf16LE)
            out = QByteArray("\xFF\xFE", 2);
        out.reserve(out.size() + text.size() * 2);
        for (const QChar c : text) {
            const char16_t u = c.unicode();
            const char lo = static_cast<char>(u & 0xFF);
            const char hi = static_cast<char>(u >> 8);
            if (encoding == EncodingUtf16BE) {
                out.append(hi);
                out.append(lo);
            } else {
                out.append(lo);
                out.append(hi);
            }
        }
        break;
    }
    // Plain bytes go back untouched, so bytes that are not valid UTF-8 survive a save; the UTF-16
    // branch would turn them into U+FFFD.
    default:
        out = utf8;
        break;
    }
    return out;
}

QByteArray BuildIndentation(int columns, int tabWidth, bool useTabs)
{
    QByteArray out;
    int remaining = std::max(0, columns);
    // With a width of 4, 10 columns give two tabs and two spaces. A zero width would keep the loop
    // below from ending.
    if (useTabs && tabWidth > 0) {
        while (remaining >= tabWidth) {
            out.append('\t');
            remaining -= tabWidth;
        }
    }
    out.append(QByteArray(remaining, ' '));
    return out;
}

// A breach of the limits and a parse error come back the same way, as a message. Empty text is an
// error too, since tinyxml2 refuses an empty document.
QString CheckXmlText(const QByteArray& utf8)
{
    tinyxml2::XMLDocument doc(true, tinyxml2::PRESERVE_WHITESPACE);
    QByteArray text = utf8;
    if (text.startsWith("\xEF\xBB\xBF"))
        text.remove(0, 3);
    // The bounds every reader checks first: a sheet from someone else must not hold the editor.
    if (const QString limit = XmlLimits::CheckXmlText(text.constData(), static_cast<std::size_t>(text.size()));
        !limit.isEmpty())
        return limit;
    if (doc.Parse(text.constData(), static_cast<size_t>(text.size())) == tinyxml2::XML_SUCCESS)
        return {};
    const char* raw = doc.ErrorStr();
    return QString::fromUtf8(raw ? raw : "the text is not well-formed XML");
}

QByteArray BuildTransformErrorPage(const QString& title, const QString& styleSheet, const QString& problem)
{
    QString page = QStringLiteral(
        "<!DOCTYPE html>\n<html><head><meta charset=\"utf-8\"><title>%1</title>"
        "<style>body{font-family:sans-serif;margin:2em;color:#222;background:#fff}"
        "@media (prefers-color-scheme: dark){body{color:#ddd;background:#242424}}"
        "h1{font-size:1.3em;color:#b00020}pre{white-space:pre-wrap}</style></head>"
        "<body><h1>%1</h1><p>%2</p><pre>%3</pre></body></html>\n");
    // One arg call with three values fills the places in a single pass, so a "%2" inside the title
    // stays text.
    page = page.arg(title.toHtmlEscaped(), styleSheet.toHtmlEscaped(), problem.toHtmlEscaped());
    return page.toUtf8();
}
