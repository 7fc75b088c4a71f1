/*
 * Lets the user pick a backup archive, either a row of a grid filled from the backup log or a file
 * from the open-file prompt, and ends with IDOK once a path is stored. The constructor binds the
 * buttons to their handlers; OnInitDialog then finds the controls, fills the grid and sets the row
 * buttons. Restore and Open Location both take their path from the focused row through
 * FocusRowPath.
 */
#include "app/RestoreSettingsDlg.h"

#include "app/core/BackupRules.h"
#include "platform/afx/Exceptions.h"
#include "platform/afx/MessageBox.h"
#include "resources/dialogs/BackupUpdateTemplates.h"
#include "services/ProcessRunner.h"
#include "ui/FileDialogs.h"
#include "ui/GridCtrl.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QFileInfo>
#include <QHeaderView>
#include <QPushButton>
#include <QUrl>

namespace {

// While this is empty, OnBrowse shows the real prompt. It is one variable for the process, so a
// replacement holds for later dialogs too.
std::function<int(QWidget*, CString&)> g_restoreFilePrompt;

// The desktop's file manager with the file selected where it offers that; else its folder.
void ShowFileInFolder(const QString& path)
{
    QDBusMessage call = QDBusMessage::createMethodCall(QStringLiteral("org.freedesktop.FileManager1"),
                                                       QStringLiteral("/org/freedesktop/FileManager1"),
                                                       QStringLiteral("org.freedesktop.FileManager1"),
                                                       QStringLiteral("ShowItems"));
    call << QStringList{QUrl::fromLocalFile(path).toString()} << QString();
    QDBusConnection bus = QDBusConnection::sessionBus();
    // Waits at most 3 seconds for the answer. An error reply, a timeout or a missing session bus
    // falls through to opening the folder.
    if (bus.isConnected() && bus.call(call, QDBus::Block, 3000).type() == QDBusMessage::ReplyMessage)
        return;
    try {
        OpenWithShell(CString(QFileInfo(path).absolutePath()));
    } catch (const CUserException&) {
        // Already reported.
    }
}

}  // namespace

void CRestoreSettingsDlg::SetFilePrompt(std::function<int(QWidget*, CString&)> prompt)
{
    g_restoreFilePrompt = std::move(prompt);
}

CRestoreSettingsDlg::CRestoreSettingsDlg(QWidget* parent)
    : CResizingDialog(u"RestoreSettings", RestoreSettingsDialogTemplate(), parent)
{
    SetHelpTopic(u"hlvn-restore-settings.html");
    m_messageMap.OnCommand(IDC_RESTORE_BROWSE, [this] { OnBrowse(); });
    m_messageMap.OnCommand(IDC_RESTORE_RESTORE, [this] { OnRestore(); });
    m_messageMap.OnCommand(IDC_RESTORE_OPEN_LOCATION, [this] { OnOpenFileLocation(); });
    m_messageMap.OnCommand(IDC_RESTORE_HELP, [this] { OnHelp(); });
}

CRestoreSettingsDlg::~CRestoreSettingsDlg() = default;

QWidget* CRestoreSettingsDlg::CreateControl(const DialogControlTemplate& control, QWidget* parent)
{
    // The grid's place in the template gets a CGridCtrl, which OnInitDialog later finds by the
    // same id and type.
    if (control.id == IDC_RESTORE_GRID) {
        auto* grid = new CGridCtrl(parent);
        return grid;
    }
    return CResizingDialog::CreateControl(control, parent);
}

