// The duty history ("DutyAssignHistory.XML"): one record per meeting date, schedule type and row
// kind, holding who had each duty column.
#include "toolslib/ToolsLibrary.h"

#include "toolslib/ToolsXml.h"

#include <tinyxml2.h>

#include <algorithm>
#include <climits>
#include <cstring>

using tinyxml2::XMLDocument;
using tinyxml2::XMLElement;

namespace ToolsLib {

namespace DutyFile {
constexpr const char* kRoot = "DutyAssignHistory";
// The index types of a duty reference: fixed duties, fixed duties in custom columns, custom types.
constexpr int kIndexTypeCustom = 2;

int DayKey(const COleDateTime& date)
{
    return date.GetYear() * 10000 + date.GetMonth() * 100 + date.GetDay();
}
} // namespace DutyFile

HRESULT CToolsLibrary::OpenDutyHistory(const CString& path)
{
    if (path != m_strDutyPath) {
        m_duty.clear();
        m_bDutyRead = false;
        m_bDutyLocked = false;
    }
    m_strDutyPath = path;
    return S_OK;
}

HRESULT CToolsLibrary::ReadDutyHistory(bool* ok)
{
    if (!ok) {
        return E_POINTER;
    }
    *ok = false;
    if (m_strDutyPath.IsEmpty()) {
        Log(CString(u"Duty history: no file has been opened."));
        return S_OK;
    }
    XMLDocument doc;
    CString reason;
    const Xml::LoadResult result = Xml::Load(m_strDutyPath, doc, reason);
    if (result == Xml::LoadResult::Failed) {
        m_bDutyLocked = true;
        m_bDutyRead = false;
        Fail(HRESULT_FROM_WIN32(ERROR_INVALID_DATA), reason);
        return S_OK;
    }
    decltype(m_duty) records;
    // A meeting this library could not key, or a second one with the same key, would vanish on
    // the next save: refuse the file instead, so nothing is dropped without a word.
    const auto refuse = [&](const QString& why) {
        m_bDutyLocked = true;
        m_bDutyRead = false;
        Fail(HRESULT_FROM_WIN32(ERROR_INVALID_DATA), CString(m_strDutyPath.ToQString() + QStringLiteral(": ") + why));
        return S_OK;
    };
    if (result == Xml::LoadResult::Loaded) try {
        const XMLElement* root = doc.RootElement();
        if (std::strcmp(root->Name(), DutyFile::kRoot) != 0) {
            return refuse(QStringLiteral("not a duty history"));
        }
        for (const XMLElement* m = root->FirstChildElement("Meeting"); m; m = m->NextSiblingElement("Meeting")) {
            DutyMeeting meeting;
            meeting.date = Xml::DateAttr(m, "Date");
            if (meeting.date.GetStatus() != COleDateTime::valid) {
                return refuse(QStringLiteral("the meeting on line %1 has no valid date (\"%2\")")
                                  .arg(m->GetLineNum())
                                  .arg(QString::fromUtf8(m->Attribute("Date") ? m->Attribute("Date") : "").left(40)));
            }
            meeting.weekKey = Xml::Attr(m, "WeekKey");
            meeting.scheduleType = Xml::IntAttr(m, "ScheduleType");
            meeting.rowKind = Xml::IntAttr(m, "RowKind");
            for (const XMLElement* d = m->FirstChildElement("Duty"); d; d = d->NextSiblingElement("Duty")) {
                meeting.duties.push_back({Xml::IntAttr(d, "Type"), Xml::IntAttr(d, "Kind"), Xml::Attr(d, "Name")});
            }
            const auto key = std::make_tuple(meeting.scheduleType, DutyFile::DayKey(meeting.date), meeting.rowKind);
            if (!records.emplace(key, std::move(meeting)).second) {
                return refuse(QStringLiteral("the meeting on line %1 repeats the date, schedule type and row kind "
                                             "of an earlier one")
                                  .arg(m->GetLineNum()));
            }
        }
    } catch (const Xml::BadValue& bad) {
        return refuse(bad.Text());
    }
    m_duty = std::move(records);
    m_bDutyRead = true;
    m_bDutyLocked = false;
    *ok = true;
    return S_OK;
}

HRESULT CToolsLibrary::UpdateDutyHistory(DATE date, const CString& weekKey, int scheduleType, int rowKind,
                                         const std::vector<int>& types, const std::vector<int>& kinds,
                                         const CStringArray& names, bool* ok)
{
    if (!ok) {
        return E_POINTER;
    }
    *ok = false;
    const COleDateTime day(date);
    if (day.GetStatus() != COleDateTime::valid || types.size() < static_cast<size_t>(names.GetSize()) ||
        kinds.size() < static_cast<size_t>(names.GetSize())) {
        return E_INVALIDARG;
    }
    if (!m_bDutyRead) {
        Log(CString(u"Duty history: updated before it was read."));
        return S_OK;
    }
    DutyMeeting meeting;
    meeting.date = day;
    meeting.weekKey = weekKey;
    meeting.scheduleType = scheduleType;
    meeting.rowKind = rowKind;
    for (INT_PTR i = 0; i < names.GetSize(); ++i) {
        if (!names[i].IsEmpty()) {
            meeting.duties.push_back({types[static_cast<size_t>(i)], kinds[static_cast<size_t>(i)], names[i]});
        }
    }
    const auto key = std::make_tuple(scheduleType, DutyFile::DayKey(day), rowKind);
    if (meeting.duties.empty()) {
        m_duty.erase(key);
    } else {
        m_duty[key] = std::move(meeting);
    }
    *ok = true;
    return S_OK;
}

HRESULT CToolsLibrary::SaveDutyHistory(bool* ok)
{
    if (!ok) {
        return E_POINTER;
    }
    *ok = false;
    if (m_strDutyPath.IsEmpty() || !m_bDutyRead || m_bDutyLocked) {
        // Never write over a file that was not read (or could not be): its records would be lost.
        Log(CString(m_strDutyPath.ToQString() + QStringLiteral(": duty history not saved, it was not read")));
        return S_OK;
    }
    XMLDocument doc;
    doc.InsertEndChild(doc.NewDeclaration());
    XMLElement* root = doc.NewElement(DutyFile::kRoot);
    doc.InsertEndChild(root);
    root->SetAttribute("Version", 1);
    for (const auto& [key, meeting] : m_duty) {
        XMLElement* m = root->InsertNewChildElement("Meeting");
        Xml::SetDateAttr(m, "Date", meeting.date);
        Xml::SetAttr(m, "WeekKey", meeting.weekKey);
        m->SetAttribute("ScheduleType", meeting.scheduleType);
        m->SetAttribute("RowKind", meeting.rowKind);
        for (const auto& d : meeting.duties) {
            XMLElement* e = m->InsertNewChildElement("Duty");
            e->SetAttribute("Type", d.type);
            e->SetAttribute("Kind", d.kind);
            Xml::SetAttr(e, "Name", d.name);
        }
    }
    CString reason;
    *ok = Xml::Save(m_strDutyPath, doc, reason);
    if (!*ok) {
        Log(reason);
    }
    return S_OK;
}

HRESULT CToolsLibrary::RemoveDutyAssignmentType(int typeNumber, bool* ok)
{
    if (!ok) {
        return E_POINTER;
    }
    *ok = m_bDutyRead;
    if (!m_bDutyRead) {
        return S_OK;
    }
    for (auto it = m_duty.begin(); it != m_duty.end();) {
        auto& duties = it->second.duties;
        duties.erase(std::remove_if(duties.begin(), duties.end(), [&](const DutyEntry& d) {
                                        return d.type == typeNumber && d.kind == DutyFile::kIndexTypeCustom;
                                    }),
                     duties.end());
        it = duties.empty() ? m_duty.erase(it) : std::next(it);
    }
    return S_OK;
}

HRESULT CToolsLibrary::UpgradeDutyHistory(bool* ok)
{
    if (!ok) {
        return E_POINTER;
    }
    // This library has written only one form of the file: nothing to convert once it is read.
    *ok = m_bDutyRead;
    return S_OK;
}

HRESULT CToolsLibrary::GetDutyHistory(DATE date, int scheduleType, int typeNumber, int kind, bool includeDate,
                                      std::vector<DutyHistoryRecordPtr>& records)
{
    records.clear();
    const COleDateTime limit(date);
    if (limit.GetStatus() != COleDateTime::valid) {
        return S_OK;
    }
    const int limitKey = DutyFile::DayKey(limit);
    // Keys sort by schedule type, then date: walk this type's records from the limit backwards.
    const auto end = m_duty.lower_bound({scheduleType, includeDate ? limitKey + 1 : limitKey, INT_MIN});
    const auto begin = m_duty.lower_bound({scheduleType, INT_MIN, INT_MIN});
    for (auto it = end; it != begin;) {
        --it;
        for (const auto& d : it->second.duties) {
            if (d.type == typeNumber && d.kind == kind) {
                records.push_back(std::make_shared<DutyHistoryRecord>(d.name, it->second.date));
            }
        }
    }
    return S_OK;
}

HRESULT CToolsLibrary::ClearDutyHistoryRange(DATE from, DATE to, int scheduleType)
{
    const COleDateTime first(from);
    const COleDateTime last(to);
    if (first.GetStatus() != COleDateTime::valid || last.GetStatus() != COleDateTime::valid) {
        return E_INVALIDARG;
    }
    const auto begin = m_duty.lower_bound({scheduleType, DutyFile::DayKey(first), INT_MIN});
    const auto end = m_duty.lower_bound({scheduleType, DutyFile::DayKey(last) + 1, INT_MIN});
    m_duty.erase(begin, end);
    return S_OK;
}

} // namespace ToolsLib
