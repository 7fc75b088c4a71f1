// The away talk dialog (adding and editing an away talk as the weekend editor does, the meeting
// day and time of the visited congregation, the speaker's talks first, its two menus), the move and
// swap confirmations with their proposed meeting time, and the symposium dialog; each looked at in
// both looks.
#include "weekend/AwayTalkDlg.h"
#include "weekend/MoveTalkDlg.h"
#include "weekend/SpeakerListCombos.h"
#include "weekend/SwapTalkDlg.h"
#include "weekend/SymposiumDlg.h"
#include "weekend/WeekendMeetingDlg.h"

#include "databases/core/DatabaseOptions.h"
#include "resources/dialogs/WeekendMeetingTemplates.h"
#include "resources/dialogs/WeekendTalkTemplates.h"
#include "services/ReadableColours.h"
#include "ui/ComboBox.h"
#include "ui/DarkModeDateTimeCtrl.h"
#include "ui/DarkModeTools.h"
#include "ui/EditTextDlg.h"
#include "ui/MessageRouting.h"
#include "ui/MyComboBox.h"
#include "weekend/core/SpeakerLists.h"

#include "databases/WindowLookSupport.h"
#include "ui/LookChecks.h"
#include "ui/UiTestSupport.h"
#include "weekend/core/WeekendTestSupport.h"

#include <gtest/gtest.h>

#include <cstdlib>

#include <QAbstractItemView>
#include <QApplication>
#include <QListWidget>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QTextEdit>

namespace weekend_talk_dialogs_test {

// Talk 7 is the one title with a Media mark, and talk 30 is taken out again by the information
// file the fixture writes, so the lists offer 7, 12 and 45. A title added here changes the exact
// talk lists expected below.
const QByteArray kTitles =
    "<PublicTalkCategories><PublicTalkCategory id=\"BG\">Bible and God</PublicTalkCategory></PublicTalkCategories>"
    "<PublicTalk Number=\"7\" IssueDate=\"2023-05-01\" CategoryId=\"BG\" Media=\"true\">Mercy</PublicTalk>"
    "<PublicTalk Number=\"12\" IssueDate=\"2022-11-01\" CategoryId=\"BG\">Hope for the world</PublicTalk>"
    "<PublicTalk Number=\"30\" IssueDate=\"2021-01-01\" CategoryId=\"BG\">Love</PublicTalk>"
    "<PublicTalk Number=\"45\" IssueDate=\"2021-01-01\" CategoryId=\"BG\">Faith</PublicTalk>";

// The command item of that id anywhere in the menu.
QAction* MenuCommand(QMenu* menu, UINT id)
{
    // Depth first: an entry with a submenu is searched but not itself compared, separators are
    // skipped, and the first match in menu order wins. A caller may take nullptr as proof that the
    // command is nowhere in the menu, nested levels included.
    for (QAction* action : menu->actions()) {
        if (action->menu()) {
            if (QAction* found = MenuCommand(action->menu(), id))
                return found;
        } else if (!action->isSeparator() && GetCommandId(action) == id) {
            return action;
        }
    }
    return nullptr;
}

QAction* MenuEntry(QMenu* menu, const QString& text)
{
    for (QAction* action : menu->actions()) {
        if (action->text() == text)
            return action;
    }
    return nullptr;
}

// Picks the item of the popup menu that opens next, as a user would, and lets the menu close.
void WhenPopupShown(std::function<void(QMenu*)> action)
{
    // Polls for the popup instead of waiting in place, since the click that opens the menu may not
    // return until the menu closes. So this has to be called before that click.
    auto* timer = new QTimer(qApp);
    // 300 ticks of 10 ms give the menu about three seconds to appear. After that the action is
    // dropped without a failure, so a test has to check something the action leaves behind. The
    // count lives on the heap because it must outlast this function and change between ticks.
    auto* left = new int(300);
    timer->setInterval(10);
    QObject::connect(timer, &QTimer::timeout, timer, [timer, left, action] {
        if (auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget())) {
            // Stopped before the action runs: the action may open a message box or dialog with its
            // own event loop, and a further tick there would find the same popup and run the
            // action a second time.
            timer->stop();
            action(menu);
            // Triggering a QAction from code does not close its menu, so the popup is closed here
            // to end whatever waits for it.
            menu->close();
        } else if (--*left > 0) {
            // Leaves the timer running for the next tick. The other two ways, menu found or time
            // used up, fall through to the clean-up below.
            return;
        }
        // The timer owns the connection whose lambda is running at this moment, so it is deleted
        // later from the event loop and not on the spot.
        timer->deleteLater();
        delete left;
    });
    timer->start();
}

// Selecting by code does not send the combo's activated signal, which Qt keeps for a user's
// choice. It is sent by hand after the selection, so the dialog's handlers run and already see the
// new index.
void Choose(CComboBox* combo, const CString& text)
{
    const int index = combo->FindStringExact(-1, text);
    // An ASSERT in a helper leaves only the helper. When the text is missing the test is marked
    // failed, but the caller goes on with the old selection.
    ASSERT_GE(index, 0) << text.ToStdString();
    combo->SetCurSel(index);
    emit combo->activated(index);
}

// The texts come back in the order of the list, so comparing them with a fixed list checks the
// sorting as well as the content.
QStringList Items(const CComboBox* combo)
{
    QStringList items;
    for (int i = 0; i < combo->GetCount(); ++i)
        items << combo->GetLBText(i).ToQString();
    return items;
}

// -1 means the congregation was not found at all, which keeps that case apart from a congregation
// with 0 speakers.
int SpeakerCountIn(ToolsLib::CToolsLibrary& library, const char16_t* congregation)
{
    ToolsLib::CongregationPtr record;
    library.GetCongregation(congregation, record);
    return record ? record->GetSpeakerCount() : -1;
}

// Drops the date part, so two times compare equal whatever day they carry: 18:30 gives 18 * 60 +
// 30 = 1110.
int Minutes(const COleDateTime& time)
{
    return time.GetHour() * 60 + time.GetMinute();
}

