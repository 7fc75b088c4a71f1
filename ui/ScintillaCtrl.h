/*
 * Turns method calls into SendScintilla messages, so that callers need neither message numbers nor
 * casts. The class keeps no fields of its own: text, flags and view settings live in the
 * component, and the inline getters ask it anew.
 */
#pragma once
// The Scintilla editing component with its messages by name, as the editor controls of the program
// call them; texts cross as UTF-8 (the component's code page).
#include "platform/afx/String.h"

#include <Qsci/qsciscintillabase.h>

#include <QByteArray>

namespace Scintilla {

class CScintillaCtrl : public QsciScintillaBase
{
public:
    explicit CScintillaCtrl(QWidget* parent = nullptr);

    void AppendText(const CString& text);
    // Makes the present state the unmodified one: IsModified is false until the text differs from
    // it again, and undoing back to this point makes it false once more.
    void SetSavePoint() { SendScintilla(SCI_SETSAVEPOINT); }
    // Leaves one empty selection at position 0, so the caret moves there too.
    void ClearSelections() { SendScintilla(SCI_CLEARSELECTIONS); }
    void ScrollToStart() { SendScintilla(SCI_DOCUMENTSTART); }
    // Read-only also stops changes sent by the program, so text has to be set while this is off.
    void SetReadOnly(bool readOnly) { SendScintilla(SCI_SETREADONLY, readOnly ? 1UL : 0UL); }
    bool IsReadOnly() const { return SendScintilla(SCI_GETREADONLY) != 0; }
    bool IsModified() const { return SendScintilla(SCI_GETMODIFY) != 0; }
    void SetViewWS(int mode) { SendScintilla(SCI_SETVIEWWS, static_cast<unsigned long>(mode)); }
    int GetViewWS() const { return static_cast<int>(SendScintilla(SCI_GETVIEWWS)); }
    void SetViewEOL(bool visible) { SendScintilla(SCI_SETVIEWEOL, visible ? 1UL : 0UL); }
    bool GetViewEOL() const { return SendScintilla(SCI_GETVIEWEOL) != 0; }
    void SetIndentationGuides(int mode) { SendScintilla(SCI_SETINDENTATIONGUIDES, static_cast<unsigned long>(mode)); }
    int GetIndentationGuides() const { return static_cast<int>(SendScintilla(SCI_GETINDENTATIONGUIDES)); }
    // The width is in pixels; 0 hides the margin.
    void SetMarginWidthN(int margin, int width)
    {
        SendScintilla(SCI_SETMARGINWIDTHN, static_cast<unsigned long>(margin), static_cast<long>(width));
    }
    int GetMarginWidthN(int margin) const
    {
        return static_cast<int>(SendScintilla(SCI_GETMARGINWIDTHN, static_cast<unsigned long>(margin)));
    }
    void SetWrapMode(int mode) { SendScintilla(SCI_SETWRAPMODE, static_cast<unsigned long>(mode)); }
    int GetWrapMode() const { return static_cast<int>(SendScintilla(SCI_GETWRAPMODE)); }
    // Counts bytes, not characters: in UTF-8 an "é" adds 2.
    long GetLength() const { return SendScintilla(SCI_GETLENGTH); }

    // The document as UTF-8, and a replacement of it (undo kept).
    QByteArray GetText() const;
    void SetText(const QByteArray& utf8);
    QByteArray GetTextRange(long start, long end) const;
    QByteArray GetSelText() const;
};

}  // namespace Scintilla
