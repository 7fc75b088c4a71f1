// The editor's assignment commands offscreen: swapping through the swap menu, automatic assignment
// over a small congregation, the history pane bound to the name boxes, the referenced schedule and
// the weekend meeting command's results.
#include "midweek/dialogs/AssignHistoryDlg.h"
#include "midweek/dialogs/ChristianLifeMinistryAutoAssignSelectNamesDlg.h"
#include "midweek/dialogs/ChristianLifeMinistryDiscussionsDlg.h"
#include "midweek/editor/ChristianLifeMinistryEditorDlg.h"
#include "tests/midweek/editor/EditorWindowsSupport.h"
#include "platform/afx/MessageBox.h"
#include "platform/os/WindowMessages.h"
#include "resources/dialogs/MidweekEditorTemplates.h"
#include "services/DataFolders.h"
#include "services/HalvornApp.h"
#include "services/ServicesTestSupport.h"
#include "toolslib/ToolsLibrary.h"
#include "ui/GridCtrl.h"
#include "ui/UiTestSupport.h"
#include "ui/MessageRouting.h"

#include <gtest/gtest.h>

#include <QWindow>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QMenu>
#include <QPainter>
#include <QScreen>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>

#include <deque>
#include <memory>
#include "support/TestDates.h"
#include "support/Waits.h"
#include "support/WindowSystemClicks.h"

using test_support::Day;

namespace midweek_editor_assign_test {

constexpr UINT ID_AUTO_ASSIGN = 32893;
constexpr UINT ID_WEEKEND_MEETING = 35014;

class MidweekEditorAssignTest : public ::testing::Test, protected editor_test::EditorOwner
{
protected:
    MidweekEditorAssignTest()
    {
        CChristianLifeMinistryEditorDlg::s_bPreviewBrowser = false;
    }
    ~MidweekEditorAssignTest() override
    {
        CloseEditors();
        CChristianLifeMinistryEditorDlg::SetReferenceFilePrompt(nullptr);
        CChristianLifeMinistryEditorDlg::SetWeekendMeetingEditor(nullptr);
        CChristianLifeMinistryEditorDlg::s_bPreviewBrowser = true;
    }

    QString SaveNewSchedule(const QString& file, const COleDateTime& start, const COleDateTime& end,
                            const char16_t* chairman)
    {
        CChristianLifeMinistryEditorDlg& editor = NewEditor(start, end);
        for (int n = 0; n < editor.GetSchedule().GetWeekCount(); ++n)
            editor.GetSchedule().GetWeek(n)->SetChairman(chairman);
        editor.LoadWeekToControls();
        editor.m_strSchedulePath = CString(m_env.Root() + QLatin1Char('/') + file);
        EXPECT_TRUE(editor.SaveSchedule(false, true));
        return editor.m_strSchedulePath.ToQString();
    }
    std::shared_ptr<ToolsLib::CToolsLibrary> AddPublishers(const std::vector<std::pair<const char16_t*, int>>& people)
    {
        auto tools = std::make_shared<ToolsLib::CToolsLibrary>();
        tools->OpenPublisherDatabase(CString(m_env.Root() + QStringLiteral("/publishers.xml")));
        for (const auto& [name, bits] : people) {
            bool added = false;
            tools->AddPublisher(CString(name), CString(), 0, 1, 1, false, true, true, &added);
            ToolsLib::PublisherPtr publisher;
            bool found = false;
            tools->FindPublisher(CString(name), publisher, &found);
            for (int bit = 1; bit != 0; bit <<= 1)
                if (bits & bit)
                    publisher->SetAssignment(bit, true);
        }
        m_env.App().m_pToolsLibrary = tools;
        return tools;
    }
    static QString Text(CChristianLifeMinistryEditorDlg& editor, int id)
    {
        auto* combo = editor.GetDlgItemAs<QComboBox>(id);
        return combo ? combo->currentText() : QString();
    }
    static QMenu* Submenu(QMenu* menu, const QString& caption)
    {
        for (QAction* action : menu->actions())
            if (action->menu() && action->text() == caption)
                return action->menu();
        return nullptr;
    }
    // Presses a swap button and returns the "Swap Assignment" submenu of the menu it shows.
    static QMenu* PressSwap(CChristianLifeMinistryEditorDlg& editor, int button)
    {
        editor.OnCommand(static_cast<UINT>(button));
        QMenu* popup = editor.GetSwapMenu();
        return popup ? Submenu(popup, QStringLiteral("Swap Assignment")) : nullptr;
    }

