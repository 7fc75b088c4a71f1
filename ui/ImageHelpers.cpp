#include "ui/ImageHelpers.h"

#include "platform/afx/Archive.h"
#include "platform/afx/AtomicFile.h"

#include <QBuffer>
#include <QFile>
#include <QImage>
#include <QImageReader>
#include <QImageWriter>

namespace imagehelpers_detail {

bool CanEncode(ImageFileFormat format)
{
    const char* name = GetImageFormatName(format);
    return name && QImageWriter::supportedImageFormats().contains(QByteArray(name));
}

QByteArray Encode(const QImage& image, ImageFileFormat format)
{
    QByteArray bytes;
    if (image.isNull() || !CanEncode(format))
        return bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, GetImageFormatName(format));
    if (!writer.write(image))
        bytes.clear();
    return bytes;
}

QImage Decode(const QByteArray& bytes)
{
    QImage image;
    if (!bytes.isEmpty())
        image.loadFromData(bytes);
    return image;
}

}  // namespace imagehelpers_detail

bool SerializeImage(QImage& image, CArchive& ar, ImageFileFormat format)
{
    if (ar.IsStoring()) {
        const QByteArray bytes = imagehelpers_detail::Encode(image, format);
        WriteImageRecord(ar, bytes);
        return !bytes.isEmpty();
    }
    image = imagehelpers_detail::Decode(ReadImageRecord(ar));
    return !image.isNull();
}

void SaveImageByExtension(CString path, CArchive& ar)
{
    const ImageFileFormat format = GetImageFormatFromPath(path);
    const bool encodable = imagehelpers_detail::CanEncode(format);

    if (ar.IsStoring()) {
        QFile file(path.ToQString());
        const QByteArray original = file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
        QImage image = imagehelpers_detail::Decode(original);
        if (encodable) {
            SerializeImage(image, ar, format);
            return;
        }
        WriteImageRecord(ar, image.isNull() ? QByteArray() : original);
        return;
    }

    const QByteArray bytes = ReadImageRecord(ar);
    const QImage image = imagehelpers_detail::Decode(bytes);
    if (image.isNull())
        return;  // nothing decodable: no file
    const QByteArray out = encodable ? imagehelpers_detail::Encode(image, format) : bytes;
    if (!out.isEmpty())
        WriteFileAtomically(path, out);
}
