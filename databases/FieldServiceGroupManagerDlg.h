#pragma once
// "Field Service Group Manager": groups are created, renamed and deleted and publishers moved
// between them in the window; OK writes it all through the tools library.
#include "databases/core/FieldServiceGroupEdits.h"
#include "ui/DarkModeDialogEx.h"
#include "ui/MenuBitmaps.h"

#include <functional>

class CComboBox;
class QListWidget;

class CFieldServiceGroupManagerDlg : public DarkModeTools::CDarkModeDialogEx
{
    Q_OBJECT

public:
    explicit CFieldServiceGroupManagerDlg(QWidget* parent = nullptr);

    // Selected in the left list when listed (set before DoModal).
    CString m_strInitialPublisher;

    // Asks for a group name (CEditTextDlg without Insert Date); tests answer it.
    using NamePrompt = std::function<int(QWidget* parent, CString& name)>;
    static void SetNamePrompt(NamePrompt prompt);

    void LoadGroups();
    void FillLeftList();
    void FillRightList();
    void UpdateButtons();
    void AddSelected();
    void RemoveSelected();
    void AddGroup();
    void EditGroup();
    void DeleteGroup();
    const CFieldServiceGroupEdits& GetEdits() const { return m_edits; }
    QListWidget* LeftList() const;
    QListWidget* RightList() const;
    CComboBox* LeftCombo() const;
    CComboBox* RightCombo() const;

protected:
    BOOL OnInitDialog() override;
    void OnOK() override;
    QWidget* CreateControl(const DialogControlTemplate& control, QWidget* parent) override;

private:
    int ComboData(const CComboBox* combo) const;
    CFieldServiceGroupEdits m_edits;
    MenuBitmapCache m_menuBitmaps;
};
