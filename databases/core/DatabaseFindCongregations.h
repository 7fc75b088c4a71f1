#pragma once
// The congregation manager's records as the find sees them: its list of congregations, each with
// name, notes and memos of the congregation and of its talk coordinator (fields 0 to 13), then its
// speakers (field 14) with name, notes and memos, the talk numbers they give and the date the
// congregation was last invited. The texts come from the tools library, not from the window.
#include "databases/core/DatabaseFind.h"
#include "toolslib/IToolsLibrary.h"

#include <functional>
#include <map>

namespace ToolsLib {
class Speaker;
}

inline constexpr int CONGREGATION_FIND_FIELD_COUNT = 14;
inline constexpr int CONGREGATION_FIND_SPEAKERS = 14;
inline constexpr int SPEAKER_FIND_FIELD_COUNT = 7;

struct CongregationFindFields
{
    CString m_strName;
    CString m_strCoordinator;
    CString m_strNotes;
    CString m_strMemo[5];
    CString m_strCoordinatorNotes;
    CString m_strCoordinatorMemo[5];
};

// False when the library has no such congregation or reports an error.
bool ReadCongregationFindFields(IToolsLibraryPtr& library, const CString& name, CongregationFindFields& fields);
// Field number 0 to 13 to text.
std::map<int, CString> GetCongregationFieldMap(const CongregationFindFields& fields);
// Field number 0 to 6 to text; the name alone when the speaker has no memos.
std::map<int, CString> GetSpeakerFieldMap(const ToolsLib::Speaker& speaker);

class CCongregationFindSource : public IFindSource
{
public:
    // `count` and `nameAt` give the manager's congregation list as it stands.
    CCongregationFindSource(IToolsLibraryPtr& library, std::function<int()> count, std::function<CString(int)> nameAt);

    bool CanFind(int findWhat) const override;
    int GetFindRecordCount() override;
    int GetFindFieldCount() const override { return CONGREGATION_FIND_FIELD_COUNT; }
    bool GetFindRecordFields(int record, std::vector<CString>& fields) override;
    int GetFindSubItemFieldCount() const override { return SPEAKER_FIND_FIELD_COUNT; }
    int GetFindSubItemCount(int record) override;
    bool GetFindSubItemFields(int record, int item, std::vector<CString>& fields) override;
    bool GetFindSubItemNumbers(int record, int item, std::vector<int>& numbers) override;
    bool GetFindRecordDate(int record, COleDateTime& date) override;

    CString GetRecordName(int record) const { return m_nameAt(record); }
    // The speaker names of the congregation in the library's order (the speaker list's order).
    void GetSpeakerNames(int record, CStringArray& names);
    // The speaker of a match; null when the library has none.
    ToolsLib::SpeakerPtr GetSpeaker(int record, int item);

private:
    IToolsLibraryPtr& m_library;
    std::function<int()> m_count;
    std::function<CString(int)> m_nameAt;
};
