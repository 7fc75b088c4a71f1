#pragma once
// The weekend editor's profile values: the chairman-prayer link and the scroll-bar option, both in
// section "RORORavovu", and where the remembered hospitality and miscellaneous names live.
#include "platform/afx/String.h"

inline constexpr const char16_t* kWeekendEditorSection = u"RORORavovu";
inline constexpr const char16_t* kRememberedNamesSection = u"AnnounceSheet";
inline constexpr const char16_t* kRememberedHospitalityKey = u"Hosp";
inline constexpr const char16_t* kRememberedMiscKey = u"Misc";

// "LinkChairmanPrayer": default off.
bool ReadLinkChairmanPrayer();
void SaveLinkChairmanPrayer(bool linked);
// "WeekendEditor_DisplayScrollBars": default on; any value other than 0 shows them.
bool ReadWeekendScrollBars();
void SaveWeekendScrollBars(bool shown);
