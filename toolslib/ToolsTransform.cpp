// Report pages: the report's XML data file through its XSL style sheet into HTML (libxslt).
#include "toolslib/ToolsLibrary.h"

#include "toolslib/ToolsHtmlPage.h"
#include "toolslib/ToolsXml.h"

#include "platform/afx/AtomicFile.h"
#include "platform/xml/XmlLimits.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QString>
#include <QStringList>
#include <QUrl>

#include <libexslt/exslt.h>
#include <libxml/parser.h>
#include <libxml/parserInternals.h>
#include <libxml/xmlIO.h>
#include <libxml/xmlsave.h>
#include <libxml/xpath.h>
#include <libxml/xmlerror.h>
#include <libxslt/extensions.h>
#include <libxslt/extra.h>
#include <libxslt/security.h>
#include <libxslt/documents.h>
#include <libxslt/transform.h>
#include <libxslt/xslt.h>
#include <libxslt/xsltInternals.h>
#include <libxslt/xsltutils.h>

#include <tinyxml2.h>

#include <cstdarg>
#include <cstdio>
#include <mutex>
#include <vector>
#include <memory>
#include <map>

namespace ToolsLib {

namespace Transform {

// One running transformation: the folders it may read (the report's and the style sheet's), its
// budget, and what went wrong. Style sheets come from other people: every file they reach goes
// through here, imports included.
struct Run
{
    QStringList folders;
    QElapsedTimer clock;
    qint64 budgetMs = 0;
    qint64 maxStringBytes = 0;
    bool timedOut = false;
    bool tooLarge = false;
    const xmlChar* lastChecked = nullptr;
    // The newest variable at the last look, and its value.
    int lastVarsNr = -1;
    const void* lastNewest = nullptr;
    const void* lastNewestValue = nullptr;
    unsigned instructions = 0;
    QStringList refused;
    QString messages;
};

thread_local Run* t_run = nullptr;

// The local file a reference names; empty for any other scheme (http:, ftp:, data:, …).
QString LocalFileOf(const char* value)
{
    QString text = QString::fromUtf8(value);
    const qsizetype colon = text.indexOf(QLatin1Char(':'));
    const bool drive = colon == 1; // C:/…
    if (colon > 1 && !drive) {
        const QUrl url(text);
        if (url.scheme().compare(QStringLiteral("file"), Qt::CaseInsensitive) != 0 || !url.host().isEmpty()) {
            return {};
        }
        text = url.toLocalFile();
    }
    return text;
}

QString CleanPathOf(const QString& file)
{
    const QFileInfo info(file);
    const QString canonical = info.canonicalFilePath();
    return canonical.isEmpty() ? QDir::cleanPath(info.absoluteFilePath()) : canonical;
}

// The file a reference names when it lies inside the run's folders; empty otherwise.
QString ConfinedFile(const Run* run, const char* value)
{
    if (!run || !value) {
        return {};
    }
    QString file = LocalFileOf(value);
    if (file.isEmpty()) {
        return {};
    }
    // libxml2 escapes the references it resolves against a base ("my%20folder").
    if (!QFileInfo::exists(file) && file.contains(QLatin1Char('%'))) {
        const QString decoded = QUrl::fromPercentEncoding(file.toUtf8());
        if (QFileInfo::exists(decoded)) {
            file = decoded;
        }
    }
    const QString path = CleanPathOf(file);
    for (const QString& folder : run->folders) {
        if (path.startsWith(folder + QLatin1Char('/'))) {
            return path;
        }
    }
    return {};
}

void NoteRefused(Run* run, const char* value)
{
    if (run) {
        const QString name = QString::fromUtf8(value ? value : "");
        if (!run->refused.contains(name)) {
            run->refused << name;
        }
    }
}

extern "C" int CheckReadFile(xsltSecurityPrefsPtr, xsltTransformContextPtr, const char* value)
{
    if (ConfinedFile(t_run, value).isEmpty()) {
        NoteRefused(t_run, value);
        return 0;
    }
    return 1;
}

QString FolderOf(const QString& file)
{
    const QFileInfo info(file);
    const QString canonical = QFileInfo(info.absolutePath()).canonicalFilePath();
    return canonical.isEmpty() ? QDir::cleanPath(info.absolutePath()) : canonical;
}

// Style sheets may read documents beside the report or beside themselves (document(), imports),
// but never the network, and a transformation never writes files or creates folders.
xsltSecurityPrefsPtr SecurityPrefs()
{
    static xsltSecurityPrefsPtr prefs = [] {
        xsltSecurityPrefsPtr p = xsltNewSecurityPrefs();
        xsltSetSecurityPrefs(p, XSLT_SECPREF_READ_FILE, CheckReadFile);
        xsltSetSecurityPrefs(p, XSLT_SECPREF_READ_NETWORK, xsltSecurityForbid);
        xsltSetSecurityPrefs(p, XSLT_SECPREF_WRITE_NETWORK, xsltSecurityForbid);
        xsltSetSecurityPrefs(p, XSLT_SECPREF_WRITE_FILE, xsltSecurityForbid);
        xsltSetSecurityPrefs(p, XSLT_SECPREF_CREATE_DIRECTORY, xsltSecurityForbid);
        return p;
    }();
    return prefs;
}

// Parses without entity substitution, DTD loading or network, whatever the caller asked for.
// The file is read here, so libxml2 itself opens nothing.
xmlDocPtr ParseConfined(const QString& path, xmlDictPtr dict, int options)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        return nullptr;
    }
    if (file.size() > XmlLimits::kMaxFileBytes) {
        if (t_run) {
            t_run->messages += QStringLiteral("%1: %2\n").arg(QFileInfo(path).fileName(), XmlLimits::TooLargeText());
        }
        return nullptr;
    }
    const QByteArray bytes = file.readAll();
    const QString refused = XmlLimits::CheckXmlText(bytes.constData(), static_cast<std::size_t>(bytes.size()));
    if (!refused.isEmpty()) {
        if (t_run) {
            t_run->messages += QStringLiteral("%1: %2\n").arg(QFileInfo(path).fileName(), refused);
        }
        return nullptr;
    }
    xmlParserCtxtPtr parser = xmlNewParserCtxt();
    if (!parser) {
        return nullptr;
    }
    if (dict) {
        // Imported sheets share the importing sheet's dictionary, as libxslt expects.
        if (parser->dict) {
            xmlDictFree(parser->dict);
        }
        parser->dict = dict;
        xmlDictReference(dict);
    }
    const int safe = (options & ~(XML_PARSE_NOENT | XML_PARSE_DTDLOAD | XML_PARSE_DTDATTR | XML_PARSE_DTDVALID |
                                  XML_PARSE_XINCLUDE | XML_PARSE_HUGE)) |
                     XML_PARSE_NONET;
    const QByteArray url = QFile::encodeName(path);
    xmlDocPtr doc = xmlCtxtReadMemory(parser, bytes.constData(), static_cast<int>(bytes.size()), url.constData(),
                                      nullptr, safe);
    xmlFreeParserCtxt(parser);
    return doc;
}

