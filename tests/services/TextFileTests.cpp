/*
 * Checks the text file reader and writer at the level of bytes: encodings and their marks, line
 * ends, malformed input, buffer boundaries and failed writes. Reader tests write raw bytes and
 * collect the decoded lines; writer tests compare the bytes left on disk. A writer replaces the
 * target only when it is closed or goes out of scope normally, so tests end its scope or call
 * Close before they read the result. A failure or an exception leaves the former file in place.
 */
#include "services/TextFile.h"

#include "platform/afx/AtomicFile.h"
#include "platform/afx/Exceptions.h"

#include "ServicesTestSupport.h"

#include <gtest/gtest.h>

#include <QByteArray>
#include <QFileInfo>
#include <QStringList>
#include <QTemporaryDir>

#include <vector>

namespace {

// Gives each test a temporary folder of its own, removed with the fixture, so fixed file names
// cannot clash between tests.
class TextFileTest : public ::testing::Test
{
protected:
    QString Path(const char* name) const { return m_dir.path() + QLatin1Char('/') + QLatin1String(name); }

    // Every line the reader gives for these bytes.
    std::vector<QString> ReadAllLines(const QByteArray& bytes)
    {
        const QString path = Path("in.txt");
        EXPECT_TRUE(ServicesTestEnvironment::WriteBytes(path, bytes));
        // The braces matter: with parentheses this line would declare a function taking a CString
        // named path.
        CTextFileRead reader{CString(path)};
        std::vector<QString> lines;
        CString line;
        while (reader.ReadLine(line)) {
            lines.push_back(line.ToQString());
            // The cap turns a reader that never reports the end into a failed comparison instead
            // of an endless loop.
            if (lines.size() > 100) {
                break;
            }
        }
        return lines;
    }

    // The bytes a writer leaves after writing the units with WriteChar.
    QByteArray WriteUnits(int encoding, const std::vector<char16_t>& units)
    {
        const QString path = Path("out.txt");
        {
            // The inner scope destroys the writer, and so puts the file in place, before the bytes
            // are read back.
            CTextFileWrite writer{CString(path), encoding};
            EXPECT_TRUE(writer.IsOpen());
            for (const char16_t unit : units) {
                writer.WriteChar(unit);
            }
        }
        return ServicesTestEnvironment::ReadBytes(path);
    }

