// The custom assignments window, the headings window, the editor's meeting assignment lists and
// an open duty rota taking up a duty added through the publishers window; both looks.
#include "rota/editor/ColumnHeadingsDlg.h"
#include "rota/editor/CreateReportDlg.h"
#include "rota/editor/CustomAssignManagerDlg.h"
#include "rota/editor/CustomAssignmentDlg.h"

#include "databases/PublishersDatabaseDlg.h"
#include "platform/afx/MessageBox.h"
#include "resources/dialogs/CustomAssignmentTemplates.h"
#include "resources/dialogs/DutyRotaTemplates.h"
#include "resources/dialogs/PublisherDatabaseTemplates.h"
#include "rota/editor/core/AssignmentTypes.h"
#include "rota/editor/core/TmblFile.h"
#include "services/DataFolders.h"
#include "services/ServicesTestSupport.h"
#include "support/TestDates.h"
#include "toolslib/ToolsLibrary.h"
#include "ui/DarkModeCheckListBox.h"
#include "ui/GridCtrl.h"
#include "ui/LookChecks.h"
#include "ui/UiTestSupport.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListWidget>

using test_support::Day;

namespace {

// Drives the rota's dialogs without a user, sending command ids through OnCommand and then reading
// both the widgets and the stored profile values, so a test sees what a window shows and what it
// saves. Modal steps are replaced by hooks: message boxes go to a handler that records the text
// and returns m_answer, and the Add window goes to a runner that AnswerAdd installs. Both have to
// be in place before the command that needs them is sent. The hooks and the app's tools library
// pointer live outside the fixture, so TearDown puts them back.
class CustomAssignmentsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The folder is made first because the publisher database path opened below lies inside
        // it.
        QDir().mkpath(GetAppDataFolder().ToQString());
        library->SetLogFile(CString(env.Root() + QStringLiteral("/tools.log")));
        library->OpenPublisherDatabase(GetAppDataFolder() + u"HLVN_PublisherDatabase.XML");
        // The app shares ownership with the fixture, so a test can take the library away from the
        // dialogs by resetting the app's pointer alone.
        env.App().m_pToolsLibrary = library;
        // The handler reads m_answer at the moment a box is raised, so a test can change the reply
        // between two commands. It captures the fixture and therefore must not stay installed
        // after the test.
        m_previousBox = AfxSetMessageBoxHandler([this](const QString& text, UINT, UINT) {
            m_boxes << text;
            RunEventLoopWhileBoxIsUp();
            return m_answer;
        });
    }
    void TearDown() override
    {
        AfxSetMessageBoxHandler(m_previousBox);
        CCustomAssignManagerDlg::SetAddDialogRunner(nullptr);
        env.App().m_pToolsLibrary.reset();
    }
    // Stands in for the modal Add window: the runner checks the description the manager prefilled,
    // overwrites both texts and answers OK. It keeps the raw pointers, so pass string literals or
    // text that outlives the runner. It stays installed until the next call or TearDown.
    void AnswerAdd(const char16_t* description, const char16_t* heading)
    {
        CCustomAssignManagerDlg::SetAddDialogRunner([description, heading](CCustomAssignmentDlg& add) -> INT_PTR {
            EXPECT_EQ(add.m_strDescription, CString(u"Personalize Assignment"));
            add.m_strDescription = description;
            add.m_strHeading = heading;
            return IDOK;
        });
    }
    static QStringList Lines(const CCustomAssignManagerDlg& d)
    {
        QStringList lines;
        for (int i = 0; i < d.GetList()->count(); ++i)
            lines << d.GetList()->item(i)->text();
        return lines;
    }
    // Needs exactly one line with this text. A failed ASSERT here leaves only this helper, not the
    // calling test, which goes on with the old selection.
    static void Select(CCustomAssignManagerDlg& d, const QString& text)
    {
        const auto found = d.GetList()->findItems(text, Qt::MatchExactly);
        ASSERT_EQ(found.size(), 1) << text.toStdString();
        d.GetList()->setCurrentItem(found.front());
    }
    static bool Enabled(const CCustomAssignManagerDlg& d, int id) { return d.GetDlgItem(id)->isEnabled(); }
    // An entry that was never written comes back as "(none)", which keeps it apart from one stored
    // as empty text.
    CString Profile(const char16_t* section, const char16_t* entry) { return env.App().GetProfileString(section, entry, u"(none)"); }

    // Declared first so that it is constructed before the library and the other members and
    // destroyed after them.
    ServicesTestEnvironment env;
    std::shared_ptr<ToolsLib::CToolsLibrary> library = std::make_shared<ToolsLib::CToolsLibrary>();
    QStringList m_boxes;
    int m_answer = IDYES;
    MessageBoxHandler m_previousBox;
};

