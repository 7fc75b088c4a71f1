/*
 * Holds the logic behind the list from which a person is picked for an assignment.
 * GetPickerRecords creates the records, then AddPickerHistoryLines hangs the history on them; that
 * order matters, because lines for unknown names are dropped. BuildPickerRows filters the records
 * through PickerFilters and turns the rest into rows, which SortPickerRows orders and
 * CPickerSuggestions reads to propose names in turn. Much of the code takes the last item of
 * HistoryUpTo as the newest, so the history lines must arrive oldest first.
 */
#include "midweek/dialogs/core/StudentPickerCore.h"

#include "midweek/reports/core/StudentHistory.h"
#include "services/HalvornApp.h"
#include "services/HistoryLookupLines.h"
#include "services/ToolsAccess.h"
#include "services/WeekHelpers.h"

#include <algorithm>

namespace {

// Odd kinds from 1 to 7 are student parts and even kinds from 2 to 8 assistant parts. Kind 0, the
// Bible reading, is neither and is tested separately.
bool IsStudentKind(int kind) { return kind == 1 || kind == 3 || kind == 5 || kind == 7; }
bool IsAssistantKind(int kind) { return kind == 2 || kind == 4 || kind == 6 || kind == 8; }
// From slot 1 on, slots come in threes: student, talk, assistant, for example 4, 5 and 6. Slot 0
// belongs to none of the three groups.
bool IsAssistantSlot(int slot) { return slot == 3 || slot == 6 || slot == 9 || slot == 12; }
bool IsStudentSlot(int slot) { return slot == 1 || slot == 4 || slot == 7 || slot == 10; }
bool IsTalkSlot(int slot) { return slot == 2 || slot == 5 || slot == 8 || slot == 11; }

// The first day of the current series itself counts as inside it, since callers compare with "<".
const COleDateTime& CurrentSeriesStart()
{
    static const COleDateTime start(2019, 1, 7, 0, 0, 0);
    return start;
}

// The newest item up to the week that matches, or null.
template <typename Pred>
const PickerHistoryItem* NewestUpTo(const PickerRecord& record, Pred pred)
{
    // Walks backwards and stops at the first match, which is the newest only while the items are
    // in date order.
    for (auto it = record.HistoryUpTo.rbegin(); it != record.HistoryUpTo.rend(); ++it) {
        if (pred(*it)) {
            return &*it;
        }
    }
    return nullptr;
}

// The text is for display; the numeric key is what sorting and the suggestions use, so the date
// format has no influence on the order.
void SetDateCell(PickerCell& cell, const PickerHistoryItem& item)
{
    cell.text.Format(u"%s %s", item.Date.Format(VAR_DATEVALUEONLY).GetString(), item.Text.GetString());
    cell.data = DateToKey(item.Date);
}

}  // namespace

// The type is tested before the slot, so a demonstration gets its bit whatever slot is passed.
// Slots 1, 4, 7 and 10 share one bit, 2, 5, 8 and 11 another, and the assistant slots end at the
// last return.
int PickerAssignmentBit(int type, int slot)
{
    if (type == PickerTypeDemonstration) {
        return 2048;
    }
    if (slot == 0) {
        return 0x40000;
    }
    if (IsStudentSlot(slot)) {
        return 0x80000;
    }
    if (IsTalkSlot(slot)) {
        return 0x100000;
    }
    return 0x1000;
}

void GetPickerRecords(IToolsLibraryPtr& library, int assignmentBit, const COleDateTime& meetingDate,
                      bool foreignGroupActive, PickerRecordMap& records)
{
    PublisherSummaryMap summaries;
    ToolsGetPickerRecords(library, assignmentBit, meetingDate, foreignGroupActive, summaries);
    for (const auto& [name, s] : summaries) {
        // Creates the record or refreshes an existing one. The history lists are not touched, so
        // calling this again on a filled map keeps them, and names that are no longer returned
        // stay in it.
        PickerRecord& r = records[name];
        r.Name = s.m_strName;
        r.Notes = s.m_strNotes;
        r.Gender = s.m_nGender;
        r.Appointment = s.m_nAppointedAs;
        r.PublisherStatus = s.m_nServingAs;
        r.GroupId = s.m_nFieldServiceGroup;
        r.CanDemonstrate = s.m_nHoldsPrayer != 0;
    }
}

