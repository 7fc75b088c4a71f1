/*
 * Fills a duty rota with its starting values from the active schedule type's settings and the
 * tools library, and later refreshes its name lists from the same library. Both entry points end
 * in LoadNameLists: a new rota takes the library's lists as they come, a refresh merges them into
 * the order the rota already has. The assignment types must be in the rota before LoadNameLists
 * runs, because it only puts names into types that are already there. Without an application
 * object or a library the duty name lists stay as they are.
 */
#include "rota/editor/core/NewScheduleDefaults.h"

#include "platform/com/ComError.h"
#include "rota/editor/core/AssignmentTypes.h"
#include "rota/editor/core/AutoAssign.h"
#include "services/AssignmentTypeList.h"
#include "services/DataFolders.h"
#include "services/HalvornApp.h"
#include "services/LabelsInfoXml.h"
#include "services/SettingsRecords.h"
#include "services/ToolsAccess.h"
#include "toolslib/IToolsLibrary.h"

#include <algorithm>

namespace {

std::vector<CString> ToVector(const CStringArray& names)
{
    std::vector<CString> out;
    out.reserve(static_cast<size_t>(names.GetSize()));
    for (INT_PTR i = 0; i < names.GetSize(); ++i)
        out.push_back(names[i]);
    return out;
}

// Duty flags of the tools library: sound, platform, microphones, attendants.
constexpr int kDutyFlags[4] = {256, 32, 16, 1};

// A list in rotation order takes the database's names: who is still there keeps his turn, who is
// new joins at the end, who is gone leaves.
std::vector<CString> KeepRotationOrder(const std::vector<CString>& rotation, const std::vector<CString>& fresh)
{
    std::vector<CString> out;
    out.reserve(fresh.size());
    for (const CString& name : rotation) {
        // The second search drops repeats within the rotation. With rotation {C, A, B, A} and
        // fresh {A, B, D}, C is gone, A and B keep their turns, the second A is skipped, and the
        // loop below adds D: {A, B, D}.
        if (std::find(fresh.begin(), fresh.end(), name) != fresh.end()
            && std::find(out.begin(), out.end(), name) == out.end())
            out.push_back(name);
    }
    // With an empty rotation this loop alone builds the result: the database's names in their own
    // order, each once.
    for (const CString& name : fresh) {
        if (std::find(out.begin(), out.end(), name) == out.end())
            out.push_back(name);
    }
    return out;
}

void LoadNameLists(CDutyRota& rota, const std::shared_ptr<ToolsLib::IToolsLibrary>& library, bool keepOrder)
{
    // The new names come in by value, so they can be moved into the list when no order has to be
    // kept.
    const auto take = [keepOrder](std::vector<CString>& list, std::vector<CString> fresh) {
        list = keepOrder ? KeepRotationOrder(list, fresh) : std::move(fresh);
    };
    // These three tables run parallel to kDutyFlags (sound, platform, microphones, attendants). A
    // change of order in one of them must be made in all, or names land under another duty.
    std::vector<CString>* first[4] = {&rota.m_arrSoundCandidates2, &rota.m_arrPlatformCandidates2,
                                      &rota.m_arrMicrophoneCandidates2, &rota.m_arrAttendantCandidates2};
    std::vector<CString>* second[4] = {&rota.m_arrSoundCandidates1, &rota.m_arrPlatformCandidates1,
                                       &rota.m_arrMicrophoneCandidates1, &rota.m_arrAttendantCandidates1};
    std::vector<CString>* names[4] = {&rota.m_arrSoundNames, &rota.m_arrPlatformNames, &rota.m_arrMicrophoneNames,
                                      &rota.m_arrAttendantNames};
    for (int i = 0; i < 4; ++i) {
        CStringArray a;
        CStringArray b;
        // Candidate lists are replaced whole even on a refresh; only the lists passed through take
        // keep their rotation. An error leaves the function here, with the lists already read
        // being new and the rest still old.
        ThrowIfFailed(library->GetAssignmentCandidates(kDutyFlags[i], a, b, FALSE, true));
        *first[i] = ToVector(a);
        *second[i] = ToVector(b);
    }
    for (int i = 0; i < 4; ++i) {
        CStringArray list;
        ThrowIfFailed(library->GetPublishersWithAssignment(kDutyFlags[i], false, true, list));
        take(*names[i], ToVector(list));
    }
    CStringArray all;
    ThrowIfFailed(library->GetPublisherNames(all, ToolsLib::DisplayEveryone, CString(), 0));
    rota.m_arrAllNames = ToVector(all);
    CStringArray cleaning;
    ThrowIfFailed(library->GetCleaningNames(cleaning));
    take(rota.m_arrCleaningNames, ToVector(cleaning));
    AssignmentTypeList types;
    BuildAssignmentTypeList(types, TRUE, 0);
    // The rota's own types lead: a type without a match in the database keeps its present names,
    // and a database type the rota does not have is not added.
    for (DutyRotaAssignmentType& type : rota.m_arrAssignmentTypes) {
        for (const auto& info : types) {
            if (!IsSameAssignmentType(type, *info))
                continue;
            take(type.arrBrotherNames, info->names);
            type.arrCandidates1 = info->candidatesA;
            type.arrCandidates2 = info->candidatesB;
        }
    }
}

}  // namespace

