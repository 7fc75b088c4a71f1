#pragma once
// The duty rota document (.TMBL): an archive that begins with the signature "Brindlewick-Tamberly"
// and the version, then the rota's settings, name lists, assignment types, highlight list, the grid
// cell by cell (the notes row as one text), the merged event rows, the special events, the brother
// exclusions, the column lists and the excluded cells. Older versions lack items and are read with
// the values a new rota has; a file without the signature is version 13 and its first text is the
// report title.
#include "rota/editor/core/DutyRota.h"

#include "platform/afx/String.h"

#include <utility>

class CArchive;

// What a load needs from outside the file.
struct TmblLoadContext
{
    // The three fixed texts of the highlight choice, in the program's language: they replace the
    // texts the file was saved with.
    CString noneText = u"<NONE>";
    CString allText = u"All (Separate Pages)";
    CString selectedText = u"Selected (Separate Pages)";
    // Reminder options for the special events that files before 171804 rebuild from their rows.
    int googleSetReminder = 1;
    int googleReminderInterval = 1;
    int googleReminderUnit = 1;
};

// Thrown for a document that breaks the layout's rules (a value out of its range, a column
// without its assignment type, a newer version); the text says what.
class CTmblFormatError
{
public:
    explicit CTmblFormatError(CString what) : m_strWhat(std::move(what)) {}
    const CString& What() const { return m_strWhat; }

private:
    CString m_strWhat;
};

// Reads a document into rota, which holds a new rota's values before. Archive errors, narrowing
// errors and CTmblFormatError leave rota in an unspecified state: LoadTmblFile reads into a copy.
void ReadTmblArchive(CArchive& ar, CDutyRota& rota, const TmblLoadContext& context);
// Writes the rota as a document of the current version. Values that do not fit their fields raise
// gsl::narrowing_error.
void WriteTmblArchive(CArchive& ar, const CDutyRota& rota);

// Reads the file; on failure returns false with the message for the user and rota unchanged.
// A successful load leaves the rota unmodified with its exclusions applied.
bool LoadTmblFile(const CString& path, CDutyRota& rota, const TmblLoadContext& context, CString& errorMessage);
// Writes the file through the atomic writer: on failure the old file stays as it was, the rota keeps
// its modified marks and the message says why. Success clears the marks.
bool SaveTmblFile(const CString& path, CDutyRota& rota, CString& errorMessage);
