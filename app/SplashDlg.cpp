#include "app/SplashDlg.h"

#include "platform/afx/String.h"
#include "services/ProgramVersion.h"
#include "ui/DialogTemplate.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QThread>
#include <QWindow>
#include <QLabel>
#include <QPainter>
#include <QScreen>

namespace {

constexpr int kWidthDlu = 413;
constexpr int kHeightDlu = 230;
constexpr qint64 kExposeWaitMs = 1500;

}  // namespace

CSplashDlg::CSplashDlg()
    : QDialog(nullptr, Qt::SplashScreen | Qt::FramelessWindowHint), m_pFixed(new QLabel(this)),
      m_pVersion(new QLabel(this))
{
    setObjectName(QStringLiteral("SplashDlg"));
    const DialogBaseUnits units = ComputeDialogBaseUnits(ResolveDialogFont("MS Shell Dlg", 8));
    const int width = MulDiv(kWidthDlu, units.x, 4);
    const int height = MulDiv(kHeightDlu, units.y, 8);
    setFixedSize(width, height);
    // The picture fills the window above the two text lines, which share the bottom band.
    const int band = MulDiv(20, units.y, 8);
    m_pictureArea = QRect(0, 0, width, height);
    const int margin = MulDiv(7, units.x, 4);
    const QRect textArea(margin, height - band, width - 2 * margin, band);
    m_pFixed->setGeometry(textArea);
    m_pFixed->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    m_pVersion->setGeometry(textArea);
    m_pVersion->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    for (QLabel* label : {m_pFixed, m_pVersion}) {
        label->setStyleSheet(QStringLiteral("color: #f2f6fa; background: transparent;"));
        label->setProperty("controlId", label == m_pFixed ? 1732 : 1733);
    }
    LoadPicture(QStringLiteral(":/halvorn/images/Splash.png"));
}

void CSplashDlg::LoadPicture(const QString& resource)
{
    m_image = QImage(resource);
}

void CSplashDlg::ShowSplash()
{
    m_strVersion = QStringLiteral("Version: ") + GetProgramVersion().ToQString();
    m_strFixed = QStringLiteral("Halvorn \u2013 meeting schedules for the congregation");
    m_pVersion->setText(m_strVersion);
    m_pFixed->setText(m_strFixed);
    // The window stands where its template puts it, the screen's top-left corner: a window manager
    // would centre a splash it is not given a place for.
    if (QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->geometry().topLeft());
    show();
    raise();
    // A window server maps the window a moment after show(): until it is exposed nothing it paints
    // reaches the screen, and start-up goes on without pumping events. Wait for that (briefly).
    QElapsedTimer waited;
    waited.start();
    while (!(windowHandle() && windowHandle()->isExposed()) && waited.elapsed() < kExposeWaitMs) {
        QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
        QThread::msleep(5);
    }
    repaint();
    QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

void CSplashDlg::paintEvent(QPaintEvent* event)
{
    QDialog::paintEvent(event);
    QPainter painter(this);
    if (!m_image.isNull()) {
        painter.drawImage(m_pictureArea, m_image, m_image.rect());
    } else {
        painter.fillRect(rect(), QColor(0x1c, 0x3a, 0x5e));
    }
}

#include "moc_SplashDlg.cpp"
