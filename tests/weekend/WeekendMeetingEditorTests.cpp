// The weekend meeting editor offscreen: planning a weekend and keeping it on OK, previous and next
// week; Cancel, and Close after a change to another week; the chairman-prayer link; the history
// pane following the name fields; the commands other windows bring; the scroll-bar option; both
// looks; and the whole road from the midweek editor's Weekend Meeting command into the report.
#include "databases/CongregationDlg.h"
#include "midweek/data/ChristianLifeMinistryEntry.h"
#include "midweek/editor/ChristianLifeMinistryEditorDlg.h"
#include "resources/dialogs/WeekendMeetingTemplates.h"
#include "services/WeekHelpers.h"
#include "ui/ComboBox.h"
#include "ui/GridCtrl.h"
#include "ui/MyComboBox.h"
#include "weekend/WeekendMeetingDlg.h"

#include "support/TestDates.h"
#include "tests/midweek/editor/EditorWindowsSupport.h"
#include "ui/CommandPromptChecks.h"
#include "ui/LookChecks.h"
#include "ui/UiTestSupport.h"
#include "weekend/WeekendEditorFixture.h"
#include "weekend/core/WeekendTestSupport.h"
#include "support/Waits.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTableView>
#include <QTest>

#include <tinyxml2.h>

#include <map>

