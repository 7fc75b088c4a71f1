// The duty history ("DutyAssignHistory.XML"): one entry per meeting date, schedule type and meeting
// kind, holding who had each duty. The report fragment of the Script Builder and the duty import read
// the file directly, so its names are fixed: "DutyAssignmentHistory" > "DutyAssignments" >
// "DutyAssignmentEntry" (Week, Template, Mode, Date) > "Assignment" (Index, IndexType, the name).
#include "toolslib/ToolsLibrary.h"

#include "toolslib/DutyHistoryFile.h"
#include "toolslib/ToolsXml.h"

#include <tinyxml2.h>

#include <QByteArray>
#include <QList>

#include <algorithm>
#include <climits>
#include <cstring>

using tinyxml2::XMLDocument;
using tinyxml2::XMLElement;

namespace ToolsLib {

namespace DutyFile {
// Keeps duty records in m_duty, a map keyed by schedule type, day number and meeting kind, and
// moves them to and from an XML file. OpenDutyHistory sets the path, ReadDutyHistory fills the
// map, the other methods query or change it, and SaveDutyHistory writes it back. m_bDutyRead says
// that a read has succeeded, m_bDutyLocked that the file was refused; saving needs the first
// without the second. Changes stay in memory until a save, except that RenameInDutyHistory saves
// by itself.
constexpr const char* kRoot = "DutyAssignmentHistory";
constexpr const char* kList = "DutyAssignments";
constexpr const char* kEntry = "DutyAssignmentEntry";
constexpr const char* kAssignment = "Assignment";
// The first form this library wrote: "DutyAssignHistory" > "Meeting" > "Duty". Still read, so a
// stored file keeps its records; the next save writes the form above.
constexpr const char* kOldRoot = "DutyAssignHistory";
// The index types of a duty reference: fixed duties, fixed duties in custom columns, custom types.
constexpr int kIndexTypeCustom = 2;
// The position in the array is the number used in memory, so the order must not change: "Custom"
// sits at 2 and has to match kIndexTypeCustom.
constexpr const char* kIndexTypeNames[] = {"Fixed", "CustomFixed", "Custom"};
// The meeting kinds as the fragment selects them: 0 other rows, 1 midweek day, 2 weekend day.
constexpr const char* kModeNames[] = {"Weekly", "Midweek", "Weekend"};

// Packs the date so that numbers sort like dates: 10 March 2024 gives 20240310. The time of day is
// dropped. Adding 1 gives a bound just past that day, even at month end: 20240131 + 1 = 20240132,
// still below 20240201.
int DayKey(const COleDateTime& date)
{
    return date.GetYear() * 10000 + date.GetMonth() * 100 + date.GetDay();
}

// A kind or mode by its name; a number outside the named ones is written as its decimal text.
template <size_t N>
QByteArray NameOf(const char* const (&names)[N], int value)
{
    return value >= 0 && static_cast<size_t>(value) < N ? QByteArray(names[value]) : QByteArray::number(value);
}

// Reads back what NameOf wrote: "Weekend" in kModeNames gives its position, 2, while a kind
// written as "5" matches no name and goes to IntAttr as a number. The fallback covers a missing
// attribute.
template <size_t N>
int ValueOf(const char* const (&names)[N], const XMLElement* e, const char* attribute, int fallback)
{
    const char* text = e->Attribute(attribute);
    if (!text) {
        return fallback;
    }
    for (size_t i = 0; i < N; ++i) {
        if (std::strcmp(text, names[i]) == 0) {
            return static_cast<int>(i);
        }
    }
    return Xml::IntAttr(e, attribute, fallback);
}
} // namespace DutyFile

// Needs exactly three parts between hyphens, each a number once trimmed; "2024-03" has two and
// gives an invalid date. The status starts as invalid, so callers must test GetStatus before using
// the result.
COleDateTime DutyEntryDate(const XMLElement* entry)
{
    const char* text = entry->Attribute("Date");
    const QList<QByteArray> parts = QByteArray(text ? text : "").split('-');
    bool ok[3] = {false, false, false};
    const int y = parts.size() == 3 ? parts[0].trimmed().toInt(&ok[0]) : 0;
    const int m = parts.size() == 3 ? parts[1].trimmed().toInt(&ok[1]) : 0;
    const int d = parts.size() == 3 ? parts[2].trimmed().toInt(&ok[2]) : 0;
    COleDateTime date;
    date.SetStatus(COleDateTime::invalid);
    if (ok[0] && ok[1] && ok[2])
        date = COleDateTime(y, m, d, 0, 0, 0);
    return date;
}

// Checks one entry without building a record. The numbers read are dropped; the calls count for
// the exception a bad value raises, which the caller has to handle. A missing or blank date passes
// here.
void CheckDutyEntry(const XMLElement* entry)
{
    Xml::IntAttr(entry, "Template", 0);
    const char* date = entry->Attribute("Date");
    if (date && !QByteArray(date).trimmed().isEmpty() && DutyEntryDate(entry).GetStatus() != COleDateTime::valid)
        Xml::ThrowBadValue(entry, "Date", date, QStringLiteral("a date"));
    for (const XMLElement* assignment = entry->FirstChildElement("Assignment"); assignment;
         assignment = assignment->NextSiblingElement("Assignment"))
        Xml::IntAttr(assignment, "Index", -1);
}

// Stores the path without touching the file. Another path discards the records and both flags, so
// a save cannot put one file's records into another; the same path keeps unsaved changes.
HRESULT CToolsLibrary::OpenDutyHistory(const CString& path)
{
    if (path != m_strDutyPath) {
        m_duty.clear();
        m_bDutyRead = false;
        m_bDutyLocked = false;
    }
    m_strDutyPath = path;
    return S_OK;
}

// Collects the records in a local map and moves them into m_duty at the very end, so a refused
// file leaves no half-read records there. Refusal shows in *ok and through Fail, not in the return
// value, and blocks saving until a later read succeeds.
HRESULT CToolsLibrary::ReadDutyHistory(bool* ok)
{
    if (!ok) {
        return E_POINTER;
    }
    *ok = false;
    if (m_strDutyPath.IsEmpty()) {
        Log(CString(u"Duty history: no file has been opened."));
        return S_OK;
    }
    XMLDocument doc;
    CString reason;
    const Xml::LoadResult result = Xml::Load(m_strDutyPath, doc, reason);
    if (result == Xml::LoadResult::Failed) {
        m_bDutyLocked = true;
        m_bDutyRead = false;
        Fail(HRESULT_FROM_WIN32(ERROR_INVALID_DATA), reason);
        return S_OK;
    }
    decltype(m_duty) records;
    // A meeting this library could not key, or a second one with the same key, would vanish on
    // the next save: refuse the file instead, so nothing is dropped without a word.
    const auto refuse = [&](const QString& why) {
        m_bDutyLocked = true;
        m_bDutyRead = false;
        Fail(HRESULT_FROM_WIN32(ERROR_INVALID_DATA), CString(m_strDutyPath.ToQString() + QStringLiteral(": ") + why));
        return S_OK;
    };
    // The key is computed before the meeting is moved into the map. emplace does not replace an
    // existing key but returns false, which is how a repeated entry is found.
    const auto add = [&records](DutyMeeting&& meeting) {
        const auto key = std::make_tuple(meeting.scheduleType, DutyFile::DayKey(meeting.date), meeting.rowKind);
        return records.emplace(key, std::move(meeting)).second;
    };
    const auto badDate = [&](const XMLElement* m) {
        return refuse(QStringLiteral("the entry on line %1 has no valid date (\"%2\")")
                          .arg(m->GetLineNum())
                          .arg(QString::fromUtf8(m->Attribute("Date") ? m->Attribute("Date") : "").left(40)));
    };
    const auto repeated = [&](const XMLElement* m) {
        return refuse(QStringLiteral("the entry on line %1 repeats the date, schedule type and meeting kind "
                                     "of an earlier one")
                          .arg(m->GetLineNum()));
    };
    // A result that is neither Failed nor Loaded skips the parsing and ends as a successful read
    // with no records, so a following save is allowed.
    if (result == Xml::LoadResult::Loaded) try {
        const XMLElement* root = doc.RootElement();
        if (std::strcmp(root->Name(), DutyFile::kRoot) == 0) {
            const XMLElement* list = root->FirstChildElement(DutyFile::kList);
            for (const XMLElement* m = list ? list->FirstChildElement(DutyFile::kEntry) : nullptr; m;
                 m = m->NextSiblingElement(DutyFile::kEntry)) {
                DutyMeeting meeting;
                meeting.date = Xml::DateAttr(m, "Date");
                if (meeting.date.GetStatus() != COleDateTime::valid) {
                    return badDate(m);
                }
                meeting.weekKey = Xml::Attr(m, "Week");
                meeting.scheduleType = Xml::IntAttr(m, "Template");
                meeting.rowKind = DutyFile::ValueOf(DutyFile::kModeNames, m, "Mode", 0);
                for (const XMLElement* d = m->FirstChildElement(DutyFile::kAssignment); d;
                     d = d->NextSiblingElement(DutyFile::kAssignment)) {
                    meeting.duties.push_back({Xml::IntAttr(d, "Index", -1),
                                              DutyFile::ValueOf(DutyFile::kIndexTypeNames, d, "IndexType", 0),
                                              Xml::Text(d->GetText())});
                }
                if (!add(std::move(meeting))) {
                    return repeated(m);
                }
            }
        } else if (std::strcmp(root->Name(), DutyFile::kOldRoot) == 0) {
            // The old form holds kinds as plain numbers and the name as an attribute, so ValueOf
            // is not needed. Both forms end in the same records.
            for (const XMLElement* m = root->FirstChildElement("Meeting"); m; m = m->NextSiblingElement("Meeting")) {
                DutyMeeting meeting;
                meeting.date = Xml::DateAttr(m, "Date");
                if (meeting.date.GetStatus() != COleDateTime::valid) {
                    return badDate(m);
                }
                meeting.weekKey = Xml::Attr(m, "WeekKey");
                meeting.scheduleType = Xml::IntAttr(m, "ScheduleType");
                meeting.rowKind = Xml::IntAttr(m, "RowKind");
                for (const XMLElement* d = m->FirstChildElement("Duty"); d; d = d->NextSiblingElement("Duty")) {
                    meeting.duties.push_back({Xml::IntAttr(d, "Type"), Xml::IntAttr(d, "Kind"), Xml::Attr(d, "Name")});
                }
                if (!add(std::move(meeting))) {
                    return repeated(m);
                }
            }
        } else {
            return refuse(QStringLiteral("not a duty history"));
        }
    } catch (const Xml::BadValue& bad) {
        return refuse(bad.Text());
    }
    m_duty = std::move(records);
    m_bDutyRead = true;
    m_bDutyLocked = false;
    *ok = true;
    return S_OK;
}

// Replaces the whole meeting under its key without merging: duties left out of the call are gone,
// and a meeting with no names is removed. types and kinds run parallel to names and may be longer
// but not shorter. Refused until a read has succeeded, since the map would lack the file's other
// records.
HRESULT CToolsLibrary::UpdateDutyHistory(DATE date, const CString& weekKey, int scheduleType, int rowKind,
                                         const std::vector<int>& types, const std::vector<int>& kinds,
                                         const CStringArray& names, bool* ok)
{
    if (!ok) {
        return E_POINTER;
    }
    *ok = false;
    const COleDateTime day(date);
    if (day.GetStatus() != COleDateTime::valid || types.size() < static_cast<size_t>(names.GetSize()) ||
        kinds.size() < static_cast<size_t>(names.GetSize())) {
        return E_INVALIDARG;
    }
    if (!m_bDutyRead) {
        Fail(S_OK, CString(u"Duty history: updated before it was read."));
        return S_OK;
    }
    DutyMeeting meeting;
    meeting.date = day;
    meeting.weekKey = weekKey;
    meeting.scheduleType = scheduleType;
    meeting.rowKind = rowKind;
    // The index also counts empty names, so types and kinds stay aligned: names "A", "", "C" give
    // two duties, with the values at 0 and 2.
    for (INT_PTR i = 0; i < names.GetSize(); ++i) {
        if (!names[i].IsEmpty()) {
            meeting.duties.push_back({types[static_cast<size_t>(i)], kinds[static_cast<size_t>(i)], names[i]});
        }
    }
    const auto key = std::make_tuple(scheduleType, DutyFile::DayKey(day), rowKind);
    if (meeting.duties.empty()) {
        m_duty.erase(key);
    } else {
        m_duty[key] = std::move(meeting);
    }
    *ok = true;
    return S_OK;
}

// Rebuilds the document from m_duty alone, so anything in the old file that the reader did not
// pick up is not carried over. Entries come out in key order: schedule type, day, meeting kind.
HRESULT CToolsLibrary::SaveDutyHistory(bool* ok)
{
    if (!ok) {
        return E_POINTER;
    }
    *ok = false;
    if (m_strDutyPath.IsEmpty() || !m_bDutyRead || m_bDutyLocked) {
        // Never write over a file that was not read (or could not be): its records would be lost.
        Fail(S_OK, CString(m_strDutyPath.ToQString() + QStringLiteral(": duty history not saved, it was not read")));
        return S_OK;
    }
    XMLDocument doc;
    doc.InsertEndChild(doc.NewDeclaration());
    XMLElement* root = doc.NewElement(DutyFile::kRoot);
    doc.InsertEndChild(root);
    Xml::SetAttr(root, "xmlns", CString(kDutyHistoryNamespace));
    XMLElement* list = root->InsertNewChildElement(DutyFile::kList);
    for (const auto& [key, meeting] : m_duty) {
        XMLElement* m = list->InsertNewChildElement(DutyFile::kEntry);
        Xml::SetAttr(m, "Week", meeting.weekKey);
        m->SetAttribute("Template", meeting.scheduleType);
        m->SetAttribute("Mode", DutyFile::NameOf(DutyFile::kModeNames, meeting.rowKind).constData());
        // Must stay year-month-day with hyphens, the form DutyEntryDate splits.
        m->SetAttribute("Date", meeting.date.Format(u"%Y-%m-%d").ToQString().toUtf8().constData());
        for (const auto& d : meeting.duties) {
            XMLElement* e = m->InsertNewChildElement(DutyFile::kAssignment);
            e->SetAttribute("Index", d.type);
            e->SetAttribute("IndexType", DutyFile::NameOf(DutyFile::kIndexTypeNames, d.kind).constData());
            e->SetText(Xml::Utf8(d.name).constData());
        }
    }
    CString reason;
    *ok = Xml::Save(m_strDutyPath, doc, reason);
    if (!*ok) {
        Fail(S_OK, reason);
    }
    return S_OK;
}

// Works in memory, so SaveDutyHistory has to follow for the file to change. Meetings left without
// duties are dropped, as in UpdateDutyHistory.
HRESULT CToolsLibrary::RemoveDutyAssignmentType(int typeNumber, bool* ok)
{
    if (!ok) {
        return E_POINTER;
    }
    *ok = m_bDutyRead;
    if (!m_bDutyRead) {
        return S_OK;
    }
    for (auto it = m_duty.begin(); it != m_duty.end();) {
        auto& duties = it->second.duties;
        duties.erase(std::remove_if(duties.begin(), duties.end(), [&](const DutyEntry& d) {
                                        // The number alone does not identify a custom type: for
                                        // typeNumber 3 a duty with kind 2 goes, while one with
                                        // type 3 and kind 0 stays.
                                        return d.type == typeNumber && d.kind == DutyFile::kIndexTypeCustom;
                                    }),
                     duties.end());
        // erase returns the next element, so the iterator advances once either way; stepping on
        // from an erased one would be undefined.
        it = duties.empty() ? m_duty.erase(it) : std::next(it);
    }
    return S_OK;
}

// Reads the file first if that has not happened, then replaces names that match in full. When
// something changed it saves at once, which also writes other changes pending in m_duty, and *ok
// becomes the result of that save.
HRESULT CToolsLibrary::RenameInDutyHistory(const CString& oldName, const CString& newName, bool* ok)
{
    if (!ok) {
        return E_POINTER;
    }
    // Without a duty history there is nothing to follow the name.
    *ok = true;
    if (m_strDutyPath.IsEmpty() || oldName.IsEmpty() || newName.IsEmpty()) {
        return S_OK;
    }
    if (!m_bDutyRead) {
        bool read = false;
        ReadDutyHistory(&read);
    }
    *ok = m_bDutyRead;
    if (!m_bDutyRead) {
        return S_OK;
    }
    bool changed = false;
    for (auto& [key, meeting] : m_duty) {
        for (DutyEntry& duty : meeting.duties) {
            if (duty.name == oldName) {
                duty.name = newName;
                changed = true;
            }
        }
    }
    if (changed) {
        return SaveDutyHistory(ok);
    }
    return S_OK;
}

// Converts nothing by itself: *ok tells whether a read has succeeded, and SaveDutyHistory must be
// called for the file to change form.
HRESULT CToolsLibrary::UpgradeDutyHistory(bool* ok)
{
    if (!ok) {
        return E_POINTER;
    }
    // The reader takes both forms of the file; the save that follows writes the current one.
    *ok = m_bDutyRead;
    return S_OK;
}

// Gives the matching duties newest first within one schedule type; on the same day the higher
// meeting kind comes first. An invalid date gives an empty list and S_OK.
HRESULT CToolsLibrary::GetDutyHistory(DATE date, int scheduleType, int typeNumber, int kind, bool includeDate,
                                      std::vector<DutyHistoryRecordPtr>& records)
{
    records.clear();
    const COleDateTime limit(date);
    if (limit.GetStatus() != COleDateTime::valid) {
        return S_OK;
    }
    // For 10 March 2024, includeDate moves the end key to 20240311 and lets 20240310 in; without
    // it the end is 20240310 and that day is left out. INT_MIN as the kind puts the bound before
    // the day's first meeting.
    const int limitKey = DutyFile::DayKey(limit);
    // Keys sort by schedule type, then date: walk this type's records from the limit backwards.
    const auto end = m_duty.lower_bound({scheduleType, includeDate ? limitKey + 1 : limitKey, INT_MIN});
    const auto begin = m_duty.lower_bound({scheduleType, INT_MIN, INT_MIN});
    for (auto it = end; it != begin;) {
        --it;
        for (const auto& d : it->second.duties) {
            if (d.type == typeNumber && d.kind == kind) {
                records.push_back(std::make_shared<DutyHistoryRecord>(d.name, it->second.date));
            }
        }
    }
    return S_OK;
}

// Clears both end days and those between, whatever the meeting kind, for one schedule type. The
// records go from memory; the file keeps them until a save.
HRESULT CToolsLibrary::ClearDutyHistoryRange(DATE from, DATE to, int scheduleType)
{
    const COleDateTime first(from);
    const COleDateTime last(to);
    if (first.GetStatus() != COleDateTime::valid || last.GetStatus() != COleDateTime::valid) {
        return E_INVALIDARG;
    }
    const auto begin = m_duty.lower_bound({scheduleType, DutyFile::DayKey(first), INT_MIN});
    const auto end = m_duty.lower_bound({scheduleType, DutyFile::DayKey(last) + 1, INT_MIN});
    m_duty.erase(begin, end);
    return S_OK;
}

} // namespace ToolsLib
