/*
 * Reads and writes the XML file that keeps past weeks' assignments. Loading clears the caller's
 * map, upgrades old entries, drops weeks older than two years when a purge is due, and turns each
 * remaining week before the first schedule week into a record; weekend roles go out through a
 * callback. Weeks that cannot be read are reported together and stay in the file. Saving loads the
 * file again, lets each week write itself into the document and stores the whole, so weeks not
 * passed in are carried along.
 */
#include "midweek/reports/core/AssignmentHistoryStore.h"

#include "midweek/data/ChristianLifeMinistryEntry.h"
#include "platform/afx/Clock.h"
#include "platform/afx/Exceptions.h"
#include "platform/afx/MessageBox.h"
#include "services/HalvornApp.h"
#include "services/Languages.h"
#include "services/WeekHelpers.h"
#include "services/XmlFile.h"
#include "toolslib/ToolsXml.h"

#include <tinyxml2.h>

#include <QFile>
#include <QFileInfo>
#include <QStringList>

#include <vector>

namespace {

// Looks through all top-level elements, so the root is found even if another element stands before
// it.
tinyxml2::XMLElement* FindHistoryRoot(tinyxml2::XMLDocument& document)
{
    for (tinyxml2::XMLElement* element = document.FirstChildElement(); element != nullptr;
         element = element->NextSiblingElement())
    {
        if (std::string(element->Name()) == "AssignmentHistory")
            return element;
    }
    return nullptr;
}

// A missing or non-numeric version counts as not below, so such a file is not upgraded.
bool VersionBelow(const tinyxml2::XMLElement* root, int threshold)
{
    int version = 0;
    return root->QueryIntAttribute("Version", &version) == tinyxml2::XML_SUCCESS && version < threshold;
}

// The "StudentItems" places of a week element that have both a "Type" and a "Description".
template <typename Visit>
void ForEachStudentPlace(tinyxml2::XMLElement* root, Visit visit)
{
    // Places are counted from 0 over all "Item" elements of a week, including those that are not
    // visited for lack of a type or description. Skipping the count for them would shift the
    // meaning of every later place.
    for (tinyxml2::XMLElement* week = root->FirstChildElement(); week != nullptr; week = week->NextSiblingElement())
    {
        tinyxml2::XMLElement* items = week->FirstChildElement("StudentItems");
        if (items == nullptr)
            continue;
        int place = 0;
        for (tinyxml2::XMLElement* item = items->FirstChildElement("Item"); item != nullptr;
             item = item->NextSiblingElement("Item"), ++place)
        {
            tinyxml2::XMLElement* type = item->FirstChildElement("Type");
            tinyxml2::XMLElement* description = item->FirstChildElement("Description");
            if (type != nullptr && description != nullptr)
                visit(place, type, description);
        }
    }
}

CString ElementText(const tinyxml2::XMLElement* element)
{
    const char* text = element->GetText();
    // GetText returns null for an element without text, which becomes an empty string here.
    return text != nullptr ? CString::FromUtf8(text) : CString();
}

void SetElementText(tinyxml2::XMLElement* element, const CString& text)
{
    element->SetText(text.ToUtf8().constData());
}

CString LoadTextChecked(UINT id, bool* loaded)
{
    CString text;
    const bool ok = text.LoadString(id) != 0;
    if (loaded != nullptr)
        *loaded = ok;
    return text;
}

// Keeps a byte-for-byte copy beside the file and returns true if one exists or was written in
// full. An earlier copy with other content is not overwritten: the new one gets the time added, as
// in "name.damaged-20240131184500".
bool KeepDamagedCopy(const CString& path)
{
    const QString source = path.ToQString();
    QFile original(source);
    if (!original.open(QIODevice::ReadOnly))
        return false;
    const QByteArray bytes = original.readAll();
    QString target = GetDamagedHistoryCopyPath(path).ToQString();
    QFile existing(target);
    if (existing.exists())
    {
        if (existing.open(QIODevice::ReadOnly) && existing.readAll() == bytes)
            return true;  // this damage is already kept
        target += QStringLiteral("-") + GetClock().Now().Format(CString(u"%Y%m%d%H%M%S")).ToQString();
    }
    QFile copy(target);
    return copy.open(QIODevice::WriteOnly | QIODevice::Truncate) && copy.write(bytes) == bytes.size();
}

}  // namespace

