/*
 * Turns the weeks of a request into a semicolon-separated UTF-8 text file in which a group of 16
 * or 8 fields describes one assignment slip. ExportSlipData checks the type, loads the slip
 * settings and has CollectSlipData build plain records before the file is opened. SlipDataWriter
 * then writes the header, the slips and the end of an unfinished line, in that order. The field
 * order in WriteHeader, the calls in WriteSlip and the padding in EndLine describe the same
 * columns, so they must change together.
 */
#include "midweek/reports/core/SlipDataExport.h"

#include "midweek/data/ChristianLifeMinistryEntry.h"
#include "midweek/reports/core/SlipSettings.h"
#include "platform/afx/Exceptions.h"
#include "services/HalvornApp.h"
#include "services/Languages.h"
#include "services/TextFile.h"

namespace {

// Looks the text up in the active group's language, which need not be the language of the program
// itself.
CString GroupLabel(const char16_t* section, UINT id, const char16_t* key)
{
    CHalvornApp& app = TheApp();
    return app.GetTranslatedString(app.GetActiveGroupLanguage(), CString(section), id, CString(key));
}

// Finds the code by comparing the method's text with the five translated labels. The row number is
// the assignment code of SlipDataRecord, so the rows must keep their order. A text that equals
// none of them, for instance one in another language, gives 5 and is exported as other.
int AssignmentIndex(const CString& method)
{
    struct Method
    {
        UINT id;
        const char16_t* key;
    };
    static constexpr Method kMethods[] = {{923, u"IDS_CMB_METHOD_BIBLE_READING"},
                                          {920, u"IDS_CMB_METHOD_INITIAL_CALL"},
                                          {921, u"IDS_CMB_METHOD_RETURN_VISIT"},
                                          {922, u"IDS_CMB_METHOD_BIBLE_STUDY"},
                                          {730, u"IDS_CMB_METHOD_TALK"}};
    for (int i = 0; i < 5; ++i)
    {
        if (GroupLabel(u"SMMethods", kMethods[i].id, kMethods[i].key) == method)
            return i;
    }
    return 5;
}

// Entries 1 to 15 are three classes of five items, 16 to 18 the two prayers and the reader, so a
// selection that is given must reach index 18.
bool Selected(const SlipSelection* selection, int entry)
{
    return selection == nullptr || (*selection)[static_cast<std::size_t>(entry)] != 0;
}

// Holds the file by reference and leaves closing it to the caller. m_slipsInLine links the calls:
// it counts the slips on the open line and goes back to 0 at each line end.
class SlipDataWriter
{
public:
    SlipDataWriter(CTextFileWrite& file, int exportType)
        : m_file(file), m_exportType(exportType), m_newLayout(exportType == 4 || exportType == 6),
          m_slipsPerLine(exportType == 5 || exportType == 6 ? 4 : 1)
    {
    }

    void WriteHeader()
    {
        // The kinds stand in the order in which WriteSlip writes the fields. With the counsel
        // column that follows them, a slip takes 16 fields here and 8 in the new layout.
        static const char16_t* const kOld[15] = {u"Text",     u"Text",     u"Text",     u"CheckBox", u"CheckBox",
                                                 u"Text",     u"CheckBox", u"Text",     u"CheckBox", u"CheckBox",
                                                 u"CheckBox", u"Text",     u"CheckBox", u"CheckBox", u"CheckBox"};
        static const char16_t* const kNew[7] = {u"Text_SanSerif", u"Text_SanSerif", u"Text_SanSerif",
                                                u"Text_SanSerif", u"CheckBox",      u"CheckBox",
                                                u"CheckBox"};
        const int kinds = m_newLayout ? 7 : 15;
        int field = 1;
        // Field numbers run on across the slips of a line: type 6 numbers its fields 1 to 28, type
        // 5 1 to 60. The counsel columns are outside this count and carry the slip's position
        // instead.
        for (int position = 1; position <= m_slipsPerLine; ++position)
        {
            for (int k = 0; k < kinds; ++k)
            {
                CString name;
                name.Format(CString(u"\"900_%d_%s\""), field++, m_newLayout ? kNew[k] : kOld[k]);
                // The counter has already moved on, so it is 2 after the first name; from the
                // second name on, a separator goes in front.
                if (field > 2)
                    m_file.WriteText(CString(u";"));
                m_file.WriteText(name);
            }
            CString counsel;
            counsel.Format(CString(u";\"CounselText%d\""), position);
            m_file.WriteText(counsel);
        }
        m_file.WriteLineEnd();
    }

