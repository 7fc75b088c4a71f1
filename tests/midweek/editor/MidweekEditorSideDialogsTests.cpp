// The midweek editor's side dialogs opened from its commands: what each is handed, what comes back
// on OK, and that Cancel changes nothing.
#include "app/AppShell.h"
#include "midweek/data/ChristianLifeMinistryEntry.h"
#include "midweek/data/MidweekLabels.h"
#include "midweek/dialogs/AnnouncementsDlg.h"
#include "midweek/dialogs/ChristianLifeMinistryDateTimeSettingsDlg.h"
#include "midweek/dialogs/ChristianLifeMinistryDiscussionsDlg.h"
#include "midweek/dialogs/ChristianLifeMinistryStudentEdit.h"
#include "midweek/dialogs/ChristianLifeMinistryStudentMaterialDlg.h"
#include "midweek/dialogs/ChristianLifeMinistryStudentsDlg.h"
#include "midweek/dialogs/ChristianLifeMinistryValidationDlg.h"
#include "midweek/dialogs/DemonstrationsDlg.h"
#include "midweek/dialogs/DemoPickerDlg.h"
#include "midweek/dialogs/EditMeetingDialogs.h"
#include "midweek/dialogs/QuickSummaryAssignments.h"
#include "midweek/dialogs/SMCustomizeDlg.h"
#include "midweek/dialogs/core/CustomisedLists.h"
#include "midweek/dialogs/SpeakerNotesImagesDlg.h"
#include "midweek/editor/ChristianLifeMinistryEditorDlg.h"
#include "midweek/import/core/ImportTypes.h"
#include "midweek/reports/ChairmanNotesDlg.h"
#include "midweek/reports/MidweekPreviewPane.h"
#include "platform/afx/MessageBox.h"
#include "platform/os/WindowMessages.h"
#include "resources/dialogs/MidweekAssignDialogTemplates.h"
#include "resources/dialogs/MidweekEditorTemplates.h"
#include "resources/dialogs/MidweekReportTemplates.h"
#include "resources/dialogs/MidweekSmallDialogTemplates.h"
#include "resources/dialogs/SpecialEventTemplates.h"
#include "services/DataFolders.h"
#include "services/HalvornApp.h"
#include "services/ServicesTestSupport.h"
#include "toolslib/ToolsLibrary.h"
#include "ui/DarkModeDateTimeCtrl.h"
#include "ui/EditEx.h"
#include "ui/EditTextDlg.h"
#include "ui/FeatureWindows.h"
#include "ui/GridCtrl.h"
#include "ui/UiTestSupport.h"

#include <Qsci/qsciscintilla.h>
#include <gtest/gtest.h>
#include <tinyxml2.h>

#include <QAbstractButton>
#include <QAction>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QComboBox>
#include <QCoreApplication>
#include <QListWidget>
#include <QLocale>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QMenuBar>
#include <QScrollBar>
#include <QTest>
#include <QPointer>
#include <QTimer>

#include <deque>
#include <memory>
#include <set>
#include <utility>
#include "support/TestDates.h"
#include "support/Waits.h"

using test_support::Day;

namespace {

class EditorSideDialogsTest : public ::testing::Test
{
protected:
    EditorSideDialogsTest()
    {
        CChristianLifeMinistryEditorDlg::s_bPreviewBrowser = false;
        CChristianLifeMinistryEditorDlg::SetWorkbookExport([this](CChristianLifeMinistryEditorDlg& editor) {
            m_exportsWithLog.push_back(editor.m_bShowMailLog);
        });
    }
    ~EditorSideDialogsTest() override
    {
        if (m_editor)
            m_editor->DestroyWindow();
        m_editor.reset();
        CChristianLifeMinistryEditorDlg::SetWorkbookExport(nullptr);
        CChristianLifeMinistryEditorDlg::s_bPreviewBrowser = true;
        CMidweekPreviewPane::SetWeeksDialogRunner(nullptr);
        CChristianLifeMinistryStudentEdit::s_runPicker = [](CDemoPickerDlg& picker) { return picker.DoModal(); };
    }

    CChristianLifeMinistryEditorDlg& NewEditor(const COleDateTime& start, const COleDateTime& end)
    {
        m_editor = std::make_unique<CChristianLifeMinistryEditorDlg>();
        m_editor->GetSchedule().m_dateStart = start;
        m_editor->GetSchedule().m_dateEnd = end;
        m_editor->Create();
        m_editor->show();
        return *m_editor;
    }
    CChristianLifeMinistryEntry& Current() { return *m_editor->GetSchedule().GetCurrentWeek(); }

    // Runs the command while `action` drives the modal window it opens; false when none opened. A
    // window the action leaves open is closed after a while, so that a failure never hangs.
    bool RunWithModal(UINT command, std::function<void(QWidget*)> action)
    {
        bool shown = false;
        QTimer timer;
        timer.setInterval(10);
        QObject::connect(&timer, &QTimer::timeout, [&] {
            QWidget* modal = QApplication::activeModalWidget();
            if (shown || !modal || !modal->isVisible())
                return;
            shown = true;
            timer.stop();
            QPointer<QWidget> guard(modal);
            action(modal);
            QTimer::singleShot(3000, qApp, [guard] {
                if (auto* dialog = qobject_cast<QDialog*>(guard.data()); dialog && dialog->isVisible())
                    dialog->done(-99);
            });
        });
        timer.start();
        m_editor->OnCommand(command);
        timer.stop();
        QCoreApplication::processEvents();
        return shown;
    }

    static void Accept(QWidget* window) { static_cast<DarkModeTools::CDarkModeDialogEx*>(window)->OnCommand(IDOK); }
    static void Dismiss(QWidget* window) { static_cast<DarkModeTools::CDarkModeDialogEx*>(window)->OnCommand(IDCANCEL); }

    ServicesTestEnvironment m_env;
    ScriptedMessageBoxes m_boxes;
    std::vector<bool> m_exportsWithLog;
    std::unique_ptr<CChristianLifeMinistryEditorDlg> m_editor;
};

QTime PickerTime(QWidget* dialog, int id)
{
    auto* picker = static_cast<DarkModeTools::CDarkModeDialogEx*>(dialog)->GetDlgItemAs<QDateTimeEdit>(id);
    return picker ? picker->time() : QTime();
}

}  // namespace

// A group that has no history file yet (a new group) opens its editor without a read error: the
// student history simply starts empty.
TEST_F(EditorSideDialogsTest, GroupWithoutHistoryFileOpensWithoutAnError)
{
    const QString history = GetAssignHistoryPath().ToQString();
    QFile::remove(history);
    ASSERT_FALSE(QFile::exists(history));
    CChristianLifeMinistryEditorDlg& editor = NewEditor(Day(2025, 1, 20), Day(2025, 2, 10));
    editor.RebuildStudentHistory();
    const QString name = QFileInfo(history).fileName();
    for (const QString& asked : m_boxes.asked)
        EXPECT_FALSE(asked.contains(name)) << asked.toStdString();
    EXPECT_FALSE(QFile::exists(history));
}

