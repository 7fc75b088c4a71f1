/*
 * Checks the byte layout of small week records by writing the expected stream by hand and
 * comparing it with what the record stores. Most tests build the stream with ByteWriter and run
 * the record through Store, Load or both, so a changed field order or width shows up as a hex
 * mismatch or a wrong field. Older stream forms are loaded too, to pin which fields they lack and
 * what those fields then hold. The last test leaves streams aside and covers copying a record that
 * owns a vector.
 */
#include "support/ArchiveTestSupport.h"
#include "WeekRecordBytes.h"
#include "midweek/data/AwayTalk.h"
#include "events/BethelSpeakerServiceTalkInfo.h"
#include "events/MemorialInfo.h"
#include "midweek/data/PublicTalkInfo.h"

#include <gtest/gtest.h>

using archive_test::Load;
using archive_test::Store;
using week_bytes::ByteWriter;

namespace {

// The texts all differ from one another and the three numbers differ from the defaults, so a
// swapped or skipped field shows up in the comparison.
MemorialInfo SampleMemorial()
{
    MemorialInfo m;
    m.VideoConferenceHost = CString(u"h");
    m.VideoConferenceCohost = CString(u"c");
    m.ZoomAttendant = CString(u"z");
    m.Chairman = CString(u"ch");
    m.PrayerOpen = CString(u"po");
    m.PrayerClose = CString(u"pc");
    m.Speaker = CString(u"sp");
    m.Theme = CString(u"th");
    m.ImagePath = CString(u"img");
    m.TextBeforeImage = CString(u"tb");
    m.TextAfterImage = CString(u"ta");
    m.PrayerBread = CString(u"pb");
    m.PrayerWine = CString(u"pw");
    m.SongOpen = 7;
    m.SongEnd = 8;
    m.ImageWidthPercent = 60;
    return m;
}

// The texts stand in stream order and match SampleMemorial. Forms 2 and 3 share this run; the
// bread and wine prayers follow it in form 3 alone, so the caller adds them.
void AppendElevenMemorialTexts(ByteWriter& w)
{
    for (const char* t : {"h", "c", "z", "ch", "po", "pc", "sp", "th", "img", "tb", "ta"})
        w.Text(QString::fromLatin1(t));
}

}  // namespace

TEST(MemorialInfo, DefaultsAreSongs25And18AndWidth80)
{
    MemorialInfo m;
    EXPECT_EQ(m.SongOpen, 25);
    EXPECT_EQ(m.SongEnd, 18);
    EXPECT_EQ(m.ImageWidthPercent, 80);
    EXPECT_TRUE(m.PrayerWine.IsEmpty());
}

TEST(MemorialInfo, StoresFormThreeWithWidthBeforeSongs)
{
    ByteWriter w;
    w.U16(3);
    AppendElevenMemorialTexts(w);
    w.Text(QStringLiteral("pb")).Text(QStringLiteral("pw")).U16(60).U16(7).U16(8);
    const MemorialInfo m = SampleMemorial();
    EXPECT_EQ(Store([&](CArchive& ar) { ar << m; }).toHex(), w.Bytes().toHex());

    MemorialInfo loaded;
    Load(w.Bytes(), [&](CArchive& ar) { ar >> loaded; });
    EXPECT_EQ(loaded, m);
}

TEST(MemorialInfo, FormTwoLoadsWithoutBreadAndWinePrayers)
{
    ByteWriter w;
    w.U16(2);
    AppendElevenMemorialTexts(w);
    w.U16(90).U16(1).U16(2);
    // Starting from a filled record shows that loading form 2 empties "pb" and "pw" instead of
    // leaving them in place.
    MemorialInfo loaded = SampleMemorial();
    Load(w.Bytes(), [&](CArchive& ar) { ar >> loaded; });
    EXPECT_EQ(loaded.TextAfterImage, CString(u"ta"));
    EXPECT_TRUE(loaded.PrayerBread.IsEmpty());
    EXPECT_TRUE(loaded.PrayerWine.IsEmpty());
    EXPECT_EQ(loaded.ImageWidthPercent, 90);
    EXPECT_EQ(loaded.SongOpen, 1);
    EXPECT_EQ(loaded.SongEnd, 2);
}

TEST(MemorialInfo, TruncatedFormEndsInEndOfFile)
{
    ByteWriter w;
    // The stream ends after the first of the thirteen texts in form 3, so reading the second one
    // runs out of data.
    w.U16(3).Text(QStringLiteral("h"));
    MemorialInfo loaded;
    try {
        Load(w.Bytes(), [&](CArchive& ar) { ar >> loaded; });
        ADD_FAILURE() << "no error";
    } catch (const CArchiveException& e) {
        EXPECT_EQ(e.m_cause, CArchiveException::endOfFile);
    }
}

