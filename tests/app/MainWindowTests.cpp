// The main window as the user meets it: Create follows the chosen range, bold days, the group and
// schedule-type combos, recent documents, hand-overs by extension, the language menu and its looks.
#include "app/HalvornDlg.h"
#include "app/core/MainWindowRules.h"
#include "midweek/editor/ChristianLifeMinistryEditorDlg.h"
#include "platform/afx/MessageBox.h"
#include "resources/dialogs/MainWindowTemplates.h"
#include "services/HalvornApp.h"
#include "services/Languages.h"
#include "services/WeekHelpers.h"
#include "ui/ComboBox.h"
#include "ui/MyMonthCalCtrl.h"
#include "ui/PropertyGrid.h"

#include "services/ServicesTestSupport.h"
#include "ui/UiTestSupport.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>

namespace {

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
            return IDOK;
        });
        CHalvornDlg::SetEditorRunner([this](CChristianLifeMinistryEditorDlg& editor) {
            m_runs.push_back({editor.GetSchedule().m_dateStart, editor.GetSchedule().m_dateEnd, editor.m_bOpenExisting,
                              editor.m_strSchedulePath});
            return m_editorResult;
        });
        CHalvornDlg::SetRestartHandler([this] { ++m_restarts; });
    }
    ~MainWindowTest() override
    {
        m_window.reset();
        CHalvornDlg::SetEditorRunner(nullptr);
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
    // The duty rota editor is not part of this build: its Create stays greyed.
    EXPECT_FALSE(w.GetDlgItem(IDC_MAIN_CREATE_ASSIGNMENTS)->isEnabled());

    static_cast<QPushButton*>(w.GetDlgItem(IDC_MAIN_CREATE_MEETING))->click();
    ASSERT_EQ(m_runs.size(), 1u);
    EXPECT_EQ(m_runs[0].start.ToQDate(), first.ToQDate());
    EXPECT_EQ(m_runs[0].end.ToQDate(), third.ToQDate());
    EXPECT_FALSE(m_runs[0].open);

    ASSERT_TRUE(w.GetCalendar()->SetSelRange(third, third));
    EXPECT_TRUE(CreateEnabledEverywhere(false));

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
    m_env.App().WriteProfileInt(u"", u"NumScheduleTypes", 3);
    m_env.App().WriteProfileString(u"ScheduleType1", u"Description", u"Zeta Hall");
    m_env.App().WriteProfileString(u"ScheduleType2", u"Description", u"*** DELETED ***");
    m_env.App().WriteProfileString(u"ScheduleType3", u"Description", u"Alpha Hall");
    m_env.App().SetActiveScheduleType(3);
    CHalvornDlg& w = Open();
    auto* combo = w.GetDlgItemAs<CComboBox>(IDC_MAIN_SCHEDULE_TYPE);
    ASSERT_EQ(combo->GetCount(), 3);
    EXPECT_EQ(combo->GetLBText(0), u"(Default)");
    EXPECT_EQ(combo->GetLBText(1), u"Alpha Hall");
    EXPECT_EQ(combo->GetLBText(2), u"Zeta Hall");
    EXPECT_EQ(combo->GetCurSel(), 1);
    combo->SetCurSel(2);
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

    // A duty rota says that its editor is not there yet; another kind is ignored.
    EXPECT_TRUE(w.OnCopyData(WriteFile(u"Rota.TMBL")));
    EXPECT_EQ(m_messages.size(), 1);
    EXPECT_TRUE(w.OnCopyData(WriteFile(u"notes.txt")));
    QCoreApplication::processEvents();
    EXPECT_EQ(m_runs.size(), 1u);
    EXPECT_EQ(m_messages.size(), 1);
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
    w.FindCommandAction(35410)->trigger();  // a partial translation
    EXPECT_EQ(m_restarts, 1);
    EXPECT_EQ(m_env.App().GetProfileInt(u"Options", u"Language", -1), 53);
    w.FindCommandAction(MainCmd::AppearanceDark)->trigger();
    EXPECT_EQ(m_restarts, 2);
    EXPECT_EQ(m_env.App().GetProfileInt(u"Options", u"Theme_UseDarkMode", -1), 2);
    w.UpdateMenuState();
    EXPECT_TRUE(w.FindCommandAction(MainCmd::AppearanceDark)->isChecked());

    // Commands whose screens come later are greyed, never silent.
    EXPECT_FALSE(w.FindCommandAction(MainCmd::FieldMinistry)->isEnabled());
    EXPECT_TRUE(w.FindCommandAction(MainCmd::Publishers)->isEnabled());
    EXPECT_FALSE(w.FindCommandAction(MainCmd::CheckForUpdate)->isEnabled());
    EXPECT_TRUE(w.FindCommandAction(MainCmd::EditMeetingSchedule)->isEnabled());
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

INSTANTIATE_TEST_SUITE_P(Looks, MainWindowLookTest, ::testing::Bool());

}  // namespace
