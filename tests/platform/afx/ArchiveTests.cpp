/*
 * Pins down the byte format of the archive and its behaviour on bad data. Most checks run both
 * ways: Store turns a lambda's writes into bytes that are compared with hand-written hex, and Load
 * feeds such bytes to a lambda that reads them back. ArchiveCause gives the cause of an archive
 * exception, or -1 when there was none. The test objects enter themselves in one shared set while
 * alive, and the fixture deletes what is left in it after each test, because objects made by
 * loading have no other owner here.
 */
#include "platform/afx/Archive.h"

#include "platform/afx/Arrays.h"
#include "platform/afx/AtomicFile.h"
#include "platform/afx/Exceptions.h"
#include "platform/afx/File.h"
#include "platform/afx/OleDateTime.h"
#include "support/ArchiveTestSupport.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

#include <random>
#include <set>
#include <vector>

using archive_test::ArchiveCause;
using archive_test::Hex;
using archive_test::Load;
using archive_test::Store;

namespace {

// ---- Test classes -------------------------------------------------------------------------------

// Every test object is listed here while alive, so that the mutation test can free whatever a
// broken archive left behind without knowing who owns what.
std::set<CObject*>& ArcLiveObjects()
{
    // As a local static the set exists from the first object on, whatever the order in which other
    // statics are built.
    static std::set<CObject*> live;
    return live;
}

// Sits in a test object as a member and enters that object's address for as long as it lives.
// Copying is forbidden, since a copy would carry the address of the first object and strike it off
// the list when destroyed; the classes holding it cannot be copied either.
struct ArcTracked
{
    explicit ArcTracked(CObject* self) : m_self(self) { ArcLiveObjects().insert(self); }
    ~ArcTracked() { ArcLiveObjects().erase(m_self); }
    ArcTracked(const ArcTracked&) = delete;
    ArcTracked& operator=(const ArcTracked&) = delete;
    CObject* m_self;
};

// Deletes whatever is listed, objects on the stack or in a vector included, so it may only run
// when none of those are alive.
void ArcFreeLiveObjects()
{
    // Works on a copy, as each delete removes an entry from the real set and would invalidate the
    // iterator of a loop over it.
    const std::set<CObject*> live = ArcLiveObjects();
    for (CObject* object : live)
        delete object;
}

class CArcPoint : public CObject
{
    DECLARE_SERIAL(CArcPoint)
public:
    CArcPoint() : m_tracked(this) {}
    explicit CArcPoint(WORD x) : m_tracked(this), m_x(x) {}
    void Serialize(CArchive& ar) override
    {
        // Two bytes either way. The tests count on this size, for example when they cut the data
        // after one byte.
        if (ar.IsStoring())
            ar << m_x;
        else
            ar >> m_x;
    }
    ArcTracked m_tracked;
    WORD m_x = 0;
};
IMPLEMENT_SERIAL(CArcPoint, CObject, 1)

class CArcShape : public CObject
{
    // Has no Serialize of its own, so an object of this class or of the derived circle adds only
    // its tag to the archive. The pair exists to test expected base classes.
    DECLARE_SERIAL(CArcShape)
public:
    CArcShape() : m_tracked(this) {}
    ArcTracked m_tracked;
};
IMPLEMENT_SERIAL(CArcShape, CObject, 1)

class CArcCircle : public CArcShape
{
    DECLARE_SERIAL(CArcCircle)
};
IMPLEMENT_SERIAL(CArcCircle, CArcShape, 1)

// Reads older schemas itself: remembers what the archive reported.
class CArcVersioned : public CObject
{
    DECLARE_SERIAL(CArcVersioned)
public:
    CArcVersioned() : m_tracked(this) {}
    void Serialize(CArchive& ar) override
    {
        if (ar.IsLoading()) {
            // Asks twice on purpose: the first call hands out the schema and resets it, so the
            // second one gets -1.
            m_schemaSeen = ar.GetObjectSchema();
            m_schemaSeenAgain = ar.GetObjectSchema();
        }
    }
    ArcTracked m_tracked;
    UINT m_schemaSeen = 0;
    UINT m_schemaSeenAgain = 0;
};
// The flag lets objects stored with another schema through to Serialize, where a class without it
// is refused. It is no part of the number that is written.
IMPLEMENT_SERIAL(CArcVersioned, CObject, VERSIONABLE_SCHEMA | 3)

// The shape of the duty rota's special event: an empty one is 52 bytes.
class CArcSpecialEvent : public CObject
{
    DECLARE_SERIAL(CArcSpecialEvent)
public:
    CArcSpecialEvent() : m_tracked(this)
    {
        // The whole part is the day and the fraction the time, so the event runs from midnight to
        // noon of one day.
        m_dtStart.m_dt = 45658.0;
        m_dtFinish.m_dt = 45658.5;
    }
    void Serialize(CArchive& ar) override
    {
        if (ar.IsStoring()) {
            // The order of this chain is the file format and is not that of the members below; the
            // loading chain must follow it exactly. An empty event takes 4 bytes of version, 4 for
            // each text, 4 for the all-day flag, 12 for each date and 12 for the last three
            // numbers: 52.
            ar << m_nVersion << m_strDescription << m_strLocation << m_bAllDay << m_dtStart << m_dtFinish
               << m_bSetReminder << m_nReminderUnit << m_nReminderInterval;
        } else {
            // The schema is only available while the object is being loaded, so it has to be kept
            // here for the test to see.
            m_schemaSeen = ar.GetObjectSchema();
            ar >> m_nVersion >> m_strDescription >> m_strLocation >> m_bAllDay >> m_dtStart >> m_dtFinish >>
                m_bSetReminder >> m_nReminderUnit >> m_nReminderInterval;
        }
    }
    ArcTracked m_tracked;
    BOOL m_bAllDay = TRUE;
    BOOL m_bSetReminder = TRUE;
    COleDateTime m_dtFinish;
    COleDateTime m_dtStart;
    CString m_strDescription;
    CString m_strLocation;
    int m_nVersion = 25010000;
    int m_nReminderInterval = 1;
    int m_nReminderUnit = 1;
    UINT m_schemaSeen = 0;
};
IMPLEMENT_SERIAL(CArcSpecialEvent, CObject, VERSIONABLE_SCHEMA | 7294)

// A bit of everything, for the mutation test. It owns nothing: ArcLiveObjects frees.
class CArcBag : public CObject
{
    DECLARE_SERIAL(CArcBag)
public:
    CArcBag() : m_tracked(this) {}
    // Scalars and the child need a branch for each direction, while the collections choose theirs
    // from the archive. A child may be the bag itself or shared with others, which is why deleting
    // through these pointers would free objects twice.
    void Serialize(CArchive& ar) override
    {
        if (ar.IsStoring()) {
            ar << m_name << m_when << m_flag;
            ar << m_child;
        } else {
            ar >> m_name >> m_when >> m_flag;
            ar >> m_child;
        }
        m_items.Serialize(ar);
        m_texts.Serialize(ar);
        m_words.Serialize(ar);
        m_map.Serialize(ar);
    }
    ArcTracked m_tracked;
    CString m_name;
    COleDateTime m_when;
    bool m_flag = false;
    CArcBag* m_child = nullptr;
    CObArray m_items;
    CStringArray m_texts;
    CWordArray m_words;
    CMapStringToString m_map;
};
IMPLEMENT_SERIAL(CArcBag, CObject, 1)

class ArchiveTest : public ::testing::Test
{
protected:
    // Runs after the test body has returned, when its local objects have already left the list, so
    // only objects created by loading remain to be deleted.
    void TearDown() override { ArcFreeLiveObjects(); }
};

QByteArray ArcUnits(int count)
{
    QByteArray units;
    units.reserve(count * 2);
    // The length is given because the zero byte would otherwise end the literal after the letter.
    for (int i = 0; i < count; ++i)
        units.append("a\0", 2);
    return units;
}

// ---- Numbers ------------------------------------------------------------------------------------

TEST_F(ArchiveTest, NumbersHaveTheirLittleEndianBytes)
{
    const QByteArray expected = Hex("01 00 12 5634 DEBC9A78 FEFFFFFF FDFFFFFFFFFFFFFF 0807060504030201"
                                    "0000C03F 000000000000F83F 4100");
    // The type of the operand decides the width: -2 is an int of 4 bytes, the casts pick 1, 2, 4
    // or 8, a bool takes one byte and the character two.
    const QByteArray bytes = Store([](CArchive& ar) {
        ar << true << false << BYTE(0x12) << WORD(0x3456) << DWORD(0x789ABCDE) << -2 << LONGLONG(-3)
           << ULONGLONG(0x0102030405060708ULL) << 1.5f << 1.5 << u'A';
    });
    // Comparing as hex text makes a failure show readable bytes.
    EXPECT_EQ(bytes.toHex(' '), expected.toHex(' '));

    Load(expected, [](CArchive& ar) {
        // The variables start with values other than the expected ones, so a read that does
        // nothing is noticed.
        bool t = false, f = true;
        BYTE by = 0;
        WORD w = 0;
        DWORD dw = 0;
        int i = 0;
        LONGLONG ll = 0;
        ULONGLONG ull = 0;
        float fl = 0;
        double d = 0;
        char16_t ch = 0;
        ar >> t >> f >> by >> w >> dw >> i >> ll >> ull >> fl >> d >> ch;
        EXPECT_TRUE(t);
        EXPECT_FALSE(f);
        EXPECT_EQ(by, 0x12);
        EXPECT_EQ(w, 0x3456);
        EXPECT_EQ(dw, 0x789ABCDEu);
        EXPECT_EQ(i, -2);
        EXPECT_EQ(ll, -3);
        EXPECT_EQ(ull, 0x0102030405060708ULL);
        EXPECT_EQ(fl, 1.5f);
        EXPECT_EQ(d, 1.5);
        EXPECT_EQ(ch, u'A');
    });
}

TEST_F(ArchiveTest, AnyNonZeroByteReadsAsTrue)
{
    Load(Hex("02 FF 00"), [](CArchive& ar) {
        bool a = false, b = false, c = true;
        ar >> a >> b >> c;
        EXPECT_TRUE(a);
        EXPECT_TRUE(b);
        EXPECT_FALSE(c);
    });
}

// ---- Texts --------------------------------------------------------------------------------------

struct ArcTextCase
{
    int length;
    const char* header;
};

// FF FEFF announces a wide text. Up to 254 the length is one byte; from 255 an FF is followed by
// 16 bits; from 65534 an FFFF is followed by 32 bits. The 16-bit form ends at 65533 because FFFE
// in that place is the wide marker itself. 70000 is 0x11170, hence 70110100.
TEST_F(ArchiveTest, TextsUseTheWideFormWithTheLengthEscapes)
{
    const ArcTextCase cases[] = {
        {0, "FF FEFF 00"},
        {1, "FF FEFF 01"},
        {254, "FF FEFF FE"},
        {255, "FF FEFF FF FF00"},
        {65533, "FF FEFF FF FDFF"},
        {65534, "FF FEFF FF FFFF FEFF0000"},
        {70000, "FF FEFF FF FFFF 70110100"},
    };
    for (const ArcTextCase& c : cases) {
        SCOPED_TRACE(c.length);
        const QByteArray expected = Hex(c.header) + ArcUnits(c.length);
        const CString text(u'a', c.length);
        const QByteArray bytes = Store([&](CArchive& ar) { ar << text; });
        ASSERT_EQ(bytes.size(), expected.size());
        // The size and the first bytes are compared before the whole, so that a wrong header is
        // reported without printing up to 140,000 bytes.
        EXPECT_EQ(bytes.left(12).toHex(' '), expected.left(12).toHex(' '));
        EXPECT_TRUE(bytes == expected);

        // Starts with some text, as reading a length of 0 must also replace what was there.
        CString read(u"not this");
        Load(expected, [&](CArchive& ar) { ar >> read; });
        EXPECT_EQ(read.GetLength(), c.length);
        EXPECT_TRUE(read == text);
    }
}

TEST_F(ArchiveTest, TextKeepsEveryUtf16CodeUnit)
{
    // A surrogate pair and a lone surrogate pass through unchanged.
    const char16_t units[] = {0x00E9, 0xD83D, 0xDE00, 0xDC00, 0x0000, 0x20AC};
    // The length is passed because the fifth unit is zero and would end a terminated string.
    const CString text(units, 6);
    const QByteArray expected = Hex("FF FEFF 06 E900 3DD8 00DE 00DC 0000 AC20");
    EXPECT_TRUE(Store([&](CArchive& ar) { ar << text; }) == expected);
    CString read;
    Load(expected, [&](CArchive& ar) { ar >> read; });
    EXPECT_TRUE(read == text);
}

TEST_F(ArchiveTest, EightBitTextsReadInTheSystemCodePage)
{
    CString shortForm, longForm, empty;
    // Three texts without the wide marker: length 04 in one byte, then FF with the 16-bit length
    // 3, then length 0. In the second text, byte 80 being the euro sign shows that bytes are
    // converted and not merely widened.
    Load(Hex("04 41 E9 80 42  FF 0300 414243  00"), [&](CArchive& ar) { ar >> shortForm >> longForm >> empty; });
    EXPECT_TRUE(shortForm == CString(u"A\u00E9\u20ACB"));
    EXPECT_TRUE(longForm == CString(u"ABC"));
    EXPECT_TRUE(empty.IsEmpty());
}

TEST_F(ArchiveTest, LengthClaimsBeyondTheFileFailBeforeAnyAllocation)
{
    // 10 bytes claiming 70,000 characters; then ever larger claims, up to the 64-bit form. Were
    // the claim allocated first, the last ones could not even be allocated.
    const char* claims[] = {
        "FF FEFF FF FFFF 70110100",
        "FF FEFF FF FFFF FEFFFFFF",
        "FF FEFF FF FFFF FFFFFFFF FFFFFFFFFFFFFFFF",
        "FF FFFF FEFFFFFF",
        "FF FFFF FFFFFFFF 0000000001000000",
    };
    // Every claim ends right after its length, with no character following. The first three are
    // wide texts and the last two, which lack the marker, 8-bit ones.
    for (const char* claim : claims) {
        SCOPED_TRACE(claim);
        CString read;
        EXPECT_EQ(ArchiveCause([&] { Load(Hex(claim), [&](CArchive& ar) { ar >> read; }); }),
                  CArchiveException::endOfFile);
    }
}

// ---- Counts -------------------------------------------------------------------------------------

TEST_F(ArchiveTest, CountsEscapeAtTheirLimits)
{
    const struct
    {
        DWORD_PTR count;
        const char* hex;
    } cases[] = {
        {0, "0000"},
        {65534, "FEFF"},
        {65535, "FFFF FFFF0000"},
        {65536, "FFFF 00000100"},
        {0xFFFFFFFEu, "FFFF FEFFFFFF"},
        {0xFFFFFFFFu, "FFFF FFFFFFFF FFFFFFFF00000000"},
    };
    // Counts up to 65534 take 16 bits. FFFF is the escape to 32 bits, so 65535 itself needs the
    // long form, and FFFFFFFF likewise leads on to 64 bits.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.count);
        const QByteArray expected = Hex(c.hex);
        EXPECT_EQ(Store([&](CArchive& ar) { ar.WriteCount(c.count); }).toHex(' '), expected.toHex(' '));
        // Reading back needs as many filler bytes as the count says, which would be gigabytes for
        // the two largest.
        if (c.count <= 65536) {
            // A count is only believed when that many bytes can follow.
            DWORD_PTR read = 0;
            Load(expected + QByteArray(static_cast<qsizetype>(c.count), '\0'),
                 [&](CArchive& ar) { read = ar.ReadCount(); });
            EXPECT_EQ(read, c.count);
        }
        // With one byte after it, only counts of 0 and 1 can be true.
        EXPECT_EQ(ArchiveCause([&] { Load(expected + "x", [](CArchive& ar) { ar.ReadCount(); }); }),
                  c.count > 1 ? CArchiveException::endOfFile : -1);
    }
}

