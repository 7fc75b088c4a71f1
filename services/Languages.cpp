/*
 * Maps a language id, 0 to 53, to its names, codes, file names and menu command, with the id
 * serving as the row index into one constant table. The look-ups read a column of that table and
 * turn a missing value or an id out of range into a fallback, while GetIsoLanguageCode throws for
 * such an id. Three ascending id sets beside the table answer the yes/no questions about labels
 * files and name tokens. The state that changes between calls is the current locale name, which
 * SetLanguageLocale records before it looks for a matching QLocale to hand to date formatting.
 */
#include "services/Languages.h"

#include "platform/afx/Exceptions.h"
#include "platform/afx/OleDateTime.h"
#include "services/HalvornApp.h"

#include <QLocale>

#include <iterator>
#include <vector>

namespace {

// The row's position is the language id, so rows must not be swapped and a new language goes at
// the end: the id sets and LanguageNames count in the same order. A row left out would still
// compile and leave null pointers at the end of the table.
struct LanguageRow
{
    // The column FindLanguageByCode searches. The codes in the file names can differ from it: id
    // 52 has PDG here and PGW in its labels file name.
    const char16_t* code;
    // Not unique: "pt" stands in rows 6 and 37, "fr" in 5 and 41, "en" in 0 and 52, so a tag
    // cannot be turned back into one language id.
    const char16_t* iso;
    const char16_t* runtimeLocale; // nullptr: none (falls back to "eng")
    const char16_t* labelsCode;    // code in the labels file name; nullptr: no labels file
    const char16_t* packCode;      // code in the resource pack name; nullptr: no pack
    // Must differ in every row, because GetGroupCommandLanguage returns the first row that
    // matches.
    int groupCommand;
};

// One row per language id. Malagasy is "MGY", the code all its files are named with.
constexpr LanguageRow kLanguageRows[LANGUAGE_COUNT] = {
    {u"ENG", u"en", u"eng", nullptr, nullptr, 35127},
    {u"DEU", u"de", u"deu", nullptr, u"DEU", 35131},
    {u"ESP", u"es", u"esp", nullptr, u"ESP", 35153},
    {u"ITA", u"it", u"ita", nullptr, u"ITA", 35138},
    {u"PLK", u"pl", u"plk", u"PLK", u"PLK", 35144},
    {u"FRA", u"fr", u"fra", nullptr, u"FRA", 35130},
    {u"PTB", u"pt", u"ptb", nullptr, u"PTB", 35145},
    {u"NLD", u"nl", u"nld", nullptr, u"NLD", 35126},
    {u"SVE", u"sv", u"sve", nullptr, u"SVE", 35156},
    {u"SLV", u"sl", u"slv", nullptr, u"SLV", 35152},
    {u"CSY", u"cs", u"csy", nullptr, u"CSY", 35124},
    {u"FIN", u"fi", u"fin", nullptr, u"FIN", 35129},
    {u"DAN", u"da", u"dan", nullptr, u"DAN", 35125},
    {u"UKR", u"uk", u"ukr", nullptr, u"UKR", 35160},
    {u"RUS", u"ru", u"rus", nullptr, u"RUS", 35149},
    {u"FPO", u"tl", u"fil-PH", u"FPO", nullptr, 35143},
    {u"HTC", u"ht", nullptr, u"HTC", nullptr, 35134},
    {u"AFK", u"af", u"af", u"AFK", nullptr, 35115},
    {u"SQI", u"sq", u"sqi", nullptr, u"SQI", 35116},
    {u"CHS", u"zh-Hans", u"chs", u"CHS", nullptr, 35122},
    {u"HRV", u"hr", u"hrv", u"HRV", nullptr, 35123},
    {u"TRK", u"tr", u"trk", nullptr, u"TRK", 35158},
    {u"TWI", u"tw", nullptr, u"TWI", nullptr, 35159},
    {u"SWK", u"sw", u"swk", u"SWK", nullptr, 35155},
    {u"ETI", u"et", u"et", u"ETI", nullptr, 35128},
    {u"ROM", u"ro", u"rom", u"ROM", u"ROM", 35148},
    {u"ELL", u"el", u"ell", nullptr, u"ELL", 35132},
    {u"BGR", u"bg", u"bgr", u"BGR", nullptr, 35121},
    {u"MGY", u"mg", nullptr, u"MGY", u"MGY", 35141},
    {u"ARA", u"ar", u"ara", u"ARA", nullptr, 35118},
    {u"IND", u"id", u"ind", u"IND", nullptr, 35137},
    {u"HIN", u"hi", u"hin", u"HIN", nullptr, 35135},
    {u"TAI", u"ta", u"tai", u"TAI", nullptr, 35157},
    {u"VIT", u"vi", u"vit", u"VIT", nullptr, 35161},
    {u"ZUL", u"zu", u"zu-ZA", u"ZUL", nullptr, 35162},
    {u"GUN", u"guw", nullptr, u"GUN", nullptr, 35133},
    {u"LIN", u"ln", u"ln-CG", u"LIN", nullptr, 35140},
    {u"PTG", u"pt", u"pt-PT", nullptr, u"PTG", 35146},
    {u"PAN", u"pa", u"pa", u"PAN", nullptr, 35147},
    {u"MLT", u"mt", u"mt-MT", u"MLT", nullptr, 35142},
    {u"HUN", u"hu", u"hu-HU", nullptr, u"HUN", 35136},
    {u"SRM", u"fr", u"fra", u"SRM", u"FRA", 35150}, // Saramaccan takes the French pack
    {u"AMH", u"am", nullptr, u"AMH", nullptr, 35117},
    {u"JPN", u"ja", u"jpn", nullptr, u"JPN", 35139},
    {u"TNA", u"tn", u"tn-ZA", u"TNA", nullptr, 35151},
    {u"SRN", u"srn", nullptr, u"SRN", nullptr, 35154},
    {u"DRK", u"drk", u"drk", u"DRK", nullptr, 35120},
    {u"HYE", u"hy", nullptr, u"HYE", nullptr, 35119},
    {u"GUJ", u"gu", u"guj", u"GUJ", nullptr, 35163},
    {u"SSA", u"st", nullptr, u"SSA", nullptr, 35164},
    {u"CEB", u"ceb", nullptr, u"CEB", nullptr, 35165},
    {u"TSO", u"ts", u"tso", u"TSO", nullptr, 35166},
    {u"PDG", u"en", nullptr, u"PGW", nullptr, 35167}, // its labels file says "PGW"
    {u"BEM", u"bem", nullptr, u"BEM", nullptr, 35168},
};

// Runtime locale names as the program passes them, with the locale whose names they select.
// "drk", "swk" and "tai" are not among them: the runtime does not know those names.
struct RuntimeLocaleRow
{
    // Compared exactly with the runtimeLocale column above, so a name changed in one table has to
    // be changed in the other.
    const char16_t* name;
    const char* locale;
};

constexpr RuntimeLocaleRow kRuntimeLocales[] = {
    {u"eng", "en_US"},  {u"deu", "de_DE"},   {u"esp", "es_ES"}, {u"ita", "it_IT"}, {u"plk", "pl_PL"},
    {u"fra", "fr_FR"},  {u"ptb", "pt_BR"},   {u"nld", "nl_NL"}, {u"sve", "sv_SE"}, {u"slv", "sl_SI"},
    {u"csy", "cs_CZ"},  {u"fin", "fi_FI"},   {u"dan", "da_DK"}, {u"ukr", "uk_UA"}, {u"rus", "ru_RU"},
    {u"fil-PH", "fil_PH"}, {u"af", "af_ZA"}, {u"sqi", "sq_AL"}, {u"chs", "zh_CN"}, {u"hrv", "hr_HR"},
    {u"trk", "tr_TR"},  {u"et", "et_EE"},    {u"rom", "ro_RO"}, {u"ell", "el_GR"}, {u"bgr", "bg_BG"},
    {u"ara", "ar_SA"},  {u"ind", "id_ID"},   {u"hin", "hi_IN"}, {u"vit", "vi_VN"}, {u"zu-ZA", "zu_ZA"},
    {u"ln-CG", "ln_CG"}, {u"pt-PT", "pt_PT"}, {u"pa", "pa_IN"}, {u"mt-MT", "mt_MT"}, {u"hu-HU", "hu_HU"},
    {u"jpn", "ja_JP"},  {u"tn-ZA", "tn_ZA"}, {u"guj", "gu_IN"}, {u"tso", "ts_ZA"},
};

// Holds the name last asked for, even where no QLocale was set for it: after id 23 it is "swk"
// while dates keep the earlier locale's names.
CString g_languageLocaleName = u"eng";

// The sets are in ascending order (checked below): most look-ups, English's among them, end at the
// first id.
template <std::size_t N>
constexpr bool LanguageSetContains(const int (&set)[N], int language)
{
    // Stops at the first id that is not below the one sought: in the labels set, 18 passes 15, 16
    // and 17, meets 19 and gives false. In an unsorted set the search could end too early and miss
    // a member.
    for (const int id : set) {
        if (id >= language) {
            return id == language;
        }
    }
    // Reached only when the language lies above the whole set, such as 53 in the group token set,
    // which ends at 50.
    return false;
}

template <std::size_t N>
constexpr bool IsAscending(const int (&set)[N])
{
    for (std::size_t i = 1; i < N; ++i) {
        // Equal neighbours fail too, so an id entered twice stops the build.
        if (set[i - 1] >= set[i]) {
            return false;
        }
    }
    return true;
}

// Not the same as having a labelsCode: ids 4, 25 and 28 have one and are not listed here, so the
// set cannot be worked out from the table.
constexpr int kLabelsFileLanguages[] = {15, 16, 17, 19, 20, 22, 23, 24, 27, 29, 30, 31, 32, 33, 34, 35,
                                        36, 38, 39, 41, 42, 44, 45, 46, 47, 48, 49, 50, 51, 52, 53};
constexpr int kNameTokenLanguages[] = {16, 19, 29, 35, 41, 42, 45, 46, 49, 50, 53};
// The ids of the set above without 53, so that language gets a different answer as program
// language and as group language.
constexpr int kGroupNameTokenLanguages[] = {16, 19, 29, 35, 41, 42, 45, 46, 49, 50};
static_assert(IsAscending(kLabelsFileLanguages) && IsAscending(kNameTokenLanguages) &&
              IsAscending(kGroupNameTokenLanguages));

}  // namespace

