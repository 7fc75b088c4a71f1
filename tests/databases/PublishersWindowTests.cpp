// The publishers database window through the main window, its commands and the tools program, the
// field service group manager, the database options and the exchange helpers.
#include "app/HalvornDlg.h"
#include "app/core/MainWindowRules.h"
#include "databases/DatabaseOptionsDlg.h"
#include "databases/DDXHelpers.h"
#include "databases/FieldServiceGroupManagerDlg.h"
#include "databases/PublishersDatabaseDlg.h"
#include "platform/afx/StringTable.h"
#include "resources/dialogs/PublisherDatabaseTemplates.h"
#include "rota/editor/core/AssignmentTypes.h"
#include "services/Languages.h"
#include "services/ProcessRunner.h"
#include "services/ToolsAccess.h"
#include "toolslib/ToolsLibrary.h"
#include "ui/ComboBox.h"
#include "ui/DarkModeCheckListBox.h"
#include "ui/GridCtrl.h"
#include "ui/MessageRouting.h"
#include "ui/PropertyGrid.h"

#include "services/ServicesTestSupport.h"
#include "toolslib/ToolsTestSupport.h"
#include "ui/LookupWindowLines.h"
#include "ui/UiTestSupport.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QHeaderView>
#include <QKeyEvent>
#include <QScrollBar>
#include <QTest>
#include <QWheelEvent>

namespace {

using ToolsLib::CToolsLibrary;
using ToolsLib::PublisherPtr;

// Runs each test in its own services environment, with a tools library opened on the publisher
// database file in that environment's app data folder. The app object and the fixture share the
// library, so windows and checks work on the same publishers. Calling OpenLibrary again in the
// middle of a test replaces it with one read from the file, which is how the tests tell what was
// stored from what was merely held in memory.
class PublishersWindowTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The folder has to exist before the library opens its file in it and before tests write
        // history files beside that file. mkpath also succeeds when the folder is already there.
        QDir().mkpath(GetAppDataFolder().ToQString());
        OpenLibrary();
        SetProcessRunnerUi({});
    }
    void TearDown() override
    {
        // These hooks are static, so they outlive the test that set them. Several are lambdas that
        // capture a test's local variables by reference, and one left in place would reach into a
        // finished stack frame during the next test. A new hook used by a test needs its reset
        // here as well.
        CPublishersDatabaseDlg::SetFilePrompt(nullptr);
        CPublishersDatabaseDlg::SetChildRunner(nullptr);
        CPublishersDatabaseDlg::SetFolderPrompt(nullptr);
        CPublishersDatabaseDlg::SetClmOptionsPrompt(nullptr);
        CFieldServiceGroupManagerDlg::SetNamePrompt(nullptr);
        CPublishersDatabaseDlg::SetCustomAssignmentsDialog(nullptr);
        SetProcessRunnerUi({});
    }
    // Builds a fresh library object and hands it to both the fixture and the app, so that Find and
    // the windows opened afterwards look at the same one. The log file is set before the database
    // is opened, so it is in place if opening has something to log.
    void OpenLibrary()
    {
        auto tools = std::make_shared<CToolsLibrary>();
        tools->SetLogFile(CString(env.Root() + QStringLiteral("/tools.log")));
        tools->OpenPublisherDatabase(CString(DatabasePath()));
        library = tools;
        env.App().m_pToolsLibrary = library;
    }
    // The file name is appended directly, which relies on the folder string ending in a separator.
    // History below depends on the same thing.
    QString DatabasePath() const { return GetAppDataFolder().ToQString() + QStringLiteral("HLVN_PublisherDatabase.XML"); }
    // Gives back an empty pointer when the name is not in the library, because the result of the
    // lookup itself is not looked at. Tests use that to check a deletion; a caller that
    // dereferences the result must know that the name is there.
    PublisherPtr Find(const char16_t* name)
    {
        PublisherPtr p;
        ToolsFindPublisher(library, CString(name), p);
        return p;
    }
    // Takes serving before appointed but passes appointed on first, so keep the swap in mind when
    // adding calls: Add(u"Ann", 0, 1, 2) means gender 0, serving 1, appointed 2. Gender is 0 for a
    // brother and 1 for a sister, the same numbers as the positions in the window's gender box.
    void Add(const char16_t* name, int gender, int serving, int appointed)
    {
        ToolsAddPublisher(library, CString(name), CString(), gender, appointed, serving, false, true, true);
    }
    static QString History(const QString& which)
    {
        return GetAppDataFolder().ToQString() + which;
    }

    // Declared before the library so that it is built first and destroyed last; the library's
    // files and the app that points to it live in this environment.
    ServicesTestEnvironment env;
    IToolsLibraryPtr library;
};

// Drives a shown publishers window.
struct PublishersWindowDriver
{
    CPublishersDatabaseDlg& d;
    QListWidget* List() const { return d.GetNameList(); }
    // Reads the rows as they stand in the list, in their shown order. After a filter, a search or
    // a change of Display these are the visible names, not all the publishers the library holds.
    QStringList Names() const
    {
        QStringList names;
        for (int i = 0; i < List()->count(); ++i)
            names << List()->item(i)->text();
        return names;
    }
    bool Enabled(int id) const { return d.GetDlgItem(id)->isEnabled(); }
    // QAbstractButton::click does nothing on a disabled button and reports nothing either. That is
    // why tests check Enabled first where a greyed button would make the next steps meaningless.
    void Click(int id) const { d.GetDlgItemAs<QAbstractButton>(id)->click(); }
    // A line edit gets real key events, so the window sees an edit by the user and not a text set
    // by the program. The old text is selected first, so the typing replaces it. A plain text box
    // has its whole contents replaced in one go, which still raises its change signal. An id that
    // belongs to neither kind is passed over without a word.
    void Type(int id, const QString& text) const
    {
        if (auto* edit = d.GetDlgItemAs<QLineEdit>(id)) {
            edit->selectAll();
            // keyClicks with an empty string would send no key at all and leave the selected old
            // text standing, so clearing a field needs a Backspace on the selection.
            if (text.isEmpty())
                QTest::keyClick(edit, Qt::Key_Backspace);
            else
                QTest::keyClicks(edit, text);
        } else if (auto* notes = d.GetDlgItemAs<QPlainTextEdit>(id)) {
            notes->setPlainText(text);
        }
    }
    // Qt keeps the activated signal for choices made by the user; setCurrentIndex does not raise
    // it. It is emitted by hand so that a handler connected to it runs, even when the index was
    // already the current one.
    void Choose(int id, int index) const
    {
        auto* combo = d.GetDlgItemAs<QComboBox>(id);
        combo->setCurrentIndex(index);
        emit combo->activated(index);
    }
    // Requires exactly one row with this name, so a name hidden by a filter fails here. ASSERT_EQ
    // returns from this helper alone: the calling test records the failure but carries on with the
    // old selection.
    void Select(const QString& name) const
    {
        const QList<QListWidgetItem*> found = List()->findItems(name, Qt::MatchExactly);
        ASSERT_EQ(found.size(), 1) << name.toStdString();
        List()->setCurrentItem(found.front());
    }
    // The grid row of a label.
    int Row(const char16_t* label) const
    {
        CGridCtrl* grid = d.GetGrid();
        // Row 0 holds the headings, so the search starts at 1 and a row that is found is positive.
        // With -1 for a missing label, callers can test both with "greater than 0". Of two rows
        // with the same label the first is returned.
        for (int row = 1; row < grid->GetRowCount(); ++row) {
            if (grid->GetItemText(row, 0) == CString(label))
                return row;
        }
        return -1;
    }
    // Raises the grid's clicked signal for the row instead of sending a mouse press, so the row
    // does not have to be scrolled into view first.
    void Tick(const char16_t* label) const
    {
        CGridCtrl* grid = d.GetGrid();
        const int row = Row(label);
        ASSERT_GT(row, 0);
        emit grid->clicked(grid->GetModel()->index(row, 0));
    }
};

