#pragma once
// The program's editor control on Scintilla: a file or a text shown with the CSS, HTML, JSON or XML
// colouring, the view toggles of its context menu (menu 6596) and the look of the run.
#include "platform/afx/String.h"
#include "platform/afx/Types.h"

#include <Qsci/qsciscintilla.h>

class QMenu;
class QMenuBar;

// Menu 6596 and its commands.
inline constexpr UINT IDR_EDITOR_MENU = 6596;
inline constexpr UINT ID_EDITOR_WHITESPACE = 33032;
inline constexpr UINT ID_EDITOR_END_OF_LINE = 33037;
inline constexpr UINT ID_EDITOR_INDENTATION_GUIDES = 33038;
inline constexpr UINT ID_EDITOR_LINE_NUMBERS = 33039;
inline constexpr UINT ID_EDITOR_FOLD_MARGIN = 33040;
inline constexpr UINT ID_EDITOR_WORD_WRAP = 33053;

// The lexer kinds of SetupLexer.
inline constexpr int EDITOR_LEXER_CSS = 0;
inline constexpr int EDITOR_LEXER_HTML = 1;
inline constexpr int EDITOR_LEXER_JSON = 2;
inline constexpr int EDITOR_LEXER_XML = 3;

namespace Scintilla {

// The editing component with the message calls by their names.
class CScintillaCtrl : public QsciScintilla
{
public:
    explicit CScintillaCtrl(QWidget* parent = nullptr);

    void AppendText(const CString& text);
    void SetSavePoint();
    void ClearSelections();
    void ScrollToStart();
    void SetReadOnly(bool readOnly);
    bool GetReadOnly() const;
    void SetViewWS(int mode);
    int GetViewWS() const;
    void SetViewEOL(bool visible);
    bool GetViewEOL() const;
    void SetIndentationGuides(int mode);
    int GetIndentationGuides() const;
    void SetMarginWidthN(int margin, int width);
    int GetMarginWidthN(int margin) const;
    void SetWrapMode(int mode);
    int GetWrapMode() const;
    CString GetAllText() const;
};

}  // namespace Scintilla

class CLogEditorCtrl : public Scintilla::CScintillaCtrl
{
public:
    explicit CLogEditorCtrl(QWidget* parent = nullptr);

    // Builds menu 6596 as the owner's menu bar (returned; the owner takes it) and as this control's
    // context menu. Its commands go to the owner through `onCommand`.
    QMenuBar* AttachEditorMenu(std::function<void(UINT)> onCommand);
    // Reads the file (UTF-8 or with a byte-order mark); false when it cannot be read.
    bool LoadFile(const CString& path);
    void SetupLexer(int kind);
    int GetLexerKind() const { return m_nLexerKind; }
    // Checks the menu's toggles from the editor's state.
    void UpdateContextMenu(bool enable = true);
    // The toggle commands of menu 6596; false for another id.
    bool HandleViewCommand(UINT id);
    QMenu* GetContextMenu() const { return m_pContextMenu; }

protected:
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    void ApplyLook();
    QMenu* m_pContextMenu = nullptr;
    QMenuBar* m_pMenuBar = nullptr;
    int m_nLexerKind = -1;
    bool m_bDark = false;
};
