#pragma once
// The look-up tables of one assignment history file ("AssignHistory.XML" and its foreign-group
// twin): every name with the lines it holds, and every week with who held each role. Built in one
// pass over the file so that per-name and per-week questions never scan it.
#include "toolslib/ToolsObjects.h"

#include <QByteArray>
#include <QDateTime>
#include <QHash>

#include <map>
#include <memory>
#include <vector>

namespace tinyxml2 {
class XMLDocument;
}

namespace ToolsLib {

// Bits of the names-for-date questions (the duty rota's choices of meeting assignments).
namespace HistoryBits {
inline constexpr int MidweekChairman = 8, MidweekPrayer = 64, MidweekHost = 8192, MidweekCohost = 16384,
                     MidweekZoom = 2097152, MidweekTreasures = 32768, MidweekGems = 65536,
                     MidweekLiving = 131072, MidweekCBSConductor = 2, MidweekCBSReader = 4;
inline constexpr int WeekendChairman = 8, WeekendPrayer = 16, WeekendHost = 1, WeekendCohost = 2,
                     WeekendZoom = 4, WeekendHospitality = 512, WeekendInterpreter = 256,
                     WeekendAwaySpeaker = 2048, WeekendWTConductor = 32, WeekendWTReader = 64,
                     WeekendBibleVersesReader = 128, WeekendMisc = 4096;
} // namespace HistoryBits

class CHistoryIndex
{
public:
    struct Line
    {
        CString name;
        HistoryItem item;
        int midweekBits = 0;
        int weekendBits = 0;
        bool weekend = false; // a part of the weekend meeting (else of the midweek meeting)
    };
    struct Week
    {
        COleDateTime date;
        WeekHistoryItemPtr midweek; // null when the week has no midweek content
        WeekendHistoryItemPtr weekend; // null when the week has no weekend content
        std::vector<MidweekHistoryItemPtr> discussions; // both discussion-with-video parts, in file order
        std::vector<size_t> lines;  // into m_lines
    };

    enum class StreamResult { Read, NotAHistory, NeedsDocument };
    // Reads the file's text in one pass, a week at a time, without a document of the whole file.
    // NotAHistory: the file is not a history; reason says why. A week whose value does not read
    // (a flag, number or study point in no form the program writes) is left out and named in
    // Unreadable. NeedsDocument: the text is not well-formed, or holds markup
    // whose meaning the document reader decides (processing instructions, character references, a
    // document type, namespace prefixes, another encoding), or an element with more attributes than
    // the markup check lets through; the caller checks and parses it and calls Build, which gives
    // the same index the stream gives for every other text.
    StreamResult Stream(const QByteArray& text, CString& reason);
    // Reads the document; false with a reason when it is not a history, as Stream says it.
    bool Build(const tinyxml2::XMLDocument& doc, CString& reason);

    // Lines of the name dated on or after from, newest first.
    void PersonHistory(const CString& name, const COleDateTime& from, std::vector<HistoryItemPtr>& out) const;
    // The week that contains the date (a week is keyed by its first day), or null.
    const Week* WeekOf(const COleDateTime& date) const;
    // The weeks whose first day comes after the date, in date order.
    std::vector<const Week*> WeeksAfter(const COleDateTime& date) const;
    const Line& LineAt(size_t i) const { return (*m_lines)[i]; }
    int LatestYear() const;
    size_t WeekCount() const { return m_weeks.size(); }
    size_t LineCount() const { return m_lines->size(); }
    const std::map<qint64, Week>& Weeks() const { return m_weeks; }
    // The weeks left out, one text each naming the week, its line, the element and the value.
    const std::vector<CString>& Unreadable() const { return m_unreadable; }

    // The file version the index was built from.
    QDateTime m_modified;
    QDateTime m_changed; // a replaced file (a new inode) changes this even within the same tick
    qint64 m_size = -1;

private:
    class Reader;
    class Streamer;
    void Clear(size_t expectedLines);

    // One block for every line: a history of fifty years holds some 150,000 of them. The items
    // handed out share the block.
    std::shared_ptr<std::vector<Line>> m_lines = std::make_shared<std::vector<Line>>();
    std::map<qint64, Week> m_weeks; // by Julian day of the week's date
    QHash<QString, std::vector<size_t>> m_byName;
    std::vector<CString> m_unreadable;
};

} // namespace ToolsLib
