#include "toolslib/ToolsHistoryIndex.h"

#include "toolslib/ToolsXml.h"

#include "platform/xml/XmlLimits.h"

#include <libxml/SAX2.h>
#include <libxml/parser.h>
#include <tinyxml2.h>

#include <QStringDecoder>

#include <algorithm>
#include <climits>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <unordered_map>

using tinyxml2::XMLElement;

namespace ToolsLib {

namespace HistoryRead {

// "W20240304" -> 2024-03-04; a null date for anything else.
COleDateTime WeekDateFromName(const char* name)
{
    COleDateTime result;
    result.SetStatus(COleDateTime::null);
    if (!name || name[0] != 'W' || std::strlen(name) != 9) {
        return result;
    }
    int digits[8];
    for (int i = 0; i < 8; ++i) {
        if (name[i + 1] < '0' || name[i + 1] > '9') {
            return result;
        }
        digits[i] = name[i + 1] - '0';
    }
    const int year = digits[0] * 1000 + digits[1] * 100 + digits[2] * 10 + digits[3];
    const int month = digits[4] * 10 + digits[5];
    const int day = digits[6] * 10 + digits[7];
    return year > 0 && QDate::isValid(year, month, day) ? COleDateTime(year, month, day, 0, 0, 0) : result;
}


// A week of the program's history holds up to about sixty lines (roles, items, students, weekend).
constexpr size_t kLinesPerWeek = 64;
// Bytes of the program's history per line, to size the block of lines before the stream.
constexpr size_t kBytesPerLine = 96;
constexpr uint32_t kNoNode = UINT32_MAX;

// A distinct text of the file and, once it has named a line, its place among the names. A history
// repeats a few hundred names and labels tens of thousands of times: each distinct text is decoded
// once and shared by every line that holds it.
struct SharedText
{
    QString text;
    const char* utf8 = nullptr; // the key in the table, which keeps it in place
    size_t nameSlot = SIZE_MAX;
};

struct TextHash
{
    using is_transparent = void;
    size_t operator()(std::string_view text) const { return std::hash<std::string_view>()(text); }
};

// One week element with what the reader asks of its elements: names, attributes, and the text of
// an element whose first child, comments passed over, is a text (as tinyxml2's GetText gives it).
// The stream and the document reader both fill it.
class WeekTree
{
public:
    struct Node
    {
        const char* name = nullptr;
        SharedText* text = nullptr;
        uint32_t firstChild = kNoNode, lastChild = kNoNode, nextSibling = kNoNode;
        uint32_t firstAttribute = 0, attributeCount = 0;
        bool hasChild = false;       // a first child other than a comment has been seen
        bool commentFirst = false;   // the first child is a comment (IntText then reads no number)
    };

    void Clear()
    {
        m_nodes.clear();
        m_attributes.clear();
        m_values.clear();
        m_line = 0;
    }
    // The line of the week element, for a message about its values.
    void SetLine(int line) { m_line = line; }
    int Line() const { return m_line; }
    // The new element's index; the week element is the first one, with kNoNode as its parent.
    uint32_t Add(uint32_t parent, const char* name)
    {
        const auto index = static_cast<uint32_t>(m_nodes.size());
        Node node;
        node.name = name;
        node.firstAttribute = static_cast<uint32_t>(m_attributes.size());
        m_nodes.push_back(node);
        if (parent != kNoNode) {
            Node& p = m_nodes[parent];
            if (p.lastChild == kNoNode) {
                p.firstChild = index;
            } else {
                m_nodes[p.lastChild].nextSibling = index;
            }
            p.lastChild = index;
            p.hasChild = true;
        }
        return index;
    }
    // Attributes are added to the element added last.
    void AddAttribute(const char* name, const char* value, size_t length)
    {
        m_attributes.push_back({name, m_values.size()});
        m_values.append(value, length);
        m_values.push_back('\0');
        ++m_nodes.back().attributeCount;
    }
    Node& At(uint32_t index) { return m_nodes[index]; }
    const Node& At(uint32_t index) const { return m_nodes[index]; }

    const Node* Week() const { return m_nodes.empty() ? nullptr : &m_nodes.front(); }
    // The first child element of the name (any name for null), and the next sibling of the name.
    const Node* Child(const Node* parent, const char* name = nullptr) const
    {
        return parent ? Match(parent->firstChild, name) : nullptr;
    }
    const Node* Next(const Node* node, const char* name = nullptr) const { return Match(node->nextSibling, name); }
    const char* Attribute(const Node* node, const char* name) const
    {
        for (uint32_t i = node->firstAttribute; i < node->firstAttribute + node->attributeCount; ++i) {
            if (std::strcmp(m_attributes[i].name, name) == 0) {
                return m_values.data() + m_attributes[i].value;
            }
        }
        return nullptr;
    }

private:
    const Node* Match(uint32_t index, const char* name) const
    {
        for (; index != kNoNode; index = m_nodes[index].nextSibling) {
            if (!name || std::strcmp(m_nodes[index].name, name) == 0) {
                return &m_nodes[index];
            }
        }
        return nullptr;
    }

