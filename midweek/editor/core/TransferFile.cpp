/*
 * Writes and reads the transfer file: options, week dates, publishers, congregations with their
 * speakers, and week records with their special events and pictures. WriteTransferArchive and
 * ReadTransferArchive walk the sections in the same order and leave the nested parts to the stream
 * operators. Nothing in the file names its fields, so each operator pair must match field by
 * field. Some parts are there only when a value before them says so: the weekend option, a
 * record's SpecialEvent, EventFound and the image paths.
 */
#include "midweek/editor/core/TransferFile.h"

#include "platform/afx/Archive.h"
#include "platform/afx/Exceptions.h"
#include "services/ImageHelpers.h"

#include <gsl/narrow>

namespace {

// The shortest forms that can follow a count, to check counts before anything is allocated.
constexpr ULONGLONG kMinTransferText = 1;
constexpr ULONGLONG kMinTransferDate = 12;
// In bytes, like the others: a WORD for the months and a date, 14 in all.
constexpr ULONGLONG kMinTransferTimeChange = 2 + kMinTransferDate;
constexpr ULONGLONG kMinTransferTalk = 3;
// Eight empty texts, two flags and two zero counts make 14 bytes. These sums must not exceed what
// the matching operator can write at its shortest, or valid files would be refused; a new field
// may raise them.
constexpr ULONGLONG kMinTransferSpeaker = 8 * kMinTransferText + 1 + 1 + 2 + 2;
constexpr ULONGLONG kMinTransferTimeChanges = 2 * kMinTransferDate + 1 + 2;
// Comes to 86 bytes: 16 empty texts, a flag, two meeting days, three dates, the 27 bytes of time
// changes without entries and a speaker count of zero.
constexpr ULONGLONG kMinTransferCongregation = 16 * kMinTransferText + 1 + 2 + kMinTransferDate + 2 + 2 * kMinTransferDate + kMinTransferTimeChanges + 2;
// The flags themselves are left out, because a flag count of zero is accepted; that leaves 14
// bytes.
constexpr ULONGLONG kMinTransferPublisher = 2 * kMinTransferText + 3 * 2 + 2 + 2 + 2;
// A week object is at least its class reference.
constexpr ULONGLONG kMinTransferWeek = 2;

[[noreturn]] void ThrowDamagedTransfer(CArchive& ar, int cause)
{
    AfxThrowArchiveException(cause, ar.m_strFileName.ToQString());
}

// Checks the count against the data left before the caller sizes a container by it: 1000 week
// dates at 12 bytes call for 12000 bytes.
WORD ReadTransferCount(CArchive& ar, ULONGLONG minElementBytes)
{
    WORD count = 0;
    ar >> count;
    ar.EnsureAvailable(count, minElementBytes);
    return count;
}

// A BOOL8 written from an integer that must be 0 or 1.
bool NarrowTransferFlag(int value)
{
    // Raises the same exception as gsl::narrow, so that a caller meets one kind of error for each
    // value that does not fit its field.
    if (value != 0 && value != 1)
        throw gsl::narrowing_error();
    return value != 0;
}

// Counterpart of the integers written through gsl::narrow<WORD>. The result lies between 0 and
// 65535, so range checks on it need only an upper bound.
int ReadTransferWord(CArchive& ar)
{
    WORD word = 0;
    ar >> word;
    return word;
}

}  // namespace

// --- Time changes, speakers, congregations ---------------------------------------------------------

CArchive& operator<<(CArchive& ar, const TransferTimeChanges& changes)
{
    ar << changes.CurrentMeetingTime << changes.ValidFrom << changes.NoTimeChanges;
    // A list of more than 65535 entries throws here instead of being written with a wrapped count.
    ar << gsl::narrow<WORD>(changes.Changes.size());
    for (const TransferTimeChange& change : changes.Changes)
        ar << change.Months << change.NewTime;
    return ar;
}

CArchive& operator>>(CArchive& ar, TransferTimeChanges& changes)
{
    // The entries are appended below, so old ones must go first.
    changes.Changes.clear();
    ar >> changes.CurrentMeetingTime >> changes.ValidFrom >> changes.NoTimeChanges;
    const WORD count = ReadTransferCount(ar, kMinTransferTimeChange);
    changes.Changes.reserve(count);
    for (WORD i = 0; i < count; ++i) {
        TransferTimeChange change;
        ar >> change.Months >> change.NewTime;
        changes.Changes.push_back(change);
    }
    return ar;
}

