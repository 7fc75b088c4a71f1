#pragma once
// A combo box with item images and indents whose drop-down list widens to its widest item; a right
// click on it does nothing.
#include "ui/ComboBox.h"

#include <QIcon>

class CDatesComboBoxEx : public CComboBox
{
public:
    explicit CDatesComboBoxEx(QWidget* parent = nullptr);

    // An item with an image and an indent (in steps of 10 pixels).
    int InsertItem(int index, const CString& text, const QIcon& image = QIcon(), int indent = 0);
    int GetItemIndent(int index) const;
    // The width the drop-down list takes: the widest item (text, indent x 10, twice the image width
    // when the items have images), plus a scroll bar when not all items fit. 0 without items.
    int ComputeDroppedWidth() const;
    int GetDroppedWidth() const { return m_nDroppedWidth; }

    void showPopup() override;

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    int m_nDroppedWidth = 0;
};
