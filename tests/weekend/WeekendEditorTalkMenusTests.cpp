// The weekend meeting editor's talk and speaker menus offscreen: what they offer and gray, adding a
// talk to a speaker, the notes of both talks, managing speakers, and moving and swapping the week's
// own talk and its away talks with other weeks of the schedule.
#include "midweek/data/ChristianLifeMinistryEntry.h"
#include "midweek/dialogs/SpeakerNotesImagesDlg.h"
#include "resources/dialogs/MidweekSmallDialogTemplates.h"
#include "resources/dialogs/WeekendMeetingTemplates.h"
#include "resources/dialogs/WeekendTalkTemplates.h"
#include "ui/DarkModeDateTimeCtrl.h"
#include "ui/EditTextDlg.h"
#include "ui/GridCtrl.h"
#include "ui/MyComboBox.h"
#include "weekend/MoveTalkDlg.h"
#include "weekend/SwapTalkDlg.h"
#include "weekend/WeekendMeetingDlg.h"

#include "support/TestDates.h"
#include "ui/LookChecks.h"
#include "ui/UiTestSupport.h"
#include "weekend/WeekendEditorFixture.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QContextMenuEvent>
#include <QMenu>
#include <QPointer>
#include <QPushButton>

namespace weekend_talk_menus_test {

using test_support::Day;
using weekend_editor_test::WeekendMeetingEditor;

// Every item of a menu, one line each: sub-menu items indented, "[off]" for a grayed item and
// "[img]" for one with a picture.
QStringList MenuLines(const QMenu* menu, const QString& indent = QString())
{
    // One line per action, in menu order; a sub-menu's items follow directly below their parent
    // and are indented two more spaces per level. The markers go on in a fixed order, so a gray
    // item with a picture reads "Manage [off] [img]", and the expected lists must spell it that
    // way.
    QStringList lines;
    for (const QAction* action : menu->actions()) {
        // A separator is handled first and skips the rest, so it gets neither text nor markers.
        if (action->isSeparator()) {
            lines << indent + QStringLiteral("--");
            continue;
        }
        QString line = indent + action->text();
        if (!action->isEnabled())
            line += QStringLiteral(" [off]");
        if (!action->icon().isNull())
            line += QStringLiteral(" [img]");
        lines << line;
        // The parent's own line is already in the list here. Recursing with a longer indent lets
        // the expected lists check nesting as well as order.
        if (action->menu())
            lines << MenuLines(action->menu(), indent + QStringLiteral("  "));
    }
    return lines;
}

// The editor's popups are read instead of run, for one test.
class ShownMenus
{
public:
    // The handler is a static of the dialog class, so it catches popups of whatever editor runs
    // while this object lives. It captures this, so the object must outlive each Run that opens a
    // menu.
    explicit ShownMenus(std::function<void(QMenu*)> also = nullptr)
    {
        CWeekendMeetingDlg::SetPopupMenuHandler([this, also](QMenu* menu, const QPoint&) {
            // Replaced at each popup, not appended: lines holds the last menu opened and stays as
            // it was when a command opens none.
            lines = MenuLines(menu);
            // Runs after lines is filled, while the menu still exists; the QMenu pointer should
            // not be kept past this call.
            if (also)
                also(menu);
        });
    }
    // Without this reset the static handler would go on pointing at a destroyed object, and the
    // next test's popup would write into it.
    ~ShownMenus() { CWeekendMeetingDlg::SetPopupMenuHandler(nullptr); }
    // A copy would have its own lines, while the installed handler went on filling the first
    // object's, and whichever was destroyed first would remove the handler for both.
    ShownMenus(const ShownMenus&) = delete;
    ShownMenus& operator=(const ShownMenus&) = delete;

    QStringList lines;
};

// Formats with the system's own date format and without the time, so the expected menu texts don't
// hard-code one date layout.
QString DateText(const COleDateTime& date)
{
    return date.Format(VAR_DATEVALUEONLY).ToQString();
}

// The next modal window of that kind gets the action.
template <typename Dialog>
void WhenShown(std::function<void(Dialog&)> action)
{
    // Call this before the command that opens the window: the command blocks in the modal loop
    // until the action has closed it. The action is held by value because WhenShown returns before
    // the window exists. The type test keeps the action from running on the editor itself or on
    // another modal window.
    WhenModalShownMatching([](QWidget* w) { return dynamic_cast<Dialog*>(w) != nullptr; },
                           [action](QWidget* w) { action(*dynamic_cast<Dialog*>(w)); });
}

// Finds a push button by control ID anywhere below the dialog and clicks it as a user would. Check
// boxes that are not QPushButtons are not found this way. A failed ASSERT leaves only this helper,
// so the calling test goes on after the recorded failure.
void Click(QWidget& dialog, int id)
{
    QPushButton* button = nullptr;
    for (QPushButton* candidate : dialog.findChildren<QPushButton*>()) {
        if (GetControlId(candidate) == id)
            button = candidate;
    }
    ASSERT_NE(button, nullptr) << id;
    button->click();
}

// Adds to the editor fixture a log of the "modified" calls and helpers to set up weeks, speakers
// and meeting days. Everything goes into m_request, m_weeks and m_library, and the tests do that
// before Run opens the editor on them.
class TalkMenus : public WeekendMeetingEditor
{
protected:
    TalkMenus()
    {
        // Logs each report that a schedule was changed, in order. Tests compare the whole list, so
        // an extra or a missing report fails too: one accepted move to an unreferenced week must
        // give exactly {true, false}.
        m_request.MarkModified = [this](bool open, bool referenced) { m_marks.emplace_back(open, referenced); };
    }
    // A week after the fixture's three: its Monday, its weekend meeting on the Sunday.
    CChristianLifeMinistryEntry& AddWeek()
    {
        // The fixture's last week starts on Monday 28 December, so the first added week starts on
        // 4 January and meets on Sunday 10 January, six days later.
        auto week = std::make_unique<CChristianLifeMinistryEntry>();
        week->WeekDate = m_weeks.back()->WeekDate + COleDateTimeSpan(7, 0, 0, 0);
        week->PublicTalkInfo.MeetingDate = week->WeekDate + COleDateTimeSpan(6, 0, 0, 0);
        // The request gets a plain pointer while m_weeks owns the week. This must come before the
        // move below, which leaves week null. Each week has its own allocation, so a returned
        // reference stays valid when later calls make the vector grow.
        m_request.Weeks.push_back(week.get());
        m_weeks.push_back(std::move(week));
        return *m_weeks.back();
    }
    // Sets only these four fields; confirmation, symposium, second speaker, exchange notes and
    // date stay as they were. Number 0 with an empty theme stands for a speaker without a chosen
    // talk.
    static void SetSpeaker(PublicTalkInfo& info, const char16_t* congregation, const char16_t* speaker, int number,
                           const char16_t* theme)
    {
        info.PublicTalkCongregation = congregation;
        info.PublicTalkSpeaker = speaker;
        info.PublicTalkNumber = number;
        info.PublicTalkTheme = theme;
    }
    // The day decides on which date of a week an away talk at that congregation falls: with 6, the
    // tests expect Saturdays such as 2 January 2027. Call it before the editor builds its menus.
    void SetCongregationDay(const char16_t* name, int day)
    {
        ToolsLib::CongregationPtr congregation;
        m_library->GetCongregation(name, congregation);
        ASSERT_TRUE(congregation);
        congregation->SetWeekendMeetingDay(day);
    }
    // Asks the library, not the editor's controls, so it shows whether a command really stored the
    // talk. False covers an unknown speaker as well as a speaker without that talk.
    bool SpeakerHasTalk(const char16_t* congregation, const char16_t* name, int number)
    {
        ToolsLib::SpeakerPtr speaker;
        m_library->GetSpeaker(congregation, name, speaker);
        return speaker && speaker->GetTalkInfo(number) != nullptr;
    }
    // Row 0 is the header, so away talk n of the record is in row n + 1: two talks give three
    // rows. The away menu works on the row that has the focus.
    static CGridCtrl* AwayGrid(CWeekendMeetingDlg& dlg) { return dlg.GetDlgItemAs<CGridCtrl>(IDC_WME_AWAY_TALKS); }

