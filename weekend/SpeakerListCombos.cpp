/*
 * Fills the speaker and talk combos from the weekend database while keeping the user's selection
 * by its text. For a talk list the order is BuildSpeakerTalkMarks, then FillTalkNumberCombo, which
 * reads the marks the first one left in the combo. Item data carries the speaker's flags in one
 * kind of list and the talk number in the other.
 */
#include "weekend/SpeakerListCombos.h"

#include "databases/core/DatabaseOptions.h"
#include "services/ReadableColours.h"
#include "ui/DarkModeTools.h"
#include "ui/MyComboBox.h"
#include "weekend/core/SpeakerLists.h"

#include <gsl/gsl>

namespace {

void SelectExactText(CMyComboBox& combo, const CString& text)
{
    // Searches the whole list from its start; without a match the result is -1, which clears the
    // selection.
    const int found = combo.FindStringExact(-1, text);
    combo.SetCurSel(found);
}

}  // namespace

void SetTalkListColours(CMyComboBox& combo, bool dark)
{
    combo.m_crMapFalse = static_cast<COLORREF>(GetAssignedTalkTextColour());
    combo.m_crMapTrue = static_cast<COLORREF>(GetFavouriteTalkTextColour());
    // The talk colours are the user's, chosen against a light list: on the dark list a colour too
    // dark to read (the default blue) is lightened, its hue kept, until the text stands out.
    if (dark) {
        combo.m_crMapFalse = ReadableColourOn(combo.m_crMapFalse, DarkModeTools::DarkControlBackgroundColour);
        combo.m_crMapTrue = ReadableColourOn(combo.m_crMapTrue, DarkModeTools::DarkControlBackgroundColour);
    }
}

void FillSpeakerCombo(CMyComboBox& combo, const CString& congregation, bool emptyFirst)
{
    // Built before the combo is emptied, so an exception here leaves the old list in place.
    const std::vector<SpeakerListEntry> entries = BuildSpeakerListEntries(WeekendToolsLibrary(), congregation);
    const CString shown = combo.GetCurSel() >= 0 ? combo.GetLBText(combo.GetCurSel()) : CString();
    combo.ResetContent();
    combo.m_bMode = true;
    combo.m_crLowWord = static_cast<COLORREF>(GetMinisterialServantTextColour());
    if (emptyFirst)
        combo.AddString(CString());
    for (const SpeakerListEntry& entry : entries)
        combo.SetItemData(combo.AddString(entry.name), entry.flags);
    SelectExactText(combo, shown);
}

void BuildSpeakerTalkMarks(CMyComboBox& combo, const CString& speaker)
{
    combo.m_mapHighlight = BuildLocalSpeakerTalkMarks(WeekendToolsLibrary(), speaker);
}

void FillTalkNumberCombo(CMyComboBox& combo, const PublicTalkTitles& titles)
{
    // A copy, so the new entries do not depend on what emptying the combo does to its map.
    const std::map<int, bool> marks = combo.m_mapHighlight;
    const CString shown = combo.GetCurSel() >= 0 ? combo.GetLBText(combo.GetCurSel()) : CString();
    combo.ResetContent();
    for (const TalkListEntry& entry : BuildTalkListEntries(marks, titles))
        combo.SetItemData(combo.AddString(entry.text), static_cast<DWORD_PTR>(entry.number));
    combo.m_bMode = false;
    SetTalkListColours(combo, DarkModeTools::IsDarkMode());
    SelectExactText(combo, shown);
}

int SelectedTalkNumber(const CMyComboBox& combo)
{
    const int sel = combo.GetCurSel();
    // Item data is wider than int on 64-bit builds; narrow throws when the number does not fit
    // instead of cutting it.
    return sel < 0 ? -1 : gsl::narrow<int>(combo.GetItemData(sel));
}
