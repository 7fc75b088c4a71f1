// The assignment dialogs offscreen: auto-assign settings, the student picker with its stored
// filters and sort, the name edit and the students dialog writing the week, the demonstrations
// dialog's role lists, the customised lists dialog, and their look.
#include "midweek/data/ChristianLifeMinistryEntry.h"
#include "midweek/dialogs/ChristianLifeMinistryAutoAssignSettingsDlg.h"
#include "midweek/dialogs/ChristianLifeMinistryStudentEdit.h"
#include "midweek/dialogs/ChristianLifeMinistryStudentsDlg.h"
#include "midweek/dialogs/DemonstrationsDlg.h"
#include "midweek/dialogs/DemoPickerDlg.h"
#include "midweek/dialogs/SMCustomizeDlg.h"
#include "midweek/reports/core/StudentHistory.h"
#include "platform/afx/MessageBox.h"
#include "resources/dialogs/MidweekAssignDialogTemplates.h"
#include "services/DataFolders.h"
#include "services/HalvornApp.h"
#include "services/ServicesTestSupport.h"
#include "toolslib/ToolsLibrary.h"
#include "ui/GridCtrl.h"
#include "ui/TTComboBox.h"
#include "ui/UiTestSupport.h"

#include <gtest/gtest.h>

#include <deque>
#include <memory>

#include <QClipboard>
#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QGuiApplication>
#include <QLabel>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QScrollBar>
#include <QTest>

#include "support/TestDates.h"

using test_support::Day;

namespace assign_dialogs_test {

// The fixture gives each test a fresh services environment with an empty publisher library and
// answers message boxes itself, so dialogs can run without a user. Tests fill the library and the
// stored profile first, then create a dialog, drive it through its own handlers (OnCommand,
// OnGridClick, OnBrowse) and read the controls, the week object or newly loaded settings. Pickers
// opened from inside another dialog go through replaceable callbacks, which the destructor puts
// back where they are static. Anything a dialog reads on creation has to be in place before
// Create, and each dialog is closed with DestroyWindow at the end of its use.
class AssignDialogsTest : public ::testing::Test
{
protected:
    // Runs after m_env has been built, since members are initialised first; the library can
    // therefore open its database under the environment's root and be handed to the app before any
    // dialog asks for it.
    AssignDialogsTest()
    {
        // The handler captures this, so it must not outlive the fixture; the one it replaces is
        // kept in m_previous for the destructor.
        m_previous = AfxSetMessageBoxHandler([this](const QString& text, UINT type, UINT) {
            m_asked << text;
            RunEventLoopWhileBoxIsUp();
            // MB_YESNO is 4, so a type such as 0x24 (yes/no with a question icon) gives 0x24 & 4 =
            // 4 and gets m_answer; a plain OK box gives 0 and gets IDOK.
            return (type & MB_YESNO) == MB_YESNO ? m_answer : IDOK;
        });
        auto tools = std::make_shared<ToolsLib::CToolsLibrary>();
        tools->OpenPublisherDatabase(CString(m_env.Root() + QStringLiteral("/publishers.xml")));
        m_env.App().m_pToolsLibrary = tools;
    }
    // Both hooks are process-wide. Tests put lambdas in s_runPicker that can refer to their own
    // locals, and the message box handler refers to this fixture, so leaving either in place would
    // let the next test call into dead objects.
    ~AssignDialogsTest() override
    {
        CChristianLifeMinistryStudentEdit::s_runPicker = [](CDemoPickerDlg& picker) { return picker.DoModal(); };
        AfxSetMessageBoxHandler(m_previous);
    }

    // Adds the person, then looks the same name up again, because the assignment bits are set on
    // the publisher object and AddPublisher does not hand that back. In these tests gender 1 is a
    // sister and appointment 2 an elder. Each entry of bits is a mask such as 0x80000, not a bit
    // position; the student picker tests rely on that one to get a person listed.
    void AddPublisher(const char16_t* name, int gender, int appointment, int status, std::initializer_list<int> bits)
    {
        auto& tools = m_env.App().m_pToolsLibrary;
        bool added = false;
        tools->AddPublisher(CString(name), CString(u"notes of ") + name, gender, appointment, status, false, true,
                            false, &added);
        ToolsLib::PublisherPtr p;
        bool found = false;
        tools->FindPublisher(CString(name), p, &found);
        for (int bit : bits) {
            p->SetAssignment(bit, true);
        }
    }

    // A student picker (slot 1) of the week of 2 September 2024 with these history lines, not yet
    // made; the fixture keeps the week.
    std::unique_ptr<CDemoPickerDlg> StudentPicker(const std::vector<const StudentHistoryLine*>& lines)
    {
        // The picker gets the address of the member m_pickerWeek, not of a local, so the week is
        // still there after this helper returns. A test that needs more in the week sets it on
        // m_pickerWeek beforehand; only WeekDate is overwritten here.
        m_pickerWeek.WeekDate = Day(2024, 9, 2);
        auto picker = std::make_unique<CDemoPickerDlg>(nullptr, PickerTypeStudent, 1, Day(2024, 9, 5), &m_pickerWeek);
        picker->SetHistoryLines(lines);
        return picker;
    }

    // Returns the name column in display order. GetRows has no header, whereas the grid does, so
    // the name at index i stands in grid row i + 1.
    static std::vector<CString> Names(const CDemoPickerDlg& picker)
    {
        std::vector<CString> out;
        for (const auto& row : picker.GetRows()) {
            out.push_back(row.cells[0].text);
        }
        return out;
    }

