#pragma once
// A drop-down list whose chosen items show bold in one of two colours: by item data looked up in a
// highlight map, or (data-word mode) by a 1 in the data's low or high word.
#include "ui/ComboBox.h"
#include "ui/DarkModeBase.h"

#include <map>

class CMyComboBox : public CComboBox, public DarkModeTools::CDarkModeBase
{
public:
    explicit CMyComboBox(QWidget* parent = nullptr);

    // How one item looks: bold with a colour, or plain (colour 0 then means the normal text colour).
    struct ItemLook
    {
        bool bold = false;
        COLORREF colour = 0;
    };
    ItemLook GetItemLook(DWORD_PTR data) const;
    // False in data-word mode or without a selection; otherwise whether the selected item's data is
    // a key of the highlight map.
    bool IsSelectionHighlighted() const;
    // The height of every item: the height of "1000" in the bold font.
    int GetBoldItemHeight() const;

    // Set by the owner before the list is shown.
    bool m_bMode = false;  // false: map mode, true: data-word mode
    COLORREF m_crMapFalse = 0x02FF0000;
    COLORREF m_crMapTrue = 0x020000FF;
    COLORREF m_crLowWord = 0x02FF0000;
    COLORREF m_crHighWord = 0x020000FF;
    std::map<int, bool> m_mapHighlight;

protected:
    void paintEvent(QPaintEvent* event) override;
};
