#pragma once
// "Special Event — Videoconference": the image, the texts before and after it, its width and whether
// the programme is recorded or live, for a circuit assembly or convention by videoconference.
#include "ui/DarkModeDialogEx.h"

class CSpecialEventImagePreview;
class QSlider;

class CSpecialEventVideoconferenceInfoDlg : public DarkModeTools::CDarkModeDialogEx
{
    Q_OBJECT

public:
    explicit CSpecialEventVideoconferenceInfoDlg(QWidget* parent = nullptr);

    void SetVideoconferenceInfo(int imageWidthPercent, const CString& imagePath, const CString& textBefore,
                                const CString& textAfter, int videoconferenceType);

    int m_nVideoConferenceType = 0;
    // -1: not set yet (becomes 80 when the dialog opens).
    int m_nImageWidthPercent = -1;
    CString m_strImagePath;
    CString m_strTextBeforeImage;
    CString m_strTextAfterImage;

protected:
    BOOL OnInitDialog() override;
    void OnOK() override;
    QWidget* CreateControl(const DialogControlTemplate& control, QWidget* parent) override;

private:
    void ShowWidth(int width);

    CSpecialEventImagePreview* m_pPreview = nullptr;
    QSlider* m_pSlider = nullptr;
};
