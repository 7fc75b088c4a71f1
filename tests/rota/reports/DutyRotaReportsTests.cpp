// The duty rota editor's report side without a browser engine: the Editor tab with the preview's
// controls and menu items off, the zoom displays, the style sheet list, the availability report's
// file and the look of the editor's new controls.
#include "rota/editor/CreateReportDlg.h"
#include "rota/editor/DutyRotaReports.h"
#include "rota/reports/InsertDateDlg.h"

#include "resources/dialogs/DutyRotaReportTemplates.h"
#include "resources/dialogs/DutyRotaTemplates.h"
#include "services/DataFolders.h"
#include "services/HalvornApp.h"
#include "services/ServicesTestSupport.h"
#include "support/TestDates.h"
#include "ui/GridCtrl.h"
#include "ui/LookChecks.h"
#include "ui/MenuBitmaps.h"
#include "ui/MessageRouting.h"
#include "ui/StatusBar.h"
#include "ui/UiTestSupport.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QLineEdit>
#include <QRadioButton>
#include <QTabWidget>

#include <memory>

using test_support::Day;

namespace {

// Drives the duty rota editor through its widgets, menu actions and report object, and reads the
// results back from widget states, stored options and files. The fixture holds one environment and
// at most one editor. A test stores its options and files first, then calls NewEditor, because the
// editor picks them up as it opens. The other helpers dereference m_editor, so they need that call
// before them. A derived fixture repeats the painting checks in the light and the dark look.
class DutyRotaReportsTest : public ::testing::Test
{
protected:
    // The editor has to go before the environment whose folders and options it uses. The member
    // order gives the same result, and the explicit reset keeps that true if the members are ever
    // moved.
    ~DutyRotaReportsTest() override { m_editor.reset(); }

    // Can be called again within a test. The new editor is constructed before the assignment
    // deletes the old one, and references taken from the earlier call dangle afterwards.
    CCreateReportDlg& NewEditor()
    {
        QDir().mkpath(GetAppDataFolder().ToQString());
        m_editor = std::make_unique<CCreateReportDlg>();
        // The range is set before Create. Its first and last months are what other tests expect in
        // titles and date labels: March for the start and May for the end.
        m_editor->SetDateRange(Day(2025, 3, 1), Day(2025, 5, 31));
        m_editor->Create();
        return *m_editor;
    }

    // Needs a live editor: after m_editor.reset() this would dereference a null pointer.
    CDutyRotaReports& Reports() { return *m_editor->GetReports(); }

    // Searches the editor's descendants recursively, so commands inside sub-menus are found too.
    // The first action with the id wins; null means that there is none.
    QAction* Command(UINT id)
    {
        for (QAction* action : m_editor->findChildren<QAction*>())
            if (GetCommandId(action) == id)
                return action;
        return nullptr;
    }

    // Matches the raw title including its ampersand, so a changed access key makes this return
    // null.
    QMenu* ViewMenu()
    {
        for (QAction* top : m_editor->GetMenu()->actions())
            if (top->menu() && top->menu()->title() == QStringLiteral("&View"))
                return top->menu();
        return nullptr;
    }

    // Returns from the first round of the loop: the first combo box found in the status bar, or
    // null if it has none.
    QComboBox* ZoomCombo()
    {
        for (auto* combo : m_editor->GetStatusBar()->findChildren<QComboBox*>())
            return combo;
        return nullptr;
    }

