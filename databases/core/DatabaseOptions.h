#pragma once
// The database options the congregation, speaker and talk screens share: the two talk-number
// colours, the ministerial-servant colour, the memo captions and the exchange defaults, all in
// the profile section "Options".
#include "platform/afx/Arrays.h"
#include "platform/afx/String.h"
#include "platform/afx/Types.h"

#include <array>

inline constexpr DWORD kDefaultAssignedTalkTextColour = 0x02FF0000;
inline constexpr DWORD kDefaultFavouriteTalkTextColour = 0x020000FF;
inline constexpr DWORD kDefaultMinisterialServantTextColour = 0x02FF0000;

int GetAssignedTalkTextColour();
int GetFavouriteTalkTextColour();
int GetMinisterialServantTextColour();

// The six memo captions of a record kind ("Cong", "TalkCoord", "Speaker"), Memo1-Memo5 and Notes.
void GetMemoLabels(const CString& prefix, CStringArray& labels);
// Writes the six captions under the keys GetMemoLabels reads, each one, defaults included.
void SaveMemoLabels(const CString& prefix, const std::array<CString, 6>& labels);
