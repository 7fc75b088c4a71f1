#pragma once
// The S-89 slip data file: one field per field of the printed slip form, for a form-filling program.
// Types 3 and 5 follow the 11-2020 form, 4 and 6 the 11-2023 form; 3 and 4 put one slip on a line,
// 5 and 6 four.
#include "midweek/reports/core/AssignmentSlipsDocument.h"
#include "platform/afx/String.h"

#include <vector>

struct SlipDataRequest
{
    std::vector<MidweekReportWeek> weeks;
    // "Current Week" mode exports only the week loaded in the form.
    bool currentWeekOnly = false;
    int loadedWeek = -1;
    // Null: every slip ("All").
    const SlipSelection* selection = nullptr;
};

// One slip as the export writes it.
struct SlipDataRecord
{
    COleDateTime date;
    CString dateText;
    CString student;
    CString assistant;
    // 0 Bible reading, 1 initial call, 2 return visit, 3 Bible study, 4 talk, 5 other.
    int assignment = 5;
    CString itemText;
    int classIndex = 0;
    int occurrence = -1;
    CString counsel;
    int partNumber = -1;
};

// The slips of the request in file order.
std::vector<SlipDataRecord> CollectSlipData(const SlipDataRequest& request,
                                            const CChristianLifeMinistryEditorSettings& settings);

// Writes the file (replacing an old one only when the whole file was written). False when the file
// could not be created or written; the caller then shows no success message.
bool ExportSlipData(const CString& path, int exportType, const SlipDataRequest& request);
