// The calendar options windows offscreen: the Google and Outlook pages with stand-in companion
// programs, the sheet's check before OK, the week question, how the main window and the midweek
// editor open them, and their look.
#include "app/AppShell.h"
#include "app/CalendarSettingsSheet.h"
#include "app/HalvornDlg.h"
#include "app/UpdateCalendarDlg.h"
#include "midweek/reports/MidweekPreviewPane.h"
#include "platform/afx/MessageBox.h"
#include "resources/dialogs/CalendarTemplates.h"
#include "services/DataFolders.h"
#include "services/ServicesTestSupport.h"
#include "tests/app/StartupHandlersTestSupport.h"
#include "tests/app/core/CalendarFakes.h"
#include "tests/midweek/editor/EditorWindowsSupport.h"
#include "ui/DarkModeCheckListBox.h"
#include "ui/UiTestSupport.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAction>
#include <QComboBox>
#include <QCoreApplication>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <deque>
#include <functional>

namespace {

using calendar_test::FakeCompanion;

// Four entries are declared but the third carries no CalendarID, so a page can offer three at
// most. Tests that also store hall@x as the foreign group's calendar expect only Family and
// Meetings.
constexpr char kThreeGoogleCalendars[] = "[Calendars]\nCount=4\n"
                                         "CalendarName1=Family\nCalendarID1=fam@x\n"
                                         "CalendarName2=Meetings\nCalendarID2=meet@x\n"
                                         "CalendarName3=No id\n"
                                         "CalendarName4=Hall\nCalendarID4=hall@x\n";

// Runs the action on the calendar sheet once it is shown (the main window may be modal itself, so
// the first modal window is not always the sheet); a sheet left open is cancelled.
void WhenSheetShown(std::function<void(CCalendarSettingsSheet*)> action)
{
    // The function only arms this polling timer and returns, so it has to be called before the
    // call that blocks in the sheet's modal loop. That loop delivers the timer's ticks.
    auto* timer = new QTimer(qApp);
    // Kept on the heap because the lambda captures by copy and its call operator is const: the
    // pointer gives each tick the same counter. Both ways out, sheet found and giving up, must
    // delete it exactly once.
    auto* tries = new int(0);
    timer->setInterval(10);
    QObject::connect(timer, &QTimer::timeout, timer, [timer, tries, action] {
        for (QWidget* window : QApplication::topLevelWidgets()) {
            auto* sheet = dynamic_cast<CCalendarSettingsSheet*>(window);
            if (sheet && sheet->isVisible()) {
                // The timer is stopped and its counter freed before the action runs. An action
                // that spins an event loop of its own would otherwise let the next tick find the
                // same sheet and run the action again. deleteLater is used since this code is
                // running inside the timer's own signal.
                timer->stop();
                timer->deleteLater();
                delete tries;
                action(sheet);
                // The sheet is read again after the action, so an action may close it but must not
                // delete it. One still open is ended here, as the test would otherwise stay
                // blocked in the modal loop.
                if (sheet->isVisible())
                    sheet->done(IDCANCEL);
                return;
            }
        }
        // With a tick each 10 ms this gives up after about five seconds. Nothing is reported then
        // and the action has not run, so a caller has to check something the action sets, such as
        // a counter.
        if (++*tries > 500) {
            timer->stop();
            timer->deleteLater();
            delete tries;
        }
    });
    timer->start();
}

// Shared fixture: application options live in m_env, both companion programs are fakes in a
// temporary folder, and message boxes are scripted. A test writes its options and the companions'
// files first and creates the page or sheet afterwards, because opening a page already reads the
// options and may start a companion.
class CalendarWindowsTest : public StartupHandlersTest
{
protected:
    CalendarWindowsTest()
        : m_ferrowind(m_dir.filePath(QStringLiteral("Ferrowind")), QStringLiteral("Ferrowind")),
          m_tools(m_dir.filePath(QStringLiteral("HLVNTools")), QStringLiteral("HLVNTools"))
    {
        // The folder has to exist before a test copies a file into it, since QFile::copy does not
        // create directories.
        QDir().mkpath(GetAppDataFolder().ToQString());
        // Both options point at the fakes, so the pages start those instead of installed programs.
        // A test for a missing program overwrites the path before it creates its page.
        m_env.App().WriteProfileString(u"Options", u"FerrowindProgramPath", CString(m_ferrowind.Path()));
        m_env.App().WriteProfileString(u"Options", u"HLVNToolsProgramPath", CString(m_tools.Path()));
    }

