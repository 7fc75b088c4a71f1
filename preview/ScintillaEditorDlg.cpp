/*
 * Drives the window in which one template file is edited, with its dialogs for find and replace,
 * indentation and the choice of a CSS file. Keys and Ctrl with the wheel end in OnCommand, whose
 * handlers send a message to the Scintilla control or call a method here. The find dialog is
 * modeless: it reports to OnFindReplaceMessage, which stores the search in a state shared by the
 * editors and then searches or replaces. Replacing relies on the target range that the search just
 * before it left in Scintilla. The file path must be set before the window opens, since
 * OnInitDialog loads the file.
 */
#include "preview/ScintillaEditorDlg.h"

#include "platform/afx/AtomicFile.h"
#include "platform/afx/Exceptions.h"
#include "platform/afx/File.h"
#include "platform/afx/MessageBox.h"
#include "preview/PreviewDialogs.h"
#include "preview/core/PreviewStrings.h"
#include "preview/core/TemplateEditorStyles.h"
#include "preview/core/TemplateText.h"
#include "resources/dialogs/DialogTemplates.h"
#include "resources/dialogs/TemplateEditorTemplates.h"
#include "ui/AcceleratorTable.h"
#include "ui/DialogTemplate.h"
#include "ui/FileDialogs.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QLabel>
#include <QListWidget>
#include <QScreen>
#include <QWheelEvent>

namespace {

// Filters of the save dialog, by extension.
constexpr UINT IDS_FILTER_XML = 537;
constexpr UINT IDS_FILTER_JSON = 6628;
constexpr UINT IDS_FILTER_XSL = 6630;
constexpr UINT IDS_FILTER_CSS = 6631;

struct WaitCursor
{
    // Qt keeps override cursors on a stack, so each set needs its restore. Tying the pair to a
    // scope covers the early returns of the searches as well.
    WaitCursor() { QGuiApplication::setOverrideCursor(Qt::WaitCursor); }
    ~WaitCursor() { QGuiApplication::restoreOverrideCursor(); }
};

QByteArray Utf8(const CString& text) { return text.ToQString().toUtf8(); }

}  // namespace

ScintillaSearchState& SharedScintillaSearch()
{
    // One state serves every editor window, so a search begun in one can be repeated in another,
    // and at most one find dialog is registered at a time.
    static ScintillaSearchState state;
    return state;
}

// ---------------------------------------------------------------------------------------------------
// Find and replace

BOOL CScintillaFindReplaceDlg::Create(bool bFindOnly, const CString& findWhat, const CString& replaceWith, DWORD flags,
                                      QWidget* parent)
{
    // Kept before the base creates the dialog, because OnInitDialog picks its template by it.
    m_bFindOnly = bFindOnly;
    return CDarkModeFindReplaceDialog::Create(bFindOnly ? TRUE : FALSE, findWhat, replaceWith, flags, parent);
}

BOOL CScintillaFindReplaceDlg::OnInitDialog()
{
    // The find dialog's own layout, with "Regular expression", goes over the common one.
    if (const DialogTemplate* t = FindDialogTemplate(m_bFindOnly ? IDD_SCINTILLA_FIND : IDD_SCINTILLA_REPLACE)) {
        setWindowTitle(QString::fromUtf8(t->caption));
        QWidget* client = GetClientArea();
        // The labels are listed once, before the loop creates new ones, so a label made for one
        // entry is not taken for a later entry.
        const auto labels = client->findChildren<QLabel*>(QString(), Qt::FindDirectChildrenOnly);
        for (const DialogControlTemplate& c : t->controls) {
            QWidget* w = nullptr;
            // Static texts share one id and can be told apart only by caption; the other controls
            // are found by id. What the common dialog already has is moved to its new place, and
            // what it lacks, such as the box for regular expressions, is created.
            if (c.id == IDC_STATIC) {
                for (QLabel* label : labels) {
                    if (label->text() == QString::fromUtf8(c.caption))
                        w = label;
                }
            } else {
                w = GetDlgItem(c.id);
            }
            if (w == nullptr) {
                w = CreateDialogControl(c, client);
                SetControlId(w, c.id);
                w->setVisible((c.style & DlgStyle::Hidden) == 0);
            }
            w->setGeometry(MapDialogRect(QRect(c.x, c.y, c.cx, c.cy)));
        }
        // A valid size here is also what makes ApplySizeConstraints fix the window at the
        // template's size.
        m_templateSize = MapDialogSize(t->cx, t->cy, GetBaseUnits());
        client->resize(m_templateSize);
        resize(m_templateSize);
    }
    CDarkModeFindReplaceDialog::OnInitDialog();
    // The flags given to Create have no bit for regular expressions, so the choice comes through
    // the member, which must be set before Create.
    CheckDlgButton(IDC_FIND_REGEX, m_bRegularExpression ? BST_CHECKED : BST_UNCHECKED);
    // The search wraps by its own rule; the box only says so.
    if (auto* wrap = GetDlgItemAs<QAbstractButton>(IDC_FIND_WRAP_AROUND)) {
        wrap->setChecked(true);
        wrap->setEnabled(false);
    }
    return FALSE;
}

void CScintillaFindReplaceDlg::ApplySizeConstraints()
{
    // The size is invalid until OnInitDialog has laid out the template; up to then, or when there
    // is no template, the common dialog's own constraints hold.
    if (m_templateSize.isValid())
        setFixedSize(m_templateSize);
    else
        CDarkModeFindReplaceDialog::ApplySizeConstraints();
}

