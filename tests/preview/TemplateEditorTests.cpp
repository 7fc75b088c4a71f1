// The Script Editor, its find and replace, indentation and CSS dialogs, and the Script Builder.
#include "platform/afx/MessageBox.h"
#include "preview/BaseEditor.h"
#include "preview/core/TemplateText.h"
#include "preview/ScintillaEditorDlg.h"
#include "preview/ScriptBuilderDlg.h"
#include "resources/dialogs/DialogTemplates.h"
#include "resources/dialogs/TemplateEditorTemplates.h"
#include "services/ServicesTestSupport.h"
#include "ui/DarkModeCheckListBox.h"
#include "ui/MyScintillaCtrl.h"
#include "ui/UiTestSupport.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QListWidget>
#include <QMenuBar>
#include <QPushButton>
#include <QRegularExpression>
#include <QTabWidget>

#include <sys/stat.h>

namespace {

using Sci = QsciScintillaBase;

// Drives the editor dialogs and the editing control directly and checks the text in the control as
// well as the bytes on disk. Typically a test writes a file into the test environment's data
// folder, opens it through Open, edits it with Scintilla messages or menu commands, and then reads
// the control, the window title, the recorded message boxes or the file. No message box waits for
// a person: the handler set in SetUp records the text and answers with m_answer, so a test must
// set m_answer before the step that asks. The find and replace state is shared by the whole
// process and is therefore reset before and after each test.
class TemplateEditorTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // A box with only an OK button gets IDOK whatever m_answer holds, so a test that sets IDNO
        // or IDCANCEL still gets a proper reply to a plain error message. The text is recorded
        // before the event loop runs, so code run by that loop can already see the box in m_boxes.
        m_previous = AfxSetMessageBoxHandler([this](const QString& text, UINT type, UINT) {
            m_boxes << text;
            RunEventLoopWhileBoxIsUp();
            const UINT kind = type & MB_TYPEMASK;
            return kind == MB_OK ? IDOK : m_answer;
        });
        // Options such as the regular expression switch outlive a dialog in this state. Without
        // the reset, a search made in one test would change what the next test's find dialog
        // starts with.
        SharedScintillaSearch() = ScintillaSearchState{};
    }
    void TearDown() override
    {
        AfxSetMessageBoxHandler(m_previous);
        SharedScintillaSearch() = ScintillaSearchState{};
    }

    // The QFile closes when the function returns, so the bytes are written out before the caller
    // opens the path. An existing file of that name is replaced.
    QString Write(const QString& name, const QByteArray& bytes)
    {
        const QString path = m_env.DataHome() + QStringLiteral("/") + name;
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        return path;
    }
    // A file that cannot be opened gives an empty array, so a comparison with empty bytes cannot
    // tell a missing file from an empty one. The tests compare with text that is not empty.
    static QByteArray Read(const QString& path)
    {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
    // A Script Editor shown modelessly on a file.
    std::unique_ptr<CScintillaEditorDlg> Open(const QString& path)
    {
        auto dialog = std::make_unique<CScintillaEditorDlg>();
        // The path has to be set before Create: no later call here loads the file, and the tests
        // expect its text in the control as soon as Create has returned.
        dialog->m_ctrlEditor.m_strFilePath = CString(path);
        EXPECT_TRUE(dialog->Create(nullptr));
        return dialog;
    }
    // The range from 0 to -1 means the whole document. Scintilla otherwise styles text only when
    // it needs to draw it, so StyleAt could read positions that have no style yet.
    static void Colourise(CMyScintillaCtrl& e) { e.SendScintilla(Sci::SCI_COLOURISE, 0UL, -1L); }
    static int StyleAt(CMyScintillaCtrl& e, long pos) { return static_cast<int>(e.SendScintilla(Sci::SCI_GETSTYLEAT, static_cast<unsigned long>(pos))); }

    ServicesTestEnvironment m_env;
    QStringList m_boxes;
    // The reply to boxes that offer a choice. Yes is the default, so a save that asks for
    // confirmation goes ahead unless the test says otherwise.
    int m_answer = IDYES;
    // The handler that was in place before the test; TearDown puts it back, because the one set
    // here captures this fixture.
    MessageBoxHandler m_previous;
};

