// Damaged and hostile week records: every load ends in the archive's error or a record, never in
// a crash, another exception or a huge allocation.
#include "support/ArchiveTestSupport.h"
#include "WeekRecordTable.h"
#include "midweek/data/ChristianLifeMinistryEntry.h"
#include "services/ServicesTestSupport.h"

#include <gtest/gtest.h>

#include <memory>
#include <random>

namespace {

// Returns true when the bytes loaded as a record, false for the archive's own error.
bool LoadWeekOrArchiveError(const QByteArray& bytes)
{
    try {
        CMemFile file(bytes);
        CArchive ar(&file, CArchive::load);
        ar.SetAllowObjectReferences(false);
        std::unique_ptr<CObject> object(ar.ReadObject(RUNTIME_CLASS(CChristianLifeMinistryEntry)));
        ar.Close();
        if (auto* week = DYNAMIC_DOWNCAST(CChristianLifeMinistryEntry, object.get())) {
            // Whatever was read, the record keeps the sizes its accessors rely on.
            EXPECT_EQ(week->Names.GetSize(), 10);
            EXPECT_EQ(week->Times.GetSize(), 13);
            EXPECT_EQ(week->Students[2].GetSize(), 9);
            EXPECT_EQ(week->StudyPoints[0].GetSize(), 5);
            EXPECT_EQ(week->Living2Demos.Items.GetSize(), 3);
            EXPECT_LE(week->Living1Demos.Count, 3);
        }
        return true;
    } catch (const CArchiveException&) {
        return false;
    }
}

QByteArray Mutate(QByteArray bytes, std::mt19937& random)
{
    // Plain draws, one per statement: the same bytes under every compiler and standard library.
    const int steps = 1 + static_cast<int>(random() % 4);
    for (int i = 0; i < steps && !bytes.isEmpty(); ++i) {
        const int at = static_cast<int>(random() % static_cast<unsigned>(bytes.size()));
        switch (random() % 6) {
        case 0: // flip a byte
            bytes[at] = static_cast<char>(random());
            break;
        case 1: // a large count or length
            bytes[at] = char(0xFF);
            if (at + 1 < bytes.size())
                bytes[at + 1] = char(0xFF);
            break;
        case 2: // cut the rest
            bytes.truncate(at);
            break;
        case 3: // drop a run
            bytes.remove(at, 1 + static_cast<int>(random() % 16));
            break;
        case 4: { // insert noise
            const int count = 1 + static_cast<int>(random() % 8);
            const char noise = static_cast<char>(random());
            bytes.insert(at, QByteArray(count, noise));
            break;
        }
        default: // an object back-reference or a class index where something else was
            bytes[at] = static_cast<char>(random() % 8);
            if (at + 1 < bytes.size())
                bytes[at + 1] = char(random() % 2 ? 0x80 : 0x00);
            break;
        }
    }
    return bytes;
}

}  // namespace

TEST(WeekRecordFuzz, RandomMutationsEndInTheArchiveErrorOrARecord)
{
    ServicesTestEnvironment env;
    const week_bytes::WeekSample current;
    const QByteArray seeds[] = {
        week_bytes::BuildWeekRecordObject(25010000, current),
        week_bytes::BuildWeekRecordObject(240300, week_bytes::OlderShapes(current, 240300)),
        week_bytes::BuildWeekRecordObject(1600, week_bytes::OlderShapes(current, 1600), false),
    };
    std::mt19937 random(20251215);
    int loaded = 0;
    int refused = 0;
    for (int i = 0; i < 3000; ++i) {
        const QByteArray& seed = seeds[i % 3];
        if (LoadWeekOrArchiveError(Mutate(seed, random)))
            ++loaded;
        else
            ++refused;
    }
    // Both outcomes occur: the mutations reach past the first bytes.
    EXPECT_GT(loaded, 0);
    EXPECT_GT(refused, 0);
}

TEST(WeekRecordFuzz, HostileCountsAreRefusedWithoutAllocating)
{
    ServicesTestEnvironment env;
    const QByteArray good = week_bytes::BuildWeekRecordObject(25010000, week_bytes::WeekSample());
    ASSERT_TRUE(LoadWeekOrArchiveError(good));
    // Each count in front of a known text is replaced by a huge one.
    struct Case
    {
        const char* name;
        QString firstText;
        int countBytes;
        QByteArray hugeCount;
    };
    const Case cases[] = {
        {"announcement list", QStringLiteral("oa1"), 4, QByteArray::fromHex("f0ffffff")},
        {"away talks", QStringLiteral("away"), 4, QByteArray::fromHex("ffffff7f")},
        {"names array", QStringLiteral("n0"), 2, QByteArray::fromHex("ffff")},
        {"text length", QStringLiteral("Title"), 0, QByteArray()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        week_bytes::ByteWriter text;
        text.Text(c.firstText);
        QByteArray bytes = good;
        const int at = bytes.indexOf(text.Bytes());
        ASSERT_GT(at, 4);
        if (c.countBytes > 0) {
            bytes.replace(at - c.countBytes, c.countBytes, c.hugeCount);
            if (c.countBytes == 2)
                bytes.insert(at, QByteArray::fromHex("ffffff7f")); // FFFF then a u32 count
        } else {
            // FF FE FF, then FF FFFF and a u32 length of two billion characters.
            bytes.replace(at + 3, 1, QByteArray::fromHex("ffffffffffffff7f"));
        }
        try {
            CMemFile file(bytes);
            CArchive ar(&file, CArchive::load);
            std::unique_ptr<CObject> object(ar.ReadObject(RUNTIME_CLASS(CChristianLifeMinistryEntry)));
            ADD_FAILURE() << "loaded";
        } catch (const CArchiveException& e) {
            EXPECT_EQ(e.m_cause, CArchiveException::endOfFile);
        } catch (...) {
            ADD_FAILURE() << "not the archive's error";
        }
    }
}
