/*
 * Maps list positions in the settings window to fields of a ReportStyleSettings record through two
 * tables of member pointers. The label and field functions index the same table, so a label and
 * the field it edits stay paired. The remaining functions are plain calculations on the values
 * passed in and keep no state.
 */
#include "rota/reports/core/ReportStyleEditing.h"

#include <cstdlib>

namespace {

struct ReportBackgroundItem
{
    UINT label;
    COLORREF ReportStyleSettings::*field;
};

// The position in this table is the index callers pass, so reordering entries changes the list
// order; label and field must move together.
constexpr ReportBackgroundItem ReportBackgroundItems[ReportBackgroundCount] = {
    {199, &ReportStyleSettings::Heading},   {447, &ReportStyleSettings::Date},
    {196, &ReportStyleSettings::EvenBack},  {197, &ReportStyleSettings::OddBack},
    {198, &ReportStyleSettings::Highlight}, {448, &ReportStyleSettings::Event},
    {202, &ReportStyleSettings::Notes},     {449, &ReportStyleSettings::Empty},
};

struct ReportFontItem
{
    UINT label;
    LOGFONTW ReportStyleSettings::*font;
    COLORREF ReportStyleSettings::*colour;
};

constexpr ReportFontItem ReportFontItems[ReportFontCount] = {
    {260, &ReportStyleSettings::HeadingFont, &ReportStyleSettings::HeadingFontColour},
    {261, &ReportStyleSettings::GeneralFont, &ReportStyleSettings::GeneralFontColour},
    {262, &ReportStyleSettings::TitleFont, &ReportStyleSettings::TitleFontColour},
    {263, &ReportStyleSettings::EventFont, &ReportStyleSettings::EventFontColour},
    {264, &ReportStyleSettings::NotesFont, &ReportStyleSettings::NotesFontColour},
};

}  // namespace

UINT ReportBackgroundLabel(int index)
{
    return index >= 0 && index < ReportBackgroundCount ? ReportBackgroundItems[index].label : 0;
}

COLORREF* ReportBackgroundField(ReportStyleSettings& settings, int index)
{
    if (index < 0 || index >= ReportBackgroundCount)
        return nullptr;
    // Points into the caller's record: writing through it changes that record, and it is valid
    // only as long as the record lives.
    return &(settings.*ReportBackgroundItems[index].field);
}

UINT ReportFontLabel(int index)
{
    return index >= 0 && index < ReportFontCount ? ReportFontItems[index].label : 0;
}

ReportFontField ReportFontOf(ReportStyleSettings& settings, int index)
{
    if (index < 0 || index >= ReportFontCount)
        return {};
    return {&(settings.*ReportFontItems[index].font), &(settings.*ReportFontItems[index].colour)};
}

ReportStyleEnables GetReportStyleEnables(int frameBorders, int gridBorders, int borderSize, bool separateMonths)
{
    ReportStyleEnables enables;
    // One border kind other than 0 is enough to keep the size enabled.
    enables.size = !(frameBorders == 0 && gridBorders == 0);
    enables.borders = borderSize != 0;
    enables.separator = separateMonths;
    return enables;
}

// Red is the low byte, then green, then blue. Pure green, 0x00FF00, gives 0.7152 and a black
// background; pure red, 0x0000FF, gives 0.2126 and a white one.
bool SampleOnBlack(COLORREF fontColour)
{
    const double r = static_cast<double>(fontColour & 0xFF) / 255.0;
    const double g = static_cast<double>((fontColour >> 8) & 0xFF) / 255.0;
    const double b = static_cast<double>((fontColour >> 16) & 0xFF) / 255.0;
    return 0.2126 * r + 0.7152 * g + 0.0722 * b > 0.5;
}

LONG PointsToPixelHeight(LONG points, int pixelsPerInch)
{
    // MulDiv rounds half away from zero.
    const long long product = static_cast<long long>(std::llabs(points)) * pixelsPerInch;
    // Adding 36, half of 72, rounds the division: 10 points at 96 per inch give 996 / 72 = 13,
    // returned as -13. The sign of the points is dropped earlier, so -10 gives the same.
    return -static_cast<LONG>((product + 36) / 72);
}
