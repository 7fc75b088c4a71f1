/*
 * Carries chosen schedule weeks from one PC to another. Export copies library objects and weeks
 * into plain Transfer records, collects them in one TransferFileContents and only then stores that
 * as a file. Import goes the other way: it loads and checks the whole contents, lets the caller
 * narrow the options, and then merges publishers, congregations, weeks, pictures and events in
 * that order. The steps share the application's tools library, reached by reference through
 * TransferLibrary, and one process-wide image codec. Library failures travel as _com_error up to
 * ExportTransferFile and ImportTransferFile, which turn them into message boxes.
 */
#include "midweek/editor/core/TransferFileExchange.h"

#include "platform/afx/Archive.h"
#include "platform/afx/AtomicFile.h"
#include "platform/afx/Exceptions.h"
#include "platform/afx/File.h"
#include "platform/afx/MessageBox.h"
#include "platform/com/ComError.h"
#include "platform/xml/XmlLimits.h"
#include "services/HalvornApp.h"
#include "services/ImageHelpers.h"
#include "services/ToolsAccess.h"
#include "services/WeekHelpers.h"
#include "toolslib/ToolsObjects.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gsl/narrow>

#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <iterator>
#include <new>

namespace {

// Pictures bigger than this are not sent (no picture of a meeting needs it).
constexpr qint64 kMaxTransferPictureBytes = 64 * 1024 * 1024;
// A speaker's unavailable days travel one by one; a range longer than the record can hold stops
// the export with the narrowing error.
constexpr std::size_t kMaxTransferRecordDates = 0xFFFF;

// An empty array stands for a file that does not open, one that is too big and one without content
// alike, so the export goes on without the picture. The limit is 67,108,864 bytes; a file of
// exactly that size is still read.
QByteArray ReadPictureFile(const CString& path)
{
    QFile file(path.ToQString());
    if (!file.open(QIODevice::ReadOnly) || file.size() > kMaxTransferPictureBytes)
        return QByteArray();
    return file.readAll();
}

// The codec in use until SetTransferImageCodec installs another, and the source of any half that
// caller leaves empty. Pictures travel as the bytes of their files, with no conversion in either
// direction. The save half fills error only when it returns false.
TransferImageCodec DefaultTransferCodec()
{
    TransferImageCodec codec;
    codec.encode = [](const CString& path) { return ReadPictureFile(path); };
    codec.save = [](const QByteArray& bytes, const CString& path, CString& error) {
        CFileException failure;
        if (WriteFileAtomically(path, bytes, &failure))
            return true;
        error = CString(failure.ErrorText());
        return false;
    };
    return codec;
}

// Built on first use and kept for the whole run. The reference is to the one shared object, so
// SetTransferImageCodec can assign through it and later calls see the new codec.
TransferImageCodec& TransferCodec()
{
    static TransferImageCodec codec = DefaultTransferCodec();
    return codec;
}

// Hands out the application's own pointer, not a copy. Without an application object the reference
// is to a static empty pointer, so there is something valid to bind to in that case too.
IToolsLibraryPtr& TransferLibrary()
{
    static IToolsLibraryPtr none;
    CHalvornApp* app = AfxGetHalvornApp();
    return app ? app->m_pToolsLibrary : none;
}

// DATE counts days in a double, so two routes to the same moment can differ in the last digits;
// less than half a second apart counts as equal. Two null dates are equal, a null and a real date
// are not, and a date that fails IsValidDate for any other reason equals nothing, not even itself.
bool SameTransferInstant(const COleDateTime& a, const COleDateTime& b)
{
    if (a.GetStatus() == COleDateTime::null && b.GetStatus() == COleDateTime::null)
        return true;
    return IsValidDate(a) && IsValidDate(b) && std::fabs(double(DATE(a)) - double(DATE(b))) < AFX_OLE_DATETIME_HALFSECOND;
}

// Only the date asked about is moved to its Monday; the chosen entries are compared as they stand
// and so must be Mondays themselves. A week dated on a Thursday is found through the Monday three
// days before it.
bool IsChosenTransferWeek(const std::vector<COleDateTime>& chosen, const COleDateTime& date)
{
    const COleDateTime monday = GetMondayOfWeek(date);
    return std::any_of(chosen.begin(), chosen.end(), [&](const COleDateTime& week) { return SameTransferInstant(week, monday); });
}

// Keeps the order of first appearance, which becomes the order of the records in the file. Empty
// names, as unassigned parts leave them, are dropped.
void AddUniqueTransferName(std::vector<CString>& list, const CString& name)
{
    if (!name.IsEmpty() && std::find(list.begin(), list.end(), name) == list.end())
        list.push_back(name);
}

// The library numbers memos from 1 and the record from 0: texts[0] takes memo 1 and texts[4] takes
// memo 5. Without a memo object the targets keep what they held, which is empty text in a fresh
// record.
void CopyTransferMemos(const ToolsLib::Memos* memos, CString& notes, CString (&texts)[5])
{
    if (!memos)
        return;
    notes = memos->GetNotes();
    for (int i = 0; i < 5; ++i)
        texts[i] = memos->GetMemo(i + 1);
}

// The counterpart of CopyTransferMemos, with the same shift from 0 to 1. Empty texts are written
// too, so what the record leaves blank ends up blank in the library.
void StoreTransferMemos(ToolsLib::Memos* memos, const CString& notes, const CString (&texts)[5])
{
    if (!memos)
        return;
    memos->SetNotes(notes);
    for (int i = 0; i < 5; ++i)
        memos->SetMemo(i + 1, texts[i]);
}

// Cuts the time of day, so that neighbouring days differ by exactly 1.0 as DATE values. The date
// must be valid; the caller filters before calling.
COleDateTime TransferDayOnly(const COleDateTime& date)
{
    return COleDateTime(date.GetYear(), date.GetMonth(), date.GetDay(), 0, 0, 0);
}

// Meant for a speaker that was just created: unavailable days and talks are added to what the
// speaker holds, with nothing cleared first. AddTransferSpeaker calls it right after the library
// made the speaker.
void StoreTransferSpeakerDetails(ToolsLib::Speaker& speaker, const TransferSpeaker& record)
{
    speaker.SetName(record.Name);
    speaker.SetNotAvailable(record.NotAvailableAtAll);
    speaker.SetMinisterialServant(record.MinisterialServant);
    speaker.SetLink(record.SpeakerLink);
    StoreTransferMemos(speaker.GetMemos().get(), record.Notes, record.Memos);
    // Runs of consecutive days become one range again.
    std::vector<COleDateTime> days;
    for (const COleDateTime& date : record.UnavailableDates) {
        if (IsValidDate(date))
            days.push_back(TransferDayOnly(date));
    }
    // Sorting has to come first: std::unique below only removes equal neighbours, and the search
    // for runs needs ascending days.
    std::sort(days.begin(), days.end(), [](const COleDateTime& a, const COleDateTime& b) { return DATE(a) < DATE(b); });
    days.erase(std::unique(days.begin(), days.end(), [](const COleDateTime& a, const COleDateTime& b) { return DATE(a) == DATE(b); }),
               days.end());
    // Both ends of a range are included. Days 3, 4, 5 and 9 give two ranges: from i = 0, j runs on
    // to the 5 and 3 to 5 is added; then i stands on the 9, j cannot move, and 9 to 9 is added.
    // Comparing with exactly 1.0 works because each day was cut to midnight.
    for (std::size_t i = 0; i < days.size();) {
        std::size_t j = i;
        while (j + 1 < days.size() && DATE(days[j + 1]) - DATE(days[j]) == 1.0)
            ++j;
        speaker.AddUnavailableDates(days[i], days[j]);
        i = j + 1;
    }
    for (const TransferSpeakerTalk& talk : record.Talks)
        speaker.AddTalk(talk.TalkNumber, talk.Favourite);
}

// For a speaker already in the database. Clearing first makes the file's list the whole list;
// without it the talks would be added to the stored ones. Notes, memos, link and unavailable days
// stay as they are here.
void ReplaceTransferTalks(ToolsLib::Speaker& speaker, const std::vector<TransferSpeakerTalk>& talks)
{
    speaker.ClearTalks();
    for (const TransferSpeakerTalk& talk : talks)
        speaker.AddTalk(talk.TalkNumber, talk.Favourite);
}

// False means that the library gave no speaker and nothing was filled in. True tells
// MergeTransferCongregation that the congregation database has something to save. The congregation
// must exist before its speakers are added.
bool AddTransferSpeaker(const CString& congregation, const TransferSpeaker& record)
{
    ToolsLib::SpeakerPtr speaker;
    if (!ToolsAddSpeaker(TransferLibrary(), congregation, record.Name, speaker) || !speaker)
        return false;
    StoreTransferSpeakerDetails(*speaker, record);
    return true;
}

CString TransferExceptionText(const CException& e)
{
    CString text;
    e.GetErrorMessage(text);
    return text;
}

}  // namespace

