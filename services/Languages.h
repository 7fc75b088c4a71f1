#pragma once
// The 54 languages of the program: display names, three-letter codes, ISO tags, runtime locales and
// the sets that decide where a language's texts and date names come from.
#include "platform/afx/String.h"

inline constexpr int LANGUAGE_COUNT = 54;
inline constexpr int LANGUAGE_ENGLISH = 0;
inline constexpr int LANGUAGE_ARABIC = 29;

// First and last command id of the foreign-language-group menu; the first means "no group".
inline constexpr int GROUP_COMMAND_NONE = 35114;
inline constexpr int GROUP_COMMAND_FIRST = 35115;
inline constexpr int GROUP_COMMAND_LAST = 35168;

// Display names by language id: the name in the language itself and the English name in brackets.
extern const char16_t* const LanguageNames[LANGUAGE_COUNT];
// "None" followed by the 54 display names in the order of their English names.
extern const char16_t* const SortedLanguageNames[LANGUAGE_COUNT + 1];

inline bool IsValidLanguageId(int language) { return language >= 0 && language < LANGUAGE_COUNT; }

// The three-letter code (upper case) that names the language's files; "ENG" for an unknown id.
CString GetLanguageCode(int language);
// The language id of a three-letter code (any case), or -1 when no language has that code.
int FindLanguageByCode(const CString& code);
// The ISO tag; an id outside 0 to 53 raises CInvalidArgException.
CString GetIsoLanguageCode(int language);
// The runtime-library locale name of the language, "eng" when it has none.
CString GetLanguageLocaleName(int language);
// Sets the locale that date formatting takes its names from. A name the runtime does not know
// leaves the previous locale in place.
void SetLanguageLocale(int language);
// The runtime locale name last passed by SetLanguageLocale ("eng" before the first call).
CString GetCurrentLanguageLocaleName();

// The labels file name ("Halvorn_Labels_XXX.INI"), empty for a language without one.
CString GetLanguageLabelsFileName(int language);
// The resource pack file name ("HalvornXXX.tsv"), empty for a language without one.
CString GetLanguageResourcePackName(int language);
// The group menu command id of the language, 0 for an unknown id.
int GetLanguageGroupCommand(int language);
// The language of a group menu command id (the menu is not in language id order); -1 for an id that
// is no language's (GROUP_COMMAND_NONE included).
int GetGroupCommandLanguage(int command);

// The file name of a resource pack for a language code, as the packs are named on disk.
CString MakeResourcePackName(const CString& code);

// Languages whose translated texts, songs and study points come from the labels file.
bool IsLabelsFileLanguage(int language);
// Languages whose day and month names come from the labels file.
bool IsDateNameLanguage(int language);
// Languages whose date formatting replaces the name tokens itself (program / group language).
bool IsNameTokenLanguage(int language);
bool IsGroupNameTokenLanguage(int language);

// The ISO tag of the program language (CHalvornApp::m_nProgramLanguage).
CString GetUiIsoLanguageCode();
// "rtl" when the program language is Arabic, "ltr" otherwise.
CString GetHtmlTextDirection();
