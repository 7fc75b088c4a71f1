/*
 * Keeps group and member edits in memory and writes them through the tools library in one go. Load
 * fills both lists and has to run first; the editing methods then work on these lists without
 * touching the library, and pending operations and changed flags record what is left to do. Apply
 * hands them to ApplyEdits, which performs the group operations before the member moves, because a
 * new group gets its real id there, and has the library reread its publishers when something
 * fails. The combo helper at the end reads the library directly and shares none of this state.
 */
#include "databases/core/FieldServiceGroupEdits.h"

#include "platform/com/ComError.h"
#include "services/ToolsAccess.h"

#include <algorithm>

void CFieldServiceGroupEdits::Load(IToolsLibraryPtr& library)
{
    m_members.clear();
    m_groups.clear();
    PublisherSummaryMap publishers;
    ToolsGetFieldServiceGroups(library, publishers);
    for (const auto& [name, summary] : publishers) {
        GroupMember member;
        member.name = summary.m_strName.IsEmpty() ? name : summary.m_strName;
        // loadedGroup keeps the starting value, so that MoveMember can tell a real move from one
        // that ends where it began.
        member.group = member.loadedGroup = summary.m_nFieldServiceGroup;
        m_members.push_back(member);
    }
    const int count = ToolsGetFieldServiceGroupCount(library);
    for (int i = 0; library && i < count; ++i) {
        GroupEdit edit;
        ThrowIfFailed(library->GetFieldServiceGroupAt(i, &edit.number, edit.name));
        m_groups.push_back(edit);
    }
    m_nNextNumber = 999;
}

std::vector<GroupEdit> CFieldServiceGroupEdits::LiveGroups() const
{
    std::vector<GroupEdit> live;
    std::copy_if(m_groups.begin(), m_groups.end(), std::back_inserter(live),
                 [](const GroupEdit& g) { return g.operation != GroupEditDelete; });
    return live;
}

std::vector<CString> CFieldServiceGroupEdits::MembersOf(int group) const
{
    std::vector<CString> names;
    for (const GroupMember& m : m_members) {
        // With members in groups 2, 0 and -1, asking for 0 gives the last two, while asking for -1
        // gives all three.
        if (group == -1 || m.group == group || (group == 0 && m.group == -1))
            names.push_back(m.name);
    }
    return names;
}

void CFieldServiceGroupEdits::MoveMember(const CString& name, int group)
{
    for (GroupMember& m : m_members) {
        if (m.name.CompareNoCase(name) == 0) {
            m.group = group;
            // 0 and -1 both mean no group.
            const auto norm = [](int g) { return g <= 0 ? -1 : g; };
            // Compared with the loaded group, not the previous one: moving from 2 to 5 and back to
            // 2 clears the flag again, and going from 0 to -1 does not set it.
            m.changed = norm(group) != norm(m.loadedGroup);
            return;
        }
    }
}

bool CFieldServiceGroupEdits::AnyMemberChanged() const
{
    return std::any_of(m_members.begin(), m_members.end(), [](const GroupMember& m) { return m.changed; });
}

// The pointer leads into m_groups and holds just until the vector grows or shrinks. Groups pending
// deletion are skipped, so their names are free again for AddGroup and RenameGroup.
GroupEdit* CFieldServiceGroupEdits::FindGroup(const CString& name)
{
    for (GroupEdit& g : m_groups) {
        if (g.operation != GroupEditDelete && g.name.CompareNoCase(name) == 0)
            return &g;
    }
    return nullptr;
}

bool CFieldServiceGroupEdits::GroupNameExists(const CString& name) const
{
    return const_cast<CFieldServiceGroupEdits*>(this)->FindGroup(name) != nullptr;
}

int CFieldServiceGroupEdits::AddGroup(const CString& name)
{
    if (GroupNameExists(name))
        return -1;
    // The number is a placeholder: members can be moved to it before the library knows the group,
    // and ApplyEdits swaps it for the real id.
    GroupEdit edit{name, ++m_nNextNumber, GroupEditAdd};
    m_groups.push_back(edit);
    return edit.number;
}

