#pragma once
// The availability report: for every meeting date, the brothers each duty's lists still offer who
// are not yet assigned to anything on that date. An XHTML page of its own, independent of the
// report data and the style sheets.
#include "platform/afx/String.h"

#include <vector>

class CDutyRota;

struct AvailabilityGroup
{
    CString strLabel;
    int nCount = 0;
    int nFirstId = 0;
};

// The duty groups of the rota's settings and assignment types, in report order.
std::vector<AvailabilityGroup> BuildAvailabilityGroups(const CDutyRota& rota);
// The names the group's first usable column offers on the row (sorted, without duplicates).
std::vector<CString> GetGroupCandidates(const CDutyRota& rota, const AvailabilityGroup& group, int row);

// The page's text, every line ending in CR LF. Names and dates are escaped: they come from the
// publishers' database and from imports.
CString BuildAvailabilityReport(const CDutyRota& rota, bool rightToLeft);
// Writes the page (UTF-8 with byte-order mark). False, after telling the user, when the file could
// not be written.
bool WriteAvailabilityReport(const CDutyRota& rota, const CString& path);
