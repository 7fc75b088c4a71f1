// A window's accelerator keys run its commands before the focused control sees them: a line edit, the
// edit field of an editable combo box, a text box and a spin box keep their text, and keys outside
// the table still reach the control.
#include "ui/AcceleratorTable.h"
#include "ui/MessageRouting.h"

#include "support/Waits.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QSpinBox>
#include <QTest>
#include <QVBoxLayout>

#include <memory>
#include <utility>
#include <vector>

namespace accelerator_table_test {

// Simulates keys in a dialog with one menu command and four text-taking controls, and checks
// whether the command or the control gets each key. The table's handler and the menu action's
// trigger both append a command id to one vector, so a test clears it, sends a key and compares
// the ids, while the control's text shows whether the key reached it too. The fixture builds a
// fresh window for each test and waits until it is active, because a control can't take the focus
// in an inactive one. A table switched off or an item greyed in one test therefore doesn't affect
// the next.
class KeysWindow : public QDialog
{
public:
    KeysWindow()
    {
        auto* layout = new QVBoxLayout(this);
        bar = new QMenuBar(this);
        layout->setMenuBar(bar);
        QMenu* file = bar->addMenu(QStringLiteral("&File"));
        item = CreateCommandAction(CString(u"&Save"), 57603, file);
        item->setShortcut(QKeySequence(QStringLiteral("Ctrl+S")));
        file->addAction(item);
        connect(item, &QAction::triggered, this, [this] { ran.push_back(57603); });
        line = new QLineEdit(this);
        combo = new QComboBox(this);
        combo->setEditable(true);
        text = new QPlainTextEdit(this);
        spin = new QSpinBox(this);
        spin->setRange(0, 999);
        for (QWidget* control : std::initializer_list<QWidget*>{line, combo, text, spin})
            layout->addWidget(control);
        // The handler records ids without acting on them, so a key that ran its command twice
        // would show as two entries.
        table = new CAcceleratorTable(this, [this](UINT id) { ran.push_back(id); });
        for (const auto& [keys, id] : kKeys)
            table->Add(keys, id);
        // Comes after the item has its shortcut and sits in the menu bar, since it works from the
        // keys the items hold at this moment. From here on Ctrl+S runs 57603 although the action
        // has no shortcut left.
        CAcceleratorTable::FromItemKeys(this);
        resize(400, 300);
    }

    // Puts back known contents before a check. QLineEdit::setText also clears the undo history and
    // leaves the cursor at the end, which the tests that type or undo a character rely on.
    void Fill()
    {
        line->setText(QStringLiteral("Gen 5"));
        combo->setEditText(QStringLiteral("Ben"));
        text->setPlainText(QStringLiteral("Gen 5"));
        spin->setValue(15);
    }

    // The window fills its table from this list and the first test walks the same list, so a pair
    // added here is tested as well. The keypad's 0 and the main 0 are different keys with
    // different ids, 35025 and 35024.
    static constexpr std::pair<const char*, UINT> kKeys[] = {
        {"Ctrl+U", 33026}, {"Ctrl+E", 1}, {"Ctrl+Shift+D", 35423}, {"Ctrl+0", 35024}, {"Ctrl+Num+0", 35025},
        {"Ctrl+Num++", 35027}, {"Ctrl+-", 35028}, {"Ctrl+F", 57636}, {"F3", 57640}, {"Alt+Shift+W", 32786},
        // Claimed by a line edit on every key scheme.
        {"Ctrl+Z", 57643},
    };

    QMenuBar* bar = nullptr;
    QAction* item = nullptr;
    QLineEdit* line = nullptr;
    QComboBox* combo = nullptr;
    QPlainTextEdit* text = nullptr;
    QSpinBox* spin = nullptr;
    CAcceleratorTable* table = nullptr;
    std::vector<UINT> ran;
};

// Reads the text the user would see, whatever the control's type. A type not listed gives an empty
// string, which would make a before-and-after comparison pass without checking anything, so a new
// kind of control needs its own branch.
QString TextOf(QWidget* control)
{
    if (auto* line = qobject_cast<QLineEdit*>(control))
        return line->text();
    if (auto* combo = qobject_cast<QComboBox*>(control))
        return combo->currentText();
    if (auto* text = qobject_cast<QPlainTextEdit*>(control))
        return text->toPlainText();
    if (auto* spin = qobject_cast<QSpinBox*>(control))
        return spin->text();
    return {};
}

class AcceleratorTableTest : public ::testing::Test
{
protected:
    // A fatal failure here makes the test framework skip the test body, so no key is sent to a
    // window that never became active.
    void SetUp() override
    {
        m_window.show();
        m_window.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&m_window));
    }

    // Waits because the focus may arrive later than the call. The assertion leaves this helper
    // alone, not the calling test, which goes on after a failure.
    void Focus(QWidget* control)
    {
        control->setFocus();
        ASSERT_TRUE(test_support::WaitUntil([control] { return control->hasFocus(); }, "the control to take the focus"));
    }

    KeysWindow m_window;
};

