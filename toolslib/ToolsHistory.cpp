// The assignment history files, read through cached indexes, and the renames inside them.
#include "toolslib/ToolsLibrary.h"

#include "toolslib/ToolsHistoryIndex.h"
#include "toolslib/ToolsXml.h"

#include "platform/afx/Clock.h"

#include <QFileInfo>

#include <tinyxml2.h>

#include <algorithm>
#include <cstring>

using tinyxml2::XMLDocument;
using tinyxml2::XMLElement;

namespace ToolsLib {

// Hands out the parsed index of one history file, which the look-ups below search and the renames
// use as a check before saving. An index is kept per path and reused while the file's two times
// and its size are unchanged. A missing file gives an empty index and S_OK; null comes back only
// with the failure in hr. The index stays owned by m_histories, so use the pointer before the next
// call that may reload or erase that path.
const CHistoryIndex* CToolsLibrary::History(const CString& path, HRESULT& hr)
{
    hr = S_OK;
    const QString key = path.ToQString();
    const QFileInfo info(key);
    // The file is measured before it is read: if it changes in between, the index carries the
    // older stamp and the next call reads again. A missing file is stamped with null times and
    // size -1, so its empty index serves until the file appears.
    const QDateTime modified = info.exists() ? info.lastModified() : QDateTime();
    const QDateTime changed = info.exists() ? info.metadataChangeTime() : QDateTime();
    const qint64 size = info.exists() ? info.size() : -1;
    auto it = m_histories.find(key);
    if (it != m_histories.end() && it->second->m_modified == modified && it->second->m_changed == changed &&
        it->second->m_size == size) {
        return it->second.get();
    }
    auto index = std::make_unique<CHistoryIndex>();
    QByteArray bytes;
    CString reason;
    const Xml::LoadResult result = Xml::ReadBytes(path, bytes, reason);
    if (result == Xml::LoadResult::Failed) {
        // Nothing stays cached for a path that could not be read, so the next call tries the file
        // again.
        m_histories.erase(key);
        hr = Fail(HRESULT_FROM_WIN32(ERROR_INVALID_DATA), reason);
        return nullptr;
    }
    if (result == Xml::LoadResult::Loaded) {
        // The stream is tried first. NeedsDocument is no error: Stream has emptied the index
        // again, and the slower document reader below fills it from the same bytes.
        CHistoryIndex::StreamResult streamed = index->Stream(bytes, reason);
        if (streamed == CHistoryIndex::StreamResult::NeedsDocument) {
            XMLDocument doc;
            if (!Xml::CheckMarkup(path, bytes, reason) || !Xml::Parse(path, bytes, doc, reason)) {
                m_histories.erase(key);
                hr = Fail(HRESULT_FROM_WIN32(ERROR_INVALID_DATA), reason);
                return nullptr;
            }
            // The outcome of Build is put in the stream's terms, so that the one test below
            // refuses a wrong root element from either reader.
            streamed = index->Build(doc, reason) ? CHistoryIndex::StreamResult::Read
                                                 : CHistoryIndex::StreamResult::NotAHistory;
        }
        if (streamed == CHistoryIndex::StreamResult::NotAHistory) {
            m_histories.erase(key);
            // The readers know nothing of the path, so it is put before their reason here.
            hr = Fail(HRESULT_FROM_WIN32(ERROR_INVALID_DATA), CString(key + QStringLiteral(": ") + reason.ToQString()));
            return nullptr;
        }
    }
    // Named once, when this version of the file is read; the look-ups show the other weeks.
    for (const CString& week : index->Unreadable()) {
        Log(CString(key + QStringLiteral(": ") + week.ToQString() + QStringLiteral("; the week is left out")));
    }
    index->m_modified = modified;
    index->m_changed = changed;
    index->m_size = size;
    // Taken before the move, which leaves index null; the object itself does not move, so the
    // address still holds once the map owns it.
    const CHistoryIndex* built = index.get();
    m_histories[key] = std::move(index);
    return built;
}

// Run before a history file is edited and saved. It fails if the file does not read as a history
// or if at least one week was left out of its index, and names only the first such week. A missing
// file passes.
HRESULT CToolsLibrary::CheckHistoryWhole(const CString& path)
{
    HRESULT hr = S_OK;
    const CHistoryIndex* index = History(path, hr);
    if (!index) {
        return hr;
    }
    // A file that is saved back is taken whole or not at all: a rename would write the weeks the
    // look-ups leave out.
    if (!index->Unreadable().empty()) {
        return Fail(HRESULT_FROM_WIN32(ERROR_INVALID_DATA),
                    CString(path.ToQString() + QStringLiteral(": ") + index->Unreadable().front().ToQString()));
    }
    return S_OK;
}

// Gives one person's lines, newest first, matching the name exactly; an unknown name gives an
// empty list and S_OK. Each line is tested by its own date: from 2024-03-06, the midweek parts of
// W20240304 drop out, while that week's public talk held on 2024-03-10 stays. If from is no valid
// date, every line is given.
HRESULT CToolsLibrary::GetPublisherHistory(const CString& name, DATE from, const CString& path,
                                           std::vector<HistoryItemPtr>& items)
{
    items.clear();
    HRESULT hr = S_OK;
    const CHistoryIndex* index = History(path, hr);
    if (!index) {
        return hr;
    }
    index->PersonHistory(name, COleDateTime(from), items);
    return S_OK;
}

// Gives at most one item. The date may be any day of the week: 2024-03-10 is six days after
// W20240304 and finds it, while 2024-03-11 is seven days after and finds only a week of its own.
HRESULT CToolsLibrary::GetWeekHistory(DATE week, const CString& path, std::vector<WeekHistoryItemPtr>& items)
{
    items.clear();
    HRESULT hr = S_OK;
    const CHistoryIndex* index = History(path, hr);
    if (!index) {
        return hr;
    }
    const CHistoryIndex::Week* found = index->WeekOf(COleDateTime(week));
    if (found && found->midweek) {
        items.push_back(found->midweek);
    }
    return S_OK;
}

// Takes the weeks that start later than the given day, oldest first, so the week holding that day
// is left out: 2024-03-04 and 2024-03-06 both skip W20240304.
HRESULT CToolsLibrary::GetWeekHistoryAfter(DATE week, const CString& path, std::vector<WeekHistoryItemPtr>& items)
{
    items.clear();
    HRESULT hr = S_OK;
    const CHistoryIndex* index = History(path, hr);
    if (!index) {
        return hr;
    }
    for (const CHistoryIndex::Week* each : index->WeeksAfter(COleDateTime(week))) {
        if (each->midweek) {
            items.push_back(each->midweek);
        }
    }
    return S_OK;
}

// One week can add several items here, one for each named entry with a class from 0 to 2 in its
// two teaching elements; a week without a midweek meeting adds none.
HRESULT CToolsLibrary::GetMidweekHistory(DATE week, const CString& path, std::vector<MidweekHistoryItemPtr>& items)
{
    items.clear();
    HRESULT hr = S_OK;
    const CHistoryIndex* index = History(path, hr);
    if (!index) {
        return hr;
    }
    for (const CHistoryIndex::Week* each : index->WeeksAfter(COleDateTime(week))) {
        items.insert(items.end(), each->discussions.begin(), each->discussions.end());
    }
    return S_OK;
}

// Weeks are chosen by their start, not by the meeting's date: for 2024-03-05, W20240304 is left
// out even if its meeting was on 2024-03-09.
HRESULT CToolsLibrary::GetWeekendHistory(DATE week, const CString& path, std::vector<WeekendHistoryItemPtr>& items)
{
    items.clear();
    HRESULT hr = S_OK;
    const CHistoryIndex* index = History(path, hr);
    if (!index) {
        return hr;
    }
    for (const CHistoryIndex::Week* each : index->WeeksAfter(COleDateTime(week))) {
        if (each->weekend) {
            items.push_back(each->weekend);
        }
    }
    return S_OK;
}

// Lists each name once, in the order of the week's lines, if one of its lines shares at least one
// bit with the mask. A week that is not in the index gives an empty list and S_OK.
HRESULT CToolsLibrary::NamesForDate(DATE date, const CString& path, int bits, bool weekend, CStringArray& names)
{
    names.RemoveAll();
    HRESULT hr = S_OK;
    const CHistoryIndex* index = History(path, hr);
    if (!index) {
        return hr;
    }
    const CHistoryIndex::Week* found = index->WeekOf(COleDateTime(date));
    if (!found) {
        return S_OK;
    }
    std::vector<CString> seen;
    for (size_t i : found->lines) {
        const CHistoryIndex::Line& line = index->LineAt(i);
        // A line without bits never passes. Student parts and the public talk speakers are stored
        // that way, so no mask brings them out here.
        if (((weekend ? line.weekendBits : line.midweekBits) & bits) == 0) {
            continue;
        }
        if (std::find(seen.begin(), seen.end(), line.name) == seen.end()) {
            seen.push_back(line.name);
            names.Add(line.name);
        }
    }
    return S_OK;
}

// The mask is read as midweek bits. Weekend lines carry none of these, so they drop out without a
// test of the meeting.
HRESULT CToolsLibrary::GetNamesForDate(DATE date, const CString& path, int assignmentBits, CStringArray& names)
{
    return NamesForDate(date, path, assignmentBits, false, names);
}

// The same look-up with the mask read as weekend bits.
HRESULT CToolsLibrary::GetNamesForDateAlt(DATE date, const CString& path, int assignmentBits, CStringArray& names)
{
    return NamesForDate(date, path, assignmentBits, true, names);
}

// Gives one entry per line rather than per name, so a person with two parts appears twice.
HRESULT CToolsLibrary::GetMeetingPartsForDate(DATE date, const CString& path, bool weekend, int assignmentBits,
                                              std::vector<MeetingPartHolder>& parts)
{
    parts.clear();
    HRESULT hr = S_OK;
    const CHistoryIndex* index = History(path, hr);
    if (!index) {
        return hr;
    }
    const CHistoryIndex::Week* found = index->WeekOf(COleDateTime(date));
    if (!found) {
        return S_OK;
    }
    for (size_t i : found->lines) {
        const CHistoryIndex::Line& line = index->LineAt(i);
        // The meeting is told by the line's own flag, because a line without bits could belong to
        // either one.
        if (line.weekend != weekend) {
            continue;
        }
        const int bits = weekend ? line.weekendBits : line.midweekBits;
        // Lines without bits pass whatever the mask, unlike in NamesForDate; the mask sorts out
        // only those that have some. A mask of 0 therefore leaves just the lines without bits,
        // such as student parts.
        if (bits != 0 && (bits & assignmentBits) == 0) {
            continue;
        }
        parts.push_back({line.name, line.item.GetAssignment(), bits});
    }
    return S_OK;
}

// Tells which meetings the file holds for the week around a date. With known false, the week is
// absent or was left out as unreadable; with known true and both meetings false, it is there but
// empty.
HRESULT CToolsLibrary::GetHistoryWeekMeetings(DATE date, const CString& path, HistoryWeekMeetings& week)
{
    week = HistoryWeekMeetings();
    HRESULT hr = S_OK;
    const CHistoryIndex* index = History(path, hr);
    if (!index) {
        return hr;
    }
    const CHistoryIndex::Week* found = index->WeekOf(COleDateTime(date));
    if (!found) {
        return S_OK;
    }
    week.known = true;
    week.midweek = found->midweek != nullptr;
    week.weekend = found->weekend != nullptr;
    // The reader dates a weekend meeting without its own date on the week's Monday: that is no date.
    if (found->weekend && found->weekend->GetDate() != found->date) {
        week.weekendDate = found->weekend->GetDate();
    }
    return S_OK;
}

HRESULT CToolsLibrary::GetHistoryYear(const CString& path, int* year)
{
    if (!year) {
        return E_POINTER;
    }
    HRESULT hr = S_OK;
    const CHistoryIndex* index = History(path, hr);
    if (!index) {
        return hr;
    }
    // This is the year in which the last week starts: W20241230 gives 2024, although most of its
    // days fall in 2025. Without weeks it is -1, and the clock's year is used instead.
    const int latest = index->LatestYear();
    *year = latest > 0 ? latest : GetClock().Now().GetYear();
    return S_OK;
}

namespace HistoryEdit {

// Replaces the whole text of matching elements; a text that only contains the old name is left alone
// ("East" must not change "East Side").
void Replace(XMLElement* e, const std::vector<QByteArray>& names, const QByteArray& oldText,
             const QByteArray& newText, int& count)
{
    for (XMLElement* child = e->FirstChildElement(); child; child = child->NextSiblingElement()) {
        // An empty list of names stands for every element, which RenameInHistory relies on.
        const bool named = names.empty() || std::find(names.begin(), names.end(), QByteArray(child->Name())) != names.end();
        const char* text = child->GetText();
        // An element that holds other elements is never rewritten, even if its leading text
        // matches. The comparison is by bytes, so case counts.
        if (named && text && oldText == text && !child->FirstChildElement()) {
            child->SetText(newText.constData());
            ++count;
        }
        Replace(child, names, oldText, newText, count);
    }
}

} // namespace HistoryEdit

// Renames in a loaded document and saves only if something changed, so a call without a match
// leaves the file and its times alone. The file is loaded before the names are looked at: a broken
// file is reported even when there is nothing to replace.
HRESULT CToolsLibrary::ReplaceInHistoryFile(const CString& path, const std::vector<CString>& elementNames,
                                            const CString& oldText, const CString& newText, int& count)
{
    count = 0;
    XMLDocument doc;
    CString reason;
    const Xml::LoadResult result = Xml::Load(path, doc, reason);
    if (result == Xml::LoadResult::Missing) {
        return S_OK; // nothing recorded yet: nothing to rename
    }
    if (result == Xml::LoadResult::Failed) {
        return Fail(HRESULT_FROM_WIN32(ERROR_INVALID_DATA), reason);
    }
    if (oldText.IsEmpty() || oldText == newText) {
        return S_OK;
    }
    // This must come before the first edit. It also refuses well-formed XML whose root is not that
    // of a history.
    if (const HRESULT read = CheckHistoryWhole(path); FAILED(read)) {
        return read;
    }
    std::vector<QByteArray> names;
    for (const auto& n : elementNames) {
        names.push_back(Xml::Utf8(n));
    }
    HistoryEdit::Replace(doc.RootElement(), names, Xml::Utf8(oldText), Xml::Utf8(newText), count);
    if (count == 0) {
        return S_OK;
    }
    // The stamp alone might miss this change: "Anna" to "Emma" keeps the size, and the times may
    // be too coarse to differ. Erasing before the save also covers a save that fails partway.
    m_histories.erase(path.ToQString());
    if (!Xml::Save(path, doc, reason)) {
        // The replacements exist only in the document in memory, so none are reported.
        count = 0;
        return Fail(HRESULT_FROM_WIN32(ERROR_WRITE_FAULT), reason);
    }
    return S_OK;
}

// The result in renamed means that the call succeeded, not that a name was found: a missing file
// or a name that does not occur gives true as well.
HRESULT CToolsLibrary::RenameInHistory(const CString& path, const CString& oldName, const CString& newName,
                                       bool* renamed)
{
    if (!renamed) {
        return E_POINTER;
    }
    int count = 0;
    const HRESULT hr = ReplaceInHistoryFile(path, {}, oldName, newName, count);
    *renamed = SUCCEEDED(hr);
    return hr;
}

// Failures reach the caller through the count, not the HRESULT: -1 means not done, 0 means nothing
// matched. Only a null count gives an error code.
HRESULT CToolsLibrary::UpdateHistoryNames(const CString& path, const std::vector<CString>& elementNames,
                                          const CString& oldText, const CString& newText, int* count)
{
    if (!count) {
        return E_POINTER;
    }
    *count = -1;
    // This has to stop here, since Replace would take the empty list as leave to change every
    // element.
    if (elementNames.empty()) {
        Log(CString(u"History update: no element names given."));
        return S_OK;
    }
    // Counted apart, so that the caller's count stays at -1 until the file has been saved.
    int changed = 0;
    if (FAILED(ReplaceInHistoryFile(path, elementNames, oldText, newText, changed))) {
        return S_OK; // the callers show the log on a negative count
    }
    *count = changed;
    return S_OK;
}

// Renames a speaker of one congregation only; a namesake from another keeps his name. The count
// works as in UpdateHistoryNames: -1 for a failure, otherwise the number of elements changed.
HRESULT CToolsLibrary::RenameSpeakerInHistory(const CString& path, const CString& congregation, const CString& oldName,
                                              const CString& newName, int* count)
{
    if (!count) {
        return E_POINTER;
    }
    *count = -1;
    XMLDocument doc;
    CString reason;
    const Xml::LoadResult result = Xml::Load(path, doc, reason);
    if (result == Xml::LoadResult::Missing) {
        *count = 0;
        return S_OK;
    }
    if (result == Xml::LoadResult::Failed) {
        Fail(HRESULT_FROM_WIN32(ERROR_INVALID_DATA), reason);
        return S_OK;
    }
    // Asked only when something could be written, so a rename to the same name ends with 0 even if
    // a week of the file does not read.
    if (!oldName.IsEmpty() && oldName != newName && FAILED(CheckHistoryWhole(path))) {
        return S_OK; // logged: not saved over
    }
    CString local;
    GetLocalCongregationName(local);
    const QByteArray oldText = Xml::Utf8(oldName);
    const QByteArray newText = Xml::Utf8(newName);
    const QByteArray congregationText = Xml::Utf8(congregation);
    int changed = 0;
    // Accepts a null element, so the lookups below need no tests of their own.
    const auto rename = [&](XMLElement* e) {
        if (e && e->GetText() && oldText == e->GetText()) {
            e->SetText(newText.constData());
            ++changed;
        }
    };
    if (!oldName.IsEmpty() && oldName != newName) {
        for (XMLElement* w = doc.RootElement()->FirstChildElement(); w; w = w->NextSiblingElement()) {
            XMLElement* talk = w->FirstChildElement("PublicTalkInfo");
            if (!talk) {
                continue;
            }
            // Talks given here name the speaker's congregation; away talks are given by local speakers.
            const XMLElement* from = talk->FirstChildElement("PublicTalkCongregation");
            if (from && from->GetText() && congregationText == from->GetText()) {
                rename(talk->FirstChildElement("PublicTalkSpeaker"));
                rename(talk->FirstChildElement("PublicTalkSpeaker2"));
            }
            XMLElement* away = talk->FirstChildElement("AwayTalks");
            // An empty local name matches nothing here, so away talks stay untouched when the
            // local congregation is not known.
            if (away && !local.IsEmpty() && local == congregation) {
                for (XMLElement* a = away->FirstChildElement("AwayTalk"); a; a = a->NextSiblingElement("AwayTalk")) {
                    rename(a->FirstChildElement("Speaker"));
                }
            }
        }
    }
    if (changed > 0) {
        // Dropped before the save, as in ReplaceInHistoryFile, so the next look-up reads the file
        // again whatever the save does.
        m_histories.erase(path.ToQString());
        if (!Xml::Save(path, doc, reason)) {
            Fail(HRESULT_FROM_WIN32(ERROR_WRITE_FAULT), reason);
            return S_OK;
        }
    }
    *count = changed;
    return S_OK;
}

} // namespace ToolsLib
