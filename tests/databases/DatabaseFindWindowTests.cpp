// The modeless Find dialog of the database windows and its owner side, in the publishers window.
#include "databases/DatabaseFindDlg.h"
#include "databases/PublishersDatabaseDlg.h"
#include "platform/os/WindowMessages.h"
#include "resources/dialogs/DatabaseFindTemplates.h"
#include "resources/dialogs/PublisherDatabaseTemplates.h"
#include "services/AppMessages.h"
#include "services/DataFolders.h"
#include "services/ToolsAccess.h"
#include "toolslib/ToolsLibrary.h"
#include "ui/DarkModeBars.h"

#include "databases/WindowLookSupport.h"
#include "services/ServicesTestSupport.h"
#include "ui/LookChecks.h"
#include "ui/UiTestSupport.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

namespace {

// The registered number comes from the string, so asking again with the same string gives the same
// number. That lets the tests compare what the owner received with an index instead of a fixed
// value.
UINT Message(int index) { return RegisterWindowMessage(GetRegisteredMessageString(index)); }

// Stands for a database window: records what the find dialog tells it.
class RecordingOwner : public QWidget
{
public:
    // Message numbers in order of arrival, repeats included. Taken() empties the list, so an
    // expectation sees just what came since the previous call.
    std::vector<UINT> received;
    // The lParam of the last message 26, or 0 while none has come. The closing test compares it
    // with the dialog's own address.
    LPARAM closedBy = 0;

protected:
    bool event(QEvent* event) override
    {
        // Registered messages end here and are reported as handled. Other events must still reach
        // QWidget, or the owner would stop working as an ordinary widget.
        if (CMessageEvent* message = AsMessageEvent(event)) {
            received.push_back(message->m_message);
            if (message->m_message == Message(26))
                closedBy = message->m_lParam;
            return true;
        }
        return QWidget::event(event);
    }
};

// Builds the dialog on a recording owner, without a database window. Tests drive the controls with
// Type and FindNext and then read the owner's side with Taken.
struct FindDialogFixture : ::testing::Test
{
    void SetUp() override
    {
        dialog = new CMyFindDialog(&owner);
        dialog->m_bNotifyOwner = true;
        // A fatal failure here skips the test body, so the tests can use the dialog's controls
        // without checking for its creation.
        ASSERT_TRUE(dialog->Create(&owner));
    }
    // The QPointer turns null if the dialog has already been deleted, and deleting null does
    // nothing, so a test may close the dialog itself.
    void TearDown() override { delete dialog.data(); }
    void Type(int id, const QString& text)
    {
        auto* edit = dialog->GetDlgItemAs<QLineEdit>(id);
        // Selecting the old text makes the first typed key replace it. With an empty string no key
        // is sent, so the old text would stay in the box, merely selected.
        edit->selectAll();
        QTest::keyClicks(edit, text);
    }
    void FindNext()
    {
        dialog->GetDlgItemAs<QPushButton>(IDC_DBFIND_NEXT)->click();
        // Gives messages that were posted rather than sent directly the chance to reach the owner
        // before the test looks.
        QApplication::processEvents();
    }
    std::vector<UINT> Taken()
    {
        // Pumps once more for tests that act without FindNext, for example by pressing F3.
        QApplication::processEvents();
        // Hands over the list and leaves an empty one behind in the same step.
        return std::exchange(owner.received, {});
    }

