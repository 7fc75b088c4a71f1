// The program's small pictures: menu bitmaps on a magenta key background, and button PNGs with
// transparency. They are drawn here rather than shipped as files, in colours that read on both the
// light and the dark menu colour.
#include "ui/MenuBitmaps.h"

#include <QPainter>
#include <QPainterPath>

#include <iterator>

namespace {

enum class DrawnShape { Disc, Tile, Page, Folder, Calendar, Door, People, Bell, Gear, Globe, Download, Star, Envelope, Floppy };

struct DrawnPicture
{
    UINT id;
    DrawnShape shape;
    QRgb colour;
    const char* glyph;  // a letter or sign drawn on the shape; may be empty
};

constexpr QRgb kKey = 0xFFFF00FF;

constexpr DrawnPicture g_bitmaps[] = {
    {20215, DrawnShape::Calendar, 0xFF2E7D32, ""},   // calendar options
    {20220, DrawnShape::People, 0xFF1565C0, ""},     // congregations
    {20230, DrawnShape::Tile, 0xFF6A1B9A, "D"},
    {20231, DrawnShape::Door, 0xFFC62828, ""},       // exit
    {20232, DrawnShape::Download, 0xFF00838F, ""},   // install slip templates
    {20301, DrawnShape::Download, 0xFF2E7D32, ""},   // install template files (light look)
    {20302, DrawnShape::Download, 0xFF81C784, ""},   // install template files (dark look)
    {20233, DrawnShape::People, 0xFF2E7D32, ""},     // field service groups
    {20235, DrawnShape::Disc, 0xFF1565C0, "?"},      // help
    {20236, DrawnShape::Disc, 0xFF00897B, "i"},      // about
    {20237, DrawnShape::Globe, 0xFF5D4037, ""},      // remote support
    {20238, DrawnShape::Page, 0xFFEF6C00, "!"},      // bug or feature request
    {20242, DrawnShape::Globe, 0xFF1565C0, ""},      // language
    {20254, DrawnShape::Page, 0xFF455A64, "H"},      // headings
    {20256, DrawnShape::Bell, 0xFFF9A825, ""},       // reminders
    {20263, DrawnShape::Tile, 0xFF8E24AA, "O"},
    {20264, DrawnShape::People, 0xFF6D4C41, ""},     // publishers
    {20267, DrawnShape::Page, 0xFF1565C0, "R"},      // report viewer
    {20272, DrawnShape::Gear, 0xFF546E7A, ""},       // settings
    {20276, DrawnShape::Page, 0xFF00897B, "@"},      // newsletter
    {20277, DrawnShape::Star, 0xFFF9A825, ""},       // special events
    {20278, DrawnShape::Download, 0xFF2E7D32, ""},   // check for update
    {20282, DrawnShape::Star, 0xFFEF6C00, ""},       // user review
    // The midweek editor's menu.
    {20213, DrawnShape::Tile, 0xFF2E7D32, "A"},      // auto assign
    {20214, DrawnShape::Calendar, 0xFF1565C0, "G"},  // Google calendar
    {20216, DrawnShape::Calendar, 0xFF00838F, "O"},  // Outlook calendar
    {20221, DrawnShape::Page, 0xFF455A64, "C"},      // copy
    {20222, DrawnShape::Page, 0xFF6D4C41, "L"},      // customise lists
    {20225, DrawnShape::Download, 0xFF1565C0, ""},   // download schedule information
    {20226, DrawnShape::People, 0xFF00838F, ""},     // duty assignments
    {20227, DrawnShape::Disc, 0xFF546E7A, "F"},      // find
    {20229, DrawnShape::Tile, 0xFF1565C0, "\xE2\x86\x92"},  // transfer to / export
    {20240, DrawnShape::Tile, 0xFF2E7D32, "\xE2\x86\x90"},  // transfer from
    {20241, DrawnShape::Folder, 0xFFF9A825, ""},     // import
    {20247, DrawnShape::Disc, 0xFF6A1B9A, "T"},      // meeting times
    {20248, DrawnShape::Tile, 0xFF00838F, "\xE2\x87\x84"},  // transfer
    {20251, DrawnShape::Page, 0xFF8E24AA, "N"},      // chairman's notes
    {20257, DrawnShape::Page, 0xFFC62828, "\xE2\x80\x94"},  // page breaks
    {20261, DrawnShape::Page, 0xFF37474F, "P"},      // print
    {20265, DrawnShape::Page, 0xFF00897B, "R"},      // reference schedule
    {20266, DrawnShape::Disc, 0xFF2E7D32, "\xE2\x86\xBB"},  // refresh
    {20268, DrawnShape::Tile, 0xFF1565C0, "S"},      // save
    {20269, DrawnShape::Tile, 0xFF00838F, "\xE2\x80\xA6"},  // save as
    {20270, DrawnShape::Page, 0xFFEF6C00, "</"},     // script builder
    {20271, DrawnShape::Page, 0xFF1565C0, "A"},      // select all
    {20273, DrawnShape::Tile, 0xFF455A64, "A"},      // sort by name
    {20274, DrawnShape::Tile, 0xFF455A64, "9"},      // sort by count
    {20275, DrawnShape::Disc, 0xFF6A1B9A, "S"},      // the speaker as concluding prayer
    {20281, DrawnShape::Calendar, 0xFF6A1B9A, "W"},  // weekend meeting
    {20283, DrawnShape::Disc, 0xFF37474F, "\xE2\x8C\x95"},  // zoom
    {20284, DrawnShape::Disc, 0xFF2E7D32, "+"},      // zoom in
    {20285, DrawnShape::Disc, 0xFFC62828, "\xE2\x88\x92"},  // zoom out
    {20290, DrawnShape::Tile, 0xFF1565C0, "R"},      // a week of the referenced schedule
    {20295, DrawnShape::Disc, 0xFF00897B, "\xE2\x87\x84"},  // swap assignment
    {20299, DrawnShape::Page, 0xFF455A64, "N"},      // chairman's notes
    {20300, DrawnShape::Page, 0xFF1565C0, "N"},      // chairman's notes, the button has the focus
    {20244, DrawnShape::People, 0xFF00838F, ""},     // manage speakers
    {20252, DrawnShape::Page, 0xFF00838F, "\xE2\x9C\x8E"},  // notes and images
    {20286, DrawnShape::Calendar, 0xFF1565C0, "\xE2\x86\x92"},  // move assignment
    // The duty rota editor's menu.
    {20217, DrawnShape::Tile, 0xFFC62828, "\xC3\x97"},      // clear assignments
    {20253, DrawnShape::Tile, 0xFF455A64, "\xE2\x98\xB0"},  // columns
    {20219, DrawnShape::Tile, 0xFF2E7D32, "1"},      // single column
    {20228, DrawnShape::People, 0xFF8E24AA, ""},     // exclusions
    {20239, DrawnShape::Disc, 0xFF00ACC1, "!"},      // show conflicts
    // The duty rota grid's context menu.
    {20246, DrawnShape::Calendar, 0xFF2E7D32, "+"},  // insert meeting
    {20245, DrawnShape::Calendar, 0xFFC62828, "\xC3\x97"},  // delete meeting
    {20249, DrawnShape::Page, 0xFF2E7D32, "+"},      // insert notes
    {20250, DrawnShape::Page, 0xFFC62828, "\xC3\x97"},      // remove notes
    {20234, DrawnShape::Page, 0xFF6D4C41, "H"},      // edit headings
    {20259, DrawnShape::Page, 0xFF455A64, "V"},      // paste
    {20223, DrawnShape::Tile, 0xFFC62828, "\xE2\x88\x92"},  // exclude from this date
    {20224, DrawnShape::Tile, 0xFF2E7D32, "+"},      // include for this date
};

constexpr DrawnPicture g_pngs[] = {
    {25019, DrawnShape::Page, 0xFF2E7D32, "+"},      // midweek create
    {25020, DrawnShape::Page, 0xFF1565C0, "E"},      // midweek edit
    {25027, DrawnShape::Disc, 0xFF2E7D32, "\xE2\x9C\x93"},  // authorise
    {25028, DrawnShape::Disc, 0xFFC62828, "\xC3\x97"},      // revoke
    {25029, DrawnShape::Tile, 0xFF1565C0, "H"},      // splash picture
    {25030, DrawnShape::Calendar, 0xFF2E7D32, "+"},  // duty rota create
    {25031, DrawnShape::Calendar, 0xFF1565C0, "E"},  // duty rota edit
    // The chairman's announcements buttons: a blank page for no announcements, lines for some.
    {25000, DrawnShape::Page, 0xFF90A4AE, ""},
    {25001, DrawnShape::Page, 0xFF1565C0, "\xE2\x98\xB0"},
    // The midweek editor's status-bar panes and its chairman-prayer link button (light, dark).
    {7281, DrawnShape::Disc, 0xFF37474F, "\xE2\x8C\x95"},   // zoom
    {7282, DrawnShape::Page, 0xFFC62828, "\xE2\x80\x94"},   // page breaks
    {7283, DrawnShape::Page, 0xFF00838F, "S"},       // slips per page
    {7284, DrawnShape::Calendar, 0xFF2E7D32, ""},    // calendar in use
    {7293, DrawnShape::Globe, 0xFF1565C0, ""},       // foreign-language group
    {25012, DrawnShape::Tile, 0xFF78909C, "\xE2\x87\xB9"},  // not linked
    {25013, DrawnShape::Tile, 0xFF1565C0, "\xE2\x87\x84"},  // linked
    {25047, DrawnShape::Tile, 0xFFB0BEC5, "\xE2\x87\xB9"},
    {25048, DrawnShape::Tile, 0xFF64B5F6, "\xE2\x87\x84"},
    // The congregation manager's time changes button and the speaker dialog's search (light, dark).
    {25005, DrawnShape::Calendar, 0xFF1565C0, "\xE2\x86\xBB"},
    {25040, DrawnShape::Calendar, 0xFF64B5F6, "\xE2\x86\xBB"},
    {25075, DrawnShape::Disc, 0xFF37474F, "\xE2\x8C\x95"},
    {25076, DrawnShape::Disc, 0xFFB0BEC5, "\xE2\x8C\x95"},
    // The weekend windows: the small menu buttons (light, dark), the confirmed exchange (light,
    // dark), the multimedia mark, and the pictures of moving and exchanging a talk.
    {25010, DrawnShape::Tile, 0xFF546E7A, "\xE2\x96\xBE"},
    {25045, DrawnShape::Tile, 0xFFB0BEC5, "\xE2\x96\xBE"},
    {25090, DrawnShape::Disc, 0xFF2E7D32, "\xE2\x9C\x93"},
    {25091, DrawnShape::Disc, 0xFF66BB6A, "\xE2\x9C\x93"},
    {25092, DrawnShape::Tile, 0xFF6A1B9A, "\xE2\x96\xB6"},
    {25093, DrawnShape::Calendar, 0xFF1565C0, "\xE2\x86\x92"},
    {25094, DrawnShape::Disc, 0xFF00897B, "\xE2\x87\x84"},
    // The weekend editor's buttons: symposium, confirmed exchange, media, previous and next week
    // (light, dark).
    {25034, DrawnShape::Disc, 0xFF6A1B9A, "2"},
    {25069, DrawnShape::Disc, 0xFFCE93D8, "2"},
    {25006, DrawnShape::Disc, 0xFF2E7D32, "\xE2\x9C\x93"},
    {25041, DrawnShape::Disc, 0xFF81C784, "\xE2\x9C\x93"},
    {7277, DrawnShape::Tile, 0xFFEF6C00, "\xE2\x96\xB6"},
    {25071, DrawnShape::Disc, 0xFF1565C0, "\xE2\x97\x80"},
    {25072, DrawnShape::Disc, 0xFF64B5F6, "\xE2\x97\x80"},
    {25073, DrawnShape::Disc, 0xFF1565C0, "\xE2\x96\xB6"},
    {25074, DrawnShape::Disc, 0xFF64B5F6, "\xE2\x96\xB6"},
    // The field ministry window's button that adds a meeting tab.
    {7324, DrawnShape::Disc, 0xFF2E7D32, "+"},
};

// The settings sheet's page pictures, one strip in page order: General, E-mail, Monthly Workbook
// Data, Automatic Backup, Check For Update.
constexpr UINT kSettingsPagesStrip = 7307;
constexpr DrawnPicture g_settingsPages[] = {
    {kSettingsPagesStrip, DrawnShape::Gear, 0xFF546E7A, ""},
    {kSettingsPagesStrip, DrawnShape::Envelope, 0xFF1565C0, "@"},
    {kSettingsPagesStrip, DrawnShape::Envelope, 0xFF2E7D32, "\xE2\x86\x92"},
    {kSettingsPagesStrip, DrawnShape::Floppy, 0xFF37474F, ""},
    {kSettingsPagesStrip, DrawnShape::Disc, 0xFF00838F, "\xE2\x86\x91"},
};

void DrawShape(QPainter& p, const DrawnPicture& picture, int size)
{
    const QColor colour = QColor::fromRgba(picture.colour);
    const QColor dark = colour.darker(140);
    const qreal s = size / 16.0;
    p.save();
    p.scale(s, s);
    p.setPen(QPen(dark, 1.0));
    p.setBrush(colour);
    switch (picture.shape) {
    case DrawnShape::Disc:
        p.drawEllipse(QRectF(1.5, 1.5, 13, 13));
        break;
    case DrawnShape::Tile:
        p.drawRoundedRect(QRectF(1.5, 1.5, 13, 13), 3, 3);
        break;
    case DrawnShape::Page: {
        QPainterPath path;
        path.moveTo(3.5, 1.5);
        path.lineTo(10.5, 1.5);
        path.lineTo(13.5, 4.5);
        path.lineTo(13.5, 14.5);
        path.lineTo(3.5, 14.5);
        path.closeSubpath();
        p.setBrush(QColor(250, 250, 250));
        p.drawPath(path);
        p.setPen(QPen(colour, 1.0));
        for (int y = 6; y <= 12; y += 2) {
            p.drawLine(QPointF(5, y + 0.5), QPointF(12, y + 0.5));
        }
        break;
    }
    case DrawnShape::Folder:
        p.drawRect(QRectF(1.5, 4.5, 13, 9));
        p.drawRect(QRectF(1.5, 2.5, 5, 2));
        break;
    case DrawnShape::Calendar:
        p.setBrush(QColor(250, 250, 250));
        p.drawRect(QRectF(1.5, 2.5, 13, 12));
        p.fillRect(QRectF(2, 3, 12, 3), colour);
        p.setPen(QPen(dark, 1.0));
        for (int x = 4; x <= 11; x += 3) {
            for (int y = 8; y <= 12; y += 3) {
                p.drawPoint(QPointF(x + 0.5, y + 0.5));
            }
        }
        break;
    case DrawnShape::Door:
        p.setBrush(QColor(190, 150, 110));
        p.drawRect(QRectF(2.5, 1.5, 7, 13));
        p.setPen(QPen(colour, 2.0));
        p.drawLine(QPointF(8, 8), QPointF(14, 8));
        p.drawLine(QPointF(11.5, 5), QPointF(14.5, 8));
        p.drawLine(QPointF(11.5, 11), QPointF(14.5, 8));
        break;
    case DrawnShape::People:
        p.drawEllipse(QRectF(2, 2, 5, 5));
        p.drawEllipse(QRectF(9, 2, 5, 5));
        p.drawRoundedRect(QRectF(1, 8, 7, 7), 2, 2);
        p.drawRoundedRect(QRectF(8, 8, 7, 7), 2, 2);
        break;
    case DrawnShape::Bell: {
        QPainterPath path;
        path.moveTo(8, 1.5);
        path.cubicTo(3, 2, 4, 9, 2, 12.5);
        path.lineTo(14, 12.5);
        path.cubicTo(12, 9, 13, 2, 8, 1.5);
        p.drawPath(path);
        p.drawEllipse(QRectF(6.5, 12.5, 3, 3));
        break;
    }
    case DrawnShape::Gear:
        for (int i = 0; i < 8; ++i) {
            p.save();
            p.translate(8, 8);
            p.rotate(i * 45);
            p.drawRect(QRectF(-1.5, -7.5, 3, 4));
            p.restore();
        }
        p.drawEllipse(QRectF(3, 3, 10, 10));
        p.setBrush(QColor(250, 250, 250));
        p.drawEllipse(QRectF(6, 6, 4, 4));
        break;
    case DrawnShape::Globe:
        p.drawEllipse(QRectF(1.5, 1.5, 13, 13));
        p.setBrush(Qt::NoBrush);
        p.setPen(QPen(QColor(250, 250, 250), 1.0));
        p.drawEllipse(QRectF(5, 1.5, 6, 13));
        p.drawLine(QPointF(1.5, 8), QPointF(14.5, 8));
        break;
    case DrawnShape::Download:
        p.drawRoundedRect(QRectF(1.5, 11.5, 13, 3), 1, 1);
        p.setPen(QPen(colour, 3.0));
        p.drawLine(QPointF(8, 1.5), QPointF(8, 8));
        p.setPen(QPen(dark, 1.0));
        p.drawPolygon(QPolygonF({QPointF(3.5, 6.5), QPointF(12.5, 6.5), QPointF(8, 11)}));
        break;
    case DrawnShape::Envelope:
        p.setBrush(QColor(250, 250, 250));
        p.drawRect(QRectF(1.5, 3.5, 13, 9));
        p.setPen(QPen(colour, 1.0));
        p.drawPolyline(QPolygonF({QPointF(2, 4), QPointF(8, 9), QPointF(14, 4)}));
        break;
    case DrawnShape::Floppy:
        p.drawRoundedRect(QRectF(1.5, 1.5, 13, 13), 1, 1);
        p.setBrush(QColor(250, 250, 250));
        p.drawRect(QRectF(4.5, 1.5, 7, 5));
        p.drawRect(QRectF(3.5, 9.5, 9, 5));
        break;
    case DrawnShape::Star: {
        QPolygonF star;
        for (int i = 0; i < 10; ++i) {
            const qreal r = (i % 2 == 0) ? 7.0 : 3.0;
            const qreal a = -M_PI / 2 + i * M_PI / 5;
            star << QPointF(8 + r * std::cos(a), 8.5 + r * std::sin(a));
        }
        p.drawPolygon(star);
        break;
    }
    }
    const QString glyph = QString::fromUtf8(picture.glyph);
    if (!glyph.isEmpty()) {
        QFont font = p.font();
        font.setPixelSize(picture.shape == DrawnShape::Page || picture.shape == DrawnShape::Calendar ? 9 : 11);
        font.setBold(true);
        p.setFont(font);
        const bool onWhite = picture.shape == DrawnShape::Page || picture.shape == DrawnShape::Calendar
                             || picture.shape == DrawnShape::Envelope;
        p.setPen(onWhite ? dark : QColor(255, 255, 255));
        const QRectF area = picture.shape == DrawnShape::Calendar   ? QRectF(1, 6, 14, 9)
                            : picture.shape == DrawnShape::Envelope ? QRectF(1, 6, 14, 8)
                                                                    : QRectF(1, 1, 14, 14);
        p.drawText(area, Qt::AlignCenter, glyph);
    }
    p.restore();
}

template <std::size_t N>
const DrawnPicture* FindPicture(const DrawnPicture (&table)[N], UINT id)
{
    for (const DrawnPicture& picture : table) {
        if (picture.id == id) {
            return &picture;
        }
    }
    return nullptr;
}

}  // namespace

