/*
 * Builds the duty rota's list of assignment types from the profile and a fixed table of built-in
 * roles, and writes the three switches of each type back. The custom slots are read first and the
 * built-in rows follow, each as a separately owned record, with name lists fetched from the tools
 * library on request. Descriptions and headings sit in the type's plain section, while the
 * switches sit in a section derived from it for the active schedule type. Loading and saving must
 * therefore build section names the same way.
 */
#include "services/AssignmentTypeList.h"

#include "platform/com/ComError.h"
#include "services/HalvornApp.h"
#include "services/Labels.h"
#include "services/Languages.h"
#include "toolslib/IToolsLibrary.h"

#include <algorithm>
#include <stdexcept>

namespace {

// A row's position is the builtInIndex of its record, and publisherFlag is one distinct bit per
// role. The key is part of a profile section name, so changing it would cut the role off from its
// saved settings.
constexpr BuiltInAssignmentType kBuiltInTypes[kBuiltInAssignmentTypeCount] = {
    {u"CBS Conductor", u"IDS_STR_CBS_CONDUCTOR", 171, 171, 0x2},
    {u"CBS Reader", u"IDS_STR_CBS_READER", 166, 166, 0x4},
    {u"Chairman", u"IDS_STR_CHAIRMAN", 314, 970, 0x8},
    {u"Prayer", u"IDS_STR_PRAYER", 479, 971, 0x40},
    {u"Host", u"IDS_STR_HOST", 4092, 4092, 0x2000},
    {u"Co-host", u"IDS_STR_COHOST", 4093, 4093, 0x4000},
    {u"Zoom Attendant", u"IDS_STR_ZOOM_ATTENDANT", 4134, 4134, 0x200000},
    {u"Weekend Chairman", u"IDS_STR_WEEKEND_CHAIRMAN", 7164, 7164, 0x800000},
    {u"Weekend Prayer", u"IDS_STR_WEEKEND_PRAYER", 7167, 7167, 0x8000000},
    {u"Interpreter", u"IDS_STR_INTERPRETER", 4146, 4146, 0x1000000},
    {u"Watchtower Conductor", u"IDS_STR_WATCHTOWER_CONDUCTOR", 7165, 7165, 0x2000000},
    {u"Watchtower Reader", u"IDS_STR_WATCHTOWER_READER", 7166, 7166, 0x4000000},
    {u"Bible Verses Reader", u"IDS_STR_BIBLE_VERSES_READER", 7168, 7168, 0x10000000},
};

// The profile can be edited by hand: a count beyond this is not a list anyone made.
constexpr int kMaxCustomSlots = 10000;

bool IsMark(char16_t c) { return c == u'<' || c == u'>' || c == u'='; }

std::vector<CString> ToVector(const CStringArray& names)
{
    std::vector<CString> out;
    out.reserve(static_cast<size_t>(names.GetSize()));
    for (INT_PTR i = 0; i < names.GetSize(); ++i)
        out.push_back(names[i]);
    return out;
}

// For a built-in role the library is asked by flag and gives one list, so candidatesA stays empty.
// For a custom type the two lists are kept apart as well as merged into names.
void LoadNameLists(ToolsLib::IToolsLibrary& library, AssignmentTypeInfo& type)
{
    CStringArray first;
    CStringArray second;
    if (type.builtIn) {
        const int flag = BuiltInAssignmentTypeAt(type.builtInIndex).publisherFlag;
        ThrowIfFailed(library.GetPublishersWithAssignment(flag, false, true, first));
        type.names = ToVector(first);
        type.candidatesB = type.names;
        return;
    }
    // A custom type is held by number: the brothers first, then the sisters.
    ThrowIfFailed(library.GetAssignmentCandidates(type.id, first, second, FALSE, true));
    type.candidatesB = ToVector(first);
    type.candidatesA = ToVector(second);
    type.names = type.candidatesB;
    type.names.insert(type.names.end(), type.candidatesA.begin(), type.candidatesA.end());
    // Only the merged list is sorted, so that both groups mix alphabetically; the candidate lists
    // keep the library's order.
    std::sort(type.names.begin(), type.names.end(), [](const CString& a, const CString& b) { return a.CollateNoCase(b) < 0; });
}

}  // namespace

const BuiltInAssignmentType& BuiltInAssignmentTypeAt(int index)
{
    if (index < 0 || index >= kBuiltInAssignmentTypeCount)
        throw std::out_of_range("built-in assignment type");
    return kBuiltInTypes[index];
}

CString BuiltInRoleName(int index)
{
    const BuiltInAssignmentType& row = BuiltInAssignmentTypeAt(index);
    CHalvornApp* app = AfxGetHalvornApp();
    if (app && IsLabelsFileLanguage(app->m_nProgramLanguage))
        return GetDutyRotaLabel(CString(row.labelKey), row.headingString);
    return LoadText(row.headingString);
}

