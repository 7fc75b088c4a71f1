// File > Import of the duty rota editor: reached from its menu, each source fills the ticked row
// through the dialog's mapping, the grid shows it and the rota counts as changed; the dialog over
// the editor reads well in both looks.
#include "rota/editor/CreateReportDlg.h"

#include "midweek/import/ChristianLifeMinistryImportDlg.h"
#include "rota/editor/core/CellCommands.h"
#include "rota/editor/core/RotaHistory.h"
#include "services/DataFolders.h"
#include "services/ProcessRunner.h"
#include "services/ServicesTestSupport.h"
#include "services/WeekHelpers.h"
#include "support/TestDates.h"
#include "ui/GridCtrl.h"
#include "ui/LookChecks.h"
#include "ui/MessageRouting.h"
#include "ui/UiTestSupport.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QDir>

namespace duty_import_command_test {

using namespace look_checks;

using test_support::Day;

// Drives the import command of a January 2025 rota editor, with a runner standing in for the modal
// import dialog. The constructor builds the editor, picks one midweek row and one visible column
// as the target and clears the modified mark. Each test then installs a runner, triggers the menu
// action and looks at the rota, the grid or a picture of the dialog. The runner is a static hook,
// so the destructor takes it back. Log text lands in m_logs, which gathers over a whole test.
class DutyImportCommandTest : public ::testing::Test
{
protected:
    DutyImportCommandTest()
    {
        // A history source is written into this folder, so it must exist before a test runs.
        QDir().mkpath(GetAppDataFolder().ToQString());
        ProcessRunnerUi ui;
        // Captures the fixture, which is why the destructor puts an empty UI back.
        ui.showLogText = [this](QObject*, const CString& text) { m_logs << text.ToQString(); };
        SetProcessRunnerUi(ui);
        m_editor = std::make_unique<CCreateReportDlg>();
        m_editor->SetDateRange(Day(2025, 1, 1), Day(2025, 1, 31));
        m_editor->Create();
        CDutyRota& rota = m_editor->GetRota();
        // Data rows start at 1. The search stops at the first midweek row; m_row stays -1 when
        // there is none, which the import test asserts against.
        for (int r = 1; r < rota.GetDataRowEnd() && m_row < 0; ++r)
            if (rota.GetRowKind(r) == RowMidweekMeeting)
                m_row = r;
        for (int c = 1; c < rota.GetColumnCount() && m_col < 0; ++c)
            if (!rota.IsColumnHidden(c))
                m_col = c;
        // The target column gets state 0 in each data row, so that no flag set while the rota was
        // built takes part in the result.
        for (int r = 1; r < rota.GetDataRowEnd(); ++r)
            rota.SetItemState(r, m_col, 0);
        rota.ClearModified();
    }
    ~DutyImportCommandTest() override
    {
        CCreateReportDlg::SetImportDialogRunner(nullptr);
        m_editor.reset();
        SetProcessRunnerUi({});
    }

    // Finds the action by its command id rather than its caption; null when no action carries that
    // id.
    QAction* ImportCommand() const
    {
        for (QAction* action : m_editor->findChildren<QAction*>())
            if (GetCommandId(action) == 35417)
                return action;
        return nullptr;
    }
    QString RowDate(const char16_t* format) const { return m_editor->GetRota().GetRowDate(m_row).Format(format).ToQString(); }

