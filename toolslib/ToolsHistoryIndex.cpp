#include "toolslib/ToolsHistoryIndex.h"

#include "toolslib/ToolsXml.h"

#include <tinyxml2.h>

#include <algorithm>
#include <cstring>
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

} // namespace HistoryRead

// One pass over the document. A history repeats a few hundred names and labels tens of thousands
// of times: each distinct text is decoded once and shared by every line that holds it.
namespace {
// A week of the program's history holds up to about sixty lines (roles, items, students, weekend).
constexpr size_t kLinesPerWeek = 64;
} // namespace

class CHistoryIndex::Reader
{
public:
    explicit Reader(CHistoryIndex& index) : m_index(index) {}

    void Week(const XMLElement* w, const COleDateTime& date);
    void Finish();

private:
    // The shared text of a UTF-8 text of the document (which outlives the reader).
    const QString& Shared(const char* utf8)
    {
        if (!utf8 || !*utf8) {
            static const QString empty;
            return empty;
        }
        const auto [it, added] = m_texts.try_emplace(std::string_view(utf8));
        if (added) {
            it->second = QString::fromUtf8(utf8);
        }
        return it->second;
    }
    const QString& ChildText(const XMLElement* parent, const char* name)
    {
        const XMLElement* child = parent ? parent->FirstChildElement(name) : nullptr;
        return Shared(child ? child->GetText() : nullptr);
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
    void AddLine(CHistoryIndex::Week& week, const char* nameUtf8, const CString& assignment, const COleDateTime& date,
                 int number, int midweekBits, int weekendBits);

    CHistoryIndex& m_index;
    bool m_bWeekend = false; // the lines being added belong to the weekend meeting
    std::unordered_map<std::string_view, QString> m_texts;
    std::unordered_map<const char*, CString> m_labels; // keyed by the literal's address
    std::unordered_map<std::string_view, size_t> m_nameSlots;
    std::vector<std::pair<QString, std::vector<size_t>>> m_names;
};

void CHistoryIndex::Reader::AddLine(CHistoryIndex::Week& week, const char* nameUtf8, const CString& assignment,
                                    const COleDateTime& date, int number, int midweekBits, int weekendBits)
{
    if (!nameUtf8 || !*nameUtf8) {
        return;
    }
    const auto [slot, added] = m_nameSlots.try_emplace(std::string_view(nameUtf8), m_names.size());
    if (added) {
        m_names.emplace_back(Shared(nameUtf8), std::vector<size_t>());
    }
    auto& [name, lines] = m_names[slot->second];
    std::vector<Line>& all = *m_index.m_lines;
    const size_t index = all.size();
    all.push_back({CString(name), HistoryItem(assignment, date, number), midweekBits, weekendBits, m_bWeekend});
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

void CHistoryIndex::Reader::Week(const XMLElement* w, const COleDateTime& date)
{
    using namespace HistoryBits;
    CHistoryIndex::Week& week = m_index.m_weeks[date.ToQDate().toJulianDay()];
    week.date = date;
    week.lines.reserve(kLinesPerWeek);
    m_bWeekend = false;
    if (w->BoolAttribute("MidweekMeeting", false)) {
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
            const XMLElement* e = w->FirstChildElement(s.element);
            const char* name = e ? e->GetText() : nullptr;
            item->SetName(s.role, CString(Shared(name)));
            AddLine(week, name, Label(s.element), date, 0, s.bits, 0);
        }
        // Items 0..5 are Treasures 1, Treasures 2 (gems), the third programme item, Living 1..3.
        if (const XMLElement* items = w->FirstChildElement("Items")) {
            int i = 0;
            for (const XMLElement* it = items->FirstChildElement(); it; it = it->NextSiblingElement(), ++i) {
                const XMLElement* n = it->FirstChildElement("Name");
                const char* name = n ? n->GetText() : nullptr;
                static const WeekHistoryItem::Role roles[] = {
                    WeekHistoryItem::Treasure1, WeekHistoryItem::Treasure2, WeekHistoryItem::RoleCount,
                    WeekHistoryItem::Living1,   WeekHistoryItem::Living2,   WeekHistoryItem::Living3};
                static const int bits[] = {MidweekTreasures, MidweekGems, 0, MidweekLiving, MidweekLiving,
                                           MidweekLiving};
                if (i < 6) {
                    item->SetName(roles[i], CString(Shared(name)));
                }
                if (!name || !*name) {
                    continue;
                }
                CString label(ChildText(it, "Theme"));
                if (label.IsEmpty()) {
                    label = CString(QStringLiteral("Item %1").arg(i + 1));
                }
                AddLine(week, name, label, date, i + 1, i < 6 ? bits[i] : 0, 0);
            }
        }
        for (const char* teaching : {"Teaching", "Teaching2"}) {
            const XMLElement* t = w->FirstChildElement(teaching);
            for (const XMLElement* n = t ? t->FirstChildElement("Name") : nullptr; n;
                 n = n->NextSiblingElement("Name")) {
                int cls = -1;
                if (n->QueryIntAttribute("Class", &cls) != tinyxml2::XML_SUCCESS || cls < 0 || cls > 2) {
                    continue;
                }
                if (std::strcmp(teaching, "Teaching") == 0) {
                    item->SetName(static_cast<WeekHistoryItem::Role>(WeekHistoryItem::TeachingMain + cls),
                                  CString(Shared(n->GetText())));
                }
                AddLine(week, n->GetText(), Label(teaching), date, cls, 0, 0);
                const CString name(Shared(n->GetText()));
                if (!name.IsEmpty()) {
                    week.discussions.push_back(std::make_shared<MidweekHistoryItem>(name, date, cls));
                }
            }
        }
        if (const XMLElement* students = w->FirstChildElement("StudentItems")) {
            for (const XMLElement* it = students->FirstChildElement("Item"); it; it = it->NextSiblingElement("Item")) {
                if (it->IntAttribute("Included", 1) == 0) {
                    continue;
                }
                const XMLElement* n = it->FirstChildElement("Name");
                const char* name = n ? n->GetText() : nullptr;
                if (!name || !*name) {
                    continue;
                }
                int counsel = n->IntAttribute("Counsel", 0);
                if (counsel < 0 || counsel > 51) {
                    counsel = 0;
                }
                AddLine(week, name, CString(ChildText(it, "Type")), date, counsel, 0, 0);
            }
        }
        for (const XMLElement* demos = w->FirstChildElement("DemoItems"); demos;
             demos = demos->NextSiblingElement("DemoItems")) {
            for (const XMLElement* d = demos->FirstChildElement("Demo"); d; d = d->NextSiblingElement("Demo")) {
                for (const XMLElement* p = d->FirstChildElement("Participant"); p;
                     p = p->NextSiblingElement("Participant")) {
                    const XMLElement* n = p->FirstChildElement("Name");
                    AddLine(week, n ? n->GetText() : nullptr, CString(ChildText(p, "Type")), date, 0, MidweekLiving, 0);
                }
            }
        }
        week.midweek = std::move(item);
    }
    if (const XMLElement* pt = w->FirstChildElement("PublicTalkInfo")) {
        m_bWeekend = true;
        const XMLElement* meetingDate = pt->FirstChildElement("MeetingDate");
        COleDateTime meeting = Xml::ParseDate(meetingDate ? meetingDate->GetText() : nullptr);
        if (meeting.GetStatus() != COleDateTime::valid) {
            meeting = date;
        }
        const int talk = pt->FirstChildElement("PublicTalkNumber") ? pt->FirstChildElement("PublicTalkNumber")->IntText(0)
                                                                   : 0;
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
            item->SetName(r.role, CString(ChildText(pt, r.element)));
        }
        for (const auto& r : roles) {
            const XMLElement* e = pt->FirstChildElement(r.element);
            AddLine(week, e ? e->GetText() : nullptr, Label(r.element), meeting, r.number, 0, r.bits);
        }
        const XMLElement* away = pt->FirstChildElement("AwayTalks");
        for (const XMLElement* a = away ? away->FirstChildElement("AwayTalk") : nullptr; a;
             a = a->NextSiblingElement("AwayTalk")) {
            const XMLElement* when = a->FirstChildElement("MeetingDate");
            COleDateTime day = Xml::ParseDate(when ? when->GetText() : nullptr);
            if (day.GetStatus() != COleDateTime::valid) {
                day = meeting;
            }
            const XMLElement* speaker = a->FirstChildElement("Speaker");
            item->AddAwaySpeaker(CString(Shared(speaker ? speaker->GetText() : nullptr)));
            AddLine(week, speaker ? speaker->GetText() : nullptr, Label("AwayTalk"), day,
                    ChildText(a, "TalkNumber").toInt(), 0, WeekendAwaySpeaker);
        }
        // Files of earlier versions name at most two speakers away, without a list.
        if (!away) {
            item->SetSingleAwaySpeakers(CString(ChildText(pt, "AwaySpeaker1")), CString(ChildText(pt, "AwaySpeaker2")));
        }
        week.weekend = std::move(item);
    }
}

bool CHistoryIndex::Build(const tinyxml2::XMLDocument& doc, CString& reason)
{
    m_lines = std::make_shared<std::vector<Line>>();
    m_weeks.clear();
    m_byName.clear();
    const XMLElement* root = doc.RootElement();
    // The installed empty default carries the short root name.
    if (!root || (std::strcmp(root->Name(), "AssignmentHistory") != 0 && std::strcmp(root->Name(), "AssignHistory") != 0)) {
        reason = CString(u"not an assignment history (the root element is not \"AssignmentHistory\")");
        return false;
    }
    // Room for a full week of lines per element at once: growing the block line by line costs more
    // than the reading itself.
    size_t elements = 0;
    for (const XMLElement* w = root->FirstChildElement(); w; w = w->NextSiblingElement()) {
        ++elements;
    }
    m_lines->reserve(elements * kLinesPerWeek);
    Reader reader(*this);
    for (const XMLElement* w = root->FirstChildElement(); w; w = w->NextSiblingElement()) {
        const COleDateTime date = HistoryRead::WeekDateFromName(w->Name());
        if (date.GetStatus() == COleDateTime::valid) { // else not a week element
            reader.Week(w, date);
        }
    }
    reader.Finish();
    return true;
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
