// The page of a transformation's result, as libxml2's HTML writer writes it. Each HTML property
// of a name (element kind, Boolean or URI attribute, script or style) is asked of libxml2 once per
// page and kept by the name's address: the result's names come from one dictionary, and libxml2's
// writer asked again for every tag and attribute.
#include "toolslib/ToolsHtmlPage.h"

#include <libxml/HTMLparser.h>
#include <libxml/HTMLtree.h>
#include <libxml/parserInternals.h>
#include <libxml/uri.h>
#include <libxml/xmlstring.h>
#include <libxslt/imports.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <limits>
#include <vector>

namespace ToolsLib::HtmlPage {

namespace {

const xmlChar* Bytes(const char* text)
{
    return reinterpret_cast<const xmlChar*>(text);
}

bool Is(const xmlChar* name, const char* other)
{
    return xmlStrcasecmp(name, Bytes(other)) == 0;
}

struct NameInfo
{
    const xmlChar* name = nullptr;
    std::size_t length = 0;
    const htmlElemDesc* tag = nullptr;
    bool rawText = false;  // script and style: their text goes out unescaped
    bool anchor = false;   // a: its name attribute is a URI
    bool boolean = false;  // written without its value
    bool uri = false;      // href, action, src
    bool nameAttr = false;
};

class Names
{
public:
    // Null when the page has more names than the table holds.
    const NameInfo* Of(const xmlChar* name)
    {
        std::size_t at = (reinterpret_cast<std::uintptr_t>(name) >> 3) & (kSlots - 1);
        for (std::size_t probe = 0; probe < kSlots; ++probe, at = (at + 1) & (kSlots - 1)) {
            NameInfo& slot = m_slots[at];
            if (slot.name == name) {
                return &slot;
            }
            if (!slot.name) {
                Fill(slot, name);
                return &slot;
            }
        }
        return nullptr;
    }

private:
    static constexpr std::size_t kSlots = 512;

    static void Fill(NameInfo& info, const xmlChar* name)
    {
        info.name = name;
        info.length = static_cast<std::size_t>(xmlStrlen(name));
        info.tag = htmlTagLookup(name);
        info.rawText = Is(name, "script") || Is(name, "style");
        info.anchor = Is(name, "a");
        info.boolean = htmlIsBooleanAttr(name) != 0;
        info.uri = Is(name, "href") || Is(name, "action") || Is(name, "src");
        info.nameAttr = Is(name, "name");
    }

    std::array<NameInfo, kSlots> m_slots{};
};

// Bytes that go out as they are; the others are escaped ('<', '>', '&') or dropped (control
// characters other than tab, line feed and carriage return), as libxml2 does for HTML. In an
// attribute the quotes are noted, since they choose its quoting.
constexpr std::array<bool, 256> PlainBytes(bool attribute)
{
    std::array<bool, 256> plain{};
    for (int c = 0; c < 256; ++c) {
        plain[c] = c >= 0x20 || c == '\t' || c == '\n' || c == '\r';
    }
    plain['<'] = plain['>'] = plain['&'] = false;
    plain[0] = false;
    if (attribute) {
        plain['"'] = plain['\''] = false;
    }
    return plain;
}
constexpr std::array<bool, 256> kPlainText = PlainBytes(false);
constexpr std::array<bool, 256> kPlainAttribute = PlainBytes(true);

// What an escaped value held: something left to libxml2, or the quotes that choose its quoting.
struct Escaping
{
    bool known = true;
    bool doubles = false;
    bool singles = false;
};

class PageBuffer
{
public:
    explicit PageBuffer(qint64 cap) : m_cap(cap) {}

    Q_ALWAYS_INLINE void Put(const char* text, std::size_t length)
    {
        // An empty piece may come before the buffer has any room (both pointers null).
        if (length == 0) {
            return;
        }
        if (length > static_cast<std::size_t>(m_end - m_at) && !Grow(length)) {
            return;
        }
        std::memcpy(m_at, text, length);
        m_at += length;
    }
    Q_ALWAYS_INLINE void Put(const xmlChar* text, std::size_t length)
    {
        Put(reinterpret_cast<const char*>(text), length);
    }
    void Put(const char* text) { Put(text, std::strlen(text)); }
    void Put(const xmlChar* text) { Put(reinterpret_cast<const char*>(text)); }
    Q_ALWAYS_INLINE void Put(char c)
    {
        if (m_at != m_end || Grow(1)) {
            *m_at++ = c;
        }
    }

