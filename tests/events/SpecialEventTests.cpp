// The duty rota's special event record against hand-written archive bytes.
#include "events/SpecialEvent.h"

#include "support/ArchiveTestSupport.h"

#include "platform/afx/Clock.h"

#include <gsl/narrow>
#include <gtest/gtest.h>

#include <QString>

#include <functional>
#include <memory>

using archive_test::ArchiveCause;
using archive_test::Load;
using archive_test::Store;
using test_support::LoadHexFixture;

namespace duty_rota_event_test {

// Pins the byte layout of CSpecialEvent by comparing what Serialize stores and loads with hex
// fixtures. A record is written as version, description, location, all-day flag, start, finish,
// reminder flag, unit and interval, without names or tags, so order and widths are the whole
// format. StoreRecord and LoadRecord run a record through an in-memory archive, and most tests go
// bytes to record, record to bytes, or both. The offsets in kFullItems and in the spoiled-value
// cases describe full.hex and must change together with it.
QByteArray RecordFixture(const char* name) { return LoadHexFixture(QStringLiteral("duty-rota-event/") + QLatin1String(name)); }

CString LongDescription()
{
    // The phrase is 30 UTF-16 units long, the emoji counting as two, so ten copies make 300 units.
    // That is past the 254 a one-byte length can hold, which brings the longer string prefix into
    // the test.
    return CString(QStringLiteral(u"Kongreß Ωμέγα – 😀 Saal Nord, ").repeated(10));
}

QByteArray StoreRecord(const CSpecialEvent& record)
{
    // Serialize serves both loading and storing and so is not const; the cast lets const records
    // be stored.
    return Store([&](CArchive& ar) { const_cast<CSpecialEvent&>(record).Serialize(ar); });
}

CSpecialEvent LoadRecord(const QByteArray& bytes)
{
    CSpecialEvent record;
    Load(bytes, [&](CArchive& ar) { record.Serialize(ar); });
    return record;
}

void ExpectTime(const COleDateTime& actual, COleDateTime::DateTimeStatus status, double date)
{
    EXPECT_EQ(actual.GetStatus(), status);
    // Exact comparison works because the expected day fractions, such as 0.375 and 0.6875, have
    // exact binary forms.
    EXPECT_EQ(actual.m_dt, date);
}

// The byte offset of each item in full.hex, and where it ends.
struct Item
{
    const char* name;
    int offset;
};
// In order: version 4, description prefix 6 and its 300 two-byte units 600, location 16 (a 4-byte
// prefix and 6 units), all-day 4, start and finish 12 each (a 4-byte status and an 8-byte double),
// then three 4-byte reminder items. The sum is 666.
constexpr int kFullSize = 4 + 6 + 600 + 16 + 4 + 12 + 12 + 4 + 4 + 4;
const Item kFullItems[] = {
    {"version", 0},   {"description", 4},     {"location", 610},      {"all-day", 626},  {"start", 630},
    {"finish", 642},  {"set reminder", 654},  {"unit", 658},          {"interval", 662},
};

} // namespace duty_rota_event_test

using namespace duty_rota_event_test;

TEST(DutyRotaEventRecord, NewRecordIsTheDefaultFiftyTwoBytes)
{
    // A new record is compared with fixed bytes, so the clock has to stand still while it is made.
    ScopedFixedClock clock(COleDateTime(2025, 1, 6, 12, 0, 0));
    const CSpecialEvent record;
    EXPECT_EQ(record.m_bAllDay, TRUE);
    EXPECT_EQ(record.m_bSetReminder, TRUE);
    EXPECT_EQ(record.m_nVersion, 25010000);
    EXPECT_EQ(record.m_nReminderUnit, 1);
    EXPECT_EQ(record.m_nReminderInterval, 1);

    const QByteArray expected = RecordFixture("default.hex");
    // 52 is 4 for the version, 4 for each of the two empty strings, 4 for the all-day flag, 24 for
    // the two times and 12 for the reminder items.
    ASSERT_EQ(expected.size(), 52);
    EXPECT_EQ(StoreRecord(record).toHex(), expected.toHex());

    // The run-time class makes the same record.
    std::unique_ptr<CObject> created(RUNTIME_CLASS(CSpecialEvent)->CreateObject());
    // The cast only borrows the pointer and gives null for another class; the unique_ptr still
    // owns the object.
    auto* made = DYNAMIC_DOWNCAST(CSpecialEvent, created.get());
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(StoreRecord(*made).toHex(), expected.toHex());
}

