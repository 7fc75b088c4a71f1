/*
 * Runs the settings sheet: three built-in pages for general, e-mail and monthly workbook settings,
 * and the pages registered from elsewhere. Each built-in page loads its record in its constructor,
 * fills its controls in OnInitDialog and reads them back with UpdateData(TRUE); its OnOK compares
 * the result with a freshly loaded record and saves only when they differ. Some General page
 * buttons do not wait for OK: loading, adding or deleting a schedule type, offline help and file
 * associations act at once. Extra pages must be registered before a sheet is constructed, as its
 * constructor walks the list.
 */
#include "app/SettingsSheet.h"

#include "app/AppShell.h"
#include "databases/core/PublisherToolsProgram.h"
#include "platform/afx/MessageBox.h"
#include "platform/com/ComError.h"
#include "platform/os/WindowMessages.h"
#include "resources/dialogs/SettingsTemplates.h"
#include "services/CalendarSettings.h"
#include "services/DataFolders.h"
#include "services/DateFormats.h"
#include "services/HalvornApp.h"
#include "services/Help.h"
#include "services/Labels.h"
#include "services/Languages.h"
#include "services/StaticTables.h"
#include "services/ToolsAccess.h"
#include "toolslib/IToolsLibrary.h"
#include "ui/CancellableWork.h"
#include "ui/DarkModeEditBrowseCtrl.h"
#include "ui/GridCtrl.h"
#include "ui/LogDlg.h"
#include "ui/MenuBitmaps.h"
#include "ui/MessageRouting.h"
#include "ui/MultilineToolTipCtrl.h"
#include "ui/SortedLists.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDate>
#include <QEventLoop>
#include <QFileInfo>
#include <QHeaderView>
#include <QLabel>
#include <QPixmap>
#include <QIcon>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QSlider>
#include <QStyle>
#include <QTableWidget>
#include <QVBoxLayout>
#include <QThread>

#include <atomic>
#include <set>
#include <tuple>

using namespace DarkModeTools;

namespace {

// A page left as it was loaded stores nothing: a value the user never chose keeps following its
// default (the machine's offline-help choice among them).
auto Fields(const CGeneralSettings& s)
{
    // Ties references to the fields, so == compares them one by one without copying. A new setting
    // has to be added here as well: if it is left out, a change to it alone looks like no change
    // and OnOK does not save it.
    return std::tie(s.m_nReportMode, s.m_nWeeklyDay, s.m_nNumMikeUsers, s.m_nNumSoundUsers, s.m_nNumAttendantUsers,
                    s.m_nNumCleanAssign, s.m_bExcludePlatformColumn, s.m_bExcludePlatformMikeColumn, s.m_bUseCustomDate,
                    s.m_strCustomDateFormat, s.m_bShowNotes, s.m_bShowToolTips, s.m_bDownloadHelpDocumentation);
}

auto Fields(const CEmailSettings& s)
{
    return std::tie(s.m_strName, s.m_strEmailAddress, s.m_strSMTPHost, s.m_nPort, s.m_nEncryptionType,
                    s.m_nServerTimeOut, s.m_strUserName, s.m_strPassword, s.m_bConnectToGoogle);
}

auto Fields(const CMWBSettings& s) { return std::tie(s.m_bAutoSend, s.m_strPath); }

// Loads a second record from storage and compares it with the shown one through the Fields
// overload for that record type.
template <class Record>
bool SameAsStored(const Record& shown)
{
    Record stored;
    stored.Load();
    return Fields(shown) == Fields(stored);
}

bool SameExclusionsAsStored(const AssignmentTypeList& shown)
{
    AssignmentTypeList stored;
    BuildAssignmentTypeList(stored, 2);
    // The form of std::equal with both ends also reports lists of different length as different.
    // The order counts too, as items are compared in pairs.
    const bool same = std::equal(shown.begin(), shown.end(), stored.begin(), stored.end(), [](const auto& a, const auto& b) {
        return a->id == b->id && a->builtIn == b->builtIn && a->excluded == b->excluded
               && a->includeWeekend == b->includeWeekend && a->includeMidweek == b->includeMidweek;
    });
    // The list holds pointers that are released by hand, so the comparison has to be finished
    // before this call.
    FreeAssignmentTypeList(stored);
    return same;
}

std::vector<SettingsPageEntry>& ExtraPages()
{
    // Made at the first call, so a page can be registered even while other static objects are
    // still being constructed.
    static std::vector<SettingsPageEntry> pages;
    return pages;
}

CString Str(UINT id)
{
    CString text;
    text.LoadString(id);
    return text;
}

// The texts of the exclusion choices a report mode offers (strings 72 on).
QStringList OfferedExclusionTexts(int reportMode)
{
    QStringList offered;
    // Choice 0 is string 72, "None"; choices 2 and 3 are strings 74 and 75, the per-meeting
    // exclusions that OnReportModeChanged takes back for a weekly report.
    for (int choice : OfferedExclusionChoices(reportMode))
        offered << Str(72 + choice).ToQString();
    return offered;
}

// Fills the combo from 0 to last inclusive: last 6 gives seven entries. Each entry's index equals
// its number, which lets DDX_CBIndex store the index as the count itself.
void FillNumbers(QComboBox* combo, int last)
{
    combo->clear();
    for (int i = 0; i <= last; ++i)
        combo->addItem(QString::number(i));
}

int ComboIndex(const CDarkModeDialogEx* page, int id)
{
    const QComboBox* combo = page->GetDlgItemAs<QComboBox>(id);
    // -1 stands both for a missing combo and for one without a selection, so callers test for a
    // negative index only.
    return combo ? combo->currentIndex() : -1;
}

void SetComboIndex(const CDarkModeDialogEx* page, int id, int index)
{
    if (QComboBox* combo = page->GetDlgItemAs<QComboBox>(id))
        combo->setCurrentIndex(index);
}

void EnableItem(const CDarkModeDialogEx* page, int id, bool on)
{
    if (QWidget* w = page->GetDlgItem(id))
        w->setEnabled(on);
}

}  // namespace

