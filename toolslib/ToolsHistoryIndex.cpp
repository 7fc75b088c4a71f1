#include "toolslib/ToolsHistoryIndex.h"

#include "toolslib/ToolsXml.h"

#include <tinyxml2.h>

#include <algorithm>
#include <cstring>

using tinyxml2::XMLElement;

namespace ToolsLib {

namespace HistoryRead {

CString Text(const XMLElement* parent, const char* name)
{
    return Xml::ChildText(parent, name);
}

// "W20240304" -> 2024-03-04; a null date for anything else.
COleDateTime WeekDateFromName(const char* name)
{
    COleDateTime result;
    result.SetStatus(COleDateTime::null);
    if (!name || name[0] != 'W' || std::strlen(name) != 9) {
        return result;
    }
    const QDate d = QDate::fromString(QString::fromLatin1(name + 1), QStringLiteral("yyyyMMdd"));
    return d.isValid() ? COleDateTime(d) : result;
}

} // namespace HistoryRead

void CHistoryIndex::AddLine(Week& week, const CString& name, const CString& assignment, const COleDateTime& date,
                            int number, int midweekBits, int weekendBits)
{
    if (name.IsEmpty()) {
        return;
    }
    const size_t index = m_lines.size();
    m_lines.push_back({name, std::make_shared<HistoryItem>(assignment, date, number), midweekBits, weekendBits});
    week.lines.push_back(index);
    m_byName[name.ToQString()].push_back(index);
}

bool CHistoryIndex::Build(const tinyxml2::XMLDocument& doc, CString& reason)
{
    using namespace HistoryBits;
    using HistoryRead::Text;
    m_lines.clear();
    m_weeks.clear();
    m_byName.clear();
    const XMLElement* root = doc.RootElement();
    // The installed empty default carries the short root name.
    if (!root || (std::strcmp(root->Name(), "AssignmentHistory") != 0 && std::strcmp(root->Name(), "AssignHistory") != 0)) {
        reason = CString(u"not an assignment history (the root element is not \"AssignmentHistory\")");
        return false;
    }
    for (const XMLElement* w = root->FirstChildElement(); w; w = w->NextSiblingElement()) {
        const COleDateTime date = HistoryRead::WeekDateFromName(w->Name());
        if (date.GetStatus() != COleDateTime::valid) {
            continue; // not a week element
        }
        Week& week = m_weeks[date.ToQDate().toJulianDay()];
        week.date = date;
        if (w->BoolAttribute("MidweekMeeting", false)) {
            auto item = std::make_shared<WeekHistoryItem>();
            item->SetDate(date);
            const struct { const char* element; WeekHistoryItem::Role role; int bits; } simple[] = {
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
                const CString name = Text(w, s.element);
                item->SetName(s.role, name);
                AddLine(week, name, CString(s.element), date, 0, s.bits, 0);
            }
            // Items 0..5 are Treasures 1, Treasures 2 (gems), the third programme item, Living 1..3.
            if (const XMLElement* items = w->FirstChildElement("Items")) {
                int i = 0;
                for (const XMLElement* it = items->FirstChildElement(); it; it = it->NextSiblingElement(), ++i) {
                    const CString name = Text(it, "Name");
                    static const WeekHistoryItem::Role roles[] = {
                        WeekHistoryItem::Treasure1, WeekHistoryItem::Treasure2, WeekHistoryItem::RoleCount,
                        WeekHistoryItem::Living1,   WeekHistoryItem::Living2,   WeekHistoryItem::Living3};
                    static const int bits[] = {MidweekTreasures, MidweekGems, 0, MidweekLiving, MidweekLiving,
                                               MidweekLiving};
                    if (i < 6) {
                        item->SetName(roles[i], name);
                    }
                    CString label = Text(it, "Theme");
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
                    const CString name = Xml::Text(n->GetText());
                    if (std::strcmp(teaching, "Teaching") == 0) {
                        item->SetName(static_cast<WeekHistoryItem::Role>(WeekHistoryItem::TeachingMain + cls), name);
                    }
                    AddLine(week, name, CString(teaching), date, cls, 0, 0);
                }
            }
            if (const XMLElement* students = w->FirstChildElement("StudentItems")) {
                for (const XMLElement* it = students->FirstChildElement("Item"); it;
                     it = it->NextSiblingElement("Item")) {
                    if (it->IntAttribute("Included", 1) == 0) {
                        continue;
                    }
                    const XMLElement* n = it->FirstChildElement("Name");
                    int counsel = n ? n->IntAttribute("Counsel", 0) : 0;
                    if (counsel < 0 || counsel > 51) {
                        counsel = 0;
                    }
                    AddLine(week, Xml::Text(n ? n->GetText() : nullptr), Text(it, "Type"), date, counsel, 0, 0);
                }
            }
            for (const XMLElement* demos = w->FirstChildElement("DemoItems"); demos;
                 demos = demos->NextSiblingElement("DemoItems")) {
                for (const XMLElement* d = demos->FirstChildElement("Demo"); d; d = d->NextSiblingElement("Demo")) {
                    for (const XMLElement* p = d->FirstChildElement("Participant"); p;
                         p = p->NextSiblingElement("Participant")) {
                        AddLine(week, Text(p, "Name"), Text(p, "Type"), date, 0, MidweekLiving, 0);
                    }
                }
            }
            week.midweek = std::move(item);
        }
        if (const XMLElement* pt = w->FirstChildElement("PublicTalkInfo")) {
            COleDateTime meeting = Xml::ParseDate(Xml::Utf8(Text(pt, "MeetingDate")).constData());
            if (meeting.GetStatus() != COleDateTime::valid) {
                meeting = date;
            }
            const int talk = pt->FirstChildElement("PublicTalkNumber")
                                 ? pt->FirstChildElement("PublicTalkNumber")->IntText(0)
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
            for (const auto& r : roles) {
                AddLine(week, Text(pt, r.element), CString(r.element), meeting, r.number, 0, r.bits);
            }
            const XMLElement* away = pt->FirstChildElement("AwayTalks");
            for (const XMLElement* a = away ? away->FirstChildElement("AwayTalk") : nullptr; a;
                 a = a->NextSiblingElement("AwayTalk")) {
                COleDateTime when = Xml::ParseDate(Xml::Utf8(Text(a, "MeetingDate")).constData());
                if (when.GetStatus() != COleDateTime::valid) {
                    when = meeting;
                }
                AddLine(week, Text(a, "Speaker"), CString(u"AwayTalk"), when, Text(a, "TalkNumber").ToQString().toInt(),
                        0, WeekendAwaySpeaker);
            }
        }
    }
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
        const HistoryItemPtr& item = m_lines[index].item;
        if (!limited || item->GetDate() >= from) {
            out.push_back(item);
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

int CHistoryIndex::LatestYear() const
{
    return m_weeks.empty() ? -1 : m_weeks.rbegin()->second.date.GetYear();
}

} // namespace ToolsLib