    struct Attr
    {
        const char* name;
        size_t value; // into m_values, which grows while the week is read
    };
    std::vector<Node> m_nodes;
    int m_line = 0;
    std::vector<Attr> m_attributes;
    std::string m_values;
};
// The numbers of the history read as every reader of the file reads them: a whole decimal number,
// blanks around it allowed; nothing else ("0x12", "12x", "") is taken for a number. The plain decimal
// numbers of the program's files are read here without a conversion, which was a tenth of the reading.
bool ToInt(const char* text, int* value)
{
    const bool negative = text[0] == '-';
    const char* digits = text + (negative ? 1 : 0);
    // Ten digits are looked at to tell a longer number; nine always fit.
    long long v = 0;
    int count = 0;
    for (; count < 10 && digits[count] >= '0' && digits[count] <= '9'; ++count) {
        v = v * 10 + (digits[count] - '0');
    }
    if (count >= 1 && count <= 9 && digits[count] == '\0') {
        *value = static_cast<int>(negative ? -v : v);
        return true;
    }
    bool ok = false;
    const qlonglong whole = QByteArray(text).trimmed().toLongLong(&ok, 10);
    if (!ok || whole < INT_MIN || whole > INT_MAX) {
        return false;
    }
    *value = static_cast<int>(whole);
    return true;
}

int IntValue(const char* text, int fallback)
{
    int value = fallback;
    if (text) {
        ToInt(text, &value);
    }
    return value;
}

// The first value of the week that does not read, in words that name it; empty when all read. Such
// a week is left out of the index whole: a guess would list a part that was not held ("Included" of
// "no"), or another talk or study point than the file holds.
CString UnreadableValue(const WeekTree& tree)
{
    using Node = WeekTree::Node;
    const Node* w = tree.Week();
    const auto unreadable = [&](const char* text, const char* name, const Node* in, const char* expected) {
        const QString element = in == w ? QStringLiteral("<%1>").arg(QString::fromUtf8(w->name))
                                        : QStringLiteral("<%1> of <%2>").arg(QString::fromUtf8(in->name),
                                                                              QString::fromUtf8(w->name));
        return CString(QStringLiteral("the value \"%1\" of %2 in %3 on line %4 is not %5")
                           .arg(QString::fromUtf8(text).left(40), QString::fromUtf8(name), element)
                           .arg(tree.Line())
                           .arg(QString::fromUtf8(expected)));
    };
    bool flag = false;
    int number = 0;
    if (const char* text = tree.Attribute(w, "MidweekMeeting"); text && !Xml::ParseBool(text, flag)) {
        return unreadable(text, "MidweekMeeting", w, "true or false");
    }
    if (const Node* students = tree.Child(w, "StudentItems")) {
        for (const Node* it = tree.Child(students, "Item"); it; it = tree.Next(it, "Item")) {
            if (const char* text = tree.Attribute(it, "Included"); text && !Xml::ParseBool(text, flag)) {
                return unreadable(text, "Included", it, "true or false");
            }
            const Node* n = tree.Child(it, "Name");
            if (const char* text = n ? tree.Attribute(n, "Counsel") : nullptr; text && !ToInt(text, &number)) {
                return unreadable(text, "Counsel", n, "a whole number");
            }
        }
    }
    for (const char* teaching : {"Teaching", "Teaching2"}) {
        const Node* t = tree.Child(w, teaching);
        for (const Node* n = t ? tree.Child(t, "Name") : nullptr; n; n = tree.Next(n, "Name")) {
            if (const char* text = tree.Attribute(n, "Class"); text && !ToInt(text, &number)) {
                return unreadable(text, "Class", n, "a whole number");
            }
        }
    }
    if (const Node* pt = tree.Child(w, "PublicTalkInfo")) {
        const Node* talk = tree.Child(pt, "PublicTalkNumber");
        const char* text = talk && !talk->commentFirst && talk->text ? talk->text->utf8 : nullptr;
        if (text && !ToInt(text, &number)) {
            return unreadable(text, "the text", talk, "a whole number");
        }
        const Node* away = tree.Child(pt, "AwayTalks");
        for (const Node* a = away ? tree.Child(away, "AwayTalk") : nullptr; a; a = tree.Next(a, "AwayTalk")) {
            const Node* n = tree.Child(a, "TalkNumber");
            if (const char* value = n && n->text ? n->text->utf8 : nullptr; value && !ToInt(value, &number)) {
                return unreadable(value, "the text", n, "a whole number");
            }
        }
    }
    return {};
}

bool IsHistoryRoot(const char* name)
{
    // The installed empty default carries the short root name.
    return std::strcmp(name, "AssignmentHistory") == 0 || std::strcmp(name, "AssignHistory") == 0;
}

const char* const kNotAHistory = "not an assignment history (the root element is not \"AssignmentHistory\")";

} // namespace HistoryRead

class CHistoryIndex::Reader
{
public:
    using SharedText = HistoryRead::SharedText;
    using WeekTree = HistoryRead::WeekTree;
    using Node = WeekTree::Node;

