#pragma once
// Edits a multi-line text (reminders, announcements, notes), optionally with a week chooser, an
// Insert Date button and a Delete button.
#include "platform/afx/OleDateTime.h"
#include "platform/afx/String.h"
#include "ui/ResizingDialog.h"

#include <functional>

inline constexpr int IDC_EDIT_TEXT_DELETE_RESULT = 20009;

class CEditTextDlg : public CResizingDialog
{
    Q_OBJECT

public:
    explicit CEditTextDlg(QWidget* parent = nullptr);

    CString m_strText;
    int m_nInsertDateMode = 0;
    bool m_bHideInsertDate = false;
    bool m_bShowDelete = false;
    bool m_bShowWordWrapNote = false;
    bool m_bShowWeekChooser = false;
    COleDateTime m_datFirstWeek;
    int m_nChosenWeekKey = 0;
    int m_nChosenWeekIndex = 0;

    // The insert-date dialog: runs it modally with the mode and gives its text; false on Cancel.
    // Installed by the area that owns that dialog; without one the Insert Date button stays hidden.
    using InsertDateHandler = std::function<bool(QWidget* parent, int mode, CString& result)>;
    static void SetInsertDateHandler(InsertDateHandler handler);

protected:
    BOOL OnInitDialog() override;
    void OnOK() override;
    void OnHelp() override {}
    void OnSize(UINT type, int cx, int cy) override;
    void DoDataExchange(CDataExchange* pDX) override;

private:
    void OnInsertDate();
    void OnDelete();
};
