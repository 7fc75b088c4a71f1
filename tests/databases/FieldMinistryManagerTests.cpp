// The field ministry arrangements window: from the main window OK stores the defaults, in week mode
// only when asked; meetings are added and removed per day and keep their numbers.
#include "databases/CongregationLinkDlg.h"
#include "databases/FieldMinistryManagerDlg.h"
#include "resources/dialogs/SpecialEventTemplates.h"
#include "services/HalvornApp.h"
#include "services/Labels.h"
#include "services/Languages.h"
#include "toolslib/ToolsLibrary.h"
#include "ui/MenuBitmaps.h"
#include "ui/TabCtrlComplex.h"

#include "services/ServicesTestSupport.h"
#include "ui/UiTestSupport.h"
#include "databases/WindowLookSupport.h"
#include "services/ToolsAccess.h"
#include "support/Waits.h"

#include <gtest/gtest.h>

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QTest>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QToolButton>
#include <QPlainTextEdit>
#include <QTabBar>

namespace field_ministry_window_test {

// Gives a test an empty publisher database in its own folder, and scripted answers for the message
// boxes. Tests compare the window's m_arrangements with what the library has stored.
class FieldMinistryWindow : public ::testing::Test
{
protected:
    FieldMinistryWindow()
    {
        auto library = std::make_shared<ToolsLib::CToolsLibrary>();
        library->SetLogFile(CString(m_env.Root() + QStringLiteral("/tools.log")));
        m_path = CString(m_env.Root() + QStringLiteral("/HLVN_PublisherDatabase.XML"));
        // EXPECT is used because the ASSERT macros contain a return and cannot be used in a
        // constructor.
        EXPECT_EQ(library->OpenPublisherDatabase(m_path), S_OK);
        // A plain pointer that owns nothing. The application's shared pointer keeps the library
        // alive, so a test that replaces it there must not use m_library afterwards.
        m_library = library.get();
        m_env.App().m_pToolsLibrary = library;
    }

    // Asks the library and not the window, so it shows what OK really stored. The count starts at
    // 0, which is the answer for a day that has nothing stored.
    int StoredCount(int day)
    {
        int count = 0;
        m_library->GetFieldMinistryArrangementCount(day, &count);
        return count;
    }

