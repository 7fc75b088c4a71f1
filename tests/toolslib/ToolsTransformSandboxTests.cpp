// Style sheets and the files they reach come from other people: nothing outside the report's and
// the sheet's folders is read, the network is never reached, and a runaway sheet is stopped.
#include "ToolsTestSupport.h"

#include <QTemporaryDir>
#include <QUrl>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <gtest/gtest.h>

using namespace ToolsLib;
using ToolsTest::LibraryFolder;

namespace {

// A listener on a free local port that only notes whether anyone connected.
class LocalListener
{
public:
    // The zeroed address leaves the port at 0, which asks the system for a free one, and
    // getsockname then reads back the number chosen. If a step fails, m_port stays 0, so callers
    // must check Port() before relying on the listener.
    LocalListener()
    {
        m_fd = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof address;
        if (m_fd >= 0 && ::bind(m_fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 &&
            ::listen(m_fd, 8) == 0 && ::getsockname(m_fd, reinterpret_cast<sockaddr*>(&address), &length) == 0) {
            m_port = ntohs(address.sin_port);
        }
    }
    ~LocalListener()
    {
        if (m_fd >= 0) {
            ::close(m_fd);
        }
    }
    // A copy would close the same descriptor a second time.
    LocalListener(const LocalListener&) = delete;
    LocalListener& operator=(const LocalListener&) = delete;
    int Port() const { return m_port; }
    // True when a connection waits (it is taken, so the next call looks afresh).
    bool Connected()
    {
        // The system completes a connection from the listen queue without accept, so an attempt
        // made during an earlier transform still shows up here. The wait is at most 20 ms, and a
        // timeout or a poll error counts as no connection.
        pollfd p{m_fd, POLLIN, 0};
        if (::poll(&p, 1, 20) <= 0) {
            return false;
        }
        const int client = ::accept(m_fd, nullptr, nullptr);
        if (client >= 0) {
            ::close(client);
        }
        return true;
    }

private:
    int m_fd = -1;
    int m_port = 0;
};

// A distinctive text, so that finding it in a page or a log can only mean that the outside file
// was read.
const QByteArray kSecret = "SECRET-7f3a-not-for-reports";

// The top part goes between the XML declaration and the root element, the only place where a
// DOCTYPE may stand; the body becomes the content of the stylesheet element.
QByteArray Sheet(const QByteArray& body, const QByteArray& top = {})
{
    return "<?xml version=\"1.0\"?>\n" + top +
           "<xsl:stylesheet version=\"1.0\" xmlns:xsl=\"http://www.w3.org/1999/XSL/Transform\">\n" + body +
           "\n</xsl:stylesheet>\n";
}

// A report folder with a data file, plus a folder elsewhere that holds a secret.
struct Sandbox
{
    LibraryFolder folder;
    // A separate temporary directory, so it is neither the report's folder nor the sheet's.
    QTemporaryDir elsewhere;
    QString secretFile;

