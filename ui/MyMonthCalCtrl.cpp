/*
 * Adds a selected range of days, tips and a hit test to QCalendarWidget, which by itself selects a
 * single day. The event filter on the inner table notes the modifier keys before the table handles
 * a click or key; OnSelectionChanged then uses them to turn Qt's new date into a range around
 * m_anchor. User and code changes alike end in ApplyRange, which stores m_from and m_to, repaints
 * and notifies, while paintCell draws from those two dates. FirstShownDay ties grid cells to dates
 * for both HitTest and GetDayRect.
 */
#include "ui/MyMonthCalCtrl.h"

#include "services/WeekHelpers.h"
#include "ui/DarkModeTools.h"

#include <QAbstractItemModel>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QTableView>
#include <QToolButton>
#include <QToolTip>

#include <algorithm>

namespace {

// Last pointer position in calendar coordinates, shared by all calendars of the program.
// OnMouseMove compares with it to drop moves that report the same point again.
QPoint g_lastMousePosition(-1, -1);

// A date whose status is not valid becomes a null QDate, so callers need just one isValid() test.
QDate ToDate(const COleDateTime& date)
{
    return date.GetStatus() == COleDateTime::valid ? date.ToQDate() : QDate();
}

}  // namespace

CMyMonthCalCtrl::CMyMonthCalCtrl(QWidget* parent) : QCalendarWidget(parent)
{
    setGridVisible(false);
    setVerticalHeaderFormat(QCalendarWidget::NoVerticalHeader);
    // The grid is found by the object name Qt gives it. If the name is not found, m_pView stays
    // null and the methods that need the grid return early.
    m_pView = findChild<QTableView*>(QStringLiteral("qt_calendar_calendarview"));
    if (m_pView != nullptr) {
        m_pView->installEventFilter(this);
        if (auto* table = qobject_cast<QTableView*>(m_pView)) {
            // Both objects are watched because keys go to the table and mouse events to its
            // viewport. Tracking makes moves arrive without a pressed button, which the day tips
            // need.
            table->viewport()->installEventFilter(this);
            table->viewport()->setMouseTracking(true);
            table->setMouseTracking(true);
        }
    }
    if (m_bDarkMode) {
        DarkModeTools::ApplyDarkCalendarColors(this);
    }
    // The month title opens its menu on a click; the drop-down mark beside it read as a stray comma.
    if (auto* month = findChild<QToolButton*>(QStringLiteral("qt_calendar_monthbutton"))) {
        month->setStyleSheet(QStringLiteral("QToolButton::menu-indicator { image: none; width: 0px; }"));
    }
    m_anchor = m_from = m_to = selectedDate();
    connect(this, &QCalendarWidget::selectionChanged, this, [this] { OnSelectionChanged(); });
    connect(this, &QCalendarWidget::currentPageChanged, this, [this] {
        if (m_pView != nullptr) {
            m_pView->update();
        }
    });
}

// A range that is now too long keeps its first day: 10 to 16 with a new maximum of 3 becomes 10 to
// 12, and m_onSelChange is called.
BOOL CMyMonthCalCtrl::SetMaxSelCount(int days)
{
    if (days < 1) {
        return FALSE;
    }
    m_nMaxSelCount = days;
    if (m_from.isValid() && m_from.daysTo(m_to) + 1 > days) {
        ApplyRange(m_from, m_from.addDays(days - 1));
    }
    return TRUE;
}

// Days are counted with both ends, so 10 to 12 is daysTo 2 plus 1, three days, and needs a maximum
// of at least 3.
BOOL CMyMonthCalCtrl::SetSelRange(const COleDateTime& from, const COleDateTime& to)
{
    const QDate a = ToDate(from);
    const QDate b = ToDate(to);
    if (!a.isValid() || !b.isValid() || b < a || a.daysTo(b) + 1 > m_nMaxSelCount || a < minimumDate()
        || b > maximumDate()) {
        return FALSE;
    }
    // setSelectedDate emits selectionChanged at once. The flag makes OnSelectionChanged ignore it;
    // otherwise the range would first shrink to one day and m_onSelChange could run twice.
    m_bSettingRange = true;
    setSelectedDate(a);
    m_bSettingRange = false;
    m_anchor = a;
    ApplyRange(a, b);
    return TRUE;
}

BOOL CMyMonthCalCtrl::GetSelRange(COleDateTime& from, COleDateTime& to) const
{
    if (!m_from.isValid()) {
        return FALSE;
    }
    from = COleDateTime(m_from);
    to = COleDateTime(m_to);
    return TRUE;
}

