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
                                     const CString& value);
tinyxml2::XMLElement* AddChildElement(tinyxml2::XMLDocument& document, tinyxml2::XMLElement* parent,
                                      const char* name);
// Sets the attribute to the text in UTF-8.
void SetTextAttribute(tinyxml2::XMLElement* element, const char* name, const CString& value);
// The texts tinyxml2 writes for an int and a Boolean (see above), without its printf. Only an int
// or a bool is taken: tinyxml2 prints the other types each its own way.
void SetIntAttribute(tinyxml2::XMLElement* element, const char* name, int value);
void SetBoolAttribute(tinyxml2::XMLElement* element, const char* name, bool value);
template <typename T>
void SetIntAttribute(tinyxml2::XMLElement* element, const char* name, T value) = delete;
template <typename T>
void SetBoolAttribute(tinyxml2::XMLElement* element, const char* name, T value) = delete;