// ---- Dates --------------------------------------------------------------------------------------

TEST_F(ArchiveTest, DatesAreStatusThenDouble)
{
    COleDateTime valid(45000.5);
    COleDateTime invalid(45000.25);
    // The status is set after the value and leaves it alone, so the number of an invalid date is
    // stored and comes back.
    invalid.SetStatus(COleDateTime::invalid);
    COleDateTime null;
    null.SetStatus(COleDateTime::null);
    // Each date takes 12 bytes, 4 of status and 8 of double. The statuses are 0 for valid, 1 for
    // invalid and 2 for null.
    const QByteArray expected = Hex("00000000 0000000010F9E540  01000000 0000000008F9E540  02000000 0000000000000000");
    EXPECT_EQ(Store([&](CArchive& ar) { ar << valid << invalid << null; }).toHex(' '), expected.toHex(' '));

    COleDateTime a, b, c;
    Load(expected, [&](CArchive& ar) { ar >> a >> b >> c; });
    EXPECT_EQ(a.GetStatus(), COleDateTime::valid);
    EXPECT_EQ(a.m_dt, 45000.5);
    EXPECT_EQ(b.GetStatus(), COleDateTime::invalid);
    EXPECT_EQ(b.m_dt, 45000.25);
    EXPECT_EQ(c.GetStatus(), COleDateTime::null);

    // A status no date has reads as invalid.
    COleDateTime odd;
    Load(Hex("07000000 0000000010F9E540"), [&](CArchive& ar) { ar >> odd; });
    EXPECT_EQ(odd.GetStatus(), COleDateTime::invalid);
}

