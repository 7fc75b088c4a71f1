#include "services/XmlFile.h"
#include "services/XmlFileDetail.h"

#include "platform/afx/AtomicFile.h"
#include "platform/afx/MessageBox.h"

#include "ServicesTestSupport.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileDevice>
#include <QTemporaryDir>

#include <string>

#include <tinyxml2.h>

#include <algorithm>
#include <cerrno>
#include <stdexcept>
#include <unistd.h>
#include <vector>

namespace {

struct XmlFileBox
{
    QString text;
    UINT type;
};

class XmlFileTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_previous = AfxSetMessageBoxHandler([this](const QString& text, UINT type, UINT) {
            m_boxes.push_back({text, type});
            return IDOK;
        });
    }
    void TearDown() override { AfxSetMessageBoxHandler(m_previous); }

    CString Path(const char* name) const { return CString(m_dir.path() + QLatin1Char('/') + QLatin1String(name)); }

    static QByteArray ReadAll(const CString& path)
    {
        QFile file(path.ToQString());
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    static void MakeSample(tinyxml2::XMLDocument& doc, const char* value)
    {
        doc.InsertEndChild(doc.NewDeclaration());
        tinyxml2::XMLElement* root = doc.NewElement("AssignHistory");
        root->SetAttribute("Version", 25010000);
        tinyxml2::XMLElement* week = doc.NewElement("W20240108");
        week->SetText(value);
        root->InsertEndChild(week);
        doc.InsertEndChild(root);
    }

    ServicesTestEnvironment m_env;
    QTemporaryDir m_dir;
    std::vector<XmlFileBox> m_boxes;
    MessageBoxHandler m_previous;
};

TEST_F(XmlFileTest, SavedDocumentLoadsBackWithCrLfLineEnds)
{
    tinyxml2::XMLDocument doc;
    MakeSample(doc, "Jürgen");
    const CString path = Path("history.xml");
    ASSERT_TRUE(SaveXmlDocument(path, doc));
    EXPECT_TRUE(m_boxes.empty());

    const QByteArray bytes = ReadAll(path);
    EXPECT_TRUE(bytes.contains("\r\n"));
    EXPECT_EQ(bytes.count("\n"), bytes.count("\r\n")) << "every line end is CR LF";
    EXPECT_TRUE(bytes.contains("    <W20240108>J\xc3\xbcrgen</W20240108>")) << "indented, UTF-8";

    tinyxml2::XMLDocument loaded;
    ASSERT_TRUE(LoadXmlDocument(path, loaded));
    EXPECT_STREQ(loaded.RootElement()->FirstChildElement("W20240108")->GetText(), "J\xc3\xbcrgen");
}

// The saved bytes in one pass: every kind of node, a text that already holds a CR LF (kept, not
// doubled) and lone line feeds inside texts and CDATA.
TEST(XmlFilePrint, EveryNodeKindIsWrittenIndentedWithCrLfLineEnds)
{
    tinyxml2::XMLDocument d;
    d.InsertEndChild(d.NewDeclaration());
    d.InsertEndChild(d.NewComment(" a comment "));
    tinyxml2::XMLElement* r = d.NewElement("Report");
    d.InsertEndChild(r);
    r->SetAttribute("Version", 5);
    r->SetAttribute("Ratio", 0.5);
    r->SetAttribute("On", true);
    r->SetAttribute("Text", "a<b & \"c\"");
    tinyxml2::XMLElement* note = d.NewElement("Note");
    note->SetText("one\r\ntwo\nthree");
    r->InsertEndChild(note);
    r->InsertEndChild(d.NewElement("Empty"));
    tinyxml2::XMLElement* data = d.NewElement("Data");
    tinyxml2::XMLText* cdata = d.NewText("x]]y\n");
    cdata->SetCData(true);
    data->InsertEndChild(cdata);
    r->InsertEndChild(data);
    r->InsertEndChild(d.NewUnknown("DOCTYPE odd"));
    tinyxml2::XMLElement* mixed = d.NewElement("Mixed");
    mixed->InsertEndChild(d.NewText("lead"));
    mixed->InsertEndChild(d.NewElement("In"));
    r->InsertEndChild(mixed);

    EXPECT_EQ(PrintXmlDocument(d).toStdString(),
              "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n"
              "<!-- a comment -->\r\n"
              "<Report Version=\"5\" Ratio=\"0.5\" On=\"true\" Text=\"a&lt;b &amp; &quot;c&quot;\">\r\n"
              "    <Note>one\r\n"
              "two\r\n"
              "three</Note>\r\n"
              "    <Empty/>\r\n"
              "    <Data><![CDATA[x]]y\r\n"
              "]]></Data>\r\n"
              "    <!DOCTYPE odd>\r\n"
              "    <Mixed>lead<In/></Mixed>\r\n"
              "</Report>\r\n");
}

