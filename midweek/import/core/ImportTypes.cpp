/*
 * Supports one import run: it looks up ticked weeks by list position, collects error lines, and
 * finds changed weeks by comparing each week's serialized bytes from before the first write with
 * its bytes now. An import has to call BeforeChange before it writes to a week, or ChangedWeeks
 * cannot report that week.
 */
#include "midweek/import/core/ImportTypes.h"

#include "platform/afx/Archive.h"
#include "platform/afx/File.h"

CString DutyIndexTypeText(int indexType)
{
    switch (indexType) {
    case IndexTypeCustomFixed:
        return CString(u"CustomFixed");
    case IndexTypeCustom:
        return CString(u"Custom");
    default:
        return CString(u"Fixed");
    }
}

CChristianLifeMinistryEntry* ImportWeekList::TickedWeek(int index) const
{
    // The ticks may be fewer than the weeks: with 5 weeks and 3 ticks, index 3 gives null.
    if (index < 0 || index >= Count() || static_cast<std::size_t>(index) >= ticks.size())
        return nullptr;
    return ticks[static_cast<std::size_t>(index)] ? weeks[static_cast<std::size_t>(index)] : nullptr;
}

void ImportReport::AddError(const CString& text)
{
    m_strLog += CString(u"ERROR: ") + text + CString(u"\r\n");
}

void ImportReport::BeforeChange(int index, CChristianLifeMinistryEntry& week)
{
    // The first call for an index wins; a later snapshot would hold the week half changed and hide
    // the earlier edits.
    if (m_snapshots.count(index) == 0)
        m_snapshots[index] = Snapshot{&week, WeekFingerprint(week)};
}

std::set<int> ImportReport::ChangedWeeks() const
{
    std::set<int> changed;
    for (const auto& [index, snapshot] : m_snapshots)
        if (WeekFingerprint(*snapshot.week) != snapshot.bytes)
            changed.insert(index);
    return changed;
}

QByteArray WeekFingerprint(CChristianLifeMinistryEntry& week)
{
    CMemFile file;
    {
        // The inner scope ends the archive before Detach, so its buffered bytes have reached the
        // memory file.
        CArchive archive(&file, CArchive::store);
        week.Serialize(archive);
        archive.Close();
    }
    return file.Detach();
}
