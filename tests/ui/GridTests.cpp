// The grid: merged cells, sorting by item data, the in-place editors (the date editor above all),
// selection and copying, and the fixed header panes.
#include "platform/afx/Clock.h"
#include "services/WeekHelpers.h"
#include "ui/GridCtrl.h"
#include "ui/GridImages.h"
#include "ui/InPlaceDT.h"
#include "ui/MyMonthCalCtrl.h"
#include "UiTestSupport.h"

#include "support/Waits.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QFontMetrics>
#include <QImage>
#include <QClipboard>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QLineEdit>
#include <QSignalSpy>
#include <QScrollBar>
#include <QTableView>
#include <QTest>
#include <QWheelEvent>

#include <climits>

namespace {

// Exercises a grid control and its model: merging, sorting, in-place editing, copying, scrolling,
// fixed header panes and cell pictures. The fixture shows a grid of 6 rows by 4 columns with row 0
// and column 0 as headers, and gathers ended edits in these records, so a test can tell which key
// closed an editor and with what text. Edits start with EditCell or a key, go through simulated
// input to the editor, and are read back from the grid or model. Tests outside the fixture build
// their own windows, several of them once per look, light and dark.
struct EndEdit
{
    int row;
    int col;
    QString text;
    uint lastKey;
};

class GridTest : public ::testing::Test
{
protected:
    // Leaves rows 1 to 5 and columns 1 to 3 as data cells; the tests' cell numbers rely on this
    // layout.
    void SetUp() override
    {
        m_grid.resize(600, 300);
        m_grid.SetColumnCount(4);
        m_grid.SetRowCount(6);
        m_grid.SetFixedRowCount(1);
        m_grid.SetFixedColumnCount(1);
        for (int c = 0; c < 4; ++c) {
            m_grid.SetItemText(0, c, CString(QStringLiteral("Head %1").arg(c)));
        }
        // Records each ended edit in order of arrival, cancelled ones included, so the size of
        // m_ends is the number of edits ended so far.
        QObject::connect(&m_grid, &CGridCtrl::endLabelEdit, [this](int r, int c, const QString& t, uint k) {
            m_ends.push_back({r, c, t, k});
        });
        m_grid.show();
        // Lets the pending show and layout events run, so that tests start with the views in
        // place.
        QApplication::processEvents();
    }

    CGridModel& Model() { return *m_grid.GetModel(); }

    CGridCtrl m_grid;
    // Declared after m_grid and therefore destroyed before it. A test that leaves an editor open
    // must disconnect the grid first, or a late endLabelEdit would write into a dead vector.
    std::vector<EndEdit> m_ends;
};

TEST_F(GridTest, MergedCellsSpanTheViewAndRefuseOverlapsAndMixedHeaders)
{
    // A range is written first row, first column, last row, last column, so this is the block of
    // four cells from (1,1) to (2,2).
    EXPECT_TRUE(m_grid.MergeCells({1, 1, 2, 2}));
    EXPECT_EQ(m_grid.rowSpan(1, 1), 2);
    EXPECT_EQ(m_grid.columnSpan(1, 1), 2);
    // A covered cell resolves to the top-left cell of its merge, while a cell outside any merge
    // counts as a range of itself alone.
    EXPECT_EQ(Model().GetMergedTopLeft(2, 2), (CCellID{1, 1}));
    EXPECT_EQ(Model().GetMergedRange(3, 3), (CCellRange{3, 3, 3, 3}));

    struct Case
    {
        CCellRange range;
        const char* why;
    };
    // Each range breaks one rule while the merge above still stands. The first shares just cell
    // (2,2) with it; the fourth asks for column 9 where the last column is 3.
    const Case refused[] = {
        {{2, 2, 3, 3}, "overlaps the first merge"},
        {{0, 1, 1, 1}, "mixes a header row with data"},
        {{1, 0, 1, 1}, "mixes a header column with data"},
        {{4, 1, 4, 9}, "reaches outside the grid"},
        {{4, 1, 4, 1}, "a single cell"},
        {{4, 3, 4, 1}, "runs backwards"},
    };
    for (const Case& c : refused) {
        EXPECT_FALSE(m_grid.MergeCells(c.range)) << c.why;
    }
    // Headers merge with headers.
    EXPECT_TRUE(m_grid.MergeCells({0, 1, 0, 2}));
    // The header cells are shown by a separate view, so a merge among them has to reach that
    // view's spans as well.
    EXPECT_EQ(m_grid.GetFixedRowsView()->columnSpan(0, 1), 2);

    // Any cell of the merge will do for undoing it: (2,1) is not the top-left one, yet the whole
    // block is split up.
    EXPECT_TRUE(Model().UnMergeCells(2, 1));
    EXPECT_EQ(m_grid.rowSpan(1, 1), 1);
    EXPECT_EQ(Model().GetMergedRange(2, 2), (CCellRange{2, 2, 2, 2}));
}

TEST_F(GridTest, SortByItemDataMovesWholeRowsAndKeepsHeaders)
{
    // Column 2 gets twice the key of column 1, so a row whose cells did not move together shows up
    // as a wrong pair.
    const int keys[] = {30, 10, 50, 20, 40};
    for (int r = 1; r <= 5; ++r) {
        m_grid.SetItemText(r, 1, CString(QStringLiteral("name %1").arg(keys[r - 1])));
        m_grid.SetItemData(r, 1, keys[r - 1]);
        m_grid.SetItemData(r, 2, keys[r - 1] * 2);
    }
    // A merge inside one row travels with its row; the current cell follows its row too.
    ASSERT_TRUE(m_grid.MergeCells({1, 2, 1, 3}));
    // Row 1 holds key 30, the third smallest, so both the current cell and the merge in this row
    // should end up in row 3.
    m_grid.setCurrentIndex(Model().index(1, 1));

    int calls = 0;
    // The comparator is handed the item data of two cells of the sort column and answers negative,
    // zero or positive.
    m_grid.SortItems(1, true, [&calls](LPARAM a, LPARAM b) {
        ++calls;
        return a < b ? -1 : (a > b ? 1 : 0);
    });
    EXPECT_GT(calls, 0);
    const int ascending[] = {10, 20, 30, 40, 50};
    for (int r = 1; r <= 5; ++r) {
        EXPECT_EQ(m_grid.GetItemData(r, 1), ascending[r - 1]);
        EXPECT_EQ(m_grid.GetItemData(r, 2), ascending[r - 1] * 2) << "the other cells of the row go along";
        EXPECT_EQ(m_grid.GetItemText(r, 1), CString(QStringLiteral("name %1").arg(ascending[r - 1])));
    }
    EXPECT_EQ(m_grid.GetItemText(0, 1), CString(u"Head 1"));
    EXPECT_EQ(m_grid.currentIndex().row(), 3) << "the row with 30 is now third";
    // The merge was made at {1, 2, 1, 3}; only its row numbers change with the sort, from 1 to 3.
    EXPECT_EQ(Model().GetMergedRange(3, 3), (CCellRange{3, 2, 3, 3}));
    EXPECT_EQ(m_grid.columnSpan(3, 2), 2);

    // The comparator is the same as before. The false flag alone turns the order round, so callers
    // need no second comparator for descending.
    m_grid.SortItems(1, false, [](LPARAM a, LPARAM b) { return a < b ? -1 : (a > b ? 1 : 0); });
    EXPECT_EQ(m_grid.GetItemData(1, 1), 50);
    EXPECT_EQ(m_grid.GetItemData(5, 1), 10);
}

TEST_F(GridTest, SortWithoutComparatorCollatesTextsAndStaysStable)
{
    const char* texts[] = {"pear", "Apple", "fig", "apple", "Fig"};
    for (int r = 1; r <= 5; ++r) {
        m_grid.SetItemText(r, 2, CString(texts[r - 1]));
        // The item data follows the starting order. A sort that used it instead of the texts would
        // leave "pear" in row 1 and fail.
        m_grid.SetItemData(r, 2, r);
    }
    m_grid.SortItems(2, true);
    QStringList order;
    for (int r = 1; r <= 5; ++r) {
        order << m_grid.GetItemText(r, 2).ToQString();
    }
    // Case is ignored in the comparison, so "Apple" from row 2 stays ahead of "apple" from row 4,
    // and "fig" from row 3 ahead of "Fig" from row 5.
    EXPECT_EQ(order, (QStringList{"Apple", "apple", "fig", "Fig", "pear"})) << "equal texts keep their order";
}

TEST_F(GridTest, DateEditorReturnStoresTheKeyAndNotifies)
{
    // A date cell keeps its date as one number, year * 10000 + month * 100 + day, so 20240307 is 7
    // March 2024.
    Model().SetItemDateKey(2, 2, 20240307);
    const CString shown = m_grid.GetItemText(2, 2);
    EXPECT_FALSE(shown.IsEmpty());
    QSignalSpy changed(&m_grid, &CGridCtrl::cellChanged);

    ASSERT_TRUE(m_grid.EditCell(2, 2));
    auto* editor = m_grid.findChild<CInPlaceDT*>();
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->date(), QDate(2024, 3, 7));
    // This changes only the editor; the cell keeps the old key until Return commits the new date.
    editor->setDate(QDate(2024, 3, 14));
    QTest::keyClick(editor, Qt::Key_Return);
    QApplication::processEvents();

