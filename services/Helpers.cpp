/*
 * Independent helpers for texts, archives, profile values and version resources; they share no
 * state and can be called in any order. Two of them define stored formats whose reading and
 * writing sides must change together: the number array in an archive, and the byte vector kept in
 * the profile beside its length. The version reader searches the raw bytes of a file itself, so it
 * needs no system call for version resources.
 */
#include "services/Helpers.h"

#include "platform/afx/Archive.h"
#include "services/HalvornApp.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QFile>

#include <gsl/narrow>

#include <cstring>

bool SplitToStringArray(const CString& text, int expectedCount, CStringArray& parts, char16_t separator)
{
    // Empty parts are kept: "a,,b" gives "a", "" and "b", and "a," gives "a" and "". The parts are
    // filled in even when their number is not the expected one, so a caller can still use them
    // after false.
    parts.RemoveAll();
    const QString& raw = text.ToQString();
    qsizetype start = 0;
    for (;;) {
        const qsizetype at = raw.indexOf(QChar(separator), start);
        if (at < 0) {
            parts.Add(CString(raw.mid(start)));
            break;
        }
        parts.Add(CString(raw.mid(start, at - start)));
        start = at + 1;
    }
    return expectedCount == -1 || expectedCount == parts.GetSize();
}

CString RemoveHtmlMarkup(const CString& text)
{
    static const char16_t* const tags[] = {u"<b>",  u"</b>",  u"<i>",      u"</i>",      u"<u>", u"</u>",
                                           u"<em>", u"</em>", u"<strong>", u"</strong>", u"<br>"};
    CString result(text);
    // Tags are cut out with nothing put in their place, so "one<br>two" becomes "onetwo". A tag
    // with attributes does not match.
    for (const char16_t* tag : tags)
        result.Replace(CString(tag), CString());
    return result;
}

CString ReplaceLineBreaks(const CString& text, const CString& with)
{
    QString result = text.ToQString();
    // CR LF is reduced to LF first. Otherwise replacing each LF by CR LF would turn an existing
    // "\r\n" into "\r\r\n". A CR standing alone is left as it is.
    result.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    result.replace(QChar(u'\n'), with.ToQString());
    return CString(result);
}

CString WithCrLf(const CString& text)
{
    return ReplaceLineBreaks(text, CString(u"\r\n"));
}

void InsertHtmlTagPair(CString& text, const CString& tag, int start, int end)
{
    if (end <= start)
        return;
    CString open;
    open.Format(u"<%s>", tag);
    CString close;
    close.Format(u"</%s>", tag);
    // The closing tag first, so that the start position still counts in the original text.
    text.Insert(end, close);
    // With tag "b", start 1 and end 3, "abcd" first becomes "abc</b>d" and then "a<b>bc</b>d".
    text.Insert(start, open);
}

void SerializeDWordArray(CArchive& ar, CDWordArray& array)
{
    if (ar.IsStoring()) {
        // The count and each element are 32 bits wide, so three elements take 16 bytes. The
        // loading branch below has to read the same widths in the same order. A size that does not
        // fit raises an error before anything is written.
        ar << gsl::narrow<UINT>(array.GetSize());
        for (INT_PTR i = 0; i < array.GetSize(); ++i)
            ar << static_cast<UINT>(array[i]);
        return;
    }
    array.RemoveAll();
    UINT count = 0;
    ar >> count;
    // A damaged document must not make us allocate for elements that are not there.
    ar.EnsureAvailable(count, sizeof(UINT));
    array.SetSize(static_cast<INT_PTR>(count));
    for (UINT i = 0; i < count; ++i) {
        UINT value = 0;
        ar >> value;
        array[static_cast<INT_PTR>(i)] = value;
    }
}

