// The public talk windows: browsing and editing a talk's figures in the titles database (what
// Apply stores, what Close and Esc ask), the report setup's modes and date formats, the talks
// report through the report viewer's writer, and the outline correction e-mail sent to a real
// SMTP server on this machine.
#include "app/HalvornDlg.h"
#include "app/core/MainWindowRules.h"
#include "databases/DatabaseFindDlg.h"
#include "resources/dialogs/DatabaseFindTemplates.h"
#include "weekend/PublicTalksDatabaseDlg.h"
#include "weekend/PublicTalksSetupDlg.h"
#include "weekend/PublicTalksSubmitUpdate.h"
#include "resources/dialogs/WeekendTemplates.h"
#include "services/StaticTables.h"
#include "ui/ComboBox.h"
#include "ui/DarkModeDateTimeCtrl.h"
#include "ui/LogDlg.h"
#include "ui/TabCtrlComplex.h"

#include "databases/WindowLookSupport.h"
#include "ui/UiTestSupport.h"
#include "weekend/core/WeekendTestSupport.h"
#include "support/DateParts.h"
#include "support/Waits.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QProcess>
#include <QPushButton>
#include <QTemporaryDir>
#include <QAbstractButton>
#include <QTest>
#include <QThread>

#include <tinyxml2.h>

namespace public_talks_windows_test {

// The list shows these by number, so row 0 is talk 7, row 1 is talk 12 and row 2 is talk 30. Talk
// 7 alone has media, and talk 12 alone is in the category World, which the filter test relies on.
const QByteArray kTitles =
    "<PublicTalkCategories><PublicTalkCategory id=\"BG\">Bible and God</PublicTalkCategory>"
    "<PublicTalkCategory id=\"WD\">World</PublicTalkCategory></PublicTalkCategories>"
    "<PublicTalk Number=\"7\" IssueDate=\"2023-05-01\" CategoryId=\"BG\" Media=\"true\">Mercy</PublicTalk>"
    "<PublicTalk Number=\"12\" IssueDate=\"2022-11-01\" CategoryId=\"WD\">Hope for the world</PublicTalk>"
    "<PublicTalk Number=\"30\" IssueDate=\"2021-01-01\" CategoryId=\"BG\">Love</PublicTalk>";

// Gives each test its own titles, figures and congregation, and a clock that stands still. Tests
// change these before they open a window, as a window made earlier may already have read them.
class PublicTalksWindows : public ::testing::Test
{
protected:
    // Today is 16 December 2026 in these tests. The exclusion date, the offered years 2024 to 2026
    // and the sample "2026" are all derived from it.
    PublicTalksWindows() : m_clock(COleDateTime(2026, 12, 16, 9, 0, 0))
    {
        m_files.WriteTitles("ENG", kTitles);
        // Talk 12 alone has a history. Talks 7 and 30 have no entry, which is how "never given"
        // comes about for the first row.
        m_files.WriteInfo("eng", "<PublicTalk Number=\"12\" TimesHeard=\"3\" LastHeard=\"2024-06-02\" Note=\"old\"/>");
        m_library = &m_files.LibraryWithLocal(0);
        ToolsLib::SpeakerPtr speaker;
        bool added = false;
        m_library->AddSpeaker(u"Home", u"Brother A", speaker, &added);
        speaker->AddTalk(12, false);
    }

    // Reads the file anew at each call, so the checks see what has reached the disk and not what a
    // window still holds.
    QByteArray Info() const
    {
        return ServicesTestEnvironment::ReadBytes(m_files.Data() + QStringLiteral("HLVN_PublicTalks_Info.xml"));
    }