    EXPECT_EQ(m_grid.GetItemData(2, 2), 20240314);
    // The shown text has to be rebuilt from the new key, not left over from the old date.
    EXPECT_EQ(m_grid.GetItemText(2, 2), FormatGridDate(20240314, 0, CString()));
    EXPECT_NE(m_grid.GetItemState(2, 2) & GVIS_MODIFIED, 0u);
    // Must stop the test on failure, because the next line reads the first recorded signal. That
    // signal's first argument is the row.
    ASSERT_EQ(changed.count(), 1);
    EXPECT_EQ(changed.at(0).at(0).toInt(), 2);
    ASSERT_EQ(m_ends.size(), 1u);
    EXPECT_EQ(m_ends[0].lastKey, VK_RETURN);
    EXPECT_EQ(m_ends[0].text, m_grid.GetItemText(2, 2).ToQString());
}

TEST_F(GridTest, DateEditorEscapePutsTheStartDateBackAndStillNotifies)
{
    Model().SetItemDateKey(3, 1, 20231231);
    // The cell has a format of its own, which makes the expected text exact: key 20231231 becomes
    // "2023/12/31".
    Model().SetItemDateFormat(3, 1, CString(u"%Y/%m/%d"), 1);
    EXPECT_EQ(m_grid.GetItemText(3, 1), CString(u"2023/12/31"));
    QSignalSpy changed(&m_grid, &CGridCtrl::cellChanged);

    ASSERT_TRUE(m_grid.EditCell(3, 1));
    auto* editor = m_grid.findChild<CInPlaceDT*>();
    ASSERT_NE(editor, nullptr);
    // Moves the editor away from the start date, so that Escape has something to take back.
    editor->setDate(QDate(2025, 1, 1));
    QTest::keyClick(editor, Qt::Key_Escape);
    QApplication::processEvents();

    EXPECT_EQ(m_grid.GetItemData(3, 1), 20231231);
    EXPECT_EQ(m_grid.GetItemText(3, 1), CString(u"2023/12/31"));
    EXPECT_EQ(changed.count(), 0) << "nothing changed";
    // An ended edit is no proof of a change: endLabelEdit arrives here with VK_ESCAPE while
    // cellChanged stays silent. A listener has to look at the key or compare values.
    ASSERT_EQ(m_ends.size(), 1u);
    EXPECT_EQ(m_ends[0].lastKey, VK_ESCAPE);
}

