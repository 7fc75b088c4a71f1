/*
 * Copies names, talks and duties from two kinds of XML history into the ticked weeks.
 * ImportAssignmentHistory and ImportDutyHistory each walk the week list, find a week's data by the
 * key of its Monday, call BeforeChange and pass the matching element to the functions that fill
 * the week. Role flags or assignment links decide which fields may change, and a field without a
 * source element mostly keeps its value. Values that can fail to read throw Xml::BadValue before
 * the week is altered; the week is then reported and skipped, and the loop goes on with the next.
 */
#include "midweek/import/core/HistoryImport.h"

#include "services/WeekHelpers.h"
#include "toolslib/DutyHistoryFile.h"
#include "toolslib/ToolsXml.h"

#include <tinyxml2.h>

#include <QRegularExpression>

namespace {

// One level of a path: a child element name, optionally narrowed to children whose attribute has
// an exact value.
struct PathStep
{
    QByteArray name;
    QByteArray attribute;
    QByteArray value;
    bool hasPredicate = false;
};

std::vector<PathStep> ParsePath(const CString& path)
{
    // Accepts a name with an optional [@attribute='value']. "Teaching/Name[@Class='1']" gives two
    // steps: Teaching without a predicate, then Name with attribute Class and value 1.
    static const QRegularExpression stepForm(QStringLiteral("^([^\\[]+)(?:\\[@([^=]+)='([^']*)'\\])?$"));
    std::vector<PathStep> steps;
    // The split at slashes comes before the match, so a predicate value cannot contain a slash.
    for (const QString& part : path.ToQString().split(QLatin1Char('/'))) {
        const QRegularExpressionMatch match = stepForm.match(part);
        // One malformed part voids the whole path, and SelectElements then finds nothing instead
        // of matching a shorter path.
        if (!match.hasMatch())
            return {};
        PathStep step;
        step.name = match.captured(1).toUtf8();
        // Tested on the attribute name because the value may be empty: [@Class=''] is still a
        // predicate.
        step.hasPredicate = match.capturedLength(2) > 0;
        step.attribute = match.captured(2).toUtf8();
        step.value = match.captured(3).toUtf8();
        steps.push_back(std::move(step));
    }
    return steps;
}

CString ElementText(const tinyxml2::XMLElement* element)
{
    // The element's first non-comment child, when that is a text.
    for (const tinyxml2::XMLNode* child = element->FirstChild(); child; child = child->NextSibling()) {
        if (child->ToComment())
            continue;
        if (const tinyxml2::XMLText* text = child->ToText())
            return CString::FromUtf8(text->Value());
        // An element ahead of the text ends the search with an empty result, even when text
        // follows it.
        break;
    }
    return CString();
}

bool Ticked(const std::vector<bool>& roles, int role)
{
    // A role outside the vector counts as unticked, so a short or empty role list leaves the
    // fields alone.
    return role >= 0 && static_cast<std::size_t>(role) < roles.size() && roles[static_cast<std::size_t>(role)];
}

// The field rule: a ticked role takes the text of the first element of the path; no element keeps
// the value.
template <typename Setter>
void ImportHistoryName(const std::vector<bool>& roles, int role, const tinyxml2::XMLElement* parent, const char* path,
                       Setter&& setter)
{
    if (!Ticked(roles, role))
        return;
    // An element that exists without text is still a match: the setter is called with an empty
    // name. Only a missing element leaves the setter uncalled.
    const auto found = SelectElements(parent, CString::FromUtf8(path));
    if (!found.empty())
        setter(ElementText(found.front()));
}

// The weekend counterpart of ImportHistoryName: it looks at direct children only and writes
// straight into a string, which the caller keeps in a copy of the talk info.
void ImportHistoryText(const std::vector<bool>& roles, int role, const tinyxml2::XMLElement* parent, const char* name,
                       CString& target)
{
    if (!Ticked(roles, role))
        return;
    if (const tinyxml2::XMLElement* child = parent->FirstChildElement(name))
        target = ElementText(child);
}

// The date parser's three outcomes: the value (valid), 0 when the text is no date or time, -1 on
// any other failure (both invalid).
COleDateTime ParseHistoryDate(const CString& text, DWORD flags)
{
    COleDateTime result;
    // The returned flag is not needed, since the outcome stays in the status of result, which
    // ReadHistoryDate tests.
    result.ParseDateTime(text, flags, LOCALE_USER_DEFAULT);
    return result;
}

// A date or time of the history that does not read throws Xml::BadValue; an empty text is none.
COleDateTime ReadHistoryDate(const tinyxml2::XMLElement* parent, const char* tag, const CString& text, DWORD flags)
{
    const COleDateTime result = ParseHistoryDate(text, flags);
    // An empty text does not throw; the caller gets the parser's result with whatever status it
    // has. The flags also choose whether the message speaks of a time or a date.
    if (result.GetStatus() != COleDateTime::valid && !text.IsEmpty())
        ToolsLib::Xml::ThrowBadValue(parent->FirstChildElement(tag), "the text", text.ToUtf8().constData(),
                                     flags == VAR_TIMEVALUEONLY ? QStringLiteral("a time") : QStringLiteral("a date"));
    return result;
}

// The week's talk number: none (0) when the element or its text is missing; throws Xml::BadValue for
// a text that is not a talk number.
int ReadTalkNumber(const tinyxml2::XMLElement* info)
{
    const tinyxml2::XMLElement* element = info->FirstChildElement("PublicTalkNumber");
    const int number = ToolsLib::Xml::IntText(element);
    // A negative result is treated as unreadable, while 0 passes as "no talk number".
    if (number < 0)
        ToolsLib::Xml::ThrowBadValue(element, "the text", element->GetText(), QStringLiteral("a talk number"));
    return number;
}

COleDateTime TenOClock()
{
    // An OLE date counts days, with the time of day as the fraction, so 10/24 is ten o'clock on
    // day zero.
    return COleDateTime(10.0 / 24.0);
}

}  // namespace

