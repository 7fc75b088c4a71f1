/*
 * Holds the user's own lists of texts, read from and written to the profile, and joins them with
 * translated built-in texts into the entries offered for notes, themes, methods and material.
 * Built-in texts come before the user's in each result. The builders differ in how they treat
 * repeats and dates: notes and themes expand date codes and keep the user's repeats, while methods
 * and material drop repeats. The constructor loads the lists; changes to them reach the profile
 * only through SaveLists.
 */
#include "midweek/dialogs/core/CustomisedLists.h"

#include "services/DateFormats.h"
#include "services/HalvornApp.h"
#include "services/Languages.h"

namespace {

struct DefaultText
{
    const char16_t* key;
    UINT id;
};

// Without an application object the language cannot be applied, and the text comes from the string
// table by its number.
CString Translated(int language, const char16_t* section, const DefaultText& d)
{
    const CHalvornApp* app = AfxGetHalvornApp();
    return app ? app->GetTranslatedString(language, section, d.id, d.key) : LoadText(d.id);
}

// Since the user's entries are appended without a check, the last list.GetSize() results match the
// user's list one for one, in its order.
std::vector<CustomListEntry> DatedEntries(int language, const char16_t* section, const DefaultText* defaults,
                                          size_t count, const CStringArray& list,
                                          const std::array<COleDateTime, 3>& dates)
{
    std::vector<CustomListEntry> entries;
    for (size_t i = 0; i < count; ++i) {
        AddUniqueEntry(entries, Translated(language, section, defaults[i]));
    }
    // The user's entries may repeat each other.
    for (INT_PTR i = 0; i < list.GetSize(); ++i) {
        entries.push_back({ExpandDateFieldCodes(list[i], dates[0], dates[1], dates[2]), 0});
    }
    return entries;
}

}  // namespace

// The first entry with a text wins and keeps its data: adding "TALK" with 3 after "Talk" with 1
// leaves only "Talk" with 1. Case is ignored.
void AddUniqueEntry(std::vector<CustomListEntry>& entries, const CString& text, LPARAM data)
{
    for (const CustomListEntry& e : entries) {
        if (e.text.CompareNoCase(text) == 0) {
            return;
        }
    }
    entries.push_back({text, data});
}

CString ExpandDateFieldCodes(const CString& text, const COleDateTime& first, const COleDateTime& second,
                             const COleDateTime& third)
{
    const CHalvornApp* app = AfxGetHalvornApp();
    // The locale follows the program language, not the language DatedEntries uses for the built-in
    // texts. It is set before any code is expanded and is not put back here.
    SetLanguageLocale(app ? app->m_nProgramLanguage : 0);
    CString result = text;
    const std::pair<const char16_t*, const COleDateTime*> codes[] = {
        {u"$M1", &first},    {u"$M2", &second},   {u"$MG", &third},   {u"$MA1", &first},  {u"$MA2", &second},
        {u"$MGA", &third},   {u"$MC1[", &first},  {u"$MC2[", &second}, {u"$MGC[", &third},
    };
    // Each code works on the result of the one before, so a text may mix several codes and dates.
    for (const auto& [code, date] : codes) {
        result = ExpandDateFieldCode(CString(code), *date, result);
    }
    return result;
}

CCustomisedLists::CCustomisedLists() { LoadLists(); }

const char16_t* CCustomisedLists::ProfileName(int index)
{
    // These names form the profile keys, such as "NoteCount" and "Note0", and must stay in the
    // same order as the members in List. Renaming one would lose the entries stored under it.
    static const char16_t* const names[kCustomisedListCount] = {u"Note",       u"Theme",   u"Method",  u"Filter",
                                                                 u"Assignment", u"Student", u"Material"};
    return index >= 0 && index < kCustomisedListCount ? names[index] : nullptr;
}

