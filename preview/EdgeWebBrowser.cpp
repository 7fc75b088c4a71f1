#include "preview/EdgeWebBrowser.h"

#include "platform/afx/MessageBox.h"
#include "platform/os/MemoryReuse.h"
#include "preview/BrowserEngine.h"
#include "preview/core/PreviewStrings.h"
#include "preview/core/BrowserCommands.h"
#include "preview/core/BrowserUrls.h"
#include "preview/core/PdfSettings.h"
#include "services/DataFolders.h"
#include "ui/AcceleratorTable.h"
#include "ui/DarkModeTools.h"
#include "ui/FileDialogs.h"
#include "ui/MessageBoxes.h"

#include <QApplication>
#include <QCheckBox>
#include <QContextMenuEvent>
#include <QCoreApplication>
#include <QDesktopServices>
#include <QDialog>
#include <QDir>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QIcon>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMutex>
#include <QPageLayout>
#include <QPageSize>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QRegularExpression>
#include <QScreen>
#include <QStandardPaths>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>
#include <QVariant>

#include <utility>

namespace preview_detail {
namespace {

// Runs one deferred function; the event owns it, so a function still queued when the window goes
// is freed with the event.
class CRunAsyncEvent : public QEvent
{
public:
    explicit CRunAsyncEvent(std::function<void()> function)
        : QEvent(static_cast<QEvent::Type>(QEvent::User + 0x7C)), m_function(std::move(function))
    {
    }
    std::function<void()> m_function;
};

constexpr QEvent::Type kRunAsyncEvent = static_cast<QEvent::Type>(QEvent::User + 0x7C);


CString FormatFailure(const QString& text, unsigned code)
{
    CString message;
    message.Format(u"%s (0x%08X)", text, code);
    return message;
}

}  // namespace
}  // namespace preview_detail

using namespace preview_detail;

QStringList CWebBrowser::AllowedFolders()
{
    QStringList folders;
    // Pages are made in the per-user data folder (private to the user), never in the shared
    // system temporary folder, where anyone may leave a file for a page to read.
    for (const CString& folder : {GetAppDataFolder(), GetCommonAppDataFolder()}) {
        if (!folder.IsEmpty())
            folders.append(folder.ToQString());
    }
    return folders;
}

QWebEngineProfile* CWebBrowser::GetProfile()
{
    IBrowserEngine* engine = GetBrowserEngine();
    if (engine == nullptr)
        return nullptr;
    // One storage folder for the program, as the engine loses writes when two profiles share one;
    // the engine's files are no data of the user's: they live in the cache folder.
    const QString storage = QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation)
        + QStringLiteral("/Halvorn/QtWebEngine");
    const bool ready = engine->InitProfile(storage, [](const QUrl& url) { return IsPreviewUrlAllowed(url, AllowedFolders()); });
    static const bool closedHandlerSet = [engine] {
        // What the engine freed is handed back at once: the allocator keeps a lot for reuse.
        engine->SetProfileClosedHandler([] { MemoryReuse::GiveBackFreeMemory(); });
        return true;
    }();
    Q_UNUSED(closedHandlerSet);
    return ready ? engine->Profile() : nullptr;
}

IBrowserView* CWebBrowser::MakeView(QWidget* parent, bool window)
{
    if (GetProfile() == nullptr)
        return nullptr;
    BrowserViewEvents events;
    events.contextMenu = [this](const QPoint& globalPos) { OnContextMenu(globalPos); };
    if (!window) {
        events.loadStarted = [this] { m_bNavigating = true; };
        events.loadFinished = [this](bool ok) { OnNavigationCompleted(ok); };
        events.titleChanged = [this](const QString& title) {
            m_strDocumentTitle = CString(title);
            RunCallback(CallbackTitleChanged);
        };
        events.pdfFinished = [this](const QString& path, bool success) { FinishPdf(path, success); };
        events.printFinished = [this](bool success) {
            m_pPrinter.reset();
            if (!success)
                AfxMessageBox(LoadPreviewString(IDS_PREVIEW_PRINT_FAILED), MB_ICONERROR);
        };
        events.findFinished = [this](int activeMatch, int numberOfMatches) {
            if (m_pFindCount != nullptr) {
                if (m_pFindText != nullptr && m_pFindText->text().isEmpty())
                    m_pFindCount->clear();
                else if (numberOfMatches == 0)
                    m_pFindCount->setText(LoadPreviewString(IDS_PREVIEW_FIND_NONE));
                else
                    m_pFindCount->setText(LoadPreviewString(IDS_PREVIEW_FIND_COUNT).arg(activeMatch).arg(numberOfMatches));
            }
            emit findFinished(activeMatch, numberOfMatches);
        };
        events.windowOpened = [this](QWidget* popup) { m_popups.emplace_back(popup); };
    }
    IBrowserView* view = GetBrowserEngine()->CreateView(parent, window, std::move(events));
    if (view != nullptr && !m_bScriptsEnabled)
        view->SetPageScriptsEnabled(false);
    return view;
}

CWebBrowser::CWebBrowser()
{
    m_callbacks[CallbackReady] = nullptr;
    m_callbacks[CallbackNavigationCompleted] = nullptr;
    setAttribute(Qt::WA_DeleteOnClose, false);
    // The page's keys go by the browser's own key table, never through the window's.
    CAcceleratorTable::LeaveKeysTo(this);
}

CWebBrowser::~CWebBrowser()
{
    for (const QPointer<QWidget>& popup : m_popups) {
        if (popup)
            delete popup.data();
    }
    CloseWebView();
    ReleaseContextMenuItems();
}

