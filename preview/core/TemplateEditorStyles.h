#pragma once
// The colours of the template editor: the fixed styles of each kind of text in the light look, and
// the dark look made from them (dark backgrounds, lightened text of the same hue).
#include "platform/afx/Types.h"

#include <vector>

// Kinds of text the editor shows.
inline constexpr int kTemplateCss = 0;
inline constexpr int kTemplateHtml = 1;
inline constexpr int kTemplateJson = 2;
inline constexpr int kTemplateXml = 3;
inline constexpr int kTemplateXsl = 4;

inline constexpr COLORREF kStyleWhite = 0x00FFFFFF;

struct EditorStyle
{
    int style = 0;
    COLORREF fore = 0;
    COLORREF back = kStyleWhite;
    bool bold = false;
    bool eolFilled = false;
    bool italic = false;
};

// The lexer styles of a kind in the light look (styles not listed keep the default).
std::vector<EditorStyle> LightLexerStyles(int kind);

// The colours around the text.
struct EditorColours
{
    COLORREF defaultFore;
    COLORREF defaultBack;
    COLORREF caretLine;
    COLORREF caret;
    COLORREF lineNumberFore;
    COLORREF lineNumberBack;
    COLORREF foldMargin;
    COLORREF foldMarkerFore;
    COLORREF foldMarkerBack;
    COLORREF foldOpenBack;
    COLORREF whitespace;
    COLORREF callTipFore;
    COLORREF callTipBack;
};
EditorColours TemplateEditorColours(bool dark);

// A light style in the dark look: a white back becomes the dark default back, another back keeps
// its hue darkly; the text keeps its hue and becomes light enough to read on its back.
EditorStyle ToDarkStyle(const EditorStyle& light);