    explicit Reader(CHistoryIndex& index) : m_index(index) {}

    // The shared text of a UTF-8 text; null for an empty one.
    SharedText* Intern(std::string_view utf8)
    {
        if (utf8.empty()) {
            return nullptr;
        }
        auto it = m_texts.find(utf8);
        if (it == m_texts.end()) {
            it = m_texts.emplace(std::string(utf8), SharedText()).first;
            // As Xml::Text reads it: a name beginning with U+FEFF is another name than the one without,
            // as the rename, which compares bytes, takes it (QString::fromUtf8 would drop it).
            QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::ConvertInitialBom);
            it->second.text = decoder(QByteArrayView(utf8.data(), static_cast<qsizetype>(utf8.size())));
            it->second.utf8 = it->first.c_str();
        }
        return &it->second;
    }
    // The element and everything under it, as the stream gathers a week.
    void AddElement(WeekTree& tree, uint32_t parent, const tinyxml2::XMLElement* e);
    void Week(const WeekTree& tree, const COleDateTime& date);
    void Finish();
    // The weeks left out, each named by the value that does not read.
    std::vector<CString>& Unreadable() { return m_unreadable; }

private:
    static const QString& Shared(const SharedText* text)
    {
        static const QString empty;
        return text ? text->text : empty;
    }
    static const char* Utf8(const SharedText* text) { return text ? text->utf8 : nullptr; }
    static const QString& ChildText(const WeekTree& tree, const Node* parent, const char* name)
    {
        const Node* child = tree.Child(parent, name);
        return Shared(child ? child->text : nullptr);
    }
    // The label of a line that names its element ("Chairman", "AwayTalk"): converted once.
    const CString& Label(const char* element)
    {
        const auto [it, added] = m_labels.try_emplace(element);
        if (added) {
            it->second = CString(element);
        }
        return it->second;
    }
    void AddLine(CHistoryIndex::Week& week, SharedText* name, const CString& assignment, const COleDateTime& date,
                 int number, int midweekBits, int weekendBits);

    CHistoryIndex& m_index;
    bool m_bWeekend = false; // the lines being added belong to the weekend meeting
    std::vector<CString> m_unreadable;
    std::unordered_map<std::string, SharedText, HistoryRead::TextHash, std::equal_to<>> m_texts;
    std::unordered_map<const char*, CString> m_labels; // keyed by the literal's address
    std::vector<std::pair<QString, std::vector<size_t>>> m_names;
};

void CHistoryIndex::Reader::AddLine(CHistoryIndex::Week& week, SharedText* name, const CString& assignment,
                                    const COleDateTime& date, int number, int midweekBits, int weekendBits)
{
    if (!name) {
        return;
    }
    if (name->nameSlot == SIZE_MAX) {
        name->nameSlot = m_names.size();
        m_names.emplace_back(name->text, std::vector<size_t>());
    }
    auto& [text, lines] = m_names[name->nameSlot];
    std::vector<Line>& all = *m_index.m_lines;
    const size_t index = all.size();
    all.push_back({CString(text), HistoryItem(assignment, date, number), midweekBits, weekendBits, m_bWeekend});
    week.lines.push_back(index);
    lines.push_back(index);
}

void CHistoryIndex::Reader::Finish()
{
    m_index.m_byName.reserve(static_cast<qsizetype>(m_names.size()));
    for (auto& [name, lines] : m_names) {
        m_index.m_byName.insert(name, std::move(lines));
    }
}

