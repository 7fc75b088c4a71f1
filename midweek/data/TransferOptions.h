#pragma once
// The options of the transfer dialog: which groups of assignments travel with the weeks.
#include "platform/afx/OleDateTime.h"
#include "platform/afx/String.h"

#include <vector>

struct TransferOptions
{
    bool ImportMode = false;
    bool Midweek = false;
    bool MidweekStudents = false;
    bool MidweekAudioVisual = false;
    bool Weekend = false;
    bool WeekendAudioVisual = false;
    CString MediaFolder;
    std::vector<COleDateTime> Weeks;
};
