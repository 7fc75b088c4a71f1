#pragma once
// The log viewer: a text or a file shown read-only in the editor control (error logs, change logs,
// style sheets), with the error or information icon.
#include "platform/afx/String.h"
#include "ui/ResizingDialog.h"

class CMyScintillaCtrl;

// The editor's text kind for a file: by its extension, case ignored (CSS, HTML, JSON, else XML).
int LexerKindForPath(const CString& path);

class CLogDlg : public CResizingDialog
{
    Q_OBJECT

public:
    explicit CLogDlg(QWidget* parent = nullptr);

    bool m_bErrorIcon = true;
    CString m_strText;
    CString m_strFilePath;

    CMyScintillaCtrl* GetEditor() const { return m_pEditor; }
    void OnKickIdle() override;

protected:
    BOOL OnInitDialog() override;
    void OnHelp() override {}
    QWidget* CreateControl(const DialogControlTemplate& control, QWidget* parent) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    CMyScintillaCtrl* m_pEditor = nullptr;
};
