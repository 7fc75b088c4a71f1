#pragma once
// CString: text as UTF-16 code units, with the members and the semantics (index clamping, printf
// codes, positional inserts) that the program's code was written against.
#include "platform/afx/Types.h"

#include <QByteArray>
#include <QHashFunctions>
#include <QString>

#include <compare>
#include <cstddef>
#include <functional>
#include <string>
#include <type_traits>

class CString;
class CStringTable;

namespace afx_detail {

// One argument of Format or FormatMessage, captured with its type so that no C varargs are needed.
struct FormatArg
{
    enum class Kind { None, Signed, Unsigned, Floating, Text, Pointer };

    // None stands for a missing argument: an empty text, or 0.
    Kind kind = Kind::None;
    long long i = 0;
    unsigned long long u = 0;
    double d = 0.0;
    QString text;
    const void* p = nullptr;

    FormatArg() = default;
    template <typename T, std::enable_if_t<std::is_integral_v<T> && std::is_signed_v<T>, int> = 0>
    FormatArg(T v) : kind(Kind::Signed), i(v), u(static_cast<unsigned long long>(v)) {}
    template <typename T, std::enable_if_t<std::is_integral_v<T> && !std::is_signed_v<T>, int> = 0>
    FormatArg(T v) : kind(Kind::Unsigned), i(static_cast<long long>(v)), u(v) {}
    template <typename T, std::enable_if_t<std::is_enum_v<T>, int> = 0>
    FormatArg(T v) : FormatArg(static_cast<std::underlying_type_t<T>>(v)) {}
    FormatArg(float v) : kind(Kind::Floating), d(v) {}
    FormatArg(double v) : kind(Kind::Floating), d(v) {}
    FormatArg(const QString& v) : kind(Kind::Text), text(v) {}
    FormatArg(const CString& v);
    FormatArg(const char16_t* v);
    FormatArg(const wchar_t* v);
    FormatArg(const char* v);
    FormatArg(const std::string& v);
    FormatArg(const void* v) : kind(Kind::Pointer), p(v) {}
    FormatArg(std::nullptr_t) : kind(Kind::Pointer), p(nullptr) {}
};

QString FormatPrintf(const QString& format, const FormatArg* args, std::size_t count);
// text == CString(utf16), without making that CString.
bool EqualsUtf16(const QString& text, const char16_t* utf16);
QString FormatMessageInserts(const QString& format, const FormatArg* args, std::size_t count);

}  // namespace afx_detail

class CString
{
public:
    CString() = default;
    CString(const QString& text) : m_str(text) {}
    CString(QString&& text) noexcept : m_str(std::move(text)) {}
    CString(const char16_t* text);
    CString(const char16_t* text, int length);
    CString(const wchar_t* text);
    // 8-bit text is taken as UTF-8 (the form of every XML file and of the literals in the code).
    CString(const char* utf8);
    CString(const std::u16string& text);
    explicit CString(char16_t ch, int repeat = 1);

    static CString FromUtf8(const char* utf8, int length = -1);
    static CString FromUtf8(const QByteArray& utf8) { return CString(QString::fromUtf8(utf8)); }
    // 8-bit text of a Windows code page: 0 is the system's code page, UTF-8 here, with text that is
    // not valid UTF-8 read as Windows-1252 (a file of the other platform); 65001 is UTF-8, 1200 is
    // UTF-16LE; other pages by their "windows-NNNN" name.
    static CString FromCodePage(const QByteArray& bytes, UINT codePage);

    const QString& ToQString() const { return m_str; }
    QString& Raw() { return m_str; }
    QByteArray ToUtf8() const { return m_str.toUtf8(); }
    std::string ToStdString() const { return m_str.toStdString(); }
    std::u16string ToU16String() const { return m_str.toStdU16String(); }
    std::wstring ToStdWString() const { return m_str.toStdWString(); }
    // Unmappable characters become '?', as WideCharToMultiByte does with its default character.
    QByteArray ToCodePage(UINT codePage) const;

    operator LPCTSTR() const { return GetString(); }
    LPCTSTR GetString() const { return reinterpret_cast<LPCTSTR>(m_str.utf16()); }

