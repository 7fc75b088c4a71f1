#pragma once
// "Announcements": a reusable list of announcement texts kept in the profile, of which the user ticks
// the ones that apply to a part of the meeting.
#include "ui/DarkModeDialogEx.h"

#include <vector>

class CEditTextDlg;
namespace DarkModeTools {
class CDarkModeCheckListBox;
}

class CAnnouncementsDlg : public DarkModeTools::CDarkModeDialogEx
{
    Q_OBJECT

public:
    explicit CAnnouncementsDlg(QWidget* parent = nullptr);

    // In: the announcements chosen so far; out on OK: the ticked ones in list order.
    std::vector<CString> m_vecChosen;

    void OnAdd();
    void OnEdit();
    void OnDelete();
    void OnDeleteAll();
    DarkModeTools::CDarkModeCheckListBox* GetList() const;

protected:
    BOOL OnInitDialog() override;
    void OnOK() override;
    virtual bool RunTextEditor(CEditTextDlg& editor);

private:
    // Where a sorted list box puts the text.
    int AddSorted(const CString& text);
    void UpdateButtons();
};