QWebEngineView* CWebBrowser::GetView() const { return m_pView != nullptr ? m_pView->View() : nullptr; }

void CWebBrowser::PrepareHostWindow(QWidget* window)
{
    static const char* const kStandIn = "BrowserSurfaceStandIn";
    // Offscreen the views draw in software and need nothing of the window (nor is the engine opened).
    if (window == nullptr || window->findChild<QWidget*>(QLatin1String(kStandIn), Qt::FindDirectChildrenOnly) != nullptr ||
        !BrowserViewsUseOpenGL())
        return;
    IBrowserEngine* engine = GetBrowserEngine();
    if (engine == nullptr)
        return;
    // Qt gives a window the surface that the widgets inside it need when it makes the native window,
    // hidden ones too: a widget that draws as the views do stands in for the view to come.
    engine->CreateSurfaceStandIn(window)->setObjectName(QLatin1String(kStandIn));
}

bool CWebBrowser::CreateWindowAt(const QRect& rect, QWidget* parent)
{
    if (parent == nullptr)
        return false;
    // Before it goes into its parent: in a window not yet shown it prepares that window; into a
    // shown one it changes nothing the view would not.
    PrepareHostWindow(this);
    // A browser already placed in a pane's layout stays there: the layout gives it the pane's
    // rectangle and follows every resize. Commands still go to the parent given here.
    QWidget* holder = parentWidget();
    const bool laidOut = holder != nullptr && holder->layout() != nullptr && holder->layout()->indexOf(this) >= 0;
    if (!laidOut) {
        setParent(parent);
        setGeometry(rect);
    }
    m_pParent = parent;
    // The empty window shows the look's background until the page paints.
    setAutoFillBackground(true);
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, DarkModeTools::IsDarkMode() ? QColor(36, 36, 36) : QApplication::palette().color(QPalette::Base));
    setPalette(palette);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    show();
    return true;
}

bool CWebBrowser::CreateAsync(const QRect& rect, QWidget* parent, std::function<void()> onReady)
{
    if (!CreateWindowAt(rect, parent))
        return false;
    m_callbacks[CallbackReady] = std::move(onReady);
    InitializeEnvironment();
    return true;
}

namespace preview_detail {
namespace {

// Runs an action once, on the turn of the event loop after the first paint of the window that holds
// the widget (that paint then reaches the screen first). The window is looked up at the paint, as the
// widget may be placed into another one after this starts. Owned by the widget, so the action dies
// with it.
class AfterFirstPaint : public QObject
{
public:
    AfterFirstPaint(QWidget* widget, std::function<void()> action)
        : QObject(widget), m_pWidget(widget), m_action(std::move(action))
    {
        QCoreApplication::instance()->installEventFilter(this);
    }

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Paint && watched->isWidgetType() && !m_bPainted &&
            static_cast<QWidget*>(watched)->window() == m_pWidget->window()) {
            m_bPainted = true;
            QCoreApplication::instance()->removeEventFilter(this);
            QTimer::singleShot(0, this, [this] {
                const std::function<void()> action = std::move(m_action);
                deleteLater();
                action();
            });
        }
        return false;
    }

private:
    QWidget* m_pWidget;
    std::function<void()> m_action;
    bool m_bPainted = false;
};

}  // namespace
}  // namespace preview_detail

bool CWebBrowser::CreateAfterShown(const QRect& rect, QWidget* parent, std::function<void()> onReady)
{
    if (!CreateWindowAt(rect, parent))
        return false;
    m_callbacks[CallbackReady] = std::move(onReady);
    // The engine's processes start while the window builds the rest of its form.
    PrepareEngine();
    new AfterFirstPaint(this, [this] { InitializeEnvironment(); });
    return true;
}

namespace preview_detail {
namespace {

bool g_bPreparationAllowed = false;

// Counts the pointer's rest on a widget: entering starts it, leaving or a press ends it.
class PointerRest : public QObject
{
public:
    explicit PointerRest(QWidget* widget) : QObject(widget)
    {
        m_timer.setSingleShot(true);
        m_timer.setInterval(CWebBrowser::kPointerRestMs);
        connect(&m_timer, &QTimer::timeout, this, [] { CWebBrowser::PrepareEngine(); });
        widget->installEventFilter(this);
    }

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        switch (event->type()) {
        case QEvent::Enter: m_timer.start(); break;
        case QEvent::Leave:
        case QEvent::Hide:
        case QEvent::MouseButtonPress: m_timer.stop(); break;
        default: break;
        }
        return QObject::eventFilter(watched, event);
    }

private:
    QTimer m_timer;
};

}  // namespace
}  // namespace preview_detail

void CWebBrowser::AllowEnginePreparation()
{
#if defined(HALVORN_SANITIZED)
    // Chromium does not run in a sanitized process: there the engine opens only for a report.
    g_bPreparationAllowed = false;
#else
    g_bPreparationAllowed = true;
#endif
}

void CWebBrowser::PrepareEngine()
{
    if (!g_bPreparationAllowed || GetProfile() == nullptr)
        return;
    GetBrowserEngine()->PrepareView();
}

void CWebBrowser::PrepareEngineWhenPointerRests(QWidget* widget)
{
    if (widget != nullptr)
        new PointerRest(widget);
}

void CWebBrowser::ReleaseEngine()
{
    g_bPreparationAllowed = false;
    if (IBrowserEngine* engine = GetOpenedBrowserEngine())
        engine->Release();
}

