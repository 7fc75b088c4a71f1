/*
 * Turns the duty rota into the XML document that the report's XSL style sheet displays.
 * MakeDutyReportInput copies headings, widths and cells out of the rota, so the later steps work
 * without it. WriteReportXml sets the language, rewrites the CSS file, has BuildReportXml fill the
 * document and saves it. BuildReportXml writes the columns and slip labels and calls
 * WriteScheduleXml for the whole rota, for the people named, or for both. The rows must stay in
 * rota order, because conflict keys are rebuilt from their position.
 */
#include "rota/reports/core/DutyReportXml.h"

#include "platform/afx/MessageBox.h"
#include "rota/editor/core/DutyRota.h"
#include "rota/reports/core/DutyReportCss.h"
#include "services/DateFormats.h"
#include "services/HalvornApp.h"
#include "services/Helpers.h"
#include "services/Languages.h"
#include "services/WeekHelpers.h"
#include "services/XmlFile.h"

#include <gsl/narrow>
#include <tinyxml2.h>

#include <algorithm>

namespace {

QByteArray Utf8(const CString& text)
{
    return text.ToQString().toUtf8();
}

// The document owns the new element; callers must not delete it.
tinyxml2::XMLElement* AddElement(tinyxml2::XMLDocument& document, tinyxml2::XMLNode* parent, const char* name)
{
    auto* element = document.NewElement(name);
    parent->InsertEndChild(element);
    return element;
}

tinyxml2::XMLElement* AddTextElement(tinyxml2::XMLDocument& document, tinyxml2::XMLNode* parent, const char* name,
                                     const CString& text)
{
    auto* element = AddElement(document, parent, name);
    // tinyxml2 copies the text, so the temporary bytes may go at the end of the statement. It also
    // escapes markup when saving: a "<br />" in a title is stored as text, and the style sheet has
    // to put it out as markup.
    element->SetText(Utf8(text).constData());
    return element;
}

const char* DateTextCaseName(int value)
{
    switch (value) {
    case 1:
        return "capitalize";
    case 2:
        return "lowercase";
    case 3:
        return "uppercase";
    default:
        return "none";
    }
}

// Rows can have fewer cells than there are columns: a notes row has just one. A missing cell reads
// as empty.
CString CellText(const DutyReportRow& row, size_t column)
{
    return column < row.cells.size() ? row.cells[column] : CString();
}

}  // namespace

// A column without an assignment, such as one with id 0, is printed whatever the list says, and an
// empty list prints all columns. With the list {5}, ids 0 and 5 are printed and 7 is not.
bool DutyReportInput::IsPrinted(int column) const
{
    if (column < 0 || column >= static_cast<int>(columns.size()))
        return false;
    const int id = columns[static_cast<size_t>(column)].nAssignmentId;
    return id == 0 || printColumns.empty() || std::find(printColumns.begin(), printColumns.end(), id) != printColumns.end();
}

bool DutyReportInput::IsPrintedAndShown(int column) const
{
    // The width is read only after IsPrinted has accepted the index, so the order of the two tests
    // matters.
    return IsPrinted(column) && columns[static_cast<size_t>(column)].nWidth > 0;
}

DutyReportInput MakeDutyReportInput(const CDutyRota& rota, const std::vector<int>& widths,
                                    const std::vector<int>& printColumns, const CString& title)
{
    DutyReportInput input;
    input.strTitle = title;
    input.printColumns = printColumns;
    const int cols = rota.GetColumnCount();
    for (int c = 0; c < cols; ++c) {
        DutyReportColumn column;
        column.nAssignmentId = rota.GetColumnAssignment(c);
        column.strHeading = rota.GetRowCount() > 0 ? rota.GetItemText(0, c) : CString();
        column.nAlignment = rota.GetColumnAlignment(c);
        // Columns without a given width count as 1, or 0 when hidden. With no widths at all the
        // visible columns thus share the table equally: four of them get 25% each.
        if (static_cast<size_t>(c) < widths.size())
            column.nWidth = widths[static_cast<size_t>(c)];
        else
            column.nWidth = rota.IsColumnHidden(c) ? 0 : 1;
        input.columns.push_back(column);
    }
    // Each rota row after the headings gives exactly one entry, so rota row r is rows[r - 1].
    // WriteScheduleXml depends on this; leaving a row out here would shift the conflict marks.
    for (int r = 1; r < rota.GetRowCount(); ++r) {
        DutyReportRow row;
        if (rota.IsNotesRow(r)) {
            row.kind = DutyReportRow::Notes;
            row.cells.push_back(rota.GetNotesText());
            input.rows.push_back(std::move(row));
            continue;
        }
        row.nDateKey = rota.GetRowDateKey(r);
        row.kind = rota.HeadsEventMerge(r) ? DutyReportRow::SpecialEvent : DutyReportRow::Meeting;
        for (int c = 0; c < cols; ++c)
            row.cells.push_back(rota.GetItemText(r, c));
        // Stored by date key for any row whose date has an event, but read back only for special
        // event rows.
        const auto event = rota.m_mapSpecialEvents.find(row.nDateKey);
        if (event != rota.m_mapSpecialEvents.end())
            input.eventLocations[row.nDateKey] = event->second.m_strLocation;
        input.rows.push_back(std::move(row));
    }
    return input;
}

