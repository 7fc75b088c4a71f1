#pragma once
// The look checks of the database windows.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QLabel>
#include <QPushButton>
#include <QToolButton>
#include <QWidget>

// Every visible control lies inside its window, and every static text fits its control.
inline void ExpectNothingClipped(QWidget* window)
{
    const QRect area = window->rect();
    for (QWidget* child : window->findChildren<QWidget*>()) {
        if (!child->isVisibleTo(window) || child->isWindow())
            continue;
        const QRect inWindow(child->mapTo(window, QPoint(0, 0)), child->size());
        EXPECT_TRUE(area.contains(inWindow)) << child->metaObject()->className() << " "
                                             << child->objectName().toStdString();
        if (auto* label = qobject_cast<QLabel*>(child); label && !label->wordWrap() && !label->text().isEmpty()) {
            EXPECT_LE(label->fontMetrics().horizontalAdvance(label->text()), label->width() + 1)
                << label->text().toStdString();
        }
        if (auto* button = qobject_cast<QAbstractButton*>(child); button && !button->text().isEmpty()) {
            // Push buttons need a margin, check boxes and radio buttons their mark beside the text.
            const int room = qobject_cast<QPushButton*>(child) || qobject_cast<QToolButton*>(child) ? 6 : 18;
            EXPECT_LE(button->fontMetrics().horizontalAdvance(QString(button->text()).remove(QLatin1Char('&'))) + room,
                      button->width())
                << button->text().toStdString();
        }
    }
}