bool CWebBrowser::IsEnginePrepared()
{
    // Asking the engine would open it.
    const IBrowserEngine* engine = GetOpenedBrowserEngine();
    return engine != nullptr && engine->HasPreparedView();
}

int CWebBrowser::GetEnginePageCount()
{
    const IBrowserEngine* engine = GetOpenedBrowserEngine();
    return engine != nullptr ? engine->PageCount() : 0;
}

bool CWebBrowser::IsEngineProfileOpen()
{
    IBrowserEngine* engine = GetOpenedBrowserEngine();
    return engine != nullptr && engine->Profile() != nullptr;
}

bool CWebBrowser::Create(const QRect& rect, QWidget* parent)
{
    if (!CreateWindowAt(rect, parent))
        return false;
    InitializeEnvironment();
    return true;
}

void CWebBrowser::InitializeEnvironment()
{
    CloseWebView();
    m_pView = MakeView(this, false);
    if (m_pView == nullptr) {
        // The engine cannot start without its module, its helper program or its storage: the
        // window stays empty but usable.
        const unsigned failure = GetOpenedBrowserEngine() == nullptr ? GetBrowserEngineFailure() : kBrowserEngineFailed;
        const bool notFound = failure == kBrowserEngineNotFound;
        ShowUnownedMessageBox(
            FormatFailure(LoadPreviewString(notFound ? IDS_PREVIEW_NO_ENGINE : IDS_PREVIEW_NO_ENVIRONMENT),
                          notFound ? kBrowserEngineNotFound : kBrowserEngineFailed),
            CString(LoadPreviewString(IDS_PREVIEW_FAILURE_CAPTION)), MB_OK | MB_ICONERROR);
        return;
    }
    ApplyPageBackground();
    static_cast<QVBoxLayout*>(layout())->addWidget(m_pView->Widget(), 1);
    m_pView->Widget()->show();
    WatchForKeys(m_pView->Widget());
    if (m_callbacks[CallbackReady])
        RunAsync(m_callbacks[CallbackReady]);
}

void CWebBrowser::CloseWebView()
{
    if (m_pView == nullptr)
        return;
    IBrowserView* view = m_pView;
    m_pView = nullptr;
    delete view->Widget();
    m_bNavigating = false;
}

void CWebBrowser::OnNavigationCompleted(bool ok)
{
    m_bNavigating = false;
    if (m_pView != nullptr && m_pView->ZoomFactor() != m_dZoomFactor)
        m_pView->SetZoomFactor(m_dZoomFactor);
    if (!ok)
        qWarning("preview: the page %s did not load", qPrintable(m_pView ? m_pView->Url().toDisplayString() : QString()));
    // The callback belongs to the navigation that has just ended: a reload later (Refresh after
    // Print) must not print again.
    RunAsync(std::exchange(m_callbacks[CallbackNavigationCompleted], nullptr));
}

void CWebBrowser::RunCallback(CallbackKind kind)
{
    const auto found = m_callbacks.find(kind);
    if (found != m_callbacks.end() && found->second)
        RunAsync(found->second);
}

void CWebBrowser::SetCallback(CallbackKind kind, std::function<void()> callback) { m_callbacks[kind] = std::move(callback); }

void CWebBrowser::RunAsync(std::function<void()> function)
{
    if (function)
        QCoreApplication::postEvent(this, new CRunAsyncEvent(std::move(function)));
}

bool CWebBrowser::event(QEvent* event)
{
    if (event->type() == kRunAsyncEvent) {
        auto* run = static_cast<CRunAsyncEvent*>(event);
        const std::function<void()> function = std::move(run->m_function);
        run->m_function = nullptr;
        if (function)
            function();
        return true;
    }
    return QWidget::event(event);
}

void CWebBrowser::Navigate(const CString& url, std::function<void()> onCompleted)
{
    if (m_pView == nullptr)
        return;
    m_callbacks[CallbackNavigationCompleted] = std::move(onCompleted);
    m_bPageRequested = true;
    ApplyPageBackground();
    StartNavigation([this, &url] { m_pView->Load(QUrl(NormaliseUrl(url).ToQString())); });
}

void CWebBrowser::StartNavigation(const std::function<void()>& start)
{
    // The engine reports the start only later: a caller that waits for the page must not find it
    // loaded in between.
    m_bNavigating = true;
    // A zoom of the user's own (Ctrl and the wheel) counts as much as one the host set.
    m_dZoomFactor = m_pView->ZoomFactor();
    start();
}

CString CWebBrowser::GetLocationURL() const
{
    if (m_pView == nullptr)
        return CString();
    const QString url = m_pView->Url().toString(QUrl::FullyEncoded);
    return url == QLatin1String("about:blank") ? CString() : CString(url);
}

void CWebBrowser::ShowSectionAtTop(const QString& id)
{
    static const QRegularExpression plainId(QStringLiteral("^[A-Za-z0-9_-]+$"));
    if (m_pView == nullptr || !plainId.match(id).hasMatch())
        return;
    // The engine scrolls to a fragment only as far as the page goes: the room it lacks is added
    // below the page, made anew for each section asked for.
    static const char* const kScript = R"JS((function (id) {
  var target = document.getElementById(id);
  if (!target || !document.body) return false;
  var room = document.getElementById('halvorn-section-room');
  if (room) room.style.height = '0px';
  var below = document.documentElement.scrollHeight - (target.getBoundingClientRect().top + window.scrollY);
  var missing = window.innerHeight - below;
  if (missing > 0) {
    if (!room) {
      room = document.createElement('div');
      room.id = 'halvorn-section-room';
      document.body.appendChild(room);
    }
    room.style.height = Math.ceil(missing) + 'px';
  }
  target.scrollIntoView();
  return true;
})('%1'))JS";
    m_pView->RunScript(QString::fromLatin1(kScript).arg(id));
}

