/*
 * Turns the duty settings of a schedule type into text to paste into a custom report.
 * ScriptBuilderSettings::Read loads and limits the counts, BuildDutyList expands them into items,
 * MoveDutyItem reorders these, and BuildDutyXsl writes one table row for each checked item in list
 * order. Each item carries a packed kind and index, and the generated label and name lookups come
 * from that value, not from the item's text. The class names in the XSL and in BuildDutyCss must
 * match.
 */
#include "preview/core/ScriptBuilder.h"

#include "platform/afx/StringTable.h"
#include "services/HalvornApp.h"

#include <algorithm>

namespace {

// A custom assignment with this description counts as deleted and is left out by Read.
constexpr const char16_t* kDeleted = u"*** DELETED ***";

// String ids of the fixed duties by index 1 to 16.
constexpr UINT kFixedDutyStrings[17] = {0, 125, 126, 7, 8, 127, 145, 146, 147, 131, 148, 149, 134, 150, 151, 152, 138};

CString Line(int tabs, const CString& text)
{
    CString out;
    for (int i = 0; i < tabs; ++i)
        out += u"\t";
    out += text;
    out += u"\r\n";
    return out;
}

CString Formatted(const char16_t* format, int value)
{
    CString out;
    out.Format(format, value);
    return out;
}

// Writes the xsl:value-of that fetches a duty's label from LabelsInfo. Fixed duties share one
// running sequence, so the later groups subtract their offset: index 8 becomes Mike 2 (8 - 6) and
// index 13 becomes Attendant 1 (13 - 12). A custom duty keeps its own number.
CString LabelLine(DWORD data)
{
    const int index = DutyIndex(data);
    const char16_t* name = u"Custom";
    int number = index;
    if (DutyKind(data) == kDutyKindFixed) {
        if (index >= 1 && index <= 4) {
            name = u"Sound";
        } else if (index == 5) {
            name = u"Platform";
            // A negative number marks a label that exists once, so its path is written without an
            // Index predicate.
            number = -1;
        } else if (index == 6) {
            name = u"Microphone";
            number = -1;
        } else if (index >= 7 && index <= 12) {
            name = u"Mike";
            number = index - 6;
        } else {
            name = u"Attendant";
            number = index - 12;
        }
    }
    CString out;
    if (number < 0)
        out.Format(u"<xsl:value-of select=\"$LabelsInfo/Labels/%s\"/>", name);
    else
        out.Format(u"<xsl:value-of select=\"$LabelsInfo/Labels/%s[@Index='%d']\"/>", name, number);
    return out;
}

}  // namespace

ScriptBuilderSettings ScriptBuilderSettings::Read(int scheduleType)
{
    ScriptBuilderSettings s;
    CHalvornApp* app = AfxGetHalvornApp();
    if (app == nullptr)
        return s;
    CString section(u"Options");
    if (scheduleType != 0) {
        CString format;
        format.LoadString(&CStringTable::BuiltIn(), 229);
        section.Format(format, scheduleType, u"Options");
    }
    s.reportMode = app->GetProfileInt(section, u"ReportMode", 0);
    // The fallback serves a missing value and the replacement an out-of-range one, and they may
    // differ: a missing NumMikeUsers gives 2, but a stored 7 gives 1. The upper limits keep the
    // indexes of BuildDutyList within kFixedDutyStrings.
    const auto ranged = [&](const char16_t* key, int fallback, int high, int replacement) {
        const int v = app->GetProfileInt(section, key, fallback);
        return v < 0 || v > high ? replacement : v;
    };
    s.numSound = ranged(u"NumSoundUsers", 1, 4, 1);
    s.numMike = ranged(u"NumMikeUsers", 2, 6, 1);
    s.numAttendant = ranged(u"NumAttendantUsers", 1, 4, 0);
    s.excludePlatform = app->GetProfileInt(section, u"ExcludePlatformColumn", 0) != 0;
    s.excludePlatformMike = app->GetProfileInt(section, u"ExcludePlatformMikeColumn", 0) != 0;
    const int customs = app->GetProfileInt(u"", u"NumCustomAssignments", 0);
    // The number must fit the 16-bit index half of the item data, so nothing above 65535 is read.
    for (int i = 0; i < customs && i <= 0xFFFF; ++i) {
        CString key;
        key.Format(u"Brothers Custom%d", i);
        const CString description = app->GetProfileString(key, u"Description", Formatted(u"Custom%d", i));
        // Numbers are not closed up after a deletion: with Custom1 deleted out of three, the list
        // holds 0 and 2, which keeps the numbers matching their profile keys.
        if (description != CString(kDeleted))
            s.customs.emplace_back(i, description);
    }
    return s;
}

std::vector<CString> DutyHistoryModes(const ScriptBuilderSettings& settings)
{
    if (settings.reportMode == 1)
        return {CString(u"Weekly")};
    return {CString(u"Midweek"), CString(u"Weekend")};
}

// Fixed duties have set index ranges whatever the counts: sound 1 to 4, platform 5, its microphone
// 6, microphones 7 to 12, attendants 13 to 16. The default settings therefore give 1, 5, 6, 7, 8,
// 13, with gaps instead of renumbering.
std::vector<DutyItem> BuildDutyList(const ScriptBuilderSettings& settings)
{
    std::vector<DutyItem> items;
    const auto fixed = [&items](int index) {
        CString text;
        text.LoadString(kFixedDutyStrings[index]);
        items.push_back({MakeDutyItemData(kDutyKindFixed, static_cast<WORD>(index)), text, true});
    };
    for (int i = 1; i <= settings.numSound; ++i)
        fixed(i);
    if (!settings.excludePlatform)
        fixed(5);
    if (!settings.excludePlatformMike)
        fixed(6);
    for (int i = 1; i <= settings.numMike; ++i)
        fixed(6 + i);
    for (int i = 1; i <= settings.numAttendant; ++i)
        fixed(12 + i);
    for (const auto& [number, description] : settings.customs)
        items.push_back({MakeDutyItemData(kDutyKindCustom, static_cast<WORD>(number)), description, true});
    return items;
}

