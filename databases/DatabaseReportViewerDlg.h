#pragma once
// "Report Viewer": the printable reports of the publisher, congregation and talk databases. The
// chosen kind's data file is written, transformed with the chosen style sheet by the tools library
// and shown in the browser host, which prints and saves it as HTML or PDF.
#include "databases/core/DatabaseReportXml.h"
#include "preview/BaseEditor.h"
#include "ui/ResizingDialog.h"

#include <any>
#include <functional>
#include <map>

class CWebBrowser;
class QComboBox;
class QTabBar;

class CDatabaseReportViewerDlg : public CResizingDialog, public CBaseEditor
{
    Q_OBJECT

public:
    explicit CDatabaseReportViewerDlg(QWidget* parent = nullptr);
    ~CDatabaseReportViewerDlg() override;

    // Set by the creator before DoModal.
    int m_nReportKind = CongDB;

    // The report writers of the congregation and talk kinds come with their setup dialogs:
    // write(kept, xml path, style title) writes the data file from the settings; setup(parent, kept,
    // xml path, style title) runs the setup dialog and, after OK, writes the file with its settings
    // (true then). `kept` is this viewer's copy of the kind's settings record for the writer to
    // keep what the setup chose: empty in a new viewer, gone when the viewer closes. A kind without
    // a writer has its tab disabled.
    struct ReportWriter
    {
        std::function<bool(std::any& kept, const CString& xmlPath, const CString& styleTitle)> write;
        std::function<bool(QWidget* parent, std::any& kept, const CString& xmlPath, const CString& styleTitle)> setup;
    };
    static void SetReportWriter(int kind, ReportWriter writer);

    void UpdatePreview();
    void PopulateStyleCombo();
    bool CreateTabs();
    void SelectKind(int kind);
    CString GetStyleTitle() const { return m_strStyle; }
    CString GetStyleSheetPath() const;
    CWebBrowser* GetBrowser() const { return m_pBrowser; }
    bool IsBrowserReady() const { return m_bBrowserReady; }
    QTabBar* GetTabs() const { return m_pTabs; }
    // Saves the page shown (HTML through the tools library, PDF through the browser).
    void Export(int code, const CString& path);

    void SetMenuBitmaps() override {}
    void UpdateSpecialEventMarkers() override {}

protected:
    BOOL OnInitDialog() override;
    void OnSize(UINT type, int cx, int cy) override;
    BOOL OnCommand(UINT id) override;
    QWidget* CreateControl(const DialogControlTemplate& control, QWidget* parent) override;

private:
    void InitialiseWebPreview2();
    void OnStyleChanged();
    void OnSetup();
    void OnImport();
    void OnViewCss();
    void PlaceBrowser();
    bool WriteDataFile();
    QComboBox* StyleCombo() const;

    CString m_strStyle;
    CWebBrowser* m_pBrowser = nullptr;
    bool m_bBrowserReady = false;
    QTabBar* m_pTabs = nullptr;
    // By report kind: the settings record the kind's writer keeps for this viewer.
    std::map<int, std::any> m_mapKeptSettings;
};