void CWebBrowser::SetZoomFactor(double factor)
{
    if (m_pView == nullptr)
        return;
    m_dZoomFactor = factor;
    m_pView->SetZoomFactor(factor);
}

double CWebBrowser::GetZoomFactor() const { return m_pView != nullptr ? m_pView->ZoomFactor() : 1.0; }

void CWebBrowser::Zoom(bool zoomIn)
{
    if (m_pView == nullptr)
        return;
    double factor = m_pView->ZoomFactor();
    // Compare with a little slack: the engine gives the factor back as a float.
    if (zoomIn && factor <= 3.75 + 1e-6)
        factor += 0.25;
    else if (!zoomIn && factor >= 0.75 - 1e-6)
        factor -= 0.25;
    SetZoomFactor(factor);
}

void CWebBrowser::Reload()
{
    // Without a page the engine has nothing to reload and would never report an end.
    if (m_pView != nullptr && !m_pView->Url().isEmpty())
        StartNavigation([this] { m_pView->Reload(); });
}

namespace {
std::function<bool(QPrinter&, QWidget*)>& PrintDialogRunner()
{
    static std::function<bool(QPrinter&, QWidget*)> runner;
    return runner;
}
}  // namespace

void CWebBrowser::SetPrintDialogRunner(std::function<bool(QPrinter&, QWidget*)> runner)
{
    PrintDialogRunner() = std::move(runner);
}

bool CWebBrowser::Print()
{
    if (m_pView == nullptr || m_pPrinter)
        return true;
    auto printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
    const PdfSettings settings = PdfSettings::Load();
    printer->setPageSize(QPageSize(settings.paperSize == 1 ? QPageSize::Letter : QPageSize::A4));
    printer->setPageOrientation(settings.IsLandscape() ? QPageLayout::Landscape : QPageLayout::Portrait);
    printer->setPageMargins(QMarginsF(settings.marginLeft, settings.marginTop, settings.marginRight, settings.marginBottom),
                            QPageLayout::Millimeter);
    bool accepted = false;
    if (PrintDialogRunner()) {
        accepted = PrintDialogRunner()(*printer, this);
    } else {
        QPrintDialog dialog(printer.get(), this);
        accepted = dialog.exec() == QDialog::Accepted;
    }
    if (!accepted)
        return true;
    // A PDF file from the engine itself: the printer path would make every page a picture.
    if (printer->outputFormat() == QPrinter::PdfFormat && !printer->outputFileName().isEmpty()) {
        WritePdf(printer->outputFileName(), printer->pageLayout(), settings.scale, false);
        return true;
    }
    m_pPrinter = std::move(printer);
    m_pView->Print(m_pPrinter.get());
    return true;
}

namespace {

QPageLayout PdfPageLayout(const PdfSettings& settings, bool landscape)
{
    return QPageLayout(QPageSize(settings.paperSize == 1 ? QPageSize::Letter : QPageSize::A4),
                       landscape ? QPageLayout::Landscape : QPageLayout::Portrait,
                       QMarginsF(settings.marginLeft, settings.marginTop, settings.marginRight, settings.marginBottom),
                       QPageLayout::Millimeter, QMarginsF(0, 0, 0, 0));
}

// The width of the page's widest table at its narrowest, every cell wrapped as far as its words
// allow (the body squeezed to nothing for the moment of the measurement), with the body's margins,
// in CSS pixels; 0 for a page without tables.
const char kNarrowestTablesScript[] =
    "(function(){var b=document.body;if(!b)return 0;var kept=b.style.cssText;"
    "b.style.setProperty('width','0px','important');b.style.setProperty('min-width','0px','important');"
    "var w=0,t=document.getElementsByTagName('table');"
    "for(var i=0;i<t.length;i++){w=Math.max(w,t[i].getBoundingClientRect().width);}"
    "var c=getComputedStyle(b);"
    "w+=parseFloat(c.marginLeft)+parseFloat(c.marginRight)+parseFloat(c.paddingLeft)+parseFloat(c.paddingRight);"
    "b.style.cssText=kept;return t.length?w:0;})()";

}  // namespace

void CWebBrowser::PrintToPDF(const CString& path, bool openWhenDone, bool landscapeWhenWide)
{
    if (m_pView == nullptr)
        return;
    const PdfSettings settings = PdfSettings::Load();
    if (!landscapeWhenWide || settings.IsLandscape()) {
        WritePdf(path.ToQString(), PdfPageLayout(settings, settings.IsLandscape()), settings.scale, openWhenDone);
        return;
    }
    // A table wider than the portrait page would be shrunk to fit it: such a page goes landscape.
    QPointer<CWebBrowser> self(this);
    const QString file = path.ToQString();
    m_pView->RunScript(QString::fromLatin1(kNarrowestTablesScript), [self, file, settings, openWhenDone](const QVariant& width) {
        if (!self || self->m_pView == nullptr)
            return;
        const bool landscape = settings.LandscapeFor(width.toDouble());
        self->WritePdf(file, PdfPageLayout(settings, landscape), settings.scale, openWhenDone);
    });
}

