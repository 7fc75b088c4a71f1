#pragma once
// Text files the program writes itself (CSV, slip data, style sheets, exchange files) and the label
// files it reads: UTF-16 in either byte order or UTF-8 with a byte-order mark, or 8-bit text in the
// system code page without one (read as UTF-8 where a line is valid UTF-8, otherwise as
// Windows-1252). Line ends written are CR LF; CR LF, CR and LF are read.
#include "platform/afx/String.h"
#include "platform/afx/Types.h"

#include <QByteArray>

#include <memory>

class CFile;

class CTextFileBase
{
public:
    enum TextEncoding {
        ASCII = 0,    // the system's 8-bit code page
        UNI16_BE = 1, // UTF-16 big-endian, FE FF
        UNI16_LE = 2, // UTF-16 little-endian, FF FE
        UTF_8 = 3,    // EF BB BF
    };

    static constexpr int BUFFER_SIZE = 1024;

    CTextFileBase();
    CTextFileBase(const CTextFileBase&) = delete;
    CTextFileBase& operator=(const CTextFileBase&) = delete;

    bool IsOpen() const;
    virtual void Close();
    int GetEncoding() const { return m_nEncoding; }

    // Text in the system code page; characters it lacks become its default character. Stops at the
    // first zero.
    static void ToMultiByte(const CString& text, QByteArray& out);

protected:
    ~CTextFileBase();

    int m_nEncoding = ASCII;
    std::unique_ptr<CFile> m_pFile;
    bool m_bOwnsFile = false;
    bool m_bEndOfFile = false;
    BYTE m_buffer[BUFFER_SIZE] = {};
    int m_nBufferPos = -1;
    int m_nBufferCount = 0;
    bool m_bPushedBack = false;
    char16_t m_chPushedBack = 0;
    bool m_bFirstLine = true;
};

class CTextFileWrite : public CTextFileBase
{
public:
    // Creates (or empties) the file and writes the byte-order mark. The file is replaced only when
    // the writer is closed after every write succeeded; until then the old file stays as it was.
    // Destroying the writer closes it, except while an exception leaves the scope: then nothing is
    // replaced. When the file cannot be created the writer stays closed.
    CTextFileWrite(const CString& path, int encoding);
    ~CTextFileWrite();

    // One UTF-16 unit. In UTF-8 a surrogate pair becomes one four-byte sequence; a lone surrogate
    // becomes U+FFFD.
    void WriteChar(char16_t unit);
    // Every unit up to the first zero.
    void WriteText(const CString& text);
    void WriteLineEnd();
    // Bytes as they are, whatever the encoding, up to the first zero.
    void WriteBytes(const char* bytes);

    CTextFileWrite& operator<<(const CString& text)
    {
        WriteText(text);
        return *this;
    }

    // Writes what is buffered and replaces the file. Throws CFileException when that fails.
    void Close() override;
    // Off: Close replaces the file without syncing it to the disk first. Only for working files
    // that the program writes anew at will (a generated style sheet, a report page).
    void SetSyncToDisk(bool sync);

private:
    void WriteByte(BYTE byte);
    void WriteCodePointUtf8(char32_t codePoint);
    void FlushBuffer();

    char16_t m_chPendingHigh = 0; // a high surrogate waiting for its low half (UTF-8)
    bool m_bFailed = false;       // a write failed: the file must not be replaced
    int m_nUncaughtAtOpen = 0;    // exceptions in flight when the writer was made
};

class CTextFileRead : public CTextFileBase
{
public:
    // Opens the file and recognises its byte-order mark. A file that cannot be opened reads as empty.
    explicit CTextFileRead(const CString& path);
    ~CTextFileRead();

    // One UTF-16 unit; 0 and the end-of-file flag past the end. Invalid UTF-8 gives U+FFFD; a
    // four-byte sequence gives its two surrogate halves one after the other.
    void ReadChar(char16_t& unit);
    // False at the end of the file; otherwise the next line without its line end.
    bool ReadLine(CString& line);
    bool IsEndOfFile() const { return m_bEndOfFile; }

private:
    bool ReadByte(BYTE& byte);
    bool PeekByte(BYTE& byte);
    bool FillBuffer();
    void ReadUnicodeLine(CString& line);
    void ReadMultiByteLine(QByteArray& line);
    char16_t DecodeUtf8(BYTE lead);

    char16_t m_chPendingLow = 0; // the low half of a decoded four-byte sequence
};

// Writes <tag>text</tag> and a line end ("ul" gets a line end after its start tag too).
void WriteHtmlElement(CTextFileWrite* writer, const CString& tag, const CString& text);