TEST_F(TemplateEditorTest, CssAndXslAreEditedSearchedReplacedSavedAndReopened)
{
    const QByteArray css = ".tableA {\n\tcolor: #111;\n}\n.tableB {\n\tcolor: #222;\n}\n";
    const QByteArray xsl = "<?xml version=\"1.0\"?>\n<xsl:stylesheet version=\"1.0\" "
                           "xmlns:xsl=\"http://www.w3.org/1999/XSL/Transform\">\n"
                           "<xsl:template match=\"/\"><p class=\"w1\">A</p><p class=\"w22\">B</p></xsl:template>\n"
                           "</xsl:stylesheet>\n";
    // One row per kind of file: the text, a pattern that must match exactly twice, the text after
    // both replacements, and the lexer that must follow from the file's extension.
    struct Case
    {
        QString name;
        QByteArray text;
        QString regex;
        QString replacement;
        QByteArray expected;
        int lexer;
    };
    // The back-references in the CSS pattern ask for the same digit three times, so it takes #111
    // and #222. The XSL pattern includes the quotes and takes "w1" and "w22", but not the version
    // "1.0", which has no w.
    const Case cases[] = {
        {QStringLiteral("Custom-S-140.css"), css, QStringLiteral("#([0-9])\\1\\1"), QStringLiteral("#abc"),
         QByteArray(css).replace("#111", "#abc").replace("#222", "#abc"), 0},
        {QStringLiteral("Custom-S-140.xsl"), xsl, QStringLiteral("\"w[0-9]+\""), QStringLiteral("\"wide\""),
         QByteArray(xsl).replace("\"w1\"", "\"wide\"").replace("\"w22\"", "\"wide\""), 4},
    };
    for (const Case& c : cases) {
        const QString path = Write(c.name, c.text);
        {
            auto dialog = Open(path);
            CMyScintillaCtrl& e = dialog->m_ctrlEditor;
            EXPECT_EQ(e.m_nLexerKind, c.lexer) << c.name.toStdString();
            EXPECT_EQ(e.GetText(), c.text);
            EXPECT_EQ(dialog->windowTitle(), QStringLiteral("Script Editor [%1]").arg(path));
            ASSERT_NE(dialog->GetMenu(), nullptr) << "the editor menu is the window's";

            // Find with a regular expression (C++11 syntax, back-references included).
            ASSERT_TRUE(dialog->FindText(CString(c.regex), true, false, false, true)) << c.name.toStdString();
            // The pattern is anchored at both ends, so the selection must be exactly the first
            // match and nothing around it.
            EXPECT_TRUE(QString::fromUtf8(e.GetSelText()).contains(QRegularExpression(QStringLiteral("^(#111|\"w1\")$"))));
            // The find above left the first match selected, and it is still counted: Replace All
            // covers the whole document, not just the text after the selection.
            EXPECT_EQ(dialog->ReplaceAll(CString(c.regex), CString(c.replacement), false, false, true), 2);
            EXPECT_EQ(e.GetText(), c.expected);
            EXPECT_TRUE(dialog->windowTitle().endsWith(QLatin1Char('*'))) << "an edit marks the title";

            // An edit by the user's keys.
            e.SendScintilla(Sci::SCI_DOCUMENTEND);
            // SCI_ADDTEXT takes a byte count and inserts at the caret, which the line before has
            // moved to the end. In the other tests that skip that move, the text lands at position
            // 0.
            e.SendScintilla(Sci::SCI_ADDTEXT, 3UL, "/**");
            EXPECT_TRUE(dialog->Save());
            EXPECT_FALSE(dialog->windowTitle().endsWith(QLatin1Char('*')));
        }
        if (c.lexer == 4) {
            // "/**" after the root is no longer XML: the save above asked first (Yes).
            ASSERT_FALSE(m_boxes.isEmpty());
            EXPECT_TRUE(m_boxes.last().contains(QStringLiteral("no longer well-formed"))) << m_boxes.last().toStdString();
        }
        EXPECT_EQ(Read(path), c.expected + "/**");
        // The first dialog was destroyed at the end of the inner block, so this one can only get
        // the text from the disk. It must also start out unmodified, or closing it would ask about
        // changes nobody made.
        auto again = Open(path);
        EXPECT_EQ(again->m_ctrlEditor.GetText(), c.expected + "/**");
        EXPECT_FALSE(again->m_ctrlEditor.IsModified());
    }
}

TEST_F(TemplateEditorTest, LexersColourTheirText)
{
    const QString xsl = Write(QStringLiteral("a.xsl"), "<xsl:if test=\"1\"><!-- c --></xsl:if>");
    auto dialog = Open(xsl);
    CMyScintillaCtrl& e = dialog->m_ctrlEditor;
    // Positions count bytes from 0. In this text 1 is the x of xsl:if, 9 lies inside the name
    // test, 14 is the digit between the quotes, and 20 is the second dash that opens the comment.
    Colourise(e);
    EXPECT_EQ(StyleAt(e, 1), 1) << "tag";
    EXPECT_EQ(StyleAt(e, 9), 3) << "attribute";
    EXPECT_EQ(StyleAt(e, 14), 6) << "double-quoted value";
    EXPECT_EQ(StyleAt(e, 20), 9) << "comment";
    // Scintilla keeps a colour with red in the lowest byte, as the RGB macro builds it, so the two
    // numbers can be compared directly.
    EXPECT_EQ(e.SendScintilla(Sci::SCI_STYLEGETFORE, 9UL), static_cast<long>(RGB(128, 128, 0)));
    // Switching the lexer on a live control must replace the style rules, since the same style
    // number means different things: 1 was a tag in the XSL text and is a number in the JSON text
    // below. Here position 1 is the a of .a and 22 is the x inside the comment.
    e.SetupLexer(0);
    e.SetText(".a { color: red; } /* x */");
    Colourise(e);
    EXPECT_EQ(StyleAt(e, 1), 2) << "class";
    EXPECT_EQ(StyleAt(e, 22), 9) << "comment";
    // Position 1 is the opening quote of "k", which already belongs to the property name, and 6 is
    // the first digit of 12.
    e.SetupLexer(2);
    e.SetText("{\"k\": 12}");
    Colourise(e);
    EXPECT_EQ(StyleAt(e, 1), 4) << "property name";
    EXPECT_EQ(StyleAt(e, 6), 1) << "number";
}

