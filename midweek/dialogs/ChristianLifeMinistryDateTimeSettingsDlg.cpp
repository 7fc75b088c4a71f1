/*
 * Edits how meeting dates and times are shown, with a sample that follows the changes. m_settings
 * is read in the constructor, exchanged with the controls by DoDataExchange and written back on OK
 * alone. A date format can be picked from the list or typed: a pick fills the edit box, and typing
 * moves the list to the matching entry.
 */
#include "midweek/dialogs/ChristianLifeMinistryDateTimeSettingsDlg.h"

#include "platform/afx/MessageBox.h"
#include "resources/dialogs/MidweekSmallDialogTemplates.h"
#include "services/DateFormats.h"
#include "services/HalvornApp.h"
#include "services/Languages.h"
#include "ui/ServiceCombos.h"

#include <QComboBox>
#include <QLineEdit>

namespace {
constexpr UINT IDS_SAMPLE = 164;
}

CChristianLifeMinistryDateTimeSettingsDlg::CChristianLifeMinistryDateTimeSettingsDlg(QWidget* parent)
    : CDarkModeDialogEx(IDD_MWB_DATE_TIME_SETTINGS, parent)
{
    ReadDateTimeSettings(m_settings);
    m_messageMap.OnCommand(IDC_DTS_USE_MEETING_DATE, [this] {
        UpdateData(TRUE);
        EnableDateControls();
        UpdateSample();
    });
    m_messageMap.OnControl(CBN_SELCHANGE, IDC_DTS_DATE_FORMAT_LIST, [this] {
        auto* list = GetDlgItemAs<QComboBox>(IDC_DTS_DATE_FORMAT_LIST);
        // A missing list and a list without a selection both give -1, which the range check below
        // turns away.
        const int index = list != nullptr ? list->currentIndex() : -1;
        if (index < 0 || index >= DATE_FORMAT_COUNT)
            return;
        m_nDateFormatIndex = index;
        m_settings.DateFormatString = CString(DateFormats[index]);
        if (auto* edit = GetDlgItemAs<QLineEdit>(IDC_DTS_DATE_FORMAT)) {
            // Keeps setText from signalling a change, which would otherwise run the typing handler
            // in the middle of this one.
            const QSignalBlocker quiet(edit);
            edit->setText(m_settings.DateFormatString.ToQString());
            edit->setFocus();
        }
        UpdateSample();
    });
    m_messageMap.OnControl(EN_CHANGE, IDC_DTS_DATE_FORMAT, [this] {
        UpdateData(TRUE);
        SelectMatchingFormat();
        UpdateSample();
    });
}

void CChristianLifeMinistryDateTimeSettingsDlg::DoDataExchange(CDataExchange* pDX)
{
    CDarkModeDialogEx::DoDataExchange(pDX);
    int useMeetingDate = m_settings.UseMeetingDate ? 1 : 0;
    DDX_Check(pDX, IDC_DTS_USE_MEETING_DATE, useMeetingDate);
    m_settings.UseMeetingDate = useMeetingDate != 0;
    DDX_Text(pDX, IDC_DTS_DATE_FORMAT, m_settings.DateFormatString);
    // The time settings are stored as combo positions, so 0 is the first item OnInitDialog adds
    // and 1 the second. Reordering those items would change what saved settings mean.
    DDX_CBIndex(pDX, IDC_DTS_TIME_FORMAT, m_settings.TimeFormat);
    DDX_CBIndex(pDX, IDC_DTS_TIME_DISPLAY, m_settings.TimeDisplayMode);
}

BOOL CChristianLifeMinistryDateTimeSettingsDlg::OnInitDialog()
{
    // The lists are filled before the values reach them.
    if (auto* format = GetDlgItemAs<QComboBox>(IDC_DTS_TIME_FORMAT)) {
        format->addItems({QStringLiteral("12 hour"), QStringLiteral("24 hour")});
    }
    if (auto* display = GetDlgItemAs<QComboBox>(IDC_DTS_TIME_DISPLAY)) {
        display->addItems({QStringLiteral("Start time"), QStringLiteral("End time")});
    }
    FillDateFormatCombo(GetDlgItemAs<QComboBox>(IDC_DTS_DATE_FORMAT_LIST));
    CDarkModeDialogEx::OnInitDialog();
    UpdateData(FALSE);
    SelectMatchingFormat();
    UpdateSample();
    EnableDateControls();
    return TRUE;
}

void CChristianLifeMinistryDateTimeSettingsDlg::SelectMatchingFormat()
{
    // Entry 0 is the fallback, so the search starts at 1. A typed format that equals no entry
    // exactly, case included, shows entry 0 while the edit box keeps the text.
    m_nDateFormatIndex = 0;
    for (int n = 1; n < DATE_FORMAT_COUNT; ++n) {
        if (m_settings.DateFormatString == CString(DateFormats[n])) {
            m_nDateFormatIndex = n;
            break;
        }
    }
    if (auto* list = GetDlgItemAs<QComboBox>(IDC_DTS_DATE_FORMAT_LIST))
        list->setCurrentIndex(m_nDateFormatIndex);
}

void CChristianLifeMinistryDateTimeSettingsDlg::EnableDateControls()
{
    for (int id : {IDC_DTS_DATE_FORMAT, IDC_DTS_DATE_FORMAT_LIST, IDC_DTS_SAMPLE}) {
        if (QWidget* control = GetDlgItem(id))
            control->setEnabled(m_settings.UseMeetingDate);
    }
}

void CChristianLifeMinistryDateTimeSettingsDlg::UpdateSample()
{
    const COleDateTime today = COleDateTime::GetCurrentTime();
    const CString format = SanitiseDateFormat(m_settings.DateFormatString);
    // Set before the date is formatted, because the plain date output depends on the locale.
    if (CHalvornApp* app = AfxGetHalvornApp())
        SetLanguageLocale(app->m_nProgramLanguage);
    const CString date =
        m_settings.UseMeetingDate ? FormatDateForLanguage(today, format) : today.Format(VAR_DATEVALUEONLY);
    m_strSample.Format(IDS_SAMPLE, date);
    SetDlgItemText(IDC_DTS_SAMPLE, m_strSample);
}

void CChristianLifeMinistryDateTimeSettingsDlg::OnOK()
{
    // If the controls cannot be read, the dialog stays open and nothing is written.
    if (!UpdateData(TRUE))
        return;
    WriteDateTimeSettings(m_settings);
    EndDialog(IDOK);
}

#include "moc_ChristianLifeMinistryDateTimeSettingsDlg.cpp"
