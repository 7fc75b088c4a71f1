#include "ui/ResizingDialog.h"

#include "platform/afx/MessageBox.h"
#include "ui/DarkModeBars.h"
#include "ui/UiProfile.h"

#include <QGridLayout>
#include <QGuiApplication>
#include <QMenuBar>
#include <QScreen>
#include <QScrollBar>
#include <QSizeGrip>
#include <QWindow>

#include <algorithm>
#include <limits>

namespace {

QScreen* ScreenNearestTo(const QPoint& point)
{
    if (QScreen* exact = QGuiApplication::screenAt(point)) {
        return exact;
    }
    QScreen* nearest = nullptr;
    long long best = std::numeric_limits<long long>::max();
    const auto screens = QGuiApplication::screens();
    for (QScreen* screen : screens) {
        const QRect g = screen->geometry();
        const long long dx = point.x() < g.left() ? g.left() - point.x() : point.x() > g.right() ? point.x() - g.right() : 0;
        const long long dy = point.y() < g.top() ? g.top() - point.y() : point.y() > g.bottom() ? point.y() - g.bottom() : 0;
        const long long distance = dx * dx + dy * dy;
        if (distance < best) {
            best = distance;
            nearest = screen;
        }
    }
    return nearest;
}

// The window state a stored show command asks for; none for SW_HIDE, which leaves the state alone.
std::optional<Qt::WindowStates> WindowStatesFor(Qt::WindowStates current, int showCmd)
{
    switch (showCmd) {
    case SW_HIDE:
        return std::nullopt;
    case SW_SHOWMINIMIZED:
    case SW_MINIMIZE:
    case SW_SHOWMINNOACTIVE:
        return (current & ~Qt::WindowMaximized) | Qt::WindowMinimized;
    case SW_SHOWMAXIMIZED:
        return (current & ~Qt::WindowMinimized) | Qt::WindowMaximized;
    default:
        return current & ~(Qt::WindowMinimized | Qt::WindowMaximized);
    }
}

const CString kPlacementTop(u"Top");
const CString kPlacementLeft(u"Left");
const CString kPlacementBottom(u"Bottom");
const CString kPlacementRight(u"Right");
const CString kPlacementShowCmd(u"ShowCmd");

bool IsInNormalState(const QWidget* window)
{
    return (window->windowState() & (Qt::WindowMinimized | Qt::WindowMaximized | Qt::WindowFullScreen)) == 0;
}

// Where the window's frame stood the last time the window manager showed it in its normal state.
// A maximised frame has other borders than a normal one (none at the sides under many window
// managers), so the normal corner cannot be worked out from the frame of the moment.
class NormalPlacementWatch final : public QObject
{
public:
    static NormalPlacementWatch* Of(QWidget* window, bool create)
    {
        for (QObject* child : window->children()) {
            if (auto* watch = dynamic_cast<NormalPlacementWatch*>(child))
                return watch;
        }
        return create ? new NormalPlacementWatch(window) : nullptr;
    }

    std::optional<QPoint> FrameCorner() const { return m_corner; }
    // The corner a restored placement asked for, until the window shows itself elsewhere.
    void SetFrameCorner(const QPoint& corner) { m_corner = corner; }

    // A placement restored before the window's first show is given again as it shows. On the way
    // there a window is resized (a menu bar joins it), and its native window may be made before the
    // show (by an owned window or the surface a browser needs): geometry set on a native window
    // not yet shown puts the client area, not the frame, on the corner and drops "maximised".
    void PlaceAtShow(std::optional<QPoint> frameCorner, std::optional<Qt::WindowStates> states)
    {
        m_atShow = AtShow{frameCorner, states};
    }

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched == m_pWindow) {
            switch (event->type()) {
            case QEvent::Show:
                // Before the native window is mapped.
                if (m_atShow && !event->spontaneous())
                    ApplyAtShow();
                Record();
                break;
            case QEvent::WindowStateChange:
                // A state the dialog asks for after the restore (the report viewer opens maximised
                // whatever it was closed as) is the one it shows with.
                if (m_atShow && !event->spontaneous() && !m_pWindow->isVisible())
                    m_atShow->states = m_pWindow->windowState();
                Record();
                break;
            case QEvent::Move:
            // A window shown where it was asked to be is framed without a move: its first paint
            // comes after the window manager has framed it.
            case QEvent::Paint:
                Record();
                break;
            default:
                break;
            }
        }
        return false;
    }

