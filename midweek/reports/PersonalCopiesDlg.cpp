/*
 * Runs the dialog that picks publishers and a print style for personal copies, and can copy
 * further style files into the data folder. The caller fills the publisher and assigned-name maps
 * first, since OnInitDialog builds the name list from them. The group buttons and the list drive
 * each other: a button selects matching names, and a changed selection may move the button. After
 * OnOK the caller finds the chosen names and the style in the public members, and the style is
 * also remembered in the profile.
 */
#include "midweek/reports/PersonalCopiesDlg.h"

#include "midweek/reports/core/SlipDialogRules.h"
#include "platform/com/ComError.h"
#include "platform/afx/AtomicFile.h"
#include "platform/afx/Exceptions.h"
#include "platform/afx/MessageBox.h"
#include "preview/BaseEditor.h"
#include "preview/core/PreviewStrings.h"
#include "preview/core/TemplateInstall.h"
#include "resources/dialogs/MidweekReportTemplates.h"
#include "services/DataFolders.h"
#include "services/FileDialogFolders.h"
#include "services/HalvornApp.h"
#include "ui/FileDialogs.h"
#include "ui/MenuBitmaps.h"
#include "ui/MessageBoxes.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QFile>
#include <QFileInfo>
#include <QListWidget>

#include <cerrno>

namespace {

constexpr UINT IDS_INSTALLING_TEMPLATES = 750;
const char16_t* const kDefaultStyle = u"Workbook-S-140-Personal";

// A function-local static is built on first use, so the hook can be set at any time. The one
// prompt is shared by all dialogs of this class.
CChristianLifeMinistryPersonalCopiesDlg::FilesPrompt& FilesPromptHook()
{
    static CChristianLifeMinistryPersonalCopiesDlg::FilesPrompt prompt;
    return prompt;
}

}  // namespace

// Setting an empty prompt brings back the real file dialog, because OnInstall tests the hook
// before calling it.
void CChristianLifeMinistryPersonalCopiesDlg::SetInstallFilesPrompt(FilesPrompt prompt)
{
    FilesPromptHook() = std::move(prompt);
}

CChristianLifeMinistryPersonalCopiesDlg::CChristianLifeMinistryPersonalCopiesDlg(QWidget* parent)
    : CDarkModeDialogEx(IDD_PERSONAL_COPIES, parent)
{
    SetHelpTopic(CString(u"mwb-editor-print-personal-copies.html"));
    CMessageMap& map = m_messageMap;
    for (UINT id : {IDC_PC_DISPLAY_ALL, IDC_PC_DISPLAY_BROTHERS, IDC_PC_DISPLAY_SISTERS, IDC_PC_LIMIT})
        map.OnCommand(id, [this] { OnRefill(); });
    // The second number is the position in DoDataExchange's kSelectIds. Position 4, the custom
    // choice, is left out because it selects no names of its own; its handler below just reads the
    // controls.
    const std::pair<int, int> groups[] = {{IDC_PC_SELECT_ALL, 0}, {IDC_PC_SELECT_ELDERS, 1},
                                          {IDC_PC_SELECT_MS, 2}, {IDC_PC_SELECT_APPOINTED, 3},
                                          {IDC_PC_SELECT_NONE, 5}};
    // The init-capture copies the number into the handler; C++17 does not let a lambda capture a
    // structured binding by its plain name.
    for (const auto& [id, select] : groups)
        map.OnCommand(static_cast<UINT>(id), [this, select = select] {
            UpdateData(TRUE);
            SelectByGroup(select);
        });
    map.OnCommand(IDC_PC_SELECT_CUSTOM, [this] { UpdateData(TRUE); });
    map.OnCommand(IDC_PC_INSTALL, [this] { OnInstall(); });
    map.OnCommand(IDC_PC_HELP, [this] { OnHelp(); });
}

void CChristianLifeMinistryPersonalCopiesDlg::DoDataExchange(CDataExchange* pDX)
{
    CDarkModeDialogEx::DoDataExchange(pDX);
    DDX_CBString(pDX, IDC_PC_STYLE, m_strStyle);
    DDX_Check(pDX, IDC_PC_LIMIT, m_bLimit);
    DDX_Radio(pDX, IDC_PC_DISPLAY_ALL, m_nDisplay);
    // The select group in the order of its meanings, whatever the order of the ids.
    static constexpr int kSelectIds[] = {IDC_PC_SELECT_ALL, IDC_PC_SELECT_ELDERS, IDC_PC_SELECT_MS,
                                         IDC_PC_SELECT_APPOINTED, IDC_PC_SELECT_CUSTOM, IDC_PC_SELECT_NONE};
    // If no button of the group is checked, m_nSelect keeps its old value. With
    // IDC_PC_SELECT_APPOINTED checked, the loop stops changing it at i = 3, so m_nSelect becomes
    // 3.
    if (pDX->m_bSaveAndValidate) {
        for (int i = 0; i < 6; ++i)
            if (IsDlgButtonChecked(kSelectIds[i]) == BST_CHECKED)
                m_nSelect = i;
    } else {
        for (int i = 0; i < 6; ++i)
            CheckDlgButton(kSelectIds[i], i == m_nSelect ? BST_CHECKED : BST_UNCHECKED);
    }
}

