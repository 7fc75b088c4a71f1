#pragma once
// Accessors of single week-record fields, and the tables that bind them to the keys of the
// column-wise operations: the CSV import (field indexes), the history import from schedules (XML
// paths) and the automatic assignment (role codes).
#include "midweek/data/ChristianLifeMinistryEntry.h"
#include "platform/afx/String.h"

#include <map>

using WeekTextSetter = void (*)(CChristianLifeMinistryEntry& week, CString value);
using WeekNumberSetter = void (*)(CChristianLifeMinistryEntry& week, int value);
using WeekTextGetter = CString (*)(const CChristianLifeMinistryEntry& week);

// Weekend fields of the week's PublicTalkInfo.
void SetWeekendVideoConferenceHost(CChristianLifeMinistryEntry& week, CString value);
void SetWeekendVideoConferenceCohost(CChristianLifeMinistryEntry& week, CString value);
void SetWeekendZoomAttendant(CChristianLifeMinistryEntry& week, CString value);
void SetWeekendSongOpen(CChristianLifeMinistryEntry& week, int value);
void SetWeekendSongMiddle(CChristianLifeMinistryEntry& week, int value);
void SetWeekendSongEnd(CChristianLifeMinistryEntry& week, int value);
void SetPublicTalkChairman(CChristianLifeMinistryEntry& week, CString value);
void SetWeekendPrayerOpen(CChristianLifeMinistryEntry& week, CString value);
void SetPublicTalkCongregation(CChristianLifeMinistryEntry& week, CString value);
void SetPublicTalkSpeaker(CChristianLifeMinistryEntry& week, CString value);
void SetPublicTalkNumber(CChristianLifeMinistryEntry& week, int value);
void SetInterpreter(CChristianLifeMinistryEntry& week, CString value);
void SetPublicTalkHospitality(CChristianLifeMinistryEntry& week, CString value);
void SetMisc(CChristianLifeMinistryEntry& week, CString value);
void SetWatchtowerConductor(CChristianLifeMinistryEntry& week, CString value);
void SetWatchtowerReader(CChristianLifeMinistryEntry& week, CString value);
void SetBibleVersesReader(CChristianLifeMinistryEntry& week, CString value);
void SetWeekendPrayerClose(CChristianLifeMinistryEntry& week, CString value);
void SetExchangeNotes(CChristianLifeMinistryEntry& week, CString value);

// Midweek role names (array elements by index; an index beyond the array is CInvalidArgException).
CString GetAuxCounsellor1Name(const CChristianLifeMinistryEntry& week);
CString GetAuxCounsellor2Name(const CChristianLifeMinistryEntry& week);
CString GetTreasures1Name(const CChristianLifeMinistryEntry& week);
CString GetTreasures2Name(const CChristianLifeMinistryEntry& week);
CString GetTeachingMainHallName(const CChristianLifeMinistryEntry& week);
CString GetTeachingAuxClass1Name(const CChristianLifeMinistryEntry& week);
CString GetTeachingAuxClass2Name(const CChristianLifeMinistryEntry& week);
CString GetLiving1Name(const CChristianLifeMinistryEntry& week);
CString GetLiving2Name(const CChristianLifeMinistryEntry& week);
CString GetLiving3Name(const CChristianLifeMinistryEntry& week);
CString GetCBSConductorName(const CChristianLifeMinistryEntry& week);
CString GetCBSReaderName(const CChristianLifeMinistryEntry& week);
CString GetZoomAttendantName(const CChristianLifeMinistryEntry& week);
void SetTeaching2MainHallName(CChristianLifeMinistryEntry& week, CString value);
void SetTeaching2AuxClass1Name(CChristianLifeMinistryEntry& week, CString value);
void SetTeaching2AuxClass2Name(CChristianLifeMinistryEntry& week, CString value);

// The CSV import's weekend columns (indexes 1-19, texts and numbers apart) and midweek name
// columns (1-15).
const std::map<int, WeekTextSetter>& GetWeekendTextSetters();
const std::map<int, WeekNumberSetter>& GetWeekendNumberSetters();
const std::map<int, WeekTextSetter>& GetMidweekNameSetters();
// The automatic assignment's role getters by role code (0-18; role 6 has none).
const std::map<int, WeekTextGetter>& GetRoleGetters();
// The history import's second-teaching-part setters by XML path.
const std::map<CString, WeekTextSetter>& GetTeaching2Setters();

// Whether the talk number is one of the speaker's talks in the congregation database. False
// without the tools library or without such a speaker; a failing library call raises _com_error.
bool IsTalkAssignedToSpeaker(const CString& congregation, const CString& speaker, int talkNumber);
