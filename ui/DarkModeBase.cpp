/*
 * Gives widgets the dark look: it answers colour queries, paints group box frames, recolours
 * controls by class and draws pictures scaled to fit. A CDarkModeBase object copies the mode
 * switch when built and answers later queries from that copy and two stored brush colours; the
 * free functions ask IsDarkMode(), take the mode as a parameter, or leave the test to their
 * caller. SubclassGroupBoxes hangs a wrapper on a box, which then takes over the box's paint
 * events as an event filter. ApplyDarkThemeToControl sorts other controls by type and hands
 * property grids, tables and calendars to their own functions.
 */
#include "ui/DarkModeBase.h"

#include "ui/DarkModeTools.h"

#include <QAbstractSpinBox>
#include <QCalendarWidget>
#include <QComboBox>
#include <QEvent>
#include <QFontMetrics>
#include <QGroupBox>
#include <QHeaderView>
#include <QImage>
#include <QLineEdit>
#include <QListView>
#include <QPainter>
#include <QPushButton>
#include <QTableView>
#include <QTextCharFormat>
#include <QToolButton>
#include <QTreeView>
#include <QVariant>

namespace DarkModeTools {

namespace {

// The key under which a box carries its wrapper. The CDarkModeStatic constructor writes it and
// GetGroupBoxWrapper reads it, which is also how a second wrapping is prevented.
const char* const kGroupBoxWrapperProperty = "darkModeGroupBoxWrapper";

// A Windows rectangle: right and bottom are exclusive.
struct FitRect
{
    int left, top, right, bottom;
};

// QRect::right() is x + width - 1, so the exclusive edges are built from position and size:
// QRect(10, 20, 30, 40) becomes {10, 20, 40, 60}.
FitRect ToFitRect(const QRect& r)
{
    return {r.x(), r.y(), r.x() + r.width(), r.y() + r.height()};
}

QRect FromFitRect(const FitRect& r)
{
    return QRect(r.left, r.top, r.right - r.left, r.bottom - r.top);
}

void SetDarkControlPalette(QWidget* control)
{
    control->setPalette(DarkPalette());
}

}  // namespace

// The flag is a snapshot: an object built before the switch is on stays light until
// SetDarkModeFlag is called. The brush colours are stored in light mode too, so changing the flag
// later is enough to get dark answers.
CDarkModeBase::CDarkModeBase(bool darker)
    : m_bDarkMode(IsDarkMode()),
      m_crBackgroundBrush(darker ? DarkerBackgroundColour : DarkBackgroundColour),
      m_crEditBrush(DarkControlBackgroundColour)
{
}

CDarkModeBase::~CDarkModeBase() = default;

// `darker` changes only the reported back colour; the brush was fixed by the constructor. An
// object built with darker false but asked here for a dialog with darker true reports 0x191919 as
// back colour and returns the 0x242424 brush. The edit and list box kinds ignore `darker`.
COLORREF CDarkModeBase::GetCtlColorBrush(COLORREF defaultBrush, CtlColours* colours, bool controlDisabled,
                                         UINT ctlColor, bool darker) const
{
    if (!m_bDarkMode) {
        return defaultBrush;
    }
    const COLORREF back = darker ? DarkerBackgroundColour : DarkBackgroundColour;
    CtlColours unused;
    // A null `colours` is allowed: the writes then land in a local that is thrown away, so the
    // cases below need no null test.
    CtlColours& c = colours ? *colours : unused;
    switch (ctlColor) {
    case CTLCOLOR_MSGBOX:
    case CTLCOLOR_DLG:
    case CTLCOLOR_SCROLLBAR:
        c.hasText = true;
        c.text = DarkTextColour;
        c.hasBack = true;
        c.back = back;
        return m_crBackgroundBrush;
    case CTLCOLOR_EDIT:
    case CTLCOLOR_LISTBOX:
        c.hasText = true;
        c.text = DarkTextColour;
        c.hasBack = true;
        c.back = DarkControlBackgroundColour;
        return m_crEditBrush;
    case CTLCOLOR_STATIC:
        c.hasBack = true;
        c.back = back;
        c.hasText = true;
        c.text = controlDisabled ? GetSysColor(COLOR_GRAYTEXT) : DarkTextColour;
        return m_crBackgroundBrush;
    // CTLCOLOR_BTN and unknown kinds end here. They get a brush but no text or back colour, and
    // the flags in `colours` stay as the caller passed them.
    default:
        // The brush is the object's own background even when `darker` is asked for: pages and
        // sheets create their darker brush themselves.
        return m_crBackgroundBrush;
    }
}

// The box becomes the parent, so the wrapper is deleted with it. The property keeps the pointer as
// a plain QObject*, a type QVariant can hold without registration.
CDarkModeStatic::CDarkModeStatic(QGroupBox* box, COLORREF textColour, COLORREF backColour, bool dark)
    : QObject(box), m_pBox(box), m_crText(textColour), m_crBack(backColour), m_bDark(dark)
{
    box->setProperty(kGroupBoxWrapperProperty, QVariant::fromValue(static_cast<QObject*>(this)));
    box->installEventFilter(this);
}

// Example: client 100 x 60 at the origin, font height 16, caption 30 wide. Then h is 8, the
// frame's top line lies at y 8 in two pieces, x 0 to 7 and 38 to 99, and the caption starts at x
// 8, y 0, so the line meets it at half its height.
void CDarkModeStatic::PaintDarkGroupBox(QPainter& painter, const QRect& client, const QString& text, bool enabled,
                                        COLORREF textColour, COLORREF backColour)
{
    const QFontMetrics metrics(painter.font());
    // An empty title is measured as one letter, so the top line keeps a small gap although no
    // caption is drawn.
    const QString measured = text.isEmpty() ? QStringLiteral("X") : text;
    const int textWidth = metrics.horizontalAdvance(measured);
    const int textHeight = metrics.height();
    const int h = textHeight / 2;

    FitRect r = ToFitRect(client);
    r.top += h;

    // GDI lines leave out their end point.
    painter.save();
    painter.setPen(QPen(ToQColor(DarkGroupFrameColour), 1));
    painter.drawLine(r.left, r.top, r.left + 8 - 1, r.top);
    // A caption that reaches the right edge leaves no room for the second piece; without this test
    // the line would start outside the box.
    if (r.left + 8 + textWidth < r.right) {
        painter.drawLine(r.left + 8 + textWidth, r.top, r.right - 1, r.top);
    }
    painter.drawLine(r.left, r.bottom - 1, r.right - 1, r.bottom - 1);
    // The sides stop one row above the bottom line, which has already drawn the corner pixels.
    painter.drawLine(r.left, r.top, r.left, r.bottom - 2);
    painter.drawLine(r.right - 1, r.top, r.right - 1, r.bottom - 2);

    // Single-line caption on an opaque background, left edge + 8, at the original top.
    const QRect textRect(r.left + 8, r.top - h, std::max(0, r.right - (r.left + 8)), textHeight);
    const int flags = Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine | Qt::TextShowMnemonic;
    if (!text.isEmpty()) {
        // Only the part covered by the caption is filled, cut at the box's right edge, so the rest
        // of the frame stays visible.
        const QRect drawn = painter.boundingRect(textRect, flags, text).intersected(textRect);
        painter.fillRect(drawn, ToQColor(backColour));
        painter.setPen(ToQColor(enabled ? textColour : GetSysColor(COLOR_GRAYTEXT)));
        painter.drawText(textRect, flags, text);
    }
    painter.restore();
}

// Returning true keeps the box from handling the paint event, so its usual frame and title are not
// drawn over this one. Child widgets get paint events of their own and are not affected. With
// m_bDark false the event passes through.
bool CDarkModeStatic::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_pBox && m_bDark && event->type() == QEvent::Paint) {
        QPainter painter(m_pBox);
        painter.setFont(m_pBox->font());
        PaintDarkGroupBox(painter, m_pBox->rect(), m_pBox->title(), m_pBox->isEnabled(), m_crText, m_crBack);
        return true;
    }
    return QObject::eventFilter(watched, event);
}

