/*
 * Makes a Scintilla control into an editor for CSS, HTML, JSON, XML and XSL templates. The
 * constructor builds the menu and funnels the control's signals into HandleNotification, which
 * drives the title mark, auto-indent, XSL completion and call tips. SetupLexer chooses the
 * language and applies colours, margins and indentation, in an order that matters because
 * Scintilla's style reset wipes earlier styles. LoadFile remembers the detected encoding in
 * m_nEncoding for SaveFile, and both set Scintilla's save point, from which the modified state
 * follows. After AttachEditorMenu the control offers view commands only and leaves the owner's
 * title alone.
 */
#include "ui/MyScintillaCtrl.h"

#include "platform/afx/AtomicFile.h"
#include "platform/afx/Exceptions.h"
#include "platform/afx/File.h"
#include "platform/afx/MessageBox.h"
#include "preview/core/TemplateEditorStyles.h"
#include "preview/core/TemplateText.h"
#include "preview/core/XslKeywords.h"
#include "services/HalvornApp.h"
#include "ui/DarkModeDialogEx.h"
#include "ui/DarkModeTools.h"
#include "ui/MessageRouting.h"

#include <QAction>
#include <QApplication>
#include <QEvent>
#include <QFont>
#include <QFontDatabase>
#include <QFontInfo>
#include <QMenu>
#include <QMenuBar>
#include <QPalette>

namespace {

// Profile section shared by LoadIndentSettings and SaveIndentSettings; the two must use the same
// names to find each other's values.
constexpr const char16_t* kIndentSection = u"Scintilla_Editor";

// One entry of the menu tables in BuildMenu. For a separator the text id is not read.
struct MenuItem
{
    UINT id;  // 0: separator
    UINT textId;
    bool checkable = false;
};

// Scintilla takes colours as COLORREF does, with red in the lowest byte: pure red is 0x0000FF, not
// 0xFF0000.
COLORREF ScintillaColour(const QColor& c) { return RGB(c.red(), c.green(), c.blue()); }

// The face the templates are written in where it is installed, else a fixed-pitch face of this
// machine: asked for a family it lacks, fontconfig gives a proportional face, and the columns of
// a template no longer line up.
QByteArray TemplateFontFace()
{
    QFont wanted(QStringLiteral("Cascadia Mono"));
    wanted.setStyleHint(QFont::TypeWriter);
    wanted.setFixedPitch(true);
    // QFont keeps the name it was asked for; QFontInfo tells which family was really matched and
    // whether that one is fixed-pitch.
    const QFontInfo resolved(wanted);
    if (resolved.fixedPitch())
        return resolved.family().toUtf8();
    return QFontInfo(QFontDatabase::systemFont(QFontDatabase::FixedFont)).family().toUtf8();
}

QString MenuText(UINT id)
{
    CString text;
    text.LoadString(id);
    return text.ToQString();
}

}  // namespace

// Each signal is packed as code, character, position and text, with 0, -1 or an empty array for
// what it does not carry. HandleNotification is thus the single way in for editor events. The
// colour mode is read here once and kept in m_bDark.
CMyScintillaCtrl::CMyScintillaCtrl(QWidget* pOwner, QWidget* parent)
    : Scintilla::CScintillaCtrl(parent), m_pOwner(pOwner), m_bDark(DarkModeTools::IsDarkMode())
{
    BuildMenu(false);
    connect(this, &QsciScintillaBase::SCN_CHARADDED, this,
            [this](int ch) { HandleNotification({SCN_CHARADDED_CODE, ch, -1, {}}); });
    connect(this, &QsciScintillaBase::SCN_SAVEPOINTREACHED, this,
            [this] { HandleNotification({SCN_SAVEPOINTREACHED_CODE, 0, -1, {}}); });
    connect(this, &QsciScintillaBase::SCN_SAVEPOINTLEFT, this, [this] { HandleNotification({SCN_SAVEPOINTLEFT_CODE, 0, -1, {}}); });
    connect(this, &QsciScintillaBase::SCN_DWELLSTART, this,
            [this](int position, int, int) { HandleNotification({SCN_DWELLSTART_CODE, 0, position, {}}); });
    connect(this, &QsciScintillaBase::SCN_DWELLEND, this,
            [this](int, int, int) { HandleNotification({SCN_DWELLEND_CODE, 0, -1, {}}); });
    // The signal has several overloads, so the wanted one is named. The text is copied into a
    // QByteArray, with a null pointer taken as empty.
    connect(this, qOverload<const char*, int, int, int>(&QsciScintillaBase::SCN_AUTOCCOMPLETED), this,
            [this](const char* selection, int position, int, int) {
                HandleNotification({SCN_AUTOCCOMPLETED_CODE, 0, position, QByteArray(selection ? selection : "")});
            });
}

CMyScintillaCtrl::~CMyScintillaCtrl() = default;

