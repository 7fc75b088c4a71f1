// The weekend editor's away talks list: its rows and texts, the buttons and clicks, adding, editing
// and deleting through the away talk dialog, which closings keep the list, and the column fit in
// both looks.
#include "resources/dialogs/WeekendMeetingTemplates.h"
#include "resources/dialogs/WeekendTalkTemplates.h"
#include "ui/ComboBox.h"
#include "ui/GridCtrl.h"
#include "ui/MyComboBox.h"
#include "weekend/AwayTalkDlg.h"
#include "weekend/WeekendMeetingDlg.h"
#include "weekend/core/AwayTalkForm.h"

#include "support/TestDates.h"
#include "ui/LookChecks.h"
#include "ui/UiTestSupport.h"
#include "weekend/WeekendEditorFixture.h"
#include "support/Waits.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QSet>
#include <QMenu>
#include <QPushButton>
#include <QScrollBar>
#include <QTest>

namespace weekend_away_talks_test {

using test_support::Day;
using weekend_editor_test::WeekendMeetingEditor;

// Opens the weekend editor on a prepared m_request, acts on its away talks list inside the
// callback given to Run, and checks both the dialog's working record and, after closing, the
// request. Add and Edit open a second modal dialog, so its handler has to be armed with
// WhenAwayTalkDialogShown before the command is sent. Each callback closes the editor itself,
// since Run returns when the dialog does. The last test leaves the dialogs aside and checks the
// arithmetic of the column width alone.
const COleDateTime kSixThirty(1899, 12, 30, 18, 30, 0);

AwayTalk Talk(const char16_t* speaker, const char16_t* congregation, const char16_t* number, const COleDateTime& date)
{
    // The values follow the order of AwayTalk's fields, so a change of that order must be carried
    // over here. The talk number is a text, which lets a test pass "outline" as well as "12".
    return {speaker, congregation, number, CString(), date, kSixThirty, false, true};
}

// Reads a row as the list of its cell texts, the empty menu column included, so one comparison
// checks a whole row and its column order.
QStringList RowTexts(const CGridCtrl& grid, int row)
{
    QStringList texts;
    for (int col = 0; col < grid.GetColumnCount(); ++col)
        texts << grid.GetItemText(row, col).ToQString();
    return texts;
}

QString DateAtSixThirty(const COleDateTime& date)
{
    // Formats the date with the same system-dependent format the list is expected to use, so the
    // comparison does not hang on one country's way of writing dates.
    return date.Format(VAR_DATEVALUEONLY).ToQString() + QStringLiteral(" @ 18:30");
}

bool Enabled(CWeekendMeetingDlg& dlg, int id) { return dlg.GetDlgItem(id)->isEnabled(); }

// A user's click on a cell: data rows in the grid's own view, the heading in its fixed pane.
void ClickCell(CGridCtrl& grid, int row, int col)
{
    // The heading row is drawn by a separate view laid over the grid. With one fixed row, row 0 is
    // clicked there and rows from 1 on in the grid itself.
    QTableView* view = row < grid.GetFixedRowCount() ? grid.GetFixedRowsView() : static_cast<QTableView*>(&grid);
    // visualRect gives coordinates within the viewport, so the click has to go to the viewport and
    // not to the view around it.
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, view->visualRect(grid.GetModel()->index(row, col)).center());
}

// Looks for the entry by its whole text and then emits activated by hand, because setCurrentIndex
// alone does not send the signal that a user's choice does.
void Pick(QComboBox* combo, const QString& text)
{
    ASSERT_NE(combo, nullptr);
    const int index = combo->findText(text);
    ASSERT_GE(index, 0) << text.toStdString();
    combo->setCurrentIndex(index);
    emit combo->activated(index);
}

