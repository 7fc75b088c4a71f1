#pragma once
// The imports from the two assignment histories: the midweek editor's own (one element per week,
// named by the week key) and the duty rota's (one entry per saved rota row).
#include "midweek/data/ChristianLifeMinistryEntry.h"
#include "midweek/import/core/ImportServices.h"
#include "midweek/import/core/ImportTypes.h"

#include <vector>

namespace tinyxml2 {
class XMLDocument;
class XMLElement;
}

// Every element a path of child names reaches from the parent, in document order. A step may end
// with a predicate "[@Attr='value']" that keeps the elements whose attribute has exactly that text.
std::vector<const tinyxml2::XMLElement*> SelectElements(const tinyxml2::XMLElement* parent, const CString& path);

// The roles ticked in the dialog fill the week from its element of the assignment history; a
// missing element keeps the role, an empty one clears it.
void ImportMidweekHistory(const std::vector<bool>& roles, const tinyxml2::XMLElement* weekElement,
                          CChristianLifeMinistryEntry& week);
void ImportWeekendHistory(const std::vector<bool>& roles, const tinyxml2::XMLElement* weekElement,
                          CChristianLifeMinistryEntry& week, const ImportServices& services);

// One away talk from the children named by the tags (timeTag null: the older form without a time).
AwayTalk ReadAwayTalk(const tinyxml2::XMLElement* parent, const char* speakerTag, const char* congregationTag,
                      const char* talkNumberTag, const char* dateTag, const char* timeTag,
                      const ImportServices& services);

// The ticked weeks from the midweek editor's assignment history (root "AssignmentHistory").
void ImportAssignmentHistory(const tinyxml2::XMLDocument& history, const ImportWeekList& weeks,
                             const std::vector<bool>& midweekRoles, const std::vector<bool>& weekendRoles,
                             const ImportServices& services, ImportReport& report);

// The duty rota's names of one saved row into the linked roles of one meeting (0 midweek,
// 1 weekend) of the week.
void ImportDutyAssignments(int meeting, const std::vector<AssignmentLink>& links, const tinyxml2::XMLElement* entry,
                           CChristianLifeMinistryEntry& week);
// The ticked weeks from the duty assignment history (root "DutyAssignmentHistory").
void ImportDutyHistory(const tinyxml2::XMLDocument& history, const ImportWeekList& weeks,
                       const std::vector<AssignmentLink>& midweekLinks,
                       const std::vector<AssignmentLink>& weekendLinks, const ImportServices& services,
                       ImportReport& report);