void CWebBrowser::WritePdf(const QString& file, const QPageLayout& layout, int scale, bool openWhenDone)
{
    if (m_pView == nullptr)
        return;
    const bool scaled = scale != 100;
    m_pendingPdf.push_back({file, openWhenDone, scaled});
    if (!scaled) {
        m_pView->PrintToPdf(file, layout, QString());
        return;
    }
    // The engine has no print scale of its own: the page is zoomed for print only while it is written.
    const QString script = QStringLiteral(
                               "(function(){var s=document.getElementById('halvorn-pdf-scale');"
                               "if(!s){s=document.createElement('style');s.id='halvorn-pdf-scale';"
                               "(document.head||document.documentElement).appendChild(s);}"
                               "s.textContent='@media print{html{zoom:%1}}';})()")
                               .arg(scale / 100.0, 0, 'f', 2);
    m_pView->PrintToPdf(file, layout, script);
}

void CWebBrowser::FinishPdf(const QString& path, bool success)
{
    PendingPdf done{path, false, false};
    for (auto it = m_pendingPdf.begin(); it != m_pendingPdf.end(); ++it) {
        if (it->path == path) {
            done = *it;
            m_pendingPdf.erase(it);
            break;
        }
    }
    if (done.scaled && m_pView != nullptr) {
        m_pView->RunScript(
            QStringLiteral("(function(){var s=document.getElementById('halvorn-pdf-scale');if(s)s.remove();})()"));
    }
    if (!success || !QFileInfo(path).isFile()) {
        success = false;
        AfxMessageBox(LoadPreviewString(IDS_PREVIEW_PDF_FAILED).arg(QDir::toNativeSeparators(path)), MB_ICONERROR);
    } else if (done.open) {
        QDesktopServices::openUrl(QUrl::fromLocalFile(path));
    }
    emit pdfFinished(path, success);
}

void CWebBrowser::ShowFullScreen(const CString& url)
{
    if (m_pView == nullptr)
        return;
    const QUrl target = url.IsEmpty() ? m_pView->Url() : QUrl(NormaliseUrl(url).ToQString());
    // Our own window rather than a script, so that no address is ever pasted into script text.
    IBrowserView* window = MakeView(this, true);
    if (window == nullptr)
        return;
    QScreen* screen = this->screen() ? this->screen() : QApplication::primaryScreen();
    if (screen != nullptr)
        window->Widget()->setGeometry(screen->geometry().adjusted(10, 10, -10, -10));
    window->Load(target);
    window->Widget()->show();
    m_popups.emplace_back(window->Widget());
}

void CWebBrowser::SetScriptsEnabled(bool enabled)
{
    m_bScriptsEnabled = enabled;
    if (m_pView != nullptr)
        m_pView->SetPageScriptsEnabled(enabled);
}

void CWebBrowser::DisableContextMenu()
{
    m_bContextMenuDisabled = true;
    if (m_pView != nullptr)
        m_pView->Widget()->setContextMenuPolicy(Qt::NoContextMenu);
}

void CWebBrowser::SetPreferredColorScheme(int scheme)
{
    m_nColorScheme = scheme;
    ApplyPageBackground();
}

void CWebBrowser::ApplyPageBackground()
{
    // The engine of this platform has no preferred-scheme setting for pages. The empty view takes
    // the scheme, so that a dark host shows no white flash; a page gets white paper under it, as it
    // prints, since its style sheet may give its text no colour of its own.
    if (m_pView == nullptr)
        return;
    const bool dark = m_nColorScheme == ColorSchemeDark || (m_nColorScheme == ColorSchemeAuto && DarkModeTools::IsDarkMode());
    m_pView->SetBackgroundColor(dark && !m_bPageRequested ? QColor(36, 36, 36) : QColor(Qt::white));
}

std::wstring CWebBrowser::GetTargetCompatibleBrowserVersion()
{
    IBrowserEngine* engine = GetBrowserEngine();
    return engine != nullptr ? VersionAfterSecondDot(CString(engine->ChromiumVersion())).ToStdWString() : std::wstring();
}

// --- keys ------------------------------------------------------------------------------------------

void CWebBrowser::AddAcceleratorKeyPressedHandler() { m_bAcceleratorKeys = true; }

QWidget* CWebBrowser::CommandTarget() const
{
    // A parent that only holds a dialog's controls (its client area) handles no commands: they go
    // to the dialog, as to the parent window of a dialog's control.
    QWidget* target = m_pParent;
    while (target != nullptr && !target->isWindow() && qobject_cast<QDialog*>(target) == nullptr)
        target = target->parentWidget();
    return target;
}

namespace preview_detail {
namespace {

// Ctrl+F: the page's own find bar.
bool IsFindKey(const QKeyEvent* key)
{
    return key->key() == Qt::Key_F
        && (key->modifiers() & (Qt::ControlModifier | Qt::ShiftModifier | Qt::AltModifier | Qt::MetaModifier))
               == Qt::ControlModifier;
}

}  // namespace
}  // namespace preview_detail

void CWebBrowser::WatchForKeys(QObject* object)
{
    object->installEventFilter(this);
    for (QObject* child : object->children()) {
        if (child->isWidgetType())
            WatchForKeys(child);
    }
}

