/*
 * Converts text between UTF-16 units and the encoding of a file, through one fixed byte buffer.
 * The writer collects bytes with WriteByte and hands them in FlushBuffer to a CAtomicFile; Close
 * then commits the new file or aborts it, so a failed write leaves the old one in place. The
 * reader takes the encoding from the first bytes and pulls everything through PeekByte and
 * ReadByte. Its line readers stop on a line end and push it back, and the next call consumes it.
 * Position, pushed-back unit and end flag are shared, so each read depends on the one before.
 */
#include "services/TextFile.h"

#include "platform/afx/AtomicFile.h"
#include "platform/afx/Exceptions.h"
#include "platform/afx/File.h"

#include <QtGlobal>

#include <exception>

namespace {

constexpr char16_t kTextReplacementChar = 0xFFFD;

bool IsHighSurrogateUnit(char16_t unit) { return unit >= 0xD800 && unit <= 0xDBFF; }
bool IsLowSurrogateUnit(char16_t unit) { return unit >= 0xDC00 && unit <= 0xDFFF; }

}  // namespace

// ---------------------------------------------------------------------------------------------------
// CTextFileBase

CTextFileBase::CTextFileBase() = default;

// A destructor must not let an exception out, so a failed close is only logged. A writer has
// already closed or aborted its file in its own destructor, which leaves a reader's file to be
// closed here.
CTextFileBase::~CTextFileBase()
{
    try {
        CTextFileBase::Close();
    } catch (const CException& e) {
        qWarning("closing a text file failed: %s", e.what());
    }
}

bool CTextFileBase::IsOpen() const { return m_pFile && m_pFile->IsOpen(); }

void CTextFileBase::Close()
{
    if (!m_pFile) {
        return;
    }
    // Taking the file out of the member first leaves this object closed even when CFile::Close
    // throws.
    std::unique_ptr<CFile> file;
    if (m_bOwnsFile) {
        file = std::move(m_pFile);
    } else {
        // A file that is not owned is let go without being closed or deleted.
        m_pFile.release();
    }
    if (file && file->IsOpen()) {
        file->Close();
    }
}

void CTextFileBase::ToMultiByte(const CString& text, QByteArray& out)
{
    // The text is cut at a zero before the conversion and the bytes again after it, so the result
    // can be walked as a zero-terminated string without losing a part.
    out.clear();
    const int zero = text.Find(u'\0');
    const CString part = zero >= 0 ? text.Left(zero) : text;
    out = part.ToCodePage(0);
    const qsizetype end = out.indexOf('\0');
    if (end >= 0) {
        out.truncate(end);
    }
}

// ---------------------------------------------------------------------------------------------------
// CTextFileWrite

CTextFileWrite::CTextFileWrite(const CString& path, int encoding) : m_nUncaughtAtOpen(std::uncaught_exceptions())
{
    m_nEncoding = encoding;
    auto file = std::make_unique<CAtomicFile>();
    CFileException error;
    if (!file->Open(path, CFile::modeCreate | CFile::modeWrite | CFile::typeBinary, &error)) {
        qWarning("%s", qPrintable(error.ErrorText()));
        return;
    }
    // The file must be in place before the mark is written, because WriteChar does nothing while
    // IsOpen is false. After a failed Open the member stays empty and the public write methods
    // return at once.
    m_pFile = std::move(file);
    m_bOwnsFile = true;

    switch (m_nEncoding) {
    case UNI16_BE:
    case UNI16_LE:
        // The single unit U+FEFF comes out as FE FF or FF FE, since WriteChar applies the byte
        // order.
        WriteChar(0xFEFF);
        break;
    case UTF_8:
        WriteByte(0xEF);
        WriteByte(0xBB);
        WriteByte(0xBF);
        break;
    default:
        break;
    }
}

// Has an effect only while the file is open, so it must be called before Close.
void CTextFileWrite::SetSyncToDisk(bool sync)
{
    if (auto* atomic = dynamic_cast<CAtomicFile*>(m_pFile.get())) {
        atomic->SetSyncToDisk(sync);
    }
}