extern "C" xmlDocPtr LoadConfined(const xmlChar* uri, xmlDictPtr dict, int options, void*, xsltLoadType)
{
    const char* value = reinterpret_cast<const char*>(uri);
    const QString path = ConfinedFile(t_run, value);
    if (path.isEmpty()) {
        NoteRefused(t_run, value);
        return nullptr;
    }
    return ParseConfined(path, dict, options);
}

// Every entity and DTD libxml2 would fetch by itself is refused: our parses read their files first.
extern "C" xmlParserInputPtr RefuseEntity(const char*, const char*, xmlParserCtxtPtr)
{
    return nullptr;
}

// Called by libxslt before every instruction: stops a transformation that overruns its time, or
// whose newest variable has grown beyond what any page may hold (a string doubled over and over).
extern "C" void CheckBudget(xmlNodePtr, xmlNodePtr, xsltTemplatePtr, xsltTransformContextPtr ctxt)
{
    Run* run = t_run;
    if (!run || run->timedOut || run->tooLarge) {
        return;
    }
    // The clock is read every 64th instruction: reading it each time cost a twentieth of a page.
    if ((++run->instructions & 63) == 0 && run->clock.elapsed() > run->budgetMs) {
        run->timedOut = true;
        ctxt->state = XSLT_STATE_STOPPED;
        return;
    }
    // A text can only have grown in a variable pushed since the last look: while the newest one is
    // the same, there is nothing new to measure (looking each time cost a twentieth of the work).
    const xsltStackElemPtr newest = ctxt->varsNr > 0 ? ctxt->varsTab[ctxt->varsNr - 1] : nullptr;
    const void* newestValue = newest ? newest->value : nullptr;
    if (ctxt->varsNr == run->lastVarsNr && newest == run->lastNewest && newestValue == run->lastNewestValue) {
        return;
    }
    run->lastVarsNr = ctxt->varsNr;
    run->lastNewest = newest;
    run->lastNewestValue = newestValue;
    // The newest variables and parameters of the running template.
    int looked = 0;
    for (int i = ctxt->varsNr - 1; i >= 0 && looked < 8; --i) {
        for (xsltStackElemPtr e = ctxt->varsTab[i]; e && looked < 8; e = e->next, ++looked) {
            const xmlXPathObjectPtr value = e->value;
            if (value && value->type == XPATH_STRING && value->stringval && value->stringval != run->lastChecked) {
                run->lastChecked = value->stringval;
                if (xmlStrlen(value->stringval) > run->maxStringBytes) {
                    run->tooLarge = true;
                    ctxt->state = XSLT_STATE_STOPPED;
                    return;
                }
            }
        }
    }
}

