/*
 * Paints and manages the status bar, tool bar and menu bar of dark dialogs. The status bar keeps
 * panes, owner-draw texts and icons in separate lists joined by pane index, and a paint walks the
 * panes, asks GetItemRect for each place and draws either the pane's own text or its owner-draw
 * slot. CreateStatusBar fills a bar in a fixed order, since later calls build on the panes and
 * styles set before. The tool bar maps command ids and style bits onto QActions. For a menu bar,
 * ApplyDarkMenuBar installs a proxy style that takes its colours from DarkMenuBarItemColours and
 * asks a keyboard watcher whether to underline accelerators.
 */
#include "ui/DarkModeBars.h"

#include "ui/DarkModeDialogEx.h"
#include "ui/DarkModeTools.h"
#include "ui/MessageRouting.h"
#include "ui/UiTexts.h"

#include <QAction>
#include <QApplication>
#include <QFontMetrics>
#include <QImage>
#include <QKeyEvent>
#include <QMenuBar>
#include <QPainter>
#include <QPixmap>
#include <QProxyStyle>
#include <QStyleOption>

#include <algorithm>

namespace DarkModeTools {

namespace {

// The keyboard cues of a dark menu bar: its accelerators are underlined while Alt is held in its
// window and while the bar is worked from the keyboard (Alt alone gives it the keyboard), as the
// desktop's own bars show them; the bar is painted again whenever that changes.
class MenuBarKeyboardCues final : public QObject
{
public:
    // The bar is the parent, so the watcher goes with it, and destroying a QObject also takes its
    // event filter off the application.
    explicit MenuBarKeyboardCues(QMenuBar* bar) : QObject(bar), m_pBar(bar)
    {
        // Alt goes to whatever has the keyboard in the bar's window.
        QCoreApplication::instance()->installEventFilter(this);
    }

    // Finds the watcher among the bar's direct children, which saves keeping a separate table of
    // bars. The class has no Q_OBJECT macro, so dynamic_cast is used instead of qobject_cast.
    static MenuBarKeyboardCues* Of(const QWidget* bar)
    {
        for (QObject* child : bar->children()) {
            if (auto* cues = dynamic_cast<MenuBarKeyboardCues*>(child))
                return cues;
        }
        return nullptr;
    }

    // Asked by the style at each item it paints. A null widget, or a bar without a watcher, gives
    // false, so the underlines stay hidden.
    static bool Shown(const QWidget* bar)
    {
        const MenuBarKeyboardCues* cues = bar ? Of(bar) : nullptr;
        return cues != nullptr && (cues->m_bAltDown || bar->hasFocus());
    }

    // Being installed on the application, this sees the events of all its windows and has to pick
    // out those of its own bar. It only observes: it returns false in every case, so the events go
    // on to their receivers.
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        switch (event->type()) {
        case QEvent::KeyPress:
        case QEvent::KeyRelease: {
            const auto* key = static_cast<QKeyEvent*>(event);
            const auto* widget = qobject_cast<QWidget*>(watched);
            // Key events also pass through objects that are not widgets; those are skipped here.
            // Auto-repeat is left out because holding Alt is one press, and Alt in another window
            // leaves this bar alone.
            if (key->key() == Qt::Key_Alt && !key->isAutoRepeat() && widget != nullptr
                && widget->window() == m_pBar->window())
                SetAltDown(event->type() == QEvent::KeyPress);
            break;
        }
        case QEvent::FocusIn:
        case QEvent::FocusOut:
            // Shown() also reads the bar's focus, so the underlines can change without Alt moving.
            if (watched == m_pBar)
                m_pBar->update();
            break;
        case QEvent::WindowDeactivate:
            // Alt let go in another window.
            if (watched == m_pBar->window())
                SetAltDown(false);
            break;
        default:
            break;
        }
        return false;
    }

private:
    void SetAltDown(bool down)
    {
        // One key event may arrive several times as it travels up the parent widgets; only a real
        // change repaints the bar.
        if (down != m_bAltDown) {
            m_bAltDown = down;
            m_pBar->update();
        }
    }

