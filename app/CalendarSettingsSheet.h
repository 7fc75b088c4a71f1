#pragma once
// "Calendar Options": the Outlook page and the Google page in one sheet, opened by the main window
// and the midweek editor.
#include "app/CalendarSettingsPages.h"

#include <memory>

class CCalendarSettingsSheet : public DarkModeTools::CDarkModeMFCPropertySheet
{
public:
    explicit CCalendarSettingsSheet(const CString& caption);
    ~CCalendarSettingsSheet() override;

    // Both pages edit the foreign-language group's calendars; set before DoModal.
    void SetForeignGroupMode(bool foreignGroup);

    CCalendarSettingsOutlookPage m_outlookPage;
    CCalendarSettingsGooglePage m_googlePage;
};

// The sheet with its pages, no Apply button and the navigation bar on the left; the caller
// deletes it after DoModal (all callers pass string 509 "Calendar Options").
std::unique_ptr<CCalendarSettingsSheet> CreateCalendarSettingsSheet(const CString& caption);

// Runs "Calendar Options" modally: the window start-up gives the editors (ui/FeatureWindows.h).
INT_PTR RunCalendarOptionsSheet(bool foreignGroup);
