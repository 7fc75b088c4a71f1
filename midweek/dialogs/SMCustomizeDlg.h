#pragma once
// "Our Christian Life and Ministry" / "Customize Lists": the dialog in which the user edits the
// seven customised lists, and the fillers of the drop-down lists that use them. Constructing it
// reads the lists, so windows construct one without showing it to fill their lists.
#include "midweek/dialogs/core/CustomisedLists.h"
#include "ui/DarkModeDialogEx.h"

#include <functional>

class QComboBox;
class QListWidget;

class CSMCustomizeDlg : public DarkModeTools::CDarkModeDialogEx, public CCustomisedLists
{
    Q_OBJECT

public:
    explicit CSMCustomizeDlg(QWidget* parent = nullptr);

    // dateSource answers UWM_GET_DATE (0 start, 1 end, 2 meeting date of the shown week).
    void FillNotesCombo(int language, QComboBox* combo, bool keepText, QObject* dateSource);
    void FillThemesCombo(int language, QComboBox* combo, bool keepText, QObject* dateSource);
    void FillMethodsCombo(int language, QComboBox* combo, bool keepText);
    void FillStudentMethodsCombo(int language, QComboBox* combo);
    void FillMaterialCombo(int language, QComboBox* combo);

    // The text editor of Add and Modify; false when cancelled. Replaceable for tests.
    std::function<bool(CString& text, bool material)> m_editText;

    int GetShownList() const { return m_nSelectedList; }
    QListWidget* GetListBox() const;

protected:
    BOOL OnInitDialog() override;
    void OnOK() override;

private:
    static void FillCombo(QComboBox* combo, const std::vector<CustomListEntry>& entries, bool keepText, int limit);
    static std::array<COleDateTime, 3> AskDates(QObject* dateSource);
    void ShowList(int index);
    void Commit();
    void UpdateButtons();
    void OnRadio();
    void OnAdd();
    void OnModify();
    void OnDelete();
    void OnDeleteAll();

    int m_nSelectedList = 0;
    bool m_bModified = false;
};
