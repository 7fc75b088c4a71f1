/*
 * Shows task dialogs, and the message boxes built on them, and answers them as a user would with
 * clicks and keys. DoModal does not return until the dialog closes, so a test first registers a
 * callback with WhenModalShown; the callback looks up controls by object name, copies what it
 * wants to check into locals and presses a button. The result and the choices are then read from
 * the dialog object, whose window is gone. Tests that install the message box handler change state
 * shared by the whole program and take it out again before they end.
 */
#include "platform/afx/MessageBox.h"
#include "services/DataFolders.h"
#include "resources/dialogs/MidweekSmallDialogTemplates.h"
#include "ui/EditTextDlg.h"
#include "ui/MessageBoxes.h"
#include "ui/TaskDialog.h"
#include "TextFitCheck.h"
#include "UiTestSupport.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>
#include <QToolButton>

#include <cerrno>

namespace {

// Searches all descendants for both type and name, and gives null when either does not match.
// Tests for a control's absence rely on that null; where the result is used directly, the control
// must exist.
template <typename T>
T* FindIn(QWidget* window, const QString& name)
{
    return window->findChild<T*>(name);
}

// A button's name is built from the id that DoModal returns for it: IDOK, which is 1, gives
// "TaskDialogButton_1". Command links are found in the same way, by the id given to
// AddCommandControl.
QAbstractButton* TaskButton(QWidget* window, int id)
{
    return FindIn<QAbstractButton>(window, QStringLiteral("TaskDialogButton_%1").arg(id));
}

TEST(TaskDialog, ReturnsTheChosenButtonRadioAndVerification)
{
    CTaskDialog dialog(CString(u"How would you like to download the data?"), CString(u"Download Schedule Information"),
                       CString(u"Halvorn"), TDCBF_OK_BUTTON | TDCBF_CANCEL_BUTTON);
    dialog.AddRadioButton(7019, CString(u"Download data for all weeks"));
    dialog.AddRadioButton(7020, CString(u"Download data for selected week"));
    dialog.AddRadioButton(7021, CString(u"Download data for selected week and all additional weeks"));
    dialog.SetVerificationCheckboxText(CString(u"Stop displaying this message"));
    dialog.SetFooterText(CString(u"All assignments for the selected weeks will be reset."));
    dialog.SetFooterIcon(TD_WARNING_ICON);
    dialog.SetDialogWidth(280);

    // Lives outside the callback because the radio button no longer exists once DoModal has
    // returned.
    bool firstWasChecked = false;
    WhenModalShown([&firstWasChecked](QWidget* window) {
        auto* first = FindIn<QRadioButton>(window, QStringLiteral("TaskDialogRadio_7019"));
        firstWasChecked = first != nullptr && first->isChecked();
        // Moves away from the default 7019, so the id read after DoModal must come from this
        // click.
        FindIn<QRadioButton>(window, QStringLiteral("TaskDialogRadio_7021"))->click();
        FindIn<QCheckBox>(window, QStringLiteral("TaskDialogVerification"))->click();
        TaskButton(window, IDOK)->click();
    });
    EXPECT_EQ(dialog.DoModal(), IDOK);
    EXPECT_TRUE(firstWasChecked) << "the first radio button is the default";
    EXPECT_EQ(dialog.GetSelectedRadioButtonID(), 7021);
    EXPECT_TRUE(dialog.GetVerificationCheckboxState());
    // The window goes with DoModal, but the chosen radio button and the check box state stay
    // readable in the dialog object.
    EXPECT_EQ(dialog.GetWindow(), nullptr);
}

TEST(TaskDialog, DefaultRadioAndCommandLinks)
{
    CTaskDialog dialog(CString(u"You already have the most recent version (25.1.0.0) installed."),
                       CString(u"Check for Update"), CString(u"Halvorn"), TDCBF_OK_BUTTON);
    dialog.AddCommandControl(6579, CString(u"Having issues?\nDownload and re-install anyway"));
    dialog.AddRadioButton(4128, CString(u"Update now"));
    dialog.AddRadioButton(4129, CString(u"Update later"));
    // Takes the place of the rule that the first radio button, here 4128, is preselected.
    dialog.SetDefaultRadioButton(4129);
    int radioSeen = 0;
    WhenModalShown([&radioSeen, &dialog](QWidget* window) {
        // Read while the dialog is open and before any click: the default already counts as the
        // selection.
        radioSeen = dialog.GetSelectedRadioButtonID();
        // A command link closes the dialog like a button, and its id becomes the result of
        // DoModal.
        TaskButton(window, 6579)->click();
    });
    EXPECT_EQ(dialog.DoModal(), 6579);
    EXPECT_EQ(radioSeen, 4129);
    EXPECT_EQ(dialog.GetSelectedCommandControlID(), 6579);
}

TEST(TaskDialog, EscapeFollowsTheButtons)
{
    // One dialog per row: its common buttons, its options and what DoModal returns after Escape.
    // The last row must ignore the key; -99 belongs to no button and shows that the dialog had to
    // be closed from outside.
    struct Case
    {
        int buttons;
        int options;
        int expected;
    };
    // Cancel or allowed cancellation give IDCANCEL; OK alone gives IDOK; Yes/No cannot be escaped.
    const Case cases[] = {{TDCBF_OK_BUTTON | TDCBF_CANCEL_BUTTON, 0, IDCANCEL},
                          {TDCBF_YES_BUTTON | TDCBF_NO_BUTTON | TDCBF_CANCEL_BUTTON, 0, IDCANCEL},
                          {TDCBF_OK_BUTTON, 0, IDOK},
                          {TDCBF_YES_BUTTON | TDCBF_NO_BUTTON, TDF_ALLOW_DIALOG_CANCELLATION, IDCANCEL},
                          {TDCBF_YES_BUTTON | TDCBF_NO_BUTTON, 0, -99}};
    for (const Case& c : cases) {
        CTaskDialog dialog(CString(u"Content"), CString(), CString(u"Halvorn"), c.buttons, c.options);
        WhenModalShown([](QWidget* window) { QTest::keyClick(window, Qt::Key_Escape); }, 200);
        EXPECT_EQ(dialog.DoModal(), c.expected) << c.buttons;
    }
}

TEST(TaskDialog, ExpansionAreaOnlyWithText)
{
    CTaskDialog dialog(CString(u"Content"), CString(u"Main"), CString(u"Halvorn"));
    dialog.SetExpansionArea(CString(u"By supplying this data you will be helping us."), CString(u"Find out more"),
                            CString(u"Collapse"));
    bool collapsedFirst = false;
    bool shownAfterClick = false;
    QString label;
    WhenModalShown([&](QWidget* window) {
        auto* details = FindIn<QLabel>(window, QStringLiteral("TaskDialogExpandedInformation"));
        auto* expando = FindIn<QToolButton>(window, QStringLiteral("TaskDialogExpando"));
        // The pointers are tested first, so a missing control makes this false instead of being
        // dereferenced.
        collapsedFirst = details && expando && !details->isVisible() && expando->text() == QStringLiteral("Find out more");
        expando->click();
        // Read straight after the click with no events processed, so the area must open within the
        // click itself.
        shownAfterClick = details->isVisible();
        label = expando->text();
        TaskButton(window, IDOK)->click();
    });
    dialog.DoModal();
    EXPECT_TRUE(collapsedFirst);
    EXPECT_TRUE(shownAfterClick);
    EXPECT_EQ(label, QStringLiteral("Collapse"));

    CTaskDialog plain(CString(u"Content"), CString(u"Main"), CString(u"Halvorn"));
    // Both captions are given but the text is empty, and the text alone decides whether there is
    // an expander.
    plain.SetExpansionArea(CString(), CString(u"Find out more"), CString(u"Collapse"));
    // Starts as true, so a callback that never ran would fail the test.
    bool hasExpando = true;
    WhenModalShown([&hasExpando](QWidget* window) {
        hasExpando = FindIn<QToolButton>(window, QStringLiteral("TaskDialogExpando")) != nullptr;
        TaskButton(window, IDOK)->click();
    });
    plain.DoModal();
    EXPECT_FALSE(hasExpando);
}

TEST(TaskDialog, WidthIsGivenInDialogUnits)
{
    CTaskDialog dialog(CString(u"Content"), CString(u"Main"), CString(u"Halvorn"));
    dialog.SetDialogWidth(200);
    int width = 0;
    WhenModalShown([&width](QWidget* window) {
        width = window->width();
        TaskButton(window, IDOK)->click();
    });
    dialog.DoModal();
    // A horizontal dialog unit is a quarter of the base width: with a base of 8 pixels, 200 units
    // make 200 * 8 / 4 = 400 pixels.
    EXPECT_EQ(width, MulDiv(200, TaskDialogBaseUnits().x, 4));
}

// Every text is shown whole at any length: the texts wrap in the width given, the dialog grows in
// height, and without a width it still stays inside the screen.
TEST(TaskDialog, LongTextsWrapInsteadOfBeingCut)
{
    // Ends in a space so that its repetitions still have a place to wrap between them.
    const QString sentence = QStringLiteral("Automatically set the new Student assignments for all Publishers and then "
                                            "manually review them one by one before the next schedule is made. ");
    for (const bool dark : {false, true}) {
        // 0 stands for no width given; the dialog then picks its own and must still fit the
        // screen.
        for (const int width : {0, 180}) {
            SCOPED_TRACE(testing::Message() << (dark ? "dark" : "light") << ", width " << width);
            // Made anew in each round and before the dialog, so that the dialog is built in the
            // look under test.
            ScopedUiLook look(dark);
            CTaskDialog dialog(CString(sentence.repeated(2)), CString(sentence), CString(u"Halvorn"), TDCBF_OK_BUTTON,
                               TDF_ENABLE_HYPERLINKS | TDF_USE_COMMAND_LINKS, CString(sentence));
            dialog.SetFooterIcon(TD_INFORMATION_ICON);
            dialog.AddRadioButton(7022, CString(u"Manually review all Publishers."));
            dialog.AddRadioButton(7023, CString(sentence.repeated(3)));
            dialog.AddCommandControl(6579, CString(sentence + u'\n' + sentence.repeated(2)));
            dialog.SetVerificationCheckboxText(CString(sentence));
            dialog.SetDialogWidth(width);
            QStringList cut;
            QSize size;
            int screenWidth = 0;
            bool chosen = false;
            WhenModalShown([&](QWidget* window) {
                // Lets the pending layout finish; sizes taken earlier could miss the height of the
                // wrapped lines.
                QCoreApplication::processEvents();
                cut = FindCutTexts(window);
                size = window->size();
                screenWidth = window->screen()->availableGeometry().width();
                // The whole caption takes the click.
                auto* radio = FindIn<QRadioButton>(window, QStringLiteral("TaskDialogRadio_7023"));
                // Five pixels in from the lower right corner is the far end of the last caption
                // line, away from the round mark. A hit area that covered only the mark or the
                // first line would miss this click.
                QTest::mouseClick(radio, Qt::LeftButton, Qt::NoModifier, QPoint(radio->width() - 5, radio->height() - 5));
                chosen = radio->isChecked();
                TaskButton(window, IDOK)->click();
            });
            dialog.DoModal();
            EXPECT_TRUE(cut.isEmpty()) << cut.join(u'\n').toStdString();
            EXPECT_TRUE(chosen);
            EXPECT_EQ(dialog.GetSelectedRadioButtonID(), 7023);
            // Only a requested width can be checked exactly; without one, the screen is the only
            // limit.
            if (width > 0) {
                EXPECT_EQ(size.width(), MulDiv(width, TaskDialogBaseUnits().x, 4));
            }
            EXPECT_LE(size.width(), screenWidth);
            // A dialog 400 pixels wide, for example, must be more than 200 high.
            EXPECT_GT(size.height(), size.width() / 2) << "taller, not wider";
        }
    }
}

TEST(TaskDialog, LinksInContentAndFooter)
{
    // Only the anchor survives as markup. The loose "<" and "&" are escaped and the line break
    // becomes a br tag, so ordinary text cannot be taken for HTML.
    EXPECT_EQ(TaskDialogTextToHtml(QStringLiteral("a < b\nsee <a href=\"mailto:x@y.z\">x@y.z</a> & more")),
              QStringLiteral("a &lt; b<br>see <a href=\"mailto:x@y.z\">x@y.z</a> &amp; more"));
    class LinkDialog : public CTaskDialog
    {
    public:
        using CTaskDialog::CTaskDialog;
        QStringList clicked;
        // Notes the link and does not call the base class, so the test sees exactly what the
        // dialog passed on.
        void OnHyperlinkClick(const CString& href) override { clicked << href.ToQString(); }
    } dialog(CString(u"Text"), CString(u"Main"), CString(u"Halvorn"), TDCBF_OK_BUTTON, TDF_ENABLE_HYPERLINKS,
             CString(u"Reference: <a href=\"https://example.org/ref\">ref</a>"));
    WhenModalShown([](QWidget* window) {
        auto* footer = FindIn<QLabel>(window, QStringLiteral("TaskDialogFooter"));
        ASSERT_NE(footer, nullptr);
        EXPECT_EQ(footer->textFormat(), Qt::RichText);
        // Raises the label's signal directly, which saves finding the link's place in the laid out
        // text.
        emit footer->linkActivated(QStringLiteral("https://example.org/ref"));
        TaskButton(window, IDOK)->click();
    });
    dialog.DoModal();
    EXPECT_EQ(dialog.clicked, QStringList{QStringLiteral("https://example.org/ref")});
}

TEST(TaskDialogMessages, MessageBoxTypesBecomeButtonsAndIcons)
{
    // One row per message box type: the buttons that must be present, whether there is an icon,
    // and the button that is pressed and so must be returned. MB_ABORTRETRYIGNORE is expected to
    // come out as a single OK button.
    struct Case
    {
        UINT type;
        std::vector<int> buttons;
        bool icon;
        int press;
    };
    const Case cases[] = {
        {MB_YESNO | MB_ICONQUESTION, {IDYES, IDNO}, true, IDNO},
        {MB_OK, {IDOK}, false, IDOK},
        {MB_OKCANCEL | MB_ICONWARNING, {IDOK, IDCANCEL}, true, IDCANCEL},
        {MB_YESNOCANCEL | MB_ICONINFORMATION, {IDYES, IDNO, IDCANCEL}, true, IDYES},
        {MB_RETRYCANCEL | MB_ICONERROR, {IDRETRY, IDCANCEL}, true, IDRETRY},
        {MB_ABORTRETRYIGNORE, {IDOK}, false, IDOK},
    };
    for (const Case& c : cases) {
        std::vector<int> present;
        bool hasIcon = false;
        QString title;
        QString content;
        WhenModalShown([&](QWidget* window) {
            // Tries every id in this list, including Abort and Ignore, which no row expects, so a
            // surplus button shows up as well as a missing one.
            for (const int id : {IDOK, IDCANCEL, IDYES, IDNO, IDRETRY, IDABORT, IDIGNORE}) {
                if (TaskButton(window, id) != nullptr) {
                    present.push_back(id);
                }
            }
            hasIcon = FindIn<QLabel>(window, QStringLiteral("TaskDialogMainIcon")) != nullptr;
            title = window->windowTitle();
            content = FindIn<QLabel>(window, QStringLiteral("TaskDialogContent"))->text();
            TaskButton(window, c.press)->click();
        });
        EXPECT_EQ(DoTaskDialogMessageBox(QStringLiteral("Delete the file?"), c.type, 0), c.press) << c.type;
        // Both lists are sorted because the test is about which buttons exist, not about their
        // order.
        std::sort(present.begin(), present.end());
        std::vector<int> expected = c.buttons;
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(present, expected) << c.type;
        EXPECT_EQ(hasIcon, c.icon) << c.type;
        EXPECT_EQ(title, QStringLiteral("Halvorn"));
        EXPECT_EQ(content, QStringLiteral("Delete the file?"));
    }
}

TEST(TaskDialogMessages, InstalledHandlerServesAfxMessageBoxWithItsDefaultButton)
{
    // From here on AfxMessageBox shows a task dialog. The handler is global, so the test clears it
    // at the end to keep later tests from meeting it.
    InstallTaskDialogMessageBoxes();
    bool noIsDefault = false;
    WhenModalShown([&noIsDefault](QWidget* window) {
        // Only QPushButton knows about being the default, while the lookup returns the more
        // general button type.
        auto* no = qobject_cast<QPushButton*>(TaskButton(window, IDNO));
        noIsDefault = no != nullptr && no->isDefault();
        // Return goes to the window and not to a button, so the answer depends on the default
        // alone. MB_DEFBUTTON2 makes that the second button, No.
        QTest::keyClick(window, Qt::Key_Return);
    });
    EXPECT_EQ(AfxMessageBox(QStringLiteral("Remove?"), MB_YESNO | MB_DEFBUTTON2), IDNO);
    EXPECT_TRUE(noIsDefault);
    AfxSetMessageBoxHandler(nullptr);
}

// A message box takes the underlined letter of a button without Alt, as the desktop's does; a
// letter no button underlines, or one of a button the box lacks, leaves it open (-99: closed by
// the test).
TEST(TaskDialogMessages, TheUnderlinedLetterOfAButtonAnswersTheBox)
{
    struct Case
    {
        UINT type;
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        int expected;
    };
    // In the second row No is the default and Y still answers Yes, so the letter wins over the
    // default. Shift does not matter, but Control turns the key into something other than an
    // answer. In the last row Y has no button to match, as the box has only OK and Cancel.
    const Case cases[] = {{MB_YESNO | MB_ICONQUESTION, Qt::Key_N, Qt::NoModifier, IDNO},
                          {MB_YESNO | MB_ICONQUESTION | MB_DEFBUTTON2, Qt::Key_Y, Qt::NoModifier, IDYES},
                          {MB_YESNO, Qt::Key_N, Qt::ShiftModifier, IDNO},
                          {MB_YESNOCANCEL | MB_DEFBUTTON3, Qt::Key_N, Qt::NoModifier, IDNO},
                          {MB_YESNO, Qt::Key_X, Qt::NoModifier, -99},
                          {MB_YESNO, Qt::Key_N, Qt::ControlModifier, -99},
                          {MB_OKCANCEL, Qt::Key_Y, Qt::NoModifier, -99}};
    InstallTaskDialogMessageBoxes();
    for (const Case& c : cases) {
        WhenModalShown(
            [&c](QWidget* window) {
                // There is no focus widget until the window is active, and the key has to go to
                // the focus widget to take the path of real typing.
                ASSERT_TRUE(QTest::qWaitForWindowActive(window));
                QWidget* focus = QApplication::focusWidget();
                ASSERT_NE(focus, nullptr);
                QTest::keyClick(focus, c.key, c.modifiers);
            },
            300);
        EXPECT_EQ(AfxMessageBox(QStringLiteral("Remove the entry?"), c.type), c.expected) << c.type << " " << c.key;
    }
    AfxSetMessageBoxHandler(nullptr);
}

// The reminder's Delete asks first: "N" keeps the reminder and the window, "Y" deletes it.
TEST(TaskDialogMessages, TheRemindersDeleteQuestionAnswersToNAndY)
{
    InstallTaskDialogMessageBoxes();
    CEditTextDlg dialog;
    // These members are set before DoModal, and the callback then checks that the Delete button is
    // visible.
    dialog.m_bHideInsertDate = true;
    dialog.m_bShowDelete = true;
    dialog.m_strText = CString(u"Bring the keys");
    bool keptAfterNo = false;
    // Arms the reply to the next question. It must be called before the click on Delete, because
    // that click does not return until the question is answered.
    const auto answer = [](Qt::Key key) {
        // The edit dialog is itself modal and already open, so the question has to be picked out
        // by its object name.
        WhenModalShownMatching([](QWidget* w) { return w->objectName() == QStringLiteral("TaskDialog"); },
                               [key](QWidget* box) {
                                   ASSERT_TRUE(QTest::qWaitForWindowActive(box));
                                   QTest::keyClick(QApplication::focusWidget(), key);
                               });
    };
    WhenModalShown([&](QWidget*) {
        ASSERT_TRUE(QTest::qWaitForWindowActive(&dialog));
        auto* remove = dialog.GetDlgItemAs<QAbstractButton>(IDC_EDIT_TEXT_DELETE);
        ASSERT_TRUE(remove != nullptr && remove->isVisible());
        answer(Qt::Key_N);
        QTest::mouseClick(remove, Qt::LeftButton);
        // Taken between the two answers: after No the edit dialog must still be there, ready for
        // the second click.
        keptAfterNo = dialog.isVisible();
        answer(Qt::Key_Y);
        // This time the answer is Yes, which ends the edit dialog with the id of the Delete button
        // as its result.
        QTest::mouseClick(remove, Qt::LeftButton);
    });
    EXPECT_EQ(dialog.DoModal(), IDC_EDIT_TEXT_DELETE);
    EXPECT_TRUE(keptAfterNo);
    AfxSetMessageBoxHandler(nullptr);
}

TEST(TaskDialogMessages, ABoxAskedForOnAWorkerThreadIsShownOnTheWindowThread)
{
    // Filled in while the box is open and compared at the end with the thread that runs the test.
    Qt::HANDLE shownOn = nullptr;
    WhenModalShown([&shownOn](QWidget* window) {
        shownOn = QThread::currentThreadId();
        TaskButton(window, IDYES)->click();
    });
    int answer = 0;
    // The call blocks the worker until the box is answered on the window thread.
    QThread* worker = QThread::create([&answer] {
        answer = DoTaskDialogMessageBox(QStringLiteral("Continue?"), MB_YESNO, 0);
    });
    worker->start();
    // The window thread must keep processing events here. Waiting for the worker at once would
    // hang, since the worker itself waits for a box that only this thread can show.
    while (!worker->isFinished()) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    }
    // The worker has ended after this, so reading its answer below cannot race with the write.
    worker->wait();
    // QThread::create leaves the thread object to the caller.
    delete worker;
    EXPECT_EQ(answer, IDYES);
    EXPECT_EQ(shownOn, QThread::currentThreadId());
}