    static QPushButton* SheetButton(QWidget* sheet, int id)
    {
        // Buttons are found by an object name that holds the id in decimal, so 0x3021 is looked up
        // as PropertySheetButton_12321. The result is null when the sheet has no such button,
        // which one test uses to show that Apply is absent.
        return sheet->findChild<QPushButton*>(QStringLiteral("PropertySheetButton_%1").arg(id));
    }
    static QStringList Texts(const QListWidget* list)
    {
        QStringList texts;
        for (int i = 0; i < list->count(); ++i)
            texts << list->item(i)->text();
        return texts;
    }
    // The default "<unset>" tells a key that was never written from one stored as an empty string.
    // Signing out leaves the empty string, while an untouched option gives "<unset>".
    CString Option(const char16_t* key) { return m_env.App().GetProfileString(u"Options", key, u"<unset>"); }

    ServicesTestEnvironment m_env;
    // Must stay declared before the two companions: members are initialised in declaration order,
    // and the constructor takes both companion paths from this folder.
    QTemporaryDir m_dir;
    FakeCompanion m_ferrowind;
    FakeCompanion m_tools;
    // Collects the text of each message in asked, in order, and replies from answers where a test
    // fills it in.
    ScriptedMessageBoxes m_boxes;
};

// Follows one page through its whole cycle: list, choose and save, revoke, authorise with an empty
// result, authorise with calendars. The steps build on each other, as the options and the button's
// label left by one decide what the next click does.
TEST_F(CalendarWindowsTest, GooglePageListsTheCalendarsAndSignsInAndOut)
{
    CHalvornApp& app = m_env.App();
    m_ferrowind.Put(QStringLiteral("list.ini"), kThreeGoogleCalendars);
    app.WriteProfileString(u"Options", u"GoogleCalendar", u"Meetings");
    app.WriteProfileString(u"Options", u"GoogleCalendarID", u"meet@x");
    // This is the id of Hall. Of the four entries in the list, Hall drops out as the other group's
    // and "No id" for lacking an id, which leaves the two expected below.
    app.WriteProfileString(u"Options", u"Foreign_GoogleCalendarID", u"hall@x");
    QWidget host;  // outlives the page it hosts
    CCalendarSettingsGooglePage page;
    ASSERT_TRUE(page.CreateAsChild(&host));

    // Opening asks Ferrowind once; the foreign group's calendar and the one without an id are left out.
    ASSERT_EQ(m_ferrowind.Runs().size(), 1);
    // Only the start of the argument is compared; what follows the opening quote is not checked
    // here.
    EXPECT_TRUE(m_ferrowind.Runs()[0].value(1).startsWith(QStringLiteral("/calendarlist[\"")));
    QListWidget* list = page.GetCalendarList();
    EXPECT_EQ(Texts(list), (QStringList{"Family", "Meetings"}));
    ASSERT_NE(list->currentItem(), nullptr);
    EXPECT_EQ(list->currentItem()->text(), QStringLiteral("Meetings"));
    EXPECT_EQ(page.GetDlgItemText(IDC_GCAL_AUTHORISE), CString(u"Revoke"));
    // The location can be edited only while a calendar is chosen; after the revoke below, the same
    // control is expected to be disabled. No location is stored, so the text is the default label.
    EXPECT_TRUE(page.GetDlgItem(IDC_GCAL_LOCATION)->isEnabled());
    EXPECT_EQ(page.GetDlgItemText(IDC_GCAL_LOCATION), CString(u"Kingdom Hall"));

    // Another calendar, saved with the id of its entry.
    list->setCurrentRow(0);
    // Called on the page directly, so this covers the page's saving without the sheet's check that
    // comes before it.
    page.OnOK();
    EXPECT_EQ(Option(u"GoogleCalendar"), CString(u"Family"));
    EXPECT_EQ(Option(u"GoogleCalendarID"), CString(u"fam@x"));

    // Revoke: the program forgets the calendar, the foreign group keeps its id.
    page.GetDlgItemAs<QAbstractButton>(IDC_GCAL_AUTHORISE)->click();
    EXPECT_EQ(m_ferrowind.Runs().back().value(1), QStringLiteral("/deletetoken[\"\"]"));
    EXPECT_EQ(m_boxes.asked.value(0), QStringLiteral("Google access revoked!"));
    EXPECT_EQ(list->count(), 0);
    EXPECT_EQ(Option(u"GoogleCalendar"), CString());
    EXPECT_EQ(Option(u"GoogleCalendarID"), CString());
    EXPECT_EQ(Option(u"Foreign_GoogleCalendarID"), CString(u"hall@x"));
    EXPECT_EQ(page.GetDlgItemText(IDC_GCAL_AUTHORISE), CString(u"Authorise"));
    EXPECT_FALSE(page.GetDlgItem(IDC_GCAL_LOCATION)->isEnabled());
    EXPECT_FALSE(page.GetDlgItem(IDC_CAL_REMINDER_UNIT)->isEnabled());
    EXPECT_TRUE(page.GetDlgItem(IDC_GCAL_SYNC_MODE)->isEnabled()) << "a mode can still be set back to None";

    // Authorised, but Ferrowind lists nothing: still told, and the button stays.
    m_ferrowind.Remove(QStringLiteral("list.ini"));
    m_boxes.asked.clear();
    page.GetDlgItemAs<QAbstractButton>(IDC_GCAL_AUTHORISE)->click();
    // One click makes two runs, first the authentication and then a new listing, so the
    // authentication is the last but one.
    EXPECT_EQ(m_ferrowind.Runs().value(m_ferrowind.Runs().size() - 2).value(1), QStringLiteral("/authenticate[\"\"]"));
    ASSERT_EQ(m_boxes.asked.size(), 1);
    EXPECT_TRUE(m_boxes.asked[0].startsWith(QStringLiteral("You are now authorised")));
    EXPECT_EQ(list->count(), 0);
    EXPECT_EQ(page.GetDlgItemText(IDC_GCAL_AUTHORISE), CString(u"Authorise"));

    // Again with calendars: the first is chosen as none is stored.
    m_ferrowind.Put(QStringLiteral("list.ini"), kThreeGoogleCalendars);
    page.GetDlgItemAs<QAbstractButton>(IDC_GCAL_AUTHORISE)->click();
    // The revoke emptied the stored name, so there is nothing to match and the first row is
    // selected. The null check turns a missing selection into a failed comparison instead of a
    // crash.
    EXPECT_EQ(list->currentItem() ? list->currentItem()->text() : QString(), QStringLiteral("Family"));
    EXPECT_EQ(page.GetDlgItemText(IDC_GCAL_AUTHORISE), CString(u"Revoke"));
    EXPECT_TRUE(page.GetDlgItem(IDC_GCAL_LOCATION)->isEnabled());
    // Checked last so that it covers the listings, the revoke and both authorisations: none may
    // leave a GCAL_* file in the data folder.
    EXPECT_TRUE(QDir(GetAppDataFolder().ToQString()).entryList({QStringLiteral("GCAL_*")}).isEmpty());
}

// No calendar is stored, so creating the page does not start Ferrowind, and both runs counted
// after the first key press come from that press.
TEST_F(CalendarWindowsTest, CtrlRAnywhereOnTheGooglePageSignsInAndOut)
{
    m_ferrowind.Put(QStringLiteral("list.ini"), kThreeGoogleCalendars);
    QWidget host;
    CCalendarSettingsGooglePage page;
    ASSERT_TRUE(page.CreateAsChild(&host));
    host.show();
    // Key presses reach a shortcut only in an active window, so the host is shown and activated,
    // and the wait makes the test fail here if activation does not come.
    QApplication::setActiveWindow(&host);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&host));
    QWidget* mode = page.GetDlgItem(IDC_GCAL_SYNC_MODE);
    mode->setFocus();
    // The key goes to the mode box and later to the list, never to the button itself, to show that
    // the shortcut works whichever control has the focus.
    QTest::keyClick(mode, Qt::Key_R, Qt::ControlModifier);
    ASSERT_EQ(m_ferrowind.Runs().size(), 2);
    EXPECT_EQ(m_ferrowind.Runs()[0].value(1), QStringLiteral("/authenticate[\"\"]"));
    // Three rows and not two: no foreign calendar id is stored in this test, so Hall stays and
    // only the entry without an id is dropped.
    EXPECT_EQ(page.GetCalendarList()->count(), 3);
    EXPECT_EQ(page.GetDlgItemText(IDC_GCAL_AUTHORISE), CString(u"Revoke"));
    page.GetCalendarList()->setFocus();
    QTest::keyClick(page.GetCalendarList(), Qt::Key_R, Qt::ControlModifier);
    EXPECT_EQ(m_ferrowind.Runs().back().value(1), QStringLiteral("/deletetoken[\"\"]"));
    EXPECT_EQ(page.GetCalendarList()->count(), 0);
}

