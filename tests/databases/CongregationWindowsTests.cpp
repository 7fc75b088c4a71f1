// The congregation manager through the main window, its speaker, time changes and hyperlink
// dialogs, the memo pages, and how the windows look.
#include "app/HalvornDlg.h"
#include "app/core/MainWindowRules.h"
#include "databases/CongregationDlg.h"
#include "databases/DatabaseFindDlg.h"
#include "databases/CongregationLinkDlg.h"
#include "databases/CongregationSpeakerDlg.h"
#include "databases/CongregationTimeChangesDlg.h"
#include "databases/MemoInfoPage.h"
#include "platform/afx/Clock.h"
#include "resources/dialogs/CongregationManagerTemplates.h"
#include "resources/dialogs/DatabaseFindTemplates.h"
#include "services/ProcessRunner.h"
#include "services/ToolsAccess.h"
#include "services/WeekHelpers.h"
#include "toolslib/ToolsLibrary.h"
#include "ui/DarkModeCheckListBox.h"
#include "ui/DarkModeDateTimeCtrl.h"
#include "ui/MenuBitmaps.h"
#include "ui/MultilineToolTipCtrl.h"
#include "ui/TabCtrlComplex.h"

#include "databases/WindowLookSupport.h"
#include "support/DateParts.h"
#include "services/ServicesTestSupport.h"
#include "ui/UiTestSupport.h"
#include "support/Waits.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>
#include <QApplication>
#include <QPushButton>
#include <QLineEdit>
#include <QKeySequence>
#include <QListWidget>
#include <QLocale>
#include <QMenu>
#include <QPlainTextEdit>
#include <QSpinBox>
#include <QStyle>
#include <QStyleOptionSpinBox>
#include <QStyleOptionViewItem>
#include <QTest>
#include <QToolButton>
#include <QWindow>

namespace {

using ToolsLib::CToolsLibrary;
using ToolsLib::SpeakerPtr;

// The dialogs find their data through the application's library pointer, so the fixture keeps its
// own pointer and the application's on the same object. The database is a file in the application
// data folder, which lets a test call Open again and check what was really saved.
class CongregationWindowTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The folder has to exist before the first save can create the database file in it.
        QDir().mkpath(GetAppDataFolder().ToQString());
        Open();
        SetProcessRunnerUi({});
        SpeakerTalkTitles titles;
        // 194 titles with predictable names; the speaker tests count on this number, on row n - 1
        // holding talk n and on the search hits among the texts.
        for (int n = 1; n <= 194; ++n)
            titles[n] = CString(QStringLiteral("Talk theme %1").arg(n));
        // The titles are captured by value because the loader is called long after SetUp has
        // returned.
        SetSpeakerTalkTitlesLoader([titles] { return titles; });
    }
    // These hooks are set outside the fixture's own objects and stay in place after a test.
    // Several capture locals of a test by reference, so they are cleared before those could be
    // used again.
    void TearDown() override
    {
        SetSpeakerTalkTitlesLoader(nullptr);
        SetLinkDialogPrompt(nullptr);
        SetAvailabilityRangePrompt(nullptr);
        CCongregationDlg::SetChooseCongregationPrompt(nullptr);
        SetProcessRunnerUi({});
    }
    // Replaces the library in the fixture and in the application with a new one read from the
    // file. Changes that were not saved are gone afterwards, so a check after Open proves what is
    // on disk. Congregation and speaker pointers taken earlier still belong to the old library.
    void Open()
    {
        auto tools = std::make_shared<CToolsLibrary>();
        tools->SetLogFile(CString(env.Root() + QStringLiteral("/tools.log")));
        tools->OpenCongregationDatabase(CString(DatabasePath()));
        library = tools;
        env.App().m_pToolsLibrary = library;
    }
    // The congregations of the database file, read again.
    QStringList StoredCongregations()
    {
        // Without this the names would come from memory and a forgotten save would go unnoticed.
        Open();
        CStringArray names;
        ToolsGetCongregationNames(library, names);
        QStringList stored;
        for (int i = 0; i < names.GetSize(); ++i)
            stored << names[i].ToQString();
        return stored;
    }
    QString DatabasePath() const
    {
        return GetAppDataFolder().ToQString() + QStringLiteral("HLVN_CongregationDatabase.XML");
    }
    // Speakers are named Speaker 00, Speaker 01 and so on, padded to two digits so that they sort
    // in number order. Each gets talks 1 to the given count, with talks 7, 14, 21 and so on as
    // favourites. The save at the end lets a test open the database again and still find them.
    void AddCongregation(const char16_t* name, int speakers, int talks)
    {
        ToolsLib::CongregationPtr c;
        ASSERT_TRUE(ToolsAddCongregation(library, CString(name), c));
        for (int s = 0; s < speakers; ++s) {
            SpeakerPtr sp;
            ToolsAddSpeaker(library, CString(name), CString(QStringLiteral("Speaker %1").arg(s, 2, 10, QLatin1Char('0'))), sp);
            for (int t = 1; t <= talks; ++t)
                sp->AddTalk(t, t % 7 == 0);
        }
        ASSERT_TRUE(ToolsSaveCongregationDatabase(library));
    }

    ServicesTestEnvironment env;
    IToolsLibraryPtr library;
};

// A control that is not there is recorded as a failure with its id, and null is returned; the test
// goes on, so a caller that must have the control checks the pointer itself.
template <typename T>
T* Item(const DarkModeTools::CDarkModeDialogEx& dialog, int id)
{
    T* widget = dialog.GetDlgItemAs<T>(id);
    EXPECT_TRUE(widget) << id;
    return widget;
}

// Setting the text makes the field report a change, but it sends no key presses and moves no
// focus. Filters on typed keys are passed by, which some tests use to enter text a user could not
// type. Tests about typing use QTest instead.
void Type(const DarkModeTools::CDarkModeDialogEx& dialog, int id, const QString& text)
{
    if (auto* line = dialog.GetDlgItemAs<QLineEdit>(id))
        line->setText(text);
    else if (auto* edit = dialog.GetDlgItemAs<QPlainTextEdit>(id))
        edit->setPlainText(text);
    else
        ADD_FAILURE() << "no edit " << id;
}

// A disabled Qt button ignores click() without a word, so the check before it turns a click with
// no effect into a failure that names the control.
void Click(const DarkModeTools::CDarkModeDialogEx& dialog, int id)
{
    auto* button = Item<QAbstractButton>(dialog, id);
    ASSERT_TRUE(button);
    ASSERT_TRUE(button->isEnabled()) << id;
    button->click();
}

// A control that does not exist counts as disabled too. A widget inside a disabled parent is
// disabled as well, so this is what the user would meet.
bool IsEnabled(const DarkModeTools::CDarkModeDialogEx& dialog, int id)
{
    QWidget* w = dialog.GetDlgItem(id);
    return w && w->isEnabled();
}

// Finds the entry by the command number kept in the action's data and triggers it without opening
// the menu, so no popup has to be driven.
void TriggerMenuItem(QToolButton* button, UINT command)
{
    ASSERT_TRUE(button && button->menu());
    for (QAction* action : button->menu()->actions())
        if (action->data().toUInt() == command) {
            ASSERT_TRUE(action->isEnabled()) << command;
            action->trigger();
            return;
        }
    ADD_FAILURE() << "no menu item " << command;
}

// Waits for a modal window of type T, where a plain WhenModalShown would take whichever comes
// next. That matters when a dialog opens another from inside its own action. Call it before the
// step that opens the window, since that step blocks until the window closes.
template <typename T>
void WhenShown(std::function<void(T&)> action)
{
    WhenModalShownMatching([](QWidget* w) { return dynamic_cast<T*>(w) != nullptr; },
                           [action](QWidget* w) { action(*dynamic_cast<T*>(w)); });
}

// One speaker typed into the speaker dialog: name, memos, talks by their numbers, a day away.
void EnterSpeaker(CCongregationSpeakerDlg& dialog, const QString& name, const QString& talks, bool applyAndAdd)
{
    Type(dialog, IDC_SPK_NAME, name);
    Type(dialog, IDC_SPK_NOTES, name + QStringLiteral(" notes"));
    Type(dialog, IDC_SPK_NOTES + 3, name + QStringLiteral(" memo 3"));
    Type(dialog, IDC_SPK_TALK_NUMBERS, talks);
    // The numbers typed reach the list of talks through this button, so it has to be clicked
    // before the dialog is applied.
    Click(dialog, IDC_SPK_UPDATE_LIST);
    // The first row is today, so row 2 is the day after tomorrow; a row without its tick is a day
    // the speaker is away.
    Item<DarkModeTools::CDarkModeCheckListBox>(dialog, IDC_SPK_DATES)->SetCheck(2, 0);
    // Apply and Add goes in as a command and leaves the dialog open and emptied for the next
    // speaker, while OK stores and closes.
    if (applyAndAdd)
        dialog.OnCommand(ID_SPK_APPLY_AND_ADD);
    else
        Click(dialog, IDOK);
}