    // Declared ahead of the clock, so the files are set up first and taken down last.
    WeekendFiles m_files;
    ScopedFixedClock m_clock;
    ToolsLib::CToolsLibrary* m_library = nullptr;
};

// Takes one window through showing, editing, applying, cancelling and filtering. The steps build
// on each other: the exclusion taken back later is the one applied earlier.
TEST_F(PublicTalksWindows, DatabaseBrowsesAndAppliesATalksFigures)
{
    ScriptedMessageBoxes boxes;
    CPublicTalksDatabaseDlg dlg;
    ASSERT_TRUE(dlg.Create(nullptr));
    QListWidget* list = dlg.TalkList();
    ASSERT_EQ(list->count(), 3);
    // The number is filled up to three digits, so 7 is shown as 007.
    EXPECT_EQ(list->item(0)->text(), QStringLiteral("007 \u2014 Mercy"));
    EXPECT_EQ(dlg.GetSelectedTalkNumber(), 7);
    // Talk 7 was never given: the box is ticked and the picker off; nothing is being edited.
    EXPECT_EQ(dlg.IsDlgButtonChecked(IDC_PTDB_NEVER_GIVEN), BST_CHECKED);
    EXPECT_FALSE(dlg.GetDlgItem(IDC_PTDB_LAST_GIVEN)->isEnabled());
    EXPECT_FALSE(dlg.GetDlgItem(IDC_PTDB_EXCLUDE_FROM)->isEnabled());
    EXPECT_FALSE(dlg.GetDlgItem(IDC_PTDB_APPLY)->isEnabled());
    EXPECT_EQ(dlg.IsDlgButtonChecked(IDC_PTDB_MEDIA), BST_CHECKED);
    EXPECT_EQ(dlg.GetDlgItemText(IDC_PTDB_CATEGORY), CString(u"Bible and God"));

    // Talk 12: its figures and the speaker who gives it.
    list->setCurrentRow(1);
    // These figures come from the info file, whereas the title and category come from the titles
    // file. Apply writes to the former.
    EXPECT_EQ(dlg.GetDlgItemInt(IDC_PTDB_COUNT), 3u);
    EXPECT_EQ(dlg.GetDlgItemText(IDC_PTDB_NOTES), CString(u"old"));
    EXPECT_EQ(dlg.IsDlgButtonChecked(IDC_PTDB_NEVER_GIVEN), BST_UNCHECKED);
    ASSERT_EQ(dlg.GetDlgItemAs<QListWidget>(IDC_PTDB_SPEAKERS)->count(), 1);
    EXPECT_EQ(dlg.GetDlgItemAs<QListWidget>(IDC_PTDB_SPEAKERS)->item(0)->text(), QStringLiteral("Brother A (Home)"));
    EXPECT_FALSE(dlg.IsModified()) << "showing a talk is no edit";

    // Editing locks the list until Apply; Apply stores through the library and keeps the title.
    dlg.SetDlgItemText(IDC_PTDB_COUNT, u"4");
    EXPECT_TRUE(dlg.IsModified());
    EXPECT_FALSE(list->isEnabled());
    EXPECT_TRUE(dlg.GetDlgItem(IDC_PTDB_APPLY)->isEnabled());
    // Setting the box in code is followed by a direct call of its handler, which does what a
    // user's click would start, such as enabling the date.
    dlg.CheckDlgButton(IDC_PTDB_EXCLUDE, BST_CHECKED);
    dlg.OnExcludeTalk();
    EXPECT_TRUE(dlg.GetDlgItem(IDC_PTDB_EXCLUDE_FROM)->isEnabled());
    dlg.ApplyChanges();
    EXPECT_FALSE(dlg.IsModified());
    EXPECT_TRUE(list->isEnabled());
    EXPECT_TRUE(Info().contains("TimesHeard=\"4\"")) << Info().toStdString();
    // No date was typed: the exclusion starts on the day of the fixed clock.
    EXPECT_TRUE(Info().contains("ExcludedFromDate=\"2026-12-16\""));
    // The title and outline date are not among the edited figures, so they must come through Apply
    // unchanged.
    EXPECT_EQ(dlg.GetTalks().at(12).Theme, CString(u"Hope for the world"));
    EXPECT_EQ(dlg.GetTalks().at(12).IssueDate.GetYear(), 2022);

    // Unticking the exclusion stores "never" with the flag off.
    dlg.CheckDlgButton(IDC_PTDB_EXCLUDE, BST_UNCHECKED);
    dlg.OnExcludeTalk();
    dlg.ApplyChanges();
    // Both attributes are searched as one string, so their order in the file counts too. The date
    // 1900-01-01 stands for no date.
    EXPECT_TRUE(Info().contains("Excluded=\"false\" ExcludedFromDate=\"1900-01-01\"")) << Info().toStdString();

    // Cancel puts the stored values back.
    dlg.SetDlgItemText(IDC_PTDB_NOTES, u"typed");
    dlg.OnCancelChanges();
    EXPECT_EQ(dlg.GetDlgItemText(IDC_PTDB_NOTES), CString(u"old"));
    EXPECT_FALSE(dlg.GetDlgItem(IDC_PTDB_APPLY)->isEnabled());

    // The category filter lists its own talks only.
    auto* filter = dlg.GetDlgItemAs<CComboBox>(IDC_PTDB_CATEGORY_FILTER);
    // One entry more than the two categories.
    ASSERT_EQ(filter->GetCount(), 3);
    filter->SetCurSel(filter->FindStringExact(-1, u"World"));
    // Qt sends this signal when a user picks an entry, not when code sets the index, so it is sent
    // by hand to make the filter act.
    emit filter->activated(filter->GetCurSel());
    ASSERT_EQ(list->count(), 1);
    EXPECT_EQ(dlg.GetSelectedTalkNumber(), 12);
    // Checked at the end so that it covers the whole run: none of these steps may ask the user
    // anything.
    EXPECT_TRUE(boxes.asked.isEmpty()) << boxes.asked.join(u'\n').toStdString();
}

// Orvastel > Manage: a click into the month of "Last given" and the date typed in full give that
// date, which Apply stores.
TEST_F(PublicTalksWindows, AClickIntoTheMonthOfLastGivenTakesTheDateTyped)
{
    CHalvornDlg main;
    main.Create(nullptr);
    main.show();
    QString shown;
    // Set up before the menu command below, which opens the talks window and returns after it has
    // closed.
    WhenModalShownMatching([](QWidget* w) { return dynamic_cast<CPublicTalksDatabaseDlg*>(w) != nullptr; },
                           [&](QWidget* w) {
                               auto* talks = dynamic_cast<CPublicTalksDatabaseDlg*>(w);
                               // Typed keys need an active window, so the test waits for that
                               // before it touches the picker.
                               ASSERT_TRUE(QTest::qWaitForWindowActive(talks));
                               talks->TalkList()->setCurrentRow(1);
                               ASSERT_EQ(talks->GetSelectedTalkNumber(), 12);
                               auto* last = talks->GetDlgItemAs<DarkModeTools::CDarkModeDateTimeCtrl>(IDC_PTDB_LAST_GIVEN);
                               ASSERT_TRUE(last != nullptr && last->isEnabled());
                               // The click puts the cursor in the month, in the middle of the
                               // control's editing, and then the full date is typed: 11/15/26 has
                               // to become 15 November 2026 and not be split over the wrong parts.
                               test_support::ClickDatePartAndType(*last, QDateTimeEdit::MonthSection,
                                                                  QStringLiteral("11/15/26"));
                               // Copied out here because the window is finished by the time the
                               // checks below run.
                               shown = last->text();
                               talks->GetDlgItemAs<QAbstractButton>(IDC_PTDB_APPLY)->click();
                               talks->EndDialog(IDOK);
                           });
    main.OnCommand(MainCmd::TalksManage);
    // The text on screen and the stored value are checked apart, so a failure shows whether the
    // typing or the storing went wrong.
    EXPECT_EQ(shown, QStringLiteral("11/15/26"));
    EXPECT_TRUE(Info().contains("LastHeard=\"2026-11-15\"")) << Info().toStdString();
}

// A talk information file of another kind is refused when a talk's figures are stored: the
// message says which file and what is wrong with it, and the file stays as it was.
TEST_F(PublicTalksWindows, ApplyIntoAFileOfAnotherKindNamesItAndLeavesItAsItWas)
{
    // Well-formed XML with the right language and talk inside, so the root name TalkNotes is what
    // marks it as another kind of file.
    const QByteArray foreign =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<TalkNotes><eng><PublicTalk Number=\"12\" TimesHeard=\"3\"/></eng></TalkNotes>\n";
    // Replaces the info file written by the fixture, before the window is made.
    m_files.Write(QStringLiteral("HLVN_PublicTalks_Info.xml"), foreign);
    ScriptedMessageBoxes boxes;
    // Stays at -1 if the steps in the window end before Apply. A failed ASSERT there leaves only
    // the lambda, so the check after DoModal is what stops the test.
    qsizetype beforeApply = -1;
    CPublicTalksDatabaseDlg dlg;
    WhenModalShown([&](QWidget* window) {
        auto* talks = dynamic_cast<CPublicTalksDatabaseDlg*>(window);
        ASSERT_NE(talks, nullptr);
        // Keys go to the focus widget of the active window: wait until the window has the keyboard.
        ASSERT_TRUE(test_support::WaitUntil([talks] { return QApplication::activeWindow() == talks; }, QStringLiteral("the talks window to be active")));
        QListWidget* list = talks->TalkList();
        ASSERT_EQ(list->count(), 3);
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->item(1)).center());
        ASSERT_EQ(talks->GetSelectedTalkNumber(), 12);
        auto* count = talks->GetDlgItemAs<QLineEdit>(IDC_PTDB_COUNT);
        QTest::mouseDClick(count, Qt::LeftButton);
        ASSERT_TRUE(test_support::WaitUntil([count] { return QApplication::focusWidget() == count; }, QStringLiteral("the Count box to have the keyboard")));
        // Ctrl+A selects the old count, so the typed 5 replaces it and is not added to the 3.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("5"));
        auto* apply = talks->GetDlgItemAs<QPushButton>(IDC_PTDB_APPLY);
        ASSERT_TRUE(apply->isEnabled());
        // Counted right before Apply, since messages may have come up earlier. Just the one that
        // Apply adds is of interest.
        beforeApply = boxes.asked.size();
        QTest::mouseClick(apply, Qt::LeftButton);
        EXPECT_TRUE(talks->IsModified()) << "the edit stays in the window to be applied again";
        // Drops the edit before the window is closed. With the edit still pending, closing would
        // ask about unapplied changes and add a second message to the count.
        QTest::mouseClick(talks->GetDlgItemAs<QPushButton>(IDC_PTDB_CANCEL), Qt::LeftButton);
        QTest::mouseClick(talks->GetDlgItemAs<QPushButton>(IDOK), Qt::LeftButton);
    });
    dlg.DoModal();
    ASSERT_GE(beforeApply, 0);
    ASSERT_EQ(boxes.asked.size(), beforeApply + 1) << boxes.asked.join(u'\n').toStdString();
    const QString refusal = boxes.asked.back();
    EXPECT_TRUE(refusal.contains(QStringLiteral("HLVN_PublicTalks_Info.xml"))) << refusal.toStdString();
    EXPECT_TRUE(refusal.contains(QStringLiteral("TalkNotes"))) << refusal.toStdString();
    // Compared byte for byte, so even a rewrite with the same content would be noticed.
    EXPECT_EQ(Info(), foreign);
}