CArchive& operator<<(CArchive& ar, const TransferSpeaker& speaker)
{
    ar << speaker.Name << speaker.Notes;
    // No count goes out with the memos: reader and writer both rely on Memos having the same
    // number of elements.
    for (const CString& memo : speaker.Memos)
        ar << memo;
    ar << speaker.SpeakerLink;
    ar << speaker.MinisterialServant << speaker.NotAvailableAtAll;
    // Both counts stand before both lists, and the reader depends on that to check them together.
    ar << gsl::narrow<WORD>(speaker.UnavailableDates.size()) << gsl::narrow<WORD>(speaker.Talks.size());
    for (const COleDateTime& date : speaker.UnavailableDates)
        ar << date;
    for (const TransferSpeakerTalk& talk : speaker.Talks)
        ar << talk.TalkNumber << talk.Favourite;
    return ar;
}

CArchive& operator>>(CArchive& ar, TransferSpeaker& speaker)
{
    speaker.UnavailableDates.clear();
    speaker.Talks.clear();
    ar >> speaker.Name >> speaker.Notes;
    for (CString& memo : speaker.Memos)
        ar >> memo;
    ar >> speaker.SpeakerLink;
    ar >> speaker.MinisterialServant >> speaker.NotAvailableAtAll;
    WORD dates = 0;
    WORD talks = 0;
    ar >> dates >> talks;
    // One check covers both lists, with the total given as single bytes: 3 dates and 4 talks need
    // 36 + 12 = 48. Only then are the vectors sized.
    ar.EnsureAvailable(ULONGLONG(dates) * kMinTransferDate + ULONGLONG(talks) * kMinTransferTalk, 1);
    speaker.UnavailableDates.resize(dates);
    for (COleDateTime& date : speaker.UnavailableDates)
        ar >> date;
    speaker.Talks.resize(talks);
    for (TransferSpeakerTalk& talk : speaker.Talks)
        ar >> talk.TalkNumber >> talk.Favourite;
    return ar;
}

CArchive& operator<<(CArchive& ar, const TransferCongregation& congregation)
{
    ar << congregation.Name << congregation.Notes;
    for (const CString& memo : congregation.Memos)
        ar << memo;
    ar << congregation.Coordinator << congregation.CoordinatorNotes;
    for (const CString& memo : congregation.CoordinatorMemos)
        ar << memo;
    // The file keeps the map before the link.
    ar << congregation.LocationMap << congregation.CongregationLink;
    ar << congregation.Local;
    ar << congregation.MidweekMeetingDay << congregation.MidweekMeetingTime;
    ar << congregation.WeekendMeetingDay << congregation.LastInvited << congregation.WeekendMeetingTime;
    ar << congregation.TimeChanges;
    ar << gsl::narrow<WORD>(congregation.Speakers.size());
    for (const TransferSpeaker& speaker : congregation.Speakers)
        ar << speaker;
    return ar;
}

// Speakers are appended and not cleared, so the congregation passed in has to be a fresh one, as
// in ReadTransferArchive.
CArchive& operator>>(CArchive& ar, TransferCongregation& congregation)
{
    ar >> congregation.Name >> congregation.Notes;
    for (CString& memo : congregation.Memos)
        ar >> memo;
    ar >> congregation.Coordinator >> congregation.CoordinatorNotes;
    for (CString& memo : congregation.CoordinatorMemos)
        ar >> memo;
    ar >> congregation.LocationMap >> congregation.CongregationLink;
    ar >> congregation.Local;
    ar >> congregation.MidweekMeetingDay >> congregation.MidweekMeetingTime;
    ar >> congregation.WeekendMeetingDay >> congregation.LastInvited >> congregation.WeekendMeetingTime;
    ar >> congregation.TimeChanges;
    const WORD count = ReadTransferCount(ar, kMinTransferSpeaker);
    for (WORD i = 0; i < count; ++i) {
        TransferSpeaker speaker;
        ar >> speaker;
        congregation.Speakers.push_back(std::move(speaker));
    }
    return ar;
}

// --- Publishers --------------------------------------------------------------------------------

CArchive& operator<<(CArchive& ar, const TransferPublisher& publisher)
{
    ar << publisher.Name << publisher.Notes;
    // Held as wider integers in memory and as WORDs in the file; a negative value throws instead
    // of turning into a large one.
    ar << gsl::narrow<WORD>(publisher.Gender) << gsl::narrow<WORD>(publisher.AppointedAs)
       << gsl::narrow<WORD>(publisher.ServingAs);
    ar << publisher.AssignedToCongregation << publisher.AssignedToForeignGroup;
    // Storing the count lets the list of flags grow: the reader also accepts files that hold
    // fewer.
    ar << static_cast<WORD>(TRANSFER_FLAG_COUNT);
    for (bool flag : publisher.Flags)
        ar << flag;
    ar << publisher.AvailableMidweek << publisher.AvailableWeekend;
    return ar;
}

