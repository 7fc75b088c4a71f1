// The starting-names dialog offscreen: the candidates of the focused assignment in their order,
// choosing a name by clicking it, the lookup, OK writing and Cancel not writing, and its look.
#include "midweek/data/ChristianLifeMinistryEntry.h"
#include "midweek/dialogs/ChristianLifeMinistryAutoAssignSelectNamesDlg.h"
#include "platform/afx/MessageBox.h"
#include "resources/dialogs/MidweekAssignDialogTemplates.h"
#include "services/HalvornApp.h"
#include "services/ServicesTestSupport.h"
#include "toolslib/ToolsLibrary.h"
#include "ui/GridCtrl.h"
#include "ui/UiTestSupport.h"

#include "tests/ui/LookChecks.h"
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QScrollBar>
#include <QTest>
#include "support/TestDates.h"

using test_support::Day;

namespace starting_names_dlg_test {

// Runs the starting-names dialog against a small in-memory world: four publishers, one week, three
// assignments and a hand-made name history. The constructor builds that world and Open hands it to
// a dialog by pointer, so the tests can read the result of OK or Cancel straight from m_items. The
// lookup is replaced by a recorder that keeps its arguments in the fixture. Tests may change
// m_items, but only while no open dialog points to it, and they call Open before touching the
// grids.
class StartingNamesDlgTest : public ::testing::Test
{
protected:
    StartingNamesDlgTest()
    {
        auto tools = std::make_shared<ToolsLib::CToolsLibrary>();
        tools->OpenPublisherDatabase(CString(m_env.Root() + QStringLiteral("/publishers.xml")));
        m_env.App().m_pToolsLibrary = tools;
        // All four get 0x8000, but Dirk goes without 0x20000. That difference makes the candidate
        // lists differ: four names for the teaching rows, three for Living 2.
        for (const char16_t* name : {u"Aaron Alt", u"Bert Bach", u"Chris Cole", u"Dirk Dahl"}) {
            bool added = false;
            tools->AddPublisher(CString(name), CString(), 0, 1, 1, false, true, false, &added);
            ToolsLib::PublisherPtr p;
            bool found = false;
            tools->FindPublisher(CString(name), p, &found);
            p->SetAssignment(0x8000, true);
            if (name[0] != u'D') {
                p->SetAssignment(0x20000, true);
            }
        }
        // The reference week splits the history: Aaron's part of 26 February lies one week before
        // it, Bert's of 1 April lies after it.
        m_week.WeekDate = Day(2024, 3, 4);
        // Teaching (Aux1), Living 2, Teaching (Main).
        for (int column : {10, 13, 9}) {
            AutoAssignItem item;
            item.column = column;
            item.assignmentFlag = AssignmentColumnFlags[static_cast<size_t>(column)];
            m_items.push_back(item);
        }
    }

    // The pointers, history and lookup hook must be set before Create, because the tests find the
    // grids filled as soon as it returns. The function returns void because ASSERT_TRUE needs
    // that.
    void Open(CChristianLifeMinistryAutoAssignSelectNamesDlg& dlg)
    {
        dlg.m_pAssignments = &m_items;
        dlg.m_pReferenceWeek = &m_week;
        dlg.m_NameHistory[CString(u"Aaron Alt")] = {{Day(2024, 2, 26), 7, {}, {}}};
        // The part from 2023 decides Bert's place in the order, while the one after the reference
        // week only marks his row. The two entries together cover both uses of the history.
        dlg.m_NameHistory[CString(u"Bert Bach")] = {{Day(2023, 1, 2), 11, {}, {}}, {Day(2024, 4, 1), 9, {}, {}}};
        dlg.m_NameHistory[CString(u"Eve Ernst")] = {{Day(2020, 1, 6), 8, {}, {}}};  // not a candidate
        dlg.m_showLookup = [this](const COleDateTime& reference, const std::vector<COleDateTime>& dates) {
            m_lookupReference = reference;
            m_lookupDates = dates;
        };
        ASSERT_TRUE(dlg.Create());
    }

    static std::vector<CString> Column(CGridCtrl* grid, int col)
    {
        std::vector<CString> out;
        // Row 0 is the heading, so the names start at row 1.
        for (int r = 1; r < grid->GetRowCount(); ++r) {
            out.push_back(grid->GetItemText(r, col));
        }
        return out;
    }

