#pragma once
// The Script Editor: a resizable window in which one template (XSL, CSS, HTML, XML or JSON) is
// viewed and edited, with saving, find and replace (regular expressions included), indentation and
// view settings; and its small dialogs: find and replace, indentation settings, the choice of a CSS
// file.
#include "platform/afx/String.h"
#include "ui/CloseRequestAware.h"
#include "ui/DarkModeFindReplaceDialog.h"
#include "ui/MyScintillaCtrl.h"
#include "ui/ResizingDialog.h"

#include <QPointer>

#include <vector>

class QListWidget;

// The marker base of the windows that hold a template editor control.
class CScintillaHelper
{
public:
    virtual ~CScintillaHelper() = default;
};

class CScintillaFindReplaceDlg : public DarkModeTools::CDarkModeFindReplaceDialog
{
public:
    CScintillaFindReplaceDlg() = default;
    BOOL Create(bool bFindOnly, const CString& findWhat, const CString& replaceWith, DWORD flags, QWidget* parent);
    bool IsFindOnly() const { return m_bFindOnly; }
    // The state of "Regular expression" (the box while the window is open).
    bool GetRegularExpression() const;
    bool m_bRegularExpression = false;

protected:
    BOOL OnInitDialog() override;
    void ApplySizeConstraints() override;

private:
    bool m_bFindOnly = true;
    QSize m_templateSize;
};

// The search state every Script Editor of the run shares.
struct ScintillaSearchState
{
    QPointer<CScintillaFindReplaceDlg> dialog;
    bool findOnly = true;
    CString findText;
    CString replaceText;
    bool matchCase = false;
    bool searchDown = true;
    bool wholeWord = false;
    bool regularExpression = false;
};
ScintillaSearchState& SharedScintillaSearch();

class CScintillaEditorDlg : public CResizingDialog, public CScintillaHelper, public CCloseRequestAware
{
    Q_OBJECT

public:
    explicit CScintillaEditorDlg(QWidget* parent = nullptr);
    ~CScintillaEditorDlg() override;

    CMyScintillaCtrl& GetEditor() { return m_ctrlEditor; }
    // The text kind of a file name's extension: .xsl 4, .css 0, .html 1, .json 2, else 3.
    static int KindForPath(const CString& path);

    // Search and replace as the find dialog asks them; public for the keys and the tests.
    bool FindText(const CString& text, bool down, bool matchCase, bool wholeWord, bool regex);
    void ReplaceCurrent(const CString& text, const CString& replacement, bool down, bool matchCase, bool wholeWord,
                        bool regex);
    // The number of replacements made.
    int ReplaceAll(const CString& text, const CString& replacement, bool matchCase, bool wholeWord, bool regex);
    void OpenFindReplace(bool bFindOnly);
    void FindNext();
    bool Save();
    // The program ends on a close request: unsaved text is written beside the file, which stays as
    // it was.
    bool KeepUnsavedWorkAside() override;
    bool SaveAs(const CString& path);

    CMyScintillaCtrl m_ctrlEditor;
    bool m_bFirstSearch = true;
    bool m_bSearchWrapped = false;
    bool m_bAlternateRegex = true;
    long m_nInitialSearchPos = 0;

protected:
    BOOL OnInitDialog() override;
    void OnCancel() override;
    void OnOK() override;
    void OnDestroy() override;
    void OnKickIdle() override;
    QWidget* CreateControl(const DialogControlTemplate& control, QWidget* parent) override;
    // Ctrl + the wheel over the text zooms.
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void InstallCommands();
    void InstallAccelerators();
    void OnFindReplaceMessage(LPARAM lParam);
    int SearchFlags(bool matchCase, bool wholeWord, bool regex) const;
    bool SelectionIsMatch(const CString& text, bool matchCase, bool wholeWord, bool regex);
    long ReplaceTarget(const QByteArray& replacement, bool regex);
    void ShowMatch();
    void MoveDialogOffMatch();
    void SetReadOnlyAttribute(bool readOnly);
    void RefreshTitle();
    // Asks before an XML or XSL text that no longer parses is written; true to go on.
    bool ConfirmUnparsableSave();
    void DoSaveAs();

    // The wheel's turn not yet taken as a zoom step (a fine wheel reports parts of a notch).
    int m_nWheelZoomTurn = 0;
};

class CScintillaIndentSettingsDlg : public DarkModeTools::CDarkModeDialogEx
{
public:
    explicit CScintillaIndentSettingsDlg(CMyScintillaCtrl* pEditor, QWidget* parent = nullptr);

    int m_nTabSize = 8;
    int m_nIndentSize = 0;
    int m_bUseTabs = 1;

protected:
    BOOL OnInitDialog() override;
    void OnOK() override;
    void DoDataExchange(CDataExchange* pDX) override;

private:
    void Apply();
    CMyScintillaCtrl* m_pEditor;
};

class CSelectCssFileDlg : public DarkModeTools::CDarkModeDialogEx
{
public:
    explicit CSelectCssFileDlg(QWidget* parent = nullptr);

    std::vector<CString> m_arrCssFiles;
    CString m_strCssFile;

protected:
    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;
};

// Opens a file in the Script Editor, modally. The report windows reach it through
// CBaseEditor::EditTemplateFile.
void OpenTemplateEditor(QWidget* owner, const CString& path);