// Appends to the records and does not check for lines already added, so a second call with the
// same lines doubles the history.
void AddPickerHistoryLines(PickerRecordMap& records, const std::vector<const StudentHistoryLine*>& lines,
                           const std::optional<COleDateTime>& weekDate)
{
    const CString deleted = LoadText(4081);
    for (const StudentHistoryLine* line : lines) {
        if (line == nullptr) {
            continue;
        }
        auto it = records.find(line->Name);
        if (it == records.end()) {
            continue;
        }
        PickerHistoryItem item;
        item.Date = line->Date;
        item.Text = line->Text;
        if (!line->Partner.IsEmpty()) {
            item.Text += u" [";
            // The stored placeholder for a deleted partner is replaced by readable text; other
            // partners appear by name, as in "text [partner]".
            item.Text += line->Partner == CString(kDeletedPublisherName) ? deleted : line->Partner;
            item.Text += u"]";
        }
        item.Kind = static_cast<int>(line->Kind);
        item.Study = static_cast<int>(line->StudyPoint);
        item.NextStudy = static_cast<int>(line->NextStudyPoint);
        // Only a date strictly after the week goes to HistoryAfter. An item of the week itself, an
        // item without a valid date, and every item when there is no valid week, go to
        // HistoryUpTo.
        const bool after = weekDate && IsValidDate(*weekDate) && IsValidDate(line->Date) && line->Date > *weekDate;
        (after ? it->second.HistoryAfter : it->second.HistoryUpTo).push_back(item);
    }
}

// Recognises a talk by its text, since a history item's kind does not tell talks from other
// student parts. The whole text may equal the method name, ignoring case, or it may begin with one
// of the two history labels.
bool IsTalkAssignment(const CString& text)
{
    const CString talk = GetGroupText(730, u"IDS_CMB_METHOD_TALK", u"SMMethods");
    if (text.CollateNoCase(talk) == 0) {
        return true;
    }
    for (const auto& [id, key] : {std::pair<UINT, const char16_t*>{535, u"IDS_STR_HISTORY_TALK_MAIN"},
                                  std::pair<UINT, const char16_t*>{536, u"IDS_STR_HISTORY_TALK_AUX"}}) {
        const CString label = GetGroupText(id, key, u"SMHistory");
        // An empty label must be skipped: every text starts with an empty string, so each
        // assignment would count as a talk.
        if (!label.IsEmpty() && text.ToQString().startsWith(label.ToQString())) {
            return true;
        }
    }
    return false;
}

// --- Filters ---------------------------------------------------------------------------------------

CString PickerFilters::Section(int type)
{
    // Bible reading and student pickers each have a section of their own; the remaining types
    // share one, so their settings overwrite each other.
    switch (type) {
    case PickerTypeBibleReading: return CString(u"RORORavovu\\FilterReading");
    case PickerTypeStudent: return CString(u"RORORavovu\\FilterStudent");
    default: return CString(u"RORORavovu\\FilterDemo");
    }
}