// A local congregation "Home" meeting on Sunday at 10:00 with three speakers, "East" meeting on
// Saturday at 18:00 with two, and "Quiet" with none.
class WeekendTalkDialogs : public ::testing::Test
{
protected:
    // "Today" is Wednesday 16 December 2026, in the week that ends on Sunday the 20th, the meeting
    // date used by several tests. The exclusion date of talk 30, 2026-01-01, lies before it.
    WeekendTalkDialogs() : m_clock(COleDateTime(2026, 12, 16, 9, 0, 0))
    {
        m_files.WriteTitles("ENG", kTitles);
        // Talk 9 is known only to the information file: no list offers it.
        m_files.WriteInfo("eng", "<PublicTalk Number=\"30\" Excluded=\"true\" ExcludedFromDate=\"2026-01-01\"/>"
                                 "<PublicTalk Number=\"9\" TimesHeard=\"2\" LastHeard=\"2025-03-02\"/>");
        // The library is held by m_files and only pointed to here. "Home" is looked up next and
        // not added, so it has to come with this library.
        m_library = &m_files.LibraryWithLocal(0);
        ToolsLib::CongregationPtr home;
        m_library->GetCongregation(u"Home", home);
        // 30 December 1899 is day zero of COleDateTime, so the value carries nothing but the time
        // of day.
        home->SetWeekendMeetingTime(COleDateTime(1899, 12, 30, 10, 0, 0));
        // Talk 45 is added before 12, so a list that shows 12 first has been sorted by number and
        // does not merely repeat the order of entry. The second argument marks a favourite, true
        // for 12 alone.
        Speaker(u"Home", u"Brother A")->AddTalk(45, false);
        Speaker(u"Home", u"Brother A")->AddTalk(12, true);
        // Brother B and Brother C each carry one different mark. The speaker boxes turn these into
        // item data 1 for B and 0x10000 for C, which the tests below read back.
        Speaker(u"Home", u"Brother B")->SetMinisterialServant(true);
        Speaker(u"Home", u"Brother C")->SetNotAvailable(true);
        ToolsLib::CongregationPtr east;
        bool added = false;
        m_library->AddCongregation(u"East", east, &added);
        // Day 6 is Saturday. Both the day and the time differ from Home's Sunday at 10:00, so a
        // date or time offered by a dialog tells which congregation it was taken from.
        east->SetWeekendMeetingDay(6);
        east->SetWeekendMeetingTime(COleDateTime(1899, 12, 30, 18, 0, 0));
        // This Brother A is a second person with the same name as the one in Home. The refused
        // move in the speaker menu test depends on that clash.
        Speaker(u"East", u"Brother A");
        Speaker(u"East", u"Brother E");
        ToolsLib::CongregationPtr quiet;
        m_library->AddCongregation(u"Quiet", quiet, &added);
        bool saved = false;
        // Written to disk before a test starts, so a later look at the file compares with a known
        // state.
        m_library->SaveCongregationDatabase(&saved);
    }

    // Finds the speaker or adds him, which is why the fixture can call it twice for Brother A and
    // give both talks to one record. It changes only the library in memory; saving is left to the
    // caller. Since it creates whoever is missing, the checks that a speaker is gone call
    // GetSpeaker directly.
    ToolsLib::SpeakerPtr Speaker(const char16_t* congregation, const char16_t* name)
    {
        ToolsLib::SpeakerPtr speaker;
        m_library->GetSpeaker(congregation, name, speaker);
        if (!speaker) {
            bool added = false;
            m_library->AddSpeaker(congregation, name, speaker, &added);
        }
        return speaker;
    }

    // Declared first and so destroyed last: the files and the library outlive the fixed clock and
    // the pointer below.
    WeekendFiles m_files;
    ScopedFixedClock m_clock;
    ToolsLib::CToolsLibrary* m_library = nullptr;
};

TEST_F(WeekendTalkDialogs, AddingAnAwayTalkAsTheEditorDoes)
{
    ScriptedMessageBoxes boxes;
    std::vector<AwayTalk> talks;
    // Registered before AddAwayTalkWithDialog, because that call does not return until its dialog
    // closes. The checks and clicks inside run while it waits.
    WhenModalShown([](QWidget* window) {
        auto* dlg = dynamic_cast<CWeekendMeetingAwayTalkDlg*>(window);
        ASSERT_NE(dlg, nullptr);
        // Offered: the week's meeting date, 10:00 and, by default, confirmed.
        auto* date = dlg->GetDlgItemAs<DarkModeTools::CDarkModeDateTimeCtrl>(IDC_AWAY_DATE);
        EXPECT_EQ(date->date(), QDate(2026, 12, 20));
        auto* time = dlg->GetDlgItemAs<DarkModeTools::CDarkModeDateTimeCtrl>(IDC_AWAY_TIME);
        EXPECT_EQ(time->time(), QTime(10, 0));
        // The time can be edited only while the override box is ticked; until then it follows the
        // congregation.
        EXPECT_FALSE(time->isEnabled());
        EXPECT_EQ(dlg->IsDlgButtonChecked(IDC_AWAY_CONFIRMED), BST_CHECKED);
        EXPECT_TRUE(dlg->GetDlgItem(IDC_AWAY_CONFIRMED_INFO)->isEnabled());

        // The first, empty entry stands for no congregation. While it is chosen, the speaker box
        // offers Home's three speakers, also after an empty entry, so Brother B is at index 2 and
        // Brother C at index 3.
        EXPECT_EQ(Items(dlg->CongregationCombo()), (QStringList{"", "East", "Home", "Quiet"}));
        EXPECT_EQ(Items(dlg->SpeakerCombo()), (QStringList{"", "Brother A", "Brother B", "Brother C"}));
        // The low word of the item data marks a ministerial servant and the high word a speaker
        // who is not available. Brother B gives 1 and Brother C 0x10000; somebody with both marks
        // would give 0x10001.
        EXPECT_EQ(dlg->SpeakerCombo()->GetItemData(2), 1u);
        EXPECT_EQ(dlg->SpeakerCombo()->GetItemData(3), 0x10000u);
        // No speaker yet: every talk in number order, the excluded one left out.
        EXPECT_EQ(Items(dlg->TalkCombo()), (QStringList{QStringLiteral("007 \u2014 Mercy"),
                                                        QStringLiteral("012 \u2014 Hope for the world"),
                                                        QStringLiteral("045 \u2014 Faith")}));

        // East meets on Saturday: the Saturday of the Sunday's week, at East's time.
        Choose(dlg->CongregationCombo(), u"East");
        // The week runs from Monday to Sunday. From Sunday the 20th the Saturday meeting is
        // therefore one day back, on the 19th, and not six days ahead on the 26th.
        EXPECT_EQ(date->date(), QDate(2026, 12, 19));
        EXPECT_EQ(time->time(), QTime(18, 0));

        // The speaker's talks come first, marked (12 as a favourite).
        Choose(dlg->SpeakerCombo(), u"Brother A");
        // Two groups, each in number order: his own talks 12 and 45, then the remaining talk 7.
        // The whole list stays on offer, so he can be given a talk that is not yet his.
        EXPECT_EQ(Items(dlg->TalkCombo()), (QStringList{QStringLiteral("012 \u2014 Hope for the world"),
                                                        QStringLiteral("045 \u2014 Faith"),
                                                        QStringLiteral("007 \u2014 Mercy")}));
        // The key is the talk number and the value says whether it is a favourite. A talk that is
        // not his has no entry at all, so being in the map is what marks it.
        EXPECT_EQ(dlg->TalkCombo()->m_mapHighlight, (std::map<int, bool>{{12, true}, {45, false}}));
        // With m_bMode off, the item data is a talk number to be looked up in the map. The speaker
        // boxes of the symposium dialog turn it on, and there the item data holds the two speaker
        // marks.
        EXPECT_FALSE(dlg->TalkCombo()->m_bMode);

        // The multimedia mark follows the talk.
        Choose(dlg->TalkCombo(), QStringLiteral("007 \u2014 Mercy"));
        // isVisibleTo asks whether the control would show along with the dialog, so the answer
        // does not depend on the dialog itself being on screen.
        EXPECT_TRUE(dlg->GetDlgItem(IDC_AWAY_MEDIA_TEXT)->isVisibleTo(dlg));
        EXPECT_TRUE(dlg->GetDlgItem(IDC_AWAY_MEDIA_ICON)->isVisibleTo(dlg));
        // Talk 45 has no Media mark and hides the text again. It also stays selected and is the
        // talk the result below must hold.
        Choose(dlg->TalkCombo(), QStringLiteral("045 \u2014 Faith"));
        EXPECT_FALSE(dlg->GetDlgItem(IDC_AWAY_MEDIA_TEXT)->isVisibleTo(dlg));

        // Override the time by hand.
        dlg->GetDlgItemAs<QAbstractButton>(IDC_AWAY_OVERRIDE_TIME)->click();
        EXPECT_TRUE(time->isEnabled());
        // 18:30 differs from East's own 18:00, so the result shows whether the time entered by
        // hand was kept.
        time->setTime(QTime(18, 30));
        // The box started ticked, so this one click makes the talk unconfirmed and grays the field
        // that belongs to it.
        dlg->GetDlgItemAs<QAbstractButton>(IDC_AWAY_CONFIRMED)->click();
        EXPECT_FALSE(dlg->GetDlgItem(IDC_AWAY_CONFIRMED_INFO)->isEnabled());
        dlg->GetDlgItemAs<QPushButton>(IDOK)->click();
    });
    // The date passed in is the week's Sunday. The stored date is checked to be the 19th, since it
    // follows the visited congregation and not this argument.
    EXPECT_EQ(AddAwayTalkWithDialog(nullptr, COleDateTime(2026, 12, 20, 0, 0, 0), talks), IDOK);
    ASSERT_EQ(talks.size(), 1u);
    const AwayTalk& talk = talks[0];
    EXPECT_EQ(talk.Speaker, CString(u"Brother A"));
    EXPECT_EQ(talk.Congregation, CString(u"East"));
    // The number is stored as plain text without the zeros that the list shows: "045" in the box,
    // "45" in the talk.
    EXPECT_EQ(talk.TalkNumber, CString(u"45"));
    EXPECT_EQ(talk.MeetingDate, COleDateTime(2026, 12, 19, 0, 0, 0));
    EXPECT_EQ(Minutes(talk.MeetingTime), 18 * 60 + 30);
    EXPECT_TRUE(talk.OverrideTime);
    EXPECT_FALSE(talk.Confirmed);
    EXPECT_TRUE(boxes.asked.isEmpty()) << boxes.asked.join(u'\n').toStdString();

    // Cancel adds nothing.
    WhenModalShown([](QWidget* window) { dynamic_cast<QDialog*>(window)->reject(); });
    // The same vector is passed again with its one talk, so a size still at 1 shows that Cancel
    // neither adds nor removes.
    EXPECT_EQ(AddAwayTalkWithDialog(nullptr, COleDateTime(2026, 12, 20, 0, 0, 0), talks), IDCANCEL);
    EXPECT_EQ(talks.size(), 1u);
}

