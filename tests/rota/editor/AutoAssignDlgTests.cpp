// The duty rota editor's automatic assignment offscreen: Auto Assign from the editor's menu (with
// starting names and their Abort), the settings dialog and what the editor takes from it, Show
// Conflicts, Single Column from a chosen starting name, and the three dialogs in both looks.
#include "rota/editor/AssignSelectedColumnDlg.h"
#include "rota/editor/AutoAssignSettingsDlg.h"
#include "rota/editor/ClearAssignmentsDlg.h"
#include "rota/editor/CreateReportDlg.h"
#include "rota/editor/SelectStartingNamesDlg.h"

#include "resources/dialogs/DutyRotaAutoAssignTemplates.h"
#include "resources/dialogs/DutyRotaColumnTemplates.h"
#include "rota/editor/core/RotaColumns.h"
#include "services/HalvornApp.h"
#include "support/TestDates.h"
#include "ui/DarkModeCheckListBox.h"
#include "ui/GridCtrl.h"
#include "ui/LookChecks.h"
#include "ui/UiTestSupport.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QLabel>
#include <QListWidget>
#include <QHelpEvent>
#include <QMenuBar>
#include <QTest>
#include <QToolTip>

#include <algorithm>
#include <memory>
#include <set>

using test_support::Day;

namespace {

// Keeps the order given, which matters because the duty lists are rotations: the name in front
// serves first.
std::vector<CString> Names(std::initializer_list<const char16_t*> texts)
{
    std::vector<CString> out;
    for (const char16_t* text : texts)
        out.emplace_back(text);
    return out;
}

// Tests drive a real editor over a profile that is reset each time. The editor opens its dialogs
// through static runner functions; a test puts its own runner there, which works the dialog's
// controls directly and returns the result a modal run would have given.
class AutoAssignDlgTest : public ::testing::Test
{
protected:
    AutoAssignDlgTest()
    {
        m_app.OpenProgramProfile();
        // Every test starts from the stored defaults, and no dialog of the run waits for a user.
        AutoAssignSettings defaults;
        // With index 0 a sound name serves one meeting before the next takes over. The rotation
        // test relies on it when it expects different names in rows 1 and 2.
        defaults.m_nSoundMeetIndex = 0;
        defaults.SaveSettings();
        // No column is left out of the assignment, and no stored actions remain that the single
        // column dialog would bring back from an earlier test.
        WriteColumnVector(ColumnListSection(), CString(kAssignStatesKey), {});
        m_app.WriteProfileInt(ActionListSection(), u"NumActions", 0);
        CCreateReportDlg::SetSelectNamesRunner([](CSelectNamesDlg&) -> INT_PTR { return IDCANCEL; });
    }
    ~AutoAssignDlgTest() override
    {
        // The runners are static and outlive the test, while some of them hold references to its
        // local variables. They are taken out here so that no later test can call one.
        m_editor.reset();
        CCreateReportDlg::SetSelectNamesRunner(nullptr);
        CCreateReportDlg::SetAutoAssignSettingsRunner(nullptr);
        CCreateReportDlg::SetSingleColumnRunner(nullptr);
    }

    // A quarter of meetings (Sunday weekend, Thursday midweek) whose cells offer the duty lists.
    CCreateReportDlg& NewEditor()
    {
        m_editor = std::make_unique<CCreateReportDlg>();
        m_editor->SetDateRange(Day(2025, 1, 1), Day(2025, 3, 31));
        m_editor->Create();
        CDutyRota& rota = m_editor->GetRota();
        // Aaron Bell stands in both the sound and the microphone list on purpose: the run has to
        // keep him from serving twice at one meeting.
        rota.m_arrSoundNames = Names({u"Aaron Bell", u"Ben Carter", u"Caleb Dunn"});
        rota.m_arrPlatformNames = Names({u"Dan Evans", u"Eli Ford", u"Finn Grant"});
        rota.m_arrMicrophoneNames = Names({u"Gabe Hale", u"Hugh Irwin", u"Ian Jones", u"Jack King", u"Aaron Bell"});
        rota.m_arrAttendantNames = Names({u"Kyle Lane", u"Liam Moss", u"Mark Nash"});
        // The lists are filled after Create, so the cells have to take them over before the grid
        // is drawn from the cells.
        rota.RefreshAssignmentCells();
        m_editor->RefreshGrid();
        return *m_editor;
    }

    // Tests name a duty by its assignment id (1 Sound, 5 Platform) and look up the column, so they
    // do not depend on column positions.
    static int Column(CCreateReportDlg& editor, int id) { return editor.GetRota().ColumnOf(id); }

    static QAction* MenuAction(CCreateReportDlg& editor, const QString& text) { return MenuItemByText(editor.GetMenu(), text); }

    // Declared before the editor and therefore destroyed after it.
    CHalvornApp m_app;
    std::unique_ptr<CCreateReportDlg> m_editor;
};

}  // namespace

