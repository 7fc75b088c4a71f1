/*
 * Edits the slip settings and shows live samples of the date, counsel and lesson formats. Each
 * format has a list of ready-made entries and an edit box that follow each other: a list choice
 * fills the edit box, and typing selects the matching list entry or "User Defined". m_bFilling and
 * blocked signals keep the two from calling each other in a circle. The samples are made from what
 * the controls show, and the settings are stored only by OnOK.
 */
#include "midweek/reports/SlipSettingsDlg.h"

#include "platform/afx/MessageBox.h"
#include "resources/dialogs/MidweekReportTemplates.h"
#include "services/DateFormats.h"
#include "services/HalvornApp.h"
#include "services/Languages.h"
#include "services/StudyPoints.h"

#include <QComboBox>
#include <QLineEdit>

namespace {

constexpr UINT IDS_USER_DEFINED = 64;
constexpr UINT IDS_SLIP_SAMPLE = 164;

// The resource text is the format string and must hold one place for a string, which receives the
// sample.
CString Sample(const CString& text)
{
    CString line;
    line.Format(LoadText(IDS_SLIP_SAMPLE), text.GetString());
    return line;
}

// The first table entry (from 1) equal to the text, else 0 "User Defined".
template <std::size_t N>
int MatchFormat(const char16_t* const (&table)[N], const CString& text)
{
    // Entry 0 stands for the user's own format and is never compared. A text equal to table[3]
    // gives 3, which is also its position in the list, as the lists are filled in table order
    // behind one "User Defined" item.
    for (std::size_t i = 1; i < N; ++i)
        if (text == CString(table[i]))
            return static_cast<int>(i);
    return 0;
}

}  // namespace

CChristianLifeMinistryEditorSettingsDlg::CChristianLifeMinistryEditorSettingsDlg(QWidget* parent)
    : CDarkModeDialogEx(IDD_SLIP_SETTINGS, parent)
{
    SetHelpTopic(CString(u"mwb-editor-section7.html#ASSIGNMENT_SLIP_SETTINGS"));
    m_messageMap.OnCommand(IDC_SS_USE_CUSTOM_DATE, [this] { OnUseCustomDate(); });
    m_messageMap.OnControl(CBN_SELCHANGE, IDC_SS_DATE_LIST, [this] { OnDateListChanged(); });
    m_messageMap.OnControl(EN_CHANGE, IDC_SS_DATE_FORMAT, [this] { OnDateFormatChanged(); });
    m_messageMap.OnControl(CBN_SELCHANGE, IDC_SS_COUNSEL_LIST, [this] { OnCounselListChanged(); });
    m_messageMap.OnControl(EN_CHANGE, IDC_SS_COUNSEL_FORMAT, [this] { OnCounselFormatChanged(); });
    m_messageMap.OnControl(CBN_SELCHANGE, IDC_SS_LESSON_LIST, [this] { OnLessonListChanged(); });
    m_messageMap.OnControl(EN_CHANGE, IDC_SS_LESSON_FORMAT, [this] { OnLessonFormatChanged(); });
}

// The flags pass through int copies because DDX_Check works on an int. When the controls are being
// filled the copies are only read; when they are being saved the block at the end carries them
// back.
void CChristianLifeMinistryEditorSettingsDlg::DoDataExchange(CDataExchange* pDX)
{
    CDarkModeDialogEx::DoDataExchange(pDX);
    int useCustomDate = m_settings.m_bUseCustomDate ? 1 : 0;
    int reader = m_settings.m_bIncludeCBSReader ? 1 : 0;
    int closing = m_settings.m_bIncludeClosingPrayer ? 1 : 0;
    int opening = m_settings.m_bIncludeOpeningPrayer ? 1 : 0;
    int students = m_settings.m_bIncludeStudents ? 1 : 0;
    DDX_Check(pDX, IDC_SS_USE_CUSTOM_DATE, useCustomDate);
    DDX_Check(pDX, IDC_SS_CBS_READER, reader);
    DDX_Check(pDX, IDC_SS_CLOSING_PRAYER, closing);
    DDX_Check(pDX, IDC_SS_OPENING_PRAYER, opening);
    DDX_Check(pDX, IDC_SS_STUDENTS, students);
    DDX_Text(pDX, IDC_SS_COUNSEL_FORMAT, m_settings.m_strCounselFormat);
    DDX_Text(pDX, IDC_SS_LESSON_FORMAT, m_settings.m_strCounselFormatLmd);
    DDX_Text(pDX, IDC_SS_DATE_FORMAT, m_settings.m_strDateFormat);
    DDX_CBIndex(pDX, IDC_SS_SLIPS_PER_PAGE, m_settings.m_nSlipsPerPage);
    if (pDX->m_bSaveAndValidate) {
        m_settings.m_bUseCustomDate = useCustomDate != 0;
        m_settings.m_bIncludeCBSReader = reader != 0;
        m_settings.m_bIncludeClosingPrayer = closing != 0;
        m_settings.m_bIncludeOpeningPrayer = opening != 0;
        m_settings.m_bIncludeStudents = students != 0;
    }
}

