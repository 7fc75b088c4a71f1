#include "ui/DarkModeFontDialog.h"

#include "platform/afx/MessageBox.h"
#include "ui/DarkModeTools.h"

namespace DarkModeTools {

CDarkModeFontDialog::CDarkModeFontDialog(const QFont* initial, QWidget* parent) : QFontDialog(parent)
{
    setOption(QFontDialog::DontUseNativeDialog, true);
    if (initial != nullptr) {
        setCurrentFont(*initial);
    }
    ApplyLookToWindow(this, m_bDarkMode);
}

INT_PTR CDarkModeFontDialog::DoModal()
{
    return exec() == QDialog::Accepted ? IDOK : IDCANCEL;
}

CString CDarkModeFontDialog::GetFaceName() const
{
    return CString(currentFont().family());
}

int CDarkModeFontDialog::GetSize() const
{
    return static_cast<int>(currentFont().pointSizeF() * 10.0 + 0.5);
}

BOOL CDarkModeFontDialog::IsBold() const
{
    return currentFont().weight() >= QFont::Bold ? TRUE : FALSE;
}

BOOL CDarkModeFontDialog::IsItalic() const
{
    return currentFont().italic() ? TRUE : FALSE;
}

}  // namespace DarkModeTools
