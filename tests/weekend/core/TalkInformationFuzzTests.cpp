// Damaged talk information files, a bounded and seeded loop: a file the library refuses stays as it
// was; one it takes is saved with every talk it held, each value and attribute as it was read, the
// stored talk as stored, and the saved file takes the next store with the same talks.
// Long runs and their figures: README.md in this folder.
#include "databases/core/PublicTalkTitles.h"
#include "toolslib/ToolsTalkInformation.h"
#include "toolslib/ToolsXml.h"

#include "support/Mutations.h"
#include "weekend/core/WeekendTestSupport.h"

#include <gtest/gtest.h>
#include <tinyxml2.h>

#include <algorithm>
#include <string>
#include <vector>

namespace talk_information_fuzz_test {

// One talk element as the reader takes it, with the names of the attributes it holds.
std::string Described(const tinyxml2::XMLElement* talk)
{
    const ToolsLib::TalkInformation info = ToolsLib::ReadTalkInformation(talk);
    const auto date = [](const COleDateTime& d) {
        return d.GetStatus() == COleDateTime::valid ? d.Format(u"%Y-%m-%d").ToQString().toStdString() : std::string("-");
    };
    std::string text = std::to_string(info.number) + (info.excluded ? " excluded " : " open ") + date(info.excludedFrom)
                       + " [" + info.note.ToQString().toStdString() + "] " + std::to_string(info.timesHeard) + " "
                       + (info.hasLastHeard ? date(info.lastHeard) : std::string("never")) + " {";
    for (const tinyxml2::XMLAttribute* a = talk->FirstAttribute(); a; a = a->Next())
        text += std::string(" ") + a->Name();
    return text + " }";
}

// Every talk of every language in document order, "lang: talk"; throws Xml::BadValue as the reader does.
std::vector<std::string> Talks(const tinyxml2::XMLDocument& document)
{
    std::vector<std::string> talks;
    const tinyxml2::XMLElement* root = document.FirstChildElement("PublicTalkTitles");
    for (const tinyxml2::XMLElement* group = root ? root->FirstChildElement() : nullptr; group;
         group = group->NextSiblingElement())
        for (const tinyxml2::XMLElement* talk = group->FirstChildElement("PublicTalk"); talk;
             talk = talk->NextSiblingElement("PublicTalk"))
            talks.push_back(std::string(group->Name()) + ": " + Described(talk));
    return talks;
}

// The index in Talks of the talk a store of number 7 in "eng" changes, or -1 when it adds one.
int StoredIndex(const tinyxml2::XMLDocument& document)
{
    int index = 0;
    const tinyxml2::XMLElement* root = document.FirstChildElement("PublicTalkTitles");
    for (const tinyxml2::XMLElement* group = root ? root->FirstChildElement() : nullptr; group;
         group = group->NextSiblingElement()) {
        const bool eng = std::string(group->Name()) == "eng" && group == root->FirstChildElement("eng");
        for (const tinyxml2::XMLElement* talk = group->FirstChildElement("PublicTalk"); talk;
             talk = talk->NextSiblingElement("PublicTalk"), ++index)
            if (eng && ToolsLib::Xml::IntAttr(talk, "Number", -1) == 7)
                return index;
    }
    return -1;
}

TEST(TalkInformationFuzz, AFileTakenKeepsEveryValueAndOneRefusedIsLeftAlone)
{
    WeekendFiles files;
    files.WriteTitles("ENG", "<PublicTalk Number=\"7\" CategoryId=\"BG\">Mercy</PublicTalk>");
    ToolsLib::CToolsLibrary& library = files.LibraryWithLocal(0);
    const CString info = GetPublicTalksInfoPath();
    const QByteArray sample =
        "\xEF\xBB\xBF<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<PublicTalkTitles>\r\n<eng>\r\n"
        "<PublicTalk Number=\"3\" Excluded=\"true\" ExcludedFromDate=\"2024-02-03\" Note=\"a &amp; b&#10;c\" "
        "TimesHeard=\"4\" LastHeard=\"1900-01-01\"/>\r\n"
        "<PublicTalk Number=\"7\" Excluded=\"false\" ExcludedFromDate=\"\" Note=\"\" TimesHeard=\"0\" "
        "LastHeard=\"2023-06-04T00:00:00\"/>\r\n"
        "<PublicTalk Number=\"12\" Excluded=\"1\" TimesHeard=\" 2 \"/>\r\n</eng>\r\n"
        "<deu>\r\n<PublicTalk Number=\"7\" Excluded=\"False\" Note=\"Gnade\" LastHeard=\"2022-01-09\"/>\r\n</deu>\r\n"
        "</PublicTalkTitles>\r\n";
    const COleDateTime storedFrom(2025, 3, 2, 0, 0, 0);
    const std::string stored = "eng: 7 excluded 2025-03-02 [stored] 5 never";
    test_support::Mutator mutator(test_support::FuzzSeed(20261218));
    const int inputs = test_support::FuzzInputs(400);
    int taken = 0;
    for (int i = 0; i < inputs; ++i) {
        const QByteArray bytes = i == 0 ? sample : mutator.Mutate(sample);
        files.Write(QStringLiteral("HLVN_PublicTalks_Info.xml"), bytes);
        const auto failure = [&] { return "case " + std::to_string(i) + ": " + bytes.toStdString(); };
        const HRESULT result = library.UpdateTalkInformation(info, 7, u"eng", true, storedFrom, u"stored", 5, NoTalkDate());
        const QByteArray saved = ServicesTestEnvironment::ReadBytes(info.ToQString());
        if (FAILED(result)) {
            ASSERT_EQ(saved, bytes) << failure();
            continue;
        }
        ++taken;
        tinyxml2::XMLDocument before, after;
        ASSERT_EQ(before.Parse(bytes.constData(), static_cast<std::size_t>(bytes.size())), tinyxml2::XML_SUCCESS) << failure();
        ASSERT_EQ(after.Parse(saved.constData(), static_cast<std::size_t>(saved.size())), tinyxml2::XML_SUCCESS) << failure();
        // Only a talk information file is stored into, and it stays one document of that root.
        ASSERT_TRUE(!before.RootElement() || std::string(before.RootElement()->Name()) == "PublicTalkTitles") << failure();
        ASSERT_EQ(std::string(after.RootElement()->Name()), "PublicTalkTitles") << failure();
        const auto elements = [](const tinyxml2::XMLDocument& d) {
            int n = 0;
            for (const tinyxml2::XMLElement* e = d.FirstChildElement(); e; e = e->NextSiblingElement())
                ++n;
            return n;
        };
        ASSERT_EQ(elements(after), std::max(1, elements(before))) << failure() << "\nsaved: " << saved.toStdString();
        std::vector<std::string> expected, found;
        try {
            expected = Talks(before);
            found = Talks(after);
        } catch (const ToolsLib::Xml::BadValue& bad) {
            FAIL() << failure() << "\nwas taken, or saved, with " << bad.Text().toStdString() << "\nsaved: " << saved.toStdString();
        }
        const int index = StoredIndex(before);
        if (index >= 0) {
            ASSERT_LT(static_cast<std::size_t>(index), found.size()) << failure();
            expected[static_cast<std::size_t>(index)] = found[static_cast<std::size_t>(index)];
            EXPECT_EQ(found[static_cast<std::size_t>(index)].rfind(stored, 0), 0u) << failure();
        } else {
            // Added to the first "eng" group (after its talks) or a new one at the end.
            const auto at = std::find_if(found.begin(), found.end(), [&](const std::string& t) { return t.rfind(stored, 0) == 0; });
            ASSERT_NE(at, found.end()) << failure() << "\nsaved: " << saved.toStdString();
            found.erase(at);
        }
        ASSERT_EQ(found, expected) << failure() << "\nsaved: " << saved.toStdString();
        // What was saved is a file the program reads and stores into again.
        PublicTalkTitles titles;
        titles.Load(true, false);
        ASSERT_TRUE(titles.InfoError().IsEmpty()) << failure() << "\n" << titles.InfoError().ToQString().toStdString();
        ASSERT_TRUE(SUCCEEDED(library.UpdateTalkInformation(info, 7, u"eng", true, storedFrom, u"stored", 5, NoTalkDate())))
            << failure() << "\nsaved: " << saved.toStdString();
        // The same talks again (the layout may differ: a text the first save dropped ends its compact form).
        const QByteArray second = ServicesTestEnvironment::ReadBytes(info.ToQString());
        tinyxml2::XMLDocument again;
        ASSERT_EQ(again.Parse(second.constData(), static_cast<std::size_t>(second.size())), tinyxml2::XML_SUCCESS) << failure();
        ASSERT_EQ(Talks(again), Talks(after)) << failure() << ": a second store changed the talks";
    }
    EXPECT_GE(taken, inputs / 100) << "the loop should reach the writer";
}

}  // namespace talk_information_fuzz_test