    // Declared first, so it is built before and destroyed after the other members; the constructor
    // and the tests reach the app through it.
    ServicesTestEnvironment m_env;
    MessageBoxHandler m_previous;
    // Texts of all message boxes in the order shown; a test checks the size to prove that a step
    // asked nothing.
    QStringList m_asked;
    // Read at the moment a yes/no box comes up, so a test can change the reply between two
    // commands on the same dialog.
    int m_answer = IDYES;
    CChristianLifeMinistryEntry m_pickerWeek;
};

// --- Auto-assign settings ---------------------------------------------------------------------------

TEST_F(AssignDialogsTest, AutoAssignSettingsEditsTheOrderAndFlags)
{
    {
        // The inner scope ends this dialog before the settings are loaded again, so the checks
        // after it see what was stored and not the state of a live window.
        CChristianLifeMinistryAutoAssignSettingsDlg dlg;
        ASSERT_TRUE(dlg.Create());
        EXPECT_EQ(dlg.IsDlgButtonChecked(IDC_AAS_SELECT_NAMES), BST_CHECKED);
        EXPECT_EQ(dlg.IsDlgButtonChecked(IDC_AAS_MODE_ALL), BST_CHECKED);
        EXPECT_EQ(dlg.GetGrid()->GetItemText(1, 0), CString(u"Host"));
        EXPECT_EQ(dlg.GetGrid()->GetItemText(18, 0), CString(u"Concluding Prayer"));
        // Column 1 holds the tick box as an image index: 2 is ticked, 1 is empty.
        EXPECT_EQ(dlg.GetGrid()->GetModel()->GetItemImage(3, 1), 2) << "a ticked box";
        dlg.ClickCell(3, 1);   // Zoom attendant: not assigned
        EXPECT_EQ(dlg.GetGrid()->GetModel()->GetItemImage(3, 1), 1) << "an empty box";
        dlg.ClickCell(2, 0);   // the label changes nothing
        dlg.ClickCell(0, 2);   // nor does the header
        dlg.SelectRow(5);
        // Each call moves the selected row up by one and the selection goes with it, so two calls
        // take row 5 to row 3. The rows formerly at 3 and 4 slide down to 4 and 5.
        dlg.MoveSelectedRow(-1);
        dlg.MoveSelectedRow(-1);
        // Item data is the row's original index counted from 0, so former row 5 carries 4. It
        // identifies the assignment however the rows are reordered.
        EXPECT_EQ(dlg.GetGrid()->GetItemData(3, 0), 4) << "former row 5 stands third";
        dlg.CheckRadioButton(IDC_AAS_MODE_ALL, IDC_AAS_MODE_SELECTED, IDC_AAS_MODE_SELECTED);
        dlg.OnCommand(IDC_AAS_RUN);
        EXPECT_EQ(dlg.GetModalResult(), IDC_AAS_RUN);
        // 18 rows less the one unticked leave 17. The order is now 0, 1, 4, 3 and so on, with 2
        // skipped because its box is empty, so index 2 holds column 4.
        ASSERT_EQ(dlg.m_Assignments.size(), 17u);
        EXPECT_EQ(dlg.m_Assignments[2].column, 4);
        dlg.DestroyWindow();
    }
    // A newly constructed settings object loads what Run has stored. Unlike m_Assignments it keeps
    // the unticked row: that row moved from 3 to 4, which is index 3 here.
    const CAutoAssignSettings stored;
    EXPECT_EQ(stored.m_nMode, 2);
    EXPECT_EQ(stored.m_ColumnIndexInfo[2], 4);
    EXPECT_EQ(stored.m_PerformAssign[3], kAutoAssignUnticked) << "the flag moved with its row";

    // Reset, then Cancel: nothing stored changes; No keeps the grid.
    CChristianLifeMinistryAutoAssignSettingsDlg dlg;
    ASSERT_TRUE(dlg.Create());
    // Reset asks first. With No the rearranged row must stay at 3; with Yes row 3 shows its
    // original index 2 again.
    m_answer = IDNO;
    dlg.OnCommand(IDC_AAS_RESET);
    EXPECT_EQ(dlg.GetGrid()->GetItemData(3, 0), 4);
    m_answer = IDYES;
    dlg.OnCommand(IDC_AAS_RESET);
    EXPECT_EQ(dlg.GetGrid()->GetItemData(3, 0), 2);
    dlg.OnCommand(IDCANCEL);
    dlg.DestroyWindow();
    // The reset was made in the grid only and then cancelled, so loading once more still gives the
    // order saved by the first dialog.
    EXPECT_EQ(CAutoAssignSettings().m_ColumnIndexInfo[2], 4);
}

// The 18 rows overflow the grid, so the columns are stretched beside the vertical scroll bar:
// they fill the grid and never scroll sideways (a click on a box would push the labels away).
TEST_F(AssignDialogsTest, AutoAssignSettingsColumnsFitBesideTheScrollBar)
{
    CChristianLifeMinistryAutoAssignSettingsDlg dlg;
    ASSERT_TRUE(dlg.Create());
    // Column widths and the scroll bar are settled by real layout, so the window must be exposed
    // and the pending events handled before anything is measured.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dlg));
    QCoreApplication::processEvents();
    CGridCtrl* grid = dlg.GetGrid();
    ASSERT_TRUE(grid->verticalScrollBar()->isVisible());
    // The sum is compared with the viewport, which already excludes the vertical scroll bar. Up to
    // two pixels may be left over from rounding, but one pixel too many would give the horizontal
    // bar a range.
    const int used = grid->GetColumnWidth(0) + grid->GetColumnWidth(1) + grid->GetColumnWidth(2);
    EXPECT_LE(used, grid->viewport()->width());
    EXPECT_GE(used, grid->viewport()->width() - 2) << "the columns still fill the grid";
    EXPECT_EQ(grid->horizontalScrollBar()->maximum(), 0);
    dlg.DestroyWindow();
}

// --- Student picker -----------------------------------------------------------------------------------

TEST_F(AssignDialogsTest, PickerKeepsItsFiltersAndSortAcrossReopen)
{
    // Four people who differ in one respect each: a plain brother, a sister, an elder, and a
    // brother without the 0x80000 assignment. Each filter step below can thus be told by who
    // appears or goes.
    AddPublisher(u"Bruno Adler", 0, 0, 1, {0x80000});
    AddPublisher(u"Carla Brandt", 1, 0, 1, {0x80000});
    AddPublisher(u"Anton Cramer", 0, 2, 2, {0x80000});
    AddPublisher(u"Dieter Dorn", 0, 0, 1, {0x40000});
    CChristianLifeMinistryEntry week;
    week.WeekDate = Day(2018, 9, 3);
    {
        // Stored filters do not exist yet in this fresh environment, so the first picker shows the
        // defaults.
        CDemoPickerDlg picker(nullptr, PickerTypeStudent, 1, Day(2018, 9, 6), &week);
        ASSERT_TRUE(picker.Create());
        for (int id : {IDC_PICK_NAME_ICON, IDC_PICK_NOTES_ICON, IDC_PICK_GROUP_ICON}) {
            auto* icon = picker.GetDlgItemAs<QLabel>(id);
            ASSERT_NE(icon, nullptr) << id;
            EXPECT_FALSE(icon->pixmap().isNull()) << "each filter shows its search picture";
        }
        EXPECT_EQ(Names(picker), (std::vector<CString>{CString(u"Anton Cramer"), CString(u"Bruno Adler")}))
            << "sisters are off by default, and Dieter holds another assignment";
        picker.CheckDlgButton(IDC_PICK_SISTER, BST_CHECKED);
        // CheckDlgButton only changes the box; the command is what makes the picker read it and
        // rebuild its rows. The elder filter further down needs the same pair.
        picker.OnCommand(IDC_PICK_SISTER);
        EXPECT_EQ(picker.GetRows().size(), 3u);
        // Row 3 chosen, then the list sorted: the row shown chosen is again the one Select takes.
        picker.GetGrid()->SetFocusCell(3, 0);
        // Focus and highlight are separate in the grid, and a real click sets both. Setting both
        // here lets the checks after the sort prove that the two move together.
        picker.GetGrid()->SetSelectedRange(CCellRange{3, 0, 3, 2});
        picker.OnGridClick(0, 0);  // flips to descending
        EXPECT_EQ(Names(picker).front(), CString(u"Carla Brandt"));
        // Ascending order was Anton, Bruno, Carla, so Carla was row 3. Descending puts her in row
        // 1, and the focus has to follow her and not stay on the row number, or Select would take
        // Anton.
        EXPECT_EQ(picker.GetGrid()->GetFocusCell().row, 1);
        EXPECT_TRUE(picker.GetGrid()->IsCellSelected(1, 0));
        EXPECT_FALSE(picker.GetGrid()->IsCellSelected(3, 0)) << "the old highlight goes";
        picker.CheckDlgButton(IDC_PICK_ELDER, BST_UNCHECKED);
        picker.OnCommand(IDC_PICK_ELDER);
        EXPECT_EQ(Names(picker), (std::vector<CString>{CString(u"Carla Brandt"), CString(u"Bruno Adler")}));
        // With the elder gone the rows are Carla and Bruno, so row 2 is Bruno. OK takes the name
        // from the focused row.
        picker.GetGrid()->SetFocusCell(2, 0);
        picker.OnCommand(IDOK);
        EXPECT_EQ(picker.GetModalResult(), IDOK);
        EXPECT_EQ(picker.m_strSelectedName, CString(u"Bruno Adler"));
        picker.DestroyWindow();
    }
    // Opened on slot 4 where the first was on slot 1: the stored filters and sort belong to the
    // student pickers together, not to a single slot.
    CDemoPickerDlg again(nullptr, PickerTypeStudent, 4, Day(2018, 9, 6), &week);
    ASSERT_TRUE(again.Create());
    EXPECT_EQ(again.IsDlgButtonChecked(IDC_PICK_SISTER), BST_CHECKED);
    EXPECT_EQ(again.IsDlgButtonChecked(IDC_PICK_ELDER), BST_UNCHECKED);
    EXPECT_EQ(again.GetFilters().SortAscending, 0);
    EXPECT_EQ(Names(again), (std::vector<CString>{CString(u"Carla Brandt"), CString(u"Bruno Adler")}));
    // A click on "Last Study" does not sort; on "Name" it flips again.
    again.OnGridClick(0, 4);
    // Column 4 is a data column whose header does nothing; the stored descending order stays at 0.
    EXPECT_EQ(again.GetFilters().SortAscending, 0);
    again.OnGridClick(0, 0);
    EXPECT_EQ(Names(again).front(), CString(u"Bruno Adler"));
    again.DestroyWindow();

    // A student picker on slot 8 lists brothers only, whatever was stored.
    CDemoPickerDlg talk(nullptr, PickerTypeStudent, 8, Day(2018, 9, 6), &week);
    ASSERT_TRUE(talk.Create());
    EXPECT_EQ(talk.IsDlgButtonChecked(IDC_PICK_SISTER), BST_UNCHECKED);
    talk.DestroyWindow();
}

// The picker offers nobody who is away on the meeting day or not available for the midweek meeting;
// being away on another day of that week does not count.
TEST_F(AssignDialogsTest, PickerLeavesOutWhoIsAwayOnTheMeetingDay)
{
    for (const char16_t* name : {u"Anna Ahrens", u"Berta Busch", u"Clara Claus", u"Doris Dahl"})
        AddPublisher(name, 0, 0, 1, {0x80000});
    auto& tools = m_env.App().m_pToolsLibrary;
    ToolsLib::PublisherPtr p;
    bool found = false;
    tools->FindPublisher(CString(u"Berta Busch"), p, &found);
    // A range with the same first and last day covers that one day, here the Thursday passed to
    // the picker as meeting day.
    p->GetAvailability()->AddUnavailableDates(Day(2018, 9, 6), Day(2018, 9, 6));
    tools->FindPublisher(CString(u"Clara Claus"), p, &found);
    p->GetAvailability()->SetMidweek(false);
    tools->FindPublisher(CString(u"Doris Dahl"), p, &found);
    // Saturday and Sunday of the same week. Only the meeting day is compared, so this person stays
    // listed although the range falls in the picker's week.
    p->GetAvailability()->AddUnavailableDates(Day(2018, 9, 8), Day(2018, 9, 9));
    CChristianLifeMinistryEntry week;
    week.WeekDate = Day(2018, 9, 3);
    CDemoPickerDlg picker(nullptr, PickerTypeStudent, 1, Day(2018, 9, 6), &week);
    ASSERT_TRUE(picker.Create());
    EXPECT_EQ(Names(picker), (std::vector<CString>{CString(u"Anna Ahrens"), CString(u"Doris Dahl")}));
    picker.DestroyWindow();
}

TEST_F(AssignDialogsTest, PickerWithoutRowsAsksForANameAndSuggestsInOrder)
{
    CChristianLifeMinistryEntry week;
    week.WeekDate = Day(2024, 9, 2);
    CDemoPickerDlg empty(nullptr, PickerTypeStudent, 1, Day(2024, 9, 5), &week);
    ASSERT_TRUE(empty.Create());
    // Suggesting in an empty list must do nothing and ask nothing; the single message counted
    // below comes from OK.
    empty.OnSuggest(ID_PICK_NEXT);
    empty.OnCommand(IDOK);
    // OK without a focused row asks for a name and leaves the dialog open, so the caller does not
    // get IDOK with an empty name.
    EXPECT_NE(empty.GetModalResult(), IDOK);
    ASSERT_EQ(m_asked.size(), 1);
    EXPECT_EQ(m_asked.front(), QStringLiteral("Please select a name!"));
    empty.DestroyWindow();

    AddPublisher(u"Ann", 1, 0, 1, {0x80000});
    AddPublisher(u"Ben", 0, 0, 1, {0x80000});
    AddPublisher(u"Cid", 0, 0, 1, {0x80000});
    // The picker is given pointers to history lines, so each line is declared before the picker
    // and outlives it.
    StudentHistoryLine old{Day(2024, 1, 8), CString(u"Ben"), CString(u"Initial Call (Main)"), CString(), 1, 0, 0};
    CDemoPickerDlg picker(nullptr, PickerTypeStudent, 1, Day(2024, 9, 5), &week);
    picker.SetHistoryLines({&old});
    // Names already assigned in this week, filled before Create so that the rows are coloured and
    // the suggestions skip them.
    picker.m_mapAssignedNames[CString(u"Cid")] = 1;
    ASSERT_TRUE(picker.Create());
    // Cid has no history and would be the obvious next choice, but is assigned in this week; Ben
    // is the only one left although he has been used before.
    picker.OnSuggest(ID_PICK_NEXT);
    EXPECT_EQ(picker.GetGrid()->GetItemText(picker.GetGrid()->GetFocusCell().row, 0), CString(u"Ben"))
        << "Cid is assigned already, Ann is a sister and off";
    // Ben is row 1 and Cid row 2. The colour is read from column 3, so the marking is not limited
    // to the name cell.
    EXPECT_EQ(picker.GetGrid()->GetModel()->GetCell(2, 3)->background, QColor(255, 255, 102)) << "Cid as student";
    EXPECT_TRUE(picker.GetCopyText().ToQString().startsWith(QStringLiteral("Name\tLast used for\t")));
    EXPECT_EQ(picker.GetGrid()->GetColumnWidth(4), 0) << "no study columns in the current series";
    picker.DestroyWindow();
}

// Ctrl+C anywhere in the picker copies the list: the header and every row, columns 0 to 5, tab
// separated, each row ended by CR LF. A filter box with selected text copies that text.
TEST_F(AssignDialogsTest, PickerCopiesItsListWithCtrlCWhereverTheKeyboardIs)
{
    AddPublisher(u"Ben Berg", 0, 0, 1, {0x80000});
    AddPublisher(u"Cid Cole", 0, 0, 1, {0x80000});
    StudentHistoryLine old{Day(2024, 1, 8), CString(u"Ben Berg"), CString(u"Initial Call (Main)"), CString(), 1, 0, 0};
    const std::unique_ptr<CDemoPickerDlg> made = StudentPicker({&old});
    CDemoPickerDlg& picker = *made;
    ASSERT_TRUE(picker.Create());
    picker.show();
    picker.activateWindow();
    // Key events and the focus checks below depend on an active window, so the test stops here if
    // the window does not become active.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&picker));
    const QString list = picker.GetCopyText().ToQString();
    const QStringList lines = list.split(QStringLiteral("\r\n"));
    // Header, Ben and Cid each end with CR LF, so splitting gives three filled lines and an empty
    // fourth.
    ASSERT_EQ(lines.size(), 4) << list.toStdString();
    EXPECT_TRUE(lines[0].startsWith(QStringLiteral("Name\tLast used for\t"))) << lines[0].toStdString();
    // Six columns, 0 to 5, are parted by five tabs; the Lookup column is number 6 and stays out.
    EXPECT_EQ(lines[0].count(u'\t'), 5) << "no Lookup column";
    EXPECT_TRUE(lines[1].startsWith(QStringLiteral("Ben Berg\t"))) << lines[1].toStdString();
    EXPECT_TRUE(lines[3].isEmpty()) << "every row ends with CR LF";

    // Four kinds of place that treat Ctrl+C differently by themselves: a text box without a
    // selection, a check box, the grid and the notes field.
    QWidget* places[] = {picker.GetDlgItem(IDC_PICK_NAME_FILTER), picker.GetDlgItem(IDC_PICK_BROTHER), picker.GetGrid(),
                         picker.GetDlgItem(IDC_PICK_NOTES)};
    for (QWidget* place : places) {
        SCOPED_TRACE(place->metaObject()->className());
        place->setFocus();
        ASSERT_EQ(QApplication::focusWidget(), place);
        // The marker is put back on each turn, because otherwise the list copied from the previous
        // place would hide a key press that did nothing.
        QGuiApplication::clipboard()->setText(QStringLiteral("marker"));
        QTest::keyClick(place, Qt::Key_C, Qt::ControlModifier);
        EXPECT_EQ(QGuiApplication::clipboard()->text().toStdString(), list.toStdString());
    }

    QWidget* name = picker.GetDlgItem(IDC_PICK_NAME_FILTER);
    name->setFocus();
    QTest::keyClicks(name, QStringLiteral("Be"));
    // Select All gives the box a selection, and then its own copy must win over the copying of the
    // list.
    QTest::keyClick(name, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(name, Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(QGuiApplication::clipboard()->text().toStdString(), "Be");
    picker.DestroyWindow();
}

// Someone assigned only after the week has a blank Lookup cell; a click there still shows the
// assignments to come, as it does for everyone with history: those of the schedule, then those of
// the history file after it, each role in the program's words.
TEST_F(AssignDialogsTest, PickerLookupShowsLaterAssignmentsOfSomeoneWithoutEarlierOnes)
{
    AddPublisher(u"Ben", 0, 0, 1, {0x80000});
    QDir().mkpath(GetAppDataFolder().ToQString());
    // The folder is made first because a fresh environment need not have it. The file must exist
    // before the picker is created, as the history after the schedule is taken from it.
    ServicesTestEnvironment::WriteBytes(GetAssignHistoryPath().ToQString(),
                                        "<AssignmentHistory><W20241104 MidweekMeeting=\"false\" WeekendMeeting=\"true\">"
                                        "<PublicTalkInfo><MeetingDate>2024-11-10</MeetingDate>"
                                        "<WatchtowerReader>Ben</WatchtowerReader></PublicTalkInfo>"
                                        "</W20241104></AssignmentHistory>");
    // The schedule ends with this week, and the week in the file starts seven days later, so its
    // entry is not covered by the schedule and has to come from the file.
    m_pickerWeek.ScheduleLastWeek = Day(2024, 10, 28);
    // Five weeks after the picker's week: too late to count as history up to the week, so the
    // Lookup cell stays blank, yet it belongs to what the click shows.
    StudentHistoryLine later{Day(2024, 10, 7), CString(u"Ben"), CString(u"Initial Call (Main)"), CString(), 1, 0, 0};
    const std::unique_ptr<CDemoPickerDlg> made = StudentPicker({&later});
    CDemoPickerDlg& picker = *made;
    std::vector<CString> shown;
    // Takes the place of the window that would otherwise open on a click and collects the texts of
    // the record it is given.
    picker.m_showLookup = [&shown](const PickerRecord& record, const COleDateTime&) {
        for (const PickerHistoryItem& item : record.HistoryUpTo)
            shown.push_back(item.Text);
    };
    ASSERT_TRUE(picker.Create());
    picker.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&picker));
    CGridCtrl* grid = picker.GetGrid();
    ASSERT_EQ(grid->GetRowCount(), 2);
    EXPECT_EQ(grid->GetItemText(1, 6), CString()) << "no history up to the week: no Lookup text";
    // The Lookup column can lie outside the visible part. visualRect gives viewport coordinates,
    // so the cell is scrolled in and the scroll handled before its centre is clicked.
    grid->EnsureVisible(1, 6);
    QCoreApplication::processEvents();
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, Qt::NoModifier,
                      grid->visualRect(grid->GetModel()->index(1, 6)).center());
    QCoreApplication::processEvents();
    // The schedule's entry comes first, then the file's. The element WatchtowerReader appears as
    // "Watchtower Reader", so the file's tag is turned into the displayed role.
    EXPECT_EQ(shown, (std::vector<CString>{CString(u"Initial Call (Main)"), CString(u"Watchtower Reader")}));
    picker.DestroyWindow();
}