    QTemporaryDir m_dir;
};

TEST_F(TextFileTest, Utf16LittleEndianLineEndAtTheEndGivesAFinalEmptyLine)
{
    // After the mark come A, carriage return and line feed, low byte first. The line end closes
    // the line A and opens another, which is returned empty.
    const auto lines = ReadAllLines(QByteArray::fromHex("FFFE41000D000A00"));
    EXPECT_EQ(lines, (std::vector<QString>{QStringLiteral("A"), QString()}));
}

TEST_F(TextFileTest, ByteOrderMarksChooseTheEncoding)
{
    EXPECT_EQ(ReadAllLines(QByteArray::fromHex("FEFF00410042")), std::vector<QString>{QStringLiteral("AB")});
    EXPECT_EQ(ReadAllLines(QByteArray::fromHex("EFBBBFC3A9")), std::vector<QString>{QStringLiteral("é")});
    // Without a mark: UTF-8 when the line is valid UTF-8, otherwise Windows-1252 (a file of the
    // other platform); a sequence cut off at the end of the file is not UTF-8.
    EXPECT_EQ(ReadAllLines(QByteArray::fromHex("436166E90D0A78")),
              (std::vector<QString>{QStringLiteral("Café"), QStringLiteral("x")}));
    // The literals are split before each 5 because a hex escape would otherwise take the digit as
    // part of itself. The encoding is chosen line by line: the first and last lines are UTF-8, the
    // middle one is Windows-1252.
    EXPECT_EQ(ReadAllLines(QByteArray("Don\xE2\x80\x99t \xE2\x82\xAC" "5\r\nDon\x92t \x80""5\nCaf\xC3\xA9")),
              (std::vector<QString>{QStringLiteral("Don’t €5"), QStringLiteral("Don’t €5"), QStringLiteral("Café")}));
    EXPECT_EQ(ReadAllLines(QByteArray("a\xE2\x80")), std::vector<QString>{QStringLiteral("aâ€")});
    // An incomplete UTF-8 mark is text read from the first byte.
    EXPECT_EQ(ReadAllLines(QByteArray::fromHex("EFBB41")), std::vector<QString>{QStringLiteral("ï»A")});
    // FF alone is only half of a UTF-16 mark, so it is read as a Windows-1252 character.
    EXPECT_EQ(ReadAllLines(QByteArray::fromHex("FF")), std::vector<QString>{QStringLiteral("ÿ")});
}

TEST_F(TextFileTest, EmptyMissingAndMarkOnlyFilesHaveNoLines)
{
    // An empty file has no lines at all, whereas a file that ends in a line end has a final empty
    // one.
    EXPECT_TRUE(ReadAllLines(QByteArray()).empty());
    EXPECT_TRUE(ReadAllLines(QByteArray::fromHex("EFBBBF")).empty());
    EXPECT_TRUE(ReadAllLines(QByteArray::fromHex("FFFE")).empty());
    // Opening a missing file does not throw; the reader is simply not open and gives no lines.
    CTextFileRead missing(CString(Path("missing.txt")));
    CString line(u"kept");
    EXPECT_FALSE(missing.IsOpen());
    EXPECT_FALSE(missing.ReadLine(line));
}

TEST_F(TextFileTest, EveryKindOfLineEnd)
{
    // In the input, c ends with a carriage return and line feed pair, which counts once. The two
    // lone carriage returns after it each end an empty line, hence two empty entries before d.
    const std::vector<QString> expected{QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c"),
                                        QString(),           QString(),           QStringLiteral("d")};
    EXPECT_EQ(ReadAllLines(QByteArray("a\rb\nc\r\n\r\rd")), expected);
    EXPECT_EQ(ReadAllLines(QByteArray::fromHex("EFBBBF") + QByteArray("a\rb\nc\r\n\r\rd")), expected);
    EXPECT_EQ(ReadAllLines(QByteArray::fromHex("FEFF0061000D0062000A0063000D000A000D000D0064")), expected);
    // A file that starts with a line end starts with an empty line.
    EXPECT_EQ(ReadAllLines(QByteArray("\nx")), (std::vector<QString>{QString(), QStringLiteral("x")}));
}

TEST_F(TextFileTest, LongLinesAreReturnedWhole)
{
    // The line is several times longer than the 1024-byte read buffer, so it has to be joined from
    // more than one fill.
    const QString longLine(5000, QLatin1Char('x'));
    const QByteArray ansi = longLine.toLatin1() + "\r\nend";
    EXPECT_EQ(ReadAllLines(ansi), (std::vector<QString>{longLine, QStringLiteral("end")}));

    // A four-byte sequence across the 1024-byte boundary of the read buffer.
    const QString emojiLine = QString(1019, QLatin1Char('y')) + QString::fromUtf8("\xF0\x9F\x98\x80") + longLine;
    EXPECT_EQ(ReadAllLines(QByteArray::fromHex("EFBBBF") + emojiLine.toUtf8()), std::vector<QString>{emojiLine});
}

// One decoding case. The units must end in a zero, because the expected string is built by reading
// up to it.
struct Utf8DecodeCase
{
    const char* name;
    const char* hex;        // after the mark
    const char16_t* units;  // what the line holds
};

// Joins the file helpers with the parameter, so that a case can use ReadAllLines.
class Utf8DecodeTest : public TextFileTest, public ::testing::WithParamInterface<Utf8DecodeCase> {};

TEST_P(Utf8DecodeTest, DecodesWholeCodePointsAndReplacesBadSequences)
{
    const auto lines = ReadAllLines(QByteArray::fromHex("EFBBBF") + QByteArray::fromHex(GetParam().hex));
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0], QString::fromUtf16(GetParam().units)) << GetParam().name;
}