extern "C" int AddCall(xsltTemplatePtr, xmlNodePtr)
{
    return 1;
}

extern "C" void DropCall()
{
}

void InitOnce()
{
    static std::once_flag once;
    std::call_once(once, [] {
        xmlInitParser();
        exsltRegisterAll();
        // The shipped style sheets were written for MSXML and use its node-set().
        xsltRegisterExtModuleFunction(reinterpret_cast<const xmlChar*>("node-set"),
                                      reinterpret_cast<const xmlChar*>("urn:schemas-microsoft-com:xslt"),
                                      xsltFunctionNodeSet);
        // Imports and includes are checked with the default preferences.
        xsltSetDefaultSecurityPrefs(SecurityPrefs());
        xsltSetLoaderFunc(LoadConfined);
        xmlSetExternalEntityLoader(RefuseEntity);
        struct
        {
            xsltHandleDebuggerCallback handler;
            xsltAddCallCallback add;
            xsltDropCallCallback drop;
        } static hooks{CheckBudget, AddCall, DropCall};
        xsltSetDebuggerCallbacks(3, &hooks);
    });
}

// libxml2's own reports quote lines of the file they choke on, which may be anyone's file: only
// the message, the file's name and the line go to the log.
extern "C" void CollectStructuredError(void*, xmlErrorPtr error)
{
    if (!t_run || !error || !error->message) {
        return;
    }
    QString line = QString::fromUtf8(error->message).trimmed();
    if (error->file) {
        line = QStringLiteral("%1:%2: %3").arg(QFileInfo(QString::fromUtf8(error->file)).fileName()).arg(error->line).arg(line);
    }
    t_run->messages += line + QLatin1Char('\n');
}

extern "C" void CollectError(void*, const char* format, ...)
{
    if (!t_run) {
        return;
    }
    char buffer[1024];
    va_list args;
    va_start(args, format);
    std::vsnprintf(buffer, sizeof buffer, format, args);
    va_end(args);
    t_run->messages += QString::fromUtf8(buffer);
}

// Puts the run in place for this thread (loader, checks and messages) and takes it away again.
class ScopedRun
{
public:
    explicit ScopedRun(Run& run)
    {
        t_run = &run;
        xmlSetStructuredErrorFunc(nullptr, CollectStructuredError);
        xmlSetGenericErrorFunc(nullptr, CollectError);
        xsltSetGenericErrorFunc(nullptr, CollectError);
        run.clock.start();
    }
    ~ScopedRun()
    {
        xmlSetStructuredErrorFunc(nullptr, nullptr);
        xmlSetGenericErrorFunc(nullptr, nullptr);
        xsltSetGenericErrorFunc(nullptr, nullptr);
        t_run = nullptr;
    }
    ScopedRun(const ScopedRun&) = delete;
    ScopedRun& operator=(const ScopedRun&) = delete;
};