// --- General -------------------------------------------------------------------------------------

CSettingsGeneralPage::CSettingsGeneralPage() : CDarkModeMFCPropertyPage(IDD_SETTINGS_GENERAL)
{
    Load();
    LoadAssignmentTypes();
    SetHelpTopic(u"hlvn-options-settings.html");
}

CSettingsGeneralPage::~CSettingsGeneralPage() { FreeAssignmentTypeList(m_assignmentTypes); }

QWidget* CSettingsGeneralPage::CreateControl(const DialogControlTemplate& control, QWidget* parent)
{
    if (control.id == IDC_GEN_EXCLUSIONS) {
        auto* grid = new CGridCtrl(parent);
        grid->setObjectName(QStringLiteral("exclusions"));
        return grid;
    }
    return CDarkModeMFCPropertyPage::CreateControl(control, parent);
}

CGridCtrl* CSettingsGeneralPage::GetExclusionGrid() const { return GetDlgItemAs<CGridCtrl>(IDC_GEN_EXCLUSIONS); }

void CSettingsGeneralPage::LoadAssignmentTypes()
{
    // Releases the old items before building new ones. Grid rows refer to this list by index, so
    // once the grid is shown a reload must be followed by FillExclusionGrid, as OnLoad does.
    FreeAssignmentTypeList(m_assignmentTypes);
    BuildAssignmentTypeList(m_assignmentTypes, 2);
}

void CSettingsGeneralPage::FillExclusionGrid()
{
    CGridCtrl* grid = GetExclusionGrid();
    if (!grid)
        return;
    const QStringList offered = OfferedExclusionTexts(m_nReportMode);
    // Row 0 is the heading, so type i sits in row i + 1: five types make six rows.
    grid->SetRowCount(1 + static_cast<int>(m_assignmentTypes.size()));
    for (int i = 0; i < static_cast<int>(m_assignmentTypes.size()); ++i) {
        const AssignmentTypeInfo& type = *m_assignmentTypes[static_cast<std::size_t>(i)];
        const int row = i + 1;
        grid->SetItemText(row, 0, type.description);
        grid->SetItemState(row, 0, GVIS_READONLY);
        grid->GetModel()->SetItemOptions(row, 1, offered);
        grid->SetItemState(row, 1, 0);
        // Folds the three flags into one choice from 0 to 3; ReadExclusionGrid turns it back with
        // FlagsOfExclusionChoice.
        const int choice = ExclusionChoiceOf({type.excluded, type.includeWeekend, type.includeMidweek});
        grid->SetItemText(row, 1, Str(72 + choice));
        // Keeps the index into m_assignmentTypes with the choice cell, so that ReadExclusionGrid
        // finds the type without relying on the row number.
        grid->SetItemData(row, 1, static_cast<LPARAM>(i));
    }
    // The choices take what the descriptions leave.
    grid->SetColumnWidth(0, std::max(grid->viewport()->width() / 2, 120));
    grid->horizontalHeader()->setStretchLastSection(true);
}

void CSettingsGeneralPage::ReadExclusionGrid()
{
    CGridCtrl* grid = GetExclusionGrid();
    // With fewer than two rows there is only the heading, and the list stays as it was loaded.
    if (!grid || grid->GetRowCount() < 2 || grid->GetColumnCount() < 2)
        return;
    for (int row = 1; row < grid->GetRowCount(); ++row) {
        // The cast turns a negative value into a very large one, so the single range test below
        // skips both negative and too large indexes.
        const auto index = static_cast<std::size_t>(grid->GetItemData(row, 1));
        if (index >= m_assignmentTypes.size())
            continue;
        const CString text = grid->GetItemText(row, 1);
        // The choice is recovered from the cell's text. The four texts are all tried, not just
        // those offered for the report mode, and a text that matches none counts as 0, "None".
        int choice = 0;
        for (int c = 0; c < 4; ++c) {
            if (text.CompareNoCase(Str(72 + c)) == 0)
                choice = c;
        }
        const AssignmentTypeFlags flags = FlagsOfExclusionChoice(choice);
        AssignmentTypeInfo& type = *m_assignmentTypes[index];
        type.excluded = flags.excluded;
        type.includeWeekend = flags.includeWT;
        type.includeMidweek = flags.includeTMS;
    }
}

void CSettingsGeneralPage::SaveAll()
{
    // The grid's edits live only in its cells until this call; without it the list would be saved
    // with the flags it was loaded with.
    ReadExclusionGrid();
    SaveScheduleTypeSettings();
    SaveAssignmentTypeList(m_assignmentTypes);
}

