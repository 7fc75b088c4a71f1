/*
 * A list box with check boxes on top of QListWidget, addressed by row index. The constructor picks
 * a dark or a light item delegate from the mode at that moment; the delegate draws the rows and
 * handles clicks and keys for three-state items. A change made by the user goes through the model,
 * comes back as itemChanged and reaches m_onCheckChange with the row. Methods that change items
 * from code block the widget's signals where itemChanged would otherwise be sent, so the callback
 * is not run for them. The model's own signals are not blocked, so the view still repaints.
 */
#include "ui/DarkModeCheckListBox.h"

#include "ui/DarkModeTools.h"
#include "ui/SortedLists.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QStyle>
#include <QStyledItemDelegate>

namespace DarkModeTools {

namespace {

// The Windows three-state box moves unchecked -> checked -> indeterminate -> unchecked; Qt's own
// order puts the indeterminate state second, which would make a plain tick take two clicks.
Qt::CheckState NextThreeState(Qt::CheckState state)
{
    switch (state) {
    case Qt::Unchecked: return Qt::Checked;
    case Qt::Checked: return Qt::PartiallyChecked;
    case Qt::PartiallyChecked: return Qt::Unchecked;
    }
    // The caller casts a stored number to the enum, so a value outside the three states ends here
    // and restarts at unchecked.
    return Qt::Unchecked;
}

// Turns the check of a three-state item on a click of its box or on Space, in the Windows order;
// two-state items keep the library's handling.
class CheckListDelegate : public QStyledItemDelegate
{
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    // True means the event is used up, false leaves it to the view. InsertString gives items no
    // ItemIsUserTristate, so they take the library's path unless the flag is added through
    // setFlags.
    bool editorEvent(QEvent* event, QAbstractItemModel* model, const QStyleOptionViewItem& option,
                     const QModelIndex& index) override
    {
        const Qt::ItemFlags flags = model->flags(index);
        if (!(flags & Qt::ItemIsUserTristate))
            return QStyledItemDelegate::editorEvent(event, model, option, index);
        const QVariant value = index.data(Qt::CheckStateRole);
        // The item's flag and the option's state are both tested, as an enabled item may sit in a
        // disabled list.
        if (!(flags & Qt::ItemIsUserCheckable) || !(flags & Qt::ItemIsEnabled) || !(option.state & QStyle::State_Enabled)
            || !value.isValid())
            return false;
        switch (event->type()) {
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonDblClick:
        case QEvent::MouseButtonRelease: {
            QStyleOptionViewItem opt = option;
            // Fills in the item's check box, text and font; the style needs them to work out where
            // the box lies.
            initStyleOption(&opt, index);
            const QWidget* widget = opt.widget;
            const QStyle* style = widget ? widget->style() : QApplication::style();
            const QRect box = style->subElementRect(QStyle::SE_ItemViewItemCheckIndicator, &opt, widget);
            const auto* mouse = static_cast<const QMouseEvent*>(event);
            if (mouse->button() != Qt::LeftButton || !box.contains(mouse->position().toPoint()))
                return false;
            // The press and a double click are taken so that only the release turns the check.
            if (event->type() != QEvent::MouseButtonRelease)
                return true;
            break;
        }
        case QEvent::KeyPress: {
            const int key = static_cast<const QKeyEvent*>(event)->key();
            if (key != Qt::Key_Space && key != Qt::Key_Select)
                return false;
            break;
        }
        default:
            return false;
        }
        // Writing through the model is what raises itemChanged. A checked item goes to
        // indeterminate, the next time to unchecked.
        return model->setData(index, NextThreeState(static_cast<Qt::CheckState>(value.toInt())), Qt::CheckStateRole);
    }
};

// Draws the items of a dark check list box: the check box as the style draws it on the list's own
// background, then the text on its item colours, two pixels in from the left.
class CheckListDarkDelegate final : public CheckListDelegate
{
public:
    using CheckListDelegate::CheckListDelegate;

    // Draws the whole row itself without calling the base class, so anything not drawn here, such
    // as an icon or a focus frame, does not appear.
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        QStyleOptionViewItem opt = option;
        initStyleOption(&opt, index);
        const QWidget* widget = opt.widget;
        QStyle* style = widget ? widget->style() : QApplication::style();