    int GetLength() const { return static_cast<int>(m_str.size()); }
    bool IsEmpty() const { return m_str.isEmpty(); }
    void Empty() { m_str.clear(); }
    // An index from 0 to the length (the terminator, 0) is allowed; others raise CInvalidArgException.
    char16_t GetAt(int index) const;
    void SetAt(int index, char16_t ch);
    char16_t operator[](int index) const { return GetAt(index); }

    // A writable buffer of at least minLength code units; ReleaseBuffer ends it at newLength, or at
    // the first 0 when newLength is -1.
    char16_t* GetBuffer(int minLength = 0);
    char16_t* GetBufferSetLength(int length);
    void ReleaseBuffer(int newLength = -1);
    void Preallocate(int length) { m_str.reserve(length); }

    CString Left(int count) const;
    CString Right(int count) const;
    CString Mid(int first) const;
    CString Mid(int first, int count) const;
    CString SpanIncluding(const CString& charSet) const;
    CString SpanExcluding(const CString& charSet) const;
    // Returns the next token after iStart (skipping leading delimiters) and moves iStart past it;
    // at the end returns an empty text and sets iStart to -1.
    CString Tokenize(const CString& tokens, int& iStart) const;

    int Find(char16_t ch, int start = 0) const;
    int Find(const CString& sub, int start = 0) const;
    int ReverseFind(char16_t ch) const;
    int FindOneOf(const CString& charSet) const;

    int Replace(char16_t oldChar, char16_t newChar);
    int Replace(const CString& oldText, const CString& newText);
    int Remove(char16_t ch);
    int Insert(int index, char16_t ch);
    int Insert(int index, const CString& text);
    int Delete(int index, int count = 1);

    CString& Trim();
    CString& Trim(char16_t target);
    CString& Trim(const CString& targets);
    CString& TrimLeft();
    CString& TrimLeft(char16_t target);
    CString& TrimLeft(const CString& targets);
    CString& TrimRight();
    CString& TrimRight(char16_t target);
    CString& TrimRight(const CString& targets);

    CString& MakeUpper();
    CString& MakeLower();
    CString& MakeReverse();

    // Ordinal comparison of code units (wcscmp); the NoCase form folds each unit to lower case.
    int Compare(const CString& other) const;
    int CompareNoCase(const CString& other) const;
    // Comparison in the collation order of the program's locale (see SetCollationLocale).
    int Collate(const CString& other) const;
    int CollateNoCase(const CString& other) const;

    // printf with the Microsoft codes: %s %c %d %i %u %o %x %X %e %f %g %p %%, flags "-+ 0#",
    // width and precision (also *), sizes h l ll I I32 I64 L w.
    template <typename... Args>
    void Format(const CString& format, const Args&... args)
    {
        const afx_detail::FormatArg list[] = {afx_detail::FormatArg(args)..., afx_detail::FormatArg()};
        m_str = afx_detail::FormatPrintf(format.m_str, list, sizeof...(Args));
    }
    template <typename... Args>
    void Format(UINT formatId, const Args&... args)
    {
        CString format;
        format.LoadString(formatId);
        Format(format, args...);
    }
    template <typename... Args>
    void AppendFormat(const CString& format, const Args&... args)
    {
        const afx_detail::FormatArg list[] = {afx_detail::FormatArg(args)..., afx_detail::FormatArg()};
        m_str += afx_detail::FormatPrintf(format.m_str, list, sizeof...(Args));
    }
    // Positional inserts: %1 … %99, each optionally with a printf code between '!' ("%2!d!").
    template <typename... Args>
    void FormatMessage(const CString& format, const Args&... args)
    {
        const afx_detail::FormatArg list[] = {afx_detail::FormatArg(args)..., afx_detail::FormatArg()};
        m_str = afx_detail::FormatMessageInserts(format.m_str, list, sizeof...(Args));
    }
    template <typename... Args>
    void FormatMessage(UINT formatId, const Args&... args)
    {
        CString format;
        format.LoadString(formatId);
        FormatMessage(format, args...);
    }

    // Loads a string of the active string table (the program's language); false when it has none.
    BOOL LoadString(UINT id);
    BOOL LoadString(const CStringTable* module, UINT id);

    CString& operator=(const QString& text) { m_str = text; return *this; }
    CString& operator=(const char16_t* text);
    CString& operator=(const char* utf8);
    CString& operator=(char16_t ch) { m_str = QString(QChar(ch)); return *this; }
    CString& operator+=(const CString& text) { m_str += text.m_str; return *this; }
    CString& operator+=(const char16_t* text);
    CString& operator+=(const char* utf8);
    CString& operator+=(char16_t ch) { m_str += QChar(ch); return *this; }
    CString& operator+=(char ch) { m_str += QChar(static_cast<char16_t>(static_cast<unsigned char>(ch))); return *this; }