// Esc and the close command lead to the same question. Cancel must leave both window and edit
// alone, while Yes stores the edit and then closes.
TEST_F(PublicTalksWindows, EscAndCloseAskAboutUnappliedChanges)
{
    ScriptedMessageBoxes boxes;
    CPublicTalksDatabaseDlg dlg;
    ASSERT_TRUE(dlg.Create(nullptr));
    dlg.show();
    dlg.SetDlgItemText(IDC_PTDB_NOTES, u"unsaved");
    // The answer is laid ready first, because the question comes up while the key press is still
    // being handled.
    boxes.answers = {IDCANCEL};
    QTest::keyClick(&dlg, Qt::Key_Escape);
    ASSERT_EQ(boxes.asked.size(), 1);
    EXPECT_EQ(boxes.asked.front(), QStringLiteral("Would you like to apply your changes first?"));
    EXPECT_TRUE(dlg.isVisible()) << "Cancel keeps the window open";
    boxes.answers = {IDYES};
    dlg.OnCommand(IDOK);
    // Two in total: the list of questions still holds the one that Esc brought up.
    EXPECT_EQ(boxes.asked.size(), 2);
    EXPECT_FALSE(dlg.isVisible());
    // The first row, talk 7, was being edited. It had no entry in the info file, so applying has
    // to create one.
    EXPECT_TRUE(Info().contains("Note=\"unsaved\"")) << "Yes applies before closing";

    // On a close request nobody answers: the edits are applied as Yes does, then the window ends as
    // Cancel.
    boxes.asked.clear();
    // A second window is needed, as the first has been closed by its answer.
    CPublicTalksDatabaseDlg again;
    ASSERT_TRUE(again.Create(nullptr));
    again.show();
    again.SetDlgItemText(IDC_PTDB_NOTES, u"on request");
    EXPECT_FALSE(again.KeepUnsavedWorkAside());
    EXPECT_TRUE(boxes.asked.isEmpty()) << boxes.asked.join(u'\n').toStdString();
    EXPECT_TRUE(Info().contains("Note=\"on request\"")) << Info().toStdString();
}

