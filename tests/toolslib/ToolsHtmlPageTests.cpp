// Our writer of a transformation's HTML page against libxml2's (as xsltSaveResultTo writes it),
// byte for byte: on every shipped sheet's pages and on trees made to reach its corners.
#include "toolslib/ToolsHtmlPage.h"
#include "toolslib/ToolsLibrary.h"

#include <QDir>
#include <QFile>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <libexslt/exslt.h>
#include <libxml/parser.h>
#include <libxml/xmlIO.h>
#include <libxslt/documents.h>
#include <libxslt/extensions.h>
#include <libxslt/extra.h>
#include <libxslt/security.h>
#include <libxslt/transform.h>
#include <libxslt/xsltutils.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <limits>
#include <string>
#include <utility>

namespace html_page_test {

using ToolsLib::HtmlPage::Outcome;

// The largest value a qint64 holds, so no page can go over it. It is the default cap, and only the
// test of the cap passes another.
constexpr qint64 kNoCap = std::numeric_limits<qint64>::max();

// libxslt as it comes (the library's transformations confine its loader to their own folders); the
// library's hooks come back afterwards.
class PlainLibxslt
{
public:
    // The hooks are read in the initializer list, before the body replaces them. Read any later,
    // the saved values would be the test's own and the destructor would put back the wrong ones.
    PlainLibxslt()
        : m_loader(xsltDocDefaultLoader), m_prefs(xsltGetDefaultSecurityPrefs()),
          m_entities(xmlGetExternalEntityLoader())
    {
        // Entities and DTDs may still be loaded from disk, but not over the network, so a page
        // can't depend on what a server answers.
        xmlSetExternalEntityLoader(xmlNoNetExternalEntityLoader);
        exsltRegisterAll();
        // Binds the Microsoft name of node-set to libxslt's own function, for sheets that call it
        // under that namespace. This registration and the EXSLT one are process-wide, and the
        // destructor leaves them in place.
        xsltRegisterExtModuleFunction(reinterpret_cast<const xmlChar*>("node-set"),
                                      reinterpret_cast<const xmlChar*>("urn:schemas-microsoft-com:xslt"),
                                      xsltFunctionNodeSet);
        // Null makes libxslt use its built-in document loader again, and null preferences on the
        // next line mean that no security check is made on reads. Imports and document() calls can
        // then reach files in other folders.
        xsltSetLoaderFunc(nullptr);
        xsltSetDefaultSecurityPrefs(nullptr);
        xsltSetGenericErrorFunc(nullptr, Quiet);
        xmlSetGenericErrorFunc(nullptr, Quiet);
    }
    // The loader, the preferences and the entity loader go back to the saved values. The two error
    // handlers were not saved: null sets each library's default handler, which prints to stderr.
    ~PlainLibxslt()
    {
        xmlSetExternalEntityLoader(m_entities);
        xsltSetLoaderFunc(m_loader);
        xsltSetDefaultSecurityPrefs(m_prefs);
        xsltSetGenericErrorFunc(nullptr, nullptr);
        xmlSetGenericErrorFunc(nullptr, nullptr);
    }
    // A copy would hold the same saved hooks and restore them a second time, perhaps while another
    // object still relies on the plain ones.
    PlainLibxslt(const PlainLibxslt&) = delete;
    PlainLibxslt& operator=(const PlainLibxslt&) = delete;

private:
    // Has the variadic signature both libraries expect of an error handler and drops the message.
    // Failures still show in null results, which the tests look at.
    static void Quiet(void*, const char*, ...) {}
    xsltDocLoaderFunc m_loader;
    xsltSecurityPrefsPtr m_prefs;
    xmlExternalEntityLoader m_entities;
};

// Write callback for libxml2's output buffer, with C linkage because C code calls it. The context
// is the QByteArray to fill, which the caller owns. Returning the full length reports every byte
// as taken; a negative value would report a failed write.
extern "C" int Collect(void* context, const char* buffer, int length)
{
    static_cast<QByteArray*>(context)->append(buffer, length);
    return length;
}

// Makes the reference page by letting libxslt save the result into memory. A negative return of
// the save fails the test but doesn't stop it, so the buffer is still closed and what was
// collected is returned.
QByteArray LibxmlPage(xmlDocPtr result, xsltStylesheetPtr style)
{
    QByteArray page;
    // No encoder is given, so the bytes stay UTF-8 even when the sheet declares another encoding;
    // the ISO-8859-1 case relies on this. No close callback is needed, as the byte array is a
    // local.
    xmlOutputBufferPtr out = xmlOutputBufferCreateIO(Collect, nullptr, &page, nullptr);
    EXPECT_GE(xsltSaveResultTo(out, result, style), 0);
    // Closing flushes what the buffer still holds into the page and frees the buffer. Returning
    // before this could lose the end of the page.
    xmlOutputBufferClose(out);
    return page;
}

// Builds the message for two pages that differ: the offset of the first differing byte and the
// bytes around it from both sides, so that a failure doesn't print whole pages.
std::string FirstDifference(const QByteArray& ours, const QByteArray& theirs)
{
    // The range ends at the shorter page, so neither is read past its end. When one page is the
    // start of the other, the offset is the shorter length: "abc" against "abcd" gives 3.
    const auto at = std::mismatch(ours.begin(), ours.begin() + std::min(ours.size(), theirs.size()), theirs.begin())
                        .first -
                    ours.begin();
    // The excerpt starts 60 bytes before the difference, but not before the page: offset 100 shows
    // bytes 40 to 159, offset 25 starts at 0.
    const qsizetype from = std::max<qsizetype>(0, at - 60);
    return "at byte " + std::to_string(at) + "\n  ours:   " + ours.mid(from, 120).toStdString() +
           "\n  libxml: " + theirs.mid(from, 120).toStdString();
}

// The defaults describe a transformation that failed: both pages empty and an outcome of NotMine.
// That outcome alone can't be told from a writer that declined, so callers must look at
// transformed first.
struct Pages
{
    bool transformed = false;
    Outcome outcome = Outcome::NotMine;
    QByteArray ours;
    QByteArray theirs;
};

// Two results of the same transformation, one for each writer (both set the meta encoding).
Pages BothPages(xsltStylesheetPtr style, xmlDocPtr doc, qint64 cap = kNoCap)
{
    Pages pages;
    // Either result is null when its transformation fails. The pages then keep their defaults, and
    // xmlFreeDoc below accepts null, so both results are freed on every path.
    xmlDocPtr mine = xsltApplyStylesheet(style, doc, nullptr);
    xmlDocPtr theirs = xsltApplyStylesheet(style, doc, nullptr);
    if (mine && theirs) {
        pages.transformed = true;
        pages.outcome = ToolsLib::HtmlPage::Write(mine, style, cap, pages.ours);
        pages.theirs = LibxmlPage(theirs, style);
    }
    xmlFreeDoc(mine);
    xmlFreeDoc(theirs);
    return pages;
}

// Full paths of the matching files directly in a folder of the source tree, whatever the working
// directory. Subfolders are not searched, which is why AssignmentSlips is listed on its own. A
// missing folder gives an empty list.
QStringList Files(const QString& folder, const QString& pattern)
{
    QStringList files;
    const QDir dir(QStringLiteral(HALVORN_SOURCE_DIR "/") + folder);
    for (const QString& name : dir.entryList({pattern}, QDir::Files)) {
        files << dir.filePath(name);
    }
    return files;
}

TEST(HtmlPage, EveryShippedSheetsPagesAreLibxmlsByteForByte)
{
    PlainLibxslt plain;
    const QStringList sheets = Files(QStringLiteral("resources/styles"), QStringLiteral("*.xsl")) +
                               Files(QStringLiteral("resources/styles/AssignmentSlips"), QStringLiteral("*.xsl")) +
                               Files(QStringLiteral("resources/data"), QStringLiteral("*.xsl"));
    const QStringList documents = Files(QStringLiteral("tests/fixtures/midweek-reports"), QStringLiteral("*.xml")) +
                                  Files(QStringLiteral("tests/fixtures/week-xml-report"), QStringLiteral("*.xml"));
    // Without these minimums a moved or renamed folder would leave the loops nothing to compare,
    // and the test would pass.
    ASSERT_GE(sheets.size(), 20);
    ASSERT_GE(documents.size(), 10);
    std::vector<xmlDocPtr> docs;
    for (const QString& path : documents) {
        // NOCDATA turns CDATA sections into plain text nodes. Documents are parsed once and used
        // again for every sheet, so they are freed only after the last one.
        docs.push_back(xmlReadFile(QFile::encodeName(path).constData(), nullptr, XML_PARSE_NONET | XML_PARSE_NOCDATA));
        ASSERT_TRUE(docs.back()) << path.toStdString();
    }
    qsizetype largest = 0;
    for (const QString& sheet : sheets) {
        SCOPED_TRACE(sheet.toStdString());
        const QByteArray path = QFile::encodeName(sheet);
        // Parsed from its path rather than from memory, so that relative imports and includes
        // resolve against the sheet's own folder.
        xsltStylesheetPtr style = xsltParseStylesheetFile(reinterpret_cast<const xmlChar*>(path.constData()));
        ASSERT_TRUE(style);
        int compared = 0;
        for (std::size_t i = 0; i < docs.size(); ++i) {
            SCOPED_TRACE(documents[static_cast<qsizetype>(i)].toStdString());
            const Pages pages = BothPages(style, docs[i]);
            // A sheet need not suit every report, so a failed transformation is skipped here. The
            // check after the loop still demands at least one compared page for each sheet.
            if (!pages.transformed) {
                continue;
            }
            ++compared;
            EXPECT_EQ(pages.outcome, Outcome::Written);
            // Compared inside EXPECT_TRUE, since EXPECT_EQ would print both pages in full on a
            // failure; the excerpt is shown instead.
            EXPECT_TRUE(pages.ours == pages.theirs) << FirstDifference(pages.ours, pages.theirs);
            largest = std::max(largest, pages.ours.size());
        }
        EXPECT_GT(compared, 0);
        xsltFreeStylesheet(style);
    }
    EXPECT_GT(largest, 20000); // the schedule's pages were among them
    for (xmlDocPtr doc : docs) {
        xmlFreeDoc(doc);
    }
}

// A sheet of the given output settings whose root template is the body.
QByteArray Sheet(const char* output, const char* body)
{
    // Both arguments go in as raw XML, so they must be well formed and escaped for XML as well as
    // for C++. With an empty output argument libxslt picks the method from the result's root: html
    // for an html root, xml for one such as page.
    return QByteArray("<xsl:stylesheet version=\"1.0\" xmlns:xsl=\"http://www.w3.org/1999/XSL/Transform\">") +
           output + "<xsl:template match=\"/\">" + body + "</xsl:template></xsl:stylesheet>";
}

// Once parsed, the text holds angle brackets, an ampersand, a non-ASCII dash and quotes, and the u
// attribute non-ASCII letters. A hex escape takes in every hex digit after it, so a letter from a
// to f must not directly follow one here.
const char kData[] = "<r a=\"x y\" u=\"\xC3\xA9t\xC3\xA9\"><t>&lt;b&gt; &amp; \xE2\x80\x94 \"q\"</t></r>";

// Runs both writers on a sheet held in memory, with kData as its input. If the sheet doesn't
// parse, the returned pages have transformed false.
Pages PagesOf(const QByteArray& sheet, qint64 cap = kNoCap)
{
    Pages pages;
    xmlDocPtr sheetDoc = xmlReadMemory(sheet.constData(), static_cast<int>(sheet.size()), "case.xsl", nullptr, 0);
    xsltStylesheetPtr style = sheetDoc ? xsltParseStylesheetDoc(sheetDoc) : nullptr;
    EXPECT_TRUE(style) << sheet.constData();
    if (!style) {
        // A failed parse leaves the sheet's document with the caller. After a successful one the
        // stylesheet owns it, and xsltFreeStylesheet frees both.
        xmlFreeDoc(sheetDoc);
        return pages;
    }
    // The size leaves out the terminating zero, which the parser would otherwise take as a byte
    // after the root element.
    xmlDocPtr doc = xmlReadMemory(kData, sizeof kData - 1, "case.xml", nullptr, 0);
    pages = BothPages(style, doc, cap);
    xmlFreeDoc(doc);
    xsltFreeStylesheet(style);
    return pages;
}

const char kPlainOutput[] = "<xsl:output method=\"html\" encoding=\"UTF-8\" indent=\"no\" "
                            "doctype-public=\"-//W3C//DTD HTML 4.01//EN\" "
                            "doctype-system=\"http://www.w3.org/TR/html4/strict.dtd\"/>";
const char kIndented[] = "<xsl:output method=\"html\" encoding=\"UTF-8\" indent=\"yes\"/>";

// Mixed blocks, inline elements, text and empty elements, for the line breaks of the formatting.
const char kNested[] =
    "<html><head><title>T</title><style>p &gt; b { x: '&lt;' }</style></head><body>"
    "<div><div><p>a<b>b</b></p><p><b>b</b><i>i</i></p></div><table><tr><td>1</td><td/><td><br/></td></tr></table>"
    "<ul><li>x</li><li><span>y</span><div/></li></ul>text<div>d</div><pre><b>x</b><b>y</b></pre><hr/><hr/>"
    "<span/><span><div/><div/></span><form action=\"a b\"><input type=\"checkbox\" checked=\"checked\"/>"
    "<select><option selected=\"selected\">o</option><option>p</option></select></form><custom><x/><y/></custom>"
    "<!--c--><div><!--c1--><!--c2--></div>"
    "</div><p/><param/><img src=\"a.png\"/></body></html>";

TEST(HtmlPage, TreesOfEveryKindAreWrittenAsLibxmlWritesThem)
{
    PlainLibxslt plain;
    const struct
    {
        const char* what;
        // Braces in a literal attribute are an attribute value template, so a doubled brace stands
        // for one: the script entity case, written with {{x}}, gives the value &{x}; in the
        // result.
        QByteArray sheet;
        Outcome outcome;
    } cases[] = {
        {"text: escaping, non-ASCII, quotes, entities",
         Sheet(kPlainOutput, "<html><body><p><xsl:value-of select=\"r/t\"/> &#169; &#x20AC; &#13; tab&#9;end "
                             "<xsl:value-of select=\"r/@u\"/></p></body></html>"),
         Outcome::Written},
        {"attribute values and their quotes",
         Sheet(kPlainOutput,
               "<html><body><p title=\"a &lt; b &gt; c &amp; d\" class=\"{r/@u}\" lang=\"&#8212;\">"
               "<xsl:attribute name=\"data-q\">say \"hi\"</xsl:attribute></p>"
               "<p><xsl:attribute name=\"data-both\">it's \"so\"</xsl:attribute>"
               "<xsl:attribute name=\"data-s\">it's</xsl:attribute><xsl:attribute name=\"data-e\"/>"
               "<xsl:attribute name=\"data-t\"><xsl:value-of select=\"r/t\"/></xsl:attribute></p>"
               "<p class=\"\" id=\"&#13;x&#9;\"/></body></html>"),
         Outcome::Written},
        {"URI attributes",
         Sheet(kPlainOutput,
               "<html><head><link rel=\"stylesheet\" href=\"My Sheet.css\"/><script src=\"  a b.js\"></script>"
               "</head><body><a href=\"{r/@u}?a=1&amp;b=2#x\" name=\"a name\">x</a><a name=\"&#233; \"/>"
               "<a HREF=\"x y\" NAME=\"p q\"/><input name=\"not a uri\"/><form ACTION=\"f g\"/>"
               "<img src=\"q&quot;t'.png\" alt=\"an img\"/><a href=\"\"/><a href=\"   \"/>"
               "<a href=\"%20 &lt;&gt;{}|\\^`[]\"/><area href=\"x\"/><IMG SRC=\"&#x1F600;\"/></body></html>"),
         Outcome::Written},
        {"Boolean attributes",
         Sheet(kPlainOutput,
               "<html><body><form><input type=\"checkbox\" checked=\"checked\" disabled=\"\" READONLY=\"x\"/>"
               "<select multiple=\"multiple\"><option SELECTED=\"yes\">a</option></select></form>"
               "<table><tr><td nowrap=\"nowrap\" noWrap=\"1\">x</td></tr></table><hr noshade=\"noshade\"/>"
               "<script defer=\"defer\" src=\"x.js\"></script><dl compact=\"compact\"/><img ismap=\"ismap\"/>"
               "</body></html>"),
         Outcome::Written},
        {"script and style content, comments, unescaped text",
         Sheet(kPlainOutput,
               "<html><head><style>a &gt; b { content: \"&lt;&amp;\" }</style>"
               "<SCRIPT>if (a &lt; b &amp;&amp; c) x = '&gt;';</SCRIPT></head><body><!-- a &amp; b -->"
               "<xsl:comment> made &lt; </xsl:comment><p><xsl:text disable-output-escaping=\"yes\">&lt;b&gt;raw"
               "&lt;/b&gt; &amp;nbsp;</xsl:text> and &lt;escaped&gt;</p><Style>x &lt; y</Style></body></html>"),
         Outcome::Written},
        {"empty and void elements, unknown and upper-case names",
         Sheet(kPlainOutput,
               "<html><head><meta name=\"x\" content=\"y\"/><link rel=\"icon\" href=\"i.png\"/><base href=\"b/\"/>"
               "</head><body><br/><BR/><hr/><img/><input/><p/><div/><span/><td/><TD/><li/><option/><col/><area/>"
               "<param/><wbr/><embed/><basefont/><isindex/><frame/><custom/><Custom/><table><tr><th/><td/></tr>"
               "</table><textarea/><iframe/><ol><li/></ol><dt/><dd/><thead/><tbody/></body></html>"),
         Outcome::Written},
        {"indented: blocks, inline elements, text", Sheet(kIndented, kNested), Outcome::Written},
        {"indented by default: no output element, an html root",
         QByteArray("<xsl:stylesheet version=\"1.0\" xmlns:xsl=\"http://www.w3.org/1999/XSL/Transform\">"
                    "<xsl:template match=\"/\">") + kNested + "</xsl:template></xsl:stylesheet>",
         Outcome::Written},
        {"not indented, the same tree", Sheet(kPlainOutput, kNested), Outcome::Written},
        {"a page of two top elements and text",
         Sheet(kIndented, "<div>a</div><p>b</p><xsl:comment>c</xsl:comment>"), Outcome::Written},
        {"a doctype without its system part",
         Sheet("<xsl:output method=\"html\" doctype-public=\"-//W3C//DTD HTML 4.01 Transitional//EN\"/>",
               "<html><head/><body>x</body></html>"),
         Outcome::Written},
        {"another encoding declared: its meta, the bytes unchanged",
         Sheet("<xsl:output method=\"html\" encoding=\"ISO-8859-1\"/>",
               "<html><head><title>\xC3\xA9</title></head><body>\xC3\xA9<xsl:value-of select=\"r/@u\"/></body></html>"),
         Outcome::Written},
        {"a meta of the page's own",
         Sheet(kPlainOutput, "<html><head><meta http-equiv=\"Content-Type\" content=\"text/html; charset=latin1\"/>"
                             "</head><body/></html>"),
         Outcome::Written},
        {"a meta of its own that is right already",
         Sheet(kPlainOutput, "<html><head><META HTTP-EQUIV=\"content-type\" CONTENT=\"text/html; charset=utf-8\"/>"
                             "<title>t</title></head><body/></html>"),
         Outcome::Written},
        {"no head", Sheet(kPlainOutput, "<html><body>b</body></html>"), Outcome::Written},
        {"empty html and body", Sheet(kPlainOutput, "<html><head/><body/></html>"), Outcome::Written},
        // What is left to libxml2's writer.
        {"a server-side include in an attribute",
         Sheet(kPlainOutput, "<html><body><p title=\"&lt;!--#echo var='x' --&gt;\"/></body></html>"),
         Outcome::NotMine},
        {"a script entity in an attribute",
         Sheet(kPlainOutput, "<html><body><p title=\"&amp;{{x}};\"/></body></html>"), Outcome::NotMine},
        {"a processing instruction",
         Sheet(kPlainOutput, "<html><body><xsl:processing-instruction name=\"pi\">x</xsl:processing-instruction>"
                             "</body></html>"),
         Outcome::NotMine},
        {"an element in a namespace",
         Sheet(kPlainOutput, "<html><body><svg xmlns=\"http://www.w3.org/2000/svg\"><g/></svg></body></html>"),
         Outcome::NotMine},
        {"an attribute in a namespace",
         Sheet(kPlainOutput, "<html xmlns:x=\"urn:x\"><body x:a=\"1\"/></html>"), Outcome::NotMine},
        {"a doctype with a system part only",
         Sheet("<xsl:output method=\"html\" doctype-system=\"about:legacy-compat\"/>", "<html><body/></html>"),
         Outcome::NotMine},
        {"the XML output method", Sheet("<xsl:output method=\"xml\"/>", "<html><body/></html>"), Outcome::NotMine},
        {"a page without an html root", Sheet("", "<page><p>x</p></page>"), Outcome::NotMine},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const Pages pages = PagesOf(c.sheet);
        // Must stop the test: a failed transformation has the outcome NotMine and an empty page,
        // so the cases that expect NotMine would pass without the writer having run.
        ASSERT_TRUE(pages.transformed);
        EXPECT_EQ(pages.outcome, c.outcome);
        // Branches on the actual outcome, not the expected one, so a page that was written is
        // compared even where the case expected it to be declined.
        if (pages.outcome == Outcome::Written) {
            EXPECT_TRUE(pages.ours == pages.theirs) << FirstDifference(pages.ours, pages.theirs);
        } else {
            // A declined page must leave the output empty, even when the writer met the obstacle
            // after some elements, as with the processing instruction inside body.
            EXPECT_TRUE(pages.ours.isEmpty());
        }
    }
}

// What our writer leaves to libxml2's still makes the transformation's page, as libxml2 writes it.
TEST(HtmlPage, PagesLeftToLibxmlAreItsOwn)
{
    // Two different reasons to decline: the output method, known before any node is written, and a
    // node inside an otherwise ordinary HTML page.
    const QByteArray sheets[] = {
        Sheet("<xsl:output method=\"xml\" encoding=\"UTF-8\"/>", "<page><p><xsl:value-of select=\"r/t\"/></p></page>"),
        Sheet(kPlainOutput, "<html><body><xsl:processing-instruction name=\"pi\">x</xsl:processing-instruction>"
                            "<p><xsl:value-of select=\"r/t\"/></p></body></html>"),
    };
    for (const QByteArray& sheet : sheets) {
        SCOPED_TRACE(sheet.constData());
        QTemporaryDir dir;
        ASSERT_TRUE(dir.isValid());
        const QString xml = dir.filePath(QStringLiteral("report.xml"));
        const QString xsl = dir.filePath(QStringLiteral("sheet.xsl"));
        for (const auto& [path, bytes] : {std::pair{xml, QByteArray(kData)}, std::pair{xsl, sheet}}) {
            QFile file(path);
            // The file closes at the end of each pass of the loop, so both inputs are fully on
            // disk before the library reads them.
            ASSERT_TRUE(file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size());
        }
        // Declared after the temporary folder and therefore destroyed before the folder is removed
        // with the log in it.
        ToolsLib::CToolsLibrary library;
        library.SetLogFile(CString(dir.filePath(QStringLiteral("tools.log"))));
        QByteArray page;
        bool ok = false;
        ASSERT_EQ(library.TransformXmlToPage(CString(xml), CString(xsl), page, &ok), S_OK);
        ASSERT_TRUE(ok);
        // Created only after the library's call, which must run under the library's own hooks.
        // From here on the reference page is made with plain libxslt from the same bytes.
        PlainLibxslt plain;
        const Pages pages = PagesOf(sheet);
        // Proves that this sheet really takes the fallback; if our writer learned to handle it,
        // the comparison below would no longer test that path. The check for a non-empty page
        // keeps two empty ones from counting as equal.
        EXPECT_EQ(pages.outcome, Outcome::NotMine);
        EXPECT_FALSE(pages.theirs.isEmpty());
        EXPECT_EQ(page, pages.theirs);
    }
}

// The cap is the page's largest size: one byte more and it is refused, nothing of it kept.
TEST(HtmlPage, APageOverTheCapIsRefused)
{
    PlainLibxslt plain;
    const QByteArray sheet = Sheet(kPlainOutput, kNested);
    // The limit is taken from libxml2's page, so it doesn't depend on the writer under test. A cap
    // of exactly this size must still be accepted.
    const qint64 size = PagesOf(sheet).theirs.size();
    ASSERT_GT(size, 0);
    const Pages fits = PagesOf(sheet, size);
    EXPECT_EQ(fits.outcome, Outcome::Written);
    EXPECT_EQ(fits.ours, fits.theirs);
    // The caps make the page go over at its last byte, inside the doctype at its start, and at the
    // first byte. Each must give TooLarge, not NotMine, and an empty page.
    for (const qint64 cap : {size - 1, qint64(10), qint64(0)}) {
        const Pages over = PagesOf(sheet, cap);
        EXPECT_EQ(over.outcome, Outcome::TooLarge) << cap;
        EXPECT_TRUE(over.ours.isEmpty()) << cap;
    }
}

} // namespace html_page_test
