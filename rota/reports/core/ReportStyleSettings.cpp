/*
 * Moves the report's look between a ReportStyleSettings record and the profile section of the
 * active schedule type. Colours and fonts are checked on the way in and replaced by defaults when
 * malformed, while plain numbers are taken as stored. Fonts travel as fixed-size byte blocks made
 * by LOGFONTW::ToBytes and read back by FromBytes. Loading and saving share the Fonts table, but
 * the other value names are spelled out in both functions and must be kept the same.
 */
#include "rota/reports/core/ReportStyleSettings.h"

#include "services/HalvornApp.h"

#include <gsl/narrow>

#include <QtEndian>

#include <algorithm>

namespace {

// Asked for afresh on every load and save, so a change of schedule type takes effect at the next
// call. Both callers keep the result for the whole pass, which puts one record's values in one
// section.
CString Section()
{
    return TheApp().GetScheduleTypeSection(CString(u"ExportSettings"));
}

// Ties the two profile names of a font, one for the face and one for its colour, to the two record
// fields they fill.
struct FontEntry
{
    const char16_t* name;
    const char16_t* colourName;
    LOGFONTW ReportStyleSettings::*font;
    COLORREF ReportStyleSettings::*colour;
};

// The names are the stored keys: renaming one makes existing profiles fall back to the default for
// that value. A new font needs a row here to be both loaded and saved.
constexpr FontEntry Fonts[] = {
    {u"TitleFont", u"TitleFontColour", &ReportStyleSettings::TitleFont, &ReportStyleSettings::TitleFontColour},
    {u"HeadingFont", u"HeadingFontColour", &ReportStyleSettings::HeadingFont, &ReportStyleSettings::HeadingFontColour},
    {u"GeneralFont", u"GeneralFontColour", &ReportStyleSettings::GeneralFont, &ReportStyleSettings::GeneralFontColour},
    {u"EventFont", u"EventFontColour", &ReportStyleSettings::EventFont, &ReportStyleSettings::EventFontColour},
    {u"NotesFont", u"NotesFontColour", &ReportStyleSettings::NotesFont, &ReportStyleSettings::NotesFontColour},
};

COLORREF ReadColour(CHalvornApp& app, const CString& section, const char16_t* name, COLORREF fallback)
{
    // A colour has no top byte: anything else is malformed and would stop the next save.
    const int stored = app.GetProfileInt(section, name, static_cast<int>(fallback));
    // The value is tested while still signed, so a stored -1 fails the first comparison and gives
    // the fallback instead of turning into a huge colour. 0xFFFFFF itself is accepted.
    return stored >= 0 && stored <= 0xFFFFFF ? static_cast<COLORREF>(stored) : fallback;
}

void WriteColour(CHalvornApp& app, const CString& section, const char16_t* name, COLORREF colour)
{
    // gsl::narrow throws instead of storing a colour that does not fit an int, such as 0x80000000.
    app.WriteProfileInt(section, name, gsl::narrow<int>(colour));
}

}  // namespace

// Writes field by field, so the result depends neither on the compiler's padding nor on the
// machine's byte order. Five 4-byte numbers, eight single bytes and 32 two-byte units make 20 + 8
// + 64 = 92 bytes, exactly filling the buffer.
QByteArray LOGFONTW::ToBytes() const
{
    QByteArray bytes(StoredSize, '\0');
    char* p = bytes.data();
    // The order of this list and the next is the stored layout; FromBytes must walk the same
    // order.
    for (LONG value : {lfHeight, lfWidth, lfEscapement, lfOrientation, lfWeight}) {
        qToLittleEndian<qint32>(value, p);
        p += 4;
    }
    for (BYTE value : {lfItalic, lfUnderline, lfStrikeOut, lfCharSet, lfOutPrecision, lfClipPrecision, lfQuality,
                       lfPitchAndFamily})
        *p++ = static_cast<char>(value);
    for (WCHAR unit : lfFaceName) {
        qToLittleEndian<quint16>(unit, p);
        p += 2;
    }
    return bytes;
}

