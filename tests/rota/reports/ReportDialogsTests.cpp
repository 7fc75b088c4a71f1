// The duty rota editor's side windows and menus offscreen: the report settings window saving each
// change and asking for a new preview, the duty slip labels, Edit Headings on the editor's grid,
// the menu bar and context menu, the clipboard commands, the tool tips, the calendars pane, and
// the look of the three windows.
#include "app/HalvornDlg.h"
#include "app/core/MainWindowRules.h"
#include "rota/editor/ColumnHeadingsDlg.h"
#include "rota/editor/CreateReportDlg.h"
#include "rota/editor/DutyRotaReports.h"
#include "rota/editor/ReportHeadingsDlg.h"
#include "rota/reports/core/DutyReportXml.h"
#include "rota/reports/ExportDutySlipSettings.h"
#include "rota/reports/ExportSettingsDlg.h"
#include "rota/reports/InsertDateDlg.h"
#include "tests/rota/editor/RotaGridMenus.h"
#include "rota/reports/core/ReportStyleEditing.h"

#include "platform/os/WindowMessages.h"
#include "resources/dialogs/CustomAssignmentTemplates.h"
#include "resources/dialogs/DutyRotaReportTemplates.h"
#include "resources/dialogs/DutyRotaTemplates.h"
#include "services/DataFolders.h"
#include "services/HalvornApp.h"
#include "services/ServicesTestSupport.h"
#include "support/TestDates.h"
#include "ui/FeatureWindows.h"
#include "ui/GridCtrl.h"
#include "ui/LookChecks.h"
#include "ui/MessageRouting.h"
#include "ui/StatusBar.h"
#include "ui/UiTestSupport.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QDir>
#include <QFontDialog>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QRegularExpression>
#include <QTest>

#include <memory>

using test_support::Day;

namespace {

// Works the editor and its side windows through controls, commands and menu actions, then checks
// the stored settings, the rota, the clipboard and the widgets. Modal windows are answered either
// by runners and prompts installed beforehand or by a callback that acts on the real window once
// it is shown. Those hooks are static, so the fixture clears the ones it knows after each test.
// Settings windows opened over the fixture's own parent send it their preview requests, which it
// counts. The text helpers strip access keys and show separators as "-".
QStringList RotaMenuTexts(const QMenu* menu)
{
    QStringList texts;
    for (const QAction* action : menu->actions())
        texts << (action->isSeparator() ? QStringLiteral("-") : action->text().remove(QLatin1Char('&')));
    return texts;
}

// Compares without the ampersands, so a test names a menu as it is read. Null means that the bar
// has no such menu.
QMenu* RotaTopMenu(QMenuBar* bar, const QString& title)
{
    for (QAction* top : bar->actions())
        if (top->menu() && top->text().remove(QLatin1Char('&')) == title)
            return top->menu();
    return nullptr;
}

// Picks a list item as the user does.
void ChooseStyleItem(DarkModeTools::CDarkModeDialogEx& dialog, int id, int index)
{
    auto* combo = dialog.GetDlgItemAs<QComboBox>(id);
    // ASSERT leaves only this helper, and the calling test goes on after the failure.
    ASSERT_NE(combo, nullptr) << id;
    // Changing the index does not send activated by itself, so the signal is sent afterwards, when
    // a handler can already read the new index.
    combo->setCurrentIndex(index);
    emit combo->activated(index);
}

// A test that uses the settings window alone needs no editor: m_parent receives its messages.
// m_editor stays null until NewEditor is called.
class ReportDialogsTest : public ::testing::Test
{
protected:
    ReportDialogsTest()
    {
        // The menus asserted here are those of an editor without the application's databases.
        CCreateReportDlg::SetSpecialEventPrompt(nullptr);
        CCreateReportDlg::SetPublishersDialog(nullptr);
        // The folder has to exist before a window reads or writes files in it; mkpath does nothing
        // harmful when it is already there.
        QDir().mkpath(GetAppDataFolder().ToQString());
        // Registered by name, so the sender and this handler meet on the same number. Returning 0
        // ends the handling, and the count is the only effect.
        m_parent.GetMessageMap().OnMessage(RegisterWindowMessage(CString(u"UWM_UPDATE_PREVIEW")), [this](WPARAM, LPARAM) {
            ++m_updates;
            return LRESULT(0);
        });
    }
    ~ReportDialogsTest() override
    {
        // The editor goes while the hooks are still installed. They are cleared afterwards because
        // some capture this or a test's local variables by reference, which would dangle in the
        // next test of the process.
        m_editor.reset();
        CExportSettingsDlg::SetColourPrompt(nullptr);
        CExportSettingsDlg::SetFontPrompt(nullptr);
        CExportSettingsDlg::SetDutySlipRunner(nullptr);
        CCreateReportDlg::SetHeadingsDialogRunner(nullptr);
        SetCalendarOptionsWindow(nullptr);
        CReportHeadingsDlg::SetInsertDatePrompt(nullptr);
    }

    // Replaces an earlier editor, and references to that one become invalid. Options that a test
    // wants applied must be stored before this call.
    CCreateReportDlg& NewEditor()
    {
        m_editor = std::make_unique<CCreateReportDlg>();
        m_editor->SetDateRange(Day(2025, 3, 1), Day(2025, 5, 31));
        m_editor->Create();
        return *m_editor;
    }

    // The settings window over a parent that counts the preview requests.
    std::unique_ptr<CExportSettingsDlg> NewSettingsWindow()
    {
        // The returned pointer owns the window. Tests keep it in a local variable, so it is
        // destroyed before m_parent.
        auto dialog = std::make_unique<CExportSettingsDlg>(&m_parent);
        dialog->Create(&m_parent);
        return dialog;
    }

    // Loads the record from the store at each call, so the tests see what was really saved and not
    // what a window holds in memory.
    static ReportStyleSettings Stored()
    {
        ReportStyleSettings settings;
        LoadReportSettings(settings);
        return settings;
    }