TEST_F(AcceleratorTableTest, EveryKeyRunsItsCommandWhateverControlHasTheFocusAndTheTextStays)
{
    std::vector<std::pair<QKeyCombination, UINT>> keys;
    for (const auto& [text, id] : KeysWindow::kKeys)
        keys.emplace_back(CAcceleratorTable::KeysFromText(text)[0], id);
    // Ctrl+S isn't in the list above; it reached the table from the menu item and must behave like
    // the listed keys.
    keys.emplace_back(QKeyCombination(Qt::ControlModifier, Qt::Key_S), 57603);
    for (QWidget* control : std::initializer_list<QWidget*>{m_window.line, m_window.combo, m_window.text, m_window.spin}) {
        SCOPED_TRACE(control->metaObject()->className());
        m_window.Fill();
        const QString before = TextOf(control);
        Focus(control);
        for (const auto& [key, id] : keys) {
            SCOPED_TRACE(QKeySequence(key).toString().toStdString());
            // Cleared for each key, so the comparison with a one-element vector catches a command
            // that didn't run, ran twice or was the wrong one.
            m_window.ran.clear();
            QTest::keyClick(control, key.key(), key.keyboardModifiers());
            EXPECT_EQ(m_window.ran, std::vector<UINT>{id});
            EXPECT_EQ(TextOf(control), before);
        }
    }
}

// Ctrl with the keypad's + as the window system delivers it: no shortcut takes it and it comes as a
// key press with its "+", which a text field would type. The table runs it; off, the field has it.
TEST_F(AcceleratorTableTest, AKeyOfTheTableThatNoShortcutTookRunsFromItsKeyPress)
{
    // Sends the press straight to the control, so no shortcut handling comes before it as it would
    // with a simulated click of the key.
    const auto press = [](QWidget* control) {
        QKeyEvent key(QEvent::KeyPress, Qt::Key_Plus, Qt::ControlModifier | Qt::KeypadModifier, QStringLiteral("+"));
        QApplication::sendEvent(control, &key);
    };
    for (QWidget* control : std::initializer_list<QWidget*>{m_window.line, m_window.combo}) {
        SCOPED_TRACE(control->metaObject()->className());
        m_window.Fill();
        Focus(control);
        m_window.ran.clear();
        press(control);
        EXPECT_EQ(m_window.ran, std::vector<UINT>{35027});
        EXPECT_EQ(TextOf(control), control == m_window.line ? QStringLiteral("Gen 5") : QStringLiteral("Ben"));
    }
    // The same event with the table off is ordinary typing: the cursor stands at the end after the
    // refill, so "Gen 5" becomes "Gen 5+".
    m_window.table->SetEnabled(false);
    m_window.Fill();
    Focus(m_window.line);
    m_window.ran.clear();
    press(m_window.line);
    EXPECT_TRUE(m_window.ran.empty());
    EXPECT_EQ(m_window.line->text(), QStringLiteral("Gen 5+"));
}

TEST_F(AcceleratorTableTest, KeysOutsideTheTableOrOfAGreyedItemOrAnOffTableStayTheControls)
{
    m_window.Fill();
    Focus(m_window.line);
    // Ctrl+A isn't in the table, so the line edit selects its whole text and the x typed next
    // replaces it.
    QTest::keyClick(m_window.line, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(m_window.line, Qt::Key_X);
    EXPECT_EQ(m_window.line->text(), QStringLiteral("x"));

    // A greyed item does nothing; its key is the control's again.
    m_window.item->setEnabled(false);
    m_window.ran.clear();
    QTest::keyClick(m_window.line, Qt::Key_S, Qt::ControlModifier);
    EXPECT_TRUE(m_window.ran.empty());

    m_window.table->SetEnabled(false);
    m_window.Fill();
    // The typed y gives the field one step to undo. With the table off Ctrl+Z is the field's own
    // again and takes "Gen 5y" back to "Gen 5".
    QTest::keyClick(m_window.line, Qt::Key_Y);
    QTest::keyClick(m_window.line, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_TRUE(m_window.ran.empty());
    EXPECT_EQ(m_window.line->text(), QStringLiteral("Gen 5")) << "the line edit no longer undoes with Ctrl+Z";
}

TEST_F(AcceleratorTableTest, MenuItemShowsItsKeyAndClaimsNoneOfItsOwn)
{
    // The key is now only text after a tab in the caption, so the action can't compete with the
    // table for it.
    EXPECT_TRUE(m_window.item->shortcuts().isEmpty());
    EXPECT_EQ(m_window.item->text(), QStringLiteral("&Save\t") + QKeySequence(QStringLiteral("Ctrl+S")).toString(QKeySequence::NativeText));
}

TEST_F(AcceleratorTableTest, ControlWithItsOwnKeyTableKeepsTheWindowsKeys)
{
    // Added after the window was shown, so it needs its own show() before it can take the focus.
    auto* own = new QLineEdit(&m_window);
    m_window.layout()->addWidget(own);
    own->show();
    CAcceleratorTable::LeaveKeysTo(own);
    own->setText(QStringLiteral("Gen 5"));
    Focus(own);
    QTest::keyClick(own, Qt::Key_Y);
    m_window.ran.clear();
    QTest::keyClick(own, Qt::Key_Z, Qt::ControlModifier);
    // The table is still on and holds Ctrl+Z as 57643, yet the exempted field gets the key and
    // undoes its y.
    EXPECT_TRUE(m_window.ran.empty());
    EXPECT_EQ(own->text(), QStringLiteral("Gen 5"));
}

}  // namespace accelerator_table_test
