/*
 * Turns a choice of date and format into a date field code for the text being edited.
 * RunInsertDateDialog sets the mode and runs the dialog; OnInitDialog then fetches the dates from
 * the editor further up the window tree and fills the format list. The handlers share one pattern:
 * UpdateData(TRUE) reads the controls into the members, the sample is rebuilt, and
 * UpdateData(FALSE) writes the members back. m_bUpdating is set during such writes so that the
 * notifications they raise do not start a handler again. OnClickedOk builds the code from the
 * source, the style and the custom format.
 */
#include "rota/reports/InsertDateDlg.h"

#include "platform/afx/Clock.h"
#include "platform/afx/MessageBox.h"
#include "platform/os/WindowMessages.h"
#include "resources/dialogs/DutyRotaReportTemplates.h"
#include "services/DateFormats.h"
#include "services/HalvornApp.h"
#include "services/Languages.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QLineEdit>

namespace {

// Built from year, month and day alone, so the value carries no time of day.
COleDateTime TodaysDate()
{
    const COleDateTime now = GetClock().Now();
    COleDateTime day;
    day.SetDate(now.GetYear(), now.GetMonth(), now.GetDay());
    return day;
}

}  // namespace

CInsertDateDlg::CInsertDateDlg(QWidget* parent) : CDarkModeDialogEx(IDD_INSERT_DATE, parent)
{
    for (COleDateTime* date : {&m_dtEnd, &m_dtMeeting, &m_dtStart})
        *date = COleDateTime(DATE(0.0));
    CMessageMap& map = m_messageMap;
    for (int id : {IDC_INSERT_DATE_START, IDC_INSERT_DATE_END, IDC_INSERT_DATE_MEETING})
        map.OnCommand(static_cast<UINT>(id), [this] { OnDateSource(); });
    map.OnCommand(IDC_INSERT_DATE_FULL_MONTH, [this] { OnFullMonth(); });
    map.OnCommand(IDC_INSERT_DATE_ABBREVIATED, [this] { OnAbbreviatedMonth(); });
    map.OnCommand(IDC_INSERT_DATE_CUSTOM, [this] { OnCustomDate(); });
    map.OnControl(EN_CHANGE, IDC_INSERT_DATE_FORMAT, [this] { OnFormatChanged(); });
    map.OnControl(CBN_SELCHANGE, IDC_INSERT_DATE_FORMATS, [this] { OnFormatSelected(); });
}

void CInsertDateDlg::DoDataExchange(CDataExchange* pDX)
{
    CDarkModeDialogEx::DoDataExchange(pDX);
    DDX_Text(pDX, IDC_INSERT_DATE_FORMAT, m_strCustomFormat);
    DDX_Text(pDX, IDC_INSERT_DATE_SAMPLE, m_strSample);
    // DDX_Radio is given the first button of a group and exchanges the zero-based position of the
    // checked one. The month style therefore has to stay 0, 1 and 2 in button order, as the three
    // style handlers set it.
    DDX_Radio(pDX, IDC_INSERT_DATE_START, m_nDateSource);
    DDX_Radio(pDX, IDC_INSERT_DATE_FULL_MONTH, m_nMonthStyle);
    DDX_CBIndex(pDX, IDC_INSERT_DATE_FORMATS, m_nFormatIndex);
}

void CInsertDateDlg::AskForDates()
{
    CHalvornApp* app = AfxGetHalvornApp();
    if (m_nDateMode == InsertDateToday || app == nullptr || app->UWM_GET_DATE == 0)
        return;
    // The editor whose dates these are: the dialog's grandparent, or three levels up from the
    // midweek editor's text dialog.
    QWidget* source = parentWidget();
    const int levels = m_nDateMode == InsertDateRota ? 1 : 2;
    for (int i = 0; i < levels && source; ++i)
        source = source->parentWidget();
    if (source == nullptr)
        return;
    // The rota editor is asked for two dates only, so m_dtMeeting keeps its zero date in that
    // mode.
    const int count = m_nDateMode == InsertDateRota ? 2 : 3;
    COleDateTime* dates[3] = {&m_dtStart, &m_dtEnd, &m_dtMeeting};
    for (int which = 0; which < count; ++which) {
        // The message returns before the loop goes on, so handing out the address of a local is
        // enough. If the editor leaves it alone, the date stays zero.
        COleDateTime asked(DATE(0.0));
        SendMessage(source, app->UWM_GET_DATE, static_cast<WPARAM>(which), reinterpret_cast<LPARAM>(&asked));
        *dates[which] = asked;
    }
}

COleDateTime CInsertDateDlg::GetPreviewDate() const
{
    return ::GetPreviewDate(m_nDateMode, m_nDateSource, m_dtStart, m_dtEnd, m_dtMeeting, TodaysDate());
}

BOOL CInsertDateDlg::OnInitDialog()
{
    CDarkModeDialogEx::OnInitDialog();
    AskForDates();
    // Held while the controls are filled, and cleared before OnFullMonth below, which would
    // otherwise return at once.
    m_bUpdating = true;
    UpdateMonthCaptions();
    if (auto* formats = GetDlgItemAs<QComboBox>(IDC_INSERT_DATE_FORMATS)) {
        formats->clear();
        formats->addItem(LoadText(64).ToQString());
        if (CHalvornApp* app = AfxGetHalvornApp())
            SetLanguageLocale(app->m_nProgramLanguage);
        // String 64 takes position 0, so entries 1 to 11 sit at the same positions as in
        // DateFormats and the combo box index can be used on the table directly.
        for (int i = 1; i <= 11; ++i)
            formats->addItem(FormatDateForLanguage(TodaysDate(), CString(DateFormats[i])).ToQString());
    }
    SelectMatchingFormat();
    UpdateSample();
    UpdateData(FALSE);
    if (QWidget* meeting = GetDlgItem(IDC_INSERT_DATE_MEETING))
        meeting->setEnabled(m_nDateMode == InsertDateMidweek);
    m_bUpdating = false;
    // The dialog opens in the full month style, which replaces the custom format with %B and
    // disables the custom controls.
    OnFullMonth();
    return TRUE;
}

