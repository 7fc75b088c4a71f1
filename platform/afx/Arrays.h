/*
 * Wraps std::vector in MFC's array interface and builds chained hash tables for the maps. Element
 * access by index goes through Checked, while the calls that can grow an array test only for
 * negative numbers and pad a gap with value-initialised elements. A map keeps each entry in its
 * own heap block, linked into a bucket; operator[] is where entries are added, and SetAt goes
 * through it. The typed classes that can be archived override Serialize, and the others inherit a
 * version that throws.
 */
#pragma once
// MFC's collection classes as the program uses them: the growable arrays and the hash maps.
//
// Arrays: an index outside 0..GetUpperBound() raises CInvalidArgException (GetAt, SetAt,
// ElementAt, operator[], RemoveAt); InsertAt and SetAtGrow beyond the end grow the array.
// Pointer arrays (CObArray, CPtrArray) do not own their elements and cannot be copied.
//
// Maps iterate in hash-table order, which has no meaning: readers that need an order sort.
#include "platform/afx/Exceptions.h"
#include "platform/afx/Object.h"
#include "platform/afx/String.h"
#include "platform/afx/Types.h"

#include <cstddef>
#include <utility>
#include <vector>

class CArchive;

#ifndef HALVORN_POSITION_DEFINED
#define HALVORN_POSITION_DEFINED
// Left incomplete here, so that callers can only hold a POSITION and hand it back; the maps cast
// their entry pointers to it. The guard allows another header to declare the same alias.
struct AfxPosition_;
using POSITION = AfxPosition_*;
#endif

// ARG_TYPE is how an element is passed in: a const reference for CString, by value for numbers and
// pointers. The elements lie in one block, so a call that grows the array can invalidate
// references and GetData pointers taken earlier.
template <class TYPE, class ARG_TYPE = const TYPE&>
class CArray : public CObject
{
public:
    CArray() = default;
    CArray(const CArray&) = default;
    CArray& operator=(const CArray&) = default;
    ~CArray() override = default;

    INT_PTR GetSize() const { return static_cast<INT_PTR>(m_data.size()); }
    INT_PTR GetCount() const { return GetSize(); }
    bool IsEmpty() const { return m_data.empty(); }
    // -1 for an empty array, so a loop up to and including the upper bound runs zero times.
    INT_PTR GetUpperBound() const { return GetSize() - 1; }
    // New elements are value-initialised (0 for numbers and pointers). nGrowBy has no effect.
    void SetSize(INT_PTR nNewSize, INT_PTR nGrowBy = -1)
    {
        (void)nGrowBy;
        // A negative size would turn into a huge one in the cast below.
        if (nNewSize < 0)
            AfxThrowInvalidArgException();
        // Growing keeps the existing elements. Shrinking drops the tail, and in a pointer array
        // the objects it pointed to are not deleted.
        m_data.resize(static_cast<std::size_t>(nNewSize));
    }
    void FreeExtra() { m_data.shrink_to_fit(); }
    // The vector keeps its memory; a FreeExtra afterwards asks for its release.
    void RemoveAll() { m_data.clear(); }

    const TYPE& GetAt(INT_PTR nIndex) const { return m_data[Checked(nIndex)]; }
    TYPE& GetAt(INT_PTR nIndex) { return m_data[Checked(nIndex)]; }
    void SetAt(INT_PTR nIndex, ARG_TYPE newElement) { m_data[Checked(nIndex)] = newElement; }
    const TYPE& ElementAt(INT_PTR nIndex) const { return m_data[Checked(nIndex)]; }
    TYPE& ElementAt(INT_PTR nIndex) { return m_data[Checked(nIndex)]; }
    const TYPE& operator[](INT_PTR nIndex) const { return GetAt(nIndex); }
    TYPE& operator[](INT_PTR nIndex) { return ElementAt(nIndex); }
    // nullptr when the array is empty.
    const TYPE* GetData() const { return m_data.empty() ? nullptr : m_data.data(); }
    TYPE* GetData() { return m_data.empty() ? nullptr : m_data.data(); }