// Takes thirty publishers through the whole life of a record: entered in the window, loaded again,
// filtered, renamed, deleted, and at last read back from the file by a new library. The window is
// opened by the main window's command, so that route is tested too.
TEST_F(PublishersWindowTest, ThirtyPublishersThroughTheMainWindowRenameAndDelete)
{
    ASSERT_TRUE(IsCommandScreenAvailable(MainCmd::Publishers));
    // The names are chosen to catch a careless rename. "Brother 30" begins with "Brother 3", so
    // replacing text instead of whole names would turn it into "Brother Three0" when "Brother 3"
    // is renamed. "Sister 4" is there to be deleted.
    const QByteArray history = "<AssignHistory><Week><Chairman>Brother 3</Chairman><Reader>Brother 30</Reader>"
                               "<Prayer>Sister 4</Prayer></Week></AssignHistory>";
    ServicesTestEnvironment::WriteBytes(History(QStringLiteral("AssignHistory.XML")), history);
    ServicesTestEnvironment::WriteBytes(History(QStringLiteral("ForeignAssignHistory.XML")), history);
    CHalvornDlg main;
    main.Create(nullptr);
    main.show();
    ScriptedMessageBoxes boxes;
    bool ran = false;
    // Armed before the command is sent, because the command runs the dialog's modal loop and comes
    // back only after the dialog has closed. Everything that drives the window therefore has to
    // happen inside this lambda; the other tests here follow the same pattern around DoModal.
    WhenModalShown([&](QWidget* shown) {
        auto* dialog = dynamic_cast<CPublishersDatabaseDlg*>(shown);
        ASSERT_TRUE(dialog);
        PublishersWindowDriver w{*dialog};
        // An empty database: only Add works.
        EXPECT_TRUE(w.Names().isEmpty());
        EXPECT_FALSE(w.Enabled(IDC_PUBDB_DISPLAY));
        EXPECT_FALSE(w.Enabled(IDC_PUBDB_NAME));
        EXPECT_TRUE(w.Enabled(IDC_PUBDB_ADD));
        // Row n of this list stands for the day n days from today, so row 0 is today and row 3 is
        // three days ahead. A ticked day is one on which the publisher is available.
        auto* dates = dialog->GetDlgItemAs<DarkModeTools::CDarkModeCheckListBox>(IDC_PUBDB_DATES);
        EXPECT_EQ(dates->GetCount(), 366);
        for (int i = 1; i <= 30; ++i) {
            // Multiples of 3 are brothers, and of the rest the even numbers are sisters. Thus 3, 6
            // and 30 are brothers although two of them are even, 4 is a sister, and the thirty
            // come out as twenty brothers and ten sisters. The names used further down depend on
            // this.
            const bool sister = i % 3 == 0 ? false : i % 2 == 0;
            w.Click(IDC_PUBDB_ADD);
            // Add puts the window into editing at once: Apply is offered before a letter is typed,
            // and the list is greyed so that the selection cannot move away from a half-entered
            // publisher.
            EXPECT_TRUE(w.Enabled(IDC_PUBDB_APPLY));
            EXPECT_FALSE(w.Enabled(IDC_PUBDB_LIST));
            w.Type(IDC_PUBDB_NAME, QStringLiteral("%1 %2").arg(sister ? "Sister" : "Brother").arg(i));
            w.Choose(IDC_PUBDB_GENDER, sister ? 1 : 0);
            w.Choose(IDC_PUBDB_SERVING, i % 4);
            if (!sister) {
                w.Choose(IDC_PUBDB_APPOINTED, i % 3);
                w.Tick(u"Midweek Prayer");
            }
            w.Tick(u"Student \u2014 Bible Reading");
            if (i % 5 == 0)
                w.Click(IDC_PUBDB_FOREIGN_GROUP);
            // Number 7 is made different on purpose: weekend off and one day unticked. Both are
            // checked first in the window and then in the reopened file, where the unticked row 3
            // must be the one unavailable date.
            if (i == 7)
                w.Click(IDC_PUBDB_WEEKEND);
            if (i == 7)
                dates->SetCheck(3, 0);
            ASSERT_TRUE(w.Enabled(IDC_PUBDB_APPLY));
            w.Click(IDC_PUBDB_APPLY);
            // Apply going grey is the sign that the edit was stored. After a refusal it stays
            // enabled, as the rename below shows, so this check fails for the very publisher whose
            // entry was turned down, and the number names him.
            EXPECT_FALSE(w.Enabled(IDC_PUBDB_APPLY)) << i;
        }
        EXPECT_EQ(w.Names().size(), 30);
        EXPECT_TRUE(dialog->m_bPublishersChanged);
        // The picture is for a person to look at. The result of save is not checked, so a folder
        // that cannot be written does not fail the test.
        GrabImage(dialog).save(QStringLiteral("/tmp/halvorn-publishers-light.png"));

        // Loading a publisher shows it and does not start editing.
        w.Select(QStringLiteral("Brother 7"));
        EXPECT_FALSE(w.Enabled(IDC_PUBDB_APPLY));
        EXPECT_EQ(dialog->GetDlgItemText(IDC_PUBDB_NAME), CString(u"Brother 7"));
        EXPECT_EQ(dialog->IsDlgButtonChecked(IDC_PUBDB_WEEKEND), 0u);
        EXPECT_EQ(dates->GetCheck(3), 0);
        EXPECT_EQ(dates->GetCheck(4), 1);
        CGridCtrl* grid = dialog->GetGrid();
        // Image 2 marks a ticked row and image 1 an unticked one: the midweek prayer was ticked
        // for the brothers in the loop above, and "Sound" was ticked for nobody.
        EXPECT_EQ(grid->GetModel()->GetItemImage(w.Row(u"Midweek Prayer"), 0), 2);
        EXPECT_EQ(grid->GetModel()->GetItemImage(w.Row(u"Sound"), 0), 1);

        // Filter "Sister" + "Elder": sisters and elders only.
        dialog->ToggleFilter(ID_FILTER_SISTER);
        // The two filters widen each other, and a name passes if it meets either. Of the thirty,
        // ten are sisters, and the brothers with i % 3 equal to 2, which are 5, 11, 17, 23 and 29,
        // got appointment 2, so fifteen names qualify.
        dialog->ToggleFilter(ID_FILTER_ELDER);
        for (const QString& name : w.Names()) {
            const PublisherPtr p = Find(CString(name).GetString());
            EXPECT_TRUE(p->GetGender() == 1 || p->GetAppointment() == 2) << name.toStdString();
        }
        EXPECT_LT(w.Names().size(), 30);
        dialog->ClearFilter();
        EXPECT_EQ(w.Names().size(), 30);

        // Rename: refused onto a listed name, then carried into both histories.
        w.Select(QStringLiteral("Brother 3"));
        w.Type(IDC_PUBDB_NAME, QStringLiteral("Sister 4"));
        w.Click(IDC_PUBDB_APPLY);
        EXPECT_TRUE(boxes.asked.contains(QStringLiteral("This publisher already exists in the database!")));
        EXPECT_TRUE(w.Enabled(IDC_PUBDB_APPLY)) << "still editing";
        // The refused edit is still open, so a new name can be typed straight over the taken one
        // without selecting the publisher again.
        w.Type(IDC_PUBDB_NAME, QStringLiteral("Brother Three"));
        w.Click(IDC_PUBDB_APPLY);
        EXPECT_TRUE(w.Names().contains(QStringLiteral("Brother Three")));
        EXPECT_FALSE(w.Names().contains(QStringLiteral("Brother 3")));

        // Delete: the marker in both histories, the next name selected.
        w.Select(QStringLiteral("Sister 4"));
        // The answer has to be queued before the click, because the question is asked and answered
        // while the click is still being handled.
        boxes.answers.push_back(IDYES);
        w.Click(IDC_PUBDB_DELETE);
        EXPECT_FALSE(w.Names().contains(QStringLiteral("Sister 4")));
        EXPECT_FALSE(dialog->GetSelectedName().IsEmpty());
        // Set as the last check passes. An ASSERT that fails in the lambda returns from the lambda
        // alone, so the test body looks at this flag to learn whether the steps ran to their end.
        ran = true;
        dialog->EndDialog(IDCANCEL);
    });
    main.OnCommand(MainCmd::Publishers);
    ASSERT_TRUE(ran);

    // Reopened from the file: all there.
    OpenLibrary();
    CStringArray names;
    ToolsGetPublisherNames(library, names, 0, 0, CString(), -1);
    // Thirty were entered and one deleted; the rename changes a name but not the count. The call
    // reads from the library opened just above, so the number is that of the file.
    EXPECT_EQ(names.GetSize(), 29);
    const PublisherPtr seven = Find(u"Brother 7");
    ASSERT_TRUE(seven);
    EXPECT_FALSE(seven->GetAvailability()->GetWeekend());
    EXPECT_EQ(seven->GetAvailability()->GetUnavailableDates().size(), 1u);
    EXPECT_TRUE(seven->HasAssignment(0x40, -1));
    EXPECT_TRUE(seven->HasAssignment(0x40000, -1));
    ASSERT_TRUE(Find(u"Brother 15"));
    EXPECT_TRUE(Find(u"Brother 15")->GetAssignedToForeignGroup());
    for (const QString& file : {QStringLiteral("AssignHistory.XML"), QStringLiteral("ForeignAssignHistory.XML")}) {
        const QByteArray text = ServicesTestEnvironment::ReadBytes(History(file));
        EXPECT_TRUE(text.contains("<Chairman>Brother Three</Chairman>"));
        EXPECT_TRUE(text.contains("<Reader>Brother 30</Reader>"));
        // A deleted publisher's history entry stays in place with a marker instead of the name.
        // The literal is cut in two after the escape because D and E are hexadecimal digits:
        // written in one piece, the compiler would read them as part of \xAC.
        EXPECT_TRUE(text.contains("<Prayer>\xC2\xAC" "DELETED\xC2\xAC</Prayer>"));
    }
    // The midweek pickers no longer offer the deleted name.
    PublisherSummaryMap pickers;
    ToolsGetPickerRecords(library, 0x40000, COleDateTime::GetCurrentTime(), false, pickers);
    EXPECT_EQ(pickers.count(CString(u"Sister 4")), 0u);
    // Shows that the map was filled at all. Without a name that must be present, an empty result
    // would pass the check for the deleted one.
    EXPECT_EQ(pickers.count(CString(u"Brother 7")), 1u);
}

// Display changes the list only: with nobody to show it stays usable, and the form and its
// controls stay as they were, with no name chosen, so Delete asks nothing.
TEST_F(PublishersWindowTest, DisplayChangesOnlyTheList)
{
    Add(u"Al", 0, 1, 0);
    Add(u"Bo", 0, 1, 0);
    Add(u"Cy", 0, 1, 0);
    ScriptedMessageBoxes boxes;
    CPublishersDatabaseDlg dialog;
    WhenModalShown([&](QWidget*) {
        PublishersWindowDriver w{dialog};
        w.Select(QStringLiteral("Bo"));
        auto* display = dialog.GetDlgItemAs<QComboBox>(IDC_PUBDB_DISPLAY);
        display->setFocus();
        // End and Home choose the last and the first entry the way a user does at the keyboard, so
        // the box reports a user's choice and no signal has to be raised by hand.
        QTest::keyClick(display, Qt::Key_End);
        EXPECT_EQ(display->currentText(), QStringLiteral("Foreign-Language Group"));
        EXPECT_TRUE(w.Names().isEmpty());
        EXPECT_TRUE(w.Enabled(IDC_PUBDB_DISPLAY));
        EXPECT_EQ(dialog.GetDlgItemText(IDC_PUBDB_NAME), CString(u"Bo"));
        for (int id : {IDC_PUBDB_NAME, IDC_PUBDB_DELETE, IDC_PUBDB_LOOKUP})
            EXPECT_TRUE(w.Enabled(id)) << id;
        w.Click(IDC_PUBDB_DELETE);
        EXPECT_TRUE(boxes.asked.isEmpty()) << "no name chosen, nothing to delete";
        QTest::keyClick(display, Qt::Key_Home);
        EXPECT_EQ(display->currentText(), QStringLiteral("Everyone"));
        EXPECT_EQ(w.Names(), (QStringList{QStringLiteral("Al"), QStringLiteral("Bo"), QStringLiteral("Cy")}));
        EXPECT_TRUE(w.List()->selectedItems().isEmpty());
        dialog.EndDialog(IDCANCEL);
    });
    dialog.DoModal();
    EXPECT_TRUE(Find(u"Bo"));
}

// With the audience that shows nobody chosen, what else empties the list (a search typed and taken
// back, the clear-filter button) leaves Display usable, so the user gets back to everyone; an
// empty list under Everyone greys it as before.
TEST_F(PublishersWindowTest, DisplayStaysUsableWhateverEmptiesTheListOfTheForeignGroup)
{
    Add(u"Al", 0, 1, 0);
    Add(u"Bo", 0, 1, 0);
    CHalvornDlg main;
    main.Create(nullptr);
    main.show();
    QAction* item = nullptr;
    // Goes through the real menu item, so the whole way from the menu to the window is used.
    // Entries that open a submenu are left out, since triggering one of those runs no command. If
    // the command appears more than once, the last match is taken.
    for (QAction* action : main.GetMenu()->findChildren<QAction*>())
        if (GetCommandId(action) == MainCmd::Publishers && !action->menu())
            item = action;
    ASSERT_NE(item, nullptr);
    ScriptedMessageBoxes boxes;
    bool ran = false;
    WhenModalShown([&](QWidget* shown) {
        auto* dialog = dynamic_cast<CPublishersDatabaseDlg*>(shown);
        ASSERT_TRUE(dialog);
        ran = true;
        PublishersWindowDriver w{*dialog};
        auto* display = dialog->GetDlgItemAs<QComboBox>(IDC_PUBDB_DISPLAY);
        auto* search = dialog->GetDlgItemAs<QLineEdit>(IDC_PUBDB_SEARCH);
        const auto chooseAudience = [&](Qt::Key key) {
            display->setFocus();
            QTest::keyClick(display, key);
        };
        chooseAudience(Qt::Key_End);
        ASSERT_EQ(display->currentText(), QStringLiteral("Foreign-Language Group"));
        ASSERT_TRUE(w.Names().isEmpty());

        QTest::mouseClick(search, Qt::LeftButton);
        // The state of Display is checked after each step and not just at the end, since every one
        // of them fills the list anew and so could grey the box. The letter matches nobody, but
        // the list was already empty because of the audience, not because of the search.
        QTest::keyClick(search, Qt::Key_A);
        EXPECT_TRUE(w.Enabled(IDC_PUBDB_DISPLAY)) << "after a letter typed";
        QTest::keyClick(search, Qt::Key_Backspace);
        EXPECT_TRUE(w.Enabled(IDC_PUBDB_DISPLAY)) << "after the letter was taken back";
        w.Click(IDC_PUBDB_CLEAR_FILTER);
        EXPECT_TRUE(w.Enabled(IDC_PUBDB_DISPLAY)) << "after the clear-filter button";

        chooseAudience(Qt::Key_Home);
        EXPECT_EQ(display->currentText(), QStringLiteral("Everyone"));
        EXPECT_EQ(w.Names(), (QStringList{QStringLiteral("Al"), QStringLiteral("Bo")}));

        // Nobody matches under Everyone: another audience would show nobody either.
        QTest::mouseClick(search, Qt::LeftButton);
        QTest::keyClicks(search, QStringLiteral("Zed"));
        EXPECT_TRUE(w.Names().isEmpty());
        EXPECT_FALSE(w.Enabled(IDC_PUBDB_DISPLAY));
        search->selectAll();
        QTest::keyClick(search, Qt::Key_Backspace);
        EXPECT_EQ(w.Names().size(), 2);
        EXPECT_TRUE(w.Enabled(IDC_PUBDB_DISPLAY));
        dialog->EndDialog(IDCANCEL);
    });
    item->trigger();
    EXPECT_TRUE(ran);
}

// Closing with an open edit asks whether to apply it. Yes leads to Apply, which refuses the
// emptied name, so the window has to stay; No drops the edit and closes. That second close is also
// what ends DoModal, as the lambda never calls EndDialog.
TEST_F(PublishersWindowTest, ClosingAsksAndAFailedApplyKeepsTheWindowOpen)
{
    Add(u"Ann", 1, 1, 0);
    CPublishersDatabaseDlg dialog;
    ScriptedMessageBoxes boxes;
    WhenModalShown([&](QWidget*) {
        PublishersWindowDriver w{dialog};
        w.Select(QStringLiteral("Ann"));
        w.Type(IDC_PUBDB_NAME, QString());
        ASSERT_TRUE(w.Enabled(IDC_PUBDB_APPLY));
        // Answers the question about applying the changes. The Apply that follows then fails on
        // the empty name and shows its own message, which is checked below.
        boxes.answers.push_back(IDYES);
        dialog.close();
        EXPECT_TRUE(dialog.isVisible()) << "the edits would be lost";
        EXPECT_TRUE(boxes.asked.contains(QStringLiteral("You need to provide a publisher name!")));
        // No throws the edit away, so the stored publisher keeps her name; the last check of the
        // test looks for it in the library.
        boxes.answers.push_back(IDNO);
        dialog.close();
    });
    dialog.DoModal();
    EXPECT_TRUE(boxes.asked.contains(QStringLiteral("Would you like to apply your changes first?")));
    EXPECT_TRUE(Find(u"Ann"));
}