CStringArray& CCustomisedLists::List(int index)
{
    CStringArray* lists[kCustomisedListCount] = {&m_arrNote,       &m_arrTheme,   &m_arrMethod,  &m_arrFilter,
                                                 &m_arrAssignment, &m_arrStudent, &m_arrMaterial};
    // An index out of range gives the note list, whereas ProfileName gives null for it. The loops
    // in LoadLists and SaveLists stay in range, so their keys never get a null name.
    return *lists[index >= 0 && index < kCustomisedListCount ? index : 0];
}

// The cast lets both versions share one lookup; the other version only picks a member and changes
// nothing.
const CStringArray& CCustomisedLists::List(int index) const { return const_cast<CCustomisedLists*>(this)->List(index); }

void CCustomisedLists::LoadLists()
{
    CHalvornApp* app = AfxGetHalvornApp();
    for (int l = 0; l < kCustomisedListCount; ++l) {
        CStringArray& list = List(l);
        // Emptying comes before the test for the application, so a second load does not double the
        // entries, and without an application the lists end up empty.
        list.RemoveAll();
        if (!app) {
            continue;
        }
        CString key;
        key.Format(u"%sCount", ProfileName(l));
        const int count = app->GetProfileInt(kCustomisedListsSection, key, 0);
        for (int i = 0; i < count; ++i) {
            key.Format(u"%s%d", ProfileName(l), i);
            list.Add(app->GetProfileString(kCustomisedListsSection, key, u""));
        }
    }
}

void CCustomisedLists::SaveLists() const
{
    CHalvornApp* app = AfxGetHalvornApp();
    if (!app) {
        return;
    }
    for (int l = 0; l < kCustomisedListCount; ++l) {
        const CStringArray& list = List(l);
        CString key;
        key.Format(u"%sCount", ProfileName(l));
        // The count is written even for an empty list, so that strings left from a longer list are
        // not read back.
        app->WriteProfileInt(kCustomisedListsSection, key, static_cast<int>(list.GetSize()));
        for (INT_PTR i = 0; i < list.GetSize(); ++i) {
            key.Format(u"%s%d", ProfileName(l), static_cast<int>(i));
            app->WriteProfileString(kCustomisedListsSection, key, list[i]);
        }
    }
}

std::vector<CustomListEntry> CCustomisedLists::NotesEntries(int language, const std::array<COleDateTime, 3>& dates) const
{
    static const DefaultText defaults[] = {
        {u"IDS_CMB_NOTES_CONVENTION", 291}, {u"IDS_CMB_NOTES_CA_WEEK", 292},  {u"IDS_CMB_NOTES_CO_WEEK", 294},
        {u"IDS_CMB_NOTES_HOST_WEEK", 295},  {u"IDS_CMB_NOTES_MEMORIAL", 296}, {u"IDS_CMB_NOTES_CO_OTHER_CONG", 297},
    };
    return DatedEntries(language, u"SMNotes", defaults, std::size(defaults), m_arrNote, dates);
}

std::vector<CustomListEntry> CCustomisedLists::ThemesEntries(int language, const std::array<COleDateTime, 3>& dates) const
{
    static const DefaultText defaults[] = {
        {u"IDS_CMB_THEME_LOCAL_ANN", 284},    {u"IDS_CMB_THEME_LOCAL_NEEDS", 285},   {u"IDS_CMB_THEME_SERVICE_TALK", 286},
        {u"IDS_CMB_THEME_CONV_DAY", 287},     {u"IDS_CMB_THEME_CA_HIGHLIGHTS", 288},
    };
    return DatedEntries(language, u"SMThemes", defaults, std::size(defaults), m_arrTheme, dates);
}