namespace weekend_meeting_editor_test {

using test_support::Day;
using weekend_editor_test::kTitles;
using weekend_editor_test::WeekendMeetingEditor;

// The command number the last two tests send to the midweek editor to open the weekend editor. It
// must equal the number that editor answers to; otherwise no weekend editor opens, the first of
// them runs out its wait and the second finds `shown` still false.
constexpr UINT ID_WEEKEND_MEETING = 35014;

// Makes the choices in the order the editor depends on: the congregation fills the speaker list,
// the speaker moves his talk to the top of the themes and of the talk history, and only then is a
// theme picked. The checks after Run read what OK wrote into the request's own record.
TEST_F(WeekendMeetingEditor, PlansAWeekendAndKeepsItOnOk)
{
    // Run opens the editor on m_request and calls the function while the dialog is up. Each
    // function handed to Run ends by closing the dialog through a command or reject(), and Run
    // returns the dialog's result.
    const int result = Run([](CWeekendMeetingDlg& dlg) {
        EXPECT_EQ(dlg.windowTitle(), QStringLiteral("Weekend Meeting [December 21-27]"));
        EXPECT_EQ(Items(dlg.GetDlgItemAs<QComboBox>(IDC_WME_CHAIRMAN)), QStringList{QStringLiteral("Adam")});
        EXPECT_EQ(Items(dlg.GetDlgItemAs<QComboBox>(IDC_WME_CONCLUDING_PRAYER)),
                  (QStringList{QStringLiteral("Adam"), QStringLiteral("Ben")}));
        EXPECT_EQ(Items(dlg.GetDlgItemAs<QComboBox>(IDC_WME_HOST)), QStringList{QStringLiteral("Carl")});
        // No song yet shows none; the index of an entry is its song's number.
        auto* song = dlg.GetDlgItemAs<QComboBox>(IDC_WME_OPENING_SONG);
        // The 162 entries have the indexes 0 to 161. Entry 4 reads "004", so setting index 4
        // further down must come back as song 4 in the record, with no conversion between the two.
        EXPECT_EQ(song->count(), 162);
        EXPECT_TRUE(song->currentText().isEmpty()) << song->currentText().toStdString();
        EXPECT_TRUE(song->itemText(4).startsWith(QStringLiteral("004"))) << song->itemText(4).toStdString();
        // The pane starts on the chairman.
        EXPECT_EQ(dlg.GetHistoryRole(), 0);
        EXPECT_EQ(dlg.GetDlgItemText(IDC_WME_HISTORY_TITLE), CString(u"Chairman:"));
        // Row 0 holds the headings, so two rows mean one name in the pane; the name stands in
        // column 1.
        ASSERT_EQ(dlg.HistoryGrid()->GetRowCount(), 2);
        EXPECT_EQ(dlg.HistoryGrid()->GetItemText(1, 1), CString(u"Adam"));

        Choose(dlg, IDC_WME_CHAIRMAN, QStringLiteral("Adam"));
        dlg.GetDlgItemAs<QComboBox>(IDC_WME_CONCLUDING_PRAYER)->setEditText(QStringLiteral("Ben"));
        // This one choice has two effects checked below: the speaker list is refilled with an
        // empty entry first, and the history pane moves from the chairman (role 0) to the talks
        // (role 10).
        Choose(dlg, IDC_WME_CONGREGATION, QStringLiteral("Home"));
        EXPECT_EQ(Items(dlg.GetDlgItemAs<QComboBox>(IDC_WME_SPEAKER)),
                  (QStringList{QString(), QStringLiteral("Brother A")}));
        EXPECT_EQ(dlg.GetHistoryRole(), 10) << "the congregation's talk history";
        Choose(dlg, IDC_WME_SPEAKER, QStringLiteral("Brother A"));
        auto* themes = dlg.GetDlgItemAs<CMyComboBox>(IDC_WME_THEME);
        ASSERT_EQ(themes->count(), 3);
        EXPECT_EQ(themes->itemText(0), QStringLiteral("030 \u2014 Love")) << "the speaker's talk comes first";
        // The highlight map is keyed by talk number, not by list position: "030 — Love" is entry 0
        // but is looked up as 30.
        EXPECT_EQ(themes->m_mapHighlight.count(30), 1u);
        CGridCtrl* talks = dlg.TalkHistoryGrid();
        ASSERT_EQ(talks->GetRowCount(), 4);
        EXPECT_EQ(talks->GetItemText(1, 0), CString(u"30*")) << "the speaker's talk on top, given locally";
        EXPECT_TRUE(talks->GetModel()->GetCell(1, 0)->bold);
        EXPECT_FALSE(talks->GetModel()->GetCell(2, 0)->bold);
        // The expected number is read from the clicked row itself, so the check holds whatever
        // order the rows below the speaker's talk have. The choice of talk 12 that follows
        // replaces this selection, which is why the record ends with 12.
        dlg.OnTalkHistGridClick(3, 0);
        EXPECT_EQ(static_cast<int>(themes->GetItemData(themes->GetCurSel())), talks->GetItemData(3, 0))
            << "a number in the grid selects its talk";
        // The entry's text is taken apart on OK: "012 — Hope for the world" is stored as number 12
        // and the theme "Hope for the world", without the number in front.
        Choose(dlg, IDC_WME_THEME, QStringLiteral("012 \u2014 Hope for the world"));
        EXPECT_TRUE(dlg.GetDlgItem(IDC_WME_MEDIA_TEXT)->isVisibleTo(&dlg));
        dlg.GetDlgItemAs<QComboBox>(IDC_WME_OPENING_SONG)->setCurrentIndex(4);
        dlg.GetDlgItemAs<QComboBox>(IDC_WME_CLOSING_SONG)->setCurrentIndex(150);
        dlg.SetDlgItemText(IDC_WME_WATCHTOWER_THEME, u"Stay awake");
        dlg.OnCommand(IDOK);
    });
    EXPECT_EQ(result, IDOK);
    const PublicTalkInfo& record = m_request.Record;
    EXPECT_EQ(record.PublicTalkChairman, CString(u"Adam"));
    EXPECT_EQ(record.PrayerClose, CString(u"Ben"));
    EXPECT_EQ(record.PublicTalkCongregation, CString(u"Home"));
    EXPECT_EQ(record.PublicTalkSpeaker, CString(u"Brother A"));
    EXPECT_EQ(record.PublicTalkNumber, 12);
    EXPECT_EQ(record.PublicTalkTheme, CString(u"Hope for the world"));
    EXPECT_EQ(record.WeekendSongOpen, 4);
    EXPECT_EQ(record.WeekendSongEnd, 150);
    EXPECT_EQ(record.WatchtowerStudyTheme, CString(u"Stay awake"));
    EXPECT_EQ(record.MeetingDate, m_weeks[1]->PublicTalkInfo.MeetingDate) << "the date is shown, not edited";
}

// A history week whose meeting date does not read is left out of the talk histories: the other
// weeks still show, and it is named once, however many of the editor's views read the file.
TEST_F(WeekendMeetingEditor, TheTalkHistoryShowsWhatReadsAndNamesTheRestOnce)
{
    // Builds one week for the history file from its date, talk number, congregation and speaker.
    // The date is passed on as text, so that one which is no date can be written too.
    const auto week = [](const char* date, int number, const char* congregation, const char* speaker) {
        return HistoryWeek(date, number, QByteArray("<PublicTalkSpeaker>") + speaker + "</PublicTalkSpeaker>"
                                             "<PublicTalkCongregation>" + congregation + "</PublicTalkCongregation>");
    };
    // The unreadable week stands between two good ones, so stopping at it would lose the Home week
    // after it. It names North like the first week, but with talk 30 instead of 12.
    m_files.WriteHistory(week("2026-05-03", 12, "North", "Visiting B") + week("unknown", 30, "North", "Visiting B")
                         + week("2026-06-07", 30, "Home", "Brother A"));
    Run([](CWeekendMeetingDlg& dlg) {
        // Two choices in a row give the editor repeated occasion to show the talk histories, so a
        // message given at each reading would push the count below above one.
        Choose(dlg, IDC_WME_CONGREGATION, QStringLiteral("Home"));
        Choose(dlg, IDC_WME_CONGREGATION, QStringLiteral("North"));
        ASSERT_EQ(dlg.GetHistoryRole(), 10) << "the congregations' talk history";
        CGridCtrl* grid = dlg.HistoryGrid();
        std::map<QString, int> dates;
        // The data of column 0 is the date as one number, year first: 7 June 2026 is 20260607. A
        // congregation missing from the grid reads as 0 from the map, so the comparison fails with
        // a clear value.
        for (int row = 1; row < grid->GetRowCount(); ++row)
            dates[grid->GetItemText(row, 1).ToQString()] = static_cast<int>(grid->GetItemData(row, 0));
        EXPECT_EQ(dates[QStringLiteral("Home")], 20260607);
        EXPECT_EQ(dates[QStringLiteral("North")], 20260503);
        dlg.OnCommand(IDCANCEL);
    });
    const QString shown = m_files.messages.join(QLatin1Char('\n'));
    EXPECT_EQ(shown.count(QStringLiteral("AssignHistory.XML: the value \"unknown\" of the text in <MeetingDate>")), 1)
        << shown.toStdString();
}

TEST_F(WeekendMeetingEditor, TalkHistoryHeadingsShowTheSortAndEveryClickTurnsIt)
{
    Run([](CWeekendMeetingDlg& dlg) {
        CGridCtrl* grid = dlg.TalkHistoryGrid();
        ASSERT_EQ(grid->GetRowCount(), 4);
        // Reads the talk numbers from top to bottom from the row data, which stays a plain number
        // where the text carries a mark, as in "30*". Row 0 is skipped because it holds the
        // headings.
        const auto numbers = [grid] {
            QList<int> shown;
            for (int r = 1; r < grid->GetRowCount(); ++r)
                shown << static_cast<int>(grid->GetItemData(r, 0));
            return shown;
        };
        // The heading row is drawn by a view of its own, so the click has to go to that view's
        // viewport, at the middle of the heading's rectangle in that view's coordinates.
        QTableView* headings = grid->GetFixedRowsView();
        const auto clickHeading = [&](int col) {
            QTest::mouseClick(headings->viewport(), Qt::LeftButton, {},
                              headings->visualRect(grid->GetModel()->index(0, col)).center());
        };
        // The opening order, ascending by column 1, is the start of the chain: the first click
        // turns it to descending (30, 12, 7) even though it falls on column 0, and the second to
        // ascending (7, 12, 30).
        EXPECT_EQ(grid->GetSortColumn(), 1) << "sorted by date when it opens";
        EXPECT_TRUE(grid->GetSortAscending());

        // A click sorts the other way of the last sort, also on another heading.
        clickHeading(0);
        EXPECT_EQ(grid->GetSortColumn(), 0);
        EXPECT_FALSE(grid->GetSortAscending());
        EXPECT_EQ(numbers(), (QList<int>{30, 12, 7}));
        clickHeading(0);
        EXPECT_TRUE(grid->GetSortAscending());
        EXPECT_EQ(numbers(), (QList<int>{7, 12, 30}));

        // The speaker's talks moved to the top take the mark away; the next click brings it back.
        Choose(dlg, IDC_WME_CONGREGATION, QStringLiteral("Home"));
        Choose(dlg, IDC_WME_SPEAKER, QStringLiteral("Brother A"));
        EXPECT_EQ(numbers().front(), 30);
        EXPECT_EQ(grid->GetSortColumn(), -1);
        // The last click left the direction ascending. It is remembered although the sort column
        // went to -1 in between, so this click on column 1 sorts descending.
        clickHeading(1);
        EXPECT_EQ(grid->GetSortColumn(), 1);
        EXPECT_FALSE(grid->GetSortAscending());
        static_cast<QDialog&>(dlg).reject();
    });
}

TEST_F(WeekendMeetingEditor, ATypedThemeAndAStoredTalkComeBackAsTheyWere)
{
    // Only the theme is set here, in lower case. The match with the talk list ignores case, and OK
    // stores the list's spelling "Mercy" and not the text the record came with.
    m_request.Record.PublicTalkTheme = u"mercy";
    int result = Run([](CWeekendMeetingDlg& dlg) {
        EXPECT_EQ(dlg.GetDlgItemAs<QComboBox>(IDC_WME_THEME)->currentText(), QStringLiteral("007 \u2014 Mercy"));
        dlg.OnCommand(IDOK);
    });
    EXPECT_EQ(result, IDOK);
    EXPECT_EQ(m_request.Record.PublicTalkNumber, 7) << "a theme that matches a talk gets its number";
    EXPECT_EQ(m_request.Record.PublicTalkTheme, CString(u"Mercy"));

    // This run starts from what the first one stored, talk 7 "Mercy". A typed theme that matches
    // no talk must therefore reset the number to 0; keeping 7 would tie the new text to the wrong
    // talk.
    result = Run([](CWeekendMeetingDlg& dlg) {
        dlg.GetDlgItemAs<QComboBox>(IDC_WME_THEME)->setEditText(QStringLiteral("Our own theme"));
        dlg.OnCommand(IDOK);
    });
    EXPECT_EQ(result, IDOK);
    EXPECT_EQ(m_request.Record.PublicTalkNumber, 0);
    EXPECT_EQ(m_request.Record.PublicTalkTheme, CString(u"Our own theme"));
}

TEST_F(WeekendMeetingEditor, CancelDropsEditsAndCloseKeepsThem)
{
    const PublicTalkInfo before = m_request.Record;
    int result = Run([](CWeekendMeetingDlg& dlg) {
        dlg.GetDlgItemAs<QComboBox>(IDC_WME_CHAIRMAN)->setEditText(QStringLiteral("Adam"));
        // QDialog answers Escape with this same virtual function, so calling it through the base
        // class takes the road of that key and still reaches the editor's own handling.
        static_cast<QDialog&>(dlg).reject();
    });
    EXPECT_EQ(result, IDCANCEL);
    EXPECT_EQ(m_request.Record, before);

    result = Run([](CWeekendMeetingDlg& dlg) {
        dlg.GetDlgItemAs<QComboBox>(IDC_WME_CHAIRMAN)->setEditText(QStringLiteral("Adam"));
        // Called directly here to reach the state that the swap test reaches by changing another
        // week. From then on reject() returns IDOK and keeps the edits, because dropping only this
        // week's half of a swap would leave the two weeks out of step.
        dlg.ShowCloseButton();
        EXPECT_TRUE(dlg.GetDlgItem(IDC_WME_CLOSE)->isVisible());
        EXPECT_FALSE(dlg.GetDlgItem(IDCANCEL)->isVisible());
        static_cast<QDialog&>(dlg).reject();  // Escape, the close box and Cancel all keep the changes now
    });
    EXPECT_EQ(result, IDOK);
    EXPECT_EQ(m_request.Record.PublicTalkChairman, CString(u"Adam"));
}

// Every menu item says what it does (status bar and tool tip), not only its name.
TEST_F(WeekendMeetingEditor, EveryMenuItemSaysWhatItDoes)
{
    // The starting text makes the test fail if the function is never called; an empty string after
    // the run means that no item lacks its description.
    std::string missing = "not run";
    Run([&missing](CWeekendMeetingDlg& dlg) {
        missing = prompt_checks::ItemsWithoutPrompt(&dlg).join(u'\n').toStdString();
        static_cast<QDialog&>(dlg).reject();
    });
    EXPECT_EQ(missing, "");
}

// After the congregation manager the lists are filled anew: the week keeps its congregation and
// speaker, also one the manager deleted and one the list never had.
TEST_F(WeekendMeetingEditor, CongregationManagerKeepsTheWeeksCongregationAndSpeaker)
{
    // The rows share one library, so their order matters: the second deletes North, and a row that
    // needs North in the list has to stand before it. Each expected speaker list starts with the
    // empty entry; in the last row Home's own speaker stays and the week's unlisted one is added
    // after him.
    const struct {
        const char* what;
        const char16_t* congregation;
        const char16_t* speaker;
        bool deleteInManager;
        QStringList speakersAfter;
    } cases[] = {
        {"listed, the speaker list is refilled", u"North", u"Visiting B", false, {QString(), QStringLiteral("Visiting B")}},
        {"deleted in the manager", u"North", u"Visiting B", true, {QString(), QStringLiteral("Visiting B")}},
        {"never in the list", u"Far Away", u"Early Ed", false, {QString(), QStringLiteral("Early Ed")}},
        {"a speaker the list lacks", u"Home", u"Gone Speaker", false,
         {QString(), QStringLiteral("Brother A"), QStringLiteral("Gone Speaker")}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        m_request.Record.PublicTalkCongregation = c.congregation;
        m_request.Record.PublicTalkSpeaker = c.speaker;
        ToolsLib::CToolsLibrary* library = m_library;
        ASSERT_EQ(Run([&c, library](CWeekendMeetingDlg& dlg) {
                      // Armed before the command is sent, because the command opens the manager as
                      // a modal dialog and comes back only once it is closed. The test looks for
                      // the manager's type, as the weekend editor is itself a modal dialog on
                      // screen.
                      WhenModalShownMatching([](QWidget* w) { return dynamic_cast<CCongregationDlg*>(w) != nullptr; },
                                             [&c, library](QWidget* w) {
                                                 if (c.deleteInManager) {
                                                     bool deleted = false;
                                                     // The congregation goes from the library while the
                                                     // manager is open, and the manager is then left with
                                                     // reject(). The editor must thus fill its lists anew
                                                     // whatever result the manager closes with.
                                                     library->DeleteCongregation(CString(c.congregation), &deleted);
                                                     EXPECT_TRUE(deleted);
                                                 }
                                                 static_cast<QDialog*>(w)->reject();
                                             });
                      dlg.OnCommand(ID_WME_MANAGE_CONGREGATIONS);
                      auto* congregations = dlg.GetDlgItemAs<QComboBox>(IDC_WME_CONGREGATION);
                      EXPECT_EQ(congregations->currentText(), QString::fromUtf16(c.congregation));
                      EXPECT_EQ(Items(dlg.GetDlgItemAs<QComboBox>(IDC_WME_SPEAKER)), c.speakersAfter);
                      EXPECT_EQ(dlg.GetDlgItemAs<QComboBox>(IDC_WME_SPEAKER)->currentText(),
                                QString::fromUtf16(c.speaker));
                      dlg.OnCommand(IDOK);
                  }),
                  IDOK);
        EXPECT_EQ(m_request.Record.PublicTalkCongregation, CString(c.congregation));
        EXPECT_EQ(m_request.Record.PublicTalkSpeaker, CString(c.speaker));
    }
}

// The week buttons close the editor with a result of their own, and the caller opens the
// neighbouring week. The edits must therefore be in the record when the editor closes, just as
// after OK.
TEST_F(WeekendMeetingEditor, PreviousAndNextWeekKeepTheChanges)
{
    m_request.PreviousWeekAvailable = false;
    const int result = Run([](CWeekendMeetingDlg& dlg) {
        EXPECT_FALSE(dlg.GetDlgItem(IDC_WME_PREVIOUS_WEEK)->isEnabled());
        EXPECT_TRUE(dlg.GetDlgItem(IDC_WME_NEXT_WEEK)->isEnabled());
        dlg.GetDlgItemAs<QComboBox>(IDC_WME_READER)->setEditText(QStringLiteral("Ben"));
        dlg.OnCommand(IDC_WME_NEXT_WEEK);
    });
    EXPECT_EQ(result, WEEKEND_RESULT_NEXT_WEEK);
    EXPECT_EQ(m_request.Record.WatchtowerReader, CString(u"Ben"));
}

TEST_F(WeekendMeetingEditor, LinkedChairmanLeadsTheOpeningPrayerAndIsStoredOnlyOnOk)
{
    // Used by both runs below. It expects the link to be off at the start, so its second use also
    // shows that Cancel in the first run left nothing behind. It ends with the link on and
    // "Someone Else" in both fields.
    auto check = [](CWeekendMeetingDlg& dlg) {
        Choose(dlg, IDC_WME_CHAIRMAN, QStringLiteral("Adam"));
        EXPECT_FALSE(dlg.IsChairmanPrayerLinked());
        EXPECT_TRUE(dlg.GetDlgItemText(IDC_WME_OPENING_PRAYER).IsEmpty());
        dlg.OnCommand(IDC_WME_LINK_CHAIRMAN_PRAYER);
        EXPECT_TRUE(dlg.IsChairmanPrayerLinked());
        EXPECT_EQ(dlg.GetDlgItemText(IDC_WME_OPENING_PRAYER), CString(u"Adam")) << "copied at once";
        EXPECT_FALSE(dlg.GetDlgItem(IDC_WME_OPENING_PRAYER)->isEnabled());
        // Text put straight into the line edit picks no list entry, so the prayer has to follow
        // each change of the text and not only a selection from the list.
        dlg.GetDlgItemAs<QComboBox>(IDC_WME_CHAIRMAN)->lineEdit()->setText(QStringLiteral("Someone Else"));
        EXPECT_EQ(dlg.GetDlgItemText(IDC_WME_OPENING_PRAYER), CString(u"Someone Else")) << "every keystroke";
    };
    Run([&](CWeekendMeetingDlg& dlg) {
        check(dlg);
        static_cast<QDialog&>(dlg).reject();
    });
    // The default of -1 is neither of the values off (0) and on (1), so getting it back shows that
    // the setting was never written.
    EXPECT_EQ(m_files.App().GetProfileInt(u"RORORavovu", u"LinkChairmanPrayer", -1), -1) << "Cancel stores nothing";
    Run([&](CWeekendMeetingDlg& dlg) {
        check(dlg);
        // The link is on after the shared checks: this command switches it off, and the one after
        // the check switches it on again, so OK stores 1.
        dlg.OnCommand(IDC_WME_LINK_CHAIRMAN_PRAYER);
        EXPECT_EQ(dlg.GetDlgItemText(IDC_WME_OPENING_PRAYER), CString(u"Someone Else")) << "unlinking keeps both";
        dlg.OnCommand(IDC_WME_LINK_CHAIRMAN_PRAYER);
        dlg.OnCommand(IDOK);
    });
    EXPECT_EQ(m_files.App().GetProfileInt(u"RORORavovu", u"LinkChairmanPrayer", -1), 1);
    EXPECT_EQ(m_request.Record.PrayerOpen, CString(u"Someone Else"));
    Run([](CWeekendMeetingDlg& dlg) {
        EXPECT_TRUE(dlg.IsChairmanPrayerLinked()) << "read at start-up";
        static_cast<QDialog&>(dlg).reject();
    });
}

TEST_F(WeekendMeetingEditor, HistoryPaneFollowsTheFieldsAndFillsThem)
{
    Run([&](CWeekendMeetingDlg& dlg) {
        QWidget* reader = dlg.GetDlgItem(IDC_WME_READER);
        // The pane changes when the focus does; the events are processed at once so that the focus
        // change has been handled before the role, title and rows are read.
        reader->setFocus();
        QApplication::processEvents();
        ASSERT_EQ(dlg.GetHistoryRole(), 6);
        EXPECT_EQ(dlg.GetDlgItemText(IDC_WME_HISTORY_TITLE), CString(u"Reader:"));
        CGridCtrl* grid = dlg.HistoryGrid();
        ASSERT_EQ(grid->GetRowCount(), 2);
        EXPECT_EQ(grid->GetItemText(1, 1), CString(u"Ben"));
        // The row data is the date as one number, so 20261220 is 20 December 2026. The edited week
        // is December 21-27, so the reader's part on 3 January 2027 does not count as his latest:
        // it shows as the mark in column 2 and as the first line of the lookup.
        EXPECT_EQ(grid->GetItemData(1, 0), 20261220) << "the earlier week of the schedule is the latest";
        EXPECT_EQ(grid->GetModel()->GetItemImage(1, 2), 2) << "and a later week has him too";
        EXPECT_EQ(grid->GetSortColumn(), 0) << "the rows are by date, and the Date heading says so";
        EXPECT_TRUE(grid->GetSortAscending());
        // A click on a name writes it into the field the pane follows, here the reader; the check
        // after the run shows that OK keeps a name filled in this way like a typed one.
        dlg.OnAssignmentHistoryClick(1, 1);
        EXPECT_EQ(dlg.GetDlgItemText(IDC_WME_READER), CString(u"Ben"));
        const QStringList dates{Day(2027, 1, 3).Format(VAR_DATEVALUEONLY).ToQString(),
                                Day(2026, 12, 20).Format(VAR_DATEVALUEONLY).ToQString(),
                                Day(2026, 5, 3).Format(VAR_DATEVALUEONLY).ToQString()};
        EXPECT_EQ(LookupLines(dlg, 1), dates) << "newest first";

        // A theme edit clears the pane; a name field brings it back.
        dlg.GetDlgItem(IDC_WME_WATCHTOWER_THEME)->setFocus();
        QApplication::processEvents();
        EXPECT_EQ(dlg.CurrentField(), nullptr);
        // Only the heading row is left. With no current field a click would have nowhere to put a
        // name, and the grid is disabled as well.
        EXPECT_EQ(grid->GetRowCount(), 1);
        EXPECT_EQ(dlg.GetDlgItemText(IDC_WME_HISTORY_TITLE), CString(u"Assignment:"));
        EXPECT_FALSE(grid->isEnabled());
        EXPECT_EQ(grid->GetSortColumn(), -1);
        dlg.GetDlgItem(IDC_WME_CHAIRMAN)->setFocus();
        QApplication::processEvents();
        EXPECT_EQ(dlg.GetHistoryRole(), 0);
        EXPECT_TRUE(grid->isEnabled());
        dlg.OnCommand(IDOK);
    });
    EXPECT_EQ(m_request.Record.WatchtowerReader, CString(u"Ben"));
}

// The congregation and speaker panes list talks; their lookup reads date, talk number and speaker.
TEST_F(WeekendMeetingEditor, TalkHistoryLookupReadsDateNumberAndSpeaker)
{
    // Week 0 of the fixture is the one before the edited week 1. Its talk gives the one expected
    // line, the date of 20 December 2026 followed by " [#7] Visiting B", and that line must be the
    // same from the congregation pane and from the speaker pane.
    m_weeks[0]->PublicTalkInfo.PublicTalkCongregation = u"North";
    m_weeks[0]->PublicTalkInfo.PublicTalkSpeaker = u"Visiting B";
    m_weeks[0]->PublicTalkInfo.PublicTalkNumber = 7;
    m_request.Record.PublicTalkCongregation = u"North";
    const QString line = Day(2026, 12, 20).Format(VAR_DATEVALUEONLY).ToQString() + QStringLiteral(" [#7] Visiting B");
    Run([&](CWeekendMeetingDlg& dlg) {
        for (const int id : {IDC_WME_CONGREGATION, IDC_WME_SPEAKER}) {
            SCOPED_TRACE(id);
            dlg.GetDlgItem(id)->setFocus();
            QApplication::processEvents();
            CGridCtrl* grid = dlg.HistoryGrid();
            // Looks the row up by its name, which is the speaker or the congregation depending on
            // the pane, so the test does not depend on the sort or on other rows. Reaching the row
            // count means the name is missing.
            int row = 1;
            while (row < grid->GetRowCount()
                   && grid->GetItemText(row, 1) != CString(id == IDC_WME_SPEAKER ? u"Visiting B" : u"North"))
                ++row;
            // Gathered only for the failure message, which then shows all rows of the pane.
            QStringList shown;
            for (int r = 1; r < grid->GetRowCount(); ++r)
                shown << grid->GetItemText(r, 0).ToQString() + u'|' + grid->GetItemText(r, 1).ToQString() + u'|'
                             + grid->GetItemText(r, 2).ToQString();
            ASSERT_LT(row, grid->GetRowCount()) << shown.join(u' ').toStdString();
            EXPECT_EQ(LookupLines(dlg, row), QStringList{line});
        }
        static_cast<QDialog&>(dlg).reject();
    });
}

TEST_F(WeekendMeetingEditor, DutyAssignmentsNeedsTheMidweekEditorsRota)
{
    std::vector<UINT> ran;
    Run([](CWeekendMeetingDlg& dlg) {
        // The idle step brings the menu items up to date. It is called directly so that the states
        // can be read at once, without waiting for the event loop to become idle.
        dlg.OnKickIdle();
        EXPECT_FALSE(dlg.MenuAction(ID_WME_DUTY_ASSIGNMENTS)->isEnabled());
        EXPECT_FALSE(dlg.MenuAction(ID_WME_IMPORT_CONGREGATIONS)->isEnabled());
        EXPECT_TRUE(dlg.MenuAction(ID_WME_PUBLISHERS)->isEnabled());
        static_cast<QDialog&>(dlg).reject();
    });
    // Duty Assignments goes to the midweek editor's dialog with the week's stored meeting date.
    COleDateTime dutyDate;
    // Setting this callback is what makes the command available: without it the item was disabled
    // in the run above. It refers to local variables, which is fine as long as they outlive the
    // run.
    m_request.EditDutyAssignments = [&](QWidget*, const COleDateTime& date) {
        ran.push_back(ID_WME_DUTY_ASSIGNMENTS);
        dutyDate = date;
    };
    Run([](CWeekendMeetingDlg& dlg) {
        dlg.OnKickIdle();
        EXPECT_TRUE(dlg.MenuAction(ID_WME_DUTY_ASSIGNMENTS)->isEnabled());
        dlg.MenuAction(ID_WME_DUTY_ASSIGNMENTS)->trigger();
        static_cast<QDialog&>(dlg).reject();
    });
    EXPECT_EQ(ran, (std::vector<UINT>{ID_WME_DUTY_ASSIGNMENTS}));
    EXPECT_EQ(dutyDate, m_weeks[1]->PublicTalkInfo.MeetingDate);
}

TEST_F(WeekendMeetingEditor, ScrollBarOptionFixesTheFrameFromTheNextOpening)
{
    // Has to exist before the option is switched, because switching it brings up a message box;
    // this object answers the box and keeps its text in `asked`.
    ScriptedMessageBoxes boxes;
    Run([](CWeekendMeetingDlg& dlg) {
        EXPECT_NE(dlg.minimumSize(), dlg.maximumSize()) << "with scroll bars the window can be resized";
        EXPECT_TRUE(dlg.MenuAction(ID_WME_SCROLLBARS)->isChecked());
        dlg.OnCommand(ID_WME_SCROLLBARS);
        EXPECT_FALSE(dlg.MenuAction(ID_WME_SCROLLBARS)->isChecked());
        EXPECT_NE(dlg.minimumSize(), dlg.maximumSize()) << "the frame stays until the editor opens again";
        static_cast<QDialog&>(dlg).reject();
    });
    EXPECT_EQ(boxes.asked.filter(QStringLiteral("close and reopen the Editor window")).size(), 1);
    // The 0 is there although the editor was left through reject(): unlike the chairman link, this
    // option is stored without OK.
    EXPECT_EQ(m_files.App().GetProfileInt(u"RORORavovu", u"WeekendEditor_DisplayScrollBars", -1), 0);
    Run([](CWeekendMeetingDlg& dlg) {
        // Equal minimum and maximum sizes are how a Qt window is held at one size, so the
        // comparison tells a fixed frame from one that can be resized.
        EXPECT_EQ(dlg.minimumSize(), dlg.maximumSize()) << "fixed frame without scroll bars";
        static_cast<QDialog&>(dlg).reject();
    });
}

TEST_F(WeekendMeetingEditor, SwapsANameWithAnotherWeekAfterConfirmation)
{
    // The names are all different so that each move can be followed: Adam in the edited week 1,
    // Ben in week 2 and Carl in the referenced week 0.
    m_weeks[2]->PublicTalkInfo.PublicTalkChairman = u"Ben";
    m_weeks[0]->Referenced = true;
    m_weeks[0]->PublicTalkInfo.PublicTalkChairman = u"Carl";
    std::vector<std::pair<bool, bool>> marks;
    m_request.MarkModified = [&](bool open, bool referenced) { marks.emplace_back(open, referenced); };
    QStringList offered;
    // Takes the place of showing the popup, which would wait for a user. It only notes the enabled
    // roles and their entries; the swaps themselves are started further down through
    // OnSwapAssignment.
    CWeekendMeetingDlg::SetPopupMenuHandler([&](QMenu* menu, const QPoint&) {
        QMenu* swap = menu->actions().front()->menu();
        for (QAction* role : swap->actions()) {
            if (role->menu() && role->menu()->isEnabled())
                for (QAction* item : role->menu()->actions())
                    offered << role->text() + QStringLiteral(": ") + item->text();
        }
    });
    ScriptedMessageBoxes boxes;
    const int result = Run([&](CWeekendMeetingDlg& dlg) {
        dlg.GetDlgItemAs<QComboBox>(IDC_WME_CHAIRMAN)->setEditText(QStringLiteral("Adam"));
        dlg.OnCommand(IDC_WME_SWAP_CHAIRMAN);
        // The entries are grouped by role and, within a role, follow the weeks: Carl of week 0 and
        // then Ben of week 2 for the chairman, with the reader's entries from index 2 on.
        ASSERT_EQ(offered.size(), 4) << offered.join(u'|').toStdString();
        EXPECT_TRUE(offered[0].startsWith(QStringLiteral("Chairman: "))) << offered[0].toStdString();
        EXPECT_TRUE(offered[0].endsWith(QStringLiteral(" - Carl")));
        EXPECT_TRUE(offered[1].endsWith(QStringLiteral(" - Ben")));
        EXPECT_TRUE(offered[2].startsWith(QStringLiteral("WT Reader: ")));

        // No: nothing changes.
        boxes.answers = {IDNO};
        dlg.OnSwapAssignment(32951);
        EXPECT_EQ(m_weeks[2]->PublicTalkInfo.PublicTalkChairman, CString(u"Ben"));
        EXPECT_FALSE(dlg.IsCloseButtonShown());
        boxes.answers = {IDYES};
        dlg.OnSwapAssignment(32951);
        // Adam was only typed into the field and not yet stored, so the swap works with what the
        // editor shows. Week 2 is changed directly, while Ben stays in the field until the editor
        // closes.
        EXPECT_EQ(m_weeks[2]->PublicTalkInfo.PublicTalkChairman, CString(u"Adam")) << "the other week at once";
        EXPECT_EQ(dlg.GetDlgItemText(IDC_WME_CHAIRMAN), CString(u"Ben"));
        EXPECT_TRUE(dlg.IsCloseButtonShown());
        // The second swap starts from the result of the first: the field holds Ben, who goes to
        // week 0, and Carl comes back. Adam stays in week 2.
        dlg.OnSwapAssignment(32950);  // with the referenced week
        static_cast<QDialog&>(dlg).reject();
    });
    ASSERT_GE(boxes.asked.size(), 2);
    // Question 0 is the one answered with No, so question 1 belongs to the swap that was carried
    // out.
    EXPECT_TRUE(boxes.asked[1].contains(QStringLiteral("Adam [Chairman]"))) << boxes.asked[1].toStdString();
    EXPECT_TRUE(boxes.asked[1].contains(QStringLiteral("Ben [Chairman]")));
    EXPECT_EQ(result, IDOK) << "Cancel keeps the changes once another week changed";
    EXPECT_EQ(m_request.Record.PublicTalkChairman, CString(u"Carl"));
    EXPECT_EQ(m_weeks[0]->PublicTalkInfo.PublicTalkChairman, CString(u"Ben"));
    // One pair for each confirmed swap and none for the refused one. The second value is true only
    // for the swap with the referenced week, so the caller can tell which weeks need keeping.
    EXPECT_EQ(marks, (std::vector<std::pair<bool, bool>>{{true, false}, {true, true}}));
}

// A fixture of its own for the parameter, true for dark, so that only the look test runs twice and
// the other tests of the editor run once.
class WeekendMeetingEditorLook : public WeekendMeetingEditor, public ::testing::WithParamInterface<bool>
{
};

TEST_P(WeekendMeetingEditorLook, ReadsWellInBothLooks)
{
    const bool dark = GetParam();
    // Set before Run, so that the dialog is created and painted in this look from the start.
    ScopedUiLook look(dark);
    m_request.Record.PublicTalkCongregation = u"Home";
    m_request.Record.PublicTalkSpeaker = u"Brother A";
    m_request.Record.PublicTalkNumber = 12;
    Run([dark](CWeekendMeetingDlg& dlg) {
        QApplication::processEvents();
        const QImage image = GrabImage(&dlg);
        // The picture is for looking at by eye. The result of saving is not checked, so a folder
        // that cannot be written does not fail the test.
        image.save(QStringLiteral("/tmp/weekend-editor-%1.png").arg(dark ? QStringLiteral("dark") : QStringLiteral("light")));
        EXPECT_TRUE(look_checks::ClippedTexts(&dlg).isEmpty()) << look_checks::ClippedTexts(&dlg).join(u'\n').toStdString();
        EXPECT_TRUE(look_checks::PaintsLook(image, dark));
        // Nothing of the template lies outside the window at its design size.
        for (QWidget* child : dlg.GetClientArea()->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly)) {
            if (child->isVisibleTo(&dlg)) {
                EXPECT_TRUE(dlg.GetClientArea()->rect().contains(child->geometry())) << GetControlId(child);
            }
        }
        static_cast<QDialog&>(dlg).reject();
    });
}

INSTANTIATE_TEST_SUITE_P(Looks, WeekendMeetingEditorLook, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& info) { return info.param ? "Dark" : "Light"; });