    QMenuBar* m_pBar;
    bool m_bAltDown = false;
};

// Draws the menu bar of a dark dialog: its background, each item filled and framed by its state,
// the items a third wider than the desktop would make them.
class DarkMenuBarProxyStyle final : public QProxyStyle
{
public:
    // Fusion is the base for whatever is not overridden below, so the bar is measured and drawn
    // the same way whatever style the desktop uses.
    DarkMenuBarProxyStyle() : QProxyStyle(QStringLiteral("Fusion")) {}

    void drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                       const QWidget* widget) const override
    {
        if (element == PE_PanelMenuBar) {
            painter->fillRect(option->rect, ToQColor(DarkMenuBarBackgroundColour));
            return;
        }
        QProxyStyle::drawPrimitive(element, option, painter, widget);
    }

    void drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                     const QWidget* widget) const override
    {
        if (element == CE_MenuBarEmptyArea) {
            painter->fillRect(option->rect, ToQColor(DarkMenuBarBackgroundColour));
            return;
        }
        if (element == CE_MenuBarItem) {
            const auto* item = qstyleoption_cast<const QStyleOptionMenuItem*>(option);
            // An option of another type carries no item text or state, so the base style draws it.
            if (item == nullptr) {
                QProxyStyle::drawControl(element, option, painter, widget);
                return;
            }
            const bool disabled = (item->state & State_Enabled) == 0;
            const bool pressed = (item->state & State_Sunken) != 0;
            // For a menu-bar item, State_Selected means the item under the mouse or reached by
            // keyboard, and State_Sunken the one whose menu is open.
            const bool hot = (item->state & State_Selected) != 0;
            const MenuBarItemColours colours = DarkMenuBarItemColours(pressed, hot, disabled);
            painter->save();
            painter->fillRect(item->rect, ToQColor(DarkMenuBarBackgroundColour));
            painter->fillRect(item->rect, ToQColor(colours.fill));
            painter->setPen(ToQColor(colours.frame));
            painter->setBrush(Qt::NoBrush);
            // A one-pixel pen draws a rectangle one pixel wider and higher than its size. Taking
            // one off keeps the right and bottom edges inside the item: a 60 by 20 item is framed
            // with a 59 by 19 rectangle.
            painter->drawRect(item->rect.adjusted(0, 0, -1, -1));
            painter->setPen(ToQColor(colours.text));
            const bool showAccel = MenuBarKeyboardCues::Shown(widget);
            // One of the two mnemonic flags is needed in either case, as without them the "&" of
            // the item text would be drawn as a character.
            const int flags = Qt::AlignCenter | Qt::TextSingleLine
                              | (showAccel ? Qt::TextShowMnemonic : Qt::TextHideMnemonic);
            painter->drawText(item->rect, flags, item->text);
            painter->restore();
            return;
        }
        QProxyStyle::drawControl(element, option, painter, widget);
    }

    QSize sizeFromContents(ContentsType type, const QStyleOption* option, const QSize& size,
                           const QWidget* widget) const override
    {
        QSize result = QProxyStyle::sizeFromContents(type, option, size, widget);
        if (type == CT_MenuBarItem) {
            // Multiplying before dividing keeps the integer result: 60 becomes 80, and 50 becomes
            // 66, whereas 4 / 3 on its own would be 1.
            result.setWidth(result.width() * 4 / 3);
        }
        return result;
    }

    int pixelMetric(PixelMetric metric, const QStyleOption* option, const QWidget* widget) const override
    {
        // With no panel frame and no spacing the items touch each other and the bar's edge.
        if (metric == PM_MenuBarPanelWidth || metric == PM_MenuBarItemSpacing) {
            return 0;
        }
        return QProxyStyle::pixelMetric(metric, option, widget);
    }
};

}  // namespace

// ---- status bar ------------------------------------------------------------------------------

CDarkModeStatusBar::CDarkModeStatusBar(QWidget* parent) : QWidget(parent)
{
    // paintEvent fills the whole rectangle first, so Qt need not erase the background before it.
    // That fill must stay as long as this attribute is set.
    setAttribute(Qt::WA_OpaquePaintEvent, true);
}

