// The settings sheet with its pages, the about box and the system information dialog.
#include "app/AboutDlg.h"
#include "app/HalvornDlg.h"
#include "app/core/MainWindowRules.h"
#include "app/SettingsSheet.h"
#include "platform/afx/MessageBox.h"
#include "resources/dialogs/SettingsTemplates.h"
#include "services/DataFolders.h"
#include "services/Labels.h"
#include "ui/DarkModeDialogEx.h"
#include "services/Help.h"
#include "services/ServicesTestSupport.h"
#include "tests/app/core/CalendarFakes.h"
#include "toolslib/ToolsLibrary.h"
#include "ui/TextFitCheck.h"
#include "ui/GridCtrl.h"
#include "ui/LogDlg.h"
#include "ui/MessageRouting.h"
#include "ui/MenuBitmaps.h"
#include "ui/UiTestSupport.h"
#include "support/Waits.h"

#include <gtest/gtest.h>

#include <map>

#include <QLabel>
#include <QGroupBox>
#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QLocale>
#include <QCoreApplication>
#include <QDialog>
#include <QDir>
#include <QLineEdit>
#include <QListWidget>
#include <QMenuBar>
#include <QProcess>
#include <QRegularExpression>
#include <QPushButton>
#include <QSlider>
#include <QTabBar>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTextBrowser>
#include <QThread>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>

namespace {

// Fixture behind the tests of this suite. GoogleTest builds a fresh one for each test, so profile
// values, temporary folder and recorded boxes do not carry over. Message boxes are caught by a
// handler that notes the text in m_boxes and answers at once; property sheets and other modal
// windows are real, so a test must register what closes them before it opens them.
class SettingsWindowsTest : public ::testing::Test
{
protected:
    // Runs before the test body. Keeps the handler that was there, because TearDown has to put it
    // back, and gives the application a tools library whose key file lies in the temporary folder.
    void SetUp() override
    {
        // IDYES is the answer whatever buttons the caller asked for, so a question such as one
        // before a delete counts as agreed. The handler captures this and must not outlive the
        // fixture.
        m_previous = AfxSetMessageBoxHandler([this](const QString& text, UINT, UINT) {
            m_boxes << text;
            RunEventLoopWhileBoxIsUp();
            return IDYES;
        });
        // The key path is set before the library is handed to the application, so code that
        // reaches the library through m_pToolsLibrary finds the temporary path.
        auto library = std::make_shared<ToolsLib::CToolsLibrary>();
        library->SetKeyFilePath(CString(m_dir.filePath(QStringLiteral("key.bin"))));
        m_env.App().m_pToolsLibrary = library;
        // No desktop database here: keep the file-association query quiet.
        qputenv("XDG_DATA_DIRS", QFile::encodeName(m_dir.path()));
    }
    // The recording handler holds a pointer to this fixture; left in place, a box in a later test
    // would write into a destroyed object.
    void TearDown() override { AfxSetMessageBoxHandler(m_previous); }

