/*
 * Checks the small helpers that append elements and attributes to an XML document, and the
 * record's methods that read text, numbers and booleans from an element. Writer tests build under
 * one root element and compare the compact print of the whole document. Reader tests parse a short
 * text into a second document and check the value, or the message of the exception. The texts for
 * true and false are a scoped setting shared by the writers, so the order and nesting of the scope
 * objects decide what is written.
 */
#include "midweek/data/ChristianLifeMinistryEntry.h"
#include "midweek/data/XmlElementHelpers.h"
#include "services/ServicesTestSupport.h"
#include "services/XmlFile.h"

#include <gtest/gtest.h>
#include <tinyxml2.h>

#include <cstdio>
#include <string>

namespace {

class XmlHelpersTest : public ::testing::Test
{
protected:
    XmlHelpersTest()
    {
        // The readers put the week's date into their error messages, so the expected texts need a
        // fixed date. The tests set no other field of the record.
        week.WeekDate = COleDateTime(2025, 1, 6, 0, 0, 0);
        // The new element belongs to the document but is not part of its tree until it is
        // inserted, and without that step Print would show nothing.
        root = doc.NewElement("Week");
        doc.InsertEndChild(root);
    }

    // The returned element belongs to the shared parsed document, so it is valid only until the
    // next call of this helper.
    const tinyxml2::XMLElement* Parse(const char* xml)
    {
        parsed.Clear();
        EXPECT_EQ(parsed.Parse(xml), tinyxml2::XML_SUCCESS) << xml;
        return parsed.RootElement();
    }

    // Uses the same resource text and date format as the readers, so a comparison covers the whole
    // message and not just the code.
    CString ExpectedMessage(UINT id, const char* code) const
    {
        CString message;
        message.Format(id, week.WeekDate.Format(VAR_DATEVALUEONLY), CString(code));
        return message;
    }

    ServicesTestEnvironment env;
    CChristianLifeMinistryEntry week;
    tinyxml2::XMLDocument doc;
    tinyxml2::XMLDocument parsed;
    tinyxml2::XMLElement* root = nullptr;
};

// Compact mode leaves out line breaks and indentation, which lets the tests compare with a
// one-line literal.
std::string Print(const tinyxml2::XMLDocument& doc)
{
    tinyxml2::XMLPrinter printer(nullptr, true);
    doc.Print(&printer);
    return printer.CStr();
}

}  // namespace

TEST_F(XmlHelpersTest, WritersAppendInOrderWithTheCurrentBooleanTexts)
{
    {
        CScopedXmlBoolSerialization digits("1", "0");
        AddIntElement(doc, root, "A", -42);
        AddBoolElement(doc, root, "B", true);
        AddBoolElement(doc, root, "C", false);
        {
            // The inner scope changes the texts for D and E only. When it ends the outer pair is
            // back, so F is written as 1 again.
            CScopedXmlBoolSerialization words("true", "false");
            AddBoolElement(doc, root, "D", true);
            AddBoolElement(doc, root, "E", false);
        }
        AddBoolElement(doc, root, "F", true);
        // An empty string still gives the element a text child, so it prints as <G></G>. H has no
        // child and prints in the short form.
        AddTextElement(doc, root, "G", CString());
        tinyxml2::XMLElement* child = AddChildElement(doc, root, "H");
        child->SetAttribute("x", 1);
        // Written as a subtraction because 2147483648 does not fit in an int, so the smallest
        // value cannot be a plain negated literal.
        SetIntAttribute(child, "min", -2147483647 - 1);
        SetIntAttribute(child, "max", 2147483647);
        SetBoolAttribute(child, "on", true);
        // A scope takes effect from its declaration, not for the whole block: "on" was set before
        // it and stays 1, while "off" becomes false.
        CScopedXmlBoolSerialization words("true", "false");
        SetBoolAttribute(child, "off", false);
    }
    EXPECT_EQ(Print(doc), "<Week><A>-42</A><B>1</B><C>0</C><D>true</D><E>false</E><F>1</F><G></G>"
                          "<H x=\"1\" min=\"-2147483648\" max=\"2147483647\" on=\"1\" off=\"false\"/></Week>");
}