TEST_F(AutoAssignDlgTest, AutoAssignFromTheMenuFillsTheQuarterAndStopsOnAbort)
{
    CCreateReportDlg& editor = NewEditor();
    QAction* command = MenuAction(editor, QStringLiteral("Auto Assign"));
    ASSERT_NE(command, nullptr);
    EXPECT_TRUE(command->isEnabled());

    // Starting names asked for, and Abort: nothing changes.
    editor.GetRota().m_bSelectNames = 1;
    int asked = 0;
    CCreateReportDlg::SetSelectNamesRunner([&asked](CSelectNamesDlg& dialog) -> INT_PTR {
        ++asked;
        const std::vector<StartingNameItem>& items = dialog.GetItems();
        // The lambda returns a value, so it cannot use ASSERT, and EXPECT lets it run on after a
        // failure. The loop below therefore checks the size again before it reads an item.
        EXPECT_GE(items.size(), 5u);
        const int ids[] = {1, 5, 6, 13, 17};
        for (size_t i = 0; i < 5 && i < items.size(); ++i)
            EXPECT_EQ(items[i].id, ids[i]);
        return IDC_RSN_ABORT;
    });
    command->trigger();
    EXPECT_EQ(asked, 1);
    EXPECT_TRUE(editor.GetGrid()->GetItemText(1, Column(editor, 1)).IsEmpty());
    EXPECT_FALSE(editor.GetRota().IsModified());

    // OK with Caleb Dunn chosen for Sound: the rotation starts there and the editor's list keeps it.
    CCreateReportDlg::SetSelectNamesRunner([](CSelectNamesDlg& dialog) -> INT_PTR {
        // Create builds the controls without a modal loop. The runner then sets a cell, sends OK
        // as the button would and passes on the result.
        EXPECT_TRUE(dialog.Create());
        dialog.GetGrid()->SetItemText(1, 1, CString(u"Caleb Dunn"));
        dialog.OnCommand(IDOK);
        return dialog.GetModalResult();
    });
    command->trigger();
    CDutyRota& rota = editor.GetRota();
    // The rotation goes on in list order from the chosen name: after Caleb Dunn, the last of the
    // three, it wraps to Aaron Bell, who is expected in row 2.
    EXPECT_EQ(rota.m_arrSoundNames.front(), CString(u"Caleb Dunn"));
    CGridCtrl* grid = editor.GetGrid();
    EXPECT_EQ(grid->GetItemText(1, Column(editor, 1)), CString(u"Caleb Dunn"));
    EXPECT_EQ(grid->GetItemText(2, Column(editor, 1)), CString(u"Aaron Bell"));
    // Every meeting row is filled and nobody serves twice in one.
    for (int r = 1; r < rota.GetDataRowEnd(); ++r) {
        // insert reports false for a name already in the set, so a brother serving twice in one
        // row fails at the second cell.
        std::set<CString> seen;
        for (int id : {1, 5, 6, 7, 8, 13}) {
            const CString name = grid->GetItemText(r, Column(editor, id));
            EXPECT_FALSE(name.IsEmpty()) << r << "," << id;
            EXPECT_TRUE(seen.insert(name).second) << r << "," << id;
        }
    }
    EXPECT_TRUE(rota.IsModified());

    // The window is shown at a fixed size so that the grid is laid out before the column widths
    // are measured.
    editor.resize(1100, 640);
    editor.show();
    QCoreApplication::processEvents();
    GrabImage(&editor).save(QStringLiteral("/tmp/duty-rota-auto-assigned.png"));
    // Every name given stands whole in its column.
    for (int c = 1; c < rota.GetColumnCount(); ++c) {
        // A hidden column has width 0 and would fail the check below.
        if (grid->isColumnHidden(c))
            continue;
        for (int r = 1; r < rota.GetDataRowEnd(); ++r) {
            // The width must exceed the text by more than 8 pixels, so a name that just touches
            // the cell's edge counts as cut.
            EXPECT_GT(grid->columnWidth(c), grid->fontMetrics().horizontalAdvance(grid->GetItemText(r, c).ToQString()) + 8)
                << r << "," << c;
        }
    }
    editor.hide();
}