TEST(TaskDialogMessages, FatalFileErrorTexts)
{
    QString content;
    QString footer;
    bool errorIcon = false;
    // Used for all three errors in turn; each run overwrites the texts of the one before. A
    // missing footer is stored as an empty string.
    auto capture = [&](QWidget* window) {
        content = FindIn<QLabel>(window, QStringLiteral("TaskDialogContent"))->text();
        auto* f = FindIn<QLabel>(window, QStringLiteral("TaskDialogFooter"));
        footer = f ? f->text() : QString();
        errorIcon = FindIn<QLabel>(window, QStringLiteral("TaskDialogMainIcon")) != nullptr;
        TaskButton(window, IDOK)->click();
    };
    // The system text ends in a line break, which is trimmed because the dialog puts its own blank
    // lines after it.
    const QString error = FormatSystemMessage(ENOENT).ToQString().trimmed();
    ASSERT_FALSE(error.isEmpty());

    // The footer names the support address the packager set, and is left out without one.
    QTemporaryDir installed;
    // Points the common data folder at the empty temporary directory, so that no product file is
    // found at first. The path is given with its closing slash.
    ScopedCommonAppDataFolder common(CString(installed.path() + u'/'));
    WhenModalShown(capture);
    ShowFatalFileError(ENOENT, 754, CString(u"/data/a.xml"), CString());
    EXPECT_EQ(content, TaskDialogTextToHtml(error + QStringLiteral("\n\n/data/a.xml\n\nHalvorn will now close down.")));
    EXPECT_TRUE(errorIcon);
    EXPECT_TRUE(footer.isEmpty()) << footer.toStdString();

    QFile product(installed.filePath(QStringLiteral("Product.ini")));
    ASSERT_TRUE(product.open(QIODevice::WriteOnly));
    product.write("[Product]\nSupportEmail=help@example.org\n");
    // Closing writes the buffered text to disk before the next error looks for the address. The
    // second call must find it, so the earlier absence may not be remembered.
    product.close();
    WhenModalShown(capture);
    ShowFatalFileError(ENOENT, 754, CString(u"/data/a.xml"), CString());
    EXPECT_TRUE(footer.contains(QStringLiteral("mailto:help@example.org"))) << footer.toStdString();

    WhenModalShown(capture);
    // With two paths each gets a label, while the single path above stands without one.
    ShowFatalFileError(ENOENT, 754, CString(u"/a"), CString(u"/b"));
    EXPECT_EQ(content, TaskDialogTextToHtml(error + QStringLiteral(
                           "\n\nSource file:\u00a0/a\nTarget file:\u00a0/b\n\nHalvorn will now close down.")));
}

TEST(TaskDialogMessages, SystemMessagesAndWidth)
{
    const CString text = FormatSystemMessage(ENOENT);
    EXPECT_TRUE(text.ToQString().endsWith(QStringLiteral("\r\n")));
    // An unknown code gives an empty string, not a placeholder text.
    EXPECT_TRUE(FormatSystemMessage(987654).IsEmpty());
    // 1920 pixels over 508 mm: 30 % is 576, 150 mm is 566 pixels; the smaller in dialog units.
    EXPECT_EQ(ComputeTaskDialogWidth(1920, 508, 8), 283);
    // 566 * 4 / 7 is 323.4, which MulDiv rounds to 323 units. The row above gives 566 * 4 / 8 =
    // 283 exactly.
    EXPECT_EQ(ComputeTaskDialogWidth(1920, 508, 7), MulDiv(566, 4, 7));
    // With 0 mm the physical size is unknown and only the 30 % rule is left: 300 pixels, or 150
    // units. Dividing by the millimetres must be avoided here.
    EXPECT_EQ(ComputeTaskDialogWidth(1000, 0, 8), MulDiv(300, 4, 8));
    EXPECT_GT(GetTaskDialogWidth(), 0);
}

}  // namespace