void CSettingsGeneralPage::CreateToolTips()
{
    // A balloon per control: the "Hint" title above the text, its line breaks kept; silent while
    // the option is off (a change shows from the next opening).
    const std::pair<int, UINT> tips[] = {
        {IDC_GEN_REPORT_MODE, 1367}, {IDC_GEN_WEEKLY_DAY, 1370},      {IDC_GEN_ATTENDANTS, 1364},
        {IDC_GEN_MIKE, 1365},        {IDC_GEN_EXCLUDE_PLATFORM, 1360}, {IDC_GEN_EXCLUDE_PLATFORM_MIKE, 1361},
        {IDC_GEN_SOUND, 1366},       {IDC_GEN_USE_CUSTOM_DATE, 1362}, {IDC_GEN_CUSTOM_DATE, 1371},
    };
    // The table and the tooltip array must have the same length; a new tip needs a larger
    // m_aToolTips, or the build stops here.
    static_assert(std::extent_v<decltype(tips)> == std::tuple_size_v<decltype(m_aToolTips)>);
    AddHintToolTips(m_aToolTips, tips, [this](int id) { return GetDlgItem(id); }, m_bShowToolTips != 0);
}

void CSettingsGeneralPage::DoDataExchange(CDataExchange* pDX)
{
    CDarkModeMFCPropertyPage::DoDataExchange(pDX);
    DDX_CBIndex(pDX, IDC_GEN_REPORT_MODE, m_nReportMode);
    DDX_CBIndex(pDX, IDC_GEN_WEEKLY_DAY, m_nWeeklyDay);
    DDX_CBIndex(pDX, IDC_GEN_MIKE, m_nNumMikeUsers);
    DDX_CBIndex(pDX, IDC_GEN_SOUND, m_nNumSoundUsers);
    DDX_CBIndex(pDX, IDC_GEN_ATTENDANTS, m_nNumAttendantUsers);
    DDX_CBIndex(pDX, IDC_GEN_CLEANING, m_nNumCleanAssign);
    DDX_Check(pDX, IDC_GEN_EXCLUDE_PLATFORM, m_bExcludePlatformColumn);
    DDX_Check(pDX, IDC_GEN_EXCLUDE_PLATFORM_MIKE, m_bExcludePlatformMikeColumn);
    DDX_Check(pDX, IDC_GEN_USE_CUSTOM_DATE, m_bUseCustomDate);
    DDX_Text(pDX, IDC_GEN_CUSTOM_DATE, m_strCustomDateFormat);
    DDX_Check(pDX, IDC_GEN_SHOW_NOTES, m_bShowNotes);
    DDX_Check(pDX, IDC_GEN_TOOLTIPS, m_bShowToolTips);
    DDX_Check(pDX, IDC_GEN_OFFLINE_HELP, m_bDownloadHelpDocumentation);
    // The name typed for a new schedule type is no setting: Fields leaves it out, so text left in
    // this box does not make OnOK save.
    DDX_Text(pDX, IDC_GEN_NEW_TYPE, m_strNewType);
}

BOOL CSettingsGeneralPage::OnInitDialog()
{
    CDarkModeMFCPropertyPage::OnInitDialog();
    QComboBox* mode = GetDlgItemAs<QComboBox>(IDC_GEN_REPORT_MODE);
    mode->addItem(Str(248).ToQString());
    mode->addItem(Str(249).ToQString());
    QComboBox* days = GetDlgItemAs<QComboBox>(IDC_GEN_WEEKLY_DAY);
    // A day the labels file does not name takes the locale's name.
    for (int day = 0; day < 7; ++day)
        days->addItem(GetProgramDayName(day).ToQString());
    FillNumbers(GetDlgItemAs<QComboBox>(IDC_GEN_MIKE), 6);
    FillNumbers(GetDlgItemAs<QComboBox>(IDC_GEN_SOUND), 4);
    FillNumbers(GetDlgItemAs<QComboBox>(IDC_GEN_ATTENDANTS), 4);
    FillNumbers(GetDlgItemAs<QComboBox>(IDC_GEN_CLEANING), 2);

    if (CGridCtrl* grid = GetExclusionGrid()) {
        grid->SetColumnCount(2);
        grid->SetRowCount(1);
        // The heading is a fixed first row of the grid itself, because both Qt headers are hidden
        // below. Loops over the types therefore start at row 1.
        grid->SetFixedRowCount(1);
        grid->SetFixedColumnCount(0);
        grid->horizontalHeader()->hide();
        grid->verticalHeader()->hide();
        grid->setSelectionMode(QAbstractItemView::NoSelection);
        grid->setDragEnabled(false);
        grid->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        grid->SetItemText(0, 0, Str(77));
        grid->SetItemText(0, 1, Str(76));
    }

    QComboBox* formats = GetDlgItemAs<QComboBox>(IDC_GEN_DATE_FORMATS);
    CStringArray items;
    GetDateFormatComboItems(items);
    for (int i = 0; i < items.GetSize(); ++i)
        formats->addItem(items[i].ToQString());

    FillScheduleTypes();
    // Has to come after the combos are filled: DDX_CBIndex selects by index, and in an empty combo
    // there is nothing to select, so the next read would bring -1 into the fields.
    UpdateData(FALSE);
    // Called by hand because its handler is not bound yet; it selects the format that matches the
    // loaded text and writes the first sample.
    OnCustomDateChanged();
    EnableItem(this, IDC_GEN_FILE_ASSOCIATIONS, !AreFileAssociationsSet());
    CreateToolTips();
    FillExclusionGrid();

    // The handlers are bound after the controls are filled, so the filling above does not run
    // them.
    m_messageMap.OnControl(CBN_SELCHANGE, IDC_GEN_REPORT_MODE, [this] { OnReportModeChanged(); });
    m_messageMap.OnControl(CBN_SELCHANGE, IDC_GEN_ATTENDANTS, [this] { UpdateData(TRUE); });
    m_messageMap.OnControl(CBN_SELCHANGE, IDC_GEN_DATE_FORMATS, [this] { OnDateFormatChosen(); });
    m_messageMap.OnControl(EN_CHANGE, IDC_GEN_CUSTOM_DATE, [this] { OnCustomDateChanged(); });
    m_messageMap.OnCommand(IDC_GEN_USE_CUSTOM_DATE, [this] {
        UpdateData(TRUE);
        UpdateEnabledStates();
        UpdateSample();
    });
    m_messageMap.OnControl(CBN_SELCHANGE, IDC_GEN_SCHEDULE_TYPES, [this] { UpdateEnabledStates(); });
    m_messageMap.OnControl(EN_CHANGE, IDC_GEN_NEW_TYPE, [this] {
        UpdateData(TRUE);
        UpdateEnabledStates();
    });
    m_messageMap.OnCommand(IDC_GEN_LOAD, [this] { OnLoad(); });
    m_messageMap.OnCommand(IDC_GEN_SAVE_AS, [this] { OnSaveAs(); });
    m_messageMap.OnCommand(IDC_GEN_DELETE, [this] { OnDelete(); });
    m_messageMap.OnCommand(IDC_GEN_OFFLINE_HELP, [this] { OnOfflineHelp(); });
    m_messageMap.OnCommand(IDC_GEN_FILE_ASSOCIATIONS, [this] { OnFileAssociations(); });
    m_messageMap.OnCommand(IDC_GEN_TOOLTIPS, [this] { UpdateData(TRUE); });
    UpdateEnabledStates();
    return TRUE;
}

