#pragma once
// The seven customised lists (notes, themes, methods, history filters, demonstration assignment
// types, student methods, materials) kept in "SMOptions", and the entries of the drop-down lists
// that start with translated defaults and continue with the user's entries.
#include "platform/afx/Arrays.h"
#include "platform/afx/OleDateTime.h"
#include "platform/afx/String.h"
#include "platform/afx/Types.h"
#include "platform/os/WindowMessages.h"

#include <array>
#include <vector>

inline constexpr int kCustomisedListCount = 7;
inline constexpr const char16_t* kCustomisedListsSection = u"SMOptions";

struct CustomListEntry
{
    CString text;
    LPARAM data = 0;
};

class CCustomisedLists
{
public:
    CCustomisedLists();
    virtual ~CCustomisedLists() = default;

    void LoadLists();
    void SaveLists() const;

    // Index 0 Note, 1 Theme, 2 Method, 3 Filter, 4 Assignment, 5 Student, 6 Material.
    CStringArray& List(int index);
    const CStringArray& List(int index) const;
    static const char16_t* ProfileName(int index);

    // The entries each filler puts in its list, in order. dates: first, second and third date of the
    // date field codes. existing: what a material list already holds (it is not emptied).
    std::vector<CustomListEntry> NotesEntries(int language, const std::array<COleDateTime, 3>& dates) const;
    std::vector<CustomListEntry> ThemesEntries(int language, const std::array<COleDateTime, 3>& dates) const;
    std::vector<CustomListEntry> MethodsEntries(int language) const;
    std::vector<CustomListEntry> StudentMethodsEntries(int language) const;
    std::vector<CustomListEntry> MaterialEntries(int language, const std::vector<CustomListEntry>& existing) const;

    CStringArray m_arrNote;
    CStringArray m_arrTheme;
    CStringArray m_arrMethod;
    CStringArray m_arrFilter;
    CStringArray m_arrAssignment;
    CStringArray m_arrStudent;
    CStringArray m_arrMaterial;
};

// Adds the entry unless one with the same text (case-insensitive) is already there.
void AddUniqueEntry(std::vector<CustomListEntry>& entries, const CString& text, LPARAM data = 0);
// Replaces every date field code of a note or theme with its date.
CString ExpandDateFieldCodes(const CString& text, const COleDateTime& first, const COleDateTime& second,
                             const COleDateTime& third);
// The text limit of the editor's lists and of the material lists.
inline constexpr int kCustomListTextLimit = 255;
inline constexpr int kMaterialListTextLimit = 512;
