#include "app/HelpViewer.h"

#include "app/AppShell.h"
#include "preview/EdgeWebBrowser.h"
#include "ui/DarkModeTools.h"

#include <QResizeEvent>

namespace {

QPointer<CHelpViewer>& Viewer()
{
    static QPointer<CHelpViewer> viewer;
    return viewer;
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
    viewer->m_page = page;
    if (viewer->m_bReady)
        viewer->Navigate(page);
    viewer->show();
    viewer->raise();
    viewer->activateWindow();
}

void CHelpViewer::Navigate(const QUrl& page)
{
    m_pBrowser->Navigate(CString(page.toString(QUrl::FullyEncoded)), nullptr);
}

void CHelpViewer::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    if (m_pBrowser)
        m_pBrowser->setGeometry(rect());
}

