/*
 * Stores whole image files in a CArchive as a length followed by the raw bytes, and tells an
 * image's format from its path. The reader mirrors the writer field by field, so a change to one
 * needs the same change to the other. The bytes are neither decoded nor compared with the
 * extension.
 */
#include "services/ImageHelpers.h"

#include "platform/afx/Archive.h"

#include <gsl/narrow>

CString GetPathExtension(const CString& path)
{
    const QString& raw = path.ToQString();
    const qsizetype slash = std::max(raw.lastIndexOf(u'/'), raw.lastIndexOf(u'\\'));
    const qsizetype dot = raw.lastIndexOf(u'.');
    // A dot before the last separator belongs to a folder: "/a.b/photo" has its dot at 2 and its
    // slash at 4, so the result is empty.
    if (dot < 0 || dot < slash)
        return CString();
    return CString(raw.mid(dot));
}

ImageFileFormat GetImageFormatFromPath(const CString& path)
{
    CString extension = GetPathExtension(path);
    extension.MakeLower();
    if (extension == u".jpg" || extension == u".jpeg")
        return ImageFileFormat::Jpeg;
    if (extension == u".bmp")
        return ImageFileFormat::Bmp;
    if (extension == u".png")
        return ImageFileFormat::Png;
    if (extension == u".tif" || extension == u".tiff")
        return ImageFileFormat::Tiff;
    if (extension == u".gif")
        return ImageFileFormat::Gif;
    return ImageFileFormat::Unknown;
}

const char* GetImageFormatName(ImageFileFormat format)
{
    switch (format) {
    case ImageFileFormat::Jpeg: return "jpeg";
    case ImageFileFormat::Bmp: return "bmp";
    case ImageFileFormat::Png: return "png";
    case ImageFileFormat::Tiff: return "tiff";
    case ImageFileFormat::Gif: return "gif";
    case ImageFileFormat::Unknown: break;
    }
    return nullptr;
}

void WriteImageRecord(CArchive& ar, const QByteArray& bytes)
{
    // Throws when the size does not fit a UINT, before anything reaches the archive.
    const UINT count = gsl::narrow<UINT>(bytes.size());
    ar << count;
    if (count > 0)
        ar.Write(bytes.constData(), count);
}

QByteArray ReadImageRecord(CArchive& ar)
{
    UINT count = 0;
    ar >> count;
    ar.EnsureAvailable(count, 1);
    QByteArray bytes;
    if (count == 0)
        return bytes;
    bytes.resize(static_cast<qsizetype>(count));
    const UINT read = ar.Read(bytes.data(), count);
    // A short read throws, so no caller receives a partly filled picture.
    if (read != count)
        AfxThrowArchiveException(CArchiveException::endOfFile);
    return bytes;
}
