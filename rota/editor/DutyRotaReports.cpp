/*
 * Produces the printed form of a duty rota: the rota is written to an XML file, a style sheet
 * turns that into an HTML page, and an embedded browser laid over the grid shows it. The browser
 * exists while the Preview tab is chosen, so commands that need it test m_pWebBrowser first.
 * Preview, print and the outside browsers begin with WriteReport, whereas HTML export and full
 * screen use the files written last. The style sheet's name passes through the stored settings,
 * which are loaded afresh for a report, so a new choice has to be stored before the preview is
 * refreshed. Zoom commands change the browser first and then call SetZoomFactor, which brings
 * menu, box and stored value into line.
 */
#include "rota/editor/DutyRotaReports.h"

#include "midweek/reports/core/PreviewTabs.h"
#include "platform/afx/AtomicFile.h"
#include "platform/afx/Exceptions.h"
#include "platform/afx/MessageBox.h"
#include "platform/com/ComError.h"
#include "preview/core/BrowserCommands.h"
#include "preview/EdgeWebBrowser.h"
#include "preview/PreviewDialogs.h"
#include "preview/ScintillaEditorDlg.h"
#include "resources/dialogs/DialogTemplateTypes.h"
#include "resources/dialogs/DutyRotaTemplates.h"
#include "rota/editor/CreateReportDlg.h"
#include "rota/reports/core/AvailabilityReport.h"
#include "services/DataFolders.h"
#include "services/HalvornApp.h"
#include "services/InstalledBrowsers.h"
#include "services/ProcessRunner.h"
#include "services/ToolsAccess.h"
#include "services/XmlFile.h"
#include "ui/DarkModeTools.h"
#include "ui/FileDialogs.h"
#include "ui/GridCtrl.h"
#include "ui/MenuBitmaps.h"
#include "ui/StatusBar.h"
#include "ui/TabCtrlComplex.h"
#include "ui/SortedLists.h"
#include "ui/UiTexts.h"

#include <QAction>
#include <QComboBox>
#include <QDesktopServices>
#include <QDir>
#include <QEvent>
#include <QFile>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPixmap>
#include <QPushButton>
#include <QUrl>

#include <gsl/narrow>

#include <algorithm>

namespace {

constexpr UINT ROTA_IDS_ZOOM_FORMAT = 162;
constexpr UINT ROTA_IDS_EXPORTED_HTML = 4082;
constexpr UINT ROTA_IDS_TAB_EDITOR = 4085;
constexpr UINT ROTA_IDS_TAB_PREVIEW = 4086;

constexpr UINT ROTA_ID_PRINT = 57609;
constexpr UINT ROTA_ID_EXPORT_HTML = 35448;
constexpr UINT ROTA_ID_EXPORT_PDF = 35449;
constexpr UINT ROTA_ID_PDF_SETTINGS = 35458;
constexpr UINT ROTA_ID_REFRESH = 32887;
constexpr UINT ROTA_ID_OPEN_STYLESHEET_FOLDER = 32786;
// The range has room for twenty browsers, 35312 to 35331. The menu items take their ids from the
// browser list, and an id outside the range would reach no handler.
constexpr UINT ROTA_ID_PREVIEW_IN_BROWSER_FIRST = 35312;
constexpr UINT ROTA_ID_PREVIEW_IN_BROWSER_LAST = 35331;
// Has to equal the id of the 100 step within ID_MWB_ZOOM_400 to ID_MWB_ZOOM_50, or AddViewMenu
// gives no item the Ctrl+0 shortcut.
constexpr UINT ROTA_ID_ZOOM_100 = 35024;
constexpr int ROTA_IDC_ZOOM_COMBO = 7018;

// The fixed steps in the order of the zoom box (index 1 onwards).
constexpr int RotaZoomSteps[] = {400, 300, 250, 200, 175, 150, 125, 100, 75, 50};

// These two stand in for the file prompt and the custom zoom dialog; while they are empty the real
// dialogs run.
CDutyRotaReports::SavePrompt g_rotaSavePrompt;
std::function<int(QWidget*, int&)> g_rotaCustomZoomRunner;

// The style list finds style sheets installed while the editor is open each time it opens.
class CRotaStyleListCombo : public QComboBox
{
public:
    CRotaStyleListCombo(QWidget* parent, std::function<void()> relist) : QComboBox(parent), m_relist(std::move(relist)) {}

    void showPopup() override
    {
        // The list is refilled before the base class opens it, so the popup already has the new
        // entries.
        if (m_relist)
            m_relist();
        QComboBox::showPopup();
    }

private:
    std::function<void()> m_relist;
};

// The zoom box and the title of the zoom menu both take their text from here, so they read alike.
CString RotaZoomText(int percent)
{
    CString text;
    text.Format(ROTA_IDS_ZOOM_FORMAT, static_cast<long>(percent));
    return text;
}

}  // namespace

void CDutyRotaReports::SetSavePrompt(SavePrompt prompt) { g_rotaSavePrompt = std::move(prompt); }
void CDutyRotaReports::SetCustomZoomRunner(std::function<int(QWidget*, int&)> runner)
{
    g_rotaCustomZoomRunner = std::move(runner);
}

// The editor is held by reference and used even by the late callbacks, so it has to outlive this
// object.
CDutyRotaReports::CDutyRotaReports(CCreateReportDlg& editor) : CBaseEditor(&editor), m_editor(editor) {}

CDutyRotaReports::~CDutyRotaReports()
{
    // The browser goes first, so that no page is on show when its file is removed below.
    delete m_pWebBrowser;
    // The pages list brothers by name: they do not outlive the editor.
    for (const CString& path : m_lstAvailabilityFiles)
        QFile::remove(path.ToQString());
}