CDarkModeStatic* GetGroupBoxWrapper(QGroupBox* box)
{
    if (box == nullptr) {
        return nullptr;
    }
    auto* wrapper = qvariant_cast<QObject*>(box->property(kGroupBoxWrapperProperty));
    // CDarkModeStatic has no Q_OBJECT, so qobject_cast is not available. The static cast holds as
    // long as nothing but its constructor sets the property.
    return static_cast<CDarkModeStatic*>(wrapper);
}

// Boxes nested inside other widgets are not found; call this for their parent as well. A second
// call skips wrapped boxes, which keep their first colours and mode. Boxes are wrapped in light
// mode too, with a wrapper that lets painting through.
int SubclassGroupBoxes(QWidget* dialog, COLORREF back, bool dark)
{
    if (dialog == nullptr) {
        return 0;
    }
    int wrapped = 0;
    const auto boxes = dialog->findChildren<QGroupBox*>(QString(), Qt::FindDirectChildrenOnly);
    for (QGroupBox* box : boxes) {
        // Boxes are told apart by their window, not by their id: many share the "static" id.
        if (GetGroupBoxWrapper(box) != nullptr) {
            continue;
        }
        new CDarkModeStatic(box, DarkTextColour, back, dark);
        ++wrapped;
    }
    return wrapped;
}