    ServicesTestEnvironment m_env;
    QTemporaryDir m_dir;
    // Texts of the caught boxes in the order they came up. Tests read its size as well as its
    // content, so an unexpected extra box makes them fail too.
    QStringList m_boxes;
    MessageBoxHandler m_previous;
};

// Stores known values, changes one combo box on the first page and presses OK. The changed value
// must be saved, while values belonging to pages that were not opened keep what the profile held.
TEST_F(SettingsWindowsTest, SheetShowsGeneralFirstAndOkKeepsUnseenPagesUntouched)
{
    CHalvornApp& app = m_env.App();
    app.WriteProfileString(u"Options", u"Email_SMTPHost", u"mail.example.org");
    app.WriteProfileInt(u"Options", u"MonthlyMWB_AutoSend", 0);
    app.WriteProfileInt(u"Options", u"NumMikeUsers", 3);
    CSettingsSheet sheet;
    QStringList pages;
    bool hasApply = true;
    // Registered before DoModal, which does not return until the sheet closes. The code runs while
    // the sheet is up and leaves its findings in the locals, to be checked afterwards.
    WhenModalShown([&](QWidget* window) {
        auto* navigation = window->findChild<QListWidget*>(QStringLiteral("PropertySheetNavigation"));
        for (int i = 0; navigation && i < navigation->count(); ++i)
            pages << navigation->item(i)->text();
        // Buttons are found by an object name that ends in the command number in decimal: 0x3021
        // gives "PropertySheetButton_12321". hasApply starts as true, so the check below fails if
        // this code did not run.
        hasApply = window->findChild<QPushButton*>(QStringLiteral("PropertySheetButton_%1").arg(0x3021)) != nullptr;
        auto* mike = sheet.m_generalPage.GetDlgItemAs<QComboBox>(IDC_GEN_MIKE);
        // A missing combo box is passed over instead of crashing inside the modal loop; the stored
        // 3 then stays and the check for 5 reports it.
        if (mike)
            mike->setCurrentIndex(5);
        // Ends the modal loop. Without this click DoModal would keep the test waiting.
        window->findChild<QPushButton*>(QStringLiteral("PropertySheetButton_%1").arg(IDOK))->click();
    });
    sheet.DoModal();
    // Looks at the first three names and their order, so further pages behind them do not break
    // the test.
    EXPECT_EQ(pages.mid(0, 3), (QStringList{"General", "Email", "Monthly Workbook Data"}));
    EXPECT_FALSE(hasApply);
    EXPECT_EQ(app.GetProfileInt(u"Options", u"NumMikeUsers", -1), 5);
    EXPECT_EQ(app.GetProfileString(u"Options", u"Email_SMTPHost", u""), CString(u"mail.example.org"));
    EXPECT_EQ(app.GetProfileInt(u"Options", u"MonthlyMWB_AutoSend", -1), 0);
    // The fallback comes back just when the key is absent. An email page that stored an empty
    // password on OK would give "" here and fail.
    EXPECT_EQ(app.GetProfileString(u"Options", u"Email_Password", u"unset"), CString(u"unset"));
}

// Cuts the picture strip into squares and compares the first three with the icons in the sheet's
// navigation list, so a shifted or swapped picture is noticed.
TEST_F(SettingsWindowsTest, NavigationShowsThePagePicturesInPageOrder)
{
    // Five different pictures (gear, two envelopes, floppy disk, arrow), none of them blank.
    const QImage strip = LoadPngBitmap(7307).convertToFormat(QImage::Format_ARGB32_Premultiplied);
    // Five squares of 32 pixels make 160. Picture i starts at x = i * 32, so the last one covers
    // 128 to 159; another size would make the cuts below meaningless.
    ASSERT_EQ(strip.size(), QSize(160, 32));
    std::vector<QImage> pictures;
    for (int i = 0; i < 5; ++i) {
        pictures.push_back(strip.copy(i * 32, 0, 32, 32));
        EXPECT_NE(pictures.back(), QImage(32, 32, QImage::Format_ARGB32_Premultiplied).copy()) << i;
        // Compares each picture with those before it, ten pairs for the five. Were two alike, the
        // page check at the end could not tell a wrong order from a right one.
        for (int j = 0; j < i; ++j)
            EXPECT_NE(pictures[static_cast<std::size_t>(i)], pictures[static_cast<std::size_t>(j)]) << i << " " << j;
    }
    CSettingsSheet sheet;
    std::vector<QImage> shown;
    WhenModalShown([&](QWidget* window) {
        auto* navigation = window->findChild<QListWidget*>(QStringLiteral("PropertySheetNavigation"));
        // Converted to the strip's pixel format, since QImage treats images of different formats
        // as unequal even when they look the same.
        for (int i = 0; navigation && i < std::min(3, navigation->count()); ++i)
            shown.push_back(navigation->item(i)->icon().pixmap(32, 32).toImage().convertToFormat(QImage::Format_ARGB32_Premultiplied));
        window->findChild<QPushButton*>(QStringLiteral("PropertySheetButton_%1").arg(IDCANCEL))->click();
    });
    sheet.DoModal();
    // Stops here when fewer icons were collected; the loop below would otherwise pass after
    // comparing too few, or none.
    ASSERT_EQ(shown.size(), 3u);
    for (std::size_t i = 0; i < shown.size(); ++i)
        EXPECT_EQ(shown[i], pictures[i]) << "page " << i;
}

// Opens the pages without editing them and presses OK. Loading a page shows defaults in its
// controls, and those must not be written back as if the user had chosen them.
TEST_F(SettingsWindowsTest, OkWithoutAChangeStoresNothing)
{
    CHalvornApp& app = m_env.App();
    CSettingsSheet sheet;
    WhenModalShown([&](QWidget* window) {
        auto* navigation = window->findChild<QListWidget*>(QStringLiteral("PropertySheetNavigation"));
        // Walks from the last row to the first, so each page is really created and takes part in
        // OK, including the one that was already showing.
        for (int i = navigation->count() - 1; i >= 0; --i)
            navigation->setCurrentRow(i);
        window->findChild<QPushButton*>(QStringLiteral("PropertySheetButton_%1").arg(IDOK))->click();
    });
    sheet.DoModal();
    // The offline-help default keeps following the machine's; no default is frozen into the profile.
    for (const char16_t* key : {u"DownloadHelpDocumentation", u"ShowToolTips", u"ReportMode", u"NumMikeUsers",
                                u"Email_Port", u"Email_ConnectToGoogle", u"MonthlyMWB_AutoSend"})
        EXPECT_EQ(app.GetProfileInt(u"Options", key, -7), -7) << QString::fromUtf16(key).toStdString();
    // As with -7 above, the fallback shows that the key is missing. An empty fallback could not
    // tell a missing key from one stored empty.
    for (const char16_t* key : {u"Email_SMTPHost", u"MonthlyMWB_Path", u"CustomDateFormat"})
        EXPECT_EQ(app.GetProfileString(u"Options", key, u"<unset>"), CString(u"<unset>"))
            << QString::fromUtf16(key).toStdString();
}

// F1 anywhere in the sheet, on a page or on the sheet's own buttons, shows the active page's help;
// the offline-help box keeps 1 only while the offline pages are there.
TEST_F(SettingsWindowsTest, SheetHelpAndTheOfflineHelpBox)
{
    // Filled by the help handler, one entry for each F1. The handler refers to this local, which
    // is why it is taken out again before the test ends.
    QStringList topics;
    DarkModeTools::CDarkModeDialogEx::SetHelpTopicHandler([&topics](const CString& topic) { topics << topic.ToQString(); });
    CSettingsSheet sheet;
    // Both flags start as true although false is expected, so the checks cannot pass by accident
    // if the modal code never runs.
    bool stored = true;
    bool checked = true;
    WhenModalShown([&](QWidget* window) {
        // The first F1 goes to a control on the page, the second to the sheet's OK button. Both
        // must lead to the same topic, because the sheet passes on the help of its active page.
        QTest::keyClick(sheet.m_generalPage.GetDlgItem(IDC_GEN_MIKE), Qt::Key_F1);
        auto* ok = window->findChild<QPushButton*>(QStringLiteral("PropertySheetButton_%1").arg(IDOK));
        ok->setFocus();
        QTest::keyClick(ok, Qt::Key_F1);
        // No offline pages here and no help site to fetch them from: the box does not stay ticked.
        auto* box = sheet.m_generalPage.GetDlgItemAs<QAbstractButton>(IDC_GEN_OFFLINE_HELP);
        // The click tries to tick the box. With nothing installed and nowhere to fetch from, it
        // has to end unticked and the stored setting has to be 0.
        QTest::mouseClick(box, Qt::LeftButton);
        checked = box->isChecked();
        // Read now, as the second click further down changes the stored setting.
        stored = GetDownloadHelpDocumentation() != 0;
        // With the pages installed it does.
        const QString help = GetCommonAppDataFolder().ToQString() + QStringLiteral("help/");
        // The folder must exist before the file can be written. The path is put together without a
        // separator, so it relies on GetCommonAppDataFolder ending in one.
        QDir().mkpath(help);
        ServicesTestEnvironment::WriteBytes(help + QStringLiteral("hlvn.htm"), "<h1>Halvorn Help</h1>");
        QTest::mouseClick(box, Qt::LeftButton);
        // Cancel is pressed on purpose: the setting still reads 1 afterwards, so this box stores
        // its value at the click and does not wait for OK.
        window->findChild<QPushButton*>(QStringLiteral("PropertySheetButton_%1").arg(IDCANCEL))->click();
    });
    sheet.DoModal();
    // The handler belongs to the dialog class, not to this sheet, and refers to the local list, so
    // it must go before the list does.
    DarkModeTools::CDarkModeDialogEx::SetHelpTopicHandler(nullptr);
    EXPECT_EQ(topics, QStringList({QStringLiteral("hlvn-options-settings.html"), QStringLiteral("hlvn-options-settings.html")}));
    EXPECT_FALSE(checked);
    EXPECT_FALSE(stored);
    EXPECT_EQ(GetDownloadHelpDocumentation(), 1) << "ticked with the pages there, kept after Cancel";
}

// Google mail goes through the tools program, each command as its own argument list.
TEST_F(SettingsWindowsTest, EmailPageSendsThroughGoogleWithTheToolsProgram)
{
    // Follows the page through its states: tools program missing, authorised, revoked, a failed
    // run, and Google mail switched off. The stored choice is set to Google first, so the page
    // opens in that mode.
    CHalvornApp& app = m_env.App();
    app.WriteProfileInt(u"Options", u"Email_ConnectToGoogle", 1);
    app.WriteProfileString(u"Options", u"Email_Name", u"Jo \"Q\" Smith");
    app.WriteProfileString(u"Options", u"Email_EmailAddress", u"jo@example.org");
    {
        // Without the tools program: greyed with the reason, and OK keeps the stored choice.
        app.WriteProfileString(u"Options", u"HLVNToolsProgramPath", CString(m_dir.filePath(QStringLiteral("missing"))));
        // Declared before the page and therefore destroyed after it. A Qt parent deletes its
        // children, so a host that went first would try to delete a page that lives on the stack.
        QWidget host;
        CSettingsEmailInfoPage page;
        ASSERT_TRUE(page.CreateAsChild(&host));
        QWidget* google = page.GetDlgItem(IDC_MAIL_GOOGLE);
        EXPECT_FALSE(google->isEnabled());
        EXPECT_FALSE(google->toolTip().isEmpty());
        EXPECT_TRUE(page.GetDlgItem(IDC_MAIL_HOST)->isEnabled()) << "SMTP is what remains";
        // A greyed box must not be saved as "off". The stored 1 has to survive, so that Google
        // mail comes back once the tools program is found again.
        page.OnOK();
        EXPECT_EQ(app.GetProfileInt(u"Options", u"Email_ConnectToGoogle", -1), 1);
    }
    calendar_test::FakeCompanion tools(m_dir.filePath(QStringLiteral("HLVNTools")), QStringLiteral("HLVNTools"));
    app.WriteProfileString(u"Options", u"HLVNToolsProgramPath", CString(tools.Path()));
    QWidget host;
    CSettingsEmailInfoPage page;
    ASSERT_TRUE(page.CreateAsChild(&host));
    host.show();
    // Opening the page confirms the authorisation ("-c").
    ASSERT_EQ(tools.Runs().size(), 1);
    EXPECT_EQ(tools.Runs()[0], (QStringList{"gmail", "--log", GetToolsLogFile().ToQString(), "-c"}));
    // While authorised, the Google box is locked and the server and password fields are not
    // needed. The address stays editable and the test button stays usable.
    EXPECT_FALSE(page.GetDlgItem(IDC_MAIL_GOOGLE)->isEnabled()) << "authorised: revoke first";
    EXPECT_TRUE(page.GetDlgItem(IDC_MAIL_AUTHORISE)->isEnabled());
    EXPECT_EQ(page.GetDlgItemText(IDC_MAIL_AUTHORISE).ToQString(), QStringLiteral("Revoke"));
    EXPECT_FALSE(page.GetDlgItem(IDC_MAIL_HOST)->isEnabled());
    EXPECT_FALSE(page.GetDlgItem(IDC_MAIL_PASSWORD)->isEnabled());
    EXPECT_TRUE(page.GetDlgItem(IDC_MAIL_ADDRESS)->isEnabled());
    EXPECT_TRUE(page.GetDlgItem(IDC_MAIL_TEST)->isEnabled());

    // The test message: the sender's name stays one argument, quotes and all.
    page.OnTestAccountSettings();
    ASSERT_EQ(tools.Runs().size(), 2);
    // mid(3) drops the leading "gmail", "--log" and log path, which the first run has already
    // proved. The name and address from the profile arrive joined as one argument, with the inner
    // quotes unescaped.
    EXPECT_EQ(tools.Runs()[1].mid(3), (QStringList{"-f", "Jo \"Q\" Smith <jo@example.org>", "-s", "[Halvorn] Test Message", "-b",
                                                  LoadText(1495).ToQString(), "-m", "Test"}));
    // The newest box is the one that reports this run. The same text must be missing in the test
    // with the unclean close, where success may not be claimed.
    EXPECT_EQ(m_boxes.last(), LoadText(1494).ToQString());

    // Revoke: the box may be changed again.
    QTest::mouseClick(qobject_cast<QAbstractButton*>(page.GetDlgItem(IDC_MAIL_AUTHORISE)), Qt::LeftButton);
    // The button does the opposite of the current state: while authorised it revokes with "-r",
    // then turns back into "Authorise" and unlocks the Google box.
    ASSERT_EQ(tools.Runs().size(), 3);
    EXPECT_EQ(tools.Runs()[2].last(), QStringLiteral("-r"));
    EXPECT_EQ(page.GetDlgItemText(IDC_MAIL_AUTHORISE).ToQString(), QStringLiteral("Authorise"));
    EXPECT_TRUE(page.GetDlgItem(IDC_MAIL_GOOGLE)->isEnabled());
    EXPECT_EQ(m_boxes.last(), LoadText(513).ToQString());
    // A failed run changes nothing.
    tools.Put(QStringLiteral("exit"), "1");
    // The fake now ends with exit code 1. The label may change just after a run that succeeded, so
    // it must still read "Authorise".
    QTest::mouseClick(qobject_cast<QAbstractButton*>(page.GetDlgItem(IDC_MAIL_AUTHORISE)), Qt::LeftButton);
    EXPECT_EQ(page.GetDlgItemText(IDC_MAIL_AUTHORISE).ToQString(), QStringLiteral("Authorise"));
    // Unticking the box gives the server and logon back.
    QTest::mouseClick(qobject_cast<QAbstractButton*>(page.GetDlgItem(IDC_MAIL_GOOGLE)), Qt::LeftButton);
    EXPECT_TRUE(page.GetDlgItem(IDC_MAIL_HOST)->isEnabled());
    // Authorising makes no sense once Google mail is off, so the button is greyed while the server
    // field comes back.
    EXPECT_FALSE(page.GetDlgItem(IDC_MAIL_AUTHORISE)->isEnabled());
}

// Adds and deletes a schedule type on the page without pressing OK. Both take effect straight
// away, in the profile, in the active type and in the duty history.
TEST_F(SettingsWindowsTest, GeneralPageManagesScheduleTypesAtOnce)
{
    CHalvornApp& app = m_env.App();
    // The count leaves out the default type, which has number 0. With "Second Hall" as number 1,
    // the next new type must become number 2.
    app.WriteProfileInt(u"", u"NumScheduleTypes", 1);
    app.WriteProfileString(u"ScheduleType1", u"Description", u"Second Hall");
    // Start-up opens the publisher database, which a deleted type's clean-up saves.
    ASSERT_EQ(app.m_pToolsLibrary->OpenPublisherDatabase(CString(m_dir.filePath(QStringLiteral("HLVN_PublisherDatabase.XML")))), S_OK);
    QWidget host;  // outlives the page it hosts
    CSettingsGeneralPage page;
    ASSERT_TRUE(page.CreateAsChild(&host));
    EXPECT_FALSE(page.GetDlgItem(IDC_GEN_DELETE)->isEnabled()) << "(Default) is selected";
    EXPECT_FALSE(page.GetDlgItem(IDC_GEN_LOAD)->isEnabled()) << "the loaded type is selected";
    EXPECT_FALSE(page.GetDlgItem(IDC_GEN_SAVE_AS)->isEnabled());

    // Differs from the built-in "(Default)" in case alone. The button is enabled as soon as there
    // is text; the duplicate is found at the click, ignoring case, and nothing is created.
    page.GetDlgItemAs<QLineEdit>(IDC_GEN_NEW_TYPE)->setText(QStringLiteral("(default)"));
    EXPECT_TRUE(page.GetDlgItem(IDC_GEN_SAVE_AS)->isEnabled());
    page.GetDlgItemAs<QAbstractButton>(IDC_GEN_SAVE_AS)->click();
    ASSERT_EQ(m_boxes.size(), 1);
    EXPECT_EQ(m_boxes[0], QStringLiteral("There is already a schedule type with this description!"));

    // Changed before "Save As", so the 3 must turn up in the options of the new type: the page's
    // current values are saved with it.
    page.GetDlgItemAs<QComboBox>(IDC_GEN_SOUND)->setCurrentIndex(3);
    page.GetDlgItemAs<QLineEdit>(IDC_GEN_NEW_TYPE)->setText(QStringLiteral("Third Hall"));
    page.GetDlgItemAs<QAbstractButton>(IDC_GEN_SAVE_AS)->click();
    // Numbers 0 and 1 are taken, so the new type gets 2, and it becomes the active type at once.
    EXPECT_EQ(app.GetActiveScheduleType(), 2);
    EXPECT_EQ(app.GetProfileString(u"ScheduleType2", u"Description", u""), CString(u"Third Hall"));
    EXPECT_EQ(app.GetProfileInt(u"ScheduleType2\\Options", u"NumSoundUsers", -1), 3);

    // Duty history of the new type and of the default one.
    const CString history = GetAppDataFolder() + u"DutyAssignHistory.XML";
    // The history file is saved into this folder below, so the folder has to exist by then.
    QDir().mkpath(GetAppDataFolder().ToQString());
    ToolsLib::IToolsLibrary& lib = *app.m_pToolsLibrary;
    bool ok = false;
    // One name for each entry of the two number lists passed below. For type 0 the second entry
    // pairs 2 with custom number 2 and "Bo", and the lookup with 0, 2, 2 finds that record after
    // the delete.
    CStringArray names;
    names.Add(CString(u"Al"));
    names.Add(CString(u"Bo"));
    names.Add(CString(u"Cy"));
    // The history is keyed by the day as a number: 7 March 2024 is 45358. It lies in the week that
    // starts on Monday 4 March, hence "W20240304".
    const DATE day = COleDateTime(2024, 3, 7, 0, 0, 0).m_dt;
    // The file is named first, then read, then changed. Updates go into the history held by the
    // library until SaveDutyHistory writes them.
    lib.OpenDutyHistory(history);
    lib.ReadDutyHistory(&ok);
    // The default type also has a custom duty that bears the deleted type's number.
    for (int type : {0, 2})
        ASSERT_EQ(lib.UpdateDutyHistory(day, CString(u"W20240304"), type, 2, {1, 2, 3}, {0, type == 0 ? 2 : 0, 1}, names, &ok), S_OK);
    ASSERT_EQ(lib.SaveDutyHistory(&ok), S_OK);

    // Deletes the type just made, which is still the selected one. Should the page ask first, the
    // fixture's handler says yes.
    page.GetDlgItemAs<QAbstractButton>(IDC_GEN_DELETE)->click();
    std::vector<ToolsLib::DutyHistoryRecordPtr> records;
    lib.GetDutyHistory(day, 2, 1, 0, true, records);
    EXPECT_TRUE(records.empty()) << "the deleted type's duty history goes with it";
    // The default type's record for the same day and duty must remain, so the clean-up has to go
    // by the type number and not by the day.
    lib.GetDutyHistory(day, 0, 1, 0, true, records);
    EXPECT_EQ(records.size(), 1u);
    lib.GetDutyHistory(day, 0, 2, 2, true, records);
    EXPECT_EQ(records.size(), 1u) << "another type's custom duty of the same number stays";
    // Deleting the active type falls back to the default one.
    EXPECT_EQ(app.GetActiveScheduleType(), 0);
    // The number is not freed: the description is overwritten with a marker, so the sections of
    // other types keep their numbers.
    EXPECT_EQ(app.GetProfileString(u"ScheduleType2", u"Description", u""), CString(u"*** DELETED ***"));
    EXPECT_EQ(page.GetDlgItemAs<QComboBox>(IDC_GEN_SCHEDULE_TYPES)->currentText(), QStringLiteral("(Default)"));

    // Choosing "User Defined" empties the custom format.
    page.GetDlgItemAs<QLineEdit>(IDC_GEN_CUSTOM_DATE)->setText(QStringLiteral("%d %B"));
    QComboBox* formats = page.GetDlgItemAs<QComboBox>(IDC_GEN_DATE_FORMATS);
    // setCurrentIndex does not send activated, which Qt keeps for choices by the user, so the
    // signal has to be sent by hand for the page to react.
    formats->setCurrentIndex(0);
    emit formats->activated(0);  // as a user's choice
    EXPECT_TRUE(page.GetDlgItemText(IDC_GEN_CUSTOM_DATE).IsEmpty());
}

// With no custom format stored, the sample must follow the user's date locale and not the
// program's language. German is used because its short date has dots, as in "Sample: 07.03.24".
TEST_F(SettingsWindowsTest, GeneralPageSampleWithoutCustomDateIsTheUsersShortDate)
{
    // The user's dates read otherwise than the program language's.
    const QLocale previous = GetUserDateLocale();
    SetUserDateLocale(QLocale(QLocale::German, QLocale::Germany));
    QWidget host;
    CSettingsGeneralPage page;
    ASSERT_TRUE(page.CreateAsChild(&host));
    // Taken while the German locale is still set; the check itself can wait until the old locale
    // is back.
    const CString sample = page.GetDlgItemText(IDC_GEN_SAMPLE);
    SetUserDateLocale(previous);
    // Accepts two digits, two digits and a year of one or more digits, so both a short and a full
    // year pass.
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^Sample: \\d\\d\\.\\d\\d\\.\\d+$")).match(sample.ToQString()).hasMatch())
        << sample.ToQString().toStdString();
}

// Checks the timeout text and that the password is not stored as typed, then opens the page on a
// stored password that cannot be turned back.
TEST_F(SettingsWindowsTest, EmailPageStoresProtectedPasswordAndReportsAnUnreadableOne)
{
    CHalvornApp& app = m_env.App();
    {
        QWidget host;  // outlives the page it hosts
        CSettingsEmailInfoPage page;
        ASSERT_TRUE(page.CreateAsChild(&host));
        EXPECT_EQ(page.GetDlgItemText(IDC_MAIL_TIMEOUT_TEXT), CString(u"30 seconds"));
        // A slider step is ten seconds: 9 gives 90, shown as 1 minute 30. The profile keeps the
        // position 9, not the seconds, as the check after OK shows.
        page.GetDlgItemAs<QSlider>(IDC_MAIL_TIMEOUT)->setValue(9);
        EXPECT_EQ(page.GetDlgItemText(IDC_MAIL_TIMEOUT_TEXT), CString(u"1 minutes 30 seconds"));
        EXPECT_FALSE(page.GetDlgItem(IDC_MAIL_GOOGLE)->isEnabled());
        EXPECT_FALSE(page.GetDlgItem(IDC_MAIL_GOOGLE)->toolTip().isEmpty());
        page.SetDlgItemText(IDC_MAIL_PASSWORD, CString(u"s3cret"));
        page.OnOK();
    }
    const CString stored = app.GetProfileString(u"Options", u"Email_Password", u"");
    EXPECT_FALSE(stored.IsEmpty());
    // The stored text must differ from what was typed. Not being empty is checked separately,
    // because an empty value would differ too.
    EXPECT_NE(stored, CString(u"s3cret"));
    EXPECT_EQ(app.GetProfileInt(u"Options", u"Email_ServerTimeOut", -1), 9);

    // Replaces the good value with one the page cannot read, to see what it does on opening.
    app.WriteProfileString(u"Options", u"Email_Password", u"HLVN1:broken");
    QWidget host;  // outlives the page it hosts
    CSettingsEmailInfoPage damaged;
    ASSERT_TRUE(damaged.CreateAsChild(&host));
    // Counts the boxes of the whole test, so the first page must have shown none and the damaged
    // one exactly one.
    ASSERT_EQ(m_boxes.size(), 1);
    EXPECT_TRUE(m_boxes[0].contains(QStringLiteral("cannot be read")));
    // The field stays empty, so the unreadable stored text is not offered as if it were the
    // password.
    EXPECT_TRUE(damaged.GetDlgItemText(IDC_MAIL_PASSWORD).IsEmpty());
}

// While the test message is under way a small window with Cancel is up; the report comes after it.
// pressCancel: press Cancel in that window; every other window is closed.
class MailTestWindows
{
public:
    // Starts a timer that works while OnTestAccountSettings is still running, because the windows
    // that call opens process events. The object must therefore exist before the call and live
    // until it returns.
    explicit MailTestWindows(bool pressCancel)
    {
        m_timer.setInterval(20);
        QObject::connect(&m_timer, &QTimer::timeout, [this, pressCancel] {
            // Looks at the topmost modal window at each tick. Without one, or before it is
            // visible, the tick does nothing and the next one tries again.
            auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
            if (!dialog || !dialog->isVisible())
                return;
            // Windows are told apart by object name. Whatever is not the busy window, such as the
            // report at the end, is closed so that the call under test can return.
            if (dialog->objectName() != QStringLiteral("CancellableWork")) {
                dialog->done(0);
                return;
            }
            // Set when a tick catches the window. Work that ends between two ticks, 20 ms apart,
            // can go unnoticed, so a test should rely on this flag just where the server is slow.
            sawBusyWindow = true;
            auto* cancel = dialog->findChild<QPushButton*>();
            // A Cancel button that is disabled is left alone, so later ticks do not press it again
            // while the work winds down.
            if (pressCancel && cancel && cancel->isEnabled())
                cancel->click();
        });
        m_timer.start();
    }
    bool sawBusyWindow = false;

private:
    QTimer m_timer;
};

// Points the page at port 1 of the local machine, where normally nothing listens. The report has
// to give a reason and must not be the success text.
TEST_F(SettingsWindowsTest, EmailTestToAnUnreachableServerShowsTheReason)
{
    QWidget host;  // outlives the page it hosts
    CSettingsEmailInfoPage page;
    ASSERT_TRUE(page.CreateAsChild(&host));
    page.SetDlgItemText(IDC_MAIL_HOST, CString(u"127.0.0.1"));
    page.SetDlgItemText(IDC_MAIL_PORT, CString(u"1"));
    page.SetDlgItemText(IDC_MAIL_ADDRESS, CString(u"elder@example.org"));
    // With false, the busy window is left to finish by itself and just the report is closed.
    MailTestWindows windows(false);
    page.OnTestAccountSettings();
    EXPECT_FALSE(page.m_strLastReport.IsEmpty());
    EXPECT_NE(page.m_strLastReport, CString(u"Congratulations! All tests completed successfully."));
}

// A server that takes the test message and answers QUIT with 554: no congratulations, the log
// viewer with the line about the connection.
TEST_F(SettingsWindowsTest, EmailTestWhoseConnectionDoesNotCloseCleanlySaysSo)
{
    // The server is given this folder for the messages it receives, so the test can see that the
    // mail arrived although the close went wrong.
    QTemporaryDir mails;
    QProcess server;
    // A separate process, so it can answer while this one is busy inside the page's test.
    server.start(QStringLiteral("/usr/bin/python3"),
                 {QStringLiteral(HALVORN_FIXTURES_DIR "/mail/smtp_server.py"), QStringLiteral("plain-badquit"), mails.path()});
    // The server's first output line is its port number. Waiting for it also makes sure that the
    // server has started before the page tries to connect.
    ASSERT_TRUE(server.waitForReadyRead(test_support::kWaitLimitMs));
    const QString port = QString::fromLatin1(server.readLine().trimmed());
    QWidget host;
    CSettingsEmailInfoPage page;
    ASSERT_TRUE(page.CreateAsChild(&host));
    host.show();
    page.SetDlgItemText(IDC_MAIL_HOST, CString(u"127.0.0.1"));
    page.SetDlgItemText(IDC_MAIL_PORT, CString(port));
    page.SetDlgItemText(IDC_MAIL_ADDRESS, CString(u"elder@example.org"));
    QString logged;
    // Waits for the log viewer in particular, because the busy window is modal too and comes up
    // first.
    WhenModalShownMatching([](QWidget* w) { return qobject_cast<CLogDlg*>(w) != nullptr; },
                           [&logged](QWidget* w) {
                               // The text is copied while the viewer exists; done then lets the
                               // click further down return.
                               logged = static_cast<CLogDlg*>(w)->m_strText.ToQString();
                               static_cast<QDialog*>(w)->done(IDOK);
                           },
                           30000);
    QTest::mouseClick(page.GetDlgItemAs<QAbstractButton>(IDC_MAIL_TEST), Qt::LeftButton);
    // logged stays empty if the viewer does not come up, so this check also proves that it did.
    EXPECT_EQ(logged, QStringLiteral("Connection to SMTP server not closed cleanly.\r\n"));
    EXPECT_FALSE(m_boxes.contains(LoadText(1494).ToQString()));
    EXPECT_EQ(QDir(mails.path()).entryList({QStringLiteral("*.eml")}, QDir::Files).size(), 1) << "the mail went out";
    // The server is stopped and waited for, because a QProcess should not be destroyed while its
    // program still runs.
    server.kill();
    server.waitForFinished(3000);
}

// The server answers so slowly that the busy window stays up long enough for Cancel to be pressed.
// The call must come back with a report that says so.
TEST_F(SettingsWindowsTest, EmailTestToASlowServerCanBeCancelled)
{
    QProcess server;
    server.start(QStringLiteral("/usr/bin/python3"), {QStringLiteral(HALVORN_FIXTURES_DIR "/net/slow_server.py"),
                                                      QStringLiteral("trickle-smtp")});
    ASSERT_TRUE(server.waitForReadyRead(test_support::kWaitLimitMs));
    const QByteArray port = server.readLine().trimmed();
    QWidget host;
    CSettingsEmailInfoPage page;
    ASSERT_TRUE(page.CreateAsChild(&host));
    page.SetDlgItemText(IDC_MAIL_HOST, CString(u"127.0.0.1"));
    page.SetDlgItemText(IDC_MAIL_PORT, CString(QString::fromLatin1(port)));
    page.SetDlgItemText(IDC_MAIL_ADDRESS, CString(u"elder@example.org"));
    page.SetDlgItemText(IDC_MAIL_USER, CString());  // a relay without login
    // With true, a tick that finds the busy window presses its Cancel button.
    MailTestWindows windows(true);
    page.OnTestAccountSettings();
    // Shows that the cancelling went through the window, so the word in the report does not come
    // from some other failure.
    EXPECT_TRUE(windows.sawBusyWindow);
    EXPECT_TRUE(page.m_strLastReport.ToQString().contains(QStringLiteral("cancelled")))
        << page.m_strLastReport.ToQString().toStdString();
    server.kill();
    server.waitForFinished(3000);
}

// Checks that the credits are made on first use and kept, that the links box follows its links,
// and that the system information page fills itself after it has been created.
TEST_F(SettingsWindowsTest, AboutBoxMakesTheCreditsOnceAndSystemInfoFillsItsGrid)
{
    CAboutDlg about;
    ASSERT_TRUE(about.Create());
    QTabWidget* tabs = about.GetTabs();
    ASSERT_NE(tabs, nullptr);
    EXPECT_EQ(tabs->count(), 2);
    // No text browser exists until its tab is opened for the first time.
    EXPECT_EQ(about.m_creditsPage.GetBrowser(), nullptr);
    tabs->setCurrentIndex(1);
    QTextBrowser* browser = about.m_creditsPage.GetBrowser();
    ASSERT_NE(browser, nullptr);
    // Leaves the tab and returns. The same pointer afterwards means that the page was not built a
    // second time.
    tabs->setCurrentIndex(0);
    tabs->setCurrentIndex(1);
    EXPECT_EQ(about.m_creditsPage.GetBrowser(), browser);
    EXPECT_EQ(about.m_aboutPage.GetDlgItemText(IDC_ABOUT_VERSION), CString(u"Version 25.4.3"));
    // The program's icon, and no empty "Links" box when the packager set no address.
    auto* icon = about.m_aboutPage.GetDlgItemAs<QLabel>(IDC_ABOUT_ICON);
    ASSERT_NE(icon, nullptr);
    EXPECT_FALSE(icon->pixmap().isNull());
    // Becomes true when at least one of the four link controls is in use; the group box must be
    // hidden exactly when none is.
    bool anyLink = false;
    for (int id : {IDC_ABOUT_MAIL, IDC_ABOUT_WEB, IDC_ABOUT_TRACKER, IDC_ABOUT_VIDEOS})
        anyLink = anyLink || !about.m_aboutPage.GetDlgItem(id)->isHidden();
    // isHidden tells whether the widget itself was hidden, while isVisible would also be false
    // because of a hidden parent.
    for (QGroupBox* box : about.m_aboutPage.findChildren<QGroupBox*>())
        EXPECT_EQ(box->isHidden(), !anyLink) << box->title().toStdString();

    CSystemInfoPage info;
    ASSERT_TRUE(info.Create());
    // There is nothing to copy yet. The button appears once the facts have been gathered.
    EXPECT_FALSE(info.GetDlgItem(IDC_SYSINFO_COPY)->isVisible());
    // The facts arrive while events are processed, so the loop has to run them and not just sleep.
    // 300 turns of up to 20 ms plus 10 ms give about nine seconds at most.
    for (int i = 0; i < 300 && info.IsGathering(); ++i) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        QThread::msleep(10);
    }
    // Some more turns for events still queued when gathering ended, so the grid and the button are
    // up to date before they are read.
    for (int i = 0; i < 20; ++i)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    ASSERT_FALSE(info.IsGathering());
    EXPECT_TRUE(info.GetDlgItem(IDC_SYSINFO_COPY)->isVisible());
    // One top-level row for each group of facts, so a group that was gathered but not shown would
    // be noticed.
    EXPECT_EQ(info.GetGrid()->topLevelItemCount(), static_cast<int>(info.GetFacts().size()));
    EXPECT_GE(info.GetGrid()->topLevelItemCount(), 4);
    // Checked with ASSERT first, because at() on the next line would throw if the group were
    // missing.
    ASSERT_EQ(info.GetFacts().count(CString(u"Application")), 1u);
    // Here the version has four parts, while the about page shows the first three.
    EXPECT_EQ(info.GetFacts().at(CString(u"Application")).at(CString(u"Version")), CString(u"25.4.3.0"));
    info.OnCopy();
    EXPECT_TRUE(m_boxes.contains(QStringLiteral("Copied to clipboard!")));
}

