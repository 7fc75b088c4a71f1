/*
 * Holds the event form that two dialogs build on: it creates the controls, moves values between
 * them and the members, and copies the members into an event. Most fields travel through
 * DoDataExchange. The reminder interval goes its own way, through PutIntervalText and
 * ReadIntervalText, because its limit depends on the chosen unit and its validity steers the
 * buttons. The details dialogs work on copies of the members, which are taken over only after OK.
 */
#include "databases/SpecialEventFormDlg.h"

#include "databases/core/SpecialEventForms.h"
#include "databases/SpecialEventDetailsDlgs.h"
#include "databases/SpecialEventVideoconferenceInfoDlg.h"
#include "platform/afx/MessageBox.h"
#include "resources/dialogs/SpecialEventTemplates.h"
#include "services/CalendarSettings.h"
#include "services/HalvornApp.h"
#include "services/Languages.h"
#include "services/SettingsRecords.h"
#include "ui/DarkModeDateTimeCtrl.h"
#include "ui/DynComboBox.h"

#include <QLineEdit>
#include <QRegularExpressionValidator>

void FillForeignLanguageGroupCombo(CComboBox& combo)
{
    combo.ResetContent();
    // SortedLanguageNames gives the display order and is read from index 1, while the group
    // command needs the language's index in LanguageNames. Each sorted name is therefore looked up
    // there, and a name without a match gets no entry.
    for (int i = 1; i <= LANGUAGE_COUNT; ++i) {
        const CString name(SortedLanguageNames[i]);
        for (int language = 0; language < LANGUAGE_COUNT; ++language) {
            if (name == CString(LanguageNames[language])) {
                const int index = combo.AddString(name);
                combo.SetItemData(index, static_cast<DWORD_PTR>(GetLanguageGroupCommand(language)));
                break;
            }
        }
    }
    // "None" goes in last but at the top, so that index 0, the initial m_iForeignGroup, means no
    // group.
    combo.InsertString(0, LoadText(269));
    combo.SetItemData(0, GROUP_COMMAND_NONE);
}

CSpecialEventFormDlg::CSpecialEventFormDlg(UINT templateId, QWidget* parent)
    : CDarkModeDialogEx(templateId, parent)
{
    // The clock is read once so that date, start and finish begin from the same moment.
    const COleDateTime now = COleDateTime::GetCurrentTime();
    m_dtEventDate = now;
    m_dtStart = now;
    m_dtFinish = now;
    SetHelpTopic(u"hlvn-options-special-events.html");
    m_messageMap.OnCommand(IDC_SE_HELP, [this] { OnHelp(); });
}

int CSpecialEventFormDlg::DescriptionId() const
{
    // The two templates differ here: one has a combo box for the description, the other a plain
    // edit field. Whichever control exists decides, so code that touches the description has to
    // ask here first.
    return GetDlgItem(IDC_SE_DESCRIPTION) != nullptr ? IDC_SE_DESCRIPTION : IDC_SE_DESCRIPTION_EDIT;
}

QWidget* CSpecialEventFormDlg::CreateControl(const DialogControlTemplate& control, QWidget* parent)
{
    if (control.kind == DlgCtrl::ComboBox || control.kind == DlgCtrl::ComboBoxEdit) {
        // InitEventForm casts the location box to CDynComboBox to load its stored entries, so this
        // id needs that class. NoInsert keeps Enter from adding the typed text to a list.
        CComboBox* combo = control.id == IDC_SE_LOCATION ? new CDynComboBox(parent) : new CComboBox(parent);
        combo->setEditable(control.kind == DlgCtrl::ComboBoxEdit);
        if (combo->isEditable())
            combo->setInsertPolicy(QComboBox::NoInsert);
        combo->SetSorted((control.style & DlgStyle::Sort) != 0);
        return combo;
    }
    return CDarkModeDialogEx::CreateControl(control, parent);
}

