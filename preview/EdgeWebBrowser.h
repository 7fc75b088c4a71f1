#pragma once
// CWebBrowser: the child window in which every report of the program is shown, printed and saved.
// It hosts a view of the browser engine (Qt WebEngine, opened on first use: BrowserEngine.h) on the
// program's own profile (one storage folder for the whole program), tells its host when it is ready
// and when a navigation has completed (always later, from the event loop), and sends the host the
// commands of its keys and of its context menu.
//
// Report pages are local files built from templates the user may edit or install: the profile lets
// them read files only inside the program's data folders and the temporary folder, and never the
// network. A browser call that fails is reported to the user; the window stays usable.
#include "platform/afx/String.h"
#include "platform/os/WindowMessages.h"
#include "preview/core/ContextMenuLayout.h"

#include <QPointer>
#include <QRect>
#include <QWidget>

#include <functional>
#include <map>
#include <memory>
#include <vector>

class IBrowserView;
class QAction;
class QCheckBox;
class QLabel;
class QLineEdit;
class QMenu;
class QPageLayout;
class QPrinter;
class QWebEngineProfile;
class QWebEngineView;

class CWebBrowser : public QWidget
{
    Q_OBJECT

public:
    // Kinds of the callbacks.
    enum CallbackKind : int { CallbackReady = 0, CallbackNavigationCompleted = 1, CallbackTitleChanged = 2 };
    // The posted message that runs a deferred function (WM_APP + 0x7C).
    static constexpr UINT WM_RUN_ASYNC = WM_APP + 0x7C;
    // Preferred colour schemes.
    enum ColorScheme : int { ColorSchemeAuto = 0, ColorSchemeLight = 1, ColorSchemeDark = 2 };

    CWebBrowser();
    ~CWebBrowser() override;
    CWebBrowser(const CWebBrowser&) = delete;
    CWebBrowser& operator=(const CWebBrowser&) = delete;

    // Creates the window at the rectangle (parent's coordinates) inside the parent and sets up the
    // view; onReady runs later once the view exists. False when the window cannot be made (no
    // parent); then onReady is dropped.
    bool CreateAsync(const QRect& rect, QWidget* parent, std::function<void()> onReady);
    // The same without a ready callback.
    bool Create(const QRect& rect, QWidget* parent);
    // As CreateAsync, but the view is set up only once the window that holds the browser has been
    // painted, so that window appears without waiting for the view's page; the engine starts its
    // processes meanwhile (PrepareEngine). Until then HasView() is false.
    bool CreateAfterShown(const QRect& rect, QWidget* parent, std::function<void()> onReady);

    // Shows the address; onCompleted runs once, when this navigation completes, replacing the
    // callback of an earlier navigation not completed yet (which then never runs). A later reload
    // does not run it again. Without a view nothing happens.
    void Navigate(const CString& url, std::function<void()> onCompleted);
    // The address shown; empty without a view or for a blank page.
    CString GetLocationURL() const;
    // Brings the element of that id (letters, digits, "_" and "-") to the top of the page shown,
    // with room after the page's end when the page is too short to scroll that far, as with a
    // section near the end of a help page. Nothing for an id the page lacks.
    void ShowSectionAtTop(const QString& id);
    // Runs the function later on the user-interface thread, from the event loop.
    void RunAsync(std::function<void()> function);
    void SetCallback(CallbackKind kind, std::function<void()> callback);

    // The page keeps the zoom it was given (or zoomed to) through later navigations and reloads.
    void SetZoomFactor(double factor);
    double GetZoomFactor() const;
    // One step of 0.25: in up to 4.0, out down to 0.5.
    void Zoom(bool zoomIn);
    void Reload();

    // The print dialog; the page is printed on the chosen printer. Printing to a PDF file writes
    // the engine's own PDF (text stays text) with the page layout chosen there. Always true.
    bool Print();
    // Tests answer the print dialog: true prints with the printer as the answer left it.
    static void SetPrintDialogRunner(std::function<bool(QPrinter&, QWidget*)> runner);
    // Writes the shown page as PDF with the stored PDF settings (page size, orientation, margins,
    // scale); opens it in the user's PDF viewer when asked. A failure is shown to the user.
    // pdfFinished tells the outcome. With landscapeWhenWide a portrait page turns landscape when
    // the page's tables do not fit across it.
    void PrintToPDF(const CString& path, bool openWhenDone, bool landscapeWhenWide = false);
    // The page (empty: the one shown now) in a window of its own that nearly fills the screen.
    void ShowFullScreen(const CString& url);
    void DisableContextMenu();
    // Scripts of the pages shown here and in its full-screen windows (on by default). Hosts whose
    // pages carry names and notes from the user's data switch them off.
    void SetScriptsEnabled(bool enabled);
    void SetPreferredColorScheme(int scheme);
    // For a window that will hold a browser later (the duty rota editor's preview tab): called
    // before the window is first shown, it makes the window's native window fit for the engine's
    // views from the start. Qt makes a shown window anew when the first view that draws through
    // OpenGL comes into it: the window turns black for a moment and the window system takes it for
    // a new one, forgetting its owner and its place in the stack. A browser does the same for the
    // window it is made in.
    static void PrepareHostWindow(QWidget* window);
    // The text after the second dot of the engine's version ("5005.177" of "102.0.5005.177").
    static std::wstring GetTargetCompatibleBrowserVersion();

