/*
 * Runs dialogs built from a template through their whole life: units turned into pixels, placing
 * and resizing, data exchange, modal results, keys, help, menus and idle updates. Most tests share
 * one template and one dialog class, and open it in one of two ways. Create returns at once and
 * the test ends with DestroyWindow; DoModal blocks until the dialog ends, so whatever acts on the
 * open dialog is handed to WhenModalShown beforehand. Message box and help handlers reach beyond
 * one dialog, so the tests that set them put them back or clear them.
 */
#include "platform/afx/MessageBox.h"
#include "resources/dialogs/DialogTemplates.h"
#include "ui/DarkModeDialogEx.h"
#include "ui/DialogTemplate.h"
#include "UiTestSupport.h"
#include "support/Waits.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QComboBox>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTimer>

using DarkModeTools::CDarkModeDialogEx;

namespace {

constexpr int IDC_LAYOUT_LABEL = 100;
constexpr int IDC_LAYOUT_NAME = 101;
constexpr int IDC_LAYOUT_NOTES = 102;
constexpr int IDC_LAYOUT_KIND = 103;
constexpr int IDC_LAYOUT_TRAILING = 104;
constexpr int IDC_LAYOUT_NEW = 200;
// The first id of a group is what DDX_Radio is given; GetCheckedRadioButton takes the first and
// the last, so the ids of a group stay consecutive.
constexpr int IDC_RADIO_A1 = 301;
constexpr int IDC_RADIO_A2 = 302;
constexpr int IDC_RADIO_B1 = 303;
constexpr int IDC_RADIO_B2 = 304;

// The four numbers after the style are percentages of the window's growth: move right, move down,
// widen, heighten. The name field has 0, 0, 100, 0 and only widens; OK has 100, 100 and only
// moves. The order of the entries matters too: the first label hands its mnemonic to the entry
// after it, the last label has none to hand it to, Group starts a new radio group, and one test
// reaches OK by its index, 9.
DialogTemplate LayoutTestTemplate(unsigned frame = DlgFrame::Resizable)
{
    return DialogTemplate{
        9001,
        "Layout",
        200,
        140,
        "MS Shell Dlg",
        8,
        frame,
        {
            {IDC_LAYOUT_LABEL, DlgCtrl::LText, "&Name:", 7, 9, 40, 8},
            {IDC_LAYOUT_NAME, DlgCtrl::Edit, "", 50, 7, 143, 14, DlgStyle::Group, 0, 0, 100, 0},
            {IDC_LAYOUT_NOTES, DlgCtrl::Edit, "", 7, 26, 186, 40, DlgStyle::Multiline, 0, 0, 100, 100},
            {IDC_LAYOUT_KIND, DlgCtrl::ComboBox, "", 7, 70, 80, 60, 0, 0, 100, 0, 0},
            {IDC_RADIO_A1, DlgCtrl::RadioButton, "A1", 7, 88, 40, 10, DlgStyle::Group, 0, 100},
            {IDC_RADIO_A2, DlgCtrl::RadioButton, "A2", 50, 88, 40, 10, 0, 0, 100},
            {IDC_RADIO_B1, DlgCtrl::RadioButton, "B1", 7, 102, 40, 10, DlgStyle::Group, 0, 100},
            {IDC_RADIO_B2, DlgCtrl::RadioButton, "B2", 50, 102, 40, 10, 0, 0, 100},
            {IDC_LAYOUT_NEW, DlgCtrl::PushButton, "&New", 7, 120, 50, 14, DlgStyle::Group, 0, 100},
            {IDOK, DlgCtrl::DefPushButton, "OK", 89, 120, 50, 14, DlgStyle::Group, 100, 100},
            {IDCANCEL, DlgCtrl::PushButton, "Cancel", 143, 120, 50, 14, 0, 100, 100},
            {IDC_LAYOUT_TRAILING, DlgCtrl::LText, "Last && &only", 100, 70, 90, 8},
        },
    };
}

// The dialog of the tests: handlers are added through its message map.
class LayoutTestDialog : public CDarkModeDialogEx
{
public:
    explicit LayoutTestDialog(const DialogTemplate& t = LayoutTestTemplate()) : CDarkModeDialogEx(t) {}
    using CDarkModeDialogEx::GetInitialClientSize;
    // Counts set-ups, as destroyCount counts teardowns; one object may be opened more than once,
    // and the two are compared after each run.
    int initCount = 0;
    // A code the dialog ends itself with while it is set up (0: none).
    int endOnInit = 0;
    int destroyCount = 0;
    int radioA = -1;
    int radioB = -1;
    CString name;

protected:
    // The base class sets up first, so an EndDialog from here meets a dialog whose own
    // initialisation has already run.
    BOOL OnInitDialog() override
    {
        CDarkModeDialogEx::OnInitDialog();
        ++initCount;
        if (endOnInit != 0)
            EndDialog(endOnInit);
        return TRUE;
    }
    void OnDestroy() override
    {
        ++destroyCount;
        CDarkModeDialogEx::OnDestroy();
    }
    // Serves both directions: UpdateData(FALSE) fills the controls from the members,
    // UpdateData(TRUE) reads them back. A radio member is the zero-based place in its group, so
    // radioA = 1 means A2, and -1 means no choice.
    void DoDataExchange(CDataExchange* pDX) override
    {
        DDX_Text(pDX, IDC_LAYOUT_NAME, name);
        DDX_Radio(pDX, IDC_RADIO_A1, radioA);
        DDX_Radio(pDX, IDC_RADIO_B1, radioB);
    }
};

// Converts both edges and subtracts, instead of converting the width by itself, because the two
// can round differently. With a base unit of 6, x 7 and width 143 give edges 11 and 225, so a
// width of 214; 143 alone would round to 215.
QRect ExpectedRect(const DialogBaseUnits& base, int x, int y, int cx, int cy)
{
    const int left = MulDiv(x, base.x, 4);
    const int top = MulDiv(y, base.y, 8);
    return QRect(left, top, MulDiv(x + cx, base.x, 4) - left, MulDiv(y + cy, base.y, 8) - top);
}

// Halves round away from zero: 7*6/4 is 10.5 and gives 11, -5*6/4 is -7.5 and gives -8. A zero
// divisor or a result too large for an int gives -1. The same -1 is also the proper answer for
// -1*1/2, so the value alone does not prove an error.
TEST(DialogUnits, MulDivRoundsAsWindowsDoes)
{
    struct Case
    {
        int a, b, c, expected;
    };
    const Case cases[] = {{7, 6, 4, 11}, {5, 6, 4, 8}, {3, 13, 8, 5}, {1, 1, 2, 1},
                          {-1, 1, 2, -1}, {-5, 6, 4, -8}, {10, 3, 0, -1}, {0x7FFFFFFF, 2, 1, -1}};
    for (const Case& c : cases) {
        EXPECT_EQ(MulDiv(c.a, c.b, c.c), c.expected) << c.a << "*" << c.b << "/" << c.c;
    }
}

TEST(DialogUnits, BaseUnitsComeFromTheFont)
{
    const QFont font = ResolveDialogFont("MS Shell Dlg", 8);
    const QFontMetrics metrics(font);
    const DialogBaseUnits base = ComputeDialogBaseUnits(font);
    const int letters = metrics.horizontalAdvance(QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz"));
    // The average letter width, rounded to the nearest pixel: the 52 letters are divided by 26,
    // which is twice the average, then one is added before halving. A total of 338 gives 13, then
    // 14, then 7, for an average of 6.5.
    EXPECT_EQ(base.x, (letters / 26 + 1) / 2);
    EXPECT_EQ(base.y, metrics.height());
    // A Windows dialog of base units 6 x 13: 200 x 140 units are 300 x 228 pixels.
    EXPECT_EQ(MapDialogSize(200, 140, DialogBaseUnits{6, 13}), QSize(300, 228));
    EXPECT_EQ(MapDialogRect(QRect(7, 9, 40, 8), DialogBaseUnits{6, 13}), QRect(11, 15, 60, 13));
}

TEST(DialogUnits, LayoutRuleMovesAndSizesByPercentages)
{
    const QRect initial(10, 20, 100, 30);
    const QSize host(300, 200);
    EXPECT_EQ(ApplyLayoutRule(initial, host, QSize(400, 260), LayoutRule{100, 100, 0, 0}), QRect(110, 80, 100, 30));
    EXPECT_EQ(ApplyLayoutRule(initial, host, QSize(400, 260), LayoutRule{0, 0, 100, 50}), QRect(10, 20, 200, 60));
    EXPECT_EQ(ApplyLayoutRule(initial, host, QSize(400, 260), LayoutRule{50, 0, 50, 0}), QRect(60, 20, 150, 30));
    // Smaller than the design: controls stay where they started.
    EXPECT_EQ(ApplyLayoutRule(initial, host, QSize(200, 100), LayoutRule{100, 100, 100, 100}), initial);
}

TEST(DialogBase, PlacesTemplateControlsInDialogUnits)
{
    LayoutTestDialog dialog;
    ASSERT_TRUE(dialog.Create());
    // The font found decides the base units, so they are read from the dialog and the expected
    // places computed from them; fixed pixel values would hold for one font only.
    const DialogBaseUnits base = dialog.GetBaseUnits();
    ASSERT_GT(base.x, 0);
    EXPECT_EQ(dialog.GetInitialClientSize(), MapDialogSize(200, 140, base));
    EXPECT_EQ(dialog.GetDlgItem(IDC_LAYOUT_NAME)->geometry(), ExpectedRect(base, 50, 7, 143, 14));
    EXPECT_EQ(dialog.GetDlgItem(IDC_LAYOUT_NOTES)->geometry(), ExpectedRect(base, 7, 26, 186, 40));
    EXPECT_EQ(dialog.GetDlgItem(IDOK)->geometry(), ExpectedRect(base, 89, 120, 50, 14));
    // The combo box's template height is its list's; the closed box is as tall as it needs.
    auto* combo = dialog.GetDlgItemAs<QComboBox>(IDC_LAYOUT_KIND);
    ASSERT_NE(combo, nullptr);
    EXPECT_EQ(combo->geometry().topLeft(), ExpectedRect(base, 7, 70, 80, 60).topLeft());
    EXPECT_EQ(combo->height(), combo->sizeHint().height());
    EXPECT_EQ(GetControlId(dialog.GetDlgItem(IDCANCEL)), IDCANCEL);
    // An id the template does not have gives null, which callers must expect.
    EXPECT_EQ(dialog.GetDlgItem(999), nullptr);
    EXPECT_EQ(dialog.initCount, 1);
    dialog.DestroyWindow();
}

TEST(DialogBase, ResizeAppliesThePercentages)
{
    LayoutTestDialog dialog;
    ASSERT_TRUE(dialog.Create());
    // Lets pending layout events run before the starting places are noted; a late one would be
    // mistaken for an effect of the resize.
    QCoreApplication::processEvents();
    QWidget* name = dialog.GetDlgItem(IDC_LAYOUT_NAME);
    QWidget* notes = dialog.GetDlgItem(IDC_LAYOUT_NOTES);
    QWidget* ok = dialog.GetDlgItem(IDOK);
    QWidget* radio = dialog.GetDlgItem(IDC_RADIO_B1);
    const QRect name0 = name->geometry();
    const QRect notes0 = notes->geometry();
    const QRect ok0 = ok->geometry();
    const QRect radio0 = radio->geometry();

    // Each control answers by its own percentages: the name field gains only width, the notes gain
    // both, OK moves both ways and the radio button only down.
    dialog.resize(dialog.width() + 100, dialog.height() + 60);
    QCoreApplication::processEvents();
    EXPECT_EQ(name->geometry(), name0.adjusted(0, 0, 100, 0));
    EXPECT_EQ(notes->geometry(), notes0.adjusted(0, 0, 100, 60));
    EXPECT_EQ(ok->geometry(), ok0.translated(100, 60));
    EXPECT_EQ(radio->geometry(), radio0.translated(0, 60));

    // Back at the first size, OK must be exactly where it began, so growing and shrinking leaves
    // no offset behind.
    dialog.resize(dialog.width() - 100, dialog.height() - 60);
    QCoreApplication::processEvents();
    EXPECT_EQ(ok->geometry(), ok0);
    dialog.DestroyWindow();
}

TEST(DialogBase, WithoutThickFrameTheSizeIsFixed)
{
    // A frame value of 0 lacks the Resizable flag, which fixes the minimum and maximum at the same
    // size.
    LayoutTestDialog dialog(LayoutTestTemplate(0));
    ASSERT_TRUE(dialog.Create());
    EXPECT_EQ(dialog.minimumSize(), dialog.maximumSize());
    EXPECT_EQ(dialog.size(), dialog.GetInitialClientSize());
    dialog.DestroyWindow();
}

TEST(DialogBase, StaticMnemonicsFocusTheNextControl)
{
    LayoutTestDialog dialog;
    ASSERT_TRUE(dialog.Create());
    // The label is no target for the focus itself, so its Alt+N goes to its buddy, the control
    // that follows it in the template.
    auto* label = dialog.GetDlgItemAs<QLabel>(IDC_LAYOUT_LABEL);
    EXPECT_EQ(label->buddy(), dialog.GetDlgItem(IDC_LAYOUT_NAME));
    // The last control has nothing to hand the focus to: the marks go, a doubled one stays.
    EXPECT_EQ(dialog.GetDlgItemText(IDC_LAYOUT_TRAILING), CString(u"Last & only"));
    dialog.DestroyWindow();
}

TEST(DialogBase, RadioGroupsFollowTheTemplateGroups)
{
    LayoutTestDialog dialog;
    ASSERT_TRUE(dialog.Create());
    // Index 1 in group A is A2 and index 0 in group B is B1, which the checks after the fill
    // confirm.
    dialog.radioA = 1;
    dialog.radioB = 0;
    dialog.name = CString(u"Anna");
    ASSERT_TRUE(dialog.UpdateData(FALSE));
    EXPECT_EQ(dialog.IsDlgButtonChecked(IDC_RADIO_A2), BST_CHECKED);
    EXPECT_EQ(dialog.IsDlgButtonChecked(IDC_RADIO_B1), BST_CHECKED);
    EXPECT_EQ(dialog.GetDlgItemText(IDC_LAYOUT_NAME), CString(u"Anna"));

    // A click in group A leaves group B alone.
    dialog.GetDlgItemAs<QAbstractButton>(IDC_RADIO_A1)->click();
    dialog.SetDlgItemText(IDC_LAYOUT_NAME, CString(u"Ben"));
    // Reads the controls back: the click on A1 turns radioA from 1 into 0, while radioB keeps the
    // 0 it was given.
    ASSERT_TRUE(dialog.UpdateData(TRUE));
    EXPECT_EQ(dialog.radioA, 0);
    EXPECT_EQ(dialog.radioB, 0);
    EXPECT_EQ(dialog.name, CString(u"Ben"));
    EXPECT_EQ(dialog.GetCheckedRadioButton(IDC_RADIO_B1, IDC_RADIO_B2), IDC_RADIO_B1);
    dialog.DestroyWindow();
}

// What the caller puts in the members before the dialog opens is what the controls show, and OK
// without a change gives it back as it was; the fill reaches no handler of the unfinished dialog.
TEST(DialogBase, OpensShowingThePresetMembers)
{
    LayoutTestDialog dialog;
    dialog.name = CString(u"Anna");
    dialog.radioA = 1;
    dialog.radioB = 0;
    int changes = 0;
    // Registered before the dialog opens, so it would count a change caused by the first fill; the
    // test expects none.
    dialog.GetMessageMap().OnControl(EN_CHANGE, IDC_LAYOUT_NAME, [&changes] { ++changes; });
    QString shown;
    bool a2 = false;
    bool b1 = false;
    // Queued before DoModal, which does not return while the dialog is open. The ASSERT inside
    // leaves only this lambda on failure, not the test.
    WhenModalShown([&](QWidget* modal) {
        auto* dlg = dynamic_cast<CDarkModeDialogEx*>(modal);
        ASSERT_NE(dlg, nullptr);
        // The states are copied into locals while the dialog is open and looked at after DoModal
        // has returned, when the window has been torn down.
        shown = dlg->GetDlgItemAs<QLineEdit>(IDC_LAYOUT_NAME)->text();
        a2 = dlg->GetDlgItemAs<QAbstractButton>(IDC_RADIO_A2)->isChecked();
        b1 = dlg->GetDlgItemAs<QAbstractButton>(IDC_RADIO_B1)->isChecked();
        dlg->GetDlgItemAs<QPushButton>(IDOK)->click();
    });
    EXPECT_EQ(dialog.DoModal(), IDOK);
    EXPECT_EQ(shown, QStringLiteral("Anna"));
    EXPECT_TRUE(a2);
    EXPECT_TRUE(b1);
    EXPECT_EQ(changes, 0);
    EXPECT_EQ(dialog.name, CString(u"Anna"));
    EXPECT_EQ(dialog.radioA, 1);
    EXPECT_EQ(dialog.radioB, 0);
}

TEST(DialogBase, DoModalReturnsTheEndDialogCode)
{
    LayoutTestDialog dialog;
    // 4123 is not the id of a button here, so getting it back shows that DoModal passes on the
    // code given to EndDialog and not the control that was clicked.
    dialog.GetMessageMap().OnCommand(IDC_LAYOUT_NEW, [&dialog] { dialog.EndDialog(4123); });
    WhenModalShown([](QWidget* modal) {
        auto* dlg = dynamic_cast<CDarkModeDialogEx*>(modal);
        ASSERT_NE(dlg, nullptr);
        dlg->GetDlgItemAs<QPushButton>(IDC_LAYOUT_NEW)->click();
    });
    EXPECT_EQ(dialog.DoModal(), 4123);
}

// A dialog that ends itself while it is set up is never shown: DoModal returns its code at once,
// and the window is torn down as after any other end; the next DoModal runs as usual.
TEST(DialogBase, EndDialogDuringInitialisationEndsDoModalUnshown)
{
    LayoutTestDialog dialog;
    // OnInitDialog of the test class passes this code to EndDialog, before DoModal could start to
    // wait.
    dialog.endOnInit = 4123;
    bool shown = false;
    // Were it shown, its loop would wait for a user: the watch records it and closes it.
    QTimer watch;
    watch.setInterval(10);
    // The timer fires only while events are processed, so it stays silent if DoModal returns
    // without running a loop.
    QObject::connect(&watch, &QTimer::timeout, [&shown] {
        if (QWidget* modal = QApplication::activeModalWidget()) {
            shown = true;
            ui_test_detail::CloseModal(modal);
        }
    });
    watch.start();
    EXPECT_EQ(dialog.DoModal(), 4123);
    // Stopped before the second DoModal below, which is meant to be shown; a running watch would
    // close that dialog as well.
    watch.stop();
    EXPECT_FALSE(shown);
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_EQ(dialog.GetModalResult(), 4123);
    EXPECT_EQ(dialog.destroyCount, 1);

    // The same object opens again and must run normally, so nothing of the early end may linger.
    // By the end both counters stand at 2, one set-up and one teardown for each run.
    dialog.endOnInit = 0;
    WhenModalShown([](QWidget* modal) { static_cast<CDarkModeDialogEx*>(modal)->EndDialog(IDOK); });
    EXPECT_EQ(dialog.DoModal(), IDOK);
    EXPECT_EQ(dialog.initCount, 2);
    EXPECT_EQ(dialog.destroyCount, 2);
}

TEST(DialogBase, EscapeCancelsAndEnterMeansOk)
{
    {
        LayoutTestDialog dialog;
        // The key goes to the dialog itself, which answers with IDCANCEL although nobody clicked
        // Cancel.
        WhenModalShown([](QWidget* modal) { QTest::keyClick(modal, Qt::Key_Escape); });
        EXPECT_EQ(dialog.DoModal(), IDCANCEL);
    }
    {
        // No default button in this template: Enter still sends OK.
        DialogTemplate t = LayoutTestTemplate();
        // Entry 9 is OK in LayoutTestTemplate; an entry added before it would shift this index.
        t.controls[9].kind = DlgCtrl::PushButton;
        LayoutTestDialog dialog(t);
        dialog.name = CString(u"x");
        WhenModalShown([](QWidget* modal) {
            auto* dlg = dynamic_cast<CDarkModeDialogEx*>(modal);
            // The text differs from the preset "x", so the member can hold "y" afterwards only if
            // OK read the controls.
            dlg->SetDlgItemText(IDC_LAYOUT_NAME, CString(u"y"));
            // Enter is sent to the combo box, so the test also covers a control with key handling
            // of its own having the focus.
            dlg->GetDlgItem(IDC_LAYOUT_KIND)->setFocus();
            QTest::keyClick(dlg->GetDlgItem(IDC_LAYOUT_KIND), Qt::Key_Return);
        });
        EXPECT_EQ(dialog.DoModal(), IDOK);
        // OK exchanged the data before closing.
        EXPECT_EQ(dialog.name, CString(u"y"));
    }
}

TEST(DialogBase, OkStaysOpenWhenDataExchangeFails)
{
    DialogTemplate t = LayoutTestTemplate();
    // Reads the name field as a number instead of text. It inherits the constructors so that it
    // can be made from the same template, and its exchange replaces the parent's entirely, leaving
    // name and the radio members untouched.
    class IntDialog : public LayoutTestDialog
    {
    public:
        using LayoutTestDialog::LayoutTestDialog;
        int number = 0;

    protected:
        void DoDataExchange(CDataExchange* pDX) override { DDX_Text(pDX, IDC_LAYOUT_NAME, number); }
    } dialog(t);
    int boxes = 0;
    // Stands in for the user at the box: it counts the call and answers OK. It holds a reference
    // to boxes, so the previous handler is put back before the test returns.
    MessageBoxHandler previous = AfxSetMessageBoxHandler([&boxes](const QString&, UINT, UINT) {
        ++boxes;
        RunEventLoopWhileBoxIsUp();
        return IDOK;
    });
    WhenModalShown([](QWidget* modal) {
        auto* dlg = dynamic_cast<CDarkModeDialogEx*>(modal);
        dlg->SetDlgItemText(IDC_LAYOUT_NAME, CString(u"12x"));
        // The click runs its handlers before it returns, so by the next line the exchange has
        // failed, the box has been answered and the dialog can be checked for still being open.
        dlg->GetDlgItemAs<QPushButton>(IDOK)->click();
        EXPECT_TRUE(dlg->isVisible()) << "a bad number keeps the dialog open";
        // A leading blank and a minus sign are accepted, unlike the trailing letter in "12x". The
        // count of one box confirms that this second try raised none.
        dlg->SetDlgItemText(IDC_LAYOUT_NAME, CString(u" -42"));
        dlg->GetDlgItemAs<QPushButton>(IDOK)->click();
    });
    EXPECT_EQ(dialog.DoModal(), IDOK);
    EXPECT_EQ(boxes, 1);
    EXPECT_EQ(dialog.number, -42);
    AfxSetMessageBoxHandler(previous);
}

TEST(DialogBase, HelpButtonAndF1ShowTheTopic)
{
    QStringList shown;
    // Set on the class and not on one dialog, and it refers to the local list, so it is cleared at
    // the end of the test.
    CDarkModeDialogEx::SetHelpTopicHandler([&shown](const CString& topic) { shown << topic.ToQString(); });
    LayoutTestDialog dialog;
    dialog.SetHelpTopic(CString(u"hlvn-database-options.html"));
    ASSERT_TRUE(dialog.Create());
    // Sent to the edit field and not to the dialog: F1 has to work wherever the focus is.
    QTest::keyClick(dialog.GetDlgItem(IDC_LAYOUT_NAME), Qt::Key_F1);
    // The template has no Help button, so its command is sent directly. Each of the two routes
    // adds one topic to the list.
    dialog.OnCommand(IDHELP);
    EXPECT_EQ(shown, QStringList({QStringLiteral("hlvn-database-options.html"), QStringLiteral("hlvn-database-options.html")}));
    CDarkModeDialogEx::SetHelpTopicHandler(nullptr);
    dialog.DestroyWindow();
}

TEST(DialogBase, ControlNotificationsReachTheMessageMap)
{
    LayoutTestDialog dialog;
    int changes = 0;
    dialog.GetMessageMap().OnControl(EN_CHANGE, IDC_LAYOUT_NAME, [&changes] { ++changes; });
    ASSERT_TRUE(dialog.Create());
    dialog.SetDlgItemText(IDC_LAYOUT_NAME, CString(u"a"));
    QTest::keyClicks(dialog.GetDlgItem(IDC_LAYOUT_NAME), QStringLiteral("bc"));
    // One change for the text set by code and one for each of the two typed letters. Setting text
    // in an open dialog does notify, unlike the fill while it opens.
    EXPECT_EQ(changes, 3);
    dialog.DestroyWindow();
}

TEST(DialogBase, MenuCommandsAndIdleStates)
{
    LayoutTestDialog dialog;
    auto* menuBar = new QMenuBar();
    QMenu* file = menuBar->addMenu(QStringLiteral("&File"));
    QAction* open = file->addAction(QStringLiteral("&Open"));
    // The id links a menu item to the message map: 500 gets its own handlers, 501 gets none, and
    // 603 falls into the range 600 to 653.
    SetCommandId(open, 500);
    QAction* orphan = file->addAction(QStringLiteral("&Orphan"));
    SetCommandId(orphan, 501);
    QAction* language = file->addAction(QStringLiteral("Language 3"));
    SetCommandId(language, 603);
    dialog.SetMenu(menuBar);

    UINT opened = 0;
    UINT chosenLanguage = 0;
    bool openAllowed = false;
    dialog.GetMessageMap().OnCommand(500, [&opened] { ++opened; });
    // The flag is captured by reference and read at each update, so changing it later is enough to
    // change the item's state.
    dialog.GetMessageMap().OnUpdateCommandUI(500, [&openAllowed](CCmdUI* ui) { ui->Enable(openAllowed); });
    dialog.GetMessageMap().OnCommandRange(600, 653, [&chosenLanguage](UINT id) { chosenLanguage = id; });
    // One handler serves the whole range and is told the id through m_nID; here it checks 603 and
    // unchecks others.
    dialog.GetMessageMap().OnUpdateCommandUIRange(600, 653, [](CCmdUI* ui) { ui->SetCheck(ui->m_nID == 603); });
    // Update handlers work for a dialog's buttons as well as for its menu items.
    dialog.GetMessageMap().OnUpdateCommandUI(IDC_LAYOUT_NEW, [&openAllowed](CCmdUI* ui) { ui->Enable(openAllowed); });
    ASSERT_TRUE(dialog.Create());
    EXPECT_EQ(dialog.GetMenu(), menuBar);

    // The states are worked out when the event loop goes idle.
    EXPECT_TRUE(test_support::WaitUntil([open] { return !open->isEnabled(); }, QStringLiteral("an idle turn of the event loop")));
    EXPECT_FALSE(orphan->isEnabled()) << "a command nobody handles is disabled";
    EXPECT_TRUE(language->isChecked());
    EXPECT_FALSE(dialog.GetDlgItem(IDC_LAYOUT_NEW)->isEnabled());

    // The flag by itself changes nothing on screen; the states follow when the idle handlers run,
    // which the next line does without waiting for the event loop.
    openAllowed = true;
    RunIdleHandlers();
    EXPECT_TRUE(open->isEnabled());
    EXPECT_TRUE(dialog.GetDlgItem(IDC_LAYOUT_NEW)->isEnabled());

    open->trigger();
    language->trigger();
    EXPECT_EQ(opened, 1u);
    EXPECT_EQ(chosenLanguage, 603u);

    // A posted command arrives through the queue.
    PostCommand(&dialog, 500);
    EXPECT_EQ(opened, 1u);
    // Before this line the count is still 1, which shows that PostCommand does not call the
    // handler directly; handling the queue brings it to 2.
    QCoreApplication::processEvents();
    EXPECT_EQ(opened, 2u);
    dialog.DestroyWindow();
}

TEST(DialogBase, TemplatesAreFoundById)
{
    EXPECT_NE(FindDialogTemplate(IDD_FIND_TEXT), nullptr);
    EXPECT_NE(FindDialogTemplate(IDD_REPLACE_TEXT), nullptr);
    EXPECT_EQ(FindDialogTemplate(1), nullptr);
    // The unsigned argument selects the constructor that takes a template id. No template has id
    // 1, so DoModal returns -1 and there is no dialog to close.
    CDarkModeDialogEx missing(1u);
    EXPECT_EQ(missing.DoModal(), -1);
}

}  // namespace
