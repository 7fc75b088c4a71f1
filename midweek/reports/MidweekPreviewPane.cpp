/*
 * Builds the midweek reports for a pane with five tabs and shows, prints or exports them. A change
 * of tab, style or weeks leads to a rebuild: a request is filled from the host, turned into XML,
 * transformed by the tab's style sheet into a temporary HTML file and opened in the embedded
 * browser. The shown tab, week and content revision are noted, so later commands can tell a stale
 * page. Reports read the weeks, not the form, so edits have to be stored before a build. Actions
 * that need a loaded page, such as a print, wait in m_fnWhenLoaded.
 */
#include "midweek/reports/MidweekPreviewPane.h"

#include "midweek/dialogs/ChristianLifeMinistryWeeksToPrint.h"
#include "midweek/reports/PersonalCopiesDlg.h"
#include "midweek/reports/SelectSlipsDlg.h"
#include "midweek/reports/SlipSettingsDlg.h"
#include "midweek/reports/core/SlipDialogRules.h"
#include "midweek/reports/core/SlipDataExport.h"
#include "midweek/reports/core/SlipSettings.h"
#include "midweek/reports/core/WeeksToInclude.h"
#include "platform/afx/AtomicFile.h"
#include "platform/afx/MessageBox.h"
#include "platform/com/ComError.h"
#include "preview/EdgeWebBrowser.h"
#include "preview/ScintillaEditorDlg.h"
#include "preview/PreviewDialogs.h"
#include "preview/core/BrowserCommands.h"
#include "resources/dialogs/MidweekReportTemplates.h"
#include "services/DataFolders.h"
#include "services/HalvornApp.h"
#include "services/Help.h"
#include "services/InstalledBrowsers.h"
#include "services/Languages.h"
#include "services/ProcessRunner.h"
#include "services/StudyPoints.h"
#include "services/ToolsAccess.h"
#include "ui/FileDialogs.h"
#include "ui/MenuBitmaps.h"
#include "ui/TabCtrlComplex.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QKeyEvent>
#include <QMenu>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include <tinyxml2.h>

#include <utility>

namespace {

// The page that tells how to install the assignment slip templates.
constexpr char16_t kSlipTemplatesHelpTopic[] = u"install-s89-slip-templates.html";

// When set, this is called in place of DoModal, so OnViewCss can run without showing the chooser.
std::function<INT_PTR(CSelectCssFileDlg&)> g_runCssChooser;
INT_PTR RunCssChooser(CSelectCssFileDlg& chooser)
{
    return g_runCssChooser ? g_runCssChooser(chooser) : chooser.DoModal();
}

constexpr UINT IDS_ZOOM_FORMAT = 162;
constexpr UINT IDS_PRINT_EDITOR_TAB = 1720;
constexpr UINT IDS_EXPORTED_HTML = 4082;
constexpr UINT IDS_S89_EXPORTED = 4141;
// The five tab captions: Editor, Workbook, Worksheet, Slips, Custom.
constexpr UINT IDS_TAB_CAPTIONS[5] = {4085, 4048, 4049, 4050, 4051};
constexpr UINT IDS_STYLE_REVERTED = 4052;     // %s missing style, %s default style
constexpr UINT IDS_NO_CUSTOM_STYLES = 4053;
constexpr UINT IDS_CURRENT_WEEK = 46306;
constexpr UINT IDS_REPORT_FAILED_TITLE = 46307;
constexpr UINT IDS_REPORT_FAILED_TEXT = 46308;  // %1 style sheet
constexpr UINT IDS_STYLE_MISSING = 46309;       // %1 style sheet
constexpr UINT IDS_INSTALL_TEMPLATE_TIP = 46310;
constexpr UINT IDS_EXPORT_FAILED = 46311;       // %1 path
constexpr UINT IDS_NO_STYLE_CHOSEN = 46312;
constexpr UINT IDS_CUSTOM_TAB = 46305;
constexpr UINT IDS_SLIPS_PER_PAGE = 5154;

constexpr UINT ID_PREVIEW_IN_BROWSER_FIRST = 35312;
constexpr UINT ID_PREVIEW_IN_BROWSER_LAST = 35331;
constexpr UINT ID_FULL_SCREEN = IDC_MWP_FULL_SCREEN;
constexpr UINT ID_FIND_PANE = 57636;

// This hook and the save prompt below are shared by all panes. An empty hook means that the real
// dialog is shown.
CMidweekPreviewPane::WeeksDialogRunner& WeeksRunner()
{
    static CMidweekPreviewPane::WeeksDialogRunner runner;
    return runner;
}

CMidweekPreviewPane::SavePrompt& SavePromptHook()
{
    static CMidweekPreviewPane::SavePrompt prompt;
    return prompt;
}

// flags and quickSelect go in and out. With the real dialog they are written on IDOK alone, so
// after a cancel the caller still has its old values.
INT_PTR RunWeeksDialog(QWidget* parent, const CString& title, std::vector<CString>& captions, std::vector<int>& months,
                       std::vector<bool>& flags, int& quickSelect, int currentPosition)
{
    if (WeeksRunner())
        return WeeksRunner()(parent, title, captions, months, flags, quickSelect, currentPosition);
    CChristianLifeMinistryWeeksToPrint dialog(parent);
    dialog.m_aryWeeks = captions;
    dialog.m_aryMonths = months;
    dialog.m_aryIncludeFlags = flags;
    dialog.m_nQuickSelect = quickSelect;
    dialog.m_strTitle = title;
    dialog.m_nCurrentPosition = currentPosition;
    const INT_PTR result = dialog.DoModal();
    if (result == IDOK) {
        flags = dialog.m_aryIncludeFlags;
        quickSelect = dialog.m_nQuickSelect;
    }
    return result;
}

// The tools library writes the details to its own log; this line goes to the program's.
void Log(const CString& line)
{
    // The line is passed as an argument to "%s", so a percent sign in a path or message is not
    // read as a format.
    qWarning("%s", qPrintable(line.ToQString()));
}

QString HtmlEscape(const QString& text)
{
    return text.toHtmlEscaped();
}

}  // namespace

void CMidweekPreviewPane::SetWeeksDialogRunner(WeeksDialogRunner runner)
{
    WeeksRunner() = std::move(runner);
}

void CMidweekPreviewPane::SetSavePrompt(SavePrompt prompt)
{
    SavePromptHook() = std::move(prompt);
}

CMidweekPreviewPane::CMidweekPreviewPane(IMidweekPreviewHost& host, bool withBrowser)
    : CDarkModeDialogEx(MidweekPreviewPaneTemplate(), nullptr), CBaseEditor(host.GetHostWindow()), m_host(host),
      m_bWithBrowser(withBrowser)
{
    // The styles are read before m_strStyle is taken from them. The pane starts on the editor tab,
    // so that tab's style comes first.
    m_mapTabStyles = ReadTabStyles();
    m_strStyle = m_mapTabStyles[MWB::TabEditor];
    m_bPreviewCurrentWeek = TheApp().GetProfileInt(u"RORORavovu", u"PreviewCurrentWeek", 0) != 0;
    const CString slipsFolder = GetAppDataFolder() + CString(u"AssignmentSlips/");
    // The folder has to exist before the two temporary slip files can be made in it.
    QDir().mkpath(slipsFolder.ToQString());
    m_strSlipsXml = MakeTempFilePathIn(slipsFolder, CString(u"MWA"), CString(u"XML"));
    m_strSlipsHtml = MakeTempFilePathIn(slipsFolder, CString(u"EXP"), CString(u"HTML"));
    MapMessages();
}