// Follows one custom duty through its whole life in a single window. The steps build on each
// other: 13 built-in lines, 14 after the add, 13 again after the delete, so moving a step changes
// the counts and the profile section expected later.
TEST_F(CustomAssignmentsTest, AddRenameRealignAndDeleteACustomDuty)
{
    CCustomAssignManagerDlg d;
    ASSERT_TRUE(d.Create());
    ASSERT_EQ(d.GetList()->count(), 13);
    EXPECT_EQ(d.GetList()->currentRow(), 0);
    // A built-in role: its heading can change, its name and existence cannot.
    Select(d, QStringLiteral("Host"));
    EXPECT_FALSE(Enabled(d, IDC_CUSTOM_DESCRIPTION));
    EXPECT_FALSE(Enabled(d, IDC_CUSTOM_DELETE));
    EXPECT_TRUE(Enabled(d, IDC_CUSTOM_ADD));
    QKeyEvent del(QEvent::KeyPress, Qt::Key_Delete, Qt::NoModifier);
    QApplication::sendEvent(d.GetList(), &del);
    // Lets anything the key press posted run, so the empty m_boxes below means that no question
    // was asked at all.
    QCoreApplication::processEvents();
    EXPECT_TRUE(m_boxes.isEmpty());
    EXPECT_EQ(d.GetList()->count(), 13);

    AnswerAdd(u"Car Park", u"Parking");
    d.OnCommand(IDC_CUSTOM_ADD);
    EXPECT_EQ(d.GetList()->currentItem()->text(), QStringLiteral("Car Park"));
    // The section number counts from 0 while NumCustomAssignments is a total, so the first custom
    // duty is "Brothers Custom0" with a count of 1. The heading is stored as the runner gave it,
    // with no alignment mark, and is shown below as left ('<').
    EXPECT_EQ(Profile(u"Brothers Custom0", u"Heading"), CString(u"Parking"));
    EXPECT_EQ(env.App().GetProfileInt(u"", u"NumCustomAssignments", 0), 1);
    // The add has already reached the profile at this point, and the window offers Close in place
    // of Cancel.
    EXPECT_TRUE(d.GetDlgItem(IDCANCEL)->isHidden());
    EXPECT_FALSE(d.GetDlgItem(IDC_CUSTOM_CLOSE)->isHidden());
    EXPECT_EQ(d.GetShownAlignment(), u'<');
    EXPECT_TRUE(Enabled(d, IDC_CUSTOM_DELETE));

    // Centre the heading: the text moves to the centre edit; applying writes the heading alone.
    d.OnCommand(IDC_ALIGN_CENTRE);
    EXPECT_TRUE(d.IsModified());
    // While changes are unapplied, Add is disabled and Apply enabled; applying or cancelling ends
    // that state.
    EXPECT_FALSE(Enabled(d, IDC_CUSTOM_ADD));
    EXPECT_TRUE(Enabled(d, IDC_CUSTOM_APPLY));
    EXPECT_EQ(d.GetDlgItemAs<QLineEdit>(IDC_CUSTOM_HEADING_CENTRE)->text(), QStringLiteral("Parking"));
    EXPECT_TRUE(d.GetDlgItem(IDC_CUSTOM_HEADING_LEFT)->isHidden());
    d.OnCommand(IDC_CUSTOM_APPLY);
    // Alignment is stored as the first character of the heading: '<' left, '=' centre, '>' right.
    // The edit shows the text without it, so "Parking" on screen is "=Parking" in the profile.
    EXPECT_EQ(Profile(u"Brothers Custom0", u"Heading"), CString(u"=Parking"));
    EXPECT_EQ(Profile(u"Brothers Custom0", u"Description"), CString(u"Car Park"));

    // A new description re-sorts the line and keeps it selected.
    d.GetDlgItemAs<QLineEdit>(IDC_CUSTOM_DESCRIPTION)->setText(QStringLiteral("Zulu Watch"));
    EXPECT_TRUE(d.IsModified());
    d.OnCommand(IDC_CUSTOM_APPLY);
    EXPECT_EQ(Lines(d).last(), QStringLiteral("Zulu Watch"));
    // The row index changes with the sort, so the selection has to follow the renamed line and not
    // stay at its old position.
    EXPECT_EQ(d.GetList()->currentRow(), d.GetList()->count() - 1);
    EXPECT_EQ(Profile(u"Brothers Custom0", u"Description"), CString(u"Zulu Watch"));

    // Cancel Changes drops what was typed.
    d.GetDlgItemAs<QLineEdit>(IDC_CUSTOM_HEADING_CENTRE)->setText(QStringLiteral("typed"));
    d.OnCommand(IDC_CUSTOM_CANCEL_CHANGES);
    EXPECT_FALSE(d.IsModified());
    EXPECT_EQ(d.GetDlgItemAs<QLineEdit>(IDC_CUSTOM_HEADING_CENTRE)->text(), QStringLiteral("Parking"));

    // Delete the last line: asked first, then the line before it is selected.
    m_answer = IDNO;
    d.OnCommand(IDC_CUSTOM_DELETE);
    // Answering No leaves all 14 lines in place.
    EXPECT_EQ(d.GetList()->count(), 14);
    m_answer = IDYES;
    d.OnCommand(IDC_CUSTOM_DELETE);
    EXPECT_EQ(m_boxes.last(), QStringLiteral("Are you sure you want to delete this custom assignment?"));
    EXPECT_EQ(d.GetList()->count(), 13);
    EXPECT_EQ(d.GetList()->currentRow(), 12);
    // The section is overwritten with a marker and not removed. That keeps number 0 occupied,
    // which is why the next add below goes to Custom1.
    EXPECT_EQ(Profile(u"Brothers Custom0", u"Description"), CString(u"*** DELETED ***"));

    // Its number is not given again.
    AnswerAdd(u"Car Park", u"Car Park");
    d.OnCommand(IDC_CUSTOM_ADD);
    EXPECT_EQ(Profile(u"Brothers Custom1", u"Description"), CString(u"Car Park"));
    EXPECT_EQ(Profile(u"Brothers Custom0", u"Description"), CString(u"*** DELETED ***"));
}

