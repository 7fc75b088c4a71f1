// The keys shown beside menu items run the window's own accelerators, also once a menu opened with
// the mouse has been closed with Escape and the menu bar holds the focus.
#include "ui/UiTexts.h"

#include "support/Waits.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QMenu>
#include <QMenuBar>
#include <QShortcut>
#include <QStringList>
#include <QTest>
#include <QVBoxLayout>

#include <vector>

namespace menu_keys_test {

struct Item
{
    int depth;
    UINT id;
    const char* text;
};

QStringList g_warnings;

void KeepWarning(QtMsgType, const QMessageLogContext&, const QString& text) { g_warnings << text; }

// A window as the editors build theirs: a menu bar from the menu table and the accelerators as
// shortcuts of the window.
class MenuWindow : public QDialog
{
public:
    MenuWindow()
    {
        const std::vector<Item> items{{0, 0, "&File"},         {1, 57609, "&Print...\tCtrl+P"},
                                      {1, 57603, "&Save\tCtrl+S"}, {0, 0, "&View"},
                                      {1, 32887, "&Refresh\tF5"}, {1, 35027, "Zoom In\tCtrl+Plus"}};
        bar = new QMenuBar(this);
        BuildMenuTree(bar, nullptr, 12, ToMenuBuildItems(items));
        auto* layout = new QVBoxLayout(this);
        layout->setMenuBar(bar);
        layout->addWidget(new QWidget(this));
        for (const auto& [keys, id] : {std::pair{"Ctrl+P", 57609u}, {"Ctrl+S", 57603u}, {"F5", 32887u}}) {
            auto* shortcut = new QShortcut(QKeySequence(QString::fromLatin1(keys)), this);
            connect(shortcut, &QShortcut::activated, this, [this, id = id] { ran.push_back(id); });
        }
        resize(400, 300);
    }

    QMenu* Menu(int index) const { return bar->actions().at(index)->menu(); }

    QMenuBar* bar = nullptr;
    std::vector<UINT> ran;
};

TEST(MenuKeys, ItemsShowTheirKeysAndClaimNone)
{
    MenuWindow window;
    QStringList shown;
    for (int menu : {0, 1})
        for (QAction* action : window.Menu(menu)->actions()) {
            shown << action->text();
            EXPECT_TRUE(action->shortcuts().isEmpty()) << action->text().toStdString();
        }
    EXPECT_EQ(shown, QStringList({"&Print...\tCtrl+P", "&Save\tCtrl+S", "&Refresh\tF5", "Zoom In\tCtrl+Plus"}));
}

TEST(MenuKeys, KeysRunOnceAfterEscapeClosesAMenu)
{
    MenuWindow window;
    window.show();
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));

    const std::pair<QKeyCombination, UINT> keys[] = {
        {Qt::CTRL | Qt::Key_P, 57609u}, {Qt::CTRL | Qt::Key_S, 57603u}, {QKeyCombination(Qt::Key_F5), 32887u}};
    for (const auto& [key, id] : keys) {
        SCOPED_TRACE(QKeySequence(key).toString().toStdString());
        window.ran.clear();
        // The user clicks File in the menu bar, then Escape closes the menu again.
        const QRect file = window.bar->actionGeometry(window.bar->actions().at(0));
        QTest::mouseClick(window.bar, Qt::LeftButton, {}, file.center());
        ASSERT_TRUE(test_support::WaitUntil([&] { return window.Menu(0)->isVisible(); }, "the File menu to open"));
        QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : window.Menu(0), Qt::Key_Escape);
        ASSERT_TRUE(test_support::WaitUntil([&] { return !window.Menu(0)->isVisible(); }, "the File menu to close"));

        g_warnings.clear();
        const QtMessageHandler previous = qInstallMessageHandler(KeepWarning);
        QWidget* focus = QApplication::focusWidget() ? QApplication::focusWidget() : &window;
        QTest::keyClick(focus, key.key(), key.keyboardModifiers());
        qInstallMessageHandler(previous);
        EXPECT_EQ(window.ran, std::vector<UINT>{id}) << g_warnings.join(u'\n').toStdString();
    }
}

}  // namespace menu_keys_test