// Goes the whole way a user does: main window, manager, speaker and time changes dialogs, three
// times over. Each congregation gets texts that carry its index, so one that overwrites another
// shows up when the file is read again.
TEST_F(CongregationWindowTest, ThreeCongregationsThroughTheMainWindowAreAllKept)
{
    ASSERT_TRUE(IsCommandScreenAvailable(MainCmd::CongregationsManage));
    CHalvornDlg main;
    main.Create(nullptr);
    main.show();
    ASSERT_TRUE(main.GetMessageMap().HasCommandHandler(MainCmd::CongregationsManage));
    ScriptedMessageBoxes boxes;
    // Stays false if the manager does not come up. Without it the checks in the action below could
    // be skipped and nothing would fail there.
    bool ran = false;
    // The action is queued here but runs inside the OnCommand call further down, which returns
    // when the manager closes.
    WhenShown<CCongregationDlg>([&](CCongregationDlg& manager) {
        ran = true;
        // Nothing shown: only Add works.
        EXPECT_FALSE(IsEnabled(manager, IDC_CONG_DELETE));
        EXPECT_FALSE(IsEnabled(manager, IDC_CONG_SPEAKER_ADD));
        EXPECT_FALSE(IsEnabled(manager, IDC_CONG_APPLY));
        const char16_t* names[3] = {u"Eastgate", u"Northfield", u"Westbrook"};
        for (int i = 0; i < 3; ++i) {
            Click(manager, IDC_CONG_ADD);
            EXPECT_TRUE(manager.windowTitle().endsWith(QLatin1Char('*')));
            EXPECT_FALSE(IsEnabled(manager, IDC_CONG_LIST));
            Type(manager, IDC_CONG_NAME, QString::fromUtf16(names[i]));
            // Only the first congregation becomes the local one, which is why Eastgate is expected
            // as the local name at the end.
            if (i == 0)
                Click(manager, IDC_CONG_LOCAL);
            // Setting the index from code does not send activated, the signal a user's choice
            // gives, so the next line sends it by hand. The same pair is used for the other combo
            // boxes.
            Item<QComboBox>(manager, IDC_CONG_WEEKEND_DAY)->setCurrentIndex(6);
            Item<QComboBox>(manager, IDC_CONG_WEEKEND_DAY)->activated(6);
            // Offset 0 from IDC_MEMO_NOTES is the notes field and offset 2 is memo 2. Page 0
            // belongs to the congregation, page 1 to its talk coordinator.
            Type(*manager.GetMemoPage(0), IDC_MEMO_NOTES + 2, QStringLiteral("memo 2 of %1").arg(i));
            Type(*manager.GetMemoPage(1), IDC_MEMO_NOTES, QStringLiteral("coordinator notes %1").arg(i));
            // Has to be queued before the click on Time Changes, because that click does not
            // return until the dialog is closed.
            WhenShown<CCongregationTimeChangesDlg>([i](CCongregationTimeChangesDlg& changes) {
                // Add keeps the time changes last shown: only the first congregation starts ticked.
                EXPECT_EQ(changes.IsDlgButtonChecked(IDC_TC_NO_CHANGES), i == 0 ? 1u : 0u);
                if (i == 0)
                    Click(changes, IDC_TC_NO_CHANGES);
                // The list starts at 2, so index i means i + 2 time changes: Northfield has i = 1
                // and is expected to come back with a count of 3.
                auto* number = Item<QComboBox>(changes, IDC_TC_NUMBER);
                number->setCurrentIndex(i);
                number->activated(i);
                Click(changes, IDOK);
            });
            Click(manager, IDC_CONG_TIME_CHANGES);
            // Stands in for the hyperlink dialog: it gives the address and answers as if OK had
            // been pressed, so choosing Add from the menu opens no window.
            SetLinkDialogPrompt([](QWidget*, CString& link) {
                link = CString(u"https://example.org/map");
                return true;
            });
            QToolButton* linkButton = nullptr;
            for (QToolButton* b : manager.findChildren<QToolButton*>())
                if (b->text() == QStringLiteral("Congregation Link"))
                    linkButton = b;
            TriggerMenuItem(linkButton, ID_LINK_ADD);
            Click(manager, IDC_CONG_APPLY);
            EXPECT_FALSE(IsEnabled(manager, IDC_CONG_APPLY)) << i;
            EXPECT_FALSE(manager.windowTitle().endsWith(QLatin1Char('*')));
            // Two speakers: "Apply && Add" keeps the dialog open for the second.
            WhenShown<CCongregationSpeakerDlg>([i](CCongregationSpeakerDlg& speaker) {
                // Two talks, with the star marking 34 as a favourite. True keeps the dialog open,
                // and both fields must be empty before the second speaker goes in.
                EnterSpeaker(speaker, QStringLiteral("Alan %1").arg(i), QStringLiteral("12, *34"), true);
                EXPECT_TRUE(speaker.GetDlgItemText(IDC_SPK_NAME).IsEmpty());
                EXPECT_TRUE(speaker.GetTalkNumbersText().IsEmpty());
                EnterSpeaker(speaker, QStringLiteral("Brian %1").arg(i), QStringLiteral("%1").arg(100 + i), false);
            });
            Click(manager, IDC_CONG_SPEAKER_ADD);
            EXPECT_EQ(Item<QListWidget>(manager, IDC_CONG_SPEAKERS)->count(), 2);
        }
        EXPECT_EQ(Item<QListWidget>(manager, IDC_CONG_LIST)->count(), 3);
        GrabImage(&manager).save(QStringLiteral("/tmp/halvorn-congregations-light.png"));
        // Selecting a speaker shows its memos read-only and its talks.
        ASSERT_TRUE(manager.SelectCongregation(CString(u"Northfield")));
        // The third memo page shows the selected speaker, so its first text is the notes entered
        // for Alan 1.
        ASSERT_TRUE(manager.SelectSpeaker(CString(u"Alan 1")));
        EXPECT_EQ(manager.GetMemoPage(2)->GetTexts()[0], CString(u"Alan 1 notes"));
        EXPECT_EQ(Item<QListWidget>(manager, IDC_CONG_TALKS)->count(), 2);
        EXPECT_TRUE(IsEnabled(manager, IDC_CONG_SPEAKER_EDIT));
        Click(manager, IDOK);
    });
    main.OnCommand(MainCmd::CongregationsManage);
    ASSERT_TRUE(ran);

    // From here on the values come from the saved file. Northfield was added second, so each text
    // expected of it ends in 1.
    Open();
    CStringArray names;
    ToolsGetCongregationNames(library, names);
    ASSERT_EQ(names.GetSize(), 3);
    EXPECT_EQ(ToolsGetLocalCongregationName(library), CString(u"Eastgate"));
    ToolsLib::CongregationPtr north;
    library->GetCongregation(CString(u"Northfield"), north);
    ASSERT_TRUE(north);
    EXPECT_EQ(north->GetWeekendMeetingDay(), 6);
    EXPECT_EQ(north->GetLink(), CString(u"https://example.org/map"));
    EXPECT_EQ(north->GetMemos()->GetMemo2(), CString(u"memo 2 of 1"));
    EXPECT_EQ(north->GetTalkCoordinator()->GetMemos()->GetNotes(), CString(u"coordinator notes 1"));
    EXPECT_FALSE(north->GetTimeChanges()->GetNoChanges());
    EXPECT_EQ(north->GetTimeChanges()->GetCount(), 3);
    SpeakerPtr alan;
    ToolsGetSpeaker(library, CString(u"Northfield"), CString(u"Alan 1"), alan);
    ASSERT_TRUE(alan);
    EXPECT_EQ(alan->GetMemos()->GetMemo3(), CString(u"Alan 1 memo 3"));
    ASSERT_EQ(alan->GetTalkCount(), 2);
    int number = 0;
    bool favourite = false;
    // Talks count from 0, so 1 is the second one: the starred 34.
    alan->GetTalk(1, number, favourite);
    EXPECT_EQ(number, 34);
    EXPECT_TRUE(favourite);
    ASSERT_EQ(alan->GetUnavailableDates().size(), 1u);
    // The day is turned into a key and back, which takes the time of day out of the comparison.
    // Two days from now matches row 2, the one EnterSpeaker unticked.
    EXPECT_EQ(alan->GetUnavailableDates()[0].from, KeyToDate(DateToKey(COleDateTime::GetCurrentTime() + COleDateTimeSpan(2, 0, 0, 0))));
    // No message came up along the way; if one did, its text is printed.
    EXPECT_TRUE(boxes.asked.isEmpty()) << boxes.asked.join(QLatin1Char('|')).toStdString();
}