// Escape in the credits text, the about box opened from the main window's Help menu: the box closes
// as its own Escape closes it, and the page it was typed into is never hidden inside the tabs.
TEST_F(SettingsWindowsTest, EscapeInTheCreditsTextClosesTheAboutBoxAndNeverHidesThePage)
{
    CHalvornDlg main;
    main.Create(nullptr);
    main.show();
    QAction* item = nullptr;
    // Picks the menu entry by its command number and not by its text, which depends on the
    // language. Entries that merely open a submenu are skipped.
    for (QAction* action : main.GetMenu()->findChildren<QAction*>())
        if (GetCommandId(action) == MainCmd::AboutBox && !action->menu())
            item = action;
    ASSERT_NE(item, nullptr);

    // Results leave the modal code through these flags, because the about box may be gone by the
    // time they are checked.
    bool ran = false;
    bool closed = false;
    bool pageHidden = false;
    WhenModalShownMatching([](QWidget* w) { return dynamic_cast<CAboutDlg*>(w) != nullptr; }, [&](QWidget* w) {
        auto& about = *dynamic_cast<CAboutDlg*>(w);
        ran = true;
        QTabWidget* tabs = about.GetTabs();
        // An ASSERT in here leaves this lambda and not the test, so the flags have to be checked
        // again outside.
        ASSERT_NE(tabs, nullptr);
        // Tab 1 holds the credits. A real click on it creates the browser that the next lines
        // need.
        QTest::mouseClick(tabs->tabBar(), Qt::LeftButton, {}, tabs->tabBar()->tabRect(1).center());
        QTextBrowser* credits = about.m_creditsPage.GetBrowser();
        ASSERT_NE(credits, nullptr);
        ASSERT_TRUE(test_support::WaitUntil([&] { return credits->isVisible(); }, QStringLiteral("the credits text")));
        // A text browser takes its mouse events through its viewport, so the click goes there.
        QTest::mouseClick(credits->viewport(), Qt::LeftButton, {}, QPoint(20, 20));
        credits->setFocus();
        // The key must come from where a user would be typing. If the focus were elsewhere, Escape
        // would take another path and the test would prove nothing.
        ASSERT_TRUE(test_support::WaitUntil([&] { return QApplication::focusWidget() == credits; },
                                            QStringLiteral("the keyboard in the credits text")));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
        // Read inside the lambda, while the reference to the box is certainly valid.
        closed = !about.isVisible();
        // Hidden on its own, not merely with the box.
        pageHidden = about.m_creditsPage.isHidden();
        // Escape in the text has to give the same result as Cancel on the box itself.
        EXPECT_EQ(about.GetModalResult(), IDCANCEL);
    });
    // Does not return until the box has closed, so the code that handles it had to be registered
    // before.
    item->trigger();
    // pageHidden would be false even if no box had appeared, so this has to be settled first.
    ASSERT_TRUE(ran) << "no about box came up";
    EXPECT_TRUE(closed) << "Escape left the about box open";
    EXPECT_FALSE(pageHidden) << "Escape hid the credits page inside the box";
}