bool CScintillaFindReplaceDlg::GetRegularExpression() const
{
    // The box holds the user's present choice. Without the box the value given before Create still
    // answers.
    if (GetDlgItem(IDC_FIND_REGEX) != nullptr)
        return IsDlgButtonChecked(IDC_FIND_REGEX) == BST_CHECKED;
    return m_bRegularExpression;
}

// ---------------------------------------------------------------------------------------------------
// Script Editor

CScintillaEditorDlg::CScintillaEditorDlg(QWidget* parent)
    : CResizingDialog(CString(u"ScintillaEditor"), IDD_SCINTILLA_EDITOR, parent), m_ctrlEditor(this)
{
    InstallCommands();
}

CScintillaEditorDlg::~CScintillaEditorDlg()
{
    ScintillaSearchState& shared = SharedScintillaSearch();
    // Only a find dialog that belongs to this window goes with it; one opened from another editor
    // stays. After OnDestroy there is normally nothing left to do, as it has cleared the pointer.
    if (shared.dialog && shared.dialog->parentWidget() == this) {
        delete shared.dialog.data();
        shared.dialog = nullptr;
    }
}

int CScintillaEditorDlg::KindForPath(const CString& path)
{
    // Only the last suffix counts, in either case: "Report.XSL" is XSL, while "a.css.bak" has the
    // suffix "bak" and falls through to XML, as does a name without a suffix.
    const QString ext = QFileInfo(path.ToQString()).suffix().toLower();
    if (ext == QLatin1String("xsl"))
        return kTemplateXsl;
    if (ext == QLatin1String("css"))
        return kTemplateCss;
    if (ext == QLatin1String("html"))
        return kTemplateHtml;
    if (ext == QLatin1String("json"))
        return kTemplateJson;
    return kTemplateXml;
}

QWidget* CScintillaEditorDlg::CreateControl(const DialogControlTemplate& control, QWidget* parent)
{
    if (control.id == IDC_SCINTILLA) {
        // The editor is a member of this dialog, not a widget on the heap, so it is only moved
        // into the parent here. It is destroyed before the base class and leaves its parent then,
        // so Qt does not delete it a second time as a child.
        m_ctrlEditor.setParent(parent);
        return &m_ctrlEditor;
    }
    return CResizingDialog::CreateControl(control, parent);
}

void CScintillaEditorDlg::InstallCommands()
{
    CMessageMap& map = m_messageMap;
    // Makes a handler that sends one fixed message without arguments. The inner lambda holds its
    // own copies of the message and the dialog pointer, so it outlives this function.
    const auto sci = [this](UINT message) { return [this, message] { m_ctrlEditor.SendScintilla(message); }; };
    map.OnCommand(ID_FILE_SAVE, [this] { Save(); });
    map.OnCommand(ID_FILE_SAVE_AS_FILE, [this] { DoSaveAs(); });
    map.OnCommand(ID_EDIT_UNDO, sci(QsciScintillaBase::SCI_UNDO));
    map.OnCommand(ID_EDIT_REDO, sci(QsciScintillaBase::SCI_REDO));
    map.OnCommand(ID_EDIT_CUT, sci(QsciScintillaBase::SCI_CUT));
    map.OnCommand(ID_EDIT_COPY, sci(QsciScintillaBase::SCI_COPY));
    map.OnCommand(ID_EDIT_PASTE, sci(QsciScintillaBase::SCI_PASTE));
    map.OnCommand(ID_EDIT_SELECT_ALL, sci(QsciScintillaBase::SCI_SELECTALL));
    map.OnCommand(ID_EDIT_INDENT_INCREASE, sci(QsciScintillaBase::SCI_TAB));
    map.OnCommand(ID_EDIT_INDENT_DECREASE, sci(QsciScintillaBase::SCI_BACKTAB));
    map.OnCommand(ID_EDIT_INDENT_SETTINGS, [this] {
        CScintillaIndentSettingsDlg dialog(&m_ctrlEditor, this);
        const INT_PTR result = dialog.DoModal();
        // Both ways of accepting the dialog have already put the new values into the editor, so
        // they only need to be saved. After a cancel neither happens.
        if (result == IDOK || result == IDC_INDENT_CONVERT)
            m_ctrlEditor.SaveIndentSettings();
        if (result == IDC_INDENT_CONVERT) {
            // Convert also rewrites the text that is there. The width and the choice of tabs are
            // read back from the editor, where the dialog's Apply put them before it closed.
            m_ctrlEditor.ConvertIndentation(static_cast<int>(m_ctrlEditor.SendScintilla(QsciScintillaBase::SCI_GETTABWIDTH)),
                                            m_ctrlEditor.SendScintilla(QsciScintillaBase::SCI_GETUSETABS) != 0);
        }
    });
    map.OnCommand(ID_EDIT_SET_READ_ONLY, [this] { SetReadOnlyAttribute(true); });
    map.OnCommand(ID_EDIT_CLEAR_READ_ONLY, [this] { SetReadOnlyAttribute(false); });
    map.OnCommand(ID_EDIT_FIND, [this] { OpenFindReplace(true); });
    map.OnCommand(ID_EDIT_REPLACE, [this] { OpenFindReplace(false); });
    map.OnCommand(ID_EDIT_REPEAT, [this] { FindNext(); });
    map.OnCommand(ID_VIEW_TOGGLE_FOLD, [this] {
        const long pos = m_ctrlEditor.SendScintilla(QsciScintillaBase::SCI_GETCURRENTPOS);
        // Folding works on lines, so the caret's byte position is turned into its line first.
        const long line = m_ctrlEditor.SendScintilla(QsciScintillaBase::SCI_LINEFROMPOSITION, static_cast<unsigned long>(pos));
        m_ctrlEditor.SendScintilla(QsciScintillaBase::SCI_TOGGLEFOLD, static_cast<unsigned long>(line));
    });
    map.OnCommand(ID_VIEW_TOGGLE_ALL_FOLDS, [this] {
        m_ctrlEditor.SendScintilla(QsciScintillaBase::SCI_FOLDALL,
                                   static_cast<unsigned long>(QsciScintillaBase::SC_FOLDACTION_TOGGLE));
    });
    map.OnCommand(ID_VIEW_FULL_SCREEN, [this] {
        // Full screen here means the maximized window, and the same command brings it back to
        // normal.
        if (isMaximized())
            showNormal();
        else
            showMaximized();
    });
    map.OnCommand(ID_VIEW_ZOOM_IN, sci(QsciScintillaBase::SCI_ZOOMIN));
    map.OnCommand(ID_VIEW_ZOOM_OUT, sci(QsciScintillaBase::SCI_ZOOMOUT));
    // Scintilla's zoom is a number of points added to the font sizes, so 0 is the normal size.
    map.OnCommand(ID_VIEW_ZOOM_RESET, [this] { m_ctrlEditor.SendScintilla(QsciScintillaBase::SCI_SETZOOM, 0UL); });
    for (UINT id : kViewToggleIds)
        map.OnCommand(id, [this, id] { m_ctrlEditor.ToggleView(id); });
    map.OnMessage(DarkModeTools::CDarkModeFindReplaceDialog::FindReplaceMessage(), [this](WPARAM, LPARAM lParam) {
        OnFindReplaceMessage(lParam);
        return LRESULT(0);
    });
}

