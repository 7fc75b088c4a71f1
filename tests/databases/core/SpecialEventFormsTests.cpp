// The special-event windows' rules that need no window.
#include "databases/core/SpecialEventForms.h"

#include <gtest/gtest.h>

// Checks free functions that turn plain values into list positions, reminder numbers, summary
// texts and control positions. Each test builds its own input, so nothing is shared and the tests
// can run in any order. KeepMediaOfKind changes the event it is given in place, while
// ParseReminderInterval reports success by its return value and hands the number back through a
// pointer. The others are judged by what they return.
TEST(SpecialEventForms, ListPositionKeepsDateOrderAndFindsTakenDates)
{
    const std::vector<int> keys = {20250106, 20250308, 20250412};
    struct Case
    {
        int key;
        int index;
        bool taken;
    };
    // Keys are year, month and day in one integer, so numeric order is date order. 20250200 is no
    // real date but falls between the first two keys and gives index 1; 20251231 is past the last
    // key and gives 3, the list's length.
    const Case cases[] = {
        {20250101, 0, false}, {20250106, 0, true}, {20250200, 1, false}, {20250412, 2, true}, {20251231, 3, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        const EventListPosition position = FindEventListPosition(keys, c.key);
        EXPECT_EQ(position.index, c.index);
        EXPECT_EQ(position.taken, c.taken);
    }
    EXPECT_EQ(FindEventListPosition({}, 20250101).index, 0);
}

TEST(SpecialEventForms, ApplyKeepsMediaOnlyForVideoconferences)
{
    for (int kind = 0; kind < 8; ++kind) {
        SCOPED_TRACE(kind);
        SpecialEventInfo event;
        event.MidweekEventType = kind;
        event.ImageWidthPercent = 60;
        event.ImagePath = u"/a.png";
        event.TextBeforeImage = u"before";
        event.VideoconferenceType = 1;
        event.MemorialInfo.Speaker = u"kept";
        KeepMediaOfKind(event);
        // Kinds 4 and 5 keep the picture, text and type. For the rest these are cleared and the
        // width goes to 80 rather than 0, while the memorial data survives for all eight kinds.
        const bool video = kind == 4 || kind == 5;
        EXPECT_EQ(event.ImageWidthPercent, video ? 60 : 80);
        EXPECT_EQ(event.ImagePath.IsEmpty(), !video);
        EXPECT_EQ(event.TextBeforeImage.IsEmpty(), !video);
        EXPECT_EQ(event.VideoconferenceType, video ? 1 : 0);
        EXPECT_EQ(event.MemorialInfo.Speaker, CString(u"kept"));
    }
}

TEST(SpecialEventForms, ReminderIntervalAcceptsOnlyTheUnitsRange)
{
    struct Case
    {
        const char16_t* typed;
        int max;
        bool valid;
    };
    // The maximum belongs to the unit and is itself accepted: 60 passes, 61 fails. Trailing
    // letters fail the whole entry, and the 20-digit number must be refused, not wrapped into
    // range.
    const Case cases[] = {
        {u"1", 60, true},     {u"60", 60, true},  {u"61", 60, false}, {u"0", 24, false},
        {u"", 24, false},     {u"-3", 24, false}, {u"2a", 24, false},
        {u"99999999999999999999", 28, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(CString(c.typed).ToQString().toStdString());
        int value = -1;
        EXPECT_EQ(ParseReminderInterval(c.typed, c.max, &value), c.valid);
        if (c.valid) {
            EXPECT_EQ(value, CString(c.typed).ToQString().toInt());
        }
    }
}

TEST(SpecialEventForms, SummariesNameEveryoneAndTheSongs)
{
    MemorialInfo memorial;
    memorial.VideoConferenceHost = u"Host A";
    memorial.ZoomAttendant = u"Zoom B";
    memorial.PrayerClose = u"Closer C";
    memorial.SongOpen = 20;
    memorial.SongEnd = 0;
    // The lookup supplies the title. Song 20 is padded to "#020"; song 0 means none, so its line
    // is left out altogether.
    const CString text = MemorialSummary(memorial, [](int song) { return song == 20 ? CString(u"Title") : CString(); });
    EXPECT_TRUE(text.ToQString().contains(QStringLiteral("Host: Host A\r\n")));
    EXPECT_TRUE(text.ToQString().contains(QStringLiteral("Zoom Attendant: Zoom B\r\n")));
    EXPECT_TRUE(text.ToQString().contains(QStringLiteral("Concluding Prayer: Closer C\r\n")));
    EXPECT_TRUE(text.ToQString().contains(QStringLiteral("Opening Song: #020 — Title")));
    EXPECT_FALSE(text.ToQString().contains(QStringLiteral("Closing Song"))) << "no song, no line";

    // The summary drops the markup from the text and the folder from the picture's path.
    const CString video = VideoconferenceSummary(u"<b>Watch</b> now", u"/pictures/stream.png", 75, u"Pray");
    EXPECT_TRUE(video.ToQString().contains(QStringLiteral("Watch now")));
    EXPECT_TRUE(video.ToQString().contains(QStringLiteral("stream.png (75%)")));
    EXPECT_FALSE(video.ToQString().contains(QStringLiteral("/pictures")));
}

TEST(SpecialEventForms, SliderAndSongListsBoundStoredValues)
{
    EXPECT_EQ(ImageWidthSliderPosition(0), 50);
    EXPECT_EQ(ImageWidthSliderPosition(75), 75);
    EXPECT_EQ(ImageWidthSliderPosition(180), 100);
    // With 152 entries the valid indexes are 0 to 151, so 152 is the first that selects nothing.
    EXPECT_EQ(SongListIndex(0, 152), 0);
    EXPECT_EQ(SongListIndex(151, 152), 151);
    EXPECT_EQ(SongListIndex(152, 152), -1) << "a song of a newer songbook selects nothing";
    EXPECT_FALSE(EventDateOnly(COleDateTime(2025, 3, 8, 18, 30, 0)) != COleDateTime(2025, 3, 8, 0, 0, 0));
}