void CHistoryIndex::Reader::Week(const WeekTree& tree, const COleDateTime& date)
{
    using namespace HistoryBits;
    using namespace HistoryRead;
    const Node* w = tree.Week();
    if (CString unreadable = UnreadableValue(tree); !unreadable.IsEmpty()) {
        m_unreadable.push_back(std::move(unreadable));
        return;
    }
    CHistoryIndex::Week& week = m_index.m_weeks[date.ToQDate().toJulianDay()];
    week.date = date;
    week.lines.reserve(kLinesPerWeek);
    m_bWeekend = false;
    bool midweek = false;
    if (const char* flag = tree.Attribute(w, "MidweekMeeting")) {
        Xml::ParseBool(flag, midweek);
    }
    if (midweek) {
        auto item = std::make_shared<WeekHistoryItem>();
        item->SetDate(date);
        static const struct { const char* element; WeekHistoryItem::Role role; int bits; } simple[] = {
            {"Chairman", WeekHistoryItem::Chairman, MidweekChairman},
            {"AuxCounsellor1", WeekHistoryItem::Counsellor1, 0},
            {"AuxCounsellor2", WeekHistoryItem::Counsellor2, 0},
            {"PrayerOpen", WeekHistoryItem::OpeningPrayer, MidweekPrayer},
            {"CBSConductor", WeekHistoryItem::CBSConductor, MidweekCBSConductor},
            {"CBSReader", WeekHistoryItem::CBSReader, MidweekCBSReader},
            {"PrayerClose", WeekHistoryItem::ConcludingPrayer, MidweekPrayer},
            {"VideoConferenceHost", WeekHistoryItem::VideoConferenceHost, MidweekHost},
            {"VideoConferenceCohost", WeekHistoryItem::VideoConferenceCohost, MidweekCohost},
            {"ZoomAttendant", WeekHistoryItem::ZoomAttendant, MidweekZoom},
        };
        for (const auto& s : simple) {
            const Node* e = tree.Child(w, s.element);
            SharedText* name = e ? e->text : nullptr;
            item->SetName(s.role, CString(Shared(name)));
            AddLine(week, name, Label(s.element), date, 0, s.bits, 0);
        }
        // Items 0..5 are Treasures 1, Treasures 2 (gems), the third programme item, Living 1..3.
        if (const Node* items = tree.Child(w, "Items")) {
            int i = 0;
            for (const Node* it = tree.Child(items); it; it = tree.Next(it), ++i) {
                const Node* n = tree.Child(it, "Name");
                SharedText* name = n ? n->text : nullptr;
                static const WeekHistoryItem::Role roles[] = {
                    WeekHistoryItem::Treasure1, WeekHistoryItem::Treasure2, WeekHistoryItem::RoleCount,
                    WeekHistoryItem::Living1,   WeekHistoryItem::Living2,   WeekHistoryItem::Living3};
                static const int bits[] = {MidweekTreasures, MidweekGems, 0, MidweekLiving, MidweekLiving,
                                           MidweekLiving};
                if (i < 6) {
                    item->SetName(roles[i], CString(Shared(name)));
                }
                if (!name) {
                    continue;
                }
                CString label(ChildText(tree, it, "Theme"));
                if (label.IsEmpty()) {
                    label = CString(QStringLiteral("Item %1").arg(i + 1));
                }
                AddLine(week, name, label, date, i + 1, i < 6 ? bits[i] : 0, 0);
            }
        }
        for (const char* teaching : {"Teaching", "Teaching2"}) {
            const Node* t = tree.Child(w, teaching);
            for (const Node* n = t ? tree.Child(t, "Name") : nullptr; n; n = tree.Next(n, "Name")) {
                int cls = -1;
                const char* value = tree.Attribute(n, "Class");
                if (!value || !ToInt(value, &cls) || cls < 0 || cls > 2) {
                    continue;
                }
                if (std::strcmp(teaching, "Teaching") == 0) {
                    item->SetName(static_cast<WeekHistoryItem::Role>(WeekHistoryItem::TeachingMain + cls),
                                  CString(Shared(n->text)));
                }
                AddLine(week, n->text, Label(teaching), date, cls, 0, 0);
                const CString name(Shared(n->text));
                if (!name.IsEmpty()) {
                    week.discussions.push_back(std::make_shared<MidweekHistoryItem>(name, date, cls));
                }
            }
        }
        if (const Node* students = tree.Child(w, "StudentItems")) {
            for (const Node* it = tree.Child(students, "Item"); it; it = tree.Next(it, "Item")) {
                bool included = true;
                if (const char* flag = tree.Attribute(it, "Included")) {
                    Xml::ParseBool(flag, included);
                }
                if (!included) {
                    continue;
                }
                const Node* n = tree.Child(it, "Name");
                SharedText* name = n ? n->text : nullptr;
                if (!name) {
                    continue;
                }
                int counsel = IntValue(tree.Attribute(n, "Counsel"), 0);
                if (counsel < 0 || counsel > 51) {
                    counsel = 0;
                }
                AddLine(week, name, CString(ChildText(tree, it, "Type")), date, counsel, 0, 0);
            }
        }
        for (const Node* demos = tree.Child(w, "DemoItems"); demos; demos = tree.Next(demos, "DemoItems")) {
            for (const Node* d = tree.Child(demos, "Demo"); d; d = tree.Next(d, "Demo")) {
                for (const Node* p = tree.Child(d, "Participant"); p; p = tree.Next(p, "Participant")) {
                    const Node* n = tree.Child(p, "Name");
                    AddLine(week, n ? n->text : nullptr, CString(ChildText(tree, p, "Type")), date, 0, MidweekLiving, 0);
                }
            }
        }
        week.midweek = std::move(item);
    }
    if (const Node* pt = tree.Child(w, "PublicTalkInfo")) {
        m_bWeekend = true;
        const Node* meetingDate = tree.Child(pt, "MeetingDate");
        COleDateTime meeting = Xml::ParseDate(meetingDate ? Utf8(meetingDate->text) : nullptr);
        if (meeting.GetStatus() != COleDateTime::valid) {
            meeting = date;
        }
        const Node* number = tree.Child(pt, "PublicTalkNumber");
        const int talk = IntValue(number && !number->commentFirst ? Utf8(number->text) : nullptr, 0);
        const struct { const char* element; int bits; int number; } roles[] = {
            {"PublicTalkChairman", WeekendChairman, 0},
            {"PrayerOpen", WeekendPrayer, 0},
            {"PrayerClose", WeekendPrayer, 0},
            {"VideoConferenceHost", WeekendHost, 0},
            {"VideoConferenceCohost", WeekendCohost, 0},
            {"ZoomAttendant", WeekendZoom, 0},
            {"PublicTalkSpeaker", 0, talk},
            {"PublicTalkSpeaker2", 0, talk},
            {"PublicTalkHospitality", WeekendHospitality, 0},
            {"WatchtowerConductor", WeekendWTConductor, 0},
            {"WatchtowerReader", WeekendWTReader, 0},
            {"BibleVersesReader", WeekendBibleVersesReader, 0},
            {"Interpreter", WeekendInterpreter, 0},
            {"Misc", WeekendMisc, 0},
        };
        auto item = std::make_shared<WeekendHistoryItem>();
        item->SetDate(meeting);
        static const struct { const char* element; WeekendHistoryItem::Role role; } itemRoles[] = {
            {"PublicTalkChairman", WeekendHistoryItem::Chairman},
            {"VideoConferenceHost", WeekendHistoryItem::VideoConferenceHost},
            {"VideoConferenceCohost", WeekendHistoryItem::VideoConferenceCohost},
            {"ZoomAttendant", WeekendHistoryItem::ZoomAttendant},
            {"Interpreter", WeekendHistoryItem::Interpreter},
            {"WatchtowerConductor", WeekendHistoryItem::WatchtowerConductor},
            {"WatchtowerReader", WeekendHistoryItem::WatchtowerReader},
            {"BibleVersesReader", WeekendHistoryItem::BibleVersesReader},
            {"PrayerOpen", WeekendHistoryItem::OpeningPrayer},
            {"PrayerClose", WeekendHistoryItem::ClosingPrayer},
            {"PublicTalkHospitality", WeekendHistoryItem::Hospitality},
            {"Misc", WeekendHistoryItem::Misc},
        };
        for (const auto& r : itemRoles) {
            item->SetName(r.role, CString(ChildText(tree, pt, r.element)));
        }
        for (const auto& r : roles) {
            const Node* e = tree.Child(pt, r.element);
            AddLine(week, e ? e->text : nullptr, Label(r.element), meeting, r.number, 0, r.bits);
        }
        const Node* away = tree.Child(pt, "AwayTalks");
        for (const Node* a = away ? tree.Child(away, "AwayTalk") : nullptr; a; a = tree.Next(a, "AwayTalk")) {
            const Node* when = tree.Child(a, "MeetingDate");
            COleDateTime day = Xml::ParseDate(when ? Utf8(when->text) : nullptr);
            if (day.GetStatus() != COleDateTime::valid) {
                day = meeting;
            }
            const Node* speaker = tree.Child(a, "Speaker");
            SharedText* name = speaker ? speaker->text : nullptr;
            item->AddAwaySpeaker(CString(Shared(name)));
            const Node* number = tree.Child(a, "TalkNumber");
            AddLine(week, name, Label("AwayTalk"), day, IntValue(number ? Utf8(number->text) : nullptr, 0), 0,
                    WeekendAwaySpeaker);
        }
        // Files of earlier versions name at most two speakers away, without a list.
        if (!away) {
            item->SetSingleAwaySpeakers(CString(ChildText(tree, pt, "AwaySpeaker1")),
                                        CString(ChildText(tree, pt, "AwaySpeaker2")));
        }
        week.weekend = std::move(item);
    }
}