BOOL CChristianLifeMinistryEditorSettingsDlg::OnInitDialog()
{
    // Filling an edit box raises its change event. OnDateFormatChanged would then call
    // UpdateData(TRUE) in the middle of the fill and read controls that are not set yet, such as
    // the slips-per-page list, over the loaded settings.
    m_bFilling = true;
    CDarkModeDialogEx::OnInitDialog();
    // Items are added only to an empty list, so they cannot appear twice. The setting holds the
    // index and not the number: "1" is stored as 0 and "4" as 3.
    if (auto* perPage = GetDlgItemAs<QComboBox>(IDC_SS_SLIPS_PER_PAGE); perPage && perPage->count() == 0) {
        for (int n = 1; n <= 4; ++n)
            perPage->addItem(QString::number(n));
    }
    const CString userDefined = LoadText(IDS_USER_DEFINED);
    const COleDateTime today = COleDateTime::GetCurrentTime();
    if (auto* dates = GetDlgItemAs<QComboBox>(IDC_SS_DATE_LIST)) {
        dates->addItem(userDefined.ToQString());
        // The locale has to be set before the dates are formatted, so that the examples appear in
        // the program language.
        SetLanguageLocale(TheApp().m_nProgramLanguage);
        for (int i = 1; i < DATE_FORMAT_COUNT; ++i)
            dates->addItem(FormatDateForLanguage(today, CString(DateFormats[i])).ToQString());
        dates->setCurrentIndex(MatchFormat(DateFormats, m_settings.m_strDateFormat));
    }
    if (auto* counsel = GetDlgItemAs<QComboBox>(IDC_SS_COUNSEL_LIST)) {
        counsel->addItem(userDefined.ToQString());
        // The entries are shown with the title of study point 1 as an example.
        const CString title = GetStudyPointOrLessonTitle(STUDY_POINT_KIND_2019, 1, false);
        for (int i = 1; i < COUNSEL_POINT_FORMAT_COUNT; ++i) {
            CString entry(CounselPointFormats[i]);
            entry.Replace(CString(u"%c"), CString(u"1"));
            // The title goes in last, so that a "%c" inside it would not be replaced as well. The
            // lesson entries below keep the same order.
            entry.Replace(CString(u"%d"), title);
            counsel->addItem(entry.ToQString());
        }
        counsel->setCurrentIndex(MatchFormat(CounselPointFormats, m_settings.m_strCounselFormat));
    }
    if (auto* lessons = GetDlgItemAs<QComboBox>(IDC_SS_LESSON_LIST)) {
        lessons->addItem(userDefined.ToQString());
        const CString title = GetStudyPointOrLessonTitle(STUDY_POINT_KIND_LESSON, 1, false);
        for (int i = 1; i < LESSON_POINT_FORMAT_COUNT; ++i) {
            CString entry(LessonPointFormats[i]);
            entry.Replace(CString(u"%l"), CString(u"1"));
            entry.Replace(CString(u"%p"), CString(u"5"));
            entry.Replace(CString(u"%b"), CString(u"lmd"));
            entry.Replace(CString(u"%d"), title);
            lessons->addItem(entry.ToQString());
        }
        lessons->setCurrentIndex(MatchFormat(LessonPointFormats, m_settings.m_strCounselFormatLmd));
    }
    // The samples and the enabling read the controls, so they come after this fill.
    UpdateData(FALSE);
    UpdateDateSample();
    UpdateCounselSamples();
    EnableDateControls();
    m_bFilling = false;
    return TRUE;
}

// Disabled boxes keep their text, so a custom format is still saved while the option is off.
void CChristianLifeMinistryEditorSettingsDlg::EnableDateControls()
{
    const bool on = IsDlgButtonChecked(IDC_SS_USE_CUSTOM_DATE) == BST_CHECKED;
    for (int id : {IDC_SS_DATE_FORMAT, IDC_SS_DATE_LIST, IDC_SS_DATE_SAMPLE})
        if (QWidget* control = GetDlgItem(id))
            control->setEnabled(on);
}

// The typed format is passed through SanitiseDateFormat before use, as it may be half written.
// With the custom option off, the sample is the plain date that COleDateTime formats by itself.
void CChristianLifeMinistryEditorSettingsDlg::UpdateDateSample()
{
    const COleDateTime today = COleDateTime::GetCurrentTime();
    const CString format = SanitiseDateFormat(GetDlgItemText(IDC_SS_DATE_FORMAT));
    SetLanguageLocale(TheApp().m_nProgramLanguage);
    const bool custom = IsDlgButtonChecked(IDC_SS_USE_CUSTOM_DATE) == BST_CHECKED;
    SetDlgItemText(IDC_SS_DATE_SAMPLE,
                   Sample(custom ? FormatDateForLanguage(today, format) : today.Format(VAR_DATEVALUEONLY)));
}

