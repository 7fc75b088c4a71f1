// The persistent wait cursor, the status-bar progress bar, the style list and the notifying tree.
#include "platform/os/WindowMessages.h"
#include "ui/FontStyleListBox.h"
#include "ui/MessageRouting.h"
#include "ui/MyTreeCtrl.h"
#include "ui/PersistentWaitCursor.h"
#include "ui/ProgressBar.h"
#include "ui/StatusBar.h"
#include "UiTestSupport.h"

#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QLabel>
#include <QMainWindow>
#include <QTest>

#include <atomic>
#include <memory>
#include <thread>

namespace {

// The holders are counted: the count goes 1, 2, 1, 0, and the override cursor is removed only at
// 0.
TEST(PersistentWaitCursor, NestedHoldersKeepTheCursorUntilTheLastEnds)
{
    EXPECT_FALSE(CPersistentWaitCursor::IsActive());
    {
        CPersistentWaitCursor outer;
        EXPECT_TRUE(CPersistentWaitCursor::IsActive());
        {
            CPersistentWaitCursor inner;
            EXPECT_EQ(CPersistentWaitCursor::ActiveCount(), 2);
        }
        EXPECT_TRUE(CPersistentWaitCursor::IsActive()) << "the inner one cannot clear the outer";
        ASSERT_NE(QGuiApplication::overrideCursor(), nullptr);
        EXPECT_EQ(QGuiApplication::overrideCursor()->shape(), Qt::WaitCursor);
    }
    EXPECT_FALSE(CPersistentWaitCursor::IsActive());
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
}

TEST(PersistentWaitCursor, OtherThreadsCanAsk)
{
    CPersistentWaitCursor holder;
    std::atomic<bool> seen{false};
    // The result is read after join, when the other thread has finished writing it.
    std::thread reader([&seen] { seen = CPersistentWaitCursor::IsActive(); });
    reader.join();
    EXPECT_TRUE(seen);
}

TEST(ProgressBar, RectangleFollowsTheMessageAndTheSize)
{
    struct Case
    {
        int messageWidth;
        bool hasMessage;
        int size;
        QRect expected;
    };
    // With a message, the bar starts at 10 + 100 + 4*5 = 130. Without one it takes the whole pane
    // from 10, whatever messageWidth says. Top and bottom each give up 2 pixels: 20 - 4 = 16. In
    // the last case 400 - 500 - 20 is negative, so the width becomes 0 while the left edge still
    // follows the message, to 530.
    const QRect pane(10, 0, 400, 20);
    const Case cases[] = {
        // Half of what remains right of the message and four spaces: 400 - 100 - 4*5 = 280 -> 140.
        {100, true, 50, QRect(130, 2, 140, 16)},
        {100, true, 100, QRect(130, 2, 280, 16)},
        {100, false, 100, QRect(10, 2, 400, 16)},
        {500, true, 50, QRect(530, 2, 0, 16)},  // never less than nothing
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ProgressBarRect(pane, c.messageWidth, 5, c.hasMessage, c.size), c.expected) << c.size;
    }
}

// The progress bar takes over pane zero while it lives. Its end writes the idle text "Ready", not
// the "Something" that stood there before.
TEST(ProgressBar, SitsInPaneZeroAndPutsTheIdleTextBack)
{
    QMainWindow window;
    auto* bar = new CStatusBar(&window);
    window.setStatusBar(bar);
    window.resize(600, 300);
    window.show();
    bar->SetPaneText(0, CString(u"Something"));
    // The window has to be laid out before the pane's rectangle means anything.
    QApplication::processEvents();
    {
        CProgressBar progress;
        ASSERT_TRUE(progress.Create(CString(u"Saving"), 50, 10, bar));
        QApplication::processEvents();
        EXPECT_EQ(bar->GetPaneText(0), CString(u"Saving"));
        EXPECT_EQ(progress.maximum(), 10);
        const QRect pane = bar->GetItemRect(0);
        // Strictly greater, because the message "Saving" stands to the left of the bar.
        EXPECT_GT(progress.geometry().left(), pane.left());
        EXPECT_LE(progress.geometry().right(), pane.right());
        EXPECT_TRUE(progress.isVisible());
        progress.StepIt();
        EXPECT_EQ(progress.value(), 1);
    }
    EXPECT_EQ(bar->GetPaneText(0), CString(u"Ready"));
}