// Greyed for want of the support address, Submit Update says so; with the address it has work.
TEST_F(PublicTalksWindows, SubmitUpdateNamesTheMissingSupportAddress)
{
    ScriptedMessageBoxes boxes;
    // The order matters: the address, once written, stays in the file, so the case without it has
    // to come first.
    for (const bool address : {false, true}) {
        SCOPED_TRACE(address ? "address set" : "no address");
        if (address)
            ServicesTestEnvironment::WriteBytes(m_files.Data() + QStringLiteral("../../installed/Product.ini"),
                                                "[Product]\nSupportEmail=support@example.org\n");
        // Made afresh in each round, after the file is in place, so that it starts from the
        // address of that round.
        CPublicTalksDatabaseDlg dlg;
        ASSERT_TRUE(dlg.Create(nullptr));
        const QWidget* submit = dlg.GetDlgItem(IDC_PTDB_SUBMIT_UPDATE);
        EXPECT_EQ(submit->isEnabled(), address);
        if (address)
            EXPECT_TRUE(submit->toolTip().isEmpty()) << submit->toolTip().toStdString();
        else
            EXPECT_TRUE(submit->toolTip().contains(QStringLiteral("support address"))) << submit->toolTip().toStdString();
    }
}

// A titles entry without an outline date shows no month under "Outline date", not December 1899.
TEST_F(PublicTalksWindows, ATalkWithoutAnOutlineDateShowsNone)
{
    // Writes the titles again with one more talk. Number 40 is the highest, so it takes the last
    // row, row 3.
    m_files.WriteTitles("ENG", kTitles + "<PublicTalk Number=\"40\" CategoryId=\"BG\">No outline date</PublicTalk>");
    ScriptedMessageBoxes boxes;
    CPublicTalksDatabaseDlg dlg;
    ASSERT_TRUE(dlg.Create(nullptr));
    auto* outline = dlg.GetDlgItemAs<DarkModeTools::CDarkModeDateTimeCtrl>(IDC_PTDB_OUTLINE_DATE);
    QListWidget* list = dlg.TalkList();
    ASSERT_EQ(list->count(), 4);
    // A dated talk is shown first on purpose. Moving on to talk 40 then proves that the month is
    // cleared and not left standing from the row before.
    list->setCurrentRow(0);
    EXPECT_EQ(outline->text(), QStringLiteral("May 2023"));
    list->setCurrentRow(3);
    ASSERT_EQ(dlg.GetSelectedTalkNumber(), 40);
    // Blanks are trimmed because a picker may need a space to show nothing.
    EXPECT_TRUE(outline->text().trimmed().isEmpty()) << outline->text().toStdString();
    dlg.show();
    GrabImage(&dlg).save(QStringLiteral("/tmp/halvorn-talks-no-outline-date.png"));
    // Back to a dated talk: the empty display must not stick to the control.
    list->setCurrentRow(1);
    EXPECT_EQ(outline->text(), QStringLiteral("November 2022"));
}

// A hit is a field, not a talk. Searching for "o" passes talk 7, stops at the title of talk 12,
// then at its note "old", and then at the title of talk 30. The selected number therefore stays at
// 12 for two hits.
TEST_F(PublicTalksWindows, FindWalksTheListedTalks)
{
    CPublicTalksDatabaseDlg dlg;
    ASSERT_TRUE(dlg.Create(nullptr));
    TalkSearch search;
    search.text = u"o";
    search.textMatchMode = 1;
    ASSERT_TRUE(dlg.RunFind(search));
    EXPECT_EQ(dlg.GetSelectedTalkNumber(), 12) << "from the selected row on, Mercy has no o";
    ASSERT_TRUE(dlg.OnFindNext());
    EXPECT_EQ(dlg.GetSelectedTalkNumber(), 12) << "then its note";
    ASSERT_TRUE(dlg.OnFindNext());
    EXPECT_EQ(dlg.GetSelectedTalkNumber(), 30);
    // Talk 99 is not in the titles. The message quotes the number just as it would quote a
    // searched text.
    TalkSearch number;
    number.kind = TalkSearch::Number;
    number.number = 99;
    EXPECT_FALSE(dlg.RunFind(number));
    EXPECT_EQ(dlg.GetNotFoundText(), CString(u"Cannot find \"99\""));
}