TEST_F(WeekendTalkDialogs, EditingAnAwayTalkKeepsWhatIsNotChanged)
{
    ScriptedMessageBoxes boxes;
    // The tests above get a ticked box without this entry. Setting it to 0 turns the default
    // round, so a new talk and the confirmed talk edited below must come out differently.
    m_files.App().WriteProfileInt(u"Options", u"PublicTalks_DefaultConfirmedStatus", 0);
    {
        CWeekendMeetingAwayTalkDlg fresh;
        EXPECT_FALSE(fresh.m_bConfirmed) << "a new away talk follows the option";
    }
    // Each value would show if the dialog replaced it on opening: 17:45 by override against East's
    // 18:00, confirmed against an option that says no, and number 150, which is not among the
    // titles.
    AwayTalk talk{u"Brother B", u"East", u"150", u"Bring the outline", COleDateTime(2026, 12, 19, 0, 0, 0),
                  COleDateTime(1899, 12, 30, 17, 45, 0), true, true};
    // The dialog writes its result back into talk, so a copy is needed to compare with.
    const AwayTalk before = talk;
    WhenModalShown([](QWidget* window) {
        auto* dlg = dynamic_cast<CWeekendMeetingAwayTalkDlg*>(window);
        ASSERT_NE(dlg, nullptr);
        EXPECT_EQ(dlg->CongregationCombo()->GetWindowText(), CString(u"East"));
        EXPECT_EQ(dlg->SpeakerCombo()->GetWindowText(), CString(u"Brother B"));
        // With nothing selected, the dialog has to carry the old number along by itself. Taking
        // the number from the list alone would lose "150" when OK is pressed.
        EXPECT_EQ(dlg->TalkCombo()->GetCurSel(), -1) << "talk 150 is not in the list";
        EXPECT_EQ(dlg->IsDlgButtonChecked(IDC_AWAY_CONFIRMED), BST_CHECKED) << "its own state, not the option";
        EXPECT_TRUE(dlg->GetDlgItem(IDC_AWAY_TIME)->isEnabled());
        dlg->GetDlgItemAs<QPushButton>(IDOK)->click();
    });
    EXPECT_EQ(EditAwayTalkWithDialog(nullptr, talk), IDOK);
    EXPECT_EQ(talk, before) << "OK without a talk chosen keeps the talk number text";

    WhenModalShown([](QWidget* window) {
        auto* dlg = dynamic_cast<CWeekendMeetingAwayTalkDlg*>(window);
        // Makes a real change before leaving, so the comparison below shows that Cancel throws the
        // change away.
        Choose(dlg->SpeakerCombo(), u"Brother A");
        dlg->EndDialog(IDCANCEL);
    });
    EXPECT_EQ(EditAwayTalkWithDialog(nullptr, talk), IDCANCEL);
    EXPECT_EQ(talk, before);
}