    ServicesTestEnvironment m_env;
    // Answers are queued before the action that asks; the questions that came up are collected in
    // asked.
    ScriptedMessageBoxes m_boxes;
    ToolsLib::CToolsLibrary* m_library = nullptr;
    CString m_path;
};

// The day list takes a labels file's names, except for the three languages that take the locale's.
TEST_F(FieldMinistryWindow, DayNamesFollowTheLabelsFileOrTheLocale)
{
    // Gives -1 for a code that is not in the table, which the ASSERT_GE below turns into a failure
    // before the value is used as a language.
    const auto languageOf = [](const char16_t* code) {
        for (int language = 0; language < LANGUAGE_COUNT; ++language)
            if (GetLanguageCode(language) == CString(code))
                return language;
        return -1;
    };
    CHalvornApp& app = m_env.App();
    // The label is set for all four languages. It must show up for AFK and be passed over for the
    // other three, which proves that the choice depends on the language.
    app.m_mapProgramLabels[CString(u"Days")][CString(u"Day0")] = CString(u"Labelday");
    for (const char16_t* code : {u"AFK", u"PAN", u"MLT", u"TSO"}) {
        const int language = languageOf(code);
        ASSERT_GE(language, 0) << QString::fromUtf16(code).toStdString();
        app.m_nProgramLanguage = language;
        // A new window for each language, created after the language is set, because the day list
        // is filled when the window is made.
        CFieldMinistryManagerDlg dlg;
        dlg.Create(nullptr);
        const QString sunday = dlg.GetDlgItemAs<QListWidget>(IDC_FMM_DAYS)->item(0)->text();
        if (CString(code) == CString(u"AFK"))
            EXPECT_EQ(sunday, QStringLiteral("Labelday"));
        else
            EXPECT_EQ(sunday, GetLocaleDateName(language, DateNameDays, 0).ToQString())
                << QString::fromUtf16(code).toStdString();
        dlg.OnCommand(IDCANCEL);
    }
    app.m_nProgramLanguage = LANGUAGE_ENGLISH;
    app.m_mapProgramLabels.clear();
}

TEST_F(FieldMinistryWindow, FromTheMainWindowOkStoresTheDefaults)
{
    CFieldMinistryManagerDlg dlg;
    dlg.Create(nullptr);
    // Without week mode the box is ticked and locked: from the main window there is nothing but
    // the defaults to store, so the user cannot switch it off.
    EXPECT_EQ(dlg.IsDlgButtonChecked(IDC_FMM_SAVE_DEFAULT), BST_CHECKED);
    EXPECT_FALSE(dlg.GetDlgItem(IDC_FMM_SAVE_DEFAULT)->isEnabled());
    EXPECT_EQ(dlg.GetDlgItemAs<QListWidget>(IDC_FMM_DAYS)->count(), 7);
    EXPECT_EQ(dlg.GetDlgItemAs<QListWidget>(IDC_FMM_DAYS)->currentRow(), 0);
    // Nothing is stored yet, but the day shown gets one new meeting, set to 9:30.
    ASSERT_EQ(dlg.Tabs()->count(), 1);
    EXPECT_EQ(dlg.Tabs()->tabText(0), QStringLiteral("Meeting 1"));
    EXPECT_EQ(dlg.m_arrangements[0].front().time.GetHour(), 9);
    EXPECT_EQ(dlg.m_arrangements[0].front().time.GetMinute(), 30);

    // Two meetings; removing the first leaves "Meeting 2", and the next one added is numbered 2.
    dlg.AddMeeting();
    ASSERT_EQ(dlg.Tabs()->count(), 2);
    EXPECT_EQ(dlg.Tabs()->currentIndex(), 0) << "adding does not change the current tab";
    auto* location = dlg.Tabs()->widget(1)->findChild<QPlainTextEdit*>();
    ASSERT_NE(location, nullptr);
    // The edit box separates lines with \n, while the arrangement keeps \r\n. The check after the
    // removal shows that the text was converted on the way.
    location->setPlainText(QStringLiteral("Hall\nSide room"));
    // RemoveMeeting works on the current tab, so the first tab is made current explicitly. The
    // meeting with the location has to survive.
    dlg.Tabs()->setCurrentIndex(0);
    m_boxes.answers = {IDYES};
    dlg.RemoveMeeting();
    ASSERT_EQ(dlg.Tabs()->count(), 1);
    // The remaining meeting moves to tab 0 but keeps its title, so a title is no guide to a tab's
    // position.
    EXPECT_EQ(dlg.Tabs()->tabText(0), QStringLiteral("Meeting 2"));
    EXPECT_EQ(dlg.m_arrangements[0].front().location, CString(u"Hall\r\nSide room"));
    dlg.AddMeeting();
    // One meeting is left, so the next is numbered 1 + 1 = 2, although the remaining one already
    // bears that number. Titles can therefore repeat.
    EXPECT_EQ(dlg.Tabs()->tabText(1), QStringLiteral("Meeting 2"));
    m_boxes.answers = {IDNO};
    // Answering No leaves both meetings in place.
    dlg.RemoveMeeting();
    EXPECT_EQ(dlg.Tabs()->count(), 2);

    // Another day and back keeps the location's lines.
    auto* days = dlg.GetDlgItemAs<QListWidget>(IDC_FMM_DAYS);
    // Showing a day is enough to give it a new meeting. Wednesday's count of 1 after OK comes from
    // this line.
    days->setCurrentRow(3);
    EXPECT_EQ(dlg.Tabs()->count(), 1);
    days->setCurrentRow(0);
    // The page is built again on return, and the stored \r\n must come back as a single line
    // break, not as two.
    EXPECT_EQ(dlg.Tabs()->widget(0)->findChild<QPlainTextEdit*>()->toPlainText(), QStringLiteral("Hall\nSide room"));

    dlg.OnCommand(IDOK);
    EXPECT_EQ(dlg.GetModalResult(), IDOK);
    EXPECT_EQ(StoredCount(0), 2);
    EXPECT_EQ(StoredCount(3), 1) << "a day that was shown keeps its new meeting";
    // Day 1 was not shown in this test, so it got no new meeting and nothing is stored for it.
    EXPECT_EQ(StoredCount(1), 0);
}

// The tab row's own buttons: the "+" picture adds a meeting, a tab's close mark removes it, each
// with its tooltip; the last meeting's close mark does nothing.
TEST_F(FieldMinistryWindow, TheAddButtonAndTheCloseMarksAddAndRemoveMeetings)
{
    CFieldMinistryManagerDlg dlg;
    dlg.Create(nullptr);
    dlg.show();
    // The clicks below go to positions inside real widgets, so the window has to be on screen and
    // laid out first.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dlg));
    auto* add = qobject_cast<QToolButton*>(dlg.Tabs()->cornerWidget(Qt::TopRightCorner));
    ASSERT_NE(add, nullptr);
    EXPECT_EQ(add->toolTip(), QStringLiteral("Add Meeting"));
    EXPECT_TRUE(add->text().isEmpty());
    const QImage picture = LoadPngBitmap(7324);
    EXPECT_FALSE(picture.isNull());
    // A picture that fails to load is reported above; the comparison is then skipped, since
    // scaling an empty image would tell nothing.
    if (!picture.isNull()) {
        // QImage compares the format as well as the pixels, so both sides are scaled to the icon
        // size and converted to the same format first.
        EXPECT_EQ(add->icon().pixmap(add->iconSize()).toImage().convertToFormat(QImage::Format_ARGB32),
                  picture.scaled(add->iconSize(), Qt::KeepAspectRatio, Qt::SmoothTransformation)
                      .convertToFormat(QImage::Format_ARGB32));
    }
    QTest::mouseClick(add, Qt::LeftButton);
    QTest::mouseClick(add, Qt::LeftButton);
    // One meeting from the start and one for each of the two clicks.
    ASSERT_EQ(dlg.Tabs()->count(), 3);
    QTabBar* bar = dlg.Tabs()->tabBar();
    // The style decides on which side of a tab its close button sits, so both sides are tried. The
    // result is null if the tab has none.
    const auto closeMark = [bar](int tab) {
        for (const auto side : {QTabBar::RightSide, QTabBar::LeftSide})
            if (QWidget* button = bar->tabButton(tab, side))
                return button;
        return static_cast<QWidget*>(nullptr);
    };
    for (int tab = 0; tab < 3; ++tab) {
        QWidget* mark = closeMark(tab);
        ASSERT_NE(mark, nullptr) << tab;
        EXPECT_EQ(mark->toolTip(), QStringLiteral("Remove Meeting")) << tab;
        EXPECT_TRUE(bar->tabToolTip(tab).isEmpty()) << "the tab's text is no button";
    }
    m_boxes.answers = {IDYES};
    QTest::mouseClick(closeMark(1), Qt::LeftButton);
    ASSERT_EQ(dlg.Tabs()->count(), 2);
    // Removing the middle one of three moves the third to position 1, where it still reads
    // "Meeting 3".
    EXPECT_EQ(dlg.Tabs()->tabText(1), QStringLiteral("Meeting 3"));
    // The first Yes removes one of the two meetings. The second is a spare: if the last close mark
    // did ask, it would be answered Yes and the count below would drop.
    m_boxes.answers = {IDYES, IDYES};
    QTest::mouseClick(closeMark(0), Qt::LeftButton);
    // Cleared after the removal that rightly asks, so that asked holds only what the click on the
    // last meeting brings up.
    m_boxes.asked.clear();
    QTest::mouseClick(closeMark(0), Qt::LeftButton);
    EXPECT_EQ(dlg.Tabs()->count(), 1);
    EXPECT_TRUE(m_boxes.asked.isEmpty()) << "the last meeting stays without a question";
    dlg.OnCommand(IDCANCEL);
}

TEST_F(FieldMinistryWindow, WeekModeStoresOnlyWhenAsked)
{
    {
        CFieldMinistryManagerDlg dlg;
        // Set before Create, because the mode decides whether the box starts ticked and whether it
        // can be changed.
        dlg.m_bWeekMode = true;
        dlg.Create(nullptr);
        EXPECT_EQ(dlg.IsDlgButtonChecked(IDC_FMM_SAVE_DEFAULT), BST_UNCHECKED);
        EXPECT_TRUE(dlg.GetDlgItem(IDC_FMM_SAVE_DEFAULT)->isEnabled());
        dlg.OnCommand(IDOK);
        EXPECT_EQ(dlg.GetModalResult(), IDOK);
        EXPECT_EQ(dlg.m_arrangements.at(0).size(), 1u) << "the week gets the arrangements back";
        // The arrangements stay in the window's m_arrangements for the caller, and the library is
        // left untouched.
        EXPECT_EQ(StoredCount(0), 0);
    }
    // The order matters because the rounds share one library. Cancel and No expect a count of 0,
    // so Yes, which stores a meeting, has to come last.
    for (const int answer : {IDCANCEL, IDNO, IDYES}) {
        SCOPED_TRACE(answer);
        CFieldMinistryManagerDlg dlg;
        dlg.m_bWeekMode = true;
        dlg.Create(nullptr);
        dlg.CheckDlgButton(IDC_FMM_SAVE_DEFAULT, BST_CHECKED);
        m_boxes.answers = {answer};
        dlg.OnCommand(IDOK);
        // Cancel at the question leaves the window without a result, so it reads 0. No still ends
        // it with OK but stores nothing.
        EXPECT_EQ(dlg.GetModalResult(), answer == IDCANCEL ? 0 : IDOK);
        EXPECT_EQ(StoredCount(0), answer == IDYES ? 1 : 0);
    }
}

TEST_F(FieldMinistryWindow, LooksLightAndDark)
{
    for (const bool dark : {false, true}) {
        ScopedUiLook look(dark);
        CFieldMinistryManagerDlg dlg;
        dlg.Create(nullptr);
        dlg.show();
        QApplication::processEvents();
        ExpectNothingClipped(&dlg);
        const QImage image = GrabImage(&dlg);
        image.save(QStringLiteral("/tmp/halvorn-field-ministry-%1.png").arg(dark ? "dark" : "light"));
        // Samples a spot 3 pixels in from the lower left corner, where the window's background is
        // expected. Lightness runs from 0 to 255; 79 counts as dark and 80 as light.
        const int lightness = PixelAt(image, 3, image.height() - 3).lightness();
        EXPECT_EQ(lightness < 80, dark) << lightness;
    }
}

} // namespace field_ministry_window_test

