// The midweek preview pane offscreen (reports built as files, no engine), its weeks-to-include
// choice, exports, and the report dialogs and buttons of the editor.
#include "midweek/data/ChristianLifeMinistryEntry.h"
#include "midweek/dialogs/ChristianLifeMinistryWeeksToPrint.h"
#include "midweek/dialogs/ReviewQuestionDlg.h"
#include "midweek/editor/ChristianLifeMinistryEditorDlg.h"
#include "midweek/editor/MidweekEditorReports.h"
#include "midweek/reports/ChairmanNotesDlg.h"
#include "midweek/reports/ChristianLifeMinistryLabelsDlg.h"
#include "midweek/reports/core/MidweekCalendarDriver.h"
#include "midweek/reports/MidweekPreviewPane.h"
#include "midweek/reports/PersonalCopiesDlg.h"
#include "midweek/reports/SelectSlipsDlg.h"
#include "midweek/reports/SlipSettingsDlg.h"
#include "platform/afx/MessageBox.h"
#include "preview/core/BrowserCommands.h"
#include "resources/dialogs/MidweekEditorTemplates.h"
#include "resources/dialogs/MidweekReportTemplates.h"
#include "services/DataFolders.h"
#include "services/HalvornApp.h"
#include "services/InstalledBrowsers.h"
#include "services/ServicesTestSupport.h"
#include "services/ToolsAccess.h"
#include "services/XmlFile.h"
#include "support/ShippedStyleSheets.h"
#include "toolslib/ToolsLibrary.h"
#include "ui/DarkModeCheckListBox.h"
#include "ui/EditEx.h"
#include "ui/MenuBitmaps.h"
#include "ui/MultilineToolTipCtrl.h"
#include "ui/UiTestSupport.h"

#include <gtest/gtest.h>
#include <tinyxml2.h>

#include <QAbstractButton>
#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QMouseEvent>
#include <QTabBar>
#include <QTabWidget>
#include <QDirIterator>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QUrl>
#include <QTest>
#include <QToolButton>

#include <algorithm>
#include <deque>
#include <memory>

