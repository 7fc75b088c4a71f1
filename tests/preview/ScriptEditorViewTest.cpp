// The Script Editor as a user meets it from the midweek editor (Ctrl+U, the preview's source): its
// text in a face whose letters are all of one width, so that a template's columns line up, and
// Ctrl + the wheel over the text zooming, away from the user in, towards the user out.
#include "midweek/editor/ChristianLifeMinistryEditorDlg.h"
#include "preview/EditorsFromMainWindow.h"
#include "preview/ScintillaEditorDlg.h"
#include "resources/dialogs/MainWindowTemplates.h"
#include "ui/MyScintillaCtrl.h"
#include "ui/UiTestSupport.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QFont>
#include <QFontInfo>
#include <QTest>
#include <QWheelEvent>

namespace script_editor_view_test {

using Sci = QsciScintillaBase;

long TextWidth(CMyScintillaCtrl& editor, int style, const char* text)
{
    return editor.SendScintilla(Sci::SCI_TEXTWIDTH, static_cast<uintptr_t>(style), text);
}

long Zoom(CMyScintillaCtrl& editor) { return editor.SendScintilla(Sci::SCI_GETZOOM); }
long FirstLine(CMyScintillaCtrl& editor) { return editor.SendScintilla(Sci::SCI_GETFIRSTVISIBLELINE); }

// One notch of the wheel (positive: away from the user) over the middle of the text, sent to the
// widget that is under the pointer there.
void TurnWheel(CScintillaEditorDlg& window, CMyScintillaCtrl& editor, int notches, Qt::KeyboardModifiers modifiers)
{
    const QPoint inWindow = editor.mapTo(&window, editor.rect().center());
    QWidget* under = window.childAt(inWindow);
    ASSERT_NE(under, nullptr);
    ASSERT_TRUE(under == &editor || editor.isAncestorOf(under)) << under->metaObject()->className();
    const QPointF local = under->mapFrom(&window, inWindow);
    QWheelEvent wheel(local, under->mapToGlobal(local), QPoint(), QPoint(0, 120 * notches), Qt::NoButton, modifiers,
                      Qt::NoScrollPhase, false);
    QApplication::sendEvent(under, &wheel);
}

class ScriptEditorViewTest : public EditorsFromMainWindowTest
{
};

TEST_F(ScriptEditorViewTest, TheTextIsInOneWidthAndCtrlWheelZoomsWithoutScrolling)
{
    bool seen = false;
    OpenFromTheMainWindow<CChristianLifeMinistryEditorDlg>(IDC_MAIN_CREATE_MEETING, [&](CChristianLifeMinistryEditorDlg& midweek) {
        ASSERT_TRUE(WaitFor([&midweek] { return QApplication::activeWindow() == &midweek; }, test_support::kWaitLimitMs));
        // A button has the keys: Ctrl+U is then the window's, whatever a text box would make of it.
        QAbstractButton* button = nullptr;
        for (QAbstractButton* candidate : midweek.findChildren<QAbstractButton*>())
            if (button == nullptr && candidate->isVisible() && candidate->isEnabled() && candidate->focusPolicy() != Qt::NoFocus)
                button = candidate;
        ASSERT_NE(button, nullptr);
        button->setFocus(Qt::TabFocusReason);
        WhenModalShownMatching([](QWidget* w) { return dynamic_cast<CScintillaEditorDlg*>(w) != nullptr; }, [&](QWidget* w) {
            auto& window = *dynamic_cast<CScintillaEditorDlg*>(w);
            ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
            CMyScintillaCtrl& editor = window.m_ctrlEditor;
            ASSERT_GT(editor.GetLength(), 0) << "the source of the preview";
            seen = true;

            // Every style takes the default's face: a narrow and a wide letter are one width.
            editor.SendScintilla(Sci::SCI_COLOURISE, 0UL, -1L);
            const int tagStyle = static_cast<int>(editor.SendScintilla(Sci::SCI_GETSTYLEAT, 1UL));
            for (const int style : {static_cast<int>(Sci::STYLE_DEFAULT), 0, tagStyle}) {
                EXPECT_EQ(TextWidth(editor, style, "iiiiiiiiii"), TextWidth(editor, style, "MMMMMMMMMM")) << "style " << style;
            }
            char face[256] = {};
            editor.SendScintilla(Sci::SCI_STYLEGETFONT, static_cast<uintptr_t>(Sci::STYLE_DEFAULT), face);
            EXPECT_TRUE(QFontInfo(QFont(QString::fromUtf8(face))).fixedPitch()) << face;

            // Ctrl + wheel: one step a notch, and the text stays where it was. The source is a few
            // long lines: more lines below it let a scroll show.
            for (int n = 0; n < 200; ++n)
                editor.SendScintilla(Sci::SCI_APPENDTEXT, 7UL, "\nline n");
            editor.SendScintilla(Sci::SCI_GOTOPOS, 0UL);
            ASSERT_EQ(Zoom(editor), 0);
            ASSERT_EQ(FirstLine(editor), 0);
            TurnWheel(window, editor, 1, Qt::ControlModifier);
            EXPECT_EQ(Zoom(editor), 1) << "away from the user zooms in";
            TurnWheel(window, editor, -2, Qt::ControlModifier);
            EXPECT_EQ(Zoom(editor), -1) << "towards the user zooms out";
            EXPECT_EQ(FirstLine(editor), 0) << "the zoom does not scroll the text";
            // Without Ctrl the wheel scrolls, as before.
            TurnWheel(window, editor, -1, Qt::NoModifier);
            EXPECT_GT(FirstLine(editor), 0);
            EXPECT_EQ(Zoom(editor), -1);
            window.EndDialog(IDCANCEL);
        });
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_U, Qt::ControlModifier);
        ASSERT_TRUE(WaitFor([&seen] { return seen; }, test_support::kWaitLimitMs)) << "Ctrl+U opens the Script Editor";
    });
}

}  // namespace script_editor_view_test
