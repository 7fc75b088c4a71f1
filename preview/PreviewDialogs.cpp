/*
 * Runs the preview's two small dialogs and the pair of arrow buttons that both put beside their
 * number fields. CreateControl makes the arrows while a dialog is built, OnInitDialog ties them to
 * an edit and a range, and UpdateData moves values between the fields and the members through
 * DoDataExchange. An arrow click changes only the text of the edit, so the new number counts once
 * an exchange has checked it. The PDF dialog loads the stored settings when constructed and saves
 * them on OK or Export; the zoom dialog leaves its percentage in a member.
 */
#include "preview/PreviewDialogs.h"

#include "platform/afx/MessageBox.h"
#include "preview/core/PreviewStrings.h"
#include "resources/dialogs/PreviewDialogTemplates.h"

#include <QComboBox>
#include <QLineEdit>
#include <QToolButton>
#include <QVBoxLayout>

CSpinButtonCtrl::CSpinButtonCtrl(QWidget* parent) : QWidget(parent)
{
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    for (int delta : {1, -1}) {
        auto* button = new QToolButton(this);
        button->setArrowType(delta > 0 ? Qt::UpArrow : Qt::DownArrow);
        // Holding a button down repeats its clicks, and without focus of their own the buttons
        // leave the caret in the edit. The Ignored size policy lets the two share whatever height
        // the template gives, however small.
        button->setAutoRepeat(true);
        button->setFocusPolicy(Qt::NoFocus);
        button->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Ignored);
        button->setObjectName(delta > 0 ? QStringLiteral("up") : QStringLiteral("down"));
        connect(button, &QToolButton::clicked, this, [this, delta] { Step(delta); });
        column->addWidget(button);
    }
}

void CSpinButtonCtrl::SetRange32(int low, int high)
{
    // The low end must not lie above the high end, because Step hands both to std::clamp.
    m_nLow = low;
    m_nHigh = high;
}

void CSpinButtonCtrl::Step(int delta)
{
    if (m_pBuddy == nullptr)
        return;
    // Text that is no int, also when empty or too large, becomes the low end without a step.
    // Otherwise the step comes first and the clamp after it: in the range 0 to 100, "250" stepped
    // down gives 249 and so 100.
    bool ok = false;
    int value = m_pBuddy->text().trimmed().toInt(&ok);
    if (!ok)
        value = m_nLow;
    else
        value += delta;
    m_pBuddy->setText(QString::number(std::clamp(value, m_nLow, m_nHigh)));
}

void DDV_MinMaxInt(CDataExchange* pDX, int value, int low, int high)
{
    // Both ends are allowed, and nothing is checked while the members are being written to the
    // controls. A failed check makes UpdateData(TRUE) return false, which keeps StoreIfValid from
    // saving.
    if (!pDX->m_bSaveAndValidate || (value >= low && value <= high))
        return;
    AfxMessageBox(LoadPreviewString(IDS_PREVIEW_RANGE).arg(low).arg(high), MB_ICONEXCLAMATION);
    pDX->Fail();
}

namespace {

void AttachSpin(DarkModeTools::CDarkModeDialogEx* dialog, int spinId, int editId, int low, int high)
{
    auto* spin = dialog->GetDlgItemAs<CSpinButtonCtrl>(spinId);
    if (spin == nullptr)
        return;
    // An edit that is not found leaves the buddy null, and the arrows then do nothing.
    spin->SetBuddy(dialog->GetDlgItemAs<QLineEdit>(editId));
    spin->SetRange32(low, high);
}

}  // namespace

// --- PDF settings ----------------------------------------------------------------------------------

CPDFSettingsDlg::CPDFSettingsDlg(QWidget* parent) : CDarkModeDialogEx(IDD_PDF_SETTINGS, parent)
{
    const PdfSettings stored = PdfSettings::Load();
    m_nOrientation = stored.orientation;
    m_nPaperSize = stored.paperSize;
    m_nScale = stored.scale;
    m_nMarginTop = stored.marginTop;
    m_nMarginBottom = stored.marginBottom;
    m_nMarginLeft = stored.marginLeft;
    m_nMarginRight = stored.marginRight;
}

PdfSettings CPDFSettingsDlg::GetSettings() const
{
    PdfSettings settings;
    settings.orientation = m_nOrientation;
    settings.paperSize = m_nPaperSize;
    settings.scale = m_nScale;
    settings.marginTop = m_nMarginTop;
    settings.marginBottom = m_nMarginBottom;
    settings.marginLeft = m_nMarginLeft;
    settings.marginRight = m_nMarginRight;
    settings.backgroundGraphics = m_bBackgroundGraphics;
    return settings;
}

QWidget* CPDFSettingsDlg::CreateControl(const DialogControlTemplate& control, QWidget* parent)
{
    if (control.kind == DlgCtrl::Spin)
        return new CSpinButtonCtrl(parent);
    return CDarkModeDialogEx::CreateControl(control, parent);
}

