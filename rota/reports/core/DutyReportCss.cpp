/*
 * Writes the report's style sheet from the style settings, one CSS rule after another.
 * WriteReportCss supplies the standard path and WriteReportCssTo does the work: font rules first,
 * then the table and its cells, then the classes that colour single cells and rows. The small
 * helpers write whole lines, and EndRule must close each rule that a selector line has opened. A
 * file that cannot be opened raises an exception, so callers get no false result.
 */
#include "rota/reports/core/DutyReportCss.h"

#include "platform/afx/Exceptions.h"
#include "services/DataFolders.h"
#include "services/TextFile.h"

#include <cstdlib>

namespace {

void Line(CTextFileWrite& writer, const CString& text)
{
    writer.WriteText(text);
    writer.WriteLineEnd();
}

void EndRule(CTextFileWrite& writer)
{
    Line(writer, CString(u"}"));
    writer.WriteLineEnd();
}

void BackgroundLine(CTextFileWrite& writer, COLORREF colour)
{
    Line(writer, CString(u"    background-color: ") + CssColour(colour) + CString(u";"));
}

// The lines of a frame or grid border value; `framed` allows the single sides 4 to 7.
void BorderLines(CTextFileWrite& writer, int value, bool framed, const CString& b)
{
    // The border text passed in already ends in its semicolon, so none is added here.
    const CString top = CString(u"    border-top: ") + b;
    const CString bottom = CString(u"    border-bottom: ") + b;
    const CString left = CString(u"    border-left: ") + b;
    const CString right = CString(u"    border-right: ") + b;
    // 0 draws nothing, 1 top and bottom, 2 left and right. For a frame 4, 5, 6 and 7 are top,
    // bottom, left and right alone. What remains, such as 3, or 4 for the grid, gets a border on
    // all four sides.
    switch (value) {
    case 0:
        return;
    case 1:
        Line(writer, top);
        Line(writer, bottom);
        return;
    case 2:
        Line(writer, left);
        Line(writer, right);
        return;
    case 4:
    case 5:
    case 6:
    case 7:
        if (framed) {
            Line(writer, value == 4 ? top : value == 5 ? bottom : value == 6 ? left : right);
            return;
        }
        break;
    default:
        break;
    }
    Line(writer, CString(u"    border: ") + b);
}

// Uses the same numbers as DateTextCaseName in DutyReportXml.cpp; a new case has to be added to
// both, or the style sheet and the XML will disagree.
const char16_t* TextTransform(int dateTextCase)
{
    switch (dateTextCase) {
    case 1:
        return u"capitalize";
    case 2:
        return u"lowercase";
    case 3:
        return u"uppercase";
    default:
        return u"none";
    }
}

}  // namespace

// COLORREF has red lowest and CSS wants it first, so the bytes are taken from the bottom up:
// 0x00FF8040 gives "#4080ff".
CString CssColour(COLORREF colour)
{
    CString text;
    text.Format(CString(u"#%02x%02x%02x"), static_cast<int>(colour & 0xFF), static_cast<int>((colour >> 8) & 0xFF),
                static_cast<int>((colour >> 16) & 0xFF));
    return text;
}

CString GetReportCssPath()
{
    return GetAppDataFolder() + CString(u"TMBLSchedule.css");
}

bool WriteReportCss(const ReportStyleSettings& settings)
{
    return WriteReportCssTo(GetReportCssPath(), settings);
}

void WriteCssFontRule(CTextFileWrite& writer, const LOGFONTW& font, const CString& selector, COLORREF textColour,
                      COLORREF background, int centred)
{
    Line(writer, selector + CString(u" {"));
    CString text;
    text.Format(CString(u"    font-family: '%s';"), font.GetFaceName().GetString());
    Line(writer, text);
    // A LOGFONT height may be negative, so the sign is dropped: -12 and 12 both give "12pt".
    text.Format(CString(u"    font-size: %dpt;"), static_cast<int>(std::abs(static_cast<long>(font.lfHeight))));
    Line(writer, text);
    // 400 is the normal weight in CSS. That and lighter weights write no line, so the cell takes
    // the weight it inherits.
    if (font.lfWeight > 400) {
        text.Format(CString(u"    font-weight: %d;"), static_cast<int>(font.lfWeight));
        Line(writer, text);
    }
    if (font.lfItalic)
        Line(writer, CString(u"    font-style: italic;"));
    if (font.lfUnderline)
        Line(writer, CString(u"    text-decoration: underline;"));
    Line(writer, CString(centred == 1 ? u"    text-align: center;" : u"    text-align: left;"));
    Line(writer, CString(u"    color: ") + CssColour(textColour) + CString(u";"));
    BackgroundLine(writer, background);
    EndRule(writer);
}

