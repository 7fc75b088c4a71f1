/*
 * Builds the text lists of the import dialog and the list of duty columns, mostly from string
 * table ids. Text and Texts load the strings, and WithLabels puts the three audio-visual labels in
 * front of them, after the date where a list has one. An entry's position in a role or link list
 * is its meaning, so a change of order or count here also changes what stored choices and links
 * refer to. The labels are passed in, so one call of LoadAudioVisualLabels can serve several
 * lists.
 */
#include "midweek/import/core/ImportTexts.h"

#include "midweek/data/MidweekLabels.h"
#include "platform/afx/StringTable.h"
#include "services/AssignmentTypeList.h"

namespace {

// Texts of the string table.
constexpr UINT IDS_DATE = 124;
constexpr UINT IDS_HOST = 4092;
constexpr UINT IDS_COHOST = 4093;
constexpr UINT IDS_ZOOM_ATTENDANT = 4134;
constexpr UINT IDS_CHAIRMAN = 314;
constexpr UINT IDS_COUNSELLOR = 524;
constexpr UINT IDS_COUNSELLOR1 = 5139;
constexpr UINT IDS_COUNSELLOR2 = 5140;
constexpr UINT IDS_OPENING_PRAYER = 5054;
constexpr UINT IDS_CONCLUDING_PRAYER = 5055;
constexpr UINT IDS_TREASURE1 = 5143;
constexpr UINT IDS_TREASURE2 = 5144;
constexpr UINT IDS_LIVING1 = 5145;
constexpr UINT IDS_LIVING2 = 5146;
constexpr UINT IDS_LIVING3 = 5163;
constexpr UINT IDS_CBS_CONDUCTOR = 5147;
constexpr UINT IDS_CBS_READER = 5148;
constexpr UINT IDS_OPENING_SONG = 39;
constexpr UINT IDS_MIDDLE_SONG = 38;
constexpr UINT IDS_CLOSING_SONG = 37;
constexpr UINT IDS_CONGREGATION = 854;
constexpr UINT IDS_SPEAKER = 388;
constexpr UINT IDS_THEME = 83;
constexpr UINT IDS_TALK_NUMBER = 6470;
constexpr UINT IDS_INTERPRETER = 4146;
constexpr UINT IDS_HOSPITALITY = 321;
constexpr UINT IDS_CONDUCTOR = 855;
constexpr UINT IDS_READER = 301;
constexpr UINT IDS_BIBLE_VERSES_READER = 7168;
constexpr UINT IDS_EXCHANGE_NOTES = 7172;
constexpr UINT IDS_MIDWEEK = 6624;
constexpr UINT IDS_WEEKEND = 6625;
constexpr UINT IDS_TEACHING = 46770;
constexpr UINT IDS_STUDENT_INFO = 46771;
constexpr UINT IDS_LIVING = 46772;
constexpr UINT IDS_HOME_TALK_INFO = 46773;
constexpr UINT IDS_AWAY_TALK_INFO = 46774;
constexpr UINT IDS_MISCELLANEOUS = 46775;

CString Text(UINT id)
{
    CString text;
    text.LoadString(id);
    return WithoutTrailingColon(text);
}

std::vector<CString> Texts(std::initializer_list<UINT> ids)
{
    std::vector<CString> texts;
    // An empty text is added like any other, so a missing translation does not shift the entries
    // after it.
    for (UINT id : ids)
        texts.push_back(Text(id));
    return texts;
}

// The date moves everything up by one: with it the host is at 1 and the rest starts at 4, without
// it the host is at 0 and the rest starts at 3.
std::vector<CString> WithLabels(const AudioVisualLabels& labels, std::vector<CString> rest, bool withDate)
{
    std::vector<CString> texts;
    if (withDate)
        texts.push_back(Text(IDS_DATE));
    texts.push_back(labels.host);
    texts.push_back(labels.coHost);
    texts.push_back(labels.zoomAttendant);
    texts.insert(texts.end(), rest.begin(), rest.end());
    return texts;
}

CString LabelOr(const CString& label, UINT fallback)
{
    // The colons go before the test for empty, so a label of nothing but ":" also gets the
    // fallback text.
    CString text = WithoutTrailingColon(label);
    return text.IsEmpty() ? Text(fallback) : text;
}

// The sixteen built-in duty columns in column order.
constexpr UINT kFixedDutyColumnIds[16] = {125, 126, 7, 8, 127, 145, 146, 147, 131, 148, 149, 134, 150, 151, 152, 138};

}  // namespace

