/*
 * Loads and saves the date and time display choices in one profile section. Both directions must
 * use the same key names, or a saved choice falls back to its default: no meeting date, an empty
 * format, and 1 for both time settings. Numbers are not range-checked, so a stored 7 is handed on
 * unchanged.
 */
#include "midweek/data/DateTimeSettings.h"

#include "services/HalvornApp.h"

namespace {
constexpr const char16_t* kSection = u"RORORavovu";
}

void ReadDateTimeSettings(DateTimeSettings& settings)
{
    CHalvornApp& app = TheApp();
    settings.UseMeetingDate = app.GetProfileInt(kSection, u"DateTimeSettings_UseMeetingDate", 0) != 0;
    settings.DateFormatString = app.GetProfileString(kSection, u"DateTimeSettings_DateFormatString", u"");
    settings.TimeDisplayMode = app.GetProfileInt(kSection, u"DateTimeSettings_TimeDisplayMode", 1);
    settings.TimeFormat = app.GetProfileInt(kSection, u"DateTimeSettings_TimeFormat", 1);
}

void WriteDateTimeSettings(const DateTimeSettings& settings)
{
    CHalvornApp& app = TheApp();
    app.WriteProfileInt(kSection, u"DateTimeSettings_UseMeetingDate", settings.UseMeetingDate ? 1 : 0);
    app.WriteProfileString(kSection, u"DateTimeSettings_DateFormatString", settings.DateFormatString);
    app.WriteProfileInt(kSection, u"DateTimeSettings_TimeDisplayMode", settings.TimeDisplayMode);
    app.WriteProfileInt(kSection, u"DateTimeSettings_TimeFormat", settings.TimeFormat);
}