// Reads the stored settings and then repairs combinations that would leave the list empty. The
// repairs must come after the reading, and slot rules override what the user stored.
void PickerFilters::Load(int type, int slot)
{
    *this = PickerFilters();
    if (CHalvornApp* app = AfxGetHalvornApp()) {
        const CString s = Section(type);
        SortColumn = app->GetProfileInt(s, u"Sortcolumn", 0);
        SortAscending = app->GetProfileInt(s, u"SortAscending", 1);
        Brother = app->GetProfileInt(s, u"FilterBrother", 1);
        Sister = app->GetProfileInt(s, u"FilterSister", 0);
        Elder = app->GetProfileInt(s, u"FilterElder", 1);
        Servant = app->GetProfileInt(s, u"FilterServant", 1);
        NotAppointed = app->GetProfileInt(s, u"FilterNotAppointed", 1);
        BibleReading = app->GetProfileInt(s, u"FilterBibleReading", 1);
        Student = app->GetProfileInt(s, u"FilterStudent", 1);
        Assistant = app->GetProfileInt(s, u"FilterAssistant", 1);
        Pioneer = app->GetProfileInt(s, u"FilterPioneer", 0);
        Publisher = app->GetProfileInt(s, u"FilterPublisher", 0);
        // The key keeps its old spelling: stored settings use it.
        Unbaptised = app->GetProfileInt(s, u"FilterUnpabtisedPublisher", 0);
    }
    // A stored sort column is accepted only from 0 to 3; anything else falls back to the name
    // column.
    if (SortColumn < 0 || SortColumn > 3) {
        SortColumn = 0;
    }
    // These two slots are for brothers only, whatever was stored.
    if (slot == 0 || slot == 8) {
        Brother = 1;
        Sister = 0;
    }
    if (!Brother && !Sister) {
        Brother = 1;
    }
    if (!Elder && !Servant && !NotAppointed) {
        NotAppointed = 1;
    }
    // Only the Bible reading and student pickers get a box ticked again here; for the other types
    // all three may stay clear.
    if (!BibleReading && !Student && !Assistant) {
        if (type == PickerTypeBibleReading) {
            BibleReading = 1;
        } else if (type == PickerTypeStudent) {
            Student = 1;
        }
    }
    // This box follows from the picker type and not from the stored settings. PickerRecordPasses
    // relies on it to restrict a demonstration list.
    Demonstration = type == PickerTypeDemonstration ? 1 : 0;
    if (type == PickerTypeDemonstration) {
        Student = 0;
        Assistant = 0;
    }
    Other = false;
}

// Does nothing without the application object, just as Load then keeps the defaults. The key names
// must stay equal to those in Load.
void PickerFilters::Save(int type) const
{
    CHalvornApp* app = AfxGetHalvornApp();
    if (!app) {
        return;
    }
    const CString s = Section(type);
    app->WriteProfileInt(s, u"Sortcolumn", SortColumn);
    app->WriteProfileInt(s, u"SortAscending", SortAscending);
    app->WriteProfileInt(s, u"FilterBrother", Brother);
    app->WriteProfileInt(s, u"FilterSister", Sister);
    app->WriteProfileInt(s, u"FilterElder", Elder);
    app->WriteProfileInt(s, u"FilterServant", Servant);
    app->WriteProfileInt(s, u"FilterNotAppointed", NotAppointed);
    app->WriteProfileInt(s, u"FilterBibleReading", BibleReading);
    app->WriteProfileInt(s, u"FilterStudent", Student);
    app->WriteProfileInt(s, u"FilterAssistant", Assistant);
    app->WriteProfileInt(s, u"FilterPioneer", Pioneer);
    app->WriteProfileInt(s, u"FilterPublisher", Publisher);
    app->WriteProfileInt(s, u"FilterUnpabtisedPublisher", Unbaptised);
    app->WriteProfileInt(s, u"FilterDemonstration", Demonstration);
}

// Clearing Brother while Sister is clear ticks Sister, so one of the two stays on. OnSisterChanged
// does the reverse.
void PickerFilters::OnBrotherChanged()
{
    if (!Brother && !Sister) {
        Sister = 1;
    }
}

void PickerFilters::OnSisterChanged()
{
    if (!Brother && !Sister) {
        Brother = 1;
    }
}

// With both boxes clear, NotAppointed is forced on, since no brother could pass the appointment
// test otherwise.
void PickerFilters::OnElderOrServantChanged()
{
    if (!Elder && !Servant) {
        NotAppointed = 1;
    }
}

