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
// not essential to the document). GIF, TIFF and an unknown extension travel as the file's own
// bytes, which still have to be a picture (decodable, or, without a decoder for the format here,
// beginning as a file of it), so they do not depend on an image plugin.
void SaveImageByExtension(CString path, CArchive& ar);