TEST_F(PublicTalksWindows, FindDialogSearchesTheTalksAndSaysWhatItCannotFind)
{
    CPublicTalksDatabaseDlg dlg;
    ASSERT_TRUE(dlg.Create(nullptr));
    dlg.show();
    dlg.OnCommand(ID_PTDB_FIND);
    CMyFindDialog* find = dlg.GetFindDialog();
    ASSERT_TRUE(find);
    EXPECT_TRUE(find->isVisible());
    // Giving the command again must return to the open dialog. A second one would leave two
    // dialogs steering one selection.
    dlg.OnCommand(ID_PTDB_FIND);
    EXPECT_EQ(dlg.GetFindDialog(), find) << "one find dialog per window";

    // Searches the way a user does. The old text is selected first so that typing replaces it, and
    // pending events are handled so that the result is there when the caller looks.
    const auto search = [&](const QString& text) {
        auto* edit = find->GetDlgItemAs<QLineEdit>(IDC_DBFIND_TEXT);
        edit->selectAll();
        QTest::keyClicks(edit, text);
        find->GetDlgItemAs<QPushButton>(IDC_DBFIND_NEXT)->click();
        QApplication::processEvents();
    };
    search(QStringLiteral("o"));
    EXPECT_EQ(dlg.GetSelectedTalkNumber(), 12);
    // Pressing the button with the text unchanged goes on from the last hit and does not start
    // again.
    find->GetDlgItemAs<QPushButton>(IDC_DBFIND_NEXT)->click();
    QApplication::processEvents();
    find->GetDlgItemAs<QPushButton>(IDC_DBFIND_NEXT)->click();
    QApplication::processEvents();
    EXPECT_EQ(dlg.GetSelectedTalkNumber(), 30) << "Find Next continues: the note of 12, then 30";
    search(QStringLiteral("zzz"));
    EXPECT_EQ(find->GetStatusText(), CString(u"Cannot find \"zzz\""));
    EXPECT_EQ(dlg.GetSelectedTalkNumber(), 30) << "the selection stays";

    find->GetDlgItemAs<QPushButton>(IDC_DBFIND_CLOSE)->click();
    // A closed dialog that is deleted later goes away when its delete event is delivered, which
    // processEvents need not do here. Once it is delivered, the window must no longer report a
    // dialog, and the pointer held here must not be used.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(dlg.GetFindDialog());
}

TEST_F(PublicTalksWindows, SetupModesAndDateFormats)
{
    ScriptedMessageBoxes boxes;
    // These two values belong to modes that are not in use when OK is pressed. They are chosen to
    // differ from what the other pages show, so that an overwrite would be seen below.
    m_files.App().WriteProfileInt(u"Options", u"TalkReportSetup_SortBy", 3);
    m_files.App().WriteProfileInt(u"Options", u"TalkReportSetup_MinimumReviewYear", 2020);
    CPublicTalksSetupDlg dlg;
    ASSERT_TRUE(dlg.Create(nullptr));
    ASSERT_EQ(dlg.Tabs()->count(), 3);
    EXPECT_EQ(dlg.Tabs()->tabText(1), QStringLiteral("Annual Review"));
    // The stored value 3 is the sort by last date.
    EXPECT_EQ(dlg.Page(0)->IsDlgButtonChecked(IDC_PTSU_SORT_LAST), BST_CHECKED);
    // The review years were not read in List mode: first and last entries are chosen.
    dlg.OnCommand(IDC_PTSU_REVIEW);
    EXPECT_EQ(dlg.Tabs()->currentIndex(), 1);
    auto* minimum = dlg.Page(1)->GetDlgItemAs<CComboBox>(IDC_PTSU_MIN_YEAR);
    auto* maximum = dlg.Page(1)->GetDlgItemAs<CComboBox>(IDC_PTSU_MAX_YEAR);
    // With the clock in 2026 the entries are 2024, 2025 and 2026. The first is chosen as the
    // minimum and the last as the maximum.
    ASSERT_EQ(minimum->GetCount(), 3) << "two years back to this year without any history";
    EXPECT_EQ(minimum->GetLBText(minimum->GetCurSel()), CString(u"2024"));
    EXPECT_EQ(maximum->GetLBText(maximum->GetCurSel()), CString(u"2026"));
    // The other direction: before, the mode button moved the tab, and now the tab has to move the
    // mode button.
    dlg.Tabs()->setCurrentIndex(2);
    EXPECT_EQ(dlg.GetCheckedRadioButton(IDC_PTSU_LIST, IDC_PTSU_SUMMARY), IDC_PTSU_SUMMARY);

    // A typed format that equals a predefined one selects it; entry 0 empties the format.
    dlg.CheckDlgButton(IDC_PTSU_USE_CUSTOM_DATE, BST_CHECKED);
    dlg.OnCommand(IDC_PTSU_USE_CUSTOM_DATE);
    auto* formats = dlg.GetDlgItemAs<QComboBox>(IDC_PTSU_DATE_FORMATS);
    // Matching goes by the text itself: what is typed is looked up among the predefined formats,
    // and the entry at the same position becomes the current one.
    dlg.SetDlgItemText(IDC_PTSU_CUSTOM_DATE, CString(DateFormats[3]));
    EXPECT_EQ(formats->currentIndex(), 3);
    EXPECT_TRUE(dlg.GetDlgItemText(IDC_PTSU_SAMPLE).ToQString().startsWith(QStringLiteral("Sample: ")));
    // No predefined format equals this text, so the list falls back to entry 0. The text must stay
    // as typed all the same, as the sample shows.
    dlg.SetDlgItemText(IDC_PTSU_CUSTOM_DATE, u"%Y");
    EXPECT_EQ(formats->currentIndex(), 0);
    EXPECT_EQ(dlg.GetDlgItemText(IDC_PTSU_SAMPLE), CString(u"Sample: 2026"));
    // The list is on entry 0 already, so setting it changes nothing. It is the signal of a
    // deliberate choice that empties the format.
    formats->setCurrentIndex(0);
    emit formats->activated(0);
    EXPECT_TRUE(dlg.GetDlgItemText(IDC_PTSU_CUSTOM_DATE).IsEmpty());

    // OK in Summary mode stores the summary years and leaves the list's values alone.
    dlg.OnCommand(IDOK);
    // The stored mode is the position of the tab: 2 is Summary.
    EXPECT_EQ(m_files.App().GetProfileInt(u"Options", u"TalkReportSetup_ReportMode", -1), 2);
    EXPECT_EQ(m_files.App().GetProfileInt(u"Options", u"TalkReportSetup_MinimumSummaryYear", -1), 2024);
    EXPECT_EQ(m_files.App().GetProfileInt(u"Options", u"TalkReportSetup_SortBy", -1), 3);
    // The page offered 2024 as its minimum, yet the stored 2020 has to survive, because OK was
    // pressed in another mode.
    EXPECT_EQ(m_files.App().GetProfileInt(u"Options", u"TalkReportSetup_MinimumReviewYear", -1), 2020);
    EXPECT_EQ(m_files.App().GetProfileInt(u"Options", u"TalkReportSetup_UseCustomDate", -1), 1);

    // The writer a never-shown setup gives the report viewer uses the stored mode.
    const CPublicTalksSetupDlg stored;
    const CString xml = CString(m_files.Data()) + u"report.xml";
    ASSERT_TRUE(stored.WriteReportXml(xml, u"TalkDB--Public Talk Report"));
    tinyxml2::XMLDocument document;
    ASSERT_EQ(document.LoadFile(xml.ToQString().toUtf8().constData()), tinyxml2::XML_SUCCESS);
    EXPECT_STREQ(document.FirstChildElement("PublicTalkDatabaseReport")->FirstChildElement("Settings")->FirstChildElement("ReportMode")->GetText(),
                 "Summary");
}