// Replaces a longer range by the one day and makes it the anchor for the next Shift selection.
BOOL CMyMonthCalCtrl::SetCurSel(const COleDateTime& date)
{
    const QDate d = ToDate(date);
    if (!d.isValid() || d < minimumDate() || d > maximumDate()) {
        return FALSE;
    }
    m_bSettingRange = true;
    setSelectedDate(d);
    m_bSettingRange = false;
    m_anchor = d;
    ApplyRange(d, d);
    return TRUE;
}

// Answers with Qt's own selected date, not with m_from; after SetSelRange that is the first day of
// the range.
BOOL CMyMonthCalCtrl::GetCurSel(COleDateTime& date) const
{
    const QDate d = selectedDate();
    if (!d.isValid()) {
        return FALSE;
    }
    date = COleDateTime(d);
    return TRUE;
}

// A null pointer counts like an invalid date and leaves that side open, down to the year 100 or up
// to 9999.
BOOL CMyMonthCalCtrl::SetRange(const COleDateTime* minDate, const COleDateTime* maxDate)
{
    const QDate lo = minDate != nullptr ? ToDate(*minDate) : QDate();
    const QDate hi = maxDate != nullptr ? ToDate(*maxDate) : QDate();
    if (lo.isValid() && hi.isValid() && hi < lo) {
        return FALSE;
    }
    // setDateRange may move Qt's selected date into the new limits and emit selectionChanged; the
    // range is adjusted below instead.
    m_bSettingRange = true;
    setDateRange(lo.isValid() ? lo : QDate(100, 1, 1), hi.isValid() ? hi : QDate(9999, 12, 31));
    m_bSettingRange = false;
    // Keep the selection inside the limits.
    QDate from = std::clamp(m_from, minimumDate(), maximumDate());
    // With a new minimum of the 12th, 10 to 16 becomes 12 to 16, and 1 to 5 becomes the 12th
    // alone. Clamping cannot lengthen a range, so the maximum count still holds.
    QDate to = std::clamp(m_to, minimumDate(), maximumDate());
    m_anchor = std::clamp(m_anchor, minimumDate(), maximumDate());
    ApplyRange(from, to);
    return TRUE;
}

void CMyMonthCalCtrl::GetRange(COleDateTime& minDate, COleDateTime& maxDate) const
{
    minDate = COleDateTime(minimumDate());
    maxDate = COleDateTime(maximumDate());
}

// Checks nothing itself: callers pass dates in order, within the limits and the maximum count. The
// callback comes last, so it can already read the new range through GetSelRange, and it is skipped
// when the range is the same as before.
void CMyMonthCalCtrl::ApplyRange(const QDate& from, const QDate& to)
{
    const bool changed = from != m_from || to != m_to;
    m_from = from;
    m_to = to;
    if (m_pView != nullptr) {
        m_pView->update();
        if (auto* table = qobject_cast<QTableView*>(m_pView)) {
            table->viewport()->update();
        }
    }
    if (changed && m_onSelChange) {
        m_onSelChange();
    }
}

void CMyMonthCalCtrl::OnSelectionChanged()
{
    if (m_bSettingRange) {
        return;
    }
    const QDate d = selectedDate();
    // With Shift the anchor stays where it is, so a further Shift click measures from the same
    // day. With a maximum of 7 and the anchor on the 10th, a click on the 20th gives 10 to 16, and
    // one on the 1st gives 4 to 10.
    if ((m_lastModifiers & Qt::ShiftModifier) != 0 && m_nMaxSelCount > 1 && m_anchor.isValid()) {
        QDate from = std::min(m_anchor, d);
        QDate to = std::max(m_anchor, d);
        // A range longer than allowed stops at the maximum, counted from the anchor.
        if (from.daysTo(to) + 1 > m_nMaxSelCount) {
            if (d > m_anchor) {
                to = m_anchor.addDays(m_nMaxSelCount - 1);
            } else {
                from = m_anchor.addDays(-(m_nMaxSelCount - 1));
            }
        }
        ApplyRange(from, to);
        return;
    }
    m_anchor = d;
    ApplyRange(d, d);
}

// Must agree with how Qt fills its grid, since dates and cells are converted through this day.
QDate CMyMonthCalCtrl::FirstShownDay() const
{
    const QDate first(yearShown(), monthShown(), 1);
    // Adding 7 keeps the left side of % positive. A month starting on Wednesday (3) in weeks from
    // Monday (1) gives 2; in weeks from Sunday (7) it gives 3. A month starting on the first
    // weekday gives 0, raised to 7 below.
    int offset = (first.dayOfWeek() - static_cast<int>(firstDayOfWeek()) + 7) % 7;
    // The page always begins with at least one day of the month before.
    if (offset < 1) {
        offset += 7;
    }
    return first.addDays(-offset);
}

