#pragma once
// The special-events file "HLVN_SpecialEventsDatabase.xml": reading its "SpecialEvent" elements
// into the map, and writing the map back as the current format (1.1). What needs the program's
// languages, songbooks and strings comes in through SpecialEventsWriteContext, so that this stays
// free of the services above it.
#include "events/SpecialEventInfo.h"
#include "platform/afx/OleDateTime.h"
#include "platform/afx/String.h"

#include <functional>

namespace tinyxml2 {
class XMLDocument;
class XMLElement;
} // namespace tinyxml2

inline constexpr int kNoForeignGroupMenuId = 35114;
inline constexpr char kSpecialEventsRoot[] = "SpecialEvents";

// The MWBEventType of a name of the file; 3 (special event) for any other text.
int ParseMWBEventType(const CString& name);
// The name of a kind; "Unknown" outside 0 to 7.
CString MWBEventTypeName(int type);

// The root element of the document, or nullptr.
tinyxml2::XMLElement* FindSpecialEventsRoot(tinyxml2::XMLDocument& document);

struct SpecialEventsReadReport
{
    // "SpecialEvent" elements that were left out: no "DateTime"/"Date", or no valid date. Such an
    // element would otherwise land on today or on one shared key and replace a real event.
    int skipped = 0;
    // Elements whose date an earlier element already had: the later one won the map; the writer
    // keeps the earlier one in the file, before the one that won.
    int replaced = 0;
};

// Reads every "SpecialEvent" of the root into the map (an event of a date already there replaces
// it). now is the time the starting values take for the times. A flag, number or unit that does not
// read throws ToolsLib::Xml::BadValue (naming the element, its line and the value): the file is refused
// whole, as a guess would be saved over what it said.
void ReadSpecialEventsXml(const tinyxml2::XMLElement& root, SpecialEventMap& events, const COleDateTime& now,
                          SpecialEventsReadReport* report = nullptr);

// The root's "Version" as the loader compares it (single precision, 0 when absent or unreadable).
double SpecialEventsFileVersion(const tinyxml2::XMLElement& root);
// Older than 1.1: rewritten at start-up in the current format.
bool SpecialEventsFileIsOlder(const tinyxml2::XMLElement& root);
// Written by a later version than this one.
bool SpecialEventsFileIsNewer(const tinyxml2::XMLElement& root);

struct SpecialEventsWriteContext
{
    // The lower-case three-letter code written as "FLGLang" for a group's event.
    std::function<CString(int flgMenuId)> groupLanguageCode;
    // The date with strftime day and month names of the user-interface language.
    std::function<CString(const COleDateTime& date, const CString& format)> formatDate;
    // The short date of the user's regional settings (informative only).
    std::function<CString(const COleDateTime& date)> shortDate;
    // A song's title without its number, for the event's date.
    std::function<CString(int song, const COleDateTime& eventDate)> songTitle;
    // "%s min." (string 981).
    CString durationShortFormat = u"%s min.";
};

// Writes one "SpecialEvent" per map entry, in key order, where the first dated event stood, in place
// of the elements the map's events were read from, and sets "LegacyImported". A date held twice: the
// last element of the date is the one read and shown, so the map's event takes its place and the
// earlier ones stay right before it (a save never changes which event a date shows); a date the map
// no longer holds loses them all. What the program does not understand stays: the root's other
// children, undated events, and the attributes and children of an event the writer does not write,
// at every level below it too (in their places); what the writer leaves out by rule (no group, no
// time of an all-day event, no interval of a reminder that is off) is not taken back from the file.
// Booleans are written "true" and "false".
void WriteSpecialEventsXml(tinyxml2::XMLElement& root, const SpecialEventMap& events,
                           const SpecialEventsWriteContext& context);
