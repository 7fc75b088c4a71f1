/*
 * Answers the main window's questions from plain values: which days to show bold, which language
 * or appearance a menu command stands for, what kind of document a path names, and which commands
 * have a screen. Most functions depend only on their arguments and on fixed tables, so they can be
 * called in any order. The language and appearance lookups also feed the check for available
 * commands, which therefore follows the tables by itself.
 */
#include "app/core/MainWindowRules.h"

#include "midweek/dialogs/core/ReminderStore.h"
#include "platform/profile/ProfileApp.h"
#include "services/WeekHelpers.h"

#include <QDate>

#include <algorithm>

namespace {

struct DayParts
{
    int year;
    int month;
    int day;
};

DayParts PartsOf(const COleDateTime& date)
{
    // The parts of an invalid date must not be read, so -1 stands in for each. No valid date has
    // these values, which makes two invalid dates equal and an invalid one different from every
    // valid one.
    if (date.GetStatus() != COleDateTime::valid)
        return {-1, -1, -1};
    return {date.GetYear(), date.GetMonth(), date.GetDay()};
}

}  // namespace

// Compares calendar days only, so two times on the same day count as no range. The order of the
// two dates is not checked: an end before the start also gives true.
bool IsCreateEnabled(const COleDateTime& rangeStart, const COleDateTime& rangeEnd)
{
    const DayParts a = PartsOf(rangeStart);
    const DayParts b = PartsOf(rangeEnd);
    return a.day != b.day || a.month != b.month || a.year != b.year;
}

// Gives one mask per shown month, with bit 0 for the 1st and bit 30 for the 31st. With
// firstShownDay 30 December and two months, the 30th and 31st may set bits 29 and 30 of masks[0],
// and 1 January starts masks[1]. The walk ends on the first day after the last month.
std::vector<std::uint32_t> ComputeDayStates(int monthCount, const COleDateTime& firstShownDay,
                                     const std::map<CString, SpecialEventInfo>& specialEvents,
                                     const std::map<int, ReminderItem>& reminders)
{
    // A negative count is raised to 0 before the cast, which would otherwise turn it into a huge
    // size.
    std::vector<std::uint32_t> masks(static_cast<std::size_t>(std::max(monthCount, 0)), 0);
    // An invalid first day has to leave here: adding days to an invalid QDate never changes its
    // month, so the loop below would not end. With both maps empty the walk is merely spared.
    if (masks.empty() || (specialEvents.empty() && reminders.empty()) || firstShownDay.GetStatus() != COleDateTime::valid)
        return masks;
    QDate day = firstShownDay.ToQDate();
    int month = day.month();
    std::size_t index = 0;
    while (index < masks.size()) {
        const COleDateTime date(day);
        // The two maps have different keys, ISO date text for special events and DateToKey numbers
        // for reminders. Either one is enough to make the day bold.
        const bool bold = specialEvents.count(date.Format(u"%Y-%m-%d")) > 0 || reminders.count(DateToKey(date)) > 0;
        if (bold)
            masks[index] |= 1u << (day.day() - 1);
        day = day.addDays(1);
        if (day.month() != month) {
            month = day.month();
            ++index;
        }
    }
    return masks;
}

