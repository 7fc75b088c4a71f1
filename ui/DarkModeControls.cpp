/*
 * Gives Qt widgets and dialogs an MFC-style interface of int indexes, BOOL, CString and COLORREF.
 * The list box, the date picker and the two dialogs read m_bDarkMode in their constructors, so a
 * later change of it does not restyle them. Calls that change list items block the list's signals,
 * which leaves m_onCheckChange to changes made in the widget itself. The browse and link controls
 * lead their triggers into one method, OnBrowse() or Activate(), which updates the control's own
 * state before it runs the caller's std::function.
 */
#include "ui/DarkModeControls.h"

#include "platform/afx/MessageBox.h"
#include "ui/DarkModeTools.h"
#include "ui/FileDialogs.h"

#include <QAction>
#include <QApplication>
#include <QCalendarWidget>
#include <QDesktopServices>
#include <QDir>
#include <QEnterEvent>
#include <QFileDialog>
#include <QFileInfo>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QStyle>
#include <QStyledItemDelegate>
#include <QUrl>

namespace DarkModeTools {

namespace {

// Draws the items of a dark check list box: the check box as the style draws it on the list's own
// background, then the text on its item colours, two pixels in from the left.
class CheckListDarkDelegate final : public QStyledItemDelegate
{
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        // The option arrives const and without item data; initStyleOption() fills the copy with
        // the text, font and check state of this index.
        QStyleOptionViewItem opt = option;
        initStyleOption(&opt, index);
        const QWidget* widget = opt.widget;
        QStyle* style = widget ? widget->style() : QApplication::style();

        const bool enabled = (index.flags() & Qt::ItemIsEnabled) != 0;
        const bool selected = (opt.state & QStyle::State_Selected) != 0;
        const CDarkModeCheckListBox::ItemColours colours = CDarkModeCheckListBox::DarkItemColours(enabled, selected);

        const QRect checkRect = style->subElementRect(QStyle::SE_ItemViewItemCheckIndicator, &opt, widget);
        QStyleOptionViewItem check = opt;
        check.rect = checkRect;
        // The focus state is dropped for the indicator alone, so the style draws the box without
        // treating it as focused.
        check.state = check.state & ~QStyle::State_HasFocus;
        switch (opt.checkState) {
        case Qt::Unchecked: check.state |= QStyle::State_Off; break;
        case Qt::PartiallyChecked: check.state |= QStyle::State_NoChange; break;
        case Qt::Checked: check.state |= QStyle::State_On; break;
        }
        style->drawPrimitive(QStyle::PE_IndicatorItemViewItemCheck, &check, painter, widget);

        // QRect::right() is the last column inside the rectangle, hence the + 1. With a check box
        // ending at 15 and a row ending at 99, the fill starts at 16 and is 84 wide, reaching 99,
        // and the text starts at 18.
        QRect textRect = opt.rect;
        textRect.setLeft(checkRect.right() + 1 + 2);
        painter->fillRect(QRect(checkRect.right() + 1, opt.rect.top(), opt.rect.right() - checkRect.right(),
                                opt.rect.height()),
                          ToQColor(colours.back));
        painter->setPen(ToQColor(colours.text));
        painter->setFont(opt.font);
        painter->drawText(textRect, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, opt.text);
    }

    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        QSize size = QStyledItemDelegate::sizeHint(option, index);
        size.setHeight(size.height() + 2);
        return size;
    }
};

// Light items keep the library's drawing; only the height gains two pixels.
class CheckListLightDelegate final : public QStyledItemDelegate
{
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        QSize size = QStyledItemDelegate::sizeHint(option, index);
        size.setHeight(size.height() + 2);
        return size;
    }
};

void ApplyDialogLook(QWidget* dialog, bool dark)
{
    ApplyLookToWindow(dialog, dark);
}

}  // namespace

// ---- check list box --------------------------------------------------------------------------

