// The Insert Date dialog's choices as date field codes, its preview date and its format matching.
#include "rota/reports/core/InsertDateCodes.h"

#include "services/ServicesTestSupport.h"
#include "support/TestDates.h"

#include <gtest/gtest.h>

namespace {

using test_support::Day;

TEST(InsertDateCodesTest, ChoicesGiveTheirCodes)
{
    struct Case
    {
        int source, style;
        const char16_t* format;
        const char16_t* code;
    };
    // Sources 0, 1 and 2 end in 1, 2 and G, and styles 0, 1 and 2 add nothing, A, or C with the
    // format in brackets. The style letter goes before a digit but after G, so style 1 gives $MA1
    // for source 0 and $MGA for source 2.
    const Case cases[] = {
        {0, 0, u"", u"$M1"},          {1, 0, u"", u"$M2"},         {2, 0, u"", u"$MG"},
        {0, 1, u"", u"$MA1"},         {1, 1, u"", u"$MA2"},        {2, 1, u"", u"$MGA"},
        {0, 2, u"%d %b", u"$MC1[%d %b]"}, {1, 2, u"%Y", u"$MC2[%Y]"}, {2, 2, u"%#d/%#m", u"$MGC[%#d/%#m]"},
        // Any other source is the meeting date; an unknown conversion is made harmless.
        {7, 2, u"%d %q", u"$MGC[%d %%q]"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(MakeDateFieldCode({c.source, c.style, CString(c.format)}), c.code) << c.source << "/" << c.style;
}

TEST(InsertDateCodesTest, PreviewDateAndSamples)
{
    ServicesTestEnvironment env;
    // All four dates differ, so returning the wrong one cannot pass by coincidence.
    const COleDateTime start = Day(2025, 5, 5), end = Day(2025, 6, 30), meeting = Day(2025, 5, 14), today = Day(2025, 1, 2);
    EXPECT_EQ(GetPreviewDate(InsertDateToday, 1, start, end, meeting, today), today);
    EXPECT_EQ(GetPreviewDate(InsertDateRota, 0, start, end, meeting, today), start);
    EXPECT_EQ(GetPreviewDate(InsertDateRota, 1, start, end, meeting, today), end);
    EXPECT_EQ(GetPreviewDate(InsertDateMidweek, 2, start, end, meeting, today), meeting);
    // Index 5 matches no meeting choice, so the result falls back to today's date.
    EXPECT_EQ(GetPreviewDate(InsertDateMidweek, 5, start, end, meeting, today), today);

    // The same %Y is passed each time to show that only style 2 uses the typed format; styles 0
    // and 1 give fixed month formats, and unknown style 9 gives an empty one.
    EXPECT_EQ(GetSampleFormat({0, 0, CString(u"%Y")}), u"%B");
    EXPECT_EQ(GetSampleFormat({0, 1, CString(u"%Y")}), u"%b");
    EXPECT_EQ(GetSampleFormat({0, 2, CString(u"%Y")}), u"%Y");
    EXPECT_EQ(GetSampleFormat({0, 9, CString(u"%Y")}), u"");
    EXPECT_EQ(MakeSampleText(start, CString(u"%d %B %Y")), u"Sample: 05 May 2025");
}

TEST(InsertDateCodesTest, TypedFormatSelectsItsListEntry)
{
    EXPECT_EQ(FindMatchingDateFormat(CString(u"%d/%m/%y")), 1);
    EXPECT_EQ(FindMatchingDateFormat(CString(u"%d %b")), 9);
    EXPECT_EQ(FindMatchingDateFormat(CString(u"%b %d, %Y")), 11);
    // Text that matches no entry gives 0, as empty text does.
    EXPECT_EQ(FindMatchingDateFormat(CString(u"%D %B")), 0);
    EXPECT_EQ(FindMatchingDateFormat(CString()), 0);
}

}  // namespace