// The expected strings fix how many U+FFFD a bad sequence yields. A cut-off but so far valid
// sequence gives one: E2 82 41 becomes one replacement and A. Bytes that can never start a valid
// sequence are replaced singly: in E0 80 80 the second byte is not allowed after E0, so three
// bytes give three replacements.
INSTANTIATE_TEST_SUITE_P(
    TextFile, Utf8DecodeTest,
    ::testing::Values(Utf8DecodeCase{"two bytes", "C3A9", u"é"}, Utf8DecodeCase{"three bytes", "E282AC", u"€"},
                      Utf8DecodeCase{"four bytes", "F09F9880", u"\U0001F600"},
                      Utf8DecodeCase{"highest code point", "F48FBFBF", u"\U0010FFFF"},
                      Utf8DecodeCase{"lone continuation", "8041", u"\uFFFDA"},
                      Utf8DecodeCase{"overlong two bytes", "C0AF", u"\uFFFD\uFFFD"},
                      Utf8DecodeCase{"overlong three bytes", "E08080", u"\uFFFD\uFFFD\uFFFD"},
                      Utf8DecodeCase{"overlong four bytes", "F08FBFBF", u"\uFFFD\uFFFD\uFFFD\uFFFD"},
                      Utf8DecodeCase{"encoded surrogate", "EDA080", u"\uFFFD\uFFFD\uFFFD"},
                      Utf8DecodeCase{"above U+10FFFF", "F4908080", u"\uFFFD\uFFFD\uFFFD\uFFFD"},
                      Utf8DecodeCase{"five-byte lead", "F888808080", u"\uFFFD\uFFFD\uFFFD\uFFFD\uFFFD"},
                      Utf8DecodeCase{"truncated before a letter", "E28241", u"\uFFFDA"},
                      Utf8DecodeCase{"truncated at the end", "F09F98", u"\uFFFD"},
                      Utf8DecodeCase{"two of three bytes at the end", "E282", u"\uFFFD"}),
    [](const ::testing::TestParamInfo<Utf8DecodeCase>& info) {
        // GoogleTest accepts only letters, digits and underscores in parameter names, so "two
        // bytes" becomes "two_bytes".
        std::string name = info.param.name;
        for (char& c : name) {
            // The cast is needed because isalnum is undefined for negative char values.
            if (!std::isalnum(static_cast<unsigned char>(c))) {
                c = '_';
            }
        }
        return name;
    });

TEST_F(TextFileTest, Utf16HalfUnitAtTheEndIsReplaced)
{
    // The units are 0041 and then a single byte 42; the odd byte is not dropped but shows as
    // U+FFFD.
    EXPECT_EQ(ReadAllLines(QByteArray::fromHex("FFFE410042")), std::vector<QString>{QStringLiteral("A\uFFFD")});
}

TEST_F(TextFileTest, WritesEachEncodingByTheByteTables)
{
    EXPECT_EQ(WriteUnits(CTextFileBase::UTF_8, {0x00E9}), QByteArray::fromHex("EFBBBFC3A9"));
    EXPECT_EQ(WriteUnits(CTextFileBase::UTF_8, {0x20AC}), QByteArray::fromHex("EFBBBFE282AC"));
    EXPECT_EQ(WriteUnits(CTextFileBase::UNI16_BE, {u'A'}), QByteArray::fromHex("FEFF0041"));
    EXPECT_EQ(WriteUnits(CTextFileBase::UNI16_LE, {u'A'}), QByteArray::fromHex("FFFE4100"));
    // The mark is written even when no text follows; ASCII has no mark, so its file stays empty.
    EXPECT_EQ(WriteUnits(CTextFileBase::UTF_8, {}), QByteArray::fromHex("EFBBBF"));
    EXPECT_EQ(WriteUnits(CTextFileBase::ASCII, {}), QByteArray());
}

