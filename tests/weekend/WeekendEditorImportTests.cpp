// The talk import on an Orvastel database (the SQLite ODBC fixture): the dialog's lists, what OK
// chooses and what is read for it; the weekend editor's Import end to end (fields merged, protected
// fields kept, away talks replaced, Cancel); an unreadable database; names the editor's fixed lists
// do not offer; and the dialog in both looks.
#include "weekend/PublicTalkImportDlg.h"
#include "weekend/WeekendMeetingDlg.h"

#include "midweek/data/PublicTalkInfo.h"
#include "platform/afx/Clock.h"
#include "resources/dialogs/PublicTalkImportTemplates.h"
#include "resources/dialogs/WeekendMeetingTemplates.h"
#include "ui/ComboBox.h"
#include "ui/DarkModeCheckListBox.h"
#include "ui/GridCtrl.h"
#include "ui/MyComboBox.h"

#include "databases/WindowLookSupport.h"
#include "databases/core/SiblingTestSupport.h"
#include "ui/LookChecks.h"
#include "ui/UiTestSupport.h"
#include "weekend/WeekendEditorFixture.h"

#include "databases/core/SiblingTalks.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QFile>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

namespace weekend_editor_import_test {

using test_support::Day;

// 30 December 1899 is day zero of COleDateTime, so the value holds a time and no date: 18:00 is
// 0.75. Meeting times can then be compared directly with the ones the congregations hold.
COleDateTime TimeOfDay(int hour, int minute)
{
    return COleDateTime(1899, 12, 30, hour, minute, 0);
}

// Adds to the editor fixture what an import needs: a weekend time for both congregations, a filled
// Orvastel database and a fixed clock. The database is built anew for each test, so a test may
// remove, damage or rebuild it.
class WeekendEditorImport : public weekend_editor_test::WeekendMeetingEditor
{
protected:
    WeekendEditorImport()
    {
        ToolsLib::CongregationPtr congregation;
        m_library->GetCongregation(CString(u"Home"), congregation);
        // The two congregations meet at different times, so a test can tell whose time was taken:
        // 9:30 means Home, 11:30 means North.
        congregation->SetWeekendMeetingTime(TimeOfDay(9, 30));
        m_library->GetCongregation(CString(u"North"), congregation);
        congregation->SetWeekendMeetingTime(TimeOfDay(11, 30));
        QFile rows(QStringLiteral(HALVORN_FIXTURES_DIR "/orvastel/talk-import.sql"));
        // EXPECT is used because the ASSERT macros return from the function, which a constructor
        // does not allow.
        EXPECT_TRUE(rows.open(QIODevice::ReadOnly));
        QString error;
        m_sibling.UseMdbTools();
        EXPECT_TRUE(m_sibling.Build(QString::fromUtf8(rows.readAll()), &error)) << error.toStdString();
        // As on Linux: Orvastel is not installed, the user chose its file in the database options.
        CKVDXDatabase::SetChosenDatabasePath(CString(m_sibling.DatabasePath()));
    }

    // The import dialog, when it shows, is played by the action.
    static void WhenImportShown(std::function<void(CPublicTalkImportDlg&)> action)
    {
        // Call this before the Import command is sent. That command runs the dialog modally inside
        // the editor, so nothing after it is reached until the action has closed the dialog.
        WhenModalShownMatching([](QWidget* w) { return dynamic_cast<CPublicTalkImportDlg*>(w) != nullptr; },
                               [action](QWidget* w) { action(*dynamic_cast<CPublicTalkImportDlg*>(w)); }, 5000,
                               QStringLiteral("the talk import dialog"));
    }
    static void ChooseHomeTalk(CPublicTalkImportDlg& dlg, int id)
    {
        CComboBox* home = dlg.HomeTalkList();
        // Looks the talk up by its id, since the rows follow the date: id 3 is in row 1 and id 2
        // in row 2. Row 0 is the empty entry and a missing id gives a negative index, so both fail
        // the check.
        const int index = home->FindItemData(static_cast<DWORD_PTR>(id));
        ASSERT_GT(index, 0) << id;
        home->SetCurSel(index);
    }
    // click does nothing on a disabled button, so pressing a greyed OK leaves the dialog open.
    static void Press(CPublicTalkImportDlg& dlg, int id) { dlg.GetDlgItemAs<QPushButton>(id)->click(); }

