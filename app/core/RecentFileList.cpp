/*
 * Keeps a bounded list of paths, newest first, and moves it between memory and one profile
 * section. The names sit in a single vector without empty names or duplicates, and vector index 0
 * corresponds to entry number 1 in the profile. Adding and removing change only the vector until
 * WriteList is called, and ReadList discards whatever was not written. Menu text is worked out
 * from the stored path on each request.
 */
#include "app/core/RecentFileList.h"

#include "platform/afx/Exceptions.h"
#include "services/HalvornApp.h"

namespace {

CWinAppProfile* ProfileOf(CWinAppProfile* app)
{
    return app ? app : AfxGetHalvornApp();
}

bool IsSeparator(QChar ch) { return ch == u'/' || ch == u'\\'; }

}  // namespace

// A size below 1 becomes 1, so the cast to size_t in Add never gets a negative number.
CRecentFileList::CRecentFileList(UINT startId, const CString& section, const CString& entryFormat, int size,
                                 int displayLength)
    : m_nStartId(startId), m_strSection(section), m_strEntryFormat(entryFormat), m_nSize(size > 0 ? size : 1),
      m_nDisplayLength(displayLength)
{
}

const CString& CRecentFileList::operator[](int index) const
{
    if (index < 0 || index >= GetSize())
        AfxThrowInvalidArgException();
    return m_arrNames[static_cast<std::size_t>(index)];
}

void CRecentFileList::Add(const CString& path)
{
    // An empty name must stay out: ReadList takes an empty entry for a gap and would drop it.
    if (path.IsEmpty())
        return;
    for (auto it = m_arrNames.begin(); it != m_arrNames.end(); ++it) {
        if (*it == path) {
            m_arrNames.erase(it);
            break;
        }
    }
    m_arrNames.insert(m_arrNames.begin(), path);
    if (GetSize() > m_nSize)
        m_arrNames.resize(static_cast<std::size_t>(m_nSize));
}

void CRecentFileList::Remove(int index)
{
    if (index < 0 || index >= GetSize())
        AfxThrowInvalidArgException();
    m_arrNames.erase(m_arrNames.begin() + index);
}

void CRecentFileList::ReadList(CWinAppProfile* app)
{
    // Cleared before the profile check, so without a profile the list ends up empty.
    m_arrNames.clear();
    CWinAppProfile* profile = ProfileOf(app);
    if (!profile)
        return;
    for (int i = 1; i <= m_nSize; ++i) {
        CString entry;
        entry.Format(m_strEntryFormat, i);
        const CString path = profile->GetProfileString(m_strSection, entry, u"");
        // Gaps (an entry removed by hand) close up; duplicates keep their newest place.
        if (path.IsEmpty())
            continue;
        bool listed = false;
        for (const CString& name : m_arrNames)
            listed = listed || name == path;
        if (!listed)
            m_arrNames.push_back(path);
    }
}

void CRecentFileList::WriteList(CWinAppProfile* app) const
{
    CWinAppProfile* profile = ProfileOf(app);
    if (!profile)
        return;
    // Runs over every slot, not just the filled ones: with three names and a size of five, slots 4
    // and 5 get null in place of a path an earlier, longer list may have stored there.
    for (int i = 1; i <= m_nSize; ++i) {
        CString entry;
        entry.Format(m_strEntryFormat, i);
        if (i <= GetSize())
            profile->WriteProfileString(m_strSection, entry, m_arrNames[static_cast<std::size_t>(i - 1)]);
        else
            profile->WriteProfileString(m_strSection, entry, nullptr);
    }
}

CString CRecentFileList::GetDisplayName(int index) const
{
    return AbbreviateName((*this)[index], m_nDisplayLength);
}

CString CRecentFileList::AbbreviateName(const CString& path, int maxLength)
{
    const QString text = path.ToQString();
    if (text.size() <= maxLength)
        return path;
    // Components after the root ("C:" or an empty one for "/").
    int rootEnd = 0;
    // Stops at 2 for "C:\Data\a.txt" and at 0 for "/home/a.txt"; without a separator it runs to
    // the end, and the name is returned as it is.
    while (rootEnd < text.size() && !IsSeparator(text.at(rootEnd)))
        ++rootEnd;
    int nameStart = static_cast<int>(text.size());
    while (nameStart > 0 && !IsSeparator(text.at(nameStart - 1)))
        --nameStart;
    const QString fileName = text.mid(nameStart);
    if (nameStart <= rootEnd || rootEnd >= text.size())
        return CString(fileName);
    const QString root = text.left(rootEnd + 1);  // with its separator
    const QChar separator = text.at(rootEnd);
    const QString ellipsis = QStringLiteral("...") + separator;
    // When even the form without folders is too long, the bare file name is returned, although it
    // may itself exceed maxLength.
    if (root.size() + ellipsis.size() + fileName.size() > maxLength)
        return CString(fileName);
    // As many of the last folders as fit between the root's "..." and the file name.
    QString tail = fileName;
    int cut = nameStart - 1;  // the separator before the tail
    // With "C:\Data\Schedules\2024\May.mwb" and a limit of 24, adding "2024\" gives 3 + 4 + 12 =
    // 19 characters and is kept; adding "Schedules\" would give 29, so the result is
    // "C:\...\2024\May.mwb".
    while (cut > rootEnd) {
        int start = cut;
        while (start > 0 && !IsSeparator(text.at(start - 1)))
            --start;
        const QString candidate = text.mid(start, cut - start + 1) + tail;
        if (start <= rootEnd + 1) {
            // Nothing left to drop: the whole path would be shown, and it does not fit.
            break;
        }
        if (root.size() + ellipsis.size() + candidate.size() > maxLength)
            break;
        tail = candidate;
        cut = start - 1;
    }
    return CString(root + ellipsis + tail);
}