TEST_F(WeekendTalkDialogs, TheTalkMenuAddsTheTalkToTheSpeaker)
{
    ScriptedMessageBoxes boxes;
    CWeekendMeetingAwayTalkDlg dlg;
    dlg.m_dtDate = COleDateTime(2026, 12, 20, 0, 0, 0);
    // Created without a modal loop, so the test itself can build menus and send commands one step
    // at a time.
    ASSERT_TRUE(dlg.Create(nullptr));
    dlg.show();
    // Builds the menu anew at each call, so the enabled state that is read belongs to the choices
    // made just before.
    auto addItem = [&dlg]() { return MenuCommand(dlg.BuildTalkMenu(), 6406); };

    ASSERT_NE(addItem(), nullptr);
    EXPECT_EQ(MenuCommand(dlg.BuildTalkMenu(), 33066), nullptr) << "no notes and images here";
    EXPECT_FALSE(addItem()->isEnabled()) << "no speaker chosen";
    Choose(dlg.SpeakerCombo(), u"Brother A");
    Choose(dlg.TalkCombo(), QStringLiteral("012 \u2014 Hope for the world"));
    EXPECT_FALSE(addItem()->isEnabled()) << "he gives it already";
    Choose(dlg.TalkCombo(), QStringLiteral("007 \u2014 Mercy"));
    EXPECT_TRUE(addItem()->isEnabled());

    // No keeps his talks; Yes adds talk 7, saved, and puts it among his marked talks.
    boxes.answers = {IDNO};
    // Sends the command straight to the dialog. The Yes case below takes the way through the
    // button and the popup, so both routes are covered.
    dlg.OnCommand(6406);
    EXPECT_EQ(boxes.asked.last(), QStringLiteral("Are you sure you want to add talk number 7 to the currently selected speaker?"));
    EXPECT_EQ(dlg.TalkCombo()->m_mapHighlight.count(7), 0u);
    boxes.answers = {IDYES};
    // Set up before the click that opens the menu. The answer to the question must be in place by
    // then too, since triggering the item brings up the message box at once.
    WhenPopupShown([](QMenu* menu) { MenuCommand(menu, 6406)->trigger(); });
    dlg.GetDlgItemAs<QPushButton>(IDC_AWAY_TALK_MENU)->click();
    QApplication::processEvents();
    // Talk 7 comes in as an ordinary talk and not as a favourite; the two older entries keep their
    // marks.
    EXPECT_EQ(dlg.TalkCombo()->m_mapHighlight, (std::map<int, bool>{{7, false}, {12, true}, {45, false}}));
    EXPECT_EQ(dlg.TalkCombo()->GetWindowText(), CString(QStringLiteral("007 \u2014 Mercy")));
    // The marked group is sorted again after the addition, so 7 now stands before 12 and 45, and
    // the selection has moved with it.
    EXPECT_EQ(Items(dlg.TalkCombo()).first(), QStringLiteral("007 \u2014 Mercy"));
    // A second library that reads the file afresh: it can know talk 7 only if the dialog saved it,
    // whereas m_library would also show a change held in memory.
    ToolsLib::CToolsLibrary reread;
    reread.OpenCongregationDatabase(CString(QDir(m_files.Data() + QStringLiteral("../..")).absolutePath()
                                            + QStringLiteral("/HLVN_CongregationDatabase.XML")));
    ToolsLib::SpeakerPtr stored;
    reread.GetSpeaker(u"Home", u"Brother A", stored);
    ASSERT_TRUE(stored);
    EXPECT_TRUE(stored->GetTalkInfo(7));
}

// A speaker's name with "&" shows as typed in the speaker menu's lists (the "&" no key mark).
TEST_F(WeekendTalkDialogs, TheSpeakerMenuShowsAnAmpersandInANameAsTyped)
{
    // Added for this test alone, so the speaker counts that other tests expect for East stay as
    // they are.
    Speaker(u"East", u"Smith & Jones");
    bool saved = false;
    m_library->SaveCongregationDatabase(&saved);
    CWeekendMeetingAwayTalkDlg dlg;
    dlg.m_dtDate = COleDateTime(2026, 12, 20, 0, 0, 0);
    ASSERT_TRUE(dlg.Create(nullptr));
    dlg.show();
    Choose(dlg.CongregationCombo(), u"East");
    QStringList shown;
    // The names are copied into shown while the popup is open. The checks come after the click,
    // when the menu may be gone.
    WhenPopupShown([&shown](QMenu* popup) {
        QMenu* manage = popup->actions().isEmpty() ? nullptr : popup->actions()[0]->menu();
        ASSERT_NE(manage, nullptr);
        // Entry 1 of "Manage" is the list of speakers to edit, the one whose ids begin at 31200.
        for (QAction* name : manage->actions()[1]->menu()->actions()) {
            // Works out what the user sees. A menu draws "&&" as one "&" and takes a single "&" as
            // a key mark. So the pairs are set aside first, single marks are removed, then the
            // pairs come back as "&": "Smith && Jones" gives "Smith & Jones", while an undoubled
            // name would lose its "&".
            QString text = name->text();
            text.replace(QStringLiteral("&&"), QStringLiteral("\x01"));
            text.remove(QLatin1Char('&'));
            shown << text.replace(QLatin1Char('\x01'), QLatin1Char('&'));
        }
    });
    dlg.GetDlgItemAs<QPushButton>(IDC_AWAY_SPEAKER_MENU)->click();
    QApplication::processEvents();
    // Also fails when no popup appeared, because the list is then empty.
    EXPECT_TRUE(shown.contains(QStringLiteral("Smith & Jones"))) << shown.join(QLatin1Char('|')).toStdString();
}

