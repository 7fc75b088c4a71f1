/*
 * Turns the duty settings of one schedule type into XSL and CSS text and shows one of the two in a
 * single editor control. The controls hold the state: the mode combo, the checks and the order of
 * the duty list are read afresh whenever the texts are made, and m_strXsl and m_strCss are only
 * results. A change of mode, check, order or tab leads to RebuildTexts. A new schedule type or a
 * Reset goes through ReadSettingsAndFillList first, which drops the user's checks and order.
 */
#include "preview/ScriptBuilderDlg.h"

#include "preview/core/PreviewStrings.h"
#include "preview/core/TemplateEditorStyles.h"
#include "resources/dialogs/TemplateEditorTemplates.h"
#include "services/HalvornApp.h"
#include "services/Help.h"
#include "services/ScheduleTypes.h"
#include "ui/DarkModeCheckListBox.h"
#include "ui/TabCtrlComplex.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// The up-down arrows that move the selected duty.
class OrderButtons final : public QWidget
{
public:
    OrderButtons(QWidget* parent, std::function<void(int)> onChange) : QWidget(parent)
    {
        auto* layout = new QVBoxLayout(this);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->setSpacing(0);
        // The delta sent is a step in list indices, so up is -1 because row 0 is the top.
        for (const auto& [arrow, delta] : {std::pair{Qt::UpArrow, -1}, std::pair{Qt::DownArrow, 1}}) {
            auto* button = new QToolButton(this);
            button->setArrowType(arrow);
            // Holding an arrow down repeats clicked, and each repeat moves the duty one more
            // place.
            button->setAutoRepeat(true);
            button->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
            button->setObjectName(delta < 0 ? QStringLiteral("up") : QStringLiteral("down"));
            layout->addWidget(button);
            // The lambda keeps its own copies of onChange and delta, since both the constructor's
            // parameter and the loop variable are gone by the time of a click.
            QObject::connect(button, &QToolButton::clicked, this, [onChange, delta = delta] { onChange(delta); });
        }
    }
};

}  // namespace

// m_ctrlEditor is a member and also a child widget. Members are destroyed before the QWidget base
// deletes its children, so the editor has left its parent by then and is not deleted twice.
CScriptBuilderDlg::CScriptBuilderDlg(QWidget* parent)
    : CResizingDialog(CString(u"ScriptBuilder"), IDD_SCRIPT_BUILDER, parent), m_ctrlEditor(this)
{
    SetHelpTopic(CString(u"mwb-editor-script-builder.html"));
    m_messageMap.OnControl(CBN_SELCHANGE, static_cast<UINT>(IDC_SB_SCHEDULE_TYPE), [this] { ReadSettingsAndFillList(); });
    m_messageMap.OnControl(CBN_SELCHANGE, static_cast<UINT>(IDC_SB_MODE), [this] { RebuildTexts(); });
    m_messageMap.OnControl(CLBN_CHKCHANGE, static_cast<UINT>(IDC_SB_DUTIES), [this] { RebuildTexts(); });
    m_messageMap.OnCommand(static_cast<UINT>(IDC_SB_RESET), [this] { ReadSettingsAndFillList(); });
    m_messageMap.OnCommand(static_cast<UINT>(IDC_SB_HELP), [this] { OnHelp(); });
    // The id is captured by value, so each handler passes on its own toggle.
    for (UINT id : kViewToggleIds)
        m_messageMap.OnCommand(id, [this, id] { m_ctrlEditor.ToggleView(id); });
}

QWidget* CScriptBuilderDlg::CreateControl(const DialogControlTemplate& control, QWidget* parent)
{
    if (control.id == IDC_SCINTILLA) {
        // The editor already exists as a member, so it is moved under the template's parent
        // instead of being created here.
        m_ctrlEditor.setParent(parent);
        return &m_ctrlEditor;
    }
    if (control.id == IDC_SB_ORDER)
        return new OrderButtons(parent, [this](int delta) { AdjustOrder(delta); });
    return CResizingDialog::CreateControl(control, parent);
}

void CScriptBuilderDlg::ShowBuilder()
{
    // Made once; after a Close it comes back as it was left, choices and all.
    if (!IsWindowCreated())
        Create(parentWidget());
    else if (!isVisible())
        // Mapped again, the window would stand a title bar lower than it was left.
        RestoreWindowPlacement(m_strLayoutKey, this);
    // show() does nothing for a window that is already open behind others, so it is also raised
    // and activated.
    show();
    raise();
    activateWindow();
}