CArchive& operator>>(CArchive& ar, TransferPublisher& publisher)
{
    ar >> publisher.Name >> publisher.Notes;
    publisher.Gender = ReadTransferWord(ar);
    publisher.AppointedAs = ReadTransferWord(ar);
    publisher.ServingAs = ReadTransferWord(ar);
    ar >> publisher.AssignedToCongregation >> publisher.AssignedToForeignGroup;
    WORD count = 0;
    ar >> count;
    if (count > TRANSFER_FLAG_COUNT)
        ThrowDamagedTransfer(ar, CArchiveException::badIndex);
    // Flags the file does not have stay false, even in a reused object. If the count is two short
    // of TRANSFER_FLAG_COUNT, the last two are false.
    publisher.Flags.fill(false);
    for (WORD i = 0; i < count; ++i)
        ar >> publisher.Flags[i];
    ar >> publisher.AvailableMidweek >> publisher.AvailableWeekend;
    return ar;
}

// --- Special events ----------------------------------------------------------------------------

CArchive& operator<<(CArchive& ar, const SpecialEventInfo& event)
{
    ar << TRANSFER_EVENT_RECORD_VERSION;
    ar << event.EventDate;
    ar << gsl::narrow<WORD>(event.MidweekEventType) << gsl::narrow<WORD>(event.TMBLEventType);
    ar << event.Description << event.Location;
    ar << event.AllDay;
    ar << event.Start << event.End;
    // SetReminder is an integer in memory but one flag in the file, so a value such as 2 is
    // refused here.
    ar << NarrowTransferFlag(event.SetReminder);
    ar << gsl::narrow<WORD>(event.ReminderUnit) << gsl::narrow<WORD>(event.ReminderInterval);
    ar << gsl::narrow<WORD>(event.GroupCommand);
    ar << event.ImageWidthPercent << event.ImagePath << event.TextBeforeImage << event.TextAfterImage;
    ar << gsl::narrow<WORD>(event.VideoconferenceType);
    ar << event.BethelSpeakerServiceTalkInfo;
    ar << event.MemorialInfo;
    return ar;
}

CArchive& operator>>(CArchive& ar, SpecialEventInfo& event)
{
    WORD recordVersion = 0;
    ar >> recordVersion;  // read past; every version has this layout
    ar >> event.EventDate;
    event.MidweekEventType = ReadTransferWord(ar);
    event.TMBLEventType = ReadTransferWord(ar);
    // Types the program does not know would send its event code down paths that do not exist.
    if (event.MidweekEventType > MWBExcludeFromSchedule || event.TMBLEventType > 1)
        ThrowDamagedTransfer(ar, CArchiveException::badIndex);
    ar >> event.Description >> event.Location;
    ar >> event.AllDay;
    ar >> event.Start >> event.End;
    bool reminder = false;
    ar >> reminder;
    // Gives back exactly 0 or 1, the two values the writer accepts when the event is sent on.
    event.SetReminder = reminder ? 1 : 0;
    event.ReminderUnit = ReadTransferWord(ar);
    event.ReminderInterval = ReadTransferWord(ar);
    event.GroupCommand = ReadTransferWord(ar);
    ar >> event.ImageWidthPercent >> event.ImagePath >> event.TextBeforeImage >> event.TextAfterImage;
    event.VideoconferenceType = ReadTransferWord(ar);
    ar >> event.BethelSpeakerServiceTalkInfo;
    ar >> event.MemorialInfo;
    return ar;
}

// --- The file ----------------------------------------------------------------------------------