// Takes the exclusion grid from the stored flags to the shown choices, through the switch to
// weekly reports, and back to the flags on OK.
TEST_F(SettingsWindowsTest, ExclusionGridShowsEachTypeAndAWeeklyReportResetsPerMeetingChoices)
{
    CHalvornApp& app = m_env.App();
    app.WriteProfileInt(u"", u"NumCustomAssignments", 3);
    app.WriteProfileString(u"Brothers Custom0", u"Description", u"Car Park");
    app.WriteProfileString(u"Brothers Custom0", u"Heading", u"<Car Park");
    app.WriteProfileString(u"Brothers Custom1", u"Description", u"*** DELETED ***");
    app.WriteProfileString(u"Brothers Custom2", u"Description", u"Door");
    app.WriteProfileString(u"Brothers Custom2", u"Heading", u"<Door");
    app.WriteProfileInt(u"Brothers Custom2", u"IncludeWT", 0);     // midweek only: "Weekend Meeting"
    app.WriteProfileInt(u"Brothers Chairman", u"Excluded", 1);      // "All Meetings"
    QWidget host;
    CSettingsGeneralPage page;
    ASSERT_TRUE(page.CreateAsChild(&host));
    CGridCtrl* grid = page.GetExclusionGrid();
    ASSERT_NE(grid, nullptr);
    // One heading row, two custom assignments, as the third is marked deleted, and 13 built-in
    // ones: 16 rows.
    ASSERT_EQ(grid->GetRowCount(), 1 + 2 + 13);
    EXPECT_EQ(grid->GetItemText(0, 0), CString(u"Custom Assignment"));
    EXPECT_EQ(grid->GetItemText(0, 1), CString(u"Exclude from"));
    // Keyed by name, so the checks do not depend on where sorting puts a row. Row 0 is the heading
    // and is left out.
    std::map<QString, QString> shown;
    for (int row = 1; row < grid->GetRowCount(); ++row)
        shown[grid->GetItemText(row, 0).ToQString()] = grid->GetItemText(row, 1).ToQString();
    EXPECT_EQ(shown["Car Park"], "None");
    EXPECT_EQ(shown["Door"], "Weekend Meeting");
    EXPECT_EQ(shown["Midweek Chairman"], "All Meetings");
    EXPECT_EQ(shown.count("*** DELETED ***"), 0u);
    // Sorted by heading: "Car Park" before "CBS Conductor" ignoring case.
    EXPECT_EQ(grid->GetItemText(1, 0), CString(u"Car Park"));
    EXPECT_TRUE(grid->GetItemState(1, 0) & GVIS_READONLY);
    // Four choices while meetings can be excluded separately; under weekly reports two remain,
    // None and All Meetings.
    EXPECT_EQ(grid->GetModel()->GetCell(1, 1)->options.size(), 4);

    // Weekly reports: the per-meeting choice becomes "None", once, with message 78.
    auto* mode = page.GetDlgItemAs<QComboBox>(IDC_GEN_REPORT_MODE);
    mode->setCurrentIndex(1);
    emit mode->activated(1);
    // "Door" was the row set to a single meeting, so it is reset. The box comes up once for the
    // whole grid, not once for each row.
    EXPECT_EQ(m_boxes, QStringList{"One or more custom assignment exclusions has been reset."});
    EXPECT_EQ(grid->GetModel()->GetCell(1, 1)->options.size(), 2);
    m_boxes.clear();
    // Goes back and switches to weekly again. "Door" already reads None by now, so there is
    // nothing to reset and no message may come.
    mode->setCurrentIndex(0);
    emit mode->activated(0);
    mode->setCurrentIndex(1);
    emit mode->activated(1);
    EXPECT_TRUE(m_boxes.isEmpty()) << "only None and All Meetings left";

    // OK writes the flags of every row back into the type's section.
    for (int row = 1; row < grid->GetRowCount(); ++row) {
        // Typed in lower case on purpose: the Excluded flag checked below shows that the choice is
        // recognised regardless of case.
        if (grid->GetItemText(row, 0) == CString(u"Car Park"))
            grid->SetItemText(row, 1, CString(u"all meetings"));
    }
    page.OnOK();
    // "Car Park" now reads All Meetings, which is stored as Excluded 1 with IncludeWT 0. "Door"
    // was reset to None, so its IncludeWT goes from 0 back to 1.
    EXPECT_EQ(app.GetProfileInt(u"Brothers Custom0", u"Excluded", -1), 1);
    EXPECT_EQ(app.GetProfileInt(u"Brothers Custom0", u"IncludeWT", -1), 0);
    EXPECT_EQ(app.GetProfileInt(u"Brothers Custom2", u"IncludeWT", -1), 1);
    EXPECT_EQ(app.GetProfileInt(u"Brothers Custom2", u"IncludeTMS", -1), 1);
    EXPECT_EQ(app.GetProfileInt(u"Options", u"ReportMode", -1), 1);
}