bool CWebBrowser::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::ChildAdded && m_pView != nullptr) {
        // The engine makes the widget that takes the keys once the page exists.
        auto* added = static_cast<QChildEvent*>(event)->child();
        if (added != nullptr && added->isWidgetType())
            WatchForKeys(added);
    } else if (event->type() == QEvent::KeyPress || event->type() == QEvent::ShortcutOverride) {
        auto* key = static_cast<QKeyEvent*>(event);
        if (event->type() == QEvent::ShortcutOverride) {
            // Claim the program's keys before any shortcut of the window sees them.
            bool handled = false;
            const Qt::KeyboardModifiers mods = key->modifiers();
            GetAcceleratorKeyCommand(key->key(), mods & Qt::ControlModifier, mods & Qt::ShiftModifier,
                                     mods & (Qt::AltModifier | Qt::MetaModifier), m_nHostKind, handled);
            // The find key belongs to the page, as its own browser would have it: a window's Find
            // command sends the key here, and a shortcut of the window would send it back again.
            if ((m_bAcceleratorKeys && handled) || IsFindKey(key)) {
                event->accept();
                return true;
            }
            return false;
        }
        if (HandleViewKey(key))
            return true;
    }
    return QWidget::eventFilter(watched, event);
}

bool CWebBrowser::HandleViewKey(QKeyEvent* key)
{
    const Qt::KeyboardModifiers mods = key->modifiers();
    const bool ctrl = mods & Qt::ControlModifier;
    const bool shift = mods & Qt::ShiftModifier;
    const bool alt = mods & (Qt::AltModifier | Qt::MetaModifier);
    if (m_bAcceleratorKeys) {
        bool handled = false;
        const UINT command = GetAcceleratorKeyCommand(key->key(), ctrl, shift, alt, m_nHostKind, handled);
        if (handled) {
            key->accept();
            // A held key sends its command once.
            if (command != 0 && !key->isAutoRepeat()) {
                QPointer<QWidget> parent = CommandTarget();
                RunAsync([parent, command] {
                    if (parent)
                        SendCommand(parent, command);
                });
            }
            return true;
        }
    }
    // The browser's own find.
    if (IsFindKey(key)) {
        key->accept();
        ShowFindBar();
        return true;
    }
    if (key->key() == Qt::Key_Escape && IsFindBarVisible()) {
        HideFindBar();
        return true;
    }
    return false;
}

void CWebBrowser::SendFindKey()
{
    QWidget* view = m_pView != nullptr ? m_pView->Widget() : nullptr;
    QWidget* target = view != nullptr && view->focusProxy() != nullptr ? view->focusProxy() : view;
    if (target == nullptr)
        return;
    // The keys go where the keyboard is: into the page first. Ctrl down, F down, F up, Ctrl up.
    view->setFocus(Qt::OtherFocusReason);
    const QString f = QStringLiteral("\x06");
    QCoreApplication::postEvent(target, new QKeyEvent(QEvent::KeyPress, Qt::Key_Control, Qt::ControlModifier));
    QCoreApplication::postEvent(target, new QKeyEvent(QEvent::KeyPress, Qt::Key_F, Qt::ControlModifier, f));
    QCoreApplication::postEvent(target, new QKeyEvent(QEvent::KeyRelease, Qt::Key_F, Qt::ControlModifier, f));
    QCoreApplication::postEvent(target, new QKeyEvent(QEvent::KeyRelease, Qt::Key_Control, Qt::NoModifier));
}

void CWebBrowser::CopySelection()
{
    if (m_pView != nullptr)
        m_pView->Copy();
}

void CWebBrowser::SelectAll()
{
    if (m_pView != nullptr)
        m_pView->SelectAll();
}

// --- find in page ----------------------------------------------------------------------------------

void CWebBrowser::ShowFindBar()
{
    if (m_pView == nullptr)
        return;
    if (m_pFindBar == nullptr) {
        m_pFindBar = new QWidget(this);
        m_pFindBar->setObjectName(QStringLiteral("findBar"));
        auto* row = new QHBoxLayout(m_pFindBar);
        row->setContentsMargins(6, 3, 6, 3);
        auto* label = new QLabel(LoadPreviewString(IDS_PREVIEW_FIND_LABEL), m_pFindBar);
        m_pFindText = new QLineEdit(m_pFindBar);
        m_pFindText->setClearButtonEnabled(true);
        label->setBuddy(m_pFindText);
        auto* previous = new QPushButton(LoadPreviewString(IDS_PREVIEW_FIND_PREVIOUS), m_pFindBar);
        auto* next = new QPushButton(LoadPreviewString(IDS_PREVIEW_FIND_NEXT), m_pFindBar);
        m_pFindCase = new QCheckBox(LoadPreviewString(IDS_PREVIEW_FIND_CASE), m_pFindBar);
        m_pFindCount = new QLabel(m_pFindBar);
        m_pFindCount->setMinimumWidth(80);
        auto* close = new QToolButton(m_pFindBar);
        close->setText(QStringLiteral("\u2715"));
        close->setToolTip(LoadPreviewString(IDS_PREVIEW_FIND_CLOSE));
        close->setAutoRaise(true);
        row->addWidget(label);
        row->addWidget(m_pFindText, 1);
        row->addWidget(previous);
        row->addWidget(next);
        row->addWidget(m_pFindCase);
        row->addWidget(m_pFindCount);
        row->addWidget(close);
        static_cast<QVBoxLayout*>(layout())->insertWidget(0, m_pFindBar);
        connect(m_pFindText, &QLineEdit::textChanged, this, [this] { FindNext(false); });
        connect(m_pFindText, &QLineEdit::returnPressed, this, [this] {
            FindNext(QApplication::keyboardModifiers() & Qt::ShiftModifier);
        });
        connect(previous, &QPushButton::clicked, this, [this] { FindNext(true); });
        connect(next, &QPushButton::clicked, this, [this] { FindNext(false); });
        connect(m_pFindCase, &QCheckBox::toggled, this, [this] { FindNext(false); });
        connect(close, &QToolButton::clicked, this, &CWebBrowser::HideFindBar);
        m_pFindBar->installEventFilter(this);
        m_pFindText->installEventFilter(this);
    }
    m_pFindBar->show();
    m_pFindText->setFocus();
    m_pFindText->selectAll();
}