TEST_F(CalendarWindowsTest, GooglePageOffersToSignInAgainWhenFerrowindCannotRun)
{
    m_env.App().WriteProfileString(u"Options", u"GoogleCalendar", u"Meetings");
    m_env.App().WriteProfileString(u"Options", u"FerrowindProgramPath", u"/nowhere/Ferrowind");
    // One answer for each box in turn: IDOK closes the message about the missing program, and IDNO
    // declines the offer to authenticate, so no third box follows.
    m_boxes.answers = {IDOK, IDNO};
    QWidget host;
    CCalendarSettingsGooglePage page;
    // Set before CreateAsChild, which already reads the list. The name stored above is the home
    // group's, yet the page for the foreign group asks for the list all the same.
    page.m_bForeignGroup = true;
    ASSERT_TRUE(page.CreateAsChild(&host));
    ASSERT_EQ(m_boxes.asked.size(), 2);
    EXPECT_TRUE(m_boxes.asked[0].contains(QStringLiteral("/nowhere/Ferrowind")));
    EXPECT_EQ(m_boxes.asked[1], QStringLiteral("Failed to read calendar list. Try authenticating again?"));
    EXPECT_EQ(page.GetCalendarList()->count(), 0);
    EXPECT_EQ(page.GetDlgItemText(IDC_GCAL_AUTHORISE), CString(u"Authorise"));
}

