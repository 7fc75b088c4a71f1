#include "app/HelpViewer.h"

#include "preview/EdgeWebBrowser.h"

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
    resize(900, 700);
    m_pBrowser = new CWebBrowser;
    // The engine opens once the window is on the screen, so the window shows at once.
    m_pBrowser->CreateAfterShown(rect(), this, [this] {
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