TEST(DutyRotaEventRecord, FullRecordLoadsFieldByFieldAndStoresBackIdentical)
{
    const QByteArray bytes = RecordFixture("full.hex");
    ASSERT_EQ(bytes.size(), kFullSize);
    const CSpecialEvent record = LoadRecord(bytes);

    EXPECT_EQ(record.m_nVersion, 25010000);
    EXPECT_EQ(record.m_strDescription.GetLength(), 300);
    EXPECT_EQ(record.m_strDescription, LongDescription());
    EXPECT_EQ(record.m_strLocation, CString(u"Saal 2"));
    EXPECT_EQ(record.m_bAllDay, FALSE);
    // Day 45724 is 8 March 2025; .375 of a day is 09:00 and .6875 is 16:30.
    ExpectTime(record.m_dtStart, COleDateTime::valid, 45724.375);
    ExpectTime(record.m_dtFinish, COleDateTime::valid, 45724.6875);
    EXPECT_EQ(record.m_bSetReminder, TRUE);
    EXPECT_EQ(record.m_nReminderUnit, CSpecialEvent::Weeks);
    EXPECT_EQ(record.m_nReminderInterval, 2);

    EXPECT_EQ(StoreRecord(record).toHex(), bytes.toHex());
}

TEST(DutyRotaEventRecord, FilledInCodeStoresTheFullFixture)
{
    // No fixed clock is needed here, since both times are overwritten below. The version and the
    // reminder flag are left at their defaults, which match the fixture.
    CSpecialEvent record;
    record.m_strDescription = LongDescription();
    record.m_strLocation = u"Saal 2";
    record.m_bAllDay = FALSE;
    record.m_dtStart = COleDateTime(2025, 3, 8, 9, 0, 0);
    record.m_dtFinish = COleDateTime(2025, 3, 8, 16, 30, 0);
    record.m_nReminderUnit = CSpecialEvent::Weeks;
    record.m_nReminderInterval = 2;
    EXPECT_EQ(StoreRecord(record).toHex(), RecordFixture("full.hex").toHex());
}

TEST(DutyRotaEventRecord, OlderRecordKeepsItsVersionAndNullTimes)
{
    const QByteArray bytes = RecordFixture("older-version.hex");
    const CSpecialEvent record = LoadRecord(bytes);
    EXPECT_EQ(record.m_nVersion, 24030000);
    EXPECT_EQ(record.m_strDescription, CString(u"Gedächtnismahl"));
    EXPECT_TRUE(record.m_strLocation.IsEmpty());
    EXPECT_EQ(record.m_bAllDay, TRUE);
    // A null time is told by its status; the 0.0 is still stored and has to come back as well.
    ExpectTime(record.m_dtStart, COleDateTime::null, 0.0);
    ExpectTime(record.m_dtFinish, COleDateTime::null, 0.0);
    EXPECT_EQ(record.m_bSetReminder, FALSE);
    EXPECT_EQ(record.m_nReminderUnit, CSpecialEvent::Minutes);
    EXPECT_EQ(record.m_nReminderInterval, 30);

    // Copies keep the old version too, and so does storing.
    const CSpecialEvent copy = record;
    EXPECT_EQ(StoreRecord(copy).toHex(), bytes.toHex());
}

TEST(DutyRotaEventRecord, EveryTruncationIsEndOfFile)
{
    const QByteArray bytes = RecordFixture("full.hex");
    ASSERT_EQ(bytes.size(), kFullSize);
    // The loop stops one byte short of the full size, because all 666 bytes load without an error.
    // Size 0 is included, so an empty archive must fail too.
    for (int size = 0; size < bytes.size(); ++size) {
        const Item* item = kFullItems;
        // The last item starting at or before the cut wins, which relies on the table being in
        // ascending order. A cut at 640 is past start (630) but before finish (642), so it is
        // reported as start.
        for (const Item& candidate : kFullItems)
            if (candidate.offset <= size)
                item = &candidate;
        SCOPED_TRACE(testing::Message() << size << " bytes, cut in " << item->name);
        EXPECT_EQ(ArchiveCause([&] { LoadRecord(bytes.left(size)); }), CArchiveException::endOfFile);
    }
}

