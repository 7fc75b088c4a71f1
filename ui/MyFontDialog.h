#pragma once
// The font picker without the strikeout option.
#include "ui/DarkModeFontDialog.h"

class CMyFontDialog : public DarkModeTools::CDarkModeFontDialog
{
public:
    explicit CMyFontDialog(const QFont* initial = nullptr, QWidget* parent = nullptr);

    // The strikeout check box of the picker (disabled), or null.
    QWidget* GetStrikeoutControl() const;
};
