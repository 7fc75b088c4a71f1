#pragma once
// "Setup" of the public talks report: the report mode, the date format and, on three pages, the
// options of each mode. Constructing it loads the settings; OK stores them. The report viewer also
// uses a constructed, never shown object to write the report data.
#include "ui/DarkModeDialogEx.h"
#include "weekend/core/TalkReportSettings.h"

namespace DarkModeTools {
class TabCtrlComplex;
}

class CPublicTalksSetupPage : public DarkModeTools::CDarkModeDialogEx
{
    Q_OBJECT

protected:
    QWidget* CreateControl(const DialogControlTemplate& control, QWidget* parent) override;

public:
    CPublicTalksSetupPage(const DialogTemplate& dialogTemplate, QWidget* parent = nullptr);
    // The two year lists (when the page has them): last year and a year before, to the history's
    // last year, ascending.
    void FillYears();
    // Selects the year, else the first (minimum) or last (maximum) entry.
    void SelectYear(int id, int year, bool minimum);
    // The selected year; fallback when the list is empty or nothing is selected.
    int SelectedYear(int id, int fallback) const;
};

class CPublicTalksSetupDlg : public DarkModeTools::CDarkModeDialogEx
{
    Q_OBJECT

protected:
    QWidget* CreateControl(const DialogControlTemplate& control, QWidget* parent) override;

public:
    explicit CPublicTalksSetupDlg(QWidget* parent = nullptr);
    ~CPublicTalksSetupDlg() override;

    TalkReportSettings m_settings;
    CString m_strSample;
    int m_nDateFormat = 0;

    // Writes the report data with these settings; false when it could not be saved.
    bool WriteReportXml(const CString& path, const CString& styleTitle) const;

    DarkModeTools::TabCtrlComplex* Tabs() const { return m_pTabs; }
    CPublicTalksSetupPage* Page(int mode) const;
    void SelectMode(int mode);

protected:
    BOOL OnInitDialog() override;
    void OnOK() override;

private:
    void UpdateSample();
    void UpdateCustomDateState();
    void OnCustomFormatChanged();
    void OnPredefinedFormatChanged();
    void PlaceTabs();

    DarkModeTools::TabCtrlComplex* m_pTabs = nullptr;
    CPublicTalksSetupPage* m_pages[3] = {};
    bool m_bWriting = false;
};

// Hands the talks kind of the database report viewer its writer and setup.
void RegisterPublicTalksReportWriter();
