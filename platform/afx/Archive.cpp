/*
 * Stores and loads values, texts and object graphs in the MFC archive format, little-endian,
 * through one buffer over a CFile. When storing, m_nCur counts the bytes waiting to be written;
 * when loading, the bytes from m_nCur to m_nMax are read ahead. Classes and objects share one
 * running number, given in order of appearance, so the loading side must add to m_loadArray at the
 * same steps at which the storing side adds to m_storeMap. Close completes the data and lets a
 * write error reach the caller, while Abort drops whatever is still buffered.
 */
#include "platform/afx/Archive.h"

#include "platform/afx/File.h"

#include <QtEndian>

#include <algorithm>
#include <climits>
#include <cstring>
#include <exception>
#include <limits>
#include <type_traits>

// The stored widths are fixed by the format: int and UINT go out as four bytes, LONGLONG as eight.
static_assert(sizeof(int) == 4 && sizeof(UINT) == 4 && sizeof(LONGLONG) == 8, "archive sizes");
// LONG and DWORD have no operators of their own; the date operators below, for example, store
// their status through the int overload.
static_assert(std::is_same_v<LONG, int> && std::is_same_v<DWORD, UINT>, "LONG/DWORD share the int overloads");

namespace {

// Equals index 0 of the load array, so a null pointer and "object number 0" are the same tag.
constexpr WORD wNullTag = 0;
constexpr WORD wNewClassTag = 0xFFFF;
constexpr WORD wClassTag = 0x8000;
constexpr DWORD dwBigClassTag = 0x80000000u;
// Announces a 32-bit tag. Numbers from 0x7FFF on need it, as the short form has only 15 bits and
// this value is taken.
constexpr WORD wBigObjectTag = 0x7FFF;
// Keeps every number below the top bit, which marks a class in the 32-bit tag.
constexpr DWORD nMaxMapCount = 0x3FFFFFFE;
// Class names longer than this are refused, as MFC's reader does.
constexpr WORD nMaxClassNameLength = 64;
// After a flush WriteValue copies a value of up to eight bytes without a further check, so the
// buffer must never be smaller than that, whatever size the caller asks for.
constexpr int nMinBufferSize = 128;

}  // namespace

CArchive::CArchive(CFile* pFile, UINT nMode, int nBufSize)
    : m_pFile(pFile), m_nMode(nMode), m_nUncaughtAtStart(std::uncaught_exceptions())
{
    if (!pFile)
        AfxThrowInvalidArgException();
    m_strFileName = pFile->GetFilePath();
    m_buffer.resize(static_cast<std::size_t>(std::max(nBufSize, nMinBufferSize)));
    m_loadArray.push_back(LoadEntry{}); // index 0 is the null object
}

CArchive::~CArchive()
{
    // Compares with the count taken at construction instead of testing for zero: an archive
    // created while another exception is already unwinding still gets flushed, but one that is
    // left by a new exception does not write its incomplete data.
    if (m_pFile && IsStoring() && !(m_nMode & bNoFlushOnDelete) &&
        std::uncaught_exceptions() <= m_nUncaughtAtStart) {
        // A destructor must not let the exception out, so the failure is only logged. A caller who
        // has to know whether the data arrived must call Close itself.
        try {
            Flush();
        } catch (const CException& e) {
            qWarning("Archive of %s not completed: %s", qUtf8Printable(m_strFileName.ToQString()), e.what());
        }
    }
    Abort();
}

// ---- State checks -------------------------------------------------------------------------------

void CArchive::Throw(int cause) const { throw CArchiveException(cause, m_strFileName.ToQString()); }

void CArchive::ThrowClosed() const { Throw(CArchiveException::genericException); }

void CArchive::ThrowNotLoading() const
{
    // Checked first, so that a closed archive is reported as closed and not as one of the wrong
    // direction.
    CheckOpen();
    Throw(CArchiveException::writeOnly);
}

void CArchive::ThrowNotStoring() const
{
    CheckOpen();
    Throw(CArchiveException::readOnly);
}

void CArchive::CheckCount() const
{
    // Must run before a number is given out; each place that adds an entry calls it first.
    if (m_nMapCount >= nMaxMapCount)
        Throw(CArchiveException::badIndex);
}

// ---- Buffer -------------------------------------------------------------------------------------

