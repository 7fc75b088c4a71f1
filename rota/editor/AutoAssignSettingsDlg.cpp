/*
 * Shows the stored Auto Assign switches beside a tick list of the rota's duty columns, and stores
 * both again on OK. The constructor loads the settings into members, OnInitDialog fills the combo
 * and the list before those members go to the controls, and OnOK brings the controls back into the
 * members before saving them. The ticked duties travel apart from the members: they are read and
 * written as column ids under a key of their own.
 */
#include "rota/editor/AutoAssignSettingsDlg.h"

#include "resources/dialogs/DutyRotaAutoAssignTemplates.h"
#include "rota/editor/core/DutyRota.h"
#include "rota/editor/core/RotaColumns.h"
#include "services/SettingsRecords.h"
#include "ui/DarkModeCheckListBox.h"

#include <QComboBox>

#include <algorithm>
#include <utility>

CAutoAssignSettingsDlg::CAutoAssignSettingsDlg(QWidget* parent) : CDarkModeDialogEx(IDD_DUTY_AUTO_ASSIGN_SETTINGS, parent)
{
    SetHelpTopic(CString(u"tmbl-editor-auto-assign-settings.html"));
    m_messageMap.OnCommand(IDC_RAS_HELP, [this] { OnHelp(); });
    LoadSettings();
}

void CAutoAssignSettingsDlg::DoDataExchange(CDataExchange* pDX)
{
    CDarkModeDialogEx::DoDataExchange(pDX);
    // The index is one less than the number shown: 0 stands for "1" and 9 for "10".
    DDX_CBIndex(pDX, IDC_RAS_SOUND_MEETINGS, m_nSoundMeetIndex);
    DDX_Check(pDX, IDC_RAS_AVOID_BACK2BACK, m_bAvoidBack2Back);
    DDX_Check(pDX, IDC_RAS_CHECK_CONFLICTS, m_bCheckForConflicts);
    DDX_Check(pDX, IDC_RAS_SELECT_NAMES, m_bSelectNames);
    DDX_Text(pDX, IDC_RAS_SOUND_LABEL, m_strSoundMeetLabel);
}

BOOL CAutoAssignSettingsDlg::OnInitDialog()
{
    CDarkModeDialogEx::OnInitDialog();
    CGeneralSettings general;
    general.LoadScheduleTypeSettings();
    m_strSoundMeetLabel = LoadText(general.m_nReportMode == 1 ? 1112 : 1113);
    if (auto* combo = GetDlgItemAs<QComboBox>(IDC_RAS_SOUND_MEETINGS)) {
        combo->clear();
        for (int n = 1; n <= 10; ++n)
            combo->addItem(QString::number(n));
    }
    // A damaged stored count shows as the nearest choice, so OK never stores one out of range.
    m_nSoundMeetIndex = std::clamp(m_nSoundMeetIndex, 0, 9);
    m_pExcludeAssignments = GetDlgItemAs<DarkModeTools::CDarkModeCheckListBox>(IDC_RAS_EXCLUDE_LIST);
    FillExcludeList();
    // Has to follow the filling of the combo, since an index can select nothing in an empty one.
    UpdateData(FALSE);
    return TRUE;
}

void CAutoAssignSettingsDlg::FillExcludeList()
{
    if (!m_pExcludeAssignments)
        return;
    m_pExcludeAssignments->ResetContent();
    if (!m_pEditorGrid)
        return;
    const std::vector<int> excluded = ReadColumnVector(ColumnListSection(), CString(kAssignStatesKey));
    // The shown duty columns in alphabetical order of their headings; equal headings keep their
    // column order and their own ids.
    std::vector<std::pair<CString, int>> entries;
    for (int c = 1; c < m_pEditorGrid->GetColumnCount(); ++c) {
        if (m_pEditorGrid->IsColumnHidden(c))
            continue;
        // A rota without rows has no heading row to read, so its columns are listed with empty
        // headings.
        const CString heading = m_pEditorGrid->GetRowCount() > 0 ? m_pEditorGrid->GetItemText(0, c) : CString();
        entries.emplace_back(heading, m_pEditorGrid->GetColumnAssignment(c));
    }
    std::stable_sort(entries.begin(), entries.end(),
                     [](const auto& a, const auto& b) { return a.first.CollateNoCase(b.first) < 0; });
    for (const auto& [heading, id] : entries) {
        const int item = m_pExcludeAssignments->AddString(heading);
        // The id rides with its item because sorting parts list position from column: with Sound
        // in column 1 and Attendant in column 2, item 0 is Attendant and carries the id of column
        // 2.
        m_pExcludeAssignments->SetItemData(item, static_cast<DWORD_PTR>(id));
        m_pExcludeAssignments->SetCheck(item, std::find(excluded.begin(), excluded.end(), id) != excluded.end() ? 1 : 0);
    }
}

void CAutoAssignSettingsDlg::OnOK()
{
    // SaveSettings works on the members, so the controls must be read into them first.
    UpdateData(TRUE);
    SaveSettings();
    std::vector<int> excluded;
    if (m_pExcludeAssignments) {
        for (int i = 0; i < m_pExcludeAssignments->GetCount(); ++i) {
            if (m_pExcludeAssignments->GetCheck(i) == 1)
                excluded.push_back(static_cast<int>(m_pExcludeAssignments->GetItemData(i)));
        }
    }
    WriteColumnVector(ColumnListSection(), CString(kAssignStatesKey), excluded);
    CDarkModeDialogEx::OnOK();
}
