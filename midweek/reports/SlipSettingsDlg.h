#pragma once
// "Our Christian Life and Ministry": the assignment slip settings. The dialog edits a copy of the
// settings record (loaded when the dialog is made) and saves it on OK.
#include "midweek/reports/core/SlipSettings.h"
#include "ui/DarkModeDialogEx.h"

class CChristianLifeMinistryEditorSettingsDlg : public DarkModeTools::CDarkModeDialogEx
{
    Q_OBJECT

public:
    explicit CChristianLifeMinistryEditorSettingsDlg(QWidget* parent = nullptr);

    CChristianLifeMinistryEditorSettings m_settings;
    // The week the editor shows (for the caller; the samples use today).
    COleDateTime m_dateWeek;

protected:
    BOOL OnInitDialog() override;
    void OnOK() override;
    void DoDataExchange(CDataExchange* pDX) override;

private:
    void OnUseCustomDate();
    void OnDateListChanged();
    void OnDateFormatChanged();
    void OnCounselListChanged();
    void OnCounselFormatChanged();
    void OnLessonListChanged();
    void OnLessonFormatChanged();
    void UpdateDateSample();
    void UpdateCounselSamples();
    void EnableDateControls();

    bool m_bFilling = false;
};