BOOL CRestoreSettingsDlg::OnInitDialog()
{
    CResizingDialog::OnInitDialog();
    m_pRestore = GetDlgItemAs<QPushButton>(IDC_RESTORE_RESTORE);
    m_pOpenLocation = GetDlgItemAs<QPushButton>(IDC_RESTORE_OPEN_LOCATION);
    m_pGrid = GetDlgItemAs<CGridCtrl>(IDC_RESTORE_GRID);
    if (m_pGrid) {
        m_pGrid->SetColumnCount(2);
        m_pGrid->SetFixedRowCount(0);
        m_pGrid->SetFixedColumnCount(0);
        m_pGrid->SetEditable(false);
        m_pGrid->setShowGrid(true);
        m_pGrid->setGridStyle(Qt::SolidLine);
        m_pGrid->SetHorizontalLinesOnly(true);
        m_pGrid->setSelectionBehavior(QAbstractItemView::SelectRows);
        m_pGrid->setSelectionMode(QAbstractItemView::SingleSelection);
        m_pGrid->horizontalHeader()->hide();
        m_pGrid->verticalHeader()->hide();
        connect(m_pGrid, &QAbstractItemView::clicked, this, [this] { OnGridClick(); });
    }
    // A failed read is reported and the dialog still opens, so Browse stays usable with an empty
    // grid.
    try {
        FillBackupList();
    } catch (const CException& error) {
        error.ReportError();
    }
    EnableRowButtons();
    return TRUE;
}

void CRestoreSettingsDlg::FillBackupList()
{
    if (!m_pGrid)
        return;
    // Emptied before the log is read, so that an exception leaves no rows of an earlier fill
    // behind.
    m_pGrid->SetRowCount(0);
    const std::vector<BackupLogRow> rows = ReadBackupLogRows(GetBackupLogPath());
    m_pGrid->SetRowCount(static_cast<int>(rows.size()));
    for (int i = 0; i < static_cast<int>(rows.size()); ++i) {
        m_pGrid->SetItemText(i, 0, rows[static_cast<std::size_t>(i)].when);
        m_pGrid->SetItemText(i, 1, rows[static_cast<std::size_t>(i)].path);
    }
    m_pGrid->resizeColumnToContents(0);
    StretchLastColumn();
}

void CRestoreSettingsDlg::StretchLastColumn()
{
    if (m_pGrid)
        m_pGrid->horizontalHeader()->setStretchLastSection(true);
}

void CRestoreSettingsDlg::OnSize(UINT type, int cx, int cy)
{
    CResizingDialog::OnSize(type, cx, cy);
    // Does nothing before OnInitDialog has set m_pGrid.
    StretchLastColumn();
}

void CRestoreSettingsDlg::EnableRowButtons()
{
    // Both buttons act on the focused cell's row, so they follow the focus, not the selection.
    const bool focus = m_pGrid && m_pGrid->GetFocusCell().IsValid();
    if (m_pRestore)
        m_pRestore->setEnabled(focus);
    if (m_pOpenLocation)
        m_pOpenLocation->setEnabled(focus);
}

void CRestoreSettingsDlg::OnGridClick()
{
    EnableRowButtons();
}

CString CRestoreSettingsDlg::FocusRowPath() const
{
    if (!m_pGrid)
        return CString();
    const CCellID cell = m_pGrid->GetFocusCell();
    // The grid has no heading row, so row 0 is the first backup: with 3 backups rows 0 to 2 pass,
    // while -1 or 3 gives an empty path.
    if (cell.row < 0 || cell.row >= m_pGrid->GetRowCount() || m_pGrid->GetColumnCount() < 2)
        return CString();
    return m_pGrid->GetItemText(cell.row, 1);
}

void CRestoreSettingsDlg::OnBrowse()
{
    // The prompt works on a copy that starts from the last choice; a cancel leaves the member as
    // it was and the dialog open.
    CString path = m_strChosenPath;
    const int result = g_restoreFilePrompt ? g_restoreFilePrompt(this, path) : PromptForOpenFileName(this, 29, 28, u"ZIP", path);
    if (result != IDOK)
        return;
    m_strChosenPath = path;
    EndDialog(IDOK);
}

void CRestoreSettingsDlg::OnRestore()
{
    if (AfxMessageBox(LoadText(98).ToQString(), MB_YESNO | MB_ICONQUESTION) != IDYES)
        return;
    m_strChosenPath = FocusRowPath();
    EndDialog(IDOK);
}

void CRestoreSettingsDlg::OnOpenFileLocation()
{
    const CString path = FocusRowPath();
    // The log can name a backup that has since been moved or deleted; then nothing opens.
    if (!path.IsEmpty() && QFileInfo(path.ToQString()).isFile())
        ShowFileInFolder(path.ToQString());
}
