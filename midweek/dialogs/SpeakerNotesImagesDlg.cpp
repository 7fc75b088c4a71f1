/*
 * Edits speaker notes together with an HTML text for images, and turns dropped picture files into
 * HTML. CreateControl supplies the Scintilla editor and the notes edit, and OnInitDialog then
 * gives them their look, texts and event filters. Drag events from those controls and from the
 * dialog itself meet in HandleDrop; local files go on through DropMimeData and AddDroppedFiles
 * into the HTML editor at its caret. The notes travel through DoDataExchange, while the HTML is
 * set in OnInitDialog and fetched in OnOK.
 */
#include "midweek/dialogs/SpeakerNotesImagesDlg.h"

#include "midweek/dialogs/core/SpeakerNotesImages.h"
#include "resources/dialogs/MidweekSmallDialogTemplates.h"
#include "ui/EditEx.h"

#include <Qsci/qscilexerhtml.h>
#include <Qsci/qsciscintilla.h>

#include <QAction>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QMenu>
#include <QMenuBar>
#include <QMimeData>
#include <QUrl>

namespace {

std::vector<CString> DroppedImagePaths(const QMimeData* data)
{
    std::vector<CString> paths;
    if (data == nullptr)
        return paths;
    // A web address dragged from a browser is also a URL but has no local path, so it is skipped.
    for (const QUrl& url : data->urls()) {
        if (url.isLocalFile())
            paths.emplace_back(url.toLocalFile());
    }
    return paths;
}

}  // namespace

CSpeakerNotesImagesDlg::CSpeakerNotesImagesDlg(QWidget* parent, const CString& notes, const CString& imagesHtml)
    : CResizingDialog(u"ServiceTalkNotesMedia", IDD_SPEAKER_NOTES_IMAGES, parent, false, true),
      m_strNotes(notes),
      m_strImagesHtml(imagesHtml)
{
    SetHelpTopic(u"mwb-editor-notes-images.html");
    m_messageMap.OnCommand(IDC_SMALL_HELP, [this] { OnHelp(); });
}

QWidget* CSpeakerNotesImagesDlg::CreateControl(const DialogControlTemplate& control, QWidget* parent)
{
    if (control.id == IDC_NOTES_IMAGES_HTML) {
        m_pHtmlEditor = new QsciScintilla(parent);
        // AddDroppedFiles inserts UTF-8 bytes directly, so the editor must hold its text in that
        // encoding.
        m_pHtmlEditor->setUtf8(true);
        m_pHtmlEditor->setEolMode(QsciScintilla::EolWindows);
        return m_pHtmlEditor;
    }
    if (control.id == IDC_NOTES_EDIT) {
        // The notes end up in the worksheet's HTML: the edit wraps a selection in markup.
        auto* notes = new CEditEx(parent);
        InitDialogMultilineEdit(*notes, control);
        return notes;
    }
    return CResizingDialog::CreateControl(control, parent);
}

void CSpeakerNotesImagesDlg::DoDataExchange(CDataExchange* pDX)
{
    CResizingDialog::DoDataExchange(pDX);
    DDX_Text(pDX, IDC_NOTES_EDIT, m_strNotes);
}

BOOL CSpeakerNotesImagesDlg::OnInitDialog()
{
    CResizingDialog::OnInitDialog();
    UpdateData(FALSE);
    if (m_pHtmlEditor != nullptr) {
        // The lexer must be set before ApplyEditorLook, which changes the font and colours of the
        // lexer it finds on the editor.
        m_pHtmlEditor->setLexer(new QsciLexerHTML(m_pHtmlEditor));
        ApplyEditorLook();
        m_pHtmlEditor->setText(m_strImagesHtml.ToQString());
        // Loading the text is not an edit by the user, so the modified mark is cleared.
        m_pHtmlEditor->setModified(false);
        // The editor takes text drops itself; files go to the dialog.
        m_pHtmlEditor->viewport()->installEventFilter(this);
        m_pHtmlEditor->viewport()->setAcceptDrops(true);
    }
    if (QWidget* notes = GetDlgItem(IDC_NOTES_EDIT)) {
        // Drag events over a scrolling edit arrive at its viewport, a child widget, so the filter
        // goes on the children. Files dropped on the notes therefore also end up in the HTML
        // editor.
        for (QObject* child : notes->children()) {
            if (auto* viewport = qobject_cast<QWidget*>(child))
                viewport->installEventFilter(this);
        }
    }
    setAcceptDrops(true);
    BuildViewMenu();
    return TRUE;
}

// Sets a fixed-width font and, in dark mode, recolours the lexer. The default colours do not reach
// styles that have their own, so styles 0 to 127 are changed one by one.
void CSpeakerNotesImagesDlg::ApplyEditorLook()
{
    QsciLexer* lexer = m_pHtmlEditor->lexer();
    QFont font(QStringLiteral("Monospace"));
    font.setStyleHint(QFont::TypeWriter);
    font.setPointSize(10);
    lexer->setFont(font);
    if (!m_bDarkMode)
        return;
    const QColor paper(0x33, 0x33, 0x33);
    lexer->setDefaultPaper(paper);
    lexer->setDefaultColor(QColor(0xF5, 0xF5, 0xF5));
    for (int style = 0; style < 128; ++style) {
        lexer->setPaper(paper, style);
        // Dark style colours would vanish on the dark paper.
        QColor colour = lexer->color(style);
        // Lightness runs from 0 to 255. Black (0) becomes near white; a dark green of (0, 127, 0),
        // lightness 63, keeps its hue but is made 2.2 times brighter; colours from 130 up stay as
        // they are.
        if (colour.lightness() < 40)
            colour = QColor(0xF5, 0xF5, 0xF5);
        else if (colour.lightness() < 130)
            colour = colour.lighter(220);
        lexer->setColor(colour, style);
    }
    m_pHtmlEditor->setCaretForegroundColor(QColor(0xF5, 0xF5, 0xF5));
    m_pHtmlEditor->setMarginsBackgroundColor(QColor(0x2B, 0x2B, 0x2B));
    m_pHtmlEditor->setMarginsForegroundColor(QColor(0xC8, 0xC8, 0xC8));
}