void CArchive::WriteBuffer()
{
    if (m_nCur > 0) {
        const std::size_t count = m_nCur;
        // Reset before the write: if Write throws, a later Flush, such as the one in the
        // destructor, does not send the same bytes again.
        m_nCur = 0;
        m_pFile->Write(m_buffer.data(), static_cast<UINT>(count));
    }
}

void CArchive::FillBuffer()
{
    // Unread bytes move to the front and the file fills the space behind them. With 128 bytes,
    // m_nCur 120 and m_nMax 128, eight bytes move and up to 120 are read. At the end of the file
    // m_nMax stays at what was left.
    const std::size_t left = m_nMax - m_nCur;
    if (left > 0 && m_nCur > 0)
        std::memmove(m_buffer.data(), m_buffer.data() + m_nCur, left);
    m_nCur = 0;
    m_nMax = left;
    const UINT got = m_pFile->Read(m_buffer.data() + left, static_cast<UINT>(m_buffer.size() - left));
    m_nMax += got;
}

void CArchive::Flush()
{
    if (!m_pFile)
        return;
    // With 4096 bytes read ahead and 100 of them used, the file goes back by 3996. Whoever reads
    // the file next then starts right behind the archive's data.
    if (IsLoading()) {
        // Give back what was read ahead, so that the file is positioned after the archive's data.
        if (m_nMax != m_nCur)
            m_pFile->Seek(-static_cast<LONGLONG>(m_nMax - m_nCur), CFile::current);
        m_nCur = m_nMax = 0;
    } else {
        WriteBuffer();
    }
}

void CArchive::Close()
{
    if (!m_pFile)
        return;
    // Has to come while m_pFile is still set. If it throws, the archive stays open and the tables
    // stay filled. A second Close after a successful one does nothing.
    Flush();
    m_pFile = nullptr;
    m_storeMap.clear();
    m_loadArray.clear();
    m_schemaMap.clear();
}

void CArchive::Abort()
{
    // The file itself is not closed, only let go. No flush happens here, so callers that want the
    // buffered bytes written must flush before.
    m_pFile = nullptr;
    m_nCur = m_nMax = 0;
    m_storeMap.clear();
    m_loadArray.clear();
    m_schemaMap.clear();
}

// ---- Raw bytes ----------------------------------------------------------------------------------

UINT CArchive::Read(void* lpBuf, UINT nMax)
{
    CheckLoading();
    if (nMax == 0)
        return 0;
    auto* out = static_cast<BYTE*>(lpBuf);
    UINT done = 0;
    // Takes what is buffered first, then refills. The result is smaller than nMax only when the
    // file has no more to give; ReadExact turns that case into an exception.
    while (done < nMax) {
        if (m_nCur < m_nMax) {
            const auto count = static_cast<UINT>(std::min<std::size_t>(m_nMax - m_nCur, nMax - done));
            std::memcpy(out + done, m_buffer.data() + m_nCur, count);
            m_nCur += count;
            done += count;
            continue;
        }
        const UINT want = nMax - done;
        // The buffer is used up at this point, so reading past it keeps the bytes in order. It
        // also stays empty, and the file position matches the archive's.
        if (want >= m_buffer.size()) {
            // Large blocks go straight from the file.
            const UINT got = m_pFile->Read(out + done, want);
            done += got;
            break;
        }
        FillBuffer();
        // The refill brought nothing: end of the file.
        if (m_nMax == 0)
            break;
    }
    return done;
}

void CArchive::ReadExact(void* lpBuf, UINT nCount)
{
    if (Read(lpBuf, nCount) != nCount)
        Throw(CArchiveException::endOfFile);
}

void CArchive::Write(const void* lpBuf, UINT nMax)
{
    CheckStoring();
    if (nMax == 0)
        return;
    const auto* in = static_cast<const BYTE*>(lpBuf);
    if (nMax >= m_buffer.size()) {
        // Earlier bytes must reach the file before the large block that bypasses the buffer, or
        // the order would be lost.
        WriteBuffer();
        m_pFile->Write(in, nMax);
        return;
    }
    if (m_nCur + nMax > m_buffer.size())
        WriteBuffer();
    std::memcpy(m_buffer.data() + m_nCur, in, nMax);
    m_nCur += nMax;
}