// Notes and images, the weekend date and the meeting times: Cancel, and OK without a change, keep the
// week as it was; OK after a change copies the dialog's values into the week and marks the schedule
// modified.
TEST_F(EditorSideDialogsTest, WeekDetailDialogsCopyBackOnOkOnly)
{
    CChristianLifeMinistryEditorDlg& editor = NewEditor(Day(2025, 1, 20), Day(2025, 2, 10));
    CChristianLifeMinistryEntry& week = Current();
    week.SpeakerNotes = CString(u"old notes");
    week.SpeakerNotesImages = CString(u"<p>old</p>");
    week.PublicTalkInfo.MeetingDate = Day(2025, 1, 26);
    week.MidweekMeetingTime = COleDateTime(1899, 12, 30, 19, 0, 0);
    week.PublicTalkInfo.MeetingTime = COleDateTime(1899, 12, 30, 10, 0, 0);
    week.PublicTalkInfo.OverrideTime = false;
    editor.LoadWeekToControls();
    const auto snapshot = [&week] {
        return week.SpeakerNotes.ToQString() + week.SpeakerNotesImages.ToQString() +
               week.PublicTalkInfo.MeetingDate.Format(u"%Y%m%d").ToQString() +
               week.MidweekMeetingTime.Format(u"%H%M").ToQString() +
               week.PublicTalkInfo.MeetingTime.Format(u"%H%M").ToQString() +
               QString::number(week.PublicTalkInfo.OverrideTime);
    };

    struct Case
    {
        UINT command;
        const char* name;
        std::function<void(QWidget*)> change;  // changes the dialog's values (the shown ones are checked)
        std::function<void(const CChristianLifeMinistryEntry&)> changed;
    };
    const std::vector<Case> cases{
        {33066, "notes and images",
         [](QWidget* w) {
             auto* d = dynamic_cast<CSpeakerNotesImagesDlg*>(w);
             ASSERT_NE(d, nullptr);
             EXPECT_EQ(d->GetHtmlEditor()->text(), QStringLiteral("<p>old</p>"));
             EXPECT_EQ(d->GetDlgItemText(IDC_NOTES_EDIT), CString(u"old notes"));
             d->SetDlgItemText(IDC_NOTES_EDIT, CString(u"Read Isaiah 9"));
             // The notes reach the worksheet as HTML: Ctrl+I makes the selected words italic.
             auto* notes = d->GetDlgItemAs<CEditEx>(IDC_NOTES_EDIT);
             ASSERT_NE(notes, nullptr);
             notes->setFocus();
             QTest::keyClick(notes, Qt::Key_End, Qt::ControlModifier);
             for (int i = 0; i < 8; ++i)
                 QTest::keyClick(notes, Qt::Key_Left, Qt::ShiftModifier);
             QTest::keyClick(notes, Qt::Key_I, Qt::ControlModifier);
             d->GetHtmlEditor()->setText(QStringLiteral("<p>map</p>"));
         },
         [](const CChristianLifeMinistryEntry& w) {
             EXPECT_EQ(w.SpeakerNotes, CString(u"Read <i>Isaiah 9</i>"));
             EXPECT_EQ(w.SpeakerNotesImages, CString(u"<p>map</p>"));
         }},
        {35434, "weekend date",
         [](QWidget* w) {
             auto* d = dynamic_cast<CEditMeetingDaysDialog*>(w);
             ASSERT_NE(d, nullptr);
             auto* picker = d->GetDlgItemAs<QDateTimeEdit>(IDC_MEETING_DATE);
             EXPECT_EQ(picker->date(), QDate(2025, 1, 26));
             picker->setDate(QDate(2025, 1, 25));
         },
         [](const CChristianLifeMinistryEntry& w) { EXPECT_EQ(w.PublicTalkInfo.MeetingDate, Day(2025, 1, 25)); }},
        {35061, "meeting times",
         [](QWidget* w) {
             ASSERT_NE(dynamic_cast<CEditMeetingTimesDialog*>(w), nullptr);
             EXPECT_EQ(PickerTime(w, IDC_MIDWEEK_TIME), QTime(19, 0));
             EXPECT_EQ(PickerTime(w, IDC_WEEKEND_TIME), QTime(10, 0)) << "the weekend record's time";
             auto* d = static_cast<DarkModeTools::CDarkModeDialogEx*>(w);
             d->GetDlgItemAs<QDateTimeEdit>(IDC_MIDWEEK_TIME)->setTime(QTime(18, 45));
             d->GetDlgItemAs<QDateTimeEdit>(IDC_WEEKEND_TIME)->setTime(QTime(9, 30));
         },
         [](const CChristianLifeMinistryEntry& w) {
             EXPECT_EQ(w.MidweekMeetingTime.GetHour() * 60 + w.MidweekMeetingTime.GetMinute(), 18 * 60 + 45);
             // The time the reports and calendars use takes the choice.
             EXPECT_EQ(w.PublicTalkInfo.MeetingTime.GetHour() * 60 + w.PublicTalkInfo.MeetingTime.GetMinute(),
                       9 * 60 + 30);
             EXPECT_TRUE(w.PublicTalkInfo.OverrideTime);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        editor.SetModified(false);
        const QString before = snapshot();
        ASSERT_TRUE(RunWithModal(c.command, [&c](QWidget* w) {
            c.change(w);
            Dismiss(w);
        }));
        EXPECT_EQ(snapshot(), before);
        EXPECT_FALSE(editor.GetModifiedState().IsAnyModified());
        // OK with nothing changed changes nothing either.
        ASSERT_TRUE(RunWithModal(c.command, [](QWidget* w) { Accept(w); }));
        EXPECT_EQ(snapshot(), before);
        EXPECT_FALSE(editor.GetModifiedState().IsAnyModified());

        ASSERT_TRUE(RunWithModal(c.command, [&c](QWidget* w) {
            c.change(w);
            if (c.command == 33066)
                GrabImage(w).save(QStringLiteral("/tmp/19c-notes-images-from-editor.png"));
            Accept(w);
        }));
        c.changed(week);
        EXPECT_TRUE(editor.GetModifiedState().IsAnyModified());
    }
    // The form shows the new midweek start, and saving the form keeps it.
    EXPECT_EQ(editor.GetDlgItemAs<QDateTimeEdit>(IDC_MWE_START_TIME)->time(), QTime(18, 45));
    editor.UpdateData(TRUE);
    editor.SaveWeekFromControls();
    EXPECT_EQ(week.MidweekMeetingTime.GetHour(), 18);
}

// Every wired command is offered in the menu, and without a current week the week dialogs show
// nothing.
TEST_F(EditorSideDialogsTest, WiredCommandsAreOffered)
{
    CChristianLifeMinistryEditorDlg& editor = NewEditor(Day(2025, 1, 20), Day(2025, 2, 10));
    RunIdleHandlers();
    std::set<UINT> wanted{35061, 35434, 33013, 32844, 32845, 32885};
    for (QAction* action : editor.GetMenu()->findChildren<QAction*>()) {
        const UINT id = GetCommandId(action);
        if (wanted.erase(id)) {
            EXPECT_TRUE(action->isEnabled()) << id;
        }
    }
    EXPECT_TRUE(wanted.empty()) << "missing from the menu: " << (wanted.empty() ? 0 : *wanted.begin());
    for (int id : {IDC_MWE_LIVING1_DEMOS, IDC_MWE_EDIT_MATERIAL})
        EXPECT_TRUE(editor.GetDlgItem(id)->isEnabled()) << id;
    for (int id : {IDC_MWE_STUDENT0, IDC_MWE_STUDENT1, IDC_MWE_STUDENT2}) {
        auto* edit = editor.GetDlgItemAs<CChristianLifeMinistryStudentEdit>(id);
        ASSERT_NE(edit, nullptr) << id;
        EXPECT_EQ(edit->m_nPickerType, 0);
        EXPECT_EQ(edit->m_pWeek, &Current());
        EXPECT_EQ(edit->m_pHistoryLines, &editor.GetStudentHistoryLines());
    }

    editor.GetDlgItemAs<QComboBox>(IDC_MWE_WEEK_LIST)->setCurrentIndex(-1);
    editor.GetSchedule().m_nCurrentWeek = -1;
    for (UINT command : {33066u, 35061u, 35434u, 34303u, 34277u, 34278u, 34529u})
        EXPECT_FALSE(RunWithModal(command, Dismiss)) << command;
}

// F7 asks first: Cancel does nothing, No exports at once, Yes validates and keeps the window open
// with its findings; picking a finding shows its week, and closing the window can still export.
TEST_F(EditorSideDialogsTest, ValidationComesBeforeTheExport)
{
    CChristianLifeMinistryEditorDlg& editor = NewEditor(Day(2025, 1, 20), Day(2025, 2, 10));
    m_boxes.answers = {IDCANCEL};
    editor.OnCommand(34490);
    EXPECT_TRUE(m_exportsWithLog.empty());
    EXPECT_EQ(editor.GetValidationWindow(), nullptr);
    EXPECT_TRUE(m_boxes.asked.contains(QStringLiteral("Perform validation check?")));

    m_boxes.answers = {IDNO};
    editor.OnCommand(34491);
    EXPECT_EQ(m_exportsWithLog, std::vector<bool>{true}) << "Ctrl+F7 shows the mail log";
    EXPECT_FALSE(editor.m_bShowMailLog);

    // The empty weeks of a new schedule have findings.
    m_boxes.answers = {IDYES};
    editor.OnCommand(34490);
    EXPECT_EQ(m_exportsWithLog.size(), 1u);
    CChristianLifeMinistryValidationDlg* window = editor.GetValidationWindow();
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(window->isVisible());
    ASSERT_FALSE(window->GetErrors().empty());
    int row = -1;
    for (int r = 1; r < window->GetGrid()->GetRowCount(); ++r)
        if (window->GetGrid()->GetItemData(r, 1) == 2)
            row = r;
    ASSERT_GT(row, 0);
    window->OnSelectionChanged(row);
    QCoreApplication::processEvents();
    EXPECT_EQ(editor.GetSchedule().m_nCurrentWeek, 2);
    EXPECT_EQ(editor.GetDlgItemAs<QComboBox>(IDC_MWE_WEEK_LIST)->currentIndex(), 2);
    // Removing the first finding shows the week of the one that moves up.
    const int movesUp = static_cast<int>(window->GetGrid()->GetItemData(2, 1));
    ASSERT_NE(movesUp, 2);
    window->RemoveRow(1);
    QCoreApplication::processEvents();
    EXPECT_EQ(editor.GetSchedule().m_nCurrentWeek, movesUp);

    // Closing with findings and agreeing to export without validating again.
    m_boxes.answers = {IDYES};
    window->close();
    QCoreApplication::processEvents();
    EXPECT_EQ(m_exportsWithLog, (std::vector<bool>{true, false}));

    // Without a replacement the real export runs: with no workbook data file the reader says so.
    CChristianLifeMinistryEditorDlg::SetWorkbookExport(nullptr);
    m_boxes.asked.clear();
    m_boxes.answers = {IDNO};
    editor.OnCommand(34490);
    ASSERT_EQ(m_boxes.asked.size(), 2);
    EXPECT_TRUE(m_boxes.asked[1].contains(QStringLiteral("MWBData_"))) << m_boxes.asked[1].toStdString();
}

// The findings of a schedule of empty weeks: the grid fits its window, the last column filling the
// width without a horizontal scroll bar, and a click on a row's text leaves the remove icons whole.
TEST_F(EditorSideDialogsTest, ValidationGridFitsItsWindow)
{
    CChristianLifeMinistryEditorDlg& editor = NewEditor(Day(2025, 1, 20), Day(2025, 2, 10));
    m_boxes.answers = {IDYES};
    editor.OnCommand(34490);
    CChristianLifeMinistryValidationDlg* window = editor.GetValidationWindow();
    ASSERT_NE(window, nullptr);
    CGridCtrl* grid = window->GetGrid();
    ASSERT_NE(grid, nullptr);
    ASSERT_TRUE(test_support::WaitUntil([&] { return grid->isVisible() && grid->verticalScrollBar()->isVisible(); },
                                        QStringLiteral("the findings, more than the grid shows at once")));
    const auto columns = [grid] { return grid->GetColumnWidth(0) + grid->GetColumnWidth(1) + grid->GetColumnWidth(2); };
    EXPECT_EQ(columns(), grid->viewport()->width());
    EXPECT_EQ(grid->horizontalScrollBar()->maximum(), 0);
    EXPECT_EQ(grid->GetFixedRowsView()->columnWidth(2), grid->GetColumnWidth(2)) << "the heading over its column";
    // A click on the text of the fourth finding selects it and scrolls nothing sideways.
    const QRect text = grid->GetCellRect(4, 2);
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, Qt::NoModifier, QPoint(text.center().x(), text.center().y()));
    QCoreApplication::processEvents();
    EXPECT_TRUE(grid->IsCellSelected(4, 2));
    EXPECT_EQ(grid->horizontalScrollBar()->value(), 0);
    EXPECT_EQ(grid->GetCellRect(4, 0).left(), 0);
    window->hide();
}

// The demonstrations of a Living item: the dialog gets a copy of the set, the meeting date and the
// participants of the weeks so far; OK copies the set back, and 32864 edits the same item again.
TEST_F(EditorSideDialogsTest, DemonstrationsOfALivingItem)
{
    CChristianLifeMinistryEditorDlg& editor = NewEditor(Day(2025, 1, 20), Day(2025, 2, 10));
    editor.SelectWeek(1);
    // The form saved into the first week when it was left; its items are set afterwards.
    CChristianLifeMinistryEntry& first = *editor.GetSchedule().GetWeek(0);
    first.LivingItemCountIndex = 1;
    first.Living1Demos.Count = 1;
    first.Living1Demos.GetItem(0)->ParticipantCount = 2;
    first.Living1Demos.SetParticipantName(0, 0, CString(u"Ann"));
    first.Living1Demos.SetParticipantName(0, 1, CString(u"Beth"));
    first.Living1Demos.SetParticipantType(0, 0, CString(u"Publisher"));
    CChristianLifeMinistryEntry& week = Current();
    week.LivingItemCountIndex = 2;
    week.Living2Demos.Count = 1;
    week.Living2Demos.GetItem(0)->ParticipantCount = 1;
    week.Living2Demos.SetParticipantName(0, 0, CString(u"Carl"));
    editor.SetModified(false);

    ASSERT_TRUE(RunWithModal(IDC_MWE_LIVING2_DEMOS, [&](QWidget* w) {
        auto* d = dynamic_cast<CDemonstrationsDlg*>(w);
        ASSERT_NE(d, nullptr);
        EXPECT_EQ(d->m_DemoInfo.Count, 1);
        EXPECT_EQ(d->m_DemoInfo.GetItem(0)->ParticipantNames.GetAt(0), CString(u"Carl"));
        EXPECT_EQ(d->m_dtMeeting, editor.GetWeekMeetingDate(week.WeekDate));
        EXPECT_EQ(d->m_pHistoryRecords, &editor.GetHistoryRecords());
        // Ann and Beth of the first week, Carl of this one.
        EXPECT_EQ(d->GetHistory().GetCount(), 3u);
        GrabImage(w).save(QStringLiteral("/tmp/19c-demonstrations-from-editor.png"));
        auto* type = d->GetDlgItemAs<QComboBox>(DemoTypeComboId(0));
        type->setCurrentIndex(1);
        emit type->activated(1);
        Accept(w);
    }));
    EXPECT_EQ(week.Living2Demos.GetItem(0)->Kind, 1) << "an interview now";
    EXPECT_EQ(week.Living1Demos.Count, 0) << "the other item is untouched";
    EXPECT_TRUE(editor.GetModifiedState().IsAnyModified());

    editor.SetModified(false);
    ASSERT_TRUE(RunWithModal(32864, [](QWidget* w) {
        auto* d = dynamic_cast<CDemonstrationsDlg*>(w);
        ASSERT_NE(d, nullptr);
        EXPECT_EQ(d->m_DemoInfo.GetItem(0)->Kind, 1) << "the item chosen last";
        Dismiss(w);
    }));
    EXPECT_FALSE(editor.GetModifiedState().IsAnyModified());

    // OK with nothing changed: a set without demonstrations, shown with one, keeps none.
    ASSERT_EQ(week.Living1Demos.Count, 0);
    ASSERT_TRUE(RunWithModal(IDC_MWE_LIVING1_DEMOS, [](QWidget* w) {
        auto* d = dynamic_cast<CDemonstrationsDlg*>(w);
        ASSERT_NE(d, nullptr);
        EXPECT_EQ(d->GetDlgItemAs<QComboBox>(IDC_DEMO_COUNT)->currentText(), QStringLiteral("1"));
        Accept(w);
    }));
    EXPECT_EQ(week.Living1Demos.Count, 0);
    EXPECT_FALSE(editor.GetModifiedState().IsAnyModified());
}

// The dialogs that edit the week record in place: each gets the current week, the form is saved
// into it first and loaded again afterwards, and only OK after a change marks the schedule modified.
TEST_F(EditorSideDialogsTest, InPlaceWeekDialogs)
{
    CChristianLifeMinistryEditorDlg& editor = NewEditor(Day(2025, 1, 20), Day(2025, 2, 10));
    struct Case
    {
        UINT command;
        const char* name;
        std::function<bool(QWidget*)> isTheDialog;
        int changedControl;
    };
    CChristianLifeMinistryEntry* week = &Current();
    const std::vector<Case> cases{
        {34277, "students",
         [week](QWidget* w) {
             auto* d = dynamic_cast<CChristianLifeMinistryStudentsDlg*>(w);
             return d && d->m_pWeek == week && d->m_pHistoryLines != nullptr;
         },
         StudentEditId(0, 1)},
        {34278, "material",
         [week](QWidget* w) {
             auto* d = dynamic_cast<CChristianLifeMinistryStudentMaterialDlg*>(w);
             return d && d->m_pWeek == week;
         },
         MaterialMaterialId(1)},
        {34529, "discussions", [](QWidget* w) { return dynamic_cast<CChristianLifeMinistryDiscussionsDlg*>(w) != nullptr; },
         DiscussionComboId(0)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A typed chairman reaches the week before the dialog sees it.
        auto* chairman = editor.GetDlgItemAs<QComboBox>(IDC_MWE_CHAIRMAN);
        chairman->setEditText(QStringLiteral("Typed %1").arg(QLatin1String(c.name)));
        editor.SetModified(false);
        CString seen;
        ASSERT_TRUE(RunWithModal(c.command, [&](QWidget* w) {
            EXPECT_TRUE(c.isTheDialog(w));
            seen = week->GetChairman();
            Dismiss(w);
        }));
        EXPECT_EQ(seen, CString(QStringLiteral("Typed %1").arg(QLatin1String(c.name))));
        EXPECT_FALSE(editor.GetModifiedState().IsAnyModified());
        // OK with nothing changed leaves the week and the modified state alone.
        const QByteArray before = WeekFingerprint(*week);
        ASSERT_TRUE(RunWithModal(c.command, Accept));
        EXPECT_EQ(WeekFingerprint(*week), before);
        EXPECT_FALSE(editor.GetModifiedState().IsAnyModified());
        ASSERT_TRUE(RunWithModal(c.command, [&c](QWidget* w) {
            auto* d = static_cast<DarkModeTools::CDarkModeDialogEx*>(w);
            ASSERT_NE(d->GetDlgItem(c.changedControl), nullptr);
            d->SetDlgItemText(c.changedControl, CString(u"Changed"));
            Accept(w);
        }));
        EXPECT_NE(WeekFingerprint(*week), before);
        EXPECT_TRUE(editor.GetModifiedState().IsAnyModified());
        EXPECT_EQ(chairman->currentText(), QStringLiteral("Typed %1").arg(QLatin1String(c.name)));
    }
}

// A discussion with video planned in a week after the schedule (saved from the next schedule, so
// only the history file holds it) marks that name as planned later; the schedule's own last week
// comes from the schedule, not from the file.
TEST_F(EditorSideDialogsTest, DiscussionsSeeTheHistoryBeyondTheSchedule)
{
    auto tools = std::make_shared<ToolsLib::CToolsLibrary>();
    tools->OpenPublisherDatabase(CString(m_env.Root() + QStringLiteral("/publishers.xml")));
    m_env.App().m_pToolsLibrary = tools;
    for (const char16_t* name : {u"Lena Later", u"Owen Own"}) {
        bool added = false;
        tools->AddPublisher(CString(name), CString(), 0, 1, 1, false, true, false, &added);
        ToolsLib::PublisherPtr p;
        bool found = false;
        tools->FindPublisher(CString(name), p, &found);
        p->SetAssignment(0x8000, true);
    }
    const QString historyPath = GetAssignHistoryPath().ToQString();
    ASSERT_TRUE(QDir().mkpath(QFileInfo(historyPath).absolutePath()));
    ASSERT_TRUE(ServicesTestEnvironment::WriteBytes(historyPath, QByteArrayLiteral(
        "<AssignmentHistory>"
        "<W20250210 MidweekMeeting=\"true\"><Teaching><Name Class=\"0\">Owen Own</Name></Teaching></W20250210>"
        "<W20250217 MidweekMeeting=\"true\"><Teaching2><Name Class=\"0\">Lena Later</Name></Teaching2></W20250217>"
        "</AssignmentHistory>")));
    CChristianLifeMinistryEditorDlg& editor = NewEditor(Day(2025, 1, 20), Day(2025, 2, 10));
    ASSERT_TRUE(RunWithModal(34529, [&](QWidget* w) {
        auto* d = dynamic_cast<CChristianLifeMinistryDiscussionsDlg*>(w);
        ASSERT_NE(d, nullptr);
        CGridCtrl* grid = d->GetGrid();
        bool lena = false;
        for (int row = 1; row < grid->GetRowCount(); ++row) {
            const CString name = grid->GetItemText(row, 2);
            EXPECT_FALSE(name.ToQString().startsWith(QStringLiteral("Owen Own"))) << "the schedule's own week";
            if (name.ToQString().startsWith(QStringLiteral("Lena Later"))) {
                lena = true;
                EXPECT_TRUE(grid->GetModel()->GetCell(row, 3)->bold);
                EXPECT_EQ(grid->GetModel()->GetItemImage(row, 3), 2);
            }
        }
        EXPECT_TRUE(lena) << "the week after the schedule reaches the dialog";
        Dismiss(w);
    })) << m_boxes.asked.join(QLatin1Char('|')).toStdString();
    (void)editor;
}

// A Bible-reading student picked in the form's name edit goes into the week record, with the
// picker's next study point before 2019, and the student history follows.
TEST_F(EditorSideDialogsTest, StudentPickedInTheFormFillsTheWeek)
{
    CChristianLifeMinistryEditorDlg& editor = NewEditor(Day(2018, 3, 5), Day(2018, 3, 19));
    editor.SetModified(false);
    CChristianLifeMinistryStudentEdit::s_runPicker = [](CDemoPickerDlg& picker) {
        picker.m_strSelectedName = CString(u"Dana Ek");
        picker.m_nNextStudyPoint = 7;
        return static_cast<INT_PTR>(IDOK);
    };
    auto* edit = editor.GetDlgItemAs<CChristianLifeMinistryStudentEdit>(IDC_MWE_STUDENT0);
    ASSERT_NE(edit, nullptr);
    EXPECT_EQ(edit->m_dtMeeting, editor.GetWeekMeetingDate(Current().WeekDate));
    edit->OnBrowse();
    QCoreApplication::processEvents();
    EXPECT_EQ(Current().Students[0].GetAt(0), CString(u"Dana Ek"));
    EXPECT_TRUE(editor.GetModifiedState().IsAnyModified());
    EXPECT_EQ(editor.GetDlgItemAs<QComboBox>(IDC_MWE_STUDY0)->currentIndex(), 7);
    bool inHistory = false;
    for (const StudentHistoryLine* line : editor.GetStudentHistoryLines())
        inHistory = inHistory || line->Name == CString(u"Dana Ek");
    EXPECT_TRUE(inHistory);
}

// A week shown in the form brings a student history built from the records as they are now: a
// student written into a week's record elsewhere (another dialog, a transfer) is in the history the
// pickers of the next week read, and one taken out again is gone.
TEST_F(EditorSideDialogsTest, ShowingAWeekRebuildsTheStudentHistory)
{
    CChristianLifeMinistryEditorDlg& editor = NewEditor(Day(2018, 3, 5), Day(2018, 3, 19));
    auto names = [&editor] {
        std::vector<std::string> found;
        for (const StudentHistoryLine* line : editor.GetStudentHistoryLines())
            found.push_back(line->Name.ToStdString());
        return found;
    };
    ASSERT_TRUE(names().empty());
    editor.GetSchedule().GetWeek(1)->Students[0].SetAt(0, CString(u"Ann Lee"));
    editor.SelectWeek(1);
    EXPECT_EQ(names(), std::vector<std::string>{"Ann Lee"});
    editor.GetSchedule().GetWeek(1)->Students[0].SetAt(0, CString());
    editor.GetSchedule().GetWeek(2)->Students[0].SetAt(0, CString(u"Bo Ek"));
    editor.LoadWeekToControls();
    EXPECT_EQ(names(), std::vector<std::string>{"Bo Ek"});
}

// Customised lists: an entry added in the dialog shows in the editor's note list at once, and the
// typed note stays.
TEST_F(EditorSideDialogsTest, CustomisedListsRefillTheFormLists)
{
    CChristianLifeMinistryEditorDlg& editor = NewEditor(Day(2025, 1, 20), Day(2025, 2, 10));
    auto* note = editor.GetDlgItemAs<QComboBox>(IDC_MWE_NOTE);
    note->setEditText(QStringLiteral("typed note"));
    ASSERT_TRUE(RunWithModal(32885, [](QWidget* w) {
        auto* d = dynamic_cast<CSMCustomizeDlg*>(w);
        ASSERT_NE(d, nullptr);
        d->m_editText = [](CString& text, bool) {
            text = CString(u"Zone cleaning after the meeting");
            return true;
        };
        d->CheckRadioButton(IDC_CUST_RADIO_FIRST, IDC_CUST_RADIO_FIRST + 6, IDC_CUST_RADIO_FIRST);
        d->OnCommand(IDC_CUST_RADIO_FIRST);
        d->OnCommand(IDC_CUST_ADD);
        Accept(w);
    }));
    EXPECT_GE(note->findText(QStringLiteral("Zone cleaning after the meeting")), 0);
    EXPECT_EQ(note->currentText(), QStringLiteral("typed note"));
}

// Customize Lists keeps each list in the user's collation without regard to case, as the user adds
// entries through the text dialog; a modified entry stays where it was and stays selected, and OK
// saves the lists in the order shown.
TEST_F(EditorSideDialogsTest, CustomisedListsSortAsTheUserReadsAndModifyKeepsThePlace)
{
    SetCollationLocale(QLocale(QLocale::English, QLocale::UnitedStates));
    NewEditor(Day(2025, 3, 3), Day(2025, 3, 23));
    const auto texts = [](QListWidget* list) {
        QStringList shown;
        for (int i = 0; i < list->count(); ++i)
            shown << list->item(i)->text();
        return shown.join(QLatin1Char('|')).toStdString();
    };
    ASSERT_TRUE(RunWithModal(32885, [&](QWidget* lists) {
        auto* d = static_cast<CSMCustomizeDlg*>(lists);
        QListWidget* list = d->GetListBox();
        // The text dialog opened by Add or Modify: the text typed over whatever it holds, then OK.
        const auto typeInto = [lists](const QString& text) {
            WhenModalShownMatching([lists](QWidget* w) { return w != lists; }, [text](QWidget* dialog) {
                auto* edit = static_cast<CEditTextDlg*>(dialog)->GetDlgItemAs<QPlainTextEdit>(IDC_EDIT_TEXT);
                ASSERT_NE(edit, nullptr);
                edit->setFocus();
                QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
                QTest::keyClicks(edit, text);
                QTest::mouseClick(static_cast<CEditTextDlg*>(dialog)->GetDlgItemAs<QPushButton>(IDOK), Qt::LeftButton);
            }, 5000, QStringLiteral("the edit text dialog"));
        };
        // A radio button takes a click on its mark or its text, not on the empty rest of its width.
        const auto click = [d](int id) {
            auto* button = d->GetDlgItemAs<QAbstractButton>(id);
            QTest::mouseClick(button, Qt::LeftButton, {}, QPoint(6, button->height() / 2));
        };
        const auto add = [&](const QString& text) {
            typeInto(text);
            click(IDC_CUST_ADD);
        };

        click(IDC_CUST_RADIO_FIRST + 1);
        add(QStringLiteral("Zulu theme"));
        add(QStringLiteral("apple theme"));
        EXPECT_EQ(texts(list), "apple theme|Zulu theme");
        EXPECT_EQ(list->currentItem() ? list->currentItem()->text() : QString(), QStringLiteral("apple theme"))
            << "the added entry is selected where it went";

        click(IDC_CUST_RADIO_FIRST + 2);
        add(QStringLiteral("Zed Method"));
        add(QStringLiteral("talk"));
        EXPECT_EQ(texts(list), "talk|Zed Method");

        click(IDC_CUST_RADIO_FIRST);
        for (const char* note : {"Visit in $MA1 and $MG", "Beta note", "Alpha note"})
            add(QString::fromUtf8(note));
        ASSERT_EQ(texts(list), "Alpha note|Beta note|Visit in $MA1 and $MG");
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->item(1)).center());
        typeInto(QStringLiteral("Zzz note"));
        click(IDC_CUST_MODIFY);
        EXPECT_EQ(texts(list), "Alpha note|Zzz note|Visit in $MA1 and $MG")
            << "the changed entry is not sorted again";
        ASSERT_NE(list->currentItem(), nullptr);
        EXPECT_EQ(list->currentRow(), 1);
        EXPECT_TRUE(list->currentItem()->isSelected());
        EXPECT_TRUE(d->GetDlgItem(IDC_CUST_MODIFY)->isEnabled());
        // The next Modify acts on the same entry.
        typeInto(QStringLiteral("Zzz note, again"));
        click(IDC_CUST_MODIFY);
        EXPECT_EQ(texts(list), "Alpha note|Zzz note, again|Visit in $MA1 and $MG");
        click(IDOK);
    }));
    const CCustomisedLists saved;
    const auto savedTexts = [](const CStringArray& entries) {
        QStringList out;
        for (INT_PTR i = 0; i < entries.GetSize(); ++i)
            out << entries[i].ToQString();
        return out.join(QLatin1Char('|')).toStdString();
    };
    EXPECT_EQ(savedTexts(saved.m_arrTheme), "apple theme|Zulu theme");
    EXPECT_EQ(savedTexts(saved.m_arrMethod), "talk|Zed Method");
    EXPECT_EQ(savedTexts(saved.m_arrNote), "Alpha note|Zzz note, again|Visit in $MA1 and $MG");
    SetCollationLocale(QLocale::system());
}

