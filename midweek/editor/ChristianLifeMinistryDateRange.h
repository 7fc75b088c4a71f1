#pragma once
// The "Date Range" dialog of the midweek editor: the new last week of the schedule, chosen from a
// list of week captions.
#include "platform/afx/String.h"
#include "ui/DarkModeDialogEx.h"

#include <vector>

class CChristianLifeMinistryDateRange : public DarkModeTools::CDarkModeDialogEx
{
    Q_OBJECT

public:
    explicit CChristianLifeMinistryDateRange(QWidget* parent = nullptr);

    std::vector<CString> m_captions;
    // In: the week selected at first; out: the chosen one.
    int m_nSelected = -1;

protected:
    BOOL OnInitDialog() override;
    void OnOK() override;
};