// Escape and Enter in a memo field, the manager opened from the main window: the manager answers as
// its own keys do (Escape cancels, Enter is its Close), and the memo page inside its tabs stays.
TEST_F(CongregationWindowTest, EscapeAndEnterInAMemoPageAreTheManagersKeys)
{
    AddCongregation(u"Eastgate", 0, 0);
    // Return and the Enter key of the number pad are two different keys to Qt, so both are tried.
    const struct
    {
        Qt::Key key;
        int result;
    } cases[] = {{Qt::Key_Escape, IDCANCEL}, {Qt::Key_Return, IDOK}, {Qt::Key_Enter, IDOK}};
    CHalvornDlg main;
    main.Create(nullptr);
    main.show();
    for (const auto& c : cases) {
        SCOPED_TRACE(QKeySequence(c.key).toString().toStdString());
        bool ran = false;
        bool closed = false;
        bool pageHidden = false;
        int result = 0;
        WhenShown<CCongregationDlg>([&](CCongregationDlg& manager) {
            ran = true;
            ASSERT_TRUE(manager.SelectCongregation(CString(u"Eastgate")));
            CMemoInfoPage* page = manager.GetMemoPage(0);
            ASSERT_TRUE(page && page->isVisible());
            auto* memo = Item<QLineEdit>(*page, IDC_MEMO_NOTES + 1);
            ASSERT_TRUE(memo && memo->isEnabled());
            // The key goes to whichever widget has the focus, so the test first makes sure it is
            // the memo. Focus can arrive late from the window system, hence the wait.
            QTest::mouseClick(memo, Qt::LeftButton);
            memo->setFocus();
            ASSERT_TRUE(test_support::WaitUntil([&] { return QApplication::focusWidget() == memo; },
                                                QStringLiteral("the keyboard in the memo field")));
            QTest::keyClick(QApplication::focusWidget(), c.key);
            // Read while the manager still exists, since it is gone once OnCommand returns; the
            // checks outside use these copies.
            closed = !manager.isVisible();
            result = static_cast<int>(manager.GetModalResult());
            // isHidden tells whether the page itself was hidden. isVisible would be false for any
            // page of a closed manager and could not tell the two apart.
            pageHidden = page->isHidden();
        });
        main.OnCommand(MainCmd::CongregationsManage);
        ASSERT_TRUE(ran) << "no congregation manager came up";
        EXPECT_TRUE(closed) << "the manager stayed open";
        EXPECT_EQ(result, c.result);
        EXPECT_FALSE(pageHidden) << "the key hid the memo page inside the manager";
    }
}

// A memo typed but not applied, the manager opened from the main window: Escape to the memo field
// and the window manager's close box ask as Close does. Cancel keeps the typing, No drops it, Yes
// applies it to the database file.
TEST_F(CongregationWindowTest, EscapeAndTheCloseBoxAskBeforeATypedMemoIsLost)
{
    // Reads the raw bytes of the database file, so that a change of a single byte counts. A file
    // that cannot be opened gives an empty array.
    const auto stored = [this] {
        QFile file(DatabasePath());
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    };
    enum class Way { Escape, CloseBox };
    const struct
    {
        Way way;
        int answer;
    } cases[] = {{Way::Escape, IDNO}, {Way::Escape, IDYES}, {Way::CloseBox, IDNO}, {Way::CloseBox, IDYES}};
    const QString memoText = QStringLiteral("ring before noon");
    CHalvornDlg main;
    main.Create(nullptr);
    main.show();
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << (c.way == Way::Escape ? "Escape" : "close box") << " answered " << c.answer);
        // Each case starts from a new file without the memo.
        QFile::remove(DatabasePath());
        // The file was just removed, so the new library starts empty; with the old one the
        // congregation of the case before would still be there.
        Open();
        AddCongregation(u"Eastgate", 0, 0);
        const QByteArray before = stored();
        ASSERT_FALSE(before.contains(memoText.toUtf8()));
        ScriptedMessageBoxes boxes;
        bool ran = false;
        bool closed = false;
        int result = 0;
        WhenShown<CCongregationDlg>([&](CCongregationDlg& manager) {
            ran = true;
            ASSERT_TRUE(manager.SelectCongregation(CString(u"Eastgate")));
            auto* memo = Item<QLineEdit>(*manager.GetMemoPage(0), IDC_MEMO_NOTES + 1);
            ASSERT_TRUE(memo && memo->isEnabled());
            QTest::mouseClick(memo, Qt::LeftButton);
            memo->setFocus();
            ASSERT_TRUE(test_support::WaitUntil([&] { return QApplication::focusWidget() == memo; },
                                                QStringLiteral("the keyboard in the memo field")));
            QTest::keyClicks(QApplication::focusWidget(), memoText);
            // One way out for both rounds of a case: first answered with Cancel, then with the
            // answer of the case. Escape goes to the focused widget, the close event to the
            // window.
            const auto leave = [&] {
                if (c.way == Way::Escape)
                    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
                else {
                    // To the native window, as the window system delivers its close box.
                    QCloseEvent close;
                    QApplication::sendEvent(manager.windowHandle(), &close);
                }
            };
            // One answer for the one question expected. After Cancel the manager must still be
            // open and the memo must hold the text as typed.
            boxes.answers = {IDCANCEL};
            leave();
            EXPECT_EQ(boxes.asked, QStringList{QStringLiteral("Would you like to apply your changes first?")});
            ASSERT_TRUE(manager.isVisible()) << "Cancel closed the manager";
            EXPECT_EQ(memo->text(), memoText);
            // Emptied so that the count after the second attempt covers that attempt alone.
            boxes.asked.clear();
            boxes.answers = {c.answer};
            // The question may have taken the focus from the memo, and Escape has to start there
            // again for both attempts to be alike.
            if (QApplication::focusWidget() != memo)
                memo->setFocus();
            leave();
            EXPECT_EQ(boxes.asked.size(), 1);
            closed = !manager.isVisible();
            result = static_cast<int>(manager.GetModalResult());
            // A manager that stayed open would keep OnCommand from returning. Closing it by hand
            // lets the test go on and report the failure.
            if (!closed)
                manager.EndDialog(IDCANCEL);
        });
        main.OnCommand(MainCmd::CongregationsManage);
        ASSERT_TRUE(ran) << "no congregation manager came up";
        EXPECT_TRUE(closed) << "the manager stayed open";
        // The result is cancel even after Yes: the answer decides about the changes, the way of
        // leaving decides the result.
        EXPECT_EQ(result, IDCANCEL);
        if (c.answer == IDNO)
            EXPECT_EQ(stored(), before) << "No changed the database file";
        else
            EXPECT_TRUE(stored().contains(memoText.toUtf8())) << "Yes did not save the memo";
    }
}

// A click into the hour of the weekend meeting time and "14" typed make the meeting 14:00.
TEST_F(CongregationWindowTest, AClickIntoTheHourOfTheWeekendTimeTakesTheDigitsTyped)
{
    AddCongregation(u"Eastgate", 0, 0);
    ToolsLib::CongregationPtr east;
    library->GetCongregation(CString(u"Eastgate"), east);
    ASSERT_TRUE(east);
    // 30 December 1899 is day zero of COleDateTime, so the value carries a time of day and no
    // date.
    east->SetWeekendMeetingTime(COleDateTime(1899, 12, 30, 10, 0, 0));
    ASSERT_TRUE(ToolsSaveCongregationDatabase(library));
    CHalvornDlg main;
    main.Create(nullptr);
    main.show();
    ScriptedMessageBoxes boxes;
    QString shown;
    WhenShown<CCongregationDlg>([&](CCongregationDlg& manager) {
        ASSERT_TRUE(QTest::qWaitForWindowActive(&manager));
        ASSERT_TRUE(manager.SelectCongregation(CString(u"Eastgate")));
        auto* time = Item<DarkModeTools::CDarkModeDateTimeCtrl>(manager, IDC_CONG_WEEKEND_TIME);
        ASSERT_TRUE(time);
        // The start value has to be known: if the field did not show 10:00, reading 14:00 later
        // would not prove that the typing did it.
        ASSERT_EQ(time->text(), QStringLiteral("10:00"));
        test_support::ClickDatePartAndType(*time, QDateTimeEdit::HourSection, QStringLiteral("14"));
        // Copied because the control goes away with the manager, while the check comes after it
        // has closed.
        shown = time->text();
        Click(manager, IDC_CONG_APPLY);
        Click(manager, IDOK);
    });
    main.OnCommand(MainCmd::CongregationsManage);
    EXPECT_EQ(shown, QStringLiteral("14:00"));
    // Reads the file again and fetches the congregation anew; the pointer held so far belongs to
    // the library that is being replaced.
    Open();
    library->GetCongregation(CString(u"Eastgate"), east);
    ASSERT_TRUE(east);
    EXPECT_EQ(east->GetWeekendMeetingTime().GetHour(), 14);
    EXPECT_EQ(east->GetWeekendMeetingTime().GetMinute(), 0);
}