private:
    struct AtShow
    {
        std::optional<QPoint> frameCorner;
        std::optional<Qt::WindowStates> states;
    };

    void ApplyAtShow()
    {
        const AtShow atShow = *m_atShow;
        m_atShow.reset();
        QWindow* handle = m_pWindow->windowHandle();
        if (atShow.frameCorner) {
            m_pWindow->move(*atShow.frameCorner);
            if (handle != nullptr) {
                // The native window takes the widget's size, and the corner as its frame's.
                handle->setGeometry(m_pWindow->geometry());
                handle->setFramePosition(*atShow.frameCorner);
            }
        }
        if (atShow.states) {
            m_pWindow->setWindowState(*atShow.states);
            if (handle != nullptr)
                handle->setWindowStates(*atShow.states & ~Qt::WindowActive);
        }
    }

    explicit NormalPlacementWatch(QWidget* window) : QObject(window), m_pWindow(window)
    {
        window->installEventFilter(this);
        Record();
    }

    void Record()
    {
        if (!m_pWindow->isVisible() || !IsInNormalState(m_pWindow))
            return;
        // A window manager may take a maximised window's borders off before the window hears that it
        // is maximised: the normal frame's borders are the widest seen in the normal state.
        const QPoint client = m_pWindow->geometry().topLeft();
        const QPoint border = client - m_pWindow->frameGeometry().topLeft();
        m_border = QPoint(std::max(m_border.x(), border.x()), std::max(m_border.y(), border.y()));
        m_corner = client - m_border;
    }

    QWidget* m_pWindow;
    std::optional<QPoint> m_corner;
    std::optional<AtShow> m_atShow;
    QPoint m_border;
};

}  // namespace

QPoint PlaceBesideWindow(const QRect& other, const QSize& size, const QRect& work)
{
    const int freeLeft = other.left() - work.left();
    const int freeRight = work.right() - other.right();
    int x = freeRight >= freeLeft ? other.right() + 1 : other.left() - size.width();
    // Kept on the screen: where the free side is too narrow the window covers the other's edge.
    x = std::max(work.left(), std::min(x, work.right() + 1 - size.width()));
    const int y = std::max(work.top(), std::min(other.top(), work.bottom() + 1 - size.height()));
    return QPoint(x, y);
}

QRect ComputeRestoredWindowRect(const WindowPlacementRecord& record, const QRect& monitor, const QRect& work,
                                const QSize& currentSize, bool keepSize)
{
    // The stored edges are exclusive and in work-area coordinates; QRect's right and bottom are not.
    const QPoint stored(record.left - monitor.left() + work.left(), record.top - monitor.top() + work.top());
    const QSize size = keepSize ? currentSize : QSize(record.right - record.left, record.bottom - record.top);
    const QRect frame(stored, size.expandedTo(QSize(1, 1)));
    if (!frame.intersects(work)) {
        return QRect(work.topLeft(), size);
    }
    // Partly off the screen: moved just enough to be whole on it (not to the work area's corner,
    // which would also send a window left flush against the right edge, or one whose stored edge
    // is a pixel beyond it, across the screen); one larger than the work area keeps its top-left
    // corner on it.
    const int x = std::max(work.left(), std::min(stored.x(), work.left() + work.width() - frame.width()));
    const int y = std::max(work.top(), std::min(stored.y(), work.top() + work.height() - frame.height()));
    return QRect(QPoint(x, y), size);
}

std::optional<int> ScrollPositionFor(const ScrollBarInfo& info, UINT code)
{
    const int last = info.max - info.page + 1;
    switch (code) {
    case SB_LINEUP: return std::max(info.min, info.pos - 1);
    case SB_LINEDOWN: return std::min(info.pos + 1, last);
    case SB_PAGEUP: return std::max(info.min, info.pos - info.page);
    case SB_PAGEDOWN: return std::min(info.pos + info.page, last);
    case SB_THUMBTRACK: return info.trackPos;
    case SB_TOP: return info.min;
    case SB_BOTTOM: return last;
    default: return std::nullopt;
    }
}

CResizingDialog::CResizingDialog(const CString& layoutKey, UINT templateId, QWidget* parent, bool keepSize,
                                 bool restorePlacement)
    : CDarkModeDialogEx(templateId, parent),
      m_strLayoutKey(layoutKey),
      m_bKeepSize(keepSize),
      m_bRestorePlacement(restorePlacement)
{
}

