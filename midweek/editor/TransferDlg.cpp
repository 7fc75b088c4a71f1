/*
 * Lets the user pick the parts and weeks to transfer, and for an import the folder for pictures.
 * The caller's options live in m_options, which OnInitDialog adjusts and shows, UpdateOKButton
 * reads back at each tick, and OnOK narrows to the final choice. One table of parts drives the
 * check boxes, the flags and the stored settings. SetTransferOptions has to be called before the
 * dialog runs, because the week list is filled only once, at start.
 */
#include "midweek/editor/TransferDlg.h"

#include "databases/DDXHelpers.h"
#include "midweek/editor/core/TransferFileExchange.h"
#include "platform/afx/MessageBox.h"
#include "platform/os/WindowMessages.h"
#include "resources/dialogs/TransferTemplates.h"
#include "services/DataFolders.h"
#include "services/HalvornApp.h"
#include "ui/DarkModeCheckListBox.h"
#include "ui/DarkModeEditBrowseCtrl.h"

#include <QCheckBox>
#include <QFileInfo>
#include <QPushButton>

namespace {

constexpr const char16_t* kTransferSection = u"RORORavovu";

// One row ties a check box to its flag in TransferOptions, through a pointer to member, and to the
// profile entry that remembers it. defaultValue counts only while no value is stored.
struct TransferPartBox
{
    int id;
    bool TransferOptions::*flag;
    const char16_t* entry;
    int defaultValue;
};
constexpr TransferPartBox kTransferParts[] = {
    {IDC_MWT_MIDWEEK, &TransferOptions::Midweek, u"MWTMidweek", 1},
    {IDC_MWT_MIDWEEK_AV, &TransferOptions::MidweekAudioVisual, u"MWTMidweekAudioVisual", 0},
    {IDC_MWT_MIDWEEK_STUDENTS, &TransferOptions::MidweekStudents, u"MWTMidweekStudents", 1},
    {IDC_MWT_WEEKEND, &TransferOptions::Weekend, u"MWTWeekend", 0},
    {IDC_MWT_WEEKEND_AV, &TransferOptions::WeekendAudioVisual, u"MWTWeekendAudioVisual", 0},
};

}  // namespace

CChristianLifeMinistryTransferDlg::CChristianLifeMinistryTransferDlg(QWidget* parent)
    : CDarkModeDialogEx(TransferDialogTemplate(), parent)
{
    SetHelpTopic(u"mwb-editor-workbook-transfer.html");
    m_messageMap.OnCommand(IDC_MWT_HELP, [this] { OnHelp(); });
    for (const TransferPartBox& part : kTransferParts)
        m_messageMap.OnCommand(static_cast<UINT>(part.id), [this] { UpdateOKButton(); });
    m_messageMap.OnControl(CLBN_CHKCHANGE, IDC_MWT_WEEKS, [this] { UpdateOKButton(); });
}

void CChristianLifeMinistryTransferDlg::SetTransferOptions(TransferOptions options)
{
    m_options = std::move(options);
}

// Covers the part boxes and the folder only. The week ticks are not exchanged here; UpdateOKButton
// and OnOK read them straight from the list.
void CChristianLifeMinistryTransferDlg::DoDataExchange(CDataExchange* pDX)
{
    CDarkModeDialogEx::DoDataExchange(pDX);
    for (const TransferPartBox& part : kTransferParts)
        DDX_CheckBool(pDX, part.id, m_options.*part.flag);
    DDX_Text(pDX, IDC_MWT_MEDIA_FOLDER, m_options.MediaFolder);
}