// Customize Lists, Add on a list other than Material: the text dialog has its Insert Date button,
// which opens "Insert Date" and puts the chosen code into the text; Material has no such button.
TEST_F(EditorSideDialogsTest, CustomisedListsAddInsertsADateCode)
{
    InstallFeatureWindows();
    NewEditor(Day(2025, 3, 3), Day(2025, 3, 23));
    const auto button = [](QWidget* window, const QString& text) {
        for (QPushButton* b : window->findChildren<QPushButton*>())
            if (b->text().remove(u'&') == text)
                return b;
        return static_cast<QPushButton*>(nullptr);
    };
    QString typed;
    bool materialHasButton = true;
    ASSERT_TRUE(RunWithModal(32885, [&](QWidget* lists) {
        WhenModalShownMatching([lists](QWidget* w) { return w != lists; }, [&](QWidget* text) {
            QPushButton* insert = button(text, QStringLiteral("Insert Date"));
            ASSERT_TRUE(insert != nullptr && insert->isVisible());
            WhenModalShownMatching([text](QWidget* w) { return w != text; }, [&](QWidget* dates) {
                EXPECT_EQ(dates->windowTitle(), QStringLiteral("Insert Date"));
                if (QPushButton* ok = button(dates, QStringLiteral("OK")))
                    QTest::mouseClick(ok, Qt::LeftButton);
            }, 5000, QStringLiteral("Insert Date"));
            QTest::mouseClick(insert, Qt::LeftButton);
            if (auto* edit = text->findChild<QPlainTextEdit*>())
                typed = edit->toPlainText();
            if (QPushButton* ok = button(text, QStringLiteral("OK")))
                QTest::mouseClick(ok, Qt::LeftButton);
        }, 5000, QStringLiteral("the edit text dialog"));
        QTest::mouseClick(button(lists, QStringLiteral("Add")), Qt::LeftButton);
        auto* list = lists->findChild<QListWidget*>();
        ASSERT_NE(list, nullptr);
        EXPECT_EQ(list->count(), 1);
        EXPECT_EQ(list->count() > 0 ? list->item(0)->text() : QString(), typed);

        // Material: the same dialog without the button.
        auto* d = static_cast<CSMCustomizeDlg*>(lists);
        d->CheckRadioButton(IDC_CUST_RADIO_FIRST, IDC_CUST_RADIO_FIRST + 6, IDC_CUST_RADIO_FIRST + 6);
        d->OnCommand(IDC_CUST_RADIO_FIRST + 6);
        WhenModalShownMatching([lists](QWidget* w) { return w != lists; }, [&](QWidget* text) {
            QPushButton* insert = button(text, QStringLiteral("Insert Date"));
            materialHasButton = insert != nullptr && insert->isVisible();
            ui_test_detail::CloseModal(text);
        }, 5000, QStringLiteral("the edit text dialog of Material"));
        QTest::mouseClick(button(lists, QStringLiteral("Add")), Qt::LeftButton);
        ui_test_detail::CloseModal(lists);
    }));
    EXPECT_TRUE(typed.startsWith(QStringLiteral("$M"))) << typed.toStdString();
    EXPECT_FALSE(materialHasButton);
    SetInsertDateWindow(nullptr);
    SetCalendarOptionsWindow(nullptr);
    CChristianLifeMinistryEditorDlg::SetWeekendMeetingEditor(nullptr);
}

