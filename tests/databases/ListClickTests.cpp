// The mouse and keys in the database windows: a click on a name in a list-and-form window opens that
// name, as the arrow keys do; Escape or the close box never drop a half-typed publisher unasked.
#include "databases/CongregationDlg.h"
#include "databases/FieldServiceGroupManagerDlg.h"
#include "databases/PublishersDatabaseDlg.h"
#include "resources/dialogs/CongregationManagerTemplates.h"
#include "resources/dialogs/PublisherDatabaseTemplates.h"
#include "services/ToolsAccess.h"
#include "toolslib/ToolsLibrary.h"
#include "ui/ComboBox.h"

#include "services/ServicesTestSupport.h"
#include "ui/UiTestSupport.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QListWidget>
#include <QTest>

namespace list_click_test {

using ToolsLib::CToolsLibrary;

// A real press and release in the middle of a row, as a user clicks it.
void ClickRow(QListWidget* list, const QString& text)
{
    const QList<QListWidgetItem*> found = list->findItems(text, Qt::MatchExactly);
    // A failed ASSERT leaves just this function, not the calling test. Requiring exactly one match
    // also keeps a duplicate name from being clicked by mistake.
    ASSERT_EQ(found.size(), 1) << text.toStdString();
    // A row outside the visible part has a rectangle outside the viewport, and the click would
    // miss it, so the row is scrolled into view first.
    list->scrollToItem(found.front());
    const QRect rect = list->visualItemRect(found.front());
    QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, rect.center());
}

// Opens a publisher and a congregation database in the test's own folder and hands them to the
// application, where the windows look for them.
class ListClickTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        QDir().mkpath(GetAppDataFolder().ToQString());
        auto tools = std::make_shared<CToolsLibrary>();
        tools->SetLogFile(CString(env.Root() + QStringLiteral("/tools.log")));
        tools->OpenPublisherDatabase(CString(GetAppDataFolder().ToQString() + QStringLiteral("HLVN_PublisherDatabase.XML")));
        tools->OpenCongregationDatabase(CString(GetAppDataFolder().ToQString() + QStringLiteral("HLVN_CongregationDatabase.XML")));
        library = tools;
        env.App().m_pToolsLibrary = library;
    }

    ServicesTestEnvironment env;
    IToolsLibraryPtr library;
};

TEST_F(ListClickTest, ClickingAPublisherOpensItWithDeleteEnabled)
{
    for (const char16_t* name : {u"Ann Archer", u"Bob Baker", u"Cid Carter"})
        ToolsAddPublisher(library, CString(name), CString(), 0, 0, 1, false, true, true);
    CPublishersDatabaseDlg dialog;
    // DoModal does not return until the window ends, so the steps are registered beforehand and
    // run while it is open. They have to finish with EndDialog.
    WhenModalShown([&](QWidget*) {
        QListWidget* list = dialog.GetNameList();
        // Starts on the second name and ends on the first, so that each click moves to another row
        // and has something to load.
        for (const QString& name : {QStringLiteral("Bob Baker"), QStringLiteral("Cid Carter"), QStringLiteral("Ann Archer")}) {
            ClickRow(list, name);
            EXPECT_EQ(dialog.GetDlgItemText(IDC_PUBDB_NAME).ToQString(), name);
            EXPECT_TRUE(dialog.GetDlgItem(IDC_PUBDB_NAME)->isEnabled()) << name.toStdString();
            EXPECT_TRUE(dialog.GetDlgItem(IDC_PUBDB_DELETE)->isEnabled()) << name.toStdString();
        }
        // A double click on another name opens it too; the keys still work.
        const QRect rect = list->visualItemRect(list->findItems(QStringLiteral("Cid Carter"), Qt::MatchExactly).front());
        // Ann Archer is open from the last click, so the form must change to Cid Carter for the
        // check to pass.
        QTest::mouseDClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, rect.center());
        EXPECT_EQ(dialog.GetDlgItemText(IDC_PUBDB_NAME), CString(u"Cid Carter"));
        // One step up from the third row gives the second, Bob Baker.
        QTest::keyClick(list, Qt::Key_Up);
        EXPECT_EQ(dialog.GetDlgItemText(IDC_PUBDB_NAME), CString(u"Bob Baker"));
        dialog.EndDialog(IDCANCEL);
    });
    dialog.DoModal();
}

