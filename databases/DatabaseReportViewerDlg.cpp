/*
 * Shows a database report as a web page inside the dialog. WriteDataFile writes the data of the
 * current kind as XML, TransformPreview turns it into HTML with the chosen style sheet, and the
 * browser loads the result. Choosing another tab, style or imported template runs this chain
 * again, while a kind's setup writes the XML itself and joins at the transformation. The steps
 * share m_nReportKind, m_strStyle and the temporary file paths, so kind and style must be set
 * before a preview is made. The browser is created asynchronously, and m_bBrowserReady holds back
 * navigation and printing until it is there.
 */
#include "databases/DatabaseReportViewerDlg.h"

#include "platform/afx/Exceptions.h"
#include "platform/afx/MessageBox.h"
#include "platform/com/ComError.h"
#include "preview/EdgeWebBrowser.h"
#include "preview/PreviewDialogs.h"
#include "preview/ScintillaEditorDlg.h"
#include "platform/afx/AtomicFile.h"
#include "toolslib/ToolsLibrary.h"
#include "preview/core/BrowserCommands.h"
#include "resources/dialogs/PublisherDatabaseTemplates.h"
#include "services/DataFolders.h"
#include "services/HalvornApp.h"
#include "services/Languages.h"
#include "services/ProductSettings.h"
#include "services/ProcessRunner.h"
#include "services/ToolsAccess.h"
#include "services/XmlFile.h"
#include "ui/MenuBitmaps.h"
#include "ui/MessageRouting.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QDesktopServices>
#include <QFileInfo>
#include <QMenu>
#include <QMenuBar>
#include <QTabBar>
#include <QUrl>

#include <map>

namespace {

// A function-local static is constructed on first use, so a writer can be registered even during
// the start-up of another source file's static objects.
std::map<int, CDatabaseReportViewerDlg::ReportWriter>& ReportWriters()
{
    static std::map<int, CDatabaseReportViewerDlg::ReportWriter> writers;
    return writers;
}

// The publishers' report is built into WriteDataFile and needs no registration. For another kind
// the lookup may add an empty entry, whose `write` then tests false.
bool HasReportWriter(int kind)
{
    return kind == PublisherDB || static_cast<bool>(ReportWriters()[kind].write);
}

}  // namespace

// Replaces an earlier writer of the same kind. Register before the dialog is opened: CreateTabs
// looks once at which kinds have a writer and disables the tabs of the others.
void CDatabaseReportViewerDlg::SetReportWriter(int kind, ReportWriter writer)
{
    ReportWriters()[kind] = std::move(writer);
}

