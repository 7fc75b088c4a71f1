// The duty rota editor's columns and cells through its windows: every duty cell offering the
// brothers of its date, swapping, excluding and including, excluding from many dates, clearing,
// pasting, the Columns dialog, the Not Available list, and all of it kept over a save and reopen.
#include "rota/editor/ClearAssignmentsDlg.h"
#include "rota/editor/ColumnOrderDlg.h"
#include "rota/editor/CreateReportDlg.h"
#include "rota/editor/ExcludeFromDlg.h"
#include "tests/rota/editor/RotaGridMenus.h"

#include "resources/dialogs/DutyRotaColumnTemplates.h"
#include "rota/editor/core/CellCommands.h"
#include "rota/editor/core/RotaColumns.h"
#include "rota/editor/core/TmblFile.h"
#include "services/DataFolders.h"
#include "services/ServicesTestSupport.h"
#include "support/TestDates.h"
#include "toolslib/ToolsLibrary.h"
#include "ui/DarkModeCheckListBox.h"
#include "ui/GridCtrl.h"
#include "ui/StatusBar.h"
#include "ui/LookChecks.h"
#include "ui/UiTestSupport.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTest>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <memory>

using test_support::Day;

namespace {

// Drives the duty rota editor in a real window over a temporary publisher database and checks both
// the rota behind it and the grid that shows it. The fixture fills the library with four brothers,
// hands it to the application, and redirects the save prompt into the temporary folder. A test
// then opens an editor, runs its commands, and looks at cell texts, options, states and the
// questions asked. Dialogs are answered by static runner hooks on the editor class or by a handler
// waiting for the modal window, so these must be in place before the command that opens the
// dialog.
class RotaColumnsDlgTest : public ::testing::Test
{
protected:
    RotaColumnsDlgTest()
    {
        // The log and the database both live in the temporary folder, so each test starts without
        // publishers and leaves nothing behind.
        m_library->SetLogFile(CString(m_dir.filePath(QStringLiteral("tools.log"))));
        m_library->OpenPublisherDatabase(CString(m_dir.filePath(QStringLiteral("publishers.xml"))));
        // No local congregation: Thursday midweek and Sunday weekend meetings.
        for (const auto& [name, flags] : std::vector<std::pair<const char16_t*, int>>{
                 {u"Al", 256 | 32}, {u"Bo", 256 | 32}, {u"Cy", 256}, {u"Di", 16}}) {
            // The same flag serves AddPublisher and FindPublisher, and neither result is checked
            // here. The publisher is looked up again because the assignment mask is set on the
            // object the library hands out.
            bool added = false;
            m_library->AddPublisher(CString(name), CString(), 0, 0, 1, false, true, true, &added);
            ToolsLib::PublisherPtr publisher;
            m_library->FindPublisher(CString(name), publisher, &added);
            // The masks decide whom a duty offers: the tests expect Al, Bo and Cy in column 1, Al
            // and Bo in column 5, and Di in column 6. Changing a mask changes the expected lists
            // throughout.
            publisher->SetAssignmentMask(static_cast<unsigned>(flags));
        }
        // Cy is the brother missing at weekends. Sunday lists therefore leave him out, and
        // Sunday's Not Available list names him without a reason.
        Find(u"Cy")->GetAvailability()->SetWeekend(false);
        // The editors reach the library through the application object, so it must be set before
        // the first editor is created.
        m_env.App().m_pToolsLibrary = m_library;
        // The hook captures this fixture and is static, so it outlives the test unless the
        // destructor takes it away.
        CCreateReportDlg::SetSaveFileNamePrompt([this](QWidget*, CString& path) {
            path = CString(m_dir.filePath(QStringLiteral("rota.tmbl")));
            return IDOK;
        });
    }
    ~RotaColumnsDlgTest() override
    {
        // Editors go first, while the library and the application still exist. Then the static
        // hooks are emptied: they hold references to this fixture or to a test's locals, and one
        // left behind would be called with dangling captures in the next test.
        m_editors.clear();
        CCreateReportDlg::SetSaveFileNamePrompt(nullptr);
        CCreateReportDlg::SetColumnsDialogRunner(nullptr);
        CCreateReportDlg::SetClearDialogRunner(nullptr);
        CCreateReportDlg::SetExcludeDialogRunner(nullptr);
        CCreateReportDlg::SetPublishersDialog(nullptr);
    }
    ToolsLib::PublisherPtr Find(const char16_t* name)
    {
        ToolsLib::PublisherPtr publisher;
        bool found = false;
        m_library->FindPublisher(CString(name), publisher, &found);
        return publisher;
    }
    // Without a path the editor makes a new rota for January 2025; with one it opens that file.
    // The range or file is set before Create. The editor belongs to m_editors, and since the
    // vector holds pointers, a returned reference stays good when a later call adds another
    // editor.
    CCreateReportDlg& Editor(const QString& path = QString())
    {
        auto editor = std::make_unique<CCreateReportDlg>();
        if (path.isEmpty())
            editor->SetDateRange(Day(2025, 1, 1), Day(2025, 1, 31));
        else
            editor->SetReportFile(CString(path), CString(u"rota.tmbl"));
        editor->Create();
        m_editors.push_back(std::move(editor));
        return *m_editors.back();
    }
    // Finds the row of a date given as a yyyymmdd number, such as 20250105 for 5 January 2025. Row
    // 0 holds the headings, so the search starts at 1. A date without a row gives -1, which must
    // not be used as a row index.
    int RowOf(const CDutyRota& rota, int key)
    {
        for (int r = 1; r < rota.GetDataRowEnd(); ++r) {
            if (rota.GetRowDateKey(r) == key)
                return r;
        }
        return -1;
    }

