#pragma once
// The edit-browse control for choosing an image file: the file dialog opens on the typed path with
// the filter of its picture type preselected.
#include "platform/afx/String.h"
#include "ui/DarkModeEditBrowseCtrl.h"

#include <functional>

// What the browse step starts from: the path (dropped when it names no file), the default extension
// and the 1-based filter index of the picture type (gif 1, jpg 2, png 3, tif 4, bmp 5; jpg by default).
struct ImageBrowseStart
{
    CString path;
    CString defaultExt;
    int filterIndex = 2;
    bool illegal = false;  // the path holds one of * ? < > |
};
ImageBrowseStart ComputeImageBrowseStart(const CString& text);

class CMyMFCEditBrowseFileCtrl : public DarkModeTools::CDarkModeEditBrowseCtrl
{
public:
    explicit CMyMFCEditBrowseFileCtrl(QWidget* parent = nullptr);

    void OnBrowse() override;

    // The file dialog: parent, default extension, initial path, filter, filter index (in and out);
    // returns the chosen path, empty on Cancel. Replaceable so that tests drive it.
    std::function<QString(QWidget*, const CString&, const CString&, const CString&, int&)> m_filePicker;
    // Asked when the typed path holds illegal characters; false stops the browse. The default tells
    // the user and refuses.
    std::function<bool(CString& path)> m_onIllegalFileName;
    // The start of the last browse (for tests and diagnostics).
    ImageBrowseStart m_lastStart;
};