// The control pointers must be fetched before the two fill calls at the end, which skip a control
// whose pointer is null. The schedule types come before the settings, because the settings are
// read for the type that is current in the combo.
BOOL CScriptBuilderDlg::OnInitDialog()
{
    CResizingDialog::OnInitDialog();
    m_pScheduleCombo = GetDlgItemAs<QComboBox>(IDC_SB_SCHEDULE_TYPE);
    m_pModeCombo = GetDlgItemAs<QComboBox>(IDC_SB_MODE);
    m_pDuties = GetDlgItemAs<DarkModeTools::CDarkModeCheckListBox>(IDC_SB_DUTIES);
    if (QWidget* place = GetDlgItem(IDC_SB_TAB_PLACE); place != nullptr && m_pTabs == nullptr) {
        m_pTabs = new DarkModeTools::TabCtrlComplex(GetClientArea());
        SetControlId(m_pTabs, IDC_SB_TABS);
        m_pTabs->setDocumentMode(true);
        m_pTabs->setGeometry(place->geometry());
        // The order matters: SelectTab and RebuildTexts take index 0 for CSS and treat any other
        // index as XSL.
        for (const auto& [id, title] : {std::pair{IDC_SB_TAB_CSS, "CSS"}, std::pair{IDC_SB_TAB_XSL, "XSL"}}) {
            // The pages stay empty. One editor serves both tabs, and its text is swapped.
            auto* page = new QWidget(m_pTabs);
            SetControlId(page, id);
            m_pTabs->addTab(page, QString::fromLatin1(title));
        }
        m_pTabs->InstallStyle(*this);
        AddDynamicLayoutItem(m_pTabs, LayoutRule{0, 0, 100, 0});
        m_pTabs->show();
        // Connected after the pages are added, because adding the first page to an empty tab
        // widget already emits currentChanged, which would run SelectTab halfway through the
        // setup.
        connect(m_pTabs, &QTabWidget::currentChanged, this, [this](int index) { SelectTab(index); });
    }
    // No signal reports the tab that is current at the start, so its lexer is set by hand.
    m_ctrlEditor.SetupLexer(kTemplateCss);
    m_ctrlEditor.AttachEditorMenu();
    FillScheduleTypes();
    ReadSettingsAndFillList();
    return TRUE;
}

void CScriptBuilderDlg::FillScheduleTypes()
{
    if (m_pScheduleCombo == nullptr)
        return;
    m_pScheduleCombo->clear();
    const int active = AfxGetHalvornApp() ? AfxGetHalvornApp()->GetActiveScheduleType() : 0;
    CHalvornApp* app = AfxGetHalvornApp();
    if (app == nullptr)
        return;
    for (const ScheduleTypeChoice& entry : GetScheduleTypeChoices(*app)) {
        // The type travels as item data, so GetSelectedScheduleType does not depend on the order
        // of the entries.
        m_pScheduleCombo->addItem(entry.description.ToQString(), entry.type);
        if (entry.type == active)
            m_pScheduleCombo->setCurrentIndex(m_pScheduleCombo->count() - 1);
    }
}

// Without a combo or a current entry the application's active type is used, and 0 when there is no
// application object.
int CScriptBuilderDlg::GetSelectedScheduleType() const
{
    if (m_pScheduleCombo == nullptr || m_pScheduleCombo->currentIndex() < 0)
        return AfxGetHalvornApp() ? AfxGetHalvornApp()->GetActiveScheduleType() : 0;
    return m_pScheduleCombo->currentData().toInt();
}

void CScriptBuilderDlg::ReadSettingsAndFillList()
{
    // The type chosen in the combo decides whose settings are read.
    const ScriptBuilderSettings settings = ScriptBuilderSettings::Read(GetSelectedScheduleType());
    if (m_pModeCombo != nullptr) {
        m_pModeCombo->clear();
        for (const CString& mode : DutyHistoryModes(settings))
            m_pModeCombo->addItem(mode.ToQString());
        m_pModeCombo->setCurrentIndex(0);
    }
    if (m_pDuties != nullptr) {
        m_pDuties->ResetContent();
        for (const DutyItem& item : BuildDutyList(settings)) {
            const int index = m_pDuties->AddString(item.text);
            // The data stays with the row so that GetDutyItems can rebuild the whole DutyItem from
            // the list alone.
            m_pDuties->SetItemData(index, item.data);
            m_pDuties->SetCheck(index, item.checked ? 1 : 0);
        }
    }
    RebuildTexts();
}

