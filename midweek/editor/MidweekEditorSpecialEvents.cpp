// The midweek editor's special event of a week: setting one, and the three event details that the
// week and the special-events database share.
#include "midweek/editor/ChristianLifeMinistryEditorDlg.h"

#include "databases/SpecialEventDetailsDlgs.h"
#include "databases/SpecialEventDlg.h"
#include "databases/SpecialEventVideoconferenceInfoDlg.h"
#include "platform/afx/MessageBox.h"
#include "services/HalvornApp.h"

#include <gsl/narrow>

namespace {

constexpr UINT IDS_RESET_MEETING_ASSIGNMENTS = 4066;

void SaveEvents()
{
    if (CHalvornApp* app = AfxGetHalvornApp())
        app->SaveSpecialEventsDatabase();
}

} // namespace

// The form is stored in the week before the dialog opens, so the later check for assigned names
// also sees names just typed. From there until the prompts are answered the week is not changed,
// so leaving at a prompt keeps it as the form had it.
void CChristianLifeMinistryEditorDlg::OnSetSpecialEvent()
{
    CChristianLifeMinistryEntry* week = m_schedule.GetCurrentWeek();
    if (!week)
        return;
    UpdateData(TRUE);
    SaveWeekFromControls();
    CSpecialEventDlg dlg(this);
    dlg.m_dtEventDate = GetWeekMeetingDate(week->WeekDate);
    dlg.m_nOpenedFrom = CSpecialEventDlg::FromMidweekEditor;
    if (dlg.DoModal() != IDOK)
        return;

    bool reset = dlg.m_iMWBEventType == MWBSpecialEvent;
    if (reset) {
        // The event takes the meeting's place and empties the week: a week that holds names is not
        // emptied on a trial click, and Remove could not bring them back.
        CStringArray names;
        week->GetAssignedNames(names, nullptr);
        // Cancel here gives up the whole event. The question in the other branch differs: No keeps
        // the assignments and the event is still applied.
        if (names.GetSize() > 0
            && AfxMessageBox(LoadText(IDS_RESET_MEETING_ASSIGNMENTS).ToQString(), MB_OKCANCEL | MB_ICONQUESTION) != IDOK)
            return;
    } else {
        reset = AfxMessageBox(LoadText(IDS_RESET_MEETING_ASSIGNMENTS).ToQString(), MB_YESNO | MB_ICONQUESTION) == IDYES;
    }
    if (reset) {
        // The date is copied out first, so the week is not reset from a reference into itself.
        COleDateTime weekDate = week->WeekDate;
        week->InitialiseWeek(weekDate, m_schedule.m_dateMeetingTime, m_schedule.m_dateWeekendMeetingTime, true);
        // UpdateData at the top put this text into m_form, which the reset does not touch, so the
        // reading can be put back from there.
        week->WeeklyBibleReading = m_form.BibleReading;
        week->NoMeeting = false;
        week->LivingItemCountIndex = 2;
    }
    // The event is applied after the reset; in the other order the reset could wipe it out again.
    const SpecialEventInfo event = dlg.MakeEvent();
    week->ApplySpecialEvent(event);
    m_schedule.SetImage(m_schedule.m_nCurrentWeek, WEEK_IMAGE_SPECIAL);
    // The key comes from the event's own date, and an event already stored under that key is
    // replaced.
    SpecialEvents()[SpecialEventKey(event.EventDate)] = event;
    SaveEvents();
    RefreshWeekListItems();
    // The controls still show the values from before the event. Without this load the next
    // SaveWeekFromControls would write them back over the week.
    LoadWeekToControls();
    SetModified(true);
    RefreshPreview();
}

void CChristianLifeMinistryEditorDlg::OnVideoconferenceInfo()
{
    CChristianLifeMinistryEntry* week = m_schedule.GetCurrentWeek();
    if (!week)
        return;
    CSpecialEventVideoconferenceInfoDlg dlg(this);
    dlg.SetVideoconferenceInfo(week->ImageWidthPercent, week->ImagePath, week->TextBeforeImage, week->TextAfterImage,
                               week->VideoconferenceType);
    if (dlg.DoModal() != IDOK)
        return;
    // gsl::narrow throws if the width does not fit a WORD, for example -1 or 70000. It runs before
    // the week or the database is touched, so neither is left half changed.
    const WORD width = gsl::narrow<WORD>(dlg.m_nImageWidthPercent);
    week->SetVideoconferenceInfo(width, dlg.m_strImagePath, dlg.m_strTextBeforeImage, dlg.m_strTextAfterImage,
                                 dlg.m_nVideoConferenceType);
    if (CHalvornApp* app = AfxGetHalvornApp())
        app->SetSpecialEventVideoconferenceMedia(week->SpecialEventDate, width, dlg.m_strImagePath,
                                                 dlg.m_strTextBeforeImage, dlg.m_strTextAfterImage,
                                                 dlg.m_nVideoConferenceType);
    SetModified(true);
    RefreshPreview();
}

void CChristianLifeMinistryEditorDlg::OnBethelSpeakerInfo()
{
    CChristianLifeMinistryEntry* week = m_schedule.GetCurrentWeek();
    if (!week)
        return;
    CSpecialEventBethelSpeakerServiceTalkDlg dlg(this);
    dlg.m_BethelTalk = week->BethelSpeakerServiceTalkInfo;
    dlg.m_dtEventDate = week->SpecialEventDate;
    if (dlg.DoModal() != IDOK)
        return;
    week->BethelSpeakerServiceTalkInfo = dlg.m_BethelTalk;
    SpecialEventMap& events = SpecialEvents();
    // The lookup uses find because the index operator would add an empty event for a date the
    // database does not hold. In that case the week alone keeps the talk details.
    const auto it = events.find(SpecialEventKey(week->SpecialEventDate));
    if (it != events.end()) {
        it->second.BethelSpeakerServiceTalkInfo = dlg.m_BethelTalk;
        SaveEvents();
    }
    SetModified(true);
    RefreshPreview();
}

void CChristianLifeMinistryEditorDlg::OnMemorialInfo()
{
    CChristianLifeMinistryEntry* week = m_schedule.GetCurrentWeek();
    if (!week)
        return;
    CSpecialEventMemorialDlg dlg(this);
    dlg.m_Memorial = week->MemorialInfo;
    dlg.m_dtEventDate = week->SpecialEventDate;
    if (dlg.DoModal() != IDOK)
        return;
    week->MemorialInfo = dlg.m_Memorial;
    SpecialEventMap& events = SpecialEvents();
    const auto it = events.find(SpecialEventKey(week->SpecialEventDate));
    // As with the service talk, the database is changed and saved just when it already has an
    // event under the week's event date.
    if (it != events.end()) {
        it->second.MemorialInfo = dlg.m_Memorial;
        SaveEvents();
    }
    SetModified(true);
    RefreshPreview();
}