// Either half may be replaced alone; an empty one gets the default. CollectTransferContents and
// MergeTransferContents rely on this, since they call encode and save without testing them.
void SetTransferImageCodec(TransferImageCodec codec)
{
    TransferImageCodec defaults = DefaultTransferCodec();
    if (!codec.encode)
        codec.encode = defaults.encode;
    if (!codec.save)
        codec.save = defaults.save;
    TransferCodec() = std::move(codec);
}

// The reference follows later changes: after another SetTransferImageCodec it shows the new codec.
// Copy it to put the present one back afterwards.
const TransferImageCodec& GetTransferImageCodec()
{
    return TransferCodec();
}

// --- Export --------------------------------------------------------------------------------------

TransferPublisher ReadTransferPublisher(const CString& name, const ToolsLib::Publisher& publisher)
{
    // The name is the caller's, not asked from the publisher. TransferPublisherDiffers passes the
    // record's own name, so a name never counts as a difference there. Export and comparison share
    // this function, so a field added here takes part in both.
    TransferPublisher record;
    record.Name = name;
    record.Notes = publisher.GetNotes();
    record.Gender = publisher.GetGender();
    record.AppointedAs = publisher.GetAppointment();
    record.ServingAs = publisher.GetServingAs();
    record.AssignedToCongregation = publisher.GetAssignedToCongregation();
    record.AssignedToForeignGroup = publisher.GetAssignedToForeignGroup();
    // Position ties a flag to its value: Flags[0] belongs to 0x2000 and Flags[13] to 0x800. The
    // table is in file order, so reordering it would change the meaning of files already written.
    for (int i = 0; i < TRANSFER_FLAG_COUNT; ++i)
        record.Flags[i] = publisher.HasAssignment(static_cast<int>(kTransferAssignmentFlags[i]));
    // Every record is complete: without an availability object the defaults travel.
    if (const ToolsLib::PublisherAvailabilityPtr availability = publisher.GetAvailability()) {
        record.AvailableMidweek = availability->GetMidweek();
        record.AvailableWeekend = availability->GetWeekend();
    }
    return record;
}

TransferSpeaker ReadTransferSpeaker(const ToolsLib::Speaker& speaker)
{
    TransferSpeaker record;
    record.Name = speaker.GetName();
    record.NotAvailableAtAll = speaker.GetNotAvailable();
    record.MinisterialServant = speaker.GetMinisterialServant();
    record.SpeakerLink = speaker.GetLink();
    CopyTransferMemos(speaker.GetMemos().get(), record.Notes, record.Memos);
    // The library keeps ranges, the record single days; StoreTransferSpeakerDetails joins them
    // again on the other side.
    for (const ToolsLib::DateRange& range : speaker.GetUnavailableDates()) {
        // A range open at either end cannot be counted out in days and is left out.
        if (!IsValidDate(range.from) || !IsValidDate(range.to))
            continue;
        // Both ends are cut to whole days so that the last day counts whatever its time. From
        // 45000.75 to 45002.25 gives 45000, 45001 and 45002; counting from 45000.75 without the
        // cut would pass the end after two days. A range that ends before it starts gives none.
        for (double day = std::floor(DATE(range.from)); day <= std::floor(DATE(range.to)); day += 1.0) {
            // Tested before adding and over all ranges of the speaker together: 65,535 days fit,
            // and one more stops the export. ExportTransferFile catches the error and tells the
            // user.
            if (record.UnavailableDates.size() >= kMaxTransferRecordDates)
                throw gsl::narrowing_error();
            record.UnavailableDates.emplace_back(day);
        }
    }
    for (int i = 0; i < speaker.GetTalkCount(); ++i) {
        int number = 0;
        bool favourite = false;
        // A talk the library does not deliver is skipped. gsl::narrow throws for a number outside
        // 0 to 65,535, where a plain cast would store 65,537 as talk 1.
        if (speaker.GetTalk(i, number, favourite))
            record.Talks.push_back({gsl::narrow<WORD>(number), favourite});
    }
    return record;
}

