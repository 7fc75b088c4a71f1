#pragma once
// The transfer file (.MWT): chosen weeks of the midweek schedule with the publishers, congregations,
// speakers, special events and pictures they need, to take them to another PC.
//
//   WORD    version (300)
//   BOOL8   Midweek, MidweekAudioVisual, MidweekStudents, Weekend, WeekendAudioVisual
//   WORD    week count, then the week dates
//   WORD    publisher count, then the publisher records
//   WORD    congregation count, then the congregation records      (only with Weekend)
//   WORD    week record count, then per week: the week object ("CChristianLifeMinistryEntry"),
//           and when the week has a special event: BOOL8 event found, and when found the event
//           record, the Memorial picture (when the record names one) and the videoconference
//           picture (when the record names one), each a DWORD byte count and the bytes.
//
// Reading takes the whole file before anything is merged; a file that ends early, names another
// class or holds a value out of range raises CArchiveException and yields nothing.
#include "events/SpecialEventInfo.h"
#include "midweek/data/ChristianLifeMinistryEntry.h"
#include "midweek/data/TransferOptions.h"
#include "platform/afx/OleDateTime.h"
#include "platform/afx/String.h"
#include "platform/afx/Types.h"

#include <QByteArray>

#include <array>
#include <functional>
#include <memory>
#include <vector>

class CArchive;

inline constexpr WORD TRANSFER_FILE_VERSION = 300;
inline constexpr int TRANSFER_FLAG_COUNT = 14;
// The assignment flags of a publisher record, in file order.
inline constexpr std::array<DWORD, TRANSFER_FLAG_COUNT> kTransferAssignmentFlags = {
    0x2000, 0x4000, 0x200000, 0x8, 0x40, 0x8000, 0x10000, 0x20000, 0x2, 0x4, 0x40000, 0x80000, 0x100000, 0x800};
// The version the special-event record carries.
inline constexpr WORD TRANSFER_EVENT_RECORD_VERSION = 1;

struct TransferTimeChange
{
    WORD Months = 0;
    COleDateTime NewTime;
    bool operator==(const TransferTimeChange&) const = default;
};

struct TransferTimeChanges
{
    COleDateTime CurrentMeetingTime;
    COleDateTime ValidFrom;
    bool NoTimeChanges = true;
    std::vector<TransferTimeChange> Changes;
    bool operator==(const TransferTimeChanges&) const = default;
};

struct TransferSpeakerTalk
{
    WORD TalkNumber = 0;
    bool Favourite = false;
    bool operator==(const TransferSpeakerTalk&) const = default;
};

struct TransferSpeaker
{
    CString Name;
    CString Notes;
    CString Memos[5];
    CString SpeakerLink;
    bool NotAvailableAtAll = false;
    bool MinisterialServant = false;
    std::vector<COleDateTime> UnavailableDates;
    std::vector<TransferSpeakerTalk> Talks;
    bool operator==(const TransferSpeaker&) const = default;
};

struct TransferCongregation
{
    CString Name;
    CString Notes;
    CString Memos[5];
    CString Coordinator;
    CString CoordinatorNotes;
    CString CoordinatorMemos[5];
    bool Local = false;
    WORD WeekendMeetingDay = 0;
    WORD MidweekMeetingDay = 0;
    COleDateTime LastInvited;
    COleDateTime WeekendMeetingTime;
    COleDateTime MidweekMeetingTime;
    CString CongregationLink;
    CString LocationMap;
    TransferTimeChanges TimeChanges;
    std::vector<TransferSpeaker> Speakers;
    bool operator==(const TransferCongregation&) const = default;
};

// One publisher as the file carries it; the numbers are the publishers database's own.
struct TransferPublisher
{
    CString Name;
    CString Notes;
    int Gender = 0;
    int AppointedAs = 0;
    int ServingAs = 1;
    bool AssignedToCongregation = true;
    bool AssignedToForeignGroup = false;
    std::array<bool, TRANSFER_FLAG_COUNT> Flags{};
    bool AvailableMidweek = true;
    bool AvailableWeekend = true;
    bool operator==(const TransferPublisher&) const = default;
};

// One week record with what follows it.
struct TransferWeekBlock
{
    // The week written (the caller's) or read (owned by Owned).
    const CChristianLifeMinistryEntry* Record = nullptr;
    std::unique_ptr<CChristianLifeMinistryEntry> Owned;
    // Only for a week with a special event: whether the event record follows.
    bool EventFound = false;
    SpecialEventInfo Event;
    // The encoded pictures; empty when there is none. A block is written for each image path the
    // event record names, so that a reader always finds the blocks it expects.
    QByteArray MemorialImage;
    QByteArray VideoconferenceImage;
};

struct TransferFileContents
{
    WORD Version = TRANSFER_FILE_VERSION;
    // The five part flags and the week dates (the import flag is not stored).
    TransferOptions Options;
    std::vector<TransferPublisher> Publishers;
    std::vector<TransferCongregation> Congregations;
    std::vector<TransferWeekBlock> Weeks;
};

// The records. Writers narrow with a check (gsl::narrowing_error); readers empty the lists they
// fill and refuse counts larger than the bytes left.
CArchive& operator<<(CArchive& ar, const TransferTimeChanges& changes);
CArchive& operator>>(CArchive& ar, TransferTimeChanges& changes);
CArchive& operator<<(CArchive& ar, const TransferSpeaker& speaker);
CArchive& operator>>(CArchive& ar, TransferSpeaker& speaker);
CArchive& operator<<(CArchive& ar, const TransferCongregation& congregation);
CArchive& operator>>(CArchive& ar, TransferCongregation& congregation);
CArchive& operator<<(CArchive& ar, const TransferPublisher& publisher);
// A flag count above 14 is a damaged file (CArchiveException).
CArchive& operator>>(CArchive& ar, TransferPublisher& publisher);
// The transfer form of a special event: only the fields the file carries.
CArchive& operator<<(CArchive& ar, const SpecialEventInfo& event);
CArchive& operator>>(CArchive& ar, SpecialEventInfo& event);

// The whole file. Everything that can refuse the data is checked before the first byte goes out.
void WriteTransferArchive(CArchive& ar, const TransferFileContents& contents);
// Reads the whole file into contents (replaced). A version below 300 stops after the version,
// which the caller finds in contents.Version. Damage raises CArchiveException.
void ReadTransferArchive(CArchive& ar, TransferFileContents& contents);
