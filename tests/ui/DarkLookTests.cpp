/*
 * Checks how dialogs and controls look in the dark and light modes, mostly by painting them into
 * images and comparing pixels with expected colours. LookDialog, built from LookTemplate, puts the
 * standard controls, a menu, a status bar and a toolbar into one window that several tests share.
 * Such a test sets the look first, then creates the dialog, lets pending events run and grabs the
 * window. InWindow turns a control's own coordinates into those of the picture, and HasColourIn
 * searches an area where the exact place of a text pixel is not known. The remaining tests call
 * colour, geometry and state functions directly and compare their results.
 */
#include "platform/afx/MessageBox.h"
#include "ui/DarkModeBars.h"
#include "ui/DarkModeCheckListBox.h"
#include "ui/DarkModeDateTimeCtrl.h"
#include "ui/DarkModeEditBrowseCtrl.h"
#include "ui/DarkModeMFCLinkCtrl.h"
#include "ui/DarkModeDialogEx.h"
#include "ui/DarkModeTools.h"
#include "ui/TabCtrlComplex.h"
#include "ui/TaskDialog.h"
#include "UiTestSupport.h"
#include "LookChecks.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPainter>
#include <QProgressBar>
#include <QProxyStyle>
#include <QToolButton>

using namespace DarkModeTools;