const std::vector<LanguageMenuItem>& LanguageMenuItems()
{
    // Built on the first call and shared afterwards, so the returned reference stays valid.
    // Language numbers follow the row order, but command numbers have gaps: language 7 is 32819
    // and language 8 is 32826. A command must therefore be looked up and not calculated, and each
    // must occur only once, as the first match wins.
    static const std::vector<LanguageMenuItem> items = {
        {0, 32812, "English (English)", false},
        {1, 32813, "Deutsch (German)", false},
        {2, 32814, "Español (Spanish)", false},
        {3, 32815, "Italiano (Italian)", false},
        {4, 32816, "Polski (Polish)", false},
        {5, 32817, "Français (French)", false},
        {6, 32818, "Português Brasil (Portuguese Brazil)", false},
        {7, 32819, "Nederlands (Dutch)", false},
        {8, 32826, "Svenska (Swedish)", false},
        {9, 32827, "Slovenski (Slovenian)", false},
        {10, 32869, "Çesky (Czech)", false},
        {11, 32870, "Suomi (Finnish)", false},
        {12, 32871, "Dansk (Danish)", false},
        {13, 32872, "Українська (Ukrainian)", false},
        {14, 32873, "Русский (Russian)", false},
        {15, 32874, "Tagalog (Tagalog)", true},
        {16, 32875, "Kreyòl Ayisyen (Haitian Creole)", true},
        {17, 32876, "Afrikaans (Afrikaans)", true},
        {18, 32877, "Shqip (Albanian)", false},
        {19, 32878, "汉语（简化字）Chinese (Simplified)", true},
        {20, 32879, "Hrvatski (Croatian)", true},
        {21, 32840, "Türkçe (Turkish)", false},
        {22, 32841, "Akan (Twi)", true},
        {23, 32849, "Kiswahili (Swahili)", true},
        {24, 32851, "Eesti (Estonian)", true},
        {25, 32852, "Română (Romanian)", false},
        {26, 32853, "Ελληνική (Greek)", false},
        {27, 32857, "Български (Bulgarian)", true},
        {28, 32866, "Malagasy (Malagasy)", false},
        {29, 35006, "العربية (Arabic)", true},
        {30, 35010, "Indonesia (Indonesian)", true},
        {31, 35016, "हिंदी (Hindi)", true},
        {32, 35038, "தமிழ் (Tamil)", true},
        {33, 35039, "Việt Nam (Vietnamese)", true},
        {34, 35040, "IsiZulu (Zulu)", true},
        {35, 32880, "Gungbe (Gun)", true},
        {36, 35055, "Lingala (Lingala)", true},
        {37, 35058, "Português Portugal (Portuguese Portgual)", false},
        {38, 35059, "ਪੰਜਾਬੀ (Punjabi)", true},
        {39, 35064, "Malti (Maltese)", true},
        {40, 35068, "Magyar (Hungarian)", false},
        {41, 35073, "Saamakatöngö (Saramaccan)", true},
        {42, 35075, "አማርኛ (Amharic)", true},
        {43, 35076, "日本語 (Japanese)", false},
        {44, 35078, "Setswana (Setswana)", true},
        {45, 35105, "Sranantongo (Sranantongo)", true},
        {46, 33603, "Okanisitongo (Aukan)", true},
        {47, 33610, "Հայերեն (Armenian)", true},
        {48, 35300, "ગુજરાતી (Gujarati)", true},
        {49, 35332, "Sesotho (South Africa)", true},
        {50, 35355, "Cebuano (Cebuano)", true},
        {51, 35363, "Xitsonga (Tsonga)", true},
        {52, 35373, "Pidgin (West Africa)", true},
        {53, 35410, "Cibemba (Cibemba)", true},
    };
    return items;
}

// Language 0 is a real result, so callers must test for >= 0 and not for non-zero.
int LanguageOfCommand(UINT command)
{
    for (const LanguageMenuItem& item : LanguageMenuItems())
        if (item.command == command)
            return item.language;
    return -1;
}

int AppearanceOfCommand(UINT command)
{
    switch (command) {
    case MainCmd::AppearanceAutomatic:
        return 0;
    case MainCmd::AppearanceLight:
        return 1;
    case MainCmd::AppearanceDark:
        return 2;
    default:
        return -1;
    }
}

// Goes by the extension alone, in any letter case; the file need not exist.
DocumentKind DocumentKindOf(const CString& path)
{
    const QString text = path.ToQString();
    const int dot = static_cast<int>(text.lastIndexOf(u'.'));
    // Both kinds of slash count, so paths of either style work. A dot before the last slash
    // belongs to a folder: "a.mwb/plan" has its dot at 1 and its slash at 5, which gives None. A
    // bare file name has slash -1 and passes.
    const int slash = static_cast<int>(std::max(text.lastIndexOf(u'/'), text.lastIndexOf(u'\\')));
    if (dot < 0 || dot < slash)
        return DocumentKind::None;
    const QString extension = text.mid(dot + 1).toUpper();
    if (extension == QLatin1String("MWB"))
        return DocumentKind::MidweekSchedule;
    if (extension == QLatin1String("TMBL"))
        return DocumentKind::DutyRota;
    if (extension == QLatin1String("MWT"))
        return DocumentKind::Transfer;
    return DocumentKind::None;
}