    ServicesTestEnvironment m_env;
    ScriptedMessageBoxes m_boxes{[this](const QString& text) -> std::optional<int> {
        if (text.startsWith(QStringLiteral("Update assignment history")))
            return m_historyAnswer;
        return std::nullopt;
    }};
    int m_historyAnswer = IDNO;
};

TEST_F(MidweekEditorAssignTest, SwapAcrossTwoWeeksAndBackAgain)
{
    CChristianLifeMinistryEditorDlg& editor = NewEditor(Day(2025, 3, 3), Day(2025, 3, 23));
    CMidweekSchedule& schedule = editor.GetSchedule();
    schedule.GetWeek(1)->SetChairman(u"Ben");
    schedule.GetWeek(2)->SetChairman(u"Cid");
    schedule.GetWeek(2)->Locked = true;
    editor.GetDlgItemAs<QComboBox>(IDC_MWE_CHAIRMAN)->setEditText(QStringLiteral("Ann"));
    editor.GetDlgItemAs<QComboBox>(IDC_MWE_PRAYER_OPEN)->setEditText(QStringLiteral("Dan"));
    editor.UpdateData(TRUE);
    editor.SaveWeekFromControls();

    QMenu* swap = PressSwap(editor, 6705);
    ASSERT_NE(swap, nullptr);
    ASSERT_EQ(swap->actions().size(), 15);
    // Nobody is host anywhere: greyed. The chairman list has week 2 only (week 3 is locked).
    EXPECT_FALSE(swap->actions().at(0)->isEnabled());
    QMenu* chairmen = Submenu(swap, QStringLiteral("Chairman"));
    ASSERT_NE(chairmen, nullptr);
    ASSERT_EQ(chairmen->actions().size(), 1);
    const QString week2 = schedule.GetWeek(1)->WeekDate.Format(VAR_DATEVALUEONLY).ToQString();
    EXPECT_EQ(chairmen->actions().at(0)->text(), week2 + QStringLiteral(" - Ben"));

    // No: nothing changes.
    m_boxes.answers = {IDNO};
    chairmen->actions().at(0)->trigger();
    EXPECT_EQ(schedule.GetWeek(1)->GetChairman(), CString(u"Ben"));
    EXPECT_EQ(Text(editor, IDC_MWE_CHAIRMAN), QStringLiteral("Ann"));
    ASSERT_FALSE(m_boxes.asked.isEmpty());
    EXPECT_TRUE(m_boxes.asked.last().contains(QStringLiteral(" - Ann [Chairman]")));
    EXPECT_TRUE(m_boxes.asked.last().contains(week2 + QStringLiteral(" - Ben [Chairman]")));

    // Yes: both weeks change.
    m_boxes.answers = {IDYES};
    chairmen->actions().at(0)->trigger();
    EXPECT_EQ(schedule.GetWeek(1)->GetChairman(), CString(u"Ann"));
    EXPECT_EQ(Text(editor, IDC_MWE_CHAIRMAN), QStringLiteral("Ben"));
    QCoreApplication::sendPostedEvents();
    EXPECT_TRUE(editor.GetModifiedState().m_bModified);

    // The same swap again puts everybody back.
    swap = PressSwap(editor, 6705);
    chairmen = Submenu(swap, QStringLiteral("Chairman"));
    ASSERT_EQ(chairmen->actions().size(), 1);
    EXPECT_TRUE(chairmen->actions().at(0)->text().endsWith(QStringLiteral(" - Ann")));
    m_boxes.answers = {IDYES};
    chairmen->actions().at(0)->trigger();
    EXPECT_EQ(schedule.GetWeek(1)->GetChairman(), CString(u"Ben"));
    EXPECT_EQ(Text(editor, IDC_MWE_CHAIRMAN), QStringLiteral("Ann"));

    // Within the week shown: chairman and opening prayer change places in the form.
    swap = PressSwap(editor, 6705);
    QMenu* prayers = Submenu(swap, QStringLiteral("Opening Prayer"));
    ASSERT_NE(prayers, nullptr);
    ASSERT_EQ(prayers->actions().size(), 1);
    EXPECT_FALSE(prayers->actions().at(0)->icon().isNull());  // the week shown is marked
    m_boxes.answers = {IDYES};
    prayers->actions().at(0)->trigger();
    EXPECT_EQ(Text(editor, IDC_MWE_CHAIRMAN), QStringLiteral("Dan"));
    EXPECT_EQ(Text(editor, IDC_MWE_PRAYER_OPEN), QStringLiteral("Ann"));

    // A command the current menu did not make does nothing.
    const int questions = m_boxes.asked.size();
    editor.OnCommand(33499);
    EXPECT_EQ(m_boxes.asked.size(), questions);

    // The menu as a user sees it.
    swap = PressSwap(editor, 6705);
    QMenu* popup = editor.GetSwapMenu();
    popup->popup(QPoint(0, 0));
    swap->popup(QPoint(popup->width(), 0));
    chairmen = Submenu(swap, QStringLiteral("Chairman"));
    chairmen->popup(QPoint(popup->width() + swap->width(), 0));
    QCoreApplication::processEvents();
    QImage picture(popup->width() + swap->width() + chairmen->width(), swap->height(), QImage::Format_RGB32);
    picture.fill(Qt::white);
    QPainter painter(&picture);
    painter.drawImage(0, 0, popup->grab().toImage());
    painter.drawImage(popup->width(), 0, swap->grab().toImage());
    painter.drawImage(popup->width() + swap->width(), 0, chairmen->grab().toImage());
    painter.end();
    picture.save(QStringLiteral("/tmp/midweek-swap-menu.png"));
    chairmen->hide();
    swap->hide();
    popup->hide();
}

TEST_F(MidweekEditorAssignTest, AutoAssignFillsTheWeeksAndTheForm)
{
    AddPublishers({{u"Abel", 0x8 | 0x40}, {u"Boaz", 0x8 | 0x40}, {u"Caleb", 0x8 | 0x40}, {u"Dan", 0x40}});
    AfxGetHalvornApp()->WriteProfileInt(u"RORORavovu", u"AutoAssign_SelectNames", 0);
    CChristianLifeMinistryEditorDlg& editor = NewEditor(Day(2025, 3, 3), Day(2025, 3, 30));
    ASSERT_EQ(editor.GetSchedule().GetWeekCount(), 4);
    editor.GetSchedule().GetWeek(2)->Locked = true;
    editor.GetSchedule().GetWeek(2)->SetChairman(u"Kept");

    // No at the all-weeks question: nothing happens.
    m_boxes.answers = {IDNO};
    editor.OnCommand(ID_AUTO_ASSIGN);
    EXPECT_TRUE(editor.GetSchedule().GetWeek(0)->GetChairman().IsEmpty());
    EXPECT_FALSE(editor.GetModifiedState().m_bModified);

    m_boxes.answers = {IDYES};
    editor.m_autoAssignRandom.seed(1);
    editor.OnCommand(ID_AUTO_ASSIGN);
    EXPECT_TRUE(editor.GetModifiedState().m_bModified);
    std::vector<CString> chairmen;
    std::vector<CString> prayers;
    for (int n = 0; n < 4; ++n) {
        const CChristianLifeMinistryEntry* week = editor.GetSchedule().GetWeek(n);
        chairmen.push_back(week->GetChairman());
        prayers.push_back(week->GetPrayerOpen());
        if (n != 2) {
            EXPECT_FALSE(week->GetChairman().IsEmpty());
            EXPECT_NE(week->GetChairman(), week->GetPrayerOpen());
            EXPECT_NE(week->GetChairman(), week->GetPrayerClose());
            EXPECT_NE(week->GetPrayerOpen(), week->GetPrayerClose());
        }
    }
    EXPECT_EQ(chairmen[2], CString(u"Kept"));
    // Three chairmen over three weeks: each once.
    EXPECT_NE(chairmen[0], chairmen[1]);
    EXPECT_NE(chairmen[1], chairmen[3]);
    EXPECT_NE(chairmen[0], chairmen[3]);
    // The form shows the new names of its week.
    EXPECT_EQ(Text(editor, IDC_MWE_CHAIRMAN), chairmen[0].ToQString());
    EXPECT_EQ(Text(editor, IDC_MWE_PRAYER_OPEN), prayers[0].ToQString());
    // Columns nobody holds were reported, not filled.
    ASSERT_FALSE(m_boxes.asked.isEmpty());
    EXPECT_TRUE(m_boxes.asked.last().contains(QStringLiteral("CBS Reader")));
    editor.grab().save(QStringLiteral("/tmp/midweek-after-auto-assign.png"));

    // Without a publisher database the user is told and nothing is marked.
    m_env.App().m_pToolsLibrary.reset();
    editor.SetModified(false);
    m_boxes.answers = {IDYES};
    editor.OnCommand(ID_AUTO_ASSIGN);
    EXPECT_TRUE(m_boxes.asked.last().contains(QStringLiteral("publisher database is not available")));
    EXPECT_FALSE(editor.GetModifiedState().m_bModified);
}

// From the editor: who is away on a week's meeting day (Thursday here) or not available for the
// midweek meeting is never given a part that week.
TEST_F(MidweekEditorAssignTest, AutoAssignPassesOverWhoIsAwayOnTheMeetingDay)
{
    auto tools = AddPublishers({{u"Abel", 0x8}, {u"Boaz", 0x8}, {u"Caleb", 0x8}, {u"Dan", 0x8}});
    ToolsLib::PublisherPtr p;
    bool found = false;
    tools->FindPublisher(CString(u"Abel"), p, &found);
    p->GetAvailability()->AddUnavailableDates(Day(2025, 3, 6), Day(2025, 3, 6));
    p->GetAvailability()->AddUnavailableDates(Day(2025, 3, 20), Day(2025, 3, 20));
    tools->FindPublisher(CString(u"Boaz"), p, &found);
    p->GetAvailability()->AddUnavailableDates(Day(2025, 3, 13), Day(2025, 3, 13));
    tools->FindPublisher(CString(u"Dan"), p, &found);
    p->GetAvailability()->SetMidweek(false);
    AfxGetHalvornApp()->WriteProfileInt(u"RORORavovu", u"AutoAssign_SelectNames", 0);
    CChristianLifeMinistryEditorDlg& editor = NewEditor(Day(2025, 3, 3), Day(2025, 3, 30));
    ASSERT_EQ(editor.GetSchedule().GetWeekCount(), 4);
    for (int seed : {1, 2, 3}) {
        m_boxes.answers = {IDYES};
        editor.m_autoAssignRandom.seed(static_cast<unsigned>(seed));
        editor.OnCommand(ID_AUTO_ASSIGN);
        const CString away[4] = {u"Abel", u"Boaz", u"Abel", CString()};
        for (int n = 0; n < 4; ++n) {
            const CString chairman = editor.GetSchedule().GetWeek(n)->GetChairman();
            EXPECT_FALSE(chairman.IsEmpty()) << "week " << n;
            EXPECT_NE(chairman, away[n]) << "week " << n << ", seed " << seed;
            EXPECT_NE(chairman, CString(u"Dan")) << "week " << n << ", seed " << seed;
        }
    }
}

// With "Select starting names" on, Auto Assign asks for the starting names first: Cancel assigns
// nothing, and a name chosen for the chairman starts that rotation in the first week.
TEST_F(MidweekEditorAssignTest, AutoAssignAsksForTheStartingNamesFirst)
{
    AddPublishers({{u"Abel", 0x8 | 0x40}, {u"Boaz", 0x8 | 0x40}, {u"Caleb", 0x8 | 0x40}, {u"Dan", 0x40}});
    AfxGetHalvornApp()->WriteProfileInt(u"RORORavovu", u"AutoAssign_SelectNames", 1);
    CChristianLifeMinistryEditorDlg& editor = NewEditor(Day(2025, 3, 3), Day(2025, 3, 30));
    for (const bool accept : {false, true}) {
        bool shown = false;
        QTimer timer;
        timer.setInterval(10);
        QObject::connect(&timer, &QTimer::timeout, [&] {
            auto* names = qobject_cast<CChristianLifeMinistryAutoAssignSelectNamesDlg*>(QApplication::activeModalWidget());
            if (shown || names == nullptr || !names->isVisible())
                return;
            shown = true;
            CGridCtrl* grid = names->GetAssignmentGrid();
            int chairman = 1;
            while (chairman < grid->GetRowCount() && grid->GetItemText(chairman, 0) != CString(u"Chairman"))
                ++chairman;
            ASSERT_LT(chairman, grid->GetRowCount());
            grid->SetItemText(chairman, 1, CString(u"Caleb"));
            names->OnCommand(accept ? IDOK : IDCANCEL);
        });
        timer.start();
        m_boxes.answers = {IDYES};
        editor.m_autoAssignRandom.seed(1);
        editor.OnCommand(ID_AUTO_ASSIGN);
        timer.stop();
        ASSERT_TRUE(shown);
        if (!accept) {
            EXPECT_TRUE(editor.GetSchedule().GetWeek(0)->GetChairman().IsEmpty()) << "Cancel assigns nothing";
            EXPECT_FALSE(editor.GetModifiedState().m_bModified);
        } else {
            EXPECT_EQ(editor.GetSchedule().GetWeek(0)->GetChairman(), CString(u"Caleb"));
            EXPECT_TRUE(editor.GetModifiedState().m_bModified);
        }
    }
}

// The starting names see who the history file plans after the schedule (a later schedule already
// saved), not the schedule's own last week again.
TEST_F(MidweekEditorAssignTest, StartingNamesSeeTheHistoryBeyondTheSchedule)
{
    AddPublishers({{u"Abel", 0x8}, {u"Boaz", 0x8}});
    AfxGetHalvornApp()->WriteProfileInt(u"RORORavovu", u"AutoAssign_SelectNames", 1);
    const QString historyPath = GetAssignHistoryPath().ToQString();
    ASSERT_TRUE(QDir().mkpath(QFileInfo(historyPath).absolutePath()));
    ASSERT_TRUE(ServicesTestEnvironment::WriteBytes(historyPath, QByteArrayLiteral(
        "<AssignmentHistory>"
        "<W20250324 MidweekMeeting=\"true\"><Chairman>Abel</Chairman></W20250324>"
        "<W20250407 MidweekMeeting=\"true\"><Chairman>Boaz</Chairman></W20250407>"
        "</AssignmentHistory>")));
    CChristianLifeMinistryEditorDlg& editor = NewEditor(Day(2025, 3, 3), Day(2025, 3, 30));
    StartingNamesHistory seen;
    bool shown = false;
    QTimer timer;
    timer.setInterval(10);
    QObject::connect(&timer, &QTimer::timeout, [&] {
        auto* names = qobject_cast<CChristianLifeMinistryAutoAssignSelectNamesDlg*>(QApplication::activeModalWidget());
        if (shown || names == nullptr || !names->isVisible())
            return;
        shown = true;
        seen = names->m_NameHistory;
        names->OnCommand(IDCANCEL);
    });
    timer.start();
    m_boxes.answers = {IDYES};
    editor.OnCommand(ID_AUTO_ASSIGN);
    timer.stop();
    ASSERT_TRUE(shown) << m_boxes.asked.join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(seen.count(CString(u"Abel")), 0u) << "the schedule's own last week";
    ASSERT_EQ(seen.count(CString(u"Boaz")), 1u);
    ASSERT_EQ(seen[CString(u"Boaz")].size(), 1u);
    EXPECT_EQ(seen[CString(u"Boaz")].front().m_date, Day(2025, 4, 7));
}

// Windows in the order they were shown.
class ShowWatch : public QObject
{
public:
    QStringList shown;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Show && watched->isWidgetType() && static_cast<QWidget*>(watched)->isWindow())
            shown << QString::fromLatin1(watched->metaObject()->className());
        // A window hidden again before the event loop ran never reached the screen.
        if (event->type() == QEvent::Hide && watched->isWidgetType() && static_cast<QWidget*>(watched)->isWindow())
            shown.removeAll(QString::fromLatin1(watched->metaObject()->className()));
        return false;
    }
};