namespace {

// The ids tie the template to the lookups in the tests. The template also uses 1010, 1011 and 1012
// as plain numbers, so a new constant must stay clear of these.
constexpr int IDC_LOOK_NAME = 1001;
constexpr int IDC_LOOK_GROUP = 1002;
constexpr int IDC_LOOK_CHECK = 1003;
constexpr int IDC_LOOK_LIST = 1004;
constexpr int IDC_LOOK_LABEL = 1005;
constexpr int IDC_LOOK_PROGRESS = 1006;
constexpr int IDC_LOOK_COMBO = 1007;
constexpr int IDC_LOOK_CHECKLIST = 1008;
constexpr int IDC_LOOK_BLANK = 1009;

// Positions and sizes are in dialog units, not pixels, so the tests ask the created widgets for
// their real geometry. The Group style on 1010 starts a new radio group, in which 1010 and 1011
// exclude each other. The blank custom control has no text; its area shows the plain dialog
// background.
DialogTemplate LookTemplate()
{
    return DialogTemplate{
        9201,
        "Publisher Details",
        260,
        170,
        "MS Shell Dlg",
        8,
        0,
        {
            {IDC_LOOK_LABEL, DlgCtrl::LText, "&Name:", 10, 10, 40, 8},
            {IDC_LOOK_NAME, DlgCtrl::Edit, "", 55, 8, 120, 13},
            {IDC_LOOK_GROUP, DlgCtrl::GroupBox, "Assignments", 10, 28, 165, 58},
            {IDC_LOOK_CHECK, DlgCtrl::CheckBox, "&Bible reading", 18, 42, 90, 10},
            {1010, DlgCtrl::RadioButton, "&Main hall", 18, 56, 60, 10, DlgStyle::Group},
            {1011, DlgCtrl::RadioButton, "&Auxiliary", 90, 56, 60, 10},
            {1012, DlgCtrl::CheckBox, "Disabled option", 18, 70, 90, 10, DlgStyle::Disabled},
            {IDC_LOOK_COMBO, DlgCtrl::ComboBox, "", 10, 92, 100, 60},
            {IDC_LOOK_PROGRESS, DlgCtrl::Progress, "", 10, 112, 165, 8},
            {IDC_LOOK_LIST, DlgCtrl::ListBox, "", 185, 8, 65, 60},
            {IDC_LOOK_CHECKLIST, DlgCtrl::CheckListBox, "", 185, 72, 65, 48},
            {IDC_LOOK_BLANK, DlgCtrl::Custom, "", 120, 90, 55, 16},
            {IDOK, DlgCtrl::DefPushButton, "OK", 145, 128, 50, 14, DlgStyle::Group},
            {IDCANCEL, DlgCtrl::PushButton, "Cancel", 200, 128, 50, 14},
        },
    };
}

// The test window. Its bar pointers are public so that tests can reach the bars, and they stay
// null until OnInitDialog has run, which means until Create.
class LookDialog : public CDarkModeDialogEx
{
public:
    LookDialog() : CDarkModeDialogEx(LookTemplate()) {}
    CDarkModeStatusBar* statusBar = nullptr;
    CDarkModeMFCToolBar* toolBar = nullptr;
    QAction* checkedTool = nullptr;

protected:
    BOOL OnInitDialog() override
    {
        CDarkModeDialogEx::OnInitDialog();
        auto* menu = new QMenuBar();
        menu->addMenu(QStringLiteral("&File"))->addAction(QStringLiteral("&Open"));
        menu->addMenu(QStringLiteral("&Edit"));
        // Help is an action placed directly on the bar, without a submenu, and is disabled, so the
        // saved pictures also show a disabled bar item.
        QAction* help = menu->addAction(QStringLiteral("&Help"));
        help->setEnabled(false);
        SetMenu(menu);

        statusBar = new CDarkModeStatusBar();
        // The panes have ids 1 and 2, but the calls below address them by index, 0 and 1. Pane 0
        // stretches and gets owner-drawn text; pane 1 is set up with a width of 80 and gets
        // ordinary text.
        CreateStatusBar(this, statusBar, {{1, SBPS_STRETCH, 100}, {2, SBPS_NORMAL, 80}});
        statusBar->SetOwnerDrawPaneText(0, CString(u"Ready"));
        statusBar->SetPaneText(1, CString(u"25 weeks"));

        toolBar = new CDarkModeMFCToolBar(GetClientArea());
        // Three images of 16 pixels make the width of 48, one for each command button; the
        // separator in the id list has none. A new QImage holds undefined pixels, so it is filled
        // first, and the transparent fill lets a button's own background show through.
        QImage strip(48, 16, QImage::Format_ARGB32);
        strip.fill(Qt::transparent);
        toolBar->LoadToolBar(strip, 16, {4001, 4002, ID_SEPARATOR, 4003});
        // The style call wants a position in the bar, and separators take a position too, so the
        // index is looked up from the command id. This button is the one whose checked colour the
        // dark test samples.
        toolBar->SetButtonStyle(toolBar->CommandToIndex(4002), TBBS_CHECKBOX | TBBS_CHECKED);
        // The bar is not part of the template, so its dialog units are converted to pixels by
        // hand.
        toolBar->setGeometry(MapDialogRect(QRect(10, 126, 100, 16)));
        toolBar->show();

        auto* combo = GetDlgItemAs<QComboBox>(IDC_LOOK_COMBO);
        combo->addItems({QStringLiteral("Brother"), QStringLiteral("Sister")});
        SetDlgItemText(IDC_LOOK_NAME, CString(u""));
        GetDlgItemAs<QProgressBar>(IDC_LOOK_PROGRESS)->setValue(60);
        auto* list = GetDlgItemAs<QListWidget>(IDC_LOOK_LIST);
        list->addItems({QStringLiteral("Chairman"), QStringLiteral("Prayer"), QStringLiteral("Reader")});
        auto* checks = GetDlgItemAs<CDarkModeCheckListBox>(IDC_LOOK_CHECKLIST);
        checks->AddString(CString(u"Sound"));
        checks->AddString(CString(u"Platform"));
        // Item 0 is left enabled and checked and item 1 disabled, so one list shows both text
        // colours to the dark test.
        checks->SetCheck(0, 1);
        checks->Enable(1, FALSE);
        CheckDlgButton(1010, BST_CHECKED);
        return TRUE;
    }
};

QString ShotPath(const char* name)
{
    return QDir::tempPath() + QStringLiteral("/halvorn-") + QString::fromLatin1(name) + QStringLiteral(".png");
}

// The first pixel of exactly this colour in the rectangle, or none.
// Small text may have no pixel of exactly its colour after smoothing: `slack` allows that much
// difference per channel.
bool HasColourIn(const QImage& image, const QRect& rect, const QColor& colour, int slack = 0)
{
    // Clipping keeps the pixel reads inside the image. If the areas do not meet, the intersection
    // is empty, the loops do not run and the result is false.
    const QRect r = rect.intersected(image.rect());
    // The bottom and right of a QRect are its last row and column, not one past them, hence the <=
    // in both loops.
    for (int y = r.top(); y <= r.bottom(); ++y) {
        for (int x = r.left(); x <= r.right(); ++x) {
            const QColor c(image.pixel(x, y));
            if (std::abs(c.red() - colour.red()) <= slack && std::abs(c.green() - colour.green()) <= slack &&
                std::abs(c.blue() - colour.blue()) <= slack) {
                return true;
            }
        }
    }
    return false;
}

// The window must be an ancestor of the child, as mapTo requires. The result can then be used as a
// position in a picture grabbed from that window.
QPoint InWindow(QWidget* window, QWidget* child, const QPoint& local)
{
    return child->mapTo(window, local);
}

TEST(DarkLook, DarkDialogCarriesTheDarkPalette)
{
    // The look has to be in place before the dialog is constructed: the dialog is asked for its
    // mode on the next lines, before Create.
    ScopedUiLook look(true);
    LookDialog dialog;
    ASSERT_TRUE(dialog.IsDarkModeObject());
    ASSERT_TRUE(dialog.Create());
    QCoreApplication::processEvents();
    const QImage shot = GrabImage(&dialog);
    shot.save(ShotPath("dialog-dark"));

    QWidget* blank = dialog.GetDlgItem(IDC_LOOK_BLANK);
    EXPECT_EQ(PixelAt(shot, InWindow(&dialog, blank, {4, 4}).x(), InWindow(&dialog, blank, {4, 4}).y()),
              ToQColor(0x242424)) << "dialog background";
    QWidget* edit = dialog.GetDlgItem(IDC_LOOK_NAME);
    // Six pixels in from the right edge and halfway down is clear of the frame, and the edit was
    // left empty, so the pixel is pure background.
    const QPoint inEdit = InWindow(&dialog, edit, {edit->width() - 6, edit->height() / 2});
    EXPECT_EQ(PixelAt(shot, inEdit.x(), inEdit.y()), ToQColor(0x333333)) << "edit background";

    auto* box = dialog.GetDlgItemAs<QGroupBox>(IDC_LOOK_GROUP);
    // The frame is sampled at the bottom and the left because the caption interrupts it at the
    // top. The last row of the box is height - 1.
    const QPoint boxBottom = InWindow(&dialog, box, {box->width() / 2, box->height() - 1});
    EXPECT_EQ(PixelAt(shot, boxBottom.x(), boxBottom.y()), ToQColor(0x666666)) << "group-box frame";
    const QPoint boxLeft = InWindow(&dialog, box, {0, box->height() / 2});
    EXPECT_EQ(PixelAt(shot, boxLeft.x(), boxLeft.y()), ToQColor(0x666666));

    QWidget* label = dialog.GetDlgItem(IDC_LOOK_LABEL);
    // Where a stroke of the text falls depends on the font, so the whole label is searched instead
    // of one point.
    EXPECT_TRUE(HasColourIn(shot, QRect(label->mapTo(&dialog, QPoint(0, 0)), label->size()), ToQColor(0xF5F5F5)))
        << "text colour";

    CDarkModeStatusBar* bar = dialog.statusBar;
    const QPoint inBar = InWindow(&dialog, bar, {bar->width() - 4, 3});
    EXPECT_EQ(PixelAt(shot, inBar.x(), inBar.y()), ToQColor(0x333333)) << "status bar";
    // The bar's geometry is relative to the client area, and the bottom of a QRect is its last
    // row, so a bar that ends flush gives height - 1.
    EXPECT_EQ(bar->geometry().bottom(), dialog.GetClientArea()->height() - 1) << "status bar at the bottom";

    QMenuBar* menu = dialog.GetMenu();
    // The right end of the bar lies past the last item and shows the bar's own background. One
    // pixel inside the first item shows the item fill, which is a slightly different colour, so
    // the two samples must not be swapped.
    const QPoint menuEnd = InWindow(&dialog, menu, {menu->width() - 3, menu->height() / 2});
    EXPECT_EQ(PixelAt(shot, menuEnd.x(), menuEnd.y()), ToQColor(0x2B2828)) << "menu bar background";
    const QRect item = menu->actionGeometry(menu->actions().at(0));
    const QPoint itemCorner = InWindow(&dialog, menu, item.topLeft() + QPoint(1, 1));
    EXPECT_EQ(PixelAt(shot, itemCorner.x(), itemCorner.y()), ToQColor(0x302D2D)) << "menu bar item";

    CDarkModeMFCToolBar* tools = dialog.toolBar;
    QWidget* checked = tools->widgetForAction(tools->GetButtonAction(tools->CommandToIndex(4002)));
    ASSERT_NE(checked, nullptr);
    const QPoint inChecked = InWindow(&dialog, checked, {2, 2});
    EXPECT_EQ(PixelAt(shot, inChecked.x(), inChecked.y()), ToQColor(0x606060)) << "checked tool button";

    auto* checks = dialog.GetDlgItemAs<CDarkModeCheckListBox>(IDC_LOOK_CHECKLIST);
    const QRect disabledItem = checks->visualItemRect(checks->item(1));
    // The sample is taken near the right end of the row, away from the check box and the start of
    // the text. A disabled item keeps the dialog background and differs only in its text.
    const QPoint itemBack = InWindow(&dialog, checks->viewport(), {disabledItem.right() - 2, disabledItem.top() + 1});
    EXPECT_EQ(PixelAt(shot, itemBack.x(), itemBack.y()), ToQColor(0x242424)) << "check-list item";
    EXPECT_TRUE(HasColourIn(shot, QRect(checks->viewport()->mapTo(&dialog, disabledItem.topLeft()), disabledItem.size()),
                            ToQColor(0x808080), 6))
        << "disabled check-list item text";

    // A disabled list draws its enabled items dimmed as well.
    const QRect firstItem = checks->visualItemRect(checks->item(0)).adjusted(22, 0, 0, 0);  // its text, past the box
    const QRect firstText(checks->viewport()->mapTo(&dialog, firstItem.topLeft()), firstItem.size());
    // This must hold before the list is disabled. If the bright text were not found here, its
    // absence in the second picture would prove nothing.
    ASSERT_TRUE(HasColourIn(shot, firstText, ToQColor(0xF5F5F5), 20)) << "enabled check-list item text";
    checks->setEnabled(false);
    QCoreApplication::processEvents();
    const QImage disabledShot = GrabImage(&dialog);
    // A wide slack makes a search for absence stricter: 0xF5 is 245, so no pixel may have all its
    // channels at 205 or above. The dimmed 0x808080 is 128 per channel and stays well outside that
    // range.
    EXPECT_FALSE(HasColourIn(disabledShot, firstText, ToQColor(0xF5F5F5), 40)) << "item of a disabled list";
    EXPECT_TRUE(HasColourIn(disabledShot, firstText, ToQColor(0x808080), 6)) << "item of a disabled list";
    dialog.DestroyWindow();
}

TEST(DarkLook, LightDialogCarriesTheLightLook)
{
    ScopedUiLook look(false);
    LookDialog dialog;
    ASSERT_FALSE(dialog.IsDarkModeObject());
    ASSERT_TRUE(dialog.Create());
    QCoreApplication::processEvents();
    const QImage shot = GrabImage(&dialog);
    shot.save(ShotPath("dialog-light"));
    QWidget* blank = dialog.GetDlgItem(IDC_LOOK_BLANK);
    const QPoint p = InWindow(&dialog, blank, {4, 4});
    // Light colours are taken from GetSysColor instead of fixed numbers, so the expectation
    // follows the system face colour.
    EXPECT_EQ(PixelAt(shot, p.x(), p.y()), ToQColor(GetSysColor(COLOR_BTNFACE)));
    QWidget* edit = dialog.GetDlgItem(IDC_LOOK_NAME);
    const QPoint inEdit = InWindow(&dialog, edit, {edit->width() - 6, edit->height() / 2});
    EXPECT_EQ(PixelAt(shot, inEdit.x(), inEdit.y()), QColor(Qt::white));
    QWidget* label = dialog.GetDlgItem(IDC_LOOK_LABEL);
    EXPECT_TRUE(HasColourIn(shot, QRect(label->mapTo(&dialog, QPoint(0, 0)), label->size()), QColor(Qt::black)));
    const QPoint inBar = InWindow(&dialog, dialog.statusBar, {dialog.statusBar->width() - 4, 3});
    EXPECT_EQ(PixelAt(shot, inBar.x(), inBar.y()), ToQColor(GetSysColor(COLOR_BTNFACE)));
    // Light mode keeps the desktop's menu bar.
    EXPECT_EQ(qobject_cast<QProxyStyle*>(dialog.GetMenu()->style()), nullptr);
    dialog.DestroyWindow();
}

// A disabled label and a disabled edit box read as disabled in both looks: grey text, and the box
// on the window's face instead of the white or dark field of an edit that takes typing.
TEST(DarkLook, DisabledLabelAndEditLookDisabled)
{
    for (const bool dark : {false, true}) {
        SCOPED_TRACE(dark ? "dark" : "light");
        ScopedUiLook look(dark);
        LookDialog dialog;
        ASSERT_TRUE(dialog.Create());
        // The edit is empty after Create, so it gets a text here; without one there would be no
        // pixels to judge as grey or not.
        dialog.SetDlgItemText(IDC_LOOK_NAME, CString(u"Brother Alan"));
        QWidget* label = dialog.GetDlgItem(IDC_LOOK_LABEL);
        QWidget* edit = dialog.GetDlgItem(IDC_LOOK_NAME);
        // Both controls are disabled after Create, so the look has to follow a change of state and
        // not just the state the window started with.
        label->setEnabled(false);
        edit->setEnabled(false);
        QCoreApplication::processEvents();
        const QImage shot = GrabImage(&dialog);
        shot.save(ShotPath(dark ? "disabled-dark" : "disabled-light"));

        // Two searches are made for each text: the enabled colour must be gone and the grey must
        // be there. The first alone would also pass if no text were drawn at all.
        const QColor enabledText = dark ? ToQColor(0xF5F5F5) : QColor(Qt::black);
        const QColor grey = ToQColor(GetSysColor(COLOR_GRAYTEXT));
        const QRect labelRect(label->mapTo(&dialog, QPoint(0, 0)), label->size());
        EXPECT_FALSE(HasColourIn(shot, labelRect, enabledText, 30)) << "disabled label text";
        EXPECT_TRUE(HasColourIn(shot, labelRect, grey, 20)) << "disabled label text";

        const QPoint inEdit = InWindow(&dialog, edit, {edit->width() - 6, edit->height() / 2});
        // In the dark look this is 0x242424, the dialog background, where an enabled edit shows
        // 0x333333.
        EXPECT_EQ(PixelAt(shot, inEdit.x(), inEdit.y()), ToQColor(dark ? 0x242424 : GetSysColor(COLOR_BTNFACE)))
            << "disabled edit background";
        // The area is drawn in by two pixels on each side, so the colours of the frame are not
        // taken for text.
        const QRect editText(edit->mapTo(&dialog, QPoint(2, 2)), edit->size() - QSize(4, 4));
        EXPECT_FALSE(HasColourIn(shot, editText, enabledText, 30)) << "disabled edit text";
        EXPECT_TRUE(HasColourIn(shot, editText, grey, 20)) << "disabled edit text";
        dialog.DestroyWindow();
    }
}

TEST(DarkLook, TaskDialogPanelsInBothLooks)
{
    for (const bool dark : {true, false}) {
        ScopedUiLook look(dark);
        CTaskDialog dialog(CString(u"The Publishers Database needs to be upgraded."), CString(u"Publishers Database"),
                           CString(u"Halvorn"), TDCBF_OK_BUTTON | TDCBF_CANCEL_BUTTON, TDF_ENABLE_HYPERLINKS,
                           CString(u"Reference: <a href=\"https://example.org\">help</a>"));
        dialog.SetMainIcon(TD_INFORMATION_ICON);
        dialog.SetFooterIcon(TD_INFORMATION_ICON);
        dialog.AddRadioButton(7022, CString(u"Manually review all Publishers and adjust as required."));
        dialog.AddRadioButton(7023, CString(u"Automatically set the new Student assignments."));
        dialog.SetVerificationCheckboxText(CString(u"Stop displaying this message"));
        dialog.SetDialogWidth(240);
        // The colours are copied out of the callback and compared after DoModal has returned, when
        // the window is no longer needed.
        QColor primary;
        QColor secondary;
        QColor footer;
        WhenModalShown([&](QWidget* window) {
            const QImage shot = GrabImage(window);
            shot.save(ShotPath(dark ? "task-dark" : "task-light"));
            // Panels are found by object name, so the names must match those the dialog gives
            // them. The point three pixels from the right and two from the top lies in a corner,
            // away from where icon and text start.
            auto sample = [&](const char* name) {
                QWidget* panel = window->findChild<QWidget*>(QString::fromLatin1(name));
                const QPoint at = panel->mapTo(window, QPoint(panel->width() - 3, 2));
                return QColor(shot.pixel(at));
            };
            primary = sample("TaskDialogPrimaryPanel");
            secondary = sample("TaskDialogSecondaryPanel");
            footer = sample("TaskDialogFooterPanel");
            // Ends the modal loop; until this call DoModal does not return.
            static_cast<QDialog*>(window)->done(IDOK);
        });
        dialog.DoModal();
        const CTaskDialog::Colours colours = CTaskDialog::LookColours(dark);
        EXPECT_EQ(primary, ToQColor(colours.primaryPanel)) << dark;
        EXPECT_EQ(secondary, ToQColor(colours.secondaryPanel)) << dark;
        EXPECT_EQ(footer, ToQColor(colours.secondaryPanel)) << dark;
    }
    // The loop compares the painting with LookColours, so it would still pass if a value there
    // changed. These lines fix the dark values themselves.
    EXPECT_EQ(CTaskDialog::LookColours(true).primaryPanel, 0x333333u);
    EXPECT_EQ(CTaskDialog::LookColours(true).secondaryPanel, 0x242424u);
    // The main instruction's colour with every channel raised by 150.
    EXPECT_EQ(CTaskDialog::LookColours(true).mainInstruction, RGB(150, 201, 255));
}

TEST(DarkLook, MenuBarItemsAreAThirdWider)
{
    // The general look is light and only one bar gets the dark treatment, so both bars share the
    // same surroundings and the widths differ through ApplyDarkMenuBar alone.
    ScopedUiLook look(false);
    QMenuBar light;
    QAction* a = light.addAction(QStringLiteral("Options"));
    QMenuBar dark;
    QAction* b = dark.addAction(QStringLiteral("Options"));
    ApplyDarkMenuBar(&dark);
    // Both bars are laid out before their items are measured. The expected width uses whole-number
    // division: an item 60 pixels wide becomes 80, one of 61 becomes 81.
    light.adjustSize();
    dark.adjustSize();
    EXPECT_EQ(dark.actionGeometry(b).width(), light.actionGeometry(a).width() * 4 / 3);

    // Pressed and hot are both set here, and the fill is not the hot one of the next case, so
    // pressed takes precedence. The last flag is for disabled and turns the text to 0x404040.
    const MenuBarItemColours pressed = DarkMenuBarItemColours(true, true, false);
    EXPECT_EQ(pressed.fill, 0x504B4Bu);
    EXPECT_EQ(pressed.frame, 0x5F5A5Au);
    const MenuBarItemColours hotDisabled = DarkMenuBarItemColours(false, true, true);
    EXPECT_EQ(hotDisabled.fill, 0x413C3Cu);
    EXPECT_EQ(hotDisabled.text, 0x404040u);
    // With no flag set, frame and fill are equal, so no outline shows. The fill is the same value
    // that the dark dialog test reads from its painted menu bar.
    const MenuBarItemColours normal = DarkMenuBarItemColours(false, false, false);
    EXPECT_EQ(normal.fill, 0x302D2Du);
    EXPECT_EQ(normal.frame, 0x302D2Du);
    EXPECT_EQ(normal.text, 0xF7F2F2u);
}

// An empty optional means that no colour of its own is supplied. For the button interior in dark
// mode, the second or the third flag gives 0x606060, the fourth alone gives 0x424242, and none of
// them gives nothing. In light mode the result is empty even with all three set.
TEST(DarkLook, VisualManagerColours)
{
    EXPECT_EQ(VisualManagerColours::BarBackground(true), 0x333333u);
    EXPECT_EQ(VisualManagerColours::BarBackground(false), std::nullopt);
    EXPECT_EQ(VisualManagerColours::ButtonText(true), 0xF5F5F5u);
    EXPECT_EQ(VisualManagerColours::ButtonInterior(true, false, true, false), 0x606060u) << "checked, not pressed";
    EXPECT_EQ(VisualManagerColours::ButtonInterior(true, true, false, true), 0x606060u);
    EXPECT_EQ(VisualManagerColours::ButtonInterior(true, false, false, true), 0x424242u);
    EXPECT_EQ(VisualManagerColours::ButtonInterior(true, false, false, false), std::nullopt);
    EXPECT_EQ(VisualManagerColours::ButtonInterior(false, true, true, true), std::nullopt);
}

TEST(DarkControls, GroupBoxPaintingAndWrapping)
{
    QImage image(120, 60, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    // The font is set before the metrics are taken from the painter, so the test measures with the
    // same font the box is painted with.
    painter.setFont(ResolveDialogFont("MS Shell Dlg", 8));
    const QFontMetrics metrics(painter.font());
    CDarkModeStatic::PaintDarkGroupBox(painter, image.rect(), QString(), true, 0xF5F5F5, 0x242424);
    painter.end();
    // The top line of the frame runs at half the text height, level with the middle of a caption.
    // The gap starts at x = 8: if an X is 7 pixels wide, pixels 8 to 14 stay clear and the frame
    // goes on at 15.
    const int h = metrics.height() / 2;
    const int gapEnd = 8 + metrics.horizontalAdvance(QStringLiteral("X"));
    const QColor frame = ToQColor(0x666666);
    EXPECT_EQ(PixelAt(image, 0, h), frame);
    EXPECT_EQ(PixelAt(image, 7, h), frame);
    EXPECT_EQ(PixelAt(image, 8, h), QColor(Qt::white)) << "an empty caption leaves a gap as wide as X";
    EXPECT_EQ(PixelAt(image, gapEnd - 1, h), QColor(Qt::white));
    EXPECT_EQ(PixelAt(image, gapEnd, h), frame);
    // The image is 120 by 60, so row 59 and column 119 are its last ones and carry the bottom and
    // right lines. The middle keeps its white: painting the box does not fill the interior,
    // although a background colour is passed in.
    EXPECT_EQ(PixelAt(image, 60, 59), frame);
    EXPECT_EQ(PixelAt(image, 119, 30), frame);
    EXPECT_EQ(PixelAt(image, 60, 30), QColor(Qt::white));

    QWidget dialog;
    auto* first = new QGroupBox(QStringLiteral("A"), &dialog);
    auto* second = new QGroupBox(QStringLiteral("B"), &dialog);
    SetControlId(first, IDC_STATIC);
    SetControlId(second, IDC_STATIC);
    // The result counts boxes that were newly wrapped. A second call finds wrappers on both and
    // returns 0, so calling it again on the same window does no harm to the count.
    EXPECT_EQ(SubclassGroupBoxes(&dialog, 0x191919, true), 2) << "boxes sharing the static id are both wrapped";
    EXPECT_EQ(SubclassGroupBoxes(&dialog, 0x191919, true), 0);
    ASSERT_NE(GetGroupBoxWrapper(first), nullptr);
    EXPECT_EQ(GetGroupBoxWrapper(first)->BackColour(), 0x191919u);
    EXPECT_TRUE(GetGroupBoxWrapper(second)->IsDark());
}

TEST(DarkControls, ImageScaledToFit)
{
    // The expected areas come from fitting the picture first and then taking 5 pixels off each
    // side. A 200 x 100 picture fits as 100 x 50 at y = 25, which leaves 90 x 40 at (5, 30); the
    // height is therefore 40, not 45. The 50 x 50 case shows that small pictures are enlarged.
    EXPECT_EQ(ScaledToFitTarget(QSize(200, 100), QRect(0, 0, 100, 100)), QRect(5, 30, 90, 40));
    EXPECT_EQ(ScaledToFitTarget(QSize(100, 200), QRect(0, 0, 100, 100)), QRect(30, 5, 40, 90));
    EXPECT_EQ(ScaledToFitTarget(QSize(50, 50), QRect(0, 0, 100, 100)), QRect(5, 5, 90, 90));

    QImage target(100, 100, QImage::Format_RGB32);
    // Red is not among the expected colours, so a place that was left unpainted is noticed.
    target.fill(Qt::red);
    QImage picture(200, 100, QImage::Format_RGB32);
    picture.fill(Qt::blue);
    QPainter painter(&target);
    DrawImageScaledToFit(picture, painter, target.rect(), true);
    // The null picture is drawn last, over the finished one. The blue expected in the middle shows
    // that this call did not wipe the picture with a new backdrop.
    DrawImageScaledToFit(QImage(), painter, target.rect(), true);
    painter.end();
    EXPECT_EQ(PixelAt(target, 0, 0), QColor(Qt::black)) << "framed";
    // By the 200 x 100 case above, the picture starts at y = 30, so y = 10 lies between the frame
    // and the picture.
    EXPECT_EQ(PixelAt(target, 50, 10), ToQColor(0x191919)) << "dark backdrop";
    EXPECT_EQ(PixelAt(target, 50, 50), QColor(Qt::blue));
}

TEST(DarkControls, StatusBarSlotsAndIcons)
{
    CDarkModeStatusBar bar;
    // Writing to slot 5 of an empty bar grows the list to six entries, and the slots before it
    // hold empty texts. Icons work the same way below: slot 2 makes three slots.
    bar.SetOwnerDrawPaneText(5, CString(u"five"));
    ASSERT_EQ(bar.GetOwnerDrawTexts().size(), 6u);
    EXPECT_EQ(bar.GetOwnerDrawTexts()[5], CString(u"five"));
    EXPECT_TRUE(bar.GetOwnerDrawTexts()[0].IsEmpty());
    // A negative index is ignored and adds no slot, although the picture itself is not null.
    bar.SetPaneIcon(-1, QImage(16, 16, QImage::Format_ARGB32), true);
    EXPECT_EQ(bar.GetIconSlotCount(), 0u);
    QImage icon(16, 16, QImage::Format_ARGB32);
    icon.fill(Qt::green);
    bar.SetPaneIcon(2, icon, false);
    EXPECT_EQ(bar.GetIconSlotCount(), 3u);
    EXPECT_FALSE(bar.GetPaneIcon(2).isNull());
    EXPECT_TRUE(bar.GetPaneIcon(1).isNull());
    // A bitmap that cannot be made an icon keeps the old one.
    bar.SetPaneIcon(2, QImage(), false);
    EXPECT_FALSE(bar.GetPaneIcon(2).isNull());

    bar.SetIndicators({10, 11, 12});
    // The 50 given for the stretching pane is not its final width; it takes what the other panes
    // leave.
    bar.SetPaneInfo(0, 10, SBPS_STRETCH, 50);
    bar.SetPaneInfo(1, 11, SBPS_NORMAL, 80);
    bar.SetPaneInfo(2, 12, SBPS_NORMAL, 60);
    bar.resize(400, 25);
    EXPECT_EQ(bar.CommandToIndex(11), 1);
    EXPECT_EQ(bar.CommandToIndex(99), -1);
    EXPECT_EQ(bar.GetItemRect(1).width(), 80);
    EXPECT_EQ(bar.GetItemRect(0).left(), 2);
    // Two pixels stay free on the left, between the panes and on the right, four gaps in total:
    // 400 - 80 - 60 - 8 = 252. The last pane ends at column 397, since right() is the last column
    // inside and 398 and 399 are the gap.
    EXPECT_EQ(bar.GetItemRect(0).width(), 400 - 80 - 60 - 4 * 2);
    EXPECT_EQ(bar.GetItemRect(2).right(), 400 - 3);
}

TEST(DarkControls, CheckListAndLinkColours)
{
    // The flags are enabled and selected. Disabled wins over selected: the row keeps the normal
    // background instead of the highlight.
    const auto disabledSelected = CDarkModeCheckListBox::DarkItemColours(false, true);
    EXPECT_EQ(disabledSelected.text, 0x808080u);
    EXPECT_EQ(disabledSelected.back, 0x242424u);
    const auto selected = CDarkModeCheckListBox::DarkItemColours(true, true);
    EXPECT_EQ(selected.back, GetSysColor(COLOR_HIGHLIGHT));
    EXPECT_EQ(CDarkModeCheckListBox::DarkItemColours(true, false).text, 0xF5F5F5u);
    EXPECT_EQ(CDarkModeMFCLinkCtrl::TextColour(true), 0x03B7FFu);
    EXPECT_EQ(CDarkModeMFCLinkCtrl::TextColour(false), 0xBC9E21u);

    CDarkModeCheckListBox list;
    list.AddString(CString(u"One"));
    list.AddString(CString(u"Two"));
    // Starting at -1, which is no item index, lets the next check tell "not called" from a report
    // for item 0.
    int changed = -1;
    list.m_onCheckChange = [&changed](int index) { changed = index; };
    list.SetCheck(1, 1);
    EXPECT_EQ(changed, -1) << "only the user's changes are reported";
    // Setting the state on the item itself goes past SetCheck and stands in for a user's click, so
    // this one is reported.
    list.item(0)->setCheckState(Qt::Checked);
    EXPECT_EQ(changed, 0);
    EXPECT_EQ(list.GetCheck(1), 1);
    list.Enable(0, FALSE);
    EXPECT_FALSE(list.IsEnabled(0));
    // An index outside the list gives -1, which differs from both the unchecked and the checked
    // value.
    EXPECT_EQ(list.GetCheck(7), -1);
}

TEST(DarkControls, TabControlStyles)
{
    // The second argument is the number of tabs. A hover rule appears only from two tabs on, since
    // a single tab offers nothing to switch to.
    EXPECT_FALSE(TabCtrlComplex::StyleSheetFor(true, 1).contains(QStringLiteral(":hover")));
    EXPECT_TRUE(TabCtrlComplex::StyleSheetFor(true, 2).contains(QStringLiteral(":hover")));
    ScopedUiLook look(true);
    const CDarkModeBase owner;
    TabCtrlComplex tabs;
    tabs.addTab(new QWidget(), QStringLiteral("Weeks"));
    tabs.InstallStyle(owner);
    EXPECT_TRUE(tabs.HasDarkStyle());
    EXPECT_FALSE(tabs.styleSheet().contains(QStringLiteral(":hover")));
    // The style is not installed again after this tab is added, so the control itself must refresh
    // its sheet when the number of tabs changes.
    tabs.addTab(new QWidget(), QStringLiteral("Notes"));
    EXPECT_TRUE(tabs.styleSheet().contains(QStringLiteral(":hover")));
}

TEST(DarkControls, WindowsDatePictures)
{
    EXPECT_EQ(WindowsPictureToQtFormat(QStringLiteral("dd/MM/yyyy")), QStringLiteral("dd/MM/yyyy"));
    EXPECT_EQ(WindowsPictureToQtFormat(QStringLiteral("h:mm tt")), QStringLiteral("h:mm AP"));
    // The t inside the quotes belongs to a literal text, so quoted parts must pass through
    // unchanged while tt outside them becomes AP.
    EXPECT_EQ(WindowsPictureToQtFormat(QStringLiteral("'at' h")), QStringLiteral("'at' h"));
}

TEST(DarkControls, EditBrowseFolderMode)
{
    CDarkModeEditBrowseCtrl edit;
    edit.EnableFolderBrowseButton();
    EXPECT_EQ(edit.GetMode(), CDarkModeEditBrowseCtrl::BrowseMode_Folder);
    // The marker text makes the later emptiness check meaningful: it can only pass if the picker
    // was really called with an empty start folder.
    QString asked = QStringLiteral("unset");
    edit.m_folderPicker = [&asked](QWidget*, const QString& initial) {
        asked = initial;
        return QStringLiteral("/home/user/Backups");
    };
    int updates = 0;
    edit.m_onAfterUpdate = [&updates] { ++updates; };
    edit.OnBrowse();
    EXPECT_TRUE(asked.isEmpty()) << "an empty text opens the picker at its default folder";
    EXPECT_EQ(edit.text(), QDir::toNativeSeparators(QStringLiteral("/home/user/Backups")));
    EXPECT_EQ(updates, 1);
    // An empty result stands for a cancelled picker. The update callback must then stay silent, so
    // the count remains at 1.
    edit.m_folderPicker = [](QWidget*, const QString&) { return QString(); };
    edit.OnBrowse();
    EXPECT_EQ(updates, 1) << "a cancelled picker changes nothing";

    CDarkModeEditBrowseCtrl created;
    QWidget parent;
    created.Create(QRect(0, 0, 100, 20), &parent, 77);
    EXPECT_TRUE(created.isReadOnly());
    EXPECT_EQ(GetControlId(&created), 77);
    // The parent is declared after the control and is therefore destroyed first, and a Qt parent
    // deletes its children. Detaching the control keeps it from being deleted there, as it lives
    // on the stack.
    created.setParent(nullptr);
}

// The checks the look tests rely on: a cut text is found and a whole one is not; the painted look
// is told apart.
TEST(LookChecks, SeeCutTextsAndThePaintedLook)
{
    QWidget window;
    window.resize(300, 120);
    auto* whole = new QLabel(QStringLiteral("Fits"), &window);
    whole->setGeometry(10, 10, 200, 30);
    auto* cut = new QLabel(QStringLiteral("A caption far wider than its room"), &window);
    cut->setGeometry(10, 50, 40, 30);
    auto* box = new QCheckBox(QStringLiteral("&Weekend Meeting"), &window);
    // Thirty pixels have to hold the check mark as well as the caption, so this text is cut just
    // like the label above it, which has 40 pixels for a long sentence.
    box->setGeometry(10, 85, 30, 30);
    const QStringList clipped = look_checks::ClippedTexts(&window);
    // The count is asserted before the entries are read by index. The entries are expected in the
    // order in which the widgets were made.
    ASSERT_EQ(clipped.size(), 2) << clipped.join(u'\n').toStdString();
    EXPECT_TRUE(clipped[0].contains(QStringLiteral("far wider")));
    EXPECT_TRUE(clipped[1].contains(QStringLiteral("Weekend Meeting")));

    QImage dark(40, 40, QImage::Format_RGB32);
    dark.fill(QColor(0x20, 0x20, 0x20));
    QImage light(40, 40, QImage::Format_RGB32);
    light.fill(QColor(0xF0, 0xF0, 0xF0));
    // Each plain picture is tested against both looks, so a check that agreed with everything, or
    // with nothing, would fail here.
    EXPECT_TRUE(look_checks::PaintsLook(dark, true));
    EXPECT_FALSE(look_checks::PaintsLook(dark, false));
    EXPECT_TRUE(look_checks::PaintsLook(light, false));
    EXPECT_FALSE(look_checks::PaintsLook(light, true));
}

}  // namespace
