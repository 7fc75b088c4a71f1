// The main window as the user meets it: Create follows the chosen range, bold days, the group and
// schedule-type combos, recent documents, hand-overs by extension, the language menu and its looks.
#include "app/HalvornDlg.h"
#include "app/SettingsSheet.h"
#include "app/core/MainWindowRules.h"
#include "midweek/editor/ChristianLifeMinistryEditorDlg.h"
#include "databases/SpecialEventDlg.h"
#include "databases/SpecialEventManagerDlg.h"
#include "resources/dialogs/SpecialEventTemplates.h"
#include "rota/editor/CreateReportDlg.h"
#include "platform/afx/MessageBox.h"
#include "resources/dialogs/MainWindowTemplates.h"
#include "resources/dialogs/SettingsTemplates.h"
#include "services/HalvornApp.h"
#include "services/DataFolders.h"
#include "services/ProcessRunner.h"
#include "services/ToolsAccess.h"
#include "toolslib/ToolsLibrary.h"
#include "midweek/editor/core/TransferFileExchange.h"
#include "midweek/data/TransferOptions.h"
#include "services/Languages.h"
#include "services/WeekHelpers.h"
#include "ui/ComboBox.h"
#include "ui/DarkModeDateTimeCtrl.h"
#include "ui/DarkModeMFCLinkCtrl.h"
#include "ui/GridCtrl.h"
#include "ui/Hyperlink.h"
#include "ui/MyMonthCalCtrl.h"
#include "ui/PropertyGrid.h"
#include "ui/MessageRouting.h"
#include "ui/TextFitCheck.h"

#include "services/ServicesTestSupport.h"
#include "ui/UiTestSupport.h"
#include "ui/CommandPromptChecks.h"
#include "support/Waits.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QCalendarWidget>
#include <QDir>
#include <QEnterEvent>
#include <QFile>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QScreen>
#include <QStyle>
#include <QTableView>
#include <QStyleOptionComboBox>
#include <QToolBar>
#include <QToolButton>
#include <QToolTip>
#include <QTest>
#include <QWindow>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <map>
#include <memory>
#include <optional>

namespace {

// A midweek editor of March 2025 over the main window, without its browser view. However the test
// ends, the editor goes and the browser view is back for the next test.
struct MarchEditorOver
{
    explicit MarchEditorOver(CHalvornDlg& main)
    {
        CChristianLifeMinistryEditorDlg::s_bPreviewBrowser = false;
        editor = std::make_unique<CChristianLifeMinistryEditorDlg>(&main);
        editor->GetSchedule().m_dateStart = COleDateTime(2025, 3, 3, 0, 0, 0);
        editor->GetSchedule().m_dateEnd = COleDateTime(2025, 3, 30, 0, 0, 0);
        created = editor->Create(&main);
    }
    ~MarchEditorOver()
    {
        editor->DestroyWindow();
        editor.reset();
        CChristianLifeMinistryEditorDlg::s_bPreviewBrowser = true;
    }
    MarchEditorOver(const MarchEditorOver&) = delete;
    MarchEditorOver& operator=(const MarchEditorOver&) = delete;

    std::unique_ptr<CChristianLifeMinistryEditorDlg> editor;
    bool created = false;
};

class MainWindowTest : public ::testing::Test
{
protected:
    MainWindowTest()
    {
        QDir().mkpath(GetAppDataFolder().ToQString());
        // The default files start-up puts into a fresh data folder.
        for (const char* name : {"Reminders.XML", "AssignHistory.XML", "ForeignAssignHistory.XML"})
            QFile::copy(QStringLiteral(HALVORN_SOURCE_DIR "/resources/data/") + QLatin1String(name),
                        GetAppDataFolder().ToQString() + QLatin1String(name));
        m_previous = AfxSetMessageBoxHandler([this](const QString& text, UINT, UINT) {
            m_messages << text;
            RunEventLoopWhileBoxIsUp();
            return IDOK;
        });
        CHalvornDlg::SetEditorRunner([this](CChristianLifeMinistryEditorDlg& editor) {
            m_runs.push_back({editor.GetSchedule().m_dateStart, editor.GetSchedule().m_dateEnd, editor.m_bOpenExisting,
                              editor.m_strSchedulePath});
            m_transferImports << editor.m_strTransferImportPath.ToQString();
            return m_editorResult;
        });
        CHalvornDlg::SetRotaEditorRunner([this](CCreateReportDlg& editor) {
            m_rotaRuns.push_back(
                {editor.GetRota().m_dtStart, editor.GetRota().m_dtEnd, editor.m_bOpenFile != FALSE, editor.m_strFilePath});
            return IDCANCEL;
        });
        CHalvornDlg::SetRestartHandler([this] { ++m_restarts; });
    }
    ~MainWindowTest() override
    {
        m_window.reset();
        CHalvornDlg::SetEditorRunner(nullptr);
        CHalvornDlg::SetRotaEditorRunner(nullptr);
        CHalvornDlg::SetRestartHandler(nullptr);
        CHalvornDlg::SetFilePrompt(nullptr);
        AfxSetMessageBoxHandler(m_previous);
    }

    CHalvornDlg& Open()
    {
        m_window = std::make_unique<CHalvornDlg>();
        m_window->Create(nullptr);
        m_window->UpdateMenuState();
        m_messages.clear();
        return *m_window;
    }

    bool CreateEnabledEverywhere(bool expected)
    {
        CHalvornDlg& w = *m_window;
        w.UpdateMenuState();
        const bool menu = w.FindCommandAction(MainCmd::CreateMeetingSchedule)->isEnabled();
        const bool button = w.GetDlgItem(IDC_MAIN_CREATE_MEETING)->isEnabled();
        return menu == expected && button == expected;
    }

    CString WriteFile(const char16_t* name)
    {
        const CString path = GetAppDataFolder() + name;
        ServicesTestEnvironment::WriteBytes(path.ToQString(), "x");
        return path;
    }

    struct Run
    {
        COleDateTime start;
        COleDateTime end;
        bool open;
        CString path;
    };

