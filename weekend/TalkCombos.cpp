/*
 * Creates the talk category combo and fills it with category names whose item data is the
 * program's category index.
 */
#include "weekend/TalkCombos.h"

#include "databases/core/PublicTalkTitles.h"
#include "ui/ComboBox.h"
#include "weekend/core/PublicTalksDatabase.h"

void FillTalkCategoryCombo(CComboBox& combo, bool allCategories)
{
    PublicTalkCategoryList categories;
    LoadPublicTalkCategories(categories);
    combo.ResetContent();
    for (const auto& [code, name] : categories) {
        const int index = TalkCategoryIndexOf(code);
        if (index < 0)
            continue;  // a code the program does not know cannot be filtered by
        combo.SetItemData(combo.AddString(name), static_cast<DWORD_PTR>(index));
    }
    // Added last at row 0, because InsertString does not sort and so keeps the blank entry on top.
    if (allCategories)
        combo.SetItemData(combo.InsertString(0, CString()), kAllTalkCategories);
}

QWidget* CreateTalkComboControl(const DialogControlTemplate& control, QWidget* parent)
{
    if (control.kind != DlgCtrl::ComboBox)
        return nullptr;
    auto* combo = new CComboBox(parent);
    // Sorting follows the template's style flag.
    combo->SetSorted((control.style & DlgStyle::Sort) != 0);
    return combo;
}

