#pragma once
// The browser engine behind CWebBrowser, loaded when the first report is shown: Qt WebEngine (and
// Chromium with it) costs some 25 MB of memory the moment its library is loaded, so the program
// links it only into a module of its own ("halvorn_browser", beside the program in
// ../lib/halvorn/) and opens that on first use. Only Qt types cross this boundary; the module calls
// nothing of the program but through the events given to it.
//
// Nor does the program ask Qt for shared graphics contexts before its application exists, as the
// engine would like: Qt would then set up OpenGL at start-up (without a graphics card the software
// renderer and LLVM, another 55 MB). The context the engine needs is made when the module is opened.
#include "preview/core/ContextMenuLayout.h"

#include <QColor>
#include <QString>
#include <QUrl>

#include <functional>

class QAction;
class QMenu;
class QPageLayout;
class QPoint;
class QPrinter;
class QVariant;
class QWebEngineProfile;
class QWebEngineView;
class QWidget;

// What a view tells its owner; every member may be empty.
struct BrowserViewEvents
{
    std::function<void()> loadStarted;
    std::function<void(bool ok)> loadFinished;
    std::function<void(const QString& title)> titleChanged;
    std::function<void(const QString& path, bool success)> pdfFinished;
    std::function<void(bool success)> printFinished;
    std::function<void(int activeMatch, int numberOfMatches)> findFinished;
    // The view's context menu was asked for at this point of the screen.
    std::function<void(const QPoint& globalPos)> contextMenu;
    // A page opened a window of its own (a top-level widget the owner keeps track of).
    std::function<void(QWidget* window)> windowOpened;
};

// How long after its last page has gone the engine's profile closes (and every page process of the
// engine ends with it): a report shown again within that time (the duty rota's preview tab chosen
// again) finds it open.
inline constexpr int kBrowserProfileCloseAfterMs = 3000;
// How long a page prepared ahead of a report waits for its view; then it goes (and the profile
// closes as above): the engine is not kept for a report that did not come.
inline constexpr int kBrowserPreparedPageKeptMs = 10000;

// One page in a view of the engine.
class IBrowserView
{
public:
    virtual ~IBrowserView() = default;

    // The view's widget (owned by its parent; deleting it ends the view).
    virtual QWidget* Widget() = 0;
    // The same as the engine's own view type, for code that links the engine itself.
    virtual QWebEngineView* View() = 0;
    virtual void Load(const QUrl& url) = 0;
    virtual QUrl Url() const = 0;
    virtual void SetZoomFactor(double factor) = 0;
    virtual double ZoomFactor() const = 0;
    virtual void Reload() = 0;
    virtual void SetBackgroundColor(const QColor& color) = 0;
    virtual void Print(QPrinter* printer) = 0;
    // Writes the page as PDF; a non-empty script runs in the page first (its own world).
    virtual void PrintToPdf(const QString& path, const QPageLayout& layout, const QString& scriptFirst) = 0;
    virtual void RunScript(const QString& script) = 0;
    // The same, handing the script's value over when it has run (an invalid value where the script
    // failed); nothing is handed over once the view has gone.
    virtual void RunScript(const QString& script, std::function<void(const QVariant&)> result) = 0;
    // Scripts of the page itself (the program's own scripts run either way).
    virtual void SetPageScriptsEnabled(bool enabled) = 0;
    // An empty text ends the search and takes the highlight away.
    virtual void FindText(const QString& text, bool backwards, bool caseSensitive) = 0;
    // The page's Copy and Select All, wherever the keyboard is; Copy only in a view whose page
    // scripts are off (SetPageScriptsEnabled).
    virtual void Copy() = 0;
    virtual void SelectAll() = 0;
    // The engine's menu for the last context-menu request (null when there is none) and what it
    // was over.
    virtual QMenu* CreateStandardContextMenu() = 0;
    virtual ContextMenuTarget LastContextMenuTarget() const = 0;
    // The engine's name of one of its menu items ("back", "reload", ...); empty for others.
    virtual QString EngineActionName(QAction* action) const = 0;
};

class IBrowserEngine
{
public:
    virtual ~IBrowserEngine() = default;

    // Sets up the shared profile on first use: its storage folder, and the check every request of
    // a page goes through. False when the storage cannot be made.
    virtual bool InitProfile(const QString& storageFolder, std::function<bool(const QUrl&)> allowRequest) = 0;
    virtual QWebEngineProfile* Profile() = 0;
    // A view on the shared profile, inside parent or (window) as a window of its own; null
    // without a profile.
    virtual IBrowserView* CreateView(QWidget* parent, bool window, BrowserViewEvents events) = 0;
    // A widget that draws as the views do, through OpenGL, hidden inside parent for good: a window
    // made with it inside is made fit for the views (CWebBrowser::PrepareHostWindow).
    virtual QWidget* CreateSurfaceStandIn(QWidget* parent) = 0;
    // The engine's Chromium version ("102.0.5005.177").
    virtual QString ChromiumVersion() const = 0;
    // Starts the engine's own processes ahead of a view: a blank page on the profile, which the next
    // view inside a window takes over (its blank load over or not), or which goes
    // kBrowserPreparedPageKeptMs later when no view came. Nothing without a profile or while any page
    // is alive (a prepared one too).
    virtual void PrepareView() = 0;
    // Whether a prepared page has loaded and waits for its view.
    virtual bool HasPreparedView() const = 0;
    // The pages alive on the profile (a prepared one too). kBrowserProfileCloseAfterMs after the
    // last one has gone the profile closes, and the engine's page processes end with it; Profile() is null
    // then, and the next InitProfile opens it anew.
    virtual int PageCount() const = 0;
    // Runs after the profile has closed.
    virtual void SetProfileClosedHandler(std::function<void()> handler) = 0;
    // At the program's end: the prepared page goes, and then the profile unless a view still shows a
    // page (the engine must never see a profile go before its pages). Also done by itself at the
    // application's teardown, ahead of the engine's own.
    virtual void Release() = 0;
};

// The engine, its module opened on the first call; null (and logged once) when the module cannot
// be opened, or when the engine's helper program (QtWebEngineProcess, which Qt would end the
// process for lacking) is missing.
IBrowserEngine* GetBrowserEngine();
// Why GetBrowserEngine gave null: kBrowserEngineNotFound when the module, a library it needs or
// the helper program is missing, kBrowserEngineFailed for any other reason; 0 while it has not.
inline constexpr unsigned kBrowserEngineNotFound = 0x80070002u;
inline constexpr unsigned kBrowserEngineFailed = 0x80004005u;
unsigned GetBrowserEngineFailure();
// The engine if its module has been opened already; null otherwise (never opens it).
IBrowserEngine* GetOpenedBrowserEngine();
// Whether the engine's views draw through OpenGL (its shared context, made by the first call, is
// valid), as they do on a desktop; offscreen they draw in software. Never opens the module.
bool BrowserViewsUseOpenGL();
