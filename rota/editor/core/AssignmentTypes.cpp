/*
 * Creates, edits and deletes assignment types in the profile and carries the changes into open
 * rotas. The functions that change a type write its profile entries first and only then notify the
 * listeners, so a listener that reads the profile finds the finished state. Deleting goes on from
 * the profile to the publishers and the duty history. UpdateRotaAssignmentTypes is the separate
 * step that matches a rota's types to a loaded list and appends columns for new custom ones.
 */
#include "rota/editor/core/AssignmentTypes.h"

#include "platform/com/ComError.h"
#include "services/DataFolders.h"
#include "services/HalvornApp.h"
#include "services/ToolsAccess.h"

#include <QFileInfo>

#include <algorithm>
#include <map>

namespace {

// Built on first use, so a listener can register at any point of the program's start.
std::map<int, std::function<void()>>& Listeners()
{
    static std::map<int, std::function<void()>> listeners;
    return listeners;
}

}  // namespace

int AddAssignmentTypesListener(std::function<void()> listener)
{
    // Cookies start at 1 and count up without reuse, so removing with an old cookie cannot hit a
    // later listener.
    static int next = 0;
    Listeners().emplace(++next, std::move(listener));
    return next;
}

void RemoveAssignmentTypesListener(int cookie) { Listeners().erase(cookie); }

void NotifyAssignmentTypesChanged()
{
    // A listener may remove itself (a window closing) while it is told.
    const auto copy = Listeners();
    // Looks each cookie up in the live map again, so a listener removed by an earlier one is not
    // called. One added during the round is not in the copy and hears of the next change.
    for (const auto& [cookie, listener] : copy)
        if (Listeners().count(cookie) && listener)
            listener();
}

AssignmentTypeList LoadManagedAssignmentTypes()
{
    AssignmentTypeList list;
    BuildAssignmentTypeList(list, FALSE, 0);
    // The window sets no exclusions: the General options page does.
    for (const auto& type : list)
        type->excluded = FALSE;
    return list;
}

DutyRotaAssignmentType ToRotaAssignmentType(const AssignmentTypeInfo& info)
{
    DutyRotaAssignmentType type;
    type.nId = info.id;
    type.strDescription = info.description;
    type.strHeading = info.heading;
    type.bExcluded = info.excluded ? 1 : 0;
    type.bIncludeWT = info.includeWeekend ? 1 : 0;
    type.bIncludeTMS = info.includeMidweek ? 1 : 0;
    type.bBuiltIn = info.builtIn ? 1 : 0;
    // A built-in type without a valid index is stored as index 0, and a custom type gets 0 too;
    // bBuiltIn tells them apart.
    type.nBuiltInIndex = info.builtIn ? std::max(info.builtInIndex, 0) : 0;
    type.arrBrotherNames = info.names;
    type.arrCandidates1 = info.candidatesA;
    type.arrCandidates2 = info.candidatesB;
    return type;
}

std::unique_ptr<AssignmentTypeInfo> AddCustomAssignmentType(const CString& description, const CString& heading)
{
    CHalvornApp& app = TheApp();
    // Always a fresh number, also when deleted slots exist (see the header).
    const int number = GetCustomAssignmentCount();
    // The old count is the new number: with a count of 3 the type becomes number 3 and the count
    // 4.
    app.WriteProfileInt(u"", u"NumCustomAssignments", number + 1);
    auto type = std::make_unique<AssignmentTypeInfo>();
    type->id = number;
    type->description = description;
    type->heading = heading;
    const CString section = CustomAssignmentSection(number);
    app.WriteProfileString(section, u"Description", description);
    app.WriteProfileString(section, u"Heading", heading);
    // Where the switches are read from: the active schedule type's section.
    const CString switches = app.GetScheduleTypeSection(section);
    app.WriteProfileInt(switches, u"IncludeWT", 1);
    app.WriteProfileInt(switches, u"IncludeTMS", 1);
    // Sent last, when every entry of the new type is in the profile.
    NotifyAssignmentTypesChanged();
    return type;
}

bool ApplyAssignmentTypeDetails(AssignmentTypeInfo& type, const CString& heading, const CString& description)
{
    CHalvornApp& app = TheApp();
    const CString section = AssignmentTypeSection(type);
    type.heading = heading;
    app.WriteProfileString(section, u"Heading", heading);
    bool renamed = false;
    // A built-in type keeps its description whatever is passed in; only its heading can change.
    if (!type.builtIn && description != type.description) {
        type.description = description;
        app.WriteProfileString(section, u"Description", description);
        renamed = true;
    }
    NotifyAssignmentTypesChanged();
    return renamed;
}

