#pragma once
// A list box whose items draw plain or bold by their item data: 1 bold, 0 or any other value plain.
#include "platform/afx/Types.h"

#include <QListWidget>

class CFontStyleListBox : public QListWidget
{
public:
    explicit CFontStyleListBox(QWidget* parent = nullptr);

    int AddString(const QString& text);
    void SetItemData(int index, DWORD_PTR data);
    DWORD_PTR GetItemData(int index) const;
    void SetTextColour(COLORREF colour);
    void SetBackgroundColour(COLORREF colour);
    COLORREF GetTextColour() const { return m_crText; }
    COLORREF GetBackgroundColour() const { return m_crBackground; }

private:
    COLORREF m_crText;
    COLORREF m_crBackground;
};
