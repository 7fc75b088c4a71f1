/*
 * Runs a dialog that lets the user choose an import source, tick weeks, and say which roles, links
 * or CSV columns take part. The controls are built in CreateControl and filled in OnInitDialog,
 * after which m_nImportMode and m_bFromMidweekEditor decide which tabs, pane and grid are in use.
 * Changing the source goes through OnSourceChanged, which rebuilds the tabs, swaps the pane and
 * refreshes the buttons. The grids themselves hold the user's choices until OnOK or OnSaveMappings
 * reads them back through GridRows and LinkGridState. OnOK then copies the results into members
 * and stores the settings.
 */
#include "midweek/import/ChristianLifeMinistryImportDlg.h"

#include "midweek/reports/core/WeeksToInclude.h"
#include "platform/afx/AtomicFile.h"
#include "platform/afx/Clock.h"
#include "platform/afx/MessageBox.h"
#include "platform/kit/CsvReader.h"
#include "resources/dialogs/MidweekImportTemplates.h"
#include "ui/CheckListHelpers.h"
#include "ui/DarkModeBase.h"
#include "ui/DarkModeCheckListBox.h"
#include "ui/FileDialogs.h"
#include "ui/GridCtrl.h"
#include "ui/GridImages.h"
#include "ui/LogDlg.h"

#include <QComboBox>
#include <QFile>
#include <QHeaderView>
#include <QPushButton>
#include <QTabBar>

#include <set>

namespace import_dlg {

constexpr UINT IDS_ASSIGNMENT = 63;
constexpr UINT IDS_LINKS_TO = 1846;
constexpr UINT IDS_FIELD = 6627;
constexpr UINT IDS_MEETING = 248;
constexpr UINT IDS_CSV_FILTER = 6583;
constexpr UINT IDS_JSON_FILTER = 6628;
constexpr UINT IDS_TAB_MIDWEEK = 46776;
constexpr UINT IDS_TAB_WEEKEND = 46777;
constexpr UINT IDS_TAB_FIELD_MAPPINGS = 46778;
constexpr UINT IDS_TAB_DUTIES = 46779;
constexpr UINT IDS_SAVE_MAPPING_FAILED = 46781;

// These image indexes in column 0 are more than decoration: they are the only record of whether a
// grid row takes part. ToggleGridRow, OnCheckAll and GridRows all read the image back, so changing
// the image list order means changing these values too.
constexpr int kIncluded = 2;
constexpr int kExcluded = 1;
// Mapping files are small; anything larger is not one.
constexpr qint64 kMaxMappingFileBytes = 4 * 1024 * 1024;

// One prompt shared by all instances of the dialog. While it is empty, Prompt falls back to
// PromptForFileName.
CChristianLifeMinistryImportDlg::FilePrompt g_prompt;

CString Text(UINT id)
{
    CString text;
    text.LoadString(id);
    return text;
}

QStringList ToQStringList(const std::vector<CString>& texts)
{
    QStringList list;
    for (const CString& text : texts)
        list.append(text.ToQString());
    return list;
}

// The path works in both directions: the caller may put a starting name in it and reads the chosen
// name from it. It should be used only when the result is IDOK, which is how the three callers
// treat it.
int Prompt(QWidget* parent, bool open, UINT filterId, const CString& extension, CString& path)
{
    if (g_prompt)
        return g_prompt(parent, open, filterId, extension, path);
    return PromptForFileName(parent, open, 0, filterId, extension, path);
}

// Indexed by import mode. CheckSourceButton uses the same number as array index and as mode, so
// the order here has to follow the values of the kImport constants.
constexpr int kSourceIds[kImportSourceCount] = {IDC_MWI_MEETING_EDITOR, IDC_MWI_ASSIGNMENTS_EDITOR, IDC_MWI_CSV_DUTIES,
                                               IDC_MWI_CSV_MIDWEEK, IDC_MWI_CSV};

void ShowLog(QWidget* parent, const CString& text)
{
    CLogDlg log(parent);
    log.m_strText = text;
    log.DoModal();
}

}  // namespace import_dlg

using namespace import_dlg;

using DarkModeTools::CDarkModeCheckListBox;

// Passing an empty function brings back the normal file dialog, because Prompt tests g_prompt
// before calling it.
void CChristianLifeMinistryImportDlg::SetFilePrompt(FilePrompt prompt)
{
    g_prompt = std::move(prompt);
}

// Only the wiring is done here, as the controls do not exist yet. The lambdas reach the controls
// through members when a command arrives, so they see whatever CreateControl and OnInitDialog have
// stored by then.
CChristianLifeMinistryImportDlg::CChristianLifeMinistryImportDlg(QWidget* parent)
    : CDarkModeDialogEx(IDD_MWB_IMPORT, parent)
{
    m_messageMap.OnCommand(IDC_MWI_HELP, [this] { OnHelp(); });
    m_messageMap.OnCommand(IDC_MWI_CHECK_ALL, [this] { OnCheckAll(true); });
    m_messageMap.OnCommand(IDC_MWI_UNCHECK_ALL, [this] { OnCheckAll(false); });
    const std::pair<int, int> sources[] = {{IDC_MWI_MEETING_EDITOR, kImportMeetingEditor},
                                           {IDC_MWI_ASSIGNMENTS_EDITOR, kImportAssignmentsEditor},
                                           {IDC_MWI_CSV_DUTIES, kImportCsvDuties},
                                           {IDC_MWI_CSV_MIDWEEK, kImportCsvMidweek},
                                           {IDC_MWI_CSV, kImportCsv}};
    // The init-capture copies the mode into the lambda. A structured binding cannot be captured by
    // plain name before C++20, and the copy also outlives the loop.
    for (const auto& [id, mode] : sources)
        m_messageMap.OnCommand(static_cast<UINT>(id), [this, mode = mode] { OnSourceChanged(mode); });

    m_pDetect = m_menuDetect.addMenu(QStringLiteral("Detect"));
    // The order of these entries matters: UpdateImportButtons enables the actions by position,
    // with 0 for selecting a CSV file, 1 for loading and 2 for saving mappings.
    const std::pair<UINT, const char16_t*> items[] = {{ID_MWI_SELECT_CSV, u"Select CSV File"},
                                                      {ID_MWI_LOAD_MAPPINGS, u"Load Mappings"},
                                                      {ID_MWI_SAVE_MAPPINGS, u"Save Mappings"}};
    for (const auto& [id, text] : items) {
        QAction* action = m_pDetect->addAction(CString(text).ToQString());
        SetCommandId(action, id);
        connect(action, &QAction::triggered, this, [this, id = id] {
            if (id == ID_MWI_SELECT_CSV)
                OnSelectCsvFile();
            else if (id == ID_MWI_LOAD_MAPPINGS)
                OnLoadMappings();
            else
                OnSaveMappings();
        });
    }
}

