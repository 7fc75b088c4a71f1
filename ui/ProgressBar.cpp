/*
 * Lays a progress bar over a status bar pane and keeps it beside the message shown there. Create
 * finds the status bar, makes this widget its child and event filter, and calls Resize, which
 * writes the message and computes the geometry; SetText, paints and size changes of the status bar
 * lead back to it. Until Create succeeds, Resize and the destructor return at once.
 */
#include "ui/ProgressBar.h"

#include "platform/afx/String.h"
#include "ui/StatusBar.h"

#include <QApplication>
#include <QEvent>
#include <QFontMetrics>
#include <QLabel>
#include <QWidget>

// For a pane 200 wide and 20 high at 0,0, a message of 60, spaces of 4 and 50 percent, left is 76,
// right is 200 - 62 = 138, and the result is 62 by 16 at 76,2.
QRect ProgressBarRect(const QRect& pane, int messageWidth, int spaceWidth, bool hasMessage, int sizePercent)
{
    int left = pane.left();
    int right = pane.left() + pane.width();
    int top = pane.top();
    int bottom = pane.top() + pane.height();
    if (hasMessage) {
        left += messageWidth + 4 * spaceWidth;
    }
    right -= (100 - sizePercent) * (right - left) / 100;
    // A message wider than the pane puts left beyond right; this makes the width zero instead of
    // negative.
    right = std::max(right, left);
    const int height = bottom - top;
    top += height / 10;
    bottom -= height / 10;
    return QRect(left, top, right - left, bottom - top);
}

CProgressBar::CProgressBar() : QProgressBar(nullptr)
{
    setTextVisible(false);
}

CProgressBar::~CProgressBar()
{
    if (!m_bCreated) {
        return;
    }
    hide();
    if (CStatusBar* bar = m_pStatusBar.data()) {
        bar->removeEventFilter(this);
        CString text = m_strPrevText;
        // Pane 0 gets the idle message from the resources, not the text saved by Create.
        if (m_nPane == 0) {
            text.LoadString(AFX_IDS_IDLEMESSAGE);
        }
        bar->SetPaneText(m_nPane, text);
        bar->update();
    }
}

CStatusBar* CProgressBar::GetStatusBar()
{
    if (m_pStatusBar) {
        return m_pStatusBar.data();
    }
    QWidget* main = QApplication::activeWindow();
    if (main == nullptr) {
        return nullptr;
    }
    for (CStatusBar* bar : main->findChildren<CStatusBar*>()) {
        if (bar->property("dialogControlId").toInt() == static_cast<int>(AFX_IDW_STATUS_BAR)) {
            return bar;
        }
    }
    return nullptr;
}

bool CProgressBar::Create(const CString& message, int sizePercent, int maxValue, CStatusBar* bar)
{
    // Assigned even when null, so that GetStatusBar searches the active window instead of
    // returning a bar from an earlier call.
    m_pStatusBar = bar;
    CStatusBar* statusBar = GetStatusBar();
    if (statusBar == nullptr) {
        return false;
    }
    m_pStatusBar = statusBar;
    m_strMessage = message;
    m_nSize = sizePercent;
    m_nPane = 0;
    m_strPrevText = statusBar->GetPaneText(m_nPane);
    setParent(statusBar);
    setRange(0, maxValue);
    setValue(0);
    m_bCreated = true;
    m_rcPrevious = QRect();
    show();
    statusBar->installEventFilter(this);
    Resize();
    return true;
}

void CProgressBar::SetText(const CString& message)
{
    m_strMessage = message;
    Resize();
}

void CProgressBar::Resize()
{
    CStatusBar* bar = m_pStatusBar.data();
    if (!m_bCreated || bar == nullptr) {
        return;
    }
    if (isVisible()) {
        bar->SetPaneText(m_nPane, m_strMessage);
    }
    const QFontMetrics metrics(bar->font());
    const QRect pane = bar->GetItemRect(m_nPane);
    const QRect rect = ProgressBarRect(pane, metrics.horizontalAdvance(m_strMessage.ToQString()),
                                       metrics.horizontalAdvance(QLatin1Char(' ')), !m_strMessage.IsEmpty(), m_nSize);
    // Resize also runs from paint events, so the widget is moved only when the rectangle differs;
    // moving it each time would cause more painting.
    if (rect != m_rcPrevious) {
        setGeometry(rect);
        raise();
        m_rcPrevious = rect;
    }
}

bool CProgressBar::event(QEvent* event)
{
    if (event->type() == QEvent::Paint) {
        Resize();
    }
    return QProgressBar::event(event);
}

bool CProgressBar::eventFilter(QObject* watched, QEvent* event)
{
    // The pane moves with the bar's size.
    if (watched == m_pStatusBar.data() && (event->type() == QEvent::Resize || event->type() == QEvent::LayoutRequest)) {
        // Forgetting the old rectangle makes Resize place and raise the widget again even if the
        // result is the same.
        m_rcPrevious = QRect();
        Resize();
    }
    return QProgressBar::eventFilter(watched, event);
}
