// The midweek editor window offscreen: new schedules, the form round trip through a saved file,
// damaged files, failed saves, closing with changes, form reactions, and its look.
#include "midweek/editor/ChristianLifeMinistryEditorDlg.h"
#include "services/Languages.h"
#include "midweek/reports/MidweekPreviewPane.h"
#include "tests/midweek/editor/EditorWindowsSupport.h"
#include "midweek/editor/core/MwbFile.h"
#include "platform/afx/Archive.h"
#include "platform/afx/AtomicFile.h"
#include "platform/afx/File.h"
#include "platform/afx/MessageBox.h"
#include "resources/dialogs/MidweekEditorTemplates.h"
#include "events/SpecialEventInfo.h"
#include "services/DataFolders.h"
#include "services/HalvornApp.h"
#include "ui/DatesComboBoxEx.h"
#include "ui/TTComboBox.h"
#include "ui/UiTestSupport.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QKeyEvent>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QMenuBar>
#include <QTemporaryDir>
#include <QTest>

#include <deque>
#include <memory>
#include "support/TestDates.h"
#include "support/Waits.h"

using test_support::Day;

namespace {

QByteArray RecordBytes(const CChristianLifeMinistryEntry& week)
{
    CMemFile file;
    {
        CArchive ar(&file, CArchive::store);
        ar.WriteObject(&week);
        ar.Close();
    }
    return file.Detach();
}

QByteArray ReadFile(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

class MidweekEditorTest : public ::testing::Test, protected editor_test::EditorOwner
{
protected:
    MidweekEditorTest()
    {
        m_app.OpenProgramProfile();
        CChristianLifeMinistryEditorDlg::SetSaveFileNamePrompt([this](QWidget*, CString& path) {
            if (m_savePath.isEmpty())
                return IDCANCEL;
            path = CString(m_savePath);
            return IDOK;
        });
    }
    ~MidweekEditorTest() override
    {
        CloseEditors();
        CChristianLifeMinistryEditorDlg::SetSaveFileNamePrompt(nullptr);
    }

    template <typename T>
    static T* Item(CChristianLifeMinistryEditorDlg& editor, int id)
    {
        T* widget = editor.GetDlgItemAs<T>(id);
        EXPECT_NE(widget, nullptr) << id;
        return widget;
    }

    static void Type(CChristianLifeMinistryEditorDlg& editor, int id, const QString& text)
    {
        if (auto* combo = editor.GetDlgItemAs<QComboBox>(id))
            combo->setEditText(text);
        else if (auto* edit = editor.GetDlgItemAs<QLineEdit>(id))
            edit->setText(text);
        else
            ADD_FAILURE() << "no text control " << id;
    }

    static void Choose(CChristianLifeMinistryEditorDlg& editor, int id, int index)
    {
        auto* combo = Item<QComboBox>(editor, id);
        combo->setCurrentIndex(index);
        emit combo->activated(index);
    }

    CHalvornApp m_app;
    QTemporaryDir m_dir;
    ScriptedMessageBoxes m_boxes;
    QString m_savePath;
};

TEST_F(MidweekEditorTest, NewScheduleAcrossTwoMonthsAndAYearEnd)
{
    CChristianLifeMinistryEditorDlg& editor = NewEditor(Day(2025, 12, 17), Day(2026, 1, 7));
    auto* weeks = Item<QComboBox>(editor, IDC_MWE_WEEK_LIST);
    ASSERT_EQ(weeks->count(), 4);
    EXPECT_EQ(weeks->itemText(0), QStringLiteral("December 15-21"));
    EXPECT_EQ(weeks->itemText(2), QString::fromUtf16(u"December 29\u2013\u200bJanuary 4"));
    EXPECT_EQ(weeks->itemText(3), QStringLiteral("January 5-11"));
    EXPECT_EQ(editor.windowTitle(), QStringLiteral("Our Christian Life and Ministry Editor"));
    EXPECT_FALSE(editor.GetModifiedState().IsAnyModified());
    // The editor's menu bar is there, and commands of later dialogs are not offered.
    ASSERT_NE(editor.GetMenu(), nullptr);
    RunIdleHandlers();
    bool sawSave = false;
    for (QAction* action : editor.GetMenu()->findChildren<QAction*>()) {
        if (GetCommandId(action) == ID_MWE_SAVE) {
            sawSave = true;
            EXPECT_TRUE(action->isEnabled());
        }
        if (GetCommandId(action) == 34635) {  // the week's own field-ministry arrangements
            EXPECT_TRUE(action->isEnabled());
        }
    }
    EXPECT_TRUE(sawSave);
}

// Arabic is read from the right: the editor's lists and fields follow it, as the other windows do.
TEST_F(MidweekEditorTest, ArabicTurnsTheFormRightToLeft)
{
    m_app.m_nProgramLanguage = LANGUAGE_ARABIC;
    CChristianLifeMinistryEditorDlg& arabic = NewEditor(Day(2026, 1, 5), Day(2026, 1, 11));
    EXPECT_EQ(Item<QComboBox>(arabic, IDC_MWE_CHAIRMAN)->layoutDirection(), Qt::RightToLeft);
    EXPECT_EQ(Item<QComboBox>(arabic, IDC_MWE_WEEK_LIST)->layoutDirection(), Qt::RightToLeft);
    m_app.m_nProgramLanguage = LANGUAGE_ENGLISH;
    CChristianLifeMinistryEditorDlg& english = NewEditor(Day(2026, 1, 5), Day(2026, 1, 11));
    EXPECT_EQ(Item<QComboBox>(english, IDC_MWE_CHAIRMAN)->layoutDirection(), Qt::LeftToRight);
}

// A week filled through the form survives a week switch, a save and a reopen, field by field.
TEST_F(MidweekEditorTest, FormFilledSavedAndReopenedComesBackUnchanged)
{
    CChristianLifeMinistryEditorDlg& editor = NewEditor(Day(2025, 1, 6), Day(2025, 1, 19));
    Type(editor, IDC_MWE_CHAIRMAN, QStringLiteral("Anton Berg"));
    Type(editor, IDC_MWE_BIBLE_READING, QStringLiteral("Genesis 1-3"));
    Type(editor, IDC_MWE_ITEM1_THEME, QStringLiteral("In the beginning"));
    Type(editor, IDC_MWE_PRAYER_CLOSE, QStringLiteral("Carl Dahl"));
    Type(editor, IDC_MWE_STUDENT0, QStringLiteral("Erik Fors"));
    Choose(editor, IDC_MWE_SONG_OPEN, 4);
    // The talk as last part clears the classes, so the classes come after it.
    Choose(editor, IDC_MWE_LAST_PART_KIND, 1);
    Choose(editor, IDC_MWE_CLASSES, 2);
    Type(editor, IDC_MWE_TALK_THEME, QStringLiteral("Keep on the watch"));
    EXPECT_TRUE(editor.GetModifiedState().m_bModified);
    EXPECT_TRUE(editor.windowTitle().endsWith(QLatin1Char('*')));
    EXPECT_TRUE(Item<QWidget>(editor, IDC_MWE_TALK_THEME)->isVisibleTo(&editor));
    EXPECT_FALSE(Item<QWidget>(editor, IDC_MWE_CBS_CONDUCTOR)->isVisibleTo(&editor));

    // Away and back: the form was stored into its week.
    editor.SelectWeek(1);
    EXPECT_TRUE(Item<QComboBox>(editor, IDC_MWE_CHAIRMAN)->currentText().isEmpty());
    EXPECT_EQ(Item<QComboBox>(editor, IDC_MWE_LAST_PART_KIND)->currentIndex(), 0);
    editor.SelectWeek(0);
    EXPECT_EQ(Item<QComboBox>(editor, IDC_MWE_CHAIRMAN)->currentText(), QStringLiteral("Anton Berg"));
    EXPECT_EQ(Item<QComboBox>(editor, IDC_MWE_LAST_PART_KIND)->currentIndex(), 1);
    EXPECT_EQ(Item<QComboBox>(editor, IDC_MWE_CLASSES)->currentIndex(), 2);

    const CChristianLifeMinistryEntry* week = editor.GetSchedule().GetWeek(0);
    EXPECT_EQ(week->GetChairman(), CString(u"Anton Berg"));
    EXPECT_EQ(week->Songs.GetAt(0), 4);
    EXPECT_TRUE(week->AuxClass1);
    EXPECT_TRUE(week->AuxClass2);
    EXPECT_TRUE(week->CircuitVisit);
    EXPECT_EQ(week->Themes.GetAt(6), CString(u"Keep on the watch"));
    EXPECT_EQ(week->Students[0].GetAt(0), CString(u"Erik Fors"));

    m_savePath = m_dir.filePath(QStringLiteral("schedule.MWB"));
    editor.OnSave();
    EXPECT_FALSE(editor.GetModifiedState().IsAnyModified());
    EXPECT_TRUE(editor.windowTitle().startsWith(QStringLiteral("Meeting Editor [")));
    EXPECT_FALSE(editor.windowTitle().endsWith(QLatin1Char('*')));
    EXPECT_EQ(CString(m_app.GetProfileString(u"SMOptions", u"SMR_Path", u"")),
              CString(m_dir.path() + QLatin1Char('/')));

    CChristianLifeMinistryEditorDlg& reopened = OpenEditor(m_savePath);
    ASSERT_EQ(reopened.GetSchedule().GetWeekCount(), 2);
    EXPECT_EQ(reopened.GetSchedule().m_dateEnd, Day(2025, 1, 19));
    for (int n = 0; n < 2; ++n)
        EXPECT_EQ(RecordBytes(*reopened.GetSchedule().GetWeek(n)), RecordBytes(*editor.GetSchedule().GetWeek(n))) << n;
    EXPECT_FALSE(reopened.GetModifiedState().IsAnyModified());
}

// Opening a week and leaving it stores the form into it: that must change nothing the week holds,
// neither a new week's defaults (its printed lesson among them) nor values its boxes cannot show.
TEST_F(MidweekEditorTest, OpeningAWeekChangesNoStoredValue)
{
    CChristianLifeMinistryEditorDlg& editor = NewEditor(Day(2025, 1, 6), Day(2025, 1, 26));
    ASSERT_EQ(editor.GetSchedule().GetWeekCount(), 3);
    CChristianLifeMinistryEntry& odd = *editor.GetSchedule().GetWeek(2);
    odd.SetBibleReadingStudent(0, CString(u"Erik Fors"), 33);  // beyond the study-point list
    odd.Lessons.SetAt(0, 33);
    odd.Times.SetAt(8, CString(u"3"));  // not one of the reading minutes
    odd.Methods.SetAt(3, CString(u"A method of its own"));
    odd.LivingItemCountIndex = 2;
    odd.CircuitVisit = odd.CircuitVisitGroup = true;
    odd.AuxClass1 = true;
    std::vector<QByteArray> before;
    for (int n = 0; n < 3; ++n)
        before.push_back(RecordBytes(*editor.GetSchedule().GetWeek(n)));
    for (int n : {1, 2, 0, 2, 1})
        editor.SelectWeek(n);
    for (int n = 0; n < 3; ++n) {
        const QByteArray after = RecordBytes(*editor.GetSchedule().GetWeek(n));
        const QByteArray& was = before[static_cast<std::size_t>(n)];
        qsizetype at = 0;
        while (at < after.size() && at < was.size() && after[at] == was[at])
            ++at;
        EXPECT_EQ(after, was) << n << " first difference at byte " << at << ": "
                              << was.mid(std::max<qsizetype>(0, at - 24), 48).toHex().toStdString() << " / "
                              << after.mid(std::max<qsizetype>(0, at - 24), 48).toHex().toStdString();
    }
    EXPECT_EQ(editor.GetSchedule().GetWeek(1)->Lessons.GetAt(0), 5) << "a new week prints its default lesson";

    // A study point the user chooses is what the reading prints.
    editor.SelectWeek(1);
    Choose(editor, IDC_MWE_STUDY0, 7);
    editor.SelectWeek(0);
    EXPECT_EQ(editor.GetSchedule().GetWeek(1)->Lessons.GetAt(0), 7);
    EXPECT_EQ(editor.GetSchedule().GetWeek(1)->StudyPoints[0].GetAt(0), 7);
}

TEST_F(MidweekEditorTest, DamagedFileIsReportedAndLeftAlone)
{
    const QString path = m_dir.filePath(QStringLiteral("damaged.MWB"));
    QByteArray bytes = QByteArray::fromHex("509f7d01000000000000000000e04be640");  // cut in the end date
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
    file.close();

    CChristianLifeMinistryEditorDlg& editor = OpenEditor(path);
    ASSERT_FALSE(m_boxes.asked.isEmpty());
    EXPECT_TRUE(m_boxes.asked.last().contains(path)) << m_boxes.asked.last().toStdString();
    EXPECT_TRUE(m_boxes.asked.last().contains(QStringLiteral("unexpected end of file")));
    EXPECT_EQ(editor.GetSchedule().GetWeekCount(), 0);
    // Closing writes nothing over it.
    QCoreApplication::processEvents();
    editor.OnSave();
    EXPECT_EQ(ReadFile(path), bytes);
}

// A save that fails on the rename (as when the program is killed before it) keeps the old file
// and the unsaved state.
TEST_F(MidweekEditorTest, FailedSaveKeepsTheOldFileAndTheChanges)
{
    // Nothing but the save writes while its box is up: no browser becomes ready then.
    struct NoBrowser
    {
        NoBrowser() { CChristianLifeMinistryEditorDlg::s_bPreviewBrowser = false; }
        ~NoBrowser() { CChristianLifeMinistryEditorDlg::s_bPreviewBrowser = true; }
    } noBrowser;
    CChristianLifeMinistryEditorDlg& first = NewEditor(Day(2025, 1, 6), Day(2025, 1, 12));
    m_savePath = m_dir.filePath(QStringLiteral("keep.MWB"));
    first.OnSave();
    const QByteArray saved = ReadFile(m_savePath);
    ASSERT_FALSE(saved.isEmpty());

    CChristianLifeMinistryEditorDlg& editor = OpenEditor(m_savePath);
    Type(editor, IDC_MWE_CHAIRMAN, QStringLiteral("New Name"));
    // The name reaches the week and the preview (F5) first: the faults below stand for this save
    // alone, and the preview's own files would meet them too.
    constexpr UINT ID_REFRESH = 32887;
    editor.OnCommand(ID_REFRESH);
    ASSERT_TRUE(test_support::WaitUntil([&] { return !editor.m_pPreviewPane->IsStale(); },
                                        QStringLiteral("the preview to show the weeks")));
    ASSERT_EQ(editor.GetSchedule().GetWeek(0)->GetChairman(), CString(u"New Name"));
    AtomicWriteFaults faults;
    faults.failRename = true;
    {
        ScopedAtomicWriteFaults scoped(faults);
        m_boxes.asked.clear();
        editor.OnSave();
    }
    EXPECT_EQ(ReadFile(m_savePath), saved);
    EXPECT_TRUE(editor.GetModifiedState().m_bModified);
    ASSERT_EQ(m_boxes.asked.size(), 1) << m_boxes.asked.join(u'|').toStdString();
    EXPECT_TRUE(m_boxes.asked[0].contains(QStringLiteral("keep.MWB")));
    EXPECT_EQ(QDir(m_dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"keep.MWB"});
}

// Yes to saving a never-saved schedule opens Save As; cancelling it leads to the second question,
// whose No keeps the window open.
TEST_F(MidweekEditorTest, ClosingWithChangesAsksTwiceWhenTheSaveIsCancelled)
{
    CChristianLifeMinistryEditorDlg& editor = NewEditor(Day(2025, 1, 6), Day(2025, 1, 12));
    editor.OnCommand(ID_MWE_CLOSE);
    EXPECT_FALSE(editor.isVisible()) << "an unchanged schedule closes without a question";
    editor.show();
    Type(editor, IDC_MWE_BIBLE_READING, QStringLiteral("Psalms"));
    m_boxes.asked.clear();
    m_boxes.answers = {IDYES, IDNO};
    editor.OnCommand(ID_MWE_CLOSE);
    ASSERT_EQ(m_boxes.asked.size(), 2);
    EXPECT_EQ(m_boxes.asked[0], QStringLiteral("Would you like to save your changes?"));
    EXPECT_TRUE(m_boxes.asked[1].startsWith(QStringLiteral("You have not saved your changes")));
    EXPECT_TRUE(editor.isVisible());
    m_boxes.answers = {IDNO};
    editor.OnCommand(ID_MWE_CLOSE);
    EXPECT_FALSE(editor.isVisible());
}

TEST_F(MidweekEditorTest, TwoLivingPartsShareFifteenMinutes)
{
    CChristianLifeMinistryEditorDlg& editor = NewEditor(Day(2025, 1, 6), Day(2025, 1, 12));
    auto* part3 = Item<QCheckBox>(editor, IDC_MWE_LIVING_PART3);
    auto* part2 = Item<QCheckBox>(editor, IDC_MWE_LIVING_PART2);
    part2->setChecked(true);
    part3->setChecked(false);
    editor.UpdateData(TRUE);
    Choose(editor, IDC_MWE_LIVING1_MINUTES, 9);  // 10 minutes
    EXPECT_EQ(Item<QComboBox>(editor, IDC_MWE_LIVING2_MINUTES)->currentText(), QStringLiteral("5"));
    Choose(editor, IDC_MWE_LIVING2_MINUTES, 14);  // 15 minutes
    EXPECT_EQ(Item<QComboBox>(editor, IDC_MWE_LIVING1_MINUTES)->currentIndex(), -1);

    part3->setChecked(true);
    editor.UpdateData(TRUE);
    Choose(editor, IDC_MWE_LIVING1_MINUTES, 4);
    EXPECT_EQ(Item<QComboBox>(editor, IDC_MWE_LIVING2_MINUTES)->currentText(), QStringLiteral("15"));
}

TEST_F(MidweekEditorTest, LockedWeekKeepsOnlyTheListAndTheReadingUsable)
{
    CChristianLifeMinistryEditorDlg& editor = NewEditor(Day(2025, 1, 6), Day(2025, 1, 19));
    editor.GetSchedule().GetWeek(0)->Locked = true;
    editor.LoadWeekToControls();
    EXPECT_TRUE(Item<QWidget>(editor, IDC_MWE_WEEK_LIST)->isEnabled());
    EXPECT_TRUE(Item<QWidget>(editor, IDC_MWE_BIBLE_READING)->isEnabled());
    EXPECT_FALSE(Item<QWidget>(editor, IDC_MWE_CHAIRMAN)->isEnabled());
    EXPECT_FALSE(Item<QWidget>(editor, IDC_MWE_NOTE)->isEnabled());

    // A no-meeting week that is not locked keeps its note.
    editor.GetSchedule().GetWeek(1)->NoMeeting = true;
    editor.SelectWeek(1);
    EXPECT_TRUE(Item<QWidget>(editor, IDC_MWE_NOTE)->isEnabled());
    EXPECT_FALSE(Item<QWidget>(editor, IDC_MWE_CHAIRMAN)->isEnabled());
}

TEST_F(MidweekEditorTest, EnterDoesNotCloseTheEditor)
{
    CChristianLifeMinistryEditorDlg& editor = NewEditor(Day(2025, 1, 6), Day(2025, 1, 12));
    QWidget* reading = Item<QWidget>(editor, IDC_MWE_BIBLE_READING);
    QKeyEvent press(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
    QCoreApplication::sendEvent(reading, &press);
    QKeyEvent dialogPress(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
    QCoreApplication::sendEvent(&editor, &dialogPress);
    EXPECT_TRUE(editor.isVisible());
}

// The week list is the dates combo whose items carry the week records and their markers; the
// study points are the tool-tip combos of the study points, kept in step across the classes.
TEST_F(MidweekEditorTest, WeekListAndStudyPointsUseTheProgramsCombos)
{
    SpecialEventMap events;
    SpecialEventInfo assembly;
    assembly.EventDate = Day(2025, 1, 15);
    assembly.Description = u"Assembly";
    assembly.MidweekEventType = MWBSpecialEvent;
    assembly.Start = assembly.End = assembly.EventDate;
    events[u"2025-01-15"] = assembly;
    CChristianLifeMinistryEditorDlg::SetSpecialEventsProvider([&events] { return &events; });
    CChristianLifeMinistryEditorDlg& editor = NewEditor(Day(2025, 1, 6), Day(2025, 1, 26));
    CChristianLifeMinistryEditorDlg::SetSpecialEventsProvider(nullptr);

    auto* weeks = editor.GetDlgItemAs<CDatesComboBoxEx>(IDC_MWE_WEEK_LIST);
    ASSERT_NE(weeks, nullptr);
    ASSERT_EQ(weeks->GetCount(), 3);
    for (int n = 0; n < 3; ++n)
        EXPECT_EQ(weeks->GetItemData(n), reinterpret_cast<DWORD_PTR>(editor.GetSchedule().GetWeek(n))) << n;
    const auto image = [weeks](int n) { return weeks->itemIcon(n).pixmap(16, 16).toImage(); };
    EXPECT_FALSE(weeks->itemIcon(0).isNull());
    EXPECT_NE(image(1), image(0)) << "the week of the assembly carries the special-event marker";
    EXPECT_EQ(image(2), image(0));
    EXPECT_TRUE(editor.GetSchedule().GetWeek(1)->SpecialEvent);

    auto* study0 = editor.GetDlgItemAs<CTTComboBox>(IDC_MWE_STUDY0);
    auto* study2 = editor.GetDlgItemAs<CTTComboBox>(IDC_MWE_STUDY2);
    ASSERT_NE(study0, nullptr);
    ASSERT_NE(study2, nullptr);
    ASSERT_EQ(study0->GetCount(), 21);
    EXPECT_EQ(study0->GetItemData(0), 0u);
    EXPECT_EQ(study0->GetItemData(7), 7u);
    Choose(editor, IDC_MWE_STUDY0, 7);
    EXPECT_EQ(study2->GetCurSel(), 7);
    editor.SelectWeek(2);
    EXPECT_EQ(study0->GetCurSel(), 0);
    const CChristianLifeMinistryEntry* first = editor.GetSchedule().GetWeek(0);
    EXPECT_EQ(first->StudyPoints[0].GetAt(0), 7);
    EXPECT_EQ(first->Lessons.GetAt(0), 7);
    editor.SelectWeek(0);
    EXPECT_EQ(study0->GetCurSel(), 7);
}

// After a save: the question about the assignment history (Yes writes the weeks into it, starting
// the file when there is none; No leaves it alone), then the calendars as their modes say; the
// quiet save skips the calendars.
TEST_F(MidweekEditorTest, SaveUpdatesTheHistoryAndTheCalendarsAsAsked)
{
    m_app.WriteProfileInt(u"Options", u"GoogleSyncMode", 2);
    m_app.WriteProfileInt(u"Options", u"Outlook_SyncMode", 1);
    // The profile outlives this test: the editors of the tests after it must not ask about calendars.
    struct CalendarModesBack
    {
        CHalvornApp& app;
        ~CalendarModesBack()
        {
            app.WriteProfileInt(u"Options", u"GoogleSyncMode", 0);
            app.WriteProfileInt(u"Options", u"Outlook_SyncMode", 0);
        }
    } modesBack{m_app};
    std::vector<std::pair<int, bool>> calendars;
    CChristianLifeMinistryEditorDlg::SetCalendarUpdate(
        [&calendars](CChristianLifeMinistryEditorDlg&, int kind, bool allWeeks) { calendars.emplace_back(kind, allWeeks); });
    const QString history = GetAssignHistoryPath().ToQString();
    QDir().mkpath(QFileInfo(history).path());
    QFile::remove(history);

    CChristianLifeMinistryEditorDlg& editor = NewEditor(Day(2025, 1, 6), Day(2025, 1, 12));
    Type(editor, IDC_MWE_CHAIRMAN, QStringLiteral("Anton Berg"));
    m_savePath = m_dir.filePath(QStringLiteral("history.MWB"));
    m_boxes.asked.clear();
    m_boxes.answers = {IDYES};
    editor.OnSave();
    ASSERT_FALSE(m_boxes.asked.isEmpty());
    EXPECT_EQ(m_boxes.asked[0], QStringLiteral("Update assignment history?"));
    const QByteArray written = ReadFile(history);
    EXPECT_TRUE(written.contains("AssignmentHistory")) << written.toStdString();
    EXPECT_TRUE(written.contains("Anton Berg")) << written.toStdString();
    EXPECT_EQ(calendars, (std::vector<std::pair<int, bool>>{{0, false}, {1, true}}));

    Type(editor, IDC_MWE_CHAIRMAN, QStringLiteral("Carl Dahl"));
    calendars.clear();
    m_boxes.answers = {IDNO};
    EXPECT_TRUE(editor.SaveSchedule(false, true));
    EXPECT_EQ(ReadFile(history), written);
    EXPECT_TRUE(calendars.empty());
    EXPECT_FALSE(editor.GetModifiedState().IsAnyModified());
    CChristianLifeMinistryEditorDlg::SetCalendarUpdate(nullptr);
}

// The preview goes into the area right of the form: it grows with the window and what is put
// into it follows the week's lock by its ids.
TEST_F(MidweekEditorTest, PreviewAreaGrowsAndFollowsTheLock)
{
    CChristianLifeMinistryEditorDlg& editor = NewEditor(Day(2025, 1, 6), Day(2025, 1, 12));
    QWidget* area = editor.GetPreviewArea();
    ASSERT_NE(area, nullptr);
    EXPECT_GT(area->x(), Item<QWidget>(editor, IDC_MWE_CHAIRMAN)->geometry().right());
    auto* style = new QComboBox(area);
    SetControlId(style, IDC_MWE_STYLE);
    auto* tabs = new QWidget(area);
    SetControlId(tabs, IDC_MWE_PREVIEW_TABS);
    const int width = area->width();
    editor.resize(editor.width() + 120, editor.height() + 40);
    QCoreApplication::processEvents();
    EXPECT_EQ(area->width(), width + 120);

    editor.GetSchedule().GetWeek(0)->Locked = true;
    editor.LoadWeekToControls();
    EXPECT_TRUE(area->isEnabled());
    EXPECT_TRUE(style->isEnabled());
    EXPECT_FALSE(tabs->isEnabled());
    editor.GetSchedule().GetWeek(0)->Locked = false;
    editor.LoadWeekToControls();
    EXPECT_TRUE(tabs->isEnabled());
}

// The form and its preview: a name picked shows in the preview without leaving the week; the week
// the form holds, chosen again, changes nothing.
TEST_F(MidweekEditorTest, PreviewFollowsAChoiceAndTheSameWeekChangesNothing)
{
    CChristianLifeMinistryEditorDlg::s_bPreviewBrowser = false;
    CChristianLifeMinistryEditorDlg& editor = NewEditor(Day(2025, 3, 3), Day(2025, 3, 16));
    CChristianLifeMinistryEditorDlg::s_bPreviewBrowser = true;
    ASSERT_NE(editor.m_pPreviewPane, nullptr);
    auto* chairman = Item<QComboBox>(editor, IDC_MWE_CHAIRMAN);
    chairman->addItem(QStringLiteral("Adam Brook"));
    EXPECT_GE(chairman->maxVisibleItems(), 10) << "the list opens more than one row tall";
    Choose(editor, IDC_MWE_CHAIRMAN, chairman->findText(QStringLiteral("Adam Brook")));
    // The editor tab's report document (the page itself needs the installed style sheets).
    const QString xml = editor.m_pPreviewPane->GetFiles().editorXml.ToQString();
    EXPECT_TRUE(test_support::WaitUntil([&xml] { return ReadFile(xml).contains("Adam Brook"); },
                                        QStringLiteral("the editor tab's report document to name the chairman")));

    editor.SetModified(false);
    auto* weeks = Item<QComboBox>(editor, IDC_MWE_WEEK_LIST);
    Choose(editor, IDC_MWE_WEEK_LIST, weeks->currentIndex());
    EXPECT_FALSE(editor.GetModifiedState().IsAnyModified());
}

// Minimising the editor takes the main window down with it; restoring brings both back.
TEST_F(MidweekEditorTest, MinimisingTheEditorMinimisesTheMainWindow)
{
    QWidget mainWindow;
    mainWindow.show();
    auto editor = std::make_unique<CChristianLifeMinistryEditorDlg>(&mainWindow);
    editor->Create();
    editor->setWindowState(Qt::WindowMinimized);
    EXPECT_TRUE(mainWindow.isMinimized());
    editor->setWindowState(Qt::WindowNoState);
    EXPECT_FALSE(mainWindow.isMinimized());
    editor->DestroyWindow();
}

TEST_F(MidweekEditorTest, ScreenshotsInBothLooks)
{
    for (const bool dark : {false, true}) {
        ScopedUiLook look(dark);
        CChristianLifeMinistryEditorDlg& editor = NewEditor(Day(2025, 1, 27), Day(2025, 2, 9));
        Type(editor, IDC_MWE_CHAIRMAN, QStringLiteral("Anton Berg"));
        Type(editor, IDC_MWE_BIBLE_READING, QStringLiteral("Isaiah 1-2"));
        Choose(editor, IDC_MWE_SONG_OPEN, 10);
        QCoreApplication::processEvents();
        const QImage image = editor.grab().toImage();
        EXPECT_FALSE(image.isNull());
        image.save(QDir::temp().filePath(dark ? QStringLiteral("midweek-editor-dark.png")
                                              : QStringLiteral("midweek-editor-light.png")));
        CloseLastEditor();
    }
}

}  // namespace