TEST_F(TemplateEditorTest, FindNextSequenceWrapsOnceThenBeepsAndReplaceResumesAfterInsert)
{
    auto dialog = Open(Write(QStringLiteral("one.css"), "abc target def"));
    const CString target(u"target");
    // First press finds it, the second fails (the sequence ends), the third wraps to it again.
    EXPECT_TRUE(dialog->FindText(target, true, false, false, false));
    EXPECT_FALSE(dialog->FindText(target, true, false, false, false));
    // Setting the flag starts a new sequence. The only match is the one already passed, so finding
    // it again means that the search went round to the start of the document.
    dialog->m_bFirstSearch = true;
    EXPECT_TRUE(dialog->FindText(target, true, false, false, false));
    EXPECT_EQ(dialog->m_ctrlEditor.GetSelText(), QByteArray("target"));

    dialog->m_ctrlEditor.SetText("aaa");
    // Each search has to resume behind the text just inserted. If it resumed at the start of that
    // text, it would find the new letters again and never finish; this way three matches become
    // six letters.
    EXPECT_EQ(dialog->ReplaceAll(CString(u"a"), CString(u"aa"), false, false, false), 3);
    EXPECT_EQ(dialog->m_ctrlEditor.GetText(), QByteArray("aaaaaa"));

    // An empty match with an empty replacement must end.
    dialog->m_ctrlEditor.SetText("xxaxb");
    // x* also matches nothing at all, for instance in front of the a. Replacing such a match with
    // nothing leaves text and position unchanged, so the loop must step forward by itself. The
    // runs xx and x go, and ab remains.
    dialog->ReplaceAll(CString(u"x*"), CString(), false, false, true);
    EXPECT_EQ(dialog->m_ctrlEditor.GetText(), QByteArray("ab"));

    // Replace takes a selection that differs only in case, then moves on.
    dialog->m_ctrlEditor.SetText("Word word");
    dialog->m_ctrlEditor.SendScintilla(Sci::SCI_SETSEL, 0UL, 4L);
    // Word at 0 to 4 becomes the single letter X, so the following match has moved to 2. The
    // selection must then be that second word, found in the shortened text.
    dialog->ReplaceCurrent(CString(u"word"), CString(u"X"), true, false, false, false);
    EXPECT_EQ(dialog->m_ctrlEditor.GetText(), QByteArray("X word"));
    EXPECT_EQ(dialog->m_ctrlEditor.GetSelText(), QByteArray("word"));
}

TEST_F(TemplateEditorTest, FindDialogHasRegexAndOnlyOneIsOpen)
{
    auto dialog = Open(Write(QStringLiteral("f.css"), "one\ntwo two\n"));
    // Bytes 4 to 7 are the first two on the second line. A selection within one line is proposed
    // as the text to find.
    dialog->m_ctrlEditor.SendScintilla(Sci::SCI_SETSEL, 4UL, 7L);
    dialog->OpenFindReplace(false);
    // A QPointer turns null when its dialog is deleted, so it can later show that the Replace
    // dialog is really gone and not just hidden.
    QPointer<CScintillaFindReplaceDlg> replace = SharedScintillaSearch().dialog;
    ASSERT_TRUE(replace);
    EXPECT_EQ(replace->GetDlgItemText(IDC_FIND_WHAT), CString(u"two"));
    ASSERT_NE(replace->GetDlgItem(IDC_FIND_REGEX), nullptr);
    EXPECT_TRUE(replace->GetDlgItem(IDC_FIND_REGEX)->isVisible());
    EXPECT_EQ(replace->windowTitle(), QStringLiteral("Replace"));
    GrabImage(replace).save(QStringLiteral("/tmp/halvorn-replace-light.png"));

    // Replace All through the dialog with a regular expression.
    replace->CheckDlgButton(IDC_FIND_REGEX, BST_CHECKED);
    // The group holds the w, and \1 in the replacement puts it back, so each two shrinks to w.
    replace->SetDlgItemText(IDC_FIND_WHAT, CString(u"t(w)o"));
    replace->SetDlgItemText(IDC_REPLACE_WITH, CString(u"\\1"));
    replace->GetDlgItemAs<QPushButton>(IDC_REPLACE_ALL)->click();
    EXPECT_EQ(dialog->m_ctrlEditor.GetText(), QByteArray("one\nw w\n"));
    // The choice made in the dialog is kept in the shared state. That is why the Find dialog
    // opened below starts with the box checked.
    EXPECT_TRUE(SharedScintillaSearch().regularExpression);

    // Find while Replace is open closes Replace; Find again only activates it.
    dialog->m_ctrlEditor.SendScintilla(Sci::SCI_SETSEL, 0UL, 5L);  // spans two lines
    dialog->OpenFindReplace(true);
    // The closed dialog is deleted through a posted event, and no event loop runs here, so the
    // deletion has to be delivered by hand before the pointer is checked.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(replace.isNull());
    QPointer<CScintillaFindReplaceDlg> find = SharedScintillaSearch().dialog;
    ASSERT_TRUE(find);
    EXPECT_TRUE(find->IsFindOnly());
    EXPECT_EQ(find->GetDlgItemText(IDC_FIND_WHAT), CString(u"t(w)o")) << "a selection over lines is not proposed";
    EXPECT_EQ(find->IsDlgButtonChecked(IDC_FIND_REGEX), BST_CHECKED);
    // A second request for the same kind of dialog must return the one already open, so the two
    // pointers are compared and not just the window's type.
    dialog->OpenFindReplace(true);
    EXPECT_EQ(SharedScintillaSearch().dialog.data(), find.data());
    GrabImage(find).save(QStringLiteral("/tmp/halvorn-find-light.png"));
}

