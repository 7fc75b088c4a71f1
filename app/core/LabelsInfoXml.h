#pragma once
// "LabelsInfo.XML" in the data folder: the captions the database report templates show, gathered
// from the program's texts, the user's own names and the tools library.
#include "platform/afx/String.h"

#include <array>

// The 19 duty-rota column headings (date, sound 1-4, platform, platform microphone, microphones
// 1-6, attendants 1-4, cleaning 1-2), each with its marker character first: the user's "Options"
// value, else the machine-wide one, else the built-in text.
std::array<CString, 19> LoadDutyRotaHeadings();

// The six memo labels (Memo1-Memo5, Notes) of a record kind ("Cong", "TalkCoord", "Speaker"): the
// user's own label for the program language, else the translated default.
std::array<CString, 6> GetMemoLabels(const CString& kind);

// Rewrites the file. labelsFile: the program language takes its texts from a labels file.
void WriteLabelsInfoXml(bool labelsFile);