TEST_F(GridTest, DateCellsWithoutAValidDateShowEmptyAndEditFromToday)
{
    // Holds the clock at 4 May 2026 for the whole test, which makes the expected "today"
    // independent of the day it runs.
    const ScopedFixedClock clock(COleDateTime(2026, 5, 4, 9, 30, 0));
    // Invalid keys (31 February, the key of an invalid date, no int at all) show empty.
    const LPARAM bad[] = {20240231, DateToKey(COleDateTime(2024, 2, 31, 0, 0, 0)), -10101, 0,
                          static_cast<LPARAM>(1) << 40};
    for (const LPARAM key : bad) {
        // The kind comes first, so that the data set next is shown as a date key and not as plain
        // item data.
        Model().SetCellKind(1, 3, GridCellKind::Date);
        Model().SetItemData(1, 3, key);
        EXPECT_TRUE(m_grid.GetItemText(1, 3).IsEmpty()) << key;
        COleDateTime date;
        // KeyToDate takes an int, so the key 1 << 40 is left out here; cast to 32 bits it would
        // turn into 0 and test a different key.
        if (key >= INT_MIN && key <= INT_MAX) {
            KeyToDate(static_cast<int>(key), date);
            EXPECT_NE(date.GetStatus(), COleDateTime::valid) << key;
        }
    }
    // The cell still holds the last bad key of the loop, so the editor has no valid date to start
    // from.
    ASSERT_TRUE(m_grid.EditCell(1, 3));
    auto* editor = m_grid.findChild<CInPlaceDT*>();
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->date(), QDate(2026, 5, 4)) << "an empty cell starts at today";
    // Return without touching the date is still a commit: the date offered by the editor becomes
    // the cell's key, 20260504.
    QTest::keyClick(editor, Qt::Key_Return);
    QApplication::processEvents();
    EXPECT_EQ(m_grid.GetItemData(1, 3), 20260504);
    // A valid key goes round through the cell unchanged.
    COleDateTime back;
    KeyToDate(static_cast<int>(m_grid.GetItemData(1, 3)), back);
    EXPECT_EQ(DateToKey(back), 20260504);
}

TEST_F(GridTest, DateEditorEndsOnCtrlArrowsAndTheSecondTabOfAKeyboardStart)
{
    Model().SetItemDateKey(2, 1, 20240101);
    ASSERT_TRUE(m_grid.EditCell(2, 1));
    auto* editor = m_grid.findChild<CInPlaceDT*>();
    ASSERT_NE(editor, nullptr);
    // The two-TAB rule checked below belongs to an edit started without the mouse, so the test
    // first makes sure that EditCell counts as one.
    ASSERT_FALSE(editor->IsStartedByMouse());
    QTest::keyClick(editor, Qt::Key_Tab);
    EXPECT_FALSE(editor->IsEnded()) << "the first TAB moves inside the picker";
    QTest::keyClick(editor, Qt::Key_Tab);
    EXPECT_TRUE(editor->IsEnded());
    QApplication::processEvents();
    ASSERT_EQ(m_ends.size(), 1u);
    EXPECT_EQ(m_ends[0].lastKey, VK_TAB);
    // Carries out pending deferred deletions, which processEvents may leave waiting. Otherwise the
    // findChild below could return the editor that has already ended.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

    ASSERT_TRUE(m_grid.EditCell(2, 1));
    editor = m_grid.findChild<CInPlaceDT*>();
    ASSERT_NE(editor, nullptr);
    // Ctrl with an arrow key leaves the editor at once, and the key is passed on as VK_DOWN so
    // that a listener can tell how the edit ended.
    QTest::keyClick(editor, Qt::Key_Down, Qt::ControlModifier);
    QApplication::processEvents();
    ASSERT_EQ(m_ends.size(), 2u);
    EXPECT_EQ(m_ends[1].lastKey, VK_DOWN);
}

TEST_F(GridTest, ReadOnlyFixedAndCheckCells)
{
    m_grid.SetItemState(1, 1, GVIS_READONLY);
    EXPECT_FALSE(m_grid.EditCell(1, 1));
    EXPECT_FALSE(m_grid.EditCell(0, 1)) << "header row";
    EXPECT_FALSE(m_grid.EditCell(2, 0)) << "header column";
    // The model refuses the user's text itself, so a read-only cell holds even when a change does
    // not come through EditCell.
    EXPECT_FALSE(Model().UserSetText(1, 1, CString(u"x")));
    EXPECT_EQ(Model().flags(Model().index(0, 2)) & Qt::ItemIsSelectable, Qt::NoItemFlags);

    Model().SetItemCheck(2, 2, false);
    QSignalSpy changed(&m_grid, &CGridCtrl::cellChanged);
    // Space acts on the current cell, so the check cell must be made current before the key is
    // sent.
    m_grid.setCurrentIndex(Model().index(2, 2));
    QTest::keyClick(&m_grid, Qt::Key_Space);
    EXPECT_TRUE(Model().GetItemCheck(2, 2));
    EXPECT_EQ(changed.count(), 1);
    m_grid.SetEditable(false);
    QTest::keyClick(&m_grid, Qt::Key_Space);
    EXPECT_TRUE(Model().GetItemCheck(2, 2)) << "a grid that is not editable keeps its checks";
}