TEST_F(TemplateEditorTest, ReadOnlyTemplateOpensReadOnlyAndRefusesToSave)
{
    const QString path = Write(QStringLiteral("locked.xsl"), "<a/>");
    ASSERT_EQ(::chmod(QFile::encodeName(path).constData(), 0444), 0);
    auto dialog = Open(path);
    CMyScintillaCtrl& e = dialog->m_ctrlEditor;
    EXPECT_TRUE(e.IsReadOnly());
    // The enabled states are worked out when the menu is updated, so this has to come before the
    // actions are queried.
    e.UpdateContextMenu(true);
    EXPECT_TRUE(e.FindMenuAction(ID_EDIT_CLEAR_READ_ONLY)->isEnabled());
    EXPECT_FALSE(e.FindMenuAction(ID_EDIT_SET_READ_ONLY)->isEnabled());
    EXPECT_FALSE(e.FindMenuAction(ID_EDIT_INDENT_INCREASE)->isEnabled());

    // Scintilla ignores inserted text while the document is read-only, so the message has no
    // effect and reports nothing.
    e.SendScintilla(Sci::SCI_ADDTEXT, 1UL, "x");
    EXPECT_EQ(e.GetText(), QByteArray("<a/>")) << "typing changes nothing";
    // Boxes from earlier steps are dropped, so the count of one below belongs to the refused save
    // alone.
    m_boxes.clear();
    EXPECT_FALSE(dialog->Save());
    ASSERT_EQ(m_boxes.size(), 1);
    EXPECT_TRUE(m_boxes[0].contains(QStringLiteral("read-only"))) << m_boxes[0].toStdString();

    // Clearing the flag keeps the other permission bits.
    dialog->OnCommand(ID_EDIT_CLEAR_READ_ONLY);
    // The file was 0444, so afterwards the owner must have write permission while the group's read
    // bit, which was there before, is still set.
    struct stat st {};
    ASSERT_EQ(::stat(QFile::encodeName(path).constData(), &st), 0);
    EXPECT_TRUE(st.st_mode & S_IWUSR);
    EXPECT_TRUE(st.st_mode & S_IRGRP) << "other bits kept";
    EXPECT_FALSE(e.IsReadOnly());
    // The x goes in front of the root element, which makes the XML ill-formed. The save that
    // follows asks about that, and goes through because m_answer is still IDYES.
    e.SendScintilla(Sci::SCI_ADDTEXT, 1UL, "x");
    EXPECT_TRUE(dialog->Save());
    EXPECT_EQ(Read(path), QByteArray("x<a/>"));
}