// The stored calendar makes the page start the tools program as soon as it is created, so the
// message about the missing program comes up before any click. A list that could not be read must
// not be taken for a sign-out, hence the stored name and id have to survive both attempts.
TEST_F(CalendarWindowsTest, OutlookPageWithoutTheToolsProgramSaysSoAndKeepsTheCalendar)
{
    m_env.App().WriteProfileString(u"Options", u"Outlook_Calendar", u"Hall");
    m_env.App().WriteProfileString(u"Options", u"Outlook_CalendarID", u"id-1");
    m_env.App().WriteProfileString(u"Options", u"HLVNToolsProgramPath", u"/nowhere/HLVNTools");
    QWidget host;
    CCalendarSettingsOutlookPage page;
    ASSERT_TRUE(page.CreateAsChild(&host));
    const QString missing = QStringLiteral("The calendar companion program is not installed, so this cannot be done:\n"
                                           "/nowhere/HLVNTools");
    EXPECT_EQ(m_boxes.asked, QStringList{missing});
    EXPECT_EQ(page.GetCalendarList()->count(), 0);
    EXPECT_EQ(page.GetDlgItemText(IDC_OCAL_SIGN_IN), CString(u"Sign In"));
    EXPECT_FALSE(page.GetDlgItem(IDC_OCAL_LOCATION)->isEnabled());

    // Signing in: the code notice, then the same message; nothing is forgotten.
    page.GetDlgItemAs<QAbstractButton>(IDC_OCAL_SIGN_IN)->click();
    // One message from opening the page plus two from the click makes three.
    ASSERT_EQ(m_boxes.asked.size(), 3);
    EXPECT_TRUE(m_boxes.asked[1].startsWith(QStringLiteral("You will be prompted to input a code")));
    EXPECT_EQ(m_boxes.asked[2], missing);
    EXPECT_EQ(page.GetCalendarList()->count(), 0);
    EXPECT_EQ(Option(u"Outlook_Calendar"), CString(u"Hall"));
    EXPECT_EQ(Option(u"Outlook_CalendarID"), CString(u"id-1"));
}