CString ExpandReportTitle(const CDutyRota& rota)
{
    if (CHalvornApp* app = AfxGetHalvornApp())
        SetLanguageLocale(app->m_nProgramLanguage);
    CString title = rota.m_strReportTitle;
    // Each call works on the result of the one before. Codes with 1 take the start date and those
    // with 2 the end date; the locale is set first because month names depend on it.
    title = ExpandDateFieldCode(CString(u"$M1"), rota.m_dtStart, title);
    title = ExpandDateFieldCode(CString(u"$M2"), rota.m_dtEnd, title);
    title = ExpandDateFieldCode(CString(u"$MA1"), rota.m_dtStart, title);
    title = ExpandDateFieldCode(CString(u"$MA2"), rota.m_dtEnd, title);
    title = ExpandDateFieldCode(CString(u"$MC1["), rota.m_dtStart, title);
    title = ExpandDateFieldCode(CString(u"$MC2["), rota.m_dtEnd, title);
    return title;
}

std::array<CString, 3> LoadDutySlipLabels()
{
    CHalvornApp& app = TheApp();
    const CString section = app.GetScheduleTypeSection(CString(u"DutyExportSettings"));
    // The order title, date, assignments is fixed: SaveDutySlipLabels and BuildReportXml pick the
    // labels by index.
    return {app.GetProfileString(section, u"ReportTitle", LoadText(392)),
            app.GetProfileString(section, u"DateHeading", LoadText(110)),
            app.GetProfileString(section, u"AssignHeading", LoadText(109))};
}

void SaveDutySlipLabels(const std::array<CString, 3>& labels)
{
    CHalvornApp& app = TheApp();
    const CString section = app.GetScheduleTypeSection(CString(u"DutyExportSettings"));
    // A label left as it reads now is not written, so that an unstored one keeps following the
    // program language's text.
    const std::array<CString, 3> current = LoadDutySlipLabels();
    // Must stay in the order of LoadDutySlipLabels, as one index serves the names, the new labels
    // and the current ones.
    static const char16_t* const values[3] = {u"ReportTitle", u"DateHeading", u"AssignHeading"};
    for (std::size_t i = 0; i < labels.size(); ++i)
        if (labels[i] != current[i])
            app.WriteProfileString(section, values[i], labels[i]);
}

// For a style sheet called "Duty" the href becomes "Duty.xsl".
CString StyleSheetInstruction(const CString& styleSheet)
{
    CString text;
    text.Format(CString(u"xml-stylesheet type=\"text/xsl\" href=\"%s.xsl\""), styleSheet.GetString());
    return text;
}