// The text dialog keeps its rows inside the Details box: Insert Date in the box's bottom-right
// corner with the text above it (Customize Lists), and the reminders' text above the week row above
// the note (Reminders > Add); so they stay when the window grows.
TEST_F(EditorSideDialogsTest, TheTextDialogsRowsLieInsideTheDetailsBox)
{
    NewEditor(Day(2025, 3, 3), Day(2025, 3, 23));
    const auto place = [](QWidget* dialog, int id) {
        QWidget* control = static_cast<DarkModeTools::CDarkModeDialogEx*>(dialog)->GetDlgItem(id);
        return control && control->isVisible() ? control->geometry() : QRect();
    };
    const auto check = [&](QWidget* text, bool reminder) {
        ASSERT_NE(dynamic_cast<CEditTextDlg*>(text), nullptr);
        QTest::qWait(0);
        for (const QSize grow : {QSize(0, 0), QSize(120, 90)}) {
            text->resize(text->size() + grow);
            QCoreApplication::processEvents();
            const QRect box = place(text, IDC_EDIT_TEXT_DETAILS);
            const QRect edit = place(text, IDC_EDIT_TEXT);
            ASSERT_TRUE(box.isValid() && edit.isValid());
            EXPECT_TRUE(box.contains(edit)) << grow.width();
            const int mx = edit.left() - box.left();
            EXPECT_GT(mx, 0);
            if (!reminder) {
                const QRect insert = place(text, IDC_EDIT_TEXT_INSERT_DATE);
                ASSERT_TRUE(insert.isValid());
                EXPECT_TRUE(box.contains(insert)) << grow.width();
                EXPECT_EQ(box.right() - insert.right(), mx) << grow.width();
                const int my = box.bottom() - insert.bottom();
                EXPECT_GT(my, 0);
                EXPECT_EQ(insert.top() - edit.bottom() - 1, my) << grow.width();
                EXPECT_EQ(edit.right(), insert.right());
                continue;
            }
            const QRect week = place(text, IDC_EDIT_TEXT_WEEK);
            const QRect label = place(text, IDC_EDIT_TEXT_WEEK_LABEL);
            const QRect note = place(text, IDC_EDIT_TEXT_HINT);
            ASSERT_TRUE(week.isValid() && label.isValid() && note.isValid());
            EXPECT_FALSE(place(text, IDC_EDIT_TEXT_INSERT_DATE).isValid());
            for (const QRect& row : {week, label, note})
                EXPECT_TRUE(box.contains(row)) << grow.width();
            EXPECT_LT(edit.bottom(), week.top()) << "the week row is under the text";
            EXPECT_LT(week.bottom(), note.top()) << "the note is under the week row";
            EXPECT_FALSE(label.intersects(week));
        }
    };
    ASSERT_TRUE(RunWithModal(32885, [&](QWidget* lists) {
        auto* d = static_cast<CSMCustomizeDlg*>(lists);
        d->CheckRadioButton(IDC_CUST_RADIO_FIRST, IDC_CUST_RADIO_FIRST + 6, IDC_CUST_RADIO_FIRST);
        d->OnCommand(IDC_CUST_RADIO_FIRST);
        WhenModalShownMatching([lists](QWidget* w) { return w != lists; }, [&](QWidget* text) {
            check(text, false);
            text->grab().save(QStringLiteral("/tmp/halvorn-edit-text-insert-date.png"));
            ui_test_detail::CloseModal(text);
        }, 5000, QStringLiteral("the edit text dialog"));
        QTest::mouseClick(d->GetDlgItemAs<QPushButton>(IDC_CUST_ADD), Qt::LeftButton);
        ui_test_detail::CloseModal(lists);
    }));
    ASSERT_TRUE(RunWithModal(35015, [&](QWidget* reminders) {
        WhenModalShownMatching([reminders](QWidget* w) { return w != reminders; }, [&](QWidget* text) {
            check(text, true);
            text->grab().save(QStringLiteral("/tmp/halvorn-edit-text-reminder.png"));
            ui_test_detail::CloseModal(text);
        }, 5000, QStringLiteral("the reminder's text dialog"));
        QTest::mouseClick(static_cast<DarkModeTools::CDarkModeDialogEx*>(reminders)->GetDlgItemAs<QPushButton>(IDC_REMINDERS_ADD),
                          Qt::LeftButton);
        ui_test_detail::CloseModal(reminders);
    }));
}

