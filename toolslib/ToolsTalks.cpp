// The public talk operations: who gives a talk, when it was given, and the user's own figures of
// each talk in the talk information file.
#include "toolslib/ToolsLibrary.h"
#include "toolslib/ToolsTalkInformation.h"
#include "toolslib/ToolsXml.h"

#include <tinyxml2.h>

#include <algorithm>
#include <cstring>
#include <vector>

namespace ToolsLib {

namespace {

// The information file writes its dates as the titles file does; "1900-01-01" is "never".
QByteArray InfoDateText(const COleDateTime& date)
{
    // A date whose status is not valid becomes the "never" text, so the attribute is always
    // written; 5 March 2024 becomes "2024-03-05", with zeros padded in.
    if (date.GetStatus() != COleDateTime::valid)
        return QByteArrayLiteral("1900-01-01");
    return QString::asprintf("%04d-%02d-%02d", date.GetYear(), date.GetMonth(), date.GetDay()).toUtf8();
}

} // namespace

// Throws out of the middle when a value does not read, so a caller gets either a complete record
// or none. The "never heard" text is sorted out here, before the date is parsed.
TalkInformation ReadTalkInformation(const tinyxml2::XMLElement* talk)
{
    TalkInformation info;
    info.number = Xml::IntAttr(talk, "Number");
    info.excluded = Xml::BoolAttr(talk, "Excluded");
    info.excludedFrom = Xml::CheckedDateAttr(talk, "ExcludedFromDate");
    info.note = Xml::Attr(talk, "Note");
    info.timesHeard = Xml::IntAttr(talk, "TimesHeard");
    const char* lastHeard = talk->Attribute("LastHeard");
    // The comparison is on the exact text, so "1900-01-01" leaves lastHeard untouched and
    // hasLastHeard false, the same as an absent attribute.
    if (lastHeard && std::strcmp(lastHeard, "1900-01-01") != 0) {
        info.lastHeard = Xml::CheckedDateAttr(talk, "LastHeard");
        // The flag follows the status of the date, so a read that returns without throwing but
        // gives no valid date still counts as never heard.
        info.hasLastHeard = info.lastHeard.GetStatus() == COleDateTime::valid;
    }
    return info;
}

// A null result is not an error: it means there is no root element yet, and callers have to handle
// it.
const tinyxml2::XMLElement* TalkInformationRoot(const tinyxml2::XMLDocument& document)
{
    const tinyxml2::XMLElement* root = document.RootElement();
    if (root && std::strcmp(root->Name(), "PublicTalkTitles") != 0) {
        // The name comes from an unknown file, so at most 40 characters of it go into the message.
        throw Xml::BadValue(QStringLiteral("not a talk information file (the root element <%1> on line %2 is not "
                                           "\"PublicTalkTitles\")")
                                .arg(QString::fromUtf8(root->Name()).left(40))
                                .arg(root->GetLineNum()));
    }
    return root;
}

// The records read are thrown away; the call matters only for its exception, and the first bad
// value ends it. Every child element of the root is taken as a language group, whatever its name,
// and a document without a root passes.
void CheckTalkInformation(const tinyxml2::XMLDocument& document)
{
    const tinyxml2::XMLElement* root = TalkInformationRoot(document);
    for (const tinyxml2::XMLElement* group = root ? root->FirstChildElement() : nullptr; group;
         group = group->NextSiblingElement()) {
        for (const tinyxml2::XMLElement* talk = group->FirstChildElement("PublicTalk"); talk;
             talk = talk->NextSiblingElement("PublicTalk"))
            ReadTalkInformation(talk);
    }
}

// Only stores the four values; no file is touched, so a wrong path does not show here.
// GetTalkHistory and UpdateTalkInformation work with the path passed to them, not with these
// members.
HRESULT CToolsLibrary::OpenPublicTalkFiles(const CString& titlesPath, const CString& infoPath,
                                           const CString& historyPath, const CString& language)
{
    m_strTalkTitlesPath = titlesPath;
    m_strTalkInfoPath = infoPath;
    m_strTalkHistoryPath = historyPath;
    m_strTalkLanguage = language;
    return S_OK;
}

// Lists the speakers in the order of the congregations and of the speakers within each, as "Name
// (Congregation)". A name found in two congregations gives two lines.
HRESULT CToolsLibrary::GetTalkSpeakers(int number, CStringArray& speakers)
{
    speakers.RemoveAll();
    for (const CongregationPtr& congregation : m_congregations) {
        for (const SpeakerPtr& speaker : congregation->Speakers()) {
            if (speaker->GetTalkInfo(number))
                speakers.Add(speaker->GetName() + u" (" + congregation->GetName() + u")");
        }
    }
    return S_OK;
}

// Collects the matching weeks as dated lines, sorts them and only then fills the output. The
// output is cleared first, so it is empty after a failure or when the file is missing, which
// counts as success.
HRESULT CToolsLibrary::GetTalkHistory(const CString& historyPath, int number, CStringArray& lines)
{
    lines.RemoveAll();
    tinyxml2::XMLDocument document;
    CString reason;
    switch (Xml::Load(historyPath, document, reason)) {
    case Xml::LoadResult::Missing:
        return S_OK;
    case Xml::LoadResult::Failed:
        return Fail(E_FAIL, reason);
    case Xml::LoadResult::Loaded:
        break;
    }
    struct Line
    {
        COleDateTime date;
        CString text;
    };
    std::vector<Line> found;
    const tinyxml2::XMLElement* root = document.FirstChildElement("AssignmentHistory");
    for (const tinyxml2::XMLElement* week = root ? root->FirstChildElement() : nullptr; week;
         week = week->NextSiblingElement()) {
        const tinyxml2::XMLElement* info = week->FirstChildElement("PublicTalkInfo");
        const tinyxml2::XMLElement* numberElement = info ? info->FirstChildElement("PublicTalkNumber") : nullptr;
        if (!numberElement)
            continue;
        // Read exactly: a week whose number or date does not read is left out and logged, never guessed.
        COleDateTime date;
        try {
            // The number is tested before the date is looked at, so an unreadable date is reported
            // only for a week of the talk asked for.
            if (Xml::IntText(numberElement) != number)
                continue;
            const tinyxml2::XMLElement* dateElement = info->FirstChildElement("MeetingDate");
            const char* dateText = dateElement ? dateElement->GetText() : nullptr;
            date = Xml::ParseDate(dateText);
            // Only text that is present but does not parse is a bad value. A week with no date
            // text passes here without a log line and is dropped after the try block.
            if (date.GetStatus() != COleDateTime::valid && dateText)
                Xml::ThrowBadValue(dateElement, "the text", dateText, QStringLiteral("a date"));
        } catch (const Xml::BadValue& bad) {
            const QString line = QStringLiteral("%1: %2; the week is left out").arg(historyPath.ToQString(), bad.Text());
            // The set remembers each message, so asking for the history again does not log the
            // same line twice.
            if (m_loggedTalkHistory.insert(line).second)
                Log(CString(line));
            continue;
        }
        if (date.GetStatus() != COleDateTime::valid)
            continue;
        CString text = date.Format(VAR_DATEVALUEONLY) + u": " + Xml::ChildText(info, "PublicTalkSpeaker");
        if (const CString congregation = Xml::ChildText(info, "PublicTalkCongregation"); !congregation.IsEmpty())
            text += u" (" + congregation + u")";
        found.push_back({date, text});
    }
    // Newest first; the sort is stable, so weeks with the same date keep their order in the file.
    std::stable_sort(found.begin(), found.end(), [](const Line& a, const Line& b) { return a.date > b.date; });
    for (const Line& line : found)
        lines.Add(line.text);
    return S_OK;
}

// Loads the whole document, changes one talk in it and saves it all again, so the other talks and
// languages are carried over. Nothing is written until the save at the end, so each earlier return
// leaves the file as it was.
HRESULT CToolsLibrary::UpdateTalkInformation(const CString& infoPath, int number, const CString& language,
                                             bool excluded, DATE excludedFrom, const CString& note, int timesHeard,
                                             DATE lastHeard)
{
    // The language becomes the name of the group element, which cannot be empty.
    if (language.IsEmpty())
        return Fail(E_INVALIDARG, u"No talk language was given for the talk information file.");
    tinyxml2::XMLDocument document;
    CString reason;
    // Only a failed load stops here; a missing file goes on with an empty document, and the
    // elements it needs are created below.
    if (Xml::Load(infoPath, document, reason) == Xml::LoadResult::Failed)
        return Fail(E_FAIL, reason);  // a damaged file is kept as it is, never replaced
    try {
        // The check covers all languages, so one unreadable value in any other talk also refuses
        // the store.
        CheckTalkInformation(document);
    } catch (const Xml::BadValue& bad) {
        return Fail(HRESULT_FROM_WIN32(ERROR_INVALID_DATA),
                    CString(QStringLiteral("%1: %2").arg(infoPath.ToQString(), bad.Text())));
    }
    tinyxml2::XMLElement* root = document.RootElement();  // checked above: none, or "PublicTalkTitles"
    if (!root) {
        // A declaration has to come first in XML, so it is added only when the document has no
        // nodes at all; a file holding just a declaration or a comment gets only the root.
        if (!document.FirstChild())
            document.InsertEndChild(document.NewDeclaration());
        root = document.NewElement("PublicTalkTitles");
        document.InsertEndChild(root);
    }
    const QByteArray code = Xml::Utf8(language);
    tinyxml2::XMLElement* group = root->FirstChildElement(code.constData());
    if (!group)
        group = root->InsertNewChildElement(code.constData());
    tinyxml2::XMLElement* talk = nullptr;
    for (tinyxml2::XMLElement* e = group->FirstChildElement("PublicTalk"); e; e = e->NextSiblingElement("PublicTalk")) {
        // The first entry with the number is the one updated. The default of -1 keeps an entry
        // without a number from matching talk 0.
        if (e->IntAttribute("Number", -1) == number) {
            talk = e;
            break;
        }
    }
    if (!talk) {
        talk = group->InsertNewChildElement("PublicTalk");
        talk->SetAttribute("Number", number);
    }
    // Setting an attribute replaces its old value, so an existing entry is overwritten in place
    // and keeps any attributes not named here.
    talk->SetAttribute("Excluded", excluded ? "true" : "false");
    talk->SetAttribute("ExcludedFromDate", InfoDateText(COleDateTime(excludedFrom)).constData());
    Xml::SetAttr(talk, "Note", note);
    talk->SetAttribute("TimesHeard", timesHeard);
    talk->SetAttribute("LastHeard", InfoDateText(COleDateTime(lastHeard)).constData());
    if (!Xml::Save(infoPath, document, reason))
        return Fail(E_FAIL, reason);
    return S_OK;
}

} // namespace ToolsLib