std::vector<DutyItem> CScriptBuilderDlg::GetDutyItems() const
{
    std::vector<DutyItem> items;
    if (m_pDuties == nullptr)
        return items;
    for (int i = 0; i < m_pDuties->GetCount(); ++i)
        items.push_back({static_cast<DWORD>(m_pDuties->GetItemData(i)), m_pDuties->GetText(i), m_pDuties->GetCheck(i) == 1});
    return items;
}

// Works out the move on a copy of the list, then repeats it on the control as one delete and one
// insert. A negative result from MoveDutyItem means there is nothing to move, and the texts stay
// as they are.
void CScriptBuilderDlg::AdjustOrder(int delta)
{
    if (m_pDuties == nullptr)
        return;
    const int selected = m_pDuties->GetCurSel();
    std::vector<DutyItem> items = GetDutyItems();
    const int moved = MoveDutyItem(items, selected, delta);
    if (moved < 0)
        return;
    const DutyItem item = items[moved];
    // The new index needs no correction after the delete. Moving row 1 down gives moved = 2: row 1
    // goes, the old row 2 slides up to 1, and the insert at 2 lands just below it.
    m_pDuties->DeleteString(selected);
    m_pDuties->InsertString(moved, item.text);
    // Deleting the row dropped its data and check mark, so both are set again on the new one.
    m_pDuties->SetItemData(moved, item.data);
    m_pDuties->SetCheck(moved, item.checked ? 1 : 0);
    // The selection follows the duty, so the next click or repeat moves the same one.
    m_pDuties->SetCurSel(moved);
    RebuildTexts();
}

void CScriptBuilderDlg::RebuildTexts()
{
    // Without tabs this is false and the XSL is shown.
    const bool cssTab = m_pTabs != nullptr && m_pTabs->currentIndex() == 0;
    CString heading;
    heading.LoadString(IDS_DUTY_ASSIGNMENTS);
    const CString mode = m_pModeCombo ? CString(m_pModeCombo->currentText()) : CString();
    m_strXsl = BuildDutyXsl(GetDutyItems(), mode, heading);
    m_strCss = BuildDutyCss();
    // Scintilla ignores text changes while read-only, so the state is lifted for SetText and then
    // put back as it was.
    const bool readOnly = m_ctrlEditor.IsReadOnly();
    m_ctrlEditor.SetReadOnly(false);
    m_ctrlEditor.SetText((cssTab ? m_strCss : m_strXsl).ToQString().toUtf8());
    m_ctrlEditor.SetReadOnly(readOnly);
    // The range 0 to -1 covers the whole document, so all of the new text is styled at once.
    m_ctrlEditor.SendScintilla(QsciScintillaBase::SCI_COLOURISE, 0UL, -1L);
}

// Serves both callers and the tab signal. With tab 0 current, SelectTab(1) only switches the tab;
// the signal calls it again with 1, which now equals the current index, and that inner call sets
// the lexer and the text.
void CScriptBuilderDlg::SelectTab(int index)
{
    if (m_pTabs != nullptr && m_pTabs->currentIndex() != index) {
        m_pTabs->setCurrentIndex(index);  // comes back here through the signal
        return;
    }
    m_ctrlEditor.SetupLexer(index == 0 ? kTemplateCss : kTemplateXml);
    RebuildTexts();
}

void CScriptBuilderDlg::OnKickIdle()
{
    m_ctrlEditor.UpdateContextMenu(false);
}

void CScriptBuilderDlg::OnOK()
{
    // "Close" only hides the window: the next request shows it again with the user's choices. Its
    // place is kept now, as the window may not be shown again before the editor goes.
    SaveWindowPlacement(m_strLayoutKey, this);
    hide();
}

// Cancelling takes the same way out as Close, so the placement is saved and the choices survive.
void CScriptBuilderDlg::OnCancel()
{
    OnOK();
}

#include "moc_ScriptBuilderDlg.cpp"
