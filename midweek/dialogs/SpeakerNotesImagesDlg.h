#pragma once
// "Notes and Images": two texts printed on a worksheet, the free notes and a block of HTML showing
// pictures. Picture files dropped on the dialog become thumbnail entries in the HTML editor, where
// the markup can also be edited by hand. The dialog edits copies and hands them back on OK.
#include "ui/ResizingDialog.h"

#include <vector>

class QsciScintilla;
class QMenuBar;
class QMimeData;

class CSpeakerNotesImagesDlg : public CResizingDialog
{
    Q_OBJECT

public:
    CSpeakerNotesImagesDlg(QWidget* parent, const CString& notes, const CString& imagesHtml);

    // Inserts the fragment of the pictures among the paths at the caret; tells the user about the
    // files that are not pictures. Each call writes a container of its own.
    void AddDroppedFiles(const std::vector<CString>& paths);

    // What a drop of files hands over: false when it holds no local file.
    bool DropMimeData(const QMimeData* data);

    QsciScintilla* GetHtmlEditor() const { return m_pHtmlEditor; }

    // Out, after IDOK.
    CString m_strNotes;
    CString m_strImagesHtml;

protected:
    BOOL OnInitDialog() override;
    void OnOK() override;
    void DoDataExchange(CDataExchange* pDX) override;
    QWidget* CreateControl(const DialogControlTemplate& control, QWidget* parent) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    void BuildViewMenu();
    void ApplyEditorLook();
    bool HandleDrop(QEvent* event);

    QsciScintilla* m_pHtmlEditor = nullptr;
};
