// After any command that changes a week, the week holds what the command gave it, and the editor's
// preview shows what a save writes: its report document equals the one an editor builds afresh
// from the saved schedule.
#include "databases/SpecialEventDlg.h"
#include "midweek/dialogs/ChristianLifeMinistryAutoAssignSelectNamesDlg.h"
#include "midweek/dialogs/ChristianLifeMinistryStudentEdit.h"
#include "midweek/dialogs/ChristianLifeMinistryStudentsDlg.h"
#include "midweek/dialogs/ReviewQuestionDlg.h"
#include "midweek/editor/ChristianLifeMinistryDateRange.h"
#include "midweek/editor/ChristianLifeMinistryEditorDlg.h"
#include "midweek/editor/TransferDlg.h"
#include "midweek/import/ChristianLifeMinistryImportDlg.h"
#include "midweek/import/core/ImportTypes.h"
#include "midweek/reports/MidweekPreviewPane.h"
#include "preview/core/BrowserCommands.h"
#include "resources/dialogs/MidweekEditorTemplates.h"
#include "resources/dialogs/MidweekReportTemplates.h"
#include "resources/dialogs/SpecialEventTemplates.h"
#include "platform/afx/OleDateTime.h"
#include "services/DataFolders.h"
#include "services/HalvornApp.h"
#include "services/ServicesTestSupport.h"
#include "tests/midweek/editor/EditorWindowsSupport.h"
#include "toolslib/ToolsLibrary.h"
#include "ui/DarkModeEditBrowseCtrl.h"
#include "ui/UiTestSupport.h"

#include "support/TestDates.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAction>
#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QLocale>
#include <QMenuBar>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTest>

#include <functional>

using test_support::Day;

namespace midweek_preview_matches_saved_test {

// These numbers are used in two ways: passed straight to OnCommand, or compared with the data of a
// menu action in MenuCommand.
constexpr UINT ID_AUTO_ASSIGN = 32893;
constexpr UINT ID_EDIT_STUDENTS = 34277;
constexpr UINT ID_TRANSFER_TO_PC = 35428;
constexpr UINT ID_TRANSFER_FROM_PC = 35429;
constexpr UINT ID_WEEKEND_MEETING = 35014;

// Holds what the cases share: the hooks that stand in for file prompts and dialogs, the scripted
// message boxes, and a temporary folder for the files written. The hooks are static on the editor
// class, so the destructor clears them all, including those that a single case or helper installs.
class MidweekPreviewMatchesSavedTest : public ::testing::Test, protected editor_test::EditorOwner
{
protected:
    MidweekPreviewMatchesSavedTest()
    {
        // The date locale is shared by the whole process. m_locale has already saved the earlier
        // value, because members are initialised before this body runs.
        SetUserDateLocale(QLocale(QStringLiteral("en_US")));
        CChristianLifeMinistryEditorDlg::s_bPreviewBrowser = false;
        CChristianLifeMinistryEditorDlg::SetSpecialEventsProvider([this] { return &m_events; });
        // The weekend meeting editor (its command exists only with one) fills in the week's talk.
        CChristianLifeMinistryEditorDlg::SetWeekendMeetingEditor([](QWidget*, WeekendMeetingRequest& request) {
            // No window opens: the hook writes straight into the request's record and answers OK,
            // so the speaker's name is what the weekend cases look for in the week and the
            // preview.
            request.Record.PublicTalkChairman = CString(u"Weekend Chairman");
            request.Record.PublicTalkSpeaker = CString(u"Visiting Speaker");
            return static_cast<int>(IDOK);
        });
    }
    ~MidweekPreviewMatchesSavedTest() override
    {
        // Editors go first, while the hooks and the special events they may still call exist.
        CloseEditors();
        CChristianLifeMinistryEditorDlg::s_bPreviewBrowser = true;
        CChristianLifeMinistryEditorDlg::SetSpecialEventsProvider(nullptr);
        // The import and transfer hooks are set inside cases, some with lambdas that capture the
        // fixture. Clearing them here also covers a test that an ASSERT ended early.
        CChristianLifeMinistryEditorDlg::SetImportDialogRunner(nullptr);
        CChristianLifeMinistryEditorDlg::SetImportCsvPrompt(nullptr);
        CChristianLifeMinistryEditorDlg::SetImportLogViewer(nullptr);
        CChristianLifeMinistryEditorDlg::SetTransferDialogRunner(nullptr);
        CChristianLifeMinistryEditorDlg::SetTransferFilePrompt(nullptr);
        CChristianLifeMinistryEditorDlg::SetWeekendMeetingEditor(nullptr);
        SetUserDateLocale(m_locale);
    }