namespace midweek_preview_pane_test {

// An unreadable file gives an empty string, just like an empty file, so a check that some text is
// absent proves little unless another check shows that the file was written.
QString ReadText(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

// Builds the week that starts index weeks after Monday 20 January 2025: 0, 1, 2 and 3 give 20
// January, 27 January, 3 February and 10 February. The name in slot 0 carries the index, so a test
// can tell from a report's text alone which weeks are in it.
std::unique_ptr<CChristianLifeMinistryEntry> MakeWeek(int index)
{
    auto week = std::make_unique<CChristianLifeMinistryEntry>(true);
    COleDateTime monday = COleDateTime(2025, 1, 20, 0, 0, 0) + COleDateTimeSpan(7 * index, 0, 0, 0);
    // Day zero of an OLE date is 30 December 1899, so these two values carry a time of day only:
    // 19:00 and 10:00.
    COleDateTime midweek(1899, 12, 30, 19, 0, 0);
    COleDateTime weekend(1899, 12, 30, 10, 0, 0);
    week->InitialiseWeek(monday, midweek, weekend, true);
    week->Names.SetAt(0, CString(QStringLiteral("Chairman Week %1").arg(index)));
    return week;
}

// Takes the editor's place behind the pane: it owns the weeks, counts how often the form is stored
// and lets a test set the current week and the modified flag. The report weeks hold raw pointers
// into the owned entries, so an entry that is erased makes earlier lists stale and the pane has to
// ask again.
class FakeHost : public IMidweekPreviewHost
{
public:
    std::vector<MidweekReportWeek> GetReportWeeks() const override
    {
        std::vector<MidweekReportWeek> items;
        // Each item carries a caption, a borrowed pointer and a date three days after the Monday:
        // for 27 January that is "Week of 27 January" and Thursday 30 January.
        for (const auto& week : weeks)
            items.push_back({CString(QStringLiteral("Week of %1").arg(week->WeekDate.Format(u"%d %B").ToQString())),
                             week.get(), week->WeekDate + COleDateTimeSpan(3, 0, 0, 0)});
        return items;
    }
    int GetCurrentWeek() const override { return current; }
    int GetLoadedWeek() const override { return current; }
    void StoreForm() override { ++stored; }
    bool IsModified() const override { return modified; }
    int GetReportLanguage() const override { return 0; }
    int GetPageBreakMode() const override { return 0; }
    // Both date getters need at least one week, since front() and back() are undefined on an empty
    // vector. The last Sunday is the last Monday plus six days, so three weeks from 20 January end
    // on 9 February.
    COleDateTime GetFirstWeekMonday() const override { return weeks.front()->WeekDate; }
    COleDateTime GetLastWeekSunday() const override { return weeks.back()->WeekDate + COleDateTimeSpan(6, 0, 0, 0); }
    QWidget* GetHostWindow() const override { return window; }

    std::vector<std::unique_ptr<CChristianLifeMinistryEntry>> weeks;
    // Starts on the middle one of three weeks, so that a report of the current week cannot be
    // mistaken for one of the first or the last week.
    int current = 1;
    // Only ever counts up; a test that wants to know what one step stores resets it first.
    int stored = 0;
    bool modified = false;
    QWidget* window = nullptr;
};

// Prepares what the pane relies on before it exists: the tools library, the style sheets in the
// data folder, three weeks and a week chooser that counts its calls and cancels. The pane itself
// comes from NewPane, so that a test can first change weeks, files or profile values that the pane
// should find when it is built.
class MidweekPreviewTest : public ::testing::Test
{
protected:
    MidweekPreviewTest()
    {
        m_app.m_pToolsLibrary = std::make_shared<ToolsLib::CToolsLibrary>();
        // The default sheets, as the program installs them into the data folder.
        test_support::CopyShippedStyleSheets(GetAppDataFolder().ToQString());
        for (int i = 0; i < 3; ++i)
            m_host.weeks.push_back(MakeWeek(i));
        m_host.window = &m_window;
        // A tab change without a week choice asks for one; the tests cancel unless they answer.
        CMidweekPreviewPane::SetWeeksDialogRunner([this](QWidget*, const CString&, std::vector<CString>&, std::vector<int>&,
                                                         std::vector<bool>&, int&, int) {
            ++m_weekChoices;
            return INT_PTR(IDCANCEL);
        });
    }
    ~MidweekPreviewTest() override
    {
        // The runner is static and its function refers to this fixture or to locals of a test, so
        // it has to go before they do; a later pane would otherwise call into objects that no
        // longer exist.
        CMidweekPreviewPane::SetWeeksDialogRunner(nullptr);
    }

    // Replaces an earlier pane, so a reference from a previous call must not be used afterwards.
    // The new pane is constructed before the old one is destroyed, because the assignment releases
    // the old object last.
    CMidweekPreviewPane& NewPane()
    {
        m_pane = std::make_unique<CMidweekPreviewPane>(m_host, false);
        m_pane->CreateAsChild(&m_window);
        return *m_pane;
    }

    // Empties the custom tab's style list by deleting each Custom*.xsl in the data folder. The
    // other tabs keep their sheets, as those have other names.
    static void RemoveCustomStyles()
    {
        QDir data(GetAppDataFolder().ToQString());
        for (const QString& name : data.entryList({QStringLiteral("Custom*.xsl")}, QDir::Files))
            data.remove(name);
    }

    // The week elements under the root.
    static int Meetings(const QString& xml)
    {
        tinyxml2::XMLDocument document;
        const QByteArray bytes = xml.toUtf8();
        // The result -1 keeps XML that cannot be parsed, including the empty text of a file that
        // is not there, apart from a readable report without weeks, which gives 0.
        if (document.Parse(bytes.constData(), static_cast<size_t>(bytes.size())) != tinyxml2::XML_SUCCESS)
            return -1;
        int count = 0;
        for (auto* week = document.RootElement()->FirstChildElement("Meeting"); week; week = week->NextSiblingElement("Meeting"))
            ++count;
        return count;
    }

    // The order of the members matters, because they are destroyed from last to first. The pane
    // goes before the host it asks and the window it was created in; a Qt parent deletes its
    // children, so the window must not go first while the unique_ptr still owns the pane. The
    // services go last.
    ServicesTestEnvironment m_env;
    CHalvornApp& m_app = m_env.App();
    // The program writes booleans as digits from start-up on.
    CScopedXmlBoolSerialization m_digits{"1", "0"};
    QWidget m_window;
    FakeHost m_host;
    std::unique_ptr<CMidweekPreviewPane> m_pane;
    // Message texts land in asked in the order in which they appear, and answers holds the
    // replies. A test that counts messages clears the list before the step it looks at.
    ScriptedMessageBoxes m_boxes;
    int m_weekChoices = 0;
};

// Takes one pane through its tabs and reads the files it writes. The editor tab has an XML file of
// its own and the workbook tab writes reportXml, but the page goes to the same previewHtml for
// each tab checked here, so it has to be read before the next tab replaces it.
TEST_F(MidweekPreviewTest, EachTabBuildsItsReportAndShowsItsPage)
{
    CMidweekPreviewPane& pane = NewPane();
    const MidweekPreviewFiles files = pane.GetFiles();
    // A fresh profile: the schedule tabs use the installed S-140 sheet, listed without the personal copy.
    EXPECT_EQ(pane.m_strStyle, CString(u"Workbook-S-140"));
    auto* styles = pane.GetDlgItemAs<QComboBox>(IDC_MWP_STYLE);
    ASSERT_NE(styles, nullptr);
    EXPECT_GE(styles->findText(QStringLiteral("Workbook-S-140-Legacy")), 0);
    EXPECT_LT(styles->findText(QStringLiteral("Workbook-S-140-Personal")), 0);

    pane.UpdatePreviewEx(false);
    const QString editorXml = ReadText(files.editorXml.ToQString());
    EXPECT_TRUE(editorXml.contains(QStringLiteral("<EditorMode>1</EditorMode>")));
    EXPECT_EQ(Meetings(editorXml), 1) << "the editor tab shows the current week only";
    EXPECT_TRUE(ReadText(files.previewHtml.ToQString()).contains(QStringLiteral("Chairman Week 1")));
    EXPECT_EQ(pane.m_strLastAddress, files.previewHtml) << "the second navigation has no anchor";
    // The week number becomes the anchor: 1 gives the address of the same page with #week1 added,
    // so the pane can scroll to a week without needing another file.
    pane.UpdatePreview(1, MWB::TabEditor, nullptr);
    EXPECT_EQ(pane.m_strLastAddress, files.previewHtml + CString(u"#week1"));

    // The workbook tab: every week, or the chosen ones (weeks beyond the flags are included).
    pane.SetCurrentTab(MWB::TabWorkbook);
    EXPECT_EQ(Meetings(ReadText(files.reportXml.ToQString())), 3);
    // Two flags for three weeks: week 0 is out, week 1 is in, and week 2 has no flag of its own
    // and therefore counts as in.
    pane.SetWeeksToInclude({false, true});
    pane.UpdatePreviewEx(false);
    const QString page = ReadText(files.previewHtml.ToQString());
    EXPECT_FALSE(page.contains(QStringLiteral("Chairman Week 0")));
    EXPECT_TRUE(page.contains(QStringLiteral("Chairman Week 2")));

    // Worksheet tab: its own style list and remembered style.
    pane.SetCurrentTab(MWB::TabWorksheet);
    EXPECT_EQ(pane.m_strStyle, CString(u"Worksheet"));
    EXPECT_GE(styles->findText(QStringLiteral("Worksheet RTL")), 0);
    EXPECT_TRUE(ReadText(files.previewHtml.ToQString()).contains(QStringLiteral("Chairman Week 2")));

    // A style chosen in the list is remembered for that tab only.
    styles->setCurrentIndex(styles->findText(QStringLiteral("Worksheet RTL")));
    // Qt emits activated only for a choice made by the user, not for setCurrentIndex, so the test
    // has to emit it to stand for a click in the list.
    emit styles->activated(styles->currentIndex());
    EXPECT_EQ(m_app.GetProfileString(u"Options", u"MWB_WorksheetStyle", u""), CString(u"Worksheet RTL"));
    // The data folder's path ends in a separator, so a sheet's path is the folder, the style's
    // name and ".xsl" put together without anything between them.
    EXPECT_EQ(pane.GetViewStyleSheetPath(), GetAppDataFolder() + CString(u"Worksheet RTL.xsl"));
}

// Goes through three reasons why there is no report: no style chosen, a chosen sheet that is
// missing, and a sheet that cannot be parsed. Each must leave a page with its own explanation, and
// the last two must name the file concerned.
TEST_F(MidweekPreviewTest, AStyleThatCannotBeUsedShowsWhyInsteadOfABlankPage)
{
    // The sheets have to go before the tab is opened. With one installed, the first visit would
    // take the first style in the list and build a normal page.
    RemoveCustomStyles();
    CMidweekPreviewPane& pane = NewPane();
    pane.SetCurrentTab(MWB::TabCustom);  // no custom style chosen yet, and none installed
    EXPECT_EQ(m_boxes.asked, QStringList{QStringLiteral("No custom styles defined.")});
    const QString page = ReadText(pane.GetFiles().previewHtml.ToQString());
    EXPECT_TRUE(page.contains(QStringLiteral("No style is chosen for this tab"))) << page.toStdString();
    EXPECT_FALSE(page.contains(QStringLiteral(".xsl"))) << "names no sheet without a name";
    EXPECT_FALSE(page.contains(QStringLiteral("could not be made"))) << "a new user has done nothing wrong";

    // The name goes straight into the tab's map, and refilling the list makes the pane take it up.
    // A change of tab would check the style as well, which is not what is tested here.
    pane.m_mapTabStyles[MWB::TabCustom] = CString(u"Custom-Gone");
    pane.PopulateStyleCombo();
    pane.UpdatePreviewEx(false);
    const QString missing = ReadText(pane.GetFiles().previewHtml.ToQString());
    EXPECT_TRUE(missing.contains(QStringLiteral("does not exist"))) << missing.toStdString();
    EXPECT_TRUE(missing.contains(QStringLiteral("Custom-Gone.xsl")));
    EXPECT_TRUE(missing.contains(QStringLiteral("could not be made")));

    QFile broken(GetAppDataFolder().ToQString() + QStringLiteral("Custom-Broken.xsl"));
    ASSERT_TRUE(broken.open(QIODevice::WriteOnly));
    // The text breaks off inside the opening xsl:template tag, so the file exists and can be read
    // but is not well-formed XML. That leads past the check for a missing sheet to the failure of
    // the transformation.
    broken.write("<xsl:stylesheet version=\"1.0\" xmlns:xsl=\"http://www.w3.org/1999/XSL/Transform\"><xsl:template");
    // Closing writes out what QFile still holds in its buffer; the pane then opens the sheet by
    // its name and sees the whole text.
    broken.close();
    pane.m_mapTabStyles[MWB::TabCustom] = CString(u"Custom-Broken");
    pane.PopulateStyleCombo();
    pane.UpdatePreviewEx(false);
    const QString second = ReadText(pane.GetFiles().previewHtml.ToQString());
    EXPECT_TRUE(second.contains(QStringLiteral("could not turn the schedule into a page")));
    EXPECT_TRUE(second.contains(QStringLiteral("Custom-Broken.xsl")));
}

// A tab change refills the style list and gives a missing sheet way to the list's first style (or
// says that there are no custom styles), asks for the weeks while none are chosen, and the weeks
// button serves every tab but the editor's.
TEST_F(MidweekPreviewTest, TabChangesCheckTheStyleAndOfferTheWeeks)
{
    CMidweekPreviewPane& pane = NewPane();
    auto* tabs = pane.GetDlgItemAs<QTabWidget>(IDC_MWP_TABS);
    ASSERT_NE(tabs, nullptr);
    // The order counts as well as the texts, since the MWB tab constants serve as indexes into
    // this same tab bar.
    QStringList captions;
    for (int i = 0; i < tabs->count(); ++i)
        captions << tabs->tabText(i);
    EXPECT_EQ(captions, (QStringList{"Editor", "Workbook", "Worksheet", "Slips", "Custom"}));
    QWidget* weeks = pane.GetDlgItem(IDC_MWP_WEEKS_TO_INCLUDE);
    ASSERT_NE(weeks, nullptr);
    EXPECT_FALSE(weeks->isEnabled());

    pane.SetCurrentTab(MWB::TabWorkbook);
    // The workbook tab is the first that needs weeks, and no choice exists yet, so the fixture's
    // chooser runs once. It cancels, which leaves the choice empty, and the tab is shown all the
    // same.
    EXPECT_EQ(m_weekChoices, 1);
    EXPECT_TRUE(weeks->isEnabled());
    pane.SetCurrentTab(MWB::TabEditor);
    EXPECT_FALSE(weeks->isEnabled());
    EXPECT_EQ(m_weekChoices, 1) << "the editor tab shows one week";
    // With flags set there is a choice, so the worksheet tab opens without asking and the count
    // stays at 1.
    pane.SetWeeksToInclude({true, true, true});
    pane.SetCurrentTab(MWB::TabWorksheet);
    EXPECT_EQ(m_weekChoices, 1) << "weeks already chosen";
    EXPECT_TRUE(m_boxes.asked.isEmpty()) << m_boxes.asked.join(u'|').toStdString();

    // The workbook's remembered sheet has gone.
    pane.SetCurrentTab(MWB::TabEditor);
    // The map is changed while the editor tab is showing, because the style is checked on entering
    // a tab. The fallback then has to reach four places that must agree: the pane's style, the
    // list, the tab's map and the profile.
    pane.m_mapTabStyles[MWB::TabWorkbook] = CString(u"Workbook-Gone");
    pane.SetCurrentTab(MWB::TabWorkbook);
    auto* styles = pane.GetDlgItemAs<QComboBox>(IDC_MWP_STYLE);
    ASSERT_TRUE(styles && styles->count() > 0);
    const QString first = styles->itemText(0);
    ASSERT_EQ(m_boxes.asked.size(), 1);
    EXPECT_EQ(m_boxes.asked[0],
              QStringLiteral("The style [Workbook-Gone] can't be located. Reverting the default style [%1].").arg(first));
    EXPECT_EQ(pane.m_strStyle.ToQString(), first);
    EXPECT_EQ(styles->currentText(), first);
    EXPECT_EQ(pane.m_mapTabStyles[MWB::TabWorkbook].ToQString(), first);
    EXPECT_EQ(m_app.GetProfileString(u"Options", u"MWB_Style", u"").ToQString(), first);

    // Opening the style list looks again: the sheet just chosen has gone meanwhile.
    ASSERT_TRUE(QFile::remove(GetAppDataFolder().ToQString() + first + QStringLiteral(".xsl")));
    // A press on the closed list makes it open, and sendEvent delivers it before returning, so the
    // message can be checked at once. The popup is closed again because the following steps do not
    // want it open.
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(5, 5), QPointF(5, 5), Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
    QCoreApplication::sendEvent(styles, &press);
    styles->hidePopup();
    ASSERT_EQ(m_boxes.asked.size(), 2);
    EXPECT_TRUE(m_boxes.asked[1].startsWith(QStringLiteral("The style [%1] can't be located.").arg(first)));
    EXPECT_NE(pane.m_strStyle.ToQString(), first);
    // Dropping the second message brings the record back to one entry. The next check for a size
    // of 1 then shows that the first visit to the custom tab added none.
    m_boxes.asked.removeLast();

    // The custom tab's first visit: no style yet, so the first installed one, without a message.
    pane.SetCurrentTab(MWB::TabCustom);
    EXPECT_EQ(m_boxes.asked.size(), 1);
    EXPECT_EQ(pane.m_strStyle.ToQString(), styles->itemText(0));
    EXPECT_TRUE(pane.m_strStyle.ToQString().startsWith(QStringLiteral("Custom")));
    pane.SetCurrentTab(MWB::TabEditor);

    // No custom style installed: the custom tab says so and keeps its (missing) choice.
    RemoveCustomStyles();
    pane.m_mapTabStyles[MWB::TabCustom] = CString(u"Custom-Gone");
    pane.SetCurrentTab(MWB::TabCustom);
    ASSERT_EQ(styles->count(), 0);
    ASSERT_EQ(m_boxes.asked.size(), 2);
    EXPECT_EQ(m_boxes.asked[1], QStringLiteral("No custom styles defined."));
    // An empty list has no first style to fall back to, so the remembered name stays as it is and
    // is not replaced by an empty one.
    EXPECT_EQ(pane.m_mapTabStyles[MWB::TabCustom], CString(u"Custom-Gone"));

    // Its style sheets cannot be viewed: the user is told, nothing is thrown at the window.
    SendMessage(&pane, GetViewCssMessage());
    ASSERT_EQ(m_boxes.asked.size(), 3);
    EXPECT_TRUE(m_boxes.asked[2].contains(QStringLiteral("Custom-Gone.xsl does not exist"))) << m_boxes.asked[2].toStdString();
}

// The fixture's chooser cancels when the workbook tab opens, so the pane starts without a choice.
// The chooser put in here cancels until answerOk is set. The Current Week switch is tested on the
// same pane because turning it on and off must leave the chosen weeks alone.
TEST_F(MidweekPreviewTest, WeeksToIncludeAndCurrentWeek)
{
    CMidweekPreviewPane& pane = NewPane();
    pane.SetCurrentTab(MWB::TabWorkbook);
    int runs = 0;
    bool answerOk = false;
    // This function refers to locals of the test, so it must not run once the body has ended; the
    // fixture's destructor takes it out before the pane is destroyed.
    CMidweekPreviewPane::SetWeeksDialogRunner([&](QWidget*, const CString&, std::vector<CString>& captions,
                                                  std::vector<int>& months, std::vector<bool>& flags, int& quick, int) {
        ++runs;
        EXPECT_EQ(captions.size(), 3u);
        // The Mondays 20 January, 27 January and 3 February give the months 1, 1 and 2, one entry
        // for each caption.
        EXPECT_EQ(months, (std::vector<int>{1, 1, 2}));
        if (!answerOk)
            return INT_PTR(IDCANCEL);
        flags = {true, false, true};
        // The pane keeps the value that the dialog leaves here, which is read back below from
        // m_nWeeksToIncludeMonth.
        quick = -3;
        return INT_PTR(IDOK);
    });
    pane.OnWeeksToIncludeButton();
    EXPECT_EQ(runs, 1);
    EXPECT_TRUE(pane.m_weeksToInclude.IsEmpty()) << "Cancel keeps the choice";
    // The default of -1 is neither of the two values that the switch stores, 0 and 1, so getting
    // it back means that the entry was never written.
    EXPECT_EQ(m_app.GetProfileInt(u"RORORavovu", u"PreviewCurrentWeek", -1), -1) << "and writes nothing";

    answerOk = true;
    pane.OnWeeksToIncludeButton();
    EXPECT_EQ(pane.GetWeeksToIncludeFlags(), (std::vector<bool>{true, false, true}));
    EXPECT_EQ(pane.m_nWeeksToIncludeMonth, -3);
    EXPECT_EQ(Meetings(ReadText(pane.GetFiles().reportXml.ToQString())), 2);

    // "Current Week" twice: the week choice was never cleared.
    pane.OnCurrentWeekItem();
    // The current week is at index 1, the very week that the flags leave out, so the switch
    // overrides the flags and does not combine with them. The second call turns it off, and the
    // two flagged weeks, 0 and 2, come back.
    EXPECT_EQ(Meetings(ReadText(pane.GetFiles().reportXml.ToQString())), 1);
    EXPECT_EQ(m_app.GetProfileInt(u"RORORavovu", u"PreviewCurrentWeek", -1), 1);
    pane.OnCurrentWeekItem();
    EXPECT_EQ(Meetings(ReadText(pane.GetFiles().reportXml.ToQString())), 2);
    EXPECT_EQ(m_app.GetProfileInt(u"RORORavovu", u"PreviewCurrentWeek", -1), 0);
}

// The chosen weeks stay with their weeks when the list changes (as after Date Range): the week
// left out before stays out, a week added is in.
TEST_F(MidweekPreviewTest, ChosenWeeksFollowTheirWeeksWhenTheListChanges)
{
    CMidweekPreviewPane& pane = NewPane();
    pane.SetCurrentTab(MWB::TabWorkbook);
    // The flags belong to weeks 0, 1 and 2. After the list changes it holds weeks 1, 2 and 3; read
    // by position, the same flags would now leave out week 2. Carried along with their weeks they
    // become false for week 1, true for week 2 and true for week 3, which had no flag before.
    pane.SetWeeksToInclude({true, false, true});
    m_host.weeks.erase(m_host.weeks.begin());  // the range now starts a week later
    m_host.weeks.push_back(MakeWeek(3));
    // The current week is an index too and has to move with the list: week 1 stood at position 1
    // and now stands at 0.
    m_host.current = 0;
    pane.UpdatePreviewEx(false);
    const QString report = ReadText(pane.GetFiles().reportXml.ToQString());
    EXPECT_FALSE(report.contains(QStringLiteral("Chairman Week 1")));
    EXPECT_TRUE(report.contains(QStringLiteral("Chairman Week 2")));
    EXPECT_TRUE(report.contains(QStringLiteral("Chairman Week 3")));
    EXPECT_EQ(pane.GetWeeksToIncludeFlags(), (std::vector<bool>{false, true, true}));
}

// The return value and the message have to agree, for success as well as for failure. The recorded
// messages are cleared before the steps that count them, or an older text would be taken for the
// new one.
TEST_F(MidweekPreviewTest, ExportsReportTheirOutcome)
{
    CMidweekPreviewPane& pane = NewPane();
    pane.SetCurrentTab(MWB::TabWorkbook);
    QTemporaryDir dir;
    const CString target(dir.path() + QStringLiteral("/schedule.htm"));
    EXPECT_TRUE(pane.Export(0, target));
    // The HTML export is the preview page as it stands, so the two files are compared as whole
    // texts.
    EXPECT_EQ(ReadText(target.ToQString()), ReadText(pane.GetFiles().previewHtml.ToQString()));
    EXPECT_EQ(m_boxes.asked.last(), QStringLiteral("Schedule exported to HTML!"));

    m_boxes.asked.clear();
    // A folder that does not exist makes the write fail under any account, whereas a read-only
    // file would not stop a test run as root.
    EXPECT_FALSE(pane.Export(0, CString(dir.path() + QStringLiteral("/missing/folder/schedule.htm"))));
    ASSERT_EQ(m_boxes.asked.size(), 1);
    EXPECT_NE(m_boxes.asked.first(), QStringLiteral("Schedule exported to HTML!"));

    m_boxes.asked.clear();
    EXPECT_TRUE(pane.Export(6, CString(dir.path() + QStringLiteral("/slips.txt"))));
    EXPECT_EQ(m_boxes.asked.last(), QStringLiteral("S-89 assignment slip data exported!"));
    m_boxes.asked.clear();
    EXPECT_FALSE(pane.Export(3, CString(dir.path() + QStringLiteral("/missing/slips.txt"))));
    ASSERT_EQ(m_boxes.asked.size(), 1);
    EXPECT_TRUE(m_boxes.asked.first().contains(QStringLiteral("could not be written")));
    EXPECT_FALSE(pane.Export(2, target)) << "no CSV in the midweek editor";
}

// Only the editor tab asks before it prints. The stored counter shows how far OnPrint got: it
// stays at 0 after Cancel, and on a report tab it goes up because the form is stored before the
// page is rebuilt.
TEST_F(MidweekPreviewTest, PrintOnTheEditorTabCanBeCancelled)
{
    CMidweekPreviewPane& pane = NewPane();
    m_host.modified = true;
    // One scripted reply for the one expected question. The host reports changes, so without the
    // Cancel the form would have to be stored.
    m_boxes.answers = {IDCANCEL};
    pane.OnPrint();
    EXPECT_EQ(m_host.stored, 0) << "nothing is rebuilt";
    EXPECT_TRUE(m_boxes.asked.last().startsWith(QStringLiteral("Printing from the Editor tab is not recommended")));
    pane.SetCurrentTab(MWB::TabWorkbook);
    EXPECT_EQ(m_host.stored, 1) << "leaving the form stores it";
    // Leaving the editor tab has already counted one, so the counter is set back to see what
    // printing alone does. The fake host never clears its modified flag, which is why OnPrint
    // finds something to store again.
    m_host.stored = 0;
    m_boxes.asked.clear();
    pane.OnPrint();
    EXPECT_TRUE(m_boxes.asked.isEmpty());
    EXPECT_EQ(m_host.stored, 1) << "unsaved changes are stored and the page rebuilt first";
}

// Runs the dialog alone, without a pane. Captions, months and flags are parallel lists with one
// entry a week. The function given to WhenModalShown has to be in place before DoModal, because
// DoModal returns only after that function has closed the window.
TEST(MidweekReportDialogs, WeeksToIncludeDialog)
{
    ServicesTestEnvironment env;
    const QStringList captionTexts{QStringLiteral("27 Jan"), QStringLiteral("3 Feb"), QStringLiteral("(no date)")};
    std::vector<CString> captions;
    for (const QString& c : captionTexts)
        captions.emplace_back(c);
    {
        CChristianLifeMinistryWeeksToPrint dialog;
        dialog.m_aryWeeks = captions;
        // The last week has no date and gets -1 as its month, so it matches no month in the quick
        // list, which offers January and February only.
        dialog.m_aryMonths = {1, 2, -1};
        dialog.m_nQuickSelect = -1;
        WhenModalShown([](QWidget* window) {
            auto* d = static_cast<CChristianLifeMinistryWeeksToPrint*>(window);
            auto* list = d->GetDlgItemAs<DarkModeTools::CDarkModeCheckListBox>(IDC_WTI_WEEKS);
            auto* quick = d->GetDlgItemAs<QComboBox>(IDC_WTI_QUICK_SELECT);
            EXPECT_EQ(quick->currentIndex(), 0);
            ASSERT_EQ(quick->count(), 4);  // All, January, February, None
            EXPECT_EQ(list->GetCheck(2), 1) << "no flags: every week starts ticked";
            // Entry 2 is February, so only the second week, the one with month 2, is ticked
            // afterwards. As elsewhere, activated has to be emitted by hand.
            quick->setCurrentIndex(2);
            emit quick->activated(2);
            EXPECT_EQ(list->GetCheck(0), 0);
            EXPECT_EQ(list->GetCheck(1), 1);
            EXPECT_EQ(list->GetCheck(2), 0) << "a week without a date is ticked by All only";
            // Entry 3 is None and clears every box. OK accepts that: the caller gets three false
            // flags, not an empty list, and -2 as the quick choice.
            quick->setCurrentIndex(3);
            emit quick->activated(3);
            d->OnCommand(IDOK);
        });
        ASSERT_EQ(dialog.DoModal(), IDOK);
        EXPECT_EQ(dialog.m_aryIncludeFlags, std::vector<bool>(3, false));
        EXPECT_EQ(dialog.m_nQuickSelect, -2);
    }
    {
        // Given flags and a month choice: the flags show, the month is not restored.
        CChristianLifeMinistryWeeksToPrint dialog;
        dialog.m_aryWeeks = captions;
        dialog.m_aryMonths = {1, 2, -1};
        // These flags are not what the month choice below would tick by itself, so the quick list
        // shows no entry at all (-1) and leaves the ticks to the flags.
        dialog.m_aryIncludeFlags = {false, true, false};
        dialog.m_nQuickSelect = -3;
        dialog.m_strTitle = CString(u"Quick Summary");
        WhenModalShown([](QWidget* window) {
            auto* d = static_cast<CChristianLifeMinistryWeeksToPrint*>(window);
            EXPECT_EQ(d->windowTitle(), QStringLiteral("Quick Summary"));
            EXPECT_EQ(d->GetDlgItemAs<QComboBox>(IDC_WTI_QUICK_SELECT)->currentIndex(), -1);
            auto* list = d->GetDlgItemAs<DarkModeTools::CDarkModeCheckListBox>(IDC_WTI_WEEKS);
            EXPECT_EQ(list->GetCheck(0), 0);
            // A tick is changed before Cancel so that the check on the flags afterwards has
            // something to catch.
            list->SetCheck(0, 1);
            d->OnCommand(IDCANCEL);
        });
        EXPECT_EQ(dialog.DoModal(), IDCANCEL);
        EXPECT_EQ(dialog.m_aryIncludeFlags, (std::vector<bool>{false, true, false})) << "Cancel keeps the flags";
    }
}

// The labels are stored under keys that end in the language, here ENG. The first dialog is
// cancelled after an edit and a reset, the second is accepted, and the profile is read after each
// to see which of them wrote.
TEST(MidweekReportDialogs, LabelsAreSavedPerLanguageAndResetByGroup)
{
    ServicesTestEnvironment env;
    CHalvornApp& app = env.App();
    // A stored text that differs from the default "Host:" is needed twice: to see that the dialog
    // loads it, and to give the reset something to change.
    app.WriteProfileString(u"Options", u"MWB_Host_Label_ENG", u"Tech Host:");
    {
        CChristianLifeMinistryLabelsDlg dialog;
        WhenModalShown([](QWidget* window) {
            auto* d = static_cast<CChristianLifeMinistryLabelsDlg*>(window);
            EXPECT_EQ(d->GetDlgItemText(IDC_LBL_HOST), CString(u"Tech Host:"));
            d->SetDlgItemText(IDC_LBL_INTERPRETER, CString(u"Translator:"));
            // The reset changes only the texts of its own group in the open dialog. The profile
            // still has "Tech Host:" after the Cancel that follows, so a reset counts only once OK
            // is chosen.
            d->OnReset(ID_LBL_RESET_AV);
            EXPECT_EQ(d->GetDlgItemText(IDC_LBL_HOST), CString(u"Host:"));
            EXPECT_EQ(d->GetDlgItemText(IDC_LBL_INTERPRETER), CString(u"Translator:")) << "the other group is kept";
            d->OnCommand(IDCANCEL);
        });
        dialog.DoModal();
    }
    EXPECT_EQ(app.GetProfileString(u"Options", u"MWB_Host_Label_ENG", u""), CString(u"Tech Host:"))
        << "Cancel writes nothing";
    {
        CChristianLifeMinistryLabelsDlg dialog;
        WhenModalShown([](QWidget* window) {
            auto* d = static_cast<CChristianLifeMinistryLabelsDlg*>(window);
            d->SetDlgItemText(IDC_LBL_COHOST, CString(u"Second Host:"));
            d->OnCommand(IDOK);
        });
        ASSERT_EQ(dialog.DoModal(), IDOK);
    }
    EXPECT_EQ(app.GetProfileString(u"Options", u"MWB_CoHost_Label_ENG", u""), CString(u"Second Host:"));
    // This label was not touched in the second dialog, yet OK has written it with its default. It
    // also shows that "Translator:" from the cancelled dialog was not carried over.
    EXPECT_EQ(app.GetProfileString(u"Options", u"MWB_Interpreter_Label_ENG", u""), CString(u"Interpreter:"));
}

// Takes a week into the dialog and back: LoadFromWeek copies the values in, the modal run edits
// them, and the week changes only when StoreToWeek is called. The last block leaves that call out
// after Cancel and checks that the week's own list did not change.
TEST(MidweekReportDialogs, ChairmanNotesRoundTrip)
{
    ServicesTestEnvironment env;
    auto week = MakeWeek(0);
    // With index 0 the week has one living part, so the box for the second part is disabled. Its
    // comment still has to survive the trip, which the check for "kept" confirms after the dialog
    // has stored its values.
    week->LivingItemCountIndex = 0;
    week->Living2Comments = CString(u"kept");
    week->OpeningAnnouncements = {CString(u"Cleaning: group 2"), CString(u"Circuit assembly")};
    // The hook is static and outlives this test unless it is cleared, as the last line of the test
    // does. This one appends a line and returns true, which counts as accepting the edit.
    CChristianLifeMinistryChairmanNotesDlg::SetAnnouncementsEditor([](QWidget*, std::vector<CString>& lines) {
        lines.push_back(CString(u"Third"));
        return true;
    });
    {
        CChristianLifeMinistryChairmanNotesDlg dialog;
        dialog.LoadFromWeek(*week);
        WhenModalShown([](QWidget* window) {
            auto* d = static_cast<CChristianLifeMinistryChairmanNotesDlg*>(window);
            EXPECT_FALSE(d->GetDlgItem(IDC_CN_LIVING2)->isEnabled()) << "one living part";
            // The announcements buttons: a two-line tip over a page with lines, none over a blank page.
            auto* opening = d->GetDlgItemAs<CMyMFCButton>(IDC_CN_OPENING_ANNOUNCEMENTS);
            auto* closing = d->GetDlgItemAs<CMyMFCButton>(IDC_CN_CLOSING_ANNOUNCEMENTS);
            ASSERT_NE(opening, nullptr);
            ASSERT_NE(closing, nullptr);
            // The same two lines exist in two forms: the button keeps them with CR and LF between
            // them, while the Qt tooltip has a line feed only.
            EXPECT_EQ(opening->GetTooltipText(), CString(u"Cleaning: group 2\r\nCircuit assembly"));
            EXPECT_EQ(opening->toolTip(), QStringLiteral("Cleaning: group 2\nCircuit assembly"));
            EXPECT_TRUE(closing->toolTip().isEmpty());
            // QIcon offers no comparison, so both icons are drawn at one size and compared as
            // images. Using the closing button's size for both rules out a difference that comes
            // from scaling alone.
            const QSize iconSize = closing->iconSize();
            const QImage linesIcon = opening->icon().pixmap(iconSize).toImage();
            ASSERT_FALSE(linesIcon.isNull());
            EXPECT_NE(closing->icon().pixmap(iconSize).toImage(), linesIcon) << "a blank page for no announcements";

            // The notes edit wraps what the user selected in markup: Ctrl+B bold, Ctrl+I italic.
            auto* edit = d->GetDlgItemAs<CEditEx>(IDC_CN_OPENING);
            ASSERT_NE(edit, nullptr);
            edit->setFocus();
            QTest::keyClicks(edit, QStringLiteral("Welcome all"));
            QTest::keyClick(edit, Qt::Key_B, Qt::ControlModifier);
            EXPECT_EQ(edit->toPlainText(), QStringLiteral("Welcome all")) << "nothing selected, nothing wrapped";
            for (int i = 0; i < 3; ++i)
                QTest::keyClick(edit, Qt::Key_Left, Qt::ShiftModifier);
            QTest::keyClick(edit, Qt::Key_B, Qt::ControlModifier);
            EXPECT_EQ(edit->toPlainText(), QStringLiteral("Welcome <b>all</b>"));
            QTest::keyClick(edit, Qt::Key_I, Qt::ControlModifier);
            EXPECT_EQ(edit->toPlainText(), QStringLiteral("Welcome <i><b>all</b></i>"));
            // The opening and the closing tag have to go in as one edit. If they were two, a
            // single undo would leave one half of the pair in the text.
            QTest::keyClick(edit, Qt::Key_Z, Qt::ControlModifier);
            EXPECT_EQ(edit->toPlainText(), QStringLiteral("Welcome <b>all</b>")) << "one undo step per wrap";
            // A picture for looking at; the result of the save is not checked and no later step
            // reads the file.
            GrabImage(d).save(QStringLiteral("/tmp/s58-chairman-notes.png"));

            d->CheckDlgButton(IDC_CN_NEXT_WEEKS_STUDENTS, 1);
            // The click runs the hook set above, so the closing list grows from nothing to
            // "Third". The tooltip and the icon must follow at once, while the dialog is still
            // open, and the icon then equals the one of the opening button.
            QTest::mouseClick(closing, Qt::LeftButton);
            EXPECT_EQ(closing->toolTip(), QStringLiteral("Third"));
            EXPECT_EQ(closing->icon().pixmap(iconSize).toImage(), linesIcon) << "a page with lines once it has some";
            d->OnCommand(IDOK);
        });
        ASSERT_EQ(dialog.DoModal(), IDOK);
        dialog.StoreToWeek(*week);
    }
    EXPECT_EQ(week->OpeningComments, CString(u"Welcome <b>all</b>"));
    EXPECT_EQ(week->Living2Comments, CString(u"kept"));
    EXPECT_EQ(week->ClosingAnnouncements, std::vector<CString>{CString(u"Third")});
    EXPECT_TRUE(week->IncludeNextWeeksStudents);
    {
        // Cancel after editing announcements leaves the week as it was.
        CChristianLifeMinistryChairmanNotesDlg dialog;
        dialog.LoadFromWeek(*week);
        WhenModalShown([](QWidget* window) {
            auto* d = static_cast<CChristianLifeMinistryChairmanNotesDlg*>(window);
            // The hook adds a line again, this time to the dialog's copy. Were the dialog working
            // on the week's own vectors, Cancel could not take the line back.
            d->OnAnnouncements(true);
            d->OnCommand(IDCANCEL);
        });
        EXPECT_EQ(dialog.DoModal(), IDCANCEL);
    }
    EXPECT_EQ(week->OpeningAnnouncements.size(), 2u);
    CChristianLifeMinistryChairmanNotesDlg::SetAnnouncementsEditor(nullptr);
}

// Tests the pane inside the real editor window, where the inherited fake host plays no part. The
// static browser switch is off while a test runs and is turned on again afterwards, as it applies
// to each editor in the process. The window is destroyed here, while the services of the base
// fixture still exist.
class EditorReportButtonsTest : public MidweekPreviewTest
{
protected:
    EditorReportButtonsTest() { CChristianLifeMinistryEditorDlg::s_bPreviewBrowser = false; }
    ~EditorReportButtonsTest() override
    {
        if (m_editor)
            m_editor->DestroyWindow();
        CChristianLifeMinistryEditorDlg::s_bPreviewBrowser = true;
    }
    CChristianLifeMinistryEditorDlg& NewEditor()
    {
        m_editor = std::make_unique<CChristianLifeMinistryEditorDlg>();
        // The range has to be set before Create, so that the window opens with its weeks. From
        // Monday 20 January to Monday 10 February it covers four weeks, a number that the page
        // break test relies on.
        m_editor->GetSchedule().m_dateStart = COleDateTime(2025, 1, 20, 0, 0, 0);
        m_editor->GetSchedule().m_dateEnd = COleDateTime(2025, 2, 10, 0, 0, 0);
        m_editor->Create();
        return *m_editor;
    }
    std::unique_ptr<CChristianLifeMinistryEditorDlg> m_editor;
};

TEST_F(EditorReportButtonsTest, LockTravelsWithTheWeekAndReviewQuestion)
{
    CChristianLifeMinistryEditorDlg& editor = NewEditor();
    ASSERT_NE(editor.m_pPreviewPane, nullptr);
    QWidget* chairman = editor.GetDlgItem(IDC_MWE_CHAIRMAN);
    ASSERT_TRUE(chairman && chairman->isEnabled());
    // Kept to be compared after locking: cacheKey tells two icons apart without drawing them.
    const QIcon open = editor.GetDlgItemAs<QAbstractButton>(IDC_MWE_LOCK)->icon();

    // One command both locks and unlocks. Its first use here locks week 0, and the second, after
    // the trip to the next week and back, opens it again.
    editor.OnCommand(IDC_MWE_LOCK);
    EXPECT_TRUE(editor.GetFormValues().Locked);
    EXPECT_FALSE(chairman->isEnabled());
    EXPECT_TRUE(editor.m_pPreviewPane->isEnabled()) << "the preview stays usable";
    // The tabs are switched off one by one with the form, because disabling the pane would disable
    // its child controls too, and the style list and the full screen button have to stay usable.
    QWidget* tabs = editor.m_pPreviewPane->GetDlgItem(IDC_MWP_TABS);
    ASSERT_NE(tabs, nullptr);
    EXPECT_FALSE(tabs->isEnabled()) << "the report tabs are greyed with the form";
    for (int id : {IDC_MWP_STYLE, IDC_MWP_FULL_SCREEN})
        EXPECT_TRUE(editor.m_pPreviewPane->GetDlgItem(id)->isEnabled()) << id;
    EXPECT_TRUE(editor.GetModifiedState().IsAnyModified());
    EXPECT_NE(editor.GetDlgItemAs<QAbstractButton>(IDC_MWE_LOCK)->icon().cacheKey(), open.cacheKey());

    // To the next week and back: the closed padlock again.
    editor.SelectWeek(1);
    // The lock is a property of the week and not of the window: week 1 was never locked, and week
    // 0 must show its lock again when its values are loaded back into the form.
    EXPECT_FALSE(editor.GetFormValues().Locked);
    editor.SelectWeek(0);
    EXPECT_TRUE(editor.GetFormValues().Locked);
    EXPECT_FALSE(tabs->isEnabled());
    editor.OnCommand(IDC_MWE_LOCK);
    EXPECT_TRUE(chairman->isEnabled());
    EXPECT_TRUE(tabs->isEnabled());

    // Written directly into the week, so the dialog can show "Old?" only if it reads the week when
    // it is opened.
    editor.GetSchedule().GetCurrentWeek()->ReviewQuestion = CString(u"Old?");
    WhenModalShown([](QWidget* window) {
        auto* d = static_cast<CChristianLifeMinistryReviewQuestionDlg*>(window);
        EXPECT_EQ(d->GetDlgItemText(IDC_RQ_TEXT), CString(u"Old?"));
        d->OnCommand(IDCANCEL);
    });
    editor.OnCommand(IDC_MWE_REVIEW_QUESTION);
    EXPECT_EQ(editor.GetSchedule().GetCurrentWeek()->ReviewQuestion, CString(u"Old?"));
    WhenModalShown([](QWidget* window) {
        auto* d = static_cast<CChristianLifeMinistryReviewQuestionDlg*>(window);
        // OK with an empty text is a valid answer and clears the question, unlike Cancel before
        // it, which left "Old?" in place. The button's tooltip has to disappear along with the
        // question.
        d->SetDlgItemText(IDC_RQ_TEXT, CString());
        d->OnCommand(IDOK);
    });
    editor.OnCommand(IDC_MWE_REVIEW_QUESTION);
    EXPECT_TRUE(editor.GetSchedule().GetCurrentWeek()->ReviewQuestion.IsEmpty());
    EXPECT_TRUE(editor.GetDlgItem(IDC_MWE_REVIEW_QUESTION)->toolTip().isEmpty());
}

TEST_F(EditorReportButtonsTest, PageBreakModeReachesTheReport)
{
    CChristianLifeMinistryEditorDlg& editor = NewEditor();
    CMidweekPreviewPane& pane = *editor.m_pPreviewPane;
    // A report tab has to be showing for the mode to be visible, since it is reportXml that
    // carries the page breaks.
    pane.SetCurrentTab(MWB::TabWorkbook);
    editor.OnCommand(32900);  // every second week
    EXPECT_EQ(editor.m_nPageBreakMode, 2);
    EXPECT_EQ(m_app.GetProfileInt(u"Options", u"SM_PageBreakMode", -1), 2);
    const QString xml = ReadText(pane.GetFiles().reportXml.ToQString());
    EXPECT_EQ(Meetings(xml), 4);
    // With a break every second week, the four weeks fall into the pairs 1-2 and 3-4. That takes a
    // single break, with none before the first week and none after the last.
    EXPECT_EQ(xml.count(QStringLiteral("PageBreak=\"1\"")), 1) << "before the third week";
}

// Ctrl+B and Ctrl+I in the week's note print as bold and italic on every preview tab, and markup
// the keys do not make stays text.
TEST_F(EditorReportButtonsTest, TagsTypedIntoTheNoteFormatThePreview)
{
    CChristianLifeMinistryEditorDlg& editor = NewEditor();
    editor.show();
    editor.activateWindow();
    // Keyboard focus needs an active window; until then setFocus would not make the note the
    // application's focus widget, and the check below would fail.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&editor));
    CMidweekPreviewPane& pane = *editor.m_pPreviewPane;
    ASSERT_EQ(pane.GetCurrentTab(), MWB::TabEditor);
    QWidget* note = editor.GetDlgItem(IDC_MWE_NOTE);
    ASSERT_NE(note, nullptr);
    note->setFocus();
    ASSERT_EQ(QApplication::focusWidget(), note);
    QTest::keyClicks(note, QStringLiteral("Use the sample conversation. <script>x</script>"));
    // Selects 19 characters from position 8, "sample conversation". This wrap comes before the one
    // at the start of the text because "<i></i>" adds seven characters: with "Use" wrapped first,
    // the same words would begin at 15.
    SelectWithKeys(note, 8, 19);
    QTest::keyClick(note, Qt::Key_B, Qt::ControlModifier);
    SelectWithKeys(note, 0, 3);
    QTest::keyClick(note, Qt::Key_I, Qt::ControlModifier);
    ASSERT_EQ(editor.GetDlgItemText(IDC_MWE_NOTE), CString(u"<i>Use</i> the <b>sample conversation</b>. <script>x</script>"));
    // The text reaches the week when the box loses the focus.
    QTest::keyClick(note, Qt::Key_Tab);
    ASSERT_NE(QApplication::focusWidget(), note);

    const QString formatted = QStringLiteral("<i>Use</i> the <b>sample conversation</b>. &lt;script&gt;x&lt;/script&gt;");
    // The editor tab's page follows the change of focus in its own time, so the test waits for it.
    // SetCurrentTab builds the page before it returns, which is why the other tabs are read
    // straight away.
    ASSERT_TRUE(test_support::WaitUntil([&] { return ReadText(pane.GetFiles().previewHtml.ToQString()).contains(formatted); },
                                        QStringLiteral("the editor tab to show the note")));
    for (const int tab : {MWB::TabWorkbook, MWB::TabWorksheet}) {
        pane.SetCurrentTab(tab);
        EXPECT_TRUE(ReadText(pane.GetFiles().previewHtml.ToQString()).contains(formatted)) << "tab " << tab;
    }
}

// The report dialogs in both looks (HALVORN_SCREENSHOT_DIR keeps the pictures).
TEST(MidweekReportDialogs, DialogsFollowTheLook)
{
    ServicesTestEnvironment env;
    // Empty when the variable is not set, and then no picture is saved; the check of the colours
    // runs either way.
    const QString keep = qEnvironmentVariable("HALVORN_SCREENSHOT_DIR");
    for (bool dark : {false, true}) {
        ScopedUiLook look(dark);
        // The look is set before any dialog is made, so that the dialogs take it up when they are
        // created. The list is declared after the look and is therefore destroyed first, while the
        // look still applies.
        std::vector<std::pair<QString, std::unique_ptr<DarkModeTools::CDarkModeDialogEx>>> dialogs;
        auto weeks = std::make_unique<CChristianLifeMinistryWeeksToPrint>();
        weeks->m_aryWeeks = {CString(u"3-9 March"), CString(u"10-16 March"), CString(u"31 March-6 April")};
        weeks->m_aryMonths = {3, 3, 3};
        weeks->m_aryIncludeFlags = {true, false, true};
        dialogs.emplace_back(QStringLiteral("weeks"), std::move(weeks));
        auto review = std::make_unique<CChristianLifeMinistryReviewQuestionDlg>();
        review->m_strReviewQuestion = CString(u"What do we learn from Joseph's example?");
        dialogs.emplace_back(QStringLiteral("review"), std::move(review));
        dialogs.emplace_back(QStringLiteral("labels"), std::make_unique<CChristianLifeMinistryLabelsDlg>());
        auto notes = std::make_unique<CChristianLifeMinistryChairmanNotesDlg>();
        notes->m_nLivingParts = 2;
        notes->m_strOpeningComments = CString(u"Welcome everyone.");
        notes->m_vecOpeningAnnouncements = {CString(u"Cleaning: group 2")};
        dialogs.emplace_back(QStringLiteral("chairman-notes"), std::move(notes));
        dialogs.emplace_back(QStringLiteral("slip-settings"), std::make_unique<CChristianLifeMinistryEditorSettingsDlg>());
        auto select = std::make_unique<CChristianLifeMinistrySelectSlipsDlg>();
        auto week = MakeWeek(0);
        week->AuxClass1 = true;
        // The two arrays count differently: item k is at k - 1 in StudentItemIncluded but at k in
        // StudentTalkTypes, so item 1, the initial call, uses slots 0 and 1.
        for (int k = 1; k <= 3; ++k)
            week->StudentItemIncluded[k - 1] = true;
        week->StudentTalkTypes.SetAt(1, CString(u"Initial Call"));
        week->StudentTalkTypes.SetAt(2, CString(u"Return Visit"));
        week->StudentTalkTypes.SetAt(3, CString(u"Talk"));
        // The dialog only borrows the week. The unique_ptr keeps it until the end of the round,
        // which covers creating, showing and destroying the window.
        select->m_pWeek = week.get();
        select->m_selection[1] = select->m_selection[2] = 1;
        dialogs.emplace_back(QStringLiteral("select-slips"), std::move(select));
        auto personal = std::make_unique<CChristianLifeMinistryPersonalCopiesDlg>();
        for (const char16_t* name : {u"Anna Berg", u"Bartholomew Alexander Montgomery-Fairfax", u"Carl Dean"})
            personal->m_mapPublishers[CString(name)].m_strName = CString(name);
        dialogs.emplace_back(QStringLiteral("personal-copies"), std::move(personal));
        for (auto& [name, dialog] : dialogs) {
            ASSERT_TRUE(dialog->Create());
            dialog->show();
            // Lets the events that follow show() run, so that layout and colours are settled
            // before the picture is taken.
            QCoreApplication::processEvents();
            const QImage image = GrabImage(dialog.get());
            // A point 2 pixels from the left and 3 from the bottom edge, where these dialogs show
            // plain background. Lightness runs from 0 to 255; below 100 counts as dark, and the
            // answer has to equal the look of this round.
            EXPECT_EQ(PixelAt(image, 2, image.height() - 3).lightness() < 100, dark) << name.toStdString();
            if (!keep.isEmpty())
                image.save(keep + QLatin1Char('/') + name + (dark ? QStringLiteral("-dark.png") : QStringLiteral("-light.png")));
            dialog->DestroyWindow();
        }
    }
}

// --- Slips, personal copies, quick summary and calendar ----------------------------------------------

// The slips of the last build: how many, and the names on them.
QStringList SlipStudents(const QString& xml)
{
    tinyxml2::XMLDocument document;
    const QByteArray bytes = xml.toUtf8();
    QStringList names;
    // Unreadable XML gives one entry that no test uses as a name. An empty list would pass for a
    // readable file without slips.
    if (document.Parse(bytes.constData(), static_cast<size_t>(bytes.size())) != tinyxml2::XML_SUCCESS)
        return {QStringLiteral("<unreadable>")};
    for (auto* page = document.RootElement()->FirstChildElement("Page"); page; page = page->NextSiblingElement("Page"))
        for (auto* slip = page->FirstChildElement("StudentSlip"); slip; slip = slip->NextSiblingElement("StudentSlip")) {
            const auto* student = slip->FirstChildElement("Student");
            // A slip without a name is kept as an empty string, so the length of the list stays
            // the number of slips.
            names << QString::fromUtf8(student && student->GetText() ? student->GetText() : "");
        }
    return names;
}

// A click on one of the pane's buttons, through its message map.
void Command(CMidweekPreviewPane& pane, UINT id)
{
    static_cast<DarkModeTools::CDarkModeDialogEx&>(pane).OnCommand(id);
}

// Gives a week exactly two slips in Students[0]: the reading in slot 0 and item 1 in slot 1. The
// items after it are switched off, or they would add slips of their own. The names carry the
// index, so for index 2 they are "Reader 2" and "Caller 2".
void GiveStudents(CChristianLifeMinistryEntry& week, int index)
{
    week.StudentItemIncluded[0] = true;
    for (int k = 1; k < 4; ++k)
        week.StudentItemIncluded[k] = false;
    week.StudentTalkTypes.SetAt(1, CString(u"Initial Call"));
    week.Students[0].SetAt(0, CString(QStringLiteral("Reader %1").arg(index)));
    week.Students[0].SetAt(1, CString(QStringLiteral("Caller %1").arg(index)));
}

TEST_F(MidweekPreviewTest, SlipSettingsDialogAndButton)
{
    // The position is the distance between the element's address and that of the first one, which
    // works because a vector keeps its elements side by side. The loop variable has to be a
    // reference for this.
    for (auto& week : m_host.weeks)
        GiveStudents(*week, static_cast<int>(&week - &m_host.weeks.front()));
    CMidweekPreviewPane& pane = NewPane();
    QStringList shown;
    // The pane reports the slips per page through this function. Collecting the texts shows not
    // only what was reported but also that Cancel reports nothing.
    pane.m_statusBar.showSlipsPerPage = [&shown](const CString& text) { shown << text.ToQString(); };
    EXPECT_FALSE(pane.GetDlgItem(IDC_MWP_SLIP_SETTINGS)->isEnabled());
    pane.SetCurrentTab(MWB::TabAssignmentSlips);
    EXPECT_TRUE(pane.GetDlgItem(IDC_MWP_SLIP_SETTINGS)->isEnabled());
    // Three weeks with a reader and a caller each make six slips.
    EXPECT_EQ(SlipStudents(ReadText(pane.GetFiles().slipsXml.ToQString())).size(), 6) << "two slips a week, every week";
    EXPECT_TRUE(ReadText(pane.GetFiles().slipsHtml.ToQString()).contains(QStringLiteral("Caller 2")));

    // Cancel: nothing saved, nothing shown.
    WhenModalShown([](QWidget* window) {
        auto* d = static_cast<CChristianLifeMinistryEditorSettingsDlg*>(window);
        // A fresh profile: four a page, "#%c", "#%l-#%p", only student slips, no custom date.
        EXPECT_EQ(d->GetDlgItemAs<QComboBox>(IDC_SS_SLIPS_PER_PAGE)->currentIndex(), 3);
        EXPECT_EQ(d->GetDlgItemText(IDC_SS_COUNSEL_FORMAT), CString(u"#%c"));
        EXPECT_EQ(d->GetDlgItemAs<QComboBox>(IDC_SS_COUNSEL_LIST)->currentIndex(), 2);
        EXPECT_EQ(d->GetDlgItemAs<QComboBox>(IDC_SS_LESSON_LIST)->currentIndex(), 2);
        EXPECT_EQ(d->IsDlgButtonChecked(IDC_SS_STUDENTS), BST_CHECKED);
        EXPECT_EQ(d->IsDlgButtonChecked(IDC_SS_OPENING_PRAYER), BST_UNCHECKED);
        EXPECT_FALSE(d->GetDlgItem(IDC_SS_DATE_FORMAT)->isEnabled());
        for (int list : {IDC_SS_DATE_LIST, IDC_SS_COUNSEL_LIST, IDC_SS_LESSON_LIST})
            EXPECT_EQ(d->GetDlgItemAs<QComboBox>(list)->itemText(0), QStringLiteral("User Defined"));
        // Something is changed before Cancel, so that the -1 read from the profile afterwards
        // shows that the change was dropped.
        d->GetDlgItemAs<QComboBox>(IDC_SS_SLIPS_PER_PAGE)->setCurrentIndex(0);
        d->OnCommand(IDCANCEL);
    });
    Command(pane, IDC_MWP_SLIP_SETTINGS);
    EXPECT_TRUE(shown.isEmpty());
    EXPECT_EQ(m_app.GetProfileInt(u"Options", u"MWB_NumAssignmentSlipPerPage", -1), -1);

    WhenModalShown([](QWidget* window) {
        auto* d = static_cast<CChristianLifeMinistryEditorSettingsDlg*>(window);
        // Typing a format of the table selects it; any other text is "User Defined".
        d->GetDlgItemAs<QLineEdit>(IDC_SS_COUNSEL_FORMAT)->setText(QStringLiteral("%c - %d"));
        EXPECT_EQ(d->GetDlgItemAs<QComboBox>(IDC_SS_COUNSEL_LIST)->currentIndex(), 4);
        d->GetDlgItemAs<QLineEdit>(IDC_SS_COUNSEL_FORMAT)->setText(QStringLiteral("Point %c"));
        EXPECT_EQ(d->GetDlgItemAs<QComboBox>(IDC_SS_COUNSEL_LIST)->currentIndex(), 0);
        // The sample fills %c with 1, so the user sees what the typed format makes of a real
        // number.
        EXPECT_EQ(d->GetDlgItemText(IDC_SS_COUNSEL_SAMPLE), CString(u"Sample: Point 1"));
        // Choosing "User Defined" empties the format.
        auto* lessons = d->GetDlgItemAs<QComboBox>(IDC_SS_LESSON_LIST);
        lessons->setCurrentIndex(0);
        emit lessons->activated(0);
        EXPECT_TRUE(d->GetDlgItemText(IDC_SS_LESSON_FORMAT).IsEmpty());
        auto* custom = d->GetDlgItemAs<QAbstractButton>(IDC_SS_USE_CUSTOM_DATE);
        custom->click();
        EXPECT_TRUE(d->GetDlgItem(IDC_SS_DATE_FORMAT)->isEnabled());
        auto* dates = d->GetDlgItemAs<QComboBox>(IDC_SS_DATE_LIST);
        dates->setCurrentIndex(2);
        emit dates->activated(2);
        EXPECT_EQ(d->GetDlgItemText(IDC_SS_DATE_FORMAT), CString(u"%d/%m/%Y"));
        EXPECT_EQ(d->GetDlgItemText(IDC_SS_DATE_SAMPLE),
                  CString(u"Sample: ") + COleDateTime::GetCurrentTime().Format(u"%d/%m/%Y"));
        // The list index is one less than the number of slips: index 3 stood for four a page in
        // the fresh profile, and index 1 gives the two that are reported and saved.
        d->GetDlgItemAs<QComboBox>(IDC_SS_SLIPS_PER_PAGE)->setCurrentIndex(1);
        d->OnCommand(IDOK);
    });
    Command(pane, IDC_MWP_SLIP_SETTINGS);
    EXPECT_EQ(shown, QStringList{QStringLiteral("Slips per Page: 2")});
    // A new settings object takes its values from the profile, so these checks look at what was
    // stored and not at what the closed dialog still holds.
    const CChristianLifeMinistryEditorSettings saved;
    EXPECT_EQ(saved.GetSlipsPerPage(), 2);
    EXPECT_EQ(saved.m_strCounselFormat, CString(u"Point %c"));
    EXPECT_TRUE(saved.m_strCounselFormatLmd.IsEmpty());
    EXPECT_TRUE(saved.m_bUseCustomDate);
    EXPECT_EQ(saved.m_strDateFormat, CString(u"%d/%m/%Y"));
    // The preview was rebuilt with the new settings: two slips a page.
    const QString xml = ReadText(pane.GetFiles().slipsXml.ToQString());
    // Six slips at two a page fill three pages. At four a page there would be two, so the count
    // shows that the rebuild used the new setting.
    EXPECT_EQ(xml.count(QStringLiteral("<Page ")), 3) << xml.toStdString();
}

// Follows one choice of slips from the dialog to the preview and on to the exported data. A single
// week has to be showing first, because the choice applies to the slips of one week and the list
// that opens the dialog stays disabled until then.
TEST_F(MidweekPreviewTest, SelectedSlipsReachThePreviewAndTheSlipData)
{
    for (auto& week : m_host.weeks)
        GiveStudents(*week, static_cast<int>(&week - &m_host.weeks.front()));
    CMidweekPreviewPane& pane = NewPane();
    pane.SetCurrentTab(MWB::TabAssignmentSlips);
    auto* mode = pane.GetDlgItemAs<QComboBox>(IDC_MWP_SLIP_SELECT);
    ASSERT_NE(mode, nullptr);
    EXPECT_EQ(mode->currentIndex(), 1) << "every slip until the user chooses";
    EXPECT_FALSE(mode->isEnabled());
    pane.OnCurrentWeekItem();
    EXPECT_TRUE(mode->isEnabled());
    EXPECT_EQ(SlipStudents(ReadText(pane.GetFiles().slipsXml.ToQString())),
              (QStringList{QStringLiteral("Reader 1"), QStringLiteral("Caller 1")}));

    // "Select", cancelled: the record stays clear and nothing is rebuilt.
    QFile::remove(pane.GetFiles().slipsXml.ToQString());
    // The slips file was deleted just before, so if it is still absent after Cancel, nothing was
    // rebuilt.
    WhenModalShown([](QWidget* window) { static_cast<CChristianLifeMinistrySelectSlipsDlg*>(window)->OnCommand(IDCANCEL); });
    mode->setCurrentIndex(0);
    emit mode->activated(0);
    EXPECT_FALSE(QFile::exists(pane.GetFiles().slipsXml.ToQString()));
    EXPECT_EQ(pane.m_slipSelection, SlipSelection{});

    // Only the initial call of the main hall.
    WhenModalShown([](QWidget* window) {
        // The boxes run on from IDC_SEL_FIRST_BOX: box 0 is the Bible reading, box 1 is item 1 and
        // box 2 is item 2. Boxes of items that the week does not use are disabled, and the class
        // toggle skips them.
        auto* d = static_cast<CChristianLifeMinistrySelectSlipsDlg*>(window);
        EXPECT_FALSE(d->GetDlgItem(IDC_SEL_AUX1)->isEnabled()) << "one class in use";
        EXPECT_FALSE(d->GetDlgItem(IDC_SEL_FIRST_BOX + 2)->isEnabled()) << "item 2 is not in use";
        EXPECT_EQ(d->GetDlgItemText(IDC_SEL_FIRST_BOX + 1), CString(u"Initial Call"));
        EXPECT_EQ(d->GetDlgItemText(IDC_SEL_FIRST_BOX), CString(u"Bible Reading"));
        EXPECT_FALSE(d->GetDlgItem(IDC_SEL_OTHER)->isEnabled()) << "no prayer or reader slips are made";
        auto* toggle = d->GetDlgItemAs<QAbstractButton>(IDC_SEL_MAIN);
        toggle->click();  // unchecked -> checked: the class's usable slips
        EXPECT_EQ(d->IsDlgButtonChecked(IDC_SEL_FIRST_BOX), BST_CHECKED);
        EXPECT_EQ(d->IsDlgButtonChecked(IDC_SEL_FIRST_BOX + 1), BST_CHECKED);
        EXPECT_EQ(d->IsDlgButtonChecked(IDC_SEL_FIRST_BOX + 2), BST_UNCHECKED);
        toggle->click();  // -> indeterminate: nothing changes
        EXPECT_EQ(d->IsDlgButtonChecked(IDC_SEL_FIRST_BOX + 1), BST_CHECKED);
        toggle->click();  // -> unchecked: the class is cleared
        EXPECT_EQ(d->IsDlgButtonChecked(IDC_SEL_FIRST_BOX), BST_UNCHECKED);
        d->GetDlgItemAs<QAbstractButton>(IDC_SEL_FIRST_BOX + 1)->click();
        // One of the two usable boxes is ticked, so the class box can show neither all nor none
        // and takes the state in between.
        EXPECT_EQ(d->IsDlgButtonChecked(IDC_SEL_MAIN), BST_INDETERMINATE);
        d->OnCommand(IDOK);
    });
    // Entry 1, every slip, comes first, so that going back to entry 0 is a real change. The dialog
    // prepared above answers that second step.
    mode->setCurrentIndex(1);
    emit mode->activated(1);
    mode->setCurrentIndex(0);
    emit mode->activated(0);
    // Box n of the dialog is kept at n + 1 in the selection: the initial call, box 1, is at 2, and
    // the reading, box 0, is at 1.
    EXPECT_EQ(pane.m_slipSelection[2], 1);
    EXPECT_EQ(pane.m_slipSelection[1], 0);
    EXPECT_EQ(SlipStudents(ReadText(pane.GetFiles().slipsXml.ToQString())), QStringList{QStringLiteral("Caller 1")});

    // The slip data follows the same choice.
    QTemporaryDir dir;
    const QString path = dir.path() + QStringLiteral("/slips.txt");
    ASSERT_TRUE(pane.Export(3, CString(path)));
    const QString data = ReadText(path);
    EXPECT_TRUE(data.contains(QStringLiteral("\"Caller 1\"")));
    // Two different limits are at work: Reader 1 is left out by the choice of slips, Caller 0 by
    // the switch to the current week.
    EXPECT_FALSE(data.contains(QStringLiteral("Reader 1")));
    EXPECT_FALSE(data.contains(QStringLiteral("Caller 0")));
}

// Installing a personal-copies template replaces the old one only once the new one is complete:
// a source that cannot be read leaves the installed file and the message says why.
TEST_F(MidweekPreviewTest, PersonalCopiesTemplateInstallKeepsTheOldFileOnFailure)
{
    QTemporaryDir dir;
    const QString installed = GetAppDataFolder().ToQString() + QStringLiteral("Workbook-S-140-Personal-Mine.xsl");
    ServicesTestEnvironment::WriteBytes(installed, "old template");
    const QString source = dir.filePath(QStringLiteral("Workbook-S-140-Personal-Mine.xsl"));
    ServicesTestEnvironment::WriteBytes(source, "new template");
    QString shown;
    // Prepares for one message box: the function collects the label texts and closes the window.
    // It has to be set before OnInstall, which does not return while the message is open.
    const auto readMessage = [&shown] {
        shown.clear();
        WhenModalShown([&shown](QWidget* window) {
            for (QLabel* label : window->findChildren<QLabel*>())
                shown += label->text() + QLatin1Char('\n');
            window->close();
        });
    };
    CChristianLifeMinistryPersonalCopiesDlg dialog;
    ASSERT_TRUE(dialog.Create());

    // A file that is gone: the old template stays and the message gives that reason.
    CChristianLifeMinistryPersonalCopiesDlg::SetInstallFilesPrompt(
        [&](QWidget*) { return QStringList{dir.filePath(QStringLiteral("Workbook-S-140-Personal-Mine-Gone.xsl"))}; });
    readMessage();
    dialog.OnInstall();
    // Had the target been removed or emptied before the source was opened, the old template would
    // be lost at this point.
    EXPECT_EQ(ServicesTestEnvironment::ReadBytes(installed), QByteArray("old template"));
    EXPECT_TRUE(shown.contains(QStringLiteral("No such file"))) << shown.toStdString();
    EXPECT_FALSE(shown.contains(QStringLiteral("denied"))) << shown.toStdString();

    CChristianLifeMinistryPersonalCopiesDlg::SetInstallFilesPrompt([&](QWidget*) { return QStringList{source}; });
    dialog.OnInstall();
    EXPECT_EQ(ServicesTestEnvironment::ReadBytes(installed), QByteArray("new template"));
    EXPECT_GE(dialog.GetDlgItemAs<QComboBox>(IDC_PC_STYLE)->findText(QStringLiteral("Workbook-S-140-Personal-Mine")), 0);
    // The pattern also finds names with something added after ".xsl", and QDir::Hidden adds names
    // that begin with a dot, so a leftover temporary file of either kind would show up next to the
    // installed one.
    EXPECT_EQ(QDir(GetAppDataFolder().ToQString()).entryList({QStringLiteral("Workbook-S-140-Personal-Mine*")}, QDir::Files | QDir::Hidden),
              QStringList{QStringLiteral("Workbook-S-140-Personal-Mine.xsl")})
        << "no temporary file is left";
    // The hook is static and its functions refer to locals of this test, so it is cleared before
    // they go out of scope.
    CChristianLifeMinistryPersonalCopiesDlg::SetInstallFilesPrompt(nullptr);
    dialog.DestroyWindow();
}

// Personal Copies, opened from the workbook tab's button, installs through its own button only
// the sheets its style list shows: a name typed past the file box's filter is not copied into the
// data folder (where it could replace any file of that name), and the next opening still lists
// what was installed.
TEST_F(MidweekPreviewTest, PersonalCopiesInstallsOnlyWhatItsListShows)
{
    bool added = false;
    // The name is that of the chairman whom MakeWeek(0) enters, so the dialog has someone with an
    // assignment to offer.
    ASSERT_EQ(m_app.m_pToolsLibrary->AddPublisher(CString(u"Chairman Week 0"), CString(), 0, 2, 1, true, true, true, &added), S_OK);
    QTemporaryDir dir;
    const QString data = GetAppDataFolder().ToQString();
    // Three cases: a name that the personal style list shows, a style sheet that it does not show,
    // and a file of another type whose name already exists in the data folder.
    for (const char* name : {"Workbook-S-140-Personal-New.xsl", "Workbook-Mine.xsl", "Reminders.XML"})
        ServicesTestEnvironment::WriteBytes(dir.filePath(QLatin1String(name)), "<x/>");
    ServicesTestEnvironment::WriteBytes(data + QStringLiteral("Reminders.XML"), "kept");
    // The acceptable file comes last, so the test also shows that the two refused ones before it
    // do not end the installation.
    CChristianLifeMinistryPersonalCopiesDlg::SetInstallFilesPrompt([&](QWidget*) {
        return QStringList{dir.filePath(QStringLiteral("Workbook-Mine.xsl")), dir.filePath(QStringLiteral("Reminders.XML")),
                           dir.filePath(QStringLiteral("Workbook-S-140-Personal-New.xsl"))};
    });
    CMidweekPreviewPane& pane = NewPane();
    pane.SetCurrentTab(MWB::TabWorkbook);
    QStringList listed;
    WhenModalShown([&listed](QWidget* window) {
        auto* d = static_cast<CChristianLifeMinistryPersonalCopiesDlg*>(window);
        d->GetDlgItemAs<QAbstractButton>(IDC_PC_INSTALL)->click();
        auto* styles = d->GetDlgItemAs<QComboBox>(IDC_PC_STYLE);
        for (int i = 0; i < styles->count(); ++i)
            listed << styles->itemText(i);
        d->OnCommand(IDCANCEL);
    });
    Command(pane, IDC_MWP_PERSONAL_COPIES);
    EXPECT_TRUE(listed.contains(QStringLiteral("Workbook-S-140-Personal-New"))) << listed.join(u',').toStdString();
    EXPECT_FALSE(listed.contains(QStringLiteral("Workbook-Mine")));
    EXPECT_TRUE(QFile::exists(data + QStringLiteral("Workbook-S-140-Personal-New.xsl")));
    EXPECT_FALSE(QFile::exists(data + QStringLiteral("Workbook-Mine.xsl")));
    EXPECT_EQ(ServicesTestEnvironment::ReadBytes(data + QStringLiteral("Reminders.XML")), QByteArray("kept"));
    // Both refused files have to appear in one message, so the user is not stopped once for each
    // file.
    const QStringList warned = m_boxes.asked.filter(QStringLiteral("not installed"));
    ASSERT_EQ(warned.size(), 1) << m_boxes.asked.join(u'\n').toStdString();
    EXPECT_TRUE(warned.constFirst().contains(QStringLiteral("Workbook-Mine.xsl")));
    EXPECT_TRUE(warned.constFirst().contains(QStringLiteral("Reminders.XML")));
    CChristianLifeMinistryPersonalCopiesDlg::SetInstallFilesPrompt(nullptr);

    listed.clear();
    // This dialog is a new one and fills its list from the data folder, so the style must be found
    // there by its name and cannot be left over from the first dialog.
    WhenModalShown([&listed](QWidget* window) {
        auto* styles = static_cast<CChristianLifeMinistryPersonalCopiesDlg*>(window)->GetDlgItemAs<QComboBox>(IDC_PC_STYLE);
        for (int i = 0; i < styles->count(); ++i)
            listed << styles->itemText(i);
        static_cast<CChristianLifeMinistryPersonalCopiesDlg*>(window)->OnCommand(IDCANCEL);
    });
    Command(pane, IDC_MWP_PERSONAL_COPIES);
    EXPECT_TRUE(listed.contains(QStringLiteral("Workbook-S-140-Personal-New"))) << "listed when the dialog opens again";
}

// Every preview tab installs under the names its style list matches, so that an installed style
// is listed again whenever the list is filled.
TEST(MidweekPreviewTabs, EachTabInstallsTheNamesItsListShows)
{
    for (int tab = 0; tab < 5; ++tab) {
        const PreviewTabInfo& info = GetPreviewTabInfo(tab);
        // Takes what follows the last backslash of the pattern. A pattern ending in "\Name*.xsl"
        // leaves "Name*.xsl", which has to equal the prefix "Name" with "*.xsl" added; otherwise a
        // tab could install a file that its own list never shows.
        const QString pattern = QString::fromUtf16(info.stylePattern).section(u'\\', -1);
        EXPECT_EQ(QString::fromUtf16(info.templatePrefix) + QStringLiteral("*.xsl"), pattern) << tab;
    }
}

// Preview in Browser hands the page to the browser's command line and returns: the editor does not
// wait for it.
TEST_F(MidweekPreviewTest, PreviewInBrowserDoesNotWaitForTheBrowser)
{
    QTemporaryDir dir;
    const QString browser = dir.filePath(QStringLiteral("browser.sh"));
    // The script and the test talk through files: shown holds the command line that the script
    // received, release tells it to go on, and done appears when it ends.
    const QString shown = dir.filePath(QStringLiteral("shown"));
    const QString release = dir.filePath(QStringLiteral("release"));
    const QString done = dir.filePath(QStringLiteral("done"));
    // Stays open until the test lets it go (or gives up after a minute).
    const QString entry = ServicesTestEnvironment::InstallTestBrowser(
        QStringLiteral("test-browser"), QStringLiteral("Test Browser"), browser,
        QStringLiteral("#!/bin/sh\necho \"$@\" > '%1'\nn=0\nwhile [ ! -f '%2' ] && [ $n -lt 600 ]; do sleep 0.1; "
                       "n=$((n+1)); done\ntouch '%3'\n")
            .arg(shown, release, done)
            .toUtf8(),
        QStringLiteral("run @@u %u @@"));
    // The list of browsers is read again so that the entry just installed gets a command id. It is
    // then looked up by name, because the machine may have browsers of its own in the list.
    FindInstalledBrowsers();
    const std::list<InstalledBrowser> browsers = GetInstalledBrowsers();
    const auto found = std::find_if(browsers.begin(), browsers.end(),
                                    [](const InstalledBrowser& b) { return b.m_strName == CString(u"Test Browser"); });
    ASSERT_NE(found, browsers.end());

    CMidweekPreviewPane& pane = NewPane();
    pane.SetCurrentTab(MWB::TabWorkbook);
    pane.OnPreviewInBrowser(static_cast<UINT>(found->m_nCommandId));
    // The script creates this file only after its release or after a full minute. If it were there
    // already, the call would have stayed until the script ended.
    EXPECT_FALSE(QFile::exists(done)) << "the call waited for the browser to end";
    // The script starts in a process of its own, so the test polls for the file while events are
    // handled; the limit leaves room for a slow start.
    QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(shown), 30000);
    // A launcher's entry: its whole command line, the page as the URL its field code (%u) asks for.
    EXPECT_EQ(ServicesTestEnvironment::ReadBytes(shown).trimmed(),
              "run @@u " + QUrl::fromLocalFile(pane.GetFiles().previewHtml.ToQString()).toString(QUrl::FullyEncoded).toUtf8()
                  + " @@");
    // Waiting for the script to reach its last command keeps it from working in the temporary
    // folder while that is being removed.
    ServicesTestEnvironment::WriteBytes(release, "");
    QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(done), 30000);
    // The entry goes and the list is read once more, so that the test browser is not offered to
    // later tests.
    QFile::remove(entry);
    FindInstalledBrowsers();
}

