/*
 * Checks what start-up does with a publisher database of an older version: it may ask how to split
 * the old student assignment, moves the custom types and the remembered role names from the
 * profile into the database, and saves it as version 5. A test writes an XML file, opens it
 * through a new library that it also hands to the application, fills the profile and runs the
 * steps. Their order matters: UpgradePublisherDatabase, PushCustomAssignments, PushRoleNames, each
 * going by the version it finds. Opening the file again shows what was stored rather than what is
 * in memory.
 */
#include "services/HalvornApp.h"
#include "services/ServicesTestSupport.h"
#include "toolslib/ToolsLibrary.h"

#include "platform/com/ComError.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

namespace {

using ToolsLib::CToolsLibrary;
using ToolsLib::PublisherPtr;

// 1024, the bit the Entry elements in the test files name: a publisher who holds it has numbered
// custom types, one for each Entry.
constexpr unsigned kNumbered = 0x400;

class StartupPushesTest : public ::testing::Test
{
protected:
    // A publisher database of the given version: Al holds custom types 1 and 2, Bo nothing yet.
    void OpenDatabase(int version)
    {
        QFile file(Path());
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        // The XML is written by hand so that a test can choose the version without going through
        // the library. 1024 is kNumbered, so Al starts with mask 0x400 and Bo with 0.
        file.write(QStringLiteral("<PublisherDatabase Version=\"%1\">"
                                  "<Publisher Name=\"Al\" Assignments=\"1024\"><Entry Bit=\"1024\" Number=\"1\"/>"
                                  "<Entry Bit=\"1024\" Number=\"2\"/></Publisher>"
                                  "<Publisher Name=\"Bo\"/></PublisherDatabase>")
                       .arg(version)
                       .toUtf8());
        file.close();
        // A new library opens the file after it is closed, so a second call in one test starts
        // from the file just written and drops what the earlier library held.
        m_library = std::make_shared<CToolsLibrary>();
        m_library->SetLogFile(CString(m_dir.path() + QStringLiteral("/tools.log")));
        ASSERT_EQ(m_library->OpenPublisherDatabase(CString(Path())), S_OK);
        App().m_pToolsLibrary = m_library;
    }
    QString Path() const { return m_dir.path() + QStringLiteral("/HLVN_PublisherDatabase.XML"); }
    CHalvornApp& App() { return m_env.App(); }
    // The found flag is dropped and callers use the result at once, so ask just for names the
    // database holds.
    PublisherPtr Find(const char16_t* name)
    {
        PublisherPtr p;
        bool found = false;
        m_library->FindPublisher(CString(name), p, &found);
        return p;
    }
    // The counts are larger than what is stored: three custom types but descriptions for 1 and 2,
    // three chairmen but no Chairman1, and Chairman2 is not in the database. Custom types count
    // from 1, names from 0. The pushes have to pass over these gaps.
    void RememberOldSettings()
    {
        App().WriteProfileInt(u"", u"NumCustomAssignments", 3);
        App().WriteProfileString(u"Brothers Custom1", u"Description", u"*** DELETED ***");
        App().WriteProfileString(u"Brothers Custom2", u"Description", u"Sound");
        App().WriteProfileInt(u"AnnounceSheet", u"NumChairman", 3);
        App().WriteProfileString(u"AnnounceSheet", u"Chairman0", u"Al");
        App().WriteProfileString(u"AnnounceSheet", u"Chairman2", u"Nobody");
        // The video keys start with "Num" themselves.
        App().WriteProfileInt(u"AnnounceSheet", u"NumNumVideoHost", 1);
        App().WriteProfileString(u"AnnounceSheet", u"NumVideoHost0", u"Bo");
        App().WriteProfileInt(u"AnnounceSheet", u"NumWTPrayer", 1);
        App().WriteProfileString(u"AnnounceSheet", u"WTPrayer0", u"Bo");
    }

