// The preview tabs' memories, the zoom steps and which files the views and exports use.
#include "midweek/reports/core/PreviewTabs.h"
#include "services/DataFolders.h"
#include "services/HalvornApp.h"
#include "services/ServicesTestSupport.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

namespace preview_tabs_test {

// The checks run as one sequence on one profile: first the defaults, then two saves, then a style
// sheet turning up in the data folder. Each step counts on what the one before it left, so a new
// check belongs where its state holds.
TEST(PreviewTabs, StylesAndZoomPerTabInTheProfile)
{
    ServicesTestEnvironment env;
    std::map<int, CString> styles = ReadTabStyles();
    // The keys are tab numbers; 1 is the workbook tab, as the save below shows. Key 4 has no
    // default style, and because operator[] adds an empty string for a missing key, that check
    // holds whether the entry is empty or absent.
    EXPECT_EQ(styles[0], CString(u"Workbook"));
    EXPECT_EQ(styles[2], CString(u"Worksheet"));
    EXPECT_EQ(styles[3], CString(u"AssignmentSlips"));
    EXPECT_TRUE(styles[4].IsEmpty());
    EXPECT_EQ(GetZoomFactor(MWB::TabWorksheet), 100);

    // Saving has to change both the map passed in and the profile. The checks therefore look at
    // the map, at the raw profile entry and at a freshly read map.
    SaveStyleForTab(MWB::TabWorkbook, CString(u"Workbook-S-140-Legacy"), styles);
    SaveZoomFactor(MWB::TabCustom, 133);
    EXPECT_EQ(styles[1], CString(u"Workbook-S-140-Legacy"));
    EXPECT_EQ(TheApp().GetProfileString(u"Options", u"MWB_Style", u""), CString(u"Workbook-S-140-Legacy"));
    EXPECT_EQ(ReadTabStyles()[1], CString(u"Workbook-S-140-Legacy"));
    EXPECT_EQ(ReadTabStyles()[0], CString(u"Workbook")) << "the editor tab keeps its own style";
    // The fallback of 0 makes a missing entry fail here instead of passing for a saved zoom.
    EXPECT_EQ(TheApp().GetProfileInt(u"Options", u"SM_ZoomFactor_Custom", 0), 133);
    EXPECT_EQ(GetZoomFactor(MWB::TabCustom), 133);
    EXPECT_EQ(GetZoomFactor(MWB::TabEditor), 100);

    // The obsolete built-in default gives way to the installed S-140 sheet until the user chooses.
    QFile sheet(GetAppDataFolder().ToQString() + QStringLiteral("Workbook-S-140.xsl"));
    // The folder has to exist before the file can be opened, and && keeps that order. The file
    // stays empty, so it is its presence that changes the answer.
    ASSERT_TRUE(QDir().mkpath(GetAppDataFolder().ToQString()) && sheet.open(QIODevice::WriteOnly));
    sheet.close();
    EXPECT_EQ(ReadTabStyles()[0], CString(u"Workbook-S-140"));
    EXPECT_EQ(ReadTabStyles()[1], CString(u"Workbook-S-140-Legacy")) << "a chosen style stays, file or not";
}

TEST(PreviewTabs, ZoomSteps)
{
    // The order matters: the index is added to ID_MWB_ZOOM_400, so the commands must have
    // consecutive numbers from 400 % down to 50 %. Index 4 is 1.75, whose 175 percent must lead
    // back to ID_MWB_ZOOM_400 + 4.
    const double presets[] = {4.00, 3.00, 2.50, 2.00, 1.75, 1.50, 1.25, 1.00, 0.75, 0.50};
    for (UINT i = 0; i < 10; ++i) {
        EXPECT_DOUBLE_EQ(*ZoomPresetFactor(ID_MWB_ZOOM_400 + i), presets[i]);
        EXPECT_EQ(ZoomPresetCommand(ZoomPercent(presets[i])), ID_MWB_ZOOM_400 + i);
    }
    EXPECT_FALSE(ZoomPresetFactor(ID_MWB_ZOOM_IN));
    EXPECT_FALSE(ZoomPresetFactor(ID_MWB_ZOOM_400 - 1));

    // A step out takes off 0.25. From 0.75 it lands on 0.50, but from 0.60 it would land on 0.35,
    // so the factor stays as it is.
    EXPECT_DOUBLE_EQ(ZoomOutFactor(0.75), 0.50);
    EXPECT_DOUBLE_EQ(ZoomOutFactor(0.60), 0.60);
    EXPECT_DOUBLE_EQ(ZoomOutFactor(4.00), 3.75);

    // A custom 133 % is kept as 133 (the engine hands back a float) and marks no preset.
    EXPECT_EQ(ZoomPercent(static_cast<float>(1.33)), 133);
    EXPECT_EQ(ZoomPresetCommand(133), 0u);
    EXPECT_EQ(ZoomPercent(0.0), 100) << "an unreadable factor counts as 1.0";
}

TEST(PreviewTabs, FilesOfTheViewsPerTab)
{
    // Every path is different, so a mix-up shows. MWM1.XML and MWM1.HTML stand in no row below,
    // and a view that picked one of them would fail.
    const MidweekPreviewFiles files{CString(u"/d/MWP1.XML"), CString(u"/d/MWE1.XML"), CString(u"/d/MWM1.XML"),
                                    CString(u"/d/EXP1.HTML"), CString(u"/d/MWM1.HTML"),
                                    CString(u"/d/AssignmentSlips/MWA1.XML"), CString(u"/d/AssignmentSlips/EXP1.HTML")};
    struct Row
    {
        int tab;
        const char16_t* xml;
        const char16_t* html;
    };
    const Row rows[] = {
        {MWB::TabEditor, u"/d/MWP1.XML", u"/d/EXP1.HTML"},
        {MWB::TabWorkbook, u"/d/MWE1.XML", u"/d/EXP1.HTML"},
        {MWB::TabWorksheet, u"/d/MWE1.XML", u"/d/EXP1.HTML"},
        {MWB::TabAssignmentSlips, u"/d/AssignmentSlips/MWA1.XML", u"/d/AssignmentSlips/EXP1.HTML"},
        {MWB::TabCustom, u"/d/MWE1.XML", u"/d/EXP1.HTML"},
    };
    for (const Row& row : rows) {
        EXPECT_EQ(GetViewXmlPath(row.tab, files), CString(row.xml)) << row.tab;
        EXPECT_EQ(GetViewHtmlPath(row.tab, files), CString(row.html)) << row.tab;
    }
}

TEST(PreviewTabs, StyleSheetOfTheShownReport)
{
    ServicesTestEnvironment env;
    const CString folder(u"/data/");
    // The workbook tab has no entry here, so its sheet must come from the selected style, while
    // tabs 2 and 3 must use their own entries and ignore the selected one.
    const std::map<int, CString> styles{{2, CString(u"Worksheet RTL")}, {3, CString(u"AssignmentSlips-x")}};
    const CString selected(u"Workbook-S-140-Legacy");
    EXPECT_EQ(GetViewStyleSheetPath(folder, MWB::TabWorkbook, false, selected, styles),
              CString(u"/data/Workbook-S-140-Legacy.xsl"));
    EXPECT_EQ(GetViewStyleSheetPath(folder, MWB::TabWorksheet, false, selected, styles),
              CString(u"/data/Worksheet RTL.xsl"));
    EXPECT_EQ(GetViewStyleSheetPath(folder, MWB::TabAssignmentSlips, false, selected, styles),
              CString(u"/data/AssignmentSlips/AssignmentSlips-x.xsl"));
    // Personal copies: the personal template with one extension, except on the worksheet tab.
    EXPECT_EQ(GetViewStyleSheetPath(folder, MWB::TabEditor, true, selected, styles),
              CString(u"/data/Workbook-S-140-Personal.xsl"));
    EXPECT_EQ(GetViewStyleSheetPath(folder, MWB::TabWorksheet, true, selected, styles),
              CString(u"/data/Worksheet RTL.xsl"));
    EXPECT_EQ(GetCurrentStyleXslPath(folder, MWB::TabAssignmentSlips, CString(u"A")),
              CString(u"/data/AssignmentSlips/A.xsl"));
}

TEST(PreviewTabs, ExportCodesOfTheCommands)
{
    // HTML has code 0, so a caller must test for a negative value, not for zero, to notice a
    // command that exports nothing.
    EXPECT_EQ(ExportCodeForCommand(ID_MWB_EXPORT_HTML, 1), 0);
    EXPECT_EQ(ExportCodeForCommand(ID_MWB_EXPORT_PDF, 1), 1);
    // For the S89 commands a second argument of 2 gives the code after the one for 1: 3 becomes 4,
    // and 5 becomes 6.
    EXPECT_EQ(ExportCodeForCommand(ID_MWB_EXPORT_S89X1, 1), 3);
    EXPECT_EQ(ExportCodeForCommand(ID_MWB_EXPORT_S89X1, 2), 4);
    EXPECT_EQ(ExportCodeForCommand(ID_MWB_EXPORT_S89X4, 1), 5);
    EXPECT_EQ(ExportCodeForCommand(ID_MWB_EXPORT_S89X4, 2), 6);
    EXPECT_EQ(ExportCodeForCommand(35450, 1), -1);
}

}  // namespace preview_tabs_test
