/*
 * Asks for a date range in one dialog and for the files and choices of an import in the other. The
 * range dialog passes its dates through DoDataExchange and, after a change, moves the other date
 * along so that the range cannot run backwards. The import dialog keeps its state in m_options:
 * ReadControls fills it, WriteControls shows it and UpdateControls greys what cannot be used yet.
 * UpdateControls judges by m_options alone, so after a change ReadControls has to run before it.
 */
#include "databases/PublisherImportDialogs.h"

#include "platform/afx/MessageBox.h"
#include "resources/dialogs/PublisherDatabaseTemplates.h"
#include "services/Languages.h"
#include "ui/DarkModeDateTimeCtrl.h"
#include "ui/DarkModeEditBrowseCtrl.h"
#include "ui/MessageRouting.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDateTimeEdit>
#include <QFileInfo>
#include <QLabel>
#include <QListWidget>
#include <QStyle>

namespace {

// Drops the time so that comparisons go by day: 10 May 14:00 and 10 May 09:00 both become 10 May
// 00:00 and count as equal. An invalid date has no usable parts and is passed on as it is.
COleDateTime RangeMidnight(const COleDateTime& date)
{
    if (date.GetStatus() != COleDateTime::valid)
        return date;
    return COleDateTime(date.GetYear(), date.GetMonth(), date.GetDay(), 0, 0, 0);
}

}  // namespace

CBroDateRangeDlg::CBroDateRangeDlg(QWidget* parent)
    : CDarkModeDialogEx(BroDateRangeDialogTemplate(), parent),
      m_dtStart(COleDateTime::GetCurrentTime()),
      m_dtEnd(COleDateTime::GetCurrentTime())
{
    SetHelpTopic(u"hlvn-options-publishers-db.html#PUBLISHER_AVAILABILITY");
}

BOOL CBroDateRangeDlg::OnInitDialog()
{
    CDarkModeDialogEx::OnInitDialog();
    UpdateData(FALSE);
    // Connected only after UpdateData has filled the pickers, so the first fill does not run
    // OnDateChanged.
    for (int id : {IDC_BRODR_START, IDC_BRODR_END}) {
        if (auto* picker = GetDlgItemAs<QDateTimeEdit>(id))
            connect(picker, &QDateTimeEdit::dateChanged, this, [this, id] { OnDateChanged(id == IDC_BRODR_START); });
    }
    return TRUE;
}

void CBroDateRangeDlg::DoDataExchange(CDataExchange* pDX)
{
    for (auto [id, value] : {std::pair{IDC_BRODR_START, &m_dtStart}, std::pair{IDC_BRODR_END, &m_dtEnd}}) {
        // The dynamic_cast gives null for a missing control or one of another class; that date is
        // then left as it was.
        auto* picker = dynamic_cast<DarkModeTools::CDarkModeDateTimeCtrl*>(pDX->PrepareCtrl(id));
        if (!picker)
            continue;
        if (pDX->m_bSaveAndValidate)
            picker->GetTime(*value);
        else
            picker->SetTime(*value);
    }
    int notAvailable = m_bNotAvailable ? 1 : 0;
    DDX_Check(pDX, IDC_BRODR_NOT_AVAILABLE, notAvailable);
    m_bNotAvailable = notAvailable != 0;
}

// Keeps the start on or before the end by moving the date the user did not touch. With 1 to 8 May,
// setting the start to 12 May makes the end 12 May too; setting the end to an earlier day pulls
// the start back. While either date is invalid nothing is moved.
void CBroDateRangeDlg::OnDateChanged(bool startChanged)
{
    UpdateData(TRUE);
    const bool valid = m_dtStart.GetStatus() == COleDateTime::valid && m_dtEnd.GetStatus() == COleDateTime::valid;
    if (!valid || RangeMidnight(m_dtEnd) >= RangeMidnight(m_dtStart))
        return;
    if (startChanged)
        m_dtEnd = m_dtStart;
    else
        m_dtStart = m_dtEnd;
    // Writing the dates back changes a picker; without the blockers that would enter this handler
    // again.
    const QSignalBlocker a(GetDlgItem(IDC_BRODR_START));
    const QSignalBlocker b(GetDlgItem(IDC_BRODR_END));
    UpdateData(FALSE);
}

