// File > Import of the midweek editor as the main window opens it, with the plain assignment list:
// the import dialog run and answered by clicks, two files one after the other into the same week.
// A file is the whole of the weeks it mentions: a ticked role it leaves out is cleared, the classes
// are the ones it fills, and a logged line does not keep "Imported!" back.
#include "midweek/editor/ChristianLifeMinistryEditorDlg.h"
#include "midweek/import/ChristianLifeMinistryImportDlg.h"
#include "preview/EditorsFromMainWindow.h"
#include "resources/dialogs/MainWindowTemplates.h"
#include "resources/dialogs/MidweekEditorTemplates.h"
#include "resources/dialogs/MidweekImportTemplates.h"
#include "support/TestDates.h"
#include "ui/MessageRouting.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QLocale>
#include <QMenuBar>
#include <QTest>
#include <QTimer>

namespace midweek_import_from_menu_test {

using test_support::Day;

class MidweekImportFromMenuTest : public EditorsFromMainWindowTest
{
protected:
    MidweekImportFromMenuTest() { SetUserDateLocale(QLocale(QStringLiteral("en_US"))); }
    ~MidweekImportFromMenuTest() override
    {
        CChristianLifeMinistryEditorDlg::SetImportCsvPrompt(nullptr);
        CChristianLifeMinistryEditorDlg::SetImportLogViewer(nullptr);
        SetUserDateLocale(m_locale);
    }

    // File > Import, "CSV — Midweek Meetings" clicked and the dialog's Import button, as it comes
    // up; the file box answers with the file.
    void ImportFromTheMenu(CChristianLifeMinistryEditorDlg& editor, const QByteArray& csv)
    {
        const QString path = m_env.Root() + QStringLiteral("/list%1.csv").arg(++m_files);
        ASSERT_TRUE(ServicesTestEnvironment::WriteBytes(path, csv));
        CChristianLifeMinistryEditorDlg::SetImportCsvPrompt([path](QWidget*, CString& chosen) {
            chosen = CString(path);
            return IDOK;
        });
        QAction* import = nullptr;
        for (QAction* action : editor.GetMenu()->findChildren<QAction*>())
            if (GetCommandId(action) == 35417)
                import = action;
        ASSERT_NE(import, nullptr);
        ASSERT_TRUE(import->isEnabled());
        bool answered = false;
        QTimer poll;
        poll.setInterval(50);
        QObject::connect(&poll, &QTimer::timeout, [&] {
            auto* dialog = dynamic_cast<CChristianLifeMinistryImportDlg*>(QApplication::activeModalWidget());
            if (dialog == nullptr || !dialog->isVisible())
                return;
            poll.stop();
            answered = true;
            auto* source = qobject_cast<QAbstractButton*>(dialog->GetDlgItem(IDC_MWI_CSV_MIDWEEK));
            auto* ok = qobject_cast<QAbstractButton*>(dialog->GetDlgItem(IDOK));
            if (source == nullptr || ok == nullptr) {
                dialog->EndDialog(IDCANCEL);
                return;
            }
            // On the round mark, where the button takes a click whatever its width.
            QTest::mouseClick(source, Qt::LeftButton, {}, QPoint(6, source->height() / 2));
            QTest::mouseClick(ok, Qt::LeftButton);
        });
        poll.start();
        import->trigger();
        poll.stop();
        ASSERT_TRUE(answered) << "the import dialog never came up";
    }

    QString FormText(CChristianLifeMinistryEditorDlg& editor, int id)
    {
        auto* combo = qobject_cast<QComboBox*>(editor.GetDlgItem(id));
        return combo ? combo->currentText() : QStringLiteral("<no control>");
    }

    QLocale m_locale = GetUserDateLocale();
    int m_files = 0;
};

TEST_F(MidweekImportFromMenuTest, ASecondListClearsWhatItLeavesOutOfItsWeeksAndSaysImportedAfterItsLog)
{
    ASSERT_TRUE(MainWindow().GetCalendar()->SetSelRange(Day(2027, 1, 4), Day(2027, 1, 17)));
    QStringList told;  // the log and the messages, in the order the user meets them
    CChristianLifeMinistryEditorDlg::SetImportLogViewer([&](const CString& log) { told << log.ToQString(); });
    OpenFromTheMainWindow<CChristianLifeMinistryEditorDlg>(IDC_MAIN_CREATE_MEETING, [&](CChristianLifeMinistryEditorDlg& editor) {
        ASSERT_EQ(editor.GetSchedule().GetWeekCount(), 2);
        CChristianLifeMinistryEntry* week = editor.GetSchedule().GetWeek(0);
        ASSERT_NE(week, nullptr);
        ASSERT_EQ(week->WeekDate.ToQDate().weekNumber(), 1);

        m_boxes.clear();
        ImportFromTheMenu(editor, "Date,Name,Kind,Unused,Class\n"
                                  "01/07/2027,Brown Al,Chairman,,\n"
                                  "01/07/2027,Smith,ClosingPrayer,,\n"
                                  "01/07/2027,Kid One,BibleReading,,2\n");
        told << m_boxes;
        EXPECT_EQ(told, QStringList{QStringLiteral("Imported!")});
        EXPECT_EQ(week->GetChairman(), CString(u"Brown Al"));
        EXPECT_EQ(week->GetPrayerClose(), CString(u"Smith"));
        EXPECT_EQ(week->Students[1].GetAt(0), CString(u"Kid One"));
        EXPECT_TRUE(week->AuxClass1);
        EXPECT_EQ(FormText(editor, IDC_MWE_CHAIRMAN), QStringLiteral("Brown Al"));
        EXPECT_EQ(FormText(editor, IDC_MWE_CLASSES), QStringLiteral("1"));

        told.clear();
        m_boxes.clear();
        editor.SetModified(false);
        ImportFromTheMenu(editor, "Date,Name,Kind,Unused,Class\n"
                                  "01/07/2027,Jones,OpeningPrayer,,1\n"
                                  "01/08/2027,bad line,Chairman,1\n");  // line 3 of the file
        told << m_boxes;
        ASSERT_EQ(told.size(), 2) << told.join(u'|').toStdString();
        EXPECT_TRUE(told[0].startsWith(QStringLiteral("ERROR: #3 "))) << told[0].toStdString();
        EXPECT_EQ(told[1], QStringLiteral("Imported!"));
        // The week the file mentions is what the file says of it, for every ticked role.
        EXPECT_EQ(week->GetPrayerOpen(), CString(u"Jones"));
        EXPECT_TRUE(week->GetChairman().IsEmpty());
        EXPECT_TRUE(week->GetPrayerClose().IsEmpty());
        EXPECT_FALSE(week->AuxClass1) << "no line of the second class";
        EXPECT_EQ(week->Students[1].GetAt(0), CString(u"Kid One")) << "no class named, no student changed";
        EXPECT_TRUE(editor.GetModifiedState().m_bModified);
        EXPECT_EQ(FormText(editor, IDC_MWE_CHAIRMAN), QString());
        EXPECT_EQ(FormText(editor, IDC_MWE_PRAYER_OPEN), QStringLiteral("Jones"));
        EXPECT_EQ(FormText(editor, IDC_MWE_CLASSES), QStringLiteral("0"));
        editor.SetModified(false);
    });
}

}  // namespace midweek_import_from_menu_test
