// The browser engine module: Qt WebEngine behind the program's engine interface. Built as a module
// of its own and opened on first use, so that the program does not load the engine at start-up.
#include "preview/BrowserEngine.h"

#include <QContextMenuEvent>
#include <QCoreApplication>
#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QMenu>
#include <QOpenGLWidget>
#include <QPageLayout>
#include <QPointer>
#include <QPrinter>
#include <QWebEngineContextMenuRequest>
#include <QWebEngineFindTextResult>
#include <QWebEngineNewWindowRequest>
#include <QWebEnginePage>
#include <QWebEngineProfile>
#include <QWebEngineScript>
#include <QWebEngineSettings>
#include <QWebEngineUrlRequestInfo>
#include <QWebEngineUrlRequestInterceptor>
#include <QWebEngineView>
#include <QTimer>
#include <QtWebEngineCore/qtwebenginecoreglobal.h>

#include <utility>

namespace {

// Report pages read what the program allows (its own folders) and nothing from the network.
class RequestInterceptor : public QWebEngineUrlRequestInterceptor
{
public:
    RequestInterceptor(QObject* parent, std::function<bool(const QUrl&)> allow)
        : QWebEngineUrlRequestInterceptor(parent), m_allow(std::move(allow))
    {
    }

    void interceptRequest(QWebEngineUrlRequestInfo& info) override
    {
        if (!m_allow || !m_allow(info.requestUrl())) {
            qWarning("preview: refused %s", qPrintable(info.requestUrl().toDisplayString()));
            info.block(true);
        }
    }

private:
    std::function<bool(const QUrl&)> m_allow;
};

class Engine;

// The page of every view: nothing but local report pages. The engine counts them, so that it can
// close its profile once the last one has gone.
class Page : public QWebEnginePage
{
public:
    Page(Engine& engine, QWebEngineProfile* profile, QObject* parent);
    ~Page() override;

private:
    void Configure()
    {
        QWebEngineSettings* s = settings();
        s->setAttribute(QWebEngineSettings::LocalContentCanAccessRemoteUrls, false);
        // Pages need their style sheets beside them; the profile's request check keeps every read
        // inside the program's folders.
        s->setAttribute(QWebEngineSettings::LocalContentCanAccessFileUrls, true);
        s->setAttribute(QWebEngineSettings::PluginsEnabled, false);
        s->setAttribute(QWebEngineSettings::PdfViewerEnabled, false);
        s->setAttribute(QWebEngineSettings::NavigateOnDropEnabled, false);
        s->setAttribute(QWebEngineSettings::FullScreenSupportEnabled, false);
        s->setAttribute(QWebEngineSettings::ScreenCaptureEnabled, false);
        s->setAttribute(QWebEngineSettings::WebGLEnabled, false);
        s->setAttribute(QWebEngineSettings::AutoLoadIconsForPage, false);
    }

    Engine& m_engine;
};

// A view and its page; the context menu is the owner's.
class EngineView : public QWebEngineView, public IBrowserView
{
public:
    EngineView(Engine& engine, QWidget* parent, bool window, BrowserViewEvents events);

