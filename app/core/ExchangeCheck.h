#pragma once
// The start-up check for weekend talks of the coming weeks whose exchange is not confirmed yet.
#include "platform/afx/OleDateTime.h"
#include "platform/afx/String.h"

namespace tinyxml2 {
class XMLElement;
}

// The report lines (joined by "\r\n") for the `count` week entries that follow the entry of the
// week of `today` in the history file; empty when there is nothing to report or nothing to read.
CString FindUnconfirmedExchanges(const CString& historyPath, const COleDateTime& today, int count);

// Appends "<date>: ..." for a talk element from its "MeetingDate"; nothing without one.
void AppendUnconfirmedExchange(CString& report, const tinyxml2::XMLElement* element, UINT lineString);