TEST_F(PublishersWindowTest, ADamagedDatabaseIsReportedAndNeverOverwritten)
{
    // Holds one complete record and then breaks off inside a tag. A reader that kept the part it
    // could parse and saved that later would destroy the remainder, which is why the test ends by
    // comparing the file byte for byte with this text.
    const QByteArray damaged("<PublisherDatabase Version=\"5\"><Publisher Name=\"Eve\"/><Pub");
    ServicesTestEnvironment::WriteBytes(DatabasePath(), damaged);
    // SetUp opened the library before the damaged file was written, so it has to be opened again
    // to meet the damage.
    OpenLibrary();
    CPublishersDatabaseDlg dialog;
    ScriptedMessageBoxes boxes;
    WhenModalShown([&](QWidget*) {
        ASSERT_EQ(boxes.asked.size(), 1) << "the failed read is reported once";
        EXPECT_TRUE(boxes.asked[0].startsWith(QStringLiteral("The publisher database could not be read")));
        EXPECT_TRUE(boxes.asked[0].contains(DatabasePath())) << boxes.asked[0].toStdString();
        // A search fills the list again. The count must stay at one, so the user is not told of
        // the same failed read at every letter typed.
        dialog.GetDlgItemAs<QLineEdit>(IDC_PUBDB_SEARCH)->setText(QStringLiteral("E"));
        EXPECT_EQ(boxes.asked.size(), 1);
        PublishersWindowDriver w{dialog};
        w.Click(IDC_PUBDB_ADD);
        w.Type(IDC_PUBDB_NAME, QStringLiteral("Fay"));
        // Drops the message about the read, so that what is recorded from here on comes from
        // Apply.
        boxes.asked.clear();
        w.Click(IDC_PUBDB_APPLY);
        ASSERT_FALSE(boxes.asked.isEmpty());
        EXPECT_TRUE(boxes.asked.last().startsWith(QStringLiteral("The publisher database could not be saved")));
        EXPECT_TRUE(w.Enabled(IDC_PUBDB_APPLY)) << "the edit stays in the window";
        EXPECT_EQ(dialog.GetDlgItemText(IDC_PUBDB_NAME), CString(u"Fay"));
        dialog.EndDialog(IDCANCEL);
    });
    dialog.DoModal();
    EXPECT_EQ(ServicesTestEnvironment::ReadBytes(DatabasePath()), damaged);
}

TEST_F(PublishersWindowTest, ToolsProgramCommandsRunWithExactArgumentsOrStayGreyed)
{
    // Not installed: greyed, with the reason.
    env.App().WriteProfileString(u"Options", u"HLVNToolsProgramPath", CString(env.Root() + QStringLiteral("/none")));
    {
        CPublishersDatabaseDlg dialog;
        WhenModalShown([&](QWidget*) {
            // Both commands need the tools program, and the tooltip is where the user finds out
            // why they are greyed. Exporting the names is checked next to them because it works
            // without that program.
            for (UINT id : {ID_PUBDB_IMPORT_HISTORY, ID_PUBDB_IMPORT_CLM}) {
                QAction* action = dialog.FindMenuAction(id);
                ASSERT_TRUE(action);
                EXPECT_FALSE(action->isEnabled());
                EXPECT_TRUE(action->toolTip().contains(QStringLiteral("not installed")));
            }
            EXPECT_TRUE(dialog.FindMenuAction(ID_PUBDB_EXPORT_PUBLISHERS)->isEnabled());
            // Ctrl+E, the empty CSV file, says why before it asks for a file.
            QApplication::setActiveWindow(&dialog);
            // Qt matches a shortcut against the active window and the focused widget, so both are
            // set before the key is sent. The notes box has the focus to show that the command is
            // reached from inside a text field.
            dialog.GetDlgItem(IDC_PUBDB_NOTES)->setFocus();
            QTest::keyClick(dialog.GetDlgItem(IDC_PUBDB_NOTES), Qt::Key_E, Qt::ControlModifier);
            dialog.EndDialog(IDCANCEL);
        });
        int asked = 0;
        // Counts the requests for a file name. The count must stay 0: the message about the
        // missing program comes first, so the user does not choose a file for nothing. The hook
        // can be set this late because nothing above runs before DoModal.
        CPublishersDatabaseDlg::SetFilePrompt([&asked](QWidget*, bool, UINT, const CString&, CString&) {
            ++asked;
            return IDCANCEL;
        });
        ScriptedMessageBoxes boxes;
        dialog.DoModal();
        // The lambda refers to the counter of this block, so it must be gone before the block
        // ends.
        CPublishersDatabaseDlg::SetFilePrompt(nullptr);
        EXPECT_EQ(asked, 0);
        ASSERT_EQ(boxes.asked.size(), 1);
        EXPECT_TRUE(boxes.asked[0].contains(QStringLiteral("not installed"))) << boxes.asked[0].toStdString();
    }
    // The fake program records its arguments.
    env.App().WriteProfileString(u"Options", u"HLVNToolsProgramPath", CString(u"" HALVORN_FAKE_PROGRAM));
    const QString record = env.Root() + QStringLiteral("/record.txt");
    // The child process inherits the environment, which is how the fake program learns where to
    // write. It is unset after the window closes, so that programs started by later tests leave no
    // record.
    qputenv("HALVORN_FAKE_RECORD", record.toUtf8());
    Add(u"Bob", 0, 1, 0);
    // A quote, a space and a dollar sign are just the characters that a shell or a badly joined
    // command line would change. The expected lines below contain the path exactly as written
    // here, so it must arrive as one untouched argument.
    const QString csv = env.Root() + QStringLiteral("/my \"odd\" $dir/empty.csv");
    CPublishersDatabaseDlg::SetFilePrompt([&](QWidget*, bool, UINT, const CString&, CString& path) {
        path = CString(csv);
        return IDOK;
    });
    ScriptedMessageBoxes boxes;
    CPublishersDatabaseDlg dialog;
    WhenModalShown([&](QWidget*) {
        PublishersWindowDriver w{dialog};
        EXPECT_TRUE(dialog.FindMenuAction(ID_PUBDB_IMPORT_HISTORY)->isEnabled());
        w.Select(QStringLiteral("Bob"));
        // An edit is left open on purpose: the tools commands must neither store it nor drop it,
        // and the checks after the key press confirm that the text and Apply are as they were.
        w.Type(IDC_PUBDB_NOTES, QStringLiteral("half typed"));
        ASSERT_TRUE(w.Enabled(IDC_PUBDB_APPLY));
        QApplication::setActiveWindow(&dialog);
        dialog.GetDlgItem(IDC_PUBDB_NOTES)->setFocus();
        QTest::keyClick(dialog.GetDlgItem(IDC_PUBDB_NOTES), Qt::Key_E, Qt::ControlModifier);
        EXPECT_TRUE(w.Enabled(IDC_PUBDB_APPLY)) << "the edit is untouched";
        EXPECT_EQ(dialog.GetDlgItemText(IDC_PUBDB_NOTES), CString(u"half typed"));
        dialog.OnCommand(ID_PUBDB_IMPORT_HISTORY);
        w.Click(IDC_PUBDB_CANCEL);
        dialog.EndDialog(IDCANCEL);
    });
    dialog.DoModal();
    qunsetenv("HALVORN_FAKE_RECORD");
    // Each start of the fake program adds one line, so the number of lines is the number of
    // starts. Two are expected, first the empty file from Ctrl+E and then the history import, both
    // with the path given by the file prompt.
    const QStringList lines = QString::fromUtf8(ServicesTestEnvironment::ReadBytes(record)).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    ASSERT_EQ(lines.size(), 2) << lines.join(QLatin1Char('|')).toStdString();
    const QString log = GetToolsLogFile().ToQString();
    EXPECT_EQ(lines[0], QStringLiteral("started hlvn --log %1 -c --csv %2").arg(log, csv));
    EXPECT_EQ(lines[1], QStringLiteral("started hlvn --log %1 --mode Generic --hlvnlang ENG --csv %2 --xml %3")
                            .arg(log, csv, History(QStringLiteral("AssignHistory.XML"))));
    EXPECT_TRUE(boxes.asked.contains(QStringLiteral("Empty file created.")));
    EXPECT_TRUE(boxes.asked.contains(QStringLiteral("Generic history imported!")));
}

// The publisher selected in the window must arrive selected in the group manager, and the group
// given to him there must show in the form on return and be in the file afterwards. The prompt
// hook supplies the name of the new group, so no name dialog opens.
TEST_F(PublishersWindowTest, GroupManagerFromThePublishersWindowPreselectsAndStores)
{
    library->AddFieldServiceGroup(CString(u"North"), nullptr);
    int north = 0;
    library->AddFieldServiceGroup(CString(u"North"), &north);
    Add(u"Ann", 1, 1, 0);
    Add(u"Bob", 0, 1, 0);
    bool saved = false;
    library->SavePublisherDatabase(&saved);
    CFieldServiceGroupManagerDlg::SetNamePrompt([](QWidget*, CString& name) {
        name = CString(u"South");
        return IDOK;
    });
    // Stands in for the code that would open the child window, but runs the real manager modally
    // inside it. The driving steps are armed before DoModal for the same reason as in the outer
    // window. A child of another kind is answered with IDCANCEL.
    CPublishersDatabaseDlg::SetChildRunner([](DarkModeTools::CDarkModeDialogEx& child) -> INT_PTR {
        auto* manager = dynamic_cast<CFieldServiceGroupManagerDlg*>(&child);
        if (!manager)
            return IDCANCEL;
        INT_PTR result = IDCANCEL;
        WhenModalShown([&](QWidget*) {
            const QList<QListWidgetItem*> selected = manager->LeftList()->selectedItems();
            EXPECT_EQ(selected.size(), 1);
            // value(0) gives a null pointer for an empty list, so a failed count on the line above
            // ends in a second failed check and not in a crash.
            EXPECT_EQ(selected.value(0) ? selected.value(0)->text() : QString(), QStringLiteral("Bob"));
            manager->AddGroup();
            manager->RightCombo()->setCurrentIndex(manager->RightCombo()->findText(QStringLiteral("South")));
            // Setting the index from code does not count as a user's choice, so the list for the
            // newly chosen group is filled by hand before the selected publisher is moved into it.
            manager->FillRightList();
            manager->AddSelected();
            EXPECT_TRUE(manager->GetDlgItem(IDC_FSG_RESET)->isEnabled());
            GrabImage(manager).save(QStringLiteral("/tmp/halvorn-group-manager.png"));
            manager->GetDlgItemAs<QAbstractButton>(IDOK)->click();
        });
        result = manager->DoModal();
        return result;
    });
    CPublishersDatabaseDlg dialog;
    WhenModalShown([&](QWidget*) {
        PublishersWindowDriver w{dialog};
        w.Select(QStringLiteral("Bob"));
        dialog.ManageFieldServiceGroups();
        EXPECT_EQ(dialog.GetDlgItemText(IDC_PUBDB_GROUP_NAME), CString(u"South"));
        dialog.EndDialog(IDCANCEL);
    });
    dialog.DoModal();
    OpenLibrary();
    // Read from the reopened file. An id of 0 means that the publisher belongs to no group, which
    // is what the one who was not selected must still have.
    EXPECT_GT(Find(u"Bob")->GetFieldServiceGroupId(), 0);
    EXPECT_EQ(Find(u"Ann")->GetFieldServiceGroupId(), 0);
}

