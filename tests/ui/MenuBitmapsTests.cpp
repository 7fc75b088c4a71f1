// Menu bitmaps on the menu's colour, and the small control helpers.
#include "ui/DarkModeTools.h"
#include "ui/MenuBitmaps.h"
#include "ui/MessageRouting.h"
#include "UiTestSupport.h"

#include <gtest/gtest.h>

#include <QAbstractItemView>
#include <QClipboard>
#include <QComboBox>
#include <QGuiApplication>
#include <QMenu>

namespace {

// The alpha byte is fully set, so the replace test ORs 0xFF000000 into each pixel before
// comparing. A leftover magenta pixel is then found whatever its alpha.
constexpr QRgb kMagenta = 0xFFFF00FF;

// COLORREF keeps red in the low byte and QRgb keeps blue there, so the channels are taken apart
// and joined anew rather than cast. RGB(200, 100, 50) is 0x003264C8 and comes out as 0xFFC86432,
// opaque like the pixels of an RGB32 image.
QRgb Rgb(COLORREF c) { return qRgb(GetRValue(c), GetGValue(c), GetBValue(c)); }
// The mean of each channel, rounded down by the integer division. The colours used below have even
// sums, so the expected values don't depend on the rounding: 200 and 100 give 150, 50 and 100 give
// 75.
QRgb Half(QRgb a, QRgb b)
{
    return qRgb((qRed(a) + qRed(b)) / 2, (qGreen(a) + qGreen(b)) / 2, (qBlue(a) + qBlue(b)) / 2);
}

// Magenta background with a 6 x 6 black square whose top-left corner touches magenta on the left
// and above.
QImage MagentaSample()
{
    QImage image(16, 16, QImage::Format_RGB32);
    image.fill(kMagenta);
    // The square covers 5 to 10 both ways. So (5, 5) has magenta at its left and above, (7, 5)
    // only above, and (7, 7) has no magenta neighbour; the tests pick these points for that
    // reason.
    for (int y = 5; y < 11; ++y) {
        for (int x = 5; x < 11; ++x) {
            image.setPixel(x, y, qRgb(0, 0, 0));
        }
    }
    // Three different channel values inside the square show up a swap of red and blue, which black
    // or a grey menu colour would hide.
    image.setPixel(8, 8, qRgb(200, 100, 50));
    return image;
}

TEST(MenuBitmaps, ReplaceModeTakesTheMenuColourAndSoftensCorners)
{
    const COLORREF menu = RGB(240, 240, 240);
    QImage image = MagentaSample();
    RecolourBitmapBackground(image, RecolourMode::Replace, menu);
    // Every pixel is checked, so no magenta fringe may remain, not even where the square meets the
    // background.
    for (int y = 0; y < 16; ++y) {
        for (int x = 0; x < 16; ++x) {
            EXPECT_NE(image.pixel(x, y) | 0xFF000000u, kMagenta) << x << "," << y;
        }
    }
    EXPECT_EQ(image.pixel(0, 15), Rgb(menu));
    // Black and 240 meet at 120 in each channel. Softening needs both neighbours to be background.
    EXPECT_EQ(image.pixel(5, 5), Half(qRgb(0, 0, 0), Rgb(menu))) << "left and upper neighbours are the menu colour";
    EXPECT_EQ(image.pixel(7, 5), qRgb(0, 0, 0)) << "an edge pixel with only the upper neighbour stays";
    EXPECT_EQ(image.pixel(8, 8), qRgb(200, 100, 50));
}

TEST(MenuBitmaps, BlendModeFadesEveryOtherPixelHalfWay)
{
    const COLORREF menu = RGB(100, 100, 100);
    QImage image = MagentaSample();
    RecolourBitmapBackground(image, RecolourMode::Blend, menu);
    // The background is replaced even in blend mode. Fading magenta half way to 100 would leave
    // (177, 50, 177), a visible tint, instead of the plain menu colour.
    EXPECT_EQ(image.pixel(0, 0), Rgb(menu));
    // (200, 100, 50) against 100 gives (150, 100, 75).
    EXPECT_EQ(image.pixel(8, 8), Half(qRgb(200, 100, 50), Rgb(menu)));
    EXPECT_EQ(image.pixel(7, 7), Half(qRgb(0, 0, 0), Rgb(menu)));

    // A null image has no pixels to visit and must come back null, without a crash.
    QImage none;
    RecolourBitmapBackground(none, RecolourMode::Replace, menu);
    EXPECT_TRUE(none.isNull());
}

TEST(MenuBitmaps, MenuColourOfEachLook)
{
    // The light menu as the style paints it, not the system's menu colour.
    EXPECT_EQ(MenuBackgroundColour(false), RGB(255, 255, 255));
    EXPECT_EQ(MenuBackgroundColour(true), DarkModeTools::DarkMenuColour);
}

TEST(MenuBitmaps, DecoratingAnItemTwiceKeepsOneBitmap)
{
    QMenu menu;
    QAction* exit = CreateCommandAction(CString(u"Exit"), 32794, &menu);
    menu.addAction(exit);
    QMenu* sub = menu.addMenu(QStringLiteral("Congregations"));
    MenuBitmapCache cache;

    // Both calls name command 32794 and differ only in the last flag. The cache is keyed by the
    // command, so the second call adds no entry.
    SetMenuItemBitmap(cache, &menu, 32794, 20231, false, false);
    SetMenuItemBitmap(cache, &menu, 32794, 20231, false, true);
    EXPECT_EQ(cache.size(), 1u);
    EXPECT_FALSE(exit->icon().isNull());

    // A submenu has no command id here, so it is addressed by position, carried in the upper 16
    // bits: 1 << 16 is 65536. Positions count from zero, with Exit at 0 and the submenu at 1.
    SetMenuItemBitmap(cache, &menu, 1u << 16, 20220, true, false);  // position 1
    EXPECT_FALSE(sub->menuAction()->icon().isNull());
    EXPECT_EQ(cache.size(), 2u);

    SetMenuItemBitmap(cache, nullptr, 1, 20231, false, false);
    EXPECT_EQ(cache.size(), 2u) << "a null menu does nothing";
    QAction* plain = CreateCommandAction(CString(u"Plain"), 99, &menu);
    menu.addAction(plain);
    SetMenuItemBitmap(cache, &menu, 99, 1, false, false);
    EXPECT_TRUE(plain->icon().isNull()) << "a bitmap that does not load is not attached";

    EXPECT_TRUE(LoadPngBitmap(0).isNull());
    EXPECT_FALSE(LoadPngBitmap(25019).isNull());
    EXPECT_FALSE(LoadPngBitmap(20231).isNull()) << "the bitmap of that id when there is no PNG";
}

// A faded picture (an item that is off) fades into the menu it sits on: in the dark look a light
// square round it would stand out more than the picture of an item that is on.
TEST(MenuBitmaps, FadedPictureTakesTheMenuColourOfEachLook)
{
    for (const bool dark : {false, true}) {
        // Declared before the menu and the cache, so it is destroyed after them and the look holds
        // for as long as they live. A new cache for each turn keeps a picture faded for the light
        // look out of the dark one.
        const ScopedUiLook look(dark);
        QMenu menu;
        menu.addAction(CreateCommandAction(CString(u"Special Events"), 32800, &menu));
        MenuBitmapCache cache;
        SetMenuItemBitmap(cache, &menu, 32800, 20277, false, true);
        // at() throws when no picture was stored, where operator[] would quietly add an empty one.
        const QImage& faded = cache.at(32800);
        ASSERT_FALSE(faded.isNull());
        const QRgb menuColour = Rgb(MenuBackgroundColour(dark));
        // Two opposite corners stand for the background of this bitmap, so both must have the
        // exact menu colour.
        EXPECT_EQ(faded.pixel(0, faded.height() - 1), menuColour) << (dark ? "dark" : "light");
        EXPECT_EQ(faded.pixel(faded.width() - 1, 0), menuColour) << (dark ? "dark" : "light");
    }
}

TEST(ControlHelpers, ComboDropWidthOnlyWidens)
{
    QComboBox combo;
    combo.resize(60, 24);
    combo.addItem(QStringLiteral("A rather long name of a brother"));
    SetComboDropWidth(&combo);
    // The minimum width of the list view is where the drop width is kept. A later call compares
    // with it and may only raise it, which is why the short entry below leaves it alone.
    const int wide = combo.view()->minimumWidth();
    EXPECT_EQ(wide, ComboDropWidthFor(&combo));
    EXPECT_GT(wide, 60);

    combo.clear();
    combo.addItem(QStringLiteral("x"));
    SetComboDropWidth(&combo);
    EXPECT_EQ(combo.view()->minimumWidth(), wide) << "never narrowed";

    QComboBox empty;
    empty.resize(300, 24);
    SetComboDropWidth(&empty);
    EXPECT_EQ(empty.view()->minimumWidth(), 0) << "the edges alone are narrower than the box";
}

TEST(ControlHelpers, CopyTextToClipboard)
{
    // A letter outside ASCII and a tab show that the text arrives as Unicode with its white space
    // unchanged.
    CopyTextToClipboard(CString(u"Zo\u00eb\tBrother"));
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("Zo\u00eb\tBrother"));
}