// A document many times the printer's first buffer: the same bytes as tinyxml2's own printer with
// every line feed made CR LF, whether the buffer grows inside a long text or between small pieces.
TEST(XmlFilePrint, LargeDocumentMatchesTinyxmlOutputWithCrLf)
{
    tinyxml2::XMLDocument d;
    d.InsertEndChild(d.NewDeclaration());
    tinyxml2::XMLElement* r = d.NewElement("Report");
    d.InsertEndChild(r);
    for (int i = 0; i < 4000; ++i) {
        tinyxml2::XMLElement* w = d.NewElement("Week");
        w->SetAttribute("Index", i);
        w->SetAttribute("Name", "Brother Name");
        if (i % 500 == 0)
            w->SetText(std::string(70000, i % 1000 == 0 ? 'x' : '\n').c_str());
        r->InsertEndChild(w);
    }
    tinyxml2::XMLPrinter plain;
    d.Print(&plain);
    QByteArray expected(plain.CStr());
    expected.replace("\n", "\r\n");

    const QByteArray printed = PrintXmlDocument(d);
    EXPECT_EQ(printed.size(), expected.size());
    EXPECT_TRUE(printed == expected);
}

// A document of many 64 KiB pieces, with texts longer than a piece whose line feeds fall on piece
// boundaries and CR LF pairs already in the text.
void MakeLargeDocument(tinyxml2::XMLDocument& d)
{
    d.InsertEndChild(d.NewDeclaration());
    tinyxml2::XMLElement* r = d.NewElement("Report");
    d.InsertEndChild(r);
    for (int i = 0; i < 3000; ++i) {
        tinyxml2::XMLElement* w = d.NewElement("Week");
        w->SetAttribute("Index", i);
        if (i % 700 == 0) {
            std::string text(70001, i % 1400 == 0 ? 'x' : '\n');
            for (std::size_t at = 32767; at + 1 < text.size(); at += 32768) {
                text[at] = '\r';
                text[at + 1] = '\n';
            }
            w->SetText(text.c_str());
        } else {
            w->SetText("Brother Name");
        }
        r->InsertEndChild(w);
    }
}

// What a save streams: the same bytes as the whole print, in pieces of at most 64 KiB.
TEST(XmlFilePrint, PiecesMakeTheSameBytesAsTheWholePrint)
{
    tinyxml2::XMLDocument d;
    MakeLargeDocument(d);
    tinyxml2::XMLPrinter plain;
    d.Print(&plain);
    QByteArray expected(plain.CStr());
    expected.replace("\r\n", "\n");
    expected.replace("\n", "\r\n");

    QByteArray joined;
    std::size_t pieces = 0;
    std::size_t largest = 0;
    PrintXmlDocument(d, [&](const char* data, std::size_t size) {
        EXPECT_GT(size, 0u);
        ++pieces;
        largest = std::max(largest, size);
        joined.append(data, static_cast<qsizetype>(size));
    });
    EXPECT_TRUE(joined == expected);
    EXPECT_TRUE(PrintXmlDocument(d) == expected);
    EXPECT_GT(pieces, 4u);
    EXPECT_LE(largest, 64u * 1024);

    // A sink that fails stops the printing: nothing more is handed over.
    pieces = 0;
    EXPECT_THROW(PrintXmlDocument(d,
                                  [&](const char*, std::size_t) {
                                      if (++pieces == 2)
                                          throw std::runtime_error("disk full");
                                  }),
                 std::runtime_error);
    EXPECT_EQ(pieces, 2u);
}

