#pragma once
// A click into one part of a date or time field (the day, the month, the hour) at the place where
// the field shows that part, as a user clicks, and the keys typed next to the widget that has the
// focus.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDateTimeEdit>
#include <QLineEdit>
#include <QTest>

namespace test_support {

// Where a part starts in the field's text: the parts in their order, each found after the last.
inline int DatePartStart(const QDateTimeEdit& field, QDateTimeEdit::Section part)
{
    const auto* line = field.findChild<QLineEdit*>();
    if (line == nullptr)
        return -1;
    const QString text = line->text();
    qsizetype from = 0;
    for (int i = 0; i < field.sectionCount(); ++i) {
        const QString shown = field.sectionText(field.sectionAt(i));
        const qsizetype at = text.indexOf(shown, from);
        if (at < 0)
            return -1;
        if (field.sectionAt(i) == part)
            return static_cast<int>(at);
        from = at + shown.size();
    }
    return -1;
}

// A point of the text between the part's first and second character: the line edit says which
// caret place each x gives.
inline QPoint DatePartPlace(const QLineEdit& line, int start)
{
    const int y = line.height() / 2;
    for (int x = 1; x < line.width(); ++x) {
        if (line.inputMethodQuery(Qt::ImCursorPosition, QPointF(x, y)).toInt() == start + 1)
            return {x + 1, y};
    }
    return {-1, -1};
}

// Clicks into the part and types `keys`; the field's window must be active.
inline void ClickDatePartAndType(QDateTimeEdit& field, QDateTimeEdit::Section part, const QString& keys)
{
    auto* line = field.findChild<QLineEdit*>();
    ASSERT_NE(line, nullptr);
    const int start = DatePartStart(field, part);
    ASSERT_GE(start, 0) << "the part in \"" << line->text().toStdString() << "\"";
    const QPoint place = DatePartPlace(*line, start);
    ASSERT_GE(place.x(), 0) << "the place of the part in \"" << line->text().toStdString() << "\"";
    QTest::mouseClick(line, Qt::LeftButton, Qt::NoModifier, place);
    QWidget* focus = QApplication::focusWidget();
    ASSERT_NE(focus, nullptr) << "the click gives the field the keyboard";
    QTest::keyClicks(focus, keys);
}

}  // namespace test_support