    Sandbox()
    {
        secretFile = elsewhere.path() + QStringLiteral("/secret.txt");
        EXPECT_TRUE(ToolsTest::WriteAll(secretFile, kSecret + "\n"));
        Write(QStringLiteral("report.xml"), "<Report><Week>1</Week></Report>");
    }
    // Replaces an existing file of that name, which lets a test swap report.xml or sheet.xsl
    // between runs.
    QString Write(const QString& name, const QByteArray& bytes)
    {
        const QString path = folder.File(name);
        EXPECT_TRUE(ToolsTest::WriteAll(path, bytes));
        return path;
    }
    QByteArray SecretUrl() const { return QUrl::fromLocalFile(secretFile).toEncoded(); }
    // Runs report.xml through the named sheet; the page or a null array.
    QByteArray Run(const QString& sheet, bool* okOut = nullptr)
    {
        const QString html = folder.File(QStringLiteral("page.html"));
        // Without this, a page left by an earlier run could be taken for the result of this one.
        QFile::remove(html);
        bool ok = false;
        EXPECT_EQ(folder.Library().TransformXml(CString(folder.File(QStringLiteral("report.xml"))),
                                                CString(folder.File(sheet)), CString(html), &ok),
                  S_OK);
        if (okOut) {
            *okOut = ok;
        }
        return ok ? ToolsTest::ReadAll(html) : QByteArray();
    }
};

TEST(ToolsTransformSandbox, EntitiesNeverBringOutsideFilesIn)
{
    // Each case: the files beside the report, then the sheet that is run.
    Sandbox box;
    // Declares x as an external entity whose content is the secret file; wherever &x; is expanded,
    // the secret would appear.
    const QByteArray entity = "<!DOCTYPE r [<!ENTITY x SYSTEM \"" + box.SecretUrl() + "\">]>\n";
    box.Write(QStringLiteral("evil.xml"), "<?xml version=\"1.0\"?>\n" + entity + "<r>&x;</r>");
    box.Write(QStringLiteral("via-document.xsl"),
              Sheet("<xsl:template match=\"/\"><html><xsl:value-of select=\"document('evil.xml')/r\"/>"
                    "<xsl:copy-of select=\"document('evil.xml')/r\"/></html></xsl:template>"));
    // Here the declaration sits in the imported sheet, so the entity rule has to hold for sheets
    // loaded on the way and not just for the one named in the call.
    box.Write(QStringLiteral("imported.xsl"),
              Sheet("<xsl:template name=\"leak\"><xsl:text>&x;</xsl:text></xsl:template>", entity));
    box.Write(QStringLiteral("via-import.xsl"),
              Sheet("<xsl:import href=\"imported.xsl\"/>"
                    "<xsl:template match=\"/\"><html><xsl:call-template name=\"leak\"/></html></xsl:template>"));
    box.Write(QStringLiteral("in-sheet.xsl"),
              Sheet("<xsl:template match=\"/\"><html>&x;</html></xsl:template>",
                    "<!DOCTYPE xsl:stylesheet [<!ENTITY x SYSTEM \"" + box.SecretUrl() + "\">]>\n"));
    // Writes the data out both as text and as a copied tree, so an expanded entity would show in
    // either form.
    box.Write(QStringLiteral("plain.xsl"),
              Sheet("<xsl:template match=\"/\"><html><xsl:value-of select=\"/r\"/><xsl:copy-of select=\"/\"/></html>"
                    "</xsl:template>"));
    for (const char* sheet : {"via-document.xsl", "via-import.xsl", "in-sheet.xsl"}) {
        SCOPED_TRACE(sheet);
        // A refused sheet gives a null array, which passes too: what counts is that the secret
        // reaches neither the page nor the log.
        EXPECT_FALSE(box.Run(QString::fromLatin1(sheet)).contains(kSecret));
        EXPECT_FALSE(box.folder.Log().contains(kSecret));
    }
    // The report data itself declares the entity.
    box.Write(QStringLiteral("report.xml"), "<?xml version=\"1.0\"?>\n" + entity + "<r>&x;</r>");
    EXPECT_FALSE(box.Run(QStringLiteral("plain.xsl")).contains(kSecret));
    EXPECT_FALSE(box.folder.Log().contains(kSecret));
}

TEST(ToolsTransformSandbox, TheNetworkIsNeverReached)
{
    LocalListener listener;
    // With port 0 there would be no listener, and the checks for no connection below would pass
    // without proving anything.
    ASSERT_GT(listener.Port(), 0);
    const QByteArray url = "http://127.0.0.1:" + QByteArray::number(listener.Port());
    // Names an external DTD on the listener, which a parser would have to fetch in order to load
    // it.
    const QByteArray doctype = "<!DOCTYPE r SYSTEM \"" + url + "/r.dtd\">\n";

    Sandbox box;
    box.Write(QStringLiteral("remote.xml"), "<?xml version=\"1.0\"?>\n" + doctype + "<r>x</r>");
    box.Write(QStringLiteral("imported.xsl"), Sheet("<xsl:template name=\"n\"/>", doctype));
    const struct { const char* name; QByteArray sheet; } cases[] = {
        {"document() of a file with a remote DTD",
         Sheet("<xsl:template match=\"/\"><html><xsl:value-of select=\"document('remote.xml')\"/></html></xsl:template>")},
        {"an imported sheet with a remote DTD",
         Sheet("<xsl:import href=\"imported.xsl\"/><xsl:template match=\"/\"><html/></xsl:template>")},
        {"a sheet with a remote DTD", Sheet("<xsl:template match=\"/\"><html/></xsl:template>", doctype)},
        {"document() of a remote address",
         Sheet("<xsl:template match=\"/\"><html><xsl:value-of select=\"document('" + url + "/d.xml')\"/></html></xsl:template>")},
        {"an import of a remote address",
         Sheet("<xsl:import href=\"" + url + "/i.xsl\"/><xsl:template match=\"/\"><html/></xsl:template>")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        box.Write(QStringLiteral("sheet.xsl"), c.sheet);
        // The result is ignored on purpose, since a sheet may be refused or may run without the
        // remote part. Only a connection counts as a failure.
        box.Run(QStringLiteral("sheet.xsl"));
        EXPECT_FALSE(listener.Connected()) << "a connection was made";
    }
    box.Write(QStringLiteral("report.xml"), "<?xml version=\"1.0\"?>\n" + doctype + "<Report/>");
    box.Write(QStringLiteral("sheet.xsl"), Sheet("<xsl:template match=\"/\"><html/></xsl:template>"));
    box.Run(QStringLiteral("sheet.xsl"));
    EXPECT_FALSE(listener.Connected()) << "the report data's DTD was fetched";
}

TEST(ToolsTransformSandbox, ImportsAndIncludesStayInTheAllowedFolders)
{
    Sandbox box;
    const QString outsideSheet = box.elsewhere.path() + QStringLiteral("/outside.xsl");
    ASSERT_TRUE(ToolsTest::WriteAll(outsideSheet, Sheet("<xsl:template name=\"n\"><xsl:text>" + kSecret +
                                                         "</xsl:text></xsl:template>")));
    // The template n exists only in the file being referenced, so a page with the secret is
    // possible only if that file was loaded.
    const QByteArray call = "<xsl:template match=\"/\"><html><xsl:call-template name=\"n\"/></html></xsl:template>";
    const QByteArray absolute = QFile::encodeName(outsideSheet);
    // Both temporary directories are created in the system's temporary folder and so are siblings:
    // from /tmp/A the path ../B/outside.xsl leads to the other one.
    const QByteArray relative = "../" + QFile::encodeName(QFileInfo(box.elsewhere.path()).fileName()) + "/outside.xsl";
    // The same target is written as a plain path, as a file URL with and without a host, and as a
    // relative path, because a folder check must hold for each spelling.
    const QByteArray refs[] = {
        "xsl:import href=\"" + absolute + "\"",
        "xsl:include href=\"" + absolute + "\"",
        "xsl:import href=\"" + QUrl::fromLocalFile(outsideSheet).toEncoded() + "\"",
        "xsl:include href=\"file://localhost" + absolute + "\"",
        "xsl:import href=\"" + relative + "\"",
        // Not a sheet at all: its text must not reach the log through the parser's messages.
        "xsl:import href=\"" + box.SecretUrl() + "\"",
    };
    for (const QByteArray& ref : refs) {
        SCOPED_TRACE(ref.constData());
        box.Write(QStringLiteral("sheet.xsl"), Sheet("<" + ref + "/>" + call));
        bool ok = true;
        EXPECT_FALSE(box.Run(QStringLiteral("sheet.xsl"), &ok).contains(kSecret));
        EXPECT_FALSE(ok);
        const QByteArray log = box.folder.Log();
        EXPECT_TRUE(log.contains("denied")) << log.constData();
        EXPECT_FALSE(log.contains(kSecret)) << log.constData();
    }
    // Beside the sheet is fine.
    box.Write(QStringLiteral("beside.xsl"), Sheet("<xsl:template name=\"n\"><b>beside</b></xsl:template>"));
    // The counterpart to the refusals above: it shows that they come from where the file lies and
    // not from a general ban on includes.
    box.Write(QStringLiteral("sheet.xsl"), Sheet("<xsl:include href=\"beside.xsl\"/>" + call));
    bool ok = false;
    EXPECT_TRUE(box.Run(QStringLiteral("sheet.xsl"), &ok).contains("<b>beside</b>"));
    EXPECT_TRUE(ok) << box.folder.Log().constData();
}

TEST(ToolsTransformSandbox, RunawaySheetsAreStoppedAndAnswerFalse)
{
    // Each level calls itself twice with n - 1, so n = 40 means about 2^40 calls at the deepest
    // level while the nesting stays near 40. A depth limit would not end it soon; the time limit
    // must.
    const QByteArray tree =
        "<xsl:template name=\"t\"><xsl:param name=\"n\"/><xsl:if test=\"$n &gt; 0\">"
        "<xsl:call-template name=\"t\"><xsl:with-param name=\"n\" select=\"$n - 1\"/></xsl:call-template>"
        "<xsl:call-template name=\"t\"><xsl:with-param name=\"n\" select=\"$n - 1\"/></xsl:call-template>"
        "</xsl:if></xsl:template>"
        "<xsl:template match=\"/\"><html><xsl:call-template name=\"t\"><xsl:with-param name=\"n\" select=\"40\"/>"
        "</xsl:call-template></html></xsl:template>";
    // The string starts with 2 characters and has 1024 after nine doublings, which is past the
    // 1000 byte cap. The page itself would hold only a length, so the growth has to be noticed
    // while the sheet runs.
    const QByteArray doubling =
        "<xsl:template name=\"d\"><xsl:param name=\"s\"/><xsl:param name=\"n\"/><xsl:choose>"
        "<xsl:when test=\"$n = 0\"><xsl:value-of select=\"string-length($s)\"/></xsl:when><xsl:otherwise>"
        "<xsl:call-template name=\"d\"><xsl:with-param name=\"s\" select=\"concat($s, $s)\"/>"
        "<xsl:with-param name=\"n\" select=\"$n - 1\"/></xsl:call-template></xsl:otherwise></xsl:choose></xsl:template>"
        "<xsl:template match=\"/\"><html><xsl:call-template name=\"d\"><xsl:with-param name=\"s\" select=\"'ab'\"/>"
        "<xsl:with-param name=\"n\" select=\"40\"/></xsl:call-template></html></xsl:template>";
    // Has no end condition and runs under the default limits, so it must fail without a tightened
    // setting.
    const QByteArray endless =
        "<xsl:template name=\"e\"><xsl:call-template name=\"e\"/></xsl:template>"
        "<xsl:template match=\"/\"><html><xsl:call-template name=\"e\"/></html></xsl:template>";
    // The for-each visits a single node, and one value-of writes 4000 characters, four times the
    // small cap. This page is quick to make and is refused for its size alone.
    const QByteArray wide =
        "<xsl:template match=\"/\"><html><xsl:for-each select=\"(//node())[1]\">"
        "<xsl:value-of select=\"translate(substring('" + QByteArray(4000, 'x') + "', 1), 'x', 'y')\"/>"
        "</xsl:for-each></html></xsl:template>";

    // Only the named field is changed in each of these; the others keep their defaults, so a case
    // meets the limit it is meant for.
    CToolsLibrary::TransformLimits quick;
    quick.milliseconds = 300;
    CToolsLibrary::TransformLimits smallPages;
    smallPages.maxOutputBytes = 1000;
    const struct { const char* name; QByteArray body; CToolsLibrary::TransformLimits limits; const char* logged; } cases[] = {
        {"a call tree of 2^40", tree, quick, "stopped after 300 ms"},
        {"a string doubled 40 times", doubling, smallPages, "grew beyond 1000 bytes"},
        {"endless recursion", endless, CToolsLibrary::TransformLimits{}, "failed"},
        {"a page over the cap", wide, smallPages, "larger than 1000 bytes"},
        {"an XML page over the cap", "<xsl:output method=\"xml\"/>" + wide, smallPages, "larger than 1000 bytes"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A new sandbox for each case, because the limits stay set on the library and the log
        // grows with every run.
        Sandbox box;
        box.folder.Library().SetTransformLimits(c.limits);
        box.Write(QStringLiteral("sheet.xsl"), Sheet(c.body));
        // Run is not used here because it deletes page.html first, and this test has to see that a
        // stopped sheet leaves the old page in place.
        const QString html = box.Write(QStringLiteral("page.html"), "old page");
        bool ok = true;
        ASSERT_EQ(box.folder.Library().TransformXml(CString(box.folder.File(QStringLiteral("report.xml"))),
                                                    CString(box.folder.File(QStringLiteral("sheet.xsl"))),
                                                    CString(html), &ok),
                  S_OK);
        EXPECT_FALSE(ok);
        EXPECT_EQ(ToolsTest::ReadAll(html), QByteArray("old page"));
        EXPECT_TRUE(box.folder.Log().contains(c.logged)) << box.folder.Log().constData();
    }
}

TEST(ToolsTransformSandbox, ElementsWithTooManyAttributesAreRefusedBeforeParsing)
{
    Sandbox box;
    QByteArray many = "<Report";
    // The names a0 to a99999 are all different. Repeated names would make the XML malformed, and
    // it would then be refused for another reason.
    for (int i = 0; i < 100000; ++i) {
        many += " a" + QByteArray::number(i) + "=\"1\"";
    }
    box.Write(QStringLiteral("report.xml"), many + "/>");
    box.Write(QStringLiteral("sheet.xsl"), Sheet("<xsl:template match=\"/\"><html/></xsl:template>"));
    bool ok = true;
    box.Run(QStringLiteral("sheet.xsl"), &ok);
    EXPECT_FALSE(ok);
    EXPECT_TRUE(box.folder.Log().contains("more than")) << box.folder.Log().constData();
}

} // namespace