    // A week that already has its own plans for the import to meet.
    void PlanTheWeek()
    {
        // A reference, so the request itself is filled; call this before Run. The conductor, the
        // interpreter and the video conference host are left out, which lets the merge test see
        // empty fields being filled as well as planned ones being kept or replaced.
        PublicTalkInfo& record = m_request.Record;
        record.PublicTalkChairman = u"Adam";
        record.PrayerOpen = u"Ben";
        record.PrayerClose = u"Adam";
        record.WatchtowerReader = u"Ben";
        record.WatchtowerStudyTheme = u"Stay awake";
        record.BibleVersesReader = u"Vern";
        record.PublicTalkHospitality = u"Family C";
        record.PublicTalkCongregation = u"Home";
        record.PublicTalkSpeaker = u"Brother A";
        record.PublicTalkNumber = 30;
        record.PublicTalkTheme = u"Love";
        record.PublicTalkConfirmed = true;
        record.WeekendSongOpen = 4;
        record.WeekendSongMiddle = 9;
        record.WeekendSongEnd = 150;
        // This talk lies in the edited week and is not among those the import offers, so its
        // absence afterwards shows that the list was replaced and not added to.
        AwayTalk old;
        old.Speaker = u"Old Away";
        old.Congregation = u"North";
        old.TalkNumber = u"7";
        old.MeetingDate = Day(2026, 12, 27);
        record.AwayTalks = {old};
    }