// Builds the panes anew, which drops their texts and styles. The owner-draw texts and icons are
// kept by index and meet the new panes at the same positions.
BOOL CDarkModeStatusBar::SetIndicators(const std::vector<UINT>& ids)
{
    m_panes.clear();
    for (const UINT id : ids) {
        Pane pane;
        pane.id = id;
        // Starting widths until SetPaneInfo gives the real ones; a pane of width 0 that does not
        // stretch is not painted.
        pane.width = id == ID_SEPARATOR ? 0 : 50;
        m_panes.push_back(pane);
    }
    m_panes.shrink_to_fit();
    update();
    return TRUE;
}

void CDarkModeStatusBar::SetPaneInfo(int index, UINT id, UINT style, int width)
{
    if (index < 0 || index >= GetCount()) {
        return;
    }
    Pane& pane = m_panes[static_cast<std::size_t>(index)];
    pane.id = id;
    // The owner-draw bit stays as the pane has it, and the one in `style` is ignored. A pane with
    // 0x1000 given 0x08000000 ends with 0x08001000; a plain pane given 0x1000 ends with 0.
    // SetOwnerDrawPaneText is what turns the bit on.
    pane.style = (pane.style & SBPS_OWNERDRAW) | (style & ~SBPS_OWNERDRAW);
    pane.width = std::max(0, width);
    update();
}

void CDarkModeStatusBar::GetPaneInfo(int index, UINT& id, UINT& style, int& width) const
{
    if (index < 0 || index >= GetCount()) {
        id = 0;
        style = 0;
        width = 0;
        return;
    }
    const Pane& pane = m_panes[static_cast<std::size_t>(index)];
    id = pane.id;
    style = pane.style;
    width = pane.width;
}

// An index outside the bar gives 0, which is also SBPS_NORMAL, so the answer does not tell a
// missing pane from a plain one.
UINT CDarkModeStatusBar::GetPaneStyle(int index) const
{
    UINT id = 0;
    UINT style = 0;
    int width = 0;
    GetPaneInfo(index, id, style, width);
    return style;
}

// Stores the text in the pane, and for an owner-drawn pane also in its slot, since painting reads
// the slot. With updateNow false the text appears at the next repaint, whatever causes it.
BOOL CDarkModeStatusBar::SetPaneText(int index, const CString& text, BOOL updateNow)
{
    if (index < 0 || index >= GetCount()) {
        return FALSE;
    }
    Pane& pane = m_panes[static_cast<std::size_t>(index)];
    pane.text = text;
    // A pane drawn by the program shows the text it was given last.
    if (pane.style & SBPS_OWNERDRAW) {
        if (static_cast<std::size_t>(index) >= m_ownerDrawTexts.size()) {
            m_ownerDrawTexts.resize(static_cast<std::size_t>(index) + 1);
        }
        m_ownerDrawTexts[static_cast<std::size_t>(index)] = text;
    }
    if (updateNow) {
        update();
    }
    return TRUE;
}

CString CDarkModeStatusBar::GetPaneText(int index) const
{
    if (index < 0 || index >= GetCount()) {
        return CString();
    }
    return m_panes[static_cast<std::size_t>(index)].text;
}

// Gives the first pane with the id, so with several ID_SEPARATOR panes only the leftmost can be
// found this way.
int CDarkModeStatusBar::CommandToIndex(UINT id) const
{
    for (int i = 0; i < GetCount(); ++i) {
        if (m_panes[static_cast<std::size_t>(i)].id == id) {
            return i;
        }
    }
    return -1;
}