// Makes a new bar and refills m_actions, so FindMenuAction knows just the commands of the current
// menu. With viewOnly the bar has a single menu of six check items. The new bar is not shown in
// the owner until GiveMenuToOwner hands it over.
void CMyScintillaCtrl::BuildMenu(bool viewOnly)
{
    // Menu texts carry their keys after a tab, shown beside the item; the keys themselves are the
    // owner's accelerators only. A shortcut on the item too would make a second claim on the same key
    // whenever the menu bar holds the focus (after Escape closes a menu), and Qt would run neither.
    m_actions.clear();
    auto* bar = new QMenuBar();
    // Puts the menu into the bar, or into another menu when one is given, and records each action
    // under its command id so that UpdateContextMenu can reach it later.
    const auto addMenu = [this, bar](UINT titleId, std::initializer_list<MenuItem> items, QMenu* into = nullptr) {
        QMenu* menu = into ? into->addMenu(MenuText(titleId)) : bar->addMenu(MenuText(titleId));
        for (const MenuItem& item : items) {
            if (item.id == 0) {
                menu->addSeparator();
                continue;
            }
            QAction* action = CreateCommandAction(CString(MenuText(item.textId)), item.id, menu);
            action->setCheckable(item.checkable);
            menu->addAction(action);
            m_actions[item.id] = action;
        }
        return menu;
    };
    // Menu texts: 46200 onwards in the string table.
    if (!viewOnly) {
        addMenu(46200, {{ID_FILE_SAVE, 46201}, {ID_FILE_SAVE_AS_FILE, 46202}});
        QMenu* edit = addMenu(46203, {{ID_EDIT_UNDO, 46204}, {ID_EDIT_REDO, 46205}, {0, 0}, {ID_EDIT_CUT, 46206},
                                      {ID_EDIT_COPY, 46207}, {ID_EDIT_PASTE, 46208}, {0, 0}, {ID_EDIT_SELECT_ALL, 46209},
                                      {0, 0}});
        addMenu(46210, {{ID_EDIT_INDENT_INCREASE, 46211}, {ID_EDIT_INDENT_DECREASE, 46212}, {0, 0},
                        {ID_EDIT_INDENT_SETTINGS, 46213}},
                edit);
        edit->addSeparator();
        // Added one by one, since the lists given to addMenu come before the indentation submenu
        // and these two belong after it. The view items after the zoom submenu are added the same
        // way.
        for (const auto& [id, textId] : {std::pair{ID_EDIT_SET_READ_ONLY, 46214u}, std::pair{ID_EDIT_CLEAR_READ_ONLY, 46215u}}) {
            QAction* action = CreateCommandAction(CString(MenuText(textId)), id, edit);
            edit->addAction(action);
            m_actions[id] = action;
        }
        addMenu(46216, {{ID_EDIT_FIND, 46217}, {ID_EDIT_REPEAT, 46218}, {ID_EDIT_REPLACE, 46219}});
        QMenu* view = addMenu(46220, {{ID_VIEW_TOGGLE_FOLD, 46221}, {ID_VIEW_TOGGLE_ALL_FOLDS, 46222}, {0, 0},
                                      {ID_VIEW_FULL_SCREEN, 46223, true}, {ID_VIEW_WORD_WRAP, 46224, true}});
        addMenu(46225, {{ID_VIEW_ZOOM_IN, 46226}, {ID_VIEW_ZOOM_OUT, 46227}, {ID_VIEW_ZOOM_RESET, 46228}}, view);
        view->addSeparator();
        for (const auto& [id, textId] : {std::pair{ID_VIEW_WHITESPACE, 46229u}, std::pair{ID_VIEW_END_OF_LINE, 46230u},
                                          std::pair{ID_VIEW_INDENT_GUIDES, 46231u}, std::pair{ID_VIEW_LINE_NUMBERS, 46232u},
                                          std::pair{ID_VIEW_FOLD_MARGIN, 46233u}}) {
            QAction* action = CreateCommandAction(CString(MenuText(textId)), id, view);
            action->setCheckable(true);
            view->addAction(action);
            m_actions[id] = action;
        }
    } else {
        addMenu(46220, {{ID_VIEW_WORD_WRAP, 46224, true}, {ID_VIEW_WHITESPACE, 46229, true},
                        {ID_VIEW_END_OF_LINE, 46230, true}, {ID_VIEW_INDENT_GUIDES, 46231, true},
                        {ID_VIEW_LINE_NUMBERS, 46232, true}, {ID_VIEW_FOLD_MARGIN, 46233, true}});
    }
    // The bar it replaces may still sit in the owner until it is deleted: out of sight at once.
    if (m_menu) {
        m_menu->hide();
        m_menu->deleteLater();
    }
    m_menu = bar;
}

