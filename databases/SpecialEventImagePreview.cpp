/*
 * Loads a picture from disk within size limits and paints it scaled inside a thin frame.
 * SetImagePath keeps either an image or an error text, and paintEvent shows whichever is present.
 * With an empty path there is neither, and only the frame appears.
 */
#include "databases/SpecialEventImagePreview.h"

#include "platform/afx/String.h"
#include "resources/dialogs/DialogTemplateTypes.h"
#include "ui/DarkModeBase.h"
#include "ui/MyMFCEditBrowseFileCtrl.h"

#include <QFileInfo>
#include <QImageReader>
#include <QPainter>

QImage LoadPreviewImage(const CString& path, CString* error)
{
    // Every failure goes through here, so the caller gets a null image and, if it passed an error
    // string, the path with the reason.
    const auto fail = [&](const QString& reason) {
        if (error) {
            CString text;
            text.Format(LoadText(46715), static_cast<LPCTSTR>(path), static_cast<LPCTSTR>(CString(reason)));
            *error = text;
        }
        return QImage();
    };
    if (error)
        error->Empty();
    if (path.IsEmpty())
        return QImage();
    const QFileInfo file(path.ToQString());
    if (!file.isFile())
        return fail(QStringLiteral("the file does not exist."));
    if (file.size() > kPreviewImageMaxBytes)
        return fail(QStringLiteral("the file is too large."));
    QImageReader reader(file.absoluteFilePath());
    // Turns the picture as its stored orientation says. The size read next may still be the
    // unturned one, which does not matter because width and height have the same limit.
    reader.setAutoTransform(true);
    // The size is asked for before the pixels are decoded, so a picture of 12000 by 500 is refused
    // without allocating its memory.
    const QSize size = reader.size();
    if (size.isValid() && (size.width() > kPreviewImageMaxSide || size.height() > kPreviewImageMaxSide))
        return fail(QStringLiteral("the image is too large."));
    QImage image = reader.read();
    if (image.isNull())
        return fail(reader.errorString());
    return image;
}

CSpecialEventImagePreview::CSpecialEventImagePreview(QWidget* parent, bool dark) : QWidget(parent), m_bDark(dark) {}

void CSpecialEventImagePreview::SetImagePath(const CString& path)
{
    // Drops the old picture first, so that two large images need not be in memory together.
    m_image = QImage();
    m_image = LoadPreviewImage(path, &m_strError);
    update();
}

void CSpecialEventImagePreview::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setPen(palette().color(QPalette::Mid));
    // An outline is drawn one pixel past the rectangle's width and height, hence the -1 to keep
    // the right and bottom edges visible.
    painter.drawRect(rect().adjusted(0, 0, -1, -1));
    const QRect area = rect().adjusted(2, 2, -2, -2);
    if (!m_image.isNull()) {
        DarkModeTools::DrawImageScaledToFit(m_image, painter, area, m_bDark);
    } else if (!m_strError.IsEmpty()) {
        painter.setPen(palette().color(QPalette::WindowText));
        painter.drawText(area, Qt::AlignCenter | Qt::TextWordWrap, m_strError.ToQString());
    }
}

CMyMFCEditBrowseFileCtrl* CreateImagePathControl(const DialogControlTemplate& control, QWidget* parent)
{
    auto* path = new CMyMFCEditBrowseFileCtrl(parent);
    path->setText(QString::fromUtf8(control.caption ? control.caption : ""));
    path->setReadOnly((control.style & DlgStyle::ReadOnly) != 0);
    path->EnableFileBrowseButton(u"jpg", kPreviewImageFilter);
    return path;
}
