/*
 * Gives Scintilla's messages named methods and builds on them an editor with a lexer, a toggle
 * menu and dark colours. The view settings live in Scintilla alone: HandleViewCommand reads and
 * flips them, and UpdateContextMenu copies them into the menu's check marks, so no second copy can
 * drift. A menu pick only reports its id through the owner's callback; the view changes when
 * HandleViewCommand receives that id. SetupLexer and the constructor both finish with ApplyLook,
 * since a new lexer brings its own colours.
 */
#include "ui/LogEditorCtrl.h"

#include "resources/dialogs/UiDialogTemplates.h"
#include "ui/DarkModeBars.h"
#include "ui/DarkModeTools.h"
#include "ui/MessageRouting.h"
#include "ui/UiTexts.h"

#include <Qsci/qscilexercss.h>
#include <Qsci/qscilexerhtml.h>
#include <Qsci/qscilexerjson.h>
#include <Qsci/qscilexerxml.h>

#include <QContextMenuEvent>
#include <QFile>
#include <QFontDatabase>
#include <QMenu>
#include <QMenuBar>
#include <QStringDecoder>

namespace Scintilla {

CScintillaCtrl::CScintillaCtrl(QWidget* parent) : QsciScintilla(parent)
{
    // AppendText sends raw UTF-8 bytes, so the control must be in UTF-8 mode to read them
    // correctly.
    setUtf8(true);
}

void CScintillaCtrl::AppendText(const CString& text)
{
    const QByteArray utf8 = text.ToQString().toUtf8();
    // The length is in bytes, not characters: "é" counts as 2. Scintilla ignores the append while
    // the control is read-only, so text has to be added before SetReadOnly(true).
    SendScintilla(SCI_APPENDTEXT, static_cast<unsigned long>(utf8.size()), utf8.constData());
}

// Marks the present text as unmodified, so text put in by the program does not count as an edit.
void CScintillaCtrl::SetSavePoint() { SendScintilla(SCI_SETSAVEPOINT); }
void CScintillaCtrl::ClearSelections() { SendScintilla(SCI_CLEARSELECTIONS); }
// Moves the caret to the start as well, which brings the first line into view.
void CScintillaCtrl::ScrollToStart() { SendScintilla(SCI_DOCUMENTSTART); }
void CScintillaCtrl::SetReadOnly(bool readOnly) { SendScintilla(SCI_SETREADONLY, readOnly ? 1 : 0); }
bool CScintillaCtrl::GetReadOnly() const { return SendScintilla(SCI_GETREADONLY) != 0; }
void CScintillaCtrl::SetViewWS(int mode) { SendScintilla(SCI_SETVIEWWS, mode); }
int CScintillaCtrl::GetViewWS() const { return static_cast<int>(SendScintilla(SCI_GETVIEWWS)); }
void CScintillaCtrl::SetViewEOL(bool visible) { SendScintilla(SCI_SETVIEWEOL, visible ? 1 : 0); }
bool CScintillaCtrl::GetViewEOL() const { return SendScintilla(SCI_GETVIEWEOL) != 0; }
void CScintillaCtrl::SetIndentationGuides(int mode) { SendScintilla(SCI_SETINDENTATIONGUIDES, mode); }
int CScintillaCtrl::GetIndentationGuides() const { return static_cast<int>(SendScintilla(SCI_GETINDENTATIONGUIDES)); }
void CScintillaCtrl::SetMarginWidthN(int margin, int width) { SendScintilla(SCI_SETMARGINWIDTHN, margin, width); }
int CScintillaCtrl::GetMarginWidthN(int margin) const
{
    return static_cast<int>(SendScintilla(SCI_GETMARGINWIDTHN, margin));
}
void CScintillaCtrl::SetWrapMode(int mode) { SendScintilla(SCI_SETWRAPMODE, mode); }
int CScintillaCtrl::GetWrapMode() const { return static_cast<int>(SendScintilla(SCI_GETWRAPMODE)); }
CString CScintillaCtrl::GetAllText() const { return CString(text()); }

}  // namespace Scintilla

CLogEditorCtrl::CLogEditorCtrl(QWidget* parent)
    : CScintillaCtrl(parent), m_bDark(DarkModeTools::IsDarkMode())
{
    const QFont fixed = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    setFont(fixed);
    SetMarginWidthN(0, 0);
    SetMarginWidthN(1, 0);
    SetMarginWidthN(2, 0);
    setMarginType(2, QsciScintilla::SymbolMargin);
    setFolding(QsciScintilla::BoxedTreeFoldStyle, 2);
    // setFolding gives its margin a width of its own, so it is set to 0 again to start with the
    // fold margin hidden.
    SetMarginWidthN(2, 0);
    setContextMenuPolicy(Qt::DefaultContextMenu);
    ApplyLook();
}

