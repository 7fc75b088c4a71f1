/*
 * Feeds small literal inputs to the string, archive, profile and file-version helpers and compares
 * the exact results. Each test builds what it needs, be it a memory file, a temporary folder or a
 * services environment, so the order of the tests does not matter. Several cases put a stale value
 * in the output first, to catch a helper that appends where it should replace, or that writes when
 * it fails.
 */
#include "services/Helpers.h"

#include "platform/afx/Archive.h"
#include "platform/afx/Exceptions.h"
#include "platform/afx/File.h"

#include "ServicesTestSupport.h"

#include <gtest/gtest.h>

#include <gsl/narrow>

#include <QTemporaryDir>

#include <vector>

namespace {

// Blanks only group the digits for the reader and are dropped before decoding: "01000000 05" gives
// five bytes.
QByteArray HelpersHex(const char* hex)
{
    return QByteArray::fromHex(QByteArray(hex).replace(' ', ""));
}

TEST(StringHelpers, SplitToStringArray)
{
    struct Case
    {
        const char16_t* text;
        // The number of parts the caller insists on; -1 accepts whatever number the text gives.
        int expected;
        bool ok;
        std::vector<const char16_t*> parts;
    };
    // Empty fields count as parts, so "|a|" gives three and an empty text gives one. A wrong count
    // still delivers the parts: "a|b" with 3 expected returns false and leaves "a" and "b".
    const Case cases[] = {
        {u"one", 1, true, {u"one"}},
        {u"", -1, true, {u""}},
        {u"a|b|c", 3, true, {u"a", u"b", u"c"}},
        {u"a||c", 3, true, {u"a", u"", u"c"}},
        {u"|a|", -1, true, {u"", u"a", u""}},
        {u"a|b", 3, false, {u"a", u"b"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(CString(c.text).ToStdString());
        CStringArray parts;
        // The size check below fails if this entry outlives the call.
        parts.Add(u"stale");
        EXPECT_EQ(SplitToStringArray(c.text, c.expected, parts, u'|'), c.ok);
        // Fatal on a mismatch, because the loop indexes parts by the expected size.
        ASSERT_EQ(parts.GetSize(), static_cast<INT_PTR>(c.parts.size()));
        for (std::size_t i = 0; i < c.parts.size(); ++i)
            EXPECT_EQ(parts[static_cast<INT_PTR>(i)], CString(c.parts[i]));
    }
}

TEST(StringHelpers, RemoveHtmlMarkupAndInsertTagPair)
{
    // Tags vanish without a blank in their place, <br> included, so "it<br>u" joins to "itu".
    EXPECT_EQ(RemoveHtmlMarkup(u"<b>Bold</b> <i>it</i><br><u>u</u> <em>e</em><strong>s</strong>"),
              CString(u"Bold itu es"));
    // Case-sensitive, other markup stays.
    EXPECT_EQ(RemoveHtmlMarkup(u"<B>x</B> <span>y</span> <br/>"), CString(u"<B>x</B> <span>y</span> <br/>"));

    // The end position is exclusive: 0 to 5 wraps the five letters of "Hello", and 11 is the
    // length of the text.
    CString text(u"Hello world");
    InsertHtmlTagPair(text, u"b", 0, 5);
    EXPECT_EQ(text, CString(u"<b>Hello</b> world"));
    text = u"Hello world";
    InsertHtmlTagPair(text, u"em", 6, 11);
    EXPECT_EQ(text, CString(u"Hello <em>world</em>"));
    text = u"Hello";
    // An empty range (3 to 3) or a reversed one (4 to 1) inserts nothing.
    InsertHtmlTagPair(text, u"b", 3, 3);
    InsertHtmlTagPair(text, u"b", 4, 1);
    EXPECT_EQ(text, CString(u"Hello"));
}

TEST(ArchiveHelpers, DWordArrayBytes)
{
    CDWordArray values;
    values.Add(1);
    values.Add(0xA1B2C3D4u);
    CMemFile file;
    {
        CArchive ar(&file, CArchive::store);
        SerializeDWordArray(ar, values);
        ar.Close();
    }
    // The count comes first, then the elements, each as four bytes with the lowest first:
    // 0xA1B2C3D4 is stored as D4 C3 B2 A1.
    EXPECT_EQ(file.Data(), HelpersHex("02000000 01000000 D4C3B2A1"));

    CMemFile source(HelpersHex("03000000 05000000 06000000 07000000"));
    CArchive ar(&source, CArchive::load);
    CDWordArray loaded;
    // Loading replaces the contents: three elements are expected afterwards, not four.
    loaded.Add(99);
    SerializeDWordArray(ar, loaded);
    ASSERT_EQ(loaded.GetSize(), 3);
    EXPECT_EQ(loaded[0], 5u);
    EXPECT_EQ(loaded[2], 7u);
}

TEST(ArchiveHelpers, DWordArrayWithBadCountIsRefused)
{
    // Claims four billion elements but holds one.
    CMemFile source(HelpersHex("FFFFFFFF 01000000"));
    CArchive ar(&source, CArchive::load);
    CDWordArray loaded;
    try {
        SerializeDWordArray(ar, loaded);
        FAIL() << "no exception";
    } catch (const CArchiveException& e) {
        EXPECT_EQ(e.m_cause, CArchiveException::endOfFile);
    }
    // Not even the one element that could be read is kept.
    EXPECT_EQ(loaded.GetSize(), 0);
}

TEST(ProfileHelpers, BinaryVectorWithSizeCompanion)
{
    ServicesTestEnvironment env;
    const std::vector<BYTE> bytes{0x01, 0x00, 0xFF, 0x7F};
    WriteProfileBinaryVector(u"Options", u"AssignStatesEx", bytes);
    // The length is stored apart, under the entry's name plus "Size". The default of -1 tells a
    // missing count from a stored zero.
    EXPECT_EQ(env.App().GetProfileInt(u"Options", u"AssignStatesExSize", -1), 4);
    EXPECT_EQ(GetProfileBinaryVector(u"Options", u"AssignStatesEx"), bytes);

    // A count that disagrees with the stored bytes: nothing.
    env.App().WriteProfileInt(u"Options", u"AssignStatesExSize", 3);
    EXPECT_TRUE(GetProfileBinaryVector(u"Options", u"AssignStatesEx").empty());
    // Bytes without a count.
    const BYTE raw[] = {1, 2};
    env.App().WriteProfileBinary(u"Options", u"NoSize", raw, 2);
    EXPECT_TRUE(GetProfileBinaryVector(u"Options", u"NoSize").empty());
    EXPECT_TRUE(GetProfileBinaryVector(u"Options", u"Missing").empty());

    // An empty vector round-trips as empty with a zero count.
    WriteProfileBinaryVector(u"Options", u"Empty", {});
    // Reading gives an empty vector for a missing entry too, so only this count shows that an
    // empty one was written.
    EXPECT_EQ(env.App().GetProfileInt(u"Options", u"EmptySize", -1), 0);
    EXPECT_TRUE(GetProfileBinaryVector(u"Options", u"Empty").empty());
}

TEST(FileVersionHelpers, ReadsTheFixedVersionBlock)
{
    QTemporaryDir dir;
    const QString path = dir.path() + QStringLiteral("/setup.exe");
    // Two bytes and 509 more put the block at offset 511, so a search that steps by two or four
    // bytes from the start would miss it.
    QByteArray exe = QByteArray("MZ") + QByteArray(509, '\x90');  // odd offset on purpose
    exe += VersionResourceBlock(25, 1, 3, 7, 0xFEEF04BD);
    exe += QByteArray(64, '\0');
    ASSERT_TRUE(ServicesTestEnvironment::WriteBytes(path, exe));

    CString version(u"unchanged");
    // The last argument chooses the length: false gives the first two numbers, true gives the
    // four.
    EXPECT_TRUE(GetFileVersionString(path, version, false));
    EXPECT_EQ(version, CString(u"25.1"));
    EXPECT_TRUE(GetFileVersionString(path, version, true));
    EXPECT_EQ(version, CString(u"25.1.3.7"));

    // Without a valid block, or without the file, the output stays.
    const QString bad = dir.path() + QStringLiteral("/bad.exe");
    ASSERT_TRUE(ServicesTestEnvironment::WriteBytes(bad, QByteArray("MZ") + VersionResourceBlock(1, 2, 3, 4, 0x12345678)));
    const QString truncated = dir.path() + QStringLiteral("/short.exe");
    ASSERT_TRUE(ServicesTestEnvironment::WriteBytes(truncated, VersionResourceBlock(1, 2, 3, 4, 0xFEEF04BD).left(48)));
    for (const QString& p : {bad, truncated, dir.path() + QStringLiteral("/missing.exe")}) {
        // Set again for each path, so one file's result cannot hide another's.
        version = u"unchanged";
        EXPECT_FALSE(GetFileVersionString(p, version, true));
        EXPECT_EQ(version, CString(u"unchanged"));
    }
}

}  // namespace