TEST_F(CalendarWindowsTest, OutlookPageSignsInStoresTheFirstCalendarAndSignsOut)
{
    // The name Hall is used twice with different ids, to show that rows are not merged by name and
    // which id ends up in the options.
    m_tools.Put(QStringLiteral("list.xml"), "<CalendarInfo><ListCalendars>"
                                            "<CalendarEntry><Name>Hall</Name><Id>id-1</Id></CalendarEntry>"
                                            "<CalendarEntry><Name>Office</Name><Id>id-2</Id></CalendarEntry>"
                                            "<CalendarEntry><Name>Hall</Name><Id>id-3</Id></CalendarEntry>"
                                            "</ListCalendars></CalendarInfo>");
    QWidget host;
    CCalendarSettingsOutlookPage page;
    ASSERT_TRUE(page.CreateAsChild(&host));
    EXPECT_TRUE(m_tools.Runs().isEmpty()) << "no calendar stored: the tools program is not started";
    EXPECT_EQ(page.GetDlgItemText(IDC_OCAL_SIGN_IN), CString(u"Sign In"));

    page.GetDlgItemAs<QAbstractButton>(IDC_OCAL_SIGN_IN)->click();
    EXPECT_TRUE(m_boxes.asked.value(0).startsWith(QStringLiteral("You will be prompted to input a code")));
    // A single run does the whole sign-in: the listing command is enough, unlike the Google page
    // with its separate authentication run.
    ASSERT_EQ(m_tools.Runs().size(), 1);
    EXPECT_EQ(m_tools.Runs()[0].value(3), QStringLiteral("-l"));
    QListWidget* list = page.GetCalendarList();
    EXPECT_EQ(Texts(list), (QStringList{"Hall", "Office", "Hall"})) << "both entries named alike stay";
    EXPECT_EQ(list->currentRow(), 0);
    // Stored at once, with the id of the later entry of that name.
    EXPECT_EQ(Option(u"Outlook_Calendar"), CString(u"Hall"));
    EXPECT_EQ(Option(u"Outlook_CalendarID"), CString(u"id-3"));
    EXPECT_EQ(page.GetDlgItemText(IDC_OCAL_SIGN_IN), CString(u"Sign Out"));

    // OK without a chosen calendar (mode None): everything but the location is saved.
    page.SetDlgItemText(IDC_OCAL_LOCATION, CString(u"Annex"));
    page.SetDlgItemText(IDC_OCAL_EVENT_MWB, CString(u"Midweek"));
    // Row -1 clears the selection, so OK runs without a chosen calendar although one is still
    // stored. The location typed above is then skipped, while the event description is written.
    list->setCurrentRow(-1);
    page.OnOK();
    EXPECT_EQ(Option(u"Outlook_DefaultLocation"), CString(u"<unset>"));
    EXPECT_EQ(Option(u"Outlook_MWBEventDescription"), CString(u"Midweek"));

    // A failed sign-out keeps the list and the calendar.
    m_tools.Put(QStringLiteral("exit"), "1");
    page.GetDlgItemAs<QAbstractButton>(IDC_OCAL_SIGN_IN)->click();
    EXPECT_EQ(list->count(), 3);
    EXPECT_EQ(Option(u"Outlook_Calendar"), CString(u"Hall"));
    m_tools.Remove(QStringLiteral("exit"));
    page.GetDlgItemAs<QAbstractButton>(IDC_OCAL_SIGN_IN)->click();
    EXPECT_TRUE(m_tools.Runs().back().contains(QStringLiteral("-s")));
    EXPECT_EQ(list->count(), 0);
    EXPECT_EQ(Option(u"Outlook_Calendar"), CString());
    EXPECT_EQ(Option(u"Outlook_CalendarID"), CString());
    EXPECT_EQ(page.GetDlgItemText(IDC_OCAL_SIGN_IN), CString(u"Sign In"));
}