// The list is filled before its signal is connected, so the first fill cannot run OnNamesChanged.
// If the list cannot be filled, the dialog closes as cancelled.
BOOL CChristianLifeMinistryPersonalCopiesDlg::OnInitDialog()
{
    CDarkModeDialogEx::OnInitDialog();
    if (!FillList()) {
        EndDialog(IDCANCEL);
        return TRUE;
    }
    // Every change of the selection counts, not only a new current row (Ctrl and Shift clicks).
    if (auto* list = GetDlgItemAs<QListWidget>(IDC_PC_NAMES))
        connect(list, &QListWidget::itemSelectionChanged, this, [this] { OnNamesChanged(); });
    UpdateData(TRUE);
    auto* styles = GetDlgItemAs<QComboBox>(IDC_PC_STYLE);
    // The mask becomes "Workbook-S-140-Personal*.xsl", the same name start that OnInstall demands
    // of new files.
    CBaseEditor::PopulateTemplateList(styles, CString(kDefaultStyle) + u"*.xsl", CString());
    if (styles && styles->count() > 0)
        m_strStyle = CString(styles->itemText(0));
    UpdateData(FALSE);
    if (auto* install = GetDlgItemAs<QAbstractButton>(IDC_PC_INSTALL)) {
        SetButtonBitmap(install, IsDarkModeObject() ? kInstallTemplatesBitmapDark : kInstallTemplatesBitmap);
        install->setToolTip(LoadText(IDS_INSTALLING_TEMPLATES).ToQString());
    }
    m_strStyle = TheApp().GetProfileString(u"RORORavovu", u"PersonalCopiesTemplateXSL", kDefaultStyle);
    // The remembered style may have been removed since the last use; a name that the list does not
    // hold exactly, case included, gives way to the default.
    if (styles == nullptr || styles->findText(m_strStyle.ToQString(), Qt::MatchExactly | Qt::MatchCaseSensitive) < 0)
        m_strStyle = CString(kDefaultStyle);
    UpdateData(FALSE);
    return TRUE;
}

// Rebuilds the names from the two filters, m_bLimit and m_nDisplay, and returns false after
// showing a message if that throws. The closing UpdateData(FALSE) writes every exchanged field to
// the controls, so a caller must first read whatever the user has just changed.
bool CChristianLifeMinistryPersonalCopiesDlg::FillList()
{
    auto* list = GetDlgItemAs<QListWidget>(IDC_PC_NAMES);
    if (list == nullptr)
        return false;
    try {
        list->clear();
        for (const CString& name : FilterPersonalCopyNames(m_mapPublishers, m_mapAssignedNames, m_bLimit != 0, m_nDisplay)) {
            auto* item = new QListWidgetItem(name.ToQString(), list);
            // The appointment travels with the item, so SelectByGroup and SelectedAppointments
            // need no map lookup. at() throws for a name missing from the map, and the handler
            // below reports it.
            item->setData(Qt::UserRole, m_mapPublishers.at(name).m_nAppointedAs);
        }
    } catch (const _com_error& error) {
        AfxMessageBox(error.ErrorMessage().ToQString(), MB_ICONERROR);
        return false;
    } catch (const std::exception& error) {
        AfxMessageBox(QString::fromUtf8(error.what()), MB_ICONERROR);
        return false;
    }
    // A rebuilt list has nothing selected, which matches position 5, none.
    m_nSelect = 5;
    UpdateData(FALSE);
    return true;
}

// Reading comes first: FillList filters by the members and then writes them back, which would
// otherwise undo the click that led here.
void CChristianLifeMinistryPersonalCopiesDlg::OnRefill()
{
    UpdateData(TRUE);
    FillList();
}

// Replaces the whole selection, so names picked by hand outside the group are dropped.
void CChristianLifeMinistryPersonalCopiesDlg::SelectByGroup(int select)
{
    auto* list = GetDlgItemAs<QListWidget>(IDC_PC_NAMES);
    if (list == nullptr)
        return;
    // Without the block, each setSelected could run OnNamesChanged on a half-made selection and
    // move the group button away from the one just clicked.
    const QSignalBlocker block(list);
    for (int i = 0; i < list->count(); ++i) {
        QListWidgetItem* item = list->item(i);
        item->setSelected(select != 5 && IsSelectedByGroup(select, item->data(Qt::UserRole).toInt()));
    }
}

std::vector<int> CChristianLifeMinistryPersonalCopiesDlg::SelectedAppointments() const
{
    std::vector<int> appointments;
    if (auto* list = GetDlgItemAs<QListWidget>(IDC_PC_NAMES))
        for (int i = 0; i < list->count(); ++i)
            if (list->item(i)->isSelected())
                appointments.push_back(list->item(i)->data(Qt::UserRole).toInt());
    return appointments;
}