TEST(DutyRotaEventRecord, NegativeCountsAndFlagsAreRefused)
{
    struct Case
    {
        const char* name;
        int offset; // of the item in full.hex
        // Puts a negative number in one field and leaves the rest as loaded, so the error can come
        // only from that item.
        std::function<void(CSpecialEvent&)> spoil;
    };
    const Case cases[] = {
        {"all-day", 626, [](CSpecialEvent& r) { r.m_bAllDay = -1; }},
        {"set reminder", 654, [](CSpecialEvent& r) { r.m_bSetReminder = -1; }},
        {"unit", 658, [](CSpecialEvent& r) { r.m_nReminderUnit = -2; }},
        {"interval", 662, [](CSpecialEvent& r) { r.m_nReminderInterval = -5; }},
    };
    const QByteArray bytes = RecordFixture("full.hex");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Storing stops before the item: what was written is the fixture up to it.
        CSpecialEvent record = LoadRecord(bytes);
        c.spoil(record);
        bool thrown = false;
        const QByteArray written = Store([&](CArchive& ar) {
            // The exception is caught inside the callback so that Store still returns the bytes
            // written before it. For the unit, that must be the first 658 bytes of the fixture.
            try {
                record.Serialize(ar);
            } catch (const gsl::narrowing_error&) {
                thrown = true;
            }
        });
        EXPECT_TRUE(thrown);
        EXPECT_EQ(written.toHex(), bytes.left(c.offset).toHex());

        // Loading a stored value beyond int's range is the same error.
        QByteArray damaged = bytes;
        // Little-endian feffffff is 4294967294, above int's maximum of 2147483647. Four bytes
        // replace four, so later items keep their offsets.
        damaged.replace(c.offset, 4, QByteArray::fromHex("feffffff"));
        EXPECT_THROW(LoadRecord(damaged), gsl::narrowing_error);
    }

    // The version is not checked.
    CSpecialEvent record = LoadRecord(bytes);
    // The version goes out as its raw bits, so -1 becomes four ff bytes instead of an error.
    record.m_nVersion = -1;
    EXPECT_EQ(StoreRecord(record).left(4).toHex(), QByteArray("ffffffff"));
}

TEST(DutyRotaEventRecord, AssignmentNormalisesTheFlags)
{
    CSpecialEvent source = LoadRecord(RecordFixture("full.hex"));
    // Any non-zero flag counts as true: 7 must arrive as TRUE, not as 7. The other fields are
    // copied unchanged.
    source.m_bAllDay = 7;
    source.m_bSetReminder = 0;

    CSpecialEvent target;
    target = source;
    EXPECT_EQ(target.m_bAllDay, TRUE);
    EXPECT_EQ(target.m_bSetReminder, FALSE);
    EXPECT_EQ(target.m_strDescription, source.m_strDescription);
    EXPECT_EQ(target.m_strLocation, source.m_strLocation);
    EXPECT_EQ(target.m_dtStart, source.m_dtStart);
    EXPECT_EQ(target.m_dtFinish, source.m_dtFinish);
    EXPECT_EQ(target.m_nReminderUnit, source.m_nReminderUnit);
    EXPECT_EQ(target.m_nReminderInterval, source.m_nReminderInterval);

    CSpecialEvent& self = target;
    // Assigning a record to itself must leave its values in place.
    target = self;
    EXPECT_EQ(target.m_nReminderInterval, 2);
}

TEST(DutyRotaEventRecord, AsAnObjectCarriesItsClassAndSchema)
{
    ScopedFixedClock clock(COleDateTime(2025, 1, 6, 12, 0, 0));
    const CSpecialEvent record;
    // New class: FFFF, schema 7294, the name's length and "CSpecialEvent", then the record.
    const QByteArray expected = archive_test::Hex("ffff 7e1c 0d00 435370656369616c4576656e74") + RecordFixture("default.hex");
    EXPECT_EQ(Store([&](CArchive& ar) { ar << &record; }).toHex(), expected.toHex());

    CObject* read = nullptr;
    // Reading through the pointer makes the archive create the object from the class name, and the
    // caller then owns it. The unique_ptr takes it before the assertion, so a failed check does
    // not leak it.
    Load(expected, [&](CArchive& ar) { ar >> read; });
    std::unique_ptr<CObject> owned(read);
    auto* event = DYNAMIC_DOWNCAST(CSpecialEvent, read);
    ASSERT_NE(event, nullptr);
    EXPECT_EQ(event->m_nVersion, 25010000);
}
