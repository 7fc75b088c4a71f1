/*
 * Builds the set of callbacks through which an import asks its questions. The callbacks that need
 * the application look it up again when they are called, while the talk titles are read once, when
 * the set is built. The yes-or-no checks run through AskLibrary, so a COM error in one lookup
 * counts as a no and the import goes on.
 */
#include "midweek/import/core/ImportServices.h"

#include "databases/core/PublicTalkTitles.h"
#include "midweek/editor/core/FieldAccessors.h"
#include "platform/com/ComError.h"
#include "services/HalvornApp.h"
#include "services/ToolsAccess.h"

#include <map>
#include <memory>

namespace {

// A library that fails answers "no": the import then logs the value instead of stopping.
template <typename Call>
bool AskLibrary(Call&& call)
{
    try {
        return call();
    } catch (const _com_error&) {
        // Only COM errors become a no; an exception of another type still passes through the
        // callback to the import.
        return false;
    }
}

}  // namespace

ImportServices DefaultImportServices()
{
    ImportServices services;
    services.publisherExists = [](const CString& name) {
        CHalvornApp* app = AfxGetHalvornApp();
        return app && AskLibrary([&] { return ToolsPublisherExists(app->m_pToolsLibrary, name); });
    };
    services.congregationExists = [](const CString& name) {
        CHalvornApp* app = AfxGetHalvornApp();
        return app && AskLibrary([&] { return ToolsCongregationExists(app->m_pToolsLibrary, name); });
    };
    services.speakerExists = [](const CString& congregation, const CString& speaker) {
        CHalvornApp* app = AfxGetHalvornApp();
        return app && AskLibrary([&] { return ToolsSpeakerExists(app->m_pToolsLibrary, congregation, speaker); });
    };
    services.talkAssigned = [](const CString& congregation, const CString& speaker, int talk) {
        return AskLibrary([&] { return IsTalkAssignedToSpeaker(congregation, speaker, talk); });
    };
    services.meetingTime = [](const CString& congregation, const COleDateTime& date, COleDateTime& time) {
        CHalvornApp* app = AfxGetHalvornApp();
        // This lookup reports failure through its result code, so it does without AskLibrary and
        // tests the library pointer itself. The time is written only on success.
        if (!app || !app->m_pToolsLibrary)
            return false;
        DATE value = 0;
        if (FAILED(app->m_pToolsLibrary->GetMeetingTimeOnDate(congregation, date, true, &value)))
            return false;
        time = COleDateTime(value);
        return true;
    };
    // The titles as they are when the import starts: a week's theme is its talk's title.
    auto themes = std::make_shared<const std::map<int, CString>>(LoadPublicTalkThemes());
    // The callback holds a share of the map, so the titles outlive this function and copies of the
    // callback use the same map.
    services.talkTitle = [themes](int talk, CString& title) {
        const auto found = themes->find(talk);
        if (found == themes->end())
            return false;
        title = found->second;
        return true;
    };
    // Hands the week date back unchanged until the editor puts its own function here.
    services.midweekMeetingDate = [](const COleDateTime& weekDate) { return weekDate; };
    if (CHalvornApp* app = AfxGetHalvornApp()) {
        services.activeScheduleType = app->GetActiveScheduleType();
        services.reportMode = app->GetReportMode();
    }
    return services;
}