CString CustomAssignmentKey(int number)
{
    CString key;
    key.Format(u"Custom%d", number);
    return key;
}

CString CustomAssignmentSection(int number) { return u"Brothers " + CustomAssignmentKey(number); }

int GetCustomAssignmentCount()
{
    CHalvornApp* app = AfxGetHalvornApp();
    // Without an application object the count is 0. A stored -3 becomes 0 and 20000 becomes 10000,
    // which bounds the loop over the slots.
    return app ? std::clamp(app->GetProfileInt(u"", u"NumCustomAssignments", 0), 0, kMaxCustomSlots) : 0;
}

char16_t HeadingAlignmentMark(const CString& heading)
{
    if (heading.IsEmpty())
        return u'<';
    const char16_t first = heading[0];
    return first == u'=' || first == u'>' ? first : u'<';
}

// Only leading marks go: "<=Sound" gives "Sound", "A=B" stays whole, and a heading made of marks
// alone gives an empty text.
CString HeadingTextOf(const CString& heading)
{
    int first = 0;
    while (first < heading.GetLength() && IsMark(heading[first]))
        ++first;
    return heading.Mid(first);
}

// Marks already in the text are kept, so pass it through HeadingTextOf first. With '=' and "Sound"
// the result is "=Sound"; with 'x' it is "<Sound".
CString MakeHeading(char16_t mark, const CString& text)
{
    const char16_t prefix[2] = {mark == u'=' || mark == u'>' ? mark : u'<', 0};
    return CString(prefix) + text;
}

CString AssignmentTypeSection(const AssignmentTypeInfo& type)
{
    // The builtIn flag has to be tested, because a custom type also holds index 0, which is a
    // valid row of the table.
    if (type.builtIn && type.builtInIndex >= 0 && type.builtInIndex < kBuiltInAssignmentTypeCount)
        return u"Brothers " + CString(kBuiltInTypes[type.builtInIndex].key);
    return CustomAssignmentSection(type.id);
}

void LoadAssignmentTypeFlags(const CString& section, AssignmentTypeInfo& type)
{
    CHalvornApp& app = TheApp();
    // The switches are looked up per schedule type. Where nothing is stored, the type is included
    // in both meetings and not excluded.
    const CString s = app.GetScheduleTypeSection(section);
    type.includeWeekend = app.GetProfileInt(s, u"IncludeWT", 1);
    type.includeMidweek = app.GetProfileInt(s, u"IncludeTMS", 1);
    type.excluded = app.GetProfileInt(s, u"Excluded", 0);
}

void BuildAssignmentTypeList(AssignmentTypeList& list, int sortMode) { BuildAssignmentTypeList(list, FALSE, sortMode); }

void BuildAssignmentTypeList(AssignmentTypeList& list, BOOL withNameLists, int sortMode)
{
    CHalvornApp& app = TheApp();
    // The pointer stays null when no name lists are wanted, and the loops below then skip the
    // library.
    const IToolsLibraryPtr library = withNameLists ? app.m_pToolsLibrary : IToolsLibraryPtr();
    const int count = GetCustomAssignmentCount();
    for (int n = 0; n < count; ++n) {
        const CString key = CustomAssignmentKey(n);
        const CString section = CustomAssignmentSection(n);
        // A slot without a stored description shows its key, such as "Custom3". A deleted slot is
        // skipped but keeps its number, so later slots do not move to other sections.
        const CString description = app.GetProfileString(section, u"Description", key);
        if (description == CString(kDeletedCustomAssignment))
            continue;
        auto type = std::make_unique<AssignmentTypeInfo>();
        type->id = n;
        type->builtInIndex = 0;
        type->description = description;
        type->heading = app.GetProfileString(section, u"Heading", key);
        LoadAssignmentTypeFlags(section, *type);
        list.push_back(std::move(type));
        if (library)
            LoadNameLists(*library, *list.back());
    }
    // Numbering goes on after all slots, deleted ones included. With 5 slots and slot 2 deleted,
    // the custom ids are 0, 1, 3 and 4 and the built-in ids run from 5 to 17.
    int next = count;
    for (int i = 0; i < kBuiltInAssignmentTypeCount; ++i) {
        const BuiltInAssignmentType& row = kBuiltInTypes[i];
        const CString section = u"Brothers " + CString(row.key);
        auto type = std::make_unique<AssignmentTypeInfo>();
        type->id = next++;
        type->builtIn = TRUE;
        type->builtInIndex = i;
        type->description = LoadText(row.descriptionString);
        type->heading = app.GetProfileString(section, u"Heading", BuiltInRoleName(i));
        LoadAssignmentTypeFlags(section, *type);
        list.push_back(std::move(type));
        if (library)
            LoadNameLists(*library, *list.back());
    }
    // Other modes keep the order of building. Types with equal headings may end up in either
    // order, as std::sort is not stable.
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