    // Members are destroyed from the bottom up: editors, library, folder, and the environment
    // last. Keep this order, as the later ones rely on the earlier ones.
    ServicesTestEnvironment m_env;
    QTemporaryDir m_dir;
    std::shared_ptr<ToolsLib::CToolsLibrary> m_library = std::make_shared<ToolsLib::CToolsLibrary>();
    std::vector<std::unique_ptr<CCreateReportDlg>> m_editors;
};

TEST_F(RotaColumnsDlgTest, SideListAndStatusFollowTheFocusRowAndBusyBrothersGetNoDuty)
{
    // Takes the place of the message boxes: questions are collected in asked and replies come from
    // answers, so no real box can block the test.
    ScriptedMessageBoxes boxes;
    // Al chairs the Thursday meeting and Bo reads the Bible there; Di reads the Watchtower on Sunday.
    QDir().mkpath(QFileInfo(GetAssignHistoryPath().ToQString()).absolutePath());
    QFile history(GetAssignHistoryPath().ToQString());
    // The history has to be on disk before the editor is made, so that the editor finds the
    // meeting parts.
    ASSERT_TRUE(history.open(QIODevice::WriteOnly));
    // The week element carries its Monday, 30 December 2024. Thursday 2 January and Sunday 5
    // January 2025 both belong to that week, so one entry covers both rows.
    history.write("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<AssignmentHistory>"
                  "<W20241230 MidweekMeeting=\"true\" WeekendMeeting=\"true\"><Chairman>Al</Chairman>"
                  "<StudentItems><Item><Name Counsel=\"5\">Bo</Name><Type>Bible Reading (Main)</Type></Item></StudentItems>"
                  "<PublicTalkInfo><MeetingDate>2025-01-05</MeetingDate><WatchtowerReader>Di</WatchtowerReader>"
                  "</PublicTalkInfo></W20241230></AssignmentHistory>\n");
    history.close();
    CCreateReportDlg& editor = Editor();
    editor.show();
    CDutyRota& rota = editor.GetRota();
    CGridCtrl* grid = editor.GetGrid();
    const int thursday = RowOf(rota, 20250102);
    const int sunday = RowOf(rota, 20250105);
    // The Down key below moves one row, so the two meetings must be neighbours.
    ASSERT_EQ(sunday, thursday + 1);
    const int sound = rota.ColumnOf(1);
    QListWidget* list = editor.GetNotAvailableList();
    ASSERT_NE(list, nullptr);
    // Reads the list afresh at each call, because its items change with the focus row.
    const auto shown = [list] {
        QStringList texts;
        for (int i = 0; i < list->count(); ++i)
            texts << list->item(i)->text();
        return texts;
    };

    // A click on Thursday: the list says who is busy there and why, the status bar shows its date.
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, grid->visualRect(grid->model()->index(thursday, sound)).center());
    EXPECT_EQ(grid->GetFocusCell().row, thursday);
    EXPECT_EQ(editor.GetStatusBar()->GetPaneText(0), rota.GetItemText(thursday, 0));
    EXPECT_EQ(shown(), (QStringList{QStringLiteral("Al (Midweek Chairman)"), QStringLiteral("Bo (Bible Reading (Main))")}));
    // Down to Sunday by the keyboard: both follow.
    QTest::keyClick(grid, Qt::Key_Down);
    EXPECT_EQ(grid->GetFocusCell().row, sunday);
    EXPECT_EQ(editor.GetStatusBar()->GetPaneText(0), rota.GetItemText(sunday, 0));
    // Cy stands alone since he is simply absent, while Di carries the part that keeps him busy.
    EXPECT_EQ(shown(), (QStringList{QStringLiteral("Cy"), QStringLiteral("Di (WT Reader)")}));

    // Auto Assign gives none of them a duty at his meeting.
    editor.OnAutoAssign();
    // Al, Bo and Cy may take the sound, but Al and Bo have parts on Thursday, which leaves only
    // Cy.
    EXPECT_EQ(rota.GetItemText(thursday, sound), u"Cy");
    // Only the name is ruled out: Di is the one brother marked for this duty, so an empty cell is
    // a good result too.
    EXPECT_NE(rota.GetItemText(sunday, rota.ColumnOf(6)), u"Di");
}

namespace {

// Finds a command by its plain texts, as a user reads them. Ampersands are dropped and anything
// after a tab, the shortcut, is cut off, so "&Open\tCtrl+O" would match "Open". Only direct
// entries of a top menu are looked at, not submenus, and nullptr means no match.
QAction* MenuCommand(QMenuBar* bar, const QString& menu, const QString& item)
{
    for (QAction* top : bar->actions()) {
        if (!top->menu() || top->text().remove(QLatin1Char('&')) != menu)
            continue;
        for (QAction* action : top->menu()->actions()) {
            if (action->text().remove(QLatin1Char('&')).section(QLatin1Char('\t'), 0, 0) == item)
                return action;
        }
    }
    return nullptr;
}

}  // namespace

