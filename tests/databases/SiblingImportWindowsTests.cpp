// The windows that take data over from Orvastel's database (an SQLite file read through ODBC): the
// publishers window's Import Publishers with its grid, and the main window's congregation import.
#include "app/HalvornDlg.h"
#include "app/core/MainWindowRules.h"
#include "databases/CongregationDlg.h"
#include "databases/DatabaseOptionsDlg.h"
#include "ui/DarkModeEditBrowseCtrl.h"
#include "ui/PropertyGrid.h"
#include "databases/PublishersDatabaseDlg.h"
#include "databases/PublishersImportDlg.h"
#include "resources/dialogs/PublisherDatabaseTemplates.h"
#include "services/ToolsAccess.h"
#include "toolslib/ToolsLibrary.h"
#include "ui/GridCtrl.h"

#include "databases/WindowLookSupport.h"
#include "databases/core/SiblingTestSupport.h"
#include "services/ServicesTestSupport.h"
#include "ui/LookChecks.h"
#include "ui/UiTestSupport.h"

#include "resources/dialogs/WeekendMeetingTemplates.h"
#include "weekend/WeekendMeetingDlg.h"

#include "databases/core/SiblingTalks.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QAbstractButton>
#include <QApplication>
#include <QLineEdit>
#include <QTest>
#include <QListWidget>
#include <QMenu>
#include <QScrollBar>

namespace {

// Runs the import windows against a small database built from this SQL and checks what arrives in
// the publisher and congregation library. The fixture builds that database before each test,
// points the app at it and records message boxes in a list, so the tests can compare the exact
// messages. A test then opens a window, gives it clicks or commands and reads the shared library
// and the recorded messages. The greying of a menu command is read after the window's state update
// has been called, since the tests do not wait for it to happen by itself.
const char* kBrothers = R"SQL(
INSERT INTO [Congregations] ([Congregations], [Local], [Time]) VALUES ('Northside', -1, '10:00'), ('Riverside', 0, '');
INSERT INTO [Congregation Speakers] ([id], [Speaker], [Congregation], [MinisterialServant], [notavail]) VALUES
  (1, 'Zeno Abbot', 'Northside', -1, 0), (2, 'Already Here', 'Northside', 0, 0), (3, 'Visiting Vic', 'Riverside', 0, -1);
INSERT INTO [Brothers] VALUES ('Adam Cole', -1, 0, 0, 0, 0, 0), ('Bartholomew Longname-Featherstonehaugh', 0, 0, -1, 0, 0, 0);
INSERT INTO [Congregation Speaker Talks] VALUES ('Northside', 'Zeno Abbot', 12, -1);
)SQL";

class SiblingWindowsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Each box is answered with OK and its text is kept, so no test waits for a user. The
        // lambda holds this, so TearDown has to put the earlier handler back before the fixture
        // goes away.
        previous = AfxSetMessageBoxHandler([this](const QString& text, UINT, UINT) {
            messages.append(text);
            RunEventLoopWhileBoxIsUp();
            return IDOK;
        });
        // The folder is made before the library is given file paths inside it. mkpath also creates
        // missing parents and succeeds if the folder is already there.
        QDir().mkpath(GetAppDataFolder().ToQString());
        auto tools = std::make_shared<ToolsLib::CToolsLibrary>();
        tools->SetLogFile(CString(env.Root() + QStringLiteral("/tools.log")));
        tools->OpenPublisherDatabase(CString(GetAppDataFolder().ToQString() + QStringLiteral("HLVN_PublisherDatabase.XML")));
        tools->OpenCongregationDatabase(CString(GetAppDataFolder().ToQString() + QStringLiteral("HLVN_Congregations.XML")));
        library = tools;
        // The app and the test hold the same library object, so what a window imports can be
        // looked up through the library member without loading a file.
        env.App().m_pToolsLibrary = library;
        // This name is also speaker 2 of the local congregation Northside. Without this entry the
        // import grid would have a fourth row, and the rows the tests click by number would move.
        ToolsAddPublisher(library, CString(u"Already Here"), CString(), 0, 0, 1, false, true, true);
        QString error;
        fixture.UseMdbTools();
        // A fatal failure here keeps the test body from running, and TearDown still restores the
        // handlers.
        ASSERT_TRUE(fixture.Build(QString::fromLatin1(kBrothers), &error)) << error.toStdString();
        // As on Linux: Orvastel is not installed, the user chose its file in the database options.
        CKVDXDatabase::SetChosenDatabasePath(CString(fixture.DatabasePath()));
    }
    void TearDown() override
    {
        // The runner is set on the class and not on one window, so it would outlive the test that
        // set it and catch the child dialogs of the next one.
        CPublishersDatabaseDlg::SetChildRunner(nullptr);
        AfxSetMessageBoxHandler(previous);
    }
    static QAction* MenuAction(QWidget* window, UINT command)
    {
        // findChildren searches the whole tree below the window, so submenus are covered too. An
        // action is recognised by the command number in its data, not by its text.
        for (QMenu* menu : window->findChildren<QMenu*>()) {
            for (QAction* action : menu->actions()) {
                if (action->data().toUInt() == command)
                    return action;
            }
        }
        // The null result reaches the callers' ASSERT_TRUE, which stops the test before the action
        // is used.
        return nullptr;
    }

    ServicesTestEnvironment env;
    // Members are initialised in the order they are declared. env has to stay above this line,
    // because the folder for the database comes from env.Root().
    SiblingDatabaseFixture fixture{env.Root() + QStringLiteral("/orvastel")};
    IToolsLibraryPtr library;
    QStringList messages;
    MessageBoxHandler previous;
};