CChristianLifeMinistryImportDlg::~CChristianLifeMinistryImportDlg() = default;

// Builds the grids and the tab bar itself and keeps their pointers, leaving other controls to the
// base class. OnInitDialog relies on these members being set and stops its setup if one of them is
// null.
QWidget* CChristianLifeMinistryImportDlg::CreateControl(const DialogControlTemplate& control, QWidget* parent)
{
    switch (control.id) {
    case IDC_MWI_MIDWEEK_LINKS:
        return m_gridMidweekLinks = new CGridCtrl(parent);
    case IDC_MWI_WEEKEND_LINKS:
        return m_gridWeekendLinks = new CGridCtrl(parent);
    case IDC_MWI_FIELD_MAPPING:
        return m_gridFieldMapping = new CGridCtrl(parent);
    case IDC_MWI_DUTIES:
        return m_gridDuties = new CGridCtrl(parent);
    case IDC_MWI_TAB_FRAME: {
        m_pTabs = new QTabBar(parent);
        m_pTabs->setDrawBase(false);
        m_pTabs->setExpanding(false);
        return m_pTabs;
    }
    default:
        return CDarkModeDialogEx::CreateControl(control, parent);
    }
}

CGridCtrl* CChristianLifeMinistryImportDlg::GetGrid(int id) const
{
    switch (id) {
    case IDC_MWI_MIDWEEK_LINKS: return m_gridMidweekLinks;
    case IDC_MWI_WEEKEND_LINKS: return m_gridWeekendLinks;
    case IDC_MWI_FIELD_MAPPING: return m_gridFieldMapping;
    case IDC_MWI_DUTIES: return m_gridDuties;
    default: return nullptr;
    }
}

// The list pointers are looked up in OnInitDialog, so this is useful only after that has run,
// whereas the grid pointers in GetGrid are set as soon as CreateControl makes them.
CDarkModeCheckListBox* CChristianLifeMinistryImportDlg::GetList(int id) const
{
    switch (id) {
    case IDC_MWI_WEEKS: return m_lstWeeks;
    case IDC_MWI_MIDWEEK_ROLES: return m_lstMidweekRoles;
    case IDC_MWI_WEEKEND_ROLES: return m_lstWeekendRoles;
    default: return nullptr;
    }
}

// Fills the controls in a fixed order: settings first, then weeks, lists and grids, and last the
// state that depends on the source. If a needed control is absent it returns before filling
// anything, since the later code uses these pointers without testing them.
BOOL CChristianLifeMinistryImportDlg::OnInitDialog()
{
    CDarkModeDialogEx::OnInitDialog();
    SetHelpTopic(CString(m_bFromMidweekEditor ? u"mwb-editor-import-history.html" : u"tmbl-editor-import-history.html"));
    m_lstWeeks = GetDlgItemAs<CDarkModeCheckListBox>(IDC_MWI_WEEKS);
    m_lstMidweekRoles = GetDlgItemAs<CDarkModeCheckListBox>(IDC_MWI_MIDWEEK_ROLES);
    m_lstWeekendRoles = GetDlgItemAs<CDarkModeCheckListBox>(IDC_MWI_WEEKEND_ROLES);
    m_cboQuickSelect = GetDlgItemAs<QComboBox>(IDC_MWI_QUICK_SELECT);
    if (!m_lstWeeks || !m_lstMidweekRoles || !m_lstWeekendRoles || !m_cboQuickSelect || !m_gridDuties ||
        !m_gridFieldMapping || !m_gridMidweekLinks || !m_gridWeekendLinks || !m_pTabs)
        return TRUE;

    m_labels = LoadAudioVisualLabels();
    m_choices = LoadImportSettings();
    // The mode must be set before CreateImportTabs, which picks the tabs from it. The role arrays
    // are seeded from the settings so that SaveChoices can write them back unchanged if the user
    // ends up in a mode that does not use them.
    m_nImportMode = m_choices.mode;
    m_arrMidweekRoles = m_choices.midweekRoles;
    m_arrWeekendRoles = m_choices.weekendRoles;
    CreateImportTabs(true);

    m_arrWeekChecked.clear();
    for (std::size_t i = 0; i < m_arrWeekLabels.size(); ++i) {
        const int item = m_lstWeeks->AddString(m_arrWeekLabels[i]);
        m_lstWeeks->SetCheck(item, 1);
        // A week without a known month gets -1. With 5 labels and 3 months, items 3 and 4 carry
        // -1, and the resize after the loop pads the month array to 5 in the same way.
        m_lstWeeks->SetItemData(item, static_cast<DWORD_PTR>(i < m_arrWeekMonths.size() ? m_arrWeekMonths[i] : -1));
        m_arrWeekChecked.push_back(true);
    }
    // Keeps the months parallel to the week list. FillQuickSelect and OnQuickSelectChange both
    // work from this array, so it has to be the right length before they run.
    m_arrWeekMonths.resize(m_arrWeekLabels.size(), -1);
    FillQuickSelect();
    FillRoleLists();
    // Must come before ApplyStoredChoices and OnSourceChanged, because both write into grid rows
    // and the former also needs m_arrDutyColumnNames, which InitGrids builds.
    InitGrids();
    if (auto* detect = GetDlgItemAs<QPushButton>(IDC_MWI_DETECT))
        SetupMenuButton(*detect, m_menuDetect, false, true);
    m_cboQuickSelect->setCurrentIndex(0);

    // Outside the midweek editor the stored mode is overridden: the dialog starts on the meeting
    // editor source and the midweek CSV source is disabled. OnSourceChanged is called so that the
    // duties grid gets its link options.
    if (!m_bFromMidweekEditor) {
        m_nImportMode = kImportMeetingEditor;
        if (QWidget* csvMidweek = GetDlgItem(IDC_MWI_CSV_MIDWEEK))
            csvMidweek->setEnabled(false);
        CheckSourceButton(kImportMeetingEditor);
        OnSourceChanged(kImportMeetingEditor);
    } else {
        CheckSourceButton(m_nImportMode);
        // The stored ticks and links go in after the lists and grids have been filled, because
        // they are applied by row position to rows that must already exist.
        ApplyStoredChoices(m_choices);
        CreateImportTabs(false);
        UpdatePanes();
    }
    // Connected last so that filling the tabs and the combo box above does not run the handlers.
    // Otherwise selecting entry 0 could change the week ticks that were just set.
    connect(m_pTabs, &QTabBar::currentChanged, this, [this](int) { UpdatePanes(); });
    connect(m_cboQuickSelect, &QComboBox::currentIndexChanged, this, [this](int) { OnQuickSelectChange(); });
    return TRUE;
}

