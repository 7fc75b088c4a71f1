#include "ui/DarkModeFontDialog.h"

#include "platform/afx/MessageBox.h"
#include "ui/DarkModeTools.h"

#include <QFontDatabase>

#include <climits>
#include <cstdlib>

namespace DarkModeTools {

namespace {

// The picker finds a font's style by name, and a font given by weight and slant alone is called
// "Normal" or "Italic", which many families name otherwise ("Book", "Oblique"): a name it does not
// find makes it take the first style of its list. Name the family's own style of that weight, slant
// and width instead.
QFont WithInstalledStyle(QFont font)
{
    if (!font.styleName().isEmpty())
        return font;
    const QString family = font.family();
    const int wantedStretch = font.stretch() == QFont::AnyStretch ? QFont::Unstretched : font.stretch();
    QString best;
    int bestDistance = INT_MAX;
    for (const QString& style : QFontDatabase::styles(family)) {
        const QFont candidate = QFontDatabase::font(family, style, 12);
        if (candidate.italic() != font.italic())
            continue;
        const int stretch = candidate.stretch() == QFont::AnyStretch ? QFont::Unstretched : candidate.stretch();
        const int distance = std::abs(candidate.weight() - font.weight()) * 1000 + std::abs(stretch - wantedStretch);
        if (distance < bestDistance) {
            best = style;
            bestDistance = distance;
        }
    }
    if (!best.isEmpty())
        font.setStyleName(best);
    return font;
}

}  // namespace

CDarkModeFontDialog::CDarkModeFontDialog(const QFont* initial, QWidget* parent) : QFontDialog(parent)
{
    setOption(QFontDialog::DontUseNativeDialog, true);
    if (initial != nullptr) {
        setCurrentFont(WithInstalledStyle(*initial));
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
