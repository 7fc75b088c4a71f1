#pragma once
// The picture block of a worksheet's notes: the HTML fragment written for image files dropped on the
// notes and images dialog, one thumbnail per picture.
#include "platform/afx/String.h"

#include <vector>

// Whether the path names a picture the worksheet can show (by its extension, in any case).
bool IsWorksheetImageFile(const CString& path);

// One container with a thumbnail per picture, in ordinal order of the paths, each path once; the
// names are HTML-escaped and the pictures addressed by file URLs. Lines end with CR LF except the
// last. Empty when no path names a picture.
CString BuildImagesHtmlFragment(const std::vector<CString>& paths);