TEST_F(AutoAssignDlgTest, SettingsDialogShowsTheStoredChoicesAndTheEditorTakesThemOver)
{
    CCreateReportDlg& editor = NewEditor();
    CDutyRota& rota = editor.GetRota();
    const CString section = ColumnListSection();
    // The box offers ten entries, 0 to 9, so the damaged 14 is expected to show as the last one,
    // 9.
    m_app.WriteProfileInt(section, u"SoundMeetIndex", 14);  // damaged
    m_app.WriteProfileInt(section, u"CheckForConflicts", 1);
    // The stored list names the columns left out by assignment id; 5 is Platform, which the dialog
    // has to show ticked.
    WriteColumnVector(section, CString(kAssignStatesKey), {5});

    CCreateReportDlg::SetAutoAssignSettingsRunner([&rota](CAutoAssignSettingsDlg& dialog) -> INT_PTR {
        // The dialog works on the editor's own rota, not on a copy of it.
        EXPECT_EQ(dialog.m_pEditorGrid, &rota);
        EXPECT_TRUE(dialog.Create());
        auto* combo = dialog.GetDlgItemAs<QComboBox>(IDC_RAS_SOUND_MEETINGS);
        EXPECT_EQ(combo->count(), 10);
        EXPECT_EQ(combo->currentIndex(), 9);
        auto* label = dialog.GetDlgItemAs<QLabel>(IDC_RAS_SOUND_LABEL);
        EXPECT_EQ(label->text(), QStringLiteral("Number of meetings to use the same sound servant:"));
        EXPECT_TRUE(dialog.GetDlgItemAs<QCheckBox>(IDC_RAS_CHECK_CONFLICTS)->isChecked());
        // Shown columns only, the kept Platform ticked.
        DarkModeTools::CDarkModeCheckListBox* list = dialog.GetExcludeList();
        int platform = -1;
        // Each entry carries its assignment id as item data, so Platform is found by id and not by
        // its place in the list.
        for (int i = 0; i < list->GetCount(); ++i) {
            EXPECT_NE(list->GetItemData(i), 2u) << "Sound 2 is hidden";
            if (list->GetItemData(i) == 5)
                platform = i;
        }
        EXPECT_EQ(list->GetCheck(platform), 1);
        // Platform is unticked and 13 ticked, so the result {13} shows that the new choice
        // replaces the stored one rather than being added to it.
        list->SetCheck(platform, 0);
        for (int i = 0; i < list->GetCount(); ++i)
            if (list->GetItemData(i) == 13)
                list->SetCheck(i, 1);
        combo->setCurrentIndex(2);
        dialog.GetDlgItemAs<QCheckBox>(IDC_RAS_AVOID_BACK2BACK)->setChecked(true);
        dialog.GetDlgItemAs<QCheckBox>(IDC_RAS_SELECT_NAMES)->setChecked(true);
        dialog.OnCommand(IDOK);
        return dialog.GetModalResult();
    });
    editor.OnCommand(32888);
    EXPECT_EQ(rota.m_bAvoidBack2Back, 1);
    // The test leaves this box alone in the dialog: the stored 1 has to travel through the dialog
    // into the rota.
    EXPECT_EQ(rota.m_bCheckForConflicts, 1);
    EXPECT_EQ(rota.m_bSelectNames, 1);
    EXPECT_EQ(rota.m_vecAssignStates, std::vector<int>{13});
    EXPECT_EQ(m_app.GetProfileInt(section, u"SoundMeetIndex", -1), 2);

    // Cancel writes nothing.
    CCreateReportDlg::SetAutoAssignSettingsRunner([](CAutoAssignSettingsDlg& dialog) -> INT_PTR {
        EXPECT_TRUE(dialog.Create());
        dialog.GetDlgItemAs<QComboBox>(IDC_RAS_SOUND_MEETINGS)->setCurrentIndex(0);
        dialog.OnCommand(IDCANCEL);
        return dialog.GetModalResult();
    });
    editor.OnCommand(32888);
    // Still 2 from the run before, not the 0 chosen in the cancelled dialog.
    EXPECT_EQ(m_app.GetProfileInt(section, u"SoundMeetIndex", -1), 2);
}