// Indexed by language id, in step with kLanguageRows. A name left out in the middle would move the
// later ones to wrong ids without a compile error.
const char16_t* const LanguageNames[LANGUAGE_COUNT] = {
    u"English (English)",
    u"Deutsch (German)",
    u"Español (Spanish)",
    u"Italiano (Italian)",
    u"Polski (Polish)",
    u"Français (French)",
    u"Português Brasil (Portuguese Brazil)",
    u"Nederlands (Dutch)",
    u"Svenska (Swedish)",
    u"Slovenski (Slovenian)",
    u"Çesky (Czech)",
    u"Suomi (Finnish)",
    u"Dansk (Danish)",
    u"Українська (Ukrainian)",
    u"Русский (Russian)",
    u"Tagalog (Tagalog)",
    u"Kreyòl Ayisyen (Haitian Creole)",
    u"Afrikaans (Afrikaans)",
    u"Shqip (Albanian)",
    u"汉语（简化字）Chinese (Simplified)",
    u"Hrvatski (Croatian)",
    u"Türkçe (Turkish)",
    u"Akan (Twi)",
    u"Kiswahili (Swahili)",
    u"Eesti (Estonian)",
    u"Română (Romanian)",
    u"Ελληνική (Greek)",
    u"Български (Bulgarian)",
    u"Malagasy (Malagasy)",
    u"العربية (Arabic)",
    u"Indonesia (Indonesian)",
    u"हिंदी (Hindi)",
    u"தமிழ் (Tamil)",
    u"Việt Nam (Vietnamese)",
    u"IsiZulu (Zulu)",
    u"Gungbe (Gun)",
    u"Lingala (Lingala)",
    u"Português Portugal (Portuguese Portgual)",
    u"ਪੰਜਾਬੀ (Punjabi)",
    u"Malti (Maltese)",
    u"Magyar (Hungarian)",
    u"Saamakatöngö (Saramaccan)",
    u"አማርኛ (Amharic)",
    u"日本語 (Japanese)",
    u"Setswana (Setswana)",
    u"Sranantongo (Sranantongo)",
    u"Okanisitongo (Aukan)",
    u"Հայերեն (Armenian)",
    u"ગુજરાતી (Gujarati)",
    u"Sesotho (South Africa)",
    u"Cebuano (Cebuano)",
    u"Xitsonga (Tsonga)",
    u"Pidgin (West Africa)",
    u"Cibemba (Cibemba)",
};