// The picture a button shows, as pixels; null without one.
QImage ButtonPicture(const QAbstractButton* button)
{
    // Size and format are fixed because images that differ in either do not compare equal, even
    // when they look the same.
    return button && !button->icon().isNull() ? button->icon().pixmap(16, 16).toImage().convertToFormat(QImage::Format_ARGB32)
                                              : QImage();
}

// The buttons that install template files show their picture of the look, not a "+": the one
// beside the report's style and the one of Personal Copies, opened from the report's button.
TEST_F(MidweekPreviewTest, TemplateInstallButtonsShowThePictureOfTheLook)
{
    bool added = false;
    ASSERT_EQ(m_app.m_pToolsLibrary->AddPublisher(CString(u"Chairman Week 0"), CString(), 0, 2, 1, true, true, true, &added), S_OK);
    for (bool dark : {false, true}) {
        SCOPED_TRACE(dark ? "dark" : "light");
        ScopedUiLook look(dark);
        const QImage expected = BitmapButtonIcon(dark ? kInstallTemplatesBitmapDark : kInstallTemplatesBitmap)
                                    .pixmap(16, 16).toImage().convertToFormat(QImage::Format_ARGB32);
        ASSERT_FALSE(expected.isNull());
        // The two pictures have to differ, or a button showing the one for the wrong look would
        // pass as well.
        EXPECT_NE(expected, BitmapButtonIcon(dark ? kInstallTemplatesBitmap : kInstallTemplatesBitmapDark)
                                .pixmap(16, 16).toImage().convertToFormat(QImage::Format_ARGB32));
        // The pane is built anew in each round, after the look has been set, so its buttons choose
        // their picture for that look.
        CMidweekPreviewPane& pane = NewPane();
        auto* install = pane.GetDlgItemAs<QAbstractButton>(IDC_MWP_INSTALL_TEMPLATE);
        ASSERT_NE(install, nullptr);
        EXPECT_TRUE(install->text().isEmpty()) << install->text().toStdString();
        EXPECT_EQ(ButtonPicture(install), expected);

        pane.SetCurrentTab(MWB::TabWorkbook);
        QImage personal;
        // The starting texts tell a failure's cause apart: "<no dialog>" stays if Personal Copies
        // never opened, and "<no button>" appears if it opened without the button.
        QString caption = QStringLiteral("<no dialog>");
        WhenModalShown([&](QWidget* window) {
            auto* button = static_cast<CChristianLifeMinistryPersonalCopiesDlg*>(window)->GetDlgItemAs<QAbstractButton>(IDC_PC_INSTALL);
            caption = button ? button->text() : QStringLiteral("<no button>");
            personal = ButtonPicture(button);
            static_cast<CChristianLifeMinistryPersonalCopiesDlg*>(window)->OnCommand(IDCANCEL);
        });
        Command(pane, IDC_MWP_PERSONAL_COPIES);
        EXPECT_TRUE(caption.isEmpty()) << caption.toStdString();
        EXPECT_EQ(personal, expected);
    }
}