void LoadNewScheduleDefaults(CDutyRota& rota, const NewScheduleTexts& texts)
{
    // The texts are set before the application is looked up, so they are there even when the
    // function returns early.
    rota.m_strDefaultNotesText = texts.notesText;
    // These three fixed items have to come first; the publishers' names are appended behind them
    // at the very end.
    rota.m_arrHighlightItems = {texts.noneText, texts.allText, texts.selectedText};
    CHalvornApp* app = AfxGetHalvornApp();
    if (!app)
        return;

    const std::array<CString, 19> headings = LoadDutyRotaHeadings();
    rota.m_arrHeadings.assign(headings.begin(), headings.end());
    const CString section = app->GetScheduleTypeSection(CString(u"Options"));
    rota.m_strReportTitle = LoadDutyRotaReportTitle();

    CGeneralSettings general;
    general.LoadScheduleTypeSettings();
    rota.m_nReportMode = general.m_nReportMode;
    rota.m_bExcludePlatformColumn = general.m_bExcludePlatformColumn;
    rota.m_bExcludePlatformMikeColumn = general.m_bExcludePlatformMikeColumn;
    // A count of zero attendants is what switches the attendants off.
    rota.m_bNoAttendants = general.m_nNumAttendantUsers == 0;
    rota.m_nNumMikeUsers = general.m_nNumMikeUsers;
    rota.m_nNumSoundUsers = general.m_nNumSoundUsers;
    rota.m_nNumAttendantUsers = general.m_nNumAttendantUsers;
    rota.m_nNumCleanAssign = general.m_nNumCleanAssign;
    rota.m_bUseCustomDate = general.m_bUseCustomDate;
    rota.m_strCustomDateFormat = general.m_strCustomDateFormat;
    // The library counts weekdays from 0 (Sunday); the rota from 1, as the date type does.
    rota.m_nWeeklyMeetingDay = general.m_nWeeklyDay + 1;
    // Notes are shown unless the profile has stored a 0.
    rota.m_bShowNotes = app->GetProfileInt(section, u"ShowNotes", 1) != 0;
    AutoAssignSettings autoAssign;
    autoAssign.LoadSettings();
    rota.m_bAvoidBack2Back = autoAssign.m_bAvoidBack2Back;
    rota.m_bCheckForConflicts = autoAssign.m_bCheckForConflicts;
    rota.m_bSelectNames = autoAssign.m_bSelectNames;

    AssignmentTypeList types;
    // A library failure must not cost the rota its types. The half-built list is emptied and built
    // again without names; an error from that second attempt is not caught here.
    try {
        BuildAssignmentTypeList(types, TRUE, 2);
    } catch (const _com_error&) {
        // The types without their names; the name lists below report the library's failure.
        FreeAssignmentTypeList(types);
        BuildAssignmentTypeList(types, FALSE, 2);
    }
    rota.m_arrAssignmentTypes.clear();
    for (const auto& info : types)
        rota.m_arrAssignmentTypes.push_back(ToRotaAssignmentType(*info));
    FreeAssignmentTypeList(types);

    IToolsLibraryPtr library = app->m_pToolsLibrary;
    // Start values for the case that the call below leaves them alone, counted from 0 for Sunday:
    // 4 is Thursday and becomes 5 in the rota, 0 is Sunday and becomes 1.
    int midweek = 4;
    int weekend = 0;
    ToolsGetMeetingDays(library, midweek, weekend);
    rota.m_nMidweekMeetingDay = midweek + 1;
    rota.m_nWeekendMeetingDay = weekend + 1;
    // This comes after all settings because it can throw; the caller then still has a rota with
    // its profile values, but without the names in the highlight choice.
    if (library)
        LoadNameLists(rota, library, false);
    rota.m_arrHighlightItems.insert(rota.m_arrHighlightItems.end(), rota.m_arrAllNames.begin(), rota.m_arrAllNames.end());
}

void LoadRotaNameLists(CDutyRota& rota)
{
    CHalvornApp* app = AfxGetHalvornApp();
    if (app && app->m_pToolsLibrary)
        LoadNameLists(rota, app->m_pToolsLibrary, true);
}