void CWebBrowser::HideFindBar()
{
    if (m_pFindBar == nullptr)
        return;
    m_pFindBar->hide();
    if (m_pView != nullptr) {
        m_pView->FindText(QString(), false, false);
        m_pView->Widget()->setFocus();
    }
}

bool CWebBrowser::IsFindBarVisible() const { return m_pFindBar != nullptr && m_pFindBar->isVisible(); }

void CWebBrowser::FindNext(bool backwards)
{
    if (m_pView == nullptr || m_pFindText == nullptr)
        return;
    m_pView->FindText(m_pFindText->text(), backwards, m_pFindCase->isChecked());
}

// --- context menu ----------------------------------------------------------------------------------

void CWebBrowser::AddContextMenuRequestedHandler(bool rebuildItems)
{
    m_strIconSuffix = DarkModeTools::IsDarkMode() ? CString(u"-dark.ico") : CString(u"-light.ico");
    if (m_pView == nullptr)
        return;
    m_bContextMenuHandler = true;
    m_bRebuildItems = rebuildItems;
}

void CWebBrowser::RemoveContextMenuRequestedHandler() { m_bContextMenuHandler = false; }

void CWebBrowser::OnContextMenu(const QPoint& globalPos)
{
    if (m_pView == nullptr || m_bContextMenuDisabled)
        return;
    QMenu* menu = m_pView->CreateStandardContextMenu();
    if (menu == nullptr)
        return;
    menu->setAttribute(Qt::WA_DeleteOnClose);
    if (m_bContextMenuHandler) {
        ArrangeContextMenu(menu, m_pView->LastContextMenuTarget());
    }
    if (menu->isEmpty()) {
        delete menu;
        return;
    }
    menu->popup(globalPos);
}

namespace {

// The engine's item names, as the context-menu rules know them.
QString EngineItemName(const IBrowserView* view, QAction* action)
{
    const QString name = view != nullptr ? view->EngineActionName(action) : QString();
    if (!name.isEmpty())
        return name;
    return action->objectName().isEmpty() ? action->text() : action->objectName();
}

}  // namespace

void CWebBrowser::ArrangeContextMenu(QMenu* menu, ContextMenuTarget target)
{
    const QList<QAction*> actions = menu->actions();
    std::vector<ContextMenuEntry> entries;
    for (QAction* action : actions)
        entries.push_back({action->isSeparator() ? QString() : EngineItemName(m_pView, action), action->isSeparator()});
    const std::vector<int> removed = ContextMenuItemsToRemove(target, entries);
    QList<QAction*> kept;
    for (int i = 0; i < actions.size(); ++i) {
        if (std::find(removed.begin(), removed.end(), i) == removed.end())
            kept.append(actions.at(i));
    }
    if (target != ContextMenuTarget::Page) {
        for (int index : removed)
            menu->removeAction(actions.at(index));
        return;
    }
    if (m_bRebuildItems)
        ReleaseContextMenuItems();
    MakeContextMenuItems();

    // The menu's own separators are made anew; the engine's and our items are placed in order.
    for (QAction* action : actions)
        menu->removeAction(action);
    for (const ContextMenuSlot& slot : LayOutPageContextMenu(static_cast<int>(kept.size()))) {
        switch (slot.kind) {
        case ContextMenuSlot::Runtime: {
            QAction* action = kept.at(slot.runtimeIndex);
            if (action->isSeparator())
                menu->addSeparator();
            else
                menu->addAction(action);
            break;
        }
        case ContextMenuSlot::Refresh: menu->addAction(m_pRefreshItem); break;
        case ContextMenuSlot::Export: menu->addMenu(m_pExportMenu); break;
        case ContextMenuSlot::Print: menu->addAction(m_pPrintItem); break;
        case ContextMenuSlot::Separator: menu->addSeparator(); break;
        case ContextMenuSlot::View: menu->addMenu(m_pViewMenu); break;
        case ContextMenuSlot::OpenFileLocation: menu->addAction(m_pOpenLocationItem); break;
        case ContextMenuSlot::Find: menu->addAction(m_pFindItem); break;
        }
    }
}

QAction* CWebBrowser::MakeCommandItem(UINT labelId, const char* fixedLabel, const char* icon, std::function<void()> onSelected)
{
    const QString label = fixedLabel != nullptr ? QString::fromUtf8(fixedLabel) : LoadPreviewString(labelId);
    auto* action = new QAction(label, this);
    action->setData(labelId);
    if (icon != nullptr) {
        // A missing picture leaves the item without one.
        const QString path = GetCommonAppDataFolder().ToQString() + QStringLiteral("WebView2/") + QString::fromLatin1(icon)
            + m_strIconSuffix.ToQString();
        if (QFileInfo::exists(path))
            action->setIcon(QIcon(path));
        else
            qWarning("context-menu picture %s is missing", qPrintable(path));
    }
    connect(action, &QAction::triggered, this, [onSelected = std::move(onSelected)] { onSelected(); });
    return action;
}

void CWebBrowser::ReleaseContextMenuItems()
{
    for (QAction** item : {&m_pPrintItem, &m_pRefreshItem, &m_pOpenLocationItem, &m_pFindItem}) {
        delete *item;
        *item = nullptr;
    }
    delete m_pExportMenu;
    m_pExportMenu = nullptr;
    delete m_pViewMenu;
    m_pViewMenu = nullptr;
}