// A decorated menu in both looks, for a person to look at.
TEST(UiLooks, MenuBitmapScreenshotsInBothLooks)
{
    const struct
    {
        UINT id;
        WORD bitmap;
        const char16_t* text;
    } items[] = {{1, 20220, u"Congregations"}, {2, 20264, u"Publishers"}, {3, 20277, u"Special Events"},
                 {4, 20256, u"Reminders"},     {5, 20215, u"Calendar Options"}, {6, 20272, u"Settings"},
                 {7, 20242, u"Language"},      {8, 20235, u"Help"},      {9, 20236, u"About"},
                 {10, 20278, u"Check for Update"}, {11, 20231, u"Exit"}};
    for (const bool dark : {false, true}) {
        const ScopedUiLook look(dark);
        QWidget window;
        DarkModeTools::ApplyLookToWindow(&window, dark);
        QMenu menu(&window);
        MenuBitmapCache cache;
        for (const auto& item : items) {
            menu.addAction(CreateCommandAction(CString(item.text), item.id, &menu));
        }
        for (const auto& item : items) {
            // The run's menu colour is fixed at the first call; a screenshot of each look uses its own.
            QImage bitmap = LoadBitmapResource(item.bitmap);
            RecolourBitmapBackground(bitmap, RecolourMode::Replace, MenuBackgroundColour(dark));
            // The action is found again by its command id, not by its place, so the table can be
            // reordered without giving an item the wrong picture.
            for (QAction* action : menu.actions()) {
                if (GetCommandId(action) == item.id) {
                    action->setIcon(QIcon(QPixmap::fromImage(bitmap)));
                }
            }
            cache[item.id] = bitmap;
        }
        // Index 3 is the fourth entry, Reminders, so each screenshot also shows an item that is
        // off.
        menu.actions().at(3)->setEnabled(false);
        // The menu is never shown, so its style and size are settled by hand before grab() renders
        // it.
        menu.ensurePolished();
        menu.adjustSize();
        const QString path = QStringLiteral("/tmp/halvorn-menu-bitmaps-%1.png").arg(dark ? "dark" : "light");
        // Only the writing of the file is checked, so /tmp must be writable; how the menu looks is
        // left to the person who opens it.
        EXPECT_TRUE(menu.grab().save(path));
    }
}

}  // namespace