void CBroDateRangeDlg::GetRange(COleDateTime& start, COleDateTime& end, int& notAvailable) const
{
    start = RangeMidnight(m_dtStart);
    end = RangeMidnight(m_dtEnd);
    notAvailable = m_bNotAvailable ? 1 : 0;
}

CImportFromCLMExplorerDlg::CImportFromCLMExplorerDlg(QWidget* parent)
    : CDarkModeDialogEx(ImportFromClmExplorerDialogTemplate(), parent)
{
    SetHelpTopic(u"hlvn-publishers-db-import-clm.html");
    CMessageMap& map = m_messageMap;
    map.OnCommand(IDC_CLM_HELP, [this] { OnHelp(); });
    // Each keystroke in a path tests the files again, so the dialog opens up as soon as the typed
    // path names an existing file.
    for (int id : {IDC_CLM_STUDENTS, IDC_CLM_CALENDAR})
        map.OnControl(EN_CHANGE, static_cast<UINT>(id), [this] {
            ReadControls();
            UpdateControls();
        });
    map.OnCommand(IDC_CLM_IMPORT_CALENDAR, [this] {
        ReadControls();
        UpdateControls();
        // Importing the calendar always replaces the publishers.
        if (m_options.importCalendar) {
            // 0 stands for the Yes button. UpdateControls greys No while the calendar is ticked,
            // so the user cannot undo this choice until the tick is removed.
            m_options.removeExisting = 0;
            WriteControls();
        }
    });
}

BOOL CImportFromCLMExplorerDlg::OnInitDialog()
{
    CDarkModeDialogEx::OnInitDialog();
    for (int id : {IDC_CLM_STUDENTS, IDC_CLM_CALENDAR}) {
        if (auto* edit = GetDlgItemAs<DarkModeTools::CDarkModeEditBrowseCtrl>(id))
            edit->EnableFileBrowseButton(CString(u"CSV"), CString(u"*.CSV|*.CSV||"));
    }
    if (auto* list = GetDlgItemAs<QListWidget>(IDC_CLM_LANGUAGE)) {
        // The languages the tools program reads CLM Explorer's files in; the list sorts them.
        static constexpr int kClmExplorerLanguages[] = {17, 50, 19, 20, 10, 12, 7,  0,  11, 1,  16, 40, 3, 4,
                                                        6,  37, 25, 14, 5,  26, 2,  23, 8,  15, 22, 13, 33};
        for (const int language : kClmExplorerLanguages) {
            auto* item = new QListWidgetItem(QString::fromUtf16(LanguageNames[language]), list);
            // The list sorts by name, so a row number says nothing about the language; the index
            // into LanguageNames travels with the item and OnOK reads it from there.
            item->setData(Qt::UserRole, language);
        }
        // Nothing is preselected, which makes the user choose; OnOK refuses to go on without a
        // language.
        list->setCurrentRow(-1);
    }
    if (auto* icon = GetDlgItemAs<QLabel>(IDC_CLM_WARNING)) {
        const int size = QApplication::style()->pixelMetric(QStyle::PM_MessageBoxIconSize) / 2;
        icon->setPixmap(QApplication::style()->standardIcon(QStyle::SP_MessageBoxWarning).pixmap(size, size));
    }
    WriteControls();
    UpdateControls();
    return TRUE;
}

// Turns the radio buttons into numbers by their distance from the first id, so the three notes
// buttons need consecutive ids. No button gives -1, the first 0 and the last 2. For the existing
// publishers anything but Yes gives 1, so an unset pair means they are kept.
void CImportFromCLMExplorerDlg::ReadControls()
{
    m_options.studentsCsv = GetDlgItemText(IDC_CLM_STUDENTS);
    m_options.calendarCsv = GetDlgItemText(IDC_CLM_CALENDAR);
    m_options.importCalendar = IsDlgButtonChecked(IDC_CLM_IMPORT_CALENDAR) != 0;
    const int notes = GetCheckedRadioButton(IDC_CLM_NOTES_EMAIL, IDC_CLM_NOTES_REMARKS);
    m_options.notesField = notes == 0 ? -1 : notes - IDC_CLM_NOTES_EMAIL;
    const int remove = GetCheckedRadioButton(IDC_CLM_REMOVE_YES, IDC_CLM_REMOVE_NO);
    m_options.removeExisting = remove == IDC_CLM_REMOVE_YES ? 0 : 1;
}

