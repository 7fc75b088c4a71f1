#pragma once
// The editor's per-name assignment index: for every person, the midweek assignments they had in the
// loaded history and have in the weeks of the open schedule. The history part is built once into a
// snapshot; the live index is that snapshot plus the weeks, rebuilt whole whenever weeks may have
// changed. Names are matched exactly; empty names and the deleted-person marker never become keys.
#include "midweek/dialogs/core/AssignHistoryView.h"
#include "platform/afx/OleDateTime.h"
#include "platform/afx/String.h"

#include <vector>

class CChristianLifeMinistryEntry;

// The user's own texts for the audio-visual roles (codes 16 to 18), without trailing colons.
struct AssignmentIndexLabels
{
    CString Host;
    CString Cohost;
    CString ZoomAttendant;

    // Read from the saved custom labels.
    static AssignmentIndexLabels Load();
};

// One entry whose text is that string-table text without trailing ":"; nothing is appended when the
// string does not exist (the name is still entered).
void AddIndexEntryByLabelId(NameHistoryIndex& index, int role, UINT labelId, const COleDateTime& date,
                            const CString& name);
void AddIndexEntryByText(NameHistoryIndex& index, int role, const CString& text, const COleDateTime& date,
                         const CString& name);
void AddIndexEntryByItem(NameHistoryIndex& index, int role, const CString& detail, const CString& text,
                         const COleDateTime& date, const CString& name);

// The history snapshot, with the user's labels for roles 16 to 18 (BuildNameHistoryIndex uses the
// saved labels).
void BuildNameHistoryIndex(const AssignmentHistoryMap& history, const AssignmentIndexLabels& labels,
                           NameHistoryIndex& index);

// Adds one week of the schedule (its Monday is the date of every entry).
void AddWeekToAssignmentIndex(NameHistoryIndex& index, const CChristianLifeMinistryEntry& week,
                              const AssignmentIndexLabels& labels);

// The live index: the snapshot, then every week in list order (null entries are skipped).
void RebuildAssignmentIndex(const NameHistoryIndex& snapshot,
                            const std::vector<const CChristianLifeMinistryEntry*>& weeks,
                            const AssignmentIndexLabels& labels, NameHistoryIndex& live);
