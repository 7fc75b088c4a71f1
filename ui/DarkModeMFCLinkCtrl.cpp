/*
 * Shows a text as a link and carries out its click. The hover and visited flags are set by the
 * event handlers, which then ask for a repaint; paintEvent() reads them together with the enabled
 * state to pick colour and underline. A left-button release inside the control and the Space,
 * Return and Enter keys meet in Activate(), which marks the link visited and runs the callback, or
 * opens the URL when no callback is set.
 */
#include "ui/DarkModeMFCLinkCtrl.h"

#include "platform/afx/Exceptions.h"
#include "services/ProcessRunner.h"

#include <QEnterEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QUrl>

namespace DarkModeTools {

CDarkModeMFCLinkCtrl::CDarkModeMFCLinkCtrl(QWidget* parent) : QWidget(parent)
{
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::TabFocus);
    setAttribute(Qt::WA_Hover, true);
}

void CDarkModeMFCLinkCtrl::SetWindowText(const CString& text)
{
    m_strText = text;
    updateGeometry();
    update();
}

void CDarkModeMFCLinkCtrl::SetTooltip(const CString& tip)
{
    setToolTip(tip.ToQString());
}

void CDarkModeMFCLinkCtrl::SetLinkColours(COLORREF normal, COLORREF hover, COLORREF visited)
{
    m_bOwnColours = true;
    m_clrNormal = normal;
    m_clrHover = hover;
    m_clrVisited = visited;
    update();
}

COLORREF CDarkModeMFCLinkCtrl::GetCurrentTextColour() const
{
    // Without own colours a visited link looks like an unvisited one. With them, hover wins over
    // visited.
    if (!m_bOwnColours) {
        return TextColour(m_bHover);
    }
    if (m_bHover) {
        return m_clrHover;
    }
    return m_bVisited ? m_clrVisited : m_clrNormal;
}

void CDarkModeMFCLinkCtrl::SetTextAlignment(Qt::Alignment horizontal)
{
    // Vertical bits are dropped, so a call with only Qt::AlignTop leaves nothing and falls back to
    // left.
    m_alignment = horizontal & Qt::AlignHorizontal_Mask;
    if (m_alignment == Qt::Alignment()) {
        m_alignment = Qt::AlignLeft;
    }
    update();
}

QSize CDarkModeMFCLinkCtrl::sizeHint() const
{
    QFont f = font();
    // Measured with the underline on and as one line, so hovering does not change the hint.
    f.setUnderline(true);
    const QFontMetrics metrics(f);
    return metrics.size(Qt::TextSingleLine | Qt::TextShowMnemonic, m_strText.ToQString()) + QSize(2, 2);
}

void CDarkModeMFCLinkCtrl::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    QFont f = font();
    // A link that leads nowhere now reads as plain grey text, not as an invitation to click.
    const bool enabled = isEnabled();
    f.setUnderline(enabled && (m_bAlwaysUnderlineText || m_bHover));
    painter.setFont(f);
    painter.setPen(enabled ? ToQColor(GetCurrentTextColour()) : palette().color(QPalette::Disabled, QPalette::WindowText));
    const int horizontal = m_bMultilineText ? int(Qt::AlignLeft) : int(m_alignment);
    const int flags = (m_bMultilineText ? int(Qt::TextWordWrap) : int(Qt::TextSingleLine)) | horizontal
                      | int(Qt::AlignTop) | int(Qt::TextShowMnemonic);
    painter.drawText(rect(), flags, m_strText.ToQString());
    if (hasFocus()) {
        painter.setPen(QPen(ToQColor(TextColour(false)), 1, Qt::DotLine));
        // A one-pixel pen draws one pixel beyond the rectangle's width and height, so both shrink
        // by one to keep the right and bottom edges visible.
        painter.drawRect(rect().adjusted(0, 0, -1, -1));
    }
}

void CDarkModeMFCLinkCtrl::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::EnabledChange) {
        setCursor(isEnabled() ? Qt::PointingHandCursor : Qt::ArrowCursor);
        update();
    }
    QWidget::changeEvent(event);
}

void CDarkModeMFCLinkCtrl::enterEvent(QEnterEvent* event)
{
    m_bHover = true;
    update();
    QWidget::enterEvent(event);
}

void CDarkModeMFCLinkCtrl::leaveEvent(QEvent* event)
{
    m_bHover = false;
    update();
    QWidget::leaveEvent(event);
}

void CDarkModeMFCLinkCtrl::mouseReleaseEvent(QMouseEvent* event)
{
    // Releasing outside the control drops the click, so a press can be taken back by dragging
    // away.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint())) {
        Activate();
        return;
    }
    QWidget::mouseReleaseEvent(event);
}

void CDarkModeMFCLinkCtrl::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Space || event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        Activate();
        return;
    }
    QWidget::keyPressEvent(event);
}

void CDarkModeMFCLinkCtrl::Activate()
{
    // Marked before the callback runs, and even when there is neither a callback nor a URL.
    m_bVisited = true;
    update();
    if (m_onClicked) {
        m_onClicked();
        return;
    }
    if (!m_strURL.IsEmpty()) {
        // Through the program's desktop opener, as every other address the program opens.
        try {
            OpenWithShell(CString(QUrl::fromUserInput(m_strURL.ToQString()).toString()));
        } catch (CUserException&) {
        }
    }
}

}  // namespace DarkModeTools
