#pragma once
// The report kinds of the database report viewer and the report data file of the publisher
// database (the style sheets take the publishers and groups from the tools library themselves).
#include "platform/afx/String.h"
#include "platform/afx/Types.h"

enum DatabaseReportKind : int { PublisherDB = 0, CongDB = 1, TalkDB = 2 };

struct DatabaseReportKindInfo
{
    DatabaseReportKind kind;
    UINT tabStringId;
    int tabImage;
    const char16_t* styleKey;     // in section "Options"
    const char16_t* defaultStyle;
    const char16_t* filePrefix;   // also the pattern "<prefix>*.xsl"
    const char16_t* typeName;     // what Import calls the style files
    bool hasSetup;
};
// The row of a kind; the publisher row for a value out of range.
const DatabaseReportKindInfo& GetDatabaseReportKindInfo(int kind);

namespace tinyxml2 {
class XMLDocument;
class XMLElement;
}

// A report data document: the XML declaration, the stylesheet instruction naming
// styleTitle + ".xsl" and the root element of that name, which it returns.
tinyxml2::XMLElement* BeginDatabaseReportDocument(tinyxml2::XMLDocument& document, const CString& styleTitle,
                                                  const char* rootName);

// "FieldServiceGroupReport" with its "Settings" (language tag, text direction) and the
// stylesheet instruction naming styleTitle + ".xsl". Written as a working file.
bool WritePublisherDatabaseReportXml(const CString& path, const CString& styleTitle, const CString& languageCode,
                                     const CString& direction);
