#include "ui/LogDlg.h"

#include "resources/dialogs/UiDialogTemplates.h"
#include "ui/LogEditorCtrl.h"

#include <QFileInfo>
#include <QLabel>
#include <QMenuBar>
#include <QStyle>

int LexerKindForPath(const CString& path)
{
    // The extension with its dot, as the file access layer gives it.
    const QString name = QFileInfo(path.ToQString()).fileName();
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    const QString extension = dot >= 0 ? name.mid(dot) : QString();
    if (extension.compare(QLatin1String(".css"), Qt::CaseInsensitive) == 0) {
        return EDITOR_LEXER_CSS;
    }
    if (extension.compare(QLatin1String(".html"), Qt::CaseInsensitive) == 0) {
        return EDITOR_LEXER_HTML;
    }
    if (extension.compare(QLatin1String(".json"), Qt::CaseInsensitive) == 0) {
        return EDITOR_LEXER_JSON;
    }
    return EDITOR_LEXER_XML;
}

CLogDlg::CLogDlg(QWidget* parent) : CResizingDialog(CString(u"Log"), IDD_LOG, parent) {}

QWidget* CLogDlg::CreateControl(const DialogControlTemplate& control, QWidget* parent)
{
    if (control.id == IDC_LOG_EDITOR) {
        m_pEditor = new CLogEditorCtrl(parent);
        return m_pEditor;
    }
    return CResizingDialog::CreateControl(control, parent);
}

BOOL CLogDlg::OnInitDialog()
{
    CResizingDialog::OnInitDialog();
    if (auto* icon = GetDlgItemAs<QLabel>(IDC_LOG_ICON)) {
        const QStyle::StandardPixmap which = m_bErrorIcon ? QStyle::SP_MessageBoxCritical : QStyle::SP_MessageBoxInformation;
        icon->setPixmap(style()->standardIcon(which).pixmap(32, 32));
    }
    if (m_pEditor == nullptr) {
        return TRUE;
    }
    SetMenu(m_pEditor->AttachEditorMenu([this](UINT id) { OnCommand(id); }));
    // The smallest size keeps the whole template below the menu bar.
    if (GetMenu() != nullptr && m_rcInitial.isValid()) {
        m_rcInitial.setHeight(m_rcInitial.height() + GetMenu()->sizeHint().height());
    }
    for (UINT id : {ID_EDITOR_WHITESPACE, ID_EDITOR_END_OF_LINE, ID_EDITOR_INDENTATION_GUIDES, ID_EDITOR_LINE_NUMBERS,
                    ID_EDITOR_FOLD_MARGIN, ID_EDITOR_WORD_WRAP}) {
        m_messageMap.OnCommand(id, [this, id] { m_pEditor->HandleViewCommand(id); });
    }
    if (!m_strFilePath.IsEmpty() && QFileInfo(m_strFilePath.ToQString()).isFile()) {
        m_pEditor->LoadFile(m_strFilePath);
        m_pEditor->SetupLexer(LexerKindForPath(m_strFilePath));
        setWindowTitle(m_strFilePath.ToQString());
    } else {
        m_pEditor->SetupLexer(EDITOR_LEXER_XML);
        if (!m_strText.IsEmpty()) {
            m_pEditor->AppendText(m_strText);
            m_pEditor->SetSavePoint();
        }
    }
    m_pEditor->setFocus();
    m_pEditor->ClearSelections();
    m_pEditor->ScrollToStart();
    m_pEditor->SetReadOnly(true);
    return TRUE;
}

void CLogDlg::OnKickIdle()
{
    CResizingDialog::OnKickIdle();
    if (m_pEditor != nullptr) {
        m_pEditor->UpdateContextMenu(true);
    }
}