// A new user's first quarter: the rota is made before anyone is marked for Attendant; three brothers
// are marked through Database > Publishers from the rota; the column opens and Auto Assign fills it,
// cleaning included, with an excluded brother kept out, the rotation order kept, and nobody on duty
// at a meeting where he has a part.
TEST_F(RotaColumnsDlgTest, FirstQuarterAttendantsMarkedFromTheRotaAreAssignedAroundMeetingParts)
{
    ScriptedMessageBoxes boxes;
    // These three get no assignment mask here, unlike the fixture's brothers, so at first no duty
    // is open to them.
    for (const char16_t* name : {u"Ed", u"Fay", u"Gus"}) {
        bool added = false;
        m_library->AddPublisher(CString(name), CString(), 0, 0, 1, false, true, true, &added);
    }
    // Ed chairs the first Thursday's meeting, Gus gives its Bible reading; Al reads the Watchtower on
    // the first Sunday.
    QDir().mkpath(QFileInfo(GetAssignHistoryPath().ToQString()).absolutePath());
    QFile history(GetAssignHistoryPath().ToQString());
    ASSERT_TRUE(history.open(QIODevice::WriteOnly));
    // One week entry again serves both dates: the Monday is 30 December 2024, the midweek meeting
    // 2 January and the weekend meeting 5 January.
    history.write("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<AssignmentHistory>"
                  "<W20241230 MidweekMeeting=\"true\" WeekendMeeting=\"true\"><Chairman>Ed</Chairman>"
                  "<StudentItems><Item><Name Counsel=\"5\">Gus</Name><Type>Bible Reading (Main)</Type></Item></StudentItems>"
                  "<PublicTalkInfo><MeetingDate>2025-01-05</MeetingDate><WatchtowerReader>Al</WatchtowerReader>"
                  "</PublicTalkInfo></W20241230></AssignmentHistory>\n");
    history.close();

    // Marking them in the publishers window, opened from the rota's Database menu.
    CCreateReportDlg::SetPublishersDialog([this](QWidget*) {
        // The bit is added to the mask with OR, so any duties a brother already has are kept.
        for (const char16_t* name : {u"Ed", u"Fay", u"Gus"})
            Find(name)->SetAssignmentMask(Find(name)->GetAssignmentMask() | 1u);
        return true;
    });
    // Built by hand because Editor() makes January only. It still goes into m_editors, so the
    // destructor closes it before the hooks are emptied.
    auto owned = std::make_unique<CCreateReportDlg>();
    owned->SetDateRange(Day(2025, 1, 1), Day(2025, 3, 31));
    owned->Create();
    m_editors.push_back(std::move(owned));
    CCreateReportDlg& editor = *m_editors.back();
    CDutyRota& rota = editor.GetRota();
    const int attendant = rota.ColumnOf(13);
    const int cleaning = rota.ColumnOf(17);
    // A duty nobody can take must still show its column. It is closed by read-only cells, not by
    // hiding.
    ASSERT_FALSE(rota.IsColumnHidden(attendant));
    ASSERT_FALSE(rota.IsColumnHidden(cleaning));
    const int thursday = RowOf(rota, 20250102);
    const int sunday = RowOf(rota, 20250105);
    EXPECT_TRUE(rota.IsReadOnly(thursday, attendant)) << "nobody is marked for Attendant yet";
    EXPECT_FALSE(rota.m_arrCleaningNames.empty());
    // The sound rotation has turned (as Single Column leaves it); Fay is kept from every attendant cell.
    rota.m_arrSoundNames = {CString(u"Cy"), CString(u"Al"), CString(u"Bo")};
    // A cell key takes the column first and then the row. Fay gets one for every data row, so no
    // date is left on which he could be attendant.
    for (int r = 1; r < rota.GetDataRowEnd(); ++r)
        rota.m_mapBrotherExclusions[CString(u"Fay")].m_arrExcluded.push_back(MakeCellKey(attendant, r));

    QAction* publishers = MenuCommand(editor.GetMenu(), QStringLiteral("Database"), QStringLiteral("Publishers"));
    ASSERT_NE(publishers, nullptr);
    // The trigger runs the hook above, which marks the three, and the editor then refreshes its
    // lists. The rotation and exclusions set just before must survive that refresh.
    publishers->trigger();
    CCreateReportDlg::SetPublishersDialog(nullptr);

    EXPECT_FALSE(rota.IsReadOnly(thursday, attendant)) << "the column opens";
    // Ed and Gus are offered although both have parts that Thursday: the drop-down follows marks
    // and exclusions, and only Auto Assign steers around meeting parts. Fay is missing because of
    // his exclusion.
    EXPECT_EQ(rota.Cell(thursday, attendant).options, (std::vector<CString>{CString(u"Ed"), CString(u"Gus")}));
    EXPECT_EQ(rota.m_arrSoundNames, (std::vector<CString>{CString(u"Cy"), CString(u"Al"), CString(u"Bo")}));

    QAction* autoAssign = MenuCommand(editor.GetMenu(), QStringLiteral("Auto Assign"), QStringLiteral("Auto Assign"));
    ASSERT_NE(autoAssign, nullptr);
    autoAssign->trigger();
    int attendants = 0;
    for (int r = 1; r < rota.GetDataRowEnd(); ++r) {
        // A row heading an event merge is passed over, since no duty names are expected there.
        if (rota.HeadsEventMerge(r))
            continue;
        const CString name = rota.GetItemText(r, attendant);
        EXPECT_NE(name, u"Fay") << r;
        attendants += name.IsEmpty() ? 0 : 1;
        EXPECT_FALSE(rota.GetItemText(r, cleaning).IsEmpty()) << r;
    }
    // January to March 2025 has 13 Thursdays and 13 Sundays, 26 rows at most. The first Thursday
    // can have no attendant, with Ed and Gus busy and Fay excluded, so the count cannot reach 26;
    // the bound leaves room for that.
    EXPECT_GT(attendants, 20);
    // Every duty column is checked, not just the attendants, because a part at the meeting bars a
    // brother from all duties there. Column 0 is the date.
    for (int c = 1; c < rota.GetColumnCount(); ++c) {
        EXPECT_NE(rota.GetItemText(thursday, c), u"Ed") << c;
        EXPECT_NE(rota.GetItemText(thursday, c), u"Gus") << c;
        EXPECT_NE(rota.GetItemText(sunday, c), u"Al") << c;
    }
    // Cy served first, as the kept rotation says.
    EXPECT_EQ(rota.GetItemText(1, rota.ColumnOf(1)), u"Cy");
}