TEST_F(ListClickTest, EscapeAndCloseAskBeforeAHalfTypedPublisherIsLost)
{
    CPublishersDatabaseDlg dialog;
    ScriptedMessageBoxes boxes;
    WhenModalShown([&](QWidget*) {
        dialog.GetDlgItemAs<QAbstractButton>(IDC_PUBDB_ADD)->click();
        QWidget* name = dialog.GetDlgItem(IDC_PUBDB_NAME);
        name->setFocus();
        QTest::keyClicks(name, QStringLiteral("Hal"));
        // Queued before the key, because the question is asked while Escape is being handled.
        boxes.answers = {IDCANCEL};
        QTest::keyClick(name, Qt::Key_Escape);
        EXPECT_EQ(boxes.asked, QStringList{QStringLiteral("Would you like to apply your changes first?")});
        ASSERT_TRUE(dialog.isVisible()) << "Cancel keeps the typing";
        EXPECT_EQ(dialog.GetDlgItemText(IDC_PUBDB_NAME), CString(u"Hal"));
        // The close box asks the same, once; Yes applies and closes.
        boxes.asked.clear();
        boxes.answers = {IDYES};
        // Closing replaces the EndDialog of the other tests: with Yes the window applies "Hal" and
        // ends, and DoModal returns.
        dialog.close();
        // Applying on the way out must not lead to the same question a second time.
        EXPECT_EQ(boxes.asked.size(), 1);
    });
    dialog.DoModal();
    ToolsLib::PublisherPtr kept;
    // Looked up in the library after the window is gone, so the name was really applied and not
    // just left in the form.
    EXPECT_TRUE(ToolsFindPublisher(library, CString(u"Hal"), kept) && kept);
}

TEST_F(ListClickTest, ClickingASpeakerShowsItsTalks)
{
    ToolsLib::CongregationPtr congregation;
    ASSERT_TRUE(ToolsAddCongregation(library, CString(u"North"), congregation));
    // Speaker s gets s talks, numbered from 10 * s + 1: Speaker 2 has 21 and 22, Speaker 3 has 31
    // to 33. The length of the list thus tells whose talks are shown.
    for (int s = 1; s <= 3; ++s) {
        ToolsLib::SpeakerPtr speaker;
        ToolsAddSpeaker(library, CString(u"North"), CString(QStringLiteral("Speaker %1").arg(s)), speaker);
        for (int t = 1; t <= s; ++t)
            speaker->AddTalk(10 * s + t, false);
    }
    ASSERT_TRUE(ToolsSaveCongregationDatabase(library));
    CCongregationDlg manager;
    // Tells the window which congregation to show, so it is set before DoModal.
    manager.m_strCongregationName = CString(u"North");
    WhenModalShown([&](QWidget*) {
        auto* speakers = manager.GetDlgItemAs<QListWidget>(IDC_CONG_SPEAKERS);
        auto* talks = manager.GetDlgItemAs<QListWidget>(IDC_CONG_TALKS);
        ClickRow(speakers, QStringLiteral("Speaker 2"));
        ASSERT_EQ(talks->count(), 2);
        // Talk 21 is shown with three digits, padded with a zero.
        EXPECT_EQ(talks->item(0)->text(), QStringLiteral("021"));
        EXPECT_TRUE(manager.GetDlgItem(IDC_CONG_SPEAKER_EDIT)->isEnabled());
        ClickRow(speakers, QStringLiteral("Speaker 3"));
        // Three and not five: the talks of the speaker clicked before must be gone.
        EXPECT_EQ(talks->count(), 3);
        manager.EndDialog(IDCANCEL);
    });
    manager.DoModal();
}

TEST_F(ListClickTest, GroupManagerButtonsFollowTheChosenGroupAndClickedNames)
{
    int north = 0;
    library->AddFieldServiceGroup(CString(u"North"), &north);
    ToolsAddPublisher(library, CString(u"Ann Archer"), CString(), 0, 0, 1, false, true, true);
    CFieldServiceGroupManagerDlg manager;
    WhenModalShown([&](QWidget*) {
        // The left side starts on everyone; a click on a name offers Add.
        ClickRow(manager.LeftList(), QStringLiteral("Ann Archer"));
        EXPECT_TRUE(manager.GetDlgItem(IDC_FSG_ADD)->isEnabled());
        // Choosing the empty group North by keys offers Edit Group and Delete Group.
        CComboBox* left = manager.LeftCombo();
        left->setFocus();
        // findText gives -1 when the group is not offered, and the check stops the test there.
        const int target = left->findText(QStringLiteral("North"));
        ASSERT_GE(target, 0);
        // Goes down one entry at a time, as a user would, instead of setting the index, so the
        // window's reaction to the keys is tested too.
        while (left->currentIndex() < target)
            QTest::keyClick(left, Qt::Key_Down);
        ASSERT_EQ(left->currentText(), QStringLiteral("North"));
        EXPECT_TRUE(manager.GetDlgItem(IDC_FSG_EDIT_GROUP)->isEnabled());
        EXPECT_TRUE(manager.GetDlgItem(IDC_FSG_DELETE_GROUP)->isEnabled());
        manager.EndDialog(IDCANCEL);
    });
    manager.DoModal();
}

} // namespace list_click_test
