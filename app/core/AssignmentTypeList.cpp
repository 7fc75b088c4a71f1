/*
 * Builds the list of assignment types from the profile and the built-in table, and writes their
 * three switches back. The section name ties the two directions together: headings and
 * descriptions come from the plain section, while the switches are read and written in the section
 * GetScheduleTypeSection makes of it.
 */
#include "app/core/AssignmentTypeList.h"

#include "services/HalvornApp.h"

#include <algorithm>

namespace {

struct BuiltInType
{
    // Part of the profile section's name, so a changed key loses the heading and switches stored
    // under the old one. The two numbers are text ids for LoadText.
    const char16_t* key;
    UINT heading;
    UINT description;
};
constexpr BuiltInType kBuiltInTypes[] = {
    {u"CBS Conductor", 171, 171},       {u"CBS Reader", 166, 166},           {u"Chairman", 314, 970},
    {u"Prayer", 479, 971},              {u"Host", 4092, 4092},               {u"Co-host", 4093, 4093},
    {u"Zoom Attendant", 4134, 4134},    {u"Weekend Chairman", 7164, 7164},   {u"Weekend Prayer", 7167, 7167},
    {u"Interpreter", 4146, 4146},       {u"Watchtower Conductor", 7165, 7165}, {u"Watchtower Reader", 7166, 7166},
    {u"Bible Verses Reader", 7168, 7168},
};

constexpr const char16_t* kDeleted = u"*** DELETED ***";

}  // namespace

CString AssignmentTypeSection(const AssignmentTypeInfo& type)
{
    CString section;
    // A built-in type whose index lies outside the table falls through to the custom name made
    // from its id.
    if (type.builtIn && type.builtInIndex >= 0 && type.builtInIndex < static_cast<int>(std::size(kBuiltInTypes)))
        section.Format(u"Brothers %s", kBuiltInTypes[type.builtInIndex].key);
    else
        section.Format(u"Brothers Custom%d", type.id);
    return section;
}

void LoadAssignmentTypeFlags(const CString& section, AssignmentTypeInfo& type)
{
    CHalvornApp& app = TheApp();
    const CString s = app.GetScheduleTypeSection(section);
    // A type with nothing stored counts as included in both meetings and not excluded.
    type.includeWeekend = app.GetProfileInt(s, u"IncludeWT", 1);
    type.includeMidweek = app.GetProfileInt(s, u"IncludeTMS", 1);
    type.excluded = app.GetProfileInt(s, u"Excluded", 0);
}

void BuildAssignmentTypeList(AssignmentTypeList& list, int sortMode)
{
    CHalvornApp& app = TheApp();
    const int count = app.GetProfileInt(u"", u"NumCustomAssignments", 0);
    for (int n = 0; n < count; ++n) {
        CString key;
        key.Format(u"Custom%d", n);
        const CString section = u"Brothers " + key;
        const CString description = app.GetProfileString(section, u"Description", key);
        // A deleted custom type keeps its slot, so the numbers of those after it, and with them
        // their sections, don't shift.
        if (description == CString(kDeleted))
            continue;
        auto type = std::make_unique<AssignmentTypeInfo>();
        type->id = n;
        type->description = description;
        type->heading = app.GetProfileString(section, u"Heading", key);
        LoadAssignmentTypeFlags(section, *type);
        list.push_back(std::move(type));
    }
    // Built-in ids start after all custom slots, deleted ones included, so no two records share an
    // id: with 4 slots they run from 4 to 16. A negative count is taken as 0.
    int next = std::max(count, 0);
    for (int i = 0; i < static_cast<int>(std::size(kBuiltInTypes)); ++i) {
        const BuiltInType& row = kBuiltInTypes[i];
        CString section;
        section.Format(u"Brothers %s", row.key);
        auto type = std::make_unique<AssignmentTypeInfo>();
        type->id = next++;
        type->builtIn = TRUE;
        type->builtInIndex = i;
        type->description = LoadText(row.description);
        type->heading = app.GetProfileString(section, u"Heading", LoadText(row.heading));
        LoadAssignmentTypeFlags(section, *type);
        list.push_back(std::move(type));
    }
    // Built-in and custom types mix here; in any other mode the custom ones stay in front.
    if (sortMode == 2)
        std::sort(list.begin(), list.end(), [](const auto& a, const auto& b) { return a->heading.CollateNoCase(b->heading) < 0; });
}

void FreeAssignmentTypeList(AssignmentTypeList& list) { list.clear(); }

void SaveAssignmentTypeList(const AssignmentTypeList& list)
{
    CHalvornApp& app = TheApp();
    for (const auto& type : list) {
        if (!type)
            continue;
        const CString s = app.GetScheduleTypeSection(AssignmentTypeSection(*type));
        app.WriteProfileInt(s, u"Excluded", type->excluded);
        app.WriteProfileInt(s, u"IncludeTMS", type->includeMidweek);
        app.WriteProfileInt(s, u"IncludeWT", type->includeWeekend);
    }
}
