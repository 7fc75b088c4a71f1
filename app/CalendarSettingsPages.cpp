/*
 * Holds the behaviour the calendar pages share: filling the combo boxes, finding the chosen
 * calendar, editing the reminder and checking the page before it is left. A derived page passes
 * its own control ids to the constructor, sets the reminder members and then calls
 * InitReminderControls. From there a change of unit rebuilds the interval list and ends in
 * OnReminderIntervalEdited, which decides whether the sheet's OK is enabled. The calendar list
 * drives the rest: its current row opens the other controls, and its having rows at all sets the
 * sign-in button.
 */
#include "app/CalendarSettingsPages.h"

#include "platform/afx/MessageBox.h"
#include "platform/os/WindowMessages.h"
#include "resources/dialogs/CalendarTemplates.h"
#include "ui/MenuBitmaps.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPixmap>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QSignalBlocker>

using namespace DarkModeTools;

void FillSyncModeCombo(QComboBox* combo)
{
    combo->clear();
    for (UINT id : {510u, 511u, 512u})
        combo->addItem(LoadText(id).ToQString());
}

void FillReminderUnitCombo(QComboBox* combo)
{
    combo->clear();
    for (UINT id = 4076; id <= 4079; ++id)
        combo->addItem(LoadText(id).ToQString());
}

int FillReminderIntervalCombo(QComboBox* combo, int unit)
{
    const int maximum = ReminderIntervalListMax(unit);
    combo->clear();
    for (int n = 1; n <= maximum; ++n)
        combo->addItem(QString::number(n));
    return maximum;
}

CCalendarSettingsPageBase::CCalendarSettingsPageBase(const DialogTemplate& dialogTemplate, int listId, int buttonId,
                                                     int syncModeId)
    : CDarkModeMFCPropertyPage(dialogTemplate), m_nListId(listId), m_nButtonId(buttonId), m_nSyncModeId(syncModeId)
{
    SetHelpTopic(u"hlvn-options-calendars.html");
    m_messageMap.OnControl(CBN_SELCHANGE, IDC_CAL_REMINDER_UNIT, [this] { OnReminderUnitChanged(); });
    m_messageMap.OnControl(CBN_EDITCHANGE, IDC_CAL_REMINDER_INTERVAL, [this] { OnReminderIntervalEdited(); });
    m_messageMap.OnCommand(IDC_CAL_SET_REMINDER, [this] {
        UpdateData(TRUE);
        UpdateEnabledState();
    });
}

void CCalendarSettingsPageBase::DoDataExchange(CDataExchange* pDX)
{
    CDarkModeMFCPropertyPage::DoDataExchange(pDX);
    // Only the unit is exchanged here. The interval reaches its member through
    // OnReminderIntervalEdited, so a text that fails the check does not overwrite the last good
    // number.
    DDX_CBIndex(pDX, IDC_CAL_REMINDER_UNIT, m_nReminderUnit);
}

QListWidget* CCalendarSettingsPageBase::GetCalendarList() const { return GetDlgItemAs<QListWidget>(m_nListId); }

bool CCalendarSettingsPageBase::IsCalendarChosen() const
{
    // Rows alone are not enough: a filled list without a current row still counts as no choice.
    const QListWidget* list = GetCalendarList();
    return list && list->count() > 0 && list->currentItem() != nullptr;
}

CString CCalendarSettingsPageBase::GetChosenCalendarName() const
{
    const QListWidget* list = GetCalendarList();
    const QListWidgetItem* item = list ? list->currentItem() : nullptr;
    return item ? CString(item->text()) : CString();
}

int CCalendarSettingsPageBase::GetSyncMode() const
{
    const auto* combo = GetDlgItemAs<QComboBox>(m_nSyncModeId);
    return combo ? combo->currentIndex() : 0;
}

void CCalendarSettingsPageBase::SetSyncMode(int mode)
{
    // With three entries the modes 0 to 2 are taken as they are, while -1 or 3 falls back to entry
    // 0.
    if (auto* combo = GetDlgItemAs<QComboBox>(m_nSyncModeId))
        combo->setCurrentIndex(mode >= 0 && mode < combo->count() ? mode : 0);
}

void CCalendarSettingsPageBase::SelectCalendar(const CString& name, bool firstWhenMissing)
{
    QListWidget* list = GetCalendarList();
    if (!list || list->count() == 0)
        return;
    // Of two rows with the same text the upper one is selected.
    for (int row = 0; row < list->count(); ++row) {
        if (list->item(row)->text() == name.ToQString()) {
            list->setCurrentRow(row);
            return;
        }
    }
    if (firstWhenMissing)
        list->setCurrentRow(0);
    else
        list->setCurrentRow(-1);
}

