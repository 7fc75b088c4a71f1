/*
 * Turns Qt's current-item signal and right mouse presses into notification records built on the
 * stack and sent to the target, with the control id in both the header and wParam. The two record
 * types differ, so a receiver has to read hdr.code before it casts lParam.
 */
#include "ui/MyTreeCtrl.h"

#include "platform/os/WindowMessages.h"
#include "ui/MessageRouting.h"

#include <QMouseEvent>

CMyTreeCtrl::CMyTreeCtrl(QWidget* parent) : QTreeWidget(parent)
{
    setHeaderHidden(true);
    // Either item can be null, for instance before when nothing was current.
    connect(this, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem* now, QTreeWidgetItem* before) {
        if (!m_pTarget) {
            return;
        }
        NMTREEVIEW record;
        record.hdr.hwndFrom = this;
        record.hdr.idFrom = static_cast<UINT_PTR>(GetControlId(this));
        record.hdr.code = TVN_SELCHANGED;
        record.itemOld = before;
        record.itemNew = now;
        SendMessage(m_pTarget.data(), WM_NOTIFY, record.hdr.idFrom, reinterpret_cast<LPARAM>(&record));
    });
}

void CMyTreeCtrl::mousePressEvent(QMouseEvent* event)
{
    // A right press never reaches QTreeWidget, so the press itself does not move the selection;
    // iItem stays -1 and only ptAction tells where it fell.
    if (event->button() != Qt::RightButton) {
        QTreeWidget::mousePressEvent(event);
        return;
    }
    event->accept();
    if (!m_pTarget) {
        return;
    }
    NMITEMACTIVATE record;
    record.hdr.hwndFrom = this;
    record.hdr.idFrom = static_cast<UINT_PTR>(GetControlId(this));
    record.hdr.code = NM_RCLICK;
    // Where the cursor was at the click, in screen pixels.
    record.ptAction = event->globalPosition().toPoint();
    SendMessage(m_pTarget.data(), WM_NOTIFY, record.hdr.idFrom, reinterpret_cast<LPARAM>(&record));
}
