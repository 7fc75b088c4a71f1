/*
 * Answers what the preview pane needs to know about a tab from one constant table and a few rules.
 * Remembered styles and zoom percentages live in the "Options" profile section under keys taken
 * from the table; the styles are also held in a map that the caller owns and passes back in. The
 * path functions only join strings and pick among names they are given, without checking that a
 * file exists. Zoom and export commands are translated by their ids.
 */
#include "midweek/reports/core/PreviewTabs.h"

#include "services/DataFolders.h"
#include "services/HalvornApp.h"

#include <QFileInfo>

#include <cmath>

namespace {

// The schedule tabs install "Workbook-S-140..." templates only, the names their list shows: a
// "Workbook-Mine.xsl" taken in would be selected and then gone from the list at its next drop-down.
constexpr PreviewTabInfo kTabs[] = {
    {MWB::TabEditor, u"Workbook-S-140*.xsl", u"Workbook-S-140-Personal", u"MWB_EditorStyle", u"Workbook",
     u"SM_ZoomFactor_Editor", u"Workbook-S-140"},
    {MWB::TabWorkbook, u"Workbook-S-140*.xsl", u"Workbook-S-140-Personal", u"MWB_Style", u"Workbook",
     u"SM_ZoomFactor_Workbook", u"Workbook-S-140"},
    {MWB::TabWorksheet, u"Worksheet*.xsl", u"", u"MWB_WorksheetStyle", u"Worksheet", u"SM_ZoomFactor_Worksheet",
     u"Worksheet"},
    {MWB::TabAssignmentSlips, u"\\AssignmentSlips\\AssignmentSlips*.xsl", u"", u"MWB_SlipStyle", u"AssignmentSlips",
     u"SM_ZoomFactor_Slip", u"AssignmentSlips"},
    {MWB::TabCustom, u"Custom*.xsl", u"", u"MWB_CustomStyle", u"", u"SM_ZoomFactor_Custom", u"Custom"},
};

// In command order, 35017 to 35026.
constexpr double kPresets[] = {4.00, 3.00, 2.50, 2.00, 1.75, 1.50, 1.25, 1.00, 0.75, 0.50};

}  // namespace

const PreviewTabInfo& GetPreviewTabInfo(int tab)
{
    // The tab number is used directly as the row index, so the rows must stay in the order of the
    // tab values 0 to 4. A value such as -1 or 5 gets the workbook's row instead of reading
    // outside the table.
    if (tab < 0 || tab > 4)
        return kTabs[MWB::TabWorkbook];
    return kTabs[tab];
}

std::map<int, CString> ReadTabStyles()
{
    std::map<int, CString> styles;
    const QString folder = GetAppDataFolder().ToQString();
    for (const PreviewTabInfo& info : kTabs) {
        CString style = TheApp().GetProfileString(u"Options", info.styleKey, info.defaultStyle);
        // The built-in default of the schedule tabs names a sheet that is no longer installed (the
        // start-up removes it as obsolete): until the user has chosen, the S-140 sheet stands in.
        if (style == CString(info.defaultStyle) && (info.tab == MWB::TabEditor || info.tab == MWB::TabWorkbook) &&
            !QFileInfo::exists(folder + style.ToQString() + QStringLiteral(".xsl")) &&
            QFileInfo::exists(folder + QStringLiteral("Workbook-S-140.xsl")))
            style = CString(u"Workbook-S-140");
        // Every tab gets an entry, even when its style is empty, so later lookups for tabs 0 to 4
        // succeed.
        styles[info.tab] = style;
    }
    return styles;
}

void SaveStyleForTab(int tab, const CString& style, std::map<int, CString>& tabStyles)
{
    // The map and the profile change together, so the running editor and the next ReadTabStyles
    // agree.
    tabStyles[tab] = style;
    TheApp().WriteProfileString(u"Options", GetPreviewTabInfo(tab).styleKey, style);
}

int GetZoomFactor(int tab)
{
    return TheApp().GetProfileInt(u"Options", GetPreviewTabInfo(tab).zoomKey, 100);
}

void SaveZoomFactor(int tab, int percent)
{
    TheApp().WriteProfileInt(u"Options", GetPreviewTabInfo(tab).zoomKey, percent);
}

