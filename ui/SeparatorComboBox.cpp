/*
 * Draws the separators through an item delegate that paints each row as usual and then asks the
 * combo box whether a line belongs under it. The box holds the separator positions and pen
 * settings, and the delegate reads them at every paint, so a changed setting shows at the next
 * repaint.
 */
#include "ui/SeparatorComboBox.h"

#include "ui/DarkModeTools.h"

#include <QPainter>
#include <QStyledItemDelegate>

namespace {

class SeparatorDelegate final : public QStyledItemDelegate
{
public:
    explicit SeparatorDelegate(CSeparatorComboBox* box) : QStyledItemDelegate(box), m_pBox(box) {}

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        QStyledItemDelegate::paint(painter, option, index);
        if (!m_pBox->HasSeparatorAfter(index.row())) {
            return;
        }
        painter->save();
        painter->setPen(QPen(DarkModeTools::ToQColor(m_pBox->m_crPen), m_pBox->m_nPenWidth, m_pBox->m_penStyle));
        // The line lies inside the row: with a rectangle from 0 to 19 and a margin of 2 it is
        // drawn at 17.
        const int y = option.rect.bottom() - m_pBox->m_nVerticalMargin;
        painter->drawLine(option.rect.left() + m_pBox->m_nHorizontalMargin, y,
                          option.rect.right() - m_pBox->m_nHorizontalMargin, y);
        painter->restore();
    }

    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        QSize size = QStyledItemDelegate::sizeHint(option, index);
        size.rheight() += m_pBox->GetExtraItemHeight();
        return size;
    }

private:
    CSeparatorComboBox* m_pBox;
};

}  // namespace

CSeparatorComboBox::CSeparatorComboBox(QWidget* parent) : CComboBox(parent)
{
    setItemDelegate(new SeparatorDelegate(this));
}

void CSeparatorComboBox::AddSeparator(int item)
{
    if (m_separators.empty()) {
        m_nExtraHeight = 3;
    }
    m_separators.push_back(item);
}

bool CSeparatorComboBox::HasSeparatorAfter(int item) const
{
    const int n = count();
    for (int p : m_separators) {
        if (p < 0) {
            // Resolved at each call, so it follows a changing item count: with 5 items, -1 gives
            // row 3, the line above the last item.
            p = p - 1 + n;
        }
        if (p == item && p < n - 1) {
            return true;
        }
    }
    return false;
}
