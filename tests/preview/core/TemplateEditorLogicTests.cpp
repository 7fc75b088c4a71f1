// The template editor's window-free logic: encodings of template files, indentation, XSL completion,
// the dark colours, and the Script Builder's duties and fragments.
#include "preview/core/ScriptBuilder.h"
#include "preview/core/TemplateEditorStyles.h"
#include "preview/core/TemplateText.h"
#include "preview/core/XslKeywords.h"

#include "services/ReadableColours.h"
#include "services/ServicesTestSupport.h"

#include <gtest/gtest.h>

#include <QStringList>

namespace {

// Writes the bytes by hand and without a mark, so the expected data depends neither on the
// machine's byte order nor on the encoder under test. A QChar is one code unit, so the emoji
// yields two units and four bytes.
QByteArray Utf16(const QString& text, bool bigEndian)
{
    QByteArray out;
    for (QChar c : text) {
        const char16_t u = c.unicode();
        if (bigEndian) {
            out.append(static_cast<char>(u >> 8));
            out.append(static_cast<char>(u & 0xFF));
        } else {
            out.append(static_cast<char>(u & 0xFF));
            out.append(static_cast<char>(u >> 8));
        }
    }
    return out;
}

// Holds characters that need one, two, three and four bytes in UTF-8, the last being a surrogate
// pair in UTF-16. Most of it is ASCII, so in UTF-16 most high bytes are zero.
const QString kSample = QStringLiteral("<?xml version=\"1.0\"?>\n<a t=\"\u00e9\u4e2d\U0001F600\">x</a>\n");

TEST(TemplateEncoding, DetectsMarksAndBomLessUtf16)
{
    const QByteArray le = Utf16(kSample, false);
    // The block is only the start of a file, so its length is given separately. UTF-16 needs an
    // even length: with le.size() + 3 the total is odd, and the file is treated as bytes despite
    // its mark. The two binary cases have a zero second byte as UTF-16 LE text would, but the rest
    // does not bear it out. Their explicit lengths are needed because the data contains zeros.
    const struct
    {
        const char* name;
        QByteArray block;
        qint64 fileLength;  // -1: the block's
        int encoding;
        int mark;
    } cases[] = {
        {"UTF-16 BE mark", QByteArray("\xFE\xFF", 2) + Utf16(kSample, true), -1, EncodingUtf16BE, 2},
        {"UTF-16 LE mark", QByteArray("\xFF\xFE", 2) + le, -1, EncodingUtf16LE, 2},
        {"UTF-8 mark", QByteArray("\xEF\xBB\xBF<a/>"), -1, EncodingUtf8Bom, 3},
        {"UTF-16 LE without mark", le, -1, EncodingUtf16LENoMark, 0},
        {"plain text", QByteArray("<a>text</a>"), -1, EncodingBytes, 0},
        {"empty file", QByteArray(), 0, EncodingBytes, 0},
        {"mark but odd file length", QByteArray("\xFF\xFE", 2) + le, le.size() + 3, EncodingBytes, 0},
        {"binary with a zero second byte", QByteArray("\x01\x00\x9c\xf3\x00\x00\x7f\x81\x13\xe2", 10), -1, EncodingBytes, 0},
        {"bytes of many high values", QByteArray("A\x00\x41\x12\x42\x93\x43\xa4\x44\x35\x45\xf6\x46\x07\x47\xc8", 16), -1,
         EncodingBytes, 0},
    };
    for (const auto& c : cases) {
        const EncodingDetection found = DetectTemplateEncoding(c.block, c.fileLength < 0 ? c.block.size() : c.fileLength);
        EXPECT_EQ(found.encoding, c.encoding) << c.name;
        EXPECT_EQ(found.markLength, c.mark) << c.name;
    }
}

TEST(TemplateEncoding, BlocksCutInsideUnitsAndPairsDecodeWhole)
{
    for (bool bigEndian : {false, true}) {
        const QByteArray bytes = Utf16(kSample, bigEndian);
        // Three-byte blocks cut code units and the surrogate pair of the emoji.
        TemplateTextDecoder decoder(bigEndian ? EncodingUtf16BE : EncodingUtf16LE);
        QByteArray utf8;
        // The first three bytes hold one code unit and half of the next, so the decoder has to
        // carry the remainder into the following call. The last block may be shorter, hence the
        // min.
        for (qsizetype i = 0; i < bytes.size(); i += 3)
            utf8 += decoder.Feed(bytes.constData() + i, std::min<qsizetype>(3, bytes.size() - i));
        // Finish must come after the last block, since it deals with whatever is still waiting for
        // its other half.
        utf8 += decoder.Finish();
        EXPECT_EQ(QString::fromUtf8(utf8), kSample) << (bigEndian ? "BE" : "LE");
        const int encoding = bigEndian ? EncodingUtf16BE : EncodingUtf16LE;
        const QByteArray mark = bigEndian ? QByteArray("\xFE\xFF", 2) : QByteArray("\xFF\xFE", 2);
        // Encoding the decoded text restores the original bytes with the mark in front, so opening
        // and saving does not change a file.
        EXPECT_EQ(EncodeTemplateText(utf8, encoding), mark + bytes);
    }
    // A file that came without a mark is written without one.
    EXPECT_EQ(EncodeTemplateText(kSample.toUtf8(), EncodingUtf16LENoMark), Utf16(kSample, false));
    // The literal is split because the hex escape would otherwise swallow the letter a as a
    // further digit.
    EXPECT_EQ(EncodeTemplateText("a", EncodingUtf8Bom), QByteArray("\xEF\xBB\xBF" "a"));
    EXPECT_EQ(EncodeTemplateText("a\xC3\xA9", EncodingBytes), QByteArray("a\xC3\xA9"));
}

TEST(TemplateEncoding, BrokenUtf16BecomesReplacementCharacters)
{
    TemplateTextDecoder decoder(EncodingUtf16LE);
    // A low surrogate alone, a high one followed by a letter, and a lone trailing byte.
    const QByteArray bytes("\x00\xDC" "a\x00" "\x3D\xD8" "b\x00" "c", 9);
    // In little-endian order 00 DC is the low half U+DC00 and 3D D8 the high half U+D83D. Each
    // broken half costs one replacement character, and the b after the high half is kept.
    QByteArray utf8 = decoder.Feed(bytes.constData(), bytes.size());
    // The trailing c could still have been completed by another block, so only Finish can declare
    // it broken.
    utf8 += decoder.Finish();
    EXPECT_EQ(QString::fromUtf8(utf8), QStringLiteral("\uFFFDa\uFFFDb\uFFFD"));
}

// The width is split into whole tabs and a remainder of spaces: 10 at a tab width of 4 gives two
// tabs and two spaces. Without tabs, or with a tab width of 0, it is spaces alone.
TEST(TemplateIndentation, BuildsTabsThenSpaces)
{
    EXPECT_EQ(BuildIndentation(10, 4, true), QByteArray("\t\t  "));
    EXPECT_EQ(BuildIndentation(8, 4, true), QByteArray("\t\t"));
    EXPECT_EQ(BuildIndentation(3, 4, true), QByteArray("   "));
    EXPECT_EQ(BuildIndentation(8, 4, false), QByteArray(8, ' '));
    EXPECT_EQ(BuildIndentation(0, 4, true), QByteArray());
    EXPECT_EQ(BuildIndentation(5, 0, true), QByteArray(5, ' ')) << "no tab width, no endless loop";
}

TEST(TemplateXml, TellsWellFormedFromBroken)
{
    // The result is the error text, so empty means well formed. A UTF-8 mark at the start is
    // accepted, but an empty document counts as an error.
    EXPECT_TRUE(CheckXmlText("\xEF\xBB\xBF<xsl:stylesheet xmlns:xsl=\"x\"><a/></xsl:stylesheet>").isEmpty());
    EXPECT_FALSE(CheckXmlText("<xsl:stylesheet><a></xsl:stylesheet>").isEmpty());
    EXPECT_FALSE(CheckXmlText("").isEmpty());
}

TEST(XslKeywordTables, CompletionListsTipsAndClosingTags)
{
    // The keyword list and the two lookup tables have to stay the same size. A new keyword needs
    // its attributes and description too.
    ASSERT_EQ(XslKeywords.size(), 35u);
    EXPECT_TRUE(std::is_sorted(XslKeywords.begin(), XslKeywords.end())) << "the completion list is searched sorted";
    EXPECT_EQ(XslKeywordAttributes.size(), 35u);
    EXPECT_EQ(XslKeywordDescriptions.size(), 35u);
    EXPECT_EQ(XslKeywordAttributes.at("call-template"), "Attributes: name");
    EXPECT_EQ(XslKeywordAttributes.at("choose"), "No attributes");
    EXPECT_EQ(XslKeywordDescriptions.at("sort"), "Sorts the output.");

    // The list depends on what has just been typed. A "<" offers the comment start and the xsl
    // prefix, "xsl:" offers all 35 elements joined by 34 commas, and half-typed text offers
    // nothing.
    EXPECT_EQ(XslCompletionListFor("<"), "!--,xsl");
    const std::string all = XslCompletionListFor("xsl:");
    EXPECT_EQ(all.substr(0, 30), "apply-imports,apply-templates,");
    EXPECT_EQ(std::count(all.begin(), all.end(), ','), 34);
    EXPECT_EQ(XslCompletionListFor("xs"), "");
    EXPECT_EQ(XslCompletionListFor("<x"), "");

    // The caret offset counts from the start of the inserted text. For a comment it is 0, so
    // typing goes on in front of "-->".
    const XslCompletionInsert comment = XslInsertAfterCompletion("!--");
    EXPECT_EQ(comment.text, "-->");
    EXPECT_EQ(comment.caretOffset, 0);
    const XslCompletionInsert element = XslInsertAfterCompletion("if");
    EXPECT_EQ(element.text, "></xsl:if>");
    // An offset of 1 puts the caret behind the ">" and before the closing tag, where the element's
    // content belongs.
    EXPECT_EQ(element.caretOffset, 1);
    EXPECT_EQ(element.tip, "if: " + XslKeywordDescriptions.at("if"));
    // xsl is a prefix and not an element, so there is no closing tag to add.
    EXPECT_TRUE(XslInsertAfterCompletion("xsl").text.empty());
}

TEST(TemplateEditorColours, DarkLookKeepsEveryStyleReadable)
{
    // The loop relies on the template kinds being consecutive numbers from kTemplateCss to
    // kTemplateXsl.
    for (int kind = kTemplateCss; kind <= kTemplateXsl; ++kind) {
        for (const EditorStyle& light : LightLexerStyles(kind)) {
            // Where text and background are the same colour there is no contrast to keep, so the
            // style is left out of the check.
            if (light.fore == light.back)
                continue;  // drawn invisibly on purpose
            const EditorStyle dark = ToDarkStyle(light);
            // The two limits work together. The text must stand out from its background, and the
            // background must stay close to black, so a style can't pass by keeping its light
            // background.
            EXPECT_GE(ContrastRatio(dark.fore, dark.back), 4.5) << "kind " << kind << " style " << light.style;
            EXPECT_LT(ContrastRatio(dark.back, RGB(0, 0, 0)), 4.0) << "kind " << kind << " style " << light.style;
        }
    }
    const EditorColours dark = TemplateEditorColours(true);
    EXPECT_GE(ContrastRatio(dark.defaultFore, dark.defaultBack), 7.0);
    EXPECT_GE(ContrastRatio(dark.lineNumberFore, dark.lineNumberBack), 4.5);
}

// The test framework builds a new fixture for each test, so every test starts with its own
// environment. Within one test, written values stay in force until they are overwritten.
class ScriptBuilderTest : public ::testing::Test
{
protected:
    void Set(const char16_t* section, const char16_t* key, int value) { m_env.App().WriteProfileInt(section, key, value); }
    // Keeps only the visible texts, in order; item data and check marks must be compared
    // separately.
    static QStringList Texts(const std::vector<DutyItem>& items)
    {
        QStringList out;
        for (const DutyItem& i : items)
            out << i.text.ToQString();
        return out;
    }
    ServicesTestEnvironment m_env;
};

TEST_F(ScriptBuilderTest, DutiesFollowTheSettingsWithTheirLimits)
{
    // Without any settings there is one sound duty, two mikes, one attendant and both platform
    // duties.
    EXPECT_EQ(Texts(BuildDutyList(ScriptBuilderSettings::Read(0))),
              (QStringList{"Sound 1", "Platform", "Platform Mike", "Mike 1", "Mike 2", "Attendant 1"}));

    Set(u"Options", u"NumSoundUsers", 9);
    Set(u"Options", u"NumAttendantUsers", 7);
    Set(u"Options", u"NumMikeUsers", 3);
    Set(u"Options", u"ExcludePlatformColumn", 1);
    Set(u"Options", u"ExcludePlatformMikeColumn", 5);
    // Counts out of range are not cut to the nearest limit: 9 sound users give one, and 7
    // attendants give none. Three mikes are accepted. A nonzero exclusion, here 1 and 5, hides its
    // platform duty.
    EXPECT_EQ(Texts(BuildDutyList(ScriptBuilderSettings::Read(0))), (QStringList{"Sound 1", "Mike 1", "Mike 2", "Mike 3"}));

    // Another schedule type reads its own section; a deleted custom assignment leaves a gap.
    Set(u"ScheduleType2\\Options", u"ReportMode", 1);
    Set(u"ScheduleType2\\Options", u"NumSoundUsers", 4);
    // Zero is a valid count and removes the group, unlike a missing value, which gave two mikes
    // above.
    Set(u"ScheduleType2\\Options", u"NumMikeUsers", 0);
    Set(u"ScheduleType2\\Options", u"NumAttendantUsers", 0);
    Set(u"", u"NumCustomAssignments", 3);
    // Custom 0 has a name, custom 1 carries the deletion marker and is left out, and custom 2 has
    // no description, so it appears as Custom2.
    m_env.App().WriteProfileString(u"Brothers Custom0", u"Description", u"Car park");
    m_env.App().WriteProfileString(u"Brothers Custom1", u"Description", u"*** DELETED ***");
    const ScriptBuilderSettings type2 = ScriptBuilderSettings::Read(2);
    const std::vector<DutyItem> items = BuildDutyList(type2);
    EXPECT_EQ(Texts(items), (QStringList{"Sound 1", "Sound 2", "Sound 3", "Sound 4", "Platform", "Platform Mike",
                                         "Car park", "Custom2"}));
    EXPECT_EQ(items.back().data, MakeDutyItemData(kDutyKindCustom, 2)) << "the custom keeps its own number";
    // Fixed sound duties are numbered from 1, so list position 3, Sound 4, carries the number 4.
    // Customs count from 0.
    EXPECT_EQ(items[3].data, MakeDutyItemData(kDutyKindFixed, 4));
    // ReportMode 1 leaves one history mode, Weekly. Schedule type 0 has no ReportMode stored here
    // and gets two.
    ASSERT_EQ(DutyHistoryModes(type2).size(), 1u);
    EXPECT_EQ(DutyHistoryModes(type2)[0], CString(u"Weekly"));
    EXPECT_EQ(DutyHistoryModes(ScriptBuilderSettings::Read(0)).size(), 2u);
}

// MoveDutyItem returns the item's new index, or -1 when it can't move, whether at either end or
// with nothing selected.
TEST_F(ScriptBuilderTest, MovingStopsAtTheEnds)
{
    std::vector<DutyItem> items = BuildDutyList(ScriptBuilderSettings::Read(0));
    EXPECT_EQ(MoveDutyItem(items, 0, -1), -1);
    EXPECT_EQ(MoveDutyItem(items, static_cast<int>(items.size()) - 1, 1), -1);
    EXPECT_EQ(MoveDutyItem(items, -1, 1), -1) << "nothing selected";
    EXPECT_EQ(MoveDutyItem(items, 0, 1), 1);
    // The three refused moves left the order untouched, so this step simply swaps the first two
    // duties.
    EXPECT_EQ(Texts(items).mid(0, 2), (QStringList{"Platform", "Sound 1"}));
}

TEST_F(ScriptBuilderTest, XslFragmentForTwoSettings)
{
    // Weekly schedule with a custom duty after one sound duty.
    Set(u"Options", u"ReportMode", 1);
    // With mikes, attendants and the platform removed, three duties remain: Sound 1, Platform Mike
    // and the custom one.
    Set(u"Options", u"NumMikeUsers", 0);
    Set(u"Options", u"NumAttendantUsers", 0);
    Set(u"Options", u"ExcludePlatformColumn", 1);
    Set(u"", u"NumCustomAssignments", 1);
    const ScriptBuilderSettings weekly = ScriptBuilderSettings::Read(0);
    std::vector<DutyItem> items = BuildDutyList(weekly);
    const QString xsl = BuildDutyXsl(items, DutyHistoryModes(weekly)[0], CString(u"Duty Assignments")).ToQString();
    QStringList lines = xsl.split(QStringLiteral("\r\n"));
    // Splitting leaves an empty string after the final line end. Taking it off makes the line
    // counts below exact.
    ASSERT_EQ(lines.takeLast(), QString()) << "every line ends with CR LF";
    // The fragment has 25 lines before the duties, 8 for each of the three and 2 to close, 51 in
    // all.
    ASSERT_EQ(lines.size(), 25 + 3 * 8 + 2);
    EXPECT_EQ(lines[1], QStringLiteral("xmlns:hlvn=\"%1\"").arg(QString::fromUtf16(kDutyHistoryNamespace)));
    // The mode taken from DutyHistoryModes ends up in the filter on the history entries, so it has
    // to match the mode written there.
    EXPECT_EQ(lines[15], QStringLiteral("\t\t\t/hlvn:DutyAssignmentEntry[@Week=$Week and @Mode='Weekly']/hlvn:Assignment\"/>"));
    EXPECT_EQ(lines[21], QStringLiteral("\t\t\t\t\t<xsl:text>Duty Assignments</xsl:text>"));
    EXPECT_EQ(lines[27], QStringLiteral("\t\t\t\t<xsl:value-of select=\"$LabelsInfo/Labels/Sound[@Index='1']\"/>"));
    EXPECT_EQ(lines[35], QStringLiteral("\t\t\t\t<xsl:value-of select=\"$LabelsInfo/Labels/Microphone\"/>"));
    EXPECT_EQ(lines[43], QStringLiteral("\t\t\t\t<xsl:value-of select=\"$LabelsInfo/Labels/Custom[@Index='0']\"/>"));
    // The index type keeps the two number ranges apart, so custom 0 can't be mistaken for a fixed
    // duty.
    EXPECT_EQ(lines[46], QStringLiteral("\t\t\t\t<xsl:value-of select=\"$duty-assignments[@Index='0' and @IndexType='Custom']\"/>"));
    EXPECT_EQ(lines[38], QStringLiteral("\t\t\t\t<xsl:value-of select=\"$duty-assignments[@Index='6' and @IndexType='Fixed']\"/>"));
    EXPECT_EQ(lines[lines.size() - 2], QStringLiteral("\t</table>"));
    EXPECT_EQ(lines.last(), QStringLiteral("</xsl:template>"));

    // Default settings, midweek, with every duty unchecked: the heading row alone.
    Set(u"Options", u"ReportMode", 0);
    // The other values set above still apply, which does not matter because every item is
    // unchecked next.
    items = BuildDutyList(ScriptBuilderSettings::Read(0));
    for (DutyItem& item : items)
        item.checked = false;
    lines = BuildDutyXsl(items, CString(u"Midweek"), CString(u"Duty Assignments")).ToQString().split(QStringLiteral("\r\n"));
    lines.removeLast();
    // Unchecked duties produce no lines, so only 25 + 2 remain and the table closes right after
    // the heading row.
    EXPECT_EQ(lines.size(), 27);
    EXPECT_TRUE(lines[15].contains(QStringLiteral("@Mode='Midweek'")));
    EXPECT_EQ(lines[24], QStringLiteral("\t\t</tr>"));
    EXPECT_EQ(lines[25], QStringLiteral("\t</table>"));
}

TEST_F(ScriptBuilderTest, CssFragmentIsFixed)
{
    // The styles take no settings, so the number of lines and their wording can be fixed here. As
    // with the XSL, the last line ends with CR LF, which leaves an empty string to remove.
    QStringList lines = BuildDutyCss().ToQString().split(QStringLiteral("\r\n"));
    ASSERT_EQ(lines.takeLast(), QString());
    ASSERT_EQ(lines.size(), 30);
    EXPECT_EQ(lines[0], QStringLiteral("/* Copy these styles to your CSS file */"));
    EXPECT_EQ(lines[23], QStringLiteral("\tbackground-color: #FD00FF;"));
    EXPECT_EQ(lines[29], QStringLiteral("}"));
}

}  // namespace
