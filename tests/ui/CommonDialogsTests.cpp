// The log viewer, the text editing dialog, the schedule notes and the font picker.
#include "platform/afx/MessageBox.h"
#include "preview/core/TemplateEditorStyles.h"
#include "resources/dialogs/MidweekSmallDialogTemplates.h"
#include "resources/dialogs/UiDialogTemplates.h"
#include "services/HalvornApp.h"
#include "services/WeekHelpers.h"
#include "ui/EditTextDlg.h"
#include "ui/LogDlg.h"
#include "ui/MessageRouting.h"
#include "ui/MyFontDialog.h"
#include "ui/MyScintillaCtrl.h"
#include "ui/NotesDialog.h"
#include "UiTestSupport.h"

#include <gtest/gtest.h>

#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

namespace {

// The last two rows fix the fallback: .htm is not taken as HTML but gets the XML kind, the same as
// a path with no extension at all. Only the exact endings css, html and json, in either case, lead
// away from it here.
TEST(LogDlg, LexerByExtensionWithoutCase)
{
    struct Case
    {
        const char16_t* path;
        int kind;
    };
    const Case cases[] = {{u"/s/Style.CSS", kTemplateCss}, {u"/s/page.html", kTemplateHtml},
                          {u"/s/a.Json", kTemplateJson}, {u"/s/Schedule.xml", kTemplateXml},
                          {u"/s/page.htm", kTemplateXml}, {u"/s/noext", kTemplateXml}};
    for (const Case& c : cases) {
        EXPECT_EQ(LexerKindForPath(CString(c.path)), c.kind) << QString::fromUtf16(c.path).toStdString();
    }
}

TEST(LogDlg, ShowsAFileReadOnlyWithItsPathAsTitle)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("Report.CSS"));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // The literal is split after the mark because a hex escape takes in all the hex digits that
    // follow it, and the b of "body" is one: "\xBFbody" in one piece would read as a single escape
    // too large for a char.
    file.write("\xEF\xBB\xBF" "body { color: red; }\n");
    // Closing flushes what QFile still buffers, so the dialog finds the whole text on disk when it
    // opens the same path.
    file.close();

    CLogDlg dialog;
    // Path and icon flag are set before Create, because the editor is expected to hold the file's
    // text as soon as Create returns.
    dialog.m_strFilePath = CString(path);
    dialog.m_bErrorIcon = false;
    ASSERT_TRUE(dialog.Create());
    CMyScintillaCtrl* editor = dialog.GetEditor();
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->m_nLexerKind, kTemplateCss);
    EXPECT_EQ(editor->GetText(), QByteArray("body { color: red; }\n")) << "the byte-order mark is not text";
    EXPECT_TRUE(editor->IsReadOnly());
    EXPECT_EQ(dialog.windowTitle(), path);
    auto* icon = dialog.GetDlgItemAs<QLabel>(IDC_LOG_ICON);
    ASSERT_NE(icon, nullptr);
    EXPECT_FALSE(icon->pixmap().isNull());
    ASSERT_NE(dialog.GetMenu(), nullptr) << "the editor's menu is the window's";
}