// Goes down one level per step, replacing the current elements by their matching children. The
// result is in document order, which the counting loops of ImportMidweekHistory depend on. A null
// parent or an unreadable path gives an empty list.
std::vector<const tinyxml2::XMLElement*> SelectElements(const tinyxml2::XMLElement* parent, const CString& path)
{
    std::vector<const tinyxml2::XMLElement*> current;
    if (!parent)
        return current;
    const std::vector<PathStep> steps = ParsePath(path);
    if (steps.empty())
        return current;
    current.push_back(parent);
    for (const PathStep& step : steps) {
        std::vector<const tinyxml2::XMLElement*> next;
        for (const tinyxml2::XMLElement* element : current) {
            for (const tinyxml2::XMLElement* child = element->FirstChildElement(step.name.constData()); child;
                 child = child->NextSiblingElement(step.name.constData())) {
                if (step.hasPredicate) {
                    const char* value = child->Attribute(step.attribute.constData());
                    // A child without the attribute is dropped like one with another value; the
                    // comparison is exact, case included.
                    if (!value || step.value != value)
                        continue;
                }
                next.push_back(child);
            }
        }
        current = std::move(next);
    }
    return current;
}

void ImportMidweekHistory(const std::vector<bool>& roles, const tinyxml2::XMLElement* w,
                          CChristianLifeMinistryEntry& week)
{
    if (!w)
        return;
    ImportHistoryName(roles, 0, w, "VideoConferenceHost", [&](CString v) { week.SetVideoConferenceHostName(v); });
    ImportHistoryName(roles, 1, w, "VideoConferenceCohost", [&](CString v) { week.SetVideoConferenceCohostName(v); });
    ImportHistoryName(roles, 2, w, "ZoomAttendant", [&](CString v) { week.SetZoomAttendantName(v); });
    ImportHistoryName(roles, 3, w, "Chairman", [&](CString v) { week.SetChairman(v); });
    ImportHistoryName(roles, 5, w, "PrayerOpen", [&](CString v) { week.SetPrayerOpen(v); });

    // Programme items: the first two are the treasures talks, the fourth to sixth the living
    // items the week has.
    int k = 0;
    // The names are told apart by their count alone, so k also advances over names that are not
    // taken; skipping the count would shift the later ones into wrong slots.
    for (const tinyxml2::XMLElement* name : SelectElements(w, CString(u"Items/Item/Name"))) {
        ++k;
        bool take = false;
        switch (k) {
        case 1:
            take = Ticked(roles, 6);
            break;
        case 2:
            take = Ticked(roles, 7);
            break;
        case 4:
            take = Ticked(roles, 10);
            break;
        case 5:
            // LivingItemCountIndex limits the living items: 0 takes only the fourth name, 1 the
            // fourth and fifth, 2 all three up to the sixth.
            take = Ticked(roles, 10) && week.LivingItemCountIndex >= 1;
            break;
        case 6:
            take = Ticked(roles, 10) && week.LivingItemCountIndex == 2;
            break;
        // The third name ends up here: it is counted but not imported.
        default:
            break;
        }
        // The count is also the slot in Names, so the first name goes to slot 1. Slot 0 is not
        // touched by this loop.
        if (take)
            week.Names.SetAt(k, ElementText(name));
        if (k >= 6)
            break;
    }

    if (Ticked(roles, 9)) {
        int n = 0;
        // All classes come as one run of names, nine to a class. Name number n, counted from 0,
        // goes to class n / 9 and slot n % 9, so n = 13 is class 1, slot 4.
        for (const tinyxml2::XMLElement* name : SelectElements(w, CString(u"StudentItems/Item/Name"))) {
            if (n >= 3 * CChristianLifeMinistryEntry::StudentSlotCount)
                break;
            if (n == 0) {
                // The class flags are rebuilt from the number of names found, starting with the
                // first one. A history without student names therefore leaves the week's flags as
                // they were.
                week.AuxClass1 = week.AuxClass2 = false;
            } else if (n == 9) {
                // The tenth name proves a second class. Its counsellor is read only now, so that
                // name needs role 4 ticked as well as role 9, and a history that reaches this far.
                week.AuxClass1 = true;
                week.AuxClass2 = false;
                ImportHistoryName(roles, 4, w, "AuxCounsellor1", [&](CString v) { week.SetAuxCounsellor1Name(v); });
            } else if (n == 18) {
                // Three classes, as the editor's own three-class weeks hold them: with the first flag
                // kept, the history writer also writes the first auxiliary class back out.
                week.AuxClass1 = true;
                week.AuxClass2 = true;
                ImportHistoryName(roles, 4, w, "AuxCounsellor2", [&](CString v) { week.SetAuxCounsellor2Name(v); });
            }
            week.Students[n / 9].SetAt(n % 9, ElementText(name));
            ++n;
        }
    }

    if (Ticked(roles, 8)) {
        // Has to come after the student block, which may just have changed the flags. With role 9
        // unticked, the flags the week already had decide the number of classes.
        const int classes = week.AuxClass2 ? 3 : (week.AuxClass1 ? 2 : 1);
        auto teaching = [&](const char* part, CStringArray& names) {
            for (int c = 0; c < classes; ++c) {
                // For class 1 of the first part the path is Teaching/Name[@Class='1']; a class
                // without such an element keeps its name.
                const QByteArray path = QByteArray(part) + "/Name[@Class='" + QByteArray::number(c) + "']";
                ImportHistoryName(roles, 8, w, path.constData(), [&](CString v) { names.SetAt(c, v); });
            }
        };
        // The week decides whether it has the part; names in the history do not add one.
        if (week.TeachingIncluded)
            teaching("Teaching", week.TeachingNames);
        if (week.Teaching2Included)
            teaching("Teaching2", week.Teaching2Names);
    }
    ImportHistoryName(roles, 11, w, "CBSConductor", [&](CString v) { week.SetCBSConductorName(v); });
    ImportHistoryName(roles, 12, w, "CBSReader", [&](CString v) { week.SetCBSReaderName(v); });
    ImportHistoryName(roles, 13, w, "PrayerClose", [&](CString v) { week.SetPrayerClose(v); });
}