// Adds one Schedule element. An empty personal name gives the general copy; otherwise the name is
// added to the title and that person's cells are highlighted. Without a conflict list no cell is
// marked.
void WriteScheduleXml(tinyxml2::XMLDocument& document, tinyxml2::XMLElement* root, const ReportStyleSettings& settings,
                      const DutyReportInput& grid, const CString& personalName, const std::vector<DWORD>* conflicts)
{
    auto* schedule = AddElement(document, root, "Schedule");
    CString title = grid.strTitle;
    if (!personalName.IsEmpty()) {
        // The name goes into markup that the style sheet shows as markup: escaped, it stays text.
        CString copy;
        copy.Format(LoadText(853), CString(personalName.ToQString().toHtmlEscaped()).GetString());
        title += CString(u"<br />") + copy;
    }
    AddTextElement(document, schedule, "ReportTitle", title);

    tinyxml2::XMLElement* month = nullptr;
    int previousMonth = 0;
    const int rows = static_cast<int>(grid.rows.size());
    for (int i = 0; i < rows; ++i) {
        const DutyReportRow& row = grid.rows[static_cast<size_t>(i)];
        // Back to the rota's own row number, which the conflict keys and the odd and even rows
        // use.
        const int r = i + 1;
        if (row.kind == DutyReportRow::Notes) {
            // Notes are written only when they are the last row, and then close the schedule; a
            // notes row elsewhere is passed over.
            if (i != rows - 1)
                continue;
            AddTextElement(document, schedule, "Note", ReplaceLineBreaks(CellText(row, 0), CString(u"<br/>")));
            break;
        }
        COleDateTime date;
        // A row without a date key gets an invalid date, and its day, month and year are written
        // as -1.
        if (row.nDateKey != 0)
            date = KeyToDate(gsl::narrow<int>(row.nDateKey));
        else
            date.SetStatus(COleDateTime::invalid);
        const bool valid = date.GetStatus() == COleDateTime::valid;
        const int monthNumber = valid ? date.GetMonth() : -1;
        // The first row opens a block with headings and no gap, whatever the settings. Later a
        // change of month opens the next one: rows in January, January and February give two
        // blocks, and the second repeats the headings only if the settings ask for it.
        if (r == 1) {
            month = AddElement(document, schedule, "MonthAssignments");
            month->SetAttribute("IncludeHeadings", true);
            month->SetAttribute("IncludeGap", false);
        } else if (monthNumber != previousMonth || month == nullptr) {
            month = AddElement(document, schedule, "MonthAssignments");
            month->SetAttribute("IncludeHeadings", settings.RepeatHeadings != 0);
            month->SetAttribute("IncludeGap", settings.SeparateMonths != 0);
        }
        previousMonth = monthNumber;

        auto* assignment = AddElement(document, month, "AssignmentRow");
        assignment->SetAttribute("RowType", r % 2 == 1 ? "Odd" : "Even");
        auto* dateElement = AddTextElement(document, assignment, "Date", CellText(row, 0));
        dateElement->SetAttribute("Day", valid ? date.GetDay() : -1);
        dateElement->SetAttribute("DayShort", Utf8(FormatDateForLanguage(date, CString(u"%a"))).constData());
        dateElement->SetAttribute("DayFull", Utf8(FormatDateForLanguage(date, CString(u"%A"))).constData());
        dateElement->SetAttribute("Month", valid ? date.GetMonth() : -1);
        dateElement->SetAttribute("MonthShort", Utf8(FormatDateForLanguage(date, CString(u"%b"))).constData());
        dateElement->SetAttribute("MonthFull", Utf8(FormatDateForLanguage(date, CString(u"%B"))).constData());
        dateElement->SetAttribute("Year", valid ? date.GetYear() : -1);

        // An event row has its description in column 1 and no names, so the columns are not
        // walked.
        if (row.kind == DutyReportRow::SpecialEvent) {
            auto* event = AddElement(document, assignment, "SpecialEvent");
            AddTextElement(document, event, "Description", CellText(row, 1));
            const auto location = grid.eventLocations.find(row.nDateKey);
            if (location != grid.eventLocations.end())
                AddTextElement(document, event, "Location", location->second);
            continue;
        }
        for (int c = 1; c < static_cast<int>(grid.columns.size()); ++c) {
            if (!grid.IsPrintedAndShown(c))
                continue;
            const CString text = CellText(row, static_cast<size_t>(c));
            auto* name = AddTextElement(document, assignment, "Name", text);
            // Case is ignored here, whereas BuildReportXml searches for the exact text when it
            // decides who gets a copy.
            name->SetAttribute("Highlight", !personalName.IsEmpty() && personalName.CollateNoCase(text) == 0);
            // The key combines column and rota row, so the conflict list must have been made with
            // the same numbering.
            const DWORD key = MakeCellKey(c, r);
            name->SetAttribute("Conflict",
                               conflicts != nullptr && std::find(conflicts->begin(), conflicts->end(), key) != conflicts->end());
        }
    }
}

