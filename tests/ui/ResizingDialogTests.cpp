/*
 * Checks how a dialog's position, size and show command survive from one run to the next, and how
 * its content scrolls. The WindowPlacement tests call the calculating functions directly with
 * fixed screen numbers, so they do not depend on the real screen. The ResizingDialogTest cases run
 * real dialogs against a profile kept in memory: a test seeds it with Store, opens and closes a
 * dialog, and then looks at the window or reads the saved entries with At. The profile has to be
 * in place before the dialog is opened and must outlive it, which the fixture takes care of.
 */
#include "platform/afx/MessageBox.h"
#include "ui/ResizingDialog.h"
#include "ui/UiProfile.h"
#include "UiTestSupport.h"

#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QScreen>
#include <QSizeGrip>

#include <map>

namespace {

// Keeps the profile in a map under "section/entry" keys, so a test can seed, erase and inspect
// entries without touching stored settings.
class PlacementTestProfile final : public IUiProfile
{
public:
    std::map<QString, int> values;
    static QString Key(const CString& section, const CString& entry)
    {
        return section.ToQString() + QLatin1Char('/') + entry.ToQString();
    }
    // A missing entry gives the caller's default and is not created by the reading, so reading a
    // placement leaves the map as it was.
    int GetProfileInt(const CString& section, const CString& entry, int defaultValue) override
    {
        const auto it = values.find(Key(section, entry));
        return it == values.end() ? defaultValue : it->second;
    }
    BOOL WriteProfileInt(const CString& section, const CString& entry, int value) override
    {
        values[Key(section, entry)] = value;
        return TRUE;
    }
    // Gives -12345 for an entry that was never written, a number the tests do not store. Looking
    // up with find instead of the index operator keeps the check from creating the entry.
    int At(const char* section, const char* entry) const
    {
        const auto it = values.find(QString::fromLatin1(section) + QLatin1Char('/') + QString::fromLatin1(entry));
        return it == values.end() ? -12345 : it->second;
    }
};

class ResizingDialogTest : public ::testing::Test
{
protected:
    // SetUiProfile hands back the profile in use before, and TearDown puts it back. The dialogs
    // are locals of the test body and are gone by then, so none of them outlives m_profile.
    void SetUp() override { m_previous = SetUiProfile(&m_profile); }
    void TearDown() override { SetUiProfile(m_previous); }

    // Writes a complete record. The order is top, left, bottom, right, so y comes before x in each
    // pair; right and bottom are exclusive, which makes right minus left the width.
    void Store(const char* section, int top, int left, int bottom, int right, int show = SW_SHOWNORMAL)
    {
        const QString s = QString::fromLatin1(section);
        m_profile.values[s + QStringLiteral("/Top")] = top;
        m_profile.values[s + QStringLiteral("/Left")] = left;
        m_profile.values[s + QStringLiteral("/Bottom")] = bottom;
        m_profile.values[s + QStringLiteral("/Right")] = right;
        m_profile.values[s + QStringLiteral("/ShowCmd")] = show;
    }

    // Without a screen this is an empty rectangle, for which isValid() is false; a test that needs
    // a real work area has to check that.
    static QRect Work()
    {
        QScreen* screen = QGuiApplication::primaryScreen();
        return screen ? screen->availableGeometry() : QRect();
    }