// tinyxml2's own printer with every line feed that has no carriage return before it given one: what
// a save must write.
QByteArray TinyxmlPrintWithCrLf(const tinyxml2::XMLDocument& d)
{
    tinyxml2::XMLPrinter plain;
    d.Print(&plain);
    QByteArray out;
    char last = 0;
    for (const char* c = plain.CStr(); *c != 0; ++c) {
        if (*c == '\n' && last != '\r')
            out += '\r';
        out += *c;
        last = *c;
    }
    return out;
}

// The printer writes the pieces itself: the same bytes as tinyxml2's printer for documents read from
// text, with and without entities processed, where texts, comments and elements mix.
TEST(XmlFilePrint, ParsedDocumentsPrintAsTinyxmlPrintsThem)
{
    const char* const sources[] = {
        "<a/>",
        "<?xml version=\"1.0\"?><!DOCTYPE r><!-- c --><r x=\"1\" y='&quot;&apos;&lt;&gt;&amp;'/>",
        "<r><a>one</a><b>two<c/>three<!-- in text --><d>four</d></b><e/></r>",
        "<r>lead<x/>tail</r><!-- after -->",
        "<r><t>a &amp; b &lt; c &gt; d \"q\" 'a'</t><u><![CDATA[<raw> & \"x\"]]></u></r>",
        "<r><t>line\none\r\ntwo\rthree\n\n</t><v a=\"x&#10;y&#13;&#10;z\"/></r>",
        "<r>\xc3\xbc\xe2\x82\xac<k \xc3\xa9=\"\xf0\x9f\x98\x80&#1;\"/>\x7f</r>",
        "<a><b><c><d><e><f>deep</f></e><e/></d></c></b></a>",
        "<r><!--only--></r><s/>",
    };
    for (const char* source : sources) {
        for (const bool entities : {true, false}) {
            SCOPED_TRACE(std::string(source) + (entities ? " (entities)" : " (raw)"));
            tinyxml2::XMLDocument d(entities);
            ASSERT_EQ(d.Parse(source), tinyxml2::XML_SUCCESS);
            EXPECT_EQ(PrintXmlDocument(d).toStdString(), TinyxmlPrintWithCrLf(d).toStdString());
        }
    }
}

// What only a document made in code has: a BOM, a text beside the root ending in a carriage return,
// line feeds in names, and many random trees of every node kind with texts of the bytes that matter.
TEST(XmlFilePrint, BuiltDocumentsPrintAsTinyxmlPrintsThem)
{
    {
        tinyxml2::XMLDocument empty;
        EXPECT_TRUE(PrintXmlDocument(empty).isEmpty());
        tinyxml2::XMLDocument d;
        d.SetBOM(true);
        d.InsertEndChild(d.NewText("top\r"));
        tinyxml2::XMLElement* odd = d.NewElement("a\nb");
        odd->SetAttribute("c\nd", "e\r\nf\ng");
        d.InsertEndChild(odd);
        d.InsertEndChild(d.NewText("\n"));
        d.InsertEndChild(d.NewComment("x\ny"));
        EXPECT_EQ(PrintXmlDocument(d).toStdString(), TinyxmlPrintWithCrLf(d).toStdString());
    }

    const char pieces[] = {'a', 'Z', ' ', '&', '<', '>', '"', '\'', '\n', '\r', '\t', '\x01', '\x3f', '\x40', '\x80', '\xc3', '\xff'};
    unsigned seed = 12345;
    auto next = [&seed](unsigned bound) {
        seed = seed * 1103515245u + 12345u;
        return (seed >> 16) % bound;
    };
    auto text = [&]() {
        std::string t;
        for (unsigned n = next(12); n > 0; --n)
            t += pieces[next(sizeof pieces)];
        return t;
    };
    for (int round = 0; round < 200; ++round) {
        SCOPED_TRACE(round);
        tinyxml2::XMLDocument d(round % 5 != 0);
        std::vector<tinyxml2::XMLNode*> parents{&d};
        for (int n = 0; n < 40; ++n) {
            tinyxml2::XMLNode* parent = parents[next(static_cast<unsigned>(parents.size()))];
            tinyxml2::XMLNode* node = nullptr;
            switch (next(6)) {
            case 0:
            case 1: {
                tinyxml2::XMLElement* element = d.NewElement(next(4) == 0 ? "E\n" : "Element");
                for (unsigned a = next(3); a > 0; --a)
                    element->SetAttribute(a == 1 ? "A" : "B", text().c_str());
                parents.push_back(element);
                node = element;
                break;
            }
            case 2: {
                tinyxml2::XMLText* t = d.NewText(text().c_str());
                t->SetCData(next(4) == 0);
                node = t;
                break;
            }
            case 3: node = d.NewComment(text().c_str()); break;
            case 4: node = d.NewUnknown(text().c_str()); break;
            default: node = d.NewDeclaration(text().c_str()); break;
            }
            parent->InsertEndChild(node);
        }
        EXPECT_EQ(PrintXmlDocument(d).toStdString(), TinyxmlPrintWithCrLf(d).toStdString());
    }
}