bool WriteReportCssTo(const CString& path, const ReportStyleSettings& s)
{
    CTextFileWrite writer(path, CTextFileBase::UTF_8);
    if (!writer.IsOpen())
        throw CFileException(CFileException::genericException, -1, path.ToQString());
    // Rewritten at every report: it need not wait for the disk.
    writer.SetSyncToDisk(false);

    // Body and title have a fixed white background; the other three take theirs from the settings.
    WriteCssFontRule(writer, s.GeneralFont, CString(u"body"), s.GeneralFontColour, 0xFFFFFF, 0);
    WriteCssFontRule(writer, s.TitleFont, CString(u".textReportTitle"), s.TitleFontColour, 0xFFFFFF, 1);
    WriteCssFontRule(writer, s.HeadingFont, CString(u".cellHeading"), s.HeadingFontColour, s.Heading, 0);
    WriteCssFontRule(writer, s.EventFont, CString(u".cellSpecialEvent"), s.EventFontColour, s.Event, 1);
    WriteCssFontRule(writer, s.NotesFont, CString(u".cellNote"), s.NotesFontColour, s.Notes, 1);

    CString b;
    // A size of 1 with black gives "1px solid #000000;".
    b.Format(CString(u"%dpx solid %s;"), s.BorderSize, CssColour(s.Border).GetString());
    CString text;

    Line(writer, CString(u"table {"));
    // The outer frame may have a single side. The cells below pass false, so there a value from 4
    // to 7 draws a full box.
    BorderLines(writer, s.FrameBorders, true, b);
    text.Format(CString(u"    border-spacing: %dmm;"), s.CellSpacing);
    Line(writer, text);
    Line(writer, CString(u"    border-collapse: collapse;"));
    // Without this line the table is only as wide as its content needs. The same setting decides
    // in BuildReportXml whether the headings carry percentages.
    if (s.TableWidth == 1)
        Line(writer, CString(u"    width: 100%;"));
    EndRule(writer);

    Line(writer, CString(u"table td {"));
    BorderLines(writer, s.GridBorders, false, b);
    text.Format(CString(u"    padding: %dmm;"), s.CellPadding);
    Line(writer, text);
    EndRule(writer);

    Line(writer, CString(u".cellGap {"));
    Line(writer, CString(u"    max-height: none;"));
    // A class outweighs the element selector "table td", so gap cells lose the cell padding
    // written above.
    Line(writer, CString(u"    padding: 0;"));
    Line(writer, CString(u"    height: 5mm;"));
    BackgroundLine(writer, s.Separater);
    EndRule(writer);

    Line(writer, CString(u".cellDate {"));
    Line(writer, CString(u"    text-transform: ") + CString(TextTransform(s.DateTextCase)) + CString(u";"));
    BackgroundLine(writer, s.Date);
    EndRule(writer);

    Line(writer, CString(u".cellHighlight {"));
    BackgroundLine(writer, s.Highlight);
    EndRule(writer);

    // The rule's only declaration is commented out, so a cell marked as a conflict looks like its
    // neighbours.
    Line(writer, CString(u"/* Use this class if you do want to display any conflicts of assignment */"));
    Line(writer, CString(u".cellConflict {"));
    Line(writer, CString(u"    /* background-color: #ff0000; */"));
    EndRule(writer);

    // The single-class rules weigh the same in CSS, so where one element has two of them the later
    // rule wins. Changing their order here can change the colours shown.
    Line(writer, CString(u".rowOdd {"));
    BackgroundLine(writer, s.OddBack);
    EndRule(writer);

    Line(writer, CString(u".rowEven {"));
    BackgroundLine(writer, s.EvenBack);
    EndRule(writer);

    Line(writer, CString(u".cellEmpty {"));
    BackgroundLine(writer, s.Empty);
    EndRule(writer);

    writer.Close();
    return true;
}
