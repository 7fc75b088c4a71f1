/*
 * Lets the user tick which slips to make for one week, in three classes of five boxes plus prayers
 * and reader. The caller sets m_pWeek and m_selection before the dialog opens; OnInitDialog labels
 * the boxes from the week and disables those that do not apply. Each class also has a toggle:
 * clicking it changes the class's entries in m_selection, and clicking a box recomputes the
 * toggle. Both paths read the controls into m_selection first, as the rules work on that record
 * and not on the widgets.
 */
#include "midweek/reports/SelectSlipsDlg.h"

#include "midweek/data/ChristianLifeMinistryEntry.h"
#include "midweek/reports/core/SlipSettings.h"
#include "platform/afx/MessageBox.h"
#include "resources/dialogs/MidweekReportTemplates.h"
#include "services/HalvornApp.h"

#include <QCheckBox>

namespace {

constexpr UINT IDS_BIBLE_READING = 978;
constexpr int kToggles[3] = {IDC_SEL_MAIN, IDC_SEL_AUX1, IDC_SEL_AUX2};

// The ids must run without gaps, five to a class. BoxId(1, 2) is the first id plus 7, which
// DoDataExchange ties to m_selection[8]. Valid are classes 0 to 2 and items 0 to 4; nothing is
// checked here.
constexpr int BoxId(int cls, int item)
{
    return IDC_SEL_FIRST_BOX + cls * 5 + item;
}

// A three-state box that steps as the user expects of a group toggle: unchecked, checked,
// indeterminate, unchecked.
class CGroupToggleBox : public QCheckBox
{
public:
    using QCheckBox::QCheckBox;

protected:
    // Qt's own order for a three-state box is unchecked, partially checked, checked, so the step
    // has to be overridden to reach the full check first.
    void nextCheckState() override
    {
        switch (checkState()) {
        case Qt::Unchecked: setCheckState(Qt::Checked); break;
        case Qt::Checked: setCheckState(Qt::PartiallyChecked); break;
        default: setCheckState(Qt::Unchecked); break;
        }
    }
};

}  // namespace

CChristianLifeMinistrySelectSlipsDlg::CChristianLifeMinistrySelectSlipsDlg(QWidget* parent)
    : CResizingDialog(CString(u"SelectSlips"), IDD_SELECT_SLIPS, parent, false, true)
{
    SetHelpTopic(CString(u"mwb-editor-section7.html#SELECTED_SLIPS"));
    // Each handler keeps its own copy of the class number, as the loop variable is gone by the
    // time a box is clicked.
    for (int c = 0; c < 3; ++c) {
        m_messageMap.OnCommand(static_cast<UINT>(kToggles[c]), [this, c] { OnClassToggle(c); });
        for (int item = 0; item <= 4; ++item)
            m_messageMap.OnCommand(static_cast<UINT>(BoxId(c, item)), [this, c] { OnBoxClicked(c); });
    }
}

// The entries count from 1, so the id offset is entry - 1: entry 1 is the first box of class 0 and
// entry 15 the last of class 2. The class toggles are not exchanged, since their state is derived
// from the boxes.
void CChristianLifeMinistrySelectSlipsDlg::DoDataExchange(CDataExchange* pDX)
{
    CResizingDialog::DoDataExchange(pDX);
    for (int entry = 1; entry <= 15; ++entry)
        DDX_Check(pDX, IDC_SEL_FIRST_BOX + entry - 1, m_selection[static_cast<std::size_t>(entry)]);
    DDX_Check(pDX, IDC_SEL_OPENING_PRAYER, m_selection[16]);
    DDX_Check(pDX, IDC_SEL_CLOSING_PRAYER, m_selection[17]);
    DDX_Check(pDX, IDC_SEL_READER, m_selection[18]);
}

// Three-state controls get the box with the changed click order; all other kinds are made by the
// base class. The parent owns the new box.
QWidget* CChristianLifeMinistrySelectSlipsDlg::CreateControl(const DialogControlTemplate& control, QWidget* parent)
{
    if (control.kind != DlgCtrl::ThreeState)
        return CResizingDialog::CreateControl(control, parent);
    auto* box = new CGroupToggleBox(QString::fromUtf8(control.caption), parent);
    box->setTristate(true);
    return box;
}

