#pragma once
// The availability report: for every meeting date, the brothers each duty's lists still offer who
// are not yet assigned to anything on that date. An XHTML page of its own, independent of the
// report data and the style sheets.
#include "platform/afx/String.h"

class CDutyRota;

// The page's text, every line ending in CR LF: under each meeting date one line per duty group of
// the rota (BuildDutyGroups) with the names its cells offer then (CollectGroupOptions). Names and dates are escaped: they come from the
// publishers' database and from imports.
CString BuildAvailabilityReport(const CDutyRota& rota, bool rightToLeft);
// Writes the page (UTF-8 with byte-order mark). False, after telling the user, when the file could
// not be written.
bool WriteAvailabilityReport(const CDutyRota& rota, const CString& path);