// A position here is not a language id: position 1 is Afrikaans, whose id is 17. The entries
// repeat the texts of LanguageNames letter for letter, so a text changed in one array must be
// changed in the other for the two to match.
const char16_t* const SortedLanguageNames[LANGUAGE_COUNT + 1] = {
    u"None",
    u"Afrikaans (Afrikaans)",
    u"Shqip (Albanian)",
    u"አማርኛ (Amharic)",
    u"العربية (Arabic)",
    u"Հայերեն (Armenian)",
    u"Okanisitongo (Aukan)",
    u"Български (Bulgarian)",
    u"Cebuano (Cebuano)",
    u"汉语（简化字）Chinese (Simplified)",
    u"Cibemba (Cibemba)",
    u"Hrvatski (Croatian)",
    u"Çesky (Czech)",
    u"Dansk (Danish)",
    u"Nederlands (Dutch)",
    u"English (English)",
    u"Eesti (Estonian)",
    u"Suomi (Finnish)",
    u"Français (French)",
    u"Deutsch (German)",
    u"Ελληνική (Greek)",
    u"ગુજરાતી (Gujarati)",
    u"Gungbe (Gun)",
    u"Kreyòl Ayisyen (Haitian Creole)",
    u"हिंदी (Hindi)",
    u"Magyar (Hungarian)",
    u"Indonesia (Indonesian)",
    u"Italiano (Italian)",
    u"日本語 (Japanese)",
    u"Lingala (Lingala)",
    u"Malagasy (Malagasy)",
    u"Malti (Maltese)",
    u"Tagalog (Tagalog)",
    u"Pidgin (West Africa)",
    u"Polski (Polish)",
    u"Português Brasil (Portuguese Brazil)",
    u"Português Portugal (Portuguese Portgual)",
    u"ਪੰਜਾਬੀ (Punjabi)",
    u"Română (Romanian)",
    u"Русский (Russian)",
    u"Saamakatöngö (Saramaccan)",
    u"Sesotho (South Africa)",
    u"Setswana (Setswana)",
    u"Slovenski (Slovenian)",
    u"Español (Spanish)",
    u"Sranantongo (Sranantongo)",
    u"Kiswahili (Swahili)",
    u"Svenska (Swedish)",
    u"தமிழ் (Tamil)",
    u"Türkçe (Turkish)",
    u"Akan (Twi)",
    u"Українська (Ukrainian)",
    u"Việt Nam (Vietnamese)",
    u"Xitsonga (Tsonga)",
    u"IsiZulu (Zulu)",
};