TEST_F(CustomAssignmentsTest, DeleteRefusedWithoutToolsLibraryKeepsTheLine)
{
    AddCustomAssignmentType(CString(u"Doors"), CString(u"Doors"));
    // Only the app's pointer is cleared. Deleting depends on the library, so the line and its
    // profile entry must both survive when there is none.
    env.App().m_pToolsLibrary.reset();
    CCustomAssignManagerDlg d;
    ASSERT_TRUE(d.Create());
    Select(d, QStringLiteral("Doors"));
    d.OnCommand(IDC_CUSTOM_DELETE);
    // 13 built-in lines plus "Doors".
    EXPECT_EQ(d.GetList()->count(), 14);
    EXPECT_EQ(Profile(u"Brothers Custom0", u"Description"), CString(u"Doors"));
    EXPECT_GE(m_boxes.size(), 2);  // the question, then the error
}

TEST_F(CustomAssignmentsTest, OkWithUnappliedChangesAsks)
{
    AddCustomAssignmentType(CString(u"Doors"), CString(u"Doors"));
    CCustomAssignManagerDlg d;
    ASSERT_TRUE(d.Create());
    Select(d, QStringLiteral("Doors"));
    d.GetDlgItemAs<QLineEdit>(IDC_CUSTOM_HEADING_LEFT)->setText(QStringLiteral("Door"));
    m_answer = IDCANCEL;
    d.OnCommand(IDOK);
    // A modal result of 0 means the window has not been closed: Cancel in the question returns to
    // editing with the change still pending.
    EXPECT_EQ(d.GetModalResult(), 0);
    m_answer = IDYES;
    d.OnCommand(IDOK);
    EXPECT_EQ(m_boxes.last(), QStringLiteral("Would you like to apply your changes first?"));
    // The heading was added as plain "Doors"; applying the edit writes the mark too, hence
    // "<Door".
    EXPECT_EQ(Profile(u"Brothers Custom0", u"Heading"), CString(u"<Door"));
}

