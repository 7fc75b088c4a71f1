#include "services/XmlFile.h"

#include "platform/afx/AtomicFile.h"
#include "platform/afx/MessageBox.h"
#include "services/XmlFileDetail.h"
#include "platform/xml/XmlLimits.h"

#include <QElapsedTimer>
#include <QFile>
#include <QThread>

#include <tinyxml2.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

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

QByteArray WithCrLfLineEnds(const char* text, std::size_t length)
{
    QByteArray out;
    out.reserve(static_cast<qsizetype>(length + length / 16 + 16));
    for (std::size_t i = 0; i < length; ++i) {
        const char ch = text[i];
        if (ch == '\n' && (i == 0 || text[i - 1] != '\r'))
            out.append('\r');
        out.append(ch);
    }
    return out;
}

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

    tinyxml2::XMLPrinter printer(nullptr, false);
    document.Print(&printer);
    // CStrSize counts the terminating zero.
    const int size = printer.CStrSize();
    const std::size_t length = size > 0 ? static_cast<std::size_t>(size - 1) : 0;
    // Files keep the CR LF line ends they always had, whatever system wrote them.
    const QByteArray bytes = WithCrLfLineEnds(printer.CStr(), length);

    CFileException error;
    if (!(working ? WriteWorkingFileAtomically(path, bytes, &error) : WriteFileAtomically(path, bytes, &error))) {
        const int number = error.m_lOsError > 0 ? static_cast<int>(error.m_lOsError) : EIO;
        ShowXmlFileError(IDS_SAVE_FILE_ERROR, path, xmlfile_detail::ErrnoText(number), number);
        return false;
    }
    return true;
}

}  // namespace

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

CScopedXmlBoolSerialization::CScopedXmlBoolSerialization(const char* writeTrue, const char* writeFalse)
    : m_previousTrue(xmlfile_detail::CurrentWriteTrue()), m_previousFalse(xmlfile_detail::CurrentWriteFalse())
{
    tinyxml2::XMLUtil::SetBoolSerialization(writeTrue, writeFalse);
    // tinyxml2 keeps the defaults for null texts; so do we.
    xmlfile_detail::CurrentWriteTrue() = writeTrue ? writeTrue : "true";
    xmlfile_detail::CurrentWriteFalse() = writeFalse ? writeFalse : "false";
}

CScopedXmlBoolSerialization::~CScopedXmlBoolSerialization()
{
    tinyxml2::XMLUtil::SetBoolSerialization(m_previousTrue, m_previousFalse);
    xmlfile_detail::CurrentWriteTrue() = m_previousTrue;
    xmlfile_detail::CurrentWriteFalse() = m_previousFalse;
}

const char* CScopedXmlBoolSerialization::CurrentTrue()
{
    return xmlfile_detail::CurrentWriteTrue();
}

const char* CScopedXmlBoolSerialization::CurrentFalse()
{
    return xmlfile_detail::CurrentWriteFalse();
}