// A local SMTP server (aiosmtpd) without TLS that takes mail without a login.
class LocalSmtpServer
{
public:
    // Starts the script with its mode and the folder for its mail, and reads the port from the
    // first line it prints. If nothing comes within 30 seconds the port stays 0, which the tests
    // check before they send.
    explicit LocalSmtpServer(const char* mode = "plain")
    {
        // The script's error output goes straight to the test's own, while its standard output is
        // kept apart for the port number.
        m_process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        m_process.start(QStringLiteral("/usr/bin/python3"),
                        {QStringLiteral(HALVORN_FIXTURES_DIR "/mail/smtp_server.py"), QString::fromLatin1(mode), m_out.path()});
        if (m_process.waitForReadyRead(30000))
            m_port = m_process.readLine().trimmed().toInt();
    }
    // Waiting after the kill lets the process end before the folder it writes to is removed.
    ~LocalSmtpServer()
    {
        m_process.kill();
        m_process.waitForFinished(5000);
    }
    int Port() const { return m_port; }
    // Looks for a file with this ending 150 times at 20 ms intervals, about three seconds in all,
    // and returns empty bytes if none turns up. The first file by name is taken, so it suits a
    // server that receives a single mail.
    QByteArray WaitForMail(const char* suffix) const
    {
        for (int i = 0; i < 150; ++i) {
            const QStringList found = QDir(m_out.path()).entryList({QStringLiteral("*") + QLatin1String(suffix)}, QDir::Files);
            if (!found.isEmpty())
                return ServicesTestEnvironment::ReadBytes(m_out.filePath(found.front()));
            QThread::msleep(20);
        }
        return QByteArray();
    }

private:
    // Declared before the process so that it is destroyed after it, and the folder outlives its
    // writer.
    QTemporaryDir m_out;
    QProcess m_process;
    int m_port = 0;
};

// The sender's account, sending through the local server without a login.
void SendThrough(CHalvornApp& app, const LocalSmtpServer& server)
{
    app.WriteProfileString(u"Options", u"Email_Name", u"Brother Sender");
    app.WriteProfileString(u"Options", u"Email_EmailAddress", u"sender@example.org");
    app.WriteProfileString(u"Options", u"Email_SMTPHost", u"127.0.0.1");
    app.WriteProfileInt(u"Options", u"Email_Port", server.Port());
    // The value 0 means no encryption. No user name is set, so no login is tried; a test that
    // wants one adds the name itself.
    app.WriteProfileInt(u"Options", u"Email_EncryptionType", 0);
}

// The correction window of talk 7.
void OpenCorrection(CPublicTalksSubmitUpdate& dlg, PublicTalkTitles& talks)
{
    // Number and talk have to be set before Create, which fills the controls from them.
    dlg.m_nTalkNumber = 7;
    dlg.m_talk = talks[7];
    ASSERT_TRUE(dlg.Create(nullptr));
}