TEST_F(SiblingWindowsTest, ImportGridOffersTheNewBrothersAndAddsTheTickedOnes)
{
    // Each look gets its own dialog, created while the look is set and cancelled at the end of the
    // round. Nothing is imported here, so both rounds see the same three names.
    for (const bool dark : {false, true}) {
        ScopedUiLook look(dark);
        CPublishersImportDlg dialog;
        ASSERT_TRUE(dialog.Create(nullptr));
        dialog.show();
        QApplication::processEvents();
        CGridCtrl* grid = dialog.GetGrid();
        ASSERT_TRUE(grid);
        ASSERT_EQ(grid->GetColumnCount(), 6);
        EXPECT_EQ(grid->GetItemText(0, 0), CString(u"Publisher"));
        EXPECT_EQ(grid->GetItemText(0, 5), CString(u"Available Weekend"));
        // The local speakers and the brothers with a duty, sorted; the one already a publisher and
        // the visiting speaker are not offered.
        QStringList names;
        // Row 0 holds the headers, so the names start at row 1.
        for (int row = 1; row < grid->GetRowCount(); ++row)
            names.append(grid->GetItemText(row, 0).ToQString());
        EXPECT_EQ(names, (QStringList{QStringLiteral("Adam Cole"), QStringLiteral("Bartholomew Longname-Featherstonehaugh"),
                                       QStringLiteral("Zeno Abbot")}));
        // What a row offers before the user touches it: Adam has a duty in the database, but his
        // privileges still start at the plain values and his availability at Yes.
        EXPECT_EQ(grid->GetItemText(1, 1), CString(u"Brother"));
        EXPECT_EQ(grid->GetItemText(1, 2), CString(u"Publisher"));
        EXPECT_EQ(grid->GetItemText(1, 3), CString(u"Not appointed"));
        EXPECT_EQ(grid->GetItemText(1, 4), CString(u"Yes"));
        EXPECT_EQ(grid->GetModel()->GetItemImage(1, 0), 1);
        EXPECT_EQ(grid->GetModel()->GetItemImage(1, 4), 2);

        ExpectNothingClipped(&dialog);
        const QImage image = GrabImage(&dialog);
        image.save(QStringLiteral("/tmp/halvorn-publishers-import-%1.png").arg(dark ? "dark" : "light"));
        EXPECT_TRUE(look_checks::PaintsLook(image, dark));
        // Every header reads whole.
        const QFontMetrics metrics(grid->font());
        // The text is measured with the grid's own font, so the check holds whichever font the
        // machine supplies.
        for (int col = 0; col < 6; ++col)
            EXPECT_LE(metrics.horizontalAdvance(grid->GetItemText(0, col).ToQString()) + 6, grid->GetColumnWidth(col)) << col;
        // So do the names beside their check boxes.
        for (int row = 1; row < grid->GetRowCount(); ++row)
            EXPECT_LE(metrics.horizontalAdvance(grid->GetItemText(row, 0).ToQString()) + 16 + 12, grid->GetColumnWidth(0))
                << grid->GetItemText(row, 0).ToQString().toStdString();
        dialog.EndDialog(IDCANCEL);
    }

    // A fresh dialog for the import itself. The sorted rows are 1 Adam, 2 Bartholomew and 3 Zeno;
    // the clicks below count on that order.
    CPublishersImportDlg dialog;
    ASSERT_TRUE(dialog.Create(nullptr));
    CGridCtrl* grid = dialog.GetGrid();
    // Tick Adam (a regular pioneer, an elder, not at the midweek meeting) and Zeno; a second click
    // on the midweek column of Zeno puts it back.
    dialog.OnGridClicked(1, 0);
    // The choice is written straight into the cell. The import reads the texts back from the grid,
    // so they must match the wording it knows.
    grid->SetItemText(1, 2, CString(u"Regular pioneer"));
    grid->SetItemText(1, 3, CString(u"Elder"));
    // A click on an availability cell turns it over, here from Yes to No.
    dialog.OnGridClicked(1, 4);
    EXPECT_EQ(grid->GetItemText(1, 4), CString(u"No"));
    dialog.OnGridClicked(3, 0);
    dialog.OnGridClicked(3, 4);
    dialog.OnGridClicked(3, 4);
    EXPECT_EQ(grid->GetItemText(3, 4), CString(u"Yes"));
    dialog.OnGridClicked(0, 0); // the header does nothing
    // Takes over the ticked rows and closes the dialog with IDOK, which is how the opener learns
    // that something was imported.
    dialog.ImportCheckedPublishers();
    EXPECT_EQ(dialog.GetModalResult(), IDOK);

    ToolsLib::PublisherPtr adam;
    ASSERT_TRUE(ToolsFindPublisher(library, CString(u"Adam Cole"), adam));
    // The texts have become numbers: "Regular pioneer" is stored as 2 and "Elder" as 2. Zeno's
    // untouched "Publisher" is stored as 1 further down.
    EXPECT_EQ(adam->GetServingAs(), 2);
    EXPECT_EQ(adam->GetAppointment(), 2);
    EXPECT_EQ(adam->GetGender(), 0);
    // Only the midweek cell was turned to No; the weekend cell kept its Yes, so the two columns
    // are shown to be stored apart.
    EXPECT_FALSE(adam->GetAvailability()->GetMidweek());
    EXPECT_TRUE(adam->GetAvailability()->GetWeekend());
    ToolsLib::PublisherPtr zeno;
    ASSERT_TRUE(ToolsFindPublisher(library, CString(u"Zeno Abbot"), zeno));
    EXPECT_EQ(zeno->GetServingAs(), 1);
    EXPECT_TRUE(zeno->GetAvailability()->GetMidweek());
    // Row 2 was not ticked, so being offered in the grid is not enough to be added.
    EXPECT_FALSE(ToolsPublisherExists(library, CString(u"Bartholomew Longname-Featherstonehaugh")));
}