    ServicesTestEnvironment m_env;
    QTemporaryDir m_dir;
    std::shared_ptr<CToolsLibrary> m_library;
};

TEST_F(StartupPushesTest, AnOldDatabaseTakesTheProfileSettingsOnceAndIsSavedAsVersion5)
{
    OpenDatabase(3);
    RememberOldSettings();
    App().PushCustomAssignments();
    App().PushRoleNames();

    EXPECT_FALSE(Find(u"Al")->HasAssignment(kNumbered, 1)) << "type 1 was deleted";
    EXPECT_TRUE(Find(u"Al")->HasAssignment(kNumbered, 2));
    // Both pushes show here: 0x400 stays because type 2 is left, and 0x800000 comes from
    // Chairman0.
    EXPECT_EQ(Find(u"Al")->GetAssignmentMask(), kNumbered | 0x800000u);
    EXPECT_EQ(Find(u"Bo")->GetAssignmentMask(), 0x2000u | 0x8000000u);

    // Saved: a restart sees version 5 and the same grants, so the pushes do not run again.
    auto again = std::make_shared<CToolsLibrary>();
    ASSERT_EQ(again->OpenPublisherDatabase(CString(Path())), S_OK);
    int version = 0;
    again->GetPublisherDatabaseVersion(&version);
    EXPECT_EQ(version, 5);
    // The count in the profile was 3, yet 2 is the highest type with a description there.
    EXPECT_EQ(again->GetHighestCustomAssignment(), 2);
    PublisherPtr bo;
    bool found = false;
    again->FindPublisher(CString(u"Bo"), bo, &found);
    ASSERT_TRUE(found);
    EXPECT_EQ(bo->GetAssignmentMask(), 0x2000u | 0x8000000u);
}

TEST_F(StartupPushesTest, EachPushStopsAtItsVersion)
{
    // Version 4 lies between the two pushes: the custom types count as done, so the deleted mark
    // on type 1 is not applied and no highest type is recorded (-1), while the role names still go
    // in.
    OpenDatabase(4);
    RememberOldSettings();
    App().PushCustomAssignments();
    EXPECT_TRUE(Find(u"Al")->HasAssignment(kNumbered, 1)) << "version 4 already holds the custom types";
    EXPECT_EQ(m_library->GetHighestCustomAssignment(), -1);
    App().PushRoleNames();
    EXPECT_EQ(Find(u"Al")->GetAssignmentMask(), kNumbered | 0x800000u);

    // Writes a version 5 file over the same path and swaps the library, so the changes of the
    // version 4 half are gone. The profile still holds the old settings, so it is the version that
    // stops both pushes.
    OpenDatabase(5);
    const QByteArray before = ServicesTestEnvironment::ReadBytes(Path());
    App().PushCustomAssignments();
    App().PushRoleNames();
    EXPECT_TRUE(Find(u"Al")->HasAssignment(kNumbered, 1));
    EXPECT_EQ(Find(u"Bo")->GetAssignmentMask(), 0u);
    EXPECT_EQ(ServicesTestEnvironment::ReadBytes(Path()), before) << "nothing saved";
}

TEST_F(StartupPushesTest, WithoutALibraryOnlyTheRoleNamesPushFails)
{
    RememberOldSettings();
    App().m_pToolsLibrary.reset();
    EXPECT_NO_THROW(App().PushCustomAssignments());
    // Caught by hand rather than with EXPECT_THROW because the HRESULT in the exception is checked
    // too; FAIL covers a return without a throw.
    try {
        App().PushRoleNames();
        FAIL() << "no library to record the version in";
    } catch (const _com_error& e) {
        EXPECT_EQ(e.Error(), E_POINTER);
    }
}


// A database from before version 3 holds the old student assignment (bit 7): start-up asks once how
// to split it. Every older file then goes through each later step too, in order, and ends as version 5.
class PublisherUpgradeTest : public StartupPushesTest
{
protected:
    // Al holds the old student assignment and custom types 1 and 2; Bo nothing.
    void WriteOldDatabase(const char* versionAttribute)
    {
        QFile file(Path());
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        // 1153 is 1024 + 128 + 1: the numbered types, the old student bit 7 and bit 0. The
        // attribute is pasted in with its leading space, so an empty text gives a file with no
        // version.
        file.write(QByteArray("<PublisherDatabase") + versionAttribute
                   + "><Publisher Name=\"Al\" Assignments=\"1153\"><Entry Bit=\"1024\" Number=\"1\"/>"
                     "<Entry Bit=\"1024\" Number=\"2\"/></Publisher><Publisher Name=\"Bo\" Assignments=\"1\"/>"
                     "</PublisherDatabase>");
        file.close();
        Reopen();
    }
    void Reopen()
    {
        m_library = std::make_shared<CToolsLibrary>();
        m_library->SetLogFile(CString(m_dir.path() + QStringLiteral("/tools.log")));
        ASSERT_EQ(m_library->OpenPublisherDatabase(CString(Path())), S_OK);
        App().m_pToolsLibrary = m_library;
    }
    // The steps in the order start-up runs them.
    void RunStartupUpgrades()
    {
        App().UpgradePublisherDatabase();
        App().PushCustomAssignments();
        App().PushRoleNames();
    }
    int Version()
    {
        int version = 0;
        m_library->GetPublisherDatabaseVersion(&version);
        return version;
    }
    // The question is static and outlives the test, while the lambdas the tests set capture locals
    // by reference; clearing it keeps a later test from calling into a frame that is gone.
    ~PublisherUpgradeTest() override { CHalvornApp::SetPublisherUpgradeQuestion(nullptr); }
};

TEST_F(PublisherUpgradeTest, EveryOlderFileTakesEachLaterStepOnce)
{
    constexpr unsigned kChairman = 0x800000;
    struct Case
    {
        const char* version;
        int answer;  // 7022 manual, 7023 automatic
        bool asked;
        unsigned studentParts;  // what Al holds of the old student assignment afterwards
        bool customPushed;
    };
    // The second row traced: version 2 is asked, 7022 takes bit 7 away and grants none of the
    // student parts, then both pushes run. At version 3 there is no question and bit 7 stays; at
    // version 4 the custom types are not pushed either.
    const Case cases[] = {
        {"", 7023, true, ToolsLib::kAssignStudentParts, true},  // no version at all: the oldest
        {" Version=\"2\"", 7022, true, 0, true},
        {" Version=\"3\"", 7023, false, ToolsLib::kAssignLegacyStudent, true},
        {" Version=\"4\"", 7023, false, ToolsLib::kAssignLegacyStudent, false},
    };
    // Done once for the four cases: the pushes must leave the profile as it is, or the later cases
    // would find nothing to move.
    RememberOldSettings();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.version);
        WriteOldDatabase(c.version);
        int asked = 0;
        CHalvornApp::SetPublisherUpgradeQuestion([&] {
            ++asked;
            return c.answer;
        });
        RunStartupUpgrades();
        EXPECT_EQ(asked, c.asked ? 1 : 0);