void CSpecialEventFormDlg::DoDataExchange(CDataExchange* pDX)
{
    CDarkModeDialogEx::DoDataExchange(pDX);
    const auto picker = [this](int id) { return GetDlgItemAs<DarkModeTools::CDarkModeDateTimeCtrl>(id); };
    const auto combo = [this](int id) { return GetDlgItemAs<CComboBox>(id); };
    // DDX_Check works on int while the members are bool, so both values pass through locals. They
    // are copied back in either direction; when the controls are being filled this changes
    // nothing.
    int allDay = m_bAllDay ? 1 : 0;
    int reminder = m_bSetReminder ? 1 : 0;
    if (pDX->m_bSaveAndValidate) {
        picker(IDC_SE_DATE)->GetTime(m_dtEventDate);
        picker(IDC_SE_START)->GetTime(m_dtStart);
        picker(IDC_SE_FINISH)->GetTime(m_dtFinish);
        m_strDescription = DescriptionId() == IDC_SE_DESCRIPTION ? CString(combo(IDC_SE_DESCRIPTION)->currentText())
                                                                 : GetDlgItemText(IDC_SE_DESCRIPTION_EDIT);
        m_strLocation = CString(combo(IDC_SE_LOCATION)->currentText());
    } else {
        picker(IDC_SE_DATE)->SetTime(m_dtEventDate);
        picker(IDC_SE_START)->SetTime(m_dtStart);
        picker(IDC_SE_FINISH)->SetTime(m_dtFinish);
        if (DescriptionId() == IDC_SE_DESCRIPTION)
            combo(IDC_SE_DESCRIPTION)->setEditText(m_strDescription.ToQString());
        else
            SetDlgItemText(IDC_SE_DESCRIPTION_EDIT, m_strDescription);
        combo(IDC_SE_LOCATION)->setEditText(m_strLocation.ToQString());
    }
    DDX_CBIndex(pDX, IDC_SE_GROUP, m_iForeignGroup);
    // DDX_Radio exchanges the zero-based place of the checked button within its group. The button
    // order in the template therefore has to agree with the MWB values that UpdateFormControls
    // compares against, and those same numbers are stored in the event.
    DDX_Radio(pDX, IDC_SE_TMBL_MEETING, m_iTMBLEventType);
    DDX_Radio(pDX, IDC_SE_MWB_MEETING, m_iMWBEventType);
    DDX_Check(pDX, IDC_SE_ALL_DAY, allDay);
    DDX_Check(pDX, IDC_SE_SET_REMINDER, reminder);
    DDX_CBIndex(pDX, IDC_SE_UNIT, m_nReminderUnit);
    m_bAllDay = allDay != 0;
    m_bSetReminder = reminder != 0;
}

void CSpecialEventFormDlg::InitEventForm()
{
    for (const int id : {IDC_SE_START, IDC_SE_FINISH}) {
        auto* picker = GetDlgItemAs<DarkModeTools::CDarkModeDateTimeCtrl>(id);
        picker->setCalendarPopup(false);
        picker->SetFormat(u"H:mm");
    }
    // Replaces the start and finish set in the constructor, and also any that a caller set before
    // opening the dialog.
    GetDefaultEventTimes(m_dtStart, m_dtFinish);

    auto* location = GetDlgItemAs<CDynComboBox>(IDC_SE_LOCATION);
    location->LoadEntries(u"Location", u"SpecialEvent");
    location->lineEdit()->setMaxLength(255);

    auto* units = GetDlgItemAs<CComboBox>(IDC_SE_UNIT);
    units->ResetContent();
    // The order is the meaning of m_nReminderUnit: 0 is minutes, 1 hours, 2 days and 3 weeks.
    // Stored events carry this index, so reordering the list would change their reminders.
    for (const char16_t* unit : {u"Minutes", u"Hours", u"Days", u"Weeks"})
        units->AddString(unit);
    auto* interval = GetDlgItemAs<CComboBox>(IDC_SE_INTERVAL);
    // The validator admits digits only, including none at all; the range is checked by
    // ParseReminderInterval.
    interval->lineEdit()->setValidator(
        new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), interval));
    // textEdited reports typing but not text set by the program, so PutIntervalText does not set
    // off the range message.
    connect(interval->lineEdit(), &QLineEdit::textEdited, this, [this] { OnIntervalEdited(); });
    FillIntervalList();

    FillForeignLanguageGroupCombo(*GetDlgItemAs<CComboBox>(IDC_SE_GROUP));
}