// Lays the panes out from the left on every call, with nothing cached, so the result follows the
// bar's current width. Panes that stretch share what the fixed ones and the gaps leave over.
QRect CDarkModeStatusBar::GetItemRect(int index) const
{
    if (index < 0 || index >= GetCount()) {
        return QRect();
    }
    const int gap = 2;
    int fixed = 0;
    int stretchCount = 0;
    for (const Pane& pane : m_panes) {
        if (pane.style & SBPS_STRETCH) {
            ++stretchCount;
        } else {
            fixed += pane.width;
        }
    }
    // There is a gap before, between and after the panes. At width 300 with one pane of 50 and one
    // that stretches, 300 - 50 - 2 * 3 leaves 244; the second pane starts at 54 and ends at 298, 2
    // short of the edge.
    const int available = width() - fixed - gap * (GetCount() + 1);
    int x = gap;
    for (int i = 0; i < GetCount(); ++i) {
        const Pane& pane = m_panes[static_cast<std::size_t>(i)];
        int w = pane.width;
        if (pane.style & SBPS_STRETCH) {
            // The pane's own width is its minimum, so in a narrow bar the panes may run past the
            // right edge instead of vanishing.
            w = std::max(pane.width, stretchCount > 0 ? available / stretchCount : 0);
        }
        if (i == index) {
            return QRect(x, 2, w, std::max(0, height() - 2));
        }
        x += w + gap;
    }
    return QRect();
}

void CDarkModeStatusBar::SetMinHeight(int height)
{
    m_nMinHeight = std::max(0, height);
    updateGeometry();
}

QSize CDarkModeStatusBar::sizeHint() const
{
    // With a font 16 high this gives 22; the minimum of 25 that CreateStatusBar sets (17 + 2 * 2 +
    // 4) then wins.
    const int textHeight = fontMetrics().height() + 6;
    return QSize(200, std::max(m_nMinHeight, textHeight));
}

// The text is kept even when the pane does not exist yet, but the style bits need the pane. Call
// it after SetIndicators, which makes panes without them, for the pane to be drawn from its slot.
void CDarkModeStatusBar::SetOwnerDrawPaneText(WORD pane, const CString& text)
{
    if (static_cast<std::size_t>(pane) >= m_ownerDrawTexts.size()) {
        m_ownerDrawTexts.resize(static_cast<std::size_t>(pane) + 1);
    }
    m_ownerDrawTexts[pane] = text;
    if (pane < m_panes.size()) {
        m_panes[pane].style |= SBPS_OWNERDRAW | SBPS_NOBORDERS | SBPS_POPOUT;
        // Keeps GetPaneText in step with what is painted.
        m_panes[pane].text = text;
    }
    update();
}

// Icon slots are independent of the panes and grow as needed, so an icon may be set before its
// pane exists. Slots skipped by the growth hold null icons, which painting leaves out.
void CDarkModeStatusBar::SetPaneIcon(int pane, const QImage& bitmap, bool destroyOld)
{
    if (pane < 0) {
        return;
    }
    const auto slot = static_cast<std::size_t>(pane);
    if (destroyOld && slot < m_icons.size()) {
        m_icons[slot] = QIcon();
    }
    const QPixmap pixmap = QPixmap::fromImage(bitmap);
    if (pixmap.isNull()) {
        // The pane keeps its previous icon.
        return;
    }
    if (slot >= m_icons.size()) {
        m_icons.resize(slot + 1);
    }
    m_icons[slot] = QIcon(pixmap);
    update();
}

QIcon CDarkModeStatusBar::GetPaneIcon(int pane) const
{
    if (pane < 0 || static_cast<std::size_t>(pane) >= m_icons.size()) {
        return QIcon();
    }
    return m_icons[static_cast<std::size_t>(pane)];
}

// Draws the icon, if there is one, and the text of the slot; pane.text is not read here. A slot
// not yet filled gives an empty text.
void CDarkModeStatusBar::DrawOwnerDrawPane(QPainter& painter, int index, const QRect& rect) const
{
    const std::size_t slot = static_cast<std::size_t>(index);
    const QString text = slot < m_ownerDrawTexts.size() ? m_ownerDrawTexts[slot].ToQString() : QString();
    QRect textRect = rect;
    const QIcon icon = GetPaneIcon(index);
    if (!icon.isNull()) {
        // Centres the 16-pixel icon: in a pane 23 high it starts 3 below the top.
        const int top = rect.top() + (rect.height() - 16) / 2;
        icon.paint(&painter, QRect(rect.left() + 2, top, 16, 16));
        // 2 before the icon, 16 for it and 2 after it. setLeft leaves the right edge in place, so
        // the text area gets narrower instead of moving.
        textRect.setLeft(rect.left() + 20);
    }
    painter.setPen(ToQColor(m_bDarkMode ? DarkTextColour : GetSysColor(COLOR_MENUTEXT)));
    painter.drawText(textRect, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, text);
}

