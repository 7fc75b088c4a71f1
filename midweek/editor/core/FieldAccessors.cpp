/*
 * Reads and writes single fields of a week record through small free functions, and collects them
 * in tables so that a caller can pick a field by number or XML path at run time. The functions
 * hold no state and work on the record passed in. Each table is built on its first request and
 * handed out by const reference. The last function stands apart: it asks the tools library whether
 * a speaker has a given talk.
 */
#include "midweek/editor/core/FieldAccessors.h"

#include "services/HalvornApp.h"
#include "services/ToolsAccess.h"

// Weekend setters.
void SetWeekendVideoConferenceHost(CChristianLifeMinistryEntry& w, CString v) { w.PublicTalkInfo.VideoConferenceHost = v; }
void SetWeekendVideoConferenceCohost(CChristianLifeMinistryEntry& w, CString v) { w.PublicTalkInfo.VideoConferenceCohost = v; }
// This attendant belongs to PublicTalkInfo and is separate from the record's own ZoomAttendant,
// which GetZoomAttendantName reads.
void SetWeekendZoomAttendant(CChristianLifeMinistryEntry& w, CString v) { w.PublicTalkInfo.ZoomAttendant = v; }
void SetWeekendSongOpen(CChristianLifeMinistryEntry& w, int v) { w.PublicTalkInfo.WeekendSongOpen = v; }
void SetWeekendSongMiddle(CChristianLifeMinistryEntry& w, int v) { w.PublicTalkInfo.WeekendSongMiddle = v; }
void SetWeekendSongEnd(CChristianLifeMinistryEntry& w, int v) { w.PublicTalkInfo.WeekendSongEnd = v; }
void SetPublicTalkChairman(CChristianLifeMinistryEntry& w, CString v) { w.PublicTalkInfo.PublicTalkChairman = v; }
void SetWeekendPrayerOpen(CChristianLifeMinistryEntry& w, CString v) { w.PublicTalkInfo.PrayerOpen = v; }
void SetPublicTalkCongregation(CChristianLifeMinistryEntry& w, CString v) { w.PublicTalkInfo.PublicTalkCongregation = v; }
void SetPublicTalkSpeaker(CChristianLifeMinistryEntry& w, CString v) { w.PublicTalkInfo.PublicTalkSpeaker = v; }
void SetPublicTalkNumber(CChristianLifeMinistryEntry& w, int v) { w.PublicTalkInfo.PublicTalkNumber = v; }
void SetInterpreter(CChristianLifeMinistryEntry& w, CString v) { w.PublicTalkInfo.Interpreter = v; }
void SetPublicTalkHospitality(CChristianLifeMinistryEntry& w, CString v) { w.PublicTalkInfo.PublicTalkHospitality = v; }
void SetMisc(CChristianLifeMinistryEntry& w, CString v) { w.PublicTalkInfo.Misc = v; }
void SetWatchtowerConductor(CChristianLifeMinistryEntry& w, CString v) { w.PublicTalkInfo.WatchtowerConductor = v; }
void SetWatchtowerReader(CChristianLifeMinistryEntry& w, CString v) { w.PublicTalkInfo.WatchtowerReader = v; }
void SetBibleVersesReader(CChristianLifeMinistryEntry& w, CString v) { w.PublicTalkInfo.BibleVersesReader = v; }
void SetWeekendPrayerClose(CChristianLifeMinistryEntry& w, CString v) { w.PublicTalkInfo.PrayerClose = v; }
void SetExchangeNotes(CChristianLifeMinistryEntry& w, CString v) { w.PublicTalkInfo.ExchangeNotes = v; }