TEST_F(AutoAssignDlgTest, ShowConflictsMarksPairsAndSaysWhenThereAreNone)
{
    CCreateReportDlg& editor = NewEditor();
    // Catches the message boxes while it lives and keeps their texts in asked, so the counts below
    // run through the whole test: 1, still 1, then 2 and 3.
    ScriptedMessageBoxes boxes;
    editor.OnCommand(32892);
    ASSERT_EQ(boxes.asked.size(), 1);
    EXPECT_EQ(boxes.asked.front(), QStringLiteral("There are no conflicts of assignment."));

    CDutyRota& rota = editor.GetRota();
    // The same name in two duties of one row is a conflict. Both cells are marked, and the marks
    // take the place of the message, so the count of boxes stays at 1.
    rota.SetItemText(2, Column(editor, 1), CString(u"Aaron Bell"));
    rota.SetItemText(2, Column(editor, 7), CString(u"Aaron Bell"));
    editor.RefreshGrid();
    editor.OnCommand(32892);
    EXPECT_EQ(boxes.asked.size(), 1);
    EXPECT_EQ(rota.m_arrConflictCells.size(), 2u);
    EXPECT_TRUE(editor.GetGrid()->GetModel()->GetCell(2, Column(editor, 7))->background.isValid());

    // Auto Assign clears the marks first; it leaves none here.
    editor.OnCommand(32893);
    EXPECT_TRUE(rota.m_arrConflictCells.empty());

    // With the check after the run, a cell nobody could take is marked and no "no conflicts" said;
    // the run ends saying how many cells it left empty, and the tinted cell tells why.
    const int platform = Column(editor, 5);
    // The cell now offers only a name that is not in the platform list, so the run finds nobody
    // for it.
    rota.SetCellCombo(3, platform, Names({u"Zed Young"}), CString());
    rota.m_bCheckForConflicts = 1;
    editor.resize(1100, 640);
    editor.show();
    editor.OnCommand(32893);
    ASSERT_EQ(boxes.asked.size(), 2);
    EXPECT_EQ(boxes.asked.back(), QStringLiteral("Auto Assign left 1 cell empty: nobody could take it. The tinted cell "
                                                 "says why when you rest the mouse on it."));
    EXPECT_TRUE(rota.GetItemText(3, platform).IsEmpty());
    // MakeCellKey takes the column first and the row second, the other way round from the cell
    // calls around it.
    EXPECT_EQ(rota.m_arrConflictCells, std::vector<DWORD>{MakeCellKey(platform, 3)});
    CGridCtrl* grid = editor.GetGrid();
    // Asks for a cell's tip the way a resting mouse does. Tips still open are hidden first, or the
    // text of the previous cell could be read as the answer for this one.
    const auto tipAt = [grid](int row, int col) {
        for (QWidget* top : QApplication::topLevelWidgets())
            if (top->inherits("QTipLabel"))
                top->hide();
        // A cell scrolled out of view has its rectangle outside the viewport, so the help event
        // would miss it.
        grid->EnsureVisible(row, col);
        const QPoint at = grid->visualRect(grid->model()->index(row, col)).center();
        QHelpEvent help(QEvent::ToolTip, at, grid->viewport()->mapToGlobal(at));
        QApplication::sendEvent(grid->viewport(), &help);
        return QToolTip::isVisible() ? QToolTip::text() : QString();
    };
    EXPECT_EQ(tipAt(3, platform), QStringLiteral("Left empty by Auto Assign: nobody may take this duty on this date (no "
                                                 "name of its list is offered here)."));
    EXPECT_FALSE(tipAt(2, platform).contains(QStringLiteral("Left empty"))) << "a filled cell has no such tip";

    // Offered again, the cell is filled by the next run, which has no empty cell to count.
    rota.SetCellCombo(3, platform, rota.m_arrPlatformNames, CString());
    // The check after the run is still switched on, so with the cell filled the run ends with the
    // "no conflicts" message instead of the count of empty cells.
    editor.OnCommand(32893);
    ASSERT_EQ(boxes.asked.size(), 3);
    EXPECT_EQ(boxes.asked.back(), QStringLiteral("There are no conflicts of assignment."));
    EXPECT_FALSE(rota.GetItemText(3, platform).IsEmpty());
    EXPECT_FALSE(tipAt(3, platform).contains(QStringLiteral("Left empty")));
    editor.hide();
}