    // Eleven days before the edited week's meeting on 27 December, so Import is available and the
    // talks of that week count as later ones. A test moves the time with Set.
    ScopedFixedClock m_clock{COleDateTime(2026, 12, 16, 9, 0, 0)};
    QTemporaryDir m_dir;
    // Its path comes from m_dir, so m_dir has to be declared first; it is also removed last.
    SiblingDatabaseFixture m_sibling{m_dir.path() + QStringLiteral("/orvastel")};
};

TEST_F(WeekendEditorImport, DialogOffersTodayAndLaterTalksWithTheWeeksTalksChosen)
{
    const struct
    {
        // Both dates are Wednesdays, so the dialog has to work out the week from a day in the
        // middle of it.
        COleDateTime week;
        // -1 means that no row is selected, which is not the same as row 0, the empty entry.
        int homeSelection;
        QStringList away;
    } cases[] = {
        // Two home talks in the week: the earlier; both away talks of the week, ticked; the week of
        // the same number a year later is not this week (neither its home talk nor its away talk).
        {Day(2026, 12, 23), 1, {QStringLiteral("Adam (South)"), QStringLiteral("Brother A (North)")}},
        // A week without talks: nothing chosen, all later talks still offered.
        {Day(2027, 2, 3), -1, {}},
    };
    for (const auto& c : cases) {
        CPublicTalkImportDlg dialog;
        dialog.m_weekDate = c.week;
        ASSERT_TRUE(dialog.Create(nullptr));
        CComboBox* home = dialog.HomeTalkList();
        // Past talks and "9999" left out, in date order, the empty entry first.
        ASSERT_EQ(home->GetCount(), 5);
        EXPECT_EQ(home->GetLBText(0), CString());
        // The ids in row order, with 0 for the empty entry. Talk 3 comes before talk 2 because it
        // is earlier, and it is the one selected as row 1 in the first case.
        const int ids[] = {0, 3, 2, 6, 5};
        for (int i = 0; i < 5; ++i)
            EXPECT_EQ(static_cast<int>(home->GetItemData(i)), ids[i]) << i;
        EXPECT_TRUE(home->GetLBText(2).ToQString().endsWith(QStringLiteral(" - Visiting B (North)")));
        EXPECT_EQ(home->GetCurSel(), c.homeSelection);
        DarkModeTools::CDarkModeCheckListBox* away = dialog.AwayTalkList();
        // Stops the test on a wrong count, so that c.away[i] below stays within the expected
        // names.
        ASSERT_EQ(away->GetCount(), c.away.size());
        for (int i = 0; i < away->GetCount(); ++i) {
            EXPECT_TRUE(away->GetText(i).ToQString().endsWith(c.away[i])) << away->GetText(i).ToQString().toStdString();
            EXPECT_EQ(away->GetCheck(i), 1);
        }
        // OK is available even in the second case, where nothing is chosen.
        EXPECT_TRUE(dialog.GetDlgItem(IDOK)->isEnabled());
        EXPECT_TRUE(m_files.messages.isEmpty()) << m_files.messages.join(u'\n').toStdString();
        dialog.DestroyWindow();
    }
}

TEST_F(WeekendEditorImport, OkChoosesTheSelectedAndTickedTalksWhichAreReadWithTheirTimes)
{
    CPublicTalkImportDlg dialog;
    dialog.m_weekDate = Day(2026, 12, 21);
    QString helpTopic;
    // The handler is shared by all dialogs and writes to a local variable of this test, so it is
    // taken away again once the dialog has closed.
    DarkModeTools::CDarkModeDialogEx::SetHelpTopicHandler([&helpTopic](const CString& topic) { helpTopic = topic.ToQString(); });
    WhenModalShown([](QWidget* w) {
        auto& dlg = *dynamic_cast<CPublicTalkImportDlg*>(w);
        QTest::keyClick(&dlg, Qt::Key_F1);
        // The dialog opens with talk 3 selected, so reading talk 2 later shows that the user's
        // choice counts and not the preselection.
        ChooseHomeTalk(dlg, 2);
        Press(dlg, IDOK);
    });
    ASSERT_EQ(dialog.DoModal(), IDOK);
    DarkModeTools::CDarkModeDialogEx::SetHelpTopicHandler(nullptr);
    EXPECT_EQ(helpTopic, QStringLiteral("mwb-editor-weekend-meeting.html#IMPORT"));
    EXPECT_EQ(dialog.GetChosenHomeTalk(), 2);
    // The ids stand in list order, Adam's talk 2 before Brother A's talk 1. Home and away talks
    // are numbered separately: home talk 2 is the one by Visiting B.
    EXPECT_EQ(dialog.GetChosenAwayTalks(), (std::vector<int>{2, 1}));

    PublicTalkInfo record;
    // Called after the dialog has closed, so the chosen ids have to outlast its window and lists.
    ASSERT_TRUE(dialog.FillPublicTalkInfo(record));
    EXPECT_EQ(record.PublicTalkSpeaker, CString(u"Visiting B"));
    EXPECT_EQ(record.PublicTalkCongregation, CString(u"North"));
    EXPECT_EQ(record.PublicTalkNumber, 12);
    // The theme is still the text from the other database. The editor later replaces it with its
    // own title for number 12, "Hope for the world".
    EXPECT_EQ(record.PublicTalkTheme, CString(u"Hope (Orvastel)"));
    EXPECT_EQ(record.VideoConferenceCohost, CString(u"Cory"));
    EXPECT_TRUE(record.PublicTalkConfirmed);
    EXPECT_FALSE(record.OverrideTime);
    // The speaker comes from North, which meets at 11:30, but the talk is held at home, so the
    // time is 9:30.
    EXPECT_EQ(record.MeetingTime, TimeOfDay(9, 30)) << "the local congregation's weekend time";
    ASSERT_EQ(record.AwayTalks.size(), 2u);
    EXPECT_EQ(record.AwayTalks[0].Speaker, CString(u"Adam"));
    EXPECT_TRUE(record.AwayTalks[0].OverrideTime);
    // Adam's talk carries its own time, marked by OverrideTime. Brother A's has none, so it gets
    // the 11:30 of North, where he speaks.
    EXPECT_EQ(record.AwayTalks[0].MeetingTime, TimeOfDay(14, 15)) << "a time of its own stays";
    EXPECT_FALSE(record.AwayTalks[0].Confirmed);
    EXPECT_EQ(record.AwayTalks[1].Speaker, CString(u"Brother A"));
    EXPECT_EQ(record.AwayTalks[1].MeetingDate, Day(2026, 12, 27));
    EXPECT_EQ(record.AwayTalks[1].MeetingTime, TimeOfDay(11, 30)) << "the visited congregation's time";
}

TEST_F(WeekendEditorImport, TheEmptyEntryAndNoTicksChooseNothing)
{
    CPublicTalkImportDlg dialog;
    dialog.m_weekDate = Day(2026, 12, 21);
    WhenModalShown([](QWidget* w) {
        auto& dlg = *dynamic_cast<CPublicTalkImportDlg*>(w);
        dlg.HomeTalkList()->SetCurSel(0);
        for (int i = 0; i < dlg.AwayTalkList()->GetCount(); ++i)
            dlg.AwayTalkList()->SetCheck(i, 0);
        Press(dlg, IDOK);
    });
    ASSERT_EQ(dialog.DoModal(), IDOK);
    // The empty entry has item data 0, yet it is reported as -1, the value for no home talk.
    EXPECT_EQ(dialog.GetChosenHomeTalk(), -1);
    EXPECT_TRUE(dialog.GetChosenAwayTalks().empty());
    PublicTalkInfo record;
    // The record is filled beforehand to show the difference: without a home talk the speaker and
    // the time of 18:00 stay, while the two away talks are cleared, because an empty choice
    // replaces that list too.
    record.PublicTalkSpeaker = u"Kept";
    record.MeetingTime = TimeOfDay(18, 0);
    record.AwayTalks.resize(2);
    ASSERT_TRUE(dialog.FillPublicTalkInfo(record));
    EXPECT_EQ(record.PublicTalkSpeaker, CString(u"Kept"));
    EXPECT_EQ(record.MeetingTime, TimeOfDay(18, 0));
    EXPECT_TRUE(record.AwayTalks.empty());
}

TEST_F(WeekendEditorImport, ImportMergesTheTalkKeepsWhatItMustAndReplacesTheAwayTalks)
{
    PlanTheWeek();
    // Two modal windows are nested here: the action plays the editor, and the import dialog is
    // played from within it. The away talks need no action, since those of the week are ticked
    // when the dialog opens.
    const int result = Run([](CWeekendMeetingDlg& dlg) {
        ASSERT_TRUE(dlg.GetDlgItem(IDC_WME_IMPORT)->isEnabled());
        WhenImportShown([](CPublicTalkImportDlg& import) {
            ChooseHomeTalk(import, 2);
            Press(import, IDOK);
        });
        dlg.OnCommand(IDC_WME_IMPORT);
        // The editor shows the imported talk at once.
        EXPECT_EQ(dlg.GetDlgItemAs<QComboBox>(IDC_WME_CONGREGATION)->currentText(), QStringLiteral("North"));
        auto* speaker = dlg.GetDlgItemAs<CMyComboBox>(IDC_WME_SPEAKER);
        EXPECT_EQ(speaker->currentText(), QStringLiteral("Visiting B"));
        // The list was filled again for North, so Home's Brother A, the planned speaker, is no
        // longer offered.
        EXPECT_EQ(weekend_editor_test::WeekendMeetingEditor::Items(speaker),
                  (QStringList{QString(), QStringLiteral("Visiting B")}));
        auto* themes = dlg.GetDlgItemAs<CMyComboBox>(IDC_WME_THEME);
        // Without a selection the index is negative and could not be used to read the item data,
        // which holds the talk number.
        ASSERT_GE(themes->GetCurSel(), 0);
        EXPECT_EQ(static_cast<int>(themes->GetItemData(themes->GetCurSel())), 12);
        // isVisibleTo asks whether the text would show within the dialog, whatever the state of
        // the dialog's own window. Talk 12 is the one title with the Media mark.
        EXPECT_TRUE(dlg.GetDlgItem(IDC_WME_MEDIA_TEXT)->isVisibleTo(&dlg)) << "talk 12 has media";
        EXPECT_TRUE(dlg.GetDlgItem(IDC_WME_CONFIRMED_MARKER)->isEnabled());
        CGridCtrl* away = dlg.GetDlgItemAs<CGridCtrl>(IDC_WME_AWAY_TALKS);
        // The away talks of the week, not the one of the same week number a year later.
        ASSERT_EQ(away->GetRowCount(), 3);
        // Row 0 is the header, so the two talks are in rows 1 and 2, and the planned one by Old
        // Away is gone.
        EXPECT_EQ(away->GetItemText(1, 1), CString(u"Adam"));
        EXPECT_EQ(away->GetItemText(2, 1), CString(u"Brother A"));
        dlg.OnCommand(IDOK);
    });
    ASSERT_EQ(result, IDOK);
    const PublicTalkInfo& record = m_request.Record;
    // Carl takes the place of the planned Adam. The four names below fill fields the plan had left
    // empty; they are not among the publishers the fixture adds and are kept all the same.
    EXPECT_EQ(record.PublicTalkChairman, CString(u"Carl"));
    EXPECT_EQ(record.WatchtowerConductor, CString(u"Dan"));
    EXPECT_EQ(record.Interpreter, CString(u"Ivan"));
    EXPECT_EQ(record.Misc, CString(u"Max"));
    EXPECT_EQ(record.VideoConferenceHost, CString(u"Hal"));
    EXPECT_EQ(record.PublicTalkSpeaker, CString(u"Visiting B"));
    EXPECT_EQ(record.PublicTalkCongregation, CString(u"North"));
    EXPECT_EQ(record.PublicTalkNumber, 12);
    // The import delivered "Hope (Orvastel)"; the number 12 decides which title is stored.
    EXPECT_EQ(record.PublicTalkTheme, CString(u"Hope for the world")) << "the theme of the titles in use";
    EXPECT_TRUE(record.PublicTalkConfirmed);
    // Kept: a blank and an empty imported value, and what the import never sets.
    EXPECT_EQ(record.WatchtowerReader, CString(u"Ben"));
    EXPECT_EQ(record.PublicTalkHospitality, CString(u"Family C"));
    EXPECT_EQ(record.PrayerOpen, CString(u"Ben"));
    EXPECT_EQ(record.PrayerClose, CString(u"Adam"));
    EXPECT_EQ(record.WatchtowerStudyTheme, CString(u"Stay awake"));
    EXPECT_EQ(record.BibleVersesReader, CString(u"Vern"));
    EXPECT_EQ(record.WeekendSongOpen, 4);
    EXPECT_EQ(record.WeekendSongMiddle, 9);
    EXPECT_EQ(record.WeekendSongEnd, 150);
    ASSERT_EQ(record.AwayTalks.size(), 2u);
    EXPECT_EQ(record.AwayTalks[0].Speaker, CString(u"Adam"));
    EXPECT_EQ(record.AwayTalks[1].Speaker, CString(u"Brother A"));
    EXPECT_EQ(record.AwayTalks[1].MeetingTime, TimeOfDay(11, 30));
}

TEST_F(WeekendEditorImport, AwayTalksAloneLeaveTheWeeksTalkAndCancelChangesNothing)
{
    PlanTheWeek();
    // Run writes its result into m_request.Record, so the plan is copied here and put back before
    // each further run.
    const PublicTalkInfo planned = m_request.Record;
    // Baseline: the planned week through the editor without an import.
    ASSERT_EQ(Run([](CWeekendMeetingDlg& dlg) { dlg.OnCommand(IDOK); }), IDOK);
    // The editor writes its fields back on OK even when nothing was imported. Cancel is therefore
    // compared with this result and not with the plan itself.
    const PublicTalkInfo untouched = m_request.Record;

    m_request.Record = planned;
    ASSERT_EQ(Run([](CWeekendMeetingDlg& dlg) {
                  WhenImportShown([](CPublicTalkImportDlg& import) { Press(import, IDCANCEL); });
                  dlg.OnCommand(IDC_WME_IMPORT);
                  dlg.OnCommand(IDOK);
              }),
              IDOK);
    EXPECT_TRUE(m_request.Record == untouched) << "Cancel imports nothing";

    m_request.Record = planned;
    ASSERT_EQ(Run([](CWeekendMeetingDlg& dlg) {
                  // Choosing the empty entry drops the preselected home talk, while the ticks on
                  // the two away talks stay.
                  WhenImportShown([](CPublicTalkImportDlg& import) {
                      import.HomeTalkList()->SetCurSel(0);
                      Press(import, IDOK);
                  });
                  dlg.OnCommand(IDC_WME_IMPORT);
                  dlg.OnCommand(IDOK);
              }),
              IDOK);
    const PublicTalkInfo& record = m_request.Record;
    EXPECT_EQ(record.PublicTalkSpeaker, CString(u"Brother A"));
    EXPECT_EQ(record.PublicTalkNumber, 30);
    EXPECT_TRUE(record.PublicTalkConfirmed);
    // The chairman belongs to the home talk: with talk 2 he would now be Carl.
    EXPECT_EQ(record.PublicTalkChairman, CString(u"Adam"));
    // The away talks were replaced although no home talk was chosen; the planned list had one
    // entry.
    ASSERT_EQ(record.AwayTalks.size(), 2u);
    EXPECT_EQ(record.AwayTalks[0].Speaker, CString(u"Adam"));
}

// A talk whose texts hold a character no XML document can hold (the schedule's reports and
// histories are XML) is not imported; the message names the talk, and the week stays as planned.
TEST_F(WeekendEditorImport, ATalkWithATextNoXmlDocumentCanHoldIsToldAndImportsNothing)
{
    QFile rows(QStringLiteral(HALVORN_FIXTURES_DIR "/orvastel/talk-import.sql"));
    ASSERT_TRUE(rows.open(QIODevice::ReadOnly));
    const struct
    {
        const char* what;
        // The text to find in the SQL and what replaces it. The bad character is put together by
        // SQL's char(), and the second search text runs on to the date so that it meets that one
        // talk.
        const char* from;
        const char* to;
        // When false, the home talk the dialog has preselected stays chosen, and the fault lies in
        // a ticked away talk.
        bool home;
        const char* named;
    } cases[] = {
        {"a home talk's chairman", "'Carl'", "'Ca' || char(1) || 'rl'", true, "the home talk of Visiting B on 2026-12-27"},
        {"an away talk's speaker", "'Brother A', 'North', '30', '2026-12-27", "'Bro' || char(65535) || 'ther', 'North', '30', '2026-12-27",
         false, "the away talk of Bro<U+FFFF>ther on 2026-12-27"},
    };
    const QString sql = QString::fromUtf8(rows.readAll());
    PlanTheWeek();
    const PublicTalkInfo planned = m_request.Record;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        QString error;
        // replace changes the string it is called on, so a copy is altered and the next case
        // starts from the sound rows again.
        ASSERT_TRUE(m_sibling.Build(QString(sql).replace(QLatin1String(c.from), QLatin1String(c.to)), &error))
            << error.toStdString();
        m_request.Record = planned;
        // The messages add up over the runs; without this the second case would count two.
        m_files.messages.clear();
        const int result = Run([&](CWeekendMeetingDlg& dlg) {
            WhenImportShown([&](CPublicTalkImportDlg& import) {
                if (c.home)
                    ChooseHomeTalk(import, 2);
                Press(import, IDOK);
            });
            dlg.OnCommand(IDC_WME_IMPORT);
            dlg.OnCommand(IDOK);
        });
        ASSERT_EQ(result, IDOK);
        ASSERT_EQ(m_files.messages.size(), 1) << m_files.messages.join(u'\n').toStdString();
        // The character cannot be shown as it is, so the message spells it out, as in
        // Bro<U+FFFF>ther.
        EXPECT_TRUE(m_files.messages[0].startsWith(QStringLiteral("The talks were not imported: %1 has a text with the character")
                                                       .arg(QLatin1String(c.named))))
            << m_files.messages[0].toStdString();
        // The changed home talk would have put its own chairman here, so Adam shows that the
        // import stopped before any field was merged.
        EXPECT_EQ(m_request.Record.PublicTalkChairman, CString(u"Adam"));
        EXPECT_EQ(m_request.Record.AwayTalks, planned.AwayTalks);
    }
}

