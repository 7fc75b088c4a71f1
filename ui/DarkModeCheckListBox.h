#pragma once
// A list box whose items carry check boxes; dark items in dark mode.
#include "platform/afx/String.h"
#include "ui/DarkModeBase.h"

#include <QListWidget>

#include <functional>

namespace DarkModeTools {

class CDarkModeCheckListBox : public QListWidget, public CDarkModeBase
{
public:
    explicit CDarkModeCheckListBox(QWidget* parent = nullptr);

    int AddString(const CString& text);
    int InsertString(int index, const CString& text);
    int DeleteString(int index);
    void ResetContent();
    int GetCount() const;
    CString GetText(int index) const;
    // 0 unchecked, 1 checked, 2 indeterminate.
    void SetCheck(int index, int check);
    int GetCheck(int index) const;
    void Enable(int index, BOOL enabled = TRUE);
    BOOL IsEnabled(int index) const;
    void SetItemData(int index, DWORD_PTR data);
    DWORD_PTR GetItemData(int index) const;
    int GetCurSel() const;
    int SetCurSel(int index);

    // Called after the user changed an item's check box (CLBN_CHKCHANGE), with its index.
    std::function<void(int)> m_onCheckChange;

    // The colours an item is drawn with in dark mode: {text, back}.
    struct ItemColours
    {
        COLORREF text;
        COLORREF back;
    };
    static ItemColours DarkItemColours(bool enabled, bool selected);
};

}  // namespace DarkModeTools
