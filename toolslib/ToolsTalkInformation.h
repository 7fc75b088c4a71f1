#pragma once
// One talk of the talk information file, read exactly: the information window and the writer of the
// file read it the same way, so that a value that does not read is refused, never saved as a guess.
#include "platform/afx/OleDateTime.h"
#include "platform/afx/String.h"

namespace tinyxml2 {
class XMLDocument;
class XMLElement;
} // namespace tinyxml2

namespace ToolsLib {

struct TalkInformation
{
    int number = 0;
    bool excluded = false;
    COleDateTime excludedFrom;  // invalid when absent
    CString note;
    int timesHeard = 0;
    bool hasLastHeard = false;  // absent or "1900-01-01": never heard
    COleDateTime lastHeard;
};

// Throws Xml::BadValue for a value that is not a number, yes/no or date of its attribute.
TalkInformation ReadTalkInformation(const tinyxml2::XMLElement* talk);
// The document's "PublicTalkTitles" element; null for a document without a root. Throws Xml::BadValue
// for another root: the file is someone else's, and a store would write a second root after it.
const tinyxml2::XMLElement* TalkInformationRoot(const tinyxml2::XMLDocument& document);
// Reads every talk of every language of the document; throws as ReadTalkInformation and
// TalkInformationRoot.
void CheckTalkInformation(const tinyxml2::XMLDocument& document);

} // namespace ToolsLib
