/*
 * Keeps the dialog's choices in the profile and translates the link grid rows to and from their
 * stored bytes. A row's link is stored as a position in the list of names, not as text, so
 * encoding and decoding need the same names in the same order. CollectLinkGrid turns the rows into
 * the links an import works with.
 */
#include "midweek/import/core/ImportSettings.h"

#include "midweek/import/core/FieldMapping.h"
#include "services/HalvornApp.h"
#include "services/Helpers.h"

namespace {

const CString kSection(u"RORORavovu");
const CString kMode(u"ImportHistory_Mode");
const CString kMidweekRoles(u"ImportHistory_MWB_Midweek");
const CString kWeekendRoles(u"ImportHistory_MWB_Weekend");
const CString kMidweekLinks(u"ImportHistory_TMBL_Midweek");
const CString kWeekendLinks(u"ImportHistory_TMBL_Weekend");

std::vector<bool> ReadRoles(const CString& entry)
{
    const std::vector<BYTE> bytes = GetProfileBinaryVector(kSection, entry);
    std::vector<bool> roles;
    if (bytes.size() != 14)
        return roles;
    // A byte other than 0 counts as ticked, although RoleBytes writes only 0 and 1.
    for (BYTE b : bytes)
        roles.push_back(b != 0);
    return roles;
}

std::vector<BYTE> RoleBytes(const std::vector<bool>& roles)
{
    std::vector<BYTE> bytes;
    for (bool ticked : roles)
        bytes.push_back(ticked ? 1 : 0);
    return bytes;
}

}  // namespace

ImportChoices LoadImportSettings()
{
    ImportChoices choices;
    if (CHalvornApp* app = AfxGetHalvornApp())
        choices.mode = app->GetProfileInt(kSection, kMode, kImportMeetingEditor);
    // The stored number may lie outside the known sources, for example -1 or kImportSourceCount
    // itself; it then falls back to the default source.
    if (choices.mode < 0 || choices.mode >= kImportSourceCount)
        choices.mode = kImportMeetingEditor;
    choices.midweekRoles = ReadRoles(kMidweekRoles);
    choices.weekendRoles = ReadRoles(kWeekendRoles);
    // The link bytes are passed on unchecked, because their right length depends on the number of
    // grid rows, which only DecodeLinkGridState knows.
    choices.midweekLinks = GetProfileBinaryVector(kSection, kMidweekLinks);
    choices.weekendLinks = GetProfileBinaryVector(kSection, kWeekendLinks);
    return choices;
}

void SaveImportSettings(const ImportChoices& choices, bool fromMidweekEditor)
{
    if (!fromMidweekEditor)
        return;
    if (CHalvornApp* app = AfxGetHalvornApp())
        app->WriteProfileInt(kSection, kMode, choices.mode);
    WriteProfileBinaryVector(kSection, kMidweekRoles, RoleBytes(choices.midweekRoles));
    WriteProfileBinaryVector(kSection, kWeekendRoles, RoleBytes(choices.weekendRoles));
    WriteProfileBinaryVector(kSection, kMidweekLinks, choices.midweekLinks);
    WriteProfileBinaryVector(kSection, kWeekendLinks, choices.weekendLinks);
}

std::vector<BYTE> EncodeLinkGridState(const std::vector<LinkRowState>& rows, const std::vector<CString>& names)
{
    std::vector<BYTE> bytes;
    for (const LinkRowState& row : rows) {
        // 255 is kept for "none", so only values from 0 to 254 are stored as they are. Image 2
        // with a link at position 5 becomes the bytes 2, 5; with an empty link it becomes 2, 255.
        bytes.push_back(row.image >= 0 && row.image < 255 ? static_cast<BYTE>(row.image) : 255);
        const int position = row.link.IsEmpty() ? -1 : FindTextNoCase(names, row.link);
        bytes.push_back(position >= 0 && position < 255 ? static_cast<BYTE>(position) : 255);
    }
    return bytes;
}

bool DecodeLinkGridState(const std::vector<BYTE>& bytes, const std::vector<CString>& names,
                         std::vector<LinkRowState>& rows)
{
    if (rows.empty() || bytes.size() != 2 * rows.size())
        return false;
    for (std::size_t r = 0; r < rows.size(); ++r) {
        // The image is taken over without a range check. A stored 255 therefore comes back as 255,
        // and CollectLinkGrid leaves that row out because it accepts only 2.
        rows[r].image = bytes[2 * r];
        const BYTE position = bytes[2 * r + 1];
        if (position < names.size())
            rows[r].link = names[position];
    }
    return true;
}

std::vector<AssignmentLink> CollectLinkGrid(const std::vector<LinkRowState>& rows,
                                            const std::vector<DutyColumnRef>& columns,
                                            const std::vector<CString>& names)
{
    std::vector<AssignmentLink> links;
    for (std::size_t r = 0; r < rows.size(); ++r) {
        if (rows[r].image != 2)
            continue;
        // The position found in the names is used as an index into the columns, so both lists must
        // have the same order.
        const int position = FindTextNoCase(names, rows[r].link);
        if (position < 0 || static_cast<std::size_t>(position) >= columns.size())
            continue;
        const DutyColumnRef& column = columns[static_cast<std::size_t>(position)];
        // The link carries the row's own index, counted over excluded rows too: when only rows 0
        // and 2 are included, the links carry 0 and 2.
        links.push_back(AssignmentLink{static_cast<int>(r), column.nIndex, column.nIndexType});
    }
    return links;
}