// The speakers are handed in because the library gives them out by congregation name and speaker
// name, which CollectTransferContents looks up. A meeting day that does not fit a WORD, such as
// -1, raises gsl::narrowing_error.
TransferCongregation ReadTransferCongregation(const ToolsLib::Congregation& congregation,
                                              const std::vector<TransferSpeaker>& speakers)
{
    TransferCongregation record;
    record.Name = congregation.GetName();
    record.Local = congregation.GetLocal();
    record.WeekendMeetingTime = congregation.GetWeekendMeetingTime();
    record.MidweekMeetingTime = congregation.GetMidweekMeetingTime();
    record.WeekendMeetingDay = gsl::narrow<WORD>(congregation.GetWeekendMeetingDay());
    record.MidweekMeetingDay = gsl::narrow<WORD>(congregation.GetMidweekMeetingDay());
    record.LastInvited = congregation.GetLastInvited();
    record.LocationMap = congregation.GetLocationMap();
    record.CongregationLink = congregation.GetLink();
    CopyTransferMemos(congregation.GetMemos().get(), record.Notes, record.Memos);
    if (const ToolsLib::TalkCoordinatorPtr coordinator = congregation.GetTalkCoordinator()) {
        record.Coordinator = coordinator->GetName();
        CopyTransferMemos(coordinator->GetMemos().get(), record.CoordinatorNotes, record.CoordinatorMemos);
    }
    // Without the object the record keeps its defaults: NoTimeChanges true and an empty list of
    // changes.
    if (const ToolsLib::TimeChangesPtr changes = congregation.GetTimeChanges()) {
        record.TimeChanges.CurrentMeetingTime = changes->GetCurrentMeetingTime();
        record.TimeChanges.ValidFrom = changes->GetValidFrom();
        record.TimeChanges.NoTimeChanges = changes->GetNoChanges();
        // Each change as the congregation holds it: its months after the change before, and its time.
        for (int i = 0; i < changes->GetCount(); ++i) {
            int months = 0;
            COleDateTime time;
            changes->GetChange(i, months, time);
            record.TimeChanges.Changes.push_back({gsl::narrow<WORD>(months), time});
        }
    }
    record.Speakers = speakers;
    return record;
}

// Replaces contents with everything the export will write. The week blocks only point at the
// caller's weeks, so those must outlive contents. Library failures and values too large for the
// file leave as exceptions, possibly with contents half filled.
void CollectTransferContents(const std::vector<CChristianLifeMinistryEntry*>& weeks, const TransferOptions& options,
                             TransferFileContents& contents)
{
    contents = TransferFileContents();
    contents.Options = options;
    // Contents gathered here describe an export, whatever mode the caller's options carried.
    contents.Options.ImportMode = false;
    IToolsLibraryPtr& library = TransferLibrary();

    // Filtered once, so that publishers, congregations and week blocks all come from the same
    // weeks. Null entries drop out here, which is why the loops below dereference without a test.
    std::vector<CChristianLifeMinistryEntry*> taken;
    for (CChristianLifeMinistryEntry* week : weeks) {
        if (week && IsChosenTransferWeek(options.Weeks, week->WeekDate))
            taken.push_back(week);
    }

    // Each name once, and only those the publishers database holds: count and records stay in step.
    std::vector<CString> names;
    for (const CChristianLifeMinistryEntry* week : taken) {
        CStringArray assigned;
        week->GetAssignedNames(assigned, &options);
        for (INT_PTR i = 0; i < assigned.GetSize(); ++i)
            AddUniqueTransferName(names, assigned.GetAt(i));
    }
    // A name in the schedule that the database does not know gets no publisher record; it stays in
    // the week as plain text.
    for (const CString& name : names) {
        ToolsLib::PublisherPtr publisher;
        if (ToolsPublisherExists(library, name) && ToolsFindPublisher(library, name, publisher) && publisher)
            contents.Publishers.push_back(ReadTransferPublisher(name, *publisher));
    }

    // Congregations come from the weekend talks, both the one named for the public talk and those
    // of the away talks. Without the weekend part the list stays empty.
    if (options.Weekend) {
        std::vector<CString> congregations;
        for (const CChristianLifeMinistryEntry* week : taken) {
            AddUniqueTransferName(congregations, week->PublicTalkInfo.PublicTalkCongregation);
            for (const AwayTalk& away : week->PublicTalkInfo.AwayTalks)
                AddUniqueTransferName(congregations, away.Congregation);
        }
        for (const CString& name : congregations) {
            if (!ToolsCongregationExists(library, name))
                continue;
            ToolsLib::CongregationPtr congregation;
            // A failed call ends the whole export through _com_error, while a call that succeeds
            // without giving an object only leaves this congregation out.
            ThrowIfFailed(ToolsInstance(library).GetCongregation(name, congregation));
            if (!congregation)
                continue;
            std::vector<TransferSpeaker> speakers;
            CStringArray speakerNames;
            // All speakers the library lists for the congregation are taken, not only those
            // scheduled in the chosen weeks.
            ToolsGetSpeakerNames(library, name, speakerNames);
            for (INT_PTR i = 0; i < speakerNames.GetSize(); ++i) {
                ToolsLib::SpeakerPtr speaker;
                ToolsGetSpeaker(library, name, speakerNames.GetAt(i), speaker);
                if (speaker)
                    speakers.push_back(ReadTransferSpeaker(*speaker));
            }
            contents.Congregations.push_back(ReadTransferCongregation(*congregation, speakers));
        }
    }

    const CHalvornApp* app = AfxGetHalvornApp();
    const TransferImageCodec& codec = TransferCodec();
    for (CChristianLifeMinistryEntry* week : taken) {
        TransferWeekBlock block;
        block.Record = week;
        // The event is looked up by the week's SpecialEventDate, which need not be its WeekDate.
        // When the week has no event or there is no application object, EventFound stays false and
        // no picture is looked for.
        if (week->SpecialEvent && app)
            block.EventFound = app->GetSpecialEvent(week->SpecialEventDate, block.Event);
        if (block.EventFound) {
            const CString& memorialPath = block.Event.MemorialInfo.ImagePath;
            if (!memorialPath.IsEmpty() && week->Memorial && !week->MemorialInfo.ImagePath.IsEmpty() &&
                QFileInfo::exists(week->MemorialInfo.ImagePath.ToQString()))
                block.MemorialImage = codec.encode(memorialPath);
            const CString& videoPath = block.Event.ImagePath;
            if (!videoPath.IsEmpty() && week->VideoconferenceEvent && !week->ImagePath.IsEmpty() &&
                QFileInfo::exists(week->ImagePath.ToQString()))
                block.VideoconferenceImage = codec.encode(videoPath);
        }
        // Moved because a block holds a unique_ptr and cannot be copied. Record still points at
        // the caller's week, since Owned is used only for weeks that were read.
        contents.Weeks.push_back(std::move(block));
    }
}