CMidweekPreviewPane::~CMidweekPreviewPane()
{
    // Removes the two slip files the constructor made; an empty path is skipped.
    for (const CString& path : {m_strSlipsXml, m_strSlipsHtml})
        if (!path.IsEmpty())
            QFile::remove(path.ToQString());
}

// The paths are filled in by position and share one type, so a swapped pair would still compile
// and the source views would open the wrong file. Keep the order in step with MidweekPreviewFiles.
MidweekPreviewFiles CMidweekPreviewPane::GetFiles() const
{
    return {m_strTempSecondXml,    m_strTempPreviewXml, m_strTempReferenceXml, m_strTempPreviewHtml,
            m_strTempReferenceHtml, m_strSlipsXml,       m_strSlipsHtml};
}

QWidget* CMidweekPreviewPane::CreateControl(const DialogControlTemplate& control, QWidget* parent)
{
    if (control.id == IDC_MWP_WEEKS_TO_INCLUDE) {
        // The face chooses weeks, the arrow offers "Current Week".
        auto* button = new QToolButton(parent);
        button->setText(QString::fromUtf8(control.caption));
        button->setPopupMode(QToolButton::MenuButtonPopup);
        m_pWeeksMenu = new QMenu(button);
        // This has to stay the first action of the menu: the code that sets its tick finds it with
        // constFirst().
        QAction* current = m_pWeeksMenu->addAction(LoadText(IDS_CURRENT_WEEK).ToQString());
        current->setData(ID_MWP_CURRENT_WEEK);
        current->setCheckable(true);
        button->setMenu(m_pWeeksMenu);
        connect(button, &QToolButton::clicked, this, [this] { OnWeeksToIncludeButton(); });
        connect(current, &QAction::triggered, this, [this] { OnCurrentWeekItem(); });
        m_btnWeeksToInclude = button;
        return button;
    }
    if (control.id == IDC_MWP_TABS) {
        auto* tabs = new DarkModeTools::TabCtrlComplex(parent);
        tabs->setDocumentMode(true);
        return tabs;
    }
    return CDarkModeDialogEx::CreateControl(control, parent);
}

BOOL CMidweekPreviewPane::OnInitDialog()
{
    CDarkModeDialogEx::OnInitDialog();
    m_cbStyle = GetDlgItemAs<QComboBox>(IDC_MWP_STYLE);
    if (auto* install = GetDlgItemAs<QAbstractButton>(IDC_MWP_INSTALL_TEMPLATE)) {
        SetButtonBitmap(install, IsDarkModeObject() ? kInstallTemplatesBitmapDark : kInstallTemplatesBitmap);
        install->setToolTip(LoadText(IDS_INSTALL_TEMPLATE_TIP).ToQString());
    }
    // The two small buttons are too narrow for the look's button padding: their picture and "..." would be cut.
    for (int id : {IDC_MWP_INSTALL_TEMPLATE, IDC_MWP_SLIP_SETTINGS})
        if (QWidget* small = GetDlgItem(id))
            small->setStyleSheet(QStringLiteral("QPushButton { padding: 0px; }"));
    if (auto* tabs = GetDlgItemAs<DarkModeTools::TabCtrlComplex>(IDC_MWP_TABS)) {
        tabs->InstallStyle(*this);
        for (int tab = 0; tab < 5; ++tab)
            tabs->addTab(new QWidget(tabs), LoadText(IDS_TAB_CAPTIONS[tab]).ToQString());
        // The tab is set before the signal is connected. Otherwise adding the pages would run
        // OnTabChanged, which stores the form and rebuilds a report, while the pane is still being
        // set up.
        tabs->setCurrentIndex(MWB::TabEditor);
        connect(tabs, &QTabWidget::currentChanged, this, [this] { OnTabChanged(); });
    }
    m_cbZoom = GetDlgItemAs<QComboBox>(IDC_MWP_ZOOM);
    if (m_cbZoom) {
        // Entry 0 is a display line without a command; UpdateZoomMenu writes the current
        // percentage into it. The presets and "Custom..." follow, each with its command id as item
        // data.
        m_cbZoom->addItem(QString());
        // The loop needs the preset ids to be consecutive from 400 down to 50 and a factor for
        // each, since the result is dereferenced directly. Adding 0.5 before the cut to int
        // rounds: a product of 74.9999 still reads 75%.
        for (UINT id = ID_MWB_ZOOM_400; id <= ID_MWB_ZOOM_50; ++id)
            m_cbZoom->addItem(QStringLiteral("%1%").arg(static_cast<int>(*ZoomPresetFactor(id) * 100 + 0.5)), id);
        m_cbZoom->addItem(QStringLiteral("Custom..."), ID_MWB_ZOOM_CUSTOM);
        // The command is read before the box goes back to entry 0. The activated signal comes from
        // a user's choice alone, so setting the index here does not call this handler again.
        connect(m_cbZoom, qOverload<int>(&QComboBox::activated), this, [this](int index) {
            const UINT command = m_cbZoom->itemData(index).toUInt();
            m_cbZoom->setCurrentIndex(0);
            if (command != 0)
                OnZoomCommand(command);
        });
    }
    if (m_pWeeksMenu && !m_pWeeksMenu->actions().isEmpty())
        m_pWeeksMenu->actions().constFirst()->setChecked(m_bPreviewCurrentWeek);
    // "All" until the user asks for chosen slips: a selection that starts all clear would show none.
    if (auto* mode = GetDlgItemAs<QComboBox>(IDC_MWP_SLIP_SELECT)) {
        // Signals are held back so that setting the default does not count as a change of slip
        // mode.
        const QSignalBlocker block(mode);
        if (mode->count() == 0)
            mode->addItems({QStringLiteral("Select"), QStringLiteral("All")});
        mode->setCurrentIndex(1);
    }
    // Needs m_cbStyle and the tabs from above, because the list is filled for the current tab.
    PopulateStyleCombo();
    // Opening the style list first looks whether the chosen sheet is still there.
    if (m_cbStyle)
        m_cbStyle->installEventFilter(this);
    if (m_btnWeeksToInclude)
        m_btnWeeksToInclude->setEnabled(GetCurrentTab() != MWB::TabEditor);
    UpdateZoomMenu(GetZoomFactor(MWB::TabEditor), true);

    if (m_bWithBrowser) {
        m_pWebBrowser = new CWebBrowser();
        // Names and notes come from the user's data and the sheets from anyone: nothing on these
        // pages runs as a script (the editor's own commands still reach the page).
        m_pWebBrowser->SetScriptsEnabled(false);
        QWidget* place = GetDlgItem(IDC_MWP_BROWSER);
        // Commands of the browser come to the pane (its parent at creation); it sits in the placeholder.
        // The view comes once the editor is on the screen; the engine started as the editor opened.
        m_pWebBrowser->CreateAfterShown(QRect(), this, [this] { OnBrowserReady(); });
        if (place) {
            auto* layout = new QVBoxLayout(place);
            layout->setContentsMargins(0, 0, 0, 0);
            layout->addWidget(m_pWebBrowser);
        }
    }
    return TRUE;
}

void CMidweekPreviewPane::DoDataExchange(CDataExchange* pDX)
{
    CDarkModeDialogEx::DoDataExchange(pDX);
    if (m_cbStyle == nullptr)
        return;
    if (pDX->m_bSaveAndValidate) {
        // A remembered style whose sheet is gone is not in the list: it stays the tab's style, so the
        // preview names the missing sheet instead of an empty one.
        if (m_cbStyle->currentIndex() >= 0)
            m_strStyle = CString(m_cbStyle->currentText());
    } else {
        // findText ignores case here and gives -1 for a style that is not in the list. That clears
        // the selection, and the branch above then keeps m_strStyle when the data is read back.
        m_cbStyle->setCurrentIndex(m_cbStyle->findText(m_strStyle.ToQString(), Qt::MatchFixedString));
    }
}