// --- Weeks -------------------------------------------------------------------------------------------

void CChristianLifeMinistryImportDlg::FillQuickSelect()
{
    // Clearing and refilling a combo box moves its current index. The blocker keeps that from
    // reaching OnQuickSelectChange, which would change week ticks the user did not touch.
    const QSignalBlocker block(m_cboQuickSelect);
    m_cboQuickSelect->clear();
    for (const QuickSelectEntry& entry : BuildQuickSelectEntries(m_arrWeekMonths, GetClock().Now().GetYear()))
        m_cboQuickSelect->addItem(entry.text.ToQString(), entry.data);
}

// Replaces the ticks of the week list with those ApplyQuickSelect derives from the entry's data
// and the months. An index below 0 means that nothing is selected, and the ticks then stay as they
// are.
void CChristianLifeMinistryImportDlg::OnQuickSelectChange()
{
    if (m_cboQuickSelect->currentIndex() < 0)
        return;
    std::vector<bool> ticks;
    ApplyQuickSelect(m_cboQuickSelect->currentData().toInt(), m_arrWeekMonths, ticks);
    // Ticks are matched to weeks by position. The loop stops at the shorter of the two, so a short
    // result leaves the remaining weeks alone.
    for (int i = 0; i < m_lstWeeks->GetCount() && static_cast<std::size_t>(i) < ticks.size(); ++i)
        m_lstWeeks->SetCheck(i, ticks[static_cast<std::size_t>(i)] ? 1 : 0);
}

// --- Role lists and grids ------------------------------------------------------------------------------

void CChristianLifeMinistryImportDlg::FillRoleLists()
{
    // Items start unticked. In the midweek editor ApplyStoredChoices sets the ticks afterwards,
    // and the position of an item is what links it to its stored value, so the order of the texts
    // matters.
    for (const CString& text : GetMidweekRoleTexts(m_labels))
        m_lstMidweekRoles->SetCheck(m_lstMidweekRoles->AddString(text), 0);
    for (const CString& text : GetWeekendRoleTexts(m_labels))
        m_lstWeekendRoles->SetCheck(m_lstWeekendRoles->AddString(text), 0);
}

// The row count includes the heading, which is the fixed row 0, so data rows start at 1 throughout
// the dialog. There is no fixed column, because column 0 is clicked to include or exclude a row.
void CChristianLifeMinistryImportDlg::SetupGrid(CGridCtrl* grid, const std::vector<CString>& headings, int rows)
{
    if (IsDarkModeObject())
        DarkModeTools::ApplyDarkGridColors(grid);
    grid->GetModel()->SetImageList(LoadCheckBoxImageList(IsDarkModeObject()));
    grid->SetColumnCount(static_cast<int>(headings.size()));
    grid->SetRowCount(rows);
    grid->SetFixedRowCount(1);
    grid->SetFixedColumnCount(0);
    grid->SetEditable(true);
    grid->setSelectionMode(QAbstractItemView::NoSelection);
    grid->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    grid->verticalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    for (std::size_t c = 0; c < headings.size(); ++c)
        grid->SetItemText(0, static_cast<int>(c), headings[c]);
    // Only a click in column 0 toggles the row. Clicks in other columns are left to the cell
    // editors, so that choosing a link does not switch the row off.
    connect(grid, &QAbstractItemView::clicked, this, [this, grid](const QModelIndex& index) {
        if (index.column() == 0)
            ToggleGridRow(grid, index.row());
    });
    // In the field mapping grid, column 1 is the meeting and decides which links column 2 may
    // offer, so a change there rebuilds that list. Other edits only affect whether the mapping is
    // complete, which the buttons reflect.
    connect(grid, &CGridCtrl::cellChanged, this, [this, grid](int row, int col) {
        if (grid == m_gridFieldMapping && col == 1)
            FillLinksToOptions(row);
        UpdateImportButtons();
    });
}

// Gives the row its starting state: included, with a name that cannot be edited and a drop-down of
// duty column names. ApplyStoredChoices may later replace the image and the link text.
void CChristianLifeMinistryImportDlg::SetLinkGridRow(CGridCtrl* grid, int row, const CString& text)
{
    CGridCell field;
    field.text = text;
    field.state = GVIS_READONLY;
    field.image = kIncluded;
    grid->GetModel()->SetCell(row, 0, field);
    CGridCell link;
    link.kind = GridCellKind::DropDown;
    link.options = ToQStringList(m_arrDutyColumnNames);
    link.optionsOnly = true;
    grid->GetModel()->SetCell(row, 1, link);
}

