#pragma once
// "Assignments Material": the workbook side of the week's field-ministry section (whether each
// student item takes place, its method, material, time and study) and the two discussions with
// video, with the standard layouts of "Reset Week". Writes the week only on OK.
#include "midweek/dialogs/core/StudentMaterialForm.h"
#include "ui/DarkModeDialogEx.h"

#include <QMenu>

class CChristianLifeMinistryEntry;
class QComboBox;

class CChristianLifeMinistryStudentMaterialDlg : public DarkModeTools::CDarkModeDialogEx
{
    Q_OBJECT

public:
    explicit CChristianLifeMinistryStudentMaterialDlg(QWidget* parent = nullptr);

    CChristianLifeMinistryEntry* m_pWeek = nullptr;

    const StudentMaterialForm& GetForm() const { return m_form; }
    void ResetWeek(UINT command);
    void OnReadingTeachingClicked();
    QMenu& GetResetMenu() { return m_menu; }

protected:
    BOOL OnInitDialog() override;
    QWidget* CreateControl(const DialogControlTemplate& control, QWidget* parent) override;
    void OnOK() override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QComboBox* Box(int id) const;
    void FillStudyList(int k);
    void ToControls();
    void FromControls();
    void EnableControls();
    void UpdateStudyEnabled(int k, bool typed);
    std::array<WORD, 4> SelectedKinds() const;
    std::array<WORD, 4> SelectedLessons() const;

    StudentMaterialForm m_form;
    // The controls as they were read when the dialog opened: OK on them writes nothing.
    struct Shown
    {
        StudentMaterialForm form;
        std::array<WORD, 4> kinds{};
        std::array<WORD, 4> lessons{};
    };
    Shown m_shown;
    QMenu m_menu;
    bool m_bTransferring = false;
};
