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
#include <vector>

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

constexpr UINT IDS_READ_FILE_ERROR = 1275;

CString XmlFileErrorText(UINT messageId, const CString& path, const CString& reason, int number)
{
    CString text;
    text.Format(messageId, path, reason, number);
    return text;
}

void ShowXmlFileError(UINT messageId, const CString& path, const CString& reason, int number)
{
    AfxMessageBox(XmlFileErrorText(messageId, path, reason, number).ToQString(), MB_ICONINFORMATION);
}

// The bounds, then the parse, of a text read whole; on failure the reason and its number.
bool ParseXmlText(const QByteArray& bytes, tinyxml2::XMLDocument& document, CString& reason, int& number)
{
    if (bytes.size() > XmlLimits::kMaxFileBytes) {
        reason = CString(XmlLimits::TooLargeText());
        number = EFBIG;
        return false;
    }
    const QString refused = XmlLimits::CheckXmlText(bytes.constData(), static_cast<std::size_t>(bytes.size()));
    if (!refused.isEmpty()) {
        reason = CString(refused);
        number = 0;
        return false;
    }
    if (document.Parse(bytes.constData(), static_cast<std::size_t>(bytes.size())) != tinyxml2::XML_SUCCESS) {
        reason = CString(document.ErrorName());
        number = document.ErrorLineNum();
        return false;
    }
    return true;
}

// What a byte of a document's text becomes in the print: itself (0), a line end (1), one of
// tinyxml2's entities (2 to 6), or the end of the text (7, the terminating zero). Attribute values
// escape all five entities, texts the three they need, and a document that does not process entities
// none.
struct Escapes
{
    unsigned char kind[256];
};

constexpr Escapes MakeEscapes(bool entities, bool quotes)
{
    Escapes escapes{};
    escapes.kind[0] = 7;
    escapes.kind[static_cast<unsigned char>('\n')] = 1;
    if (entities) {
        escapes.kind[static_cast<unsigned char>('&')] = 3;
        escapes.kind[static_cast<unsigned char>('<')] = 5;
        escapes.kind[static_cast<unsigned char>('>')] = 6;
    }
    if (entities && quotes) {
        escapes.kind[static_cast<unsigned char>('"')] = 2;
        escapes.kind[static_cast<unsigned char>('\'')] = 4;
    }
    return escapes;
}

constexpr Escapes kNoEscapes = MakeEscapes(false, false);
constexpr Escapes kTextEscapes = MakeEscapes(true, false);
constexpr Escapes kAttributeEscapes = MakeEscapes(true, true);

// Prints what tinyxml2's printer prints (indented, its entities), with CR LF line ends, into a buffer
// of its own, handing each full buffer to the sink, so that a save streams the document into its file
// instead of holding all its bytes at once (a document of some thousand weeks printed tens of
// megabytes into fresh memory each time, which cost more than building it). It writes the pieces
// itself instead of through tinyxml2's printer, which hands over each bracket, name, quote and run of
// text as a call of its own, which cost more than the bytes themselves.
class CrLfPrinter : public tinyxml2::XMLVisitor
{
public:
    explicit CrLfPrinter(const XmlBytesSink& sink) : m_sink(sink) {}

    // Hands over what is left in the buffer.
    void Finish() { Flush(); }