void CSettingsGeneralPage::FillScheduleTypes()
{
    QComboBox* combo = GetDlgItemAs<QComboBox>(IDC_GEN_SCHEDULE_TYPES);
    m_types = ReadScheduleTypes();
    combo->clear();
    // The combo is sorted: the types take their places, and "(Default)" goes on top.
    for (const auto& e : m_types.entries)
        combo->addItem(e.description.ToQString(), e.type);
    InsertUnsorted(*combo, [combo] { combo->insertItem(0, Str(232).ToQString(), 0); });
    CString active;
    TheApp().GetActiveScheduleTypeDescription(active);
    // findText gives -1 when the active type is not in the list; max turns that into 0, the
    // "(Default)" entry.
    const int index = std::max(combo->findText(active.ToQString(), Qt::MatchFixedString | Qt::MatchCaseSensitive), 0);
    combo->setCurrentIndex(index);
    // Remembers which entry's settings the page shows; UpdateEnabledStates greys Load while that
    // entry is selected.
    m_nLoadedIndex = index;
}

void CSettingsGeneralPage::UpdateEnabledStates()
{
    // Asks the check box itself, not m_bUseCustomDate, so the result does not depend on an earlier
    // UpdateData(TRUE).
    const bool custom = IsDlgButtonChecked(IDC_GEN_USE_CUSTOM_DATE) == BST_CHECKED;
    for (int id : {IDC_GEN_CUSTOM_DATE, IDC_GEN_DATE_FORMATS, IDC_GEN_SAMPLE})
        EnableItem(this, id, custom);
    const int selected = ComboIndex(this, IDC_GEN_SCHEDULE_TYPES);
    EnableItem(this, IDC_GEN_SAVE_AS, !GetDlgItemText(IDC_GEN_NEW_TYPE).IsEmpty());
    // Entry 0 is "(Default)" and cannot be deleted. For example, with entry 2 loaded, selecting 2
    // allows Delete but not Load, and selecting 0 allows Load but not Delete.
    EnableItem(this, IDC_GEN_DELETE, selected > 0);
    EnableItem(this, IDC_GEN_LOAD, selected >= 0 && selected != m_nLoadedIndex);
}

void CSettingsGeneralPage::UpdateSample()
{
    // Only the sample uses the sanitised format; the field keeps the text as the user typed it.
    const CString format = SanitiseDateFormat(m_strCustomDateFormat);
    const COleDateTime today = COleDateTime::GetCurrentTime();
    const CString sample = m_bUseCustomDate ? FormatDateForLanguage(today, format)
                                            : today.Format(VAR_DATEVALUEONLY);
    CString text;
    text.Format(164, static_cast<LPCTSTR>(sample));
    SetDlgItemText(IDC_GEN_SAMPLE, text);
}

void CSettingsGeneralPage::OnDateFormatChosen()
{
    // The format list and the edit box follow each other. m_bUpdating marks a change made by code,
    // so that one handler does not set off the other and start a loop.
    if (m_bUpdating)
        return;
    const int index = ComboIndex(this, IDC_GEN_DATE_FORMATS);
    // The combo's index is used directly on DateFormats, so it must stay below DATE_FORMAT_COUNT.
    if (index < 0 || index >= DATE_FORMAT_COUNT)
        return;
    // Reads the whole page first; otherwise UpdateData(FALSE) below would put older field values
    // over edits the user has just made in other controls.
    UpdateData(TRUE);
    m_strCustomDateFormat = DateFormats[index];
    m_bUpdating = true;
    UpdateData(FALSE);
    m_bUpdating = false;
    UpdateSample();
    if (QWidget* edit = GetDlgItem(IDC_GEN_CUSTOM_DATE))
        edit->setFocus();
}