// Midweek role getters.
CString GetAuxCounsellor1Name(const CChristianLifeMinistryEntry& w) { return w.AuxCounsellor1; }
CString GetAuxCounsellor2Name(const CChristianLifeMinistryEntry& w) { return w.AuxCounsellor2; }
// Names is one array shared by several roles, so only the position tells whose name it is. The
// getters here use slots 1, 2, 4, 5, 6, 8 and 9; a wrong index still compiles and returns another
// role's name.
CString GetTreasures1Name(const CChristianLifeMinistryEntry& w) { return w.Names.GetAt(1); }
CString GetTreasures2Name(const CChristianLifeMinistryEntry& w) { return w.Names.GetAt(2); }
CString GetTeachingMainHallName(const CChristianLifeMinistryEntry& w) { return w.TeachingNames.GetAt(0); }
CString GetTeachingAuxClass1Name(const CChristianLifeMinistryEntry& w) { return w.TeachingNames.GetAt(1); }
CString GetTeachingAuxClass2Name(const CChristianLifeMinistryEntry& w) { return w.TeachingNames.GetAt(2); }
CString GetLiving1Name(const CChristianLifeMinistryEntry& w) { return w.Names.GetAt(4); }
CString GetLiving2Name(const CChristianLifeMinistryEntry& w) { return w.Names.GetAt(5); }
CString GetLiving3Name(const CChristianLifeMinistryEntry& w) { return w.Names.GetAt(6); }
CString GetCBSConductorName(const CChristianLifeMinistryEntry& w) { return w.Names.GetAt(8); }
CString GetCBSReaderName(const CChristianLifeMinistryEntry& w) { return w.Names.GetAt(9); }
CString GetZoomAttendantName(const CChristianLifeMinistryEntry& w) { return w.ZoomAttendant; }
// Teaching2Names follows the class order of TeachingNames: 0 for the main hall, then the two
// auxiliary classes. SetAt replaces an existing element and does not grow the array, so the slots
// must be there beforehand.
void SetTeaching2MainHallName(CChristianLifeMinistryEntry& w, CString v) { w.Teaching2Names.SetAt(0, v); }
void SetTeaching2AuxClass1Name(CChristianLifeMinistryEntry& w, CString v) { w.Teaching2Names.SetAt(1, v); }
void SetTeaching2AuxClass2Name(CChristianLifeMinistryEntry& w, CString v) { w.Teaching2Names.SetAt(2, v); }

// Keys 4, 5, 6 and 11 are absent because those columns hold numbers and sit in
// GetWeekendNumberSetters. The two tables cover 1 to 19 without overlap, so a column missing from
// one has to be looked up in the other.
const std::map<int, WeekTextSetter>& GetWeekendTextSetters()
{
    // A function-local static is built once, on the first call, and lives until the program ends,
    // so callers may keep the reference.
    static const std::map<int, WeekTextSetter> table{
        {1, &SetWeekendVideoConferenceHost}, {2, &SetWeekendVideoConferenceCohost}, {3, &SetWeekendZoomAttendant},
        {7, &SetPublicTalkChairman},         {8, &SetWeekendPrayerOpen},            {9, &SetPublicTalkCongregation},
        {10, &SetPublicTalkSpeaker},         {12, &SetInterpreter},                 {13, &SetPublicTalkHospitality},
        {14, &SetMisc},                      {15, &SetWatchtowerConductor},         {16, &SetWatchtowerReader},
        {17, &SetBibleVersesReader},         {18, &SetWeekendPrayerClose},          {19, &SetExchangeNotes},
    };
    return table;
}

const std::map<int, WeekNumberSetter>& GetWeekendNumberSetters()
{
    static const std::map<int, WeekNumberSetter> table{
        {4, &SetWeekendSongOpen}, {5, &SetWeekendSongMiddle}, {6, &SetWeekendSongEnd}, {11, &SetPublicTalkNumber}};
    return table;
}