// The availability dates follow the general settings' custom date format while it is on.
TEST_F(CongregationWindowTest, SpeakerAvailabilityDatesTakeTheCustomDateFormat)
{
    AddCongregation(u"Home", 0, 0);
    // The format is kept per schedule type, so the section name has to come from the application
    // and is not plain Options.
    const CString section = env.App().GetScheduleTypeSection(CString(u"Options"));
    env.App().WriteProfileInt(section, u"UseCustomDate", 1);
    env.App().WriteProfileString(section, u"CustomDateFormat", u"%Y.%m.%d");
    CCongregationSpeakerDlg dialog;
    dialog.m_strCongregation = CString(u"Home");
    QString first;
    WhenModalShown([&](QWidget*) {
        // Row 0 is today, which makes the expected text easy to form from the current time.
        first = Item<DarkModeTools::CDarkModeCheckListBox>(dialog, IDC_SPK_DATES)->GetText(0).ToQString();
        dialog.EndDialog(IDCANCEL);
    });
    dialog.DoModal();
    EXPECT_EQ(first, COleDateTime::GetCurrentTime().Format(u"%Y.%m.%d").ToQString());
}

// One long session in a single dialog: each block starts from what the block before left in the
// text and the list. The talks stored at the end are those the check box steps left, so moving or
// removing a block changes the last expectations too.
TEST_F(CongregationWindowTest, SpeakerDialogTalkNumbersAndItsRefusals)
{
    AddCongregation(u"Home", 2, 0);
    ScriptedMessageBoxes boxes;
    CCongregationSpeakerDlg dialog;
    dialog.m_strCongregation = CString(u"Home");
    WhenModalShown([&](QWidget*) {
        auto* dates = Item<DarkModeTools::CDarkModeCheckListBox>(dialog, IDC_SPK_DATES);
        auto* talks = Item<DarkModeTools::CDarkModeCheckListBox>(dialog, IDC_SPK_TALKS);
        // A year ahead with one day to spare for a leap year, and each day starts ticked, which
        // means available.
        ASSERT_EQ(dates->GetCount(), 366);
        for (int i = 0; i < dates->GetCount(); ++i)
            ASSERT_EQ(dates->GetCheck(i), 1);
        ASSERT_EQ(talks->GetCount(), 194);
        // Row 6 is talk 7: rows count from 0, talks from 1, and the number is padded to three
        // digits.
        EXPECT_EQ(talks->GetText(6), CString(u"007 \u2014 Talk theme 7"));
        // There is nothing to step through until a search has been typed.
        EXPECT_FALSE(IsEnabled(dialog, IDC_SPK_SEARCH_SPIN));
        // The search arrows are arrows only: no clipped number beside them.
        const auto* spinText = Item<QSpinBox>(dialog, IDC_SPK_SEARCH_SPIN)->findChild<QLineEdit*>();
        EXPECT_TRUE(spinText == nullptr || !spinText->isVisible());
        // The button is enabled by a change to the numbers text and goes off again once the list
        // has taken it over.
        EXPECT_FALSE(IsEnabled(dialog, IDC_SPK_UPDATE_LIST));

        // Typing: a "*" after a digit is refused and leaves the text alone.
        auto* numbers = Item<QLineEdit>(dialog, IDC_SPK_TALK_NUMBERS);
        numbers->setFocus();
        QTest::keyClicks(numbers, QStringLiteral("12,"));
        QTest::keyClick(numbers, Qt::Key_Space);
        QTest::keyClicks(numbers, QStringLiteral("*34"));
        EXPECT_EQ(numbers->text(), QStringLiteral("12, *34"));
        QTest::keyClick(numbers, Qt::Key_Asterisk, Qt::ShiftModifier);
        QTest::keyClick(numbers, Qt::Key_Period);
        EXPECT_EQ(numbers->text(), QStringLiteral("12, *34"));
        Click(dialog, IDC_SPK_UPDATE_LIST);
        // Rows 11 and 33 are talks 12 and 34. The states are 0 for not given, 1 for given and 2
        // for a favourite, which is what the star stands for.
        EXPECT_EQ(talks->GetCheck(11), 1);
        EXPECT_EQ(talks->GetCheck(33), 2);
        EXPECT_EQ(talks->GetCheck(0), 0);
        EXPECT_FALSE(IsEnabled(dialog, IDC_SPK_UPDATE_LIST));

        // Refused texts change nothing.
        for (const QString& bad : {QStringLiteral(""), QStringLiteral("12,,34"), QStringLiteral("12, 999")}) {
            // Type sets the text directly, so the filter that refuses keys does not stop these.
            // The message ends with the number at fault, here 999, and with nothing when the text
            // is empty or has an empty place.
            Type(dialog, IDC_SPK_TALK_NUMBERS, bad);
            boxes.asked.clear();
            Click(dialog, IDC_SPK_UPDATE_LIST);
            ASSERT_EQ(boxes.asked.size(), 1);
            EXPECT_EQ(boxes.asked[0], QStringLiteral("The talk numbers list includes an invalid talk number: %1")
                                          .arg(bad == QStringLiteral("12, 999") ? QStringLiteral("999") : QString()));
            EXPECT_EQ(talks->GetCheck(33), 2);
        }
        // A click on a talk's box cycles it: given, favourite, not given; Space does the same.
        talks->scrollToItem(talks->item(1));
        // The style is asked where it draws the check box of row 1, so the click lands on the box
        // itself whatever the style or font.
        QStyleOptionViewItem option;
        option.initFrom(talks);
        option.rect = talks->visualItemRect(talks->item(1));
        option.features |= QStyleOptionViewItem::HasCheckIndicator;
        const QPoint box =
            talks->style()->subElementRect(QStyle::SE_ItemViewItemCheckIndicator, &option, talks).center();
        // Talk 2 starts as not given. Three clicks take it through given, favourite and back, and
        // after each one the text is rebuilt in number order, so it appears ahead of 12 and not at
        // the end.
        for (const char* text : {"2, 12, *34", "*2, 12, *34", "12, *34"}) {
            QTest::mouseClick(talks->viewport(), Qt::LeftButton, Qt::NoModifier, box);
            EXPECT_EQ(numbers->text(), QString::fromLatin1(text));
        }
        talks->setFocus();
        talks->setCurrentRow(1);
        QTest::keyClick(talks, Qt::Key_Space);
        EXPECT_EQ(talks->GetCheck(1), 1);
        EXPECT_EQ(numbers->text(), QStringLiteral("2, 12, *34"));
        // Sets the state and then calls the list's change handler with the row. The handler takes
        // its text from the states in the list, so the star appears.
        talks->SetCheck(1, 2);
        talks->m_onCheckChange(1);
        EXPECT_EQ(numbers->text(), QStringLiteral("*2, 12, *34"));

        // Search: the first match; a click on the down arrow finds the next match below, on the up
        // arrow the one above, also from the first and the last entry; no wrap-around.
        auto* spin = Item<QSpinBox>(dialog, IDC_SPK_SEARCH_SPIN);
        // Works out where the style draws the arrow from the box's own button symbols and frame,
        // then clicks its centre. The option has to match the widget or the click could miss.
        const auto clickArrow = [spin](QStyle::SubControl arrow) {
            QStyleOptionSpinBox option;
            option.initFrom(spin);
            option.subControls = QStyle::SC_All;
            option.buttonSymbols = spin->buttonSymbols();
            option.frame = spin->hasFrame();
            const QRect area = spin->style()->subControlRect(QStyle::CC_SpinBox, &option, arrow, spin);
            QTest::mouseClick(spin, Qt::LeftButton, {}, area.center());
        };
        // The search looks for the text anywhere in an entry. "theme 1" is found first in talk 1
        // and then in 10, since 2 to 9 do not contain it; "theme 19" fits 19 and 190 to 194. At
        // either end a further click leaves the selection where it is.
        const struct {
            const char* search;  // typed before the step; nullptr: an arrow
            QStyle::SubControl arrow;
            int talk;  // selected afterwards
        } steps[] = {
            {"theme 1", QStyle::SC_None, 1},      {nullptr, QStyle::SC_SpinBoxDown, 10},
            {nullptr, QStyle::SC_SpinBoxUp, 1},   {nullptr, QStyle::SC_SpinBoxUp, 1},
            {"theme 19", QStyle::SC_None, 19},    {nullptr, QStyle::SC_SpinBoxDown, 190},
            {nullptr, QStyle::SC_SpinBoxDown, 191}, {nullptr, QStyle::SC_SpinBoxDown, 192},
            {nullptr, QStyle::SC_SpinBoxDown, 193}, {nullptr, QStyle::SC_SpinBoxDown, 194},
            {nullptr, QStyle::SC_SpinBoxDown, 194}, {nullptr, QStyle::SC_SpinBoxUp, 193},
        };
        for (const auto& step : steps) {
            if (step.search)
                Type(dialog, IDC_SPK_SEARCH, QString::fromLatin1(step.search));
            else
                clickArrow(step.arrow);
            EXPECT_TRUE(IsEnabled(dialog, IDC_SPK_SEARCH_SPIN));
            EXPECT_EQ(talks->GetCurSel(), step.talk - 1) << (step.search ? step.search : "arrow") << " to " << step.talk;
            // The value of the arrows has to follow the selected row, or the next click would
            // start from the wrong place.
            EXPECT_EQ(spin->value(), step.talk - 1);
        }

        // Date range today to today unticks the first entry only.
        SetAvailabilityRangePrompt([](QWidget*, COleDateTime& from, COleDateTime& to, bool& notAvailable) {
            // From and to are the same moment, and the range includes both ends, so exactly one
            // day is covered.
            from = to = COleDateTime::GetCurrentTime();
            notAvailable = true;
            return true;
        });
        Click(dialog, IDC_SPK_DATE_RANGE);
        EXPECT_EQ(dates->GetCheck(0), 0);
        EXPECT_EQ(dates->GetCheck(1), 1);
        // This greys the list but keeps its ticks. That is why Carl is stored as not available and
        // still has his one day away.
        Click(dialog, IDC_SPK_NOT_AVAILABLE);
        EXPECT_FALSE(dates->isEnabled());

        // A name another speaker has is refused and nothing is stored.
        Type(dialog, IDC_SPK_NAME, QStringLiteral("Speaker 01"));
        boxes.asked.clear();
        // OK is refused and the dialog stays open, so the same session can go on to try the empty
        // name and then a good one.
        Click(dialog, IDOK);
        EXPECT_EQ(boxes.asked, QStringList{QStringLiteral("This speaker already exists!")});
        EXPECT_TRUE(dialog.isVisible());
        Type(dialog, IDC_SPK_NAME, QString());
        boxes.asked.clear();
        Click(dialog, IDOK);
        EXPECT_EQ(boxes.asked, QStringList{QStringLiteral("Please specify a speaker name.")});
        Type(dialog, IDC_SPK_NAME, QStringLiteral("Carl"));
        Click(dialog, IDOK);
    });
    EXPECT_EQ(dialog.DoModal(), IDOK);
    // Two speakers from the start and Carl; the two refused attempts left nothing behind.
    EXPECT_EQ(ToolsGetSpeakerCount(library, CString(u"Home")), 3);
    SpeakerPtr carl;
    ToolsGetSpeaker(library, CString(u"Home"), CString(u"Carl"), carl);
    ASSERT_TRUE(carl);
    EXPECT_TRUE(carl->GetNotAvailable());
    // Talks 2, 12 and 34, as the check box steps left them.
    EXPECT_EQ(carl->GetTalkCount(), 3);
    ASSERT_EQ(carl->GetUnavailableDates().size(), 1u);
}