// The first matching type wins and ends the function. Apart from the branches that test the switch
// themselves, the palettes are set without asking for the mode, so the caller must do that.
void ApplyDarkThemeToControl(QWidget* control)
{
    if (control == nullptr) {
        return;
    }
    // Tested first, because a property grid may also be one of the view classes below and would
    // then get the wrong colours. The interface is no QObject, hence dynamic_cast.
    if (auto* grid = dynamic_cast<IPropertyGridColours*>(control)) {
        ApplyDarkPropertyGridColors(grid);
        SetDarkControlPalette(control);
        return;
    }
    if (auto* table = qobject_cast<QTableView*>(control)) {
        ApplyDarkGridColors(table);
        return;
    }
    if (auto* tree = qobject_cast<QTreeView*>(control)) {
        if (IsDarkMode()) {
            // Starts from the tree's own palette, so roles other than Base and Text keep their
            // colours.
            QPalette p = tree->palette();
            p.setColor(QPalette::Base, ToQColor(DarkControlBackgroundColour));
            p.setColor(QPalette::Text, ToQColor(DarkTextColour));
            tree->setPalette(p);
        }
        return;
    }
    if (auto* calendar = qobject_cast<QCalendarWidget*>(control)) {
        ApplyDarkCalendarColors(calendar);
        return;
    }
    if (auto* combo = qobject_cast<QComboBox*>(control)) {
        SetDarkControlPalette(combo);
        // The drop-down list is a widget with its own palette, so it is coloured separately.
        if (combo->view() != nullptr) {
            combo->view()->setPalette(DarkPalette());
        }
        return;
    }
    if (auto* list = qobject_cast<QListView*>(control)) {
        // A list keeps its own background when disabled; only its texts dim.
        QPalette p = DarkPalette();
        p.setColor(QPalette::Disabled, QPalette::Base, ToQColor(DarkControlBackgroundColour));
        list->setPalette(p);
        return;
    }
    // QAbstractButton takes in push buttons, check boxes and radio buttons; QAbstractSpinBox takes
    // in date and time editors.
    if (qobject_cast<QAbstractButton*>(control) != nullptr || qobject_cast<QLineEdit*>(control) != nullptr
        || qobject_cast<QAbstractSpinBox*>(control) != nullptr) {
        SetDarkControlPalette(control);
        return;
    }
    // Group boxes are painted by their wrapper (SubclassGroupBoxes), nothing else.
}