// Follows a choice of names from the dialog to the copies. Two publishers are chairmen of a week,
// and only the first of them counts as an elder; Dora Sister has no assignment. The chairman of
// week 1 is not in the library, so the list begins with two names and not three.
TEST_F(MidweekPreviewTest, PersonalCopiesOfChosenPublishers)
{
    bool added = false;
    ASSERT_EQ(m_app.m_pToolsLibrary->AddPublisher(CString(u"Chairman Week 0"), CString(), 0, 2, 1, true, true, true, &added), S_OK);
    ASSERT_EQ(m_app.m_pToolsLibrary->AddPublisher(CString(u"Chairman Week 2"), CString(), 0, 1, 1, true, true, true, &added), S_OK);
    ASSERT_EQ(m_app.m_pToolsLibrary->AddPublisher(CString(u"Dora Sister"), CString(), 1, 0, 1, false, true, true, &added), S_OK);
    // Remembers a template that does not exist. The dialog has to fall back to the Personal sheet,
    // and OK then stores that name in place of this one.
    m_app.WriteProfileString(u"RORORavovu", u"PersonalCopiesTemplateXSL", u"Workbook-S-140-Gone");
    CMidweekPreviewPane& pane = NewPane();
    EXPECT_FALSE(pane.GetDlgItem(IDC_MWP_PERSONAL_COPIES)->isEnabled());
    pane.SetCurrentTab(MWB::TabWorkbook);
    EXPECT_TRUE(pane.GetDlgItem(IDC_MWP_PERSONAL_COPIES)->isEnabled());
    // The reports show one week only; the list still offers everyone assigned in any week.
    pane.SetWeeksToInclude({false, true, false});

    WhenModalShown([](QWidget* window) {
        auto* d = static_cast<CChristianLifeMinistryPersonalCopiesDlg*>(window);
        auto* list = d->GetDlgItemAs<QListWidget>(IDC_PC_NAMES);
        ASSERT_EQ(list->count(), 2) << "only those with assignments";
        EXPECT_EQ(list->item(0)->text(), QStringLiteral("Chairman Week 0"));
        EXPECT_EQ(d->GetDlgItemText(IDC_PC_STYLE), CString(u"Workbook-S-140-Personal")) << "a style that is gone";
        d->GetDlgItemAs<QAbstractButton>(IDC_PC_SELECT_ELDERS)->click();
        EXPECT_TRUE(list->item(0)->isSelected());
        EXPECT_FALSE(list->item(1)->isSelected());
        // This click lifts the limit to people with assignments, which brings in Dora Sister as
        // the third name.
        d->GetDlgItemAs<QAbstractButton>(IDC_PC_LIMIT)->click();
        EXPECT_EQ(list->count(), 3);
        d->GetDlgItemAs<QAbstractButton>(IDC_PC_DISPLAY_SISTERS)->click();
        d->GetDlgItemAs<QAbstractButton>(IDC_PC_SELECT_ELDERS)->click();
        EXPECT_TRUE(list->selectedItems().isEmpty()) << "no sister is an elder";
        d->OnCommand(IDOK);
        EXPECT_TRUE(d->isVisible()) << "OK with nobody chosen stays open";
        d->GetDlgItemAs<QAbstractButton>(IDC_PC_DISPLAY_ALL)->click();
        // With everyone displayed again the rows are Chairman Week 0, Chairman Week 2 and Dora
        // Sister, so rows 1 and 2 are the two names expected in the files below.
        list->item(1)->setSelected(true);  // by hand: a custom choice
        EXPECT_EQ(d->IsDlgButtonChecked(IDC_PC_SELECT_CUSTOM), BST_CHECKED);
        list->item(2)->setSelected(true);
        d->OnCommand(IDOK);
    });
    Command(pane, IDC_MWP_PERSONAL_COPIES);
    EXPECT_TRUE(pane.m_aryPersonalCopyNames.empty()) << "only for this one build";
    EXPECT_EQ(m_app.GetProfileString(u"RORORavovu", u"PersonalCopiesTemplateXSL", u""), CString(u"Workbook-S-140-Personal"));
    const QString copies = ReadText(pane.m_strTempReferenceHtml.ToQString());
    EXPECT_TRUE(copies.contains(QStringLiteral("Chairman Week 2")));
    // She is in none of the weeks, so her name can only have come from the names chosen in the
    // dialog.
    EXPECT_TRUE(copies.contains(QStringLiteral("Dora Sister")));
    const QString reference = ReadText(pane.m_strTempReferenceXml.ToQString());
    EXPECT_TRUE(reference.contains(QStringLiteral("<NamesToHighlight>"))) << reference.left(400).toStdString();
    // Takes the text between the two tags and removes all white space, so that indentation does
    // not matter. That also joins the parts of a name: "Chairman Week 2" becomes "ChairmanWeek2".
    const QString highlighted = reference.section(QStringLiteral("<NamesToHighlight>"), 1).section(QStringLiteral("</NamesToHighlight>"), 0, 0);
    EXPECT_EQ(highlighted.simplified().remove(QLatin1Char(' ')),
              QStringLiteral("<Name>ChairmanWeek2</Name><Name>DoraSister</Name>"));
    // The preview pane keeps the normal schedule.
    EXPECT_FALSE(ReadText(pane.GetFiles().previewHtml.ToQString()).contains(QStringLiteral("Dora Sister")));
}