void PickerFilters::OnBibleReadingChanged(int type)
{
    if (!BibleReading && !Student && !Assistant) {
        if (type == PickerTypeBibleReading) {
            BibleReading = 1;
        } else if (type == PickerTypeStudent) {
            Student = 1;
        }
    }
}

// Ticks BibleReading when the last of the three boxes was cleared, but only in the Bible reading
// picker. Unlike OnBibleReadingChanged, it leaves a student picker with none ticked.
void PickerFilters::OnStudentOrAssistantChanged(int type)
{
    if (!BibleReading && !Student && !Assistant && type == PickerTypeBibleReading) {
        BibleReading = 1;
    }
}

// --- Columns and rows ------------------------------------------------------------------------------

std::array<CString, kPickerColumnCount> PickerColumnHeaders(int slot)
{
    std::array<CString, kPickerColumnCount> h;
    h[0] = LoadText(881);
    h[1] = LoadText(883);
    // An assistant slot swaps the headings of columns 2 and 3 against a student slot, because
    // column 2 holds the slot's own kind of part and column 3 the counterpart. Other slots leave
    // column 3 without a heading.
    if (slot == 0) {
        h[2] = LoadText(4075);
    } else if (IsStudentSlot(slot)) {
        h[2] = LoadText(4072);
    } else if (IsAssistantSlot(slot)) {
        h[2] = LoadText(4073);
    } else if (IsTalkSlot(slot)) {
        h[2] = LoadText(4074);
    }
    if (IsStudentSlot(slot)) {
        h[3] = LoadText(4073);
    } else if (IsAssistantSlot(slot)) {
        h[3] = LoadText(4072);
    }
    h[4] = LoadText(4019);
    h[5] = LoadText(4020);
    h[6] = LoadText(894);
    return h;
}

std::array<bool, kPickerColumnCount> PickerHiddenColumns(const PickerContext& c)
{
    std::array<bool, kPickerColumnCount> hidden{};
    hidden[2] = c.type == PickerTypeDemonstration;
    // The counterpart column is shown for assistants, and for students only in a student slot, not
    // for a talk.
    hidden[3] = !(c.type == PickerTypeAssistant || (c.type == PickerTypeStudent && IsStudentSlot(c.slot)));
    // Study points are chosen by hand only before the current series; a picker without a week
    // record shows them (it cannot tell the series).
    const bool beforeSeries = !c.weekDate || !IsValidDate(*c.weekDate) || *c.weekDate < CurrentSeriesStart();
    const bool studyColumns = c.type != PickerTypeDemonstration && beforeSeries && !IsAssistantSlot(c.slot);
    hidden[4] = hidden[5] = !studyColumns;
    return hidden;
}

// Tells whether the next study number does not fit the slot. In slot 0 the range 1 to 17 fits, so
// 18 is unsuitable; in slot 4, 7 and everything above 51 are. Slots not listed accept any number.
bool IsNextStudyUnsuitable(int slot, int next)
{
    switch (slot) {
    case 0: return next < 1 || next > 17;
    case 1:
    case 4:
    case 7: return next == 7 || next > 51;
    case 8: return next == 7 || next == 18 || next == 30 || next > 53;
    default: return false;
    }
}