// Plays the away talk dialog when it opens next: a talk chosen, then OK; without a talk, Cancel.
void WhenAwayTalkDialogShown(QString talk, QString* openedWith = nullptr)
{
    // Only arms the handler and returns; the dialog comes later. The talk is therefore captured by
    // value, and the string behind openedWith must still exist when the dialog opens.
    WhenModalShownMatching([](QWidget* w) { return dynamic_cast<CWeekendMeetingAwayTalkDlg*>(w) != nullptr; },
                           [talk, openedWith](QWidget* w) {
                               auto* dlg = dynamic_cast<CWeekendMeetingAwayTalkDlg*>(w);
                               // Read before anything is picked, so it shows what the dialog was
                               // opened with, for example "Brother A|North". A non-empty text also
                               // tells a waiting test that the dialog did open.
                               if (openedWith)
                                   *openedWith = dlg->SpeakerCombo()->currentText() + u'|'
                                                 + dlg->CongregationCombo()->currentText();
                               if (talk.isEmpty()) {
                                   dlg->EndDialog(IDCANCEL);
                                   return;
                               }
                               Pick(dlg->CongregationCombo(), QStringLiteral("North"));
                               Pick(dlg->SpeakerCombo(), QStringLiteral("Brother A"));
                               Pick(dlg->TalkCombo(), talk);
                               dlg->GetDlgItemAs<QPushButton>(IDOK)->click();
                           });
}

// Supplies the sample talks and counts popup menus instead of showing them, which lets a test
// check that a click did or did not open the speaker menu.
class WeekendEditorAwayTalks : public WeekendMeetingEditor
{
protected:
    WeekendEditorAwayTalks()
    {
        // Nothing in these tests may wait on a real popup.
        CWeekendMeetingDlg::SetPopupMenuHandler([this](QMenu*, const QPoint&) { ++m_popups; });
    }
    // The handler is static and holds this fixture, so it must be gone before the fixture is.
    ~WeekendEditorAwayTalks() override { CWeekendMeetingDlg::SetPopupMenuHandler(nullptr); }

    void GiveThreeAwayTalks()
    {
        // One case each for the theme column: a number with a known talk, a number without one,
        // and a text that is no number.
        m_request.Record.AwayTalks = {Talk(u"Brother A", u"North", u"12", Day(2026, 12, 26)),
                                      Talk(u"Brother A", u"East", u"999", Day(2026, 12, 27)),
                                      Talk(u"Brother C", u"West", u"outline", Day(2026, 12, 27))};
    }

    int m_popups = 0;
};

TEST_F(WeekendEditorAwayTalks, ShowsEachAwayTalkWithTheThemeOfItsNumber)
{
    GiveThreeAwayTalks();
    Run([](CWeekendMeetingDlg& dlg) {
        const CGridCtrl& grid = *dlg.AwayTalksGrid();
        ASSERT_EQ(grid.GetColumnCount(), 5);
        // The heading and three talks. The ASSERT stands before the rows are read by index.
        ASSERT_EQ(grid.GetRowCount(), 4);
        EXPECT_EQ(grid.GetFixedRowCount(), 1);
        EXPECT_EQ(grid.GetFixedColumnCount(), 0);
        EXPECT_FALSE(grid.IsEditable());
        EXPECT_EQ(RowTexts(grid, 0), (QStringList{"Date", "Speaker", "Congregation", "Theme", ""}));
        // The record's "12" finds the theme of talk 12 and is shown without padding, unlike the
        // away talk dialog's entry "012".
        EXPECT_EQ(RowTexts(grid, 1), (QStringList{DateAtSixThirty(Day(2026, 12, 26)), "Brother A", "North",
                                                  QStringLiteral("12 \u2014 Hope for the world"), ""}));
        EXPECT_EQ(RowTexts(grid, 2)[3], QStringLiteral("999 \u2014 ")) << "no talk has that number";
        EXPECT_EQ(RowTexts(grid, 3)[3], QStringLiteral("outline \u2014 ")) << "no number at all";
        // The menu icon on every talk, none on the heading.
        ASSERT_EQ(grid.GetModel()->GetImageList().size(), 1u);
        EXPECT_EQ(grid.GetModel()->GetImageList()[0].size(), QSize(16, 16));
        // -1 stands for a cell without a picture; the talks' rows use 0, the index of the one icon
        // in the image list.
        EXPECT_EQ(grid.GetModel()->GetItemImage(0, 4), -1);
        for (int row = 1; row < 4; ++row)
            EXPECT_EQ(grid.GetModel()->GetItemImage(row, 4), 0) << row;
        // Closes the editor; without it Run would keep waiting for the dialog to end.
        static_cast<QDialog&>(dlg).reject();
    });
}