std::optional<double> ZoomPresetFactor(UINT command)
{
    // This check keeps the index inside the table, which needs one entry per id in this range.
    // Command 35019 gives index 2, a factor of 2.50.
    if (command < ID_MWB_ZOOM_400 || command > ID_MWB_ZOOM_50)
        return std::nullopt;
    return kPresets[command - ID_MWB_ZOOM_400];
}

UINT ZoomPresetCommand(int percent)
{
    // Factors are rounded to whole percents before comparing, and only an exact match counts: 175
    // finds index 4 and returns 35021, while 110 returns 0, which is no preset's id.
    for (UINT i = 0; i < std::size(kPresets); ++i)
        if (static_cast<int>(std::lround(kPresets[i] * 100)) == percent)
            return ID_MWB_ZOOM_400 + i;
    return 0;
}

double ZoomOutFactor(double current)
{
    // 0.75 still steps down to 0.50, but 0.50 and 0.74 stay as they are, so a step never ends
    // below 0.50.
    return current >= 0.75 ? current - 0.25 : current;
}

int ZoomPercent(double factor)
{
    // NaN, infinity, zero and negative factors count as 1.0 and give 100; converting a non-finite
    // value to int would be undefined.
    if (!std::isfinite(factor) || factor <= 0)
        factor = 1.0;
    // The factor comes back from the engine as a float: a hair under the step must not lose a percent.
    return static_cast<int>(factor * 100 + 1e-6);
}

CString GetViewXmlPath(int tab, const MidweekPreviewFiles& files)
{
    // The editor tab has its own XML but shares the preview HTML with the other schedule tabs;
    // only the slips have both files to themselves.
    if (tab == MWB::TabEditor)
        return files.editorXml;
    if (tab == MWB::TabAssignmentSlips)
        return files.slipsXml;
    return files.reportXml;
}

CString GetViewHtmlPath(int tab, const MidweekPreviewFiles& files)
{
    return tab == MWB::TabAssignmentSlips ? files.slipsHtml : files.previewHtml;
}

CString GetViewStyleSheetPath(const CString& dataFolder, int tab, bool personalCopies, const CString& style,
                              const std::map<int, CString>& tabStyles)
{
    const auto remembered = [&tabStyles](int t) {
        // Looked up with find because the map is const and a missing tab must not be added; it
        // yields an empty name.
        const auto found = tabStyles.find(t);
        return found != tabStyles.end() ? found->second : CString();
    };
    // The worksheet and slips tabs are settled before personal copies are considered, so that mode
    // changes the sheet of the remaining tabs only. Those otherwise use the style passed in, not
    // the remembered one.
    if (tab == MWB::TabWorksheet)
        return dataFolder + remembered(MWB::TabWorksheet) + CString(u".xsl");
    if (tab == MWB::TabAssignmentSlips)
        return dataFolder + CString(u"AssignmentSlips/") + remembered(MWB::TabAssignmentSlips) + CString(u".xsl");
    // The template name already carries its ".xsl", so none is appended.
    if (personalCopies)
        return dataFolder + GetPersonalCopiesTemplate();
    return dataFolder + style + CString(u".xsl");
}

CString GetCurrentStyleXslPath(const CString& dataFolder, int tab, const CString& style)
{
    // The folder must end with a separator, as none is inserted: "data/" and style "A" give
    // "data/A.xsl", or "data/AssignmentSlips/A.xsl" for the slips.
    CString path = dataFolder;
    if (tab == MWB::TabAssignmentSlips)
        path += CString(u"AssignmentSlips/");
    return path + style + CString(u".xsl");
}

int ExportCodeForCommand(UINT command, int filterIndex)
{
    switch (command) {
    case ID_MWB_EXPORT_HTML: return 0;
    case ID_MWB_EXPORT_PDF: return 1;
    // Filter 1 selects the first code of the pair and any other index the second.
    case ID_MWB_EXPORT_S89X1: return filterIndex == 1 ? 3 : 4;
    case ID_MWB_EXPORT_S89X4: return filterIndex == 1 ? 5 : 6;
    // Zero is already the HTML code, so an unknown command needs a negative value.
    default: return -1;
    }
}