TEST_F(RotaColumnsDlgTest, CellCommandsThroughTheEditorAreKeptOverSaveAndReopen)
{
    ScriptedMessageBoxes boxes;
    CCreateReportDlg& editor = Editor();
    CDutyRota& rota = editor.GetRota();
    CGridCtrl* grid = editor.GetGrid();
    const int wednesday = RowOf(rota, 20250102);  // Thursday, the midweek meeting
    const int sunday = RowOf(rota, 20250105);
    // RowOf gives -1 for a missing date, so stop here before such a value is used as a row.
    ASSERT_GT(wednesday, 0);
    ASSERT_GT(sunday, 0);
    const int sound = rota.ColumnOf(1);
    const int platform = rota.ColumnOf(5);
    // The drop-downs offer who may take the duty that day; Cy not at the weekend.
    EXPECT_EQ(grid->GetModel()->GetCell(wednesday, sound)->options,
              (QStringList{QStringLiteral("Al"), QStringLiteral("Bo"), QStringLiteral("Cy")}));
    EXPECT_EQ(grid->GetModel()->GetCell(sunday, sound)->options, (QStringList{QStringLiteral("Al"), QStringLiteral("Bo")}));
    EXPECT_TRUE(grid->GetItemState(wednesday, rota.ColumnOf(13)) & GVIS_READONLY) << "nobody may be attendant";

    // The Not Available list of the focus row: Cy is not at weekend meetings.
    grid->SetFocusCell(sunday, sound);
    QListWidget* list = editor.GetNotAvailableList();
    ASSERT_NE(list, nullptr);
    QStringList shown;
    for (int i = 0; i < list->count(); ++i)
        shown << list->item(i)->text();
    EXPECT_EQ(shown, (QStringList{QStringLiteral("Cy")}));

    // Swap two names by Ctrl+click and the context menu's command.
    ASSERT_TRUE(grid->GetModel()->UserSetText(wednesday, sound, CString(u"Cy")));
    // UserSetText goes the way of a user's entry. The start is Cy on sound and Al on platform on
    // Thursday, and Bo on sound on Sunday.
    ASSERT_TRUE(grid->GetModel()->UserSetText(wednesday, platform, CString(u"Al")));
    ASSERT_TRUE(grid->GetModel()->UserSetText(sunday, sound, CString(u"Bo")));
    editor.ToggleSwapCell(wednesday, sound);
    editor.ToggleSwapCell(wednesday, platform);
    // A marked cell shows itself by the highlight colour, which is the only sign the user gets
    // before swapping.
    EXPECT_EQ(grid->GetModel()->GetCell(wednesday, sound)->background, grid->palette().color(QPalette::Highlight));
    // The swap would put Cy on the platform, where only Al and Bo are offered, so it must be
    // refused with a message and change nothing.
    editor.OnSwapBrothers();
    ASSERT_EQ(boxes.asked.size(), 1) << "Cy may not take the platform";
    EXPECT_EQ(boxes.asked[0], QStringLiteral("Unable to swap these two brothers!"));
    // A refused swap leaves both marks. Toggling the platform takes its mark away and Sunday's
    // sound becomes the second one, so the pair is now the two sound cells.
    editor.ToggleSwapCell(wednesday, platform);
    editor.ToggleSwapCell(sunday, sound);
    // The caller owns the built menu. It is only read here, never shown.
    std::unique_ptr<QMenu> menu(editor.BuildContextMenu(sunday, sound));
    QAction* swap = nullptr;
    for (QAction* action : menu->actions())
        swap = action->text() == QStringLiteral("Swap Brothers") ? action : swap;
    ASSERT_NE(swap, nullptr);
    EXPECT_TRUE(swap->isEnabled());
    // Cy is not allowed on Sunday: refused as well; Bo and Al are.
    editor.OnSwapBrothers();
    EXPECT_EQ(boxes.asked.size(), 2);
    // Putting Al in place of Cy keeps the marks, so the next call works on the same two cells. Al
    // and Bo are allowed on both days and the swap goes through.
    ASSERT_TRUE(grid->GetModel()->UserSetText(wednesday, sound, CString(u"Al")));
    editor.OnSwapBrothers();
    // The count stays at two: a swap that succeeds says nothing.
    EXPECT_EQ(boxes.asked.size(), 2);
    EXPECT_EQ(grid->GetItemText(wednesday, sound), u"Bo");
    EXPECT_EQ(grid->GetItemText(sunday, sound), u"Al");

    // Exclude the platform on Thursday (the question answered Yes), include it again, exclude it.
    boxes.answers = {IDYES};
    // The exclude and include commands take their date and duty from the focus cell.
    grid->SetFocusCell(wednesday, platform);
    editor.OnExcludeFromDate();
    ASSERT_EQ(boxes.asked.size(), 3);
    // The question names the duty by its column heading, read from row 0, so the check holds
    // whatever the heading says.
    EXPECT_TRUE(boxes.asked[2].startsWith(QStringLiteral("Exclude ") + rota.GetItemText(0, platform).ToQString()));
    EXPECT_TRUE(grid->GetItemState(wednesday, platform) & GVIS_READONLY);
    // Excluding a date also removes the name already there, here Al.
    EXPECT_TRUE(grid->GetItemText(wednesday, platform).IsEmpty());
    editor.OnIncludeForDate();
    EXPECT_FALSE(grid->GetItemState(wednesday, platform) & GVIS_READONLY);
    // Including brings back the list of brothers, but the cell's old name is not looked for.
    EXPECT_EQ(grid->GetModel()->GetCell(wednesday, platform)->options, (QStringList{QStringLiteral("Al"), QStringLiteral("Bo")}));
    boxes.answers = {IDYES};
    // Thursday stays excluded from here on; the dialog below and the reopened file depend on it.
    editor.OnExcludeFromDate();

    // Many dates: the first and third offered; Thursday is not offered any more.
    CCreateReportDlg::SetExcludeDialogRunner([&](CExcludeFromDlg& dialog) -> INT_PTR {
        EXPECT_EQ(dialog.m_strAssignment, rota.GetItemText(0, platform));
        // The entry data are grid rows, parallel to the entry texts. A date already excluded must
        // not be offered a second time.
        EXPECT_TRUE(std::find(dialog.m_arrEntryData.begin(), dialog.m_arrEntryData.end(), wednesday)
                    == dialog.m_arrEntryData.end());
        EXPECT_TRUE(dialog.Create());
        QListWidget* dates = dialog.GetDateList();
        EXPECT_EQ(dates->count(), static_cast<int>(dialog.m_arrEntryTexts.size()));
        // With 2 January gone, the list starts 5, 9, 12 January, so entries 0 and 2 are the two
        // Sundays checked below.
        dates->item(0)->setSelected(true);
        dates->item(2)->setSelected(true);
        // The dialog takes over the selection in its OK handler, so this must run before the
        // runner returns IDOK. The return value alone would hand the editor no dates.
        dialog.OnCommand(IDOK);
        return IDOK;
    });
    editor.OnExcludeFromManyDates();
    const std::vector<int> excludedRows{sunday, RowOf(rota, 20250112)};
    for (int row : excludedRows)
        EXPECT_TRUE(rota.IsDateExcluded(row, platform)) << row;

    // Paste two names into the Sunday of the 19th, across sound and the next column.
    const int nineteenth = RowOf(rota, 20250119);
    // A tab parts neighbouring cells, so Bo goes into the focus cell and Al one column to the
    // right.
    QGuiApplication::clipboard()->setText(QStringLiteral("Bo\tAl"));
    grid->SetFocusCell(nineteenth, sound);
    editor.OnEditPaste();
    EXPECT_EQ(grid->GetItemText(nineteenth, sound), u"Bo");

    // Clear the sound column only.
    CCreateReportDlg::SetClearDialogRunner([&](CClearAssignmentsDlg& dialog) -> INT_PTR {
        EXPECT_TRUE(dialog.Create());
        auto* columns = dialog.GetColumnList();
        EXPECT_FALSE(columns->isEnabled()) << "opens with Clear all";
        EXPECT_EQ(columns->GetCount(), static_cast<int>(dialog.m_mapColumnHeadings.size()));
        // Each heading is compared with the one before it, ignoring case; equal neighbours are
        // allowed.
        for (int i = 1; i < columns->GetCount(); ++i)
            EXPECT_LE(columns->GetText(i - 1).CollateNoCase(columns->GetText(i)), 0) << "alphabetical";
        // The list opens disabled and wakes only with this choice, so the click has to come before
        // the ticks.
        dialog.GetDlgItemAs<QRadioButton>(IDC_CLEAR_SELECTED)->click();
        EXPECT_TRUE(columns->isEnabled());
        for (int i = 0; i < columns->GetCount(); ++i) {
            // The item data hold the grid column, not the duty's id, hence the comparison with the
            // looked-up column.
            if (static_cast<int>(columns->GetItemData(i)) == sound)
                columns->SetCheck(i, 1);
        }
        dialog.OnCommand(IDOK);
        EXPECT_EQ(dialog.m_nClearMode, 1);
        return IDOK;
    });
    // The runner stays set and serves both calls. The editor asks after the dialog is accepted, so
    // No there must still leave every name in place.
    boxes.answers = {IDNO};
    editor.OnClearAssignments();
    EXPECT_EQ(grid->GetItemText(nineteenth, sound), u"Bo") << "No clears nothing";
    boxes.answers = {IDYES};
    editor.OnClearAssignments();
    EXPECT_TRUE(boxes.asked.back().startsWith(QStringLiteral("Are you sure you want to clear the selected")));
    EXPECT_TRUE(grid->GetItemText(nineteenth, sound).IsEmpty());
    // This cell held Al since the swap, so its clearing shows that the whole column was emptied
    // and not just the pasted date.
    EXPECT_TRUE(grid->GetItemText(sunday, sound).IsEmpty());
    // Cy is not offered on Sundays, yet an entered name is taken as it is. Here he only marks the
    // sound column, to be found again after the columns have moved.
    ASSERT_TRUE(grid->GetModel()->UserSetText(nineteenth, sound, CString(u"Cy")));

    // Columns: platform first, sound not printed; through the real dialog.
    WhenModalShownMatching([](QWidget* w) { return dynamic_cast<CColumnOrderDlg*>(w) != nullptr; },
                           [&](QWidget* w) {
                               // Runs while OnColumns is waiting in the modal dialog, so the
                               // handler is set up first and has to close the dialog itself.
                               auto* dialog = static_cast<CColumnOrderDlg*>(w);
                               CGridCtrl* columns = dialog->GetColumnsGrid();
                               EXPECT_EQ(columns->GetItemText(0, 1), u"Print");
                               // Row 2 is Platform; up once, then untick Sound's print mark.
                               columns->SetSelectedRange(CCellRange{2, 0, 2, 2});
                               dialog->OnDeltaposSpinOrder(-1);
                               // Platform is already first after one step; the second finds no
                               // room above and must leave it in row 1.
                               dialog->OnDeltaposSpinOrder(-1);
                               // The item data of the first cell are the duty's id, which stays
                               // with the row as it moves.
                               EXPECT_EQ(static_cast<int>(columns->GetItemData(1, 0)), 5);
                               // Sound has slipped to row 2, and column 1 is its print mark. One
                               // click takes it off, and the picture index must then be 1.
                               dialog->OnColumnsGridClick(2, 1);
                               EXPECT_EQ(columns->GetModel()->GetItemImage(2, 1), 1);
                               for (QPushButton* button : dialog->findChildren<QPushButton*>()) {
                                   if (button->text() == QStringLiteral("OK"))
                                       button->click();
                               }
                           });
    editor.OnColumns();
    // From here on the sound and platform variables are out of date: platform now stands in column
    // 1 and sound in column 2, so the lines below use those numbers.
    EXPECT_EQ(rota.GetColumnAssignment(1), 5);
    EXPECT_EQ(rota.GetColumnAssignment(2), 1);
    EXPECT_FALSE(IsColumnListed(rota.m_vecPrintColumns, 1));
    EXPECT_TRUE(IsColumnListed(rota.m_vecPrintColumns, 5));
    // The order is also kept in the settings, apart from the document, and both must agree.
    EXPECT_EQ(ReadColumnVector(ColumnListSection(), CString(kSortedColumnsKey)), rota.m_vecSortedColumns);
    EXPECT_EQ(grid->GetItemText(nineteenth, 2), u"Cy") << "names move with their column";

    // The rota has no file yet, so the fixture's prompt supplies rota.tmbl in the temporary
    // folder.
    editor.OnFileSave();
    EXPECT_FALSE(rota.IsModified());

    // The first editor stays open, which allows the reopened rota to be compared with the one in
    // memory.
    CCreateReportDlg& reopened = Editor(m_dir.filePath(QStringLiteral("rota.tmbl")));
    const CDutyRota& again = reopened.GetRota();
    EXPECT_EQ(again.GetColumnAssignment(1), 5);
    EXPECT_EQ(again.m_vecPrintColumns, rota.m_vecPrintColumns);
    EXPECT_EQ(again.m_arrExclusions, rota.m_arrExclusions);
    EXPECT_EQ(again.GetItemText(nineteenth, 2), u"Cy");
    for (int c = 0; c < rota.GetColumnCount(); ++c)
        EXPECT_EQ(again.IsColumnHidden(c), rota.IsColumnHidden(c)) << c;
    // The exclusions were made on the old platform column; after the move and the reopening they
    // must show in column 1.
    for (int row : excludedRows)
        EXPECT_TRUE(reopened.GetGrid()->GetItemState(row, 1) & GVIS_READONLY);
    std::vector<int> printed;
    for (const RotaColumnInfo& column : PrintedColumnsInOrder(again))
        printed.push_back(column.assignmentId);
    // Printing follows the chosen order and leaves out the unticked duty: 5 comes first and 1
    // appears nowhere.
    EXPECT_EQ(printed.front(), 5);
    EXPECT_TRUE(std::find(printed.begin(), printed.end(), 1) == printed.end());
}