// The history window that opens with the editor comes up once the editor is on the screen, so
// above it, not before it where the editor would cover it.
TEST_F(MidweekEditorAssignTest, HistoryPaneComesUpAfterTheEditor)
{
    ShowWatch watch;
    qApp->installEventFilter(&watch);
    CChristianLifeMinistryEditorDlg& editor = NewEditor(Day(2025, 3, 3), Day(2025, 3, 16));
    QCoreApplication::processEvents();
    qApp->removeEventFilter(&watch);
    // What is on the screen is the pane's last showing.
    const qsizetype shownEditor = watch.shown.indexOf(QStringLiteral("CChristianLifeMinistryEditorDlg"));
    const qsizetype shownPane = watch.shown.lastIndexOf(QStringLiteral("CAssignHistoryDlg"));
    ASSERT_GE(shownEditor, 0) << watch.shown.join(u' ').toStdString();
    ASSERT_GE(shownPane, 0) << watch.shown.join(u' ').toStdString();
    EXPECT_LT(shownEditor, shownPane);
    CAssignHistoryDlg* pane = editor.GetAssignmentHistoryPane();
    ASSERT_NE(pane, nullptr);
    EXPECT_TRUE(pane->isVisible());
    // Owned by the editor, so the desktop keeps it above the editor.
    ASSERT_NE(pane->windowHandle(), nullptr);
    EXPECT_EQ(pane->windowHandle()->transientParent(), editor.windowHandle());
}

