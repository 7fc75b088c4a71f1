#pragma once
// "Quick Summary of Assignments": the summary lines of the midweek editor, read-only, in the order
// given.
#include "platform/afx/Arrays.h"
#include "ui/DarkModeDialogEx.h"

class CQuickSummaryAssignments : public DarkModeTools::CDarkModeDialogEx
{
    Q_OBJECT

public:
    explicit CQuickSummaryAssignments(QWidget* parent = nullptr);

    CStringArray m_aryLines;

protected:
    BOOL OnInitDialog() override;
};