    // The gap up to nIndex is filled with value-initialised elements: with size 2, index 5 gives
    // size 6 and empties 2 to 4.
    void SetAtGrow(INT_PTR nIndex, ARG_TYPE newElement)
    {
        if (nIndex < 0)
            AfxThrowInvalidArgException();
        TYPE value(newElement); // may refer into the array
        if (static_cast<std::size_t>(nIndex) >= m_data.size())
            m_data.resize(static_cast<std::size_t>(nIndex) + 1);
        m_data[static_cast<std::size_t>(nIndex)] = std::move(value);
    }
    INT_PTR Add(ARG_TYPE newElement)
    {
        // The copy is made before the vector grows, so newElement may refer to an element of this
        // array.
        m_data.push_back(TYPE(newElement));
        return GetUpperBound();
    }
    // Returns the index of the first appended element. Appending an array to itself is refused.
    INT_PTR Append(const CArray& src)
    {
        // A vector must not insert a range of its own elements. InsertAt accepts the same array
        // because it copies the source first.
        if (&src == this)
            AfxThrowInvalidArgException();
        // With an empty src this is the current size, which is not a valid index.
        const INT_PTR oldSize = GetSize();
        m_data.insert(m_data.end(), src.m_data.begin(), src.m_data.end());
        return oldSize;
    }
    void Copy(const CArray& src)
    {
        if (&src != this)
            m_data = src.m_data;
    }
    // Inserts nCount copies before nIndex. Beyond the end the array is padded up to nIndex first:
    // size 2 with InsertAt(4, x, 2) gives elements 2 and 3 as padding, x at 4 and 5, and size 6.
    // The padding is added even when nCount is 0.
    void InsertAt(INT_PTR nIndex, ARG_TYPE newElement, INT_PTR nCount = 1)
    {
        if (nIndex < 0 || nCount < 0)
            AfxThrowInvalidArgException();
        TYPE value(newElement);
        if (static_cast<std::size_t>(nIndex) >= m_data.size())
            m_data.resize(static_cast<std::size_t>(nIndex));
        m_data.insert(m_data.begin() + nIndex, static_cast<std::size_t>(nCount), value);
    }
    void InsertAt(INT_PTR nStartIndex, const CArray* pNewArray)
    {
        if (!pNewArray || nStartIndex < 0)
            AfxThrowInvalidArgException();
        const std::vector<TYPE> values = pNewArray->m_data; // the source may be this array
        if (static_cast<std::size_t>(nStartIndex) >= m_data.size())
            m_data.resize(static_cast<std::size_t>(nStartIndex));
        m_data.insert(m_data.begin() + nStartIndex, values.begin(), values.end());
    }
    void RemoveAt(INT_PTR nIndex, INT_PTR nCount = 1)
    {
        // Comparing nCount with the room left avoids an overflow in nIndex + nCount. With size 5,
        // index 3 takes a count of 2 but not 3; index 5 is accepted only with a count of 0.
        if (nIndex < 0 || nCount < 0 || nIndex > GetSize() || nCount > GetSize() - nIndex)
            AfxThrowInvalidArgException();
        m_data.erase(m_data.begin() + nIndex, m_data.begin() + nIndex + nCount);
    }

    // Only the typed arrays below have an archive form.
    void Serialize(CArchive&) override { AfxThrowNotSupportedException(); }

protected:
    std::size_t Checked(INT_PTR nIndex) const
    {
        if (nIndex < 0 || nIndex >= GetSize())
            AfxThrowInvalidArgException();
        return static_cast<std::size_t>(nIndex);
    }

    std::vector<TYPE> m_data;
};

// Archive form of the typed arrays: the count (CArchive::WriteCount), then the elements.
class CStringArray : public CArray<CString, const CString&>
{
    DECLARE_SERIAL(CStringArray)
public:
    void Serialize(CArchive& ar) override;
};

class CWordArray : public CArray<WORD, WORD>
{
    DECLARE_SERIAL(CWordArray)
public:
    void Serialize(CArchive& ar) override;
};

class CDWordArray : public CArray<DWORD, DWORD>
{
    DECLARE_SERIAL(CDWordArray)
public:
    void Serialize(CArchive& ar) override;
};

// Elements are stored as 4 bytes each, as CDWordArray.
class CUIntArray : public CArray<UINT, UINT>
{
    DECLARE_DYNAMIC(CUIntArray)
public:
    void Serialize(CArchive& ar) override;
};

// The bytes go through the archive as one block instead of element by element.
class CByteArray : public CArray<BYTE, BYTE>
{
    DECLARE_SERIAL(CByteArray)
public:
    void Serialize(CArchive& ar) override;
};

// The elements are written and read as objects (CArchive::WriteObject / ReadObject). Reading fills
// the slots without deleting what they held.
class CObArray : public CArray<CObject*, CObject*>
{
    DECLARE_SERIAL(CObArray)
public:
    CObArray() = default;
    // Rules out implicit copies. The inherited Copy and Append still work and duplicate the
    // pointers, not the objects.
    CObArray(const CObArray&) = delete;
    CObArray& operator=(const CObArray&) = delete;
    void Serialize(CArchive& ar) override;
};