// Nests three hooks: OnPublishers runs the publishers hook, its button runs the custom assignments
// hook, and Add there runs the AnswerAdd runner. The new duty must then reach the publishers grid,
// the open rota and, after saving, a second editor.
TEST_F(CustomAssignmentsTest, PublishersWindowFlagsAndAnOpenRotaTakeUpANewDuty)
{
    // The editor's Publishers command opens the publishers window, whose button opens the
    // Custom Assignments window; both windows show the new duty when it closes.
    CPublishersDatabaseDlg::SetCustomAssignmentsDialog([this](QWidget* parent) {
        // The leading '=' asks for a centred column, which the reopened rota is checked for at the
        // end.
        AnswerAdd(u"Car Park", u"=Car Park");
        CCustomAssignManagerDlg d(parent);
        d.Create();
        d.OnCommand(IDC_CUSTOM_ADD);
        d.OnCommand(IDOK);
        return d.GetModalResult() == IDOK;
    });
    // Starting both at -1 makes a hook that never ran fail the check below, since -1 is not -1 +
    // 1.
    int flagsBefore = -1;
    int flagsAfter = -1;
    CCreateReportDlg::SetPublishersDialog([&](QWidget* parent) {
        CPublishersDatabaseDlg publishers(parent);
        publishers.Create();
        flagsBefore = publishers.GetGrid()->GetRowCount();
        EXPECT_TRUE(publishers.GetDlgItem(IDC_PUBDB_CUSTOM)->isEnabled());
        publishers.OnCommand(IDC_PUBDB_CUSTOM);
        flagsAfter = publishers.GetGrid()->GetRowCount();
        bool listed = false;
        for (int r = 1; r < publishers.GetGrid()->GetRowCount(); ++r)
            listed = listed || publishers.GetGrid()->GetItemText(r, 0) == CString(u"Car Park");
        EXPECT_TRUE(listed);
        // The hook reports false, yet the open rota is still expected to gain the new column.
        return false;
    });

    const QString path = env.Root() + QStringLiteral("/rota.tmbl");
    {
        // The inner scope destroys this editor before the file is opened again, so the cell text
        // checked later has to come from the saved file.
        CCreateReportDlg editor;
        editor.SetDateRange(Day(2025, 1, 1), Day(2025, 1, 31));
        ASSERT_TRUE(editor.Create());
        const int columns = editor.GetRota().GetColumnCount();
        editor.OnPublishers();
        EXPECT_EQ(flagsAfter, flagsBefore + 1);
        // The new duty goes in last: with the old count in columns, its index is exactly columns.
        // This is an ASSERT because the lines below use that index.
        ASSERT_EQ(editor.GetRota().GetColumnCount(), columns + 1);
        EXPECT_EQ(editor.GetGrid()->GetColumnCount(), columns + 1);
        EXPECT_EQ(editor.GetRota().GetItemText(0, columns), CString(u"Car Park"));
        EXPECT_FALSE(editor.GetGrid()->isColumnHidden(columns));
        // Row 0 holds the headings, so row 1 is the first that can carry a name. "Al" is there to
        // be found again after reloading.
        editor.GetRota().SetItemText(1, columns, CString(u"Al"));
        ASSERT_TRUE(editor.SaveReportFile(CString(path), false));
    }
    // These two hooks are static and the second refers to locals of this test, so they are cleared
    // here; TearDown does not touch them.
    CPublishersDatabaseDlg::SetCustomAssignmentsDialog(nullptr);
    CCreateReportDlg::SetPublishersDialog(nullptr);

    CCreateReportDlg reopened;
    reopened.SetReportFile(CString(path), CString(u"rota.tmbl"));
    ASSERT_TRUE(reopened.Create());
    const CDutyRota& rota = reopened.GetRota();
    const int col = rota.FindColumn(rota.GetColumnCount() - 1);
    // Guards the lookups below, which use col as an index.
    ASSERT_GE(col, 0);
    EXPECT_EQ(rota.GetItemText(0, col), CString(u"Car Park"));
    // 2 is the centre alignment that came from "=Car Park".
    EXPECT_EQ(rota.GetColumnAlignment(col), 2);
    EXPECT_EQ(rota.GetItemText(1, col), CString(u"Al"));
    EXPECT_EQ(rota.m_arrAssignmentTypes.back().nId, 0);
}

