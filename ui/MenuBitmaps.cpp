#include "ui/MenuBitmaps.h"

#include "ui/DarkModeTools.h"
#include "ui/MessageRouting.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QBitmap>
#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QFontMetrics>
#include <QIcon>
#include <QMenu>
#include <QPainter>
#include <QPixmap>
#include <QStyle>
#include <QStyleOption>

namespace {

QRgb Average(QRgb a, QRgb b)
{
    return qRgb((qRed(a) + qRed(b)) / 2, (qGreen(a) + qGreen(b)) / 2, (qBlue(a) + qBlue(b)) / 2);
}

}  // namespace

void RecolourBitmapBackground(QImage& image, RecolourMode mode, COLORREF colour)
{
    if (image.isNull()) {
        return;
    }
    if (image.format() != QImage::Format_RGB32) {
        image = image.convertToFormat(QImage::Format_RGB32);
    }
    const int w = image.width();
    const int h = image.height();
    const QRgb key = image.pixel(0, h - 1) | 0xFF000000u;
    const QRgb target = qRgb(GetRValue(colour), GetGValue(colour), GetBValue(colour));
    for (int y = 0; y < h; ++y) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < w; ++x) {
            const QRgb p = line[x] | 0xFF000000u;
            if (p == key) {
                line[x] = target;
            } else if (mode == RecolourMode::Blend) {
                line[x] = Average(p, target);
            }
        }
    }
    // Soften the edges against the new background, top to bottom, left to right; earlier changes
    // count with their new colour.
    auto at = [&](int x, int y) { return image.pixel(x, y) | 0xFF000000u; };
    for (int y = 1; y < h - 1; ++y) {
        for (int x = 1; x < w - 1; ++x) {
            const QRgb p = at(x, y);
            if (p == target) {
                continue;
            }
            const bool side = at(x - 1, y) == target || at(x + 1, y) == target;
            const bool vertical = at(x, y - 1) == target || at(x, y + 1) == target;
            if (side && vertical) {
                image.setPixel(x, y, Average(p, target));
            }
        }
    }
}

COLORREF MenuBackgroundColour(bool dark)
{
    if (dark) {
        // The dark look's style sheet paints menus in it.
        return DarkModeTools::DarkMenuColour;
    }
    // The light look leaves menus to the style, which paints them in a colour of its own (white
    // with the light palette, not the system's menu colour).
    static const COLORREF painted = [] {
        QImage panel(8, 8, QImage::Format_RGB32);
        panel.fill(Qt::black);
        QStyleOption option;
        option.rect = panel.rect();
        option.palette = DarkModeTools::LightPalette();
        option.state = QStyle::State_Enabled;
        QPainter painter(&panel);
        QApplication::style()->drawPrimitive(QStyle::PE_PanelMenu, &option, &painter);
        painter.end();
        const QRgb centre = panel.pixel(panel.width() / 2, panel.height() / 2);
        return static_cast<COLORREF>(RGB(qRed(centre), qGreen(centre), qBlue(centre)));
    }();
    return painted;
}

// The look is decided once for the run, so the colour is too.
COLORREF GetMenuBackgroundColour() { return MenuBackgroundColour(DarkModeTools::IsDarkMode()); }

void ApplyMenuBackgroundToBitmap(QImage& image)
{
    RecolourBitmapBackground(image, RecolourMode::Replace, GetMenuBackgroundColour());
}

QImage LoadPngBitmap(UINT id)
{
    if (id == 0) {
        return QImage();
    }
    const QImage png = LoadDrawnPng(id);
    if (!png.isNull()) {
        return png;
    }
    return LoadBitmapResource(id);
}

QIcon BitmapButtonIcon(UINT id)
{
    const QImage picture = LoadBitmapResource(id);
    if (picture.isNull()) {
        return QIcon();
    }
    QPixmap pixmap = QPixmap::fromImage(picture);
    pixmap.setMask(pixmap.createMaskFromColor(picture.pixelColor(0, picture.height() - 1)));
    return QIcon(pixmap);
}

void SetButtonBitmap(QAbstractButton* button, UINT id)
{
    if (button == nullptr) {
        return;
    }
    const QIcon icon = BitmapButtonIcon(id);
    if (icon.isNull()) {
        return;
    }
    button->setIcon(icon);
    button->setIconSize(QSize(16, 16));
    button->setText(QString());
}

void SetMenuItemBitmap(MenuBitmapCache& cache, QMenu* menu, UINT item, WORD bitmapId, bool byPosition, bool faded)
{
    if (menu == nullptr) {
        return;
    }
    QImage& entry = cache[item];
    entry = QImage();
    QImage bitmap = LoadBitmapResource(bitmapId);
    if (bitmap.isNull()) {
        return;
    }
    ApplyMenuBackgroundToBitmap(bitmap);
    if (faded) {
        // Towards the menu it is shown on: the light menu colour would frame it in the dark look.
        RecolourBitmapBackground(bitmap, RecolourMode::Blend, GetMenuBackgroundColour());
    }
    entry = bitmap;
    QAction* action = nullptr;
    const QList<QAction*> actions = menu->actions();
    if (byPosition) {
        const int position = static_cast<int>(HIWORD(item));
        if (position >= 0 && position < actions.size()) {
            action = actions.at(position);
        }
    } else {
        for (QAction* candidate : actions) {
            if (GetCommandId(candidate) == item) {
                action = candidate;
                break;
            }
        }
    }
    if (action != nullptr) {
        // A greyed item shows the picture as made too: the caller asks for the faded one, and the
        // style's own greying would lighten the picture's square against the menu.
        const QPixmap pixmap = QPixmap::fromImage(entry);
        QIcon icon;
        icon.addPixmap(pixmap, QIcon::Normal);
        icon.addPixmap(pixmap, QIcon::Disabled);
        action->setIcon(icon);
    }
}

int ComboDropWidthFor(const QComboBox* combo)
{
    const QFontMetrics metrics(combo->font());
    int widest = 0;
    for (int i = 0; i < combo->count(); ++i) {
        widest = std::max(widest, metrics.horizontalAdvance(combo->itemText(i)));
    }
    const int scrollBar = combo->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, combo);
    const int edge = 2;
    return widest + metrics.averageCharWidth() + scrollBar + 2 * edge;
}

void SetComboDropWidth(QComboBox* combo)
{
    if (combo == nullptr || combo->view() == nullptr) {
        return;
    }
    const int current = std::max(combo->width(), combo->view()->minimumWidth());
    const int wanted = ComboDropWidthFor(combo);
    if (wanted > current) {
        combo->view()->setMinimumWidth(wanted);
    }
}

void CopyTextToClipboard(const CString& text)
{
    if (QClipboard* clipboard = QGuiApplication::clipboard()) {
        clipboard->setText(text.ToQString());
    }
}
