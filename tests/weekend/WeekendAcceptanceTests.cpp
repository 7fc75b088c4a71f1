// The weekend meeting as a user plans it, from the main window: a new schedule of three months, four
// weekends planned in the weekend editor (opened with the midweek editor's Weekend Meeting command
// and walked with its next-week button), a symposium through its dialog, a chairman swapped with
// another week through the "Swap Assignment" menu, an away talk and a moved talk; the schedule
// closed with a save and opened again, the weeks as planned, the main window's week overview and the
// weekend schedule and worksheet built from them. Each step is grabbed to a picture in /tmp.
#include "app/HalvornDlg.h"
#include "app/core/WeekOverview.h"
#include "midweek/data/ChristianLifeMinistryEntry.h"
#include "midweek/editor/ChristianLifeMinistryEditorDlg.h"
#include "midweek/reports/core/MeetingWorkBookDocument.h"
#include "resources/dialogs/WeekendMeetingTemplates.h"
#include "services/DataFolders.h"
#include "ui/GridCtrl.h"
#include "ui/MessageRouting.h"
#include "ui/MyComboBox.h"
#include "ui/MyMonthCalCtrl.h"
#include "weekend/AwayTalkDlg.h"
#include "weekend/MoveTalkDlg.h"
#include "weekend/SymposiumDlg.h"
#include "weekend/WeekendMeetingDlg.h"

#include "ui/UiTestSupport.h"
#include "support/ShippedStyleSheets.h"
#include "weekend/WeekendAcceptancePlan.h"
#include "weekend/WeekendEditorFixture.h"
#include "support/Waits.h"

#include <gtest/gtest.h>
#include <tinyxml2.h>

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QMenu>
#include <QPushButton>
#include <QRegularExpression>
#include <QTextDocument>

namespace weekend_acceptance_test {

using weekend_acceptance::Plan;
using weekend_editor_test::WeekendMeetingEditor;

// Plays one long session twice over the same file: the first editor run plans five weeks and
// saves, the second opens the saved file and compares it with Plan(). Static hooks on the dialog
// classes hand the editor, the file prompts and the popup menus to the test, while handlers armed
// beforehand act on the modal dialogs as they open. The order matters: the week overview, the
// reopened schedule and the two reports read what the first run saved. Local flags such as
// planned, reopened and shown prove that the callbacks ran, since a callback that is not called
// would otherwise fail nothing.
constexpr UINT kWeekendMeetingCommand = 35014;

QString Shot(const QString& name) { return QDir::temp().filePath(QStringLiteral("weekend-acceptance-%1.png").arg(name)); }

// The text a browser would show of a page.
QString PageText(const QString& htmlPath)
{
    QFile file(htmlPath);
    // A page that cannot be read gives an empty text, so the searches for names further down fail
    // with a message instead of stopping here.
    if (!file.open(QIODevice::ReadOnly))
        return QString();
    QTextDocument document;
    document.setHtml(QString::fromUtf8(file.readAll()));
    // Runs of spaces and line breaks shrink to one space. A search for "Song 11" therefore matches
    // even where the page wraps between the two words.
    return document.toPlainText().simplified();
}

// Adds to the weekend editor fixture what a whole session needs: the hooks that join the windows
// together, a file path shared by saving and opening, and an automatic Yes to message boxes. The
// hooks are static and outlive a test, so the constructor's prompts are taken back in the
// destructor.
class WeekendAcceptance : public WeekendMeetingEditor
{
protected:
    WeekendAcceptance()
    {
        // The steps below pick Dan as chairman in weeks 1 and 3, so he has to be on record before
        // an editor opens.
        AddPublisher(u"Dan", 0x800000 | 0x8000000);
        ToolsLib::SpeakerPtr speaker;
        bool added = false;
        // Visiting C is needed twice: as the second speaker of week 2's symposium and as the
        // speaker of week 3.
        m_library->AddSpeaker(u"North", u"Visiting C", speaker, &added);
        // Connects the midweek editor's Weekend Meeting command to the weekend editor; PlanWeeks
        // depends on it to get its dialogs.
        CChristianLifeMinistryEditorDlg::SetWeekendMeetingEditor(RunWeekendMeetingEditor);
        // Answers the question for a file name with m_path and OK, so the save on closing needs no
        // file dialog. The lambda holds this fixture by pointer and must not outlive it.
        CChristianLifeMinistryEditorDlg::SetSaveFileNamePrompt([this](QWidget*, CString& path) {
            path = CString(m_path);
            return IDOK;
        });
        // Opening is answered with the same path as saving, which makes the second half of the
        // test read exactly the file the first half wrote.
        CHalvornDlg::SetFilePrompt([this](QWidget*, UINT, const CString&, CString& chosen) {
            chosen = CString(m_path);
            return IDOK;
        });
        // The report style sheets as the program installs them.
        test_support::CopyShippedStyleSheets(m_files.Data());
    }
    // The popup handler and the editor runner set in the test body refer to its local variables,
    // and the two prompts refer to this fixture. Clearing them here keeps a later test from
    // calling into objects that are gone.
    ~WeekendAcceptance() override
    {
        CWeekendMeetingDlg::SetPopupMenuHandler(nullptr);
        CChristianLifeMinistryEditorDlg::SetSaveFileNamePrompt(nullptr);
        CHalvornDlg::SetEditorRunner(nullptr);
        CHalvornDlg::SetFilePrompt(nullptr);
    }