// The group manager opened from this window greys its "Publishers" (a second publishers window
// would lose what the first one stores), and keeps it greyed through its idle updates; opened
// elsewhere it offers it.
TEST_F(PublishersWindowTest, GroupManagerFromThisWindowKeepsPublishersGreyed)
{
    Add(u"Ann", 1, 1, 0);
    // Looks one level below the menu bar and returns null when the command is not there, so the
    // caller asserts the pointer before using it.
    const auto publishersItem = [](CFieldServiceGroupManagerDlg& manager) -> QAction* {
        for (QAction* menu : manager.GetMenu()->actions())
            if (menu->menu())
                for (QAction* item : menu->menu()->actions())
                    if (GetCommandId(item) == ID_FSG_PUBLISHERS)
                        return item;
        return nullptr;
    };
    for (const bool fromPublishers : {true, false}) {
        SCOPED_TRACE(fromPublishers);
        bool checked = false;
        // In the first round the publishers window is modal as well and opens before the manager,
        // so the hook must pick its window by type. It is armed ahead of both, since either one
        // blocks once it is running.
        WhenModalShownMatching([](QWidget* w) { return dynamic_cast<CFieldServiceGroupManagerDlg*>(w) != nullptr; },
                               [&](QWidget* w) {
                                   auto* manager = dynamic_cast<CFieldServiceGroupManagerDlg*>(w);
                                   // The idle update works out the state of the menu items again,
                                   // so one look straight after opening would not be enough. Three
                                   // rounds of events and idle calls give it the chance to enable
                                   // the item by mistake.
                                   for (int turn = 0; turn < 3; ++turn) {
                                       QApplication::processEvents();
                                       manager->OnKickIdle();
                                   }
                                   QAction* item = publishersItem(*manager);
                                   ASSERT_NE(item, nullptr);
                                   EXPECT_EQ(item->isEnabled(), !fromPublishers);
                                   checked = true;
                                   manager->EndDialog(IDCANCEL);
                               },
                               5000, QStringLiteral("the group manager"));
        if (fromPublishers) {
            CPublishersDatabaseDlg dialog;
            WhenModalShown([&](QWidget*) {
                PublishersWindowDriver w{dialog};
                w.Select(QStringLiteral("Ann"));
                // No child runner is set in this test, so the button opens the real manager. The
                // click comes back after the lambda above has ended that window.
                w.Click(IDC_PUBDB_MANAGE);
                dialog.EndDialog(IDCANCEL);
            });
            dialog.DoModal();
        } else {
            CFieldServiceGroupManagerDlg manager;
            manager.DoModal();
        }
        EXPECT_TRUE(checked);
    }
}

// Database > Import > the older release's files: the notes, dates and default assignments of the
// three files in the folder the user names reach the publishers, and the form shows them at once.
TEST_F(PublishersWindowTest, OlderPublisherFilesAreImportedFromTheChosenFolder)
{
    Add(u"Anna", 1, 1, 0);
    Add(u"Bob", 0, 1, 0);
    const QString folder = env.Root() + QStringLiteral("/old release");
    QDir().mkpath(folder);
    // Pairs each hex text fixture with the file name that the import looks for; the names differ
    // for the dates, where BrotherDates301.hex becomes BrotherDates.BIN. The fixtures are turned
    // back into bytes before they are written.
    for (const auto& [hex, bin] : {std::pair{"BrotherNotes.hex", "BrotherNotes.BIN"}, std::pair{"BrotherDates301.hex", "BrotherDates.BIN"},
                                   std::pair{"BrotherDefaults.hex", "BrotherDefaults.BIN"}})
        ASSERT_TRUE(ToolsTest::WriteAll(folder + u'/' + QString::fromLatin1(bin),
                                        ToolsTest::FromHexFixture(ToolsTest::FixturePath(QStringLiteral("tools-legacy/") + QString::fromLatin1(hex)))));
    int asked = 0;
    CPublishersDatabaseDlg::SetFolderPrompt([&](QWidget*, CString& chosen) {
        ++asked;
        chosen = CString(folder);
        return true;
    });
    ScriptedMessageBoxes boxes;
    CPublishersDatabaseDlg dialog;
    WhenModalShown([&](QWidget*) {
        PublishersWindowDriver w{dialog};
        w.Select(QStringLiteral("Anna"));
        QAction* item = nullptr;
        // The command sits in a submenu of a menu, so the search goes down three levels: menu bar,
        // menu, submenu. Entries of the bar without a menu give an empty list, which simply skips
        // them.
        for (QAction* menu : dialog.GetMenu()->actions())
            for (QAction* action : menu->menu() ? menu->menu()->actions() : QList<QAction*>{})
                if (action->menu())
                    for (QAction* sub : action->menu()->actions())
                        if (GetCommandId(sub) == ID_PUBDB_IMPORT_LEGACY)
                            item = sub;
        ASSERT_NE(item, nullptr);
        EXPECT_TRUE(item->isEnabled());
        // The folder prompt, the import and the refresh of the form all happen within this call,
        // so the checks that follow need no waiting. The publisher was selected beforehand to show
        // that notes already on the screen are replaced.
        item->trigger();
        EXPECT_EQ(asked, 1);
        EXPECT_EQ(dialog.GetDlgItemText(IDC_PUBDB_NOTES), CString(u"Reads well")) << "the shown publisher is read again";
        EXPECT_EQ(w.Names(), (QStringList{QStringLiteral("Anna"), QStringLiteral("Bob")}));
        dialog.EndDialog(IDCANCEL);
    });
    dialog.DoModal();
    EXPECT_TRUE(boxes.asked.isEmpty()) << boxes.asked.join(u'\n').toStdString();
    EXPECT_TRUE(dialog.m_bPublishersChanged);
    OpenLibrary();
    EXPECT_EQ(Find(u"Bob")->GetNotes(), CString(u"Notes B")) << "saved";
    EXPECT_FALSE(Find(u"Anna")->GetAvailability()->GetUnavailableDates().empty());
}

TEST_F(PublishersWindowTest, BothLooksShowTheWholeWindow)
{
    Add(u"Ann", 1, 1, 0);
    // The look is set before the dialog is made and, being declared first, is undone after the
    // dialog is gone. Each round therefore has a window that lived under one look from start to
    // end.
    for (bool dark : {false, true}) {
        ScopedUiLook look(dark);
        CPublishersDatabaseDlg dialog;
        WhenModalShown([&](QWidget*) {
            PublishersWindowDriver{dialog}.Select(QStringLiteral("Ann"));
            QCoreApplication::processEvents();
            const QImage shot = GrabImage(&dialog);
            shot.save(dark ? QStringLiteral("/tmp/halvorn-publishers-dark.png") : QStringLiteral("/tmp/halvorn-publishers-light2.png"));
            const QColor background = dialog.palette().color(QPalette::Window);
            EXPECT_EQ(background.lightness() < 100, dark);
            // The palette alone could be dark while the window is painted light. A pixel two in
            // from the left and three up from the bottom of the client area is compared as well,
            // to see what was really drawn.
            const QPoint corner = dialog.GetClientArea()->mapTo(&dialog, QPoint(2, dialog.GetClientArea()->height() - 3));
            EXPECT_EQ(QColor(shot.pixel(corner)).lightness() < 100, dark);
            // Every button shows its whole caption.
            for (QPushButton* button : dialog.findChildren<QPushButton*>()) {
                if (button->isVisible() && !button->text().isEmpty()) {
                    // Two pixels of slack are allowed. The measured text still has the & of its
                    // access key if there is one, so the check asks for slightly more room than
                    // the visible caption needs.
                    EXPECT_GE(button->width() + 2, button->fontMetrics().horizontalAdvance(button->text()))
                        << button->text().toStdString();
                }
            }
            dialog.EndDialog(IDCANCEL);
        });
        dialog.DoModal();
    }
}

// The assignment list, longer than its box, scrolled by the mouse wheel over its rows and over its
// heading: the thumb moves with the rows, and the heading keeps showing the headings.
TEST_F(PublishersWindowTest, AssignmentListScrollsWithItsThumb)
{
    Add(u"Ann", 1, 1, 0);
    CPublishersDatabaseDlg dialog;
    WhenModalShown([&](QWidget*) {
        PublishersWindowDriver{dialog}.Select(QStringLiteral("Ann"));
        QCoreApplication::processEvents();
        CGridCtrl* grid = dialog.GetGrid();
        ASSERT_NE(grid, nullptr);
        QScrollBar* thumb = grid->verticalScrollBar();
        ASSERT_GT(thumb->maximum(), 0) << "the list fits its box";
        const QString heading = grid->GetItemText(0, 0).ToQString();
        // The headings are drawn by a view of their own on top of the grid, with a separate
        // viewport. The wheel has to work over both, or the list would stop scrolling when the
        // pointer moves up onto the heading.
        for (QWidget* over : {grid->viewport(), grid->GetFixedRowsView()->viewport()}) {
            const int before = thumb->value();
            const QPoint at(over->width() / 2, over->height() / 2);
            // An angle of 120 is one notch of an ordinary mouse wheel, and the minus sign turns it
            // downwards. The event goes directly to the viewport, so where the real pointer is
            // does not matter.
            QWheelEvent wheel(QPointF(at), QPointF(over->mapToGlobal(at)), QPoint(), QPoint(0, -120), Qt::NoButton,
                              Qt::NoModifier, Qt::NoScrollPhase, false);
            QApplication::sendEvent(over, &wheel);
            QCoreApplication::processEvents();
            EXPECT_GT(thumb->value(), before) << over->parentWidget()->metaObject()->className();
            // Asks the heading view what stands at its top left corner. If it scrolled along with
            // the rows, this would be the text of an assignment and not the heading read before
            // the wheel was turned.
            const QModelIndex shown = grid->GetFixedRowsView()->indexAt(QPoint(5, 2));
            EXPECT_EQ(grid->GetModel()->data(shown, Qt::DisplayRole).toString(), heading);
        }
        // On to the end: the thumb goes with the rows to the last one.
        for (int n = 0; n < 200 && thumb->value() < thumb->maximum(); ++n) {
            const QPoint at(grid->viewport()->width() / 2, grid->viewport()->height() / 2);
            QWheelEvent wheel(QPointF(at), QPointF(grid->viewport()->mapToGlobal(at)), QPoint(), QPoint(0, -120),
                              Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
            QApplication::sendEvent(grid->viewport(), &wheel);
            QCoreApplication::processEvents();
        }
        // The loop above gives up after 200 notches, so a thumb that gets stuck fails here and
        // does not hang the test.
        EXPECT_EQ(thumb->value(), thumb->maximum());
        const QRect last = grid->GetCellRect(grid->GetRowCount() - 1, 0);
        EXPECT_TRUE(grid->viewport()->rect().contains(last)) << "the last row is not in view";
        // The header's offset tells how far the rows were really moved, the thumb's value how far
        // the scroll bar says they were. They have to agree, or the thumb would stand at the end
        // while rows remained hidden.
        EXPECT_EQ(grid->verticalHeader()->offset(), thumb->value()) << "the rows and the thumb part";
        GrabImage(&dialog).save(QStringLiteral("/tmp/halvorn-publishers-scrolled.png"));
        // The keyboard's way down, and another publisher chosen at the end: the thumb stays with the rows.
        grid->SetFocusCell(1, 0);
        grid->setFocus();
        // Starting at row 1 and pressing Down once per row is one or more presses beyond what is
        // needed. The surplus ones find no further row, so the focus ends on the last one whatever
        // the length of the list.
        for (int n = 0; n < grid->GetRowCount(); ++n)
            QTest::keyClick(grid, Qt::Key_Down);
        QCoreApplication::processEvents();
        EXPECT_EQ(thumb->value(), thumb->maximum());
        EXPECT_EQ(grid->verticalHeader()->offset(), thumb->value());
        Add(u"Bob", 0, 1, 0);
        PublishersWindowDriver{dialog}.Select(QStringLiteral("Ann"));
        QCoreApplication::processEvents();
        EXPECT_EQ(grid->verticalHeader()->offset(), thumb->value());
        dialog.EndDialog(IDCANCEL);
    });
    dialog.DoModal();
}

// Opens the options window on an empty profile, checks the defaults it shows, changes three of
// them and looks up what OK wrote. Settings that were left alone are looked up too, because OK
// stores those along with the changed ones.
TEST(DatabaseOptionsWindow, DefaultsTheCheckRuleAndWhatOkStores)
{
    ServicesTestEnvironment env;
    QDir().mkpath(GetAppDataFolder().ToQString());
    CDatabaseOptionsDlg dialog;
    WhenModalShown([&](QWidget*) {
        const auto& colours = dialog.GetColourProperties();
        ASSERT_EQ(colours.size(), 3u);
        EXPECT_EQ(colours[0]->GetColor(), 0x02FF0000u);
        EXPECT_EQ(colours[1]->GetColor(), 0x020000FFu);
        EXPECT_EQ(dialog.GetLabelProperties(2)[2]->GetValue().toString(), QStringLiteral("Memo 3"));
        // The two rows are found by the number attached to them and not by their caption. The
        // second one is usable only while the first is set to true.
        CMFCPropertyGridProperty* check = dialog.GetGrid()->FindItemByData(1);
        CMFCPropertyGridProperty* number = dialog.GetGrid()->FindItemByData(2);
        ASSERT_TRUE(check && number);
        EXPECT_FALSE(number->IsEnabled());
        check->SetValue(true);
        emit dialog.GetGrid()->propertyChanged(check);
        // Setting a value from code does not tell the window about it. The signal and the callback
        // are therefore both raised by hand, as an edit in the grid would do; the callback may be
        // empty, and calling an empty one would throw.
        if (dialog.GetGrid()->m_onPropertyChanged)
            dialog.GetGrid()->m_onPropertyChanged(check);
        EXPECT_TRUE(number->IsEnabled());
        colours[1]->SetColor(0x00123456);
        dialog.GetLabelProperties(0)[0]->SetValue(QStringLiteral("Phone"));
        GrabImage(&dialog).save(QStringLiteral("/tmp/halvorn-database-options.png"));
        dialog.GetDlgItemAs<QAbstractButton>(IDOK)->click();
    });
    ASSERT_EQ(dialog.DoModal(), IDOK);
    CHalvornApp& app = env.App();
    EXPECT_EQ(app.GetProfileInt(u"Options", u"FavTextColour", 0), 0x00123456);
    // This colour was never touched, yet it is in the profile. The fallback passed in these
    // lookups is 0 or an empty string, which differs from each expected value, so a setting that
    // was not written cannot pass for a stored default.
    EXPECT_EQ(app.GetProfileInt(u"Options", u"AssTextColour", 0), 0x02FF0000);
    EXPECT_EQ(app.GetProfileInt(u"Options", u"Startup_ConfirmExchange", 0), 1);
    EXPECT_EQ(app.GetProfileInt(u"Options", u"Startup_ConfirmExchangeNumMeetings", 0), 1);
    EXPECT_EQ(app.GetProfileString(u"Options", u"Cong_Memo1_ENG", u""), CString(u"Phone"));
    EXPECT_EQ(app.GetProfileString(u"Options", u"TalkCoord_Notes_ENG", u""), CString(u"Notes"));
    EXPECT_EQ(app.GetProfileString(u"Options", u"Speaker_Memo5_ENG", u""), CString(u"Memo 5"));
}

// A dialog with just the two controls that the exchange helpers need, a three-state box and a
// combo box, each tied to one field. UpdateData(FALSE) carries the fields to the controls and
// UpdateData(TRUE) carries the controls back, both through the same DoDataExchange.
class DdxDialog : public DarkModeTools::CDarkModeDialogEx
{
public:
    DdxDialog()
        : CDarkModeDialogEx(DialogTemplate{1, "DDX", 100, 60, "MS Shell Dlg", 8, 0,
                                           {{10, DlgCtrl::ThreeState, "Box", 5, 5, 60, 10, 0},
                                            {11, DlgCtrl::ComboBox, "", 5, 20, 60, 60, 0}}})
    {
    }
    bool check = false;
    WORD index = 0;

protected:
    // One function serves both directions; pDX tells the helpers which way to copy. The ids must
    // be the ones given to the controls in the template above.
    void DoDataExchange(CDataExchange* pDX) override
    {
        DDX_CheckBool(pDX, 10, check);
        DDX_CBIndexWord(pDX, 11, index);
    }
};

TEST(DataExchangeHelpers, ThirdStateCountsAsSetAndNoSelectionIsFFFF)
{
    DdxDialog dialog;
    ASSERT_TRUE(dialog.Create());
    auto* box = dialog.GetDlgItemAs<QCheckBox>(10);
    auto* combo = dialog.GetDlgItemAs<QComboBox>(11);
    // The entries have to be in the box before the first UpdateData(FALSE), because index 1 can be
    // selected only if a second entry exists.
    combo->addItems({QStringLiteral("a"), QStringLiteral("b")});
    dialog.check = true;
    dialog.index = 1;
    dialog.UpdateData(FALSE);
    EXPECT_EQ(box->checkState(), Qt::Checked);
    EXPECT_EQ(combo->currentIndex(), 1);
    box->setCheckState(Qt::PartiallyChecked);
    // A combo box with nothing chosen reports -1. In an unsigned 16-bit field that is 0xFFFF, the
    // value expected after the read, so the field can tell "none" from entry 0.
    combo->setCurrentIndex(-1);
    dialog.UpdateData(TRUE);
    EXPECT_TRUE(dialog.check);
    EXPECT_EQ(dialog.index, 0xFFFF);
    dialog.index = 0xFFFF;
    // An entry is chosen first so that the next load has something to undo. Otherwise the box
    // would already be at -1 and the way back from 0xFFFF would not be tested.
    combo->setCurrentIndex(0);
    dialog.UpdateData(FALSE);
    EXPECT_EQ(combo->currentIndex(), -1);
    dialog.check = false;
    dialog.UpdateData(FALSE);
    EXPECT_EQ(box->checkState(), Qt::Unchecked);
}

}  // namespace

