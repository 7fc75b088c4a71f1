// The HTML formatting edit and the image-file browse control.
#include "ui/EditEx.h"
#include "ui/MyMFCEditBrowseFileCtrl.h"
#include "UiTestSupport.h"

#include <gtest/gtest.h>

#include <QTest>
#include <QTextCursor>

namespace {

// Checks two edit controls by driving them as a user would, with callbacks standing in for the
// dialogs. The formatting edit gets Ctrl keys after this helper has selected a range, and its
// text, selection and undo are compared. The browse control is tested first through the function
// that derives its start values from typed text, then through OnBrowse with a fake file picker.
// The callbacks must be set before the key press or OnBrowse that uses them.
void SelectRange(CEditEx& edit, int start, int end)
{
    QTextCursor cursor = edit.textCursor();
    cursor.setPosition(start);
    cursor.setPosition(end, QTextCursor::KeepAnchor);
    edit.setTextCursor(cursor);
}

TEST(EditEx, ControlKeysWrapTheSelectionInTags)
{
    struct Case
    {
        Qt::Key key;
        COLORREF colour;
        const char* expected;
    };
    const Case cases[] = {
        {Qt::Key_B, 0, "The <b>quick</b> fox"},
        {Qt::Key_I, 0, "The <i>quick</i> fox"},
        {Qt::Key_F, RGB(0, 255, 255), "The <font color=\"Aqua\">quick</font> fox"},
        {Qt::Key_F, RGB(255, 0, 255), "The <font color=\"Fuchsia\">quick</font> fox"},
        {Qt::Key_F, RGB(1, 2, 3), "The <font color=\"#010203\">quick</font> fox"},
    };
    for (const Case& c : cases) {
        CEditEx edit;
        edit.m_colourPicker = [&c](QWidget*, COLORREF& colour) {
            colour = c.colour;
            return true;
        };
        edit.setPlainText(QStringLiteral("The quick fox"));
        SelectRange(edit, 4, 9);
        QTest::keyClick(&edit, c.key, Qt::ControlModifier);
        EXPECT_EQ(edit.toPlainText(), QString::fromUtf8(c.expected));
        // The wrapped text is selected, tags included.
        const QString inner = QString::fromUtf8(c.expected).mid(4);
        // Dropping the 4 characters of "The " and cutting after the last '>' leaves, for the first
        // case, "<b>quick</b>".
        EXPECT_EQ(edit.textCursor().selectedText(), inner.left(inner.lastIndexOf(QLatin1Char('>')) + 1));
        // One step undoes the wrap.
        edit.undo();
        EXPECT_EQ(edit.toPlainText(), QStringLiteral("The quick fox"));
    }
}

TEST(EditEx, NothingWithoutSelectionOrWhenTheColourPromptIsCancelled)
{
    CEditEx edit;
    edit.setPlainText(QStringLiteral("plain"));
    // Equal start and end make an empty selection, so Ctrl+B has nothing to wrap.
    SelectRange(edit, 2, 2);
    QTest::keyClick(&edit, Qt::Key_B, Qt::ControlModifier);
    EXPECT_EQ(edit.toPlainText(), QStringLiteral("plain"));

    // Returning false is a cancelled prompt. All five characters are selected this time, so only
    // the cancel can keep the text unchanged.
    edit.m_colourPicker = [](QWidget*, COLORREF&) { return false; };
    SelectRange(edit, 0, 5);
    QTest::keyClick(&edit, Qt::Key_F, Qt::ControlModifier);
    EXPECT_EQ(edit.toPlainText(), QStringLiteral("plain"));
}

TEST(EditEx, ColourNamesFirstOfASharedValueWins)
{
    // Aqua and Cyan share this value among the HTML colour names, so the lookup must settle on one
    // of them.
    EXPECT_EQ(HtmlColourName(RGB(0, 255, 255)), CString(u"Aqua"));
    EXPECT_EQ(HtmlColourName(RGB(0x93, 0x70, 0xD8)), CString(u"MediumPurple"));
    EXPECT_EQ(HtmlColourName(RGB(1, 2, 3)), CString());
    COLORREF colour = 0;
    // The name is found although it is written all in lower case.
    ASSERT_TRUE(HtmlColourFromName(CString(u"yellowgreen"), colour));
    EXPECT_EQ(colour, RGB(0x9A, 0xCD, 0x32));
    EXPECT_FALSE(HtmlColourFromName(CString(u"Nope"), colour));
}

TEST(ImageBrowse, StartsFromTheExtensionOfTheTypedPath)
{
    struct Case
    {
        const char16_t* text;
        const char16_t* path;
        const char16_t* ext;
        int index;
        bool illegal;
    };
    // Case is ignored and variants are folded: "scan.tiff" gives tif, "front.jpeg" gives jpg. The
    // index counts from 1 in the order gif, jpg, png, tif, bmp. An unknown or absent extension
    // falls back to jpg and 2, and a blank file name empties the whole path.
    const Case cases[] = {
        {u"", u"", u"jpg", 2, false},
        {u"/home/a/Photo.PNG", u"/home/a/Photo.PNG", u"png", 3, false},
        {u"C:\\Pictures\\hall.GIF", u"C:\\Pictures\\hall.GIF", u"gif", 1, false},
        {u"scan.tiff", u"scan.tiff", u"tif", 4, false},
        {u"logo.bmp", u"logo.bmp", u"bmp", 5, false},
        {u"front.jpeg", u"front.jpeg", u"jpg", 2, false},
        {u"notes.txt", u"notes.txt", u"jpg", 2, false},
        {u"/home/a/  ", u"", u"jpg", 2, false},
        {u"what?.png", u"what?.png", u"png", 3, true},
    };
    for (const Case& c : cases) {
        const ImageBrowseStart start = ComputeImageBrowseStart(CString(c.text));
        EXPECT_EQ(start.path, CString(c.path)) << QString::fromUtf16(c.text).toStdString();
        EXPECT_EQ(start.defaultExt, CString(c.ext)) << QString::fromUtf16(c.text).toStdString();
        EXPECT_EQ(start.filterIndex, c.index) << QString::fromUtf16(c.text).toStdString();
        EXPECT_EQ(start.illegal, c.illegal) << QString::fromUtf16(c.text).toStdString();
    }
}

TEST(ImageBrowse, ChosenFileBecomesTheTextAndIllegalNamesStop)
{
    QWidget parent;
    auto* edit = new CMyMFCEditBrowseFileCtrl(&parent);
    edit->EnableFileBrowseButton(CString(u"jpg"), CString(u"GIF|*.gif|JPEG|*.jpg|PNG|*.png||"));
    int updates = 0;
    edit->m_onAfterUpdate = [&updates] { ++updates; };
    int pickerCalls = 0;
    // The typed ".PNG" must override the jpg default given to EnableFileBrowseButton: png is the
    // third filter pair, hence index 3.
    edit->m_filePicker = [&](QWidget*, const CString& ext, const CString& initial, const CString& filter, int& index) {
        ++pickerCalls;
        EXPECT_EQ(ext, CString(u"png"));
        EXPECT_EQ(index, 3);
        EXPECT_EQ(initial, CString(u"/pics/old.PNG"));
        EXPECT_FALSE(filter.IsEmpty());
        return QStringLiteral("/pics/new.png");
    };
    edit->setText(QStringLiteral("/pics/old.PNG"));
    edit->setModified(false);
    edit->OnBrowse();
    EXPECT_EQ(edit->text(), QStringLiteral("/pics/new.png"));
    EXPECT_TRUE(edit->isModified());
    EXPECT_EQ(updates, 1);

    bool asked = false;
    // Returning false refuses the name, so OnBrowse must stop before the picker and leave the text
    // alone.
    edit->m_onIllegalFileName = [&asked](CString&) {
        asked = true;
        return false;
    };
    edit->setText(QStringLiteral("/pics/<bad>.png"));
    edit->OnBrowse();
    EXPECT_TRUE(asked);
    EXPECT_EQ(pickerCalls, 1) << "a refused name opens no dialog";
    EXPECT_EQ(edit->text(), QStringLiteral("/pics/<bad>.png"));
}

}  // namespace