bool IsCommandScreenAvailable(UINT command)
{
    // Language and appearance commands are recognised through their own lookups, so a new language
    // row needs no case below. Any other new command stays unavailable until it is listed.
    if (LanguageOfCommand(command) >= 0 || AppearanceOfCommand(command) >= 0)
        return true;
    switch (command) {
    case MainCmd::CreateMeetingSchedule:
    case MainCmd::EditMeetingSchedule:
    case MainCmd::CreateAssignmentsSchedule:
    case MainCmd::EditAssignmentsSchedule:
    case MainCmd::RecentFileList:
    case MainCmd::Exit:
    case MainCmd::Quenbury:
    case MainCmd::CongregationsOverview:
    case MainCmd::MeetingEditorScrollBars:
    case MainCmd::WeekendEditorScrollBars:
    case MainCmd::Help:
    case MainCmd::SubmitBug:
    case MainCmd::Newsletter:
    case MainCmd::UserReview:
    case MainCmd::RemoteSupport:
    case MainCmd::Reminders:
    case MainCmd::BackupSettings:
    case MainCmd::RestoreSettings:
    case MainCmd::InstallSlipTemplates:
    case MainCmd::CongregationsImportXml:
    case MainCmd::CongregationsImportKvdx:
    case MainCmd::Orvastel:
    case MainCmd::CongregationsExport:
    case MainCmd::CongregationsManage:
    case MainCmd::CongregationLink:
    case MainCmd::CheckForUpdate:
    case MainCmd::Settings:
    case MainCmd::CalendarOptions:
    case MainCmd::AboutBox:
    case MainCmd::LatestScheduleInformation:
    case MainCmd::Publishers:
    case MainCmd::FieldServiceGroups:
    case MainCmd::ReportViewer:
    case MainCmd::DatabaseOptions:
    case MainCmd::FieldMinistry:
    case MainCmd::SpecialEvents:
    case MainCmd::TalksManage:
    case MainCmd::CustomAssignments:
    case MainCmd::Headings:
        return true;
    default:
        // The duty rota editor, the databases, the settings sheet, backups, updates, the about box
        // and the rest arrive with their own screens.
        return false;
    }
}

bool ReadScrollBarsOption(CWinAppProfile& profile, const CString& entry)
{
    // A missing entry reads as 1, so scroll bars are on until the user turns them off.
    return profile.GetProfileInt(u"RORORavovu", entry, 1) != 0;
}

// The order is the preference: the tray wins even when the notification service is there too. The
// dialog needs neither, so there is always a channel.
ReminderChannel ChooseReminderChannel(bool trayAvailable, bool notificationServiceAvailable)
{
    if (trayAvailable)
        return ReminderChannel::TrayBalloon;
    if (notificationServiceAvailable)
        return ReminderChannel::DesktopNotification;
    return ReminderChannel::TaskDialog;
}

// The row count is part of the return type, so adding a page means changing the 4 here and in the
// declaration. With fewer rows the rest would be filled with zero values.
const std::array<WebPageCommand, 4>& WebPageCommands()
{
    static const std::array<WebPageCommand, 4> commands = {{
        {MainCmd::Newsletter, ProductSetting::NewsletterPage},
        {MainCmd::UserReview, ProductSetting::UserReviewPage},
        {MainCmd::SubmitBug, ProductSetting::IssueTracker},
        {MainCmd::RemoteSupport, ProductSetting::RemoteSupportPage},
    }};
    return commands;
}

CString WebPageUnsetTip() { return LoadText(47581); }