    bool TooLarge() const { return m_tooLarge; }
    qint64 Used() const { return m_at ? m_at - m_bytes.constData() : 0; }
    // Back to an earlier length, or one of the bytes written replaced.
    void Rewind(qint64 used)
    {
        if (!m_tooLarge) {
            m_at = m_bytes.data() + used;
        }
    }
    void Replace(qint64 at, char c)
    {
        if (!m_tooLarge) {
            m_bytes.data()[at] = c;
        }
    }
    QByteArray Take()
    {
        m_bytes.resize(Used());
        return std::move(m_bytes);
    }

private:
    Q_NEVER_INLINE bool Grow(std::size_t length)
    {
        const qint64 used = Used();
        if (m_tooLarge || used + static_cast<qint64>(length) > m_cap) {
            m_tooLarge = true;
            return false;
        }
        const qint64 needed = used + static_cast<qint64>(length);
        const qint64 size = std::min(m_cap, std::max<qint64>({needed, 2 * used, 64 * 1024}));
        m_bytes.resize(size);
        m_at = m_bytes.data() + used;
        m_end = m_bytes.data() + size;
        return true;
    }

    qint64 m_cap;
    QByteArray m_bytes;
    char* m_at = nullptr;
    char* m_end = nullptr;
    bool m_tooLarge = false;
};

class Writer
{
public:
    Writer(xmlDocPtr doc, bool format, qint64 cap) : m_doc(doc), m_format(format), m_out(cap) {}

    // False when the tree holds what this writer leaves to libxml2's.
    bool WritePage();
    PageBuffer& Out() { return m_out; }

private:
    bool Doctype(const xmlDtd* dtd);
    bool Attribute(const xmlAttr* attr, const NameInfo& element);
    template <bool InAttribute>
    static Escaping Escaped(PageBuffer& out, const xmlChar* text, bool quoteEntities = false);
    void Quoted(const xmlChar* text);
    bool Block(const NameInfo& info) const { return m_format && info.tag && !info.tag->isinline; }
    static bool StartsLine(const xmlNode* next, const xmlNode* parent)
    {
        return next->type != XML_TEXT_NODE && next->type != XML_ENTITY_REF_NODE && parent && parent->name &&
               parent->name[0] != 'p'; // p, pre, param
    }