// Null when the current menu lacks the command, as with ID_FILE_SAVE in the view-only menu, so
// callers must test the result.
QAction* CMyScintillaCtrl::FindMenuAction(UINT commandId) const
{
    const auto found = m_actions.find(commandId);
    return found == m_actions.end() ? nullptr : found->second.data();
}

// Does nothing when the owner is not a CDarkModeDialogEx. The comparison keeps a repeated
// SetupLexer from setting the same bar again.
void CMyScintillaCtrl::GiveMenuToOwner()
{
    if (auto* dialog = dynamic_cast<DarkModeTools::CDarkModeDialogEx*>(m_pOwner); dialog && m_menu) {
        if (dialog->GetMenu() != m_menu)
            dialog->SetMenu(m_menu);
    }
}

// Changes to the view-only menu for good: no code here clears m_bViewMenuOnly again. The menu is
// rebuilt before it is handed over, as GiveMenuToOwner passes on whatever m_menu holds. Without an
// owner the full menu and the flag stay as they are.
void CMyScintillaCtrl::AttachEditorMenu()
{
    if (m_pOwner == nullptr)
        return;
    BuildMenu(true);
    GiveMenuToOwner();
    m_bViewMenuOnly = true;
}

// A size below 1 or a null face leaves that attribute of the style unchanged. The casts choose
// among the many SendScintilla overloads, which differ in whether the last argument is a number or
// a text.
void CMyScintillaCtrl::SetAStyle(int style, COLORREF fore, COLORREF back, int size, const char* face)
{
    SendScintilla(SCI_STYLESETFORE, static_cast<unsigned long>(style), static_cast<long>(fore));
    SendScintilla(SCI_STYLESETBACK, static_cast<unsigned long>(style), static_cast<long>(back));
    if (size >= 1)
        SendScintilla(SCI_STYLESETSIZE, static_cast<unsigned long>(style), static_cast<long>(size));
    if (face != nullptr)
        SendScintilla(SCI_STYLESETFONT, static_cast<uintptr_t>(style), face);
}

// The back colour 0xFFFFFFFF stands for none given and becomes white. The flags are switched on
// but not off here; this relies on ApplyCommonStyles having reset all styles before.
void CMyScintillaCtrl::SetAStyleEx(int style, COLORREF fore, COLORREF back, bool bold, bool eolFilled, bool italic)
{
    SetAStyle(style, fore, back == 0xFFFFFFFF ? RGB(255, 255, 255) : back);
    if (bold)
        SendScintilla(SCI_STYLESETBOLD, static_cast<unsigned long>(style), 1L);
    if (eolFilled)
        SendScintilla(SCI_STYLESETEOLFILLED, static_cast<unsigned long>(style), 1L);
    if (italic)
        SendScintilla(SCI_STYLESETITALIC, static_cast<unsigned long>(style), 1L);
}

// The foreground is the same for all fold markers; just the symbol and the background differ
// between calls.
void CMyScintillaCtrl::DefineMarker(int marker, int symbol, COLORREF back)
{
    const EditorColours colours = TemplateEditorColours(m_bDark);
    SendScintilla(SCI_MARKERDEFINE, static_cast<unsigned long>(marker), static_cast<long>(symbol));
    SendScintilla(SCI_MARKERSETFORE, static_cast<unsigned long>(marker), static_cast<long>(colours.foldMarkerFore));
    SendScintilla(SCI_MARKERSETBACK, static_cast<unsigned long>(marker), static_cast<long>(back));
}

// Has to run before ApplyKindStyles. SCI_STYLECLEARALL copies the default style over all others,
// so the default font and colours are set before it, and the line number style and the language
// styles after it, or they would be lost.
void CMyScintillaCtrl::ApplyCommonStyles()
{
    const EditorColours c = TemplateEditorColours(m_bDark);
    SetAStyle(STYLE_DEFAULT, c.defaultFore, c.defaultBack, 11, TemplateFontFace().constData());
    SendScintilla(SCI_STYLECLEARALL);
    // The selection follows the application's palette, not the template colours, so it looks like
    // the selection in other controls.
    const QPalette palette = QApplication::palette();
    const COLORREF highlight = ScintillaColour(palette.color(QPalette::Active, QPalette::Highlight));
    const COLORREF highlightText = ScintillaColour(palette.color(QPalette::Active, QPalette::HighlightedText));
    SendScintilla(SCI_SETSELFORE, 1UL, static_cast<long>(highlightText));
    SendScintilla(SCI_SETSELBACK, 1UL, static_cast<long>(highlight));
    SendScintilla(SCI_SETADDITIONALSELFORE, static_cast<unsigned long>(highlightText));
    SendScintilla(SCI_SETADDITIONALSELBACK, static_cast<unsigned long>(highlight));
    SendScintilla(SCI_SETSELALPHA, 256UL);  // opaque
    SendScintilla(SCI_SETCARETLINEVISIBLE, 1UL);
    SendScintilla(SCI_SETCARETLINEBACK, static_cast<unsigned long>(c.caretLine));
    SendScintilla(SCI_SETCARETFORE, static_cast<unsigned long>(c.caret));
    SendScintilla(SCI_SETWHITESPACEFORE, 1UL, static_cast<long>(c.whitespace));
    SetAStyle(STYLE_LINENUMBER, c.lineNumberFore, c.lineNumberBack);
    SendScintilla(SCI_SETFOLDMARGINCOLOUR, 1UL, static_cast<long>(c.foldMargin));
    SendScintilla(SCI_SETFOLDMARGINHICOLOUR, 1UL, static_cast<long>(c.foldMargin));
    SendScintilla(SCI_CALLTIPSETFORE, static_cast<unsigned long>(c.callTipFore));
    SendScintilla(SCI_CALLTIPSETBACK, static_cast<unsigned long>(c.callTipBack));
}