QImage LoadBitmapResource(UINT id)
{
    const DrawnPicture* picture = id != 0 ? FindPicture(g_bitmaps, id) : nullptr;
    if (picture == nullptr) {
        return QImage();
    }
    // Drawn without smoothing: the key colour must stay exact around the picture.
    QImage image(16, 16, QImage::Format_RGB32);
    image.fill(kKey);
    QPainter painter(&image);
    DrawShape(painter, *picture, 16);
    painter.end();
    return image;
}

QImage LoadDrawnPng(UINT id)
{
    if (id == kSettingsPagesStrip) {
        constexpr int size = 32;
        QImage strip(size * static_cast<int>(std::size(g_settingsPages)), size, QImage::Format_ARGB32_Premultiplied);
        strip.fill(Qt::transparent);
        QPainter painter(&strip);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setRenderHint(QPainter::TextAntialiasing);
        for (const DrawnPicture& picture : g_settingsPages) {
            DrawShape(painter, picture, size);
            painter.translate(size, 0);
        }
        painter.end();
        return strip;
    }
    const DrawnPicture* picture = id != 0 ? FindPicture(g_pngs, id) : nullptr;
    if (picture == nullptr) {
        return QImage();
    }
    const int size = id == 25029 ? 64 : 32;
    QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    DrawShape(painter, *picture, size);
    painter.end();
    return image;
}