CDatabaseReportViewerDlg::CDatabaseReportViewerDlg(QWidget* parent)
    : CResizingDialog(u"GroupsReport", DatabaseReportViewerDialogTemplate(), parent), CBaseEditor(this)
{
    CMessageMap& map = m_messageMap;
    map.OnControl(CBN_SELCHANGE, IDC_DBRV_STYLE, [this] { OnStyleChanged(); });
    map.OnCommand(IDC_DBRV_SETUP, [this] { OnSetup(); });
    // The support site's page of sample publisher reports, as the packager set it.
    map.OnCommand(ID_DBRV_SAMPLE_PUBLISHERS, [] {
        // An empty setting also greys the menu item through the update handler below; the test
        // here covers a command that arrives by another way.
        const CString address = GetProductSetting(ProductSetting::SampleScriptsPublishers);
        if (address.IsEmpty())
            return;
        try {
            OpenWithShell(address);
        } catch (const CUserException&) {
            // As the main window's web pages: nothing more to do when the desktop cannot open it.
        }
    });
    map.OnUpdateCommandUI(ID_DBRV_SAMPLE_PUBLISHERS,
                          [](CCmdUI* ui) { ui->Enable(!GetProductSetting(ProductSetting::SampleScriptsPublishers).IsEmpty()); });
    map.OnCommand(IDC_DBRV_IMPORT, [this] { OnImport(); });
    map.OnCommand(IDC_DBRV_PRINT, [this] {
        if (m_pBrowser && m_bBrowserReady)
            m_pBrowser->Print();
    });
    map.OnCommand(ID_BROWSER_PRINT, [this] {
        if (m_pBrowser && m_bBrowserReady)
            m_pBrowser->Print();
    });
    // Loads the existing page again and does not run UpdatePreview, so the data and the
    // transformation stay as they were.
    map.OnCommand(ID_BROWSER_REFRESH, [this] {
        if (m_pBrowser && m_pBrowser->HasView())
            m_pBrowser->Reload();
    });
    map.OnCommand(ID_BROWSER_PDF_SETTINGS, [this] {
        CPDFSettingsDlg settings(this);
        settings.DoModal();
    });
    // For a file, absolutePath gives the folder that contains it, so the folder is opened and not
    // the style sheet.
    map.OnCommand(ID_BROWSER_OPEN_FILE_LOCATION, [this] {
        const QFileInfo file(GetStyleSheetPath().ToQString());
        if (file.exists())
            QDesktopServices::openUrl(QUrl::fromLocalFile(file.absolutePath()));
    });
    // The export kind comes in wParam and the target path, packed, in lParam.
    map.OnMessage(GetExportMessage(), [this](WPARAM code, LPARAM path) {
        Export(static_cast<int>(code), ExportPathFromLParam(path));
        return LRESULT(0);
    });
    // This and the next two open the files behind the current preview: the HTML result, the XML
    // data and the style sheet.
    map.OnMessage(GetViewHtmlMessage(), [this](WPARAM, LPARAM) { EditTemplateFile(m_strTempPreviewHtml); return LRESULT(0); });
    map.OnMessage(GetViewXmlMessage(), [this](WPARAM, LPARAM) { EditTemplateFile(m_strTempPreviewXml); return LRESULT(0); });
    map.OnMessage(GetViewXslMessage(), [this](WPARAM, LPARAM) { EditTemplateFile(GetStyleSheetPath()); return LRESULT(0); });
    map.OnMessage(GetViewCssMessage(), [this](WPARAM, LPARAM) { OnViewCss(); return LRESULT(0); });
}

// The body runs before the base class destructors, so the browser is gone before the window it was
// placed in is taken down.
CDatabaseReportViewerDlg::~CDatabaseReportViewerDlg()
{
    delete m_pBrowser;
}

QWidget* CDatabaseReportViewerDlg::CreateControl(const DialogControlTemplate& control, QWidget* parent)
{
    return CResizingDialog::CreateControl(control, parent);
}

QComboBox* CDatabaseReportViewerDlg::StyleCombo() const
{
    return GetDlgItemAs<QComboBox>(IDC_DBRV_STYLE);
}

// m_strStyle is a bare name without folder or extension: a style "Sample" gives "Sample.xsl" in
// the data folder. No separator is added, so the folder has to end with one.
CString CDatabaseReportViewerDlg::GetStyleSheetPath() const
{
    return GetAppDataFolder() + m_strStyle + u".xsl";
}

// The dialog's own handlers come first; a command they do not take goes on to the base class.
BOOL CDatabaseReportViewerDlg::OnCommand(UINT id)
{
    if (m_messageMap.DispatchCommand(id))
        return TRUE;
    return CResizingDialog::OnCommand(id);
}

// Puts a tab bar where the template has a placeholder, and returns false without one. Each tab
// carries its report kind as tab data, so code that needs the kind reads that and does not depend
// on the order of the tabs.
bool CDatabaseReportViewerDlg::CreateTabs()
{
    QWidget* place = GetDlgItem(IDC_DBRV_TAB_PLACE);
    if (!place)
        return false;
    m_pTabs = new QTabBar(GetClientArea());
    m_pTabs->setObjectName(QStringLiteral("DatabaseReportTabs"));
    m_pTabs->setProperty("controlId", IDC_DBRV_TAB);
    m_pTabs->setGeometry(place->geometry());
    m_pTabs->setExpanding(false);
    QFont bold = m_pTabs->font();
    bold.setWeight(QFont::Bold);
    m_pTabs->setFont(bold);
    for (int kind : {CongDB, PublisherDB, TalkDB}) {
        const int index = m_pTabs->addTab(LoadText(GetDatabaseReportKindInfo(kind).tabStringId).ToQString());
        m_pTabs->setTabData(index, kind);
        m_pTabs->setTabEnabled(index, HasReportWriter(kind));
    }
    AddDynamicLayoutItem(m_pTabs, LayoutRule{0, 0, 100, 0});
    // The creator's kind is the one shown first.
    for (int i = 0; i < m_pTabs->count(); ++i) {
        if (m_pTabs->tabData(i).toInt() == m_nReportKind)
            m_pTabs->setCurrentIndex(i);
    }
    // Connected last on purpose: QTabBar emits currentChanged when the first tab is added and when
    // another is made current, which would switch the kind while the bar is still being filled.
    connect(m_pTabs, &QTabBar::currentChanged, this, [this](int index) {
        if (index >= 0)
            SelectKind(m_pTabs->tabData(index).toInt());
    });
    m_pTabs->show();
    return true;
}