TEST_F(SiblingWindowsTest, PublishersWindowImportsAndSaysSoOrStaysGreyedWithoutOrvastel)
{
    {
        // This window lives in its own block, so it is gone before the database file is removed
        // and a second window is opened.
        CPublishersDatabaseDlg window;
        ASSERT_TRUE(window.Create(nullptr));
        // The enabled state of the menu is brought up to date in the idle handler. It is called by
        // hand, so the check does not depend on the event loop becoming idle.
        window.OnKickIdle();
        QAction* import = window.FindMenuAction(ID_PUBDB_IMPORT_PUBLISHERS);
        ASSERT_TRUE(import);
        EXPECT_TRUE(import->isEnabled());
        // Runs in place of showing the child dialog modally. It ticks row 3, Zeno, imports him and
        // hands back the modal result, from which the window decides whether to report an import.
        CPublishersDatabaseDlg::SetChildRunner([](DarkModeTools::CDarkModeDialogEx& child) -> INT_PTR {
            auto* dialog = dynamic_cast<CPublishersImportDlg*>(&child);
            if (!dialog || !dialog->Create(nullptr))
                return IDCANCEL;
            dialog->OnGridClicked(3, 0);
            dialog->ImportCheckedPublishers();
            return dialog->GetModalResult();
        });
        messages.clear();
        import->trigger();
        QApplication::processEvents();
        EXPECT_EQ(messages, QStringList{QStringLiteral("Publishers have been imported from the Orvastel database.")});
        // The open window has to reload its list after the import; the library alone would not
        // show that.
        EXPECT_FALSE(window.GetNameList()->findItems(QStringLiteral("Zeno Abbot"), Qt::MatchExactly).isEmpty());

        // Nothing ticked: cancelled, no message.
        CPublishersDatabaseDlg::SetChildRunner([](DarkModeTools::CDarkModeDialogEx& child) -> INT_PTR {
            auto* dialog = dynamic_cast<CPublishersImportDlg*>(&child);
            if (!dialog || !dialog->Create(nullptr))
                return IDCANCEL;
            // No row is ticked, so the result differs from the round above, and the window must
            // not claim an import.
            dialog->ImportCheckedPublishers();
            return dialog->GetModalResult();
        });
        messages.clear();
        import->trigger();
        EXPECT_TRUE(messages.isEmpty());
        window.EndDialog(IDCANCEL);
    }
    // The chosen path still points here, but the file is gone. The new window below must notice
    // that the file is missing, not just that a path is set.
    QFile::remove(fixture.DatabasePath());
    CPublishersDatabaseDlg window;
    ASSERT_TRUE(window.Create(nullptr));
    window.OnKickIdle();
    QAction* import = window.FindMenuAction(ID_PUBDB_IMPORT_PUBLISHERS);
    ASSERT_TRUE(import);
    EXPECT_FALSE(import->isEnabled());
    EXPECT_TRUE(import->toolTip().contains(QStringLiteral("Orvastel"))) << import->toolTip().toStdString();
    window.EndDialog(IDCANCEL);
}