void CMidweekPreviewPane::MapMessages()
{
    CMessageMap& map = m_messageMap;
    map.OnControl(CBN_SELCHANGE, IDC_MWP_STYLE, [this] { OnStyleChanged(); });
    map.OnCommand(IDC_MWP_INSTALL_TEMPLATE, [this] { OnInstallTemplate(); });
    map.OnCommand(ID_FULL_SCREEN, [this] { OnFullScreen(); });
    map.OnCommand(IDC_MWP_SLIP_SETTINGS, [this] { OnSlipSettings(); });
    map.OnControl(CBN_SELCHANGE, IDC_MWP_SLIP_SELECT, [this] { OnSlipModeChanged(); });
    map.OnCommand(IDC_MWP_PERSONAL_COPIES, [this] { OnPersonalCopies(); });
    map.OnCommand(ID_BROWSER_PRINT, [this] { OnPrint(); });
    map.OnCommand(ID_BROWSER_REFRESH, [this] { OnRefresh(); });
    map.OnCommand(ID_BROWSER_PDF_SETTINGS, [this] { OnPdfSettings(); });
    map.OnCommand(ID_FIND_PANE, [this] { OnFind(); });
    // The ranges hand the id on, so one handler serves a whole block of commands and sorts them
    // out itself.
    map.OnCommandRange(ID_MWB_ZOOM_400, ID_MWB_ZOOM_CUSTOM, [this](UINT id) { OnZoomCommand(id); });
    map.OnCommandRange(ID_PREVIEW_IN_BROWSER_FIRST, ID_PREVIEW_IN_BROWSER_LAST,
                       [this](UINT id) { OnPreviewInBrowser(id); });
    map.OnCommandRange(ID_MWB_EXPORT_HTML, ID_MWB_EXPORT_S89X4, [this](UINT id) { OnExportCommand(id); });
    // The type travels in WPARAM and the path in LPARAM. The message ends in the same Export call
    // as the menu commands, so both store the form and check for a stale page.
    map.OnMessage(GetExportMessage(), [this](WPARAM type, LPARAM path) {
        Export(static_cast<int>(type), ExportPathFromLParam(path));
        return LRESULT(0);
    });
    map.OnMessage(GetViewXmlMessage(), [this](WPARAM, LPARAM) { OnViewXml(); return LRESULT(0); });
    map.OnMessage(GetViewXslMessage(), [this](WPARAM, LPARAM) { OnViewXsl(); return LRESULT(0); });
    map.OnMessage(GetViewHtmlMessage(), [this](WPARAM, LPARAM) { OnViewHtml(); return LRESULT(0); });
    map.OnMessage(GetViewCssMessage(), [this](WPARAM, LPARAM) { OnViewCss(); return LRESULT(0); });
    map.OnMessage(RegisterWindowMessage(CString(u"UWM_UPDATE_PREVIEW")), [this](WPARAM, LPARAM) {
        UpdatePreviewEx(false);
        return LRESULT(0);
    });
}

BOOL CMidweekPreviewPane::OnCommand(UINT id)
{
    // The pane's own map comes first; other commands go on to the editor window and count as
    // handled whether or not it acts on them. IDOK and IDCANCEL are held back, so they cannot
    // reach the editor from here as its own OK or Cancel.
    if (m_messageMap.DispatchCommand(id))
        return TRUE;
    // The browser's keys and items the editor answers (save, help, download, ...).
    if (QWidget* editor = m_host.GetHostWindow(); editor && id != IDOK && id != IDCANCEL) {
        SendCommand(editor, id);
        return TRUE;
    }
    return FALSE;
}

// ---------------------------------------------------------------------------------------------------
// Tabs, styles and the reports

int CMidweekPreviewPane::GetCurrentTab() const
{
    // The tab control decides where it exists, and m_nTab stands in without it. A control with no
    // current page reports -1, which is read as the editor tab.
    if (auto* tabs = GetDlgItemAs<QTabWidget>(IDC_MWP_TABS))
        return tabs->currentIndex() < 0 ? MWB::TabEditor : tabs->currentIndex();
    return m_nTab;
}

void CMidweekPreviewPane::SetCurrentTab(int tab)
{
    // With the control present, a change of index also runs OnTabChanged and so rebuilds the
    // report. Without it the number is merely stored.
    if (auto* tabs = GetDlgItemAs<QTabWidget>(IDC_MWP_TABS))
        tabs->setCurrentIndex(tab);
    else
        m_nTab = tab;
}

void CMidweekPreviewPane::PopulateStyleCombo()
{
    const PreviewTabInfo& info = GetPreviewTabInfo(GetCurrentTab());
    UpdateData(TRUE);
    if (m_cbStyle) {
        // Refilling the list moves its current index. Unblocked, that could run OnStyleChanged and
        // save a style the user did not choose.
        const QSignalBlocker block(m_cbStyle);
        PopulateTemplateList(m_cbStyle, CString(info.stylePattern), CString(info.hiddenStyle));
    }
    // The style remembered for the tab replaces whatever the box held for the tab before.
    // UpdateData(FALSE) then selects it, or selects nothing when its sheet is not in the list.
    m_strStyle = m_mapTabStyles[GetCurrentTab()];
    if (m_cbStyle) {
        const QSignalBlocker block(m_cbStyle);
        UpdateData(FALSE);
        // The drop-down shows the longest title whole.
        int widest = m_cbStyle->width();
        // The popup view is widened, not the box itself. A title 200 pixels wide asks for 232, and
        // the width of the box is the lower limit.
        const QFontMetrics metrics(m_cbStyle->font());
        for (int i = 0; i < m_cbStyle->count(); ++i)
            widest = std::max(widest, metrics.horizontalAdvance(m_cbStyle->itemText(i)) + 32);
        m_cbStyle->view()->setMinimumWidth(widest);
    }
}

bool CMidweekPreviewPane::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_cbStyle && m_cbStyle && m_cbStyle->isEnabled()) {
        // A mouse press, F4 or Alt+Down opens the list. The check runs before the event goes on to
        // the box, so the list that opens is already refilled. The event is still passed to the
        // base class.
        bool opens = event->type() == QEvent::MouseButtonPress;
        if (event->type() == QEvent::KeyPress) {
            const auto* key = static_cast<QKeyEvent*>(event);
            opens = key->key() == Qt::Key_F4 || (key->key() == Qt::Key_Down && (key->modifiers() & Qt::AltModifier));
        }
        if (opens)
            CheckStyleFileExists();
    }
    return CDarkModeDialogEx::eventFilter(watched, event);
}

// Refills the style list and looks for the sheet of the tab's style. If it is gone, the first
// style in the list takes its place and is saved for the tab. An empty list changes nothing; the
// custom tab also shows a message then.
void CMidweekPreviewPane::CheckStyleFileExists()
{
    const int tab = GetCurrentTab();
    PopulateStyleCombo();
    if (QFileInfo::exists(GetViewStyleSheetPath().ToQString()))
        return;
    const int styles = m_cbStyle ? m_cbStyle->count() : 0;
    if (tab == MWB::TabCustom && styles == 0) {
        AfxMessageBox(LoadText(IDS_NO_CUSTOM_STYLES).ToQString(), MB_ICONINFORMATION);
        return;
    }
    if (styles == 0)
        return;
    const CString fallback(m_cbStyle->itemText(0));
    // A tab without any style yet (the custom tab at first) takes the first one without a word:
    // there is no lost style to name.
    if (!m_strStyle.IsEmpty()) {
        CString text;
        text.Format(LoadText(IDS_STYLE_REVERTED), m_strStyle.GetString(), fallback.GetString());
        AfxMessageBox(text.ToQString(), MB_ICONINFORMATION);
    }
    m_strStyle = fallback;
    {
        // The new style is shown with signals blocked, so the change does not run OnStyleChanged
        // from here; saving is done by the call below.
        const QSignalBlocker block(m_cbStyle);
        UpdateData(FALSE);
    }
    SaveStyleForTab(tab, m_strStyle, m_mapTabStyles);
}

