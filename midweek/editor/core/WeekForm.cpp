/*
 * Copies a week record into plain form values and back, and holds two small rules that tie form
 * choices together. Loading and saving walk the same fields in the same order, so a field added to
 * one side usually needs its counterpart on the other. They are not exact mirrors: Classes and
 * LivingCount are filled on load but not read on save, which works from the class flags and
 * LivingParts instead. Saving first converts the numbers that can be refused, then writes to the
 * week.
 */
#include "midweek/editor/core/WeekForm.h"

#include <gsl/narrow>

namespace {

// Items count from 1. Names is indexed by the item number itself, the other three arrays by one
// less: item 4 reads Names 4 but Themes, Methods and Times 3.
void LoadItem(const CChristianLifeMinistryEntry& week, int item, WeekFormItem& out)
{
    out.Name = week.Names.GetAt(item);
    out.Theme = week.Themes.GetAt(item - 1);
    out.Method = week.Methods.GetAt(item - 1);
    out.Minutes = week.Times.GetAt(item - 1);
}

void SaveItem(CChristianLifeMinistryEntry& week, int item, const WeekFormItem& in)
{
    week.SetItem(item, in.Name, in.Theme, in.Method, in.Minutes);
}

int SongIndex(WORD song) { return song == WEEK_FORM_NO_SONG ? -1 : song; }
// gsl::narrow throws when the index does not fit a WORD, for example 70000, instead of storing a
// truncated song.
WORD SongValue(int index) { return index < 0 ? WEEK_FORM_NO_SONG : gsl::narrow<WORD>(index); }
WORD StudyPointValue(int index) { return index < 0 ? 0 : gsl::narrow<WORD>(index); }

}  // namespace

void LoadWeekForm(const CChristianLifeMinistryEntry& week, WeekFormValues& form)
{
    form.Locked = week.Locked;
    form.NoMeeting = week.NoMeeting;
    form.Note = week.SpecialEventTitle;
    form.StartTime = week.MidweekMeetingTime;
    form.BibleReading = week.WeeklyBibleReading;
    form.Chairman = week.GetChairman();
    form.AuxCounsellor1 = week.AuxCounsellor1;
    form.AuxCounsellor2 = week.AuxCounsellor2;
    form.AuxClass1 = week.AuxClass1;
    form.AuxClass2 = week.AuxClass2;
    // The second class decides first, so a week with only AuxClass2 set still shows 2.
    form.Classes = week.AuxClass2 ? 2 : (week.AuxClass1 ? 1 : 0);
    form.PrayerOpen = week.GetPrayerOpen();
    form.PrayerClose = week.GetPrayerClose();
    for (int n = 0; n < 3; ++n)
        form.Songs[n] = SongIndex(week.Songs.GetAt(n));
    form.Host = week.VideoConferenceHost;
    form.Cohost = week.VideoConferenceCohost;
    form.ZoomAttendant = week.ZoomAttendant;
    for (int n = 0; n < 3; ++n)
        LoadItem(week, n + 1, form.Treasures[n]);
    for (int c = 0; c < 3; ++c) {
        form.Students[c] = week.Students[c].GetAt(0);
        form.StudyPoints[c] = week.StudyPoints[c].GetAt(0);
        form.Materials[c] = week.StudentMaterials.GetAt(0);
        // Slot 8 belongs to the Bible reading; items 1 to 7 use slots 0 to 6 through LoadItem.
        form.ReadingMinutes[c] = week.Times.GetAt(8);
    }
    form.FirstWeekOfMonth = week.FirstWeekOfMonth;
    form.LivingCount = week.LivingItemCountIndex;
    form.LivingParts[0] = true;
    form.LivingParts[1] = week.LivingItemCountIndex >= 1;
    form.LivingParts[2] = week.LivingItemCountIndex == 2;
    for (int n = 0; n < 3; ++n)
        LoadItem(week, n + 4, form.Living[n]);
    // The group flag is tested first because saving kind 2 sets both flags; the other order would
    // load a group visit as kind 1.
    form.LastPartKind = week.CircuitVisitGroup ? 2 : (week.CircuitVisit ? 1 : 0);
    LoadItem(week, 7, form.Talk);
    week.GetCongregationBibleStudy(form.CbsConductor, form.CbsReader, form.CbsSource, form.CbsMinutes);
    form.MinistryMeetingsIncluded = week.MinistryMeetingsIncluded;
    form.MinistryMeetings = week.MinistryMeetings;
}

