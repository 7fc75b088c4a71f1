#pragma once
// The duty rota editor's outputs: its Editor and Preview tabs, the preview in the program's browser
// with its zoom and style sheets, printing, Preview in Browser, HTML and PDF export, full screen and
// the availability report. The editor owns one of these; the report files themselves are built by
// the window-free writers of rota/reports/core.
#include "preview/BaseEditor.h"
#include "rota/reports/core/DutyReportXml.h"
#include "ui/MessageRouting.h"

#include <QObject>
#include <QPointer>

#include <QImage>

#include <functional>
#include <map>
#include <optional>
#include <vector>

class CCreateReportDlg;
class CMessageMap;
class CWebBrowser;
class QAction;
class QComboBox;
class QLabel;
class QMenu;
class QMenuBar;
class QTabWidget;
struct DialogControlTemplate;

class CDutyRotaReports : public QObject, public CBaseEditor
{
public:
    enum Tab { TabEditor = 0, TabPreview = 1 };

    explicit CDutyRotaReports(CCreateReportDlg& editor);
    ~CDutyRotaReports() override;

    // The editor's controls of the preview (the tab bar); null for the others.
    QWidget* CreateControl(const DialogControlTemplate& control, QWidget* parent);
    void MapMessages(CMessageMap& map);
    // The editor's menu bar: Export (its CSV item the editor's command), Preview in Browser and
    // Print of its File menu; its View menu.
    void AddFileMenuItems(QMenu* file, UINT csvCommand);
    void AddViewMenu(QMenuBar* bar);
    // After the editor's controls and menu exist: the tabs, the style list, the zoom box and the
    // menu items of the preview. The editor starts on its Editor tab.
    void Create();

    // --- Tabs and preview ------------------------------------------------------------------------
    int GetCurrentTab() const;
    void SetCurrentTab(int tab);
    void OnTabChanged(int tab);
    CWebBrowser* GetBrowser() const { return m_pWebBrowser; }
    void RefreshPreview();
    // The light or dark look changed: the preview's context menu makes its items anew.
    void OnColourSchemeChanged();
    void OnUpdatePreview();
    void OnRefresh();

    // --- Zoom -------------------------------------------------------------------------------------
    static int GetZoomFactor();
    void SetZoomFactor(int percent);
    void OnZoomIn();
    void OnZoomOut();
    void OnZoomStep(UINT id);
    void OnZoomCustom();
    void OnZoomComboChanged(int index);
    void EnableZoomCombo(bool enable);
    void EnableViewMenu(bool enable);

    // --- Style sheets -----------------------------------------------------------------------------
    void FillStylesheetCombo();
    void OnStylesheetChanged();
    void OnInstallStylesheet();
    void OnOpenStylesheetFolder();
    void OnViewXsl();
    void OnViewCss();
    static CString GetStyleSheetPath(const ReportStyleSettings& settings);

    // --- Print, browsers, export ------------------------------------------------------------------
    // Writes the report XML for the commands below; false (nothing to show) when that failed.
    bool WriteReport();
    void OnFilePrintPreview();
    void OnPreviewInBrowser(UINT id);
    void OnExportHtml();
    void OnExportPdf();
    void OnPdfSettings();
    LRESULT OnMwbExport(WPARAM kind, const CString& path);
    void OnFullScreen();
    void OnAvailabilityReport();

    // The grid as the report reads it, and the displayed report title.
    DutyReportInput MakeReportInput() const;

    // What the editor's highlight choice and notice-board box give the reports (none: the full
    // schedule only); the printed columns in place of the rota's list.
    std::function<std::optional<std::vector<CString>>()> m_getHighlightNames;
    std::function<bool()> m_getNoticeBoard;
    // The editor's CSV writer, for the preview's CSV export.
    std::function<void(const CString& path)> m_writeCsv;
    std::function<std::vector<int>()> m_getPrintedColumns;

    // The save dialog of the export commands (tests answer it): IDOK with the path.
    using SavePrompt = std::function<int(QWidget*, UINT filterId, const CString& extension, CString& path)>;
    static void SetSavePrompt(SavePrompt prompt);
    // The custom zoom dialog (tests answer it): IDOK with the percentage.
    static void SetCustomZoomRunner(std::function<int(QWidget*, int& percent)> runner);

    CString m_strStylesheet;
    // The last page or file the preview commands showed, also without a browser engine.
    CString m_strLastShown;
    std::vector<CString> m_lstAvailabilityFiles;

    void SetMenuBitmaps() override;
    void UpdateSpecialEventMarkers() override {}
    // Puts the browser over the grid's place; the editor calls it at every resize, since the grid
    // hidden under the browser gets no resize events of its own.
    void PlaceBrowserOverGrid();

protected:
    // Keeps the browser on the grid's place when the editor is resized.
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void AddFolderShortcut();
    void OnBrowserReady();
    void ShowPreviewControls(bool preview);
    void Navigate(const CString& path, std::function<void()> onCompleted);
    CString StylesheetSection() const;

    CCreateReportDlg& m_editor;
    CWebBrowser* m_pWebBrowser = nullptr;
    QTabWidget* m_pTabs = nullptr;
    QComboBox* m_cbStyle = nullptr;
    QComboBox* m_cbZoom = nullptr;
    QLabel* m_pZoomIcon = nullptr;
    QMenu* m_pViewMenu = nullptr;
    QMenu* m_pZoomMenu = nullptr;
    QMenu* m_pBrowsersMenu = nullptr;
    QAction* m_pPrint = nullptr;
    QAction* m_pExportHtml = nullptr;
    QAction* m_pExportPdf = nullptr;
    QAction* m_pPdfSettings = nullptr;
    bool m_bCreated = false;
    std::map<UINT, QImage> m_menuBitmaps;
};