CString WithoutTrailingColon(const CString& text)
{
    CString result = text;
    // Only colons at the very end are removed: "Host::" becomes "Host", but "Host: " with a space
    // after the colon stays as it is.
    result.TrimRight(u':');
    return result;
}

AudioVisualLabels LoadAudioVisualLabels()
{
    CChristianLifeMinistryLabels labels;
    // The three values follow the field order of the struct. They have the same type, so a swap
    // would compile and show the wrong words.
    return AudioVisualLabels{LabelOr(labels.GetHostLabel(), IDS_HOST), LabelOr(labels.GetCoHostLabel(), IDS_COHOST),
                             LabelOr(labels.GetZoomAttendantLabel(), IDS_ZOOM_ATTENDANT)};
}

std::vector<CString> GetMidweekRoleTexts(const AudioVisualLabels& labels)
{
    // Three labels and eleven texts make 14, the length ReadRoles insists on. With another count,
    // saved ticks would be dropped when they are read back.
    return WithLabels(labels,
                      Texts({IDS_CHAIRMAN, IDS_COUNSELLOR, IDS_OPENING_PRAYER, IDS_TREASURE1, IDS_TREASURE2,
                             IDS_TEACHING, IDS_STUDENT_INFO, IDS_LIVING, IDS_CBS_CONDUCTOR, IDS_CBS_READER,
                             IDS_CONCLUDING_PRAYER}),
                      false);
}

std::vector<CString> GetWeekendRoleTexts(const AudioVisualLabels& labels)
{
    // The home talk and the away talk are one role each, at positions 5 and 6, although each
    // stands for several details.
    return WithLabels(labels,
                      Texts({IDS_CHAIRMAN, IDS_OPENING_PRAYER, IDS_HOME_TALK_INFO, IDS_AWAY_TALK_INFO,
                             IDS_INTERPRETER, IDS_HOSPITALITY, IDS_MISCELLANEOUS, IDS_CONDUCTOR, IDS_READER,
                             IDS_BIBLE_VERSES_READER, IDS_CONCLUDING_PRAYER}),
                      false);
}

std::vector<CString> GetMidweekLinkRowTexts(const AudioVisualLabels& labels)
{
    // These eight rows have a numbering of their own: the CBS conductor is 5 here but 11 in the
    // midweek role list. Eight rows are stored as 16 bytes, so another row count makes
    // DecodeLinkGridState refuse what was saved before.
    return WithLabels(labels,
                      Texts({IDS_CHAIRMAN, IDS_OPENING_PRAYER, IDS_CBS_CONDUCTOR, IDS_CBS_READER,
                             IDS_CONCLUDING_PRAYER}),
                      false);
}

std::vector<CString> GetWeekendLinkRowTexts(const AudioVisualLabels& labels)
{
    // Twelve rows, stored as 24 bytes. The two talk roles are left out, so the interpreter is 5
    // here but 7 in the weekend role list.
    return WithLabels(labels,
                      Texts({IDS_CHAIRMAN, IDS_OPENING_PRAYER, IDS_INTERPRETER, IDS_HOSPITALITY, IDS_MISCELLANEOUS,
                             IDS_CONDUCTOR, IDS_READER, IDS_BIBLE_VERSES_READER, IDS_CONCLUDING_PRAYER}),
                      false);
}

std::vector<CString> GetMidweekFieldLinkTexts(const AudioVisualLabels& labels)
{
    // Sixteen entries with the date at 0. The roles are finer than in the role list: two
    // counsellors at 5 and 6, and three living parts at 10 to 12.
    return WithLabels(labels,
                      Texts({IDS_CHAIRMAN, IDS_COUNSELLOR1, IDS_COUNSELLOR2, IDS_OPENING_PRAYER, IDS_TREASURE1,
                             IDS_TREASURE2, IDS_LIVING1, IDS_LIVING2, IDS_LIVING3, IDS_CBS_CONDUCTOR, IDS_CBS_READER,
                             IDS_CONCLUDING_PRAYER}),
                      true);
}