TEST_F(MidweekEditorAssignTest, HistoryPaneFollowsTheNameBoxes)
{
    AddPublishers({{u"Abel", 0x8}, {u"Boaz", 0x8}});
    CChristianLifeMinistryEditorDlg& editor = NewEditor(Day(2025, 3, 3), Day(2025, 3, 16));
    editor.GetSchedule().GetWeek(1)->SetChairman(u"Boaz");
    editor.SelectWeek(1);
    editor.SelectWeek(0);
    // The weeks reached the live index at the week change; the snapshot has no history.
    EXPECT_EQ(editor.GetAssignmentIndex().count(u"Boaz"), 1u);
    EXPECT_TRUE(editor.GetHistorySnapshot().empty());

    CAssignHistoryDlg* pane = editor.GetAssignmentHistoryPane();
    ASSERT_NE(pane, nullptr);
    editor.OnNameBoxFocus(IDC_MWE_CHAIRMAN);
    QTreeWidget* tree = pane->GetRoleTree();
    ASSERT_NE(tree, nullptr);
    EXPECT_TRUE(tree->isEnabled());
    QStringList names;
    for (int n = 0; n < tree->topLevelItemCount(); ++n)
        names << tree->topLevelItem(n)->text(0);
    // Only people of the index are listed: Boaz with his week, not Abel who has none.
    ASSERT_EQ(names.size(), 1);
    EXPECT_TRUE(names[0].startsWith(QStringLiteral("Boaz : (")));
    // A box that is no name box of a role disables the pane.
    editor.OnNameBoxFocus(IDC_MWE_NOTE);
    EXPECT_FALSE(tree->isEnabled());

    // The View menu's command closes it and remembers that.
    editor.OnCommand(32894);
    EXPECT_EQ(editor.GetAssignmentHistoryPane(), nullptr);
    EXPECT_EQ(AfxGetHalvornApp()->GetProfileInt(u"Options", u"SM_ShowAssignHist", 1), 0);
    editor.OnCommand(32894);
    EXPECT_NE(editor.GetAssignmentHistoryPane(), nullptr);
}

// The history window follows the commands that change the weeks, while the chairman's box keeps
// the focus and no other week is chosen: a swap with the next week, then Auto Assign from the menu.
TEST_F(MidweekEditorAssignTest, HistoryPaneFollowsTheCommandsThatChangeTheWeeks)
{
    AddPublishers({{u"Amy", 0x8}, {u"Ben", 0x8}, {u"Cid", 0x8}});
    AfxGetHalvornApp()->WriteProfileInt(u"RORORavovu", u"AutoAssign_SelectNames", 0);
    CChristianLifeMinistryEditorDlg& editor = NewEditor(Day(2025, 3, 3), Day(2025, 3, 16));
    CMidweekSchedule& schedule = editor.GetSchedule();
    schedule.GetWeek(0)->SetChairman(u"Ben");
    schedule.GetWeek(1)->SetChairman(u"Cid");
    editor.LoadWeekToControls();
    editor.SelectWeek(1);
    editor.SelectWeek(0);
    editor.show();
    editor.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&editor));
    auto* chairman = editor.GetDlgItemAs<QComboBox>(IDC_MWE_CHAIRMAN);
    ASSERT_NE(chairman, nullptr);
    QTest::mouseClick(chairman->lineEdit(), Qt::LeftButton);
    CAssignHistoryDlg* pane = editor.GetAssignmentHistoryPane();
    ASSERT_NE(pane, nullptr);
    QTreeWidget* tree = pane->GetRoleTree();
    ASSERT_TRUE(test_support::WaitUntil([&] { return tree->isEnabled() && pane->GetRole() == 0; },
                                        QStringLiteral("the history window serving the chairman's box")));
    const auto lineOf = [tree](const QString& name) {
        for (int n = 0; n < tree->topLevelItemCount(); ++n)
            if (const QString text = tree->topLevelItem(n)->text(0); text.section(u' ', 0, 0) == name)
                return text;
        return QString();
    };
    // What the window should say of each brother: the newest week he is chairman in, and how often.
    const auto fromWeeks = [&](const QString& name) {
        QString date;
        int count = 0;
        for (int n = 0; n < schedule.GetWeekCount(); ++n)
            if (schedule.GetWeek(n)->GetChairman().ToQString() == name) {
                date = schedule.GetWeek(n)->WeekDate.Format(VAR_DATEVALUEONLY).ToQString();
                ++count;
            }
        return QStringLiteral("%1 : (%2) [%3]").arg(name, date).arg(count);
    };
    // Every brother the window lists (the box's names that have a history) as the weeks say.
    const auto followsTheWeeks = [&](const QString& after) {
        return test_support::WaitUntil(
            [&] {
                for (int n = 0; n < tree->topLevelItemCount(); ++n) {
                    const QString text = tree->topLevelItem(n)->text(0);
                    if (text != fromWeeks(text.section(u' ', 0, 0)))
                        return false;
                }
                return tree->topLevelItemCount() > 0;
            },
            QStringLiteral("the history window after ") + after);
    };
    EXPECT_TRUE(followsTheWeeks(QStringLiteral("its opening")));
    EXPECT_EQ(lineOf(QStringLiteral("Cid")), fromWeeks(QStringLiteral("Cid")));

    // Chairman of this week and of the next swapped through the swap button's menu.
    QMenu* swap = PressSwap(editor, 6705);
    ASSERT_NE(swap, nullptr);
    QMenu* chairmen = Submenu(swap, QStringLiteral("Chairman"));
    ASSERT_NE(chairmen, nullptr);
    ASSERT_EQ(chairmen->actions().size(), 1);
    m_boxes.answers = {IDYES};
    chairmen->actions().at(0)->trigger();
    ASSERT_EQ(chairman->currentText(), QStringLiteral("Cid"));
    EXPECT_TRUE(followsTheWeeks(QStringLiteral("the swap")));
    EXPECT_EQ(lineOf(QStringLiteral("Ben")), fromWeeks(QStringLiteral("Ben")));

    // Auto Assign from the menu, over both weeks.
    QAction* autoAssign = nullptr;
    for (QAction* action : editor.GetMenu()->findChildren<QAction*>())
        if (GetCommandId(action) == ID_AUTO_ASSIGN && !action->menu())
            autoAssign = action;
    ASSERT_NE(autoAssign, nullptr);
    m_boxes.answers = {IDYES};
    editor.m_autoAssignRandom.seed(1);
    autoAssign->trigger();
    ASSERT_NE(schedule.GetWeek(1)->GetChairman(), CString(u"Ben")) << "Auto Assign left the next week as it was";
    EXPECT_TRUE(followsTheWeeks(QStringLiteral("Auto Assign")));
    EXPECT_TRUE(tree->isEnabled());
}