// Drives the sheet from inside its modal loop: each page in turn is set to a mode that needs a
// calendar, OK is refused, and the mode is put back so that the next step can go on. The last OK
// is valid and ends the loop.
TEST_F(CalendarWindowsTest, SheetKeepsItselfOpenUntilTheActivePageIsRight)
{
    std::unique_ptr<CCalendarSettingsSheet> sheet = CreateCalendarSettingsSheet(CString(u"Calendar Options"));
    QStringList pages;
    // Each flag starts with the value that fails its check below, so the test cannot pass if the
    // callback never runs.
    bool hasApply = true;
    bool stayedForOutlook = false;
    bool stayedForGoogle = false;
    bool okWithWeeksOf5 = true;
    bool okWithWeeksOf4 = false;
    // Only arms the callback; it runs once DoModal below has shown the window. Most results are
    // carried out in locals and checked after the loop has ended.
    WhenModalShown([&](QWidget* window) {
        auto* navigation = window->findChild<QListWidget*>(QStringLiteral("PropertySheetNavigation"));
        pages = Texts(navigation);
        hasApply = SheetButton(window, 0x3021) != nullptr;
        // Outlook first: Automatic without a calendar.
        sheet->m_outlookPage.GetDlgItemAs<QComboBox>(IDC_OCAL_SYNC_MODE)->setCurrentIndex(1);
        SheetButton(window, IDOK)->click();
        stayedForOutlook = window->isVisible();
        // Back to None before moving on, so that the later refusal can only come from the Google
        // page.
        sheet->m_outlookPage.GetDlgItemAs<QComboBox>(IDC_OCAL_SYNC_MODE)->setCurrentIndex(0);
        sheet->SetActivePage(1);
        CCalendarSettingsGooglePage& google = sheet->m_googlePage;
        google.GetDlgItemAs<QComboBox>(IDC_GCAL_SYNC_MODE)->setCurrentIndex(1);
        SheetButton(window, IDOK)->click();
        stayedForGoogle = window->isVisible();
        google.GetDlgItemAs<QComboBox>(IDC_GCAL_SYNC_MODE)->setCurrentIndex(0);
        // Weeks take at most 4; a new unit starts the interval at 1.
        auto* units = google.GetDlgItemAs<QComboBox>(IDC_CAL_REMINDER_UNIT);
        auto* interval = google.GetDlgItemAs<QComboBox>(IDC_CAL_REMINDER_INTERVAL);
        interval->setEditText(QStringLiteral("9"));
        units->setCurrentIndex(3);
        // QComboBox emits activated for a user's choice but not for setCurrentIndex, so the signal
        // is sent by hand to make the page react to the new unit. The interval of 9 typed before
        // has to fall back to 1.
        emit units->activated(3);
        EXPECT_EQ(interval->currentText(), QStringLiteral("1"));
        EXPECT_EQ(interval->count(), 4);
        // For weeks the interval runs from 1 to 4, so typing 5 disables OK at once and typing 4
        // enables it again, without leaving the field.
        interval->setEditText(QStringLiteral("5"));
        okWithWeeksOf5 = SheetButton(window, IDOK)->isEnabled();
        interval->setEditText(QStringLiteral("4"));
        okWithWeeksOf4 = SheetButton(window, IDOK)->isEnabled();
        SheetButton(window, IDOK)->click();
    });
    EXPECT_EQ(sheet->DoModal(), IDOK);
    EXPECT_EQ(pages, (QStringList{"Outlook", "Google"}));
    EXPECT_FALSE(hasApply);
    EXPECT_TRUE(stayedForOutlook);
    EXPECT_TRUE(stayedForGoogle);
    // Two in total, one for each refused page; the final OK must not ask again.
    EXPECT_EQ(m_boxes.asked.count(QStringLiteral("You must select a calendar to use!")), 2);
    EXPECT_FALSE(okWithWeeksOf5);
    EXPECT_TRUE(okWithWeeksOf4);
    EXPECT_EQ(m_env.App().GetProfileInt(u"Options", u"GoogleReminderUnit", -1), 3);
    // Unit 3 and interval 4 are the last values set before the accepted OK, which shows that the
    // refused attempts did not leave others behind.
    EXPECT_EQ(m_env.App().GetProfileInt(u"Options", u"GoogleReminderInterval", -1), 4);
    EXPECT_EQ(m_env.App().GetProfileInt(u"Options", u"Outlook_SyncMode", 0), 0);
}

TEST_F(CalendarWindowsTest, OkWithoutAChangeStoresNothing)
{
    std::unique_ptr<CCalendarSettingsSheet> sheet = CreateCalendarSettingsSheet(CString(u"Calendar Options"));
    WhenModalShown([&](QWidget* window) {
        // The sheet opens on Outlook and is then switched to Google, so both pages have been
        // active when OK is clicked.
        sheet->SetActivePage(1);
        SheetButton(window, IDOK)->click();
    });
    EXPECT_EQ(sheet->DoModal(), IDOK);
    // The texts never typed keep following the group language's labels.
    for (const char16_t* key : {u"GoogleCalendar", u"GoogleEventLocation", u"GoogleEventSM", u"Outlook_DefaultLocation",
                                u"Outlook_MWBEventDescription", u"Outlook_TMBLEventWeeklyDescription"})
        EXPECT_EQ(Option(key), CString(u"<unset>")) << QString::fromUtf16(key).toStdString();
    // The default of -1 is not a valid index, so getting it back means the key was never written,
    // even with the initial value of the control.
    EXPECT_EQ(m_env.App().GetProfileInt(u"Options", u"Outlook_SyncMode", -1), -1);
    EXPECT_EQ(m_env.App().GetProfileInt(u"Options", u"GoogleReminderUnit", -1), -1);
}

