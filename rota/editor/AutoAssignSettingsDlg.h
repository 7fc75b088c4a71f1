#pragma once
// Auto Assign Settings: the switches and the Sound count of Auto Assign, and the duties it leaves
// alone. Constructing one reads the stored settings, so the editor builds one unshown to read them.
#include "rota/editor/core/AutoAssign.h"
#include "ui/DarkModeDialogEx.h"

class CDutyRota;

namespace DarkModeTools {
class CDarkModeCheckListBox;
}

class CAutoAssignSettingsDlg : public DarkModeTools::CDarkModeDialogEx, public AutoAssignSettings
{
    Q_OBJECT

public:
    explicit CAutoAssignSettingsDlg(QWidget* parent = nullptr);

    // The editor's rota: its shown duty columns are listed (not owned; may be null).
    CDutyRota* m_pEditorGrid = nullptr;
    CString m_strSoundMeetLabel;

    DarkModeTools::CDarkModeCheckListBox* GetExcludeList() const { return m_pExcludeAssignments; }

protected:
    BOOL OnInitDialog() override;
    void OnOK() override;
    void DoDataExchange(CDataExchange* pDX) override;

private:
    void FillExcludeList();

    DarkModeTools::CDarkModeCheckListBox* m_pExcludeAssignments = nullptr;
};