    QWidget* Widget() override { return this; }
    QWebEngineView* View() override { return this; }
    void Load(const QUrl& url) override { load(url); }
    QUrl Url() const override { return url(); }
    void SetZoomFactor(double factor) override { setZoomFactor(factor); }
    double ZoomFactor() const override { return zoomFactor(); }
    void Reload() override { reload(); }
    void SetBackgroundColor(const QColor& color) override { page()->setBackgroundColor(color); }
    void Print(QPrinter* printer) override { print(printer); }
    void PrintToPdf(const QString& path, const QPageLayout& layout, const QString& scriptFirst) override
    {
        QPointer<QWebEnginePage> target(page());
        if (scriptFirst.isEmpty()) {
            target->printToPdf(path, layout);
            return;
        }
        target->runJavaScript(scriptFirst, QWebEngineScript::ApplicationWorld, [target, path, layout](const QVariant&) {
            if (target)
                target->printToPdf(path, layout);
        });
    }
    void SetPageScriptsEnabled(bool enabled) override
    {
        page()->settings()->setAttribute(QWebEngineSettings::JavascriptEnabled, enabled);
        // Copy runs a script of the program's own in the page (Copy below), which needs the page's
        // clipboard; only where no script of the page itself runs may it have it.
        page()->settings()->setAttribute(QWebEngineSettings::JavascriptCanAccessClipboard, !enabled);
    }
    void RunScript(const QString& script) override
    {
        page()->runJavaScript(script, QWebEngineScript::ApplicationWorld);
    }
    void RunScript(const QString& script, std::function<void(const QVariant&)> result) override
    {
        page()->runJavaScript(script, QWebEngineScript::ApplicationWorld, std::move(result));
    }
    void FindText(const QString& text, bool backwards, bool caseSensitive) override
    {
        QWebEnginePage::FindFlags flags;
        if (backwards)
            flags |= QWebEnginePage::FindBackward;
        if (caseSensitive)
            flags |= QWebEnginePage::FindCaseSensitively;
        page()->findText(text, flags);
    }
    // The page's editing actions act only while the view has the keyboard; the page's own commands
    // act wherever the keyboard is (a menu chosen while the form has it).
    void Copy() override { RunScript(QStringLiteral("document.execCommand(\"Copy\")")); }
    void SelectAll() override { RunScript(QStringLiteral("document.execCommand(\"SelectAll\")")); }
    QMenu* CreateStandardContextMenu() override { return createStandardContextMenu(); }
    ContextMenuTarget LastContextMenuTarget() const override
    {
        const QWebEngineContextMenuRequest* request = lastContextMenuRequest();
        if (request == nullptr)
            return ContextMenuTarget::Page;
        if (!request->selectedText().isEmpty())
            return ContextMenuTarget::SelectedText;
        if (request->mediaType() == QWebEngineContextMenuRequest::MediaTypeImage)
            return ContextMenuTarget::Image;
        if (request->mediaType() != QWebEngineContextMenuRequest::MediaTypeNone)
            return ContextMenuTarget::Other;
        return ContextMenuTarget::Page;
    }
    QString EngineActionName(QAction* action) const override
    {
        static const std::pair<QWebEnginePage::WebAction, const char*> names[] = {
            {QWebEnginePage::Back, "back"},
            {QWebEnginePage::Forward, "forward"},
            {QWebEnginePage::Reload, "reload"},
            {QWebEnginePage::Stop, "stop"},
            {QWebEnginePage::SavePage, "saveAs"},
            {QWebEnginePage::ViewSource, "viewSource"},
            {QWebEnginePage::Copy, "copy"},
            {QWebEnginePage::Cut, "cut"},
            {QWebEnginePage::Paste, "paste"},
            {QWebEnginePage::SelectAll, "selectAll"},
            {QWebEnginePage::CopyImageToClipboard, "copyImage"},
            {QWebEnginePage::CopyImageUrlToClipboard, "copyImageLocation"},
            {QWebEnginePage::DownloadImageToDisk, "saveImageAs"},
            {QWebEnginePage::CopyLinkToClipboard, "copyLinkLocation"},
            {QWebEnginePage::DownloadLinkToDisk, "saveLinkAs"},
            {QWebEnginePage::OpenLinkInNewWindow, "openLinkInNewWindow"},
            {QWebEnginePage::OpenLinkInNewTab, "openLinkInNewTab"},
            {QWebEnginePage::InspectElement, "inspectElement"},
        };
        for (const auto& [webAction, name] : names) {
            if (pageAction(webAction) == action)
                return QString::fromLatin1(name);
        }
        return QString();
    }

protected:
    void contextMenuEvent(QContextMenuEvent* event) override
    {
        if (m_events.contextMenu)
            m_events.contextMenu(event->globalPos());
    }

private:
    void Connect();