QRect CMyMonthCalCtrl::GetDayRect(const QDate& date) const
{
    auto* table = qobject_cast<QTableView*>(m_pView);
    if (table == nullptr || !date.isValid()) {
        return {};
    }
    const qint64 n = FirstShownDay().daysTo(date);
    // The page holds six weeks of seven days, so day numbers run from 0 to 41.
    if (n < 0 || n >= 42) {
        return {};
    }
    // Qt keeps the weekday names and the week numbers as row 0 and column 0 of the same table,
    // when they are shown. Day 16 of the page lies at row 2, column 2, counted after these.
    const int firstRow = horizontalHeaderFormat() == QCalendarWidget::NoHorizontalHeader ? 0 : 1;
    const int firstCol = verticalHeaderFormat() == QCalendarWidget::NoVerticalHeader ? 0 : 1;
    const QModelIndex index = table->model()->index(firstRow + static_cast<int>(n / 7), firstCol + static_cast<int>(n % 7));
    const QRect r = table->visualRect(index);
    return QRect(table->viewport()->mapTo(this, r.topLeft()), r.size());
}

// Returns the same code it stores in info->uHit; info->st stays invalid unless the point is on a
// day. The row is tested before the column, so the corner above the week numbers counts as weekday
// header.
UINT CMyMonthCalCtrl::HitTest(MCHITTESTINFO* info) const
{
    if (info == nullptr) {
        return MCHT_NOWHERE;
    }
    info->uHit = MCHT_NOWHERE;
    info->st = COleDateTime();
    info->st.SetStatus(COleDateTime::invalid);
    if (QWidget* bar = findChild<QWidget*>(QStringLiteral("qt_calendar_navigationbar"))) {
        if (bar->isVisible() && QRect(bar->mapTo(this, QPoint(0, 0)), bar->size()).contains(info->pt)) {
            info->uHit = MCHT_TITLE;
            return info->uHit;
        }
    }
    auto* table = qobject_cast<QTableView*>(m_pView);
    if (table == nullptr) {
        return info->uHit;
    }
    const QPoint inView = table->viewport()->mapFrom(this, info->pt);
    if (!table->viewport()->rect().contains(inView)) {
        return info->uHit;
    }
    const QModelIndex index = table->indexAt(inView);
    if (!index.isValid()) {
        return info->uHit;
    }
    const int firstRow = horizontalHeaderFormat() == QCalendarWidget::NoHorizontalHeader ? 0 : 1;
    const int firstCol = verticalHeaderFormat() == QCalendarWidget::NoVerticalHeader ? 0 : 1;
    if (index.row() < firstRow) {
        info->uHit = MCHT_CALENDARDAY;
        return info->uHit;
    }
    if (index.column() < firstCol) {
        info->uHit = MCHT_CALENDARWEEKNUM;
        return info->uHit;
    }
    // The reverse of GetDayRect: with a header row and no week numbers, row 3 and column 3 give 7
    // * 2 + 3, the day 17 days after the first one shown.
    const QDate date = FirstShownDay().addDays(7 * (index.row() - firstRow) + (index.column() - firstCol));
    info->st = COleDateTime(date);
    const QDate first(yearShown(), monthShown(), 1);
    if (date < first) {
        info->uHit = MCHT_CALENDARDATEPREV;
    } else if (date > first.addMonths(1).addDays(-1)) {
        // One month on and one day back gives the last day of the shown month, whatever its
        // length.
        info->uHit = MCHT_CALENDARDATENEXT;
    } else {
        info->uHit = MCHT_CALENDARDATE;
    }
    return info->uHit;
}

CString CMyMonthCalCtrl::GetDayTipText(const QDate& date) const
{
    QString text;
    if (m_pSpecialEvents != nullptr) {
        CString key;
        // Month and day are padded to two digits, so 5 March 2024 looks up "2024-03-05". The map
        // keys must have this exact form.
        key.Format(u"%hu-%02hu-%02hu", static_cast<unsigned short>(date.year()), static_cast<unsigned short>(date.month()),
                   static_cast<unsigned short>(date.day()));
        const auto it = m_pSpecialEvents->find(key);
        if (it != m_pSpecialEvents->end()) {
            text = it->second.Description.ToQString();
        }
    }
    if (m_reminderText) {
        const CString reminder = m_reminderText(DateToKey(COleDateTime(date)));
        if (!reminder.IsEmpty()) {
            if (!text.isEmpty()) {
                text += QStringLiteral("\r\n");
            }
            text += reminder.ToQString();
        }
    }
    return CString(text);
}