std::vector<CustomListEntry> CCustomisedLists::MethodsEntries(int language) const
{
    static const DefaultText defaults[] = {
        {u"IDS_CMB_METHOD_VIDEO", 744},         {u"IDS_CMB_METHOD_TALK", 730},
        {u"IDS_CMB_METHOD_TALK_VIDEOS", 742},   {u"IDS_CMB_METHOD_TALK_VIDEO", 743},
        {u"IDS_CMB_METHOD_TALK_DEMO", 731},     {u"IDS_CMB_METHOD_TALK_INT", 732},
        {u"IDS_CMB_METHOD_TALK_DEMO_INT", 733}, {u"IDS_CMB_METHOD_QA", 734},
        {u"IDS_CMB_METHOD_QA_DEMO", 735},       {u"IDS_CMB_METHOD_QA_INT", 736},
        {u"IDS_CMB_METHOD_QA_DEMO_INT", 737},   {u"IDS_CMB_METHOD_DISC", 738},
        {u"IDS_CMB_METHOD_DISC_DEMO", 739},     {u"IDS_CMB_METHOD_DISC_INT", 740},
        {u"IDS_CMB_METHOD_DISC_DEMO_INT", 741}, {u"IDS_CMB_METHOD_DISC_VIDEOS", 919},
        {u"IDS_CMB_METHOD_DISC_VIDEO", 1005},
    };
    // No date codes are expanded here, and a user's method equal to a built-in one, apart from
    // case, is left out.
    std::vector<CustomListEntry> entries;
    for (const DefaultText& d : defaults) {
        AddUniqueEntry(entries, Translated(language, u"SMMethods", d));
    }
    for (INT_PTR i = 0; i < m_arrMethod.GetSize(); ++i) {
        AddUniqueEntry(entries, m_arrMethod[i]);
    }
    return entries;
}

std::vector<CustomListEntry> CCustomisedLists::StudentMethodsEntries(int language) const
{
    // The number beside each text is handed out as the entry's data: 1 or 2 for built-in texts, 3
    // for the user's.
    static const std::pair<DefaultText, int> defaults[] = {
        {{u"IDS_CMB_METHOD_START_CONVERSATION", 6520}, 1}, {{u"IDS_CMB_METHOD_FOLLOW_UP", 6521}, 1},
        {{u"IDS_CMB_METHOD_MAKING_DISCIPLES", 6522}, 1},   {{u"IDS_CMB_METHOD_EXPLAIN_BELIEFS", 6523}, 1},
        {{u"IDS_CMB_METHOD_EXPLAIN_BELIEFS_TALK", 6524}, 2}, {{u"IDS_CMB_METHOD_TALK", 730}, 2},
    };
    std::vector<CustomListEntry> entries;
    for (const auto& [d, kind] : defaults) {
        // Repeats are kept here. A user's method with the same text as a built-in one appears a
        // second time, with 3 as its data.
        entries.push_back({Translated(language, u"SMMethods", d), kind});
    }
    for (INT_PTR i = 0; i < m_arrStudent.GetSize(); ++i) {
        entries.push_back({m_arrStudent[i], 3});
    }
    return entries;
}

std::vector<CustomListEntry> CCustomisedLists::MaterialEntries(int language,
                                                               const std::vector<CustomListEntry>& existing) const
{
    static const DefaultText defaults[] = {
        {u"IDS_CMB_MATERIAL_PLAY_DISCUSS_VIDEO", 745},
        {u"IDS_CMB_MATERIAL_USE_SAMPLE_CONVERSATION", 746},
        {u"IDS_CMB_MATERIAL_USE_SAMPLE_OVERCOME_OBJECTION", 747},
    };
    // The given entries stay first and unchanged, including repeats among themselves; only later
    // additions are compared with them. If one of two given entries equals a built-in text, two
    // built-in texts are added and the result has four entries before the user's own.
    std::vector<CustomListEntry> entries = existing;
    for (const DefaultText& d : defaults) {
        AddUniqueEntry(entries, Translated(language, u"SMMaterial", d));
    }
    for (INT_PTR i = 0; i < m_arrMaterial.GetSize(); ++i) {
        AddUniqueEntry(entries, m_arrMaterial[i]);
    }
    return entries;
}