TEST(LogDlg, TextOrNothingAndTheViewToggles)
{
    {
        // With neither path nor text the dialog still opens: the editor is empty and read-only,
        // and the lexer is the XML fallback.
        CLogDlg empty;
        ASSERT_TRUE(empty.Create());
        EXPECT_TRUE(empty.GetEditor()->GetText().isEmpty());
        EXPECT_TRUE(empty.GetEditor()->IsReadOnly());
        EXPECT_EQ(empty.GetEditor()->m_nLexerKind, kTemplateXml);
    }
    CLogDlg dialog;
    // Text and path are both set. The path cannot be read, so the text is what the editor gets,
    // with its CR LF pairs unchanged, and the title does not take the path either.
    dialog.m_strText = CString(u"Line one\r\nLine two\r\n");
    dialog.m_strFilePath = CString(u"/no/such/file.css");
    ASSERT_TRUE(dialog.Create());
    CMyScintillaCtrl* editor = dialog.GetEditor();
    EXPECT_EQ(editor->GetText(), QByteArray("Line one\r\nLine two\r\n")) << "a missing file shows the text";
    EXPECT_FALSE(editor->IsModified()) << "the save point follows the text";
    EXPECT_NE(dialog.windowTitle(), QStringLiteral("/no/such/file.css"));

    // Each row pairs a command with a reader of the editor state it switches. The readers all
    // return int, so flags, modes and margin widths go through one loop in which zero means off.
    struct Toggle
    {
        UINT id;
        std::function<int()> state;
    };
    const Toggle toggles[] = {
        {ID_VIEW_WHITESPACE, [editor] { return editor->GetViewWS(); }},
        {ID_VIEW_END_OF_LINE, [editor] { return int(editor->GetViewEOL()); }},
        {ID_VIEW_INDENT_GUIDES, [editor] { return editor->GetIndentationGuides(); }},
        {ID_VIEW_LINE_NUMBERS, [editor] { return editor->GetMarginWidthN(0); }},
        {ID_VIEW_FOLD_MARGIN, [editor] { return editor->GetMarginWidthN(2); }},
        {ID_VIEW_WORD_WRAP, [editor] { return editor->GetWrapMode(); }},
    };
    ASSERT_NE(dialog.GetMenu(), nullptr);
    const QList<QAction*> viewItems = dialog.GetMenu()->actions().first()->menu()->actions();
    // The size is checked before the lookup below relies on these actions; six is also the number
    // of rows in the toggle table, so an item added to one needs a partner in the other.
    ASSERT_EQ(viewItems.size(), 6) << "the viewer's menu is the reduced View menu";
    // ADD_FAILURE is used here because the ASSERT macros return without a value and so do not
    // compile in a lambda that returns bool.
    const auto menuChecked = [&viewItems](UINT id) {
        for (QAction* action : viewItems) {
            if (GetCommandId(action) == id) {
                return action->isChecked();
            }
        }
        ADD_FAILURE() << "no menu item " << id;
        return false;
    };
    for (const Toggle& t : toggles) {
        const int before = t.state();
        EXPECT_TRUE(dialog.OnCommand(t.id));
        EXPECT_NE(t.state(), before) << t.id;
        // The check mark is read after an idle pass, not straight after the command. It is
        // expected to be the opposite of the starting state: a margin with width 0 before must be
        // checked now, one with a width above 0 must be unchecked.
        dialog.OnKickIdle();
        EXPECT_EQ(menuChecked(t.id), before == 0) << t.id;
        dialog.OnCommand(t.id);
        // Only zero against non-zero is compared after the second command, since a margin may come
        // back with another width than it had at the start.
        EXPECT_EQ(t.state() != 0, before != 0) << t.id << " (line numbers come back 32 wide)";
    }
}

// Gives each notes test its own application object and a known profile: the stored default text
// and a show flag of 1. Expected values that differ from these must therefore come from the dialog
// under test.
class NotesTest : public ::testing::Test
{
protected:
    CHalvornApp m_app;
    void SetUp() override
    {
        // The profile is opened and the schedule type chosen before the two writes, so that the
        // values land in the section the dialog will read.
        m_app.OpenProgramProfile();
        // The dialog keeps its texts in the section of the active schedule type, which a test before
        // may have left on another type.
        m_app.SetActiveScheduleType(0);
        m_app.WriteProfileStringList(CString(u"Options"), CString(u"NotesText"), CString(u"Stored default"));
        m_app.WriteProfileInt(u"Options", u"ShowNotes", 1);
    }
};

// OK hands the typed text to the caller through m_strNotes and saves the show flag, but leaves the
// stored default text alone.
TEST_F(NotesTest, OkWithoutSetDefaultKeepsTheStoredDefault)
{
    CNotesDialog dialog;
    ASSERT_TRUE(dialog.Create());
    EXPECT_EQ(dialog.GetDlgItemText(IDC_NOTES_TEXT), CString(u"Stored default"));
    EXPECT_FALSE(dialog.GetDlgItem(IDC_NOTES_SET_DEFAULT)->isEnabled());
    dialog.GetDlgItemAs<QPlainTextEdit>(IDC_NOTES_TEXT)->setPlainText(QStringLiteral("Only this time"));
    EXPECT_TRUE(dialog.GetDlgItem(IDC_NOTES_SET_DEFAULT)->isEnabled()) << "an edit enables Set Default";
    dialog.CheckDlgButton(IDC_NOTES_SHOW, BST_UNCHECKED);
    dialog.OnCommand(IDOK);
    EXPECT_EQ(dialog.m_strNotes, CString(u"Only this time"));
    CString stored;
    m_app.ReadProfileStringList(stored, CString(u"Options"), CString(u"NotesText"), CString());
    EXPECT_EQ(stored, CString(u"Stored default"));
    // The fallback passed here is 1, so a result of 0 can only come from an entry that OK has
    // written.
    EXPECT_EQ(m_app.GetProfileInt(u"Options", u"ShowNotes", 1), 0);
}

// Set Default writes to the profile at once: the dialog is not closed with OK before the stored
// text is read. The button then greys out until the next edit, as the text shown equals the
// default again.
TEST_F(NotesTest, SetDefaultStoresTheTextAndDisablesItself)
{
    CNotesDialog dialog;
    ASSERT_TRUE(dialog.Create());
    dialog.GetDlgItemAs<QPlainTextEdit>(IDC_NOTES_TEXT)->setPlainText(QStringLiteral("New default"));
    dialog.OnCommand(IDC_NOTES_SET_DEFAULT);
    EXPECT_FALSE(dialog.GetDlgItem(IDC_NOTES_SET_DEFAULT)->isEnabled());
    CString stored;
    m_app.ReadProfileStringList(stored, CString(u"Options"), CString(u"NotesText"), CString());
    EXPECT_EQ(stored, CString(u"New default"));
    EXPECT_EQ(dialog.GetHelpTopic(), CString(u"tmbl-editor-context-menu.html#NOTES"));
}