// A rota kept with an event in place of Sunday's meeting, where Bo had been kept off the platform:
// the opened rota drops that exclusion with the event. Remove Special Event from the row's context
// menu gives the meeting back with every duty offering its brothers again, Bo on the platform
// among them, and the Not Available list follows.
TEST_F(RotaColumnsDlgTest, RemovedSpecialEventGivesTheMeetingsListsBack)
{
    ScriptedMessageBoxes boxes;
    const QString path = m_dir.filePath(QStringLiteral("event.tmbl"));
    {
        CCreateReportDlg& first = Editor();
        CDutyRota& rota = first.GetRota();
        const int sunday = RowOf(rota, 20250105);
        const int platform = rota.ColumnOf(5);
        // The exclusion alone does not alter the drop-down; applying the map takes Bo out of this
        // cell's options.
        rota.m_mapBrotherExclusions[CString(u"Bo")].m_arrExcluded.push_back(MakeCellKey(platform, sunday));
        ApplyBrotherExclusions(rota, rota.m_mapBrotherExclusions);
        // Al is still offered, so the cell is open and only Bo is kept out before the event covers
        // the row.
        ASSERT_FALSE(rota.Cell(sunday, platform).options.empty());
        CSpecialEvent assembly;
        assembly.m_strDescription = u"Circuit Assembly";
        rota.SetSpecialEvent(sunday, assembly, true);
        CString error;
        // Written straight to the file, past the editor's save command and its prompt, so the name
        // differs from the fixture's rota.tmbl.
        ASSERT_TRUE(SaveTmblFile(CString(path), rota, error)) << error.ToQString().toStdString();
    }
    CCreateReportDlg& editor = Editor(path);
    editor.resize(1100, 640);
    editor.show();
    // The context menu is used on the live window, so wait until it is active.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&editor));
    CDutyRota& rota = editor.GetRota();
    CGridCtrl* grid = editor.GetGrid();
    const int sunday = RowOf(rota, 20250105);
    const int sound = rota.ColumnOf(1);
    const int platform = rota.ColumnOf(5);
    ASSERT_EQ(rota.GetRowKind(sunday), RowSpecialEvent);
    // Indexing also yields an empty entry when Bo has none, so this holds whether his entry was
    // emptied or dropped.
    EXPECT_TRUE(rota.m_mapBrotherExclusions[CString(u"Bo")].m_arrExcluded.empty()) << "the exclusion went with the event";
    QListWidget* list = editor.GetNotAvailableList();
    // Reads the bare name kept with each item, not the shown text, which may add a reason in
    // brackets.
    const auto notAvailable = [list] {
        QStringList names;
        for (int i = 0; i < list->count(); ++i)
            names << list->item(i)->data(Qt::UserRole).toString();
        return names;
    };

    ASSERT_TRUE(rota_test::ChooseFromCellMenu(grid, sunday, 1, QStringLiteral("Remove Special Event")));
    ASSERT_EQ(rota.GetRowKind(sunday), RowWeekendMeeting);
    // Rota and grid must both have turned back: the grid's own cells are checked for the drop-down
    // kind, the lifted read-only state and the full list. Bo's return on the platform shows that
    // the old exclusion does not come back.
    for (int col : {sound, platform}) {
        const CGridCell* cell = grid->GetModel()->GetCell(sunday, col);
        ASSERT_NE(cell, nullptr);
        EXPECT_EQ(cell->kind, GridCellKind::DropDown) << col;
        EXPECT_FALSE(cell->state & GVIS_READONLY) << col;
        EXPECT_EQ(cell->options, (QStringList{QStringLiteral("Al"), QStringLiteral("Bo")})) << col;
    }
    EXPECT_TRUE(grid->GetModel()->GetCell(sunday, rota.ColumnOf(6))->options.contains(QStringLiteral("Di")));
    EXPECT_EQ(grid->GetFocusCell().row, sunday);
    EXPECT_EQ(notAvailable(), (QStringList{QStringLiteral("Cy")})) << "Cy is not at weekend meetings";
    editor.hide();
}

