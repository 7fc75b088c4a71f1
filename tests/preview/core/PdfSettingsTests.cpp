/*
 * Checks that PDF settings survive a trip through the application profile, that unusable stored
 * values fall back, and that page size, margins and scale decide the orientation. The storage
 * tests each create their own ServicesTestEnvironment before calling Load or Save, since both work
 * on the profile it provides. The geometry tests need no environment, because they fill a
 * PdfSettings directly and only calculate with it.
 */
#include "preview/core/PdfSettings.h"

#include "services/ServicesTestSupport.h"

#include <gtest/gtest.h>

namespace {

TEST(PdfSettings, FreshProfileGivesTheDefaults)
{
    ServicesTestEnvironment env;
    const PdfSettings settings = PdfSettings::Load();
    // Load on an empty profile must agree with a default-constructed object. The literal values
    // after it catch a change that alters both in the same way.
    EXPECT_EQ(settings, PdfSettings{});
    EXPECT_EQ(settings.orientation, 0);
    EXPECT_EQ(settings.paperSize, 0);
    EXPECT_EQ(settings.scale, 100);
    EXPECT_EQ(settings.marginTop, 20);
    EXPECT_EQ(settings.marginRight, 20);
    EXPECT_TRUE(settings.backgroundGraphics);
}

TEST(PdfSettings, SavedValuesComeBackUnderTheirKeys)
{
    ServicesTestEnvironment env;
    PdfSettings settings;
    settings.orientation = 1;
    settings.paperSize = 1;
    settings.scale = 55;
    // Zero is a valid margin and must come back as 0, not as the default of 20.
    settings.marginTop = 0;
    settings.marginBottom = 5;
    settings.marginLeft = 12;
    settings.marginRight = 19;
    settings.backgroundGraphics = false;
    ASSERT_TRUE(settings.Save());

    // The keys differ from the field names: orientation is stored as Layout and scale as
    // ScaleFactor. The fallback of -1 tells a missing key from a stored value.
    EXPECT_EQ(env.App().GetProfileInt(u"PDFSettings", u"Layout", -1), 1);
    EXPECT_EQ(env.App().GetProfileInt(u"PDFSettings", u"PaperSize", -1), 1);
    EXPECT_EQ(env.App().GetProfileInt(u"PDFSettings", u"ScaleFactor", -1), 55);
    EXPECT_EQ(env.App().GetProfileInt(u"PDFSettings", u"MarginLeft", -1), 12);

    PdfSettings expected = settings;
    expected.backgroundGraphics = true;  // never stored
    EXPECT_EQ(PdfSettings::Load(), expected);
}

// Values are judged one by one, so a bad one is replaced without discarding the rest: 500 becomes
// 100, -3 becomes 20 and 7 becomes 0.
TEST(PdfSettings, StoredValuesOutOfRangeGiveTheirDefaults)
{
    ServicesTestEnvironment env;
    env.App().WriteProfileInt(u"PDFSettings", u"ScaleFactor", 500);
    env.App().WriteProfileInt(u"PDFSettings", u"MarginTop", -3);
    env.App().WriteProfileInt(u"PDFSettings", u"Layout", 7);
    env.App().WriteProfileInt(u"PDFSettings", u"MarginBottom", 20);
    const PdfSettings settings = PdfSettings::Load();
    EXPECT_EQ(settings.scale, 100);
    EXPECT_EQ(settings.marginTop, 20);
    EXPECT_EQ(settings.orientation, 0);
    EXPECT_EQ(settings.marginBottom, 20);
}

TEST(PdfSettings, PageSizesAreExact)
{
    PdfSettings settings;
    EXPECT_DOUBLE_EQ(settings.PageWidthMm(), 210.0);
    EXPECT_DOUBLE_EQ(settings.PageHeightMm(), 297.0);
    settings.paperSize = 1;
    // Letter has to be exact in inches, that is 215.9 by 279.4 mm. Whole millimetres such as 216
    // would fail here.
    EXPECT_DOUBLE_EQ(settings.PageWidthMm() / 25.4, 8.5);
    EXPECT_DOUBLE_EQ(settings.PageHeightMm() / 25.4, 11.0);
}

// A page turns landscape only for content wider than the portrait page holds between its margins,
// at the stored scale; a stored landscape always holds.
TEST(PdfSettings, LandscapeForContentWiderThanThePortraitPage)
{
    struct Case
    {
        int orientation;
        int paper;
        int scale;
        int sideMargins;
        double contentPx;
        bool landscape;
    };
    // A4 with 20 mm margins holds 170 mm = 642.5 px across; Letter 175.9 mm = 664.8 px.
    const Case cases[] = {
        {0, 0, 100, 20, 642.0, false}, {0, 0, 100, 20, 643.5, true},  {0, 1, 100, 20, 660.0, false},
        {0, 0, 50, 20, 1280.0, false}, {0, 0, 50, 20, 1290.0, true},  {0, 0, 100, 0, 790.0, false},
        {0, 0, 100, 0, 800.0, true},   {1, 0, 100, 20, 10.0, true},   {0, 0, 100, 20, 0.0, false},
    };
    // The scale divides the available width: at 50 percent, 642.5 px holds 1285 px of content, so
    // 1280 stays upright and 1290 turns. Without margins A4 holds 793.7 px, hence 790 against 800.
    // Content of width 0 stays portrait.
    for (const Case& c : cases) {
        PdfSettings settings;
        settings.orientation = c.orientation;
        settings.paperSize = c.paper;
        settings.scale = c.scale;
        settings.marginLeft = settings.marginRight = c.sideMargins;
        EXPECT_EQ(settings.LandscapeFor(c.contentPx), c.landscape)
            << c.orientation << " " << c.paper << " " << c.scale << " " << c.sideMargins << " " << c.contentPx;
    }
    PdfSettings a4;
    // The argument selects the landscape width. At 96 px per inch, 210 - 40 = 170 mm gives 642.52
    // px and 297 - 40 = 257 mm gives 971.34 px.
    EXPECT_NEAR(a4.PrintableWidthPx(false), 642.52, 0.01);
    EXPECT_NEAR(a4.PrintableWidthPx(true), 971.34, 0.01);
}

}  // namespace