void CChristianLifeMinistryImportDlg::InitGrids()
{
    // The two arrays are parallel: name i belongs to column i. They are handed together to
    // CollectLinkGrid in OnOK, and the names also go to the encoding and decoding of the stored
    // links, so they should be rebuilt together.
    m_arrDutyColumns = BuildDutyColumnList();
    m_arrDutyColumnNames.clear();
    for (const DutyColumnRef& column : m_arrDutyColumns)
        m_arrDutyColumnNames.push_back(DutyColumnName(column));
    const CString field = Text(IDS_FIELD);
    const CString linksTo = Text(IDS_LINKS_TO);

    // The duties grid has one row per entry of m_mapDutyColumns. The map key is kept as cell data,
    // and GridRows returns it as columnIndex. The link column stays read-only until
    // FillLinkOptions supplies choices.
    if (!m_bFromMidweekEditor) {
        SetupGrid(m_gridDuties, {field, linksTo}, static_cast<int>(m_mapDutyColumns.size()) + 1);
        int row = 1;
        for (const auto& [index, title] : m_mapDutyColumns) {
            CGridCell cell;
            cell.text = title;
            cell.data = index;
            cell.state = GVIS_READONLY;
            cell.image = kIncluded;
            m_gridDuties->GetModel()->SetCell(row, 0, cell);
            m_gridDuties->SetItemState(row, 1, GVIS_READONLY);
            ++row;
        }
        return;
    }
    // Row counts include the heading, so 9 leaves 8 rows for midweek texts and 13 leaves 12 for
    // weekend texts. The field mapping grid starts with its heading alone and grows when a CSV
    // file is read.
    SetupGrid(m_gridMidweekLinks, {Text(IDS_ASSIGNMENT), linksTo}, 9);
    SetupGrid(m_gridWeekendLinks, {Text(IDS_ASSIGNMENT), linksTo}, 13);
    SetupGrid(m_gridFieldMapping, {field, Text(IDS_MEETING), linksTo}, 1);
    SetupGrid(m_gridDuties, {field, linksTo}, 4);
    const std::vector<CString> midweek = GetMidweekLinkRowTexts(m_labels);
    for (std::size_t r = 0; r < midweek.size(); ++r)
        SetLinkGridRow(m_gridMidweekLinks, static_cast<int>(r) + 1, midweek[r]);
    const std::vector<CString> weekend = GetWeekendLinkRowTexts(m_labels);
    for (std::size_t r = 0; r < weekend.size(); ++r)
        SetLinkGridRow(m_gridWeekendLinks, static_cast<int>(r) + 1, weekend[r]);
    const CString duties[] = {m_labels.host, m_labels.coHost, m_labels.zoomAttendant};
    // Row 0 is the heading, so row r shows duties[r - 1]. The drop-downs have no options yet;
    // OnSelectCsvFile fills them from the file.
    for (int r = 1; r <= 3; ++r) {
        CGridCell cell;
        cell.text = duties[r - 1];
        cell.state = GVIS_READONLY;
        cell.image = kIncluded;
        m_gridDuties->GetModel()->SetCell(r, 0, cell);
        CGridCell link;
        link.kind = GridCellKind::DropDown;
        link.optionsOnly = true;
        m_gridDuties->GetModel()->SetCell(r, 1, link);
    }
}

// Switches a row on or off and always blanks its other columns, even when the state does not
// change. Callers that want to keep or set texts must therefore skip rows already in the right
// state, as OnCheckAll does, or write the texts afterwards, as OnLoadMappings does.
void CChristianLifeMinistryImportDlg::SetRowIncluded(CGridCtrl* grid, int row, bool included)
{
    CGridModel* model = grid->GetModel();
    model->SetItemImage(row, 0, included ? kIncluded : kExcluded);
    for (int c = 1; c < grid->GetColumnCount(); ++c) {
        model->SetItemText(row, c, CString());
        // The read-only bit is removed first and put back only for an excluded row, so the other
        // state bits survive and an excluded row cannot be edited.
        const UINT state = model->GetItemState(row, c) & ~GVIS_READONLY;
        model->SetItemState(row, c, (included ? state : state | GVIS_READONLY) | GVIS_MODIFIED);
    }
}

// The heading row and positions outside the grid are ignored. Any image other than the included
// one counts as excluded, so the first click on such a row includes it.
void CChristianLifeMinistryImportDlg::ToggleGridRow(CGridCtrl* grid, int row)
{
    if (!grid || row < 1 || row >= grid->GetRowCount())
        return;
    SetRowIncluded(grid, row, grid->GetModel()->GetItemImage(row, 0) != kIncluded);
    UpdateImportButtons();
}

// rowCount includes the heading: 4 fills rows 1 to 3. The second bound keeps the loop inside the
// grid, where GetCell has a cell to return.
void CChristianLifeMinistryImportDlg::FillLinkOptions(CGridCtrl* grid, int rowCount, const std::vector<CString>& options)
{
    CGridModel* model = grid->GetModel();
    for (int r = 1; r < rowCount && r < grid->GetRowCount(); ++r) {
        // Starting from a copy keeps the cell's remaining properties. The text is emptied because
        // an earlier choice may not be in the new options, and the read-only bit is cleared so
        // that a link can be picked.
        CGridCell link = *model->GetCell(r, 1);
        link.text.Empty();
        link.kind = GridCellKind::DropDown;
        link.options = ToQStringList(options);
        link.optionsOnly = true;
        link.state &= ~GVIS_READONLY;
        model->SetCell(r, 1, link);
    }
    grid->viewport()->update();
}

// Offers the links that suit the row's meeting and empties the link, since the old one may belong
// to the other meeting. The read-only state is left as it was, so an excluded row stays locked.
void CChristianLifeMinistryImportDlg::FillLinksToOptions(int row)
{
    CGridModel* model = m_gridFieldMapping->GetModel();
    if (row < 1 || row >= model->GetRowCount())
        return;
    // Index 0 in GetMeetingTexts selects the midweek links, and any other result selects the
    // weekend links. Reordering those texts would swap the two lists.
    const int meeting = FindTextNoCase(GetMeetingTexts(), model->GetItemText(row, 1));
    const std::vector<CString> links =
        meeting == 0 ? GetMidweekFieldLinkTexts(m_labels) : GetWeekendFieldLinkTexts(m_labels);
    CGridCell cell = *model->GetCell(row, 2);
    cell.text.Empty();
    cell.kind = GridCellKind::DropDown;
    cell.options = ToQStringList(links);
    cell.optionsOnly = true;
    model->SetCell(row, 2, cell);
}

// --- Tabs, panes and buttons -----------------------------------------------------------------------------