TEST_F(EditorReportButtonsTest, CalendarUpdateInRunsOfWeeks)
{
    CChristianLifeMinistryEditorDlg& editor = NewEditor();
    ASSERT_GE(editor.GetSchedule().GetWeekCount(), 3);

    // The calendar: weeks 1 and 3 are two runs, each its own exchange file for the companion.
    std::vector<std::pair<bool, QByteArray>> runs;
    // Replaces the companion program and reads the exchange file during the call, while it is sure
    // to be there. Returning Sent counts as success and lets the editor report the update.
    SetMidweekCalendarCompanionRunner([&runs](bool outlook, const CString& file, QObject*) {
        QFile exchange(file.ToQString());
        EXPECT_TRUE(exchange.open(QIODevice::ReadOnly));
        runs.emplace_back(outlook, exchange.readAll());
        return MidweekCalendarResult::Sent;
    });
    SetCalendarWeeksChooser([](QWidget*, int kind, const std::vector<CString>& captions, int, std::vector<bool>& flags) {
        EXPECT_EQ(kind, 1);
        flags.assign(captions.size(), false);
        // The gap at week 1 is what makes two runs. Without it the three weeks would be neighbours
        // and form one.
        flags[0] = flags[2] = true;
        return true;
    });
    // A reference to the fixture's list, so clear() and the later checks work on the record itself
    // and not on a copy.
    QStringList& asked = m_boxes.asked;
    asked.clear();
    editor.OnCommand(35072);
    ASSERT_EQ(runs.size(), 2u);
    EXPECT_TRUE(runs[0].first && runs[1].first);
    EXPECT_TRUE(runs[0].second.contains("<MWBCalendarData"));
    EXPECT_EQ(asked, QStringList{QStringLiteral("Outlook calendar updated!")}) << "only the last run tells";

    // Without a companion (none where the options name it) nothing is claimed.
    SetMidweekCalendarCompanionRunner(nullptr);
    // With the runner gone, the update has to look for the program itself and finds nothing at the
    // path set below. Clearing it also drops the reference to the local runs.
    SetCalendarWeeksChooser(nullptr);
    m_app.WriteProfileString(u"Options", u"FerrowindProgramPath", u"/nonexistent/Ferrowind");
    asked.clear();
    // Called directly with a range of weeks, so no chooser is needed. The one message must name
    // the path that was tried and must not claim an update.
    BuildMidweekCalendarXml(editor, false, CalendarWeekRange{0, 0}, false);
    ASSERT_EQ(asked.size(), 1);
    EXPECT_TRUE(asked[0].contains(QStringLiteral("/nonexistent/Ferrowind"))) << asked[0].toStdString();
    EXPECT_FALSE(asked[0].contains(QStringLiteral("updated!")));
}