void CScintillaEditorDlg::InstallAccelerators()
{
    // Zoom In has several keys: on many layouts the plus sign needs Shift, so Ctrl with the equals
    // key counts too. Qt marks keys of the number pad with a modifier of their own, so these need
    // separate entries.
    const std::pair<QKeySequence, UINT> keys[] = {
        {QKeySequence(Qt::CTRL | Qt::Key_S), ID_FILE_SAVE},
        {QKeySequence(Qt::CTRL | Qt::Key_F), ID_EDIT_FIND},
        {QKeySequence(Qt::CTRL | Qt::Key_H), ID_EDIT_REPLACE},
        {QKeySequence(Qt::Key_F3), ID_EDIT_REPEAT},
        {QKeySequence(Qt::Key_F11), ID_VIEW_FULL_SCREEN},
        {QKeySequence(Qt::CTRL | Qt::Key_Plus), ID_VIEW_ZOOM_IN},
        {QKeySequence(Qt::CTRL | Qt::Key_Equal), ID_VIEW_ZOOM_IN},
        {QKeySequence(QKeyCombination(Qt::ControlModifier | Qt::KeypadModifier, Qt::Key_Plus)), ID_VIEW_ZOOM_IN},
        {QKeySequence(Qt::CTRL | Qt::Key_Minus), ID_VIEW_ZOOM_OUT},
        {QKeySequence(QKeyCombination(Qt::ControlModifier | Qt::KeypadModifier, Qt::Key_Minus)), ID_VIEW_ZOOM_OUT},
        {QKeySequence(Qt::CTRL | Qt::Key_0), ID_VIEW_ZOOM_RESET},
        {QKeySequence(QKeyCombination(Qt::ControlModifier | Qt::KeypadModifier, Qt::Key_0)), ID_VIEW_ZOOM_RESET},
    };
    auto* table = new CAcceleratorTable(this, [this](UINT id) { OnCommand(id); });
    for (const auto& [sequence, id] : keys)
        table->Add(sequence, id);
}

BOOL CScintillaEditorDlg::OnInitDialog()
{
    CResizingDialog::OnInitDialog();
    InstallAccelerators();
    const CString& path = m_ctrlEditor.m_strFilePath;
    // For an empty path or a missing file the window opens with an empty text and neither lexer
    // nor title is set.
    if (!path.IsEmpty() && QFileInfo::exists(path.ToQString())) {
        m_ctrlEditor.LoadFile(path);
        m_ctrlEditor.SetupLexer(KindForPath(path));
        RefreshTitle();
        m_ctrlEditor.UpdateContextMenu(true);
    }
    m_ctrlEditor.setFocus();
    // Puts the caret at the start. This message does not scroll by itself, so the next one brings
    // the caret into view.
    m_ctrlEditor.SendScintilla(QsciScintillaBase::SCI_SETEMPTYSELECTION, 0UL);
    m_ctrlEditor.SendScintilla(QsciScintillaBase::SCI_SCROLLCARET);
    // The wheel reaches the text's viewport, under the pointer, whether or not it has the keys.
    m_ctrlEditor.viewport()->installEventFilter(this);
    return FALSE;
}

bool CScintillaEditorDlg::eventFilter(QObject* watched, QEvent* event)
{
    // The type first: the filter also hears the events of the editor's own destruction, when it is
    // no longer a scroll area to ask for its viewport.
    if (event->type() == QEvent::Wheel && watched == m_ctrlEditor.viewport()) {
        auto* wheel = static_cast<QWheelEvent*>(event);
        if ((wheel->modifiers() & Qt::ControlModifier) != 0) {
            // Away from the user zooms in, towards the user zooms out: a step a notch, as the
            // menu's Zoom In and Zoom Out. The text does not scroll as well (with Ctrl the scroll
            // bar would go a page at a time).
            constexpr int kNotch = 120;
            // Fine-grained wheels and touchpads send parts of a notch, so the turns are summed and
            // the rest is kept for the next event. Three events of 50 make 150: one zoom step,
            // with 30 left over. Turning back first uses up that rest.
            m_nWheelZoomTurn += wheel->angleDelta().y();
            for (; m_nWheelZoomTurn >= kNotch; m_nWheelZoomTurn -= kNotch)
                OnCommand(ID_VIEW_ZOOM_IN);
            for (; m_nWheelZoomTurn <= -kNotch; m_nWheelZoomTurn += kNotch)
                OnCommand(ID_VIEW_ZOOM_OUT);
            wheel->accept();
            return true;
        }
    }
    return CResizingDialog::eventFilter(watched, event);
}