// The quick summary counts the chosen weeks; a cancelled choice shows nothing.
TEST_F(EditorSideDialogsTest, QuickSummaryOfTheChosenWeeks)
{
    CChristianLifeMinistryEditorDlg& editor = NewEditor(Day(2025, 1, 20), Day(2025, 2, 10));
    editor.GetSchedule().GetWeek(1)->Names.SetAt(0, CString(u"Ann"));
    editor.GetSchedule().GetWeek(2)->Names.SetAt(0, CString(u"Ann"));
    editor.GetDlgItemAs<QComboBox>(IDC_MWE_CHAIRMAN)->setEditText(QStringLiteral("Bob"));
    editor.SetModified(true);
    INT_PTR answer = IDCANCEL;
    CString title;
    CMidweekPreviewPane::SetWeeksDialogRunner([&](QWidget*, const CString& t, std::vector<CString>& captions,
                                                  std::vector<int>&, std::vector<bool>& flags, int&, int) {
        title = t;
        flags.assign(captions.size(), true);
        return answer;
    });
    EXPECT_FALSE(RunWithModal(32844, Dismiss));
    EXPECT_EQ(title, CString(u"Quick Summary of Assignments"));

    answer = IDOK;
    QStringList lines;
    ASSERT_TRUE(RunWithModal(32844, [&lines](QWidget* w) {
        ASSERT_NE(dynamic_cast<CQuickSummaryAssignments*>(w), nullptr);
        auto* list = static_cast<CQuickSummaryAssignments*>(w)->GetDlgItemAs<QListWidget>(IDC_QUICK_SUMMARY_LIST);
        for (int n = 0; n < list->count(); ++n)
            lines << list->item(n)->text();
        GrabImage(w).save(QStringLiteral("/tmp/19c-quick-summary-from-editor.png"));
        Dismiss(w);
    }));
    EXPECT_EQ(lines, (QStringList{QStringLiteral("Ann: 2 (2 Chairman)"), QStringLiteral("Bob: 1 (1 Chairman)")}));
}