TEST_F(SiblingWindowsTest, NoNewBrothersSaysSoAndCloses)
{
    // With these three added, and "Already Here" from SetUp, each name the grid would offer is
    // already a publisher.
    for (const char16_t* name : {u"Adam Cole", u"Bartholomew Longname-Featherstonehaugh", u"Zeno Abbot"})
        ToolsAddPublisher(library, CString(name), CString(), 0, 0, 1, false, true, true);
    CPublishersImportDlg dialog;
    messages.clear();
    // Create still succeeds with nothing to offer. The dialog shows its message and ends itself
    // with IDCANCEL, without a click from the test.
    ASSERT_TRUE(dialog.Create(nullptr));
    QApplication::processEvents();
    EXPECT_EQ(messages, QStringList{QStringLiteral("No publishers found to import.")});
    EXPECT_EQ(dialog.GetModalResult(), IDCANCEL);
}

// On a computer without Orvastel the commands wait until the file is chosen in the database options.
TEST_F(SiblingWindowsTest, TheDatabaseFileIsChosenInTheDatabaseOptions)
{
    // The path is remembered first, because the next line takes back the choice SetUp made and the
    // test later types it in as a user would.
    const QString file = fixture.DatabasePath();
    CKVDXDatabase::SetChosenDatabasePath(CString());
    CHalvornApp& app = env.App();
    CHalvornDlg window;
    window.Create(nullptr);
    window.show();
    window.UpdateMenuState();
    QAction* import = MenuAction(&window, MainCmd::CongregationsImportKvdx);
    ASSERT_TRUE(import);
    EXPECT_FALSE(import->isEnabled());
    EXPECT_TRUE(import->toolTip().contains(QStringLiteral("database Options"))) << import->toolTip().toStdString();
    QAction* start = MenuAction(&window, MainCmd::Orvastel);
    ASSERT_TRUE(start);

    // The handler is registered before the command is sent: the options dialog is modal, so
    // OnCommand returns only after the handler has pressed OK.
    WhenModalShownMatching([](QWidget* w) { return qobject_cast<CDatabaseOptionsDlg*>(w) != nullptr; },
                           [&](QWidget* w) {
        auto* options = static_cast<CDatabaseOptionsDlg*>(w);
        // The property is found by the number attached to it, so its caption may change without
        // breaking the test.
        CMFCPropertyGridProperty* database = options->GetGrid()->FindItemByData(4);
        ASSERT_TRUE(database);
        EXPECT_TRUE(database->GetValue().toString().isEmpty());
        // The in-place editor with its browse button: the path typed into it.
        ASSERT_TRUE(options->GetGrid()->EditItem(database));
        auto* edit = options->GetGrid()->findChild<DarkModeTools::CDarkModeEditBrowseCtrl*>();
        ASSERT_TRUE(edit);
        EXPECT_EQ(edit->GetMode(), DarkModeTools::CDarkModeEditBrowseCtrl::BrowseMode_File);
        edit->setFocus();
        QTest::keyClicks(edit, file);
        // The edit may show the path with the system's own separators, so both sides are compared
        // with forward slashes.
        EXPECT_EQ(QDir::fromNativeSeparators(edit->text()), file);
        // Ends the in-place edit and takes the typed text into the property. This comes before OK,
        // so the value is in the grid when the dialog saves it.
        options->GetGrid()->EndEditItem(true);
        GrabImage(options).save(QStringLiteral("/tmp/halvorn-database-options-orvastel.png"));
        options->GetDlgItemAs<QAbstractButton>(IDOK)->click();
    });
    window.OnCommand(MainCmd::DatabaseOptions);
    EXPECT_EQ(QDir::fromNativeSeparators(app.GetProfileString(u"Options", u"Orvastel Database", u"").ToQString()), file);
    window.UpdateMenuState();
    EXPECT_TRUE(import->isEnabled());
    // A chosen file is enough for the import, but starting the program needs an installed one,
    // which this test does not set up.
    EXPECT_FALSE(start->isEnabled()) << "there is no Orvastel to start";
    messages.clear();
    window.OnCommand(MainCmd::CongregationsImportKvdx);
    EXPECT_EQ(messages, QStringList{QStringLiteral("Imported!")});
    ToolsLib::CongregationPtr north;
    // north starts as null, so the check below shows that the library filled it in.
    library->GetCongregation(CString(u"Northside"), north);
    EXPECT_TRUE(north);
}

