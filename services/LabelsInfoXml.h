#pragma once
// "LabelsInfo.XML" in the data folder: the captions the database report templates show, gathered
// from the program's texts, the user's own names and the tools library.
#include "platform/afx/String.h"

#include <array>

// One of the 19 fixed duty-rota columns (date, sound 1-4, platform, platform microphone,
// microphones 1-6, attendants 1-4, cleaning 1-2), in assignment-id order: its profile value, the
// string of its label and its built-in heading (with the alignment mark).
struct DutyRotaHeadingRow
{
    const char16_t* entry;
    UINT labelString;
    const char16_t* builtIn;
};
const std::array<DutyRotaHeadingRow, 19>& DutyRotaHeadingRows();

// The 19 headings, each with its mark first, and the report title: the user's value in the active
// schedule type's "Options", else the machine-wide one of the program language ("ENG\Headings"),
// else the built-in text.
std::array<CString, 19> LoadDutyRotaHeadings();
CString LoadDutyRotaReportTitle();

// The six memo labels (Memo1-Memo5, Notes) of a record kind ("Cong", "TalkCoord", "Speaker"): the
// user's own label for the program language, else the translated default.
std::array<CString, 6> GetMemoLabels(const CString& kind);

// Rewrites the file. labelsFile: the program language takes its texts from a labels file.
void WriteLabelsInfoXml(bool labelsFile);