std::vector<CString> GetWeekendFieldLinkTexts(const AudioVisualLabels& labels)
{
    // Twenty entries with the date at 0 and the songs at 4 to 6. The talk number is at 11; the
    // theme has no entry of its own.
    return WithLabels(labels,
                      Texts({IDS_OPENING_SONG, IDS_MIDDLE_SONG, IDS_CLOSING_SONG, IDS_CHAIRMAN, IDS_OPENING_PRAYER,
                             IDS_CONGREGATION, IDS_SPEAKER, IDS_TALK_NUMBER, IDS_INTERPRETER, IDS_HOSPITALITY,
                             IDS_MISCELLANEOUS, IDS_CONDUCTOR, IDS_READER, IDS_BIBLE_VERSES_READER,
                             IDS_CONCLUDING_PRAYER, IDS_EXCHANGE_NOTES}),
                      true);
}

std::vector<CString> GetMeetingTexts()
{
    // The order matches the meeting numbers of the duty import, 0 for midweek and 1 for weekend.
    return Texts({IDS_MIDWEEK, IDS_WEEKEND});
}

std::vector<CString> GetDutyRotaMeetingLinkTexts()
{
    const CString midweek = Text(IDS_MIDWEEK);
    const CString weekend = Text(IDS_WEEKEND);
    // Midweek takes positions 0 to 7 and weekend 8 to 16, so the weekend speaker is item 12. The
    // roles use the plain string table words, not the congregation's own labels.
    const std::pair<const CString*, UINT> links[] = {
        {&midweek, IDS_HOST},         {&midweek, IDS_COHOST},           {&midweek, IDS_ZOOM_ATTENDANT},
        {&midweek, IDS_CHAIRMAN},     {&midweek, IDS_OPENING_PRAYER},   {&midweek, IDS_CONCLUDING_PRAYER},
        {&midweek, IDS_CBS_CONDUCTOR}, {&midweek, IDS_CBS_READER},      {&weekend, IDS_HOST},
        {&weekend, IDS_COHOST},       {&weekend, IDS_ZOOM_ATTENDANT},   {&weekend, IDS_CHAIRMAN},
        {&weekend, IDS_SPEAKER},      {&weekend, IDS_THEME},            {&weekend, IDS_HOSPITALITY},
        {&weekend, IDS_CONDUCTOR},    {&weekend, IDS_READER},
    };
    // The position is the history item the link stands for, so a role keeps its place even when
    // the language pack leaves its text empty: it then reads in English.
    std::vector<CString> texts;
    for (const auto& [meeting, id] : links) {
        CString role = Text(id);
        if (role.IsEmpty()) {
            role.LoadString(&CStringTable::BuiltIn(), id);
            role = WithoutTrailingColon(role);
        }
        texts.push_back(*meeting + CString(u": ") + role);
    }
    return texts;
}

std::vector<DutyColumnRef> BuildDutyColumnList()
{
    std::vector<DutyColumnRef> columns;
    // The fixed columns are numbered from 1 to 16 and carry a string id in place of a name, which
    // DutyColumnName looks up when it is needed.
    for (int n = 0; n < 16; ++n)
        columns.push_back(DutyColumnRef{kFixedDutyColumnIds[n], CString(), n + 1, IndexTypeFixed});
    AssignmentTypeList types;
    BuildAssignmentTypeList(types, 0);
    for (const auto& type : types) {
        // The number alone does not identify a column, since these types bring their own numbers
        // beside the fixed 1 to 16. The index type tells the ranges apart and has to travel with
        // the number.
        if (type->builtIn)
            columns.push_back(DutyColumnRef{0, type->description, type->builtInIndex, IndexTypeCustomFixed});
        else
            columns.push_back(DutyColumnRef{0, type->description, type->id, IndexTypeCustom});
    }
    // The list is freed only after the loop has read the descriptions and numbers from its
    // entries.
    FreeAssignmentTypeList(types);
    return columns;
}

CString DutyColumnName(const DutyColumnRef& column)
{
    // A string id of 0 marks a column that brings its name as text, as the assignment types do.
    return column.nStringId != 0 ? Text(column.nStringId) : column.strName;
}