        // A disabled list greys every item, as a disabled item is greyed in an enabled one.
        const bool enabled = (index.flags() & Qt::ItemIsEnabled) != 0 && (opt.state & QStyle::State_Enabled) != 0;
        const bool selected = (opt.state & QStyle::State_Selected) != 0;
        const CDarkModeCheckListBox::ItemColours colours = CDarkModeCheckListBox::DarkItemColours(enabled, selected);

        const QRect checkRect = style->subElementRect(QStyle::SE_ItemViewItemCheckIndicator, &opt, widget);
        QStyleOptionViewItem check = opt;
        check.rect = checkRect;
        // The indicator is drawn without the focus state, which belongs to the row and not to its
        // box.
        check.state = check.state & ~QStyle::State_HasFocus;
        // The style reads the tick from the state flags, not from checkState, so it is translated
        // here.
        switch (opt.checkState) {
        case Qt::Unchecked: check.state |= QStyle::State_Off; break;
        case Qt::PartiallyChecked: check.state |= QStyle::State_NoChange; break;
        case Qt::Checked: check.state |= QStyle::State_On; break;
        }
        style->drawPrimitive(QStyle::PE_IndicatorItemViewItemCheck, &check, painter, widget);

        QRect textRect = opt.rect;
        textRect.setLeft(checkRect.right() + 1 + 2);
        // QRect::right() is the last pixel inside. With a row over x 0 to 199 and a box ending at
        // 16, the fill starts at 17 and is 199 - 16 = 183 wide, ending at 199; the text starts at
        // 19.
        painter->fillRect(QRect(checkRect.right() + 1, opt.rect.top(), opt.rect.right() - checkRect.right(),
                                opt.rect.height()),
                          ToQColor(colours.back));
        painter->setPen(ToQColor(colours.text));
        painter->setFont(opt.font);
        painter->drawText(textRect, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, opt.text);
    }

    // The same two pixels are added in the light delegate, so both modes space their rows alike.
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        QSize size = QStyledItemDelegate::sizeHint(option, index);
        size.setHeight(size.height() + 2);
        return size;
    }
};

// Light items keep the library's drawing; only the height gains two pixels.
class CheckListLightDelegate final : public CheckListDelegate
{
public:
    using CheckListDelegate::CheckListDelegate;

    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        QSize size = QStyledItemDelegate::sizeHint(option, index);
        size.setHeight(size.height() + 2);
        return size;
    }
};

}  // namespace

// CDarkModeBase is built before this body runs, so its flag and brush are ready. setItemDelegate
// does not take ownership, so the delegates get the list as parent. A later SetDarkModeFlag does
// not swap the delegate.
CDarkModeCheckListBox::CDarkModeCheckListBox(QWidget* parent) : QListWidget(parent)
{
    if (m_bDarkMode) {
        setItemDelegate(new CheckListDarkDelegate(this));
        QPalette p = palette();
        p.setColor(QPalette::Base, ToQColor(m_crEditBrush));
        setPalette(p);
    } else {
        setItemDelegate(new CheckListLightDelegate(this));
    }
    // m_onCheckChange is tested at each signal, so it may be set after construction or left empty.
    connect(this, &QListWidget::itemChanged, this, [this](QListWidgetItem* item) {
        if (m_onCheckChange) {
            m_onCheckChange(row(item));
        }
    });
}

// Disabled outranks selected: a disabled item looks the same whether it is selected or not.
CDarkModeCheckListBox::ItemColours CDarkModeCheckListBox::DarkItemColours(bool enabled, bool selected)
{
    if (!enabled) {
        return {DarkDimmedTextColour, DarkBackgroundColour};
    }
    if (selected) {
        return {GetSysColor(COLOR_HIGHLIGHTTEXT), GetSysColor(COLOR_HIGHLIGHT)};
    }
    return {DarkTextColour, DarkBackgroundColour};
}

int CDarkModeCheckListBox::AddString(const CString& text)
{
    return InsertString(ListBoxAddRow(*this, text.ToQString()), text);
}

