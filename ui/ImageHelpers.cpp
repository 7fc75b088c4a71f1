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

// TIFF and GIF travel as the file's own bytes, as does any format this system cannot encode (an
// unknown extension too): their encoders and decoders are plugins that a system may lack, and the
// file is already the picture in its format.
bool CarriedAsFileBytes(ImageFileFormat format)
{
    return format == ImageFileFormat::Tiff || format == ImageFileFormat::Gif || !CanEncode(format);
}

// Whether the bytes are a picture: decodable here, or, where this system has no decoder for the
// format, a file that begins as one of that format.
bool IsPicture(const QByteArray& bytes, ImageFileFormat format)
{
    if (bytes.isEmpty())
        return false;
    if (!Decode(bytes).isNull())
        return true;
    const char* name = GetImageFormatName(format);
    if (name == nullptr || QImageReader::supportedImageFormats().contains(QByteArray(name)))
        return false;
    switch (format) {
    case ImageFileFormat::Tiff: return bytes.startsWith(QByteArray("II*\0", 4)) || bytes.startsWith(QByteArray("MM\0*", 4));
    case ImageFileFormat::Gif: return bytes.startsWith("GIF87a") || bytes.startsWith("GIF89a");
    default: return false;
    }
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
    using namespace imagehelpers_detail;
    const ImageFileFormat format = GetImageFormatFromPath(path);

    if (ar.IsStoring()) {
        QFile file(path.ToQString());
        const QByteArray original = file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
        if (CarriedAsFileBytes(format)) {
            WriteImageRecord(ar, IsPicture(original, format) ? original : QByteArray());
            return;
        }
        QImage image = Decode(original);
        SerializeImage(image, ar, format);
        return;
    }

    const QByteArray bytes = ReadImageRecord(ar);
    QByteArray out;
    if (CarriedAsFileBytes(format))
        out = IsPicture(bytes, format) ? bytes : QByteArray();
    else
        out = Encode(Decode(bytes), format);
    if (!out.isEmpty())
        WriteFileAtomically(path, out);  // nothing decodable: no file
}
