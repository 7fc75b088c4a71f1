#pragma once
// The values of the editor's week form and how they are loaded from a week record and written
// back: one value per bound control, plus the form flags that have no control.
#include "midweek/data/ChristianLifeMinistryEntry.h"
#include "platform/afx/OleDateTime.h"
#include "platform/afx/String.h"

// Song combos hold the stored value as their index; 0xFFFF stands for no song.
inline constexpr WORD WEEK_FORM_NO_SONG = 0xFFFF;

struct WeekFormItem
{
    CString Name;
    CString Theme;
    CString Method;
    CString Minutes;
};

struct WeekFormValues
{
    bool Locked = false;
    bool NoMeeting = false;
    CString Note;
    COleDateTime StartTime;
    CString BibleReading;
    CString Chairman;
    CString AuxCounsellor1;
    CString AuxCounsellor2;
    // "Classes:" 0-2, and the two flags that are saved (set from the week, changed by the combo and
    // cleared by "First week of the month").
    int Classes = 0;
    bool AuxClass1 = false;
    bool AuxClass2 = false;
    CString PrayerOpen;
    CString PrayerClose;
    // Combo indexes: opening, middle, closing (-1 none).
    int Songs[3] = {-1, -1, -1};
    CString Host;
    CString Cohost;
    CString ZoomAttendant;
    // Treasures items 1-3 (the third one only with "First week of the month").
    WeekFormItem Treasures[3];
    // Bible reading per class: student, study point index, material and minutes (only the main
    // hall's material and minutes are saved; the others show the same values).
    CString Students[3];
    int StudyPoints[3] = {0, 0, 0};
    CString Materials[3];
    CString ReadingMinutes[3];
    bool FirstWeekOfMonth = false;
    int LivingCount = 0;
    bool LivingParts[3] = {true, false, false};
    WeekFormItem Living[3];
    // 0 congregation Bible study, 1 circuit overseer's talk, 2 Bible study of a group visit.
    int LastPartKind = 0;
    WeekFormItem Talk;
    CString CbsConductor;
    CString CbsReader;
    CString CbsSource;
    CString CbsMinutes;
    bool MinistryMeetingsIncluded = false;
    MinistryMeetingMap MinistryMeetings;
};

// Fills the form from the week.
void LoadWeekForm(const CChristianLifeMinistryEntry& week, WeekFormValues& form);
// Writes the form into the week.
void SaveWeekForm(const WeekFormValues& form, CChristianLifeMinistryEntry& week);
// The "Classes:" choice: sets both class flags from it.
void ApplyClassesChoice(WeekFormValues& form, int classes);
// With two Living parts the two add up to 15 minutes: the other part's minutes item for a choice
// (items are "1" to "15"); -1 (no selection) when the choice takes all 15.
int BalancedLivingMinutesIndex(int chosenIndex);