TEST_F(CustomAssignmentsTest, MeetingAssignmentListsFollowTheFocusRow)
{
    // Written before the editor is created so that it starts from this mask. Only value 16 is set,
    // and it ticks the entry at index 1, so a list position is not the bit number. No midweek
    // value is written, and there every entry starts ticked.
    env.App().WriteProfileInt(u"Options", u"TMBL_AssignmentsWeekend", 16);
    CCreateReportDlg editor;
    editor.SetDateRange(Day(2025, 1, 1), Day(2025, 1, 31));
    ASSERT_TRUE(editor.Create());
    auto* midweek = editor.GetDlgItemAs<DarkModeTools::CDarkModeCheckListBox>(IDC_REPORT_MIDWEEK_ASSIGNMENTS);
    auto* weekend = editor.GetDlgItemAs<DarkModeTools::CDarkModeCheckListBox>(IDC_REPORT_WEEKEND_ASSIGNMENTS);
    ASSERT_TRUE(midweek && weekend);
    editor.show();
    // The window has to be shown and its events processed first, or the viewport widths compared
    // below would not be the laid-out ones.
    QCoreApplication::processEvents();
    // Every entry reads whole at the window's first size.
    EXPECT_LE(midweek->sizeHintForColumn(0), midweek->viewport()->width());
    EXPECT_LE(weekend->sizeHintForColumn(0), weekend->viewport()->width());
    EXPECT_EQ(midweek->GetCount(), 10);
    EXPECT_EQ(weekend->GetCount(), 12);
    for (int i = 0; i < midweek->GetCount(); ++i)
        EXPECT_EQ(midweek->GetCheck(i), 1);
    EXPECT_EQ(weekend->GetCheck(0), 0);
    EXPECT_EQ(weekend->GetCheck(1), 1);  // Prayer, bit 16

    const CDutyRota& rota = editor.GetRota();
    for (int row = 0; row < rota.GetDataRowEnd(); ++row) {
        editor.GetAssignmentLists().EnableAssignmentLists(row);
        const int kind = rota.GetRowKind(row);
        // A weekly meeting row enables both lists, a midweek or weekend row only its own. Row 0 is
        // the heading row and enables neither, whatever its kind.
        EXPECT_EQ(midweek->isEnabled(), row > 0 && (kind == RowMidweekMeeting || kind == RowWeeklyMeeting)) << row;
        EXPECT_EQ(weekend->isEnabled(), row > 0 && (kind == RowWeekendMeeting || kind == RowWeeklyMeeting)) << row;
    }

    // A check stored at once; unticking everything stores 0.
    for (int i = 0; i < midweek->GetCount(); ++i)
        midweek->SetCheck(i, 0);
    editor.GetAssignmentLists().OnMidweekAssignmentCheckChange();
    // The fallback of -1 shows that 0 was really stored and is not just a missing value.
    EXPECT_EQ(env.App().GetProfileInt(u"Options", u"TMBL_AssignmentsOCLM", -1), 0);
}

