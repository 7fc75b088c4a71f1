#include "ui/DarkModeDateTimeCtrl.h"

#include "platform/afx/DatePictures.h"
#include "ui/DarkModeTools.h"

#include <QAbstractItemView>
#include <QCalendarWidget>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QStyle>
#include <QStyleOptionComboBox>

namespace DarkModeTools {

CDarkModeDateTimeCtrl::CDarkModeDateTimeCtrl(QWidget* parent) : QDateTimeEdit(parent)
{
    setCalendarPopup(true);
    // The short date the program writes everywhere else.
    setDisplayFormat(UserShortDatePicture());
    // The drop-down calendar is a window of its own: it takes the dark colours when it is made.
    if (m_bDarkMode) {
        if (QCalendarWidget* calendar = calendarWidget()) {
            ApplyDarkCalendarColors(calendar);
        }
    }
    // The text's own clicks go to the line edit, not to the picker.
    lineEdit()->installEventFilter(this);
}

namespace {
bool IsNeverDate(const COleDateTime& time)
{
    return time.GetStatus() == COleDateTime::valid && time.GetYear() <= 1900;
}
const QDateTime kNeverShown(QDate(1899, 12, 30), QTime(0, 0));
}  // namespace

void CDarkModeDateTimeCtrl::SetNeverText(const QString& text)
{
    m_bNeverShown = true;
    m_dtNever = COleDateTime(kNeverShown);
    setMinimumDateTime(kNeverShown);
    // Qt takes an empty special text for none at all: a blank stands for "show nothing".
    setSpecialValueText(text.isEmpty() ? QStringLiteral(" ") : text);
}

void CDarkModeDateTimeCtrl::SetTime(const COleDateTime& time)
{
    // An invalid date (a missing one in a file) has no day to show either.
    if (m_bNeverShown && (IsNeverDate(time) || time.GetStatus() != COleDateTime::valid)) {
        m_dtNever = time;
        setDateTime(minimumDateTime());
        return;
    }
    const QDateTime value = time.ToQDateTime();
    if (value.isValid()) {
        setDateTime(value);
    }
}

DWORD CDarkModeDateTimeCtrl::GetTime(COleDateTime& time) const
{
    if (m_bNeverShown && dateTime() == minimumDateTime()) {
        time = m_dtNever;
        return 0;
    }
    time = COleDateTime(dateTime());
    return 0;
}

bool CDarkModeDateTimeCtrl::IsSeparatorOfFormat(QChar c) const
{
    return !c.isLetterOrNumber() && c != QLatin1Char('\'') && displayFormat().contains(c);
}

namespace {
// F4 and Alt+Down are the keys of a drop-down; they are no steps of the date.
bool IsDropDownKey(const QKeyEvent& event)
{
    const Qt::KeyboardModifiers modifiers = event.modifiers() & ~Qt::KeypadModifier;
    return (event.key() == Qt::Key_F4 && modifiers == Qt::NoModifier) ||
           (event.key() == Qt::Key_Down && modifiers == Qt::AltModifier);
}
}  // namespace

void CDarkModeDateTimeCtrl::OpenCalendar()
{
    if (!calendarPopup() || isReadOnly() || !isEnabled()) {
        return;
    }
    // The calendar opens only from a press on the arrow: press there, as the mouse would.
    QStyleOptionComboBox option;
    option.initFrom(this);
    option.editable = true;
    option.subControls = QStyle::SC_All;
    const QRect arrow = style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxArrow, this);
    if (arrow.isEmpty()) {
        return;
    }
    const QPointF at = QRectF(arrow).center();
    QMouseEvent press(QEvent::MouseButtonPress, at, mapToGlobal(at), Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    mousePressEvent(&press);
}

void CDarkModeDateTimeCtrl::keyPressEvent(QKeyEvent* event)
{
    if (IsDropDownKey(*event)) {
        // A field without a calendar (a time) has nothing to drop down.
        m_bMovedOnByDigit = false;
        OpenCalendar();
        event->accept();
        return;
    }
    const QString typed = event->text();
    const bool plain = (event->modifiers() & ~(Qt::ShiftModifier | Qt::KeypadModifier)) == Qt::NoModifier;
    const bool one = plain && typed.size() == 1;
    if (m_bMovedOnByDigit && one && IsSeparatorOfFormat(typed.at(0))) {
        m_bMovedOnByDigit = false;
        event->accept();
        return;
    }
    const int before = currentSectionIndex();
    QDateTimeEdit::keyPressEvent(event);
    m_bMovedOnByDigit = one && typed.at(0).isDigit() && currentSectionIndex() > before;
}

void CDarkModeDateTimeCtrl::focusInEvent(QFocusEvent* event)
{
    m_bMovedOnByDigit = false;
    QDateTimeEdit::focusInEvent(event);
}

void CDarkModeDateTimeCtrl::mousePressEvent(QMouseEvent* event)
{
    m_bMovedOnByDigit = false;
    QDateTimeEdit::mousePressEvent(event);
    // The calendar is made when it first drops down; its keys go to its table of days.
    if (QCalendarWidget* calendar = calendarPopup() ? calendarWidget() : nullptr; calendar && calendar->isVisible()) {
        for (QAbstractItemView* days : calendar->findChildren<QAbstractItemView*>()) {
            days->installEventFilter(this);
        }
    }
}

bool CDarkModeDateTimeCtrl::eventFilter(QObject* watched, QEvent* event)
{
    if (watched != lineEdit() && event->type() == QEvent::KeyPress) {
        // F4 and Alt+Up close the dropped-down calendar on the day moved to (Esc goes back to the
        // day it opened on); they are no steps in the month.
        const auto* key = static_cast<QKeyEvent*>(event);
        const Qt::KeyboardModifiers modifiers = key->modifiers() & ~Qt::KeypadModifier;
        const bool closes = (key->key() == Qt::Key_F4 && modifiers == Qt::NoModifier) ||
                            (key->key() == Qt::Key_Up && modifiers == Qt::AltModifier);
        if (closes && calendarPopup()) {
            if (QWidget* popup = calendarWidget()->window(); popup != window()) {
                popup->hide();
            }
            return true;
        }
    }
    if (watched == lineEdit() && event->type() == QEvent::MouseButtonRelease) {
        const auto* mouse = static_cast<QMouseEvent*>(event);
        // The press has put the caret into a part (the picker follows the caret to its part); a
        // caret there would make the digits typed next go in beside the old ones, which the field
        // refuses. A drag or a double-click has chosen its own text; a "never" text has no parts.
        const bool plainClick = mouse->button() == Qt::LeftButton && mouse->modifiers() == Qt::NoModifier;
        const bool neverShown = m_bNeverShown && dateTime() == minimumDateTime();
        if (plainClick && !neverShown && !lineEdit()->hasSelectedText() && currentSection() != NoSection) {
            m_bMovedOnByDigit = false;
            setSelectedSection(currentSection());
        }
    }
    return QDateTimeEdit::eventFilter(watched, event);
}

void CDarkModeDateTimeCtrl::SetFormat(const CString& picture)
{
    setDisplayFormat(WindowsPictureToQtFormat(picture.ToQString()));
}

QString WindowsPictureToQtFormat(const QString& picture)
{
    QString out;
    out.reserve(picture.size());
    for (qsizetype i = 0; i < picture.size(); ++i) {
        const QChar c = picture.at(i);
        if (c == QLatin1Char('\'')) {
            // Quoted literal text is written the same way in both forms.
            const qsizetype end = picture.indexOf(QLatin1Char('\''), i + 1);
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

}  // namespace DarkModeTools
