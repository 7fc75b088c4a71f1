#pragma once
// "Zivivuv Eziruziz Transfer": which weeks and which parts of them a transfer file carries. In
// import mode only the parts the file holds can be chosen, and the folder for its pictures is asked.
#include "midweek/data/TransferOptions.h"
#include "ui/DarkModeDialogEx.h"

namespace DarkModeTools {
class CDarkModeCheckListBox;
class CDarkModeEditBrowseCtrl;
}

class CChristianLifeMinistryTransferDlg : public DarkModeTools::CDarkModeDialogEx
{
    Q_OBJECT

public:
    explicit CChristianLifeMinistryTransferDlg(QWidget* parent = nullptr);

    // Before DoModal: the flags (in import mode those the file holds), the folder and the weeks
    // offered. After OK: the parts, folder and weeks chosen.
    void SetTransferOptions(TransferOptions options);
    const TransferOptions& GetTransferOptions() const { return m_options; }

    DarkModeTools::CDarkModeCheckListBox* GetWeekList() const { return m_pWeeks; }
    DarkModeTools::CDarkModeEditBrowseCtrl* GetFolderEdit() const { return m_pFolder; }

protected:
    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;
    void OnOK() override;

private:
    void UpdateOKButton();

    DarkModeTools::CDarkModeEditBrowseCtrl* m_pFolder = nullptr;
    DarkModeTools::CDarkModeCheckListBox* m_pWeeks = nullptr;
    TransferOptions m_options;
};
