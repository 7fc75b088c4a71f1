/*
 * Supplies seven role labels that can be replaced per language, keeping the replacements in the
 * application's "Options" profile section. Construction takes the group language, derives its code
 * and loads the labels; each stored text wins over the translated default unless it is missing or
 * empty. Loading, saving and resetting all rely on one fixed order, that of the row table, so
 * position i means the same label everywhere. Resetting changes only the members in memory, and a
 * separate save makes the change last.
 */
#include "midweek/data/MidweekLabels.h"

#include "services/HalvornApp.h"
#include "services/Languages.h"

namespace {

struct CustomLabelRow
{
    const char16_t* prefix;
    const char16_t* section;
    UINT id;
    const char16_t* key;
    bool calendarTemplate;  // a calendar text: its " {0}" goes
};

// The row order is a contract: the pointer arrays in LoadLabels and SaveLabels and the indexes 0
// to 6 in ResetLabels follow it. Moving a row without changing all three would store one label
// under another's key.
constexpr CustomLabelRow kRows[7] = {
    {u"MWB_Host_Label_", u"SMLabels", 4087, u"IDS_STR_DIGITAL_HOST", false},
    {u"MWB_CoHost_Label_", u"SMLabels", 4088, u"IDS_STR_DIGITAL_COHOST", false},
    {u"MWB_ZoomAttendant_Label_", u"SMLabels", 4135, u"IDS_STR_ZOOM_ATTENDANT_LABEL", false},
    {u"MWB_BibleVersesReader_Label_", u"SMLabels", 4084, u"IDS_STR_S140_BIBLE_VERSES_READER", false},
    {u"MWB_Interpreter_Label_", u"Google", 496, u"IDS_TPL_KVDX_OUTLOOK_INTERPRETER", true},
    {u"MWB_Hospitality_Label_", u"Google", 497, u"IDS_TPL_KVDX_OUTLOOK_HOSPITALITY", true},
    {u"MWB_Misc_Label_", u"Google", 498, u"IDS_TPL_KVDX_OUTLOOK_MISC", true},
};

// Removes every colon at the end, so "Host::" becomes "Host", but a colon followed by a space
// stays because trimming stops at the space.
CString WithoutTrailingColons(CString text)
{
    text.TrimRight(u':');
    return text;
}

}  // namespace

CChristianLifeMinistryLabels::CChristianLifeMinistryLabels()
{
    // Language and code must be set before LoadLabels: the defaults are looked up by the number,
    // the profile keys end in the code.
    m_nLanguage = TheApp().m_nGroupLanguage;
    m_strLanguageCode = GetLanguageCode(m_nLanguage);
    LoadLabels();
}

void CChristianLifeMinistryLabels::GetDefaults(CString (&defaults)[7]) const
{
    const CHalvornApp& app = TheApp();
    for (int i = 0; i < 7; ++i)
    {
        defaults[i] = app.GetTranslatedString(m_nLanguage, CString(kRows[i].section), kRows[i].id, CString(kRows[i].key));
        // Without this a text such as "Misc: {0}" would show its placeholder; the leading space
        // goes with it, leaving "Misc:".
        if (kRows[i].calendarTemplate)
            defaults[i].Replace(CString(u" {0}"), CString());
    }
}

void CChristianLifeMinistryLabels::LoadLabels()
{
    CString defaults[7];
    GetDefaults(defaults);
    CString* labels[7] = {&m_strHostLabel,           &m_strCoHostLabel,      &m_strZoomAttendantLabel,
                          &m_strBibleVersesReaderLabel, &m_strInterpreterLabel, &m_strHospitalityLabel,
                          &m_strMiscLabel};
    CHalvornApp& app = TheApp();
    for (int i = 0; i < 7; ++i)
    {
        const CString key = CString(kRows[i].prefix) + m_strLanguageCode;
        *labels[i] = app.GetProfileString(u"Options", key, defaults[i]);
        // An entry stored as empty text counts as not set, so clearing a label and saving it
        // brings the default back at the next load.
        if (labels[i]->IsEmpty())
            *labels[i] = defaults[i];
    }
}

void CChristianLifeMinistryLabels::SaveLabels() const
{
    const CString* labels[7] = {&m_strHostLabel,           &m_strCoHostLabel,      &m_strZoomAttendantLabel,
                                &m_strBibleVersesReaderLabel, &m_strInterpreterLabel, &m_strHospitalityLabel,
                                &m_strMiscLabel};
    CHalvornApp& app = TheApp();
    // Writes all seven, including labels still equal to their default; from then on the stored
    // text wins for this language.
    for (int i = 0; i < 7; ++i)
        app.WriteProfileString(u"Options", CString(kRows[i].prefix) + m_strLanguageCode, *labels[i]);
}

void CChristianLifeMinistryLabels::ResetLabels(bool audioVisual, bool weekend)
{
    CString defaults[7];
    GetDefaults(defaults);
    if (audioVisual)
    {
        m_strHostLabel = defaults[0];
        m_strCoHostLabel = defaults[1];
        m_strZoomAttendantLabel = defaults[2];
    }
    if (weekend)
    {
        m_strBibleVersesReaderLabel = defaults[3];
        m_strInterpreterLabel = defaults[4];
        m_strHospitalityLabel = defaults[5];
        m_strMiscLabel = defaults[6];
    }
}

CString CChristianLifeMinistryLabels::GetHostLabel() const
{
    return WithoutTrailingColons(m_strHostLabel);
}

CString CChristianLifeMinistryLabels::GetCoHostLabel() const
{
    return WithoutTrailingColons(m_strCoHostLabel);
}

CString CChristianLifeMinistryLabels::GetZoomAttendantLabel() const
{
    return WithoutTrailingColons(m_strZoomAttendantLabel);
}
