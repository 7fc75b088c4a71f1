#pragma once
// The colour picker, in the look of the run.
#include "platform/afx/Types.h"
#include "ui/DarkModeBase.h"

#include <QColorDialog>

namespace DarkModeTools {

class CDarkModeColorDialog : public QColorDialog, public CDarkModeBase
{
public:
    explicit CDarkModeColorDialog(COLORREF initial = 0, DWORD flags = 0, QWidget* parent = nullptr);
    INT_PTR DoModal();
    COLORREF GetColor() const;
};

}  // namespace DarkModeTools
