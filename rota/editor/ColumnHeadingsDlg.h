#pragma once
// "Headings": the default headings of the duty rota's 19 fixed columns, each with its alignment,
// and the default report title, per schedule type. Making the window loads the values, so code
// that only needs them reads the members without showing it.
#include "rota/editor/core/ColumnHeadings.h"
#include "ui/DarkModeDialogEx.h"

#include <functional>

class CGridCtrl;
struct CCellID;

class CHeadingsDlg : public DarkModeTools::CDarkModeDialogEx
{
    Q_OBJECT

public:
    explicit CHeadingsDlg(QWidget* parent = nullptr);

    // The Insert Date dialog: true with the date field code to insert. Without one the button is
    // greyed.
    static void SetInsertDatePrompt(std::function<bool(QWidget*, CString& code)> prompt);

    void LoadHeadings() { m_values.LoadHeadings(); }
    void SaveHeadings() { m_values.SaveHeadings(); }
    // Cells of column 1 only: the format loses clearBits and gains setBits.
    void SetHeadingAlignment(const CCellID& cell, DWORD setBits, DWORD clearBits, BOOL redraw);
    DWORD GetHeadingFormat(int row) const;
    void OnAlignLeft();
    void OnAlignCentre();
    void OnAlignRight();
    void OnInsertDate();

    CGridCtrl* GetGrid() const { return m_pGrid; }

    CString& m_strReportTitle;
    std::array<CString, 19>& m_arrHeadings;

protected:
    BOOL OnInitDialog() override;
    void OnOK() override;
    void DoDataExchange(CDataExchange* pDX) override;
    QWidget* CreateControl(const DialogControlTemplate& control, QWidget* parent) override;

private:
    CColumnHeadings m_values;
    CGridCtrl* m_pGrid = nullptr;
};

// The three alignment buttons (ids 34378-34380) of a window: their pictures and tips.
void SetupAlignmentButtons(DarkModeTools::CDarkModeDialogEx& dialog);