// --- Name edit and students dialog ---------------------------------------------------------------

TEST_F(AssignDialogsTest, PickingAStudentFillsTheWeekThroughTheNameEdit)
{
    // Both carry two assignment bits, so that they can be offered in the student picker and again
    // in the assistant picker.
    AddPublisher(u"Greta Holm", 1, 0, 1, {0x80000, 0x1000});
    AddPublisher(u"Hanna Ivers", 1, 0, 1, {0x80000, 0x1000});
    // Sisters are listed for this test.
    m_env.App().WriteProfileInt(u"RORORavovu\\FilterStudent", u"FilterSister", 1);
    // Filters are kept in separate sections for different pickers. Both are set before any picker
    // opens, since a picker that hides sisters would have nobody to offer here.
    m_env.App().WriteProfileInt(u"RORORavovu\\FilterDemo", u"FilterSister", 1);
    CChristianLifeMinistryEntry week;
    COleDateTime monday = Day(2018, 9, 3);
    COleDateTime time = Day(2018, 9, 3);
    week.InitialiseWeek(monday, time, time, true);
    // StudentItemIncluded counts from 0, while SetStudentItem, StudyPointSchemes and the dialog's
    // getters take item numbers from 1: these two flags switch on items 1 and 2.
    week.StudentItemIncluded[0] = week.StudentItemIncluded[1] = true;
    // Class 1 is an auxiliary classroom that this week does not use. Its name is there to show
    // that OK leaves such a class alone.
    week.SetStudentItem(1, 1, CString(u"Old Name"), CString(), 3);
    week.StudyPointSchemes[2] = 0;
    std::vector<const StudentHistoryLine*> lines;
    // The last value, 9, is the next study point; picking this person has to bring it into the
    // study list.
    StudentHistoryLine past{Day(2018, 5, 7), CString(u"Hanna Ivers"), CString(u"Initial Call (Main)"), CString(), 1, 4, 9};
    lines.push_back(&past);

    CChristianLifeMinistryStudentsDlg dlg(nullptr, Day(2018, 9, 6));
    // The dialog works on the caller's week and history list through pointers, so both are set
    // before Create and must live until it is destroyed.
    dlg.m_pWeek = &week;
    dlg.m_pHistoryLines = &lines;
    ASSERT_TRUE(dlg.Create());
    EXPECT_TRUE(dlg.GetStudentEdit(0, 1)->text().isEmpty());
    EXPECT_FALSE(dlg.GetStudentEdit(1, 1)->isEnabled()) << "auxiliary classroom 1 is not in use";
    // First argument is the class, second the item. Student and assistant of one item have slots
    // of their own, 4 and 6 for item 2, which tell the picker what it is choosing for.
    EXPECT_EQ(dlg.GetStudentEdit(0, 2)->m_nSlot, 4);
    EXPECT_EQ(dlg.GetAssistantEdit(0, 2)->m_nSlot, 6);

    int pickerSlot = -1;
    // Stands in for the modal run: it creates the picker, focuses the row of the wanted name
    // (index + 1 because of the header), presses OK and returns the result that DoModal would
    // give.
    CChristianLifeMinistryStudentEdit::s_runPicker = [&pickerSlot](CDemoPickerDlg& picker) {
        picker.Create();
        for (size_t i = 0; i < picker.GetRows().size(); ++i) {
            if (picker.GetRows()[i].cells[0].text == CString(u"Hanna Ivers")) {
                picker.GetGrid()->SetFocusCell(static_cast<int>(i) + 1, 0);
            }
        }
        // Despite the variable's name this is the number of rows, taken before OK; the check for 2
        // means both sisters were offered.
        pickerSlot = static_cast<int>(picker.GetRows().size());
        picker.OnCommand(IDOK);
        const INT_PTR result = picker.GetModalResult();
        picker.DestroyWindow();
        return result;
    };
    dlg.GetStudentEdit(0, 2)->OnBrowse();
    EXPECT_EQ(pickerSlot, 2);
    EXPECT_EQ(dlg.GetStudentEdit(0, 2)->text(), QStringLiteral("Hanna Ivers"));
    // The study list is filled by way of posted events, so it is only right to read it after they
    // have been delivered.
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
    EXPECT_EQ(dlg.GetStudyList(0, 2)->currentText(), QStringLiteral("9")) << "the picker's next study point";

    // An assistant: the student already chosen shows in the student colour.
    CChristianLifeMinistryStudentEdit::s_runPicker = [](CDemoPickerDlg& picker) {
        picker.Create();
        QColor colour;
        for (size_t i = 0; i < picker.GetRows().size(); ++i) {
            if (picker.GetRows()[i].cells[0].text == CString(u"Hanna Ivers")) {
                colour = picker.GetGrid()->GetModel()->GetCell(static_cast<int>(i) + 1, 0)->background;
            }
            if (picker.GetRows()[i].cells[0].text == CString(u"Greta Holm")) {
                picker.GetGrid()->SetFocusCell(static_cast<int>(i) + 1, 0);
            }
        }
        EXPECT_EQ(colour, QColor(255, 255, 102));
        picker.OnCommand(IDOK);
        const INT_PTR result = picker.GetModalResult();
        picker.DestroyWindow();
        return result;
    };
    dlg.GetAssistantEdit(0, 2)->OnBrowse();
    EXPECT_EQ(dlg.GetAssistantEdit(0, 2)->text(), QStringLiteral("Greta Holm"));

    // The edits so far live in the controls; OK is what writes them to the week.
    dlg.OnCommand(IDOK);
    EXPECT_EQ(dlg.GetModalResult(), IDOK);
    CString student;
    CString assistant;
    UINT study = 0;
    week.GetStudentItem(0, 2, student, assistant, study);
    EXPECT_EQ(student, CString(u"Hanna Ivers"));
    EXPECT_EQ(assistant, CString(u"Greta Holm"));
    EXPECT_EQ(study, 9u);
    week.GetStudentItem(1, 1, student, assistant, study);
    EXPECT_EQ(student, CString(u"Old Name")) << "a class not in use keeps its names";
    dlg.DestroyWindow();
}