    ServicesTestEnvironment m_env;
    // Create is not called on this dialog. It stands in for the editor as the parent whose message
    // map gets the preview requests.
    DarkModeTools::CDarkModeDialogEx m_parent{IDD_DUTY_SLIP};
    // Counts since the start of the test and is never set back, so the expected numbers in a test
    // add up.
    int m_updates = 0;
    std::unique_ptr<CCreateReportDlg> m_editor;
};

TEST_F(ReportDialogsTest, SettingsWindowOpensFromTheEditorAndShowsTheStoredRecord)
{
    // Starts from the stored record and changes three fields, so that the others keep their
    // values.
    ReportStyleSettings settings = Stored();
    settings.CellPadding = 6;
    settings.FrameBorders = 5;
    settings.SeparateMonths = 1;
    SaveReportSettings(settings);

    CCreateReportDlg& editor = NewEditor();
    QMenu* edit = RotaTopMenu(editor.GetMenu(), QStringLiteral("Edit"));
    ASSERT_NE(edit, nullptr);
    // The menu has a single entry, and it is the one that opens the settings window.
    ASSERT_EQ(edit->actions().size(), 1);
    EXPECT_TRUE(edit->actions().front()->isEnabled());
    edit->actions().front()->trigger();
    CExportSettingsDlg* window = editor.GetExportSettingsDlg();
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(window->isVisible());
    // Not modal: trigger returns at once and the window stays open beside the editor.
    EXPECT_FALSE(window->isModal());
    EXPECT_EQ(window->windowTitle(), QStringLiteral("Report Settings"));
    EXPECT_EQ(window->GetDlgItemAs<QComboBox>(IDC_RS_FONT_TO_SET)->currentText(), QStringLiteral("Report General Text"));
    EXPECT_EQ(window->GetDlgItemAs<QComboBox>(IDC_RS_BACKGROUND_TO_SET)->currentText(), QStringLiteral("Heading"));
    // The row equals the stored value here, while the frame setting below is checked by its text:
    // 5 has to read "Bottom".
    EXPECT_EQ(window->GetDlgItemAs<QComboBox>(IDC_RS_CELL_PADDING)->currentIndex(), 6);
    EXPECT_EQ(window->GetDlgItemAs<QComboBox>(IDC_RS_FRAME_BORDERS)->currentText(), QStringLiteral("Bottom"));
    EXPECT_EQ(window->GetDlgItemAs<QComboBox>(IDC_RS_GRID_LINES)->count(), 4);
    EXPECT_EQ(window->GetDlgItemAs<QComboBox>(IDC_RS_DATE_CASE)->itemText(3), QStringLiteral("UPPERCASE"));
    EXPECT_EQ(window->GetDlgItemAs<QComboBox>(IDC_RS_BORDER_SIZE)->count(), 16);
    EXPECT_EQ(window->IsDlgButtonChecked(IDC_RS_SEPARATE_MONTHS), BST_CHECKED);

    // The button beside the style list opens a fresh window in its place.
    editor.OnCommand(IDC_REPORT_SETTINGS_BUTTON);
    // The window is asked for again rather than reusing the pointer from above, which belonged to
    // the window that was replaced.
    EXPECT_NE(editor.GetExportSettingsDlg(), nullptr);
    EXPECT_TRUE(editor.GetExportSettingsDlg()->isVisible());
}

TEST_F(ReportDialogsTest, EveryChangeIsSavedAndAsksForAPreview)
{
    auto window = NewSettingsWindow();
    // One choice gives one save and one request, so the count is 1 here.
    ChooseStyleItem(*window, IDC_RS_CELL_PADDING, 9);
    EXPECT_EQ(Stored().CellPadding, 9);
    EXPECT_EQ(m_updates, 1);
    ChooseStyleItem(*window, IDC_RS_TABLE_WIDTH, 0);
    ChooseStyleItem(*window, IDC_RS_DATE_CASE, 3);
    window->GetDlgItemAs<QAbstractButton>(IDC_RS_SEPARATE_MONTHS)->click();
    // The three changes since the last check bring the count from 1 to 4, the click on the check
    // box included.
    EXPECT_EQ(m_updates, 4);
    const ReportStyleSettings stored = Stored();
    EXPECT_EQ(stored.TableWidth, 0);
    EXPECT_EQ(stored.DateTextCase, 3);
    EXPECT_EQ(stored.SeparateMonths, 1);

    // The editor chose another style sheet while the window was open: a change here keeps it.
    ReportStyleSettings chosen = Stored();
    // Written straight to the store without telling the window. If the window saved its whole copy
    // from opening, the next change would bring back the old style sheet.
    chosen.Stylesheet = u"TMBLScheduleLandscape";
    SaveReportSettings(chosen);
    ChooseStyleItem(*window, IDC_RS_CELL_PADDING, 8);
    EXPECT_EQ(Stored().Stylesheet, CString(u"TMBLScheduleLandscape"));
    EXPECT_EQ(Stored().CellPadding, 8);
    EXPECT_EQ(m_updates, 5);

    // A colour picked for the chosen background; a cancelled picker changes and sends nothing.
    std::optional<COLORREF> answer = 0x123456;
    // The prompt captures answer by reference, so later assignments change the reply without
    // installing it again. An empty answer returns false, as a cancelled picker does.
    CExportSettingsDlg::SetColourPrompt([&answer](QWidget*, COLORREF& colour) {
        if (!answer)
            return false;
        colour = *answer;
        return true;
    });
    // Choosing which background to set sends a request itself and takes the count from 5 to 6.
    // Entry 3 stands for the OddBack field checked below.
    ChooseStyleItem(*window, IDC_RS_BACKGROUND_TO_SET, 3);
    EXPECT_EQ(m_updates, 6);
    window->OnCommand(IDC_RS_BACKGROUND_SELECT);
    EXPECT_EQ(Stored().OddBack, 0x123456u);
    answer = 0x00AA00;
    window->OnCommand(IDC_RS_BORDER_SELECT);
    answer = 0x0000AA;
    window->OnCommand(IDC_RS_SEPARATOR_SELECT);
    EXPECT_EQ(Stored().Border, 0x00AA00u);
    EXPECT_EQ(Stored().Separater, 0x0000AAu);
    // Three accepted colours, for the background, the border and the separator, take the count
    // from 6 to 9.
    EXPECT_EQ(m_updates, 9);
    // With no answer the prompt returns false, so both the stored border and the count must stay.
    answer.reset();
    window->OnCommand(IDC_RS_BORDER_SELECT);
    EXPECT_EQ(Stored().Border, 0x00AA00u);
    EXPECT_EQ(m_updates, 9);

    // Choosing the font to set only shows it.
    ChooseStyleItem(*window, IDC_RS_FONT_TO_SET, 2);
    EXPECT_EQ(m_updates, 9);

    // Close saves nothing more and ends the window; the change made before survives.
    window->OnCommand(IDC_RS_CLOSE);
    EXPECT_FALSE(window->isVisible());
    EXPECT_EQ(Stored().CellPadding, 8);
}

TEST_F(ReportDialogsTest, BorderAndMonthControlsFollowEachOther)
{
    auto window = NewSettingsWindow();
    // Asks for the control at each call, so the same helper shows the state after each choice.
    auto on = [&](int id) { return window->GetDlgItem(id)->isEnabled(); };
    EXPECT_TRUE(on(IDC_RS_BORDER_SIZE));
    // Frame borders off, but grid lines are still drawn, so the border size still matters. Only
    // with both at 0 is it switched off.
    ChooseStyleItem(*window, IDC_RS_FRAME_BORDERS, 0);
    EXPECT_TRUE(on(IDC_RS_BORDER_SIZE));
    ChooseStyleItem(*window, IDC_RS_GRID_LINES, 0);
    EXPECT_FALSE(on(IDC_RS_BORDER_SIZE));
    // Turns the grid lines on again first, so the border size is available for the opposite
    // direction: size 0 switches off the frame and grid choices.
    ChooseStyleItem(*window, IDC_RS_GRID_LINES, 1);
    ChooseStyleItem(*window, IDC_RS_BORDER_SIZE, 0);
    EXPECT_FALSE(on(IDC_RS_FRAME_BORDERS));
    EXPECT_FALSE(on(IDC_RS_GRID_LINES));
    // A size above 0 brings the two choices back and is stored as chosen.
    ChooseStyleItem(*window, IDC_RS_BORDER_SIZE, 2);
    EXPECT_TRUE(on(IDC_RS_FRAME_BORDERS));
    EXPECT_EQ(Stored().BorderSize, 2);

    // Sets a known state without a click, so the click that follows always unchecks the box,
    // whatever the stored default was.
    window->CheckDlgButton(IDC_RS_SEPARATE_MONTHS, BST_CHECKED);
    window->GetDlgItemAs<QAbstractButton>(IDC_RS_SEPARATE_MONTHS)->click();
    for (int id : {IDC_RS_SEPARATOR_SELECT, IDC_RS_SEPARATOR_LABEL, IDC_RS_REPEAT_HEADINGS})
        EXPECT_FALSE(on(id)) << id;
    // The second click checks the box again, and the three dependent controls must come back.
    window->GetDlgItemAs<QAbstractButton>(IDC_RS_SEPARATE_MONTHS)->click();
    for (int id : {IDC_RS_SEPARATOR_SELECT, IDC_RS_SEPARATOR_LABEL, IDC_RS_REPEAT_HEADINGS})
        EXPECT_TRUE(on(id)) << id;
}

TEST_F(ReportDialogsTest, ChosenFontIsStoredInPointsAndSampledOnItsBackground)
{
    auto window = NewSettingsWindow();
    // The pair is the height in points and the colour. A COLORREF holds blue in its high byte, so
    // 0x800000 is a blue of 128 with no red or green.
    std::optional<std::pair<int, COLORREF>> answer{{12, 0x800000}};
    // Fills the font and the colour only when it accepts. With an empty answer it leaves both
    // alone and returns false.
    CExportSettingsDlg::SetFontPrompt([&answer](QWidget*, LOGFONTW& font, COLORREF& colour) {
        if (!answer)
            return false;
        font.SetFaceName(CString(u"DejaVu Serif"));
        font.lfHeight = answer->first;
        font.lfWeight = 700;
        colour = answer->second;
        return true;
    });
    window->OnCommand(IDC_RS_SELECT_FONT);
    EXPECT_EQ(m_updates, 1);
    ReportStyleSettings stored = Stored();
    // The height is stored as the positive point size 12, not converted to pixels.
    EXPECT_EQ(stored.GeneralFont.lfHeight, 12);
    EXPECT_EQ(stored.GeneralFont.lfWeight, 700);
    EXPECT_EQ(stored.GeneralFont.GetFaceName(), CString(u"DejaVu Serif"));
    EXPECT_EQ(stored.GeneralFontColour, 0x800000u);
    // Dark blue on white.
    QImage sample = window->RenderSample();
    ASSERT_FALSE(sample.isNull());
    // A pixel close to the corner, where the background is expected and no text.
    EXPECT_EQ(sample.pixelColor(3, 3), QColor(Qt::white));
    bool blue = false;
    // Glyph edges are blended with the background, so one pixel that is clearly blue is enough.
    // The full colour has blue 128 and red 0, while white fails on its red of 255. Both loops stop
    // at the first hit.
    for (int y = 0; y < sample.height() && !blue; ++y)
        for (int x = 0; x < sample.width() && !blue; ++x)
            blue = sample.pixelColor(x, y).blue() > 100 && sample.pixelColor(x, y).red() < 60;
    EXPECT_TRUE(blue) << "the sample text is drawn in the font colour";

    // Cancelled: the record keeps 12 and nothing is sent.
    answer.reset();
    window->OnCommand(IDC_RS_SELECT_FONT);
    EXPECT_EQ(Stored().GeneralFont.lfHeight, 12);
    EXPECT_EQ(m_updates, 1);

    // Yellow title text is sampled on black; the general font is untouched.
    ChooseStyleItem(*window, IDC_RS_FONT_TO_SET, 2);
    // Red and green full and blue 0, which makes yellow.
    answer = {{20, 0x00FFFF}};
    window->OnCommand(IDC_RS_SELECT_FONT);
    // The sample's background depends on the text colour: the dark blue above was drawn on white,
    // and this light colour needs black to be readable.
    EXPECT_TRUE(window->IsSampleOnBlack());
    EXPECT_EQ(window->RenderSample().pixelColor(3, 3), QColor(Qt::black));
    stored = Stored();
    // Entry 2 of the font list is the title font, so this record changes and the general font
    // keeps its 12 points.
    EXPECT_EQ(stored.TitleFont.lfHeight, 20);
    EXPECT_EQ(stored.TitleFontColour, 0x00FFFFu);
    EXPECT_EQ(stored.GeneralFont.lfHeight, 12);

    // The screen font of a record font: points at the given resolution.
    EXPECT_EQ(CExportSettingsDlg::MakeScreenFont(stored.TitleFont, 96).pixelSize(), 27);
}

// The real font picker, accepted without a change, gives back the font it was opened on: each
// report font, from the plain default (whose family calls its plain style "Book") to bold, italic
// (an "Oblique" style), underlined and struck-out ones.
TEST_F(ReportDialogsTest, FontPickerAcceptedUnchangedKeepsTheFont)
{
    // One font to store before the picker opens. The text in what goes into the failure messages.
    struct Case
    {
        const char* what;
        const char16_t* face;
        LONG height, weight;
        BYTE italic, underline, strikeOut;
    } cases[] = {
        {"the default", u"DejaVu Sans", 12, 400, 0, 0, 0},
        {"bold", u"DejaVu Serif", 14, 700, 0, 0, 0},
        {"italic", u"DejaVu Sans", 10, 400, 1, 0, 0},
        {"bold italic, underlined and struck out", u"DejaVu Sans Mono", 9, 700, 1, 1, 1},
    };
    for (const Case& c : cases) {
        // Each case is run for each report font, so a picker that mixes up the entries fails here
        // too.
        for (int index = 0; index < ReportFontCount; ++index) {
            ReportStyleSettings settings = Stored();
            // A reference into settings, so the assignments below change the record that is saved.
            LOGFONTW& font = *ReportFontOf(settings, index).font;
            // True only in the first case and for the first font, before this test has saved
            // anything.
            if (index == 0 && c.weight == 400 && !c.italic) {
                // A fresh profile's font as it stands.
                ASSERT_EQ(font.GetFaceName(), CString(c.face));
            }
            font.SetFaceName(CString(c.face));
            font.lfHeight = c.height;
            font.lfWeight = c.weight;
            font.lfItalic = c.italic;
            font.lfUnderline = c.underline;
            font.lfStrikeOut = c.strikeOut;
            SaveReportSettings(settings);
            // A copy for the comparison, taken before the picker runs.
            const LOGFONTW given = font;
            auto window = NewSettingsWindow();
            ChooseStyleItem(*window, IDC_RS_FONT_TO_SET, index);
            QString picked;
            // Installed before the click below, because that click does not return until the
            // picker is closed.
            WhenModalShownMatching([](QWidget* w) { return qobject_cast<QFontDialog*>(w) != nullptr; },
                                   [&picked](QWidget* dialog) {
                                       // The style name is only reported on failure, as it tells
                                       // which style of the family the picker had selected.
                                       picked = static_cast<QFontDialog*>(dialog)->currentFont().styleName();
                                       QWidget* focus = QApplication::focusWidget();
                                       // The key goes to the focused widget, as real typing would,
                                       // and to the dialog itself if nothing has the focus.
                                       QTest::keyClick(focus ? focus : dialog, Qt::Key_Return);
                                   },
                                   5000, QStringLiteral("the font picker"));
            window->GetDlgItemAs<QAbstractButton>(IDC_RS_SELECT_FONT)->click();
            // Read back from the store, so the whole way is covered: record to picker font, picker
            // font to record, and saving.
            ReportStyleSettings after = Stored();
            const LOGFONTW& kept = *ReportFontOf(after, index).font;
            const std::string what = std::string(c.what) + ", font " + std::to_string(index) + ", style "
                                     + picked.toStdString();
            EXPECT_EQ(kept.GetFaceName(), given.GetFaceName()) << what;
            EXPECT_EQ(kept.lfHeight, given.lfHeight) << what;
            EXPECT_EQ(kept.lfWeight, given.lfWeight) << what;
            EXPECT_EQ(kept.lfItalic, given.lfItalic) << what;
            EXPECT_EQ(kept.lfUnderline, given.lfUnderline) << what;
            EXPECT_EQ(kept.lfStrikeOut, given.lfStrikeOut) << what;
        }
    }
}

TEST_F(ReportDialogsTest, DutySlipLabelsPerScheduleTypeAndStoredByOkOnly)
{
    // The labels are kept for each schedule type, so the type is set before the dialog loads them.
    m_env.App().SetActiveScheduleType(3);
    {
        CExportDutySlipSettings dialog;
        ASSERT_TRUE(dialog.Create());
        auto text = [&](int id) { return dialog.GetDlgItemAs<QLineEdit>(id)->text(); };
        EXPECT_EQ(text(IDC_SLIP_TITLE), QStringLiteral("Assignment Duties"));
        EXPECT_EQ(text(IDC_SLIP_DATE), QStringLiteral("Date"));
        EXPECT_EQ(text(IDC_SLIP_ASSIGNMENTS), QStringLiteral("Assignments"));
        QWidget* apply = dialog.GetDlgItem(IDC_SLIP_APPLY);
        // Apply is off until something is edited, and goes off again once it has been used.
        EXPECT_FALSE(apply->isEnabled());
        dialog.GetDlgItemAs<QLineEdit>(IDC_SLIP_TITLE)->setText(QStringLiteral("Duties of the Hall"));
        EXPECT_TRUE(apply->isEnabled());
        dialog.OnCommand(IDC_SLIP_APPLY);
        EXPECT_FALSE(apply->isEnabled());
        // Apply alone does not reach the store: a fresh load still gives the default title.
        EXPECT_EQ(LoadDutySlipLabels()[0], CString(u"Assignment Duties"));
        // A cleared field is a valid label. It has to be stored as empty and must not turn back
        // into the default, as the check of entry 2 below shows.
        dialog.GetDlgItemAs<QLineEdit>(IDC_SLIP_ASSIGNMENTS)->clear();
        dialog.OnCommand(IDOK);
    }
    EXPECT_EQ(LoadDutySlipLabels()[0], CString(u"Duties of the Hall"));
    EXPECT_EQ(LoadDutySlipLabels()[2], CString());
    // Reads the option directly with a fallback that no label uses, so a value that was never
    // written shows up as "missing".
    EXPECT_EQ(m_env.App().GetProfileString(m_env.App().GetScheduleTypeSection(CString(u"DutyExportSettings")),
                                           u"ReportTitle", u"missing"),
              CString(u"Duties of the Hall"));
    // Type 0 still has the default title, so the change made under type 3 did not spread.
    m_env.App().SetActiveScheduleType(0);
    EXPECT_EQ(LoadDutySlipLabels()[0], CString(u"Assignment Duties"));

    // Cancel stores nothing; the settings window sends a preview request whatever the button.
    auto window = NewSettingsWindow();
    // Replaces the modal run: the dialog is created, edited and cancelled, and its result is
    // returned to the settings window.
    CExportSettingsDlg::SetDutySlipRunner([](CExportDutySlipSettings& dialog) -> INT_PTR {
        dialog.Create();
        dialog.GetDlgItemAs<QLineEdit>(IDC_SLIP_DATE)->setText(QStringLiteral("Day"));
        dialog.OnCommand(IDCANCEL);
        return IDCANCEL;
    });
    window->OnCommand(IDC_RS_DUTY_SLIP);
    // The request is sent although the dialog was cancelled, while the date label checked next is
    // unchanged.
    EXPECT_EQ(m_updates, 1);
    EXPECT_EQ(LoadDutySlipLabels()[1], CString(u"Date"));
}

TEST_F(ReportDialogsTest, EditHeadingsWorksOnTheEditorsGrid)
{
    CCreateReportDlg& editor = NewEditor();
    CDutyRota& rota = editor.GetRota();
    // Starts from an unmodified rota, so that IsModified afterwards tells only about the headings
    // dialog.
    rota.ClearModified();
    // The column's position is looked up from its number, since the two can differ. It has to lie
    // after column 0.
    const int sound1 = rota.FindColumn(1);
    ASSERT_GT(sound1, 0);
    const CString before = rota.GetItemText(0, sound1);
    const CString title = rota.m_strReportTitle;

    // Cancel after changes leaves everything as it was.
    CCreateReportDlg::SetHeadingsDialogRunner([&](CReportHeadingsDlg& dialog) -> INT_PTR {
        dialog.Create();
        dialog.GetGrid()->SetItemText(1, 0, CString(u"changed"));
        dialog.GetGrid()->SetFocusCell(1, 0);
        dialog.OnAlignRight();
        dialog.OnCommand(IDCANCEL);
        return IDCANCEL;
    });
    editor.OnEditHeadings();
    EXPECT_EQ(rota.GetItemText(0, sound1), before);
    EXPECT_EQ(rota.m_strReportTitle, title);
    EXPECT_FALSE(rota.IsModified());

    // One line per shown column; the header row takes no alignment; OK writes back.
    int lines = 0;
    // Answers Insert Date with a fixed code, so the test controls exactly what goes into the
    // title.
    CReportHeadingsDlg::SetInsertDatePrompt([](QWidget*, CString& code) {
        code = u"$M1";
        return true;
    });
    CCreateReportDlg::SetHeadingsDialogRunner([&](CReportHeadingsDlg& dialog) -> INT_PTR {
        dialog.Create();
        CGridCtrl* grid = dialog.GetGrid();
        // Row 0 is the header, so the number of lines is one less than the rows.
        lines = grid->GetRowCount() - 1;
        EXPECT_EQ(grid->GetItemText(0, 0), CString(u"Headings"));
        EXPECT_EQ(grid->GetFocusCell().row, 1);
        grid->SetFocusCell(0, 0);
        dialog.OnAlignRight();
        EXPECT_EQ(dialog.GetLineFormat(1), static_cast<DWORD>(rota.GetColumnAlignment(0) == 1 ? 2 : 0));
        // Hidden columns have no line, so a row number is not a column number. The item data of
        // each line holds its rota column.
        for (int r = 1; r < grid->GetRowCount(); ++r)
            if (grid->GetItemData(r, 0) == sound1) {
                grid->SetItemText(r, 0, CString(u"First Sound"));
                grid->SetFocusCell(r, 0);
                dialog.OnAlignRight();
            }
        auto* edit = dialog.GetDlgItemAs<QLineEdit>(IDC_RH_TITLE);
        edit->setText(QStringLiteral("Duties "));
        // Position 7 is behind the seven characters of "Duties ", so the code is added at the end.
        edit->setCursorPosition(7);
        dialog.OnInsertDate();
        EXPECT_EQ(edit->text(), QStringLiteral("Duties $M1"));
        dialog.OnCommand(IDOK);
        // Returns the result recorded by the OK command, so the editor sees a normal end of the
        // modal run.
        return dialog.GetModalResult();
    });
    editor.OnEditHeadings();
    int shown = 0;
    // Counts the columns that are not hidden, which is the number of lines the dialog must have
    // offered.
    for (int c = 0; c < rota.GetColumnCount(); ++c)
        shown += rota.IsColumnHidden(c) ? 0 : 1;
    EXPECT_EQ(lines, shown);
    EXPECT_LT(shown, rota.GetColumnCount()) << "the new rota hides unused columns";
    EXPECT_EQ(rota.GetItemText(0, sound1), CString(u"First Sound"));
    // The editor's grid has its own copy of the text, so it is checked apart from the rota.
    EXPECT_EQ(editor.GetGrid()->GetItemText(0, sound1), CString(u"First Sound"));
    // The stored heading carries the right alignment as a leading ">", which the header text above
    // does not show.
    EXPECT_EQ(rota.m_arrHeadings[1], CString(u">First Sound"));
    EXPECT_EQ(rota.m_strReportTitle, CString(u"Duties $M1"));
    // The plain text stays and the code is gone after expansion. The stored title itself keeps the
    // code.
    EXPECT_EQ(ExpandReportTitle(rota).Left(7), CString(u"Duties "));
    EXPECT_EQ(ExpandReportTitle(rota).Find(u"$M1"), -1);
    EXPECT_TRUE(rota.IsModified());

    // The context menu offers it.
    std::unique_ptr<QMenu> menu(editor.BuildContextMenu(1, 1));
    const QStringList texts = RotaMenuTexts(menu.get());
    // Compares the complete menu, so an added, missing or moved entry fails. The shortcut follows
    // the text after a tab.
    EXPECT_EQ(texts, (QStringList{QStringLiteral("Insert Meeting"), QStringLiteral("Delete Meeting"), QStringLiteral("-"),
                                  QStringLiteral("Remove Special Event"), QStringLiteral("-"), QStringLiteral("Swap Brothers"),
                                  QStringLiteral("-"), QStringLiteral("Exclude assignment from many dates"),
                                  QStringLiteral("Exclude assignment from this date"),
                                  QStringLiteral("Include assignment for this date"), QStringLiteral("-"),
                                  QStringLiteral("Insert Notes"), QStringLiteral("Edit Notes"), QStringLiteral("Remove Notes"),
                                  QStringLiteral("-"), QStringLiteral("Edit Headings"), QStringLiteral("-"),
                                  QStringLiteral("Copy\tCtrl+C"), QStringLiteral("Paste\tCtrl+V"),
                                  QStringLiteral("Select All\tCtrl+A")}));
}

// Insert Date in both headings windows, as a user works them: a click at the end of the report
// title, Shift+Home, the Insert Date button and OK in its window. The code goes at the end of the
// selection the title had, though the button took the keyboard (and the edit dropped the
// selection) before the code was asked for; nothing selected is replaced.
TEST_F(ReportDialogsTest, InsertDateGoesAtTheEndOfTheSelectionTheTitleHad)
{
    ScriptedMessageBoxes boxes;
    // In the shown headings window: the title selected back from its end, then Insert Date; the code
    // the Insert Date window gave.
    const auto insertAfterSelectingBack = [](QWidget* window, QLineEdit* title, QWidget* insert) {
        CString code;
        // Without an active window the title cannot take the keyboard focus, and the checks after
        // the click would fail.
        EXPECT_TRUE(QTest::qWaitForWindowActive(window));
        // Clicking close to the right edge puts the cursor behind the last character, from where
        // Shift+Home selects back to the start.
        QTest::mouseClick(title, Qt::LeftButton, {}, QPoint(title->width() - 4, title->height() / 2));
        EXPECT_TRUE(title->hasFocus());
        // Leaves the cursor at position 0 and the end of the selection behind the text. Inserting
        // at the cursor would put the code in front of the title, so the two places can be told
        // apart.
        QTest::keyClick(title, Qt::Key_Home, Qt::ShiftModifier);
        EXPECT_EQ(title->selectedText(), title->text());
        // Prepared before the click on the button, which only returns when the Insert Date window
        // has closed.
        WhenModalShownMatching([](QWidget* w) { return dynamic_cast<CInsertDateDlg*>(w) != nullptr; },
                               [&code](QWidget* w) {
                                   auto* dates = static_cast<CInsertDateDlg*>(w);
                                   QTest::mouseClick(dates->GetDlgItem(IDOK), Qt::LeftButton);
                                   // Read inside the callback, while the window certainly still
                                   // exists.
                                   code = dates->m_strResultCode;
                               });
        QTest::mouseClick(insert, Qt::LeftButton);
        EXPECT_FALSE(code.IsEmpty()) << "the Insert Date window gave a code";
        return code.ToQString();
    };

    // Edit Headings from the context menu of the editor's grid.
    CCreateReportDlg& editor = NewEditor();
    editor.resize(1100, 640);
    editor.show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&editor));
    QString expected;
    WhenModalShownMatching([](QWidget* w) { return dynamic_cast<CReportHeadingsDlg*>(w) != nullptr; },
                           [&](QWidget* w) {
                               auto* headings = static_cast<CReportHeadingsDlg*>(w);
                               auto* title = headings->GetDlgItemAs<QLineEdit>(IDC_RH_TITLE);
                               const QString before = title->text();
                               // ASSERT leaves only this callback. The expected text then stays
                               // empty and the check after the menu choice fails too.
                               ASSERT_FALSE(before.isEmpty());
                               // The code is appended to the text as it was before, which also
                               // proves that the selected title was not replaced.
                               expected = before + insertAfterSelectingBack(headings, title, headings->GetDlgItem(IDC_RH_INSERT_DATE));
                               EXPECT_EQ(title->text().toStdString(), expected.toStdString());
                               QTest::mouseClick(headings->GetDlgItem(IDOK), Qt::LeftButton);
                           });
    // Returns after the callback has closed the headings window with OK, so the rota can be
    // checked at once.
    ASSERT_TRUE(rota_test::ChooseFromCellMenu(editor.GetGrid(), 1, 1, QStringLiteral("Edit Headings")));
    EXPECT_EQ(editor.GetRota().m_strReportTitle.ToQString().toStdString(), expected.toStdString());
    editor.hide();

    // Options > Headings of the main window, whose Insert Date the main window provides.
    CHalvornDlg main;
    main.Create(nullptr);
    main.show();
    QAction* item = nullptr;
    // Looks for the command by id and skips an action that only opens a sub-menu. Without a match
    // item stays null.
    for (QAction* action : main.GetMenu()->findChildren<QAction*>())
        if (GetCommandId(action) == MainCmd::Headings && !action->menu())
            item = action;
    ASSERT_NE(item, nullptr);
    // Emptied so that a value found later can only come from the second callback. Otherwise the
    // result of the first window could hide that the second never came up.
    expected.clear();
    WhenModalShownMatching([](QWidget* w) { return dynamic_cast<CHeadingsDlg*>(w) != nullptr; },
                           [&](QWidget* w) {
                               auto* headings = static_cast<CHeadingsDlg*>(w);
                               auto* title = headings->GetDlgItemAs<QLineEdit>(IDC_HEADINGS_TITLE);
                               const QString before = title->text();
                               ASSERT_FALSE(before.isEmpty());
                               expected = before + insertAfterSelectingBack(headings, title, headings->GetDlgItem(IDC_HEADINGS_INSERT_DATE));
                               EXPECT_EQ(title->text().toStdString(), expected.toStdString());
                               QTest::mouseClick(headings->GetDlgItem(IDOK), Qt::LeftButton);
                           });
    item->trigger();
    ASSERT_FALSE(expected.isEmpty()) << "the Headings window came up";
    // A newly constructed dialog shows the title from the store, so this checks what OK saved.
    EXPECT_EQ(CHeadingsDlg().m_strReportTitle.ToQString().toStdString(), expected.toStdString()) << "stored as shown";
    // The fixture's destructor does not clear this dialog's prompt, so the test does it here.
    CHeadingsDlg::SetInsertDatePrompt(nullptr);
}