TEST_F(SiblingWindowsTest, MainWindowImportsCongregationsFromTheDatabaseMenu)
{
    // Orvastel installed as well: its own menu item starts it.
    fixture.InstallProgram(20, 0, 3);
    CHalvornDlg window;
    window.Create(nullptr);
    window.resize(900, 600);
    window.show();
    window.UpdateMenuState();
    QAction* import = MenuAction(&window, MainCmd::CongregationsImportKvdx);
    ASSERT_TRUE(import);
    EXPECT_TRUE(import->isEnabled());
    QAction* start = MenuAction(&window, MainCmd::Orvastel);
    ASSERT_TRUE(start);
    EXPECT_TRUE(start->isEnabled());
    messages.clear();
    window.OnCommand(MainCmd::CongregationsImportKvdx);
    EXPECT_EQ(messages, QStringList{QStringLiteral("Imported!")});
    ToolsLib::CongregationPtr north;
    library->GetCongregation(CString(u"Northside"), north);
    ASSERT_TRUE(north);
    // From the seed row for Northside: Local is -1, which reads as yes, and the time '10:00' gives
    // hour 10.
    EXPECT_TRUE(north->GetLocal());
    EXPECT_EQ(north->GetWeekendMeetingTime().GetHour(), 10);
    // Access keeps a yes as -1: every yes/no column comes over as yes.
    const ToolsLib::SpeakerPtr zeno = north->FindSpeaker(CString(u"Zeno Abbot"));
    ASSERT_TRUE(zeno);
    EXPECT_TRUE(zeno->GetMinisterialServant());
    EXPECT_FALSE(zeno->GetNotAvailable());
    // The one talk row holds talk 12 with -1 in its last column, so the talk comes back as number
    // 12 and as a favourite.
    ASSERT_EQ(zeno->GetTalkCount(), 1);
    int talk = 0;
    bool favourite = false;
    ASSERT_TRUE(zeno->GetTalk(0, talk, favourite));
    EXPECT_EQ(talk, 12);
    EXPECT_TRUE(favourite);
    ToolsLib::CongregationPtr river;
    library->GetCongregation(CString(u"Riverside"), river);
    ASSERT_TRUE(river);
    // Riverside is the opposite case: Local 0 gives no, and its speaker's notavail of -1 gives not
    // available. Unlike the publishers grid, this import takes the visiting congregation as well.
    EXPECT_FALSE(river->GetLocal());
    ASSERT_TRUE(river->FindSpeaker(CString(u"Visiting Vic")));
    EXPECT_TRUE(river->FindSpeaker(CString(u"Visiting Vic"))->GetNotAvailable());

    // The congregation window shows what came over.
    for (const bool dark : {false, true}) {
        ScopedUiLook look(dark);
        CCongregationDlg manager(&window);
        // The name is set before the window runs, so that it opens on the imported congregation
        // and Zeno can be selected there.
        manager.m_strCongregationName = CString(u"Northside");
        WhenModalShown([&](QWidget*) {
            manager.SelectSpeaker(CString(u"Zeno Abbot"));
            QApplication::processEvents();
            const QImage shot = GrabImage(&manager);
            shot.save(QStringLiteral("/tmp/halvorn-orvastel-congregations-%1.png").arg(dark ? "dark" : "light"));
            EXPECT_TRUE(look_checks::PaintsLook(shot, dark));
            ExpectNothingClipped(&manager);
            // Ends the modal loop, so that DoModal below returns and the next look can start.
            manager.EndDialog(IDCANCEL);
        });
        manager.DoModal();
    }

    // Without the file both items go grey, including the start item, although the program is still
    // installed.
    QFile::remove(fixture.DatabasePath());
    window.UpdateMenuState();
    EXPECT_FALSE(import->isEnabled());
    EXPECT_FALSE(start->isEnabled());
    EXPECT_TRUE(import->toolTip().contains(QStringLiteral("Orvastel")));
}

