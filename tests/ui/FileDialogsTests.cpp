#include "ui/FileDialogs.h"

#include "platform/afx/MessageBox.h"
#include "platform/afx/StringTable.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QFileDialog>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTimer>

#include <functional>

namespace {

TEST(FileDialogFilters, PairsBecomeNameFiltersWithThePatternsShownOnce)
{
    EXPECT_EQ(MfcFilterToNameFilters(u"Zivivuv Eziruziz Transfer (*.MWT)|*.MWT||"),
              QStringList{QStringLiteral("Zivivuv Eziruziz Transfer (*.MWT)")});
    EXPECT_EQ(MfcFilterToNameFilters(u"Pictures|*.png;*.jpg|All Files (*.*)|*.*||"),
              (QStringList{QStringLiteral("Pictures (*.png *.jpg)"), QStringLiteral("All Files (*.*)")}));
    // Brackets that are not the patterns, or other patterns: the real ones follow.
    EXPECT_EQ(MfcFilterToNameFilters(u"Pictures (PNG, JPG)|*.png;*.jpg|Schedules (*.MWB)|*.MWB;*.MWT||"),
              (QStringList{QStringLiteral("Pictures (PNG, JPG) (*.png *.jpg)"),
                           QStringLiteral("Schedules (*.MWB) (*.MWB *.MWT)")}));
    EXPECT_EQ(MfcFilterToNameFilters(u"Images (*.png *.JPG)|*.PNG;*.jpg|Pictures (*.png;*.jpg)|*.png;*.jpg||"),
              (QStringList{QStringLiteral("Images (*.png *.JPG)"), QStringLiteral("Pictures (*.png;*.jpg) (*.png *.jpg)")}));
    EXPECT_TRUE(MfcFilterToNameFilters(u"").isEmpty());
}

class FileDialogPromptTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_strings.SetAt(6, QStringLiteral("Zivivuv Eziruziz Transfer (*.MWT)|*.MWT|Backups (*.ZIP)|*.ZIP||"));
        m_strings.SetAt(29, QStringLiteral("Choose a Backup"));
        AfxSetResourceStrings(&m_strings);
    }
    void TearDown() override { AfxSetResourceStrings(nullptr); }

    // Runs the action on the dialog as soon as it is shown.
    static void WhenDialogShows(std::function<void(QFileDialog*)> action)
    {
        QTimer::singleShot(0, [action] {
            for (QWidget* w : QApplication::topLevelWidgets()) {
                if (auto* dialog = qobject_cast<QFileDialog*>(w); dialog && dialog->isVisible()) {
                    action(dialog);
                    return;
                }
            }
            WhenDialogShows(action);
        });
    }

    CStringTable m_strings;
    QTemporaryDir m_dir;
};

TEST_F(FileDialogPromptTest, CancelLeavesPathAndIndex)
{
    CString path(u"/nowhere/keep.MWT");
    int index = 2;
    QString title;
    WhenDialogShows([&title](QFileDialog* d) {
        title = d->windowTitle();
        d->reject();
    });
    EXPECT_EQ(PromptForFileName(nullptr, false, 29, 6, u"MWT", path, &index), IDCANCEL);
    EXPECT_EQ(path, CString(u"/nowhere/keep.MWT"));
    EXPECT_EQ(index, 2);
    EXPECT_EQ(title, QStringLiteral("Choose a Backup"));
}

TEST_F(FileDialogPromptTest, SaveGivesTheChosenPathAndFilter)
{
    CString path(m_dir.path() + QStringLiteral("/Schedule"));
    int index = 2;
    QString selectedFilter;
    WhenDialogShows([&selectedFilter](QFileDialog* d) {
        selectedFilter = d->selectedNameFilter();
        d->selectNameFilter(d->nameFilters().at(0));
        QMetaObject::invokeMethod(d, "accept", Qt::DirectConnection);
    });
    ASSERT_EQ(PromptForSaveFileName(nullptr, 0, 6, u"MWT", path, &index), IDOK);
    EXPECT_EQ(selectedFilter, QStringLiteral("Backups (*.ZIP)"));  // the index went in
    EXPECT_EQ(index, 1);
    EXPECT_EQ(path, CString(m_dir.path() + QStringLiteral("/Schedule.MWT")));  // default extension
}

TEST_F(FileDialogPromptTest, OpenStartsWithUntitled)
{
    CString path(u"/ignored/by/open.ZIP");
    QString startName;
    WhenDialogShows([&startName](QFileDialog* d) {
        if (auto* edit = d->findChild<QLineEdit*>())
            startName = edit->text();
        d->reject();
    });
    EXPECT_EQ(PromptForOpenFileName(nullptr, 0, 6, u"ZIP", path), IDCANCEL);
    EXPECT_EQ(startName, QStringLiteral("Untitled.ZIP"));
}

}  // namespace
