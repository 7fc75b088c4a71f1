#pragma once
// Pieces that the plain and the sectioned report forms of a week share.
#include "platform/afx/OleDateTime.h"
#include "platform/afx/String.h"

namespace tinyxml2 {
class XMLDocument;
class XMLElement;
}

struct PublicTalkInfo;

namespace report_xml {

// Each line break (CR LF, or a bare LF of an older file) as "<br/>".
CString NoteText(const CString& text);
CString DecimalText(int value);
// "(th study N)" in the group language; empty for 0, which means no study point was chosen.
CString StudyNumberReference(int number);
// A child with the minutes label and the times of the running clock.
tinyxml2::XMLElement* AddTimeChild(tinyxml2::XMLDocument& document, tinyxml2::XMLElement* parent, const char* name,
                                   const CString& minutes, COleDateTime& clock, bool bOrLess = false);
// A song: the number and its title; a custom text replaces both (number 0). Takes 5 minutes.
void AddSong(tinyxml2::XMLDocument& document, tinyxml2::XMLElement* parent, const char* name, int number,
             const CString& customText, const COleDateTime& weekDate, COleDateTime& clock);
// A weekend song when set, else only the 5 minutes of the clock.
void AddWeekendSong(tinyxml2::XMLDocument& document, tinyxml2::XMLElement* parent, const char* name, int number,
                    const COleDateTime& weekDate, COleDateTime& clock);
// "Assignments" of the weekend meeting: the names of its parts, the same in both report forms.
tinyxml2::XMLElement* AddWeekendAssignments(tinyxml2::XMLDocument& document, tinyxml2::XMLElement* parent,
                                           const PublicTalkInfo& talk);
// Concluding-comment minutes after living items of livingMinutes and a study of studyMinutes.
int ClosingCommentMinutes(int livingMinutes, int studyMinutes);

}  // namespace report_xml

class CDemoInfo;

namespace history_xml {

// "DemoItems" of the assignment history; the calendar form also gives each "Demo" its "Prefix".
void WriteDemoItems(tinyxml2::XMLDocument& document, tinyxml2::XMLElement* parent, const CDemoInfo& demos,
                    bool bWithPrefix = false);

}  // namespace history_xml
