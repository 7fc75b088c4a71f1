/*
 * Moves one speaker between the library and an editable form, and checks and formats the talk
 * numbers typed for that speaker. Reading fills the form for a window of days; applying it checks
 * the name, adds or renames the speaker, writes the form, saves the database and only then carries
 * a rename into the history files. The window keys must be the same for reading and writing,
 * because stored days inside the window are replaced by those of the form. A replaceable loader
 * supplies the talk titles.
 */
#include "databases/core/CongregationSpeaker.h"

#include "platform/com/ComError.h"
#include "services/ToolsAccess.h"
#include "services/WeekHelpers.h"

#include <QStringList>

#include <algorithm>
#include <utility>

namespace {

// The static is created on first use and shared by the setter and LoadSpeakerTalkTitles, which
// tests it for being empty before calling it.
std::function<SpeakerTalkTitles()>& SpeakerTitlesLoader()
{
    static std::function<SpeakerTalkTitles()> loader;
    return loader;
}

}  // namespace

void SetSpeakerTalkTitlesLoader(std::function<SpeakerTalkTitles()> loader)
{
    SpeakerTitlesLoader() = std::move(loader);
}

SpeakerTalkTitles LoadSpeakerTalkTitles()
{
    return SpeakerTitlesLoader() ? SpeakerTitlesLoader()() : SpeakerTalkTitles();
}

// Titles go in first with check 0, then the speaker's talks set the check or add an entry with an
// empty theme. Titles 1 and 2 with talks 2 (favourite) and 5 give 1 with check 0, 2 with check 2
// and 5 with check 1.
std::vector<SpeakerTalkEntry> BuildSpeakerTalkEntries(const SpeakerTalkTitles& titles,
                                                      const std::map<int, bool>& speakerTalks)
{
    std::map<int, SpeakerTalkEntry> entries;
    for (const auto& [number, theme] : titles)
        entries[number] = {number, theme, 0};
    for (const auto& [number, favourite] : speakerTalks) {
        SpeakerTalkEntry& entry = entries[number];
        entry.number = number;
        entry.check = favourite ? 2 : 1;
    }
    std::vector<SpeakerTalkEntry> list;
    list.reserve(entries.size());
    for (auto& entry : entries)
        list.push_back(std::move(entry.second));
    return list;
}

CString FormatSpeakerTalkEntry(int number, const CString& theme)
{
    CString text;
    // The cast matches the long that %ld expects. Number 7 appears as "007"; numbers above 999 are
    // not cut.
    text.Format(u"%03ld \u2014 %s", static_cast<long>(number), theme.GetString());
    return text;
}

// The result is in the form ParseTalkNumbersText reads: 3 with check 1 and 12 with check 2 give
// "3, *12". Entries with check 0 are left out.
CString BuildTalkNumbersText(const std::vector<SpeakerTalkEntry>& entries)
{
    QStringList parts;
    for (const SpeakerTalkEntry& entry : entries) {
        if (entry.check == 1)
            parts << QString::number(entry.number);
        else if (entry.check == 2)
            parts << QStringLiteral("*") + QString::number(entry.number);
    }
    return CString(parts.join(QStringLiteral(", ")));
}

// Collects into a local map and hands it over only when every piece is good, so talks is empty
// after a failure. Callers must go by the return value: an empty piece also leaves badPiece empty.
// "4, *12, *4" gives 4 and 12, both favourites.
bool ParseTalkNumbersText(const CString& text, const std::set<int>& allowed, std::map<int, bool>& talks,
                          CString& badPiece)
{
    talks.clear();
    badPiece.Empty();
    std::map<int, bool> read;
    for (const QString& raw : text.ToQString().split(QLatin1Char(','))) {
        QString piece = raw.trimmed();
        const QString shown = piece;
        bool favourite = false;
        if (piece.startsWith(QLatin1Char('*'))) {
            favourite = true;
            piece.remove(0, 1);
        }
        bool ok = !piece.isEmpty();
        // Digits are checked one by one because toInt alone would accept a sign or the space in "*
        // 5". toInt then still clears ok for a number too large for an int.
        for (const QChar c : piece)
            ok = ok && c >= QLatin1Char('0') && c <= QLatin1Char('9');
        const int number = ok ? piece.toInt(&ok) : 0;
        const bool known = allowed.empty() ? number >= kLowestTalkNumber && number <= kHighestTalkNumber
                                           : allowed.count(number) > 0;
        if (!ok || !known) {
            badPiece = CString(shown);
            return false;
        }
        read[number] = favourite;
    }
    talks = std::move(read);
    return true;
}

