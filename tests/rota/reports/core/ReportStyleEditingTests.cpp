// What the report settings window, the headings window and the calendars pane work out without a
// window: the fields behind the lists, the controls that go together, the sample's background,
// the headings lines written back, and the calendars text.
#include "midweek/reports/core/MidweekCalendarDriver.h"
#include "rota/editor/core/ColumnHeadings.h"
#include "rota/editor/core/DutyRota.h"
#include "rota/reports/core/ReportHeadings.h"
#include "rota/reports/core/ReportStyleEditing.h"

#include "services/ServicesTestSupport.h"
#include "support/TestDates.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

using test_support::Day;

// Addresses are compared rather than values, so an index that leads to the wrong field fails even
// when two colours happen to be equal.
TEST(ReportStyleEditing, ListItemsEditTheirOwnFields)
{
    ReportStyleSettings s;
    // The place in this array is the index the background list uses, so its order is part of the
    // check. It holds eight members and the loop below runs to ReportBackgroundCount; a new list
    // item needs a new entry here, or the loop reads past the end.
    COLORREF ReportStyleSettings::*backgrounds[] = {&ReportStyleSettings::Heading,  &ReportStyleSettings::Date,
                                                    &ReportStyleSettings::EvenBack, &ReportStyleSettings::OddBack,
                                                    &ReportStyleSettings::Highlight, &ReportStyleSettings::Event,
                                                    &ReportStyleSettings::Notes,    &ReportStyleSettings::Empty};
    for (int i = 0; i < ReportBackgroundCount; ++i)
        EXPECT_EQ(ReportBackgroundField(s, i), &(s.*backgrounds[i])) << i;
    // One step outside the range on either side gives null, so a caller with no selection (-1)
    // must test the pointer before using it.
    EXPECT_EQ(ReportBackgroundField(s, -1), nullptr);
    EXPECT_EQ(ReportBackgroundField(s, ReportBackgroundCount), nullptr);
    // Index 5 is the Event entry of the array above.
    EXPECT_EQ(ReportBackgroundLabel(5), 448u);

    // The font list has an order of its own: 0 heading, 1 general, 2 title, 3 event, 4 notes. The
    // result is a pair of pointers into s, so writing through them changes the settings
    // themselves.
    const ReportFontField general = ReportFontOf(s, 1);
    EXPECT_EQ(general.font, &s.GeneralFont);
    EXPECT_EQ(general.colour, &s.GeneralFontColour);
    EXPECT_EQ(ReportFontOf(s, 0).font, &s.HeadingFont);
    EXPECT_EQ(ReportFontOf(s, 2).colour, &s.TitleFontColour);
    EXPECT_EQ(ReportFontOf(s, 3).font, &s.EventFont);
    EXPECT_EQ(ReportFontOf(s, 4).colour, &s.NotesFontColour);
    // The first index past the fonts gives a pair with both pointers null, not one half filled.
    EXPECT_EQ(ReportFontOf(s, 5).font, nullptr);
    EXPECT_EQ(ReportFontOf(s, 5).colour, nullptr);
}

TEST(ReportStyleEditing, ControlsThatGoTogether)
{
    // The first four members are the choices made in the window, the last three the controls
    // expected to be enabled for them.
    struct Case
    {
        int frame, grid, size;
        bool separate;
        bool sizeOn, bordersOn, separatorOn;
    };
    // The rows show three separate rules. The size control needs a frame or a grid other than 0,
    // the border kinds need a size other than 0, and the separator follows its own check box. In
    // the third row frame 3 enables the size, while size 0 still turns the borders off.
    const Case cases[] = {
        {0, 0, 1, true, false, true, true},   // both "None": no size
        {0, 3, 1, true, true, true, true},
        {3, 0, 0, false, true, false, false}, // size 0: no border kinds
        {0, 0, 0, false, false, false, false},
    };
    for (const Case& c : cases) {
        const ReportStyleEnables e = GetReportStyleEnables(c.frame, c.grid, c.size, c.separate);
        EXPECT_EQ(e.size, c.sizeOn) << c.frame << c.grid << c.size;
        EXPECT_EQ(e.borders, c.bordersOn) << c.frame << c.grid << c.size;
        EXPECT_EQ(e.separator, c.separatorOn) << c.separate;
    }
}