    // The program's context menu in place of most of the engine's (report hosts call it once
    // with false; again with true after the look changed, to make the items anew).
    void AddContextMenuRequestedHandler(bool rebuildItems);
    void RemoveContextMenuRequestedHandler();
    // The host's keys (Part of the host contract of the editors).
    void AddAcceleratorKeyPressedHandler();
    // Types Ctrl+F into the view: the browser's find bar opens.
    void SendFindKey();
    // The page's Copy and Select All.
    void CopySelection();
    void SelectAll();

    // Rearranges an engine context menu for the target: removes the engine items the program does
    // not want and, for a page, adds the program's items. Called for every context menu.
    void ArrangeContextMenu(QMenu* menu, ContextMenuTarget target);

    // Find in page.
    void ShowFindBar();
    void HideFindBar();
    bool IsFindBarVisible() const;
    void FindNext(bool backwards);

    const CString& GetDocumentTitle() const { return m_strDocumentTitle; }
    bool IsNavigating() const { return m_bNavigating; }
    bool HasView() const { return m_pView != nullptr; }
    QWidget* GetParentWindow() const { return m_pParent; }
    QWebEngineView* GetView() const;
    // The profile every browser of the program shares; null when it could not be set up.
    static QWebEngineProfile* GetProfile();
    // The folders report pages may read from.
    static QStringList AllowedFolders();
    // The engine costs its memory only while reports are near: start-up allows it to be opened
    // ahead of a report (nothing is prepared before that, nor where the engine cannot run, a
    // sanitized build). ReleaseEngine at the program's end disallows it again.
    static void AllowEnginePreparation();
    // Opens the engine and its profile now, if allowed, and prepares a page for the next view in
    // the background, so a report about to come does not wait for the engine's processes: when a
    // window that shows reports opens (before it builds its form), or when the pointer rests on a
    // button that opens one. A page nobody takes goes again (kBrowserPreparedPageKeptMs).
    static void PrepareEngine();
    // PrepareEngine once the pointer has rested on the widget for kPointerRestMs.
    static void PrepareEngineWhenPointerRests(QWidget* widget);
    static constexpr int kPointerRestMs = 250;
    // Pages before their profile, at the program's end (see IBrowserEngine::Release).
    static void ReleaseEngine();
    // Whether a prepared page has loaded and waits for a view (false before the engine is opened).
    static bool IsEnginePrepared();
    // The engine's pages alive (none before the engine is opened), and whether its profile is open:
    // it closes a few seconds after the last page has gone (its window closed), which ends the
    // engine's page processes and hands their memory back; the next view opens it again.
    static int GetEnginePageCount();
    static bool IsEngineProfileOpen();

    QWidget* m_pHostWnd = nullptr;
    int m_nHostKind = 0;

signals:
    void pdfFinished(const QString& path, bool success);
    void findFinished(int activeMatch, int numberOfMatches);

protected:
    bool event(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool CreateWindowAt(const QRect& rect, QWidget* parent);
    void InitializeEnvironment();
    void CloseWebView();
    // A view on the shared profile with this browser's events (a window: only the context menu).
    IBrowserView* MakeView(QWidget* parent, bool window);
    void OnNavigationCompleted(bool ok);
    // Runs what starts a load, navigating from here on.
    void StartNavigation(const std::function<void()>& start);
    void ApplyPageBackground();
    void OnContextMenu(const QPoint& globalPos);
    bool HandleViewKey(QKeyEvent* key);
    // The window the keys' and the context menu's commands go to.
    QWidget* CommandTarget() const;
    void WatchForKeys(QObject* object);
    void RunCallback(CallbackKind kind);

    QAction* MakeCommandItem(UINT labelId, const char* fixedLabel, const char* icon, std::function<void()> onSelected);
    void MakeContextMenuItems();
    void ReleaseContextMenuItems();
    void Export(int exportKind);
    void FinishPdf(const QString& path, bool success);

    std::map<int, std::function<void()>> m_callbacks;
    bool m_bNavigating = false;
    bool m_bContextMenuHandler = false;
    bool m_bRebuildItems = false;
    bool m_bContextMenuDisabled = false;
    bool m_bScriptsEnabled = true;
    bool m_bAcceleratorKeys = false;
    int m_nColorScheme = ColorSchemeAuto;
    // The zoom the page had when its navigation started, or that was set since: given back to the
    // page that navigation brings, which the engine may show at 100 %.
    double m_dZoomFactor = 1.0;
    // From the first page on, the view's background is white paper in either look.
    bool m_bPageRequested = false;
    CString m_strDocumentTitle;
    QPointer<QWidget> m_pParent;
    IBrowserView* m_pView = nullptr;

    // Cached context-menu items: print, refresh, open file location, find, export, view.
    QAction* m_pPrintItem = nullptr;
    QAction* m_pRefreshItem = nullptr;
    QAction* m_pOpenLocationItem = nullptr;
    QAction* m_pFindItem = nullptr;
    QMenu* m_pExportMenu = nullptr;
    QMenu* m_pViewMenu = nullptr;
    CString m_strIconSuffix;

    // Find bar.
    QWidget* m_pFindBar = nullptr;
    QLineEdit* m_pFindText = nullptr;
    QCheckBox* m_pFindCase = nullptr;
    QLabel* m_pFindCount = nullptr;

    struct PendingPdf
    {
        QString path;
        bool open = false;
        bool scaled = false;
    };
    std::vector<PendingPdf> m_pendingPdf;
    void WritePdf(const QString& file, const QPageLayout& layout, int scale, bool openWhenDone);
    std::unique_ptr<QPrinter> m_pPrinter;
    std::vector<QPointer<QWidget>> m_popups;
};