// A note typed on two lines in the chairman's notes or in Notes and Images reaches the week with
// CR LF, prints with "<br/>" in the report, and shows on two lines when the dialog opens again.
TEST_F(EditorSideDialogsTest, TwoLineNotesPrintOnTwoLines)
{
    NewEditor(Day(2025, 1, 20), Day(2025, 2, 10));
    CChristianLifeMinistryEntry& week = Current();
    // The week's report as the style sheets read it; the speaker's notes print in a circuit visit.
    const auto report = [&week](bool chairman) -> std::string {
        CChristianLifeMinistryEntry& visit = week;
        const bool wasVisit = std::exchange(visit.CircuitVisit, true);
        tinyxml2::XMLDocument document;
        tinyxml2::XMLElement* root = document.NewElement("Report");
        document.InsertEndChild(root);
        if (chairman)
            visit.WriteChairmanNotesXml(document, root);
        else
            visit.WriteScheduleXml(0, document, root, Day(2025, 1, 23), CString(u"January 20-26"),
                                  CString(u"Thursday 23 January"), 3, false);
        visit.CircuitVisit = wasVisit;
        tinyxml2::XMLPrinter printer(nullptr, true);
        document.Print(&printer);
        return printer.CStr();
    };
    struct Case
    {
        UINT command;
        int edit;
        CString CChristianLifeMinistryEntry::*field;
        bool chairman;
    };
    for (const Case& c : {Case{35377, IDC_CN_OPENING, &CChristianLifeMinistryEntry::OpeningComments, true},
                          Case{33066, IDC_NOTES_EDIT, &CChristianLifeMinistryEntry::SpeakerNotes, false}}) {
        SCOPED_TRACE(c.command);
        ASSERT_TRUE(RunWithModal(c.command, [&](QWidget* w) {
            auto* dialog = static_cast<DarkModeTools::CDarkModeDialogEx*>(w);
            QWidget* edit = dialog->GetDlgItem(c.edit);
            ASSERT_NE(edit, nullptr);
            // The editor offscreen keeps the activation: the keys go to the box the user clicked.
            edit->setFocus();
            QWidget* focus = edit;
            QTest::keyClicks(focus, QStringLiteral("Line A"));
            QTest::keyClick(focus, Qt::Key_Return);
            QTest::keyClicks(focus, QStringLiteral("Line B"));
            Accept(w);
        }));
        EXPECT_EQ(week.*c.field, CString(u"Line A\r\nLine B"));
        EXPECT_NE(report(c.chairman).find(c.chairman ? "<Comments>Line A&lt;br/&gt;Line B</Comments>"
                                                      : "<SpeakerNotes>Line A&lt;br/&gt;Line B</SpeakerNotes>"),
                  std::string::npos)
            << report(c.chairman);
        ASSERT_TRUE(RunWithModal(c.command, [&](QWidget* w) {
            auto* dialog = static_cast<DarkModeTools::CDarkModeDialogEx*>(w);
            auto* edit = dialog->GetDlgItemAs<QPlainTextEdit>(c.edit);
            ASSERT_NE(edit, nullptr);
            EXPECT_EQ(edit->toPlainText(), QStringLiteral("Line A\nLine B"));
            EXPECT_EQ(edit->blockCount(), 2);
            Dismiss(w);
        }));
    }
}