    // Declared first, so it is set up before the constructor asks for the data folder and torn
    // down after the other members.
    ServicesTestEnvironment m_env;
    std::unique_ptr<CCreateReportDlg> m_editor;
    int m_row = -1;
    int m_col = -1;
    QStringList m_logs;
};

TEST_F(DutyImportCommandTest, EverySourceFillsTheTickedRowFromTheMenu)
{
    ASSERT_GT(m_row, 0);
    ASSERT_GT(m_col, 0);
    CDutyRota& rota = m_editor->GetRota();
    DutyReference reference;
    // The history entry names its duty by index and index type, so the column's own reference is
    // needed to write a matching one.
    ASSERT_TRUE(GetDutyReference(rota, m_col, reference));
    const QString data = GetAppDataFolder().ToQString();
    const QString csv = m_env.Root() + QStringLiteral("/duties.csv");
    const QString column = QString::number(m_col);
    struct Case
    {
        int mode;
        QString file;
        QByteArray bytes;
        QString mapping;
        const char16_t* name;
    };
    const Case cases[] = {
        {kImportMeetingEditor, GetAssignHistoryPath().ToQString(),
         QStringLiteral("<AssignmentHistory><%1><Chairman>Midweek Chairman</Chairman></%1></AssignmentHistory>")
             .arg(DateToWeekKey(GetMondayOfWeek(rota.GetRowDate(m_row))).ToQString()).toUtf8(),
         QStringLiteral(R"({"FieldMapping": [{"ColumnIndex": %1, "Include": true, "LinksToIndex": 3}]})").arg(column),
         u"Midweek Chairman"},
        {kImportAssignmentsEditor, data + QStringLiteral("DutyAssignHistory.XML"),
         QStringLiteral("<DutyAssignmentHistory><DutyAssignments><DutyAssignmentEntry Date=\"%1\"><Assignment Index=\"%2\" "
                        "IndexType=\"%3\">From History</Assignment></DutyAssignmentEntry></DutyAssignments></DutyAssignmentHistory>")
             .arg(RowDate(u"%Y-%m-%d")).arg(reference.index).arg(QLatin1String(DutyReferenceTypeName(reference.indexType)))
             .toUtf8(),
         QStringLiteral(R"({"FieldMapping": [{"ColumnIndex": %1, "Include": true}]})").arg(column), u"From History"},
        {kImportCsvDuties, csv,
         QStringLiteral("Date,Type,Person\n%1,snd,By Person\nnot a date,snd,X\n").arg(RowDate(u"%Y-%m-%d")).toUtf8(),
         QStringLiteral(R"({"FieldMapping": [{"ColumnIndex": %1, "Include": true, "LinksToType": "snd"}]})").arg(column),
         u"By Person"},
        {kImportCsv, csv, QStringLiteral("Sound,Date\nBy Column,%1\n").arg(RowDate(u"%Y-%m-%d")).toUtf8(),
         QStringLiteral(R"({"FieldMapping": [{"ColumnIndex": %1, "Include": true, "LinksTo": "Sound"}]})").arg(column),
         u"By Column"},
    };
    ASSERT_NE(ImportCommand(), nullptr);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mode);
        // Both CSV cases share one path, so the file is written just before its case runs.
        ASSERT_TRUE(ServicesTestEnvironment::WriteBytes(c.file, c.bytes));
        // The runner returns a value, so it cannot use the ASSERT macros; after a failed EXPECT
        // the import still goes on.
        CCreateReportDlg::SetImportDialogRunner([&](CChristianLifeMinistryImportDlg& dialog) -> INT_PTR {
            EXPECT_FALSE(dialog.m_bFromMidweekEditor);
            EXPECT_EQ(dialog.m_mapDutyColumns, BuildColumnHeadingMap(rota));
            EXPECT_EQ(dialog.m_arrWeekLabels.size(), static_cast<size_t>(rota.GetDataRowEnd() - 1));
            EXPECT_EQ(dialog.m_arrWeekMonths.front(), 1);
            dialog.m_nImportMode = c.mode;
            dialog.m_arrWeekChecked.assign(dialog.m_arrWeekLabels.size(), false);
            // Labels count from 0 and data rows from 1, so row 3 is label 2.
            dialog.m_arrWeekChecked[static_cast<size_t>(m_row - 1)] = true;
            dialog.m_strCsvFile = CString(csv);
            EXPECT_TRUE(ParseFieldMapping(c.mapping.toUtf8(), dialog.m_jsonFieldMapping));
            return IDOK;
        });
        // A marker in the unticked row below shows whether the import strays. It is written before
        // ClearModified, so the modified mark checked afterwards comes from the import.
        rota.SetItemText(m_row + 1, m_col, u"Other row");
        rota.ClearModified();
        ImportCommand()->trigger();
        QCoreApplication::processEvents();
        EXPECT_EQ(rota.GetItemText(m_row, m_col), CString(c.name));
        EXPECT_EQ(m_editor->GetGrid()->GetItemText(m_row, m_col), CString(c.name));
        EXPECT_EQ(rota.GetItemText(m_row + 1, m_col), u"Other row") << "not ticked";
        EXPECT_TRUE(rota.IsModified());
    }
    // The CSV line without a date was reported by its line in the file.
    EXPECT_EQ(m_logs, QStringList{QStringLiteral("ERROR: #3 Unable to parse the [Date] field.\r\n")});

    // Cancelled: nothing changes.
    CCreateReportDlg::SetImportDialogRunner([](CChristianLifeMinistryImportDlg&) -> INT_PTR { return IDCANCEL; });
    rota.ClearModified();
    ImportCommand()->trigger();
    QCoreApplication::processEvents();
    EXPECT_FALSE(rota.IsModified());
}

TEST_F(DutyImportCommandTest, TheDialogOverTheEditorReadsWellInBothLooks)
{
    for (const bool dark : {false, true}) {
        SCOPED_TRACE(dark ? "dark" : "light");
        ScopedUiLook look(dark);
        // These outlive the dialog, which is gone when they are checked; an image still null means
        // that no picture was taken.
        QImage image;
        QStringList clipped;
        CCreateReportDlg::SetImportDialogRunner([&](CChristianLifeMinistryImportDlg& dialog) -> INT_PTR {
            EXPECT_TRUE(dialog.Create());
            dialog.show();
            QCoreApplication::processEvents();
            clipped = ClippedTexts(&dialog);
            image = GrabImage(&dialog);
            dialog.DestroyWindow();
            // Cancel ends the command without an import, as this test is about the look.
            return IDCANCEL;
        });
        m_editor->show();
        ImportCommand()->trigger();
        QCoreApplication::processEvents();
        ASSERT_FALSE(image.isNull());
        image.save(QDir::temp().filePath(dark ? QStringLiteral("duty-import-dark.png") : QStringLiteral("duty-import-light.png")));
        EXPECT_TRUE(clipped.isEmpty()) << clipped.join(u'|').toStdString();
        EXPECT_TRUE(PaintsLook(image, dark));
        m_editor->hide();
    }
}

}  // namespace duty_import_command_test