QString LocalPath(const CString& path)
{
    QString p = path.ToQString();
#ifndef Q_OS_WIN
    p.replace(QLatin1Char('\\'), QLatin1Char('/'));
#endif
    return QFileInfo(p).absoluteFilePath();
}

// Collects the page, refusing to grow past the cap.
struct PageSink
{
    QByteArray bytes;
    qint64 cap = 0;
    bool overflow = false;
};

extern "C" int WritePage(void* context, const char* buffer, int length)
{
    auto* sink = static_cast<PageSink*>(context);
    if (sink->bytes.size() + length > sink->cap) {
        sink->overflow = true;
        return -1;
    }
    sink->bytes.append(buffer, length);
    return length;
}

} // namespace Transform

HRESULT CToolsLibrary::TransformXml(const CString& xmlPath, const CString& xslPath, const CString& htmlPath,
                                    bool* ok)
{
    QByteArray page;
    const HRESULT hr = TransformXmlToPage(xmlPath, xslPath, page, ok);
    if (FAILED(hr) || !*ok) {
        return hr;
    }
    // The page is a preview's working file, made again from the report data at will.
    CFileException error;
    if (!WriteWorkingFileAtomically(htmlPath, page, &error)) {
        *ok = false;
        Log(CString(QStringLiteral("%1: %2").arg(htmlPath.ToQString(), error.ErrorText())));
    }
    return S_OK;
}

HRESULT CToolsLibrary::TransformXmlToPage(const CString& xmlPath, const CString& xslPath, QByteArray& page,
                                          bool* ok)
{
    page.clear();
    if (!ok) {
        return E_POINTER;
    }
    CReportTransform transform(*this, xmlPath, xslPath);
    *ok = transform.Apply(page);
    return S_OK;
}

struct CReportTransform::State
{
    CToolsLibrary& library;
    CToolsLibrary::TransformLimits limits;
    CString xmlPath;
    CString xslPath;
    Transform::Run run;
    xsltStylesheetPtr style = nullptr;
    xmlDocPtr doc = nullptr;

    State(CToolsLibrary& owner, const CString& xml, const CString& xsl)
        : library(owner), limits(owner.GetTransformLimits()), xmlPath(xml), xslPath(xsl)
    {
    }
    ~State()
    {
        if (doc) {
            xmlFreeDoc(doc);
        }
        if (style) {
            xsltFreeStylesheet(style);
        }
    }

    // Logs what the step refused and what libxml2 and libxslt said, then its failure; true when
    // there was none.
    bool Finish(const QString& failure)
    {
        for (const QString& name : run.refused) {
            library.Log(CString(QStringLiteral("Transformation: reading %1 denied").arg(name)));
        }
        if (!run.messages.trimmed().isEmpty()) {
            library.Log(CString(QStringLiteral("Transformation messages: ") + run.messages.trimmed()));
        }
        run.refused.clear();
        run.messages.clear();
        if (!failure.isEmpty()) {
            library.Log(CString(failure));
            return false;
        }
        return true;
    }
};

CReportTransform::CReportTransform(CToolsLibrary& library, const CString& xmlPath, const CString& xslPath)
    : m_state(std::make_unique<State>(library, xmlPath, xslPath))
{
    Transform::InitOnce();
    State& s = *m_state;
    const QString xsl = Transform::LocalPath(xslPath);
    const QString xml = Transform::LocalPath(xmlPath);
    s.run.folders = QStringList{Transform::FolderOf(xml), Transform::FolderOf(xsl)};
    s.run.budgetMs = s.limits.milliseconds;
    s.run.maxStringBytes = s.limits.maxOutputBytes;
    QString failure;
    {
        Transform::ScopedRun scope(s.run);
        xmlDocPtr styleDoc = Transform::ParseConfined(xsl, nullptr, XML_PARSE_NOCDATA);
        s.style = styleDoc ? xsltParseStylesheetDoc(styleDoc) : nullptr;
        if (!s.style) {
            if (styleDoc) {
                xmlFreeDoc(styleDoc);
            }
            failure = QStringLiteral("style sheet %1 cannot be used").arg(xslPath.ToQString());
        } else {
            s.doc = Transform::ParseConfined(xml, nullptr, XML_PARSE_NOCDATA);
            if (!s.doc) {
                failure = QStringLiteral("report data %1 cannot be read").arg(xmlPath.ToQString());
            }
        }
    }
    s.Finish(failure);
}