// Builds the two controls that need a class of their own and returns null for the others. The tabs
// are remembered here because Create fills them later.
QWidget* CDutyRotaReports::CreateControl(const DialogControlTemplate& control, QWidget* parent)
{
    if (control.id == IDC_REPORT_STYLE) {
        auto* combo = new CRotaStyleListCombo(parent, [this] { FillStylesheetCombo(); });
        SetComboBoxSorted(*combo, (control.style & DlgStyle::Sort) != 0);
        return combo;
    }
    if (control.id != IDC_REPORT_TABS)
        return nullptr;
    auto* tabs = new DarkModeTools::TabCtrlComplex(parent);
    tabs->setDocumentMode(true);
    m_pTabs = tabs;
    return tabs;
}

// Connects menu commands, buttons and registered messages to the methods below. The range entries
// rely on consecutive ids, since OnZoomStep and OnPreviewInBrowser work out their choice from the
// id they are given.
void CDutyRotaReports::MapMessages(CMessageMap& map)
{
    map.OnCommand(ROTA_ID_PRINT, [this] { OnFilePrintPreview(); });
    map.OnCommand(ROTA_ID_EXPORT_HTML, [this] { OnExportHtml(); });
    map.OnCommand(ROTA_ID_EXPORT_PDF, [this] { OnExportPdf(); });
    map.OnCommand(ROTA_ID_PDF_SETTINGS, [this] { OnPdfSettings(); });
    map.OnCommand(ROTA_ID_REFRESH, [this] { OnRefresh(); });
    map.OnCommand(ROTA_ID_OPEN_STYLESHEET_FOLDER, [this] { OnOpenStylesheetFolder(); });
    map.OnCommand(IDC_REPORT_FULL_SCREEN, [this] { OnFullScreen(); });
    map.OnCommand(IDC_REPORT_AVAILABILITY, [this] { OnAvailabilityReport(); });
    map.OnCommand(IDC_REPORT_INSTALL_STYLE, [this] { OnInstallStylesheet(); });
    map.OnControl(CBN_SELCHANGE, IDC_REPORT_STYLE, [this] { OnStylesheetChanged(); });
    map.OnCommand(ID_MWB_ZOOM_IN, [this] { OnZoomIn(); });
    map.OnCommand(ID_MWB_ZOOM_OUT, [this] { OnZoomOut(); });
    map.OnCommand(ID_MWB_ZOOM_CUSTOM, [this] { OnZoomCustom(); });
    map.OnCommandRange(ID_MWB_ZOOM_400, ID_MWB_ZOOM_50, [this](UINT id) { OnZoomStep(id); });
    map.OnCommandRange(ROTA_ID_PREVIEW_IN_BROWSER_FIRST, ROTA_ID_PREVIEW_IN_BROWSER_LAST, [this](UINT id) { OnPreviewInBrowser(id); });
    // The preview's commands have nothing to act on from the Editor tab: greyed there, also when
    // the idle pass enables every menu item that has a handler.
    const auto onPreviewTab = [this](CCmdUI* ui) { ui->Enable(GetCurrentTab() == TabPreview); };
    for (UINT id : {ROTA_ID_PRINT, ROTA_ID_EXPORT_HTML, ROTA_ID_EXPORT_PDF, ROTA_ID_PDF_SETTINGS, ROTA_ID_REFRESH,
                    ID_MWB_ZOOM_IN, ID_MWB_ZOOM_OUT, ID_MWB_ZOOM_CUSTOM})
        map.OnUpdateCommandUI(id, onPreviewTab);
    map.OnUpdateCommandUIRange(ID_MWB_ZOOM_400, ID_MWB_ZOOM_50, onPreviewTab);
    map.OnUpdateCommandUIRange(ROTA_ID_PREVIEW_IN_BROWSER_FIRST, ROTA_ID_PREVIEW_IN_BROWSER_LAST, onPreviewTab);
    // A message without a path is answered with 0 and exports nothing.
    map.OnMessage(GetExportMessage(), [this](WPARAM kind, LPARAM path) {
        return path ? OnMwbExport(kind, ExportPathFromLParam(path)) : LRESULT(0);
    });
    map.OnMessage(GetViewXslMessage(), [this](WPARAM, LPARAM) { OnViewXsl(); return LRESULT(0); });
    map.OnMessage(GetViewCssMessage(), [this](WPARAM, LPARAM) { OnViewCss(); return LRESULT(0); });
    map.OnMessage(GetViewHtmlMessage(), [this](WPARAM, LPARAM) { EditTemplateFile(m_strTempPreviewHtml); return LRESULT(0); });
    map.OnMessage(GetViewXmlMessage(), [this](WPARAM, LPARAM) { EditTemplateFile(m_strTempPreviewXml); return LRESULT(0); });
    map.OnMessage(RegisterWindowMessage(CString(u"UWM_UPDATE_PREVIEW")), [this](WPARAM, LPARAM) {
        OnUpdatePreview();
        return LRESULT(0);
    });
    // Brings menu, box and stored value up to a zoom given in percent and leaves the browser
    // alone. gsl::narrow throws if the number does not fit an int, so a cut-off value is not
    // stored.
    map.OnMessage(RegisterWindowMessage(CString(u"UWM_HTMLVIEW_CHANGE_ZOOM")), [this](WPARAM percent, LPARAM) {
        SetZoomFactor(gsl::narrow<int>(static_cast<LONGLONG>(percent)));
        return LRESULT(0);
    });
}

// --- Set-up ------------------------------------------------------------------------------------------

