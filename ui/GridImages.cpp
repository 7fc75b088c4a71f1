/*
 * Paints the grids' small cell pictures at run time and cuts them into separate images. A bitmap
 * id picks the drawing routine that fills a three-slot strip on the key colour; the strip is then
 * cut at the slot width and pixels matching the key lose their alpha. Drawing and cutting must
 * agree on key and slot size, so both use the same constants.
 */
#include "ui/GridImages.h"

#include <QPainter>
#include <QPainterPath>

namespace {

// No picture may use this exact colour, or MakeImageList would punch holes in it.
constexpr QRgb kGreenKey = 0xFF00FF00;
constexpr int kSize = 16;

void DrawCheckBox(QPainter& p, int x, bool ticked, bool dark)
{
    const QRectF box(x + 2.5, 2.5, 11, 11);
    p.setPen(QPen(dark ? QColor(0xC8, 0xC8, 0xC8) : QColor(0x50, 0x50, 0x50), 1.0));
    p.setBrush(dark ? QColor(0x2B, 0x2B, 0x2B) : QColor(0xFF, 0xFF, 0xFF));
    p.drawRect(box);
    if (ticked) {
        p.setPen(QPen(dark ? QColor(0x8A, 0xD0, 0x8E) : QColor(0x1B, 0x5E, 0x20), 2.0, Qt::SolidLine, Qt::RoundCap,
                      Qt::RoundJoin));
        p.setBrush(Qt::NoBrush);
        p.drawPolyline(QPolygonF({QPointF(x + 4.5, 8), QPointF(x + 7, 10.5), QPointF(x + 11.5, 5)}));
    }
}

void DrawEye(QPainter& p, int x, bool plus)
{
    QPainterPath lid;
    lid.moveTo(x + 1, 8);
    lid.quadTo(x + 8, 1, x + 15, 8);
    lid.quadTo(x + 8, 15, x + 1, 8);
    p.setPen(QPen(QColor(0x26, 0x32, 0x38), 1.0));
    p.setBrush(QColor(0xFF, 0xFF, 0xFF));
    p.drawPath(lid);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0x15, 0x65, 0xC0));
    p.drawEllipse(QRectF(x + 5, 5, 6, 6));
    p.setBrush(QColor(0x10, 0x10, 0x10));
    p.drawEllipse(QRectF(x + 6.75, 6.75, 2.5, 2.5));
    if (plus) {
        // A small dark-green plus in the lower right corner (not the key green).
        p.setBrush(QColor(0x1B, 0x7A, 0x2E));
        p.drawRect(QRectF(x + 12, 9, 2, 7));
        p.drawRect(QRectF(x + 9.5, 11.5, 7, 2));
    }
}

}  // namespace

QImage LoadGridBitmapStrip(UINT id)
{
    if (id != 20204 && id != 20297 && id != 20205) {
        return QImage();
    }
    // Slot 0 is left as pure key and becomes the blank image; the loop below fills the slots at x
    // 16 and 32.
    QImage strip(kSize * 3, kSize, QImage::Format_RGB32);
    strip.fill(kGreenKey);
    QPainter p(&strip);
    // Drawn without smoothing so that the key stays exact around the pictures.
    for (int i = 1; i < 3; ++i) {
        if (id == 20205) {
            DrawEye(p, i * kSize, i == 2);
        } else {
            DrawCheckBox(p, i * kSize, i == 2, id == 20297);
        }
    }
    p.end();
    return strip;
}

std::vector<QImage> MakeImageList(const QImage& strip, int width, QRgb mask)
{
    std::vector<QImage> images;
    if (strip.isNull() || width <= 0) {
        return images;
    }
    // ARGB32 supplies the alpha byte that is cleared below and lets a scan line be read as QRgb
    // values.
    const QImage source = strip.convertToFormat(QImage::Format_ARGB32);
    // A rest narrower than width is dropped: a strip of 40 at width 16 gives images at 0 and 16.
    for (int x = 0; x + width <= source.width(); x += width) {
        QImage image = source.copy(x, 0, width, source.height());
        for (int row = 0; row < image.height(); ++row) {
            auto* line = reinterpret_cast<QRgb*>(image.scanLine(row));
            for (int col = 0; col < image.width(); ++col) {
                // Alpha is left out of the comparison, so only the colour of the mask counts.
                if ((line[col] & 0xFFFFFF) == (mask & 0xFFFFFF)) {
                    line[col] = 0;
                }
            }
        }
        images.push_back(std::move(image));
    }
    return images;
}

std::vector<QImage> LoadGridImageList(UINT bitmapId)
{
    return MakeImageList(LoadGridBitmapStrip(bitmapId), kSize, kGreenKey);
}

std::vector<QImage> LoadCheckBoxImageList(bool dark)
{
    return LoadGridImageList(dark ? 20297 : 20204);
}
