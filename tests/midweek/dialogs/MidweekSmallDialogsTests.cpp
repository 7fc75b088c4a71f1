// The small dialogs of the midweek editor offscreen: the validation window and what it tells its
// owner, the history viewer's picking and deletion reaching the history files, dropped pictures,
// the reminders list, the settings, announcements, meeting date and times, the quick summary, the
// date range question, and how they look.
#include "midweek/data/ChristianLifeMinistryEntry.h"
#include "midweek/dialogs/AnnouncementsDlg.h"
#include "midweek/dialogs/AssignHistoryDlg.h"
#include "midweek/dialogs/ChristianLifeMinistryDateTimeSettingsDlg.h"
#include "midweek/dialogs/ChristianLifeMinistryRemindersDlg.h"
#include "midweek/dialogs/ChristianLifeMinistryValidationDlg.h"
#include "midweek/dialogs/core/Announcements.h"
#include "midweek/dialogs/core/SpeakerNotesImages.h"
#include "midweek/dialogs/EditMeetingDialogs.h"
#include "midweek/dialogs/QuickSummaryAssignments.h"
#include "midweek/dialogs/SpeakerNotesImagesDlg.h"
#include "midweek/editor/ChristianLifeMinistryDateRange.h"
#include "platform/afx/MessageBox.h"
#include "resources/dialogs/MidweekEditorTemplates.h"
#include "resources/dialogs/MidweekSmallDialogTemplates.h"
#include "services/HalvornApp.h"
#include "services/ServicesTestSupport.h"
#include "services/StaticTables.h"
#include "services/WeekHelpers.h"
#include "toolslib/ToolsLibrary.h"
#include "ui/DarkModeCheckListBox.h"
#include "ui/DarkModeDateTimeCtrl.h"
#include "ui/EditTextDlg.h"
#include "ui/GridCtrl.h"
#include "ui/TabCtrlComplex.h"
#include "ui/UiTestSupport.h"

#include <Qsci/qsciscintilla.h>
#include "tests/ui/LookChecks.h"
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>
#include <QUrl>
#include <QWindow>

#include <deque>
#include <memory>
#include <tuple>
#include "support/TestDates.h"
#include "support/Waits.h"
#include "support/WindowStacking.h"

using test_support::Day;

namespace midweek_small_dialogs_test {

// A window that keeps the messages sent or posted to it.
class MessageCatcher : public QWidget
{
public:
    // Kept in order of arrival as message, wParam and lParam. A pointer passed in a parameter is
    // stored as a bare number and must not be followed later.
    std::vector<std::tuple<UINT, WPARAM, LPARAM>> messages;
    // Copies of the names, taken while the delete message is being handled, because the sender's
    // string need not live longer than that.
    std::vector<CString> deletedNames;

    // Counts since the window was made; nothing clears the list, so a test that wants one step's
    // messages compares the count before and after.
    int Count(UINT message) const
    {
        int n = 0;
        for (const auto& m : messages)
            n += std::get<0>(m) == message ? 1 : 0;
        return n;
    }
    // Searches from the newest message back and returns its wParam. Without a match it gives -1
    // cast to WPARAM, which has every bit set and so cannot be mistaken for week position 0.
    WPARAM Last(UINT message) const
    {
        for (auto it = messages.rbegin(); it != messages.rend(); ++it)
            if (std::get<0>(*it) == message)
                return std::get<1>(*it);
        return static_cast<WPARAM>(-1);
    }

protected:
    // Ordinary Qt events make AsMessageEvent return null and go on to QWidget. Program messages
    // are recorded, marked as handled and stop here.
    bool event(QEvent* event) override
    {
        if (CMessageEvent* message = AsMessageEvent(event)) {
            messages.emplace_back(message->m_message, message->m_wParam, message->m_lParam);
            // The message number is asked of the application at run time, so it can't be a case
            // label. For this message the wParam is the address of a CString.
            if (message->m_message == TheApp().UWM_DELETE_NAME_HISTORY)
                deletedNames.push_back(*reinterpret_cast<const CString*>(message->m_wParam));
            message->m_handled = true;
            return true;
        }
        return QWidget::event(event);
    }
};

// Shared ground for the dialog tests: an isolated data folder, and a message box handler that
// notes the question and answers from a queue, so that no real box stops a run.
class SmallDialogsTest : public ::testing::Test
{
protected:
    SmallDialogsTest()
    {
        m_previous = AfxSetMessageBoxHandler([this](const QString& text, UINT type, UINT) {
            m_asked << text;
            RunEventLoopWhileBoxIsUp();
            // Answers are used up in the order queued, one per box. With the queue empty the box
            // gets its default answer, so a test that expects a certain reply has to queue it
            // first.
            if (!m_answers.empty()) {
                const int answer = m_answers.front();
                m_answers.pop_front();
                return answer;
            }
            return AfxDefaultMessageBoxAnswer(type);
        });
        // Several tests write files straight into this folder before a dialog has had a chance to
        // create it.
        QDir().mkpath(DataFolder());
    }
    // The installed handler captures this fixture, so the former one must be back before the
    // fixture is gone; a later box would otherwise call into a destroyed object.
    ~SmallDialogsTest() override { AfxSetMessageBoxHandler(m_previous); }

    QString DataFolder() const { return m_env.DataHome() + QStringLiteral("/Halvorn"); }
    // Delivers posted messages in three rounds, because handling one message can post another that
    // a single round might leave waiting.
    static void Pump()
    {
        for (int n = 0; n < 3; ++n) {
            QCoreApplication::sendPostedEvents();
            QCoreApplication::processEvents();
        }
    }
    // Keeps a picture for a look by eye. The result of saving is not checked, so a folder that
    // can't be written does not fail a test.
    static void Save(QWidget* window, const QString& name)
    {
        window->grab().save(QStringLiteral("/tmp/%1.png").arg(name));
    }
    // The window as the user sees it: every text whole and the dark look painted; kept as a
    // picture for a look by eye.
    static void CheckDarkLook(QWidget* window, const QString& name)
    {
        QCoreApplication::processEvents();
        const QImage image = window->grab().toImage();
        image.save(QStringLiteral("/tmp/%1.png").arg(name));
        EXPECT_TRUE(look_checks::PaintsLook(image, true)) << look_checks::MeanLightness(image);
        const QStringList clipped = look_checks::ClippedTexts(window);
        EXPECT_TRUE(clipped.isEmpty()) << clipped.join(u'\n').toStdString();
    }