    static void Pump()
    {
        // Handling one event may post another, so a single round can leave work behind. Three
        // rounds let short chains settle, and the fixed count ends even if events keep coming.
        for (int n = 0; n < 3; ++n) {
            QCoreApplication::sendPostedEvents();
            QCoreApplication::processEvents();
        }
    }

    // Runs the steps in the weekend editor, one week each from the midweek editor's current week on:
    // every step but the last leaves through the next-week button, the last through OK.
    bool PlanWeeks(CChristianLifeMinistryEditorDlg& editor, std::vector<std::function<void(CWeekendMeetingDlg&)>> steps)
    {
        // Counts the finished steps and so is also the index of the next one. The wait at the end
        // compares it with the number of steps.
        size_t done = 0;
        const int first = editor.GetSchedule().m_nCurrentWeek;
        // Prepares the handler for one week's dialog, and that handler arms the next. It is a
        // std::function because the lambda has to call itself by name; the captures by reference
        // hold because PlanWeeks waits for the steps before it returns.
        std::function<void(size_t)> arm = [&](size_t step) {
            // The step counts from the week that was current at the start: with week 1 current,
            // step 2 waits for the caption of week 3.
            const QString caption = editor.GetSchedule().GetItem(first + static_cast<int>(step))->Caption.ToQString();
            WhenModalShownMatching(
                [caption](QWidget* w) {
                    // Matching the caption in the title tells one week's dialog from the next. The
                    // handler for the following week is armed while the present dialog is still
                    // up, and by type alone it could catch that one again.
                    return dynamic_cast<CWeekendMeetingDlg*>(w) && w->windowTitle().endsWith(QLatin1Char('[') + caption + QLatin1Char(']'));
                },
                [&, step](QWidget* w) {
                    auto& dlg = *dynamic_cast<CWeekendMeetingDlg*>(w);
                    QApplication::processEvents();
                    // An ASSERT that fails inside a step returns from that step alone. The lines
                    // below still run, so the dialog is closed and the walk goes on.
                    steps[step](dlg);
                    EXPECT_TRUE(GrabImage(&dlg).save(Shot(QStringLiteral("week-%1").arg(step))));
                    done = step + 1;
                    if (done < steps.size()) {
                        // The next handler must be waiting before the next-week command runs,
                        // because that command leads to the dialog it is meant to catch.
                        arm(done);
                        dlg.OnCommand(IDC_WME_NEXT_WEEK);
                    } else {
                        dlg.OnCommand(IDOK);
                    }
                },
                10000);
        };
        arm(0);
        // The first handler is already armed at this point; the command may run a modal dialog,
        // and nothing after it would be reached until that dialog closes.
        editor.OnCommand(kWeekendMeetingCommand);
        // Waiting on the count covers steps that finish after the command has returned. If a
        // week's dialog does not come, the failure names what was awaited.
        EXPECT_TRUE(test_support::WaitUntil([&] { return done == steps.size(); },
                                            QStringLiteral("the weekend editor to go through every step")));
        Pump();
        return done == steps.size();
    }

