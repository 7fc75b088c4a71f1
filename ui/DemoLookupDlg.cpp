/*
 * Fills a list with the lines that BuildHistoryLookupLines makes from the dialog's input. The
 * public members are references into m_input, so what the opener writes through them is what
 * OnInitDialog reads; it has to be set before the dialog initialises, as the list is filled once.
 */
#include "ui/DemoLookupDlg.h"

#include "resources/dialogs/MidweekAssignDialogTemplates.h"
#include "ui/FontStyleListBox.h"


CDemoLookupDlg::CDemoLookupDlg(QWidget* parent)
    : CResizingDialog(CString(u"PickerLookup"), IDD_DEMO_LOOKUP, parent, false, true),
      m_dtReference(m_input.reference),
      m_dates(m_input.dates),
      m_bDatesMode(m_input.datesMode),
      m_mapEntries(m_input.mapEntries),
      m_bMapMode(m_input.mapMode),
      m_bRecordMode(m_input.recordMode),
      m_recordEntries(m_input.recordEntries),
      m_listEntries(m_input.listEntries),
      m_bListMode(m_input.listMode)
{
}

QWidget* CDemoLookupDlg::CreateControl(const DialogControlTemplate& control, QWidget* parent)
{
    if (control.id == IDC_LOOKUP_LIST)
        return new CFontStyleListBox(parent);
    return CResizingDialog::CreateControl(control, parent);
}

BOOL CDemoLookupDlg::OnInitDialog()
{
    CResizingDialog::OnInitDialog();
    // This finds the list because CreateControl made it as a CFontStyleListBox; with none, the
    // dialog still opens, without lines.
    auto* list = GetDlgItemAs<CFontStyleListBox>(IDC_LOOKUP_LIST);
    if (list == nullptr) {
        return TRUE;
    }
    if (IsDarkModeObject()) {
        // The same values as DarkTextColour and DarkControlBackgroundColour, written out here, so
        // a palette change must be repeated.
        list->SetTextColour(0xF5F5F5);
        list->SetBackgroundColour(0x333333);
    }
    // Lines after the reference date carry item data 1, which the list draws bold.
    for (const HistoryLookupLine& line : BuildHistoryLookupLines(m_input)) {
        list->SetItemData(list->AddString(line.text.ToQString()), line.bold ? 1 : 0);
    }
    return TRUE;
}

#include "moc_DemoLookupDlg.cpp"
