#pragma once
// "Insert Date": builds one date field code (the month or a formatted date of the schedule's first,
// last or meeting date) for the text its opener edits.
#include "rota/reports/core/InsertDateCodes.h"
#include "ui/DarkModeDialogEx.h"

class QComboBox;

class CInsertDateDlg : public DarkModeTools::CDarkModeDialogEx
{
    Q_OBJECT

public:
    explicit CInsertDateDlg(QWidget* parent = nullptr);

    // Set by the opener before DoModal (InsertDateMode).
    int m_nDateMode = InsertDateToday;
    COleDateTime m_dtEnd;
    COleDateTime m_dtMeeting;
    COleDateTime m_dtStart;
    CString m_strCustomFormat;
    CString m_strSample;
    // Out after IDOK.
    CString m_strResultCode;
    int m_nDateSource = 0;
    int m_nMonthStyle = 0;
    int m_nFormatIndex = 0;

    void UpdateMonthCaptions();
    void UpdateSample();
    void SelectMatchingFormat();
    COleDateTime GetPreviewDate() const;

    void OnDateSource();
    void OnFullMonth();
    void OnAbbreviatedMonth();
    void OnCustomDate();
    void OnFormatChanged();
    void OnFormatSelected();
    void OnClickedOk();

protected:
    BOOL OnInitDialog() override;
    void OnOK() override { OnClickedOk(); }
    void DoDataExchange(CDataExchange* pDX) override;

private:
    void AskForDates();
    void EnableCustomControls(bool enable);
    bool m_bUpdating = false;
};

// Runs the dialog over the parent and gives the code to insert; false when cancelled. The shape of
// the date-insertion hooks of the text dialogs.
bool RunInsertDateDialog(QWidget* parent, int mode, CString& code);
