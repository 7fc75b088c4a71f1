/*
 * Draws combo items in bold and colour according to their item data, both in the open list and in
 * the closed box. GetItemLook makes the decision for both: the delegate calls it for each row it
 * paints, paintEvent for the current item. Mode, colours and map are read at every paint, so
 * nothing is cached, and a change shows once the box is repainted. Row heights come from the bold
 * font, so marked and plain rows are equally tall.
 */
#include "ui/MyComboBox.h"

#include "services/ReadableColours.h"
#include "ui/DarkModeTools.h"

#include <QAbstractItemView>
#include <QPainter>
#include <QStyledItemDelegate>
#include <QStylePainter>

#include <climits>
#include <stdexcept>

namespace {

QColor PaletteColour(COLORREF c)
{
    // PALETTERGB values carry 0x02 in the high byte; the colour is in the low three.
    return DarkModeTools::ToQColor(c & 0x00FFFFFF);
}

// The marks' colours are chosen against the light list: on the dark list one too dark to read
// there (the blue of a ministerial servant) is lightened, its hue kept.
QColor MarkColour(COLORREF colour, COLORREF background, bool dark)
{
    return PaletteColour(dark ? ReadableColourOn(colour, background) : colour);
}

// Paints a row entirely by itself, without the base class's paint, so just background, text and
// focus frame appear. The box is also the delegate's parent, which ties the delegate's lifetime to
// it.
class MyComboDelegate final : public QStyledItemDelegate
{
public:
    explicit MyComboDelegate(CMyComboBox* box) : QStyledItemDelegate(box), m_pBox(box) {}

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        const bool selected = (option.state & QStyle::State_Selected) != 0;
        const bool dark = m_pBox->IsDarkModeObject();
        const COLORREF back = selected ? GetSysColor(COLOR_HIGHLIGHT)
                                       : (dark ? DarkModeTools::DarkControlBackgroundColour : GetSysColor(COLOR_WINDOW));
        painter->save();
        painter->fillRect(option.rect, DarkModeTools::ToQColor(back));
        const auto data = static_cast<DWORD_PTR>(index.data(CComboBox::ItemDataRole).toULongLong());
        const CMyComboBox::ItemLook look = m_pBox->GetItemLook(data);
        QColor text = DarkModeTools::ToQColor(dark ? DarkModeTools::DarkTextColour : GetSysColor(COLOR_WINDOWTEXT));
        if (look.bold) {
            text = MarkColour(look.colour, back, dark);
        }
        // Comes after the mark's colour so that it wins: a selected marked row stays bold but
        // takes the system's highlight text colour.
        if (selected) {
            text = DarkModeTools::ToQColor(GetSysColor(COLOR_HIGHLIGHTTEXT));
        }
        QFont f = option.font;
        f.setBold(look.bold);
        painter->setFont(f);
        painter->setPen(text);
        painter->drawText(option.rect.adjusted(2, 0, -2, 0), Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
                          index.data(Qt::DisplayRole).toString());
        if ((option.state & QStyle::State_HasFocus) != 0) {
            QPen pen(text, 1, Qt::DotLine);
            painter->setPen(pen);
            // A one-pixel outline extends one pixel past the given width and height, so the
            // rectangle is shrunk to stay inside the row.
            painter->drawRect(option.rect.adjusted(0, 0, -1, -1));
        }
        painter->restore();
    }

    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        QSize size = QStyledItemDelegate::sizeHint(option, index);
        size.setHeight(m_pBox->GetBoldItemHeight());
        return size;
    }

private:
    CMyComboBox* m_pBox;
};

}  // namespace

CMyComboBox::CMyComboBox(QWidget* parent) : CComboBox(parent)
{
    setItemDelegate(new MyComboDelegate(this));
}

CMyComboBox::ItemLook CMyComboBox::GetItemLook(DWORD_PTR data) const
{
    // In data-word mode 0x00010005 has high word 1 and gets m_crHighWord, 0x00050001 gets
    // m_crLowWord, and 0x00010001 gets m_crHighWord because the high word goes first. 0x00020003
    // stays plain.
    if (m_bMode) {
        const auto high = static_cast<short>((data >> 16) & 0xFFFF);
        const auto low = static_cast<short>(data & 0xFFFF);
        if (high == 1 || low == 1) {
            return {true, high != 1 ? m_crLowWord : m_crHighWord};
        }
        return {};
    }
    // The signed cast lets negative keys work: data holding -1 is looked up as key -1. In map mode
    // the data must fit an int; with 64-bit pointers 0xFFFFFFFF without sign extension is
    // 4294967295 and throws.
    const auto value = static_cast<long long>(static_cast<INT_PTR>(data));
    if (value < INT_MIN || value > INT_MAX) {
        throw std::out_of_range("combo item data is no int key");
    }
    const auto it = m_mapHighlight.find(static_cast<int>(value));
    if (it == m_mapHighlight.end()) {
        return {};
    }
    // Being in the map is what makes an item bold; the stored bool just picks the colour, so a key
    // mapped to false is marked too.
    return {true, it->second ? m_crMapTrue : m_crMapFalse};
}

bool CMyComboBox::IsSelectionHighlighted() const
{
    if (m_bMode || currentIndex() < 0) {
        return false;
    }
    // Applies the same key range as GetItemLook, but answers false for data outside it instead of
    // throwing.
    const auto value = static_cast<long long>(static_cast<INT_PTR>(GetItemData(currentIndex())));
    return value >= INT_MIN && value <= INT_MAX && m_mapHighlight.count(static_cast<int>(value)) != 0;
}

int CMyComboBox::GetBoldItemHeight() const
{
    QFont bold = font();
    bold.setBold(true);
    return QFontMetrics(bold).size(Qt::TextSingleLine, QStringLiteral("1000")).height() + 2;
}

void CMyComboBox::paintEvent(QPaintEvent*)
{
    // The closed box shows its item the way the list does.
    QStylePainter painter(this);
    QStyleOptionComboBox option;
    initStyleOption(&option);
    painter.drawComplexControl(QStyle::CC_ComboBox, option);
    const int index = currentIndex();
    // Returns before any item data is read, as there is no item at index -1.
    if (index < 0) {
        painter.drawControl(QStyle::CE_ComboBoxLabel, option);
        return;
    }
    const ItemLook look = GetItemLook(GetItemData(index));
    if (!look.bold) {
        painter.drawControl(QStyle::CE_ComboBoxLabel, option);
        return;
    }
    // The edit field leaves out the frame and the arrow, so the bold text, drawn here instead of
    // the style's label, does not run over them.
    const QRect field = style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, this);
    QFont f = font();
    f.setBold(true);
    painter.setFont(f);
    // The dark look paints the closed box in the control colour (DarkStyleSheet).
    painter.setPen(MarkColour(look.colour, DarkModeTools::DarkControlBackgroundColour, IsDarkModeObject()));
    painter.drawText(field.adjusted(2, 0, -2, 0), Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, currentText());
}