TEST_F(CongregationWindowTest, ASpeakerWithThreeHundredTalksKeepsThemAll)
{
    AddCongregation(u"Home", 1, 300);
    CCongregationSpeakerDlg dialog;
    dialog.m_strCongregation = CString(u"Home");
    dialog.m_strName = CString(u"Speaker 00");
    // Edit mode loads the speaker named above, and OK then changes that one instead of adding
    // another, even when the name is new.
    dialog.m_bEditMode = true;
    WhenModalShown([&](QWidget*) {
        // 194 titles and the 106 talks without one.
        EXPECT_EQ(Item<DarkModeTools::CDarkModeCheckListBox>(dialog, IDC_SPK_TALKS)->GetCount(), 300);
        // Talk 7 has its star because AddCongregation makes every seventh talk a favourite.
        EXPECT_TRUE(dialog.GetTalkNumbersText().ToQString().startsWith(QStringLiteral("1, 2, 3, 4, 5, 6, *7, 8")));
        Type(dialog, IDC_SPK_NAME, QStringLiteral("Renamed"));
        Click(dialog, IDOK);
    });
    ASSERT_EQ(dialog.DoModal(), IDOK);
    EXPECT_EQ(dialog.m_strName, CString(u"Renamed"));
    // All 300 talks have to come back from the file under the new name, including those above 194
    // that have no title.
    Open();
    SpeakerPtr speaker;
    ToolsGetSpeaker(library, CString(u"Home"), CString(u"Renamed"), speaker);
    ASSERT_TRUE(speaker);
    EXPECT_EQ(speaker->GetTalkCount(), 300);
}

TEST_F(CongregationWindowTest, ManagerRulesDeleteLocalAndAFailedApplyOnClose)
{
    AddCongregation(u"A", 0, 0);
    AddCongregation(u"B", 50, 2);
    AddCongregation(u"C", 0, 0);
    ScriptedMessageBoxes boxes;
    CCongregationDlg manager;
    // Given in the other case to show that the preset finds B all the same.
    manager.m_strCongregationName = CString(u"b");
    WhenModalShown([&](QWidget*) {
        auto* list = Item<QListWidget>(manager, IDC_CONG_LIST);
        EXPECT_EQ(list->currentRow(), 1) << "the preset name, any case";
        EXPECT_EQ(Item<QListWidget>(manager, IDC_CONG_SPEAKERS)->count(), 50);
        EXPECT_EQ(Item<QComboBox>(manager, IDC_CONG_TALK_COORDINATOR)->count(), 50);
        EXPECT_TRUE(IsEnabled(manager, IDC_CONG_LOCAL)) << "no congregation is local yet";
        Click(manager, IDC_CONG_LOCAL);
        // The local mark takes effect for the others when B is applied: C then finds its own box
        // disabled, because one congregation at most can be local.
        Click(manager, IDC_CONG_APPLY);
        ASSERT_TRUE(manager.SelectCongregation(CString(u"C")));
        EXPECT_FALSE(IsEnabled(manager, IDC_CONG_LOCAL)) << "B is the local one";

        // Typing into a memo marks the congregation modified.
        Type(*manager.GetMemoPage(0), IDC_MEMO_NOTES + 1, QStringLiteral("x"));
        EXPECT_TRUE(manager.IsModified());
        // Puts the stored values back into the form, so the memo typed above is gone and the
        // manager counts as unmodified.
        Click(manager, IDC_CONG_CANCEL_CHANGES);
        EXPECT_FALSE(manager.IsModified());
        EXPECT_TRUE(manager.GetMemoPage(0)->GetTexts()[1].IsEmpty());

        // Add, then Cancel Changes, shows C again.
        Click(manager, IDC_CONG_ADD);
        // Add empties the form without storing anything, so cancelling has nothing to remove and
        // goes back to the congregation shown before.
        EXPECT_TRUE(manager.GetDlgItemText(IDC_CONG_NAME).IsEmpty());
        Click(manager, IDC_CONG_CANCEL_CHANGES);
        EXPECT_EQ(manager.GetDlgItemText(IDC_CONG_NAME), CString(u"C"));

        // Renaming onto an existing name is refused.
        Type(manager, IDC_CONG_NAME, QStringLiteral("A"));
        boxes.asked.clear();
        Click(manager, IDC_CONG_APPLY);
        EXPECT_EQ(boxes.asked, QStringList{QStringLiteral("This congregation already exists!")});

        // Close with unapplied changes, Yes, and an Apply that fails: the window stays.
        Type(manager, IDC_CONG_NAME, QString());
        // The empty name is what makes Apply fail. Yes asks for the changes to be applied, and
        // since they cannot be, closing would lose them.
        boxes.answers = {IDYES};
        Click(manager, IDOK);
        EXPECT_TRUE(manager.isVisible());
        Type(manager, IDC_CONG_NAME, QStringLiteral("C"));
        Click(manager, IDC_CONG_CANCEL_CHANGES);

        // Deleting the middle one of three selects the one that moves into its place.
        ASSERT_TRUE(manager.SelectCongregation(CString(u"B")));
        // Answers the question Delete asks first. Without a Yes the congregation stays.
        boxes.answers = {IDYES};
        Click(manager, IDC_CONG_DELETE);
        ASSERT_EQ(list->count(), 2);
        EXPECT_EQ(list->currentItem()->text(), QStringLiteral("C"));
        boxes.answers = {IDYES};
        Click(manager, IDC_CONG_DELETE);
        // C was the last row, so no entry moves up into its place and the one before it is
        // selected.
        EXPECT_EQ(list->currentItem()->text(), QStringLiteral("A"));
        Click(manager, IDOK);
    });
    EXPECT_EQ(manager.DoModal(), IDOK);
    // B and C are gone from the file too, not just from the list.
    EXPECT_EQ(StoredCongregations(), QStringList{QStringLiteral("A")});
}