std::vector<BYTE> GetProfileBinaryVector(const CString& section, const CString& entry)
{
    CHalvornApp* app = AfxGetHalvornApp();
    if (!app)
        return {};
    // A missing length reads as 0. The caller gets an empty vector for a missing value, a length
    // that disagrees and a value that really is empty, and cannot tell them apart.
    const int expected = app->GetProfileInt(section, entry + u"Size", 0);
    QByteArray bytes;
    if (!app->GetProfileBinary(section, entry, bytes) || bytes.size() != expected)
        return {};
    return std::vector<BYTE>(bytes.begin(), bytes.end());
}

void WriteProfileBinaryVector(const CString& section, const CString& entry, const std::vector<BYTE>& bytes)
{
    // Narrowing comes before both writes, so a vector that is too long raises its error with the
    // profile untouched.
    const UINT count = gsl::narrow<UINT>(bytes.size());
    CHalvornApp* app = AfxGetHalvornApp();
    if (!app)
        return;
    app->WriteProfileBinary(section, entry, bytes.data(), count);
    app->WriteProfileInt(section, entry + u"Size", gsl::narrow_cast<int>(count));
}

namespace helpers_detail {

DWORD ReadLittleDword(const uchar* p)
{
    // Putting the value together byte by byte works for any alignment and host byte order: BD 04
    // EF FE gives 0xFEEF04BD. The casts come before the shifts so that a high top byte is not
    // shifted into the sign bit of an int.
    return static_cast<DWORD>(p[0]) | (static_cast<DWORD>(p[1]) << 8) | (static_cast<DWORD>(p[2]) << 16) |
           (static_cast<DWORD>(p[3]) << 24);
}

}  // namespace helpers_detail

bool GetFileVersionString(const CString& path, CString& version, bool full)
{
    // A version resource is the block keyed "VS_VERSION_INFO" (UTF-16, with its terminator) whose
    // value, aligned to 32 bits, is the fixed file information starting with 0xFEEF04BD.
    QFile file(path.ToQString());
    if (!file.open(QIODevice::ReadOnly) || file.size() <= 0)
        return false;
    const qint64 size = file.size();
    // The mapping lasts only as long as file does, so no pointer into it may leave this function.
    const uchar* data = file.map(0, size);
    if (!data)
        return false;
    static const char16_t key[] = u"VS_VERSION_INFO";
    QByteArray pattern;
    // Each character is stored low byte first; 15 letters and the terminator make 32 bytes.
    for (const char16_t ch : key) {  // includes the terminator
        pattern.append(static_cast<char>(ch & 0xFF));
        pattern.append(static_cast<char>(ch >> 8));
    }
    const QByteArrayView all(reinterpret_cast<const char*>(data), size);
    constexpr qsizetype kHeader = 6;  // wLength, wValueLength, wType before the key
    constexpr qsizetype kFixedFields = 4 * 4;
    for (qsizetype at = all.indexOf(pattern); at >= 0; at = all.indexOf(pattern, at + 1)) {
        if (at < kHeader)
            continue;
        const qsizetype blockStart = at - kHeader;
        qsizetype fixed = at + pattern.size();
        // Alignment counts from the start of the block, not of the file. Header and key take 6 +
        // 32 = 38 bytes, which rounds up to 40, so the fixed information begins 40 bytes into the
        // block.
        fixed = blockStart + ((fixed - blockStart + 3) & ~qsizetype(3));
        // Later matches lie further on and would fit even less, so the search ends here.
        if (fixed + kFixedFields > size)
            break;
        const uchar* info = data + fixed;
        // The key text can also occur as ordinary data; without the signature after it, the search
        // moves on to the next match.
        if (helpers_detail::ReadLittleDword(info) != 0xFEEF04BDu)
            continue;
        const DWORD ms = helpers_detail::ReadLittleDword(info + 8);
        const DWORD ls = helpers_detail::ReadLittleDword(info + 12);
        CString text;
        text.Format(u"%u.%u", ms >> 16, ms & 0xFFFFu);
        if (full)
            text.AppendFormat(u".%u.%u", ls >> 16, ls & 0xFFFFu);
        version = text;
        return true;
    }
    return false;
}
