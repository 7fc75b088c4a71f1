/*
 * Copies congregations, their speakers and the memo captions from an opened Orvastel database into
 * the tools library and the program's settings. ImportCongregationsFromSibling drives it: it runs
 * ImportCongregations, turns its database and COM errors into message boxes, and stores the
 * captions that ReadMemoLabels finds once the import has succeeded. ImportCongregations works in
 * two phases, first filling plain row structs from the text tables and then writing those structs
 * through library objects, so a missing table or column stops it before the library is touched.
 * The time and date parsers raise CUserException, which the import catches for one congregation at
 * a time.
 */
#include "databases/core/SiblingImport.h"

#include "databases/core/PublisherRecord.h"
#include "databases/core/SiblingTalks.h"
#include "platform/com/ComError.h"
#include "platform/afx/Exceptions.h"
#include "platform/afx/MessageBox.h"
#include "platform/profile/RegistryStore.h"
#include "platform/xml/XmlLimits.h"
#include "services/HalvornApp.h"
#include "services/Labels.h"
#include "services/Languages.h"
#include "services/ToolsAccess.h"
#include "toolslib/ToolsObjects.h"

#include <QFileInfo>
#include <QHash>
#include <QStringList>

#include <algorithm>
#include <initializer_list>
#include <vector>

namespace {

constexpr UINT kSkippedTimeChangesText = 9894;  // the congregations whose time changes were left out
constexpr UINT kNotSavedText = 47400;            // "The congregation database could not be saved.\n\n%s"

// A number of exactly `width` decimal digits in [low, high], else the user exception.
int ReadNumber(const QString& text, int low, int high)
{
    bool ok = false;
    // Digits are checked one by one because toInt alone also takes a sign or blanks: "+5" or " 7"
    // would pass as a two-character field. The length is the caller's part; it cuts the text to
    // the width it wants.
    for (const QChar ch : text) {
        if (ch < u'0' || ch > u'9')
            AfxThrowUserException();
    }
    // An empty text gets through the loop without an objection; toInt then fails and ok turns it
    // into the same exception.
    const int value = text.toInt(&ok);
    if (!ok || value < low || value > high)
        AfxThrowUserException();
    return value;
}

// The result goes through a local, so an empty or unreadable text returns false and leaves the
// caller's time as it was.
bool ParseTimeOfDay(const CString& text, COleDateTime& time)
{
    if (text.IsEmpty())
        return false;
    COleDateTime parsed;
    if (!parsed.ParseDateTime(text, VAR_TIMEVALUEONLY))
        return false;
    time = parsed;
    return true;
}

// The name as a query value: blanks around it removed, except for a name that is one blank.
CString TrimmedName(const CString& name)
{
    // Trimming a name of one blank would make it the empty name, which is a different lookup key.
    if (name == CString(u" "))
        return name;
    CString trimmed = name;
    trimmed.Trim();
    return trimmed;
}

// The array counts from 0 and the columns and library from 1: memo[0] comes from column "memo1"
// and goes to SetMemo(1).
struct MemoRow
{
    CString notes;
    CString memo[5];
};

struct SpeakerRow
{
    CString name;
    CString link;
    bool ministerialServant = false;
    bool notAvailable = false;
    MemoRow memos;
    // Days the speaker is away, in ascending order; each is later written as a range of one day.
    std::vector<COleDateTime> dates;
    // Talk number and favourite flag, in ascending order of the number.
    std::vector<std::pair<int, bool>> talks;
};

struct CongregationRow
{
    CString name;
    bool local = false;
    CString link;
    CString locationMap;
    // Kept as the database's text and parsed in the writing phase, where an unreadable value just
    // leaves the meeting time unset.
    CString time;
    CString lastInvited;
    MemoRow memos;
    CString coordinator;
    MemoRow coordinatorMemos;
    // The raw text with its "¬" separators; empty means that the congregation has no changes.
    CString timeChanges;
    std::vector<SpeakerRow> speakers;
};

// The congregation database is an XML document: a text holding a character no XML document can
// hold would make it a file no reader takes. What is wrong, naming the record; empty when nothing is.
CString UnstorableText(const std::vector<CongregationRow>& congregations)
{
    // Stops at the first text with such a character and passes its printable name out through the
    // last parameter. The notes and five memos are added to whatever list of texts is given, so an
    // empty list still checks the memos.
    const auto check = [](std::initializer_list<const CString*> texts, const MemoRow& memos, CString& character) {
        std::vector<const CString*> all(texts);
        all.push_back(&memos.notes);
        for (const CString& memo : memos.memo)
            all.push_back(&memo);
        for (const CString* text : all) {
            const QString value = text->ToQString();
            if (const qsizetype at = XmlLimits::FindCharacterXmlCannotHold(value); at >= 0) {
                character = CString(XmlLimits::CharacterName(value, at));
                return false;
            }
        }
        return true;
    };
    // The name may itself hold the forbidden character, so it is made displayable before it goes
    // into the message.
    const auto shown = [](const CString& name) { return XmlLimits::ShowCharactersXmlCannotHold(name.ToQString()); };
    for (const CongregationRow& row : congregations) {
        CString character;
        QString record;
        // Time, last invitation and time changes are not in the list: they are parsed into values
        // before they reach the library, so their text is not stored.
        if (!check({&row.name, &row.link, &row.locationMap, &row.coordinator}, row.memos, character)
            || !check({}, row.coordinatorMemos, character)) {
            record = QStringLiteral("the congregation %1").arg(shown(row.name));
        } else {
            for (const SpeakerRow& speaker : row.speakers) {
                if (!check({&speaker.name, &speaker.link}, speaker.memos, character)) {
                    record = QStringLiteral("the speaker %1 of %2").arg(shown(speaker.name), shown(row.name));
                    break;
                }
            }
        }
        // The break above leaves just the speaker loop; this test ends the search, so the message
        // names the first record with a problem and no others.
        if (!record.isEmpty())
            return CString(QStringLiteral("%1 has a text with the character %2, which cannot be stored")
                               .arg(record, character.ToQString()));
    }
    return CString();
}

void WriteMemos(const MemoRow& row, ToolsLib::Memos& memos)
{
    memos.SetNotes(row.notes);
    for (int i = 0; i < 5; ++i)
        memos.SetMemo(i + 1, row.memo[i]);
}

} // namespace