BOOL CChristianLifeMinistryTransferDlg::OnInitDialog()
{
    CDarkModeDialogEx::OnInitDialog();
    m_pFolder = GetDlgItemAs<DarkModeTools::CDarkModeEditBrowseCtrl>(IDC_MWT_MEDIA_FOLDER);
    m_pWeeks = GetDlgItemAs<DarkModeTools::CDarkModeCheckListBox>(IDC_MWT_WEEKS);
    if (m_pFolder)
        m_pFolder->EnableFolderBrowseButton();
    // Weeks go in ticked and in the order of m_options.Weeks. OnOK takes row i to be Weeks[i], so
    // the list must not be sorted or filtered.
    for (const COleDateTime& week : m_options.Weeks) {
        if (!m_pWeeks)
            break;
        m_pWeeks->SetCheck(m_pWeeks->AddString(week.Format(VAR_DATEVALUEONLY)), 1);
    }

    CHalvornApp* app = AfxGetHalvornApp();
    if (m_options.ImportMode) {
        // Only the parts the file holds can be chosen, and all of them are offered.
        for (const TransferPartBox& part : kTransferParts) {
            if (QWidget* box = GetDlgItem(part.id))
                box->setEnabled(m_options.*part.flag);
        }
        if (auto* ok = GetDlgItemAs<QPushButton>(IDOK))
            ok->setText(LoadText(IDS_TRANSFER_IMPORT_BUTTON).ToQString());
        const CString dataFolder = GetAppDataFolder();
        m_options.MediaFolder = app ? app->GetProfileString(kTransferSection, u"MWTMediaPath", dataFolder) : dataFolder;
        // A remembered folder that has since been removed gives way to the data folder.
        if (!QFileInfo(m_options.MediaFolder.ToQString()).isDir())
            m_options.MediaFolder = dataFolder;
    } else {
        for (int id : {IDC_MWT_MEDIA_GROUP, IDC_MWT_MEDIA_FOLDER}) {
            if (QWidget* control = GetDlgItem(id))
                control->hide();
        }
        // The flags the caller passed are overwritten by the last export's choice. With nothing
        // stored, Midweek and MidweekStudents start ticked and the other three do not.
        for (const TransferPartBox& part : kTransferParts)
            m_options.*part.flag = (app ? app->GetProfileInt(kTransferSection, part.entry, part.defaultValue) : part.defaultValue) != 0;
    }
    // The order matters: UpdateOKButton reads the controls back into m_options, so they must show
    // the loaded values first.
    UpdateData(FALSE);
    UpdateOKButton();
    return TRUE;
}

// OK needs at least one part and one week. Midweek ticked with no week ticked keeps it disabled,
// and so does a missing week list.
void CChristianLifeMinistryTransferDlg::UpdateOKButton()
{
    UpdateData(TRUE);
    bool anyPart = false;
    for (const TransferPartBox& part : kTransferParts)
        anyPart = anyPart || m_options.*part.flag;
    bool anyWeek = false;
    for (int i = 0; m_pWeeks && i < m_pWeeks->GetCount(); ++i)
        anyWeek = anyWeek || m_pWeeks->GetCheck(i) == 1;
    if (QWidget* ok = GetDlgItem(IDOK))
        ok->setEnabled(anyPart && anyWeek);
}

void CChristianLifeMinistryTransferDlg::OnOK()
{
    // Read once more, because a folder typed after the last tick has not reached m_options yet.
    UpdateData(TRUE);
    if (CHalvornApp* app = AfxGetHalvornApp()) {
        // Each mode stores only what belongs to it, so importing a file that lacks some parts does
        // not change the ticks offered at the next export.
        if (m_options.ImportMode) {
            app->WriteProfileString(kTransferSection, u"MWTMediaPath", m_options.MediaFolder);
        } else {
            for (const TransferPartBox& part : kTransferParts)
                app->WriteProfileInt(kTransferSection, part.entry, m_options.*part.flag ? 1 : 0);
        }
    }
    // Keeps the ticked weeks in their order: of three weeks with the middle one unticked, the
    // first and third remain. GetTransferOptions then returns this shorter list.
    std::vector<COleDateTime> chosen;
    for (std::size_t i = 0; m_pWeeks && i < m_options.Weeks.size(); ++i) {
        if (m_pWeeks->GetCheck(static_cast<int>(i)) == 1)
            chosen.push_back(m_options.Weeks[i]);
    }
    m_options.Weeks = std::move(chosen);
    CDarkModeDialogEx::OnOK();
}

#include "moc_TransferDlg.cpp"
