// Report pages: the report's XML data file through its XSL style sheet into HTML (libxslt).
#include "toolslib/ToolsLibrary.h"

#include "toolslib/ToolsXml.h"

#include "platform/afx/AtomicFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QString>
#include <QStringList>
#include <QUrl>

#include <libexslt/exslt.h>
#include <libxml/parser.h>
#include <libxml/xmlerror.h>
#include <libxslt/extensions.h>
#include <libxslt/extra.h>
#include <libxslt/security.h>
#include <libxslt/transform.h>
#include <libxslt/xslt.h>
#include <libxslt/xsltInternals.h>
#include <libxslt/xsltutils.h>

#include <tinyxml2.h>

#include <cstdarg>
#include <cstdio>
#include <mutex>

namespace ToolsLib {

namespace Transform {

// The folders a running transformation may read from: the report's and the style sheet's.
struct ReadScope
{
    QStringList folders;
};

QString LocalFileOf(const char* value)
{
    QString text = QString::fromUtf8(value);
    if (text.startsWith(QStringLiteral("file://"), Qt::CaseInsensitive)) {
        text = QUrl(text).toLocalFile();
    }
    return text;
}

extern "C" int CheckReadFile(xsltSecurityPrefsPtr, xsltTransformContextPtr ctxt, const char* value)
{
    if (!ctxt || !ctxt->_private || !value) {
        return 1; // parsing the style sheet itself and its imports
    }
    const auto* scope = static_cast<const ReadScope*>(ctxt->_private);
    const QFileInfo info(LocalFileOf(value));
    const QString canonical = info.canonicalFilePath();
    const QString path = canonical.isEmpty() ? QDir::cleanPath(info.absoluteFilePath()) : canonical;
    for (const QString& folder : scope->folders) {
        if (path.startsWith(folder + QLatin1Char('/'))) {
            return 1;
        }
    }
    return 0;
}

QString FolderOf(const QByteArray& path)
{
    const QFileInfo info(QFile::decodeName(path));
    const QString canonical = QFileInfo(info.absolutePath()).canonicalFilePath();
    return canonical.isEmpty() ? QDir::cleanPath(info.absolutePath()) : canonical;
}

// Style sheets may read documents beside the report or beside themselves (document()), but never
// the network, and a transformation never writes files or creates folders.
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
    });
}

// Collects libxml2's and libxslt's messages during one transformation.
struct ErrorSink
{
    QString text;
};

extern "C" void CollectError(void* context, const char* format, ...)
{
    auto* sink = static_cast<ErrorSink*>(context);
    char buffer[1024];
    va_list args;
    va_start(args, format);
    std::vsnprintf(buffer, sizeof buffer, format, args);
    va_end(args);
    sink->text += QString::fromUtf8(buffer);
}

// Installs the sink for the scope and puts the default handlers back afterwards.
class ScopedErrorSink
{
public:
    explicit ScopedErrorSink(ErrorSink& sink)
    {
        xmlSetGenericErrorFunc(&sink, CollectError);
        xsltSetGenericErrorFunc(&sink, CollectError);
    }
    ~ScopedErrorSink()
    {
        xmlSetGenericErrorFunc(nullptr, nullptr);
        xsltSetGenericErrorFunc(nullptr, nullptr);
    }
    ScopedErrorSink(const ScopedErrorSink&) = delete;
    ScopedErrorSink& operator=(const ScopedErrorSink&) = delete;
};

QByteArray LocalPath(const CString& path)
{
    QString p = path.ToQString();
#ifndef Q_OS_WIN
    p.replace(QLatin1Char('\\'), QLatin1Char('/'));
#endif
    return QFile::encodeName(p);
}

} // namespace Transform