    ServicesTestEnvironment m_env;
    MessageBoxHandler m_previous;
    // The box texts in order of appearance. Tests that count boxes either clear this list or note
    // its size beforehand.
    QStringList m_asked;
    // Tests assign a whole new queue, which also drops answers left over from an earlier step.
    std::deque<int> m_answers;
};

// A week with two known gaps: the Watchtower theme and the weekly Bible reading.
std::unique_ptr<CChristianLifeMinistryEntry> WeekWithGaps(const COleDateTime& monday)
{
    auto week = std::make_unique<CChristianLifeMinistryEntry>(true);
    week->WeekDate = monday;
    // Songs 20, 21 and 22. These and the fields below are filled in so that validation has nothing
    // to report beyond the two known gaps.
    for (int n = 0; n < 3; ++n)
        week->Songs.SetAt(n, static_cast<WORD>(20 + n));
    week->Themes.SetAt(0, u"Treasures");
    week->Themes.SetAt(3, u"Living");
    week->CongregationBibleStudySourceMaterial = u"lff";
    for (int n = 0; n < 5; ++n) {
        week->StudentMaterials.SetAt(n, u"m");
        week->StudentTalkTypes.SetAt(n, u"t");
        // The value is packed from a high byte of 1 and a low byte of 4, giving 260, which passes
        // validation. The validation test later puts in 257 to cause a finding and 516 to clear
        // it.
        week->Lessons.SetAt(n, static_cast<WORD>((1 << 8) | 4));
    }
    return week;
}

// --- Validation -------------------------------------------------------------------------------------

TEST_F(SmallDialogsTest, ValidationRunFillsTheGridAndRowsTellTheOwner)
{
    MessageCatcher editor;
    auto first = WeekWithGaps(Day(2024, 3, 4));
    auto second = WeekWithGaps(Day(2024, 3, 11));
    // With the theme filled in, this week has one gap left, the Bible reading, while the first
    // week keeps both.
    second->PublicTalkInfo.WatchtowerStudyTheme = u"Study";
    // The caller owns the window, and RunValidation works on this pointer: it creates the window
    // when there are findings, reuses it on a later run and empties the pointer when a run finds
    // nothing.
    std::unique_ptr<CChristianLifeMinistryValidationDlg> window;
    // Position 1 holds no week record.
    const bool clean = CChristianLifeMinistryValidationDlg::RunValidation(
        window, &editor, {{0, second.get()}, {1, nullptr}, {2, first.get()}});
    ASSERT_FALSE(clean);
    ASSERT_TRUE(window);
    EXPECT_TRUE(window->isVisible());
    CGridCtrl* grid = window->GetGrid();
    // The header, one finding for 11 March and two for 4 March. Rows follow the order of the list
    // passed in, not the dates, and the null week at position 1 adds none.
    ASSERT_EQ(grid->GetRowCount(), 4);
    EXPECT_EQ(grid->GetItemText(0, 1), CString(u"Week of Meeting"));
    EXPECT_EQ(grid->GetItemText(1, 1), Day(2024, 3, 11).Format(VAR_DATEVALUEONLY));
    EXPECT_EQ(grid->GetItemText(1, 2), CString(u"Weekly Bible reading"));
    EXPECT_EQ(grid->GetItemText(2, 2), CString(u"Watchtower theme"));
    // The item data of a row is the editor's position of its week. It is the number that the
    // selection message carries as wParam.
    EXPECT_EQ(grid->GetItemData(3, 1), 2);
    EXPECT_EQ(grid->GetItemText(3, 2), CString(u"Weekly Bible reading"));

    Save(window.get(), QStringLiteral("mwb-validation-light"));

    const UINT select = TheApp().UWM_SELECT_MEETING_DATE;
    const UINT exportXml = TheApp().UWM_EXPORT_TO_XML;
    window->OnSelectionChanged(3);
    // The message may be waiting in the event queue, so it has to be delivered before the catcher
    // is asked.
    Pump();
    EXPECT_EQ(editor.Last(select), 2u);

    // The bottom row: the editor shows the new last row's week, not the first week.
    window->OnSelectionChanged(1);
    Pump();
    // Row 1 belongs to position 0. Having 0 as the latest message means the 2 expected after the
    // next removal must come from that removal.
    EXPECT_EQ(editor.Last(select), 0u);
    // Rows 1 and 2 remain, for positions 0 and 2. The new last row is row 2, so the editor is told
    // 2.
    window->RemoveRow(3);
    Pump();
    EXPECT_EQ(grid->GetRowCount(), 3);
    EXPECT_EQ(editor.Last(select), 2u);
    // The former row 2, the Watchtower gap of position 2, moves up into row 1 and becomes the
    // selected finding.
    window->RemoveRow(1);
    Pump();
    EXPECT_EQ(editor.Last(select), 2u) << "the row that moved up";
    EXPECT_EQ(grid->GetItemText(1, 2), CString(u"Watchtower theme"));

    // The last row: the close question; Yes exports, and the window only hides.
    m_answers = {IDYES};
    // Removing the last finding leaves no row to select, so the number of selection messages must
    // not grow.
    const int before = editor.Count(select);
    window->RemoveRow(1);
    Pump();
    EXPECT_EQ(editor.Count(select), before);
    EXPECT_TRUE(m_asked.contains(QStringLiteral("Export again without validating?")));
    EXPECT_EQ(editor.Count(exportXml), 1);
    EXPECT_FALSE(window->isVisible());
    // The window is hidden but still owned here, ready for the next run.
    ASSERT_TRUE(window);

    // A later run shows the same window with only its own findings.
    second->WeeklyBibleReading = u"Isaiah";
    // The Bible reading is now filled in and the lesson value becomes 257, so this run has exactly
    // one finding, the one with code 19.
    second->Lessons.SetAt(0, static_cast<WORD>((1 << 8) | 1));
    // A plain copy of the address, to prove that the next run reuses the window instead of making
    // a second one.
    CChristianLifeMinistryValidationDlg* same = window.get();
    EXPECT_FALSE(CChristianLifeMinistryValidationDlg::RunValidation(window, &editor, {{5, second.get()}}));
    EXPECT_EQ(window.get(), same);
    EXPECT_TRUE(window->isVisible());
    // The earlier findings must be gone: one error in the list, and in the grid the header plus
    // one row.
    ASSERT_EQ(window->GetErrors().size(), 1u);
    EXPECT_EQ(window->GetErrors()[0].nErrorCode, 19);
    EXPECT_EQ(grid->GetRowCount(), 2);

    // Closing and answering No: hidden, nothing exported.
    m_answers = {IDNO};
    // Closing asks the same question as clearing the last row. The answer No still hides the
    // window, but the export count stays at the 1 from before.
    window->close();
    Pump();
    EXPECT_FALSE(window->isVisible());
    EXPECT_EQ(editor.Count(exportXml), 1);

    // Nothing found: the window goes and the editor exports.
    second->Lessons.SetAt(0, static_cast<WORD>((2 << 8) | 4));
    // The lesson value is now 516 and passes, so the run reports true and resets the owner's
    // pointer, which destroys the window.
    EXPECT_TRUE(CChristianLifeMinistryValidationDlg::RunValidation(window, &editor, {{5, second.get()}}));
    EXPECT_FALSE(window);
}

TEST_F(SmallDialogsTest, ValidationWindowDark)
{
    // Set before the window exists, so that it is built in dark colours; the look lasts to the end
    // of the test.
    ScopedUiLook dark(true);
    MessageCatcher editor;
    auto week = WeekWithGaps(Day(2024, 3, 4));
    week->Memorial = false;
    std::unique_ptr<CChristianLifeMinistryValidationDlg> window;
    // The gaps are needed here, since a week without findings would leave no window to check.
    EXPECT_FALSE(CChristianLifeMinistryValidationDlg::RunValidation(window, &editor, {{0, week.get()}}));
    ASSERT_TRUE(window);
    CheckDarkLook(window.get(), QStringLiteral("mwb-validation-dark"));
}

// --- History viewer ---------------------------------------------------------------------------------

struct HistoryFixture
{
    // The parts by person. PopulateHistory takes this index for display, while the editor's own
    // index is handed over separately through SetHistorySources.
    NameHistoryIndex index;
    // The assignments by week, under a key of the form yyyymmdd. A deletion has to replace the
    // person's name in these records too.
    AssignmentHistoryMap history;
    // The box and the string below are bound to the viewer by address and receive the name that is
    // picked. Tests create this fixture before the viewer, so both outlive it.
    QComboBox nameBox;
    CString name;

