/*
 * Turns values handed in by the caller into list positions, display texts and checked numbers,
 * keeping no state between calls. The summaries join fixed sequences of loaded texts, one per
 * field, through the small line helpers. KeepMediaOfKind is the exception that edits its argument
 * in place.
 */
#include "databases/core/SpecialEventForms.h"

#include "platform/afx/MessageBox.h"
#include "services/Helpers.h"

#include <QFileInfo>

#include <algorithm>

EventListPosition FindEventListPosition(const std::vector<int>& keys, int dateKey)
{
    // The first key not below dateKey decides, so the keys must be ascending: with 10, 20, 30, key
    // 20 gives index 1 taken, 25 gives index 2 free. An empty list gives index 0 free.
    for (std::size_t i = 0; i < keys.size(); ++i) {
        if (keys[i] == dateKey)
            return {static_cast<int>(i), true};
        if (keys[i] > dateKey)
            return {static_cast<int>(i), false};
    }
    return {static_cast<int>(keys.size()), false};
}

CString FormatEventListEntry(const COleDateTime& date, const CString& description)
{
    CString text;
    text.Format(u"%s - %s", static_cast<LPCTSTR>(date.Format(VAR_DATEVALUEONLY)), static_cast<LPCTSTR>(description));
    return text;
}

COleDateTime EventDateOnly(const COleDateTime& date)
{
    COleDateTime day;
    // The status is tested first so that the parts of an invalid date are never read; SetDate
    // returns nonzero when it fails.
    if (date.GetStatus() != COleDateTime::valid || day.SetDate(date.GetYear(), date.GetMonth(), date.GetDay()) != 0)
        day.SetStatus(COleDateTime::invalid);
    return day;
}

void KeepMediaOfKind(SpecialEventInfo& event)
{
    // These two kinds return early with their media untouched; for the others the previous values
    // are lost.
    if (event.MidweekEventType == MWBVideoconferenceAssembly || event.MidweekEventType == MWBVideoconferenceConvention)
        return;
    event.ImageWidthPercent = 80;
    event.ImagePath.Empty();
    event.TextBeforeImage.Empty();
    event.TextAfterImage.Empty();
    event.VideoconferenceType = 0;
}

namespace {

CString Line(UINT id, const CString& value)
{
    // The loaded text carries its own {0} placeholder, unlike LabelLine, which appends the value
    // after a label. An empty value still yields a line.
    CString text = LoadText(id);
    text.Replace(u"{0}", value);
    return text + u"\r\n";
}

CString LabelLine(UINT id, const CString& value) { return LoadText(id) + u" " + value + u"\r\n"; }

CString SongLine(UINT id, int song, const SongTitleSource& title)
{
    // Song 0 means none chosen and drops the whole line; an empty title function is allowed and
    // gives an empty title.
    if (song == 0)
        return CString();
    CString text;
    text.Format(LoadText(id), song, static_cast<LPCTSTR>(title ? title(song) : CString()));
    return text;
}

} // namespace

CString VideoconferenceSummary(const CString& textBefore, const CString& imagePath, int widthPercent,
                               const CString& textAfter)
{
    CString before, image, after;
    before.Format(LoadText(4097), static_cast<LPCTSTR>(RemoveHtmlMarkup(textBefore)));
    // Only the file name is shown, without its folders. The temporary strings live until Format
    // returns, so the pointers stay valid.
    image.Format(LoadText(4099), static_cast<LPCTSTR>(CString(QFileInfo(imagePath.ToQString()).fileName())),
                 widthPercent);
    after.Format(LoadText(4098), static_cast<LPCTSTR>(RemoveHtmlMarkup(textAfter)));
    return before + u" \r\n" + image + u" \r\n" + after;
}

CString BethelSummary(const BethelSpeakerServiceTalkInfo& info, const SongTitleSource& title)
{
    return Line(4090, info.VideoConferenceHost) + Line(4091, info.VideoConferenceCohost) + Line(495, info.Chairman) +
           Line(501, info.Speaker) + Line(500, info.Theme) + SongLine(1705, info.SongOpen, title) +
           SongLine(1706, info.SongEnd, title);
}

CString MemorialSummary(const MemorialInfo& info, const SongTitleSource& title)
{
    return Line(4090, info.VideoConferenceHost) + Line(4091, info.VideoConferenceCohost) +
           LabelLine(4135, info.ZoomAttendant) + Line(495, info.Chairman) + LabelLine(175, info.PrayerOpen) +
           Line(501, info.Speaker) + Line(500, info.Theme) + LabelLine(176, info.PrayerClose) +
           SongLine(1705, info.SongOpen, title) + SongLine(1706, info.SongEnd, title);
}

int ImageWidthSliderPosition(int widthPercent) { return std::clamp(widthPercent, 50, 100); }

// listCount includes the empty entry: with 4 entries, song 3 gives 3 and song 4 gives -1.
int SongListIndex(int song, int listCount) { return song >= 0 && song < listCount ? song : -1; }

bool ParseReminderInterval(const CString& typed, int maxInterval, int* value)
{
    const QString text = typed.ToQString().trimmed();
    // Nine digits at most, 999999999, always fit an int, so toInt cannot overflow below.
    if (text.isEmpty() || text.size() > 9)
        return false;
    // Rejects signs and inner spaces, which leaves "+5" refused although toInt would accept it.
    for (const QChar c : text)
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return false;
    const int number = text.toInt();
    if (number < 1 || number > maxInterval)
        return false;
    // Written only on success; a refused entry leaves the caller's value as it was.
    if (value)
        *value = number;
    return true;
}