    bool VisitEnter(const tinyxml2::XMLDocument& document) override
    {
        m_escapeAttribute = document.ProcessEntities() ? &kAttributeEscapes : &kNoEscapes;
        m_escapeText = document.ProcessEntities() ? &kTextEscapes : &kNoEscapes;
        if (document.HasBOM())
            Literal("\xEF\xBB\xBF", 3);
        return true;
    }
    bool VisitEnter(const tinyxml2::XMLElement& element, const tinyxml2::XMLAttribute* attribute) override
    {
        NewNode();
        Literal("<", 1);
        // Kept for the closing tag, which prints the name again.
        m_nameLengths.push_back(Unescaped(element.Name()));
        m_elementJustOpened = true;
        ++m_depth;
        for (; attribute != nullptr; attribute = attribute->Next()) {
            Literal(" ", 1);
            Unescaped(attribute->Name());
            Literal("=\"", 2);
            Data(attribute->Value(), *m_escapeAttribute);
            Literal("\"", 1);
        }
        return true;
    }
    bool VisitExit(const tinyxml2::XMLElement& element) override
    {
        --m_depth;
        const std::size_t nameLength = m_nameLengths.back();
        m_nameLengths.pop_back();
        if (m_elementJustOpened) {
            Literal("/>", 2);
        } else {
            if (m_textDepth < 0) {
                NewLine();
                Indent(m_depth);
            }
            Literal("</", 2);
            if (nameLength == kNotPlain)
                Data(element.Name(), kNoEscapes);
            else if (nameLength > 0)
                Literal(element.Name(), nameLength);
            Literal(">", 1);
        }
        if (m_textDepth == m_depth)
            m_textDepth = -1;
        if (m_depth == 0)
            NewLine();
        m_elementJustOpened = false;
        return true;
    }
    bool Visit(const tinyxml2::XMLText& text) override
    {
        m_textDepth = m_depth - 1;
        Seal();
        if (text.CData()) {
            Literal("<![CDATA[", 9);
            Unescaped(text.Value());
            Literal("]]>", 3);
        } else {
            Data(text.Value(), *m_escapeText);
        }
        return true;
    }
    bool Visit(const tinyxml2::XMLComment& comment) override
    {
        NewNode();
        Literal("<!--", 4);
        Unescaped(comment.Value());
        Literal("-->", 3);
        return true;
    }
    bool Visit(const tinyxml2::XMLDeclaration& declaration) override
    {
        NewNode();
        Literal("<?", 2);
        Unescaped(declaration.Value());
        Literal("?>", 2);
        return true;
    }
    bool Visit(const tinyxml2::XMLUnknown& unknown) override
    {
        NewNode();
        Literal("<!", 2);
        Unescaped(unknown.Value());
        Literal(">", 1);
        return true;
    }

private:
    static constexpr std::size_t kBufferBytes = 64 * 1024;
    // Room for the longest piece written without a check: an entity ("&quot;") or a CR LF.
    static constexpr std::size_t kSlack = 8;
    static constexpr std::size_t kNotPlain = static_cast<std::size_t>(-1);

    // The indentation and line break before an element, comment, declaration or unknown; none
    // inside an element that holds text.
    void NewNode()
    {
        Seal();
        if (m_firstNode) {
            Indent(m_depth);
        } else if (m_textDepth < 0) {
            NewLine();
            Indent(m_depth);
        }
        m_firstNode = false;
    }
    void Seal()
    {
        if (!m_elementJustOpened)
            return;
        m_elementJustOpened = false;
        Literal(">", 1);
    }
    void Indent(int depth)
    {
        static const char kSpaces[] = "                                                                ";
        for (std::size_t left = 4 * static_cast<std::size_t>(depth); left > 0;) {
            const std::size_t piece = std::min(left, sizeof kSpaces - 1);
            Literal(kSpaces, piece);
            left -= piece;
        }
    }
    // A line feed gains a carriage return unless one is just before it.
    void NewLine()
    {
        Reserve(2);
        if (Last() != '\r')
            m_data[m_used++] = '\r';
        m_data[m_used++] = '\n';
    }
    // A piece without line feeds.
    void Literal(const char* text, std::size_t size)
    {
        Reserve(size);
        std::memcpy(m_data + m_used, text, size);
        m_used += size;
    }
    // A name, or a text printed as it is: copied whole where it holds no line feed, as names never
    // do. Gives the length copied, or kNotPlain where the text went byte by byte.
    std::size_t Unescaped(const char* text)
    {
        if (text == nullptr)
            return 0;
        const std::size_t size = std::strlen(text);
        if (size > kBufferBytes / 2 || std::memchr(text, '\n', size) != nullptr) {
            Data(text, kNoEscapes);
            return kNotPlain;
        }
        Literal(text, size);
        return size;
    }
    // A text of the document, its line feeds made CR LF and the bytes the table names escaped.
    void Data(const char* text, const Escapes& escapes)
    {
        static const char* const kEntities[] = {"", "", "&quot;", "&amp;", "&apos;", "&lt;", "&gt;"};
        static const unsigned char kEntityLengths[] = {0, 0, 6, 5, 6, 4, 4};
        if (text == nullptr)
            return;
        const unsigned char* in = reinterpret_cast<const unsigned char*>(text);
        for (;;) {
            // As many bytes as surely fit, each at its longest (an entity), before the buffer is
            // looked at again.
            char* out = m_data + m_used;
            for (std::size_t room = (kBufferBytes - m_used) / kSlack; room > 0; --room, ++in) {
                const unsigned char kind = escapes.kind[*in];
                if (kind == 0) {
                    *out++ = static_cast<char>(*in);
                } else if (kind == 1) {
                    if ((out > m_data ? out[-1] : m_last) != '\r')
                        *out++ = '\r';
                    *out++ = '\n';
                } else if (kind == 7) {
                    m_used = static_cast<std::size_t>(out - m_data);
                    return;
                } else {
                    std::memcpy(out, kEntities[kind], kEntityLengths[kind]);
                    out += kEntityLengths[kind];
                }
            }
            m_used = static_cast<std::size_t>(out - m_data);
            if (kBufferBytes - m_used < kSlack)
                Flush();
        }
    }
    char Last() const { return m_used > 0 ? m_data[m_used - 1] : m_last; }
    void Reserve(std::size_t extra)
    {
        if (m_used + extra > kBufferBytes)
            Flush();
    }
    void Flush()
    {
        if (m_used == 0)
            return;
        m_last = m_data[m_used - 1];
        m_sink(m_data, m_used);
        m_used = 0;
    }

