#pragma once
// The values a new duty rota starts from: headings and title, the settings of the active schedule
// type, the meeting days of the local congregation, and the name lists and assignment types of the
// publishers database. A document that is opened is read over them, so items an older file lacks
// keep these values.
#include "rota/editor/core/DutyRota.h"

struct NewScheduleTexts
{
    // The three fixed items of the highlight choice and the default text of a notes row.
    CString noneText;
    CString allText;
    CString selectedText;
    CString notesText;
};

// Without an application object only the texts are set. A failing tools library raises
// _com_error after the profile's values are in place.
void LoadNewScheduleDefaults(CDutyRota& rota, const NewScheduleTexts& texts);

// The duty name lists, the highlight names and the assignment types' names again from the
// publishers database (after it was edited), each list keeping its rotation order (new names at
// the end, gone names out); raises _com_error when the library fails.
void LoadRotaNameLists(CDutyRota& rota);