    RecordingOwner owner;
    QPointer<CMyFindDialog> dialog;
};

TEST_F(FindDialogFixture, AChangedRequestIsANewSearchAndAnUnchangedOneContinues)
{
    Type(IDC_DBFIND_TEXT, QStringLiteral("berg"));
    FindNext();
    FindNext();
    // The first press finds a new request and gives message 24. The second has the same text and
    // match mode, so it gives 25, which means continue.
    EXPECT_EQ(Taken(), (std::vector<UINT>{Message(24), Message(25)}));
    EXPECT_EQ(dialog->GetCriteria().m_strText, CString(u"berg"));
    EXPECT_EQ(dialog->GetCriteria().m_nTextMatch, 1) << "Any Part of Field at first";

    auto* match = dialog->GetDlgItemAs<QComboBox>(IDC_DBFIND_TEXT_MATCH);
    match->setCurrentIndex(2);
    // In Qt, setCurrentIndex does not emit activated, which stands for a choice made by the user.
    // The test emits it by hand so that the dialog reacts as it would to a real choice.
    emit match->activated(2);
    FindNext();
    // The text is still "berg". Going from match mode 1 to 2 is enough to make the request count
    // as new, so 24 comes instead of 25.
    EXPECT_EQ(Taken(), std::vector<UINT>{Message(24)}) << "only the match mode changed";
    EXPECT_EQ(dialog->GetCriteria().m_nTextMatch, 2);

    // F3 continues without any check, even with an empty text box.
    Type(IDC_DBFIND_TEXT, QString());
    // Type with an empty string sends no keys, so this call is what really empties the box.
    dialog->GetDlgItemAs<QLineEdit>(IDC_DBFIND_TEXT)->clear();
    QTest::keyClick(dialog->GetDlgItem(IDC_DBFIND_TEXT), Qt::Key_F3);
    // The same empty box would be refused by the Find Next button, as the next test shows. F3
    // passes it by and continues the earlier search.
    EXPECT_EQ(Taken(), std::vector<UINT>{Message(25)});
}

TEST_F(FindDialogFixture, InvalidRequestsStayInTheDialog)
{
    struct Case { int radio; QString number; const char16_t* message; };
    // The numbers 0 and 10000 lie just outside the accepted range of 1 to 9999, and an empty box
    // is refused as well. The text case needs no setup because nothing has been typed in this
    // dialog yet.
    const Case cases[] = {
        {IDC_DBFIND_TEXT_RADIO, QString(), u"Enter a search term."},
        {IDC_DBFIND_NUMBER_RADIO, QStringLiteral("0"), u"Enter a number (1\u20139999)."},
        {IDC_DBFIND_NUMBER_RADIO, QStringLiteral("10000"), u"Enter a number (1\u20139999)."},
        {IDC_DBFIND_NUMBER_RADIO, QString(), u"Enter a number (1\u20139999)."},
    };
    for (const Case& c : cases) {
        dialog->GetDlgItemAs<QRadioButton>(c.radio)->click();
        if (c.radio == IDC_DBFIND_NUMBER_RADIO) {
            auto* number = dialog->GetDlgItemAs<QLineEdit>(IDC_DBFIND_NUMBER);
            // setText is not filtered by a validator, unlike typed keys, so the refusal has to
            // come from the check behind the button.
            number->setText(c.number);
        }
        FindNext();
        EXPECT_EQ(dialog->GetStatusText(), CString(c.message)) << c.number.toStdString();
        // A refused request shows its reason in the status pane and sends the owner nothing,
        // neither 24 nor 25.
        EXPECT_TRUE(Taken().empty());
    }
    // The number radio is still chosen from the last case, so the upper limit 9999 is tried as a
    // number and must be accepted.
    dialog->GetDlgItemAs<QLineEdit>(IDC_DBFIND_NUMBER)->setText(QStringLiteral("9999"));
    FindNext();
    EXPECT_TRUE(dialog->GetStatusText().IsEmpty()) << "a good request clears the pane";
    // The refused attempts did not count as a search, so the first good request is a new one.
    EXPECT_EQ(Taken(), std::vector<UINT>{Message(24)});
    EXPECT_EQ(dialog->GetCriteria().m_nFindWhat, FIND_NUMBER);
    EXPECT_EQ(dialog->GetCriteria().m_nNumber, 9999);
}

TEST_F(FindDialogFixture, EachKindShowsItsOwnMatchComboInOnePlace)
{
    QWidget* text = dialog->GetDlgItem(IDC_DBFIND_TEXT_MATCH);
    QWidget* number = dialog->GetDlgItem(IDC_DBFIND_NUMBER_MATCH);
    QWidget* date = dialog->GetDlgItem(IDC_DBFIND_DATE_MATCH);
    // isVisible is true only when the parents are shown as well, so this also relies on Create
    // having shown the dialog.
    EXPECT_TRUE(text->isVisible());
    EXPECT_FALSE(number->isVisible());
    EXPECT_FALSE(date->isVisible());
    // The three combos lie exactly on top of each other. Two visible at once would cover one
    // another, so choosing a kind must hide the old combo as well as show the new one.
    EXPECT_EQ(number->geometry(), text->geometry());
    EXPECT_EQ(date->geometry(), text->geometry());
    EXPECT_EQ(dialog->GetDlgItemAs<QComboBox>(IDC_DBFIND_NUMBER_MATCH)->count(), 7);
    // One click has to switch two things together: which match combo is visible, and which input
    // box is enabled.
    dialog->GetDlgItemAs<QRadioButton>(IDC_DBFIND_DATE_RADIO)->click();
    EXPECT_TRUE(date->isVisible());
    EXPECT_FALSE(text->isVisible());
    EXPECT_TRUE(dialog->GetDlgItem(IDC_DBFIND_DATE)->isEnabled());
    EXPECT_FALSE(dialog->GetDlgItem(IDC_DBFIND_TEXT)->isEnabled());
}

TEST_F(FindDialogFixture, ClosingTellsTheOwnerOnce)
{
    // Read before closing, because the QPointer gives null once the dialog is gone.
    const LPARAM self = reinterpret_cast<LPARAM>(dialog.data());
    dialog->GetDlgItemAs<QPushButton>(IDC_DBFIND_CLOSE)->click();
    // No events are pumped between the click and this check, so the message must reach the owner
    // during the click itself.
    EXPECT_EQ(owner.closedBy, self);
    // A second close of a dialog that has already reported its closing must not report again; the
    // list below holds a single 26.
    dialog->close();
    EXPECT_EQ(Taken(), std::vector<UINT>{Message(26)});
}

// --- In the publishers window ----------------------------------------------------------------------

class PublishersFindTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The folder must exist before the database in it is opened. The file name is appended
        // without a separator, so the folder path is expected to end with one.
        QDir().mkpath(GetAppDataFolder().ToQString());
        auto tools = std::make_shared<ToolsLib::CToolsLibrary>();
        tools->SetLogFile(CString(env.Root() + QStringLiteral("/tools.log")));
        tools->OpenPublisherDatabase(CString(GetAppDataFolder().ToQString() + QStringLiteral("HLVN_PublisherDatabase.XML")));
        library = tools;
        // The window under test gets its publishers through the application object, so the library
        // has to be in place before a test creates the window.
        env.App().m_pToolsLibrary = library;
        // "berg" occurs in two names and in the notes of Carl Dahl, while Olof Ek has no match. A
        // search must therefore look in both fields and pass over the last row.
        for (const auto& [name, notes] : std::vector<std::pair<const char16_t*, const char16_t*>>{
                 {u"Anna Berg", u""}, {u"Carl Dahl", u"Lives near the Bergs"}, {u"Eva Berg", u""}, {u"Olof Ek", u""}})
            ToolsAddPublisher(library, CString(name), CString(notes), 0, 0, 1, false, true, true);
    }

    // Keys reach the window's shortcuts only while it is the active window.
    static void Activate(CPublishersDatabaseDlg& window)
    {
        QApplication::setActiveWindow(&window);
        window.GetNameList()->setFocus();
    }
    // Opens Find by Ctrl+F, as a user does, and returns what the window's find owner then holds,
    // which is null if no dialog came up.
    CMyFindDialog* OpenFind(CPublishersDatabaseDlg& window)
    {
        Activate(window);
        QTest::keyClick(window.GetNameList(), Qt::Key_F, Qt::ControlModifier);
        return window.GetFindOwner()->GetFindDialog();
    }
    static void Search(CMyFindDialog* find, const QString& text)
    {
        auto* edit = find->GetDlgItemAs<QLineEdit>(IDC_DBFIND_TEXT);
        edit->selectAll();
        QTest::keyClicks(edit, text);
        find->GetDlgItemAs<QPushButton>(IDC_DBFIND_NEXT)->click();
        QApplication::processEvents();
    }

    ServicesTestEnvironment env;
    IToolsLibraryPtr library;
};