void WriteTransferArchive(CArchive& ar, const TransferFileContents& contents)
{
    const TransferOptions& options = contents.Options;
    // A missing record is found before the first byte goes out; counts that are too large show up
    // only when their section is reached.
    for (const TransferWeekBlock& week : contents.Weeks) {
        if (!week.Record)
            throw CInvalidArgException();
    }

    ar << TRANSFER_FILE_VERSION;
    ar << options.Midweek << options.MidweekAudioVisual << options.MidweekStudents << options.Weekend
       << options.WeekendAudioVisual;
    ar << gsl::narrow<WORD>(options.Weeks.size());
    for (const COleDateTime& week : options.Weeks)
        ar << week;
    ar << gsl::narrow<WORD>(contents.Publishers.size());
    for (const TransferPublisher& publisher : contents.Publishers)
        ar << publisher;
    // The section is left out entirely, count included, without the weekend option. The reader
    // decides by the same flag, which it has read by then.
    if (options.Weekend) {
        ar << gsl::narrow<WORD>(contents.Congregations.size());
        for (const TransferCongregation& congregation : contents.Congregations)
            ar << congregation;
    }
    ar << gsl::narrow<WORD>(contents.Weeks.size());
    for (const TransferWeekBlock& week : contents.Weeks) {
        ar.WriteObject(week.Record);
        // A week without a special event ends with its record. Otherwise EventFound follows, and
        // the event and its pictures only when that is true.
        if (!week.Record->SpecialEvent)
            continue;
        ar << week.EventFound;
        if (!week.EventFound)
            continue;
        ar << week.Event;
        // Exactly the blocks a reader expects from the record: an empty block when there is no
        // picture to send.
        if (!week.Event.MemorialInfo.ImagePath.IsEmpty())
            WriteImageRecord(ar, week.MemorialImage);
        if (!week.Event.ImagePath.IsEmpty())
            WriteImageRecord(ar, week.VideoconferenceImage);
    }
}

// Builds the result in a local object, so a throw leaves contents untouched. An older version is
// no exception: contents then holds the version and nothing else, and the caller has to look at
// Version to tell this from an empty transfer.
void ReadTransferArchive(CArchive& ar, TransferFileContents& contents)
{
    TransferFileContents read;
    ar >> read.Version;
    if (read.Version < TRANSFER_FILE_VERSION) {
        contents = std::move(read);
        return;
    }
    TransferOptions& options = read.Options;
    // Not stored in the file; it marks the options as coming from an import.
    options.ImportMode = true;
    ar >> options.Midweek >> options.MidweekAudioVisual >> options.MidweekStudents >> options.Weekend >>
        options.WeekendAudioVisual;
    const WORD weekCount = ReadTransferCount(ar, kMinTransferDate);
    options.Weeks.resize(weekCount);
    for (COleDateTime& week : options.Weeks)
        ar >> week;

    const WORD publisherCount = ReadTransferCount(ar, kMinTransferPublisher);
    read.Publishers.resize(publisherCount);
    for (TransferPublisher& publisher : read.Publishers)
        ar >> publisher;

    // Each congregation is read into a new object, which its operator needs because it appends
    // speakers.
    if (options.Weekend) {
        const WORD congregationCount = ReadTransferCount(ar, kMinTransferCongregation);
        read.Congregations.reserve(congregationCount);
        for (WORD i = 0; i < congregationCount; ++i) {
            TransferCongregation congregation;
            ar >> congregation;
            read.Congregations.push_back(std::move(congregation));
        }
    }

    const WORD recordCount = ReadTransferCount(ar, kMinTransferWeek);
    // Weeks never share objects: a back-reference would own one week twice.
    const bool allowReferences = ar.GetAllowObjectReferences();
    ar.SetAllowObjectReferences(false);
    // The switch belongs to the caller's archive, so it is put back on the error path as well as
    // after the last week.
    try {
        read.Weeks.reserve(recordCount);
        for (WORD i = 0; i < recordCount; ++i) {
            CObject* object = ar.ReadObject(RUNTIME_CLASS(CChristianLifeMinistryEntry));
            // A null entry has no event data behind it, so the next object follows at once. Weeks
            // can thus end up shorter than recordCount.
            if (!object)
                continue;
            TransferWeekBlock block;
            // Owned takes the object before anything else can throw. Record points to the same
            // object and stays valid when the block is moved, since only the pointer changes
            // hands.
            block.Owned.reset(static_cast<CChristianLifeMinistryEntry*>(object));
            block.Record = block.Owned.get();
            if (block.Record->SpecialEvent) {
                ar >> block.EventFound;
                if (block.EventFound) {
                    // The event has to come before the pictures, as its two paths tell which image
                    // blocks follow. Skipping a block or reading one too many would shift all data
                    // after it.
                    ar >> block.Event;
                    if (!block.Event.MemorialInfo.ImagePath.IsEmpty())
                        block.MemorialImage = ReadImageRecord(ar);
                    if (!block.Event.ImagePath.IsEmpty())
                        block.VideoconferenceImage = ReadImageRecord(ar);
                }
            }
            read.Weeks.push_back(std::move(block));
        }
    } catch (...) {
        ar.SetAllowObjectReferences(allowReferences);
        throw;
    }
    ar.SetAllowObjectReferences(allowReferences);
    // Reached only after the last week was read, so the caller gets the whole transfer at once.
    contents = std::move(read);
}
