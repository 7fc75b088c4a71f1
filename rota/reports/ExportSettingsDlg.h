#pragma once
// "Report Settings": the modeless window beside the duty rota editor in which the user sets the
// colours, fonts, borders and spacing of the report. Every change is saved at once and the editor
// is asked to redraw its preview.
#include "rota/reports/core/ReportStyleSettings.h"
#include "ui/ResizingDialog.h"

#include <QFont>
#include <QImage>
#include <QRect>

#include <functional>

class CExportDutySlipSettings;
class QComboBox;
class QPainter;

class CExportSettingsDlg : public CResizingDialog
{
    Q_OBJECT

public:
    explicit CExportSettingsDlg(QWidget* parent = nullptr);
    ~CExportSettingsDlg() override;

    static void LoadReportSettings(ReportStyleSettings& settings) { ::LoadReportSettings(settings); }
    static void SaveReportSettings(const ReportStyleSettings& settings) { ::SaveReportSettings(settings); }

    // The pickers (tests answer them): true on OK with the choice. The font comes in and goes out
    // with its height in points.
    using ColourPrompt = std::function<bool(QWidget*, COLORREF& colour)>;
    using FontPrompt = std::function<bool(QWidget*, LOGFONTW& font, COLORREF& colour)>;
    static void SetColourPrompt(ColourPrompt prompt);
    static void SetFontPrompt(FontPrompt prompt);
    static void SetDutySlipRunner(std::function<INT_PTR(CExportDutySlipSettings&)> runner);

    // The report font as the screen shows it: the height in points at the screen's resolution.
    static QFont MakeScreenFont(const LOGFONTW& font, int pixelsPerInch);

    void OnFontToSetChanged();
    void OnSelectFont();
    void OnBackgroundToSetChanged();
    void OnSelectBackground();
    void OnSelectBorderColour();
    void OnSelectSeparatorColour();
    void OnLayoutChanged();
    void OnDateCaseChanged();
    void OnDutySlip();
    void OnClose();

    const ReportStyleSettings& GetSettings() const { return m_settings; }
    // What the sample frame shows now.
    QImage RenderSample() const;
    bool IsSampleOnBlack() const;

    BOOL m_bRepeatHeadings = FALSE;
    BOOL m_bSeparateMonths = FALSE;
    COLORREF m_crFontColour = 0;
    int m_nFontToSet = 1;
    int m_nFrameBorders = 3;
    int m_nGridBorders = 3;
    int m_nBackgroundToSet = 0;
    int m_nBorderSize = -1;
    int m_nCellPadding = 0;
    int m_nCellSpacing = -1;
    int m_nTableWidth = 1;
    int m_nDateTextCase = 0;

protected:
    BOOL OnInitDialog() override;
    void OnOK() override;
    void OnCancel() override;
    void OnDestroy() override;
    void DoDataExchange(CDataExchange* pDX) override;
    QWidget* CreateControl(const DialogControlTemplate& control, QWidget* parent) override;

private:
    void FillCombos();
    void PrepareSample();
    void SelectFontToSet();
    void SetEnabledStates();
    void ApplyControls();
    void SaveAndNotify();
    bool PickColour(COLORREF& colour);
    void PaintSwatch(int id, QPainter& painter, const QRect& rect) const;
    void RepaintControl(int id);
    int ScreenPixelsPerInch() const;

    ReportStyleSettings m_settings;
    LOGFONTW* m_pFontToSet = nullptr;
    QRect m_rcSampleDraw;
    QRect m_rcSampleText;
    QImage m_sampleBitmap;
};