CString GetDamagedHistoryCopyPath(const CString& path)
{
    return path + CString(u".damaged");
}

// The map owns its records, so clearing it destroys them and ends any pointer into them.
void ClearAssignmentHistory(AssignmentHistoryMap& map)
{
    map.clear();
}

// Gives places whose type is one of the old texts the new main or auxiliary label and a common
// description. True means that the version was below the limit, even if no place matched; the
// caller then stamps the new version and saves.
bool UpgradeHistoryReturnVisits(tinyxml2::XMLElement* root)
{
    if (!VersionBelow(root, 210041))
        return false;
    std::vector<CString> oldTypes;
    for (UINT id : {921u, 527u, 529u, 531u, 528u, 530u, 532u})
    {
        bool loaded = false;
        const CString text = LoadTextChecked(id, &loaded);
        // A text that cannot be loaded is left out; as an empty string it would match every place
        // with an empty type.
        if (loaded)
            oldTypes.push_back(text);
    }
    const CString mainType = LoadText(761);
    const CString auxType = LoadText(762);
    const CString description = LoadText(921);
    ForEachStudentPlace(root, [&](int place, tinyxml2::XMLElement* type, tinyxml2::XMLElement* desc) {
        if (place == 0 || place == 6 || place == 9 || place == 18)
            return;
        const CString current = ElementText(type);
        for (const CString& old : oldTypes)
        {
            if (current.CollateNoCase(old) == 0)
            {
                // Places 0 to 8 belong to the main class, and those from 9 on get the auxiliary
                // label.
                SetElementText(type, place > 8 ? auxType : mainType);
                SetElementText(desc, description);
                return;
            }
        }
    });
    return true;
}

// Replaces stored method names by the history labels of the group's language. The four arrays are
// parallel: the index where the method is found picks the label and the short description.
bool UpgradeHistoryStudentItemTypes(tinyxml2::XMLElement* root)
{
    if (!VersionBelow(root, 210042))
        return false;
    CHalvornApp& app = TheApp();
    const int language = app.GetActiveGroupLanguage();
    const CString assistant =
        app.GetTranslatedString(language, CString(u"SMHistory"), 966, CString(u"IDS_STR_HISTORY_ASSISTANT"));
    CStringArray methods;
    CStringArray mainLabels;
    CStringArray auxLabels;
    CStringArray descriptions;
    GetAssignmentMethods(language, methods);
    GetMainHistoryLabels(language, mainLabels);
    GetAuxHistoryLabels(language, auxLabels);
    GetShortAssignmentMethods(language, descriptions);
    if (methods.GetSize() == 0)
        return true;
    ForEachStudentPlace(root, [&](int place, tinyxml2::XMLElement* type, tinyxml2::XMLElement* desc) {
        // Each class takes nine places, and the even ones after its first are assistants. Place 11
        // gives slot 2, an assistant; place 12 gives slot 3 and is matched by its method name;
        // place 9 gives slot 0 and is matched too.
        const int slot = place % 9;
        if (slot != 0 && slot % 2 == 0)
        {
            SetElementText(type, assistant);
            return;
        }
        const CString current = ElementText(type);
        for (int j = 0; j < methods.GetSize(); ++j)
        {
            if (current.CollateNoCase(methods.GetAt(j)) == 0)
            {
                // The arrays may differ in length, so each index is checked and a missing label
                // leaves the old text in place.
                if (j < mainLabels.GetSize() && j < auxLabels.GetSize())
                    SetElementText(type, place > 8 ? auxLabels.GetAt(j) : mainLabels.GetAt(j));
                if (j < descriptions.GetSize())
                    SetElementText(desc, descriptions.GetAt(j));
                return;
            }
        }
    });
    return true;
}