// Each case opens the dialog once, changes ticks from inside its modal loop, and compares both the
// state of the controls and the flags handed back.
TEST_F(CalendarWindowsTest, WeekQuestionGivesAllWeeksOrTheTickedOnes)
{
    const std::vector<CString> weeks{CString(u"6 January"), CString(u"13 January"), CString(u"20 January")};
    struct Case
    {
        // 1 asks about Outlook and 0 about Google, which decides the title.
        int kind;
        // Index of the week that is ticked at the start, or -1 for none.
        int current;
        bool selected;       // "Selected Weeks"
        int untick;          // a line to untick, -1 none
        int tick;            // a line to tick, -1 none
        bool yesEnabled;
        // Expected result, one flag per week after Yes and empty after a cancel.
        std::vector<bool> flags;
    };
    // With All Weeks the ticks do not count: only week 1 is ticked, yet all three flags are true.
    // In the second case week 1 starts ticked and week 2 is added, giving false, true, true. In
    // the last two no tick is left, either because week 1 is unticked or because there was no
    // current week, so Yes is disabled.
    const Case cases[] = {
        {0, 1, false, -1, -1, true, {true, true, true}},
        {1, 1, true, -1, 2, true, {false, true, true}},
        {1, 1, true, 1, -1, false, {}},
        {0, -1, true, -1, -1, false, {}},
    };
    for (const Case& c : cases) {
        QString title;
        bool listEnabledAtStart = true;
        bool yesEnabled = false;
        int checkedAtStart = 0;
        WhenModalShown([&](QWidget* window) {
            auto* dialog = static_cast<CUpdateCalendarDlg*>(window);
            title = window->windowTitle();
            DarkModeTools::CDarkModeCheckListBox* list = dialog->GetWeekList();
            listEnabledAtStart = list->isEnabled();
            // Adds up the check states, which gives the number of ticked lines: 1 with a current
            // week, 0 without.
            for (int i = 0; i < list->GetCount(); ++i)
                checkedAtStart += list->GetCheck(i);
            if (c.selected)
                dialog->GetDlgItemAs<QAbstractButton>(IDC_UCAL_SELECTED_WEEKS)->click();
            if (c.untick >= 0)
                list->item(c.untick)->setCheckState(Qt::Unchecked);
            if (c.tick >= 0)
                list->item(c.tick)->setCheckState(Qt::Checked);
            yesEnabled = dialog->GetDlgItem(IDOK)->isEnabled();
            // A disabled Yes cannot confirm, so those cases cancel; the dialog has to be ended
            // either way or ChooseWeeks would not return.
            dialog->OnCommand(yesEnabled ? IDOK : IDCANCEL);
        });
        // Starts with a stale entry on purpose: ChooseWeeks must replace the contents when
        // confirmed and leave the vector empty when cancelled, not append.
        std::vector<bool> flags{true};
        const bool confirmed = CUpdateCalendarDlg::ChooseWeeks(nullptr, c.kind, weeks, c.current, flags);
        EXPECT_EQ(title, c.kind == 1 ? QStringLiteral("Synchronize to your Outlook calendar?")
                                     : QStringLiteral("Synchronize to your Google calendar?"));
        EXPECT_FALSE(listEnabledAtStart) << "All Weeks first";
        EXPECT_EQ(checkedAtStart, c.current >= 0 ? 1 : 0);
        EXPECT_EQ(yesEnabled, c.yesEnabled) << c.current << c.untick << c.tick;
        EXPECT_EQ(confirmed, c.yesEnabled);
        EXPECT_EQ(flags, c.flags);
    }
}

// Sends the same command id to the main window and to the editor. The main window must open the
// sheet for the home group, and the editor, with a foreign-language group set, for that group on
// both pages.
TEST_F(CalendarWindowsTest, MainWindowAndEditorOpenTheSheetTheEditorForItsGroup)
{
    // The files start-up puts into a fresh data folder.
    QFile::copy(QStringLiteral(HALVORN_SOURCE_DIR "/resources/data/Reminders.XML"),
                GetAppDataFolder().ToQString() + QStringLiteral("Reminders.XML"));
    InstallFeatureWindows();
    CHalvornDlg main;
    main.Create(nullptr);
    main.UpdateMenuState();
    ASSERT_NE(main.FindCommandAction(35070), nullptr);
    EXPECT_TRUE(main.FindCommandAction(35070)->isEnabled());
    // Needed because WhenSheetShown gives up silently; the count proves that the sheet really
    // opened, and that it did so before OnCommand returned.
    int shown = 0;
    WhenSheetShown([&](CCalendarSettingsSheet* sheet) {
        EXPECT_EQ(sheet->windowTitle(), QStringLiteral("Calendar Options"));
        EXPECT_FALSE(sheet->m_googlePage.m_bForeignGroup);
        ++shown;
        SheetButton(sheet, IDCANCEL)->click();
    });
    main.OnCommand(35070);
    EXPECT_EQ(shown, 1);
    main.DestroyWindow();

    // The editor with a foreign-language group: the sheet edits that group's calendars, and OK
    // refreshes the "Calendar to use" tip (Cancel leaves it).
    m_env.App().WriteProfileInt(u"Options", u"ForeignGroupLanguage", 35115);
    m_env.App().WriteProfileString(u"Options", u"Foreign_GoogleCalendarID", u"g@x");
    m_env.App().WriteProfileString(u"Options", u"Foreign_GoogleCalendar", u"Grupo");
    // The browser preview is switched off only while the editor is created. The flag is static and
    // so shared with other tests, which is why it is set back before the next assertion can leave
    // the test early.
    CChristianLifeMinistryEditorDlg::s_bPreviewBrowser = false;
    editor_test::EditorOwner editors;
    CChristianLifeMinistryEditorDlg& editor = editors.NewEditor(COleDateTime(2025, 1, 20, 0, 0, 0), COleDateTime(2025, 2, 10, 0, 0, 0));
    CChristianLifeMinistryEditorDlg::s_bPreviewBrowser = true;
    ASSERT_NE(editor.m_pPreviewPane, nullptr);
    QStringList tips;
    // Replaces the status bar's callback, so that tips are recorded in order from here on and none
    // from the editor's creation is counted.
    editor.m_pPreviewPane->m_statusBar.setCalendarTip = [&tips](const CString& tip) { tips << tip.ToQString(); };
    // Cancel goes first and OK second, so the single recorded tip expected at the end shows that
    // Cancel did not refresh it; a refresh on both would give two entries.
    for (int button : {IDCANCEL, IDOK}) {
        // Reset for each round, so a sheet that never appears fails the check instead of reusing
        // the values of the round before.
        bool foreign[2] = {false, false};
        WhenSheetShown([&](CCalendarSettingsSheet* sheet) {
            foreign[0] = sheet->m_outlookPage.m_bForeignGroup;
            foreign[1] = sheet->m_googlePage.m_bForeignGroup;
            SheetButton(sheet, button)->click();
        });
        editor.OnCommand(35070);
        EXPECT_TRUE(foreign[0] && foreign[1]);
    }
    EXPECT_EQ(tips, QStringList{QStringLiteral("Google: Grupo")}) << "only after OK";
}