// The tints follow what the cells hold: Clear Assignments takes them from the cells it empties, and
// from a name it leaves alone in its row; a name given to a cell Auto Assign left empty takes that
// cell's tint. Through the menu, the real Clear Assignments window and its question.
TEST_F(AutoAssignDlgTest, TintsGoWithTheNamesAndEmptyCellsTheyMarked)
{
    CCreateReportDlg& editor = NewEditor();
    editor.resize(1100, 640);
    editor.show();
    // The steps below send keys to the list, the grid and its box, and keyboard focus needs an
    // active window.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&editor));
    ScriptedMessageBoxes boxes;
    CDutyRota& rota = editor.GetRota();
    CGridCtrl* grid = editor.GetGrid();
    const int sound = Column(editor, 1);
    const int platform = Column(editor, 5);
    const int mike = Column(editor, 7);
    const auto tinted = [grid](int row, int col) { return grid->GetModel()->GetCell(row, col)->background.isValid(); };
    // Gives row 3 of the platform column a single name that the duty list does not hold, then runs
    // Auto Assign, so that one cell stays empty and tinted. The later steps call it again because
    // the step before has cleared or filled the cell. An ASSERT in here leaves only the lambda,
    // not the test.
    const auto autoAssignLeavingRow3PlatformEmpty = [&] {
        rota.SetCellCombo(3, platform, Names({u"Zed Young"}), CString());
        MenuAction(editor, QStringLiteral("Auto Assign"))->trigger();
        ASSERT_TRUE(rota.GetItemText(3, platform).IsEmpty());
        ASSERT_TRUE(tinted(3, platform));
    };
    // Clear Assignments from the menu: all, or only the columns headed so; Yes to its question.
    const auto clear = [&](const QStringList& headings) {
        // Set up before the menu command, because the command does not return until its modal
        // dialog is closed.
        WhenModalShown([headings](QWidget* w) {
            auto* dialog = dynamic_cast<CClearAssignmentsDlg*>(w);
            ASSERT_NE(dialog, nullptr);
            if (!headings.isEmpty()) {
                // The list of columns is used only after the choice of selected columns is
                // clicked; Space then ticks the current row. With no headings given this is
                // skipped, and the dialog's first choice clears everything.
                QTest::mouseClick(dialog->GetDlgItem(IDC_CLEAR_SELECTED), Qt::LeftButton);
                DarkModeTools::CDarkModeCheckListBox* columns = dialog->GetColumnList();
                columns->setFocus();
                for (int i = 0; i < columns->GetCount(); ++i) {
                    if (headings.contains(columns->GetText(i).ToQString())) {
                        columns->setCurrentRow(i);
                        QTest::keyClick(columns, Qt::Key_Space);
                    }
                }
            }
            QTest::mouseClick(dialog->GetDlgItem(IDOK), Qt::LeftButton);
        });
        // The answer has to be ready before the command runs, since the question comes while
        // trigger is still at work.
        boxes.answers = {IDYES};
        MenuAction(editor, QStringLiteral("Clear Assignments"))->trigger();
    };

    // Only the platform column cleared: the cell left empty there is simply empty now.
    autoAssignLeavingRow3PlatformEmpty();
    // Row 0 holds the headings, so the column to clear is named just as the dialog lists it.
    clear({rota.GetItemText(0, platform).ToQString()});
    EXPECT_FALSE(tinted(3, platform));
    // The note is the cell's own text for the tip; it has to go together with the tint, or the
    // mouse would still show the old reason.
    EXPECT_TRUE(rota.Cell(3, platform).note.IsEmpty()) << "no tip says it was left empty";
    EXPECT_FALSE(rota.GetItemText(2, sound).IsEmpty()) << "the other columns keep their names";

    // A name twice in a row, marked by Show Conflicts; the sound column cleared: once is no conflict.
    rota.SetItemText(2, sound, CString(u"Aaron Bell"));
    rota.SetItemText(2, mike, CString(u"Aaron Bell"));
    editor.RefreshGrid();
    MenuAction(editor, QStringLiteral("Show Conflicts"))->trigger();
    ASSERT_TRUE(tinted(2, sound) && tinted(2, mike));
    // Only the sound cell is emptied. The microphone cell keeps Aaron Bell, but he now stands once
    // in the row, so its tint has to go as well.
    clear({rota.GetItemText(0, sound).ToQString()});
    EXPECT_EQ(rota.GetItemText(2, mike), u"Aaron Bell");
    EXPECT_FALSE(tinted(2, sound));
    EXPECT_FALSE(tinted(2, mike));

    // Everything cleared: no tint anywhere.
    autoAssignLeavingRow3PlatformEmpty();
    clear({});
    for (int r = 1; r < rota.GetDataRowEnd(); ++r)
        for (int c = 1; c < rota.GetColumnCount(); ++c)
            EXPECT_FALSE(tinted(r, c)) << r << "," << c;
    EXPECT_TRUE(rota.m_arrConflictCells.empty());

    // A name pasted into the cell left empty: the cell is not left empty any more.
    autoAssignLeavingRow3PlatformEmpty();
    QGuiApplication::clipboard()->setText(QStringLiteral("Zed Young"));
    grid->SetFocusCell(3, platform);
    grid->setFocus();
    QTest::keyClick(grid, Qt::Key_V, Qt::ControlModifier);
    // Read from the rota and not from the grid: the pasted name must have reached the data, and
    // the tint must follow from there.
    ASSERT_EQ(rota.GetItemText(3, platform), u"Zed Young");
    EXPECT_FALSE(tinted(3, platform));

    // A name typed into the cell's own box (F2, the name, Enter): the same.
    autoAssignLeavingRow3PlatformEmpty();
    grid->SetFocusCell(3, platform);
    grid->setFocus();
    QTest::keyClick(grid, Qt::Key_F2);
    // An item view opens its cell editors as children of the viewport, so the box is looked for
    // there.
    auto* box = grid->viewport()->findChild<QComboBox*>();
    ASSERT_NE(box, nullptr) << "the cell's drop-down box is open";
    // The keys go to the line edit inside the box, which exists only when the box is editable.
    QWidget* typing = box->lineEdit();
    ASSERT_NE(typing, nullptr);
    QTest::keyClicks(typing, QStringLiteral("Zed Young"));
    // Enter closes the editor and hands the typed name to the cell; until then the rota does not
    // have it.
    QTest::keyClick(typing, Qt::Key_Return);
    ASSERT_EQ(rota.GetItemText(3, platform), u"Zed Young");
    EXPECT_FALSE(tinted(3, platform));
    EXPECT_TRUE(rota.Cell(3, platform).note.IsEmpty());
    editor.hide();
}

