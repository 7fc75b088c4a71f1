#pragma once
// CArchive: MFC's binary archive over a CFile, in MFC's exact byte form (little-endian).
//
//   numbers       as their bytes; bool is one byte (any non-zero byte reads as true)
//   CString       FF FE FF, the length in UTF-16 units (one byte below 255; else FF and a WORD below
//                 0xFFFE; else FF FFFF and a DWORD below 0xFFFFFFFF; else FF FFFF FFFFFFFF and a u64),
//                 then the units. Reading also takes the 8-bit form (no FE FF tag), in code page 0.
//   count         WORD below 0xFFFF, else FFFF and a DWORD below 0xFFFFFFFF, else FFFFFFFF and a u64
//   COleDateTime  LONG status (0 valid, 1 invalid, 2 null), then the double
//   object        null: WORD 0; written before: its index (WORD, or 7FFF and a DWORD from 7FFF on);
//                 new: its class reference, then its Serialize. A class written for the first time
//                 is FFFF, WORD schema, WORD name length, the 8-bit name; later 8000|index (or 7FFF
//                 and 80000000|index). Classes and objects share one numbering from 1.
//
// Errors are CArchiveException (with the file's path): endOfFile for missing bytes, badClass,
// badSchema and badIndex for object data that does not fit, readOnly for storing into a loading
// archive and writeOnly for the reverse. Whatever the input, lengths and counts are checked against
// the bytes left in the file before anything is allocated for them.
//
// Ownership: ReadObject returns a new object, or for a back-reference the object read earlier. An
// owner that deletes what it reads must not own a back-referenced object twice: archives that
// never share objects (all of the program's) switch back-references off with
// SetAllowObjectReferences(false), which makes one a badIndex error.
#include "platform/afx/Exceptions.h"
#include "platform/afx/Object.h"
#include "platform/afx/OleDateTime.h"
#include "platform/afx/String.h"
#include "platform/afx/Types.h"

#include <QHash>

#include <functional>
#include <vector>

class CFile;

class CArchive
{
public:
    enum Mode { store = 0, load = 1, bNoFlushOnDelete = 2, bNoByteSwap = 4 };

    CArchive(CFile* pFile, UINT nMode, int nBufSize = 4096);
    // A storing archive that is still open writes its buffer (errors are only logged); during
    // exception unwinding the buffer is dropped.
    ~CArchive();

    CArchive(const CArchive&) = delete;
    CArchive& operator=(const CArchive&) = delete;

    bool IsLoading() const { return (m_nMode & load) != 0; }
    bool IsStoring() const { return (m_nMode & load) == 0; }
    bool IsBufferEmpty() const { return m_nCur == m_nMax; }
    CFile* GetFile() const { return m_pFile; }

    // Storing: writes the buffer to the file. Loading: moves the file back to the first unread byte.
    void Flush();
    // Flushes and detaches from the file (the file stays open).
    void Close();
    // Detaches without writing the buffer.
    void Abort();

    // Raw bytes. Read returns fewer only at the end of the file.
    UINT Read(void* lpBuf, UINT nMax);
    void Write(const void* lpBuf, UINT nMax);
    // Bytes that a loading archive has left: its buffer plus the rest of the file.
    ULONGLONG GetBytesRemaining() const;
    // Throws endOfFile unless count elements of elementSize bytes can still follow.
    void EnsureAvailable(ULONGLONG count, ULONGLONG elementSize) const;

    // The count form. ReadCount refuses a count larger than the bytes left (elements take a byte
    // or more).
    void WriteCount(DWORD_PTR dwCount);
    DWORD_PTR ReadCount();

    // Objects and classes.
    void WriteObject(const CObject* pOb);
    // nullptr for a null object. With pClassRefRequested, an object of another class is badClass.
    CObject* ReadObject(const CRuntimeClass* pClassRefRequested);
    void WriteClass(const CRuntimeClass* pClassRef);
    // Reads a class reference. With pObTag, an object tag instead of a class gives nullptr and the
    // tag; without it, that is badIndex. The schema goes to *pSchema, else to GetObjectSchema.
    const CRuntimeClass* ReadClass(const CRuntimeClass* pClassRefRequested = nullptr, UINT* pSchema = nullptr,
                                   DWORD* pObTag = nullptr);
    void SerializeClass(const CRuntimeClass* pClassRef);
    // Numbers an object without writing it (storing) or enters an existing object (loading), as
    // if it had been written or read at this point.
    void MapObject(const CObject* pOb);
    // The schema stored for the object being read, once: the next call gives (UINT)-1.
    UINT GetObjectSchema();
    void SetObjectSchema(UINT nSchema) { m_nObjectSchema = nSchema; }
    // Whether a loading archive accepts an object tag that refers to an object read before.
    void SetAllowObjectReferences(bool allow) { m_bAllowObjectReferences = allow; }
    bool GetAllowObjectReferences() const { return m_bAllowObjectReferences; }