TEST_F(GridTest, TextAndDropDownEditorsCommitThroughTheModel)
{
    QSignalSpy changed(&m_grid, &CGridCtrl::cellChanged);
    ASSERT_TRUE(m_grid.EditCell(1, 2));
    auto* line = m_grid.findChild<QLineEdit*>();
    ASSERT_NE(line, nullptr);
    // Setting the text in the editor leaves the cell as it was; Return then sends it to the model
    // and raises the one cellChanged counted below.
    line->setText(QStringLiteral("typed"));
    QTest::keyClick(line, Qt::Key_Return);
    QApplication::processEvents();
    EXPECT_EQ(m_grid.GetItemText(1, 2), CString(u"typed"));
    EXPECT_EQ(changed.count(), 1);

    // A list of options turns the cell's editor into a drop-down, by default one without free
    // typing.
    Model().SetItemOptions(1, 3, {QStringLiteral("Alpha"), QStringLiteral("Beta")});
    // Text set by the program raises no cellChanged: the count goes from 1 to 2 below through the
    // user's choice alone.
    m_grid.SetItemText(1, 3, CString(u"Alpha"));
    ASSERT_TRUE(m_grid.EditCell(1, 3));
    auto* combo = m_grid.findChild<QComboBox*>();
    ASSERT_NE(combo, nullptr);
    EXPECT_FALSE(combo->isEditable());
    EXPECT_EQ(combo->currentText(), QStringLiteral("Alpha"));
    // Chosen in its list, the name is taken at once.
    combo->showPopup();
    ASSERT_TRUE(test_support::WaitUntil([] { return QApplication::activePopupWidget() != nullptr; },
                                        QStringLiteral("the list to open")));
    QWidget* list = QApplication::activePopupWidget();
    // Keys must go to the widget that has the focus inside the popup, if there is one, since the
    // popup window itself may be just a frame around the list.
    QWidget* keys = list->focusWidget() ? list->focusWidget() : list;
    QTest::keyClick(keys, Qt::Key_Down);
    QTest::keyClick(keys, Qt::Key_Return);
    QApplication::processEvents();
    EXPECT_EQ(m_grid.GetItemText(1, 3), CString(u"Beta"));
    EXPECT_EQ(changed.count(), 2);

    // Stepped to with the arrow keys on the closed box, it waits for Enter.
    ASSERT_TRUE(m_grid.EditCell(1, 3));
    // Asks for the editor of this very cell. A findChild could return the drop-down of the
    // previous edit if that one still awaits deletion.
    auto* box = qobject_cast<QComboBox*>(m_grid.indexWidget(Model().index(1, 3)));
    ASSERT_NE(box, nullptr);
    // Up moves the closed box from Beta back to Alpha, but the cell must keep Beta until Return
    // arrives.
    QTest::keyClick(box, Qt::Key_Up);
    EXPECT_EQ(box->currentText(), QStringLiteral("Alpha"));
    EXPECT_EQ(m_grid.GetItemText(1, 3), CString(u"Beta"));
    QTest::keyClick(box, Qt::Key_Return);
    EXPECT_EQ(m_grid.GetItemText(1, 3), CString(u"Alpha"));
    EXPECT_EQ(changed.count(), 3);
}

// A cell typed into and committed with Enter, as a user does: the text reaches the cell, and no
// view of the grid other than the one that owns the editor is asked to take it (Qt warns then).
TEST_F(GridTest, ACommittedEditGoesToItsOwnViewAlone)
{
    QStringList warnings;
    // A message handler is a plain function pointer, so its lambda cannot capture anything; the
    // static pointer is its way to the local list.
    static QStringList* s_warnings = nullptr;
    s_warnings = &warnings;
    // Replaces the handler for the whole process, so the previous one is kept and put back further
    // down, before the local list goes out of scope.
    const QtMessageHandler previous = qInstallMessageHandler([](QtMsgType type, const QMessageLogContext&, const QString& text) {
        if (type == QtWarningMsg && s_warnings != nullptr)
            s_warnings->append(text);
    });
    m_grid.setFocus();
    m_grid.setCurrentIndex(Model().index(2, 2));
    // This key does two things: it opens the editor and becomes its first letter. With "yped"
    // typed after it the cell must read "typed".
    QTest::keyClick(&m_grid, Qt::Key_T);
    QWidget* editor = QApplication::focusWidget();
    ASSERT_NE(editor, &m_grid) << "typing opens the cell's editor";
    QTest::keyClicks(editor, QStringLiteral("yped"));
    QTest::keyClick(editor, Qt::Key_Return);
    QApplication::processEvents();
    qInstallMessageHandler(previous);
    s_warnings = nullptr;
    EXPECT_EQ(m_grid.GetItemText(2, 2), CString(u"typed"));
    EXPECT_TRUE(warnings.isEmpty()) << warnings.join(QLatin1Char('\n')).toStdString();
}