// Judges a keystroke only by the character before the caret, so pasted text and the finished text
// still need ParseTalkNumbersText.
bool IsTalkNumbersCharAllowed(const CString& text, int caret, char16_t ch, bool ctrl, bool shift)
{
    const QString s = text.ToQString();
    // Keeps the index below inside the text even if the caret position is out of date.
    caret = std::clamp(caret, 0, static_cast<int>(s.size()));
    const QChar before = caret > 0 ? s.at(caret - 1) : QChar();
    // Comma, star and space are decided before the Ctrl and Shift tests, since typing a star may
    // itself need Shift. After "12" a comma is accepted and a star refused; after "12," it is the
    // other way round.
    if (ch == u',')
        return caret > 0 && before != QLatin1Char(',') && before != QLatin1Char(' ');
    if (ch == u'*' || ch == u' ')
        return caret == 0 || before == QLatin1Char(',') || before == QLatin1Char(' ');
    if (ch == u'.')
        return false;
    if (ctrl)
        return ch == 1 || ch == 3 || ch == 22 || ch == 24;
    if (shift)
        return ch == u'-';
    return (ch >= u'0' && ch <= u'9') || ch == 8;
}

// Memos and talks are reset first, so a form used for another speaker keeps none of that speaker's
// entries. If a talk number is stored twice, the later one decides.
void ReadSpeakerForm(const ToolsLib::Speaker& speaker, int firstKey, int lastKey, SpeakerForm& form)
{
    form.name = speaker.GetName();
    form.link = speaker.GetLink();
    form.ministerialServant = speaker.GetMinisterialServant();
    form.notAvailable = speaker.GetNotAvailable();
    form.memos = MemoTexts{};
    if (const ToolsLib::MemosPtr memos = speaker.GetMemos())
        ReadMemoTexts(*memos, form.memos);
    form.talks.clear();
    for (int i = 0; i < speaker.GetTalkCount(); ++i) {
        int number = 0;
        bool favourite = false;
        if (speaker.GetTalk(i, number, favourite))
            form.talks[number] = favourite;
    }
    ReadUnavailableDays(speaker.GetUnavailableDates(), firstKey, lastKey, form.unavailable);
}

void WriteSpeakerForm(const SpeakerForm& form, int firstKey, int lastKey, ToolsLib::Speaker& speaker)
{
    speaker.SetName(form.name);
    speaker.SetLink(form.link);
    speaker.SetMinisterialServant(form.ministerialServant);
    speaker.SetNotAvailable(form.notAvailable);
    if (const ToolsLib::MemosPtr memos = speaker.GetMemos())
        WriteMemoTexts(form.memos, *memos);
    // Talks are replaced as a whole, so a talk absent from the form is removed from the speaker.
    speaker.ClearTalks();
    for (const auto& [number, favourite] : form.talks)
        speaker.AddTalk(number, favourite);
    // The stored ranges must be copied before they are cleared: the merge takes the days outside
    // the window from them.
    const std::vector<ToolsLib::DateRange> stored = speaker.GetUnavailableDates();
    speaker.ClearUnavailableDates();
    for (const ToolsLib::DateRange& range : MergeUnavailableDays(stored, form.unavailable, firstKey, lastKey))
        speaker.AddUnavailableDates(range.from, range.to);
}

