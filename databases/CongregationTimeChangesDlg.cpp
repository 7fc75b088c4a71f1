/*
 * Edits the meeting time changes held in m_changes, with UpdateData moving values between that
 * record and the controls through DoDataExchange. OnInitDialog fills the lists before it loads the
 * record. A click on the no-changes box or a new number then reads the controls back and lets
 * UpdateControls grey out what does not apply. Those reads already alter m_changes, so its content
 * counts only after the dialog ends with IDOK.
 */
#include "databases/CongregationTimeChangesDlg.h"

#include "platform/afx/MessageBox.h"
#include "resources/dialogs/CongregationManagerTemplates.h"
#include "ui/DarkModeDateTimeCtrl.h"
#include "ui/MessageRouting.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QLocale>

namespace {

// On save a time-only field goes through ToMeetingTime together with the old value, while a date
// field is taken as read. A control that is missing or of another type leaves the value untouched.
void ExchangeTimeChangeValue(CDataExchange* pDX, int id, COleDateTime& value, bool timeOnly)
{
    auto* picker = dynamic_cast<DarkModeTools::CDarkModeDateTimeCtrl*>(pDX->PrepareCtrl(id));
    if (!picker)
        return;
    if (!pDX->m_bSaveAndValidate) {
        picker->SetTime(value);
        return;
    }
    COleDateTime read;
    picker->GetTime(read);
    value = timeOnly ? ToMeetingTime(read, value) : read;
}

}  // namespace

CCongregationTimeChangesDlg::CCongregationTimeChangesDlg(QWidget* parent)
    : CDarkModeDialogEx(TimeChangesDialogTemplate(), parent)
{
    SetHelpTopic(u"hlvn-congdb-times-manager.html");
    m_messageMap.OnCommand(IDC_TC_NO_CHANGES, [this] { OnChoiceChanged(); });
    m_messageMap.OnControl(CBN_SELCHANGE, IDC_TC_NUMBER, [this] { OnChoiceChanged(); });
    m_messageMap.OnCommand(IDC_TC_HELP, [this] { OnHelp(); });
}

BOOL CCongregationTimeChangesDlg::OnInitDialog()
{
    CDarkModeDialogEx::OnInitDialog();
    if (auto* number = GetDlgItemAs<QComboBox>(IDC_TC_NUMBER))
        number->addItems({QStringLiteral("2"), QStringLiteral("3"), QStringLiteral("4"), QStringLiteral("5")});
    // Each row owns three consecutive ids from IDC_TC_ROW1: part 1 is the months list and part 2
    // the time. Row index 2 thus has its months at +7 and its time at +8. List index 0 stands for
    // 1 month, index 35 for 36.
    for (int row = 0; row < 5; ++row) {
        if (auto* months = GetDlgItemAs<QComboBox>(IDC_TC_ROW1 + 3 * row + 1))
            for (int m = 1; m <= 36; ++m)
                months->addItem(QString::number(m));
    }
    for (int id : {IDC_TC_CURRENT_TIME, IDC_TC_ROW1 + 2, IDC_TC_ROW1 + 5, IDC_TC_ROW1 + 8, IDC_TC_ROW1 + 11,
                   IDC_TC_ROW1 + 14}) {
        if (auto* picker = GetDlgItemAs<DarkModeTools::CDarkModeDateTimeCtrl>(id)) {
            picker->setCalendarPopup(false);
            picker->SetFormat(u"H:mm");
        }
    }
    if (auto* date = GetDlgItemAs<DarkModeTools::CDarkModeDateTimeCtrl>(IDC_TC_VALID_FROM))
        date->setDisplayFormat(QLocale().dateFormat(QLocale::LongFormat));
    // The lists must have their entries by now, since an index cannot be selected in an empty
    // list. UpdateControls comes last because it works from m_changes.
    UpdateData(FALSE);
    UpdateControls();
    return TRUE;
}

void CCongregationTimeChangesDlg::DoDataExchange(CDataExchange* pDX)
{
    DDX_Check(pDX, IDC_TC_NO_CHANGES, m_changes.m_nNoChanges);
    DDX_CBIndex(pDX, IDC_TC_NUMBER, m_changes.m_nNumberIndex);
    ExchangeTimeChangeValue(pDX, IDC_TC_CURRENT_TIME, m_changes.m_dtCurrentMeetingTime, true);
    ExchangeTimeChangeValue(pDX, IDC_TC_VALID_FROM, m_changes.m_dtValidFrom, false);
    for (int row = 0; row < 5; ++row) {
        DDX_CBIndex(pDX, IDC_TC_ROW1 + 3 * row + 1, m_changes.m_nMonthsIndex[static_cast<size_t>(row)]);
        ExchangeTimeChangeValue(pDX, IDC_TC_ROW1 + 3 * row + 2, m_changes.m_dtNewMeetingTime[static_cast<size_t>(row)], true);
    }
}

void CCongregationTimeChangesDlg::UpdateControls()
{
    const bool changes = !m_changes.m_nNoChanges;
    for (int id : {IDC_TC_NUMBER, IDC_TC_CURRENT_TIME, IDC_TC_VALID_FROM})
        if (QWidget* w = GetDlgItem(id))
            w->setEnabled(changes);
    // Labels share IDC_STATIC or have no id, so they are found by walking the direct children; a
    // child without the id property also reads as 0.
    for (QWidget* child : GetClientArea()->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly)) {
        const int id = child->property(CONTROL_ID_PROPERTY).toInt();
        if (id == IDC_STATIC || id == 0)
            child->setEnabled(changes);
    }
    for (int row = 1; row <= 5; ++row) {
        // IsTimeChangeRowEnabled counts rows from 1, whereas the ids count from 0, hence the row -
        // 1 below.
        const bool enabled = IsTimeChangeRowEnabled(m_changes, row);
        for (int part = 0; part < 3; ++part)
            if (QWidget* w = GetDlgItem(IDC_TC_ROW1 + 3 * (row - 1) + part))
                w->setEnabled(enabled);
    }
}

void CCongregationTimeChangesDlg::OnChoiceChanged()
{
    // The read must come first: UpdateControls looks at m_changes, not at the controls, and would
    // otherwise apply the previous choice.
    UpdateData(TRUE);
    UpdateControls();
}

void CCongregationTimeChangesDlg::OnOK()
{
    UpdateData(TRUE);
    EndDialog(IDOK);
}