void CHistoryIndex::Clear(size_t expectedLines)
{
    m_lines = std::make_shared<std::vector<Line>>();
    m_lines->reserve(expectedLines);
    m_weeks.clear();
    m_byName.clear();
    m_unreadable.clear();
}

bool CHistoryIndex::Build(const tinyxml2::XMLDocument& doc, CString& reason)
{
    Clear(0);
    const XMLElement* root = doc.RootElement();
    if (!root || !HistoryRead::IsHistoryRoot(root->Name())) {
        reason = CString(HistoryRead::kNotAHistory);
        return false;
    }
    // Room for a full week of lines per element at once: growing the block line by line costs more
    // than the reading itself.
    size_t elements = 0;
    for (const XMLElement* w = root->FirstChildElement(); w; w = w->NextSiblingElement()) {
        ++elements;
    }
    m_lines->reserve(elements * HistoryRead::kLinesPerWeek);
    Reader reader(*this);
    HistoryRead::WeekTree tree;
    for (const XMLElement* w = root->FirstChildElement(); w; w = w->NextSiblingElement()) {
        const COleDateTime date = HistoryRead::WeekDateFromName(w->Name());
        if (date.GetStatus() == COleDateTime::valid) { // else not a week element
            tree.Clear();
            tree.SetLine(w->GetLineNum());
            reader.AddElement(tree, HistoryRead::kNoNode, w);
            reader.Week(tree, date);
        }
    }
    m_unreadable = std::move(reader.Unreadable());
    reader.Finish();
    return true;
}