    ServicesTestEnvironment m_env;
    ScopedUiLook m_look{false};
    MessageBoxHandler m_previous;
    QStringList m_messages;
    std::vector<Run> m_runs;
    std::vector<Run> m_rotaRuns;
    QStringList m_transferImports;
    INT_PTR m_editorResult = IDCANCEL;
    int m_restarts = 0;
    std::unique_ptr<CHalvornDlg> m_window;
};

TEST_F(MainWindowTest, CreateNeedsARangeOfTwoDaysOrMore)
{
    CHalvornDlg& w = Open();
    EXPECT_TRUE(CreateEnabledEverywhere(false));
    const COleDateTime now = COleDateTime::GetCurrentTime();
    const COleDateTime first(now.GetYear(), now.GetMonth(), 1, 0, 0, 0);
    const COleDateTime third = first + COleDateTimeSpan(2, 0, 0, 0);
    ASSERT_TRUE(w.GetCalendar()->SetSelRange(first, third));
    EXPECT_TRUE(CreateEnabledEverywhere(true));
    EXPECT_FALSE(w.GetRangeText().IsEmpty());
    // The duty rota's Create follows the same rule and opens a rota of the range.
    ASSERT_TRUE(w.GetDlgItem(IDC_MAIN_CREATE_ASSIGNMENTS)->isEnabled());
    static_cast<QPushButton*>(w.GetDlgItem(IDC_MAIN_CREATE_ASSIGNMENTS))->click();
    ASSERT_EQ(m_rotaRuns.size(), 1u);
    EXPECT_EQ(m_rotaRuns[0].start.ToQDate(), first.ToQDate());
    EXPECT_EQ(m_rotaRuns[0].end.ToQDate(), third.ToQDate());
    EXPECT_FALSE(m_rotaRuns[0].open);

    static_cast<QPushButton*>(w.GetDlgItem(IDC_MAIN_CREATE_MEETING))->click();
    ASSERT_EQ(m_runs.size(), 1u);
    EXPECT_EQ(m_runs[0].start.ToQDate(), first.ToQDate());
    EXPECT_EQ(m_runs[0].end.ToQDate(), third.ToQDate());
    EXPECT_FALSE(m_runs[0].open);

    ASSERT_TRUE(w.GetCalendar()->SetSelRange(third, third));
    EXPECT_TRUE(CreateEnabledEverywhere(false));
    EXPECT_FALSE(w.GetDlgItem(IDC_MAIN_CREATE_ASSIGNMENTS)->isEnabled());

    // An editor that closed for a group change asks for a new one.
    m_editorResult = 4123;
    w.OnCreateMeetingSchedule();
    m_editorResult = IDCANCEL;
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
    EXPECT_EQ(m_runs.size(), 3u);
}

TEST_F(MainWindowTest, SpecialEventsAndRemindersMakeDaysBold)
{
    CHalvornDlg& w = Open();
    const QDate day(w.GetCalendar()->yearShown(), w.GetCalendar()->monthShown(), 10);
    EXPECT_FALSE(w.GetCalendar()->m_dayState(day));
    m_env.App().m_mapSpecialEvents[COleDateTime(day).Format(u"%Y-%m-%d")] = SpecialEventInfo();
    ASSERT_NE(w.GetReminderStore(), nullptr);
    w.GetReminderStore()->AddReminder(DateToKey(COleDateTime(day.addDays(3))), u"Bring the keys");
    w.RefreshCalendarDayStates();
    EXPECT_TRUE(w.GetCalendar()->m_dayState(day));
    EXPECT_TRUE(w.GetCalendar()->m_dayState(day.addDays(3)));
    EXPECT_FALSE(w.GetCalendar()->m_dayState(day.addDays(1)));
}

// Changes the special-events manager applied stay applied when it is closed with Escape: the day
// marks follow them too.
TEST_F(MainWindowTest, SpecialEventsManagerClosedWithEscapeStillRefreshesTheDays)
{
    CHalvornDlg& w = Open();
    const QDate day(w.GetCalendar()->yearShown(), w.GetCalendar()->monthShown(), 12);
    ASSERT_FALSE(w.GetCalendar()->m_dayState(day));
    bool shown = false;
    WhenModalShownMatching([](QWidget* window) { return dynamic_cast<CSpecialEventManagerDlg*>(window) != nullptr; },
                           [&](QWidget* window) {
                               shown = true;
                               // What the manager's Apply stores.
                               SpecialEventInfo& event = m_env.App().m_mapSpecialEvents[SpecialEventKey(COleDateTime(day))];
                               event.EventDate = COleDateTime(day);
                               event.Description = u"Visit";
                               QTest::keyClick(window, Qt::Key_Escape);
                           });
    w.OnCommand(MainCmd::SpecialEvents);
    EXPECT_TRUE(shown);
    EXPECT_TRUE(w.GetCalendar()->m_dayState(day));
}

// The reminders command: the dialog writes the file itself, the window reloads its own store after
// it. A file that was damaged at start is kept aside and the window starts with an empty store.
TEST_F(MainWindowTest, RemindersCommandReloadsTheStoreSoBoldDaysFollow)
{
    const QString file = GetAppDataFolder().ToQString() + QStringLiteral("Reminders.XML");
    ASSERT_TRUE(ServicesTestEnvironment::WriteBytes(file, "<Reminders><W2024"));
    CHalvornDlg& w = Open();
    ASSERT_NE(w.GetReminderStore(), nullptr);
    EXPECT_TRUE(w.GetReminderStore()->Reminders().empty());
    EXPECT_TRUE(w.FindCommandAction(MainCmd::Reminders)->isEnabled());

    QDate day(w.GetCalendar()->yearShown(), w.GetCalendar()->monthShown(), 8);
    day = day.addDays(1 - day.dayOfWeek());
    ASSERT_TRUE(ServicesTestEnvironment::WriteBytes(
        file, QStringLiteral("<Reminders><W%1><![CDATA[Keys]]></W%1></Reminders>").arg(day.toString(QStringLiteral("yyyyMMdd"))).toUtf8()));
    QString caption;
    WhenModalShown([&caption](QWidget* dialog) {
        caption = dialog->windowTitle();
        static_cast<QDialog*>(dialog)->reject();
    });
    w.OnCommand(MainCmd::Reminders);
    EXPECT_FALSE(caption.isEmpty()) << "the reminders dialog was shown";
    ASSERT_NE(w.GetReminderStore(), nullptr);
    EXPECT_TRUE(w.GetCalendar()->m_dayState(day));
    EXPECT_EQ(w.GetCalendar()->m_reminderText(DateToKey(COleDateTime(day))), CString(u"Keys"));
}

TEST_F(MainWindowTest, GroupComboAsksOnlyForARealGroupAndNoRestores)
{
    SetForeignGroupLanguage(GetLanguageGroupCommand(1));
    CHalvornDlg& w = Open();
    auto* combo = w.GetDlgItemAs<CComboBox>(IDC_MAIN_GROUP_COMBO);
    ASSERT_NE(combo, nullptr);
    // Without foreign-group publishers the combo is off and the stored group was reset.
    EXPECT_FALSE(combo->isEnabled());
    EXPECT_EQ(GetForeignGroupLanguage(), GROUP_COMMAND_NONE);

    SetForeignGroupLanguage(GetLanguageGroupCommand(1));
    w.InitForeignGroupCombo();
    const int stored = combo->GetCurSel();
    ASSERT_GT(stored, 0);
    // Another group: the question, answered No, puts the stored group back.
    bool asked = false;
    WhenModalShown([&asked](QWidget* dialog) {
        asked = true;
        for (QAbstractButton* button : dialog->findChildren<QAbstractButton*>())
            if (button->text().remove(u'&') == QLatin1String("No"))
                button->click();
    });
    combo->SetCurSel(stored == 1 ? 2 : 1);
    w.OnGroupChanged();
    EXPECT_TRUE(asked);
    EXPECT_EQ(combo->GetCurSel(), stored);
    EXPECT_EQ(GetForeignGroupLanguage(), GetLanguageGroupCommand(1));

    // "None" switches at once.
    combo->SetCurSel(0);
    w.OnGroupChanged();
    EXPECT_EQ(GetForeignGroupLanguage(), GROUP_COMMAND_NONE);
}

TEST_F(MainWindowTest, ScheduleTypeComboSkipsDeletedTypes)
{
    m_env.App().WriteProfileInt(u"", u"NumScheduleTypes", 4);
    m_env.App().WriteProfileString(u"ScheduleType1", u"Description", u"Zeta Hall");
    m_env.App().WriteProfileString(u"ScheduleType2", u"Description", u"*** DELETED ***");
    m_env.App().WriteProfileString(u"ScheduleType3", u"Description", u"Alpha Hall");
    m_env.App().WriteProfileString(u"ScheduleType4", u"Description", u"beta Hall");
    m_env.App().SetActiveScheduleType(3);
    CHalvornDlg& w = Open();
    auto* combo = w.GetDlgItemAs<CComboBox>(IDC_MAIN_SCHEDULE_TYPE);
    ASSERT_EQ(combo->GetCount(), 4);
    EXPECT_EQ(combo->GetLBText(0), u"(Default)");
    EXPECT_EQ(combo->GetLBText(1), u"Alpha Hall");
    EXPECT_EQ(combo->GetLBText(2), u"beta Hall") << "sorted without regard to case";
    EXPECT_EQ(combo->GetLBText(3), u"Zeta Hall");
    EXPECT_EQ(combo->GetCurSel(), 1);
    combo->SetCurSel(3);
    w.OnScheduleTypeChanged();
    EXPECT_EQ(m_env.App().GetActiveScheduleType(), 1);
}

TEST_F(MainWindowTest, RecentDocumentsKeepEightAndDropMissingFiles)
{
    CHalvornDlg& w = Open();
    for (int i = 1; i <= 9; ++i) {
        CString name;
        name.Format(u"Week%d.MWB", i);
        w.OnUpdateMostRecentList(WriteFile(name));
    }
    CRecentFileList& app = GetAppRecentFileList();
    app.ReadList();
    EXPECT_EQ(app.GetSize(), 8);
    ASSERT_EQ(w.GetMidweekRecentList()->GetSize(), 9);
    EXPECT_EQ(w.GetMidweekEditMenu()->actions().size(), 9);

    // The newest is opened; a file that has gone is reported and dropped.
    w.OnOpenRecentFile(0);
    ASSERT_EQ(m_runs.size(), 1u);
    EXPECT_TRUE(m_runs[0].open);
    EXPECT_EQ(m_runs[0].path, GetAppDataFolder() + u"Week9.MWB");
    QFile::remove((GetAppDataFolder() + u"Week8.MWB").ToQString());
    app.ReadList();
    ASSERT_EQ(app[1], GetAppDataFolder() + u"Week8.MWB");
    w.OnOpenRecentFile(1);
    EXPECT_EQ(m_runs.size(), 1u);
    EXPECT_EQ(m_messages.size(), 1);
    app.ReadList();
    EXPECT_EQ(app.GetSize(), 7);

    // The same through the Edit button's own list.
    const int before = w.GetMidweekRecentList()->GetSize();
    w.OnEditMeetingButton(static_cast<int>(MainCmd::RecentFileList) + 1);
    EXPECT_EQ(w.GetMidweekRecentList()->GetSize(), before - 1);
}

// A name with "&" shows as typed wherever the main window puts it on a control that takes "&" for
// the mark of a key: the local congregation's link, the File menu's recent files and the Edit
// button's list. What the control shows is its text with the key marks taken out.
TEST_F(MainWindowTest, NamesWithAnAmpersandShowAsTyped)
{
    const auto shown = [](QString text) {
        text.replace(QStringLiteral("&&"), QStringLiteral("\x01"));
        text.remove(QLatin1Char('&'));
        return text.replace(QLatin1Char('\x01'), QLatin1Char('&'));
    };
    auto tools = std::make_shared<ToolsLib::CToolsLibrary>();
    tools->OpenCongregationDatabase(GetAppDataFolder() + u"HLVN_CongregationDatabase.XML");
    IToolsLibraryPtr library = tools;
    ToolsLib::CongregationPtr local;
    ASSERT_TRUE(ToolsAddCongregation(library, CString(u"N\u00F8rd & S\u00FCd"), local));
    local->SetLocal(true);
    ASSERT_TRUE(ToolsSaveCongregationDatabase(library));
    m_env.App().m_pToolsLibrary = library;

    CHalvornDlg& w = Open();
    w.show();
    w.OnUpdateMostRecentList(WriteFile(u"Smith & Sons.MWB"));
    QCoreApplication::processEvents();
    // The File menu as the user opens it.
    QMenu* file = w.GetMenu()->actions().front()->menu();
    ASSERT_NE(file, nullptr);
    file->popup(w.mapToGlobal(QPoint(0, 0)));
    QStringList fileMenu;
    for (QAction* action : file->actions())
        if (GetCommandId(action) == MainCmd::RecentFileList && action->isVisible())
            fileMenu << action->text();
    file->close();
    ASSERT_EQ(fileMenu.size(), 1);
    ASSERT_FALSE(w.GetMidweekEditMenu()->actions().isEmpty());
    const QString link = w.GetCongregationLink()->GetWindowText().ToQString();
    const QString editButton = w.GetMidweekEditMenu()->actions().front()->text();
    EXPECT_EQ(shown(link).toStdString(), "N\u00F8rd & S\u00FCd");
    EXPECT_TRUE(shown(fileMenu.front()).startsWith(QStringLiteral("1 "))) << shown(fileMenu.front()).toStdString();
    EXPECT_TRUE(fileMenu.front().startsWith(QStringLiteral("&1 "))) << "the number keeps its key";
    for (const QString& recent : {fileMenu.front(), editButton})
        EXPECT_TRUE(shown(recent).endsWith(QStringLiteral("Smith & Sons.MWB"))) << shown(recent).toStdString();
    EXPECT_EQ(w.GetCongregationLink()->GetURL(), CString(u"N\u00F8rd & S\u00FCd")) << "the link still names it";
    m_env.App().m_pToolsLibrary = nullptr;
}

TEST_F(MainWindowTest, HandedOverDocumentsOpenByTheirExtension)
{
    CHalvornDlg& w = Open();
    const CString schedule = WriteFile(u"HandedOver.mwb");
    EXPECT_TRUE(w.OnCopyData(schedule));
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
    ASSERT_EQ(m_runs.size(), 1u);
    EXPECT_TRUE(m_runs[0].open);
    EXPECT_EQ(m_runs[0].path, schedule);
    // The held document is given up once it was opened: the next Edit asks for a file.
    bool asked = false;
    CHalvornDlg::SetFilePrompt([&asked](QWidget*, UINT, const CString&, CString&) {
        asked = true;
        return IDCANCEL;
    });
    w.OnEditMeetingSchedule();
    EXPECT_TRUE(asked);
    EXPECT_EQ(m_runs.size(), 1u);

    // A duty rota opens in its editor, once; another kind is ignored.
    const CString rota = WriteFile(u"Rota.TMBL");
    EXPECT_TRUE(w.OnCopyData(rota));
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
    ASSERT_EQ(m_rotaRuns.size(), 1u);
    EXPECT_TRUE(m_rotaRuns[0].open);
    EXPECT_EQ(m_rotaRuns[0].path, rota);
    EXPECT_EQ((*w.GetDutyRotaRecentList())[0], rota);
    // Its Edit button's list opens it again; once the file has gone it is reported and dropped.
    const int listed = w.GetDutyRotaRecentList()->GetSize();
    w.OnEditAssignmentsButton(static_cast<int>(MainCmd::RecentFileList));
    ASSERT_EQ(m_rotaRuns.size(), 2u);
    EXPECT_EQ(m_rotaRuns[1].path, rota);
    QFile::remove(rota.ToQString());
    w.OnEditAssignmentsButton(static_cast<int>(MainCmd::RecentFileList));
    EXPECT_EQ(m_rotaRuns.size(), 2u);
    ASSERT_EQ(m_messages.size(), 1);
    EXPECT_EQ(w.GetDutyRotaRecentList()->GetSize(), listed - 1);
    m_messages.clear();
    m_rotaRuns.pop_back();
    EXPECT_TRUE(w.OnCopyData(WriteFile(u"notes.txt")));
    QCoreApplication::processEvents();
    EXPECT_EQ(m_runs.size(), 1u);
    EXPECT_EQ(m_rotaRuns.size(), 1u);
    EXPECT_TRUE(m_messages.isEmpty());
}

// A transfer file from the file manager or a second start opens the midweek editor over the file's
// weeks, which then imports it; a damaged one is reported and opens nothing.
TEST_F(MainWindowTest, HandedOverTransferFileOpensTheEditorsTransferImport)
{
    CHalvornDlg& w = Open();
    const COleDateTime monday(2026, 3, 2, 0, 0, 0);
    std::vector<std::unique_ptr<CChristianLifeMinistryEntry>> weeks;
    for (int i = 0; i < 2; ++i) {
        weeks.push_back(std::make_unique<CChristianLifeMinistryEntry>(true));
        weeks.back()->WeekDate = monday + COleDateTimeSpan(7 * i, 0, 0, 0);
    }
    TransferOptions options;
    options.Midweek = true;
    options.Weeks = {monday, monday + COleDateTimeSpan(7, 0, 0, 0)};
    const CString transfer = GetAppDataFolder() + u"From the other PC.MWT";
    ASSERT_TRUE(ExportTransferFile({weeks[0].get(), weeks[1].get()}, transfer, options));

    EXPECT_TRUE(w.OnCopyData(transfer));
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
    ASSERT_EQ(m_runs.size(), 1u);
    EXPECT_EQ(m_transferImports, QStringList{transfer.ToQString()});
    EXPECT_FALSE(m_runs[0].open) << "a new schedule, not a saved one";
    EXPECT_EQ(m_runs[0].start, monday);
    EXPECT_EQ(m_runs[0].end, monday + COleDateTimeSpan(13, 0, 0, 0));
    EXPECT_TRUE(m_messages.isEmpty()) << m_messages.join(u'|').toStdString();

    const CString damaged = WriteFile(u"Damaged.mwt");
    EXPECT_TRUE(w.OnCopyData(damaged));
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
    EXPECT_EQ(m_runs.size(), 1u);
    EXPECT_EQ(m_messages.size(), 1);
}

// The Help menu's web pages open the addresses of the product settings; without one an item is
// greyed and its tip says why.
TEST_F(MainWindowTest, WebPagesFollowTheirProductAddresses)
{
    CHalvornDlg& w = Open();
    for (const WebPageCommand& page : WebPageCommands()) {
        QAction* action = w.FindCommandAction(page.command);
        ASSERT_NE(action, nullptr) << page.command;
        EXPECT_FALSE(action->isEnabled()) << page.command;
        EXPECT_EQ(action->toolTip(), WebPageUnsetTip().ToQString()) << page.command;
    }
    ServicesTestEnvironment::WriteBytes(GetCommonAppDataFolder().ToQString() + QStringLiteral("Product.ini"),
                                        "[Product]\nNewsletterPage=https://example.org/news\n"
                                        "UserReviewPage=https://example.org/review\nIssueTracker=https://example.org/issues\n"
                                        "RemoteSupportPage=https://example.org/remote\n");
    CapturedDesktopOpens desktop;
    w.UpdateMenuState();
    for (const WebPageCommand& page : WebPageCommands()) {
        QAction* action = w.FindCommandAction(page.command);
        EXPECT_TRUE(action->isEnabled()) << page.command;
        EXPECT_NE(action->toolTip(), WebPageUnsetTip().ToQString()) << page.command;
        action->trigger();
    }
    EXPECT_EQ(desktop.opened, (QStringList{"https://example.org/news", "https://example.org/review", "https://example.org/issues",
                                   "https://example.org/remote"}));
}

TEST_F(MainWindowTest, CreateOpensTheDutyRotaEditorOnTheRange)
{
    CHalvornDlg& w = Open();
    const COleDateTime now = COleDateTime::GetCurrentTime();
    const COleDateTime first(now.GetYear(), now.GetMonth(), 1, 0, 0, 0);
    ASSERT_TRUE(w.GetCalendar()->SetSelRange(first, first + COleDateTimeSpan(2, 0, 0, 0)));
    w.OnRangeChanged();
    QString title;
    int rows = 0;
    CHalvornDlg::SetRotaEditorRunner([&](CCreateReportDlg& editor) {
        editor.Create();
        title = editor.windowTitle();
        rows = editor.GetGrid()->GetRowCount();
        editor.DestroyWindow();
        return IDCANCEL;
    });
    w.OnCreateAssignmentsSchedule();
    EXPECT_EQ(title, QStringLiteral("Assignments Editor [Untitled]"));
    // The heading row, the meetings of three days at most and the notes row.
    EXPECT_GE(rows, 2);
    EXPECT_LE(rows, 4);
}

// A quarter's duty rota opened from the main window fills itself from its Auto Assign menu.
TEST_F(MainWindowTest, DutyRotaOfAQuarterAutoAssignsFromItsMenu)
{
    CHalvornDlg& w = Open();
    const COleDateTime now = COleDateTime::GetCurrentTime();
    const COleDateTime first(now.GetYear(), now.GetMonth(), 1, 0, 0, 0);
    ASSERT_TRUE(w.GetCalendar()->SetSelRange(first, first + COleDateTimeSpan(88, 0, 0, 0)));
    w.OnRangeChanged();
    int filled = 0;
    int meetings = 0;
    CHalvornDlg::SetRotaEditorRunner([&](CCreateReportDlg& editor) {
        editor.Create();
        CDutyRota& rota = editor.GetRota();
        rota.m_arrSoundNames = {CString(u"Aaron Bell"), CString(u"Ben Carter")};
        rota.m_arrPlatformNames = {CString(u"Dan Evans"), CString(u"Eli Ford")};
        rota.RefreshAssignmentCells();
        editor.RefreshGrid();
        QAction* command = nullptr;
        for (QAction* menu : editor.GetMenu()->actions())
            for (QAction* item : menu->menu() ? menu->menu()->actions() : QList<QAction*>())
                if (item->text().remove(QLatin1Char('&')) == QStringLiteral("Auto Assign"))
                    command = item;
        if (command)
            command->trigger();
        for (int r = 1; r < rota.GetDataRowEnd(); ++r) {
            ++meetings;
            if (!editor.GetGrid()->GetItemText(r, rota.ColumnOf(1)).IsEmpty()
                && !editor.GetGrid()->GetItemText(r, rota.ColumnOf(5)).IsEmpty())
                ++filled;
        }
        editor.resize(1100, 640);
        editor.show();
        QCoreApplication::processEvents();
        editor.grab().save(QStringLiteral("/tmp/duty-rota-quarter-from-main-window.png"));
        editor.DestroyWindow();
        return IDCANCEL;
    });
    w.OnCreateAssignmentsSchedule();
    EXPECT_GT(meetings, 20);
    EXPECT_EQ(filled, meetings);
}

// The duty rota's Set Special Event runs the special event dialog with the row's date; the event
// goes into the database that every schedule reads, and the row becomes the event's.
TEST_F(MainWindowTest, DutyRotaSetsASpecialEventThroughTheEventDialog)
{
    CHalvornDlg& w = Open();
    const COleDateTime now = COleDateTime::GetCurrentTime();
    const COleDateTime first(now.GetYear(), now.GetMonth(), 1, 0, 0, 0);
    ASSERT_TRUE(w.GetCalendar()->SetSelRange(first, first + COleDateTimeSpan(13, 0, 0, 0)));
    w.OnRangeChanged();
    COleDateTime date;
    int kind = -1;
    bool dateLocked = false;
    CHalvornDlg::SetRotaEditorRunner([&](CCreateReportDlg& editor) {
        editor.Create();
        editor.GetGrid()->SetFocusCell(1, 1);
        date = editor.GetRota().GetRowDate(1);
        WhenModalShownMatching([](QWidget* window) { return qobject_cast<CSpecialEventDlg*>(window) != nullptr; },
                               [&dateLocked](QWidget* window) {
                                   auto* dialog = static_cast<CSpecialEventDlg*>(window);
                                   dateLocked = !dialog->GetDlgItem(IDC_SE_DATE)->isEnabled();
                                   for (QPushButton* button : dialog->findChildren<QPushButton*>())
                                       if (button->text().remove(u'&') == QStringLiteral("OK"))
                                           button->click();
                               });
        editor.OnSetSpecialEvent();
        kind = editor.GetRota().GetRowKind(1);
        editor.DestroyWindow();
        return IDCANCEL;
    });
    w.OnCreateAssignmentsSchedule();
    EXPECT_TRUE(dateLocked);
    EXPECT_EQ(kind, RowSpecialEvent);
    EXPECT_EQ(m_env.App().m_mapSpecialEvents.count(SpecialEventKey(date)), 1u);
}

TEST_F(MainWindowTest, DamagedScheduleGivesAMessageAndTheWindowStays)
{
    CHalvornDlg::SetEditorRunner(nullptr);
    CHalvornDlg& w = Open();
    const CString damaged = WriteFile(u"Damaged.MWB");
    w.OnOpenDocumentMessage(damaged);
    ASSERT_FALSE(m_messages.isEmpty());
    EXPECT_TRUE(m_messages.join(u'\n').contains(QStringLiteral("Damaged.MWB")));
    EXPECT_TRUE(w.isVisible());
}

TEST_F(MainWindowTest, LanguageMenuChecksTheRunningLanguageAndRestartsOnAChange)
{
    m_env.App().m_nProgramLanguage = 1;
    CHalvornDlg& w = Open();
    EXPECT_TRUE(w.FindCommandAction(32813)->isChecked());
    EXPECT_FALSE(w.FindCommandAction(32812)->isChecked());
    EXPECT_TRUE(w.FindCommandAction(MainCmd::AppearanceLight)->isChecked());

    w.OnCommand(32813);
    EXPECT_EQ(m_restarts, 0);
    w.OnCommand(MainCmd::AppearanceLight);
    EXPECT_EQ(m_restarts, 0);

    // Clicked items: each runs its command once, not once per route.
    m_messages.clear();
    w.FindCommandAction(35410)->trigger();  // a partial translation
    EXPECT_EQ(m_restarts, 1);
    // Its menus and windows are not shipped: said once, in English, before the restart.
    ASSERT_EQ(m_messages.size(), 2);
    EXPECT_TRUE(m_messages[0].startsWith(QStringLiteral("Halvorn's menus and windows are not translated into Cibemba")))
        << m_messages[0].toStdString();
    EXPECT_EQ(m_env.App().GetProfileInt(u"Options", u"Language", -1), 53);
    w.FindCommandAction(MainCmd::AppearanceDark)->trigger();
    EXPECT_EQ(m_restarts, 2);
    EXPECT_EQ(m_env.App().GetProfileInt(u"Options", u"Theme_UseDarkMode", -1), 2);
    w.UpdateMenuState();
    EXPECT_TRUE(w.FindCommandAction(MainCmd::AppearanceDark)->isChecked());

    // Commands whose screens come later are greyed, never silent.
    EXPECT_FALSE(w.FindCommandAction(MainCmd::TalksUpdate)->isEnabled());
    EXPECT_TRUE(w.FindCommandAction(MainCmd::TalksManage)->isEnabled());
    EXPECT_TRUE(w.FindCommandAction(MainCmd::Publishers)->isEnabled());
    EXPECT_FALSE(w.FindCommandAction(MainCmd::CheckForUpdate)->isEnabled());
    EXPECT_TRUE(w.FindCommandAction(MainCmd::EditMeetingSchedule)->isEnabled());
}

// What an item's update handler decides, without touching the item.
class RecordingCmdUI : public CCmdUI
{
public:
    explicit RecordingCmdUI(UINT id) : CCmdUI(id, nullptr, nullptr) {}
    void Enable(BOOL on) override
    {
        CCmdUI::Enable(on);
        enabled = on != FALSE;
    }
    void SetCheck(int) override {}
    void SetText(const CString&) override {}
    bool enabled = false;
};

// Every command item of a window's menu bar: enabled exactly when that window's update handler says
// so, or, without one, when the window's own command route runs the command.
void ExpectMenuFollowsItsWindow(DarkModeTools::CDarkModeDialogEx& window, const char* name)
{
    ASSERT_NE(window.GetMenu(), nullptr) << name;
    int checked = 0;
    std::function<void(const QList<QAction*>&)> walk = [&](const QList<QAction*>& actions) {
        for (QAction* action : actions) {
            if (action->isSeparator())
                continue;
            if (action->menu()) {
                walk(action->menu()->actions());
                continue;
            }
            const UINT id = GetCommandId(action);
            if (id == 0)
                continue;
            bool expected = window.CanRouteCommand(id);
            if (window.GetMessageMap().HasUpdateHandler(id)) {
                RecordingCmdUI probe(id);
                window.GetMessageMap().DispatchUpdate(&probe);
                if (!probe.m_bEnableChanged)
                    continue;
                expected = probe.enabled;
            }
            ++checked;
            EXPECT_EQ(action->isEnabled(), expected) << name << ": " << id << " " << action->text().toStdString();
        }
    };
    walk(window.GetMenu()->actions());
    EXPECT_GT(checked, 20) << name;
}

// The main window and a midweek editor opened over it (its child, as the program opens it): each
// window's idle turn sets the state of its own items only, whichever turn comes last.
// The table of commands with a screen, which greys links and buttons outside the menus, must name
// exactly the menu commands that the main window runs.
TEST_F(MainWindowTest, CommandScreenTableAgreesWithTheCommandsTheWindowRuns)
{
    CHalvornDlg& main = Open();
    int checked = 0;
    for (QAction* action : main.GetMenu()->findChildren<QAction*>()) {
        const UINT id = GetCommandId(action);
        if (id == 0 || action->menu() || action->isSeparator())
            continue;
        ++checked;
        EXPECT_EQ(IsCommandScreenAvailable(id), main.GetMessageMap().HasCommandHandler(id))
            << id << " " << action->text().toStdString();
    }
    EXPECT_GT(checked, 30);
}

TEST_F(MainWindowTest, MenuItemsAreEnabledExactlyWhenTheirWindowRunsTheCommand)
{
    CHalvornDlg& main = Open();
    main.show();
    MarchEditorOver march(main);
    ASSERT_TRUE(march.created);
    CChristianLifeMinistryEditorDlg* editor = march.editor.get();
    editor->show();
    QCoreApplication::processEvents();
    RunIdleHandlers();
    // The main window's turn once more, after the editor's.
    UpdateDialogControls(&main, main.GetMessageMap(), false, [&main](UINT id) { return main.CanRouteCommand(id); });
    main.UpdateMenuState();

    ExpectMenuFollowsItsWindow(*editor, "editor");
    // Print, the exports, PDF Settings, Close, Auto Assign and its Settings: all run in the editor.
    for (UINT id : {57609u, 35448u, 35449u, 35452u, 35453u, 35458u, 2u, 32893u, 32888u}) {
        QAction* found = nullptr;
        for (QAction* action : editor->GetMenu()->findChildren<QAction*>())
            if (GetCommandId(action) == id && !action->menu())
                found = action;
        ASSERT_NE(found, nullptr) << id;
        EXPECT_TRUE(found->isEnabled()) << id << " " << found->text().toStdString();
    }
    ExpectMenuFollowsItsWindow(main, "main window");
}

// Names such as "Durav Uderizoz Uvadoro" tell a new user nothing: every menu item and tool-bar
// button of the main window and the two editors opened from it says what it does, in the status bar
// while the pointer rests on it and in its tool tip.
TEST_F(MainWindowTest, EveryMenuItemAndToolBarButtonSaysWhatItDoes)
{
    CHalvornDlg& main = Open();
    main.show();
    MarchEditorOver march(main);
    ASSERT_TRUE(march.created);
    CChristianLifeMinistryEditorDlg* editor = march.editor.get();
    CCreateReportDlg rota;
    rota.SetDateRange(COleDateTime(2025, 3, 3, 0, 0, 0), COleDateTime(2025, 3, 30, 0, 0, 0));
    ASSERT_TRUE(rota.Create());
    RunIdleHandlers();
    EXPECT_EQ(prompt_checks::ItemsWithoutPrompt(&main).join(u'\n').toStdString(), "");
    EXPECT_EQ(prompt_checks::ItemsWithoutPrompt(editor).join(u'\n').toStdString(), "");
    EXPECT_EQ(prompt_checks::ItemsWithoutPrompt(&rota).join(u'\n').toStdString(), "");

    // The pointer on the field-ministry button: its name and what it opens, and the prompt in the
    // status bar until the pointer leaves.
    auto* toolBar = main.findChild<QToolBar*>();
    ASSERT_NE(toolBar, nullptr);
    QAction* button = nullptr;
    for (QAction* action : toolBar->actions())
        if (GetCommandId(action) == MainCmd::FieldMinistry)
            button = action;
    ASSERT_NE(button, nullptr);
    EXPECT_TRUE(button->toolTip().startsWith(QStringLiteral("Durav Uderizoz Uvadoro\n"))) << button->toolTip().toStdString();
    // Buttons whose menu item is a short caption in a sub-menu name the window they open.
    const std::map<UINT, QString> names = {{MainCmd::Publishers, QStringLiteral("Publishers Database")},
                                           {MainCmd::CongregationsManage, QStringLiteral("Congregation Manager")},
                                           {MainCmd::TalksManage, QStringLiteral("Manage Orvastel")},
                                           {MainCmd::Help, QStringLiteral("Help")}};
    for (QAction* action : toolBar->actions()) {
        if (const auto name = names.find(GetCommandId(action)); name != names.end()) {
            EXPECT_EQ(action->toolTip().section(u'\n', 0, 0), name->second) << name->first;
        }
    }
    DarkModeTools::CDarkModeStatusBar* statusBar = nullptr;
    for (QWidget* child : main.findChildren<QWidget*>())
        if (auto* bar = dynamic_cast<DarkModeTools::CDarkModeStatusBar*>(child); bar && bar->window() == &main)
            statusBar = bar;
    ASSERT_NE(statusBar, nullptr);
    QWidget* face = toolBar->widgetForAction(button);
    ASSERT_NE(face, nullptr);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&main));
    QTest::mouseMove(main.GetDlgItem(IDC_MAIN_CALENDAR));
    QTest::mouseMove(face, face->rect().center());
    EXPECT_TRUE(test_support::WaitUntil([&] { return statusBar->GetPromptText() == button->statusTip(); },
                                        QStringLiteral("the button's prompt in the status bar")));
    QTest::mouseMove(main.GetDlgItem(IDC_MAIN_CALENDAR));
    EXPECT_TRUE(test_support::WaitUntil([&] { return statusBar->GetPromptText().isEmpty(); },
                                        QStringLiteral("the status bar's prompt to clear")));

    rota.DestroyWindow();
}