    Engine& m_engine;
    BrowserViewEvents m_events;
};

// Removes the folder and then up to `emptyParents` of its parents that are left empty.
void RemoveEngineFolder(const QString& folder, int emptyParents)
{
    QDir dir(folder);
    if (!dir.exists() || !dir.removeRecursively())
        return;
    for (int up = 0; up < emptyParents && dir.cdUp(); ++up) {
        if (!dir.isEmpty() || !QDir().rmdir(dir.path()))
            break;
    }
}

class Engine : public IBrowserEngine
{
public:
    bool InitProfile(const QString& storageFolder, std::function<bool(const QUrl&)> allowRequest) override
    {
        if (m_pProfile != nullptr)
            return true;
        // One storage folder for the program, as the engine loses writes when two profiles share one.
        if (!QDir().mkpath(storageFolder)) {
            qWarning("cannot create the browser's storage folder %s", qPrintable(storageFolder));
            return false;
        }
        QFile::setPermissions(storageFolder, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        if (m_pPrepared == nullptr) {
            m_pPrepared = new QObject(QCoreApplication::instance());
            m_pCloseTimer = new QTimer(m_pPrepared);
            m_pCloseTimer->setSingleShot(true);
            QObject::connect(m_pCloseTimer, &QTimer::timeout, m_pCloseTimer, [this] { CloseProfile(); });
            m_pSpareTimer = new QTimer(m_pPrepared);
            m_pSpareTimer->setSingleShot(true);
            QObject::connect(m_pSpareTimer, &QTimer::timeout, m_pSpareTimer, [this] { DropPreparedPage(); });
        }
        auto* profile = new QWebEngineProfile(QStringLiteral("Halvorn"), QCoreApplication::instance());
        // A named profile starts in a folder of the engine's own choice, in the user's data folder,
        // before it can be told where it lives: that folder goes again, with the folders the engine
        // made for it, which hold nothing else.
        const QString engineDefault = profile->persistentStoragePath();
        profile->setPersistentStoragePath(storageFolder);
        if (QDir::cleanPath(engineDefault) != QDir::cleanPath(storageFolder))
            RemoveEngineFolder(engineDefault, 2);
        profile->setCachePath(storageFolder + QStringLiteral("/Cache"));
        profile->setHttpCacheType(QWebEngineProfile::MemoryHttpCache);
        profile->setPersistentCookiesPolicy(QWebEngineProfile::NoPersistentCookies);
        profile->setSpellCheckEnabled(false);
        profile->setUrlRequestInterceptor(new RequestInterceptor(profile, std::move(allowRequest)));
        m_pProfile = profile;
        if (!m_bReleaseAtExit) {
            // The engine's own end comes with the application's (a routine of the same kind, set up
            // with the profile just made): registered after it, this one runs first, so whatever
            // is left goes while the engine still runs, the pages before their profile.
            m_bReleaseAtExit = true;
            qAddPostRoutine(&Engine::ReleaseAtExit);
        }
        // A profile opened for a view that never came closes as one whose views have gone.
        if (m_nPages == 0)
            m_pCloseTimer->start(kBrowserProfileCloseAfterMs);
        return true;
    }
    QWebEngineProfile* Profile() override { return m_pProfile; }
    IBrowserView* CreateView(QWidget* parent, bool window, BrowserViewEvents events) override
    {
        if (m_pProfile == nullptr)
            return nullptr;
        return new EngineView(*this, parent, window, std::move(events));
    }
    QWidget* CreateSurfaceStandIn(QWidget* parent) override
    {
        // Never shown, it makes no graphics context of its own.
        auto* standIn = new QOpenGLWidget(parent);
        standIn->hide();
        return standIn;
    }
    QString ChromiumVersion() const override { return QString::fromLatin1(qWebEngineChromiumVersion()); }
    void PrepareView() override
    {
        // With a page alive the engine runs already.
        if (m_pProfile == nullptr || m_nPages != 0)
            return;
        // The first page starts the engine's browser side, its blank load a page process.
        m_pSparePage = new Page(*this, m_pProfile, m_pPrepared);
        QObject::connect(m_pSparePage, &QWebEnginePage::loadFinished, m_pSparePage, [this] { m_bSpareLoaded = true; });
        m_pSparePage->load(QUrl(QStringLiteral("about:blank")));
        m_pSpareTimer->start(kBrowserPreparedPageKeptMs);
    }
    bool HasPreparedView() const override { return m_pSparePage != nullptr && m_bSpareLoaded; }
    int PageCount() const override { return m_nPages; }
    void SetProfileClosedHandler(std::function<void()> handler) override { m_profileClosed = std::move(handler); }
    void Release() override
    {
        DropPreparedPage();
        if (m_pCloseTimer != nullptr)
            m_pCloseTimer->stop();
        // A page still shown keeps its profile; it goes with the page's window.
        if (m_nPages == 0)
            CloseProfile();
    }

    // The prepared page for a view inside a window, its blank load over or not; null when there is
    // none.
    QWebEnginePage* TakePreparedPage(bool window)
    {
        if (window || m_pSparePage == nullptr)
            return nullptr;
        QWebEnginePage* page = m_pSparePage;
        QObject::disconnect(page, &QWebEnginePage::loadFinished, page, nullptr);
        m_pSparePage = nullptr;
        m_bSpareLoaded = false;
        m_pSpareTimer->stop();
        return page;
    }

    void PageMade()
    {
        ++m_nPages;
        if (m_pCloseTimer != nullptr)
            m_pCloseTimer->stop();
    }
    void PageGone()
    {
        --m_nPages;
        if (m_nPages == 0 && m_pCloseTimer != nullptr && !QCoreApplication::closingDown())
            m_pCloseTimer->start(kBrowserProfileCloseAfterMs);
    }

private:
    static void ReleaseAtExit();

    // A prepared page nobody took: the engine's processes are not kept for a report that did not come.
    void DropPreparedPage()
    {
        if (m_pSpareTimer != nullptr)
            m_pSpareTimer->stop();
        delete m_pSparePage.data();
        m_pSparePage = nullptr;
        m_bSpareLoaded = false;
    }

    void CloseProfile()
    {
        // The page's own teardown ends after its count went down: the profile goes from the event
        // loop, never under a page.
        if (m_nPages != 0 || m_pProfile == nullptr)
            return;
        delete m_pProfile.data();
        m_pProfile = nullptr;
        if (m_profileClosed)
            m_profileClosed();
    }

    QPointer<QWebEngineProfile> m_pProfile;
    QObject* m_pPrepared = nullptr;
    QPointer<QTimer> m_pCloseTimer;
    QPointer<QTimer> m_pSpareTimer;
    QPointer<QWebEnginePage> m_pSparePage;
    std::function<void()> m_profileClosed;
    int m_nPages = 0;
    bool m_bSpareLoaded = false;
    bool m_bReleaseAtExit = false;
};

Engine& TheEngine()
{
    static Engine engine;
    return engine;
}

void Engine::ReleaseAtExit() { TheEngine().Release(); }

Page::Page(Engine& engine, QWebEngineProfile* profile, QObject* parent)
    : QWebEnginePage(profile, parent), m_engine(engine)
{
    m_engine.PageMade();
    Configure();
}

Page::~Page() { m_engine.PageGone(); }

EngineView::EngineView(Engine& engine, QWidget* parent, bool window, BrowserViewEvents events)
    : QWebEngineView(parent), m_engine(engine), m_events(std::move(events))
{
    QWebEnginePage* page = engine.TakePreparedPage(window);
    if (page != nullptr)
        page->setParent(this);
    else
        page = new Page(engine, engine.Profile(), this);
    setPage(page);
    setAcceptDrops(false);
    if (window) {
        setWindowFlag(Qt::Window);
        setAttribute(Qt::WA_DeleteOnClose);
    }
    Connect();
}

void EngineView::Connect()
{
    // A prepared page taken while its blank load runs reports one load, ending with the view's
    // first page: the engine merges the two.
    connect(this, &QWebEngineView::loadStarted, this, [this] {
        if (m_events.loadStarted)
            m_events.loadStarted();
    });
    connect(this, &QWebEngineView::loadFinished, this, [this](bool ok) {
        if (m_events.loadFinished)
            m_events.loadFinished(ok);
    });
    connect(this, &QWebEngineView::titleChanged, this, [this](const QString& title) {
        if (m_events.titleChanged)
            m_events.titleChanged(title);
    });
    connect(this, &QWebEngineView::printFinished, this, [this](bool success) {
        if (m_events.printFinished)
            m_events.printFinished(success);
    });
    QWebEnginePage* page = this->page();
    connect(page, &QWebEnginePage::pdfPrintingFinished, this, [this](const QString& path, bool success) {
        if (m_events.pdfFinished)
            m_events.pdfFinished(path, success);
    });
    connect(page, &QWebEnginePage::findTextFinished, this, [this](const QWebEngineFindTextResult& result) {
        if (m_events.findFinished)
            m_events.findFinished(result.activeMatch(), result.numberOfMatches());
    });
    connect(page, &QWebEnginePage::newWindowRequested, this, [this](QWebEngineNewWindowRequest& request) {
        const QUrl url = request.requestedUrl();
        // A link the user follows to the web opens in the user's own browser.
        if (request.isUserInitiated() && url.toString().startsWith(QLatin1String("https:"))) {
            QDesktopServices::openUrl(url);
            return;
        }
        // The new window's context menu is this view's owner's, as its other events are not.
        BrowserViewEvents popupEvents;
        popupEvents.contextMenu = m_events.contextMenu;
        auto* window = new EngineView(m_engine, parentWidget() ? parentWidget() : this, true, std::move(popupEvents));
        const QRect geometry = request.requestedGeometry();
        window->resize(geometry.isValid() && !geometry.isEmpty() ? geometry.size() : QSize(800, 600));
        request.openIn(window->page());
        window->show();
        if (m_events.windowOpened)
            m_events.windowOpened(window);
    });
}

}  // namespace

extern "C" Q_DECL_EXPORT IBrowserEngine* HalvornCreateBrowserEngine() { return &TheEngine(); }
