#pragma once
// The Google and Outlook pages of the calendar options. Both choose a calendar from the list the
// companion program gives after signing in, a synchronisation mode, the reminder and the event
// texts; the values themselves are read and written by the records of app/core/CalendarSettings.
#include "services/CalendarSettings.h"
#include "ui/DarkModePropertySheet.h"

#include <map>
#include <vector>

class QComboBox;
class QListWidget;

// Strings 510 to 512 "None", "Automatic", "Prompt": the positions are the modes.
void FillSyncModeCombo(QComboBox* combo);
// Strings 4076 to 4079, minutes to weeks.
void FillReminderUnitCombo(QComboBox* combo);
// "1" up to the unit's list maximum, which is returned.
int FillReminderIntervalCombo(QComboBox* combo, int unit);

// What both pages share: the enabled state that follows the chosen calendar, the reminder editing
// with its limits (the sheet's OK only for a valid interval), and the check before OK.
class CCalendarSettingsPageBase : public DarkModeTools::CDarkModeMFCPropertyPage
{
public:
    // Set by the sheet's creator before the sheet is shown: the page edits the foreign-language
    // group's calendar.
    bool m_bForeignGroup = false;

    // False (after telling the user) when a synchronisation mode is chosen without a calendar.
    BOOL ValidateSettings();
    BOOL OnKillActive() override;

    QListWidget* GetCalendarList() const;
    bool IsCalendarChosen() const;
    bool IsIntervalValid() const { return m_bIntervalValid; }

protected:
    CCalendarSettingsPageBase(const DialogTemplate& dialogTemplate, int listId, int buttonId, int syncModeId);
    void DoDataExchange(CDataExchange* pDX) override;

    // Fills the unit and interval boxes for the unit and interval.
    void InitReminderControls();
    void UpdateEnabledState();
    // Selects the entry with exactly this text, else (when asked) the first one.
    void SelectCalendar(const CString& name, bool firstWhenMissing);
    CString GetChosenCalendarName() const;
    int GetSyncMode() const;
    void SetSyncMode(int mode);
    // The sign-in button's caption (strings) and picture: signed in when the list has entries.
    void UpdateSignInButton(UINT signInText, UINT signOutText);

    int m_nReminderUnit = 2;
    int m_nReminderInterval = 1;
    int m_nMaxInterval = 28;

private:
    void OnReminderUnitChanged();
    void OnReminderIntervalEdited();

    int m_nListId;
    int m_nButtonId;
    int m_nSyncModeId;
    bool m_bIntervalValid = true;
};

class CCalendarSettingsGooglePage : public CCalendarSettingsPageBase
{
public:
    CCalendarSettingsGooglePage();
    void OnOK() override;

    // The calendars Ferrowind listed (parallel; the list box items carry the index).
    const std::vector<CString>& GetCalendarNames() const { return m_aryNames; }

protected:
    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;

private:
    // Asks Ferrowind for the calendars; false (after offering to sign in again) when it could not run.
    bool FillCalendarList();
    void OnAuthorise();

    GoogleCalendarPageValues m_values;
    std::vector<CString> m_aryNames;
    std::vector<CString> m_aryIds;
};

class CCalendarSettingsOutlookPage : public CCalendarSettingsPageBase
{
public:
    CCalendarSettingsOutlookPage();
    void OnOK() override;

    const std::map<CString, CString>& GetCalendarMap() const { return m_mapCalendars; }

protected:
    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;

private:
    void FillCalendarList();
    void OnSignInOut();

    OutlookCalendarPageValues m_values;
    // Name to id; a later calendar of the same name replaces the id.
    std::map<CString, CString> m_mapCalendars;
};