TEST_F(ReportDialogsTest, MenuBarInItsOrderWithWorkingCommands)
{
    CCreateReportDlg& editor = NewEditor();
    QMenuBar* bar = editor.GetMenu();
    QStringList tops;
    for (QAction* top : bar->actions())
        tops << top->text().remove(QLatin1Char('&'));
    EXPECT_EQ(tops, (QStringList{QStringLiteral("File"), QStringLiteral("Auto Assign"), QStringLiteral("Edit"),
                                 QStringLiteral("View"), QStringLiteral("Options"), QStringLiteral("Help")}));
    EXPECT_EQ(RotaMenuTexts(RotaTopMenu(bar, QStringLiteral("File"))),
              (QStringList{QStringLiteral("Save\tCtrl+S"), QStringLiteral("Save As File..."), QStringLiteral("-"),
                           QStringLiteral("Import"), QStringLiteral("-"), QStringLiteral("Export"), QStringLiteral("-"),
                           QStringLiteral("Preview in Browser"), QStringLiteral("Print\tCtrl+P")}));
    EXPECT_EQ(RotaMenuTexts(RotaTopMenu(bar, QStringLiteral("Auto Assign"))),
              (QStringList{QStringLiteral("Auto Assign"), QStringLiteral("Single Column"), QStringLiteral("Settings"),
                           QStringLiteral("-"), QStringLiteral("Exclusions"), QStringLiteral("-"),
                           QStringLiteral("Clear Assignments"), QStringLiteral("-"), QStringLiteral("Show Conflicts")}));
    EXPECT_EQ(RotaMenuTexts(RotaTopMenu(bar, QStringLiteral("Options"))),
              (QStringList{QStringLiteral("Calendar Options"), QStringLiteral("Columns\tCtrl+Shift+O")}));
    QMenu* view = RotaTopMenu(bar, QStringLiteral("View"));
    ASSERT_NE(view, nullptr);
    // Entry 1 of the View menu is the zoom sub-menu. Its 15 entries are two commands, a separator,
    // ten steps from 400 percent at index 3 to index 12, another separator and the custom entry.
    const QStringList zoom = RotaMenuTexts(view->actions().at(1)->menu());
    ASSERT_EQ(zoom.size(), 15);
    EXPECT_TRUE(zoom.at(0).startsWith(QStringLiteral("Zoom In")));
    EXPECT_TRUE(zoom.at(1).startsWith(QStringLiteral("Zoom Out")));
    EXPECT_EQ(zoom.at(2), QStringLiteral("-"));
    EXPECT_EQ(zoom.at(3), QStringLiteral("400%"));
    EXPECT_EQ(zoom.at(13), QStringLiteral("-"));
    EXPECT_EQ(zoom.at(14), QStringLiteral("Custom..."));

    // Pictures beside the commands that have one, the two sub-menus included.
    QMenu* file = RotaTopMenu(bar, QStringLiteral("File"));
    // The indexes follow the File list checked above: 0 is Save, 3 Import and 5 Export, with
    // separators counted.
    EXPECT_FALSE(file->actions().at(0)->icon().isNull());
    EXPECT_FALSE(file->actions().at(3)->icon().isNull()) << "Import";
    EXPECT_FALSE(file->actions().at(5)->icon().isNull()) << "Export";
    EXPECT_FALSE(view->actions().at(1)->icon().isNull()) << "Zoom";
    for (QAction* action : RotaTopMenu(bar, QStringLiteral("Options"))->actions())
        EXPECT_FALSE(action->icon().isNull()) << action->text().toStdString();
    EXPECT_FALSE(RotaTopMenu(bar, QStringLiteral("Auto Assign"))->actions().at(0)->icon().isNull());

    // The settings button beside the style list shows its picture without the key colour.
    auto* button = editor.GetDlgItemAs<QAbstractButton>(IDC_REPORT_SETTINGS_BUTTON);
    ASSERT_NE(button, nullptr);
    // Converted to a 32-bit format with alpha, so that pixel can be compared with opaque magenta,
    // 0xFFFF00FF.
    const QImage picture = button->icon().pixmap(16, 16).toImage().convertToFormat(QImage::Format_ARGB32);
    ASSERT_FALSE(picture.isNull());
    int magenta = 0;
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x)
            magenta += picture.pixel(x, y) == 0xFFFF00FFu ? 1 : 0;
    EXPECT_EQ(magenta, 0);

    // Every command of the Auto Assign, Edit and Options menus has a handler.
    for (const QString& title : {QStringLiteral("Auto Assign"), QStringLiteral("Edit"), QStringLiteral("Options"),
                                 QStringLiteral("Help")})
        for (QAction* action : RotaTopMenu(bar, title)->actions()) {
            // Separators carry no command. For the other entries the action's data holds the id
            // that is routed.
            if (!action->isSeparator()) {
                EXPECT_TRUE(editor.CanRouteCommand(action->data().toUInt())) << action->text().toStdString();
            }
        }

    // Calendar Options: the pane follows the new choice.
    EXPECT_EQ(editor.GetStatusBar()->GetPaneText(2), CString(u"None"));
    // Takes the place of the real options window: it stores an id and a name as the user's choice
    // and ends with OK.
    SetCalendarOptionsWindow([this](bool) -> INT_PTR {
        m_env.App().WriteProfileString(u"Options", u"Outlook_CalendarID", u"o-1");
        m_env.App().WriteProfileString(u"Options", u"Outlook_Calendar", u"Hall");
        return IDOK;
    });
    // Entry 0 is Calendar Options. The pane must change without the editor being opened again.
    RotaTopMenu(bar, QStringLiteral("Options"))->actions().at(0)->trigger();
    EXPECT_EQ(editor.GetStatusBar()->GetPaneText(2), CString(u"Outlook: Hall"));
}

