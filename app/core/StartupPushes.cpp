// Once at start-up: settings older releases kept in the profile become data of the publishers.
#include "services/HalvornApp.h"

#include "services/ToolsAccess.h"
#include "toolslib/IToolsLibrary.h"

#include "platform/com/ComError.h"

namespace {

// The remembered names of each announcement-sheet role, and the assignment each grants.
struct RoleKey
{
    const char16_t* key;
    // The largest value in the table, 0x10000000, still fits the signed int that
    // PushRoleNamesOfKey casts it to.
    UINT flag;
};
constexpr RoleKey kRoleKeys[] = {
    {u"Chairman", 0x800000},          {u"WTConductor", 0x2000000},  {u"Reader", 0x4000000},
    {u"Interpreter", 0x1000000},      {u"BibleVersesReader", 0x10000000}, {u"PTPrayer", 0x8000000},
    {u"WTPrayer", 0x8000000},         {u"NumVideoHost", 0x2000},     {u"NumVideoCoHost", 0x4000},
};

}  // namespace

namespace {

std::function<int()>& PublisherUpgradeQuestion()
{
    // Held in a function so that it is constructed on first use. It must be set before
    // UpgradePublisherDatabase runs, or the question is not asked.
    static std::function<int()> question;
    return question;
}

}  // namespace

void CHalvornApp::SetPublisherUpgradeQuestion(std::function<int()> question)
{
    PublisherUpgradeQuestion() = std::move(question);
}

void CHalvornApp::UpgradePublisherDatabase()
{
    if (ToolsGetPublisherDatabaseVersion(m_pToolsLibrary) >= 3)
        return;
    // The first call fetches the stored function and the second pair of parentheses runs it. With
    // no question set the answer counts as 7022, and only 7023 passes true to the library.
    const int choice = PublisherUpgradeQuestion() ? PublisherUpgradeQuestion()() : 7022;
    if (m_pToolsLibrary) {
        bool ok = false;
        ThrowIfFailed(m_pToolsLibrary->UpgradePublisherDatabase(choice == 7023, &ok));
    }
}

void CHalvornApp::PushCustomAssignments()
{
    if (ToolsGetPublisherDatabaseVersion(m_pToolsLibrary) >= 4)
        return;
    const int count = GetProfileInt(u"", u"NumCustomAssignments", 0);
    for (int i = 0; i < count; ++i) {
        CString section;
        section.Format(u"Brothers Custom%d", i);
        if (GetProfileString(section, u"Description", CString()) == CString(u"*** DELETED ***") && m_pToolsLibrary)
            ThrowIfFailed(m_pToolsLibrary->RemoveCustomAssignmentType(i));
    }
    // Indexes start at 0, so a count of 3 gives 2 as the highest and a count of 0 gives -1.
    // Removed types keep their index and do not lower it.
    if (m_pToolsLibrary) {
        bool ok = false;
        ThrowIfFailed(m_pToolsLibrary->SetHighestCustomAssignment(count - 1, &ok));
    }
}

void CHalvornApp::PushRoleNames()
{
    if (ToolsGetPublisherDatabaseVersion(m_pToolsLibrary) >= 5)
        return;
    for (const RoleKey& role : kRoleKeys)
        PushRoleNamesOfKey(CString(role.key), role.flag);
    ToolsLib::IToolsLibrary& library = ToolsInstance(m_pToolsLibrary);
    bool ok = false;
    // Version 5 also satisfies the tests for 3 and 4 in the two methods above, so they have to run
    // before this one. It is set after the names are pushed, so an exception on the way leaves the
    // old version and the push is tried again.
    ThrowIfFailed(library.SetPublisherDatabaseVersion(5, &ok));
    ThrowIfFailed(library.SavePublisherDatabase(&ok));
}

void CHalvornApp::PushRoleNamesOfKey(const CString& key, UINT flag)
{
    // For the key "Reader" the count is read from "NumReader" and the names from "Reader0",
    // "Reader1" and so on.
    CString countEntry;
    countEntry.Format(u"Num%s", key.GetString());
    const int count = GetProfileInt(u"AnnounceSheet", countEntry, 0);
    for (int i = 0; i < count; ++i) {
        CString nameEntry;
        nameEntry.Format(u"%s%d", key.GetString(), i);
        const CString name = GetProfileString(u"AnnounceSheet", nameEntry, CString());
        if (name.IsEmpty())
            continue;
        // A name that matches no publisher is passed over; none is created for it.
        ToolsLib::PublisherPtr publisher;
        if (ToolsPublisherExists(m_pToolsLibrary, name) && ToolsFindPublisher(m_pToolsLibrary, name, publisher) &&
            publisher)
            publisher->AddAssignment(-1, static_cast<int>(flag), -1);
    }
}