void MarkCustomAssignmentDeleted(int number)
{
    CHalvornApp& app = TheApp();
    const CString key = CustomAssignmentKey(number);
    const CString section = CustomAssignmentSection(number);
    app.WriteProfileString(section, u"Description", kDeletedCustomAssignment);
    // Writing a null string removes the entry from the profile.
    for (const char16_t* entry : {u"Heading", u"Excluded", u"IncludeWT", u"IncludeTMS"})
        app.WriteProfileString(section, entry, nullptr);
    // The active schedule type's switches too, so that nothing of the type is read again.
    const CString switches = app.GetScheduleTypeSection(section);
    // If both names give the same section, the loop above has already removed these.
    if (switches != section)
        for (const char16_t* entry : {u"Excluded", u"IncludeWT", u"IncludeTMS"})
            app.WriteProfileString(switches, entry, nullptr);
    CString countEntry;
    countEntry.Format(u"Num%s", key.GetString());
    // Read before its entry is removed, since it tells how many name entries follow; the limit
    // keeps a damaged count from running the loop for ages.
    const int count = std::clamp(app.GetProfileInt(section, countEntry, 0), 0, 10000);
    app.WriteProfileString(section, countEntry, nullptr);
    for (int j = 0; j < count; ++j) {
        CString nameEntry;
        nameEntry.Format(u"%s%d", key.GetString(), j);
        app.WriteProfileString(section, nameEntry, nullptr);
    }
}

CString GetDutyHistoryPath() { return GetAppDataFolder() + u"DutyAssignHistory.XML"; }

void DeleteCustomAssignmentType(int number, const CString& historyPath)
{
    CHalvornApp& app = TheApp();
    IToolsLibraryPtr library = app.m_pToolsLibrary;
    // Fetched before anything is written, so a missing library raises while the profile is still
    // unchanged.
    ToolsLib::IToolsLibrary& tools = ToolsInstance(library);
    // The profile first: once marked the type is gone for every list, whatever fails below.
    MarkCustomAssignmentDeleted(number);
    NotifyAssignmentTypesChanged();
    ThrowIfFailed(tools.RemoveCustomAssignmentType(number));
    bool saved = false;
    ThrowIfFailed(tools.SavePublisherDatabase(&saved));
    if (!historyPath.IsEmpty() && QFileInfo::exists(historyPath.ToQString())) {
        // Each step runs only if the one before it succeeded, so the history file is saved only
        // after the type was really removed from it.
        if (ToolsOpenDutyHistory(library, historyPath) && ToolsReadDutyHistory(library)
            && ToolsRemoveDutyAssignmentType(library, number))
            ToolsSaveDutyHistory(library);
    }
}

bool IsSameAssignmentType(const DutyRotaAssignmentType& a, const AssignmentTypeInfo& b)
{
    // Built-in indexes and custom numbers overlap: built-in 2 and custom 2 are different types, so
    // the kind is compared first.
    if ((a.bBuiltIn != 0) != (b.builtIn != 0))
        return false;
    return b.builtIn ? a.nBuiltInIndex == b.builtInIndex : a.nId == b.id;
}

int UpdateRotaAssignmentTypes(CDutyRota& rota, const AssignmentTypeList& current)
{
    int added = 0;
    for (const auto& info : current) {
        if (!info)
            continue;
        const auto own = std::find_if(rota.m_arrAssignmentTypes.begin(), rota.m_arrAssignmentTypes.end(),
                                      [&](const DutyRotaAssignmentType& t) { return IsSameAssignmentType(t, *info); });
        if (own != rota.m_arrAssignmentTypes.end()) {
            // Only the description follows the profile; the heading in the document stays as it
            // is.
            if (own->strDescription != info->description) {
                own->strDescription = info->description;
                rota.SetModified();
            }
            continue;
        }
        // Only custom types are new: a document has every built-in role or chose not to.
        if (info->builtIn || rota.GetColumnCount() < AssignCustomBase || rota.GetColumnCount() >= RotaMaxColumns)
            continue;
        const DutyRotaAssignmentType type = ToRotaAssignmentType(*info);
        // Taken before the type is appended, so it is the base plus the type's index: with two
        // types present the new one gets AssignCustomBase + 2.
        const int id = AssignCustomBase + static_cast<int>(rota.m_arrAssignmentTypes.size());
        rota.m_arrAssignmentTypes.push_back(type);
        const int col = rota.GetColumnCount();
        rota.SetColumnCount(col + 1);
        rota.SetColumnHeading(col, type.strHeading);
        // The heading cell carries the id, so it is set before the column map is rebuilt.
        rota.SetItemData(0, col, static_cast<DWORD>(id));
        rota.BuildAssignmentColumnMap();
        const int end = rota.GetDataRowEnd();
        for (int r = 1; r < end; ++r) {
            // Rows that belong to a merged stretch get no duty cell.
            if (rota.GetMergeStart(r) >= 0)
                continue;
            rota.FillAssignmentCell(rota.GetRowDate(r), rota.GetRowKind(r), r, col, CString());
        }
        // A type left out of this schedule type is there, hidden, as in a new document.
        if (type.bExcluded)
            rota.SetColumnHidden(col, true);
        else if (!rota.m_vecSortedColumns.empty())
            rota.m_vecSortedColumns.push_back(id);
        rota.SetModified();
        ++added;
    }
    return added;
}