TEST_F(AutoAssignDlgTest, SingleColumnStartsFromTheChosenNameAndKeepsTheTurnedList)
{
    CCreateReportDlg& editor = NewEditor();
    CDutyRota& rota = editor.GetRota();
    CCreateReportDlg::SetSingleColumnRunner([](CAssignSelectedColumnDlg& dialog) -> INT_PTR {
        // One record per shown column, Sound first; a history says Eli Ford served last.
        EXPECT_FALSE(dialog.m_arrAssignments.empty());
        // Only Platform (id 5) gets a history, a single service by Eli Ford before the quarter
        // starts. The other records have none.
        dialog.m_historySource = [](const SingleColumnAction& record, const COleDateTime&) {
            std::vector<std::pair<COleDateTime, CString>> history;
            if (record.m_byAssignmentId == 5)
                history.emplace_back(Day(2024, 12, 29), CString(u"Eli Ford"));
            return history;
        };
        // Accepts everyone, so the order of names below depends on the list and the history alone.
        dialog.m_acceptName = [](const SingleColumnAction&, const CString&) { return true; };
        EXPECT_TRUE(dialog.Create());
        // No actions are stored at this point, so the dialog starts with one action for each
        // assignment.
        EXPECT_EQ(static_cast<int>(dialog.m_arrActions.size()), static_cast<int>(dialog.m_arrAssignments.size()));
        // Edit the first action: Platform, two meetings each, starting with Finn Grant.
        auto* assignment = dialog.GetDlgItemAs<QComboBox>(IDC_ASC_ASSIGNMENT);
        const auto platform = std::find_if(dialog.m_arrAssignments.begin(), dialog.m_arrAssignments.end(),
                                           [](const SingleColumnAction& a) { return a.m_byAssignmentId == 5; });
        assignment->setCurrentIndex(static_cast<int>(platform - dialog.m_arrAssignments.begin()));
        // Setting the index in code does not send the activated signal that a user's choice sends,
        // so the handler is called directly.
        dialog.OnAssignmentChanged();
        CGridCtrl* candidates = dialog.GetCandidateGrid();
        // Those who never served first, then the history.
        EXPECT_EQ(candidates->GetItemText(1, 1), CString(u"Dan Evans"));
        EXPECT_EQ(candidates->GetItemText(3, 1), CString(u"Eli Ford"));
        EXPECT_FALSE(candidates->GetItemText(3, 0).IsEmpty());
        EXPECT_FALSE(dialog.GetDlgItem(IDOK)->isEnabled());  // changes pending
        // Row 2, columns 0 to 1: the whole line of Finn Grant.
        candidates->SetSelectedRange(CCellRange{2, 0, 2, 1});
        dialog.GetDlgItemAs<QComboBox>(IDC_ASC_MEETINGS)->setCurrentIndex(1);
        dialog.UpdateControls();
        // Index 1 stands for two meetings each, and avoiding conflicts can be chosen only with one
        // meeting each.
        EXPECT_FALSE(dialog.GetDlgItem(IDC_ASC_AVOID_CONFLICTS)->isEnabled());
        // OK stays disabled while an edit is pending, so the changes are applied to the action
        // before OK is sent.
        dialog.ApplyChanges();
        EXPECT_EQ(dialog.GetActionGrid()->GetItemText(1, 1), CString(u"Finn Grant"));
        EXPECT_EQ(dialog.GetActionGrid()->GetItemText(1, 2), CString(u"2"));
        // Runs just the selected action, which is why the sound column is still empty afterwards.
        dialog.GetDlgItemAs<QCheckBox>(IDC_ASC_POPULATE_SINGLE)->setChecked(true);
        dialog.GetDlgItemAs<QCheckBox>(IDC_ASC_REDISPLAY)->setChecked(false);
        dialog.OnCommand(IDOK);
        return dialog.GetModalResult();
    });
    editor.OnCommand(32896);
    const int platform = Column(editor, 5);
    CGridCtrl* grid = editor.GetGrid();
    // Two meetings each from Finn Grant: he takes rows 1 and 2. He is last in the list Dan Evans,
    // Eli Ford, Finn Grant, so the turn wraps and row 3 goes to Dan Evans.
    EXPECT_EQ(grid->GetItemText(1, platform), CString(u"Finn Grant"));
    EXPECT_EQ(grid->GetItemText(2, platform), CString(u"Finn Grant"));
    EXPECT_EQ(grid->GetItemText(3, platform), CString(u"Dan Evans"));
    // Only the chosen action ran.
    EXPECT_TRUE(grid->GetItemText(1, Column(editor, 1)).IsEmpty());
    // After the run the list is turned until the brother of the last meeting stands at its end, so
    // the next run goes on with the one after him.
    EXPECT_EQ(rota.m_arrPlatformNames.back(), rota.GetItemText(rota.GetDataRowEnd() - 1, platform));

    // The stored list comes back the next time, the first action as it was applied.
    CCreateReportDlg::SetSingleColumnRunner([](CAssignSelectedColumnDlg& dialog) -> INT_PTR {
        dialog.m_historySource = nullptr;
        dialog.m_acceptName = nullptr;
        EXPECT_TRUE(dialog.Create());
        EXPECT_EQ(dialog.m_arrActions.front().m_byAssignmentId, 5);
        EXPECT_EQ(dialog.GetActionGrid()->GetItemText(1, 2), CString(u"2"));
        EXPECT_TRUE(dialog.GetDlgItemAs<QCheckBox>(IDC_ASC_POPULATE_SINGLE)->isChecked());
        dialog.OnCommand(IDCANCEL);
        return dialog.GetModalResult();
    });
    editor.OnCommand(32896);
}

