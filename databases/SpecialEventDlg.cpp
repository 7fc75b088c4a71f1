/*
 * Runs the dialog that describes one new event; it hands the data back and leaves saving to its
 * caller. The constructor wires the controls so that a click first reaches the members and then
 * the enabling of other controls. Opening fills the form from defaults and calendar settings. OK
 * reads the controls a last time, and after that MakeEvent builds the event from the members
 * alone.
 */
#include "databases/SpecialEventDlg.h"

#include "databases/core/SpecialEventForms.h"
#include "platform/afx/MessageBox.h"
#include "resources/dialogs/SpecialEventTemplates.h"
#include "services/CalendarSettings.h"
#include "services/HalvornApp.h"
#include "services/Labels.h"
#include "services/Languages.h"
#include "ui/DynComboBox.h"

#include <QLineEdit>

CSpecialEventDlg::CSpecialEventDlg(QWidget* parent) : CSpecialEventFormDlg(IDD_SPECIAL_EVENT, parent)
{
    // UpdateControls looks at the members and not at the controls, so the click has to be read in
    // first.
    for (const int id : {IDC_SE_MWB_MEETING, IDC_SE_MWB_CO, IDC_SE_MWB_MEMORIAL, IDC_SE_MWB_SPECIAL, IDC_SE_MWB_ASSEMBLY,
                         IDC_SE_MWB_CONVENTION, IDC_SE_MWB_BETHEL, IDC_SE_MWB_EXCLUDE, IDC_SE_ALL_DAY,
                         IDC_SE_SET_REMINDER, IDC_SE_TMBL_MEETING, IDC_SE_TMBL_SPECIAL}) {
        m_messageMap.OnCommand(id, [this] {
            UpdateData(TRUE);
            UpdateControls();
        });
    }
    m_messageMap.OnControl(CBN_SELCHANGE, IDC_SE_UNIT, [this] {
        OnUnitChanged();
        GetDlgItem(IDOK)->setEnabled(m_bIntervalValid);
    });
    m_messageMap.OnCommand(IDC_SE_VIDEOCONFERENCE, [this] {
        if (RunVideoconferenceDialog())
            UpdateControls();
    });
    // The details dialog is handed m_dtEventDate, so the date now in the picker is read before it
    // opens.
    m_messageMap.OnCommand(IDC_SE_BETHEL, [this] {
        UpdateData(TRUE);
        if (RunBethelDialog())
            UpdateControls();
    });
    m_messageMap.OnCommand(IDC_SE_MEMORIAL, [this] {
        UpdateData(TRUE);
        RunMemorialDialog();
    });
}

void CSpecialEventDlg::GetEventDate(COleDateTime& out) const { out = EventDateOnly(m_dtEventDate); }

SpecialEventInfo CSpecialEventDlg::MakeEvent() const
{
    SpecialEventInfo event;
    GetEventDate(event.EventDate);
    StoreForm(event, m_nFLGMenuId);
    return event;
}

BOOL CSpecialEventDlg::OnInitDialog()
{
    CSpecialEventFormDlg::OnInitDialog();
    GetDlgItem(IDC_SE_DATE)->setEnabled(m_bDateEditable != FALSE);
    // The three details buttons share one rectangle; UpdateFormControls shows at most one of them,
    // by event kind.
    const QRect place = GetDlgItem(IDC_SE_VIDEOCONFERENCE)->geometry();
    GetDlgItem(IDC_SE_BETHEL)->setGeometry(place);
    GetDlgItem(IDC_SE_MEMORIAL)->setGeometry(place);
    if (m_nOpenedFrom == FromMidweekEditor)
        GetDlgItem(IDC_SE_MWB_EXCLUDE)->setEnabled(false);

    auto* descriptions = GetDlgItemAs<CComboBox>(IDC_SE_DESCRIPTION);
    descriptions->lineEdit()->setMaxLength(255);
    descriptions->ResetContent();
    descriptions->AddString(GetLabelText(u"SpecialEvents", u"IDS_CMB_REGIONAL", LoadText(265)));
    descriptions->AddString(GetLabelText(u"SpecialEvents", u"IDS_CMB_CIRCUIT_ASS", LoadText(267)));
    descriptions->AddString(GetLabelText(u"SpecialEvents", u"IDS_CMB_CIRCUIT_VISIT", LoadText(268)));

    InitEventForm();
    m_bSetReminder = GetGoogleSetReminder() != 0;
    m_nReminderInterval = GetGoogleReminderInterval();
    FillIntervalList();

    const int active = GetForeignGroupLanguage();
    if (active != GROUP_COMMAND_NONE)
        SelectGroupMenuId(active);
    UpdateData(FALSE);
    // The interval box is not part of the data exchange. This call fills it and sets
    // m_bIntervalValid, on which the OK button depends below.
    PutIntervalText();
    UpdateControls();
    GetDlgItem(IDOK)->setEnabled(m_bIntervalValid);
    return TRUE;
}

void CSpecialEventDlg::UpdateControls() { UpdateFormControls(true); }

void CSpecialEventDlg::OnOK()
{
    UpdateData(TRUE);
    // A bad interval keeps the dialog open, and nothing below has run yet.
    if (!ReadIntervalText()) {
        ShowIntervalRange();
        return;
    }
    m_nFLGMenuId = SelectedGroupMenuId();
    GetDlgItemAs<CDynComboBox>(IDC_SE_LOCATION)->SaveEntries(u"Location", u"SpecialEvent");
    EndDialog(IDOK);
}