// Sets the keyword lists, the token colours and the word characters of one template kind. JSON
// gets no keyword lists here.
void CMyScintillaCtrl::ApplyKindStyles(int kind)
{
    if (kind == kTemplateCss) {
        // The index is Scintilla's keyword set number, so the order of the arrays has to match
        // what the lexer expects: eight sets for CSS, six for the others.
        for (int i = 0; i < 8; ++i)
            SendScintilla(SCI_SETKEYWORDS, static_cast<uintptr_t>(i), TemplateKeywords::CssLists[i]);
    } else if (kind != kTemplateJson) {
        for (int i = 0; i < 6; ++i)
            SendScintilla(SCI_SETKEYWORDS, static_cast<uintptr_t>(i), TemplateKeywords::HypertextLists[i]);
    }
    for (const EditorStyle& light : LightLexerStyles(kind)) {
        // There is one style table, the light one; the dark colours are derived from it entry by
        // entry.
        const EditorStyle s = m_bDark ? ToDarkStyle(light) : light;
        SetAStyleEx(s.style, s.fore, s.back, s.bold, s.eolFilled, s.italic);
    }
    if (kind == kTemplateXsl) {
        // The hyphen counts as a word character, so "for-each" is one word for completion and call
        // tips, while the colon is left out and splits "xsl:for-each" after the prefix. Other
        // kinds go back to the default set, in case the control showed XSL before.
        SendScintilla(SCI_SETWORDCHARS, 0UL, "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789-");
    } else {
        SendScintilla(SCI_SETCHARSDEFAULT);
    }
}

// Can be called again to change the kind or to reapply the styles. A kind outside 0 to 4 keeps the
// present lexer and styles the text for that one. The result is 0 in either case.
int CMyScintillaCtrl::SetupLexer(int nKind)
{
    // Indexed by the template kind, so the order is fixed; kinds 3 and 4 share the xml lexer and
    // differ in styles and word characters.
    static const char* const kLexers[] = {"css", "hypertext", "json", "xml", "xml"};
    if (nKind >= 0 && nKind <= 4) {
        m_nLexerKind = nKind;
        SendScintilla(SCI_SETLEXERLANGUAGE, 0UL, kLexers[nKind]);
    }
    if (m_pOwner != nullptr)
        GiveMenuToOwner();
    ApplyCommonStyles();
    ApplyKindStyles(m_nLexerKind);

    const EditorColours c = TemplateEditorColours(m_bDark);
    // Margin 2 is the fold margin: its mask lets just the folder markers through. With automatic
    // folding Scintilla handles clicks on it by itself, so no notification for margin clicks is
    // needed here.
    SendScintilla(SCI_SETMARGINTYPEN, 2UL, static_cast<long>(SC_MARGIN_SYMBOL));
    SendScintilla(SCI_SETMARGINMASKN, 2UL, static_cast<long>(SC_MASK_FOLDERS));
    SendScintilla(SCI_SETMARGINWIDTHN, 2UL, 16L);
    SendScintilla(SCI_SETMARGINSENSITIVEN, 2UL, 1L);
    SendScintilla(SCI_SETAUTOMATICFOLD,
                  static_cast<unsigned long>(SC_AUTOMATICFOLD_SHOW | SC_AUTOMATICFOLD_CLICK | SC_AUTOMATICFOLD_CHANGE));
    // Without this property the lexer computes no fold levels and the margin stays empty. The HTML
    // and XML lexers need fold.html as well.
    SendScintilla(SCI_SETPROPERTY, "fold", "1");
    if (m_nLexerKind == kTemplateHtml || m_nLexerKind == kTemplateXml || m_nLexerKind == kTemplateXsl)
        SendScintilla(SCI_SETPROPERTY, "fold.html", "1");
    DefineMarker(SC_MARKNUM_FOLDEROPEN, SC_MARK_BOXMINUS, c.foldOpenBack);
    DefineMarker(SC_MARKNUM_FOLDER, SC_MARK_BOXPLUS, c.foldMarkerBack);
    DefineMarker(SC_MARKNUM_FOLDERSUB, SC_MARK_VLINE, c.foldMarkerBack);
    DefineMarker(SC_MARKNUM_FOLDERTAIL, SC_MARK_LCORNER, c.foldMarkerBack);
    DefineMarker(SC_MARKNUM_FOLDEREND, SC_MARK_BOXPLUSCONNECTED, c.foldMarkerBack);
    DefineMarker(SC_MARKNUM_FOLDEROPENMID, SC_MARK_BOXMINUSCONNECTED, c.foldMarkerBack);
    DefineMarker(SC_MARKNUM_FOLDERMIDTAIL, SC_MARK_TCORNER, c.foldMarkerBack);

    // A starting value; OnCharAdded sets a comma before it shows its list.
    SendScintilla(SCI_AUTOCSETSEPARATOR, static_cast<unsigned long>('\n'));
    // In milliseconds: the pointer must rest for one second before OnDwellStart is called.
    SendScintilla(SCI_SETMOUSEDWELLTIME, 1000UL);
    SendScintilla(SCI_SETMULTIPLESELECTION, 1UL);
    SendScintilla(SCI_SETINDENTATIONGUIDES, static_cast<unsigned long>(SC_IV_LOOKBOTH));
    LoadIndentSettings();
    SendScintilla(SCI_SETMARGINWIDTHN, 0UL, 48L);
    // From 0 to -1 means the whole text, so text loaded earlier is also coloured and folded by the
    // new lexer.
    SendScintilla(SCI_COLOURISE, 0UL, -1L);
    return 0;
}