#include "databases/PublisherImportDialogs.h"
#include "ui/DarkModeDateTimeCtrl.h"

namespace {

TEST_F(PublishersWindowTest, ClmExplorerImportRunsTheStudentsAndRefreshesTheList)
{
    // The empty u"" in front joins with the macro's plain string literal, and the two together
    // become one char16_t literal.
    env.App().WriteProfileString(u"Options", u"HLVNToolsProgramPath", CString(u"" HALVORN_FAKE_PROGRAM));
    const QString record = env.Root() + QStringLiteral("/record.txt");
    qputenv("HALVORN_FAKE_RECORD", record.toUtf8());
    // Not a real history, just a mark that would not survive an import of the calendar. The test
    // reads it again at the end to see that the file was left alone.
    ServicesTestEnvironment::WriteBytes(History(QStringLiteral("AssignHistory.XML")), "mine");
    // Replaces the options dialog and answers with OK. Asking for the calendar is not enough to
    // have it imported: removeExisting keeps its default here, whereas the next test sets it to 0,
    // the value for Yes, and gets a calendar run.
    CPublishersDatabaseDlg::SetClmOptionsPrompt([](QWidget*, ClmExplorerImportOptions& options) {
        options.studentsCsv = CString(u"/in/students file.csv");
        options.language = 1;
        options.notesField = 2;
        options.importCalendar = true;  // skipped: the answer is No
        return IDOK;
    });
    ScriptedMessageBoxes boxes;
    Add(u"Ann", 1, 1, 0);
    CPublishersDatabaseDlg dialog;
    WhenModalShown([&](QWidget*) {
        PublishersWindowDriver w{dialog};
        w.Select(QStringLiteral("Ann"));
        // Added after the window has filled its list, so the name can appear there only if the
        // command fills the list again. The save puts it into the file as well, which is where the
        // import reads its publishers from.
        Add(u"Imported", 0, 1, 0);  // what the tools program would have written
        bool saved = false;
        library->SavePublisherDatabase(&saved);
        dialog.OnCommand(ID_PUBDB_IMPORT_CLM);
        EXPECT_TRUE(w.Names().contains(QStringLiteral("Imported")));
        EXPECT_EQ(w.List()->selectedItems().size(), 0) << "the refilled list chooses no one";
        EXPECT_FALSE(w.Enabled(IDC_PUBDB_DELETE));
        dialog.EndDialog(IDCANCEL);
    });
    dialog.DoModal();
    qunsetenv("HALVORN_FAKE_RECORD");
    // A single line is expected, so there was a single run. Language 1 has become DEU and notes
    // field 2 has become Remarks, while the file name with its space has reached the program as it
    // was given.
    EXPECT_EQ(QString::fromUtf8(ServicesTestEnvironment::ReadBytes(record)).trimmed(),
              QStringLiteral("started hlvn --log %1 --mode Students --lang DEU --csv /in/students file.csv -n Remarks")
                  .arg(GetToolsLogFile().ToQString()));
    EXPECT_EQ(ServicesTestEnvironment::ReadBytes(History(QStringLiteral("AssignHistory.XML"))), QByteArray("mine"));
    EXPECT_TRUE(boxes.asked.contains(QStringLiteral("Students have been imported from CLM Explorer!")));
}

// The students are in even when the calendar run fails: the library and the list take them up, so
// that a later save does not write the old publishers back; the history is as it was.
TEST_F(PublishersWindowTest, ClmExplorerImportWhoseCalendarFailsStillShowsTheStudents)
{
    env.App().WriteProfileString(u"Options", u"HLVNToolsProgramPath", CString(u"" HALVORN_FAKE_PROGRAM));
    // Makes the fake program fail in the calendar run while the students run before it goes
    // through. It is unset after the window closes, so later tests get a program that succeeds
    // again.
    qputenv("HALVORN_FAKE_FAIL_ON", "CLM");
    ServicesTestEnvironment::WriteBytes(History(QStringLiteral("AssignHistory.XML")), "mine");
    for (const char* name : {"AssignHistory.XML", "DutyAssignHistory.XML", "ForeignAssignHistory.XML"})
        ServicesTestEnvironment::WriteBytes(GetCommonAppDataFolder().ToQString() + QString::fromLatin1(name), "<x/>");
    CPublishersDatabaseDlg::SetClmOptionsPrompt([](QWidget*, ClmExplorerImportOptions& options) {
        options.studentsCsv = CString(u"/in/students.csv");
        options.calendarCsv = CString(u"/in/calendar.csv");
        options.language = 1;
        options.notesField = 2;
        options.importCalendar = true;
        options.removeExisting = 0;
        return IDOK;
    });
    // Both ways of showing a log, as a file or as text, add to the same counter. It does not
    // matter which one is used, but exactly one log may appear for the one failed run.
    int logs = 0;
    ProcessRunnerUi ui;
    ui.showLogFile = [&logs](QObject*, const CString&) { ++logs; };
    ui.showLogText = [&logs](QObject*, const CString&) { ++logs; };
    SetProcessRunnerUi(ui);
    ScriptedMessageBoxes boxes;
    CPublishersDatabaseDlg dialog;
    WhenModalShown([&](QWidget*) {
        // What the tools program would have written, behind the library's back.
        const QByteArray before = ServicesTestEnvironment::ReadBytes(DatabasePath());
        // Leaves the file ahead of the library. The publisher is added and saved, and the
        // resulting file is kept in memory; then the old file is put back and the library reads
        // it, which makes it forget the name; last, the kept file is written again. From here on
        // the name is on disk and unknown to the library.
        Add(u"Imported", 0, 1, 0);
        bool saved = false;
        library->SavePublisherDatabase(&saved);
        const QByteArray imported = ServicesTestEnvironment::ReadBytes(DatabasePath());
        ServicesTestEnvironment::WriteBytes(DatabasePath(), before);
        library->RefreshPublishers(&saved);
        ServicesTestEnvironment::WriteBytes(DatabasePath(), imported);
        // The calendar run inside this command fails, yet by the time it returns the window must
        // have read the file again, since that is the sole place where the new name can come from.
        dialog.OnCommand(ID_PUBDB_IMPORT_CLM);
        EXPECT_TRUE(PublishersWindowDriver{dialog}.Names().contains(QStringLiteral("Imported")));
        dialog.EndDialog(IDCANCEL);
    });
    dialog.DoModal();
    // The callbacks refer to the local counter, so they are removed before it goes out of scope.
    SetProcessRunnerUi({});
    qunsetenv("HALVORN_FAKE_FAIL_ON");
    EXPECT_EQ(logs, 1) << "the failed calendar run shows its log";
    bool exists = false;
    library->PublisherExists(u"Imported", &exists);
    EXPECT_TRUE(exists) << "the library holds the imported file";
    EXPECT_EQ(ServicesTestEnvironment::ReadBytes(History(QStringLiteral("AssignHistory.XML"))), QByteArray("mine"));
    EXPECT_FALSE(boxes.asked.contains(QStringLiteral("Students have been imported from CLM Explorer!")));
}

// OK stays greyed until the files needed by the ticked options are named. The choices that a
// button state cannot express are checked when OK is pressed, and each missing one brings a
// message and leaves the dialog open.
TEST(PublisherImportDialogsTest, ClmOptionsFollowTheFilesAndTheCalendarForcesTheReset)
{
    ServicesTestEnvironment env;
    const QString students = env.Root() + QStringLiteral("/students.csv");
    ServicesTestEnvironment::WriteBytes(students, "a,b\n");
    ScriptedMessageBoxes boxes;
    CImportFromCLMExplorerDlg dialog;
    WhenModalShown([&](QWidget*) {
        EXPECT_FALSE(dialog.GetDlgItem(IDOK)->isEnabled());
        EXPECT_FALSE(dialog.GetDlgItem(IDC_CLM_IMPORT_CALENDAR)->isEnabled());
        dialog.GetDlgItemAs<QLineEdit>(IDC_CLM_STUDENTS)->setText(students);
        EXPECT_TRUE(dialog.GetDlgItem(IDOK)->isEnabled());
        EXPECT_TRUE(dialog.GetDlgItem(IDC_CLM_REMOVE_NO)->isEnabled());
        dialog.GetDlgItemAs<QAbstractButton>(IDC_CLM_IMPORT_CALENDAR)->click();
        EXPECT_FALSE(dialog.GetDlgItem(IDOK)->isEnabled()) << "the calendar file is missing";
        EXPECT_TRUE(dialog.GetDlgItemAs<QAbstractButton>(IDC_CLM_REMOVE_YES)->isChecked());
        // The students file is used a second time, as the dialog asks here for a file and does not
        // judge what is in it.
        dialog.GetDlgItemAs<QLineEdit>(IDC_CLM_CALENDAR)->setText(students);
        EXPECT_TRUE(dialog.GetDlgItem(IDOK)->isEnabled());
        EXPECT_FALSE(dialog.GetDlgItem(IDC_CLM_REMOVE_NO)->isEnabled());
        // First of three presses. The language is asked for before the notes field, so this press
        // stops at the language, the second at the notes field, and the third, with both chosen,
        // closes the dialog.
        dialog.GetDlgItemAs<QAbstractButton>(IDOK)->click();
        EXPECT_TRUE(boxes.asked.contains(QStringLiteral("Please select the Language of the Students Database.")));
        auto* list = dialog.GetDlgItemAs<QListWidget>(IDC_CLM_LANGUAGE);
        list->setCurrentItem(list->findItems(QStringLiteral("(German)"), Qt::MatchEndsWith).value(0));
        dialog.GetDlgItemAs<QAbstractButton>(IDOK)->click();
        EXPECT_TRUE(boxes.asked.contains(QStringLiteral("Please select the field to be imported as Publisher's Notes.")));
        dialog.GetDlgItemAs<QAbstractButton>(IDC_CLM_NOTES_PHONE)->click();
        GrabImage(&dialog).save(QStringLiteral("/tmp/halvorn-clm-options.png"));
        dialog.GetDlgItemAs<QAbstractButton>(IDOK)->click();
    });
    ASSERT_EQ(dialog.DoModal(), IDOK);
    // 0 stands for Yes. The test never clicked it: ticking the calendar chose it and greyed No. In
    // the same way notes field 1 comes from the phone button.
    EXPECT_EQ(dialog.m_options.removeExisting, 0);
    EXPECT_EQ(dialog.m_options.notesField, 1);
    EXPECT_TRUE(dialog.m_options.importCalendar);
    EXPECT_EQ(GetLanguageCode(dialog.m_options.language), CString(u"DEU"));
}

// The language list offers the 27 languages the import reads, sorted by their text.
TEST(PublisherImportDialogsTest, ClmLanguagesAreTheTwentySevenSorted)
{
    ServicesTestEnvironment env;
    QStringList expected;
    // The numbers are positions in LanguageNames, so the expected texts come from the program's
    // own table. They stand in no useful order because the sort below settles it; the list in the
    // dialog must come out in the same order as that sort.
    for (const int id : {17, 50, 19, 20, 10, 12, 7, 0, 11, 1, 16, 40, 3, 4, 6, 37, 25, 14, 5, 26, 2, 23, 8, 15, 22, 13, 33})
        expected << QString::fromUtf16(LanguageNames[id]);
    expected.sort();
    CImportFromCLMExplorerDlg dialog;
    WhenModalShown([&](QWidget*) {
        auto* list = dialog.GetDlgItemAs<QListWidget>(IDC_CLM_LANGUAGE);
        QStringList shown;
        for (int i = 0; i < list->count(); ++i)
            shown << list->item(i)->text();
        EXPECT_EQ(shown, expected);
        EXPECT_TRUE(list->findItems(QStringLiteral("Cibemba (Cibemba)"), Qt::MatchExactly).isEmpty());
        // Every row carries its language number as user data, since sorting separates the position
        // of a row from that number. The Hungarian row must give 40 wherever it ends up in the
        // list.
        EXPECT_EQ(list->findItems(QStringLiteral("Magyar (Hungarian)"), Qt::MatchExactly).value(0)->data(Qt::UserRole).toInt(), 40);
        dialog.EndDialog(IDCANCEL);
    });
    dialog.DoModal();
}

TEST_F(PublishersWindowTest, DateRangeUnticksTheDaysAndOnlyOffersApply)
{
    Add(u"Ann", 1, 1, 0);
    CPublishersDatabaseDlg dialog;
    WhenModalShown([&](QWidget*) {
        PublishersWindowDriver w{dialog};
        w.Select(QStringLiteral("Ann"));
        // Armed inside the outer lambda, just before the click that opens the range dialog. The
        // click returns after the inner lambda has pressed OK there.
        WhenModalShown([](QWidget* shown) {
            auto* range = dynamic_cast<CBroDateRangeDlg*>(shown);
            ASSERT_TRUE(range);
            auto* start = range->GetDlgItemAs<DarkModeTools::CDarkModeDateTimeCtrl>(IDC_BRODR_START);
            auto* end = range->GetDlgItemAs<DarkModeTools::CDarkModeDateTimeCtrl>(IDC_BRODR_END);
            // Dates are set as days from today. With the end at 4, a start of 2 leaves it alone; a
            // start of 6 pulls the end along to 6; going back to a start of 2 does not pull it
            // back. The range confirmed is therefore 2 to 6.
            end->setDate(QDate::currentDate().addDays(4));
            start->setDate(QDate::currentDate().addDays(2));
            EXPECT_EQ(end->date(), QDate::currentDate().addDays(4));
            start->setDate(QDate::currentDate().addDays(6));
            EXPECT_EQ(end->date(), QDate::currentDate().addDays(6)) << "the end follows a later start";
            start->setDate(QDate::currentDate().addDays(2));
            range->GetDlgItemAs<QAbstractButton>(IDOK)->click();
        });
        w.Click(IDC_PUBDB_DATE_RANGE);
        auto* dates = dialog.GetDlgItemAs<DarkModeTools::CDarkModeCheckListBox>(IDC_PUBDB_DATES);
        // Row numbers are days from today, so the range covers rows 2 to 6, both ends included.
        // Rows 1 and 7 are checked to make sure that it does not reach a day too far on either
        // side.
        EXPECT_EQ(dates->GetCheck(1), 1);
        for (int i = 2; i <= 6; ++i)
            EXPECT_EQ(dates->GetCheck(i), 0) << i;
        EXPECT_EQ(dates->GetCheck(7), 1);
        EXPECT_TRUE(w.Enabled(IDC_PUBDB_APPLY));
        EXPECT_TRUE(w.Enabled(IDC_PUBDB_LIST)) << "the list side stays as it was";
        w.Click(IDC_PUBDB_APPLY);
        dialog.EndDialog(IDCANCEL);
    });
    dialog.DoModal();
    OpenLibrary();
    // Three days from now lies inside the range of 2 to 6. It is asked of the reopened file, so
    // the unticked days must have been stored as unavailable ones.
    EXPECT_TRUE(Find(u"Ann")->GetAvailability()->IsUnavailableOn(COleDateTime::GetCurrentTime() + COleDateTimeSpan(3, 0, 0, 0)));
}

}  // namespace

