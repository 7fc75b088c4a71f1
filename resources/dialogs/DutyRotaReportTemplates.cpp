#include "resources/dialogs/DutyRotaReportTemplates.h"

#include "platform/afx/MessageBox.h"

const DialogTemplate& InsertDateDialogTemplate()
{
    static const DialogTemplate t{
        IDD_INSERT_DATE,
        "Insert Date",
        183,
        166,
        "MS Shell Dlg",
        8,
        0,
        {
            {29100, DlgCtrl::GroupBox, "Date", 7, 7, 169, 38},
            {IDC_INSERT_DATE_START, DlgCtrl::RadioButton, "Start Date", 14, 22, 50, 10, DlgStyle::Group},
            {IDC_INSERT_DATE_END, DlgCtrl::RadioButton, "End Date", 66, 22, 48, 10},
            {IDC_INSERT_DATE_MEETING, DlgCtrl::RadioButton, "Meeting Date", 116, 22, 56, 10},
            {29101, DlgCtrl::GroupBox, "Format", 7, 50, 169, 92},
            {IDC_INSERT_DATE_FULL_MONTH, DlgCtrl::RadioButton, "Full Month", 14, 63, 155, 10, DlgStyle::Group},
            {IDC_INSERT_DATE_ABBREVIATED, DlgCtrl::RadioButton, "Abbreviated Month", 14, 75, 155, 10},
            {IDC_INSERT_DATE_CUSTOM, DlgCtrl::RadioButton, "Use Custom Date", 14, 87, 155, 10},
            {IDC_INSERT_DATE_FORMATS, DlgCtrl::ComboBox, "", 24, 99, 145, 100, DlgStyle::VScroll | DlgStyle::Group},
            {IDC_INSERT_DATE_FORMAT, DlgCtrl::Edit, "", 24, 114, 145, 12, DlgStyle::Group},
            {IDC_INSERT_DATE_SAMPLE, DlgCtrl::LText, "Sample Date Goes Here", 24, 129, 145, 9, DlgStyle::NoWrap},
            {IDOK, DlgCtrl::DefPushButton, "OK", 72, 147, 50, 14, DlgStyle::Group},
            {IDCANCEL, DlgCtrl::PushButton, "Cancel", 126, 147, 50, 14},
        },
    };
    return t;
}

REGISTER_DIALOG_TEMPLATE(InsertDateDialogTemplate);