void CDatabaseReportViewerDlg::SelectKind(int kind)
{
    if (kind == m_nReportKind)
        return;
    // The kind has to change first, since the two calls below read it: the combo loads the style
    // of the new kind and the preview then uses both.
    m_nReportKind = kind;
    PopulateStyleCombo();
    UpdatePreview();
    // Setup needs both a kind that offers it and a registered setup function.
    GetDlgItem(IDC_DBRV_SETUP)->setEnabled(GetDatabaseReportKindInfo(kind).hasSetup && ReportWriters()[kind].setup);
}

BOOL CDatabaseReportViewerDlg::OnInitDialog()
{
    CResizingDialog::OnInitDialog();
    auto* bar = new QMenuBar(this);
    QMenu* help = bar->addMenu(QStringLiteral("&Help"));
    QMenu* samples = help->addMenu(QStringLiteral("Sample Scripts"));
    samples->addAction(CreateCommandAction(CString(u"Publishers"), ID_DBRV_SAMPLE_PUBLISHERS, samples));
    SetMenu(bar);
    // A kind whose report writer is not part of this program shows the publishers' report.
    if (!HasReportWriter(m_nReportKind))
        m_nReportKind = PublisherDB;
    // The kind is final by now; the tabs select it and the combo loads its style.
    CreateTabs();
    PopulateStyleCombo();
    if (auto* import = GetDlgItemAs<QAbstractButton>(IDC_DBRV_IMPORT))
        import->setIcon(BitmapButtonIcon(IsDarkModeObject() ? kInstallTemplatesBitmapDark : kInstallTemplatesBitmap));
    if (auto* setup = GetDlgItemAs<QAbstractButton>(IDC_DBRV_SETUP))
        setup->setIcon(QIcon(QPixmap::fromImage(LoadPngBitmap(20291))));
    GetDlgItem(IDC_DBRV_SETUP)->setEnabled(GetDatabaseReportKindInfo(m_nReportKind).hasSetup
                                           && ReportWriters()[m_nReportKind].setup);
    // The first preview is not made here but in the callback that runs when the browser is ready.
    InitialiseWebPreview2();
    setWindowState(windowState() | Qt::WindowMaximized);
    return TRUE;
}

void CDatabaseReportViewerDlg::InitialiseWebPreview2()
{
    m_pBrowser = new CWebBrowser();
    QWidget* place = GetDlgItem(IDC_DBRV_BROWSER);
    // The callback may run after OnInitDialog has returned. It sets the ready flag before calling
    // UpdatePreview, which would otherwise write the files without showing them.
    m_pBrowser->CreateAsync(place ? place->geometry() : QRect(), GetClientArea(), [this] {
        m_bBrowserReady = true;
        m_pBrowser->m_pHostWnd = this;
        m_pBrowser->m_nHostKind = BrowserHostDatabaseReport;
        m_pBrowser->AddContextMenuRequestedHandler(false);
        m_pBrowser->SetPreferredColorScheme(IsDarkModeObject() ? 2 : 1);
        // The window is maximised after the creation was started, so the geometry passed above may
        // be out of date.
        PlaceBrowser();
        UpdatePreview();
    });
}

// The layout moves the template's placeholder, and the browser is laid over it. Sizing can happen
// before the browser exists, hence the test.
void CDatabaseReportViewerDlg::PlaceBrowser()
{
    if (!m_pBrowser)
        return;
    if (QWidget* place = GetDlgItem(IDC_DBRV_BROWSER))
        m_pBrowser->setGeometry(place->geometry());
    m_pBrowser->update();
}