CDarkModeCheckListBox::CDarkModeCheckListBox(QWidget* parent) : QListWidget(parent)
{
    // setItemDelegate() does not take ownership, so each delegate gets the list as parent and dies
    // with it.
    if (m_bDarkMode) {
        setItemDelegate(new CheckListDarkDelegate(this));
        QPalette p = palette();
        // The dark delegate fills only the text part of a row. Base supplies the colour behind the
        // check boxes and below the last item.
        p.setColor(QPalette::Base, ToQColor(m_crEditBrush));
        setPalette(p);
    } else {
        setItemDelegate(new CheckListLightDelegate(this));
    }
    // itemChanged reports any change of an item's data or flags, not just its check box. The
    // methods below that touch items therefore block signals, or this handler would run for them
    // too.
    connect(this, &QListWidget::itemChanged, this, [this](QListWidgetItem* item) {
        if (m_onCheckChange) {
            m_onCheckChange(row(item));
        }
    });
}

CDarkModeCheckListBox::ItemColours CDarkModeCheckListBox::DarkItemColours(bool enabled, bool selected)
{
    // Disabled is tested first, so an item that is both disabled and selected is dimmed and gets
    // no highlight.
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
    // A negative index makes InsertString() append; on a list of three items this returns 3.
    return InsertString(-1, text);
}

int CDarkModeCheckListBox::InsertString(int index, const CString& text)
{
    if (index < 0 || index > count()) {
        index = count();
    }
    auto* entry = new QListWidgetItem(text.ToQString());
    // Flags and check state are set before the entry joins the list, so they raise no signal.
    // Without check-state data the item would show no box, even with the user-checkable flag.
    entry->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
    entry->setCheckState(Qt::Unchecked);
    const QSignalBlocker blocker(this);
    insertItem(index, entry);
    return index;
}

int CDarkModeCheckListBox::DeleteString(int index)
{
    if (index < 0 || index >= count()) {
        return -1;
    }
    // takeItem() hands ownership to the caller, so the entry must be deleted here. The result is
    // the number of items left, or -1 for an index out of range.
    delete takeItem(index);
    return count();
}

void CDarkModeCheckListBox::ResetContent()
{
    const QSignalBlocker blocker(this);
    clear();
}

int CDarkModeCheckListBox::GetCount() const
{
    return count();
}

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
    // This silences only the list widget. Its model still tells the view about the change, so the
    // row is repainted.
    const QSignalBlocker blocker(this);
    // Values other than 0 and 2 count as checked, so both 1 and 5 tick the box.
    entry->setCheckState(check == 0 ? Qt::Unchecked : check == 2 ? Qt::PartiallyChecked : Qt::Checked);
}

int CDarkModeCheckListBox::GetCheck(int index) const
{
    const QListWidgetItem* entry = item(index);
    if (entry == nullptr) {
        return -1;
    }
    // The states are mapped by hand because Qt numbers them differently: PartiallyChecked is 1 and
    // Checked is 2 there, the reverse of the values used here. A cast would swap the two.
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
    const QSignalBlocker blocker(this);
    Qt::ItemFlags flags = entry->flags();
    // Only the enabled bit changes, so the item keeps its other flags. setFlags() raises
    // itemChanged as a check does, hence the blocker.
    flags.setFlag(Qt::ItemIsEnabled, enabled != FALSE);
    entry->setFlags(flags);
}

BOOL CDarkModeCheckListBox::IsEnabled(int index) const
{
    const QListWidgetItem* entry = item(index);
    return entry && (entry->flags() & Qt::ItemIsEnabled) ? TRUE : FALSE;
}

void CDarkModeCheckListBox::SetItemData(int index, DWORD_PTR data)
{
    if (QListWidgetItem* entry = item(index)) {
        const QSignalBlocker blocker(this);
        // The value is widened to qulonglong, a type QVariant can hold and GetItemData() can read
        // back. A row without data and a missing row both read as 0.
        entry->setData(Qt::UserRole, QVariant::fromValue(static_cast<qulonglong>(data)));
    }
}

DWORD_PTR CDarkModeCheckListBox::GetItemData(int index) const
{
    const QListWidgetItem* entry = item(index);
    return entry ? static_cast<DWORD_PTR>(entry->data(Qt::UserRole).toULongLong()) : 0;
}

int CDarkModeCheckListBox::GetCurSel() const
{
    return currentRow();
}