TEST_F(GridTest, SelectionCopiesAsTabSeparatedText)
{
    m_grid.SetItemText(1, 1, CString(u"a"));
    m_grid.SetItemText(1, 2, CString(u"with\ttab"));
    m_grid.SetItemText(2, 1, CString(u"say \"hi\""));
    m_grid.SetItemText(2, 2, CString(u"d"));
    // Column 3 lies outside the range selected next, so this text must not turn up in the copy.
    m_grid.SetItemText(1, 3, CString(u"under merge"));
    m_grid.SetSelectedRange({1, 1, 2, 2});
    EXPECT_EQ(m_grid.GetSelectedCellRange(), (CCellRange{1, 1, 2, 2}));
    EXPECT_TRUE(m_grid.IsCellSelected(2, 2));
    // Fields are parted by tabs and every row ends in CR LF, the last one too. A field with a tab
    // or a quote is put in quotes and its own quotes are doubled: say "hi" becomes "say ""hi""".
    EXPECT_EQ(m_grid.GetSelectionAsText().ToQString(),
              QStringLiteral("a\t\"with\ttab\"\r\n\"say \"\"hi\"\"\"\td\r\n"));

    QTest::keyClick(&m_grid, Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(QApplication::clipboard()->text(), m_grid.GetSelectionAsText().ToQString());

    // A merged range gives its text once, at its top-left cell.
    ASSERT_TRUE(m_grid.MergeCells({3, 1, 3, 2}));
    m_grid.SetItemText(3, 1, CString(u"merged"));
    m_grid.SetItemText(3, 2, CString(u"hidden"));
    // The covered cell gives an empty field instead of its text. The tab stays, so a row keeps its
    // number of columns when pasted elsewhere.
    EXPECT_EQ(m_grid.GetRangeAsText({3, 1, 3, 2}).ToQString(), QStringLiteral("merged\t\r\n"));

    // A range with no cells given is not valid and clears the selection.
    m_grid.SetSelectedRange({});
    EXPECT_FALSE(m_grid.GetSelectedCellRange().IsValid());
    EXPECT_TRUE(m_grid.GetSelectionAsText().IsEmpty());
}

// The mouse wheel over any part of the grid scrolls the whole grid: the scroll bar's thumb moves
// with the rows, and the fixed heading row and column stay in line with them.
TEST_F(GridTest, WheelOverAnyPartScrollsTheWholeGrid)
{
    // 80 rows and 30 columns overflow the 600 by 300 grid both ways, so both scroll bars have room
    // to move.
    m_grid.SetRowCount(80);
    m_grid.SetColumnCount(30);
    for (int r = 1; r < 80; ++r)
        m_grid.SetItemText(r, 0, CString(QStringLiteral("Row %1").arg(r)));
    QApplication::processEvents();
    ASSERT_GT(m_grid.verticalScrollBar()->maximum(), 0);
    const auto wheel = [](QWidget* target, const QPoint& at, bool sideways) {
        // 120 is one notch of a usual wheel; a negative value scrolls towards the end, down or to
        // the right.
        const QPoint delta = sideways ? QPoint(-120, 0) : QPoint(0, -120);
        QWheelEvent event(QPointF(at), QPointF(target->mapToGlobal(at)), QPoint(), delta, Qt::NoButton, Qt::NoModifier,
                          Qt::NoScrollPhase, false);
        QApplication::sendEvent(target, &event);
        QApplication::processEvents();
    };
    // Each pane follows the grid along one axis and stays at 0 along the other: the fixed column
    // scrolls with the rows but not sideways, the fixed row the reverse.
    const auto inLine = [this] {
        return m_grid.GetFixedColumnsView()->verticalScrollBar()->value() == m_grid.verticalScrollBar()->value()
            && m_grid.GetFixedRowsView()->horizontalScrollBar()->value() == m_grid.horizontalScrollBar()->value()
            && m_grid.GetFixedRowsView()->verticalScrollBar()->value() == 0
            && m_grid.GetFixedColumnsView()->horizontalScrollBar()->value() == 0;
    };
    struct Place
    {
        const char* name;
        QWidget* target;
        bool sideways;
    };
    const Place places[] = {
        {"the cells", m_grid.viewport(), false},
        {"the fixed column", m_grid.GetFixedColumnsView()->viewport(), false},
        {"the fixed row", m_grid.GetFixedRowsView()->viewport(), false},
        {"the fixed row, sideways", m_grid.GetFixedRowsView()->viewport(), true},
        {"the fixed column, sideways", m_grid.GetFixedColumnsView()->viewport(), true},
    };
    for (const Place& place : places) {
        QScrollBar* bar = place.sideways ? m_grid.horizontalScrollBar() : m_grid.verticalScrollBar();
        // The places share one grid and its scroll position adds up from turn to turn, so each is
        // measured against the value just before its own wheel event.
        const int before = bar->value();
        wheel(place.target, QPoint(place.target->width() / 2, place.target->height() / 2), place.sideways);
        EXPECT_GT(bar->value(), before) << place.name << ": the thumb did not move";
        EXPECT_TRUE(inLine()) << place.name << ": the fixed cells left their rows";
    }
    // The heading row still shows the headings, the fixed column the row of the cells beside it.
    const QModelIndex top = m_grid.GetFixedRowsView()->indexAt(QPoint(5, 2));
    EXPECT_EQ(top.row(), 0);
    // The heading's height plus 2 pixels lands just inside the first row visible below it; the
    // same height in the grid itself must hit the same row.
    const QModelIndex left = m_grid.GetFixedColumnsView()->indexAt(QPoint(5, m_grid.GetRowHeight(0) + 2));
    EXPECT_EQ(left.row(), m_grid.indexAt(QPoint(m_grid.GetColumnWidth(0) + 5, m_grid.GetRowHeight(0) + 2)).row());
}

TEST_F(GridTest, TheSortColumnsHeadingShowsAMarkPointingTheWayOfTheSort)
{
    QTableView* top = m_grid.GetFixedRowsView();
    // Takes a picture of one heading cell as drawn. Pending events run first, so a repaint or
    // layout change caused by SetSortColumn is included.
    const auto heading = [&](int col) {
        QApplication::processEvents();
        return top->viewport()->grab(top->visualRect(Model().index(0, col))).toImage();
    };
    // The rows of the heading where a marked picture differs from the plain one, and how many
    // pixels differ in the first and the last of them.
    struct Mark
    {
        int rows = 0;
        int firstWidth = 0;
        int lastWidth = 0;
    };
    // Compares two pictures of equal size pixel by pixel and skips rows without a difference. If
    // three rows differ by 1, 3 and 5 pixels, the result is rows 3, firstWidth 1 and lastWidth 5:
    // a triangle pointing up.
    const auto markOf = [](const QImage& plain, const QImage& marked) {
        Mark mark;
        for (int y = 0; y < plain.height(); ++y) {
            int width = 0;
            for (int x = 0; x < plain.width(); ++x)
                width += plain.pixel(x, y) != marked.pixel(x, y) ? 1 : 0;
            if (width == 0)
                continue;
            if (mark.rows++ == 0)
                mark.firstWidth = width;
            mark.lastWidth = width;
        }
        return mark;
    };
    // Both pictures are taken before a sort column is set; they are the unmarked state that later
    // ones are compared with.
    const QImage plain = heading(2);
    const QImage other = heading(1);

    m_grid.SetSortColumn(2, true);
    const Mark up = markOf(plain, heading(2));
    // A mark of a single row would have equal first and last widths and no direction, so at least
    // two are required before comparing them.
    ASSERT_GT(up.rows, 1) << "the sort column's heading shows a mark";
    EXPECT_LT(up.firstWidth, up.lastWidth) << "ascending: the point at the top";
    EXPECT_EQ(heading(1), other) << "no other heading has one";

    m_grid.SetSortColumn(2, false);
    const Mark down = markOf(plain, heading(2));
    ASSERT_GT(down.rows, 1);
    EXPECT_GT(down.firstWidth, down.lastWidth) << "descending: the point at the bottom";

    // Column -1 stands for no sort column, and the heading must return to the plain picture pixel
    // for pixel.
    m_grid.SetSortColumn(-1, true);
    EXPECT_EQ(heading(2), plain) << "no sort column, no mark";
}

TEST_F(GridTest, FixedPanesCoverTheHeadersAndTheCursorStaysOutOfThem)
{
    m_grid.SetRowCount(60);
    m_grid.SetColumnCount(40);
    QApplication::processEvents();
    EXPECT_TRUE(m_grid.GetFixedRowsView()->isVisible());
    // The pane is exactly as high as the one fixed row; were it higher it would hide data, were it
    // lower the scrolled rows would show above it.
    EXPECT_EQ(m_grid.GetFixedRowsView()->height(), m_grid.GetRowHeight(0));
    EXPECT_EQ(m_grid.GetFixedColumnsView()->width(), m_grid.GetColumnWidth(0));

    // (1,1) is the first cell outside the headers, so Up and Left would each step into a header if
    // the cursor were let in.
    m_grid.setCurrentIndex(Model().index(1, 1));
    QTest::keyClick(&m_grid, Qt::Key_Up);
    QTest::keyClick(&m_grid, Qt::Key_Left);
    EXPECT_EQ(m_grid.GetFocusCell(), (CCellID{1, 1}));

    // Scrolling far away and back to a cell next to the headers leaves it out from under them.
    m_grid.EnsureVisible(59, 39);
    QApplication::processEvents();
    EXPECT_GT(m_grid.horizontalScrollBar()->value(), 0);
    EXPECT_EQ(m_grid.GetFixedRowsView()->horizontalScrollBar()->value(), m_grid.horizontalScrollBar()->value());
    m_grid.EnsureVisible(1, 1);
    QApplication::processEvents();
    // The panes lie over the top and left edges of the grid, so being inside the visible area is
    // not enough: the cell must start beyond the pane's width and height.
    const QRect cell = m_grid.GetCellRect(1, 1);
    EXPECT_GE(cell.left(), m_grid.GetFixedColumnsView()->width());
    EXPECT_GE(cell.top(), m_grid.GetFixedRowsView()->height());

    // Row changes keep the merges in place.
    ASSERT_TRUE(m_grid.MergeCells({5, 1, 6, 1}));
    // A row inserted at 2, above the merge of rows 5 and 6, pushes it down to rows 6 and 7.
    Model().InsertRow(CString(u"new"), 2);
    EXPECT_EQ(Model().GetMergedRange(6, 1), (CCellRange{6, 1, 7, 1}));
    // Deletes the merge's own first row. One row of one column is left, and a single cell is not a
    // merge.
    Model().DeleteRow(6);
    EXPECT_EQ(Model().GetMergedRange(6, 1), (CCellRange{6, 1, 6, 1})) << "a merge shrunk to one cell is gone";
}

}  // namespace