TEST_F(ReportDialogsTest, StatusBarPanesSitInTheirOrderAtTheirWidths)
{
    CCreateReportDlg& editor = NewEditor();
    editor.resize(1100, 700);
    editor.show();
    // The bar has to be laid out at the new size before its panes are measured.
    QCoreApplication::processEvents();
    CStatusBar* bar = editor.GetStatusBar();
    ASSERT_NE(bar, nullptr);
    ASSERT_EQ(bar->GetCount(), 4);
    // The expected panes from left to right. Only the last one stretches.
    const struct
    {
        UINT id;
        UINT style;
    } panes[] = {{33604, SBPS_NORMAL}, {33612, SBPS_NORMAL}, {32781, SBPS_NORMAL}, {33605, SBPS_STRETCH}};
    for (int i = 0; i < 4; ++i) {
        // Reset for each pane, so values left by the previous one cannot pass for this one.
        UINT id = 0;
        UINT style = 0;
        int width = 0;
        bar->GetPaneInfo(i, id, style, width);
        EXPECT_EQ(id, panes[i].id) << i;
        EXPECT_EQ(style, panes[i].style) << i;
    }
    // Left to right without gaps; the message pane on the right takes what is left.
    EXPECT_EQ(bar->GetPane(0)->contentsRect().width(), 200);
    EXPECT_EQ(bar->GetPane(1)->contentsRect().width(), 145);
    // Each pane has to start strictly to the right of the one before it, so no two overlap.
    for (int i = 1; i < 4; ++i)
        EXPECT_GT(bar->GetItemRect(i).left(), bar->GetItemRect(i - 1).right()) << i;
    // A margin of up to 12 pixels at the right end is accepted.
    EXPECT_GE(bar->GetItemRect(3).right(), bar->width() - 12);
    const QFontMetrics metrics(bar->font());
    // The indent takes room from the text, so it is subtracted before comparing with the width the
    // caption needs.
    EXPECT_GE(bar->GetPane(2)->contentsRect().width() - bar->GetPane(2)->indent(),
              metrics.horizontalAdvance(LoadText(5162).ToQString()));

    // The zoom box lies over pane 1 behind its picture, which greys with the box on the Editor tab.
    auto* zoom = editor.GetDlgItemAs<QComboBox>(7018);
    ASSERT_NE(zoom, nullptr);
    // Mapped to bar coordinates: the centre of the box has to lie within pane 1, whichever widget
    // is its parent.
    EXPECT_TRUE(bar->GetItemRect(1).contains(zoom->mapTo(bar, zoom->rect().center())));
    // Leaves at least 18 pixels at the left of the pane, where the picture sits.
    EXPECT_GE(zoom->mapTo(bar->GetPane(1), QPoint(0, 0)).x(), 18);
    auto* picture = bar->GetPane(1)->findChild<QLabel*>(QStringLiteral("zoomIcon"));
    ASSERT_NE(picture, nullptr);
    EXPECT_FALSE(zoom->isEnabled());
    // The picture's id is kept as a property on the label, so the test can tell the greyed picture
    // from the normal one without comparing pixels.
    EXPECT_EQ(picture->property("pictureId").toInt(), 25071);
    // Switches the box and its picture together; on the Editor tab both start greyed.
    editor.GetReports()->EnableZoomCombo(true);
    EXPECT_TRUE(zoom->isEnabled());
    EXPECT_EQ(picture->property("pictureId").toInt(), 7281);
    EXPECT_FALSE(picture->pixmap().isNull());

    // A calendar name longer than the caption widens its pane rather than being cut.
    m_env.App().WriteProfileString(u"Options", u"GoogleCalendarID", u"g-1");
    m_env.App().WriteProfileString(u"Options", u"GoogleCalendar", u"Congregation Kingdom Hall Duties Calendar");
    // The pane does not watch the options, so it is updated explicitly after the calendar has been
    // stored.
    editor.UpdateCalendarPane();
    QCoreApplication::processEvents();
    EXPECT_GE(bar->GetPane(2)->contentsRect().width() - bar->GetPane(2)->indent(),
              metrics.horizontalAdvance(bar->GetPaneText(2).ToQString()));
}