void SaveWeekForm(const WeekFormValues& form, CChristianLifeMinistryEntry& week)
{
    // Everything that can refuse a value is converted before the week changes.
    WORD songs[3];
    for (int n = 0; n < 3; ++n)
        songs[n] = SongValue(form.Songs[n]);
    // A study-point box without a selection (a stored value beyond its list) keeps the stored value.
    WORD points[3];
    for (int c = 0; c < 3; ++c)
        points[c] = form.StudyPoints[c] < 0 ? week.StudyPoints[c].GetAt(0) : StudyPointValue(form.StudyPoints[c]);
    // The main hall's choice sets the printed lesson only when the user made one: a new week keeps
    // its default lesson until then, so that opening a week changes nothing it prints.
    const bool lessonChosen = points[0] != week.StudyPoints[0].GetAt(0);

    week.Locked = form.Locked;
    week.NoMeeting = form.NoMeeting;
    week.SpecialEventTitle = form.Note;
    week.MidweekMeetingTime = form.StartTime;
    week.WeeklyBibleReading = form.BibleReading;
    week.SetChairman(form.Chairman);
    week.AuxCounsellor1 = form.AuxCounsellor1;
    week.AuxCounsellor2 = form.AuxCounsellor2;
    // The flags are what gets stored, so a new Classes value reaches the week only if
    // ApplyClassesChoice has set them.
    week.AuxClass1 = form.AuxClass1;
    week.AuxClass2 = form.AuxClass2;
    week.SetPrayerOpen(form.PrayerOpen);
    week.SetPrayerClose(form.PrayerClose);
    for (int n = 0; n < 3; ++n)
        week.Songs.SetAt(n, songs[n]);
    week.VideoConferenceHost = form.Host;
    week.VideoConferenceCohost = form.Cohost;
    week.ZoomAttendant = form.ZoomAttendant;
    for (int n = 0; n < 3; ++n)
        SaveItem(week, n + 1, form.Treasures[n]);
    for (int c = 0; c < 3; ++c)
        week.SetBibleReadingStudent(c, form.Students[c], points[c]);
    // Compared before the loop above passed on the new points. With 5 stored, a form value of 5 or
    // -1 leaves the lesson alone, while 7 writes 7.
    if (lessonChosen)
        week.Lessons.SetAt(0, points[0]);
    week.StudentMaterials.SetAt(0, form.Materials[0]);
    week.Times.SetAt(8, form.ReadingMinutes[0]);
    week.FirstWeekOfMonth = form.FirstWeekOfMonth;
    // The highest part switched on decides: true, false, true stores 2. With all three off the
    // week keeps its count.
    if (form.LivingParts[2])
        week.LivingItemCountIndex = 2;
    else if (form.LivingParts[1])
        week.LivingItemCountIndex = 1;
    else if (form.LivingParts[0])
        week.LivingItemCountIndex = 0;
    for (int n = 0; n < 3; ++n)
        SaveItem(week, n + 4, form.Living[n]);
    week.CircuitVisit = form.LastPartKind == 1 || form.LastPartKind == 2;
    week.CircuitVisitGroup = form.LastPartKind == 2;
    SaveItem(week, 7, form.Talk);
    week.SetCongregationBibleStudy(form.CbsConductor, form.CbsReader, form.CbsSource, form.CbsMinutes);
    week.MinistryMeetingsIncluded = form.MinistryMeetingsIncluded;
    week.MinistryMeetings = form.MinistryMeetings;
}

// Keeps the number and both flags in step: 2 sets both flags, 1 only the first, 0 neither.
void ApplyClassesChoice(WeekFormValues& form, int classes)
{
    form.Classes = classes;
    form.AuxClass1 = classes >= 1;
    form.AuxClass2 = classes == 2;
}

int BalancedLivingMinutesIndex(int chosenIndex)
{
    // Item i shows i + 1 minutes: the other part gets 15 - (i + 1) minutes, item 13 - i.
    if (chosenIndex < 0)
        return -1;
    // Index 4 (5 minutes) gives 9 (10 minutes); index 14 (15 minutes) gives -1, which the range
    // check turns into no selection.
    const int other = 13 - chosenIndex;
    return other >= 0 && other <= 14 ? other : -1;
}