TEST_F(WeekendTalkDialogs, TheSpeakerMenuManagesTheChosenCongregationsSpeakers)
{
    ScriptedMessageBoxes boxes;
    CWeekendMeetingAwayTalkDlg dlg;
    dlg.m_dtDate = COleDateTime(2026, 12, 20, 0, 0, 0);
    ASSERT_TRUE(dlg.Create(nullptr));
    dlg.show();

    // No congregation: "Manage" grayed, the exchange notes still there.
    QMenu* menu = dlg.BuildSpeakerManagementMenu();
    ASSERT_EQ(menu->actions().size(), 3);
    EXPECT_EQ(menu->actions()[0]->text(), QStringLiteral("Manage"));
    EXPECT_FALSE(menu->actions()[0]->isEnabled());
    // Without a congregation "Manage" has no submenu whatever, not an empty one, so code that goes
    // down into it has to check for null first.
    EXPECT_EQ(menu->actions()[0]->menu(), nullptr);
    EXPECT_FALSE(menu->actions()[0]->icon().isNull());
    ASSERT_NE(MenuCommand(menu, 7171), nullptr);
    EXPECT_TRUE(MenuCommand(menu, 7171)->isEnabled());
    EXPECT_EQ(MenuCommand(menu, 7171)->text(), QStringLiteral("Exchange Notes"));

    // A congregation without speakers grays its three lists.
    Choose(dlg.CongregationCombo(), u"Quiet");
    menu = dlg.BuildSpeakerManagementMenu();
    QMenu* manage = menu->actions()[0]->menu();
    ASSERT_NE(manage, nullptr);
    // Of the five entries, positions 1, 2 and 4 hold the speaker lists for editing, deleting and
    // moving. Position 0 needs no existing speaker and stays enabled even for Quiet.
    ASSERT_EQ(manage->actions().size(), 5);
    EXPECT_TRUE(manage->actions()[0]->isEnabled());
    for (int position : {1, 2, 4}) {
        EXPECT_FALSE(manage->actions()[position]->isEnabled()) << position;
        EXPECT_TRUE(manage->actions()[position]->menu()->actions().isEmpty()) << position;
    }

    // East lists its own speakers (the speaker box keeps the local ones).
    Choose(dlg.CongregationCombo(), u"East");
    menu = dlg.BuildSpeakerManagementMenu();
    manage = menu->actions()[0]->menu();
    // An id is the start of its list plus the speaker's position: 31200 to edit, 31300 to delete,
    // 31400 to move. For East, Brother E is second, so deleting him is 31300 + 1 = 31301.
    const struct {
        int position;
        UINT first;
    } lists[] = {{1, 31200}, {2, 31300}, {4, 31400}};
    for (const auto& list : lists) {
        QMenu* names = manage->actions()[list.position]->menu();
        ASSERT_EQ(names->actions().size(), 2);
        EXPECT_EQ(names->actions()[0]->text(), QStringLiteral("Brother A"));
        EXPECT_EQ(GetCommandId(names->actions()[0]), list.first);
        EXPECT_EQ(GetCommandId(names->actions()[1]), list.first + 1);
    }
    // The empty entry and Home's three speakers. East has only two, so a box filled from East
    // would give another count.
    EXPECT_EQ(Items(dlg.SpeakerCombo()).size(), 4);

    // Delete asks first: No keeps him, Yes removes him from East and the file.
    boxes.answers = {IDNO};
    dlg.OnCommand(31301);
    EXPECT_EQ(boxes.asked.last(), QStringLiteral("Are you sure you want to delete this speaker?"));
    EXPECT_EQ(ToolsLib::SpeakerPtr(Speaker(u"East", u"Brother E"))->GetName(), CString(u"Brother E"));
    boxes.answers = {IDYES};
    WhenPopupShown([](QMenu* popup) { MenuCommand(popup, 31301)->trigger(); });
    dlg.GetDlgItemAs<QPushButton>(IDC_AWAY_SPEAKER_MENU)->click();
    QApplication::processEvents();
    ToolsLib::SpeakerPtr gone;
    m_library->GetSpeaker(u"East", u"Brother E", gone);
    EXPECT_FALSE(gone);
    // The raw bytes are searched, so the name must be gone from the whole file. No other speaker's
    // name in the fixture contains "Brother E".
    const QByteArray file = ServicesTestEnvironment::ReadBytes(QDir(m_files.Data() + QStringLiteral("../..")).absolutePath()
                                                               + QStringLiteral("/HLVN_CongregationDatabase.XML"));
    EXPECT_FALSE(file.contains("Brother E")) << "the delete is saved at once";

    // Moving East's Brother A home is refused: Home has a Brother A.
    menu = dlg.BuildSpeakerManagementMenu();
    // The command asks for the target congregation in a dialog of its own, so the answer has to be
    // prepared before OnCommand is called.
    WhenModalShown([](QWidget* window) {
        auto* list = window->findChild<QListWidget*>();
        ASSERT_NE(list, nullptr);
        EXPECT_EQ(list->currentItem()->text(), QStringLiteral("East")) << "the current congregation preselected";
        // Home is the target that must fail, because it has had its own Brother A since the
        // fixture was set up.
        list->setCurrentItem(list->findItems(QStringLiteral("Home"), Qt::MatchExactly).first());
        dynamic_cast<QDialog*>(window)->accept();
    });
    dlg.OnCommand(31400);
    EXPECT_EQ(boxes.asked.last(), QStringLiteral("A speaker with this name already exists in the target congregation."));
    ToolsLib::SpeakerPtr stays;
    m_library->GetSpeaker(u"East", u"Brother A", stays);
    EXPECT_TRUE(stays);

    // To Quiet he moves, and the move is saved at once.
    WhenModalShown([](QWidget* window) {
        // The refusal changed nothing, so the same id, 31400, still means East's Brother A in this
        // second try.
        auto* list = window->findChild<QListWidget*>();
        list->setCurrentItem(list->findItems(QStringLiteral("Quiet"), Qt::MatchExactly).first());
        dynamic_cast<QDialog*>(window)->accept();
    });
    dlg.OnCommand(31400);
    ToolsLib::SpeakerPtr moved;
    m_library->GetSpeaker(u"Quiet", u"Brother A", moved);
    EXPECT_TRUE(moved);
    ToolsLib::CToolsLibrary reread;
    reread.OpenCongregationDatabase(CString(QDir(m_files.Data() + QStringLiteral("../..")).absolutePath()
                                            + QStringLiteral("/HLVN_CongregationDatabase.XML")));
    // East lost one speaker to the delete and one to the move, which leaves 0. A result of -1
    // would mean that the file was not read or that East itself had vanished.
    EXPECT_EQ(SpeakerCountIn(reread, u"East"), 0);
    EXPECT_EQ(SpeakerCountIn(reread, u"Quiet"), 1);
}

TEST_F(WeekendTalkDialogs, AMenuOfMoreThanAHundredSpeakersKeepsItsIds)
{
    ScriptedMessageBoxes boxes;
    // The numbers are padded to three digits, so order by name and order by number agree: "Speaker
    // 000" is first and "Speaker 099" is the hundredth.
    for (int i = 0; i < 105; ++i)
        Speaker(u"Quiet", CString(QStringLiteral("Speaker %1").arg(i, 3, 10, QLatin1Char('0'))).GetString());
    CWeekendMeetingAwayTalkDlg dlg;
    ASSERT_TRUE(dlg.Create(nullptr));
    Choose(dlg.CongregationCombo(), u"Quiet");
    QMenu* manage = dlg.BuildSpeakerManagementMenu()->actions()[0]->menu();
    QMenu* edit = manage->actions()[1]->menu();
    QMenu* erase = manage->actions()[2]->menu();
    // 100 speakers with their ids, then a separator and a greyed line that says what is missing.
    ASSERT_EQ(edit->actions().size(), 102);
    EXPECT_EQ(GetCommandId(edit->actions().at(99)), 31299u);
    EXPECT_TRUE(edit->actions().at(100)->isSeparator());
    EXPECT_FALSE(edit->actions().last()->isEnabled());
    EXPECT_EQ(edit->actions().last()->text(),
              QStringLiteral("5 more speakers are not listed here: manage them under Database > Congregations."));
    EXPECT_EQ(GetCommandId(erase->actions().first()), 31300u);
    EXPECT_EQ(erase->actions().first()->text(), QStringLiteral("Speaker 000"));
    // The last edit item opens the speaker dialog on its own speaker, never a delete.
    WhenModalShown([](QWidget* window) {
        // Checked by the template of the dialog that opens: 6351 is the speaker dialog. Together
        // with the empty list of questions below, this shows that the id was taken as an edit.
        EXPECT_EQ(dynamic_cast<DarkModeTools::CDarkModeDialogEx*>(window)->GetTemplateId(), 6351u);
        dynamic_cast<QDialog*>(window)->reject();
    });
    dlg.OnCommand(31299);
    EXPECT_TRUE(boxes.asked.isEmpty()) << boxes.asked.join(u'\n').toStdString();
}