    const XmlBytesSink& m_sink;
    const Escapes* m_escapeAttribute = &kAttributeEscapes;
    const Escapes* m_escapeText = &kTextEscapes;
    std::vector<std::size_t> m_nameLengths;
    int m_depth = 0;
    int m_textDepth = -1;
    bool m_elementJustOpened = false;
    bool m_firstNode = true;
    char m_last = 0;
    std::size_t m_used = 0;
    char m_data[kBufferBytes];
};

}  // namespace

bool LoadXmlDocument(const CString& path, tinyxml2::XMLDocument& document)
{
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
    CString reason;
    int number = 0;
    if (!ParseXmlText(bytes, document, reason, number)) {
        ShowXmlFileError(IDS_READ_FILE_ERROR, path, reason, number);
        return false;
    }
    if (!closed) {
        ShowXmlFileError(IDS_READ_FILE_ERROR, path, xmlfile_detail::ErrnoText(closeError), closeError);
        return false;
    }
    return true;
}

bool ParseXmlBytes(const QByteArray& bytes, const CString& name, tinyxml2::XMLDocument& document, CString& error)
{
    CString reason;
    int number = 0;
    if (ParseXmlText(bytes, document, reason, number))
        return true;
    error = XmlFileErrorText(IDS_READ_FILE_ERROR, name, reason, number);
    return false;
}

namespace {

// The loader refuses text beside the root element: a document holding some would be written into
// a file that no reader takes.
bool HasNoTextBesideTheRoot(const tinyxml2::XMLDocument& document)
{
    for (const tinyxml2::XMLNode* node = document.FirstChild(); node != nullptr; node = node->NextSibling()) {
        if (const tinyxml2::XMLText* text = node->ToText()) {
            const char* value = text->Value();
            if (text->CData() || (value && value[std::strspn(value, " \t\r\n")] != '\0'))
                return false;
        }
    }
    return true;
}

bool SaveXml(const CString& path, const tinyxml2::XMLDocument& document, bool working)
{
    constexpr UINT IDS_SAVE_FILE_ERROR = 161;

    if (!HasNoTextBesideTheRoot(document)) {
        ShowXmlFileError(IDS_SAVE_FILE_ERROR, path, CString(u"the document has text outside its root element"), 0);
        return false;
    }
    // A text no XML document can hold stops the save before the file is replaced: the old file
    // stays, rather than one that no reader takes.
    struct Unstorable
    {
    };
    XmlLimits::CXmlCharacterScan characters;
    try {
        CAtomicFile file(path);
        file.SetSyncToDisk(!working);
        PrintXmlDocument(document, [&file, &characters](const char* data, std::size_t size) {
            characters.Feed(data, size);
            if (characters.Failed())
                throw Unstorable();
            file.Write(data, static_cast<UINT>(size));
        });
        file.Close();
    } catch (const Unstorable&) {
        ShowXmlFileError(IDS_SAVE_FILE_ERROR, path, CString(characters.Problem()), 0);
        return false;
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
    document.Accept(printer.get());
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