// The Discussion with Video dialog drives the history window: a name box that gets the focus shows
// its kind (7 main hall, 8 the first classroom), a name chosen there goes into that box, and the
// window is greyed again when the dialog ends.
TEST_F(MidweekEditorAssignTest, HistoryPaneFollowsTheDiscussionWithVideoBoxes)
{
    AddPublishers({{u"Abel", 0x8000}, {u"Boaz", 0x8000}});
    CChristianLifeMinistryEditorDlg& editor = NewEditor(Day(2025, 3, 3), Day(2025, 3, 16));
    for (int n = 0; n < 2; ++n) {
        CChristianLifeMinistryEntry* week = editor.GetSchedule().GetWeek(n);
        week->TeachingIncluded = true;
        week->AuxClass1 = true;
    }
    editor.GetSchedule().GetWeek(1)->TeachingNames.SetAt(0, CString(u"Boaz"));
    editor.GetSchedule().GetWeek(1)->TeachingNames.SetAt(1, CString(u"Abel"));
    editor.SelectWeek(1);
    editor.SelectWeek(0);
    editor.show();
    editor.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&editor));
    // One auxiliary classroom, chosen in the form.
    auto* classes = editor.GetDlgItemAs<QComboBox>(IDC_MWE_CLASSES);
    classes->setFocus();
    classes->setCurrentIndex(0);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down);
    ASSERT_EQ(classes->currentIndex(), 1);
    CAssignHistoryDlg* pane = editor.GetAssignmentHistoryPane();
    ASSERT_NE(pane, nullptr);
    QTreeWidget* tree = pane->GetRoleTree();
    ASSERT_NE(tree, nullptr);
    // The names the window lists with assignments of its kind ("Name : [0]" has none).
    const auto listed = [tree] {
        QStringList names;
        for (int n = 0; n < tree->topLevelItemCount(); ++n)
            if (const QString text = tree->topLevelItem(n)->text(0); !text.endsWith(QStringLiteral("[0]")))
                names << text.section(u' ', 0, 0);
        return names;
    };

    QStringList mainHall, classroom;
    QString typed;
    bool enabledInside = false;
    WhenModalShown([&](QWidget* dialog) {
        enabledInside = tree->isEnabled();
        mainHall = listed();
        // A user's click on a name in the window: it goes into the box that had the focus.
        for (int n = 0; n < tree->topLevelItemCount(); ++n)
            if (QTreeWidgetItem* item = tree->topLevelItem(n); item->text(0).startsWith(QStringLiteral("Boaz")))
                QTest::mouseClick(tree->viewport(), Qt::LeftButton, Qt::NoModifier, tree->visualItemRect(item).center());
        auto* first = static_cast<CChristianLifeMinistryDiscussionsDlg*>(dialog)->GetDlgItemAs<QComboBox>(34530);
        typed = first ? first->currentText() : QString();
        // The first classroom's box of item 1, clicked as a user does: the click brings the dialog
        // back to the front, as the window manager does.
        dialog->activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(dialog));
        if (auto* aux = static_cast<CChristianLifeMinistryDiscussionsDlg*>(dialog)->GetDlgItemAs<QComboBox>(34531)) {
            EXPECT_TRUE(aux->isEnabled());
            QTest::mouseClick(aux, Qt::LeftButton);
            QCoreApplication::processEvents();
        }
        classroom = listed();
        static_cast<CChristianLifeMinistryDiscussionsDlg*>(dialog)->OnCommand(IDOK);
    }, 5000, QStringLiteral("Discussion with Video"));
    editor.OnCommand(34529);
    EXPECT_TRUE(enabledInside);
    EXPECT_TRUE(mainHall.contains(QStringLiteral("Boaz"))) << mainHall.join(u',').toStdString();
    EXPECT_EQ(typed, QStringLiteral("Boaz"));
    EXPECT_EQ(classroom, QStringList{QStringLiteral("Abel")}) << classroom.join(u',').toStdString();
    EXPECT_FALSE(tree->isEnabled());
    EXPECT_EQ(editor.GetSchedule().GetWeek(0)->TeachingNames.GetAt(0), CString(u"Boaz"));
}

class WindowManagerDiscussionPaneTest : public MidweekEditorAssignTest
{
protected:
    void SetUp() override
    {
        if (QGuiApplication::platformName() != QLatin1String("xcb"))
            GTEST_SKIP() << "needs an X server with a window manager (the wm tests of scripts/test)";
    }

    // Two publishers who may take the discussion with video, and an editor over two weeks of March
    // 2025, not yet run.
    std::unique_ptr<CChristianLifeMinistryEditorDlg> AbelAndBoazInTwoMarchWeeks()
    {
        AddPublishers({{u"Abel", 0x8000}, {u"Boaz", 0x8000}});
        auto editor = std::make_unique<CChristianLifeMinistryEditorDlg>();
        editor->GetSchedule().m_dateStart = Day(2025, 3, 3);
        editor->GetSchedule().m_dateEnd = Day(2025, 3, 16);
        return editor;
    }

    // The middle of the history window's line of that name, on the screen.
    static QPoint NameInPane(QTreeWidget* tree, const QString& name)
    {
        for (int n = 0; n < tree->topLevelItemCount(); ++n)
            if (QTreeWidgetItem* item = tree->topLevelItem(n); item->text(0).startsWith(name))
                return tree->viewport()->mapToGlobal(tree->visualItemRect(item).center());
        return QPoint(-1, -1);
    }
    // Both weeks hold the first discussion with video, and with `second` the second one; `names`
    // fills the later week. Then the history window is on the screen.
    [[nodiscard]] static ::testing::AssertionResult ShowWithHistory(CChristianLifeMinistryEditorDlg& editor, bool second,
                                                                    CAssignHistoryDlg*& pane,
                                                                    const std::function<void(CChristianLifeMinistryEntry&)>& names)
    {
        for (int n = 0; n < 2; ++n) {
            editor.GetSchedule().GetWeek(n)->TeachingIncluded = true;
            editor.GetSchedule().GetWeek(n)->Teaching2Included = second;
        }
        names(*editor.GetSchedule().GetWeek(1));
        editor.SelectWeek(1);
        editor.SelectWeek(0);
        pane = editor.GetAssignmentHistoryPane();
        if (pane == nullptr)
            return ::testing::AssertionFailure() << "the editor has no history window";
        CAssignHistoryDlg* shown = pane;
        return test_support::WaitUntil([shown] { return shown->isVisible() && shown->windowHandle()->isExposed(); },
                                       QStringLiteral("the history window"));
    }
    // The window stands beside the dialog, where a user sees the name whole.
    [[nodiscard]] static ::testing::AssertionResult PlaceBeside(CAssignHistoryDlg* pane, QWidget* dialog, const QString& name)
    {
        const QRect dialogFrame = dialog->frameGeometry();
        const QRect screen = dialog->screen()->availableGeometry();
        const int right = dialogFrame.right() + 10;
        pane->move(right + pane->frameGeometry().width() <= screen.right() ? right : screen.left(), screen.top());
        return test_support::WaitUntil(
            [&] {
                const QPoint at = NameInPane(pane->GetRoleTree(), name);
                return pane->windowHandle()->isExposed() && !dialogFrame.contains(at) && pane->frameGeometry().contains(at);
            },
            QStringLiteral("the history window beside the dialog"));
    }
    static bool OnScreenAndListed(CAssignHistoryDlg* pane, const QString& name)
    {
        return pane->isVisible() && pane->windowHandle() && pane->windowHandle()->isExposed()
               && pane->GetRoleTree()->isEnabled() && NameInPane(pane->GetRoleTree(), name) != QPoint(-1, -1);
    }
};

