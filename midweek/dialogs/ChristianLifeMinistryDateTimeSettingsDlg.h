#pragma once
// "Date and Time Settings": how the midweek schedule shows meeting dates and times.
#include "midweek/data/DateTimeSettings.h"
#include "ui/DarkModeDialogEx.h"

class CChristianLifeMinistryDateTimeSettingsDlg : public DarkModeTools::CDarkModeDialogEx
{
    Q_OBJECT

public:
    // Reads the settings from the profile; OK writes them back.
    explicit CChristianLifeMinistryDateTimeSettingsDlg(QWidget* parent = nullptr);

    void UpdateSample();

    DateTimeSettings m_settings;
    CString m_strSample;
    int m_nDateFormatIndex = 0;

protected:
    BOOL OnInitDialog() override;
    void OnOK() override;
    void DoDataExchange(CDataExchange* pDX) override;

private:
    void EnableDateControls();
    void SelectMatchingFormat();
};