void CImportFromCLMExplorerDlg::WriteControls()
{
    // Without the blockers, setting the first path would run the change handler, whose
    // ReadControls would replace calendarCsv with the old text of the second box before it is
    // written here.
    const QSignalBlocker a(GetDlgItem(IDC_CLM_STUDENTS));
    const QSignalBlocker b(GetDlgItem(IDC_CLM_CALENDAR));
    SetDlgItemText(IDC_CLM_STUDENTS, m_options.studentsCsv);
    SetDlgItemText(IDC_CLM_CALENDAR, m_options.calendarCsv);
    CheckDlgButton(IDC_CLM_IMPORT_CALENDAR, m_options.importCalendar ? BST_CHECKED : BST_UNCHECKED);
    if (m_options.notesField >= 0 && m_options.notesField <= 2)
        CheckRadioButton(IDC_CLM_NOTES_EMAIL, IDC_CLM_NOTES_REMARKS, IDC_CLM_NOTES_EMAIL + m_options.notesField);
    CheckRadioButton(IDC_CLM_REMOVE_YES, IDC_CLM_REMOVE_NO,
                     m_options.removeExisting == 0 ? IDC_CLM_REMOVE_YES : IDC_CLM_REMOVE_NO);
}

// Opens the dialog in stages: an existing students file enables the calendar tick, the tick
// enables the calendar path, and the remaining choices and OK wait for every file needed. With the
// tick set and no calendar file, only the calendar controls are usable. An empty path is ruled out
// before the disk is asked.
void CImportFromCLMExplorerDlg::UpdateControls()
{
    const bool students = !m_options.studentsCsv.IsEmpty() && QFileInfo(m_options.studentsCsv.ToQString()).isFile();
    const bool calendar = m_options.importCalendar;
    const bool ready =
        students && (!calendar || (!m_options.calendarCsv.IsEmpty() && QFileInfo(m_options.calendarCsv.ToQString()).isFile()));
    GetDlgItem(IDC_CLM_IMPORT_CALENDAR)->setEnabled(students);
    GetDlgItem(IDC_CLM_CALENDAR)->setEnabled(students && calendar);
    GetDlgItem(IDC_CLM_REMOVE_GROUP)->setEnabled(ready);
    GetDlgItem(IDC_CLM_REMOVE_YES)->setEnabled(ready);
    GetDlgItem(IDC_CLM_REMOVE_NO)->setEnabled(ready && !calendar);
    for (int id : {IDC_CLM_OTHER_GROUP, IDC_CLM_LANGUAGE_LABEL, IDC_CLM_NOTES_LABEL, IDC_CLM_LANGUAGE,
                   IDC_CLM_NOTES_EMAIL, IDC_CLM_NOTES_PHONE, IDC_CLM_NOTES_REMARKS, static_cast<int>(IDOK)})
        GetDlgItem(id)->setEnabled(ready);
}

void CImportFromCLMExplorerDlg::OnOK()
{
    ReadControls();
    auto* list = GetDlgItemAs<QListWidget>(IDC_CLM_LANGUAGE);
    QListWidgetItem* language = list ? list->currentItem() : nullptr;
    // A list can have a current item that is not selected, for instance after it gets the focus;
    // that does not count as a choice.
    if (!language || !language->isSelected()) {
        AfxMessageBox(LoadText(4115).ToQString(), MB_ICONINFORMATION);
        return;
    }
    if (m_options.notesField < 0) {
        AfxMessageBox(LoadText(4116).ToQString(), MB_ICONINFORMATION);
        return;
    }
    m_options.language = language->data(Qt::UserRole).toInt();
    CDarkModeDialogEx::OnOK();
}