// Choosing an entry in the midweek list selects, in the names list, the people who held that
// assignment in the week of the focus row.
TEST_F(CustomAssignmentsTest, ASelectedAssignmentSelectsItsHoldersOfTheRowsWeek)
{
    // The history has to be in the data folder before the editor is created. If the fixture file
    // cannot be opened the lambda yields no bytes, and the selection checks further down then
    // fail.
    ASSERT_TRUE(ServicesTestEnvironment::WriteBytes(
        GetAppDataFolder().ToQString() + QStringLiteral("AssignHistory.XML"),
        [] {
            QFile file(ServicesTestEnvironment::Fixture("tools-history/AssignHistory.XML"));
            return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
        }()));
    CCreateReportDlg editor;
    editor.SetDateRange(Day(2024, 3, 4), Day(2024, 3, 8));
    ASSERT_TRUE(editor.Create());
    const CDutyRota& rota = editor.GetRota();
    ASSERT_GE(rota.GetDataRowEnd(), 2);
    // Date keys are year, month and day run together, so row 1 is 7 March 2024, inside the Monday
    // to Friday range set above.
    ASSERT_EQ(rota.GetRowDateKey(1), 20240307);
    // Makes row 1 the focus row; the selection handler below takes its week from it.
    editor.GetAssignmentLists().EnableAssignmentLists(1);
    auto* names = editor.GetDlgItemAs<QListWidget>(IDC_REPORT_NOT_AVAILABLE);
    ASSERT_NE(names, nullptr);
    // The names are replaced by a known set: "bob stone" differs in case from the history, and
    // "Zed" matches nothing.
    names->clear();
    for (const char* name : {"Anna Berg", "bob stone", "Dan Host", "Zed"})
        names->addItem(QString::fromUtf8(name));
    // Sorted and joined so that the comparison does not depend on the order in which items were
    // selected.
    const auto selected = [names] {
        QStringList out;
        for (const QListWidgetItem* item : names->selectedItems())
            out << item->text();
        out.sort();
        return out.join(u'|');
    };
    auto* midweek = editor.GetDlgItemAs<DarkModeTools::CDarkModeCheckListBox>(IDC_REPORT_MIDWEEK_ASSIGNMENTS);
    // Selected by hand beforehand to show that the handler replaces an earlier selection and does
    // not add to it.
    names->item(3)->setSelected(true);
    midweek->SetCurSel(1);  // Midweek Prayer: Bob Stone (any case) and Carl East, who is not listed
    editor.GetAssignmentLists().OnMidweekAssignmentSelChange();
    EXPECT_EQ(selected(), QStringLiteral("bob stone"));
    midweek->SetCurSel(0);  // Midweek Chairman
    editor.GetAssignmentLists().OnMidweekAssignmentSelChange();
    EXPECT_EQ(selected(), QStringLiteral("Anna Berg"));
    // An unchecked entry only clears the selection.
    midweek->SetCheck(1, 0);
    midweek->SetCurSel(1);
    // The same entry selected "bob stone" while ticked, so the empty result comes from the tick
    // and not from missing history.
    editor.GetAssignmentLists().OnMidweekAssignmentSelChange();
    EXPECT_EQ(selected(), QString());
}

TEST_F(CustomAssignmentsTest, HeadingsWindowStoresTextsAlignmentAndTitle)
{
    // Without the date picker (which the main window brings) Insert Date is greyed.
    CHeadingsDlg::SetInsertDatePrompt(nullptr);
    CHeadingsDlg d;
    // The headings are loaded by the constructor, before any window exists, and still carry their
    // alignment mark.
    EXPECT_EQ(d.m_arrHeadings[1], CString(u"<Sound 1"));
    ASSERT_TRUE(d.Create());
    CGridCtrl* grid = d.GetGrid();
    ASSERT_EQ(grid->GetRowCount(), 19);
    EXPECT_EQ(grid->GetItemText(17, 0), CString(u"Cleaning 1"));
    // Grid row and heading index agree, and the grid shows the text without the mark: heading 1 is
    // "<Sound 1", row 1 reads "Sound 1".
    EXPECT_EQ(grid->GetItemText(1, 1), CString(u"Sound 1"));
    EXPECT_FALSE(d.GetDlgItem(IDC_HEADINGS_INSERT_DATE)->isEnabled());

    // The alignment commands act on the focus cell, so the focus is set before each one.
    grid->SetFocusCell(1, 1);
    d.OnCommand(IDC_ALIGN_CENTRE);
    grid->SetFocusCell(2, 1);
    d.OnCommand(IDC_ALIGN_RIGHT);
    grid->SetFocusCell(3, 0);  // the label column: no alignment
    d.OnCommand(IDC_ALIGN_RIGHT);
    grid->GetModel()->SetItemText(5, 1, CString(u"Stage"));
    d.GetDlgItemAs<QLineEdit>(IDC_HEADINGS_TITLE)->setText(QStringLiteral("Duties $M1"));
    d.OnCommand(IDOK);
    EXPECT_EQ(d.GetModalResult(), IDOK);

    // Constructing a fresh object reads the values back from the profile, independently of the
    // window.
    const CColumnHeadings stored;
    EXPECT_EQ(stored.m_arrHeadings[1], CString(u"=Sound 1"));
    EXPECT_EQ(stored.m_arrHeadings[2], CString(u">Sound 2"));
    EXPECT_EQ(stored.m_arrHeadings[3], CString(u"<Sound 3"));
    // The text was set without a mark; the row kept its left alignment, so storing puts '<' in
    // front.
    EXPECT_EQ(stored.m_arrHeadings[5], CString(u"<Stage"));
    EXPECT_EQ(stored.m_strReportTitle, CString(u"Duties $M1"));

    CHeadingsDlg again;
    ASSERT_TRUE(again.Create());
    // On reading back, the mark is split off again into a format, and the cell text stays plain.
    EXPECT_EQ(again.GetHeadingFormat(1), HeadingFormatCentre);
    EXPECT_EQ(again.GetGrid()->GetItemText(1, 1), CString(u"Sound 1"));
}

