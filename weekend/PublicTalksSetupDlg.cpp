/*
 * Lets the user choose the kind of public talks report, its options and its date format, and
 * connects the report writing to the report viewer. The constructor loads the settings,
 * OnInitDialog spreads them over three tab pages, and OnOK gathers them again and saves them.
 * SelectMode keeps the radio buttons, the tabs and the stored mode in step, while the date
 * handlers keep the format text, the format list and the sample together.
 * RegisterPublicTalksReportWriter gives the viewer one function that writes with the saved
 * settings and one that shows this dialog first.
 */
#include "weekend/PublicTalksSetupDlg.h"

#include "databases/DatabaseReportViewerDlg.h"
#include "platform/afx/Clock.h"
#include "platform/afx/MessageBox.h"
#include "resources/dialogs/WeekendTemplates.h"
#include "services/DataFolders.h"
#include "services/DateFormats.h"
#include "services/HalvornApp.h"
#include "services/Languages.h"
#include "services/ToolsAccess.h"
#include "ui/ComboBox.h"
#include "ui/ServiceCombos.h"
#include "ui/TabCtrlComplex.h"
#include "weekend/TalkCombos.h"
#include "weekend/core/PublicTalksReportXml.h"

#include <QCollator>
#include <QLineEdit>

namespace {

// Falls back to English when there is no application object or its language id is not valid.
int ProgramLanguage()
{
    const CHalvornApp* app = AfxGetHalvornApp();
    return app && IsValidLanguageId(app->m_nProgramLanguage) ? app->m_nProgramLanguage : LANGUAGE_ENGLISH;
}

}  // namespace

CPublicTalksSetupPage::CPublicTalksSetupPage(const DialogTemplate& dialogTemplate, QWidget* parent)
    : CDarkModeDialogEx(dialogTemplate, parent)
{
}

// Offers the years from 730 days ago up to the year the tools library gives for the history file,
// or the current year without an application object. On 15 March 2025 the first date is 16 March
// 2023, so with a last year of 2026 the combos list 2023 to 2026. If the last year lies before the
// first, both stay empty.
void CPublicTalksSetupPage::FillYears()
{
    const COleDateTime now = GetClock().Now();
    const int first = (now - COleDateTimeSpan(730, 0, 0, 0)).GetYear();
    int last = now.GetYear();
    if (CHalvornApp* app = AfxGetHalvornApp())
        last = ToolsGetHistoryYear(app->m_pToolsLibrary, GetAppDataFolder() + u"AssignHistory.XML");
    for (int id : {IDC_PTSU_MIN_YEAR, IDC_PTSU_MAX_YEAR}) {
        CComboBox* combo = GetDlgItemAs<CComboBox>(id);
        if (!combo)
            continue;
        combo->ResetContent();
        for (int year = first; year <= last; ++year) {
            CString text;
            text.Format(u"%d", year);
            // The year is kept as item data as well, so SelectYear and SelectedYear work with the
            // number and not with the text.
            combo->SetItemData(combo->AddString(text), static_cast<DWORD_PTR>(year));
        }
    }
}

// A year that is not offered moves to the end of the range it stands for. With 2023 to 2026
// listed, a stored minimum of 2019 selects 2023 and a stored maximum of 2030 selects 2026. It
// needs FillYears first, as an empty combo is left without a selection.
void CPublicTalksSetupPage::SelectYear(int id, int year, bool minimum)
{
    CComboBox* combo = GetDlgItemAs<CComboBox>(id);
    if (!combo || combo->GetCount() == 0)
        return;
    const int found = combo->FindItemData(static_cast<DWORD_PTR>(year));
    combo->SetCurSel(found >= 0 ? found : (minimum ? 0 : combo->GetCount() - 1));
}

// The fallback covers a missing combo and one without a selection, such as a combo that FillYears
// left empty.
int CPublicTalksSetupPage::SelectedYear(int id, int fallback) const
{
    const CComboBox* combo = GetDlgItemAs<CComboBox>(id);
    const int sel = combo ? combo->GetCurSel() : -1;
    return sel < 0 ? fallback : static_cast<int>(combo->GetItemData(sel));
}