void CDatabaseReportViewerDlg::OnSize(UINT type, int cx, int cy)
{
    // The base class goes first so that the placeholder already has its new geometry when the
    // browser is fitted to it.
    CResizingDialog::OnSize(type, cx, cy);
    PlaceBrowser();
}

// Loads the saved style of the current kind into m_strStyle and lists the style sheets that carry
// the kind's file prefix. It does not make a preview; callers do that afterwards.
void CDatabaseReportViewerDlg::PopulateStyleCombo()
{
    const DatabaseReportKindInfo& info = GetDatabaseReportKindInfo(m_nReportKind);
    CHalvornApp* app = AfxGetHalvornApp();
    m_strStyle = app ? app->GetProfileString(u"Options", info.styleKey, info.defaultStyle) : CString(info.defaultStyle);
    QComboBox* combo = StyleCombo();
    // Filling the combo and setting its index would otherwise emit selection signals as if the
    // user had chosen a style.
    const QSignalBlocker block(combo);
    CString pattern(info.filePrefix);
    pattern += u"*.xsl";
    PopulateTemplateList(combo, pattern, CString());
    // MatchFixedString ignores case, so a saved name that differs only in case is still found. The
    // result is -1 when the name is not listed, which leaves the combo without a selection.
    const int index = combo->findText(m_strStyle.ToQString(), Qt::MatchFixedString);
    combo->setCurrentIndex(index);
    // A style that is not listed but whose file exists is kept, with nothing selected in the
    // combo. If the list is empty as well, the saved name also stays. The replacement is not
    // written to the profile here.
    if (index < 0 && combo->count() > 0 && !QFileInfo::exists(GetStyleSheetPath().ToQString())) {
        // The saved style is gone: the first one of the kind stands in.
        combo->setCurrentIndex(0);
        m_strStyle = CString(combo->itemText(0));
    }
    SetComboDropWidth(combo);
}

// Returns false when the kind has no writer or the writer fails, and UpdatePreview then stops.
bool CDatabaseReportViewerDlg::WriteDataFile()
{
    if (m_nReportKind == PublisherDB) {
        CHalvornApp* app = AfxGetHalvornApp();
        const int language = app ? app->m_nProgramLanguage : 0;
        return WritePublisherDatabaseReportXml(m_strTempPreviewXml, m_strStyle, GetIsoLanguageCode(language),
                                               GetHtmlTextDirection());
    }
    const ReportWriter& writer = ReportWriters()[m_nReportKind];
    // The settings are kept per kind and handed to both setup and write, so what was set up for
    // one tab is still there after a visit to another.
    return writer.write && writer.write(m_mapKeptSettings[m_nReportKind], m_strTempPreviewXml, m_strStyle);
}

// Each step reads the file the step before it wrote, so the first failure ends the chain and the
// browser keeps the page it has. Before the browser is ready the files are still produced, and its
// callback runs this again.
void CDatabaseReportViewerDlg::UpdatePreview()
{
    if (!WriteDataFile())
        return;
    if (!WaitForFileReadable(m_strTempPreviewXml))
        return;
    if (!TransformPreview(m_strTempPreviewXml, GetStyleSheetPath(), m_strTempPreviewHtml))
        return;
    if (m_pBrowser && m_bBrowserReady)
        m_pBrowser->Navigate(m_strTempPreviewHtml, nullptr);
}

// Takes the style from the combo, so the combo must already show the wanted one. It is remembered
// under the style key of the current kind.
void CDatabaseReportViewerDlg::OnStyleChanged()
{
    m_strStyle = CString(StyleCombo()->currentText());
    UpdatePreview();
    if (CHalvornApp* app = AfxGetHalvornApp())
        app->WriteProfileString(u"Options", GetDatabaseReportKindInfo(m_nReportKind).styleKey, m_strStyle);
}

