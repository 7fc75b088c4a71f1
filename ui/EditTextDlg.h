#pragma once
// "Edit Text": the multi-line text editor of the reminders and announcements, with an optional week
// chooser (52 weeks from a start date) and an optional Delete button.
#include "platform/afx/OleDateTime.h"
#include "ui/ResizingDialog.h"

class CEditTextDlg : public CResizingDialog
{
    Q_OBJECT

public:
    explicit CEditTextDlg(QWidget* parent = nullptr);

    // In and out; lines end with CR LF, as in an edit control.
    CString m_strText;
    bool m_bHideInsertDate = false;
    // Handed to "Insert Date" (the customised lists use 2, the midweek editor's dates).
    int m_nInsertDateMode = 0;
    // The program's title as the caption, and the word-wrap hint.
    bool m_bTitleAndHint = false;
    // "Week of meeting:" with m_nWeekCount weeks from m_dtWeekStart; m_nWeekKey selects a line on
    // entry and is the chosen line's date key on OK.
    bool m_bShowWeekChooser = false;
    COleDateTime m_dtWeekStart;
    int m_nWeekCount = 52;
    int m_nWeekKey = 0;
    // Shows "Delete", which ends the dialog with IDC_EDIT_TEXT_DELETE once the user has agreed.
    bool m_bShowDelete = false;
    // A one-line text (a name): Enter presses OK instead of starting a new line.
    bool m_bEnterIsOk = false;

protected:
    BOOL OnInitDialog() override;
    void OnOK() override;
    void DoDataExchange(CDataExchange* pDX) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void OnInsertDate();
    void OnDelete();
    // Places the rows inside the Details box for the parts that are shown.
    void LayOutDetails();
};