void CDarkModeStatusBar::SetPromptText(const QString& prompt)
{
    // Setting the same prompt again costs no repaint.
    if (prompt == m_strPrompt) {
        return;
    }
    m_strPrompt = prompt;
    update();
}

void CDarkModeStatusBar::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), ToQColor(m_bDarkMode ? DarkControlBackgroundColour : GetSysColor(COLOR_BTNFACE)));
    painter.setFont(font());
    // A prompt takes the place of all panes, which are not drawn until it is empty again. Their
    // contents are untouched meanwhile.
    if (!m_strPrompt.isEmpty()) {
        // Child controls (the main window's congregation link) stay visible to the prompt's right.
        int right = width();
        for (QObject* object : children()) {
            auto* child = qobject_cast<QWidget*>(object);
            if (child != nullptr && child->isVisible()) {
                // The leftmost visible child sets the limit: in a bar 400 wide with a child at
                // 300, the text runs from 4 to 296 and is elided there.
                right = std::min(right, child->x() - 4);
            }
        }
        const QRect textRect(4, 0, std::max(0, right - 4), height());
        painter.setPen(ToQColor(m_bDarkMode ? DarkTextColour : GetSysColor(COLOR_BTNTEXT)));
        painter.drawText(textRect, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
                         painter.fontMetrics().elidedText(m_strPrompt, Qt::ElideRight, textRect.width()));
        return;
    }
    for (int i = 0; i < GetCount(); ++i) {
        const Pane& pane = m_panes[static_cast<std::size_t>(i)];
        const QRect r = GetItemRect(i);
        if (r.width() <= 0) {
            continue;
        }
        // This comes before the border and disabled checks, so neither of those styles affects an
        // owner-drawn pane.
        if (pane.style & SBPS_OWNERDRAW) {
            DrawOwnerDrawPane(painter, i, r);
            continue;
        }
        if ((pane.style & SBPS_NOBORDERS) == 0) {
            painter.setPen(ToQColor(m_bDarkMode ? DarkGroupFrameColour : GetSysColor(COLOR_BTNSHADOW)));
            painter.drawLine(r.right(), r.top() + 2, r.right(), r.bottom() - 2);
        }
        QRect textRect = r.adjusted(2, 0, -2, 0);
        const QIcon icon = GetPaneIcon(i);
        if (!icon.isNull()) {
            icon.paint(&painter, QRect(r.left() + 2, r.top() + (r.height() - 16) / 2, 16, 16));
            textRect.setLeft(r.left() + 20);
        }
        // A disabled pane shows its icon and border but no text; the text stays stored and returns
        // once the style bit is cleared.
        const bool disabled = (pane.style & SBPS_DISABLED) != 0;
        painter.setPen(ToQColor(disabled ? GetSysColor(COLOR_GRAYTEXT)
                                : m_bDarkMode ? DarkTextColour
                                              : GetSysColor(COLOR_BTNTEXT)));
        painter.drawText(textRect, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
                         disabled ? QString() : pane.text.ToQString());
    }
}