void CMidweekPreviewPane::OnTabChanged()
{
    // The user left the form: what it holds goes into the week before a page is made from it.
    StoreFormEdits();
    // The rest follows an order: the style is settled first, then the weeks, then the state of the
    // controls, and the rebuild comes last because it reads all of these.
    const int tab = GetCurrentTab();
    const bool slips = tab == MWB::TabAssignmentSlips;
    // The slips tab without a template shows how to install one; there is no sheet to look for, nor
    // a style to choose.
    m_bStyleAvailable = !slips || FindSlipTemplate(m_host.GetReportLanguage());
    if (m_bStyleAvailable)
        CheckStyleFileExists();
    else
        PopulateStyleCombo();
    for (int id : {IDC_MWP_STYLE, IDC_MWP_INSTALL_TEMPLATE})
        if (QWidget* style = GetDlgItem(id))
            style->setEnabled(m_bStyleAvailable);
    // The installation page needs no weeks: ask for them only where a report follows.
    if (m_bStyleAvailable && tab != MWB::TabEditor && m_weeksToInclude.IsEmpty() && !m_bPreviewCurrentWeek) {
        // A cancel leaves the selection empty, so the question comes again on the next change to a
        // report tab. Once weeks are chosen, or in current-week mode, it is not asked.
        bool cancelled = false;
        std::vector<bool> chosen = ChooseWeeksToInclude(CString(), &cancelled, false);
        if (!cancelled)
            m_weeksToInclude.SetFromDialog(m_host.GetReportWeeks(), chosen);
    }
    if (m_btnWeeksToInclude)
        m_btnWeeksToInclude->setEnabled(tab != MWB::TabEditor);
    // Single slips are picked from the current week (see OnSlipModeChanged), so the choice is open
    // in current-week mode alone, and needs a template.
    if (QWidget* select = GetDlgItem(IDC_MWP_SLIP_SELECT))
        select->setEnabled(slips && m_bPreviewCurrentWeek && m_bStyleAvailable);
    if (QWidget* settings = GetDlgItem(IDC_MWP_SLIP_SETTINGS))
        settings->setEnabled(slips);
    if (QWidget* personal = GetDlgItem(IDC_MWP_PERSONAL_COPIES))
        personal->setEnabled(tab == MWB::TabWorkbook);
    UpdateZoomMenu(GetZoomFactor(tab), true);
    UpdatePreviewEx(false);
}

void CMidweekPreviewPane::OnStyleChanged()
{
    // Brings the box's text into m_strStyle first; the save and the rebuild below both work from
    // members.
    UpdateData(TRUE);
    SaveStyleForTab(GetCurrentTab(), m_strStyle, m_mapTabStyles);
    UpdatePreviewEx(false);
}

void CMidweekPreviewPane::OnInstallTemplate()
{
    const int tab = GetCurrentTab();
    const PreviewTabInfo& info = GetPreviewTabInfo(tab);
    CString caption;
    if (auto* tabs = GetDlgItemAs<QTabWidget>(IDC_MWP_TABS))
        caption = CString(tabs->tabText(tab));
    CString folder = GetAppDataFolder();
    if (tab == MWB::TabAssignmentSlips)
        folder += CString(u"AssignmentSlips");
    // What the tab's list hides (the personal copies' sheet) is not taken either.
    if (!InstallCustomTemplate(m_cbStyle, caption, CString(info.templatePrefix), folder, CString(info.hiddenStyle)))
        return;
    // Reached only after a successful installation. The box's selection is read back and saved as
    // the tab's style before the rebuild uses it.
    UpdateData(TRUE);
    SaveStyleForTab(tab, m_strStyle, m_mapTabStyles);
    UpdatePreviewEx(false);
}

// Takes the host's state at the moment of the call. The request refers to the caller's week flags
// through the pointer, so that vector has to live until the document is built.
MeetingWorkBookRequest CMidweekPreviewPane::MakeRequest(int /*week*/, int tab, const std::vector<bool>* weeks) const
{
    MeetingWorkBookRequest request;
    request.tab = tab;
    request.weeks = m_host.GetReportWeeks();
    request.currentWeek = m_host.GetCurrentWeek();
    request.previewCurrentWeek = m_bPreviewCurrentWeek;
    request.weeksToInclude = weeks;
    request.styleFileName = GetReportStyleFileName(tab, IsPersonalCopiesMode(), m_strStyle, m_mapTabStyles);
    request.personalCopyNames = m_aryPersonalCopyNames;
    request.reportLanguage = m_host.GetReportLanguage();
    request.pageBreakMode = m_host.GetPageBreakMode();
    request.firstWeekMonday = m_host.GetFirstWeekMonday();
    request.lastWeekSunday = m_host.GetLastWeekSunday();
    return request;
}

// Records what the preview was built from, for IsStale. A build for a tab that is not the current
// one is left out, as it says nothing about the page of the current tab.
void CMidweekPreviewPane::NoteShown(int tab)
{
    if (tab != GetCurrentTab())
        return;
    m_nShownRevision = m_host.GetContentRevision();
    m_nShownWeek = m_host.GetCurrentWeek();
    m_nShownTab = tab;
}

// Compares the tab, the content revision and the current week, nothing else. A change of style or
// of the included weeks is not noticed here, so its handler has to rebuild by itself, as
// OnStyleChanged and OnWeeksToIncludeButton do.
bool CMidweekPreviewPane::IsStale() const
{
    return m_nShownTab != GetCurrentTab() || m_nShownRevision != m_host.GetContentRevision() ||
           m_nShownWeek != m_host.GetCurrentWeek();
}

void CMidweekPreviewPane::FollowHost()
{
    // Repeated calls before the timer fires collapse into one check. Whether the page is stale is
    // asked when the timer runs, not when it is set, so a rebuild made in between is not done
    // twice.
    if (m_bFollowPending)
        return;
    m_bFollowPending = true;
    QPointer<CMidweekPreviewPane> self(this);
    QTimer::singleShot(0, this, [self] {
        if (!self)
            return;
        self->m_bFollowPending = false;
        // Only reads: the form writes its week itself, and here it may still show the week as it
        // was before the command that called for this turn.
        if (self->IsStale())
            self->UpdatePreviewEx(false);
    });
}

// Builds one tab's report synchronously, then starts loading it. When this returns, the HTML file
// holds the new report, or a page with the reason for the failure if that could be written, but
// the browser may still be loading. Personal copies go to the reference files and return before
// navigating, so the normal page stays in the preview.
void CMidweekPreviewPane::UpdatePreview(int week, int tab, const std::vector<bool>* weeks)
{
    UpdateData(TRUE);
    NoteShown(tab);
    const bool personal = IsPersonalCopiesMode();
    // The editor tab has an XML file of its own and the other tabs handled here share the preview
    // XML. The HTML file is the same for all of them outside personal copies.
    CString xmlPath = tab == MWB::TabEditor ? m_strTempSecondXml : m_strTempPreviewXml;
    if (personal)
        xmlPath = m_strTempReferenceXml;
    // The old XML goes first, so that after a failed build the XML view does not show the data of
    // an earlier report.
    QFile::remove(xmlPath.ToQString());

    const MeetingWorkBookRequest request = MakeRequest(week, tab, weeks);
    tinyxml2::XMLDocument document;
    BuildMeetingWorkBook(document, request);
    const CString xslPath = GetAppDataFolder() + request.styleFileName;
    const CString htmlPath = personal ? m_strTempReferenceHtml : m_strTempPreviewHtml;
    bool transformed = false;
    // A thrown COM error and a plain false end alike: transformed stays false and the failure page
    // is shown. The exception adds a line to the log.
    try {
        transformed = SaveAndTransformReport(document, xmlPath, xslPath, htmlPath);
    } catch (const _com_error& error) {
        Log(CString(QStringLiteral("Report transformation: %1").arg(error.ErrorMessage().ToQString())));
    }
    if (!transformed) {
        // Never a stale or blank page: the preview says what went wrong.
        ShowTransformFailure(xslPath, htmlPath);
        return;
    }
    if (personal)
        return;
    CString address = htmlPath;
    // A week becomes an anchor: week 3 gives an address that ends in "#week3". With -1 the plain
    // file is opened.
    if (week != -1)
        address.Format(CString(u"%s#week%d"), htmlPath.GetString(), week);
    NavigateWithZoom(address, -1);
}

