// The congregation database: congregations, their meeting times and their speakers.
#include "toolslib/ToolsLibrary.h"

#include "toolslib/ToolsXml.h"

#include <tinyxml2.h>

#include <algorithm>
#include <cstring>
#include <set>

using tinyxml2::XMLDocument;
using tinyxml2::XMLElement;

namespace ToolsLib {

namespace CongregationFile {
// Root element name shared by the database and the exchange files: WriteCongregations writes it
// for both, and LoadCongregations and ImportCongregationsFromXml both refuse a document whose root
// is called anything else. Changing it makes every file already written unreadable here.
constexpr const char* kRoot = "CongregationDatabase";

// Fills the five numbered memos and the notes from a "Memos" element. A null element is accepted,
// because callers pass the result of FirstChildElement directly; the memos then stay as the new
// object had them.
void ReadMemos(const XMLElement* e, Memos& memos)
{
    if (!e) {
        return;
    }
    for (int i = 1; i <= 5; ++i) {
        memos.SetMemo(i, Xml::ChildText(e, QByteArray("Memo").append(QByteArray::number(i)).constData()));
    }
    memos.SetNotes(Xml::ChildText(e, "Notes"));
}

// The "Memos" element is written even when it ends up empty, while empty texts inside it are left
// out. The number is part of the child's name, so a lone third memo is written as "Memo3" and
// comes back in slot 3, not slot 1.
void WriteMemos(XMLElement* parent, const Memos& memos)
{
    XMLElement* e = parent->InsertNewChildElement("Memos");
    for (int i = 1; i <= 5; ++i) {
        if (!memos.GetMemo(i).IsEmpty()) {
            Xml::AddTextChild(e, QByteArray("Memo").append(QByteArray::number(i)).constData(), memos.GetMemo(i));
        }
    }
    if (!memos.GetNotes().IsEmpty()) {
        Xml::AddTextChild(e, "Notes", memos.GetNotes());
    }
}

// Appends to the list without clearing it, so the caller passes a fresh vector for each speaker.
void ReadRanges(const XMLElement* parent, std::vector<DateRange>& out)
{
    for (const XMLElement* e = parent->FirstChildElement("Unavailable"); e; e = e->NextSiblingElement("Unavailable")) {
        out.push_back({Xml::RequiredDateAttr(e, "From"), Xml::CheckedDateAttr(e, "To", false)});
    }
}

// Builds one congregation with all it owns from its element and touches nothing in the library. A
// bad value leaves by exception halfway through; both callers catch Xml::BadValue and give up the
// whole file, so a half-read congregation never reaches the list.
CongregationPtr ReadCongregation(const XMLElement* c)
{
    auto cong = std::make_shared<Congregation>();
    cong->SetName(Xml::Attr(c, "Name"));
    cong->SetLink(Xml::Attr(c, "Link"));
    cong->SetLastInvited(Xml::CheckedDateAttr(c, "LastInvited"));
    cong->SetLocal(Xml::BoolAttr(c, "Local"));
    cong->SetLocationMap(Xml::Attr(c, "LocationMap"));
    // Day indexes 0 Sunday to 6 Saturday.
    cong->SetWeekendMeetingDay(Xml::IntAttr(c, "WeekendMeetingDay", 0, 0, 6));
    // Counting from 0 for Sunday, the 4 given here is Thursday, where the weekend day above is
    // given 0, Sunday.
    cong->SetMidweekMeetingDay(Xml::IntAttr(c, "MidweekMeetingDay", 4, 0, 6));
    // The two meeting times are set only when the attribute is there, so that a file without it
    // leaves the time a new Congregation starts with.
    if (c->Attribute("WeekendMeetingTime")) {
        cong->SetWeekendMeetingTime(Xml::CheckedDateAttr(c, "WeekendMeetingTime", false));
    }
    if (c->Attribute("MidweekMeetingTime")) {
        cong->SetMidweekMeetingTime(Xml::CheckedDateAttr(c, "MidweekMeetingTime", false));
    }
    // Memos, talk coordinator and time changes belong to the congregation and are filled in place
    // through its getters; nothing is handed over afterwards.
    ReadMemos(c->FirstChildElement("Memos"), *cong->GetMemos());
    if (const XMLElement* tc = c->FirstChildElement("TalkCoordinator")) {
        cong->GetTalkCoordinator()->SetName(Xml::Attr(tc, "Name"));
        ReadMemos(tc->FirstChildElement("Memos"), *cong->GetTalkCoordinator()->GetMemos());
    }
    if (const XMLElement* t = c->FirstChildElement("TimeChanges")) {
        TimeChanges& changes = *cong->GetTimeChanges();
        changes.SetCurrentMeetingTime(Xml::CheckedDateAttr(t, "CurrentMeetingTime"));
        changes.SetValidFrom(Xml::CheckedDateAttr(t, "ValidFrom"));
        changes.SetNoChanges(Xml::BoolAttr(t, "NoChanges", true));
        for (const XMLElement* ch = t->FirstChildElement("Change"); ch; ch = ch->NextSiblingElement("Change")) {
            // A change is its date and its time: without one of them it would move the meeting to
            // midnight, or never.
            const COleDateTime validFrom = Xml::RequiredDateAttr(ch, "ValidFrom");
            // WriteCongregation leaves "Months" out when it is 0, so a missing attribute is normal
            // here and not a damaged entry.
            changes.AddChange(validFrom, Xml::RequiredDateAttr(ch, "MeetingTime"), Xml::IntAttr(ch, "Months", 0, 0, 36));
        }
    }
    for (const XMLElement* s = c->FirstChildElement("Speaker"); s; s = s->NextSiblingElement("Speaker")) {
        auto sp = std::make_shared<Speaker>();
        sp->SetName(Xml::Attr(s, "Name"));
        sp->SetMinisterialServant(Xml::BoolAttr(s, "MinisterialServant"));
        sp->SetNotAvailable(Xml::BoolAttr(s, "NotAvailable"));
        sp->SetLink(Xml::Attr(s, "Link"));
        ReadMemos(s->FirstChildElement("Memos"), *sp->GetMemos());
        for (const XMLElement* t = s->FirstChildElement("Talk"); t; t = t->NextSiblingElement("Talk")) {
            // Files written before the flag got its right name keep the favourite in "Excluded".
            const char* flag = t->Attribute("Favourite") ? "Favourite" : "Excluded";
            // "Excluded" is consulted only when "Favourite" is absent. The writer knows only
            // "Favourite", so an older file moves to the new name with its first save.
            sp->AddTalk(Xml::IntAttr(t, "Number"), Xml::BoolAttr(t, flag));
        }
        std::vector<DateRange> ranges;
        ReadRanges(s, ranges);
        for (const auto& r : ranges) {
            sp->AddUnavailableDates(r.from, r.to);
        }
        // The speaker is complete before it is handed over, and the pointer is moved, so sp must
        // not be used below this line.
        cong->AppendSpeaker(std::move(sp));
    }
    return cong;
}

// The counterpart of ReadCongregation: element and attribute names must match there, letter for
// letter, or the value is lost at the next load. Children are found by name when read, so the
// order of different kinds is free, but entries of one kind keep the order of their list.
void WriteCongregation(XMLElement* root, const Congregation& cong)
{
    XMLElement* c = root->InsertNewChildElement("Congregation");
    Xml::SetAttr(c, "Name", cong.GetName());
    Xml::SetAttr(c, "Link", cong.GetLink());
    Xml::SetDateAttr(c, "LastInvited", cong.GetLastInvited());
    c->SetAttribute("Local", cong.GetLocal());
    Xml::SetAttr(c, "LocationMap", cong.GetLocationMap());
    c->SetAttribute("WeekendMeetingDay", cong.GetWeekendMeetingDay());
    Xml::SetDateAttr(c, "WeekendMeetingTime", cong.GetWeekendMeetingTime());
    c->SetAttribute("MidweekMeetingDay", cong.GetMidweekMeetingDay());
    Xml::SetDateAttr(c, "MidweekMeetingTime", cong.GetMidweekMeetingTime());
    WriteMemos(c, *cong.GetMemos());
    // Coordinator and time changes are written for every congregation, even with nothing in them;
    // the reader copes with either being absent as well.
    XMLElement* tc = c->InsertNewChildElement("TalkCoordinator");
    Xml::SetAttr(tc, "Name", cong.GetTalkCoordinator()->GetName());
    WriteMemos(tc, *cong.GetTalkCoordinator()->GetMemos());
    const TimeChanges& changes = *cong.GetTimeChanges();
    XMLElement* t = c->InsertNewChildElement("TimeChanges");
    Xml::SetDateAttr(t, "CurrentMeetingTime", changes.GetCurrentMeetingTime());
    Xml::SetDateAttr(t, "ValidFrom", changes.GetValidFrom());
    t->SetAttribute("NoChanges", changes.GetNoChanges());
    for (const auto& ch : changes.Changes()) {
        XMLElement* e = t->InsertNewChildElement("Change");
        Xml::SetDateAttr(e, "ValidFrom", ch.validFrom);
        Xml::SetDateAttr(e, "MeetingTime", ch.meetingTime);
        // 0 is what the reader assumes for a missing attribute, so it need not be stored.
        if (ch.months > 0) {
            e->SetAttribute("Months", ch.months);
        }
    }
    for (const auto& sp : cong.Speakers()) {
        XMLElement* s = c->InsertNewChildElement("Speaker");
        Xml::SetAttr(s, "Name", sp->GetName());
        s->SetAttribute("MinisterialServant", sp->GetMinisterialServant());
        s->SetAttribute("NotAvailable", sp->GetNotAvailable());
        Xml::SetAttr(s, "Link", sp->GetLink());
        WriteMemos(s, *sp->GetMemos());
        for (int i = 0; i < sp->GetTalkCount(); ++i) {
            int number = 0;
            bool favourite = false;
            sp->GetTalk(i, number, favourite);
            XMLElement* e = s->InsertNewChildElement("Talk");
            e->SetAttribute("Number", number);
            e->SetAttribute("Favourite", favourite);
        }
        for (const auto& r : sp->GetUnavailableDates()) {
            XMLElement* e = s->InsertNewChildElement("Unavailable");
            Xml::SetDateAttr(e, "From", r.from);
            Xml::SetDateAttr(e, "To", r.to);
        }
    }
}

} // namespace CongregationFile

// The path is kept before the load is tried. After a failed load SaveCongregationDatabase
// therefore knows the file and refuses because of the lock, instead of reporting that nothing was
// opened.
HRESULT CToolsLibrary::OpenCongregationDatabase(const CString& path)
{
    m_strCongregationPath = path;
    return LoadCongregations(path);
}

// Reads into a local list and replaces the library's list only when everything was read. On any
// failure the previous congregations stay in memory, but the lock is set so that no save can
// overwrite the file that could not be read.
HRESULT CToolsLibrary::LoadCongregations(const CString& path)
{
    XMLDocument doc;
    CString reason;
    const Xml::LoadResult result = Xml::Load(path, doc, reason);
    if (result == Xml::LoadResult::Failed) {
        m_bCongregationsLocked = true;
        return Fail(HRESULT_FROM_WIN32(ERROR_INVALID_DATA), reason);
    }
    std::vector<CongregationPtr> congregations;
    // A result that is neither Failed nor Loaded means there is no file yet: parsing is skipped,
    // the list stays empty and the load succeeds, so the first save can create the file.
    if (result == Xml::LoadResult::Loaded) try {
        const XMLElement* root = doc.RootElement();
        if (std::strcmp(root->Name(), CongregationFile::kRoot) != 0) {
            m_bCongregationsLocked = true;
            return Fail(HRESULT_FROM_WIN32(ERROR_INVALID_DATA),
                        CString(QStringLiteral("%1: not a congregation database").arg(path.ToQString())));
        }
        for (const XMLElement* c = root->FirstChildElement("Congregation"); c;
             c = c->NextSiblingElement("Congregation")) {
            congregations.push_back(CongregationFile::ReadCongregation(c));
        }
    } catch (const Xml::BadValue& bad) {
        m_bCongregationsLocked = true;
        return Fail(HRESULT_FROM_WIN32(ERROR_INVALID_DATA),
                    CString(QStringLiteral("%1: %2").arg(path.ToQString(), bad.Text())));
    }
    m_congregations = std::move(congregations);
    // Only a complete load lifts the lock, so opening a readable file after a damaged one makes
    // saving possible again.
    m_bCongregationsLocked = false;
    ReindexCongregations();
    return S_OK;
}

// Writes the given congregations as a whole new document. Saving passes the full list and export a
// selection, which is why an exported file has the same format as the database and can be read by
// the same code.
HRESULT CToolsLibrary::WriteCongregations(const CString& path, const std::vector<CongregationPtr>& which)
{
    XMLDocument doc;
    doc.InsertEndChild(doc.NewDeclaration());
    XMLElement* root = doc.NewElement(CongregationFile::kRoot);
    doc.InsertEndChild(root);
    root->SetAttribute("Version", 1);
    for (const auto& cong : which) {
        CongregationFile::WriteCongregation(root, *cong);
    }
    CString reason;
    if (!Xml::Save(path, doc, reason)) {
        return Fail(HRESULT_FROM_WIN32(ERROR_WRITE_FAULT), reason);
    }
    return S_OK;
}

// Rebuilds the name index from the list. It must run after a name changes or a congregation leaves
// the list; a plain addition may insert its own entry instead.
void CToolsLibrary::ReindexCongregations()
{
    m_congregationIndex.clear();
    for (const auto& c : m_congregations) {
        m_congregationIndex.insert(c->GetName().ToQString(), c);
    }
}

// The index is a shortcut, not the authority. Callers hold the shared objects and can call SetName
// without the index hearing of it, so a hit counts only if the object still has that name, and a
// miss falls back to the list. If "North" was renamed "South" that way, "North" hits the old
// entry, fails the comparison and gives null, while "South" is found by the walk.
CongregationPtr CToolsLibrary::LookupCongregation(const CString& name) const
{
    const CongregationPtr found = m_congregationIndex.value(name.ToQString());
    if (found && found->GetName() == name) {
        return found;
    }
    for (const auto& c : m_congregations) {
        if (c->GetName() == name) {
            return c;
        }
    }
    return nullptr;
}

HRESULT CToolsLibrary::SaveCongregationDatabase(bool* saved)
{
    if (!saved) {
        return E_POINTER;
    }
    *saved = false;
    if (m_strCongregationPath.IsEmpty()) {
        return Fail(E_UNEXPECTED, CString(u"The congregation database has not been opened."));
    }
    // Without this check, a save after a failed load would replace the unreadable file with
    // whatever is in memory, possibly an empty list.
    if (m_bCongregationsLocked) {
        return Fail(HRESULT_FROM_WIN32(ERROR_INVALID_DATA),
                    CString(QStringLiteral("%1: not saved, the file on disk could not be read")
                                .arg(m_strCongregationPath.ToQString())));
    }
    const HRESULT hr = WriteCongregations(m_strCongregationPath, m_congregations);
    // Catches up with names changed directly on the objects since the last rebuild; this is needed
    // whether or not the write succeeded.
    ReindexCongregations();
    *saved = SUCCEEDED(hr);
    return hr;
}

// An empty or taken name is not an error: the result is S_OK with added false and a null
// congregation, not the existing one. The new congregation lives in memory only until the database
// is saved.
HRESULT CToolsLibrary::AddCongregation(const CString& name, CongregationPtr& congregation, bool* added)
{
    if (!added) {
        return E_POINTER;
    }
    congregation.reset();
    *added = false;
    if (name.IsEmpty() || LookupCongregation(name)) {
        return S_OK;
    }
    congregation = std::make_shared<Congregation>();
    congregation->SetName(name);
    m_congregations.push_back(congregation);
    m_congregationIndex.insert(name.ToQString(), congregation);
    *added = true;
    return S_OK;
}

// Names come in the order of the list, which is not sorted here.
HRESULT CToolsLibrary::GetCongregationNames(CStringArray& names)
{
    names.RemoveAll();
    for (const auto& c : m_congregations) {
        names.Add(c->GetName());
    }
    return S_OK;
}

// An empty name never exists, even though a file may contain a congregation without a name.
HRESULT CToolsLibrary::CongregationExists(const CString& name, bool* exists)
{
    if (!exists) {
        return E_POINTER;
    }
    *exists = !name.IsEmpty() && LookupCongregation(name) != nullptr;
    return S_OK;
}

// An unknown name still answers S_OK; callers must test the pointer, not the HRESULT.
HRESULT CToolsLibrary::GetCongregation(const CString& name, CongregationPtr& congregation)
{
    congregation = LookupCongregation(name);
    return S_OK;
}

// Removes the first congregation of that name from memory; the file follows at the next save.
// Anyone still holding the shared pointer keeps a working object that is no longer in the list.
HRESULT CToolsLibrary::DeleteCongregation(const CString& name, bool* deleted)
{
    if (!deleted) {
        return E_POINTER;
    }
    const auto it = std::find_if(m_congregations.begin(), m_congregations.end(),
                                 [&](const CongregationPtr& c) { return c->GetName() == name; });
    *deleted = it != m_congregations.end();
    if (*deleted) {
        m_congregations.erase(it);
        // The index holds shared pointers too: a left-over entry would still match by name, and
        // LookupCongregation would go on returning the deleted congregation.
        ReindexCongregations();
    }
    return S_OK;
}

HRESULT CToolsLibrary::RenameCongregation(const CString& oldName, const CString& newName, bool* renamed)
{
    if (!renamed) {
        return E_POINTER;
    }
    *renamed = false;
    const CongregationPtr cong = LookupCongregation(oldName);
    // The new name may equal the old one, since the lookup would then find this very congregation
    // and refuse it as taken. That case passes and reports renamed as true.
    if (!cong || newName.IsEmpty() || (newName != oldName && LookupCongregation(newName))) {
        return S_OK;
    }
    cong->SetName(newName);
    ReindexCongregations();
    *renamed = true;
    return S_OK;
}

// There is no result flag: an unknown congregation is passed over and S_OK returned.
HRESULT CToolsLibrary::DeleteSpeaker(const CString& congregation, const CString& speaker)
{
    if (const CongregationPtr cong = LookupCongregation(congregation)) {
        cong->DeleteSpeaker(speaker);
    }
    return S_OK;
}

HRESULT CToolsLibrary::GetSpeaker(const CString& congregation, const CString& speaker, SpeakerPtr& object)
{
    const CongregationPtr cong = LookupCongregation(congregation);
    object = cong ? cong->FindSpeaker(speaker) : nullptr;
    return S_OK;
}

// The flag follows from the object: added is true exactly when the congregation returned a
// speaker, and false with a null object when the congregation is unknown.
HRESULT CToolsLibrary::AddSpeaker(const CString& congregation, const CString& speaker, SpeakerPtr& object,
                                  bool* added)
{
    if (!added) {
        return E_POINTER;
    }
    object.reset();
    const CongregationPtr cong = LookupCongregation(congregation);
    object = cong ? cong->AddSpeaker(speaker) : nullptr;
    *added = object != nullptr;
    return S_OK;
}

HRESULT CToolsLibrary::SpeakerExists(const CString& congregation, const CString& speaker, bool* exists)
{
    if (!exists) {
        return E_POINTER;
    }
    const CongregationPtr cong = LookupCongregation(congregation);
    *exists = cong && cong->FindSpeaker(speaker);
    return S_OK;
}

// Drops the outcome: S_OK is returned even when the rename was refused. Callers who need to know
// use RenameCongregationSpeaker.
HRESULT CToolsLibrary::RenameSpeaker(const CString& congregation, const CString& oldName, const CString& newName)
{
    bool renamed = false;
    return RenameCongregationSpeaker(congregation, oldName, newName, &renamed);
}

HRESULT CToolsLibrary::RenameCongregationSpeaker(const CString& congregation, const CString& oldName,
                                                 const CString& newName, bool* renamed)
{
    if (!renamed) {
        return E_POINTER;
    }
    *renamed = false;
    const CongregationPtr cong = LookupCongregation(congregation);
    const SpeakerPtr sp = cong ? cong->FindSpeaker(oldName) : nullptr;
    // A speaker was found only if the congregation was, so testing sp first also protects the use
    // of cong. The new name has to be free within this congregation only; another one may have a
    // speaker of the same name.
    if (!sp || newName.IsEmpty() || (newName != oldName && cong->FindSpeaker(newName))) {
        return S_OK;
    }
    sp->SetName(newName);
    *renamed = true;
    return S_OK;
}

// The first congregation marked local wins; without one the name comes back empty and the call
// still succeeds.
HRESULT CToolsLibrary::GetLocalCongregationName(CString& name)
{
    name.Empty();
    for (const auto& c : m_congregations) {
        if (c->GetLocal()) {
            name = c->GetName();
            break;
        }
    }
    return S_OK;
}

// A null talk with S_OK can mean an unknown congregation, an unknown speaker or a talk the speaker
// does not give; the caller cannot tell which.
HRESULT CToolsLibrary::GetSpeakerTalk(const CString& speaker, int number, const CString& congregation,
                                      TalkInfoPtr& talk)
{
    talk.reset();
    const CongregationPtr cong = LookupCongregation(congregation);
    const SpeakerPtr sp = cong ? cong->FindSpeaker(speaker) : nullptr;
    if (sp) {
        talk = sp->GetTalkInfo(number);
    }
    return S_OK;
}

// A speaker of the same name in a congregation not marked local does not count.
HRESULT CToolsLibrary::SpeakerHasTalk(const CString& speaker, int number, bool* has)
{
    if (!has) {
        return E_POINTER;
    }
    *has = false;
    for (const auto& c : m_congregations) {
        if (!c->GetLocal()) {
            continue;
        }
        if (const SpeakerPtr sp = c->FindSpeaker(speaker)) {
            *has = sp->GetTalkInfo(number) != nullptr;
        }
    }
    return S_OK;
}

// Unknown names are skipped, not refused: of three names with one unknown, two are written and
// exported is true. The file follows the order of the names given.
HRESULT CToolsLibrary::ExportCongregations(const CString& path, const std::vector<CString>& names, bool* exported)
{
    if (!exported) {
        return E_POINTER;
    }
    *exported = false;
    std::vector<CongregationPtr> which;
    for (const auto& name : names) {
        if (CongregationPtr c = LookupCongregation(name)) {
            which.push_back(std::move(c));
        }
    }
    // Returns before anything is written, so an existing file at the path is left as it was.
    if (which.empty()) {
        Log(CString(u"Export of congregations: none of the chosen congregations exists."));
        return S_OK;
    }
    const HRESULT hr = WriteCongregations(path, which);
    *exported = SUCCEEDED(hr);
    return hr;
}

// Works in three steps: read the whole file, merge it into the list, save at once and undo the
// merge if that fails. Apart from null arguments every outcome is S_OK, so callers must look at
// ok.
HRESULT CToolsLibrary::ImportCongregationsFromXml(const CString& path, int* imported, bool* ok)
{
    if (!imported || !ok) {
        return E_POINTER;
    }
    *imported = 0;
    *ok = false;
    if (m_strCongregationPath.IsEmpty() || m_bCongregationsLocked) {
        Log(CString(u"Import of congregations: the congregation database is not open or could not be read."));
        return S_OK;
    }
    XMLDocument doc;
    CString reason;
    // Unlike opening the database, a missing file is a failure here. It comes with an empty
    // reason, so the message is made up from the path.
    if (Xml::Load(path, doc, reason) != Xml::LoadResult::Loaded) {
        Log(CString(QStringLiteral("Import of congregations: %1").arg(
            reason.IsEmpty() ? path.ToQString() + QStringLiteral(": the file does not exist") : reason.ToQString())));
        return S_OK;
    }
    // Everything is read before the library's list is touched; a bad value in the last
    // congregation therefore imports none of them.
    std::vector<CongregationPtr> incoming;
    try {
        const XMLElement* root = doc.RootElement();
        if (std::strcmp(root->Name(), CongregationFile::kRoot) != 0) {
            Log(CString(QStringLiteral("Import of congregations: %1: not a congregation exchange file").arg(path.ToQString())));
            return S_OK;
        }
        for (const XMLElement* c = root->FirstChildElement("Congregation"); c; c = c->NextSiblingElement("Congregation")) {
            incoming.push_back(CongregationFile::ReadCongregation(c));
        }
    } catch (const Xml::BadValue& bad) {
        Log(CString(QStringLiteral("Import of congregations: %1: %2").arg(path.ToQString(), bad.Text())));
        return S_OK;
    }
    bool haveLocal = false;
    for (const auto& c : m_congregations) {
        haveLocal = haveLocal || c->GetLocal();
    }
    const std::size_t before = m_congregations.size();
    for (auto& cong : incoming) {
        if (cong->GetName().IsEmpty()) {
            continue;
        }
        // Another congregation's file marks its own congregation as local: ours stays the local one.
        if (cong->GetLocal() && haveLocal) {
            cong->SetLocal(false);
        }
        // When no local congregation exists yet, the first incoming one marked local keeps the
        // mark, and later ones in the same file lose it.
        haveLocal = haveLocal || cong->GetLocal();
        const CString base = cong->GetName();
        CString name = base;
        // Numbering starts at 2 and runs until a name is free: with "North" and "North (2)" taken,
        // the next becomes "North (3)". Each import joins the list and index straight away, so two
        // of the same name within one file are also told apart.
        for (int n = 2; LookupCongregation(name); ++n) {
            name.Format(u"%s (%d)", base.GetString(), n);
        }
        cong->SetName(name);
        m_congregations.push_back(cong);
        m_congregationIndex.insert(name.ToQString(), cong);
    }
    const int added = static_cast<int>(m_congregations.size() - before);
    // The save writes the full list, so earlier unsaved changes go to disk with it. A file with
    // nothing to add skips the write and still reports ok with 0 imported.
    if (added > 0 && FAILED(WriteCongregations(m_strCongregationPath, m_congregations))) {
        // Keep memory and file alike: what could not be saved is not imported.
        m_congregations.resize(before);
        // Imports were only appended, so cutting the list back to its old length removed exactly
        // those; the index still has their names until it is rebuilt.
        ReindexCongregations();
        return S_OK;
    }
    *imported = added;
    *ok = true;
    return S_OK;
}

HRESULT CToolsLibrary::GetMeetingTimeOnDate(const CString& congregation, DATE date, bool weekend, DATE* time)
{
    if (!time) {
        return E_POINTER;
    }
    const CongregationPtr cong = LookupCongregation(congregation);
    // An unknown congregation gets a usual time instead of an error: 10:00 for the weekend, 19:00
    // for midweek. 30 December 1899 is day zero of the DATE type, so the value is a pure time of
    // day, for example 19/24 for 19:00.
    if (!cong) {
        *time = COleDateTime(1899, 12, 30, weekend ? 10 : 19, 0, 0);
        return S_OK;
    }
    COleDateTime result = weekend ? cong->GetWeekendMeetingTime() : cong->GetMidweekMeetingTime();
    // The weekend time may change from a date on; the latest change in force wins. Changes are kept
    // while "no changes" is ticked, but do not count then.
    if (weekend && !cong->GetTimeChanges()->GetNoChanges()) {
        const COleDateTime day(date);
        COleDateTime bestFrom;
        // The null status stands for "no change chosen yet", which lets the first change in force
        // through whatever its date.
        bestFrom.SetStatus(COleDateTime::null);
        const TimeChanges& changes = *cong->GetTimeChanges();
        for (const auto& ch : changes.Changes()) {
            // A change counts from its own day on, and the order of the list does not matter. With
            // changes from 1 January and 1 June, 1 March takes the January time and 1 June already
            // the June time. Of two changes with the same date the one listed first stays, because
            // the comparison is strict.
            if (ch.validFrom.GetStatus() == COleDateTime::valid && ch.validFrom <= day &&
                (bestFrom.GetStatus() != COleDateTime::valid || ch.validFrom > bestFrom)) {
                bestFrom = ch.validFrom;
                result = ch.meetingTime;
            }
        }
    }
    *time = result;
    return S_OK;
}

// The set both removes duplicates and sorts: speakers giving talks 12 and 5, and another giving
// 12, yield 5, 12. Only the general "not available" flag leaves a speaker out; periods of
// unavailable dates are not considered.
HRESULT CToolsLibrary::GetLocallyAvailableTalks(std::vector<int>& numbers)
{
    std::set<int> found;
    for (const auto& c : m_congregations) {
        if (!c->GetLocal()) {
            continue;
        }
        for (const auto& sp : c->Speakers()) {
            if (sp->GetNotAvailable()) {
                continue;
            }
            for (int i = 0; i < sp->GetTalkCount(); ++i) {
                int number = 0;
                bool favourite = false;
                sp->GetTalk(i, number, favourite);
                found.insert(number);
            }
        }
    }
    numbers.assign(found.begin(), found.end());
    return S_OK;
}

} // namespace ToolsLib
