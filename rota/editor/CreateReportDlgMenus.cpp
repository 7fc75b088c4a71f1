// The duty rota editor's report settings window, Edit Headings, the tool tips of its controls, the
// calendars pane of its status bar and Calendar Options.
#include "rota/editor/CreateReportDlg.h"

#include "midweek/reports/core/MidweekCalendarDriver.h"
#include "platform/afx/MessageBox.h"
#include "resources/dialogs/DutyRotaTemplates.h"
#include "rota/editor/DutyRotaReports.h"
#include "rota/editor/ReportHeadingsDlg.h"
#include "rota/reports/ExportSettingsDlg.h"
#include "services/CalendarSettings.h"
#include "services/SettingsRecords.h"
#include "ui/FeatureWindows.h"
#include "ui/GridCtrl.h"
#include "ui/MenuBitmaps.h"
#include "ui/StatusBar.h"

#include <QHeaderView>
#include <QLabel>
#include <QPixmap>

#include <algorithm>

namespace {

std::function<INT_PTR(CReportHeadingsDlg&)> g_headingsDialogRunner;

constexpr int ROTA_TIP_HIGHLIGHT_COMBO = 1024;
constexpr int ROTA_TIP_NOTICE_BOARD = 1256;
constexpr int RotaCalendarPane = 2;
constexpr int RotaStatusPane = 3;
// Left of a pane's text: its 16-pixel picture with a little air.
constexpr int RotaPaneIconRoom = 20;

}  // namespace

void CCreateReportDlg::SetHeadingsDialogRunner(std::function<INT_PTR(CReportHeadingsDlg&)> runner)
{
    g_headingsDialogRunner = std::move(runner);
}

void CCreateReportDlg::OnReportSettings()
{
    UpdateData(TRUE);
    // One window per editor: a second opening replaces the first.
    m_pExportSettingsDlg = std::make_unique<CExportSettingsDlg>(this);
    m_pExportSettingsDlg->Create(this);
    m_pExportSettingsDlg->show();
    m_pExportSettingsDlg->raise();
}

void CCreateReportDlg::OnEditHeadings()
{
    CReportHeadingsDlg dialog(this);
    dialog.m_pEditorGrid = &m_rota;
    dialog.m_pDocumentTitle = &m_rota.m_strReportTitle;
    if (m_pGrid)
        for (int c = 0; c < m_rota.GetColumnCount(); ++c)
            dialog.m_vecEditorWidths.push_back(m_pGrid->isColumnHidden(c) ? 0 : std::max(m_pGrid->columnWidth(c), 1));
    const INT_PTR result = g_headingsDialogRunner ? g_headingsDialogRunner(dialog) : dialog.DoModal();
    if (result != IDOK)
        return;
    if (m_pGrid)
        m_pGrid->horizontalHeader()->setSortIndicatorShown(false);
    RefreshGrid();
    if (m_pReports && m_pReports->GetCurrentTab() == CDutyRotaReports::TabPreview)
        m_pReports->RefreshPreview();
}

void CCreateReportDlg::InitToolTips()
{
    CGeneralSettings settings;
    settings.Load();
    m_bToolTips = settings.m_bShowToolTips != 0;
    // Silent while the option is off; switching it on shows them from the next opening.
    const std::pair<int, UINT> tips[] = {{IDC_REPORT_GRID, 1372}, {ROTA_TIP_HIGHLIGHT_COMBO, 1363}, {ROTA_TIP_NOTICE_BOARD, 1359}};
    static_assert(std::extent_v<decltype(tips)> == std::tuple_size_v<decltype(m_aMultilineToolTips)>);
    AddHintToolTips(m_aMultilineToolTips, tips, [this](int id) { return GetDlgItem(id); }, m_bToolTips);
}

void CCreateReportDlg::InitStatusBar()
{
    if (!m_pStatusBar || m_pStatusBar->GetCount() <= RotaStatusPane)
        return;
    CString caption = LoadText(5162);
    if (caption.IsEmpty())
        caption = u"Calendar to Use";
    const QFontMetrics metrics(m_pStatusBar->font());
    // Room for the zoom box, the calendars in use with their picture, and the rest for messages.
    m_pStatusBar->SetPaneInfo(0, 33604, SBPS_NORMAL, 200);
    m_pStatusBar->SetPaneInfo(1, 33612, SBPS_NORMAL, 145);
    QLabel* pane = m_pStatusBar->GetPane(RotaCalendarPane);
    // The calendar picture sits left of the text, in the 20 pixels the pane has for it.
    pane->setIndent(RotaPaneIconRoom);
    m_pStatusBar->SetPaneInfo(RotaCalendarPane, 32781, SBPS_NORMAL,
                              metrics.horizontalAdvance(caption.ToQString()) + RotaPaneIconRoom);
    m_pStatusBar->SetPaneInfo(RotaStatusPane, 33605, SBPS_STRETCH, 200);
    auto* icon = new QLabel(pane);
    icon->setObjectName(QStringLiteral("calendarIcon"));
    icon->setPixmap(QPixmap::fromImage(LoadPngBitmap(7284)).scaled(16, 16, Qt::KeepAspectRatio, Qt::SmoothTransformation));
    icon->setGeometry(pane->contentsMargins().left(), std::max(0, (m_pStatusBar->sizeHint().height() - 16) / 2), 16, 16);
    pane->setText(caption.ToQString() + QString(10, QLatin1Char(' ')));
    UpdateCalendarPane();
}

void CCreateReportDlg::UpdateCalendarPane()
{
    if (!m_pStatusBar || m_pStatusBar->GetCount() <= RotaCalendarPane)
        return;
    const CString text = CalendarsInUseText(GetGoogleCalendarID(), GetGoogleCalendar(), GetOutlookCalendarID(),
                                            GetOutlookCalendar());
    m_pStatusBar->SetPaneText(RotaCalendarPane, text);
    // Calendar names can be longer than the caption the pane was measured by: the pane widens so
    // that the name is never cut.
    UINT id = 0;
    UINT style = 0;
    int width = 0;
    m_pStatusBar->GetPaneInfo(RotaCalendarPane, id, style, width);
    const int needed = QFontMetrics(m_pStatusBar->font()).horizontalAdvance(text.ToQString()) + RotaPaneIconRoom;
    if (needed > width)
        m_pStatusBar->SetPaneInfo(RotaCalendarPane, id, style, needed);
}

void CCreateReportDlg::OnCalendarOptions()
{
    if (RunCalendarOptionsWindow(false) == IDOK)
        UpdateCalendarPane();
}
