#pragma once
// The schedule notes of the duty rota, with the stored default the user may replace.
#include "platform/afx/String.h"
#include "ui/DarkModeDialogEx.h"

// Program languages whose default note comes from the duty-rota labels of their labels file.
bool NotesDefaultFromLabels(int language);

class CNotesDialog : public DarkModeTools::CDarkModeDialogEx
{
    Q_OBJECT

public:
    explicit CNotesDialog(QWidget* parent = nullptr);

    CString m_strNotes;
    int m_nShowNotes = 1;

protected:
    BOOL OnInitDialog() override;
    void OnOK() override;
    void DoDataExchange(CDataExchange* pDX) override;

private:
    void OnSetDefault();

    CString m_strSection;
};