// The editor runs modal, as the program runs it, and Discussion with Video runs modal over it. A
// name clicked in the history window goes into the dialog's box that had the focus, while a click
// on the editor behind the dialog does nothing. Once the dialog is closed, the window serves the
// editor's own boxes again.
TEST_F(WindowManagerDiscussionPaneTest, ANameClickedInTheHistoryWindowGoesIntoTheDialogsBox)
{
    auto editor = AbelAndBoazInTwoMarchWeeks();
    QString dialogBox, afterBlockedClick, editorBox;
    CString weekName;
    bool ranDialog = false;
    bool noMeetingClicked = true;
    WhenModalShownMatching(
        [&editor](QWidget* w) { return w == editor.get(); },
        [&](QWidget*) {
            // Both had the discussion before, in the second week: the history window lists them.
            CAssignHistoryDlg* pane = nullptr;
            ASSERT_TRUE(ShowWithHistory(*editor, false, pane, [](CChristianLifeMinistryEntry& week) {
                week.TeachingNames.SetAt(0, CString(u"Boaz"));
                week.TeachingNames.SetAt(1, CString(u"Abel"));
            }));
            auto* noMeeting = editor->GetDlgItemAs<QCheckBox>(IDC_MWE_NO_MEETING);
            ASSERT_NE(noMeeting, nullptr);

            WhenModalShownMatching(
                [](QWidget* w) { return dynamic_cast<CChristianLifeMinistryDiscussionsDlg*>(w) != nullptr; },
                [&](QWidget* w) {
                    auto* dialog = static_cast<CChristianLifeMinistryDiscussionsDlg*>(w);
                    ranDialog = true;
                    ASSERT_TRUE(test_support::WaitUntil(
                        [&] { return dialog->windowHandle()->isExposed() && OnScreenAndListed(pane, QStringLiteral("Boaz")); },
                        QStringLiteral("the history window serving the main hall's box")));
                    const QRect dialogFrame = dialog->frameGeometry();
                    ASSERT_TRUE(PlaceBeside(pane, dialog, QStringLiteral("Boaz")));
                    ASSERT_TRUE(test_support::ClickOnScreen(NameInPane(pane->GetRoleTree(), QStringLiteral("Boaz"))));
                    auto* mainHall = dialog->GetDlgItemAs<QComboBox>(34530);
                    ASSERT_NE(mainHall, nullptr);
                    ASSERT_TRUE(test_support::WaitUntil([&] { return mainHall->currentText() == QStringLiteral("Boaz"); },
                                                        QStringLiteral("the clicked name in the main hall's box")));
                    dialogBox = mainHall->currentText();

                    // The editor stays out of reach: its box is not ticked by a click that the later
                    // click, seen to arrive, followed.
                    const QPoint box = noMeeting->mapToGlobal(noMeeting->rect().center());
                    noMeetingClicked = dialogFrame.contains(box) || pane->frameGeometry().contains(box);
                    if (!noMeetingClicked) {
                        EXPECT_TRUE(test_support::ClickOnScreen(box));
                        EXPECT_TRUE(test_support::ClickOnScreen(NameInPane(pane->GetRoleTree(), QStringLiteral("Abel"))));
                        EXPECT_TRUE(test_support::WaitUntil([&] { return mainHall->currentText() == QStringLiteral("Abel"); },
                                                            QStringLiteral("the second clicked name")));
                        afterBlockedClick = noMeeting->isChecked() ? QStringLiteral("ticked") : QStringLiteral("unticked");
                    }
                    // Its close box leaves it open while the dialog holds it.
                    pane->close();
                    QCoreApplication::sendPostedEvents();
                    QCoreApplication::processEvents();
                    EXPECT_EQ(editor->GetAssignmentHistoryPane(), pane);
                    EXPECT_TRUE(pane->isVisible());
                    QTest::mouseClick(dialog->GetDlgItem(IDOK), Qt::LeftButton);
                },
                5000, QStringLiteral("Discussion with Video"));
            QTest::mouseClick(editor->GetDlgItem(IDC_MWE_EDIT_DISCUSSIONS), Qt::LeftButton);
            weekName = editor->GetSchedule().GetWeek(0)->TeachingNames.GetAt(0);

            // The editor's own box of the first Treasures part, clicked by the user, and a name in
            // the window.
            auto* item1 = editor->GetDlgItemAs<QComboBox>(IDC_MWE_ITEM1_NAME);
            ASSERT_NE(item1, nullptr);
            EXPECT_TRUE(test_support::ClickOnScreen(item1->mapToGlobal(item1->rect().center())));
            ASSERT_TRUE(test_support::WaitUntil([&] { return OnScreenAndListed(pane, QStringLiteral("Boaz")) && pane->GetRole() == 4; },
                                                QStringLiteral("the history window serving the editor's box")));
            EXPECT_TRUE(test_support::ClickOnScreen(NameInPane(pane->GetRoleTree(), QStringLiteral("Boaz"))));
            EXPECT_TRUE(test_support::WaitUntil([&] { return item1->currentText() == QStringLiteral("Boaz"); },
                                                QStringLiteral("the clicked name in the editor's box")));
            editorBox = item1->currentText();
            editor->EndDialog(IDCANCEL);
        },
        5000, QStringLiteral("the midweek editor"));
    editor->DoModal();
    EXPECT_TRUE(ranDialog);
    EXPECT_EQ(dialogBox, QStringLiteral("Boaz"));
    EXPECT_FALSE(noMeetingClicked) << "the editor's box was under another window";
    EXPECT_EQ(afterBlockedClick, QStringLiteral("unticked"));
    EXPECT_EQ(weekName, CString(u"Abel"));
    EXPECT_EQ(editorBox, QStringLiteral("Boaz"));
}

// Someone deleted in the history window while Discussion with Video is open stays deleted: neither
// the window, when the dialog's next box takes the focus, nor the dialog's own list shows him again.
TEST_F(WindowManagerDiscussionPaneTest, APersonDeletedInTheHistoryWindowStaysDeleted)
{
    auto editor = AbelAndBoazInTwoMarchWeeks();
    QStringList gridNames;
    bool ranDialog = false;
    bool listedAgain = true;
    WhenModalShownMatching(
        [&editor](QWidget* w) { return w == editor.get(); },
        [&](QWidget*) {
            CAssignHistoryDlg* pane = nullptr;
            ASSERT_TRUE(ShowWithHistory(*editor, true, pane, [](CChristianLifeMinistryEntry& week) {
                week.TeachingNames.SetAt(0, CString(u"Boaz"));
                week.Teaching2Names.SetAt(0, CString(u"Abel"));
            }));
            WhenModalShownMatching(
                [](QWidget* w) { return dynamic_cast<CChristianLifeMinistryDiscussionsDlg*>(w) != nullptr; },
                [&](QWidget* w) {
                    auto* dialog = static_cast<CChristianLifeMinistryDiscussionsDlg*>(w);
                    ranDialog = true;
                    ASSERT_TRUE(test_support::WaitUntil(
                        [&] { return dialog->windowHandle()->isExposed() && OnScreenAndListed(pane, QStringLiteral("Boaz")); },
                        QStringLiteral("the history window serving the main hall's box")));
                    ASSERT_TRUE(PlaceBeside(pane, dialog, QStringLiteral("Boaz")));
                    // Right click on him, "Delete from assignment history", Yes, and No for the publishers.
                    m_boxes.answers = {IDYES, IDNO};
                    const auto asked = m_boxes.asked.size();
                    // The menu runs its own loop: its item is chosen from there.
                    QTimer menuWatch;
                    menuWatch.setInterval(10);
                    QObject::connect(&menuWatch, &QTimer::timeout, &menuWatch, [&menuWatch] {
                        if (auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget())) {
                            menuWatch.stop();
                            QTest::keyClick(menu, Qt::Key_Down);
                            QTest::keyClick(menu, Qt::Key_Return);
                        }
                    });
                    menuWatch.start();
                    ASSERT_TRUE(test_support::ClickOnScreen(NameInPane(pane->GetRoleTree(), QStringLiteral("Boaz")), 3));
                    ASSERT_TRUE(test_support::WaitUntil([&] { return m_boxes.asked.size() >= asked + 3; },
                                                        QStringLiteral("the deletion's questions and message")));
                    EXPECT_TRUE(m_boxes.asked.last().contains(QStringLiteral("has been deleted from the assignment history!")));
                    ASSERT_EQ(NameInPane(pane->GetRoleTree(), QStringLiteral("Boaz")), QPoint(-1, -1));

                    // The user clicks the main hall's box of the second item.
                    auto* second = dialog->GetDlgItemAs<QComboBox>(6533);
                    ASSERT_NE(second, nullptr);
                    ASSERT_TRUE(second->isEnabled());
                    EXPECT_TRUE(test_support::ClickOnScreen(second->mapToGlobal(second->rect().center())));
                    ASSERT_TRUE(test_support::WaitUntil(
                        [&] {
                            QWidget* focus = QApplication::focusWidget();
                            return focus && (focus == second || second->isAncestorOf(focus)) && pane->GetRoleTree()->isEnabled();
                        },
                        QStringLiteral("the second item's box with the focus")));
                    listedAgain = NameInPane(pane->GetRoleTree(), QStringLiteral("Boaz")) != QPoint(-1, -1);
                    CGridCtrl* grid = dialog->GetGrid();
                    for (int row = 1; row < grid->GetRowCount(); ++row)
                        gridNames << grid->GetItemText(row, 2).ToQString();
                    QTest::mouseClick(dialog->GetDlgItem(IDCANCEL), Qt::LeftButton);
                },
                5000, QStringLiteral("Discussion with Video"));
            QTest::mouseClick(editor->GetDlgItem(IDC_MWE_EDIT_DISCUSSIONS), Qt::LeftButton);
            editor->EndDialog(IDCANCEL);
        },
        5000, QStringLiteral("the midweek editor"));
    editor->DoModal();
    EXPECT_TRUE(ranDialog);
    EXPECT_FALSE(listedAgain) << "the window lists the deleted name again";
    const QString grid = gridNames.join(u'|');
    EXPECT_FALSE(grid.contains(QStringLiteral("Boaz"))) << grid.toStdString();
    EXPECT_TRUE(grid.contains(QStringLiteral("Abel"))) << grid.toStdString();
}