AwayTalk ReadAwayTalk(const tinyxml2::XMLElement* parent, const char* speakerTag, const char* congregationTag,
                      const char* talkNumberTag, const char* dateTag, const char* timeTag,
                      const ImportServices& services)
{
    AwayTalk talk;
    // Day zero, marked valid, stands for "no date given" until a date element replaces it.
    talk.MeetingDate = COleDateTime(0.0);
    talk.MeetingDate.SetStatus(COleDateTime::valid);
    talk.Speaker = GetChildElementText(parent, speakerTag);
    talk.Congregation = GetChildElementText(parent, congregationTag);
    CString number = GetChildElementText(parent, talkNumberTag);
    // Leading zeros are dropped, so "007" becomes "7" and a plain "0" becomes empty, the same as
    // no number.
    number.TrimLeft(u'0');
    talk.TalkNumber = number;

    CString text;
    if (FindChildElementText(parent, dateTag, text))
        talk.MeetingDate = ReadHistoryDate(parent, dateTag, text, VAR_DATEVALUEONLY);

    // The fallback. A time in the history takes precedence, then the congregation's meeting time
    // from the services, and ten o'clock stays when neither is there.
    talk.MeetingTime = TenOClock();
    // A null tag means that the form has no time at all; the congregation is then not asked
    // either.
    if (timeTag) {
        if (FindChildElementText(parent, timeTag, text)) {
            talk.MeetingTime = ReadHistoryDate(parent, timeTag, text, VAR_TIMEVALUEONLY);
        } else if (services.congregationExists && services.congregationExists(talk.Congregation)) {
            COleDateTime time;
            // The lookup depends on the talk's date, so the date has to be read before this block.
            // Both callbacks are optional and are tested before they are called.
            if (services.meetingTime && services.meetingTime(talk.Congregation, talk.MeetingDate, time))
                talk.MeetingTime = time;
        }
    }
    return talk;
}