void CDutyRotaReports::Create()
{
    // The preview's browser comes with the tab, into the shown editor.
    CWebBrowser::PrepareHostWindow(&m_editor);
    if (m_pTabs) {
        // Adding the first tab makes it current. Signals are blocked and the handler is connected
        // last, so OnTabChanged does not run while the controls are still being set up.
        const QSignalBlocker block(m_pTabs);
        if (auto* complex = dynamic_cast<DarkModeTools::TabCtrlComplex*>(m_pTabs))
            complex->InstallStyle(m_editor);
        // Both pages are empty widgets: the tabs merely switch, and OnTabChanged shows the grid or
        // the browser.
        m_pTabs->addTab(new QWidget(m_pTabs), LoadText(ROTA_IDS_TAB_EDITOR).ToQString());
        m_pTabs->addTab(new QWidget(m_pTabs), LoadText(ROTA_IDS_TAB_PREVIEW).ToQString());
        m_pTabs->setCurrentIndex(TabEditor);
        connect(m_pTabs, &QTabWidget::currentChanged, this, [this](int tab) { OnTabChanged(tab); });
    }
    m_cbStyle = m_editor.GetDlgItemAs<QComboBox>(IDC_REPORT_STYLE);
    if (auto* install = m_editor.GetDlgItemAs<QPushButton>(IDC_REPORT_INSTALL_STYLE)) {
        install->setStyleSheet(QStringLiteral("QPushButton { padding: 0px; }"));
        SetButtonBitmap(install, m_editor.IsDarkModeObject() ? kInstallTemplatesBitmapDark : kInstallTemplatesBitmap);
    }
    if (auto* settings = m_editor.GetDlgItemAs<QPushButton>(IDC_REPORT_SETTINGS_BUTTON)) {
        settings->setStyleSheet(QStringLiteral("QPushButton { padding: 0px; }"));
        settings->setIcon(BitmapButtonIcon(20272));
        settings->setToolTip(QStringLiteral("Report Settings"));
    }
    FillStylesheetCombo();

    // The zoom box lives in pane 1, so a status bar with fewer than two panes gets none; later
    // code therefore tests m_cbZoom.
    if (CStatusBar* bar = m_editor.GetStatusBar(); bar && bar->GetCount() > 1) {
        QLabel* pane = bar->GetPane(1);
        m_cbZoom = new QComboBox(pane);
        SetControlId(m_cbZoom, ROTA_IDC_ZOOM_COMBO);
        m_cbZoom->setFont(bar->font());
        const int stored = GetZoomFactor();
        // Row 0 shows the current percentage and row 1 is the separator, which puts the fixed
        // steps in rows 2 to 11.
        m_cbZoom->addItem(RotaZoomText(stored).ToQString());
        m_cbZoom->insertSeparator(1);
        for (int step : RotaZoomSteps)
            m_cbZoom->addItem(RotaZoomText(step).ToQString());
        auto* layout = new QHBoxLayout(pane);
        // The pane's picture sits in the room left of the box.
        layout->setContentsMargins(20, 0, 0, 0);
        layout->addWidget(m_cbZoom);
        m_pZoomIcon = new QLabel(pane);
        m_pZoomIcon->setObjectName(QStringLiteral("zoomIcon"));
        // Centres the 16-pixel picture in the bar: a height of 24 gives a top of 4, and a bar
        // lower than 16 gives 0 instead of a negative place.
        m_pZoomIcon->setGeometry(2, std::max(0, (bar->sizeHint().height() - 16) / 2), 16, 16);
        // The activated signal comes from the user's choice alone, so rows set by SetZoomFactor do
        // not come back as commands. Row 2 is passed on as 1 and row 11 as 10.
        connect(m_cbZoom, qOverload<int>(&QComboBox::activated), this, [this](int index) {
            // The separator row has no command; the rows after it stand for indexes 1 to 10.
            OnZoomComboChanged(index == 0 ? 0 : index - 1);
        });
    }
    AddFolderShortcut();
    // Run once the box exists, so that the stored zoom also selects its row there.
    SetZoomFactor(GetZoomFactor());
    m_bCreated = true;
    // The tab was chosen with signals blocked, so the Editor state has to be set by hand.
    OnTabChanged(TabEditor);
}

// Adds the export, browser and print items. Those that need the preview are kept in members for
// ShowPreviewControls to grey; the CSV item is not kept, as it works from the grid's side.
void CDutyRotaReports::AddFileMenuItems(QMenu* file, UINT csvCommand)
{
    if (file == nullptr)
        return;
    QMenu* exportMenu = file->addMenu(QStringLiteral("&Export"));
    exportMenu->addAction(CreateCommandAction(CString(u"&CSV"), csvCommand, exportMenu));
    m_pExportHtml = CreateCommandAction(CString(u"&HTML"), ROTA_ID_EXPORT_HTML, exportMenu);
    m_pExportPdf = CreateCommandAction(CString(u"&PDF"), ROTA_ID_EXPORT_PDF, exportMenu);
    m_pPdfSettings = CreateCommandAction(CString(u"PDF &Settings"), ROTA_ID_PDF_SETTINGS, exportMenu);
    exportMenu->addAction(m_pExportHtml);
    exportMenu->addAction(m_pExportPdf);
    exportMenu->addSeparator();
    exportMenu->addAction(m_pPdfSettings);
    file->addSeparator();
    m_pBrowsersMenu = file->addMenu(QStringLiteral("Preview in &Browser"));
    for (const InstalledBrowser& browser : GetInstalledBrowsers()) {
        QString text = browser.m_strName.ToQString();
        if (!browser.m_strVersion.IsEmpty())
            text += QStringLiteral(" (%1)").arg(browser.m_strVersion.ToQString());
        // An ampersand in a browser's name would be taken for a shortcut mark, so the text is
        // escaped.
        QAction* item = CreateCommandAction(EscapeMnemonics(CString(text)), UINT(browser.m_nCommandId), m_pBrowsersMenu);
        CString prompt;
        prompt.Format(LoadText(9984), browser.m_strName.GetString());
        SetActionPrompt(item, prompt.ToQString());
        m_pBrowsersMenu->addAction(item);
    }
    SetActionPrompt(m_pBrowsersMenu->menuAction(), LoadText(9985).ToQString());
    // Without a browser on the computer there is nothing to choose.
    m_pBrowsersMenu->setEnabled(!m_pBrowsersMenu->isEmpty());
    m_pPrint = CreateCommandAction(CString(u"&Print"), ROTA_ID_PRINT, file);
    m_pPrint->setShortcut(QKeySequence(QStringLiteral("Ctrl+P")));
    file->addAction(m_pPrint);
}