// Opened without a name, the manager shows no congregation even after its list takes the focus:
// the form holds defaults and Apply adds a new one; a click on the first row then shows it.
TEST_F(CongregationWindowTest, ManagerWithoutAPresetShowsNothingUntilChosen)
{
    AddCongregation(u"A", 2, 1);
    AddCongregation(u"B", 0, 0);
    CCongregationDlg manager;
    WhenModalShown([&](QWidget*) {
        auto* list = Item<QListWidget>(manager, IDC_CONG_LIST);
        // A Qt list that gets the focus without a current row may make the first one current. The
        // events are processed before the checks so that such a step has happened by then.
        list->setFocus();
        QApplication::processEvents();
        EXPECT_TRUE(list->selectedItems().isEmpty());
        EXPECT_TRUE(manager.GetDlgItemText(IDC_CONG_NAME).IsEmpty());
        for (int id : {IDC_CONG_DELETE, IDC_CONG_SPEAKERS, IDC_CONG_SPEAKER_ADD})
            EXPECT_FALSE(IsEnabled(manager, id)) << id;
        EXPECT_EQ(Item<QListWidget>(manager, IDC_CONG_SPEAKERS)->count(), 0);

        // A real click on the row, since choosing by hand is what has to load the congregation.
        const QRect first = list->visualItemRect(list->item(0));
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, first.center());
        EXPECT_EQ(manager.GetDlgItemText(IDC_CONG_NAME), CString(u"A"));
        EXPECT_EQ(Item<QListWidget>(manager, IDC_CONG_SPEAKERS)->count(), 2);
        EXPECT_TRUE(IsEnabled(manager, IDC_CONG_DELETE));
        Click(manager, IDOK);
    });
    EXPECT_EQ(manager.DoModal(), IDOK);

    // A second manager shows the other half: a name typed into the empty form and applied, with no
    // click on Add, must not overwrite A or B.
    CCongregationDlg again;
    WhenModalShown([&](QWidget*) {
        Item<QListWidget>(again, IDC_CONG_LIST)->setFocus();
        QApplication::processEvents();
        Type(again, IDC_CONG_NAME, QStringLiteral("C"));
        Click(again, IDC_CONG_APPLY);
        Click(again, IDOK);
    });
    again.DoModal();
    EXPECT_EQ(StoredCongregations().size(), 3) << "A and B kept, C added";
}

// Names that differ only in case are two congregations to the library: the list keeps both, and
// a rename or a Delete acts on the entry the user chose.
TEST_F(CongregationWindowTest, NamesThatDifferOnlyInCaseKeepEntriesOfTheirOwn)
{
    // Alpha stays untouched through the test; Gamma is the one that gets renamed and deleted.
    AddCongregation(u"Alpha", 0, 0);
    AddCongregation(u"Gamma", 0, 0);
    ScriptedMessageBoxes boxes;
    CCongregationDlg manager;
    WhenModalShown([&](QWidget*) {
        auto* list = Item<QListWidget>(manager, IDC_CONG_LIST);
        // Sorted by character code, where capitals come before small letters, so the expected
        // lists do not depend on how the manager orders names that differ in case alone.
        const auto entries = [list] {
            QStringList texts;
            for (int i = 0; i < list->count(); ++i)
                texts << list->item(i)->text();
            texts.sort(Qt::CaseSensitive);
            return texts;
        };
        // Looks for exactly one entry with this case and clicks it, then makes sure the form shows
        // that same name. A mix-up of Alpha and alpha would stop here.
        const auto choose = [&](const QString& name) {
            const QList<QListWidgetItem*> found = list->findItems(name, Qt::MatchExactly | Qt::MatchCaseSensitive);
            ASSERT_EQ(found.size(), 1) << name.toStdString();
            QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(found[0]).center());
            ASSERT_EQ(manager.GetDlgItemText(IDC_CONG_NAME), CString(name));
        };
        // Typed with keys over the selected old name. After Apply the current entry must be the
        // renamed one, which the next step builds on.
        const auto rename = [&](const QString& name) {
            auto* edit = Item<QLineEdit>(manager, IDC_CONG_NAME);
            edit->setFocus();
            edit->selectAll();
            QTest::keyClicks(edit, name);
            Click(manager, IDC_CONG_APPLY);
            ASSERT_TRUE(list->currentItem());
            EXPECT_EQ(list->currentItem()->text(), name);
        };
        choose(QStringLiteral("Gamma"));
        rename(QStringLiteral("alpha"));
        EXPECT_EQ(entries(), (QStringList{QStringLiteral("Alpha"), QStringLiteral("alpha")}));
        choose(QStringLiteral("alpha"));
        // A change of case alone is a real rename: alpha becomes ALPHA and is not taken for a
        // duplicate of itself or of Alpha.
        rename(QStringLiteral("ALPHA"));
        EXPECT_EQ(entries(), (QStringList{QStringLiteral("ALPHA"), QStringLiteral("Alpha")}));
        boxes.answers = {IDYES};
        // ALPHA is the selected entry, so Alpha must remain, first in the list and then in the
        // file.
        Click(manager, IDC_CONG_DELETE);
        EXPECT_EQ(entries(), QStringList{QStringLiteral("Alpha")});
        Click(manager, IDOK);
    });
    EXPECT_EQ(manager.DoModal(), IDOK);
    EXPECT_EQ(StoredCongregations(), QStringList{QStringLiteral("Alpha")});
}

// The congregation and speaker lists and the talk coordinator's list are in the user's collation
// without regard to case: a lower-case name among the capitals where a reader looks for it, also
// after a rename and an Add.
TEST_F(CongregationWindowTest, ListsSortAsTheUserReadsThroughRenameAndAdd)
{
    // A fixed locale makes the expected order the same on each machine. It is set for the whole
    // process and put back to the system's at the end.
    SetCollationLocale(QLocale(QLocale::English, QLocale::UnitedStates));
    AddCongregation(u"Empty", 0, 0);
    AddCongregation(u"Gamma", 0, 0);
    // Added in an order that is wrong in the list. By character code "de Wit" would come last,
    // behind "Zed Ax"; in the user's order it stands between Bo and Zed.
    for (const char16_t* name : {u"Zed Ax", u"de Wit", u"Bo Una", u"Al Moe"}) {
        SpeakerPtr speaker;
        ASSERT_TRUE(ToolsAddSpeaker(library, CString(u"Gamma"), CString(name), speaker));
    }
    ASSERT_TRUE(ToolsSaveCongregationDatabase(library));
    CHalvornDlg main;
    main.Create(nullptr);
    main.show();
    ScriptedMessageBoxes boxes;
    bool ran = false;
    WhenShown<CCongregationDlg>([&](CCongregationDlg& manager) {
        ran = true;
        auto* list = Item<QListWidget>(manager, IDC_CONG_LIST);
        // Joins the entries into one text, so a failure prints the whole order at once.
        const auto texts = [](QListWidget* l) {
            QStringList shown;
            for (int i = 0; i < l->count(); ++i)
                shown << l->item(i)->text();
            return shown.join(QLatin1Char('|')).toStdString();
        };
        const auto type = [&](const QString& name) {
            auto* edit = Item<QLineEdit>(manager, IDC_CONG_NAME);
            edit->setFocus();
            edit->selectAll();
            QTest::keyClicks(edit, name);
        };
        const QList<QListWidgetItem*> gamma = list->findItems(QStringLiteral("Gamma"), Qt::MatchExactly);
        ASSERT_EQ(gamma.size(), 1);
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(gamma[0]).center());
        ASSERT_EQ(manager.GetDlgItemText(IDC_CONG_NAME), CString(u"Gamma"));
        const std::string speakers = "Al Moe|Bo Una|de Wit|Zed Ax";
        EXPECT_EQ(texts(Item<QListWidget>(manager, IDC_CONG_SPEAKERS)), speakers);
        auto* coordinator = Item<QComboBox>(manager, IDC_CONG_TALK_COORDINATOR);
        QStringList offered;
        for (int i = 0; i < coordinator->count(); ++i)
            offered << coordinator->itemText(i);
        EXPECT_EQ(offered.join(QLatin1Char('|')).toStdString(), speakers);

        type(QStringLiteral("alpha"));
        Click(manager, IDC_CONG_APPLY);
        // The renamed entry moves from behind Empty to the front, and the selection has to move
        // with it.
        EXPECT_EQ(texts(list), "alpha|Empty");
        ASSERT_TRUE(list->currentItem());
        EXPECT_EQ(list->currentItem()->text(), QStringLiteral("alpha"));
        EXPECT_EQ(texts(Item<QListWidget>(manager, IDC_CONG_SPEAKERS)), speakers);

        Click(manager, IDC_CONG_ADD);
        type(QStringLiteral("beta"));
        Click(manager, IDC_CONG_APPLY);
        // An added name is put in its sorted place and is the one selected, although it is not the
        // last row.
        EXPECT_EQ(texts(list), "alpha|beta|Empty");
        ASSERT_TRUE(list->currentItem());
        EXPECT_EQ(list->currentItem()->text(), QStringLiteral("beta"));
        Click(manager, IDOK);
    });
    main.OnCommand(MainCmd::CongregationsManage);
    ASSERT_TRUE(ran);
    EXPECT_TRUE(boxes.asked.isEmpty()) << boxes.asked.join(QLatin1Char('|')).toStdString();
    SetCollationLocale(QLocale::system());
}