TEST_F(WeekendEditorImport, MissingOrDamagedDatabaseIsToldAndImportsNothing)
{
    PlanTheWeek();
    const PublicTalkInfo planned = m_request.Record;
    const struct
    {
        const char* what;
        bool damaged;
        const char* message;
    } cases[] = {
        {"missing", false, "The Orvastel talks database cannot be read"},
        {"damaged", true, "Database error: "},
    };
    for (const auto& c : cases) {
        m_request.Record = planned;
        m_files.messages.clear();
        // Starts as true so that the check after the run also fails when the import dialog did not
        // open at all.
        bool okEnabled = true;
        const int result = Run([&](CWeekendMeetingDlg& dlg) {
            // The file goes away or breaks after the editor has opened.
            QFile::remove(m_sibling.DatabasePath());
            if (c.damaged) {
                // Opening for writing creates the file again after the removal. It then exists but
                // holds no database, which leads to a different message than a missing file.
                QFile file(m_sibling.DatabasePath());
                ASSERT_TRUE(file.open(QIODevice::WriteOnly));
                file.write(QByteArray(4096, '\x5a'));
            }
            WhenImportShown([&okEnabled](CPublicTalkImportDlg& import) {
                okEnabled = import.GetDlgItem(IDOK)->isEnabled();
                // Not even the empty entry is there, which a readable database puts in row 0.
                EXPECT_EQ(import.HomeTalkList()->GetCount(), 0);
                EXPECT_EQ(import.AwayTalkList()->GetCount(), 0);
                // Enter does not import either.
                QTest::keyClick(&import, Qt::Key_Return);
                // Enter has left the dialog open because OK is disabled, so Cancel is needed to
                // end it.
                Press(import, IDCANCEL);
            });
            dlg.OnCommand(IDC_WME_IMPORT);
            dlg.OnCommand(IDOK);
        });
        ASSERT_EQ(result, IDOK) << c.what;
        EXPECT_FALSE(okEnabled) << c.what;
        // One message in all: the failed reading is told once and Enter adds nothing. The check
        // also guards the access to messages[0].
        ASSERT_EQ(m_files.messages.size(), 1) << c.what << ": " << m_files.messages.join(u'\n').toStdString();
        EXPECT_TRUE(m_files.messages[0].startsWith(QString::fromLatin1(c.message))) << m_files.messages[0].toStdString();
        EXPECT_EQ(m_request.Record.AwayTalks, planned.AwayTalks) << c.what;
        EXPECT_EQ(m_request.Record.PublicTalkSpeaker, CString(u"Brother A")) << c.what;
    }
}