CPublicTalksSetupDlg::CPublicTalksSetupDlg(QWidget* parent) : CDarkModeDialogEx(PublicTalksSetupDialogTemplate(), parent)
{
    // Loaded here and not in OnInitDialog, so that a dialog object that is never shown can still
    // write a report with the saved settings.
    m_settings.Load();
    SetHelpTopic(u"hlvn-talkdb-report-viewer-setup.html");
    CMessageMap& map = m_messageMap;
    for (int mode = 0; mode < 3; ++mode) {
        // The radio button ids must follow one another in mode order, because the mode is the
        // distance from IDC_PTSU_LIST.
        map.OnCommand(static_cast<UINT>(IDC_PTSU_LIST + mode), [this, mode] { SelectMode(mode); });
    }
    map.OnCommand(IDC_PTSU_USE_CUSTOM_DATE, [this] {
        m_settings.m_bUseCustomDate = IsDlgButtonChecked(IDC_PTSU_USE_CUSTOM_DATE) == BST_CHECKED;
        UpdateCustomDateState();
        UpdateSample();
    });
    map.OnControl(EN_CHANGE, IDC_PTSU_CUSTOM_DATE, [this] {
        // Text set by the program must not come back as typing, which would look up the format
        // again.
        if (!m_bWriting)
            OnCustomFormatChanged();
    });
    map.OnControl(CBN_SELCHANGE, IDC_PTSU_DATE_FORMATS, [this] { OnPredefinedFormatChanged(); });
    map.OnCommand(IDC_WEEKEND_HELP, [this] { OnHelp(); });
}

CPublicTalksSetupDlg::~CPublicTalksSetupDlg() = default;

bool CPublicTalksSetupDlg::WriteReportXml(const CString& path, const CString& styleTitle) const
{
    return WritePublicTalksReportXml(m_settings, path, styleTitle);
}

// Gives null for a mode outside 0 to 2.
CPublicTalksSetupPage* CPublicTalksSetupDlg::Page(int mode) const
{
    return mode >= 0 && mode < 3 ? m_pages[mode] : nullptr;
}