    HistoryFixture()
    {
        // The index operator creates a person on first use, so the second call for Anna adds to
        // her list instead of starting a new one.
        const auto add = [this](const CString& who, const COleDateTime& date, int kind) {
            index[who].m_strName = who;
            index[who].m_listHistory.push_back(NameHistoryEntry{date, kind, CString(), CString(u"Chairman")});
        };
        add(u"Anna Berg", Day(2024, 1, 8), 0);
        add(u"Anna Berg", Day(2024, 4, 1), 0);
        add(u"Carl Dahl", Day(2023, 11, 6), 0);
        // Kind 15 differs from the kind 0 of the others. When the tests show role 0, Erik is
        // therefore listed with a count of 0.
        add(u"Erik Foss", Day(2024, 2, 5), 15);
        nameBox.addItems({QStringLiteral("Anna Berg"), QStringLiteral("Carl Dahl"), QStringLiteral("Erik Foss")});
        auto week = std::make_unique<AssignmentHistoryInfo>();
        week->Date = Day(2024, 1, 8);
        week->Chairman = u"Anna Berg";
        // The same name in capitals, to show that a deletion matches the spelling exactly.
        week->PrayerOpen = u"ANNA BERG";
        history[u"20240108"] = std::move(week);
    }
};

TEST_F(SmallDialogsTest, HistoryViewerListsPicksAndDeletes)
{
    MessageCatcher editor;
    HistoryFixture f;
    // Both history files name her; the tools library rewrites them.
    const QByteArray file = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<AssignmentHistory Version=\"25010000\">"
                            "<W20240108><Chairman>Anna Berg</Chairman><PrayerOpen>Carl Dahl</PrayerOpen></W20240108>"
                            "</AssignmentHistory>\r\n";
    for (const char* name : {"/AssignHistory.XML", "/ForeignAssignHistory.XML"})
        ASSERT_TRUE(ServicesTestEnvironment::WriteBytes(DataFolder() + QLatin1String(name), file));
    auto tools = std::make_shared<ToolsLib::CToolsLibrary>();
    // The log goes into the test's own folder, so the run leaves nothing elsewhere.
    tools->SetLogFile(CString(m_env.Root() + QStringLiteral("/tools.log")));
    // She is in the publisher database too, which lives on disk.
    const CString publishers(m_env.Root() + QStringLiteral("/Publishers.XML"));
    ASSERT_EQ(tools->OpenPublisherDatabase(publishers), S_OK);
    bool added = false, saved = false;
    tools->AddPublisher(CString(u"Anna Berg"), CString(), 1, 0, 0, false, true, true, &added);
    ASSERT_TRUE(added);
    // Saved to disk first, because the end of this test reads the file again to prove that the
    // person has gone from it.
    ASSERT_EQ(tools->SavePublisherDatabase(&saved), S_OK);
    // The viewer reaches the library through the application object. The next test leaves this out
    // and gets the failure report.
    m_env.App().m_pToolsLibrary = tools;

    CAssignHistoryDlg viewer;
    // A copy, so that the editor's index and the one on display are separate objects and the
    // deletion has to reach both.
    NameHistoryIndex editorIndex = f.index;
    viewer.SetHistorySources(&f.history, &editorIndex);
    ASSERT_TRUE(viewer.CreateModeless(&editor));
    viewer.show();
    // This date falls between Anna's two parts, 8 January and 1 April 2024, and decides which of
    // her lines is shown in bold.
    viewer.SetReferenceDate(Day(2024, 3, 4));
    // Set before the list is filled, because PopulateHistory selects the person whose name the
    // bound string holds.
    f.name = u"Carl Dahl";
    viewer.PopulateHistory(0, f.index, &f.nameBox, &f.name, true);
    Pump();

    QTreeWidget* tree = viewer.GetRoleTree();
    // The longest wait comes first: Erik has no part of this role, Carl's was in November 2023,
    // and Anna's are from 2024.
    ASSERT_EQ(tree->topLevelItemCount(), 3);
    EXPECT_EQ(tree->topLevelItem(0)->text(0), QStringLiteral("Erik Foss : [0]"));
    EXPECT_TRUE(tree->topLevelItem(1)->text(0).startsWith(QStringLiteral("Carl Dahl : (")));
    // Her count is 2, so the part after the reference date is included here.
    EXPECT_TRUE(tree->topLevelItem(2)->text(0).endsWith(QStringLiteral("[2]")));
    EXPECT_EQ(viewer.GetTabControl()->tabText(0), QStringLiteral("Chairman"));
    EXPECT_EQ(tree->currentItem(), tree->topLevelItem(1)) << "the bound name is selected";
    // A person's lines run from newest to oldest. Child 0 is 1 April, after 4 March and bold;
    // child 1 is 8 January and plain.
    EXPECT_TRUE(tree->topLevelItem(2)->child(0)->font(0).bold()) << "after the current week";
    EXPECT_FALSE(tree->topLevelItem(2)->child(1)->font(0).bold());
    viewer.GetTabControl()->setCurrentIndex(0);
    tree->expandAll();
    Save(&viewer, QStringLiteral("mwb-history-light"));

    // Clicking another person fills the name box and tells the editor.
    QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, tree->visualItemRect(tree->topLevelItem(2)).center());
    Pump();
    EXPECT_EQ(tree->currentItem(), tree->topLevelItem(2));
    EXPECT_EQ(f.nameBox.currentText(), QStringLiteral("Anna Berg"));
    EXPECT_EQ(f.name, CString(u"Anna Berg"));
    // The count runs from the start of the test, so 1 also shows that selecting Carl while the
    // list was filled sent no message.
    EXPECT_EQ(editor.Count(WM_USER + 100), 1);

    // The second page.
    viewer.GetTabControl()->setCurrentIndex(1);
    EXPECT_EQ(viewer.GetFullTree()->topLevelItemCount(), 3);
    viewer.GetTabControl()->setCurrentIndex(0);

    // A right click on a child line of her item opens the menu there; its Delete, answered No at
    // the first question, changes nothing.
    tree->expandAll();
    QTreeWidgetItem* child = tree->topLevelItem(2)->child(0);
    QStringList menuTexts;
    // The right click may not return while the menu is open, so the menu is worked from a timer,
    // which goes on firing inside the menu's own event loop.
    auto* menuWatch = new QTimer(&viewer);
    menuWatch->setInterval(10);
    QObject::connect(menuWatch, &QTimer::timeout, menuWatch, [menuWatch, &menuTexts] {
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        if (menu == nullptr)
            return;
        // Stopped before the keys are sent, so that a further tick cannot press them a second
        // time.
        menuWatch->stop();
        for (QAction* action : menu->actions())
            menuTexts << action->text();
        // Down highlights the first entry and Return runs it, which here is the single Delete
        // entry.
        QTest::keyClick(menu, Qt::Key_Down);
        QTest::keyClick(menu, Qt::Key_Return);
    });
    menuWatch->start();
    m_answers = {IDNO};
    // Earlier steps may have asked something already, so the test counts from here.
    const auto askedBefore = m_asked.size();
    const QPoint onChild = tree->visualItemRect(child).center();
    QTest::mouseClick(tree->viewport(), Qt::RightButton, {}, onChild);
    Pump();
    // The timer's lambda writes to a local list, so it is removed as soon as the menu run is over.
    delete menuWatch;
    EXPECT_EQ(menuTexts, QStringList{QStringLiteral("Delete from assignment history")});
    EXPECT_EQ(m_asked.size(), askedBefore + 1) << "the menu's Delete asks first";
    EXPECT_EQ(tree->topLevelItemCount(), 3);
    EXPECT_EQ(tree->currentItem(), tree->topLevelItem(2)) << "a right click does not select";

    // The menu run used up the earlier No. Two answers are queued now because the deletion asks
    // more than once before it goes ahead.
    m_answers = {IDYES, IDYES};
    viewer.DeleteFromHistory();
    EXPECT_EQ(tree->topLevelItemCount(), 2);
    // A second library object reads the file from disk; asking the first one would show no more
    // than its memory.
    ToolsLib::CToolsLibrary reread;
    ASSERT_EQ(reread.OpenPublisherDatabase(publishers), S_OK);
    // Starts as true, so a call that fails to set the flag cannot make the test pass.
    bool exists = true;
    reread.PublisherExists(CString(u"Anna Berg"), &exists);
    EXPECT_FALSE(exists) << "the deletion reached the publisher database file";
    // The editor is told exactly once, with the name as it was before the deletion.
    ASSERT_EQ(editor.deletedNames.size(), 1u);
    EXPECT_EQ(editor.deletedNames[0], CString(u"Anna Berg"));
    // Both indexes have lost her: the editor's, reached through the pointer given to
    // SetHistorySources, and the one the viewer shows.
    EXPECT_EQ(editorIndex.count(u"Anna Berg"), 0u);
    EXPECT_EQ(viewer.GetShownHistory().count(u"Anna Berg"), 0u);
    // The week record stays and its chairman becomes a placeholder, so the week still shows that
    // somebody held the part.
    EXPECT_EQ(f.history[u"20240108"]->Chairman, CString(kDeletedPublisherName));
    EXPECT_EQ(f.history[u"20240108"]->PrayerOpen, CString(u"ANNA BERG")) << "only the name as written";
    EXPECT_TRUE(m_asked.last().contains(QStringLiteral("has been deleted from the assignment history!")));
    // Both files are rewritten. Anna's entry turns into the placeholder and Carl's, in the same
    // week, is left as it was.
    for (const char* name : {"/AssignHistory.XML", "/ForeignAssignHistory.XML"}) {
        const QString text = QString::fromUtf8(ServicesTestEnvironment::ReadBytes(DataFolder() + QLatin1String(name)));
        EXPECT_TRUE(text.contains(QStringLiteral("<Chairman>\u00ACDELETED\u00AC</Chairman>"))) << name;
        EXPECT_TRUE(text.contains(QStringLiteral("<PrayerOpen>Carl Dahl</PrayerOpen>")));
    }
    // After the deletion the bound name must agree with the tree: the name part of the current
    // line, or an empty string when no line is current.
    QTreeWidgetItem* now = tree->currentItem();
    EXPECT_EQ(f.name, now != nullptr ? HistoryItemName(CString(now->text(0))) : CString());
}