int CDarkModeCheckListBox::SetCurSel(int index)
{
    // -1 is allowed and clears the current row, so a result of -1 means either that or an index
    // out of range. Signals are not blocked here, unlike in the item setters.
    if (index < -1 || index >= count()) {
        return -1;
    }
    setCurrentRow(index);
    return index;
}

// ---- date-time picker ------------------------------------------------------------------------

CDarkModeDateTimeCtrl::CDarkModeDateTimeCtrl(QWidget* parent) : QDateTimeEdit(parent)
{
    // This must precede calendarWidget(), which returns null while the popup is off or the format
    // has no date part.
    setCalendarPopup(true);
    setDisplayFormat(QLocale().dateFormat(QLocale::ShortFormat));
    // The drop-down calendar is a window of its own: it takes the dark colours when it is made.
    if (m_bDarkMode) {
        if (QCalendarWidget* calendar = calendarWidget()) {
            ApplyDarkCalendarColors(calendar);
        }
    }
}

void CDarkModeDateTimeCtrl::SetTime(const COleDateTime& time)
{
    // An invalid time is ignored and the value shown before stays.
    const QDateTime value = time.ToQDateTime();
    if (value.isValid()) {
        setDateTime(value);
    }
}

DWORD CDarkModeDateTimeCtrl::GetTime(COleDateTime& time) const
{
    time = COleDateTime(dateTime());
    return 0;
}

void CDarkModeDateTimeCtrl::SetFormat(const CString& picture)
{
    setDisplayFormat(WindowsPictureToQtFormat(picture.ToQString()));
}

// Copies the picture letter by letter, treating quoted text and runs of "t" apart. For "h:mm tt"
// the run starts at index 5 with length 2, "AP" is added and i moves to 6, which gives "h:mm AP".
// A single "t" becomes "AP" as well.
QString WindowsPictureToQtFormat(const QString& picture)
{
    QString out;
    out.reserve(picture.size());
    for (qsizetype i = 0; i < picture.size(); ++i) {
        const QChar c = picture.at(i);
        if (c == QLatin1Char('\'')) {
            // Quoted literal text is written the same way in both forms.
            const qsizetype end = picture.indexOf(QLatin1Char('\''), i + 1);
            // Without a closing quote the rest of the picture is taken as literal. Skipping to the
            // end of the quote keeps a "t" inside it from becoming "AP".
            const qsizetype stop = end < 0 ? picture.size() - 1 : end;
            out += picture.mid(i, stop - i + 1);
            i = stop;
            continue;
        }
        if (c == QLatin1Char('t')) {
            qsizetype run = 1;
            while (i + run < picture.size() && picture.at(i + run) == QLatin1Char('t')) {
                ++run;
            }
            out += QStringLiteral("AP");
            i += run - 1;
            continue;
        }
        out += c;
    }
    return out;
}

// ---- edit-browse control ---------------------------------------------------------------------

CDarkModeEditBrowseCtrl::CDarkModeEditBrowseCtrl(QWidget* parent) : QLineEdit(parent) {}

BOOL CDarkModeEditBrowseCtrl::Create(const QRect& rect, QWidget* parent, UINT id)
{
    // The parent comes first because the rectangle is in its coordinates. setParent() also hides
    // the widget, so show() is needed at the end.
    setParent(parent);
    setGeometry(rect);
    setReadOnly(true);
    setProperty("dialogControlId", static_cast<int>(id));
    show();
    return TRUE;
}

void CDarkModeEditBrowseCtrl::EnableBrowseButton(BOOL enable, const CString& buttonText)
{
    // The default mode shows a button, but OnBrowse() here does nothing for it; a derived class
    // has to override OnBrowse() to give it an action.
    m_mode = enable ? BrowseMode_Default : BrowseMode_None;
    m_buttonText = buttonText;
    UpdateButton();
}

void CDarkModeEditBrowseCtrl::EnableFileBrowseButton(const CString& defaultExt, const CString& filter)
{
    m_mode = BrowseMode_File;
    m_defaultExt = defaultExt;
    m_filter = filter;
    UpdateButton();
}

void CDarkModeEditBrowseCtrl::EnableFolderBrowseButton()
{
    m_mode = BrowseMode_Folder;
    UpdateButton();
}