ULONGLONG CArchive::GetBytesRemaining() const
{
    CheckLoading();
    const ULONGLONG length = m_pFile->GetLength();
    const ULONGLONG position = m_pFile->GetPosition();
    // Bytes read ahead count as remaining although the file position is already past them. The
    // comparison keeps the unsigned difference from wrapping when the position lies beyond the
    // end.
    return (m_nMax - m_nCur) + (length > position ? length - position : 0);
}

// Lets a reader refuse a damaged count before it reserves memory for it. It divides instead of
// multiplying, since count times elementSize could overflow: five elements of two bytes with nine
// bytes left give 5 > 4 and throw.
void CArchive::EnsureAvailable(ULONGLONG count, ULONGLONG elementSize) const
{
    if (count == 0 || elementSize == 0)
        return;
    // What the buffer already holds needs no look at the file.
    const ULONGLONG buffered = m_nMax - m_nCur;
    if (IsLoading() && count <= buffered / elementSize)
        return;
    const ULONGLONG remaining = GetBytesRemaining();
    if (count > remaining / elementSize)
        Throw(CArchiveException::endOfFile);
}

// ---- Numbers ------------------------------------------------------------------------------------

template <typename T>
void CArchive::WriteValue(T value)
{
    CheckStoring();
    BYTE bytes[sizeof(T)];
    // Floating-point values go through an integer of the same size, so the byte order conversion
    // works on their bits and not on their value.
    if constexpr (std::is_floating_point_v<T>) {
        using U = std::conditional_t<sizeof(T) == 4, quint32, quint64>;
        U bits;
        std::memcpy(&bits, &value, sizeof bits);
        qToLittleEndian(bits, bytes);
    } else {
        qToLittleEndian(value, bytes);
    }
    // A value is never split over two buffers on the storing side; the whole buffer goes out first
    // if the value does not fit.
    if (m_nCur + sizeof(T) > m_buffer.size())
        WriteBuffer();
    std::memcpy(m_buffer.data() + m_nCur, bytes, sizeof(T));
    m_nCur += sizeof(T);
}

template <typename T>
T CArchive::ReadValue()
{
    CheckLoading();
    BYTE bytes[sizeof(T)];
    // The usual case is a plain copy. Otherwise ReadExact collects the value across a refill and
    // throws if the file ends inside it.
    if (m_nMax - m_nCur >= sizeof(T)) {
        std::memcpy(bytes, m_buffer.data() + m_nCur, sizeof(T));
        m_nCur += sizeof(T);
    } else {
        ReadExact(bytes, sizeof(T));
    }
    if constexpr (std::is_floating_point_v<T>) {
        using U = std::conditional_t<sizeof(T) == 4, quint32, quint64>;
        const U bits = qFromLittleEndian<U>(bytes);
        T value;
        std::memcpy(&value, &bits, sizeof value);
        return value;
    } else {
        return qFromLittleEndian<T>(bytes);
    }
}

CArchive& CArchive::operator<<(bool b)
{
    WriteValue<BYTE>(b ? 1 : 0);
    return *this;
}
CArchive& CArchive::operator<<(char ch)
{
    WriteValue<BYTE>(static_cast<BYTE>(ch));
    return *this;
}
CArchive& CArchive::operator<<(signed char ch)
{
    WriteValue<BYTE>(static_cast<BYTE>(ch));
    return *this;
}
CArchive& CArchive::operator<<(BYTE by)
{
    WriteValue(by);
    return *this;
}
CArchive& CArchive::operator<<(short w)
{
    // Signed values keep their bit pattern: -1 is stored as 0xFFFF, and the cast in the reading
    // operator makes it -1 again.
    WriteValue<WORD>(static_cast<WORD>(w));
    return *this;
}
CArchive& CArchive::operator<<(WORD w)
{
    WriteValue(w);
    return *this;
}
CArchive& CArchive::operator<<(char16_t ch)
{
    WriteValue<WORD>(static_cast<WORD>(ch));
    return *this;
}
CArchive& CArchive::operator<<(int i)
{
    WriteValue<DWORD>(static_cast<DWORD>(i));
    return *this;
}
CArchive& CArchive::operator<<(UINT u)
{
    WriteValue<DWORD>(u);
    return *this;
}
CArchive& CArchive::operator<<(LONGLONG ll)
{
    WriteValue<quint64>(static_cast<quint64>(ll));
    return *this;
}
CArchive& CArchive::operator<<(ULONGLONG ull)
{
    WriteValue<quint64>(ull);
    return *this;
}
CArchive& CArchive::operator<<(float f)
{
    WriteValue(f);
    return *this;
}
CArchive& CArchive::operator<<(double d)
{
    WriteValue(d);
    return *this;
}