void CSpecialEventFormDlg::FillIntervalList()
{
    // Depends on m_nReminderUnit, which has to be current. Refilling disturbs the box's text, so
    // callers finish with PutIntervalText.
    m_nMaxInterval = ReminderIntervalListMax(m_nReminderUnit);
    auto* interval = GetDlgItemAs<CComboBox>(IDC_SE_INTERVAL);
    interval->ResetContent();
    for (int n = 1; n <= m_nMaxInterval; ++n)
        interval->AddString(CString(QString::number(n)));
}

void CSpecialEventFormDlg::PutIntervalText()
{
    GetDlgItemAs<CComboBox>(IDC_SE_INTERVAL)->setEditText(QString::number(m_nReminderInterval));
    // Checked against m_nMaxInterval, so FillIntervalList must have run for the current unit. With
    // a limit of 28, an interval of 30 is still displayed but leaves m_bIntervalValid false.
    m_bIntervalValid = ParseReminderInterval(CString(QString::number(m_nReminderInterval)), m_nMaxInterval);
}

bool CSpecialEventFormDlg::ReadIntervalText()
{
    int value = 0;
    m_bIntervalValid = ParseReminderInterval(CString(GetDlgItemAs<CComboBox>(IDC_SE_INTERVAL)->currentText()),
                                             m_nMaxInterval, &value);
    // A rejected entry leaves the last good interval in m_nReminderInterval.
    if (m_bIntervalValid)
        m_nReminderInterval = value;
    return m_bIntervalValid;
}

int CSpecialEventFormDlg::SelectedGroupMenuId() const
{
    const auto* groups = GetDlgItemAs<CComboBox>(IDC_SE_GROUP);
    const int index = groups ? groups->GetCurSel() : -1;
    return index >= 0 ? static_cast<int>(groups->GetItemData(index)) : GROUP_COMMAND_NONE;
}

void CSpecialEventFormDlg::SelectGroupMenuId(int menuId)
{
    auto* groups = GetDlgItemAs<CComboBox>(IDC_SE_GROUP);
    for (int i = 0; i < groups->GetCount(); ++i) {
        if (static_cast<int>(groups->GetItemData(i)) == menuId) {
            // The member is set along with the control; otherwise the next UpdateData(FALSE) would
            // put the old index back.
            m_iForeignGroup = i;
            groups->SetCurSel(i);
            return;
        }
    }
}

void CSpecialEventFormDlg::UpdateFormControls(bool enabled)
{
    // Works from the members, so callers bring those up to date first. The time fields need an
    // event that is not all day, and the interval fields need a reminder.
    for (const int id : {IDC_SE_START_LABEL, IDC_SE_START, IDC_SE_FINISH_LABEL, IDC_SE_FINISH})
        GetDlgItem(id)->setEnabled(enabled && !m_bAllDay);
    for (const int id : {IDC_SE_INTERVAL, IDC_SE_UNIT})
        GetDlgItem(id)->setEnabled(enabled && m_bSetReminder);
    const int kind = m_iMWBEventType;
    GetDlgItem(IDC_SE_VIDEOCONFERENCE)->setVisible(kind == MWBVideoconferenceAssembly || kind == MWBVideoconferenceConvention);
    GetDlgItem(IDC_SE_VIDEOCONFERENCE)->setEnabled(enabled);
    GetDlgItem(IDC_SE_BETHEL)->setVisible(kind == MWBBethelSpeakerServiceTalk);
    GetDlgItem(IDC_SE_MEMORIAL)->setVisible(kind == MWBMemorial);
}

void CSpecialEventFormDlg::OnUnitChanged()
{
    // The order matters: the new unit is read together with the other input, then the list is
    // rebuilt for it. The interval restarts at 1 because the old number may lie beyond the new
    // unit's limit. The text is written last, against the new limit.
    UpdateData(TRUE);
    FillIntervalList();
    m_nReminderInterval = 1;
    UpdateData(FALSE);
    PutIntervalText();
}