// Writes the explanation over the very HTML file the report would have used. Later users of that
// file, such as the HTML view or the second navigation in RebuildCurrentTab, then find the reason
// and not an earlier report.
void CMidweekPreviewPane::ShowTransformFailure(const CString& xslPath, const CString& htmlPath)
{
    const QString sheet = QDir::toNativeSeparators(xslPath.ToQString());
    const QFileInfo file(xslPath.ToQString());
    // A tab with no style yet (the custom tab's default) names no sheet: it asks for a choice.
    const bool noStyle = file.completeBaseName().isEmpty();
    // Three cases in this order: no style chosen, a sheet that exists but whose transformation
    // failed, and a sheet that is not there. The last two name the path.
    const QString reason = noStyle        ? LoadText(IDS_NO_STYLE_CHOSEN).ToQString()
                           : file.exists() ? LoadText(IDS_REPORT_FAILED_TEXT).ToQString().arg(sheet)
                                           : LoadText(IDS_STYLE_MISSING).ToQString().arg(sheet);
    Log(CString(reason));
    // Nothing went wrong before a style is chosen: the page only says how to choose one.
    const QString heading = noStyle ? QString()
                                    : QStringLiteral("<h1>%1</h1>").arg(HtmlEscape(LoadText(IDS_REPORT_FAILED_TITLE).ToQString()));
    // The three texts go in with one arg() call, so a "%1" inside a path is not taken for a
    // placeholder. Title and reason are escaped here; the heading is already markup, with its text
    // escaped above.
    const QString page = QStringLiteral("<!DOCTYPE html><html><head><meta charset=\"utf-8\"><title>%1</title>"
                                        "<style>body{font-family:sans-serif;margin:2em;color:#222;background:#fff}"
                                        "@media (prefers-color-scheme: dark){body{color:#ddd;background:#242424}}"
                                        "h1{font-size:1.2em;color:#b00020}</style></head>"
                                        "<body>%3<p>%2</p></body></html>")
                             .arg(HtmlEscape(noStyle ? LoadText(IDS_CUSTOM_TAB).ToQString() : LoadText(IDS_REPORT_FAILED_TITLE).ToQString()),
                                  HtmlEscape(reason), heading);
    CFileException error;
    // If even this page cannot be written, the failure is logged and the browser stays where it
    // is.
    if (!WriteFileAtomically(htmlPath, page.toUtf8(), &error)) {
        Log(CString(error.ErrorText()));
        return;
    }
    NavigateWithZoom(htmlPath, -1);
}

void CMidweekPreviewPane::NavigateWithZoom(const CString& address, int tab, std::function<void(CWebBrowser&)> then)
{
    // Without a view the address alone is remembered; an action passed in "then" is dropped, not
    // queued.
    m_strLastAddress = address;
    if (m_pWebBrowser == nullptr || !m_pWebBrowser->HasView())
        return;
    // What follows the page (a print, a PDF) stays asked for when another page is asked for before
    // this one is there, and runs once, on the page that arrives.
    if (then)
        m_fnWhenLoaded = std::move(then);
    // The page arrives later, when the pane may be gone, so the callback holds a guarded pointer
    // and checks it before touching a member.
    QPointer<CMidweekPreviewPane> self(this);
    m_pWebBrowser->Navigate(address, [self, tab] {
        if (!self || self->m_pWebBrowser == nullptr)
            return;
        // The tab of the moment the page is there, unless the caller fixed it.
        self->m_pWebBrowser->SetZoomFactor(GetZoomFactor(tab < 0 ? self->GetCurrentTab() : tab) / 100.0);
        // The member is emptied before the action runs. An action that starts another navigation
        // therefore cannot be run a second time by that page.
        if (auto pending = std::exchange(self->m_fnWhenLoaded, {}))
            pending(*self->m_pWebBrowser);
    });
}

void CMidweekPreviewPane::StoreFormEdits()
{
    // An unmodified form is left alone, so a mere change of view does not write to the week.
    if (m_host.IsModified())
        m_host.StoreForm();
}

void CMidweekPreviewPane::UpdatePreviewEx(bool print)
{
    // A print is passed on as a follow-up action, because the page has to be loaded before it can
    // be printed.
    RebuildCurrentTab(print ? std::function<void(CWebBrowser&)>([](CWebBrowser& browser) { browser.Print(); })
                            : std::function<void(CWebBrowser&)>());
}

void CMidweekPreviewPane::RebuildCurrentTab(std::function<void(CWebBrowser&)> then)
{
    if (QWidget* editor = m_host.GetHostWindow())
        editor->update();
    const int tab = GetCurrentTab();
    if (tab == MWB::TabAssignmentSlips) {
        UpdateAssignmentSlipsPreview();
        // What follows the page (a print) waits for the rebuilt page, as on the other tabs.
        if (then && m_pWebBrowser && m_pWebBrowser->HasView())
            NavigateWithZoom(m_strSlipsHtml, tab, std::move(then));
        return;
    }
    // The flags are a local copy that the request points to. It outlives the build, which is
    // finished when UpdatePreview returns.
    const std::vector<bool> weeks = GetWeeksToIncludeFlags();
    UpdatePreview(m_host.GetCurrentWeek(), tab, &weeks);
    // This navigation carries the follow-up action and fixes the zoom to the tab being rebuilt,
    // even if the user moves to another tab while the page loads.
    NavigateWithZoom(m_strTempPreviewHtml, tab, std::move(then));
}

void CMidweekPreviewPane::UpdateAssignmentSlipsPreview()
{
    // Has to be read before NoteShown, which sets m_nShownTab to the slips tab and would make this
    // false on the first visit too.
    const bool firstOnTab = m_nShownTab != MWB::TabAssignmentSlips;
    NoteShown(MWB::TabAssignmentSlips);
    const CChristianLifeMinistryEditorSettings settings;
    AssignmentSlipsRequest request;
    request.weeks = m_host.GetReportWeeks();
    request.currentWeek = m_host.GetCurrentWeek();
    request.currentWeekOnly = m_bPreviewCurrentWeek;
    request.weeksToInclude = GetWeeksToIncludeFlags();
    // Taken from the map and not from m_strStyle, which holds the style of whichever tab is
    // current.
    request.styleName = m_mapTabStyles[MWB::TabAssignmentSlips];
    request.groupLanguage = m_host.GetReportLanguage();
    request.selection = GetActiveSlipSelection();
    tinyxml2::XMLDocument document;
    // A false result is treated as a missing slip template: help on installing one is shown, and
    // the transformation below is not reached.
    if (!BuildAssignmentSlips(document, request, settings)) {
        CString topic(kSlipTemplatesHelpTopic);
        topic += u"?language=" + GetUiIsoLanguageCode();
        // The installation steps take the slips' place in the preview; without the offline help they
        // open where Help shows them, once per visit of the tab (not with every rebuild).
        const CString page = GetOfflineHelpPage(topic);
        if (!page.IsEmpty())
            NavigateWithZoom(page, -1);
        else if (firstOnTab)
            ShowHelpTopic(topic);
        return;
    }
    bool transformed = false;
    const CString xslPath = GetAssignmentSlipsStyleSheetPath(request.styleName);
    // As in UpdatePreview, an exception is logged and leads to the same failure page as a false
    // result.
    try {
        transformed = SaveAndTransformReport(document, m_strSlipsXml, xslPath, m_strSlipsHtml);
    } catch (const _com_error& error) {
        Log(CString(QStringLiteral("Slips transformation: %1").arg(error.ErrorMessage().ToQString())));
    }
    if (!transformed) {
        ShowTransformFailure(xslPath, m_strSlipsHtml);
        return;
    }
    NavigateWithZoom(m_strSlipsHtml, -1);
}