void CScintillaEditorDlg::RefreshTitle()
{
    CString title;
    title.Format(IDS_SCRIPT_EDITOR_TITLE, CString(QDir::toNativeSeparators(m_ctrlEditor.m_strFilePath.ToQString())));
    if (m_ctrlEditor.IsModified())
        title += u"*";
    setWindowTitle(title.ToQString());
}

void CScintillaEditorDlg::OnKickIdle()
{
    m_ctrlEditor.UpdateContextMenu(false);
}

void CScintillaEditorDlg::OnOK()
{
    // No OK button: Enter belongs to the text.
}

void CScintillaEditorDlg::OnCancel()
{
    if (m_ctrlEditor.IsModified()) {
        const QString name = QFileInfo(m_ctrlEditor.m_strFilePath.ToQString()).fileName();
        const int answer = AfxMessageBox(LoadPreviewString(IDS_SAVE_CHANGES).arg(name), MB_YESNOCANCEL | MB_ICONQUESTION);
        // The window stays open on Cancel. No goes on to EndDialog and drops the changes. Yes
        // closes only if Save succeeds, which it does not for a read-only file or when the user
        // declines to store malformed XML.
        if (answer == IDCANCEL)
            return;
        // A failed save keeps the window and the changes.
        if (answer == IDYES && !Save())
            return;
    }
    EndDialog(IDCANCEL);
}

bool CScintillaEditorDlg::KeepUnsavedWorkAside()
{
    const CString& path = m_ctrlEditor.m_strFilePath;
    if (path.IsEmpty() || !m_ctrlEditor.IsModified())
        return false;
    // The callback writes the text in the file's own encoding to the name it is given and reports
    // a failure through the error text. The user's file is not touched, and neither the read-only
    // message nor the XML question of Save comes up. The callback's result goes to KeepWorkAside;
    // this method itself returns false on every path.
    KeepWorkAside(path, CString(), [this](const CString& aside, CString& error) {
        CFileException failure;
        if (WriteFileAtomically(aside, EncodeTemplateText(m_ctrlEditor.GetText(), m_ctrlEditor.m_nEncoding), &failure))
            return true;
        error = CString(failure.ErrorText());
        return false;
    });
    return false;
}

void CScintillaEditorDlg::OnDestroy()
{
    ScintillaSearchState& shared = SharedScintillaSearch();
    if (shared.dialog && shared.dialog->parentWidget() == this) {
        // Hidden at once but deleted from the event loop, so the dialog is not destroyed beneath
        // one of its own handlers that may still be running. Clearing the pointer now keeps the
        // other editors from using it meanwhile.
        shared.dialog->hide();
        shared.dialog->deleteLater();
        shared.dialog = nullptr;
    }
    CResizingDialog::OnDestroy();
}

bool CScintillaEditorDlg::ConfirmUnparsableSave()
{
    // Only XML and XSL texts are parsed; CSS, HTML and JSON are stored as they are.
    if (m_ctrlEditor.m_nLexerKind != kTemplateXml && m_ctrlEditor.m_nLexerKind != kTemplateXsl)
        return true;
    const QString problem = CheckXmlText(m_ctrlEditor.GetText());
    if (problem.isEmpty())
        return true;
    const QString name = QFileInfo(m_ctrlEditor.m_strFilePath.ToQString()).fileName();
    // The user may store a text that does not parse, for instance work half done, but No is the
    // default button, so pressing Enter by habit does not do it.
    return AfxMessageBox(LoadPreviewString(IDS_TEMPLATE_NOT_WELL_FORMED).arg(name, problem),
                         MB_YESNO | MB_ICONWARNING | MB_DEFBUTTON2)
        == IDYES;
}

bool CScintillaEditorDlg::Save()
{
    const CString& path = m_ctrlEditor.m_strFilePath;
    if (path.IsEmpty())
        return false;
    CFileStatus status;
    // The attribute is read from disk at every save, since it may have changed while the window
    // was open. When the status cannot be read, as for a file deleted meanwhile, saving goes on.
    if (CFile::GetStatus(path, status) && (status.m_attribute & CFile::readOnly) != 0) {
        AfxMessageBox(LoadPreviewString(IDS_TEMPLATE_READ_ONLY).arg(QDir::toNativeSeparators(path.ToQString())),
                      MB_OK | MB_ICONWARNING);
        return false;
    }
    // Nothing to write counts as success, which lets callers go on, and the file keeps its time.
    if (!m_ctrlEditor.IsModified())
        return true;
    if (!ConfirmUnparsableSave())
        return false;
    const bool saved = m_ctrlEditor.SaveFile(path);
    m_ctrlEditor.UpdateContextMenu(true);
    return saved;
}

bool CScintillaEditorDlg::SaveAs(const CString& path)
{
    if (!ConfirmUnparsableSave())
        return false;
    if (!m_ctrlEditor.SaveFile(path)) {
        AfxMessageBox(LoadPreviewString(IDS_SAVE_FAILED), MB_OK | MB_ICONERROR);
        return false;
    }
    // The editor takes the new path only after the file has been written, so a failed save leaves
    // it working on the old file.
    m_ctrlEditor.m_strFilePath = path;
    RefreshTitle();
    m_ctrlEditor.UpdateContextMenu(true);
    return true;
}

