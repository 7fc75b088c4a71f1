#pragma once
// The midweek schedule document (.MWB): an archive with the schedule's date range, its
// foreign-language group and, per week, the caption of its week-list item and its week record.
//
//   u32     version (25010000 when written; the group field is present from 190800 on)
//   date    start, end, first week (Monday), last week (Monday)
//   u16     week count
//   i32     foreign-language group command (35114 = none); never negative
//   blocks  count times: caption (text), week record (object of "CChristianLifeMinistryEntry")
#include "midweek/data/ChristianLifeMinistryEntry.h"
#include "platform/afx/OleDateTime.h"
#include "platform/afx/String.h"

#include <memory>
#include <vector>

class CArchive;

inline constexpr UINT MWB_FILE_VERSION = 25010000;
// Files from this version on carry the foreign-language group.
inline constexpr UINT MWB_GROUP_FIELD_VERSION = 190800;
inline constexpr int MWB_NO_FOREIGN_GROUP = 35114;

struct MwbHeader
{
    UINT Version = MWB_FILE_VERSION;
    COleDateTime Start;
    COleDateTime End;
    COleDateTime FirstWeek;
    COleDateTime LastWeek;
    int ForeignGroup = MWB_NO_FOREIGN_GROUP;
};

struct MwbWeekBlock
{
    CString Caption;
    std::unique_ptr<CChristianLifeMinistryEntry> Record;
};

// A whole file as read: the header and the weeks, which the reader owns until they are handed on.
struct MwbFileContents
{
    MwbHeader Header;
    // The count the file announced (equal to Weeks.size() after a complete read).
    WORD WeekCount = 0;
    std::vector<MwbWeekBlock> Weeks;
};

// One week to write: the caption and the record, owned by the caller.
struct MwbWeekRef
{
    CString Caption;
    const CChristianLifeMinistryEntry* Record = nullptr;
};

// Reads a whole document. Archive errors (a short file, a foreign class, a bad record) and a
// negative group raise CArchiveException; what was read is dropped with the exception.
void ReadMwbArchive(CArchive& ar, MwbFileContents& contents);
// Writes a document; the week count written is the number of blocks. A count above 65535 or a
// record without data raises before the first byte is written.
void WriteMwbArchive(CArchive& ar, const MwbHeader& header, const std::vector<MwbWeekRef>& weeks);

// Reads the file at path. On failure returns false with the message for the user (it names the
// file and what was wrong) and leaves contents empty: a damaged file gives no weeks at all.
bool LoadMwbFile(const CString& path, MwbFileContents& contents, CString& errorMessage);
// Writes the file through the atomic writer: on failure the file on disk is the one it was before,
// and the message says why.
bool SaveMwbFile(const CString& path, const MwbHeader& header, const std::vector<MwbWeekRef>& weeks,
                 CString& errorMessage);