// Starting from `current` is what keeps the other five colours in light mode; in dark mode all
// seven are replaced.
PropertyGridColours DarkPropertyGridColours(bool dark, const PropertyGridColours& current)
{
    PropertyGridColours c = current;
    if (dark) {
        c.background = DarkerBackgroundColour;
        c.text = DarkTextColour;
        c.groupBackground = DarkControlBackgroundColour;
        c.groupText = DarkAccentTextColour;
        c.descriptionBackground = DarkBackgroundColour;
        c.descriptionText = DarkTextColour;
        c.line = DarkControlBackgroundColour;
    } else {
        c.groupBackground = 0xD6D9D9;
        c.groupText = 0x000000;
    }
    return c;
}

void ApplyDarkPropertyGridColors(IPropertyGridColours* grid)
{
    if (grid == nullptr) {
        return;
    }
    grid->SetVSDotNetLook(true);
    grid->SetCustomColours(DarkPropertyGridColours(IsDarkMode(), grid->GetCustomColours()));
}

// In light mode the grid is left as it is, so a grid already darkened is not turned back.
void ApplyDarkGridColors(QTableView* grid)
{
    if (grid == nullptr || !IsDarkMode()) {
        return;
    }
    QPalette p = DarkPalette();
    p.setColor(QPalette::Base, ToQColor(DarkerBackgroundColour));
    p.setColor(QPalette::Text, ToQColor(DarkTextColour));
    p.setColor(QPalette::Window, ToQColor(DarkBackgroundColour));
    grid->setPalette(p);
    grid->setProperty("gridBackgroundColour", ToQColor(DarkBackgroundColour));
    // "border: none" must come before the two side borders, as later declarations override earlier
    // ones. With only right and bottom lines, neighbouring header cells do not double their
    // borders.
    const QString fixed = QStringLiteral("background-color: %1; color: %2; border: none;"
                                         " border-right: 1px solid %3; border-bottom: 1px solid %3;")
                              .arg(StyleColour(DarkGridFixedCellColour), StyleColour(DarkTextColour),
                                   StyleColour(DarkGridLineColour));
    // This replaces any style sheet set on the grid itself before.
    grid->setStyleSheet(QStringLiteral("QTableView { gridline-color: %1; }"
                                       "QHeaderView::section { %2 }")
                            .arg(StyleColour(DarkGridLineColour), fixed));
}

// Unlike ApplyDarkGridColors, this does not ask for the mode: a call in light mode would darken
// the calendar too.
void ApplyDarkCalendarColors(QCalendarWidget* calendar)
{
    if (calendar == nullptr) {
        return;
    }
    const QColor text = ToQColor(DarkTextColour);
    QPalette p = DarkPalette();
    p.setColor(QPalette::Window, ToQColor(DarkerBackgroundColour));
    p.setColor(QPalette::Base, ToQColor(DarkControlBackgroundColour));
    p.setColor(QPalette::AlternateBase, ToQColor(DarkControlBackgroundColour));
    p.setColor(QPalette::Text, text);
    p.setColor(QPalette::WindowText, text);
    // The navigation bar paints with the highlight role; the days of other months with disabled text.
    p.setColor(QPalette::Highlight, ToQColor(DarkCalendarTitleColour));
    p.setColor(QPalette::HighlightedText, text);
    // Must follow the general Text colour above: setColor without a group sets the disabled group
    // as well and would overwrite this one.
    p.setColor(QPalette::Disabled, QPalette::Text, ToQColor(DarkDimmedTextColour));
    calendar->setPalette(p);
    // Under the program's style sheet a child no longer inherits its parent's palette. The day grid
    // reads the colours of its cells (the other months' days among them) from its own palette, so
    // it takes the calendar's.
    if (auto* days = calendar->findChild<QTableView*>(QStringLiteral("qt_calendar_calendarview"))) {
        days->setPalette(p);
    }
    // Both object names are internal to Qt, so a child that is not found is simply skipped.
    if (QWidget* bar = calendar->findChild<QWidget*>(QStringLiteral("qt_calendar_navigationbar"))) {
        QPalette barPalette = p;
        barPalette.setColor(QPalette::Window, ToQColor(DarkCalendarTitleColour));
        barPalette.setColor(QPalette::ButtonText, text);
        bar->setPalette(barPalette);
        // A plain QWidget does not paint its Window colour unless it fills its background.
        bar->setAutoFillBackground(true);
    }
    QTextCharFormat weekday;
    weekday.setForeground(text);
    // The calendar draws weekend days in red by default; an explicit format overrides that.
    for (const Qt::DayOfWeek day : {Qt::Saturday, Qt::Sunday}) {
        calendar->setWeekdayTextFormat(day, weekday);
    }
    QTextCharFormat header;
    header.setForeground(text);
    header.setBackground(ToQColor(DarkControlBackgroundColour));
    calendar->setHeaderTextFormat(header);
}