// Gathers everything in memory before the path is touched, so a failure while collecting leaves a
// file already there as it was. Each way to false shown here has told the user the reason first;
// the caller need not add a message.
bool ExportTransferFile(const std::vector<CChristianLifeMinistryEntry*>& weeks, const CString& path,
                        const TransferOptions& options)
{
    TransferFileContents contents;
    try {
        CollectTransferContents(weeks, options, contents);
    } catch (const _com_error& error) {
        AfxMessageBox(error.ErrorMessage().ToQString(), MB_OK | MB_ICONERROR);
        return false;
    } catch (const gsl::narrowing_error&) {
        CString message;
        message.Format(u"%s was not saved: a value does not fit its stored size.", path.GetString());
        AfxMessageBox(message.ToQString(), MB_OK | MB_ICONERROR);
        return false;
    }
    CString error;
    if (!StoreArchiveAtomically(path, [&](CArchive& ar) { WriteTransferArchive(ar, contents); }, error)) {
        AfxMessageBox(error.ToQString(), MB_OK | MB_ICONERROR);
        return false;
    }
    return true;
}

// --- Import --------------------------------------------------------------------------------------

namespace {

// A date the databases store as it is: none, or one on the calendar. A value marked valid but off the
// calendar would be written as no date, or as one the next start cannot read.
bool StorableTransferDate(const COleDateTime& date)
{
    // Any status other than valid passes without a look at the calendar, so a null date is
    // accepted here. Where a real date is required, the checks ask IsCalendarDate as well.
    return date.GetStatus() != COleDateTime::valid || IsCalendarDate(date);
}

// A meeting time is a time: one of none would be 00:00 in this run and the built-in time after the
// next start, and a time change to none is refused by the congregation database.
bool StorableMeetingTime(const COleDateTime& time)
{
    return IsCalendarDate(time);
}

// The databases, the schedule's reports and its histories are XML documents: a text holding a
// character that no XML document can hold (a control character, U+FFFE, half a surrogate pair)
// would make each of them a file that no reader takes, or be dropped by the next read. The texts of
// a record are the ones its stored form writes, so no field is left out. The name of the first such
// character; empty when there is none.
template <typename Write>
CString UnstorableCharacter(Write write)
{
    // The record is written to a memory file that is thrown away; the observer sees the texts on
    // the way. This result lives outside the try block, so a character found before the writer
    // gave up is still reported.
    CString found;
    try {
        CMemFile file;
        CArchive ar(&file, CArchive::store);
        // The archive offers no way out from here, so later texts still arrive after a hit and are
        // passed over; the first one stays.
        ar.SetTextObserver([&found](const CString& text) {
            if (!found.IsEmpty())
                return;
            const QString value = text.ToQString();
            if (const qsizetype at = XmlLimits::FindCharacterXmlCannotHold(value); at >= 0)
                found = CString(XmlLimits::CharacterName(value, at));
        });
        write(ar);
        ar.Close();
    } catch (const CException&) {
        // A value the writer refuses is refused by the other checks; texts are all that counts here.
    } catch (const gsl::narrowing_error&) {
    }
    return found;
}

// How a message shows a record's name: its unstorable characters by their names.
CString ShownName(const CString& name)
{
    return CString(XmlLimits::ShowCharactersXmlCannotHold(name.ToQString()));
}

}  // namespace

// Returns the first problem as part of a sentence, without a full stop, because LoadTransferFile
// sets it into "%s cannot be imported: %s."; empty means that nothing was found. Congregations are
// looked at first, then publishers, week dates and week blocks, and that order decides which of
// several problems the user reads.
CString CheckTransferContents(const TransferFileContents& contents)
{
    CString problem;
    // Once a problem is set, later calls do nothing. The loops therefore run on without breaking
    // off and still report the first one.
    const auto refuse = [&problem](const char16_t* format, const CString& name) {
        if (problem.IsEmpty())
            problem.Format(format, ShownName(name).GetString());
    };
    // record: "the speaker %s" and the like.
    const auto unstorable = [&problem](const char16_t* record, const CString& name, const CString& character) {
        // An empty character is the answer of UnstorableCharacter for a record that is in order,
        // so it must not produce a message.
        if (!problem.IsEmpty() || character.IsEmpty())
            return;
        CString named;
        named.Format(record, ShownName(name).GetString());
        problem.Format(u"%s has a text with the character %s, which cannot be stored", named.GetString(),
                       character.GetString());
    };
    for (const TransferCongregation& record : contents.Congregations) {
        // The congregation database refuses a day outside Sunday (0) to Saturday (6) when it is read.
        if (record.WeekendMeetingDay > 6 || record.MidweekMeetingDay > 6)
            refuse(u"the congregation %s has a meeting day that does not exist", record.Name);
        // These dates may be null, as for a congregation that was never invited. One bad value is
        // enough to refuse the congregation.
        bool dates = StorableTransferDate(record.LastInvited) && StorableTransferDate(record.WeekendMeetingTime)
                     && StorableTransferDate(record.MidweekMeetingTime)
                     && StorableTransferDate(record.TimeChanges.CurrentMeetingTime)
                     && StorableTransferDate(record.TimeChanges.ValidFrom);
        for (const TransferTimeChange& change : record.TimeChanges.Changes)
            dates = dates && StorableTransferDate(change.NewTime);
        if (!dates)
            refuse(u"the congregation %s has a date or time out of range", record.Name);
        // Stricter than the check above: a null meeting time passes there and is stopped here.
        if (!StorableMeetingTime(record.MidweekMeetingTime) || !StorableMeetingTime(record.WeekendMeetingTime))
            refuse(u"the congregation %s has a meeting time that is no time", record.Name);
        for (const TransferTimeChange& change : record.TimeChanges.Changes) {
            if (!StorableMeetingTime(change.NewTime))
                refuse(u"the congregation %s has a time change to a time that is no time", record.Name);
        }
        // Each change is dated from the one before, the first from this day.
        if (!record.TimeChanges.Changes.empty() && !IsCalendarDate(record.TimeChanges.ValidFrom))
            refuse(u"the congregation %s has time changes without the day they start from", record.Name);
        // Speakers come before the congregation's own texts so that a bad text of a speaker is
        // reported under the speaker's name, as the first problem is the one kept.
        for (const TransferSpeaker& speaker : record.Speakers) {
            for (const COleDateTime& day : speaker.UnavailableDates) {
                // A null day is refused as well: an entry in this list has no meaning without a
                // date.
                if (!IsCalendarDate(day))
                    refuse(u"the speaker %s has an unavailable day out of range", speaker.Name);
            }
            unstorable(u"the speaker %s", speaker.Name, UnstorableCharacter([&speaker](CArchive& ar) { ar << speaker; }));
        }
        unstorable(u"the congregation %s", record.Name, UnstorableCharacter([&record](CArchive& ar) { ar << record; }));
    }
    for (const TransferPublisher& publisher : contents.Publishers)
        unstorable(u"the publisher %s", publisher.Name, UnstorableCharacter([&publisher](CArchive& ar) { ar << publisher; }));
    for (const COleDateTime& week : contents.Options.Weeks) {
        if (!IsCalendarDate(week) && problem.IsEmpty())
            problem = u"a week has no valid date";
    }
    for (const TransferWeekBlock& block : contents.Weeks) {
        // A record read from the file is its own; storing it changes nothing of it.
        CChristianLifeMinistryEntry* week =
            block.Owned ? block.Owned.get() : const_cast<CChristianLifeMinistryEntry*>(block.Record);
        if (week) {
            const CString day = IsCalendarDate(week->WeekDate) ? week->WeekDate.Format(u"%Y-%m-%d") : CString();
            unstorable(u"the week of %s", day, UnstorableCharacter([week](CArchive& ar) { week->Serialize(ar); }));
        }
        // Event is filled only when one was found; otherwise the checks below would judge an empty
        // record.
        if (!block.EventFound)
            continue;
        unstorable(u"the special event %s", block.Event.Description,
                   UnstorableCharacter([&block](CArchive& ar) { ar << block.Event; }));
        // The special-events database keys an event by its day and leaves out one without it.
        if (!IsCalendarDate(block.Event.EventDate) || !StorableTransferDate(block.Event.Start)
            || !StorableTransferDate(block.Event.End))
            refuse(u"the special event %s has a date or time out of range", block.Event.Description);
    }
    return problem;
}