CString GetLanguageCode(int language)
{
    // The fallback looks the same as the answer for id 0, so a caller that must tell them apart
    // has to check the id itself.
    return IsValidLanguageId(language) ? CString(kLanguageRows[language].code) : CString(u"ENG");
}

int FindLanguageByCode(const CString& code)
{
    for (int id = 0; id < LANGUAGE_COUNT; ++id) {
        // "pdg" gives 52, but "PGW", which stands only in the labelsCode column, gives -1.
        if (code.CompareNoCase(CString(kLanguageRows[id].code)) == 0) {
            return id;
        }
    }
    return -1;
}

CString GetIsoLanguageCode(int language)
{
    // There is no fallback tag here, and the check has to come before the table is indexed.
    if (!IsValidLanguageId(language)) {
        AfxThrowInvalidArgException();
    }
    return CString(kLanguageRows[language].iso);
}

CString GetLanguageLocaleName(int language)
{
    // A null entry takes the same way out as a bad id: id 16 has no locale name and gives "eng".
    if (IsValidLanguageId(language) && kLanguageRows[language].runtimeLocale) {
        return CString(kLanguageRows[language].runtimeLocale);
    }
    return CString(u"eng");
}

void SetLanguageLocale(int language)
{
    // A language without a locale name does switch the format locale, since "eng" is in the table
    // and selects en_US. Only a name missing from the table, such as "tai" for id 32, leaves the
    // locale as it was.
    const CString name = GetLanguageLocaleName(language);
    g_languageLocaleName = name;
    // Each date of a report sets it: the locales are made once.
    static const std::vector<QLocale> locales = [] {
        // Filled in the order of kRuntimeLocales, so the index found below for a name is also the
        // index of its QLocale.
        std::vector<QLocale> made;
        for (const RuntimeLocaleRow& row : kRuntimeLocales)
            made.emplace_back(QString::fromLatin1(row.locale));
        return made;
    }();
    for (std::size_t i = 0; i < std::size(kRuntimeLocales); ++i) {
        if (name == kRuntimeLocales[i].name) {
            // QLocale falls back to the C locale for a name it does not know; that one is not
            // passed on, so the locale set before stays.
            if (locales[i].language() != QLocale::C) {
                SetFormatLocale(locales[i]);
            }
            return;
        }
    }
    // Unknown to the runtime: it keeps its previous locale.
}