TEST_F(SmallDialogsTest, HistoryViewerReportsWhatCouldNotBeDeleted)
{
    MessageCatcher editor;
    HistoryFixture f;
    // No tools library: the files cannot be changed, and the user is told so.
    CAssignHistoryDlg viewer;
    // One index serves as source and as display here, since this test looks at the report and not
    // at the data.
    viewer.SetHistorySources(&f.history, &f.index);
    ASSERT_TRUE(viewer.CreateModeless(&editor));
    viewer.show();
    viewer.PopulateHistory(0, f.index, &f.nameBox, &f.name, true);
    QTreeWidget* tree = viewer.GetRoleTree();
    // Deletion works on the line under the last right click, kept in screen coordinates. Setting
    // the point directly replaces opening the menu.
    viewer.SetLastRightClickPoint(tree->viewport()->mapToGlobal(tree->visualItemRect(tree->topLevelItem(0)).center()));
    m_answers = {IDYES, IDYES};
    viewer.DeleteFromHistory();
    ASSERT_FALSE(m_asked.isEmpty());
    EXPECT_TRUE(m_asked.last().contains(QStringLiteral("could not be deleted from")));
    EXPECT_TRUE(m_asked.last().contains(QStringLiteral("AssignHistory.XML")));
    // A failure must not be mixed with the success text, so the last box is checked for both.
    EXPECT_FALSE(m_asked.last().contains(QStringLiteral("has been deleted")));
}

TEST_F(SmallDialogsTest, HistoryViewerFilterEnterAndKeys)
{
    MessageCatcher editor;
    HistoryFixture f;
    // The filter box offers the user's customised "Filter" list, sorted.
    m_env.App().WriteProfileInt(u"SMOptions", u"FilterCount", 2);
    // The list is kept as a count plus numbered entries and has to be in the profile before the
    // viewer is made. Zeal is stored ahead of Bible, which makes the sorting visible.
    m_env.App().WriteProfileString(u"SMOptions", u"Filter0", u"Zeal");
    m_env.App().WriteProfileString(u"SMOptions", u"Filter1", u"Bible");
    CAssignHistoryDlg viewer;
    ASSERT_TRUE(viewer.CreateModeless(&editor));
    // Binds Ctrl+S to command 57603. The viewer has no use for the key itself and passes the
    // command on to its owner.
    viewer.SetAccelerators({{QKeySequence(QStringLiteral("Ctrl+S")), 57603}});
    viewer.show();
    viewer.PopulateHistory(0, f.index, &f.nameBox, &f.name, true);
    auto* filter = viewer.GetDlgItemAs<QComboBox>(IDC_HISTORY_FILTER);
    ASSERT_NE(filter, nullptr);
    ASSERT_EQ(filter->count(), 2);
    EXPECT_EQ(filter->itemText(0), QStringLiteral("Bible"));
    EXPECT_EQ(filter->itemText(1), QStringLiteral("Zeal"));
    EXPECT_TRUE(filter->currentText().isEmpty());
    QWidget* apply = viewer.GetDlgItem(IDC_HISTORY_APPLY);
    ASSERT_NE(apply, nullptr);
    // With an empty filter there is nothing to apply; the button comes alive once text is entered.
    EXPECT_FALSE(apply->isEnabled());
    filter->setEditText(QStringLiteral("nothing like it"));
    EXPECT_TRUE(apply->isEnabled());
    filter->setFocus();
    // Enter in a dialog would normally press a default button or close it, so the viewer has to
    // swallow the key.
    QTest::keyClick(filter, Qt::Key_Return);
    EXPECT_TRUE(viewer.isVisible()) << "Enter does nothing";
    viewer.OnCommand(IDC_HISTORY_APPLY);
    // Nobody kept an entry: all wait equally, in name order.
    EXPECT_EQ(viewer.GetRoleTree()->topLevelItem(0)->text(0), QStringLiteral("Anna Berg : [0]"));
    viewer.OnCommand(IDC_HISTORY_CANCEL);
    // Cancel here means dropping the filter, not closing the window: the text is cleared and Anna
    // has her two parts again.
    EXPECT_TRUE(filter->currentText().isEmpty());
    EXPECT_TRUE(viewer.GetRoleTree()->topLevelItem(2)->text(0).endsWith(QStringLiteral("[2]")));

    // The editor's keys reach the editor; the close box asks the editor for what its View toggle
    // does (the editor takes the window down). Keys reach the window once it is active, as after a
    // click into it.
    viewer.activateWindow();
    // A key sent to an inactive window could get lost, so the test goes on only once the window is
    // active.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&viewer));
    QTest::keyClick(viewer.GetRoleTree(), Qt::Key_S, Qt::ControlModifier);
    Pump();
    // One command so far, from Ctrl+S. The close below must bring the total to exactly two.
    EXPECT_EQ(editor.Count(WM_COMMAND), 1);
    viewer.close();
    Pump();
    EXPECT_FALSE(viewer.isVisible());
    ASSERT_EQ(editor.Count(WM_COMMAND), 2);
    // The command number sits in the low word of the wParam, so the high word is cut off before
    // comparing.
    EXPECT_EQ(LOWORD(editor.Last(WM_COMMAND)), ID_ASSIGNMENT_HISTORY_TOGGLE);
}

TEST_F(SmallDialogsTest, HistoryViewerDark)
{
    ScopedUiLook dark(true);
    MessageCatcher editor;
    HistoryFixture f;
    CAssignHistoryDlg viewer;
    ASSERT_TRUE(viewer.CreateModeless(&editor));
    viewer.show();
    viewer.PopulateHistory(0, f.index, &f.nameBox, &f.name, true);
    // Opened fully so that the lines below the names are painted and checked for clipped text as
    // well.
    viewer.GetRoleTree()->expandAll();
    CheckDarkLook(&viewer, QStringLiteral("mwb-history-dark"));
}

TEST_F(SmallDialogsTest, HistoryPaneFollowsTheOption)
{
    MessageCatcher editor;
    // The View menu's command comes from the editor on the screen.
    editor.show();
    HistoryFixture f;
    // An empty pointer means that no pane is open. Toggling fills it or destroys the pane, and
    // stores the choice in the options.
    std::unique_ptr<CAssignHistoryDlg> pane;
    ToggleAssignmentHistoryPane(pane, &editor, &f.history, &f.index, {});
    ASSERT_TRUE(pane);
    EXPECT_TRUE(pane->isVisible());
    EXPECT_EQ(TheApp().GetProfileInt(u"Options", u"SM_ShowAssignHist", 1), 1);
    ToggleAssignmentHistoryPane(pane, &editor, &f.history, &f.index, {});
    EXPECT_FALSE(pane);
    // The fallback passed here is 1, so reading 0 proves that the switch-off was really stored.
    EXPECT_EQ(TheApp().GetProfileInt(u"Options", u"SM_ShowAssignHist", 1), 0);
    // Unlike the toggle, this call obeys the stored option, so it leaves the pointer empty while
    // the pane is switched off.
    ShowAssignmentHistoryPane(pane, &editor, &f.history, &f.index, {});
    EXPECT_FALSE(pane) << "switched off";
    EXPECT_EQ(GetHistoryRoleOfNameBox(34252), 12);
    // The answer for a control that is not a name box with a history role.
    EXPECT_EQ(GetHistoryRoleOfNameBox(34202), -1);
}