CTextFileWrite::~CTextFileWrite()
{
    // Counts are compared, so a writer made while an exception was already in flight can still
    // commit. Made with 1 in flight and destroyed with 1, it closes normally; destroyed with 2, it
    // aborts.
    if (IsOpen() && std::uncaught_exceptions() > m_nUncaughtAtOpen) {
        // The code that was writing failed half way: keep the old file.
        m_pFile->Abort();
        m_pFile.reset();
        return;
    }
    // Close also writes the rest of the buffer, and a failure here ends as a log line. A caller
    // that must know whether the file was replaced has to call Close itself.
    try {
        Close();
    } catch (const CException& e) {
        qWarning("%s", qPrintable(e.ErrorText()));
    }
}

void CTextFileWrite::WriteByte(BYTE byte)
{
    // m_nBufferPos is the index of the last byte stored, -1 when there is none. At 1023 the buffer
    // is full, so it is flushed and the new byte goes to index 0.
    if (m_nBufferPos + 1 >= BUFFER_SIZE) {
        FlushBuffer();
    }
    m_buffer[++m_nBufferPos] = byte;
}

void CTextFileWrite::FlushBuffer()
{
    if (m_nBufferPos < 0 || !IsOpen()) {
        m_nBufferPos = -1;
        return;
    }
    const UINT count = static_cast<UINT>(m_nBufferPos + 1);
    // Emptied before the write, so a later flush does not send the bytes of a failed write again.
    m_nBufferPos = -1;
    try {
        m_pFile->Write(m_buffer, count);
    } catch (const CFileException&) {
        // Remembered for Close: the caller may catch the exception and write on, and the file
        // would then have a gap.
        m_bFailed = true;
        throw;
    }
}

// Puts six-bit groups behind a lead byte that tells the length. U+00E9 takes the second branch:
// 0xC0 | 0x03 is C3 and 0x80 | 0x29 is A9. Surrogates are not rejected here; WriteChar replaces
// lone ones beforehand.
void CTextFileWrite::WriteCodePointUtf8(char32_t cp)
{
    if (cp < 0x80) {
        WriteByte(static_cast<BYTE>(cp));
    } else if (cp < 0x800) {
        WriteByte(static_cast<BYTE>(0xC0 | (cp >> 6)));
        WriteByte(static_cast<BYTE>(0x80 | (cp & 0x3F)));
    } else if (cp < 0x10000) {
        WriteByte(static_cast<BYTE>(0xE0 | (cp >> 12)));
        WriteByte(static_cast<BYTE>(0x80 | ((cp >> 6) & 0x3F)));
        WriteByte(static_cast<BYTE>(0x80 | (cp & 0x3F)));
    } else {
        WriteByte(static_cast<BYTE>(0xF0 | (cp >> 18)));
        WriteByte(static_cast<BYTE>(0x80 | ((cp >> 12) & 0x3F)));
        WriteByte(static_cast<BYTE>(0x80 | ((cp >> 6) & 0x3F)));
        WriteByte(static_cast<BYTE>(0x80 | (cp & 0x3F)));
    }
}

void CTextFileWrite::WriteChar(char16_t unit)
{
    if (!IsOpen()) {
        return;
    }
    switch (m_nEncoding) {
    case UNI16_BE:
        WriteByte(static_cast<BYTE>(unit >> 8));
        WriteByte(static_cast<BYTE>(unit & 0xFF));
        return;
    case UNI16_LE:
        WriteByte(static_cast<BYTE>(unit & 0xFF));
        WriteByte(static_cast<BYTE>(unit >> 8));
        return;
    default:
        break;
    }

    // UTF-8 takes whole code points: hold a high surrogate until its low half arrives.
    if (m_chPendingHigh != 0) {
        const char16_t high = m_chPendingHigh;
        m_chPendingHigh = 0;
        if (IsLowSurrogateUnit(unit)) {
            // D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200 = 0x1F600.
            WriteCodePointUtf8(0x10000 + ((static_cast<char32_t>(high) - 0xD800) << 10) + (unit - 0xDC00));
            return;
        }
        // Only the held half is replaced. The current unit is still handled below, and may be a
        // high half that is held in turn.
        WriteCodePointUtf8(kTextReplacementChar);
    }
    if (IsHighSurrogateUnit(unit)) {
        m_chPendingHigh = unit;
    } else if (IsLowSurrogateUnit(unit)) {
        WriteCodePointUtf8(kTextReplacementChar);
    } else {
        WriteCodePointUtf8(unit);
    }
}