bool CSpecialEventFormDlg::RunVideoconferenceDialog()
{
    CSpecialEventVideoconferenceInfoDlg dlg(this);
    // The dialog edits its own copy, so Cancel leaves this form's values untouched.
    dlg.SetVideoconferenceInfo(m_nImageWidthPercent, m_strImagePath, m_strTextBeforeImage, m_strTextAfterImage,
                               m_nVideoConferenceType);
    if (dlg.DoModal() != IDOK)
        return false;
    m_nImageWidthPercent = dlg.m_nImageWidthPercent;
    m_strImagePath = dlg.m_strImagePath;
    m_strTextBeforeImage = dlg.m_strTextBeforeImage;
    m_strTextAfterImage = dlg.m_strTextAfterImage;
    m_nVideoConferenceType = dlg.m_nVideoConferenceType;
    return true;
}

bool CSpecialEventFormDlg::RunBethelDialog()
{
    CSpecialEventBethelSpeakerServiceTalkDlg dlg(this);
    dlg.m_BethelTalk = m_BethelTalk;
    dlg.m_dtEventDate = m_dtEventDate;
    if (dlg.DoModal() != IDOK)
        return false;
    m_BethelTalk = dlg.m_BethelTalk;
    return true;
}

bool CSpecialEventFormDlg::RunMemorialDialog()
{
    CSpecialEventMemorialDlg dlg(this);
    dlg.m_Memorial = m_Memorial;
    dlg.m_dtEventDate = m_dtEventDate;
    if (dlg.DoModal() != IDOK)
        return false;
    m_Memorial = dlg.m_Memorial;
    return true;
}

void CSpecialEventFormDlg::ShowIntervalRange() const
{
    CString text;
    text.Format(LoadText(46716), m_nMaxInterval);
    AfxMessageBox(text.ToQString(), MB_OK | MB_ICONEXCLAMATION);
}

bool CSpecialEventFormDlg::ValidateTypedInterval()
{
    // Runs at each keystroke, so the message appears as soon as the number leaves the range: with
    // a limit of 28, typing 2 passes and a following 9 brings it up.
    if (ReadIntervalText())
        return true;
    // An emptied box is a number still being typed.
    if (!GetDlgItemAs<CComboBox>(IDC_SE_INTERVAL)->currentText().trimmed().isEmpty())
        ShowIntervalRange();
    return false;
}

void CSpecialEventFormDlg::OnIntervalEdited()
{
    ValidateTypedInterval();
    // OK follows the validity while the user types. The manager overrides this method to steer its
    // Apply button instead.
    GetDlgItem(IDOK)->setEnabled(m_bIntervalValid);
}

// EventDate is left alone, so a caller can store the form into an existing event without moving it
// to another day. The group comes as an argument because one caller passes the id it kept at OK
// and the other the current selection.
void CSpecialEventFormDlg::StoreForm(SpecialEventInfo& event, int groupMenuId) const
{
    event.Description = m_strDescription;
    event.Location = m_strLocation;
    event.GroupCommand = groupMenuId;
    event.TMBLEventType = m_iTMBLEventType;
    event.MidweekEventType = m_iMWBEventType;
    event.Start = m_dtStart;
    event.End = m_dtFinish;
    event.AllDay = m_bAllDay;
    event.SetReminder = m_bSetReminder ? 1 : 0;
    event.ReminderUnit = m_nReminderUnit;
    event.ReminderInterval = m_nReminderInterval;
    event.ImageWidthPercent = static_cast<WORD>(m_nImageWidthPercent);
    event.ImagePath = m_strImagePath;
    event.TextBeforeImage = m_strTextBeforeImage;
    event.TextAfterImage = m_strTextAfterImage;
    event.VideoconferenceType = m_nVideoConferenceType;
    event.BethelSpeakerServiceTalkInfo = m_BethelTalk;
    event.MemorialInfo = m_Memorial;
}
