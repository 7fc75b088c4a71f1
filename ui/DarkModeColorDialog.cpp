/*
 * Runs Qt's own colour dialog modally for callers that speak COLORREF and IDOK or IDCANCEL.
 */
#include "ui/DarkModeColorDialog.h"

#include "platform/afx/MessageBox.h"
#include "ui/DarkModeTools.h"

namespace DarkModeTools {

CDarkModeColorDialog::CDarkModeColorDialog(COLORREF initial, DWORD, QWidget* parent) : QColorDialog(parent)
{
    setOption(QColorDialog::DontUseNativeDialog, true);
    setCurrentColor(ToQColor(initial));
    ApplyLookToWindow(this, m_bDarkMode);
}

INT_PTR CDarkModeColorDialog::DoModal()
{
    return exec() == QDialog::Accepted ? IDOK : IDCANCEL;
}

COLORREF CDarkModeColorDialog::GetColor() const
{
    // selectedColor() is valid only after acceptance; otherwise the colour shown at present is
    // returned.
    return FromQColor(selectedColor().isValid() ? selectedColor() : currentColor());
}

}  // namespace DarkModeTools