// One Escape (or a stray Enter) does not end the program; the close box still asks as before.
TEST_F(MainWindowTest, EscapeAndEnterDoNotCloseTheMainWindow)
{
    CHalvornDlg& w = Open();
    w.show();
    for (const int key : {int(Qt::Key_Escape), int(Qt::Key_Return), int(Qt::Key_Enter)}) {
        QTest::keyClick(&w, static_cast<Qt::Key>(key));
        QCoreApplication::processEvents();
        EXPECT_TRUE(w.isVisible()) << key;
    }
}

// Links that lead nowhere are not offered as links: the reference without a library address is
// not shown, and "Add Congregation" without the congregation manager reads as plain grey text.
TEST_F(MainWindowTest, LinksThatLeadNowhereAreNotOffered)
{
    CHalvornDlg& w = Open();
    w.show();
    QCoreApplication::processEvents();
    auto* reference = w.GetDlgItemAs<DarkModeTools::CDarkModeMFCLinkCtrl>(IDC_MAIN_REFERENCE_LINK);
    ASSERT_NE(reference, nullptr);
    if (reference->GetURL().IsEmpty()) {
        EXPECT_FALSE(reference->isVisible());
        EXPECT_FALSE(w.GetDlgItem(IDC_MAIN_PICTURE)->isVisible()) << "the link's picture goes with it";
    }
    else
        EXPECT_TRUE(reference->isVisible());
    DarkModeTools::CDarkModeMFCLinkCtrl* congregation = w.GetCongregationLink();
    ASSERT_NE(congregation, nullptr);
    if (!congregation->isEnabled()) {
        EXPECT_EQ(congregation->cursor().shape(), Qt::ArrowCursor);
        const QImage image = GrabImage(congregation);
        const QColor link = DarkModeTools::ToQColor(congregation->GetCurrentTextColour());
        bool linkColoured = false;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                {
                    const QColor c(image.pixel(x, y));
                    linkColoured = linkColoured || (std::abs(c.red() - link.red()) + std::abs(c.green() - link.green()) +
                                                    std::abs(c.blue() - link.blue()) < 60);
                }
        EXPECT_FALSE(linkColoured) << "a disabled link is drawn in the link colour";
    }
}