TEST_F(WeekendEditorAwayTalks, ClicksChooseTheTalkForEditAndDeleteAndShowTheAwayHistory)
{
    Run([](CWeekendMeetingDlg& dlg) {
        // A week without away talks: the heading alone, only Add to press.
        EXPECT_EQ(dlg.AwayTalksGrid()->GetRowCount(), 1);
        EXPECT_TRUE(Enabled(dlg, IDC_WME_AWAY_ADD));
        EXPECT_FALSE(Enabled(dlg, IDC_WME_AWAY_EDIT));
        EXPECT_FALSE(Enabled(dlg, IDC_WME_AWAY_DELETE));
        static_cast<QDialog&>(dlg).reject();
    });

    GiveThreeAwayTalks();
    // Gives Brother A one recorded away talk, so the history pane has a row to show once an away
    // talk is clicked.
    m_request.RecordedHistory[kWeekendRoleAwaySpeaker][u"Brother A"] = {Day(2026, 11, 1)};
    Run([this](CWeekendMeetingDlg& dlg) {
        CGridCtrl& grid = *dlg.AwayTalksGrid();
        EXPECT_FALSE(Enabled(dlg, IDC_WME_AWAY_EDIT)) << "no row is current yet";
        ASSERT_NE(dlg.CurrentField(), nullptr) << "the pane starts on the chairman";

        ClickCell(grid, 2, 1);
        // Grid rows count the heading and the record does not: row 2 is talk 1, and row 3 further
        // down is talk 2.
        EXPECT_EQ(dlg.CurrentAwayTalkIndex(), 1);
        EXPECT_TRUE(Enabled(dlg, IDC_WME_AWAY_EDIT));
        EXPECT_TRUE(Enabled(dlg, IDC_WME_AWAY_DELETE));
        EXPECT_EQ(dlg.GetHistoryRole(), kWeekendRoleAwaySpeaker);
        EXPECT_EQ(dlg.CurrentField(), nullptr) << "a history row fills no field";
        ASSERT_GE(dlg.HistoryGrid()->GetRowCount(), 2);
        EXPECT_EQ(dlg.HistoryGrid()->GetItemText(1, 1), CString(u"Brother A"));
        EXPECT_EQ(m_popups, 0) << "only the menu column opens the speaker menu";

        // Other fields' rules redo the buttons from the current row: they stay.
        dlg.UpdateControlStates();
        EXPECT_TRUE(Enabled(dlg, IDC_WME_AWAY_EDIT));

        ClickCell(grid, 0, 1);
        // A click on the heading leaves no talk current, shown as -1. Edit and Delete depend on
        // this index, while the history pane stays on the away speakers.
        EXPECT_EQ(dlg.CurrentAwayTalkIndex(), -1);
        EXPECT_FALSE(Enabled(dlg, IDC_WME_AWAY_EDIT));
        EXPECT_FALSE(Enabled(dlg, IDC_WME_AWAY_DELETE));
        dlg.UpdateControlStates();
        EXPECT_FALSE(Enabled(dlg, IDC_WME_AWAY_DELETE));
        EXPECT_EQ(dlg.GetHistoryRole(), kWeekendRoleAwaySpeaker);
        // Edit and Delete without a talk do nothing, whoever calls them.
        dlg.OnCommand(IDC_WME_AWAY_EDIT);
        dlg.OnCommand(IDC_WME_AWAY_DELETE);
        // Both commands were sent directly, past the disabled buttons, so the handlers themselves
        // have to check for a current talk. No message box is scripted here either.
        EXPECT_EQ(dlg.GetRecord().AwayTalks.size(), 3u);

        // The menu column selects the talk the speaker menu acts on.
        ClickCell(grid, 3, 4);
        EXPECT_EQ(dlg.CurrentAwayTalkIndex(), 2);
        EXPECT_TRUE(Enabled(dlg, IDC_WME_AWAY_EDIT));
        static_cast<QDialog&>(dlg).reject();
    });
}