HRESULT CToolsLibrary::TransformXml(const CString& xmlPath, const CString& xslPath, const CString& htmlPath,
                                    bool* ok)
{
    if (!ok) {
        return E_POINTER;
    }
    *ok = false;
    Transform::InitOnce();
    Transform::ErrorSink sink;
    QString failure;
    {
        Transform::ScopedErrorSink scope(sink);
        const QByteArray xsl = Transform::LocalPath(xslPath);
        const QByteArray xml = Transform::LocalPath(xmlPath);
        xmlDocPtr styleDoc = xmlReadFile(xsl.constData(), nullptr, XML_PARSE_NONET | XML_PARSE_NOCDATA);
        xsltStylesheetPtr style = styleDoc ? xsltParseStylesheetDoc(styleDoc) : nullptr;
        if (!style) {
            if (styleDoc) {
                xmlFreeDoc(styleDoc);
            }
            failure = QStringLiteral("style sheet %1 cannot be used").arg(xslPath.ToQString());
        } else {
            xmlDocPtr doc = xmlReadFile(xml.constData(), nullptr, XML_PARSE_NONET | XML_PARSE_NOCDATA);
            if (!doc) {
                failure = QStringLiteral("report data %1 cannot be read").arg(xmlPath.ToQString());
            } else {
                xsltTransformContextPtr ctxt = xsltNewTransformContext(style, doc);
                xmlDocPtr result = nullptr;
                Transform::ReadScope scope{{Transform::FolderOf(xml), Transform::FolderOf(xsl)}};
                if (ctxt) {
                    ctxt->_private = &scope;
                    xsltSetCtxtSecurityPrefs(Transform::SecurityPrefs(), ctxt);
                    result = xsltApplyStylesheetUser(style, doc, nullptr, nullptr, nullptr, ctxt);
                    if (ctxt->state == XSLT_STATE_ERROR || ctxt->state == XSLT_STATE_STOPPED) {
                        if (result) {
                            xmlFreeDoc(result);
                            result = nullptr;
                        }
                    }
                    xsltFreeTransformContext(ctxt);
                }
                if (!result) {
                    failure = QStringLiteral("transformation of %1 with %2 failed")
                                  .arg(xmlPath.ToQString(), xslPath.ToQString());
                } else {
                    xmlChar* bytes = nullptr;
                    int length = 0;
                    if (xsltSaveResultToString(&bytes, &length, result, style) != 0) {
                        failure = QStringLiteral("the page of %1 cannot be written").arg(xmlPath.ToQString());
                    } else {
                        const QByteArray page(reinterpret_cast<const char*>(bytes), bytes ? length : 0);
                        CFileException error;
                        if (!WriteFileAtomically(htmlPath, page, &error)) {
                            failure = QStringLiteral("%1: %2").arg(htmlPath.ToQString(), error.ErrorText());
                        }
                    }
                    xmlFree(bytes);
                    xmlFreeDoc(result);
                }
                xmlFreeDoc(doc);
            }
            xsltFreeStylesheet(style);
        }
    }
    if (!sink.text.trimmed().isEmpty()) {
        Log(CString(QStringLiteral("Transformation messages: ") + sink.text.trimmed()));
    }
    if (!failure.isEmpty()) {
        Log(CString(failure));
        return S_OK;
    }
    *ok = true;
    return S_OK;
}

HRESULT CToolsLibrary::GetStyleSheetCssFiles(const CString& xslPath, CStringArray& files)
{
    files.RemoveAll();
    tinyxml2::XMLDocument doc;
    CString reason;
    const Xml::LoadResult result = Xml::Load(xslPath, doc, reason);
    if (result != Xml::LoadResult::Loaded) {
        return Fail(result == Xml::LoadResult::Missing ? HRESULT_FROM_WIN32(ERROR_FILE_NOT_FOUND)
                                                       : HRESULT_FROM_WIN32(ERROR_INVALID_DATA),
                    result == Xml::LoadResult::Missing ? CString(xslPath.ToQString() + QStringLiteral(": not found"))
                                                       : reason);
    }
    // Every <link rel="stylesheet" href="…"> of the page the sheet produces, in document order.
    std::vector<const tinyxml2::XMLElement*> pending{doc.RootElement()};
    while (!pending.empty()) {
        const tinyxml2::XMLElement* e = pending.back();
        pending.pop_back();
        if (QByteArray(e->Name()).toLower() == "link" && e->Attribute("href")) {
            const char* rel = e->Attribute("rel");
            if (!rel || QByteArray(rel).toLower() == "stylesheet") {
                files.Add(Xml::Text(e->Attribute("href")));
            }
        }
        std::vector<const tinyxml2::XMLElement*> children;
        for (const tinyxml2::XMLElement* c = e->FirstChildElement(); c; c = c->NextSiblingElement()) {
            children.push_back(c);
        }
        pending.insert(pending.end(), children.rbegin(), children.rend());
    }
    return S_OK;
}

} // namespace ToolsLib