    // Declared first, so it is built before the other members and destroyed after them.
    ServicesTestEnvironment m_env;
    CChristianLifeMinistryEntry m_week;
    std::vector<AutoAssignItem> m_items;
    COleDateTime m_lookupReference;
    // Stays empty until the lookup hook runs, so an empty vector shows that no lookup was opened.
    std::vector<COleDateTime> m_lookupDates;
};

TEST_F(StartingNamesDlgTest, ListsCandidatesPicksNamesAndWritesThemOnOK)
{
    CChristianLifeMinistryAutoAssignSelectNamesDlg dlg;
    Open(dlg);
    CGridCtrl* assignments = dlg.GetAssignmentGrid();
    CGridCtrl* names = dlg.GetNameGrid();
    // One heading row plus the three assignments, so grid row n belongs to m_items[n - 1].
    ASSERT_EQ(assignments->GetRowCount(), 4);
    EXPECT_EQ(assignments->GetItemText(0, 1), CString(u"Starting Name"));
    EXPECT_EQ(assignments->GetItemText(1, 0), CString(u"Teaching (Aux1)"));
    EXPECT_EQ(assignments->GetModel()->GetCell(2, 1)->options.size(), 3) << "Dirk has no Living parts";

    // Teaching: never assigned first in name order, then Bert's Living part, then Aaron last week.
    const std::vector<CString> teaching = {CString(u"Chris Cole"), CString(u"Dirk Dahl"), CString(u"Bert Bach"),
                                           CString(u"Aaron Alt")};
    EXPECT_EQ(Column(names, 1), teaching);
    EXPECT_TRUE(names->GetItemText(1, 0).IsEmpty());
    // The row data holds the last date before the reference week as year, month, day: 2023 * 10000
    // + 1 * 100 + 2 = 20230102. Bert's later date, 1 April 2024, is not used here.
    EXPECT_EQ(names->GetItemData(3, 0), 20230102);
    EXPECT_TRUE(names->GetModel()->GetCell(3, 2)->bold) << "Bert also has a later teaching part";
    EXPECT_EQ(names->GetModel()->GetItemImage(3, 2), 2) << "the eye with the plus";
    EXPECT_FALSE(names->GetModel()->GetCell(4, 2)->bold);
    EXPECT_EQ(names->GetModel()->GetItemImage(4, 2), 1);
    EXPECT_FALSE(names->GetItemText(4, 2).IsEmpty());
    EXPECT_FALSE(names->GetModel()->data(names->GetModel()->index(4, 2), Qt::DecorationRole).isNull())
        << "the image list holds the pictures";

    // Living 2: Aaron's teaching part does not count.
    dlg.ClickAssignmentRow(2);
    // Without a Living part Aaron counts as never assigned and leads in name order with Chris.
    // Bert comes last because of his part in 2023, and Dirk is missing for want of the flag.
    const std::vector<CString> living = {CString(u"Aaron Alt"), CString(u"Chris Cole"), CString(u"Bert Bach")};
    EXPECT_EQ(Column(names, 1), living);

    // Row 3 in focus: a click on a name fills it, a click on Lookup also opens the lookup.
    dlg.ClickAssignmentRow(3);
    // Row 3 is a teaching row again, so the names are back in the first order: 1 Chris, 2 Dirk, 3
    // Bert, 4 Aaron.
    dlg.ClickName(1, 1);
    EXPECT_EQ(assignments->GetItemText(3, 1), CString(u"Chris Cole"));
    EXPECT_TRUE(m_lookupDates.empty());
    // Column 2 is the lookup column. The click replaces Chris with Bert and also calls the hook.
    dlg.ClickName(3, 2);
    EXPECT_EQ(assignments->GetItemText(3, 1), CString(u"Bert Bach"));
    // The lookup receives Bert's later date too, not only the one used for sorting. This is an
    // ASSERT because the next line reads element 0.
    ASSERT_EQ(m_lookupDates.size(), 2u);
    EXPECT_TRUE(m_lookupDates[0] == Day(2023, 1, 2));
    EXPECT_TRUE(m_lookupReference == m_week.WeekDate);
    dlg.ClickAssignmentRow(1);
    dlg.ClickName(4, 1);

    dlg.OnCommand(IDOK);
    EXPECT_EQ(dlg.GetModalResult(), IDOK);
    EXPECT_EQ(m_items[0].startingName, CString(u"Aaron Alt"));
    // Row 2 was focused but no name was clicked for it, so OK leaves its item empty.
    EXPECT_TRUE(m_items[1].startingName.IsEmpty());
    EXPECT_EQ(m_items[2].startingName, CString(u"Bert Bach"));
    dlg.DestroyWindow();
}

TEST_F(StartingNamesDlgTest, CancelWritesNothingAndAnEmptyListShowsEmptyGrids)
{
    {
        CChristianLifeMinistryAutoAssignSelectNamesDlg dlg;
        Open(dlg);
        // No assignment row is clicked first: the dialog already lists candidates for a focused
        // row when it opens.
        dlg.ClickName(1, 1);
        dlg.OnCommand(IDCANCEL);
        EXPECT_EQ(dlg.GetModalResult(), IDCANCEL);
        dlg.DestroyWindow();
        for (const auto& item : m_items) {
            EXPECT_TRUE(item.startingName.IsEmpty());
        }
    }
    // The first dialog pointed to this vector, so it is cleared only after that dialog's scope has
    // ended.
    m_items.clear();
    CChristianLifeMinistryAutoAssignSelectNamesDlg dlg;
    Open(dlg);
    EXPECT_EQ(dlg.GetAssignmentGrid()->GetRowCount(), 1);
    EXPECT_EQ(dlg.GetNameGrid()->GetRowCount(), 1);
    // There is no name row 1 here, only the heading. The click must do nothing and OK must still
    // close the dialog.
    dlg.ClickName(1, 2);
    dlg.OnCommand(IDOK);
    EXPECT_EQ(dlg.GetModalResult(), IDOK);
    dlg.DestroyWindow();
}

// Every assignment of a week, more rows than the grid shows: a click on a starting name, as the
// user makes it, leaves every label whole (the grid does not slide sideways under the click).
TEST_F(StartingNamesDlgTest, EveryLabelStaysWholeWhenANameIsClicked)
{
    m_items.clear();
    for (int column = 0; column < ASSIGNMENT_COLUMN_COUNT; ++column) {
        AutoAssignItem item;
        item.column = column;
        item.assignmentFlag = AssignmentColumnFlags[static_cast<size_t>(column)];
        m_items.push_back(item);
    }
    CChristianLifeMinistryAutoAssignSelectNamesDlg dlg;
    Open(dlg);
    dlg.show();
    // Scroll ranges and cell rectangles are only meaningful once the window is laid out and on
    // screen.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dlg));
    CGridCtrl* grid = dlg.GetAssignmentGrid();
    ASSERT_GT(grid->verticalScrollBar()->maximum(), 0) << "the rows fit: the case needs more than the grid shows";
    // Returns an empty string when all is well, otherwise the first problem found, so that a
    // failed comparison prints the reason.
    const auto labelsWhole = [grid]() -> QString {
        if (grid->horizontalScrollBar()->value() != 0)
            return QStringLiteral("scrolled sideways by %1 pixels").arg(grid->horizontalScrollBar()->value());
        if (grid->GetFixedRowsView()->indexAt(QPoint(5, 2)).row() != 0)
            return QStringLiteral("the heading row shows row %1").arg(grid->GetFixedRowsView()->indexAt(QPoint(5, 2)).row());
        for (int row = 1; row < grid->GetRowCount(); ++row) {
            const QString text = grid->GetItemText(row, 0).ToQString();
            // The 6 pixels are room for the cell's margins: a label 120 pixels wide needs a column
            // of at least 126.
            if (grid->columnWidth(0) < grid->fontMetrics().horizontalAdvance(text) + 6)
                return QStringLiteral("\"%1\" is wider than its column").arg(text);
        }
        return QString();
    };
    // Checked before any click, so that a later failure can be put down to the click.
    EXPECT_EQ(labelsWhole().toStdString(), "");
    // The first and the last row, so that one click also happens with the grid scrolled down.
    for (int row : {1, grid->GetRowCount() - 1}) {
        const QModelIndex name = grid->GetModel()->index(row, 1);
        // Scroll first and let the events run, since visualRect depends on the scroll position and
        // the click would otherwise miss the cell.
        grid->EnsureVisible(row, 1);
        QCoreApplication::processEvents();
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, Qt::NoModifier, grid->visualRect(name).center());
        QCoreApplication::processEvents();
        EXPECT_EQ(labelsWhole().toStdString(), "") << "after a click on row " << row;
    }
    const QImage image = GrabImage(&dlg);
    // The picture is for looking at by eye; no expectation depends on it.
    image.save(QDir::temp().filePath(QStringLiteral("starting-names-every-assignment.png")));
    dlg.DestroyWindow();
}

TEST_F(StartingNamesDlgTest, Look)
{
    for (const bool dark : {false, true}) {
        // Set before the dialog is built and, being declared first, undone only after the dialog
        // is destroyed, so each pass has a single look throughout.
        ScopedUiLook look(dark);
        CChristianLifeMinistryAutoAssignSelectNamesDlg dlg;
        Open(dlg);
        dlg.show();
        QCoreApplication::processEvents();
        const QImage image = GrabImage(&dlg);
        EXPECT_TRUE(look_checks::PaintsLook(image, dark)) << look_checks::MeanLightness(image);
        const QStringList clipped = look_checks::ClippedTexts(&dlg);
        EXPECT_TRUE(clipped.isEmpty()) << clipped.join(u'\n').toStdString();
        image.save(QDir::temp().filePath(dark ? QStringLiteral("starting-names-dark.png")
                                              : QStringLiteral("starting-names-light.png")));
        dlg.DestroyWindow();
    }
}

}  // namespace starting_names_dlg_test