void ImportWeekendHistory(const std::vector<bool>& roles, const tinyxml2::XMLElement* weekElement,
                          CChristianLifeMinistryEntry& week, const ImportServices& services)
{
    const tinyxml2::XMLElement* info = weekElement ? weekElement->FirstChildElement("PublicTalkInfo") : nullptr;
    if (!info)
        return;
    ::PublicTalkInfo copy = week.PublicTalkInfo;
    // From here on only the copy changes. A BadValue from a date, time or talk number leaves the
    // function before the copy is stored, and the week keeps all its weekend values.
    ImportHistoryText(roles, 0, info, "VideoConferenceHost", copy.VideoConferenceHost);
    ImportHistoryText(roles, 1, info, "VideoConferenceCohost", copy.VideoConferenceCohost);
    ImportHistoryText(roles, 2, info, "ZoomAttendant", copy.ZoomAttendant);
    ImportHistoryText(roles, 3, info, "PublicTalkChairman", copy.PublicTalkChairman);
    ImportHistoryText(roles, 4, info, "PrayerOpen", copy.PrayerOpen);
    // The talk's parts belong together, so they are emptied first: an element missing from the
    // history must not leave the old theme beside the new speaker. The other roles keep their
    // value in that case.
    if (Ticked(roles, 5)) {
        copy.PublicTalkSpeaker.Empty();
        copy.PublicTalkCongregation.Empty();
        copy.PublicTalkTheme.Empty();
        ImportHistoryText(roles, 5, info, "PublicTalkSpeaker", copy.PublicTalkSpeaker);
        ImportHistoryText(roles, 5, info, "PublicTalkCongregation", copy.PublicTalkCongregation);
        ImportHistoryText(roles, 5, info, "PublicTalkTheme", copy.PublicTalkTheme);
        // Replaces the old number too: a missing element gives 0, an unreadable one throws.
        copy.PublicTalkNumber = ReadTalkNumber(info);
    }
    if (Ticked(roles, 6)) {
        // Ticking this role replaces the whole list, so a history without away talks leaves it
        // empty.
        copy.AwayTalks.clear();
        // The AwayTalks container wins when it exists, even if it is empty; the numbered tags are
        // read only without it.
        if (const tinyxml2::XMLElement* away = info->FirstChildElement("AwayTalks")) {
            for (const tinyxml2::XMLElement* item = away->FirstChildElement("AwayTalk"); item;
                 item = item->NextSiblingElement("AwayTalk"))
                copy.AwayTalks.push_back(ReadAwayTalk(item, "Speaker", "Congregation", "TalkNumber", "MeetingDate",
                                                      "MeetingTime", services));
        } else {
            for (const char* speaker : {"AwaySpeaker1", "AwaySpeaker2"}) {
                const QByteArray tag(speaker);
                // The tags are built from the speaker's: AwaySpeaker1Congregation,
                // AwaySpeaker1TalkNumber and AwaySpeaker1MeetingDate. This form has no time tag,
                // so the time is ten o'clock.
                AwayTalk talk = ReadAwayTalk(info, speaker, (tag + "Congregation").constData(),
                                             (tag + "TalkNumber").constData(), (tag + "MeetingDate").constData(),
                                             nullptr, services);
                // An empty speaker means an unused place. Its date has been read by then, so an
                // unreadable one still throws.
                if (!talk.Speaker.IsEmpty())
                    copy.AwayTalks.push_back(std::move(talk));
            }
        }
    }
    ImportHistoryText(roles, 7, info, "Interpreter", copy.Interpreter);
    ImportHistoryText(roles, 8, info, "PublicTalkHospitality", copy.PublicTalkHospitality);
    ImportHistoryText(roles, 9, info, "Misc", copy.Misc);
    ImportHistoryText(roles, 10, info, "WatchtowerConductor", copy.WatchtowerConductor);
    ImportHistoryText(roles, 11, info, "WatchtowerReader", copy.WatchtowerReader);
    ImportHistoryText(roles, 12, info, "BibleVersesReader", copy.BibleVersesReader);
    ImportHistoryText(roles, 13, info, "PrayerClose", copy.PrayerClose);
    // The one write to the week, reached only when every value above has been read.
    week.PublicTalkInfo = copy;
}