// Answers true for every code, unknown ones included.
bool CMyScintillaCtrl::HandleNotification(const ScintillaNotification& n)
{
    switch (n.code) {
    case SCN_CHARADDED_CODE:
        OnCharAdded(n.ch);
        break;
    case SCN_SAVEPOINTREACHED_CODE:
        // Scintilla reports the save point both on saving and when undo or redo leads back to the
        // saved text, so the title mark follows undo too. In view-only mode neither title nor menu
        // is touched.
        if (!m_bViewMenuOnly) {
            SetOwnerTitleMark(false);
            UpdateContextMenu(true);
        }
        break;
    case SCN_SAVEPOINTLEFT_CODE:
        if (!m_bViewMenuOnly) {
            SetOwnerTitleMark(true);
            UpdateContextMenu(true);
        }
        break;
    case SCN_DWELLSTART_CODE:
        OnDwellStart(n.position);
        break;
    case SCN_DWELLEND_CODE:
        SendScintilla(SCI_CALLTIPCANCEL);
        break;
    case SCN_AUTOCCOMPLETED_CODE:
        OnAutoCompleted(n.text, n.position);
        break;
    default:
        break;
    }
    return true;
}

// The test for a star at the end keeps a repeated notification from adding a second one.
void CMyScintillaCtrl::SetOwnerTitleMark(bool modified)
{
    if (m_pOwner == nullptr)
        return;
    QString title = m_pOwner->windowTitle();
    if (modified && !title.endsWith(QLatin1Char('*'))) {
        m_pOwner->setWindowTitle(title + QLatin1Char('*'));
    } else if (!modified && title.endsWith(QLatin1Char('*'))) {
        title.remove(QLatin1Char('*'));
        m_pOwner->setWindowTitle(title);
    }
}

void CMyScintillaCtrl::OnCharAdded(int ch)
{
    if (ch == '\r' || ch == '\n') {
        const long pos = SendScintilla(SCI_GETCURRENTPOS);
        const long line = SendScintilla(SCI_LINEFROMPOSITION, static_cast<unsigned long>(pos));
        // The length includes the line end, so below 3 the new line holds at most a character or
        // two, line end included. A longer line means that Enter was pressed before existing text,
        // and no indentation is added.
        const long length = SendScintilla(SCI_LINELENGTH, static_cast<unsigned long>(line));
        if (line < 1 || length >= 3)
            return;
        const long prevStart = SendScintilla(SCI_POSITIONFROMLINE, static_cast<unsigned long>(line - 1));
        const long prevEnd = SendScintilla(SCI_GETLINEENDPOSITION, static_cast<unsigned long>(line - 1));
        const QByteArray previous = GetTextRange(prevStart, prevEnd);
        qsizetype n = 0;
        while (n < previous.size() && (previous.at(n) == ' ' || previous.at(n) == '\t'))
            ++n;
        // After a line "\t\t<p>" n is 2, and two tabs go in at the caret, which ends up behind
        // them. Spaces and tabs are copied as they stand, not recounted.
        if (n > 0)
            SendScintilla(SCI_REPLACESEL, 0UL, previous.left(n).constData());
        return;
    }
    if (m_nLexerKind != kTemplateXsl || ch < 0 || ch > 127)
        return;
    // Takes the word at the caret plus what stands before it across one separator. After typing
    // "xsl:v", s1 is the start of "v" and s2 the start of "xsl", so the lookup gets "xsl:v"; right
    // after the colon it gets "xsl:". The max keeps the position from going below 0 at the start
    // of the text.
    const long p = SendScintilla(SCI_GETCURRENTPOS);
    const long s1 = SendScintilla(SCI_WORDSTARTPOSITION, static_cast<unsigned long>(p), 1L);
    const long s2 = SendScintilla(SCI_WORDSTARTPOSITION, static_cast<unsigned long>(std::max(0L, s1 - 1)), 1L);
    const std::string list = XslCompletionListFor(GetTextRange(s2, p).toStdString());
    if (list.empty())
        return;
    // The completion list is joined with commas, so the separator has to be set before the list is
    // shown.
    SendScintilla(SCI_AUTOCSETSEPARATOR, static_cast<unsigned long>(','));
    SendScintilla(SCI_AUTOCSHOW, 0UL, list.c_str());
}