// Adds the look as a parameter, true for dark and false for light, and takes the fake companions
// and options over from the base fixture.
class CalendarLookTest : public CalendarWindowsTest, public ::testing::WithParamInterface<bool>
{
};

TEST_P(CalendarLookTest, Screenshots)
{
    // Created before any window, so that the sheet and the week question are both built with the
    // look under test.
    ScopedUiLook look(GetParam());
    const QString suffix = GetParam() ? QStringLiteral("dark") : QStringLiteral("light");
    m_ferrowind.Put(QStringLiteral("list.ini"), kThreeGoogleCalendars);
    m_env.App().WriteProfileString(u"Options", u"GoogleCalendar", u"Meetings");
    std::unique_ptr<CCalendarSettingsSheet> sheet = CreateCalendarSettingsSheet(CString(u"Calendar Options"));
    int shots = 0;
    WhenModalShown([&](QWidget* window) {
        for (int i = 0; i < sheet->GetPageCount(); ++i) {
            sheet->SetActivePage(i);
            // Lets pending layout and paint events run after the page change, so that the picture
            // shows the new page.
            QCoreApplication::processEvents();
            // The name holds the page index and the look, so the four pictures from both runs do
            // not overwrite each other. Whether saving succeeded is not checked.
            GrabImage(window).save(QStringLiteral("/tmp/halvorn-calendar-%1-%2.png").arg(i).arg(suffix));
            ++shots;
        }
        SheetButton(window, IDCANCEL)->click();
    });
    sheet->DoModal();
    EXPECT_EQ(shots, 2);

    QImage question;
    WhenModalShown([&](QWidget* window) {
        window->findChild<QAbstractButton*>()->setFocus();
        // Choosing Selected Weeks enables the list, so the picture shows it in use and not greyed
        // out.
        static_cast<CUpdateCalendarDlg*>(window)->GetDlgItemAs<QAbstractButton>(IDC_UCAL_SELECTED_WEEKS)->click();
        QCoreApplication::processEvents();
        // The picture has to be taken while the dialog is open; it is kept in a local and written
        // after ChooseWeeks has returned.
        question = GrabImage(window);
        static_cast<CUpdateCalendarDlg*>(window)->OnCommand(IDCANCEL);
    });
    std::vector<bool> flags;
    CUpdateCalendarDlg::ChooseWeeks(nullptr, 0, {CString(u"6–12 January"), CString(u"13–19 January"), CString(u"20–26 January")}, 1, flags);
    question.save(QStringLiteral("/tmp/halvorn-update-calendar-%1.png").arg(suffix));
    // A null QImage has width 0, so this also fails if the callback never ran and nothing was
    // grabbed.
    EXPECT_GT(question.width(), 100);
}

// Bool() supplies false and true, so the test runs once light and once dark.
INSTANTIATE_TEST_SUITE_P(Looks, CalendarLookTest, ::testing::Bool());

}  // namespace
