#pragma once
// The public talk titles of the talk language: the titles file (number, title, category, outline
// date, media flag), the user's figures from the talk information file, and the bookings and
// per-year history taken from the assignment history. Nothing here writes a file.
#include "platform/afx/OleDateTime.h"
#include "platform/afx/String.h"

#include <map>

struct PublicTalkTitle
{
    int Number = 0;
    int TimesHeard = 0;
    bool Media = false;
    bool Excluded = false;
    bool HasNextBooked = false;
    bool HasLastHeard = false;
    // The titles file has the talk; the information file and the bookings add numbers it lacks.
    bool Titled = false;
    CString Theme;
    CString Note;
    CString Category;
    COleDateTime IssueDate;
    COleDateTime LastHeard;
    COleDateTime NextBooked;
    COleDateTime ExcludedFromDate;
    int CategoryIndex = 0;

    PublicTalkTitle() = default;
    PublicTalkTitle(const PublicTalkTitle&) = default;
    PublicTalkTitle& operator=(const PublicTalkTitle&) = default;
};

// 1 January 1900: "never" of the last-heard and excluded-from dates.
COleDateTime NoTalkDate();
bool IsNoTalkDate(const COleDateTime& date);

// Talk number to talk, ascending.
class PublicTalkTitles : public std::map<int, PublicTalkTitle>
{
public:
    // Refills the collection from the titles file, then (as asked) the information file and the
    // future bookings of the assignment history. Without a titles file nothing changes.
    void Load(bool withInfo, bool withBookings);
    // What the talk lists offer: the talks of the titles file, with the excluded flags of the
    // information file (an excluded number the titles lack stays, so that it is still left out).
    void LoadOffered();
    // Why the information file was refused by the last Load (a value that does not read); empty when
    // it was read or there is none. The talks then carry the titles file alone.
    const CString& InfoError() const { return m_infoError; }

private:
    CString m_infoError;
};

// Talk number to theme of the titles file alone (empty without one): what the congregation
// manager's speaker talks and the congregation report list.
std::map<int, CString> LoadPublicTalkThemes();

// Category code ("BG") to display name.
using PublicTalkCategoryList = std::map<CString, CString>;

struct TalkYearEntry
{
    int Count = 0;
    COleDateTime LastDate;
    CString Speaker;
    CString Congregation;
};

struct TalkYearHistory
{
    int Number = 0;
    CString Theme;
    std::map<int, TalkYearEntry> Years;
};

using TalkYearHistoryMap = std::map<int, TalkYearHistory>;

// Where the titles file of the talk language is: the user's own file (data folder) first, then the
// installed one (program folder); the English file when the language has none; empty when there is
// no file at all (the language out-argument is then left alone). The code comes back lower case.
CString GetPublicTalkTitlesPath(CString* languageCode = nullptr);
// Lower-case code of the titles file in use, empty without one.
CString GetPublicTalkTitlesLanguage();
// The user's talk information file (whether or not it exists).
CString GetPublicTalksInfoPath();
// Display name of the language of the titles file in use; empty when there is no file.
CString GetTalkTitleLanguageNames();
// The user's titles folder ("Public Talk Titles" in the data folder).
CString GetUserPublicTalkTitlesFolder();
// Without any titles file: what to install where, for the talk lists that stay empty (the short
// form for the list itself, the long one naming the file and the folder); empty with a file.
CString GetMissingTalkTitlesHint(bool shortForm);

void LoadPublicTalkCategories(PublicTalkCategoryList& list);
void LoadTalkYearHistory(TalkYearHistoryMap& map, int fromYear, int toYear);

// The category index of a code, -1 when the code is not one of the eleven.
int TalkCategoryIndexOf(const CString& code);
// The code of an index ("WD" for 10), empty when the index has none.
CString TalkCategoryCodeOf(int index);
