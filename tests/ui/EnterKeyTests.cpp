// Enter where a user expects it to answer: the log viewer closes, a one-line name box presses OK;
// Esc closes the log viewer with the focus in its text.
#include "ui/EditTextDlg.h"
#include "platform/afx/MessageBox.h"
#include "resources/dialogs/MidweekSmallDialogTemplates.h"
#include "ui/LogDlg.h"
#include "ui/MyScintillaCtrl.h"

#include "ui/UiTestSupport.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QFile>
#include <QGroupBox>
#include <QPlainTextEdit>
#include <QTemporaryDir>
#include <QTest>

namespace enter_key_test {

TEST(EnterKey, ClosesTheLogWithoutTouchingItsText)
{
    CLogDlg log;
    log.m_strText = CString(u"ERROR: #2 a line\r\n");
    WhenModalShown([&](QWidget*) {
        CMyScintillaCtrl* editor = log.GetEditor();
        ASSERT_NE(editor, nullptr);
        QTest::keyClick(editor, Qt::Key_Return);
    });
    EXPECT_EQ(log.DoModal(), IDOK);
    EXPECT_EQ(log.GetEditor()->GetText(), QByteArray("ERROR: #2 a line\r\n"));
}

// The viewer's text is only read: Esc, pressed where the viewer puts the focus (its text), closes
// it as it closes any dialog, whether it shows a text or a file.
TEST(EscKey, ClosesTheLogWithTheFocusInItsText)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("Schedule.css"));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("body { color: red; }\n");
    file.close();
    for (const bool fromFile : {false, true}) {
        CLogDlg log;
        if (fromFile)
            log.m_strFilePath = CString(path);
        else
            log.m_strText = CString(u"ERROR: #2 a line\r\n");
        bool focusInText = false;
        WhenModalShown(
            [&](QWidget*) {
                ASSERT_TRUE(QTest::qWaitForWindowActive(&log));
                QWidget* focus = QApplication::focusWidget();
                ASSERT_NE(focus, nullptr);
                focusInText = focus == log.GetEditor();
                QTest::keyClick(focus, Qt::Key_Escape);
            },
            1000);
        EXPECT_EQ(log.DoModal(), IDCANCEL) << (fromFile ? "a file" : "a text");
        EXPECT_TRUE(focusInText) << "the viewer starts with the focus in its text";
    }
}

TEST(EnterKey, ANameBoxTakesEnterAsOkAndAMultiLineTextAsANewLine)
{
    for (const bool oneLine : {true, false}) {
        CEditTextDlg dialog;
        dialog.m_bHideInsertDate = true;
        dialog.m_bEnterIsOk = oneLine;
        int result = 0;
        WhenModalShown([&](QWidget*) {
            auto* details = dialog.GetDlgItemAs<QGroupBox>(IDC_EDIT_TEXT_DETAILS);
            ASSERT_NE(details, nullptr);
            EXPECT_EQ(details->title(), QStringLiteral("Details")) << "the box says what it holds";
            QWidget* edit = dialog.GetDlgItem(IDC_EDIT_TEXT);
            QTest::keyClicks(edit, QStringLiteral("North"));
            QTest::keyClick(edit, Qt::Key_Return);
            if (!oneLine) {
                EXPECT_TRUE(dialog.isVisible());
                EXPECT_EQ(dialog.GetDlgItemAs<QPlainTextEdit>(IDC_EDIT_TEXT)->toPlainText(), QStringLiteral("North\n"));
                dialog.OnCommand(IDCANCEL);
            }
        });
        result = static_cast<int>(dialog.DoModal());
        if (oneLine) {
            EXPECT_EQ(result, IDOK);
            EXPECT_EQ(dialog.m_strText, CString(u"North"));
        } else {
            EXPECT_EQ(result, IDCANCEL);
        }
    }
}

} // namespace enter_key_test