BOOL CPublicTalksSetupDlg::OnInitDialog()
{
    CDarkModeDialogEx::OnInitDialog();
    // The tab control is not part of the dialog template; it is created here and PlaceTabs gives
    // it the position of a placeholder. The id property is set by hand for the same reason.
    m_pTabs = new DarkModeTools::TabCtrlComplex(GetClientArea());
    m_pTabs->setProperty("controlId", IDC_PTSU_TAB);
    // Template functions in mode order; page, tab text and page id all use the same index.
    const DialogTemplate& (*pages[3])() = {PublicTalksSetupListDialogTemplate, PublicTalksSetupReviewDialogTemplate,
                                           PublicTalksSetupSummaryDialogTemplate};
    const UINT tabTexts[3] = {7290, 7291, 7292};
    for (int mode = 0; mode < 3; ++mode) {
        m_pages[mode] = new CPublicTalksSetupPage(pages[mode](), m_pTabs);
        m_pages[mode]->CreateAsChild(m_pTabs);
        m_pages[mode]->setProperty("controlId", IDC_PTSU_PAGE_LIST + mode);
        m_pTabs->addTab(m_pages[mode], LoadText(tabTexts[mode]).ToQString());
    }
    m_pTabs->InstallStyle(*this);
    PlaceTabs();
    m_pTabs->show();

    // The settings into the pages.
    CPublicTalksSetupPage* list = m_pages[TalkReportSettings::List];
    list->CheckRadioButton(IDC_PTSU_SORT_NUMBER, IDC_PTSU_SORT_COUNT, IDC_PTSU_SORT_NUMBER);
    // The position in this array is the stored sort value, so 3 ticks IDC_PTSU_SORT_LAST. OnOK has
    // the same array and the two must keep the same order.
    const int sortIds[5] = {IDC_PTSU_SORT_NUMBER, IDC_PTSU_SORT_THEME, IDC_PTSU_SORT_CATEGORY, IDC_PTSU_SORT_LAST,
                            IDC_PTSU_SORT_COUNT};
    for (int i = 0; i < 5; ++i)
        list->CheckDlgButton(sortIds[i], m_settings.m_nSortBy == i ? BST_CHECKED : BST_UNCHECKED);
    // Stored order 0 is ascending and 1 is descending.
    list->CheckDlgButton(IDC_PTSU_ASCENDING, m_settings.m_nSortOrder == 0 ? BST_CHECKED : BST_UNCHECKED);
    list->CheckDlgButton(IDC_PTSU_DESCENDING, m_settings.m_nSortOrder == 1 ? BST_CHECKED : BST_UNCHECKED);
    CPublicTalksSetupPage* review = m_pages[TalkReportSettings::Review];
    review->CheckDlgButton(IDC_PTSU_INCLUDE_SPEAKER, m_settings.m_bIncludeSpeakerInfo ? BST_CHECKED : BST_UNCHECKED);
    review->CheckDlgButton(IDC_PTSU_INCLUDE_COUNT, m_settings.m_bIncludeTalkCount ? BST_CHECKED : BST_UNCHECKED);
    // The years must be listed before SelectYear, which does nothing with an empty combo.
    review->FillYears();
    review->SelectYear(IDC_PTSU_MIN_YEAR, m_settings.m_nMinimumReviewYear, true);
    review->SelectYear(IDC_PTSU_MAX_YEAR, m_settings.m_nMaximumReviewYear, false);
    CPublicTalksSetupPage* summary = m_pages[TalkReportSettings::Summary];
    summary->FillYears();
    summary->SelectYear(IDC_PTSU_MIN_YEAR, m_settings.m_nMinimumSummaryYear, true);
    summary->SelectYear(IDC_PTSU_MAX_YEAR, m_settings.m_nMaximumSummaryYear, false);

    // A stored mode out of range, such as 5, opens the first page.
    const int mode = m_settings.m_nReportMode >= 0 && m_settings.m_nReportMode < 3 ? m_settings.m_nReportMode : 0;
    SelectMode(mode);
    // Connected after the first SelectMode, so setting up the page does not come back through
    // here. Later, SelectMode stores the mode before it moves the tab, and the comparison then
    // ends the round.
    connect(m_pTabs, &QTabWidget::currentChanged, this, [this](int index) {
        if (index >= 0 && index < 3 && index != m_settings.m_nReportMode)
            SelectMode(index);
    });

    // The predefined formats: entry 0 is the default, then today in the shared formats 1 to 11.
    auto* formats = GetDlgItemAs<QComboBox>(IDC_PTSU_DATE_FORMATS);
    FillDateFormatCombo(formats);
    // Stays 0 when no shared format matches the stored text, so a format of the user's own shows
    // the default entry in the list and its text in the edit box.
    m_nDateFormat = 0;
    QCollator collator;
    for (int i = 1; i < DATE_FORMAT_COUNT; ++i) {
        if (collator.compare(CString(DateFormats[i]).ToQString(), m_settings.m_strCustomDateFormat.ToQString()) == 0) {
            m_nDateFormat = i;
            break;
        }
    }
    formats->setCurrentIndex(m_nDateFormat);
    CheckDlgButton(IDC_PTSU_USE_CUSTOM_DATE, m_settings.m_bUseCustomDate ? BST_CHECKED : BST_UNCHECKED);
    // Keeps OnCustomFormatChanged from treating the stored text as something typed.
    m_bWriting = true;
    SetDlgItemText(IDC_PTSU_CUSTOM_DATE, m_settings.m_strCustomDateFormat);
    m_bWriting = false;
    UpdateSample();
    UpdateCustomDateState();
    return TRUE;
}

// The placeholder only marks the area for the tabs; it is hidden so that it does not show behind
// them.
void CPublicTalksSetupDlg::PlaceTabs()
{
    if (QWidget* place = GetDlgItem(IDC_PTSU_TAB_PLACE); place && m_pTabs) {
        place->hide();
        m_pTabs->setGeometry(place->geometry());
    }
}