// On true, contents hold the file and errorMessage is empty; on false, contents are empty and the
// message is set. A file below version 300 also gives true, with nothing but its version read, so
// the caller has to look at contents.Version before using the rest.
bool LoadTransferFile(const CString& path, TransferFileContents& contents, CString& errorMessage)
{
    contents = TransferFileContents();
    errorMessage.Empty();
    CFile file;
    CFileException fileError;
    // Others may read the file meanwhile but not write it, so it cannot change under the reader.
    if (!file.Open(path, CFile::modeRead | CFile::shareDenyWrite | CFile::typeBinary, &fileError)) {
        errorMessage = TransferExceptionText(fileError);
        return false;
    }
    try {
        CArchive ar(&file, CArchive::load);
        // Lets exceptions raised by the archive name the file in their text.
        ar.m_strFileName = path;
        ReadTransferArchive(ar, contents);
        // The archive works on the file and so is closed before it.
        ar.Close();
        file.Close();
        // Nothing is merged that a database would refuse at its next start.
        const CString problem = CheckTransferContents(contents);
        if (problem.IsEmpty())
            return true;
        // No return here: control goes on to the reset at the end, the same way out that the
        // handlers take.
        errorMessage.Format(u"%s cannot be imported: %s.", path.GetString(), problem.GetString());
    } catch (const CException& e) {
        errorMessage = TransferExceptionText(e);
    } catch (const gsl::narrowing_error&) {
        errorMessage.Format(u"%s has an invalid format.", path.GetString());
    } catch (const std::bad_alloc&) {
        // A damaged length can ask for more memory than there is, so running out of memory while
        // reading is reported as a bad format.
        errorMessage.Format(u"%s has an invalid format.", path.GetString());
    }
    // A failed read may have filled some lists already; emptying them keeps a caller from merging
    // a part of a file.
    contents = TransferFileContents();
    return false;
}

// Reads the stored publisher the way the export would and compares all fields at once. A publisher
// without an availability object counts as available on both days, so a record that says otherwise
// differs.
bool TransferPublisherDiffers(const TransferPublisher& record, const ToolsLib::Publisher& publisher)
{
    TransferPublisher current = ReadTransferPublisher(record.Name, publisher);
    return !(current == record);
}

// With update false a publisher already here is left alone, but one not yet known is added all the
// same. Nothing is saved here; MergeTransferContents does that after the last record.
void MergeTransferPublisher(const TransferPublisher& record, bool update)
{
    IToolsLibraryPtr& library = TransferLibrary();
    ToolsLib::PublisherPtr publisher;
    if (ToolsFindPublisher(library, record.Name, publisher) && publisher) {
        if (!update)
            return;
        publisher->SetNotes(record.Notes);
        publisher->SetGender(record.Gender);
        publisher->SetAppointment(record.AppointedAs);
        publisher->SetServingAs(record.ServingAs);
        publisher->SetAssignedToCongregation(record.AssignedToCongregation);
        publisher->SetAssignedToForeignGroup(record.AssignedToForeignGroup);
        if (const ToolsLib::PublisherAvailabilityPtr availability = publisher->GetAvailability()) {
            availability->SetMidweek(record.AvailableMidweek);
            availability->SetWeekend(record.AvailableWeekend);
        }
    } else {
        // Added straight to the library: the import saves the database once, after the last record.
        bool added = false;
        // Of the flags the call takes only the last, Flags[13] with the value 0x800. The loop at
        // the end sets the full list for new and known publishers alike.
        ThrowIfFailed(ToolsInstance(library).AddPublisher(record.Name, record.Notes, record.Gender, record.AppointedAs,
                                                          record.ServingAs, record.Flags[TRANSFER_FLAG_COUNT - 1],
                                                          record.AvailableMidweek, record.AvailableWeekend, &added));
        // The add hands back no object, so the new publisher is looked up by name. If it is not
        // found there is nothing to set the remaining values on.
        if (!ToolsFindPublisher(library, record.Name, publisher) || !publisher)
            return;
        // The add takes no assigned-to flags; the record has them, so the new publisher gets them.
        publisher->SetAssignedToCongregation(record.AssignedToCongregation);
        publisher->SetAssignedToForeignGroup(record.AssignedToForeignGroup);
    }
    // In ascending order of flag value.
    std::vector<std::pair<DWORD, bool>> flags;
    for (int i = 0; i < TRANSFER_FLAG_COUNT; ++i)
        flags.emplace_back(kTransferAssignmentFlags[i], record.Flags[i]);
    // Pairs sort by their first member, the flag value. The table starts with 0x2000, but the
    // calls run 0x2, 0x4, 0x8, 0x40, 0x800, 0x2000 and upwards.
    std::sort(flags.begin(), flags.end());
    // Flags that the record does not hold are set to false, so an update also takes assignments
    // away.
    for (const auto& [flag, holds] : flags)
        publisher->SetAssignment(static_cast<int>(flag), holds);
}