void CChristianLifeMinistryEditorSettingsDlg::UpdateCounselSamples()
{
    // A copy takes the formats as typed, so that showing a sample does not change m_settings.
    CChristianLifeMinistryEditorSettings shown = m_settings;
    shown.m_strCounselFormat = GetDlgItemText(IDC_SS_COUNSEL_FORMAT);
    shown.m_strCounselFormatLmd = GetDlgItemText(IDC_SS_LESSON_FORMAT);
    SetDlgItemText(IDC_SS_COUNSEL_SAMPLE, Sample(shown.FormatCounselPoint(1, 0)));
    // Lesson 1, point 1.
    SetDlgItemText(IDC_SS_LESSON_SAMPLE, Sample(shown.FormatCounselPoint(257, 1)));
}

void CChristianLifeMinistryEditorSettingsDlg::OnUseCustomDate()
{
    UpdateData(TRUE);
    EnableDateControls();
    UpdateDateSample();
}

namespace {

// Shows the list entry of a format typed in its edit box, without running the list's own handler.
void SelectQuietly(QComboBox* list, int index)
{
    if (list == nullptr)
        return;
    // The block ends with the function, so later choices by the user raise the signal again.
    const QSignalBlocker block(list);
    list->setCurrentIndex(index);
}

}  // namespace

// The list index is also the table index. An index below 0 means that nothing is selected and
// would read before the table.
void CChristianLifeMinistryEditorSettingsDlg::OnDateListChanged()
{
    auto* list = GetDlgItemAs<QComboBox>(IDC_SS_DATE_LIST);
    if (list == nullptr || list->currentIndex() < 0)
        return;
    // Setting the text raises the edit box's change event; the flag makes OnDateFormatChanged
    // ignore it. m_settings therefore still has the old format until the next UpdateData(TRUE), at
    // the latest in OnOK.
    m_bFilling = true;
    SetDlgItemText(IDC_SS_DATE_FORMAT, CString(DateFormats[list->currentIndex()]));
    m_bFilling = false;
    UpdateDateSample();
    if (QWidget* edit = GetDlgItem(IDC_SS_DATE_FORMAT))
        edit->setFocus();
}

// The other direction: typing moves the list to the matching entry. UpdateData comes first because
// the comparison uses the member and not the text of the box.
void CChristianLifeMinistryEditorSettingsDlg::OnDateFormatChanged()
{
    if (m_bFilling)
        return;
    UpdateData(TRUE);
    SelectQuietly(GetDlgItemAs<QComboBox>(IDC_SS_DATE_LIST), MatchFormat(DateFormats, m_settings.m_strDateFormat));
    UpdateDateSample();
}

// Same pattern as for the date list: the flag holds back OnCounselFormatChanged, so the sample is
// refreshed here instead.
void CChristianLifeMinistryEditorSettingsDlg::OnCounselListChanged()
{
    auto* list = GetDlgItemAs<QComboBox>(IDC_SS_COUNSEL_LIST);
    if (list == nullptr || list->currentIndex() < 0)
        return;
    m_bFilling = true;
    SetDlgItemText(IDC_SS_COUNSEL_FORMAT, CString(CounselPointFormats[list->currentIndex()]));
    m_bFilling = false;
    UpdateCounselSamples();
    if (QWidget* edit = GetDlgItem(IDC_SS_COUNSEL_FORMAT))
        edit->setFocus();
}

// Compares the text of the box directly, so m_settings stays as it is until a later
// UpdateData(TRUE).
void CChristianLifeMinistryEditorSettingsDlg::OnCounselFormatChanged()
{
    if (m_bFilling)
        return;
    SelectQuietly(GetDlgItemAs<QComboBox>(IDC_SS_COUNSEL_LIST),
                  MatchFormat(CounselPointFormats, GetDlgItemText(IDC_SS_COUNSEL_FORMAT)));
    UpdateCounselSamples();
}

// Fills the lesson format from the list. UpdateCounselSamples redraws the counsel sample too, as
// both are made in one place.
void CChristianLifeMinistryEditorSettingsDlg::OnLessonListChanged()
{
    auto* list = GetDlgItemAs<QComboBox>(IDC_SS_LESSON_LIST);
    if (list == nullptr || list->currentIndex() < 0)
        return;
    m_bFilling = true;
    SetDlgItemText(IDC_SS_LESSON_FORMAT, CString(LessonPointFormats[list->currentIndex()]));
    m_bFilling = false;
    UpdateCounselSamples();
    if (QWidget* edit = GetDlgItem(IDC_SS_LESSON_FORMAT))
        edit->setFocus();
}

// Skipped while the program itself sets the text; otherwise a text that matches no entry moves the
// list to "User Defined".
void CChristianLifeMinistryEditorSettingsDlg::OnLessonFormatChanged()
{
    if (m_bFilling)
        return;
    SelectQuietly(GetDlgItemAs<QComboBox>(IDC_SS_LESSON_LIST),
                  MatchFormat(LessonPointFormats, GetDlgItemText(IDC_SS_LESSON_FORMAT)));
    UpdateCounselSamples();
}

// If the exchange fails, the dialog stays open and nothing is saved.
void CChristianLifeMinistryEditorSettingsDlg::OnOK()
{
    if (!UpdateData(TRUE))
        return;
    m_settings.Save();
    EndDialog(IDOK);
}

#include "moc_SlipSettingsDlg.cpp"
