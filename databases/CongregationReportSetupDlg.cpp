/*
 * Lets the user set up the congregation report and writes its data file. The controls and
 * m_settings are kept equal through DoDataExchange; handlers read the controls first, derive the
 * sample, the list or the enabled states, and write back what changed. RegisterCongregationReport
 * gives the viewer two functions, one that writes directly and one that shows the dialog first,
 * and both build a dialog object to get at the loaded data. Settings confirmed in the dialog are
 * kept by the viewer and replace the loaded ones next time.
 */
#include "databases/CongregationReportSetupDlg.h"

#include "databases/DatabaseReportViewerDlg.h"
#include "databases/DDXHelpers.h"
#include "platform/afx/MessageBox.h"
#include "platform/com/ComError.h"
#include "resources/dialogs/CongregationReportTemplates.h"
#include "services/DateFormats.h"
#include "services/HalvornApp.h"
#include "services/Languages.h"
#include "ui/CheckListHelpers.h"
#include "ui/DarkModeCheckListBox.h"
#include "ui/DarkModeDateTimeCtrl.h"
#include "ui/ServiceCombos.h"

#include <QComboBox>
#include <QLineEdit>

#include <algorithm>
#include <any>

namespace {

IToolsLibraryPtr& ReportLibrary()
{
    static IToolsLibraryPtr none;
    CHalvornApp* app = AfxGetHalvornApp();
    return app ? app->m_pToolsLibrary : none;
}

}  // namespace

CCongregationSetupDlg::CCongregationSetupDlg(QWidget* parent)
    : CDarkModeDialogEx(IDD_CONGREGATION_REPORT_SETUP, parent)
{
    SetHelpTopic(u"hlvn-congdb-report-viewer-setup.html");
    IToolsLibraryPtr& library = ReportLibrary();
    m_settings = LoadCongregationReportSettings(library);
    // The full list of names is copied now because m_settings.Congregations is narrowed to the
    // ticked ones in OnOK, and a caller may replace m_settings after construction. The rows of the
    // list come from this copy.
    for (const CString& name : m_settings.Congregations)
        m_congregationNames.Add(name);
    m_talks = LoadCongregationReportTalks(library);

    m_messageMap.OnControl(CBN_SELCHANGE, IDC_CRS_MODE, [this] { OnReportMode(); });
    m_messageMap.OnCommand(IDC_CRS_USE_CUSTOM, [this] { OnUseCustomDate(); });
    // Without the check, the text that DoDataExchange writes into the edit would come back as
    // typing and start another exchange inside the running one.
    m_messageMap.OnControl(EN_CHANGE, IDC_CRS_CUSTOM_FORMAT, [this] { if (!m_bUpdating) OnFormatEdited(); });
    m_messageMap.OnControl(CBN_SELCHANGE, IDC_CRS_FORMAT_COMBO, [this] { OnFormatChosen(); });
    m_messageMap.OnCommand(IDC_CRS_ALL_DATES, [this] { UpdateData(TRUE); });
    m_messageMap.OnCommand(IDC_CRS_CHECK_ALL, [this] {
        CheckAllItems(*GetDlgItemAs<DarkModeTools::CDarkModeCheckListBox>(IDC_CRS_LIST), 1);
    });
    m_messageMap.OnCommand(IDC_CRS_UNCHECK_ALL, [this] {
        CheckAllItems(*GetDlgItemAs<DarkModeTools::CDarkModeCheckListBox>(IDC_CRS_LIST), 0);
    });
    m_messageMap.OnCommand(IDC_CRS_HELP, [this] { OnHelp(); });
}

// Gives the position of a format among the presets, compared by collation. The search starts at 1
// because 0 is the answer for a format that is not a preset: one equal to DateFormats[3] gives 3,
// one typed freely gives 0.
int CCongregationSetupDlg::FormatIndexOf(const CString& format) const
{
    for (int i = 1; i < DATE_FORMAT_COUNT; ++i) {
        if (CString(DateFormats[i]).Collate(format) == 0)
            return i;
    }
    return 0;
}

BOOL CCongregationSetupDlg::OnInitDialog()
{
    CDarkModeDialogEx::OnInitDialog();
    FillDateFormatCombo(GetDlgItemAs<QComboBox>(IDC_CRS_FORMAT_COMBO));
    // The index and the sample are worked out before UpdateData(FALSE), which writes both to the
    // controls.
    m_nDateFormatIndex = FormatIndexOf(m_settings.CustomDateFormat);
    UpdateSample();
    if (auto* mode = GetDlgItemAs<QComboBox>(IDC_CRS_MODE)) {
        const std::pair<UINT, int> items[] = {{6495, CongReportSimple}, {6497, CongReportCongregations},
                                              {6496, CongReportTalks}, {6498, CongReportHospitality}};
        // The combo is sorted: the texts take their places.
        for (const auto& [text, data] : items)
            mode->addItem(LoadText(text).ToQString(), data);
        // findData returns -1 for a mode without an entry, and the first entry is then selected.
        mode->setCurrentIndex(std::max(0, mode->findData(m_settings.ReportMode)));
    }
    FillSelectionList();
    UpdateData(FALSE);
    // Comes after UpdateData(FALSE) because it reads the state of the check box from the control.
    UpdateEnabledStates();
    return TRUE;
}

