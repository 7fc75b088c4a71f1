/*
 * Ties the editor's two check lists to the stored assignment masks and to the names list. Attach
 * must come first, since it finds the controls and registers the handlers; the fill methods then
 * give each item its bit and its tick. EnableAssignmentLists records the focus row, which the
 * check handlers pass to the refresh callback and the selection handlers use to find the date
 * whose holders they look up.
 */
#include "rota/editor/MeetingAssignmentListsPane.h"

#include "platform/afx/MessageBox.h"
#include "platform/com/ComError.h"
#include "platform/os/WindowMessages.h"
#include "resources/dialogs/DutyRotaTemplates.h"
#include "rota/editor/core/DutyRota.h"
#include "services/DataFolders.h"
#include "services/HalvornApp.h"
#include "services/ToolsAccess.h"
#include "ui/DarkModeCheckListBox.h"
#include "ui/DarkModeDialogEx.h"

#include <QListWidget>

void CMeetingAssignmentListsPane::Attach(DarkModeTools::CDarkModeDialogEx& editor, const CDutyRota& rota)
{
    m_pRota = &rota;
    m_pMidweek = editor.GetDlgItemAs<DarkModeTools::CDarkModeCheckListBox>(IDC_REPORT_MIDWEEK_ASSIGNMENTS);
    m_pWeekend = editor.GetDlgItemAs<DarkModeTools::CDarkModeCheckListBox>(IDC_REPORT_WEEKEND_ASSIGNMENTS);
    m_pMidweekLabel = editor.GetDlgItem(IDC_REPORT_MIDWEEK_LABEL);
    m_pWeekendLabel = editor.GetDlgItem(IDC_REPORT_WEEKEND_LABEL);
    m_pNames = editor.GetDlgItemAs<QListWidget>(IDC_REPORT_NOT_AVAILABLE);
    // The handlers capture this object's address, so the pane must stay in place for as long as
    // the editor's map can call them.
    CMessageMap& map = editor.GetMessageMap();
    map.OnControl(CLBN_CHKCHANGE, IDC_REPORT_MIDWEEK_ASSIGNMENTS, [this] { OnMidweekAssignmentCheckChange(); });
    map.OnControl(CLBN_CHKCHANGE, IDC_REPORT_WEEKEND_ASSIGNMENTS, [this] { OnWeekendAssignmentCheckChange(); });
    map.OnControl(LBN_SELCHANGE, IDC_REPORT_MIDWEEK_ASSIGNMENTS, [this] { OnMidweekAssignmentSelChange(); });
    map.OnControl(LBN_SELCHANGE, IDC_REPORT_WEEKEND_ASSIGNMENTS, [this] { OnWeekendAssignmentSelChange(); });
}

void CMeetingAssignmentListsPane::Fill(DarkModeTools::CDarkModeCheckListBox* list,
                                       const std::vector<MeetingAssignmentEntry>& entries, int mask)
{
    if (!list)
        return;
    list->ResetContent();
    for (const MeetingAssignmentEntry& entry : entries) {
        const int item = list->AddString(entry.text);
        list->SetItemData(item, static_cast<DWORD_PTR>(entry.bit));
        // An entry is ticked when its bit is in the mask: a mask of 5 ticks the entries with bits
        // 1 and 4 and leaves the one with bit 2 unticked.
        list->SetCheck(item, (mask & entry.bit) != 0 ? 1 : 0);
    }
}

void CMeetingAssignmentListsPane::FillMidweekAssignmentList()
{
    Fill(m_pMidweek, MidweekAssignmentEntries(), GetMidweekAssignmentMask());
}

void CMeetingAssignmentListsPane::FillWeekendAssignmentList()
{
    Fill(m_pWeekend, WeekendAssignmentEntries(), GetWeekendAssignmentMask());
}

