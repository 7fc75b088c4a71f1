// The editor's preview shows what a command just put into the week, without a change of week or F5.
#include "databases/SpecialEventDlg.h"
#include "midweek/dialogs/ChristianLifeMinistryStudentEdit.h"
#include "midweek/dialogs/ChristianLifeMinistryStudentsDlg.h"
#include "midweek/dialogs/DemoPickerDlg.h"
#include "midweek/editor/ChristianLifeMinistryEditorDlg.h"
#include "midweek/reports/MidweekPreviewPane.h"
#include "resources/dialogs/MidweekEditorTemplates.h"
#include "resources/dialogs/SpecialEventTemplates.h"
#include "services/HalvornApp.h"
#include "services/ServicesTestSupport.h"
#include "tests/midweek/editor/EditorWindowsSupport.h"
#include "toolslib/ToolsLibrary.h"
#include "ui/UiTestSupport.h"

#include "support/TestDates.h"
#include "support/Waits.h"

#include <gtest/gtest.h>

#include <QComboBox>
#include <QFile>
#include <QRadioButton>
#include <QAction>
#include <QShortcut>
#include <QTest>

using test_support::Day;

namespace midweek_preview_follows_test {

constexpr UINT ID_AUTO_ASSIGN = 32893;
constexpr UINT ID_EDIT_STUDENTS = 34277;

// Every test here works on a real editor window and reads the preview's document back from disk.
// The switches the constructor sets are static members of the editor class, so they outlive the
// fixture and would leak into later tests of the same process if the destructor did not put them
// back.
class MidweekPreviewFollowsTest : public ::testing::Test, protected editor_test::EditorOwner
{
protected:
    MidweekPreviewFollowsTest()
    {
        CChristianLifeMinistryEditorDlg::s_bPreviewBrowser = false;
        // The provider hands out the address of m_events, which lives only as long as this
        // fixture; the destructor must clear it before the members go.
        CChristianLifeMinistryEditorDlg::SetSpecialEventsProvider([this] { return &m_events; });
    }
    ~MidweekPreviewFollowsTest() override
    {
        // Editors close first, while the provider and the environment they were opened with are
        // still in place.
        CloseEditors();
        CChristianLifeMinistryEditorDlg::s_bPreviewBrowser = true;
        CChristianLifeMinistryEditorDlg::SetSpecialEventsProvider(nullptr);
        CChristianLifeMinistryStudentEdit::s_runPicker = [](CDemoPickerDlg& picker) { return picker.DoModal(); };
    }
    // The report document of the editor's preview tab as it is now.
    static QByteArray Shown(CChristianLifeMinistryEditorDlg& editor)
    {
        // The file is read afresh on each call. One that can't be opened gives an empty array,
        // which fails a check that a name is present but passes a check that it is absent.
        QFile file(editor.m_pPreviewPane->GetFiles().editorXml.ToQString());
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    ServicesTestEnvironment m_env;
    ScriptedMessageBoxes m_boxes;
    SpecialEventMap m_events;
};

TEST_F(MidweekPreviewFollowsTest, EachCommandThatFillsTheWeekRebuildsThePreview)
{
    // One publisher is added and given assignment 0x8, so the name Auto Assign must choose for
    // chairman is known in advance.
    auto tools = std::make_shared<ToolsLib::CToolsLibrary>();
    tools->OpenPublisherDatabase(CString(m_env.Root() + QStringLiteral("/publishers.xml")));
    bool added = false;
    tools->AddPublisher(CString(u"Zebulun Quist"), CString(), 0, 1, 1, false, true, true, &added);
    ToolsLib::PublisherPtr publisher;
    bool found = false;
    tools->FindPublisher(CString(u"Zebulun Quist"), publisher, &found);
    publisher->SetAssignment(0x8, true);
    m_env.App().m_pToolsLibrary = tools;
    AfxGetHalvornApp()->WriteProfileInt(u"RORORavovu", u"AutoAssign_SelectNames", 0);

    CChristianLifeMinistryEditorDlg& editor = NewEditor(Day(2018, 3, 5), Day(2018, 3, 11));
    ASSERT_NE(editor.m_pPreviewPane, nullptr);
    QCoreApplication::processEvents();
    // The baseline: without it, finding the name after the command would prove nothing.
    ASSERT_FALSE(Shown(editor).contains("Zebulun Quist"));

    // Auto Assign.
    m_boxes.answers = {IDYES};
    editor.OnCommand(ID_AUTO_ASSIGN);
    // Stops here if the schedule itself was not filled, so a failure on the next line points at
    // the preview alone.
    ASSERT_EQ(editor.GetSchedule().GetWeek(0)->GetChairman(), CString(u"Zebulun Quist"));
    // The test runs no event loop between the command and this check, so the preview has to be
    // rebuilt by the time OnCommand returns.
    EXPECT_TRUE(Shown(editor).contains("Zebulun Quist"));

    // The student picker of the form.
    CChristianLifeMinistryStudentEdit::s_runPicker = [](CDemoPickerDlg& picker) {
        picker.m_strSelectedName = CString(u"Dana Ek");
        return static_cast<INT_PTR>(IDOK);
    };
    editor.GetDlgItemAs<CChristianLifeMinistryStudentEdit>(IDC_MWE_STUDENT0)->OnBrowse();
    // Unlike the menu commands, this change may reach the preview through the event loop, hence
    // the wait.
    EXPECT_TRUE(test_support::WaitUntil([&] { return Shown(editor).contains("Dana Ek"); },
                                        QStringLiteral("the preview to show the chosen student")));

    // OK in "Edit student assignments".
    WhenModalShown([](QWidget* modal) {
        // Registered before the command, because OnCommand does not return until the dialog is
        // closed, and this handler closes it.
        auto* students = dynamic_cast<CChristianLifeMinistryStudentsDlg*>(modal);
        ASSERT_NE(students, nullptr);
        students->GetStudentEdit(0, 1)->setText(QStringLiteral("Orla Penn"));
        students->OnCommand(IDOK);
    });
    editor.OnCommand(ID_EDIT_STUDENTS);
    EXPECT_TRUE(Shown(editor).contains("Orla Penn"));

    // Set Special Event.
    WhenModalShown([](QWidget* modal) {
        auto* event = dynamic_cast<CSpecialEventDlg*>(modal);
        ASSERT_NE(event, nullptr);
        event->GetDlgItemAs<QComboBox>(IDC_SE_DESCRIPTION)->setEditText(QStringLiteral("Regional Visit"));
        event->GetDlgItemAs<QRadioButton>(IDC_SE_MWB_CO)->click();
        event->OnCommand(IDOK);
    });
    m_boxes.answers = {IDNO};
    editor.OnCommand(ID_MWE_SET_SPECIAL_EVENT);
    EXPECT_TRUE(Shown(editor).contains("Regional Visit"));
}

// Ctrl+P reaches the editor's Print once: no other shortcut of the window claims the same keys.
TEST_F(MidweekPreviewFollowsTest, CtrlPIsOneShortcutOfTheEditor)
{
    CChristianLifeMinistryEditorDlg& editor = NewEditor(Day(2018, 3, 5), Day(2018, 3, 11));
    editor.show();
    editor.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&editor));
    QStringList claims;
    const QKeySequence print(Qt::CTRL | Qt::Key_P);
    // An action limited to its own widget is left out, since it answers only while that widget has
    // the focus.
    for (QAction* action : editor.findChildren<QAction*>())
        if (action->shortcuts().contains(print) && action->shortcutContext() != Qt::WidgetShortcut)
            claims << QStringLiteral("action %1").arg(action->text());
    // The Assignment History window is a window of its own, with its own shortcuts.
    for (QShortcut* shortcut : editor.findChildren<QShortcut*>())
        if (shortcut->key() == print && shortcut->isEnabled()
            && qobject_cast<QWidget*>(shortcut->parent())->window() == &editor)
            claims << QStringLiteral("shortcut of %1").arg(QString::fromLatin1(shortcut->parent()->metaObject()->className()));
    // With two claims Qt finds the keys ambiguous and runs neither; with none, Ctrl+P does
    // nothing.
    EXPECT_EQ(claims.size(), 1) << claims.join(u", ").toStdString();

    // Static because a message handler is a plain function pointer, so the lambda can't capture;
    // cleared because a static keeps its content when the test is repeated.
    static QStringList warnings;
    warnings.clear();
    const QtMessageHandler previous = qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString& text) {
        warnings << text;
    });
    QWidget* focus = editor.GetDlgItem(IDC_MWE_CHAIRMAN);
    focus->setFocus();
    QTest::keyClick(focus, Qt::Key_P, Qt::ControlModifier);
    qInstallMessageHandler(previous);
    // Qt logs a warning with this word when a key press matches more than one shortcut, so this
    // also covers a claim that the two loops don't see.
    EXPECT_FALSE(warnings.join(u'\n').contains(QStringLiteral("Ambiguous"))) << warnings.join(u'\n').toStdString();
}

} // namespace midweek_preview_follows_test