    // One pair per call of MarkModified, as (open, referenced); the second value follows the
    // changed week's Referenced flag.
    std::vector<std::pair<bool, bool>> m_marks;
};

// Follows the "add" item through the cases that decide whether it is active: the talk is already
// his, he lacks it, the theme is free text without a number, and a symposium, where each speaker
// has an item of his own.
TEST_F(TalkMenus, TalkMenusOfferAddingOnlyWhatTheSpeakerLacks)
{
    SetSpeaker(m_request.Record, u"Home", u"Brother A", 30, u"Love");
    ToolsLib::SpeakerPtr second;
    bool added = false;
    m_library->AddSpeaker(u"Home", u"Brother C", second, &added);
    // Brother C gets talk 12 and Brother A has 30, so choosing 12 below gives the two symposium
    // items different states, and choosing 7 makes both active.
    second->AddTalk(12, false);
    ShownMenus shown;
    Run([&](CWeekendMeetingDlg& dlg) {
        for (int id : {IDC_WME_SPEAKER_MENU, IDC_WME_TALK_MENU})
            EXPECT_TRUE(dlg.GetDlgItem(id)->isEnabled()) << id;
        EXPECT_FALSE(dlg.GetDlgItem(IDC_WME_SERVICE_TALK_MENU)->isEnabled()) << "no circuit overseer this week";

        const QString notes = QStringLiteral("Notes and Images [img]");
        // The first opening goes through the real button, to check that it is wired to the menu;
        // the later ones send the button's ID straight to OnCommand.
        Click(dlg, IDC_WME_TALK_MENU);
        EXPECT_EQ(dlg.GetMenuSource(), IDC_WME_TALK_MENU);
        EXPECT_EQ(shown.lines, (QStringList{QStringLiteral("Add to list of assigned talks [off]"), notes}))
            << "talk 30 is his already";
        Choose(dlg, IDC_WME_THEME, QStringLiteral("012 \u2014 Hope for the world"));
        dlg.OnCommand(IDC_WME_TALK_MENU);
        EXPECT_EQ(shown.lines, (QStringList{QStringLiteral("Add to list of assigned talks"), notes}));
        // Typed text matches no entry of the list, so there is no talk number to add and the item
        // turns gray although a speaker is set.
        dlg.GetDlgItemAs<QComboBox>(IDC_WME_THEME)->setEditText(QStringLiteral("A theme of our own"));
        dlg.OnCommand(IDC_WME_TALK_MENU);
        EXPECT_EQ(shown.lines.front(), QStringLiteral("Add to list of assigned talks [off]")) << "no talk to add";

        // A symposium: each speaker's own list decides.
        dlg.CheckDlgButton(IDC_WME_SYMPOSIUM, BST_CHECKED);
        // Written straight into the dialog's record. The menu is built anew at each opening, so
        // the next one already reflects it.
        dlg.Record().PublicTalkSpeaker2 = u"Brother C";
        Choose(dlg, IDC_WME_THEME, QStringLiteral("012 \u2014 Hope for the world"));
        dlg.OnCommand(IDC_WME_TALK_MENU);
        EXPECT_EQ(shown.lines, (QStringList{QStringLiteral("Add to list of assigned talks (Speaker 1)"),
                                            QStringLiteral("Add to list of assigned talks (Speaker 2) [off]"), notes}));
        Choose(dlg, IDC_WME_THEME, QStringLiteral("007 \u2014 Mercy"));
        dlg.OnCommand(IDC_WME_TALK_MENU);
        EXPECT_EQ(shown.lines, (QStringList{QStringLiteral("Add to list of assigned talks (Speaker 1)"),
                                            QStringLiteral("Add to list of assigned talks (Speaker 2)"), notes}));
        // Talk 7 is still selected and was on offer to speaker 2 a moment ago, so the gray item
        // now comes from the missing name alone.
        dlg.Record().PublicTalkSpeaker2.Empty();
        dlg.OnCommand(IDC_WME_TALK_MENU);
        EXPECT_EQ(shown.lines[1], QStringLiteral("Add to list of assigned talks (Speaker 2) [off]"));

        // The service talk's button: notes only.
        dlg.OnCommand(IDC_WME_SERVICE_TALK_MENU);
        // The button is gray in this week, but OnCommand doesn't pass through the button, so the
        // menu's content can still be read.
        EXPECT_EQ(shown.lines, QStringList{notes});
        // Closes the editor so that Run can return. The call goes through the QDialog base, where
        // reject is public, and is virtual, so an override in the dialog still runs.
        static_cast<QDialog&>(dlg).reject();
    });

    // The flag is set on the request between two runs, so a new editor is opened to see its effect
    // on the button.
    m_request.CircuitOverseerWeek = true;
    Run([](CWeekendMeetingDlg& dlg) {
        EXPECT_TRUE(dlg.GetDlgItem(IDC_WME_SERVICE_TALK_MENU)->isEnabled());
        static_cast<QDialog&>(dlg).reject();
    });
}

// A right click in the talk history grid, as the mouse sends it to the grid's viewport.
void RightClickCell(CGridCtrl& grid, int row, int col)
{
    // The cell's centre is in viewport coordinates, which is why the event goes to the viewport
    // and not to the grid. sendEvent delivers at once, so a test can check the result on the next
    // line.
    const QPoint at = grid.GetCellRect(row, col).center();
    QContextMenuEvent event(QContextMenuEvent::Mouse, at, grid.viewport()->mapToGlobal(at));
    QApplication::sendEvent(grid.viewport(), &event);
}

// The same row is clicked in two columns: the bold number in column 0 opens nothing, the date in
// column 1 opens the menu. A number that is not bold, in row 2, opens it as well.
TEST_F(TalkMenus, RightClickInTheTalkHistoryOpensTheTalkMenuExceptOnTheSpeakersNumbers)
{
    SetSpeaker(m_request.Record, u"Home", u"Brother A", 30, u"Love");
    int popups = 0;
    // Counts popups, since shown.lines keeps its old content and could not prove that a click
    // opened nothing.
    ShownMenus shown([&popups](QMenu*) { ++popups; });
    Run([&](CWeekendMeetingDlg& dlg) {
        CGridCtrl* grid = dlg.TalkHistoryGrid();
        ASSERT_NE(grid, nullptr);
        ASSERT_GE(grid->GetRowCount(), 3);
        // The clicks below rely on this order: row 0 is the header and row 1 holds the speaker's
        // own talk 30.
        ASSERT_TRUE(grid->GetModel()->GetCell(1, 0)->bold) << "talk 30 is his, on top";
        RightClickCell(*grid, 1, 0);
        EXPECT_EQ(popups, 0) << "a highlighted number opens nothing";
        RightClickCell(*grid, 2, 0);
        EXPECT_EQ(popups, 1);
        EXPECT_EQ(dlg.GetMenuSource(), IDC_WME_TALK_MENU);
        EXPECT_EQ(shown.lines.back(), QStringLiteral("Notes and Images [img]"));
        RightClickCell(*grid, 1, 1);
        EXPECT_EQ(popups, 2) << "the date cell of his talk is not highlighted";
        static_cast<QDialog&>(dlg).reject();
    });
}

// Answers the question first with No, then with Yes, and checks the library, the theme list and
// the history grid after the talk is added. The second part adds a talk to speaker 2 and checks
// that speaker 1's lists don't take it over.
TEST_F(TalkMenus, AddsTheSelectedTalkToTheSpeakerAndTheListsFollow)
{
    SetSpeaker(m_request.Record, u"Home", u"Brother A", 0, u"");
    ToolsLib::SpeakerPtr second;
    bool added = false;
    m_library->AddSpeaker(u"Home", u"Brother C", second, &added);
    ScriptedMessageBoxes boxes;
    Run([&](CWeekendMeetingDlg& dlg) {
        auto* themes = dlg.GetDlgItemAs<CMyComboBox>(IDC_WME_THEME);
        Choose(dlg, IDC_WME_THEME, QStringLiteral("012 \u2014 Hope for the world"));
        // One scripted answer for the one question the next command asks.
        boxes.answers = {IDNO};
        // 6406 adds the selected talk to the first speaker; 7128, further down, does it for
        // speaker 2 of a symposium.
        dlg.OnCommand(6406);
        EXPECT_FALSE(SpeakerHasTalk(u"Home", u"Brother A", 12));
        boxes.answers = {IDYES};
        dlg.OnCommand(6406);
        EXPECT_TRUE(SpeakerHasTalk(u"Home", u"Brother A", 12));
        // The keys are the talks marked as the speaker's own: 30 from the start and now 12. Adding
        // must refresh this map, the order of the items and the grid together.
        EXPECT_EQ(themes->m_mapHighlight, (std::map<int, bool>{{12, false}, {30, false}}));
        EXPECT_EQ(themes->itemText(0), QStringLiteral("012 \u2014 Hope for the world")) << "his talks come first";
        EXPECT_EQ(themes->itemText(1), QStringLiteral("030 \u2014 Love"));
        // The list is put into a new order, which must not lose the selection.
        EXPECT_EQ(themes->currentText(), QStringLiteral("012 \u2014 Hope for the world"));
        // With the header in row 0, his two talks take rows 1 and 2; row 2 is bold only if the
        // grid was refreshed after the talk was added.
        EXPECT_TRUE(dlg.TalkHistoryGrid()->GetModel()->GetCell(2, 0)->bold) << "the talk history grid follows";

        // Speaker 2 of a symposium gets the talk; the lists stay speaker 1's.
        dlg.CheckDlgButton(IDC_WME_SYMPOSIUM, BST_CHECKED);
        dlg.Record().PublicTalkSpeaker2 = u"Brother C";
        Choose(dlg, IDC_WME_THEME, QStringLiteral("007 \u2014 Mercy"));
        boxes.answers = {IDYES};
        dlg.OnCommand(7128);
        EXPECT_TRUE(SpeakerHasTalk(u"Home", u"Brother C", 7));
        EXPECT_FALSE(SpeakerHasTalk(u"Home", u"Brother A", 7));
        // The highlight belongs to speaker 1, so talk 7, just given to Brother C, must not appear
        // in it.
        EXPECT_EQ(themes->m_mapHighlight.count(7), 0u);
        static_cast<QDialog&>(dlg).reject();
    });
    // Three commands, three questions: No, Yes and Yes. The declined one counts too.
    ASSERT_EQ(boxes.asked.size(), 3);
    EXPECT_EQ(boxes.asked[0],
              QStringLiteral("Are you sure you want to add talk number 12 to the currently selected speaker?"));
}

// Sets up weeks with different events and compares both menus in full. The week's own talk needs a
// free local Sunday, while an away talk follows the other congregation's day, so the two menus
// offer different weeks.
TEST_F(TalkMenus, SpeakerMenusOfferTheOtherWeeksThatCanTakeTheTalk)
{
    SetCongregationDay(u"North", 6);
    // A referenced week shows a picture beside its date, in the move list and in the swap list.
    m_weeks[0]->Referenced = true;
    SetSpeaker(m_weeks[0]->PublicTalkInfo, u"Home", u"Brother A", 30, u"Love");
    m_weeks[2]->PublicTalkInfo.AwayTalks = {
        AwayTalk{u"Brother A", u"North", u"30", u"", Day(2027, 1, 2), {}, false, false}};
    CChristianLifeMinistryEntry& memorialMidweek = AddWeek();  // Monday 4 January
    memorialMidweek.SpecialEvent = memorialMidweek.Memorial = true;
    // A Wednesday: this week keeps its Sunday meeting, so 10 January stays on offer for the home
    // talk.
    memorialMidweek.SpecialEventDate = Day(2027, 1, 6);
    CChristianLifeMinistryEntry& memorialSunday = AddWeek();
    memorialSunday.SpecialEvent = memorialSunday.Memorial = true;
    // A Sunday: the memorial takes the place of the weekend meeting, so 17 January is missing from
    // the home menu, while North's Saturday, the 16th, stays in the away menu.
    memorialSunday.SpecialEventDate = Day(2027, 1, 17);
    CChristianLifeMinistryEntry& assembly = AddWeek();
    assembly.SpecialEvent = true;
    assembly.SpecialEventDate = Day(2027, 1, 24);
    // An away talk without a number: the swap list still offers it, but with "<Provide
    // information>" in place of name and number.
    assembly.PublicTalkInfo.AwayTalks = {AwayTalk{u"Brother A", u"North", u"", u"", Day(2027, 1, 23), {}, false, false}};
    m_request.Record.AwayTalks = {AwayTalk{u"Brother A", u"North", u"12", u"", Day(2026, 12, 26), {}, false, false}};

    const QString provide = QStringLiteral(" <Provide information>");
    ShownMenus shown;
    Run([&](CWeekendMeetingDlg& dlg) {
        // The week's own talk: to the local Sunday of weeks that have a weekend meeting.
        dlg.OnCommand(IDC_WME_SPEAKER_MENU);
        // The edited week's own Sunday, 27 December, is not a target, and 17 and 24 January are
        // left out for their events. The swap list has the same three weeks, including those that
        // have no speaker yet.
        EXPECT_EQ(shown.lines,
                  (QStringList{
                      QStringLiteral("Move Assignment [img]"),
                      QStringLiteral("  ") + DateText(Day(2026, 12, 20)) + QStringLiteral(" [img]"),
                      QStringLiteral("  ") + DateText(Day(2027, 1, 3)),
                      QStringLiteral("  ") + DateText(Day(2027, 1, 10)),
                      QStringLiteral("Swap Assignment [img]"),
                      QStringLiteral("  ") + DateText(Day(2026, 12, 20)) + QStringLiteral(" Brother A (Home) #30 [img]"),
                      QStringLiteral("  ") + DateText(Day(2027, 1, 3)) + provide,
                      QStringLiteral("  ") + DateText(Day(2027, 1, 10)) + provide,
                      QStringLiteral("--"),
                      QStringLiteral("Manage [off] [img]"),
                      QStringLiteral("--"),
                      QStringLiteral("Exchange Notes"),
                  }))
            << shown.lines.join(u'\n').toStdString();

        // The away talk: to North's Saturday of every other week, and exchanged with other away talks.
        AwayGrid(dlg)->SetFocusCell(1, 0);
        // The second argument asks for the away talk's menu, which takes its talk from the row
        // focused just before.
        dlg.ShowSpeakerMenu(QPoint(), true);
        // The move list has all five other weeks, even those whose Sunday is taken by an event.
        // The swap list has only the weeks with an away talk to give back, 2 and 23 January. There
        // is no Manage item here.
        EXPECT_EQ(shown.lines,
                  (QStringList{
                      QStringLiteral("Move Assignment [img]"),
                      QStringLiteral("  ") + DateText(Day(2026, 12, 19)) + QStringLiteral(" [img]"),
                      QStringLiteral("  ") + DateText(Day(2027, 1, 2)),
                      QStringLiteral("  ") + DateText(Day(2027, 1, 9)),
                      QStringLiteral("  ") + DateText(Day(2027, 1, 16)),
                      QStringLiteral("  ") + DateText(Day(2027, 1, 23)),
                      QStringLiteral("Swap Assignment [img]"),
                      QStringLiteral("  ") + DateText(Day(2027, 1, 2)) + QStringLiteral(" Brother A (North) #30"),
                      QStringLiteral("  ") + DateText(Day(2027, 1, 23)) + provide,
                      QStringLiteral("--"),
                      QStringLiteral("Exchange Notes"),
                  }))
            << shown.lines.join(u'\n').toStdString();
        static_cast<QDialog&>(dlg).reject();
    });
}

TEST_F(TalkMenus, ManageListsTheCongregationsSpeakersAndTheListsFollowAChange)
{
    SetSpeaker(m_request.Record, u"North", u"Visiting B", 0, u"");
    ShownMenus shown;
    ScriptedMessageBoxes boxes;
    Run([&](CWeekendMeetingDlg& dlg) {
        dlg.OnCommand(IDC_WME_SPEAKER_MENU);
        // The exact text also proves that Manage is active, as a gray one would read "Manage [off]
        // [img]". A missing line gives -1, which the ASSERT catches before mid() uses the index.
        const qsizetype manage = shown.lines.indexOf(QStringLiteral("Manage [img]"));
        ASSERT_GE(manage, 0) << shown.lines.join(u'\n').toStdString();
        EXPECT_EQ(shown.lines.mid(manage + 1, 8),
                  (QStringList{QStringLiteral("  Add"), QStringLiteral("  Edit"), QStringLiteral("    Visiting B"),
                               QStringLiteral("  Delete"), QStringLiteral("    Visiting B"), QStringLiteral("  --"),
                               QStringLiteral("  Change Congregation"), QStringLiteral("    Visiting B")}));
        boxes.answers = {IDYES};
        // Deletes the congregation's only speaker, Visiting B, after the question is answered with
        // Yes.
        dlg.OnCommand(31300);
        EXPECT_EQ(boxes.asked.value(0), QStringLiteral("Are you sure you want to delete this speaker?"));
        // Starts out empty and stays so when the library no longer finds the name.
        ToolsLib::SpeakerPtr gone;
        m_library->GetSpeaker(u"North", u"Visiting B", gone);
        EXPECT_FALSE(gone);
        // Only the blank entry is left, so the open editor rebuilt its speaker list after the
        // deletion.
        EXPECT_EQ(Items(dlg.GetDlgItemAs<QComboBox>(IDC_WME_SPEAKER)), QStringList{QString()});
        static_cast<QDialog&>(dlg).reject();
    });
}

// Covers one move from start to end: the command without a menu, a cancelled move, an accepted one
// with a time of its own, and the same command again. The talk replaces the one in the target
// week, while each week keeps its own exchange notes.
TEST_F(TalkMenus, MovingTheHomeTalkFillsTheOtherWeekAndEmptiesThisOne)
{
    SetSpeaker(m_request.Record, u"North", u"Visiting B", 12, u"Hope for the world");
    m_request.Record.PublicTalkConfirmed = true;
    m_request.Record.ExchangeNotes = u"ours";
    SetSpeaker(m_weeks[2]->PublicTalkInfo, u"Home", u"Brother A", 30, u"Love");
    m_weeks[2]->PublicTalkInfo.ExchangeNotes = u"theirs";
    // A copy, not a reference: after the cancelled move it is compared with the live week, which
    // would otherwise be compared with itself.
    const PublicTalkInfo before = m_weeks[2]->PublicTalkInfo;
    ShownMenus shown;
    ScriptedMessageBoxes boxes;
    const int result = Run([&](CWeekendMeetingDlg& dlg) {
        // The move commands count through the targets of the last menu shown. Before one is opened
        // there are no targets, so the command only reports an error.
        dlg.OnMoveTalk(4201);
        EXPECT_EQ(boxes.asked.value(0), QStringLiteral("Move talk: Invalid menu item ID")) << "no menu yet";
        dlg.OnCommand(IDC_WME_SPEAKER_MENU);

        // No: nothing changes.
        WhenShown<CMoveTalkAssignmentDlg>([](CMoveTalkAssignmentDlg& move) { Click(move, IDCANCEL); });
        // 4200 is the first target, 20 December, and 4201 the second, 3 January, because the
        // edited week is not counted. Cancelling leaves the menu's targets in place, so the same
        // command works again below.
        dlg.OnMoveTalk(4201);
        EXPECT_EQ(m_weeks[2]->PublicTalkInfo, before);
        EXPECT_FALSE(dlg.IsCloseButtonShown());

        WhenShown<CMoveTalkAssignmentDlg>([](CMoveTalkAssignmentDlg& move) {
            EXPECT_EQ(move.GetDlgItemText(IDC_MOVE_SPEAKER), CString(u"Visiting B"));
            EXPECT_EQ(move.GetDlgItemText(IDC_MOVE_TALK_NUMBER), CString(u"12"));
            EXPECT_EQ(move.GetDlgItemAs<DarkModeTools::CDarkModeDateTimeCtrl>(IDC_MOVE_TARGET_DATE)->date(),
                      QDate(2027, 1, 3));
            // Ticked before the time is set, so that 15:30 is taken as this meeting's own time;
            // OverrideTime and MeetingTime are both checked afterwards.
            move.GetDlgItemAs<QAbstractButton>(IDC_MOVE_OVERRIDE_TIME)->click();
            move.GetDlgItemAs<DarkModeTools::CDarkModeDateTimeCtrl>(IDC_MOVE_TIME)->setTime(QTime(15, 30));
            Click(move, IDOK);
        });
        dlg.OnMoveTalk(4201);
        // A reference to the live week, which the move changes at once, before the editor is
        // closed.
        const PublicTalkInfo& target = m_weeks[2]->PublicTalkInfo;
        EXPECT_EQ(target.PublicTalkSpeaker, CString(u"Visiting B"));
        EXPECT_EQ(target.PublicTalkCongregation, CString(u"North"));
        EXPECT_EQ(target.PublicTalkNumber, 12);
        EXPECT_EQ(target.PublicTalkTheme, CString(u"Hope for the world")) << "the theme goes with its talk";
        EXPECT_TRUE(target.PublicTalkConfirmed);
        EXPECT_EQ(target.MeetingDate, Day(2027, 1, 3));
        EXPECT_TRUE(target.OverrideTime);
        // Compared as minutes since midnight, 15 * 60 + 30 = 930, so hour and minute are checked
        // in one step.
        EXPECT_EQ(target.MeetingTime.GetHour() * 60 + target.MeetingTime.GetMinute(), 15 * 60 + 30);
        EXPECT_EQ(target.ExchangeNotes, CString(u"theirs"));

        EXPECT_EQ(dlg.GetDlgItemText(IDC_WME_CONGREGATION), CString());
        EXPECT_EQ(dlg.GetDlgItemText(IDC_WME_SPEAKER), CString());
        EXPECT_EQ(dlg.GetDlgItemAs<QComboBox>(IDC_WME_THEME)->currentText(), QString());
        EXPECT_EQ(dlg.IsDlgButtonChecked(IDC_WME_CONFIRMED), BST_UNCHECKED);
        EXPECT_TRUE(dlg.IsCloseButtonShown());
        // Only the accepted move is reported; the error and the cancelled window add nothing.
        EXPECT_EQ(m_marks, (std::vector<std::pair<bool, bool>>{{true, false}}));

        // The menu that moved the talk is used up.
        dlg.OnMoveTalk(4201);
        EXPECT_EQ(boxes.asked.value(1), QStringLiteral("Move talk: Invalid menu item ID"));
        static_cast<QDialog&>(dlg).reject();
    });
    // The editor was closed with reject(), yet the result is IDOK. The talk is already in the
    // other week, so dropping this week's changes would leave it in both.
    EXPECT_EQ(result, IDOK) << "Cancel keeps the changes once another week changed";
    const PublicTalkInfo& record = m_request.Record;
    EXPECT_TRUE(record.PublicTalkSpeaker.IsEmpty());
    EXPECT_TRUE(record.PublicTalkCongregation.IsEmpty());
    EXPECT_EQ(record.PublicTalkNumber, 0);
    EXPECT_TRUE(record.PublicTalkTheme.IsEmpty());
    EXPECT_FALSE(record.PublicTalkConfirmed) << "no confirmed talk is left behind";
    EXPECT_EQ(record.ExchangeNotes, CString(u"ours"));
}

// The question names the talk the list shows, also one chosen after the window opened.
TEST_F(TalkMenus, MoveQuestionNamesTheTalkJustChosen)
{
    // The record starts with number 0, so the 12 in the window can only come from the theme chosen
    // while the editor is open.
    SetSpeaker(m_request.Record, u"North", u"Visiting B", 0, u"");
    ShownMenus shown;
    Run([&](CWeekendMeetingDlg& dlg) {
        Choose(dlg, IDC_WME_THEME, QStringLiteral("012 — Hope for the world"));
        dlg.OnCommand(IDC_WME_SPEAKER_MENU);
        WhenShown<CMoveTalkAssignmentDlg>([](CMoveTalkAssignmentDlg& move) {
            EXPECT_EQ(move.GetDlgItemText(IDC_MOVE_TALK_NUMBER), CString(u"12"));
            Click(move, IDCANCEL);
        });
        dlg.OnMoveTalk(4201);
        static_cast<QDialog&>(dlg).reject();
    });
}

// Swaps a single speaker with a symposium, first declined and then accepted. Second speaker,
// symposium flag and confirmation cross over with the talk, while the meeting date and the
// exchange notes stay with their week.
TEST_F(TalkMenus, SwappingHomeTalksTakesTheSymposiumAcross)
{
    SetSpeaker(m_request.Record, u"North", u"Visiting B", 12, u"Hope for the world");
    PublicTalkInfo& other = m_weeks[2]->PublicTalkInfo;
    SetSpeaker(other, u"Home", u"Brother A", 30, u"Love");
    other.PublicTalkSymposium = true;
    other.PublicTalkSpeaker2 = u"Brother C";
    other.PublicTalkConfirmed = true;
    other.ExchangeNotes = u"theirs";
    m_weeks[2]->Referenced = true;
    // A copy taken before the editor runs, as other is a reference to the live week. It serves the
    // unchanged check after No and the date check after Yes.
    const PublicTalkInfo before = other;
    ShownMenus shown;
    ScriptedMessageBoxes boxes;
    const int result = Run([&](CWeekendMeetingDlg& dlg) {
        dlg.OnCommand(IDC_WME_SPEAKER_MENU);
        ASSERT_TRUE(shown.lines.contains(QStringLiteral("  ") + DateText(Day(2027, 1, 3))
                                         + QStringLiteral(" Brother A / Brother C (Home) #30 [img]")))
            << shown.lines.join(u'\n').toStdString();

        WhenShown<CSwapTalkAssignmentsDlg>([](CSwapTalkAssignmentsDlg& swap) {
            EXPECT_EQ(swap.GetDlgItemText(IDC_MOVE_SPEAKER), CString(u"Visiting B"));
            EXPECT_EQ(swap.GetDlgItemText(IDC_SWAP_TARGET_SPEAKER2), CString(u"Brother C"));
            EXPECT_EQ(swap.IsDlgButtonChecked(IDC_SWAP_TARGET_SYMPOSIUM), BST_CHECKED);
            Click(swap, IDNO);
        });
        // Swap commands count from 4250 as move commands do from 4200. The week of 20 December
        // takes 4250 although it has no speaker, so 3 January is 4251.
        dlg.OnSwapTalk(4251);
        EXPECT_EQ(other, before);
        EXPECT_FALSE(dlg.IsCloseButtonShown());

        WhenShown<CSwapTalkAssignmentsDlg>([](CSwapTalkAssignmentsDlg& swap) { Click(swap, IDYES); });
        dlg.OnSwapTalk(4251);
        EXPECT_EQ(dlg.GetDlgItemText(IDC_WME_CONGREGATION), CString(u"Home"));
        EXPECT_EQ(dlg.GetDlgItemText(IDC_WME_SPEAKER), CString(u"Brother A"));
        EXPECT_EQ(dlg.IsDlgButtonChecked(IDC_WME_SYMPOSIUM), BST_CHECKED);
        EXPECT_TRUE(dlg.GetDlgItem(IDC_WME_SYMPOSIUM_BUTTON)->isEnabled());
        EXPECT_EQ(dlg.IsDlgButtonChecked(IDC_WME_CONFIRMED), BST_CHECKED);
        auto* themes = dlg.GetDlgItemAs<CMyComboBox>(IDC_WME_THEME);
        EXPECT_EQ(themes->currentText(), QStringLiteral("030 \u2014 Love"));
        // The list was sorted for Visiting B before; the first item shows that it was rebuilt for
        // the speaker who came in.
        EXPECT_EQ(themes->itemText(0), QStringLiteral("030 \u2014 Love")) << "Brother A's talks lead the list";

        EXPECT_EQ(other.PublicTalkSpeaker, CString(u"Visiting B"));
        EXPECT_EQ(other.PublicTalkCongregation, CString(u"North"));
        EXPECT_EQ(other.PublicTalkNumber, 12);
        // The edited week had no symposium, so the flag and the second name must be cleared in the
        // other week, not just left unset in the copy.
        EXPECT_FALSE(other.PublicTalkSymposium);
        EXPECT_TRUE(other.PublicTalkSpeaker2.IsEmpty());
        EXPECT_FALSE(other.PublicTalkConfirmed);
        EXPECT_EQ(other.MeetingDate, before.MeetingDate);
        EXPECT_EQ(other.ExchangeNotes, CString(u"theirs"));
        EXPECT_TRUE(dlg.IsCloseButtonShown());

        dlg.OnSwapTalk(4251);
        EXPECT_EQ(boxes.asked.value(0), QStringLiteral("Swap talk: Invalid menu item ID")) << "the menu is used up";
        static_cast<QDialog&>(dlg).reject();
    });
    EXPECT_EQ(result, IDOK);
    EXPECT_EQ(m_request.Record.PublicTalkSpeaker2, CString(u"Brother C"));
    EXPECT_TRUE(m_request.Record.PublicTalkSymposium);
    EXPECT_EQ(m_request.Record.PublicTalkNumber, 30);
    // One pair for the accepted swap and none for the declined one; the second value is true
    // because the target week was marked Referenced above.
    EXPECT_EQ(m_marks, (std::vector<std::pair<bool, bool>>{{true, true}})) << "the other week is referenced";
}

// Exchanges the first away talk with another week's, then moves the second one away. A swap leaves
// the exchange notes in their week, while a move takes them along with the talk.
TEST_F(TalkMenus, AwayTalksSwapKeepingTheirNotesAndMoveToAnotherWeek)
{
    SetCongregationDay(u"North", 6);
    m_request.Record.AwayTalks = {
        AwayTalk{u"Brother A", u"North", u"12", u"ours", Day(2026, 12, 26), {}, false, false},
        AwayTalk{u"Brother A", u"North", u"30", u"second", Day(2026, 12, 26), {}, false, false}};
    m_weeks[2]->PublicTalkInfo.AwayTalks = {
        AwayTalk{u"Brother C", u"South", u"45", u"theirs", Day(2027, 1, 2), COleDateTime(1899, 12, 30, 17, 0, 0), true, true}};
    ShownMenus shown;
    const int result = Run([&](CWeekendMeetingDlg& dlg) {
        CGridCtrl* grid = AwayGrid(dlg);
        ASSERT_EQ(grid->GetRowCount(), 3);
        grid->SetFocusCell(1, 0);
        dlg.ShowSpeakerMenu(QPoint(), true);
        WhenShown<CSwapTalkAssignmentsDlg>([](CSwapTalkAssignmentsDlg& swap) {
            EXPECT_EQ(swap.GetDlgItemText(IDC_MOVE_TALK_NUMBER), CString(u"12"));
            EXPECT_EQ(swap.GetDlgItemText(IDC_SWAP_TARGET_SPEAKER), CString(u"Brother C"));
            Click(swap, IDYES);
        });
        // 4250 is the January week here: the first week has no away talk, so the swap list starts
        // with the one that has.
        dlg.OnSwapTalk(4250);
        const AwayTalk& mine = dlg.GetRecord().AwayTalks[0];
        const AwayTalk& theirs = m_weeks[2]->PublicTalkInfo.AwayTalks[0];
        // Everything but the notes has changed places, the date included: the edited week now
        // holds a talk dated 2 January. The home swap differs, as there each week keeps its
        // meeting date.
        EXPECT_EQ(mine, (AwayTalk{u"Brother C", u"South", u"45", u"ours", Day(2027, 1, 2),
                                  COleDateTime(1899, 12, 30, 17, 0, 0), true, true}));
        EXPECT_EQ(theirs, (AwayTalk{u"Brother A", u"North", u"12", u"theirs", Day(2026, 12, 26), {}, false, false}));

        // The second one moves to North's Saturday in the first week.
        grid->SetFocusCell(2, 0);
        // A fresh menu is needed, since the swap used up the last one and the focus is now on
        // another talk.
        dlg.ShowSpeakerMenu(QPoint(), true);
        WhenShown<CMoveTalkAssignmentDlg>([](CMoveTalkAssignmentDlg& move) {
            EXPECT_EQ(move.GetDlgItemText(IDC_MOVE_TALK_NUMBER), CString(u"30"));
            Click(move, IDOK);
        });
        // Unlike a swap, a move needs no away talk in the target week, so 4200 is the first week
        // and the date becomes North's Saturday there, 19 December.
        dlg.OnMoveTalk(4200);
        ASSERT_EQ(m_weeks[0]->PublicTalkInfo.AwayTalks.size(), 1u);
        const AwayTalk& moved = m_weeks[0]->PublicTalkInfo.AwayTalks[0];
        EXPECT_EQ(moved.ExchangeNotes, CString(u"second"));
        EXPECT_EQ(moved.MeetingDate, Day(2026, 12, 19));
        ASSERT_EQ(dlg.GetRecord().AwayTalks.size(), 1u);
        // The header and the one talk left: the row of the moved talk is gone from the open grid.
        EXPECT_EQ(grid->GetRowCount(), 2);
        EXPECT_TRUE(dlg.IsCloseButtonShown());
        static_cast<QDialog&>(dlg).reject();
    });
    EXPECT_EQ(result, IDOK);
    ASSERT_EQ(m_request.Record.AwayTalks.size(), 1u);
    EXPECT_EQ(m_request.Record.AwayTalks[0].Speaker, CString(u"Brother C"));
    // One report for the swap and one for the move, both to weeks that are not referenced.
    EXPECT_EQ(m_marks, (std::vector<std::pair<bool, bool>>{{true, false}, {true, false}}));
}

// Edits four kinds of notes in one session: service talk, public talk, the week's exchange notes
// and an away talk's exchange notes. The record is checked only after the editor is closed with
// OK.
TEST_F(TalkMenus, NotesOfEachTalkAndTheExchangeNotes)
{
    m_request.CircuitOverseerWeek = true;
    m_request.Record.PublicTalkSpeakerNotes = u"public";
    m_request.Record.ServiceTalkSpeakerNotes = u"service";
    m_request.Record.ExchangeNotes = u"old";
    m_request.Record.AwayTalks = {AwayTalk{u"Brother A", u"North", u"12", u"away", Day(2026, 12, 26), {}, false, false}};
    ShownMenus shown;
    const int result = Run([&](CWeekendMeetingDlg& dlg) {
        dlg.OnCommand(IDC_WME_SERVICE_TALK_MENU);
        WhenShown<CSpeakerNotesImagesDlg>([](CSpeakerNotesImagesDlg& notes) {
            EXPECT_EQ(notes.GetDlgItemText(IDC_NOTES_EDIT), CString(u"service"));
            notes.SetDlgItemText(IDC_NOTES_EDIT, CString(u"service new"));
            Click(notes, IDOK);
        });
        // The same command serves both talks; the menu opened last decides whose notes appear.
        // That is why each use follows its own menu, and why the first text in the window is
        // checked.
        dlg.OnCommand(33066);
        dlg.OnCommand(IDC_WME_TALK_MENU);
        WhenShown<CSpeakerNotesImagesDlg>([](CSpeakerNotesImagesDlg& notes) {
            EXPECT_EQ(notes.GetDlgItemText(IDC_NOTES_EDIT), CString(u"public"));
            notes.SetDlgItemText(IDC_NOTES_EDIT, CString(u"dropped"));
            // Cancel must drop the typed text, so the record still reads "public" at the end.
            Click(notes, IDCANCEL);
        });
        dlg.OnCommand(33066);

        const struct {
            UINT command;
            const char16_t* was;
            const char16_t* now;
        } exchanges[] = {{7170, u"old", u"new"}, {7171, u"away", u"away new"}};
        // 7170 edits the exchange notes of the week and 7171 those of the away talk in the focused
        // row. The expected old texts, "old" and "away", show that each command reaches its own
        // notes.
        for (const auto& exchange : exchanges) {
            const CString was(exchange.was);
            const CString now(exchange.now);
            const UINT command = exchange.command;
            WhenShown<CEditTextDlg>([was, now](CEditTextDlg& edit) {
                EXPECT_EQ(edit.GetDlgItemText(IDC_EDIT_TEXT), was);
                const QWidget* insertDate = edit.GetDlgItem(IDC_EDIT_TEXT_INSERT_DATE);
                // Passes whether the window has no such button or has it hidden.
                EXPECT_TRUE(!insertDate || !insertDate->isVisible());
                edit.SetDlgItemText(IDC_EDIT_TEXT, now);
                Click(edit, IDOK);
            });
            // Row 1 is the only away talk; 7171 needs the focus there, and setting it does no harm
            // to 7170.
            AwayGrid(dlg)->SetFocusCell(1, 0);
            dlg.OnCommand(command);
        }
        dlg.OnCommand(IDOK);
    });
    EXPECT_EQ(result, IDOK);
    EXPECT_EQ(m_request.Record.ServiceTalkSpeakerNotes, CString(u"service new"));
    EXPECT_EQ(m_request.Record.PublicTalkSpeakerNotes, CString(u"public"));
    EXPECT_EQ(m_request.Record.ExchangeNotes, CString(u"new"));
    EXPECT_EQ(m_request.Record.AwayTalks[0].ExchangeNotes, CString(u"away new"));
}

// The parameter is true for the dark look and false for the light one.
class TalkMenusLook : public TalkMenus, public ::testing::WithParamInterface<bool>
{
};

TEST_P(TalkMenusLook, OpenMenusReadWell)
{
    const bool dark = GetParam();
    // Set before the editor and its menus are created, and kept until the test ends, so that they
    // are painted in the look being tested.
    ScopedUiLook look(dark);
    SetSpeaker(m_request.Record, u"North", u"Visiting B", 12, u"Hope for the world");
    SetSpeaker(m_weeks[2]->PublicTalkInfo, u"Home", u"Brother A", 30, u"Love");
    m_weeks[0]->Referenced = true;
    int shots = 0;
    const auto grab = [&](QMenu* menu, const QString& name) {
        // popup() returns at once, unlike exec(), so the menu can be painted, grabbed and hidden
        // from within the handler; processEvents gives it the chance to paint.
        menu->popup(QPoint(10, 10));
        QApplication::processEvents();
        const QImage image = GrabImage(menu);
        image.save(QStringLiteral("/tmp/weekend-%1-menu-%2.png").arg(name, dark ? QStringLiteral("dark") : QStringLiteral("light")));
        EXPECT_TRUE(look_checks::PaintsLook(image, dark)) << name.toStdString();
        int widest = 0;
        // The widest text measured in the menu's own font. The picture must be wider than that, or
        // an item would be cut off.
        for (const QAction* action : menu->actions())
            widest = std::max(widest, menu->fontMetrics().horizontalAdvance(action->text()));
        EXPECT_GT(image.width(), widest) << name.toStdString();
        menu->hide();
        ++shots;
    };
    ShownMenus shown([&](QMenu* menu) {
        // Tells the two menus apart by size: the talk menu has two actions here, the speaker menu
        // six, separators included.
        const bool speaker = menu->actions().size() > 3;
        grab(menu, speaker ? QStringLiteral("speaker") : QStringLiteral("talk"));
        if (speaker) {
            // The positions follow the speaker menu's order: 0 is Move, 1 is Swap, 2 a separator
            // and 3 Manage. A new item before Manage would shift them.
            grab(menu->actions()[0]->menu(), QStringLiteral("move"));
            grab(menu->actions()[1]->menu(), QStringLiteral("swap"));
            grab(menu->actions()[3]->menu(), QStringLiteral("manage"));
        }
    });
    Run([](CWeekendMeetingDlg& dlg) {
        dlg.OnCommand(IDC_WME_SPEAKER_MENU);
        dlg.OnCommand(IDC_WME_TALK_MENU);
        static_cast<QDialog&>(dlg).reject();
    });
    // The speaker menu, its three sub-menus and the talk menu. Without this count the test would
    // pass even if no menu had opened, as the other checks sit in the handler.
    EXPECT_EQ(shots, 5);
}

// Runs the test once per look and names the runs Light and Dark, so a failure shows which look it
// belongs to.
INSTANTIATE_TEST_SUITE_P(Looks, TalkMenusLook, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& info) { return info.param ? "Dark" : "Light"; });

}  // namespace weekend_talk_menus_test
