/*
 * Pins the behaviour of the MFC-style arrays and maps: index checks, editing, iteration, and the
 * exact bytes they exchange with a CArchive. Expected layouts are written as hex and compared with
 * what Store captures from a serializing lambda; Load then feeds bytes into other containers, so a
 * matching mistake in writing and reading cannot hide. ArrTexts and ArrToList convert string
 * arrays from and to plain lists, letting one comparison cover size, order and content. Broken
 * input goes through ArchiveCause, which gives the cause of the archive exception.
 */
#include "platform/afx/Arrays.h"

#include "platform/afx/Archive.h"
#include "support/ArchiveTestSupport.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <memory>
#include <set>

using archive_test::ArchiveCause;
using archive_test::Hex;
using archive_test::Load;
using archive_test::Store;

namespace {

class CArrItem : public CObject
{
    DECLARE_SERIAL(CArrItem)
public:
    // Loading depends on this constructor: the archive creates the object through its runtime
    // class and only then calls Serialize to fill it.
    CArrItem() = default;
    explicit CArrItem(BYTE value) : m_value(value) {}
    void Serialize(CArchive& ar) override
    {
        if (ar.IsStoring())
            ar << m_value;
        else
            ar >> m_value;
    }
    BYTE m_value = 0;
};
// The schema number 1 and the class name are written to the archive; they appear as 0100 and the
// eight letters after 0800 in the object array test.
IMPLEMENT_SERIAL(CArrItem, CObject, 1)

CStringArray ArrTexts(std::initializer_list<const char16_t*> texts)
{
    CStringArray array;
    for (const char16_t* text : texts)
        array.Add(text);
    return array;
}

QStringList ArrToList(const CStringArray& array)
{
    QStringList list;
    for (INT_PTR i = 0; i < array.GetSize(); ++i)
        list << array[i].ToQString();
    return list;
}

// ---- Members ------------------------------------------------------------------------------------

TEST(ArraysTest, IndicesOutsideTheArrayRaiseInvalidArgument)
{
    CStringArray array = ArrTexts({u"a", u"b"});
    const CStringArray& constArray = array;
    // With two elements only indices 0 and 1 exist. RemoveAt(1, 2) starts inside the array but
    // would need element 2 as well; negative counts and sizes are refused, and so is appending an
    // array to itself.
    const std::function<void()> calls[] = {
        [&] { array.GetAt(2); },
        [&] { array.GetAt(-1); },
        [&] { constArray.GetAt(2); },
        [&] { array.SetAt(2, u"x"); },
        [&] { array.ElementAt(-1); },
        [&] { array[2]; },
        [&] { constArray[5]; },
        [&] { array.RemoveAt(2); },
        [&] { array.RemoveAt(1, 2); },
        [&] { array.RemoveAt(0, -1); },
        [&] { array.InsertAt(-1, u"x"); },
        [&] { array.SetSize(-1); },
        [&] { array.SetAtGrow(-1, u"x"); },
        [&] { array.Append(array); },
    };
    for (std::size_t i = 0; i < std::size(calls); ++i) {
        SCOPED_TRACE(i);
        EXPECT_THROW(calls[i](), CInvalidArgException);
    }
    // All the calls above worked on this one array, so the comparison also shows that a refused
    // call leaves size and contents alone.
    EXPECT_EQ(ArrToList(array), QStringList({"a", "b"}));
    CStringArray empty;
    EXPECT_THROW(empty.GetAt(0), CInvalidArgException);
    EXPECT_EQ(empty.GetData(), nullptr);
    // The upper bound is the size minus one, hence -1 for an empty array.
    EXPECT_EQ(empty.GetUpperBound(), -1);
}

TEST(ArraysTest, EditingMembersBehaveAsMfc)
{
    CStringArray array = ArrTexts({u"a", u"b", u"c"});
    array.InsertAt(1, u"x", 2);
    EXPECT_EQ(ArrToList(array), QStringList({"a", "x", "x", "b", "c"}));
    array.RemoveAt(1, 2);
    // Three elements are left, so index 3 is one past the last; with a count of zero this is an
    // accepted no-op.
    array.RemoveAt(3, 0);
    EXPECT_EQ(ArrToList(array), QStringList({"a", "b", "c"}));
    // Inserting or growing beyond the end fills with empty elements.
    array.InsertAt(5, u"f");
    // The size was 3, so indices 3 and 4 are filled and "f" lands at 5. SetAtGrow(7) next fills
    // index 6 and makes the size 8.
    EXPECT_EQ(ArrToList(array), QStringList({"a", "b", "c", "", "", "f"}));
    array.SetAtGrow(7, u"h");
    EXPECT_EQ(array.GetSize(), 8);
    array.SetSize(2);
    EXPECT_EQ(ArrToList(array), QStringList({"a", "b"}));
    // The argument comes out of the array's own storage, so its value has to survive any
    // reallocation that Add makes.
    array.Add(array[0]);
    EXPECT_EQ(array.GetCount(), 3);
    EXPECT_TRUE(array.GetAt(2) == u"a");

    CStringArray other = ArrTexts({u"y"});
    // Append returns the index of the first element it added, which is the old size, here 1.
    EXPECT_EQ(other.Append(array), 1);
    EXPECT_EQ(ArrToList(other), QStringList({"y", "a", "b", "a"}));
    // Inserting an array into itself is allowed, unlike appending it: the four elements become
    // eight.
    other.InsertAt(1, &other);
    EXPECT_EQ(other.GetSize(), 8);
    other.Copy(array);
    EXPECT_EQ(ArrToList(other), ArrToList(array));
    other.ElementAt(0) = u"z";
    other[1] = u"w";
    EXPECT_EQ(ArrToList(other), QStringList({"z", "w", "a"}));
    other.RemoveAll();
    EXPECT_TRUE(other.IsEmpty());

    CUIntArray numbers;
    numbers.SetSize(3);
    EXPECT_EQ(numbers[2], 0u);
    numbers.GetData()[1] = 5;
    EXPECT_EQ(numbers.GetAt(1), 5u);
}

// ---- Archive forms ------------------------------------------------------------------------------

TEST(ArraysTest, TypedArraysUseMfcsArchiveForm)
{
    CStringArray texts = ArrTexts({u"a", u""});
    CWordArray words;
    words.Add(1);
    words.Add(0xABCD);
    CDWordArray dwords;
    dwords.Add(0x01020304);
    CUIntArray uints;
    uints.Add(7);
    CByteArray bytes;
    bytes.Add(0xEE);
    // Each array is a 16-bit element count followed by its elements, all little-endian. A string
    // is FFFEFF, a length byte and UTF-16 units, so "a" gives FFFEFF01 6100 and the empty string
    // just FFFEFF00.
    const QByteArray expected = Hex("0200 FFFEFF01 6100 FFFEFF00"
                                    "0200 0100 CDAB"
                                    "0100 04030201"
                                    "0100 07000000"
                                    "0100 EE");
    const QByteArray stored = Store([&](CArchive& ar) {
        texts.Serialize(ar);
        words.Serialize(ar);
        dwords.Serialize(ar);
        uints.Serialize(ar);
        bytes.Serialize(ar);
    });
    EXPECT_EQ(stored.toHex(' '), expected.toHex(' '));

    // Loading replaces what the arrays held.
    CStringArray texts2 = ArrTexts({u"old", u"old", u"old"});
    CWordArray words2;
    words2.Add(9);
    CDWordArray dwords2;
    CUIntArray uints2;
    CByteArray bytes2;
    // The bytes carry no type tags, so the arrays must be read in the order in which they were
    // stored.
    Load(expected, [&](CArchive& ar) {
        texts2.Serialize(ar);
        words2.Serialize(ar);
        dwords2.Serialize(ar);
        uints2.Serialize(ar);
        bytes2.Serialize(ar);
    });
    EXPECT_EQ(ArrToList(texts2), QStringList({"a", ""}));
    ASSERT_EQ(words2.GetSize(), 2);
    EXPECT_EQ(words2[1], 0xABCD);
    EXPECT_EQ(dwords2[0], 0x01020304u);
    EXPECT_EQ(uints2[0], 7u);
    EXPECT_EQ(bytes2[0], 0xEE);
}

TEST(ArraysTest, ALargeWordArrayUsesTheLongCount)
{
    CWordArray words;
    // 70000 does not fit a 16-bit count, so FFFF is written as a marker with a 32-bit count behind
    // it: 70000 is 0x00011170, stored as 70 11 01 00. Those six bytes precede 70000 words of two
    // bytes.
    words.SetSize(70000);
    words[69999] = 0x1234;
    const QByteArray stored = Store([&](CArchive& ar) { words.Serialize(ar); });
    ASSERT_EQ(stored.size(), 6 + 140000);
    EXPECT_EQ(stored.left(6).toHex(' '), Hex("FFFF 70110100").toHex(' '));
    CWordArray read;
    Load(stored, [&](CArchive& ar) { read.Serialize(ar); });
    EXPECT_EQ(read.GetSize(), 70000);
    EXPECT_EQ(read[69999], 0x1234);
}

TEST(ArraysTest, ObjectArraysHoldObjectsWithBackReferences)
{
    // The array keeps bare pointers and never deletes them, which is why stack objects can be
    // added.
    CArrItem first(0x11), second(0x22);
    CObArray items;
    items.Add(&first);
    items.Add(nullptr);
    items.Add(&first);
    items.Add(&second);
    // After the count, FFFF announces a new class with schema 1 and a name of 8 letters, then
    // comes the payload 11. Null is 0000. Classes and objects share one numbering: the class took
    // 1 and the first object 2, so the repeat is just 0200. The second object names its known
    // class as 0x8001, the class bit plus index 1, and adds its payload 22.
    const QByteArray expected = Hex("0400  FFFF 0100 0800") + "CArrItem" + Hex("11  0000  0200  0180 22");
    EXPECT_EQ(Store([&](CArchive& ar) { items.Serialize(ar); }).toHex(' '), expected.toHex(' '));

    CObArray read;
    Load(expected, [&](CArchive& ar) { read.Serialize(ar); });
    ASSERT_EQ(read.GetSize(), 4);
    // Loaded objects are on the heap and belong to the caller. Element 2 is the same object as
    // element 0, so it gets no owner of its own; a second one would delete it twice.
    std::unique_ptr<CObject> a(read[0]);
    std::unique_ptr<CObject> b(read[3]);
    EXPECT_EQ(read[1], nullptr);
    EXPECT_EQ(read[2], read[0]);
    EXPECT_EQ(DYNAMIC_DOWNCAST(CArrItem, read[3])->m_value, 0x22);
}

TEST(ArraysTest, CountsBeyondTheFileAreRefusedBeforeSizing)
{
    // FFFF passes the reader on to a 32-bit count, and FFFFFFFF there to a 64-bit one. The largest
    // claim is 0x7FFFFFFFFFFFFFFF, which no longer fits a signed 64-bit size once multiplied by
    // the element size.
    const char* claims[] = {
        "FFFF 40420F00 0100",              // a million words in 2 bytes
        "FFFF FFFFFFFF FFFFFFFFFFFFFF7F",  // the 64-bit count
        "0300 0100 0200",                  // three words in 4 bytes
    };
    for (const char* claim : claims) {
        SCOPED_TRACE(claim);
        CWordArray words;
        EXPECT_EQ(ArchiveCause([&] { Load(Hex(claim), [&](CArchive& ar) { words.Serialize(ar); }); }),
                  CArchiveException::endOfFile);
        CDWordArray dwords;
        EXPECT_EQ(ArchiveCause([&] { Load(Hex(claim), [&](CArchive& ar) { dwords.Serialize(ar); }); }),
                  CArchiveException::endOfFile);
    }
    // Two objects need at least four bytes.
    CObArray objects;
    EXPECT_EQ(ArchiveCause([&] { Load(Hex("0200 0000 00"), [&](CArchive& ar) { objects.Serialize(ar); }); }),
              CArchiveException::endOfFile);
    CMapStringToString map;
    // Two entries mean four strings, and even an empty string takes a length byte, so four bytes
    // are the least possible and three are present.
    EXPECT_EQ(ArchiveCause([&] { Load(Hex("0200 00 00 00"), [&](CArchive& ar) { map.Serialize(ar); }); }),
              CArchiveException::endOfFile);
}

TEST(ArraysTest, ArraysWithoutAnArchiveFormRefuseToSerialize)
{
    CArray<int> ints;
    CMemFile file;
    CArchive ar(&file, CArchive::store);
    EXPECT_THROW(ints.Serialize(ar), CNotSupportedException);
    // Abort ends the archive without throwing, leaving its destructor nothing to flush.
    ar.Abort();
}

// ---- Maps ---------------------------------------------------------------------------------------

TEST(MapsTest, StringMapsLookUpSetAndRemove)
{
    CMapStringToString map;
    map.SetAt(u"one", u"1");
    map.SetAt(u"two", u"2");
    map[u"three"] = u"3";
    // Setting an existing key replaces its value, so the count stays at 3.
    map.SetAt(u"one", u"uno");
    EXPECT_EQ(map.GetCount(), 3);
    CString value;
    EXPECT_TRUE(map.Lookup(u"one", value));
    EXPECT_TRUE(value == u"uno");
    EXPECT_FALSE(map.Lookup(u"One", value));
    EXPECT_TRUE(map.RemoveKey(u"two"));
    EXPECT_FALSE(map.RemoveKey(u"two"));
    EXPECT_EQ(map.GetSize(), 2);

    // Hash order is not specified, so the entries are gathered in a sorted map before comparing.
    std::map<QString, QString> seen;
    // GetNextAssoc itself moves pos on and sets it to null after the last entry, so the loop has
    // no step of its own.
    for (POSITION pos = map.GetStartPosition(); pos;) {
        CString key, v;
        map.GetNextAssoc(pos, key, v);
        seen[key.ToQString()] = v.ToQString();
    }
    EXPECT_EQ(seen, (std::map<QString, QString>{{"one", "uno"}, {"three", "3"}}));
    map.RemoveAll();
    EXPECT_TRUE(map.IsEmpty());
    EXPECT_EQ(map.GetStartPosition(), nullptr);
}

TEST(MapsTest, IterationVisitsEveryEntryOnceWhateverTheTableSize)
{
    CMap<UINT, UINT, CString, LPCTSTR> map;
    map.InitHashTable(17);
    for (UINT i = 0; i < 200; ++i)
        map.SetAt(i * 3, CString(QString::number(i)));
    // The 200 entries must survive the change of table; with 5 slots they average 40 to a slot, so
    // iteration has to follow long chains.
    map.InitHashTable(5); // redistributes
    std::set<UINT> keys;
    for (POSITION pos = map.GetStartPosition(); pos;) {
        UINT key = 0;
        CString value;
        map.GetNextAssoc(pos, key, value);
        EXPECT_TRUE(value == CString(QString::number(key / 3)));
        // The second member is false when the key was already in the set, so an entry visited
        // twice fails here.
        EXPECT_TRUE(keys.insert(key).second);
    }
    EXPECT_EQ(keys.size(), 200u);
    CString value;
    // Keys are multiples of 3 and the last is 199 * 3 = 597; 598 was never stored.
    EXPECT_TRUE(map.Lookup(597, value));
    EXPECT_FALSE(map.Lookup(598, value));
}

TEST(MapsTest, PointerMaps)
{
    int a = 0, b = 0;
    CMapPtrToWord widths;
    widths.SetAt(&a, 100);
    widths.SetAt(&b, 200);
    WORD width = 0;
    EXPECT_TRUE(widths.Lookup(&b, width));
    EXPECT_EQ(width, 200);

    CMapStringToPtr records(10);
    records.SetAt(u"Brother", &a);
    void* found = nullptr;
    EXPECT_TRUE(records.Lookup(CString(u"Brother"), found));
    EXPECT_EQ(found, &a);
    EXPECT_FALSE(records.Lookup(u"brother", found));
}

TEST(MapsTest, StringToStringMapsArchiveTheirEntries)
{
    CMapStringToString map;
    map.SetAt(u"k", u"v");
    const QByteArray expected = Hex("0100 FFFEFF01 6B00 FFFEFF01 7600");
    EXPECT_EQ(Store([&](CArchive& ar) { map.Serialize(ar); }).toHex(' '), expected.toHex(' '));

    // Loading adds to what the map holds.
    CMapStringToString read;
    read.SetAt(u"old", u"x");
    // The second pair uses the short string form, a length byte and single-byte characters: 01 61
    // is "a". With "old" already there and "k" and "a" loaded, the count becomes 3.
    Load(Hex("0200 FFFEFF01 6B00 FFFEFF01 7600  01 61 01 62"), [&](CArchive& ar) { read.Serialize(ar); });
    EXPECT_EQ(read.GetCount(), 3);
    CString value;
    EXPECT_TRUE(read.Lookup(u"a", value));
    EXPECT_TRUE(value == u"b");

    CMapStringToString many;
    // Values run from 0 to 49 characters, so the empty string makes the round trip too.
    for (int i = 0; i < 50; ++i)
        many.SetAt(CString(QString::number(i)), CString(QString(i, u'x')));
    CMapStringToString back;
    Load(Store([&](CArchive& ar) { many.Serialize(ar); }), [&](CArchive& ar) { back.Serialize(ar); });
    ASSERT_EQ(back.GetCount(), 50);
    EXPECT_TRUE(back.Lookup(u"49", value));
    EXPECT_EQ(value.GetLength(), 49);
}

}  // namespace