// Scintilla reports this after the chosen item is in the text, so the caret stands at its end. The
// extra text goes in there and the caret moves caretOffset into it: with ten characters and an
// offset of 9 it lands before the last one. The tip is placed at the start of the completed word.
void CMyScintillaCtrl::OnAutoCompleted(const QByteArray& item, long wordStart)
{
    const XslCompletionInsert insert = XslInsertAfterCompletion(item.toStdString());
    if (insert.text.empty())
        return;
    const long p = SendScintilla(SCI_GETCURRENTPOS);
    SendScintilla(SCI_INSERTTEXT, static_cast<unsigned long>(p), insert.text.c_str());
    SendScintilla(SCI_GOTOPOS, static_cast<unsigned long>(p + insert.caretOffset));
    if (!insert.tip.empty())
        SendScintilla(SCI_CALLTIPSHOW, static_cast<unsigned long>(wordStart), insert.tip.c_str());
}

// Scintilla gives a negative position when the pointer is not near any text. Between words start
// and end are equal, so the word is empty and no tip appears. SCN_DWELLEND takes the tip away
// again.
void CMyScintillaCtrl::OnDwellStart(long q)
{
    if (q < 0)
        return;
    const long start = SendScintilla(SCI_WORDSTARTPOSITION, static_cast<unsigned long>(q), 1L);
    const long end = SendScintilla(SCI_WORDENDPOSITION, static_cast<unsigned long>(q), 1L);
    const std::string word = GetTextRange(start, end).toStdString();
    if (word.empty())
        return;
    const auto found = XslKeywordAttributes.find(word);
    if (found != XslKeywordAttributes.end())
        SendScintilla(SCI_CALLTIPSHOW, static_cast<unsigned long>(q), found->second.c_str());
}

// Text and encoding are replaced only after the whole file has been read, so a failed open or read
// shows its message, returns false and leaves the current document as it was. The path is not
// stored in m_strFilePath here.
bool CMyScintillaCtrl::LoadFile(const CString& path)
{
    CFile file;
    CFileException error;
    if (!file.Open(path, CFile::modeRead | CFile::shareDenyNone | CFile::typeBinary, &error)) {
        AfxMessageBox(error.ErrorText(), MB_OK | MB_ICONERROR);
        return false;
    }
    // Closes an open completion list or call tip, which would otherwise refer to the old text.
    SendScintilla(SCI_CANCEL);
    const qint64 fileLength = static_cast<qint64>(file.GetLength());
    QByteArray utf8;
    // The reservation is capped at 64 MiB; a larger file is still read whole and the buffer grows
    // as needed.
    utf8.reserve(static_cast<qsizetype>(std::min<qint64>(fileLength, 64 * 1024 * 1024)));
    // Even blocks, so that a UTF-16 file is recognised in its first block.
    QByteArray block(std::max(2, m_nLoadBlockSize + (m_nLoadBlockSize & 1)), '\0');
    bool first = true;
    int encoding = EncodingBytes;
    TemplateTextDecoder decoder(EncodingBytes);
    try {
        for (;;) {
            const UINT read = file.Read(block.data(), static_cast<UINT>(block.size()));
            if (read == 0)
                break;
            QByteArray chunk = block.left(static_cast<qsizetype>(read));
            // The encoding is decided once, from the first block. Its byte order mark is cut off,
            // and the decoder is replaced before it has been fed anything. An empty file never
            // gets here and keeps EncodingBytes.
            if (first) {
                const EncodingDetection found = DetectTemplateEncoding(chunk, fileLength);
                encoding = found.encoding;
                chunk.remove(0, found.markLength);
                decoder = TemplateTextDecoder(encoding);
                first = false;
            }
            utf8 += decoder.Feed(chunk.constData(), chunk.size());
        }
    } catch (const CFileException& e) {
        AfxMessageBox(e.ErrorText(), MB_OK | MB_ICONERROR);
        return false;
    }
    utf8 += decoder.Finish();
    m_nEncoding = encoding;
    // Scintilla ignores changes to a read-only document, so a previous read-only file would block
    // SetText.
    SetReadOnly(false);
    // The load is kept out of the undo history, or the first undo would empty the editor. The save
    // point is set last, so the new text counts as unmodified.
    SendScintilla(SCI_SETUNDOCOLLECTION, 0UL);
    SetText(utf8);
    SendScintilla(SCI_SETUNDOCOLLECTION, 1UL);
    SendScintilla(SCI_EMPTYUNDOBUFFER);
    SendScintilla(SCI_SETSAVEPOINT);
    SendScintilla(SCI_GOTOPOS, 0UL);
    CFileStatus status;
    // A read-only file can be viewed and copied from, but not typed into.
    if (CFile::GetStatus(path, status) && (status.m_attribute & CFile::readOnly) != 0)
        SetReadOnly(true);
    return true;
}

