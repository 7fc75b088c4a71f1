/*
 * Draws list items with a delegate that takes font, text colour and background from the owning
 * list and the bold choice from the item data. SetItemData writes that value under the same role
 * the delegate reads, while the colour setters store their value and repaint the viewport.
 */
#include "ui/FontStyleListBox.h"

#include "ui/DarkModeTools.h"

#include <QPainter>
#include <QStyledItemDelegate>

namespace {

constexpr int kItemDataRole = Qt::UserRole;

class FontStyleDelegate : public QStyledItemDelegate
{
public:
    explicit FontStyleDelegate(CFontStyleListBox* list) : QStyledItemDelegate(list), m_pList(list) {}

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        const bool selected = (option.state & QStyle::State_Selected) != 0;
        // Selection changes the background alone; an unselected item gets the list's own colour.
        painter->fillRect(option.rect, DarkModeTools::ToQColor(selected ? GetSysColor(COLOR_HIGHLIGHT)
                                                                       : m_pList->GetBackgroundColour()));
        const qulonglong data = index.data(kItemDataRole).toULongLong();
        QFont font = m_pList->font();
        // Set both ways, so a list font that is itself bold still shows plain items as plain.
        font.setBold(data == 1);
        painter->save();
        painter->setFont(font);
        // The owner's text colour also on a selected item.
        painter->setPen(DarkModeTools::ToQColor(m_pList->GetTextColour()));
        painter->drawText(option.rect.adjusted(2, 0, -2, 0), Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
                          index.data(Qt::DisplayRole).toString());
        painter->restore();
    }

private:
    CFontStyleListBox* m_pList;
};

}  // namespace

CFontStyleListBox::CFontStyleListBox(QWidget* parent)
    : QListWidget(parent), m_crText(GetSysColor(COLOR_WINDOWTEXT)), m_crBackground(GetSysColor(COLOR_WINDOW))
{
    setItemDelegate(new FontStyleDelegate(this));
    // The system colours above stand unless dark mode is on when the list is made; later setters
    // replace either.
    if (DarkModeTools::IsDarkMode()) {
        m_crText = DarkModeTools::DarkTextColour;
        m_crBackground = DarkModeTools::DarkerBackgroundColour;
    }
}

int CFontStyleListBox::AddString(const QString& text)
{
    addItem(text);
    return count() - 1;
}

void CFontStyleListBox::SetItemData(int index, DWORD_PTR data)
{
    if (QListWidgetItem* it = item(index)) {
        it->setData(kItemDataRole, static_cast<qulonglong>(data));
    }
}

DWORD_PTR CFontStyleListBox::GetItemData(int index) const
{
    const QListWidgetItem* it = item(index);
    // An index without an item reads as 0, the same as an item whose data was never set.
    return it != nullptr ? static_cast<DWORD_PTR>(it->data(kItemDataRole).toULongLong()) : 0;
}

void CFontStyleListBox::SetTextColour(COLORREF colour)
{
    m_crText = colour;
    viewport()->update();
}

void CFontStyleListBox::SetBackgroundColour(COLORREF colour)
{
    m_crBackground = colour;
    viewport()->update();
}