#include "ui/DemoLookupDlg.h"
#include "resources/dialogs/MidweekAssignDialogTemplates.h"
#include "ui/FontStyleListBox.h"
#include "support/Waits.h"

#include <QDeadlineTimer>
#include <QRegularExpression>
#include <QTimer>

namespace {

// The lookup draws the lines dated after the reference in bold: the same text in bold carries more
// ink than in plain, and a clicked line shows on the highlight.
TEST(HistoryLookupWindow, LaterLinesAreDrawnBold)
{
    ServicesTestEnvironment env;
    for (const bool dark : {false, true}) {
        ScopedUiLook look(dark);
        CDemoLookupDlg lookup;
        lookup.m_bListMode = true;
        const COleDateTime day(2025, 3, 4, 0, 0, 0);
        // The two entries are alike in date, text and number and differ only in the last field,
        // which marks a line dated after the reference. A difference in how they are drawn can
        // then come from the weight of the font alone.
        lookup.m_listEntries = {{day, CString(u"Bible reading"), 5, false}, {day, CString(u"Bible reading"), 5, true}};
        WhenModalShown([&](QWidget*) {
            auto* list = lookup.GetDlgItemAs<CFontStyleListBox>(IDC_LOOKUP_LIST);
            ASSERT_NE(list, nullptr);
            ASSERT_EQ(list->count(), 2);
            // The item data is the position of the entry in m_listEntries. The second entry,
            // number 1, must stand in the first row, which the texts could not show because they
            // are equal.
            EXPECT_EQ(list->GetItemData(0), 1u) << "newest first: the bold entry";
            EXPECT_EQ(list->GetItemData(1), 0u);
            EXPECT_EQ(list->item(0)->text(), list->item(1)->text());
            EXPECT_EQ(list->GetBackgroundColour(), dark ? COLORREF(0x333333) : GetSysColor(COLOR_WINDOW));
            QCoreApplication::processEvents();
            const QImage shot = GrabImage(list->viewport());
            const QColor background = DarkModeTools::ToQColor(list->GetBackgroundColour());
            // Counts the pixels of a row whose lightness is more than 80 away from the background.
            // Taking the absolute difference makes the same count work for dark text on light and
            // for light text on dark.
            const auto ink = [&](int row) {
                const QRect r = list->visualItemRect(list->item(row));
                int count = 0;
                for (int y = r.top(); y <= r.bottom(); ++y)
                    for (int x = r.left(); x <= r.right(); ++x) {
                        const QColor c = PixelAt(shot, x, y);
                        count += std::abs(c.lightness() - background.lightness()) > 80 ? 1 : 0;
                    }
                return count;
            };
            // Asks for over a tenth more ink, so a stray pixel or two does not count as bold: if
            // the plain row has 200 such pixels, the other needs more than 220.
            EXPECT_GT(ink(0), ink(1) * 11 / 10) << "the later line is bold";
            EXPECT_GT(ink(1), 0);
            GrabImage(&lookup).save(QStringLiteral("/tmp/s58-lookup-%1.png").arg(dark ? "dark" : "light"));
            const QRect second = list->visualItemRect(list->item(1));
            QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, second.center());
            EXPECT_EQ(list->currentRow(), 1);
            // One pixel in from the corner of the row there is no lettering, so the colour found
            // there is the background of the selected line.
            EXPECT_EQ(PixelAt(GrabImage(list->viewport()), second.left() + 1, second.top() + 1),
                      DarkModeTools::ToQColor(GetSysColor(COLOR_HIGHLIGHT)));
            lookup.EndDialog(IDOK);
        });
        lookup.DoModal();
    }
}

TEST_F(PublishersWindowTest, ExportLookupAndTheDeleteKey)
{
    Add(u"Carl East", 0, 1, 0);
    Add(u"Dan", 0, 1, 0);
    // Carl has entries in the foreign-language group's history only.
    QFile::copy(QStringLiteral(HALVORN_FIXTURES_DIR "/tools-history/AssignHistory.XML"),
                History(QStringLiteral("ForeignAssignHistory.XML")));
    const QString exported = env.Root() + QStringLiteral("/names.xml");
    // The prompt is asked for a file to save, not to open, and with the extension of the export;
    // both are checked here because this hook is the one place where the window's request can be
    // seen.
    CPublishersDatabaseDlg::SetFilePrompt([&](QWidget*, bool open, UINT, const CString& extension, CString& path) {
        EXPECT_FALSE(open);
        EXPECT_EQ(extension, CString(u"XML"));
        path = CString(exported);
        return IDOK;
    });
    std::vector<std::size_t> lookups;
    // Keeps lookup windows from opening and notes how many entries each would have shown. An empty
    // vector therefore means that no lookup was started, not that one had no lines.
    CPublishersDatabaseDlg::SetChildRunner([&](DarkModeTools::CDarkModeDialogEx& child) -> INT_PTR {
        if (auto* lookup = dynamic_cast<CDemoLookupDlg*>(&child)) {
            EXPECT_TRUE(lookup->m_bRecordMode);
            lookups.push_back(lookup->m_recordEntries.size());
        }
        return IDOK;
    });
    ScriptedMessageBoxes boxes;
    CPublishersDatabaseDlg dialog;
    WhenModalShown([&](QWidget*) {
        PublishersWindowDriver w{dialog};
        dialog.OnCommand(ID_PUBDB_EXPORT_PUBLISHERS);
        w.Select(QStringLiteral("Carl East"));
        dialog.OnCommand(IDC_PUBDB_LOOKUP);  // a plain click: the congregation's history, empty here
        EXPECT_TRUE(lookups.empty()) << "no entries, no window";
        dialog.OnCommand(ID_LOOKUP_FOREIGN_GROUP);
        ASSERT_EQ(lookups.size(), 1u);
        EXPECT_GT(lookups[0], 0u);
        w.Select(QStringLiteral("Dan"));
        boxes.answers.push_back(IDYES);
        QTest::keyClick(w.List(), Qt::Key_Delete);
        // Lets the event loop run for a moment before the names are read, so a deletion that is
        // carried out after the key event has returned is seen as well.
        QTest::qWait(50);
        EXPECT_EQ(w.Names(), QStringList{QStringLiteral("Carl East")});
        dialog.EndDialog(IDCANCEL);
    });
    dialog.DoModal();
    EXPECT_TRUE(boxes.asked.contains(QStringLiteral("Publisher names exported.")));
    EXPECT_TRUE(ServicesTestEnvironment::ReadBytes(exported).contains("Carl East"));
    EXPECT_FALSE(Find(u"Dan"));
}

