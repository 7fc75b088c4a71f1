/*
 * Supplies the find search with the congregations of a list and their speakers.
 * CCongregationFindSource turns a list index into a name through m_nameAt and reads the
 * congregation or speaker of that name from the tools library. It keeps no copy of what it reads,
 * so each call works on the library's current data. Texts pass through a map from field number to
 * text, and those numbers are the ones a match reports.
 */
#include "databases/core/DatabaseFindCongregations.h"

#include "platform/com/ComError.h"
#include "services/ToolsAccess.h"
#include "toolslib/ToolsObjects.h"

namespace {

// Leaves the outputs untouched when there are no memos. They stay empty because the caller has
// just reset the structure they belong to.
void ReadMemos(const ToolsLib::MemosPtr& memos, CString& notes, CString (&memo)[5])
{
    if (!memos)
        return;
    notes = memos->GetNotes();
    // The library numbers memos from 1, the array from 0.
    for (int i = 0; i < 5; ++i)
        memo[i] = memos->GetMemo(i + 1);
}

}  // namespace

bool ReadCongregationFindFields(IToolsLibraryPtr& library, const CString& name, CongregationFindFields& fields)
{
    fields = CongregationFindFields{};
    if (!library)
        return false;
    ToolsLib::CongregationPtr congregation;
    // An error from the library ends as false here, so the find skips the record, whereas
    // GetSpeaker and GetFindRecordDate hand theirs to ThrowIfFailed.
    if (FAILED(library->GetCongregation(name, congregation)) || !congregation)
        return false;
    fields.m_strName = name;
    ReadMemos(congregation->GetMemos(), fields.m_strNotes, fields.m_strMemo);
    if (const ToolsLib::TalkCoordinatorPtr coordinator = congregation->GetTalkCoordinator()) {
        fields.m_strCoordinator = coordinator->GetName();
        ReadMemos(coordinator->GetMemos(), fields.m_strCoordinatorNotes, fields.m_strCoordinatorMemo);
    }
    return true;
}

// The keys are 0 name, 1 notes, 2 to 6 memos, 7 coordinator, 8 coordinator's notes and 9 to 13
// coordinator's memos. They have to stay below CONGREGATION_FIND_FIELD_COUNT, because
// GetFindRecordFields uses them as vector indexes without a check.
std::map<int, CString> GetCongregationFieldMap(const CongregationFindFields& fields)
{
    std::map<int, CString> map;
    map[0] = fields.m_strName;
    map[1] = fields.m_strNotes;
    for (int i = 0; i < 5; ++i)
        map[2 + i] = fields.m_strMemo[i];
    map[7] = fields.m_strCoordinator;
    map[8] = fields.m_strCoordinatorNotes;
    for (int i = 0; i < 5; ++i)
        map[9 + i] = fields.m_strCoordinatorMemo[i];
    return map;
}

std::map<int, CString> GetSpeakerFieldMap(const ToolsLib::Speaker& speaker)
{
    std::map<int, CString> map;
    map[0] = speaker.GetName();
    if (const ToolsLib::MemosPtr memos = speaker.GetMemos()) {
        map[1] = memos->GetNotes();
        for (int i = 0; i < 5; ++i)
            map[2 + i] = memos->GetMemo(i + 1);
    }
    return map;
}

// The library pointer is held by reference: the caller's variable must outlive this object, and a
// library assigned to it later is the one used from then on.
CCongregationFindSource::CCongregationFindSource(IToolsLibraryPtr& library, std::function<int()> count,
                                                 std::function<CString(int)> nameAt)
    : m_library(library), m_count(std::move(count)), m_nameAt(std::move(nameAt))
{
}

bool CCongregationFindSource::CanFind(int findWhat) const
{
    return findWhat == FIND_TEXT || findWhat == FIND_NUMBER || findWhat == FIND_DATE;
}

int CCongregationFindSource::GetFindRecordCount()
{
    return m_count ? m_count() : 0;
}

bool CCongregationFindSource::GetFindRecordFields(int record, std::vector<CString>& fields)
{
    CongregationFindFields read;
    if (!ReadCongregationFindFields(m_library, m_nameAt(record), read))
        return false;
    const std::map<int, CString> map = GetCongregationFieldMap(read);
    // Sizing the vector first gives every field number an entry, so the map's keys can be used as
    // indexes directly.
    fields.assign(CONGREGATION_FIND_FIELD_COUNT, CString());
    for (const auto& [field, text] : map)
        fields[field] = text;
    return true;
}

void CCongregationFindSource::GetSpeakerNames(int record, CStringArray& names)
{
    names.RemoveAll();
    ToolsGetSpeakerNames(m_library, m_nameAt(record), names);
}

int CCongregationFindSource::GetFindSubItemCount(int record)
{
    return ToolsGetSpeakerCount(m_library, m_nameAt(record));
}

// Looks the speaker up in two steps, from index to name and from name to object. The names are
// read anew each time, so an index kept from an earlier match may be out of range by now, which
// gives null.
ToolsLib::SpeakerPtr CCongregationFindSource::GetSpeaker(int record, int item)
{
    CStringArray names;
    GetSpeakerNames(record, names);
    if (item < 0 || item >= names.GetSize() || !m_library)
        return nullptr;
    ToolsLib::SpeakerPtr speaker;
    ThrowIfFailed(m_library->GetSpeaker(m_nameAt(record), names[item], speaker));
    return speaker;
}

bool CCongregationFindSource::GetFindSubItemFields(int record, int item, std::vector<CString>& fields)
{
    const ToolsLib::SpeakerPtr speaker = GetSpeaker(record, item);
    if (!speaker)
        return false;
    fields.assign(SPEAKER_FIND_FIELD_COUNT, CString());
    for (const auto& [field, text] : GetSpeakerFieldMap(*speaker))
        fields[field] = text;
    return true;
}

bool CCongregationFindSource::GetFindSubItemNumbers(int record, int item, std::vector<int>& numbers)
{
    const ToolsLib::SpeakerPtr speaker = GetSpeaker(record, item);
    if (!speaker)
        return false;
    numbers.clear();
    // Each talk adds one number, in order, so the index a number match reports is also the index
    // to pass to GetTalk.
    for (int i = 0; i < speaker->GetTalkCount(); ++i) {
        int number = 0;
        bool favourite = false;
        speaker->GetTalk(i, number, favourite);
        numbers.push_back(number);
    }
    return true;
}

bool CCongregationFindSource::GetFindRecordDate(int record, COleDateTime& date)
{
    if (!m_library)
        return false;
    ToolsLib::CongregationPtr congregation;
    ThrowIfFailed(m_library->GetCongregation(m_nameAt(record), congregation));
    if (!congregation)
        return false;
    // The status of the date is not examined here; MatchFindDate decides what an invalid one
    // matches.
    date = congregation->GetLastInvited();
    return true;
}