namespace field_ministry_window_test {

// Location Map keeps its menu behind the arrow a user sees: Add only without a link, Edit and Remove
// with one, the tooltip the link; OK stores the link with the meeting.
TEST_F(FieldMinistryWindow, LocationMapMenuFollowsTheLink)
{
    // Replaces the link dialog with a function that fills in the address and returns true, as if
    // the user had confirmed it. No second window opens that the test would have to drive.
    SetLinkDialogPrompt([](QWidget*, CString& link) {
        link = CString(u"https://example.org/map");
        return true;
    });
    CFieldMinistryManagerDlg dlg;
    dlg.Create(nullptr);
    QWidget* page = dlg.Tabs()->widget(0);
    QAbstractButton* button = nullptr;
    // Looked up by its text, because the button may be either a tool button or a push button. The
    // two classes have separate menu functions, hence the casts below.
    for (QAbstractButton* b : page->findChildren<QAbstractButton*>())
        if (b->text() == QStringLiteral("Location Map"))
            button = b;
    ASSERT_NE(button, nullptr);
    auto* tool = qobject_cast<QToolButton*>(button);
    auto* push = qobject_cast<QPushButton*>(button);
    QMenu* menu = tool ? tool->menu() : push ? push->menu() : nullptr;
    ASSERT_NE(menu, nullptr) << "the button shows no arrow to its menu";
    const auto item = [menu](const char* text) {
        for (QAction* action : menu->actions())
            if (action->text() == QLatin1String(text))
                return action;
        return static_cast<QAction*>(nullptr);
    };
    // item gives null for an unknown text, so all three entries are checked before they are used.
    ASSERT_TRUE(item("Add Hyperlink") && item("Edit Hyperlink") && item("Remove Hyperlink"));
    EXPECT_TRUE(item("Add Hyperlink")->isEnabled());
    EXPECT_FALSE(item("Edit Hyperlink")->isEnabled());
    item("Add Hyperlink")->trigger();
    // The link reaches the arrangement at once, before OK; the library gets it when OK is pressed.
    EXPECT_EQ(dlg.m_arrangements[0].front().locationLink, CString(u"https://example.org/map"));
    EXPECT_FALSE(item("Add Hyperlink")->isEnabled());
    EXPECT_TRUE(item("Edit Hyperlink")->isEnabled());
    EXPECT_TRUE(item("Remove Hyperlink")->isEnabled());
    EXPECT_EQ(button->toolTip(), QStringLiteral("https://example.org/map"));
    dlg.OnCommand(IDOK);
    ToolsLib::FieldMinistryArrangementPtr stored;
    // Day 0 and position 0, the single meeting that the window created itself.
    ASSERT_EQ(m_library->GetFieldMinistryArrangement(0, 0, stored), S_OK);
    ASSERT_TRUE(stored);
    EXPECT_EQ(stored->GetLocationLink(), CString(u"https://example.org/map"));
    m_boxes.answers = {IDYES};
    // The window object lives until the end of the test, so its page and menu can still be used
    // after OK. Removing asks first, hence the queued Yes.
    item("Remove Hyperlink")->trigger();
    EXPECT_TRUE(dlg.m_arrangements[0].front().locationLink.IsEmpty());
    // Without a link the tooltip falls back to the button's own text.
    EXPECT_EQ(button->toolTip(), QStringLiteral("Location Map"));
    // The replacement is set through a free function and not through the fixture, so it is taken
    // back by hand.
    SetLinkDialogPrompt(nullptr);
}

} // namespace field_ministry_window_test