// The tests are joined by "and": a record must pass gender and appointment, last assignment,
// status, name, notes and group. An empty text filter or an absent group lets everyone through.
bool PickerRecordPasses(const PickerRecord& r, const PickerFilters& f, const PickerContext& c,
                        const CString& nameFilter, const CString& notesFilter, std::optional<int> groupId)
{
    // For gender 1 only the Sister box counts. Everyone else needs Brother and the box of their
    // appointment: 2 is Elder, 1 is Servant and any other value NotAppointed.
    if (r.Gender == 1) {
        if (!f.Sister) {
            return false;
        }
    } else {
        const int appointmentBox = r.Appointment == 2 ? f.Elder : r.Appointment == 1 ? f.Servant : f.NotAppointed;
        if (!f.Brother || !appointmentBox) {
            return false;
        }
    }
    // Only the newest item decides: someone whose last part was as assistant is hidden when
    // Assistant is clear, even with older student parts. People without history pass.
    if (c.type != PickerTypeDemonstration && !r.HistoryUpTo.empty()) {
        const int kind = r.HistoryUpTo.back().Kind;
        const bool match = (kind == 0 && f.BibleReading) || (IsStudentKind(kind) && f.Student)
                           || (IsAssistantKind(kind) && f.Assistant);
        if (!match) {
            return false;
        }
    }
    // With no status box ticked, status does not matter; with several, one match is enough. In a
    // demonstration list the Demonstration box is on after Load, so a person needs CanDemonstrate
    // or another ticked status.
    const bool anyStatus = f.Pioneer || f.Demonstration || f.Publisher || f.Unbaptised || f.Other;
    if (anyStatus) {
        const bool match = (f.Pioneer && r.PublisherStatus == 2) || (f.Publisher && r.PublisherStatus == 1)
                           || (f.Unbaptised && r.PublisherStatus == 0) || (f.Other && r.PublisherStatus == 3)
                           || (f.Demonstration && r.CanDemonstrate && c.type == PickerTypeDemonstration);
        if (!match) {
            return false;
        }
    }
    if (!nameFilter.IsEmpty() && !r.Name.ToQString().toUpper().contains(nameFilter.ToQString().toUpper())) {
        return false;
    }
    if (!notesFilter.IsEmpty() && !r.Notes.ToQString().toUpper().contains(notesFilter.ToQString().toUpper())) {
        return false;
    }
    return !groupId || *groupId == r.GroupId;
}

// The row keeps a pointer to the record, so the record must outlive the row and must not be moved.
PickerRow BuildPickerRow(const PickerRecord& r, const PickerContext& c)
{
    PickerRow row;
    row.record = &r;
    row.cells[0].text = r.Name;
    if (!r.HistoryUpTo.empty()) {
        SetDateCell(row.cells[1], r.HistoryUpTo.back());
    }
    // The next study is taken from this same item, not searched for separately. If the newest item
    // with a study has no next study, the column stays empty even when an older item has one.
    const PickerHistoryItem* study = NewestUpTo(r, [](const PickerHistoryItem& i) {
        return (i.Kind == 0 || IsStudentKind(i.Kind)) && i.Study != 0;
    });
    if (study != nullptr) {
        row.cells[4].text.Format(u"%d", study->Study);
        row.cells[4].data = study->Study;
        if (study->NextStudy != 0) {
            row.cells[5].text.Format(u"%d", study->NextStudy);
            row.cells[5].data = study->NextStudy;
            row.nextStudyUnsuitable = IsNextStudyUnsuitable(c.slot, study->NextStudy);
        }
    }
    if (c.type != PickerTypeDemonstration) {
        const int slot = c.slot;
        // Matches what column 2 shows: the person's last part of the same sort as the slot.
        // Student slots leave talks out and talk slots accept nothing else.
        auto own = [slot](const PickerHistoryItem& i) {
            if (slot == 0) {
                return i.Kind == 0;
            }
            if (IsStudentSlot(slot)) {
                return IsStudentKind(i.Kind) && !IsTalkAssignment(i.Text);
            }
            if (IsTalkSlot(slot)) {
                return IsStudentKind(i.Kind) && IsTalkAssignment(i.Text);
            }
            return IsAssistantSlot(slot) && IsAssistantKind(i.Kind);
        };
        // Matches the counterpart for column 3: student parts other than talks for an assistant
        // slot, assistant parts for every other slot.
        auto other = [slot](const PickerHistoryItem& i) {
            if (IsAssistantSlot(slot)) {
                return IsStudentKind(i.Kind) && !IsTalkAssignment(i.Text);
            }
            return IsAssistantKind(i.Kind);
        };
        if (const PickerHistoryItem* i = NewestUpTo(r, own)) {
            SetDateCell(row.cells[2], *i);
        }
        if (const PickerHistoryItem* i = NewestUpTo(r, other)) {
            SetDateCell(row.cells[3], *i);
        }
    }
    // The lookup cell is filled only for people with history up to the week; later items alone do
    // not bring it up.
    if (!r.HistoryUpTo.empty()) {
        row.cells[6].text = LoadText(894);
        bool later = !r.HistoryAfter.empty();
        // The callback is asked only when the record itself has no later item, a week is known and
        // a callback was set. Image 2 and bold type mark a later assignment, image 1 none.
        if (!later && c.weekDate && c.hasLaterHistory) {
            later = c.hasLaterHistory(r.Name, c.scheduleLastMonday);
        }
        row.lookupImage = later ? 2 : 1;
        row.lookupBold = later;
    }
    // Colours people who already have a part by the role stored with their name: 0 Bible reading,
    // 1 student, any other value assistant. Build later skips coloured rows.
    if (c.type != PickerTypeDemonstration && c.weekDate) {
        const auto it = c.assignedNames.find(r.Name);
        if (it != c.assignedNames.end()) {
            row.background = it->second == 0   ? kPickerColourBibleReading
                             : it->second == 1 ? kPickerColourStudent
                                               : kPickerColourAssistant;
            // In dark mode the text is switched to black on the coloured background.
            row.blackText = c.darkMode;
        }
    }
    return row;
}