void CDutyRotaReports::AddViewMenu(QMenuBar* bar)
{
    if (bar == nullptr)
        return;
    m_pViewMenu = bar->addMenu(QStringLiteral("&View"));
    QAction* refresh = CreateCommandAction(CString(u"&Refresh\tF5"), ROTA_ID_REFRESH, m_pViewMenu);
    refresh->setShortcut(QKeySequence(Qt::Key_F5));
    m_pViewMenu->addAction(refresh);
    m_pZoomMenu = m_pViewMenu->addMenu(RotaZoomText(GetZoomFactor()).ToQString());
    QAction* in = CreateCommandAction(CString(u"Zoom In (Ctrl+Mouse Wheel Up)\tCtrl+Plus"), ID_MWB_ZOOM_IN, m_pZoomMenu);
    // On many keyboards plus is the shifted equals key, so Ctrl+= zooms in as well without Shift.
    in->setShortcuts({QKeySequence(QStringLiteral("Ctrl++")), QKeySequence(QStringLiteral("Ctrl+="))});
    QAction* out = CreateCommandAction(CString(u"Zoom Out (Ctrl+Mouse Wheel Down)\tCtrl+Minus"), ID_MWB_ZOOM_OUT, m_pZoomMenu);
    out->setShortcut(QKeySequence(QStringLiteral("Ctrl+-")));
    m_pZoomMenu->addAction(in);
    m_pZoomMenu->addAction(out);
    m_pZoomMenu->addSeparator();
    // The ids and RotaZoomSteps run side by side: the first id plus 7 reads entry 7, which is 100.
    // The id range must not be longer than the table, or the index would run past its end.
    for (UINT id = ID_MWB_ZOOM_400; id <= ID_MWB_ZOOM_50; ++id) {
        const int percent = RotaZoomSteps[id - ID_MWB_ZOOM_400];
        QAction* step = CreateCommandAction(CString(QStringLiteral("%1%").arg(percent)), id, m_pZoomMenu);
        step->setCheckable(true);
        // The 0 of the number row and the 0 of the keypad are different key combinations in Qt, so
        // both are listed.
        if (id == ROTA_ID_ZOOM_100)
            step->setShortcuts({QKeySequence(QStringLiteral("Ctrl+0")), QKeySequence(QKeyCombination(Qt::ControlModifier | Qt::KeypadModifier, Qt::Key_0))});
        m_pZoomMenu->addAction(step);
    }
    m_pZoomMenu->addSeparator();
    m_pZoomMenu->addAction(CreateCommandAction(CString(u"Custom..."), ID_MWB_ZOOM_CUSTOM, m_pZoomMenu));
}

void CDutyRotaReports::SetMenuBitmaps()
{
    QMenuBar* bar = m_editor.GetMenu();
    if (bar == nullptr)
        return;
    // Emptied first, so that a second call does not pile new pictures on the old ones.
    m_menuBitmaps.clear();
    // Items by command wherever they sit; the two sub-menus by their place in their menu.
    struct Picture
    {
        UINT command;
        WORD bitmap;
    };
    static constexpr Picture Pictures[] = {
        {57603, 20268}, {32829, 20269}, {35417, 20241}, {57609, 20261}, {35109, 20272}, {7082, 20264},
        {32893, 20213}, {32896, 20219}, {32888, 20272}, {35042, 20217}, {32889, 20228}, {32892, 20239},
        {32887, 20266}, {35027, 20284}, {35028, 20285}, {35070, 20215}, {35414, 20253}, {32778, 20235},
    };
    // Searches a menu and its sub-menus depth first and returns the menu that holds the command
    // directly, or null. It is a std::function because the lambda has to call itself.
    std::function<QMenu*(QMenu*, UINT)> owner = [&owner](QMenu* menu, UINT command) -> QMenu* {
        for (QAction* action : menu->actions()) {
            if (GetCommandId(action) == command && !action->menu())
                return menu;
            if (action->menu())
                if (QMenu* found = owner(action->menu(), command))
                    return found;
        }
        return nullptr;
    };
    // The first top menu that contains the command gets the picture. A command found in none of
    // them is passed over without an error.
    for (const Picture& picture : Pictures)
        for (QAction* top : bar->actions())
            if (QMenu* menu = top->menu() ? owner(top->menu(), picture.command) : nullptr) {
                SetMenuItemBitmap(m_menuBitmaps, menu, picture.command, picture.bitmap, false, false);
                break;
            }
    // The Export sub-menu has no member of its own, so it is reached as the parent of its HTML
    // item.
    for (const auto& [sub, bitmap] : {std::pair<QMenu*, WORD>{m_pExportHtml ? qobject_cast<QMenu*>(m_pExportHtml->parent()) : nullptr, 20229},
                                      std::pair<QMenu*, WORD>{m_pZoomMenu, 20283}}) {
        if (!sub)
            continue;
        auto* parentMenu = qobject_cast<QMenu*>(sub->parentWidget());
        if (!parentMenu)
            continue;
        const auto position = parentMenu->actions().indexOf(sub->menuAction());
        // A sub-menu has no command id, so its position is passed in the high word instead:
        // position 2 becomes 2 << 16, which is 131072.
        if (position >= 0)
            SetMenuItemBitmap(m_menuBitmaps, parentMenu, static_cast<UINT>(position) << 16, bitmap, true, false);
    }
}

void CDutyRotaReports::AddFolderShortcut()
{
    // The folder of the style sheet, on either tab.
    QAction* folder = CreateCommandAction(CString(u"Open Style Sheet Folder"), ROTA_ID_OPEN_STYLESHEET_FOLDER, &m_editor);
    folder->setShortcut(QKeySequence(QStringLiteral("Alt+Shift+W")));
    connect(folder, &QAction::triggered, this, [this] { OnOpenStylesheetFolder(); });
    // The action sits in no menu; adding it to the editor window is what makes the shortcut work.
    m_editor.addAction(folder);
}

// --- Tabs ----------------------------------------------------------------------------------------------

int CDutyRotaReports::GetCurrentTab() const
{
    // Anything but the Preview tab counts as the Editor tab, also when there are no tabs at all.
    return m_pTabs && m_pTabs->currentIndex() == TabPreview ? TabPreview : TabEditor;
}

// The switch itself happens in OnTabChanged, which the tab control's signal calls if the index
// really changes.
void CDutyRotaReports::SetCurrentTab(int tab)
{
    if (m_pTabs)
        m_pTabs->setCurrentIndex(tab);
}