BOOL CPDFSettingsDlg::OnInitDialog()
{
    // The items must be there before the exchange below selects one by its index: 0 is A4 and 1 is
    // Letter. A box that already has entries is left alone, so none appears twice.
    if (auto* paper = GetDlgItemAs<QComboBox>(IDC_PDF_PAPER_SIZE); paper && paper->count() == 0)
        paper->addItems({QStringLiteral("A4"), QStringLiteral("Letter")});
    CDarkModeDialogEx::OnInitDialog();
    AttachSpin(this, IDC_PDF_SCALE_SPIN, IDC_PDF_SCALE, PdfSettings::ScaleMin, PdfSettings::ScaleMax);
    AttachSpin(this, IDC_PDF_TOP_SPIN, IDC_PDF_MARGIN_TOP, PdfSettings::MarginMin, PdfSettings::MarginMax);
    AttachSpin(this, IDC_PDF_BOTTOM_SPIN, IDC_PDF_MARGIN_BOTTOM, PdfSettings::MarginMin, PdfSettings::MarginMax);
    AttachSpin(this, IDC_PDF_LEFT_SPIN, IDC_PDF_MARGIN_LEFT, PdfSettings::MarginMin, PdfSettings::MarginMax);
    AttachSpin(this, IDC_PDF_RIGHT_SPIN, IDC_PDF_MARGIN_RIGHT, PdfSettings::MarginMin, PdfSettings::MarginMax);
    UpdateData(FALSE);
    return TRUE;
}

void CPDFSettingsDlg::DoDataExchange(CDataExchange* pDX)
{
    CDarkModeDialogEx::DoDataExchange(pDX);
    DDX_Radio(pDX, IDC_PDF_PORTRAIT, m_nOrientation);
    DDX_CBIndex(pDX, IDC_PDF_PAPER_SIZE, m_nPaperSize);
    DDX_Text(pDX, IDC_PDF_SCALE, m_nScale);
    DDV_MinMaxInt(pDX, m_nScale, PdfSettings::ScaleMin, PdfSettings::ScaleMax);
    const std::pair<int, int*> margins[] = {{IDC_PDF_MARGIN_TOP, &m_nMarginTop},
                                            {IDC_PDF_MARGIN_BOTTOM, &m_nMarginBottom},
                                            {IDC_PDF_MARGIN_LEFT, &m_nMarginLeft},
                                            {IDC_PDF_MARGIN_RIGHT, &m_nMarginRight}};
    for (const auto& [id, value] : margins) {
        DDX_Text(pDX, id, *value);
        DDV_MinMaxInt(pDX, *value, PdfSettings::MarginMin, PdfSettings::MarginMax);
    }
    int background = m_bBackgroundGraphics ? 1 : 0;
    DDX_Check(pDX, IDC_PDF_BACKGROUND, background);
    m_bBackgroundGraphics = background != 0;
}

bool CPDFSettingsDlg::StoreIfValid()
{
    // OK and Export both come through here, so neither stores a scale or margin outside its range.
    if (!UpdateData(TRUE))
        return false;
    GetSettings().Save();
    return true;
}

void CPDFSettingsDlg::OnOK()
{
    if (StoreIfValid())
        EndDialog(IDOK);
}

BOOL CPDFSettingsDlg::OnCommand(UINT id)
{
    if (id == IDC_PDF_EXPORT) {
        // Only accepted values ask for an export.
        if (StoreIfValid()) {
            // Export closes with IDOK just as OK does, so a caller tells them apart by this flag.
            m_bExportRequested = true;
            EndDialog(IDOK);
        }
        return TRUE;
    }
    return CDarkModeDialogEx::OnCommand(id);
}

// --- custom zoom -----------------------------------------------------------------------------------

CCustomZoomDlg::CCustomZoomDlg(QWidget* parent) : CDarkModeDialogEx(IDD_CUSTOM_ZOOM, parent) {}

QWidget* CCustomZoomDlg::CreateControl(const DialogControlTemplate& control, QWidget* parent)
{
    if (control.kind == DlgCtrl::Spin)
        return new CSpinButtonCtrl(parent);
    return CDarkModeDialogEx::CreateControl(control, parent);
}

BOOL CCustomZoomDlg::OnInitDialog()
{
    CDarkModeDialogEx::OnInitDialog();
    AttachSpin(this, IDC_ZOOM_SPIN, IDC_ZOOM_PERCENT, MinPercent, MaxPercent);
    // Shows the percentage the dialog starts with, 100 unless the caller set m_nPercentage before.
    UpdateData(FALSE);
    return TRUE;
}

void CCustomZoomDlg::DoDataExchange(CDataExchange* pDX)
{
    CDarkModeDialogEx::DoDataExchange(pDX);
    DDX_Text(pDX, IDC_ZOOM_PERCENT, m_nPercentage);
    DDV_MinMaxInt(pDX, m_nPercentage, MinPercent, MaxPercent);
}

#include "moc_PreviewDialogs.cpp"
