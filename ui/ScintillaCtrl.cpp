/*
 * Moves text in and out of the editor as UTF-8 bytes, so every length and position here counts
 * bytes, not characters.
 */
#include "ui/ScintillaCtrl.h"

#include <algorithm>

namespace Scintilla {

CScintillaCtrl::CScintillaCtrl(QWidget* parent) : QsciScintillaBase(parent)
{
    SendScintilla(SCI_SETCODEPAGE, static_cast<unsigned long>(SC_CP_UTF8));
}

void CScintillaCtrl::AppendText(const CString& text)
{
    const QByteArray utf8 = text.ToQString().toUtf8();
    SendScintilla(SCI_APPENDTEXT, static_cast<unsigned long>(utf8.size()), utf8.constData());
}

QByteArray CScintillaCtrl::GetText() const
{
    // The pointer is into the editor's own buffer and goes stale at the next edit, so the bytes
    // are copied out at once.
    const long length = GetLength();
    const auto* data = static_cast<const char*>(SendScintillaPtrResult(SCI_GETCHARACTERPOINTER));
    return data ? QByteArray(data, length) : QByteArray();
}

void CScintillaCtrl::SetText(const QByteArray& utf8)
{
    SendScintilla(SCI_CLEARALL);
    SendScintilla(SCI_APPENDTEXT, static_cast<unsigned long>(utf8.size()), utf8.constData());
}

QByteArray CScintillaCtrl::GetTextRange(long start, long end) const
{
    // Out-of-range ends are clamped; an end of -1 gives an empty result, not the rest of the text.
    start = std::max(0L, start);
    end = std::min(end, GetLength());
    if (end <= start)
        return {};
    // One byte extra for the terminating NUL the editor writes: range 2 to 5 needs 4 bytes and
    // returns 3.
    QByteArray buffer(end - start + 1, '\0');
    SendScintilla(SCI_GETTEXTRANGE, start, end, buffer.data());
    buffer.chop(1);
    return buffer;
}

QByteArray CScintillaCtrl::GetSelText() const
{
    return GetTextRange(SendScintilla(SCI_GETSELECTIONSTART), SendScintilla(SCI_GETSELECTIONEND));
}

}  // namespace Scintilla
