/*
 * Edits the three duty slip labels. OnInitDialog reads the stored labels, keeps them in
 * m_arrLabels and copies them to m_arrEditTexts, the array bound to the edits; OnOK takes the same
 * path backwards and stores the result before closing.
 */
#include "rota/reports/ExportDutySlipSettings.h"

#include "platform/afx/MessageBox.h"
#include "platform/os/WindowMessages.h"
#include "resources/dialogs/DutyRotaReportTemplates.h"
#include "rota/reports/core/DutyReportXml.h"
#include "services/Help.h"

#include <QPushButton>

namespace {

// The order is fixed: position i here pairs with element i of both label arrays, so 0 is the
// title, 1 the date and 2 the assignments.
constexpr int DutySlipEditIds[3] = {IDC_SLIP_TITLE, IDC_SLIP_DATE, IDC_SLIP_ASSIGNMENTS};

}  // namespace

CExportDutySlipSettings::CExportDutySlipSettings(QWidget* parent) : CDarkModeDialogEx(IDD_DUTY_SLIP, parent)
{
    SetHelpTopic(CString(u"tmbl-editor-settings-duty-slips.html"));
    CMessageMap& map = m_messageMap;
    for (int id : DutySlipEditIds)
        map.OnControl(EN_CHANGE, id, [this] {
            // Null until OnInitDialog fetches the button, so an earlier change notice is ignored.
            if (m_btnApply)
                m_btnApply->setEnabled(true);
        });
    map.OnCommand(IDC_SLIP_APPLY, [this] { OnApply(); });
    map.OnCommand(IDC_SLIP_HELP, [] { ShowHelpTopic(CString(u"tmbl-editor-settings-duty-slips.html")); });
}

void CExportDutySlipSettings::LoadDutySlipLabels(std::array<CString, 3>& labels) { labels = ::LoadDutySlipLabels(); }

// Without the leading :: the name would find this member and call itself without end.
void CExportDutySlipSettings::SaveDutySlipLabels(const std::array<CString, 3>& labels) { ::SaveDutySlipLabels(labels); }

void CExportDutySlipSettings::DoDataExchange(CDataExchange* pDX)
{
    CDarkModeDialogEx::DoDataExchange(pDX);
    for (size_t i = 0; i < 3; ++i)
        DDX_Text(pDX, DutySlipEditIds[i], m_arrEditTexts[i]);
}

BOOL CExportDutySlipSettings::OnInitDialog()
{
    CDarkModeDialogEx::OnInitDialog();
    m_btnApply = GetDlgItemAs<QPushButton>(IDC_SLIP_APPLY);
    LoadDutySlipLabels(m_arrLabels);
    m_arrEditTexts = m_arrLabels;
    UpdateData(FALSE);
    // Filling the edits is no change of the user's.
    if (m_btnApply)
        m_btnApply->setEnabled(false);
    return TRUE;
}

void CExportDutySlipSettings::OnApply()
{
    // The labels are stored by OK only.
    if (m_btnApply)
        m_btnApply->setEnabled(false);
}

void CExportDutySlipSettings::OnOK()
{
    UpdateData(TRUE);
    m_arrLabels = m_arrEditTexts;
    SaveDutySlipLabels(m_arrLabels);
    EndDialog(IDOK);
}