TEST_F(WeekendTalkDialogs, ExchangeNotesAreEditedInTheTextDialog)
{
    ScriptedMessageBoxes boxes;
    CWeekendMeetingAwayTalkDlg dlg;
    dlg.m_strNotes = u"old";
    ASSERT_TRUE(dlg.Create(nullptr));
    WhenModalShown([](QWidget* window) {
        auto* text = dynamic_cast<CEditTextDlg*>(window);
        ASSERT_NE(text, nullptr);
        EXPECT_EQ(text->m_strText, CString(u"old"));
        // Sets the member and ends the dialog directly, so the new text does not have to be typed
        // into the control.
        text->m_strText = u"new";
        text->EndDialog(IDOK);
    });
    dlg.OnCommand(7171);
    // The notes are in the away talk as soon as the text dialog ends with OK; the away talk dialog
    // itself is still open.
    EXPECT_EQ(dlg.GetAwayTalk().ExchangeNotes, CString(u"new"));
}

TEST_F(WeekendTalkDialogs, MoveProposesTheTimeWhereTheTalkIsGiven)
{
    // Home meets at 10:00 and East at 18:00, so the proposed time alone shows which congregation
    // the dialog went by. An away talk without a congregation falls back to Home's time.
    const struct {
        const char16_t* congregation;
        bool away;
        QTime proposed;
    } cases[] = {
        {u"East", false, QTime(10, 0)},  // the week's own talk: given at home
        {u"East", true, QTime(18, 0)},   // an away talk: given at East
        {u"", true, QTime(10, 0)},
    };
    for (const auto& c : cases) {
        CMoveTalkAssignmentDlg dlg;
        dlg.m_dtSourceDate = COleDateTime(2026, 12, 19, 0, 0, 0);
        dlg.m_strSpeaker1 = u"Brother A";
        dlg.m_strCongregation = c.congregation;
        dlg.m_nTalkNumber = 45;
        dlg.m_bAwayTalk = c.away;
        dlg.m_dtTargetDate = COleDateTime(2027, 1, 2, 0, 0, 0);
        WhenModalShown([&c](QWidget* window) {
            auto* move = dynamic_cast<CMoveTalkAssignmentDlg*>(window);
            ASSERT_NE(move, nullptr);
            auto* time = move->GetDlgItemAs<DarkModeTools::CDarkModeDateTimeCtrl>(IDC_MOVE_TIME);
            EXPECT_EQ(time->time(), c.proposed);
            EXPECT_FALSE(time->isEnabled());
            EXPECT_EQ(move->GetDlgItemAs<DarkModeTools::CDarkModeDateTimeCtrl>(IDC_MOVE_TARGET_DATE)->date(), QDate(2027, 1, 2));
            EXPECT_EQ(move->GetDlgItemText(IDC_MOVE_TALK_NUMBER), CString(u"45"));
            EXPECT_EQ(move->GetDlgItemText(IDC_MOVE_SPEAKER), CString(u"Brother A"));
            // Clicked three times, on, off and on again, to see the time field follow in both
            // directions. It ends ticked, which the time set next needs.
            auto* tick = move->GetDlgItemAs<QAbstractButton>(IDC_MOVE_OVERRIDE_TIME);
            tick->click();
            EXPECT_TRUE(time->isEnabled());
            tick->click();
            EXPECT_FALSE(time->isEnabled());
            tick->click();
            time->setTime(QTime(15, 30));
            move->GetDlgItemAs<QPushButton>(IDOK)->click();
        });
        ASSERT_EQ(dlg.DoModal(), IDOK);
        EXPECT_TRUE(dlg.m_bOverrideTime);
        // 930 minutes, a time that is neither Home's nor East's, so it can only come from the
        // field.
        EXPECT_EQ(Minutes(dlg.m_dtMeetingTime), 15 * 60 + 30);
    }

    // "No" is Cancel: nothing for the editor to do.
    CMoveTalkAssignmentDlg no;
    no.m_strCongregation = u"East";
    no.m_dtTargetDate = COleDateTime(2027, 1, 2, 0, 0, 0);
    WhenModalShown([](QWidget* window) { dynamic_cast<DarkModeTools::CDarkModeDialogEx*>(window)->GetDlgItemAs<QPushButton>(IDCANCEL)->click(); });
    EXPECT_EQ(no.DoModal(), IDCANCEL);
}

TEST_F(WeekendTalkDialogs, SwapShowsBothSidesAndAnswersYesOrNo)
{
    // The three ways out: the Yes button, the No button and the Escape key.
    for (const int button : {IDYES, IDNO, IDCANCEL}) {
        CSwapTalkAssignmentsDlg dlg;
        // The last value on each side says whether it is a symposium. It is false here and true
        // for the target, so boxes filled from the wrong side would show.
        dlg.m_source = {COleDateTime(2026, 12, 20, 0, 0, 0), {}, u"Brother A", u"", u"Home", false, 45, false};
        dlg.m_target = {COleDateTime(2027, 1, 3, 0, 0, 0), {}, u"Brother C", u"Brother D", u"West", false, 30, true};
        WhenModalShown([button](QWidget* window) {
            auto* swap = dynamic_cast<CSwapTalkAssignmentsDlg*>(window);
            ASSERT_NE(swap, nullptr);
            EXPECT_EQ(swap->GetDlgItemText(IDC_MOVE_SPEAKER), CString(u"Brother A"));
            EXPECT_EQ(swap->GetDlgItemText(IDC_SWAP_TARGET_SPEAKER2), CString(u"Brother D"));
            EXPECT_EQ(swap->GetDlgItemText(IDC_SWAP_TARGET_TALK_NUMBER), CString(u"30"));
            EXPECT_EQ(swap->IsDlgButtonChecked(IDC_SWAP_TARGET_SYMPOSIUM), BST_CHECKED);
            EXPECT_EQ(swap->IsDlgButtonChecked(IDC_MOVE_SYMPOSIUM), BST_UNCHECKED);
            EXPECT_EQ(swap->GetDlgItemAs<DarkModeTools::CDarkModeDateTimeCtrl>(IDC_MOVE_TARGET_DATE)->date(), QDate(2027, 1, 3));
            if (button == IDCANCEL)
                QTest::keyClick(swap, Qt::Key_Escape);
            else
                swap->GetDlgItemAs<QPushButton>(button)->click();
        });
        // Escape counts as No, so a caller has just two answers to deal with and needs to act only
        // on IDYES.
        EXPECT_EQ(dlg.DoModal(), button == IDYES ? IDYES : IDNO) << button;
    }
}

