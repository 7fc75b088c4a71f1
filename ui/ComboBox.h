#pragma once
// The combo box with the calls of the classic list control: items with item data, sorted insertion,
// selection by index, and the CB_ERR answers. Every combo box class of the program derives from it.
#include "platform/afx/String.h"
#include "platform/afx/Types.h"
#include "platform/os/WindowMessages.h"
#include "ui/SortedLists.h"

#include <QComboBox>

inline constexpr int CB_ERR = -1;

class CComboBox : public QComboBox
{
public:
    explicit CComboBox(QWidget* parent = nullptr);

    // Sorted boxes keep new items in collation order (without regard to case), also those added
    // through QComboBox's own calls; InsertString still puts an item where it is told.
    void SetSorted(bool sorted) { SetComboBoxSorted(*this, sorted); }
    bool IsSorted() const { return IsComboBoxSorted(*this); }

    int AddString(const CString& text);
    int InsertString(int index, const CString& text);
    // Returns the number of items left, CB_ERR for an index outside the list.
    int DeleteString(int index);
    void ResetContent();
    int GetCount() const { return count(); }
    int GetCurSel() const { return currentIndex(); }
    // -1 clears the selection; CB_ERR for an index outside the list.
    int SetCurSel(int index);
    CString GetLBText(int index) const;
    int GetLBTextLen(int index) const;
    int SetItemData(int index, DWORD_PTR data);
    DWORD_PTR GetItemData(int index) const;
    // The first item from after `start` (-1 = from the top) whose text equals the text, without
    // regard to case; CB_ERR when none.
    int FindStringExact(int start, const CString& text) const;
    // The first item carrying this item data; CB_ERR when none.
    int FindItemData(DWORD_PTR data) const;
    // Sorts the items by their texts; each keeps its item data, and the selected item stays selected.
    void SortItems();
    CString GetWindowText() const;
    void SetWindowText(const CString& text);
    void LimitText(int maxChars);
    int GetItemHeight() const;

    // The item data as a numeric value in the role every combo box of the program uses.
    static constexpr int ItemDataRole = Qt::UserRole + 100;

};