// The text editing dialog hands two typed lines back with CR LF, and shows a text with CR LF or
// with bare LFs on its lines (no empty line for the CR).
TEST(EditTextDlg, LineBreaksComeBackAsCrLfAndShowInEitherForm)
{
    {
        CEditTextDlg dialog;
        dialog.m_bHideInsertDate = true;
        // DoModal blocks until the dialog closes, so the typing is registered beforehand and runs
        // once the window is up. OK at the end of the callback is what lets DoModal return.
        WhenModalShown([&](QWidget*) {
            QWidget* edit = dialog.GetDlgItem(IDC_EDIT_TEXT);
            ASSERT_NE(edit, nullptr);
            edit->setFocus();
            // The first window of a run may not be active yet when it shows.
            ASSERT_TRUE(QTest::qWaitForWindowActive(&dialog)) << "the text window to become active";
            // The keys go to whichever widget holds the focus after setFocus, as they would for a
            // person typing.
            QWidget* focus = QApplication::focusWidget();
            ASSERT_NE(focus, nullptr);
            QTest::keyClicks(focus, QStringLiteral("Line A"));
            QTest::keyClick(focus, Qt::Key_Return);
            QTest::keyClicks(focus, QStringLiteral("Line B"));
            dialog.OnCommand(IDOK);
        });
        EXPECT_EQ(dialog.DoModal(), IDOK);
        EXPECT_EQ(dialog.m_strText, CString(u"Line A\r\nLine B"));
    }
    // Both stored forms must show two blocks; a CR counted as its own break would make three. On
    // OK the text is rebuilt with CR LF, so a text stored with a bare LF changes its form even
    // when nobody edits it.
    for (const char16_t* stored : {u"Line A\r\nLine B", u"Line A\nLine B"}) {
        CEditTextDlg dialog;
        dialog.m_strText = stored;
        ASSERT_TRUE(dialog.Create());
        auto* edit = dialog.GetDlgItemAs<QPlainTextEdit>(IDC_EDIT_TEXT);
        ASSERT_NE(edit, nullptr);
        EXPECT_EQ(edit->blockCount(), 2);
        EXPECT_EQ(edit->toPlainText(), QStringLiteral("Line A\nLine B"));
        dialog.OnCommand(IDOK);
        EXPECT_EQ(dialog.m_strText, CString(u"Line A\r\nLine B"));
    }
}

TEST(NotesDialog, DefaultTextFromLabelsForItsLanguages)
{
    // The two lists meet at neighbouring numbers, such as 28 and 29, 36 and 37, or 43 and 44, so a
    // range that is off by one at these places fails.
    for (const int language : {15, 29, 36, 44, 53}) {
        EXPECT_TRUE(NotesDefaultFromLabels(language)) << language;
    }
    for (const int language : {0, 18, 21, 28, 37, 40, 43}) {
        EXPECT_FALSE(NotesDefaultFromLabels(language)) << language;
    }
}

TEST(MyFontDialog, StrikeoutIsDisabled)
{
    CMyFontDialog dialog;
    QWidget* strikeout = dialog.GetStrikeoutControl();
    ASSERT_NE(strikeout, nullptr);
    EXPECT_FALSE(strikeout->isEnabled());
}

// The small dialogs in both looks, for a person to look at.
TEST(UiLooks, LogViewerAndSmallDialogScreenshotsInBothLooks)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("Schedule.xml"));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Schedule Week=\"20240304\">\n"
               "  <!-- midweek -->\n  <Chairman>A. Smith</Chairman>\n  <Item No=\"1\">Treasures</Item>\n"
               "</Schedule>\n");
    file.close();
    for (const bool dark : {false, true}) {
        // The look is declared before the dialogs in the loop body, so they are destroyed before
        // it goes out of scope, and the next pass starts with new windows.
        const ScopedUiLook look(dark);
        const QString suffix = dark ? QStringLiteral("dark") : QStringLiteral("light");
        {
            CLogDlg log;
            log.m_strFilePath = CString(path);
            ASSERT_TRUE(log.Create());
                        log.resize(620, 360);
            log.show();
            // Pending show, layout and paint events run here, before the window is grabbed. What
            // the test then checks is only that the picture could be saved; its content is for the
            // eye.
            QApplication::processEvents();
            EXPECT_TRUE(log.grab().save(QStringLiteral("/tmp/halvorn-log-viewer-%1.png").arg(suffix)));
        }
        {
            // The application object is declared before the dialog and so outlives it.
            CHalvornApp app;
            CNotesDialog notes;
            ASSERT_TRUE(notes.Create());
            notes.show();
            QApplication::processEvents();
            EXPECT_TRUE(notes.grab().save(QStringLiteral("/tmp/halvorn-notes-%1.png").arg(suffix)));
        }
    }
}

}  // namespace