// The order matters. SetIndicators must create the panes before SetPaneInfo can reach them, the
// dark flag must be set before it is asked for in the loop, and the minimum height must be known
// before sizeHint is read.
void CreateStatusBar(CDarkModeDialogEx* dialog, CDarkModeStatusBar* bar, const std::vector<StatusBarPane>& panes)
{
    if (dialog == nullptr || bar == nullptr) {
        return;
    }
    QWidget* client = dialog->GetClientArea();
    // Changing the parent hides a widget, hence the show() at the end.
    bar->setParent(client);
    SetControlId(bar, static_cast<int>(AFX_IDW_STATUS_BAR));
    bar->SetDarkModeFlag(IsDarkMode());
    std::vector<UINT> ids;
    ids.reserve(panes.size());
    for (const StatusBarPane& pane : panes) {
        ids.push_back(pane.id);
    }
    bar->SetIndicators(ids);
    bar->SetMinHeight(SM_CYVSCROLL_PIXELS + 2 * SM_CYEDGE_PIXELS + 4);
    for (std::size_t i = 0; i < panes.size(); ++i) {
        bar->SetPaneInfo(static_cast<int>(i), panes[i].id, panes[i].style, panes[i].width);
        if (bar->IsDarkModeObject()) {
            // Has to follow SetPaneInfo, which replaces every style bit except SBPS_OWNERDRAW and
            // would take away SBPS_NOBORDERS and SBPS_POPOUT again.
            bar->SetOwnerDrawPaneText(static_cast<WORD>(i), CString());
        }
    }
    const int barHeight = bar->sizeHint().height();
    bar->setGeometry(0, client->height() - barHeight, client->width(), barHeight);
    bar->raise();
    bar->show();
    dialog->AddDynamicLayoutItem(bar, LayoutRule{0, 100, 100, 0});
}

// ---- tool bar ---------------------------------------------------------------------------------

CDarkModeMFCToolBar::CDarkModeMFCToolBar(QWidget* parent) : QToolBar(parent)
{
    setMovable(false);
    setFloatable(false);
    // The flag is read once, at construction, to choose the style sheet.
    if (m_bDarkMode) {
        // This tool bar fills itself with the dialog background, over the manager's bar colour.
        setStyleSheet(QStringLiteral("QToolBar { background-color: %1; border: none; }")
                          .arg(StyleColour(DarkBackgroundColour)));
    }
}

QPixmap FullSizePixmap(const QIcon& icon, int side)
{
    // QIcon may return a smaller picture than asked for but does not enlarge one. For side 32, a
    // 22 by 22 picture is scaled up to 32 by 32 below, while one of 16 by 8 becomes 32 by 16 and
    // keeps its shape.
    const QPixmap picture = icon.pixmap(side, side);
    if (picture.isNull() || (picture.width() >= side && picture.height() >= side)) {
        return picture;
    }
    return picture.scaled(side, side, Qt::KeepAspectRatio, Qt::SmoothTransformation);
}

BOOL CDarkModeMFCToolBar::LoadToolBar(const QImage& strip, int imageWidth, const std::vector<UINT>& ids)
{
    // Checked before clear(), so a failed load leaves the present buttons as they are.
    if (strip.isNull() || imageWidth <= 0) {
        return FALSE;
    }
    clear();
    // Counts pictures, not ids: a separator uses none, so with ids 5, separator, 6 the button for
    // 6 takes the second picture.
    int image = 0;
    for (const UINT id : ids) {
        if (id == ID_SEPARATOR) {
            addSeparator();
            continue;
        }
        QAction* action = addAction(QString());
        SetCommandId(action, id);
        SetToolBarButtonPrompt(action, QString());
        const QRect source(image * imageWidth, 0, imageWidth, strip.height());
        // A button beyond the end of the strip is still made, just without an icon. With a strip
        // of 48 and pictures of 16, the third ends at column 47 and fits; the fourth would end at
        // 63.
        if (source.right() < strip.width()) {
            action->setIcon(QIcon(QPixmap::fromImage(strip.copy(source))));
        }
        ++image;
    }
    return TRUE;
}

// Separators count towards the index but are not matched, so the result can be passed straight to
// GetButtonAction and the style calls.
int CDarkModeMFCToolBar::CommandToIndex(UINT id) const
{
    const QList<QAction*> list = actions();
    for (int i = 0; i < list.size(); ++i) {
        if (!list.at(i)->isSeparator() && GetCommandId(list.at(i)) == id) {
            return i;
        }
    }
    return -1;
}

QAction* CDarkModeMFCToolBar::GetButtonAction(int index) const
{
    const QList<QAction*> list = actions();
    return index >= 0 && index < list.size() ? list.at(index) : nullptr;
}