CResizingDialog::CResizingDialog(const CString& layoutKey, const DialogTemplate& dialogTemplate, QWidget* parent,
                                 bool keepSize, bool restorePlacement)
    : CDarkModeDialogEx(dialogTemplate, parent),
      m_strLayoutKey(layoutKey),
      m_bKeepSize(keepSize),
      m_bRestorePlacement(restorePlacement)
{
}

BOOL CResizingDialog::OnInitDialog()
{
    CDarkModeDialogEx::OnInitDialog();
    NormalPlacementWatch::Of(this, true);
    // The size the dialog opens with, menu bar included, is its smallest size from now on.
    const int menuHeight = GetMenu() ? GetMenu()->sizeHint().height() : 0;
    m_rcInitial = QRect(pos(), QSize(GetInitialClientSize().width(), GetInitialClientSize().height() + menuHeight));
    if (!isVisible()) {
        resize(m_rcInitial.size());
    }
    if (m_bRestorePlacement) {
        RestoreWindowPlacement(m_strLayoutKey, this, m_bKeepSize);
        if (!m_bKeepSize && ReadWindowPlacement(m_strLayoutKey).IsComplete()) {
            m_restoredSize = size();
        }
    }
    return TRUE;
}

void CResizingDialog::ApplySizeConstraints()
{
    // A menu bar the derived dialog added after this base's OnInitDialog is part of the size the
    // dialog opens with; and the kept size already holds it, so the menu must not grow it again.
    // So are the bars a dialog put above or below its form (a tool bar, a status bar): at the
    // smallest size they would cover the form's edge.
    int barsHeight = GetMenu() ? GetMenu()->sizeHint().height() : 0;
    QGridLayout* frame = GetFrameLayout();
    for (int n = 0; frame != nullptr && n < frame->count(); ++n) {
        QWidget* bar = frame->itemAt(n)->widget();
        if (bar != nullptr && bar != GetClientArea() && bar != m_pHorzBar && bar != m_pVertBar && !bar->isHidden())
            barsHeight += std::max(bar->height(), bar->sizeHint().height());
    }
    m_rcInitial.setSize(QSize(GetInitialClientSize().width(), GetInitialClientSize().height() + barsHeight));
    if (m_restoredSize.isValid() && IsInitialised()) {
        const QSize normal = m_restoredSize.expandedTo(m_bMinimumSizeTracking ? m_rcInitial.size() : QSize());
        const Qt::WindowStates states = windowState();
        if (IsInNormalState(this)) {
            resize(normal);
        } else if (!isVisible()) {
            // A window maximised while hidden keeps as its normal size the one it had then, which a
            // menu bar added since has grown: the kept size is given with the state off.
            setWindowState(states & ~(Qt::WindowMaximized | Qt::WindowMinimized | Qt::WindowFullScreen));
            resize(normal);
            setWindowState(states);
        }
        m_restoredSize = QSize();
    }
    if (!m_bScrolling) {
        m_bMinimumSizeTracking = true;
    }
    const bool fixed = m_bKeepSize || (m_bFixedFrame && !m_bScrolling);
    if (fixed) {
        setFixedSize(m_bKeepSize ? size() : m_rcInitial.size());
        setWindowFlag(Qt::WindowMaximizeButtonHint, false);
    } else if (m_bMinimumSizeTracking) {
        setMinimumSize(m_rcInitial.size());
    } else {
        setMinimumSize(0, 0);
    }
    // Dialogs drawing their own status bar in the corner have no grip.
    const bool grip = !m_bKeepSize && !m_bNoGrip && !fixed;
    setSizeGripEnabled(grip);
    if (grip) {
        if (auto* sizeGrip = findChild<QSizeGrip*>(QString(), Qt::FindDirectChildrenOnly)) {
            sizeGrip->setFixedSize(SM_CXVSCROLL_PIXELS, SM_CYHSCROLL_PIXELS);
        }
    }
}

void CResizingDialog::OnDestroy()
{
    CDarkModeDialogEx::OnDestroy();
    SaveWindowPlacement(m_strLayoutKey, this);
}

void CResizingDialog::OnSize(UINT type, int cx, int cy)
{
    CDarkModeDialogEx::OnSize(type, cx, cy);
    if (auto* sizeGrip = findChild<QSizeGrip*>(QString(), Qt::FindDirectChildrenOnly)) {
        sizeGrip->update();
    }
    if (m_bScrolling) {
        UpdateScrollBars(cx, cy, type);
    }
}