void CCongregationSetupDlg::DoDataExchange(CDataExchange* pDX)
{
    CDarkModeDialogEx::DoDataExchange(pDX);
    // Set for the whole exchange, in both directions, so that OnFormatEdited does not run while
    // the members and controls are only partly equal.
    m_bUpdating = true;
    DDX_Radio(pDX, IDC_CRS_SORT_CONGREGATION, m_settings.SortBy);
    DDX_Radio(pDX, IDC_CRS_ASCENDING, m_settings.SortOrder);
    DDX_CheckBool(pDX, IDC_CRS_ALL_DATES, m_settings.AllDates);
    DDX_CheckBool(pDX, IDC_CRS_USE_CUSTOM, m_settings.UseCustomDate);
    DDX_Text(pDX, IDC_CRS_CUSTOM_FORMAT, m_settings.CustomDateFormat);
    for (const auto& [id, date] : {std::pair<int, COleDateTime*>{IDC_CRS_START, &m_settings.StartDate},
                                   std::pair<int, COleDateTime*>{IDC_CRS_END, &m_settings.EndDate}}) {
        if (auto* picker = GetDlgItemAs<DarkModeTools::CDarkModeDateTimeCtrl>(id)) {
            if (pDX->m_bSaveAndValidate)
                picker->GetTime(*date);
            else
                picker->SetTime(*date);
        }
    }
    DDX_CBIndex(pDX, IDC_CRS_FORMAT_COMBO, m_nDateFormatIndex);
    // The mode is only read here, as OnInitDialog selects it. It comes from the item data and not
    // from the index, because the entries stand in the order of their texts and not of their
    // values.
    if (auto* mode = GetDlgItemAs<QComboBox>(IDC_CRS_MODE); mode && pDX->m_bSaveAndValidate && mode->currentIndex() >= 0)
        m_settings.ReportMode = mode->currentData().toInt();
    DDX_Text(pDX, IDC_CRS_SAMPLE, m_strSample);
    m_bUpdating = false;
}

// Rebuilds the rows for the current mode, talk numbers in the talk mode and congregation names
// otherwise. The ticks come from m_settings and not from the rows shown before, so
// m_settings.ReportMode must be current when this is called.
void CCongregationSetupDlg::FillSelectionList()
{
    auto* list = GetDlgItemAs<DarkModeTools::CDarkModeCheckListBox>(IDC_CRS_LIST);
    if (!list)
        return;
    list->clear();
    if (m_settings.ReportMode == CongReportTalks) {
        for (const auto& [number, theme] : m_talks) {
            CString text;
            text.Format(u"%ld", static_cast<long>(number));
            const int index = list->AddString(text);
            list->SetItemData(index, static_cast<DWORD_PTR>(number));
            const auto& chosen = m_settings.TalkNumbers;
            // An empty choice ticks every row. With 12 and 40 chosen, only those two rows are
            // ticked. The number is also kept as item data, so OnOK need not parse the text.
            list->SetCheck(index, chosen.empty() || std::find(chosen.begin(), chosen.end(), number) != chosen.end());
        }
        return;
    }
    for (int i = 0; i < m_congregationNames.GetSize(); ++i) {
        const int index = list->AddString(m_congregationNames[i]);
        const auto& chosen = m_settings.Congregations;
        list->SetCheck(index, chosen.empty() || std::find(chosen.begin(), chosen.end(), m_congregationNames[i]) != chosen.end());
    }
}

void CCongregationSetupDlg::UpdateEnabledStates()
{
    // Sorting by congregation or date can be chosen in the simple report only.
    const bool simple = m_settings.ReportMode == CongReportSimple;
    for (int id : {IDC_CRS_SORT_CONGREGATION, IDC_CRS_SORT_DATE})
        GetDlgItem(id)->setEnabled(simple);
    const bool custom = IsDlgButtonChecked(IDC_CRS_USE_CUSTOM) != 0;
    for (int id : {IDC_CRS_CUSTOM_FORMAT, IDC_CRS_FORMAT_COMBO, IDC_CRS_SAMPLE})
        GetDlgItem(id)->setEnabled(custom);
}

// Fills m_strSample but does not touch the control, so the caller has to write it out afterwards.
void CCongregationSetupDlg::UpdateSample()
{
    const COleDateTime today = COleDateTime::GetCurrentTime();
    CString date;
    if (m_settings.UseCustomDate) {
        CHalvornApp* app = AfxGetHalvornApp();
        // The locale is set before the date is formatted, so that the sample follows the program
        // language; without an app object language 0 is used.
        SetLanguageLocale(app ? app->m_nProgramLanguage : 0);
        date = FormatDateForLanguage(today, SanitiseDateFormat(m_settings.CustomDateFormat));
    } else {
        date = today.Format(VAR_DATEVALUEONLY);
    }
    m_strSample.Format(LoadText(164), date.GetString());
}