TEST_F(ArchiveTest, SpansAreStatusThenDouble)
{
    COleDateTimeSpan span(1.5);
    const QByteArray expected = Hex("00000000 000000000000F83F");
    EXPECT_EQ(Store([&](CArchive& ar) { ar << span; }).toHex(' '), expected.toHex(' '));
    COleDateTimeSpan read;
    Load(expected, [&](CArchive& ar) { ar >> read; });
    EXPECT_EQ(read.m_span, 1.5);
    EXPECT_EQ(read.GetStatus(), COleDateTimeSpan::valid);
}

// ---- Objects ------------------------------------------------------------------------------------

QByteArray ArcPointClass(const char* schema = "0100") { return Hex("FFFF") + Hex(schema) + Hex("0900") + "CArcPoint"; }

// Classes and objects draw on one counter that starts at 1, with null taking no number. FFFF
// introduces a new class, a tag with the top bit set names a known class, and any other tag names
// an object already seen. The class is 1 and the first object 2, so the second object, written
// with 8001, becomes 3.
TEST_F(ArchiveTest, ObjectsClassesAndBackReferencesShareOneNumbering)
{
    // Class 1, object 2 (x 1234), object 2 again, null, object 3 via class reference 8001, object 3 again.
    const QByteArray expected = ArcPointClass() + Hex("3412  0200  0000  0180 7856  0300");
    CArcPoint first(0x1234), second(0x5678);
    const QByteArray bytes = Store([&](CArchive& ar) {
        // The cast is needed to choose the operator for objects, as a bare nullptr has no object
        // type.
        ar << &first << &first << static_cast<const CObject*>(nullptr) << &second << &second;
    });
    EXPECT_EQ(bytes.toHex(' '), expected.toHex(' '));

    CObject* read[5] = {};
    Load(expected, [&](CArchive& ar) {
        // The loop variable is a reference to the pointer, so the archive fills the array itself.
        for (CObject*& object : read)
            ar >> object;
    });
    auto* a = DYNAMIC_DOWNCAST(CArcPoint, read[0]);
    auto* b = DYNAMIC_DOWNCAST(CArcPoint, read[3]);
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(a->m_x, 0x1234);
    EXPECT_EQ(b->m_x, 0x5678);
    EXPECT_EQ(read[1], read[0]);
    EXPECT_EQ(read[2], nullptr);
    EXPECT_EQ(read[4], read[3]);
    EXPECT_NE(a, &first);
}

