#pragma once
// The font picker, in the look of the run.
#include "platform/afx/String.h"
#include "platform/afx/Types.h"
#include "ui/DarkModeBase.h"

#include <QFontDialog>

namespace DarkModeTools {

class CDarkModeFontDialog : public QFontDialog, public CDarkModeBase
{
public:
    explicit CDarkModeFontDialog(const QFont* initial = nullptr, QWidget* parent = nullptr);
    INT_PTR DoModal();
    QFont GetChosenFont() const { return currentFont(); }
    CString GetFaceName() const;
    // Tenths of a point, as the font picker reports it.
    int GetSize() const;
    BOOL IsBold() const;
    BOOL IsItalic() const;
};

}  // namespace DarkModeTools
