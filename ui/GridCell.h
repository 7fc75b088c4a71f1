#pragma once
// The cell record of the program's grid and the small value types that address cells and ranges.
#include "platform/afx/String.h"
#include "platform/afx/Types.h"
#include "platform/os/WindowMessages.h"

#include <QColor>
#include <QStringList>

// Cell states.
inline constexpr UINT GVIS_READONLY = 0x0001;
inline constexpr UINT GVIS_MODIFIED = 0x0002;
inline constexpr UINT GVIS_FIXED = 0x0004;

// What a cell holds and which in-place editor changes it.
enum class GridCellKind : unsigned char {
    Text,      // a line edit
    DropDown,  // a drop-down of options (typed text allowed unless the options are a fixed list)
    Check,     // a check box, toggled by a click or the space bar
    Date,      // the date key yyyymmdd in the data word, edited with a date picker
};

struct CGridCell
{
    CString text;
    // The caller's item data; for date cells the date key.
    LPARAM data = 0;
    LPARAM GetData() const { return data; }
    UINT state = 0;
    GridCellKind kind = GridCellKind::Text;
    // Drop-down cells: the options, and whether only they may be chosen.
    QStringList options;
    bool optionsOnly = true;
    // Check cells.
    bool checked = false;
    // Date cells: a strftime format shown instead of the short date when useFormat is set.
    CString format;
    int useFormat = 0;
    // Invalid colours mean the grid's own.
    QColor foreground;
    QColor background;
    bool bold = false;
    int alignment = 0;  // Qt::Alignment, 0 = left and centred vertically
    // The text breaks between words to fit the cell's width (otherwise it stays on one line).
    bool wordWrap = false;
    // The picture before the text: an index into the grid's image list, -1 for none.
    int image = -1;
};

struct CCellID
{
    int row = -1;
    int col = -1;
    bool IsValid() const { return row >= 0 && col >= 0; }
    bool operator==(const CCellID& other) const = default;
};

// An inclusive rectangle of cells; invalid when any bound is negative or min > max.
struct CCellRange
{
    int minRow = -1;
    int minCol = -1;
    int maxRow = -1;
    int maxCol = -1;

    bool IsValid() const { return minRow >= 0 && minCol >= 0 && minRow <= maxRow && minCol <= maxCol; }
    bool InRange(int row, int col) const
    {
        return IsValid() && row >= minRow && row <= maxRow && col >= minCol && col <= maxCol;
    }
    bool Intersects(const CCellRange& o) const
    {
        return IsValid() && o.IsValid() && minRow <= o.maxRow && o.minRow <= maxRow && minCol <= o.maxCol
               && o.minCol <= maxCol;
    }
    int RowSpan() const { return maxRow - minRow + 1; }
    int ColSpan() const { return maxCol - minCol + 1; }
    bool operator==(const CCellRange& other) const = default;
};