// Sets the controls, menu items and zoom box for one of the two tabs. The style controls take the
// place of the hint, while the full screen and availability buttons stay visible and are greyed.
void CDutyRotaReports::ShowPreviewControls(bool preview)
{
    auto show = [this](int id, bool visible) {
        if (QWidget* control = m_editor.GetDlgItem(id))
            control->setVisible(visible);
    };
    show(IDC_REPORT_HINT, !preview);
    for (int id : {IDC_REPORT_STYLE_LABEL, IDC_REPORT_STYLE, IDC_REPORT_INSTALL_STYLE, IDC_REPORT_SETTINGS_BUTTON})
        show(id, preview);
    for (int id : {IDC_REPORT_FULL_SCREEN, IDC_REPORT_AVAILABILITY})
        if (QWidget* button = m_editor.GetDlgItem(id))
            button->setEnabled(preview);
    // These are null until AddFileMenuItems has run, so each one is tested.
    for (QAction* action : {m_pPrint, m_pExportHtml, m_pExportPdf, m_pPdfSettings})
        if (action)
            action->setEnabled(preview);
    // Without a browser of the computer the sub-menu has nothing to offer.
    if (m_pBrowsersMenu)
        m_pBrowsersMenu->setEnabled(preview && !m_pBrowsersMenu->actions().isEmpty());
    EnableZoomCombo(preview);
    EnableViewMenu(preview);
}

void CDutyRotaReports::OnTabChanged(int tab)
{
    CGridCtrl* grid = m_editor.GetGrid();
    if (tab != TabPreview) {
        if (m_pWebBrowser) {
            // The member is cleared before the browser is let go, so a callback that comes late
            // finds no browser. deleteLater puts the deletion off until control is back in the
            // event loop, in case the browser is still handling an event.
            CWebBrowser* browser = m_pWebBrowser;
            m_pWebBrowser = nullptr;
            browser->hide();
            browser->deleteLater();
        }
        if (grid)
            grid->show();
        ShowPreviewControls(false);
        if (CStatusBar* bar = m_editor.GetStatusBar(); bar && bar->GetCount() > 1)
            bar->SetPaneText(1, CString());
        return;
    }
    const QRect rect = grid ? grid->geometry() : QRect();
    // The preview gets a new browser each time it opens; one that might still be there is deleted
    // first.
    auto* browser = new CWebBrowser();
    delete m_pWebBrowser;
    m_pWebBrowser = browser;
    // Names and notes come from the user's data: nothing on these pages runs as a script.
    browser->SetScriptsEnabled(false);
    QWidget* parent = grid ? grid->parentWidget() : &m_editor;
    // Creation finishes later, when the user may have left the tab or opened it again. Comparing
    // the pointers makes the callback of an earlier browser do nothing.
    browser->CreateAsync(rect, parent, [this, browser] {
        if (m_pWebBrowser == browser)
            OnBrowserReady();
    });
    // Installing the same filter again is harmless: Qt keeps one entry for it, so repeated visits
    // to the tab do not multiply the calls.
    if (grid)
        grid->installEventFilter(this);
    ShowPreviewControls(true);
}

bool CDutyRotaReports::eventFilter(QObject* watched, QEvent* event)
{
    // The browser follows the grid's place and size. The event is only observed and still goes on
    // to the grid.
    if (watched == m_editor.GetGrid() && (event->type() == QEvent::Resize || event->type() == QEvent::Move))
        PlaceBrowserOverGrid();
    return QObject::eventFilter(watched, event);
}

void CDutyRotaReports::PlaceBrowserOverGrid()
{
    if (m_pWebBrowser && m_editor.GetGrid())
        m_pWebBrowser->setGeometry(m_editor.GetGrid()->geometry());
}

// Finishes the browser once it can be used. The zoom is set before the page is loaded, and the
// grid is hidden only here, so the user keeps seeing it while the browser starts.
void CDutyRotaReports::OnBrowserReady()
{
    if (!m_pWebBrowser)
        return;
    m_pWebBrowser->m_pHostWnd = &m_editor;
    m_pWebBrowser->m_nHostKind = BrowserHostDutyRota;
    m_pWebBrowser->AddContextMenuRequestedHandler(false);
    m_pWebBrowser->AddAcceleratorKeyPressedHandler();
    m_pWebBrowser->SetPreferredColorScheme(m_editor.IsDarkModeObject() ? CWebBrowser::ColorSchemeDark
                                                                      : CWebBrowser::ColorSchemeLight);
    // The page comes at the zoom the box and the menu show.
    m_pWebBrowser->SetZoomFactor(GetZoomFactor() / 100.0);
    RefreshPreview();
    if (CGridCtrl* grid = m_editor.GetGrid()) {
        m_pWebBrowser->setGeometry(grid->geometry());
        grid->hide();
    }
    m_pWebBrowser->show();
    m_pWebBrowser->raise();
}

// --- The report --------------------------------------------------------------------------------------

DutyReportInput CDutyRotaReports::MakeReportInput() const
{
    const CDutyRota& rota = m_editor.GetRota();
    std::vector<int> widths;
    if (CGridCtrl* grid = m_editor.GetGrid()) {
        // Width 0 marks a column hidden in the rota or in the grid. A visible column is given at
        // least 1, so it cannot be mistaken for a hidden one. Without a grid the list of widths
        // stays empty.
        for (int c = 0; c < rota.GetColumnCount(); ++c)
            widths.push_back(rota.IsColumnHidden(c) || grid->isColumnHidden(c) ? 0 : std::max(grid->columnWidth(c), 1));
    }
    // The callback's choice of columns goes before the one kept in the rota.
    const std::vector<int> printed = m_getPrintedColumns ? m_getPrintedColumns() : rota.m_vecPrintColumns;
    return MakeDutyReportInput(rota, widths, printed, ExpandReportTitle(rota));
}

