#pragma once
// The image preview of the Memorial and videoconference dialogs: the image scaled to fit, in the
// dialog's look; a file that cannot be shown leaves the preview empty with a line saying why.
#include "platform/afx/String.h"

#include <QImage>
#include <QWidget>

// Images larger than this are not decoded for a preview.
inline constexpr int kPreviewImageMaxSide = 10000;
inline constexpr qint64 kPreviewImageMaxBytes = 64 * 1024 * 1024;
// The browse filter of the image path boxes.
inline constexpr char16_t kPreviewImageFilter[] =
    u"GIF image (*.gif)|*.gif|JPEG image (*.jpg, *.jpeg)|*.jpg;*.jpeg|PNG image (*.png)|*.png|TIFF image (*.tif, "
    u"*.tiff)|*.tif;*.tiff|Windows BMP image (*.bmp)|*.bmp||";

class CMyMFCEditBrowseFileCtrl;
struct DialogControlTemplate;
// The image path box of a template control: the file browser opens on the picture type typed.
CMyMFCEditBrowseFileCtrl* CreateImagePathControl(const DialogControlTemplate& control, QWidget* parent);

// The image of a path, through Qt's readers (GIF, JPEG, PNG, TIFF, BMP), bounded in size. An empty
// path gives an empty image and no error; otherwise a failure fills error with a short reason.
QImage LoadPreviewImage(const CString& path, CString* error = nullptr);

class CSpecialEventImagePreview : public QWidget
{
public:
    CSpecialEventImagePreview(QWidget* parent, bool dark);

    // Releases the image shown so far and loads the path's.
    void SetImagePath(const CString& path);
    const QImage& Image() const { return m_image; }
    const CString& ErrorText() const { return m_strError; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QImage m_image;
    CString m_strError;
    bool m_bDark;
};
