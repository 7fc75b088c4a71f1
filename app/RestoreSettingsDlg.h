#pragma once
// Restore Settings: the backups of the backup log in a grid, or any archive through Browse. The
// chosen archive's path is read by the caller after IDOK.
#include "ui/ResizingDialog.h"

class CGridCtrl;
class QPushButton;

class CRestoreSettingsDlg : public CResizingDialog
{
public:
    explicit CRestoreSettingsDlg(QWidget* parent = nullptr);
    ~CRestoreSettingsDlg() override;

    void FillBackupList();
    const CString& GetChosenPath() const { return m_strChosenPath; }
    CGridCtrl* GetGrid() const { return m_pGrid; }

    void OnBrowse();
    void OnRestore();
    void OnOpenFileLocation();
    void OnGridClick();
    // The open-file prompt (tests replace it): IDOK with the path.
    static void SetFilePrompt(std::function<int(QWidget*, CString& path)> prompt);

protected:
    BOOL OnInitDialog() override;
    void OnSize(UINT type, int cx, int cy) override;
    QWidget* CreateControl(const DialogControlTemplate& control, QWidget* parent) override;

private:
    void EnableRowButtons();
    void StretchLastColumn();
    CString FocusRowPath() const;

    QPushButton* m_pRestore = nullptr;
    QPushButton* m_pOpenLocation = nullptr;
    CGridCtrl* m_pGrid = nullptr;
    CString m_strChosenPath;
};