    void WriteSlip(const SlipDataRecord& slip)
    {
        // Counts this slip and, unless it is the first on the line, separates it from the one
        // before.
        if (m_slipsInLine++ > 0)
            Separator();
        Quoted(slip.student);
        Separator();
        Quoted(slip.assistant);
        Separator();
        Quoted(slip.dateText);
        if (m_newLayout)
        {
            Separator();
            CString text = slip.itemText;
            // Puts the part number before the text, so part 4 begins with "4. ". Prayers and the
            // reader keep -1 and show the bare text.
            if (slip.partNumber != -1)
                text.Format(CString(u"%d. %s"), slip.partNumber, slip.itemText);
            Quoted(text);
        }
        else
        {
            CString occurrence;
            occurrence.Format(CString(u"%d"), slip.occurrence);
            // Each call writes one field, ticked or not, so the columns stay in place. A second
            // return visit, for example, fills the code 2 box with "Yes" and the text after it
            // with 2, and leaves the other assignment fields empty.
            CheckBox(slip.assignment == 0);
            CheckBox(slip.assignment == 1);
            TextBeside(slip.assignment == 1, occurrence);
            CheckBox(slip.assignment == 2);
            TextBeside(slip.assignment == 2, occurrence);
            CheckBox(slip.assignment == 3);
            CheckBox(slip.assignment == 4);
            CheckBox(slip.assignment == 5);
            TextBeside(slip.assignment == 5, slip.itemText);
        }
        for (int c = 0; c < 3; ++c)
            CheckBox(slip.classIndex == c);
        // The separator is written even without a counsel text, as the field must exist for the
        // next slip to start in the right column.
        Separator();
        if (!slip.counsel.IsEmpty())
            Quoted(slip.counsel);
        if (m_slipsInLine == m_slipsPerLine)
            EndLine();
    }

    // Ends a line that WriteSlip left open, for instance after 6 slips of type 5, where the second
    // line holds two. When the last line was full the counter is 0 and nothing is written.
    void Finish()
    {
        if (m_slipsInLine > 0)
            EndLine();
    }

private:
    void Separator() { m_file.WriteText(CString(u";")); }

    void Quoted(const CString& value)
    {
        // Inside quotes only the quote is doubled; a ";" there is text, not a separator.
        CString text = value;
        text.Replace(CString(u"\""), CString(u"\"\""));
        m_file.WriteText(CString(u"\"") + text + CString(u"\""));
    }

    // An unticked box is an empty field without quotes, not a "No".
    void CheckBox(bool ticked)
    {
        Separator();
        if (ticked)
            Quoted(CString(u"Yes"));
    }

    void TextBeside(bool ticked, const CString& text)
    {
        Separator();
        if (ticked)
            Quoted(text);
    }

    void EndLine()
    {
        // The 11-2023 layout pads a short row of four to its header; its one-slip rows have
        // nothing to pad. The older layouts keep the padding of four slips that their mail-merge
        // documents were made for.
        const int perSlip = m_exportType == 6 ? 8 : 16;
        // Two slips on a type 6 line lack two more, so 16 separators follow and the line reaches
        // the 32 fields of its header. A type 3 line holds one slip and gets 48.
        const int missing = m_exportType == 4 ? 0 : 4 - m_slipsInLine;
        m_file.WriteText(CString(u';', missing * perSlip));
        m_file.WriteLineEnd();
        m_slipsInLine = 0;
    }

    CTextFileWrite& m_file;
    int m_exportType;
    bool m_newLayout;
    int m_slipsPerLine;
    int m_slipsInLine = 0;
};

}  // namespace