// Element names may come from a buffer the caller reuses or frees (a name made for one call): each
// element keeps the name it was given, also past the number of names the process keeps once.
TEST_F(XmlHelpersTest, ElementsKeepTheirNamesWhateverBufferTheyCameFrom)
{
    // One buffer serves four names and is overwritten once more before printing. A helper that
    // kept the pointer would show "Overwritten" for all of them.
    char reused[16];
    for (const char* name : {"Item1", "Item2", "Item1A", "Item2"}) {
        std::snprintf(reused, sizeof reused, "%s", name);
        AddChildElement(doc, root, reused);
    }
    {
        // Built at run time and destroyed at the end of the block, so the element must hold the
        // name by itself when the document is printed.
        std::string temporary = "Made";
        temporary += "ForOneCall";
        AddTextElement(doc, root, temporary.c_str(), CString(u"x"));
    }
    std::snprintf(reused, sizeof reused, "%s", "Overwritten");
    EXPECT_EQ(Print(doc), "<Week><Item1/><Item2/><Item1A/><Item2/><MadeForOneCall>x</MadeForOneCall></Week>");

    tinyxml2::XMLDocument many;
    // With a null parent the helper creates the element without attaching it, so the next line has
    // to insert it as the root.
    tinyxml2::XMLElement* top = AddChildElement(many, nullptr, "Many");
    many.InsertEndChild(top);
    for (int i = 0; i < 6000; ++i) {
        const std::string name = "N" + std::to_string(i);
        AddIntElement(many, top, name.c_str(), i);
    }
    // Serves as the position during the walk and as the total after it, so a lost element and a
    // wrong order both show up.
    int i = 0;
    for (const tinyxml2::XMLElement* e = top->FirstChildElement(); e; e = e->NextSiblingElement(), ++i) {
        ASSERT_EQ(std::string(e->Name()), "N" + std::to_string(i));
        ASSERT_EQ(e->IntText(-1), i);
    }
    EXPECT_EQ(i, 6000);
}

TEST_F(XmlHelpersTest, TextRoundTripsNonAsciiAsUtf8)
{
    // Mixes several scripts with characters that XML must escape. The element's own text holds
    // them plainly; escaping happens on printing and is undone by the parse.
    const CString text(u"Ærø – Ελληνικά – 日本語 <&>");
    AddTextElement(doc, root, "T", text);
    EXPECT_STREQ(root->FirstChildElement("T")->GetText(), "Ærø – Ελληνικά – 日本語 <&>");
    tinyxml2::XMLPrinter printer;
    doc.Print(&printer);
    const tinyxml2::XMLElement* back = Parse(printer.CStr());
    EXPECT_EQ(week.ReadTextElement(back, "T", false), text);
}

TEST_F(XmlHelpersTest, ElementFromAnotherDocumentIsReturnedButNotAppended)
{
    // An XML node can be linked only into the document that created it. The helper takes a parent
    // from elsewhere without failing: it still returns the new element but leaves the foreign
    // parent as it was.
    tinyxml2::XMLDocument other;
    tinyxml2::XMLElement* foreignParent = other.NewElement("Other");
    other.InsertEndChild(foreignParent);
    tinyxml2::XMLElement* made = AddTextElement(doc, foreignParent, "X", CString(u"x"));
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(foreignParent->FirstChildElement("X"), nullptr);
}

TEST_F(XmlHelpersTest, ReadIntElementAcceptsNonNegativeDecimalAndHex)
{
    const tinyxml2::XMLElement* e = Parse("<W><A>12</A><B>0x0C</B><C> 7</C><Z>0</Z></W>");
    for (const char* name : {"A", "B"})
    {
        // A negative start value cannot be mistaken for a result, since the reader refuses
        // negative numbers.
        int value = -5;
        week.ReadIntElement(e, name, value);
        EXPECT_EQ(value, 12) << name;
    }
    int value = -5;
    // Leading white space before the digits is accepted, and the next read shows that 0 is a valid
    // value and not an error.
    week.ReadIntElement(e, "C", value);
    EXPECT_EQ(value, 7);
    week.ReadIntElement(e, "Z", value);
    EXPECT_EQ(value, 0);
}

TEST_F(XmlHelpersTest, ReadErrorsNameTheWeekAndTheElement)
{
    struct Case
    {
        const char* xml;
        const char* name;
        bool isBool;
        const char* code;
    };
    // The code tells the failures apart. A missing element gives its name alone, and names are
    // case sensitive, so songopen counts as missing. Text that cannot be converted adds the
    // query's name, and a negative number also adds its value. A comment before the digits makes
    // the number unreadable, although ReadTextElement skips such a comment.
    const Case cases[] = {
        {"<W><SongOpen>-1</SongOpen></W>", "SongOpen", false, "SongOpen (QueryIntText value -1)"},
        {"<W><SongOpen>abc</SongOpen></W>", "SongOpen", false, "SongOpen (QueryIntText)"},
        {"<W><SongOpen></SongOpen></W>", "SongOpen", false, "SongOpen (QueryIntText)"},
        {"<W><SongOpen><!--c-->12</SongOpen></W>", "SongOpen", false, "SongOpen (QueryIntText)"},
        {"<W><songopen>1</songopen></W>", "SongOpen", false, "SongOpen"},
        {"<W><CustomSongEnd>yes</CustomSongEnd></W>", "CustomSongEnd", true, "CustomSongEnd (QueryBoolText)"},
        {"<W><CustomSongEnd><!--c-->1</CustomSongEnd></W>", "CustomSongEnd", true, "CustomSongEnd (QueryBoolText)"},
        {"<W/>", "CustomSongEnd", true, "CustomSongEnd"},
    };
    for (const Case& c : cases)
    {
        const tinyxml2::XMLElement* e = Parse(c.xml);
        // Marker values that must survive: a failed read throws before it changes the caller's
        // variable.
        int number = 99;
        bool flag = true;
        try
        {
            if (c.isBool)
                week.ReadBoolElement(e, c.name, flag);
            else
                week.ReadIntElement(e, c.name, number);
            ADD_FAILURE() << "no error for " << c.xml;
        }
        catch (const CChristianLifeMinistryEntryException& error)
        {
            EXPECT_EQ(error.m_strMessage, ExpectedMessage(932, c.code)) << c.xml;
            EXPECT_EQ(error.ErrorText(), error.m_strMessage.ToQString());
        }
        EXPECT_EQ(number, 99) << c.xml;
        EXPECT_TRUE(flag) << c.xml;
    }
}