TEST_F(SettingsWindowsTest, DayNamesOfALabelsFileLanguageComeFromItsLabelsOrTheLocale)
{
    CHalvornApp& app = m_env.App();
    const QString ini = m_dir.filePath(QStringLiteral("labels.ini"));
    // Day0 is Sunday. Day3 is left out, so the name at index 3 has to come from somewhere other
    // than the file.
    ServicesTestEnvironment::WriteBytes(ini, "[Days]\nDay0=Sondag\nDay1=Maandag\nDay2=Dinsdag\nDay4=Donderdag\n"
                                             "Day5=Vrydag\nDay6=Saterdag\n");
    ASSERT_TRUE(ReadLabelsFile(CString(ini), app.m_mapProgramLabels));
    // The language and the labels belong to the application object, so both are put back at the
    // end of the test.
    const int previous = app.m_nProgramLanguage;
    app.m_nProgramLanguage = 17;
    QWidget host;
    CSettingsGeneralPage page;
    ASSERT_TRUE(page.CreateAsChild(&host));
    auto* days = page.GetDlgItemAs<QComboBox>(IDC_GEN_WEEKLY_DAY);
    // Seven entries even though the file names six, so a missing label must not shorten the list.
    // Index 3 is Wednesday, which is also day 3 for QLocale, where Monday is 1.
    ASSERT_EQ(days->count(), 7);
    EXPECT_EQ(days->itemText(0), QStringLiteral("Sondag"));
    // A day the file lacks is named by the locale.
    EXPECT_EQ(days->itemText(3), QLocale(QStringLiteral("af")).dayName(3, QLocale::LongFormat)) << "the file lacks day index 3";
    app.m_nProgramLanguage = previous;
    app.m_mapProgramLabels.clear();
}

