#pragma once
// "Apply Yourself to the Field Ministry": the students, assistants and study points of the four
// student items of a week in the three classes, and who presents a video item in each auxiliary
// classroom. The week record is written on OK only.
#include "platform/afx/OleDateTime.h"
#include "ui/ResizingDialog.h"

#include <array>
#include <vector>

class CChristianLifeMinistryEntry;
class CChristianLifeMinistryStudentEdit;
class CTTComboBox;
class QComboBox;
struct StudentHistoryLine;

class CChristianLifeMinistryStudentsDlg : public CResizingDialog
{
    Q_OBJECT

public:
    CChristianLifeMinistryStudentsDlg(QWidget* parent, const COleDateTime& meetingDate);

    // Set by the opener before DoModal.
    CChristianLifeMinistryEntry* m_pWeek = nullptr;
    const std::vector<const StudentHistoryLine*>* m_pHistoryLines = nullptr;

    CChristianLifeMinistryStudentEdit* GetStudentEdit(int nClass, int item) const;
    CChristianLifeMinistryStudentEdit* GetAssistantEdit(int nClass, int item) const;
    CTTComboBox* GetStudyList(int nClass, int item) const;
    QComboBox* GetClassModeList(int nClass, int item) const;
    void ShowDescription(int item);

protected:
    BOOL OnInitDialog() override;
    void OnOK() override;
    QWidget* CreateControl(const DialogControlTemplate& control, QWidget* parent) override;

private:
    void EnableControls();
    void RefreshNameLists();
    LRESULT OnUpdateStudyPoint(WPARAM wParam, LPARAM lParam);

    COleDateTime m_dtMeeting;
    int m_nVideoItem = 0;
    // The study entry each list showed first: left as it was, the week keeps its own value.
    int m_nShownStudy[3][4] = {};
};