WindowPlacementRecord CResizingDialog::ReadWindowPlacement(const CString& section)
{
    IUiProfile* profile = GetUiProfile();
    WindowPlacementRecord record;
    record.top = profile->GetProfileInt(section, kPlacementTop, -1);
    record.left = profile->GetProfileInt(section, kPlacementLeft, -1);
    record.bottom = profile->GetProfileInt(section, kPlacementBottom, -1);
    record.right = profile->GetProfileInt(section, kPlacementRight, -1);
    record.showCmd = profile->GetProfileInt(section, kPlacementShowCmd, SW_SHOWNORMAL);
    return record;
}

void CResizingDialog::SaveWindowPlacement(const CString& section, QWidget* window)
{
    if (window == nullptr) {
        return;
    }
    // The normal-position rectangle: the frame's corner and the window's client size, in the
    // coordinates of the monitor's work area (the form the restore turns back).
    const QRect normal = window->normalGeometry().isValid() ? window->normalGeometry() : window->geometry();
    QPoint corner = window->frameGeometry().topLeft();
    if (!IsInNormalState(window)) {
        const NormalPlacementWatch* watch = NormalPlacementWatch::Of(window, false);
        if (watch != nullptr && watch->FrameCorner()) {
            corner = *watch->FrameCorner();
        } else {
            // Never seen in its normal state: the best guess, with the frame of the moment.
            corner = normal.topLeft() - (window->geometry().topLeft() - window->frameGeometry().topLeft());
        }
    }
    if (QScreen* screen = ScreenNearestTo(corner)) {
        corner += screen->geometry().topLeft() - screen->availableGeometry().topLeft();
    }
    int showCmd = SW_SHOWNORMAL;
    if (window->isMinimized()) {
        showCmd = SW_SHOWMINIMIZED;
    } else if (window->isMaximized()) {
        showCmd = SW_SHOWMAXIMIZED;
    }
    IUiProfile* profile = GetUiProfile();
    profile->WriteProfileInt(section, kPlacementTop, corner.y());
    profile->WriteProfileInt(section, kPlacementLeft, corner.x());
    profile->WriteProfileInt(section, kPlacementBottom, corner.y() + normal.height());
    profile->WriteProfileInt(section, kPlacementRight, corner.x() + normal.width());
    profile->WriteProfileInt(section, kPlacementShowCmd, showCmd);
}

void CResizingDialog::RestoreWindowPlacement(const CString& section, QWidget* window, bool keepSize)
{
    if (window == nullptr) {
        return;
    }
    if (auto* resizing = dynamic_cast<CResizingDialog*>(window)) {
        keepSize = keepSize || resizing->m_bKeepSize;
    }
    const WindowPlacementRecord record = ReadWindowPlacement(section);
    if (!record.IsComplete()) {
        return;
    }
    NormalPlacementWatch* watch = NormalPlacementWatch::Of(window, true);
    std::optional<QPoint> corner;
    QScreen* screen = ScreenNearestTo(QPoint(record.left, record.top));
    if (screen == nullptr) {
        AfxMessageBox(QStringLiteral("GetMonitorInfo failed"), MB_OK);
    } else {
        const QRect target = ComputeRestoredWindowRect(record, screen->geometry(), screen->availableGeometry(),
                                                       window->size(), keepSize);
        corner = target.topLeft();
        window->move(target.topLeft());
        watch->SetFrameCorner(target.topLeft());
        if (!keepSize && target.width() > 0 && target.height() > 0) {
            window->resize(target.size().expandedTo(window->minimumSize()).boundedTo(window->maximumSize()));
        }
    }
    const std::optional<Qt::WindowStates> states = WindowStatesFor(window->windowState(), record.showCmd);
    if (states) {
        window->setWindowState(*states);
    }
    if (!window->isVisible()) {
        watch->PlaceAtShow(corner, states);
    }
}

// ---- scrolling -------------------------------------------------------------------------------

QScrollBar* CResizingDialog::ScrollBarOf(int bar) const
{
    return bar == SB_HORZ ? m_pHorzBar : bar == SB_VERT ? m_pVertBar : nullptr;
}

ScrollBarInfo CResizingDialog::GetScrollInfo(int bar) const
{
    ScrollBarInfo info = bar == SB_HORZ ? m_horzInfo : m_vertInfo;
    if (QScrollBar* scroll = ScrollBarOf(bar)) {
        info.pos = scroll->value();
        info.trackPos = scroll->sliderPosition();
    }
    return info;
}