TEST_F(AssignDialogsTest, NameEditClearsWithBackspaceAndVideoItemsShowTheClassLists)
{
    CChristianLifeMinistryEntry week;
    COleDateTime monday = Day(2025, 3, 3);
    week.InitialiseWeek(monday, monday, monday, true);
    week.AuxClass1 = true;
    week.StudentItemIncluded[0] = week.StudentItemIncluded[1] = week.StudentItemIncluded[2] = true;
    // StudentTalkKinds counts from 0 like StudentItemIncluded. The checks below show the effect:
    // index 1 makes item 2 the video, with class lists in place of name boxes, and index 2 makes
    // item 3 a talk.
    week.StudentTalkKinds[1] = 4;
    week.StudentTalkKinds[2] = 2;
    // False is shown as entry 1 in the list for classroom 1; choosing entry 0 later turns the flag
    // to true on OK.
    week.ChairmanHandleSampleVideoAux1 = false;
    // A video item has no students, so these names and study 5 must be emptied when the dialog is
    // saved, even though their boxes are hidden and untouched.
    week.SetStudentItem(0, 2, CString(u"Gone"), CString(u"Gone too"), 5);
    week.SetStudentItem(0, 1, CString(u"Keep Me"), CString(), 0);
    CChristianLifeMinistryStudentsDlg dlg(nullptr, Day(2025, 3, 6));
    dlg.m_pWeek = &week;
    ASSERT_TRUE(dlg.Create());
    EXPECT_FALSE(dlg.GetStudyList(0, 1)->isEnabled()) << "the workbook gives the studies now";
    EXPECT_FALSE(dlg.GetClassModeList(0, 2)->isHidden());
    // The main class shows its list for information but cannot change it; the auxiliary class can.
    EXPECT_FALSE(dlg.GetClassModeList(0, 2)->isEnabled());
    EXPECT_EQ(dlg.GetClassModeList(1, 2)->currentIndex(), 1);
    EXPECT_TRUE(dlg.GetStudentEdit(0, 2)->isHidden());
    EXPECT_TRUE(dlg.GetAssistantEdit(0, 3)->isHidden()) << "a talk has no assistant";
    EXPECT_EQ(dlg.GetStudentEdit(0, 3)->m_nSlot, 8);
    dlg.ShowDescription(1);
    // Part numbers run on from the three parts before the student items, so item 1 reads "4." and
    // item 2 "5.".
    EXPECT_TRUE(dlg.GetDlgItemText(IDC_STU_DESCRIPTION).ToQString().startsWith(QStringLiteral("4. ")));

    QKeyEvent backspace(QEvent::KeyPress, Qt::Key_Backspace, Qt::NoModifier);
    // Sent straight to the control, so neither focus nor a visible window is needed. One key press
    // has to empty the whole name, not just take off its last letter.
    QCoreApplication::sendEvent(dlg.GetStudentEdit(0, 1), &backspace);
    EXPECT_TRUE(dlg.GetStudentEdit(0, 1)->text().isEmpty());
    dlg.GetClassModeList(1, 2)->setCurrentIndex(0);
    dlg.OnCommand(IDOK);
    CString student;
    CString assistant;
    UINT study = 0;
    week.GetStudentItem(0, 2, student, assistant, study);
    EXPECT_TRUE(student.IsEmpty() && assistant.IsEmpty());
    EXPECT_EQ(study, 0u);
    EXPECT_TRUE(week.ChairmanHandleSampleVideoAux1);
    week.GetStudentItem(0, 1, student, assistant, study);
    EXPECT_TRUE(student.IsEmpty());
    dlg.DestroyWindow();
}

