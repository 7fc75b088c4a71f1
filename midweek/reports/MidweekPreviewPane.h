#pragma once
// The preview beside the midweek editor's form: five tabs over one browser, each with its own style
// sheet and zoom; printing, PDF and HTML export, the S-89 data export, the source views, "Preview in
// Browser" and the weeks the reports include. It reads the editor's schedule through
// IMidweekPreviewHost and builds its reports with the window-free report documents.
#include "midweek/reports/core/AssignmentSlipsDocument.h"
#include "midweek/reports/core/MeetingWorkBookDocument.h"
#include "midweek/reports/core/PreviewTabs.h"
#include "midweek/reports/core/WeeksToInclude.h"
#include "preview/BaseEditor.h"
#include "ui/DarkModeDialogEx.h"

#include <QPointer>

#include <functional>
#include <map>
#include <vector>

class CChristianLifeMinistryEntry;
class CWebBrowser;
class QComboBox;
class QMenu;
class QToolButton;

// What the preview needs of the editor that owns it.
class IMidweekPreviewHost
{
public:
    virtual ~IMidweekPreviewHost() = default;
    // The week list in list order (captions, records, regular meeting dates).
    virtual std::vector<MidweekReportWeek> GetReportWeeks() const = 0;
    virtual int GetCurrentWeek() const = 0;
    // The position last loaded into the form, -1 before any.
    virtual int GetLoadedWeek() const = 0;
    // Moves the form into its members and into the current week record (a command that reads the
    // weeks, as it starts).
    virtual void StoreForm() = 0;
    virtual bool IsModified() const = 0;
    virtual int GetReportLanguage() const = 0;
    virtual int GetPageBreakMode() const = 0;
    virtual COleDateTime GetFirstWeekMonday() const = 0;
    virtual COleDateTime GetLastWeekSunday() const = 0;
    // The editor's window: parent of the dialogs, receiver of commands the pane does not handle.
    virtual QWidget* GetHostWindow() const = 0;
    // Counts up with every change to the weeks' content; a host without one never changes them.
    virtual unsigned GetContentRevision() const { return 0; }
};

// What the editor's status bar offers the reports; the editor fills in what its bar has.
struct MidweekReportsStatusBar
{
    // Pane 3: "Slips per Page: %d".
    std::function<void(const CString& text)> showSlipsPerPage;
    // The calendar progress: a percentage, -1 when the operation has ended.
    std::function<void(int percent)> showProgress;
    // The tool tip of the "Calendar to use" pane.
    std::function<void(const CString& tip)> setCalendarTip;
};

class CMidweekPreviewPane : public DarkModeTools::CDarkModeDialogEx, public CBaseEditor
{
    Q_OBJECT

public:
    // withBrowser false: reports are built as files only (no engine).
    CMidweekPreviewPane(IMidweekPreviewHost& host, bool withBrowser = true);
    ~CMidweekPreviewPane() override;

    // --- Reports -------------------------------------------------------------------------------
    void UpdatePreview(int week, int tab, const std::vector<bool>* weeks);
    void UpdatePreviewEx(bool print);
    // The host's weeks or current week changed: on the next idle turn the current tab is rebuilt,
    // once, when what it shows is older than that. It never writes into the host's weeks.
    void FollowHost();
    // True when the current tab was built from an older state of the host's weeks or another week.
    bool IsStale() const;
    void UpdateAssignmentSlipsPreview();
    void PopulateStyleCombo();
    // Refills the style list; a chosen sheet that is gone gives way to the list's first style.
    void CheckStyleFileExists();
    int GetCurrentTab() const;
    void SetCurrentTab(int tab);

    // --- Commands ------------------------------------------------------------------------------
    void OnPrint();
    void OnRefresh();
    void OnFullScreen();
    void OnFind();
    void OnZoomCommand(UINT command);
    void OnPreviewInBrowser(UINT command);
    void OnExportCommand(UINT command);
    void OnPdfSettings();
    // Export type 0 HTML copy, 1 PDF, 3 to 6 S-89 data. False when nothing was exported.
    bool Export(int type, const CString& path);
    void OnViewXml();
    void OnViewXsl();
    void OnViewHtml();
    void OnViewCss();
    void OnInstallTemplate();
    void OnStyleChanged();
    void OnWeeksToIncludeButton();
    void OnCurrentWeekItem();
    std::vector<bool> ChooseWeeksToInclude(const CString& title, bool* cancelled, bool noDialog);
    // Shows the percentage in the zoom box and the zoom menu; saves it for the current tab unless told not to.
    void UpdateZoomMenu(int percent, bool doNotSave);
    // The host shows the zoom in its own places too (status bar, menu caption).
    std::function<void(int percent)> m_onZoomShown;