// 7FFF is the escape to a 32-bit index, so that number can no longer be written short. The class
// reference moves its marker to the top bit of the long form: class 7FFF becomes 80007FFF, written
// FF7F0080.
TEST_F(ArchiveTest, IndicesFrom7FFFUseTheLongForm)
{
    // 0x7FFE objects mapped ahead: the class gets 7FFF, the object 8000.
    std::vector<CArcPoint> mapped(0x7FFE);
    CArcPoint first(1), second(2);
    const QByteArray expected = ArcPointClass() + Hex("0100  FF7F 00800000  FF7F FF7F0080 0200");
    const QByteArray bytes = Store([&](CArchive& ar) {
        for (const CArcPoint& p : mapped)
            ar.MapObject(&p);
        ar << &first << &first << &second;
    });
    EXPECT_EQ(bytes.toHex(' '), expected.toHex(' '));

    CArcPoint* read[3] = {};
    Load(expected, [&](CArchive& ar) {
        // The reader has to map as many objects as the writer did, in the same order, or the
        // indices in the bytes would point to other entries.
        for (CArcPoint& p : mapped)
            ar.MapObject(&p);
        ar >> read[0] >> read[1] >> read[2];
    });
    ASSERT_NE(read[0], nullptr);
    ASSERT_NE(read[2], nullptr);
    EXPECT_EQ(read[1], read[0]);
    EXPECT_EQ(read[0]->m_x, 1);
    EXPECT_EQ(read[2]->m_x, 2);

    // A back-reference to a mapped object gives that object.
    CObject* again = nullptr;
    Load(Hex("0500"), [&](CArchive& ar) {
        for (CArcPoint& p : mapped)
            ar.MapObject(&p);
        ar >> again;
    });
    // Index 5 is the fifth mapped object, at position 4, since the numbering starts at 1.
    EXPECT_EQ(again, &mapped[4]);
}