TEST_F(RotaColumnsDlgTest, ColumnsDialogUntickedEverywhereMeansNoneAndCancelChangesNothing)
{
    CCreateReportDlg& editor = Editor();
    CDutyRota& rota = editor.GetRota();
    const std::vector<int> before = rota.m_vecSortedColumns;
    // A step is made and then cancelled. The dialog must work on its own copy of the order, or the
    // rota would already have changed.
    CCreateReportDlg::SetColumnsDialogRunner([](CColumnOrderDlg& dialog) -> INT_PTR {
        EXPECT_TRUE(dialog.Create());
        dialog.OnDeltaposSpinOrder(1);
        dialog.DestroyWindow();
        return IDCANCEL;
    });
    editor.OnColumns();
    EXPECT_EQ(rota.m_vecSortedColumns, before);

    CCreateReportDlg::SetColumnsDialogRunner([](CColumnOrderDlg& dialog) -> INT_PTR {
        EXPECT_TRUE(dialog.Create());
        CGridCtrl* grid = dialog.GetColumnsGrid();
        // Column 2 holds the sync marks. One click per row takes them all off, from row 1 because
        // row 0 is the heading.
        for (int r = 1; r < grid->GetRowCount(); ++r)
            dialog.OnColumnsGridClick(r, 2);
        // Clicks on the heading row and on the name column must pass without changing a mark;
        // otherwise the sync list below would not come out as none.
        dialog.OnColumnsGridClick(0, 2);
        dialog.OnColumnsGridClick(1, 0);
        // Reset answered No keeps the order.
        ScriptedMessageBoxes boxes;
        boxes.answers = {IDNO};
        grid->SetSelectedRange(CCellRange{2, 0, 2, 2});
        // Moves row 2, duty 5, to the top, so that a reset has something to undo.
        dialog.OnDeltaposSpinOrder(-1);
        dialog.OnResetOrder();
        EXPECT_EQ(static_cast<int>(grid->GetItemData(1, 0)), 5);
        boxes.answers = {IDYES};
        dialog.OnResetOrder();
        // Yes puts duty 1 back on top, and the order accepted below equals the one before the
        // dialog.
        EXPECT_EQ(static_cast<int>(grid->GetItemData(1, 0)), 1);
        dialog.OnCommand(IDOK);
        return IDOK;
    });
    editor.OnColumns();
    // None needs a value of its own, because an empty list means every column. Storing an empty
    // list here would turn all of them on again.
    EXPECT_EQ(rota.m_vecSyncColumns, kNoDutyColumns);
    EXPECT_TRUE(SyncedColumnsInOrder(rota).empty());
    EXPECT_EQ(rota.m_vecSortedColumns, before);
    EXPECT_EQ(PrintedColumnsInOrder(rota).size(), ShownDutyColumns(rota).size()) << "all still printed";
}