TEST_F(WeekendEditorImport, ImportIsGreyedWithItsReasonWithoutTheOtherProgramAndForAPastWeek)
{
    QString tip;
    bool enabled = true;
    // Used for both runs: it notes the state of the button and its tip, then cancels, so the
    // request stays the same for the second run.
    const auto look = [&](CWeekendMeetingDlg& dlg) {
        enabled = dlg.GetDlgItem(IDC_WME_IMPORT)->isEnabled();
        tip = dlg.GetDlgItem(IDC_WME_IMPORT)->toolTip();
        dlg.OnCommand(IDCANCEL);
    };
    // The day after the meeting of 27 December. The database is still in place, so the date alone
    // greys the button, and no tip is given for that.
    m_clock.Set(COleDateTime(2026, 12, 28, 9, 0, 0));
    Run(look);
    EXPECT_FALSE(enabled) << "the week's meeting is past";
    EXPECT_TRUE(tip.isEmpty());

    // Back before the meeting, so that the missing file is the one reason left. It is removed last
    // because the first run needs it.
    m_clock.Set(COleDateTime(2026, 12, 16, 9, 0, 0));
    QFile::remove(m_sibling.DatabasePath());
    Run(look);
    EXPECT_FALSE(enabled);
    EXPECT_TRUE(tip.startsWith(QStringLiteral("The Orvastel talks database cannot be read"))) << tip.toStdString();
}