void CScintillaEditorDlg::DoSaveAs()
{
    const QString ext = QFileInfo(m_ctrlEditor.m_strFilePath.ToQString()).suffix();
    const QString lower = ext.toLower();
    UINT filter = 0;
    if (lower == QLatin1String("css"))
        filter = IDS_FILTER_CSS;
    else if (lower == QLatin1String("xml"))
        filter = IDS_FILTER_XML;
    else if (lower == QLatin1String("xsl"))
        filter = IDS_FILTER_XSL;
    else if (lower == QLatin1String("json"))
        filter = IDS_FILTER_JSON;
    else if (lower == QLatin1String("html"))
        filter = IDS_FILTER_HTML;
    // The dialog works on a copy of the path, so the editor's own stays as it was when the user
    // cancels. An extension without a filter of its own passes 0.
    CString path = m_ctrlEditor.m_strFilePath;
    if (PromptForFileName(this, false, 0, filter, CString(ext), path) == IDOK)
        SaveAs(path);
}

void CScintillaEditorDlg::SetReadOnlyAttribute(bool readOnly)
{
    const CString& path = m_ctrlEditor.m_strFilePath;
    CFileStatus status;
    if (path.IsEmpty() || !CFile::GetStatus(path, status))
        return;
    // Only the read-only bit changes; the file's other attributes stay.
    if (readOnly)
        status.m_attribute |= CFile::readOnly;
    else
        status.m_attribute &= static_cast<BYTE>(~CFile::readOnly);
    // As in MFC, a zero modification time tells SetStatus to leave the file's time alone; only the
    // attributes are to change.
    status.m_mtime = COleDateTime();
    try {
        CFile::SetStatus(path, status);
    } catch (const CFileException& e) {
        AfxMessageBox(e.ErrorText(), MB_OK | MB_ICONERROR);
        return;
    }
    // The control follows only once the file has really changed, so after an error the editor and
    // the file still agree.
    m_ctrlEditor.SetReadOnly(readOnly);
    m_ctrlEditor.UpdateContextMenu(true);
}

// --- Search ------------------------------------------------------------------------------------------

int CScintillaEditorDlg::SearchFlags(bool matchCase, bool wholeWord, bool regex) const
{
    int flags = 0;
    if (matchCase)
        flags |= QsciScintillaBase::SCFIND_MATCHCASE;
    if (wholeWord)
        flags |= QsciScintillaBase::SCFIND_WHOLEWORD;
    if (regex) {
        flags |= QsciScintillaBase::SCFIND_REGEXP;
        // The C++11 flag only selects the engine for regular expressions, so it is added to the
        // regular expression flag and not set without it.
        if (m_bAlternateRegex)
            flags |= QsciScintillaBase::SCFIND_CXX11REGEX;
    }
    return flags;
}

namespace {

// Searches the range (backwards when start > end); the match, or {-1, -1}.
std::pair<long, long> SearchRange(CMyScintillaCtrl& e, const QByteArray& text, int flags, long start, long end)
{
    // Positions are byte offsets, not character counts. On success Scintilla moves the target to
    // the match, and it stays there after the return: ReplaceTarget depends on that, so no other
    // search may come between.
    e.SendScintilla(QsciScintillaBase::SCI_SETTARGETSTART, static_cast<unsigned long>(start));
    e.SendScintilla(QsciScintillaBase::SCI_SETTARGETEND, static_cast<unsigned long>(end));
    e.SendScintilla(QsciScintillaBase::SCI_SETSEARCHFLAGS, static_cast<unsigned long>(flags));
    const long found = e.SendScintilla(QsciScintillaBase::SCI_SEARCHINTARGET, static_cast<uintptr_t>(text.size()),
                                       text.constData());
    if (found < 0)
        return {-1, -1};
    // The end is read back and not computed from the length of the text sought, because a regular
    // expression can match more or fewer bytes than it has itself.
    return {e.SendScintilla(QsciScintillaBase::SCI_GETTARGETSTART), e.SendScintilla(QsciScintillaBase::SCI_GETTARGETEND)};
}

void Select(CMyScintillaCtrl& e, long start, long end)
{
    e.SendScintilla(QsciScintillaBase::SCI_SETSEL, static_cast<unsigned long>(start), end);
}

}  // namespace

bool CScintillaEditorDlg::FindText(const CString& text, bool down, bool matchCase, bool wholeWord, bool regex)
{
    CMyScintillaCtrl& e = m_ctrlEditor;
    const QByteArray needle = Utf8(text);
    if (needle.isEmpty())
        return false;
    const long s = e.SendScintilla(QsciScintillaBase::SCI_GETSELECTIONSTART);
    const long selEnd = e.SendScintilla(QsciScintillaBase::SCI_GETSELECTIONEND);
    const long length = e.GetLength();
    // The caller sets m_bFirstSearch when a search is to start afresh. The present position is
    // then remembered as the place where a wrapped search may stop, and wrapping is allowed again.
    if (m_bFirstSearch) {
        m_nInitialSearchPos = down ? s : selEnd;
        m_bFirstSearch = false;
        m_bSearchWrapped = false;
    }
    long from = 0;
    long to = 0;
    if (s == selEnd) {
        from = down ? s : selEnd;
        to = down ? length : 0;
    } else {
        // Downwards the search starts one byte after the start of the selection, so the selected
        // match is not found again but one that overlaps it is: looking for "aa" in "aaa" with 0
        // to 2 selected, it starts at 1 and finds 1 to 3.
        from = down ? s + 1 : std::max(0L, s - 1);
        to = down ? length : 0;
    }
    const int flags = SearchFlags(matchCase, wholeWord, regex);
    auto match = SearchRange(e, needle, flags, from, to);
    if (match.first >= 0) {
        Select(e, match.first, match.second);
        // After a hit the search does not wrap until it has failed once and the caller has set
        // m_bFirstSearch. In "cat dog cat" with the caret at 4, the first search for "cat" finds 8
        // to 11, the second fails with a beep, and the third wraps and finds 0 to 3.
        m_bSearchWrapped = true;
        return true;
    }
    if (m_bSearchWrapped)
        return false;
    m_bSearchWrapped = true;
    if (down) {
        // The second pass runs past the starting place by the length of the needle, so a match
        // that begins exactly there is still found. With a start at 10 and a needle of 3 bytes it
        // covers 0 to 13, or less when the text ends sooner.
        match = SearchRange(e, needle, flags, 0, std::min(length, m_nInitialSearchPos + static_cast<long>(needle.size())));
        m_nInitialSearchPos = 0;
    } else {
        match = SearchRange(e, needle, flags, length, std::max(0L, m_nInitialSearchPos - static_cast<long>(needle.size())));
        m_nInitialSearchPos = length;
    }
    if (match.first < 0)
        return false;
    Select(e, match.first, match.second);
    return true;
}

