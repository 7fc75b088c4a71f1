#include "services/Labels.h"

#include "platform/afx/StringTable.h"
#include "services/HalvornApp.h"
#include "services/Languages.h"

#include "ServicesTestSupport.h"

#include <gtest/gtest.h>

#include <QLocale>

namespace {

constexpr int kHaitianCreole = 16;
constexpr int kSaramaccan = 41;
constexpr int kPolish = 4;

class LabelsTest : public ::testing::Test
{
protected:
    LabelsTest() : m_env(ServicesTestEnvironment::Fixture("language-files")) {}

    CHalvornApp& App() { return m_env.App(); }

    ServicesTestEnvironment m_env;
};

TEST_F(LabelsTest, LabelsFileReadingRules)
{
    LabelMap map;
    ASSERT_TRUE(ReadLabelsFile(App().GetLabelsIniPath(kHaitianCreole), map));

    // Only the first "Days" section counts, and within it the first of a repeated key.
    const LabelSection& days = map.at(u"Days");
    EXPECT_EQ(days.at(u"Day0"), CString(u"Dimanch"));
    EXPECT_EQ(days.at(u"Day1"), CString(u" Lendi")); // spaces round "=": the key loses its, the text keeps one
    EXPECT_EQ(days.at(u"  Day2"), CString(u"Madi")); // leading blanks stay in the key
    EXPECT_EQ(days.count(u"Day2"), 0u);
    EXPECT_EQ(days.at(u"Day3"), CString(u"Mèkredi"));
    EXPECT_EQ(days.count(u"Day4"), 0u); // two "=" signs
    EXPECT_EQ(days.at(u"Day5"), CString());
    EXPECT_EQ(days.at(u"Day6"), CString(u"Samdi")); // an indented "[...]" line does not end the section
    EXPECT_EQ(days.count(u"Extra"), 0u);

    EXPECT_EQ(map.count(u"Months"), 1u); // doubled brackets round the name
    EXPECT_EQ(map.at(u"Months").at(u"Month1"), CString(u"Janvye"));
    EXPECT_EQ(map.count(u"Before"), 0u);
    EXPECT_EQ(LookupLabel(map, u"TMBLLabels", u"Emoji", u""), CString(u"\U0001F600 ok"));
    EXPECT_EQ(LookupLabel(map, u"TMBLLabels", u"Missing", u"dflt"), CString(u"dflt"));
    EXPECT_EQ(LookupLabel(map, u"NoSection", u"Day0", u"dflt"), CString(u"dflt"));
    EXPECT_EQ(LookupLabel(map, u"days", u"Day0", u"dflt"), CString(u"dflt")); // names keep their case
}

TEST_F(LabelsTest, FileEncodingsAreRecognised)
{
    LabelMap utf16;
    ASSERT_TRUE(ReadLabelsFile(App().GetLabelsIniPath(kSaramaccan), utf16));
    EXPECT_EQ(LookupLabel(utf16, u"Days", u"Day0", u""), CString(u"Sonde"));
    LabelMap ansi;
    ASSERT_TRUE(ReadLabelsFile(App().GetLabelsIniPath(kPolish), ansi));
    EXPECT_EQ(LookupLabel(ansi, u"Months", u"Month1", u""), CString(u"Styczeñ"));
}

TEST_F(LabelsTest, LabelsPathNamesTheLanguageFolder)
{
    EXPECT_TRUE(App().GetLabelsIniPath(0).IsEmpty());
    EXPECT_TRUE(App().GetLabelsIniPath(54).IsEmpty());
    EXPECT_EQ(App().GetLabelsIniPath(52), GetLanguageFilesFolder() + u"Halvorn_Labels_PGW.INI");
}

TEST_F(LabelsTest, ProgramLabelsAndDateNames)
{
    App().m_nProgramLanguage = kHaitianCreole;
    App().LoadLanguageLabels(App().m_mapProgramLabels, kHaitianCreole, false);

    const auto& names = App().m_mapProgramDateNames;
    ASSERT_EQ(names.at(DateNameDays).size(), 7u);
    ASSERT_EQ(names.at(DateNameMonths).size(), 12u);
    ASSERT_EQ(names.at(DateNameDaysAbbreviated).size(), 7u);
    ASSERT_EQ(names.at(DateNameMonthsAbbreviated).size(), 12u);
    EXPECT_EQ(names.at(DateNameDays)[0], CString(u"Dimanch"));
    EXPECT_EQ(names.at(DateNameMonths)[1], CString(u"Fevriye"));
    // What the file lacks comes from the locale data: its "  Day2" key does not count.
    const QLocale locale(GetIsoLanguageCode(kHaitianCreole).ToQString());
    EXPECT_EQ(names.at(DateNameDays)[2], CString(locale.dayName(2, QLocale::LongFormat)));
    EXPECT_EQ(names.at(DateNameMonths)[11], CString(locale.monthName(12, QLocale::LongFormat)));
    EXPECT_EQ(names.at(DateNameDaysAbbreviated)[0], CString(locale.dayName(7, QLocale::ShortFormat)));

    EXPECT_EQ(GetLabelText(u"SMLabels", u"IDS_STR_WT_CONDUCTOR", u"<ERROR>"), CString(u"Kondiktè"));
    EXPECT_EQ(GetDutyRotaLabel(u"IDS_STR_SOUND", 46850), CString(u"Son"));
    // A label the file lacks is the English one; an id the program lacks too stays a visible error.
    EXPECT_EQ(GetDutyRotaLabel(u"IDS_STR_NONE", 46876), CString(u"None"));
    EXPECT_EQ(GetLabelTextOrEnglish(u"Google", u"IDS_X", 458), CString(u"Assembly Hall"));
    EXPECT_EQ(GetDutyRotaLabel(u"IDS_STR_NONE", 999999), CString(u"<ERROR>"));
    // Day names: the file's, else the locale's ("  Day2" does not count), never an error mark.
    EXPECT_EQ(GetProgramDayName(0), CString(u"Dimanch"));
    EXPECT_EQ(GetProgramDayName(2), CString(locale.dayName(2, QLocale::LongFormat)));
    EXPECT_EQ(GetProgramDayName(5), CString(locale.dayName(5, QLocale::LongFormat))) << "a blank label";
}

TEST_F(LabelsTest, MissingFileGivesAnEmptyMapAndTheLocalesDateNames)
{
    App().m_nProgramLanguage = 19; // no Chinese file in the fixture
    App().m_mapProgramLabels[u"Old"][u"Key"] = u"stale";
    App().LoadLanguageLabels(App().m_mapProgramLabels, 19, false);
    EXPECT_TRUE(App().m_mapProgramLabels.empty());
    const auto& names = App().m_mapProgramDateNames;
    ASSERT_EQ(names.at(DateNameMonths).size(), 12u);
    ASSERT_EQ(names.at(DateNameDays).size(), 7u);
    const QLocale chinese(GetIsoLanguageCode(19).ToQString());
    ASSERT_EQ(chinese.language(), QLocale::Chinese);
    EXPECT_EQ(names.at(DateNameMonths)[0], CString(chinese.monthName(1, QLocale::LongFormat)));
    EXPECT_EQ(names.at(DateNameDays)[0], CString(chinese.dayName(7, QLocale::LongFormat))) << "Day0 is Sunday";
    for (const auto& [kind, list] : names)
        for (const CString& name : list)
            EXPECT_FALSE(name.IsEmpty() || name == CString(LABEL_ERROR_TEXT)) << kind;
}

TEST_F(LabelsTest, DateNamesOfOtherLanguagesAreLeftAlone)
{
    App().m_mapGroupDateNames[DateNameDays] = {u"kept"};
    App().m_nGroupLanguage = 1; // German: names from the locale, not a labels file
    App().LoadDayAndMonthNames(true);
    EXPECT_EQ(App().m_mapGroupDateNames.at(DateNameDays), std::vector<CString>{CString(u"kept")});
}

TEST_F(LabelsTest, GroupLabelNumbers)
{
    App().m_nProgramLanguage = 0;
    App().InitLanguageTables();
    SetForeignGroupLanguage(35134); // Haitian Creole
    App().LoadActiveGroupLanguage();
    EXPECT_EQ(GetGroupLabelInt(u"Songs", u"Count", 99), 12);
    EXPECT_EQ(GetGroupLabelInt(u"Songs", u"Negative", 99), -7);
    EXPECT_EQ(GetGroupLabelInt(u"Songs", u"Words", 99), 0);
    EXPECT_EQ(GetGroupLabelInt(u"Songs", u"Missing", 151), 151);
    EXPECT_EQ(GetGroupLabelInt(u"Songs", u"Missing", -3), -3);
}

TEST_F(LabelsTest, TranslatedStringsComeFromTheGroupsLabelsOrResources)
{
    App().m_nProgramLanguage = 0;
    App().InitLanguageTables();

    SetForeignGroupLanguage(35134); // Haitian Creole, a labels-file language
    ASSERT_EQ(App().LoadActiveGroupLanguage(), kHaitianCreole);
    EXPECT_EQ(App().GetTranslatedString(kHaitianCreole, u"SMLabels", 855, u"IDS_STR_WT_CONDUCTOR"), CString(u"Kondiktè"));
    // A key the file lacks takes the program's own English text.
    CString builtIn;
    ASSERT_TRUE(builtIn.LoadString(&CStringTable::BuiltIn(), 4092));
    EXPECT_EQ(App().GetTranslatedString(kHaitianCreole, u"SMLabels", 4092, u"IDS_STR_HOST"), builtIn);
    EXPECT_EQ(App().GetTranslatedString(kHaitianCreole, u"SMLabels", 999999, u"IDS_X"), CString(u"<ERROR>"));

    SetForeignGroupLanguage(35131); // German, from its pack
    ASSERT_EQ(App().LoadActiveGroupLanguage(), 1);
    EXPECT_EQ(App().GetTranslatedString(1, u"SMLabels", 855, u"IDS_STR_WT_CONDUCTOR"), CString(u"Leiter"));
    EXPECT_EQ(App().GetTranslatedString(1, u"SMLabels", 999999, u"IDS_X"), CString(u"<ERROR>"));
    EXPECT_EQ(App().GetTranslatedString(1, u"SMLabels", 4092, u"IDS_STR_HOST"), builtIn) << "the pack lacks it";
    // The id only chooses the source; an id outside the table takes the resources.
    EXPECT_EQ(App().GetTranslatedString(54, u"SMLabels", 855, u"IDS_STR_WT_CONDUCTOR"), CString(u"Leiter"));

    SetForeignGroupLanguage(35136); // Hungarian: its pack is missing, so English texts
    ASSERT_EQ(App().LoadActiveGroupLanguage(), 40);
    EXPECT_EQ(App().m_hGroupResources, nullptr);
    EXPECT_EQ(App().GetTranslatedString(40, u"SMLabels", 4092, u"IDS_STR_HOST"), CString(u"Host"));
}

TEST(LabelKeyOrder, ComparesByCodePoint)
{
    const LabelKeyLess less;
    EXPECT_TRUE(less(u"A", u"a"));
    EXPECT_TRUE(less(u"a", u"ab"));
    // U+FFFD sorts before U+1F600, although its UTF-16 unit is the greater one.
    EXPECT_TRUE(less(u"\uFFFD", u"\U0001F600"));
    EXPECT_FALSE(less(u"\U0001F600", u"\uFFFD"));
    EXPECT_FALSE(less(u"x", u"x"));
}

}  // namespace
