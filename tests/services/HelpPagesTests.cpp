// The offline help that is built with the program: a page for every topic a window names, and where
// Help shows a topic (the help window, the help site, or the message that there is none).
#include "services/Help.h"

#include "platform/afx/MessageBox.h"
#include "platform/afx/StringTable.h"
#include "services/ProcessRunner.h"

#include "ServicesTestSupport.h"
#include "support/Waits.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QUrl>

#include <map>
#include <set>

namespace {

const QString kBuiltHelp = QStringLiteral(HALVORN_BINARY_DIR "/share/halvorn/help/");

QByteArray ReadAll(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Every topic the program's sources name, with a file naming it: each text in a statement that
// names a help topic (SetHelpTopic, ShowHelpTopic, m_strHelpTopic = …, a ...HelpTopic constant)
// and reads like one ("page.html", "page.html#ANCHOR", "page.html?query", or the page alone).
std::map<QString, QString> TopicsTheWindowsName()
{
    std::map<QString, QString> topics;
    const QRegularExpression statement(QStringLiteral("\\w*HelpTopic\\w*[^;{}]*"));
    const QRegularExpression literal(QStringLiteral("\"((?:\\\\.|[^\"\\\\])*)\""));
    const QRegularExpression topic(QStringLiteral("^[a-z0-9][a-z0-9-]*(?:\\.html)?(?:[#?].*)?$"));
    const QString root = QStringLiteral(HALVORN_SOURCE_DIR);
    for (const char* area : {"app", "databases", "events", "midweek", "preview", "rota", "services", "ui", "weekend"}) {
        QDirIterator files(root + u'/' + QLatin1String(area), {QStringLiteral("*.cpp"), QStringLiteral("*.h")},
                           QDir::Files, QDirIterator::Subdirectories);
        while (files.hasNext()) {
            const QString path = files.next();
            const QString text = QString::fromUtf8(ReadAll(path));
            for (auto calls = statement.globalMatch(text); calls.hasNext();) {
                const QString call = calls.next().captured(0);
                for (auto texts = literal.globalMatch(call); texts.hasNext();) {
                    const QString value = texts.next().captured(1);
                    if (topic.match(value).hasMatch())
                        topics.emplace(value, path.mid(root.size() + 1));
                }
            }
        }
    }
    return topics;
}

void InstallBuiltHelp(const QString& installedFolder)
{
    const QString target = installedFolder + QStringLiteral("/help/");
    QDir().mkpath(target);
    for (const QString& name : QDir(kBuiltHelp).entryList(QDir::Files))
        QFile::copy(kBuiltHelp + name, target + name);
}

TEST(HelpPages, LinksStayInsideTheOfflineHelp)
{
    // Links between the pages stay inside the offline help, and name pages that are there.
    const QRegularExpression link(QStringLiteral("href=\"([^\"#]+)"));
    for (const QString& name : QDir(kBuiltHelp).entryList({QStringLiteral("*.htm")}, QDir::Files)) {
        const QString html = QString::fromUtf8(ReadAll(kBuiltHelp + name));
        for (auto match = link.globalMatch(html); match.hasNext();) {
            const QString target = match.next().captured(1);
            EXPECT_TRUE(QFile::exists(kBuiltHelp + target)) << name.toStdString() << " links to " << target.toStdString();
        }
    }
    // The contents page lists every page.
    const QByteArray contents = ReadAll(kBuiltHelp + QStringLiteral("hlvn.htm"));
    EXPECT_TRUE(contents.contains("href=\"mwb-editor-section7.htm\""));
}

// The page maker fails the build on a page it cannot make, rather than ship help without it.
TEST(HelpPages, PageMakerRefusesBrokenSources)
{
    const QString tool = QStringLiteral(HALVORN_BINARY_DIR "/tools/halvorn_help_pages");
    ASSERT_TRUE(QFile::exists(tool));
    struct Case
    {
        const char* name;
        QByteArray source;  // empty: no page at all
        int exitCode;
    };
    const Case cases[] = {
        {"no pages", QByteArray(), 1},
        {"no title line", "Some text\n## Not a title\n", 1},
        {"binary junk with a title", QByteArray("# T\n\0\xff\xfe<b>\n", 10), 0},
        {"a good page",
         "# Title\n\nText with a [link](hlvn-options-email.html#X).\n\n<a id=\"PART_2\"></a>\n## Part\n\n"
         "In the report: <NONE>, a brother's <b>name</b>.\n",
         0},
    };
    for (const Case& c : cases) {
        QTemporaryDir dir;
        const QString source = dir.filePath(QStringLiteral("src"));
        QDir().mkpath(source);
        if (!c.source.isEmpty()) {
            QFile page(source + QStringLiteral("/hlvn-x.md"));
            ASSERT_TRUE(page.open(QIODevice::WriteOnly));
            page.write(c.source);
        }
        QProcess run;
        run.start(tool, {source, dir.filePath(QStringLiteral("out"))});
        ASSERT_TRUE(run.waitForFinished(test_support::kWaitLimitMs)) << c.name;
        EXPECT_EQ(run.exitCode(), c.exitCode) << c.name << ": " << run.readAllStandardError().toStdString();
        if (c.exitCode == 0 && QByteArray(c.name) == "a good page") {
            const QByteArray html = ReadAll(dir.filePath(QStringLiteral("out/hlvn-x.htm")));
            EXPECT_TRUE(html.contains("<title>Title - Halvorn Help</title>"));
            EXPECT_TRUE(html.contains("href=\"hlvn-options-email.htm#X\"")) << html.toStdString();
            // Angle brackets are text; an anchor line is the anchor.
            EXPECT_TRUE(html.contains("In the report: &lt;NONE&gt;, a brother's &lt;b&gt;name&lt;/b&gt;.")) << html.toStdString();
            EXPECT_TRUE(html.contains("<a id=\"PART_2\"></a>\n<h2>Part</h2>")) << html.toStdString();
        }
    }
}

class HelpTopicTest : public ::testing::Test
{
protected:
    HelpTopicTest()
    {
        m_previousBoxes = AfxSetMessageBoxHandler([this](const QString& text, UINT, UINT) {
            m_messages << text;
            return IDOK;
        });
        SetHelpPageViewer([this](const QUrl& page) { m_viewed << page; });
        ProcessRunnerUi ui;
        ui.openWithDesktop = [this](const CString& target) {
            m_opened << target.ToQString();
            return true;
        };
        SetProcessRunnerUi(ui);
    }
    ~HelpTopicTest() override
    {
        AfxSetMessageBoxHandler(m_previousBoxes);
        SetHelpPageViewer(nullptr);
        SetProcessRunnerUi({});
    }
    void SetHelpSite()
    {
        ServicesTestEnvironment::WriteBytes(m_env.Root() + QStringLiteral("/installed/Product.ini"),
                                            "[Product]\nHelpServer=https://help.example.org\n");
    }

    ServicesTestEnvironment m_env;
    MessageBoxHandler m_previousBoxes;
    QStringList m_messages;
    QList<QUrl> m_viewed;
    QStringList m_opened;
};

TEST_F(HelpTopicTest, WithoutPagesOrSiteHelpSaysThereIsNone)
{
    EXPECT_TRUE(GetHelpTopicAddress(CString(u"hlvn-database-options.html")).IsEmpty());
    ShowHelpTopic(CString(u"hlvn-database-options.html"));
    EXPECT_EQ(m_messages, QStringList{LoadText(46701).ToQString()});
    EXPECT_TRUE(m_viewed.isEmpty() && m_opened.isEmpty());
    // A site alone gives its page, in the user's browser.
    SetHelpSite();
    ShowHelpTopic(CString(u"hlvn-database-options.html"));
    EXPECT_EQ(m_opened, QStringList{QStringLiteral("https://help.example.org/help-hlvn/hlvn-database-options.html")});
}

TEST_F(HelpTopicTest, InstalledPagesShowInTheHelpWindowAsTheOptionSays)
{
    InstallBuiltHelp(m_env.Root() + QStringLiteral("/installed"));
    ASSERT_TRUE(IsOfflineHelpInstalled());
    const QString installed = m_env.Root() + QStringLiteral("/installed/help/");

    // No help site: the installed page, whatever the option.
    ShowHelpTopic(CString(u"mwb-editor-chairman-notes.html#notes"));
    ASSERT_EQ(m_viewed.size(), 1);
    EXPECT_EQ(m_viewed[0].toLocalFile(), installed + QStringLiteral("mwb-editor-chairman-notes.htm"));
    EXPECT_EQ(m_viewed[0].fragment(), QStringLiteral("notes"));

    // With a site and the option off, the site's page in the user's browser.
    SetHelpSite();
    ShowHelpTopic(CString(u"hlvn-options-email.html"));
    EXPECT_EQ(m_opened, QStringList{QStringLiteral("https://help.example.org/help-hlvn/hlvn-options-email.html")});

    // Option on: the installed page; a topic the pages lack goes to the site.
    SetDownloadHelpDocumentation(1);
    ShowHelpTopic(CString(u"hlvn-options-email.html"));
    ASSERT_EQ(m_viewed.size(), 2);
    EXPECT_EQ(m_viewed[1].fileName(), QStringLiteral("hlvn-options-email.htm"));
    EXPECT_EQ(GetHelpTopicAddress(CString(u"hlvn-no-such-page.html")),
              CString(u"https://help.example.org/help-hlvn/hlvn-no-such-page.html"));
    // A topic never names a file outside the help folder.
    EXPECT_TRUE(GetOfflineHelpPage(CString(u"../help/hlvn.html")).IsEmpty());
    EXPECT_TRUE(m_messages.isEmpty());
}

// With the built help installed, every topic a window names opens a titled page (at its anchor).
TEST_F(HelpTopicTest, EveryTopicAWindowNamesHasAPageThatNamesIt)
{
    InstallBuiltHelp(m_env.Root() + QStringLiteral("/installed"));
    const std::map<QString, QString> topics = TopicsTheWindowsName();
    // Guards the walk itself: the main window, both editors, the settings and the slips tab name topics.
    for (const char* known : {"hlvn.html", "mwb-editor.html", "tmbl-editor.html", "hlvn-options-email.html",
                              "install-s89-slip-templates.html", "mwb-editor-auto-assign-names"})
        ASSERT_TRUE(topics.count(QString::fromLatin1(known))) << known;
    const QRegularExpression heading(QStringLiteral("<h1>([^<]+)</h1>"));
    for (const auto& [topic, source] : topics) {
        const QUrl page(GetOfflineHelpPage(CString(topic)).ToQString());
        ASSERT_TRUE(page.isLocalFile()) << "no page for " << topic.toStdString() << " of " << source.toStdString();
        const QByteArray html = ReadAll(page.toLocalFile());
        const auto title = heading.match(QString::fromUtf8(html));
        EXPECT_TRUE(title.hasMatch() && !title.captured(1).trimmed().isEmpty()) << topic.toStdString();
        EXPECT_TRUE(html.contains("<title>")) << topic.toStdString();
        const QString anchor = topic.section(u'?', 0, 0).section(u'#', 1);
        if (!anchor.isEmpty()) {
            EXPECT_TRUE(html.contains(QStringLiteral("id=\"%1\"").arg(anchor).toUtf8()))
                << topic.toStdString() << ": the page lacks the anchor that " << source.toStdString() << " asks for";
        }
    }
}

}  // namespace