void CTextFileWrite::WriteText(const CString& text)
{
    if (!IsOpen()) {
        return;
    }
    // 8-bit text is converted as a whole and bypasses WriteChar, which produces only UTF-16 and
    // UTF-8 bytes.
    if (m_nEncoding == ASCII) {
        QByteArray bytes;
        ToMultiByte(text, bytes);
        WriteBytes(bytes.constData());
        return;
    }
    const QString& units = text.ToQString();
    for (const QChar c : units) {
        if (c.unicode() == 0) {
            break;
        }
        WriteChar(c.unicode());
    }
}

void CTextFileWrite::WriteLineEnd()
{
    if (!IsOpen()) {
        return;
    }
    if (m_nEncoding == ASCII) {
        WriteBytes("\r\n");
        return;
    }
    WriteChar(u'\r');
    WriteChar(u'\n');
}

void CTextFileWrite::WriteBytes(const char* bytes)
{
    if (!IsOpen() || !bytes) {
        return;
    }
    // A held high half belongs before these bytes and can no longer be completed, so it is settled
    // now.
    if (m_chPendingHigh != 0) {
        m_chPendingHigh = 0;
        WriteCodePointUtf8(kTextReplacementChar);
    }
    for (const char* p = bytes; *p != '\0'; ++p) {
        WriteByte(static_cast<BYTE>(*p));
    }
}

// The order matters: the held surrogate goes into the buffer, the buffer into the file, and only
// then is the file committed. A second call finds no file and does nothing.
void CTextFileWrite::Close()
{
    if (IsOpen()) {
        try {
            if (m_chPendingHigh != 0) {
                m_chPendingHigh = 0;
                WriteCodePointUtf8(kTextReplacementChar);
            }
            FlushBuffer();
        } catch (const CFileException&) {
            m_bFailed = true;
            m_pFile->Abort();
            m_pFile.reset();
            throw;
        }
        if (m_bFailed) {
            // An earlier write failed: keep the old file rather than replace it with a part.
            m_pFile->Abort();
            m_pFile.reset();
            // No exception here, because the write that failed has already thrown to its caller.
            return;
        }
    }
    m_nBufferPos = -1;
    std::unique_ptr<CFile> file = std::move(m_pFile);
    if (file && file->IsOpen()) {
        file->Close(); // commits; throws when the file cannot be replaced
    }
}

// ---------------------------------------------------------------------------------------------------
// CTextFileRead

CTextFileRead::CTextFileRead(const CString& path)
{
    auto file = std::make_unique<CFile>();
    if (!file->Open(path, CFile::modeRead | CFile::shareDenyWrite | CFile::typeBinary)) {
        m_bEndOfFile = true;
        return;
    }
    m_pFile = std::move(file);
    m_bOwnsFile = true;

    // The mark is sought in the first buffer. The position is then set on its last byte, 1 or 2,
    // so reading goes on right behind it; without a mark it stays -1 and no byte is skipped.
    FillBuffer();
    m_nEncoding = ASCII;
    if (m_nBufferCount >= 2 && m_buffer[0] == 0xFF && m_buffer[1] == 0xFE) {
        m_nEncoding = UNI16_LE;
        m_nBufferPos = 1;
    } else if (m_nBufferCount >= 2 && m_buffer[0] == 0xFE && m_buffer[1] == 0xFF) {
        m_nEncoding = UNI16_BE;
        m_nBufferPos = 1;
    } else if (m_nBufferCount >= 3 && m_buffer[0] == 0xEF && m_buffer[1] == 0xBB && m_buffer[2] == 0xBF) {
        m_nEncoding = UTF_8;
        m_nBufferPos = 2;
    }
    // Nothing after the mark: an empty file has no lines.
    if (m_nBufferPos + 1 >= m_nBufferCount && m_nBufferCount < BUFFER_SIZE) {
        m_bEndOfFile = true;
    }
}