CArchive& CArchive::operator>>(bool& b)
{
    // Any byte other than 0 loads as true, though storing writes only 0 and 1.
    b = ReadValue<BYTE>() != 0;
    return *this;
}
CArchive& CArchive::operator>>(char& ch)
{
    ch = static_cast<char>(ReadValue<BYTE>());
    return *this;
}
CArchive& CArchive::operator>>(signed char& ch)
{
    ch = static_cast<signed char>(ReadValue<BYTE>());
    return *this;
}
CArchive& CArchive::operator>>(BYTE& by)
{
    by = ReadValue<BYTE>();
    return *this;
}
CArchive& CArchive::operator>>(short& w)
{
    w = static_cast<short>(ReadValue<WORD>());
    return *this;
}
CArchive& CArchive::operator>>(WORD& w)
{
    w = ReadValue<WORD>();
    return *this;
}
CArchive& CArchive::operator>>(char16_t& ch)
{
    ch = static_cast<char16_t>(ReadValue<WORD>());
    return *this;
}
CArchive& CArchive::operator>>(int& i)
{
    i = static_cast<int>(ReadValue<DWORD>());
    return *this;
}
CArchive& CArchive::operator>>(UINT& u)
{
    u = ReadValue<DWORD>();
    return *this;
}
CArchive& CArchive::operator>>(LONGLONG& ll)
{
    ll = static_cast<LONGLONG>(ReadValue<quint64>());
    return *this;
}
CArchive& CArchive::operator>>(ULONGLONG& ull)
{
    ull = ReadValue<quint64>();
    return *this;
}
CArchive& CArchive::operator>>(float& f)
{
    f = ReadValue<float>();
    return *this;
}
CArchive& CArchive::operator>>(double& d)
{
    d = ReadValue<double>();
    return *this;
}

// ---- Counts -------------------------------------------------------------------------------------

void CArchive::WriteCount(DWORD_PTR dwCount)
{
    // The largest value of each width is the sign for the next one, so it cannot be a count
    // itself. 300 takes two bytes; 65535 takes six, 0xFFFF and then the number as a DWORD.
    if (dwCount < 0xFFFF) {
        *this << static_cast<WORD>(dwCount);
        return;
    }
    *this << static_cast<WORD>(0xFFFF);
    if (dwCount < 0xFFFFFFFFu) {
        *this << static_cast<DWORD>(dwCount);
        return;
    }
    *this << static_cast<DWORD>(0xFFFFFFFFu);
    *this << static_cast<ULONGLONG>(dwCount);
}

DWORD_PTR CArchive::ReadCount()
{
    ULONGLONG count = ReadValue<WORD>();
    if (count == 0xFFFF) {
        count = ReadValue<DWORD>();
        if (count == 0xFFFFFFFFu)
            count = ReadValue<quint64>();
    }
    // Counts each element as at least one byte, so a count larger than the rest of the data throws
    // before the caller allocates for it.
    EnsureAvailable(count, 1);
    return static_cast<DWORD_PTR>(count);
}

// ---- Texts --------------------------------------------------------------------------------------