// Divides by both heights, so zero sizes must be ruled out first, as DrawImageScaledToFit does.
// Example: a 200 x 100 image in a 110 x 110 area at the origin has aspect 2 against 1, giving {0,
// 0, 110, 55}. The margin makes it {5, 5, 105, 50}, and centring adds dy = 55 - 27 = 28, so the
// result is 100 x 45 at (5, 33).
QRect ScaledToFitTarget(const QSize& image, const QRect& area)
{
    const FitRect a = ToFitRect(area);
    const float imageAspect = static_cast<float>(image.width()) / static_cast<float>(image.height());
    const float areaAspect = static_cast<float>(a.right - a.left) / static_cast<float>(a.bottom - a.top);
    FitRect target = a;
    if (imageAspect > areaAspect) {
        target = {0, 0, a.right, static_cast<int>(static_cast<float>(a.right) / imageAspect)};
    } else if (imageAspect < areaAspect) {
        target = {0, 0, static_cast<int>(static_cast<float>(a.bottom) * imageAspect), a.bottom};
    }
    target.left += 5;
    target.top += 5;
    target.right -= 5;
    target.bottom -= 5;
    const int dx = (a.left + a.right) / 2 - (target.left + target.right) / 2;
    const int dy = (a.top + a.bottom) / 2 - (target.top + target.bottom) / 2;
    target.left += dx;
    target.right += dx;
    target.top += dy;
    target.bottom += dy;
    return FromFitRect(target);
}

void DrawImageScaledToFit(const QImage& image, QPainter& painter, const QRect& area, bool dark)
{
    if (image.isNull() || image.width() <= 0 || image.height() <= 0 || area.width() <= 0 || area.height() <= 0) {
        return;
    }
    painter.save();
    painter.setRenderHint(QPainter::SmoothPixmapTransform, true);
    painter.fillRect(area, dark ? ToQColor(DarkerBackgroundColour) : QColor(Qt::white));
    const QRect target = ScaledToFitTarget(image.size(), area);
    // FrameRect: a one-pixel border inside the area.
    painter.setPen(QPen(QColor(Qt::black), 1));
    painter.setBrush(Qt::NoBrush);
    // drawRect with a one-pixel pen covers one pixel more than the width and height, hence the -1
    // on both.
    painter.drawRect(area.adjusted(0, 0, -1, -1));
    // The margins can use up a small area: with a square image, 8 x 8 becomes {5, 5, 3, 3}, width
    // -2, and only the fill and frame are drawn.
    if (target.width() > 0 && target.height() > 0) {
        painter.drawImage(target, image);
    }
    painter.restore();
}

}  // namespace DarkModeTools