COleDateTime ParseTimeHHMM(const CString& text)
{
    // "0930" gives hour 9 and minute 30. The date is 30 December 1899, day zero of an Automation
    // date, so the value carries a time of day and nothing else.
    const QString t = text.ToQString();
    if (t.size() != 4)
        AfxThrowUserException();
    const int hour = ReadNumber(t.left(2), 0, 23);
    const int minute = ReadNumber(t.right(2), 0, 59);
    COleDateTime time;
    time.SetDateTime(1899, 12, 30, hour, minute, 0);
    return time;
}

COleDateTime ParseDateDDMMYYYY(const CString& text)
{
    // The parts are taken by position: in "17.03.2024" day 17 is at 0, month 3 at 3 and year 2024
    // at 6. The characters at 2 and 5 are passed over without a test.
    const QString t = text.ToQString();
    if (t.size() != 10)
        AfxThrowUserException();
    const int day = ReadNumber(t.mid(0, 2), 1, 31);
    const int month = ReadNumber(t.mid(3, 2), 1, 12);
    const int year = ReadNumber(t.mid(6, 4), 1, 9999);
    COleDateTime date;
    date.SetDate(year, month, day); // invalid when the day does not exist
    return date;
}

void ParseMeetingTimeChanges(const CString& text, Orvastel::MeetingTimeChanges& changes)
{
    const QStringList parts = text.ToQString().split(QChar(0x00AC));
    // Two leading parts and then one to five pairs of month and time make 2 + 2n parts, so 6 is
    // not the least by accident: 4 parts, a single change, are refused here as well. The upper
    // limit of 12 keeps the index below the five slots of the struct. An empty text splits into
    // one part and is refused.
    const qsizetype count = parts.size();
    if (count != 6 && count != 8 && count != 10 && count != 12)
        AfxThrowUserException();
    // Filled in a local and copied at the end, so an exception halfway leaves the caller's struct
    // unchanged.
    Orvastel::MeetingTimeChanges parsed;
    parsed.CurrentTime = ParseTimeHHMM(CString(parts[0]));
    parsed.ValidFrom = ParseDateDDMMYYYY(CString(parts[1]));
    // Parts 2 and 3 fill slot 0, parts 4 and 5 slot 1, and so on. For
    // "0930¬01.01.2025¬09¬1000¬01¬0930" the loop stores month 9 with 10:00, then month 1 with
    // 09:30, and ChangeCount ends at 2.
    for (qsizetype at = 2; at + 1 < count; at += 2) {
        const int change = static_cast<int>((at - 2) / 2);
        if (parts[at].size() != 2)
            AfxThrowUserException();
        parsed.Months[change] = ReadNumber(parts[at], 1, 36);
        parsed.Times[change] = ParseTimeHHMM(CString(parts[at + 1]));
        parsed.ChangeCount = change + 1;
    }
    changes = parsed;
}

