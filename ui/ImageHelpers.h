#pragma once
// Pictures carried through an archive as an image record (services/ImageHelpers.h): encoded in the
// format of the file's extension on the way in, decoded and written back to disk on the way out.
#include "platform/afx/String.h"
#include "services/ImageHelpers.h"

class CArchive;
class QImage;

// Storing: encodes the image in the format and writes the record (count 0 when it cannot be
// encoded). Loading: reads the record and decodes it into the image (the format is found from the
// bytes); the image is null when they are no picture. False when no picture went either way.
bool SerializeImage(QImage& image, CArchive& ar, ImageFileFormat format);

// Storing: the picture of the file at path goes into the archive. Loading: the record's picture is
// written to path (an existing file is replaced; a failure to write is ignored, as the picture is
// not essential to the document). Formats this system cannot encode (GIF, TIFF, an unknown
// extension) travel as the file's own bytes, which still have to be a picture.
void SaveImageByExtension(CString path, CArchive& ar);