TEST_F(WeekendEditorAwayTalks, AddsEditsAndDeletesThroughTheDialogAndTheQuestion)
{
    // A single talk to start from, so the one added later is at index 1 and in grid row 2.
    m_request.Record.AwayTalks = {Talk(u"Brother A", u"North", u"30", Day(2026, 12, 26))};
    ScriptedMessageBoxes boxes;
    const int result = Run([&boxes](CWeekendMeetingDlg& dlg) {
        CGridCtrl& grid = *dlg.AwayTalksGrid();
        const QString hope = QStringLiteral("012 \u2014 Hope for the world");

        // Cancelled dialogs change nothing.
        WhenAwayTalkDialogShown(QString());
        // The handler armed above cancels the dialog, so neither the record nor the list may grow.
        dlg.OnCommand(IDC_WME_AWAY_ADD);
        EXPECT_EQ(dlg.GetRecord().AwayTalks.size(), 1u);
        EXPECT_EQ(grid.GetRowCount(), 2);

        WhenAwayTalkDialogShown(hope);
        dlg.OnCommand(IDC_WME_AWAY_ADD);
        ASSERT_EQ(dlg.GetRecord().AwayTalks.size(), 2u);
        // A copy, not a reference: the list of talks changes below, and this value is compared
        // again after the edit and the delete.
        const AwayTalk added = dlg.GetRecord().AwayTalks[1];
        EXPECT_EQ(added.Speaker, CString(u"Brother A"));
        EXPECT_EQ(added.Congregation, CString(u"North"));
        EXPECT_EQ(added.TalkNumber, CString(u"12"));
        ASSERT_EQ(grid.GetRowCount(), 3);
        // The date and time were not picked by the test but come from the dialog, so the expected
        // text is built from the record instead of fixed values.
        EXPECT_EQ(RowTexts(grid, 2),
                  (QStringList{added.MeetingDate.Format(VAR_DATEVALUEONLY).ToQString() + QStringLiteral(" @ ")
                                   + added.MeetingTime.Format(u"%H:%M").ToQString(),
                               "Brother A", "North", QStringLiteral("12 \u2014 Hope for the world"), ""}));
        EXPECT_EQ(grid.GetModel()->GetItemImage(2, 4), 0);

        // Edit opens on the current row's talk; Cancel keeps it, OK takes the dialog's.
        ClickCell(grid, 1, 0);
        // Clicking row 1 made this talk current. The copy shows afterwards that a cancelled Edit
        // left every field as it was.
        const AwayTalk first = dlg.GetRecord().AwayTalks[0];
        QString openedWith;
        WhenAwayTalkDialogShown(QString(), &openedWith);
        dlg.OnCommand(IDC_WME_AWAY_EDIT);
        EXPECT_EQ(openedWith, QStringLiteral("Brother A|North"));
        EXPECT_EQ(dlg.GetRecord().AwayTalks[0], first);
        WhenAwayTalkDialogShown(QStringLiteral("007 \u2014 Mercy"));
        dlg.OnCommand(IDC_WME_AWAY_EDIT);
        EXPECT_EQ(dlg.GetRecord().AwayTalks[0].TalkNumber, CString(u"7"));
        EXPECT_EQ(grid.GetItemText(1, 3), CString(u"7 \u2014 Mercy"));
        EXPECT_EQ(dlg.GetRecord().AwayTalks[1], added) << "the other talk untouched";

        // A double click on a talk posts Edit.
        openedWith.clear();
        // The handler is armed before the double click, and openedWith was cleared so that its old
        // content cannot pass for a new opening.
        WhenAwayTalkDialogShown(QString(), &openedWith);
        ClickCell(grid, 2, 1);
        emit grid.doubleClicked(grid.GetModel()->index(2, 1));
        // Still empty right after the signal: the command waits in the event queue, so the dialog
        // is not opened from within the grid's own mouse handling. The wait below lets it run.
        EXPECT_TRUE(openedWith.isEmpty()) << "posted, not run at once";
        EXPECT_TRUE(test_support::WaitUntil([&openedWith] { return !openedWith.isEmpty(); },
                                            QStringLiteral("the posted Edit to open the away talk window")));
        EXPECT_EQ(openedWith, QStringLiteral("Brother A|North"));

        // Delete asks; only Yes removes the current row's talk.
        ClickCell(grid, 1, 1);
        boxes.answers = {IDNO};
        dlg.OnCommand(IDC_WME_AWAY_DELETE);
        EXPECT_EQ(dlg.GetRecord().AwayTalks.size(), 2u);
        // No new click is needed: answering No left the row current, so the same talk is asked
        // about again.
        boxes.answers = {IDYES};
        dlg.OnCommand(IDC_WME_AWAY_DELETE);
        ASSERT_EQ(dlg.GetRecord().AwayTalks.size(), 1u);
        // The first talk was removed, so the added one has moved up from index 1 to 0 and from
        // grid row 2 to row 1.
        EXPECT_EQ(dlg.GetRecord().AwayTalks[0], added);
        ASSERT_EQ(grid.GetRowCount(), 2);
        EXPECT_EQ(grid.GetItemText(1, 3), CString(u"12 \u2014 Hope for the world"));
        EXPECT_EQ(dlg.CurrentAwayTalkIndex(), -1) << "no row is current after a delete";
        EXPECT_FALSE(Enabled(dlg, IDC_WME_AWAY_EDIT));
        EXPECT_FALSE(Enabled(dlg, IDC_WME_AWAY_DELETE));
        dlg.OnCommand(IDOK);
    });
    // Exactly two questions, one for each Delete; adding and editing asked nothing.
    EXPECT_EQ(boxes.asked, (QStringList{"Are you sure?", "Are you sure?"}));
    EXPECT_EQ(result, IDOK);
    ASSERT_EQ(m_request.Record.AwayTalks.size(), 1u);
    // Read from the request after the editor has closed, which shows that OK carried the changed
    // list over to the week.
    EXPECT_EQ(m_request.Record.AwayTalks[0].TalkNumber, CString(u"12"));
}