// The group's history is read once into one map of records that the index, the pane and the side
// dialogs share. A reload reads the file again into that same map, after the pane let go of its
// name box and of the copy it showed.
TEST_F(MidweekEditorAssignTest, OneHistoryMapLoadedOnceAndReloadedSafely)
{
    AddPublishers({{u"Ann", 0x8}, {u"Ben", 0x8}});
    m_historyAnswer = IDYES;
    SaveNewSchedule(QStringLiteral("january.MWB"), Day(2025, 1, 6), Day(2025, 1, 19), u"Ann");
    m_historyAnswer = IDNO;
    CChristianLifeMinistryEditorDlg& editor = NewEditor(Day(2025, 3, 3), Day(2025, 3, 16));
    const AssignmentHistoryMap* records = &editor.GetHistoryRecords();
    ASSERT_EQ(records->size(), 2u);
    ASSERT_EQ(editor.GetHistorySnapshot().count(u"Ann"), 1u);
    EXPECT_EQ(editor.GetHistorySnapshot().at(u"Ann").m_listHistory.size(), 2u);

    CAssignHistoryDlg* pane = editor.GetAssignmentHistoryPane();
    ASSERT_NE(pane, nullptr);
    // The chairman's box has the focus of its window, which it gets back when other windows have
    // come and gone (the pane is told at once should the window not be the active one).
    editor.GetDlgItem(IDC_MWE_CHAIRMAN)->setFocus();
    editor.OnNameBoxFocus(IDC_MWE_CHAIRMAN);
    EXPECT_EQ(pane->GetShownHistory().count(u"Ann"), 1u);
    EXPECT_TRUE(pane->GetRoleTree()->isEnabled());

    // Another schedule writes its weeks into the file: the open editor read it once and keeps
    // what it read until it is told to reload.
    m_historyAnswer = IDYES;
    SaveNewSchedule(QStringLiteral("december.MWB"), Day(2024, 12, 2), Day(2024, 12, 15), u"Ben");
    m_historyAnswer = IDNO;
    EXPECT_EQ(editor.GetHistorySnapshot().count(u"Ben"), 0u);

    // After the reload the pane shows the new records for the box it showed, not an empty page.
    editor.ReloadAssignmentHistory();
    EXPECT_EQ(&editor.GetHistoryRecords(), records);
    EXPECT_EQ(records->size(), 4u);
    EXPECT_EQ(editor.GetHistorySnapshot().count(u"Ben"), 1u);
    EXPECT_EQ(editor.GetAssignmentIndex().count(u"Ben"), 1u);
    EXPECT_TRUE(pane->GetRoleTree()->isEnabled());
    EXPECT_EQ(pane->GetShownHistory().count(u"Ann"), 1u);
    EXPECT_EQ(pane->GetShownHistory().count(u"Ben"), 1u);
    EXPECT_EQ(pane->GetRoleTree()->topLevelItemCount(), 2);

    // A name deleted from the histories leaves the live index and every weekend role.
    editor.m_weekendRoleHistory[0][u"Ben"].push_back(Day(2024, 12, 8));
    editor.m_weekendRoleHistory[5][u"Ben"].push_back(Day(2024, 12, 8));
    editor.m_weekendRoleHistory[5][u"Ann"].push_back(Day(2025, 1, 12));
    const CString ben(u"Ben");
    SendMessage(&editor, TheApp().UWM_DELETE_NAME_HISTORY, reinterpret_cast<WPARAM>(&ben));
    EXPECT_EQ(editor.GetAssignmentIndex().count(u"Ben"), 0u);
    EXPECT_EQ(editor.GetAssignmentIndex().count(u"Ann"), 1u);
    EXPECT_EQ(editor.m_weekendRoleHistory[0].count(u"Ben"), 0u);
    EXPECT_EQ(editor.m_weekendRoleHistory[5].count(u"Ben"), 0u);
    EXPECT_EQ(editor.m_weekendRoleHistory[5].count(u"Ann"), 1u);
}

TEST_F(MidweekEditorAssignTest, ReferenceAScheduleAndCloseItAgain)
{
    const QString other = SaveNewSchedule(QStringLiteral("other.MWB"), Day(2025, 5, 5), Day(2025, 5, 18), u"Ref");
    const QString own = SaveNewSchedule(QStringLiteral("own.MWB"), Day(2025, 3, 3), Day(2025, 3, 16), u"Own");
    CChristianLifeMinistryEditorDlg& editor = OpenEditor(own);
    ASSERT_EQ(editor.GetSchedule().GetWeekCount(), 2);

    // Its own file is not referenced, and nothing is said.
    QString chosen = own;
    CChristianLifeMinistryEditorDlg::SetReferenceFilePrompt([&](QWidget*, bool, CString& path) {
        path = CString(chosen);
        return IDOK;
    });
    const int asked = m_boxes.asked.size();
    editor.OnCommand(33601);
    EXPECT_FALSE(editor.m_bReferenceMode);
    EXPECT_EQ(m_boxes.asked.size(), asked);

    chosen = other;
    editor.OnCommand(33601);
    ASSERT_TRUE(editor.m_bReferenceMode);
    ASSERT_EQ(editor.GetSchedule().GetWeekCount(), 4);
    EXPECT_TRUE(editor.GetSchedule().GetWeek(3)->Referenced);
    EXPECT_EQ(editor.GetAssignmentIndex().count(u"Ref"), 1u);

    // Changed, then Yes and a cancelled save dialog: the reference stays open and changed.
    editor.SelectWeek(3);
    editor.SetModified(true);
    ASSERT_TRUE(editor.GetModifiedState().m_bReferenceModified);
    CChristianLifeMinistryEditorDlg::SetReferenceFilePrompt([](QWidget*, bool open, CString&) {
        return open ? IDOK : IDCANCEL;
    });
    m_boxes.answers = {IDYES};
    editor.OnCommand(33602);
    EXPECT_TRUE(editor.m_bReferenceMode);
    EXPECT_TRUE(editor.GetModifiedState().m_bReferenceModified);

    // No: the referenced weeks leave without being saved, and the first week is shown.
    m_boxes.answers = {IDNO};
    editor.OnCommand(33602);
    EXPECT_FALSE(editor.m_bReferenceMode);
    EXPECT_FALSE(editor.GetModifiedState().m_bReferenceModified);
    ASSERT_EQ(editor.GetSchedule().GetWeekCount(), 2);
    EXPECT_EQ(editor.GetSchedule().m_nCurrentWeek, 0);
    EXPECT_EQ(editor.GetSchedule().GetWeek(0)->GetChairman(), CString(u"Own"));
    EXPECT_EQ(editor.GetSchedule().GetWeek(1)->GetChairman(), CString(u"Own"));
    EXPECT_TRUE(m_boxes.asked.last().contains(QStringLiteral("referenced schedule has now been closed")));
    EXPECT_EQ(editor.GetAssignmentIndex().count(u"Ref"), 0u);
}