// Creates the page twice, with hints on and then off. The option is written before the second page
// is made, so that page is built with hints off.
TEST_F(SettingsWindowsTest, GeneralPageHintsFollowTheToolTipOption)
{
    QWidget host;
    {
        CSettingsGeneralPage page;
        ASSERT_TRUE(page.CreateAsChild(&host));
        host.show();
        // Resting on a control opens its balloon: the bold "Hint" over the text's own lines.
        const QString tip = HoverToolTip(page.GetDlgItem(IDC_GEN_CUSTOM_DATE));
        EXPECT_TRUE(tip.contains(QStringLiteral("<b>Hint</b>"))) << tip.toStdString();
        // The balloon is rich text: line breaks become <br>, and the empty line is kept as a
        // single space between two breaks.
        EXPECT_TRUE(tip.contains(QStringLiteral("customized dates<br>will be displayed.<br> <br>See the Help")))
            << tip.toStdString();
        // The same hint before it is turned into rich text, with plain line breaks.
        EXPECT_EQ(page.GetToolTip(8).GetPreparedText(page.GetDlgItem(IDC_GEN_CUSTOM_DATE)),
                  QStringLiteral("This is the format string that specifies how customized dates\nwill be displayed.\n \n"
                                 "See the Help topic for full details."));
        for (int id : {IDC_GEN_REPORT_MODE, IDC_GEN_WEEKLY_DAY, IDC_GEN_ATTENDANTS, IDC_GEN_MIKE, IDC_GEN_EXCLUDE_PLATFORM,
                       IDC_GEN_EXCLUDE_PLATFORM_MIKE, IDC_GEN_SOUND, IDC_GEN_USE_CUSTOM_DATE})
            EXPECT_TRUE(HoverToolTip(page.GetDlgItem(id)).contains(QStringLiteral("<b>Hint</b>"))) << id;
        // The loop has left the balloon on another control, so this one is opened again for the
        // picture.
        HoverToolTip(page.GetDlgItem(IDC_GEN_CUSTOM_DATE));
        for (QWidget* top : QApplication::topLevelWidgets())
            if (top->inherits("QTipLabel") && top->isVisible())
                GrabImage(top).save(QStringLiteral("/tmp/s58-settings-hint.png"));
        GrabImage(&host).save(QStringLiteral("/tmp/s58-settings-general.png"));
        host.hide();
    }
    // Removes the last balloon, so the checks for an empty hint cannot pick up a leftover one.
    QToolTip::hideText();
    m_env.App().WriteProfileInt(u"Options", u"ShowToolTips", 0);
    CSettingsGeneralPage quiet;
    ASSERT_TRUE(quiet.CreateAsChild(&host));
    host.show();
    EXPECT_TRUE(HoverToolTip(quiet.GetDlgItem(IDC_GEN_REPORT_MODE)).isEmpty());
    EXPECT_TRUE(HoverToolTip(quiet.GetDlgItem(IDC_GEN_CUSTOM_DATE)).isEmpty());
}

