#pragma once
// "Headings" of one document: its report title and the heading text and alignment of every
// column it shows. The rota's heading row is the live copy; OK writes the lines back into it.
#include "rota/reports/core/ReportHeadings.h"
#include "ui/DarkModeDialogEx.h"

#include <functional>

class CGridCtrl;
struct CCellID;

class CReportHeadingsDlg : public DarkModeTools::CDarkModeDialogEx
{
    Q_OBJECT

public:
    explicit CReportHeadingsDlg(QWidget* parent = nullptr);

    // The Insert Date dialog (tests answer it): true with the code to insert.
    static void SetInsertDatePrompt(std::function<bool(QWidget*, CString& code)> prompt);

    // The line's format loses clearBits and gains setBits; rows below 1 are left alone.
    void SetHeadingAlignment(const CCellID& cell, DWORD setBits, DWORD clearBits);
    DWORD GetLineFormat(int row) const;
    void OnInsertDate();
    void OnAlignLeft();
    void OnAlignCentre();
    void OnAlignRight();
    void OnClickedOk();

    CGridCtrl* GetGrid() const { return m_pGrid; }

    CString m_strReportTitle;
    // Set by the opener; not owned. Widths: the editor grid's column widths (empty: the rota's own
    // hidden columns decide).
    CDutyRota* m_pEditorGrid = nullptr;
    CString* m_pDocumentTitle = nullptr;
    std::vector<int> m_vecEditorWidths;

protected:
    BOOL OnInitDialog() override;
    void OnOK() override { OnClickedOk(); }
    void DoDataExchange(CDataExchange* pDX) override;
    QWidget* CreateControl(const DialogControlTemplate& control, QWidget* parent) override;

private:
    CGridCtrl* m_pGrid = nullptr;
    std::vector<DWORD> m_lineFormats;  // by grid row from 1
};