TEST(BethelSpeakerServiceTalkInfo, SixTextsThenTwoSongs)
{
    BethelSpeakerServiceTalkInfo b;
    b.VideoConferenceHost = CString(u"1");
    b.VideoConferenceCohost = CString(u"2");
    b.Chairman = CString(u"3");
    b.PrayerOpen = CString(u"4");
    b.Speaker = CString(u"5");
    b.Theme = CString(u"6");
    // The two bytes of each number differ, so swapped bytes show up as well as swapped songs. This
    // record has no form number ahead of its first text.
    b.SongOpen = 0x0102;
    b.SongEnd = 0x0304;
    ByteWriter w;
    for (const char* t : {"1", "2", "3", "4", "5", "6"})
        w.Text(QString::fromLatin1(t));
    w.U16(0x0102).U16(0x0304);
    EXPECT_EQ(Store([&](CArchive& ar) { ar << b; }).toHex(), w.Bytes().toHex());
    BethelSpeakerServiceTalkInfo loaded;
    Load(w.Bytes(), [&](CArchive& ar) { ar >> loaded; });
    EXPECT_EQ(loaded, b);
}

TEST(AwayTalk, FormDependsOnTheRecordVersion)
{
    struct Case
    {
        uint32_t version;
        bool hasConfirmed;
        bool hasNotes;
    };
    // The versions bracket the changes: Confirmed is absent at 24100001 and present at 24100002,
    // while the notes are still absent there and present at 24111200.
    for (const Case& c : {Case{24100001u, false, false}, Case{24100002u, true, false}, Case{24111200u, true, true}}) {
        SCOPED_TRACE(c.version);
        ByteWriter w;
        w.Text(QStringLiteral("Sam")).Text(QStringLiteral("North")).Text(QStringLiteral("12"));
        w.Date({0, 45000.0}).Date({0, 0.5}).Bool(true);
        // The stored value is false because forms without the field load as true; a stored true
        // could not be told from that default.
        if (c.hasConfirmed)
            w.Bool(false);
        if (c.hasNotes)
            w.Text(QStringLiteral("notes"));
        AwayTalk talk;
        // The old text must vanish even when the stream has no notes, so a reused record keeps
        // nothing from before.
        talk.ExchangeNotes = CString(u"old");
        Load(w.Bytes(), [&](CArchive& ar) { talk.Serialize(ar, c.version); });
        EXPECT_EQ(talk.Speaker, CString(u"Sam"));
        EXPECT_EQ(talk.Congregation, CString(u"North"));
        EXPECT_EQ(talk.TalkNumber, CString(u"12"));
        EXPECT_DOUBLE_EQ(static_cast<double>(talk.MeetingDate), 45000.0);
        EXPECT_TRUE(talk.OverrideTime);
        // Older forms load as confirmed.
        EXPECT_EQ(talk.Confirmed, !c.hasConfirmed);
        EXPECT_EQ(talk.ExchangeNotes, c.hasNotes ? CString(u"notes") : CString());
    }
}

TEST(AwayTalk, StoresTheNewestForm)
{
    AwayTalk talk;
    talk.Speaker = CString(u"S");
    talk.Congregation = CString(u"C");
    talk.TalkNumber = CString(u"5");
    talk.ExchangeNotes = CString(u"N");
    talk.MeetingDate = COleDateTime(2025, 1, 5, 0, 0, 0);
    // 30 December 1899 is day zero of COleDateTime, so noon on it is the plain number 0.5 expected
    // in the stream below.
    talk.MeetingTime = COleDateTime(1899, 12, 30, 12, 0, 0);
    talk.Confirmed = true;
    // Version 0 is below the versions that lack Confirmed and the notes on loading, yet both are
    // written: storing does not follow the version passed in.
    const QByteArray bytes = Store([&](CArchive& ar) { talk.Serialize(ar, 0); });
    ByteWriter w;
    w.Text(QStringLiteral("S")).Text(QStringLiteral("C")).Text(QStringLiteral("5"));
    w.Date({0, static_cast<double>(talk.MeetingDate)}).Date({0, 0.5}).Bool(false).Bool(true).Text(QStringLiteral("N"));
    EXPECT_EQ(bytes.toHex(), w.Bytes().toHex());
}

TEST(PublicTalkInfo, CopiesAndSelfAssignmentKeepTheAwayTalks)
{
    PublicTalkInfo info;
    EXPECT_FALSE(info.PublicTalkConfirmed);
    EXPECT_EQ(info.WeekendSongOpen, 0);
    AwayTalk talk;
    talk.Speaker = CString(u"Away");
    info.AwayTalks.push_back(talk);
    info.PublicTalkSpeaker = CString(u"Visitor");

    PublicTalkInfo copy(info);
    EXPECT_EQ(copy, info);
    // Assigning through this reference is the same as info = info. An operator that cleared its
    // vector before copying would lose the talk here.
    PublicTalkInfo& self = info;
    info = self;
    ASSERT_EQ(info.AwayTalks.size(), 1u);
    EXPECT_EQ(info.AwayTalks[0].Speaker, CString(u"Away"));
    // Emptying the copy must not touch the original, which shows that the two own separate
    // vectors.
    copy.AwayTalks.clear();
    EXPECT_EQ(info.AwayTalks.size(), 1u);
}