TEST_F(SiblingWindowsTest, WeekendEditorImportsCongregationsAndListsThem)
{
    WeekendMeetingRequest request;
    // 20 December 2026 is the Sunday that ends the week named in the caption.
    request.Record.MeetingDate = COleDateTime(2026, 12, 20, 0, 0, 0);
    request.WeekCaption = u"December 14-20";
    WhenModalShownMatching([](QWidget* w) { return dynamic_cast<CWeekendMeetingDlg*>(w) != nullptr; },
                           [this](QWidget* window) {
                               auto& editor = *dynamic_cast<CWeekendMeetingDlg*>(window);
                               auto* congregations = editor.GetDlgItemAs<QComboBox>(IDC_WME_CONGREGATION);
                               ASSERT_NE(congregations, nullptr);
                               // findText gives -1 for a missing entry. Checking this before the
                               // import shows that the entry found afterwards came from it.
                               EXPECT_LT(congregations->findText(QStringLiteral("Northside")), 0);
                               editor.OnKickIdle();
                               ASSERT_NE(editor.MenuAction(ID_WME_IMPORT_CONGREGATIONS), nullptr);
                               EXPECT_TRUE(editor.MenuAction(ID_WME_IMPORT_CONGREGATIONS)->isEnabled());
                               messages.clear();
                               editor.OnCommand(ID_WME_IMPORT_CONGREGATIONS);
                               EXPECT_EQ(messages, QStringList{QStringLiteral("Imported!")});
                               // The list offers what came over.
                               EXPECT_GE(congregations->findText(QStringLiteral("Northside")), 0);
                               // The editor is left without saving. The congregations were stored
                               // by the import command itself, so the check after the editor
                               // closes still finds Northside.
                               static_cast<QDialog&>(editor).reject();
                           });
    RunWeekendMeetingEditor(nullptr, request);
    ToolsLib::CongregationPtr north;
    library->GetCongregation(CString(u"Northside"), north);
    EXPECT_TRUE(north);
}

} // namespace

namespace {

// More brothers than the grid shows at once: the six columns still fit beside its scroll bar.
TEST_F(SiblingWindowsTest, ImportColumnsFitBesideTheScrollBar)
{
    QString sql = QStringLiteral("INSERT INTO [Brothers] VALUES ");
    // Builds one INSERT with 40 rows. The comma is left out before the first row only, and the
    // number is padded to two digits: i = 7 adds ", ('Brother 07', -1, 0, 0, 0, 0, 0)".
    for (int i = 0; i < 40; ++i)
        sql += QStringLiteral("%1('Brother %2', -1, 0, 0, 0, 0, 0)").arg(i ? QStringLiteral(", ") : QString()).arg(i, 2, 10, QLatin1Char('0'));
    QString error;
    // A second database in a folder of its own, so the one built in SetUp is left alone. The
    // chosen path is then moved to this one before the dialog opens.
    SiblingDatabaseFixture many{env.Root() + QStringLiteral("/orvastel-many")};
    many.UseMdbTools();
    ASSERT_TRUE(many.Build(sql + QLatin1Char(';'), &error)) << error.toStdString();
    CKVDXDatabase::SetChosenDatabasePath(CString(many.DatabasePath()));
    CPublishersImportDlg dialog;
    ASSERT_TRUE(dialog.Create(nullptr));
    dialog.show();
    QApplication::processEvents();
    CGridCtrl* grid = dialog.GetGrid();
    ASSERT_TRUE(grid);
    // If all rows fitted there would be no scroll bar, and the width check below would prove
    // nothing.
    ASSERT_TRUE(grid->verticalScrollBar()->isVisible()) << "the rows fit the box";
    int total = 0;
    for (int col = 0; col < grid->GetColumnCount(); ++col)
        total += grid->GetColumnWidth(col);
    // The viewport is what remains of the grid beside the scroll bar, so a larger total would push
    // the last column out of sight.
    EXPECT_LE(total, grid->viewport()->width());
    dialog.EndDialog(IDCANCEL);
}

} // namespace