// The result tells whether the congregation database needs saving. A congregation not known here
// is created with all its fields. One already here keeps its times, days, memos and coordinator;
// only its speakers are looked at: new ones are added whole, known ones get the talks of the file.
bool MergeTransferCongregation(const TransferCongregation& record)
{
    IToolsLibraryPtr& library = TransferLibrary();
    if (!ToolsCongregationExists(library, record.Name)) {
        ToolsLib::CongregationPtr congregation;
        if (!ToolsAddCongregation(library, record.Name, congregation) || !congregation)
            return false;
        congregation->SetName(record.Name);
        congregation->SetLocal(record.Local);
        congregation->SetWeekendMeetingTime(record.WeekendMeetingTime);
        congregation->SetMidweekMeetingDay(record.MidweekMeetingDay);
        congregation->SetMidweekMeetingTime(record.MidweekMeetingTime);
        congregation->SetWeekendMeetingDay(record.WeekendMeetingDay);
        congregation->SetLastInvited(record.LastInvited);
        congregation->SetLocationMap(record.LocationMap);
        congregation->SetLink(record.CongregationLink);
        StoreTransferMemos(congregation->GetMemos().get(), record.Notes, record.Memos);
        if (const ToolsLib::TalkCoordinatorPtr coordinator = congregation->GetTalkCoordinator()) {
            coordinator->SetName(record.Coordinator);
            StoreTransferMemos(coordinator->GetMemos().get(), record.CoordinatorNotes, record.CoordinatorMemos);
        }
        if (const ToolsLib::TimeChangesPtr changes = congregation->GetTimeChanges()) {
            changes->SetCurrentMeetingTime(record.TimeChanges.CurrentMeetingTime);
            // Set ahead of the changes, because the first of them is dated from this day.
            changes->SetValidFrom(record.TimeChanges.ValidFrom);
            changes->SetNoChanges(record.TimeChanges.NoTimeChanges);
            // Anything the new object already holds is removed, so that the list consists of the
            // record's changes alone.
            changes->Clear();
            // One change per entry, as the congregation's own dialog adds them: the library dates
            // each from the one before.
            for (const TransferTimeChange& change : record.TimeChanges.Changes)
                changes->AddChange(change.Months, change.NewTime);
        }
        // A new congregation comes with its speakers.
        for (const TransferSpeaker& speaker : record.Speakers)
            AddTransferSpeaker(record.Name, speaker);
        // True even when a speaker could not be added, as the congregation itself is new and must
        // be saved.
        return true;
    }

    bool changed = false;
    for (const TransferSpeaker& speaker : record.Speakers) {
        if (ToolsSpeakerExists(library, record.Name, speaker.Name)) {
            // A record without talks keeps the talks stored here.
            if (speaker.Talks.empty())
                continue;
            ToolsLib::SpeakerPtr existing;
            ToolsGetSpeaker(library, record.Name, speaker.Name, existing);
            if (existing) {
                ReplaceTransferTalks(*existing, speaker.Talks);
                changed = true;
            }
        } else if (AddTransferSpeaker(record.Name, speaker)) {
            changed = true;
        }
    }
    return changed;
}

// --- Media ---------------------------------------------------------------------------------------

CString SafeMediaFileName(const CString& path)
{
    QString name = path.ToQString();
    // The path may come from a PC with other separators, so the later of the two kinds counts. In
    // "C:\Pictures\hall.jpg" the last backslash is at 11 and the name starts at 12. With no
    // separator both searches give -1 and the whole text is the name.
    const qsizetype cut = std::max(name.lastIndexOf(QLatin1Char('/')), name.lastIndexOf(QLatin1Char('\\')));
    name = name.mid(cut + 1);
    // An empty result, here and below, means that no usable name is left; placePicture then clears
    // the path. "." and ".." name folders. A name of 200 UTF-16 units still passes, one of 201
    // does not.
    if (name.isEmpty() || name == QLatin1String(".") || name == QLatin1String("..") || name.size() > 200)
        return CString();
    for (const QChar c : name) {
        // Control characters and the characters Windows does not allow in file names. A colon
        // could otherwise name a drive or an alternate stream of a file.
        if (c.unicode() < 0x20 || QStringLiteral("<>:\"|?*").contains(c))
            return CString();
    }
    // Windows drops dots and spaces at the end, so the file would get another name than the path
    // kept in the event. A leading dot hides a file on Unix systems.
    if (name.endsWith(QLatin1Char('.')) || name.endsWith(QLatin1Char(' ')) || name.startsWith(QLatin1Char('.')))
        return CString();
    // Device names are no file names on Windows, whatever the extension.
    const QString stem = name.section(QLatin1Char('.'), 0, 0).toUpper();
    static const QStringList kDevices = {"CON", "PRN", "AUX", "NUL", "COM1", "COM2", "COM3", "COM4", "COM5",
                                         "COM6", "COM7", "COM8", "COM9", "LPT1", "LPT2", "LPT3", "LPT4",
                                         "LPT5", "LPT6", "LPT7", "LPT8", "LPT9"};
    if (kDevices.contains(stem))
        return CString();
    // Keeps names out of the media folder that are not recognized as pictures.
    if (GetImageFormatFromPath(CString(name)) == ImageFileFormat::Unknown)
        return CString();
    return CString(name);
}

// Finds a path where the bytes can go without replacing anything: either it is free or the same
// content is there already. Writes nothing itself. For "hall.jpg" it tries "hall.jpg", "hall
// (2).jpg" and so on to "hall (999).jpg", and returns an empty path when all are taken by other
// content.
CString ChooseMediaTarget(const CString& folder, const CString& fileName, const QByteArray& bytes,
                          const std::map<CString, QByteArray>& claimed)
{
    const QDir dir(folder.ToQString());
    const QString name = fileName.ToQString();
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    // The number goes before the last extension, so "hall.new.jpg" becomes "hall.new (2).jpg". A
    // dot in first place does not start an extension.
    const QString stem = dot > 0 ? name.left(dot) : name;
    const QString extension = dot > 0 ? name.mid(dot) : QString();
    for (int n = 1; n < 1000; ++n) {
        const QString candidate = n == 1 ? name : QStringLiteral("%1 (%2)%3").arg(stem).arg(n).arg(extension);
        const QString path = dir.filePath(candidate);
        // A name another picture of this import takes is free only for the same bytes.
        if (const auto taken = claimed.find(CString(path)); taken != claimed.end()) {
            // Claimed paths are not on the disk yet, so the test of the disk below would call them
            // free and the second picture would meet the first.
            if (taken->second == bytes)
                return CString(path);
            continue;
        }
        const QFileInfo info(path);
        // exists() follows links and is false for one whose target is gone; the second test keeps
        // such a link from passing as a free name.
        if (!info.exists() && !info.isSymLink())
            return CString(path);
        // Comparing sizes first spares reading files that cannot match. Links are not reused even
        // when the content behind them is equal.
        if (info.isFile() && !info.isSymLink() && info.size() == bytes.size()) {
            QFile file(path);
            if (file.open(QIODevice::ReadOnly) && file.readAll() == bytes)
                return CString(path);
        }
    }
    return CString();
}

