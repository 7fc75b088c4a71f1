// The assignment slips document and the slip settings it reads.
#include "midweek/reports/core/AssignmentSlipsDocument.h"
#include "midweek/reports/core/SlipSettings.h"
#include "services/HalvornApp.h"
#include "services/Languages.h"
#include "services/ServicesTestSupport.h"
#include "services/StudyPoints.h"
#include "services/XmlFile.h"
#include "tests/midweek/reports/core/ReportTestSupport.h"

#include <gtest/gtest.h>
#include <tinyxml2.h>

#include <QDir>

namespace assignment_slips_test {

using namespace report_test;
using week_xml_test::Normalized;

// Builds assignment slip documents in a private test environment and checks how the slips fall
// onto pages, which settings reach the document and how a counsel point becomes text. A slip test
// creates the fixture, takes a request from it, constructs the editor settings and hands both to
// BuildAssignmentSlips with an empty XML document. Stored options have to be written before the
// settings object is constructed, because its constructor reads them. The request points at week
// records the fixture owns, so the fixture must outlive it, and a change to a record shows in a
// later build.
struct SlipFixture
{
    ServicesTestEnvironment env;
    FakeWeekServices services;
    // Holds the address of services and is therefore declared after it: members are destroyed in
    // reverse order, so the fake still exists when the installation ends.
    ScopedWeekServices installed{&services};
    CScopedXmlBoolSerialization digits{"1", "0"};
    std::vector<std::unique_ptr<CChristianLifeMinistryEntry>> records;

    // Passing false leaves the template picture out, which makes BuildAssignmentSlips return
    // false. The date options are stored in both cases, so that the dates on the slips have one
    // known form.
    explicit SlipFixture(bool withTemplate = true)
    {
        env.App().WriteProfileInt(u"Options", u"MWB_AssignmentSlipUseCustomDate", 1);
        env.App().WriteProfileString(u"Options", u"MWB_AssignmentSlipDateFormat", u"%A %#d %B");
        if (withTemplate)
        {
            const QString folder = env.DataHome() + QStringLiteral("/Halvorn/AssignmentSlips/2023-11");
            QDir().mkpath(folder);
            // The three bytes are no real picture. The tests need a file of this name in the
            // folder, and the name comes back as the "Template" setting.
            ServicesTestEnvironment::WriteBytes(folder + QStringLiteral("/s-89-eng.jpg"), QByteArray("jpg"));
        }
    }