bool CScintillaEditorDlg::SelectionIsMatch(const CString& text, bool matchCase, bool wholeWord, bool regex)
{
    CMyScintillaCtrl& e = m_ctrlEditor;
    const QByteArray needle = Utf8(text);
    const long s = e.SendScintilla(QsciScintillaBase::SCI_GETSELECTIONSTART);
    const long end = e.SendScintilla(QsciScintillaBase::SCI_GETSELECTIONEND);
    // A plain text of another length cannot be the match, which saves the search. The length of a
    // regular expression says nothing about its match, so that is always tried.
    if (!regex && end - s != needle.size())
        return false;
    const auto match = SearchRange(e, needle, SearchFlags(matchCase, wholeWord, regex), s, end);
    // The match must cover the whole selection: for "a+" with "aab" selected, the match ends after
    // two bytes and does not count. On success the target is left on the selection, ready for
    // ReplaceTarget.
    return match.first == s && match.second == end;
}

long CScintillaEditorDlg::ReplaceTarget(const QByteArray& replacement, bool regex)
{
    // Returns the number of bytes really inserted. With a regular expression that can differ from
    // the length of the replacement: "\1\1" has 4 bytes but inserts 6 when the first group matched
    // "abc".
    return m_ctrlEditor.SendScintilla(regex ? QsciScintillaBase::SCI_REPLACETARGETRE : QsciScintillaBase::SCI_REPLACETARGET,
                                      static_cast<uintptr_t>(replacement.size()), replacement.constData());
}

void CScintillaEditorDlg::ShowMatch()
{
    const long s = m_ctrlEditor.SendScintilla(QsciScintillaBase::SCI_GETSELECTIONSTART);
    const long line = m_ctrlEditor.SendScintilla(QsciScintillaBase::SCI_LINEFROMPOSITION, static_cast<unsigned long>(s));
    // The match may lie in a folded block, which has to be opened before the caret can be scrolled
    // to. The dialog is moved last, because only then is the match at its final place on the
    // screen.
    m_ctrlEditor.SendScintilla(QsciScintillaBase::SCI_ENSUREVISIBLE, static_cast<unsigned long>(line));
    m_ctrlEditor.SendScintilla(QsciScintillaBase::SCI_SCROLLCARET);
    MoveDialogOffMatch();
}

void CScintillaEditorDlg::MoveDialogOffMatch()
{
    QWidget* dialog = SharedScintillaSearch().dialog.data();
    if (dialog == nullptr || !dialog->isVisible())
        return;
    const long s = m_ctrlEditor.SendScintilla(QsciScintillaBase::SCI_GETSELECTIONSTART);
    const int x = static_cast<int>(m_ctrlEditor.SendScintilla(QsciScintillaBase::SCI_POINTXFROMPOSITION, 0UL, s));
    const int y = static_cast<int>(m_ctrlEditor.SendScintilla(QsciScintillaBase::SCI_POINTYFROMPOSITION, 0UL, s));
    const QPoint point = m_ctrlEditor.viewport()->mapToGlobal(QPoint(x, y));
    const QRect frame = dialog->frameGeometry();
    // Only the start of the match is tested, and a dialog that does not cover it stays where the
    // user put it.
    if (!frame.contains(point))
        return;
    const QScreen* screen = dialog->screen();
    const QRect area = screen ? screen->availableGeometry() : QRect();
    // The place above the match is preferred, otherwise the one below, and with room in neither
    // the dialog stays. With the screen's top at 0 and a dialog 200 high, a match at 300 moves it
    // to 80; a match at 150 moves it to 190 if the screen reaches down to 390.
    if (point.y() - area.top() > frame.height()) {
        dialog->move(frame.left(), point.y() - 20 - frame.height());
    } else if (point.y() + 40 + frame.height() <= area.bottom()) {
        dialog->move(frame.left(), point.y() + 40);
    }
}

void CScintillaEditorDlg::ReplaceCurrent(const CString& text, const CString& replacement, bool down, bool matchCase,
                                         bool wholeWord, bool regex)
{
    // Replaces only when the selection is itself a match. Otherwise this call just finds the next
    // one, so the user sees what the following Replace will change.
    if (SelectionIsMatch(text, matchCase, wholeWord, regex)) {
        // The target is the selection now.
        const long s = m_ctrlEditor.SendScintilla(QsciScintillaBase::SCI_GETSELECTIONSTART);
        const long length = ReplaceTarget(Utf8(replacement), regex);
        // The caret goes behind the inserted text, so a downward search does not meet the
        // replacement again, as it would when "a" becomes "aa".
        Select(m_ctrlEditor, s + length, s + length);
    }
    if (FindText(text, down, matchCase, wholeWord, regex)) {
        ShowMatch();
    } else {
        m_bFirstSearch = true;
        QApplication::beep();
    }
}