// Builds a small desktop of its own in a temporary folder, lets the page set the associations
// there, and reads the resulting list file.
TEST_F(SettingsWindowsTest, FileAssociationsAreWrittenThroughXdgMimeIntoThePrivateFolders)
{
    // A private desktop: the program's entry and another program that holds the types now.
    QTemporaryDir desktop;
    const QString config = desktop.filePath(QStringLiteral("config"));
    const QString applications = desktop.filePath(QStringLiteral("data/applications"));
    QDir().mkpath(config);
    QDir().mkpath(applications);
    QFile::copy(QStringLiteral(HALVORN_SOURCE_DIR "/resources/desktop/halvorn.desktop"), applications + QStringLiteral("/halvorn.desktop"));
    ServicesTestEnvironment::WriteBytes(applications + QStringLiteral("/other.desktop"),
                                        "[Desktop Entry]\nType=Application\nName=Other\nExec=true %f\n"
                                        "MimeType=application/x-halvorn-mwb;application/x-halvorn-tmbl;\n");
    // Both types start with the other program, which is why the button is enabled when the page
    // opens.
    ServicesTestEnvironment::WriteBytes(config + QStringLiteral("/mimeapps.list"),
                                        "[Default Applications]\napplication/x-halvorn-mwb=other.desktop\n"
                                        "application/x-halvorn-tmbl=other.desktop\n");
    // Environment variables belong to the whole process, so the old values are kept and put back
    // for the tests that follow.
    const QByteArray savedConfig = qgetenv("XDG_CONFIG_HOME");
    const QByteArray savedData = qgetenv("XDG_DATA_HOME");
    const QByteArray savedDesktop = qgetenv("XDG_CURRENT_DESKTOP");
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(config));
    qputenv("XDG_DATA_HOME", QFile::encodeName(desktop.filePath(QStringLiteral("data"))));
    // xdg-mime uses this variable to recognise the desktop and may then store associations another
    // way. Unset, it falls back to the generic list file read below.
    qunsetenv("XDG_CURRENT_DESKTOP");
    {
        QWidget host;
        CSettingsGeneralPage page;
        ASSERT_TRUE(page.CreateAsChild(&host));
        QWidget* button = page.GetDlgItem(IDC_GEN_FILE_ASSOCIATIONS);
        EXPECT_TRUE(button->isEnabled()) << "another program opens the schedules";
        page.GetDlgItemAs<QAbstractButton>(IDC_GEN_FILE_ASSOCIATIONS)->click();
        EXPECT_FALSE(button->isEnabled());
        // Asks the system again, so the test does not depend on the button's state alone.
        EXPECT_TRUE(AreFileAssociationsSet());
        QFile list(config + QStringLiteral("/mimeapps.list"));
        ASSERT_TRUE(list.open(QIODevice::ReadOnly));
        // The third type had no default before, so the click must also add missing entries and not
        // merely replace existing ones.
        const QByteArray text = list.readAll();
        for (const char* type : {"application/x-halvorn-mwb=halvorn.desktop", "application/x-halvorn-tmbl=halvorn.desktop",
                                 "application/x-halvorn-mwt=halvorn.desktop"})
            EXPECT_TRUE(text.contains(type)) << type << "\n" << text.constData();
        // Opened again, the page sees the associations and keeps the button disabled.
        CSettingsGeneralPage again;
        ASSERT_TRUE(again.CreateAsChild(&host));
        EXPECT_FALSE(again.GetDlgItem(IDC_GEN_FILE_ASSOCIATIONS)->isEnabled());
    }
    // Done after the pages are gone. A variable that was not set before comes back empty, which
    // the XDG rules treat as not set.
    qputenv("XDG_CONFIG_HOME", savedConfig);
    qputenv("XDG_DATA_HOME", savedData);
    // Written back just when it had a value; otherwise it stays unset, as it was.
    if (!savedDesktop.isEmpty())
        qputenv("XDG_CURRENT_DESKTOP", savedDesktop);
}

