#include "ui/MyFontDialog.h"

#include <QCheckBox>

CMyFontDialog::CMyFontDialog(const QFont* initial, QWidget* parent) : CDarkModeFontDialog(initial, parent)
{
    if (QWidget* strikeout = GetStrikeoutControl()) {
        strikeout->setEnabled(false);
    }
}

QWidget* CMyFontDialog::GetStrikeoutControl() const
{
    // The picker's own check boxes: strikeout is the first of its effects, underline the second.
    const QList<QCheckBox*> boxes = findChildren<QCheckBox*>();
    for (QCheckBox* box : boxes) {
        if (box->text().remove(QLatin1Char('&')).contains(QLatin1String("Strikeout"), Qt::CaseInsensitive)) {
            return box;
        }
    }
    return boxes.isEmpty() ? nullptr : boxes.first();
}