TEST_F(CongregationWindowTest, MovingASpeakerAndLinksThatAreRefused)
{
    AddCongregation(u"A", 2, 1);
    AddCongregation(u"B", 1, 0);
    QStringList opened;
    ProcessRunnerUi ui;
    // Takes the place of the desktop's opener: it notes the address and reports success, so no
    // browser starts during the test.
    ui.openWithDesktop = [&opened](const CString& target) {
        opened << target.ToQString();
        return true;
    };
    SetProcessRunnerUi(ui);
    ScriptedMessageBoxes boxes;
    CCongregationDlg manager;
    manager.m_strCongregationName = CString(u"A");
    WhenModalShown([&](QWidget*) {
        // Names the congregation the chooser answers with; the hook gives it back without showing
        // a dialog.
        CString target(u"B");
        CCongregationDlg::SetChooseCongregationPrompt([&target](QWidget*, const CString&, CString& chosen) {
            chosen = target;
            return true;
        });
        // A and B both have a Speaker 00, so this move is refused and the speaker stays in A.
        ASSERT_TRUE(manager.SelectSpeaker(CString(u"Speaker 00")));
        Click(manager, IDC_CONG_SPEAKER_MOVE);
        EXPECT_EQ(boxes.asked,
                  QStringList{QStringLiteral("A speaker with this name already exists in the target congregation.")});
        // Speaker 01 is in A alone and can move, which leaves one entry in the list.
        ASSERT_TRUE(manager.SelectSpeaker(CString(u"Speaker 01")));
        Click(manager, IDC_CONG_SPEAKER_MOVE);
        EXPECT_EQ(Item<QListWidget>(manager, IDC_CONG_SPEAKERS)->count(), 1);

        QList<QToolButton*> buttons;
        for (QToolButton* b : manager.findChildren<QToolButton*>())
            if (b->text() == QStringLiteral("Congregation Link"))
                buttons << b;
        ASSERT_EQ(buttons.size(), 1);
        // The first address is handed to the desktop. The other two are refused with a message:
        // one has a scheme that is not accepted, the other names a file that does not exist.
        for (const QString& link : {QStringLiteral("https://example.org"), QStringLiteral("javascript:alert(1)"),
                                    QStringLiteral("file:///no/such/file.pdf")}) {
            SetLinkDialogPrompt([link](QWidget*, CString& text) {
                text = CString(link);
                return true;
            });
            boxes.asked.clear();
            // While there is no link the tip equals the button's text. The first round therefore
            // uses Add, and the later rounds, where the tip shows an address, use Edit.
            TriggerMenuItem(buttons[0], buttons[0]->toolTip() == buttons[0]->text() ? ID_LINK_ADD : ID_LINK_EDIT);
            EXPECT_EQ(buttons[0]->toolTip(), link);
            buttons[0]->click();
            if (link.startsWith(QStringLiteral("https")))
                EXPECT_EQ(opened, QStringList{link});
            else
                EXPECT_TRUE(boxes.asked.size() == 1 && boxes.asked[0].startsWith(QStringLiteral("This link was not opened")))
                    << boxes.asked.join(QLatin1Char('|')).toStdString();
        }
        // Still one after all three rounds, so neither refused link reached the desktop.
        EXPECT_EQ(opened.size(), 1);
        boxes.answers = {IDYES};
        TriggerMenuItem(buttons[0], ID_LINK_REMOVE);
        EXPECT_EQ(buttons[0]->toolTip(), buttons[0]->text());
        // Drops the link edits, which were not applied. The move of the speaker is not undone by
        // this, as the counts read from the file show.
        Click(manager, IDC_CONG_CANCEL_CHANGES);
        Click(manager, IDOK);
    });
    manager.DoModal();
    Open();
    EXPECT_EQ(ToolsGetSpeakerCount(library, CString(u"A")), 1);
    EXPECT_EQ(ToolsGetSpeakerCount(library, CString(u"B")), 2) << "the move is saved at once";
}

TEST_F(CongregationWindowTest, FindWalksSpeakersAndMemosOfTheCongregations)
{
    AddCongregation(u"Eastgate", 2, 3);
    AddCongregation(u"Northfield", 3, 0);
    ToolsLib::CongregationPtr north;
    library->GetCongregation(CString(u"Northfield"), north);
    // The text to be found sits in memo 2 of the second congregation's talk coordinator, so the
    // search has to leave both the speakers and the first congregation to reach it.
    north->GetTalkCoordinator()->GetMemos()->SetMemo2(CString(u"call on Fridays"));
    ASSERT_TRUE(ToolsSaveCongregationDatabase(library));
    CCongregationDlg manager;
    // Shown without DoModal, so the test can go on and work with the manager and its find window
    // side by side.
    manager.Create(nullptr);
    manager.show();
    QApplication::processEvents();
    // The shortcut has to meet an active window with the focus in it, and this is repeated before
    // F3 because the find window has taken over by then.
    QApplication::setActiveWindow(&manager);
    manager.GetDlgItem(IDC_CONG_LIST)->setFocus();
    QTest::keyClick(manager.GetDlgItem(IDC_CONG_LIST), Qt::Key_F, Qt::ControlModifier);
    CMyFindDialog* find = manager.GetFindOwner()->GetFindDialog();
    ASSERT_TRUE(find);
    // Replaces the old search text by typing over it and clicks Find Next; the events are
    // processed so that the selection is up to date when it is read.
    const auto search = [&](const QString& text) {
        auto* edit = find->GetDlgItemAs<QLineEdit>(IDC_DBFIND_TEXT);
        edit->selectAll();
        QTest::keyClicks(edit, text);
        find->GetDlgItemAs<QPushButton>(IDC_DBFIND_NEXT)->click();
        QApplication::processEvents();
    };
    const auto selectedSpeaker = [&] {
        QListWidgetItem* item = Item<QListWidget>(manager, IDC_CONG_SPEAKERS)->currentItem();
        return item ? item->text() : QString();
    };
    // Part of a name is enough. Both congregations have a Speaker 01, and the first one listed is
    // found first.
    search(QStringLiteral("aker 01"));
    EXPECT_EQ(manager.GetLoadedName(), CString(u"Eastgate"));
    EXPECT_EQ(selectedSpeaker(), QStringLiteral("Speaker 01"));
    QApplication::setActiveWindow(&manager);
    manager.GetDlgItem(IDC_CONG_LIST)->setFocus();
    // F3 in the manager repeats the last search from where it stopped, with no new text.
    QTest::keyClick(manager.GetDlgItem(IDC_CONG_LIST), Qt::Key_F3);
    QApplication::processEvents();
    EXPECT_EQ(manager.GetLoadedName(), CString(u"Northfield")) << "Find Next goes on to the next congregation";
    EXPECT_EQ(selectedSpeaker(), QStringLiteral("Speaker 01"));
    // Capitals find the small letters of "call on Fridays". The manager has to switch to the
    // second tab and put the focus in the field for memo 2.
    search(QStringLiteral("FRIDAY"));
    EXPECT_EQ(manager.findChild<DarkModeTools::TabCtrlComplex*>()->currentIndex(), 1) << "the talk coordinator's memos";
    EXPECT_EQ(manager.focusWidget(), manager.GetMemoPage(1)->GetDlgItem(IDC_MEMO_NOTES + 2));
    EXPECT_FALSE(manager.IsModified()) << "finding does not edit";
    search(QStringLiteral("nobody"));
    EXPECT_EQ(find->GetStatusText(), CString(u"Cannot find \"nobody\""));
    // Created without DoModal, so no result ends it; the window is closed by hand.
    manager.DestroyWindow();
}