    // The report document of the editor's preview tab as it is now.
    static QByteArray Shown(CChristianLifeMinistryEditorDlg& editor)
    {
        QFile file(editor.m_pPreviewPane->GetFiles().editorXml.ToQString());
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    // The event loop runs until the preview has caught up with the schedule (it does so on its own).
    static void WaitForPreview(CChristianLifeMinistryEditorDlg& editor, const char* what)
    {
        // Polls the pane's stale flag instead of sleeping for a fixed time. A failed ASSERT leaves
        // only this helper, and the message names the step that was waited for.
        ASSERT_TRUE(QTest::qWaitFor([&] { return !editor.m_pPreviewPane->IsStale(); }, test_support::kWaitLimitMs))
            << "the preview did not follow: " << what;
    }

    void SetSpecialEvent(CChristianLifeMinistryEditorDlg& editor)
    {
        // The handler has to be registered before the command, which stays inside the modal dialog
        // until the handler presses OK. This helper serves both as the command of one case and as
        // the set-up of the case that removes the event.
        WhenModalShown([](QWidget* modal) {
            auto* event = dynamic_cast<CSpecialEventDlg*>(modal);
            ASSERT_NE(event, nullptr);
            event->GetDlgItemAs<QComboBox>(IDC_SE_DESCRIPTION)->setEditText(QStringLiteral("Regional Visit"));
            event->GetDlgItemAs<QRadioButton>(IDC_SE_MWB_CO)->click();
            event->OnCommand(IDOK);
        });
        editor.OnCommand(ID_MWE_SET_SPECIAL_EVENT);
    }

    // The item of the editor's menu bar that gives the command.
    static QAction* MenuCommand(CChristianLifeMinistryEditorDlg& editor, UINT id)
    {
        // An action that opens a submenu is skipped, so only an item that can be triggered is
        // returned. The result is null when no item carries the id; callers assert on that before
        // they trigger it.
        for (QAction* action : editor.GetMenu()->findChildren<QAction*>())
            if (action->data().toUInt() == id && !action->menu())
                return action;
        return nullptr;
    }

    // The text a box of the form shows.
    static CString FormText(CChristianLifeMinistryEditorDlg& editor, int id)
    {
        auto* combo = editor.GetDlgItemAs<QComboBox>(id);
        // If the id gives no combo box the result is empty, so a comparison with an expected name
        // fails instead of crashing.
        return combo ? CString(combo->currentText()) : CString();
    }

    static bool WeekHoldsName(const CChristianLifeMinistryEntry& week, const CString& name)
    {
        CStringArray names;
        // Collects the names assigned in the week and compares them exactly, so a check does not
        // depend on which part of the week a field of the students dialog belongs to.
        week.GetAssignedNames(names, nullptr);
        for (INT_PTR i = 0; i < names.GetSize(); ++i)
            if (names.GetAt(i) == name)
                return true;
        return false;
    }

    // A name typed into the chairman's box, which keeps the focus.
    static void TypeChairman(CChristianLifeMinistryEditorDlg& editor, const QString& name)
    {
        editor.show();
        editor.activateWindow();
        // Keyboard focus needs an active window; without this wait the box might not have the
        // focus that the callers rely on.
        ASSERT_TRUE(QTest::qWaitForWindowActive(&editor));
        auto* chairman = editor.GetDlgItemAs<QComboBox>(IDC_MWE_CHAIRMAN);
        ASSERT_TRUE(chairman && chairman->lineEdit());
        chairman->setFocus();
        // The keys are sent one by one, as from a user. The box still has the focus at the end, so
        // callers decide what takes the name over: leaving the box or running a command.
        QTest::keyClicks(chairman, name);
        ASSERT_FALSE(Shown(editor).contains(name.toUtf8()));  // not with every key
    }

    void UsePublisher(const CString& name)
    {
        // Makes the app's library hold a publisher who can be assigned as chairman, so Auto Assign
        // has a known name to give.
        auto tools = std::make_shared<ToolsLib::CToolsLibrary>();
        tools->OpenPublisherDatabase(CString(m_env.Root() + QStringLiteral("/publishers.xml")));
        bool added = false;
        tools->AddPublisher(name, CString(), 0, 1, 1, false, true, true, &added);
        ToolsLib::PublisherPtr publisher;
        bool found = false;
        tools->FindPublisher(name, publisher, &found);
        publisher->SetAssignment(0x8, true);
        m_env.App().m_pToolsLibrary = tools;
        // Turns the name selection off. A case that wants the dialog must write 1 after calling
        // this helper, or its setting is overwritten.
        AfxGetHalvornApp()->WriteProfileInt(u"RORORavovu", u"AutoAssign_SelectNames", 0);
    }

    // A transfer file whose first week (6 January) has this chairman.
    void TransferFileWithChairman(const CString& chairman)
    {
        // A second editor, open beside the one under test and covering the same three weeks, so
        // the weeks in the transfer file match those of the schedule that takes them in.
        CChristianLifeMinistryEditorDlg& source = NewEditor(Day(2025, 1, 6), Day(2025, 1, 26));
        source.GetSchedule().GetWeek(0)->SetChairman(chairman);
        source.LoadWeekToControls();  // the export stores the form into the week first
        const CString path(m_dir.filePath(QStringLiteral("weeks.MWT")));
        // The same runner serves both directions. On export it just presses OK; on import it first
        // points the dialog at the folder that holds the file. It stays installed when this helper
        // returns, because the caller's import command needs it.
        CChristianLifeMinistryEditorDlg::SetTransferDialogRunner([this](CChristianLifeMinistryTransferDlg& dlg) {
            if (!dlg.Create())
                return IDCANCEL;
            if (dlg.GetTransferOptions().ImportMode)
                dlg.GetFolderEdit()->setText(m_dir.path());
            dlg.OnCommand(IDOK);
            return static_cast<int>(dlg.GetModalResult());
        });
        CChristianLifeMinistryEditorDlg::SetTransferFilePrompt([path](QWidget*, bool, CString& chosen) {
            chosen = path;
            return IDOK;
        });
        source.OnCommand(ID_TRANSFER_TO_PC);
        // Shows that the export wrote its file, so a later failure lies on the import side.
        EXPECT_TRUE(QFile::exists(path.ToQString()));
        // Closes only the source editor; the editor under test was opened earlier and must stay
        // open for the import.
        CloseLastEditor();
    }

    ServicesTestEnvironment m_env;
    QLocale m_locale = GetUserDateLocale();
    // "Are you sure?" yes; the history update and the reset of a week's names no.
    ScriptedMessageBoxes m_boxes{[](const QString& text) -> std::optional<int> {
        // Returning no value leaves the answer to the default of the scripted boxes.
        if (text.contains(QStringLiteral("sure"), Qt::CaseInsensitive))
            return IDYES;
        return std::nullopt;
    }};
    SpecialEventMap m_events;
    // The transfer file, the saved schedule and the exported page all go here, and the folder is
    // deleted with the fixture.
    QTemporaryDir m_dir;
};

// One row of the table test. The loop selects the week, runs before, waits for the preview, runs
// command, waits again, runs produced, and then looks for shown and gone in the report document.
// The functions in before and produced may be null; command is called without a check.
struct EditorCommandCase
{
    const char* name;
    int week;  // the week chosen before the command
    std::function<void(CChristianLifeMinistryEditorDlg&)> before;
    std::function<void(CChristianLifeMinistryEditorDlg&)> command;
    // What the command put into the weeks and the form, checked once the editor is idle again.
    std::function<void(CChristianLifeMinistryEditorDlg&)> produced;
    // Neither text is needed for a case to be useful: the comparison with the reopened schedule
    // runs for every row.
    const char* shown;   // text the preview holds afterwards (empty: none)
    const char* gone;    // text it no longer holds (empty: none)
};

// Date Range with the end week at `index` of its list, confirmed.
std::function<void(CChristianLifeMinistryEditorDlg&)> DateRangeEndingAt(int index)
{
    // Returns a function so that a table row can hold it. The index is captured by value in both
    // lambdas, since they run long after this call has returned. With a schedule that starts on 6
    // January 2025, index 0 leaves the single week 6-12 January, and index 4 gives five weeks
    // ending on 9 February.
    return [index](CChristianLifeMinistryEditorDlg& editor) {
        WhenModalShown([index](QWidget* modal) {
            auto* range = dynamic_cast<CChristianLifeMinistryDateRange*>(modal);
            ASSERT_NE(range, nullptr);
            range->GetDlgItemAs<QComboBox>(IDC_MWE_DATE_RANGE_END)->setCurrentIndex(index);
            range->OnCommand(IDOK);
        });
        editor.OnCommand(ID_MWE_DATE_RANGE);
    };
}

TEST_F(MidweekPreviewMatchesSavedTest, EachWeekChangingCommandLeavesThePreviewAsSaved)
{
    const CString csv(QStringLiteral(HALVORN_FIXTURES_DIR "/import/assignment-list-month-first.csv"));
    const EditorCommandCase cases[] = {
        {"Date Range cuts the schedule before the current week", 2, nullptr,
         DateRangeEndingAt(0),
         [](CChristianLifeMinistryEditorDlg& editor) {
             // An ASSERT, because the lines below read the week at index 0 of what should be a
             // one-week schedule.
             ASSERT_EQ(editor.GetSchedule().GetWeekCount(), 1);
             // The editor stood at index 2, which no longer exists once one week is left, so the
             // current week has to move back to 0.
             EXPECT_EQ(editor.GetSchedule().m_nCurrentWeek, 0);
             EXPECT_EQ(editor.GetSchedule().GetWeek(0)->WeekDate, Day(2025, 1, 6));
         },
         "6-12", "20-26"},
        {"Date Range adds two weeks", 1, nullptr,
         DateRangeEndingAt(4),
         [](CChristianLifeMinistryEditorDlg& editor) {
             ASSERT_EQ(editor.GetSchedule().GetWeekCount(), 5);
             // Index 4 is four weeks after 6 January, which is 3 February; that week ends on 9
             // February, the end date expected in the report.
             EXPECT_EQ(editor.GetSchedule().GetWeek(4)->WeekDate, Day(2025, 2, 3));
         },
         "<EndDate Day=\"9\" Month=\"2\" Year=\"2025\"/>", "<EndDate Day=\"26\""},
        {"Date Range grows the schedule from its last week: the next week can be reached", 2, nullptr,
         DateRangeEndingAt(4),
         [](CChristianLifeMinistryEditorDlg& editor) {
             ASSERT_EQ(editor.GetSchedule().GetWeekCount(), 5);
             EXPECT_EQ(editor.GetSchedule().m_nCurrentWeek, 2);
             // Index 2 was the last of three weeks, with nothing after it. Once the schedule has
             // five, the button must be enabled again although the current week did not change.
             EXPECT_TRUE(editor.GetDlgItem(IDC_MWE_NEXT_WEEK)->isEnabled());
         },
         "", ""},
        {"Set Special Event", 1, nullptr, [this](CChristianLifeMinistryEditorDlg& editor) { SetSpecialEvent(editor); },
         [](CChristianLifeMinistryEditorDlg& editor) {
             const CChristianLifeMinistryEntry& week = *editor.GetSchedule().GetWeek(1);
             EXPECT_TRUE(week.SpecialEvent);
             EXPECT_EQ(week.SpecialEventTitle, CString(u"Regional Visit"));
             // The title has to reach the form as well as the week, because the form is stored
             // back into the week later and stale text would replace it.
             EXPECT_EQ(FormText(editor, IDC_MWE_NOTE), CString(u"Regional Visit"));
         },
         "Regional Visit", ""},
        {"Remove Special Event", 1, [this](CChristianLifeMinistryEditorDlg& editor) { SetSpecialEvent(editor); },
         [](CChristianLifeMinistryEditorDlg& editor) { editor.OnCommand(ID_MWE_REMOVE_SPECIAL_EVENT); },
         [](CChristianLifeMinistryEditorDlg& editor) { EXPECT_FALSE(editor.GetSchedule().GetWeek(1)->SpecialEvent); },
         "", "Regional Visit"},
        {"a name typed into a box, then the box is left", 0, nullptr,
         [](CChristianLifeMinistryEditorDlg& editor) {
             TypeChairman(editor, QStringLiteral("Typed Chairman"));
             // Moving the focus to another box is what ends the typing; nothing else in this step
             // passes the name on.
             editor.GetDlgItem(IDC_MWE_BIBLE_READING)->setFocus();
         },
         [](CChristianLifeMinistryEditorDlg& editor) {
             EXPECT_EQ(editor.GetSchedule().GetWeek(0)->GetChairman(), CString(u"Typed Chairman"));
         },
         "Typed Chairman", ""},
        {"a name typed into a box, then a command that changes the schedule", 1, nullptr,
         [](CChristianLifeMinistryEditorDlg& editor) {
             TypeChairman(editor, QStringLiteral("Typed Chairman"));
             QAction* weekend = MenuCommand(editor, ID_WEEKEND_MEETING);
             ASSERT_NE(weekend, nullptr);
             // Triggering the action does not move the focus, so the typed name is still only in
             // its box when the command starts. The command must neither lose it nor put the
             // week's older content back over it.
             weekend->trigger();
         },
         [](CChristianLifeMinistryEditorDlg& editor) {
             const CChristianLifeMinistryEntry& week = *editor.GetSchedule().GetWeek(1);
             EXPECT_EQ(week.GetChairman(), CString(u"Typed Chairman"));
             EXPECT_EQ(week.PublicTalkInfo.PublicTalkSpeaker, CString(u"Visiting Speaker"));
             EXPECT_EQ(FormText(editor, IDC_MWE_CHAIRMAN), CString(u"Typed Chairman"));
             // One occurrence exactly: the name must be there, but not taken over into a second
             // place of the report.
             EXPECT_EQ(Shown(editor).count("Typed Chairman"), 1) << Shown(editor).toStdString();
         },
         "Typed Chairman", ""},
        {"a choice picked in a list of the form", 0, nullptr,
         [](CChristianLifeMinistryEditorDlg& editor) {
             auto* classes = editor.GetDlgItemAs<QComboBox>(IDC_MWE_CLASSES);
             ASSERT_NE(classes, nullptr);
             classes->setCurrentIndex(2);
             // Setting the index from code does not emit activated, which Qt sends only for a
             // user's choice, so the signal is emitted by hand.
             emit classes->activated(2);
         },
         [](CChristianLifeMinistryEditorDlg& editor) {
             // The choice at index 2 turns on both auxiliary classes, and with the main one the
             // report counts three.
             EXPECT_TRUE(editor.GetSchedule().GetWeek(0)->AuxClass1);
             EXPECT_TRUE(editor.GetSchedule().GetWeek(0)->AuxClass2);
         },
         "<NumberClasses>3<", ""},
        {"No Meeting ticked", 0, nullptr,
         [](CChristianLifeMinistryEditorDlg& editor) {
             auto* noMeeting = editor.GetDlgItemAs<QAbstractButton>(IDC_MWE_NO_MEETING);
             ASSERT_NE(noMeeting, nullptr);
             noMeeting->click();
             // Checked straight after the click, before the event loop runs again: ticking the box
             // must mark the schedule as changed at once. This row names no preview text, so it
             // rests on the week's flag and on the comparison with the saved schedule.
             ASSERT_TRUE(editor.GetModifiedState().m_bModified);
         },
         [](CChristianLifeMinistryEditorDlg& editor) { EXPECT_TRUE(editor.GetSchedule().GetWeek(0)->NoMeeting); }, "",
         ""},
        {"OK in the weekend meeting editor", 1, nullptr,
         [](CChristianLifeMinistryEditorDlg& editor) { editor.OnCommand(ID_WEEKEND_MEETING); },
         [](CChristianLifeMinistryEditorDlg& editor) {
             EXPECT_EQ(editor.GetSchedule().GetWeek(1)->PublicTalkInfo.PublicTalkSpeaker, CString(u"Visiting Speaker"));
         },
         "Visiting Speaker", ""},
        // The week on screen is empty: its names come from the command, as in every other week, and
        // its report box is up before the form shows them.
        {"Auto Assign from the menu", 0,
         [this](CChristianLifeMinistryEditorDlg&) {
             // The order matters: UsePublisher writes the setting as 0, and the next line raises
             // it to 1 so that the name selection appears.
             UsePublisher(CString(u"Zebulun Quist"));
             AfxGetHalvornApp()->WriteProfileInt(u"RORORavovu", u"AutoAssign_SelectNames", 1);
         },
         [](CChristianLifeMinistryEditorDlg& editor) {
             // Matched by type, since more than one modal window can come up during the command
             // and only this dialog should get the OK.
             WhenModalShownMatching(
                 [](QWidget* modal) { return qobject_cast<CChristianLifeMinistryAutoAssignSelectNamesDlg*>(modal) != nullptr; },
                 [](QWidget* modal) { static_cast<CChristianLifeMinistryAutoAssignSelectNamesDlg*>(modal)->OnCommand(IDOK); },
                 test_support::kWaitLimitMs, QStringLiteral("Select Starting Names"));
             QAction* autoAssign = MenuCommand(editor, ID_AUTO_ASSIGN);
             ASSERT_NE(autoAssign, nullptr);
             autoAssign->trigger();
         },
         [this](CChristianLifeMinistryEditorDlg& editor) {
             // The list of boxes asked keeps growing over the rows of the table. Auto Assign runs
             // in this row alone, so a single match means it reported its end once.
             EXPECT_TRUE(m_boxes.asked.filter(QStringLiteral("Automatic assignment is finished")).size() == 1)
                 << m_boxes.asked.join(u'|').toStdString();
             // Checks each week, not just the one on screen, because a form stored too early could
             // blank the chairman of the displayed week only.
             for (int week = 0; week < editor.GetSchedule().GetWeekCount(); ++week)
                 EXPECT_EQ(editor.GetSchedule().GetWeek(week)->GetChairman(), CString(u"Zebulun Quist")) << week;
             EXPECT_EQ(FormText(editor, IDC_MWE_CHAIRMAN), CString(u"Zebulun Quist"));
         },
         "Zebulun Quist", ""},
        {"OK in Edit student assignments", 0, nullptr,
         [](CChristianLifeMinistryEditorDlg& editor) {
             WhenModalShown([](QWidget* modal) {
                 auto* students = dynamic_cast<CChristianLifeMinistryStudentsDlg*>(modal);
                 ASSERT_NE(students, nullptr);
                 // The same field as in the search below: the name is entered through the dialog
                 // and then looked for among all names of the week.
                 students->GetStudentEdit(0, 1)->setText(QStringLiteral("Orla Penn"));
                 students->OnCommand(IDOK);
             });
             editor.OnCommand(ID_EDIT_STUDENTS);
         },
         [](CChristianLifeMinistryEditorDlg& editor) {
             EXPECT_TRUE(WeekHoldsName(*editor.GetSchedule().GetWeek(0), CString(u"Orla Penn")));
         },
         "Orla Penn", ""},
        {"the review question", 0, nullptr,
         [](CChristianLifeMinistryEditorDlg& editor) {
             WhenModalShown([](QWidget* modal) {
                 auto* question = dynamic_cast<CChristianLifeMinistryReviewQuestionDlg*>(modal);
                 ASSERT_NE(question, nullptr);
                 question->SetDlgItemText(IDC_RQ_TEXT, CString(u"Why study?"));
                 question->OnCommand(IDOK);
             });
             // The id of a control of the form is passed as a command here, as when its button is
             // pressed.
             editor.OnCommand(IDC_MWE_REVIEW_QUESTION);
         },
         [](CChristianLifeMinistryEditorDlg& editor) {
             EXPECT_EQ(editor.GetSchedule().GetWeek(0)->ReviewQuestion, CString(u"Why study?"));
         },
         "Why study?", ""},
        {"Import of an assignment list", 0,
         [csv](CChristianLifeMinistryEditorDlg&) {
             // Stands in for the user: creates the dialog, picks the source, and presses OK. If
             // the dialog can't be created the import counts as cancelled, and the check for the
             // imported chairman then fails.
             CChristianLifeMinistryEditorDlg::SetImportDialogRunner([](CChristianLifeMinistryImportDlg& dlg) {
                 if (!dlg.Create())
                     return IDCANCEL;
                 dlg.SelectSource(kImportCsvMidweek);
                 dlg.OnCommand(IDOK);
                 return static_cast<int>(dlg.GetModalResult());
             });
             // The path is captured by value, so the hook does not depend on the local variable of
             // the test.
             CChristianLifeMinistryEditorDlg::SetImportCsvPrompt([csv](QWidget*, CString& path) {
                 path = csv;
                 return IDOK;
             });
             // An empty viewer keeps the import log from opening a window that nobody would close.
             CChristianLifeMinistryEditorDlg::SetImportLogViewer([](const CString&) {});
         },
         [](CChristianLifeMinistryEditorDlg& editor) { editor.OnImport(); },
         [](CChristianLifeMinistryEditorDlg& editor) {
             EXPECT_EQ(editor.GetSchedule().GetWeek(0)->GetChairman(), CString(u"Ann"));
             EXPECT_EQ(FormText(editor, IDC_MWE_CHAIRMAN), CString(u"Ann"));
         },
         "Ann", ""},
        {"Transfer from another PC", 0, nullptr,
         [this](CChristianLifeMinistryEditorDlg& editor) {
             // The export happens inside the command step, with the editor under test already
             // open, and leaves its hooks in place for the import that follows.
             TransferFileWithChairman(CString(u"Tessa Lind"));
             editor.OnCommand(ID_TRANSFER_FROM_PC);
         },
         [](CChristianLifeMinistryEditorDlg& editor) {
             EXPECT_EQ(editor.GetSchedule().GetWeek(0)->GetChairman(), CString(u"Tessa Lind"));
             EXPECT_EQ(FormText(editor, IDC_MWE_CHAIRMAN), CString(u"Tessa Lind"));
         },
         "Tessa Lind", ""},
    };
    for (const EditorCommandCase& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh editor for each row, so that no change carries over from one command to the
        // next.
        CChristianLifeMinistryEditorDlg& editor = NewEditor(Day(2025, 1, 6), Day(2025, 1, 26));
        ASSERT_EQ(editor.GetSchedule().GetWeekCount(), 3);
        editor.SelectWeek(c.week);
        if (c.before)
            c.before(editor);
        // The set-up must be visible first. For the removal of a special event, the title has to
        // be in the preview before its absence can mean anything.
        WaitForPreview(editor, "the set-up");
        c.command(editor);
        WaitForPreview(editor, c.name);
        if (c.produced)
            c.produced(editor);
        // Taken before the save, so that the comparison below uses what the user saw after the
        // command and not something the save refreshed.
        const QByteArray shown = Shown(editor);
        // An empty text means no check. The test is needed because every document contains the
        // empty text, so the check on gone would always fail.
        if (*c.shown) {
            EXPECT_TRUE(shown.contains(c.shown)) << shown.toStdString();
        }
        if (*c.gone) {
            EXPECT_FALSE(shown.contains(c.gone)) << shown.toStdString();
        }

        // What a save writes, read into a new editor at the same week.
        const int week = editor.GetSchedule().m_nCurrentWeek;
        // The path is set by hand, so the save goes to the temporary folder; each row overwrites
        // the file of the row before.
        editor.m_strSchedulePath = CString(m_dir.filePath(QStringLiteral("saved.MWB")));
        editor.OnSave();
        // The flag must be cleared by the save; otherwise the file read next might not hold the
        // current weeks.
        ASSERT_FALSE(editor.GetModifiedState().m_bModified);
        CChristianLifeMinistryEditorDlg& reopened = OpenEditor(m_dir.filePath(QStringLiteral("saved.MWB")));
        // Uses the editor's week after the command rather than the row's own: the first row starts
        // at 2 and ends at 0, and 2 does not exist in the saved file.
        reopened.SelectWeek(week);
        WaitForPreview(reopened, "the saved schedule");
        // Compared as whole texts, so any difference counts, including one in a field that no row
        // mentions.
        EXPECT_EQ(QString::fromUtf8(Shown(reopened)), QString::fromUtf8(shown));
        // Closes both the edited and the reopened window before the next row saves to the same
        // path.
        CloseEditors();
    }
}

// Export (as Print) never writes a page older than the form: a name still in its box goes out too.
TEST_F(MidweekPreviewMatchesSavedTest, ExportTakesTheNameStillBeingTyped)
{
    // A style sheet that copies the report document into the page.
    QDir().mkpath(GetAppDataFolder().ToQString());
    // The file name is appended directly, so the folder text has to end with a separator. The
    // folder is created first, because opening a file for writing does not create it.
    QFile sheet(GetAppDataFolder().ToQString() + QStringLiteral("Workbook.xsl"));
    ASSERT_TRUE(sheet.open(QIODevice::WriteOnly));
    // The template copies the whole input, so any name in the report document also turns up in the
    // page, whatever element it is in.
    sheet.write("<xsl:stylesheet version=\"1.0\" xmlns:xsl=\"http://www.w3.org/1999/XSL/Transform\">"
                "<xsl:template match=\"/\"><html><body><xsl:copy-of select=\"/\"/></body></html></xsl:template>"
                "</xsl:stylesheet>");
    sheet.close();
    m_env.App().m_pToolsLibrary = std::make_shared<ToolsLib::CToolsLibrary>();  // it transforms the page
    CChristianLifeMinistryEditorDlg& editor = NewEditor(Day(2025, 1, 6), Day(2025, 1, 26));
    WaitForPreview(editor, "the first week");
    auto* chairman = editor.GetDlgItemAs<QComboBox>(IDC_MWE_CHAIRMAN);
    ASSERT_TRUE(chairman && chairman->lineEdit());
    chairman->setFocus();
    QTest::keyClicks(chairman, QStringLiteral("Typed Chairman"));
    QCoreApplication::processEvents();
    // Events have been processed and the name is still missing from the preview, so the export
    // can't get it from a document that was already up to date.
    ASSERT_FALSE(Shown(editor).contains("Typed Chairman"));

    const CString path(m_dir.filePath(QStringLiteral("week.html")));
    // No focus change comes before this call, so the pane itself has to see to it that the box's
    // text is taken in.
    ASSERT_TRUE(editor.m_pPreviewPane->Export(ExportHtml, path));
    QFile exported(path.ToQString());
    ASSERT_TRUE(exported.open(QIODevice::ReadOnly));
    const QByteArray page = exported.readAll();
    EXPECT_TRUE(page.contains("Typed Chairman")) << page.left(3000).toStdString();
    // The editor's own document must have been rebuilt too, not just the exported page, so that
    // the two agree afterwards.
    EXPECT_TRUE(Shown(editor).contains("Typed Chairman"));
}

}  // namespace midweek_preview_matches_saved_test
