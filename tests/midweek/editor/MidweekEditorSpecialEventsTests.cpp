// The midweek editor's special-event commands: setting an event on a week stores it in the database,
// and the details dialogs write through to the database event of the week.
#include "databases/SpecialEventDlg.h"
#include "midweek/editor/ChristianLifeMinistryEditorDlg.h"
#include "midweek/reports/MidweekPreviewPane.h"
#include "midweek/reports/core/AssignmentSlipsDocument.h"
#include "midweek/reports/core/PreviewTabs.h"
#include "midweek/reports/core/SlipSettings.h"
#include "services/DataFolders.h"
#include "resources/dialogs/MidweekEditorTemplates.h"
#include "resources/dialogs/MidweekReportTemplates.h"
#include "resources/dialogs/SpecialEventTemplates.h"
#include "services/HalvornApp.h"
#include "tests/midweek/editor/EditorWindowsSupport.h"
#include "ui/UiTestSupport.h"

#include "support/TestDates.h"

#include <gtest/gtest.h>

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTest>
#include <QRadioButton>
#include <QTabBar>
#include <QTabWidget>

using test_support::Day;

namespace midweek_special_events_test {

// Drives the editor through its menu commands, scripting the modal dialogs and message boxes they
// open, and checks the result in the schedule's week, in the program's event map and in the count
// of database saves. The editor reads events through a static provider that returns the address of
// m_app's own map, so an event put there before NewEditor marks its week, and what a dialog writes
// shows up in the same map. The slip tests follow a typed name further, from the form into its
// week and on to the preview pane's files. Dialog handlers and answers have to be in place before
// the command that needs them, because the command runs the dialog before it returns.
class MidweekEditorSpecialEvents : public ::testing::Test, protected editor_test::EditorOwner
{
protected:
    MidweekEditorSpecialEvents()
    {
        m_app.OpenProgramProfile();
        // Stands in for writing the database: each request to save only raises the count, so a
        // test can tell one save from none or two.
        m_app.m_saveSpecialEventsDatabase = [this] { ++m_saves; };
        CChristianLifeMinistryEditorDlg::SetSpecialEventsProvider([this] { return &m_app.m_mapSpecialEvents; });
    }
    ~MidweekEditorSpecialEvents() override
    {
        // The base class EditorOwner is destroyed after the members of this class, so the editors
        // are closed here, while m_app and its event map still exist.
        CloseEditors();
        // The provider is static and captures this fixture; left in place, it would hand later
        // editors the map of a destroyed m_app.
        CChristianLifeMinistryEditorDlg::SetSpecialEventsProvider(nullptr);
    }

    // The slip template the program installs, and only the prayers' slips.
    static CChristianLifeMinistryEditorSettings UsePrayerSlipsOnly()
    {
        const QString slips = GetAppDataFolder().ToQString() + QStringLiteral("AssignmentSlips/");
        EXPECT_TRUE(QDir().mkpath(slips));
        // QFile::copy does not overwrite: it returns false when the template is already there. The
        // result is not checked, so a second test using the same folder keeps the first copy.
        QFile::copy(QStringLiteral(HALVORN_SOURCE_DIR "/resources/styles/AssignmentSlips/s-89-eng.jpg"),
                    slips + QStringLiteral("s-89-eng.jpg"));
        CChristianLifeMinistryEditorSettings settings;
        // With students off and the opening prayer on, a week with one typed name yields one slip,
        // which is what lets the slip test expect exactly two dates for two weeks.
        settings.m_bIncludeStudents = false;
        settings.m_bIncludeOpeningPrayer = true;
        settings.Save();
        return settings;
    }