// The description reads as the schedule does: the item's part number and method, and the workbook
// reference without an error mark for a title the program has not got, nor a point it has not got.
TEST_F(AssignDialogsTest, DescriptionNamesTheItemAsTheScheduleDoes)
{
    CChristianLifeMinistryEntry week;
    COleDateTime monday = Day(2025, 3, 3);
    week.InitialiseWeek(monday, monday, monday, true);
    week.StudentItemIncluded[0] = week.StudentItemIncluded[1] = true;
    week.Methods.SetAt(1, CString(u"Questions and Answers"));
    week.StudentTalkTypes.SetAt(1, CString(u"Initial Call"));
    week.StudentTalkTypes.SetAt(2, CString(u"Return Visit"));
    week.StudentMaterials.SetAt(1, CString(u"<b>House to house.</b>"));
    struct Case
    {
        int item;
        WORD lesson;
        const char16_t* reference;
    };
    // A lesson value holds the lesson in its low byte and the point in its high byte: 3 | (5 << 8)
    // is 1283, read back as lesson 3 point 5. The plain 1 has a high byte of 0, which must be left
    // out of the text and not appear as "point 0".
    const Case cases[] = {{1, 1, u"(lmd lesson 1)"}, {2, 3 | (5 << 8), u"(lmd lesson 3 point 5)"}};
    for (const Case& c : cases) {
        week.StudyPointSchemes[c.item] = 1;
        week.Lessons.SetAt(c.item, c.lesson);
    }
    CChristianLifeMinistryStudentsDlg dlg(nullptr, Day(2025, 3, 6));
    dlg.m_pWeek = &week;
    ASSERT_TRUE(dlg.Create());
    for (const Case& c : cases) {
        dlg.ShowDescription(c.item);
        // The control's text has CR LF line ends; without the CR the expected texts can be written
        // with a plain line feed.
        const QString text = QString(dlg.GetDlgItemText(IDC_STU_DESCRIPTION).ToQString()).remove(u'\r');
        // The material was set with bold tags, and the expected start has none: the markup is
        // stripped before display.
        EXPECT_TRUE(text.startsWith(c.item == 1 ? QStringLiteral("4. Initial Call\nHouse to house.")
                                                : QStringLiteral("5. Return Visit"))) << text.toStdString();
        EXPECT_TRUE(text.endsWith(QString::fromUtf16(c.reference))) << text.toStdString();
        EXPECT_FALSE(text.contains(QStringLiteral("<ERROR>"))) << text.toStdString();
        EXPECT_FALSE(text.contains(QStringLiteral("point 0"))) << text.toStdString();
    }
    dlg.DestroyWindow();
}