TEST_F(ArchiveTest, AnEmptySpecialEventIsFiftyTwoBytes)
{
    // Reads in the order of Serialize: version, two empty texts, all-day flag, start and finish
    // each as status and double, then the three reminder numbers.
    const QByteArray body = Hex("509F7D01  FFFEFF00  FFFEFF00  01000000"
                                "00000000 00000000404BE640  00000000 00000000504BE640"
                                "01000000  01000000  01000000");
    ASSERT_EQ(body.size(), 52);
    CArcSpecialEvent event;
    const QByteArray bytes = Store([&](CArchive& ar) { ar << &event; });
    // The class tag carries the schema without the versionable flag (7294 = 1C7E).
    const QByteArray expected = Hex("FFFF 7E1C 1000") + "CArcSpecialEvent" + body;
    EXPECT_EQ(bytes.toHex(' '), expected.toHex(' '));

    CArcSpecialEvent* read = nullptr;
    Load(expected, [&](CArchive& ar) { ar >> read; });
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(read->m_schemaSeen, 7294u);
    EXPECT_EQ(read->m_nVersion, 25010000);
    EXPECT_EQ(read->m_dtFinish.m_dt, 45658.5);
    EXPECT_EQ(read->m_nReminderUnit, 1);
}

TEST_F(ArchiveTest, VersionableClassesReportTheStoredSchemaOnce)
{
    // Stored with schema 2 while the class is at 3: allowed, and remembered for the class reference.
    const QByteArray bytes = Hex("FFFF 0200 0D00") + "CArcVersioned" + Hex("0180");
    CArcVersioned* first = nullptr;
    CArcVersioned* second = nullptr;
    UINT after = 0;
    Load(bytes, [&](CArchive& ar) {
        ar >> first >> second;
        // Outside an object's Serialize there is no schema to report, and the value of the last
        // object must not linger.
        after = ar.GetObjectSchema();
    });
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(first->m_schemaSeen, 2u);
    EXPECT_EQ(first->m_schemaSeenAgain, static_cast<UINT>(-1));
    EXPECT_EQ(second->m_schemaSeen, 2u);
    EXPECT_EQ(after, static_cast<UINT>(-1));

    // The current schema is written as 3.
    CArcVersioned object;
    EXPECT_EQ(Store([&](CArchive& ar) { ar << &object; }).left(4).toHex(' '), Hex("FFFF 0300").toHex(' '));
}

TEST_F(ArchiveTest, ReadClassReportsTheSchemaThroughGetObjectSchema)
{
    UINT schema = 0;
    const CRuntimeClass* pClass = nullptr;
    Load(ArcPointClass(), [&](CArchive& ar) {
        // Reading a class alone leaves its schema for the next GetObjectSchema call, as loading an
        // object does.
        pClass = ar.ReadClass(RUNTIME_CLASS(CArcPoint));
        schema = ar.GetObjectSchema();
    });
    EXPECT_EQ(pClass, RUNTIME_CLASS(CArcPoint));
    EXPECT_EQ(schema, 1u);
    EXPECT_EQ(Store([](CArchive& ar) {
                  ar.WriteClass(RUNTIME_CLASS(CArcPoint));
                  // The second write finds the class already numbered and gives the short
                  // reference.
                  ar.WriteClass(RUNTIME_CLASS(CArcPoint));
              }).toHex(' '),
              (ArcPointClass() + Hex("0180")).toHex(' '));
}

struct ArcBadObjectCase
{
    const char* name;
    QByteArray bytes;
    int cause;
};

TEST_F(ArchiveTest, BrokenObjectDataIsRefused)
{
    // Sound data for one object: the class takes 1 and the object 2. Appended tags are thus wrong
    // for one reason only: 5 does not exist yet, 2 is no class and 1 is no object.
    const QByteArray point = ArcPointClass() + Hex("3412");
    const ArcBadObjectCase cases[] = {
        {"unknown class name", Hex("FFFF 0100 0700") + "CNoSuch" + Hex("0000"), CArchiveException::badClass},
        {"name of 64 characters", Hex("FFFF 0100 4000") + QByteArray(64, 'C'), CArchiveException::badClass},
        {"name with a zero byte", Hex("FFFF 0100 0900") + QByteArray("CArcPoint").replace(4, 1, QByteArray(1, '\0')),
         CArchiveException::badClass},
        {"schema of a fixed class", ArcPointClass("0200") + Hex("3412"), CArchiveException::badSchema},
        {"class index 0", Hex("0080"), CArchiveException::badIndex},
        {"class index not read yet", point + Hex("0580 3412"), CArchiveException::badIndex},
        {"class index naming an object", point + Hex("0280 3412"), CArchiveException::badIndex},
        {"long class index not read yet", point + Hex("FF7F 05000080"), CArchiveException::badIndex},
        {"object index not read yet", point + Hex("0500"), CArchiveException::badIndex},
        {"object index naming a class", point + Hex("0100"), CArchiveException::badIndex},
        {"long object index not read yet", point + Hex("FF7F 05000000"), CArchiveException::badIndex},
    };
    for (const ArcBadObjectCase& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(ArchiveCause([&] {
                      Load(c.bytes, [](CArchive& ar) {
                          CObject* a = nullptr;
                          CObject* b = nullptr;
                          // Two reads, because in the cases that start with the sound point the
                          // first succeeds and the second meets the bad tag. In the others the
                          // first read already throws.
                          ar >> a >> b;
                      });
                  }),
                  c.cause);
    }
}