// Both the radio buttons and the tabs end up here, and each brings the other along. Modes outside
// 0 to 2 are ignored.
void CPublicTalksSetupDlg::SelectMode(int mode)
{
    if (mode < 0 || mode > 2)
        return;
    // Has to come before setCurrentIndex: the tab handler compares with this value and would
    // otherwise call SelectMode again.
    m_settings.m_nReportMode = mode;
    CheckRadioButton(IDC_PTSU_LIST, IDC_PTSU_SUMMARY, IDC_PTSU_LIST + mode);
    if (m_pTabs && m_pTabs->currentIndex() != mode)
        m_pTabs->setCurrentIndex(mode);
}

void CPublicTalksSetupDlg::UpdateCustomDateState()
{
    for (int id : {IDC_PTSU_CUSTOM_DATE, IDC_PTSU_DATE_FORMATS, IDC_PTSU_SAMPLE}) {
        if (QWidget* control = GetDlgItem(id))
            control->setEnabled(m_settings.m_bUseCustomDate);
    }
}

// Shows today's date as the report settings would give it: in the custom format after
// SanitiseDateFormat, or as a plain date without the time when the custom format is off. The
// locale of the program language is set before either is formatted.
void CPublicTalksSetupDlg::UpdateSample()
{
    SetLanguageLocale(ProgramLanguage());
    const COleDateTime today = GetClock().Now();
    const CString date = m_settings.m_bUseCustomDate
                             ? FormatDateForLanguage(today, SanitiseDateFormat(m_settings.m_strCustomDateFormat))
                             : today.Format(VAR_DATEVALUEONLY);
    m_strSample.Format(LoadText(164), static_cast<LPCTSTR>(date));
    SetDlgItemText(IDC_PTSU_SAMPLE, m_strSample);
}

void CPublicTalksSetupDlg::OnCustomFormatChanged()
{
    m_settings.m_strCustomDateFormat = GetDlgItemText(IDC_PTSU_CUSTOM_DATE);
    // Typing the exact text of shared format 4 selects entry 4 in the list; any text without a
    // match goes back to entry 0.
    m_nDateFormat = 0;
    QCollator collator;
    for (int i = 1; i < DATE_FORMAT_COUNT; ++i) {
        if (collator.compare(CString(DateFormats[i]).ToQString(), m_settings.m_strCustomDateFormat.ToQString()) == 0) {
            m_nDateFormat = i;
            break;
        }
    }
    if (auto* formats = GetDlgItemAs<QComboBox>(IDC_PTSU_DATE_FORMATS))
        formats->setCurrentIndex(m_nDateFormat);
    UpdateSample();
}

// Copies the chosen format into the edit box, where it can be changed further; entry 0 empties the
// text. The focus goes to the edit box so that typing can follow at once.
void CPublicTalksSetupDlg::OnPredefinedFormatChanged()
{
    const auto* formats = GetDlgItemAs<QComboBox>(IDC_PTSU_DATE_FORMATS);
    const int sel = formats ? formats->currentIndex() : -1;
    if (sel >= 0 && sel < DATE_FORMAT_COUNT) {
        m_nDateFormat = sel;
        m_settings.m_strCustomDateFormat = sel == 0 ? CString() : CString(DateFormats[sel]);
        // The list already shows the right entry, so the text change must not run
        // OnCustomFormatChanged and look it up again.
        m_bWriting = true;
        SetDlgItemText(IDC_PTSU_CUSTOM_DATE, m_settings.m_strCustomDateFormat);
        m_bWriting = false;
    }
    UpdateSample();
    if (QWidget* edit = GetDlgItem(IDC_PTSU_CUSTOM_DATE))
        edit->setFocus();
}