// Fits the group button to a selection made by hand. The controls are written back only when the
// button really has to change.
void CChristianLifeMinistryPersonalCopiesDlg::OnNamesChanged()
{
    UpdateData(TRUE);
    const int select = AdjustPersonalCopiesSelect(m_nSelect, SelectedAppointments());
    if (select != m_nSelect) {
        m_nSelect = select;
        UpdateData(FALSE);
    }
}

// Copies each chosen file into the data folder and offers new styles in the list. A file that is
// refused or fails is skipped and the others still go through; a cancelled prompt gives an empty
// list and nothing happens.
void CChristianLifeMinistryPersonalCopiesDlg::OnInstall()
{
    QStringList files;
    if (FilesPromptHook()) {
        files = FilesPromptHook()(this);
    } else {
        const CString kind = FileDialogKind(u"XSL");
        files = PromptForExistingFiles(this, QString(), GetFileDialogStart(kind, CString()).folder,
                                       QStringLiteral("Workbook (Workbook-S-140-Personal*.xsl Workbook-S-140-Personal*.css)"));
        if (!files.isEmpty())
            RememberFileDialogFolder(kind, files.constFirst());
    }
    auto* styles = GetDlgItemAs<QComboBox>(IDC_PC_STYLE);
    const QString folder = GetAppDataFolder().ToQString();
    QStringList refused;
    for (const QString& source : files) {
        const QFileInfo info(source);
        // The file box's filter is only an offer (a name can be typed): a file the style list would
        // not show next time, or one that is no template, is not copied into the data folder.
        if (!IsInstallableTemplateName(info.fileName(), CString(kDefaultStyle))) {
            refused << LoadPreviewString(IDS_TEMPLATE_NOT_TEMPLATE).arg(info.fileName(), QString::fromUtf16(kDefaultStyle));
            continue;
        }
        // Plain joining, so the folder must end with a separator.
        const QString target = folder + info.fileName();
        // A file chosen from the data folder itself is installed already (two files that do not
        // exist would compare equal: a missing source must fail below, not pass as installed).
        if (!info.exists() || QFileInfo(target) != info) {
            // Through a temporary file and a rename: a failed copy leaves the installed template
            // as it was, and the message gives the real reason.
            QFile in(source);
            // An older error number could still be standing here; clearing it makes sure that a
            // value found after the failed open is not left over. If none was set, EIO is
            // reported.
            errno = 0;
            if (!in.open(QIODevice::ReadOnly)) {
                const int code = errno != 0 ? errno : EIO;
                ShowFatalFileError(static_cast<DWORD>(code), IDS_INSTALLING_TEMPLATES, CString(source), CString(target));
                continue;
            }
            const QByteArray bytes = in.readAll();
            CFileException error;
            // readAll cannot signal a failure by its result, so the read error is tested first and
            // a partly read template is never written. In that case the exception object was not
            // filled, and the code falls back to EIO.
            if (in.error() != QFileDevice::NoError || !WriteFileAtomically(CString(target), bytes, &error)) {
                const int code = error.m_lOsError > 0 ? static_cast<int>(error.m_lOsError) : EIO;
                ShowFatalFileError(static_cast<DWORD>(code), IDS_INSTALLING_TEMPLATES, CString(source), CString(target));
                continue;
            }
        }
        // Files that were already in place also get here. A stylesheet of type css is copied but
        // not listed. "Workbook-S-140-Personal.big.xsl" is listed as
        // "Workbook-S-140-Personal.big", since only the last suffix is cut.
        if (info.suffix().toLower() == QStringLiteral("xsl") && styles &&
            styles->findText(info.completeBaseName(), Qt::MatchExactly | Qt::MatchCaseSensitive) < 0)
            styles->addItem(info.completeBaseName());
    }
    if (!refused.isEmpty())
        AfxMessageBox(LoadPreviewString(IDS_TEMPLATE_REFUSED).arg(refused.join(u'\n')), MB_ICONWARNING);
}

// With no name selected the dialog stays open and the style is not remembered. The list of names
// is cleared first, so a repeated attempt does not add to an earlier one.
void CChristianLifeMinistryPersonalCopiesDlg::OnOK()
{
    UpdateData(TRUE);
    m_aryChosenNames.clear();
    if (auto* list = GetDlgItemAs<QListWidget>(IDC_PC_NAMES))
        for (int i = 0; i < list->count(); ++i)
            if (list->item(i)->isSelected())
                m_aryChosenNames.push_back(CString(list->item(i)->text()));
    if (m_aryChosenNames.empty())
        return;
    TheApp().WriteProfileString(u"RORORavovu", u"PersonalCopiesTemplateXSL", m_strStyle);
    EndDialog(IDOK);
}

#include "moc_PersonalCopiesDlg.cpp"