namespace field_ministry_window_test {

// A brother picked from the Conductor list is shown and kept, even the only one offered.
TEST_F(FieldMinistryWindow, AConductorPickedFromTheListIsKept)
{
    // The two calls differ, apart from the name, in the first number: 0 for Adam Brown and 1 for
    // Beth Cole. Only the one with 0 may appear in the list.
    ToolsAddPublisher(m_env.App().m_pToolsLibrary, CString(u"Adam Brown"), CString(), 0, 0, 1, false, true, true);
    ToolsAddPublisher(m_env.App().m_pToolsLibrary, CString(u"Beth Cole"), CString(), 1, 0, 1, false, true, true);
    CFieldMinistryManagerDlg dlg;
    dlg.Create(nullptr);
    dlg.show();
    auto* conductor = dlg.Tabs()->widget(0)->findChild<QComboBox*>();
    ASSERT_NE(conductor, nullptr);
    ASSERT_EQ(conductor->count(), 1) << "brothers only";
    // A real pick from the open list matters here. With a single entry the pick may leave the
    // current index as it was, so code that waits for a changed index could miss it.
    conductor->showPopup();
    QAbstractItemView* view = conductor->view();
    ASSERT_TRUE(test_support::WaitUntil([&] { return view->isVisible(); }, QStringLiteral("the list to open")));
    // visualRect is in the viewport's coordinates, so the click has to go to the viewport and not
    // to the view.
    const QRect item = view->visualRect(view->model()->index(0, 0));
    QTest::mouseClick(view->viewport(), Qt::LeftButton, Qt::NoModifier, item.center());
    ASSERT_TRUE(test_support::WaitUntil([&] { return !view->isVisible(); }, QStringLiteral("the list to close")));
    EXPECT_EQ(conductor->currentText(), QStringLiteral("Adam Brown"));
    // The combo's text alone is not enough, since OK stores what stands in the arrangement.
    EXPECT_EQ(dlg.m_arrangements[0].front().conductor, CString(u"Adam Brown"));
}

} // namespace field_ministry_window_test