// The congregation and speaker lists offer only what the congregation database knows; a week whose
// congregation was renamed or deleted since, or came from the other program, keeps its names.
TEST_F(WeekendEditorImport, NamesTheFixedListsDoNotOfferAreKept)
{
    // Neither name is in the library. The editor has to show them and write them back on OK, or
    // opening and closing a week would lose them.
    m_request.Record.PublicTalkCongregation = u"Renamed Since";
    m_request.Record.PublicTalkSpeaker = u"Gone Speaker";
    ASSERT_EQ(Run([](CWeekendMeetingDlg& dlg) {
                  EXPECT_EQ(dlg.GetDlgItemAs<QComboBox>(IDC_WME_CONGREGATION)->currentText(), QStringLiteral("Renamed Since"));
                  EXPECT_EQ(dlg.GetDlgItemAs<QComboBox>(IDC_WME_SPEAKER)->currentText(), QStringLiteral("Gone Speaker"));
                  dlg.OnCommand(IDOK);
              }),
              IDOK);
    EXPECT_EQ(m_request.Record.PublicTalkCongregation, CString(u"Renamed Since"));
    EXPECT_EQ(m_request.Record.PublicTalkSpeaker, CString(u"Gone Speaker"));

    // A visiting congregation that only the other program knows.
    ASSERT_EQ(Run([](CWeekendMeetingDlg& dlg) {
                  WhenImportShown([](CPublicTalkImportDlg& import) {
                      // Talk 3 comes from Far Away, which the library does not know. This run
                      // starts from the names kept by the first one, so both have to give way to
                      // the imported ones.
                      ChooseHomeTalk(import, 3);
                      Press(import, IDOK);
                  });
                  dlg.OnCommand(IDC_WME_IMPORT);
                  EXPECT_EQ(dlg.GetDlgItemAs<QComboBox>(IDC_WME_CONGREGATION)->currentText(), QStringLiteral("Far Away"));
                  dlg.OnCommand(IDOK);
              }),
              IDOK);
    EXPECT_EQ(m_request.Record.PublicTalkCongregation, CString(u"Far Away"));
    EXPECT_EQ(m_request.Record.PublicTalkSpeaker, CString(u"Early Ed"));
    EXPECT_EQ(m_request.Record.PublicTalkNumber, 7);
    EXPECT_FALSE(m_request.Record.PublicTalkConfirmed) << "tentative in the other program";
}