// Writes in the encoding found by LoadFile, so the file keeps its form. If writing fails the save
// point is not moved, and the text still counts as modified.
bool CMyScintillaCtrl::SaveFile(const CString& path)
{
    // The old file stays whole until the new one is complete.
    CFileException error;
    if (!WriteFileAtomically(path, EncodeTemplateText(GetText(), m_nEncoding), &error)) {
        AfxMessageBox(error.ErrorText(), MB_OK | MB_ICONERROR);
        return false;
    }
    SendScintilla(SCI_SETSAVEPOINT);
    SetReadOnly(false);
    return true;
}

// Reads the state from the editor and the owner each time, not from stored flags, so the marks are
// right however a setting was changed. With bFileItems false the file on disk is not queried.
void CMyScintillaCtrl::UpdateContextMenu(bool bFileItems)
{
    const auto enable = [this](UINT id, bool on) {
        if (QAction* a = FindMenuAction(id))
            a->setEnabled(on);
    };
    const auto check = [this](UINT id, bool on) {
        if (QAction* a = FindMenuAction(id)) {
            a->setCheckable(true);
            a->setChecked(on);
        }
    };
    if (!m_bViewMenuOnly) {
        const bool hasSelection = SendScintilla(SCI_GETSELECTIONSTART) != SendScintilla(SCI_GETSELECTIONEND);
        const bool readOnly = IsReadOnly();
        enable(ID_EDIT_UNDO, SendScintilla(SCI_CANUNDO) != 0);
        enable(ID_EDIT_REDO, SendScintilla(SCI_CANREDO) != 0);
        enable(ID_EDIT_CUT, hasSelection);
        enable(ID_EDIT_COPY, hasSelection);
        enable(ID_EDIT_PASTE, SendScintilla(SCI_CANPASTE) != 0);
        check(ID_VIEW_FULL_SCREEN, m_pOwner != nullptr && m_pOwner->isMaximized());
        enable(ID_EDIT_INDENT_INCREASE, !readOnly);
        enable(ID_EDIT_INDENT_DECREASE, !readOnly);
        CFileStatus status;
        // With no path, or a file whose status cannot be read, the two read-only items keep their
        // last state.
        if (bFileItems && !m_strFilePath.IsEmpty() && CFile::GetStatus(m_strFilePath, status)) {
            const bool fileReadOnly = (status.m_attribute & CFile::readOnly) != 0;
            const bool modified = IsModified();
            // At most one of the two is enabled, depending on the file's attribute, and both are
            // off while there are unsaved changes.
            enable(ID_EDIT_SET_READ_ONLY, !fileReadOnly && !modified);
            enable(ID_EDIT_CLEAR_READ_ONLY, fileReadOnly && !modified);
        }
    }
    check(ID_VIEW_WORD_WRAP, GetWrapMode() == SC_WRAP_WORD);
    check(ID_VIEW_END_OF_LINE, GetViewEOL());
    check(ID_VIEW_FOLD_MARGIN, GetMarginWidthN(2) != 0);
    check(ID_VIEW_INDENT_GUIDES, GetIndentationGuides() == SC_IV_LOOKBOTH);
    check(ID_VIEW_LINE_NUMBERS, GetMarginWidthN(0) != 0);
    check(ID_VIEW_WHITESPACE, GetViewWS() == SCWS_VISIBLEALWAYS);
}