void CCalendarSettingsPageBase::InitReminderControls()
{
    auto* units = GetDlgItemAs<QComboBox>(IDC_CAL_REMINDER_UNIT);
    auto* interval = GetDlgItemAs<QComboBox>(IDC_CAL_REMINDER_INTERVAL);
    if (!units || !interval)
        return;
    // Filling the boxes changes their selection and text. Without the blockers that could reach
    // OnReminderUnitChanged, which would replace the stored interval by 1 before it is shown.
    const QSignalBlocker blockUnits(units);
    const QSignalBlocker blockInterval(interval);
    FillReminderUnitCombo(units);
    units->setCurrentIndex(m_nReminderUnit >= 0 && m_nReminderUnit < units->count() ? m_nReminderUnit : -1);
    // The pattern keeps out everything but digits, yet lets the box be empty while typing; the
    // range is left to IsReminderIntervalValid. The line edit is the validator's parent and
    // deletes it.
    if (QLineEdit* edit = interval->lineEdit())
        edit->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), edit));
    m_nMaxInterval = FillReminderIntervalCombo(interval, m_nReminderUnit);
    // Written after the filling, which leaves the box on its first entry.
    interval->setEditText(QString::number(m_nReminderInterval));
    m_bIntervalValid = IsReminderIntervalValid(m_nReminderUnit, CString(interval->currentText()));
}

void CCalendarSettingsPageBase::OnReminderUnitChanged()
{
    // Brings the new unit into m_nReminderUnit, on which the list and the check below depend.
    UpdateData(TRUE);
    auto* interval = GetDlgItemAs<QComboBox>(IDC_CAL_REMINDER_INTERVAL);
    if (!interval)
        return;
    {
        const QSignalBlocker block(interval);
        m_nMaxInterval = FillReminderIntervalCombo(interval, m_nReminderUnit);
        // The interval starts again at 1, because a number that suited the old unit may be out of
        // range for the new one.
        m_nReminderInterval = 1;
        interval->setEditText(QStringLiteral("1"));
    }
    // The signals were blocked above, so the check and the state of OK are brought up to date by
    // hand, once.
    OnReminderIntervalEdited();
}

void CCalendarSettingsPageBase::OnReminderIntervalEdited()
{
    const auto* interval = GetDlgItemAs<QComboBox>(IDC_CAL_REMINDER_INTERVAL);
    int value = 0;
    // The member changes only on a valid text: if 5 is followed by a text that fails,
    // m_nReminderInterval stays 5 and OK is disabled until the text passes again.
    m_bIntervalValid = interval && IsReminderIntervalValid(m_nReminderUnit, CString(interval->currentText()), &value);
    if (m_bIntervalValid)
        m_nReminderInterval = value;
    // The button is found by its object name, built from the command id, so this name must stay
    // the same as the one the sheet gives it. If it is not found, nothing is enabled or disabled.
    if (CDarkModeMFCPropertySheet* sheet = GetParentSheet())
        if (auto* ok = sheet->findChild<QPushButton*>(QStringLiteral("PropertySheetButton_%1").arg(IDOK)))
            ok->setEnabled(m_bIntervalValid);
}

void CCalendarSettingsPageBase::UpdateEnabledState()
{
    const bool chosen = IsCalendarChosen();
    // Read from the check box and not from a member, so the result is right even before UpdateData
    // has run.
    const bool reminder = chosen && IsDlgButtonChecked(IDC_CAL_SET_REMINDER) == BST_CHECKED;
    // Direct children are enough: the inner parts of a control, such as a combo box's line edit,
    // follow the state of their parent.
    for (QWidget* child : GetClientArea()->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly)) {
        const int id = GetControlId(child);
        // The mode stays open too, so that a stored mode can be set back to "None" without a calendar.
        if (id == m_nButtonId || id == m_nSyncModeId)
            continue;
        if (id == IDC_CAL_REMINDER_UNIT || id == IDC_CAL_REMINDER_INTERVAL)
            child->setEnabled(reminder);
        else
            child->setEnabled(chosen);
    }
}

void CCalendarSettingsPageBase::UpdateSignInButton(UINT signInText, UINT signOutText)
{
    auto* button = GetDlgItemAs<QAbstractButton>(m_nButtonId);
    const QListWidget* list = GetCalendarList();
    if (!button)
        return;
    // The same test by which the Outlook page's OnSignInOut picks its action, so caption and
    // action agree.
    const bool signedIn = list && list->count() > 0;
    button->setText(LoadText(signedIn ? signOutText : signInText).ToQString());
    button->setIcon(QPixmap::fromImage(LoadPngBitmap(signedIn ? 25028 : 25027)));
    button->update();
}

BOOL CCalendarSettingsPageBase::ValidateSettings()
{
    UpdateData(TRUE);
    // Mode 0 needs no calendar and passes even with an empty list. For other modes a selected row
    // with an empty name is refused like no row.
    if (GetSyncMode() != 0 && (!IsCalendarChosen() || GetChosenCalendarName().IsEmpty())) {
        AfxMessageBox(LoadText(5051).ToQString(), MB_OK | MB_ICONERROR);
        return FALSE;
    }
    return TRUE;
}

BOOL CCalendarSettingsPageBase::OnKillActive()
{
    // A page that is not on screen agrees without a check, so the user is not held up by a message
    // about controls out of view.
    if (!isVisible())
        return TRUE;
    if (!ValidateSettings()) {
        if (QListWidget* list = GetCalendarList())
            list->setFocus();
        return FALSE;
    }
    return TRUE;
}