TEST_F(WeekendMeetingEditor, FromTheMidweekEditorThroughTheWeeksIntoTheReport)
{
    // Hands the midweek editor the function it calls for its Weekend Meeting command; it has to be
    // set before the command is sent.
    CChristianLifeMinistryEditorDlg::SetWeekendMeetingEditor(RunWeekendMeetingEditor);
    // Monday 14 December 2026 to Sunday 3 January 2027 covers three weeks, so the first week has a
    // next one and the way forward and back stays inside the schedule.
    CChristianLifeMinistryEditorDlg& editor = NewEditor(Day(2026, 12, 14), Day(2027, 1, 3));
    CMidweekSchedule& schedule = editor.GetSchedule();
    ASSERT_GE(schedule.GetWeekCount(), 3);

    // Each opening of the editor is found by its title (the week's caption); each step arms the
    // next before it leaves, as the midweek editor opens the next one as soon as this one closes.
    const auto isEditor = [](const QString& title, bool same) {
        return [title, same](QWidget* w) {
            return dynamic_cast<CWeekendMeetingDlg*>(w) != nullptr && (title.isEmpty() || (w->windowTitle() == title) == same);
        };
    };
    bool finished = false;
    QString firstTitle;
    WhenModalShownMatching(isEditor(QString(), true), [&](QWidget* w) {
        auto& dlg = *dynamic_cast<CWeekendMeetingDlg*>(w);
        firstTitle = dlg.windowTitle();
        EXPECT_FALSE(dlg.GetDlgItem(IDC_WME_PREVIOUS_WEEK)->isEnabled());
        Choose(dlg, IDC_WME_CHAIRMAN, QStringLiteral("Adam"));
        dlg.GetDlgItemAs<QComboBox>(IDC_WME_READER)->setEditText(QStringLiteral("Ben"));
        Choose(dlg, IDC_WME_CONGREGATION, QStringLiteral("Home"));
        Choose(dlg, IDC_WME_SPEAKER, QStringLiteral("Brother A"));
        Choose(dlg, IDC_WME_THEME, QStringLiteral("030 \u2014 Love"));
        dlg.GetDlgItemAs<QComboBox>(IDC_WME_OPENING_SONG)->setCurrentIndex(9);
        // The second week: the first week's reader is in its history; back to the first.
        WhenModalShownMatching(isEditor(firstTitle, false), [&](QWidget* w2) {
            auto& second = *dynamic_cast<CWeekendMeetingDlg*>(w2);
            EXPECT_TRUE(second.GetDlgItem(IDC_WME_PREVIOUS_WEEK)->isEnabled());
            EXPECT_TRUE(second.GetDlgItemText(IDC_WME_CHAIRMAN).IsEmpty());
            // Ben was entered in the first week only and never confirmed with OK. Finding him here
            // shows that leaving with Next stored him in the schedule before the second editor was
            // opened.
            second.GetDlgItem(IDC_WME_READER)->setFocus();
            QApplication::processEvents();
            EXPECT_EQ(second.HistoryGrid()->GetItemText(1, 1), CString(u"Ben"));
            // The first week again: what was planned is there.
            WhenModalShownMatching(isEditor(firstTitle, true), [&](QWidget* w3) {
                auto& again = *dynamic_cast<CWeekendMeetingDlg*>(w3);
                EXPECT_EQ(again.GetDlgItemText(IDC_WME_CHAIRMAN), CString(u"Adam"));
                EXPECT_EQ(again.GetDlgItemText(IDC_WME_SPEAKER), CString(u"Brother A"));
                EXPECT_EQ(again.GetDlgItemAs<QComboBox>(IDC_WME_THEME)->currentText(), QStringLiteral("030 \u2014 Love"));
                // Set in the innermost step, so it can only become true after the way from week 0
                // to week 1 and back has been completed.
                finished = true;
                static_cast<QDialog&>(again).reject();
            });
            second.OnCommand(IDC_WME_PREVIOUS_WEEK);
        });
        dlg.OnCommand(IDC_WME_NEXT_WEEK);
    });
    editor.OnCommand(ID_WEEKEND_MEETING);
    // The checks below read what the chain of editors left in the schedule, so they must not start
    // before the third opening has run.
    ASSERT_TRUE(test_support::WaitUntil([&finished] { return finished; },
                                        QStringLiteral("the editor on the next week and back again")));
    EXPECT_EQ(schedule.m_nCurrentWeek, 0);

    const PublicTalkInfo& first = schedule.GetWeek(0)->PublicTalkInfo;
    EXPECT_EQ(first.PublicTalkChairman, CString(u"Adam"));
    EXPECT_EQ(first.WatchtowerReader, CString(u"Ben"));
    EXPECT_EQ(first.PublicTalkNumber, 30);
    EXPECT_EQ(first.WeekendSongOpen, 9);
    EXPECT_TRUE(editor.GetModifiedState().m_bModified);

    // The week's report data carries the weekend for the weekend schedule and worksheet.
    tinyxml2::XMLDocument document;
    // tinyxml2 nodes belong to the document that creates them. The root is created and inserted
    // first, and the week then writes its report data beneath it.
    tinyxml2::XMLElement* root = document.NewElement("Root");
    document.InsertEndChild(root);
    schedule.GetWeek(0)->WriteScheduleXml(0, document, root, schedule.GetWeek(0)->WeekDate, CString(u"December 14-20"),
                                          CString(u"December 17"), 0, false);
    tinyxml2::XMLPrinter printer;
    document.Print(&printer);
    const std::string xml = printer.CStr();
    EXPECT_NE(xml.find("<Chairman>Adam</Chairman>"), std::string::npos) << xml;
    EXPECT_NE(xml.find("<Reader>Ben</Reader>"), std::string::npos);
    // The speaker and the theme are looked for without element names, so these two checks hold
    // wherever in the week's data they are written.
    EXPECT_NE(xml.find("Brother A"), std::string::npos);
    EXPECT_NE(xml.find("Love"), std::string::npos);
}