CArchive& CArchive::operator<<(const CString& str)
{
    CheckStoring();
    // Sees every text before any of its bytes are written, including empty ones.
    if (m_textObserver)
        m_textObserver(str);
    const auto length = static_cast<ULONGLONG>(str.GetLength());
    // The tag and the length go out as one block: a record is mostly short texts.
    BYTE head[19] = {0xFF, 0xFE, 0xFF};
    std::size_t headSize = 3;
    const auto put = [&](auto value) {
        qToLittleEndian(value, head + headSize);
        headSize += sizeof value;
    };
    // A length of 300 becomes 0xFF and the WORD 300. The WORD form ends below 0xFFFE, because
    // ReadStringLength takes 0xFFFE in that place as the mark of a wide text; 65534 therefore goes
    // out as a DWORD.
    if (length < 0xFF) {
        put(static_cast<BYTE>(length));
    } else if (length < 0xFFFE) {
        put(static_cast<BYTE>(0xFF));
        put(static_cast<WORD>(length));
    } else if (length < 0xFFFFFFFFu) {
        put(static_cast<BYTE>(0xFF));
        put(static_cast<WORD>(0xFFFF));
        put(static_cast<DWORD>(length));
    } else {
        put(static_cast<BYTE>(0xFF));
        put(static_cast<WORD>(0xFFFF));
        put(static_cast<DWORD>(0xFFFFFFFFu));
        put(static_cast<quint64>(length));
    }
    const QString& text = str.ToQString();
    if (QSysInfo::ByteOrder == QSysInfo::LittleEndian) {
        const std::size_t textSize = static_cast<std::size_t>(length) * 2;
        // Head and text are copied together when both fit in the free space; otherwise Write
        // handles them one after the other, with its own flushing.
        if (m_nCur + headSize + textSize <= m_buffer.size()) {
            std::memcpy(m_buffer.data() + m_nCur, head, headSize);
            if (textSize > 0)
                std::memcpy(m_buffer.data() + m_nCur + headSize, text.utf16(), textSize);
            m_nCur += headSize + textSize;
            return *this;
        }
        Write(head, static_cast<UINT>(headSize));
        if (length > 0)
            Write(text.utf16(), static_cast<UINT>(textSize));
    } else {
        // On a big-endian machine the units cannot be copied as a block, so each one is converted
        // by the WORD operator.
        Write(head, static_cast<UINT>(headSize));
        for (QChar ch : text)
            *this << static_cast<WORD>(ch.unicode());
    }
    return *this;
}

// Returns the number of units and sets nCharSize to their size in bytes. The bytes FF FE FF 05
// read as 0xFF, then the WORD 0xFFFE, which switches to wide, then 5 units. A first byte of 05
// means five one-byte characters.
UINT CArchive::ReadStringLength(int& nCharSize)
{
    nCharSize = 1;
    BYTE bLength = ReadValue<BYTE>();
    if (bLength < 0xFF)
        return bLength;
    WORD wLength = ReadValue<WORD>();
    if (wLength == 0xFFFE) {
        // The wide form: the length starts over.
        nCharSize = 2;
        bLength = ReadValue<BYTE>();
        if (bLength < 0xFF)
            return bLength;
        wLength = ReadValue<WORD>();
    }
    if (wLength < 0xFFFF)
        return wLength;
    ULONGLONG length = ReadValue<DWORD>();
    if (length == 0xFFFFFFFFu)
        length = ReadValue<quint64>();
    // Only the 32-bit and 64-bit lengths are checked here; the operator that reads the text checks
    // the shorter ones.
    EnsureAvailable(length, static_cast<ULONGLONG>(nCharSize));
    // A text this long cannot be held (and no file of the program has one).
    if (length > static_cast<ULONGLONG>(INT_MAX / 2))
        Throw(CArchiveException::genericException);
    return static_cast<UINT>(length);
}

CArchive& CArchive::operator>>(CString& str)
{
    CheckLoading();
    // The common form, a wide text below 255 units that the buffer holds whole, straight from the
    // buffer; anything else takes the general way below.
    const std::size_t buffered = m_nMax - m_nCur;
    // Four bytes are the tag and the short length, and having them keeps "buffered - 4" from
    // wrapping. FF FE FF 02 41 00 42 00 gives "AB" and moves m_nCur by 8. Nothing is consumed
    // unless the whole text is there, so the general way can start from the same position.
    if (buffered >= 4) {
        const BYTE* p = m_buffer.data() + m_nCur;
        const std::size_t units = p[3];
        if (p[0] == 0xFF && p[1] == 0xFE && p[2] == 0xFF && units < 0xFF && units * 2 <= buffered - 4) {
            QString text(static_cast<qsizetype>(units), Qt::Uninitialized);
            if (units > 0) {
                std::memcpy(text.data(), p + 4, units * 2);
                if (QSysInfo::ByteOrder != QSysInfo::LittleEndian)
                    qFromLittleEndian<quint16>(text.data(), static_cast<qsizetype>(units), text.data());
            }
            m_nCur += 4 + units * 2;
            str = CString(std::move(text));
            return *this;
        }
    }
    int nCharSize = 1;
    const UINT length = ReadStringLength(nCharSize);
    // Must precede the allocation: the length comes from the file and may promise more than is
    // left.
    EnsureAvailable(length, static_cast<ULONGLONG>(nCharSize));
    if (nCharSize == 2) {
        QString text(static_cast<qsizetype>(length), Qt::Uninitialized);
        if (length > 0) {
            ReadExact(text.data(), length * 2);
            if (QSysInfo::ByteOrder != QSysInfo::LittleEndian)
                qFromLittleEndian<quint16>(text.data(), length, text.data());
        }
        str = CString(std::move(text));
    } else {
        QByteArray bytes(static_cast<qsizetype>(length), Qt::Uninitialized);
        if (length > 0)
            ReadExact(bytes.data(), length);
        // A one-byte string of an archive comes from the other platform's program: its code page.
        str = CString::FromCodePage(bytes, 1252);
    }
    return *this;
}