QMenuBar* CLogEditorCtrl::AttachEditorMenu(std::function<void(UINT)> onCommand)
{
    // Created without a parent, because the caller takes ownership of the returned bar. The
    // context menu is a child of this control.
    m_pMenuBar = new QMenuBar();
    BuildMenuTree(m_pMenuBar, nullptr, IDR_EDITOR_MENU, ToMenuBuildItems(EditorMenuTemplate()));
    m_pContextMenu = new QMenu(this);
    // The context menu shows the items of the menu's first pop-up.
    if (!m_pMenuBar->actions().isEmpty() && m_pMenuBar->actions().first()->menu() != nullptr) {
        QMenu* first = m_pMenuBar->actions().first()->menu();
        for (QAction* action : first->actions()) {
            // Both menus share the same action objects, so a check mark set on one shows in the
            // other. Separators stay uncheckable; the rest must be checkable for setChecked in
            // UpdateContextMenu to have an effect.
            action->setCheckable(!action->isSeparator());
            m_pContextMenu->addAction(action);
        }
    }
    if (m_bDark) {
        DarkModeTools::ApplyDarkMenuBar(m_pMenuBar);
    }
    auto route = [onCommand](QAction* action) {
        const UINT id = GetCommandId(action);
        // An action without a command id, or an empty callback, is ignored.
        if (id != 0 && onCommand) {
            onCommand(id);
        }
    };
    connect(m_pContextMenu, &QMenu::triggered, this, route);
    UpdateContextMenu(true);
    return m_pMenuBar;
}

void CLogEditorCtrl::contextMenuEvent(QContextMenuEvent* event)
{
    // Until AttachEditorMenu has run, the library's own context menu is shown.
    if (m_pContextMenu == nullptr) {
        QsciScintilla::contextMenuEvent(event);
        return;
    }
    // The view methods can be called directly without touching the menu, so its checks are
    // refreshed each time before it opens.
    UpdateContextMenu(true);
    m_pContextMenu->exec(event->globalPos());
}

bool CLogEditorCtrl::LoadFile(const CString& path)
{
    QFile file(path.ToQString());
    // A failed open returns before anything is changed, so the previous text stays.
    if (!file.open(QIODevice::ReadOnly)) {
        return false;
    }
    const QByteArray bytes = file.readAll();
    // The encoding comes from a byte-order mark: a file that starts with FF FE followed by
    // ordinary text is read as UTF-16 little-endian. Without a mark there is no value and UTF-8 is
    // used.
    auto encoding = QStringConverter::encodingForData(bytes);
    QStringDecoder decoder(encoding.value_or(QStringConverter::Utf8));
    QString text = decoder(bytes);
    // A mark left over by the decoder would otherwise become the first character of the text.
    if (!text.isEmpty() && text.front() == QChar(0xFEFF)) {
        text.remove(0, 1);
    }
    // The lock is lifted for the load and then put back as it was, so a read-only viewer stays
    // read-only after loading another file.
    const bool readOnly = GetReadOnly();
    SetReadOnly(false);
    setText(text);
    SetReadOnly(readOnly);
    return true;
}

void CLogEditorCtrl::SetupLexer(int kind)
{
    QsciLexer* lexer = nullptr;
    switch (kind) {
    case EDITOR_LEXER_CSS:
        lexer = new QsciLexerCSS(this);
        break;
    case EDITOR_LEXER_HTML:
        lexer = new QsciLexerHTML(this);
        break;
    case EDITOR_LEXER_JSON:
        lexer = new QsciLexerJSON(this);
        break;
    default:
        // An unknown kind is stored as XML, so SetupLexer(9) makes GetLexerKind return 3.
        kind = EDITOR_LEXER_XML;
        lexer = new QsciLexerXML(this);
        break;
    }
    // Taken before setLexer, after which lexer() returns the new one. The old lexer is deleted
    // only if this control owns it, and only once it is no longer in use.
    QsciLexer* old = this->lexer();
    lexer->setDefaultFont(font());
    lexer->setFont(font());
    setLexer(lexer);
    if (old != nullptr && old->parent() == this) {
        old->deleteLater();
    }
    m_nLexerKind = kind;
    // Must follow setLexer, because ApplyLook recolours the lexer that is currently set.
    ApplyLook();
    // The range 0 to -1 restyles the whole document, including text loaded before the lexer was
    // chosen.
    SendScintilla(SCI_COLOURISE, 0, -1);
}