void CDarkModeEditBrowseCtrl::SetBrowseButtonImage(const QIcon& icon)
{
    m_icon = icon;
    UpdateButton();
}

// Brings the button in line with the mode and is called after each change to it, the text or the
// icon. The action is made once and reused, so its signal is connected only once.
void CDarkModeEditBrowseCtrl::UpdateButton()
{
    if (m_mode == BrowseMode_None) {
        if (m_pButton != nullptr) {
            removeAction(m_pButton);
            delete m_pButton;
            m_pButton = nullptr;
        }
        return;
    }
    if (m_pButton == nullptr) {
        m_pButton = new QAction(this);
        addAction(m_pButton, QLineEdit::TrailingPosition);
        connect(m_pButton, &QAction::triggered, this, [this] { OnBrowse(); });
    }
    // The fallback goes into a local copy and m_icon stays null, so a later change of mode picks
    // the matching standard icon.
    QIcon icon = m_icon;
    if (icon.isNull()) {
        icon = style()->standardIcon(m_mode == BrowseMode_Folder ? QStyle::SP_DirOpenIcon : QStyle::SP_FileIcon);
    }
    m_pButton->setIcon(icon);
    m_pButton->setText(m_buttonText.ToQString());
}

void CDarkModeEditBrowseCtrl::OnBrowse()
{
    QString chosen;
    if (m_mode == BrowseMode_Folder) {
        const QString initial = text();
        if (m_folderPicker) {
            chosen = m_folderPicker(this, initial);
        } else {
            chosen = QFileDialog::getExistingDirectory(this, QString(), initial);
        }
    } else if (m_mode == BrowseMode_File) {
        const QFileInfo current(text());
        QString selectedFilter;
        chosen = QFileDialog::getOpenFileName(this, QString(), current.filePath(),
                                              MfcFilterToNameFilters(m_filter).join(QStringLiteral(";;")), &selectedFilter);
        // The default extension is held without its dot: "report" with "txt" becomes "report.txt",
        // while "notes.md" is left alone.
        if (!chosen.isEmpty() && !m_defaultExt.IsEmpty() && QFileInfo(chosen).suffix().isEmpty()) {
            chosen += QLatin1Char('.') + m_defaultExt.ToQString();
        }
    } else {
        return;
    }
    // A cancelled picker returns an empty string; the old text stays and no callback runs.
    if (chosen.isEmpty()) {
        return;
    }
    setText(QDir::toNativeSeparators(chosen));
    // setText() clears the modified flag, so it has to be set afterwards. The callback comes last
    // and finds the new path in place.
    setModified(true);
    if (m_onAfterUpdate) {
        m_onAfterUpdate();
    }
}

// ---- link control ----------------------------------------------------------------------------

CDarkModeMFCLinkCtrl::CDarkModeMFCLinkCtrl(QWidget* parent) : QWidget(parent)
{
    setCursor(Qt::PointingHandCursor);
    // Focus comes through the Tab key only; a mouse click activates the link without moving focus
    // to it.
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
    // A separate flag is needed because 0 is a real colour, black, and cannot mean "not set".
    m_bOwnColours = true;
    m_clrNormal = normal;
    m_clrHover = hover;
    m_clrVisited = visited;
    update();
}

COLORREF CDarkModeMFCLinkCtrl::GetCurrentTextColour() const
{
    // Without own colours a visited link looks like a fresh one. With them, hover wins over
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
    // Vertical bits are masked off: centre in both directions keeps only the horizontal part, and
    // a purely vertical value falls back to left.
    m_alignment = horizontal & Qt::AlignHorizontal_Mask;
    if (m_alignment == Qt::Alignment()) {
        m_alignment = Qt::AlignLeft;
    }
    update();
}

QSize CDarkModeMFCLinkCtrl::sizeHint() const
{
    QFont f = font();
    // Measured underlined even if the line shows only under the mouse, so the size does not depend
    // on hover. The mnemonic flag matches paintEvent(), where an ampersand marks a letter and is
    // not drawn.
    f.setUnderline(true);
    const QFontMetrics metrics(f);
    return metrics.size(Qt::TextSingleLine | Qt::TextShowMnemonic, m_strText.ToQString()) + QSize(2, 2);
}

