#pragma once
// A combo box that draws dotted separator lines under chosen items of its drop-down list.
#include "ui/ComboBox.h"

#include <vector>

class CSeparatorComboBox : public CComboBox
{
public:
    explicit CSeparatorComboBox(QWidget* parent = nullptr);

    // A line under this item; a negative value counts from the end (p stands for p - 1 + count).
    // The first separator makes every list item 3 pixels taller.
    void AddSeparator(int item);
    const std::vector<int>& GetSeparators() const { return m_separators; }
    // Whether a line is drawn under the item (never under the last one).
    bool HasSeparatorAfter(int item) const;
    int GetExtraItemHeight() const { return m_nExtraHeight; }

    // The drawing settings.
    int m_nHorizontalMargin = 2;
    int m_nVerticalMargin = 2;
    int m_nPenWidth = 1;
    Qt::PenStyle m_penStyle = Qt::DotLine;
    COLORREF m_crPen = 0x404040;

private:
    std::vector<int> m_separators;
    int m_nExtraHeight = 0;
};
