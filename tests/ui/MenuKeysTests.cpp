// The keys shown beside menu items run the window's own accelerators, also once a menu opened with
// the mouse has been closed with Escape and the menu bar holds the focus.
#include "ui/MyScintillaCtrl.h"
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

#include <functional>
#include <utility>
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

// The user clicks the first menu of the bar, Escape closes it again, then each key goes where the
// focus is: each runs its own command once.
void ExpectKeysRunOnceAfterEscape(QWidget& window, QMenuBar& bar, const std::vector<UINT>& ran,
                                  const std::vector<std::pair<QKeyCombination, UINT>>& keys,
                                  const std::function<void()>& clear)
{
    window.show();
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    QMenu* first = bar.actions().at(0)->menu();
    for (const auto& [key, id] : keys) {
        SCOPED_TRACE(QKeySequence(key).toString().toStdString());
        clear();
        QTest::mouseClick(&bar, Qt::LeftButton, {}, bar.actionGeometry(bar.actions().at(0)).center());
        ASSERT_TRUE(test_support::WaitUntil([&] { return first->isVisible(); }, "the first menu to open"));
        // An open menu takes the keys.
        QTest::keyClick(QApplication::activePopupWidget() ? QApplication::activePopupWidget() : first, Qt::Key_Escape);
        ASSERT_TRUE(test_support::WaitUntil([&] { return !first->isVisible(); }, "the first menu to close"));

        g_warnings.clear();
        const QtMessageHandler previous = qInstallMessageHandler(KeepWarning);
        QWidget* focus = QApplication::focusWidget() ? QApplication::focusWidget() : &window;
        QTest::keyClick(focus, key.key(), key.keyboardModifiers());
        qInstallMessageHandler(previous);
        EXPECT_EQ(ran, std::vector<UINT>{id}) << g_warnings.join(u'\n').toStdString();
    }
}

TEST(MenuKeys, KeysRunOnceAfterEscapeClosesAMenu)
{
    MenuWindow window;
    ExpectKeysRunOnceAfterEscape(
        window, *window.bar, window.ran,
        {{Qt::CTRL | Qt::Key_P, 57609u}, {Qt::CTRL | Qt::Key_S, 57603u}, {QKeyCombination(Qt::Key_F5), 32887u}},
        [&] { window.ran.clear(); });
}

// The template editor's own menu bar in a window whose accelerators run its commands.
TEST(MenuKeys, TemplateEditorKeysRunOnceAfterEscapeClosesAMenu)
{
    QDialog window;
    CMyScintillaCtrl editor(&window, &window);
    QMenuBar* bar = editor.GetEditorMenu();
    ASSERT_NE(bar, nullptr);
    auto* layout = new QVBoxLayout(&window);
    layout->setMenuBar(bar);
    layout->addWidget(&editor);
    std::vector<UINT> ran;
    const std::vector<std::pair<QKeyCombination, UINT>> keys{{Qt::CTRL | Qt::Key_F, ID_EDIT_FIND},
                                                             {Qt::CTRL | Qt::Key_H, ID_EDIT_REPLACE},
                                                             {QKeyCombination(Qt::Key_F3), ID_EDIT_REPEAT}};
    for (const auto& [key, id] : keys) {
        auto* shortcut = new QShortcut(QKeySequence(key), &window);
        QObject::connect(shortcut, &QShortcut::activated, &window, [&ran, id = id] { ran.push_back(id); });
    }
    window.resize(500, 300);
    ExpectKeysRunOnceAfterEscape(window, *bar, ran, keys, [&] { ran.clear(); });
}

}  // namespace menu_keys_test
