#pragma once
// The speaker dialog's record of one speaker and its rules: the talk numbers text, the characters
// its edit accepts, reading and storing the speaker (renames included). Window-free.
#include "databases/core/CongregationRecord.h"
#include "databases/core/PublisherRecord.h"
#include "platform/afx/OleDateTime.h"
#include "platform/afx/String.h"
#include "toolslib/IToolsLibrary.h"

#include <functional>
#include <map>
#include <set>
#include <vector>

// The public talk titles of the current talk language: number to theme.
using SpeakerTalkTitles = std::map<int, CString>;
// Where the dialog gets the titles from; the weekend area supplies the titles file's reader. Without
// one (or without a titles file) the map is empty.
void SetSpeakerTalkTitlesLoader(std::function<SpeakerTalkTitles()> loader);
SpeakerTalkTitles LoadSpeakerTalkTitles();

// Talk numbers anyone can type while no titles file is there.
inline constexpr int kLowestTalkNumber = 1;
inline constexpr int kHighestTalkNumber = 999;

// Check states of the talk list: 0 not given, 1 given, 2 given and a favourite.
struct SpeakerTalkEntry
{
    int number = 0;
    CString theme;
    int check = 0;
};

// The talk list's entries: every title, and every talk the speaker gives that has no title (so that
// storing the speaker keeps it), in number order.
std::vector<SpeakerTalkEntry> BuildSpeakerTalkEntries(const SpeakerTalkTitles& titles,
                                                      const std::map<int, bool>& speakerTalks);
// "%03ld — %s".
CString FormatSpeakerTalkEntry(int number, const CString& theme);
// The numbers with check 1 or 2 in list order, ", " between them, favourites with a leading "*".
CString BuildTalkNumbersText(const std::vector<SpeakerTalkEntry>& entries);

// Reads the talk numbers text: number to favourite, the last occurrence of a number deciding. An
// empty piece or a number that is not allowed makes it invalid, with that piece (trimmed) in
// badPiece. allowed: the listed talk numbers; empty allows kLowestTalkNumber to kHighestTalkNumber.
bool ParseTalkNumbersText(const CString& text, const std::set<int>& allowed, std::map<int, bool>& talks,
                          CString& badPiece);

// Whether the talk numbers edit takes the typed character at the caret. Control characters: 8
// backspace; with Ctrl only 1, 3, 22 and 24 (select all, copy, paste, cut).
bool IsTalkNumbersCharAllowed(const CString& text, int caret, char16_t ch, bool ctrl, bool shift);

struct SpeakerForm
{
    CString name;
    CString link;
    bool ministerialServant = false;
    bool notAvailable = false;
    MemoTexts memos; // Notes, Memo 1 to Memo 5
    std::map<int, bool> talks; // number to favourite
    std::map<int, COleDateTime> unavailable; // key yyyymmdd to the day, inside the shown window
};

// Reads the speaker; only the unavailable days inside [firstKey, lastKey] go into the form.
void ReadSpeakerForm(const ToolsLib::Speaker& speaker, int firstKey, int lastKey, SpeakerForm& form);
// Writes the speaker. Stored unavailable days outside [firstKey, lastKey] are kept.
void WriteSpeakerForm(const SpeakerForm& form, int firstKey, int lastKey, ToolsLib::Speaker& speaker);

enum class SpeakerApplyOutcome { Stored, EmptyName, Duplicate, AddFailed, NotFound, SaveFailed };

struct SpeakerApplyResult
{
    SpeakerApplyOutcome outcome = SpeakerApplyOutcome::Stored;
    bool renamed = false;
    // The rename stands, but a history file could not follow it.
    bool historyFailed = false;
};

// Adds (not editing) or renames and then writes the speaker and saves the database. A rename
// follows in both assignment histories: the speaker's talks, and for the local congregation also
// the "Speaker" elements. Raises _com_error.
SpeakerApplyResult ApplySpeaker(IToolsLibraryPtr& library, const CString& congregation, const SpeakerForm& form,
                                const CString& loadedName, bool editing, const PublisherHistoryFiles& histories,
                                int firstKey, int lastKey);

// What a date range does to the availability list: the keys (in list order) of the entries whose
// day lies from start to end, both included; the pass ends at the first key after the end.
std::vector<int> AvailabilityKeysInRange(const std::vector<int>& listKeys, const COleDateTime& start,
                                         const COleDateTime& end);
