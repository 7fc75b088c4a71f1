#pragma once
// The look of the printed duty rota: colours, fonts, borders, spacing, month gaps, the case of the
// date texts and the chosen style sheet. One record per schedule type in the profile; every writer
// of the report loads a fresh one and throws it away.
#include "platform/afx/String.h"
#include "platform/afx/Types.h"

#include <QByteArray>

#include <array>

// A font as the profile stores it: the 92-byte Windows layout, little-endian, the face name in 32
// UTF-16 units. The height holds whole points.
struct LOGFONTW
{
    LONG lfHeight = 0;
    LONG lfWidth = 0;
    LONG lfEscapement = 0;
    LONG lfOrientation = 0;
    LONG lfWeight = 0;
    BYTE lfItalic = 0;
    BYTE lfUnderline = 0;
    BYTE lfStrikeOut = 0;
    BYTE lfCharSet = 0;
    BYTE lfOutPrecision = 0;
    BYTE lfClipPrecision = 0;
    BYTE lfQuality = 0;
    BYTE lfPitchAndFamily = 0;
    std::array<WCHAR, 32> lfFaceName{};

    static constexpr int StoredSize = 92;
    QByteArray ToBytes() const;
    // False (the font unchanged) unless the bytes are exactly StoredSize long.
    bool FromBytes(const QByteArray& bytes);
    CString GetFaceName() const;
    // Cut to 31 units so the name stays terminated.
    void SetFaceName(const CString& face);
    bool operator==(const LOGFONTW&) const = default;
};

struct ReportStyleSettings
{
    COLORREF Heading = 0;
    COLORREF EvenBack = 0;
    COLORREF OddBack = 0;
    COLORREF Highlight = 0;
    COLORREF Date = 0;
    COLORREF Event = 0;
    COLORREF Empty = 0;
    COLORREF Notes = 0;
    int CellPadding = 0;
    int CellSpacing = 0;
    int TableWidth = 0;     // 0 literal, 1 percent
    int DateTextCase = 0;   // 0 default, 1 title case, 2 lower, 3 upper
    LOGFONTW TitleFont;
    LOGFONTW HeadingFont;
    LOGFONTW GeneralFont;
    LOGFONTW EventFont;
    LOGFONTW NotesFont;
    COLORREF TitleFontColour = 0;
    COLORREF HeadingFontColour = 0;
    COLORREF GeneralFontColour = 0;
    COLORREF EventFontColour = 0;
    COLORREF NotesFontColour = 0;
    COLORREF Border = 0;
    int BorderSize = 0;
    int FrameBorders = 0;   // 0 none, 1 horizontal, 2 vertical, 3 all, 4 top, 5 bottom, 6 left, 7 right
    int GridBorders = 0;    // 0 none, 1 horizontal, 2 vertical, 3 all
    COLORREF Separater = 0;
    int SeparateMonths = 0;
    int RepeatHeadings = 0;
    CString Stylesheet;

    bool operator==(const ReportStyleSettings&) const = default;
};

// The font every font field falls back to: the system's variable-pitch user-interface font.
LOGFONTW GetDefaultReportFont();

// "ExportSettings" of the active schedule type. Missing or malformed values take their defaults.
void LoadReportSettings(ReportStyleSettings& settings);
void SaveReportSettings(const ReportStyleSettings& settings);

// The base name of the default style sheet, and the older name that still stands for it.
inline constexpr const char16_t* DefaultDutyStyleSheet = u"TMBLSchedule";
inline constexpr const char16_t* OldDutyStyleSheet = u"TMBLStyleSheet";
// The stored style sheet name as the program uses it.
CString NormaliseDutyStyleSheet(const CString& stored);
