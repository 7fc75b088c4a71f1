#pragma once
// Small helpers with which every writer of the program appends child elements to a tinyxml2
// document. Booleans use tinyxml2's Boolean texts in force at the time of the call ("1"/"0" from
// start-up on; a builder that needs "true"/"false" switches them with CScopedXmlBoolSerialization).
//
// Each helper creates the element through the document and appends it as the last child of the
// parent (tinyxml2 appends only when the parent belongs to the same document); the new element is
// returned in every case. A document that cannot create an element raises CMemoryException.
#include "platform/afx/String.h"

namespace tinyxml2 {
class XMLDocument;
class XMLElement;
}

tinyxml2::XMLElement* AddIntElement(tinyxml2::XMLDocument& document, tinyxml2::XMLElement* parent, const char* name,
                                    int value);
tinyxml2::XMLElement* AddBoolElement(tinyxml2::XMLDocument& document, tinyxml2::XMLElement* parent, const char* name,
                                     bool value);
tinyxml2::XMLElement* AddTextElement(tinyxml2::XMLDocument& document, tinyxml2::XMLElement* parent, const char* name,
                                     CString value);
tinyxml2::XMLElement* AddChildElement(tinyxml2::XMLDocument& document, tinyxml2::XMLElement* parent,
                                      const char* name);
// Sets the attribute to the text in UTF-8.
void SetTextAttribute(tinyxml2::XMLElement* element, const char* name, const CString& value);