void CCongregationSetupDlg::OnReportMode()
{
    // Brings the new mode into m_settings, on which both following calls depend.
    UpdateData(TRUE);
    FillSelectionList();
    UpdateEnabledStates();
}

void CCongregationSetupDlg::OnUseCustomDate()
{
    UpdateData(TRUE);
    UpdateEnabledStates();
    UpdateSample();
    // Only the sample has changed, so it alone is written instead of all controls.
    SetDlgItemText(IDC_CRS_SAMPLE, m_strSample);
}

void CCongregationSetupDlg::OnFormatEdited()
{
    UpdateData(TRUE);
    // Moves the combo along with the typing: it shows a preset as soon as the text equals one and
    // entry 0 otherwise.
    m_nDateFormatIndex = FormatIndexOf(m_settings.CustomDateFormat);
    UpdateSample();
    if (auto* edit = GetDlgItemAs<QLineEdit>(IDC_CRS_CUSTOM_FORMAT)) {
        // Writing the controls back must not move the caret of the edit being typed in.
        const int caret = edit->cursorPosition();
        UpdateData(FALSE);
        edit->setCursorPosition(caret);
    }
}

void CCongregationSetupDlg::OnFormatChosen()
{
    UpdateData(TRUE);
    // Entry 0 stands for no preset and empties the format; an index past the table does the same
    // instead of reading beyond its end.
    m_settings.CustomDateFormat = m_nDateFormatIndex > 0 && m_nDateFormatIndex < DATE_FORMAT_COUNT
                                      ? CString(DateFormats[m_nDateFormatIndex])
                                      : CString();
    UpdateSample();
    UpdateData(FALSE);
    if (QWidget* edit = GetDlgItem(IDC_CRS_CUSTOM_FORMAT))
        edit->setFocus();
}

void CCongregationSetupDlg::OnOK()
{
    if (!UpdateData(TRUE))
        return;
    // Saving comes before the two lists are rebuilt, so the saved record carries them as they were
    // on entry. The ticks reach the caller through m_settings.
    SaveSettings();
    m_settings.Congregations.clear();
    m_settings.TalkNumbers.clear();
    auto* list = GetDlgItemAs<DarkModeTools::CDarkModeCheckListBox>(IDC_CRS_LIST);
    for (int i = 0; list && i < list->GetCount(); ++i) {
        if (list->GetCheck(i) != 1)
            continue;
        // Only the list that belongs to the mode is filled and the other stays empty, which
        // FillSelectionList takes as everything ticked when the mode is changed later.
        if (m_settings.ReportMode == CongReportTalks)
            m_settings.TalkNumbers.push_back(static_cast<int>(list->GetItemData(i)));
        else
            m_settings.Congregations.push_back(list->GetText(i));
    }
    EndDialog(IDOK);
}

bool CCongregationSetupDlg::WriteReportXml(const CString& path, const CString& styleTitle)
{
    return WriteCongregationReportXml(m_settings, m_talks, ReportLibrary(), path, styleTitle);
}

void RegisterCongregationReport()
{
    // The viewer keeps the record the setup leaves behind for its next reports; a new viewer starts
    // from the saved settings, as a new setup dialog has them.
    const auto keptSettings = [](std::any& kept) { return std::any_cast<CongregationReportSettings>(&kept); };
    CDatabaseReportViewerDlg::ReportWriter writer;
    writer.write = [keptSettings](std::any& kept, const CString& path, const CString& style) {
        try {
            // This dialog is never shown; it is built because its constructor loads the settings
            // and the talks that WriteReportXml needs. The library can raise a COM error there, so
            // the construction lies inside the try block.
            CCongregationSetupDlg dialog;
            if (const CongregationReportSettings* settings = keptSettings(kept))
                dialog.m_settings = *settings;
            return dialog.WriteReportXml(path, style);
        } catch (const _com_error& e) {
            AfxMessageBox(e.ErrorMessage().ToQString(), MB_ICONERROR);
            return false;
        }
    };
    writer.setup = [keptSettings](QWidget* parent, std::any& kept, const CString& path, const CString& style) {
        try {
            CCongregationSetupDlg dialog(parent);
            if (const CongregationReportSettings* settings = keptSettings(kept))
                dialog.m_settings = *settings;
            if (dialog.DoModal() != IDOK)
                return false;
            // Kept before the report is written, so the user's choices survive even if writing
            // fails. Cancel returns earlier and leaves the kept record alone.
            kept = dialog.m_settings;
            return dialog.WriteReportXml(path, style);
        } catch (const _com_error& e) {
            AfxMessageBox(e.ErrorMessage().ToQString(), MB_ICONERROR);
            return false;
        }
    };
    CDatabaseReportViewerDlg::SetReportWriter(CongDB, std::move(writer));
}