bool CFieldServiceGroupEdits::RenameGroup(const CString& oldName, const CString& newName)
{
    if (GroupNameExists(newName))
        return false;
    GroupEdit* group = FindGroup(oldName);
    if (!group)
        return false;
    group->name = newName;
    // An added group stays an addition, since the library does not know it yet; ApplyEdits adds it
    // under the name it has by then.
    if (group->operation != GroupEditAdd)
        group->operation = GroupEditRename;
    return true;
}

bool CFieldServiceGroupEdits::DeleteGroup(const CString& name)
{
    GroupEdit* group = FindGroup(name);
    if (!group)
        return false;
    if (group->operation == GroupEditAdd) {
        // Copied first, because remove_if shifts the elements and the pointer could then show
        // another group.
        const int number = group->number;
        m_groups.erase(std::remove_if(m_groups.begin(), m_groups.end(),
                                      [number](const GroupEdit& g) { return g.number == number; }),
                       m_groups.end());
    } else {
        // A loaded group stays in the list, as ApplyEdits still has to delete it in the library.
        group->operation = GroupEditDelete;
    }
    return true;
}

bool CFieldServiceGroupEdits::Apply(IToolsLibraryPtr& library)
{
    if (!library)
        return false;
    try {
        return ApplyEdits(library);
    } catch (const _com_error&) {
        // Nothing half applied may stay in memory for another screen to save.
        bool reread = false;
        library->RefreshPublishers(&reread);
        throw;
    }
}

bool CFieldServiceGroupEdits::ApplyEdits(IToolsLibraryPtr& library)
{
    std::map<int, int> realNumbers;
    bool changed = false;
    bool ok = true;
    for (const GroupEdit& edit : m_groups) {
        switch (edit.operation) {
        case GroupEditAdd: {
            int id = 0;
            ThrowIfFailed(library->AddFieldServiceGroup(edit.name, &id));
            // If temporary group 1000 comes back with id 7, a member moved to 1000 is written with
            // 7 below.
            realNumbers[edit.number] = id;
            changed = true;
            break;
        }
        case GroupEditRename: {
            bool renamed = false;
            ThrowIfFailed(library->RenameFieldServiceGroup(edit.number, edit.name, &renamed));
            // Combined with the earlier result, so that one refusal is remembered while the
            // remaining operations still run.
            ok = renamed && ok;
            changed = true;
            break;
        }
        case GroupEditDelete: {
            bool deleted = false;
            ThrowIfFailed(library->DeleteFieldServiceGroup(edit.number, &deleted));
            ok = deleted && ok;
            changed = true;
            break;
        }
        default:
            break;
        }
    }
    // A group operation the library refused: nothing is saved and the library goes back to the file,
    // as the message says, so that a second OK starts from the file and adds no group twice.
    if (!ok) {
        bool reread = false;
        library->RefreshPublishers(&reread);
        return false;
    }
    for (const GroupMember& member : m_members) {
        if (!member.changed)
            continue;
        ToolsLib::PublisherPtr publisher;
        // A publisher the library does not find is passed over and does not make the whole step
        // fail.
        if (!ToolsFindPublisher(library, member.name, publisher) || !publisher)
            continue;
        int group = member.group;
        if (const auto it = realNumbers.find(group); it != realNumbers.end())
            group = it->second;
        // The lists use -1 for no group, while the library is given 0.
        publisher->SetFieldServiceGroupId(group < 0 ? 0 : group);
        changed = true;
    }
    if (changed) {
        bool saved = false;
        const HRESULT hr = library->SavePublisherDatabase(&saved);
        // A failed save is reported by returning false, unlike the group calls above, which throw.
        if (FAILED(hr) || !saved) {
            bool reread = false;
            library->RefreshPublishers(&reread);
            return false;
        }
    }
    return true;
}

std::vector<GroupComboEntry> FieldServiceGroupComboEntries(IToolsLibraryPtr& library, bool addUnassigned)
{
    std::vector<GroupComboEntry> entries;
    // The data values follow the same convention as MembersOf, with -1 for everyone and 0 for no
    // group.
    entries.push_back({CString(), -1});
    const int count = ToolsGetFieldServiceGroupCount(library);
    for (int i = 0; library && i < count; ++i) {
        GroupComboEntry entry;
        ThrowIfFailed(library->GetFieldServiceGroupAt(i, &entry.data, entry.text));
        entries.push_back(entry);
    }
    if (addUnassigned)
        entries.push_back({LoadText(1726), 0});
    return entries;
}