CString ReadMemoLabel(const CString& path, const CString& section, const CString& key, const CString& strDefault)
{
    LabelMap map;
    if (!ReadLabelsFile(path, map))
        return strDefault;
    // The map is walked instead of searched by key because names are compared without regard to
    // case. A matching section without the key does not end the walk, and a key that is present
    // with an empty value returns the empty text, not the default.
    for (const auto& [name, keys] : map) {
        if (name.CompareNoCase(section) != 0)
            continue;
        for (const auto& [entry, value] : keys) {
            if (entry.CompareNoCase(key) == 0)
                return CString(value.ToQString().left(259));
        }
    }
    return strDefault;
}

// Returns false when the database is closed or a text cannot be stored, and true even if some time
// changes were skipped. Database exceptions of the reading phase and COM errors of the writing
// phase go through to the caller.
bool CKVDXDatabase::ImportCongregations()
{
    // Emptied before anything else, so names from an earlier run cannot turn up in this run's
    // warning.
    m_arrSkippedTimeChanges.RemoveAll();
    if (!IsOpen())
        return false;
    // Everything is read first, so that a database error leaves the congregation database as it was.
    std::vector<CongregationRow> congregations;
    const Odbc::TextTable& congregationTable = Table(CString(u"Congregations"));
    for (const QStringList& r : congregationTable.rows) {
        // SiblingField throws when the column is missing, so a database of another layout fails
        // here, while nothing has been written yet.
        auto field = [&](const QString& column) { return SiblingField(congregationTable, r, column); };
        // The reference holds until the next emplace_back may move the vector's storage, so it
        // must not be kept beyond this pass of the loop.
        CongregationRow& row = congregations.emplace_back();
        row.name = field(QStringLiteral("Congregations"));
        row.lastInvited = field(QStringLiteral("Last Invited"));
        row.time = field(QStringLiteral("Time"));
        row.coordinator = field(QStringLiteral("Coordinator"));
        row.memos.notes = field(QStringLiteral("Notes"));
        row.local = IsYesValue(field(QStringLiteral("Local")));
        row.timeChanges = field(QStringLiteral("CongMeetTimeChanges"));
        row.link = field(QStringLiteral("Congregation Link"));
        row.locationMap = field(QStringLiteral("Location Map"));
        row.coordinatorMemos.notes = field(QStringLiteral("CoordinatorNotes"));
        for (int k = 0; k < 5; ++k) {
            row.memos.memo[k] = field(QStringLiteral("memo%1").arg(k + 1));
            row.coordinatorMemos.memo[k] = field(QStringLiteral("CoordinatorMemo%1").arg(k + 1));
        }
    }
    // With no congregations the other tables are not asked for, so their being missing is then no
    // error.
    if (!congregations.empty()) {
        // The rows of the other tables by what they are looked up with, compared as Access
        // compares text: without regard to case.
        const auto key = [](const CString& text) { return text.ToQString().toCaseFolded(); };
        const Odbc::TextTable& speakerTable = Table(CString(u"Congregation Speakers"));
        const Odbc::TextTable& availability = Table(CString(u"Speaker Availability"));
        const Odbc::TextTable& talkTable = Table(CString(u"Congregation Speaker Talks"));
        // The pointers lead into the rows held by this object's tables, which must stay unchanged
        // until the speakers have been copied. Speakers of one congregation keep the order of the
        // table.
        QHash<QString, std::vector<const QStringList*>> speakersOf;
        for (const QStringList& r : speakerTable.rows)
            speakersOf[key(SiblingField(speakerTable, r, u"Congregation"))].push_back(&r);
        // Dates belong to a speaker by id, whereas talks are found by the two names. A row whose
        // id or date cannot be read is dropped.
        QHash<int, std::vector<COleDateTime>> datesOf;
        for (const QStringList& d : availability.rows) {
            bool ok = false;
            const int id = SiblingField(availability, d, u"speakerid").ToQString().trimmed().toInt(&ok);
            const COleDateTime date = ParseSiblingDate(SiblingField(availability, d, u"date"));
            if (ok && date.GetStatus() == COleDateTime::valid)
                datesOf[id].push_back(date);
        }
        QHash<QString, std::vector<std::pair<int, bool>>> talksOf;
        for (const QStringList& t : talkTable.rows) {
            bool ok = false;
            const int number = SiblingField(talkTable, t, u"talkno").ToQString().trimmed().toInt(&ok);
            // The null character between the names keeps the pairs apart: without it "ab" with "c"
            // and "a" with "bc" would share one key. Rows whose talk number is not a positive
            // number are dropped.
            if (ok && number > 0)
                talksOf[key(SiblingField(talkTable, t, u"congregation")) + QChar(0) + key(SiblingField(talkTable, t, u"speaker"))]
                    .emplace_back(number, IsYesValue(SiblingField(talkTable, t, u"Favourite")));
        }
        for (CongregationRow& congregation : congregations) {
            const CString name = TrimmedName(congregation.name);
            // value() returns an empty list for a congregation without speakers and adds nothing
            // to the hash.
            for (const QStringList* r : speakersOf.value(key(name))) {
                auto field = [&](const QString& column) { return SiblingField(speakerTable, *r, column); };
                SpeakerRow& speaker = congregation.speakers.emplace_back();
                speaker.name = field(QStringLiteral("Speaker"));
                speaker.memos.notes = field(QStringLiteral("Notes"));
                for (int k = 0; k < 5; ++k)
                    speaker.memos.memo[k] = field(QStringLiteral("memo%1").arg(k + 1));
                speaker.link = field(QStringLiteral("Speaker Link"));
                speaker.ministerialServant = IsYesValue(field(QStringLiteral("MinisterialServant")));
                speaker.notAvailable = IsYesValue(field(QStringLiteral("notavail")));
                bool idOk = false;
                const int id = field(QStringLiteral("id")).ToQString().trimmed().toInt(&idOk);
                // Without a readable id the speaker still comes over, with talks but without
                // unavailable dates.
                if (idOk) {
                    speaker.dates = datesOf.value(id);
                    std::stable_sort(speaker.dates.begin(), speaker.dates.end());
                }
                speaker.talks = talksOf.value(key(name) + QChar(0) + key(TrimmedName(speaker.name)));
                // The list is this speaker's own copy, so sorting does not touch the hash. Stable,
                // so that a talk number listed twice keeps the order of its rows.
                std::stable_sort(speaker.talks.begin(), speaker.talks.end(),
                                 [](const auto& a, const auto& b) { return a.first < b.first; });
            }
        }
    }

    // Checked over all rows before the first library call, so one bad text refuses the whole
    // import instead of leaving it half done.
    if (const CString unstorable = UnstorableText(congregations); !unstorable.IsEmpty()) {
        CString text;
        text.Format(u"The congregations were not imported: %s.", unstorable.GetString());
        AfxMessageBox(text.ToQString(), MB_ICONERROR);
        return false;
    }

    CHalvornApp* app = AfxGetHalvornApp();
    IToolsLibraryPtr library = app ? app->m_pToolsLibrary : IToolsLibraryPtr();
    // The undo list: what the catch block below has to delete again.
    std::vector<CString> added;
    try {
    for (const CongregationRow& row : congregations) {
        ToolsLib::CongregationPtr congregation;
        // A congregation the library does not add is left out together with its speakers. It must
        // not get into the undo list, or a failure later would delete a congregation that this
        // import did not create.
        if (!ToolsAddCongregation(library, row.name, congregation) || !congregation)
            continue;
        added.push_back(row.name);
        congregation->SetLocal(row.local);
        congregation->SetLink(row.link);
        congregation->SetLocationMap(row.locationMap);
        COleDateTime time;
        if (ParseTimeOfDay(row.time, time))
            congregation->SetWeekendMeetingTime(time);
        const COleDateTime lastInvited = ParseSiblingDate(row.lastInvited);
        if (lastInvited.GetStatus() == COleDateTime::valid)
            congregation->SetLastInvited(lastInvited);
        if (const ToolsLib::MemosPtr memos = congregation->GetMemos())
            WriteMemos(row.memos, *memos);
        if (const ToolsLib::TalkCoordinatorPtr coordinator = congregation->GetTalkCoordinator()) {
            coordinator->SetName(row.coordinator);
            if (const ToolsLib::MemosPtr memos = coordinator->GetMemos())
                WriteMemos(row.coordinatorMemos, *memos);
        }
        if (const ToolsLib::TimeChangesPtr changes = congregation->GetTimeChanges()) {
            if (row.timeChanges.IsEmpty()) {
                changes->SetNoChanges(true);
            } else {
                Orvastel::MeetingTimeChanges parsed;
                try {
                    // Parsing and the date check come before the first setter, so a field that
                    // cannot be read leaves the library's change object untouched. A COM error
                    // from the setters is not caught here; it goes to the outer handler and undoes
                    // the import.
                    ParseMeetingTimeChanges(row.timeChanges, parsed);
                    // Changes without the day they count from (31 February) could not be stored:
                    // the congregation database refuses a change without its date.
                    if (parsed.ValidFrom.GetStatus() != COleDateTime::valid)
                        AfxThrowUserException();
                    changes->SetNoChanges(false);
                    changes->SetCurrentMeetingTime(parsed.CurrentTime);
                    changes->SetValidFrom(parsed.ValidFrom);
                    for (int i = 0; i < parsed.ChangeCount; ++i)
                        changes->AddChange(parsed.Months[i], parsed.Times[i]);
                } catch (const CUserException&) {
                    // One unreadable field costs that congregation its time changes, not the import.
                    m_arrSkippedTimeChanges.Add(row.name);
                }
            }
        }
        for (const SpeakerRow& speakerRow : row.speakers) {
            const ToolsLib::SpeakerPtr speaker = congregation->AddSpeaker(speakerRow.name);
            // Without a speaker object there is nothing to hang link, memos, dates and talks on;
            // the remaining speakers still follow.
            if (!speaker)
                continue;
            speaker->SetLink(speakerRow.link);
            speaker->SetMinisterialServant(speakerRow.ministerialServant);
            speaker->SetNotAvailable(speakerRow.notAvailable);
            if (const ToolsLib::MemosPtr memos = speaker->GetMemos())
                WriteMemos(speakerRow.memos, *memos);
            // The library takes ranges; a single day is a range that starts and ends on itself.
            for (const COleDateTime& date : speakerRow.dates)
                speaker->AddUnavailableDates(date, date);
            for (const auto& [number, favourite] : speakerRow.talks)
                speaker->AddTalk(number, favourite);
        }
    }
    // Saved once, after the last congregation and inside the try, so a failed save is undone just
    // like a failed write.
    ToolsSaveCongregationDatabase(library);
    } catch (const _com_error&) {
        // Nothing of an import that could not be saved stays behind in the open database.
        for (const CString& name : added) {
            bool deleted = false;
            if (library)
                library->DeleteCongregation(name, &deleted);
        }
        // With the congregations taken back, a list of their skipped changes would speak of
        // records that are gone. The exception goes on to ImportCongregationsFromSibling, which
        // shows the reason.
        m_arrSkippedTimeChanges.RemoveAll();
        throw;
    }
    // A warning after the save, not a failure: these congregations are imported, just without
    // their time changes.
    if (m_arrSkippedTimeChanges.GetSize() > 0) {
        QStringList names;
        for (INT_PTR i = 0; i < m_arrSkippedTimeChanges.GetSize(); ++i)
            names.append(m_arrSkippedTimeChanges[i].ToQString());
        CString text;
        text.Format(LoadText(kSkippedTimeChangesText).GetString(), CString(names.join(QStringLiteral("\n"))).GetString());
        AfxMessageBox(text.ToQString(), MB_ICONWARNING);
    }
    return true;
}