// Keeps the text of the first log viewer that opens and closes it; the sending progress window may
// come first on a busy machine.
void KeepLogText(CString& text)
{
    // This only registers the action and returns at once. It must be called before the step that
    // opens the log, and the text has to outlive that step because it is held by reference.
    WhenModalShownMatching([](QWidget* w) { return qobject_cast<CLogDlg*>(w) != nullptr; },
                           [&text](QWidget* w) {
                               // Copied before the viewer is closed in the next step.
                               text = qobject_cast<CLogDlg*>(w)->m_strText;
                               static_cast<QDialog*>(w)->done(IDOK);
                           },
                           30000);
}

// First a mail that goes through, then one that is refused. Together they show that the window
// closes after a sent mail and keeps the typed text otherwise.
TEST_F(PublicTalksWindows, CorrectionMailReachesTheServerOrStaysOpen)
{
    LocalSmtpServer server;
    ASSERT_GT(server.Port(), 0);
    // The mail goes to this address, so it is written before the first correction window is
    // opened.
    ServicesTestEnvironment::WriteBytes(m_files.Data() + QStringLiteral("../../installed/Product.ini"),
                                        "[Product]\nSupportEmail=support@example.org\n");
    CHalvornApp& app = m_files.App();
    SendThrough(app, server);

    ScriptedMessageBoxes boxes;
    PublicTalkTitles talks;
    talks.Load(false, false);
    {
        CPublicTalksSubmitUpdate dlg;
        OpenCorrection(dlg, talks);
        EXPECT_EQ(dlg.GetDlgItemText(IDC_PTSUB_LANGUAGE), CString(u"English (English)"));
        EXPECT_EQ(dlg.GetDlgItemAs<CComboBox>(IDC_PTSUB_CATEGORY)->GetLBText(dlg.GetDlgItemAs<CComboBox>(IDC_PTSUB_CATEGORY)->GetCurSel()),
                  CString(u"Bible and God"));
        // Holds characters with a special meaning in XML, so that the entry built for the mail has
        // something to escape.
        dlg.SetDlgItemText(IDC_PTSUB_THEME, u"Mercy & \"justice\"");
        dlg.SetDlgItemText(IDC_PTSUB_MESSAGE, u"Announced by the branch");
        dlg.show();
        dlg.OnCommand(IDOK);
        // The server writes the message and its recipients to separate files. The recipients must
        // include the sender, who gets a copy, and the support address.
        const QByteArray mail = server.WaitForMail(".eml");
        const QByteArray rcpt = server.WaitForMail(".rcpt");
        EXPECT_TRUE(rcpt.contains("support@example.org") && rcpt.contains("sender@example.org")) << rcpt.toStdString();
        EXPECT_TRUE(mail.contains("Subject: Updated Public Talk information")) << mail.toStdString();
        EXPECT_TRUE(mail.contains("Cc: "));
        EXPECT_TRUE(boxes.asked.contains(QStringLiteral("Updated outline information sent!"))) << boxes.asked.join(u'\n').toStdString();
        EXPECT_FALSE(dlg.isVisible());
    }

    // A login without encryption is refused: the log is shown and the window keeps the text.
    app.WriteProfileString(u"Options", u"Email_UserName", u"brother");
    // Forget the success message of the first mail, or the last check below would find it.
    boxes.asked.clear();
    CPublicTalksSubmitUpdate dlg;
    OpenCorrection(dlg, talks);
    dlg.SetDlgItemText(IDC_PTSUB_MESSAGE, u"Typed with care");
    dlg.show();
    CString logText;
    // Set up before sending, as the log viewer opens during the command and waits to be closed.
    KeepLogText(logText);
    dlg.OnCommand(IDOK);
    EXPECT_FALSE(dlg.GetLastError().IsEmpty());
    EXPECT_TRUE(logText.Find(dlg.GetLastError()) >= 0) << "the log shows the reason";
    EXPECT_TRUE(dlg.isVisible());
    EXPECT_EQ(dlg.GetDlgItemText(IDC_PTSUB_MESSAGE), CString(u"Typed with care"));
    EXPECT_FALSE(boxes.asked.contains(QStringLiteral("Updated outline information sent!")));
}

TEST_F(PublicTalksWindows, CorrectionMailWhoseConnectionDoesNotCloseCleanlyShowsTheLine)
{
    // In this mode the mail is accepted and the trouble comes when the connection ends, so sending
    // and closing can be told apart.
    LocalSmtpServer server("plain-badquit");
    ASSERT_GT(server.Port(), 0);
    SendThrough(m_files.App(), server);
    ScriptedMessageBoxes boxes;
    PublicTalkTitles talks;
    talks.Load(false, false);
    CPublicTalksSubmitUpdate dlg;
    OpenCorrection(dlg, talks);
    dlg.show();
    CString logText;
    KeepLogText(logText);
    QTest::mouseClick(dlg.GetDlgItemAs<QAbstractButton>(IDOK), Qt::LeftButton);
    // Compared as a whole: the log may hold this one line and nothing else.
    EXPECT_EQ(logText, CString(u"Connection to SMTP server not closed cleanly.\r\n"));
    EXPECT_FALSE(boxes.asked.contains(QStringLiteral("Updated outline information sent!")));
    EXPECT_FALSE(server.WaitForMail(".eml").isEmpty());
    // The counterpart of the refused login, where the window stays open. Here a second try would
    // send the same mail twice.
    EXPECT_FALSE(dlg.isVisible()) << "the mail went out: the window closes";
}