bool LOGFONTW::FromBytes(const QByteArray& bytes)
{
    // This check also bounds the reads below, which advance through exactly 92 bytes without
    // testing for the end. It comes before the first assignment, so a refused block changes
    // nothing.
    if (bytes.size() != StoredSize)
        return false;
    const char* p = bytes.constData();
    for (LONG* value : {&lfHeight, &lfWidth, &lfEscapement, &lfOrientation, &lfWeight}) {
        *value = qFromLittleEndian<qint32>(p);
        p += 4;
    }
    for (BYTE* value : {&lfItalic, &lfUnderline, &lfStrikeOut, &lfCharSet, &lfOutPrecision, &lfClipPrecision,
                        &lfQuality, &lfPitchAndFamily})
        *value = static_cast<BYTE>(*p++);
    for (WCHAR& unit : lfFaceName) {
        unit = qFromLittleEndian<quint16>(p);
        p += 2;
    }
    // A stored name that fills the field gets its terminator here, not past the field.
    lfFaceName.back() = 0;
    return true;
}

CString LOGFONTW::GetFaceName() const
{
    // Stops at the first zero or at the end of the array, so a name filling all 32 units is still
    // read within bounds.
    size_t length = 0;
    while (length < lfFaceName.size() && lfFaceName[length] != 0)
        ++length;
    return CString(QString(reinterpret_cast<const QChar*>(lfFaceName.data()), static_cast<qsizetype>(length)));
}

void LOGFONTW::SetFaceName(const CString& face)
{
    // Clearing first removes the tail of a longer earlier name and supplies the terminator, since
    // at most 31 units are copied. A 40-unit name keeps its first 31.
    lfFaceName.fill(0);
    const QString text = face.ToQString();
    const qsizetype count = std::min<qsizetype>(text.size(), static_cast<qsizetype>(lfFaceName.size()) - 1);
    for (qsizetype i = 0; i < count; ++i)
        lfFaceName[static_cast<size_t>(i)] = text.at(i).unicode();
}

LOGFONTW GetDefaultReportFont()
{
    // What the stock variable-pitch font describes: a plain face of normal weight, 12 high.
    LOGFONTW font;
    // Positive here, unlike the negative pixel heights made for display: the record keeps points.
    font.lfHeight = 12;
    font.lfWeight = 400;
    font.lfPitchAndFamily = 0x22;  // variable pitch, Swiss
    font.SetFaceName(CString(u"DejaVu Sans"));
    return font;
}

CString NormaliseDutyStyleSheet(const CString& stored)
{
    // Only the exact old name is replaced; other names pass through unchanged.
    return stored == CString(OldDutyStyleSheet) ? CString(DefaultDutyStyleSheet) : stored;
}