void CWebBrowser::MakeContextMenuItems()
{
    QPointer<QWidget> parent = CommandTarget();
    auto command = [parent](UINT id) {
        return [parent, id] {
            if (parent)
                SendCommand(parent, id);
        };
    };
    if (m_pRefreshItem == nullptr)
        m_pRefreshItem = MakeCommandItem(IDS_MENU_REFRESH, nullptr, "refresh", command(ID_BROWSER_REFRESH));
    if (m_pExportMenu == nullptr) {
        m_pExportMenu = new QMenu(LoadPreviewString(IDS_MENU_EXPORT));
        const QString icon = GetCommonAppDataFolder().ToQString() + QStringLiteral("WebView2/save") + m_strIconSuffix.ToQString();
        if (QFileInfo::exists(icon))
            m_pExportMenu->setIcon(QIcon(icon));
        for (ExportMenuItem item : ExportSubmenuItems(m_nHostKind)) {
            switch (item) {
            case ExportMenuItem::Csv:
                m_pExportMenu->addAction(MakeCommandItem(IDS_MENU_CSV, nullptr, nullptr, [this] { Export(ExportCsv); }));
                break;
            case ExportMenuItem::Html:
                m_pExportMenu->addAction(MakeCommandItem(IDS_MENU_HTML, nullptr, nullptr, [this] { Export(ExportHtml); }));
                break;
            case ExportMenuItem::Pdf:
                m_pExportMenu->addAction(MakeCommandItem(IDS_MENU_PDF, nullptr, nullptr, [this] { Export(ExportPdf); }));
                break;
            case ExportMenuItem::S89x1:
                m_pExportMenu->addAction(MakeCommandItem(IDS_MENU_S89X1, nullptr, nullptr, [this] { Export(ExportS89x1First); }));
                break;
            case ExportMenuItem::S89x4:
                m_pExportMenu->addAction(MakeCommandItem(IDS_MENU_S89X4, nullptr, nullptr, [this] { Export(ExportS89x4First); }));
                break;
            case ExportMenuItem::Separator:
                m_pExportMenu->addSeparator();
                break;
            case ExportMenuItem::PdfSettings:
                m_pExportMenu->addAction(MakeCommandItem(IDS_MENU_PDF_SETTINGS, nullptr, "settings", command(ID_BROWSER_PDF_SETTINGS)));
                break;
            }
        }
    }
    if (m_pPrintItem == nullptr)
        m_pPrintItem = MakeCommandItem(IDS_MENU_PRINT, nullptr, "print", command(ID_BROWSER_PRINT));
    if (m_pViewMenu == nullptr) {
        m_pViewMenu = new QMenu(LoadPreviewString(IDS_MENU_VIEW));
        auto post = [parent](UINT message) {
            return [parent, message] {
                if (parent)
                    PostMessage(parent, message);
            };
        };
        for (ViewMenuItem item : ViewSubmenuItems()) {
            switch (item) {
            case ViewMenuItem::Css: m_pViewMenu->addAction(MakeCommandItem(0, "CSS", nullptr, post(GetViewCssMessage()))); break;
            case ViewMenuItem::Xml: m_pViewMenu->addAction(MakeCommandItem(IDS_MENU_XML, nullptr, nullptr, post(GetViewXmlMessage()))); break;
            case ViewMenuItem::Xsl: m_pViewMenu->addAction(MakeCommandItem(0, "XSL", nullptr, post(GetViewXslMessage()))); break;
            case ViewMenuItem::PageSource:
                m_pViewMenu->addAction(MakeCommandItem(IDS_MENU_VIEW_SOURCE, nullptr, nullptr, post(GetViewHtmlMessage())));
                break;
            }
        }
    }
    if (m_pOpenLocationItem == nullptr)
        m_pOpenLocationItem = MakeCommandItem(IDS_MENU_OPEN_LOCATION, nullptr, nullptr, command(ID_BROWSER_OPEN_FILE_LOCATION));
    if (m_pFindItem == nullptr)
        m_pFindItem = MakeCommandItem(IDS_MENU_FIND, nullptr, "find", [this] { SendFindKey(); });
}

void CWebBrowser::Export(int exportKind)
{
    // The file dialog opens from the event loop, after the menu has gone.
    RunAsync([this, exportKind] {
        UINT filterId = IDS_FILTER_HTML;
        const char16_t* extension = u"HTML";
        int filterIndex = 1;
        bool s89 = false;
        switch (exportKind) {
        case ExportPdf: filterId = IDS_FILTER_PDF; extension = u"PDF"; break;
        case ExportCsv: filterId = IDS_FILTER_CSV; extension = u"CSV"; break;
        case ExportS89x1First:
        case ExportS89x4First:
            filterId = IDS_FILTER_S89;
            extension = u"TXT";
            filterIndex = 2;
            s89 = true;
            break;
        default: break;
        }
        CString path;
        if (PromptForFileName(this, false, IDS_SAVE_AS_TITLE, filterId, extension, path, &filterIndex) != IDOK)
            return;
        int code = exportKind;
        if (s89)
            code = exportKind + (filterIndex == 1 ? 0 : 1);
        if (QWidget* target = CommandTarget())
            SendMessage(target, GetExportMessage(), static_cast<WPARAM>(code), ExportPathToLParam(&path));
    });
}

#include "moc_EdgeWebBrowser.cpp"