void CMidweekPreviewPane::OnBrowserReady()
{
    if (m_pWebBrowser == nullptr)
        return;
    // The first page is built here because navigation does nothing before the view exists. Host
    // window, handlers and colour scheme are set before that page is loaded.
    m_pWebBrowser->m_pHostWnd = m_host.GetHostWindow();
    m_pWebBrowser->m_nHostKind = BrowserHostMidweek;
    m_pWebBrowser->AddContextMenuRequestedHandler(false);
    m_pWebBrowser->AddAcceleratorKeyPressedHandler();
    m_pWebBrowser->SetPreferredColorScheme(IsDarkModeObject() ? CWebBrowser::ColorSchemeDark
                                                              : CWebBrowser::ColorSchemeLight);
    UpdatePreview(-1, MWB::TabEditor, nullptr);
}

// ---------------------------------------------------------------------------------------------------
// Zoom

void CMidweekPreviewPane::OnZoomCommand(UINT command)
{
    // Without a browser there is no zoom factor to change, so nothing is shown or saved.
    if (m_pWebBrowser == nullptr)
        return;
    if (command == ID_MWB_ZOOM_IN) {
        m_pWebBrowser->Zoom(true);
    } else if (command == ID_MWB_ZOOM_OUT) {
        m_pWebBrowser->SetZoomFactor(ZoomOutFactor(m_pWebBrowser->GetZoomFactor()));
    } else if (const auto preset = ZoomPresetFactor(command)) {
        m_pWebBrowser->SetZoomFactor(*preset);
    } else if (command == ID_MWB_ZOOM_CUSTOM) {
        CCustomZoomDlg dialog(m_host.GetHostWindow());
        // The dialog starts from the percentage saved for the tab and works in percent, while the
        // browser takes a factor: 125 becomes 1.25.
        dialog.m_nPercentage = GetZoomFactor(GetCurrentTab());
        if (dialog.DoModal() != IDOK)
            return;
        m_pWebBrowser->SetZoomFactor(dialog.m_nPercentage / 100.0);
    } else {
        return;
    }
    // The factor is read back from the browser, so the menu and the saved value show what it holds
    // and not what was asked for. Unknown commands and a cancelled dialog have returned before
    // this.
    UpdateZoomMenu(ZoomPercent(m_pWebBrowser->GetZoomFactor()), false);
}

// Callers pass doNotSave as true when the percentage comes from the saved settings, as on a change
// of tab, and false after a zoom command, whose result is stored for the current tab.
void CMidweekPreviewPane::UpdateZoomMenu(int percent, bool doNotSave)
{
    CString shown;
    shown.Format(IDS_ZOOM_FORMAT, static_cast<long>(percent));
    if (m_cbZoom) {
        m_cbZoom->setItemText(0, shown.ToQString());
        m_cbZoom->setCurrentIndex(0);
    }
    const UINT preset = ZoomPresetCommand(percent);
    if (QWidget* editor = m_host.GetHostWindow()) {
        // The editor's actions are recognised by the command id in their data. Those in the preset
        // range are made checkable, and the one whose id belongs to the percentage is ticked while
        // the others are cleared.
        for (QAction* action : editor->findChildren<QAction*>()) {
            const UINT id = action->data().toUInt();
            if (id >= ID_MWB_ZOOM_400 && id <= ID_MWB_ZOOM_50) {
                action->setCheckable(true);
                action->setChecked(id == preset);
            }
        }
    }
    if (!doNotSave)
        SaveZoomFactor(GetCurrentTab(), percent);
    if (m_onZoomShown)
        m_onZoomShown(percent);
}

// ---------------------------------------------------------------------------------------------------
// Printing, find, full screen, browsers

void CMidweekPreviewPane::OnPrint()
{
    QApplication::setOverrideCursor(Qt::WaitCursor);
    QApplication::restoreOverrideCursor();
    if (GetCurrentTab() == MWB::TabEditor &&
        AfxMessageBox(LoadText(IDS_PRINT_EDITOR_TAB).ToQString(), MB_OKCANCEL | MB_ICONWARNING) == IDCANCEL)
        return;
    // Never a page older than the form: what it holds goes into the week first.
    const bool modified = m_host.IsModified();
    if (modified)
        m_host.StoreForm();
    // The modified flag was read before the form was stored. A stored form or a stale page means a
    // rebuild, and the print then follows the loading of the new page.
    if (modified || IsStale()) {
        UpdatePreviewEx(true);
        return;
    }
    // A page still loading (a tab just chosen) would print empty: it prints once it is there.
    if (m_pWebBrowser && m_pWebBrowser->IsNavigating())
        m_fnWhenLoaded = [](CWebBrowser& browser) { browser.Print(); };
    else if (m_pWebBrowser)
        m_pWebBrowser->Print();
}

void CMidweekPreviewPane::OnRefresh()
{
    // Stored without asking IsModified: a refresh takes the form as it stands.
    m_host.StoreForm();
    UpdatePreviewEx(false);
    // The rebuilt file is being loaded already; a reload now would load the old address again.
    if (m_pWebBrowser && m_pWebBrowser->HasView() && !m_pWebBrowser->IsNavigating())
        m_pWebBrowser->Reload();
}

void CMidweekPreviewPane::OnFullScreen()
{
    // Edits are stored and the page rebuilt first; an unmodified form goes straight to full screen
    // with the address the browser has now.
    if (m_host.IsModified()) {
        m_host.StoreForm();
        UpdatePreviewEx(false);
    }
    if (m_pWebBrowser)
        m_pWebBrowser->ShowFullScreen(m_pWebBrowser->GetLocationURL());
}

void CMidweekPreviewPane::OnFind()
{
    // Our own find bar; a failed focus move is no reason to stop the program.
    if (m_pWebBrowser)
        m_pWebBrowser->SendFindKey();
}

void CMidweekPreviewPane::OnPreviewInBrowser(UINT command)
{
    // The menu command is matched against the ids of the installed browsers as they are now. If
    // none has this id, nothing is built or started.
    const std::list<InstalledBrowser> browsers = GetInstalledBrowsers();
    const auto found = std::find_if(browsers.begin(), browsers.end(),
                                    [command](const InstalledBrowser& b) { return b.m_nCommandId == int(command); });
    if (found == browsers.end())
        return;
    CString html;
    if (GetCurrentTab() == MWB::TabAssignmentSlips) {
        UpdateAssignmentSlipsPreview();
        html = m_strSlipsHtml;
    } else {
        // Rebuilt before the browser starts, so the file is current with the weeks. The -1 leaves
        // out the week anchor, and no week flags are passed.
        UpdatePreview(-1, GetCurrentTab(), nullptr);
        html = m_strTempPreviewHtml;
    }
    // The browser runs on its own: the editor stays usable (and closable) while it is open.
    StartBrowser(*found, html);
}

