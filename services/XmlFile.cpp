#include "services/XmlFile.h"

#include "platform/afx/AtomicFile.h"
#include "platform/afx/MessageBox.h"
#include "services/XmlFileDetail.h"
#include "platform/xml/XmlLimits.h"

#include <QElapsedTimer>
#include <QFile>
#include <QThread>

#include <tinyxml2.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>

namespace xmlfile_detail {

namespace {

const char* g_xmlWriteTrue = "true";
const char* g_xmlWriteFalse = "false";

int OpenForReadingPlain(const CString& path)
{
    FILE* file = std::fopen(QFile::encodeName(path.ToQString()).constData(), "rb");
    if (!file)
        return errno != 0 ? errno : EIO;
    std::fclose(file);
    return 0;
}

ReadableProbe g_readableProbe = &OpenForReadingPlain;

}  // namespace

CString ErrnoText(int error)
{
    // The runtime's text, at most 260 characters as the message buffer holds.
    return CString(QString::fromLocal8Bit(std::strerror(error)).left(260));
}

bool IsLockedError(int error)
{
    // What another program holding the file gives here; Windows' sharing violation maps to these.
    return error == EBUSY || error == ETXTBSY || error == EAGAIN;
}

ReadableProbe SetReadableProbe(ReadableProbe probe)
{
    ReadableProbe previous = g_readableProbe;
    g_readableProbe = probe ? probe : &OpenForReadingPlain;
    return previous;
}

ReadableProbe CurrentReadableProbe()
{
    return g_readableProbe;
}

const char*& CurrentWriteTrue()
{
    return g_xmlWriteTrue;
}

const char*& CurrentWriteFalse()
{
    return g_xmlWriteFalse;
}

}  // namespace xmlfile_detail

namespace {

void ShowXmlFileError(UINT messageId, const CString& path, const CString& reason, int number)
{
    CString text;
    text.Format(messageId, path, reason, number);
    AfxMessageBox(text.ToQString(), MB_ICONINFORMATION);
}

// Prints with CR LF line ends into a buffer of its own, handing each full buffer to the sink, so
// that a save streams the document into its file instead of holding all its bytes at once (a
// document of some thousand weeks printed tens of megabytes into fresh memory each time, which cost
// more than building it). tinyxml2 writes in small pieces (a bracket, a name, a quote), so the
// buffer is filled by hand: an append per piece costs more than the copy itself.
class CrLfPrinter : public tinyxml2::XMLPrinter
{
public:
    explicit CrLfPrinter(const XmlBytesSink& sink) : tinyxml2::XMLPrinter(nullptr, false), m_sink(sink) {}

    // Hands over what is left in the buffer.
    void Finish() { Flush(); }

    void Write(const char* data, std::size_t size) override
    {
        while (size > 0) {
            // At worst every byte is a line feed that gains a carriage return.
            const std::size_t piece = std::min(size, kBufferBytes / 2);
            Reserve(2 * piece);
            WritePiece(data, piece);
            data += piece;
            size -= piece;
        }
    }
    void Putc(char ch) override
    {
        Reserve(2);
        if (ch == '\n' && m_last != '\r')
            m_data[m_used++] = '\r';
        m_data[m_used++] = ch;
        m_last = ch;
    }

private:
    static constexpr std::size_t kBufferBytes = 64 * 1024;

    void WritePiece(const char* data, std::size_t size)
    {
        char* out = m_data + m_used;
        while (size > 0) {
            const char* lineEnd = static_cast<const char*>(std::memchr(data, '\n', size));
            const std::size_t before = lineEnd ? static_cast<std::size_t>(lineEnd - data) : size;
            if (before > 0) {
                std::memcpy(out, data, before);
                out += before;
                m_last = data[before - 1];
            }
            if (!lineEnd)
                break;
            if (m_last != '\r')
                *out++ = '\r';
            *out++ = '\n';
            m_last = '\n';
            data += before + 1;
            size -= before + 1;
        }
        m_used = static_cast<std::size_t>(out - m_data);
    }
    void Reserve(std::size_t extra)
    {
        if (m_used + extra > kBufferBytes)
            Flush();
    }
    void Flush()
    {
        if (m_used > 0)
            m_sink(m_data, m_used);
        m_used = 0;
    }

    const XmlBytesSink& m_sink;
    char m_data[kBufferBytes];
    std::size_t m_used = 0;
    char m_last = 0;
};

}  // namespace