TEST(ReportStyleEditing, SampleBackgroundAndFontHeight)
{
    // A COLORREF is laid out as 0x00BBGGRR, so 0x800000 is half-strength blue and 0x00FFFF is full
    // red and green. True means the sample is drawn on black. For the greys the limit lies between
    // 127/255 = 0.498 and 128/255 = 0.502.
    EXPECT_FALSE(SampleOnBlack(0x800000));  // dark blue on white
    EXPECT_TRUE(SampleOnBlack(0x00FFFF));   // yellow on black
    EXPECT_FALSE(SampleOnBlack(0x000000));
    EXPECT_TRUE(SampleOnBlack(0xFFFFFF));
    EXPECT_TRUE(SampleOnBlack(0x808080));   // just above one half
    EXPECT_FALSE(SampleOnBlack(0x7F7F7F));  // just below

    // A point is 1/72 inch, so 12 points at 96 dpi are 12 * 96 / 72 = 16 pixels. The result is
    // negative because Windows reads a negative font height as character height without the
    // internal leading. The sign of the input is dropped, so -12 gives the same -16.
    EXPECT_EQ(PointsToPixelHeight(12, 96), -16);
    EXPECT_EQ(PointsToPixelHeight(-12, 96), -16);
    EXPECT_EQ(PointsToPixelHeight(10, 120), -17);  // 16.67 rounds up
    EXPECT_EQ(PointsToPixelHeight(0, 96), 0);
}

// Both names are passed in each case, so it is the empty or filled id alone that decides whether a
// calendar is mentioned.
TEST(CalendarsInUse, PaneTextForEachChoice)
{
    ServicesTestEnvironment env;
    struct Case
    {
        const char16_t* googleId;
        const char16_t* outlookId;
        const char16_t* text;
    };
    const Case cases[] = {
        {u"", u"", u"None"},
        {u"g1", u"", u"Google: Family"},
        {u"", u"o1", u"Outlook: Work"},
        {u"g1", u"o1", u"Google: Family / Outlook: Work"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CalendarsInUseText(CString(c.googleId), CString(u"Family"), CString(c.outlookId), CString(u"Work")),
                  CString(c.text));
}

// A January rota with two sound columns, the platform column hidden, and a notes row.
CDutyRota ReportHeadingsRota()
{
    CDutyRota rota;
    // The settings are filled in by hand, so the tests need no rota file.
    rota.m_nWeekendMeetingDay = 7;
    rota.m_nMidweekMeetingDay = 4;
    rota.m_nNumSoundUsers = 2;
    rota.m_bExcludePlatformColumn = 1;
    rota.m_arrSoundNames = {CString(u"Al"), CString(u"Bo")};
    rota.m_strDefaultNotesText = u"notes";
    rota.m_strReportTitle = u"Duties";
    // The first character of a heading is an alignment mark and not text; the tests below show '='
    // for centre and '>' for right. The array is indexed by column id, while the grid is addressed
    // by the position that ColumnOf gives for an id.
    for (int id = 0; id < 19; ++id)
        rota.m_arrHeadings.push_back(CString(QStringLiteral("<H%1").arg(id)));
    rota.m_dtStart = Day(2025, 1, 1);
    rota.m_dtEnd = Day(2025, 1, 31);
    rota.BuildNewSchedule();
    // The modified flag starts clear, so a later IsModified reports only what the test did.
    rota.ClearModified();
    return rota;
}

TEST(ReportHeadings, ShownColumnsOnlyWithTheirAlignment)
{
    CDutyRota rota = ReportHeadingsRota();
    // Without this assertion the loop below could pass or fail for a reason that has nothing to do
    // with hiding.
    const int platform = rota.ColumnOf(5);
    ASSERT_TRUE(rota.IsColumnHidden(platform));
    const int sound2 = rota.ColumnOf(2);
    rota.SetColumnHeading(sound2, CString(u"=Sound Two"));

    const std::vector<ReportHeadingLine> lines = GetReportHeadingLines(rota);
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines.front().column, 0);
    for (const ReportHeadingLine& line : lines)
        EXPECT_NE(line.column, platform);
    // The line is searched by its column, because hidden columns are left out and a line's index
    // therefore need not equal its column position.
    const auto second = std::find_if(lines.begin(), lines.end(), [&](const ReportHeadingLine& l) { return l.column == sound2; });
    ASSERT_NE(second, lines.end());
    // The '=' mark has been taken off the text and turned into the format flag.
    EXPECT_EQ(second->text, CString(u"Sound Two"));
    EXPECT_EQ(second->format, HeadingFormatCentre);

    // A column the editor shows at width 0 is left out too.
    std::vector<int> widths(static_cast<size_t>(rota.GetColumnCount()), 60);
    // The widths are indexed by column position, one for each column; 60 merely stands for a
    // visible width.
    widths[static_cast<size_t>(sound2)] = 0;
    for (const ReportHeadingLine& line : GetReportHeadingLines(rota, widths))
        EXPECT_NE(line.column, sound2);
}