// The records are reached by reference, so the row pointers lead into the caller's map and not to
// copies. Rows come out in the map's order.
std::vector<PickerRow> BuildPickerRows(const PickerRecordMap& records, const PickerFilters& filters,
                                       const PickerContext& context, const CString& nameFilter,
                                       const CString& notesFilter, std::optional<int> groupId)
{
    std::vector<PickerRow> rows;
    for (const auto& [name, record] : records) {
        if (PickerRecordPasses(record, filters, context, nameFilter, notesFilter, groupId)) {
            rows.push_back(BuildPickerRow(record, context));
        }
    }
    return rows;
}

// Names are compared by collation, all other columns by their numeric data, so study 9 comes
// before 12. A column outside the range leaves the order alone.
void SortPickerRows(std::vector<PickerRow>& rows, int column, bool ascending)
{
    if (column < 0 || column >= kPickerColumnCount) {
        return;
    }
    std::stable_sort(rows.begin(), rows.end(), [column, ascending](const PickerRow& a, const PickerRow& b) {
        int cmp = 0;
        if (column == 0) {
            cmp = a.cells[0].text.Collate(b.cells[0].text);
        } else {
            const auto x = static_cast<int>(a.cells[static_cast<size_t>(column)].data);
            const auto y = static_cast<int>(b.cells[static_cast<size_t>(column)].data);
            cmp = x < y ? -1 : x > y ? 1 : 0;
        }
        // The comparison must be strict in both directions. Equal rows then keep their previous
        // order, so sorting by name first and by date next leaves names in order within a date.
        return ascending ? cmp < 0 : cmp > 0;
    });
}

// Builds tab-separated text with the headings as its first line. Columns 0 to 5 are written even
// when hidden on screen; the lookup column is left out.
CString PickerCopyText(const std::array<CString, kPickerColumnCount>& headers, const std::vector<PickerRow>& rows)
{
    QString out;
    auto line = [&out](auto cellText) {
        for (int col = 0; col <= 5; ++col) {
            if (col > 0) {
                out += QLatin1Char('\t');
            }
            out += cellText(col);
        }
        out += QStringLiteral("\r\n");
    };
    line([&](int col) { return headers[static_cast<size_t>(col)].ToQString(); });
    for (const PickerRow& row : rows) {
        line([&](int col) { return row.cells[static_cast<size_t>(col)].text.ToQString(); });
    }
    return CString(out);
}

