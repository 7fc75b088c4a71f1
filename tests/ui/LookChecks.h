#pragma once
// What a user checks on a window's look: every text whole in its control, and the light or dark
// palette actually painted.
#include <QAbstractButton>
#include <QColor>
#include <QCheckBox>
#include <QFontMetrics>
#include <QImage>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QStringList>
#include <QStyle>
#include <QWidget>

#include <algorithm>

namespace look_checks {

// The text as shown: mnemonic markers gone.
inline QString ShownText(QString text)
{
    text.replace(QStringLiteral("&&"), QStringLiteral("\x01"));
    text.remove(u'&');
    text.replace(u'\x01', u'&');
    return text;
}

// Whether lines of this text fit a room of that size in that font.
inline bool Fits(const QFontMetrics& metrics, const QString& text, int width, int height)
{
    const QStringList lines = text.split(u'\n');
    int widest = 0;
    for (const QString& line : lines)
        widest = std::max(widest, metrics.horizontalAdvance(line));
    return widest <= width && metrics.height() * static_cast<int>(lines.size()) <= height + 1;
}

// The visible labels, buttons, check boxes and radio buttons under root whose text does not fit;
// each as "class 'text' (text width x height in room width x height)".
inline QStringList ClippedTexts(const QWidget* root)
{
    QStringList clipped;
    for (const QWidget* widget : root->findChildren<QWidget*>()) {
        if (!widget->isVisibleTo(root) || widget->width() <= 0)
            continue;
        QString text;
        int width = 0;
        int height = 0;
        const QFontMetrics metrics(widget->font());
        if (const auto* label = qobject_cast<const QLabel*>(widget)) {
            if (label->wordWrap() || label->text().isEmpty() || Qt::mightBeRichText(label->text()))
                continue;
            text = label->text();
            const QRect room = label->contentsRect();
            width = room.width() - 2 * label->margin();
            height = room.height() - 2 * label->margin();
        } else if (const auto* button = qobject_cast<const QAbstractButton*>(widget)) {
            if (button->text().isEmpty())
                continue;
            text = ShownText(button->text());
            width = button->width();
            height = button->height();
            // A button whose text wraps: its widest word and the lines its width gives must fit.
            if (button->hasHeightForWidth()) {
                if (button->minimumSizeHint().width() > width + 1 || button->heightForWidth(width) > height + 1)
                    clipped << QStringLiteral("%1 '%2' (room %3 x %4)")
                                   .arg(QString::fromLatin1(widget->metaObject()->className()), text)
                                   .arg(width)
                                   .arg(height);
                continue;
            }
            if (qobject_cast<const QCheckBox*>(button) || qobject_cast<const QRadioButton*>(button)) {
                const QStyle* style = button->style();
                width -= style->pixelMetric(QStyle::PM_IndicatorWidth, nullptr, button) +
                         style->pixelMetric(QStyle::PM_CheckBoxLabelSpacing, nullptr, button);
            } else {
                width -= 4;  // the frame
            }
        } else {
            continue;
        }
        if (!Fits(metrics, text, width, height)) {
            clipped << QStringLiteral("%1 '%2' (room %3 x %4)")
                           .arg(QString::fromLatin1(widget->metaObject()->className()), text)
                           .arg(width)
                           .arg(height);
        }
    }
    return clipped;
}

// The mean lightness (0-255) of what the window paints.
inline int MeanLightness(const QImage& image)
{
    if (image.isNull())
        return -1;
    qint64 sum = 0;
    qint64 count = 0;
    for (int y = 0; y < image.height(); y += 3)
        for (int x = 0; x < image.width(); x += 3) {
            sum += QColor(image.pixel(x, y)).lightness();
            ++count;
        }
    return count ? static_cast<int>(sum / count) : -1;
}

// A dark window paints mostly dark, a light one mostly light.
inline bool PaintsLook(const QImage& image, bool dark)
{
    const int lightness = MeanLightness(image);
    return lightness >= 0 && (dark ? lightness < 110 : lightness > 150);
}

}  // namespace look_checks
