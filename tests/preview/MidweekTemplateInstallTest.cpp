// The midweek editor's install button as the main window opens the editor: the file box answered
// with names typed into it, as a user does, and the style combo dropped down afterwards. What the
// button installs is still in the list then; what the list would not show is not installed at all.
#include "midweek/dialogs/ChristianLifeMinistryWeeksToPrint.h"
#include "midweek/editor/ChristianLifeMinistryEditorDlg.h"
#include "midweek/reports/MidweekPreviewPane.h"
#include "preview/EditorsFromMainWindow.h"
#include "resources/dialogs/MainWindowTemplates.h"
#include "resources/dialogs/MidweekReportTemplates.h"
#include "ui/UiTestSupport.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QLineEdit>
#include <QTabBar>
#include <QTemporaryDir>
#include <QTest>

namespace midweek_template_install_test {

class MidweekTemplateInstallTest : public EditorsFromMainWindowTest
{
protected:
    // The install button clicked; the file box, once up, gets the names typed into its name box
    // and is accepted. The name filters it offered are returned.
    static QStringList InstallThroughTheButton(CMidweekPreviewPane& pane, const QString& folder, const QStringList& names)
    {
        QStringList offered = {QStringLiteral("(no file dialog)")};
        WhenModalShownMatching([](QWidget* w) { return qobject_cast<QFileDialog*>(w) != nullptr; },
                               [&offered, folder, names](QWidget* w) {
                                   auto* dialog = static_cast<QFileDialog*>(w);
                                   offered = dialog->nameFilters();
                                   dialog->setDirectory(folder);
                                   QStringList quoted;
                                   for (const QString& name : names)
                                       quoted << u'"' + name + u'"';
                                   auto* box = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
                                   if (box == nullptr) {
                                       dialog->reject();
                                       return;
                                   }
                                   box->setText(quoted.join(u' '));
                                   QMetaObject::invokeMethod(dialog, "accept", Qt::DirectConnection);
                               });
        auto* install = pane.GetDlgItemAs<QAbstractButton>(IDC_MWP_INSTALL_TEMPLATE);
        EXPECT_NE(install, nullptr);
        if (install)
            QTest::mouseClick(install, Qt::LeftButton);
        return offered;
    }

    // The combo dropped down by a click and closed again: the list as it is filled then.
    static QStringList DropDown(QComboBox* combo)
    {
        QTest::mouseClick(combo, Qt::LeftButton);
        combo->hidePopup();
        QStringList items;
        for (int i = 0; i < combo->count(); ++i)
            items << combo->itemText(i);
        return items;
    }
};

TEST_F(MidweekTemplateInstallTest, AnInstalledStyleStaysInTheListOfItsTab)
{
    QTemporaryDir source;
    const QString data = GetAppDataFolder().ToQString();
    const QByteArray sheet = ServicesTestEnvironment::ReadBytes(data + QStringLiteral("Workbook-S-140.xsl"));
    ASSERT_FALSE(sheet.isEmpty());
    for (const char* name : {"Workbook-Mine.xsl", "Workbook-Mine.css", "Workbook-S-140-Mine.xsl", "Workbook-S-140-Mine.css",
                             "Workbook-S-140-Personal.xsl"})
        ASSERT_TRUE(ServicesTestEnvironment::WriteBytes(source.filePath(QLatin1String(name)), sheet));
    // A user who has no personal copies' sheet yet.
    QFile::remove(data + QStringLiteral("Workbook-S-140-Personal.xsl"));

    OpenFromTheMainWindow<CChristianLifeMinistryEditorDlg>(IDC_MAIN_CREATE_MEETING, [&](CChristianLifeMinistryEditorDlg& editor) {
        auto* pane = editor.findChild<CMidweekPreviewPane*>();
        ASSERT_NE(pane, nullptr);
        auto* combo = pane->GetDlgItemAs<QComboBox>(IDC_MWP_STYLE);
        ASSERT_NE(combo, nullptr);

        // The editor tab: its file box offers the names its list shows.
        const QStringList filters = InstallThroughTheButton(*pane, source.path(), {QStringLiteral("Workbook-S-140-Mine.xsl"),
                                                                                  QStringLiteral("Workbook-S-140-Mine.css")});
        ASSERT_FALSE(filters.isEmpty());
        EXPECT_TRUE(filters.constFirst().contains(QStringLiteral("Workbook-S-140*.xsl Workbook-S-140*.css")))
            << filters.join(u'|').toStdString();
        EXPECT_TRUE(QFile::exists(data + QStringLiteral("Workbook-S-140-Mine.xsl")));
        EXPECT_TRUE(QFile::exists(data + QStringLiteral("Workbook-S-140-Mine.css")));
        EXPECT_EQ(combo->currentText(), QStringLiteral("Workbook-S-140-Mine"));
        EXPECT_TRUE(DropDown(combo).contains(QStringLiteral("Workbook-S-140-Mine")));
        EXPECT_EQ(combo->currentText(), QStringLiteral("Workbook-S-140-Mine")) << "the installed style stays selected";

        // A name typed past the filter that the list would not show is not taken in.
        m_boxes.clear();
        InstallThroughTheButton(*pane, source.path(), {QStringLiteral("Workbook-Mine.xsl"), QStringLiteral("Workbook-Mine.css")});
        EXPECT_FALSE(QFile::exists(data + QStringLiteral("Workbook-Mine.xsl")));
        EXPECT_FALSE(QFile::exists(data + QStringLiteral("Workbook-Mine.css")));
        EXPECT_EQ(combo->findText(QStringLiteral("Workbook-Mine")), -1);
        EXPECT_EQ(m_boxes.filter(QStringLiteral("Workbook-Mine.xsl")).size(), 1) << m_boxes.join(u'\n').toStdString();
        EXPECT_EQ(combo->currentText(), QStringLiteral("Workbook-S-140-Mine"));

        // The workbook tab hides the personal copies' sheet: it is not installed from there.
        const auto [bar, index] = TabByText(editor, QStringLiteral("Workbook"));
        QTabBar* tabs = bar;
        const int workbook = index;
        ASSERT_NE(tabs, nullptr) << "no Workbook tab";
        WhenModalShownMatching([](QWidget* w) { return dynamic_cast<CChristianLifeMinistryWeeksToPrint*>(w) != nullptr; },
                               [](QWidget* w) { dynamic_cast<CChristianLifeMinistryWeeksToPrint*>(w)->OnCommand(IDOK); });
        QTest::mouseClick(tabs, Qt::LeftButton, Qt::NoModifier, tabs->tabRect(workbook).center());
        ASSERT_EQ(tabs->currentIndex(), workbook);
        const QString before = combo->currentText();
        m_boxes.clear();
        InstallThroughTheButton(*pane, source.path(), {QStringLiteral("Workbook-S-140-Personal.xsl")});
        EXPECT_FALSE(QFile::exists(data + QStringLiteral("Workbook-S-140-Personal.xsl")));
        EXPECT_EQ(combo->findText(QStringLiteral("Workbook-S-140-Personal")), -1);
        EXPECT_EQ(combo->currentText(), before);
        EXPECT_EQ(m_boxes.filter(QStringLiteral("Workbook-S-140-Personal.xsl")).size(), 1) << m_boxes.join(u'\n').toStdString();
        EXPECT_TRUE(DropDown(combo).contains(QStringLiteral("Workbook-S-140-Mine"))) << "the workbook tab lists it too";
    });
}

}  // namespace midweek_template_install_test
