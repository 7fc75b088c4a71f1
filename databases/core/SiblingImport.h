#pragma once
// Taking the congregations, their speakers and the memo captions over from Orvastel's database.
#include "platform/afx/OleDateTime.h"
#include "platform/afx/String.h"

class CKVDXDatabase;

// A congregation's meeting time and up to five later changes, as Orvastel writes them:
// "HHMM¬DD.MM.YYYY¬MM¬HHMM[¬MM¬HHMM]…" (6, 8, 10 or 12 parts).
// (Its own namespace: the congregation record has a MeetingTimeChanges of its own.)
namespace Orvastel {
struct MeetingTimeChanges
{
    COleDateTime CurrentTime;
    COleDateTime ValidFrom;
    int ChangeCount = 0;
    int Months[5] = {};
    COleDateTime Times[5];
};
} // namespace Orvastel

// Each raises CUserException on a text that does not have the form.
void ParseMeetingTimeChanges(const CString& text, Orvastel::MeetingTimeChanges& changes);
COleDateTime ParseTimeHHMM(const CString& text);
// A date that passes the range checks but does not exist (31 February) comes back invalid.
COleDateTime ParseDateDDMMYYYY(const CString& text);

// The key of the section of an INI file (sections and keys without regard to case, at most 259
// characters), or the default.
CString ReadMemoLabel(const CString& path, const CString& section, const CString& key, const CString& strDefault);

// The whole command: imports, then stores Orvastel's memo captions as the program language's
// ("Options", "Cong_Memo1_ENG" …). A database error is shown and leaves the congregation database
// as it was. True when the import ran; the caller then says so and refreshes.
bool ImportCongregationsFromSibling(CKVDXDatabase& database);