// --- Demonstrations -----------------------------------------------------------------------------------

TEST_F(AssignDialogsTest, DemonstrationsDialogHasTwelveRoleListsAndWritesBackOnOk)
{
    // Stored before the dialog is created, since the role lists are filled then. The lower-case
    // entry tests that duplicates are found without regard to case, giving 5 + 1 = 6 roles and not
    // 7.
    m_env.App().WriteProfileInt(kCustomisedListsSection, u"AssignmentCount", 2);
    m_env.App().WriteProfileString(kCustomisedListsSection, u"Assignment0", u"publisher");
    m_env.App().WriteProfileString(kCustomisedListsSection, u"Assignment1", u"Narrator");
    CDemonstrationsDlg dlg;
    dlg.m_DemoInfo.Count = 1;
    // Four participants make the last Select button of the first demonstration usable, while Count
    // = 1 leaves the second demonstration disabled.
    dlg.m_DemoInfo.GetItem(0)->ParticipantCount = 4;
    dlg.AddHistoryEntry(Day(2024, 1, 1), CString(u"Ann"), CString(u"Publisher"));
    // The same date, name and role a second time: the history must still count one entry.
    dlg.AddHistoryEntry(Day(2024, 1, 1), CString(u"Ann"), CString(u"Publisher"));
    ASSERT_TRUE(dlg.Create());
    int roleLists = 0;
    // Three demonstrations with four participants each, and all twelve lists exist and are filled,
    // including those of demonstrations not in use.
    for (int a = 0; a < 3; ++a) {
        for (int p = 0; p < 4; ++p) {
            auto* role = dlg.GetDlgItemAs<QComboBox>(DemoRoleComboId(a, p));
            ASSERT_NE(role, nullptr);
            ++roleLists;
            ASSERT_EQ(role->count(), 6) << "five roles and Narrator; \"publisher\" is there already";
            EXPECT_EQ(role->itemText(4), QStringLiteral("Interviewee"));
        }
    }
    EXPECT_EQ(roleLists, 12);
    EXPECT_EQ(dlg.GetHistory().GetCount(), 1u);
    EXPECT_TRUE(dlg.GetDlgItem(DemoSelectButtonId(0, 3))->isEnabled());
    EXPECT_FALSE(dlg.GetDlgItem(DemoTypeComboId(1))->isEnabled());

    auto* type = dlg.GetDlgItemAs<QComboBox>(DemoTypeComboId(0));
    type->setCurrentIndex(1);
    // Qt emits activated only for a choice made by the user, not for setCurrentIndex, so the
    // signal is sent by hand to make the dialog react to the new type.
    emit type->activated(1);
    EXPECT_FALSE(dlg.GetDlgItem(DemoSelectButtonId(0, 1))->isEnabled()) << "an interview has one participant";
    EXPECT_EQ(dlg.GetDlgItemAs<QComboBox>(DemoRoleComboId(0, 0))->currentText(), QStringLiteral("Interviewee"));

    // Added after the dialog was created; that is early enough because the picker reads the
    // publishers when it opens.
    AddPublisher(u"Ann", 1, 0, 1, {2048});
    dlg.m_runPicker = [](CDemoPickerDlg& picker) {
        picker.Create();
        EXPECT_EQ(picker.GetRows().size(), 1u);
        picker.GetGrid()->SetFocusCell(1, 0);
        picker.OnCommand(IDOK);
        const INT_PTR result = picker.GetModalResult();
        picker.DestroyWindow();
        return result;
    };
    // Sisters are off unless stored otherwise, and Ann is the only candidate, so this has to be
    // set before OnSelectParticipant opens the picker.
    m_env.App().WriteProfileInt(u"RORORavovu\\FilterDemo", u"FilterSister", 1);
    dlg.OnSelectParticipant(0, 0);
    EXPECT_EQ(dlg.GetDlgItemText(DemoNameEditId(0, 0)), CString(u"Ann"));
    dlg.OnCommand(IDOK);
    // Type, name and role reach m_DemoInfo through OK. The role was set by the change to an
    // interview, not by the test.
    EXPECT_EQ(dlg.m_DemoInfo.GetItem(0)->Kind, 1);
    EXPECT_EQ(dlg.m_DemoInfo.GetItem(0)->ParticipantNames[0], CString(u"Ann"));
    EXPECT_EQ(dlg.m_DemoInfo.GetItem(0)->ParticipantTypes[0], CString(u"Interviewee"));
    dlg.DestroyWindow();
}