TEST_F(XmlFileTest, LoadFailuresNameTheFileReasonAndNumber)
{
    struct Case
    {
        const char* name;
        QByteArray content;  // null: no file
        const char* reason;
        int number;
    };
    const Case cases[] = {
        {"missing.xml", QByteArray(), "No such file or directory", ENOENT},
        {"empty.xml", QByteArray(""), "XML_ERROR_EMPTY_DOCUMENT", 0},
        {"broken.xml", QByteArray("<a>\n<b>\n</a>\n"), "XML_ERROR_MISMATCHED_ELEMENT", 2},  // the unclosed element's line
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        m_boxes.clear();
        const CString path = Path(c.name);
        if (!c.content.isNull()) {
            ASSERT_TRUE(ServicesTestEnvironment::WriteBytes(path.ToQString(), c.content));
        }
        tinyxml2::XMLDocument doc;
        EXPECT_FALSE(LoadXmlDocument(path, doc));
        ASSERT_EQ(m_boxes.size(), 1u);
        EXPECT_EQ(m_boxes[0].type, MB_ICONINFORMATION);
        EXPECT_EQ(m_boxes[0].text.toStdString(), QStringLiteral("An error was encountered when trying to read the file:\n\nFile: %1\n"
                                                  "Error: %2\nError code: %3")
                                       .arg(path.ToQString(), QLatin1String(c.reason))
                                       .arg(c.number).toStdString());
    }
}