    static void ChooseTalk(CWeekendMeetingDlg& dlg, const char16_t* congregation, const char16_t* speaker, const QString& theme)
    {
        Choose(dlg, IDC_WME_CONGREGATION, QString::fromUtf16(congregation));
        Choose(dlg, IDC_WME_SPEAKER, QString::fromUtf16(speaker));
        Choose(dlg, IDC_WME_THEME, theme);
    }

    // Initialised before the constructor's body runs and after the base class with its m_files, so
    // the prompts set up there can already use it.
    QString m_path = m_files.Data() + QStringLiteral("Weekends.MWB");
    // Answers Yes to whatever is asked, including the swap's question, and keeps the texts in
    // asked, where the test later looks for the swap's wording.
    ScriptedMessageBoxes m_boxes{[](const QString&) -> std::optional<int> { return IDYES; }};
};

TEST_F(WeekendAcceptance, PlanFourWeekendsCloseReopenAndPrint)
{
    // A Monday; the end date is the Sunday 83 days later. Counting both ends that makes 84 days,
    // hence the 12 weeks expected below.
    const COleDateTime start(2027, 1, 4, 0, 0, 0);
    const COleDateTime end(2027, 3, 28, 0, 0, 0);
    bool planned = false;
    // Takes the place of the editor's own modal run: the window hands over the editor, and this
    // callback creates, shows, drives and closes it before returning a result.
    CHalvornDlg::SetEditorRunner([&](CChristianLifeMinistryEditorDlg& editor) -> INT_PTR {
        editor.Create();
        editor.resize(1280, 900);
        editor.show();
        Pump();
        CMidweekSchedule& schedule = editor.GetSchedule();
        EXPECT_EQ(schedule.GetWeekCount(), 12);
        // The steps reach up to week 4, so a shorter schedule ends the run here. ASSERT cannot be
        // used, as it returns nothing and this lambda must return a value.
        if (schedule.GetWeekCount() < 5)
            return IDCANCEL;
        // PlanWeeks starts from the current week, so this choice makes its step numbers equal to
        // the week numbers.
        editor.SelectWeek(0);
        Pump();

        // The menu handler is set before any weekend dialog exists. The fourth step stores its
        // dialog here just before it opens the swap menu, so the handler knows where to send the
        // chosen command.
        CWeekendMeetingDlg* swapping = nullptr;
        CWeekendMeetingDlg::SetPopupMenuHandler([&swapping](QMenu* menu, const QPoint&) {
            // The chairman's sub-menu: the first week that has Adam, which is week 0.
            for (QAction* role : menu->actions().front()->menu()->actions()) {
                if (role->text() != QStringLiteral("Chairman") || !role->menu())
                    continue;
                for (QAction* item : role->menu()->actions()) {
                    // At the time of the swap both week 0 and week 2 have Adam as chairman.
                    // Returning at the first match makes week 0 the partner.
                    if (item->text().endsWith(QStringLiteral(" - Adam"))) {
                        ASSERT_NE(swapping, nullptr);
                        // Sends the menu item's command id to the dialog, which takes the same
                        // path as a user's choice without a popup on screen.
                        swapping->OnCommand(GetCommandId(item));
                        return;
                    }
                }
            }
            ADD_FAILURE() << "no chairman item for Adam";
        });

        // Four steps for weeks 0 to 3. The chairmen are entered as Adam, Dan, Adam, Dan; the swap
        // in the last step turns weeks 0 and 3 around, giving the Dan, Dan, Adam, Adam of Plan().
        const bool done = PlanWeeks(editor, {
            [](CWeekendMeetingDlg& dlg) {
                // Week 0 is the first of the schedule, so there is nothing to go back to.
                EXPECT_FALSE(dlg.GetDlgItem(IDC_WME_PREVIOUS_WEEK)->isEnabled());
                Choose(dlg, IDC_WME_CHAIRMAN, QStringLiteral("Adam"));
                dlg.GetDlgItemAs<QComboBox>(IDC_WME_READER)->setEditText(QStringLiteral("Ben"));
                ChooseTalk(dlg, u"Home", u"Brother A", QStringLiteral("030 \u2014 Love"));
                auto* song = dlg.GetDlgItemAs<QComboBox>(IDC_WME_OPENING_SONG);
                song->setCurrentIndex(song->findText(QStringLiteral("011"), Qt::MatchStartsWith));
            },
            [](CWeekendMeetingDlg& dlg) {
                Choose(dlg, IDC_WME_CHAIRMAN, QStringLiteral("Dan"));
                // This talk is entered in week 1 on purpose, to be moved later. In Plan() it
                // stands in week 4, and week 1 keeps just its chairman.
                ChooseTalk(dlg, u"North", u"Visiting B", QStringLiteral("012 \u2014 Hope for the world"));
            },
            [](CWeekendMeetingDlg& dlg) {
                Choose(dlg, IDC_WME_CHAIRMAN, QStringLiteral("Adam"));
                dlg.GetDlgItemAs<QComboBox>(IDC_WME_READER)->setEditText(QStringLiteral("Ben"));
                ChooseTalk(dlg, u"North", u"Visiting B", QStringLiteral("007 \u2014 Mercy"));
                // A click rather than setChecked, so that whatever listens to the clicked signal
                // runs too; the symposium button must be enabled as a result.
                dlg.GetDlgItemAs<QCheckBox>(IDC_WME_SYMPOSIUM)->click();
                QWidget* button = dlg.GetDlgItem(IDC_WME_SYMPOSIUM_BUTTON);
                ASSERT_TRUE(button->isEnabled());
                // Armed before the button's command, which opens the symposium dialog and would
                // otherwise wait for someone to close it.
                WhenModalShown([](QWidget* shown) {
                    auto* symposium = dynamic_cast<CWeekendMeetingSymposiumDlg*>(shown);
                    ASSERT_NE(symposium, nullptr);
                    QComboBox* second = symposium->SpeakerCombo(2);
                    second->setCurrentIndex(second->findText(QStringLiteral("Visiting C")));
                    EXPECT_TRUE(GrabImage(symposium).save(Shot(QStringLiteral("symposium"))));
                    symposium->GetDlgItemAs<QPushButton>(IDOK)->click();
                });
                dlg.OnCommand(IDC_WME_SYMPOSIUM_BUTTON);
                EXPECT_EQ(button->toolTip(), QStringLiteral("Visiting B / Visiting C"));
            },
            [&swapping](CWeekendMeetingDlg& dlg) {
                Choose(dlg, IDC_WME_CHAIRMAN, QStringLiteral("Dan"));
                ChooseTalk(dlg, u"North", u"Visiting C", QStringLiteral("030 \u2014 Love"));
                // Dan here, Adam in week 0: the swap exchanges them, week 0 at once.
                swapping = &dlg;
                dlg.OnCommand(IDC_WME_SWAP_CHAIRMAN);
                // The swap shows at once in the open dialog, while the other half, Dan in week 0,
                // is checked in the schedule after the walk.
                EXPECT_EQ(dlg.GetDlgItemText(IDC_WME_CHAIRMAN), CString(u"Adam"));
                EXPECT_TRUE(dlg.IsCloseButtonShown());
            },
        });
        EXPECT_TRUE(done);
        EXPECT_EQ(schedule.GetWeek(0)->PublicTalkInfo.PublicTalkChairman, CString(u"Dan"));

        // Week 1's talk moves to week 4 through the speaker menu's "Move Assignment", and week 3
        // gets an away talk through the away list's Add.
        editor.SelectWeek(1);
        Pump();
        CWeekendMeetingDlg* moving = nullptr;
        // Replaces the chairman handler, which would report a failure for the speaker menu's
        // contents.
        CWeekendMeetingDlg::SetPopupMenuHandler([&moving](QMenu* menu, const QPoint&) {
            for (QAction* sub : menu->actions()) {
                if (!sub->menu() || !sub->text().startsWith(QStringLiteral("Move Assignment")))
                    continue;
                // The other weeks in list order: 0, 2, 3 and then 4.
                const QList<QAction*> weeks = sub->menu()->actions();
                // Week 1 itself is not in the list, so week 4 is the fourth entry, index 3. The
                // size is checked before that index is used.
                ASSERT_GE(weeks.size(), 4);
                ASSERT_NE(moving, nullptr);
                moving->OnCommand(GetCommandId(weeks[3]));
                return;
            }
            ADD_FAILURE() << "no Move Assignment";
        });
        // Starts at week 1, so the three steps are weeks 1, 2 and 3. The empty middle step only
        // passes through week 2, which must come out unchanged.
        const bool changed = PlanWeeks(editor, {
            [&moving](CWeekendMeetingDlg& dlg) {
                moving = &dlg;
                // Armed ahead of the speaker menu's command: that command calls the popup handler,
                // whose choice opens the move dialog, all before control comes back here.
                WhenModalShownMatching([](QWidget* w) { return dynamic_cast<CMoveTalkAssignmentDlg*>(w) != nullptr; },
                                       [](QWidget* w) {
                                           EXPECT_TRUE(GrabImage(w).save(Shot(QStringLiteral("move-talk"))));
                                           dynamic_cast<CMoveTalkAssignmentDlg*>(w)->GetDlgItemAs<QPushButton>(IDOK)->click();
                                       });
                dlg.OnCommand(IDC_WME_SPEAKER_MENU);
                EXPECT_EQ(dlg.GetDlgItemText(IDC_WME_SPEAKER), CString()) << "the talk has gone to week 4";
                EXPECT_TRUE(dlg.IsCloseButtonShown());
            },
            [](CWeekendMeetingDlg&) {},
            [](CWeekendMeetingDlg& dlg) {
                WhenModalShownMatching([](QWidget* w) { return dynamic_cast<CWeekendMeetingAwayTalkDlg*>(w) != nullptr; },
                                       [](QWidget* w) {
                                           auto* away = dynamic_cast<CWeekendMeetingAwayTalkDlg*>(w);
                                           // setCurrentIndex does not emit activated, which Qt
                                           // keeps for a user's choice. Emitting it by hand lets
                                           // the dialog react as it would to a real pick.
                                           const auto pick = [](QComboBox* combo, const QString& text) {
                                               ASSERT_NE(combo, nullptr);
                                               const int index = combo->findText(text, Qt::MatchStartsWith);
                                               ASSERT_GE(index, 0) << text.toStdString();
                                               combo->setCurrentIndex(index);
                                               emit combo->activated(index);
                                           };
                                           pick(away->CongregationCombo(), QStringLiteral("North"));
                                           pick(away->SpeakerCombo(), QStringLiteral("Brother A"));
                                           pick(away->TalkCombo(), QStringLiteral("030"));
                                           EXPECT_TRUE(GrabImage(away).save(Shot(QStringLiteral("away-talk"))));
                                           away->GetDlgItemAs<QPushButton>(IDOK)->click();
                                       });
                dlg.OnCommand(IDC_WME_AWAY_ADD);
                EXPECT_EQ(dlg.GetRecord().AwayTalks.size(), 1u);
            },
        });
        EXPECT_TRUE(changed);
        EXPECT_EQ(schedule.GetWeek(4)->PublicTalkInfo.PublicTalkSpeaker, CString(u"Visiting B"));
        EXPECT_TRUE(editor.grab().save(Shot(QStringLiteral("midweek-editor"))));

        // Closing asks to save; the new schedule is saved under the name the user gives.
        static_cast<QDialog&>(editor).reject();
        // Set at the very end, so an early return above leaves it false and the ASSERT after the
        // command stops the test.
        planned = done;
        return IDCANCEL;
    });

    CHalvornDlg window;
    window.Create(nullptr);
    // The range selected in the calendar decides which weeks the new schedule covers, so it is set
    // before the command.
    ASSERT_TRUE(window.GetCalendar()->SetSelRange(start, end));
    window.OnCreateMeetingSchedule();
    ASSERT_TRUE(planned);
    // If nothing was saved, the message boxes that came up are printed, as they may tell why.
    ASSERT_TRUE(QFileInfo::exists(m_path)) << m_boxes.asked.join(u'\n').toStdString();
    EXPECT_TRUE(m_boxes.asked.join(u'\n').contains(QStringLiteral("Swap assignments:")));

    // The main window's week overview reads the weekend of week 3 from the history the save wrote.
    WeekOverviewSources sources;
    sources.historyPath = GetOverviewHistoryPath();
    QStringList overview;
    // 7 * 3 + 6 is 27 days after 4 January, which is 31 January, the Sunday of week 3.
    for (const WeekOverviewGroup& group : BuildWeekOverview(start + COleDateTimeSpan(7 * 3 + 6, 0, 0, 0), sources))
        for (const WeekOverviewItem& item : group.items)
            overview << item.label.ToQString() + QLatin1Char('=') + item.value.ToQString();
    const QString shownOverview = overview.join(u'|');
    for (const char* expected : {"Adam", "Visiting C", "North", "Love", "#30", "Brother A"})
        EXPECT_TRUE(shownOverview.contains(QString::fromUtf8(expected))) << expected << " in " << shownOverview.toStdString();

    bool reopened = false;
    QString schedulePage;
    QString worksheetPage;
    // Replaces the planning callback, whose captured locals are not needed again. This one works
    // on an editor filled from the saved file, so what it finds has been through a save and a
    // load.
    CHalvornDlg::SetEditorRunner([&](CChristianLifeMinistryEditorDlg& editor) -> INT_PTR {
        editor.Create();
        editor.resize(1280, 900);
        editor.show();
        Pump();
        CMidweekSchedule& schedule = editor.GetSchedule();
        if (schedule.GetWeekCount() < 5) {
            ADD_FAILURE() << schedule.GetWeekCount();
            return IDCANCEL;
        }
        for (int w = 0; w < 5; ++w) {
            // Plan() holds one row for each of the weeks 0 to 4, in order. Weeks without a talk
            // are compared as well, so a talk left behind in week 1 after the move would show up.
            const weekend_acceptance::PlannedWeekend& plan = Plan()[static_cast<size_t>(w)];
            const PublicTalkInfo& info = schedule.GetWeek(w)->PublicTalkInfo;
            EXPECT_EQ(info.PublicTalkChairman, CString(plan.chairman)) << w;
            EXPECT_EQ(info.PublicTalkCongregation, CString(plan.congregation)) << w;
            EXPECT_EQ(info.PublicTalkSpeaker, CString(plan.speaker)) << w;
            EXPECT_EQ(info.PublicTalkSpeaker2, CString(plan.speaker2)) << w;
            EXPECT_EQ(info.PublicTalkSymposium, plan.speaker2[0] != u'\0') << w;
            EXPECT_EQ(info.PublicTalkNumber, plan.talk) << w;
            EXPECT_EQ(info.PublicTalkTheme, CString(plan.theme)) << w;
            EXPECT_EQ(info.WatchtowerReader, CString(plan.reader)) << w;
            EXPECT_EQ(info.WeekendSongOpen, plan.openingSong) << w;
            EXPECT_EQ(info.AwayTalks.size(), plan.awaySpeaker[0] != u'\0' ? 1u : 0u) << w;
            // A missing away talk has already failed the count above; this check keeps the test
            // from reading an element that is not there.
            if (!info.AwayTalks.empty()) {
                EXPECT_EQ(info.AwayTalks[0].Speaker, CString(plan.awaySpeaker));
                EXPECT_EQ(info.AwayTalks[0].Congregation, CString(plan.awayCongregation));
            }
        }

        // The weekend editor shows week 3 as it was left, its away talk in the list.
        editor.SelectWeek(3);
        Pump();
        bool shown = false;
        WhenModalShownMatching([](QWidget* w) { return dynamic_cast<CWeekendMeetingDlg*>(w) != nullptr; },
                               [&](QWidget* w) {
                                   auto& dlg = *dynamic_cast<CWeekendMeetingDlg*>(w);
                                   QApplication::processEvents();
                                   EXPECT_EQ(dlg.GetDlgItemText(IDC_WME_CHAIRMAN), CString(u"Adam"));
                                   EXPECT_EQ(dlg.GetDlgItemText(IDC_WME_SPEAKER), CString(u"Visiting C"));
                                   EXPECT_EQ(dlg.GetDlgItemAs<QComboBox>(IDC_WME_THEME)->currentText(),
                                             QStringLiteral("030 \u2014 Love"));
                                   auto* away = dlg.GetDlgItemAs<CGridCtrl>(IDC_WME_AWAY_TALKS);
                                   ASSERT_NE(away, nullptr);
                                   QStringList cells;
                                   // Row 0 is the heading, so the search starts at the first talk.
                                   for (int row = 1; row < away->GetRowCount(); ++row)
                                       for (int col = 0; col < away->GetColumnCount(); ++col)
                                           cells << away->GetItemText(row, col).ToQString();
                                   EXPECT_TRUE(cells.contains(QStringLiteral("Brother A"))) << cells.join(u'|').toStdString();
                                   EXPECT_TRUE(GrabImage(&dlg).save(Shot(QStringLiteral("reopened"))));
                                   shown = true;
                                   // reject is virtual, so calling it through QDialog still runs
                                   // the dialog's own closing. The weekend is only looked at here,
                                   // not stored again.
                                   static_cast<QDialog&>(dlg).reject();
                               });
        editor.OnCommand(kWeekendMeetingCommand);
        Pump();
        EXPECT_TRUE(shown);

        // The weekend schedule and worksheet, through the style sheets that ship.
        MeetingWorkBookRequest request;
        // Hands over each week with its caption, its record and a date three days after WeekDate:
        // for the week of 4 January that is Thursday the 7th.
        for (int w = 0; w < schedule.GetWeekCount(); ++w)
            request.weeks.push_back({schedule.GetItem(w)->Caption, schedule.GetWeek(w),
                                     schedule.GetWeek(w)->WeekDate + COleDateTimeSpan(3, 0, 0, 0)});
        request.firstWeekMonday = schedule.GetWeek(0)->WeekDate;
        // Six days after the last week's Monday: 22 March plus 6 is 28 March, the end of the
        // selected range.
        request.lastWeekSunday = schedule.GetWeek(schedule.GetWeekCount() - 1)->WeekDate + COleDateTimeSpan(6, 0, 0, 0);
        const CString folder = GetAppDataFolder();
        // Builds one page and returns its text. Both calls share the request and change just its
        // tab and style sheet. The XML file is written anew for each page, while the HTML file is
        // named after the style, so both pages remain for inspection.
        const auto page = [&](int tab, const char16_t* style) {
            request.tab = tab;
            request.styleFileName = CString(style) + CString(u".xsl");
            tinyxml2::XMLDocument document;
            BuildMeetingWorkBook(document, request);
            const CString html = folder + CString(style) + CString(u".html");
            EXPECT_TRUE(SaveAndTransformReport(document, folder + CString(u"WeekendReport.xml"),
                                               folder + request.styleFileName, html));
            return PageText(html.ToQString());
        };
        schedulePage = page(MWB::TabWorkbook, u"Workbook-S-140-Weekend Meeting");
        worksheetPage = page(MWB::TabWorksheet, u"Worksheet-S-140-Weekend Meeting");
        reopened = true;
        static_cast<QDialog&>(editor).reject();
        return IDCANCEL;
    });
    window.OnEditMeetingSchedule();
    ASSERT_TRUE(reopened);

    // Both pages must carry the names and themes from all the planned weeks, so a report that left
    // out a week's talk would lose at least one of them, such as "Mercy" from week 2.
    for (const QString* text : {&schedulePage, &worksheetPage}) {
        for (const char* expected : {"Adam", "Dan", "Ben", "Brother A", "Visiting B", "Visiting C", "North", "Love",
                                     "Mercy", "Hope for the world"})
            EXPECT_TRUE(text->contains(QString::fromUtf8(expected)))
                << expected << (text == &schedulePage ? " on the schedule" : " on the worksheet") << ": "
                << text->left(3000).toStdString();
    }
    // The song chosen as "011" is printed as song 11.
    EXPECT_TRUE(schedulePage.contains(QStringLiteral("Song 11"))) << schedulePage.left(3000).toStdString();
    // The symposium names both speakers in one line.
    EXPECT_TRUE(QRegularExpression(QStringLiteral("Visiting B\\W+Visiting C")).match(schedulePage).hasMatch())
        << schedulePage.left(3000).toStdString();
}

}  // namespace weekend_acceptance_test