TEST_F(AutoAssignDlgTest, ActionListCanBeReorderedAndEmptied)
{
    CCreateReportDlg& editor = NewEditor();
    CAssignSelectedColumnDlg dialog(&editor);
    // The dialog builds its actions from these records, so they are set before Create, as they are
    // when the editor opens it.
    dialog.m_arrAssignments = BuildSingleColumnAssignments(editor.GetRota());
    dialog.m_historySource = nullptr;
    dialog.m_acceptName = nullptr;
    ASSERT_TRUE(dialog.Create());
    const int count = static_cast<int>(dialog.m_arrActions.size());
    ASSERT_GE(count, 2);
    const CString first = dialog.m_arrActions[0].m_strHeading;
    EXPECT_FALSE(dialog.GetDlgItem(IDC_ASC_MOVE_UP)->isEnabled());
    // Moves the selected first action down one place. The selection goes along with it, so Move Up
    // becomes possible; grid row 2 is action 1, since row 0 holds the headings.
    dialog.MoveAction(1);
    EXPECT_EQ(dialog.m_arrActions[1].m_strHeading, first);
    EXPECT_EQ(dialog.GetActionGrid()->GetItemText(2, 0), first);
    EXPECT_TRUE(dialog.GetDlgItem(IDC_ASC_MOVE_UP)->isEnabled());
    // Answers Yes to whatever the dialog asks, so each deletion goes through.
    ScriptedMessageBoxes boxes([](const QString&) { return std::optional<int>(IDYES); });
    // Uses the count taken at the start, because the list shrinks with each pass.
    for (int i = 0; i < count; ++i)
        dialog.DeleteFromList();
    EXPECT_TRUE(dialog.m_arrActions.empty());
    // With an empty list there is nothing to run, so OK is disabled until AddToList puts an action
    // back.
    EXPECT_FALSE(dialog.GetDlgItem(IDOK)->isEnabled());
    dialog.AddToList();
    EXPECT_EQ(dialog.m_arrActions.size(), 1u);
    EXPECT_TRUE(dialog.GetDlgItem(IDOK)->isEnabled());
    dialog.DestroyWindow();
}

TEST_F(AutoAssignDlgTest, CancelledChangesGiveBackTheActionWithItsAvoidBox)
{
    CCreateReportDlg& editor = NewEditor();
    CAssignSelectedColumnDlg dialog(&editor);
    dialog.m_arrAssignments = BuildSingleColumnAssignments(editor.GetRota());
    dialog.m_historySource = nullptr;
    dialog.m_acceptName = nullptr;
    ASSERT_TRUE(dialog.Create());
    auto* avoid = dialog.GetDlgItemAs<QCheckBox>(IDC_ASC_AVOID_CONFLICTS);
    auto* meetings = dialog.GetDlgItemAs<QComboBox>(IDC_ASC_MEETINGS);
    // The starting state that CancelChanges has to bring back: one meeting each, with the box
    // ticked and free to change.
    ASSERT_TRUE(avoid->isEnabled() && avoid->isChecked());
    meetings->setCurrentIndex(1);
    // setCurrentIndex does not send this signal by itself; without it the dialog would not learn
    // of a pending change.
    emit meetings->activated(1);  // as a choice from the list
    ASSERT_TRUE(dialog.GetDlgItem(IDC_ASC_CANCEL_CHANGES)->isEnabled());
    EXPECT_FALSE(avoid->isEnabled());
    dialog.CancelChanges();
    // One meeting a brother again: the box is ticked and can be changed.
    EXPECT_EQ(meetings->currentIndex(), 0);
    EXPECT_TRUE(avoid->isChecked());
    EXPECT_TRUE(avoid->isEnabled());
    EXPECT_FALSE(dialog.GetDlgItem(IDC_ASC_CANCEL_CHANGES)->isEnabled());
    dialog.DestroyWindow();
}