void ImportAssignmentHistory(const tinyxml2::XMLDocument& history, const ImportWeekList& weeks,
                             const std::vector<bool>& midweekRoles, const std::vector<bool>& weekendRoles,
                             const ImportServices& services, ImportReport& report)
{
    const tinyxml2::XMLElement* root = history.FirstChildElement("AssignmentHistory");
    for (int i = 0; i < weeks.Count(); ++i) {
        // TickedWeek gives null for a week to be left out. A file without the expected root skips
        // every week without a message.
        CChristianLifeMinistryEntry* week = weeks.TickedWeek(i);
        if (!week || !root)
            continue;
        const QByteArray key = DateToWeekKey(GetMondayOfWeek(week->WeekDate)).ToUtf8();
        const tinyxml2::XMLElement* element = root->FirstChildElement(key.constData());
        // An element without children is treated like a missing one: the week is neither announced
        // as changed nor altered.
        if (!element || element->NoChildren())
            continue;
        // Must come before the first write. It is also called for a week that the weekend import
        // then rejects.
        report.BeforeChange(i, *week);
        try {
            // The weekend first: it changes the week only when all its values read.
            ImportWeekendHistory(weekendRoles, element, *week, services);
        } catch (const ToolsLib::Xml::BadValue& bad) {
            // Not guessed: the week is named and keeps what it had.
            report.AddError(CString(QStringLiteral("<%1>: %2").arg(QString::fromUtf8(key), bad.Text())));
            // Skips the midweek names as well, so that a week is taken from the history whole or
            // not at all.
            continue;
        }
        ImportMidweekHistory(midweekRoles, element, *week);
    }
}

void ImportDutyAssignments(int meeting, const std::vector<AssignmentLink>& links, const tinyxml2::XMLElement* entry,
                           CChristianLifeMinistryEntry& week)
{
    for (const AssignmentLink& link : links) {
        const QByteArray type = DutyIndexTypeText(link.nIndexType).ToUtf8();
        const tinyxml2::XMLElement* found = nullptr;
        for (const tinyxml2::XMLElement* a = entry->FirstChildElement("Assignment"); a;
             a = a->NextSiblingElement("Assignment")) {
            const char* indexType = a->Attribute("IndexType");
            // Index and type must both match, and the first such assignment wins. A missing Index
            // reads as 0 and a missing IndexType as empty text.
            if (a->IntAttribute("Index", 0) == link.nIndex && type == (indexType ? indexType : "")) {
                found = a;
                break;
            }
        }
        // A link without an assignment in the entry leaves the week's name alone instead of
        // clearing it.
        if (!found)
            continue;
        const CString name = ElementText(found);
        // Meeting 0 is the midweek meeting, any other value the weekend. The role numbers count
        // differently from those of the assignment history: the opening prayer is 4 here but 5 in
        // ImportMidweekHistory.
        if (meeting == 0) {
            switch (link.nRole) {
            case 0: week.SetVideoConferenceHostName(name); break;
            case 1: week.SetVideoConferenceCohostName(name); break;
            case 2: week.SetZoomAttendantName(name); break;
            case 3: week.Names.SetAt(0, name); break;
            case 4: week.Prayers.SetAt(0, name); break;
            case 5: week.Names.SetAt(8, name); break;
            case 6: week.Names.SetAt(9, name); break;
            case 7: week.Prayers.SetAt(1, name); break;
            default: break;
            }
            continue;
        }
        ::PublicTalkInfo copy = week.PublicTalkInfo;
        // The order of this array is the weekend role numbering, so a new entry in the middle
        // would move every later role. Role 8 writes WatchtowerConductor, for example. The
        // pointers lead into the copy, which is stored after the write.
        CString* const targets[] = {&copy.VideoConferenceHost, &copy.VideoConferenceCohost, &copy.ZoomAttendant,
                                    &copy.PublicTalkChairman, &copy.PrayerOpen, &copy.Interpreter,
                                    &copy.PublicTalkHospitality, &copy.Misc, &copy.WatchtowerConductor,
                                    &copy.WatchtowerReader, &copy.BibleVersesReader, &copy.PrayerClose};
        if (link.nRole >= 0 && link.nRole < 12)
            *targets[link.nRole] = name;
        week.PublicTalkInfo = copy;
    }
}