void CSettingsGeneralPage::OnCustomDateChanged()
{
    if (m_bUpdating)
        return;
    m_strCustomDateFormat = GetDlgItemText(IDC_GEN_CUSTOM_DATE);
    // The search starts at 1 with 0 as its result, so a text that equals none of the listed
    // formats selects entry 0.
    int match = 0;
    for (int i = 1; i < DATE_FORMAT_COUNT; ++i)
        if (m_strCustomDateFormat.Collate(CString(DateFormats[i])) == 0)
            match = i;
    m_bUpdating = true;
    SetComboIndex(this, IDC_GEN_DATE_FORMATS, match);
    m_bUpdating = false;
    UpdateSample();
}

void CSettingsGeneralPage::OnReportModeChanged()
{
    UpdateData(TRUE);
    UpdateEnabledStates();
    CGridCtrl* grid = GetExclusionGrid();
    if (!grid)
        return;
    const QStringList offered = OfferedExclusionTexts(m_nReportMode);
    bool reset = false;
    for (int row = 1; row < grid->GetRowCount(); ++row) {
        grid->GetModel()->SetItemOptions(row, 1, offered);
        const CString text = grid->GetItemText(row, 1);
        // A weekly report knows no meetings: a per-meeting exclusion becomes "None".
        if (m_nReportMode == 1 && (text == Str(74) || text == Str(75))) {
            grid->SetItemText(row, 1, Str(72));
            grid->SetItemState(row, 1, grid->GetItemState(row, 1) | GVIS_MODIFIED);
            reset = true;
        }
    }
    grid->viewport()->update();
    // One message after the loop, however many rows were changed.
    if (reset)
        AfxMessageBox(Str(78).ToQString(), MB_OK | MB_ICONINFORMATION);
}

void CSettingsGeneralPage::OnLoad()
{
    // Takes in the edits first, so settings that do not belong to the schedule type survive the
    // UpdateData(FALSE) further down.
    UpdateData(TRUE);
    QComboBox* combo = GetDlgItemAs<QComboBox>(IDC_GEN_SCHEDULE_TYPES);
    const int index = combo->currentIndex();
    // The first entry, or no selection at all, means type 0, the default; other entries carry
    // their type number as item data.
    const int type = index <= 0 ? 0 : combo->itemData(index).toInt();
    // The loading calls below are given no type number, so the active type has to be switched
    // before them.
    TheApp().SetActiveScheduleType(type);
    m_nLoadedIndex = index;
    LoadScheduleTypeSettings();
    LoadAssignmentTypes();
    FillExclusionGrid();
    // Holds back the date handlers while the controls are refilled; OnCustomDateChanged then
    // matches list and sample once, from the final text.
    m_bUpdating = true;
    UpdateData(FALSE);
    m_bUpdating = false;
    OnCustomDateChanged();
    UpdateEnabledStates();
}

void CSettingsGeneralPage::OnSaveAs()
{
    UpdateData(TRUE);
    QComboBox* combo = GetDlgItemAs<QComboBox>(IDC_GEN_SCHEDULE_TYPES);
    // This findText ignores case, so "summer" clashes with an existing "Summer". Searching the
    // combo also covers "(Default)", which is inserted there separately and does not come from
    // m_types.
    if (combo->findText(m_strNewType.ToQString(), Qt::MatchFixedString) >= 0 || IsScheduleTypeNameTaken(m_types, m_strNewType)) {
        AfxMessageBox(Str(233).ToQString(), MB_OK | MB_ICONINFORMATION);
        return;
    }
    const int type = CreateScheduleType(m_types, m_strNewType);
    // The combo is sorted: the new type takes its place.
    combo->addItem(m_strNewType.ToQString(), type);
    // Looks the entry up by type number, because sorting decides where it was inserted.
    combo->setCurrentIndex(combo->findData(type));
    // The new type is made active before SaveAll, whose calls are given no type number either.
    TheApp().SetActiveScheduleType(type);
    SaveAll();
    m_nLoadedIndex = combo->currentIndex();
    m_strNewType.Empty();
    UpdateData(FALSE);
    UpdateEnabledStates();
}

void CSettingsGeneralPage::OnDelete()
{
    UpdateData(TRUE);
    if (AfxMessageBox(Str(234).ToQString(), MB_YESNO | MB_ICONQUESTION) != IDYES)
        return;
    QComboBox* combo = GetDlgItemAs<QComboBox>(IDC_GEN_SCHEDULE_TYPES);
    const int index = combo->currentIndex();
    const int type = combo->itemData(index).toInt();
    // If the deletion fails, the combo, the active type and the duty history stay as they are.
    if (!DeleteScheduleType(m_types, type))
        return;
    combo->removeItem(index);
    // Moves to "(Default)" and loads it, so that the deleted type is no longer the active one when
    // its history is cleared.
    combo->setCurrentIndex(0);
    OnLoad();
    // The deleted type's duty history goes with it; each step only after the one before it worked.
    // Cleared by schedule type: ToolsRemoveDutyAssignmentType takes a custom duty's number and would
    // drop that duty's history in every type while this type's records stayed for its next owner.
    CHalvornApp& app = TheApp();
    const CString history = GetAppDataFolder() + u"DutyAssignHistory.XML";
    if (QFileInfo::exists(history.ToQString()) && ToolsOpenDutyHistory(app.m_pToolsLibrary, history)
        && ToolsReadDutyHistory(app.m_pToolsLibrary)) {
        // The dates span the full range COleDateTime can hold, years 100 to 9999, so the type
        // alone limits what is cleared. A failure throws here, which leaves the history file
        // unsaved and thus unchanged by this call.
        ThrowIfFailed(app.m_pToolsLibrary->ClearDutyHistoryRange(COleDateTime(100, 1, 1, 0, 0, 0), COleDateTime(9999, 12, 31, 0, 0, 0), type));
        ToolsSaveDutyHistory(app.m_pToolsLibrary);
    }
}

