/*
 * Runs report transforms and text protection through a library whose files live in a temporary
 * folder. The transform tests copy fixtures into that folder, run a sheet over the data and
 * compare the page byte for byte with a stored one, either in one call or through an object that
 * reads its inputs once and is then applied repeatedly. The protection tests depend on the key
 * file in the folder: reopening the library keeps the folder and so the key, while a second folder
 * stands for another user. Success is read from the ok flag, because a refused request still
 * returns S_OK.
 */
#include "ToolsTestSupport.h"

#include <QFileInfo>
#include <QStringList>

#include <gtest/gtest.h>

#include <utility>

using namespace ToolsLib;
using ToolsTest::LibraryFolder;

namespace {

// The report pair copied beside each other, as the program writes report data next to its sheet.
struct TransformFolder
{
    // The temporary directory goes away with this object, so paths returned by Copy are usable
    // only while the struct lives.
    LibraryFolder folder;
    // Keeps the fixture's name, so relative references between the copied files still resolve. A
    // failed write is recorded with EXPECT, since ASSERT cannot be used in a function that returns
    // a value.
    CString Copy(const QString& name)
    {
        const QString to = folder.File(name);
        EXPECT_TRUE(ToolsTest::WriteAll(to, ToolsTest::ReadAll(ToolsTest::FixturePath(QStringLiteral("tools-transform/") + name))));
        return CString(to);
    }
};

TEST(ToolsTransform, ReportPairGivesTheGoldenPage)
{
    TransformFolder t;
    const CString xml = t.Copy(QStringLiteral("report.xml"));
    const CString xsl = t.Copy(QStringLiteral("report.xsl"));
    // No call below takes this path; the file only has to lie beside the sheet.
    t.Copy(QStringLiteral("labels.xml"));
    const CString html(t.folder.File(QStringLiteral("report.html")));
    bool ok = false;
    ASSERT_EQ(t.folder.Library().TransformXml(xml, xsl, html, &ok), S_OK);
    ASSERT_TRUE(ok) << t.folder.Log().constData();
    EXPECT_EQ(ToolsTest::ReadAll(html.ToQString()),
              ToolsTest::ReadAll(ToolsTest::FixturePath(QStringLiteral("tools-transform/expected.html"))));
}

// The sheet and the data read once serve any number of pages; a failed reading serves none.
TEST(ToolsTransform, AReadTransformGivesTheSamePageEachTime)
{
    TransformFolder t;
    const CString xml = t.Copy(QStringLiteral("report.xml"));
    const CString xsl = t.Copy(QStringLiteral("report.xsl"));
    t.Copy(QStringLiteral("labels.xml"));
    const QByteArray golden = ToolsTest::ReadAll(ToolsTest::FixturePath(QStringLiteral("tools-transform/expected.html")));
    CReportTransform transform(t.folder.Library(), xml, xsl);
    ASSERT_TRUE(transform.IsReady()) << t.folder.Log().constData();
    for (int round = 0; round < 3; ++round) {
        // Apply must replace the old content: the loop expects exactly the golden bytes, and the
        // failing case further down expects an empty array.
        QByteArray page("stale");
        ASSERT_TRUE(transform.Apply(page)) << round << t.folder.Log().constData();
        EXPECT_EQ(page, golden) << round;
    }

    CReportTransform missing(t.folder.Library(), xml, CString(t.folder.File(QStringLiteral("missing.xsl"))));
    EXPECT_FALSE(missing.IsReady());
    QByteArray page("stale");
    EXPECT_FALSE(missing.Apply(page));
    EXPECT_TRUE(page.isEmpty());
    // Construction and the failed Apply together leave one log entry, so applying an unready
    // transform does not report the same problem again.
    EXPECT_EQ(t.folder.Log().count("missing.xsl cannot be used"), 1) << t.folder.Log().constData();
}

TEST(ToolsTransform, FailuresAnswerFalseLogAndLeaveThePageAlone)
{
    // Each sheet is paired with a text that its failure must leave in the log.
    const struct { const char* sheet; const char* logged; } cases[] = {
        {"broken.xsl", "broken.xsl"},
        {"network.xsl", "denied"},
        {"outside.xsl", "denied"},
        {"writes.xsl", "transformation"},
        {"missing.xsl", "missing.xsl"},
    };
    for (const auto& c : cases) {
        // A new folder for each case keeps the log and any written.txt of one sheet from deciding
        // the result of the next.
        TransformFolder t;
        const CString xml = t.Copy(QStringLiteral("report.xml"));
        // The missing sheet gets only a path. Copy would write a file there, and this case needs
        // none.
        const CString xsl = QString::fromLatin1(c.sheet) == QStringLiteral("missing.xsl")
                                ? CString(t.folder.File(QStringLiteral("missing.xsl")))
                                : t.Copy(QString::fromLatin1(c.sheet));
        const QString html = t.folder.File(QStringLiteral("page.html"));
        ASSERT_TRUE(ToolsTest::WriteAll(html, "old page"));
        // Starts as true, so the check below passes only if the call itself sets it to false.
        bool ok = true;
        ASSERT_EQ(t.folder.Library().TransformXml(xml, xsl, CString(html), &ok), S_OK);
        EXPECT_FALSE(ok) << c.sheet;
        EXPECT_EQ(ToolsTest::ReadAll(html), QByteArray("old page")) << c.sheet;
        EXPECT_TRUE(t.folder.Log().contains(c.logged)) << c.sheet << ": " << t.folder.Log().constData();
        EXPECT_FALSE(QFile::exists(t.folder.File(QStringLiteral("written.txt")))) << "a sheet never writes files";
    }
}

TEST(ToolsTransform, StyleSheetLinksAreListed)
{
    TransformFolder t;
    CStringArray files;
    ASSERT_EQ(t.folder.Library().GetStyleSheetCssFiles(t.Copy(QStringLiteral("report.xsl")), files), S_OK);
    ASSERT_EQ(files.GetSize(), 1);
    EXPECT_EQ(files[0], CString(u"report.css"));
}

// A link may name its file through a variable, which a sheet that imports this one may set anew.
TEST(ToolsTransform, StyleSheetLinksThroughVariablesAndImports)
{
    LibraryFolder folder;
    const QString base = folder.File(QStringLiteral("base.xsl"));
    const QString variant = folder.File(QStringLiteral("variant.xsl"));
    // The third link uses a variable that is declared nowhere. It is absent from both expected
    // lists, so such a link is skipped without failing the call or losing the other links.
    ASSERT_TRUE(ToolsTest::WriteAll(base, R"(<xsl:stylesheet version="1.0" xmlns:xsl="http://www.w3.org/1999/XSL/Transform">
  <xsl:variable name="css-file" select="'base.css'"/>
  <xsl:template match="/"><html><head>
    <link rel="stylesheet" type="text/css" href="{$css-file}"/>
    <link rel="stylesheet" href="print.css"/>
    <link rel="stylesheet" href="{$nowhere}"/>
  </head></html></xsl:template>
</xsl:stylesheet>)"));
    // The importing sheet has the higher import precedence, so its css-file wins inside the
    // template inherited from base.xsl: the first link becomes variant.css and print.css stays as
    // it was.
    ASSERT_TRUE(ToolsTest::WriteAll(variant, R"(<xsl:stylesheet version="1.0" xmlns:xsl="http://www.w3.org/1999/XSL/Transform">
  <xsl:import href="base.xsl"/>
  <xsl:variable name="css-file" select="'variant.css'"/>
</xsl:stylesheet>)"));
    const std::pair<QString, QStringList> cases[] = {
        {base, {QStringLiteral("base.css"), QStringLiteral("print.css")}},
        {variant, {QStringLiteral("variant.css"), QStringLiteral("print.css")}},
    };
    for (const auto& [sheet, expected] : cases) {
        CStringArray files;
        ASSERT_EQ(folder.Library().GetStyleSheetCssFiles(CString(sheet), files), S_OK);
        QStringList names;
        for (INT_PTR i = 0; i < files.GetSize(); ++i)
            names << files[i].ToQString();
        // Comparing the joined names checks count and order as well, for example
        // "variant.css,print.css".
        EXPECT_EQ(names.join(u',').toStdString(), expected.join(u',').toStdString()) << sheet.toStdString();
    }
}

TEST(ToolsProtectedText, RoundTripWithARandomNonceAndAPrivateKey)
{
    LibraryFolder folder;
    CToolsLibrary& lib = folder.Library();
    const CString secret(u"pa$$ wörd ✓");
    CString first, second;
    bool ok = false;
    ASSERT_EQ(lib.CryptText(secret, first, true, &ok), S_OK);
    ASSERT_TRUE(ok);
    ASSERT_EQ(lib.CryptText(secret, second, true, &ok), S_OK);
    EXPECT_NE(first, second) << "every protection uses a fresh nonce";
    EXPECT_FALSE(first.ToQString().contains(QStringLiteral("pa$$")));
    const QString keyPath = folder.File(QStringLiteral("HLVN_UserKey.bin"));
    EXPECT_EQ(QFileInfo(keyPath).size(), 32);
    // Qt reports the current user's rights in the User bits in addition to the Owner bits. Those
    // duplicates are masked out, and what remains must be exactly owner read and write, with
    // nothing for group or others.
    EXPECT_EQ(QFile::permissions(keyPath) & ~(QFileDevice::ReadUser | QFileDevice::WriteUser),
              QFileDevice::ReadOwner | QFileDevice::WriteOwner)
        << "readable by the user only";

    CString clear;
    // The new library object has only the folder in common with the first one, so opening the text
    // proves that the key was kept on disk.
    ASSERT_EQ(folder.Reopen().CryptText(first, clear, false, &ok), S_OK);
    EXPECT_TRUE(ok);
    EXPECT_EQ(clear, secret);
    EXPECT_FALSE(folder.Log().contains("pa$$")) << "the clear text is never logged";
}

TEST(ToolsProtectedText, TamperedOrForeignTextsAreRefused)
{
    LibraryFolder folder;
    CString protectedText;
    bool ok = false;
    folder.Library().CryptText(CString(u"secret"), protectedText, true, &ok);
    ASSERT_TRUE(ok);
    // One bit of the cipher text changed (decoded, flipped, encoded again).
    QByteArray raw = QByteArray::fromBase64(protectedText.ToQString().mid(6).toLatin1());
    raw[14] = static_cast<char>(raw[14] ^ 0x01);
    const QString flipped = QStringLiteral("HLVN1:") + QString::fromLatin1(raw.toBase64());

    LibraryFolder otherUser;
    CString other;
    otherUser.Library().CryptText(CString(u"x"), other, true, &ok);
    // In order: a changed text, one without the prefix, one that is not Base64, one that decodes
    // to just three bytes, and one protected with another folder's key.
    const CString inputs[] = {CString(flipped), CString(u"secret"), CString(u"HLVN1:!!!"), CString(u"HLVN1:AAAA"), other};
    for (const CString& input : inputs) {
        CString clear(u"stale");
        ASSERT_EQ(folder.Library().CryptText(input, clear, false, &ok), S_OK);
        EXPECT_FALSE(ok) << input.ToQString().toStdString();
        EXPECT_TRUE(clear.IsEmpty());
    }
    // Without a key nothing can be opened, and opening does not make a key.
    LibraryFolder fresh;
    CString clear;
    fresh.Library().CryptText(protectedText, clear, false, &ok);
    EXPECT_FALSE(ok);
    EXPECT_FALSE(QFile::exists(fresh.File(QStringLiteral("HLVN_UserKey.bin"))));
}

TEST(ToolsProtectedText, TalksPasswordIsDerivedFromTheUsersKey)
{
    LibraryFolder folder;
    CString a, b, c;
    bool ok = false;
    folder.Library().GetTalksDatabasePassword(CString(u"talks.mdb"), a, false, &ok);
    ASSERT_TRUE(ok);
    // Reopen replaces the library, so b and c come from the second instance while a came from the
    // first. Equality of a and b therefore holds across a restart.
    folder.Reopen().GetTalksDatabasePassword(CString(u"talks.mdb"), b, false, &ok);
    folder.Library().GetTalksDatabasePassword(CString(u"other.mdb"), c, false, &ok);
    EXPECT_EQ(a.GetLength(), 32);
    EXPECT_EQ(a, b) << "stable for the same user";
    EXPECT_NE(a, c);
    LibraryFolder otherUser;
    CString d;
    otherUser.Library().GetTalksDatabasePassword(CString(u"talks.mdb"), d, false, &ok);
    EXPECT_NE(a, d) << "no secret shared between users";
}

} // namespace
