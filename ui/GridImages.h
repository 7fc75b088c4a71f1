#pragma once
// The grids' image lists: strips of 16 x 16 pictures on a pure green key, cut into single images
// with the key made transparent. The pictures are drawn by the program itself.
#include "platform/afx/Types.h"

#include <QImage>

#include <vector>

// Bitmap strips of the grids: 20204 (check boxes, light), 20297 (check boxes, dark), 20205 (blank,
// eye, eye with a plus). Null for another id.
QImage LoadGridBitmapStrip(UINT id);
// Cuts a strip into images of that width; pixels of the mask colour become transparent.
std::vector<QImage> MakeImageList(const QImage& strip, int width, QRgb mask);
// The image list of a strip resource (16 wide, green mask); empty for an unknown id.
std::vector<QImage> LoadGridImageList(UINT bitmapId);
// The check-box list of the look (20297 dark, 20204 light): 0 blank, 1 empty box, 2 ticked box.
std::vector<QImage> LoadCheckBoxImageList(bool dark);