TEST_F(TextFileTest, Utf8WriterEncodesSurrogatePairsAsOneCodePoint)
{
    // The units D83D and DE00 together are U+1F600, written as the four bytes F0 9F 98 80 and not
    // as two three-byte sequences.
    EXPECT_EQ(WriteUnits(CTextFileBase::UTF_8, {0xD83D, 0xDE00}), QByteArray::fromHex("EFBBBFF09F9880"));
    EXPECT_EQ(WriteUnits(CTextFileBase::UTF_8, {0xDBFF, 0xDFFF}), QByteArray::fromHex("EFBBBFF48FBFBF"));
    // Lone halves have no UTF-8 form: they become U+FFFD, and the next unit is kept.
    EXPECT_EQ(WriteUnits(CTextFileBase::UTF_8, {0xD83D, u'A'}), QByteArray::fromHex("EFBBBFEFBFBD41"));
    EXPECT_EQ(WriteUnits(CTextFileBase::UTF_8, {0xDE00, u'A'}), QByteArray::fromHex("EFBBBFEFBFBD41"));
    // The first D83D is followed by another high half, so it is replaced; the second must still
    // pair with DE00.
    EXPECT_EQ(WriteUnits(CTextFileBase::UTF_8, {0xD83D, 0xD83D, 0xDE00}), QByteArray::fromHex("EFBBBFEFBFBDF09F9880"));
    // A high half is held back until the next unit is known, so one still waiting at the end has
    // to be written out as U+FFFD on closing.
    EXPECT_EQ(WriteUnits(CTextFileBase::UTF_8, {u'A', 0xD83D}), QByteArray::fromHex("EFBBBF41EFBFBD"));
    // UTF-16 keeps every unit as it is.
    EXPECT_EQ(WriteUnits(CTextFileBase::UNI16_LE, {0xD83D, 0xDE00}), QByteArray::fromHex("FFFE3DD800DE"));
}

TEST_F(TextFileTest, TextAndLineEndsInEachEncoding)
{
    const QString path = Path("text.txt");
    {
        CTextFileWrite writer{CString(path), CTextFileBase::ASCII};
        writer.WriteText(u"Café €\u4E2D");
        writer.WriteLineEnd();
        // WriteBytes skips the conversion, so FF arrives unchanged.
        writer.WriteBytes("raw\xFF");
    }
    // Windows-1252: é E9, € 80, and a character it lacks becomes '?'.
    EXPECT_EQ(ServicesTestEnvironment::ReadBytes(path), QByteArray::fromHex("436166E920803F0D0A726177FF"));
    {
        CTextFileWrite writer{CString(path), CTextFileBase::UNI16_LE};
        writer << CString(u"a");
        // The line end is encoded like the text, as two 16-bit units here, not as two single
        // bytes.
        writer.WriteLineEnd();
    }
    EXPECT_EQ(ServicesTestEnvironment::ReadBytes(path), QByteArray::fromHex("FFFE61000D000A00"));
    {
        CTextFileWrite writer{CString(path), CTextFileBase::UTF_8};
        writer.WriteText(u"a");
        writer.WriteLineEnd();
    }
    EXPECT_EQ(ServicesTestEnvironment::ReadBytes(path), QByteArray::fromHex("EFBBBF610D0A"));
}

TEST_F(TextFileTest, TextRoundTripsInEveryUnicodeEncoding)
{
    // The text mixes characters of one to four UTF-8 bytes, so that over many lines buffer edges
    // can fall inside a character.
    const CString text(u"Ligne \U0001F600 with é, € and \U0010FFFF and a long tail");
    for (const int encoding : {CTextFileBase::UTF_8, CTextFileBase::UNI16_BE, CTextFileBase::UNI16_LE}) {
        const QString path = Path("round.txt");
        {
            CTextFileWrite writer{CString(path), encoding};
            for (int i = 0; i < 200; ++i) { // well past one buffer
                writer.WriteText(text);
                writer.WriteLineEnd();
            }
        }
        CTextFileRead reader{CString(path)};
        // The reader is not told the encoding; it has to recognise it from the mark the writer
        // left.
        EXPECT_EQ(reader.GetEncoding(), encoding);
        CString line;
        int count = 0;
        while (reader.ReadLine(line)) {
            if (count < 200) {
                EXPECT_EQ(line, text) << encoding << " line " << count;
            } else {
                EXPECT_TRUE(line.IsEmpty());
            }
            ++count;
        }
        // The 200 lines each end in a line end, and the last of these opens one more, empty line:
        // 201.
        EXPECT_EQ(count, 201) << encoding;
    }
}

TEST_F(TextFileTest, LargeWritesArriveWhole)
{
    const QString path = Path("large.txt");
    const QByteArray bytes(3000, 'z');
    {
        CTextFileWrite writer{CString(path), CTextFileBase::ASCII};
        // The whole 3000 bytes go in with one call. The length is found from the terminating zero,
        // so the data must not contain one.
        writer.WriteBytes(bytes.constData());
        writer.Close();
    }
    EXPECT_EQ(ServicesTestEnvironment::ReadBytes(path), bytes);
}