void CInsertDateDlg::UpdateMonthCaptions()
{
    const COleDateTime date = GetPreviewDate();
    if (CHalvornApp* app = AfxGetHalvornApp())
        SetLanguageLocale(app->m_nProgramLanguage);
    if (auto* full = GetDlgItemAs<QAbstractButton>(IDC_INSERT_DATE_FULL_MONTH))
        full->setText(FormatDateForLanguage(date, CString(u"%B")).ToQString());
    if (auto* abbreviated = GetDlgItemAs<QAbstractButton>(IDC_INSERT_DATE_ABBREVIATED))
        abbreviated->setText(FormatDateForLanguage(date, CString(u"%b")).ToQString());
    m_strSample = MakeSampleText(date, SanitiseDateFormat(m_strCustomFormat));
    // The former flag is put back rather than cleared, because OnInitDialog calls this with the
    // flag already set and still has controls to fill.
    const bool updating = m_bUpdating;
    m_bUpdating = true;
    UpdateData(FALSE);
    m_bUpdating = updating;
}

void CInsertDateDlg::UpdateSample()
{
    m_strSample = MakeSampleText(GetPreviewDate(), GetSampleFormat({m_nDateSource, m_nMonthStyle, m_strCustomFormat}));
}

// Writes all exchanged members to the controls, so a caller must have read the controls first, as
// OnFormatChanged does; otherwise freshly typed text would be replaced by the old value.
void CInsertDateDlg::SelectMatchingFormat()
{
    m_nFormatIndex = FindMatchingDateFormat(m_strCustomFormat);
    const bool updating = m_bUpdating;
    m_bUpdating = true;
    UpdateData(FALSE);
    m_bUpdating = updating;
}

void CInsertDateDlg::EnableCustomControls(bool enable)
{
    for (int id : {IDC_INSERT_DATE_FORMAT, IDC_INSERT_DATE_SAMPLE, IDC_INSERT_DATE_FORMATS})
        if (QWidget* control = GetDlgItem(id))
            control->setEnabled(enable);
}

void CInsertDateDlg::OnDateSource()
{
    if (m_bUpdating)
        return;
    UpdateData(TRUE);
    UpdateMonthCaptions();
}

void CInsertDateDlg::OnFullMonth()
{
    if (m_bUpdating)
        return;
    m_bUpdating = true;
    UpdateData(TRUE);
    // Style and format are assigned after UpdateData(TRUE), which would overwrite them with what
    // the controls still show.
    m_nMonthStyle = 0;
    m_strCustomFormat = u"%B";
    UpdateSample();
    UpdateData(FALSE);
    EnableCustomControls(false);
    m_bUpdating = false;
}

void CInsertDateDlg::OnAbbreviatedMonth()
{
    if (m_bUpdating)
        return;
    m_bUpdating = true;
    UpdateData(TRUE);
    m_nMonthStyle = 1;
    m_strCustomFormat = u"%b";
    UpdateSample();
    UpdateData(FALSE);
    EnableCustomControls(false);
    m_bUpdating = false;
}

// Keeps the format that is there as a starting point: after the full month style the edit box
// opens with %B.
void CInsertDateDlg::OnCustomDate()
{
    if (m_bUpdating)
        return;
    m_bUpdating = true;
    UpdateData(TRUE);
    m_nMonthStyle = 2;
    UpdateSample();
    UpdateData(FALSE);
    EnableCustomControls(true);
    m_bUpdating = false;
}

void CInsertDateDlg::OnFormatChanged()
{
    if (m_bUpdating)
        return;
    m_bUpdating = true;
    UpdateData(TRUE);
    SelectMatchingFormat();
    UpdateSample();
    UpdateData(FALSE);
    m_bUpdating = false;
}

void CInsertDateDlg::OnFormatSelected()
{
    if (m_bUpdating)
        return;
    m_bUpdating = true;
    UpdateData(TRUE);
    // An index of -1, nothing selected, leaves the format as it is.
    if (m_nFormatIndex >= 0 && m_nFormatIndex <= 11) {
        m_strCustomFormat = DateFormats[m_nFormatIndex];
        UpdateSample();
        UpdateData(FALSE);
        if (auto* edit = GetDlgItemAs<QLineEdit>(IDC_INSERT_DATE_FORMAT))
            edit->setFocus();
    }
    m_bUpdating = false;
}

void CInsertDateDlg::OnClickedOk()
{
    UpdateData(TRUE);
    m_strResultCode = MakeDateFieldCode({m_nDateSource, m_nMonthStyle, m_strCustomFormat});
    EndDialog(IDOK);
}

// After a cancel the caller's code is untouched. After OK it is replaced even by an empty code,
// and the result is then false as well.
bool RunInsertDateDialog(QWidget* parent, int mode, CString& code)
{
    CInsertDateDlg dialog(parent);
    dialog.m_nDateMode = mode;
    if (dialog.DoModal() != IDOK)
        return false;
    code = dialog.m_strResultCode;
    return !code.IsEmpty();
}
