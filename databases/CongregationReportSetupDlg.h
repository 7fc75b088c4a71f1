#pragma once
// "Setup" of the congregation database report: report mode, order, date range, date format and
// the congregations or talk numbers to list. Registers the report with the report viewer.
#include "databases/core/CongregationReport.h"
#include "ui/DarkModeDialogEx.h"

class CCongregationSetupDlg : public DarkModeTools::CDarkModeDialogEx
{
public:
    explicit CCongregationSetupDlg(QWidget* parent = nullptr);

    CongregationReportSettings m_settings;

    // Writes the report data file for m_settings.
    bool WriteReportXml(const CString& path, const CString& styleTitle);
    void SaveSettings() { SaveCongregationReportSettings(m_settings); }

protected:
    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;
    void OnOK() override;

private:
    void FillSelectionList();
    void UpdateEnabledStates();
    void UpdateSample();
    int FormatIndexOf(const CString& format) const;
    void OnReportMode();
    void OnUseCustomDate();
    void OnFormatEdited();
    void OnFormatChosen();

    CStringArray m_congregationNames;
    CongregationReportTalks m_talks;
    CString m_strSample;
    int m_nDateFormatIndex = 0;
    bool m_bUpdating = false;
};

// The congregation report of the report viewer: its writer and its setup, with the record that the
// viewer's openings share for this run.
void RegisterCongregationReport();