TEST_F(WeekendEditorAwayTalks, TheListReachesTheWeekOnlyWhenTheEditorKeepsItsChanges)
{
    // Four ways out of the editor, with the result expected from Run. Moving to another week keeps
    // the changes just as OK does; Cancel drops them.
    const struct
    {
        UINT command;
        int result;
        bool kept;
    } cases[] = {
        {IDOK, IDOK, true},
        {IDC_WME_PREVIOUS_WEEK, WEEKEND_RESULT_PREVIOUS_WEEK, true},
        {IDC_WME_NEXT_WEEK, WEEKEND_RESULT_NEXT_WEEK, true},
        {IDCANCEL, IDCANCEL, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.command);
        // The request is shared by the cases, and the first three leave a talk in it. Without
        // clearing, the counts would add up from case to case.
        m_request.Record.AwayTalks.clear();
        const int result = Run([&c](CWeekendMeetingDlg& dlg) {
            WhenAwayTalkDialogShown(QStringLiteral("012 \u2014 Hope for the world"));
            dlg.OnCommand(IDC_WME_AWAY_ADD);
            dlg.OnCommand(c.command);
        });
        EXPECT_EQ(result, c.result);
        // In the Cancel case the talk was in the dialog's own record as well, so 0 here shows that
        // the dialog works on a copy.
        EXPECT_EQ(m_request.Record.AwayTalks.size(), c.kept ? 1u : 0u);
    }
}

// The parameter chooses the look: true for dark, false for light.
class WeekendEditorAwayTalksLook : public WeekendEditorAwayTalks, public ::testing::WithParamInterface<bool>
{
};