// Fills each list with six captions, Memo1 to Memo5 and then Notes at index 5, an order the caller
// builds its option names on. On false the three lists are left as they were.
bool CKVDXDatabase::ReadMemoLabels(CStringArray& congregation, CStringArray& coordinator, CStringArray& speaker)
{
    const CRegistryStore& user = AfxGetUserRegistry();
    const QString key = QString::fromUtf16(kOrvastelPreferencesKey);
    QString folder;
    if (!user.KeyExists(key) || !user.ReadString(key, QStringLiteral("WorkingFolder"), folder))
        return false;
    // The file name is appended as is, so the stored folder has to end with a separator.
    const CString path = ResolveSiblingPath(CString(folder + QStringLiteral("DefaultLabels.INI")));
    if (!QFileInfo(path.ToQString()).isFile())
        return false;
    CHalvornApp* app = AfxGetHalvornApp();
    const int language = app ? app->m_nProgramLanguage : 0;
    const CString code = GetLanguageCode(language).MakeUpper();
    // These three arrays run in parallel: one index means the same caption in each, and the order
    // must be changed in all of them together.
    static const UINT ids[6] = {1291, 1292, 1293, 1294, 1295, 1290};
    static const char16_t* const keys[6] = {u"IDS_STR_MEMO1", u"IDS_STR_MEMO2", u"IDS_STR_MEMO3",
                                            u"IDS_STR_MEMO4", u"IDS_STR_MEMO5", u"IDS_STR_NOTES"};
    static const char16_t* const entries[6] = {u"Memo1", u"Memo2", u"Memo3", u"Memo4", u"Memo5", u"Notes"};
    CString defaults[6];
    for (int i = 0; i < 6; ++i) {
        // The default is the translated string, or the program's resource text when the
        // translation is empty or the error marker. An entry in the INI file takes precedence over
        // both.
        defaults[i] = app ? app->GetTranslatedString(language, CString(u"SMLabels"), ids[i], CString(keys[i])) : CString();
        if (defaults[i].IsEmpty() || defaults[i] == CString(LABEL_ERROR_TEXT))
            defaults[i] = LoadText(ids[i]);
    }
    const std::pair<CStringArray*, const char16_t*> lists[3] = {
        {&congregation, u"CongMem"}, {&coordinator, u"CoordMem"}, {&speaker, u"SpeakerMem"}};
    for (const auto& [list, prefix] : lists) {
        list->RemoveAll();
        // Prefix and language code are joined without a separator: "CongMem" and "ENG" give the
        // section "CongMemENG".
        const CString section = CString(prefix) + code;
        for (int i = 0; i < 6; ++i)
            list->Add(ReadMemoLabel(path, section, CString(entries[i]), defaults[i]));
    }
    return true;
}