// Writes the rota as it stands on screen to the preview XML. It returns false if the file could
// not be written or does not become readable, and callers then stop before using it.
bool CDutyRotaReports::WriteReport()
{
    ReportStyleSettings settings;
    LoadReportSettings(settings);
    // Brings what is typed in the editor's fields into its members before the report input is
    // built from them.
    m_editor.UpdateData(TRUE);
    // The optional keeps two cases apart: without a callback a null pointer is passed, while a
    // callback that returns no names passes an empty list.
    std::optional<std::vector<CString>> names;
    if (m_getHighlightNames)
        names = m_getHighlightNames();
    const bool noticeBoard = m_getNoticeBoard && m_getNoticeBoard();
    const DutyReportInput input = MakeReportInput();
    try {
        if (!WriteReportXml(m_strTempPreviewXml, settings, &input, names ? &*names : nullptr, noticeBoard,
                            &m_editor.GetRota().m_arrConflictCells))
            return false;
    } catch (const CFileException& error) {
        AfxMessageBox(error.ErrorText(), MB_ICONERROR);
        return false;
    }
    return WaitForFileReadable(m_strTempPreviewXml);
}

// The stored name has no extension, so "TMBLSchedule" becomes TMBLSchedule.xsl. Nothing is put
// between folder and name, so the folder has to end with its separator.
CString CDutyRotaReports::GetStyleSheetPath(const ReportStyleSettings& settings)
{
    return GetAppDataFolder() + settings.Stylesheet + CString(u".xsl");
}

// Remembers the path even when there is no browser; in that case onCompleted is dropped without
// being called.
void CDutyRotaReports::Navigate(const CString& path, std::function<void()> onCompleted)
{
    m_strLastShown = path;
    if (m_pWebBrowser)
        m_pWebBrowser->Navigate(path, std::move(onCompleted));
}

// Writes the XML, transforms it and shows the page. If the report cannot be written, the page on
// show stays.
void CDutyRotaReports::RefreshPreview()
{
    if (!WriteReport())
        return;
    ReportStyleSettings settings;
    LoadReportSettings(settings);
    // A style sheet that fails still gives a page saying why: never the last good report.
    TransformPreview(m_strTempPreviewXml, GetStyleSheetPath(settings), m_strTempPreviewHtml);
    if (m_pWebBrowser)
        Navigate(m_strTempPreviewHtml, nullptr);
    else
        m_strLastShown = m_strTempPreviewHtml;
}

void CDutyRotaReports::OnColourSchemeChanged()
{
    // A browser still starting has no view yet; OnBrowserReady sets up its menu and colours when
    // it has one.
    if (m_pWebBrowser && m_pWebBrowser->HasView())
        m_pWebBrowser->AddContextMenuRequestedHandler(true);
}

// Follows a change of the stored settings: the style box is set to the stored name, and the page
// is made again if it is on show.
void CDutyRotaReports::OnUpdatePreview()
{
    ReportStyleSettings settings;
    LoadReportSettings(settings);
    m_strStylesheet = settings.Stylesheet;
    // The name is matched without regard to case. If the list does not have it, findText gives -1
    // and the box shows no choice.
    if (m_cbStyle)
        m_cbStyle->setCurrentIndex(m_cbStyle->findText(m_strStylesheet.ToQString(), Qt::MatchFixedString));
    if (GetCurrentTab() == TabPreview)
        RefreshPreview();
}

// Loads the current page again from its file; the report itself is not written anew here.
void CDutyRotaReports::OnRefresh()
{
    if (m_pWebBrowser)
        m_pWebBrowser->Reload();
}

// --- Zoom ----------------------------------------------------------------------------------------------

int CDutyRotaReports::GetZoomFactor()
{
    return TheApp().GetProfileInt(u"Options", u"TMBL_ZoomFactor", 100);
}

// Updates menu title, tick, box and stored value for a percentage. It does not zoom the browser,
// so callers do that first and pass the result.
void CDutyRotaReports::SetZoomFactor(int percent)
{
    const CString text = RotaZoomText(percent);
    // The result is 0 if the percentage is not one of the fixed steps; then no menu item is ticked
    // and the box falls back to row 0.
    const UINT preset = ZoomPresetCommand(percent);
    if (m_pZoomMenu) {
        m_pZoomMenu->setTitle(text.ToQString());
        for (QAction* action : m_pZoomMenu->actions()) {
            const UINT id = GetCommandId(action);
            // The separators and the Custom item lie outside the id range and are left alone.
            if (id >= ID_MWB_ZOOM_400 && id <= ID_MWB_ZOOM_50)
                action->setChecked(id == preset);
        }
    }
    if (m_cbZoom) {
        // Row 0 takes the exact percentage and is chosen for a value such as 110. For 100 the
        // offset is 7, so row 9 is chosen.
        const QSignalBlocker block(m_cbZoom);
        m_cbZoom->setItemText(0, text.ToQString());
        // Row 1 is the separator: step i sits in row i + 1.
        m_cbZoom->setCurrentIndex(preset ? static_cast<int>(preset - ID_MWB_ZOOM_400) + 2 : 0);
    }
    TheApp().WriteProfileInt(u"Options", u"TMBL_ZoomFactor", percent);
}

// The zoom is read back from the browser after the step, so what is shown and stored is what the
// browser really uses. The other zoom commands do the same.
void CDutyRotaReports::OnZoomIn()
{
    if (!m_pWebBrowser)
        return;
    m_pWebBrowser->Zoom(true);
    SetZoomFactor(ZoomPercent(m_pWebBrowser->GetZoomFactor()));
}

void CDutyRotaReports::OnZoomOut()
{
    if (!m_pWebBrowser)
        return;
    m_pWebBrowser->SetZoomFactor(ZoomOutFactor(m_pWebBrowser->GetZoomFactor()));
    SetZoomFactor(ZoomPercent(m_pWebBrowser->GetZoomFactor()));
}

void CDutyRotaReports::OnZoomStep(UINT id)
{
    // An id that stands for no fixed step gives no factor and is ignored.
    const std::optional<double> factor = ZoomPresetFactor(id);
    if (!m_pWebBrowser || !factor)
        return;
    m_pWebBrowser->SetZoomFactor(*factor);
    SetZoomFactor(ZoomPercent(m_pWebBrowser->GetZoomFactor()));
}