CTextFileRead::~CTextFileRead() = default;

bool CTextFileRead::FillBuffer()
{
    m_nBufferPos = -1;
    m_nBufferCount = 0;
    if (!IsOpen()) {
        return false;
    }
    m_nBufferCount = static_cast<int>(m_pFile->Read(m_buffer, BUFFER_SIZE));
    return m_nBufferCount > 0;
}

// Leaves the byte unread, so that DecodeUtf8 can refuse it. The refill overwrites the buffer and
// happens only when every byte in it has been used, so a sequence may span two fills.
bool CTextFileRead::PeekByte(BYTE& byte)
{
    if (m_nBufferPos + 1 >= m_nBufferCount && !FillBuffer()) {
        return false;
    }
    byte = m_buffer[m_nBufferPos + 1];
    return true;
}

bool CTextFileRead::ReadByte(BYTE& byte)
{
    if (!PeekByte(byte)) {
        return false;
    }
    ++m_nBufferPos;
    return true;
}

char16_t CTextFileRead::DecodeUtf8(BYTE lead)
{
    // Well-formed sequences only (no overlong forms, no encoded surrogates, nothing above U+10FFFF).
    // A bad sequence gives one U+FFFD for its lead and the continuation bytes that fitted; a byte that
    // does not fit is read again as a new lead.
    int need = 0;
    // Bounds for the next continuation byte, narrowed only for the first one: A0 after E0 and 90
    // after F0 bar overlong forms, 9F after ED bars surrogates, 8F after F4 bars values above
    // U+10FFFF.
    BYTE low = 0x80;
    BYTE high = 0xBF;
    char32_t cp = 0;
    if (lead >= 0xC2 && lead <= 0xDF) {
        need = 1;
        cp = lead & 0x1F;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        need = 2;
        cp = lead & 0x0F;
        if (lead == 0xE0) {
            low = 0xA0;
        } else if (lead == 0xED) {
            high = 0x9F;
        }
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        need = 3;
        cp = lead & 0x07;
        if (lead == 0xF0) {
            low = 0x90;
        } else if (lead == 0xF4) {
            high = 0x8F;
        }
    } else {
        return kTextReplacementChar;
    }
    for (int i = 0; i < need; ++i) {
        BYTE next = 0;
        if (!PeekByte(next) || next < low || next > high) {
            return kTextReplacementChar;
        }
        ++m_nBufferPos;
        cp = (cp << 6) | (next & 0x3F);
        low = 0x80;
        high = 0xBF;
    }
    if (cp >= 0x10000) {
        // F0 9F 98 80 is U+1F600. Less 0x10000 that is 0xF600: its low ten bits give DE00, kept
        // for the next ReadChar, and the rest gives D83D, returned now.
        cp -= 0x10000;
        m_chPendingLow = static_cast<char16_t>(0xDC00 + (cp & 0x3FF));
        return static_cast<char16_t>(0xD800 + (cp >> 10));
    }
    return static_cast<char16_t>(cp);
}

void CTextFileRead::ReadChar(char16_t& unit)
{
    if (m_bPushedBack) {
        m_bPushedBack = false;
        unit = m_chPushedBack;
        return;
    }
    if (m_chPendingLow != 0) {
        unit = m_chPendingLow;
        m_chPendingLow = 0;
        return;
    }
    BYTE first = 0;
    if (!ReadByte(first)) {
        m_bEndOfFile = true;
        unit = 0;
        return;
    }
    switch (m_nEncoding) {
    case UNI16_BE:
    case UNI16_LE: {
        BYTE second = 0;
        if (!ReadByte(second)) {
            unit = kTextReplacementChar; // half a unit at the end of the file
            return;
        }
        unit = m_nEncoding == UNI16_BE ? static_cast<char16_t>((first << 8) | second)
                                       : static_cast<char16_t>((second << 8) | first);
        return;
    }
    case UTF_8:
        unit = first < 0x80 ? static_cast<char16_t>(first) : DecodeUtf8(first);
        return;
    default: {
        const QByteArray one(1, static_cast<char>(first));
        const CString text = CString::FromCodePage(one, 0);
        unit = text.IsEmpty() ? kTextReplacementChar : text.GetAt(0);
        return;
    }
    }
}