// tinyxml2 takes text after the root element and silently stops at an end tag there; a save then
// wrote the text back into a file that no reader takes. Every kind of file the program reads
// through the loader refuses such a document whole, with the same message as any damaged file;
// comments, declarations, white space and further elements beside the root stay welcome.
TEST_F(XmlFileTest, ContentBesideTheRootIsRefusedInEveryKindOfFile)
{
    const char* const kinds[] = {
        "<AssignHistory Version=\"25010000\"><W20240108 Chairman=\"A\"/></AssignHistory>",
        "<DutyAssignHistory><D20240108 Duty=\"1\">A</D20240108></DutyAssignHistory>",
        "<Reminders><W20261221>Bring the key</W20261221></Reminders>",
        "<SpecialEvents Version=\"1.1\"><SpecialEvent><Event>x</Event></SpecialEvent></SpecialEvents>",
        "<BackupLog><LogEntry Date=\"2026-12-14\">/b/one.zip</LogEntry></BackupLog>",
        "<PublisherRenames><Rename Old=\"A\" New=\"B\"/></PublisherRenames>",
        "<CalendarInfo><ListCalendars><CalendarEntry><Name>N</Name><Id>1</Id></CalendarEntry></ListCalendars></CalendarInfo>",
        "<MeetingWorkBook Version=\"25010000\"><Week Date=\"20240108\"><![CDATA[a]]></Week></MeetingWorkBook>",
        "<PublicTalkTitles><Talk Number=\"1\">Theme</Talk></PublicTalkTitles>",
        "<TalkHistory><T20240108 Speaker=\"S\"/></TalkHistory>",
    };
    const struct {
        const char* what;
        const char* before;
        const char* after;
        bool loads;
        const char* reason = "content outside the root element on line 1";
    } shapes[] = {
        {"as written", "<?xml version=\"1.0\"?>\r\n", "\r\n", true},
        {"comments, declarations and an element beside it", "\xEF\xBB\xBF<?xml version=\"1.0\"?><?pi a>b?><!-- a -->",
         "<!-- b --><Extra a=\"/>\">x</Extra>\n", true},
        {"text and a stray end tag after it", "", "abc</x>", false},
        {"a stray end tag after it", "", "</x>", false},
        {"text after a further element", "", "<Other/>abc<More/>", false},
        {"CDATA after it", "", "<![CDATA[x]]>", false},
        {"text before it", "abc", "", false},
        {"text after an element whose end tag has a blank after its \"<\"", "", "<Other><x>a< /x></Other>abc", false},
        // No XML document holds these two characters anywhere: that is the first thing wrong.
        {"text after an end tag with a form feed after its \"<\"", "", "<Other><x>a<\f/x></Other>abc", false,
         "holds the character U+000C, which an XML document cannot hold"},
        {"text after an end tag with a vertical tab after its \"<\"", "", "<Other><x>a<\v/x></Other>abc", false,
         "holds the character U+000B, which an XML document cannot hold"},
    };
    for (const char* kind : kinds) {
        for (const auto& shape : shapes) {
            SCOPED_TRACE(std::string(kind) + " / " + shape.what);
            m_boxes.clear();
            const CString path = Path("kind.xml");
            ASSERT_TRUE(ServicesTestEnvironment::WriteBytes(path.ToQString(),
                                                            QByteArray(shape.before) + kind + shape.after));
            tinyxml2::XMLDocument doc;
            EXPECT_EQ(LoadXmlDocument(path, doc), shape.loads);
            if (shape.loads) {
                EXPECT_TRUE(m_boxes.empty());
                // And what it saves loads again.
                ASSERT_TRUE(SaveXmlDocument(path, doc));
                tinyxml2::XMLDocument again;
                EXPECT_TRUE(LoadXmlDocument(path, again));
                continue;
            }
            ASSERT_EQ(m_boxes.size(), 1u);
            EXPECT_TRUE(m_boxes[0].text.startsWith(QStringLiteral("An error was encountered when trying to read the file:")));
            EXPECT_TRUE(m_boxes[0].text.contains(QString::fromUtf8(shape.reason))) << m_boxes[0].text.toStdString();
        }
    }
}

