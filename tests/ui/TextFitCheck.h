#pragma once
// What a user would see cut in a window: a label, button, check box, tab or group-box title whose
// text does not fit its control, or a control that lies (partly) outside its window.
#include <QStringList>

class QWidget;

// One line per fault ("label 'Monthly Wor…' needs 96 px, has 70"); empty when everything fits.
// `window` is the window whose rectangle the controls must lie in.
QStringList FindCutTexts(QWidget* window);