void CDutyRotaReports::OnZoomCustom()
{
    if (!m_pWebBrowser)
        return;
    // Both ways of asking start from the current zoom and leave the answer in percent, so the
    // lines after them need not know which one ran.
    int percent = GetZoomFactor();
    int answer = IDCANCEL;
    if (g_rotaCustomZoomRunner) {
        answer = g_rotaCustomZoomRunner(&m_editor, percent);
    } else {
        CCustomZoomDlg dialog(&m_editor);
        dialog.m_nPercentage = percent;
        answer = static_cast<int>(dialog.DoModal());
        percent = dialog.m_nPercentage;
    }
    if (answer != IDOK)
        return;
    m_pWebBrowser->SetZoomFactor(percent / 100.0);
    SetZoomFactor(ZoomPercent(m_pWebBrowser->GetZoomFactor()));
}

// Index 0 asks for a zoom of the user's own and 1 to 10 are the fixed steps: index 3 posts the
// first id plus 2, which is 250. The commands are posted, so the box is done with the click before
// a dialog opens.
void CDutyRotaReports::OnZoomComboChanged(int index)
{
    if (index == 0)
        PostCommand(&m_editor, ID_MWB_ZOOM_CUSTOM);
    else if (index >= 1 && index <= 10)
        PostCommand(&m_editor, ID_MWB_ZOOM_400 + static_cast<UINT>(index - 1));
}

void CDutyRotaReports::EnableZoomCombo(bool enable)
{
    if (m_cbZoom)
        m_cbZoom->setEnabled(enable);
    if (m_pZoomIcon) {
        // The label gets a second picture for the greyed state, and its number is kept as a
        // property of the label.
        const WORD picture = enable ? 7281 : 25071;
        m_pZoomIcon->setPixmap(QPixmap::fromImage(LoadPngBitmap(picture)).scaled(16, 16, Qt::KeepAspectRatio, Qt::SmoothTransformation));
        m_pZoomIcon->setProperty("pictureId", static_cast<int>(picture));
    }
}

void CDutyRotaReports::EnableViewMenu(bool enable)
{
    if (!m_pViewMenu)
        return;
    // Greys the items one by one, the zoom sub-menu's included, so that their shortcuts stop
    // working as well.
    for (QAction* action : m_pViewMenu->actions())
        action->setEnabled(enable);
    if (m_pZoomMenu)
        for (QAction* action : m_pZoomMenu->actions())
            action->setEnabled(enable);
}

// --- Style sheets ----------------------------------------------------------------------------------------

CString CDutyRotaReports::StylesheetSection() const
{
    // The section depends on the schedule type, so different types can keep different style
    // sheets.
    return TheApp().GetScheduleTypeSection(CString(u"ExportSettings"));
}

void CDutyRotaReports::FillStylesheetCombo()
{
    // Read before the box is tested, so m_strStylesheet is right even without the control.
    m_strStylesheet = NormaliseDutyStyleSheet(
        TheApp().GetProfileString(StylesheetSection(), u"Stylesheet", DefaultDutyStyleSheet));
    if (!m_cbStyle)
        return;
    // Refilling is not a choice of the user's: with signals blocked the changing row is not
    // announced as one.
    const QSignalBlocker block(m_cbStyle);
    // The combo is sorted: the titles take their places ("TMBLSchedule" first).
    PopulateTemplateList(m_cbStyle, CString(u"TMBLSchedule*.xsl"), CString());
    m_cbStyle->setCurrentIndex(m_cbStyle->findText(m_strStylesheet.ToQString(), Qt::MatchFixedString));
}

// Without a selected row the earlier name is kept. The name is stored before the preview is
// refreshed, because RefreshPreview loads the settings again and would otherwise use the old
// sheet.
void CDutyRotaReports::OnStylesheetChanged()
{
    if (m_cbStyle && m_cbStyle->currentIndex() >= 0)
        m_strStylesheet = CString(m_cbStyle->currentText());
    TheApp().WriteProfileString(StylesheetSection(), u"Stylesheet", m_strStylesheet);
    if (GetCurrentTab() == TabPreview)
        RefreshPreview();
}

void CDutyRotaReports::OnInstallStylesheet()
{
    if (InstallCustomTemplate(m_cbStyle, CString(u"Styles"), CString(DefaultDutyStyleSheet), GetAppDataFolder())) {
        // The order matters: this stores the new sheet's name, and FillStylesheetCombo then reads
        // the stored name to select it. The other way round, the earlier sheet would be selected
        // again.
        OnStylesheetChanged();
        // The new title takes its place in the sorted list.
        FillStylesheetCombo();
    }
}

// Opens the folder that holds the chosen style sheet; nothing happens if the sheet does not exist.
void CDutyRotaReports::OnOpenStylesheetFolder()
{
    ReportStyleSettings settings;
    LoadReportSettings(settings);
    const QFileInfo sheet(GetStyleSheetPath(settings).ToQString());
    if (sheet.exists())
        OpenWithShell(CString(sheet.absolutePath()));
}

void CDutyRotaReports::OnViewXsl()
{
    ReportStyleSettings settings;
    LoadReportSettings(settings);
    EditTemplateFile(GetStyleSheetPath(settings));
}