void CChristianLifeMinistryImportDlg::CreateImportTabs(bool)
{
    // Removing and adding tabs changes the current index several times. Without the blocker
    // UpdatePanes would run for half-built tab sets; callers run it themselves once the tabs are
    // ready.
    const QSignalBlocker block(m_pTabs);
    while (m_pTabs->count() > 0)
        m_pTabs->removeTab(0);
    std::vector<UINT> tabs;
    if (!m_bFromMidweekEditor) {
        tabs = {IDS_TAB_DUTIES};
    } else {
        // The default case covers the two editor sources, which are the only ones with a second
        // tab. UpdatePanes looks at the second tab for just these modes.
        switch (m_nImportMode) {
        case kImportCsvDuties: tabs = {IDS_TAB_DUTIES}; break;
        case kImportCsvMidweek: tabs = {IDS_TAB_MIDWEEK}; break;
        case kImportCsv: tabs = {IDS_TAB_FIELD_MAPPINGS}; break;
        default: tabs = {IDS_TAB_MIDWEEK, IDS_TAB_WEEKEND}; break;
        }
    }
    for (UINT id : tabs)
        m_pTabs->addTab(Text(id).ToQString());
    m_pTabs->setCurrentIndex(0);
}

QWidget* CChristianLifeMinistryImportDlg::GetVisiblePane() const
{
    // isHidden tells whether a pane was hidden explicitly. isVisible would also be false while the
    // dialog itself is not on screen, and then no pane would be found.
    for (QWidget* pane : std::initializer_list<QWidget*>{m_lstMidweekRoles, m_lstWeekendRoles, m_gridMidweekLinks,
                                                         m_gridWeekendLinks, m_gridFieldMapping, m_gridDuties})
        if (pane && !pane->isHidden())
            return pane;
    return nullptr;
}

// Shows exactly one of the six panes and hides the rest, then refreshes the buttons. The tabs must
// already match the mode, because the current index decides between the midweek and weekend pane.
void CChristianLifeMinistryImportDlg::UpdatePanes()
{
    const bool second = m_pTabs->currentIndex() == 1;
    // The duties grid is the starting choice, so it serves both the dialog outside the midweek
    // editor and the CSV duties source inside it.
    QWidget* shown = m_gridDuties;
    if (m_bFromMidweekEditor) {
        switch (m_nImportMode) {
        case kImportMeetingEditor:
            shown = second ? static_cast<QWidget*>(m_lstWeekendRoles) : m_lstMidweekRoles;
            break;
        case kImportAssignmentsEditor:
            shown = second ? m_gridWeekendLinks : m_gridMidweekLinks;
            break;
        case kImportCsvMidweek:
            shown = m_lstMidweekRoles;
            break;
        case kImportCsv:
            shown = m_gridFieldMapping;
            break;
        default:
            break;
        }
    }
    for (QWidget* pane : std::initializer_list<QWidget*>{m_lstMidweekRoles, m_lstWeekendRoles, m_gridMidweekLinks,
                                                         m_gridWeekendLinks, m_gridFieldMapping, m_gridDuties})
        pane->setVisible(pane == shown);
    UpdateImportButtons();
}

// Completeness checks and OnLoadMappings both get their grid here, so they agree on which one
// holds the mapping.
CGridCtrl* CChristianLifeMinistryImportDlg::MappingGrid() const
{
    return UsesDutiesGrid(m_bFromMidweekEditor, m_nImportMode) ? m_gridDuties : m_gridFieldMapping;
}

bool CChristianLifeMinistryImportDlg::IsFieldMappingComplete() const
{
    // The leading :: is needed: inside the class the plain name finds this member and hides the
    // free function, which takes the rows, the editor flag and the mode.
    return ::IsFieldMappingComplete(GridRows(MappingGrid()), m_bFromMidweekEditor, m_nImportMode);
}

// Collects the current state and leaves the decision to GetImportEnables. It needs to run after
// changes to the mode, the rows, the links or m_bCsvLoaded, or the buttons would show an older
// state.
void CChristianLifeMinistryImportDlg::UpdateImportButtons()
{
    if (!m_gridDuties || !m_gridFieldMapping)
        return;
    ImportEnableInput in;
    in.fromMidweekEditor = m_bFromMidweekEditor;
    in.mode = m_nImportMode;
    // The heading is always counted, so more than 1 row means there is at least one data row.
    in.dutiesHasRows = m_gridDuties->GetRowCount() > 1;
    in.fieldMappingHasRows = m_gridFieldMapping->GetRowCount() > 1;
    in.complete = IsFieldMappingComplete();
    in.csvLoaded = m_bCsvLoaded;
    const ImportEnables e = GetImportEnables(in);
    if (QWidget* ok = GetDlgItem(IDOK))
        ok->setEnabled(e.ok);
    for (int id : {IDC_MWI_CHECK_ALL, IDC_MWI_UNCHECK_ALL})
        if (QWidget* button = GetDlgItem(id))
            button->setEnabled(e.checkButtons);
    const QList<QAction*> actions = m_pDetect->actions();
    // The positions match the order in which the constructor added the menu entries; with a
    // different number of actions none of them is touched.
    if (actions.size() == 3) {
        actions[0]->setEnabled(e.selectCsv);
        actions[1]->setEnabled(e.loadMappings);
        actions[2]->setEnabled(e.saveMappings);
    }
}

// Selects a source from code by doing both halves of a user's click: marking the button and
// running the change. OnInitDialog must have finished, since OnSourceChanged uses the grids and
// tabs directly. A mode outside the range is ignored.
void CChristianLifeMinistryImportDlg::SelectSource(int mode)
{
    if (mode < 0 || mode >= kImportSourceCount)
        return;
    CheckSourceButton(mode);
    OnSourceChanged(mode);
}

// The radio ids do not ascend in dialog order, so the range form of CheckRadioButton cannot be used.
void CChristianLifeMinistryImportDlg::CheckSourceButton(int mode)
{
    // Each button is handled as a range of its own. For mode 2, the third button gets its own id
    // and is checked, while the other four get 0, which matches no button and leaves them
    // unchecked.
    for (int n = 0; n < kImportSourceCount; ++n)
        CheckRadioButton(kSourceIds[n], kSourceIds[n], n == mode ? kSourceIds[n] : 0);
}