// A document made in code with more than its root at the top is not written: the loader would
// refuse the file. The old file stays.
TEST_F(XmlFileTest, ADocumentTheLoaderWouldRefuseIsNotSaved)
{
    const CString path = Path("made.xml");
    const QByteArray old("<old>kept</old>\r\n");
    const struct {
        const char* what;
        void (*add)(tinyxml2::XMLDocument&);
    } cases[] = {
        {"text after the root", [](tinyxml2::XMLDocument& d) { d.InsertEndChild(d.NewText("abc")); }},
        {"CDATA after the root",
         [](tinyxml2::XMLDocument& d) { d.InsertEndChild(d.NewText(" "))->ToText()->SetCData(true); }},
        {"text before the root", [](tinyxml2::XMLDocument& d) { d.InsertFirstChild(d.NewText("abc")); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        m_boxes.clear();
        ASSERT_TRUE(ServicesTestEnvironment::WriteBytes(path.ToQString(), old));
        tinyxml2::XMLDocument doc;
        MakeSample(doc, "x");
        c.add(doc);
        EXPECT_FALSE(SaveXmlDocument(path, doc));
        ASSERT_EQ(m_boxes.size(), 1u);
        EXPECT_TRUE(m_boxes[0].text.startsWith(QStringLiteral("An error was encountered when trying to save the file:")));
        EXPECT_EQ(ReadAll(path), old);
    }
    // White space, comments and elements beside the root are written.
    tinyxml2::XMLDocument doc;
    MakeSample(doc, "x");
    doc.InsertEndChild(doc.NewText("\n"));
    doc.InsertEndChild(doc.NewComment("after"));
    doc.InsertEndChild(doc.NewElement("Extra"));
    EXPECT_TRUE(SaveXmlDocument(path, doc));
}

// The characters no XML document holds (the controls but tab, LF and CR; U+FFFE, U+FFFF; half a
// surrogate pair), written out or as a reference: a file with one is refused as any damaged file,
// and a document holding one is not written, the old file staying. Every other character passes.
TEST_F(XmlFileTest, ACharacterNoXmlDocumentHoldsIsNeitherReadNorWritten)
{
    const struct {
        const char* what;
        QByteArray text;  // inside an attribute value and an element's text
        const char* named;
    } refused[] = {
        {"U+0001", QByteArray("a\x01") + "b", "U+0001"},
        {"U+000B alone", "\x0B", "U+000B"},
        {"U+001F", "\x1F", "U+001F"},
        {"U+FFFE", "\xEF\xBF\xBE", "U+FFFE"},
        {"U+FFFF", "x\xEF\xBF\xBF", "U+FFFF"},
        {"a surrogate written out", "\xED\xA0\x80", "U+D800"},
        {"a reference to U+0001", "&#1;", "U+0001"},
        {"a reference to U+0000", "&#x0;", "U+0000"},
        {"a reference to U+FFFE", "&#xfffe;", "U+FFFE"},
        {"a reference to half a pair", "&#56320;", "U+DC00"},
        {"a reference past U+10FFFF", "&#x110000;", "U+110000"},
    };
    const CString path = Path("chars.xml");
    const QByteArray old("<old>kept</old>\r\n");
    for (const auto& c : refused) {
        for (bool inAttribute : {true, false}) {
            SCOPED_TRACE(std::string(c.what) + (inAttribute ? " in a value" : " in a text"));
            m_boxes.clear();
            const QByteArray file = inAttribute ? "<Root>\n<Congregation Name=\"" + c.text + "\"/>\n</Root>"
                                                : "<Root>\n<Congregation>" + c.text + "</Congregation>\n</Root>";
            ASSERT_TRUE(ServicesTestEnvironment::WriteBytes(path.ToQString(), file));
            tinyxml2::XMLDocument doc;
            EXPECT_FALSE(LoadXmlDocument(path, doc));
            ASSERT_EQ(m_boxes.size(), 1u);
            EXPECT_TRUE(m_boxes[0].text.contains(
                QStringLiteral("line 2 (in the element Congregation) holds the character %1, which an XML document cannot hold")
                    .arg(QLatin1String(c.named))))
                << m_boxes[0].text.toStdString();
        }
    }
    // Saved: a document made in code holding the character is not written.
    for (const char* text : {"Eas\x01side", "\x0B", "\xEF\xBF\xBF", "\xED\xB0\x80"}) {
        for (bool inAttribute : {true, false}) {
            SCOPED_TRACE(std::string(text) + (inAttribute ? " in a value" : " in a text"));
            m_boxes.clear();
            ASSERT_TRUE(ServicesTestEnvironment::WriteBytes(path.ToQString(), old));
            tinyxml2::XMLDocument doc;
            MakeSample(doc, "x");
            tinyxml2::XMLElement* element = doc.RootElement()->InsertNewChildElement("Congregation");
            if (inAttribute)
                element->SetAttribute("Name", text);
            else
                element->SetText(text);
            EXPECT_FALSE(SaveXmlDocument(path, doc));
            ASSERT_EQ(m_boxes.size(), 1u);
            EXPECT_TRUE(m_boxes[0].text.startsWith(QStringLiteral("An error was encountered when trying to save the file:")));
            EXPECT_TRUE(m_boxes[0].text.contains(QStringLiteral("which an XML document cannot hold"))) << m_boxes[0].text.toStdString();
            EXPECT_EQ(ReadAll(path), old);
            EXPECT_FALSE(SaveXmlWorkingFile(path, doc));
            EXPECT_EQ(ReadAll(path), old);
        }
    }
    // Tab, line breaks, U+0085, U+FFFD, a pair and their references are characters like any other.
    m_boxes.clear();
    const QByteArray good = "<Root A=\"&#9;&#10;&#13;&#x85;&#xFFFD;&#x1F600;\">\t\r\n\xC2\x85\xEF\xBF\xBD\xF0\x9F\x98\x80</Root>";
    ASSERT_TRUE(ServicesTestEnvironment::WriteBytes(path.ToQString(), good));
    tinyxml2::XMLDocument doc;
    ASSERT_TRUE(LoadXmlDocument(path, doc));
    EXPECT_TRUE(SaveXmlDocument(path, doc));
    EXPECT_TRUE(LoadXmlDocument(path, doc));
    EXPECT_TRUE(m_boxes.empty());
}

TEST_F(XmlFileTest, FailedSaveKeepsTheOldFile)
{
    const CString path = Path("database.xml");
    const QByteArray old("<old>kept</old>\r\n");
    ASSERT_TRUE(ServicesTestEnvironment::WriteBytes(path.ToQString(), old));

    tinyxml2::XMLDocument doc;
    MakeSample(doc, std::string(4096, 'x').c_str());

    {
        // The disk fills up half way through the new document.
        AtomicWriteFaults faults;
        faults.failAfterBytes = 100;
        ScopedAtomicWriteFaults scoped(faults);
        EXPECT_FALSE(SaveXmlDocument(path, doc));
    }
    EXPECT_EQ(ReadAll(path), old);
    ASSERT_EQ(m_boxes.size(), 1u);
    EXPECT_TRUE(m_boxes[0].text.startsWith(QStringLiteral("An error was encountered when trying to save the file:")));
    EXPECT_TRUE(m_boxes[0].text.endsWith(QStringLiteral("Error code: %1").arg(ENOSPC))) << m_boxes[0].text.toStdString();

    {
        AtomicWriteFaults faults;
        faults.failRename = true;
        ScopedAtomicWriteFaults scoped(faults);
        EXPECT_FALSE(SaveXmlDocument(path, doc));
    }
    EXPECT_EQ(ReadAll(path), old);

    // A read-only file is refused and stays.
    QFile::setPermissions(path.ToQString(), QFileDevice::ReadOwner | QFileDevice::ReadGroup);
    m_boxes.clear();
    EXPECT_FALSE(SaveXmlDocument(path, doc));
    EXPECT_EQ(ReadAll(path), old);
    ASSERT_EQ(m_boxes.size(), 1u);
    EXPECT_TRUE(m_boxes[0].text.contains(QStringLiteral("Error: Permission denied\nError code: %1").arg(EACCES)));

    // Nothing of the failed attempts is left behind.
    EXPECT_EQ(QDir(m_dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("database.xml")});
}

// A document of many pieces is written into its file as it is printed: a disk that fills up after
// some pieces went out leaves the old file and no temporary file; a save that succeeds writes the
// whole print, in a working file too.
TEST_F(XmlFileTest, StreamedSaveOfALargeDocument)
{
    const CString path = Path("history.xml");
    const QByteArray old("<old>kept</old>\r\n");
    ASSERT_TRUE(ServicesTestEnvironment::WriteBytes(path.ToQString(), old));
    tinyxml2::XMLDocument doc;
    MakeLargeDocument(doc);
    const QByteArray printed = PrintXmlDocument(doc);
    ASSERT_GT(printed.size(), 200000);

    {
        AtomicWriteFaults faults;
        faults.failAfterBytes = 150000;
        ScopedAtomicWriteFaults scoped(faults);
        EXPECT_FALSE(SaveXmlDocument(path, doc));
        EXPECT_FALSE(SaveXmlWorkingFile(path, doc));
    }
    EXPECT_EQ(ReadAll(path), old);
    ASSERT_EQ(m_boxes.size(), 2u);
    for (const XmlFileBox& box : m_boxes)
        EXPECT_TRUE(box.text.endsWith(QStringLiteral("Error code: %1").arg(ENOSPC))) << box.text.toStdString();
    EXPECT_EQ(QDir(m_dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("history.xml")});

    m_boxes.clear();
    EXPECT_TRUE(SaveXmlDocument(path, doc));
    EXPECT_TRUE(ReadAll(path) == printed);
    const CString working = Path("MWE0001.XML");
    EXPECT_TRUE(SaveXmlWorkingFile(working, doc));
    EXPECT_TRUE(ReadAll(working) == printed);
    EXPECT_TRUE(m_boxes.empty());
}

TEST_F(XmlFileTest, SaveIntoReadOnlyFolderKeepsTheOldFile)
{
    if (geteuid() == 0)
        GTEST_SKIP() << "root writes into read-only folders";
    QDir(m_dir.path()).mkdir(QStringLiteral("locked"));
    const CString path = Path("locked/file.xml");
    ASSERT_TRUE(ServicesTestEnvironment::WriteBytes(path.ToQString(), QByteArray("<old/>")));
    QFile::setPermissions(m_dir.path() + QStringLiteral("/locked"), QFileDevice::ReadOwner | QFileDevice::ExeOwner);
    tinyxml2::XMLDocument doc;
    MakeSample(doc, "new");
    EXPECT_FALSE(SaveXmlDocument(path, doc));
    QFile::setPermissions(m_dir.path() + QStringLiteral("/locked"), QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                                                        QFileDevice::ExeOwner);
    EXPECT_EQ(ReadAll(path), QByteArray("<old/>"));
    EXPECT_EQ(m_boxes.size(), 1u);
}

int g_xmlProbeCalls = 0;
int XmlProbeAlwaysLocked(const CString&)
{
    ++g_xmlProbeCalls;
    return EBUSY;
}
int XmlProbeLockedTwice(const CString&)
{
    return ++g_xmlProbeCalls <= 2 ? EBUSY : 0;
}

TEST_F(XmlFileTest, WaitForFileReadable)
{
    const CString present = Path("present.html");
    ASSERT_TRUE(ServicesTestEnvironment::WriteBytes(present.ToQString(), QByteArray("x")));
    EXPECT_TRUE(WaitForFileReadable(present));
    EXPECT_TRUE(m_boxes.empty());

    EXPECT_FALSE(WaitForFileReadable(Path("missing.html")));
    ASSERT_EQ(m_boxes.size(), 1u);
    EXPECT_EQ(m_boxes[0].text, QStringLiteral("No such file or directory"));

    // Released after two tries: waits, then succeeds.
    m_boxes.clear();
    g_xmlProbeCalls = 0;
    auto previous = xmlfile_detail::SetReadableProbe(&XmlProbeLockedTwice);
    EXPECT_TRUE(WaitForFileReadable(present, 5000));
    EXPECT_EQ(g_xmlProbeCalls, 3);
    EXPECT_TRUE(m_boxes.empty());

    // Never released: gives up once the bound is reached instead of hanging.
    g_xmlProbeCalls = 0;
    xmlfile_detail::SetReadableProbe(&XmlProbeAlwaysLocked);
    EXPECT_FALSE(WaitForFileReadable(present, 100));
    EXPECT_GE(g_xmlProbeCalls, 2);
    EXPECT_EQ(m_boxes.size(), 1u);
    xmlfile_detail::SetReadableProbe(previous);
}

TEST(XmlBoolSerialization, GuardRestoresOnEveryExit)
{
    auto render = [] {
        tinyxml2::XMLDocument doc;
        tinyxml2::XMLElement* e = doc.NewElement("e");
        e->SetAttribute("a", true);
        e->SetAttribute("b", false);
        doc.InsertEndChild(e);
        tinyxml2::XMLPrinter printer(nullptr, true);
        doc.Print(&printer);
        return std::string(printer.CStr());
    };
    const std::string normal = render();
    EXPECT_EQ(normal, "<e a=\"true\" b=\"false\"/>");
    {
        CScopedXmlBoolSerialization outer("1", "0");
        EXPECT_EQ(render(), "<e a=\"1\" b=\"0\"/>");
        try {
            CScopedXmlBoolSerialization inner("Yes", "No");
            EXPECT_EQ(render(), "<e a=\"Yes\" b=\"No\"/>");
            throw std::runtime_error("writer failed");
        } catch (const std::runtime_error&) {
        }
        EXPECT_EQ(render(), "<e a=\"1\" b=\"0\"/>");
        EXPECT_STREQ(CScopedXmlBoolSerialization::CurrentTrue(), "1");
    }
    EXPECT_EQ(render(), normal);
    EXPECT_STREQ(CScopedXmlBoolSerialization::CurrentFalse(), "false");
}

}  // namespace