TEST_F(CongregationWindowTest, ADamagedDatabaseSaysWhyAndIsLeftAlone)
{
    // A talk number that is not a number makes the file one the library cannot read. Saving over
    // it would destroy what is still in it, so Apply has to fail instead.
    const QByteArray damaged = "<CongregationDatabase><Congregation Name=\"A\"><Speaker Name=\"S\"><Talk Number=\"x\"/>"
                               "</Speaker></Congregation></CongregationDatabase>";
    ServicesTestEnvironment::WriteBytes(DatabasePath(), damaged);
    Open();
    ScriptedMessageBoxes boxes;
    CCongregationDlg manager;
    WhenModalShown([&](QWidget*) {
        Click(manager, IDC_CONG_ADD);
        Type(manager, IDC_CONG_NAME, QStringLiteral("New"));
        Click(manager, IDC_CONG_APPLY);
        ASSERT_EQ(boxes.asked.size(), 1);
        EXPECT_TRUE(boxes.asked[0].startsWith(QStringLiteral("The congregation database could not be saved.")));
        // The message names the file, so the user knows which one to look at.
        EXPECT_TRUE(boxes.asked[0].contains(DatabasePath())) << boxes.asked[0].toStdString();
        EXPECT_TRUE(manager.IsModified()) << "the edits stay for another try";
        // Ends the dialog directly, past the question about changes that were not applied.
        manager.EndDialog(IDCANCEL);
    });
    manager.DoModal();
    // The same bytes as before: the failed Apply did not touch the file.
    EXPECT_EQ(ServicesTestEnvironment::ReadBytes(DatabasePath()), damaged);
}

// Neither dialog needs a database, so there is no fixture. Both show how one choice enables the
// other controls.
TEST(CongregationSmallDialogs, TimeChangesRowsAndTheHyperlinkTypes)
{
    CCongregationTimeChangesDlg changes;
    WhenModalShown([&](QWidget*) {
        // A new dialog starts with "no changes" ticked, so the number and the rows are off while
        // OK, Help and the tick itself stay usable.
        EXPECT_FALSE(IsEnabled(changes, IDC_TC_NUMBER));
        EXPECT_FALSE(IsEnabled(changes, IDC_TC_ROW1 + 1));
        EXPECT_TRUE(IsEnabled(changes, IDOK) && IsEnabled(changes, IDC_TC_HELP) && IsEnabled(changes, IDC_TC_NO_CHANGES));
        Click(changes, IDC_TC_NO_CHANGES);
        EXPECT_EQ(Item<QComboBox>(changes, IDC_TC_NUMBER)->currentText(), QStringLiteral("2"));
        EXPECT_EQ(Item<QComboBox>(changes, IDC_TC_ROW1 + 1)->currentText(), QStringLiteral("12"));
        // Each row has three controls: row r starts at IDC_TC_ROW1 + 3 * (r - 1). With the number
        // at 2, row 2 (offset 3) is on and row 3 (offset 6) is off.
        EXPECT_TRUE(IsEnabled(changes, IDC_TC_ROW1 + 3 + 2));
        EXPECT_FALSE(IsEnabled(changes, IDC_TC_ROW1 + 6 + 2));
        auto* number = Item<QComboBox>(changes, IDC_TC_NUMBER);
        // Index 2 is the number 4, so row 4 at offset 9 comes on and row 5 at offset 12 stays off.
        number->setCurrentIndex(2);
        number->activated(2);
        EXPECT_TRUE(IsEnabled(changes, IDC_TC_ROW1 + 9 + 1)) << "row 4";
        EXPECT_FALSE(IsEnabled(changes, IDC_TC_ROW1 + 12 + 1)) << "row 5";
        Click(changes, IDC_TC_NO_CHANGES);
        EXPECT_FALSE(IsEnabled(changes, IDC_TC_ROW1 + 1));
        Click(changes, IDOK);
    });
    ASSERT_EQ(changes.DoModal(), IDOK);
    EXPECT_EQ(changes.m_changes.m_nNoChanges, 1);
    // The tick is back on, yet the number index 2 is kept, so unticking it later brings the four
    // rows back.
    EXPECT_EQ(changes.m_changes.m_nNumberIndex, 2) << "values of unused rows stay";

    CCongregationLinkDlg link;
    link.SetURL(CString());
    WhenModalShown([&](QWidget*) {
        // With no address there is nothing to accept. Browse is on for the first type, and goes
        // off when a web type is chosen.
        EXPECT_FALSE(IsEnabled(link, IDOK));
        EXPECT_TRUE(IsEnabled(link, IDC_LINK_BROWSE));
        auto* type = Item<QComboBox>(link, IDC_LINK_TYPE);
        type->setCurrentIndex(1);
        type->activated(1);
        EXPECT_EQ(link.GetDlgItemText(IDC_LINK_URL), CString(u"http://"));
        EXPECT_TRUE(IsEnabled(link, IDOK));
        EXPECT_FALSE(IsEnabled(link, IDC_LINK_BROWSE));
        Type(link, IDC_LINK_URL, QStringLiteral("http://example.org"));
        // Changing the type swaps the scheme and keeps the rest: the http address typed above
        // comes back as https with the same host.
        type->setCurrentIndex(2);
        type->activated(2);
        Click(link, IDOK);
    });
    ASSERT_EQ(link.DoModal(), IDOK);
    EXPECT_EQ(link.m_strURL, CString(u"https://example.org"));
}

// Opens each of the four windows in the light and the dark look, checks the colour really painted
// as well as the palette, and looks for clipped texts.
TEST_F(CongregationWindowTest, BothLooksShowTheWholeWindows)
{
    AddCongregation(u"Eastgate", 3, 4);
    for (bool dark : {false, true}) {
        // Made anew in each round and put back at its end, so the dialogs have to be created
        // inside the loop to take the look.
        ScopedUiLook look(dark);
        const auto check = [dark](DarkModeTools::CDarkModeDialogEx& dialog, const char* name) {
            QCoreApplication::processEvents();
            const QImage shot = GrabImage(&dialog);
            shot.save(QStringLiteral("/tmp/halvorn-%1-%2.png").arg(QLatin1String(name), dark ? "dark" : "light"));
            EXPECT_EQ(dialog.palette().color(QPalette::Window).lightness() < 100, dark) << name;
            // A point just inside the lower left corner of the client area, where the background
            // shows. The palette alone would not reveal an area painted in the wrong colour.
            const QPoint corner = dialog.GetClientArea()->mapTo(&dialog, QPoint(2, dialog.GetClientArea()->height() - 3));
            EXPECT_EQ(QColor(shot.pixel(corner)).lightness() < 100, dark) << name;
            ExpectNothingClipped(&dialog);
            // Closes the dialog that was checked, so nothing may follow check in the action that
            // calls it.
            dialog.EndDialog(IDCANCEL);
        };
        CCongregationDlg manager;
        manager.m_strCongregationName = CString(u"Eastgate");
        WhenModalShown([&](QWidget*) {
            manager.SelectSpeaker(CString(u"Speaker 01"));
            // The time changes button: the look's picture, its name as the tip, a click opens it.
            auto* timeChanges = manager.GetDlgItemAs<CMyMFCButton>(IDC_CONG_TIME_CHANGES);
            ASSERT_NE(timeChanges, nullptr);
            EXPECT_EQ(timeChanges->toolTip(), QStringLiteral("Time Changes Manager"));
            // Both icons are drawn at 16 by 16 before they are compared, so the pixels decide.
            // Each look has a picture of its own.
            EXPECT_EQ(timeChanges->icon().pixmap(16, 16).toImage(),
                      QIcon(QPixmap::fromImage(LoadPngBitmap(dark ? 25040 : 25005))).pixmap(16, 16).toImage());
            bool opened = false;
            WhenShown<CCongregationTimeChangesDlg>([&opened](CCongregationTimeChangesDlg& changes) {
                opened = true;
                changes.EndDialog(IDCANCEL);
            });
            QTest::mouseClick(timeChanges, Qt::LeftButton);
            EXPECT_TRUE(opened);
            check(manager, "congregation-manager");
        });
        manager.DoModal();
        CCongregationSpeakerDlg speaker;
        speaker.m_strCongregation = CString(u"Eastgate");
        speaker.m_strName = CString(u"Speaker 01");
        speaker.m_bEditMode = true;
        WhenModalShown([&](QWidget*) { check(speaker, "speaker"); });
        speaker.DoModal();
        CCongregationTimeChangesDlg changes;
        // Turns "no changes" off, so the picture shows the dialog with its rows in use.
        changes.m_changes.m_nNoChanges = 0;
        WhenModalShown([&](QWidget*) { check(changes, "time-changes"); });
        changes.DoModal();
        CCongregationLinkDlg link;
        link.SetURL(CString(u"https://example.org"));
        WhenModalShown([&](QWidget*) { check(link, "hyperlink"); });
        link.DoModal();
    }
}

}  // namespace
