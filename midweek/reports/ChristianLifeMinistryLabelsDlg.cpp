/*
 * Lets the user replace the labels of the audio-visual and weekend groups. While the dialog is
 * open the texts live in m_labels: DoDataExchange moves them to and from the edits, a reset
 * changes that copy, and OnOK alone saves it. Closing without OK therefore drops resets as well as
 * typed texts.
 */
#include "midweek/reports/ChristianLifeMinistryLabelsDlg.h"

#include "platform/afx/MessageBox.h"
#include "resources/dialogs/MidweekReportTemplates.h"

#include <QAction>
#include <QMenu>
#include <QToolButton>

namespace {

// The second choice reads "Audio-Visual Team", the name of the group it resets in this dialog;
// "Auto-Visual" of older menus was a slip of the pen.
constexpr UINT IDS_RESET_ALL = 46313, IDS_RESET_AV = 46314, IDS_RESET_WEEKEND = 46315;

}  // namespace

CChristianLifeMinistryLabelsDlg::CChristianLifeMinistryLabelsDlg(QWidget* parent)
    : CDarkModeDialogEx(IDD_MWB_LABELS, parent)
{
    SetHelpTopic(CString(u"mwb-editor-options-menu.html#LABELS"));
}

QWidget* CChristianLifeMinistryLabelsDlg::CreateControl(const DialogControlTemplate& control, QWidget* parent)
{
    if (control.id != IDC_LBL_RESET)
        return CDarkModeDialogEx::CreateControl(control, parent);
    auto* button = new QToolButton(parent);
    button->setText(QString::fromUtf8(control.caption));
    button->setPopupMode(QToolButton::MenuButtonPopup);
    // The button owns the menu, so m_pResetMenu is valid as long as the button is.
    m_pResetMenu = new QMenu(button);
    const auto add = [this](UINT textId, UINT choice) {
        QAction* action = m_pResetMenu->addAction(LoadText(textId).ToQString());
        connect(action, &QAction::triggered, this, [this, choice] { OnReset(choice); });
    };
    add(IDS_RESET_ALL, ID_LBL_RESET_ALL);
    m_pResetMenu->addSeparator();
    add(IDS_RESET_AV, ID_LBL_RESET_AV);
    add(IDS_RESET_WEEKEND, ID_LBL_RESET_WEEKEND);
    button->setMenu(m_pResetMenu);
    // The face passes 0, which is neither of the single-group choices, so it resets both groups
    // just as the first menu item does.
    connect(button, &QToolButton::clicked, this, [this] { OnReset(0); });
    return button;
}

BOOL CChristianLifeMinistryLabelsDlg::OnInitDialog()
{
    CDarkModeDialogEx::OnInitDialog();
    // The button keeps the template's width unless its text needs more.
    if (QWidget* reset = GetDlgItem(IDC_LBL_RESET); reset && reset->sizeHint().width() > reset->width())
        reset->resize(reset->sizeHint().width(), reset->height());
    UpdateData(FALSE);
    return TRUE;
}

void CChristianLifeMinistryLabelsDlg::DoDataExchange(CDataExchange* pDX)
{
    CDarkModeDialogEx::DoDataExchange(pDX);
    DDX_Text(pDX, IDC_LBL_HOST, m_labels.m_strHostLabel);
    DDX_Text(pDX, IDC_LBL_COHOST, m_labels.m_strCoHostLabel);
    DDX_Text(pDX, IDC_LBL_ZOOM_ATTENDANT, m_labels.m_strZoomAttendantLabel);
    DDX_Text(pDX, IDC_LBL_BIBLE_VERSES_READER, m_labels.m_strBibleVersesReaderLabel);
    DDX_Text(pDX, IDC_LBL_INTERPRETER, m_labels.m_strInterpreterLabel);
    DDX_Text(pDX, IDC_LBL_HOSPITALITY, m_labels.m_strHospitalityLabel);
    DDX_Text(pDX, IDC_LBL_MISC, m_labels.m_strMiscLabel);
}

void CChristianLifeMinistryLabelsDlg::OnReset(UINT choice)
{
    // Typed but unsaved texts of the other group stay as typed.
    UpdateData(TRUE);
    // Each group is reset unless the other one was chosen: ID_LBL_RESET_AV gives true and false,
    // ID_LBL_RESET_WEEKEND false and true, and other values reset both.
    const bool audioVisual = choice != ID_LBL_RESET_WEEKEND;
    const bool weekend = choice != ID_LBL_RESET_AV;
    m_labels.ResetLabels(audioVisual, weekend);
    UpdateData(FALSE);
}

void CChristianLifeMinistryLabelsDlg::OnOK()
{
    // If the exchange fails, the dialog stays open and nothing is saved.
    if (!UpdateData(TRUE))
        return;
    m_labels.SaveLabels();
    EndDialog(IDOK);
}

#include "moc_ChristianLifeMinistryLabelsDlg.cpp"