TEST_F(WeekendTalkDialogs, SymposiumPicksTwoSpeakersOfTheCongregation)
{
    // Each row gives the congregation, the two speakers stored so far, what the user picks in each
    // box, and what must come back after OK. An empty result means that nothing was selected in
    // that box.
    const struct {
        const char16_t* congregation;
        const char16_t* first;
        const char16_t* second;
        const char16_t* pickFirst;   // nullptr: leave it
        const char16_t* pickSecond;
        const char16_t* resultFirst;
        const char16_t* resultSecond;
    } cases[] = {
        {u"Home", u"Brother A", u"", nullptr, u"Brother C", u"Brother A", u"Brother C"},
        // A name no longer among the speakers cannot be shown and comes back empty.
        {u"Home", u"Brother A", u"Gone Brother", nullptr, nullptr, u"Brother A", u""},
        // A removed speaker whose name begins another's is not replaced by that namesake.
        {u"Home", u"Brother", u"Brother B", nullptr, nullptr, u"", u"Brother B"},
        // The same brother in both boxes is allowed.
        {u"Home", u"Brother B", u"", nullptr, u"Brother B", u"Brother B", u"Brother B"},
        {u"Quiet", u"Brother A", u"Brother B", nullptr, nullptr, u"", u""},
    };
    for (const auto& c : cases) {
        CWeekendMeetingSymposiumDlg dlg;
        dlg.m_strCongregation = c.congregation;
        dlg.m_strSpeaker1 = c.first;
        dlg.m_strSpeaker2 = c.second;
        WhenModalShown([&c](QWidget* window) {
            auto* symposium = dynamic_cast<CWeekendMeetingSymposiumDlg*>(window);
            ASSERT_NE(symposium, nullptr);
            if (CString(c.congregation) == CString(u"Home")) {
                EXPECT_EQ(Items(symposium->SpeakerCombo(1)), (QStringList{"Brother A", "Brother B", "Brother C"}));
                // There is no empty entry in front here, so Brother C is at index 2; in the away
                // talk dialog he is at index 3.
                EXPECT_EQ(symposium->SpeakerCombo(2)->GetItemData(2), 0x10000u);
                EXPECT_TRUE(symposium->SpeakerCombo(2)->m_bMode);
            } else {
                EXPECT_EQ(symposium->SpeakerCombo(1)->GetCount(), 0);
                EXPECT_EQ(symposium->SpeakerCombo(2)->GetCount(), 0);
            }
            if (c.pickFirst)
                Choose(symposium->SpeakerCombo(1), c.pickFirst);
            if (c.pickSecond)
                Choose(symposium->SpeakerCombo(2), c.pickSecond);
            symposium->GetDlgItemAs<QPushButton>(IDOK)->click();
        });
        ASSERT_EQ(dlg.DoModal(), IDOK);
        EXPECT_EQ(dlg.m_strSpeaker1, CString(c.resultFirst)) << CString(c.second).ToStdString();
        EXPECT_EQ(dlg.m_strSpeaker2, CString(c.resultSecond)) << CString(c.second).ToStdString();
    }
    // A speaker not available at all who is also a ministerial servant shows the not-available colour.
    CMyComboBox marks;
    // 0x10001 has both words set, servant and not available, and the high word decides the colour.
    // The combo needs no dialog for this, as only the mode and the item data are looked at.
    marks.m_bMode = true;
    EXPECT_EQ(marks.GetItemLook(0x10001).colour, marks.m_crHighWord);
}

TEST_F(WeekendTalkDialogs, TheWeekendEditorsSymposiumButtonChoosesTheSecondSpeaker)
{
    // One request serves both rounds, so what the first round leaves in it is what the second one
    // starts from.
    WeekendMeetingRequest request;
    request.Record.MeetingDate = COleDateTime(2026, 12, 20, 0, 0, 0);
    request.Record.PublicTalkCongregation = u"Home";
    request.Record.PublicTalkSpeaker = u"Brother A";
    request.Record.PublicTalkSymposium = true;
    request.WeekCaption = u"December 14-20";
    // Cancel has to come first. After the OK round the record would already name Brother C, and
    // the check that Cancel leaves the second speaker empty could not hold.
    for (const bool choose : {false, true}) {
        // Waits for the editor by its type, since a symposium dialog opens on top of it and must
        // go to the inner handler instead.
        WhenModalShownMatching([](QWidget* w) { return dynamic_cast<CWeekendMeetingDlg*>(w) != nullptr; },
                               [choose](QWidget* window) {
                                   auto& editor = *dynamic_cast<CWeekendMeetingDlg*>(window);
                                   QWidget* button = editor.GetDlgItem(IDC_WME_SYMPOSIUM_BUTTON);
                                   ASSERT_NE(button, nullptr);
                                   EXPECT_TRUE(button->isEnabled());
                                   // Prepared inside the editor's handler and before the command
                                   // is sent, because OnCommand returns only when the symposium
                                   // dialog has closed.
                                   WhenModalShown([choose](QWidget* shown) {
                                       auto* symposium = dynamic_cast<CWeekendMeetingSymposiumDlg*>(shown);
                                       ASSERT_NE(symposium, nullptr);
                                       EXPECT_EQ(symposium->m_strSpeaker1, CString(u"Brother A"));
                                       Choose(symposium->SpeakerCombo(2), u"Brother C");
                                       symposium->GetDlgItemAs<QPushButton>(choose ? IDOK : IDCANCEL)->click();
                                   });
                                   editor.OnCommand(IDC_WME_SYMPOSIUM_BUTTON);
                                   // The editor's own record is checked while it is still open;
                                   // the caller's request is checked after the editor's OK further
                                   // down.
                                   EXPECT_EQ(editor.GetRecord().PublicTalkSpeaker2, CString(choose ? u"Brother C" : u""));
                                   if (choose) {
                                       EXPECT_EQ(button->toolTip(), QStringLiteral("Brother A / Brother C"));
                                   }
                                   editor.OnCommand(IDOK);
                               });
        ASSERT_EQ(RunWeekendMeetingEditor(nullptr, request), IDOK);
        EXPECT_EQ(request.Record.PublicTalkSpeaker2, CString(choose ? u"Brother C" : u""));
    }
}