// The availability dates follow the general settings' custom date format while it is on.
TEST_F(PublishersWindowTest, AvailabilityDatesTakeTheCustomDateFormat)
{
    // The section depends on the schedule type, so it is asked from the app and not written out.
    // Both settings are stored before the window opens, because it fills its list of dates while
    // opening.
    const CString section = env.App().GetScheduleTypeSection(CString(u"Options"));
    env.App().WriteProfileInt(section, u"UseCustomDate", 1);
    env.App().WriteProfileString(section, u"CustomDateFormat", u"%Y.%m.%d");
    CPublishersDatabaseDlg dialog;
    QString first;
    WhenModalShown([&](QWidget*) {
        first = dialog.GetDlgItemAs<DarkModeTools::CDarkModeCheckListBox>(IDC_PUBDB_DATES)->GetText(0).ToQString();
        dialog.EndDialog(IDCANCEL);
    });
    dialog.DoModal();
    EXPECT_EQ(first, COleDateTime::GetCurrentTime().Format(u"%Y.%m.%d").ToQString());
}

// A new custom type while a publisher is shown: his rows come back with it, and the window is
// editing, so that one Apply stores the new row with what he already held.
TEST_F(PublishersWindowTest, CustomAssignmentsLeaveTheShownPublisherReadyToApply)
{
    Add(u"Al", 0, 1, 0);
    // Changes the publisher object held by the library; the save below is what puts the assignment
    // into the file. In the window this bit is the "Sound" row, which must still be ticked after
    // the rows have been rebuilt.
    Find(u"Al")->SetAssignment(0x100, true);
    bool saved = false;
    library->SavePublisherDatabase(&saved);
    ASSERT_TRUE(saved);
    // Takes the place of the dialog for custom types: it adds one type and returns true, as the
    // dialog does when something has changed, so the window rebuilds its assignment rows.
    CPublishersDatabaseDlg::SetCustomAssignmentsDialog([](QWidget*) {
        AddCustomAssignmentType(CString(u"Doors"), CString(u"Doors"));
        return true;
    });
    CPublishersDatabaseDlg dialog;
    WhenModalShown([&](QWidget*) {
        PublishersWindowDriver w{dialog};
        w.Select(QStringLiteral("Al"));
        QCoreApplication::processEvents();
        auto* button = dialog.GetDlgItemAs<QAbstractButton>(IDC_PUBDB_CUSTOM);
        ASSERT_TRUE(button->isEnabled());
        QTest::mouseClick(button, Qt::LeftButton);
        QCoreApplication::processEvents();
        CGridModel* grid = dialog.GetGrid()->GetModel();
        ASSERT_GT(w.Row(u"Doors"), 0);
        EXPECT_EQ(grid->GetItemImage(w.Row(u"Sound"), 0), 2);
        // The row of the new type is there but not ticked, since the publisher does not hold it
        // yet. Nothing has been clicked in the grid so far; the editing state checked next comes
        // from the new type alone.
        EXPECT_EQ(grid->GetItemImage(w.Row(u"Doors"), 0), 1);
        EXPECT_TRUE(w.Enabled(IDC_PUBDB_APPLY));
        EXPECT_TRUE(w.Enabled(IDC_PUBDB_CANCEL));
        EXPECT_FALSE(w.Enabled(IDC_PUBDB_LIST));
        w.Tick(u"Doors");
        w.Click(IDC_PUBDB_APPLY);
        dialog.EndDialog(IDCANCEL);
    });
    dialog.DoModal();
    OpenLibrary();
    const PublisherPtr al = Find(u"Al");
    ASSERT_TRUE(al);
    // The first bit was there before the type was added, the second belongs to the new type.
    // Finding both in the reopened file shows that Apply wrote the new tick without dropping the
    // old one.
    EXPECT_TRUE(al->HasAssignment(0x100, -1));
    EXPECT_TRUE(al->HasAssignment(0x400, 0));
}

// Chooses the item of the popup menu that opens next, by its text.
void ChooseInNextPopup(const QString& text)
{
    // An open popup menu holds up the code that opened it, so the choice must come from a timer
    // started before the click. The timer belongs to the application because it has to live on
    // after this function returns, and it deletes itself on both ways out.
    auto* timer = new QTimer(qApp);
    // Shared so that the lambda can keep it after the function has ended. It limits the polling:
    // if no menu has opened by then, the timer reports a failure and stops.
    const auto deadline = std::make_shared<QDeadlineTimer>(test_support::kWaitLimitMs);
    timer->setInterval(10);
    QObject::connect(timer, &QTimer::timeout, timer, [timer, deadline, text] {
        if (auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget())) {
            timer->stop();
            timer->deleteLater();
            // Menu texts contain & marks for their access keys, which are removed from a copy
            // before the comparison. The matching item is made the active one, and Return then
            // runs it as it would for a user.
            for (QAction* action : menu->actions())
                if (action->text().remove(u'&') == text)
                    menu->setActiveAction(action);
            QTest::keyClick(menu, Qt::Key_Return);
        } else if (deadline->hasExpired()) {
            timer->stop();
            timer->deleteLater();
            ADD_FAILURE() << "no menu opened for " << text.toStdString();
        }
    });
    timer->start();
}

// A click on the Lookup button's face lists the congregation's history; its arrow offers both
// histories. Each line is date and assignment, with the number when there is one.
TEST_F(PublishersWindowTest, LookupListsTheHistoryByDateAndAssignment)
{
    Add(u"Carl East", 0, 1, 0);
    QFile::copy(QStringLiteral(HALVORN_FIXTURES_DIR "/tools-history/AssignHistory.XML"),
                History(QStringLiteral("AssignHistory.XML")));
    ServicesTestEnvironment::WriteBytes(History(QStringLiteral("ForeignAssignHistory.XML")),
                                        "<AssignmentHistory></AssignmentHistory>");
    CPublishersDatabaseDlg dialog;
    WhenModalShown([&](QWidget*) {
        PublishersWindowDriver w{dialog};
        w.Select(QStringLiteral("Carl East"));
        auto* button = dialog.GetDlgItemAs<QPushButton>(IDC_PUBDB_LOOKUP);
        // The button has two areas that react differently. A point 8 pixels from the left edge is
        // on its face, and one 4 pixels from the right edge is on its arrow.
        const QPoint face(8, button->height() / 2);
        const QPoint arrow(button->width() - 4, button->height() / 2);
        const QStringList congregation =
            LookupLinesAfter([&] { QTest::mouseClick(button, Qt::LeftButton, {}, face); });
        // Checks the form of each line before the exact texts: a date without spaces, a dash, the
        // assignment, and a number in round brackets at the end where there is one. Square
        // brackets are not allowed anywhere in the assignment.
        for (const QString& line : congregation)
            EXPECT_TRUE(QRegularExpression(QStringLiteral("^\\S+ - [^\\[\\]]+( \\(\\d+\\))?$")).match(line).hasMatch())
                << line.toStdString();
        // The tools library gives Carl's four entries of the first week and the one of the second,
        // each role in the words of the program, not of the file.
        EXPECT_EQ(congregation, (QStringList{QStringLiteral("03/04/24 - Apply Yourself 1 (1)"),
                                             QStringLiteral("03/04/24 - Gems (2)"),
                                             QStringLiteral("03/04/24 - Concluding Prayer"),
                                             QStringLiteral("03/04/24 - Counsellor 1"),
                                             QStringLiteral("03/10/24 - Watchtower Reader")}));
        {
            // In the program's language.
            CStringTable pack;
            pack.LoadFromText(QStringLiteral("5142\tSchlussgebet\n7166\tWachtturm-Leser\n"));
            AfxSetResourceStrings(&pack);
            const QStringList translated = LookupLinesAfter([&] { QTest::mouseClick(button, Qt::LeftButton, {}, face); });
            // The table is a local object and the program holds a pointer to it, so it has to be
            // taken out again before the block ends.
            AfxSetResourceStrings(nullptr);
            EXPECT_EQ(translated.value(2), QStringLiteral("03/04/24 - Schlussgebet"));
            EXPECT_EQ(translated.value(4), QStringLiteral("03/10/24 - Wachtturm-Leser"));
        }
        // Called before the click on the arrow, because the menu opened by that click blocks until
        // an item is chosen.
        ChooseInNextPopup(QStringLiteral("Foreign-Language Group"));
        EXPECT_EQ(LookupLinesAfter([&] { QTest::mouseClick(button, Qt::LeftButton, {}, arrow); }),
                  QStringList{QStringLiteral("no window")})
            << "nothing in the group's history";
        ChooseInNextPopup(QStringLiteral("Congregation"));
        EXPECT_EQ(LookupLinesAfter([&] { QTest::mouseClick(button, Qt::LeftButton, {}, arrow); }), congregation);
        // From the keyboard: Space is the face, Down the arrow.
        button->setFocus();
        EXPECT_EQ(LookupLinesAfter([&] { QTest::keyClick(button, Qt::Key_Space); }), congregation);
        ChooseInNextPopup(QStringLiteral("Congregation"));
        EXPECT_EQ(LookupLinesAfter([&] { QTest::keyClick(button, Qt::Key_Down); }), congregation);
        dialog.EndDialog(IDCANCEL);
    });
    dialog.DoModal();
}

}  // namespace

#include "midweek/editor/ChristianLifeMinistryEditorDlg.h"
#include "midweek/editor/EditorWindowsSupport.h"
#include "resources/dialogs/MidweekEditorTemplates.h"