int CScintillaEditorDlg::ReplaceAll(const CString& text, const CString& replacement, bool matchCase, bool wholeWord,
                                    bool regex)
{
    ScintillaSearchState& shared = SharedScintillaSearch();
    // The search is stored even when nothing gets replaced, so that F3 and the next find dialog
    // take it up.
    shared.findText = text;
    shared.replaceText = replacement;
    shared.matchCase = matchCase;
    shared.wholeWord = wholeWord;
    shared.regularExpression = regex;
    shared.searchDown = true;
    WaitCursor wait;
    CMyScintillaCtrl& e = m_ctrlEditor;
    const QByteArray needle = Utf8(text);
    const QByteArray with = Utf8(replacement);
    const int flags = SearchFlags(matchCase, wholeWord, regex);
    if (needle.isEmpty())
        return 0;
    Select(e, 0, 0);
    e.SendScintilla(QsciScintillaBase::SCI_HIDESELECTION, 1UL);
    // Groups all replacements into one undo step. The loop is left only by break or its condition,
    // so the matching end below is reached each time, and the selection is shown again.
    e.SendScintilla(QsciScintillaBase::SCI_BEGINUNDOACTION);
    int count = 0;
    long pos = 0;
    while (pos <= e.GetLength()) {
        // The end is asked for anew each time, because every replacement may change the length.
        const auto match = SearchRange(e, needle, flags, pos, e.GetLength());
        if (match.first < 0)
            break;
        const long inserted = ReplaceTarget(with, regex);
        ++count;
        // Going on behind the inserted text keeps the loop finite. With "a" replaced by "aa" in
        // "aba", the text becomes "aaba" with pos 2, then "aabaa" with pos 5, and the search from
        // there finds nothing more: two replacements.
        pos = match.first + inserted;
        // An empty match would be found again at the same place for ever.
        if (match.second == match.first) {
            if (pos >= e.GetLength())
                break;
            // Steps over a whole character, since adding one byte could land inside a UTF-8
            // sequence. An empty match at 4 with two bytes inserted gives 6, and the search
            // resumes after the character that begins there.
            pos = e.SendScintilla(QsciScintillaBase::SCI_POSITIONAFTER, static_cast<unsigned long>(pos));
        }
    }
    e.SendScintilla(QsciScintillaBase::SCI_ENDUNDOACTION);
    e.SendScintilla(QsciScintillaBase::SCI_HIDESELECTION, 0UL);
    if (count == 0) {
        m_bFirstSearch = true;
        QApplication::beep();
    }
    return count;
}

void CScintillaEditorDlg::OpenFindReplace(bool bFindOnly)
{
    m_bFirstSearch = true;
    ScintillaSearchState& shared = SharedScintillaSearch();
    if (shared.dialog) {
        // An open dialog of the wanted kind is only brought to the front, with its fields as the
        // user left them. One of the other kind is closed and a new one is made.
        if (shared.findOnly == bFindOnly) {
            shared.dialog->show();
            shared.dialog->raise();
            shared.dialog->activateWindow();
            return;
        }
        static_cast<QDialog*>(shared.dialog.data())->reject();
    }
    CString text(QString::fromUtf8(m_ctrlEditor.GetSelText()));
    // A selection within one line becomes the text to find. An empty one, or one that spans lines,
    // gives way to the last text searched for.
    if (text.IsEmpty() || text.ToQString().contains(QLatin1Char('\r')) || text.ToQString().contains(QLatin1Char('\n')))
        text = shared.findText;
    DWORD flags = 0;
    if (shared.searchDown)
        flags |= FR_DOWN;
    if (shared.matchCase)
        flags |= FR_MATCHCASE;
    if (shared.wholeWord)
        flags |= FR_WHOLEWORD;
    auto* dialog = new CScintillaFindReplaceDlg();
    dialog->m_bRegularExpression = shared.regularExpression;
    // Create makes this window the dialog's parent, which is how OnDestroy and the destructor
    // recognize it as theirs. A dialog that could not be created is deleted here, as nothing else
    // holds it yet.
    if (!dialog->Create(bFindOnly, text, shared.replaceText, flags, this)) {
        delete dialog;
        shared.dialog = nullptr;
        return;
    }
    shared.dialog = dialog;
    shared.findOnly = bFindOnly;
    dialog->activateWindow();
}

void CScintillaEditorDlg::FindNext()
{
    ScintillaSearchState& shared = SharedScintillaSearch();
    // With nothing searched for yet there is nothing to repeat, so the key opens the find dialog
    // instead.
    if (shared.findText.IsEmpty()) {
        OpenFindReplace(true);
        return;
    }
    WaitCursor wait;
    if (FindText(shared.findText, shared.searchDown, shared.matchCase, shared.wholeWord, shared.regularExpression)) {
        ShowMatch();
    } else {
        // Reached the end without a match: the beep says so, and the next search starts afresh
        // from the caret and may wrap.
        m_bFirstSearch = true;
        QApplication::beep();
    }
}