// A fixture of its own, so that the condition in SetUp applies to the stacking test and not to the
// other dialog tests.
class WindowManagerHistoryPaneTest : public SmallDialogsTest
{
protected:
    // Skipping in SetUp keeps the test body from running. The order of windows is decided by an X
    // window manager, which the offscreen platform does not have.
    void SetUp() override
    {
        if (QGuiApplication::platformName() != QLatin1String("xcb"))
            GTEST_SKIP() << "needs an X server with a window manager (the wm tests of scripts/test)";
    }
};

// The pane belongs to the editor, which runs modally: a window manager raises a modal window above
// its own windows when it is clicked or activated, and the pane, placed beside the editor and partly
// over it, would be hidden behind it until the user moved it.
TEST_F(WindowManagerHistoryPaneTest, PaneStaysAboveTheModalEditor)
{
    // Declared ahead of the editor on purpose of lifetime: the editor becomes its child but is a
    // local too, and has to be destroyed first so that the parent does not try to delete it.
    QWidget main;
    main.resize(300, 200);
    main.show();
    MessageCatcher editor;
    // Giving a parent together with the dialog flag keeps the editor a window of its own while
    // tying it to the main window. It also hides the widget, so show comes afterwards.
    editor.setParent(&main, Qt::Dialog);
    editor.setWindowModality(Qt::ApplicationModal);
    editor.setGeometry(50, 50, 600, 400);
    editor.show();
    // An X server works asynchronously. The native window must exist and be exposed before its
    // place in the stack can be asked for.
    ASSERT_TRUE(test_support::WaitUntil([&] { return editor.windowHandle() && editor.windowHandle()->isExposed(); },
                                        QStringLiteral("the editor on the screen")));
    HistoryFixture f;
    std::unique_ptr<CAssignHistoryDlg> pane;
    ShowAssignmentHistoryPane(pane, &editor, &f.history, &f.index, {});
    ASSERT_TRUE(pane);
    // The editor spans 50 to 650 across and 50 to 450 down, so a pane at 400, 100 overlaps it and
    // the stacking matters.
    pane->move(400, 100);
    ASSERT_TRUE(test_support::WaitUntil([&] { return test_support::IsAbove(pane->winId(), editor.winId()); },
                                        QStringLiteral("the pane above the editor")));

    // A click into the editor: the window manager raises it, then the click reaches it.
    editor.raise();
    // The editor must really be on top first; without this step the last check could pass because
    // nothing had moved.
    ASSERT_TRUE(test_support::WaitUntil([&] { return test_support::IsAbove(editor.winId(), pane->winId()); },
                                        QStringLiteral("the window manager to raise the editor")));
    // Sent to the native window near its top left corner, a spot the pane does not cover.
    QTest::mouseClick(editor.windowHandle(), Qt::LeftButton, {}, QPoint(20, 20));
    EXPECT_TRUE(test_support::WaitUntil([&] { return test_support::IsAbove(pane->winId(), editor.winId()); },
                                        QStringLiteral("the pane back above the clicked editor")));
}

// --- Notes and images -------------------------------------------------------------------------------

TEST_F(SmallDialogsTest, DroppedPicturesGoInAtTheCaret)
{
    const CString before(u"<p>one</p><p>two</p>");
    CSpeakerNotesImagesDlg dialog(nullptr, CString(u"line 1\r\nline 2"), before);
    ASSERT_TRUE(dialog.Create());
    dialog.show();
    QsciScintilla* editor = dialog.GetHtmlEditor();
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->text(), before.ToQString());
    // The first paragraph, with its tags, is 3 + 3 + 4 = 10 characters long, so position 10 puts
    // the caret between the two paragraphs.
    editor->SendScintilla(QsciScintillaBase::SCI_GOTOPOS, 10);

    // A drop on the editor: the text file is left out, without a word.
    QMimeData data;
    // The pictures come in the order b, A, with one extension in capitals, so the checks below
    // cover sorting and letter case together.
    data.setUrls({QUrl::fromLocalFile(QStringLiteral("/pics/b.png")), QUrl::fromLocalFile(QStringLiteral("/pics/A.JPG")),
                  QUrl::fromLocalFile(QStringLiteral("/pics/list.txt"))});
    // The drop counts as taken even though one of its three files is left out.
    EXPECT_TRUE(dialog.DropMimeData(&data));
    const QString text = editor->text();
    EXPECT_TRUE(text.startsWith(QStringLiteral("<p>one</p><div class=\"thumbnailsContainer\">\r\n")));
    EXPECT_TRUE(text.endsWith(QStringLiteral("</div><p>two</p>")));
    // Pictures are written in name order, without regard to case, and not in the order they were
    // dropped.
    EXPECT_LT(text.indexOf(QStringLiteral("A.JPG")), text.indexOf(QStringLiteral("b.png")));
    EXPECT_FALSE(text.contains(QStringLiteral("list.txt")));
    EXPECT_TRUE(m_asked.empty());

    // A second drop of the same picture writes a container of its own.
    dialog.AddDroppedFiles({u"/pics/b.png"});
    EXPECT_EQ(editor->text().count(QStringLiteral("thumbnailsContainer")), 2);

    Save(&dialog, QStringLiteral("mwb-notes-images-light"));
    dialog.OnCommand(IDOK);
    EXPECT_EQ(dialog.GetModalResult(), IDOK);
    // The members take over the edited text on OK, and it must equal the editor's content exactly.
    EXPECT_EQ(dialog.m_strImagesHtml.ToQString(), editor->text());
    EXPECT_EQ(dialog.m_strNotes, CString(u"line 1\r\nline 2")) << "the notes come back as they came";
}

TEST_F(SmallDialogsTest, NotesAndImagesUnchangedThroughOk)
{
    ScopedUiLook dark(true);
    // Accented and Chinese characters and a CR LF check that the text survives the way into the
    // editor and back unaltered.
    const CString html = BuildImagesHtmlFragment({u"/pictures/Ünïcødé 写真.png"}) + CString(u"\r\n<p>x</p>");
    CSpeakerNotesImagesDlg dialog(nullptr, CString(u"notes"), html);
    ASSERT_TRUE(dialog.Create());
    dialog.show();
    Save(&dialog, QStringLiteral("mwb-notes-images-dark"));
    dialog.OnCommand(IDOK);
    EXPECT_EQ(dialog.m_strImagesHtml, html);
    EXPECT_EQ(dialog.m_strNotes, CString(u"notes"));
}

// --- Reminders ----------------------------------------------------------------------------------------

// The text editor answered by the test: each run takes the next (week key, text) or is cancelled.
class ScriptedRemindersDlg : public CChristianLifeMinistryRemindersDlg
{
public:
    using CChristianLifeMinistryRemindersDlg::CChristianLifeMinistryRemindersDlg;
    // The script for the coming runs, first entry first. A week key of 0 means that the week the
    // editor was opened with is kept.
    std::deque<std::pair<int, CString>> edits;
    // What the editor was given on each run, before the script replaces it.
    std::vector<CString> shownTexts;
    // This list and the next two grow only on runs with the week chooser, so their index counts
    // those runs and not the entries in shownTexts.
    std::vector<int> firstWeekKeys;
    std::vector<int> weekCounts;
    std::vector<QString> titles;

protected:
    // Takes the place of the modal run. It notes what the dialog prepared, fills in the scripted
    // result, and returns true for OK or false for Cancel.
    bool RunTextEditor(CEditTextDlg& editor) override
    {
        shownTexts.push_back(editor.m_strText);
        if (editor.m_bShowWeekChooser) {
            firstWeekKeys.push_back(DateToKey(editor.m_dtWeekStart));
            // What the chooser offers.
            editor.Create();
            // The chooser's entries exist once the window is created, so the editor is built
            // briefly, read and destroyed again.
            for (QComboBox* box : editor.findChildren<QComboBox*>())
                weekCounts.push_back(box->count());
            titles.push_back(editor.windowTitle());
            editor.DestroyWindow();
        }
        // With no edits queued the run counts as cancelled and the editor's values stay as they
        // are.
        if (edits.empty())
            return false;
        if (edits.front().first != 0)
            editor.m_nWeekKey = edits.front().first;
        editor.m_strText = edits.front().second;
        edits.pop_front();
        return true;
    }
};