TEST_F(RotaColumnsDlgTest, ColumnsDialogAcceptedUnchangedKeepsEveryColumn)
{
    CCreateReportDlg& editor = Editor();
    CDutyRota& rota = editor.GetRota();
    // Empty lists stand for all columns; the test is about keeping that meaning through an OK.
    ASSERT_TRUE(rota.m_vecPrintColumns.empty() && rota.m_vecSyncColumns.empty());
    const std::vector<int> before = rota.m_vecSortedColumns;
    // Creating the rota may leave it modified, so the flag is cleared to make the later check
    // speak for the dialog alone.
    rota.ClearModified();
    CCreateReportDlg::SetColumnsDialogRunner([](CColumnOrderDlg& dialog) -> INT_PTR {
        EXPECT_TRUE(dialog.Create());
        dialog.OnCommand(IDOK);
        return IDOK;
    });
    editor.OnColumns();
    // Every column, hidden ones and duties added later included, as before.
    EXPECT_TRUE(rota.m_vecPrintColumns.empty());
    EXPECT_TRUE(rota.m_vecSyncColumns.empty());
    EXPECT_EQ(rota.m_vecSortedColumns, before);
    EXPECT_FALSE(rota.IsModified()) << "nothing to save";

    // A mark taken away and given back is a choice of the columns shown.
    CCreateReportDlg::SetColumnsDialogRunner([](CColumnOrderDlg& dialog) -> INT_PTR {
        EXPECT_TRUE(dialog.Create());
        // One click on the first row's print cell takes its mark off, and the print list is now
        // written out.
        dialog.OnColumnsGridClick(1, 1);
        dialog.OnCommand(IDOK);
        return IDOK;
    });
    editor.OnColumns();
    EXPECT_TRUE(rota.IsModified()) << "the document keeps the print list";
    ASSERT_FALSE(rota.m_vecPrintColumns.empty());
    // The list names the shown duties except the one unticked: with eight shown it would hold
    // seven. Hidden columns do not count.
    EXPECT_EQ(rota.m_vecPrintColumns.size() + 1, ShownDutyColumns(rota).size());
    EXPECT_TRUE(rota.m_vecSyncColumns.empty());
}