// With a library address the reference link shows in the window's font, underlines under the
// mouse in that same face, and opens the library from a click or from Space.
TEST_F(MainWindowTest, ReferenceLinkOpensTheLibraryInTheWindowsFont)
{
    ServicesTestEnvironment::WriteBytes(GetCommonAppDataFolder().ToQString() + QStringLiteral("Product.ini"),
                                        "[Product]\nLibraryAddress=https://lib.example.org/od\n"
                                        "LibraryTitle=Online Library\n");
    CHalvornDlg& w = Open();
    w.show();
    QCoreApplication::processEvents();
    auto* link = w.GetDlgItemAs<CHyperlink>(IDC_MAIN_REFERENCE_LINK);
    ASSERT_NE(link, nullptr);
    ASSERT_TRUE(link->isVisible());
    EXPECT_EQ(link->GetWindowText(), CString(u"od 9:42-44"));
    EXPECT_EQ(link->toolTip(), QStringLiteral("Online Library"));
    link->repaint();
    EXPECT_EQ(link->GetLinkFont().family(), w.GetClientArea()->font().family());
    EXPECT_FALSE(link->CurrentFont().underline());
    QTest::mouseMove(link, link->rect().center());
    QEnterEvent enter(link->rect().center(), link->mapToGlobal(link->rect().center()),
                      link->mapToGlobal(link->rect().center()));
    QApplication::sendEvent(link, &enter);
    EXPECT_TRUE(link->CurrentFont().underline());
    EXPECT_EQ(link->CurrentFont().family(), link->GetLinkFont().family());
    EXPECT_EQ(link->CurrentFont().pixelSize(), link->GetLinkFont().pixelSize());
    GrabImage(&w).save(QStringLiteral("/tmp/s58-main-reference-link.png"));

    CapturedDesktopOpens desktop;
    QTest::mouseClick(link, Qt::LeftButton, {}, link->rect().center());
    link->setFocus();
    QTest::keyClick(link, Qt::Key_Space);
    EXPECT_EQ(desktop.opened, (QStringList{"https://lib.example.org/od", "https://lib.example.org/od"}));
}