// Only the sign of delta counts: a delta of 5 still moves the item one place.
int MoveDutyItem(std::vector<DutyItem>& items, int index, int delta)
{
    if (index < 0 || index >= static_cast<int>(items.size()) || delta == 0)
        return -1;
    const int target = delta > 0 ? index + 1 : index - 1;
    if (target < 0 || target >= static_cast<int>(items.size()))
        return -1;
    // The copy is taken before the erase destroys the original. Target needs no correction
    // afterwards in either direction: moving A down in A, B, C leaves B, C, and inserting at 1
    // gives B, A, C.
    const DutyItem item = items[index];
    items.erase(items.begin() + index);
    items.insert(items.begin() + target, item);
    return target;
}

CString BuildDutyXsl(const std::vector<DutyItem>& items, const CString& mode, const CString& heading)
{
    // The hlvn prefix used in the paths below must be bound on the stylesheet node, which is why
    // the fragment hands out this declaration first.
    CString ns;
    ns.Format(u"xmlns:hlvn=\"%s\"", kDutyHistoryNamespace);
    CString modeLine;
    // Ends the select attribute that the output line before it opens, so the two must stay
    // together.
    modeLine.Format(u"/hlvn:DutyAssignmentEntry[@Week=$Week and @Mode='%s']/hlvn:Assignment\"/>", mode);
    CString headingLine;
    headingLine.Format(u"<xsl:text>%s</xsl:text>", heading);

    CString x;
    x += Line(0, u"<!-- Add this to the xsl:stylesheet node right at the top -->");
    x += Line(0, ns);
    x += Line(0, u"");
    x += Line(0, u"<!-- This goes towards the top of the script, just after the xsl:output node -->");
    x += Line(0, u"<xsl:variable name=\"DutyHistory\" select=\"document('DutyAssignHistory.XML')\"/>");
    x += Line(0, u"<xsl:variable name=\"LabelsInfo\" select=\"document('LabelsInfo.XML')\"/>");
    x += Line(0, u"");
    x += Line(0, u"<!-- This is how you call the template to display the Duty assignments -->");
    x += Line(0, u"<xsl:call-template name=\"DutyAssignments\"/>");
    x += Line(0, u"");
    x += Line(0, u"<!-- Duty assignment template -->");
    x += Line(0, u"<xsl:template name=\"DutyAssignments\">");
    x += Line(1, u"<xsl:variable name=\"Week\" select=\"Date/@ThisWeek\"/>");
    x += Line(1, u"<xsl:variable name=\"duty-assignments\"");
    x += Line(2, u"select=\"$DutyHistory/hlvn:DutyAssignmentHistory/hlvn:DutyAssignments");
    x += Line(3, modeLine);
    x += Line(2, u"<table class=\"tableDUTY\">");
    x += Line(2, u"<!-- Row: Heading -->");
    x += Line(2, u"<tr>");
    x += Line(3, u"<td class=\"cellDutyHeading\" colspan=\"2\">");
    x += Line(4, u"<div class=\"textDutyHeading\">");
    x += Line(5, headingLine);
    x += Line(4, u"</div>");
    x += Line(3, u"</td>");
    x += Line(2, u"</tr>");
    for (const DutyItem& item : items) {
        if (!item.checked)
            continue;
        CString value;
        // Both attributes are needed, since a fixed and a custom duty can have the same index.
        value.Format(u"<xsl:value-of select=\"$duty-assignments[@Index='%d' and @IndexType='%s']\"/>",
                     static_cast<int>(DutyIndex(item.data)),
                     DutyKind(item.data) == kDutyKindCustom ? u"Custom" : u"Fixed");
        x += Line(2, u"<tr>");
        x += Line(3, u"<td class=\"cellDutyLabel\">");
        x += Line(4, LabelLine(item.data));
        x += Line(3, u"</td>");
        x += Line(3, u"<td class=\"cellDutyName\">");
        x += Line(4, value);
        x += Line(3, u"</td>");
        x += Line(2, u"</tr>");
    }
    x += Line(1, u"</table>");
    x += Line(0, u"</xsl:template>");
    return x;
}

CString BuildDutyCss()
{
    static const std::pair<int, const char16_t*> kLines[] = {
        {0, u"/* Copy these styles to your CSS file */"},
        {0, u".tableDUTY {"}, {1, u"margin-bottom: 2mm;"}, {0, u"}"}, {0, u""},
        {0, u".cellDutyLabel {"}, {1, u"border-right-style: none;"}, {1, u"font-size: 10pt;"},
        {1, u"font-weight: normal;"}, {0, u"}"}, {0, u""},
        {0, u".cellDutyName {"}, {1, u"font-size: 10pt;"}, {1, u"font-weight: normal;"}, {0, u"}"}, {0, u""},
        {0, u".cellDutyHeading {"}, {1, u"padding-left: 1mm;"}, {0, u"}"}, {0, u""},
        {0, u".textDutyHeading {"}, {1, u"padding: 1mm;"}, {1, u"color: #fff;"}, {1, u"background-color: #FD00FF;"},
        {1, u"width: 90mm;"}, {1, u"font-size: 12pt;"}, {1, u"font-weight: 700;"}, {1, u"text-transform: uppercase;"},
        {1, u"vertical-align: middle;"}, {0, u"}"},
    };
    CString css;
    for (const auto& [tabs, text] : kLines)
        css += Line(tabs, text);
    return css;
}