TEST_F(PublicTalksWindows, SubmitNeedsACategory)
{
    CPublicTalksSubmitUpdate dlg;
    dlg.m_nTalkNumber = 7;
    // An index of -1 is no category, so the window opens with nothing chosen and sending is
    // blocked.
    dlg.m_talk.CategoryIndex = -1;
    ASSERT_TRUE(dlg.Create(nullptr));
    EXPECT_FALSE(dlg.GetDlgItem(IDOK)->isEnabled());
    auto* combo = dlg.GetDlgItemAs<CComboBox>(IDC_PTSUB_CATEGORY);
    combo->SetCurSel(0);
    // Setting the index in code does not tell the window of a choice. This signal does, and it
    // enables the button.
    emit combo->activated(0);
    EXPECT_TRUE(dlg.GetDlgItem(IDOK)->isEnabled());
}

}  // namespace public_talks_windows_test

namespace public_talks_windows_test {

TEST_F(PublicTalksWindows, LookLightAndDark)
{
    ScriptedMessageBoxes boxes;
    for (const bool dark : {false, true}) {
        // The look is set before the windows are made. As they are declared after it, they are
        // also destroyed before it is taken back at the end of the round.
        ScopedUiLook look(dark);
        std::vector<std::unique_ptr<DarkModeTools::CDarkModeDialogEx>> windows;
        windows.push_back(std::make_unique<CPublicTalksDatabaseDlg>());
        windows.push_back(std::make_unique<CPublicTalksSetupDlg>());
        auto submit = std::make_unique<CPublicTalksSubmitUpdate>();
        // Category 0 gives this window a valid choice, so it is shown in its usual state.
        submit->m_talk.CategoryIndex = 0;
        windows.push_back(std::move(submit));
        for (const auto& window : windows) {
            ASSERT_TRUE(window->Create(nullptr));
            window->show();
            // Lets layout and painting finish, so that the clipping check and the picture see the
            // final window.
            QApplication::processEvents();
            ExpectNothingClipped(window.get());
            const QImage image = GrabImage(window.get());
            image.save(QStringLiteral("/tmp/halvorn-talks-%1-%2.png").arg(window->GetTemplateId()).arg(dark ? "dark" : "light"));
            // A pixel close to the lower left corner, where the background is expected. Lightness
            // runs from 0 to 255, and the wide gap between the limits 80 and 180 keeps a
            // half-changed look from passing as either.
            const int lightness = PixelAt(image, 3, image.height() - 3).lightness();
            if (dark)
                EXPECT_LT(lightness, 80) << window->GetTemplateId();
            else
                EXPECT_GT(lightness, 180) << window->GetTemplateId();
        }
    }
}

}  // namespace public_talks_windows_test

namespace public_talks_windows_test {

// The Gmail road: the tools program gets each text as its own argument, quotes as typed.
TEST_F(PublicTalksWindows, CorrectionThroughTheToolsProgram)
{
    const QString record = m_files.Data() + QStringLiteral("fake.record");
    qputenv("HALVORN_FAKE_RECORD", QFile::encodeName(record));
    CHalvornApp& app = m_files.App();
    // The program path and the switch below together send the mail through the program. No SMTP
    // host or port is set here, so the other road could not deliver it.
    app.WriteProfileString(u"Options", u"HLVNToolsProgramPath", CString(QStringLiteral(HALVORN_FAKE_PROGRAM)));
    app.WriteProfileInt(u"Options", u"Email_ConnectToGoogle", 1);
    app.WriteProfileString(u"Options", u"Email_Name", u"Brother Sender");
    app.WriteProfileString(u"Options", u"Email_EmailAddress", u"sender@example.org");
    ScriptedMessageBoxes boxes;
    PublicTalkTitles talks;
    talks.Load(false, false);
    CPublicTalksSubmitUpdate dlg;
    dlg.m_nTalkNumber = 12;
    dlg.m_talk = talks[12];
    ASSERT_TRUE(dlg.Create(nullptr));
    // Quotes are what a command line put together as one string would break on. Passed as a
    // separate argument, they need no escaping.
    dlg.SetDlgItemText(IDC_PTSUB_THEME, u"Hope \"for\" the world");
    dlg.show();
    dlg.OnCommand(IDOK);
    EXPECT_FALSE(dlg.isVisible());
    // Taken back so that programs started by later tests do not inherit it.
    qunsetenv("HALVORN_FAKE_RECORD");
    const QByteArray line = ServicesTestEnvironment::ReadBytes(record);
    EXPECT_TRUE(line.startsWith("started gmail --log ")) << line.toStdString();
    // The record joins the arguments with spaces, so sender and subject, which hold spaces
    // themselves, appear without quotes around them.
    EXPECT_TRUE(line.contains(" -f Brother Sender <sender@example.org> -s Updated Public Talk information -b ")) << line.toStdString();
    EXPECT_TRUE(line.contains("Theme: Hope \"for\" the world")) << "quotes arrive as typed";
    // The same title appears twice in the body: once as plain text for a reader, with its quotes
    // untouched, and once inside the XML entry, where they have to be escaped.
    EXPECT_TRUE(line.contains("&quot;for&quot;")) << "the entry is escaped XML";
    EXPECT_TRUE(boxes.asked.contains(QStringLiteral("Updated outline information sent!")));
}

}  // namespace public_talks_windows_test