void CMyMonthCalCtrl::OnMouseMove(const QPoint& viewPos)
{
    auto* table = qobject_cast<QTableView*>(m_pView);
    if (table == nullptr) {
        return;
    }
    const QPoint point = table->viewport()->mapTo(this, viewPos);
    if (point == g_lastMousePosition) {
        return;
    }
    g_lastMousePosition = point;
    MCHITTESTINFO info;
    info.pt = point;
    const UINT hit = HitTest(&info);
    const bool onDay = (hit == MCHT_CALENDARDATE || hit == MCHT_CALENDARDATEPREV || hit == MCHT_CALENDARDATENEXT)
                       && info.st.GetStatus() == COleDateTime::valid;
    const QDate day = onDay ? info.st.ToQDate() : QDate();
    const CString text = onDay ? GetDayTipText(day) : CString();
    if (text.IsEmpty()) {
        HideDayTip();
        return;
    }
    // Shown again only for another day or text: hiding and showing it on every move made it come
    // and go, and the hide asked for last took it away while the pointer rested on the day.
    if (day == m_tipDay && text == m_strTipText) {
        return;
    }
    m_tipDay = day;
    m_strTipText = text;
    QString shown = text.ToQString();
    // Only the shown copy is changed; m_strTipText keeps the text as built, so the comparison
    // above still matches on the next move.
    shown.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    QToolTip::showText(table->viewport()->mapToGlobal(viewPos), shown, table->viewport());
}

// QToolTip is shared by the whole application, so it is hidden only if this calendar has put up a
// tip.
void CMyMonthCalCtrl::HideDayTip()
{
    if (m_tipDay.isValid()) {
        QToolTip::hideText();
    }
    m_tipDay = QDate();
    m_strTipText.Empty();
}

bool CMyMonthCalCtrl::eventFilter(QObject* watched, QEvent* event)
{
    auto* table = qobject_cast<QTableView*>(m_pView);
    const bool ours = table != nullptr && (watched == table || watched == table->viewport());
    if (ours) {
        switch (event->type()) {
        case QEvent::KeyPress:
        // Noted on each key and button event, because selectionChanged carries no modifiers and
        // OnSelectionChanged has to know whether Shift was down.
        case QEvent::KeyRelease:
            m_lastModifiers = static_cast<QKeyEvent*>(event)->modifiers();
            break;
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
            m_lastModifiers = static_cast<QMouseEvent*>(event)->modifiers();
            break;
        case QEvent::MouseButtonDblClick:
            m_lastModifiers = static_cast<QMouseEvent*>(event)->modifiers();
            if (m_onDoubleClick && watched == table->viewport()) {
                m_onDoubleClick(table->viewport()->mapTo(this, static_cast<QMouseEvent*>(event)->position().toPoint()));
            }
            break;
        case QEvent::MouseMove:
            if (watched == table->viewport()) {
                OnMouseMove(static_cast<QMouseEvent*>(event)->position().toPoint());
            }
            break;
        case QEvent::ToolTip:
            return true;  // the day tips replace the view's own
        case QEvent::Leave:
            HideDayTip();
            break;
        default:
            break;
        }
    }
    // QCalendarWidget filters events of its child widgets too, so what is not consumed here is
    // passed on.
    return QCalendarWidget::eventFilter(watched, event);
}

// Draws the whole cell without calling the base. A day in the range takes the highlight colours
// even if it belongs to another month, and save and restore keep the bold font and the pen from
// leaking into the next cell.
void CMyMonthCalCtrl::paintCell(QPainter* painter, const QRect& rect, QDate date) const
{
    const QPalette& p = palette();
    const bool inRange = m_from.isValid() && date >= m_from && date <= m_to;
    const bool otherMonth = date.month() != monthShown() || date.year() != yearShown();
    const bool outside = date < minimumDate() || date > maximumDate();
    painter->save();
    painter->fillRect(rect, inRange ? p.color(QPalette::Highlight) : p.color(QPalette::Base));
    QColor text = p.color(QPalette::Text);
    if (inRange) {
        text = p.color(QPalette::HighlightedText);
    } else if (otherMonth || outside) {
        text = p.color(QPalette::Disabled, QPalette::Text);
    }
    QFont f = font();
    f.setBold(m_dayState && m_dayState(date));
    painter->setFont(f);
    painter->setPen(text);
    painter->drawText(rect, Qt::AlignCenter, QString::number(date.day()));
    if (date == QDate::currentDate()) {
        painter->setPen(QPen(DarkModeTools::ToQColor(0x0000C0), 1));
        // drawRect with a thin pen covers one pixel more than the width. In a cell 20 wide the
        // frame runs from pixel 1 to 18, leaving one free on each side.
        painter->drawRect(rect.adjusted(1, 1, -2, -2));
    }
    painter->restore();
}