    PlacementTestProfile m_profile;
    IUiProfile* m_previous = nullptr;
};

// A small resizable dialog of 160 by 90 dialog units. The OK button keeps a margin of 7 to the
// right and to the bottom: 103 + 50 + 7 = 160 and 69 + 14 + 7 = 90.
DialogTemplate ResizingTestTemplate()
{
    return DialogTemplate{
        9101,
        "Resizing",
        160,
        90,
        "MS Shell Dlg",
        8,
        DlgFrame::Resizable,
        {
            {IDC_STATIC, DlgCtrl::LText, "Text", 7, 7, 100, 8},
            {IDOK, DlgCtrl::DefPushButton, "OK", 103, 69, 50, 14, 0, 100, 100},
        },
    };
}

// Opens protected parts of the dialog to the tests. The key is the profile section under which the
// placement is kept, so tests with different keys use different entries.
class TestResizingDialog : public CResizingDialog
{
public:
    TestResizingDialog(const char* key, bool keepSize, bool restore = true)
        : CResizingDialog(CString(key), ResizingTestTemplate(), nullptr, keepSize, restore)
    {
    }
    // Sets the two flags to opposite values: a dialog that scrolls must be allowed to become
    // smaller than its design, which the minimum size would prevent. To be called before Create().
    void SetScrolling(bool on)
    {
        m_bScrolling = on;
        m_bMinimumSizeTracking = !on;
    }
    using CResizingDialog::GetInitialClientSize;
};

TEST(WindowPlacement, RestoredFrames)
{
    const QRect monitor(0, 0, 1920, 1080);
    const QRect work(0, 40, 1920, 1040);  // a panel above: stored y 0 is screen y 40
    struct Case
    {
        int left, top, right, bottom;  // as stored: exclusive right and bottom, work-area coordinates
        QRect expected;
        const char* what;
    };
    // The offset of the work area is added first, then a window that sticks out is pushed back by
    // its own size. For 1800, 50, 2400, 450 the width is 600, so the left becomes 1920 - 600 =
    // 1320 and the top 50 + 40 = 90. A window with no part inside is not pushed to the nearest
    // edge but goes to the corner (0, 40), and one that just touches an edge, such as -600 to 0,
    // counts as outside.
    const Case cases[] = {
        {100, 50, 700, 450, QRect(100, 90, 600, 400), "inside: moved by the work area's offset"},
        {1320, 50, 1920, 450, QRect(1320, 90, 600, 400), "flush right"},
        {100, 640, 700, 1040, QRect(100, 680, 600, 400), "flush bottom"},
        {1320, 640, 1920, 1040, QRect(1320, 680, 600, 400), "flush right and bottom"},
        {0, 0, 1920, 1040, QRect(0, 40, 1920, 1040), "the whole work area"},
        {1800, 50, 2400, 450, QRect(1320, 90, 600, 400), "partly off the right"},
        {100, 900, 700, 1300, QRect(100, 680, 600, 400), "partly off the bottom"},
        {-200, 50, 400, 450, QRect(0, 90, 600, 400), "partly off the left"},
        {100, -100, 700, 300, QRect(100, 40, 600, 400), "partly off the top (under the panel)"},
        {1800, 900, 2400, 1300, QRect(1320, 680, 600, 400), "partly off two edges"},
        {-100, -100, 2100, 1200, QRect(0, 40, 2200, 1300), "larger than the work area: its corner on it"},
        {5000, 50, 5600, 450, QRect(0, 40, 600, 400), "wholly off the right: the corner, the stored size"},
        {-600, 50, 0, 450, QRect(0, 40, 600, 400), "wholly off the left, ending on its edge"},
        {100, 1040, 700, 1440, QRect(0, 40, 600, 400), "wholly off the bottom, starting on its edge"},
    };
    for (const Case& c : cases) {
        WindowPlacementRecord r;
        r.left = c.left;
        r.top = c.top;
        r.right = c.right;
        r.bottom = c.bottom;
        // The current size of 10 by 10 must have no influence here: with false as the last
        // argument the size comes from the record.
        EXPECT_EQ(ComputeRestoredWindowRect(r, monitor, work, QSize(10, 10), false), c.expected) << c.what;
    }
    // A kept size is what must fit: the current size, not the stored one.
    WindowPlacementRecord r;
    r.left = 1320;
    r.top = 50;
    r.right = 1920;
    r.bottom = 450;
    EXPECT_EQ(ComputeRestoredWindowRect(r, monitor, work, QSize(300, 200), true), QRect(1320, 90, 300, 200));
    // The stored left of 1320 leaves room for 300 pixels but not for 800, so the second window
    // moves to 1920 - 800 = 1120. The stored width of 600 plays no part.
    EXPECT_EQ(ComputeRestoredWindowRect(r, monitor, work, QSize(800, 200), true), QRect(1120, 90, 800, 200));
}

TEST(WindowPlacement, BesideAnotherWindowOnTheSideWithRoom)
{
    const QRect work(0, 40, 1920, 1000);  // a panel above
    struct Case
    {
        QRect other;
        QSize size;
        QPoint expected;
        const char* what;
    };
    // The side with more room is taken, if the window fits there. In the second case there are 800
    // pixels on the left and 1920 - 1800 = 120 on the right, so x is 800 - 400 = 400. In the third
    // the right side has only 220 for a width of 400, so the window goes to the screen's edge at
    // 1920 - 400 = 1520. The top follows the other window but is kept between 40 and 1040 - 500 =
    // 540.
    const Case cases[] = {
        {QRect(100, 100, 1000, 800), QSize(400, 500), QPoint(1100, 100), "right, level with the top"},
        {QRect(800, 100, 1000, 800), QSize(400, 500), QPoint(400, 100), "left has more room"},
        {QRect(0, 40, 1700, 1000), QSize(400, 500), QPoint(1520, 40), "too narrow: on the screen's edge"},
        {QRect(0, 40, 1920, 1000), QSize(400, 500), QPoint(1520, 40), "maximised: its right edge"},
        {QRect(100, 700, 1000, 300), QSize(400, 500), QPoint(1100, 540), "kept above the bottom"},
        {QRect(100, 0, 1000, 300), QSize(400, 500), QPoint(1100, 40), "kept below the panel"},
        {QRect(100, 100, 1000, 800), QSize(2500, 1200), QPoint(0, 40), "larger than the screen"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(PlaceBesideWindow(c.other, c.size, work), c.expected) << c.what;
}

// With a range of 1 to 500 and a page of 200 the last position is 500 - 200 + 1 = 301. A page down
// from 150 would give 350 and stops at 301; a page up would give -50 and stops at 1.
TEST(WindowPlacement, ScrollActions)
{
    ScrollBarInfo info;
    info.min = 1;
    info.max = 500;
    info.page = 200;
    info.pos = 150;
    // Differs from pos, so that SB_THUMBTRACK can be seen to use the tracked position.
    info.trackPos = 77;
    struct Case
    {
        UINT code;
        std::optional<int> expected;
    };
    // An empty optional means that the code does not move the content, which is different from
    // moving to the position it already has.
    const Case cases[] = {{SB_LINEUP, 149},      {SB_LINEDOWN, 151},       {SB_PAGEUP, 1},
                          {SB_PAGEDOWN, 301},    {SB_THUMBTRACK, 77},      {SB_TOP, 1},
                          {SB_BOTTOM, 301},      {SB_THUMBPOSITION, std::nullopt}, {SB_ENDSCROLL, std::nullopt}};
    for (const Case& c : cases) {
        EXPECT_EQ(ScrollPositionFor(info, c.code), c.expected) << c.code;
    }
    // A single line step must stop at both ends as well, not only a page.
    info.pos = 1;
    EXPECT_EQ(ScrollPositionFor(info, SB_LINEUP), 1);
    info.pos = 301;
    EXPECT_EQ(ScrollPositionFor(info, SB_LINEDOWN), 301);
}

TEST_F(ResizingDialogTest, FirstRunOpensAsTheTemplateSaysAndSavesAllFive)
{
    TestResizingDialog dialog("FirstRun", false);
    // Has to be arranged before DoModal(), which does not return until the dialog is closed.
    WhenModalShown([](QWidget* modal) { static_cast<QDialog*>(modal)->done(IDOK); });
    EXPECT_EQ(dialog.DoModal(), IDOK);
    EXPECT_EQ(dialog.size(), dialog.GetInitialClientSize());
    EXPECT_EQ(dialog.minimumSize(), dialog.GetInitialClientSize()) << "the opening size is the smallest";
    for (const char* entry : {"Top", "Left", "Bottom", "Right", "ShowCmd"}) {
        EXPECT_NE(m_profile.At("FirstRun", entry), -12345) << entry;
    }
    EXPECT_EQ(m_profile.At("FirstRun", "ShowCmd"), SW_SHOWNORMAL);
    // Right is saved as an exclusive edge, so the difference is exactly the width, without the one
    // pixel that QRect::right() would leave out.
    EXPECT_EQ(m_profile.At("FirstRun", "Right") - m_profile.At("FirstRun", "Left"), dialog.width());
}

TEST_F(ResizingDialogTest, PlacementIsRestoredFromTheProfile)
{
    const QRect work = Work();
    ASSERT_TRUE(work.isValid());
    const QPoint corner = work.topLeft() + QPoint(40, 30);
    // Stored as a window 420 wide and 300 high.
    Store("Restored", corner.y(), corner.x(), corner.y() + 300, corner.x() + 420);
    TestResizingDialog dialog("Restored", false);
    QRect seen;
    WhenModalShown([&seen](QWidget* modal) {
        seen = QRect(modal->pos(), modal->size());
        static_cast<QDialog*>(modal)->done(IDCANCEL);
    });
    EXPECT_EQ(dialog.DoModal(), IDCANCEL);
    QScreen* screen = QGuiApplication::primaryScreen();
    // Stored coordinates count from the work area, so its offset is added once more. With the
    // screen at (0, 0) and a work area starting at y 40, the corner is stored as (40, 70) and the
    // window appears at (40, 110).
    const QPoint expectedCorner = corner - screen->geometry().topLeft() + work.topLeft();
    EXPECT_EQ(seen, QRect(expectedCorner, QSize(420, 300)));

    // Saved again on the way out: a second run opens in the same place.
    TestResizingDialog again("Restored", false);
    WhenModalShown([&seen](QWidget* modal) {
        seen = QRect(modal->pos(), modal->size());
        static_cast<QDialog*>(modal)->done(IDCANCEL);
    });
    // Saving has to take off the offset that restoring adds; otherwise the window would wander by
    // the height of a panel with each run.
    again.DoModal();
    EXPECT_EQ(seen, QRect(expectedCorner, QSize(420, 300)));
}

TEST_F(ResizingDialogTest, PartlyMissingEntriesRestoreNothing)
{
    const QRect work = Work();
    Store("Partial", work.top() + 10, work.left() + 10, work.top() + 400, work.left() + 500, SW_SHOWMAXIMIZED);
    // Four of the five entries remain, among them the maximised show command, which would be
    // noticed if an incomplete record were used in part.
    m_profile.values.erase(QStringLiteral("Partial/Right"));
    TestResizingDialog dialog("Partial", false);
    ASSERT_TRUE(dialog.Create());
    EXPECT_EQ(dialog.size(), dialog.GetInitialClientSize());
    EXPECT_FALSE(dialog.isMaximized()) << "not even the show command is applied";
    dialog.DestroyWindow();
}

TEST_F(ResizingDialogTest, MinimisedAndMaximisedShowCommands)
{
    const QRect work = Work();
    Store("Maximised", work.top() + 10, work.left() + 10, work.top() + 300, work.left() + 400, SW_SHOWMAXIMIZED);
    TestResizingDialog dialog("Maximised", false);
    ASSERT_TRUE(dialog.Create());
    // The window state is a set of flags, so the maximised bit is tested rather than the whole
    // value compared.
    EXPECT_TRUE(dialog.windowState() & Qt::WindowMaximized);
    dialog.DestroyWindow();

    Store("Minimised", work.top() + 10, work.left() + 10, work.top() + 300, work.left() + 400, SW_SHOWNORMAL);
    TestResizingDialog closing("Minimised", false);
    ASSERT_TRUE(closing.Create());
    closing.setWindowState(Qt::WindowMinimized);
    // Closing is what saves the placement, so the entry is read after this call. It replaces the
    // SW_SHOWNORMAL stored above.
    closing.DestroyWindow();
    EXPECT_EQ(m_profile.At("Minimised", "ShowCmd"), SW_SHOWMINIMIZED);
}

TEST_F(ResizingDialogTest, KeepSizeRestoresThePositionOnly)
{
    const QRect work = Work();
    // The stored size of 800 by 600 is there to be ignored; the dialog keeps the size from its
    // template.
    Store("Kept", work.top() + 20, work.left() + 30, work.top() + 620, work.left() + 830);
    TestResizingDialog dialog("Kept", true);
    ASSERT_TRUE(dialog.Create());
    EXPECT_EQ(dialog.size(), dialog.GetInitialClientSize());
    // Equal smallest and largest sizes are what stop the user from resizing the window, and the
    // size grip goes with them.
    EXPECT_EQ(dialog.minimumSize(), dialog.maximumSize());
    EXPECT_FALSE(dialog.isSizeGripEnabled());
    dialog.DestroyWindow();

    TestResizingDialog resizable("Grip", false);
    ASSERT_TRUE(resizable.Create());
    EXPECT_TRUE(resizable.isSizeGripEnabled());
    auto* grip = resizable.findChild<QSizeGrip*>();
    ASSERT_NE(grip, nullptr);
    EXPECT_EQ(grip->size(), QSize(17, 17));
    resizable.DestroyWindow();
}

TEST_F(ResizingDialogTest, NoMonitorInformationStillAppliesTheShowCommand)
{
    // Without any screen the message box reports it; with screens this path is not reachable, so
    // only the record reading is checked here.
    Store("Read", 1, 2, 3, 4, SW_SHOWMAXIMIZED);
    const WindowPlacementRecord r = CResizingDialog::ReadWindowPlacement(CString(u"Read"));
    EXPECT_TRUE(r.IsComplete());
    EXPECT_EQ(r.top, 1);
    EXPECT_EQ(r.left, 2);
    EXPECT_EQ(r.bottom, 3);
    EXPECT_EQ(r.right, 4);
    EXPECT_EQ(r.showCmd, SW_SHOWMAXIMIZED);
    const WindowPlacementRecord empty = CResizingDialog::ReadWindowPlacement(CString(u"Nothing"));
    EXPECT_FALSE(empty.IsComplete());
    // For an unknown section the show command falls back to the normal one, while IsComplete()
    // tells the caller that there is no position to use.
    EXPECT_EQ(empty.showCmd, SW_SHOWNORMAL);
    // Both calls must accept a missing window and do nothing; the check below shows that the
    // saving wrote no entry.
    CResizingDialog::SaveWindowPlacement(CString(u"Null"), nullptr);
    CResizingDialog::RestoreWindowPlacement(CString(u"Read"), nullptr);
    EXPECT_EQ(m_profile.At("Null", "Top"), -12345);
}

TEST_F(ResizingDialogTest, ScrollingBringsBackTheEndWhenEnlarged)
{
    // Restoring is turned off, so the dialog starts at its design size, from which the expected
    // positions are worked out.
    TestResizingDialog dialog("Scrolling", false, false);
    dialog.SetScrolling(true);
    ASSERT_TRUE(dialog.Create());
    dialog.InitialiseScrollBars();
    QCoreApplication::processEvents();
    const QSize design = dialog.GetInitialClientSize();
    QWidget* ok = dialog.GetDlgItem(IDOK);
    const QPoint okAtStart = ok->pos();

    // Smaller than the design: the content can be scrolled to its end.
    dialog.resize(design.width() / 2, design.height() / 2);
    QCoreApplication::processEvents();
    // Measured after the resize and the pending events, as the client area, not the window,
    // decides how far the content can be scrolled.
    const int clientWidth = dialog.GetClientArea()->width();
    dialog.HandleScroll(SB_HORZ, SB_BOTTOM);
    const ScrollBarInfo end = dialog.GetScrollInfo(SB_HORZ);
    // The same rule as in ScrollActions: a design of 300 in a client area of 150 ends at 300 - 150
    // + 1 = 151. Positions start at 1, so the content has then moved by 150, which is why the
    // button check takes 1 off.
    EXPECT_EQ(end.pos, design.width() - clientWidth + 1);
    EXPECT_EQ(ok->pos().x(), okAtStart.x() - (end.pos - 1));
    dialog.HandleScroll(SB_HORZ, SB_THUMBPOSITION);
    EXPECT_EQ(dialog.GetScrollInfo(SB_HORZ).pos, end.pos);

    // Enlarged again: no empty band is left, the content comes back to its start.
    dialog.resize(design.width() + 40, design.height() + 40);
    QCoreApplication::processEvents();
    EXPECT_EQ(dialog.GetScrollInfo(SB_HORZ).pos, 1);
    // The button is back from its scrolled place and has also followed the right edge: with a
    // design width of 300 and a client area of 340 it stands 40 further right than at the start.
    EXPECT_EQ(ok->pos().x(), okAtStart.x() + dialog.GetClientArea()->width() - design.width());
    dialog.DestroyWindow();
}

}  // namespace