TEST_F(ReportDialogsTest, ClipboardCommandsOfTheGrid)
{
    CCreateReportDlg& editor = NewEditor();
    CDutyRota& rota = editor.GetRota();
    const int sound = rota.FindColumn(1);
    ASSERT_GT(sound, 0);
    rota.SetItemText(1, sound, CString(u"Al"));
    rota.SetItemText(2, sound, CString(u"Bo"));
    // The names were set in the rota only. The copy command works on the grid, which shows them
    // after this refresh.
    editor.RefreshGrid();
    CGridCtrl* grid = editor.GetGrid();
    // The range is given as first row, first column, last row and last column, so it covers two
    // cells in one column.
    grid->SetSelectedRange(CCellRange{1, sound, 2, sound});
    editor.OnCommand(33607);
    // Each row ends with a carriage return and line feed, the last one included.
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("Al\r\nBo\r\n"));

    // Pasting starts at the focus cell: the first line goes into row 3 and the next one into row
    // 4.
    grid->SetFocusCell(3, sound);
    editor.OnCommand(33608);
    EXPECT_EQ(rota.GetItemText(3, sound), CString(u"Al"));
    EXPECT_EQ(rota.GetItemText(4, sound), CString(u"Bo"));
    // The pasted text has to be in the grid as well as in the rota.
    EXPECT_EQ(grid->GetItemText(4, sound), CString(u"Bo"));

    editor.OnCommand(33609);
    const CCellRange all = grid->GetSelectedCellRange();
    // Select All starts behind the fixed rows and columns, so headers are not part of the
    // selection.
    EXPECT_EQ(all.minRow, grid->GetFixedRowCount());
    EXPECT_EQ(all.minCol, grid->GetFixedColumnCount());
    EXPECT_EQ(all.maxRow, grid->GetRowCount() - 1);
    EXPECT_EQ(all.maxCol, grid->GetColumnCount() - 1);
}