TEST(ReportHeadings, LinesGivenBackUnchangedChangeNothing)
{
    CDutyRota rota = ReportHeadingsRota();
    rota.ClearModified();
    // This is a copy, so the comparison below is with the headings as they were before the lines
    // were applied.
    const std::vector<CString> headings = rota.m_arrHeadings;
    ApplyReportHeadings(rota, GetReportHeadingLines(rota), rota.m_strReportTitle);
    EXPECT_FALSE(rota.IsModified());
    EXPECT_EQ(rota.m_arrHeadings, headings);
    // Row 0 is the heading row. Its cells carry modified flags of their own, which an unchanged
    // round trip must leave clear as well.
    for (int c = 0; c < rota.GetColumnCount(); ++c)
        EXPECT_EQ(rota.GetItemState(0, c) & RotaCellModified, 0u) << c;

    // An alignment alone is a change.
    std::vector<ReportHeadingLine> lines = GetReportHeadingLines(rota);
    // The second argument holds the bits to set and the third the bits to clear. The text stays
    // the same, so only the format can cause the change.
    lines.front().format = AlignHeadingFormat(lines.front().format, HeadingFormatRight, HeadingFormatCentre);
    ApplyReportHeadings(rota, lines, rota.m_strReportTitle);
    EXPECT_TRUE(rota.IsModified());
}

TEST(ReportHeadings, LinesGoBackIntoTheRowTheDocumentAndTheTitle)
{
    CDutyRota rota = ReportHeadingsRota();
    const int platform = rota.ColumnOf(5);
    const CString platformHeading = rota.m_arrHeadings[5];
    const int sound2 = rota.ColumnOf(2);
    std::vector<ReportHeadingLine> lines = GetReportHeadingLines(rota);
    for (ReportHeadingLine& line : lines)
        if (line.column == sound2) {
            line.text = u"Second Sound";
            line.format = AlignHeadingFormat(line.format, HeadingFormatRight, HeadingFormatCentre);
        }
    // This column lies beyond the last one. Applying the lines has to skip it instead of writing
    // outside the grid.
    lines.push_back({CString(u"ignored"), 0, rota.GetColumnCount() + 3});
    ApplyReportHeadings(rota, lines, CString(u"Duties $M1"));

    EXPECT_TRUE(rota.IsModified());
    // The title is stored with its field code unexpanded.
    EXPECT_EQ(rota.m_strReportTitle, CString(u"Duties $M1"));
    // One edited line lands in three places: the text without a mark in row 0, the alignment of
    // the column, and the marked string in m_arrHeadings. The first two go by position, the last
    // by id 2.
    EXPECT_EQ(rota.GetItemText(0, sound2), CString(u"Second Sound"));
    EXPECT_EQ(rota.GetColumnAlignment(sound2), 1);
    EXPECT_EQ(rota.m_arrHeadings[2], CString(u">Second Sound"));
    // The hidden platform column is not touched.
    EXPECT_EQ(rota.m_arrHeadings[5], platformHeading);
    EXPECT_TRUE(rota.IsColumnHidden(platform));

    // Alignment buttons: centre clears right, left clears both.
    EXPECT_EQ(AlignHeadingFormat(HeadingFormatRight, HeadingFormatCentre, HeadingFormatRight), HeadingFormatCentre);
    // Left has no bit of its own, so choosing it sets 0 and clears the other two.
    EXPECT_EQ(AlignHeadingFormat(HeadingFormatCentre, 0, HeadingFormatCentre | HeadingFormatRight), 0u);
}

}  // namespace