namespace {

// Adds midweek editors to the publishers fixture. The preview browser flag is static and is
// switched off before a test makes an editor; it is switched on again at the end so that tests
// outside this fixture find it as it was.
class MidweekEditorPublishersTest : public PublishersWindowTest, protected editor_test::EditorOwner
{
protected:
    MidweekEditorPublishersTest() { CChristianLifeMinistryEditorDlg::s_bPreviewBrowser = false; }
    ~MidweekEditorPublishersTest() override
    {
        // A derived destructor runs before the members of its base are destroyed, so the editors
        // are closed while the environment and the library they use still exist.
        CloseEditors();
        CChristianLifeMinistryEditorDlg::s_bPreviewBrowser = true;
    }
};

TEST_F(MidweekEditorPublishersTest, TheEditorsNameListsFollowAnApplyWithoutReopening)
{
    Add(u"Ann", 0, 1, 2);
    Find(u"Ann")->SetAssignment(PAF_MidweekChairman, true);
    bool saved = false;
    library->SavePublisherDatabase(&saved);
    CChristianLifeMinistryEditorDlg& editor = NewEditor(COleDateTime(2026, 3, 2, 0, 0, 0), COleDateTime(2026, 3, 22, 0, 0, 0));
    auto* chairman = editor.GetDlgItemAs<QComboBox>(IDC_MWE_CHAIRMAN);
    ASSERT_TRUE(chairman);
    // findText returns -1 for a missing entry. Checking this beforehand shows that the name found
    // later was added by the publishers window and had not been in the list from the start.
    EXPECT_LT(chairman->findText(QStringLiteral("Ben")), 0);
    ScriptedMessageBoxes boxes;
    WhenModalShown([&](QWidget* shown) {
        auto* dialog = dynamic_cast<CPublishersDatabaseDlg*>(shown);
        ASSERT_TRUE(dialog);
        PublishersWindowDriver w{*dialog};
        w.Click(IDC_PUBDB_ADD);
        w.Type(IDC_PUBDB_NAME, QStringLiteral("Ben"));
        w.Tick(u"Midweek Chairman");
        w.Click(IDC_PUBDB_APPLY);
        dialog->EndDialog(IDCANCEL);
    });
    // Opens the publishers window on top of the editor and returns when it has closed. The combo
    // box pointer taken earlier is used again right afterwards, so the editor must refresh the box
    // it has and not make a new one.
    editor.OnCommand(7082);
    EXPECT_GE(chairman->findText(QStringLiteral("Ben")), 0);
    EXPECT_GE(chairman->findText(QStringLiteral("Ann")), 0);
}

// A rename applied there reaches the open weeks: a save of the schedule (and its history) writes the
// new name, not the old one.
TEST_F(MidweekEditorPublishersTest, TheOpenWeeksFollowARename)
{
    Add(u"Ann", 0, 1, 2);
    Find(u"Ann")->SetAssignment(PAF_MidweekChairman, true);
    bool saved = false;
    library->SavePublisherDatabase(&saved);
    CChristianLifeMinistryEditorDlg& editor = NewEditor(COleDateTime(2026, 3, 2, 0, 0, 0), COleDateTime(2026, 3, 22, 0, 0, 0));
    CMidweekSchedule& schedule = editor.GetSchedule();
    // Without workbook data the range has no weeks yet: two plain ones do.
    for (const COleDateTime& monday : {COleDateTime(2026, 3, 2, 0, 0, 0), COleDateTime(2026, 3, 9, 0, 0, 0)}) {
        // Adds a week only while there are fewer than two, so a range that did come with weeks is
        // left as it is.
        if (schedule.GetWeekCount() < 2)
            schedule.AddWeekEntry(monday);
    }
    ASSERT_GE(schedule.GetWeekCount(), 2);
    // A week other than the one the form shows (the form's own week is taken from the controls).
    CChristianLifeMinistryEntry* week = schedule.GetWeek(schedule.GetWeekCount() - 1);
    // With two or more weeks the last one can differ from the shown one, and the test depends on
    // it: a new name in the shown week might come from the refreshed form and prove nothing about
    // the others.
    ASSERT_TRUE(week && week != schedule.GetCurrentWeek());
    week->SetChairman(CString(u"Ann"));
    week->PublicTalkInfo.WatchtowerReader = u"Ann";
    ScriptedMessageBoxes boxes;
    WhenModalShown([&](QWidget* shown) {
        auto* dialog = dynamic_cast<CPublishersDatabaseDlg*>(shown);
        ASSERT_TRUE(dialog);
        PublishersWindowDriver w{*dialog};
        w.Select(QStringLiteral("Ann"));
        w.Type(IDC_PUBDB_NAME, QStringLiteral("Anna"));
        w.Click(IDC_PUBDB_APPLY);
        dialog->EndDialog(IDCANCEL);
    });
    editor.OnCommand(7082);
    // The same pointer as before the command is read, so the rename has to change the week in
    // place. The chairman and the reader are both checked because they are stored in different
    // parts of the week.
    EXPECT_EQ(week->GetChairman(), CString(u"Anna"));
    EXPECT_EQ(week->PublicTalkInfo.WatchtowerReader, CString(u"Anna"));
    EXPECT_TRUE(editor.GetModifiedState().IsAnyModified()) << "the schedule is to be saved with the new name";
}

// A schedule that was closed when its publisher was renamed takes the new name when it is opened
// again, and its save with the history writes the new name into the history file, not the old one.
TEST_F(MidweekEditorPublishersTest, AClosedScheduleFollowsARenameAndItsHistoryGetsTheNewName)
{
    Add(u"Ann", 0, 1, 2);
    Find(u"Ann")->SetAssignment(PAF_MidweekChairman, true);
    Add(u"Ben", 0, 1, 2);
    bool saved = false;
    library->SavePublisherDatabase(&saved);
    // Answer to the question about updating the history, held by reference in the handler so that
    // it can change during the test. It is No for the first save, which keeps the old names out of
    // the history file, and Yes for the last one. Other questions get nullopt and are left to the
    // usual answers.
    int historyAnswer = IDNO;
    ScriptedMessageBoxes boxes([&historyAnswer](const QString& text) -> std::optional<int> {
        if (text.startsWith(QStringLiteral("Update assignment history")))
            return historyAnswer;
        return std::nullopt;
    });
    const QString path = GetAppDataFolder().ToQString() + QStringLiteral("March.MWB");
    {
        CChristianLifeMinistryEditorDlg& editor =
            NewEditor(COleDateTime(2026, 3, 2, 0, 0, 0), COleDateTime(2026, 3, 15, 0, 0, 0));
        CMidweekSchedule& schedule = editor.GetSchedule();
        for (const COleDateTime& monday : {COleDateTime(2026, 3, 2, 0, 0, 0), COleDateTime(2026, 3, 9, 0, 0, 0)}) {
            if (schedule.GetWeekCount() < 2)
                schedule.AddWeekEntry(monday);
        }
        ASSERT_GE(schedule.GetWeekCount(), 2);
        for (int n = 0; n < schedule.GetWeekCount(); ++n) {
            schedule.GetWeek(n)->SetChairman(CString(u"Ann"));
            schedule.GetWeek(n)->PublicTalkInfo.WatchtowerReader = u"Ben";
        }
        // Saving takes the shown week from the controls, so they must be loaded with the names
        // just set; otherwise the old contents of the form would replace them in that week.
        editor.LoadWeekToControls();
        editor.m_strSchedulePath = CString(path);
        ASSERT_TRUE(editor.SaveSchedule(false, true));
        // Closes the editor whose references were taken above, so nothing is open when the names
        // change. The block ends here to keep those references from being used afterwards.
        CloseEditors();
    }

    // Both renamed in the publishers window of the main window, with no schedule open.
    CPublishersDatabaseDlg publishers;
    WhenModalShown([&](QWidget*) {
        PublishersWindowDriver w{publishers};
        w.Select(QStringLiteral("Ann"));
        w.Type(IDC_PUBDB_NAME, QStringLiteral("Anna"));
        w.Click(IDC_PUBDB_APPLY);
        w.Select(QStringLiteral("Ben"));
        w.Type(IDC_PUBDB_NAME, QStringLiteral("Benjamin"));
        w.Click(IDC_PUBDB_APPLY);
        publishers.EndDialog(IDCANCEL);
    });
    publishers.DoModal();
    ASSERT_TRUE(Find(u"Anna"));

    // The saved file still contains the old names, so the new ones must be put in while it is
    // being opened. This marks the schedule as modified, which is checked below.
    CChristianLifeMinistryEditorDlg& reopened = OpenEditor(path);
    CMidweekSchedule& schedule = reopened.GetSchedule();
    ASSERT_GE(schedule.GetWeekCount(), 2);
    EXPECT_EQ(reopened.GetDlgItemAs<QComboBox>(IDC_MWE_CHAIRMAN)->currentText(), QStringLiteral("Anna"));
    EXPECT_EQ(schedule.GetWeek(1)->GetChairman(), CString(u"Anna"));
    EXPECT_EQ(schedule.GetWeek(1)->PublicTalkInfo.WatchtowerReader, CString(u"Benjamin"));
    EXPECT_TRUE(reopened.GetModifiedState().IsAnyModified()) << "the file still holds the old names";
    historyAnswer = IDYES;
    ASSERT_TRUE(reopened.SaveSchedule(false, true));
    QFile history(History(QStringLiteral("AssignHistory.XML")));
    ASSERT_TRUE(history.open(QIODevice::ReadOnly));
    const QByteArray text = history.readAll();
    EXPECT_TRUE(text.contains("<Chairman>Anna</Chairman>")) << text.constData();
    EXPECT_TRUE(text.contains("<WatchtowerReader>Benjamin</WatchtowerReader>"));
    // The angle brackets belong to the search, because each new name begins with the old one: a
    // search for the bare old name would find it inside the new one and fail for no reason.
    EXPECT_FALSE(text.contains(">Ann<"));
    EXPECT_FALSE(text.contains(">Ben<"));
}

}  // namespace

// The two columns fill the assignment list's box and no more: a click in "Exclude from" does not
// slide the list sideways under the check boxes.
TEST_F(PublishersWindowTest, AssignmentColumnsFitTheBoxAndStayPut)
{
    Add(u"Ann", 1, 1, 0);
    CPublishersDatabaseDlg dialog;
    WhenModalShown([&](QWidget*) {
        PublishersWindowDriver{dialog}.Select(QStringLiteral("Ann"));
        QCoreApplication::processEvents();
        CGridCtrl* grid = dialog.GetGrid();
        ASSERT_NE(grid, nullptr);
        // The scroll bar takes its width from the viewport. If it were not showing, the columns
        // would be measured against a wider box and the check below would prove too little.
        ASSERT_TRUE(grid->verticalScrollBar()->isVisible()) << "the list fits its box";
        EXPECT_LE(grid->GetColumnWidth(0) + grid->GetColumnWidth(1), grid->viewport()->width());
        const QRect cell = grid->GetCellRect(2, 1);
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, Qt::NoModifier, cell.center());
        QCoreApplication::processEvents();
        // The first column starts at 0 as long as the grid has not been scrolled sideways. The
        // click went into the second column, which is the one the grid might try to bring fully
        // into view.
        EXPECT_EQ(grid->GetCellRect(2, 0).left(), 0) << "the list slid sideways";
        dialog.EndDialog(IDCANCEL);
    });
    dialog.DoModal();
}

// Ctrl+E reaches the empty-file command wherever the focus is, also in a text box that takes the
// key as its own (an X11 line edit's "end of line"), and leaves the typing there as it was.
TEST_F(PublishersWindowTest, CtrlEWorksFromTheTextBoxesToo)
{
    // What an X11 keyboard scheme makes of Ctrl+E in a line edit, offscreen too.
    struct EndOfLineKey : QObject
    {
        bool eventFilter(QObject*, QEvent* event) override
        {
            // Qt sends ShortcutOverride to the focused widget before it looks for a shortcut.
            // Accepting it claims the key for the widget, so an ordinary shortcut for Ctrl+E would
            // not fire; the dialog has to run the command all the same.
            if (event->type() == QEvent::ShortcutOverride) {
                const auto* key = static_cast<QKeyEvent*>(event);
                if (key->key() == Qt::Key_E && key->modifiers() == Qt::ControlModifier)
                    event->accept();
            }
            // The event is claimed but not swallowed. Returning false lets it go on to the text
            // box, as it would without the filter.
            return false;
        }
    } endOfLine;
    Add(u"Ann", 1, 1, 0);
    ScriptedMessageBoxes boxes;
    CPublishersDatabaseDlg dialog;
    WhenModalShown([&](QWidget*) {
        PublishersWindowDriver w{dialog};
        w.Select(QStringLiteral("Ann"));
        dialog.activateWindow();
        // Waits until the window is really active, since the focus checks and the shortcut below
        // depend on it and activation may take a few events.
        ASSERT_TRUE(QTest::qWaitForWindowActive(&dialog));
        for (const int id : {IDC_PUBDB_NAME, IDC_PUBDB_NOTES}) {
            SCOPED_TRACE(id);
            // Emptied in each round, so that the single message expected after Ctrl+E belongs to
            // this box and not to the one before it.
            boxes.asked.clear();
            QWidget* box = dialog.GetDlgItem(id);
            box->installEventFilter(&endOfLine);
            box->setFocus();
            ASSERT_EQ(QApplication::focusWidget(), box);
            QTest::keyClicks(box, QStringLiteral("xy"));
            ASSERT_TRUE(w.Enabled(IDC_PUBDB_APPLY));
            // Taken after the typing and compared after Ctrl+E, so a command that reloads the
            // form, or a box that acts on the key itself by changing its text, is noticed.
            const CString typed = dialog.GetDlgItemText(id);
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_E, Qt::ControlModifier);
            EXPECT_EQ(boxes.asked.size(), 1) << "the command did not run";
            EXPECT_EQ(dialog.GetDlgItemText(id), typed);
            EXPECT_TRUE(w.Enabled(IDC_PUBDB_APPLY)) << "the edit was dropped";
            box->removeEventFilter(&endOfLine);
        }
        // The text typed in both rounds is still an open edit here; it is dropped before the
        // window ends, so nothing of it is stored.
        dialog.CancelChanges();
        dialog.EndDialog(IDCANCEL);
    });
    dialog.DoModal();
}