void CScintillaEditorDlg::OnFindReplaceMessage(LPARAM lParam)
{
    auto* dialog = dynamic_cast<CScintillaFindReplaceDlg*>(DarkModeTools::CDarkModeFindReplaceDialog::GetNotifier(lParam));
    if (dialog == nullptr)
        return;
    ScintillaSearchState& shared = SharedScintillaSearch();
    if (dialog->IsTerminating()) {
        // Clears the pointer only if it still means this dialog; another one that has taken its
        // place stays registered.
        if (shared.dialog == dialog)
            shared.dialog = nullptr;
        dialog->deleteLater();
        return;
    }
    const CString text = dialog->GetFindString();
    const bool regex = dialog->GetRegularExpression();
    // Asked first, because ReplaceAll stores the search itself and sets the direction to down,
    // whatever the dialog says.
    if (dialog->ReplaceAll()) {
        ReplaceAll(text, dialog->GetReplaceString(), dialog->MatchCase(), dialog->MatchWholeWord(), regex);
        return;
    }
    shared.findText = text;
    shared.matchCase = dialog->MatchCase();
    shared.wholeWord = dialog->MatchWholeWord();
    shared.searchDown = dialog->SearchDown();
    shared.regularExpression = regex;
    if (dialog->ReplaceCurrent()) {
        // The replacement is stored only when one is made, so a plain search does not wipe out the
        // last one.
        shared.replaceText = dialog->GetReplaceString();
        ReplaceCurrent(text, shared.replaceText, shared.searchDown, shared.matchCase, shared.wholeWord, regex);
        return;
    }
    if (dialog->FindNext())
        FindNext();
}

// ---------------------------------------------------------------------------------------------------
// Indentation settings

CScintillaIndentSettingsDlg::CScintillaIndentSettingsDlg(CMyScintillaCtrl* pEditor, QWidget* parent)
    : CDarkModeDialogEx(IDD_SCINTILLA_INDENT, parent), m_pEditor(pEditor)
{
    SetHelpTopic(CString(u"hlvn-adv-menu-edit-indent.html"));
    // The fields start from what the editor uses now, not from saved settings. Without an editor
    // the members keep their defaults and Apply does nothing.
    if (m_pEditor != nullptr) {
        m_nTabSize = static_cast<int>(m_pEditor->SendScintilla(QsciScintillaBase::SCI_GETTABWIDTH));
        m_nIndentSize = static_cast<int>(m_pEditor->SendScintilla(QsciScintillaBase::SCI_GETINDENT));
        m_bUseTabs = m_pEditor->SendScintilla(QsciScintillaBase::SCI_GETUSETABS) ? 1 : 0;
    }
    m_messageMap.OnCommand(static_cast<UINT>(IDC_INDENT_CONVERT), [this] {
        // A value out of range leaves the dialog open and the editor unchanged. Otherwise the
        // dialog ends with the button's own id, by which the caller knows that the text is to be
        // converted as well.
        if (!UpdateData(TRUE))
            return;
        Apply();
        EndDialog(IDC_INDENT_CONVERT);
    });
}

BOOL CScintillaIndentSettingsDlg::OnInitDialog()
{
    CDarkModeDialogEx::OnInitDialog();
    UpdateData(FALSE);
    return TRUE;
}

void CScintillaIndentSettingsDlg::DoDataExchange(CDataExchange* pDX)
{
    DDX_Text(pDX, IDC_INDENT_TAB_SIZE, m_nTabSize);
    // A tab of no width would make the text unreadable.
    DDV_MinMaxInt(pDX, m_nTabSize, 1, 32);
    DDX_Text(pDX, IDC_INDENT_INDENT_SIZE, m_nIndentSize);
    // Zero is allowed here: Scintilla then indents by the tab width.
    DDV_MinMaxInt(pDX, m_nIndentSize, 0, 32);
    DDX_Check(pDX, IDC_INDENT_USE_TABS, m_bUseTabs);
}

void CScintillaIndentSettingsDlg::Apply()
{
    if (m_pEditor == nullptr)
        return;
    // Changes only the control. Saving the settings is left to the code that opened the dialog,
    // which does so after OK or Convert.
    m_pEditor->SendScintilla(QsciScintillaBase::SCI_SETTABWIDTH, static_cast<unsigned long>(m_nTabSize));
    m_pEditor->SendScintilla(QsciScintillaBase::SCI_SETINDENT, static_cast<unsigned long>(m_nIndentSize));
    m_pEditor->SendScintilla(QsciScintillaBase::SCI_SETUSETABS, m_bUseTabs ? 1UL : 0UL);
}

void CScintillaIndentSettingsDlg::OnOK()
{
    if (!UpdateData(TRUE))
        return;
    Apply();
    EndDialog(IDOK);
}

// ---------------------------------------------------------------------------------------------------
// CSS file choice

CSelectCssFileDlg::CSelectCssFileDlg(QWidget* parent) : CDarkModeDialogEx(IDD_SELECT_CSS_FILE, parent) {}

BOOL CSelectCssFileDlg::OnInitDialog()
{
    CDarkModeDialogEx::OnInitDialog();
    if (auto* list = GetDlgItemAs<QListWidget>(IDC_CSS_FILE_LIST)) {
        // The names must be in m_arrCssFiles before the dialog is shown. The first one is selected
        // in advance, so OK gives a file without a click; an empty list has no selection.
        for (const CString& name : m_arrCssFiles)
            list->addItem(name.ToQString());
        if (list->count() > 0)
            list->setCurrentRow(0);
    }
    return TRUE;
}

void CSelectCssFileDlg::DoDataExchange(CDataExchange* pDX)
{
    DDX_LBString(pDX, IDC_CSS_FILE_LIST, m_strCssFile);
}

void OpenTemplateEditor(QWidget* owner, const CString& path)
{
    CScintillaEditorDlg dialog(owner);
    // The path has to be set before DoModal, because OnInitDialog loads the file from it. The call
    // returns when the window has closed, and a path chosen there with Save As is not passed back.
    dialog.m_ctrlEditor.m_strFilePath = path;
    dialog.DoModal();
}

#include "moc_ScintillaEditorDlg.cpp"