void CChristianLifeMinistryImportDlg::OnSourceChanged(int mode)
{
    m_nImportMode = mode;
    // Link options read from a file belong to the source that was active then, so a new source
    // starts as not loaded and the user has to pick a file again.
    m_bCsvLoaded = false;
    CreateImportTabs(false);
    const int dutyRows = m_gridDuties->GetRowCount();
    // Empties the duty links and locks them. They open again when FillLinkOptions clears the
    // read-only bit, which for the CSV sources happens once a file has been read.
    auto lockDutyLinks = [&] {
        for (int r = 1; r < dutyRows; ++r) {
            m_gridDuties->SetItemText(r, 1, CString());
            m_gridDuties->SetItemState(r, 1, m_gridDuties->GetItemState(r, 1) | GVIS_READONLY);
        }
    };
    // The tabs are rebuilt before this point because UpdatePanes reads the current tab. Outside
    // the midweek editor, the meeting editor source has a fixed set of link texts and needs no
    // file, so its links are opened at once.
    switch (mode) {
    case kImportMeetingEditor:
        if (!m_bFromMidweekEditor)
            FillLinkOptions(m_gridDuties, dutyRows, GetDutyRotaMeetingLinkTexts());
        UpdatePanes();
        break;
    case kImportAssignmentsEditor:
        UpdatePanes();
        if (!m_bFromMidweekEditor)
            lockDutyLinks();
        break;
    case kImportCsvMidweek:
        UpdatePanes();
        break;
    default:
        UpdatePanes();
        lockDutyLinks();
        break;
    }
    // UpdatePanes has already refreshed the buttons, but lockDutyLinks may have emptied links
    // since then, which changes whether the mapping is complete.
    UpdateImportButtons();
}

void CChristianLifeMinistryImportDlg::OnCheckAll(bool check)
{
    // These two modes show tick lists instead of grids. The midweek CSV source has one tab and
    // uses the midweek list; only the meeting editor source can have the weekend list in front.
    if (m_bFromMidweekEditor && (m_nImportMode == kImportMeetingEditor || m_nImportMode == kImportCsvMidweek)) {
        CDarkModeCheckListBox* list = m_pTabs->currentIndex() == 1 && m_nImportMode == kImportMeetingEditor
                                          ? m_lstWeekendRoles
                                          : m_lstMidweekRoles;
        CheckAllItems(*list, check ? 1 : 0);
        return;
    }
    // Only the grid on display is changed: hidden ones are skipped and the loop ends after the
    // first that is not hidden.
    for (CGridCtrl* grid : {m_gridDuties, m_gridFieldMapping, m_gridMidweekLinks, m_gridWeekendLinks}) {
        if (grid->isHidden())
            continue;
        // Rows already in the wanted state are passed over, because SetRowIncluded would blank the
        // links the user has chosen in them.
        for (int r = 1; r < grid->GetRowCount(); ++r)
            if ((grid->GetModel()->GetItemImage(r, 0) == kIncluded) != check)
                SetRowIncluded(grid, r, check);
        break;
    }
    UpdateImportButtons();
}

// --- The CSV page ----------------------------------------------------------------------------------------

void CChristianLifeMinistryImportDlg::OnSelectCsvFile()
{
    // Starts the prompt with the last chosen file. The new path is remembered before the file is
    // read, so it is offered again even if reading fails.
    CString path = m_strCsvFile;
    if (Prompt(this, true, IDS_CSV_FILTER, CString(u"CSV"), path) != IDOK)
        return;
    m_strCsvFile = path;
    CCsvTable table;
    if (!table.LoadFile(path.ToQString())) {
        ShowLog(this, CString(table.LastError()));
        return;
    }
    // For duties, the file must have both a Type and a TypeName column, as the link options are
    // made from these values rather than from the column names.
    if (m_nImportMode == kImportCsvDuties) {
        const int type = table.ColumnIndex(QStringLiteral("Type"));
        const int typeName = table.ColumnIndex(QStringLiteral("TypeName"));
        if (type < 0 || typeName < 0)
            return;
        // The sets remove repeated values and sort them. Rows with the TypeName values B, A, B
        // give the two names A and B, however many duties the file lists.
        std::set<DutyTypeOption> pairs;
        std::set<CString, std::function<bool(const CString&, const CString&)>> names(
            [](const CString& a, const CString& b) { return a.Compare(b) < 0; });
        for (int r = 0; r < table.RowCount(); ++r) {
            pairs.insert(DutyTypeOption{CString(table.Cell(r, type)), CString(table.Cell(r, typeName))});
            names.insert(CString(table.Cell(r, typeName)));
        }
        m_arrDutyTypeOptions.assign(pairs.begin(), pairs.end());
        m_arrDutyLinkOptions.clear();
        // The midweek editor links by name alone. Otherwise the options are made one by one from
        // m_arrDutyTypeOptions, so position i means the same entry in both arrays;
        // BuildDutyFieldMapping receives the two together.
        if (m_bFromMidweekEditor) {
            m_arrDutyLinkOptions.assign(names.begin(), names.end());
        } else {
            for (const DutyTypeOption& option : m_arrDutyTypeOptions)
                m_arrDutyLinkOptions.push_back(option.Text());
        }
        // In the midweek editor, 4 stands for the heading and the three duty rows set up by
        // InitGrids.
        FillLinkOptions(m_gridDuties, m_bFromMidweekEditor ? 4 : m_gridDuties->GetRowCount(), m_arrDutyLinkOptions);
        m_bCsvLoaded = true;
    } else if (!m_bFromMidweekEditor && m_nImportMode == kImportCsv) {
        // With a general CSV source outside the midweek editor the direction is reversed: the grid
        // rows are the duty columns and the file's column names become the links on offer.
        m_arrDutyLinkOptions.clear();
        for (const QString& column : table.ColumnNames())
            m_arrDutyLinkOptions.push_back(CString(column));
        FillLinkOptions(m_gridDuties, m_gridDuties->GetRowCount(), m_arrDutyLinkOptions);
        m_bCsvLoaded = true;
    } else {
        // Here each CSV column becomes a row of the field mapping grid. Painting is held back
        // while all cells are replaced, which also discards earlier choices in the grid.
        m_gridFieldMapping->setUpdatesEnabled(false);
        CGridModel* model = m_gridFieldMapping->GetModel();
        model->SetRowCount(static_cast<int>(table.ColumnNames().size()) + 1);
        const QStringList meetings = ToQStringList(GetMeetingTexts());
        for (int c = 0; c < table.ColumnNames().size(); ++c) {
            const int row = c + 1;
            // Fields start excluded, with the other two cells locked, so only columns the user
            // clicks are imported. SetRowIncluded unlocks the cells at that moment.
            CGridCell fieldCell;
            fieldCell.text = CString(table.ColumnNames()[c]);
            fieldCell.image = kExcluded;
            fieldCell.state = GVIS_READONLY;
            model->SetCell(row, 0, fieldCell);
            CGridCell meeting;
            meeting.state = GVIS_READONLY;
            if (m_nImportMode == kImportCsv) {
                meeting.kind = GridCellKind::DropDown;
                meeting.options = meetings;
                meeting.optionsOnly = true;
            }
            model->SetCell(row, 1, meeting);
            // The link has no options yet because they depend on the meeting; FillLinksToOptions
            // adds them when column 1 changes.
            CGridCell link;
            link.state = GVIS_READONLY;
            model->SetCell(row, 2, link);
        }
        m_gridFieldMapping->setUpdatesEnabled(true);
    }
    UpdateImportButtons();
}