void CDatabaseReportViewerDlg::OnSetup()
{
    // The setup function writes the XML itself, so WriteDataFile is not called here. When it
    // returns false the current preview stays.
    const ReportWriter& writer = ReportWriters()[m_nReportKind];
    if (!writer.setup || !writer.setup(this, m_mapKeptSettings[m_nReportKind], m_strTempPreviewXml, m_strStyle))
        return;
    // Shown through the tools library's transformation, as every other preview.
    if (WaitForFileReadable(m_strTempPreviewXml)
        && TransformPreview(m_strTempPreviewXml, GetStyleSheetPath(), m_strTempPreviewHtml) && m_pBrowser
        && m_bBrowserReady)
        m_pBrowser->Navigate(m_strTempPreviewHtml, nullptr);
}

void CDatabaseReportViewerDlg::OnImport()
{
    const DatabaseReportKindInfo& info = GetDatabaseReportKindInfo(m_nReportKind);
    // The combo is passed along because OnStyleChanged afterwards takes its current text as the
    // new style.
    if (InstallCustomTemplate(StyleCombo(), CString(info.typeName), CString(info.filePrefix), GetAppDataFolder()))
        OnStyleChanged();
}

void CDatabaseReportViewerDlg::OnViewCss()
{
    CHalvornApp* app = AfxGetHalvornApp();
    const CString xsl = GetStyleSheetPath();
    CStringArray names;
    // Without a tools library the list stays empty and the method ends below; a failed call throws
    // instead.
    if (app && app->m_pToolsLibrary)
        ThrowIfFailed(app->m_pToolsLibrary->GetStyleSheetCssFiles(xsl, names));
    if (names.GetSize() == 0)
        return;
    // The names are taken as relative to the folder of the style sheet.
    const QString folder = QFileInfo(xsl.ToQString()).absolutePath() + QLatin1Char('/');
    // With a single file there is nothing to choose, so it is opened straight away.
    if (names.GetSize() == 1) {
        EditTemplateFile(CString(folder + names.GetAt(0).ToQString()));
        return;
    }
    CSelectCssFileDlg chooser(this);
    for (INT_PTR i = 0; i < names.GetSize(); ++i)
        chooser.m_arrCssFiles.push_back(names.GetAt(i));
    if (chooser.DoModal() == IDOK && !chooser.m_strCssFile.IsEmpty())
        EditTemplateFile(CString(folder + chooser.m_strCssFile.ToQString()));
    EditTemplateFile(xsl);
}

// HTML is transformed anew from the XML of the last preview with the current style sheet, not
// copied from the preview page. PDF is printed from the page in the browser and so needs it to be
// ready.
void CDatabaseReportViewerDlg::Export(int code, const CString& path)
{
    if (code == ExportHtml) {
        CHalvornApp* app = AfxGetHalvornApp();
        // Stays false without an application object, so the failure message is shown.
        bool ok = false;
        // The user keeps this copy: it goes through the durable writer, not the preview's.
        if (auto* tools = app ? dynamic_cast<ToolsLib::CToolsLibrary*>(app->m_pToolsLibrary.get()) : nullptr) {
            QByteArray page;
            // Success is reported twice, by the HRESULT and by the flag. The conditions are
            // evaluated from left to right, so the target is written only after both are good, and
            // a failed transformation leaves an existing file alone.
            ok = SUCCEEDED(tools->TransformXmlToPage(m_strTempPreviewXml, GetStyleSheetPath(), page, &ok)) && ok
                 && WriteFileAtomically(path, page);
        } else if (app) {
            try {
                // A library object of another class writes the target directly. Its COM error is
                // turned into the same failure message.
                ok = ToolsTransformXml(app->m_pToolsLibrary, m_strTempPreviewXml, GetStyleSheetPath(), path);
            } catch (const _com_error&) {
                ok = false;
            }
        }
        if (ok) {
            AfxMessageBox(LoadText(4082).ToQString(), MB_ICONINFORMATION);
        } else {
            CString text;
            // The text has to contain one string placeholder, which receives the folder of the
            // tools library's log.
            text.Format(LoadText(4083), GetToolsLibraryLogFolder().GetString());
            AfxMessageBox(text.ToQString(), MB_ICONINFORMATION);
        }
    } else if (code == ExportPdf && m_pBrowser && m_bBrowserReady) {
        m_pBrowser->PrintToPDF(path, false);
    }
}
