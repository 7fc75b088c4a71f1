#pragma once
// The two small dialogs the publishers window asks before it changes many dates or imports:
// "Brother Availability" (a date range, available or not) and "Import from CLM Explorer" (the
// files and options of the import through the tools program).
#include "databases/core/PublisherToolsProgram.h"
#include "platform/afx/OleDateTime.h"
#include "ui/DarkModeDialogEx.h"

class CBroDateRangeDlg : public DarkModeTools::CDarkModeDialogEx
{
    Q_OBJECT

public:
    explicit CBroDateRangeDlg(QWidget* parent = nullptr);
    // After IDOK: both dates at midnight (an invalid date stays invalid) and "Not available".
    void GetRange(COleDateTime& start, COleDateTime& end, int& notAvailable) const;

    COleDateTime m_dtStart;
    COleDateTime m_dtEnd;
    BOOL m_bNotAvailable = TRUE;

protected:
    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;

private:
    void OnDateChanged(bool startChanged);
};

class CImportFromCLMExplorerDlg : public DarkModeTools::CDarkModeDialogEx
{
    Q_OBJECT

public:
    explicit CImportFromCLMExplorerDlg(QWidget* parent = nullptr);

    ClmExplorerImportOptions m_options;
    void UpdateControls();

protected:
    BOOL OnInitDialog() override;
    void OnOK() override;

private:
    void ReadControls();
    void WriteControls();
};