// Rebuilds m_jsonFieldMapping from the grid in use. Saving and OK both call it first, so the
// mapping reflects what is on screen and not what was last loaded.
void CChristianLifeMinistryImportDlg::BuildFieldMapping()
{
    if (!m_bFromMidweekEditor) {
        // These must be the same texts that filled the drop-downs: the fixed meeting links for the
        // meeting editor source, otherwise the options taken from the CSV file.
        const std::vector<CString> options = m_nImportMode == kImportMeetingEditor ? GetDutyRotaMeetingLinkTexts()
                                                                                   : m_arrDutyLinkOptions;
        m_jsonFieldMapping = BuildDutyFieldMapping(GridRows(m_gridDuties), m_nImportMode, options,
                                                   m_arrDutyTypeOptions);
    } else if (m_nImportMode == kImportCsvDuties) {
        m_jsonFieldMapping = BuildMidweekDutyMapping(GridRows(m_gridDuties));
    } else {
        m_jsonFieldMapping = BuildMidweekFieldMapping(GridRows(m_gridFieldMapping), GetMeetingTexts(),
                                                      GetMidweekFieldLinkTexts(m_labels),
                                                      GetWeekendFieldLinkTexts(m_labels));
    }
}

void CChristianLifeMinistryImportDlg::OnSaveMappings()
{
    CString path;
    if (Prompt(this, false, IDS_JSON_FILTER, CString(u"JSON"), path) != IDOK)
        return;
    BuildFieldMapping();
    CFileException error;
    // The three bytes in front are the UTF-8 byte order mark, which tells readers how the text is
    // encoded.
    if (!WriteFileAtomically(path, QByteArray("\xEF\xBB\xBF") + EmitFieldMapping(m_jsonFieldMapping), &error)) {
        // A mapping the user thinks is saved but is not would be lost at the next import.
        CString message;
        message.FormatMessage(Text(IDS_SAVE_MAPPING_FAILED), CString(error.ErrorText()));
        AfxMessageBox(message.ToQString(), MB_OK | MB_ICONERROR);
    }
}

// Applies a saved mapping to the rows now in the grid. Cancelling, a file that cannot be opened,
// is too large or does not parse all leave the grid and the current mapping unchanged.
void CChristianLifeMinistryImportDlg::OnLoadMappings()
{
    CString path;
    if (Prompt(this, true, IDS_JSON_FILTER, CString(u"JSON"), path) != IDOK)
        return;
    QFile file(path.ToQString());
    if (!file.open(QIODevice::ReadOnly) || file.size() > kMaxMappingFileBytes)
        return;
    // Parsed into a local first, so m_jsonFieldMapping is replaced only after parsing has
    // succeeded.
    FieldMappingJson mapping;
    if (!ParseFieldMapping(file.readAll(), mapping))
        return;
    m_jsonFieldMapping = std::move(mapping);

    CGridCtrl* grid = MappingGrid();
    grid->setUpdatesEnabled(false);
    CGridModel* model = grid->GetModel();
    for (int r = 1; r < grid->GetRowCount(); ++r) {
        MappingRowUpdate update;
        // Rows are found by their field text, except for the midweek editor's duties, which are
        // found by row number. A row the mapping does not mention keeps its present state.
        if (!m_bFromMidweekEditor)
            update = FindDutyRowUpdate(m_jsonFieldMapping, model->GetItemText(r, 0), m_nImportMode);
        else if (m_nImportMode == kImportCsvDuties)
            update = FindMidweekDutyRowUpdate(m_jsonFieldMapping, r);
        else
            update = FindMidweekRowUpdate(m_jsonFieldMapping, model->GetItemText(r, 0));
        if (!update.found)
            continue;
        // Has to come before the texts are written, as it blanks the columns after the first. An
        // excluded row needs nothing further.
        SetRowIncluded(grid, r, update.include);
        if (!update.include)
            continue;
        // The order is meeting, options, link: FillLinksToOptions reads the meeting from column 1
        // and empties column 2, so a link written earlier would be lost.
        if (grid == m_gridFieldMapping) {
            model->SetItemText(r, 1, update.meeting);
            FillLinksToOptions(r);
        }
        // The link is in the last column of either grid: column 1 in the duties grid and column 2
        // in the field mapping grid.
        if (update.setLinksTo)
            model->SetItemText(r, grid->GetColumnCount() - 1, update.linksTo);
    }
    grid->setUpdatesEnabled(true);
    UpdateImportButtons();
}

