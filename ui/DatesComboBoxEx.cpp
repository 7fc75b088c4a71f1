/*
 * Keeps an indent beside each inserted item's text and icon, and sizes the drop-down list from all
 * three. InsertItem records what ComputeDroppedWidth measures, and showPopup measures again
 * whenever it opens a list that has items, so later changes are counted. Right clicks are
 * swallowed before the base class sees them.
 */
#include "ui/DatesComboBoxEx.h"

#include <QAbstractItemView>
#include <QContextMenuEvent>
#include <QMouseEvent>
#include <QStyle>

#include <algorithm>

namespace {
constexpr int IndentRole = Qt::UserRole + 101;
}

CDatesComboBoxEx::CDatesComboBoxEx(QWidget* parent) : CComboBox(parent) {}

int CDatesComboBoxEx::InsertItem(int index, const CString& text, const QIcon& image, int indent)
{
    const int at = InsertString(index, text);
    if (at == CB_ERR) {
        return CB_ERR;
    }
    if (!image.isNull()) {
        setItemIcon(at, image);
    }
    setItemData(at, indent, IndentRole);
    return at;
}

// Items added by other means carry no value under IndentRole, so they give 0.
int CDatesComboBoxEx::GetItemIndent(int index) const
{
    return itemData(index, IndentRole).toInt();
}

int CDatesComboBoxEx::ComputeDroppedWidth() const
{
    const int n = count();
    if (n == 0) {
        return 0;
    }
    bool images = false;
    for (int i = 0; i < n && !images; ++i) {
        images = !itemIcon(i).isNull();
    }
    // One icon anywhere adds the allowance to every row: a 100-pixel text with indent 2 and
    // 16-pixel icons needs 100 + 20 + 32 = 152.
    const int imageAllowance = images ? 2 * iconSize().width() : 0;
    const QFontMetrics metrics(font());
    int widest = 0;
    for (int i = 0; i < n; ++i) {
        const QString text = itemText(i).left(260);
        widest = std::max(widest, metrics.horizontalAdvance(text) + GetItemIndent(i) * 10 + imageAllowance);
    }
    const int itemHeight = GetItemHeight();
    if (maxVisibleItems() * itemHeight <= itemHeight * n) {
        widest += style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, this);
    }
    return widest;
}

void CDatesComboBoxEx::showPopup()
{
    // An empty list keeps the width of the last opening.
    if (count() > 0) {
        m_nDroppedWidth = ComputeDroppedWidth();
        view()->setMinimumWidth(m_nDroppedWidth);
    }
    CComboBox::showPopup();
}

void CDatesComboBoxEx::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::RightButton) {
        event->accept();
        return;
    }
    CComboBox::mousePressEvent(event);
}

void CDatesComboBoxEx::contextMenuEvent(QContextMenuEvent* event)
{
    event->accept();
}
