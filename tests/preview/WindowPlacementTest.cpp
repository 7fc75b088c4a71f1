// The placement a resizable window keeps between runs, as the window manager places the window:
// closing it maximised, again and again, leaves its normal place where it was.
#include "platform/afx/MessageBox.h"
#include "support/Waits.h"
#include "ui/ResizingDialog.h"
#include "ui/UiProfile.h"

#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QScreen>
#include <QWindow>

namespace {

DialogTemplate PlacementTemplate()
{
    return DialogTemplate{
        9102,
        "Placement",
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

class PlacedDialog : public CResizingDialog
{
public:
    explicit PlacedDialog(const CString& key) : CResizingDialog(key, PlacementTemplate(), nullptr) {}
};

class WindowManagerPlacementTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        if (QGuiApplication::platformName() != QLatin1String("xcb"))
            GTEST_SKIP() << "needs an X server with a window manager (the wm tests of scripts/test)";
    }

    static int Stored(const CString& key, const char16_t* entry)
    {
        return GetUiProfile()->GetProfileInt(key, CString(entry), -1);
    }

    static QRect Work() { return QGuiApplication::primaryScreen()->availableGeometry(); }

    // The window manager has framed and placed the window, maximised or not as asked.
    static ::testing::AssertionResult Settled(QWidget& window, bool maximised)
    {
        return test_support::WaitUntil(
            [&] {
                if (window.windowHandle() == nullptr || !window.windowHandle()->isExposed())
                    return false;
                const QMargins frame = window.windowHandle()->frameMargins();
                const bool fills = window.frameGeometry().width() >= Work().width() - 2;
                return !frame.isNull() && fills == maximised && window.isMaximized() == maximised;
            },
            maximised ? QStringLiteral("the window maximised") : QStringLiteral("the window in its normal place"));
    }
};

TEST_F(WindowManagerPlacementTest, ClosingMaximisedKeepsTheNormalPlace)
{
    const CString key(u"PlacementMaximisedRounds");
    const QPoint place = Work().topLeft() + QPoint(297, 168);
    for (int round = 0; round < 5; ++round) {
        SCOPED_TRACE(round);
        PlacedDialog window(key);
        ASSERT_TRUE(window.Create());
        if (round == 0) {
            ASSERT_TRUE(Settled(window, false));
            window.move(place);
            ASSERT_TRUE(test_support::WaitUntil([&] { return window.frameGeometry().topLeft() == place; },
                                                QStringLiteral("the window at its place")));
        } else {
            // It opens maximised, as it was closed; restored, it stands where it stood.
            ASSERT_TRUE(Settled(window, true));
            window.showNormal();
            ASSERT_TRUE(Settled(window, false));
            EXPECT_EQ(window.frameGeometry().x(), place.x());
            EXPECT_EQ(window.frameGeometry().y(), place.y());
        }
        window.showMaximized();
        ASSERT_TRUE(Settled(window, true));
        window.DestroyWindow();
        // Stored in the work area's coordinates, as the frame stood in its normal place.
        const QPoint stored(Stored(key, u"Left"), Stored(key, u"Top"));
        const QPoint expected = place - Work().topLeft() + QGuiApplication::primaryScreen()->geometry().topLeft();
        EXPECT_EQ(stored.x(), expected.x());
        EXPECT_EQ(stored.y(), expected.y());
        EXPECT_EQ(Stored(key, u"ShowCmd"), SW_SHOWMAXIMIZED);
    }
}

// The first run: nothing stored, the window opens where it is centred and is never moved, so the
// window manager frames it without a move; maximised and closed, it keeps that frame's corner.
TEST_F(WindowManagerPlacementTest, ClosingMaximisedWithoutAMoveKeepsTheFramesCorner)
{
    const CString key(u"PlacementFirstRun");
    for (const char16_t* entry : {u"Top", u"Left", u"Bottom", u"Right"})
        GetUiProfile()->WriteProfileInt(key, CString(entry), -1);
    QPoint opened;
    {
        PlacedDialog window(key);
        ASSERT_TRUE(window.Create());
        ASSERT_TRUE(Settled(window, false));
        opened = window.frameGeometry().topLeft();
        window.showMaximized();
        ASSERT_TRUE(Settled(window, true));
        window.DestroyWindow();
    }
    const QPoint expected = opened - Work().topLeft() + QGuiApplication::primaryScreen()->geometry().topLeft();
    EXPECT_EQ(Stored(key, u"Left"), expected.x());
    EXPECT_EQ(Stored(key, u"Top"), expected.y());

    PlacedDialog again(key);
    ASSERT_TRUE(again.Create());
    ASSERT_TRUE(Settled(again, true));
    again.showNormal();
    ASSERT_TRUE(Settled(again, false));
    EXPECT_EQ(again.frameGeometry().topLeft(), opened);
}

}  // namespace