// --- Customised lists ---------------------------------------------------------------------------------

TEST_F(AssignDialogsTest, CustomiseListsEditsAndSavesTheLists)
{
    m_env.App().WriteProfileInt(kCustomisedListsSection, u"ThemeCount", 2);
    m_env.App().WriteProfileString(kCustomisedListsSection, u"Theme0", u"Zebra");
    m_env.App().WriteProfileString(kCustomisedListsSection, u"Theme1", u"Apple");
    CSMCustomizeDlg dlg;
    // Replies for the text prompt, used up front to back. There are exactly two, one for each Add
    // below; a further Add would need another entry here.
    std::deque<QString> texts{QStringLiteral("Mango"), QStringLiteral("Kiwi")};
    // Replaces the edit prompt and returns true, as if the user had typed the text and confirmed.
    dlg.m_editText = [&texts](CString& text, bool) {
        text = CString(texts.front());
        texts.pop_front();
        return true;
    };
    ASSERT_TRUE(dlg.Create());
    EXPECT_FALSE(dlg.GetDlgItem(IDC_CUST_MODIFY)->isEnabled()) << "the Note list is empty";
    EXPECT_FALSE(dlg.GetDlgItem(IDC_CUST_DELETE_ALL)->isEnabled());
    EXPECT_FALSE(dlg.GetDlgItem(IDC_CUST_RADIO_FIRST + 4)->isEnabled());
    // The radio offsets choose the list: 0 is Note, 1 the themes, 2 the methods. CheckRadioButton
    // only moves the mark, and the command that follows makes the dialog load that list.
    dlg.CheckRadioButton(IDC_CUST_RADIO_FIRST, IDC_CUST_RADIO_FIRST + 6, IDC_CUST_RADIO_FIRST + 1);
    dlg.OnCommand(IDC_CUST_RADIO_FIRST + 1);
    ASSERT_EQ(dlg.GetListBox()->count(), 2);
    // The themes were stored as Zebra, Apple, so Apple in first place shows that the list box
    // sorts them.
    EXPECT_EQ(dlg.GetListBox()->item(0)->text(), QStringLiteral("Apple"));
    dlg.OnCommand(IDC_CUST_ADD);
    dlg.CheckRadioButton(IDC_CUST_RADIO_FIRST, IDC_CUST_RADIO_FIRST + 6, IDC_CUST_RADIO_FIRST + 2);
    dlg.OnCommand(IDC_CUST_RADIO_FIRST + 2);
    dlg.OnCommand(IDC_CUST_ADD);
    // Kiwi goes to the methods alone. The themes, Mango included, are kept by the dialog while
    // another list is shown.
    EXPECT_EQ(dlg.GetListBox()->count(), 1);
    // One entry is not enough for Delete All; Delete already does the same.
    EXPECT_FALSE(dlg.GetDlgItem(IDC_CUST_DELETE_ALL)->isEnabled());
    dlg.OnCommand(IDC_CUST_DELETE);
    EXPECT_EQ(dlg.GetListBox()->count(), 0);
    // After the last entry is gone no row may remain current, or a further Modify or Delete would
    // refer to an entry that does not exist.
    EXPECT_EQ(dlg.GetListBox()->currentRow(), -1);
    dlg.OnCommand(IDOK);
    // Reads the stored lists anew after OK. Mango stands between the two old themes, so the sorted
    // order was saved, and the deleted Kiwi did not get through.
    const CCustomisedLists saved;
    ASSERT_EQ(saved.m_arrTheme.GetSize(), 3);
    EXPECT_EQ(saved.m_arrTheme[0], CString(u"Apple"));
    EXPECT_EQ(saved.m_arrTheme[1], CString(u"Mango"));
    EXPECT_EQ(saved.m_arrTheme[2], CString(u"Zebra"));
    EXPECT_EQ(saved.m_arrMethod.GetSize(), 0);
    dlg.DestroyWindow();

    // The fillers: defaults, then the user's entries; a typed text survives.
    QComboBox combo;
    combo.setEditable(true);
    combo.setEditText(QStringLiteral("typed"));
    // Constructed after the save, so its lists hold the three themes stored above.
    const CSMCustomizeDlg reader;
    const_cast<CSMCustomizeDlg&>(reader).FillThemesCombo(0, &combo, true, nullptr);
    // Three are the saved themes; the other five are supplied by the filler itself.
    EXPECT_EQ(combo.count(), 8);
    EXPECT_EQ(combo.currentText(), QStringLiteral("typed"));
    EXPECT_EQ(combo.lineEdit()->maxLength(), 255);
}