TEST_F(WeekendTalkDialogs, LookLightAndDark)
{
    ScriptedMessageBoxes boxes;
    for (const bool dark : {false, true}) {
        // Declared before the windows and so undone after them: the dialogs are created, drawn and
        // destroyed while their look is in force.
        ScopedUiLook look(dark);
        std::vector<std::unique_ptr<DarkModeTools::CDarkModeDialogEx>> windows;
        auto away = std::make_unique<CWeekendMeetingAwayTalkDlg>();
        away->SetAwayTalk({u"Brother A", u"East", u"7", u"", COleDateTime(2026, 12, 19, 0, 0, 0),
                           COleDateTime(1899, 12, 30, 18, 0, 0), false, true});
        // The pointer is empty once it has been moved, so a dialog has to be filled in completely
        // before it joins the list.
        windows.push_back(std::move(away));
        auto move = std::make_unique<CMoveTalkAssignmentDlg>();
        move->m_dtSourceDate = COleDateTime(2026, 12, 20, 0, 0, 0);
        move->m_dtTargetDate = COleDateTime(2027, 1, 3, 0, 0, 0);
        move->m_strSpeaker1 = u"Brother A";
        move->m_strSpeaker2 = u"Brother B";
        move->m_strCongregation = u"East";
        move->m_nTalkNumber = 45;
        move->m_bSymposium = true;
        windows.push_back(std::move(move));
        auto swap = std::make_unique<CSwapTalkAssignmentsDlg>();
        swap->m_source = {COleDateTime(2026, 12, 20, 0, 0, 0), {}, u"Brother A", u"", u"Home", false, 45, false};
        swap->m_target = {COleDateTime(2027, 1, 3, 0, 0, 0), {}, u"Brother C", u"Brother D", u"West", false, 30, true};
        windows.push_back(std::move(swap));
        auto symposium = std::make_unique<CWeekendMeetingSymposiumDlg>();
        symposium->m_strCongregation = u"Home";
        symposium->m_strSpeaker1 = u"Brother A";
        symposium->m_strSpeaker2 = u"Brother B";
        windows.push_back(std::move(symposium));
        for (const auto& window : windows) {
            ASSERT_TRUE(window->Create(nullptr));
            window->show();
            QApplication::processEvents();
            ExpectNothingClipped(window.get());
            EXPECT_TRUE(look_checks::ClippedTexts(window.get()).isEmpty()) << look_checks::ClippedTexts(window.get()).join(u'\n').toStdString();
            const QImage image = GrabImage(window.get());
            // The name holds the template id and the look, so the four dialogs in two looks give
            // eight separate pictures to look at by eye. The checks use the image in memory and
            // not the file.
            image.save(QStringLiteral("/tmp/halvorn-weekend-talk-%1-%2.png").arg(window->GetTemplateId()).arg(dark ? "dark" : "light"));
            EXPECT_TRUE(look_checks::PaintsLook(image, dark)) << window->GetTemplateId();
        }
    }
}

// The user's talk colours are chosen against a light list; on the dark list the away talk dialog
// lightens them as the editor's theme list does, so the marked talks still read.
TEST_F(WeekendTalkDialogs, MarkedTalksReadOnTheDarkList)
{
    ScriptedMessageBoxes boxes;
    // True when at least one pixel is close to the colour: the differences in red, green and blue
    // together may be 24 at most. A pixel off by 8 in each still counts, one off by 10 in each
    // does not. The allowance takes in the blended edges of drawn letters.
    const auto near = [](const QImage& image, COLORREF colour) {
        const QColor wanted = DarkModeTools::ToQColor(colour & 0xFFFFFF);
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x) {
                const QColor c = image.pixelColor(x, y);
                if (std::abs(c.red() - wanted.red()) + std::abs(c.green() - wanted.green()) + std::abs(c.blue() - wanted.blue()) <= 24)
                    return true;
            }
        return false;
    };
    // In the same order as the numbers further down: the favourite colour belongs to talk 12 and
    // the colour of an ordinary assigned talk to 45.
    const COLORREF chosen[] = {static_cast<COLORREF>(GetFavouriteTalkTextColour()),
                               static_cast<COLORREF>(GetAssignedTalkTextColour())};
    for (const bool dark : {false, true}) {
        SCOPED_TRACE(dark ? "dark" : "light");
        ScopedUiLook look(dark);
        CWeekendMeetingAwayTalkDlg dlg;
        // Talk 7 is the chosen one, and Brother A does not have it among his talks. The selected
        // row of the open list is therefore neither of the two marked rows being examined.
        dlg.SetAwayTalk({u"Brother A", u"East", u"7", u"", COleDateTime(2026, 12, 19, 0, 0, 0),
                         COleDateTime(1899, 12, 30, 18, 0, 0), false, true});
        ASSERT_TRUE(dlg.Create(nullptr));
        dlg.show();
        QApplication::processEvents();
        CMyComboBox* talks = dlg.TalkCombo();
        // An ASSERT, because the colour checks mean nothing unless exactly these two talks are
        // marked.
        ASSERT_EQ(talks->m_mapHighlight, (std::map<int, bool>{{12, true}, {45, false}}));
        talks->showPopup();
        QApplication::processEvents();
        // Taken from the list's viewport while the popup is open, so the picture holds the rows
        // themselves and not the closed combo box. The popup is hidden only afterwards.
        const QImage shown = talks->view()->viewport()->grab().toImage();
        shown.save(QStringLiteral("/tmp/halvorn-away-talks-%1.png").arg(dark ? "dark" : "light"));
        talks->hidePopup();
        const int numbers[] = {12, 45};
        for (int i = 0; i < 2; ++i) {
            SCOPED_TRACE(numbers[i]);
            // In this box the item data is the talk number, so the look can be asked for without
            // finding the row first.
            const CMyComboBox::ItemLook item = talks->GetItemLook(static_cast<DWORD_PTR>(numbers[i]));
            EXPECT_TRUE(item.bold);
            if (!dark) {
                // On the light list the colour must come through unchanged. The mask leaves out
                // the top byte, which holds no part of the red, green and blue value.
                EXPECT_EQ(item.colour & 0xFFFFFF, chosen[i] & 0xFFFFFF) << "the user's own colour";
            } else {
                // The shipped colours are too dark for the dark list: this is what is mended.
                ASSERT_LT(ContrastRatio(chosen[i] & 0xFFFFFF, DarkModeTools::DarkControlBackgroundColour), 4.5);
                // Measured against the same background as the check above it. The chosen colour
                // has to fall below 4.5 there, or a colour passed through unchanged could satisfy
                // this line as well.
                EXPECT_GE(ContrastRatio(item.colour & 0xFFFFFF, DarkModeTools::DarkControlBackgroundColour), 4.5);
                EXPECT_FALSE(near(shown, chosen[i])) << "drawn in the colour that does not read";
            }
            // The look above says only which colour the item should have; this finds that colour
            // in the drawn list, in the light look and in the dark one.
            EXPECT_TRUE(near(shown, item.colour)) << "the marked talk is drawn in its colour";
        }
    }
}

}  // namespace weekend_talk_dialogs_test