    // --- Slips and personal copies ---------------------------------------------------------------
    void OnSlipSettings();
    void OnSlipModeChanged();
    void OnPersonalCopies();
    // 0 "Select", 1 "All" of the slip mode list.
    int GetSlipMode() const;
    // The selection the slips follow: the record in "Select" mode, none (every slip) in "All".
    const SlipSelection* GetActiveSlipSelection() const;
    MidweekReportsStatusBar m_statusBar;

    CWebBrowser* GetBrowser() const { return m_pWebBrowser; }
    MidweekPreviewFiles GetFiles() const;
    bool IsPersonalCopiesMode() const { return !m_aryPersonalCopyNames.empty(); }
    CString GetViewStyleSheetPath() const;

    // The weeks-to-include dialog (tests answer it): IDOK or IDCANCEL; the input is changed in place.
    using WeeksDialogRunner = std::function<INT_PTR(QWidget* parent, const CString& title, std::vector<CString>& captions,
                                                    std::vector<int>& months, std::vector<bool>& flags,
                                                    int& quickSelect, int currentPosition)>;
    static void SetWeeksDialogRunner(WeeksDialogRunner runner);
    // The save dialog of the export commands (tests answer it): IDOK with path and filter index.
    using SavePrompt = std::function<int(QWidget*, UINT filterId, const CString& extension, CString& path, int& filterIndex)>;
    static void SetSavePrompt(SavePrompt prompt);
    // The choice among the style sheet's CSS files (tests answer it): the result of DoModal.
    static void SetCssChooserRunner(std::function<INT_PTR(class CSelectCssFileDlg&)> runner);

    std::map<int, CString> m_mapTabStyles;
    CString m_strStyle;
    // The weeks chosen for the reports, by week (see WeeksToIncludeChoice).
    WeeksToIncludeChoice m_weeksToInclude;
    int m_nWeeksToIncludeMonth = -1;
    // The chosen weeks as one flag per position of the host's week list now; empty: every week.
    std::vector<bool> GetWeeksToIncludeFlags() const;
    void SetWeeksToInclude(const std::vector<bool>& flagsByPosition);
    bool m_bPreviewCurrentWeek = false;
    // What runs once the page being loaded is there (a print, a PDF).
    std::function<void(CWebBrowser&)> m_fnWhenLoaded;
    std::vector<CString> m_aryPersonalCopyNames;
    SlipSelection m_slipSelection{};
    CString m_strSlipsXml;
    CString m_strSlipsHtml;
    // The last address shown (or that would have been shown without a browser).
    CString m_strLastAddress;

    void SetMenuBitmaps() override {}
    void UpdateSpecialEventMarkers() override {}

protected:
    BOOL OnInitDialog() override;
    BOOL OnCommand(UINT id) override;
    void OnOK() override {}
    void OnCancel() override {}
    void DoDataExchange(CDataExchange* pDX) override;
    QWidget* CreateControl(const DialogControlTemplate& control, QWidget* parent) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // Pending edits of the week form into its week, before a page is made on the user's word.
    void StoreFormEdits();
    void MapMessages();
    void OnBrowserReady();
    void OnTabChanged();
    // After the page is there, `then` runs on the browser (print, PDF); none just shows it.
    void NavigateWithZoom(const CString& address, int tab, std::function<void(CWebBrowser&)> then = {});
    // Rebuilds the current tab and hands the browser to `then` once the page is loaded.
    void RebuildCurrentTab(std::function<void(CWebBrowser&)> then);
    // What the current tab is built from now.
    void NoteShown(int tab);
    void ShowTransformFailure(const CString& xslPath, const CString& htmlPath);
    void SaveEditorLinkOptions() const;
    void OpenInTextViewer(const CString& path);
    MeetingWorkBookRequest MakeRequest(int week, int tab, const std::vector<bool>* weeks) const;

    IMidweekPreviewHost& m_host;
    bool m_bWithBrowser = true;
    CWebBrowser* m_pWebBrowser = nullptr;
    QComboBox* m_cbStyle = nullptr;
    QComboBox* m_cbZoom = nullptr;
    QToolButton* m_btnWeeksToInclude = nullptr;
    QMenu* m_pWeeksMenu = nullptr;
    int m_nTab = MWB::TabEditor;
    // The host's revision and current week the current tab was last built from.
    unsigned m_nShownRevision = 0;
    int m_nShownWeek = -2;
    int m_nShownTab = -1;
    bool m_bFollowPending = false;
    // False on the slips tab while no slip template is there: the style controls are off.
    bool m_bStyleAvailable = true;
};