TEST(FontStyleListBox, ItemDataOneDrawsBold)
{
    const ScopedUiLook look(false);
    CFontStyleListBox list;
    list.resize(200, 60);
    // Both items have the same text, so a difference in ink can only come from the weight of the
    // font. The light look gives dark letters on a light ground.
    list.SetItemData(list.AddString(QStringLiteral("MMMMMMMM")), 1);
    list.SetItemData(list.AddString(QStringLiteral("MMMMMMMM")), 2);
    list.show();
    QApplication::processEvents();
    const QImage image = GrabImage(&list);
    // Count dark pixels in each item's row: the bold one has more ink.
    const auto ink = [&](const QRect& r) {
        int n = 0;
        for (int y = r.top(); y <= r.bottom(); ++y) {
            for (int x = r.left(); x <= r.right(); ++x) {
                // Item rectangles are relative to the viewport, but the image covers the whole
                // list with its frame, hence the offset. The comparison adds 1 for a dark pixel
                // and 0 otherwise.
                n += QColor(image.pixel(x + list.viewport()->x(), y + list.viewport()->y())).lightness() < 100;
            }
        }
        return n;
    };
    const int bold = ink(list.visualItemRect(list.item(0)));
    const int plain = ink(list.visualItemRect(list.item(1)));
    EXPECT_GT(bold, plain);
}

// Records the code of each WM_NOTIFY it gets and checks that wParam carries the id of the sending
// tree.
class NotifyCatcher : public QWidget
{
public:
    std::vector<UINT> codes;
    QPoint lastPoint;

protected:
    bool event(QEvent* e) override
    {
        if (CMessageEvent* message = AsMessageEvent(e); message && message->m_message == WM_NOTIFY) {
            const auto* header = reinterpret_cast<const NMHDR*>(message->m_lParam);
            codes.push_back(header->code);
            EXPECT_EQ(message->m_wParam, 4242u);
            if (header->code == NM_RCLICK) {
                // NMITEMACTIVATE begins with an NMHDR, so the larger cast is valid only for a code
                // that sends the larger structure. A selection change is read through the header
                // alone.
                lastPoint = reinterpret_cast<const NMITEMACTIVATE*>(message->m_lParam)->ptAction;
            }
            message->m_handled = true;
            return true;
        }
        return QWidget::event(e);
    }
};

TEST(MyTreeCtrl, RightClicksAndSelectionGoToTheTargetOrAreConsumed)
{
    NotifyCatcher target;
    CMyTreeCtrl tree;
    // The id is what the target finds in wParam, so it must be set before the first notification.
    SetControlId(&tree, 4242);
    auto* first = new QTreeWidgetItem(&tree, QStringList{QStringLiteral("One")});
    auto* second = new QTreeWidgetItem(&tree, QStringList{QStringLiteral("Two")});
    tree.resize(200, 100);
    tree.show();

    tree.setCurrentItem(first);  // no target: dropped
    QTest::mouseClick(tree.viewport(), Qt::RightButton, {}, tree.visualItemRect(first).center());
    EXPECT_TRUE(target.codes.empty());

    tree.SetNotifyTarget(&target);
    tree.setCurrentItem(second);
    QTest::mouseClick(tree.viewport(), Qt::RightButton, {}, tree.visualItemRect(second).center());
    // Exactly two: the right click falls on the item that is already current, so it adds no second
    // selection change.
    ASSERT_EQ(target.codes.size(), 2u);
    EXPECT_EQ(target.codes[0], TVN_SELCHANGED);
    EXPECT_EQ(target.codes[1], NM_RCLICK);
}

}  // namespace
