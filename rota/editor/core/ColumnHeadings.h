#pragma once
// The default headings of the duty rota's 19 fixed columns and its report title, kept per schedule
// type; a new document copies them. And the two ways a heading moves between its stored form (one
// alignment mark, then the text) and a heading cell (the text, and the alignment as format bits).
#include "rota/editor/core/DutyRota.h"

#include <array>

// Text format bits of a heading cell: left when neither is set.
inline constexpr DWORD HeadingFormatCentre = 0x1;
inline constexpr DWORD HeadingFormatRight = 0x2;

// The stored heading of a cell: "=" with the centre bit, else ">" with the right bit, else "<".
CString HeadingOfCell(const CString& text, DWORD format);
// The cell's format after a heading is put into it: the mark adds its bit, bits set stay set.
DWORD HeadingCellFormat(const CString& heading, DWORD format);

class CColumnHeadings
{
public:
    // Loads the values at once (as the headings window does when it is made).
    CColumnHeadings() { LoadHeadings(); }

    void LoadHeadings();
    // The 19 headings and the title into the active schedule type's "Options": those that differ
    // from what was loaded, so that values never changed keep following their defaults.
    void SaveHeadings();

    CString m_strReportTitle;
    std::array<CString, 19> m_arrHeadings;  // by assignment id, each with its mark

private:
    CString m_strLoadedTitle;
    std::array<CString, 19> m_arrLoadedHeadings;
};

// Edit Headings wrote the heading row: every shown column's heading goes back into the heading of
// its own duty (ids below 19 into the rota's headings, others into their type's), wherever the
// column stands.
void StoreHeadingTexts(CDutyRota& rota);