TEST_F(ReportDialogsTest, ToolTipsFollowTheOptionWhenTheEditorOpens)
{
    CCreateReportDlg& first = NewEditor();
    EXPECT_TRUE(first.AreToolTipsOn());
    // Resting on the grid opens its balloon: the information icon and the bold "Hint" over the text.
    const QString tip = HoverToolTip(first.GetDlgItem(IDC_REPORT_GRID));
    EXPECT_TRUE(tip.contains(QStringLiteral("This is the report."))) << tip.toStdString();
    // The icon is embedded in the markup as image data, so the pattern accepts any picture but
    // insists on the bold title right after it.
    EXPECT_TRUE(tip.contains(QRegularExpression(QStringLiteral("<img src='data:image/png;base64,[^']+'[^>]*>&nbsp;<b>Hint</b>"))))
        << tip.toStdString();
    EXPECT_FALSE(first.GetToolTip(1).GetPreparedText(first.GetDlgItem(IDC_REPORT_HIGHLIGHT)).isEmpty());
    EXPECT_FALSE(first.GetToolTip(2).GetPreparedText(first.GetDlgItem(IDC_REPORT_NOTICE_BOARD)).isEmpty());
    // The option is read when an editor is opened. The first editor therefore still shows its
    // balloon, and only the next one goes without.
    m_env.App().WriteProfileInt(u"Options", u"ShowToolTips", 0);
    EXPECT_FALSE(HoverToolTip(first.GetDlgItem(IDC_REPORT_GRID)).isEmpty()) << "takes effect on the next opening";
    // Deletes the first editor, so the reference first must not be used from here on.
    CCreateReportDlg& second = NewEditor();
    EXPECT_FALSE(second.AreToolTipsOn());
    EXPECT_TRUE(HoverToolTip(second.GetDlgItem(IDC_REPORT_GRID)).isEmpty());
    EXPECT_TRUE(HoverToolTip(second.GetDlgItem(IDC_REPORT_NOTICE_BOARD)).isEmpty());
}