    friend CString operator+(const CString& a, const CString& b) { return CString(a.m_str + b.m_str); }
    friend CString operator+(const CString& a, const char16_t* b) { return a + CString(b); }
    friend CString operator+(const char16_t* a, const CString& b) { return CString(a) + b; }
    friend CString operator+(const CString& a, const char* b) { return a + CString(b); }
    friend CString operator+(const char* a, const CString& b) { return CString(a) + b; }
    friend CString operator+(const CString& a, char16_t b) { return CString(a.m_str + QChar(b)); }
    friend CString operator+(char16_t a, const CString& b) { return CString(QChar(a) + b.m_str); }
    friend CString operator+(const CString& a, const QString& b) { return CString(a.m_str + b); }

    friend bool operator==(const CString& a, const CString& b) { return a.m_str == b.m_str; }
    friend bool operator==(const CString& a, const char16_t* b) { return afx_detail::EqualsUtf16(a.m_str, b); }
    friend bool operator==(const char16_t* a, const CString& b) { return afx_detail::EqualsUtf16(b.m_str, a); }
    friend bool operator==(const CString& a, const char* b) { return a == CString(b); }
    friend bool operator==(const CString& a, char16_t b) { return a.m_str.size() == 1 && a.m_str.at(0) == QChar(b); }
    friend bool operator==(const CString& a, const QString& b) { return a.m_str == b; }
    friend bool operator!=(const CString& a, const CString& b) { return !(a == b); }
    friend bool operator!=(const CString& a, const char16_t* b) { return !(a == b); }
    friend bool operator!=(const char16_t* a, const CString& b) { return !(a == b); }
    friend bool operator!=(const CString& a, const char* b) { return !(a == b); }
    friend bool operator!=(const CString& a, char16_t b) { return !(a == b); }
    friend bool operator!=(const CString& a, const QString& b) { return !(a == b); }
    // Without this, <=> (which std::pair, std::tuple and the containers order by) would fall back to
    // comparing the buffers' addresses through the implicit pointer conversion.
    friend std::strong_ordering operator<=>(const CString& a, const CString& b) { return a.Compare(b) <=> 0; }
    friend std::strong_ordering operator<=>(const CString& a, const char16_t* b) { return a <=> CString(b); }
    friend bool operator<(const CString& a, const CString& b) { return a.Compare(b) < 0; }
    friend bool operator>(const CString& a, const CString& b) { return a.Compare(b) > 0; }
    friend bool operator<=(const CString& a, const CString& b) { return a.Compare(b) <= 0; }
    friend bool operator>=(const CString& a, const CString& b) { return a.Compare(b) >= 0; }

private:
    QString m_str;
};

inline size_t qHash(const CString& s, size_t seed = 0) noexcept { return qHash(s.ToQString(), seed); }

template <>
struct std::hash<CString>
{
    std::size_t operator()(const CString& s) const noexcept { return qHash(s.ToQString()); }
};

// The locale used by Collate and CollateNoCase (the program sets it to its user-interface language).
class QLocale;
void SetCollationLocale(const QLocale& locale);

// The C runtime's number readers with their semantics: leading white space, an optional sign and
// the digits up to the first other character; overflow saturates (as _wtoi does).
int _ttoi(const CString& text);
long _ttol(const CString& text);
long long _ttoi64(const CString& text);
double _tstof(const CString& text);
// wcstod/wcstol with the position where reading stopped.
double StringToDouble(const CString& text, int* endIndex = nullptr);
long StringToLong(const CString& text, int* endIndex = nullptr, int base = 10);

// MFC's %1…%9 replacement helpers.
void AfxFormatStrings(CString& result, UINT formatId, const CString* inserts, int count);
void AfxFormatStrings(CString& result, const CString& format, const CString* inserts, int count);
void AfxFormatString1(CString& result, UINT formatId, const CString& insert1);
void AfxFormatString2(CString& result, UINT formatId, const CString& insert1, const CString& insert2);

// The text of a string of the active table; empty when it has none.
CString LoadText(UINT id);