// Returns false if the file or its root cannot be read, and the map is then empty. Unreadable
// weeks do not make it false: the rest is loaded and the user gets one message.
bool LoadAssignmentHistory(AssignmentHistoryMap& map, const CString& path, const AssignmentHistoryLoadContext& context)
{
    const COleDateTime now = GetClock().Now();
    const COleDateTime cutoff = now - COleDateTimeSpan(730, 0, 0, 0);
    ClearAssignmentHistory(map);

    tinyxml2::XMLDocument document;
    if (!LoadXmlDocument(path, document))
    {
        // The message has been shown. A damaged file stays where it is and gets a copy, so that
        // nothing can later replace the only copy of the user's history.
        if (QFileInfo::exists(path.ToQString()))
            KeepDamagedCopy(path);
        return false;
    }
    tinyxml2::XMLElement* root = FindHistoryRoot(document);
    if (root == nullptr)
        return false;

    CHalvornApp& app = TheApp();
    const bool ownGroup = GetForeignGroupLanguage() == GROUP_COMMAND_NONE;
    // One of the two upgrades runs. The first compares with texts loaded by string id, the second
    // with labels fetched for the active group's language.
    const bool upgraded = ownGroup && !IsLabelsFileLanguage(app.GetActiveGroupLanguage())
                              ? UpgradeHistoryReturnVisits(root)
                              : UpgradeHistoryStudentItemTypes(root);
    // An upgraded document has to be saved anyway, so old weeks are purged in the same pass.
    const bool purge = upgraded || ShouldPurgeHistory(root);
    if (purge)
    {
        root->SetAttribute("Version", kAssignmentHistoryVersion);
        root->SetAttribute("DateLastPurged", now.Format(CString(u"%Y-%m-%d")).ToUtf8().constData());
    }

    static constexpr int kWeekendRoles[] = {1, 2, 3, 0, 5, 6, 8, 9, 4, 7, 12, 13, 14};
    std::vector<CString> unreadable;
    for (tinyxml2::XMLElement* element = root->FirstChildElement(); element != nullptr;)
    {
        // Taken before anything else, since DeleteChild frees the element and its link to the next
        // one.
        tinyxml2::XMLElement* next = element->NextSiblingElement();
        const CString name = CString::FromUtf8(element->Name());
        // The name has one leading character, as an XML name cannot start with a digit. The text
        // after it is the map key.
        const CString key = name.Mid(1);
        int number = 0;
        // Reads the leading digits, so "20240108" gives 20240108. The limit is tested before each
        // step: at most 99999999 is multiplied, giving 999999999, which still fits an int however
        // long the name is.
        for (int i = 0; i < key.GetLength() && key.GetAt(i) >= u'0' && key.GetAt(i) <= u'9' && number < 100000000; ++i)
            number = number * 10 + (key.GetAt(i) - u'0');
        const COleDateTime weekDate = KeyToDate(number);
        if (weekDate.GetStatus() != COleDateTime::valid)
        {
            element = next;
            continue;
        }
        // This comes before the checks below, so an old week is purged even if it would not be
        // loaded.
        if (purge && weekDate < cutoff)
        {
            root->DeleteChild(element);
            element = next;
            continue;
        }
        // Weeks from the first schedule week on are not taken into the history, nor are elements
        // without children. If the first week's date is not valid, no week is loaded at all.
        if (context.firstWeekMonday.GetStatus() != COleDateTime::valid || !(weekDate < context.firstWeekMonday) ||
            element->FirstChildElement() == nullptr)
        {
            element = next;
            continue;
        }

        CChristianLifeMinistryEntry week(true);
        COleDateTime date = weekDate;
        COleDateTime midweek = context.midweekMeetingTime;
        COleDateTime weekend = context.weekendMeetingTime;
        week.InitialiseWeek(date, midweek, weekend, true);

        const tinyxml2::XMLElement* publicTalk = element->FirstChildElement("PublicTalkInfo");
        bool midweekMeeting = true;
        // Used when the file has no "WeekendMeeting" attribute: a public talk element with content
        // counts as a weekend meeting.
        bool weekendMeeting = publicTalk != nullptr && publicTalk->FirstChild() != nullptr;
        try
        {
            midweekMeeting = ToolsLib::Xml::BoolAttr(element, "MidweekMeeting", true);
            weekendMeeting = ToolsLib::Xml::BoolAttr(element, "WeekendMeeting", weekendMeeting);
        }
        catch (const ToolsLib::Xml::BadValue& bad)
        {
            // Not guessed: the week is named and left out, and left in the file as it is.
            unreadable.push_back(CString(QStringLiteral("%1: %2").arg(path.ToQString(), bad.Text())));
            element = next;
            continue;
        }

        if (midweekMeeting)
        {
            // The record enters the map only after a full read, so a failed week leaves no
            // half-filled entry behind.
            auto record = std::make_unique<AssignmentHistoryInfo>();
            try
            {
                week.ReadHistoryXml(element, weekDate, *record);
            }
            catch (const CChristianLifeMinistryEntryException& error)
            {
                // This week is left out (and left in the file as it is); the later weeks are read.
                unreadable.push_back(CString(QStringLiteral("%1: %2").arg(path.ToQString(), error.m_strMessage.ToQString())));
                record.reset();
            }
            // If two elements have the same key, the later one replaces the earlier.
            if (record)
                map[key] = std::move(record);
        }
        // Also reached when the midweek part could not be read, so the weekend roles of that week
        // are still passed on.
        if (weekendMeeting && publicTalk != nullptr && context.addWeekendRoleHistory)
        {
            for (int role : kWeekendRoles)
                context.addWeekendRoleHistory(publicTalk, role, weekDate);
        }
        element = next;
    }

    if (!unreadable.empty())
    {
        // One message for all of them; each names its week and what could not be read.
        QStringList lines;
        for (const CString& message : unreadable)
            lines << message.ToQString();
        AfxMessageBox(lines.join(QStringLiteral("\n\n")), MB_ICONWARNING);
    }
    // Written once, after the loop, and only if something was upgraded or a purge was due; a plain
    // load leaves the file untouched.
    if (purge)
        SaveXmlDocument(path, document);
    return true;
}

// Every change is made in memory and stored by the last call, so an early return leaves the file
// on disk as it was.
bool SaveAssignmentHistory(const CString& path, const std::vector<const CChristianLifeMinistryEntry*>& weeks,
                           bool referencedScheduleOpen)
{
    tinyxml2::XMLDocument document;
    if (!LoadXmlDocument(path, document))
        return false;
    tinyxml2::XMLElement* root = FindHistoryRoot(document);
    if (root == nullptr)
        return false;
    root->SetAttribute("Version", kAssignmentHistoryVersion);
    try
    {
        for (const CChristianLifeMinistryEntry* week : weeks)
        {
            // While a referenced schedule is open, weeks without the Referenced mark are not
            // written. Null entries are passed over.
            if (week == nullptr || (referencedScheduleOpen && !week->Referenced))
                continue;
            week->WriteHistoryXml(document);
        }
    }
    catch (const CMemoryException& error)
    {
        CString message;
        // The error text is cut to 260 characters to keep the message short.
        message.Format(933, error.ErrorText().left(260));
        AfxMessageBox(message.ToQString(), MB_ICONWARNING);
        return false;
    }
    return SaveXmlDocument(path, document);
}