TEST_F(CustomAssignmentsTest, AddWindowShowsTheTextsItIsGiven)
{
    CCustomAssignmentDlg add;
    add.m_strDescription = u"Personalize Assignment";
    add.m_strHeading = u"Personalize Heading";
    ASSERT_TRUE(add.Create());
    EXPECT_EQ(add.GetDlgItemAs<QLineEdit>(IDC_CUSTOM_DESCRIPTION)->text(), QStringLiteral("Personalize Assignment"));
    EXPECT_EQ(add.GetDlgItemAs<QLineEdit>(IDC_CUSTOM_HEADING_LEFT)->text(), QStringLiteral("Personalize Heading"));
    add.OnCommand(IDOK);
    EXPECT_EQ(add.GetModalResult(), IDOK);
    // An untouched heading comes back exactly as it was given, with no alignment mark added.
    EXPECT_EQ(add.m_strHeading, CString(u"Personalize Heading"));
    add.DestroyWindow();
}

TEST_F(CustomAssignmentsTest, HeadingsWindowClosedUnchangedStoresNothing)
{
    CHeadingsDlg::SetInsertDatePrompt(nullptr);
    CHeadingsDlg d;
    ASSERT_TRUE(d.Create());
    d.OnCommand(IDOK);
    EXPECT_EQ(d.GetModalResult(), IDOK);
    // The section depends on the schedule type, so it is asked of the app and not written out
    // here.
    const CString section = env.App().GetScheduleTypeSection(CString(u"Options"));
    // The fallback "none" can only come back for an entry that was never written.
    for (const char16_t* value : {u"DateHeading", u"Sound1Heading", u"Clean2Heading", u"ReportTitle"})
        EXPECT_EQ(env.App().GetProfileString(section, value, CString(u"none")), CString(u"none"));

    // One heading changed: that value alone is stored.
    CHeadingsDlg once;
    ASSERT_TRUE(once.Create());
    // Realigning row 2 turns "<Sound 2" into ">Sound 2"; the neighbouring Sound 1 must stay
    // unwritten.
    once.GetGrid()->SetFocusCell(2, 1);
    once.OnCommand(IDC_ALIGN_RIGHT);
    once.OnCommand(IDOK);
    EXPECT_EQ(env.App().GetProfileString(section, u"Sound2Heading", CString(u"none")), CString(u">Sound 2"));
    EXPECT_EQ(env.App().GetProfileString(section, u"Sound1Heading", CString(u"none")), CString(u"none"));
}

TEST_F(CustomAssignmentsTest, BothWindowsReadWellInBothLooks)
{
    AddCustomAssignmentType(CString(u"Car Park"), CString(u"Car Park"));
    for (const bool dark : {false, true}) {
        // The look is set before the windows are built and lasts for one pass of the loop, so both
        // are created and painted under it.
        ScopedUiLook look(dark);
        CCustomAssignManagerDlg manager;
        ASSERT_TRUE(manager.Create());
        manager.show();
        CHeadingsDlg headings;
        ASSERT_TRUE(headings.Create());
        headings.show();
        // Layout and painting must have happened before texts are measured and the image is taken.
        QCoreApplication::processEvents();
        for (QWidget* window : {static_cast<QWidget*>(&manager), static_cast<QWidget*>(&headings)}) {
            EXPECT_TRUE(look_checks::ClippedTexts(window).isEmpty()) << look_checks::ClippedTexts(window).join(u',').toStdString();
            const QImage shot = GrabImage(window);
            // Saved for viewing by eye, for example as halvorn-custom-dark.png; a later run
            // overwrites it, and the result of saving is not checked.
            shot.save(QDir::tempPath() + QStringLiteral("/halvorn-%1-%2.png")
                                             .arg(window == &manager ? QStringLiteral("custom") : QStringLiteral("headings"),
                                                  dark ? QStringLiteral("dark") : QStringLiteral("light")));
            EXPECT_TRUE(look_checks::PaintsLook(shot, dark));
        }
    }
}

}  // namespace