// The chairman's notes reach the announcements dialog through their two buttons.
TEST_F(EditorSideDialogsTest, ChairmanNotesEditAnnouncementsInTheAnnouncementsDialog)
{
    CChristianLifeMinistryEditorDlg& editor = NewEditor(Day(2025, 1, 20), Day(2025, 2, 10));
    Current().OpeningAnnouncements = {CString(u"Cleaning: group 2")};
    Current().ReviewQuestion = CString(u"Why pray?");
    // OK with nothing changed: the schedule stays as it was.
    for (UINT command : {35377u, static_cast<UINT>(IDC_MWE_REVIEW_QUESTION)}) {
        SCOPED_TRACE(command);
        editor.SetModified(false);
        ASSERT_TRUE(RunWithModal(command, [](QWidget* w) { Accept(w); }));
        EXPECT_FALSE(editor.GetModifiedState().IsAnyModified());
    }
    EXPECT_EQ(Current().ReviewQuestion, CString(u"Why pray?"));
    std::vector<CString> returned;
    bool nested = false;
    ASSERT_TRUE(RunWithModal(35377, [&](QWidget* w) {
        auto* notes = dynamic_cast<CChristianLifeMinistryChairmanNotesDlg*>(w);
        ASSERT_NE(notes, nullptr);
        EXPECT_TRUE(notes->GetDlgItem(IDC_CN_OPENING_ANNOUNCEMENTS)->isEnabled());
        EXPECT_TRUE(notes->GetDlgItem(IDC_CN_CLOSING_ANNOUNCEMENTS)->isEnabled());
        WhenModalShown([&](QWidget* inner) {
            auto* d = dynamic_cast<CAnnouncementsDlg*>(inner);
            ASSERT_NE(d, nullptr);
            nested = true;
            EXPECT_EQ(d->m_vecChosen, std::vector<CString>{CString(u"Cleaning: group 2")});
            Accept(inner);
            returned = d->m_vecChosen;
        });
        notes->OnAnnouncements(true);
        notes->SetDlgItemText(IDC_CN_OPENING, CString(u"Welcome"));
        Accept(w);
    }));
    EXPECT_TRUE(nested);
    EXPECT_EQ(Current().OpeningAnnouncements, returned);
    EXPECT_EQ(Current().OpeningComments, CString(u"Welcome"));
    EXPECT_TRUE(editor.GetModifiedState().IsAnyModified());
}