void CHistoryIndex::Reader::AddElement(WeekTree& tree, uint32_t parent, const tinyxml2::XMLElement* e)
{
    const uint32_t index = tree.Add(parent, e->Name());
    for (const tinyxml2::XMLAttribute* a = e->FirstAttribute(); a; a = a->Next()) {
        tree.AddAttribute(a->Name(), a->Value(), std::strlen(a->Value()));
    }
    const char* text = e->GetText();
    tree.At(index).text = Intern(text ? std::string_view(text) : std::string_view());
    tree.At(index).commentFirst = e->FirstChild() && e->FirstChild()->ToComment();
    for (const tinyxml2::XMLElement* child = e->FirstChildElement(); child; child = child->NextSiblingElement()) {
        AddElement(tree, index, child);
    }
}

// libxml2's SAX parser over the text: the week elements are gathered one at a time into a small tree
// and read as the document reader reads them; nothing else of the file is kept.
class CHistoryIndex::Streamer
{
public:
    using WeekTree = HistoryRead::WeekTree;
    using Node = WeekTree::Node;

    explicit Streamer(Reader& reader) : m_reader(reader) {}

    StreamResult Run(const QByteArray& text, CString& reason);

private:
    static Streamer& Of(void* context)
    {
        return *static_cast<Streamer*>(static_cast<xmlParserCtxtPtr>(context)->_private);
    }
    // Markup the document reader reads its own way: stop, and let it read the file.
    void NeedsDocument()
    {
        m_needsDocument = true;
        xmlStopParser(m_context);
    }
    // A run of character data ends at the next markup. Only a first child counts, and a run of
    // white space alone is no child (the document reader passes over it).
    void EndText()
    {
        if (m_text.empty()) {
            return;
        }
        const bool blank = m_text.find_first_not_of(" \t\n\r") == std::string::npos;
        if (!blank && !m_open.empty()) {
            Node& node = m_tree.At(m_open.back());
            node.text = m_reader.Intern(m_text);
            node.hasChild = true;
        }
        m_text.clear();
    }
    bool TakesText() const { return !m_open.empty() && !m_tree.At(m_open.back()).hasChild; }

    static void StartElement(void* context, const xmlChar* localName, const xmlChar* prefix, const xmlChar*,
                             int namespaceCount, const xmlChar**, int attributeCount, int, const xmlChar** attributes);
    static void EndElement(void* context, const xmlChar*, const xmlChar*, const xmlChar*);
    static void Characters(void* context, const xmlChar* text, int length);
    static void CData(void* context, const xmlChar* text, int length);
    static void Comment(void* context, const xmlChar*);
    static void Instruction(void* context, const xmlChar*, const xmlChar*) { Of(context).NeedsDocument(); }
    static void Subset(void* context, const xmlChar*, const xmlChar*, const xmlChar*) { Of(context).NeedsDocument(); }
    static void Message(void* context, const char*, ...) { Of(context).NeedsDocument(); }
    static void Error(void* context, xmlErrorPtr) { Of(context).NeedsDocument(); }
    static int Read(void* source, char* buffer, int length);

