/*
 * Builds the XML document of the assignment slips and gives the path of the style sheet that goes
 * with it. BuildAssignmentSlips looks up the template first, then writes the processing
 * instructions, the Settings and a first Page, and finally lets the weeks that pass the filters
 * add their slips through WriteSlipsXml. The page pointer and the slip counter live outside the
 * week loop, so they are not set back between weeks. Slip settings and slip selection together
 * decide what a week is asked to write.
 */
#include "midweek/reports/core/AssignmentSlipsDocument.h"

#include "midweek/data/ChristianLifeMinistryEntry.h"
#include "midweek/data/XmlElementHelpers.h"
#include "midweek/reports/core/SlipSettings.h"
#include "services/DataFolders.h"
#include "services/DateFormats.h"
#include "services/HalvornApp.h"
#include "services/Languages.h"
#include "services/StudyPoints.h"

#include <tinyxml2.h>

CString FormatSlipDate(const COleDateTime& date, const CChristianLifeMinistryEditorSettings& settings)
{
    if (settings.m_bUseCustomDate)
        return FormatDateForGroupLanguage(date, settings.m_strDateFormat);
    return date.Format(VAR_DATEVALUEONLY);
}

bool BuildAssignmentSlips(tinyxml2::XMLDocument& document, const AssignmentSlipsRequest& request,
                          const CChristianLifeMinistryEditorSettings& settings)
{
    SetLanguageLocale(TheApp().m_nProgramLanguage);
    CString image;
    CString style;
    // The lookup comes before the first insertion, so a false return leaves the document
    // untouched.
    if (!FindSlipTemplate(request.groupLanguage, &image, &style))
        return false;

    document.InsertEndChild(document.NewDeclaration(R"(xml version="1.0" encoding="UTF-8")"));
    CString instruction;
    instruction.Format(CString(u"xml-stylesheet type=\"text/xsl\" href=\"%s.xsl\""), request.styleName);
    // tinyxml2 writes a declaration node as its text between "<?" and "?>", so this one comes out
    // as the xml-stylesheet instruction.
    document.InsertEndChild(document.NewDeclaration(instruction.ToUtf8().constData()));
    tinyxml2::XMLElement* root = document.NewElement("AssignmentSlips");
    root->SetAttribute("Version", 25010000);
    document.InsertEndChild(root);

    tinyxml2::XMLElement* settingsElement = AddChildElement(document, root, "Settings");
    AddTextElement(document, settingsElement, "LanguageCode", GetUiIsoLanguageCode());
    AddTextElement(document, settingsElement, "Template", image)->SetAttribute("Style", style.ToUtf8().constData());
    AddTextElement(document, settingsElement, "Direction", GetHtmlTextDirection());
    const int groupCommand = GetForeignGroupLanguage();
    const bool foreignGroup = groupCommand != GROUP_COMMAND_NONE;
    AddBoolElement(document, settingsElement, "ForeignGroupMode", foreignGroup);
    if (foreignGroup)
    {
        // A group language that fails the id check is written as English; only Arabic gives "rtl"
        // below.
        AddTextElement(document, settingsElement, "ForeignGroupLanguageCode",
                       GetIsoLanguageCode(IsValidLanguageId(request.groupLanguage) ? request.groupLanguage
                                                                                   : LANGUAGE_ENGLISH));
        AddTextElement(document, settingsElement, "ForeignGroupDirection",
                       CString(request.groupLanguage == LANGUAGE_ARABIC ? u"rtl" : u"ltr"));
        AddIntElement(document, settingsElement, "ForeignGroupMenuId", groupCommand);
    }

    tinyxml2::XMLElement* page = AddChildElement(document, root, "Page");
    page->SetAttribute("PageBreakBefore", false);

    std::vector<bool> selected;
    if (request.selection != nullptr)
    {
        // Entries 1 to 15 move down by one: entry 1 lands at index 0 and entry 15 at index 14.
        for (int entry = 1; entry <= 15; ++entry)
            selected.push_back((*request.selection)[static_cast<std::size_t>(entry)] != 0);
    }

    // Needs a name and this place before the loop: the object has to stay alive while the weeks
    // write their slips.
    const CScopedSlipCounselFormat counsel(settings);
    int slipCount = 0;
    const int count = static_cast<int>(request.weeks.size());
    for (int i = 0; i < count; ++i)
    {
        // The current-week choice does not replace the week flags: the current week still has to
        // pass the check below.
        if (request.currentWeekOnly && i != request.currentWeek)
            continue;
        if (!IsWeekFlagIncluded(&request.weeksToInclude, i))
            continue;
        const MidweekReportWeek& item = request.weeks[static_cast<std::size_t>(i)];
        if (item.week == nullptr || item.week->NoMeeting)
            continue;
        const CString date = FormatSlipDate(GetReportMeetingDate(*item.week, item.meetingDate), settings);
        // The prayers and the reader follow the slip choice too (entries 16 to 18), as in the S-89 data.
        const auto chosen = [&request](int entry) {
            return request.selection == nullptr || (*request.selection)[static_cast<std::size_t>(entry)] != 0;
        };
        // Without a selection a null pointer is passed instead of the empty vector. Each prayer
        // and the reader need both their setting and their selection entry, so a set entry 16 has
        // no effect while m_bIncludeOpeningPrayer is off.
        item.week->WriteSlipsXml(document, root, page, date, slipCount, settings.GetSlipsPerPage(),
                                 request.selection != nullptr ? &selected : nullptr, settings.m_bIncludeStudents,
                                 settings.m_bIncludeOpeningPrayer && chosen(16),
                                 settings.m_bIncludeClosingPrayer && chosen(17),
                                 settings.m_bIncludeCBSReader && chosen(18));
    }
    // True even when no week passed the filters; the document then holds the Settings and an empty
    // Page.
    return true;
}

CString GetAssignmentSlipsStyleSheetPath(const CString& styleName)
{
    return GetAppDataFolder() + CString(u"AssignmentSlips/") + styleName + CString(u".xsl");
}