// ---------------------------------------------------------------------------------------------------
// Export

void CMidweekPreviewPane::OnExportCommand(UINT command)
{
    // The defaults are those of the HTML export; the other commands replace them, and a command
    // that is no export returns before the prompt.
    UINT filterId = 94;
    CString extension(u"HTML");
    int filterIndex = 1;
    if (command == ID_MWB_EXPORT_PDF) {
        filterId = 6587;
        extension = CString(u"PDF");
    } else if (command == ID_MWB_EXPORT_S89X1 || command == ID_MWB_EXPORT_S89X4) {
        filterId = 6588;
        extension = CString(u"TXT");
        filterIndex = 2;
    } else if (command != ID_MWB_EXPORT_HTML) {
        return;
    }
    CString path;
    const int answer = SavePromptHook()
                           ? SavePromptHook()(m_host.GetHostWindow(), filterId, extension, path, filterIndex)
                           : PromptForFileName(m_host.GetHostWindow(), false, 1707, filterId, extension, path,
                                               &filterIndex);
    if (answer != IDOK)
        return;
    // The filter index goes into the prompt and may come back changed by the user. Together with
    // the command it decides the export code, so the file type picked in the prompt counts.
    Export(ExportCodeForCommand(command, filterIndex), path);
}

void CMidweekPreviewPane::OnPdfSettings()
{
    CPDFSettingsDlg dialog(m_host.GetHostWindow());
    dialog.DoModal();
    // The export is posted and not called, so it starts after this handler has returned and the
    // settings dialog is gone.
    if (dialog.IsExportRequested())
        PostCommand(this, ID_MWB_EXPORT_PDF);
}

// Exports the current tab as HTML or PDF, or the slip data as text. HTML is copied from the
// temporary file, slip data is read from the weeks, and a PDF is printed by the browser, so each
// deals with a stale page in its own way.
bool CMidweekPreviewPane::Export(int type, const CString& path)
{
    // A loaded week of -1 means the form holds no week, so there is nothing to store.
    if (m_host.GetLoadedWeek() != -1)
        m_host.StoreForm();
    const int tab = GetCurrentTab();
    // The page written out is never older than the form.
    const bool stale = IsStale();
    // The rebuild writes the HTML file before it returns, so the file can be read straight away
    // without waiting for the browser.
    if (stale && type == ExportHtml)
        UpdatePreviewEx(false);
    if (type == ExportHtml) {
        const CString source = tab == MWB::TabAssignmentSlips ? m_strSlipsHtml : m_strTempPreviewHtml;
        QFile file(source.ToQString());
        CFileException error;
        bool ok = file.open(QIODevice::ReadOnly);
        if (ok) {
            // The target is replaced as a whole, so a failed write does not leave half a report at
            // the chosen path.
            ok = WriteFileAtomically(path, file.readAll(), &error);
        } else {
            error = CFileException(CFileException::fileNotFound, -1, source.ToQString());
        }
        if (!ok) {
            AfxMessageBox(error.ErrorText(), MB_ICONERROR);
            return false;
        }
        AfxMessageBox(LoadText(IDS_EXPORTED_HTML).ToQString(), MB_ICONINFORMATION);
        return true;
    }
    // The range test needs the slip data codes to be consecutive. The data comes from the host's
    // weeks and not from the page, so a stale preview does not matter here.
    if (type >= ExportS89x1First && type <= ExportS89x4Second) {
        SlipDataRequest request;
        request.weeks = m_host.GetReportWeeks();
        request.currentWeekOnly = m_bPreviewCurrentWeek;
        request.loadedWeek = m_host.GetLoadedWeek();
        request.selection = GetActiveSlipSelection();
        if (!ExportSlipData(path, type, request)) {
            AfxMessageBox(LoadText(IDS_EXPORT_FAILED).ToQString().arg(QDir::toNativeSeparators(path.ToQString())), MB_ICONERROR);
            return false;
        }
        AfxMessageBox(LoadText(IDS_S89_EXPORTED).ToQString(), MB_ICONINFORMATION);
        return true;
    }
    if (type == ExportPdf && m_pWebBrowser) {
        // A PDF is made from the loaded page, so a stale one is rebuilt and printed once the new
        // page is there. The path is captured by value because this method has returned by then;
        // true means that the PDF was asked for.
        if (stale && m_pWebBrowser->HasView())
            RebuildCurrentTab([path](CWebBrowser& browser) { browser.PrintToPDF(path, false); });
        else
            m_pWebBrowser->PrintToPDF(path, false);
        return true;
    }
    // Reached by unknown types, and by a PDF request without a browser; no message is shown.
    return false;
}

// ---------------------------------------------------------------------------------------------------
// Source views

CString CMidweekPreviewPane::GetViewStyleSheetPath() const
{
    // The leading :: selects the free function. Without it the name would resolve to this member,
    // which takes no arguments.
    return ::GetViewStyleSheetPath(GetAppDataFolder(), GetCurrentTab(), IsPersonalCopiesMode(), m_strStyle,
                                   m_mapTabStyles);
}

void CMidweekPreviewPane::OpenInTextViewer(const CString& path)
{
    EditTemplateFile(path);
}

void CMidweekPreviewPane::OnViewXml()
{
    // Opens the file of the last build for this tab; nothing is rebuilt first.
    OpenInTextViewer(GetViewXmlPath(GetCurrentTab(), GetFiles()));
}

void CMidweekPreviewPane::OnViewXsl()
{
    OpenInTextViewer(GetViewStyleSheetPath());
}

void CMidweekPreviewPane::OnViewHtml()
{
    OpenInTextViewer(GetViewHtmlPath(GetCurrentTab(), GetFiles()));
}

void CMidweekPreviewPane::SetCssChooserRunner(std::function<INT_PTR(CSelectCssFileDlg&)> runner)
{
    g_runCssChooser = std::move(runner);
}

void CMidweekPreviewPane::OnViewCss()
{
    const CString xsl = GetViewStyleSheetPath();
    // A tab whose sheet is gone has no style sheets to offer: say so instead of failing.
    if (!QFileInfo::exists(xsl.ToQString())) {
        AfxMessageBox(LoadText(IDS_STYLE_MISSING).ToQString().arg(QDir::toNativeSeparators(xsl.ToQString())),
                      MB_ICONINFORMATION);
        return;
    }
    CStringArray names;
    // Without the tools library the list stays empty and the command ends silently below. A failed
    // call is raised as an exception.
    if (TheApp().m_pToolsLibrary)
        ThrowIfFailed(TheApp().m_pToolsLibrary->GetStyleSheetCssFiles(xsl, names));
    if (names.GetSize() == 0)
        return;
    // The names are taken as relative to the folder of the XSL sheet. A single name is opened at
    // once; with several the user chooses.
    const QString folder = QFileInfo(xsl.ToQString()).absolutePath() + QLatin1Char('/');
    if (names.GetSize() == 1) {
        OpenInTextViewer(CString(folder + names.GetAt(0).ToQString()));
        return;
    }
    CSelectCssFileDlg chooser(m_host.GetHostWindow());
    for (INT_PTR i = 0; i < names.GetSize(); ++i)
        chooser.m_arrCssFiles.push_back(names.GetAt(i));
    // OK without a chosen file opens nothing.
    if (RunCssChooser(chooser) == IDOK && !chooser.m_strCssFile.IsEmpty())
        OpenInTextViewer(CString(folder + chooser.m_strCssFile.ToQString()));
}

// ---------------------------------------------------------------------------------------------------
// Weeks to include