TEST_F(TemplateEditorTest, Utf16FilesKeepTheirFormOnSave)
{
    // The text mixes characters of one, two, three and four bytes in UTF-8. The last one needs a
    // surrogate pair in UTF-16, which makes it the one a split read could damage.
    const QString text = QStringLiteral("<root>\u00e9\u4e2d\U0001F600</root>");
    QByteArray le;
    QByteArray be;
    // A QString is walked in UTF-16 units, so U+1F600 passes here as two, D83D and DE00. In
    // little-endian order they become the bytes 3D D8 00 DE, and in big-endian order D8 3D DE 00.
    for (QChar c : text) {
        le.append(static_cast<char>(c.unicode() & 0xFF)).append(static_cast<char>(c.unicode() >> 8));
        be.append(static_cast<char>(c.unicode() >> 8)).append(static_cast<char>(c.unicode() & 0xFF));
    }
    // The name starting with le-nomark is the hard case: nothing at the start of that file
    // announces UTF-16, so the form has to be recognised from the bytes themselves.
    const struct
    {
        const char* name;
        QByteArray bytes;
        int encoding;
    } cases[] = {
        {"le-mark.xml", QByteArray("\xFF\xFE", 2) + le, EncodingUtf16LE},
        {"be-mark.xml", QByteArray("\xFE\xFF", 2) + be, EncodingUtf16BE},
        {"le-nomark.xml", le, EncodingUtf16LENoMark},
        {"utf8-mark.xml", QByteArray("\xEF\xBB\xBF") + text.toUtf8(), EncodingUtf8Bom},
    };
    for (const auto& c : cases) {
        const QString path = Write(QString::fromLatin1(c.name), c.bytes);
        CMyScintillaCtrl e(nullptr);
        // An even block cannot cut a single UTF-16 unit, but it can still part the two halves of a
        // pair. In the file without a mark the pair takes bytes 16 to 19, and with blocks counted
        // from the start of the file a boundary falls at 18.
        e.m_nLoadBlockSize = 5;  // made even: blocks of 6 bytes cut the surrogate pair
        ASSERT_TRUE(e.LoadFile(CString(path))) << c.name;
        EXPECT_EQ(e.m_nEncoding, c.encoding) << c.name;
        // The control holds UTF-8 whatever the form of the file, so the same text is expected for
        // every row.
        EXPECT_EQ(QString::fromUtf8(e.GetText()), text) << c.name;
        EXPECT_FALSE(e.IsModified());
        e.SendScintilla(Sci::SCI_DOCUMENTEND);
        e.SendScintilla(Sci::SCI_ADDTEXT, 1UL, "\n");
        ASSERT_TRUE(e.SaveFile(CString(path)));
        // The expected bytes are the complete new text in the form noted at load. A save that fell
        // back to another encoding, or that wrote only the change, would differ.
        EXPECT_EQ(Read(path), EncodeTemplateText((text + QLatin1Char('\n')).toUtf8(), c.encoding)) << c.name;
    }
    // An empty file offers nothing to judge an encoding by. Loading it must still succeed, with
    // the plain byte form and no text.
    CMyScintillaCtrl empty(nullptr);
    ASSERT_TRUE(empty.LoadFile(CString(Write(QStringLiteral("empty.css"), QByteArray()))));
    EXPECT_EQ(empty.m_nEncoding, EncodingBytes);
    EXPECT_EQ(empty.GetLength(), 0);
}

TEST_F(TemplateEditorTest, MissingFileGivesAnEmptyEditorWithoutMenuAndLoadErrorsKeepTheText)
{
    // Create succeeds even though the file is missing, as Open itself checks. The window then has
    // a general title without a path, and no menu.
    auto dialog = Open(m_env.DataHome() + QStringLiteral("/missing.xsl"));
    EXPECT_EQ(dialog->windowTitle(), QStringLiteral("Scintilla Editor"));
    EXPECT_EQ(dialog->GetMenu(), nullptr);
    EXPECT_EQ(dialog->m_ctrlEditor.GetLength(), 0);

    // A failed load must report once and leave the control as it was, so the old text may not be
    // cleared before the new file is known to be readable.
    CMyScintillaCtrl e(nullptr);
    e.SetText("kept");
    m_boxes.clear();
    EXPECT_FALSE(e.LoadFile(CString(m_env.DataHome() + QStringLiteral("/nothing.css"))));
    EXPECT_EQ(m_boxes.size(), 1);
    EXPECT_EQ(e.GetText(), QByteArray("kept"));
}

TEST_F(TemplateEditorTest, ClosingAsksAndAFailedSaveKeepsTheWindow)
{
    const QString path = Write(QStringLiteral("close.css"), "a {}");
    auto dialog = Open(path);
    dialog->m_ctrlEditor.SendScintilla(Sci::SCI_ADDTEXT, 1UL, "b");
    m_answer = IDCANCEL;
    // The call goes through QDialog, but reject is virtual, so the editor's own closing code still
    // runs and asks about the changes.
    static_cast<QDialog*>(dialog.get())->reject();
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_TRUE(m_boxes.last().startsWith(QStringLiteral("Save changes to close.css?")));

    // Yes with a save that fails: the edits stay on screen.
    ASSERT_EQ(::chmod(QFile::encodeName(path).constData(), 0444), 0);
    // The file became read-only only after it was opened, so the control accepted the edit and the
    // failure comes from the save itself. Closing must then stop, or the only copy of the edit
    // would be lost.
    m_answer = IDYES;
    static_cast<QDialog*>(dialog.get())->reject();
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_EQ(dialog->m_ctrlEditor.GetText(), QByteArray("ba {}"));
    EXPECT_EQ(Read(path), QByteArray("a {}"));

    // No gives up the edit, so the window closes although the file still cannot be written.
    m_answer = IDNO;
    static_cast<QDialog*>(dialog.get())->reject();
    EXPECT_FALSE(dialog->isVisible());
}

