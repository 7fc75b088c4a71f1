/*
 * Gives the typed arrays and the string map their archive form and supplies the hash functions for
 * the maps. The archive's direction picks the branch: storing writes the count and then the
 * contents, loading reads the count, checks it against the bytes left and only then fills the
 * container. An element that cannot be read throws out of the loop, which leaves the container
 * partly filled.
 */
#include "platform/afx/Arrays.h"

#include "platform/afx/Archive.h"

#include <cstdint>

// CUIntArray is DYNAMIC, not SERIAL: its Serialize can be called directly, but in MFC's scheme an
// archive cannot create one by class name.
IMPLEMENT_SERIAL(CStringArray, CObject, 0)
IMPLEMENT_SERIAL(CWordArray, CObject, 0)
IMPLEMENT_SERIAL(CDWordArray, CObject, 0)
IMPLEMENT_DYNAMIC(CUIntArray, CObject)
IMPLEMENT_SERIAL(CByteArray, CObject, 0)
IMPLEMENT_SERIAL(CObArray, CObject, 0)
IMPLEMENT_DYNAMIC(CPtrArray, CObject)
IMPLEMENT_SERIAL(CMapStringToString, CObject, 0)
IMPLEMENT_DYNAMIC(CMapStringToPtr, CObject)
IMPLEMENT_DYNAMIC(CMapPtrToWord, CObject)

namespace {

// Reads the count and makes room, after checking that the elements can be in the file.
template <typename Array>
void ReadArraySize(CArchive& ar, Array& array, ULONGLONG minElementSize)
{
    const DWORD_PTR count = ar.ReadCount();
    // ReadCount alone vouches for one byte per element. With 4-byte elements a count of 1000 needs
    // 4000 bytes left, or this throws before SetSize allocates.
    ar.EnsureAvailable(count, minElementSize);
    array.SetSize(static_cast<INT_PTR>(count));
}

template <typename Array>
void SerializeNumberArray(CArchive& ar, Array& array, ULONGLONG elementSize)
{
    if (ar.IsStoring()) {
        ar.WriteCount(static_cast<DWORD_PTR>(array.GetSize()));
        for (INT_PTR i = 0; i < array.GetSize(); ++i)
            ar << array.ElementAt(i);
    } else {
        ReadArraySize(ar, array, elementSize);
        for (INT_PTR i = 0; i < array.GetSize(); ++i)
            ar >> array.ElementAt(i);
    }
}

}  // namespace

void CStringArray::Serialize(CArchive& ar)
{
    if (ar.IsStoring()) {
        ar.WriteCount(static_cast<DWORD_PTR>(GetSize()));
        for (const CString& text : m_data)
            ar << text;
    } else {
        // The shortest text is its one length byte.
        ReadArraySize(ar, *this, 1);
        for (CString& text : m_data)
            ar >> text;
    }
}

void CWordArray::Serialize(CArchive& ar) { SerializeNumberArray(ar, *this, sizeof(WORD)); }

void CDWordArray::Serialize(CArchive& ar) { SerializeNumberArray(ar, *this, sizeof(DWORD)); }

void CUIntArray::Serialize(CArchive& ar) { SerializeNumberArray(ar, *this, sizeof(DWORD)); }

void CByteArray::Serialize(CArchive& ar)
{
    if (ar.IsStoring()) {
        ar.WriteCount(static_cast<DWORD_PTR>(GetSize()));
        if (!m_data.empty())
            ar.Write(m_data.data(), static_cast<UINT>(m_data.size()));
    } else {
        ReadArraySize(ar, *this, 1);
        // A short Read does not throw by itself, so a truncated array is turned into endOfFile
        // here.
        if (!m_data.empty() && ar.Read(m_data.data(), static_cast<UINT>(m_data.size())) != m_data.size())
            AfxThrowArchiveException(CArchiveException::endOfFile, ar.m_strFileName.ToQString());
    }
}

void CObArray::Serialize(CArchive& ar)
{
    if (ar.IsStoring()) {
        ar.WriteCount(static_cast<DWORD_PTR>(GetSize()));
        for (const CObject* object : m_data)
            ar << object;
    } else {
        // The shortest object is the null tag of two bytes.
        ReadArraySize(ar, *this, 2);
        for (CObject*& object : m_data)
            ar >> object;
    }
}

void CMapStringToString::Serialize(CArchive& ar)
{
    if (ar.IsStoring()) {
        ar.WriteCount(static_cast<DWORD_PTR>(GetCount()));
        for (const Assoc* head : m_table) {
            for (const Assoc* a = head; a; a = a->pNext)
                ar << a->key << a->value;
        }
    } else {
        DWORD_PTR count = ar.ReadCount();
        // Key and value take a length byte each at least.
        ar.EnsureAvailable(count, 2);
        CString key;
        CString value;
        while (count-- > 0) {
            ar >> key >> value;
            // A key that is already present only gets the new value, so the last of several
            // duplicates wins.
            SetAt(key, value);
        }
    }
}

namespace afx_detail {

UINT MapHashKey(const CString& key)
{
    // Each step is hash * 33 plus the next UTF-16 unit, wrapping on overflow: "AB" gives 65, then
    // 65 * 33 + 66 = 2211, which is bucket 1 of 17.
    UINT hash = 0;
    for (QChar ch : key.ToQString())
        hash = (hash << 5) + hash + ch.unicode();
    return hash;
}

UINT MapHashKey(const void* key) { return static_cast<UINT>(reinterpret_cast<UINT_PTR>(key) >> 4); }

// Only the low 32 bits count: keys 1 and 0x100000001 get the same hash.
UINT MapHashKey(unsigned long long key)
{
    // A Lehmer-style scramble, so that neighbouring numbers land in different buckets.
    const long long value = static_cast<std::int32_t>(static_cast<std::uint32_t>(key));
    // Splitting the value gives 16807 * value modulo 2147483647: key 1 becomes 16807 (bucket 11 of
    // 17) and key 2 becomes 33614 (bucket 5).
    long long quotient = value / 127773;
    long long rest = value % 127773;
    rest = 16807 * rest - 2836 * quotient;
    // Key 127773 has quotient 1 and rest 0, so it arrives here as -2836 and leaves as 2147480811.
    if (rest < 0)
        rest += 2147483647;
    return static_cast<UINT>(rest);
}

}  // namespace afx_detail
