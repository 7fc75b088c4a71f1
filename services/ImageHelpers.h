#pragma once
// The image record that carries a picture inside an archive (the transfer file keeps a special
// event's pictures this way): a u32 byte count, then the whole image file in the format that the
// file extension names. Encoding and decoding the pictures is the window layer's part
// (ui/ImageHelpers.h); this is the format-independent part.
#include "platform/afx/String.h"

#include <QByteArray>

class CArchive;

enum class ImageFileFormat { Unknown, Jpeg, Bmp, Png, Tiff, Gif };

// The extension of the path: from the last dot of its last component, empty without one.
CString GetPathExtension(const CString& path);
// The format of ".jpg"/".jpeg", ".bmp", ".png", ".tif"/".tiff", ".gif" (any case); Unknown otherwise.
ImageFileFormat GetImageFormatFromPath(const CString& path);
// The image writer's name of the format ("jpeg", "png" …), null for Unknown.
const char* GetImageFormatName(ImageFileFormat format);

// Writes the byte count and the bytes.
void WriteImageRecord(CArchive& ar, const QByteArray& bytes);
// Reads a record. A count larger than the bytes left in the archive is a damaged file: throws
// CArchiveException (endOfFile) before allocating anything.
QByteArray ReadImageRecord(CArchive& ar);
