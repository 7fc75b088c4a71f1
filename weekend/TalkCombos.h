#pragma once
// The drop-down lists the talk windows share: the talk categories of the titles file, and the
// program's combo box for every drop-down list of their templates.
#include "resources/dialogs/DialogTemplateTypes.h"

class CComboBox;
class QWidget;

// Fills a category combo from the titles file: each name with its category index as item data,
// and with allCategories an empty first entry with item data 11.
void FillTalkCategoryCombo(CComboBox& combo, bool allCategories);

// The program's combo box (item data, sorted when the template says so) for a drop-down list;
// null for any other control.
QWidget* CreateTalkComboControl(const DialogControlTemplate& control, QWidget* parent);