CReportTransform::~CReportTransform() = default;

bool CReportTransform::IsReady() const
{
    return m_state->style && m_state->doc;
}

bool CReportTransform::Apply(QByteArray& page)
{
    page.clear();
    if (!IsReady()) {
        return false; // the reading failed and said why
    }
    State& s = *m_state;
    s.run.timedOut = false;
    s.run.tooLarge = false;
    s.run.lastChecked = nullptr;
    s.run.lastVarsNr = -1;
    s.run.lastNewest = nullptr;
    s.run.lastNewestValue = nullptr;
    const QString xmlPath = s.xmlPath.ToQString();
    const QString xslPath = s.xslPath.ToQString();
    QString failure;
    {
        // The budget is the transformation's own: a fresh clock for each page.
        Transform::ScopedRun scope(s.run);
        xsltTransformContextPtr ctxt = xsltNewTransformContext(s.style, s.doc);
        xmlDocPtr result = nullptr;
        if (ctxt) {
            xsltSetCtxtSecurityPrefs(Transform::SecurityPrefs(), ctxt);
            ctxt->maxTemplateDepth = s.limits.maxTemplateDepth;
            ctxt->maxTemplateVars = s.limits.maxVariables;
            ctxt->parserOptions = XML_PARSE_NONET | XML_PARSE_NOCDATA;
            ctxt->debugStatus = XSLT_DEBUG_RUN; // the budget check runs before each instruction
            result = xsltApplyStylesheetUser(s.style, s.doc, nullptr, nullptr, nullptr, ctxt);
            if (ctxt->state == XSLT_STATE_ERROR || ctxt->state == XSLT_STATE_STOPPED) {
                if (result) {
                    xmlFreeDoc(result);
                    result = nullptr;
                }
            }
            xsltFreeTransformContext(ctxt);
        }
        if (s.run.timedOut) {
            failure = QStringLiteral("transformation of %1 with %2 stopped after %3 ms")
                          .arg(xmlPath, xslPath)
                          .arg(s.limits.milliseconds);
        } else if (s.run.tooLarge) {
            failure = QStringLiteral("transformation of %1 with %2 stopped: a text grew beyond %3 bytes")
                          .arg(xmlPath, xslPath)
                          .arg(s.limits.maxOutputBytes);
        } else if (!result) {
            failure = QStringLiteral("transformation of %1 with %2 failed").arg(xmlPath, xslPath);
        } else {
            HtmlPage::Outcome outcome = HtmlPage::Write(result, s.style, s.limits.maxOutputBytes, page);
            if (outcome == HtmlPage::Outcome::NotMine) {
                Transform::PageSink sink;
                sink.cap = s.limits.maxOutputBytes;
                xmlOutputBufferPtr out = xmlOutputBufferCreateIO(Transform::WritePage, nullptr, &sink, nullptr);
                const bool written = out && xsltSaveResultTo(out, result, s.style) >= 0;
                const bool closed = out && xmlOutputBufferClose(out) >= 0;
                if (sink.overflow) {
                    outcome = HtmlPage::Outcome::TooLarge;
                } else if (!written || !closed) {
                    failure = QStringLiteral("the page of %1 cannot be written").arg(xmlPath);
                } else {
                    page = std::move(sink.bytes);
                }
            }
            if (outcome == HtmlPage::Outcome::TooLarge) {
                failure = QStringLiteral("the page of %1 is larger than %2 bytes")
                              .arg(xmlPath)
                              .arg(s.limits.maxOutputBytes);
            }
            xmlFreeDoc(result);
        }
    }
    if (!s.Finish(failure)) {
        page.clear();
        return false;
    }
    return true;
}