TEST_F(ArchiveTest, ObjectsOfAnotherClassThanExpectedAreRefused)
{
    CArcShape shape;
    CArcCircle circle;
    CArcPoint point;
    // The third entry is a back-reference to the first circle, so it carries no class in the
    // bytes; the expected class must be checked against the object itself.
    const QByteArray bytes = Store([&](CArchive& ar) { ar << &circle << &point << &circle; });

    // A circle is a shape; a point is not, neither new nor as a back-reference.
    EXPECT_EQ(ArchiveCause([&] {
                  Load(bytes, [](CArchive& ar) {
                      EXPECT_NE(ar.ReadObject(RUNTIME_CLASS(CArcShape)), nullptr);
                      ar.ReadObject(RUNTIME_CLASS(CArcShape));
                  });
              }),
              CArchiveException::badClass);
    EXPECT_EQ(ArchiveCause([&] {
                  Load(bytes, [](CArchive& ar) {
                      // A null class accepts any object, which gets past the first two entries to
                      // the back-reference.
                      ar.ReadObject(nullptr);
                      ar.ReadObject(nullptr);
                      ar.ReadObject(RUNTIME_CLASS(CArcPoint));
                  });
              }),
              CArchiveException::badClass);
}

TEST_F(ArchiveTest, BackReferencesCanBeSwitchedOff)
{
    CArcPoint point(7);
    const QByteArray bytes = Store([&](CArchive& ar) { ar << &point << &point; });
    EXPECT_EQ(ArchiveCause([&] {
                  Load(bytes, [](CArchive& ar) {
                      // The first point is new and still loads; only the tag that refers back to
                      // it is refused, with the same cause as an unknown index.
                      ar.SetAllowObjectReferences(false);
                      CObject* a = nullptr;
                      CObject* b = nullptr;
                      ar >> a >> b;
                  });
              }),
              CArchiveException::badIndex);
}

TEST_F(ArchiveTest, AnObjectIsMappedBeforeItsDataIsRead)
{
    // The bag's child is the bag itself: the back-reference resolves while the bag is being read.
    CArcBag bag;
    // Storing needs the same order as loading: were the bag numbered only after its data, writing
    // the child would start the bag again without end.
    bag.m_child = &bag;
    const QByteArray bytes = Store([&](CArchive& ar) { ar << &bag; });
    CArcBag* read = nullptr;
    Load(bytes, [&](CArchive& ar) { ar >> read; });
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(read->m_child, read);
}

TEST_F(ArchiveTest, AHalfReadObjectIsDeleted)
{
    // One of the two bytes of the number, so the object exists already when the data runs out.
    const QByteArray bytes = ArcPointClass() + Hex("34");
    EXPECT_EQ(ArchiveCause([&] { Load(bytes, [](CArchive& ar) { ar.ReadObject(nullptr); }); }),
              CArchiveException::endOfFile);
    // Must be checked within the test, before the fixture deletes leftovers. No test object lives
    // on the stack here, so an empty list means the archive deleted the half-read one.
    EXPECT_TRUE(ArcLiveObjects().empty());
}

// ---- Direction, truncation, buffering -----------------------------------------------------------

TEST_F(ArchiveTest, TheWrongDirectionIsRefused)
{
    CMemFile file;
    CArchive storing(&file, CArchive::store);
    int i = 0;
    CString s;
    // The cause names what the archive is, not what was tried: reading from a storing archive
    // gives writeOnly, and below, writing to a loading one gives readOnly.
    EXPECT_EQ(ArchiveCause([&] { storing >> i; }), CArchiveException::writeOnly);
    EXPECT_EQ(ArchiveCause([&] { storing >> s; }), CArchiveException::writeOnly);
    EXPECT_EQ(ArchiveCause([&] { storing.ReadObject(nullptr); }), CArchiveException::writeOnly);
    EXPECT_EQ(ArchiveCause([&] { storing.ReadCount(); }), CArchiveException::writeOnly);

    CMemFile source(Hex("00000000"));
    CArchive loading(&source, CArchive::load);
    CArcPoint point;
    EXPECT_EQ(ArchiveCause([&] { loading << 5; }), CArchiveException::readOnly);
    EXPECT_EQ(ArchiveCause([&] { loading << CString(u"x"); }), CArchiveException::readOnly);
    EXPECT_EQ(ArchiveCause([&] { loading << &point; }), CArchiveException::readOnly);
    EXPECT_EQ(ArchiveCause([&] { loading.Write("x", 1); }), CArchiveException::readOnly);
    // The numeric values are fixed too, not only the names.
    EXPECT_EQ(CArchiveException::readOnly, 2);
    EXPECT_EQ(CArchiveException::writeOnly, 4);
}