// The captions are an extra: when they cannot be found, the import still counts as done and the
// result is true.
bool ImportCongregationsFromSibling(CKVDXDatabase& database)
{
    try {
        if (!database.ImportCongregations())
            return false;
    } catch (const Odbc::CDBException& e) {
        ReportSiblingDatabaseError(e);
        return false;
    } catch (const _com_error&) {
        // The congregation database refused the import (say, it could not be read at start-up):
        // the library's reason, not its error code.
        CHalvornApp* app = AfxGetHalvornApp();
        const IToolsLibraryPtr library = app ? app->m_pToolsLibrary : IToolsLibraryPtr();
        CString text;
        text.Format(LoadText(kNotSavedText).GetString(), ToolsLibraryFailureText(library).GetString());
        AfxMessageBox(text.ToQString(), MB_ICONERROR);
        return false;
    }
    // In the order of the parameters: congregation, coordinator, speaker. The prefixes below
    // follow the same order.
    CStringArray lists[3];
    if (database.ReadMemoLabels(lists[0], lists[1], lists[2])) {
        CHalvornApp* app = AfxGetHalvornApp();
        const CString code = GetLanguageCode(app ? app->m_nProgramLanguage : 0).MakeUpper();
        static const char16_t* const prefixes[3] = {u"Cong", u"TalkCoord", u"Speaker"};
        for (int list = 0; list < 3 && app; ++list) {
            for (INT_PTR j = 0; j < lists[list].GetSize(); ++j) {
                CString key;
                // Index 5 is the notes caption. With "Cong" and "ENG", j = 0 writes
                // "Cong_Memo1_ENG", j = 4 "Cong_Memo5_ENG" and j = 5 "Cong_Notes_ENG".
                if (j == 5)
                    key.Format(u"%s_Notes_%s", prefixes[list], code.GetString());
                else
                    key.Format(u"%s_Memo%d_%s", prefixes[list], static_cast<int>(j + 1), code.GetString());
                app->WriteProfileString(u"Options", key.GetString(), lists[list][j].GetString());
            }
        }
    }
    return true;
}
