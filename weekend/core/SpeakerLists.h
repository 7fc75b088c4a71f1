#pragma once
// What the weekend windows offer of speakers and talks, without a window: the command ids of the
// speaker-management menu, the entries of a speaker list with their colour flags, a speaker's own
// talks, and the talk list that puts those talks first. The away talk dialog, the symposium dialog
// and the weekend meeting editor all fill their lists from here.
#include "databases/core/PublicTalkTitles.h"
#include "platform/afx/String.h"
#include "platform/afx/Types.h"
#include "toolslib/IToolsLibrary.h"

#include <map>
#include <vector>

// The application's tools library (a null one without an application object).
IToolsLibraryPtr& WeekendToolsLibrary();

// Menu 6372 "Manage": Add, then the Edit, Delete and Change Congregation lists of speakers.
inline constexpr UINT ID_SPEAKER_ADD = 6373;
inline constexpr UINT ID_SPEAKER_EDIT_FIRST = 31200;
inline constexpr UINT ID_SPEAKER_DELETE_FIRST = 31300;
inline constexpr UINT ID_SPEAKER_CHANGE_FIRST = 31400;
// Each list has this many ids; a longer list is cut so that no item takes an id of the next list.
inline constexpr int kSpeakerMenuRange = 100;

enum class SpeakerMenuAction { None, Add, Edit, Delete, ChangeCongregation };

struct SpeakerMenuCommand
{
    SpeakerMenuAction action = SpeakerMenuAction::None;
    int index = -1;  // the speaker's position in its list; -1 for Add and None
};

// What a command id of the speaker-management menu does.
SpeakerMenuCommand DecodeSpeakerMenuCommand(UINT id);
// The names one list of the menu offers: the congregation's speakers in the library's order, at most
// kSpeakerMenuRange of them; leftOut (when given) gets how many more the congregation has.
std::vector<CString> SpeakerMenuNames(IToolsLibraryPtr& library, const CString& congregation, int* leftOut = nullptr);
// The closing item of a list that could not hold every speaker: how many are missing and where they
// are managed.
inline constexpr UINT IDS_SPEAKER_MENU_MORE = 47377;
CString SpeakerMenuMoreText(int leftOut);

// Item data of a speaker list entry: the low word marks a ministerial servant, the high word a
// speaker who is not available at all.
inline constexpr DWORD kSpeakerMinisterialServantFlag = 0x1;
inline constexpr DWORD kSpeakerNotAvailableFlag = 0x10000;
DWORD SpeakerEntryFlags(const ToolsLib::Speaker& speaker);

struct SpeakerListEntry
{
    CString name;
    DWORD flags = 0;
};
// The congregation's speakers in the library's order with their flags (0 for a name the library
// cannot give a record of). Raises _com_error.
std::vector<SpeakerListEntry> BuildSpeakerListEntries(IToolsLibraryPtr& library, const CString& congregation);

// The talks a speaker of the congregation gives: number to favourite. Empty for an empty name or a
// speaker the congregation does not have.
std::map<int, bool> BuildSpeakerTalkMarks(IToolsLibraryPtr& library, const CString& congregation,
                                          const CString& speaker);
// The same for a speaker of the local congregation.
std::map<int, bool> BuildLocalSpeakerTalkMarks(IToolsLibraryPtr& library, const CString& speaker);

struct TalkListEntry
{
    int number = 0;
    CString text;  // "%03ld — %s"
};
// The talk list: the marked talks first, then every other talk of the titles, each part in number
// order. A talk excluded in the talk information file is left out; a marked talk the titles do not
// know has an empty theme. With a category (0 to 10) only talks of the titles in that category.
std::vector<TalkListEntry> BuildTalkListEntries(const std::map<int, bool>& marks, const PublicTalkTitles& titles,
                                                int category = 11);

enum class AddSpeakerTalkOutcome { Added, NoSpeaker, SaveFailed };
// Adds the talk (not as a favourite) to the congregation's speaker and saves the database.
AddSpeakerTalkOutcome AddTalkToSpeaker(IToolsLibraryPtr& library, const CString& congregation,
                                       const CString& speaker, int number);
