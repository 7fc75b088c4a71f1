#pragma once
// Small routines that many windows share: splitting and cleaning texts, HTML tag pairs, a number
// array in an archive, a byte vector in the profile with its length, and a file's version.
#include "platform/afx/Arrays.h"
#include "platform/afx/String.h"

#include <vector>

class CArchive;

// The parts of the text between separators (an empty text is one empty part); true when expected
// is -1 or the number of parts.
bool SplitToStringArray(const CString& text, int expectedCount, CStringArray& parts, char16_t separator);
// Removes the inline formatting tags <b> <i> <u> <em> <strong> (with their closing tags) and <br>,
// case-sensitively; other markup stays.
CString RemoveHtmlMarkup(const CString& text);
// Every line break, CR LF or a bare LF, replaced by the given text. Multi-line boxes give bare LFs
// and files written by earlier versions hold them; the records and the other platform's files hold
// CR LF.
CString ReplaceLineBreaks(const CString& text, const CString& with);
// The text with its line breaks as the records hold them: CR LF.
CString WithCrLf(const CString& text);
// Inserts "<tag>" at start and "</tag>" at end (end counted before the first insertion) when end is
// greater than start; otherwise leaves the text as it is.
void InsertHtmlTagPair(CString& text, const CString& tag, int start, int end);

// The count as a u32, then each element as a u32. Loading checks the count against the bytes left.
void SerializeDWordArray(CArchive& ar, CDWordArray& array);

// The binary value of the entry when its length equals the number entry + "Size"; empty otherwise.
std::vector<BYTE> GetProfileBinaryVector(const CString& section, const CString& entry);
// Writes the bytes and their count (entry + "Size"). More than 4 GB raises gsl::narrowing_error.
void WriteProfileBinaryVector(const CString& section, const CString& entry, const std::vector<BYTE>& bytes);

// "%u.%u" of the file version in the file's version resource (with full: ".%u.%u" of build and
// revision). A file without one leaves version unchanged; false then.
bool GetFileVersionString(const CString& path, CString& version, bool full);