void CTextFileRead::ReadUnicodeLine(CString& line)
{
    QString collected;
    char16_t buffer[BUFFER_SIZE];
    int used = 0;

    char16_t ch = 0;
    ReadChar(ch);
    // The line end that stopped the previous line comes back first and is skipped, be it CR, LF or
    // both. On the first line nothing is skipped, so a leading line end gives an empty line. A
    // file ending in a line end gives one last empty line.
    if (!m_bFirstLine) {
        if (ch == u'\r') {
            ReadChar(ch);
        }
        if (ch == u'\n') {
            ReadChar(ch);
        }
    }
    m_bFirstLine = false;
    while (!m_bEndOfFile && ch != u'\r' && ch != u'\n') {
        buffer[used++] = ch;
        if (used == BUFFER_SIZE) {
            collected.append(reinterpret_cast<const QChar*>(buffer), used);
            used = 0;
        }
        ReadChar(ch);
    }
    collected.append(reinterpret_cast<const QChar*>(buffer), used);
    // At the end of the file this pushes back a 0, but the end flag already makes the next
    // ReadLine return false.
    m_bPushedBack = true;
    m_chPushedBack = ch;
    line = CString(std::move(collected));
}

void CTextFileRead::ReadMultiByteLine(QByteArray& line)
{
    line.clear();
    char buffer[BUFFER_SIZE];
    int used = 0;

    // Works like ReadChar but hands out undecoded bytes, widened so that they fit the shared
    // push-back unit.
    auto next = [this](char16_t& ch) {
        if (m_bPushedBack) {
            m_bPushedBack = false;
            ch = m_chPushedBack;
            return;
        }
        BYTE byte = 0;
        if (!ReadByte(byte)) {
            m_bEndOfFile = true;
            ch = 0;
            return;
        }
        ch = byte;
    };

    char16_t ch = 0;
    next(ch);
    if (!m_bFirstLine) {
        if (ch == u'\r') {
            next(ch);
        }
        if (ch == u'\n') {
            next(ch);
        }
    }
    m_bFirstLine = false;
    while (!m_bEndOfFile && ch != u'\r' && ch != u'\n') {
        buffer[used++] = static_cast<char>(ch);
        if (used == BUFFER_SIZE) {
            line.append(buffer, used);
            used = 0;
        }
        next(ch);
    }
    line.append(buffer, used);
    m_bPushedBack = true;
    m_chPushedBack = ch;
}

bool CTextFileRead::ReadLine(CString& line)
{
    if (m_bEndOfFile) {
        return false;
    }
    // The bytes of the line are gathered before they are decoded, since one character may take
    // several.
    if (m_nEncoding == ASCII) {
        QByteArray bytes;
        ReadMultiByteLine(bytes);
        line = CString::FromCodePage(bytes, 0);
    } else {
        ReadUnicodeLine(line);
    }
    return true;
}

// ---------------------------------------------------------------------------------------------------

void WriteHtmlElement(CTextFileWrite* writer, const CString& tag, const CString& text)
{
    // Nothing is escaped: tag and text go out as given, so the caller must escape them where
    // needed. A null or closed writer is accepted and does nothing; an empty text still gives both
    // tags.
    auto open = [writer] { return writer && writer->IsOpen(); };
    if (!open()) {
        return;
    }
    writer->WriteText(u"<");
    if (open()) writer->WriteText(tag);
    if (open()) writer->WriteText(u">");
    if (tag == u"ul" && open()) {
        writer->WriteLineEnd();
    }
    if (!text.IsEmpty() && open()) {
        writer->WriteText(text);
    }
    if (open()) writer->WriteText(u"<");
    if (open()) writer->WriteText(u"/");
    if (open()) writer->WriteText(tag);
    if (open()) writer->WriteText(u">");
    if (open()) writer->WriteLineEnd();
}