// Whether the item shows a line that the plain bar does not: a run of pixels of one row, at least
// three long, painted over what was the item's background.
bool HasNewLine(const QImage& plain, const QImage& shown, const QRect& item)
{
    const QRgb background = plain.pixel(item.left() + 2, item.top() + 2);
    for (int y = item.top(); y <= item.bottom(); ++y) {
        int run = 0;
        for (int x = item.left(); x <= item.right(); ++x) {
            run = plain.pixel(x, y) == background && shown.pixel(x, y) != background ? run + 1 : 0;
            if (run >= 3)
                return true;
        }
    }
    return false;
}

// Dark look: Alt, typed where the keyboard is, underlines every item's accelerator while it is held
// and while the bar is then worked from the keyboard; Esc gives the bar back as it was.
TEST_F(MainWindowTest, AltUnderlinesTheAcceleratorsOfTheDarkMenuBar)
{
    ScopedUiLook dark(true);
    CHalvornDlg& w = Open();
    w.show();
    auto* bar = w.findChild<QMenuBar*>();
    ASSERT_NE(bar, nullptr);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
    QWidget* focus = QApplication::focusWidget();
    ASSERT_NE(focus, nullptr);
    ASSERT_NE(focus, bar);
    // What the screen shows of the bar once the window has painted what it was to paint: the bar is
    // not asked to paint again for the picture.
    const auto painted = [&w, bar] {
        for (int n = 0; n < 3; ++n) {
            QCoreApplication::sendPostedEvents();
            QCoreApplication::processEvents();
        }
        const QPoint at = bar->mapTo(&w, QPoint(0, 0));
        return w.screen()->grabWindow(w.winId(), at.x(), at.y(), bar->width(), bar->height()).toImage().convertToFormat(QImage::Format_RGB32);
    };
    const QImage plain = painted();
    const QList<QAction*> items = bar->actions();
    ASSERT_GE(items.size(), 4);
    // An underline in every item (from the first one on).
    const auto underlined = [&](const QImage& shown, int from) {
        for (int n = from; n < items.size(); ++n) {
            if (!HasNewLine(plain, shown, bar->actionGeometry(items[n])))
                return ::testing::AssertionFailure() << items[n]->text().toStdString() << " shows no underline";
        }
        return ::testing::AssertionSuccess();
    };

    QTest::keyPress(focus, Qt::Key_Alt, Qt::AltModifier);
    EXPECT_TRUE(underlined(painted(), 0)) << "Alt held";
    QTest::keyRelease(focus, Qt::Key_Alt, Qt::NoModifier);
    ASSERT_TRUE(bar->hasFocus()) << "Alt alone gives the bar the keyboard";
    // The first item is the one the keyboard is on (drawn hot); the others show their underlines.
    EXPECT_TRUE(underlined(painted(), 1)) << "Alt tapped";
    QTest::keyClick(bar, Qt::Key_Escape);
    EXPECT_FALSE(bar->hasFocus());
    EXPECT_EQ(painted(), plain);
}