TEST_F(PublishersFindTest, FindWalksNamesAndNotesAndReportsWhatItCannotFind)
{
    CPublishersDatabaseDlg window;
    window.Create(nullptr);
    window.show();
    QApplication::processEvents();
    ASSERT_EQ(window.GetNameList()->count(), 4);
    QAction* findNext = window.FindMenuAction(ID_DBFIND_NEXT);
    ASSERT_TRUE(findNext);
    // The menu item's enabled state is refreshed in idle handling, which the test runs by hand
    // before looking at it.
    window.OnKickIdle();
    EXPECT_FALSE(findNext->isEnabled()) << "nothing to continue yet";

    CMyFindDialog* find = OpenFind(window);
    ASSERT_TRUE(find);
    EXPECT_TRUE(find->isVisible());
    EXPECT_FALSE(find->GetDlgItem(IDC_DBFIND_NUMBER_RADIO)->isEnabled()) << "publishers have text only";
    EXPECT_EQ(OpenFind(window), find) << "one find dialog per window";

    Search(find, QStringLiteral("berg"));
    EXPECT_EQ(window.GetSelectedName(), CString(u"Anna Berg"));
    // The window's focusWidget is the child that last took the focus inside it, so this works even
    // while the find dialog is the active window.
    EXPECT_EQ(window.focusWidget(), window.GetDlgItem(IDC_PUBDB_NAME));
    EXPECT_EQ(window.GetDlgItemText(IDC_PUBDB_NAME), CString(u"Anna Berg")) << "the match is loaded as a click loads it";
    window.OnKickIdle();
    EXPECT_TRUE(findNext->isEnabled());

    QStringList walk;
    for (int i = 0; i < 3; ++i) {
        // A match moves the focus to the field it was found in, so the focus goes back to the list
        // before the next key.
        Activate(window);
        QTest::keyClick(window.GetNameList(), Qt::Key_F3);
        QApplication::processEvents();
        walk << window.GetSelectedName().ToQString() + (window.focusWidget() == window.GetDlgItem(IDC_PUBDB_NOTES) ? "/notes" : "");
    }
    // Starting from Anna Berg, F3 finds "Bergs" in Carl Dahl's notes, then Eva Berg, then passes
    // Olof Ek and wraps round to Anna Berg.
    EXPECT_EQ(walk, (QStringList{"Carl Dahl/notes", "Eva Berg", "Anna Berg"}));
    EXPECT_FALSE(window.IsEditing()) << "finding selects, it does not edit";

    Search(find, QStringLiteral("zzz"));
    EXPECT_EQ(find->GetStatusText(), CString(u"Cannot find \"zzz\""));
    EXPECT_EQ(window.GetSelectedName(), CString(u"Anna Berg")) << "the selection stays";

    find->GetDlgItemAs<QPushButton>(IDC_DBFIND_CLOSE)->click();
    // Deferred deletion waits for the event loop, which does not run here, so it is forced. After
    // this line the find pointer must not be used.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(window.GetFindOwner()->GetFindDialog());
    EXPECT_TRUE(OpenFind(window)) << "a new dialog after closing";
}