TEST_P(WeekendEditorAwayTalksLook, ThemeTakesTheRoomLeftAndNothingIsCut)
{
    const bool dark = GetParam();
    // Set before Run creates the dialog, so the windows are built in that look; it lasts to the
    // end of the test.
    ScopedUiLook look(dark);
    GiveThreeAwayTalks();
    Run([dark](CWeekendMeetingDlg& dlg) {
        QApplication::processEvents();
        CGridCtrl& grid = *dlg.AwayTalksGrid();
        const QImage image = GrabImage(&dlg);
        image.save(QStringLiteral("/tmp/weekend-away-talks-%1.png").arg(dark ? QStringLiteral("dark") : QStringLiteral("light")));
        EXPECT_TRUE(look_checks::PaintsLook(image, dark));
        EXPECT_TRUE(look_checks::PaintsLook(GrabImage(&grid), dark));

        int sum = 0;
        for (int col = 0; col < grid.GetColumnCount(); ++col)
            sum += grid.GetColumnWidth(col);
        // Equal, not just no greater: a smaller sum would leave a bare strip at the right, a
        // larger one would need a sideways scroll bar.
        EXPECT_EQ(sum, grid.viewport()->width()) << "the theme column fills the list";
        EXPECT_FALSE(grid.horizontalScrollBar()->isVisible());
        // The columns before the theme show all of their texts; the theme has what is left, here
        // enough for its heading (a long theme ends in an ellipsis, the list does not scroll sideways).
        const QFontMetrics metrics(grid.font());
        // Measures a text in the grid's own font and compares it with the column's width, so the
        // check follows whatever font the look uses.
        const auto fits = [&](int row, int col) {
            return metrics.horizontalAdvance(grid.GetItemText(row, col).ToQString()) <= grid.GetColumnWidth(col);
        };
        for (int row = 0; row < grid.GetRowCount(); ++row)
            for (int col = 0; col < 3; ++col)
                EXPECT_TRUE(fits(row, col)) << row << ',' << col;
        EXPECT_TRUE(fits(0, 3)) << grid.GetColumnWidth(3);
        EXPECT_GE(grid.GetColumnWidth(4), 16) << "room for the menu icon";

        // The icon shows in the menu column: its cell is not all one colour.
        const QImage cell = GrabImage(grid.viewport()).copy(grid.GetCellRect(1, 4));
        // A set keeps one entry per colour, so its size is the number of different colours in the
        // cell, however many pixels share them.
        QSet<QRgb> colours;
        for (int y = 0; y < cell.height(); ++y)
            for (int x = 0; x < cell.width(); ++x)
                colours.insert(cell.pixel(x, y));
        EXPECT_GT(colours.size(), 2);
        static_cast<QDialog&>(dlg).reject();
    });
}

TEST_F(WeekendEditorAwayTalks, AListLongerThanItsRoomScrollsDownButNeverSideways)
{
    // Ten talks are more than the list has room for, which brings up the vertical scroll bar.
    for (int i = 0; i < 10; ++i)
        m_request.Record.AwayTalks.push_back(Talk(u"Brother A", u"North", u"12", Day(2026, 12, 26)));
    Run([](CWeekendMeetingDlg& dlg) {
        QApplication::processEvents();
        CGridCtrl& grid = *dlg.AwayTalksGrid();
        EXPECT_TRUE(grid.verticalScrollBar()->isVisible());
        EXPECT_FALSE(grid.horizontalScrollBar()->isVisible());
        int sum = 0;
        for (int col = 0; col < grid.GetColumnCount(); ++col)
            sum += grid.GetColumnWidth(col);
        // The viewport is narrower once the vertical scroll bar takes its place. The columns must
        // add up to that smaller width, or the list would start to scroll sideways.
        EXPECT_EQ(sum, grid.viewport()->width());
        static_cast<QDialog&>(dlg).reject();
    });
}

// Runs the look test twice and names the runs Light and Dark, so a failure shows which look it
// belongs to.
INSTANTIATE_TEST_SUITE_P(Looks, WeekendEditorAwayTalksLook, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& info) { return info.param ? "Dark" : "Light"; });

TEST(AwayTalksFillingColumn, TakesWhatTheOthersLeave)
{
    // In the first four cases the other columns take 60 + 50 + 80 + 20 = 210. A client width of
    // 300 leaves 90 and 250 leaves 40; 210 leaves 0, which is still a valid width. With 200 the
    // rest would be -10, so the answer is -1, as it is for unmeasured widths and for a column
    // index past the end.
    const struct
    {
        std::vector<int> widths;
        int client;
        int column;
        int expected;
    } cases[] = {
        {{60, 50, 80, 40, 20}, 300, 3, 90},
        {{60, 50, 80, 40, 20}, 250, 3, 40},   // exactly full: stays
        {{60, 50, 80, 40, 20}, 200, 3, -1},   // too narrow: left as it fits
        {{60, 50, 80, 40, 20}, 210, 3, 0},    // the other columns fill it
        {{0, 0, 0, 0, 0}, 300, 3, -1},        // nothing measured yet
        {{60, 50, 80}, 300, 3, -1},           // no such column
    };
    for (const auto& c : cases)
        EXPECT_EQ(FillingColumnWidth(c.widths, c.client, c.column), c.expected) << c.client;
}

}  // namespace weekend_away_talks_test