// Dark look: the calendar that drops down from a date field (the event's date of "Add Event", opened
// through the special-events manager) paints the days of the next month in the same dimmed grey as
// the main window's own calendar.
TEST_F(MainWindowTest, DarkDateDropDownDimsTheDaysOfOtherMonthsLikeTheMainCalendar)
{
    ScopedUiLook dark(true);
    CHalvornDlg& w = Open();
    w.show();
    std::optional<QColor> painted;
    QVariant modelForeground;
    WhenModalShownMatching(
        [](QWidget* window) { return dynamic_cast<CSpecialEventManagerDlg*>(window) != nullptr; },
        [&](QWidget* window) {
            auto* manager = dynamic_cast<CSpecialEventManagerDlg*>(window);
            WhenModalShownMatching(
                [](QWidget* dialog) { return dynamic_cast<CSpecialEventDlg*>(dialog) != nullptr; },
                [&](QWidget* window) {
                    auto* dialog = dynamic_cast<CSpecialEventDlg*>(window);
                    auto* date = dialog->GetDlgItemAs<DarkModeTools::CDarkModeDateTimeCtrl>(IDC_SE_DATE);
                    ASSERT_NE(date, nullptr);
                    // A click on the field's arrow.
                    QStyleOptionComboBox option;
                    option.initFrom(date);
                    option.subControls = QStyle::SC_All;
                    const QRect arrow = date->style()->subControlRect(QStyle::CC_ComboBox, &option,
                                                                      QStyle::SC_ComboBoxArrow, date);
                    ASSERT_FALSE(arrow.isEmpty());
                    QTest::mouseClick(date, Qt::LeftButton, {}, arrow.center());
                    QCalendarWidget* calendar = date->calendarWidget();
                    ASSERT_TRUE(test_support::WaitUntil([&] { return calendar->isVisible(); },
                                                        QStringLiteral("the drop-down calendar")));
                    auto* view = calendar->findChild<QTableView*>();
                    ASSERT_NE(view, nullptr);
                    // Six weeks are shown: the last day of the grid always belongs to the next month.
                    const QModelIndex next = view->model()->index(view->model()->rowCount() - 1,
                                                                  view->model()->columnCount() - 1);
                    modelForeground = view->model()->data(next, Qt::ForegroundRole);
                    const QImage cell = view->viewport()->grab(view->visualRect(next)).toImage().convertToFormat(
                        QImage::Format_RGB32);
                    // The text is lighter than the day area: its brightest pixel is its colour.
                    QColor brightest(Qt::black);
                    for (int y = 0; y < cell.height(); ++y)
                        for (int x = 0; x < cell.width(); ++x)
                            if (qGray(cell.pixel(x, y)) > qGray(brightest.rgb()))
                                brightest = QColor(cell.pixel(x, y));
                    painted = brightest;
                    QTest::keyClick(calendar, Qt::Key_Escape);
                    dialog->EndDialog(IDCANCEL);
                });
            static_cast<QPushButton*>(manager->GetDlgItem(IDC_SEM_ADD))->click();
            manager->EndDialog(IDCANCEL);
        });
    w.OnCommand(MainCmd::SpecialEvents);
    ASSERT_TRUE(painted.has_value()) << "the drop-down was not opened";
    const QColor dimmed = DarkModeTools::ToQColor(DarkModeTools::DarkDimmedTextColour);
    // Smoothing may take a unit off the text's own colour; the general grey is 19 units darker.
    const int off = std::max({std::abs(painted->red() - dimmed.red()), std::abs(painted->green() - dimmed.green()),
                              std::abs(painted->blue() - dimmed.blue())});
    EXPECT_LE(off, 3) << painted->name().toStdString() << " painted, " << dimmed.name().toStdString() << " wanted";
    EXPECT_EQ(modelForeground.value<QColor>().name().toStdString(), dimmed.name().toStdString());
}

