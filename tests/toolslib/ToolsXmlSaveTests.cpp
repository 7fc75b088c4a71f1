// What the tools library writes, as other readers of the same file read it.
#include "toolslib/ToolsXml.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>
#include <QXmlStreamReader>

#include <tinyxml2.h>

namespace {

// An arrangement's place on two lines: the report transform reads the file with a conforming reader,
// which takes a line break written as it is inside a value for a blank.
TEST(ToolsXmlSave, LineBreaksAndTabsInValuesComeBackInEveryReader)
{
    QTemporaryDir dir;
    const CString path(dir.filePath(QStringLiteral("Publishers.xml")));
    const char* value = "Hall\r\nRoom 2\tA & B <\"x\"> 'y'";
    tinyxml2::XMLDocument doc;
    tinyxml2::XMLElement* root = doc.NewElement("Arrangements");
    doc.InsertEndChild(root);
    tinyxml2::XMLElement* arrangement = doc.NewElement("Arrangement");
    root->InsertEndChild(arrangement);
    arrangement->SetAttribute("Location", value);
    arrangement->SetText("Line 1\nLine 2");
    CString reason;
    ASSERT_TRUE(ToolsLib::Xml::Save(path, doc, reason)) << reason.ToQString().toStdString();

    QFile file(path.ToQString());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    EXPECT_TRUE(bytes.contains("Location=\"Hall&#13;&#10;Room 2&#9;A &amp; B &lt;&quot;x&quot;&gt; &apos;y&apos;\""))
        << bytes.toStdString();
    EXPECT_TRUE(bytes.contains(">Line 1\nLine 2<")) << "text keeps its line break as it is";

    QXmlStreamReader reader(bytes);
    while (!reader.atEnd() && !(reader.isStartElement() && reader.name() == u"Arrangement"))
        reader.readNext();
    ASSERT_FALSE(reader.hasError()) << reader.errorString().toStdString();
    EXPECT_EQ(reader.attributes().value(QStringLiteral("Location")).toString(), QString::fromUtf8(value));

    tinyxml2::XMLDocument again;
    ASSERT_EQ(ToolsLib::Xml::Load(path, again, reason), ToolsLib::Xml::LoadResult::Loaded)
        << reason.ToQString().toStdString();
    EXPECT_STREQ(again.RootElement()->FirstChildElement("Arrangement")->Attribute("Location"), value);
}

// A value no XML document can hold is not written: the old file stays, and the reason names it.
TEST(ToolsXmlSave, AValueNoXmlDocumentCanHoldIsNotWritten)
{
    QTemporaryDir dir;
    const CString path(dir.filePath(QStringLiteral("Congregations.xml")));
    for (const char* value : {"Eas\x01side", "\x0B", "\xEF\xBF\xBE"}) {
        QFile old(path.ToQString());
        ASSERT_TRUE(old.open(QIODevice::WriteOnly | QIODevice::Truncate));
        old.write("<old/>");
        old.close();
        tinyxml2::XMLDocument doc;
        tinyxml2::XMLElement* root = doc.NewElement("Congregations");
        doc.InsertEndChild(root);
        root->InsertNewChildElement("Congregation")->SetAttribute("Name", value);
        CString reason;
        EXPECT_FALSE(ToolsLib::Xml::Save(path, doc, reason)) << value;
        EXPECT_TRUE(reason.ToQString().contains(QStringLiteral("which an XML document cannot hold"))) << reason.ToQString().toStdString();
        EXPECT_TRUE(reason.ToQString().contains(QStringLiteral("Congregation"))) << reason.ToQString().toStdString();
        ASSERT_TRUE(old.open(QIODevice::ReadOnly));
        EXPECT_EQ(old.readAll(), QByteArray("<old/>"));
        old.close();
    }
}

} // namespace
