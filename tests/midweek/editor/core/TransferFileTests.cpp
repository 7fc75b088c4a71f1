// The transfer file against byte fixtures written by hand from its layout; the week objects come
// from the week record's byte table.
#include "midweek/data/WeekRecordTable.h"
#include "midweek/editor/core/TransferFile.h"
#include "services/ServicesTestSupport.h"
#include "support/ArchiveTestSupport.h"

#include <gtest/gtest.h>

#include <gsl/narrow>

namespace transfer_file_test {

using archive_test::ArchiveCause;
using archive_test::Hex;
using archive_test::Load;
using archive_test::Store;

// The path built from "transfer/" and the name is a temporary QByteArray, and its constData()
// pointer lasts only until the end of this full expression, so the load has to happen in the same
// statement.
QByteArray Fixture(const char* name)
{
    return week_bytes::LoadHexFixture((QByteArray("transfer/") + name).constData());
}

week_bytes::WeekSample SecondWeek()
{
    week_bytes::WeekSample s;
    // Status 0 plus the day number 45670, counted from 30 December 1899, gives 13 January 2025,
    // the date the full-file test expects for its second week.
    s.WeekDate = {0, 45670.0};
    return s;
}

// The second week in the same archive: its class and the demonstration class are references.
QByteArray SecondWeekObject()
{
    week_bytes::ByteWriter demoTag;
    demoTag.NewClassTag(1, "CDemoItem");
    QByteArray body = week_bytes::BuildWeekRecordBody(CChristianLifeMinistryEntry::CurrentVersion, SecondWeek());
    // An MFC archive numbers classes and objects in one sequence as they first appear, so the
    // first week takes 1 for its class and 2 for itself, and the demonstration class gets 3. A
    // later use is a 16-bit tag of 0x8000 plus the index: 0x8003, stored low byte first as 03 80.
    // Anything that adds an archived class or object before this point shifts these numbers.
    body.replace(demoTag.Bytes(), Hex("03 80"));
    week_bytes::ByteWriter w;
    w.ClassIndexTag(1).U32(CChristianLifeMinistryEntry::CurrentVersion).Raw(body);
    return w.Bytes();
}

// The order of the parts matters: the event bytes directly follow the week they belong to, and the
// second week must come after the first because its class tags refer back to it. The tail closes
// the second week, which has no event.
QByteArray FullFile()
{
    return Fixture("full-head.hex") +
           week_bytes::BuildWeekRecordObject(CChristianLifeMinistryEntry::CurrentVersion, week_bytes::WeekSample()) +
           Fixture("full-event.hex") + SecondWeekObject() + Fixture("full-tail.hex");
}

// Archive exceptions pass through to the caller, which is how the damage tests get at their cause
// through ArchiveCause.
TransferFileContents Read(const QByteArray& bytes)
{
    TransferFileContents contents;
    Load(bytes, [&](CArchive& ar) { ReadTransferArchive(ar, contents); });
    return contents;
}

QByteArray Write(const TransferFileContents& contents)
{
    return Store([&](CArchive& ar) { WriteTransferArchive(ar, contents); });
}

// GoogleTest builds a new fixture object for each test, so env is set up before every test body
// and destroyed after it.
class TransferFileTest : public ::testing::Test
{
protected:
    ServicesTestEnvironment env;
};


TEST_F(TransferFileTest, MinimalFileReadsAndIsWrittenByteForByte)
{
    const QByteArray bytes = Fixture("minimal.hex");
    // Stops here if the fixture is empty, so that a fixture problem isn't reported as an
    // end-of-file error from the reader.
    ASSERT_FALSE(bytes.isEmpty());
    const TransferFileContents contents = Read(bytes);
    EXPECT_EQ(contents.Version, 300);
    EXPECT_TRUE(contents.Options.ImportMode);
    EXPECT_TRUE(contents.Options.Midweek);
    EXPECT_FALSE(contents.Options.MidweekAudioVisual);
    EXPECT_TRUE(contents.Options.MidweekStudents);
    EXPECT_FALSE(contents.Options.Weekend);
    ASSERT_EQ(contents.Options.Weeks.size(), 1u);
    EXPECT_EQ(contents.Options.Weeks[0], COleDateTime(2025, 1, 6, 0, 0, 0));
    EXPECT_TRUE(contents.Publishers.empty());
    EXPECT_TRUE(contents.Weeks.empty());
    // Comparing hex strings instead of raw bytes makes a mismatch readable in the test output.
    EXPECT_EQ(Write(contents).toHex().toStdString(), bytes.toHex().toStdString());
}

TEST_F(TransferFileTest, FullFileReadsEveryRecordAndIsWrittenByteForByte)
{
    const QByteArray bytes = FullFile();
    const TransferFileContents c = Read(bytes);

    ASSERT_EQ(c.Publishers.size(), 1u);
    const TransferPublisher& p = c.Publishers[0];
    EXPECT_EQ(p.Name, CString(u"Ann Lee"));
    EXPECT_EQ(p.Notes, CString(u"n"));
    EXPECT_EQ(p.Gender, 1);
    EXPECT_EQ(p.AppointedAs, 0);
    EXPECT_EQ(p.ServingAs, 2);
    EXPECT_TRUE(p.AssignedToCongregation);
    EXPECT_FALSE(p.AssignedToForeignGroup);
    // The pattern is uneven, with entries 0, 2 and 10 to 13 set, so flags read one place off would
    // not compare equal.
    const std::array<bool, 14> flags = {true, false, true, false, false, false, false,
                                        false, false, false, true, true, true, true};
    EXPECT_EQ(p.Flags, flags);
    EXPECT_TRUE(p.AvailableMidweek);
    EXPECT_FALSE(p.AvailableWeekend);

    ASSERT_EQ(c.Congregations.size(), 1u);
    const TransferCongregation& g = c.Congregations[0];
    EXPECT_EQ(g.Name, CString(u"Eastside"));
    EXPECT_EQ(g.Notes, CString(u"cn"));
    EXPECT_EQ(g.Memos[0], CString(u"m1"));
    EXPECT_EQ(g.Coordinator, CString(u"Cy"));
    EXPECT_EQ(g.CoordinatorMemos[4], CString(u"k5"));
    EXPECT_EQ(g.LocationMap, CString(u"map"));
    EXPECT_EQ(g.CongregationLink, CString(u"lnk"));
    EXPECT_EQ(g.MidweekMeetingDay, 4);
    // Times of day are fractions of a day: 0.8125 × 24 = 19.5, or 19:30, and 0.4375 below is
    // 10:30.
    EXPECT_EQ(g.MidweekMeetingTime, COleDateTime(0.8125));
    EXPECT_EQ(g.LastInvited, COleDateTime(2024, 11, 4, 0, 0, 0));
    EXPECT_EQ(g.WeekendMeetingTime, COleDateTime(0.4375));
    EXPECT_FALSE(g.TimeChanges.NoTimeChanges);
    ASSERT_EQ(g.TimeChanges.Changes.size(), 1u);
    EXPECT_EQ(g.TimeChanges.Changes[0].Months, 3);
    ASSERT_EQ(g.Speakers.size(), 1u);
    const TransferSpeaker& s = g.Speakers[0];
    EXPECT_EQ(s.Name, CString(u"Sam"));
    EXPECT_TRUE(s.MinisterialServant);
    EXPECT_FALSE(s.NotAvailableAtAll);
    ASSERT_EQ(s.UnavailableDates.size(), 1u);
    EXPECT_EQ(s.UnavailableDates[0], COleDateTime(2025, 1, 8, 0, 0, 0));
    const std::vector<TransferSpeakerTalk> talks = {{42, true}, {7, false}};
    EXPECT_EQ(s.Talks, talks);

    ASSERT_EQ(c.Weeks.size(), 2u);
    const TransferWeekBlock& first = c.Weeks[0];
    ASSERT_TRUE(first.Record);
    EXPECT_EQ(first.Record->WeekDate, COleDateTime(2025, 1, 6, 0, 0, 0));
    ASSERT_TRUE(first.EventFound);
    const SpecialEventInfo& e = first.Event;
    EXPECT_EQ(e.EventDate, COleDateTime(2025, 1, 8, 0, 0, 0));
    EXPECT_EQ(e.MidweekEventType, MWBMemorial);
    EXPECT_EQ(e.TMBLEventType, 1);
    EXPECT_EQ(e.Description, CString(u"Memorial"));
    EXPECT_EQ(e.Location, CString(u"Hall"));
    EXPECT_EQ(e.Start, COleDateTime(2025, 1, 8, 18, 0, 0));
    EXPECT_EQ(e.SetReminder, 1);
    EXPECT_EQ(e.ReminderUnit, 1);
    EXPECT_EQ(e.ReminderInterval, 2);
    EXPECT_EQ(e.GroupCommand, 35114);
    EXPECT_EQ(e.ImageWidthPercent, 65);
    EXPECT_EQ(e.ImagePath, CString(u"vc.png"));
    EXPECT_EQ(e.TextBeforeImage, CString(u"tb"));
    EXPECT_EQ(e.VideoconferenceType, 1);
    EXPECT_EQ(e.BethelSpeakerServiceTalkInfo.SongOpen, 11);
    EXPECT_EQ(e.MemorialInfo.Chairman, CString(u"ch"));
    EXPECT_EQ(e.MemorialInfo.ImagePath, CString(u"mem.jpg"));
    EXPECT_EQ(e.MemorialInfo.ImageWidthPercent, 70);
    // In the file a four-byte length precedes these bytes, 04 00 00 00 for this picture; the
    // damage test patches that length.
    EXPECT_EQ(first.MemorialImage, Hex("DE AD BE EF"));
    EXPECT_EQ(first.VideoconferenceImage, Hex("01 02 03"));
    const TransferWeekBlock& second = c.Weeks[1];
    ASSERT_TRUE(second.Record);
    EXPECT_EQ(second.Record->WeekDate, COleDateTime(2025, 1, 13, 0, 0, 0));
    EXPECT_FALSE(second.EventFound);

    // Equality here also covers the class references: both weeks must be written through one
    // archive, or the second would carry its full class name again instead of an index.
    EXPECT_EQ(Write(c).toHex().toStdString(), bytes.toHex().toStdString());
}

TEST_F(TransferFileTest, EveryTruncationIsAnArchiveError)
{
    const QByteArray bytes = FullFile();
    // Covers each proper prefix, from the empty file to one byte short. The full length is left
    // out because it reads successfully. A reader that took missing data for an empty list or an
    // optional ending would fail at some length.
    for (qsizetype length = 0; length < bytes.size(); ++length) {
        SCOPED_TRACE(length);
        EXPECT_EQ(ArchiveCause([&] { Read(bytes.left(length)); }), CArchiveException::endOfFile);
    }
}

TEST_F(TransferFileTest, DamagedFieldsAreArchiveErrors)
{
    const QByteArray head = Fixture("full-head.hex");
    const QByteArray minimal = Fixture("minimal.hex");
    // 0E 00 is the count 14, low byte first, and 01 00 01 are the first three flags. Offsets found
    // in the head also hold in the full file, because the head comes first there.
    const qsizetype flagCount = head.indexOf(Hex("0E 00 01 00 01"));
    // The count 1 is followed by the start of the name "Eastside": the Unicode string mark FF FE
    // FF, the length 8 and the letter E. The longer pattern keeps the search from stopping at some
    // other 01 00.
    const qsizetype congregationCount = head.indexOf(Hex("01 00 FF FE FF 08 45"));
    // An archived date takes 12 bytes, a four-byte status and an eight-byte double, which leaves 3
    // bytes for the found mark and the version.
    const qsizetype eventType = 15;  // after found, version and date
    // indexOf returns -1 when the pattern is missing, so a changed fixture stops the test here
    // instead of patching the wrong place.
    ASSERT_GT(flagCount, 0);
    ASSERT_GT(congregationCount, 0);
    // Takes the bytes by value, so the source stays intact for the other cases, and overwrites
    // exactly two bytes, so nothing after them moves.
    auto with = [](QByteArray bytes, qsizetype at, const char* hex) { return bytes.replace(at, 2, Hex(hex)); };
    QByteArray foreignClass = FullFile();
    // The replacement name has the same length, so the stored name length stays right and only the
    // class lookup can fail.
    foreignClass.replace(QByteArray("CChristianLifeMinistryEntry"), QByteArray("CChristianLifeMinistryEntrz"));
    QByteArray hugeImage = FullFile();
    // The length becomes 0x7FFFFFFF, the largest signed 32-bit value, with only a few real bytes
    // behind it. The reader has to report the end of the file, not fail while allocating that
    // much.
    hugeImage.replace(Hex("04 00 00 00 DE AD BE EF"), Hex("FF FF FF 7F DE AD BE EF"));
    const QByteArray week1 =
        week_bytes::BuildWeekRecordObject(CChristianLifeMinistryEntry::CurrentVersion, week_bytes::WeekSample());
    // The event is patched on its own because eventType counts from its first byte. That case
    // needs no second week or tail, since reading should stop at the bad type.
    const QByteArray event = Fixture("full-event.hex");

    const struct
    {
        const char* name;
        QByteArray bytes;
        int cause;
    } cases[] = {
        {"flag count above 14", with(FullFile(), flagCount, "0F 00"), CArchiveException::badIndex},
        {"congregation count beyond the file", with(FullFile(), congregationCount, "FF FF"), CArchiveException::endOfFile},
        {"week count beyond the file", with(minimal, 7, "FF FF"), CArchiveException::endOfFile},
        {"a class that is not a week", foreignClass, CArchiveException::badClass},
        {"a picture larger than the file", hugeImage, CArchiveException::endOfFile},
        {"an unknown event type", head + week1 + with(event, eventType, "09 00"), CArchiveException::badIndex},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(ArchiveCause([&] { Read(c.bytes); }), c.cause);
    }
}

TEST_F(TransferFileTest, OlderVersionStopsAfterTheVersion)
{
    // 2B 01 is 0x012B, or 299, one below the version in the minimal file. With no bytes after it,
    // any further read would throw and fail the test.
    const TransferFileContents contents = Read(Hex("2B 01"));
    EXPECT_EQ(contents.Version, 299);
    EXPECT_TRUE(contents.Options.Weeks.empty());
}

TEST_F(TransferFileTest, WritersRefuseValuesTheFieldsCannotHold)
{
    TransferPublisher publisher;
    // gsl::narrow throws when a conversion would change the value. 70000 does not fit in 16 bits
    // and would wrap to 4464.
    publisher.Gender = 70000;
    SpecialEventInfo reminder;
    reminder.SetReminder = 2;
    SpecialEventInfo unit;
    unit.ReminderUnit = -1;
    TransferSpeaker speaker;
    // 0x10000 is 65536, one more than a 16-bit count can hold; cut to 16 bits it would become 0
    // and the talks would be lost on reading.
    speaker.Talks.resize(0x10000);
    EXPECT_THROW(Store([&](CArchive& ar) { ar << publisher; }), gsl::narrowing_error);
    EXPECT_THROW(Store([&](CArchive& ar) { ar << reminder; }), gsl::narrowing_error);
    EXPECT_THROW(Store([&](CArchive& ar) { ar << unit; }), gsl::narrowing_error);
    EXPECT_THROW(Store([&](CArchive& ar) { ar << speaker; }), gsl::narrowing_error);
}

TEST_F(TransferFileTest, LengthPrefixOfLongStrings)
{
    TransferSpeaker speaker;
    // 254 is the longest length MFC stores in a single byte after the FF FE FF mark. From 255 on,
    // that byte is FF and a 16-bit length follows, so the two strings sit on either side of the
    // switch.
    speaker.Name = CString(QString(254, QLatin1Char('a')));
    speaker.Notes = CString(QString(255, QLatin1Char('b')));
    const QByteArray bytes = Store([&](CArchive& ar) { ar << speaker; });
    EXPECT_EQ(bytes.left(4), Hex("FF FE FF FE"));
    // Skips the four prefix bytes and 254 two-byte characters to reach the prefix of Notes: the
    // mark, the escape FF, then 255 as FF 00.
    EXPECT_EQ(bytes.mid(4 + 254 * 2, 6), Hex("FF FE FF FF FF 00"));
    // No dates and no talks: the two zero counts end the record.
    EXPECT_EQ(bytes.right(10), Hex("FF FE FF 00  00 00  00 00 00 00"));
}

}  // namespace transfer_file_test