void CDarkModeMFCLinkCtrl::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    QFont f = font();
    f.setUnderline(m_bAlwaysUnderlineText || m_bHover);
    painter.setFont(f);
    painter.setPen(ToQColor(GetCurrentTextColour()));
    // Wrapped text is drawn from the left whatever m_alignment says.
    const int horizontal = m_bMultilineText ? int(Qt::AlignLeft) : int(m_alignment);
    const int flags = (m_bMultilineText ? int(Qt::TextWordWrap) : int(Qt::TextSingleLine)) | horizontal
                      | int(Qt::AlignTop) | int(Qt::TextShowMnemonic);
    painter.drawText(rect(), flags, m_strText.ToQString());
    if (hasFocus()) {
        painter.setPen(QPen(ToQColor(TextColour(false)), 1, Qt::DotLine));
        // drawRect() with a one-pixel pen covers one pixel more than the given size, so a 100 by
        // 20 control needs 99 by 19 to keep the right and bottom edges visible.
        painter.drawRect(rect().adjusted(0, 0, -1, -1));
    }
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
    // Releasing the button outside the control does not activate it, so a press can be taken back
    // by dragging away.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint())) {
        Activate();
        return;
    }
    QWidget::mouseReleaseEvent(event);
}

void CDarkModeMFCLinkCtrl::keyPressEvent(QKeyEvent* event)
{
    // Returning without the base call leaves the event accepted, so Enter does not travel on to
    // the parent dialog.
    if (event->key() == Qt::Key_Space || event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        Activate();
        return;
    }
    QWidget::keyPressEvent(event);
}

void CDarkModeMFCLinkCtrl::Activate()
{
    // Set before the handler runs, so IsVisited() is already true inside it. A handler replaces
    // the opening of the address; with neither, the link is only marked.
    m_bVisited = true;
    update();
    if (m_onClicked) {
        m_onClicked();
        return;
    }
    if (!m_strURL.IsEmpty()) {
        QDesktopServices::openUrl(QUrl::fromUserInput(m_strURL.ToQString()));
    }
}

// ---- colour and font dialogs -----------------------------------------------------------------

CDarkModeColorDialog::CDarkModeColorDialog(COLORREF initial, DWORD, QWidget* parent) : QColorDialog(parent)
{
    // A native dialog is drawn by the system and would not take on a look applied to this Qt
    // window.
    setOption(QColorDialog::DontUseNativeDialog, true);
    setCurrentColor(ToQColor(initial));
    ApplyDialogLook(this, m_bDarkMode);
}

INT_PTR CDarkModeColorDialog::DoModal()
{
    return exec() == QDialog::Accepted ? IDOK : IDCANCEL;
}

COLORREF CDarkModeColorDialog::GetColor() const
{
    return FromQColor(selectedColor().isValid() ? selectedColor() : currentColor());
}

CDarkModeFontDialog::CDarkModeFontDialog(const QFont* initial, QWidget* parent) : QFontDialog(parent)
{
    setOption(QFontDialog::DontUseNativeDialog, true);
    // With a null font the dialog keeps its own starting font.
    if (initial != nullptr) {
        setCurrentFont(*initial);
    }
    ApplyDialogLook(this, m_bDarkMode);
}

INT_PTR CDarkModeFontDialog::DoModal()
{
    return exec() == QDialog::Accepted ? IDOK : IDCANCEL;
}

CString CDarkModeFontDialog::GetFaceName() const
{
    return CString(currentFont().family());
}

int CDarkModeFontDialog::GetSize() const
{
    // Adding 0.5 before the cast rounds to the nearest tenth: 9.96 points give 100.1 and so 100.
    return static_cast<int>(currentFont().pointSizeF() * 10.0 + 0.5);
}

BOOL CDarkModeFontDialog::IsBold() const
{
    // Heavier weights such as black count as bold too; demi-bold lies below the limit and does
    // not.
    return currentFont().weight() >= QFont::Bold ? TRUE : FALSE;
}

BOOL CDarkModeFontDialog::IsItalic() const
{
    return currentFont().italic() ? TRUE : FALSE;
}

}  // namespace DarkModeTools
