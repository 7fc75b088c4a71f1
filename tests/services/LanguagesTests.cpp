/*
 * Pins the tables that turn a language id into its code, ISO tag, locale name, display name, menu
 * command and file names, and the sets an id belongs to. Ids run from 0 to LANGUAGE_COUNT - 1, 54
 * of them; loops check rules over the whole table, and single expectations fix chosen entries. Ids
 * outside the table are not treated alike: the code falls back to English, the ISO tag throws and
 * the menu command is 0. The locale test changes shared state and puts it back, and the last test
 * needs a live CHalvornApp, whose program language the getters follow.
 */
#include "services/Languages.h"

#include "platform/afx/Exceptions.h"
#include "platform/afx/OleDateTime.h"
#include "services/HalvornApp.h"

#include <gtest/gtest.h>

#include <QLocale>

#include <cstdlib>
#include <set>
#include <string>

namespace {

// One id with the code expected for it. The code also becomes part of the test's name, so it must
// hold only letters, digits or underscores.
struct CodeCase
{
    int id;
    const char* code;
};

class LanguageCodeTest : public ::testing::TestWithParam<CodeCase> {};

TEST_P(LanguageCodeTest, GivesTheTableCodeOrEnglish)
{
    EXPECT_EQ(GetLanguageCode(GetParam().id), CString(GetParam().code));
}

INSTANTIATE_TEST_SUITE_P(Languages, LanguageCodeTest,
                         ::testing::Values(CodeCase{0, "ENG"}, CodeCase{53, "BEM"}, CodeCase{54, "ENG"},
                                           CodeCase{-1, "ENG"}, CodeCase{28, "MGY"}, CodeCase{52, "PDG"},
                                           CodeCase{32, "TAI"}, CodeCase{15, "FPO"}, CodeCase{41, "SRM"}),
                         [](const ::testing::TestParamInfo<CodeCase>& info) {
                             // GoogleTest allows no minus sign in a test name, so -1 becomes
                             // "minus1_ENG". The id keeps the names apart where several cases
                             // expect "ENG".
                             return (info.param.id < 0 ? std::string("minus") : std::string()) +
                                    std::to_string(std::abs(info.param.id)) + "_" + info.param.code;
                         });

TEST(Languages, CodesAreUniqueAndFoundInAnyCase)
{
    std::set<QString> codes;
    for (int id = 0; id < LANGUAGE_COUNT; ++id) {
        codes.insert(GetLanguageCode(id).ToQString());
        // The round trip fails for a code that two ids share, since the lookup can return only one
        // of them.
        EXPECT_EQ(FindLanguageByCode(GetLanguageCode(id)), id);
    }
    EXPECT_EQ(codes.size(), 54u);
    EXPECT_EQ(FindLanguageByCode(u"deu"), 1);
    EXPECT_EQ(FindLanguageByCode(u"mgy"), 28);
    EXPECT_EQ(FindLanguageByCode(u"XYZ"), -1);
    // The whole text must match; a known code at the end of a longer text is not found.
    EXPECT_EQ(FindLanguageByCode(u"../DEU"), -1);
    EXPECT_EQ(FindLanguageByCode(u""), -1);
}

TEST(Languages, IsoTagsAndTheirRange)
{
    EXPECT_EQ(GetIsoLanguageCode(52), CString(u"en"));
    EXPECT_EQ(GetIsoLanguageCode(19), CString(u"zh-Hans"));
    // Tags need not be unique, so a tag cannot be turned back into one id.
    EXPECT_EQ(GetIsoLanguageCode(6), GetIsoLanguageCode(37));
    EXPECT_EQ(GetIsoLanguageCode(53), CString(u"bem"));
    // There is no English fallback here, unlike GetLanguageCode: a caller must check the range
    // first.
    EXPECT_THROW(GetIsoLanguageCode(54), CInvalidArgException);
    EXPECT_THROW(GetIsoLanguageCode(-1), CInvalidArgException);
}

TEST(Languages, RuntimeLocaleNamesAndUnknownNamesKeepThePreviousLocale)
{
    // Several languages borrow another's locale: 16 uses the English name and 41 the French one.
    // An id outside the table, such as 99, gets the English name.
    EXPECT_EQ(GetLanguageLocaleName(16), CString(u"eng"));
    EXPECT_EQ(GetLanguageLocaleName(41), CString(u"fra"));
    EXPECT_EQ(GetLanguageLocaleName(15), CString(u"fil-PH"));
    EXPECT_EQ(GetLanguageLocaleName(99), CString(u"eng"));

    // The format locale outlives this test, so it is kept here and restored at the end.
    const QLocale saved = GetFormatLocale();
    SetLanguageLocale(1);
    EXPECT_EQ(GetFormatLocale().language(), QLocale::German);
    // The month name shows that date formatting follows the new locale, not just the getter.
    EXPECT_EQ(COleDateTime(2020, 1, 6, 0, 0, 0).Format(u"%B"), CString(u"Januar"));
    SetLanguageLocale(23); // "swk" is not a runtime locale
    // The name is recorded even when no locale goes with it, so the current name and the format
    // locale can differ: here "swk" beside German.
    EXPECT_EQ(GetCurrentLanguageLocaleName(), CString(u"swk"));
    EXPECT_EQ(GetFormatLocale().language(), QLocale::German);
    SetLanguageLocale(41);
    EXPECT_EQ(GetFormatLocale().language(), QLocale::French);
    SetLanguageLocale(0);
    EXPECT_EQ(GetFormatLocale().language(), QLocale::English);
    SetFormatLocale(saved);
}

TEST(Languages, DisplayNames)
{
    EXPECT_EQ(CString(LanguageNames[34]), CString(u"IsiZulu (Zulu)"));
    EXPECT_EQ(CString(LanguageNames[35]), CString(u"Gungbe (Gun)"));
    EXPECT_EQ(CString(LanguageNames[53]), CString(u"Cibemba (Cibemba)"));
    EXPECT_EQ(CString(LanguageNames[19]), CString(u"汉语（简化字）Chinese (Simplified)"));
    EXPECT_EQ(CString(LanguageNames[37]), CString(u"Português Portugal (Portuguese Portgual)"));

    // The sorted list is "None" and every display name exactly once.
    EXPECT_EQ(CString(SortedLanguageNames[0]), CString(u"None"));
    // Multisets, so that a name listed twice in place of another is noticed. The sorted list has
    // one entry more than LanguageNames, with "None" at 0, hence the loop from 1 up to and
    // including LANGUAGE_COUNT.
    std::multiset<QString> sorted;
    for (int i = 1; i <= LANGUAGE_COUNT; ++i) {
        sorted.insert(QString::fromUtf16(SortedLanguageNames[i]));
    }
    std::multiset<QString> names;
    for (int i = 0; i < LANGUAGE_COUNT; ++i) {
        names.insert(QString::fromUtf16(LanguageNames[i]));
    }
    EXPECT_EQ(sorted, names);
    EXPECT_EQ(CString(SortedLanguageNames[1]), CString(u"Afrikaans (Afrikaans)"));
    // The order is a fixed one, not a plain sort: Tagalog at 32 stands before Pidgin at 33. A
    // position here is no language id either: Zulu is id 34 but stands at 54.
    EXPECT_EQ(CString(SortedLanguageNames[32]), CString(u"Tagalog (Tagalog)"));
    EXPECT_EQ(CString(SortedLanguageNames[33]), CString(u"Pidgin (West Africa)"));
    EXPECT_EQ(CString(SortedLanguageNames[54]), CString(u"IsiZulu (Zulu)"));
}

TEST(Languages, GroupCommandsCoverTheMenuOnce)
{
    std::set<int> commands;
    for (int id = 0; id < LANGUAGE_COUNT; ++id) {
        commands.insert(GetLanguageGroupCommand(id));
    }
    // Fatal on a mismatch, because the next lines dereference the ends of the set. 35115 to 35168
    // is 54 numbers, so 54 different commands between those ends leave no gap.
    ASSERT_EQ(commands.size(), 54u);
    EXPECT_EQ(*commands.begin(), GROUP_COMMAND_FIRST);
    EXPECT_EQ(*commands.rbegin(), GROUP_COMMAND_LAST);
    EXPECT_EQ(GetLanguageGroupCommand(0), 35127);
    EXPECT_EQ(GetLanguageGroupCommand(17), 35115); // Afrikaans opens the alphabetical run
    EXPECT_EQ(GetLanguageGroupCommand(34), 35162); // Zulu closes it
    // Ids 48 and 53 come after Zulu, outside the alphabetical run.
    EXPECT_EQ(GetLanguageGroupCommand(48), 35163);
    EXPECT_EQ(GetLanguageGroupCommand(53), 35168);
    EXPECT_EQ(GetLanguageGroupCommand(54), 0);
}

TEST(Languages, FilesOfALanguage)
{
    EXPECT_EQ(GetLanguageLabelsFileName(19), CString(u"Halvorn_Labels_CHS.INI"));
    // The file name does not always use the language's code: 52 has the code PDG but its labels
    // file ends in PGW.
    EXPECT_EQ(GetLanguageLabelsFileName(52), CString(u"Halvorn_Labels_PGW.INI"));
    EXPECT_EQ(GetLanguageLabelsFileName(28), CString(u"Halvorn_Labels_MGY.INI"));
    EXPECT_TRUE(GetLanguageLabelsFileName(0).IsEmpty());
    EXPECT_TRUE(GetLanguageLabelsFileName(1).IsEmpty());
    EXPECT_EQ(GetLanguageResourcePackName(1), CString(u"HalvornDEU.tsv"));
    // Saramaccan has the code SRM but takes the French pack.
    EXPECT_EQ(GetLanguageResourcePackName(41), CString(u"HalvornFRA.tsv"));
    EXPECT_EQ(GetLanguageResourcePackName(28), CString(u"HalvornMGY.tsv"));
    EXPECT_TRUE(GetLanguageResourcePackName(0).IsEmpty());

    int packs = 0;
    int both = 0;
    for (int id = 0; id < LANGUAGE_COUNT; ++id) {
        const bool pack = !GetLanguageResourcePackName(id).IsEmpty();
        const bool labels = !GetLanguageLabelsFileName(id).IsEmpty();
        packs += pack ? 1 : 0;
        both += (pack && labels) ? 1 : 0;
    }
    EXPECT_EQ(packs, 23);
    EXPECT_EQ(both, 4); // Polish, Romanian, Malagasy and Saramaccan
}

TEST(Languages, LanguageSets)
{
    int labels = 0;
    // Starts one below the table and ends one above it, so an id outside that counted as a
    // labels-file language would upset the total.
    for (int id = -1; id <= LANGUAGE_COUNT; ++id) {
        labels += IsLabelsFileLanguage(id) ? 1 : 0;
        // Every labels-file language takes its date names from the file.
        if (IsLabelsFileLanguage(id)) {
            EXPECT_TRUE(IsDateNameLanguage(id)) << id;
            EXPECT_FALSE(GetLanguageLabelsFileName(id).IsEmpty()) << id;
        }
    }
    EXPECT_EQ(labels, 31);
    EXPECT_TRUE(IsDateNameLanguage(4));
    // Date names from the file are the wider set: 28 has them, and a labels file name, without
    // being a labels-file language.
    EXPECT_TRUE(IsDateNameLanguage(28));
    EXPECT_FALSE(IsLabelsFileLanguage(28));
    EXPECT_FALSE(IsDateNameLanguage(1));
    EXPECT_TRUE(IsNameTokenLanguage(53));
    // The program's and the group's name token sets differ, so one test cannot stand in for the
    // other: 53 is only in the first.
    EXPECT_FALSE(IsGroupNameTokenLanguage(53));
    EXPECT_TRUE(IsGroupNameTokenLanguage(16));
    EXPECT_FALSE(IsNameTokenLanguage(54));
}

TEST(Languages, DirectionAndIsoTagFollowTheProgramLanguage)
{
    // The getters take no language argument. Setting the member is enough to change their answers,
    // with no reload between the two halves of the test.
    CHalvornApp app;
    app.m_nProgramLanguage = LANGUAGE_ARABIC;
    EXPECT_EQ(GetHtmlTextDirection(), CString(u"rtl"));
    EXPECT_EQ(GetUiIsoLanguageCode(), CString(u"ar"));
    app.m_nProgramLanguage = 1;
    EXPECT_EQ(GetHtmlTextDirection(), CString(u"ltr"));
    EXPECT_EQ(GetUiIsoLanguageCode(), CString(u"de"));
}

}  // namespace