namespace {

bool IsXslElement(const tinyxml2::XMLElement* e, const char* localName)
{
    const QByteArray name(e->Name());
    return name == QByteArray("xsl:") + localName;
}

// A top-level variable or parameter whose value is a quoted text: the only kind a link can be
// named by without running the sheet.
void CollectTextVariables(const tinyxml2::XMLElement* root, std::map<QString, QString>& variables)
{
    for (const tinyxml2::XMLElement* c = root->FirstChildElement(); c; c = c->NextSiblingElement()) {
        if (!IsXslElement(c, "variable") && !IsXslElement(c, "param"))
            continue;
        const QString name = Xml::Text(c->Attribute("name")).ToQString();
        const QString select = Xml::Text(c->Attribute("select")).ToQString().trimmed();
        if (name.isEmpty() || select.size() < 2 || variables.count(name))
            continue;  // a sheet's own definition wins over the ones it imports
        const QChar quote = select.front();
        if ((quote == u'\'' || quote == u'"') && select.back() == quote)
            variables[name] = select.mid(1, select.size() - 2);
    }
}

} // namespace

HRESULT CToolsLibrary::GetStyleSheetCssFiles(const CString& xslPath, CStringArray& files)
{
    files.RemoveAll();
    // The sheet first, then the sheets it imports or includes (same folder, each once).
    std::vector<std::unique_ptr<tinyxml2::XMLDocument>> sheets;
    QStringList seen;
    QStringList queue{QFileInfo(xslPath.ToQString()).absoluteFilePath()};
    while (!queue.isEmpty() && sheets.size() < 16) {
        const QString path = queue.takeFirst();
        if (seen.contains(path))
            continue;
        seen << path;
        auto doc = std::make_unique<tinyxml2::XMLDocument>();
        CString reason;
        const Xml::LoadResult result = Xml::Load(CString(path), *doc, reason);
        if (result != Xml::LoadResult::Loaded) {
            if (!sheets.empty())
                continue;  // a missing imported sheet hides only its own links
            return Fail(result == Xml::LoadResult::Missing ? HRESULT_FROM_WIN32(ERROR_FILE_NOT_FOUND)
                                                           : HRESULT_FROM_WIN32(ERROR_INVALID_DATA),
                        result == Xml::LoadResult::Missing ? CString(xslPath.ToQString() + QStringLiteral(": not found"))
                                                           : reason);
        }
        const tinyxml2::XMLElement* root = doc->RootElement();
        for (const tinyxml2::XMLElement* c = root ? root->FirstChildElement() : nullptr; c; c = c->NextSiblingElement()) {
            if ((IsXslElement(c, "import") || IsXslElement(c, "include")) && c->Attribute("href"))
                queue << QFileInfo(path).dir().absoluteFilePath(Xml::Text(c->Attribute("href")).ToQString());
        }
        sheets.push_back(std::move(doc));
    }
    std::map<QString, QString> variables;
    for (const auto& doc : sheets)
        if (doc->RootElement())
            CollectTextVariables(doc->RootElement(), variables);

    // Every <link rel="stylesheet" href="…"> of the page the sheets produce, in document order; a
    // name given by a variable is the variable's text, a name that cannot be told is left out.
    static const QRegularExpression reference(QStringLiteral("\\{\\$([^{}]+)\\}"));
    for (const auto& doc : sheets) {
        std::vector<const tinyxml2::XMLElement*> pending{doc->RootElement()};
        while (!pending.empty()) {
            const tinyxml2::XMLElement* e = pending.back();
            pending.pop_back();
            if (!e)
                continue;
            if (QByteArray(e->Name()).toLower() == "link" && e->Attribute("href")) {
                const char* rel = e->Attribute("rel");
                if (!rel || QByteArray(rel).toLower() == "stylesheet") {
                    QString href = Xml::Text(e->Attribute("href")).ToQString();
                    bool known = true;
                    QRegularExpressionMatch match;
                    while (known && (match = reference.match(href)).hasMatch()) {
                        const auto found = variables.find(match.captured(1).trimmed());
                        known = found != variables.end();
                        if (known)
                            href.replace(match.capturedStart(), match.capturedLength(), found->second);
                    }
                    if (known && !href.contains(u'{') && !href.isEmpty())
                        files.Add(CString(href));
                }
            }
            std::vector<const tinyxml2::XMLElement*> children;
            for (const tinyxml2::XMLElement* c = e->FirstChildElement(); c; c = c->NextSiblingElement()) {
                children.push_back(c);
            }
            pending.insert(pending.end(), children.rbegin(), children.rend());
        }
    }
    return S_OK;
}

} // namespace ToolsLib