    // Makes weeks 0 to weeks - 1 and appends their records to the fixture. The vector holds
    // unique_ptr, so its growth moves the pointers but not the records, and the raw pointers
    // already placed in the request stay valid.
    AssignmentSlipsRequest Request(int weeks)
    {
        AssignmentSlipsRequest request;
        for (int i = 0; i < weeks; ++i)
        {
            records.push_back(MakeWeek(i));
            request.weeks.push_back({CString(u"week"), records.back().get(), Thursday(*records.back())});
        }
        request.styleName = CString(u"AssignmentSlips");
        return request;
    }
};

int CountSlips(const tinyxml2::XMLElement* page)
{
    int count = 0;
    for (const tinyxml2::XMLElement* slip = page->FirstChildElement("StudentSlip"); slip != nullptr;
         slip = slip->NextSiblingElement("StudentSlip"))
        ++count;
    return count;
}

// Gives one number per "Page" in document order. An empty page counts as 0, so {0} means one page
// without slips, while an empty vector would mean no page at all. The document must have a root
// element, so a successful build has to come first.
std::vector<int> SlipsPerPage(const tinyxml2::XMLDocument& document)
{
    std::vector<int> pages;
    for (const tinyxml2::XMLElement* page = document.RootElement()->FirstChildElement("Page"); page != nullptr;
         page = page->NextSiblingElement("Page"))
        pages.push_back(CountSlips(page));
    return pages;
}

TEST(AssignmentSlipsDocument, TwoWeeksThreeToAPageAgainstTheGolden)
{
    SlipFixture f;
    // The stored number is one less than the slips on a page: 2 stands for three to a page. It is
    // written before the settings are constructed below, as a later change would not reach them.
    f.env.App().WriteProfileInt(u"Options", u"MWB_NumAssignmentSlipPerPage", 2);
    const AssignmentSlipsRequest request = f.Request(2);
    const CChristianLifeMinistryEditorSettings settings;
    tinyxml2::XMLDocument document;
    ASSERT_TRUE(BuildAssignmentSlips(document, request, settings));

    const std::string golden = week_xml_test::ReadFixture("midweek-reports/slips-two-weeks.xml");
    const std::string printed = PrintedText(document);
    // Finds the position just after the second "?>", so the golden text must start with two such
    // instructions. In "<?a?><?b?>" the first "?>" is at 3, the search goes on from 5, finds the
    // second at 8, and head becomes 10. That part is compared as raw text, the whole document in
    // normalized form.
    const std::size_t head = golden.find("?>", golden.find("?>") + 2) + 2;
    EXPECT_EQ(printed.substr(0, head), golden.substr(0, head));
    EXPECT_EQ(Normalized(document), Normalized(golden));
}

// Slips run on from one week to the next without a new page. With the reader a week has five
// slips, so three weeks give 15, laid out as 4, 4, 4 and 3; a page break at each week would give
// 4, 1, 4, 1, 4, 1 instead.
TEST(AssignmentSlipsDocument, PagesHoldTheSlipsPerPageOverTheWholeDocument)
{
    SlipFixture f;
    AssignmentSlipsRequest request = f.Request(3);
    // Four slips a week (the default four a page), then the prayers and the reader.
    const CChristianLifeMinistryEditorSettings settings;
    EXPECT_EQ(settings.GetSlipsPerPage(), 4);
    {
        tinyxml2::XMLDocument document;
        ASSERT_TRUE(BuildAssignmentSlips(document, request, settings));
        EXPECT_EQ(SlipsPerPage(document), (std::vector<int>{4, 4, 4}));
    }
    CChristianLifeMinistryEditorSettings withReader;
    // Set on the object without saving, so the stored options keep their defaults and the other
    // settings object is not affected.
    withReader.m_bIncludeCBSReader = true;
    {
        tinyxml2::XMLDocument document;
        ASSERT_TRUE(BuildAssignmentSlips(document, request, withReader));
        EXPECT_EQ(SlipsPerPage(document), (std::vector<int>{4, 4, 4, 3}));
    }
    // Only the second week.
    request.weeksToInclude = {false, true, false};
    {
        tinyxml2::XMLDocument document;
        ASSERT_TRUE(BuildAssignmentSlips(document, request, withReader));
        EXPECT_EQ(SlipsPerPage(document), (std::vector<int>{4, 1}));
    }
    // A week beyond the flags is included, as the reports include it.
    request.weeksToInclude = {false, true};
    {
        tinyxml2::XMLDocument document;
        ASSERT_TRUE(BuildAssignmentSlips(document, request, withReader));
        EXPECT_EQ(SlipsPerPage(document), (std::vector<int>{4, 4, 2}));
    }
    // "Select" with nothing chosen: no slips, the reader's neither; with only the reader chosen,
    // the reader's slips alone.
    SlipSelection none{};
    // Empty flags leave no week out, so the selection alone decides from here on. The request
    // keeps a pointer to the selection, which must stay alive until the build is done.
    request.weeksToInclude.clear();
    request.selection = &none;
    {
        tinyxml2::XMLDocument document;
        ASSERT_TRUE(BuildAssignmentSlips(document, request, withReader));
        EXPECT_EQ(SlipsPerPage(document), (std::vector<int>{0}));
    }
    SlipSelection reader{};
    // Position 18 of the selection is the reader's slip. One such slip for each of the three weeks
    // gives a single page of three.
    reader[18] = 1;
    request.selection = &reader;
    {
        tinyxml2::XMLDocument document;
        ASSERT_TRUE(BuildAssignmentSlips(document, request, withReader));
        EXPECT_EQ(SlipsPerPage(document), (std::vector<int>{3}));
    }
    request.selection = &none;
    // No week at all: "Settings" and one empty page; a week without meeting gives nothing.
    for (auto& record : f.records)
        record->NoMeeting = true;
    {
        tinyxml2::XMLDocument document;
        ASSERT_TRUE(BuildAssignmentSlips(document, request, withReader));
        EXPECT_EQ(SlipsPerPage(document), (std::vector<int>{0}));
        // The default passed here is true, so a missing attribute would fail the test as well: the
        // first page has to say explicitly that no break comes before it.
        EXPECT_FALSE(document.RootElement()->FirstChildElement("Page")->BoolAttribute("PageBreakBefore", true));
    }
}

TEST(AssignmentSlipsDocument, SettingsOfAForeignGroupAndOfAnArabicProgram)
{
    SlipFixture f;
    SetForeignGroupLanguage(GetLanguageGroupCommand(1));
    f.env.App().m_nProgramLanguage = LANGUAGE_ARABIC;
    AssignmentSlipsRequest request = f.Request(1);
    request.groupLanguage = LANGUAGE_ENGLISH;
    const CChristianLifeMinistryEditorSettings settings;
    tinyxml2::XMLDocument document;
    ASSERT_TRUE(BuildAssignmentSlips(document, request, settings));
    const tinyxml2::XMLElement* s = document.RootElement()->FirstChildElement("Settings");
    std::vector<std::string> names;
    // Collects name and text of the settings in document order. An element without text gives a
    // null pointer, which std::string must not receive, hence the empty string. Comparing the
    // whole list also catches an additional element or a changed order.
    for (const tinyxml2::XMLElement* e = s->FirstChildElement(); e != nullptr; e = e->NextSiblingElement())
        names.push_back(std::string(e->Name()) + "=" + (e->GetText() ? e->GetText() : ""));
    EXPECT_EQ(names, (std::vector<std::string>{"LanguageCode=ar", "Template=s-89-eng.jpg", "Direction=rtl",
                                               "ForeignGroupMode=1", "ForeignGroupLanguageCode=en",
                                               "ForeignGroupDirection=ltr", "ForeignGroupMenuId=35131"}));
}

TEST(AssignmentSlipsDocument, NoTemplateForTheLanguageBuildsNothing)
{
    SlipFixture f(false);
    const AssignmentSlipsRequest request = f.Request(1);
    const CChristianLifeMinistryEditorSettings settings;
    tinyxml2::XMLDocument document;
    EXPECT_FALSE(BuildAssignmentSlips(document, request, settings));
    // A refused build leaves the document without even an XML declaration, so a caller can tell it
    // from a document with an empty page.
    EXPECT_EQ(document.FirstChild(), nullptr);
}

TEST(SlipSettings, DefaultsAndWhatIsSaved)
{
    ServicesTestEnvironment env;
    CChristianLifeMinistryEditorSettings settings;
    EXPECT_EQ(settings.GetSlipsPerPage(), 4);
    EXPECT_EQ(settings.m_strCounselFormat, CString(u"#%c"));
    EXPECT_EQ(settings.m_strCounselFormatLmd, CString(u"#%l-#%p"));
    EXPECT_TRUE(settings.m_bIncludeStudents);
    // A single true among the four makes the expression true and fails the test. The plain
    // environment is used here because SlipFixture switches the custom date on.
    EXPECT_FALSE(settings.m_bIncludeOpeningPrayer || settings.m_bIncludeClosingPrayer || settings.m_bIncludeCBSReader ||
                 settings.m_bUseCustomDate);

    // The member holds the stored form, one less than the number of slips: 1 is saved and
    // GetSlipsPerPage answers 2 after rereading.
    settings.m_nSlipsPerPage = 1;
    settings.m_bIncludeCBSReader = true;
    settings.m_strCounselFormat = CString(u"%c (%d)");
    settings.Save();
    const CChristianLifeMinistryEditorSettings reread;
    EXPECT_EQ(reread.GetSlipsPerPage(), 2);
    EXPECT_TRUE(reread.m_bIncludeCBSReader);
    EXPECT_EQ(reread.m_strCounselFormat, CString(u"%c (%d)"));

    // A number of slips no page can take comes back as the default.
    env.App().WriteProfileInt(u"Options", u"MWB_NumAssignmentSlipPerPage", 40);
    EXPECT_EQ(CChristianLifeMinistryEditorSettings().GetSlipsPerPage(), 4);
}

TEST(SlipSettings, CounselTexts)
{
    ServicesTestEnvironment env;
    CChristianLifeMinistryEditorSettings settings;
    // The titles are looked up and not written out, so the cases below test the placement of a
    // title and do not depend on its wording.
    const CString title12 = GetStudyPointOrLessonTitle(0, 12, false);
    const CString lesson3 = GetStudyPointOrLessonTitle(1, 3, false);
    struct Case
    {
        const char16_t* format;
        const char16_t* lessonFormat;
        // For source 1 the number packs two values: the low byte is the lesson (%l), the high byte
        // the point (%p). 0x0503 is lesson 3, point 5, and "#%l-#%p" turns it into "#3-#5".
        WORD number;
        int source;
        CString expected;
    };
    // Source 0 uses the first format and source 1 the second. Number 0 gives an empty text
    // whatever the format, and so does the unknown source 2. A format without placeholders comes
    // out unchanged.
    const Case cases[] = {
        {u"#%c", u"#%l-#%p", 0, 0, CString()},
        {u"#%c", u"#%l-#%p", 0, 1, CString()},
        {u"#%c", u"#%l-#%p", 12, 0, CString(u"#12")},
        {u"#%c", u"#%l-#%p", 0x0503, 1, CString(u"#3-#5")},
        {u"Study %c: %d (%b)", u"", 12, 0, CString(u"Study 12: ") + title12 + CString(u" (th)")},
        {u"", u"%d (%b %l-%p)", 0x0103, 1, lesson3 + CString(u" (lmd 3-1)")},
        {u"no placeholder", u"", 7, 0, CString(u"no placeholder")},
        {u"#%c", u"#%l", 12, 2, CString()},
    };
    for (const Case& c : cases)
    {
        settings.m_strCounselFormat = CString(c.format);
        settings.m_strCounselFormatLmd = CString(c.lessonFormat);
        EXPECT_EQ(settings.FormatCounselPoint(c.number, c.source), c.expected) << CString(c.format).ToStdString();
    }
    // A title that holds a placeholder is not expanded again.
    settings.m_strCounselFormat = CString(u"%d");
    EXPECT_EQ(settings.FormatCounselPoint(12, 0), title12);

    // The settings object already exists when the language changes, so the expected Arabic
    // abbreviation shows that FormatCounselPoint looks up the language at the time of the call.
    env.App().m_nProgramLanguage = LANGUAGE_ARABIC;
    settings.m_strCounselFormat = CString(u"%b %c");
    EXPECT_EQ(settings.FormatCounselPoint(4, 0), CString(u"\u0642 \u062A 4"));
}

}  // namespace assignment_slips_test