// Adds one shared check for a window in the light or dark look, with true meaning dark.
class ReportDialogsLookTest : public ReportDialogsTest, public ::testing::WithParamInterface<bool>
{
protected:
    // The window must already have been created. It is shown, grabbed and saved under its name and
    // look, then checked for its colours, for cut texts and for children that stick out.
    void Check(QWidget* window, const QString& name)
    {
        window->show();
        QCoreApplication::processEvents();
        const QImage image = GrabImage(window);
        image.save(QStringLiteral("/tmp/%1-%2.png").arg(name, GetParam() ? QStringLiteral("dark") : QStringLiteral("light")));
        EXPECT_TRUE(look_checks::PaintsLook(image, GetParam())) << name.toStdString();
        const QStringList clipped = look_checks::ClippedTexts(window);
        EXPECT_TRUE(clipped.isEmpty()) << name.toStdString() << ": " << clipped.join(u',').toStdString();
        for (QWidget* child : window->findChildren<QWidget*>()) {
            // Skips controls hidden on purpose. isVisibleTo asks about the state relative to this
            // window, so nested children are judged correctly.
            if (!child->isVisibleTo(window) || child->parentWidget() == nullptr)
                continue;
            // The search is recursive, so each child is mapped to window coordinates before the
            // comparison.
            const QRect inWindow(child->mapTo(window, QPoint(0, 0)), child->size());
            EXPECT_TRUE(window->rect().contains(inWindow))
                << name.toStdString() << " " << child->metaObject()->className() << " " << child->objectName().toStdString();
        }
    }
};

