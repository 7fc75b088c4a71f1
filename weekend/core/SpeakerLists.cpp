/*
 * Reads speakers and their talks from the tools library for menus and lists, and adds a talk to a
 * speaker. Menu commands and names are tied by position: the index from DecodeSpeakerMenuCommand
 * counts in the order of SpeakerMenuNames. BuildSpeakerTalkMarks collects a speaker's talks, which
 * BuildTalkListEntries then puts ahead of the other titles. The functions keep no speaker data
 * between calls, so each call asks the library again.
 */
#include "weekend/core/SpeakerLists.h"

#include "databases/core/CongregationRecord.h"
#include "platform/com/ComError.h"
#include "services/HalvornApp.h"
#include "services/ToolsAccess.h"
#include "weekend/core/PublicTalksDatabase.h"

// Returns a reference to the application's own pointer, so a library set later is seen through it.
// Without an application it refers to a shared null pointer, which callers must not fill.
IToolsLibraryPtr& WeekendToolsLibrary()
{
    static IToolsLibraryPtr none;
    CHalvornApp* app = AfxGetHalvornApp();
    return app ? app->m_pToolsLibrary : none;
}

SpeakerMenuCommand DecodeSpeakerMenuCommand(UINT id)
{
    if (id == ID_SPEAKER_ADD)
        return {SpeakerMenuAction::Add, -1};
    const struct {
        UINT first;
        SpeakerMenuAction action;
    } ranges[] = {{ID_SPEAKER_EDIT_FIRST, SpeakerMenuAction::Edit},
                  {ID_SPEAKER_DELETE_FIRST, SpeakerMenuAction::Delete},
                  {ID_SPEAKER_CHANGE_FIRST, SpeakerMenuAction::ChangeCongregation}};
    for (const auto& range : ranges) {
        // Each range is half open: ID_SPEAKER_DELETE_FIRST + 4 gives Delete with index 4. The
        // first match wins, so the ranges must not overlap.
        if (id >= range.first && id < range.first + kSpeakerMenuRange)
            return {range.action, static_cast<int>(id - range.first)};
    }
    return {};
}

std::vector<CString> SpeakerMenuNames(IToolsLibraryPtr& library, const CString& congregation, int* leftOut)
{
    CStringArray names;
    ToolsGetSpeakerNames(library, congregation, names);
    std::vector<CString> out;
    // Stops at the number of ids one command range has; a further name could not be told apart
    // from another command.
    for (INT_PTR i = 0; i < names.GetSize() && static_cast<int>(out.size()) < kSpeakerMenuRange; ++i)
        out.push_back(names[i]);
    if (leftOut)
        *leftOut = static_cast<int>(names.GetSize()) - static_cast<int>(out.size());
    return out;
}

CString SpeakerMenuMoreText(int leftOut)
{
    CString text;
    // The loaded text needs exactly one integer placeholder, for the count from SpeakerMenuNames.
    text.Format(LoadText(IDS_SPEAKER_MENU_MORE), leftOut);
    return text;
}

DWORD SpeakerEntryFlags(const ToolsLib::Speaker& speaker)
{
    DWORD flags = 0;
    if (speaker.GetNotAvailable())
        flags += kSpeakerNotAvailableFlag;
    if (speaker.GetMinisterialServant())
        flags += kSpeakerMinisterialServantFlag;
    return flags;
}

std::vector<SpeakerListEntry> BuildSpeakerListEntries(IToolsLibraryPtr& library, const CString& congregation)
{
    CStringArray names;
    ToolsGetSpeakerNames(library, congregation, names);
    std::vector<SpeakerListEntry> entries;
    entries.reserve(static_cast<size_t>(names.GetSize()));
    for (INT_PTR i = 0; i < names.GetSize(); ++i) {
        SpeakerListEntry entry{names[i], 0};
        ToolsLib::SpeakerPtr speaker;
        ToolsGetSpeaker(library, congregation, names[i], speaker);
        // A name without a speaker object stays in the list with flags 0, so the entries keep the
        // order and number of the names.
        if (speaker)
            entry.flags = SpeakerEntryFlags(*speaker);
        entries.push_back(entry);
    }
    return entries;
}

std::map<int, bool> BuildSpeakerTalkMarks(IToolsLibraryPtr& library, const CString& congregation,
                                          const CString& speaker)
{
    std::map<int, bool> marks;
    if (speaker.IsEmpty() || congregation.IsEmpty())
        return marks;
    ToolsLib::SpeakerPtr object;
    ToolsGetSpeaker(library, congregation, speaker, object);
    if (!object)
        return marks;
    for (int i = 0; i < object->GetTalkCount(); ++i) {
        int number = 0;
        bool favourite = false;
        // The key says that the speaker has the talk, the value whether it is a favourite. If a
        // number occurs twice, the later mark wins.
        if (object->GetTalk(i, number, favourite))
            marks[number] = favourite;
    }
    return marks;
}

std::map<int, bool> BuildLocalSpeakerTalkMarks(IToolsLibraryPtr& library, const CString& speaker)
{
    return BuildSpeakerTalkMarks(library, ToolsGetLocalCongregationName(library), speaker);
}

std::vector<TalkListEntry> BuildTalkListEntries(const std::map<int, bool>& marks, const PublicTalkTitles& titles,
                                                int category)
{
    std::vector<TalkListEntry> entries;
    // A talk the information file does not mention is not excluded: a missing file offers them all.
    auto offer = [&](int number) {
        const auto found = titles.find(number);
        // With a category chosen, a talk without a title entry is left out, since its category is
        // not known.
        if (category != kAllTalkCategories && (found == titles.end() || found->second.CategoryIndex != category))
            return;
        if (found != titles.end() && found->second.Excluded)
            return;
        entries.push_back({number, FormatTalkRow(number, found != titles.end() ? found->second.Theme : CString())});
    };
    for (const auto& mark : marks)
        offer(mark.first);
    for (const auto& talk : titles) {
        // Skips what the first loop has dealt with. With marks for 5 and 9 and titles 1 to 10,
        // none excluded and no category chosen, the order is 5, 9, 1, 2, 3, 4, 6, 7, 8, 10.
        if (marks.count(talk.first) == 0)
            offer(talk.first);
    }
    return entries;
}

AddSpeakerTalkOutcome AddTalkToSpeaker(IToolsLibraryPtr& library, const CString& congregation,
                                       const CString& speaker, int number)
{
    ToolsLib::SpeakerPtr object;
    if (!congregation.IsEmpty() && !speaker.IsEmpty())
        ToolsGetSpeaker(library, congregation, speaker, object);
    if (!object)
        return AddSpeakerTalkOutcome::NoSpeaker;
    // A talk the speaker has already keeps its favourite mark.
    if (!object->GetTalkInfo(number))
        object->AddTalk(number, false);
    // Saves even when the talk was there already, and reports Added in that case too. SaveFailed
    // means that the speaker object has the talk but the database was not saved.
    return TrySaveCongregationDatabase(library) ? AddSpeakerTalkOutcome::Added : AddSpeakerTalkOutcome::SaveFailed;
}