// Without a slip template the Slips tab shows how to install one: in the preview when the offline
// help has the page, else through Help, once per visit of the tab and not with every rebuild. There
// is no style to choose there: the style controls are off until another tab is chosen.
TEST_F(MidweekPreviewTest, WithoutSlipTemplatesTheSlipsTabShowsTheInstallationSteps)
{
    // Removing this folder is what leaves the tab without a slip template. It happens before the
    // pane is built, so the pane never sees one.
    QDir(GetAppDataFolder().ToQString() + QStringLiteral("AssignmentSlips")).removeRecursively();
    const QString help = GetCommonAppDataFolder().ToQString() + QStringLiteral("help/");
    QDir().mkpath(help);
    // The pages come from the help in the build folder, so the help has to be built before this
    // test can run.
    const QString built = QStringLiteral(HALVORN_BINARY_DIR "/share/halvorn/help/");
    for (const char* page : {"hlvn.htm", "install-s89-slip-templates.htm"})
        ASSERT_TRUE(QFile::copy(built + QLatin1String(page), help + QLatin1String(page))) << page;
    CMidweekPreviewPane& pane = NewPane();
    pane.m_bPreviewCurrentWeek = true;  // the slip choice would be usable with a template
    // A missing control is reported as a failure and counts as disabled, so the checks go on
    // without following a null pointer.
    const auto enabled = [&pane](int id) {
        QWidget* control = pane.GetDlgItem(id);
        EXPECT_NE(control, nullptr) << id;
        return control != nullptr && control->isEnabled();
    };
    pane.SetCurrentTab(MWB::TabAssignmentSlips);
    for (int id : {IDC_MWP_STYLE, IDC_MWP_INSTALL_TEMPLATE, IDC_MWP_SLIP_SELECT})
        EXPECT_FALSE(enabled(id)) << id;
    EXPECT_TRUE(enabled(IDC_MWP_SLIP_SETTINGS));
    pane.UpdatePreviewEx(false);
    EXPECT_TRUE(pane.m_strLastAddress.ToQString().contains(QStringLiteral("install-s89-slip-templates.htm")))
        << pane.m_strLastAddress.ToQString().toStdString();
    EXPECT_TRUE(m_boxes.asked.isEmpty()) << m_boxes.asked.join(u'|').toStdString();
    pane.SetCurrentTab(MWB::TabWorkbook);
    for (int id : {IDC_MWP_STYLE, IDC_MWP_INSTALL_TEMPLATE})
        EXPECT_TRUE(enabled(id)) << id;
    // Still disabled although the current week is on: this list belongs to the Slips tab, so the
    // other condition alone is not enough.
    EXPECT_FALSE(enabled(IDC_MWP_SLIP_SELECT));
    pane.m_bPreviewCurrentWeek = false;

    // No offline help and no help site: "no help", once for the visit.
    QDir(help).removeRecursively();
    // Going to another tab and back begins a new visit, which may show the message again. The two
    // rebuilds after it belong to the same visit and must not add a second one.
    pane.SetCurrentTab(MWB::TabEditor);
    pane.SetCurrentTab(MWB::TabAssignmentSlips);
    pane.UpdatePreviewEx(false);
    pane.UpdatePreviewEx(false);
    EXPECT_EQ(m_boxes.asked, QStringList{LoadText(46701).ToQString()});
}