TEST_P(ReportDialogsLookTest, SideWindowsReadWell)
{
    // Set before the editor and its side windows are built, since they take their colours and
    // pictures from the look.
    ScopedUiLook look(GetParam());
    CCreateReportDlg& editor = NewEditor();
    editor.OnReportSettings();
    Check(editor.GetExportSettingsDlg(), QStringLiteral("duty-report-settings"));
    // The sample and the swatches are painted.
    const QImage sample = editor.GetExportSettingsDlg()->RenderSample();
    EXPECT_FALSE(sample.isNull());

    CExportDutySlipSettings slip(&editor);
    ASSERT_TRUE(slip.Create(&editor));
    Check(&slip, QStringLiteral("duty-slip-labels"));

    CReportHeadingsDlg headings(&editor);
    // The dialog works through these two pointers, which have to be set before Create fills its
    // lines and title. They point into the editor's rota, so the editor must outlive the dialog.
    headings.m_pEditorGrid = &editor.GetRota();
    headings.m_pDocumentTitle = &editor.GetRota().m_strReportTitle;
    ASSERT_TRUE(headings.Create(&editor));
    Check(&headings, QStringLiteral("duty-report-headings"));
    EXPECT_FALSE(headings.GetDlgItemAs<QAbstractButton>(IDC_RH_ALIGN_LEFT)->icon().isNull());
}

// Bool supplies false and true, so each test of this fixture runs once in the light and once in
// the dark look.
INSTANTIATE_TEST_SUITE_P(Looks, ReportDialogsLookTest, ::testing::Bool());

}  // namespace
