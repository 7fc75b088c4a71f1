/*
 * Drives the find and replace dialog and the property sheet as real widgets, through clicks and
 * page changes, and checks what the owner and the pages are told. A small owner window records the
 * messages of the find dialog, and a small page type records the calls the sheet makes on it.
 * Modal sheets block their caller, so a callback is registered before DoModal; it works on the
 * open window and presses a button to end it. Dialogs, owners, sheets and pages live on the stack,
 * so their order of declaration decides which is destroyed first.
 */
#include "platform/afx/MessageBox.h"
#include "resources/dialogs/DialogTemplates.h"
#include "services/StaticTables.h"
#include "ui/DarkModeFindReplaceDialog.h"
#include "ui/DarkModePropertySheet.h"
#include "UiTestSupport.h"

#include <gtest/gtest.h>

#include <QCheckBox>

#include <QAbstractButton>
#include <QGroupBox>
#include <QCoreApplication>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTabBar>
#include <QTest>

using namespace DarkModeTools;

namespace {

// The owner window of a find dialog: notes every message it gets.
class FindOwnerWidget : public QWidget
{
public:
    // The dialog's state is copied when the message arrives, because the dialog goes on changing
    // afterwards. For other messages flags stays 0 and both strings stay empty.
    struct Seen
    {
        UINT message;
        DWORD flags;
        CString find;
        CString replace;
    };
    // Kept in order of arrival; the tests address entries by index.
    std::vector<Seen> seen;

protected:
    bool event(QEvent* e) override
    {
        // Ordinary Qt events give null here and go on to QWidget.
        if (CMessageEvent* m = AsMessageEvent(e)) {
            Seen s{m->m_message, 0, CString(), CString()};
            // Only the registered find message has its lParam read as a dialog. The closing notice
            // is recorded by its number alone.
            if (m->m_message == CDarkModeFindReplaceDialog::FindReplaceMessage()) {
                CDarkModeFindReplaceDialog* dialog = CDarkModeFindReplaceDialog::GetNotifier(m->m_lParam);
                s.flags = dialog->GetFlags();
                s.find = dialog->GetFindString();
                s.replace = dialog->GetReplaceString();
            }
            seen.push_back(s);
            return true;
        }
        return QWidget::event(e);
    }
};

TEST(FindReplaceDialog, ActionsReachTheOwner)
{
    // Declared before the dialog, so it is destroyed after it and can still take its messages.
    FindOwnerWidget owner;
    CDarkModeFindReplaceDialog dialog;
    // FALSE selects the replace template, TRUE the find-only one. The flags preset the controls,
    // as the checked match-case box shows.
    ASSERT_TRUE(dialog.Create(FALSE, CString(u"brother"), CString(u"sister"), FR_DOWN | FR_MATCHCASE, &owner));
    EXPECT_EQ(dialog.GetTemplateId(), IDD_REPLACE_TEXT);
    EXPECT_EQ(dialog.GetDlgItemText(IDC_FIND_WHAT), CString(u"brother"));
    EXPECT_EQ(dialog.IsDlgButtonChecked(IDC_FIND_MATCH_CASE), BST_CHECKED);
    EXPECT_FALSE(dialog.GetDlgItem(IDC_FIND_HELP)->isVisible());

    // The text is changed after creation, so finding "elder" in the message proves that the field
    // is read at the click and not at Create.
    dialog.SetDlgItemText(IDC_FIND_WHAT, CString(u"elder"));
    dialog.GetDlgItemAs<QAbstractButton>(IDOK)->click();
    dialog.GetDlgItemAs<QAbstractButton>(IDC_REPLACE_ALL)->click();
    ASSERT_EQ(owner.seen.size(), 2u);
    // Registering the same name again yields the same number, so the test needs no fixed value.
    const UINT findMessage = RegisterWindowMessage(CString(FINDMSGSTRING_NAME));
    EXPECT_EQ(owner.seen[0].message, findMessage);
    EXPECT_TRUE(owner.seen[0].flags & FR_FINDNEXT);
    EXPECT_TRUE(owner.seen[0].flags & FR_MATCHCASE);
    EXPECT_TRUE(owner.seen[0].flags & FR_DOWN);
    EXPECT_EQ(owner.seen[0].find, CString(u"elder"));
    EXPECT_TRUE(owner.seen[1].flags & FR_REPLACEALL);
    // The action flags must not pile up: Replace All after Find Next carries only its own, or the
    // owner could not tell which button was pressed.
    EXPECT_FALSE(owner.seen[1].flags & FR_FINDNEXT);
    EXPECT_EQ(owner.seen[1].replace, CString(u"sister"));

    dialog.GetDlgItemAs<QAbstractButton>(IDCANCEL)->click();
    // The termination message is sent during the click, so it is counted before any events are
    // processed.
    ASSERT_EQ(owner.seen.size(), 3u);
    EXPECT_TRUE(owner.seen[2].flags & FR_DIALOGTERM);
    EXPECT_FALSE(dialog.isVisible());
    // The closing notice comes through the queue.
    QCoreApplication::processEvents();
    ASSERT_EQ(owner.seen.size(), 4u);
    EXPECT_EQ(owner.seen[3].message, RegisterWindowMessage(CString(UM_FIND_DIALOG_CLOSED_NAME)));
}

TEST(FindReplaceDialog, FindOnlyReadsTheDirection)
{
    FindOwnerWidget owner;
    CDarkModeFindReplaceDialog dialog;
    // FR_HIDEWHOLEWORD hides the check box but does not remove it: GetDlgItem must still find it.
    ASSERT_TRUE(dialog.Create(TRUE, CString(u"x"), CString(), FR_DOWN | FR_HIDEWHOLEWORD, &owner));
    EXPECT_EQ(dialog.GetTemplateId(), IDD_FIND_TEXT);
    EXPECT_FALSE(dialog.GetDlgItem(IDC_FIND_WHOLE_WORD)->isVisible());
    EXPECT_EQ(dialog.IsDlgButtonChecked(IDC_FIND_DOWN), BST_CHECKED);
    // Create was given FR_DOWN, so its absence from the message can only come from this click.
    dialog.GetDlgItemAs<QAbstractButton>(IDC_FIND_UP)->click();
    dialog.GetDlgItemAs<QAbstractButton>(IDOK)->click();
    ASSERT_EQ(owner.seen.size(), 1u);
    EXPECT_FALSE(owner.seen[0].flags & FR_DOWN);
    dialog.DestroyWindow();
}

// Builds the smallest page the tests need: the group box serves the background test, the check box
// 2001 the data exchange test. The caption becomes the page's name.
DialogTemplate PageTemplate(UINT id, const char* caption)
{
    return DialogTemplate{
        id, caption, 200, 100, "MS Shell Dlg", 8, DlgFrame::Child,
        {
            {IDC_STATIC, DlgCtrl::GroupBox, "Options", 7, 7, 186, 60},
            {2001, DlgCtrl::CheckBox, "&Remind me", 14, 20, 100, 10},
        },
    };
}

// Stands in for a settings page and counts the sheet's calls. Setting allowLeave to false makes
// OnKillActive refuse, which keeps the page active.
class CountingPage : public CDarkModeMFCPropertyPage
{
public:
    CountingPage(UINT id, const char* caption) : CDarkModeMFCPropertyPage(PageTemplate(id, caption)) {}
    int okCount = 0;
    int activations = 0;
    bool allowLeave = true;
    void OnOK() override { ++okCount; }
    BOOL OnSetActive() override
    {
        ++activations;
        return TRUE;
    }
    BOOL OnKillActive() override { return allowLeave ? TRUE : FALSE; }
};

TEST(PropertySheet, PagesAreMadeWhenShownAndOnlyShownPagesStore)
{
    CDarkModeMFCPropertySheet sheet;
    CountingPage general(6548, "General");
    CountingPage email(135, "Email");
    CountingPage update(6268, "Check For Update");
    sheet.m_dwSheetFlags |= PSH_NOAPPLYNOW;
    sheet.SetLook(CDarkModeMFCPropertySheet::PropSheetLook_OutlookBar, 100);
    sheet.AddPage(&general);
    sheet.AddPage(&email);
    sheet.AddPage(&update);
    // The sheet got no caption, so its title is empty until it is shown; the callback then reads
    // "Settings".
    EXPECT_EQ(sheet.windowTitle(), QString());

    // Starts as true so that the test fails if the callback never runs.
    bool hasApply = true;
    int navigationRows = 0;
    QString title;
    WhenModalShown([&](QWidget* window) {
        hasApply = window->findChild<QPushButton*>(QStringLiteral("PropertySheetButton_%1").arg(0x3021)) != nullptr;
        auto* navigation = window->findChild<QListWidget*>(QStringLiteral("PropertySheetNavigation"));
        navigationRows = navigation ? navigation->count() : 0;
        title = window->windowTitle();
        // Moves to the second page, which makes it a shown page. The third is never visited, so OK
        // must pass it by.
        navigation->setCurrentRow(1);
        window->findChild<QPushButton*>(QStringLiteral("PropertySheetButton_%1").arg(IDOK))->click();
    });
    EXPECT_EQ(sheet.DoModal(), IDOK);
    EXPECT_FALSE(hasApply);
    EXPECT_EQ(navigationRows, 3);
    EXPECT_EQ(title, QStringLiteral("Settings"));
    EXPECT_EQ(general.okCount, 1);
    EXPECT_EQ(email.okCount, 1);
    EXPECT_EQ(update.okCount, 0) << "a page never shown keeps its stored values";
    EXPECT_FALSE(update.IsWindowCreated());
}

// A page opens showing what its members held when the sheet was opened, and OK keeps them.
TEST(PropertySheet, PagesShowTheirPresetMembers)
{
    class RemindPage : public CDarkModeMFCPropertyPage
    {
    public:
        RemindPage() : CDarkModeMFCPropertyPage(PageTemplate(6548, "General")) {}
        int remind = BST_CHECKED;

    protected:
        // The same exchange runs both ways: the member sets the box when the page opens, and the
        // box sets the member on OK.
        void DoDataExchange(CDataExchange* pDX) override { DDX_Check(pDX, 2001, remind); }
    } page;
    CDarkModeMFCPropertySheet sheet;
    sheet.m_dwSheetFlags |= PSH_NOAPPLYNOW;
    sheet.AddPage(&page);
    bool shown = false;
    WhenModalShown([&](QWidget* window) {
        auto* box = window->findChild<QCheckBox*>();
        shown = box != nullptr && box->isChecked();
        window->findChild<QPushButton*>(QStringLiteral("PropertySheetButton_%1").arg(IDOK))->click();
    });
    EXPECT_EQ(sheet.DoModal(), IDOK);
    EXPECT_TRUE(shown);
    EXPECT_EQ(page.remind, BST_CHECKED);
}

TEST(PropertySheet, APageThatRefusesToBeLeftStaysActive)
{
    CDarkModeMFCPropertySheet sheet(CString(u"Calendars"));
    CountingPage first(1, "Google");
    CountingPage second(2, "Outlook");
    sheet.AddPage(&first);
    sheet.AddPage(&second);
    ASSERT_TRUE(sheet.SetActivePage(0));
    first.allowLeave = false;
    EXPECT_FALSE(sheet.SetActivePage(1));
    EXPECT_EQ(sheet.GetActivePage(), &first);
    auto* tabs = sheet.findChild<QTabBar*>(QStringLiteral("PropertySheetTabs"));
    ASSERT_NE(tabs, nullptr);
    // Goes through the tab bar instead of the sheet. The bar has moved by the time the page
    // refuses, so the sheet must set it back.
    tabs->setCurrentIndex(1);
    EXPECT_EQ(tabs->currentIndex(), 0) << "the tabs show the page that stayed";
    first.allowLeave = true;
    EXPECT_TRUE(sheet.SetActivePage(&second));
    // One activation in all: the two refused attempts must not have activated this page.
    EXPECT_EQ(second.activations, 1);
    EXPECT_EQ(second.GetCaption(), CString(u"Outlook"));
}

TEST(PropertySheet, AClickOnAnotherIconLeavesTheStayingPageMarked)
{
    CDarkModeMFCPropertySheet sheet(CString(u"Settings"));
    sheet.SetLook(CDarkModeMFCPropertySheet::PropSheetLook_OutlookBar, 100);
    CountingPage first(1, "General");
    CountingPage second(2, "Automatic Backup");
    sheet.AddPage(&first);
    sheet.AddPage(&second);
    // An ASSERT inside the lambda leaves only the lambda, so this flag shows that the checks ran
    // to their end.
    bool checked = false;
    WhenModalShown([&](QWidget* window) {
        auto* navigation = window->findChild<QListWidget*>(QStringLiteral("PropertySheetNavigation"));
        ASSERT_NE(navigation, nullptr);
        first.allowLeave = false;
        // As the user does: a press and release on the other page's icon.
        QTest::mouseClick(navigation->viewport(), Qt::LeftButton, {},
                          navigation->visualItemRect(navigation->item(1)).center());
        QCoreApplication::processEvents();
        EXPECT_EQ(sheet.GetActivePage(), &first);
        // A list keeps its selection and its current row separately, so both must return to the
        // first page.
        ASSERT_EQ(navigation->selectedItems().size(), 1);
        EXPECT_EQ(navigation->selectedItems().front(), navigation->item(0)) << "the pane marks the page that stayed";
        EXPECT_EQ(navigation->currentRow(), 0);
        checked = true;
        window->findChild<QPushButton*>(QStringLiteral("PropertySheetButton_%1").arg(IDCANCEL))->click();
    });
    sheet.DoModal();
    EXPECT_TRUE(checked);
}

TEST(PropertySheet, PagesGoneBeforeTheSheetAreNotTouched)
{
    // Pages are often declared after the sheet, so they are destroyed first.
    CDarkModeMFCPropertySheet sheet(CString(u"Settings"));
    CountingPage kept(1, "Kept");
    {
        // This page is destroyed at the inner brace while it is the active one.
        CountingPage shown(2, "Shown");
        sheet.AddPage(&kept);
        sheet.AddPage(&shown);
        ASSERT_TRUE(sheet.SetActivePage(1));
    }
    // The lost page keeps its slot as null, so the indexes of other pages do not shift.
    EXPECT_EQ(sheet.GetPage(1), nullptr);
    EXPECT_EQ(sheet.GetPage(0), &kept);
    EXPECT_TRUE(sheet.SetActivePage(0));
    // Both calls walk the pages and must skip the empty slot.
    sheet.OnApplyPressed();
    sheet.OnOkPressed();
}

TEST(PropertySheet, DarkPagesUseTheDarkerBackground)
{
    // Set before the sheet and page exist, so they are created in the dark look.
    ScopedUiLook look(true);
    CDarkModeMFCPropertySheet sheet(CString(u"Settings"));
    CountingPage page(3, "General");
    sheet.AddPage(&page);
    ASSERT_TRUE(sheet.SetActivePage(0));
    sheet.resize(500, 300);
    sheet.show();
    QCoreApplication::processEvents();
    const QImage shot = GrabImage(&page);
    // The template's group box ends at 193 of 200 units across and 67 of 100 down, so the lower
    // right corner shows bare page.
    EXPECT_EQ(PixelAt(shot, shot.width() - 3, shot.height() - 3), ToQColor(0x191919));
    EXPECT_EQ(page.GetBackgroundBrushColour(), 0x191919u);
    auto* box = page.GetClientArea()->findChild<QGroupBox*>();
    ASSERT_NE(GetGroupBoxWrapper(box), nullptr);
    // The box must carry the page's colour too, or it would stand out as a patch.
    EXPECT_EQ(GetGroupBoxWrapper(box)->BackColour(), 0x191919u);
    sheet.hide();
}

}  // namespace
