#pragma once
// The student history: every student place of the past weeks and of the open schedule, oldest first,
// and per person the study points in progress. Rebuilt whole whenever its sources may have changed.
#include "midweek/reports/core/AssignmentHistoryStore.h"
#include "platform/afx/OleDateTime.h"
#include "platform/afx/String.h"

#include <array>
#include <map>
#include <memory>
#include <vector>

class CChristianLifeMinistryEntry;

struct StudentHistoryLine
{
    COleDateTime Date;
    CString Name;
    CString Text;
    CString Partner;
    // Slot in the class: 0 Bible reading, 2k-1 student of item k, 2k assistant of item k.
    unsigned int Kind = 0;
    unsigned int StudyPoint = 0;
    unsigned int NextStudyPoint = 0;
};

// Indexed by study point 0 to 51; set = in progress.
using StudyPointFlags = std::array<bool, 52>;

class CStudentHistory
{
public:
    void Clear();
    // Adds a line unless the name is empty (or the deleted-name marker) or the same line exists;
    // returns the line found or added, null for none.
    StudentHistoryLine* AddStudentHistoryLine(const COleDateTime& date, const CString& name, const CString& text,
                                              unsigned int kind, unsigned int studyPoint, unsigned int nextStudyPoint);
    // Past weeks in map order, then the schedule's weeks in list order; without a current week the
    // history stays empty.
    void Rebuild(const AssignmentHistoryMap& history, const std::vector<const CChristianLifeMinistryEntry*>& weeks,
                 bool hasCurrentWeek);

    const std::vector<std::unique_ptr<StudentHistoryLine>>& Lines() const { return m_lines; }
    const std::map<CString, StudyPointFlags>& Index() const { return m_index; }

private:
    std::vector<std::unique_ptr<StudentHistoryLine>> m_lines;
    std::map<CString, StudyPointFlags> m_index;
};

// The quick summary of non-student parts in the chosen weeks: one line per person. False when no
// line was made. weeks: the record of each list position (null for an empty item).
bool BuildQuickSummary(const std::vector<const CChristianLifeMinistryEntry*>& weeks, const std::vector<bool>& chosen,
                       std::vector<CString>& lines, bool byTotalCount);