// An index out of range appends instead of failing: with three items, -1 and 7 both become 3.
int CDarkModeCheckListBox::InsertString(int index, const CString& text)
{
    if (index < 0 || index > count()) {
        index = count();
    }
    auto* entry = new QListWidgetItem(text.ToQString());
    entry->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
    entry->setCheckState(Qt::Unchecked);
    // Needed only from here on: the flags and check were set while the item was in no list and
    // could raise no signal.
    const QSignalBlocker blocker(this);
    return ListBoxInsertItem(*this, index, entry);
}

// Returns the number of items left, so 0 means the list is now empty and -1 means a bad index.
// takeItem gives up ownership, hence the delete.
int CDarkModeCheckListBox::DeleteString(int index)
{
    if (index < 0 || index >= count()) {
        return -1;
    }
    delete takeItem(index);
    return count();
}

// Blocking also hides the loss of the current row from listeners.
void CDarkModeCheckListBox::ResetContent()
{
    const QSignalBlocker blocker(this);
    clear();
}

int CDarkModeCheckListBox::GetCount() const
{
    return count();
}

// A bad index gives the same empty string as an item without text.
CString CDarkModeCheckListBox::GetText(int index) const
{
    const QListWidgetItem* entry = item(index);
    return entry ? CString(entry->text()) : CString();
}

void CDarkModeCheckListBox::SetCheck(int index, int check)
{
    QListWidgetItem* entry = item(index);
    if (entry == nullptr) {
        return;
    }
    const QSignalBlocker blocker(this);
    // The numbers differ from Qt's, where 1 is partially checked and 2 is checked, so a plain cast
    // would swap them. Other non-zero values, such as -1, count as checked.
    entry->setCheckState(check == 0 ? Qt::Unchecked : check == 2 ? Qt::PartiallyChecked : Qt::Checked);
}

// The reverse of SetCheck, with -1 for a bad index.
int CDarkModeCheckListBox::GetCheck(int index) const
{
    const QListWidgetItem* entry = item(index);
    if (entry == nullptr) {
        return -1;
    }
    switch (entry->checkState()) {
    case Qt::Unchecked: return 0;
    case Qt::PartiallyChecked: return 2;
    case Qt::Checked: return 1;
    }
    return 0;
}

void CDarkModeCheckListBox::Enable(int index, BOOL enabled)
{
    QListWidgetItem* entry = item(index);
    if (entry == nullptr) {
        return;
    }
    // setFlags raises itemChanged too, which the callback would take for a change of the check.
    const QSignalBlocker blocker(this);
    Qt::ItemFlags flags = entry->flags();
    flags.setFlag(Qt::ItemIsEnabled, enabled != FALSE);
    entry->setFlags(flags);
}

// Looks at the item's own flag only; an item in a disabled list still counts as enabled here,
// though it is painted grey.
BOOL CDarkModeCheckListBox::IsEnabled(int index) const
{
    const QListWidgetItem* entry = item(index);
    return entry && (entry->flags() & Qt::ItemIsEnabled) ? TRUE : FALSE;
}

void CDarkModeCheckListBox::SetItemData(int index, DWORD_PTR data)
{
    if (QListWidgetItem* entry = item(index)) {
        const QSignalBlocker blocker(this);
        // Stored as a 64-bit number, which GetItemData reads back with toULongLong.
        entry->setData(Qt::UserRole, QVariant::fromValue(static_cast<qulonglong>(data)));
    }
}

// Returns 0 both for a bad index and for an item whose data was never set.
DWORD_PTR CDarkModeCheckListBox::GetItemData(int index) const
{
    const QListWidgetItem* entry = item(index);
    return entry ? static_cast<DWORD_PTR>(entry->data(Qt::UserRole).toULongLong()) : 0;
}

int CDarkModeCheckListBox::GetCurSel() const
{
    return currentRow();
}

// -1 is valid and clears the current row, so a returned -1 can mean cleared or refused. Signals
// are not blocked here, so listeners hear of the new row.
int CDarkModeCheckListBox::SetCurSel(int index)
{
    if (index < -1 || index >= count()) {
        return -1;
    }
    setCurrentRow(index);
    return index;
}

}  // namespace DarkModeTools
