#pragma once
// "Duty Slip": the three labels of the duty slips (report title, date heading, assignments
// heading), stored per schedule type and read by the report writer.
#include "ui/DarkModeDialogEx.h"

#include <array>

class QPushButton;

class CExportDutySlipSettings : public DarkModeTools::CDarkModeDialogEx
{
    Q_OBJECT

public:
    explicit CExportDutySlipSettings(QWidget* parent = nullptr);

    static void LoadDutySlipLabels(std::array<CString, 3>& labels);
    static void SaveDutySlipLabels(const std::array<CString, 3>& labels);

    void OnApply();

    std::array<CString, 3> m_arrEditTexts;
    std::array<CString, 3> m_arrLabels;

protected:
    BOOL OnInitDialog() override;
    void OnOK() override;
    void DoDataExchange(CDataExchange* pDX) override;

private:
    QPushButton* m_btnApply = nullptr;
};
