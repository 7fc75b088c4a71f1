#include "ui/LogDlg.h"

#include "platform/afx/MessageBox.h"

#include "preview/core/TemplateEditorStyles.h"
#include "resources/dialogs/UiDialogTemplates.h"
#include "ui/MyScintillaCtrl.h"

#include <QFileInfo>
#include <QKeyEvent>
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
        return kTemplateCss;
    }
    if (extension.compare(QLatin1String(".html"), Qt::CaseInsensitive) == 0) {
        return kTemplateHtml;
    }
    if (extension.compare(QLatin1String(".json"), Qt::CaseInsensitive) == 0) {
        return kTemplateJson;
    }
    return kTemplateXml;
}

CLogDlg::CLogDlg(QWidget* parent) : CResizingDialog(CString(u"Log"), IDD_LOG, parent) {}

QWidget* CLogDlg::CreateControl(const DialogControlTemplate& control, QWidget* parent)
{
    if (control.id == IDC_LOG_EDITOR) {
        m_pEditor = new CMyScintillaCtrl(this, parent);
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
    m_pEditor->AttachEditorMenu();
    // The smallest size keeps the whole template below the menu bar.
    if (GetMenu() != nullptr && m_rcInitial.isValid()) {
        m_rcInitial.setHeight(m_rcInitial.height() + GetMenu()->sizeHint().height());
    }
    for (UINT id : kViewToggleIds) {
        m_messageMap.OnCommand(id, [this, id] { m_pEditor->ToggleView(id); });
    }
    if (!m_strFilePath.IsEmpty() && QFileInfo(m_strFilePath.ToQString()).isFile()) {
        m_pEditor->LoadFile(m_strFilePath);
        m_pEditor->SetupLexer(LexerKindForPath(m_strFilePath));
        setWindowTitle(m_strFilePath.ToQString());
    } else {
        m_pEditor->SetupLexer(kTemplateXml);
        if (!m_strText.IsEmpty()) {
            m_pEditor->AppendText(m_strText);
            m_pEditor->SetSavePoint();
        }
    }
    m_pEditor->setFocus();
    m_pEditor->ClearSelections();
    m_pEditor->ScrollToStart();
    m_pEditor->SetReadOnly(true);
    // The log is only read: Enter closes it, as OK does, and never moves the caret a line on; Esc
    // closes it too.
    m_pEditor->installEventFilter(this);
    return TRUE;
}

bool CLogDlg::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_pEditor && event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        const bool plain = (key->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier;
        if ((key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) && plain) {
            OnCommand(IDOK);
            return true;
        }
        // The editor would take Esc for itself; a text that is only read has nothing to cancel,
        // so Esc closes the viewer as it closes any dialog.
        if (key->key() == Qt::Key_Escape && plain) {
            OnCommand(IDCANCEL);
            return true;
        }
    }
    return CResizingDialog::eventFilter(watched, event);
}

void CLogDlg::OnKickIdle()
{
    CResizingDialog::OnKickIdle();
    if (m_pEditor != nullptr) {
        m_pEditor->UpdateContextMenu(true);
    }
}

#include "moc_LogDlg.cpp"