TEST_F(SmallDialogsTest, RemindersAddEditDeleteAndSave)
{
    const QString path = DataFolder() + QStringLiteral("/Reminders.XML");
    ASSERT_TRUE(ServicesTestEnvironment::WriteBytes(
        path, "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Reminders><W20240108><![CDATA[first]]></W20240108>"
              "<W20240122><![CDATA[third]]></W20240122><W20240129><![CDATA[fourth]]></W20240129></Reminders>\n"));
    // The bytes as they are on disk, for proving later that nothing was written before OK.
    const QByteArray original = ServicesTestEnvironment::ReadBytes(path);
    ScriptedRemindersDlg dialog(nullptr, CString(path));
    ASSERT_TRUE(dialog.Create());
    dialog.show();
    QListWidget* list = dialog.GetList();
    ASSERT_EQ(list->count(), 3);
    EXPECT_EQ(list->currentRow(), 0);

    // Between two listed weeks, with two lines.
    dialog.edits = {{20240115, CString(u"second\r\nline two")}};
    dialog.OnAdd();
    // The new week, 15 January, sorts in between 8 and 22 January, so it lands in row 1 and
    // becomes the current line.
    ASSERT_EQ(list->count(), 4);
    EXPECT_EQ(list->item(1)->data(Qt::UserRole).toInt(), 20240115);
    EXPECT_EQ(list->currentRow(), 1);
    // The editor works with CR LF, the store with LF alone; the text is converted on the way in.
    EXPECT_EQ(dialog.GetStore().GetReminderText(20240115), CString(u"second\nline two"));
    // The chooser starts at the present week whatever weeks are already listed, so the expected
    // value comes from the clock.
    EXPECT_EQ(dialog.firstWeekKeys[0], DateToKey(GetMondayOfWeek(COleDateTime::GetCurrentTime())));
    EXPECT_EQ(dialog.weekCounts[0], 52);
    Save(&dialog, QStringLiteral("mwb-reminders-light"));

    // A week that has one: No keeps it, Yes replaces it.
    dialog.edits = {{20240122, CString(u"other")}};
    m_answers = {IDNO};
    dialog.OnAdd();
    // The stored text is looked at, since the list shows the same number of lines whether or not
    // the reminder was replaced.
    EXPECT_EQ(dialog.GetStore().GetReminderText(20240122), CString(u"third"));
    ASSERT_FALSE(m_asked.isEmpty());
    EXPECT_TRUE(m_asked.last().startsWith(QStringLiteral("There is already a reminder for")));
    dialog.edits = {{20240122, CString(u"other")}};
    m_answers = {IDYES};
    dialog.OnAdd();
    EXPECT_EQ(dialog.GetStore().GetReminderText(20240122), CString(u"other"));
    // Replacing a reminder reuses its line, so there are still four.
    EXPECT_EQ(list->count(), 4);

    // Edit shows CR LF; a change of letter case alone is taken over too.
    list->setCurrentRow(1);
    // A key of 0 leaves the week alone, as editing changes the text of the line that is current.
    dialog.edits = {{0, CString(u"SECOND\r\nline two")}};
    dialog.OnEdit();
    // The stored LF has been turned back into CR LF for the editor.
    EXPECT_EQ(dialog.shownTexts.back(), CString(u"second\r\nline two"));
    EXPECT_EQ(dialog.GetStore().GetReminderText(20240115), CString(u"SECOND\nline two"));

    // Deleting a middle line leaves none selected; the last one selects the one before.
    list->setCurrentRow(1);
    m_answers = {IDYES};
    dialog.OnDelete();
    EXPECT_EQ(list->count(), 3);
    EXPECT_TRUE(list->selectedItems().isEmpty());
    // The lines left are 8, 22 and 29 January, so row 2 is the last; after its deletion row 1, 22
    // January, is selected.
    list->setCurrentRow(2);
    m_answers = {IDYES};
    dialog.OnDelete();
    EXPECT_EQ(list->count(), 2);
    EXPECT_EQ(list->currentRow(), 1);
    EXPECT_FALSE(list->selectedItems().isEmpty());

    EXPECT_EQ(ServicesTestEnvironment::ReadBytes(path), original) << "nothing before OK";
    // With unsaved changes Cancel asks first. The answer No keeps the dialog open with its
    // changes, which the OK below then saves.
    m_answers = {IDNO};
    dialog.OnCommand(IDCANCEL);
    EXPECT_TRUE(m_asked.last().startsWith(QStringLiteral("All changes made to the reminders will be lost")));
    EXPECT_TRUE(dialog.isVisible());
    dialog.OnCommand(IDOK);
    EXPECT_EQ(dialog.GetModalResult(), IDOK);
    // A fresh store reads the file again, so the checks concern what was saved and not what the
    // dialog holds.
    CReminderStore reread{CString(path)};
    EXPECT_EQ(reread.Reminders().size(), 2u);
    EXPECT_EQ(reread.GetReminderText(20240108), CString(u"first"));
    EXPECT_EQ(reread.GetReminderText(20240122), CString(u"other"));
}

// "Add" offers this week and the next 51, under the program's title.
TEST_F(SmallDialogsTest, RemindersAddOffersFiftyTwoWeeksFromThisWeek)
{
    const QString path = DataFolder() + QStringLiteral("/Reminders.XML");
    ASSERT_TRUE(ServicesTestEnvironment::WriteBytes(path, "<Reminders/>"));
    const COleDateTime monday = GetMondayOfWeek(COleDateTime::GetCurrentTime());
    ScriptedRemindersDlg dialog(nullptr, CString(path));
    ASSERT_TRUE(dialog.Create());
    // No edit is queued, so this Add ends as cancelled, but the chooser has been read by then.
    dialog.OnAdd();
    ASSERT_EQ(dialog.firstWeekKeys.size(), 1u);
    EXPECT_EQ(dialog.firstWeekKeys[0], DateToKey(monday));
    EXPECT_EQ(dialog.weekCounts[0], 52);
    EXPECT_EQ(dialog.titles[0], QStringLiteral("Halvorn"));
}

TEST_F(SmallDialogsTest, RemindersEmptyStoreAndUntouchedFile)
{
    const QString path = DataFolder() + QStringLiteral("/Reminders.XML");
    ASSERT_TRUE(ServicesTestEnvironment::WriteBytes(path, "<Reminders/>"));
    {
        ScriptedRemindersDlg dialog(nullptr, CString(path));
        ASSERT_TRUE(dialog.Create());
        EXPECT_EQ(dialog.GetList()->count(), 0);
        // Nothing to edit or delete from the start.
        EXPECT_FALSE(dialog.GetDlgItem(IDC_REMINDERS_EDIT)->isEnabled());
        EXPECT_FALSE(dialog.GetDlgItem(IDC_REMINDERS_DELETE)->isEnabled());
        // Called directly although the buttons are disabled: the handlers must cope with an empty
        // list and leave the buttons off.
        dialog.OnEdit();
        dialog.OnDelete();
        EXPECT_FALSE(dialog.GetDlgItem(IDC_REMINDERS_EDIT)->isEnabled());
        EXPECT_FALSE(dialog.GetDlgItem(IDC_REMINDERS_DELETE)->isEnabled());
        dialog.OnCommand(IDCANCEL);
        EXPECT_TRUE(m_asked.isEmpty()) << "no changes: no question";
        EXPECT_EQ(dialog.GetModalResult(), IDCANCEL);
    }
    {
        ScriptedRemindersDlg dialog(nullptr, CString(path));
        ASSERT_TRUE(dialog.Create());
        dialog.OnCommand(IDOK);
        // Compared byte for byte, so OK without changes must not even reformat the file.
        EXPECT_EQ(ServicesTestEnvironment::ReadBytes(path), QByteArray("<Reminders/>")) << "OK without changes";
    }
    {
        ScopedUiLook dark(true);
        ASSERT_TRUE(ServicesTestEnvironment::WriteBytes(
            path, "<Reminders><W20240108><![CDATA[Bring the new song books]]></W20240108></Reminders>"));
        ScriptedRemindersDlg dialog(nullptr, CString(path));
        ASSERT_TRUE(dialog.Create());
        dialog.show();
        Save(&dialog, QStringLiteral("mwb-reminders-dark"));
    }
    // A damaged file is kept aside with a warning; the dialog still opens, and what the user adds
    // is saved into a fresh file.
    ASSERT_TRUE(ServicesTestEnvironment::WriteBytes(path, "<Rem"));
    // Cleared so that the warning about the damaged file is the one box counted below.
    m_asked.clear();
    {
        ScriptedRemindersDlg dialog(nullptr, CString(path));
        // The store is read while the dialog object is constructed, so the warning is there before
        // Create is called.
        ASSERT_EQ(m_asked.size(), 1);
        EXPECT_TRUE(m_asked[0].contains(QStringLiteral("was damaged"))) << m_asked[0].toStdString();
        ASSERT_TRUE(dialog.Create());
        EXPECT_EQ(dialog.GetList()->count(), 0);
        const int key = DateToKey(GetMondayOfWeek(COleDateTime::GetCurrentTime()));
        dialog.edits = {{key, CString(u"after the damage")}};
        dialog.OnAdd();
        dialog.OnCommand(IDOK);
        EXPECT_EQ(dialog.GetModalResult(), IDOK);
        CReminderStore reread{CString(path)};
        EXPECT_EQ(reread.GetReminderText(key), CString(u"after the damage"));
    }
    const QStringList aside =
        QDir(DataFolder()).entryList({QStringLiteral("Reminders.damaged-*.XML")}, QDir::Files);
    // One copy, holding the damaged bytes unaltered, so that whatever is left in the file can
    // still be recovered by hand.
    ASSERT_EQ(aside.size(), 1);
    EXPECT_EQ(ServicesTestEnvironment::ReadBytes(DataFolder() + QLatin1Char('/') + aside[0]), QByteArray("<Rem"));
}