// The date and time settings open from the editor and keep nothing on Cancel.
TEST_F(EditorSideDialogsTest, DateTimeSettingsOpenFromTheEditor)
{
    CChristianLifeMinistryEditorDlg& editor = NewEditor(Day(2025, 1, 20), Day(2025, 2, 10));
    editor.SetModified(false);
    ASSERT_TRUE(RunWithModal(33013, [](QWidget* w) {
        EXPECT_NE(dynamic_cast<CChristianLifeMinistryDateTimeSettingsDlg*>(w), nullptr);
        Dismiss(w);
    }));
    EXPECT_FALSE(editor.GetModifiedState().IsAnyModified());
}


// The week's own field-ministry arrangements: OK keeps what the dialog shows for this week; the
// next opening starts with them; "Save as default arrangements" leaves the week without its own.
TEST_F(EditorSideDialogsTest, FieldMinistryArrangementsOfTheWeek)
{
    NewEditor(Day(2025, 1, 20), Day(2025, 2, 2));
    const auto conductor = [](QWidget* dialog) -> QComboBox* {
        for (QComboBox* combo : dialog->findChildren<QComboBox*>())
            if (GetControlId(combo) == IDC_FMM_CONDUCTOR)
                return combo;
        return nullptr;
    };
    // OK on the defaults as shown: the week keeps no arrangements of its own.
    ASSERT_TRUE(RunWithModal(34635, Accept));
    EXPECT_FALSE(m_editor->GetModifiedState().IsAnyModified());
    EXPECT_FALSE(Current().MinistryMeetingsIncluded);
    ASSERT_TRUE(RunWithModal(34635, [&](QWidget* dialog) {
        auto* fmm = static_cast<DarkModeTools::CDarkModeDialogEx*>(dialog);
        EXPECT_TRUE(fmm->GetDlgItem(IDC_FMM_SAVE_DEFAULT)->isEnabled()) << "opened from a schedule";
        EXPECT_EQ(fmm->IsDlgButtonChecked(IDC_FMM_SAVE_DEFAULT), BST_UNCHECKED);
        QComboBox* box = conductor(dialog);
        ASSERT_NE(box, nullptr);
        box->setEditText(QStringLiteral("Conductor A"));
        Accept(dialog);
    }));
    EXPECT_TRUE(m_editor->GetModifiedState().m_bModified);
    EXPECT_TRUE(Current().MinistryMeetingsIncluded);
    ASSERT_EQ(Current().MinistryMeetings.size(), 1u) << "days without meetings are not kept";
    ASSERT_EQ(Current().MinistryMeetings.begin()->second.size(), 1u);
    EXPECT_EQ(Current().MinistryMeetings.begin()->second[0].Conductor, CString(u"Conductor A"));
    // OK on the week's own arrangements as shown changes nothing.
    m_editor->SetModified(false);
    const auto arrangements = Current().MinistryMeetings;
    ASSERT_TRUE(RunWithModal(34635, Accept));
    EXPECT_FALSE(m_editor->GetModifiedState().IsAnyModified());
    EXPECT_TRUE(Current().MinistryMeetingsIncluded);
    EXPECT_EQ(Current().MinistryMeetings, arrangements);

    ASSERT_TRUE(RunWithModal(34635, [&](QWidget* dialog) {
        QComboBox* box = conductor(dialog);
        ASSERT_NE(box, nullptr);
        EXPECT_EQ(box->currentText(), QStringLiteral("Conductor A"));
        static_cast<DarkModeTools::CDarkModeDialogEx*>(dialog)->CheckDlgButton(IDC_FMM_SAVE_DEFAULT, BST_CHECKED);
        m_boxes.answers = {IDYES};  // update the defaults
        Accept(dialog);
    }));
    EXPECT_FALSE(Current().MinistryMeetingsIncluded);
    EXPECT_TRUE(Current().MinistryMeetings.empty());
}

// The weekend editor as the program installs it, closed with OK and nothing changed: the week and
// the modified state stay as they were.
TEST_F(EditorSideDialogsTest, WeekendMeetingOkWithoutAChangeChangesNothing)
{
    InstallFeatureWindows();
    CChristianLifeMinistryEditorDlg& editor = NewEditor(Day(2025, 1, 20), Day(2025, 2, 10));
    editor.SetModified(false);
    const QByteArray before = WeekFingerprint(Current());
    ASSERT_TRUE(RunWithModal(35014, Accept));
    EXPECT_EQ(WeekFingerprint(Current()), before);
    EXPECT_FALSE(editor.GetModifiedState().IsAnyModified());
    CChristianLifeMinistryEditorDlg::SetWeekendMeetingEditor(nullptr);
}

// The custom Host, Co-host and Zoom Attendant labels are the form's captions, and follow a change
// the weekend editor announces.
TEST_F(EditorSideDialogsTest, CustomAudioVideoLabelsAreTheCaptions)
{
    CChristianLifeMinistryLabels labels;
    labels.LoadLabels();
    labels.m_strHostLabel = CString(u"Zoom Host:");
    labels.SaveLabels();
    NewEditor(Day(2025, 1, 20), Day(2025, 2, 2));
    EXPECT_EQ(m_editor->GetDlgItemText(IDC_MWE_HOST_LABEL), CString(u"Zoom Host:"));
    labels.m_strCoHostLabel = CString(u"Second Host:");
    labels.SaveLabels();
    SendMessage(m_editor.get(), TheApp().UWM_UPDATE_LABELS, 0, 0);
    EXPECT_EQ(m_editor->GetDlgItemText(IDC_MWE_COHOST_LABEL), CString(u"Second Host:"));
}