// Has no Serialize of its own, so archiving one throws not-supported.
class CPtrArray : public CArray<void*, void*>
{
    DECLARE_DYNAMIC(CPtrArray)
public:
    CPtrArray() = default;
    CPtrArray(const CPtrArray&) = delete;
    CPtrArray& operator=(const CPtrArray&) = delete;
};

// ---- Maps ---------------------------------------------------------------------------------------

namespace afx_detail {

// Keys that compare equal must get equal hashes, or Find looks in the wrong bucket. CMap calls
// these by qualified name, so an overload for a new key type has to be declared here, ahead of the
// template.
UINT MapHashKey(const CString& key);
UINT MapHashKey(const void* key);
UINT MapHashKey(unsigned long long key);
inline UINT MapHashKey(long long key) { return MapHashKey(static_cast<unsigned long long>(key)); }
inline UINT MapHashKey(unsigned long key) { return MapHashKey(static_cast<unsigned long long>(key)); }
inline UINT MapHashKey(long key) { return MapHashKey(static_cast<unsigned long long>(key)); }
inline UINT MapHashKey(unsigned int key) { return MapHashKey(static_cast<unsigned long long>(key)); }
// Goes through unsigned int so that -1 is passed on as 0xFFFFFFFF, the same as the UINT with those
// bits.
inline UINT MapHashKey(int key) { return MapHashKey(static_cast<unsigned long long>(static_cast<unsigned int>(key))); }
inline UINT MapHashKey(unsigned short key) { return MapHashKey(static_cast<unsigned long long>(key)); }

}  // namespace afx_detail

// Entries never move in memory: a reference from operator[] stays valid while others are added or
// the table is resized, until its own entry is removed. The bucket count changes only through
// InitHashTable, so a big map needs a call to it: 1700 entries in the default 17 buckets make
// chains of 100 on average.
template <class KEY, class ARG_KEY, class VALUE, class ARG_VALUE>
class CMap : public CObject
{
public:
    explicit CMap(INT_PTR nBlockSize = 10) { (void)nBlockSize; }
    ~CMap() override { RemoveAll(); }
    // A member-wise copy would have two maps deleting the same entries.
    CMap(const CMap&) = delete;
    CMap& operator=(const CMap&) = delete;

    INT_PTR GetCount() const { return m_nCount; }
    INT_PTR GetSize() const { return m_nCount; }
    bool IsEmpty() const { return m_nCount == 0; }
    UINT GetHashTableSize() const { return m_nHashTableSize; }
    // Sets the number of buckets (entries already present are redistributed).
    void InitHashTable(UINT nHashSize, bool bAllocNow = true)
    {
        (void)bAllocNow;
        // The bucket number is a remainder by this size, so it can't be 0.
        if (nHashSize == 0)
            AfxThrowInvalidArgException();
        // Allocated before any entry is relinked, so a failed allocation leaves the map as it was.
        std::vector<Assoc*> table(nHashSize, nullptr);
        for (Assoc* head : m_table) {
            while (head) {
                Assoc* next = head->pNext;
                // Uses the stored full hash, so keys are not hashed again: 2211 moves from bucket
                // 1 of 17 to bucket 90 of 101. Iteration order changes, so a POSITION must not be
                // carried across this call.
                const UINT bucket = head->nHashValue % nHashSize;
                head->pNext = table[bucket];
                table[bucket] = head;
                head = next;
            }
        }
        m_table.swap(table);
        m_nHashTableSize = nHashSize;
    }