    // Declared before m_editor, so it is constructed earlier and destroyed later than the editor.
    ServicesTestEnvironment m_env;
    std::unique_ptr<CCreateReportDlg> m_editor;
};

TEST_F(DutyRotaReportsTest, EditorTabLeavesThePreviewCommandsOff)
{
    CCreateReportDlg& editor = NewEditor();
    auto* tabs = editor.GetDlgItemAs<QTabWidget>(IDC_REPORT_TABS);
    ASSERT_NE(tabs, nullptr);
    ASSERT_EQ(tabs->count(), 2);
    EXPECT_EQ(tabs->tabText(0), QStringLiteral("Editor"));
    EXPECT_EQ(tabs->tabText(1), QStringLiteral("Preview"));
    EXPECT_EQ(Reports().GetCurrentTab(), CDutyRotaReports::TabEditor);
    EXPECT_EQ(Reports().GetBrowser(), nullptr);

    // isHidden reads the widget's own hidden state, so these checks do not depend on whether the
    // windows around it are shown.
    EXPECT_FALSE(editor.GetDlgItem(IDC_REPORT_HINT)->isHidden());
    for (int id : {IDC_REPORT_STYLE_LABEL, IDC_REPORT_STYLE, IDC_REPORT_INSTALL_STYLE})
        EXPECT_TRUE(editor.GetDlgItem(id)->isHidden()) << id;
    for (int id : {IDC_REPORT_FULL_SCREEN, IDC_REPORT_AVAILABILITY})
        EXPECT_FALSE(editor.GetDlgItem(id)->isEnabled()) << id;
    // Greyed as the tab opens, and still after the idle pass that enables what has a handler.
    for (const char* when : {"opened", "after the idle pass"}) {
        for (UINT id : {57609u, 35448u, 35449u, 35458u}) {
            ASSERT_NE(Command(id), nullptr) << id;
            EXPECT_FALSE(Command(id)->isEnabled()) << id << ' ' << when;
        }
        QMenu* view = ViewMenu();
        ASSERT_NE(view, nullptr);
        // Two passes over the menu: the direct entries are checked without exception, the sub-menu
        // title included. The recursive search below then reaches the nested entries and skips
        // those without a command id.
        for (QAction* action : view->actions())
            EXPECT_FALSE(action->isEnabled()) << action->text().toStdString() << ' ' << when;
        for (QAction* action : view->findChildren<QAction*>()) {
            if (GetCommandId(action) != 0) {
                EXPECT_FALSE(action->isEnabled()) << action->text().toStdString() << ' ' << when;
            }
        }
        // NewEditor does not call show, so the window must be visible from Create alone.
        ASSERT_TRUE(editor.isVisible());
        // Ends each round: the first round has checked the state at opening, and the second checks
        // what this pass left behind.
        RunIdleHandlers();
    }
    ASSERT_NE(ZoomCombo(), nullptr);
    EXPECT_FALSE(ZoomCombo()->isEnabled());
    // Without a browser the zoom commands change nothing.
    Reports().OnZoomIn();
    // Nothing in this test stores a percentage, so 100 is the value in force without one.
    EXPECT_EQ(CDutyRotaReports::GetZoomFactor(), 100);
}

TEST_F(DutyRotaReportsTest, ZoomDisplaysFollowTheStoredPercentage)
{
    // One stored percentage and the displays it must lead to. In these cases a step's command id
    // is its row plus 35015: 150 percent is row 7 and command 35022. 110 percent is not a step, so
    // row 0 is current and no step is checked.
    struct Case
    {
        int stored;
        int comboIndex;      // the row shown (row 1 is the separator)
        UINT checkedStep;    // 0: none
    };
    const Case cases[] = {{110, 0, 0}, {150, 7, 35022}, {100, 9, 35024}, {400, 2, 35017}};
    for (const Case& c : cases) {
        // Written before NewEditor, because the displays are set from the stored value when the
        // editor opens.
        m_env.App().WriteProfileInt(u"Options", u"TMBL_ZoomFactor", c.stored);
        NewEditor();
        const QString text = QStringLiteral("Zoom (%1%)").arg(c.stored);
        ASSERT_NE(ZoomCombo(), nullptr);
        EXPECT_EQ(ZoomCombo()->itemText(0), text);
        EXPECT_EQ(ZoomCombo()->currentIndex(), c.comboIndex) << c.stored;
        // The box reads "Zoom (150%)" even though row 7 is the current one, so its text has the
        // same form for a step as for a free percentage.
        EXPECT_EQ(ZoomCombo()->currentText(), text);
        // Checks the whole range of steps, so a check mark left on a second step fails as well as
        // a missing one.
        for (UINT id = 35017; id <= 35026; ++id)
            EXPECT_EQ(Command(id)->isChecked(), id == c.checkedStep) << c.stored << " " << id;
        QMenu* view = ViewMenu();
        bool titled = false;
        // The zoom sub-menu carries the percentage in its own title, and one matching entry is
        // enough.
        for (QAction* action : view->actions())
            titled = titled || (action->menu() && action->text() == text);
        EXPECT_TRUE(titled) << c.stored;
    }
    // The editor opened for 400 percent is still there. Setting 75 has to move the check mark and
    // rename row 0 in place, without opening the editor again.
    Reports().SetZoomFactor(75);
    EXPECT_EQ(CDutyRotaReports::GetZoomFactor(), 75);
    EXPECT_TRUE(Command(35025)->isChecked());
    EXPECT_EQ(ZoomCombo()->itemText(0), QStringLiteral("Zoom (75%)"));
}

TEST_F(DutyRotaReportsTest, StyleSheetListAndChoiceOnTheEditorTab)
{
    const QString folder = GetAppDataFolder().ToQString();
    QDir().mkpath(folder);
    // The names are appended directly to the folder, which therefore has to end in a separator.
    // Three of the files belong in the list, one of them in lower case; the Workbook file must
    // stay out.
    for (const char* name : {"TMBLSchedule-Large Print.xsl", "tmblschedule-big.xsl", "TMBLSchedule.xsl", "Workbook-S-140.xsl"})
        ASSERT_TRUE(ServicesTestEnvironment::WriteBytes(folder + QString::fromLatin1(name), "<x/>"));
    // No file of this name was written, so the editor has to fall back to TMBLSchedule.
    m_env.App().WriteProfileString(u"ExportSettings", u"Stylesheet", u"TMBLStyleSheet");
    CCreateReportDlg& editor = NewEditor();
    auto* combo = editor.GetDlgItemAs<QComboBox>(IDC_REPORT_STYLE);
    ASSERT_NE(combo, nullptr);
    // Reads the combo box afresh at each call, so the same helper serves before and after the list
    // is refilled.
    const auto items = [combo] {
        QStringList texts;
        for (int i = 0; i < combo->count(); ++i)
            texts << combo->itemText(i);
        return texts;
    };
    // Sorted as the system sorts a list, letter case aside: the default first.
    EXPECT_EQ(items(), (QStringList{QStringLiteral("TMBLSchedule"), QStringLiteral("tmblschedule-big"),
                                    QStringLiteral("TMBLSchedule-Large Print")}));
    EXPECT_EQ(combo->currentText(), QStringLiteral("TMBLSchedule"));
    EXPECT_EQ(Reports().m_strStylesheet, u"TMBLSchedule");

    // Chosen on the Editor tab: stored, nothing rendered.
    combo->setCurrentIndex(combo->findText(QStringLiteral("TMBLSchedule-Large Print")));
    // setCurrentIndex does not send activated, which Qt keeps for a choice by the user, so the
    // test sends it itself.
    emit combo->activated(combo->currentIndex());
    EXPECT_EQ(m_env.App().GetProfileString(u"ExportSettings", u"Stylesheet", u""), u"TMBLSchedule-Large Print");
    EXPECT_TRUE(Reports().m_strLastShown.IsEmpty());
    // QFileInfo gives size 0 for a missing file as well as for an empty one, so either state
    // passes.
    EXPECT_EQ(QFileInfo(Reports().m_strTempPreviewXml.ToQString()).size(), 0);

    // A style sheet put into the folder while the editor is open is there when the list opens.
    ASSERT_TRUE(ServicesTestEnvironment::WriteBytes(folder + QStringLiteral("TMBLSchedule-Wide.xsl"), "<x/>"));
    combo->showPopup();
    EXPECT_EQ(items(), (QStringList{QStringLiteral("TMBLSchedule"), QStringLiteral("tmblschedule-big"),
                                    QStringLiteral("TMBLSchedule-Large Print"), QStringLiteral("TMBLSchedule-Wide")}));
    // Refilling the list must not lose the choice made before it.
    EXPECT_EQ(combo->currentText(), QStringLiteral("TMBLSchedule-Large Print"));
    combo->hidePopup();
}

TEST_F(DutyRotaReportsTest, AvailabilityPagesGoWithTheEditor)
{
    NewEditor();
    Reports().OnAvailabilityReport();
    ASSERT_EQ(Reports().m_lstAvailabilityFiles.size(), 1u);
    // Copied out now, because the report object and its list are gone once the editor is reset.
    const QString path = Reports().m_lstAvailabilityFiles.front().ToQString();
    EXPECT_TRUE(path.endsWith(QStringLiteral(".htm")));
    EXPECT_TRUE(QFile::exists(path));
    EXPECT_EQ(Reports().m_strLastShown.ToQString(), path);
    m_editor.reset();
    EXPECT_FALSE(QFile::exists(path));
}

TEST_F(DutyRotaReportsTest, ReportInputTakesTheGridsWidthsAndTheExpandedTitle)
{
    CCreateReportDlg& editor = NewEditor();
    editor.resize(1100, 640);
    editor.show();
    // Lets the pending resize and layout events run, so that the column widths compared below are
    // settled.
    QCoreApplication::processEvents();
    // With the range March to May, $M1 becomes the month of the start date and $M2 that of the end
    // date.
    editor.GetRota().m_strReportTitle = u"Duties $M1 to $M2";
    const DutyReportInput input = Reports().MakeReportInput();
    EXPECT_EQ(input.strTitle, u"Duties March to May");
    // Hidden columns keep their entry with width 0, so an index means the same column in the input
    // and in the rota.
    ASSERT_EQ(input.columns.size(), static_cast<size_t>(editor.GetRota().GetColumnCount()));
    for (int c = 0; c < editor.GetRota().GetColumnCount(); ++c) {
        const int width = input.columns[static_cast<size_t>(c)].nWidth;
        if (editor.GetGrid()->isColumnHidden(c))
            EXPECT_EQ(width, 0) << c;
        else
            EXPECT_EQ(width, editor.GetGrid()->columnWidth(c)) << c;
    }
    EXPECT_EQ(input.printColumns, editor.GetRota().m_vecPrintColumns);
}

TEST_F(DutyRotaReportsTest, InsertDateBuildsTheCodeFromTheEditorsDates)
{
    CCreateReportDlg& editor = NewEditor();
    // The editor's headings dialog stands between the editor and this dialog.
    QWidget headings(&editor);
    // Source and style are offsets added to the id of the first radio button of their group, so
    // the ids within a group have to be consecutive.
    struct Case
    {
        int source, style, format;  // format: list entry for the custom style
        const char16_t* code;
    };
    // The digit in the code names the date, 1 for the start and 2 for the end. A marks the
    // abbreviated month and C a custom format in brackets: start, custom and list entry 9 give
    // $MC1[%d %b].
    const Case cases[] = {{0, 2, 9, u"$MC1[%d %b]"}, {1, 1, 0, u"$MA2"}, {0, 0, 0, u"$M1"}};
    for (const Case& c : cases) {
        CInsertDateDlg dialog(&headings);
        dialog.m_nDateMode = InsertDateRota;
        ASSERT_TRUE(dialog.Create());
        EXPECT_EQ(dialog.GetDlgItemAs<QRadioButton>(IDC_INSERT_DATE_FULL_MONTH)->text(), QStringLiteral("March"));
        EXPECT_EQ(dialog.GetDlgItemAs<QRadioButton>(IDC_INSERT_DATE_ABBREVIATED)->text(), QStringLiteral("Mar"));
        // In this mode the meeting choice is off, and the format field stays off until the custom
        // style is chosen.
        EXPECT_FALSE(dialog.GetDlgItem(IDC_INSERT_DATE_MEETING)->isEnabled());
        EXPECT_FALSE(dialog.GetDlgItem(IDC_INSERT_DATE_FORMAT)->isEnabled());
        dialog.GetDlgItemAs<QRadioButton>(IDC_INSERT_DATE_START + c.source)->click();
        // Choosing the end date relabels the style buttons, so the full month now reads May.
        if (c.source == 1) {
            EXPECT_EQ(dialog.GetDlgItemAs<QRadioButton>(IDC_INSERT_DATE_FULL_MONTH)->text(), QStringLiteral("May"));
        }
        dialog.GetDlgItemAs<QRadioButton>(IDC_INSERT_DATE_FULL_MONTH + c.style)->click();
        if (c.style == 2) {
            EXPECT_TRUE(dialog.GetDlgItem(IDC_INSERT_DATE_FORMAT)->isEnabled());
            auto* formats = dialog.GetDlgItemAs<QComboBox>(IDC_INSERT_DATE_FORMATS);
            formats->setCurrentIndex(c.format);
            emit formats->activated(c.format);
            EXPECT_EQ(dialog.GetDlgItemAs<QLineEdit>(IDC_INSERT_DATE_FORMAT)->text(), QStringLiteral("%d %b"));
            // The sample formats the start of the range, 1 March.
            EXPECT_EQ(dialog.m_strSample, u"Sample: 01 Mar");
        }
        dialog.OnClickedOk();
        EXPECT_EQ(dialog.m_strResultCode, c.code);
    }

    // Typing selects the list entry of the same format, any other format "User Defined".
    CInsertDateDlg dialog(&headings);
    ASSERT_TRUE(dialog.Create());
    dialog.GetDlgItemAs<QRadioButton>(IDC_INSERT_DATE_CUSTOM)->click();
    auto* edit = dialog.GetDlgItemAs<QLineEdit>(IDC_INSERT_DATE_FORMAT);
    auto* list = dialog.GetDlgItemAs<QComboBox>(IDC_INSERT_DATE_FORMATS);
    // setText sends textChanged but not textEdited, so the list has to follow the former for this
    // to work.
    edit->setText(QStringLiteral("%d/%m/%Y"));
    EXPECT_EQ(list->currentIndex(), 2);
    edit->setText(QStringLiteral("%Y-%m"));
    EXPECT_EQ(list->currentIndex(), 0);
    EXPECT_EQ(list->itemText(0), QStringLiteral("User Defined"));
    // The count includes the "User Defined" entry at index 0.
    EXPECT_EQ(list->count(), 12);
}

// The parameter is true for the dark look and false for the light one.
class DutyRotaReportsLookTest : public DutyRotaReportsTest, public ::testing::WithParamInterface<bool>
{
};

TEST_P(DutyRotaReportsLookTest, TabsAndButtonsReadWell)
{
    // In force before the editor is built, so that its controls and pictures are created in this
    // look.
    ScopedUiLook look(GetParam());
    CCreateReportDlg& editor = NewEditor();
    editor.resize(1100, 640);
    editor.show();
    QCoreApplication::processEvents();
    const QImage image = GrabImage(&editor);
    // The look is part of the name, so the two runs do not overwrite each other's picture.
    image.save(QStringLiteral("/tmp/duty-rota-reports-%1.png").arg(GetParam() ? QStringLiteral("dark") : QStringLiteral("light")));
    EXPECT_TRUE(look_checks::PaintsLook(image, GetParam()));
    EXPECT_TRUE(look_checks::ClippedTexts(&editor).isEmpty()) << look_checks::ClippedTexts(&editor).join(u',').toStdString();
    for (int id : {IDC_REPORT_FULL_SCREEN, IDC_REPORT_AVAILABILITY, IDC_REPORT_TABS, IDC_REPORT_HINT}) {
        QWidget* control = editor.GetDlgItem(id);
        ASSERT_NE(control, nullptr) << id;
        // Positions are mapped to editor coordinates first, since a control may sit inside another
        // widget.
        EXPECT_TRUE(editor.rect().contains(QRect(control->mapTo(&editor, QPoint(0, 0)), control->size()))) << id;
    }
    // The hint and the buttons beside it do not overlap.
    const QRect hint(editor.GetDlgItem(IDC_REPORT_HINT)->mapTo(&editor, QPoint(0, 0)),
                     editor.GetDlgItem(IDC_REPORT_HINT)->sizeHint());
    const QRect button(editor.GetDlgItem(IDC_REPORT_FULL_SCREEN)->mapTo(&editor, QPoint(0, 0)),
                       editor.GetDlgItem(IDC_REPORT_FULL_SCREEN)->size());
    // The hint is measured by its size hint, the room its text asks for, rather than by the size
    // the layout gave it.
    EXPECT_FALSE(hint.intersects(button));
    EXPECT_TRUE(ZoomCombo()->isVisible());
    EXPECT_LE(ZoomCombo()->sizeHint().width(), ZoomCombo()->width() + 1);
    // The style sheet install button shows the picture of the look, not a "+".
    auto* install = editor.GetDlgItemAs<QAbstractButton>(IDC_REPORT_INSTALL_STYLE);
    ASSERT_NE(install, nullptr);
    EXPECT_TRUE(install->text().isEmpty()) << install->text().toStdString();
    ASSERT_FALSE(install->icon().isNull());
    // Both icons are brought to the same size and pixel format, so the comparison sees only the
    // picture.
    const auto pixels = [](const QIcon& icon) { return icon.pixmap(16, 16).toImage().convertToFormat(QImage::Format_ARGB32); };
    EXPECT_EQ(pixels(install->icon()),
              pixels(BitmapButtonIcon(GetParam() ? kInstallTemplatesBitmapDark : kInstallTemplatesBitmap)));
}

INSTANTIATE_TEST_SUITE_P(Looks, DutyRotaReportsLookTest, ::testing::Bool());

}  // namespace