    xmlDocPtr m_doc;
    bool m_format;
    PageBuffer m_out;
    Names m_names;
    std::vector<const NameInfo*> m_open; // the elements the walk is in
};

// Text and attribute values: '<', '>' and '&' escaped, other bytes (UTF-8 included) as they are.
// In an attribute libxml2 keeps "<!--…-->" and "&{…}" unescaped: such values are left to it.
template <bool InAttribute>
Escaping Writer::Escaped(PageBuffer& out, const xmlChar* text, bool quoteEntities)
{
    const std::array<bool, 256>& plain = InAttribute ? kPlainAttribute : kPlainText;
    Escaping seen;
    const xmlChar* run = text;
    for (const xmlChar* at = text;; ++at) {
        const xmlChar c = *at;
        if (plain[c]) {
            continue;
        }
        switch (c) {
        case 0:
            out.Put(run, at - run);
            return seen;
        case '"':
            seen.doubles = true;
            if (!quoteEntities) {
                continue;
            }
            out.Put(run, at - run);
            out.Put("&quot;", 6);
            break;
        case '\'':
            seen.singles = true;
            continue;
        case '<':
            if (InAttribute && at[1] == '!' && at[2] == '-' && at[3] == '-') {
                seen.known = false;
                return seen;
            }
            out.Put(run, at - run);
            out.Put("&lt;", 4);
            break;
        case '>':
            out.Put(run, at - run);
            out.Put("&gt;", 4);
            break;
        case '&':
            if (InAttribute && at[1] == '{') {
                seen.known = false;
                return seen;
            }
            out.Put(run, at - run);
            out.Put("&amp;", 5);
            break;
        default:
            out.Put(run, at - run); // a control character: dropped
            break;
        }
        run = at + 1;
    }
}

// In double quotes; in single ones when the text has double quotes only; with &quot; when both.
void Writer::Quoted(const xmlChar* text)
{
    if (!xmlStrchr(text, '"')) {
        m_out.Put('"');
        m_out.Put(text);
        m_out.Put('"');
    } else if (!xmlStrchr(text, '\'')) {
        m_out.Put('\'');
        m_out.Put(text);
        m_out.Put('\'');
    } else {
        m_out.Put('"');
        for (const xmlChar* at = text; *at; ++at) {
            if (*at == '"') {
                m_out.Put("&quot;", 6);
            } else {
                m_out.Put(static_cast<char>(*at));
            }
        }
        m_out.Put('"');
    }
}

bool Writer::Doctype(const xmlDtd* dtd)
{
    if (!dtd->name || !dtd->ExternalID) {
        return false;
    }
    m_out.Put("<!DOCTYPE ");
    m_out.Put(dtd->name);
    m_out.Put(" PUBLIC ");
    Quoted(dtd->ExternalID);
    if (dtd->SystemID) {
        m_out.Put(' ');
        Quoted(dtd->SystemID);
    }
    m_out.Put(">\n");
    return true;
}

bool Writer::Attribute(const xmlAttr* attr, const NameInfo& element)
{
    if (attr->type != XML_ATTRIBUTE_NODE || attr->ns || !attr->name) {
        return false;
    }
    const xmlNode* text = attr->children;
    if (text && (text->type != XML_TEXT_NODE || text->next)) {
        return false;
    }
    const NameInfo* info = m_names.Of(attr->name);
    if (!info) {
        return false;
    }
    m_out.Put(' ');
    m_out.Put(attr->name, info->length);
    if (!text || info->boolean) {
        return true;
    }
    if (!text->content) {
        m_out.Put("=\"\"", 3);
        return true;
    }
    m_out.Put('=');
    if (!info->uri && !(info->nameAttr && element.anchor)) {
        // Written in double quotes; single ones when it holds double quotes only, which then
        // replace the first; both kinds: written again with &quot;.
        m_out.Put('"');
        const qint64 start = m_out.Used();
        const Escaping seen = Escaped<true>(m_out, text->content);
        if (!seen.known) {
            return false;
        }
        if (seen.doubles && !seen.singles) {
            m_out.Replace(start - 1, '\'');
            m_out.Put('\'');
        } else {
            if (seen.doubles) {
                m_out.Rewind(start);
                Escaped<true>(m_out, text->content, true);
            }
            m_out.Put('"');
        }
        return true;
    }
    // A URI: escaped as text, leading blanks left out, then escaped as a URI by libxml2 itself.
    PageBuffer value(std::numeric_limits<qint64>::max());
    if (!Escaped<true>(value, text->content).known) {
        return false;
    }
    value.Put('\0');
    const QByteArray escaped = value.Take();
    const xmlChar* escapedText = Bytes(escaped.constData());
    const xmlChar* start = escapedText;
    while (IS_BLANK_CH(*start)) {
        ++start;
    }
    xmlChar* uri = xmlURIEscapeStr(start, Bytes("@/:=?;#%&,+<>"));
    Quoted(uri ? uri : escapedText);
    xmlFree(uri);
    return true;
}

// libxml2's walk of the tree (htmlNodeDumpFormatOutput), line breaks of its formatting included.
bool Writer::WritePage()
{
    xmlNodePtr root = reinterpret_cast<xmlNodePtr>(m_doc);
    if (m_doc->intSubset && !Doctype(m_doc->intSubset)) {
        return false;
    }
    xmlNodePtr parent = root;
    xmlNodePtr cur = m_doc->children;
    while (true) {
        if (cur->parent != parent) {
            return false;
        }
        switch (cur->type) {
        case XML_ELEMENT_NODE: {
            if (cur->ns || cur->nsDef || !cur->name) {
                return false;
            }
            const NameInfo* found = m_names.Of(cur->name);
            if (!found) {
                return false;
            }
            const NameInfo& info = *found;
            m_out.Put('<');
            m_out.Put(cur->name, info.length);
            for (const xmlAttr* attr = cur->properties; attr; attr = attr->next) {
                if (!Attribute(attr, info)) {
                    return false;
                }
            }
            if (info.tag && info.tag->empty) {
                m_out.Put('>');
            } else if (!cur->children) {
                if (info.tag && info.tag->saveEndTag && std::strcmp(info.tag->name, "html") != 0 &&
                    std::strcmp(info.tag->name, "body") != 0) {
                    m_out.Put('>');
                } else {
                    m_out.Put("></", 3);
                    m_out.Put(cur->name, info.length);
                    m_out.Put('>');
                }
            } else {
                m_out.Put('>');
                if (Block(info) && cur->children->type != XML_TEXT_NODE &&
                    cur->children->type != XML_ENTITY_REF_NODE && cur->children != cur->last &&
                    cur->name[0] != 'p') {
                    m_out.Put('\n');
                }
                m_open.push_back(&info);
                parent = cur;
                cur = cur->children;
                continue;
            }
            if (Block(info) && cur->next && StartsLine(cur->next, parent)) {
                m_out.Put('\n');
            }
            break;
        }
        case XML_TEXT_NODE:
            if (!cur->content) {
                break;
            }
            if (cur->name != xmlStringTextNoenc && (m_open.empty() || !m_open.back()->rawText)) {
                Escaped<false>(m_out, cur->content);
            } else {
                m_out.Put(cur->content);
            }
            break;
        case XML_COMMENT_NODE:
            if (cur->content) {
                m_out.Put("<!--", 4);
                m_out.Put(cur->content);
                m_out.Put("-->", 3);
            }
            break;
        case XML_DTD_NODE:
            break; // written above
        default:
            return false;
        }
        if (m_out.TooLarge()) {
            return true;
        }
        while (true) {
            if (cur == root) {
                return true;
            }
            if (cur->next) {
                cur = cur->next;
                break;
            }
            cur = parent;
            parent = cur->parent;
            if (cur == root) {
                m_out.Put('\n');
                continue;
            }
            const NameInfo& info = *m_open.back();
            m_open.pop_back();
            if (Block(info) && cur->last->type != XML_TEXT_NODE && cur->last->type != XML_ENTITY_REF_NODE &&
                cur->children != cur->last && cur->name[0] != 'p') {
                m_out.Put('\n');
            }
            m_out.Put("</", 2);
            m_out.Put(cur->name, info.length);
            m_out.Put('>');
            if (Block(info) && cur->next && StartsLine(cur->next, parent)) {
                m_out.Put('\n');
            }
        }
    }
}

} // namespace

Outcome Write(xmlDocPtr result, xsltStylesheetPtr style, qint64 cap, QByteArray& page)
{
    page.clear();
    // What xsltSaveResultTo looks at before it writes an HTML page.
    if (!result || !style || style->methodURI || result->type != XML_HTML_DOCUMENT_NODE || !result->children ||
        (result->children->type == XML_DTD_NODE && !result->children->next)) {
        return Outcome::NotMine;
    }
    const xmlChar* method = nullptr;
    const xmlChar* encoding = nullptr;
    int indent = -1;
    XSLT_GET_IMPORT_PTR(method, style, method)
    XSLT_GET_IMPORT_PTR(encoding, style, encoding)
    XSLT_GET_IMPORT_INT(indent, style, indent)
    if (method && !xmlStrEqual(method, Bytes("html"))) {
        return Outcome::NotMine;
    }
    htmlSetMetaEncoding(result, encoding ? encoding : Bytes("UTF-8"));
    Writer writer(result, indent != 0, cap);
    if (!writer.WritePage()) {
        return Outcome::NotMine;
    }
    if (writer.Out().TooLarge()) {
        return Outcome::TooLarge;
    }
    page = writer.Out().Take();
    return Outcome::Written;
}

} // namespace ToolsLib::HtmlPage