void CResizingDialog::EnsureScrollBars()
{
    if (m_pHorzBar != nullptr) {
        return;
    }
    m_pHorzBar = new QScrollBar(Qt::Horizontal, this);
    m_pVertBar = new QScrollBar(Qt::Vertical, this);
    m_pHorzBar->setSingleStep(1);
    m_pVertBar->setSingleStep(1);
    GetFrameLayout()->addWidget(m_pVertBar, 0, 1);
    GetFrameLayout()->addWidget(m_pHorzBar, 1, 0);
    connect(m_pHorzBar, &QScrollBar::valueChanged, this, [this](int value) { ScrollTo(SB_HORZ, value); });
    connect(m_pVertBar, &QScrollBar::valueChanged, this, [this](int value) { ScrollTo(SB_VERT, value); });
}

void CResizingDialog::InitialiseScrollBars()
{
    if (!m_bScrolling) {
        return;
    }
    EnsureScrollBars();
    const QSize design = GetInitialClientSize();
    m_horzInfo = {1, design.width(), design.width(), 1, 1};
    m_vertInfo = {1, design.height(), design.height(), 1, 1};
    m_bSyncingBars = true;
    for (const int bar : {SB_HORZ, SB_VERT}) {
        const ScrollBarInfo& info = bar == SB_HORZ ? m_horzInfo : m_vertInfo;
        QScrollBar* scroll = ScrollBarOf(bar);
        scroll->setRange(info.min, std::max(info.min, info.max - info.page + 1));
        scroll->setPageStep(info.page);
        scroll->setValue(1);
        // As on Windows, a bar whose page covers the whole range stands aside.
        scroll->setVisible(scroll->maximum() > scroll->minimum());
    }
    m_nHorzScrollPos = 1;
    m_nVertScrollPos = 1;
    m_bSyncingBars = false;
}

void CResizingDialog::SetScrollPage(int bar, int page)
{
    ScrollBarInfo& info = bar == SB_HORZ ? m_horzInfo : m_vertInfo;
    info.page = std::max(1, page);
    QScrollBar* scroll = ScrollBarOf(bar);
    // The bar keeps its position within the new range; a position past the end comes back to it,
    // and the content follows through the bar's change.
    scroll->setPageStep(info.page);
    scroll->setRange(info.min, std::max(info.min, info.max - info.page + 1));
    scroll->setVisible(scroll->maximum() > scroll->minimum());
}

void CResizingDialog::UpdateScrollBars(int width, int height, UINT sizeType)
{
    if (m_pHorzBar == nullptr) {
        return;
    }
    // A bar that comes or goes resizes the form at once, and that size is handled first: the size
    // this call was given is out of date then.
    const unsigned call = ++m_nScrollBarUpdates;
    SetScrollPage(SB_HORZ, width);
    if (call != m_nScrollBarUpdates) {
        return;
    }
    SetScrollPage(SB_VERT, height);
    if (call != m_nScrollBarUpdates) {
        return;
    }
    for (const int bar : {SB_HORZ, SB_VERT}) {
        const ScrollBarInfo info = GetScrollInfo(bar);
        const int last = info.max - info.page + 1;
        if ((info.pos != info.min && info.pos == last) || sizeType == SIZE_MAXIMIZED) {
            ScrollTo(bar, info.pos);
        }
    }
}

void CResizingDialog::ScrollTo(int bar, int position)
{
    int& stored = bar == SB_HORZ ? m_nHorzScrollPos : m_nVertScrollPos;
    const int delta = stored - position;
    stored = position;
    (bar == SB_HORZ ? m_horzInfo : m_vertInfo).pos = position;
    SetLayoutOffset(QPoint(1 - m_nHorzScrollPos, 1 - m_nVertScrollPos));
    if (delta != 0 && GetClientArea() != nullptr) {
        if (bar == SB_HORZ) {
            GetClientArea()->scroll(delta, 0);
        } else {
            GetClientArea()->scroll(0, delta);
        }
    }
}

void CResizingDialog::HandleScroll(int bar, UINT scrollCode)
{
    QScrollBar* scroll = ScrollBarOf(bar);
    if (scroll == nullptr) {
        return;
    }
    const std::optional<int> position = ScrollPositionFor(GetScrollInfo(bar), scrollCode);
    if (!position) {
        return;
    }
    scroll->setValue(*position);
    ScrollTo(bar, scroll->value());
}

#include "moc_ResizingDialog.cpp"