// --- Remembered names ----------------------------------------------------------------------------

const std::vector<CString>& RememberedNameKeys()
{
    // The order is tied to the list of fields in AddRememberedWeekendNames, entry by entry. The
    // texts are also part of the profile entry names, so changing one loses sight of the names
    // stored under it.
    static const std::vector<CString> keys = {u"Reader",      u"Chairman", u"Hosp",
                                              u"WTConductor", u"Interpreter", u"Misc",
                                              u"BibleVersesReader", u"PTPrayer", u"WTPrayer"};
    return keys;
}

// The profile holds a count under "Num" plus the key and the names under the key plus an index:
// NumReader = 2 means Reader0 and Reader1. Replaces whatever names held for the key, with an empty
// set when there is no application object.
void LoadRememberedNames(RememberedNames& names, const CString& key)
{
    std::set<CString> set;
    if (CHalvornApp* app = AfxGetHalvornApp()) {
        const int count = app->GetProfileInt(u"AnnounceSheet", CString(u"Num") + key, 0);
        // The second bound keeps a damaged count from running on for long; a negative count reads
        // nothing.
        for (int i = 0; i < count && i < 10000; ++i) {
            CString entry;
            entry.Format(u"%s%d", key.GetString(), i);
            const CString name = app->GetProfileString(u"AnnounceSheet", entry, CString());
            if (!name.IsEmpty())
                set.insert(name);
        }
    }
    names[key] = std::move(set);
}

// Fields and keys are paired by position: the Watchtower reader goes under "Reader", the opening
// prayer under "PTPrayer" and the closing one under "WTPrayer". The loop runs over the keys, so a
// new key needs its field at the same place here. The set takes care of names already known.
void AddRememberedWeekendNames(const CChristianLifeMinistryEntry& week, RememberedNames& names)
{
    const PublicTalkInfo& talk = week.PublicTalkInfo;
    const CString* fields[] = {&talk.WatchtowerReader, &talk.PublicTalkChairman, &talk.PublicTalkHospitality,
                               &talk.WatchtowerConductor, &talk.Interpreter, &talk.Misc,
                               &talk.BibleVersesReader, &talk.PrayerOpen, &talk.PrayerClose};
    const std::vector<CString>& keys = RememberedNameKeys();
    for (std::size_t i = 0; i < keys.size(); ++i) {
        if (!fields[i]->IsEmpty())
            names[keys[i]].insert(*fields[i]);
    }
}

// Writes the layout that LoadRememberedNames reads. A key that was never loaded leaves the stored
// list untouched.
void SaveRememberedNames(const RememberedNames& names, const CString& key)
{
    CHalvornApp* app = AfxGetHalvornApp();
    const auto found = names.find(key);
    if (!app || found == names.end())
        return;
    // The count governs reading: an entry at or above it is not looked at, so older entries need
    // no deleting.
    app->WriteProfileInt(u"AnnounceSheet", CString(u"Num") + key, static_cast<int>(found->second.size()));
    int i = 0;
    // The set gives the names sorted and once each, numbered without gaps: three names are stored
    // under 0, 1 and 2 with a count of 3.
    for (const CString& name : found->second) {
        CString entry;
        entry.Format(u"%s%d", key.GetString(), i++);
        app->WriteProfileString(u"AnnounceSheet", entry, name);
    }
}

// --- The merge -----------------------------------------------------------------------------------