void CSettingsGeneralPage::OnOfflineHelp()
{
    UpdateData(TRUE);
    if (m_bDownloadHelpDocumentation)
        InstallOfflineHelp(this);
    // The option promises pages that are there: without them the box is cleared again.
    if (m_bDownloadHelpDocumentation && !IsOfflineHelpInstalled()) {
        m_bDownloadHelpDocumentation = FALSE;
        if (auto* box = GetDlgItemAs<QAbstractButton>(IDC_GEN_OFFLINE_HELP))
            box->setChecked(false);
    }
    // Passed on at once, without waiting for OK, and after the check above, so it is 1 only when
    // the pages are installed.
    SetDownloadHelpDocumentation(m_bDownloadHelpDocumentation ? 1 : 0);
}

void CSettingsGeneralPage::OnFileAssociations()
{
    // Greyed only after success; after a failure the user can try again. OnInitDialog greys it too
    // when the associations are already set.
    if (SetFileAssociations())
        EnableItem(this, IDC_GEN_FILE_ASSOCIATIONS, false);
}

void CSettingsGeneralPage::OnOK()
{
    UpdateData(TRUE);
    // The template argument is spelled out on purpose: deduced from *this it would be the page
    // class, and the comparison would construct a second page in place of a plain record.
    if (!SameAsStored<CGeneralSettings>(*this))
        Save();
    ReadExclusionGrid();
    if (!SameExclusionsAsStored(m_assignmentTypes))
        SaveAssignmentTypeList(m_assignmentTypes);
    CDarkModeMFCPropertyPage::OnOK();
}

// --- E-mail --------------------------------------------------------------------------------------

CSettingsEmailInfoPage::CSettingsEmailInfoPage() : CDarkModeMFCPropertyPage(IDD_SETTINGS_EMAIL)
{
    Load();
    SetHelpTopic(u"hlvn-options-email.html");
}

void CSettingsEmailInfoPage::DoDataExchange(CDataExchange* pDX)
{
    CDarkModeMFCPropertyPage::DoDataExchange(pDX);
    DDX_Text(pDX, IDC_MAIL_NAME, m_strName);
    DDX_Text(pDX, IDC_MAIL_ADDRESS, m_strEmailAddress);
    DDX_Text(pDX, IDC_MAIL_HOST, m_strSMTPHost);
    DDX_Text(pDX, IDC_MAIL_PORT, m_nPort);
    DDX_CBIndex(pDX, IDC_MAIL_ENCRYPTION, m_nEncryptionType);
    DDX_Text(pDX, IDC_MAIL_USER, m_strUserName);
    DDX_Text(pDX, IDC_MAIL_PASSWORD, m_strPassword);
    DDX_Check(pDX, IDC_MAIL_GOOGLE, m_bConnectToGoogle);
    // The slider has no DDX call here, so its value is moved by hand: into the field when saving,
    // into the slider when showing.
    if (QSlider* slider = GetDlgItemAs<QSlider>(IDC_MAIL_TIMEOUT)) {
        if (pDX->m_bSaveAndValidate)
            m_nServerTimeOut = slider->value();
        else
            slider->setValue(m_nServerTimeOut);
    }
}

BOOL CSettingsEmailInfoPage::OnInitDialog()
{
    CDarkModeMFCPropertyPage::OnInitDialog();
    QComboBox* encryption = GetDlgItemAs<QComboBox>(IDC_MAIL_ENCRYPTION);
    encryption->clear();
    // The entry's index is what m_nEncryptionType stores: 0 for the first text, 1 for SSL/TLS, 2
    // for STARTTLS. Changing the order would give stored settings another meaning.
    encryption->addItems({Str(269).ToQString(), QStringLiteral("SSL/TLS"), QStringLiteral("STARTTLS")});
    QSlider* slider = GetDlgItemAs<QSlider>(IDC_MAIL_TIMEOUT);
    // Must be set before UpdateData(FALSE), since QSlider forces a value into its range. A stored
    // 90 would be shown, and later read back, as 60.
    slider->setRange(1, 60);
    slider->setTickInterval(3);
    slider->setTickPosition(QSlider::TicksBelow);
    QObject::connect(slider, &QSlider::valueChanged, this, [this] { UpdateTimeOutLabel(); });
    // Sending through Google goes through the tools program; without it the box is greyed with the
    // reason, and the stored choice is kept.
    m_bToolsProgram = IsToolsProgramInstalled();
    if (!m_bToolsProgram) {
        for (int id : {IDC_MAIL_GOOGLE, IDC_MAIL_AUTHORISE})
            if (QWidget* w = GetDlgItem(id))
                w->setToolTip(Str(9805).ToQString());
    }
    UpdateData(FALSE);
    // QSlider sends valueChanged only for a real change, so a stored value equal to the slider's
    // current one would otherwise leave the label blank.
    UpdateTimeOutLabel();
    m_messageMap.OnCommand(IDC_MAIL_TEST, [this] { OnTestAccountSettings(); });
    m_messageMap.OnCommand(IDC_MAIL_AUTHORISE, [this] { OnAuthorise(); });
    m_messageMap.OnCommand(IDC_MAIL_GOOGLE, [this] {
        UpdateData(TRUE);
        UpdateEnabledStates();
    });
    m_messageMap.OnControl(EN_CHANGE, IDC_MAIL_HOST, [this] {
        UpdateData(TRUE);
        UpdateEnabledStates();
    });
    // Asks the tools program whether access is already granted, but only when the user has chosen
    // Google, so other users do not wait for it.
    if (m_bToolsProgram && m_bConnectToGoogle && RunGmail(GmailCheckArguments(GetToolsLogFile()))) {
        m_bGoogleAuthorised = true;
        UpdateAuthoriseButton();
    }
    UpdateEnabledStates();
    if (m_bPasswordUnreadable) {
        m_bPasswordUnreadable = false;
        AfxMessageBox(Str(9804).ToQString(), MB_OK | MB_ICONEXCLAMATION);
    }
    return TRUE;
}

