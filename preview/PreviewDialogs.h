#pragma once
// The two small dialogs of the report preview: the PDF settings (kept in the profile and read by
// every PDF export) and the custom zoom percentage.
#include "preview/core/PdfSettings.h"
#include "ui/DarkModeDialogEx.h"

class QLineEdit;

// The up/down arrows beside a number edit (the buddy), stepping its value within a range.
class CSpinButtonCtrl : public QWidget
{
    Q_OBJECT

public:
    explicit CSpinButtonCtrl(QWidget* parent = nullptr);
    void SetBuddy(QLineEdit* buddy) { m_pBuddy = buddy; }
    void SetRange32(int low, int high);
    void Step(int delta);

private:
    QLineEdit* m_pBuddy = nullptr;
    int m_nLow = 0;
    int m_nHigh = 100;
};

// The framework's range check of a number field: shows the range message and keeps the dialog
// open on that field.
void DDV_MinMaxInt(CDataExchange* pDX, int value, int low, int high);

class CPDFSettingsDlg : public DarkModeTools::CDarkModeDialogEx
{
    Q_OBJECT

public:
    // Loads the stored settings (constructing it without showing it is how an export reads them).
    explicit CPDFSettingsDlg(QWidget* parent = nullptr);

    PdfSettings GetSettings() const;
    bool IsExportRequested() const { return m_bExportRequested; }

    int m_nOrientation = 0;
    int m_nPaperSize = 0;
    int m_nScale = 100;
    int m_nMarginTop = 20;
    int m_nMarginBottom = 20;
    int m_nMarginLeft = 20;
    int m_nMarginRight = 20;
    bool m_bBackgroundGraphics = true;
    bool m_bExportRequested = false;

protected:
    BOOL OnInitDialog() override;
    void OnOK() override;
    BOOL OnCommand(UINT id) override;
    void DoDataExchange(CDataExchange* pDX) override;
    QWidget* CreateControl(const DialogControlTemplate& control, QWidget* parent) override;

private:
    bool StoreIfValid();
};

class CCustomZoomDlg : public DarkModeTools::CDarkModeDialogEx
{
    Q_OBJECT

public:
    static constexpr int MinPercent = 25;
    static constexpr int MaxPercent = 500;

    explicit CCustomZoomDlg(QWidget* parent = nullptr);

    int m_nPercentage = 100;

protected:
    BOOL OnInitDialog() override;
    void OnHelp() override {}
    void DoDataExchange(CDataExchange* pDX) override;
    QWidget* CreateControl(const DialogControlTemplate& control, QWidget* parent) override;
};