    // rValue is left untouched when the key is missing, and unlike operator[] nothing is added.
    bool Lookup(ARG_KEY key, VALUE& rValue) const
    {
        const KEY k(key);
        if (const Assoc* a = Find(k, afx_detail::MapHashKey(k))) {
            rValue = a->value;
            return true;
        }
        return false;
    }
    // The value of the key, added (value-initialised) when missing.
    VALUE& operator[](ARG_KEY key)
    {
        KEY k(key);
        const UINT hash = afx_detail::MapHashKey(k);
        if (Assoc* a = Find(k, hash))
            return a->value;
        // The table is created with the first entry, and again with the first one after RemoveAll.
        if (m_table.empty())
            m_table.assign(m_nHashTableSize, nullptr);
        const UINT bucket = hash % m_nHashTableSize;
        // The new entry goes to the front of its chain. The map is changed only after the
        // allocation has succeeded.
        auto* a = new Assoc{m_table[bucket], hash, std::move(k), VALUE()};
        m_table[bucket] = a;
        ++m_nCount;
        return a->value;
    }
    void SetAt(ARG_KEY key, ARG_VALUE newValue) { (*this)[key] = newValue; }
    bool RemoveKey(ARG_KEY key)
    {
        if (m_table.empty())
            return false;
        const KEY k(key);
        const UINT hash = afx_detail::MapHashKey(k);
        // Points at whichever pointer leads to the current entry, the bucket or the previous
        // pNext, so the first entry of a chain is unlinked like any other.
        Assoc** link = &m_table[hash % m_nHashTableSize];
        for (Assoc* a = *link; a; link = &a->pNext, a = a->pNext) {
            if (a->key == k) {
                *link = a->pNext;
                delete a;
                --m_nCount;
                return true;
            }
        }
        return false;
    }
    // Deletes the entries but not what pointer values refer to. The chosen bucket count stays in
    // force.
    void RemoveAll()
    {
        for (Assoc* head : m_table) {
            while (head) {
                Assoc* next = head->pNext;
                delete head;
                head = next;
            }
        }
        m_table.clear();
        m_nCount = 0;
    }

    // Only the typed maps below have an archive form.
    void Serialize(CArchive&) override { AfxThrowNotSupportedException(); }

    // nullptr when the map is empty.
    POSITION GetStartPosition() const { return ToPosition(FirstFrom(0)); }
    // Hands out the entry at the position and moves on, giving nullptr after the last one. The
    // position has already left the returned entry, so that key may be removed during a loop;
    // removing the entry it now points to may not be done.
    void GetNextAssoc(POSITION& rNextPosition, KEY& rKey, VALUE& rValue) const
    {
        const Assoc* a = reinterpret_cast<const Assoc*>(rNextPosition);
        if (!a)
            AfxThrowInvalidArgException();
        rKey = a->key;
        rValue = a->value;
        // At the end of a chain the search goes on in the next bucket. After bucket 16 of 17 it
        // starts at 17, finds nothing and ends the iteration.
        const Assoc* next = a->pNext ? a->pNext : FirstFrom(a->nHashValue % m_nHashTableSize + 1);
        rNextPosition = ToPosition(next);
    }

protected:
    struct Assoc
    {
        Assoc* pNext;
        // The full hash, not the bucket number, so that it outlives a change of the table size.
        UINT nHashValue;
        KEY key;
        VALUE value;
    };

    // hash must be MapHashKey of the same key, as it alone selects the chain to search.
    const Assoc* Find(const KEY& key, UINT hash) const
    {
        if (m_table.empty())
            return nullptr;
        for (const Assoc* a = m_table[hash % m_nHashTableSize]; a; a = a->pNext) {
            if (a->key == key)
                return a;
        }
        return nullptr;
    }
    Assoc* Find(const KEY& key, UINT hash)
    {
        return const_cast<Assoc*>(static_cast<const CMap*>(this)->Find(key, hash));
    }
    const Assoc* FirstFrom(UINT bucket) const
    {
        for (; bucket < m_table.size(); ++bucket) {
            if (m_table[bucket])
                return m_table[bucket];
        }
        return nullptr;
    }
    static POSITION ToPosition(const Assoc* a) { return reinterpret_cast<POSITION>(const_cast<Assoc*>(a)); }

    // Either empty or exactly m_nHashTableSize long, which is why lookups test for empty before
    // they index it.
    std::vector<Assoc*> m_table;
    UINT m_nHashTableSize = 17;
    INT_PTR m_nCount = 0;
};

// Archive form: the count, then key and value of each entry in iteration order. Reading adds the
// entries to what the map holds.
class CMapStringToString : public CMap<CString, const CString&, CString, const CString&>
{
    DECLARE_SERIAL(CMapStringToString)
public:
    explicit CMapStringToString(INT_PTR nBlockSize = 10) : CMap(nBlockSize) {}
    void Serialize(CArchive& ar) override;
};

class CMapStringToPtr : public CMap<CString, const CString&, void*, void*>
{
    DECLARE_DYNAMIC(CMapStringToPtr)
public:
    explicit CMapStringToPtr(INT_PTR nBlockSize = 10) : CMap(nBlockSize) {}
};

class CMapPtrToWord : public CMap<void*, void*, WORD, WORD>
{
    DECLARE_DYNAMIC(CMapPtrToWord)
public:
    explicit CMapPtrToWord(INT_PTR nBlockSize = 10) : CMap(nBlockSize) {}
};