bool LoadXmlDocument(const CString& path, tinyxml2::XMLDocument& document)
{
    constexpr UINT IDS_READ_FILE_ERROR = 1275;

    errno = 0;
    FILE* file = std::fopen(QFile::encodeName(path.ToQString()).constData(), "rb");
    if (!file) {
        const int error = errno != 0 ? errno : EIO;
        ShowXmlFileError(IDS_READ_FILE_ERROR, path, xmlfile_detail::ErrnoText(error), error);
        return false;
    }

    // Read whole first: the bounds are checked before tinyxml2 sees the text.
    QByteArray bytes;
    char chunk[65536];
    bool tooLarge = false;
    std::size_t got = 0;
    while ((got = std::fread(chunk, 1, sizeof chunk, file)) > 0) {
        if (bytes.size() + static_cast<qsizetype>(got) > XmlLimits::kMaxFileBytes) {
            tooLarge = true;
            break;
        }
        bytes.append(chunk, static_cast<qsizetype>(got));
    }
    const bool readFailed = std::ferror(file) != 0;
    const int readError = errno != 0 ? errno : EIO;
    errno = 0;
    const bool closed = std::fclose(file) == 0;
    const int closeError = errno != 0 ? errno : EIO;

    if (readFailed) {
        ShowXmlFileError(IDS_READ_FILE_ERROR, path, xmlfile_detail::ErrnoText(readError), readError);
        return false;
    }
    if (tooLarge) {
        ShowXmlFileError(IDS_READ_FILE_ERROR, path, CString(XmlLimits::TooLargeText()), EFBIG);
        return false;
    }
    const QString refused = XmlLimits::CheckXmlText(bytes.constData(), static_cast<std::size_t>(bytes.size()));
    if (!refused.isEmpty()) {
        ShowXmlFileError(IDS_READ_FILE_ERROR, path, CString(refused), 0);
        return false;
    }
    const tinyxml2::XMLError parsed = document.Parse(bytes.constData(), static_cast<std::size_t>(bytes.size()));
    if (parsed != tinyxml2::XML_SUCCESS) {
        ShowXmlFileError(IDS_READ_FILE_ERROR, path, CString(document.ErrorName()), document.ErrorLineNum());
        return false;
    }
    if (!closed) {
        ShowXmlFileError(IDS_READ_FILE_ERROR, path, xmlfile_detail::ErrnoText(closeError), closeError);
        return false;
    }
    return true;
}

namespace {

bool SaveXml(const CString& path, const tinyxml2::XMLDocument& document, bool working)
{
    constexpr UINT IDS_SAVE_FILE_ERROR = 161;

    try {
        CAtomicFile file(path);
        file.SetSyncToDisk(!working);
        PrintXmlDocument(document, [&file](const char* data, std::size_t size) {
            file.Write(data, static_cast<UINT>(size));
        });
        file.Close();
    } catch (const CFileException& error) {
        const int number = error.m_lOsError > 0 ? static_cast<int>(error.m_lOsError) : EIO;
        ShowXmlFileError(IDS_SAVE_FILE_ERROR, path, xmlfile_detail::ErrnoText(number), number);
        return false;
    }
    return true;
}

}  // namespace

void PrintXmlDocument(const tinyxml2::XMLDocument& document, const XmlBytesSink& sink)
{
    // The buffer is large for a stack: on the heap, where a save's next document finds it again.
    auto printer = std::make_unique<CrLfPrinter>(sink);
    document.Print(printer.get());
    printer->Finish();
}

QByteArray PrintXmlDocument(const tinyxml2::XMLDocument& document)
{
    QByteArray bytes;
    PrintXmlDocument(document, [&bytes](const char* data, std::size_t size) {
        bytes.append(data, static_cast<qsizetype>(size));
    });
    return bytes;
}

bool SaveXmlDocument(const CString& path, const tinyxml2::XMLDocument& document)
{
    return SaveXml(path, document, false);
}

bool SaveXmlWorkingFile(const CString& path, const tinyxml2::XMLDocument& document)
{
    return SaveXml(path, document, true);
}

bool WaitForFileReadable(const CString& path, int maxWaitMs)
{
    QElapsedTimer waited;
    waited.start();
    int sleepMs = 10;
    for (;;) {
        const int error = xmlfile_detail::CurrentReadableProbe()(path);
        if (error == 0)
            return true;
        // Locked by another program: wait a little longer each time, but never without end.
        if (!xmlfile_detail::IsLockedError(error) || waited.elapsed() >= maxWaitMs) {
            AfxMessageBox(xmlfile_detail::ErrnoText(error).ToQString(), MB_ICONINFORMATION);
            return false;
        }
        const qint64 left = maxWaitMs - waited.elapsed();
        QThread::msleep(static_cast<unsigned long>(std::max<qint64>(1, std::min<qint64>(sleepMs, left))));
        if (sleepMs < 5120)
            sleepMs *= 2;
    }
}

namespace {

// tinyxml2's texts and the record of them change together, or a guard restores the wrong ones.
void SetXmlBooleans(const char* writeTrue, const char* writeFalse)
{
    tinyxml2::XMLUtil::SetBoolSerialization(writeTrue, writeFalse);
    // tinyxml2 keeps the defaults for null texts; so do we.
    xmlfile_detail::CurrentWriteTrue() = writeTrue ? writeTrue : "true";
    xmlfile_detail::CurrentWriteFalse() = writeFalse ? writeFalse : "false";
}

}  // namespace

void UseProgramXmlBooleans()
{
    SetXmlBooleans("1", "0");
}

CScopedXmlBoolSerialization::CScopedXmlBoolSerialization(const char* writeTrue, const char* writeFalse)
    : m_previousTrue(xmlfile_detail::CurrentWriteTrue()), m_previousFalse(xmlfile_detail::CurrentWriteFalse())
{
    SetXmlBooleans(writeTrue, writeFalse);
}

CScopedXmlBoolSerialization::~CScopedXmlBoolSerialization()
{
    SetXmlBooleans(m_previousTrue, m_previousFalse);
}

const char* CScopedXmlBoolSerialization::CurrentTrue()
{
    return xmlfile_detail::CurrentWriteTrue();
}

const char* CScopedXmlBoolSerialization::CurrentFalse()
{
    return xmlfile_detail::CurrentWriteFalse();
}
