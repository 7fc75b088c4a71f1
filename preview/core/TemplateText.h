#pragma once
// The bytes of a template file and the UTF-8 text the template editor shows: finding the byte-order
// mark (or BOM-less UTF-16), converting block by block on load and back on save, the leading white
// space of a re-indented line, and whether a text still parses as XML.
#include <QByteArray>
#include <QString>

#include <cstdint>

// How a file was stored; save writes it back the same way.
enum TemplateEncoding : int {
    EncodingBytes = 0,         // as they are, no mark
    EncodingUtf8Bom = 1,       // EF BB BF
    EncodingUtf16BE = 2,       // FE FF
    EncodingUtf16LE = 3,       // FF FE
    EncodingUtf16LENoMark = 4  // UTF-16 little-endian without a mark
};

struct EncodingDetection
{
    int encoding = EncodingBytes;
    int markLength = 0;  // bytes of the mark to skip
};

// The encoding of a file from its first block and its whole length.
EncodingDetection DetectTemplateEncoding(const QByteArray& firstBlock, qint64 fileLength);

// A statistical test for BOM-less UTF-16 little-endian text: the high bytes of the code units vary
// far less than the low bytes, no unit is 0 and the surrogates pair up.
bool LooksLikeUtf16LE(const char* data, qsizetype length);

// Converts the blocks of a file into UTF-8 one at a time. A code unit or surrogate pair cut by a
// block boundary is carried into the next block; an unpaired surrogate becomes U+FFFD.
class TemplateTextDecoder
{
public:
    explicit TemplateTextDecoder(int encoding) : m_nEncoding(encoding) {}
    QByteArray Feed(const char* data, qsizetype length);
    // What is left at the end of the file (a lone byte or surrogate), as U+FFFD.
    QByteArray Finish();

private:
    void Emit(char32_t cp, QByteArray& out) const;

    int m_nEncoding;
    QByteArray m_carry;       // a lone byte of a cut code unit
    char16_t m_highSurrogate = 0;
};

// The file bytes of the editor's UTF-8 text in an encoding, mark first.
QByteArray EncodeTemplateText(const QByteArray& utf8, int encoding);

// The leading white space for an indentation of `columns`: with tabs, one per full tab width while
// a full width remains, then one space per remaining column.
QByteArray BuildIndentation(int columns, int tabWidth, bool useTabs);

// Empty when the UTF-8 text parses as XML, else the parser's message with its line.
QString CheckXmlText(const QByteArray& utf8);

// The page the preview shows when a style sheet cannot make the report: what failed, in words, with
// every text escaped.
QByteArray BuildTransformErrorPage(const QString& title, const QString& styleSheet, const QString& problem);