// Mixes number, text, date, object, back-reference, array and a text in the longer length form, so
// that a cut can fall inside each kind. The reader below has to take them in the same order.
QByteArray ArcSmallArchive()
{
    CArcPoint point(0x4242);
    COleDateTime when(45000.5);
    CWordArray words;
    words.Add(1);
    words.Add(2);
    return Store([&](CArchive& ar) {
        ar << 7 << CString(u"name") << when << &point << &point;
        words.Serialize(ar);
        ar << CString(QString(300, u'z'));
    });
}

// With cut data one of the reads throws and the expectations at the end are not reached; they
// count for the complete archive.
void ArcReadSmallArchive(CArchive& ar)
{
    int i = 0;
    CString name, tail;
    COleDateTime when;
    CArcPoint* a = nullptr;
    CArcPoint* b = nullptr;
    CWordArray words;
    ar >> i >> name >> when >> a >> b;
    words.Serialize(ar);
    ar >> tail;
    EXPECT_EQ(i, 7);
    EXPECT_EQ(words.GetSize(), 2);
    EXPECT_EQ(tail.GetLength(), 300);
}

TEST_F(ArchiveTest, EveryTruncationEndsInEndOfFile)
{
    const QByteArray full = ArcSmallArchive();
    // The complete data must load first, or the truncations would prove nothing about where it was
    // cut.
    Load(full, ArcReadSmallArchive);
    ArcFreeLiveObjects();
    // Runs from no bytes at all to one short of complete, so each length lacks something the
    // reader needs.
    for (qsizetype length = 0; length < full.size(); ++length) {
        SCOPED_TRACE(length);
        EXPECT_EQ(ArchiveCause([&] { Load(full.left(length), ArcReadSmallArchive); }), CArchiveException::endOfFile);
        // A cut behind the point leaves that object fully loaded and without an owner, so each
        // round clears up after itself.
        ArcFreeLiveObjects();
    }
}

TEST_F(ArchiveTest, BufferBoundariesDoNotMatter)
{
    // A tiny buffer: values and texts straddle its refills, and raw blocks larger than it go straight.
    QByteArray block(1000, '\0');
    for (int i = 0; i < block.size(); ++i)
        block[i] = static_cast<char>(i * 7);
    CMemFile file;
    {
        CArchive ar(&file, CArchive::store, 128);
        // The texts grow to 99 characters, 198 bytes plus the header, and so exceed the 128-byte
        // buffer on their own, while the growing lengths shift where the boundary falls.
        for (int i = 0; i < 100; ++i)
            ar << BYTE(i) << DWORD(i * 1000u) << CString(QString(i, u'q'));
        ar.Write(block.constData(), static_cast<UINT>(block.size()));
        ar << 1.25;
        // Writes out what is still buffered; the file is read again from its start right after.
        ar.Close();
    }
    file.SeekToBegin();
    CArchive ar(&file, CArchive::load, 128);
    for (int i = 0; i < 100; ++i) {
        BYTE by = 0;
        DWORD dw = 0;
        CString text;
        ar >> by >> dw >> text;
        ASSERT_EQ(by, i);
        ASSERT_EQ(dw, i * 1000u);
        ASSERT_EQ(text.ToQString(), QString(i, u'q'));
    }
    QByteArray readBlock(block.size(), '\0');
    // The block is eight times the buffer and must come back in one call with the full count.
    EXPECT_EQ(ar.Read(readBlock.data(), static_cast<UINT>(readBlock.size())), static_cast<UINT>(block.size()));
    EXPECT_TRUE(readBlock == block);
    double d = 0;
    ar >> d;
    EXPECT_EQ(d, 1.25);
    // At the end a raw read returns 0 bytes and does not throw, unlike the typed operators.
    EXPECT_EQ(ar.Read(&d, 1), 0u);
}

TEST_F(ArchiveTest, ClosingALoadingArchiveLeavesTheFileAfterWhatWasRead)
{
    QTemporaryDir dir;
    const CString path(dir.filePath(QStringLiteral("data.bin")));
    {
        CFile file(path, CFile::modeCreate | CFile::modeWrite);
        CArchive ar(&file, CArchive::store);
        ar << 1 << 2 << 3;
        ar.Close();
        // The length is right only after Close, when the buffered numbers have reached the file.
        EXPECT_EQ(file.GetLength(), 12u);
    }
    CFile file(path, CFile::modeRead);
    CArchive ar(&file, CArchive::load);
    EXPECT_TRUE(ar.m_strFileName == path);
    EXPECT_EQ(ar.GetFile(), &file);
    int first = 0;
    ar >> first;
    // The count includes bytes already taken from the file into the buffer: 12 bytes minus the 4
    // consumed.
    EXPECT_EQ(ar.GetBytesRemaining(), 8u);
    ar.Close();
    // The archive reads ahead, so Close has to move the file back from where the buffer ended to
    // 4, where another reader can go on.
    EXPECT_EQ(file.GetPosition(), 4u);
}

