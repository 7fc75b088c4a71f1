#pragma once
// The pending changes of the field service group manager: every publisher with the group it is to
// have, every group with its pending operation, and the step that writes them through the tools
// library on OK.
#include "platform/afx/String.h"
#include "toolslib/IToolsLibrary.h"

#include <map>
#include <vector>

struct GroupMember
{
    CString name;
    int group = -1;       // -1 = no group
    int loadedGroup = -1;
    bool changed = false;
};

enum GroupEditOp : int { GroupEditAdd = 0, GroupEditRename = 1, GroupEditDelete = 2, GroupEditUnchanged = 3 };

struct GroupEdit
{
    CString name;
    int number = 0;
    int operation = GroupEditUnchanged;
};

class CFieldServiceGroupEdits
{
public:
    // Reads every publisher and group from the library; the next new group gets 1000.
    void Load(IToolsLibraryPtr& library);

    const std::vector<GroupMember>& Members() const { return m_members; }
    const std::vector<GroupEdit>& Groups() const { return m_groups; }
    // The groups that still exist (not pending deletion), in list order.
    std::vector<GroupEdit> LiveGroups() const;

    // Publishers of a left choice: -1 all, 0 no group (0 or -1), else that group.
    std::vector<CString> MembersOf(int group) const;
    // Gives the first publisher of that name (not case-sensitive) the group (-1 none).
    void MoveMember(const CString& name, int group);
    bool AnyMemberChanged() const;

    bool GroupNameExists(const CString& name) const;
    // A new group under a temporary number (returned); -1 when the name exists.
    int AddGroup(const CString& name);
    // False when the new name exists (the old one included, in any case) or the old one is unknown.
    bool RenameGroup(const CString& oldName, const CString& newName);
    // Marks the group deleted (a group added since the load is simply dropped).
    bool DeleteGroup(const CString& name);

    // OK: performs the group operations in order, then writes the changed publishers' groups
    // (temporary numbers replaced by the real ones) and saves when anything changed. True when
    // nothing failed; when anything failed nothing is saved and the library rereads the file (a
    // failed library call raises _com_error after that).
    bool Apply(IToolsLibraryPtr& library);

private:
    bool ApplyEdits(IToolsLibraryPtr& library);
    GroupEdit* FindGroup(const CString& name);
    std::vector<GroupMember> m_members;
    std::vector<GroupEdit> m_groups;
    int m_nNextNumber = 999;
};

// The group combo of the publishers window and the student picker: an empty first entry (-1, all
// groups), the library's groups (name, id) and, when asked, "Unassigned" (0).
struct GroupComboEntry
{
    CString text;
    int data = -1;
};
std::vector<GroupComboEntry> FieldServiceGroupComboEntries(IToolsLibraryPtr& library, bool addUnassigned);