// Adds a bool to the fixture: true runs the test in the dark look, false in the light one.
class SettingsLookTest : public SettingsWindowsTest, public ::testing::WithParamInterface<bool>
{
};

// Opens the sheet, the about box and the system information in one look, saves pictures of them
// and fails on text that does not fit its control.
TEST_P(SettingsLookTest, Screenshots)
{
    // Holds the look until the end of the test, so the windows created further down get it as
    // well.
    ScopedUiLook look(GetParam());
    const QString suffix = GetParam() ? QStringLiteral("dark") : QStringLiteral("light");
    CSettingsSheet sheet;
    int shots = 0;
    WhenModalShown([&](QWidget* window) {
        for (int i = 0; i < sheet.GetPageCount(); ++i) {
            sheet.SetActivePage(i);
            // Lets the page finish its layout and painting; a picture taken straight after the
            // switch could show the old state.
            QCoreApplication::processEvents();
            GrabImage(window).save(QStringLiteral("/tmp/halvorn-settings-%1-%2.png").arg(i).arg(suffix));
            const QStringList cut = FindCutTexts(window);
            EXPECT_TRUE(cut.isEmpty()) << "page " << i << ":\n" << cut.join(QStringLiteral("\n")).toStdString();
            ++shots;
        }
        window->findChild<QPushButton*>(QStringLiteral("PropertySheetButton_%1").arg(IDCANCEL))->click();
    });
    sheet.DoModal();
    // Confirms that the modal code ran and went through at least three pages, since the checks
    // inside it say nothing if it did not.
    EXPECT_GE(shots, 3);
    CAboutDlg about;
    ASSERT_TRUE(about.Create());
    about.show();
    QCoreApplication::processEvents();
    const QImage image = GrabImage(&about);
    image.save(QStringLiteral("/tmp/halvorn-about-%1.png").arg(suffix));
    EXPECT_GT(image.width(), 200);
    const QStringList cut = FindCutTexts(&about);
    EXPECT_TRUE(cut.isEmpty()) << cut.join(QStringLiteral("\n")).toStdString();

    // System information: whole headings, and a label beside every value.
    CSystemInfoPage info;
    ASSERT_TRUE(info.Create());
    info.show();
    // The same bounded wait as in the about box test, because the grid is filled while events are
    // processed.
    for (int i = 0; i < 300 && info.IsGathering(); ++i) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        QThread::msleep(10);
    }
    QCoreApplication::processEvents();
    GrabImage(&info).save(QStringLiteral("/tmp/halvorn-sysinfo-%1.png").arg(suffix));
    const QStringList infoCut = FindCutTexts(&info);
    EXPECT_TRUE(infoCut.isEmpty()) << infoCut.join(QStringLiteral("\n")).toStdString();
    QTreeWidget* grid = info.GetGrid();
    for (int row = 0; row < grid->topLevelItemCount(); ++row) {
        const QTreeWidgetItem* item = grid->topLevelItem(row);
        // Fails just for a value with an empty first column. A label without a value is allowed.
        EXPECT_FALSE(item->text(0).isEmpty() && !item->text(1).isEmpty()) << "a value without its label in row " << row;
    }
}

// Bool() supplies false and true, so the test runs once in each look. The suffix in the file names
// keeps the pictures of the two runs apart.
INSTANTIATE_TEST_SUITE_P(Looks, SettingsLookTest, ::testing::Bool());

}  // namespace