    Reader& m_reader;
    xmlParserCtxtPtr m_context = nullptr;
    WeekTree m_tree;
    std::vector<uint32_t> m_open; // the open elements of the week being read
    std::string m_text;           // the character data of the current run, while it may be a first child
    COleDateTime m_week;
    int m_depth = 0;
    bool m_notAHistory = false;
    bool m_needsDocument = false;
    const char* m_data = nullptr;
    size_t m_size = 0, m_at = 0;
};

void CHistoryIndex::Streamer::StartElement(void* context, const xmlChar* localName, const xmlChar* prefix,
                                            const xmlChar*, int namespaceCount, const xmlChar**, int attributeCount,
                                            int, const xmlChar** attributes)
{
    using HistoryRead::kNoNode;
    Streamer& s = Of(context);
    if (prefix) {
        s.NeedsDocument(); // the document reader matches the prefixed name
        return;
    }
    // The markup check before a document is parsed counts these; over its bound the file is refused
    // with its message.
    if (attributeCount + namespaceCount > XmlLimits::kMaxAttributes) {
        s.NeedsDocument();
        return;
    }
    s.EndText();
    const char* name = reinterpret_cast<const char*>(localName);
    ++s.m_depth;
    if (s.m_depth == 1) {
        s.m_notAHistory = !HistoryRead::IsHistoryRoot(name);
        return;
    }
    if (s.m_notAHistory) {
        return;
    }
    uint32_t index = kNoNode;
    if (s.m_depth == 2) {
        s.m_week = HistoryRead::WeekDateFromName(name);
        if (s.m_week.GetStatus() != COleDateTime::valid) {
            return; // not a week element: passed over
        }
        s.m_tree.Clear();
        s.m_tree.SetLine(xmlSAX2GetLineNumber(s.m_context));
        index = s.m_tree.Add(kNoNode, name);
    } else if (!s.m_open.empty()) {
        index = s.m_tree.Add(s.m_open.back(), name);
    } else {
        return; // inside an element that is not a week
    }
    // Five pointers each: name, prefix, namespace, value, end of value.
    for (int i = 0; i < attributeCount; ++i) {
        const xmlChar* const* a = attributes + 5 * i;
        if (a[1]) {
            continue; // a prefixed name is no attribute the reader asks for
        }
        s.m_tree.AddAttribute(reinterpret_cast<const char*>(a[0]), reinterpret_cast<const char*>(a[3]),
                              static_cast<size_t>(a[4] - a[3]));
    }
    s.m_open.push_back(index);
}

void CHistoryIndex::Streamer::EndElement(void* context, const xmlChar*, const xmlChar*, const xmlChar*)
{
    Streamer& s = Of(context);
    s.EndText();
    if (!s.m_open.empty()) {
        s.m_open.pop_back();
        if (s.m_open.empty() && s.m_depth == 2) {
            s.m_reader.Week(s.m_tree, s.m_week);
        }
    }
    --s.m_depth;
}

void CHistoryIndex::Streamer::Characters(void* context, const xmlChar* text, int length)
{
    Streamer& s = Of(context);
    if (s.TakesText()) {
        s.m_text.append(reinterpret_cast<const char*>(text), static_cast<size_t>(length));
    }
}

void CHistoryIndex::Streamer::CData(void* context, const xmlChar* text, int length)
{
    Streamer& s = Of(context);
    s.EndText();
    if (s.TakesText()) {
        Node& node = s.m_tree.At(s.m_open.back());
        node.text = s.m_reader.Intern(std::string_view(reinterpret_cast<const char*>(text), static_cast<size_t>(length)));
        node.hasChild = true; // a CDATA section is a text child even when it is blank or empty
    }
}

void CHistoryIndex::Streamer::Comment(void* context, const xmlChar*)
{
    Streamer& s = Of(context);
    s.EndText();
    if (s.TakesText()) {
        s.m_tree.At(s.m_open.back()).commentFirst = true; // no other child came before it
    }
}

int CHistoryIndex::Streamer::Read(void* source, char* buffer, int length)
{
    Streamer& s = *static_cast<Streamer*>(source);
    const size_t n = std::min(static_cast<size_t>(std::max(length, 0)), s.m_size - s.m_at);
    std::memcpy(buffer, s.m_data + s.m_at, n);
    s.m_at += n;
    return static_cast<int>(n);
}

