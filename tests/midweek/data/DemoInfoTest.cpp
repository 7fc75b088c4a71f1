/*
 * Exercises a set of three demonstration slots in memory, in its CArchive byte form and in two XML
 * forms. The archive tests build byte streams by hand, compare stored output with them byte for
 * byte, and also feed the loader input with too few slots, short arrays or wrong class tags. A new
 * set has null slots, so tests that need items call CreateItems first, while loading creates items
 * from the stream. The XML test first loads a program language and a different group language,
 * because the written names depend on which one is used.
 */
#include "support/ArchiveTestSupport.h"
#include "WeekRecordBytes.h"
#include "midweek/data/ChristianLifeMinistryEntry.h"
#include "midweek/data/DemoInfo.h"
#include "midweek/data/ReportXmlDetail.h"
#include "services/HalvornApp.h"
#include "services/Languages.h"
#include "services/ServicesTestSupport.h"

#include <gtest/gtest.h>
#include <tinyxml2.h>

using archive_test::Load;
using archive_test::Store;
using week_bytes::ByteWriter;

namespace {

// One CDemoItem's own form: kind, participant count, prefix, names, types.
void AppendDemoItemBody(ByteWriter& w, uint16_t kind, uint16_t count, const QString& prefix, const QStringList& names,
                        const QStringList& types)
{
    // The arrays are written at the length given, so a caller can also describe an item with two
    // names and no types.
    w.U16(kind).U16(count).Text(prefix).TextArray(names).TextArray(types);
}

// Four entries match the array size that CreateItems gives each item; an empty list here would
// describe different bytes.
const QStringList kFourEmpty = {QString(), QString(), QString(), QString()};

}  // namespace

TEST(DemoInfo, NewSetHasThreeEmptySlotsAndCreateItemsFillsThem)
{
    // Count is a separate number and not the size of Items: it starts at 0 although the three
    // slots already exist.
    CDemoInfo demos;
    EXPECT_EQ(demos.Count, 0);
    ASSERT_EQ(demos.Items.GetSize(), 3);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(demos.GetItem(i), nullptr);
    demos.CreateItems();
    for (int i = 0; i < 3; ++i) {
        // A fatal assertion, because the lines below dereference the item.
        ASSERT_NE(demos.GetItem(i), nullptr);
        EXPECT_EQ(demos.GetItem(i)->Kind, 0);
        EXPECT_EQ(demos.GetItem(i)->ParticipantCount, 0);
        EXPECT_EQ(demos.GetItem(i)->ParticipantNames.GetSize(), 4);
        EXPECT_EQ(demos.GetItem(i)->ParticipantTypes.GetSize(), 4);
    }
}

// The checks run in a fixed order. A slot index of 3 throws even on an empty set, a null slot then
// ends the call, and only after that is the participant index checked. So participant 9 passes on
// the empty set, while 4 throws once the item exists.
TEST(DemoInfo, SettersCheckIndexesAndSkipEmptySlots)
{
    CDemoInfo empty;
    // An empty slot is skipped without complaint.
    EXPECT_NO_THROW(empty.SetParticipantName(0, 9, CString(u"x")));
    EXPECT_NO_THROW(empty.SetItemPrefix(2, CString(u"x")));
    EXPECT_THROW(empty.SetItemPrefix(3, CString(u"x")), CInvalidArgException);

    CDemoInfo demos;
    demos.CreateItems();
    demos.SetParticipantName(1, 3, CString(u"Anna"));
    demos.SetParticipantType(1, 0, CString(u"Householder"));
    demos.SetItemPrefix(2, CString(u"Scene"));
    EXPECT_EQ(demos.GetItem(1)->ParticipantNames[3], CString(u"Anna"));
    EXPECT_EQ(demos.GetItem(1)->ParticipantTypes[0], CString(u"Householder"));
    EXPECT_EQ(demos.GetItem(2)->Prefix, CString(u"Scene"));
    // Valid participant indexes are 0 to 3, so 4 and -1 lie just outside either end. The last call
    // has a bad slot index instead.
    EXPECT_THROW(demos.SetParticipantName(0, 4, CString(u"x")), CInvalidArgException);
    EXPECT_THROW(demos.SetParticipantType(0, -1, CString(u"x")), CInvalidArgException);
    EXPECT_THROW(demos.SetParticipantName(-1, 0, CString(u"x")), CInvalidArgException);
}