// False means the id is not one of these view switches, so the caller can try it elsewhere. A
// margin is hidden by giving it the width 0, which is also how its state is read: the fold margin
// goes from 16 to 0 and back to 16.
bool CMyScintillaCtrl::ToggleView(UINT id)
{
    switch (id) {
    case ID_VIEW_WHITESPACE:
        SetViewWS(GetViewWS() == SCWS_INVISIBLE ? SCWS_VISIBLEALWAYS : SCWS_INVISIBLE);
        break;
    case ID_VIEW_END_OF_LINE:
        SetViewEOL(!GetViewEOL());
        break;
    case ID_VIEW_INDENT_GUIDES:
        SetIndentationGuides(GetIndentationGuides() == SC_IV_NONE ? SC_IV_LOOKBOTH : SC_IV_NONE);
        break;
    case ID_VIEW_LINE_NUMBERS:
        SetMarginWidthN(0, GetMarginWidthN(0) == 0 ? 32 : 0);
        break;
    case ID_VIEW_FOLD_MARGIN:
        SetMarginWidthN(2, GetMarginWidthN(2) == 0 ? 16 : 0);
        break;
    case ID_VIEW_WORD_WRAP:
        SetWrapMode(GetWrapMode() == SC_WRAP_NONE ? SC_WRAP_WORD : SC_WRAP_NONE);
        break;
    default:
        return false;
    }
    UpdateContextMenu(false);
    return true;
}

// Without an application object the defaults apply: tabs 8 wide, indentation 0, tabs used.
void CMyScintillaCtrl::LoadIndentSettings()
{
    int tab = 8, indent = 0, useTabs = 1;
    if (CHalvornApp* app = AfxGetHalvornApp()) {
        tab = app->GetProfileInt(kIndentSection, u"TabSize", 8);
        indent = app->GetProfileInt(kIndentSection, u"IndentSize", 0);
        useTabs = app->GetProfileInt(kIndentSection, u"UseTabs", 1);
    }
    // A stored width of nothing would make every tab vanish.
    SendScintilla(SCI_SETTABWIDTH, static_cast<unsigned long>(tab >= 1 && tab <= 64 ? tab : 8));
    // An indent of 0 is allowed, since Scintilla then uses the tab width. Values outside 0 to 64
    // are replaced by 0, as a tab width outside 1 to 64 is by 8.
    SendScintilla(SCI_SETINDENT, static_cast<unsigned long>(indent >= 0 && indent <= 64 ? indent : 0));
    SendScintilla(SCI_SETUSETABS, useTabs ? 1UL : 0UL);
}

// Stores what the editor uses now, so changed settings must be applied to the control before this
// is called.
void CMyScintillaCtrl::SaveIndentSettings()
{
    CHalvornApp* app = AfxGetHalvornApp();
    if (app == nullptr)
        return;
    app->WriteProfileInt(kIndentSection, u"TabSize", static_cast<int>(SendScintilla(SCI_GETTABWIDTH)));
    app->WriteProfileInt(kIndentSection, u"IndentSize", static_cast<int>(SendScintilla(SCI_GETINDENT)));
    app->WriteProfileInt(kIndentSection, u"UseTabs", SendScintilla(SCI_GETUSETABS) ? 1 : 0);
}

// Rewrites the leading blanks of each line and leaves the rest alone. SCI_GETLINEINDENTATION
// measures in columns with the editor's current tab width, so this has to run before a new width
// is set: one tab at width 8 counts as 8 columns, which BuildIndentation then expresses with
// nTabWidth. The whole conversion is one undo step.
void CMyScintillaCtrl::ConvertIndentation(int nTabWidth, bool bUseTabs)
{
    SendScintilla(SCI_BEGINUNDOACTION);
    const long lines = SendScintilla(SCI_GETLINECOUNT);
    for (long line = 0; line < lines; ++line) {
        const long columns = SendScintilla(SCI_GETLINEINDENTATION, static_cast<unsigned long>(line));
        // Lines indented by 1000 columns or more are left as they are.
        if (columns >= 1000)
            continue;
        // Asked anew for each line, because replacements in earlier lines shift the positions.
        const long start = SendScintilla(SCI_POSITIONFROMLINE, static_cast<unsigned long>(line));
        const long end = SendScintilla(SCI_GETLINEINDENTPOSITION, static_cast<unsigned long>(line));
        const QByteArray wanted = BuildIndentation(static_cast<int>(columns), nTabWidth, bUseTabs);
        // Lines already right are not touched, so text that needs no conversion does not become
        // modified.
        if (GetTextRange(start, end) == wanted)
            continue;
        SendScintilla(SCI_SETTARGETSTART, static_cast<unsigned long>(start));
        SendScintilla(SCI_SETTARGETEND, static_cast<unsigned long>(end));
        SendScintilla(SCI_REPLACETARGET, static_cast<unsigned long>(wanted.size()), wanted.constData());
    }
    SendScintilla(SCI_ENDUNDOACTION);
}

#include "moc_MyScintillaCtrl.cpp"