// ---- Objects ------------------------------------------------------------------------------------

UINT CArchive::GetObjectSchema()
{
    // Can be asked once per object: the value is replaced by -1, so a second call gets -1. A
    // Serialize that needs the schema more than once has to keep it.
    const UINT schema = m_nObjectSchema;
    m_nObjectSchema = static_cast<UINT>(-1);
    return schema;
}

void CArchive::MapObject(const CObject* pOb)
{
    CheckOpen();
    if (!pOb)
        return;
    // Gives an object a number without writing or reading it. Both directions must do this at the
    // same point of the data, or all later references shift.
    if (IsStoring()) {
        if (!m_storeMap.contains(pOb)) {
            CheckCount();
            m_storeMap.insert(pOb, m_nMapCount++);
        }
    } else {
        CheckCount();
        m_loadArray.push_back(LoadEntry{nullptr, const_cast<CObject*>(pOb)});
        ++m_nMapCount;
    }
}

void CArchive::WriteClass(const CRuntimeClass* pClassRef)
{
    CheckStoring();
    if (!pClassRef)
        AfxThrowInvalidArgException();
    if (!pClassRef->IsSerializable())
        AfxThrowNotSupportedException();

    // A class is written by name once and by number afterwards: number 1 becomes 0x8001. Number
    // 0x7FFF would give 0xFFFF, the tag of a new class, which is why it already takes the 32-bit
    // form.
    const auto it = m_storeMap.constFind(pClassRef);
    if (it != m_storeMap.cend()) {
        const DWORD nClassIndex = it.value();
        if (nClassIndex < wBigObjectTag) {
            *this << static_cast<WORD>(wClassTag | nClassIndex);
        } else {
            *this << wBigObjectTag;
            *this << static_cast<DWORD>(dwBigClassTag | nClassIndex);
        }
        return;
    }

    const auto nameLength = std::strlen(pClassRef->m_lpszClassName);
    // The same limit as in ReadClass, so that no name is stored which could not be loaded again.
    if (nameLength >= nMaxClassNameLength)
        AfxThrowNotSupportedException();
    *this << wNewClassTag;
    *this << static_cast<WORD>(pClassRef->m_wSchema);
    *this << static_cast<WORD>(nameLength);
    Write(pClassRef->m_lpszClassName, static_cast<UINT>(nameLength));
    // The class takes its number after its description and before the object that follows, in the
    // same order as in ReadClass.
    CheckCount();
    m_storeMap.insert(pClassRef, m_nMapCount++);
}

void CArchive::WriteObject(const CObject* pOb)
{
    CheckStoring();
    if (!pOb) {
        *this << wNullTag;
        return;
    }
    const auto it = m_storeMap.constFind(pOb);
    // An object met again is stored as its number only, so shared pointers stay shared. For a
    // first object the class gets 1 and the object 2; a second object of that class is written as
    // 0x8001 and gets 3; the first one again is just 0x0002.
    if (it != m_storeMap.cend()) {
        const DWORD nObIndex = it.value();
        if (nObIndex < wBigObjectTag) {
            *this << static_cast<WORD>(nObIndex);
        } else {
            *this << wBigObjectTag;
            *this << nObIndex;
        }
        return;
    }
    WriteClass(pOb->GetRuntimeClass());
    CheckCount();
    // Entered before Serialize, so an object that leads back to itself is found in the map and the
    // recursion ends.
    m_storeMap.insert(pOb, m_nMapCount++);
    const_cast<CObject*>(pOb)->Serialize(*this);
}