// Opens the CSS file that the style sheet uses. With one file it opens at once, with several the
// user chooses, and with none nothing happens.
void CDutyRotaReports::OnViewCss()
{
    ReportStyleSettings settings;
    LoadReportSettings(settings);
    const CString xsl = GetStyleSheetPath(settings);
    CStringArray names;
    try {
        // Without the tools library the list stays empty, and the method ends quietly below.
        if (TheApp().m_pToolsLibrary)
            ThrowIfFailed(TheApp().m_pToolsLibrary->GetStyleSheetCssFiles(xsl, names));
    } catch (const _com_error& error) {
        AfxMessageBox(error.ErrorMessage().ToQString(), MB_ICONERROR);
        return;
    }
    if (names.GetSize() == 0)
        return;
    // The names are taken as relative to the style sheet's own folder.
    const QString folder = QFileInfo(xsl.ToQString()).absolutePath() + QLatin1Char('/');
    if (names.GetSize() == 1) {
        EditTemplateFile(CString(folder + names.GetAt(0).ToQString()));
        return;
    }
    CSelectCssFileDlg chooser(&m_editor);
    for (INT_PTR i = 0; i < names.GetSize(); ++i)
        chooser.m_arrCssFiles.push_back(names.GetAt(i));
    if (chooser.DoModal() == IDOK && !chooser.m_strCssFile.IsEmpty())
        EditTemplateFile(CString(folder + chooser.m_strCssFile.ToQString()));
}

// --- Print, browsers and export ------------------------------------------------------------------------

void CDutyRotaReports::OnFilePrintPreview()
{
    // The report is written again first, so the print has the rota's latest state.
    if (!WriteReport() || !m_pWebBrowser)
        return;
    // The browser renders the data through the style sheet its instruction names, then prints.
    QPointer<CWebBrowser> browser(m_pWebBrowser);
    Navigate(m_strTempPreviewXml, [browser] {
        if (browser)
            browser->Print();
    });
}

void CDutyRotaReports::OnPreviewInBrowser(UINT id)
{
    // The list is fetched anew and searched by command id; an id without a browser ends the
    // command before a report is written.
    const std::list<InstalledBrowser> browsers = GetInstalledBrowsers();
    const auto found = std::find_if(browsers.begin(), browsers.end(),
                                    [id](const InstalledBrowser& b) { return b.m_nCommandId == static_cast<int>(id); });
    if (found == browsers.end() || !WriteReport())
        return;
    ReportStyleSettings settings;
    LoadReportSettings(settings);
    // Stays false if the transformation throws, so after the error message no browser is started
    // on an old page.
    bool transformed = false;
    try {
        transformed = ToolsTransformXml(TheApp().m_pToolsLibrary, m_strTempPreviewXml, GetStyleSheetPath(settings),
                                        m_strTempPreviewHtml);
    } catch (const _com_error& error) {
        AfxMessageBox(error.ErrorMessage().ToQString(), MB_ICONERROR);
    }
    if (!transformed)
        return;
    // The browser stays open on its own.
    StartBrowser(*found, m_strTempPreviewHtml);
}

// Asks for a file name and passes it to OnMwbExport, the same place the export message leads to.
void CDutyRotaReports::OnExportHtml()
{
    CString path;
    const int answer = g_rotaSavePrompt ? g_rotaSavePrompt(&m_editor, 94, CString(u"HTML"), path)
                                    : PromptForFileName(&m_editor, false, 1707, 94, CString(u"HTML"), path);
    if (answer == IDOK)
        OnMwbExport(ExportHtml, path);
}

void CDutyRotaReports::OnExportPdf()
{
    CString path;
    const int answer = g_rotaSavePrompt ? g_rotaSavePrompt(&m_editor, 6587, CString(u"PDF"), path)
                                    : PromptForFileName(&m_editor, false, 1707, 6587, CString(u"PDF"), path);
    if (answer == IDOK)
        OnMwbExport(ExportPdf, path);
}

void CDutyRotaReports::OnPdfSettings()
{
    CPDFSettingsDlg dialog(&m_editor);
    // An export asked for in the dialog is posted as a command, so it starts after this method has
    // returned.
    dialog.DoModal();
    if (dialog.IsExportRequested())
        PostCommand(&m_editor, ROTA_ID_EXPORT_PDF);
}

// Carries out an export for the menu and for the message alike, and answers 0 whether it worked or
// not. Failures of the HTML export are told to the user here.
LRESULT CDutyRotaReports::OnMwbExport(WPARAM kind, const CString& path)
{
    if (kind == ExportHtml) {
        // The HTML export copies the page of the preview, so it does nothing from the Editor tab.
        if (GetCurrentTab() != TabPreview)
            return 0;
        QFile source(m_strTempPreviewHtml.ToQString());
        CFileException error;
        bool ok = source.open(QIODevice::ReadOnly);
        // If the page cannot be opened the error is filled in by hand, so that one message below
        // serves reading and writing.
        if (ok)
            ok = WriteFileAtomically(path, source.readAll(), &error);
        else
            error = CFileException(CFileException::fileNotFound, -1, m_strTempPreviewHtml.ToQString());
        if (!ok) {
            AfxMessageBox(error.ErrorText(), MB_ICONERROR);
            return 0;
        }
        AfxMessageBox(LoadText(ROTA_IDS_EXPORTED_HTML).ToQString(), MB_ICONINFORMATION);
    } else if (kind == ExportPdf) {
        // A rota of many duties is wider than a portrait page: it goes landscape rather than shrunk.
        if (m_pWebBrowser)
            m_pWebBrowser->PrintToPDF(path, false, true);
    } else if (kind == ExportCsv) {
        if (m_writeCsv)
            m_writeCsv(path);
    }
    return 0;
}

void CDutyRotaReports::OnFullScreen()
{
    if (!m_pWebBrowser)
        return;
    // Shows the XML written last, without making the report again; the browser applies the style
    // sheet named in it.
    m_strLastShown = m_strTempPreviewXml;
    m_pWebBrowser->ShowFullScreen(m_strTempPreviewXml);
}

// Writes the report to a new temporary page on each call and shows it full screen. The path is
// kept so that the destructor can remove the file.
void CDutyRotaReports::OnAvailabilityReport()
{
    const CString folder = GetAppDataFolder();
    // The folder has to exist before a temporary file can be made in it.
    QDir().mkpath(folder.ToQString());
    const CString path = MakeTempFilePathIn(folder, CString(u"ABR"), CString(u"htm"));
    if (path.IsEmpty() || !WriteAvailabilityReport(m_editor.GetRota(), path))
        return;
    m_lstAvailabilityFiles.push_back(path);
    m_strLastShown = path;
    if (m_pWebBrowser)
        m_pWebBrowser->ShowFullScreen(path);
}