        // As the next start reads it: version 5, and nothing more is asked or moved.
        Reopen();
        EXPECT_EQ(Version(), 5);
        const unsigned al = Find(u"Al")->GetAssignmentMask();
        EXPECT_EQ(al & (ToolsLib::kAssignStudentParts | ToolsLib::kAssignLegacyStudent), c.studentParts);
        EXPECT_EQ(Find(u"Al")->HasAssignment(kNumbered, 1), !c.customPushed) << "custom type 1 was deleted";
        EXPECT_TRUE(Find(u"Al")->HasAssignment(kNumbered, 2));
        EXPECT_EQ(m_library->GetHighestCustomAssignment(), c.customPushed ? 2 : -1);
        EXPECT_EQ(al & kChairman, kChairman) << "the remembered chairman";
        EXPECT_EQ(Find(u"Bo")->GetAssignmentMask(), 0x1u | 0x2000u | 0x8000000u) << "video host and prayer";
        // A second run on a version 5 file must leave it the same byte for byte.
        const QByteArray saved = ServicesTestEnvironment::ReadBytes(Path());
        RunStartupUpgrades();
        EXPECT_EQ(asked, c.asked ? 1 : 0);
        EXPECT_EQ(ServicesTestEnvironment::ReadBytes(Path()), saved);
    }
}

TEST_F(PublisherUpgradeTest, ACurrentDatabaseIsNotAsked)
{
    // Version 3 is current as far as the question goes, though the pushes would still have work to
    // do on it.
    OpenDatabase(3);
    int asked = 0;
    CHalvornApp::SetPublisherUpgradeQuestion([&] {
        ++asked;
        return 7023;
    });
    App().UpgradePublisherDatabase();
    EXPECT_EQ(asked, 0);
}

}  // namespace