const CRuntimeClass* CArchive::ReadClass(const CRuntimeClass* pClassRefRequested, UINT* pSchema, DWORD* pObTag)
{
    CheckLoading();
    if (pClassRefRequested && !pClassRefRequested->IsSerializable())
        AfxThrowNotSupportedException();

    const WORD wTag = ReadValue<WORD>();
    DWORD obTag;
    // Brings both forms to one layout with the class mark in the top bit: 0x8001 becomes
    // 0x80000001, and 0x0002 stays 2.
    if (wTag == wBigObjectTag)
        obTag = ReadValue<DWORD>();
    else
        obTag = (static_cast<DWORD>(wTag & wClassTag) << 16) | (wTag & ~wClassTag);

    // Null and references to earlier objects end here: the caller gets a null class and finds the
    // number in pObTag.
    if (!(obTag & dwBigClassTag)) {
        // An object tag where only a class may stand.
        if (!pObTag)
            Throw(CArchiveException::badIndex);
        *pObTag = obTag;
        return nullptr;
    }

    const CRuntimeClass* pClassRef = nullptr;
    UINT nSchema = 0;
    if (wTag == wNewClassTag) {
        const WORD wSchema = ReadValue<WORD>();
        const WORD nLength = ReadValue<WORD>();
        if (nLength >= nMaxClassNameLength)
            Throw(CArchiveException::badClass);
        char name[nMaxClassNameLength + 1];
        ReadExact(name, nLength);
        name[nLength] = '\0';
        // A zero byte inside the name would cut it short and could make it match another class, so
        // such a name counts as unknown.
        pClassRef = std::memchr(name, '\0', nLength) ? nullptr : CRuntimeClass::FromName(name);
        if (!pClassRef)
            Throw(CArchiveException::badClass);
        nSchema = wSchema;
        // A differing schema is accepted only for a class marked as versionable, whose Serialize
        // can then ask for the stored number.
        if ((pClassRef->m_wSchema & ~VERSIONABLE_SCHEMA) != nSchema) {
            if (!(pClassRef->m_wSchema & VERSIONABLE_SCHEMA))
                Throw(CArchiveException::badSchema);
            // Later references to the class stand for the same stored schema.
            m_schemaMap.insert(pClassRef, nSchema);
        }
        CheckCount();
        m_loadArray.push_back(LoadEntry{pClassRef, nullptr});
        ++m_nMapCount;
    } else {
        const DWORD nClassIndex = obTag & ~dwBigClassTag;
        // Refuses number 0, numbers not yet given and numbers that belong to an object instead of
        // a class.
        if (nClassIndex == 0 || nClassIndex >= m_loadArray.size() || !m_loadArray[nClassIndex].pClass)
            Throw(CArchiveException::badIndex);
        pClassRef = m_loadArray[nClassIndex].pClass;
        const auto it = m_schemaMap.constFind(pClassRef);
        nSchema = it != m_schemaMap.cend() ? it.value() : (pClassRef->m_wSchema & ~VERSIONABLE_SCHEMA);
    }

    if (pClassRefRequested && !pClassRef->IsDerivedFrom(pClassRefRequested))
        Throw(CArchiveException::badClass);

    // ReadObject takes the schema through pSchema and sets it itself around Serialize. Without
    // pSchema it is left for GetObjectSchema to pick up.
    if (pSchema)
        *pSchema = nSchema;
    else
        m_nObjectSchema = nSchema;
    return pClassRef;
}