TEST_F(TemplateEditorTest, UnparsableXslIsWrittenOnlyWhenConfirmed)
{
    const QString path = Write(QStringLiteral("broken.xsl"), "<a></a>");
    auto dialog = Open(path);
    dialog->m_ctrlEditor.SendScintilla(Sci::SCI_DOCUMENTEND);
    dialog->m_ctrlEditor.SendScintilla(Sci::SCI_ADDTEXT, 3UL, "<b>");
    // The text now has an unclosed second root. Declining the question must count as a failed
    // save: the file keeps its old bytes, and the text stays marked as modified so that closing
    // will still ask.
    m_answer = IDNO;
    EXPECT_FALSE(dialog->Save());
    EXPECT_EQ(Read(path), QByteArray("<a></a>"));
    EXPECT_TRUE(dialog->m_ctrlEditor.IsModified());
}

TEST_F(TemplateEditorTest, PreviewOfABrokenStyleSheetShowsWhy)
{
    // The angle brackets in the file name show whether it is escaped on the error page. The style
    // sheet fails because the a element is never closed.
    const QString xsl = Write(QStringLiteral("Broken <b>.xsl"), "<xsl:stylesheet><a></xsl:stylesheet>");
    const QString xml = Write(QStringLiteral("r.xml"), "<r/>");
    const QString html = Write(QStringLiteral("r.html"), "<p>last good report</p>");
    // A failed transformation returns false but still writes the page. Otherwise the report left
    // from an earlier run would stay on view and look like the result of the broken style sheet.
    EXPECT_FALSE(CBaseEditor::TransformPreview(CString(xml), CString(xsl), CString(html)));
    const QString page = QString::fromUtf8(Read(html));
    EXPECT_FALSE(page.contains(QStringLiteral("last good report")));
    EXPECT_TRUE(page.contains(QStringLiteral("Broken &lt;b&gt;.xsl"))) << page.toStdString();
    EXPECT_TRUE(page.contains(QStringLiteral("line"), Qt::CaseInsensitive)) << "the parser names the place";
}

TEST_F(TemplateEditorTest, TypingHelpsWithIndentationAndXsl)
{
    auto dialog = Open(Write(QStringLiteral("t.xsl"), "\t\t<x/>"));
    CMyScintillaCtrl& e = dialog->m_ctrlEditor;
    e.SendScintilla(Sci::SCI_DOCUMENTEND);
    // This is a typed line end, so the control's own handling runs and copies the two tabs of the
    // line above.
    e.SendScintilla(Sci::SCI_NEWLINE);  // reports the typed line end
    EXPECT_EQ(e.GetText(), QByteArray("\t\t<x/>\n\t\t"));

    e.SendScintilla(Sci::SCI_ADDTEXT, 1UL, "<");
    // Scintilla sends no character notification for text inserted with SCI_ADDTEXT, so the test
    // passes it in by hand after each insertion.
    e.HandleNotification({SCN_CHARADDED_CODE, '<', -1, {}});
    EXPECT_TRUE(e.SendScintilla(Sci::SCI_AUTOCACTIVE));
    // The list is closed before the next step, so the later check can only be met by a newly
    // opened one.
    e.SendScintilla(Sci::SCI_AUTOCCANCEL);
    e.SendScintilla(Sci::SCI_ADDTEXT, 4UL, "xsl:");
    e.HandleNotification({SCN_CHARADDED_CODE, ':', -1, {}});
    EXPECT_TRUE(e.SendScintilla(Sci::SCI_AUTOCACTIVE));
    e.SendScintilla(Sci::SCI_AUTOCCANCEL);
    e.SendScintilla(Sci::SCI_ADDTEXT, 2UL, "if");
    // The caret is at the end of the document, so the two letters just added start at the length
    // minus two.
    const long wordStart = e.GetLength() - 2;
    // Accepting if adds the closing bracket and the end tag. The caret belongs behind the i, the f
    // and the bracket, which is three bytes past the start of the word.
    e.HandleNotification({SCN_AUTOCCOMPLETED_CODE, 0, wordStart, QByteArray("if")});
    EXPECT_TRUE(e.GetText().endsWith("<xsl:if></xsl:if>"));
    EXPECT_EQ(e.SendScintilla(Sci::SCI_GETCURRENTPOS), wordStart + 3) << "between the tags";
    EXPECT_TRUE(e.SendScintilla(Sci::SCI_CALLTIPACTIVE));

    // XML files get no completion.
    e.SetupLexer(3);
    e.SendScintilla(Sci::SCI_CALLTIPCANCEL);
    e.SendScintilla(Sci::SCI_ADDTEXT, 1UL, "<");
    e.HandleNotification({SCN_CHARADDED_CODE, '<', -1, {}});
    EXPECT_FALSE(e.SendScintilla(Sci::SCI_AUTOCACTIVE));
}