TEST_F(XmlHelpersTest, MessagesCarryTheWeekDateAndTheEnglishTexts)
{
    try
    {
        week.ReadTextElement(Parse("<W/>"), "Chairman", true);
        FAIL();
    }
    catch (const CChristianLifeMinistryEntryException& error)
    {
        // Spelled out in full instead of built from the resource, so that a change of the message
        // text itself is noticed. The last argument selects it: true gives the assignment message,
        // false the workbook message checked below.
        const CString expected = CString(u"Error reading assignment information!\n\n\tWeek date: ") +
                                 week.WeekDate.Format(VAR_DATEVALUEONLY) +
                                 CString(u"\n\tError code: Chairman\n\nPlease contact the software author.");
        EXPECT_EQ(error.m_strMessage, expected);
        // The expected text uses the same date call as the message, so an empty date would match
        // on both sides without being noticed. This check and the next rule that out.
        EXPECT_FALSE(week.WeekDate.Format(VAR_DATEVALUEONLY).IsEmpty());
        EXPECT_NE(error.m_strMessage.Find(week.WeekDate.Format(VAR_DATEVALUEONLY)), -1);
    }
    try
    {
        week.ReadTextElement(Parse("<W/>"), "Chairman", false);
        FAIL();
    }
    catch (const CChristianLifeMinistryEntryException& error)
    {
        EXPECT_EQ(error.m_strMessage.Find(CString(u"Error reading meeting workbook information!")), 0);
    }
    try
    {
        // This message has a place for the date only, so the name passed in does not appear in the
        // text.
        week.ThrowWorkbookError("ignored", CString(), 931);
    }
    catch (const CChristianLifeMinistryEntryException& error)
    {
        EXPECT_EQ(error.m_strMessage, CString(u"No meeting work information found for date: ") +
                                          week.WeekDate.Format(VAR_DATEVALUEONLY));
    }
}

TEST_F(XmlHelpersTest, ReadBoolElementAcceptsBothWrittenForms)
{
    // Covers digits and words in several letter cases. A number other than 0, such as the 7 in f,
    // counts as true.
    const tinyxml2::XMLElement* e =
        Parse("<W><a>1</a><b>True</b><c>TRUE</c><d>0</d><e>false</e><f>7</f><g>FALSE</g><h>true</h></W>");
    const std::pair<const char*, bool> expected[] = {{"a", true},  {"b", true},  {"c", true},  {"d", false},
                                                     {"e", false}, {"f", true},  {"g", false}, {"h", true}};
    for (const auto& [name, result] : expected)
    {
        // Starts from the opposite of the expected result, so a read that left the variable alone
        // would fail.
        bool value = !result;
        week.ReadBoolElement(e, name, value);
        EXPECT_EQ(value, result) << name;
    }
}

TEST_F(XmlHelpersTest, TextSkipsALeadingCommentAndNullParentIsQuiet)
{
    const tinyxml2::XMLElement* e = Parse("<W><T><!--note-->Text</T><E/></W>");
    EXPECT_EQ(week.ReadTextElement(e, "T", false), CString(u"Text"));
    // An element that is present but empty gives an empty string. Only a missing element raises an
    // error.
    EXPECT_EQ(week.ReadTextElement(e, "E", false), CString());

    int number = 3;
    bool flag = true;
    // A null parent is not an error even with the name of an absent element: text comes back
    // empty, and numbers and flags keep the caller's values. A caller can thus pass on the result
    // of a failed lookup of an optional parent.
    EXPECT_EQ(week.ReadTextElement(nullptr, "Missing", true), CString());
    week.ReadIntElement(nullptr, "Missing", number);
    week.ReadBoolElement(nullptr, "Missing", flag);
    EXPECT_EQ(number, 3);
    EXPECT_TRUE(flag);
}