std::vector<bool> CMidweekPreviewPane::ChooseWeeksToInclude(const CString& title, bool* cancelled, bool noDialog)
{
    const std::vector<MidweekReportWeek> items = m_host.GetReportWeeks();
    // Returns before "cancelled" is touched, so a caller that passes a pointer has to set a value
    // beforehand.
    if (noDialog)
        return WeeksToIncludeWithoutDialog(items);
    WeeksToIncludeDialogInput input = PrepareWeeksToInclude(items, m_weeksToInclude, m_nWeeksToIncludeMonth);
    if (cancelled)
        *cancelled = false;
    std::vector<bool> flags = input.flags;
    int quickSelect = input.quickSelect;
    if (RunWeeksDialog(m_host.GetHostWindow(), title, input.captions, input.months, flags, quickSelect,
                       m_host.GetCurrentWeek()) != IDOK) {
        if (cancelled)
            *cancelled = true;
        // A cancel gives an empty vector; the cancelled pointer, which may be null, tells the
        // caller why. The month choice is kept for the next time after OK alone.
        return {};
    }
    m_nWeeksToIncludeMonth = quickSelect;
    return flags;
}

std::vector<bool> CMidweekPreviewPane::GetWeeksToIncludeFlags() const
{
    // The flags are worked out against the host's present week list on each call, so they match
    // the positions used by a request made right after.
    return m_weeksToInclude.FlagsByPosition(m_host.GetReportWeeks());
}

void CMidweekPreviewPane::SetWeeksToInclude(const std::vector<bool>& flagsByPosition)
{
    m_weeksToInclude.SetByPosition(m_host.GetReportWeeks(), flagsByPosition);
}

void CMidweekPreviewPane::SaveEditorLinkOptions() const
{
    TheApp().WriteProfileInt(u"RORORavovu", u"PreviewCurrentWeek", m_bPreviewCurrentWeek ? 1 : 0);
}

void CMidweekPreviewPane::OnCurrentWeekItem()
{
    // The member is flipped first and the tick is then set from it, so both agree whatever the
    // action did to its own tick. The setting is saved, and the next pane starts with it.
    m_bPreviewCurrentWeek = !m_bPreviewCurrentWeek;
    if (m_pWeeksMenu && !m_pWeeksMenu->actions().isEmpty())
        m_pWeeksMenu->actions().constFirst()->setChecked(m_bPreviewCurrentWeek);
    UpdatePreviewEx(false);
    if (QWidget* select = GetDlgItem(IDC_MWP_SLIP_SELECT))
        select->setEnabled(GetCurrentTab() == MWB::TabAssignmentSlips && m_bPreviewCurrentWeek && m_bStyleAvailable);
    SaveEditorLinkOptions();
}

void CMidweekPreviewPane::OnWeeksToIncludeButton()
{
    bool cancelled = false;
    std::vector<bool> chosen = ChooseWeeksToInclude(CString(), &cancelled, false);
    if (cancelled)
        return;
    // Choosing weeks ends current-week mode, or the new choice would not govern the reports. The
    // slip choice below is switched off because it depends on that mode.
    m_bPreviewCurrentWeek = false;
    if (m_pWeeksMenu && !m_pWeeksMenu->actions().isEmpty())
        m_pWeeksMenu->actions().constFirst()->setChecked(false);
    m_weeksToInclude.SetFromDialog(m_host.GetReportWeeks(), chosen);
    UpdatePreviewEx(false);
    if (QWidget* select = GetDlgItem(IDC_MWP_SLIP_SELECT))
        select->setEnabled(false);
    SaveEditorLinkOptions();
}

// ---------------------------------------------------------------------------------------------------
// Slips and personal copies

int CMidweekPreviewPane::GetSlipMode() const
{
    const auto* list = GetDlgItemAs<QComboBox>(IDC_MWP_SLIP_SELECT);
    // 0 stands for chosen slips and 1 for all. A missing box or one without a selection counts as
    // all, so slips are not filtered by accident.
    return list && list->currentIndex() == 0 ? 0 : 1;
}

const SlipSelection* CMidweekPreviewPane::GetActiveSlipSelection() const
{
    // Null means that no selection applies. Otherwise the pointer refers to the pane's own member,
    // so it is meant for immediate use and not for keeping.
    return GetSlipMode() == 0 ? &m_slipSelection : nullptr;
}

void CMidweekPreviewPane::OnSlipSettings()
{
    CChristianLifeMinistryEditorSettingsDlg dialog(m_host.GetHostWindow());
    const std::vector<MidweekReportWeek> weeks = m_host.GetReportWeeks();
    const int current = m_host.GetCurrentWeek();
    // The current week may lie outside the list or have no record; the dialog then keeps its own
    // default date.
    if (current >= 0 && current < static_cast<int>(weeks.size()) && weeks[static_cast<std::size_t>(current)].week)
        dialog.m_dateWeek = weeks[static_cast<std::size_t>(current)].week->WeekDate;
    if (dialog.DoModal() != IDOK)
        return;
    if (m_statusBar.showSlipsPerPage) {
        CString text;
        // The stored value is one less than the number shown: 3 reads as 4 slips per page.
        text.Format(LoadText(IDS_SLIPS_PER_PAGE), dialog.m_settings.m_nSlipsPerPage + 1);
        m_statusBar.showSlipsPerPage(text);
    }
    StoreFormEdits();
    UpdatePreviewEx(false);
}

void CMidweekPreviewPane::OnSlipModeChanged()
{
    StoreFormEdits();
    // "All" needs no dialog, so the slips are rebuilt at once.
    if (GetSlipMode() != 0) {
        UpdateAssignmentSlipsPreview();
        return;
    }
    const std::vector<MidweekReportWeek> weeks = m_host.GetReportWeeks();
    const int current = m_host.GetCurrentWeek();
    CChristianLifeMinistrySelectSlipsDlg dialog(m_host.GetHostWindow());
    if (current >= 0 && current < static_cast<int>(weeks.size()))
        dialog.m_pWeek = weeks[static_cast<std::size_t>(current)].week;
    // The dialog edits a copy of the selection. A cancel returns before it is taken over, and the
    // slips are not rebuilt.
    dialog.m_selection = m_slipSelection;
    if (dialog.DoModal() != IDOK)
        return;
    m_slipSelection = dialog.m_selection;
    UpdateAssignmentSlipsPreview();
}

void CMidweekPreviewPane::OnPersonalCopies()
{
    CChristianLifeMinistryPersonalCopiesDlg dialog(m_host.GetHostWindow());
    dialog.m_bLimit = 1;
    ToolsGetFieldServiceGroups(TheApp().m_pToolsLibrary, dialog.m_mapPublishers);
    // Stored before the names are collected, so that names just entered in the form are counted.
    StoreFormEdits();
    // Every week of the list counts, whatever weeks the reports include.
    dialog.m_mapAssignedNames = CollectAssignedNames(m_host.GetReportWeeks());
    m_aryPersonalCopyNames.clear();
    if (dialog.DoModal() != IDOK)
        return;
    // The names are set for this one build, which copies them into its request, and cleared again
    // below so that the next report is a normal one.
    m_aryPersonalCopyNames = dialog.m_aryChosenNames;
    // Built into the reference files: the preview itself keeps the normal report.
    const std::vector<bool> weeks = GetWeeksToIncludeFlags();
    UpdatePreview(m_host.GetCurrentWeek(), MWB::TabWorkbook, &weeks);
    // Full screen shows the reference file by its path, so the page in the pane and its zoom are
    // not involved.
    if (m_pWebBrowser)
        m_pWebBrowser->ShowFullScreen(m_strTempReferenceHtml);
    m_aryPersonalCopyNames.clear();
}

#include "moc_MidweekPreviewPane.cpp"