void CDarkModeMFCToolBar::SetButtonStyle(int index, UINT style)
{
    QAction* action = GetButtonAction(index);
    if (action == nullptr || action->isSeparator()) {
        return;
    }
    // Only a checkable action can be checked, so TBBS_CHECKED alone also makes it checkable, and
    // this has to come before setChecked. Setting 0x0100 therefore reads back from GetButtonStyle
    // as 0x0102.
    action->setCheckable((style & (TBBS_CHECKBOX | TBBS_CHECKED)) != 0);
    action->setChecked((style & TBBS_CHECKED) != 0);
    action->setEnabled((style & TBBS_DISABLED) == 0);
}

UINT CDarkModeMFCToolBar::GetButtonStyle(int index) const
{
    const QAction* action = GetButtonAction(index);
    if (action == nullptr) {
        // The same value as TBBS_BUTTON, so a missing button looks like a plain enabled one to the
        // caller.
        return 0;
    }
    if (action->isSeparator()) {
        return TBBS_SEPARATOR;
    }
    UINT style = TBBS_BUTTON;
    if (action->isCheckable()) {
        style |= TBBS_CHECKBOX;
    }
    if (action->isChecked()) {
        style |= TBBS_CHECKED;
    }
    if (!action->isEnabled()) {
        style |= TBBS_DISABLED;
    }
    return style;
}

// ---- visual manager and menu bar -------------------------------------------------------------

std::optional<COLORREF> VisualManagerColours::BarBackground(bool dark)
{
    return dark ? std::optional<COLORREF>(DarkToolBarBackgroundColour) : std::nullopt;
}

std::optional<COLORREF> VisualManagerColours::ButtonText(bool dark)
{
    return dark ? std::optional<COLORREF>(DarkTextColour) : std::nullopt;
}

std::optional<COLORREF> VisualManagerColours::ButtonInterior(bool dark, bool pressed, bool checked, bool highlighted)
{
    if (!dark) {
        return std::nullopt;
    }
    // Pressed and checked win over the mouse: a checked button keeps its pressed colour while the
    // pointer is on it.
    if (pressed || checked) {
        return DarkToolButtonPressedColour;
    }
    if (highlighted) {
        return DarkToolButtonHotColour;
    }
    return std::nullopt;
}

// Pressed goes before hot, as an open item is usually under the mouse too. Disabled changes the
// text alone, so a disabled item under the mouse still gets the hot fill and frame.
MenuBarItemColours DarkMenuBarItemColours(bool pressed, bool hot, bool disabled)
{
    MenuBarItemColours c{DarkMenuBarItemColour, DarkMenuBarItemColour, DarkMenuBarTextColour};
    if (pressed) {
        c.fill = DarkMenuBarItemPressedColour;
        c.frame = DarkMenuBarItemFrameColour;
    } else if (hot) {
        c.fill = DarkMenuBarItemHotColour;
        c.frame = DarkMenuBarItemFrameColour;
    }
    if (disabled) {
        c.text = DarkMenuBarDisabledTextColour;
    }
    return c;
}

void ApplyDarkMenuBar(QMenuBar* menuBar)
{
    if (menuBar == nullptr) {
        return;
    }
    auto* style = new DarkMenuBarProxyStyle();
    // setStyle does not take ownership, so the bar is made the parent and the style is freed with
    // it.
    style->setParent(menuBar);
    menuBar->setStyle(style);
    QPalette p = menuBar->palette();
    p.setColor(QPalette::Window, ToQColor(DarkMenuBarBackgroundColour));
    p.setColor(QPalette::Button, ToQColor(DarkMenuBarBackgroundColour));
    p.setColor(QPalette::ButtonText, ToQColor(DarkMenuBarTextColour));
    menuBar->setPalette(p);
    menuBar->setAutoFillBackground(true);
    // One watcher per bar is enough, also when the dark look is applied to the same bar again.
    if (MenuBarKeyboardCues::Of(menuBar) == nullptr)
        new MenuBarKeyboardCues(menuBar);
}

}  // namespace DarkModeTools