    CHalvornApp m_app;
    ScriptedMessageBoxes m_boxes;
    int m_saves = 0;
};

TEST_F(MidweekEditorSpecialEvents, SetSpecialEventMarksTheWeekAndStoresTheEvent)
{
    CChristianLifeMinistryEditorDlg& editor = NewEditor(Day(2025, 1, 6), Day(2025, 1, 19));
    // Weeks count from 0: the schedule starts on Monday 6 January, so index 1 is 13 to 19 January.
    editor.SelectWeek(1);
    WhenModalShown([](QWidget* modal) {
        // The cast doubles as a check that the command opened the special-event dialog. A failed
        // ASSERT leaves only this lambda, not the test around it.
        auto* dlg = dynamic_cast<CSpecialEventDlg*>(modal);
        ASSERT_NE(dlg, nullptr);
        EXPECT_FALSE(dlg->GetDlgItem(IDC_SE_MWB_EXCLUDE)->isEnabled());
        dlg->GetDlgItemAs<QComboBox>(IDC_SE_DESCRIPTION)->setEditText(QStringLiteral("Circuit Visit"));
        dlg->GetDlgItemAs<QRadioButton>(IDC_SE_MWB_CO)->click();
        dlg->OnCommand(IDOK);
    });
    m_boxes.answers = {IDNO};  // keep the week's programme
    editor.OnCommand(ID_MWE_SET_SPECIAL_EVENT);

    const CChristianLifeMinistryEntry* week = editor.GetSchedule().GetWeek(1);
    EXPECT_TRUE(week->SpecialEvent);
    EXPECT_EQ(week->SpecialEventTitle, CString(u"Circuit Visit"));
    // Has to be an ASSERT: the next line dereferences begin(), which is invalid on an empty map.
    ASSERT_EQ(m_app.m_mapSpecialEvents.size(), 1u);
    const SpecialEventInfo& event = m_app.m_mapSpecialEvents.begin()->second;
    EXPECT_EQ(event.MidweekEventType, MWBCircuitOverseerMeeting);
    EXPECT_EQ(event.EventDate.GetHour(), 0);
    // The map's key is derived from the event's own date, so the two have to agree for a later
    // lookup by date to find the event.
    EXPECT_EQ(m_app.m_mapSpecialEvents.begin()->first, SpecialEventKey(event.EventDate));
    // Any day from 13 January up to, but not including, 20 January passes, so the test requires
    // the right week without fixing the day within it.
    EXPECT_GE(event.EventDate, Day(2025, 1, 13));
    EXPECT_LT(event.EventDate, Day(2025, 1, 20));
    EXPECT_EQ(m_saves, 1);
}

// Removing the event saves the database as setting it does, so it stays removed after a restart.
TEST_F(MidweekEditorSpecialEvents, RemoveSpecialEventSavesTheDatabase)
{
    CChristianLifeMinistryEditorDlg& editor = NewEditor(Day(2025, 1, 6), Day(2025, 1, 19));
    editor.SelectWeek(1);
    WhenModalShown([](QWidget* modal) {
        auto* dlg = dynamic_cast<CSpecialEventDlg*>(modal);
        ASSERT_NE(dlg, nullptr);
        dlg->GetDlgItemAs<QComboBox>(IDC_SE_DESCRIPTION)->setEditText(QStringLiteral("Circuit Visit"));
        dlg->GetDlgItemAs<QRadioButton>(IDC_SE_MWB_CO)->click();
        dlg->OnCommand(IDOK);
    });
    m_boxes.answers = {IDNO};
    editor.OnCommand(ID_MWE_SET_SPECIAL_EVENT);
    // The removal proves nothing unless the event was stored and saved first, so these two stop
    // the test early.
    ASSERT_EQ(m_app.m_mapSpecialEvents.size(), 1u);
    ASSERT_EQ(m_saves, 1);

    m_boxes.answers = {IDNO};  // keep the programme, drop only the event
    editor.OnCommand(ID_MWE_REMOVE_SPECIAL_EVENT);
    EXPECT_FALSE(editor.GetSchedule().GetWeek(1)->SpecialEvent);
    EXPECT_TRUE(m_app.m_mapSpecialEvents.empty());
    EXPECT_EQ(m_saves, 2);
    // A week without an event of the database: nothing is removed and nothing saved.
    editor.SelectWeek(0);
    editor.OnCommand(ID_MWE_REMOVE_SPECIAL_EVENT);
    EXPECT_EQ(m_saves, 2);
}

TEST_F(MidweekEditorSpecialEvents, MemorialDetailsReachTheDatabaseEvent)
{
    // The event is entered before the editor is created, and under its date as key, as 12 April
    // 2025 gives 2025-04-12. That Saturday lies in the schedule's only week, 7 to 13 April.
    SpecialEventInfo& memorial = m_app.m_mapSpecialEvents[u"2025-04-12"];
    memorial.EventDate = Day(2025, 4, 12);
    memorial.Description = u"Memorial";
    memorial.MidweekEventType = MWBMemorial;
    memorial.Start = memorial.End = memorial.EventDate;
    CChristianLifeMinistryEditorDlg& editor = NewEditor(Day(2025, 4, 7), Day(2025, 4, 13));
    editor.SelectWeek(0);
    ASSERT_TRUE(editor.GetSchedule().GetWeek(0)->Memorial);

    WhenModalShown([](QWidget* modal) {
        auto* dlg = static_cast<DarkModeTools::CDarkModeDialogEx*>(modal);
        dlg->SetDlgItemText(IDC_SEMEM_SPEAKER, u"Visiting Speaker");
        dlg->OnCommand(IDOK);
    });
    editor.OnCommand(ID_MWE_MEMORIAL_INFO);
    EXPECT_EQ(editor.GetSchedule().GetWeek(0)->MemorialInfo.Speaker, CString(u"Visiting Speaker"));
    // The week and the database event each hold their own MemorialInfo, so both are checked.
    // Unlike operator[], at() throws when the key is gone instead of quietly inserting an empty
    // event.
    EXPECT_EQ(m_app.m_mapSpecialEvents.at(u"2025-04-12").MemorialInfo.Speaker, CString(u"Visiting Speaker"));
    EXPECT_EQ(m_saves, 1);
}

// A Memorial on a Sunday and a videoconference convention on a Friday leave the Thursday meeting's
// date on the slips and in the S-89 data of their weeks, as the special-events database tells them.
TEST_F(MidweekEditorSpecialEvents, SlipsOfAWeekendMemorialAndAConventionCarryTheMeetingDate)
{
    // Enters an event under its date's key, with EventDate at midnight and the hours kept apart in
    // Start and End: 3 January 2027 runs from 19:00 to 20:00 that day.
    const auto keep = [this](const COleDateTime& date, int type, const char16_t* description) {
        SpecialEventInfo& event = m_app.m_mapSpecialEvents[SpecialEventKey(date)];
        event.EventDate = date;
        event.Description = description;
        event.MidweekEventType = type;
        event.Start = date + COleDateTimeSpan(0, 19, 0, 0);
        event.End = date + COleDateTimeSpan(0, 20, 0, 0);
    };
    keep(Day(2027, 1, 3), MWBMemorial, u"Memorial");
    keep(Day(2027, 1, 8), MWBVideoconferenceConvention, u"Convention");
    const CChristianLifeMinistryEditorSettings settings = UsePrayerSlipsOnly();

    CChristianLifeMinistryEditorDlg& editor = NewEditor(Day(2026, 12, 28), Day(2027, 1, 10));
    ASSERT_GE(editor.GetSchedule().GetWeekCount(), 2);
    ASSERT_TRUE(editor.GetSchedule().GetWeek(0)->Memorial);
    ASSERT_TRUE(editor.GetSchedule().GetWeek(1)->SpecialEvent);
    // Each week's opening prayer, typed into its box.
    for (int week = 0; week < 2; ++week) {
        editor.SelectWeek(week);
        auto* prayer = editor.GetDlgItemAs<QComboBox>(IDC_MWE_PRAYER_OPEN);
        ASSERT_NE(prayer, nullptr);
        prayer->setFocus();
        QTest::keyClicks(prayer, QStringLiteral("Ann Ames"));
    }
    // Leaving a week is what stores the form into it. The loop ends with week 1 still in the form,
    // so this switch puts its prayer into the schedule before the slips are made.
    editor.SelectWeek(0);
    ASSERT_EQ(editor.GetSchedule().GetWeek(1)->Prayers.GetAt(0), CString(u"Ann Ames"));
    // The Thursdays of the two weeks, 31 December and 7 January, although the events fall on
    // Sunday 3 and Friday 8 January. Formatting them with the saved settings keeps the test
    // independent of the date format.
    const QString first = FormatSlipDate(Day(2026, 12, 31), settings).ToQString();
    const QString second = FormatSlipDate(Day(2027, 1, 7), settings).ToQString();

    CMidweekPreviewPane* pane = editor.m_pPreviewPane;
    ASSERT_NE(pane, nullptr);
    // The slips tab asks first which weeks it shows: all of them.
    WhenModalShownMatching([](QWidget* modal) { return modal->windowTitle() == u"Weeks to Include"; },
                           [](QWidget* modal) { static_cast<DarkModeTools::CDarkModeDialogEx*>(modal)->OnCommand(IDOK); });
    pane->SetCurrentTab(MWB::TabAssignmentSlips);
    QFile xml(pane->GetFiles().slipsXml.ToQString());
    ASSERT_TRUE(xml.open(QIODevice::ReadOnly));
    QStringList dates;
    const QRegularExpression date(QStringLiteral("<Date>([^<]*)</Date>"));
    const QString text = QString::fromUtf8(xml.readAll());
    for (auto match = date.globalMatch(text); match.hasNext();)
        dates << match.next().captured(1);
    // Comparing the joined lists checks the number and order of the slips as well as their dates;
    // an extra slip would fail here.
    EXPECT_EQ(dates.join(u'|').toStdString(), (QStringList{first, second}).join(u'|').toStdString()) << text.toStdString();

    // File > Export > S-89 x1 Data, the 11-2020 form.
    const QString exported = QDir(GetAppDataFolder().ToQString()).filePath(QStringLiteral("S-89.TXT"));
    // Answers the save prompt with a path in the data folder. The prompt is static and holds a
    // reference to a local string, so it is cleared right after the export.
    CMidweekPreviewPane::SetSavePrompt([&exported](QWidget*, UINT, const CString&, CString& path, int& filter) {
        path = CString(exported);
        filter = 1;
        return IDOK;
    });
    editor.OnCommand(ID_MWB_EXPORT_S89X1);
    CMidweekPreviewPane::SetSavePrompt(nullptr);
    QFile data(exported);
    ASSERT_TRUE(data.open(QIODevice::ReadOnly));
    const QStringList lines = QString::fromUtf8(data.readAll()).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
    // One line comes ahead of the two slips, which follow in week order at lines[1] and lines[2].
    ASSERT_EQ(lines.size(), 3) << lines.join(u'\n').toStdString();
    // Only the start of the row is compared: the quoted name, an empty field and the date. The
    // fields after them are left open.
    EXPECT_TRUE(lines[1].startsWith(QStringLiteral("\"Ann Ames\";\"\";\"%1\";").arg(first))) << lines[1].toStdString();
    EXPECT_TRUE(lines[2].startsWith(QStringLiteral("\"Ann Ames\";\"\";\"%1\";").arg(second))) << lines[2].toStdString();
}

// A name typed into the week's form and not yet stored is on the slips as soon as the slips tab is
// chosen again.
TEST_F(MidweekEditorSpecialEvents, TheSlipsTabTakesANameStillInTheForm)
{
    UsePrayerSlipsOnly();

    CChristianLifeMinistryEditorDlg& editor = NewEditor(Day(2027, 1, 4), Day(2027, 1, 10));
    CMidweekPreviewPane* pane = editor.m_pPreviewPane;
    ASSERT_NE(pane, nullptr);
    auto* tabs = pane->GetDlgItemAs<QTabWidget>(IDC_MWP_TABS);
    ASSERT_NE(tabs, nullptr);
    // The tabs are clicked with real mouse events below, so the window has to be on screen first.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(tabs->window()));
    const auto clickTab = [tabs](int tab) {
        QTest::mouseClick(tabs->tabBar(), Qt::LeftButton, {}, tabs->tabBar()->tabRect(tab).center());
        EXPECT_EQ(tabs->currentIndex(), tab);
    };
    // The slips shown once, as a user first opens them; then back to the form.
    WhenModalShownMatching([](QWidget* modal) { return modal->windowTitle() == u"Weeks to Include"; },
                           [](QWidget* modal) { static_cast<DarkModeTools::CDarkModeDialogEx*>(modal)->OnCommand(IDOK); });
    // This first visit makes the slips without the name, so the later one passes only if the tab
    // makes them anew.
    clickTab(MWB::TabAssignmentSlips);
    clickTab(MWB::TabEditor);

    auto* prayer = editor.GetDlgItemAs<QComboBox>(IDC_MWE_PRAYER_OPEN);
    ASSERT_NE(prayer, nullptr);
    prayer->setFocus();
    QTest::keyClicks(prayer, QStringLiteral("Cy Crane"));
    // No week is selected in between, so the name can reach the slips only through this change of
    // tab. The file is read straight afterwards, without waiting.
    clickTab(MWB::TabAssignmentSlips);

    QFile xml(pane->GetFiles().slipsXml.ToQString());
    ASSERT_TRUE(xml.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(xml.readAll());
    EXPECT_TRUE(text.contains(QStringLiteral("Cy Crane"))) << text.toStdString();
}

} // namespace midweek_special_events_test
