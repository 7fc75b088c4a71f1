#pragma once
// "Time Changes Manager": the current meeting time of a congregation, the date it is valid from,
// and two to five later changes. The caller copies its record in and, after IDOK, out again.
#include "databases/core/CongregationRecord.h"
#include "ui/DarkModeDialogEx.h"

class CCongregationTimeChangesDlg : public DarkModeTools::CDarkModeDialogEx
{
    Q_OBJECT

public:
    explicit CCongregationTimeChangesDlg(QWidget* parent = nullptr);

    MeetingTimeChanges m_changes;

    void UpdateControls();

protected:
    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;
    void OnOK() override;

private:
    void OnChoiceChanged();
};
