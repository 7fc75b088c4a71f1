#pragma once
// Controls in the program language: right-to-left text in the edit, combo and list controls of a
// dialog for Arabic, and combo items taken from the labels files.
#include "platform/afx/String.h"

class QComboBox;
class QWidget;

// Does nothing unless the dialog is given and the program language is Arabic (29). Then every
// direct child control that is a combo box, an edit or a list box reads right to left, right
// aligned. Nested children are left as they are.
void ApplyRightToLeftLayout(QWidget* dialog);
// The same for a given language (what the first one calls with the program language).
void ApplyRightToLeftLayout(QWidget* dialog, int programLanguage);

// Adds the label of the section and key ("<ERROR>" when missing) as a new item; returns its index
// (the sorted place in a sorted box), -1 for a null box.
int AddLabelToCombo(QComboBox* combo, const CString& section, const CString& key);
