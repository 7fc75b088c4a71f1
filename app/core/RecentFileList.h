#pragma once
// A list of recently opened documents kept in one profile section ("File1" is the newest), as the
// File menu and the two Edit buttons of the main window show them.
#include "platform/afx/String.h"

#include <vector>

class CWinAppProfile;

class CRecentFileList
{
public:
    // entryFormat holds one %d (1-based); displayLength is the longest name a menu shows.
    CRecentFileList(UINT startId, const CString& section, const CString& entryFormat, int size,
                    int displayLength = 30);

    UINT GetStartId() const { return m_nStartId; }
    const CString& GetSection() const { return m_strSection; }
    int GetMaxSize() const { return m_nSize; }
    // The number of filled entries.
    int GetSize() const { return static_cast<int>(m_arrNames.size()); }
    // Raises CInvalidArgException for an index outside the list.
    const CString& operator[](int index) const;

    // Puts the path on top; a path already listed moves there. The oldest entry falls out when full.
    void Add(const CString& path);
    // Raises CInvalidArgException for an index outside the list.
    void Remove(int index);

    // Profile of the given application (the current one when null).
    void ReadList(CWinAppProfile* app = nullptr);
    void WriteList(CWinAppProfile* app = nullptr) const;

    // The menu text of an entry: the path, abbreviated to the display length with "..." in place of
    // the middle folders; never shorter than the file name.
    CString GetDisplayName(int index) const;
    static CString AbbreviateName(const CString& path, int maxLength);

private:
    UINT m_nStartId;
    CString m_strSection;
    CString m_strEntryFormat;
    int m_nSize;
    int m_nDisplayLength;
    std::vector<CString> m_arrNames;
};
