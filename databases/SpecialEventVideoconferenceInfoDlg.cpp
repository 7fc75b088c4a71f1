/*
 * Fills the dialog from its public members and writes the controls back to them on OK.
 * SetVideoconferenceInfo has to run before the dialog opens, because OnInitDialog is where the
 * members reach the controls. The caller reads the same members after IDOK. While the dialog is
 * open, the path edit drives the preview and the slider drives the percentage label.
 */
#include "databases/SpecialEventVideoconferenceInfoDlg.h"

#include "databases/SpecialEventImagePreview.h"
#include "databases/core/SpecialEventForms.h"
#include "platform/afx/MessageBox.h"
#include "resources/dialogs/SpecialEventTemplates.h"
#include "services/HalvornApp.h"
#include "ui/MyMFCEditBrowseFileCtrl.h"

#include <QPlainTextEdit>
#include <QRadioButton>
#include <QSlider>

CSpecialEventVideoconferenceInfoDlg::CSpecialEventVideoconferenceInfoDlg(QWidget* parent)
    : CDarkModeDialogEx(IDD_SPECIAL_EVENT_VIDEOCONFERENCE, parent)
{
    SetHelpTopic(u"hlvn-database-specialevents-vconf.html");
    m_messageMap.OnCommand(IDC_SE_HELP, [this] { OnHelp(); });
    // m_pPreview stays null until CreateControl has built the preview, so a change notice arriving
    // earlier is dropped; OnInitDialog hands over the path again itself.
    m_messageMap.OnControl(EN_CHANGE, IDC_SEV_IMAGE_PATH, [this] {
        if (m_pPreview)
            m_pPreview->SetImagePath(GetDlgItemText(IDC_SEV_IMAGE_PATH));
    });
}

void CSpecialEventVideoconferenceInfoDlg::SetVideoconferenceInfo(int imageWidthPercent, const CString& imagePath,
                                                                 const CString& textBefore, const CString& textAfter,
                                                                 int videoconferenceType)
{
    m_nImageWidthPercent = imageWidthPercent;
    m_strImagePath = imagePath;
    m_strTextBeforeImage = textBefore;
    m_strTextAfterImage = textAfter;
    m_nVideoConferenceType = videoconferenceType;
}

QWidget* CSpecialEventVideoconferenceInfoDlg::CreateControl(const DialogControlTemplate& control, QWidget* parent)
{
    if (control.id == IDC_SE_PREVIEW) {
        // The parent widget owns the preview; m_pPreview only refers to it.
        m_pPreview = new CSpecialEventImagePreview(parent, IsDarkModeObject());
        return m_pPreview;
    }
    if (control.id == IDC_SEV_IMAGE_PATH)
        return CreateImagePathControl(control, parent);
    return CDarkModeDialogEx::CreateControl(control, parent);
}

void CSpecialEventVideoconferenceInfoDlg::ShowWidth(int width)
{
    CString text;
    text.Format(u"%d%%", width);
    SetDlgItemText(IDC_SEV_WIDTH_TEXT, text);
}

BOOL CSpecialEventVideoconferenceInfoDlg::OnInitDialog()
{
    CDarkModeDialogEx::OnInitDialog();
    // An empty text counts as not set, so a text the user cleared comes back as the default when
    // it is passed in again. The defaults go into the members themselves, before OK is pressed.
    if (m_strTextBeforeImage.IsEmpty())
        m_strTextBeforeImage = GetGroupText(1830, u"IDS_STR_SPECIAL_EVENT_VIDEOCONF_TEXT_BEFORE_IMAGE");
    if (m_strTextAfterImage.IsEmpty())
        m_strTextAfterImage = GetGroupText(1831, u"IDS_STR_SPECIAL_EVENT_VIDEOCONF_TEXT_AFTER_IMAGE");
    if (m_nImageWidthPercent == -1)
        m_nImageWidthPercent = 80;

    m_pSlider = GetDlgItemAs<QSlider>(IDC_SEV_WIDTH);
    // The range precedes the value: a QSlider starts with 0 to 99 and would cut 100 down to 99.
    m_pSlider->setRange(50, 100);
    m_pSlider->setTickInterval(5);
    m_pSlider->setTickPosition(QSlider::TicksBelow);
    m_pSlider->setValue(ImageWidthSliderPosition(m_nImageWidthPercent));
    // Connected after setValue, so the first label text comes from the call below and not from the
    // signal.
    connect(m_pSlider, &QSlider::valueChanged, this, [this](int value) { ShowWidth(value); });
    ShowWidth(m_nImageWidthPercent);

    SetDlgItemText(IDC_SEV_IMAGE_PATH, m_strImagePath);
    if (m_pPreview)
        m_pPreview->SetImagePath(m_strImagePath);
    SetDlgItemText(IDC_SEV_TEXT_BEFORE, m_strTextBeforeImage);
    SetDlgItemText(IDC_SEV_TEXT_AFTER, m_strTextAfterImage);
    // Only 1 means live; any other stored type shows as recorded, and OnOK then stores it as 0.
    CheckRadioButton(IDC_SEV_RECORDED, IDC_SEV_LIVE, m_nVideoConferenceType == 1 ? IDC_SEV_LIVE : IDC_SEV_RECORDED);
    return TRUE;
}

void CSpecialEventVideoconferenceInfoDlg::OnOK()
{
    m_nImageWidthPercent = m_pSlider->value();
    m_strImagePath = GetDlgItemText(IDC_SEV_IMAGE_PATH);
    m_strTextBeforeImage = GetDlgItemText(IDC_SEV_TEXT_BEFORE);
    m_strTextAfterImage = GetDlgItemText(IDC_SEV_TEXT_AFTER);
    m_nVideoConferenceType = GetCheckedRadioButton(IDC_SEV_RECORDED, IDC_SEV_LIVE) == IDC_SEV_LIVE ? 1 : 0;
    EndDialog(IDOK);
}