TEST_F(TemplateEditorTest, IndentationSettingsConvertAndPersist)
{
    auto dialog = Open(Write(QStringLiteral("i.css"), "          a\n\tb\n"));
    CMyScintillaCtrl& e = dialog->m_ctrlEditor;
    EXPECT_EQ(e.SendScintilla(Sci::SCI_GETTABWIDTH), 8) << "profile default";
    // The steps are registered before the command, because the command does not return while the
    // modal dialog is open.
    WhenModalShown([](QWidget* w) {
        auto* d = static_cast<CScintillaIndentSettingsDlg*>(w);
        d->SetDlgItemText(IDC_INDENT_TAB_SIZE, CString(u"4"));
        d->CheckDlgButton(IDC_INDENT_USE_TABS, BST_CHECKED);
        d->GetDlgItemAs<QPushButton>(IDC_INDENT_CONVERT)->click();
    });
    dialog->OnCommand(ID_EDIT_INDENT_SETTINGS);
    // With a tab size of 4, ten spaces make two tabs for the first eight columns and leave two
    // spaces. The second line already began with a tab and stays as it is.
    EXPECT_EQ(e.GetText(), QByteArray("\t\t  a\n\tb\n"));
    // The default of -1 tells a setting that was never written from one that was written with
    // another value.
    EXPECT_EQ(m_env.App().GetProfileInt(u"Scintilla_Editor", u"TabSize", -1), 4);
    EXPECT_EQ(m_env.App().GetProfileInt(u"Scintilla_Editor", u"UseTabs", -1), 1);

    // The way back gives ten spaces again for two tabs and two spaces, and four spaces for the
    // single tab. Both lines change, yet the one undo below has to restore them together.
    e.ConvertIndentation(4, false);
    EXPECT_EQ(e.GetText(), QByteArray("          a\n    b\n"));
    e.SendScintilla(Sci::SCI_UNDO);
    EXPECT_EQ(e.GetText(), QByteArray("\t\t  a\n\tb\n")) << "one undo step";

    // A tab size of 0 is refused.
    WhenModalShown([](QWidget* w) {
        auto* d = static_cast<CScintillaIndentSettingsDlg*>(w);
        d->SetDlgItemText(IDC_INDENT_TAB_SIZE, CString(u"0"));
        // With a size of 0, OK has to leave the dialog open. Cancel then ends it, and the width of
        // 4 from the first round must still be in force.
        d->GetDlgItemAs<QPushButton>(IDOK)->click();
        d->GetDlgItemAs<QPushButton>(IDCANCEL)->click();
    });
    dialog->OnCommand(ID_EDIT_INDENT_SETTINGS);
    EXPECT_EQ(e.SendScintilla(Sci::SCI_GETTABWIDTH), 4);
}

TEST_F(TemplateEditorTest, CssChoiceReturnsTheSelectedName)
{
    CSelectCssFileDlg dialog;
    dialog.m_arrCssFiles = {CString(u"One.css"), CString(u"Two.css")};
    WhenModalShown([](QWidget* w) {
        auto* d = static_cast<CSelectCssFileDlg*>(w);
        // Rows count from 0, so row 1 is the second name.
        d->GetDlgItemAs<QListWidget>(IDC_CSS_FILE_LIST)->setCurrentRow(1);
        d->GetDlgItemAs<QPushButton>(IDOK)->click();
    });
    EXPECT_EQ(dialog.DoModal(), IDOK);
    EXPECT_EQ(dialog.m_strCssFile, CString(u"Two.css"));
}

TEST_F(TemplateEditorTest, ScriptBuilderWritesFragmentsForTheChosenScheduleType)
{
    // Adds one schedule type beside the built-in one. Its settings are written before the builder
    // is shown, so that the builder finds the type and can offer it by its description.
    m_env.App().WriteProfileInt(u"", u"NumScheduleTypes", 1);
    m_env.App().WriteProfileString(u"ScheduleType1", u"Description", u"Sunday only");
    m_env.App().WriteProfileInt(u"ScheduleType1\\Options", u"ReportMode", 1);
    m_env.App().WriteProfileInt(u"ScheduleType1\\Options", u"NumMikeUsers", 0);
    m_env.App().WriteProfileInt(u"ScheduleType1\\Options", u"NumAttendantUsers", 0);

    CScriptBuilderDlg builder;
    builder.ShowBuilder();
    auto* mode = builder.GetDlgItemAs<QComboBox>(IDC_SB_MODE);
    auto* types = builder.GetDlgItemAs<QComboBox>(IDC_SB_SCHEDULE_TYPE);
    auto* duties = builder.GetDlgItemAs<DarkModeTools::CDarkModeCheckListBox>(IDC_SB_DUTIES);
    ASSERT_TRUE(mode && types && duties);
    EXPECT_EQ(mode->count(), 2);
    EXPECT_EQ(duties->GetCount(), 6);
    EXPECT_TRUE(QString::fromUtf8(builder.m_ctrlEditor.GetText()).startsWith(QStringLiteral("/* Copy these styles")));
    EXPECT_EQ(builder.m_ctrlEditor.m_nLexerKind, 0);

    // The XSL tab shows the XSL with XML colours; the other type's settings give a weekly table.
    builder.SelectTab(1);
    // The builder shows its XSL fragment with lexer 3, the one for XML, and not with the 4 that an
    // opened .xsl file gets.
    EXPECT_EQ(builder.m_ctrlEditor.m_nLexerKind, 3);
    EXPECT_TRUE(builder.m_ctrlEditor.GetText().contains("@Mode='Midweek'"));
    types->setCurrentIndex(types->findText(QStringLiteral("Sunday only")));
    // Reads the settings of the newly chosen type. The two modes shrink to Weekly alone, the six
    // duties to three, and the fragment is written again to match.
    builder.ReadSettingsAndFillList();
    EXPECT_EQ(mode->count(), 1);
    EXPECT_EQ(mode->currentText(), QStringLiteral("Weekly"));
    EXPECT_EQ(duties->GetCount(), 3);
    EXPECT_TRUE(builder.m_ctrlEditor.GetText().contains("@Mode='Weekly'"));

    // Unchecking and moving rebuild the text.
    duties->SetCurSel(2);
    // Moves the selected duty from row 2 to row 1, and the selection goes with it: the next call
    // takes it to row 0, and the one after that has nowhere to go and must change nothing.
    builder.AdjustOrder(-1);
    EXPECT_EQ(duties->GetText(1), CString(u"Platform Mike"));
    // The item's data has to move together with its text.
    EXPECT_EQ(builder.GetDutyItems()[1].data, MakeDutyItemData(kDutyKindFixed, 6));
    const QByteArray before = builder.m_ctrlEditor.GetText();
    builder.AdjustOrder(-1);
    builder.AdjustOrder(-1);  // already first
    EXPECT_EQ(duties->GetText(0), CString(u"Platform Mike"));
    EXPECT_NE(builder.m_ctrlEditor.GetText(), before);
    GrabImage(&builder).save(QStringLiteral("/tmp/halvorn-script-builder-light.png"));
    builder.SelectTab(0);
    EXPECT_EQ(builder.m_ctrlEditor.m_nLexerKind, 0);

    // "Close" hides it; showing it again brings it back.
    builder.OnCommand(IDOK);
    EXPECT_FALSE(builder.isVisible());
    builder.ShowBuilder();
    EXPECT_TRUE(builder.isVisible());
}