TEST_F(SmallDialogsTest, EditTextWithAndWithoutWeekChooser)
{
    CEditTextDlg editor;
    editor.m_bShowWeekChooser = true;
    editor.m_bTitleAndHint = true;
    editor.m_bHideInsertDate = true;
    editor.m_dtWeekStart = Day(2024, 1, 8);
    // The preset week, 22 January, is two weeks after the first one offered, hence index 2 below.
    editor.m_nWeekKey = 20240122;
    editor.m_strText = u"a\r\nb";
    ASSERT_TRUE(editor.Create());
    editor.show();
    auto* weeks = editor.findChildren<QComboBox*>().value(0);
    ASSERT_NE(weeks, nullptr);
    EXPECT_EQ(weeks->count(), 52);
    EXPECT_EQ(weeks->currentIndex(), 2);
    // The last of 52 entries lies 51 weeks after the first: 357 days after 8 January 2024, which
    // is 30 December.
    EXPECT_EQ(weeks->itemData(51).toInt(), DateToKey(Day(2024, 1, 8) + COleDateTimeSpan(7 * 51, 0, 0, 0)));
    EXPECT_FALSE(editor.GetDlgItem(IDC_EDIT_TEXT_INSERT_DATE)->isVisible());
    EXPECT_TRUE(editor.GetDlgItem(IDC_EDIT_TEXT_HINT)->isVisible());
    Save(&editor, QStringLiteral("mwb-edit-text-light"));
    weeks->setCurrentIndex(5);
    editor.OnCommand(IDOK);
    // Index 5 is 35 days after 8 January, which makes 12 February.
    EXPECT_EQ(editor.m_nWeekKey, 20240212);
    EXPECT_EQ(editor.m_strText, CString(u"a\r\nb"));
}

// The reminder pop-up's Delete asks first: No keeps the dialog open, Yes ends it with Delete.
TEST_F(SmallDialogsTest, EditTextDeleteAsksFirst)
{
    CEditTextDlg editor;
    editor.m_bHideInsertDate = true;
    editor.m_bShowDelete = true;
    editor.m_strText = u"Bring the key";
    ASSERT_TRUE(editor.Create());
    editor.show();
    QWidget* remove = editor.GetDlgItem(IDC_EDIT_TEXT_DELETE);
    ASSERT_TRUE(remove != nullptr && remove->isVisible());
    // The queue is set before the click, because the question is asked and answered while the
    // click is being handled.
    m_answers = {IDNO};
    QTest::mouseClick(remove, Qt::LeftButton);
    ASSERT_FALSE(m_asked.isEmpty());
    EXPECT_EQ(m_asked.last(), QStringLiteral("Are you sure you want to delete this reminder?"));
    EXPECT_TRUE(editor.isVisible());
    m_answers = {IDYES};
    QTest::mouseClick(remove, Qt::LeftButton);
    EXPECT_EQ(m_asked.size(), 2);
    // The dialog ends with the number of the Delete button, which lets the caller tell a deletion
    // from OK or Cancel.
    EXPECT_EQ(editor.GetModalResult(), IDC_EDIT_TEXT_DELETE);
}

// --- Settings and small dialogs -----------------------------------------------------------------------

TEST_F(SmallDialogsTest, DateTimeSettings)
{
    CChristianLifeMinistryDateTimeSettingsDlg dialog;
    // These defaults are read before Create, so they come from constructing the dialog on an empty
    // profile.
    EXPECT_FALSE(dialog.m_settings.UseMeetingDate);
    EXPECT_TRUE(dialog.m_settings.DateFormatString.IsEmpty());
    EXPECT_EQ(dialog.m_settings.TimeFormat, 1);
    EXPECT_EQ(dialog.m_settings.TimeDisplayMode, 1);
    ASSERT_TRUE(dialog.Create());
    dialog.show();
    auto* edit = dialog.GetDlgItemAs<QLineEdit>(IDC_DTS_DATE_FORMAT);
    auto* list = dialog.GetDlgItemAs<QComboBox>(IDC_DTS_DATE_FORMAT_LIST);
    // The format fields follow the check box for the custom date, which is off by default.
    EXPECT_FALSE(edit->isEnabled());
    EXPECT_FALSE(list->isEnabled());
    EXPECT_EQ(list->currentIndex(), 0);

    // Typing a format of the table selects it; more typing selects "User Defined".
    edit->setText(QString::fromUtf16(DateFormats[3]));
    // The list and the format table share their index, with entry 0 standing for a format of the
    // user's own.
    EXPECT_EQ(list->currentIndex(), 3);
    edit->setText(QString::fromUtf16(DateFormats[3]) + QStringLiteral(" x"));
    EXPECT_EQ(list->currentIndex(), 0);
    // A percent sign followed by a space is no date code. The sample has to get through such text
    // without showing an error once the custom date is on.
    edit->setText(QStringLiteral("%d 100% %B"));
    EXPECT_TRUE(dialog.m_strSample.Left(8) == CString(u"Sample: "));
    dialog.GetDlgItemAs<QCheckBox>(IDC_DTS_USE_MEETING_DATE)->click();
    EXPECT_TRUE(edit->isEnabled());
    EXPECT_FALSE(dialog.m_strSample.ToQString().contains(QStringLiteral("<ERROR>")));
    // A second click switches the custom date off again, so the save below covers a format that is
    // kept while not in use.
    dialog.GetDlgItemAs<QCheckBox>(IDC_DTS_USE_MEETING_DATE)->click();
    Save(&dialog, QStringLiteral("mwb-date-time-light"));
    dialog.OnCommand(IDOK);

    DateTimeSettings saved;
    // Read back through the settings function instead of the dialog, which proves that OK stored
    // the values.
    ReadDateTimeSettings(saved);
    EXPECT_FALSE(saved.UseMeetingDate);
    EXPECT_EQ(saved.DateFormatString, CString(u"%d 100% %B")) << "kept although the custom date is off";
}

class ScriptedAnnouncementsDlg : public CAnnouncementsDlg
{
public:
    using CAnnouncementsDlg::CAnnouncementsDlg;
    // The text for each coming run; an empty queue stands for Cancel.
    std::deque<CString> texts;

protected:
    bool RunTextEditor(CEditTextDlg& editor) override
    {
        if (texts.empty())
            return false;
        editor.m_strText = texts.front();
        texts.pop_front();
        return true;
    }
};

