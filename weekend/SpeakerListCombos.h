#pragma once
// The speaker and talk lists of the weekend windows on the program's marking combo box.
#include "databases/core/PublicTalkTitles.h"
#include "platform/afx/String.h"
#include "platform/afx/Types.h"

class CMyComboBox;

// The congregation's speakers, each marked by its flags (a ministerial servant in the low word, not
// available at all in the high word). With an empty first entry for a list that may stay empty.
// The entry whose text equals the text shown before is selected again. Raises _com_error.
void FillSpeakerCombo(CMyComboBox& combo, const CString& congregation, bool emptyFirst = true);
// The combo's marks become the talks of the local congregation's speaker of that name.
void BuildSpeakerTalkMarks(CMyComboBox& combo, const CString& speaker);
// The talk list from the combo's marks and the titles: the marked talks first, in the assigned and
// favourite colours; the text shown before is selected again.
void FillTalkNumberCombo(CMyComboBox& combo, const PublicTalkTitles& titles);
// The assigned and favourite talk colours of a talk list, readable on the dark list in the dark look.
void SetTalkListColours(CMyComboBox& combo, bool dark);
// The talk number of the selection, -1 without one.
int SelectedTalkNumber(const CMyComboBox& combo);