TEST_F(PublishersFindTest, AMatchElsewhereNeverDropsUnappliedEdits)
{
    CPublishersDatabaseDlg window;
    window.Create(nullptr);
    window.show();
    // Row 3 is Olof Ek, the last of the four, so the search for "Anna" has its match in another
    // row.
    window.GetNameList()->setCurrentRow(3);
    QApplication::processEvents();
    CMyFindDialog* find = OpenFind(window);
    ASSERT_TRUE(find);
    window.GetDlgItemAs<QLineEdit>(IDC_PUBDB_NAME)->setText(QStringLiteral("Olof Ekberg"));
    ASSERT_TRUE(window.IsEditing());
    Search(find, QStringLiteral("Anna"));
    // Moving to Anna Berg would reload the form and lose "Olof Ekberg". Both the selection and the
    // typed text must stay as they were.
    EXPECT_EQ(window.GetSelectedName(), CString(u"Olof Ek"));
    EXPECT_EQ(window.GetDlgItemText(IDC_PUBDB_NAME), CString(u"Olof Ekberg"));
}

TEST_F(PublishersFindTest, FindDialogLooksLightAndDark)
{
    for (const bool dark : {false, true}) {
        ScopedUiLook look(dark);
        RecordingOwner owner;
        auto* find = new CMyFindDialog(&owner);
        find->m_bNotifyOwner = true;
        ASSERT_TRUE(find->Create(&owner));
        // A long message puts the status pane to the test, since a short one could fit even in a
        // pane that is too narrow.
        find->SetStatusText(CString(u"Cannot find \"Somebody with a long name\""));
        QApplication::processEvents();
        ExpectNothingClipped(find);
        EXPECT_TRUE(look_checks::ClippedTexts(find).isEmpty()) << look_checks::ClippedTexts(find).join(", ").toStdString();
        QWidget* bar = find->GetStatusBar();
        ASSERT_TRUE(bar);
        // Both rectangles are mapped to the dialog's coordinates, because a control's own position
        // is relative to its direct parent.
        const QRect barRect(bar->mapTo(find, QPoint(0, 0)), bar->size());
        EXPECT_TRUE(find->rect().contains(barRect));
        for (int id : {IDC_DBFIND_TEXT_MATCH, IDC_DBFIND_HELP}) {
            QWidget* control = find->GetDlgItem(id);
            const QRect rect(control->mapTo(find, QPoint(0, 0)), control->size());
            // QRect::bottom() is the last row inside the rectangle. A control with top 10 and
            // height 20 ends at 29, so a bar starting at 30 passes and one starting at 29 fails.
            EXPECT_LT(rect.bottom(), barRect.top()) << "the status bar covers control " << id;
        }
        const QImage image = GrabImage(find);
        image.save(QStringLiteral("/tmp/halvorn-database-find-%1.png").arg(dark ? "dark" : "light"));
        EXPECT_TRUE(look_checks::PaintsLook(image, dark));
        // Deleted by hand so that the dialog is gone before the owner and the look leave their
        // scope.
        delete find;
    }
}

}  // namespace
