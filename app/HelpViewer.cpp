#include "app/HelpViewer.h"

#include "app/AppShell.h"
#include "preview/EdgeWebBrowser.h"
#include "ui/DarkModeTools.h"

#include <QApplication>
#include <QCloseEvent>
#include <QResizeEvent>
#include <QWindow>

namespace {

QPointer<CHelpViewer>& Viewer()
{
    static QPointer<CHelpViewer> viewer;
    return viewer;
}

// Whether the window can take the keyboard: a modal window blocks every window but itself and the
// windows it owns.
bool TakesKeys(const QWidget* window)
{
    if (window == nullptr || !window->isVisible())
        return false;
    const QWidget* modal = QApplication::activeModalWidget();
    for (const QWidget* w = window; w != nullptr && modal != nullptr; w = w->parentWidget())
        if (w == modal)
            return true;
    return modal == nullptr;
}

}  // namespace

CHelpViewer::CHelpViewer() : QWidget(nullptr, Qt::Window)
{
    setAttribute(Qt::WA_DeleteOnClose);
    setObjectName(QStringLiteral("HelpViewer"));
    setWindowTitle(QStringLiteral("Halvorn Help"));
    setWindowIcon(ProgramIcon());
    resize(900, 700);
    m_pBrowser = new CWebBrowser;
    // The window is named after the page it shows, as the user's browser would name it.
    m_pBrowser->SetCallback(CWebBrowser::CallbackTitleChanged, [this] {
        if (!m_pBrowser->GetDocumentTitle().IsEmpty())
            setWindowTitle(m_pBrowser->GetDocumentTitle().ToQString());
    });
    // The engine opens once the window is on the screen, so the window shows at once.
    m_pBrowser->CreateAfterShown(rect(), this, [this] {
        m_pBrowser->SetPreferredColorScheme(DarkModeTools::IsDarkMode() ? CWebBrowser::ColorSchemeDark
                                                                        : CWebBrowser::ColorSchemeLight);
        m_bReady = true;
        if (!m_page.isEmpty())
            Navigate(m_page);
    });
}

CHelpViewer* CHelpViewer::Instance() { return Viewer().data(); }

void CHelpViewer::ShowPage(const QUrl& page)
{
    if (!Viewer())
        Viewer() = new CHelpViewer;
    CHelpViewer* viewer = Viewer();
    // The window where F1 was pressed gets the keyboard back, which may be a window beside the modal
    // one (the owner), not the owner itself.
    QWidget* active = QApplication::activeWindow();
    if (active != viewer)
        viewer->m_pAskedFrom = active;
    viewer->SetOwner(QApplication::activeModalWidget());
    viewer->m_page = page;
    if (viewer->m_bReady)
        viewer->Navigate(page);
    viewer->show();
    viewer->raise();
    viewer->activateWindow();
}

void CHelpViewer::SetOwner(QWidget* owner)
{
    // A modal window blocks every window but those it owns: the help window becomes one of them.
    // Only the owner changes, not the widget's parent, so the help stays open when that window goes.
    QWindow* ownerWindow = owner ? owner->window()->windowHandle() : nullptr;
    m_pOwner = owner;
    if (!windowHandle())
        winId();
    if (!windowHandle() || windowHandle()->transientParent() == ownerWindow)
        return;
    // A window manager reads the owner when the window is mapped.
    if (isVisible())
        hide();
    windowHandle()->setTransientParent(ownerWindow);
}

void CHelpViewer::closeEvent(QCloseEvent* event)
{
    QWidget::closeEvent(event);
    QWidget* back = TakesKeys(m_pAskedFrom) ? m_pAskedFrom.data() : m_pOwner.data();
    if (back && back->isVisible()) {
        back->raise();
        back->activateWindow();
    }
}

void CHelpViewer::Navigate(const QUrl& page)
{
    // A topic may name a section of its page: that section comes to the top, also when the page
    // is short or already shown (at another place, or scrolled by the user since).
    const QString section = page.fragment();
    const QUrl shown(m_pBrowser->GetLocationURL().ToQString());
    if (!section.isEmpty() && !m_pBrowser->IsNavigating()
        && shown.adjusted(QUrl::RemoveFragment) == page.adjusted(QUrl::RemoveFragment)) {
        m_pBrowser->ShowSectionAtTop(section);
        return;
    }
    m_pBrowser->Navigate(CString(page.toString(QUrl::FullyEncoded)), [this, section] {
        if (!section.isEmpty())
            m_pBrowser->ShowSectionAtTop(section);
    });
}

void CHelpViewer::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    if (m_pBrowser)
        m_pBrowser->setGeometry(rect());
}