CHistoryIndex::StreamResult CHistoryIndex::Streamer::Run(const QByteArray& text, CString& reason)
{
    m_data = text.constData();
    m_size = static_cast<size_t>(text.size());
    // UTF-8 (with or without its mark) from the first byte, as the document reader takes every file:
    // libxml2 would read UTF-16 and UCS-4 texts that the document reader does not.
    const size_t start = m_size >= 3 && std::memcmp(m_data, "\xEF\xBB\xBF", 3) == 0 ? 3 : 0;
    if (m_size <= start || m_data[start] != '<' || std::memchr(m_data, 0, std::min<size_t>(m_size, 4))) {
        return StreamResult::NeedsDocument;
    }
    // A character reference may stand for white space, which the document reader keeps as a text.
    if (std::string_view(m_data, m_size).find("&#") != std::string_view::npos) {
        return StreamResult::NeedsDocument;
    }
    xmlSAXHandler handler{};
    handler.initialized = XML_SAX2_MAGIC;
    handler.startElementNs = StartElement;
    handler.endElementNs = EndElement;
    handler.characters = Characters;
    handler.ignorableWhitespace = Characters;
    handler.cdataBlock = CData;
    handler.comment = Comment;
    handler.processingInstruction = Instruction;
    handler.internalSubset = Subset;
    handler.externalSubset = Subset;
    handler.warning = Message;
    handler.error = Message;
    handler.fatalError = Message;
    handler.serror = Error;
    m_context = xmlNewParserCtxt();
    if (!m_context) {
        return StreamResult::NeedsDocument;
    }
    xmlSAXHandlerPtr own = m_context->sax;
    m_context->sax = &handler;
    m_context->_private = this;
    m_text.reserve(256);
    m_open.reserve(16);
    // No network, no file but this text, the declared encoding set aside (the text is read as UTF-8).
    xmlDocPtr doc = xmlCtxtReadIO(m_context, Read, nullptr, this, nullptr, nullptr,
                                  XML_PARSE_NONET | XML_PARSE_IGNORE_ENC);
    const bool wellFormed = m_context->wellFormed != 0;
    if (doc) {
        xmlFreeDoc(doc);
    }
    m_context->sax = own;
    xmlFreeParserCtxt(m_context);
    m_context = nullptr;
    if (m_needsDocument || !wellFormed || m_depth != 0) {
        return StreamResult::NeedsDocument;
    }
    if (m_notAHistory) {
        reason = CString(HistoryRead::kNotAHistory);
        return StreamResult::NotAHistory;
    }
    return StreamResult::Read;
}

CHistoryIndex::StreamResult CHistoryIndex::Stream(const QByteArray& text, CString& reason)
{
    Clear(static_cast<size_t>(text.size()) / HistoryRead::kBytesPerLine);
    Reader reader(*this);
    Streamer streamer(reader);
    const StreamResult result = streamer.Run(text, reason);
    if (result == StreamResult::Read) {
        m_unreadable = std::move(reader.Unreadable());
        reader.Finish();
    } else {
        Clear(0);
    }
    return result;
}

void CHistoryIndex::PersonHistory(const CString& name, const COleDateTime& from, std::vector<HistoryItemPtr>& out) const
{
    out.clear();
    const auto it = m_byName.constFind(name.ToQString());
    if (it == m_byName.constEnd()) {
        return;
    }
    const bool limited = from.GetStatus() == COleDateTime::valid;
    for (size_t index : *it) {
        HistoryItem& item = (*m_lines)[index].item;
        if (!limited || item.GetDate() >= from) {
            out.emplace_back(m_lines, &item); // shares the block of lines
        }
    }
    std::stable_sort(out.begin(), out.end(), [](const HistoryItemPtr& a, const HistoryItemPtr& b) {
        return a->GetDate().m_dt > b->GetDate().m_dt;
    });
}

const CHistoryIndex::Week* CHistoryIndex::WeekOf(const COleDateTime& date) const
{
    if (date.GetStatus() != COleDateTime::valid || m_weeks.empty()) {
        return nullptr;
    }
    const qint64 day = date.ToQDate().toJulianDay();
    auto it = m_weeks.upper_bound(day);
    if (it == m_weeks.begin()) {
        return nullptr;
    }
    --it;
    return day - it->first < 7 ? &it->second : nullptr;
}

std::vector<const CHistoryIndex::Week*> CHistoryIndex::WeeksAfter(const COleDateTime& date) const
{
    std::vector<const Week*> weeks;
    if (date.GetStatus() != COleDateTime::valid) {
        return weeks;
    }
    for (auto it = m_weeks.upper_bound(date.ToQDate().toJulianDay()); it != m_weeks.end(); ++it) {
        weeks.push_back(&it->second);
    }
    return weeks;
}

int CHistoryIndex::LatestYear() const
{
    return m_weeks.empty() ? -1 : m_weeks.rbegin()->second.date.GetYear();
}

} // namespace ToolsLib