    // Numbers.
    CArchive& operator<<(bool b);
    CArchive& operator<<(char ch);
    CArchive& operator<<(signed char ch);
    CArchive& operator<<(BYTE by);
    CArchive& operator<<(short w);
    CArchive& operator<<(WORD w);
    CArchive& operator<<(char16_t ch);
    CArchive& operator<<(int i);
    CArchive& operator<<(UINT u);
    CArchive& operator<<(LONGLONG ll);
    CArchive& operator<<(ULONGLONG ull);
    CArchive& operator<<(float f);
    CArchive& operator<<(double d);

    CArchive& operator>>(bool& b);
    CArchive& operator>>(char& ch);
    CArchive& operator>>(signed char& ch);
    CArchive& operator>>(BYTE& by);
    CArchive& operator>>(short& w);
    CArchive& operator>>(WORD& w);
    CArchive& operator>>(char16_t& ch);
    CArchive& operator>>(int& i);
    CArchive& operator>>(UINT& u);
    CArchive& operator>>(LONGLONG& ll);
    CArchive& operator>>(ULONGLONG& ull);
    CArchive& operator>>(float& f);
    CArchive& operator>>(double& d);

    // Texts (always written in the wide form).
    CArchive& operator<<(const CString& str);
    CArchive& operator<<(LPCTSTR lpsz) { return *this << CString(lpsz); }
    CArchive& operator>>(CString& str);
    // Other pointers would silently turn into bool: refuse them.
    CArchive& operator<<(const void*) = delete;
    CArchive& operator<<(const char*) = delete;

    // Called with every text a storing archive writes, before it is written: a check that sees each
    // text of a record without a list of its fields.
    void SetTextObserver(std::function<void(const CString&)> observer) { m_textObserver = std::move(observer); }

    // The file's path, as shown in errors.
    CString m_strFileName;

private:
    struct LoadEntry
    {
        const CRuntimeClass* pClass = nullptr;
        CObject* pObject = nullptr;
    };

    // Inline: they come before every value read or written; the throw stays out of line.
    void CheckOpen() const
    {
        if (!m_pFile)
            ThrowClosed();
    }
    void CheckLoading() const
    {
        if (!m_pFile || !IsLoading())
            ThrowNotLoading();
    }
    void CheckStoring() const
    {
        if (!m_pFile || !IsStoring())
            ThrowNotStoring();
    }
    [[noreturn]] void ThrowClosed() const;
    [[noreturn]] void ThrowNotLoading() const;
    [[noreturn]] void ThrowNotStoring() const;
    [[noreturn]] void Throw(int cause) const;
    void ReadExact(void* lpBuf, UINT nCount);
    void FillBuffer();
    void WriteBuffer();
    void CheckCount() const;
    UINT ReadStringLength(int& nCharSize);
    template <typename T>
    void WriteValue(T value);
    template <typename T>
    T ReadValue();

    CFile* m_pFile;
    UINT m_nMode;
    std::vector<BYTE> m_buffer;
    std::size_t m_nCur = 0; // loading: next unread byte; storing: end of the buffered bytes
    std::size_t m_nMax = 0; // loading: end of the valid bytes
    int m_nUncaughtAtStart = 0;

    UINT m_nObjectSchema = static_cast<UINT>(-1);
    DWORD m_nMapCount = 1;
    bool m_bAllowObjectReferences = true;
    QHash<const void*, DWORD> m_storeMap;
    std::vector<LoadEntry> m_loadArray;
    QHash<const CRuntimeClass*, UINT> m_schemaMap;
    std::function<void(const CString&)> m_textObserver;
};

CArchive& operator<<(CArchive& ar, const CObject* pOb);
CArchive& operator>>(CArchive& ar, CObject*& pOb);
CArchive& operator>>(CArchive& ar, const CObject*& pOb);

CArchive& operator<<(CArchive& ar, const COleDateTime& dateSrc);
// A status outside valid/invalid/null/error reads as invalid.
CArchive& operator>>(CArchive& ar, COleDateTime& dateSrc);
CArchive& operator<<(CArchive& ar, const COleDateTimeSpan& spanSrc);
CArchive& operator>>(CArchive& ar, COleDateTimeSpan& spanSrc);