TEST_F(RotaColumnsDlgTest, NotesRowRemovedAfterTheQuestionAndInsertedAgainWithTheDefault)
{
    ScriptedMessageBoxes boxes;
    CCreateReportDlg& editor = Editor();
    CDutyRota& rota = editor.GetRota();
    ASSERT_TRUE(rota.m_bNotesRow);
    // Kept before the text is changed, to compare with what a later insert puts in.
    const CString defaultText = rota.GetNotesText();
    rota.SetNotesText(CString(u"Keys at the desk"));
    const int rows = rota.GetRowCount();
    boxes.answers = {IDNO};
    editor.OnRemoveNotes();
    EXPECT_EQ(rota.GetRowCount(), rows);
    boxes.answers = {IDYES};
    editor.OnRemoveNotes();
    EXPECT_EQ(boxes.asked.back(), QStringLiteral("Are you sure you want to delete the notes from the schedule?"));
    EXPECT_FALSE(rota.m_bNotesRow);
    // The grid has to lose the row along with the rota; a stale count would leave an empty line at
    // the bottom.
    EXPECT_EQ(editor.GetGrid()->GetRowCount(), rows - 1);
    boxes.answers = {IDYES};
    // A second removal finds no notes row and must not take a meeting row instead.
    editor.OnRemoveNotes();
    EXPECT_EQ(rota.GetRowCount(), rows - 1) << "nothing more to delete";
    editor.OnInsertNotes();
    EXPECT_TRUE(rota.m_bNotesRow);
    // The text typed earlier is gone with the removed row; inserting starts from the default.
    EXPECT_EQ(rota.GetNotesText(), defaultText);
    // Notes are the last row, so with the old count restored its index is rows - 1. The focus goes
    // there, ready for typing.
    EXPECT_EQ(editor.GetGrid()->GetFocusCell(), (CCellID{rows - 1, 0}));
}

// Runs the same checks once per look; the parameter is true for dark and false for light.
class RotaColumnsLookTest : public RotaColumnsDlgTest, public ::testing::WithParamInterface<bool>
{
};

TEST_P(RotaColumnsLookTest, DialogsReadWellInBothLooks)
{
    // Set before any window is made, and held until the test ends so that the dialogs are painted
    // in the same look.
    ScopedUiLook look(GetParam());
    CCreateReportDlg& editor = Editor();
    editor.resize(1100, 640);
    editor.show();
    QCoreApplication::processEvents();
    const QString suffix = GetParam() ? QStringLiteral("dark") : QStringLiteral("light");
    EXPECT_TRUE(look_checks::ClippedTexts(&editor).isEmpty()) << look_checks::ClippedTexts(&editor).join(u'|').toStdString();
    GrabImage(&editor).save(QStringLiteral("/tmp/duty-rota-columns-editor-%1.png").arg(suffix));

    // The dialogs are locals with the editor as parent. They are destroyed when the test body
    // ends, before the fixture closes the editor, so none is deleted twice.
    CColumnOrderDlg columns(&editor);
    // The dialog fills its list from this rota, so the pointer must be set before Create; the
    // other two dialogs likewise get their data first.
    columns.m_pEditorGrid = &editor.GetRota();
    ASSERT_TRUE(columns.Create());
    columns.show();
    QCoreApplication::processEvents();
    CClearAssignmentsDlg clear(&editor);
    clear.m_mapColumnHeadings = BuildColumnHeadingMap(editor.GetRota());
    ASSERT_TRUE(clear.Create());
    clear.show();
    CExcludeFromDlg exclude(&editor);
    exclude.m_strAssignment = u"Platform";
    // The dates come from column 1 while the heading reads Platform. The name is only text to lay
    // out, so the two need not match.
    for (const auto& [text, row] : ExcludableDates(editor.GetRota(), 1)) {
        exclude.m_arrEntryTexts.push_back(text);
        exclude.m_arrEntryData.push_back(row);
    }
    ASSERT_TRUE(exclude.Create());
    exclude.show();
    // Lets the shown dialogs finish their layout and painting before they are grabbed.
    QCoreApplication::processEvents();
    for (QWidget* dialog : std::initializer_list<QWidget*>{&columns, &clear, &exclude}) {
        const QImage image = GrabImage(dialog);
        // Spaces in the window title become hyphens, so each dialog and look gets its own file
        // name.
        image.save(QStringLiteral("/tmp/duty-rota-%1-%2.png").arg(dialog->windowTitle().replace(u' ', u'-'), suffix));
        EXPECT_TRUE(look_checks::PaintsLook(image, GetParam())) << dialog->windowTitle().toStdString();
        EXPECT_TRUE(look_checks::ClippedTexts(dialog).isEmpty())
            << look_checks::ClippedTexts(dialog).join(u'|').toStdString();
    }
    // The marks are pictures of the look's own check boxes.
    EXPECT_EQ(columns.GetColumnsGrid()->GetModel()->GetImageList().size(), 3u);
    // A list of whole rows: lines between the rows, none between the columns.
    CGridCtrl* list = columns.GetColumnsGrid();
    // Row 2 is measured below, so there must be at least two rows under the heading.
    ASSERT_GE(list->GetRowCount(), 3);
    const QImage cells = GrabImage(list->viewport());
    const QRect duty = list->GetCellRect(2, 0);
    // Three pixels in from the right edge and halfway down, a point taken as plain cell
    // background. The edge pixels are compared with it: a different colour at the bottom is a
    // line, the same colour at the right means none.
    const QPoint inside(duty.right() - 3, duty.center().y());
    EXPECT_NE(cells.pixel(duty.right() - 3, duty.bottom()), cells.pixel(inside)) << "a line under the row";
    EXPECT_EQ(cells.pixel(duty.right(), duty.center().y()), cells.pixel(inside)) << "no line beside the cell";
}

INSTANTIATE_TEST_SUITE_P(Looks, RotaColumnsLookTest, ::testing::Bool());

}  // namespace