// These keys are a numbering of their own: 7 is the opening prayer here but the public talk
// chairman in GetWeekendTextSetters, so the caller must choose the right table before looking up a
// key.
const std::map<int, WeekTextSetter>& GetMidweekNameSetters()
{
    using E = CChristianLifeMinistryEntry;
    // The lambdas wrap the record's member functions. They capture nothing, which is what lets
    // them convert to the plain function pointers of WeekTextSetter.
    static const std::map<int, WeekTextSetter> table{
        {1, [](E& w, CString v) { w.SetVideoConferenceHostName(v); }},
        {2, [](E& w, CString v) { w.SetVideoConferenceCohostName(v); }},
        {3, [](E& w, CString v) { w.SetZoomAttendantName(v); }},
        {4, [](E& w, CString v) { w.SetChairman(v); }},
        {5, [](E& w, CString v) { w.SetAuxCounsellor1Name(v); }},
        {6, [](E& w, CString v) { w.SetAuxCounsellor2Name(v); }},
        {7, [](E& w, CString v) { w.SetPrayerOpen(v); }},
        {8, [](E& w, CString v) { w.SetTreasures1Name(v); }},
        {9, [](E& w, CString v) { w.SetTreasures2Name(v); }},
        {10, [](E& w, CString v) { w.SetLiving1Name(v); }},
        {11, [](E& w, CString v) { w.SetLiving2Name(v); }},
        {12, [](E& w, CString v) { w.SetLiving3Name(v); }},
        {13, [](E& w, CString v) { w.SetCBSConductorName(v); }},
        {14, [](E& w, CString v) { w.SetCBSReaderName(v); }},
        {15, [](E& w, CString v) { w.SetPrayerClose(v); }},
    };
    return table;
}

// Role codes do not match the import columns: the chairman is 0 here and 4 in
// GetMidweekNameSetters. Because code 6 has no entry, look codes up with find and test the result;
// at would throw for it.
const std::map<int, WeekTextGetter>& GetRoleGetters()
{
    using E = CChristianLifeMinistryEntry;
    static const std::map<int, WeekTextGetter> table{
        {0, [](const E& w) { return w.GetChairman(); }},
        {1, &GetAuxCounsellor1Name},
        {2, &GetAuxCounsellor2Name},
        {3, [](const E& w) { return w.GetPrayerOpen(); }},
        {4, &GetTreasures1Name},
        {5, &GetTreasures2Name},
        {7, &GetTeachingMainHallName},
        {8, &GetTeachingAuxClass1Name},
        {9, &GetTeachingAuxClass2Name},
        {10, &GetLiving1Name},
        {11, &GetLiving2Name},
        {12, &GetLiving3Name},
        {13, &GetCBSConductorName},
        {14, &GetCBSReaderName},
        {15, [](const E& w) { return w.GetPrayerClose(); }},
        {16, [](const E& w) { return w.GetVideoConferenceHost(); }},
        {17, [](const E& w) { return w.GetVideoConferenceCohost(); }},
        {18, &GetZoomAttendantName},
    };
    return table;
}

// Keys are compared as whole strings, so a path must match down to the quote marks. The Class
// number equals the slot the setter writes: Class='2' ends in element 2 of Teaching2Names.
const std::map<CString, WeekTextSetter>& GetTeaching2Setters()
{
    static const std::map<CString, WeekTextSetter> table{
        {CString(u"Teaching2/Name[@Class='0']"), &SetTeaching2MainHallName},
        {CString(u"Teaching2/Name[@Class='1']"), &SetTeaching2AuxClass1Name},
        {CString(u"Teaching2/Name[@Class='2']"), &SetTeaching2AuxClass2Name},
    };
    return table;
}

bool IsTalkAssignedToSpeaker(const CString& congregation, const CString& speaker, int talkNumber)
{
    CHalvornApp* app = AfxGetHalvornApp();
    if (!app || !app->m_pToolsLibrary)
        return false;
    ToolsLib::SpeakerPtr object;
    ToolsGetSpeaker(app->m_pToolsLibrary, congregation, speaker, object);
    if (!object)
        return false;
    for (int index = 0; index < object->GetTalkCount(); ++index) {
        // Both outputs start afresh for each talk, and the number is compared only when GetTalk
        // succeeds, so a failed read cannot match through a value left from the talk before.
        int number = 0;
        bool favourite = false;
        if (object->GetTalk(index, number, favourite) && number == talkNumber)
            return true;
    }
    return false;
}
