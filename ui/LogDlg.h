#pragma once
// The log viewer: a text or a file shown read-only in the editor control (error logs, change logs,
// style sheets), with the error or information icon.
#include "platform/afx/String.h"
#include "ui/ResizingDialog.h"

class CLogEditorCtrl;

// The editor's lexer for a file: by its extension, case ignored.
int LexerKindForPath(const CString& path);

class CLogDlg : public CResizingDialog
{
    Q_OBJECT

public:
    explicit CLogDlg(QWidget* parent = nullptr);

    bool m_bErrorIcon = true;
    CString m_strText;
    CString m_strFilePath;

    CLogEditorCtrl* GetEditor() const { return m_pEditor; }
    void OnKickIdle() override;

protected:
    BOOL OnInitDialog() override;
    void OnHelp() override {}
    QWidget* CreateControl(const DialogControlTemplate& control, QWidget* parent) override;

private:
    CLogEditorCtrl* m_pEditor = nullptr;
};