// Fills the document from scratch. Without names it holds the general schedule alone; with names
// it holds one copy for each person found, after the general one if noticeBoard is set.
void BuildReportXml(tinyxml2::XMLDocument& document, const ReportStyleSettings& settings, const DutyReportInput& grid,
                    const std::vector<CString>* names, bool noticeBoard, const std::vector<DWORD>* conflicts)
{
    document.Clear();
    document.InsertEndChild(document.NewDeclaration("xml version=\"1.0\" encoding=\"UTF-8\""));
    // tinyxml2 writes a declaration's text between "<?" and "?>", which is the form a style sheet
    // instruction needs. Both must come before the root element.
    document.InsertEndChild(document.NewDeclaration(Utf8(StyleSheetInstruction(settings.Stylesheet)).constData()));
    auto* root = document.NewElement("TMBLScheduleData");
    document.InsertEndChild(root);
    root->SetAttribute("Version", 1);
    root->SetAttribute("TableWidthPercent", settings.TableWidth == 1);
    root->SetAttribute("LanguageCode", Utf8(GetUiIsoLanguageCode()).constData());
    root->SetAttribute("Direction", Utf8(GetHtmlTextDirection()).constData());
    root->SetAttribute("DateTextCase", DateTextCaseName(settings.DateTextCase));

    auto* columns = AddElement(document, root, "Columns");
    double total = 0;
    // Negative widths count as nothing. The division below cannot meet a zero total, since a
    // heading is written only for a column wider than 0.
    for (const DutyReportColumn& column : grid.columns)
        total += std::max(column.nWidth, 0);
    for (int c = 0; c < static_cast<int>(grid.columns.size()); ++c) {
        if (!grid.IsPrintedAndShown(c))
            continue;
        const DutyReportColumn& column = grid.columns[static_cast<size_t>(c)];
        auto* heading = AddTextElement(document, columns, "Heading", column.strHeading);
        // 2 is centred and 1 is right; other values become left.
        heading->SetAttribute("TextAlign", column.nAlignment == 2 ? "center" : column.nAlignment == 1 ? "right" : "left");
        if (settings.TableWidth == 1) {
            CString width;
            // The fraction is cut off, not rounded: widths of 100 and 200 give 33% and 66%.
            width.Format(CString(u"%d%%"), static_cast<int>(static_cast<double>(column.nWidth) / total * 100.0));
            heading->SetAttribute("Width", Utf8(width).constData());
        }
    }

    auto* labels = AddElement(document, root, "DutySlipLabels");
    const std::array<CString, 3> slip = LoadDutySlipLabels();
    AddTextElement(document, labels, "Title", slip[0]);
    AddTextElement(document, labels, "Date", slip[1]);
    AddTextElement(document, labels, "Assignments", slip[2]);

    if (noticeBoard || names == nullptr)
        WriteScheduleXml(document, root, settings, grid, CString(), conflicts);
    if (names == nullptr)
        return;
    for (const CString& name : *names) {
        bool found = false;
        for (const DutyReportRow& row : grid.rows) {
            // Only ordinary meeting rows are searched, so a name that appears just in an event or
            // in the notes brings no copy.
            if (row.kind != DutyReportRow::Meeting)
                continue;
            for (size_t c = 1; c < row.cells.size() && !found; ++c)
                found = row.cells[c] == name;
            if (found)
                break;
        }
        if (found)
            WriteScheduleXml(document, root, settings, grid, name, conflicts);
    }
}

bool WriteReportXml(const CString& path, const ReportStyleSettings& settings, const DutyReportInput* grid,
                    const std::vector<CString>* names, bool noticeBoard, const std::vector<DWORD>* conflicts)
{
    if (grid == nullptr)
        return false;
    // The locale comes first because the day and month names are formatted while the document is
    // built.
    if (CHalvornApp* app = AfxGetHalvornApp())
        SetLanguageLocale(app->m_nProgramLanguage);
    // An exception from here is not caught, so it reaches the caller before any XML is written.
    WriteReportCss(settings);
    tinyxml2::XMLDocument document;
    {
        // tinyxml2 turns a bool into text when the attribute is set, so these words are needed
        // while the document is built and no longer when it is saved.
        const CScopedXmlBoolSerialization words("true", "false");
        BuildReportXml(document, settings, *grid, names, noticeBoard, conflicts);
    }
    // By now the CSS file has been replaced, so a failure here leaves new styles beside whatever
    // XML was there.
    if (!SaveXmlWorkingFile(path, document)) {
        AfxMessageBox(QStringLiteral("Problem saving the XML file"), MB_OK);
        return false;
    }
    return true;
}