void CLogEditorCtrl::ApplyLook()
{
    // In light mode the colours of the library and its lexers are kept.
    if (!m_bDark) {
        return;
    }
    const QColor paper = DarkModeTools::ToQColor(DarkModeTools::DarkerBackgroundColour);
    const QColor text = DarkModeTools::ToQColor(DarkModeTools::DarkTextColour);
    if (QsciLexer* lex = lexer()) {
        lex->setDefaultPaper(paper);
        lex->setDefaultColor(text);
        // Style -1 stands for all styles of the lexer.
        lex->setPaper(paper, -1);
        // Dark style colours of the light schemes are lifted so they read on the dark paper.
        for (int style = 0; style < 128; ++style) {
            // A lexer gives an empty description for style numbers it does not use.
            if (lex->description(style).isEmpty()) {
                continue;
            }
            QColor c = lex->color(style);
            if (c.lightness() < 110) {
                // Lightness runs from 0 to 255. Navy (0,0,127) has 63 and is raised to 175 with
                // its hue kept; black has 0 and becomes the normal text colour; pure blue has 127
                // and stays.
                c = c.lightness() < 30 ? text : QColor::fromHsl(c.hslHue(), c.hslSaturation(), 175);
                lex->setColor(c, style);
            }
        }
    }
    // The control's own colours are needed too, since the constructor calls this before any lexer
    // exists.
    setPaper(paper);
    setColor(text);
    setCaretForegroundColor(text);
    setMarginsBackgroundColor(DarkModeTools::ToQColor(DarkModeTools::DarkBackgroundColour));
    setMarginsForegroundColor(DarkModeTools::ToQColor(DarkModeTools::DarkDimmedTextColour));
    setFoldMarginColors(DarkModeTools::ToQColor(DarkModeTools::DarkBackgroundColour),
                        DarkModeTools::ToQColor(DarkModeTools::DarkBackgroundColour));
    setSelectionBackgroundColor(DarkModeTools::ToQColor(DarkModeTools::DarkButtonPressedColour));
}

void CLogEditorCtrl::UpdateContextMenu(bool enable)
{
    if (m_pContextMenu == nullptr) {
        return;
    }
    for (QAction* action : m_pContextMenu->actions()) {
        const UINT id = GetCommandId(action);
        bool checked = false;
        switch (id) {
        case ID_EDITOR_WHITESPACE: checked = GetViewWS() != 0; break;
        case ID_EDITOR_END_OF_LINE: checked = GetViewEOL(); break;
        case ID_EDITOR_INDENTATION_GUIDES: checked = GetIndentationGuides() != 0; break;
        case ID_EDITOR_LINE_NUMBERS: checked = GetMarginWidthN(0) != 0; break;
        case ID_EDITOR_FOLD_MARGIN: checked = GetMarginWidthN(2) != 0; break;
        case ID_EDITOR_WORD_WRAP: checked = GetWrapMode() != 0; break;
        // Separators and commands that are not view toggles keep their state.
        default: continue;
        }
        action->setEnabled(enable);
        // setChecked does not emit triggered, so refreshing the checks sends no command to the
        // owner.
        action->setChecked(checked);
    }
}

// Any nonzero setting counts as on and is switched to 0; from 0 each toggle goes to one fixed
// value. The line number margin goes from 0 to 32 pixels and back to 0, and a width of 20 set
// elsewhere would also go to 0 first.
bool CLogEditorCtrl::HandleViewCommand(UINT id)
{
    switch (id) {
    case ID_EDITOR_WHITESPACE:
        SetViewWS(GetViewWS() != 0 ? 0 : 1);  // off / always visible
        break;
    case ID_EDITOR_END_OF_LINE:
        SetViewEOL(!GetViewEOL());
        break;
    case ID_EDITOR_INDENTATION_GUIDES:
        SetIndentationGuides(GetIndentationGuides() != 0 ? 0 : 3);  // off / look both ways
        break;
    case ID_EDITOR_LINE_NUMBERS:
        SetMarginWidthN(0, GetMarginWidthN(0) != 0 ? 0 : 32);
        break;
    case ID_EDITOR_FOLD_MARGIN:
        SetMarginWidthN(2, GetMarginWidthN(2) != 0 ? 0 : 16);
        break;
    case ID_EDITOR_WORD_WRAP:
        SetWrapMode(GetWrapMode() != 0 ? 0 : 1);  // none / word
        break;
    default:
        // Returns before the menu refresh, so the caller can offer the id to another handler.
        return false;
    }
    UpdateContextMenu(true);
    return true;
}