CObject* CArchive::ReadObject(const CRuntimeClass* pClassRefRequested)
{
    CheckLoading();
    UINT nSchema = 0;
    DWORD obTag = 0;
    const CRuntimeClass* pClassRef = ReadClass(pClassRefRequested, &nSchema, &obTag);

    if (!pClassRef) {
        if (obTag == wNullTag)
            return nullptr;
        // Fails if references are switched off, the number is not yet given, or the entry has no
        // object, as with a class or an object whose reading failed.
        if (!m_bAllowObjectReferences || obTag >= m_loadArray.size() || !m_loadArray[obTag].pObject)
            Throw(CArchiveException::badIndex);
        CObject* pOb = m_loadArray[obTag].pObject;
        if (pClassRefRequested && !pOb->IsKindOf(pClassRefRequested))
            Throw(CArchiveException::badClass);
        // The same pointer was handed out before, so several reads can share one object; callers
        // must not assume that each result is theirs alone to delete.
        return pOb;
    }

    CObject* pOb = pClassRef->CreateObject();
    if (!pOb)
        AfxThrowMemoryException();
    // Entered before its data is read, so that what it contains can refer back to it.
    std::size_t slot = 0;
    try {
        CheckCount();
        m_loadArray.push_back(LoadEntry{nullptr, pOb});
        slot = m_loadArray.size() - 1;
        ++m_nMapCount;
    } catch (...) {
        // The caller has not received the object yet, so it has to be deleted here if no entry
        // could be made.
        delete pOb;
        throw;
    }

    // Objects inside this one set the schema for themselves. Saving and restoring it lets the
    // outer Serialize still ask for its own after reading a member.
    const UINT nSchemaSave = m_nObjectSchema;
    m_nObjectSchema = nSchema;
    try {
        pOb->Serialize(*this);
    } catch (...) {
        // Nobody else owns the half-read object.
        m_nObjectSchema = nSchemaSave;
        // The size is tested because Serialize may have closed the archive, which empties the
        // array. Clearing the entry keeps later references from reaching the deleted object.
        if (slot < m_loadArray.size())
            m_loadArray[slot].pObject = nullptr;
        delete pOb;
        throw;
    }
    m_nObjectSchema = nSchemaSave;
    return pOb;
}

void CArchive::SerializeClass(const CRuntimeClass* pClassRef)
{
    // When loading, the class itself is dropped after the check against pClassRef; its stored
    // schema remains for GetObjectSchema.
    if (IsStoring())
        WriteClass(pClassRef);
    else
        ReadClass(pClassRef);
}

CArchive& operator<<(CArchive& ar, const CObject* pOb)
{
    ar.WriteObject(pOb);
    return ar;
}

CArchive& operator>>(CArchive& ar, CObject*& pOb)
{
    // No class is requested, so an object of any serializable class is accepted and the caller
    // must check the type.
    pOb = ar.ReadObject(nullptr);
    return ar;
}

CArchive& operator>>(CArchive& ar, const CObject*& pOb)
{
    pOb = ar.ReadObject(nullptr);
    return ar;
}

// ---- Dates --------------------------------------------------------------------------------------

CArchive& operator<<(CArchive& ar, const COleDateTime& dateSrc)
{
    // Twelve bytes: the status as four, then the day number as a double of eight. The reading
    // operator relies on this order.
    ar << static_cast<LONG>(dateSrc.m_status);
    ar << dateSrc.m_dt;
    return ar;
}

CArchive& operator>>(CArchive& ar, COleDateTime& dateSrc)
{
    LONG status = 0;
    double dt = 0.0;
    ar >> status;
    ar >> dt;
    // A status outside the known range becomes invalid, so no undefined enumerator gets into the
    // date. The day number is kept as it was read.
    dateSrc.m_status = status >= COleDateTime::error && status <= COleDateTime::null
                           ? static_cast<COleDateTime::DateTimeStatus>(status)
                           : COleDateTime::invalid;
    dateSrc.m_dt = dt;
    return ar;
}

CArchive& operator<<(CArchive& ar, const COleDateTimeSpan& spanSrc)
{
    ar << static_cast<LONG>(spanSrc.m_status);
    ar << spanSrc.m_span;
    return ar;
}

CArchive& operator>>(CArchive& ar, COleDateTimeSpan& spanSrc)
{
    LONG status = 0;
    double span = 0.0;
    ar >> status;
    ar >> span;
    // Works as for dates, except that the accepted range begins at valid: a span has no error
    // status.
    spanSrc.m_status = status >= COleDateTimeSpan::valid && status <= COleDateTimeSpan::null
                           ? static_cast<COleDateTimeSpan::DateTimeSpanStatus>(status)
                           : COleDateTimeSpan::invalid;
    spanSrc.m_span = span;
    return ar;
}