void CSettingsEmailInfoPage::UpdateTimeOutLabel()
{
    const QSlider* slider = GetDlgItemAs<QSlider>(IDC_MAIL_TIMEOUT);
    const int value = slider ? slider->value() : m_nServerTimeOut;
    // Skips rewriting an unchanged text. The label is tested too, because the remembered value can
    // equal the first one shown while the label is still blank.
    if (value == m_nLastTimeOut && !GetDlgItemText(IDC_MAIL_TIMEOUT_TEXT).IsEmpty())
        return;
    m_nLastTimeOut = value;
    SetDlgItemText(IDC_MAIL_TIMEOUT_TEXT, FormatServerTimeOut(value));
}

bool CSettingsEmailInfoPage::RunGmail(const QStringList& arguments)
{
    return RunToolsProgram(this, arguments);
}

void CSettingsEmailInfoPage::UpdateAuthoriseButton()
{
    SetDlgItemText(IDC_MAIL_AUTHORISE, Str(m_bGoogleAuthorised ? 515 : 514));
    if (auto* button = GetDlgItemAs<QAbstractButton>(IDC_MAIL_AUTHORISE)) {
        button->setIcon(QIcon(QPixmap::fromImage(LoadPngBitmap(m_bGoogleAuthorised ? 25028 : 25027))));
        button->update();
    }
}

void CSettingsEmailInfoPage::UpdateEnabledStates()
{
    const bool google = IsDlgButtonChecked(IDC_MAIL_GOOGLE) == BST_CHECKED;
    EnableItem(this, IDC_MAIL_AUTHORISE, m_bToolsProgram && google);
    // While access is granted the Google box is locked: the user has to revoke it with the button
    // first. With the tools program present, the box checked and no access yet, both controls are
    // usable.
    EnableItem(this, IDC_MAIL_GOOGLE, m_bToolsProgram && !m_bGoogleAuthorised);
    // Below the Google box lie the server, time-out and logon: Google sends without them.
    const QWidget* box = GetDlgItem(IDC_MAIL_GOOGLE_GROUP);
    if (box && GetClientArea()) {
        const int bottom = box->geometry().bottom();
        // Chooses the controls by position, not by id: with the group ending at 120, one that
        // starts at 121 is switched. A control placed below the group later joins this rule unless
        // it is excepted like the Test button. Only direct children are switched.
        for (QWidget* child : GetClientArea()->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly)) {
            if (child->geometry().top() > bottom && GetControlId(child) != IDC_MAIL_TEST)
                child->setEnabled(!(m_bToolsProgram && google));
        }
    }
    UpdateAuthoriseButton();
}

void CSettingsEmailInfoPage::OnAuthorise()
{
    UpdateData(TRUE);
    // The one button works both ways: it revokes when access is granted and asks for it otherwise.
    // The flag changes only after the tools program has succeeded, so a failed run leaves the page
    // as it was.
    if (m_bGoogleAuthorised) {
        if (!RunGmail(GmailRevokeArguments(GetToolsLogFile())))
            return;
        m_bGoogleAuthorised = false;
        UpdateAuthoriseButton();
        UpdateData(FALSE);
        UpdateEnabledStates();
        AfxMessageBox(Str(513).ToQString(), MB_OK | MB_ICONINFORMATION);
        return;
    }
    if (!RunGmail(GmailCheckArguments(GetToolsLogFile())))
        return;
    m_bGoogleAuthorised = true;
    // Only the caption and picture now; the other states follow at their next update.
    UpdateAuthoriseButton();
    AfxMessageBox(Str(587).ToQString(), MB_OK | MB_ICONINFORMATION);
}

