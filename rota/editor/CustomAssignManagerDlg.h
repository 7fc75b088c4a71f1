#pragma once
// "Custom Assignments": add, rename and delete the custom assignment types, and set the report
// heading with its alignment of every type, custom or built-in. Every change is stored at once;
// OK and Close only end the window.
#include "services/AssignmentTypeList.h"
#include "ui/DarkModeDialogEx.h"

#include <functional>

class CCustomAssignmentDlg;
class QLineEdit;
class QListWidget;
class QListWidgetItem;
class QPushButton;

class CCustomAssignManagerDlg : public DarkModeTools::CDarkModeDialogEx
{
    Q_OBJECT

public:
    explicit CCustomAssignManagerDlg(QWidget* parent = nullptr);
    ~CCustomAssignManagerDlg() override;

    // Runs the add dialog (tests replace it); the default runs it modally.
    static void SetAddDialogRunner(std::function<INT_PTR(CCustomAssignmentDlg&)> runner);

    void OnAddAssignment();
    void OnDeleteAssignment();
    void OnApplyChanges();
    void OnCancelChanges();
    void OnSelChangeList();
    void OnDetailChanged();
    void OnAlignLeft() { OnAlign(u'<'); }
    void OnAlignCentre() { OnAlign(u'='); }
    void OnAlignRight() { OnAlign(u'>'); }

    // The selected line's record, or null.
    AssignmentTypeInfo* GetSelectedType() const;
    // '<', '=' or '>': which of the three heading edits shows the heading.
    char16_t GetShownAlignment() const { return m_cAlignment; }
    bool IsModified() const { return m_bModified; }
    QListWidget* GetList() const { return m_pList; }

protected:
    BOOL OnInitDialog() override;
    void OnOK() override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void FillAssignmentList();
    void ShowSelectedAssignment(BOOL resetModified);
    void UpdateButtonStates();
    void OnAlign(char16_t mark);
    QLineEdit* HeadingEdit(char16_t mark) const;
    QListWidgetItem* AddLine(AssignmentTypeInfo* type);
    void ShowCloseButton();

    QListWidget* m_pList = nullptr;
    QLineEdit* m_pDescription = nullptr;
    QLineEdit* m_pLeft = nullptr;
    QLineEdit* m_pCentre = nullptr;
    QLineEdit* m_pRight = nullptr;
    AssignmentTypeList m_types;  // the records of the lines
    char16_t m_cAlignment = u'<';
    bool m_bModified = false;
    bool m_bShowing = false;
};

// Runs the window modally; true when it ended with OK.
bool RunCustomAssignmentsDialog(QWidget* parent);
// The main window's Custom Assignments command: the window, then on OK the labels file again.
void OnCustomAssignmentsCommand(QWidget* parent);