void MergeTransferContents(TransferFileContents& contents, const TransferOptions& chosen,
                           const std::vector<CChristianLifeMinistryEntry*>& weeks,
                           std::vector<SpecialEventInfo>& importedEvents, const TransferImportHooks& hooks)
{
    // Each part is saved as it is finished, so when a library call throws, the parts before it
    // stay merged. Contents are changed on the way, because picture paths are replaced by local
    // ones; load the file again for another merge. Weeks are only filled, not created.
    importedEvents.clear();
    IToolsLibraryPtr& library = TransferLibrary();

    if (!contents.Publishers.empty()) {
        // Publishers kept here with other values are changed only when the user agrees.
        CStringArray differing;
        // All records are compared before the first is merged, so that the user gets one question
        // for all of them.
        for (const TransferPublisher& record : contents.Publishers) {
            ToolsLib::PublisherPtr publisher;
            if (ToolsFindPublisher(library, record.Name, publisher) && publisher &&
                TransferPublisherDiffers(record, *publisher))
                differing.Add(record.Name);
        }
        // Stays true when nothing differs, and then no question is asked.
        bool update = true;
        if (!differing.IsEmpty()) {
            if (hooks.confirmPublisherUpdate) {
                update = hooks.confirmPublisherUpdate(differing);
            } else {
                CString list;
                // Ten names at most, so that the box fits the screen: with 12 differing publishers
                // it lists ten and a line with an ellipsis, while the number in the question is
                // still 12.
                for (INT_PTR i = 0; i < differing.GetSize() && i < 10; ++i)
                    list += u"\n" + differing.GetAt(i);
                if (differing.GetSize() > 10)
                    list += u"\n\u2026";
                CString question;
                question.Format(IDS_TRANSFER_UPDATE_PUBLISHERS, static_cast<int>(differing.GetSize()), list.GetString());
                update = AfxMessageBox(question.ToQString(), MB_YESNO | MB_ICONQUESTION) == IDYES;
            }
        }
        // Run after a refusal too, since publishers not yet known are added in either case.
        for (const TransferPublisher& record : contents.Publishers)
            MergeTransferPublisher(record, update);
        bool saved = false;
        ThrowIfFailed(ToolsInstance(library).SavePublisherDatabase(&saved));
    }

    // The file must have the weekend part and the user must have kept it; chosen may differ from
    // what the file holds.
    if (contents.Options.Weekend && chosen.Weekend) {
        bool changed = false;
        // The merge stands left of || on purpose. Written the other way round, the first change
        // would short-circuit the rest and later congregations would not be merged.
        for (const TransferCongregation& record : contents.Congregations)
            changed = MergeTransferCongregation(record) || changed;
        if (changed)
            ToolsSaveCongregationDatabase(library);
    }

    // The stored names are loaded before the weeks add theirs. SaveRememberedNames writes each
    // list anew from index 0, so saving only the imported names would drop the ones known here.
    RememberedNames remembered;
    if (chosen.Weekend) {
        for (const CString& key : RememberedNameKeys())
            LoadRememberedNames(remembered, key);
    }

    CHalvornApp* app = AfxGetHalvornApp();
    const TransferImageCodec& codec = TransferCodec();
    CString mediaFolder = chosen.MediaFolder;
    // An empty folder stays empty, without a separator added; placePicture takes that as having no
    // place for pictures.
    if (!mediaFolder.IsEmpty() && mediaFolder.Right(1) != u"/" && mediaFolder.Right(1) != u"\\")
        mediaFolder += u"/";
    bool eventsStored = false;

    for (TransferWeekBlock& block : contents.Weeks) {
        CChristianLifeMinistryEntry* fileWeek = block.Owned.get();
        if (!fileWeek || !IsChosenTransferWeek(chosen.Weeks, fileWeek->WeekDate))
            continue;
        // The file's week was chosen by its Monday, but its counterpart is found by the week date
        // itself. A week that the open schedule does not have is passed over.
        const auto target = std::find_if(weeks.begin(), weeks.end(), [&](const CChristianLifeMinistryEntry* week) {
            return week && SameTransferInstant(week->WeekDate, fileWeek->WeekDate);
        });
        if (target == weeks.end())
            continue;
        CChristianLifeMinistryEntry& week = **target;

        // The pictures go into the media folder under names of their own; nothing there is replaced.
        std::vector<std::pair<CString, const QByteArray*>> toWrite;
        // The week's two pictures may share a name: each name holds one content.
        std::map<CString, QByteArray> claimed;
        // Replaces the path from the other PC with the one to use here, or clears it. The claim is
        // recorded at once so that the second picture sees it. Without bytes a path is still
        // chosen, but no write is queued. The queued pointers refer to the block's own arrays,
        // which stay in place until the writing below.
        auto placePicture = [&](CString& path, const QByteArray& bytes) {
            const CString name = SafeMediaFileName(path);
            CString targetPath;
            if (!name.IsEmpty() && !mediaFolder.IsEmpty())
                targetPath = ChooseMediaTarget(mediaFolder, name, bytes, claimed);
            // A name that would leave the folder (or no free name): the week keeps no picture.
            path = targetPath;
            if (!targetPath.IsEmpty()) {
                claimed.emplace(targetPath, bytes);
                if (!bytes.isEmpty())
                    toWrite.emplace_back(targetPath, &bytes);
            }
        };
        // Done before CopyFromEntry, so that the week takes over local paths and not those of the
        // other PC. The event and the file's week must both get the new path, as both are stored.
        if (block.EventFound) {
            SpecialEventInfo& event = block.Event;
            if (!event.MemorialInfo.ImagePath.IsEmpty()) {
                placePicture(event.MemorialInfo.ImagePath, block.MemorialImage);
                fileWeek->MemorialInfo = event.MemorialInfo;
            }
            if (!event.ImagePath.IsEmpty()) {
                placePicture(event.ImagePath, block.VideoconferenceImage);
                fileWeek->SetVideoconferenceInfo(event.ImageWidthPercent, event.ImagePath, event.TextBeforeImage,
                                                 event.TextAfterImage, event.VideoconferenceType);
            }
        }

        // The chosen options go along with the copy. From here on the code reads the merged week,
        // not the one from the file.
        week.CopyFromEntry(*fileWeek, chosen);

        // Asks the merged week for its flag: when it has no special event after the copy, the
        // event is not stored and its pictures are not written.
        if (week.SpecialEvent && block.EventFound) {
            importedEvents.push_back(block.Event);
            QDir().mkpath(mediaFolder.ToQString());
            for (const auto& [path, bytes] : toWrite) {
                if (QFileInfo::exists(path.ToQString()))
                    continue;  // the same picture is there already
                CString error;
                // A picture that cannot be saved is reported and the import goes on with the next;
                // the event is stored all the same.
                if (!codec.save(*bytes, path, error)) {
                    if (hooks.mediaFailed) {
                        hooks.mediaFailed(CString(u"(transfer file)"), path, error);
                    } else {
                        CString message = LoadText(IDS_TRANSFER_COPY_MEDIA) + u"\n\n" + path + u"\n" + error;
                        AfxMessageBox(message.ToQString(), MB_OK | MB_ICONERROR);
                    }
                }
            }
            if (app) {
                // An event already stored under the same key is replaced.
                app->m_mapSpecialEvents[SpecialEventKey(block.Event.EventDate)] = block.Event;
                eventsStored = true;
            }
        }
        // Taken from the merged week, so that the names remembered are those which now stand in
        // the schedule.
        if (chosen.Weekend)
            AddRememberedWeekendNames(week, remembered);
    }

    // eventsStored is set only where app was tested, so the pointer needs no second test. One save
    // covers the events of all weeks.
    if (eventsStored)
        app->SaveSpecialEventsDatabase();
    if (chosen.Weekend) {
        for (const CString& key : RememberedNameKeys())
            SaveRememberedNames(remembered, key);
    }
}

// Returns true once the merge has gone through. Load errors, an older version and library failures
// show a message before false; a user who cancels the choice of options gets none.
bool ImportTransferFile(const CString& path, const std::vector<CChristianLifeMinistryEntry*>& weeks,
                        std::vector<SpecialEventInfo>& importedEvents, const TransferImportHooks& hooks)
{
    importedEvents.clear();
    TransferFileContents contents;
    CString error;
    if (!LoadTransferFile(path, contents, error)) {
        AfxMessageBox(error.ToQString(), MB_OK | MB_ICONERROR);
        return false;
    }
    // Must come before the options are used: for an older file the reading stopped after the
    // version, and they hold only defaults.
    if (contents.Version < TRANSFER_FILE_VERSION) {
        AfxMessageBox(LoadText(IDS_TRANSFER_VERSION_UNSUPPORTED).ToQString(), MB_OK | MB_ICONEXCLAMATION);
        return false;
    }
    // The user's choice is made on a copy that starts with what the file offers. contents.Options
    // keep the file's own flags, which the merge compares with the choice. The import mode is not
    // stored in the file and is set here.
    TransferOptions chosen = contents.Options;
    chosen.ImportMode = true;
    // This hook is required: without it nothing is imported, whereas the other two hooks fall back
    // to a message box.
    if (!hooks.chooseOptions || !hooks.chooseOptions(chosen))
        return false;
    try {
        MergeTransferContents(contents, chosen, weeks, importedEvents, hooks);
    } catch (const _com_error& failure) {
        AfxMessageBox(failure.ErrorMessage().ToQString(), MB_OK | MB_ICONERROR);
        return false;
    }
    return true;
}