TEST_F(SmallDialogsTest, AnnouncementsTickStoreAndKeepPositions)
{
    // Two of the entries differ in case alone, to show that a chosen name ticks the first match
    // and leaves the other.
    StoreAnnouncements({u"Cleaning", u"cleaning", u"Field service"});
    ScriptedAnnouncementsDlg dialog;
    dialog.m_vecChosen = {u"CLEANING", u"Memorial invitations"};
    ASSERT_TRUE(dialog.Create());
    dialog.show();
    DarkModeTools::CDarkModeCheckListBox* list = dialog.GetList();
    // Three stored entries plus "Memorial invitations", which was chosen but not stored and is
    // therefore added at the end, ticked.
    ASSERT_EQ(list->GetCount(), 4);
    EXPECT_EQ(list->GetText(0), CString(u"Cleaning"));
    EXPECT_EQ(list->GetCheck(0), 1) << "the first of two differing in case";
    EXPECT_EQ(list->GetCheck(1), 0);
    EXPECT_EQ(list->GetText(3), CString(u"Memorial invitations"));
    EXPECT_EQ(list->GetCheck(3), 1);
    Save(&dialog, QStringLiteral("mwb-announcements-light"));

    // Editing a ticked entry: same place, unticked.
    list->SetCurSel(0);
    dialog.texts = {u"Zebra crossing"};
    dialog.OnEdit();
    EXPECT_EQ(list->GetText(0), CString(u"Zebra crossing"));
    // The tick belonged to the old wording, so changing the text takes it away.
    EXPECT_EQ(list->GetCheck(0), 0);
    dialog.texts = {u"Assembly"};
    dialog.OnAdd();
    // A new entry goes to the top and starts ticked, moving "Zebra crossing" to row 1.
    EXPECT_EQ(list->GetText(0), CString(u"Assembly"));
    EXPECT_EQ(list->GetCheck(0), 1);

    dialog.OnCommand(IDOK);
    // The result holds the ticked entries in list order. "CLEANING" is no longer among them since
    // its line was edited.
    EXPECT_EQ(dialog.m_vecChosen, (std::vector<CString>{u"Assembly", u"Memorial invitations"}));
    // The whole list is stored, ticked or not, in the order shown and without sorting.
    EXPECT_EQ(LoadStoredAnnouncements(), (std::vector<CString>{u"Assembly", u"Zebra crossing", u"cleaning",
                                                               u"Field service", u"Memorial invitations"}));

    // Delete All, then Cancel: the stored list stays.
    ScriptedAnnouncementsDlg again;
    ASSERT_TRUE(again.Create());
    m_answers = {IDYES};
    again.OnDeleteAll();
    EXPECT_EQ(again.GetList()->GetCount(), 0);
    again.OnCommand(IDCANCEL);
    // The list was emptied in the window, but storing waits for OK, so the five entries saved
    // above are still there.
    EXPECT_EQ(LoadStoredAnnouncements().size(), 5u);
}

TEST_F(SmallDialogsTest, MeetingDateOffersOnlyTheWeekend)
{
    CEditMeetingDaysDialog dialog;
    dialog.m_dtDate = Day(2024, 3, 10);  // a Sunday
    ASSERT_TRUE(dialog.Create());
    auto* picker = dialog.GetDlgItemAs<DarkModeTools::CDarkModeDateTimeCtrl>(IDC_MEETING_DATE);
    EXPECT_EQ(picker->date(), QDate(2024, 3, 10));
    // The range is worked out from the given date: for Sunday 10 March it runs from the Saturday
    // before to that Sunday.
    EXPECT_EQ(picker->minimumDate(), QDate(2024, 3, 9));
    EXPECT_EQ(picker->maximumDate(), QDate(2024, 3, 10));
    picker->setDate(QDate(2024, 3, 20));
    // A date beyond the range ends at the upper limit, while 9 March below lies inside it and is
    // accepted.
    EXPECT_EQ(picker->date(), QDate(2024, 3, 10));
    picker->setDate(QDate(2024, 3, 9));
    EXPECT_EQ(picker->date(), QDate(2024, 3, 9));
    dialog.OnCommand(IDOK);
    EXPECT_EQ(dialog.m_dtDate, Day(2024, 3, 9));
}

TEST_F(SmallDialogsTest, MeetingTimesShowHoursAndMinutes)
{
    CEditMeetingTimesDialog dialog;
    // 30 December 1899 is day zero of the OLE date type, so this value carries a time of day and
    // no date.
    dialog.m_dtMidweekTime = COleDateTime(1899, 12, 30, 19, 5, 0);
    dialog.m_dtWeekendTime = COleDateTime(1899, 12, 30, 9, 30, 0);
    ASSERT_TRUE(dialog.Create());
    dialog.show();
    auto* midweek = dialog.GetDlgItemAs<DarkModeTools::CDarkModeDateTimeCtrl>(IDC_MIDWEEK_TIME);
    auto* weekend = dialog.GetDlgItemAs<DarkModeTools::CDarkModeDateTimeCtrl>(IDC_WEEKEND_TIME);
    EXPECT_EQ(midweek->text(), QStringLiteral("19:05"));
    // The hour has no leading zero, while the minutes keep both digits, as 19:05 shows.
    EXPECT_EQ(weekend->text(), QStringLiteral("9:30"));
    Save(&dialog, QStringLiteral("mwb-meeting-times-light"));
    weekend->setTime(QTime(10, 0));
    dialog.OnCommand(IDOK);
    EXPECT_EQ(dialog.m_dtWeekendTime.GetHour(), 10);
    EXPECT_EQ(dialog.m_dtWeekendTime.GetMinute(), 0);
    // The time that was not touched must come back unaltered as well.
    EXPECT_EQ(dialog.m_dtMidweekTime.GetHour(), 19);
}

TEST_F(SmallDialogsTest, QuickSummaryKeepsTheOrder)
{
    CQuickSummaryAssignments dialog;
    // Given out of alphabetical order, so that a sorting list box would be noticed.
    for (const char16_t* line : {u"Zed: 3", u"Anna: 1", u"Mia: 2"})
        dialog.m_aryLines.Add(CString(line));
    ASSERT_TRUE(dialog.Create());
    auto* list = dialog.GetDlgItemAs<QListWidget>(IDC_QUICK_SUMMARY_LIST);
    ASSERT_EQ(list->count(), 3);
    EXPECT_EQ(list->item(0)->text(), QStringLiteral("Zed: 3"));
    EXPECT_EQ(list->item(2)->text(), QStringLiteral("Mia: 2"));
    CQuickSummaryAssignments empty;
    ASSERT_TRUE(empty.Create());
    // A dialog without lines must still open and show an empty list.
    EXPECT_EQ(empty.GetDlgItemAs<QListWidget>(IDC_QUICK_SUMMARY_LIST)->count(), 0);
}

TEST_F(SmallDialogsTest, DateRangeAsksBeforeTakingTheChoice)
{
    CChristianLifeMinistryDateRange dialog;
    dialog.m_captions = {u"Week 1", u"Week 2", u"Week 3"};
    dialog.m_nSelected = 1;
    ASSERT_TRUE(dialog.Create());
    dialog.show();
    auto* combo = dialog.GetDlgItemAs<QComboBox>(IDC_MWE_DATE_RANGE_END);
    // The preset selection is taken over when the window is created, so it has to be set before
    // Create.
    EXPECT_EQ(combo->currentIndex(), 1);
    combo->setCurrentIndex(2);
    m_answers = {IDNO};
    dialog.OnCommand(IDOK);
    EXPECT_TRUE(dialog.isVisible());
    // The combo already stands on entry 2, but the member changes only after the question is
    // answered with Yes.
    EXPECT_EQ(dialog.m_nSelected, 1);
    EXPECT_EQ(m_asked.last(), QStringLiteral("Are you sure?"));
    m_answers = {IDYES};
    dialog.OnCommand(IDOK);
    EXPECT_EQ(dialog.GetModalResult(), IDOK);
    EXPECT_EQ(dialog.m_nSelected, 2);

    CChristianLifeMinistryDateRange cancelled;
    ASSERT_TRUE(cancelled.Create());
    // Cleared because the earlier dialog asked twice; after this, an empty list proves that Cancel
    // asks nothing.
    m_asked.clear();
    cancelled.OnCommand(IDCANCEL);
    EXPECT_EQ(cancelled.GetModalResult(), IDCANCEL);
    EXPECT_TRUE(m_asked.isEmpty());
}

}  // namespace midweek_small_dialogs_test