// Joins the lists without sorting: items up to the week, then later ones, then those of the
// library. A caller that needs date order must sort the result. A demonstration gets only the
// first part.
std::vector<PickerHistoryItem> PickerFullHistory(const PickerRecord& record, int type,
                                                 const std::vector<ToolsLib::HistoryItemPtr>& libraryItems)
{
    std::vector<PickerHistoryItem> all = record.HistoryUpTo;
    if (type != PickerTypeDemonstration) {
        all.insert(all.end(), record.HistoryAfter.begin(), record.HistoryAfter.end());
        // Null entries are skipped. Kind and NextStudy are not set for library items and keep
        // their defaults.
        for (const auto& item : libraryItems) {
            if (item) {
                PickerHistoryItem h;
                h.Date = item->GetDate();
                h.Text = HistoryAssignmentText(item->GetAssignment());
                h.Study = item->GetNumber();
                all.push_back(h);
            }
        }
    }
    return all;
}

// --- Suggestions -----------------------------------------------------------------------------------

void CPickerSuggestions::Clear()
{
    m_order.clear();
    m_nCurrent = -1;
}

// Orders the names by the key in column 2, smallest first, and by name within a key, independent
// of how the rows are sorted. In a demonstration list column 2 is not filled, so the names simply
// come in ordinal order.
void CPickerSuggestions::Build(const std::vector<PickerRow>& rows)
{
    Clear();
    std::map<int, std::set<CString, bool (*)(const CString&, const CString&)>> byKey;
    // The plus sign turns the lambda into a plain function pointer, the comparator type of the
    // set. It has to be handed to each new set, because a set built without it would call a null
    // pointer.
    auto ordinal = +[](const CString& a, const CString& b) { return a.ToQString() < b.ToQString(); };
    for (const PickerRow& row : rows) {
        // A background colour means the person already has a part, so they are not suggested.
        if (row.background != 0) {
            continue;
        }
        auto [it, added] = byKey.try_emplace(static_cast<int>(row.cells[2].data), ordinal);
        it->second.insert(row.cells[0].text);
    }
    for (const auto& [key, names] : byKey) {
        m_order.insert(m_order.end(), names.begin(), names.end());
    }
}

CString CPickerSuggestions::Next()
{
    if (m_order.empty()) {
        return CString();
    }
    // Starts at -1 after Build, so the first call gives entry 0. With three names, index 2 leads
    // to (2 + 1) % 3 = 0, back to the start.
    m_nCurrent = (m_nCurrent + 1) % static_cast<int>(m_order.size());
    return m_order[static_cast<size_t>(m_nCurrent)];
}

CString CPickerSuggestions::Previous()
{
    if (m_order.empty()) {
        return CString();
    }
    const int n = static_cast<int>(m_order.size());
    // Both -1 (nothing suggested yet) and 0 lead to the last name.
    m_nCurrent = m_nCurrent <= 0 ? n - 1 : m_nCurrent - 1;
    return m_order[static_cast<size_t>(m_nCurrent)];
}

CString CPickerSuggestions::First()
{
    if (m_order.empty()) {
        return CString();
    }
    // Moves the position too, so a following Next continues with the second name.
    m_nCurrent = 0;
    return m_order.front();
}

CString CPickerSuggestions::Last()
{
    if (m_order.empty()) {
        return CString();
    }
    m_nCurrent = static_cast<int>(m_order.size()) - 1;
    return m_order.back();
}

// Passes on only the items up to the week; those in HistoryAfter are not included.
std::vector<HistoryLookupRecordEntry> LookupRecordEntries(const PickerRecord& record)
{
    std::vector<HistoryLookupRecordEntry> entries;
    for (const PickerHistoryItem& item : record.HistoryUpTo)
        entries.push_back({item.Date, item.Text, item.Study});
    return entries;
}