// --- Look ---------------------------------------------------------------------------------------------

TEST_F(AssignDialogsTest, ScreenshotsInBothLooks)
{
    AddPublisher(u"Anna Berg", 1, 0, 1, {0x80000});
    AddPublisher(u"Bernd Clausen", 0, 1, 2, {0x80000});
    AddPublisher(u"Clara Dahl", 1, 0, 0, {0x80000});
    // Two of the three people are sisters, so without this the picker image would show a single
    // row.
    m_env.App().WriteProfileInt(u"RORORavovu\\FilterStudent", u"FilterSister", 1);
    StudentHistoryLine a{Day(2018, 2, 5), CString(u"Anna Berg"), CString(u"Initial Call (Main)"), CString(u"Clara Dahl"), 1, 3, 4};
    StudentHistoryLine b{Day(2018, 6, 4), CString(u"Bernd Clausen"), CString(u"Talk (Main)"), CString(), 3, 8, 7};
    // Later than the picker's week, so the data covers history on both sides of it.
    StudentHistoryLine c{Day(2018, 10, 1), CString(u"Anna Berg"), CString(u"Return Visit (Main)"), CString(), 2, 0, 0};
    CChristianLifeMinistryEntry week;
    COleDateTime monday = Day(2018, 9, 3);
    week.InitialiseWeek(monday, monday, monday, true);
    week.AuxClass1 = true;
    week.StudentItemIncluded[0] = week.StudentItemIncluded[1] = week.StudentItemIncluded[2] = true;
    week.SetStudentItem(0, 1, CString(u"Clara Dahl"), CString(u"Anna Berg"), 4);
    std::vector<const StudentHistoryLine*> lines{&a, &b, &c};
    // Everything is built anew for each look, so no window carries colours over from the previous
    // one.
    for (const bool dark : {false, true}) {
        // Declared first in the loop body and so destroyed last: the look stays in force until all
        // four dialogs are gone.
        ScopedUiLook look(dark);
        CDemoPickerDlg picker(nullptr, PickerTypeStudent, 1, Day(2018, 9, 6), &week);
        picker.SetHistoryLines(lines);
        picker.m_mapAssignedNames[CString(u"Clara Dahl")] = 1;
        ASSERT_TRUE(picker.Create());
        picker.show();
        QCoreApplication::processEvents();
        const QImage pickerImage = GrabImage(&picker);
        EXPECT_FALSE(pickerImage.isNull());
        // Images go to the system's temporary folder under fixed names, so a new run overwrites
        // them. They are for looking at; the test itself only checks that a picture came out, not
        // what it shows.
        pickerImage.save(QDir::temp().filePath(dark ? QStringLiteral("student-picker-dark.png")
                                                    : QStringLiteral("student-picker-light.png")));
        picker.DestroyWindow();

        CChristianLifeMinistryStudentsDlg students(nullptr, Day(2018, 9, 6));
        students.m_pWeek = &week;
        students.m_pHistoryLines = &lines;
        ASSERT_TRUE(students.Create());
        students.show();
        QCoreApplication::processEvents();
        // Fills the description field, which would otherwise depend on whatever the dialog shows
        // at the start.
        students.ShowDescription(1);
        const QImage studentsImage = GrabImage(&students);
        EXPECT_FALSE(studentsImage.isNull());
        studentsImage.save(QDir::temp().filePath(dark ? QStringLiteral("students-dialog-dark.png")
                                                      : QStringLiteral("students-dialog-light.png")));
        students.DestroyWindow();

        CChristianLifeMinistryAutoAssignSettingsDlg settings;
        ASSERT_TRUE(settings.Create());
        settings.show();
        QCoreApplication::processEvents();
        GrabImage(&settings).save(QDir::temp().filePath(dark ? QStringLiteral("auto-assign-settings-dark.png")
                                                             : QStringLiteral("auto-assign-settings-light.png")));
        settings.DestroyWindow();

        CDemonstrationsDlg demos;
        demos.m_DemoInfo.Count = 2;
        ASSERT_TRUE(demos.Create());
        demos.show();
        QCoreApplication::processEvents();
        GrabImage(&demos).save(QDir::temp().filePath(dark ? QStringLiteral("demonstrations-dark.png")
                                                          : QStringLiteral("demonstrations-light.png")));
        demos.DestroyWindow();
    }
}

}  // namespace assign_dialogs_test

#include "ui/CheckListHelpers.h"
#include "ui/DarkModeCheckListBox.h"

#include <QMenu>
#include <QPushButton>

namespace assign_dialogs_test {

// Covers two helpers that need neither the services nor the fixture. CheckAllItems gives every
// item the same state. SetupMenuButton hangs the submenu found in the given menu on a button and
// widens the button if its caption needs it, but does not shrink it.
TEST(CheckListHelpers, CheckAllAndMenuButtons)
{
    DarkModeTools::CDarkModeCheckListBox list;
    CheckAllItems(list, 1);  // empty: nothing happens
    for (const char* text : {"a", "b", "c"}) {
        list.addItem(QString::fromLatin1(text));
    }
    CheckAllItems(list, 1);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(list.GetCheck(i), 1);
    }
    CheckAllItems(list, 0);
    EXPECT_EQ(list.GetCheck(2), 0);

    // QPushButton does not take ownership of its menu, so the menu is declared before the buttons
    // and outlives them.
    QMenu menu;
    QMenu* drop = menu.addMenu(QStringLiteral("Reset Week"));
    drop->addAction(QStringLiteral("Default"));
    QPushButton narrow(QStringLiteral("A rather long caption for a button"));
    // Far too small for the caption, so any width above 20 shows that the button was fitted to it.
    narrow.resize(20, 20);
    SetupMenuButton(narrow, menu, true, false);
    // The button gets the very submenu object, not a copy; it still belongs to the outer menu.
    EXPECT_EQ(narrow.menu(), drop);
    EXPECT_GT(narrow.width(), 20);
    QPushButton wide(QStringLiteral("OK"));
    wide.resize(400, 20);
    SetupMenuButton(wide, menu, false, true);
    // 400 is more than "OK" needs and must be kept.
    EXPECT_EQ(wide.width(), 400);

    QMenu plain;
    // An action without a submenu offers nothing to drop down, so the button must be left without
    // a menu.
    plain.addAction(QStringLiteral("not a drop-down"));
    QPushButton none(QStringLiteral("X"));
    SetupMenuButton(none, plain, false, false);
    EXPECT_EQ(none.menu(), nullptr);
}

}  // namespace assign_dialogs_test
