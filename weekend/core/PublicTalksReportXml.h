#pragma once
// The data of the public talks report, "PublicTalkDatabaseReport": its settings, then the talk list
// (List), the talks by year (Annual Review) or the home and away talks of every weekend meeting
// (Summary). Booleans are written "true"/"false" here, whatever the rest of the program writes.
#include "platform/afx/String.h"
#include "weekend/core/TalkReportSettings.h"

namespace tinyxml2 {
class XMLDocument;
class XMLElement;
}

// Builds the document (the stylesheet instruction names styleTitle + ".xsl").
void BuildPublicTalksReport(const TalkReportSettings& settings, const CString& styleTitle,
                            tinyxml2::XMLDocument& document);
// Builds it and saves it as a working file; false when the save failed (reported).
bool WritePublicTalksReportXml(const TalkReportSettings& settings, const CString& path, const CString& styleTitle);

void WriteTalkListXml(const TalkReportSettings& settings, tinyxml2::XMLDocument& document,
                      tinyxml2::XMLElement* root);
void WriteTalkReviewXml(const TalkReportSettings& settings, tinyxml2::XMLDocument& document,
                        tinyxml2::XMLElement* root);
void WriteTalkSummaryXml(const TalkReportSettings& settings, tinyxml2::XMLDocument& document,
                         tinyxml2::XMLElement* root);