TEST_F(TextFileTest, TheOldFileStaysUntilTheWriterCloses)
{
    const QString path = Path("kept.txt");
    ASSERT_TRUE(ServicesTestEnvironment::WriteBytes(path, "old"));
    CTextFileWrite writer{CString(path), CTextFileBase::ASCII};
    writer.WriteBytes("new");
    // Written bytes are not visible under the target name until Close, so a reader sees the whole
    // old file or the whole new one.
    EXPECT_EQ(ServicesTestEnvironment::ReadBytes(path), QByteArray("old"));
    writer.Close();
    EXPECT_EQ(ServicesTestEnvironment::ReadBytes(path), QByteArray("new"));
    EXPECT_FALSE(writer.IsOpen());
    writer.Close(); // a second close does nothing
}

TEST_F(TextFileTest, AFailedWriteKeepsTheOldFileAndIsReported)
{
    const QString path = Path("full.txt");
    ASSERT_TRUE(ServicesTestEnvironment::WriteBytes(path, "old contents"));
    AtomicWriteFaults faults;
    // The limit lies between the first write of 1000 bytes and the total of 3000, so the failure
    // comes in the middle of the output.
    faults.failAfterBytes = 1500;
    ScopedAtomicWriteFaults diskFull(faults);
    CTextFileWrite writer{CString(path), CTextFileBase::ASCII};
    const QByteArray bytes(1000, 'q');
    // Kept outside the throwing block because 1000 bytes are still below the limit.
    writer.WriteBytes(bytes.constData());
    // The error may surface in a later write or only on Close, depending on buffering, so all
    // three calls stand in one block.
    EXPECT_THROW(
        {
            writer.WriteBytes(bytes.constData());
            writer.WriteBytes(bytes.constData());
            writer.Close();
        },
        CFileException);
    // Once the failure has been reported, closing again must neither throw nor replace the old
    // file.
    EXPECT_NO_THROW(writer.Close());
    EXPECT_EQ(ServicesTestEnvironment::ReadBytes(path), QByteArray("old contents"));
}

TEST_F(TextFileTest, AnExceptionWhileWritingKeepsTheOldFile)
{
    const QString path = Path("export.csv");
    ASSERT_TRUE(ServicesTestEnvironment::WriteBytes(path, "old"));
    try {
        CTextFileWrite writer{CString(path), CTextFileBase::UTF_8};
        writer.WriteText(u"half");
        // Unwinding destroys the writer before the handler runs. Unlike a normal end of scope,
        // this must discard the half-written text and leave the target alone.
        throw CUserException();
    } catch (const CUserException&) {
    }
    EXPECT_EQ(ServicesTestEnvironment::ReadBytes(path), QByteArray("old"));
}

TEST_F(TextFileTest, AFileThatCannotBeCreatedLeavesTheWriterClosed)
{
    const QString path = Path("no-such-folder/out.txt");
    CTextFileWrite writer{CString(path), CTextFileBase::UTF_8};
    EXPECT_FALSE(writer.IsOpen());
    // Calls on a writer that failed to open do nothing and do not throw; callers that need to know
    // must ask IsOpen.
    writer.WriteText(u"ignored");
    writer.WriteLineEnd();
    writer.Close();
    EXPECT_FALSE(QFileInfo::exists(path));
}

TEST_F(TextFileTest, HtmlElements)
{
    const QString path = Path("page.html");
    {
        CTextFileWrite writer{CString(path), CTextFileBase::UTF_8};
        // A ul gets a line end after its opening tag, while h1 and p keep their text on the same
        // line. The content is written as given, without escaping, so nested elements stay
        // elements.
        WriteHtmlElement(&writer, u"ul", u"<li>x</li>");
        WriteHtmlElement(&writer, u"h1", u"Title");
        // Empty content still writes the element, as an opening and a closing tag.
        WriteHtmlElement(&writer, u"p", u"");
        // A null writer is accepted and adds nothing to the output.
        WriteHtmlElement(nullptr, u"p", u"nothing");
    }
    EXPECT_EQ(ServicesTestEnvironment::ReadBytes(path),
              QByteArray("\xEF\xBB\xBF<ul>\r\n<li>x</li></ul>\r\n<h1>Title</h1>\r\n<p></p>\r\n"));
}

}  // namespace
