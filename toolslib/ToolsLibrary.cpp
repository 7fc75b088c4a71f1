// The library's set-up, its log, and the publisher database with groups and field ministry.
#include "toolslib/ToolsLibrary.h"

#include "platform/os/PrivateFiles.h"

#include "toolslib/ToolsHistoryIndex.h"
#include "toolslib/ToolsXml.h"

#include "platform/afx/Clock.h"

#include <QDateTime>
#include <QFile>

#include <tinyxml2.h>

#include <algorithm>
#include <cstring>

using tinyxml2::XMLDocument;
using tinyxml2::XMLElement;

namespace ToolsLib {

namespace PublisherFile {
// LoadPublishers compares a file's root element with this name and WritePublishers writes it, so a
// changed value would make existing databases be refused as not a publisher database.
constexpr const char* kRoot = "PublisherDatabase";
}

IToolsLibraryPtr CreateToolsLibrary()
{
    return std::make_shared<CToolsLibrary>();
}

CToolsLibrary::CToolsLibrary() = default;
CToolsLibrary::~CToolsLibrary() = default;

HRESULT CToolsLibrary::SetLogFile(const CString& path)
{
    m_strLogPath = path;
    return S_OK;
}

// Without a log path the line is dropped. The file is opened anew for each line, and a file that
// does not open loses the line without an error to the caller.
void CToolsLibrary::Log(const CString& line)
{
    if (m_strLogPath.IsEmpty()) {
        return;
    }
    // The log is a diagnostic trail that grows line by line, the one file not replaced whole.
    QFile file(m_strLogPath.ToQString());
    if (PrivateFiles::OpenPrivateForAppend(file)) {
        const QString stamp = QDateTime::currentDateTime().toString(Qt::ISODate);
        file.write((stamp + QLatin1Char(' ') + line.ToQString() + QLatin1Char('\n')).toUtf8());
    }
}

// Keeps the reason as the last error, logs it and hands hr back, so that a failing method can
// record and return its error in one statement.
HRESULT CToolsLibrary::Fail(HRESULT hr, const CString& reason)
{
    m_strLastError = reason;
    Log(reason);
    return hr;
}

HRESULT CToolsLibrary::ShutDown()
{
    // This drops the histories alone. Publishers, groups and arrangements stay in memory, and
    // changes to them are not saved here.
    m_histories.clear();
    return S_OK;
}

// --- Publisher file --------------------------------------------------------------------------------

HRESULT CToolsLibrary::OpenPublisherDatabase(const CString& path)
{
    // The path is kept even if the load fails: RefreshPublishers can then try the same file again,
    // and WritePublishers refuses because of the lock and not because no database was opened.
    m_strPublisherPath = path;
    return LoadPublishers(path);
}

static void ReadRanges(const XMLElement* parent, std::vector<DateRange>& out)
{
    // A null parent, from a publisher without an Availability element, yields no ranges.
    for (const XMLElement* e = parent ? parent->FirstChildElement("Unavailable") : nullptr; e;
         e = e->NextSiblingElement("Unavailable")) {
        // A date that does not read is refused: held as none, the range would lose its days. A range
        // without a To is its first day alone.
        out.push_back({Xml::RequiredDateAttr(e, "From"), Xml::CheckedDateAttr(e, "To", false)});
    }
}

// Counterpart of ReadRanges: the element and attribute names must stay the same in both, or saved
// absences would be lost at the next load.
static void WriteRanges(XMLElement* parent, const std::vector<DateRange>& ranges)
{
    for (const auto& r : ranges) {
        XMLElement* e = parent->InsertNewChildElement("Unavailable");
        Xml::SetDateAttr(e, "From", r.from);
        Xml::SetDateAttr(e, "To", r.to);
    }
}

// Reads the whole file into local lists and moves them into the members at the end, so a refused
// file leaves the lists in memory as they were. It also sets the lock that WritePublishers obeys:
// a file that could not be read must not be replaced by what happens to be in memory. A load that
// neither failed nor found content goes on with empty lists and counts as a success.
HRESULT CToolsLibrary::LoadPublishers(const CString& path)
{
    XMLDocument doc;
    CString reason;
    const Xml::LoadResult result = Xml::Load(path, doc, reason);
    if (result == Xml::LoadResult::Failed) {
        m_bPublishersLocked = true;
        return Fail(HRESULT_FROM_WIN32(ERROR_INVALID_DATA), reason);
    }
    std::vector<PublisherPtr> publishers;
    std::vector<FieldServiceGroup> groups;
    std::vector<FieldMinistryArrangementPtr> arrangements;
    // Without loaded content the database starts at the version this program writes. A loaded file
    // that lacks the attribute counts as version 1 instead, so that the upgrade still runs on it.
    int version = kPublisherDatabaseVersion;
    int highestCustom = -1;
    // The attribute readers throw Xml::BadValue for a value they refuse, and one such value
    // anywhere refuses the whole file. Loading the rest would let the next save erase what was
    // skipped.
    if (result == Xml::LoadResult::Loaded) try {
        const XMLElement* root = doc.RootElement();
        if (std::strcmp(root->Name(), PublisherFile::kRoot) != 0) {
            m_bPublishersLocked = true;
            return Fail(HRESULT_FROM_WIN32(ERROR_INVALID_DATA),
                        CString(QStringLiteral("%1: not a publisher database").arg(path.ToQString())));
        }
        version = Xml::IntAttr(root, "Version", 1);
        // WritePublishers leaves this attribute out when the number is negative, so a missing one
        // has to read back as -1.
        highestCustom = Xml::IntAttr(root, "HighestCustomAssignment", -1, -1);
        for (const XMLElement* g = root->FirstChildElement("Group"); g; g = g->NextSiblingElement("Group")) {
            groups.push_back({Xml::IntAttr(g, "Id"), Xml::Attr(g, "Name")});
        }
        for (const XMLElement* a = root->FirstChildElement("Arrangement"); a;
             a = a->NextSiblingElement("Arrangement")) {
            arrangements.push_back(std::make_shared<FieldMinistryArrangement>(
                Xml::IntAttr(a, "Day"), Xml::IntAttr(a, "Number"), Xml::Attr(a, "Conductor"), Xml::Attr(a, "Location"),
                Xml::Attr(a, "LocationLink"), Xml::CheckedDateAttr(a, "Time", false)));
        }
        for (const XMLElement* p = root->FirstChildElement("Publisher"); p;
             p = p->NextSiblingElement("Publisher")) {
            auto pub = std::make_shared<Publisher>();
            pub->SetName(Xml::Attr(p, "Name"));
            pub->SetNotes(Xml::ChildText(p, "Notes"));
            pub->SetGender(Xml::IntAttr(p, "Gender"));
            pub->SetAppointment(Xml::IntAttr(p, "Appointment"));
            // An absent attribute takes the default given here: a publisher without ServingAs gets
            // 1, and one without Congregation belongs to the congregation.
            pub->SetServingAs(Xml::IntAttr(p, "ServingAs", 1));
            pub->SetAssignedToCongregation(Xml::BoolAttr(p, "Congregation", true));
            pub->SetAssignedToForeignGroup(Xml::BoolAttr(p, "ForeignGroup"));
            pub->SetGroupOverseer(Xml::BoolAttr(p, "GroupOverseer"));
            pub->SetGroupAssistant(Xml::BoolAttr(p, "GroupAssistant"));
            pub->SetFieldServiceGroupId(Xml::IntAttr(p, "Group"));
            pub->SetAssignmentMask(Xml::UnsignedAttr(p, "Assignments"));
            // WritePublishers omits a negative Number and a ScheduleType of 0, so these defaults
            // must match. An exclusion with number -1, schedule type 0 and value 2 is stored as
            // Bit and Value alone and comes back with the same key.
            for (const XMLElement* x = p->FirstChildElement("Exclusion"); x; x = x->NextSiblingElement("Exclusion")) {
                pub->SetAssignmentExclusion(Xml::IntAttr(x, "Bit"), Xml::IntAttr(x, "Number", -1, -1, 100000),
                                            Xml::IntAttr(x, "ScheduleType", 0, 0, 100000), Xml::IntAttr(x, "Value"));
            }
            for (const XMLElement* x = p->FirstChildElement("Entry"); x; x = x->NextSiblingElement("Entry")) {
                pub->AddAssignmentEntry(Xml::IntAttr(x, "Bit"), Xml::IntAttr(x, "Number", -1),
                                        Xml::IntAttr(x, "Sub"), Xml::IntAttr(x, "Scope"));
            }
            const XMLElement* av = p->FirstChildElement("Availability");
            // This is the publisher's own availability object, so the setters below take effect on
            // pub without handing anything back to it.
            PublisherAvailabilityPtr availability = pub->GetAvailability();
            availability->SetMidweek(Xml::BoolAttr(av, "Midweek", true));
            availability->SetWeekend(Xml::BoolAttr(av, "Weekend", true));
            std::vector<DateRange> ranges;
            ReadRanges(av, ranges);
            for (const auto& r : ranges) {
                availability->AddUnavailableDates(r.from, r.to);
            }
            publishers.push_back(std::move(pub));
        }
    } catch (const Xml::BadValue& bad) {
        // The local lists are discarded and the members keep their former content, but the lock
        // stops that content from being saved over the unread file.
        m_bPublishersLocked = true;
        return Fail(HRESULT_FROM_WIN32(ERROR_INVALID_DATA),
                    CString(QStringLiteral("%1: %2").arg(path.ToQString(), bad.Text())));
    }
    // From here on the file is accepted, and publishers of the former load are replaced by new
    // objects. A pointer a caller still holds from before no longer belongs to the library, and
    // changes made through it are not saved.
    m_publishers = std::move(publishers);
    m_groups = std::move(groups);
    m_arrangements = std::move(arrangements);
    m_nPublisherFileVersion = version;
    m_nHighestCustomAssignment = highestCustom;
    // A good load lifts the lock and the read-only state left by an earlier one. The read-only
    // text must be emptied before the version test, which may set it again for this file.
    m_bPublishersLocked = false;
    m_strPublishersReadOnly.Empty();
    if (version > kPublisherDatabaseVersion) {
        // A newer program wrote elements this one does not know: saving would drop them.
        m_strPublishersReadOnly = CString(
            QStringLiteral("%1 was saved by a newer version of the program (database version %2; this version "
                           "writes %3). It is open read-only: changes to publishers are not saved.")
                .arg(path.ToQString())
                .arg(version)
                .arg(kPublisherDatabaseVersion));
        Log(m_strPublishersReadOnly);
    }
    // Until this runs the index still leads to the objects of the former load.
    ReindexPublishers();
    return S_OK;
}

// Builds the complete document from memory and replaces the file with it. The three refusals come
// first, so nothing is built or written when no path is set, the file on disk was unreadable, or
// it came from a newer program. Element and attribute names, and the values left out, must agree
// with LoadPublishers.
HRESULT CToolsLibrary::WritePublishers()
{
    if (m_strPublisherPath.IsEmpty()) {
        return Fail(E_UNEXPECTED, CString(u"The publisher database has not been opened."));
    }
    // Writing now would replace a file whose content was never taken into memory. A later
    // successful load of the file clears this state.
    if (m_bPublishersLocked) {
        return Fail(HRESULT_FROM_WIN32(ERROR_INVALID_DATA),
                    CString(QStringLiteral("%1: not saved, the file on disk could not be read")
                                .arg(m_strPublisherPath.ToQString())));
    }
    if (!m_strPublishersReadOnly.IsEmpty()) {
        return Fail(HRESULT_FROM_WIN32(ERROR_WRITE_PROTECT), m_strPublishersReadOnly);
    }
    XMLDocument doc;
    doc.InsertEndChild(doc.NewDeclaration());
    XMLElement* root = doc.NewElement(PublisherFile::kRoot);
    doc.InsertEndChild(root);
    // The version the content has reached: an older file upgraded step by step is saved between
    // the steps, and each later step must still see that it has to run.
    root->SetAttribute("Version", m_nPublisherFileVersion);
    if (m_nHighestCustomAssignment >= 0) {
        root->SetAttribute("HighestCustomAssignment", m_nHighestCustomAssignment);
    }
    for (const auto& g : m_groups) {
        XMLElement* e = root->InsertNewChildElement("Group");
        e->SetAttribute("Id", g.id);
        Xml::SetAttr(e, "Name", g.name);
    }
    for (const auto& a : m_arrangements) {
        XMLElement* e = root->InsertNewChildElement("Arrangement");
        e->SetAttribute("Day", a->GetDay());
        e->SetAttribute("Number", a->GetNumber());
        Xml::SetAttr(e, "Conductor", a->GetConductor());
        Xml::SetAttr(e, "Location", a->GetLocation());
        Xml::SetAttr(e, "LocationLink", a->GetLocationLink());
        Xml::SetDateAttr(e, "Time", a->GetTime());
    }
    for (const auto& pub : m_publishers) {
        XMLElement* p = root->InsertNewChildElement("Publisher");
        Xml::SetAttr(p, "Name", pub->GetName());
        p->SetAttribute("Gender", pub->GetGender());
        p->SetAttribute("Appointment", pub->GetAppointment());
        p->SetAttribute("ServingAs", pub->GetServingAs());
        p->SetAttribute("Congregation", pub->GetAssignedToCongregation());
        p->SetAttribute("ForeignGroup", pub->GetAssignedToForeignGroup());
        p->SetAttribute("GroupOverseer", pub->GetGroupOverseer());
        p->SetAttribute("GroupAssistant", pub->GetGroupAssistant());
        p->SetAttribute("Group", pub->GetFieldServiceGroupId());
        p->SetAttribute("Assignments", pub->GetAssignmentMask());
        if (!pub->GetNotes().IsEmpty()) {
            Xml::AddTextChild(p, "Notes", pub->GetNotes());
        }
        // Number and ScheduleType are written where they differ from the defaults the loader
        // assumes, -1 and 0. Changing one side alone would move an exclusion to another key.
        for (const auto& [key, value] : pub->AssignmentExclusions()) {
            XMLElement* x = p->InsertNewChildElement("Exclusion");
            x->SetAttribute("Bit", key.bit);
            if (key.number >= 0) {
                x->SetAttribute("Number", key.number);
            }
            if (key.scheduleType != 0) {
                x->SetAttribute("ScheduleType", key.scheduleType);
            }
            x->SetAttribute("Value", value);
        }
        for (const auto& entry : pub->AssignmentEntries()) {
            XMLElement* x = p->InsertNewChildElement("Entry");
            x->SetAttribute("Bit", entry.bit);
            x->SetAttribute("Number", entry.number);
            x->SetAttribute("Sub", entry.subNumber);
            x->SetAttribute("Scope", entry.scope);
        }
        const PublisherAvailabilityPtr av = pub->GetAvailability();
        XMLElement* a = p->InsertNewChildElement("Availability");
        a->SetAttribute("Midweek", av->GetMidweek());
        a->SetAttribute("Weekend", av->GetWeekend());
        WriteRanges(a, av->GetUnavailableDates());
    }
    CString reason;
    // A failed write changes nothing in memory, so the caller can try again with the same content.
    if (!Xml::Save(m_strPublisherPath, doc, reason)) {
        return Fail(HRESULT_FROM_WIN32(ERROR_WRITE_FAULT), reason);
    }
    return S_OK;
}

// Rebuilds the name index from the publisher list. It has to run after publishers are replaced,
// removed or renamed. Where two publishers share a name, the later one in the list takes the
// entry.
void CToolsLibrary::ReindexPublishers()
{
    m_publisherIndex.clear();
    m_publisherIndex.reserve(static_cast<qsizetype>(m_publishers.size()));
    for (const auto& pub : m_publishers) {
        m_publisherIndex.insert(pub->GetName().ToQString(), pub);
    }
}

// Tries the index first and falls back to a scan of the list, which finds a publisher renamed
// through its own object since the last ReindexPublishers. A name nobody has therefore costs a
// full scan, and the result is null.
PublisherPtr CToolsLibrary::LookupPublisher(const CString& name) const
{
    const PublisherPtr found = m_publisherIndex.value(name.ToQString());
    // The object's name may have been set since the index was built: trust only a match.
    if (found && found->GetName() == name) {
        return found;
    }
    for (const auto& pub : m_publishers) {
        if (pub->GetName() == name) {
            return pub;
        }
    }
    return nullptr;
}

HRESULT CToolsLibrary::SavePublisherDatabase(bool* saved)
{
    const HRESULT hr = WritePublishers();
    // Names may have been set through publisher objects handed out earlier, so the index is
    // rebuilt with each save, even when the write failed. The saved flag is optional.
    ReindexPublishers();
    if (saved) {
        *saved = SUCCEEDED(hr);
    }
    return hr;
}

// Reads the file again and drops unsaved changes to publishers, groups and arrangements. If the
// file is refused, the lists in memory stay and saving is locked. With no path set there is
// nothing to reload, which counts as success.
HRESULT CToolsLibrary::RefreshPublishers(bool* ok)
{
    if (m_strPublisherPath.IsEmpty()) {
        if (ok) {
            *ok = true;
        }
        return S_OK;
    }
    const HRESULT hr = LoadPublishers(m_strPublisherPath);
    if (ok) {
        *ok = SUCCEEDED(hr);
    }
    return hr;
}

HRESULT CToolsLibrary::AddPublisher(const CString& name, const CString& notes, int gender, int appointed,
                                    int servingAs, bool holdsPrayer, bool midweek, bool weekend, bool* added)
{
    if (!added) {
        return E_POINTER;
    }
    *added = false;
    // An empty name or one already in use is no error: the call returns S_OK and the added flag
    // stays false, so callers must look at the flag. Names are the key for look-ups, hence the
    // test for a duplicate.
    if (name.IsEmpty() || LookupPublisher(name)) {
        return S_OK;
    }
    auto pub = std::make_shared<Publisher>();
    pub->SetName(name);
    pub->SetNotes(notes);
    pub->SetGender(gender);
    pub->SetAppointment(appointed);
    pub->SetServingAs(servingAs);
    pub->SetAssignment(kAssignPrayer, holdsPrayer);
    pub->GetAvailability()->SetMidweek(midweek);
    pub->GetAvailability()->SetWeekend(weekend);
    // The new publisher is in memory until SavePublisherDatabase writes it. The index gets the
    // single new entry, which avoids a full rebuild for each addition.
    m_publishers.push_back(pub);
    m_publisherIndex.insert(name.ToQString(), pub);
    *added = true;
    return S_OK;
}

HRESULT CToolsLibrary::DeletePublisher(const CString& name)
{
    const auto it = std::find_if(m_publishers.begin(), m_publishers.end(),
                                 [&](const PublisherPtr& p) { return p->GetName() == name; });
    if (it != m_publishers.end()) {
        m_publishers.erase(it);
        // The index shares ownership of the publisher. Without the rebuild LookupPublisher would
        // still find the deleted one there, because its name still matches.
        ReindexPublishers();
    }
    return S_OK;
}

// A publisher must pass all the tests to be listed, and the names come in the order of the list,
// unsorted. A display value other than the two tested here sets no limit by membership.
HRESULT CToolsLibrary::GetPublisherNames(CStringArray& names, int display, const CString& filter, int group)
{
    names.RemoveAll();
    for (const auto& pub : m_publishers) {
        if (display == DisplayCongregation && !pub->GetAssignedToCongregation()) {
            continue;
        }
        if (display == DisplayForeignGroup && !pub->GetAssignedToForeignGroup()) {
            continue;
        }
        // -1: any group; 0: the unassigned; else that group.
        if (group >= 0 && pub->GetFieldServiceGroupId() != group) {
            continue;
        }
        if (!filter.IsEmpty() && !pub->GetName().ToQString().contains(filter.ToQString(), Qt::CaseInsensitive)) {
            continue;
        }
        names.Add(pub->GetName());
    }
    return S_OK;
}

HRESULT CToolsLibrary::FindPublisher(const CString& name, PublisherPtr& publisher, bool* found)
{
    if (!found) {
        return E_POINTER;
    }
    // The caller receives the library's own object, not a copy, so what it sets there goes into
    // the next save. An unknown name gives a null publisher and S_OK.
    publisher = LookupPublisher(name);
    *found = publisher != nullptr;
    return S_OK;
}

HRESULT CToolsLibrary::PublisherExists(const CString& name, bool* exists)
{
    if (!exists) {
        return E_POINTER;
    }
    *exists = !name.IsEmpty() && LookupPublisher(name) != nullptr;
    return S_OK;
}

HRESULT CToolsLibrary::GetPublisherDatabaseVersion(int* version)
{
    if (!version) {
        return E_POINTER;
    }
    *version = m_nPublisherFileVersion;
    return S_OK;
}

HRESULT CToolsLibrary::RemoveCustomAssignmentType(int index)
{
    // A custom type is held through the numbered entries of that type (see GetAssignmentCandidates).
    for (const auto& pub : m_publishers) {
        // Removes the entries in memory; the file keeps them until the database is saved.
        pub->RemoveAssignmentEntries(kAssignNumbered, index);
    }
    return S_OK;
}

HRESULT CToolsLibrary::RemoveScheduleType(int scheduleType)
{
    // Type 0 is the built-in one, which is never deleted.
    if (scheduleType <= 0) {
        return E_INVALIDARG;
    }
    for (const auto& pub : m_publishers) {
        pub->RemoveScheduleTypeExclusions(scheduleType);
    }
    return S_OK;
}

HRESULT CToolsLibrary::SetHighestCustomAssignment(int highest, bool* ok)
{
    if (!ok) {
        return E_POINTER;
    }
    *ok = false;
    // -1 is the lowest value taken and means that nothing is stored: WritePublishers then leaves
    // the attribute out and the loader reads -1 again.
    if (highest < -1) {
        return E_INVALIDARG;
    }
    m_nHighestCustomAssignment = highest;
    *ok = true;
    return S_OK;
}

HRESULT CToolsLibrary::SetPublisherDatabaseVersion(int version, bool* ok)
{
    if (!ok) {
        return E_POINTER;
    }
    *ok = false;
    // A version this library does not write would claim content it never wrote.
    if (version < 1 || version > kPublisherDatabaseVersion) {
        return E_INVALIDARG;
    }
    // UpgradePublisherDatabase goes by this number, so a value below 3 makes it convert the
    // assignments at its next call.
    m_nPublisherFileVersion = version;
    *ok = true;
    return S_OK;
}

// Brings a database below version 3 to version 3 by removing the legacy student bit from each
// publisher's mask. With automatic set, a publisher who had the bit receives the student parts
// instead: legacy plus prayer becomes student parts plus prayer. Without it, only prayer remains
// and the parts have to be assigned by hand. From version 3 on the call succeeds without touching
// or saving anything.
HRESULT CToolsLibrary::UpgradePublisherDatabase(bool automatic, bool* ok)
{
    if (!ok) {
        return E_POINTER;
    }
    *ok = false;
    if (m_nPublisherFileVersion >= 3) {
        *ok = true;
        return S_OK;
    }
    for (const auto& pub : m_publishers) {
        unsigned mask = pub->GetAssignmentMask();
        if ((mask & kAssignLegacyStudent) != 0 && automatic) {
            mask |= kAssignStudentParts;
        }
        pub->SetAssignmentMask(mask & ~kAssignLegacyStudent);
    }
    // This must come before the save, because WritePublishers stores this number as the file's
    // version.
    m_nPublisherFileVersion = 3;
    return SavePublisherDatabase(ok);
}

namespace {

// The weekend meeting's own assignments; every other bit is given at the midweek meeting.
constexpr int kWeekendMeetingBits = 0x800000 | 0x1000000 | 0x2000000 | 0x4000000 | 0x8000000 | 0x10000000;

}  // namespace

// True when at least one bit is set and all set bits belong to the weekend mask. 0x800000 alone
// passes; 0x800000 | 0x1 leaves 0x1 after masking and counts as midweek, and so does 0.
bool CToolsLibrary::IsWeekendMeetingAssignment(int assignmentBit)
{
    return assignmentBit != 0 && (assignmentBit & ~kWeekendMeetingBits) == 0;
}

// Turns the Monday that names a week into the date of that week's midweek or weekend meeting,
// using the meeting days of the first congregation marked as local. A date that is invalid or not
// a Monday comes back unchanged.
COleDateTime CToolsLibrary::GetMeetingDayOfWeek(const COleDateTime& week, bool weekend) const
{
    if (week.GetStatus() != COleDateTime::valid) {
        return week;
    }
    // A Monday stands for its week; any other day is the meeting's own date (a moved meeting).
    const QDate day = week.ToQDate();
    if (day.dayOfWeek() != Qt::Monday) {
        return week;
    }
    // These days apply when no congregation is marked as local: Sunday for the weekend meeting and
    // Thursday for the midweek one.
    int meetingDay = weekend ? 0 : 4;  // 0 = Sunday .. 6 = Saturday
    for (const auto& c : m_congregations) {
        if (c->GetLocal()) {
            meetingDay = weekend ? c->GetWeekendMeetingDay() : c->GetMidweekMeetingDay();
            break;
        }
    }
    // A stored day outside 0 to 6 cannot be placed in the week, so the Monday itself is returned.
    if (meetingDay < 0 || meetingDay > 6) {
        return week;
    }
    // Days are counted from Sunday but the week starts on Monday, so the number is shifted by 6
    // modulo 7. Thursday, 4, gives 10 % 7 = 3 days after Monday; Sunday, 0, gives 6, the end of
    // the same week and not the day before it.
    return week + COleDateTimeSpan((meetingDay + 6) % 7, 0, 0, 0);
}

// Lists the publishers who can be offered for an assignment in the given week, in list order. Bit
// 0 asks for no particular assignment: the assignment test is skipped and the midweek meeting's
// day and availability are used.
HRESULT CToolsLibrary::GetPickerRecords(int assignmentBit, DATE week, std::vector<PublisherPtr>& publishers)
{
    publishers.clear();
    const bool weekend = IsWeekendMeetingAssignment(assignmentBit);
    // Absences are compared with the day of the meeting and not with the Monday passed in. Someone
    // away on Thursday alone is left out for a Thursday meeting, though free on the Monday.
    const COleDateTime meetingDay = GetMeetingDayOfWeek(COleDateTime(week), weekend);
    for (const auto& pub : m_publishers) {
        if (assignmentBit != 0 && !pub->HasAssignment(assignmentBit)) {
            continue;
        }
        // Offered means free on that week's meeting day and available for that meeting at all.
        const PublisherAvailabilityPtr availability = pub->GetAvailability();
        if (!(weekend ? availability->GetWeekend() : availability->GetMidweek())) {
            continue;
        }
        if (availability->IsUnavailableOn(meetingDay)) {
            continue;
        }
        publishers.push_back(pub);
    }
    return S_OK;
}

HRESULT CToolsLibrary::GetPublishersWithAssignment(int assignmentBit, bool foreignGroup, bool sorted, CStringArray& names)
{
    names.RemoveAll();
    std::vector<CString> found;
    for (const auto& pub : m_publishers) {
        // The flag picks which membership is tested. The two are stored separately, so a publisher
        // with both appears in either list.
        const bool inGroup = foreignGroup ? pub->GetAssignedToForeignGroup() : pub->GetAssignedToCongregation();
        if (inGroup && pub->HasAssignment(assignmentBit)) {
            found.push_back(pub->GetName());
        }
    }
    if (sorted) {
        std::sort(found.begin(), found.end(), [](const CString& a, const CString& b) { return a.CollateNoCase(b) < 0; });
    }
    for (const auto& n : found) {
        names.Add(n);
    }
    return S_OK;
}

// Sorting, when asked for, is done within each of the two lists, otherwise they keep the publisher
// order. Gender 1 goes to the second list and any other value to the first. The unnamed parameter
// has no effect.
HRESULT CToolsLibrary::GetAssignmentCandidates(int typeNumber, CStringArray& first, CStringArray& second,
                                               int /*reserved*/, bool sorted)
{
    // A custom duty type n is held through the numbered entries of that type: the brothers first,
    // then the sisters.
    first.RemoveAll();
    second.RemoveAll();
    std::vector<CString> brothers;
    std::vector<CString> sisters;
    for (const auto& pub : m_publishers) {
        if (pub->HasAssignment(kAssignNumbered, typeNumber)) {
            (pub->GetGender() == 1 ? sisters : brothers).push_back(pub->GetName());
        }
    }
    if (sorted) {
        const auto byName = [](const CString& a, const CString& b) { return a.CollateNoCase(b) < 0; };
        std::sort(brothers.begin(), brothers.end(), byName);
        std::sort(sisters.begin(), sisters.end(), byName);
    }
    for (const auto& n : brothers) {
        first.Add(n);
    }
    for (const auto& n : sisters) {
        second.Add(n);
    }
    return S_OK;
}

// Returns the publishers sorted by name without regard to case, from a snapshot in m_nameOrder
// that is rebuilt when it no longer fits the list. The method is const but may rewrite that
// snapshot, so the returned reference and its raw pointers are for immediate use, before
// publishers are added, removed or renamed.
const std::vector<const Publisher*>& CToolsLibrary::PublishersByName() const
{
    NameOrder& order = m_nameOrder;
    // The snapshot shares each name's text, so a name set since then has other characters in memory.
    bool valid = order.source.size() == m_publishers.size();
    for (size_t i = 0; valid && i < m_publishers.size(); ++i)
        valid = order.source[i] == m_publishers[i].get()
                && order.names[i].GetString() == m_publishers[i]->NameRef().GetString();
    if (valid)
        return order.sorted;
    order.source.clear();
    order.names.clear();
    for (const auto& pub : m_publishers) {
        order.source.push_back(pub.get());
        // The copy also keeps the old text alive. Were it freed, a new name could land at the same
        // address and the snapshot would pass as current.
        order.names.push_back(pub->GetName());
    }
    order.sorted = order.source;
    std::sort(order.sorted.begin(), order.sorted.end(),
              [](const Publisher* a, const Publisher* b) { return a->NameRef().CollateNoCase(b->NameRef()) < 0; });
    return order.sorted;
}

// Gives the names for a duty on one date, sorted by name. Meeting kind 1 is midweek and 2 is
// weekend; kind 0 skips the tests that depend on the meeting. Congregation membership, the
// assignment, availability, exclusions and absences must all allow a publisher.
HRESULT CToolsLibrary::GetDutyNamesForDate(DATE date, int dutyFlag, int customNumber, int scheduleType,
                                           int meetingKind, CStringArray& names)
{
    names.RemoveAll();
    if (dutyFlag == 0 || meetingKind < 0 || meetingKind > 2) {
        return E_INVALIDARG;
    }
    const COleDateTime day(date);
    // The custom number counts for numbered duties alone. For any other duty it becomes -1, the
    // value used for exclusions stored without a number.
    const int number = dutyFlag == kAssignNumbered ? customNumber : -1;
    for (const Publisher* pub : PublishersByName()) {
        if (!pub->GetAssignedToCongregation() || !pub->HasAssignment(dutyFlag, number)) {
            continue;
        }
        const PublisherAvailability& availability = *pub->GetAvailability();
        if ((meetingKind == 1 && !availability.GetMidweek()) || (meetingKind == 2 && !availability.GetWeekend())) {
            continue;
        }
        const int excluded = pub->GetAssignmentExclusion(dutyFlag, number, scheduleType);
        // Exclusion value 1 bars the duty at every kind of meeting, 2 at midweek and 4 at the
        // weekend. A publisher with value 2 is therefore still listed for kind 2, and also for
        // kind 0.
        if (excluded == 1 || (excluded == 2 && meetingKind == 1) || (excluded == 4 && meetingKind == 2)) {
            continue;
        }
        // The date is taken as it is, without the shift from Monday to the meeting day that
        // GetPickerRecords makes. The caller has to pass the actual day of the duty.
        if (availability.IsUnavailableOn(day)) {
            continue;
        }
        names.Add(pub->GetName());
    }
    return S_OK;
}

// Everyone in the congregation is listed: assignments, exclusions and absences play no part here.
HRESULT CToolsLibrary::GetCleaningNames(CStringArray& names)
{
    names.RemoveAll();
    for (const Publisher* pub : PublishersByName()) {
        if (pub->GetAssignedToCongregation()) {
            names.Add(pub->GetName());
        }
    }
    return S_OK;
}

// Writes a plain list of names with a root of its own, which LoadPublishers would refuse as a
// database. A failed save is logged and shown by the exported flag; the call still returns S_OK
// and the last error stays as it was.
HRESULT CToolsLibrary::ExportPublisherNames(const CString& path, bool* exported)
{
    if (!exported) {
        return E_POINTER;
    }
    XMLDocument doc;
    doc.InsertEndChild(doc.NewDeclaration());
    XMLElement* root = doc.NewElement("Publishers");
    doc.InsertEndChild(root);
    for (const auto& pub : m_publishers) {
        Xml::AddTextChild(root, "Name", pub->GetName());
    }
    CString reason;
    *exported = Xml::Save(path, doc, reason);
    if (!*exported) {
        Log(reason);
    }
    return S_OK;
}

// Conductors are held as plain names, so arrangements must be changed along with the publisher.
// The renamed flag tells whether anything was changed, be it an arrangement or the publisher.
HRESULT CToolsLibrary::RenamePublisherReferences(const CString& oldName, const CString& newName, bool* renamed)
{
    if (!renamed) {
        return E_POINTER;
    }
    *renamed = false;
    for (const auto& a : m_arrangements) {
        if (a->GetConductor() == oldName) {
            a->SetConductor(newName);
            *renamed = true;
        }
    }
    // The publisher takes the new name only while nobody else has it, since two publishers under
    // one name could not be told apart by look-ups.
    if (PublisherPtr pub = LookupPublisher(oldName); pub && !LookupPublisher(newName)) {
        pub->SetName(newName);
        *renamed = true;
    }
    // A renamed publisher is still indexed under the old name until this rebuild.
    ReindexPublishers();
    return S_OK;
}

HRESULT CToolsLibrary::BeginLegacyImport(bool* ok)
{
    if (!ok) {
        return E_POINTER;
    }
    // The old files only add to the database; one that could not be read must not be replaced.
    *ok = !m_strPublisherPath.IsEmpty() && !m_bPublishersLocked;
    if (!*ok) {
        Log(CString(u"Legacy import: the publisher database is not open."));
    }
    return S_OK;
}

// The imported text replaces the notes the publisher had. An unknown name is logged and skipped
// with S_OK, so it does not stop an import, whereas ImportLegacyDates returns an error for one.
HRESULT CToolsLibrary::ImportLegacyNotes(const CString& name, const CString& notes)
{
    if (PublisherPtr pub = LookupPublisher(name)) {
        pub->SetNotes(notes);
    } else {
        Log(CString(QStringLiteral("Legacy import: notes of unknown publisher %1 skipped").arg(name.ToQString())));
    }
    return S_OK;
}

HRESULT CToolsLibrary::ImportLegacyDates(const CString& name, const std::vector<DATE>& dates)
{
    PublisherPtr pub = LookupPublisher(name);
    if (!pub) {
        return Fail(E_INVALIDARG,
                    CString(QStringLiteral("Legacy import: dates of unknown publisher %1 skipped").arg(name.ToQString())));
    }
    for (DATE d : dates) {
        // Each date becomes a range of a single day, with the same first and last day.
        pub->GetAvailability()->AddUnavailableDates(COleDateTime(d), COleDateTime(d));
    }
    return S_OK;
}

// --- Field-service groups and field ministry -----------------------------------------------------------

HRESULT CToolsLibrary::GetFieldServiceGroups(std::vector<PublisherPtr>& publishers)
{
    // All publishers are returned, including those in no group; the caller sorts them by their
    // group id. The vector is a copy, but the publishers in it are the library's own.
    publishers = m_publishers;
    return S_OK;
}

HRESULT CToolsLibrary::GetFieldServiceGroupCount(int* count)
{
    if (!count) {
        return E_POINTER;
    }
    *count = static_cast<int>(m_groups.size());
    return S_OK;
}

// The index is a position in the list and not the group's id. Deleting a group moves the later
// ones down, so an id and not an index should be kept.
HRESULT CToolsLibrary::GetFieldServiceGroupAt(int index, int* id, CString& name)
{
    if (!id) {
        return E_POINTER;
    }
    if (index < 0 || index >= static_cast<int>(m_groups.size())) {
        return E_INVALIDARG;
    }
    *id = m_groups[static_cast<size_t>(index)].id;
    name = m_groups[static_cast<size_t>(index)].name;
    return S_OK;
}

HRESULT CToolsLibrary::AddFieldServiceGroup(const CString& name, int* id)
{
    if (!id) {
        return E_POINTER;
    }
    // Ids start at 1 because 0 marks a publisher without a group. The new id is one above the
    // highest in use: with groups 1 and 4 it is 5, and the gap is not filled.
    int next = 1;
    for (const auto& g : m_groups) {
        next = std::max(next, g.id + 1);
    }
    m_groups.push_back({next, name});
    *id = next;
    return S_OK;
}

HRESULT CToolsLibrary::RenameFieldServiceGroup(int id, const CString& name, bool* renamed)
{
    if (!renamed) {
        return E_POINTER;
    }
    *renamed = false;
    // Publishers refer to a group by id, so a new name needs no change in its members.
    for (auto& g : m_groups) {
        if (g.id == id) {
            g.name = name;
            *renamed = true;
        }
    }
    return S_OK;
}

HRESULT CToolsLibrary::DeleteFieldServiceGroup(int id, bool* deleted)
{
    if (!deleted) {
        return E_POINTER;
    }
    // An unknown id is no error: the deleted flag is false and the call returns S_OK.
    const auto it = std::find_if(m_groups.begin(), m_groups.end(), [&](const FieldServiceGroup& g) { return g.id == id; });
    *deleted = it != m_groups.end();
    if (*deleted) {
        m_groups.erase(it);
        // Its members become unassigned rather than pointing at a group that is gone.
        for (const auto& pub : m_publishers) {
            if (pub->GetFieldServiceGroupId() == id) {
                pub->SetFieldServiceGroupId(0);
                pub->SetGroupOverseer(false);
                pub->SetGroupAssistant(false);
            }
        }
    }
    return S_OK;
}

// Takes a person out of their group and out of the arrangements they conduct. The arrangements
// stay, with an empty conductor. The removed flag is true even if the name occurs nowhere.
HRESULT CToolsLibrary::RemoveFromGroups(const CString& name, bool* removed)
{
    if (!removed) {
        return E_POINTER;
    }
    *removed = true;
    if (PublisherPtr pub = LookupPublisher(name)) {
        pub->SetFieldServiceGroupId(0);
        pub->SetGroupOverseer(false);
        pub->SetGroupAssistant(false);
    }
    for (const auto& a : m_arrangements) {
        if (a->GetConductor() == name) {
            a->SetConductor(CString());
        }
    }
    return S_OK;
}

// Changes the name in the arrangements alone, as group membership hangs on the publisher and not
// on a name. The flag is true even when no arrangement matched.
HRESULT CToolsLibrary::RenameInGroups(const CString& oldName, const CString& newName, bool* renamed)
{
    if (!renamed) {
        return E_POINTER;
    }
    *renamed = true;
    for (const auto& a : m_arrangements) {
        if (a->GetConductor() == oldName) {
            a->SetConductor(newName);
        }
    }
    // Takes up a name the caller may have set on the publisher's own object.
    ReindexPublishers();
    return S_OK;
}

HRESULT CToolsLibrary::ClearFieldMinistryArrangements()
{
    m_arrangements.clear();
    return S_OK;
}

HRESULT CToolsLibrary::AddFieldMinistryArrangement(int day, int number, const CString& conductor, const CString& location,
                                                   const CString& link, DATE time)
{
    // The day is the one value checked here. Number and conductor are taken as given, and a second
    // arrangement with the same day and number is added beside the first.
    if (day < 0 || day > 6) {
        return E_INVALIDARG;
    }
    m_arrangements.push_back(std::make_shared<FieldMinistryArrangement>(day, number, conductor, location, link,
                                                                        COleDateTime(time)));
    return S_OK;
}

HRESULT CToolsLibrary::GetFieldMinistryArrangementCount(int day, int* count)
{
    if (!count) {
        return E_POINTER;
    }
    *count = static_cast<int>(std::count_if(m_arrangements.begin(), m_arrangements.end(),
                                            [&](const FieldMinistryArrangementPtr& a) { return a->GetDay() == day; }));
    return S_OK;
}

// The index counts the arrangements of that day alone, in stored order. On failure the returned
// pointer is null, because it is reset first.
HRESULT CToolsLibrary::GetFieldMinistryArrangement(int day, int index, FieldMinistryArrangementPtr& arrangement)
{
    arrangement.reset();
    int seen = 0;
    for (const auto& a : m_arrangements) {
        // The counter moves on only for entries of the wanted day, as && skips its right side
        // otherwise. With days 2, 5, 2 stored, day 2 and index 1 give the third entry. A negative
        // index matches nothing and ends in E_INVALIDARG.
        if (a->GetDay() == day && seen++ == index) {
            arrangement = a;
            return S_OK;
        }
    }
    return E_INVALIDARG;
}

} // namespace ToolsLib