// Assigns the record's fields one by one, so what the caller had in them is overwritten. With an
// empty profile the result is white backgrounds apart from the highlight, black text and borders,
// and the default font and style sheet.
void LoadReportSettings(ReportStyleSettings& s)
{
    CHalvornApp& app = TheApp();
    const CString section = Section();
    s.EvenBack = ReadColour(app, section, u"EvenBack", 0xFFFFFF);
    s.OddBack = ReadColour(app, section, u"OddBack", 0xFFFFFF);
    s.Highlight = ReadColour(app, section, u"Highlight", 0xFFFF00);
    s.Heading = ReadColour(app, section, u"Heading", 0xFFFFFF);
    s.Separater = ReadColour(app, section, u"Separater", 0xFFFFFF);
    s.Date = ReadColour(app, section, u"Date", 0xFFFFFF);
    s.Event = ReadColour(app, section, u"Event", 0xFFFFFF);
    s.Empty = ReadColour(app, section, u"Empty", 0xFFFFFF);
    s.Notes = ReadColour(app, section, u"Notes", 0xFFFFFF);
    s.SeparateMonths = app.GetProfileInt(section, u"SeparateMonths", 0);
    s.CellPadding = app.GetProfileInt(section, u"CellPadding", 4);
    s.CellSpacing = app.GetProfileInt(section, u"CellSpacing", 0);
    s.TableWidth = app.GetProfileInt(section, u"TableWidth", 1);
    s.Border = ReadColour(app, section, u"Border", 0);
    s.BorderSize = app.GetProfileInt(section, u"BorderSize", 1);
    s.FrameBorders = app.GetProfileInt(section, u"FrameBorders", 3);
    s.GridBorders = app.GetProfileInt(section, u"GridBorders", 3);
    s.DateTextCase = app.GetProfileInt(section, u"DateTextCase", 0);
    s.RepeatHeadings = app.GetProfileInt(section, u"RepeatHeadings", 0);

    const LOGFONTW fallback = GetDefaultReportFont();
    for (const FontEntry& entry : Fonts) {
        QByteArray bytes;
        LOGFONTW font;
        // FromBytes runs only if the profile returned data. A missing value and one of the wrong
        // length both end in the fallback, and only this font is affected; its colour is read
        // separately.
        if (!app.GetProfileBinary(section, entry.name, bytes) || !font.FromBytes(bytes))
            font = fallback;
        s.*entry.font = font;
        s.*entry.colour = ReadColour(app, section, entry.colourName, 0);
    }
    // The old name is translated while loading, so a later save of this record writes the current
    // name to the profile.
    s.Stylesheet = NormaliseDutyStyleSheet(app.GetProfileString(section, u"Stylesheet", DefaultDutyStyleSheet));
}

// Writes the values one after another with no rollback: if WriteColour throws, those already
// written stay and the rest are not reached.
void SaveReportSettings(const ReportStyleSettings& s)
{
    CHalvornApp& app = TheApp();
    const CString section = Section();
    WriteColour(app, section, u"EvenBack", s.EvenBack);
    WriteColour(app, section, u"OddBack", s.OddBack);
    WriteColour(app, section, u"Highlight", s.Highlight);
    WriteColour(app, section, u"Heading", s.Heading);
    WriteColour(app, section, u"Separater", s.Separater);
    WriteColour(app, section, u"Date", s.Date);
    WriteColour(app, section, u"Event", s.Event);
    WriteColour(app, section, u"Empty", s.Empty);
    WriteColour(app, section, u"Notes", s.Notes);
    app.WriteProfileInt(section, u"SeparateMonths", s.SeparateMonths);
    app.WriteProfileInt(section, u"CellPadding", s.CellPadding);
    app.WriteProfileInt(section, u"CellSpacing", s.CellSpacing);
    app.WriteProfileInt(section, u"TableWidth", s.TableWidth);
    app.WriteProfileInt(section, u"DateTextCase", s.DateTextCase);
    app.WriteProfileInt(section, u"RepeatHeadings", s.RepeatHeadings);
    for (const FontEntry& entry : Fonts) {
        // Held in a local because the write below uses a pointer into these bytes, which must
        // outlive the call.
        const QByteArray bytes = (s.*entry.font).ToBytes();
        app.WriteProfileBinary(section, entry.name, reinterpret_cast<const BYTE*>(bytes.constData()),
                               static_cast<UINT>(bytes.size()));
        WriteColour(app, section, entry.colourName, s.*entry.colour);
    }
    WriteColour(app, section, u"Border", s.Border);
    app.WriteProfileInt(section, u"BorderSize", s.BorderSize);
    app.WriteProfileInt(section, u"FrameBorders", s.FrameBorders);
    app.WriteProfileInt(section, u"GridBorders", s.GridBorders);
    // Stored as it stands in the record; the old name is translated only when loading.
    app.WriteProfileString(section, u"Stylesheet", s.Stylesheet);
}