// Turns a grid into plain rows for the mapping functions. The heading is left out, so grid row 1
// becomes element 0; a null grid gives no rows.
std::vector<MappingGridRow> CChristianLifeMinistryImportDlg::GridRows(const CGridCtrl* grid) const
{
    std::vector<MappingGridRow> rows;
    if (!grid)
        return rows;
    const CGridModel* model = grid->GetModel();
    const int last = grid->GetColumnCount() - 1;
    for (int r = 1; r < grid->GetRowCount(); ++r) {
        MappingGridRow row;
        row.field = model->GetItemText(r, 0);
        row.columnIndex = static_cast<int>(model->GetItemData(r, 0));
        row.included = model->GetItemImage(r, 0) == kIncluded;
        // Only a grid with three columns has a meeting. In the duties grid the last column is 1,
        // and reading column 1 as the meeting would mistake the link for it.
        if (last >= 2) {
            row.meeting = model->GetItemText(r, 1);
            row.meetingIsList = model->GetCellKind(r, 1) == GridCellKind::DropDown;
        }
        row.linksTo = model->GetItemText(r, last);
        row.linksToIsList = model->GetCellKind(r, last) == GridCellKind::DropDown;
        rows.push_back(std::move(row));
    }
    return rows;
}

// --- Stored choices and OK ---------------------------------------------------------------------------------

std::vector<LinkRowState> CChristianLifeMinistryImportDlg::LinkGridState(const CGridCtrl* grid) const
{
    // Element r stands for grid row r + 1, as the heading is skipped. ApplyStoredChoices adds the
    // 1 again when it writes the rows back.
    std::vector<LinkRowState> rows;
    for (int r = 1; r < grid->GetRowCount(); ++r)
        rows.push_back(LinkRowState{grid->GetModel()->GetItemImage(r, 0), grid->GetItemText(r, 1)});
    return rows;
}

void CChristianLifeMinistryImportDlg::ApplyStoredChoices(const ImportChoices& choices)
{
    auto tick = [](CDarkModeCheckListBox* list, const std::vector<bool>& roles) {
        // An empty array means nothing was stored, and all roles are ticked. A shorter array
        // leaves the extra items unticked: with 4 items and the stored values true, false, only
        // the first is ticked.
        for (int i = 0; i < list->GetCount(); ++i)
            list->SetCheck(i, roles.empty() || (static_cast<std::size_t>(i) < roles.size() && roles[i]) ? 1 : 0);
    };
    tick(m_lstMidweekRoles, choices.midweekRoles);
    tick(m_lstWeekendRoles, choices.weekendRoles);
    const std::pair<CGridCtrl*, const std::vector<BYTE>*> grids[] = {{m_gridMidweekLinks, &choices.midweekLinks},
                                                                     {m_gridWeekendLinks, &choices.weekendLinks}};
    for (const auto& [grid, bytes] : grids) {
        // The rows are filled from the grid before decoding, so the decoder receives one entry per
        // grid row. If it reports failure, the grid keeps the state it had.
        std::vector<LinkRowState> rows = LinkGridState(grid);
        if (!DecodeLinkGridState(*bytes, m_arrDutyColumnNames, rows))
            continue;
        for (std::size_t r = 0; r < rows.size(); ++r) {
            grid->GetModel()->SetItemImage(static_cast<int>(r) + 1, 0, rows[r].image);
            grid->SetItemText(static_cast<int>(r) + 1, 1, rows[r].link);
        }
    }
}

// Copies the state of the controls into members before the dialog closes, so that they hold the
// result afterwards. Without a week list there was no setup, and only the base class runs.
void CChristianLifeMinistryImportDlg::OnOK()
{
    if (!m_lstWeeks) {
        CDarkModeDialogEx::OnOK();
        return;
    }
    // The mapping is needed outside the midweek editor and for the two CSV sources that work
    // through a mapping grid. The other sources get their choices from the lists or link grids
    // below.
    if (!m_bFromMidweekEditor || m_nImportMode == kImportCsv || m_nImportMode == kImportCsvDuties)
        BuildFieldMapping();
    // Element i belongs to week i of the list, in the order in which OnInitDialog added the
    // labels.
    m_arrWeekChecked.assign(static_cast<std::size_t>(m_lstWeeks->GetCount()), false);
    for (int i = 0; i < m_lstWeeks->GetCount(); ++i)
        m_arrWeekChecked[static_cast<std::size_t>(i)] = m_lstWeeks->GetCheck(i) == 1;
    if (m_bFromMidweekEditor) {
        // Only the kind of choice that fits the mode is read. In the other modes the role arrays
        // keep the values loaded from the settings.
        if (m_nImportMode == kImportMeetingEditor || m_nImportMode == kImportCsvMidweek) {
            auto ticks = [](CDarkModeCheckListBox* list) {
                std::vector<bool> roles;
                for (int i = 0; i < list->GetCount(); ++i)
                    roles.push_back(list->GetCheck(i) == 1);
                return roles;
            };
            m_arrMidweekRoles = ticks(m_lstMidweekRoles);
            m_arrWeekendRoles = ticks(m_lstWeekendRoles);
        } else {
            m_arrMidweekLinks = CollectLinkGrid(LinkGridState(m_gridMidweekLinks), m_arrDutyColumns, m_arrDutyColumnNames);
            m_arrWeekendLinks = CollectLinkGrid(LinkGridState(m_gridWeekendLinks), m_arrDutyColumns, m_arrDutyColumnNames);
        }
    }
    // Saved before the base class ends the dialog, and after the role arrays have been updated,
    // since SaveChoices takes them from the members.
    SaveChoices();
    CDarkModeDialogEx::OnOK();
}

void CChristianLifeMinistryImportDlg::SaveChoices()
{
    // Roles come from the members but links straight from the grids, so link edits are stored
    // whichever source is active. The links are encoded against m_arrDutyColumnNames, the same
    // list ApplyStoredChoices uses to decode them.
    ImportChoices choices;
    choices.mode = m_nImportMode;
    choices.midweekRoles = m_arrMidweekRoles;
    choices.weekendRoles = m_arrWeekendRoles;
    choices.midweekLinks = EncodeLinkGridState(LinkGridState(m_gridMidweekLinks), m_arrDutyColumnNames);
    choices.weekendLinks = EncodeLinkGridState(LinkGridState(m_gridWeekendLinks), m_arrDutyColumnNames);
    SaveImportSettings(choices, m_bFromMidweekEditor);
}