// Goes week by week, and inside a week class by class, then the opening prayer, closing prayer and
// reader. Places without a name are not filtered out, so they give slips with an empty student.
std::vector<SlipDataRecord> CollectSlipData(const SlipDataRequest& request,
                                            const CChristianLifeMinistryEditorSettings& settings)
{
    std::vector<SlipDataRecord> slips;
    const SlipSelection* selection = request.selection;
    for (int i = 0; i < static_cast<int>(request.weeks.size()); ++i)
    {
        // With the default loadedWeek of -1 no index matches, so a current-week request without a
        // loaded week gives no slips.
        if (request.currentWeekOnly && i != request.loadedWeek)
            continue;
        const MidweekReportWeek& item = request.weeks[static_cast<std::size_t>(i)];
        if (item.week == nullptr || item.week->NoMeeting)
            continue;
        const CChristianLifeMinistryEntry& week = *item.week;
        SlipDataRecord base;
        base.date = GetReportMeetingDate(week, item.meetingDate);
        base.dateText = FormatSlipDate(base.date, settings);

        if (settings.m_bIncludeStudents)
        {
            // The second class counts as in use when only AuxClass2 is set, so the classes in use
            // have no gap.
            const bool classInUse[3] = {true, week.AuxClass1 || week.AuxClass2, week.AuxClass2};
            for (int c = 0; c < 3; ++c)
            {
                if (!classInUse[c])
                    continue;
                if (Selected(selection, 1 + c * 5))
                {
                    SlipDataRecord slip = base;
                    slip.student = week.Students[c].GetAt(0);
                    slip.assignment = 0;
                    slip.itemText = week.StudentTalkTypes.GetAt(0);
                    slip.classIndex = c;
                    slip.counsel = settings.FormatCounselPoint(week.StudyPoints[c].GetAt(0), 0);
                    slip.partNumber = 3;
                    slips.push_back(slip);
                }
                // Starts again for each class, so a run of equal methods is not carried from one
                // class to the next.
                CString previousMethod;
                int previousOccurrence = 0;
                for (int k = 1; k <= 4; ++k)
                {
                    const CString method = week.StudentTalkTypes.GetAt(k);
                    if (!week.StudentItemIncluded[k - 1] || CChristianLifeMinistryEntry::IsVideoMethod(method) ||
                        !Selected(selection, 1 + c * 5 + k))
                        continue;
                    SlipDataRecord slip = base;
                    // Place 0 holds the Bible reading; after it student and assistant alternate,
                    // so item 2 uses places 3 and 4.
                    slip.student = week.Students[c].GetAt(2 * k - 1);
                    slip.assistant = week.Students[c].GetAt(2 * k);
                    slip.assignment = AssignmentIndex(method);
                    slip.itemText = method;
                    slip.classIndex = c;
                    // Counts runs of the same method among the slips that are exported. Methods A,
                    // A, B, A get 1, 2, 1, 1; an item skipped above neither counts nor breaks a
                    // run.
                    slip.occurrence = previousOccurrence > 0 && method == previousMethod ? previousOccurrence + 1 : 1;
                    previousOccurrence = slip.occurrence;
                    previousMethod = method;
                    slip.counsel = settings.FormatCounselPoint(week.StudyPoints[c].GetAt(k), week.StudyPointSchemes[k]);
                    slip.partNumber = k + 3;
                    slips.push_back(slip);
                }
            }
        }

        // Makes a slip outside the student items. It keeps the record's defaults, so the first
        // class box is ticked and there is no assistant, counsel or part number.
        auto single = [&](bool include, int entry, const CString& name, UINT id, const char16_t* key) {
            if (!include || !Selected(selection, entry))
                return;
            SlipDataRecord slip = base;
            slip.student = name;
            slip.assignment = 5;
            slip.itemText = GroupLabel(u"SMLabels", id, key);
            slips.push_back(slip);
        };
        single(settings.m_bIncludeOpeningPrayer, 16, week.Prayers.GetAt(0), 5054, u"IDS_STR_PRAYER_OPEN");
        single(settings.m_bIncludeClosingPrayer, 17, week.Prayers.GetAt(1), 5055, u"IDS_STR_PRAYER_CLOSE");
        single(settings.m_bIncludeCBSReader, 18, week.Names.GetAt(9), 166, u"IDS_STR_CBS_READER");
    }
    return slips;
}

// A request that yields no slips still gives a file with its header and returns true.
bool ExportSlipData(const CString& path, int exportType, const SlipDataRequest& request)
{
    if (exportType < 3 || exportType > 6)
        return false;
    SetLanguageLocale(TheApp().m_nProgramLanguage);
    const CChristianLifeMinistryEditorSettings settings;
    const std::vector<SlipDataRecord> slips = CollectSlipData(request, settings);
    CTextFileWrite file(path, CTextFileBase::UTF_8);
    if (!file.IsOpen())
        return false;
    try
    {
        SlipDataWriter writer(file, exportType);
        writer.WriteHeader();
        for (const SlipDataRecord& slip : slips)
            writer.WriteSlip(slip);
        writer.Finish();
        // Close stays inside the try block, so a CFileException from the final step is also
        // reported as false. A failed write skips it.
        file.Close();
    }
    catch (CFileException&)
    {
        return false;
    }
    return true;
}
