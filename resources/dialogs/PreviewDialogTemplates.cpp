/*
 * Lays out two fixed-size dialogs as data tables, one for PDF page settings and one for a zoom
 * percentage. Each function builds its table on the first call, keeps it for the rest of the run
 * and returns a reference to that one copy. The last lines name both functions to the registration
 * macro. Positions and sizes are in dialog units, so they scale with the font named in the table.
 */
#include "resources/dialogs/PreviewDialogTemplates.h"

#include "platform/afx/MessageBox.h"

const DialogTemplate& PdfSettingsDialogTemplate()
{
    // Each number edit is followed by its spin, placed at the edit's right edge: the scale edit
    // starts at 14 and is 70 wide, so its spin sits at 84. Move or widen one and the other has to
    // follow. Group on Portrait opens the radio set and Group on the paper size combo ends it,
    // which keeps the two orientations exclusive. The combo's height of 60 counts its drop-down
    // list, so it may exceed the 40-high group box.
    static const DialogTemplate t{
        IDD_PDF_SETTINGS,
        "PDF Settings",
        220,
        156,
        "MS Shell Dlg",
        8,
        0,
        {
            {IDC_PDF_LAYOUT_GROUP, DlgCtrl::GroupBox, "Layout", 7, 7, 100, 40},
            {IDC_PDF_PORTRAIT, DlgCtrl::RadioButton, "Portrait", 14, 19, 86, 10, DlgStyle::Group},
            {IDC_PDF_LANDSCAPE, DlgCtrl::RadioButton, "Landscape", 14, 32, 86, 10},
            {IDC_PDF_PAPER_GROUP, DlgCtrl::GroupBox, "Paper size", 113, 7, 100, 40},
            {IDC_PDF_PAPER_SIZE, DlgCtrl::ComboBox, "", 120, 21, 86, 60, DlgStyle::Group},
            {IDC_PDF_SCALE_GROUP, DlgCtrl::GroupBox, "Scale (%)", 7, 52, 100, 32},
            {IDC_PDF_SCALE, DlgCtrl::Edit, "", 14, 65, 70, 13, DlgStyle::Group | DlgStyle::Number},
            {IDC_PDF_SCALE_SPIN, DlgCtrl::Spin, "", 84, 65, 11, 13},
            {IDC_PDF_MARGINS_GROUP, DlgCtrl::GroupBox, "Margins (millimeters)", 113, 52, 100, 76},
            {IDC_STATIC, DlgCtrl::LText, "Top", 120, 67, 36, 8},
            {IDC_PDF_MARGIN_TOP, DlgCtrl::Edit, "", 158, 65, 36, 13, DlgStyle::Group | DlgStyle::Number},
            {IDC_PDF_TOP_SPIN, DlgCtrl::Spin, "", 194, 65, 11, 13},
            {IDC_STATIC, DlgCtrl::LText, "Bottom", 120, 82, 36, 8},
            {IDC_PDF_MARGIN_BOTTOM, DlgCtrl::Edit, "", 158, 80, 36, 13, DlgStyle::Number},
            {IDC_PDF_BOTTOM_SPIN, DlgCtrl::Spin, "", 194, 80, 11, 13},
            {IDC_STATIC, DlgCtrl::LText, "Left", 120, 97, 36, 8},
            {IDC_PDF_MARGIN_LEFT, DlgCtrl::Edit, "", 158, 95, 36, 13, DlgStyle::Number},
            {IDC_PDF_LEFT_SPIN, DlgCtrl::Spin, "", 194, 95, 11, 13},
            {IDC_STATIC, DlgCtrl::LText, "Right", 120, 112, 36, 8},
            {IDC_PDF_MARGIN_RIGHT, DlgCtrl::Edit, "", 158, 110, 36, 13, DlgStyle::Number},
            {IDC_PDF_RIGHT_SPIN, DlgCtrl::Spin, "", 194, 110, 11, 13},
            {IDC_PDF_OPTIONS_GROUP, DlgCtrl::GroupBox, "Options", 7, 89, 100, 39},
            {IDC_PDF_BACKGROUND, DlgCtrl::CheckBox, "Background graphics", 14, 104, 90, 10, DlgStyle::Group},
            {IDC_PDF_EXPORT, DlgCtrl::PushButton, "Export", 7, 135, 50, 14, DlgStyle::Group},
            {IDOK, DlgCtrl::DefPushButton, "OK", 109, 135, 50, 14},
            {IDCANCEL, DlgCtrl::PushButton, "Cancel", 163, 135, 50, 14},
        },
    };
    return t;
}

const DialogTemplate& CustomZoomDialogTemplate()
{
    // Number keeps letters from being typed but sets no range, so limits on the percentage have to
    // come from the code that reads the field. The edit ends at 80 + 44 = 124, where its spin
    // begins.
    static const DialogTemplate t{
        IDD_CUSTOM_ZOOM,
        "Custom Zoom",
        150,
        62,
        "MS Shell Dlg",
        8,
        0,
        {
            {IDC_ZOOM_GROUP, DlgCtrl::GroupBox, "", 7, 4, 136, 32},
            {IDC_STATIC, DlgCtrl::LText, "Percentage zoom:", 14, 17, 64, 8},
            {IDC_ZOOM_PERCENT, DlgCtrl::Edit, "", 80, 15, 44, 13, DlgStyle::Group | DlgStyle::Number},
            {IDC_ZOOM_SPIN, DlgCtrl::Spin, "", 124, 15, 11, 13},
            {IDOK, DlgCtrl::DefPushButton, "OK", 39, 42, 50, 14, DlgStyle::Group},
            {IDCANCEL, DlgCtrl::PushButton, "Cancel", 93, 42, 50, 14},
        },
    };
    return t;
}

REGISTER_DIALOG_TEMPLATE(PdfSettingsDialogTemplate);
REGISTER_DIALOG_TEMPLATE(CustomZoomDialogTemplate);
