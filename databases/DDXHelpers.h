#pragma once
// Two exchange functions many dialogs use beside the framework's: a check box bound to a bool,
// and a drop-down list's selection bound to a 16-bit member that archives keep.
#include "platform/afx/Types.h"

class CDataExchange;

// Save: any non-zero state (the third state too) is true. Load: checks or clears the box.
void DDX_CheckBool(CDataExchange* pDX, int id, bool& value);
// Save: the selected index, 0xFFFF without a selection. Load: selects the index (0xFFFF: none).
void DDX_CBIndexWord(CDataExchange* pDX, int id, WORD& value);