void CChristianLifeMinistrySelectSlipsDlg::ApplySizeConstraints()
{
    CResizingDialog::ApplySizeConstraints();
    // Only sideways: the rows have a height of their own.
    setMinimumHeight(height());
    setMaximumHeight(height());
}

// The enabled flags must be worked out before UpdateClassToggle runs, because the toggle state
// depends on them. Without a week the dialog closes as cancelled.
BOOL CChristianLifeMinistrySelectSlipsDlg::OnInitDialog()
{
    CResizingDialog::OnInitDialog();
    if (m_pWeek == nullptr) {
        EndDialog(IDCANCEL);
        return TRUE;
    }
    const CChristianLifeMinistryEditorSettings settings;
    const CString reading =
        TheApp().GetTranslatedString(TheApp().m_nProgramLanguage, CString(u"SMLabels"), IDS_BIBLE_READING,
                                     CString(u"IDS_STR_MWB_BIBLE_READING"));
    for (int c = 0; c < 3; ++c) {
        SetDlgItemText(BoxId(c, 0), reading);
        // Entry 0 of the talk types is not used for a label. A week with fewer types leaves the
        // remaining boxes with their template captions: with a size of 3, only items 1 and 2 are
        // renamed.
        for (int k = 1; k <= 4; ++k)
            if (k < m_pWeek->StudentTalkTypes.GetSize())
                SetDlgItemText(BoxId(c, k), m_pWeek->StudentTalkTypes.GetAt(k));
    }
    m_enabled = GetSelectSlipsEnabled(*m_pWeek, settings);
    for (int c = 0; c < 3; ++c) {
        if (QWidget* toggle = GetDlgItem(kToggles[c]))
            toggle->setEnabled(m_enabled.toggle[c]);
        if (QWidget* box = GetDlgItem(BoxId(c, 0)))
            box->setEnabled(m_enabled.bibleReading[c]);
        // The flags count from 0 and the items from 1, so item 1 uses items[c][0]; item 0 has its
        // own flag in bibleReading.
        for (int k = 1; k <= 4; ++k)
            if (QWidget* box = GetDlgItem(BoxId(c, k)))
                box->setEnabled(m_enabled.items[c][k - 1]);
    }
    const std::pair<int, bool> other[] = {{IDC_SEL_OTHER, m_enabled.other},
                                          {IDC_SEL_OPENING_PRAYER, m_enabled.openingPrayer},
                                          {IDC_SEL_CLOSING_PRAYER, m_enabled.closingPrayer},
                                          {IDC_SEL_READER, m_enabled.reader}};
    for (const auto& [id, on] : other)
        if (QWidget* box = GetDlgItem(id))
            box->setEnabled(on);
    for (int c = 0; c < 3; ++c)
        UpdateClassToggle(c);
    return TRUE;
}

// Works from m_selection, so the caller must have read the boxes into it.
void CChristianLifeMinistrySelectSlipsDlg::UpdateClassToggle(int cls)
{
    CheckDlgButton(kToggles[cls], GetClassToggleState(m_selection, cls, m_enabled.items[cls]));
}

void CChristianLifeMinistrySelectSlipsDlg::OnBoxClicked(int cls)
{
    UpdateData(TRUE);
    UpdateClassToggle(cls);
}

// The toggle has already stepped to its new state when this runs. UpdateData(FALSE) then shows the
// changed entries in the boxes and leaves the toggle as clicked, because it takes no part in the
// exchange.
void CChristianLifeMinistrySelectSlipsDlg::OnClassToggle(int cls)
{
    UpdateData(TRUE);
    ApplyClassToggle(m_selection, cls, IsDlgButtonChecked(kToggles[cls]), m_enabled.items[cls]);
    UpdateData(FALSE);
}

#include "moc_SelectSlipsDlg.cpp"