TEST(DemoInfo, AssignmentCopiesIntoExistingItems)
{
    CDemoInfo source;
    source.CreateItems();
    source.Count = 2;
    source.GetItem(0)->Kind = 1;
    source.GetItem(0)->ParticipantCount = 2;
    source.SetParticipantName(0, 1, CString(u"Ben"));
    source.SetItemPrefix(1, CString(u"Pre"));

    CDemoInfo target;
    target.CreateItems();
    // Kept to prove that assignment copies fields into the existing item. Code holding a pointer
    // from GetItem sees the same object afterwards.
    CDemoItem* before = target.GetItem(0);
    target = source;
    EXPECT_EQ(target.GetItem(0), before);
    EXPECT_EQ(target.Count, 2);
    EXPECT_EQ(target.GetItem(0)->Kind, 1);
    EXPECT_EQ(target.GetItem(0)->ParticipantCount, 2);
    EXPECT_EQ(target.GetItem(0)->ParticipantNames[1], CString(u"Ben"));
    EXPECT_EQ(target.GetItem(1)->Prefix, CString(u"Pre"));

    // Empty target slots are skipped; self-assignment changes nothing.
    CDemoInfo bare;
    // Count is copied even where no slot can receive an item, so a Count of 2 does not promise
    // that slots 0 and 1 are filled.
    bare = source;
    EXPECT_EQ(bare.Count, 2);
    EXPECT_EQ(bare.GetItem(0), nullptr);
    // Both names refer to one object. An assignment that cleared its target before copying would
    // lose the participant name checked below.
    const CDemoInfo& same = target;
    target = same;
    EXPECT_EQ(target.GetItem(0)->ParticipantNames[1], CString(u"Ben"));
}

TEST(DemoInfo, StoresAllThreeItemsWithTheClassNameOnce)
{
    CDemoInfo demos;
    demos.CreateItems();
    // Count stays below the number of slots to show that all three items are stored regardless of
    // it.
    demos.Count = 1;
    demos.GetItem(0)->Kind = 2;
    demos.GetItem(0)->ParticipantCount = 1;
    demos.SetParticipantName(0, 0, CString(u"Zoe"));
    demos.SetParticipantType(0, 0, CString(u"Self"));
    demos.SetItemPrefix(0, CString(u"P"));

    ByteWriter w;
    // The first number is the Count field and the second the number of slots, so 1 and 3 stand
    // side by side.
    w.U16(1).Count(3);
    // The first item brings the class name and schema 1. The class takes index 1 in the archive's
    // table, and later items refer to that index instead of repeating the name.
    w.NewClassTag(1, "CDemoItem");
    AppendDemoItemBody(w, 2, 1, QStringLiteral("P"), {QStringLiteral("Zoe"), {}, {}, {}},
                       {QStringLiteral("Self"), {}, {}, {}});
    w.ClassIndexTag(1);
    AppendDemoItemBody(w, 0, 0, QString(), kFourEmpty, kFourEmpty);
    w.ClassIndexTag(1);
    AppendDemoItemBody(w, 0, 0, QString(), kFourEmpty, kFourEmpty);

    // Comparing hex text makes a mismatch readable in the test output.
    EXPECT_EQ(Store([&](CArchive& ar) { demos.Serialize(ar); }).toHex(), w.Bytes().toHex());

    // CreateItems is not called here, so the items found after loading were made by Serialize.
    CDemoInfo loaded;
    Load(w.Bytes(), [&](CArchive& ar) { loaded.Serialize(ar); });
    EXPECT_EQ(loaded.Count, 1);
    ASSERT_NE(loaded.GetItem(2), nullptr);
    EXPECT_EQ(loaded.GetItem(0)->Kind, 2);
    EXPECT_EQ(loaded.GetItem(0)->ParticipantNames[0], CString(u"Zoe"));
    EXPECT_EQ(loaded.GetItem(0)->ParticipantTypes[0], CString(u"Self"));
    EXPECT_EQ(loaded.GetItem(0)->Prefix, CString(u"P"));
}

TEST(DemoInfo, LoadingKeepsEmptySlotsAndRepairsSizes)
{
    // Two slots only, the second empty, and an item with two participants: the set still has
    // three slots and the item four participants.
    ByteWriter w;
    // The stored Count of 9 exceeds the three slots and is loaded as 3.
    w.U16(9).Count(2);
    w.NewClassTag(1, "CDemoItem");
    AppendDemoItemBody(w, 0, 1, QString(), {QStringLiteral("A"), QStringLiteral("B")}, {});
    // A zero tag is the archive's form of a null object. Slot 1 is therefore stored as empty,
    // while slot 2 does not occur in the data at all.
    w.U16(0);
    CDemoInfo loaded;
    Load(w.Bytes(), [&](CArchive& ar) { loaded.Serialize(ar); });
    EXPECT_EQ(loaded.Count, 3);
    ASSERT_EQ(loaded.Items.GetSize(), 3);
    ASSERT_NE(loaded.GetItem(0), nullptr);
    EXPECT_EQ(loaded.GetItem(0)->ParticipantNames.GetSize(), 4);
    EXPECT_EQ(loaded.GetItem(0)->ParticipantNames[1], CString(u"B"));
    EXPECT_EQ(loaded.GetItem(0)->ParticipantTypes.GetSize(), 4);
    EXPECT_EQ(loaded.GetItem(1), nullptr);
    EXPECT_EQ(loaded.GetItem(2), nullptr);
}