namespace {

// Screenshots of the grid, the calendar and a combo in both looks, for a person to look at.
TEST(UiLooks, GridAndCalendarScreenshotsInBothLooks)
{
    for (const bool dark : {false, true}) {
        // Sets the look for one turn of the loop, ahead of the widgets, so that they are created
        // under it.
        const ScopedUiLook look(dark);
        QWidget window;
        DarkModeTools::ApplyLookToWindow(&window, dark);
        window.resize(560, 260);
        auto* grid = new CGridCtrl(&window);
        grid->setGeometry(5, 5, 300, 250);
        grid->SetColumnCount(5);
        grid->SetRowCount(9);
        grid->SetFixedRowCount(1);
        grid->SetFixedColumnCount(1);
        const char* heads[] = {"Week", "Attendant", "Sound", "Date", "Done"};
        for (int c = 0; c < 5; ++c) {
            grid->SetItemText(0, c, CString(heads[c]));
        }
        for (int r = 1; r < 9; ++r) {
            grid->SetItemText(r, 0, CString(QStringLiteral("%1").arg(r)));
            grid->SetItemText(r, 1, CString(QStringLiteral("Brother %1").arg(r * 3)));
            grid->GetModel()->SetItemOptions(r, 2, {QStringLiteral("A. Smith"), QStringLiteral("B. Jones")});
            grid->SetItemText(r, 2, CString(r % 2 ? u"A. Smith" : u"B. Jones"));
            // For r from 1 to 8 this gives the keys 20240303 to 20240324, all valid days in March
            // 2024.
            grid->GetModel()->SetItemDateKey(r, 3, 20240300 + r * 3);
            grid->GetModel()->SetItemCheck(r, 4, r % 3 == 0);
        }
        // Rows 4's cells in columns 1 and 2 become one, so the name and the drop-down text set
        // above give way to the text set next.
        grid->MergeCells({4, 1, 4, 2});
        grid->SetItemText(4, 1, CString(u"Circuit assembly"));
        grid->AutoSizeColumns();
        auto* cal = new CMyMonthCalCtrl(&window);
        cal->setGeometry(310, 5, 245, 200);
        cal->setCurrentPage(2024, 3);
        // The limit of 7 days is set before the range; 11 to 15 March is five days and fits within
        // it.
        cal->SetMaxSelCount(7);
        cal->SetSelRange(COleDateTime(2024, 3, 11, 0, 0, 0), COleDateTime(2024, 3, 15, 0, 0, 0));
        cal->m_dayState = [](const QDate& d) { return d.day() == 20 || d.day() == 27; };
        window.show();
        QApplication::processEvents();
        // Each look writes its own file under /tmp, so the test also fails where that folder is
        // absent or cannot be written.
        const QString path = QStringLiteral("/tmp/halvorn-grid-calendar-%1.png").arg(dark ? "dark" : "light");
        EXPECT_TRUE(window.grab().save(path));
        const QImage image = GrabImage(grid);
        EXPECT_FALSE(image.isNull());
    }
}

// Rows fitted to their texts (as the duty rota's tool windows fit them) are as high in the dark
// look as in the light one: the hidden row header, styled only in the dark look, has no say.
TEST(UiLooks, RowsFittedToTheirTextsAreAsHighInBothLooks)
{
    // Index 0 is the light look and index 1 the dark one, filled one per turn and compared after
    // the loop.
    int heights[2] = {};
    for (const bool dark : {false, true}) {
        const ScopedUiLook look(dark);
        QWidget window;
        DarkModeTools::ApplyLookToWindow(&window, dark);
        window.resize(300, 200);
        auto* grid = new CGridCtrl(&window);
        grid->setGeometry(5, 5, 290, 190);
        grid->SetColumnCount(2);
        grid->SetRowCount(4);
        grid->SetFixedRowCount(1);
        grid->SetItemText(0, 0, CString(u"Brother"));
        grid->SetItemText(0, 1, CString(u"Excluded"));
        for (int r = 1; r < 4; ++r) {
            grid->SetItemText(r, 0, CString(QStringLiteral("Brother %1").arg(r)));
            grid->GetModel()->SetItemCheck(r, 1, r == 2);
        }
        // Showing the window first lets Qt apply the look's style to the widgets, so the heights
        // are fitted with the final fonts and margins.
        window.show();
        QApplication::processEvents();
        grid->resizeRowsToContents();
        // Row 1 serves as the measure, and the loop below holds every row to it, heading and check
        // rows included.
        heights[dark ? 1 : 0] = grid->rowHeight(1);
        for (int r = 0; r < 4; ++r)
            EXPECT_EQ(grid->rowHeight(r), heights[dark ? 1 : 0]) << r;
    }
    EXPECT_EQ(heights[1], heights[0]);
    // A lower bound as well: without it two equally collapsed heights would pass the comparison
    // above.
    EXPECT_GE(heights[0], QFontMetrics(QApplication::font()).height());
}

}  // namespace