TEST_F(WeekendEditorImport, LookLightAndDark)
{
    for (const bool dark : {false, true}) {
        // Set before the dialog is created, so that the dialog is built in this look, and given up
        // after the dialog is destroyed.
        ScopedUiLook look(dark);
        CPublicTalkImportDlg dialog;
        dialog.m_weekDate = Day(2026, 12, 21);
        ASSERT_TRUE(dialog.Create(nullptr));
        dialog.show();
        // Lets the layout and the first painting take place; sizes measured before that would not
        // be the final ones.
        QApplication::processEvents();
        ExpectNothingClipped(&dialog);
        EXPECT_TRUE(look_checks::ClippedTexts(&dialog).isEmpty()) << look_checks::ClippedTexts(&dialog).join(u'\n').toStdString();
        // The longest entry fits the list without being cut.
        CComboBox* home = dialog.HomeTalkList();
        // The list must be at least 30 pixels wider than the text: an entry of 200 pixels needs a
        // list of 230.
        for (int i = 0; i < home->GetCount(); ++i)
            EXPECT_LE(home->fontMetrics().horizontalAdvance(home->itemText(i)) + 30, home->width()) << i;
        const QImage image = GrabImage(&dialog);
        // The picture is for looking at by eye; the test does not depend on whether it could be
        // saved.
        image.save(QStringLiteral("/tmp/halvorn-talk-import-%1.png").arg(dark ? "dark" : "light"));
        EXPECT_TRUE(look_checks::PaintsLook(image, dark));
        dialog.DestroyWindow();
    }
}

}  // namespace weekend_editor_import_test