// Expected failures come back as an outcome, and each one before the save returns without writing
// the form. loadedName is the name the speaker had when the form was read and is used only when
// editing.
SpeakerApplyResult ApplySpeaker(IToolsLibraryPtr& library, const CString& congregation, const SpeakerForm& form,
                                const CString& loadedName, bool editing, const PublisherHistoryFiles& histories,
                                int firstKey, int lastKey)
{
    SpeakerApplyResult result;
    if (form.name.IsEmpty()) {
        result.outcome = SpeakerApplyOutcome::EmptyName;
        return result;
    }
    ToolsLib::SpeakerPtr speaker;
    if (!editing) {
        if (ToolsSpeakerExists(library, congregation, form.name)) {
            result.outcome = SpeakerApplyOutcome::Duplicate;
            return result;
        }
        if (!ToolsAddSpeaker(library, congregation, form.name, speaker) || !speaker) {
            result.outcome = SpeakerApplyOutcome::AddFailed;
            return result;
        }
    } else {
        // The duplicate test runs only for a changed name, as an unchanged one would find the
        // speaker being edited.
        if (form.name != loadedName) {
            if (ToolsSpeakerExists(library, congregation, form.name)) {
                result.outcome = SpeakerApplyOutcome::Duplicate;
                return result;
            }
            ToolsLib::IToolsLibrary& tools = ToolsInstance(library);
            bool renamed = false;
            ThrowIfFailed(tools.RenameCongregationSpeaker(congregation, loadedName, form.name, &renamed));
            result.renamed = renamed;
        }
        // By now the speaker is looked up under the new name, so a rename the library did not
        // carry out ends as NotFound unless that name exists.
        ToolsGetSpeaker(library, congregation, form.name, speaker);
        if (!speaker) {
            result.outcome = SpeakerApplyOutcome::NotFound;
            return result;
        }
    }
    WriteSpeakerForm(form, firstKey, lastKey, *speaker);
    ToolsLib::IToolsLibrary& tools = ToolsInstance(library);
    // The histories follow only a name the database has kept: a failed save leaves them, and the
    // library's name, as the file on disk has them.
    if (!TrySaveCongregationDatabase(library)) {
        result.outcome = SpeakerApplyOutcome::SaveFailed;
        // Puts the old name back and clears the flag, so a caller never sees SaveFailed together
        // with renamed. If renaming back fails as a call, the exception replaces the result.
        if (result.renamed) {
            bool back = false;
            ThrowIfFailed(tools.RenameCongregationSpeaker(congregation, form.name, loadedName, &back));
            result.renamed = false;
        }
        return result;
    }
    if (result.renamed) {
        const bool local = ToolsGetLocalCongregationName(library) == congregation;
        // The files are handled independently: a failure in one sets historyFailed and the loop
        // goes on, while the outcome stays Stored because the database is already saved. An empty
        // path means there is no such file to update.
        for (const CString& path : {histories.congregation, histories.foreignGroup}) {
            if (path.IsEmpty())
                continue;
            int count = 0;
            ThrowIfFailed(tools.RenameSpeakerInHistory(path, congregation, loadedName, form.name, &count));
            // A negative count reports failure; 0 just means that no entry carried the old name.
            if (count < 0)
                result.historyFailed = true;
            if (local && !ToolsUpdateHistoryNames(library, path, {CString(u"Speaker")}, loadedName, form.name))
                result.historyFailed = true;
        }
    }
    return result;
}

// Expects listKeys in ascending order, since the loop stops at the first key past the end. Keys
// 20240105, 20240112 and 20240119 with 10 to 15 January give 20240112. An invalid date, or a start
// after the end, gives an empty list.
std::vector<int> AvailabilityKeysInRange(const std::vector<int>& listKeys, const COleDateTime& start,
                                         const COleDateTime& end)
{
    std::vector<int> keys;
    if (start.GetStatus() != COleDateTime::valid || end.GetStatus() != COleDateTime::valid)
        return keys;
    const int first = DateToKey(start);
    const int last = DateToKey(end);
    for (int key : listKeys) {
        if (key > last)
            break;
        if (key >= first)
            keys.push_back(key);
    }
    return keys;
}