namespace {

// The image lists: three pictures per strip, the green key transparent, image 0 blank; a cell
// shows its picture, and an index the list does not hold shows none.
TEST(GridImages, StripsCutIntoTransparentPicturesThatCellsShow)
{
    for (const UINT id : {20204u, 20297u, 20205u}) {
        SCOPED_TRACE(id);
        const std::vector<QImage> list = LoadGridImageList(id);
        ASSERT_EQ(list.size(), 3u);
        int opaque[3] = {};
        for (int i = 0; i < 3; ++i) {
            EXPECT_EQ(list[i].size(), QSize(16, 16));
            for (int y = 0; y < 16; ++y)
                for (int x = 0; x < 16; ++x) {
                    const QRgb px = list[i].pixel(x, y);
                    // Pure green may stay in a pixel's colour as long as its alpha is 0; the mask
                    // strips the alpha before the colour is compared.
                    EXPECT_FALSE(qAlpha(px) != 0 && (px & 0xFFFFFF) == 0x00FF00) << "key left at " << x << "," << y;
                    opaque[i] += qAlpha(px) != 0 ? 1 : 0;
                }
        }
        EXPECT_EQ(opaque[0], 0) << "image 0 is blank";
        EXPECT_GT(opaque[1], 20);
        EXPECT_GE(opaque[2], opaque[1]);
        EXPECT_NE(list[2], list[1]) << "the tick and the plus add to the picture";
    }
    // Pixel (8,8) lies by the middle of a 16 by 16 picture, so the comparison concerns the inside
    // of the box and not its margin.
    EXPECT_NE(LoadCheckBoxImageList(true)[1].pixel(8, 8), LoadCheckBoxImageList(false)[1].pixel(8, 8))
        << "the dark look has its own boxes";
    // An id without a strip and a null image both give an empty list, so callers can test for
    // empty and need no other error path.
    EXPECT_TRUE(LoadGridImageList(20206).empty());
    EXPECT_TRUE(MakeImageList(QImage(), 16, 0xFF00FF00).empty());

    CGridModel model;
    model.SetColumnCount(1);
    model.SetRowCount(2);
    model.SetImageList(LoadGridImageList(20205));
    model.SetItemImage(0, 0, 2);
    // The list holds indexes 0 to 2, yet 7 can be set; the range is dealt with when the picture is
    // asked for, and the cell then has no decoration.
    model.SetItemImage(1, 0, 7);
    EXPECT_EQ(model.data(model.index(0, 0), Qt::DecorationRole).value<QImage>(), LoadGridImageList(20205)[2]);
    EXPECT_TRUE(model.data(model.index(1, 0), Qt::DecorationRole).isNull());
    // Row 5 does not exist in a model of two rows, and the setter reports that by returning false.
    EXPECT_FALSE(model.SetItemImage(5, 0, 1));
}

TEST(UiLooks, GridCellImagesScreenshotsInBothLooks)
{
    for (const bool dark : {false, true}) {
        const ScopedUiLook look(dark);
        QWidget window;
        DarkModeTools::ApplyLookToWindow(&window, dark);
        window.resize(330, 150);
        auto* grid = new CGridCtrl(&window);
        grid->setGeometry(5, 5, 320, 140);
        if (dark)
            DarkModeTools::ApplyDarkGridColors(grid);
        grid->SetColumnCount(3);
        grid->SetRowCount(4);
        grid->SetFixedRowCount(1);
        std::vector<QImage> images = LoadGridImageList(20205);
        // The check boxes are appended behind the three grid pictures, so box i is found at index
        // 3 + i. The cells below depend on this order.
        for (const QImage& box : LoadCheckBoxImageList(dark))
            images.push_back(box);
        grid->GetModel()->SetImageList(images);
        const char* heads[] = {"Name", "Lookup", "Avoid Conflicts"};
        const char* names[] = {"Anna Berg", "Paul Roth", "Zeno Marx"};
        for (int c = 0; c < 3; ++c)
            grid->SetItemText(0, c, CString(heads[c]));
        for (int r = 1; r < 4; ++r) {
            grid->SetItemText(r, 0, CString(names[r - 1]));
            grid->SetItemText(r, 1, CString(u"Lookup"));
            grid->GetModel()->SetItemImage(r, 1, r == 2 ? 2 : 1);
            grid->GetModel()->SetItemBold(r, 1, r == 2);
            // Row 1 gets picture 5, row 2 picture 4 and row 3 picture 3, which puts three
            // different boxes into one screenshot.
            grid->GetModel()->SetItemImage(r, 2, 3 + (r == 3 ? 0 : r == 1 ? 2 : 1));
        }
        grid->AutoSizeColumns();
        window.show();
        QApplication::processEvents();
        const QString path = QStringLiteral("/tmp/halvorn-grid-images-%1.png").arg(dark ? "dark" : "light");
        EXPECT_TRUE(window.grab().save(path));
    }
}

// Windows set their heading up before their rows, as the grid kit allows: the fixed counts bring
// the rows and columns they need, and a grid scrolled down still shows its heading row on top.
TEST(GridSetUp, FixedCountsSetFirstKeepTheHeadingWhenTheGridScrolls)
{
    QWidget window;
    window.resize(320, 140);
    auto* grid = new CGridCtrl(&window);
    grid->setGeometry(0, 0, 300, 120);
    grid->SetFixedRowCount(1);
    grid->SetFixedColumnCount(1);
    // The grid was empty, so asking for one fixed row and one fixed column has to create them.
    EXPECT_EQ(grid->GetRowCount(), 1);
    EXPECT_EQ(grid->GetColumnCount(), 1);
    grid->SetColumnCount(2);
    // Changing the counts later must keep the fixed ones, which the two assertions below check: of
    // 31 rows, row 0 stays the heading.
    grid->SetRowCount(31);
    ASSERT_EQ(grid->GetFixedRowCount(), 1);
    ASSERT_EQ(grid->GetFixedColumnCount(), 1);
    grid->SetItemText(0, 0, CString(u"Assignment"));
    grid->SetItemText(0, 1, CString(u"Name"));
    for (int r = 1; r < 31; ++r)
        grid->SetItemText(r, 0, CString(QStringLiteral("Row %1").arg(r)));
    window.show();
    // The positions read below need the window really on screen and laid out, hence the wait for
    // its exposure.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    grid->EnsureVisible(30, 1);
    QApplication::processEvents();
    ASSERT_GT(grid->verticalScrollBar()->value(), 0);
    QTableView* heading = grid->GetFixedRowsView();
    EXPECT_TRUE(heading->isVisible());
    EXPECT_EQ(heading->geometry().top(), grid->viewport()->geometry().top());
    // A point 5 pixels into the second column and 2 below the top edge, where the heading should
    // be even though the grid is scrolled to its last row.
    const QPoint inName(grid->columnWidth(0) + 5, 2);
    EXPECT_EQ(heading->indexAt(inName).row(), 0);
    // What the screen shows at the top: the heading row's cells, not the first row scrolled to.
    EXPECT_EQ(window.childAt(grid->mapTo(&window, grid->viewport()->geometry().topLeft() + inName)), heading->viewport());
    // The heading is drawn with the grid lines its columns were sized for.
    grid->setShowGrid(false);
    // One pixel of extra height causes a resize, after which the heading pane must have taken over
    // the grid's switched-off lines.
    grid->resize(grid->size() + QSize(0, 1));
    QApplication::processEvents();
    EXPECT_FALSE(heading->showGrid());
    // The fixed rows never reach below what the grid holds.
    grid->SetRowCount(0);
    // With no rows left the fixed count falls from 1 to 0 along with them.
    EXPECT_EQ(grid->GetFixedRowCount(), 0);
}

}  // namespace