// Takes the date format and the options of the chosen mode only. The options of the other two
// modes are saved with the values they were loaded with, whatever their pages show.
void CPublicTalksSetupDlg::OnOK()
{
    m_settings.m_bUseCustomDate = IsDlgButtonChecked(IDC_PTSU_USE_CUSTOM_DATE) == BST_CHECKED;
    m_settings.m_strCustomDateFormat = GetDlgItemText(IDC_PTSU_CUSTOM_DATE);
    switch (m_settings.m_nReportMode) {
    case TalkReportSettings::List: {
        const CPublicTalksSetupPage* list = m_pages[0];
        const int sortIds[5] = {IDC_PTSU_SORT_NUMBER, IDC_PTSU_SORT_THEME, IDC_PTSU_SORT_CATEGORY, IDC_PTSU_SORT_LAST,
                                IDC_PTSU_SORT_COUNT};
        // If no sort button is ticked, the earlier sort value stays.
        for (int i = 0; i < 5; ++i) {
            if (list->IsDlgButtonChecked(sortIds[i]) == BST_CHECKED)
                m_settings.m_nSortBy = i;
        }
        m_settings.m_nSortOrder = list->IsDlgButtonChecked(IDC_PTSU_DESCENDING) == BST_CHECKED ? 1 : 0;
        break;
    }
    case TalkReportSettings::Review: {
        const CPublicTalksSetupPage* review = m_pages[1];
        // The current year stands in for a year combo that has no selection.
        const int year = GetClock().Now().GetYear();
        m_settings.m_nMinimumReviewYear = review->SelectedYear(IDC_PTSU_MIN_YEAR, year);
        m_settings.m_nMaximumReviewYear = review->SelectedYear(IDC_PTSU_MAX_YEAR, year);
        m_settings.m_bIncludeSpeakerInfo = review->IsDlgButtonChecked(IDC_PTSU_INCLUDE_SPEAKER) == BST_CHECKED;
        m_settings.m_bIncludeTalkCount = review->IsDlgButtonChecked(IDC_PTSU_INCLUDE_COUNT) == BST_CHECKED;
        break;
    }
    case TalkReportSettings::Summary: {
        const CPublicTalksSetupPage* summary = m_pages[2];
        const int year = GetClock().Now().GetYear();
        m_settings.m_nMinimumSummaryYear = summary->SelectedYear(IDC_PTSU_MIN_YEAR, year);
        m_settings.m_nMaximumSummaryYear = summary->SelectedYear(IDC_PTSU_MAX_YEAR, year);
        break;
    }
    default:
        break;
    }
    // The settings also stay in this object, so the setup function of the report writer can write
    // the report from them once DoModal has returned.
    m_settings.Save();
    CDarkModeDialogEx::OnOK();
}

// Registers both functions under TalkDB. The first builds a dialog object without showing it, just
// to load the saved settings and write the file.
void RegisterPublicTalksReportWriter()
{
    CDatabaseReportViewerDlg::ReportWriter writer;
    writer.write = [](std::any&, const CString& path, const CString& style) {
        const CPublicTalksSetupDlg setup;
        return setup.WriteReportXml(path, style);
    };
    writer.setup = [](QWidget* parent, std::any&, const CString& path, const CString& style) {
        CPublicTalksSetupDlg setup(parent);
        // Leaving the dialog any way but OK returns false before anything is written.
        if (setup.DoModal() != IDOK)
            return false;
        return setup.WriteReportXml(path, style);
    };
    CDatabaseReportViewerDlg::SetReportWriter(TalkDB, writer);
}

QWidget* CPublicTalksSetupDlg::CreateControl(const DialogControlTemplate& control, QWidget* parent)
{
    if (QWidget* combo = CreateTalkComboControl(control, parent))
        return combo;
    return CDarkModeDialogEx::CreateControl(control, parent);
}

// The pages build their controls from their own templates, so they need the same talk combo
// support as the dialog around them.
QWidget* CPublicTalksSetupPage::CreateControl(const DialogControlTemplate& control, QWidget* parent)
{
    if (QWidget* combo = CreateTalkComboControl(control, parent))
        return combo;
    return CDarkModeDialogEx::CreateControl(control, parent);
}