// While a referenced schedule is merged in, the transfer pop-up of "File" is greyed and its key
// does nothing (the dialog would list every date twice); closed again, both work.
TEST_F(MidweekEditorAssignTest, TransferIsGreyedWhileAReferenceIsOpen)
{
    const QString other = SaveNewSchedule(QStringLiteral("other.MWB"), Day(2025, 5, 5), Day(2025, 5, 18), u"Ref");
    const QString own = SaveNewSchedule(QStringLiteral("own.MWB"), Day(2025, 3, 3), Day(2025, 3, 16), u"Own");
    CloseEditors();
    CChristianLifeMinistryEditorDlg& editor = OpenEditor(own);
    int dialogs = 0;
    CChristianLifeMinistryEditorDlg::SetTransferDialogRunner([&dialogs](CChristianLifeMinistryTransferDlg&) {
        ++dialogs;
        return IDCANCEL;
    });
    editor.show();
    editor.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&editor));
    QAction* toPc = nullptr;
    for (QAction* action : editor.GetMenu()->findChildren<QAction*>())
        if (GetCommandId(action) == 35428)
            toPc = action;
    ASSERT_NE(toPc, nullptr);
    QMenu* transfer = qobject_cast<QMenu*>(toPc->parent());
    ASSERT_NE(transfer, nullptr);
    const auto press = [] {
        QWidget* focus = QApplication::focusWidget();
        ASSERT_NE(focus, nullptr);
        QTest::keyClick(focus, Qt::Key_X, Qt::ControlModifier | Qt::ShiftModifier);
        QCoreApplication::processEvents();
    };

    CChristianLifeMinistryEditorDlg::SetReferenceFilePrompt([&](QWidget*, bool, CString& path) {
        path = CString(other);
        return IDOK;
    });
    editor.OnCommand(33601);
    ASSERT_TRUE(editor.m_bReferenceMode);
    ASSERT_TRUE(test_support::WaitUntil([&] { return !toPc->isEnabled(); }, QStringLiteral("the transfer item to grey")));
    EXPECT_FALSE(transfer->menuAction()->isEnabled());
    press();
    EXPECT_EQ(dialogs, 0);

    m_boxes.answers = {IDNO};
    editor.OnCommand(33602);
    ASSERT_FALSE(editor.m_bReferenceMode);
    ASSERT_TRUE(test_support::WaitUntil([&] { return toPc->isEnabled(); }, QStringLiteral("the transfer item back")));
    EXPECT_TRUE(transfer->menuAction()->isEnabled());
    press();
    EXPECT_EQ(dialogs, 1);
    CChristianLifeMinistryEditorDlg::SetTransferDialogRunner(nullptr);
}

// Closing a new schedule while a reference is open: the reference is closed first, and the save
// the user agrees to writes this schedule's own weeks to the chosen file, not to the reference.
TEST_F(MidweekEditorAssignTest, ClosingANewScheduleWithAReferenceSavesItsOwnWeeks)
{
    const QString other = SaveNewSchedule(QStringLiteral("other.MWB"), Day(2025, 5, 5), Day(2025, 5, 18), u"Ref");
    const QByteArray referenced = ServicesTestEnvironment::ReadBytes(other);
    CChristianLifeMinistryEditorDlg& editor = NewEditor(Day(2025, 3, 3), Day(2025, 3, 16));
    CChristianLifeMinistryEditorDlg::SetReferenceFilePrompt([&](QWidget*, bool, CString& path) {
        path = CString(other);
        return IDOK;
    });
    editor.OnCommand(33601);
    ASSERT_TRUE(editor.m_bReferenceMode);
    editor.SelectWeek(0);
    editor.GetDlgItemAs<QComboBox>(IDC_MWE_CHAIRMAN)->setEditText(QStringLiteral("Own"));
    editor.SetModified(true);
    const QString own = m_env.Root() + QStringLiteral("/own-new.MWB");
    CChristianLifeMinistryEditorDlg::SetSaveFileNamePrompt([&](QWidget*, CString& path) {
        path = CString(own);
        return IDOK;
    });
    m_boxes.answers = {IDOK, IDYES};  // the reference is closed; the changes are saved
    editor.OnCommand(ID_MWE_CLOSE);
    CChristianLifeMinistryEditorDlg::SetSaveFileNamePrompt(nullptr);
    EXPECT_FALSE(editor.m_bReferenceMode);
    EXPECT_EQ(ServicesTestEnvironment::ReadBytes(other), referenced) << "the reference file was not written";
    ASSERT_TRUE(QFile::exists(own));
    CChristianLifeMinistryEditorDlg& reopened = OpenEditor(own);
    ASSERT_EQ(reopened.GetSchedule().GetWeekCount(), 2);
    EXPECT_EQ(reopened.GetSchedule().GetWeek(0)->GetChairman(), CString(u"Own"));
}

TEST_F(MidweekEditorAssignTest, WeekendMeetingResults)
{
    std::deque<int> results;
    std::vector<WeekendMeetingRequest> seen;
    int calls = 0;
    CChristianLifeMinistryEditorDlg::SetWeekendMeetingEditor([&](QWidget*, WeekendMeetingRequest& request) {
        seen.push_back(request);
        ++calls;
        request.Record.PublicTalkChairman.Format(u"Edited %d", calls);
        const int result = results.empty() ? IDCANCEL : results.front();
        if (!results.empty())
            results.pop_front();
        return result;
    });
    CChristianLifeMinistryEditorDlg& editor = NewEditor(Day(2025, 3, 3), Day(2025, 3, 23));
    CMidweekSchedule& schedule = editor.GetSchedule();

    // Cancel: nothing changes.
    editor.OnCommand(ID_WEEKEND_MEETING);
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_FALSE(seen[0].PreviousWeekAvailable);
    EXPECT_EQ(seen[0].WeekCaption, schedule.GetItem(0)->Caption);
    EXPECT_TRUE(schedule.GetWeek(0)->PublicTalkInfo.PublicTalkChairman.IsEmpty());
    EXPECT_FALSE(editor.GetModifiedState().m_bModified);

    // OK: the record comes back into the week.
    results = {IDOK};
    editor.OnCommand(ID_WEEKEND_MEETING);
    EXPECT_EQ(schedule.GetWeek(0)->PublicTalkInfo.PublicTalkChairman, CString(u"Edited 2"));
    EXPECT_TRUE(editor.GetModifiedState().m_bModified);

    // Next week: kept, moved on, and the editor opens again for the new week (cancelled there).
    seen.clear();
    results = {1001};
    editor.OnCommand(ID_WEEKEND_MEETING);
    EXPECT_EQ(schedule.m_nCurrentWeek, 1);
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[1].WeekCaption, schedule.GetItem(1)->Caption);
    EXPECT_EQ(schedule.GetWeek(0)->PublicTalkInfo.PublicTalkChairman, CString(u"Edited 3"));
    EXPECT_TRUE(schedule.GetWeek(1)->PublicTalkInfo.PublicTalkChairman.IsEmpty());  // cancelled

    // Previous week from week 2.
    seen.clear();
    results = {1000};
    editor.OnCommand(ID_WEEKEND_MEETING);
    EXPECT_EQ(schedule.m_nCurrentWeek, 0);
    EXPECT_EQ(schedule.GetWeek(1)->PublicTalkInfo.PublicTalkChairman, CString(u"Edited 5"));
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
    EXPECT_EQ(seen.size(), 2u);
}

}  // namespace midweek_editor_assign_test