void CSpeakerNotesImagesDlg::BuildViewMenu()
{
    if (m_pHtmlEditor == nullptr)
        return;
    auto* bar = new QMenuBar(this);
    QMenu* view = bar->addMenu(QStringLiteral("View"));
    const auto toggle = [&](const QString& text, bool on, auto apply) {
        QAction* action = view->addAction(text);
        action->setCheckable(true);
        action->setChecked(on);
        // Connected after setChecked, so the initial state is not applied to the editor; the value
        // passed as on has to match the editor's own starting state.
        connect(action, &QAction::toggled, this, apply);
    };
    QsciScintilla* editor = m_pHtmlEditor;
    toggle(QStringLiteral("Word Wrap"), false, [editor](bool on) {
        editor->setWrapMode(on ? QsciScintilla::WrapWord : QsciScintilla::WrapNone);
    });
    toggle(QStringLiteral("Whitespace"), false, [editor](bool on) {
        editor->setWhitespaceVisibility(on ? QsciScintilla::WsVisible : QsciScintilla::WsInvisible);
    });
    toggle(QStringLiteral("End of Line"), false, [editor](bool on) { editor->setEolVisibility(on); });
    toggle(QStringLiteral("Indentation Guides"), false, [editor](bool on) { editor->setIndentationGuides(on); });
    toggle(QStringLiteral("Line Numbers"), false, [editor](bool on) {
        editor->setMarginLineNumbers(0, on);
        // The margin width is measured from the sample text, giving room for five digits.
        editor->setMarginWidth(0, on ? QStringLiteral("00000") : QString());
    });
    toggle(QStringLiteral("Fold Margin"), false, [editor](bool on) {
        editor->setFolding(on ? QsciScintilla::BoxedTreeFoldStyle : QsciScintilla::NoFoldStyle);
    });
    SetMenu(bar);
}

void CSpeakerNotesImagesDlg::AddDroppedFiles(const std::vector<CString>& paths)
{
    // Files that are not pictures are left out; the hint above the editor names the types.
    const CString fragment = BuildImagesHtmlFragment(paths);
    // The fragment is empty when no picture was among the files; the editor then stays unchanged.
    if (!fragment.IsEmpty() && m_pHtmlEditor != nullptr) {
        // Scintilla counts positions in bytes, not characters, so this value is passed on as it
        // is. Inserting there leaves selected text in place.
        const long position = m_pHtmlEditor->SendScintilla(QsciScintillaBase::SCI_GETCURRENTPOS);
        const QByteArray bytes = fragment.ToUtf8();
        m_pHtmlEditor->SendScintilla(QsciScintillaBase::SCI_INSERTTEXT, static_cast<unsigned long>(position),
                                     bytes.constData());
    }
}

// True means that local files were present, even if none of them was a picture, so such a drop is
// not passed on.
bool CSpeakerNotesImagesDlg::DropMimeData(const QMimeData* data)
{
    const std::vector<CString> paths = DroppedImagePaths(data);
    if (paths.empty())
        return false;
    AddDroppedFiles(paths);
    return true;
}

bool CSpeakerNotesImagesDlg::HandleDrop(QEvent* event)
{
    if (event->type() == QEvent::DragEnter || event->type() == QEvent::DragMove) {
        // Enter events derive from move events in Qt, so one cast serves both.
        auto* drag = static_cast<QDragMoveEvent*>(event);
        // While dragging, the presence of URLs is enough; whether they are local files is checked
        // at the drop.
        if (drag->mimeData() != nullptr && drag->mimeData()->hasUrls()) {
            drag->acceptProposedAction();
            return true;
        }
        return false;
    }
    if (event->type() == QEvent::Drop) {
        auto* drop = static_cast<QDropEvent*>(event);
        if (!DropMimeData(drop->mimeData()))
            return false;
        drop->acceptProposedAction();
        return true;
    }
    return false;
}

bool CSpeakerNotesImagesDlg::eventFilter(QObject* watched, QEvent* event)
{
    // Drags without URLs are not handled, so dragging text within the editors keeps working.
    if (HandleDrop(event))
        return true;
    return CResizingDialog::eventFilter(watched, event);
}

void CSpeakerNotesImagesDlg::dragEnterEvent(QDragEnterEvent* event)
{
    if (!HandleDrop(event))
        CResizingDialog::dragEnterEvent(event);
}

void CSpeakerNotesImagesDlg::dropEvent(QDropEvent* event)
{
    if (!HandleDrop(event))
        CResizingDialog::dropEvent(event);
}

void CSpeakerNotesImagesDlg::OnOK()
{
    // The exchange does not cover the HTML editor, so its text is fetched here. After Cancel the
    // member still holds the text passed to the constructor.
    if (m_pHtmlEditor != nullptr)
        m_strImagesHtml = CString(m_pHtmlEditor->text());
    CResizingDialog::OnOK();
}

#include "moc_SpeakerNotesImagesDlg.cpp"