class MainWindowLookTest : public MainWindowTest, public ::testing::WithParamInterface<bool>
{
};

TEST_P(MainWindowLookTest, Screenshot)
{
    ScopedUiLook look(GetParam());
    // This week in the history, so that the week overview has lines to show.
    const QDate monday = QDate::currentDate().addDays(1 - QDate::currentDate().dayOfWeek());
    ASSERT_TRUE(ServicesTestEnvironment::WriteBytes(
        GetAppDataFolder().ToQString() + QStringLiteral("AssignHistory.XML"),
        QStringLiteral("<AssignmentHistory><W%1 MidweekMeeting=\"1\" WeekendMeeting=\"1\">"
                       "<Chairman>Adam Brook</Chairman><PrayerOpen>Ben Carter</PrayerOpen>"
                       "<Items><Item><Name>Carl Dale</Name></Item></Items>"
                       "<PublicTalkInfo><PublicTalkChairman>Dan Eyre</PublicTalkChairman>"
                       "<PublicTalkSpeaker>Ed Frost</PublicTalkSpeaker><PublicTalkNumber>42</PublicTalkNumber>"
                       "</PublicTalkInfo></W%1></AssignmentHistory>")
            .arg(monday.toString(QStringLiteral("yyyyMMdd")))
            .toUtf8()));
    CHalvornDlg& w = Open();
    w.resize(w.sizeHint().expandedTo(w.size()));
    QCoreApplication::processEvents();
    const QString lookName = GetParam() ? QStringLiteral("dark") : QStringLiteral("light");
    const QImage image = GrabImage(&w);
    ASSERT_FALSE(image.isNull());
    image.save(QStringLiteral("/tmp/halvorn-main-%1.png").arg(lookName));
    EXPECT_GT(image.width(), 600);
    // Nothing cut: the calendar inside its box, the status bar whole, the overview's names whole.
    const QStringList cut = FindCutTexts(&w);
    EXPECT_TRUE(cut.isEmpty()) << cut.join(QStringLiteral("\n")).toStdString();

    // The overview is the property grid: a group per meeting, read-only lines.
    CMyPropertyGridCtrl* overview = w.GetWeekOverview();
    ASSERT_NE(overview, nullptr);
    ASSERT_EQ(overview->GetPropertyCount(), 2);
    CMFCPropertyGridProperty* midweek = overview->GetProperty(0);
    ASSERT_GE(midweek->GetSubItemsCount(), 1);
    EXPECT_EQ(midweek->GetSubItem(0)->GetValue().toString(), QStringLiteral("Adam Brook"));
    EXPECT_FALSE(midweek->GetSubItem(0)->IsAllowEdit());

    // Menu pictures by command and, for the sub-menus, by position.
    EXPECT_FALSE(w.FindCommandAction(MainCmd::Reminders)->icon().isNull());
    EXPECT_FALSE(w.FindCommandAction(MainCmd::Exit)->icon().isNull());
    QMenu* options = nullptr;
    for (QAction* top : w.findChild<QMenuBar*>()->actions()) {
        if (top->menu() && top->menu()->actions().contains(w.FindCommandAction(MainCmd::Reminders)))
            options = top->menu();
    }
    ASSERT_NE(options, nullptr);
    EXPECT_FALSE(options->actions().at(8)->icon().isNull()) << "the Language sub-menu";
    options->popup(w.mapToGlobal(QPoint(0, 0)));
    QCoreApplication::processEvents();
    GrabImage(options).save(QStringLiteral("/tmp/halvorn-main-menu-%1.png").arg(lookName));
    options->hide();
}

