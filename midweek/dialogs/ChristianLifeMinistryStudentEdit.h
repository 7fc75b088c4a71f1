#pragma once
// The read-only name field of one student place with a browse button that opens the student picker
// for exactly that place; Delete and Backspace empty it, and it is highlighted while it has the
// focus. After a choice it tells its window to refresh the study point and the student history.
#include "ui/DarkModeEditBrowseCtrl.h"

#include "platform/afx/OleDateTime.h"

#include <functional>
#include <map>
#include <vector>

class CChristianLifeMinistryEntry;
class CDemoPickerDlg;
struct StudentHistoryLine;

class CChristianLifeMinistryStudentEdit : public DarkModeTools::CDarkModeEditBrowseCtrl
{
public:
    explicit CChristianLifeMinistryStudentEdit(QWidget* parent = nullptr);

    // Set by the owner.
    const std::vector<const StudentHistoryLine*>* m_pHistoryLines = nullptr;
    int m_nPickerType = 1;
    int m_nSlot = 1;
    COleDateTime m_dtMeeting = COleDateTime::GetCurrentTime();
    const CChristianLifeMinistryEntry* m_pWeek = nullptr;

    void OnBrowse() override;
    // The names map the last browse handed to the picker.
    const std::map<CString, int>& GetAssignedNames() const { return m_mapAssignedNames; }
    void SetAssignedNames(const std::map<CString, int>& names) { m_mapAssignedNames = names; }
    bool IsFocused() const { return m_bFocused; }
    // Told when the field gets the focus (the owner shows the item's description).
    std::function<void()> m_onFocus;

    // Runs the picker; replaceable so that tests can choose a name without a modal loop.
    static std::function<INT_PTR(CDemoPickerDlg& picker)> s_runPicker;

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void BuildAssignedNames();
    void CollectAssignedName(QWidget* window, int id, int role);
    void ApplyBackground();

    std::map<CString, int> m_mapAssignedNames;
    bool m_bFocused = false;
    bool m_bYellow = false;
    bool m_bDarkMode;
};