TEST_F(TemplateEditorTest, ScreenshotsInBothLooks)
{
    const QString path = Write(QStringLiteral("look.xsl"),
                               "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                               "<xsl:stylesheet version=\"1.0\" xmlns:xsl=\"http://www.w3.org/1999/XSL/Transform\">\n"
                               "  <!-- The weeks of the schedule -->\n"
                               "  <xsl:template match=\"/\">\n"
                               "    <html><body>\n"
                               "      <xsl:for-each select=\"MeetingWorkBook/Meeting\">\n"
                               "        <p class=\"week\"><xsl:value-of select=\"Date/@ThisWeek\"/></p>\n"
                               "      </xsl:for-each>\n"
                               "      <![CDATA[ raw & text ]]>\n"
                               "    </body></html>\n"
                               "  </xsl:template>\n"
                               "</xsl:stylesheet>\n");
    for (bool dark : {false, true}) {
        ScopedUiLook look(dark);
        auto dialog = Open(path);
        dialog->resize(760, 360);
        // Puts a selection into the picture, so its colours can be seen in both looks.
        dialog->m_ctrlEditor.SendScintilla(Sci::SCI_SETSEL, 230UL, 250L);
        QCoreApplication::processEvents();
        const QImage image = GrabImage(dialog.get());
        image.save(QStringLiteral("/tmp/halvorn-script-editor-%1.png").arg(dark ? "dark" : "light"));
        // The text area's back follows the look.
        const QPoint inside = dialog->m_ctrlEditor.mapTo(dialog.get(), QPoint(dialog->m_ctrlEditor.width() - 40, dialog->m_ctrlEditor.height() - 30));
        // The point lies 40 pixels from the right edge and 30 from the bottom of the control, away
        // from the text, so it shows the bare background. It is mapped to the dialog because the
        // picture is of the whole dialog. Lightness runs from 0 to 255, and below 80 counts as
        // dark.
        const QColor back = PixelAt(image, inside.x(), inside.y());
        EXPECT_EQ(back.lightness() < 80, dark) << back.name().toStdString();
        // The light pictures of these windows are saved by the tests above, so only the dark ones
        // are made here.
        if (dark) {
            dialog->OpenFindReplace(false);
            GrabImage(SharedScintillaSearch().dialog).save(QStringLiteral("/tmp/halvorn-replace-dark.png"));
            dialog->OpenFindReplace(true);
            GrabImage(SharedScintillaSearch().dialog).save(QStringLiteral("/tmp/halvorn-find-dark.png"));
            CScriptBuilderDlg builder;
            builder.ShowBuilder();
            builder.SelectTab(1);
            GrabImage(&builder).save(QStringLiteral("/tmp/halvorn-script-builder-dark.png"));
        }
        // Rejecting the dialog at the end of the handler is what lets the command below return.
        WhenModalShown([dark](QWidget* w) {
            GrabImage(w).save(QStringLiteral("/tmp/halvorn-indent-%1.png").arg(dark ? "dark" : "light"));
            static_cast<QDialog*>(w)->reject();
        });
        dialog->OnCommand(ID_EDIT_INDENT_SETTINGS);
    }
}

}  // namespace