// Where the picture stands in the painted item: the place where every pixel of the picture that is
// not its background (the colour of its bottom-left pixel) is painted as it is; null when it is
// not painted as it is anywhere in the item.
std::optional<QPoint> PictureInItem(const QImage& painted, const QRect& item, const QImage& picture)
{
    const QRgb key = picture.pixel(0, picture.height() - 1);
    for (int y = item.top(); y + picture.height() <= item.bottom() + 1; ++y) {
        for (int x = item.left(); x + picture.width() <= item.right() + 1; ++x) {
            bool same = true;
            for (int py = 0; py < picture.height() && same; ++py)
                for (int px = 0; px < picture.width() && same; ++px)
                    same = picture.pixel(px, py) == key || picture.pixel(px, py) == painted.pixel(x + px, y + py);
            if (same)
                return QPoint(x, y);
        }
    }
    return std::nullopt;
}

// Every menu picture of the window, on an item that is on or greyed, sits on the colour the menu is
// painted in: no square of another colour around it.
TEST_P(MainWindowLookTest, MenuPicturesSitOnTheColourOfTheirMenu)
{
    ScopedUiLook look(GetParam());
    CHalvornDlg& w = Open();
    ASSERT_FALSE(w.FindCommandAction(MainCmd::CreateMeetingSchedule)->isEnabled()) << "a one-day range greys Create";
    int pictures = 0;
    int greyed = 0;
    for (QAction* top : w.findChild<QMenuBar*>()->actions()) {
        QMenu* menu = top->menu();
        if (menu == nullptr)
            continue;
        menu->popup(w.mapToGlobal(QPoint(0, 0)));
        QCoreApplication::processEvents();
        const QImage painted = GrabImage(menu).convertToFormat(QImage::Format_RGB32);
        menu->hide();
        for (QAction* action : menu->actions()) {
            if (action->icon().isNull() || !action->isVisible())
                continue;
            SCOPED_TRACE(action->text().toStdString());
            const QImage picture = action->icon().pixmap(QSize(16, 16)).toImage().convertToFormat(QImage::Format_RGB32);
            const QRect item = menu->actionGeometry(action);
            const std::optional<QPoint> at = PictureInItem(painted, item, picture);
            ASSERT_TRUE(at) << "the picture is not painted as it was made";
            // The menu's own colour, just left of the picture.
            const QRgb menuColour = painted.pixel(at->x() - 1, at->y() + picture.height() / 2);
            const QRgb key = picture.pixel(0, picture.height() - 1);
            EXPECT_EQ(QColor(key).name().toStdString(), QColor(menuColour).name().toStdString());
            ++pictures;
            greyed += action->isEnabled() ? 0 : 1;
        }
    }
    EXPECT_GT(pictures, 10);
    EXPECT_GT(greyed, 0);
}

// Where the picture's opaque pixels are painted as they are in the painted widget; null when
// nowhere (its soft edge blends with what lies below and is not compared).
std::optional<QPoint> OpaquePictureIn(const QImage& painted, const QImage& picture)
{
    for (int y = 0; y + picture.height() <= painted.height(); ++y) {
        for (int x = 0; x + picture.width() <= painted.width(); ++x) {
            bool same = true;
            for (int py = 0; py < picture.height() && same; ++py)
                for (int px = 0; px < picture.width() && same; ++px) {
                    const QRgb pixel = picture.pixel(px, py);
                    same = qAlpha(pixel) < 255 || (pixel & 0xffffff) == (painted.pixel(x + px, y + py) & 0xffffff);
                }
            if (same)
                return QPoint(x, y);
        }
    }
    return std::nullopt;
}

// Options > Settings, the pointer rested on the Microphones box of the General page: its "Hint"
// balloon shows the information icon before the bold title, in either look.
TEST_P(MainWindowLookTest, GeneralSettingsHintShowsTheInformationIconBeforeItsTitle)
{
    ScopedUiLook look(GetParam());
    CHalvornDlg& w = Open();
    w.show();
    QAction* settings = w.FindCommandAction(MainCmd::Settings);
    ASSERT_NE(settings, nullptr);
    QString text;
    QImage painted;
    QImage icon;
    bool driven = false;
    WhenModalShownMatching([](QWidget* window) { return dynamic_cast<CSettingsSheet*>(window) != nullptr; },
                           [&](QWidget* window) {
        driven = true;
        auto* sheet = dynamic_cast<CSettingsSheet*>(window);
        QWidget* mike = sheet->m_generalPage.GetDlgItem(IDC_GEN_MIKE);
        const auto close = [window] {
            window->findChild<QPushButton*>(QStringLiteral("PropertySheetButton_%1").arg(IDCANCEL))->click();
        };
        const auto ready = test_support::WaitUntil([&] { return mike->isVisible() && QApplication::activeWindow() == window; },
                                                   QStringLiteral("the General page in the active sheet"));
        if (!ready) {
            ADD_FAILURE() << ready.message();
            close();
            return;
        }
        QToolTip::hideText();
        // The pointer comes to rest on the box through the sheet's window, as a user's does.
        QWindow* handle = window->windowHandle();
        QTest::mouseMove(handle, handle->mapFromGlobal(mike->mapToGlobal(QPoint(2, 2))));
        QTest::mouseMove(handle, handle->mapFromGlobal(mike->mapToGlobal(mike->rect().center())));
        EXPECT_TRUE(test_support::WaitUntil([] { return QToolTip::isVisible(); }, QStringLiteral("the hint of Microphones")));
        for (QWidget* top : QApplication::topLevelWidgets())
            if (auto* label = qobject_cast<QLabel*>(top); label && top->inherits("QTipLabel") && top->isVisible()) {
                text = label->text();
                painted = GrabImage(label);
            }
        const int side = mike->style()->pixelMetric(QStyle::PM_SmallIconSize, nullptr, mike);
        icon = mike->style()
                   ->standardIcon(QStyle::SP_MessageBoxInformation, nullptr, mike)
                   .pixmap(QSize(side, side), 1.0)
                   .toImage()
                   .convertToFormat(QImage::Format_ARGB32);
        painted.save(QStringLiteral("/tmp/halvorn-settings-hint-%1.png").arg(GetParam() ? "dark" : "light"));
        QToolTip::hideText();
        close();
    });
    settings->trigger();
    ASSERT_TRUE(driven);
    ASSERT_FALSE(painted.isNull()) << "no tip was shown";
    EXPECT_TRUE(text.contains(QStringLiteral("<b>Hint</b>"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("microphone users are required<br>for each meeting."))) << text.toStdString();
    const std::optional<QPoint> at = OpaquePictureIn(painted, icon);
    ASSERT_TRUE(at) << "the information icon is not in the tip";
    // Beside the title, on the first line, at the tip's left.
    EXPECT_LT(at->y(), painted.height() / 2);
    EXPECT_LT(at->x(), painted.width() / 4);
}

INSTANTIATE_TEST_SUITE_P(Looks, MainWindowLookTest, ::testing::Bool());

}  // namespace