CString GetCurrentLanguageLocaleName() { return g_languageLocaleName; }

CString MakeResourcePackName(const CString& code)
{
    CString name;
    name.Format(u"Halvorn%s.tsv", code);
    return name;
}

CString GetLanguageLabelsFileName(int language)
{
    // Goes by the row and not by IsLabelsFileLanguage: id 25 gets "Halvorn_Labels_ROM.INI"
    // although that function returns false for it.
    if (!IsValidLanguageId(language) || !kLanguageRows[language].labelsCode) {
        return CString();
    }
    CString name;
    name.Format(u"Halvorn_Labels_%s.INI", kLanguageRows[language].labelsCode);
    return name;
}

CString GetLanguageResourcePackName(int language)
{
    // English has no pack code and gives an empty name. Id 41 gives "HalvornFRA.tsv", the same
    // pack as id 5.
    if (!IsValidLanguageId(language) || !kLanguageRows[language].packCode) {
        return CString();
    }
    return MakeResourcePackName(CString(kLanguageRows[language].packCode));
}

int GetLanguageGroupCommand(int language)
{
    // No row holds 0, so handing it back to GetGroupCommandLanguage gives -1.
    return IsValidLanguageId(language) ? kLanguageRows[language].groupCommand : 0;
}

int GetGroupCommandLanguage(int command)
{
    // Searched, because the id cannot be computed from the command: 35115, the lowest one, belongs
    // to id 17.
    for (int language = 0; language < LANGUAGE_COUNT; ++language) {
        if (kLanguageRows[language].groupCommand == command)
            return language;
    }
    return -1;
}

bool IsLabelsFileLanguage(int language) { return LanguageSetContains(kLabelsFileLanguages, language); }

bool IsDateNameLanguage(int language)
{
    // Ids 4 and 28 are added to the labels set; id 25, which also has a labels file name, stays
    // false.
    return language == 4 || language == 28 || IsLabelsFileLanguage(language);
}

bool IsNameTokenLanguage(int language) { return LanguageSetContains(kNameTokenLanguages, language); }

bool IsGroupNameTokenLanguage(int language) { return LanguageSetContains(kGroupNameTokenLanguages, language); }

CString GetUiIsoLanguageCode()
{
    const CHalvornApp* app = AfxGetHalvornApp();
    // Without an application object the answer is English's "en". A program language outside 0 to
    // 53 is not replaced: GetIsoLanguageCode throws for it.
    return GetIsoLanguageCode(app ? app->m_nProgramLanguage : LANGUAGE_ENGLISH);
}

CString GetHtmlTextDirection()
{
    const CHalvornApp* app = AfxGetHalvornApp();
    // The pointer is tested before the member is read, so without an application object the
    // direction is "ltr".
    return (app && app->m_nProgramLanguage == LANGUAGE_ARABIC) ? CString(u"rtl") : CString(u"ltr");
}