TEST_F(AutoAssignDlgTest, StartingNamesTakeAHistoryLineOnlyWhenItIsAChoice)
{
    std::vector<CString> sound = Names({u"Aaron Bell", u"Ben Carter"});
    CSelectNamesDlg dialog;
    // The dialog keeps a pointer to the list and turns it on OK, so the vector has to outlive the
    // dialog's use.
    dialog.AddNameList(58, &sound, 1);
    dialog.AddNameList(59, nullptr, 5);
    dialog.m_historySource = [](const StartingNameItem&, const COleDateTime&) {
        return std::vector<std::pair<COleDateTime, CString>>{{Day(2025, 1, 5), CString(u"ben carter")},
                                                             {Day(2024, 12, 29), CString(u"Zed Young")}};
    };
    ASSERT_TRUE(dialog.Create());
    // The heading and the Sound line: the entry with no list of names gets no row.
    ASSERT_EQ(dialog.GetGrid()->GetRowCount(), 2);
    dialog.OnGridClick(1);
    QListWidget* history = dialog.GetHistoryList();
    ASSERT_EQ(history->count(), 2);
    EXPECT_TRUE(history->item(0)->text().endsWith(QStringLiteral(" - ben carter")));
    // Zed Young has a history but is not in the list, so picking his line must leave the cell
    // empty.
    history->setCurrentRow(1);
    EXPECT_TRUE(dialog.GetGrid()->GetItemText(1, 1).IsEmpty());
    // "ben carter" matches Ben Carter regardless of case, and the cell takes the spelling of the
    // list, not that of the history.
    history->setCurrentRow(0);
    EXPECT_EQ(dialog.GetGrid()->GetItemText(1, 1), CString(u"Ben Carter"));
    dialog.OnCommand(IDOK);
    EXPECT_EQ(sound.front(), CString(u"Ben Carter"));

    // Two brothers whose names differ only in case: the line's own spelling wins.
    std::vector<CString> cased = Names({u"Adam Brown", u"adam brown"});
    CSelectNamesDlg twins;
    twins.AddNameList(58, &cased, 1);
    twins.m_historySource = [](const StartingNameItem&, const COleDateTime&) {
        return std::vector<std::pair<COleDateTime, CString>>{{Day(2025, 1, 5), CString(u"adam brown")}};
    };
    ASSERT_TRUE(twins.Create());
    twins.OnGridClick(1);
    // Ignoring case, Adam Brown would match first because he stands first in the list. The exact
    // spelling has to be tried before that.
    twins.GetHistoryList()->setCurrentRow(0);
    EXPECT_EQ(twins.GetGrid()->GetItemText(1, 1), CString(u"adam brown"));
    twins.OnCommand(IDOK);
    EXPECT_EQ(cased.front(), CString(u"adam brown"));
}

// The parameter is true for the dark look and false for the light one.
class AutoAssignLookTest : public AutoAssignDlgTest, public ::testing::WithParamInterface<bool>
{
};

TEST_P(AutoAssignLookTest, DialogsReadWellInBothLooks)
{
    // Set before any window is made, so the editor and the three dialogs are created in the look
    // under test.
    ScopedUiLook look(GetParam());
    const QString suffix = GetParam() ? QStringLiteral("dark") : QStringLiteral("light");
    CCreateReportDlg& editor = NewEditor();
    // Puts one dialog through the same steps: no text may be cut off, and its picture must show
    // the look asked for. The pictures are saved under names that carry the look, so the two runs
    // do not overwrite each other.
    auto check = [&](DarkModeTools::CDarkModeDialogEx& dialog, const QString& name) {
        ASSERT_TRUE(dialog.Create());
        dialog.show();
        QCoreApplication::processEvents();
        EXPECT_TRUE(look_checks::ClippedTexts(&dialog).isEmpty()) << look_checks::ClippedTexts(&dialog).join(QStringLiteral("; ")).toStdString();
        const QImage image = GrabImage(&dialog);
        image.save(QStringLiteral("/tmp/duty-rota-%1-%2.png").arg(name, suffix));
        EXPECT_TRUE(look_checks::PaintsLook(image, GetParam())) << name.toStdString();
        dialog.DestroyWindow();
    };
    CAutoAssignSettingsDlg settings(&editor);
    // Outside the editor's own command nobody sets the rota for the dialog, so the test does it.
    settings.m_pEditorGrid = &editor.GetRota();
    check(settings, QStringLiteral("auto-assign-settings"));

    CSelectNamesDlg names(&editor);
    for (const StartingNameItem& item : BuildStartingNameItems(editor.GetRota()))
        names.AddEntry(item);
    // Without a history source the pictures do not depend on any past assignments.
    names.m_historySource = nullptr;
    check(names, QStringLiteral("starting-names"));

    CAssignSelectedColumnDlg single(&editor);
    single.m_arrAssignments = BuildSingleColumnAssignments(editor.GetRota());
    single.m_historySource = nullptr;
    single.m_acceptName = nullptr;
    check(single, QStringLiteral("single-column"));
}

INSTANTIATE_TEST_SUITE_P(Looks, AutoAssignLookTest, ::testing::Values(false, true));
