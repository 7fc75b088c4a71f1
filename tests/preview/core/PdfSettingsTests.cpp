#include "preview/core/PdfSettings.h"

#include "services/ServicesTestSupport.h"

#include <gtest/gtest.h>

namespace {

TEST(PdfSettings, FreshProfileGivesTheDefaults)
{
    ServicesTestEnvironment env;
    const PdfSettings settings = PdfSettings::Load();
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
    settings.marginTop = 0;
    settings.marginBottom = 5;
    settings.marginLeft = 12;
    settings.marginRight = 19;
    settings.backgroundGraphics = false;
    ASSERT_TRUE(settings.Save());

    EXPECT_EQ(env.App().GetProfileInt(u"PDFSettings", u"Layout", -1), 1);
    EXPECT_EQ(env.App().GetProfileInt(u"PDFSettings", u"PaperSize", -1), 1);
    EXPECT_EQ(env.App().GetProfileInt(u"PDFSettings", u"ScaleFactor", -1), 55);
    EXPECT_EQ(env.App().GetProfileInt(u"PDFSettings", u"MarginLeft", -1), 12);

    PdfSettings expected = settings;
    expected.backgroundGraphics = true;  // never stored
    EXPECT_EQ(PdfSettings::Load(), expected);
}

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
    EXPECT_DOUBLE_EQ(settings.PageWidthMm() / 25.4, 8.5);
    EXPECT_DOUBLE_EQ(settings.PageHeightMm() / 25.4, 11.0);
}

}  // namespace