TEST(DemoInfo, RefusesForeignClassesAndSharedItems)
{
    struct Case
    {
        const char* name;
        QByteArray bytes;
        int cause;
    };
    std::vector<Case> cases;
    {
        ByteWriter w;
        // The tag is well formed but names a class that is not a CDemoItem, so the class check has
        // to refuse it.
        w.U16(1).Count(1).NewClassTag(1, "CDemoInfo").U16(0).Count(0);
        cases.push_back({"another serial class", w.Bytes(), CArchiveException::badClass});
    }
    {
        ByteWriter w;
        // Same class name, but schema 2 where items are stored with schema 1.
        w.U16(1).Count(1).NewClassTag(2, "CDemoItem");
        AppendDemoItemBody(w, 0, 0, QString(), kFourEmpty, kFourEmpty);
        cases.push_back({"another schema", w.Bytes(), CArchiveException::badSchema});
    }
    {
        // Slot 2 points back at the object of slot 1 (class index 1, object index 2).
        ByteWriter w;
        w.U16(1).Count(2).NewClassTag(1, "CDemoItem");
        AppendDemoItemBody(w, 0, 0, QString(), kFourEmpty, kFourEmpty);
        // A plain tag without the class bit refers to an object already loaded. Accepting it would
        // make two slots share one item, and a setter on one slot would change the other.
        w.U16(2);
        cases.push_back({"back-reference", w.Bytes(), CArchiveException::badIndex});
    }
    {
        ByteWriter w;
        // 0xFFFE is the largest count in the short form, as 0xFFFF announces a wider one. No items
        // follow, so loading must end with an end-of-file error.
        w.U16(1).Count(0xFFFE);
        cases.push_back({"count beyond the data", w.Bytes(), CArchiveException::endOfFile});
    }
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CDemoInfo loaded;
        // EXPECT_THROW would check only the type, and these cases differ only in their cause.
        try {
            Load(c.bytes, [&](CArchive& ar) { loaded.Serialize(ar); });
            ADD_FAILURE() << "no error";
        } catch (const CArchiveException& e) {
            EXPECT_EQ(e.m_cause, c.cause);
        }
    }
}

// Both XML forms name a demonstration's kind in the program language, whatever the group's language.
TEST(DemoInfo, KindNamesComeFromTheProgramLanguage)
{
    struct Case
    {
        const char* name;
        int programLanguage;
        int groupLanguage;  // LANGUAGE_ENGLISH or a labels-file language
        const char16_t* expected;
    };
    constexpr int kHaitianCreole = 16;  // kept as a labels file
    constexpr int kGerman = 1;          // has a resource pack
    // The first two cases pair a foreign program with an English group and the third swaps the
    // roles, so a writer that followed the group's language would be caught.
    const Case cases[] = {
        {"labels-file program, English group", kHaitianCreole, LANGUAGE_ENGLISH, u"Entèvyou"},
        {"pack program, English group", kGerman, LANGUAGE_ENGLISH, u"Gespräch"},
        {"English program, labels-file group", LANGUAGE_ENGLISH, kHaitianCreole, u"Interview"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Built anew for each case, so languages loaded by one case cannot affect the next.
        ServicesTestEnvironment env(ServicesTestEnvironment::Fixture("language-files"));
        CHalvornApp& app = env.App();
        app.InitLanguageTables();
        app.LoadLanguageResources(c.programLanguage);
        app.LoadLanguageLabels(app.m_mapProgramLabels, c.programLanguage, false);
        SetForeignGroupLanguage(GetLanguageGroupCommand(c.groupLanguage));
        // If the group language did not take hold, both languages could agree and the checks below
        // would prove nothing.
        ASSERT_EQ(app.LoadActiveGroupLanguage(), c.groupLanguage);

        CDemoInfo demos;
        demos.CreateItems();
        demos.Count = 1;
        demos.GetItem(0)->Kind = 1;
        demos.GetItem(0)->ParticipantCount = 1;
        tinyxml2::XMLDocument document;
        tinyxml2::XMLElement* root = document.NewElement("Root");
        document.InsertEndChild(root);
        // Both writers append to the same root under different element names. The kind's name is
        // in the Type attribute of one form and in Description of the other.
        WriteDemoInfoXml(document, root, demos);
        history_xml::WriteDemoItems(document, root, demos);
        const CString expected(c.expected);
        EXPECT_EQ(CString::FromUtf8(root->FirstChildElement("DemoInfo")->FirstChildElement("Demo")->Attribute("Type")),
                  expected);
        EXPECT_EQ(CString::FromUtf8(
                      root->FirstChildElement("DemoItems")->FirstChildElement("Demo")->Attribute("Description")),
                  expected);
    }
}