namespace {

// The numbers and day of the week's entries read exactly, or Xml::BadValue names the first that does not.
void CheckDutyEntries(const tinyxml2::XMLElement* list, const QByteArray& key)
{
    // Covers every entry of the week, including those whose template or mode the import would pass
    // over, so one unreadable entry holds back the whole week.
    for (const tinyxml2::XMLElement* entry = list->FirstChildElement("DutyAssignmentEntry"); entry;
         entry = entry->NextSiblingElement("DutyAssignmentEntry")) {
        const char* weekKey = entry->Attribute("Week");
        if (weekKey && key == weekKey)
            ToolsLib::CheckDutyEntry(entry);
    }
}

}  // namespace

void ImportDutyHistory(const tinyxml2::XMLDocument& history, const ImportWeekList& weeks,
                       const std::vector<AssignmentLink>& midweekLinks,
                       const std::vector<AssignmentLink>& weekendLinks, const ImportServices& services,
                       ImportReport& report)
{
    const tinyxml2::XMLElement* list = history.FirstChildElement("DutyAssignmentHistory");
    list = list ? list->FirstChildElement("DutyAssignments") : nullptr;
    for (int i = 0; i < weeks.Count(); ++i) {
        CChristianLifeMinistryEntry* week = weeks.TickedWeek(i);
        if (!week || !list)
            continue;
        const QByteArray key = DateToWeekKey(GetMondayOfWeek(week->WeekDate)).ToUtf8();
        try {
            // A separate pass before any write: the import below fills the week entry by entry and
            // could otherwise stop with half of it changed.
            CheckDutyEntries(list, key);
        } catch (const ToolsLib::Xml::BadValue& bad) {
            // Not guessed: the week is named and keeps what it had.
            report.AddError(CString(QStringLiteral("%1: %2").arg(QString::fromUtf8(key), bad.Text())));
            continue;
        }
        // Wanted says that an entry for the meeting has turned up, done that it has been imported.
        // Both last across the entries of a week, so the first fitting entry supplies a meeting
        // and later ones are ignored.
        bool midweekWanted = false, weekendWanted = false, midweekDone = false, weekendDone = false;
        for (const tinyxml2::XMLElement* entry = list->FirstChildElement("DutyAssignmentEntry"); entry;
             entry = entry->NextSiblingElement("DutyAssignmentEntry")) {
            const char* weekKey = entry->Attribute("Week");
            if (!weekKey || key != weekKey)
                continue;
            // Only entries of the active schedule type count; one without a Template attribute
            // reads as 0.
            if (entry->IntAttribute("Template", 0) != services.activeScheduleType)
                continue;
            const char* modeText = entry->Attribute("Mode");
            const QByteArray mode(modeText ? modeText : "");
            // A "Weekly" entry serves both meetings, but only in report mode 1. In other report
            // modes it drops to the last branch and is judged by its date.
            if (services.reportMode == 1 && mode == "Weekly") {
                midweekWanted = weekendWanted = true;
            } else if (mode == "Midweek") {
                midweekWanted = true;
            } else if (mode == "Weekend") {
                weekendWanted = true;
            } else {
                const COleDateTime date = ToolsLib::DutyEntryDate(entry);
                // Any other mode counts only when the entry's date is the week's special event
                // date; the day of the week then decides which meeting it feeds.
                if (date.GetStatus() == COleDateTime::valid && date == week->SpecialEventDate) {
                    if (IsWeekendDay(date))
                        weekendWanted = true;
                    else
                        midweekWanted = true;
                }
            }
            if (midweekWanted && !midweekDone) {
                // Called once for each meeting, so a week that gets both is announced twice, each
                // time before the write that follows.
                report.BeforeChange(i, *week);
                ImportDutyAssignments(0, midweekLinks, entry, *week);
                midweekDone = true;
            }
            if (weekendWanted && !weekendDone) {
                report.BeforeChange(i, *week);
                ImportDutyAssignments(1, weekendLinks, entry, *week);
                weekendDone = true;
            }
            // Each wanted meeting has been imported by now, so with both wanted the remaining
            // entries cannot add anything.
            if (midweekWanted && weekendWanted)
                break;
        }
    }
}