void CSettingsEmailInfoPage::OnTestAccountSettings()
{
    UpdateData(TRUE);
    // Without the tools program a stored Google choice is passed over and the test goes through
    // the SMTP server, matching the fields that UpdateEnabledStates leaves usable.
    if (m_bToolsProgram && m_bConnectToGoogle) {
        CString sender;
        sender.Format(u"%s <%s>", m_strName.GetString(), m_strEmailAddress.GetString());
        QApplication::setOverrideCursor(Qt::WaitCursor);
        const bool sent = RunGmail(GmailTestArguments(GetToolsLogFile(), sender, CString(u"[Halvorn] Test Message"), Str(1495)));
        QApplication::restoreOverrideCursor();
        if (sent) {
            m_strLastReport = Str(1494);
            AfxMessageBox(m_strLastReport.ToQString(), MB_OK | MB_ICONINFORMATION);
        }
        return;
    }
    MailMessage message;
    // The test goes from the user's own address to that same address, so no one else receives it.
    message.from = {m_strName, m_strEmailAddress};
    message.replyTo = message.from;
    message.to.push_back(message.from);
    message.subject = u"[Halvorn] Test Message";
    message.body = Str(1495);
    // Built from the page's fields as UpdateData(TRUE) has just read them, so settings can be
    // tried before they are saved.
    const SmtpAccount account = SmtpAccountFrom(*this);

    // The server may take its time: send on a worker, keep the window answering, offer Cancel.
    CString error;
    // The worker writes sent and error through references, so they must outlive the work and may
    // be read only after RunCancellableWork has returned.
    bool sent = false;
    RunCancellableWork(this, Str(57344).ToQString(), QStringLiteral("Sending the test message to %1\u2026").arg(account.host.ToQString()),
                       [&](const std::atomic<bool>& cancel) { sent = SendSmtpMail(account, message, error, &cancel); });

    // A mail that went out but whose connection did not close cleanly has its line in the report.
    if (sent && error.IsEmpty()) {
        m_strLastReport = Str(1494);
        AfxMessageBox(m_strLastReport.ToQString(), MB_OK | MB_ICONINFORMATION);
        return;
    }
    // Reached when the send failed or left text in error; the report is shown in a log window, not
    // a message box, and kept in m_strLastReport.
    m_strLastReport = error + u"\r\n";
    CLogDlg log(this);
    log.m_strText = m_strLastReport;
    log.DoModal();
}

void CSettingsEmailInfoPage::OnOK()
{
    UpdateData(TRUE);
    // A stored password that could not be read is replaced by what the page shows.
    if ((m_bPasswordUnreadable || !SameAsStored<CEmailSettings>(*this)) && !Save())
        AfxMessageBox(Str(9806).ToQString(), MB_OK | MB_ICONEXCLAMATION);
    CDarkModeMFCPropertyPage::OnOK();
}

// --- Monthly workbook data -------------------------------------------------------------------------

CSettingsMWBPage::CSettingsMWBPage() : CDarkModeMFCPropertyPage(IDD_SETTINGS_MWB)
{
    Load();
    SetHelpTopic(u"hlvn-options-monthly-data.html");
}

void CSettingsMWBPage::DoDataExchange(CDataExchange* pDX)
{
    CDarkModeMFCPropertyPage::DoDataExchange(pDX);
    DDX_Check(pDX, IDC_MWB_AUTO_SEND, m_bAutoSend);
    DDX_Text(pDX, IDC_MWB_PATH, m_strPath);
}

BOOL CSettingsMWBPage::OnInitDialog()
{
    CDarkModeMFCPropertyPage::OnInitDialog();
    if (auto* edit = GetDlgItemAs<CDarkModeEditBrowseCtrl>(IDC_MWB_PATH))
        edit->EnableFolderBrowseButton();
    UpdateData(FALSE);
    return TRUE;
}

void CSettingsMWBPage::OnOK()
{
    UpdateData(TRUE);
    // An unchanged page writes nothing; the comparison needs the UpdateData(TRUE) above, or it
    // would see the values from before the edit.
    if (!SameAsStored<CMWBSettings>(*this))
        Save();
    CDarkModeMFCPropertyPage::OnOK();
}

// --- The sheet -------------------------------------------------------------------------------------

void RegisterSettingsPage(SettingsPageEntry entry) { ExtraPages().push_back(std::move(entry)); }

// Cuts one 32-pixel square out of a horizontal strip that is loaded once and kept. Position 2, for
// example, takes the columns from 64 to 95.
QIcon SettingsPageIcon(int position)
{
    constexpr int size = 32;
    static const QImage strip = LoadPngBitmap(7307);
    return QIcon(QPixmap::fromImage(strip.copy(position * size, 0, size, size)));
}

CSettingsSheet::CSettingsSheet() : CDarkModeMFCPropertySheet(Str(1729))
{
    // Leaves out the sheet's Apply button, so the built-in pages save their edited fields in OnOK.
    m_dwSheetFlags |= PSH_NOAPPLYNOW;
    // Icons are matched to pages by position. These three belong to the three AddPage calls below,
    // and the loop adds one icon with each extra page; a page added without its icon would shift
    // the ones after it.
    std::vector<QIcon> icons{SettingsPageIcon(0), SettingsPageIcon(1), SettingsPageIcon(2)};
    AddPage(&m_generalPage);
    AddPage(&m_emailPage);
    AddPage(&m_mwbPage);
    for (const SettingsPageEntry& entry : ExtraPages()) {
        // Each sheet makes its own extra pages. AddPage gets only a raw pointer, so m_extraPages
        // must keep the page alive for as long as the sheet uses it.
        m_extraPages.push_back(entry.make());
        AddPage(m_extraPages.back().get());
        icons.push_back(entry.icon);
    }
    SetIconsList(icons);
    SetLook(PropSheetLook_OutlookBar, 100);
}

CSettingsSheet::~CSettingsSheet() = default;

BOOL CSettingsSheet::OnInitDialog() { return CDarkModeMFCPropertySheet::OnInitDialog(); }
