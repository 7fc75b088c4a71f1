/*
 * Checks the colour arithmetic that keeps text and marks legible: luminance and contrast against
 * fixed values first, then the two functions that choose a colour. Each test walks a table of
 * independent rows, and the choosing tests put the row's description in the trace, so a failure
 * names its row. Their results are measured with ContrastRatio against kReadableContrast, so they
 * lean on the ratios that the first test pins down.
 */
#include "services/ReadableColours.h"

#include <gtest/gtest.h>

namespace {

TEST(ReadableColours, ContrastAsTheGuidelinesMeasureIt)
{
    const struct {
        COLORREF a, b;
        double ratio;
    } cases[] = {
        {RGB(0, 0, 0), RGB(255, 255, 255), 21.0},
        {RGB(255, 255, 255), RGB(0, 0, 0), 21.0},
        {RGB(12, 34, 56), RGB(12, 34, 56), 1.0},
        // The usual reference pairs: grey #777777 just misses 4.5 on white, #767676 just makes it.
        {RGB(0x77, 0x77, 0x77), RGB(255, 255, 255), 4.48},
        {RGB(0x76, 0x76, 0x76), RGB(255, 255, 255), 4.54},
        {RGB(0xF5, 0xF5, 0xF5), RGB(0, 255, 255), 1.16},
        // The flags byte of a stored colour is no part of it.
        {0xFF000000 | RGB(0, 0, 0), RGB(255, 255, 255), 21.0},
    };
    // The tolerance of 0.01 fits ratios written to two decimals. The first two rows hold the same
    // pair swapped, so the order of the arguments must not matter.
    for (const auto& c : cases)
        EXPECT_NEAR(ContrastRatio(c.a, c.b), c.ratio, 0.01) << std::hex << c.a << " on " << c.b;
    // Black and white are the ends of the scale: (1.0 + 0.05) / (0.0 + 0.05) gives the 21 expected
    // above.
    EXPECT_DOUBLE_EQ(RelativeLuminance(RGB(0, 0, 0)), 0.0);
    EXPECT_DOUBLE_EQ(RelativeLuminance(RGB(255, 255, 255)), 1.0);
}

TEST(ReadableColours, TextFollowsTheBackgroundWhereItWouldNotRead)
{
    const COLORREF darkText = RGB(0xF5, 0xF5, 0xF5);
    const COLORREF black = RGB(0, 0, 0);
    const COLORREF white = RGB(255, 255, 255);
    const struct {
        const char* what;
        COLORREF background, preferred, shown;
    } cases[] = {
        {"the dark look's text on the conflict mark", RGB(0, 255, 255), darkText, black},
        {"the dark look's text on its own background", RGB(0x24, 0x24, 0x24), darkText, darkText},
        {"the light look's text on the conflict mark", RGB(0, 255, 255), black, black},
        {"the light look's text on a dark blue tint", RGB(0, 0, 128), black, white},
        {"a colour of its own that reads stays", RGB(255, 255, 255), RGB(0, 0, 200), RGB(0, 0, 200)},
        {"grey on mid grey: the better of black and white", RGB(0x80, 0x80, 0x80), RGB(0x90, 0x90, 0x90), black},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const COLORREF shown = ReadableTextColour(c.background, c.preferred);
        EXPECT_EQ(shown, c.shown);
        // On the mid grey row black reaches about 5.3 and white only about 3.9, so black has to
        // win there.
        EXPECT_GE(ContrastRatio(shown, c.background), kReadableContrast);
    }
}

TEST(ReadableColours, MarksKeepTheirHueAndRead)
{
    const struct {
        const char* what;
        COLORREF colour, background;
    } cases[] = {
        {"blue on the dark list: lightened", 0x02FF0000, RGB(0x33, 0x33, 0x33)},
        {"red on the dark list: lightened", 0x020000FF, RGB(0x33, 0x33, 0x33)},
        {"yellow on white: darkened", RGB(255, 255, 0), RGB(255, 255, 255)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const COLORREF shown = ReadableColourOn(c.colour, c.background);
        EXPECT_GE(ContrastRatio(shown, c.background), kReadableContrast);
        EXPECT_EQ(shown & 0xFF000000, c.colour & 0xFF000000) << "the flags stay";
        // The channel that was strongest still is: the mark keeps its hue.
        const BYTE in[] = {GetRValue(c.colour), GetGValue(c.colour), GetBValue(c.colour)};
        const BYTE out[] = {GetRValue(shown), GetGValue(shown), GetBValue(shown)};
        // Every ordered pair of channels is compared. A strict order in the input may become a tie
        // but may not turn round; channels that start equal are not checked.
        for (int i = 0; i < 3; ++i) {
            for (int j = 0; j < 3; ++j) {
                if (in[i] > in[j]) {
                    EXPECT_GE(out[i], out[j]) << i << " " << j;
                }
            }
        }
    }
    EXPECT_EQ(ReadableColourOn(RGB(0, 0, 200), RGB(255, 255, 255)), RGB(0, 0, 200)) << "a mark that reads stays";
}

}  // namespace