void CMeetingAssignmentListsPane::EnableAssignmentLists(int row)
{
    // A negative row returns before m_nRow is changed, so the last real row stays the current one
    // and the lists keep their enabled state.
    if (row < 0 || !m_pRota)
        return;
    m_nRow = row;
    const int kind = m_pRota->GetRowKind(row);
    // The date is tested only for a special event row; for other kinds the flag is false without a
    // lookup.
    const bool coWeek = kind == RowSpecialEventMeeting && IsCircuitOverseerDate(m_pRota->GetRowDate(row));
    const AssignmentListsEnabled enabled = EnabledAssignmentLists(row, kind, coWeek);
    for (QWidget* w : {static_cast<QWidget*>(m_pMidweek), m_pMidweekLabel})
        if (w)
            w->setEnabled(enabled.midweek);
    for (QWidget* w : {static_cast<QWidget*>(m_pWeekend), m_pWeekendLabel})
        if (w)
            w->setEnabled(enabled.weekend);
}

// Reverses Fill by joining the bits of the ticked items: ticks on bits 1 and 4 give 5. A null list
// or one without ticks gives 0.
int CMeetingAssignmentListsPane::CheckedMask(const DarkModeTools::CDarkModeCheckListBox* list) const
{
    int mask = 0;
    if (list)
        for (int i = 0; i < list->GetCount(); ++i)
            if (list->GetCheck(i) == 1)
                mask |= static_cast<int>(list->GetItemData(i));
    return mask;
}

void CMeetingAssignmentListsPane::OnMidweekAssignmentCheckChange()
{
    // The mask is saved before the callback runs, so a refresh that reads the stored mask finds
    // the new value.
    SaveMidweekAssignmentMask(CheckedMask(m_pMidweek));
    if (m_refreshNotAvailable)
        m_refreshNotAvailable(m_nRow);
}

void CMeetingAssignmentListsPane::OnWeekendAssignmentCheckChange()
{
    SaveWeekendAssignmentMask(CheckedMask(m_pWeekend));
    if (m_refreshNotAvailable)
        m_refreshNotAvailable(m_nRow);
}

void CMeetingAssignmentListsPane::OnMidweekAssignmentSelChange() { SelectHolders(m_pMidweek, false); }
void CMeetingAssignmentListsPane::OnWeekendAssignmentSelChange() { SelectHolders(m_pWeekend, true); }

// Shared by both lists. The old selection is cleared before the entry is tested, so moving to an
// unticked entry, or to none, leaves no name selected.
void CMeetingAssignmentListsPane::SelectHolders(const DarkModeTools::CDarkModeCheckListBox* list, bool weekend)
{
    if (!list || !m_pRota)
        return;
    const int current = list->GetCurSel();
    if (m_pNames)
        m_pNames->clearSelection();
    if (current < 0 || list->GetCheck(current) != 1)
        return;
    CHalvornApp* app = AfxGetHalvornApp();
    if (!app)
        return;
    CStringArray names;
    const int bit = static_cast<int>(list->GetItemData(current));
    const COleDateTime date = m_pRota->GetRowDate(m_nRow);
    try {
        // The two meetings use different library calls, both with the row's date and the entry's
        // bit; the flag must match the list that was passed in.
        if (weekend)
            ToolsGetNamesForDateAlt(app->m_pToolsLibrary, date, GetAssignHistoryPath(), bit, names);
        else
            ToolsGetNamesForDate(app->m_pToolsLibrary, date, GetAssignHistoryPath(), bit, names);
    } catch (const _com_error& e) {
        // A failed lookup is shown to the user, and the names list keeps the cleared selection
        // from above.
        AfxMessageBox(e.ErrorMessage().ToQString(), MB_ICONERROR);
        return;
    }
    if (!m_pNames)
        return;
    for (INT_PTR i = 0; i < names.GetSize(); ++i) {
        const QString name = names[i].ToQString();
        for (int n = 0; n < m_pNames->count(); ++n) {
            // An entry may carry its part beside the name: the name alone is kept with it.
            const QVariant kept = m_pNames->item(n)->data(Qt::UserRole);
            const QString entry = kept.isValid() ? kept.toString() : m_pNames->item(n)->text();
            if (entry.compare(name, Qt::CaseInsensitive) == 0) {
                m_pNames->item(n)->setSelected(true);
                // Each returned name selects at most one entry, the first that matches without
                // regard to case; a name that is not in the list is passed over.
                break;
            }
        }
    }
}