TEST_F(ArchiveTest, ErrorsNameTheFile)
{
    QTemporaryDir dir;
    const CString path(dir.filePath(QStringLiteral("short.bin")));
    // Two bytes where an int needs four, so the read below runs into the end of the file.
    WriteFileAtomicallyOrThrow(path, Hex("0100"));
    CFile file(path, CFile::modeRead);
    CArchive ar(&file, CArchive::load);
    try {
        int value = 0;
        ar >> value;
        FAIL() << "no exception";
    } catch (const CArchiveException& e) {
        EXPECT_EQ(e.m_strFileName, path.ToQString());
        EXPECT_TRUE(e.ErrorText().contains(path.ToQString()));
    }
}

TEST_F(ArchiveTest, AnAbortedArchiveWritesNothingMore)
{
    CMemFile file;
    {
        CArchive ar(&file, CArchive::store);
        ar << 1;
        // Drops the four buffered bytes. The inner block makes the destructor run before the
        // length is checked, which shows that it does not write them after all.
        ar.Abort();
    }
    EXPECT_EQ(file.GetLength(), 0u);
    {
        // Still open at destruction: the buffer is written.
        CArchive ar(&file, CArchive::store);
        ar << 1;
    }
    EXPECT_EQ(file.GetLength(), 4u);
}

// ---- Hostile input ------------------------------------------------------------------------------

QByteArray ArcBagArchive()
{
    CArcBag bag;
    CArcBag child;
    CArcPoint p1(1), p2(2);
    bag.m_name = u"bag";
    bag.m_when = COleDateTime(45000.5);
    bag.m_flag = true;
    bag.m_child = &child;
    bag.m_items.Add(&p1);
    bag.m_items.Add(nullptr);
    bag.m_items.Add(&p2);
    bag.m_items.Add(&p1);
    bag.m_texts.Add(u"one");
    bag.m_texts.Add(CString(QString(260, u'w')));
    bag.m_words.Add(10);
    bag.m_words.Add(20);
    bag.m_map.SetAt(u"k1", u"v1");
    bag.m_map.SetAt(u"k2", u"v2");
    child.m_name = u"child";
    child.m_items.Add(&p2);
    return Store([&](CArchive& ar) {
        ar << &bag << &p2;
    });
}

TEST_F(ArchiveTest, MutatedArchivesOnlyRaiseArchiveOrFileErrors)
{
    const QByteArray valid = ArcBagArchive();
    // Confirms that the unchanged bytes load with sharing intact, so that later failures come from
    // the mutations or from references being off.
    Load(valid, [](CArchive& ar) {
        CArcBag* bag = nullptr;
        CArcPoint* point = nullptr;
        ar >> bag >> point;
        ASSERT_NE(bag, nullptr);
        ASSERT_NE(bag->m_child, nullptr);
        EXPECT_EQ(bag->m_items.GetSize(), 4);
        EXPECT_EQ(bag->m_items[3], bag->m_items[0]);
        EXPECT_EQ(point, bag->m_items[2]);
    });
    ArcFreeLiveObjects();

    // A fixed seed gives the same sequence on each run, so a reported round can be repeated.
    std::mt19937 random(20250101);
    const BYTE interesting[] = {0x00, 0x01, 0x7F, 0x80, 0xFE, 0xFF};
    int failures = 0;
    for (int round = 0; round < 4000; ++round) {
        QByteArray bytes = valid;
        const int mutations = 1 + static_cast<int>(random() % 4);
        for (int m = 0; m < mutations; ++m) {
            // The current size is used, as earlier mutations in the round may have changed it. It
            // cannot be zero: truncating keeps at least one byte.
            const auto at = static_cast<qsizetype>(random() % static_cast<unsigned>(bytes.size()));
            switch (random() % 5) {
            case 0:
                bytes[at] = static_cast<char>(bytes[at] ^ (1 << (random() % 8)));
                break;
            case 1:
                // The elements are single bytes, so sizeof is also their number.
                bytes[at] = static_cast<char>(interesting[random() % sizeof interesting]);
                break;
            case 2:
                bytes[at] = static_cast<char>(random());
                break;
            case 3:
                bytes.truncate(at + 1);
                break;
            default:
                // An inserted byte shifts all that follows, so later lengths and tags are read
                // from the wrong place.
                bytes.insert(at, static_cast<char>(random()));
                break;
            }
        }
        try {
            Load(bytes, [&](CArchive& ar) {
                // Even rounds allow back-references and test their index checks. In odd rounds a
                // back-reference raises an error even when it was not mutated.
                ar.SetAllowObjectReferences(round % 2 == 0);
                CObject* a = nullptr;
                CObject* b = nullptr;
                ar >> a >> b;
            });
        } catch (const CArchiveException&) {
            // Refusal is a permitted outcome and so is a load that still succeeds; what matters is
            // that no other kind of exception gets out.
            ++failures;
        } catch (const CFileException&) {
            ++failures;
        } catch (const std::exception& e) {
            // Catches for instance a failed allocation from a length that was believed. The loop
            // goes on, so one run can report several rounds.
            ADD_FAILURE() << "round " << round << ": " << e.what();
        }
        // Stands after the handlers so that it runs whether or not the load threw, and keeps 4000
        // rounds from piling up objects.
        ArcFreeLiveObjects();
    }
    // Guards the test itself: with too few refusals the mutations would hardly be reaching the
    // checks.
    EXPECT_GT(failures, 1000);
}

}  // namespace
