// Enter where a user expects it to answer: the log viewer closes, a one-line name box presses OK.
#include "ui/EditTextDlg.h"
#include "platform/afx/MessageBox.h"
#include "resources/dialogs/MidweekSmallDialogTemplates.h"
#include "ui/LogDlg.h"
#include "ui/MyScintillaCtrl.h"

#include "ui/UiTestSupport.h"

#include <gtest/gtest.h>

#include <QGroupBox>
#include <QPlainTextEdit>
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