// A click on the Slips tab without a template shows the installation page and asks for no weeks;
// a report tab then asks as before.
TEST_F(MidweekPreviewTest, SlipsTabWithoutTemplatesAsksForNoWeeks)
{
    QDir(GetAppDataFolder().ToQString() + QStringLiteral("AssignmentSlips")).removeRecursively();
    CMidweekPreviewPane& pane = NewPane();
    // The tabs have to be laid out on an exposed window before tabRect gives a place that a click
    // can hit.
    m_window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&m_window));
    auto* tabs = pane.GetDlgItemAs<QTabWidget>(IDC_MWP_TABS);
    ASSERT_NE(tabs, nullptr);
    QTabBar* bar = tabs->tabBar();
    // A click on the bar takes the user's way to a tab, where a direct SetCurrentTab would pass
    // over the handling of the bar itself. The constant serves as the index of the tab.
    QTest::mouseClick(bar, Qt::LeftButton, Qt::NoModifier, bar->tabRect(MWB::TabAssignmentSlips).center());
    ASSERT_EQ(pane.GetCurrentTab(), MWB::TabAssignmentSlips);
    EXPECT_EQ(m_weekChoices, 0);
    EXPECT_FALSE(pane.GetDlgItem(IDC_MWP_STYLE)->isEnabled());
    QTest::mouseClick(bar, Qt::LeftButton, Qt::NoModifier, bar->tabRect(MWB::TabWorkbook).center());
    ASSERT_EQ(pane.GetCurrentTab(), MWB::TabWorkbook);
    // The visit to the Slips tab must not have used up the question: the weeks are still not
    // chosen, so the first report tab asks once.
    EXPECT_EQ(m_weekChoices, 1);
    EXPECT_TRUE(pane.GetDlgItem(IDC_MWP_STYLE)->isEnabled());
}

}  // namespace midweek_preview_pane_test