// A right-click into a cell's editor (the text field of a drop-down, a text field, a date field)
// brings the grid's own menu at the clicked place, never the field's Undo, Cut, Copy.
TEST_F(GridTest, RightClickIntoACellEditorIsTheGridsMenu)
{
    // With this policy Qt emits customContextMenuRequested instead of opening a menu, so the
    // request can be recorded.
    m_grid.setContextMenuPolicy(Qt::CustomContextMenu);
    std::vector<QModelIndex> asked;
    // Turns the position into a cell at once. A point still in the coordinates of the editor field
    // would give the wrong cell.
    QObject::connect(&m_grid, &QWidget::customContextMenuRequested, [this, &asked](const QPoint& at) {
        asked.push_back(m_grid.indexAt(at));
    });
    // The false asks for a drop-down with a text field of its own; the search for a QLineEdit
    // inside the editor depends on it.
    Model().SetItemOptions(1, 3, {QStringLiteral("Alpha"), QStringLiteral("Beta")}, false);
    m_grid.SetItemText(1, 3, CString(u"Alpha"));
    m_grid.SetItemText(2, 2, CString(u"text"));
    struct Case
    {
        int row;
        int col;
    };
    for (const Case& cell : {Case{1, 3}, Case{2, 2}}) {
        SCOPED_TRACE(cell.col);
        asked.clear();
        ASSERT_TRUE(m_grid.EditCell(cell.row, cell.col));
        QWidget* editor = m_grid.indexWidget(Model().index(cell.row, cell.col));
        ASSERT_NE(editor, nullptr);
        // The editor of (2,2) can be the text field itself, while the drop-down of (1,3) has its
        // field as a child.
        auto* field = qobject_cast<QLineEdit*>(editor) ? qobject_cast<QLineEdit*>(editor) : editor->findChild<QLineEdit*>();
        ASSERT_NE(field, nullptr);
        // What the window system makes of a right-click into the field.
        const QPoint at(4, field->height() / 2);
        QContextMenuEvent click(QContextMenuEvent::Mouse, at, field->mapToGlobal(at));
        QApplication::sendEvent(field, &click);
        // Waits for either outcome, so a menu of the field's own is reported by name instead of
        // showing up as a timeout.
        ASSERT_TRUE(test_support::WaitUntil([&] { return !asked.empty() || QApplication::activePopupWidget(); },
                                            QStringLiteral("a menu")));
        if (QWidget* popup = QApplication::activePopupWidget()) {
            ADD_FAILURE() << "the field's own menu: " << popup->metaObject()->className();
            // An open popup would take the input of the next turn, so it is closed even though the
            // test has already failed.
            popup->close();
        }
        ASSERT_EQ(asked.size(), 1u);
        EXPECT_EQ(asked.front(), Model().index(cell.row, cell.col));
    }
    // The editor still open commits when the grid goes, after this test's lists.
    QObject::disconnect(&m_grid, nullptr, nullptr, nullptr);
}