TEST_F(WeekendMeetingEditor, ToolsHistoryBeyondTheScheduleMarksTheNamesPlannedLater)
{
    // Adam chaired before the schedule and is planned again in a week after it that only the
    // history file holds (saved from the next schedule); Ben has no such later week.
    m_files.WriteHistory(
        "<W20261130 WeekendMeeting=\"true\"><PublicTalkInfo><MeetingDate>2026-12-06</MeetingDate>"
        "<PublicTalkChairman>Adam</PublicTalkChairman></PublicTalkInfo></W20261130>"
        "<W20261207 WeekendMeeting=\"true\"><PublicTalkInfo><MeetingDate>2026-12-13</MeetingDate>"
        "<PublicTalkChairman>Ben</PublicTalkChairman></PublicTalkInfo></W20261207>"
        "<W20270111 WeekendMeeting=\"true\"><PublicTalkInfo><MeetingDate>2027-01-17</MeetingDate>"
        "<PublicTalkChairman>Adam</PublicTalkChairman></PublicTalkInfo></W20270111>");
    CChristianLifeMinistryEditorDlg::SetWeekendMeetingEditor(RunWeekendMeetingEditor);
    CChristianLifeMinistryEditorDlg& editor = NewEditor(Day(2026, 12, 14), Day(2027, 1, 3));
    // The checks on the pane are inside the callback and would be passed over in silence if no
    // editor opened; this flag turns that case into a failure.
    bool shown = false;
    WhenModalShownMatching([](QWidget* w) { return dynamic_cast<CWeekendMeetingDlg*>(w) != nullptr; },
                           [&](QWidget* w) {
        auto& dlg = *dynamic_cast<CWeekendMeetingDlg*>(w);
        shown = true;
        EXPECT_EQ(dlg.GetHistoryRole(), 0);
        CGridCtrl* grid = dlg.HistoryGrid();
        // The headings and one row for each name. Adam's later week adds no row of his own but
        // marks the one he has.
        ASSERT_EQ(grid->GetRowCount(), 3);
        // The name is read from each row, so the order of the two does not matter: Adam's mark
        // must be bold with image 2, Ben's plain with image 1.
        for (int row = 1; row < 3; ++row) {
            const bool adam = grid->GetItemText(row, 1) == CString(u"Adam");
            EXPECT_EQ(grid->GetModel()->GetCell(row, 2)->bold, adam) << row;
            EXPECT_EQ(grid->GetModel()->GetCell(row, 2)->image, adam ? 2 : 1) << row;
        }
        static_cast<QDialog&>(dlg).reject();
    });
    editor.OnCommand(ID_WEEKEND_MEETING);
    EXPECT_TRUE(shown);
}

}  // namespace weekend_meeting_editor_test
