/*
 * Shows the public talks in a list with the selected talk's figures in editable controls, and
 * stores changed figures through the tools library. m_talks holds the last applied figures;
 * CopyTalkToMembers puts one talk into the dialog members, and WriteControls and ReadControls
 * carry the members to and from the controls. m_bWriting is raised while the program fills
 * controls, so that its own writes do not count as edits. Edits stay in the window until
 * ApplyChanges stores them and updates m_talks, or OnCancelChanges copies the old figures back.
 * Find requests arrive as messages and end in ShowHit.
 */
#include "weekend/PublicTalksDatabaseDlg.h"

#include "databases/core/PublicTalkTitles.h"
#include "databases/core/PublisherRecord.h"
#include "databases/DatabaseReportViewerDlg.h"
#include "platform/afx/Clock.h"
#include "platform/afx/MessageBox.h"
#include "platform/com/ComError.h"
#include "resources/dialogs/WeekendTemplates.h"
#include "services/DataFolders.h"
#include "services/HalvornApp.h"
#include "services/Help.h"
#include "services/Languages.h"
#include "services/ProductSettings.h"
#include "toolslib/IToolsLibrary.h"
#include "ui/AcceleratorTable.h"
#include "ui/ComboBox.h"
#include "ui/DarkModeDateTimeCtrl.h"
#include "ui/LanguageControls.h"
#include "ui/MessageRouting.h"
#include "weekend/PublicTalksSetupDlg.h"
#include "weekend/PublicTalksSubmitUpdate.h"

#include <QApplication>
#include <QTimer>
#include <QPointer>
#include <QDir>
#include <QKeySequence>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>

using DarkModeTools::CDarkModeDateTimeCtrl;

namespace {

constexpr UINT IDS_DATE_NEVER = 9951;
constexpr UINT IDS_NO_TALK_TITLES_FILE = 9952;
constexpr UINT IDS_NO_SUPPORT_ADDRESS_TIP = 47596;

// Today at midnight: 14:35 on 3 March becomes 3 March 00:00. The clock is read once, so year,
// month and day belong to the same moment even when midnight passes during the call.
COleDateTime PublicTalksToday()
{
    const COleDateTime now = GetClock().Now();
    return COleDateTime(now.GetYear(), now.GetMonth(), now.GetDay(), 0, 0, 0);
}

}  // namespace

// The talk combos get the first chance at each control; a null result means the control is not one
// of theirs and the base class builds it.
QWidget* CPublicTalksDatabaseDlg::CreateControl(const DialogControlTemplate& control, QWidget* parent)
{
    if (QWidget* combo = CreateTalkComboControl(control, parent))
        return combo;
    return CResizingDialog::CreateControl(control, parent);
}

CPublicTalksDatabaseDlg::CPublicTalksDatabaseDlg(QWidget* parent)
    : CResizingDialog(u"PublicTalksDatabase", PublicTalksDatabaseDialogTemplate(), parent)
{
    // The language comes back through the pointer together with the path. ApplyChanges later
    // passes it on with the figures, and an empty path makes OnInitDialog show the missing-file
    // message.
    m_strTitlesPath = GetPublicTalkTitlesPath(&m_strLanguage);
    m_strInfoPath = GetPublicTalksInfoPath();
    m_search.date = PublicTalksToday();
    SetHelpTopic(u"hlvn-talkdb-manage-public-talks.html");

    CMessageMap& map = m_messageMap;
    map.OnControl(LBN_SELCHANGE, IDC_PTDB_LIST, [this] {
        if (!m_bWriting)
            ShowSelectedTalk();
    });
    // ReadControls picks up the new category before the list is rebuilt. Row 0 is then selected by
    // WriteControls with notices suppressed, so ShowSelectedTalk has to be called explicitly to
    // bring up that talk.
    map.OnControl(CBN_SELCHANGE, IDC_PTDB_CATEGORY_FILTER, [this] {
        ReadControls();
        FillTalkList(false);
        m_nSelectedRow = 0;
        WriteControls();
        ShowSelectedTalk();
    });
    map.OnCommand(IDC_PTDB_APPLY, [this] { ApplyChanges(); });
    map.OnCommand(IDC_PTDB_CANCEL, [this] { OnCancelChanges(); });
    map.OnCommand(IDC_PTDB_EXCLUDE, [this] { OnExcludeTalk(); });
    map.OnCommand(IDC_PTDB_NEVER_GIVEN, [this] { OnTalkNeverGiven(); });
    for (int id : {IDC_PTDB_COUNT, IDC_PTDB_NOTES}) {
        map.OnControl(EN_CHANGE, static_cast<UINT>(id), [this] {
            if (!m_bWriting)
                StartEditing();
        });
    }
    map.OnCommand(IDC_PTDB_SUBMIT_UPDATE, [this] { OnSubmitUpdate(); });
    map.OnCommand(ID_PTDB_REPORT_VIEWER, [this] { OnReportViewer(); });
    map.OnCommand(ID_PTDB_FIND, [this] { OnEditFind(); });
    map.OnCommand(ID_PTDB_FIND_NEXT, [this] { OnFindNext(); });
    map.OnUpdateCommandUI(ID_PTDB_FIND, [this](CCmdUI* ui) { ui->Enable(!m_pFindDialog); });
    // Find Next steps through the rows now listed, so an empty category leaves it nothing to
    // search.
    map.OnUpdateCommandUI(ID_PTDB_FIND_NEXT, [this](CCmdUI* ui) { ui->Enable(!m_rows.empty()); });
    map.OnMessage(UwmFind(), [this](WPARAM, LPARAM) -> LRESULT {
        if (m_pFindDialog)
            RunFind(TalkSearchFromCriteria(m_pFindDialog->GetCriteria()));
        return 0;
    });
    // Continues with the criteria already in m_search; only UwmFind takes new ones from the
    // dialog.
    map.OnMessage(UwmFindNext(), [this](WPARAM, LPARAM) -> LRESULT {
        OnFindNext();
        return 0;
    });
    map.OnMessage(UwmPopupClosed(), [this](WPARAM, LPARAM lParam) -> LRESULT {
        // Only our own dialog's notice; it is still on the stack, so it goes later.
        if (m_pFindDialog && lParam == reinterpret_cast<LPARAM>(m_pFindDialog.data())) {
            m_pFindDialog->deleteLater();
            m_pFindDialog = nullptr;
        }
        return 0;
    });
    map.OnCommand(IDC_WEEKEND_HELP, [this] { OnHelp(); });
}

CPublicTalksDatabaseDlg::~CPublicTalksDatabaseDlg() = default;

QListWidget* CPublicTalksDatabaseDlg::TalkList() const
{
    return GetDlgItemAs<QListWidget>(IDC_PTDB_LIST);
}

void CPublicTalksDatabaseDlg::EnableControl(int id, bool on)
{
    if (QWidget* control = GetDlgItem(id))
        control->setEnabled(on);
}

// Callers use the result without a null check, so the dialog template must supply a date picker
// for each id passed here.
CDarkModeDateTimeCtrl* CPublicTalksDatabaseDlg::Picker(int id) const
{
    return GetDlgItemAs<CDarkModeDateTimeCtrl>(id);
}

BOOL CPublicTalksDatabaseDlg::OnInitDialog()
{
    CResizingDialog::OnInitDialog();
    ApplyRightToLeftLayout(this);

    auto* bar = new QMenuBar(this);
    QMenu* view = bar->addMenu(QStringLiteral("&View"));
    view->addAction(CreateCommandAction(CString(u"Report Viewer"), ID_PTDB_REPORT_VIEWER, view));
    QMenu* search = bar->addMenu(QStringLiteral("&Search"));
    QAction* find = CreateCommandAction(CString(u"Find...\tCtrl+F"), ID_PTDB_FIND, search);
    find->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_F));
    QAction* next = CreateCommandAction(CString(u"Find Next\tF3"), ID_PTDB_FIND_NEXT, search);
    next->setShortcut(QKeySequence(Qt::Key_F3));
    search->addAction(find);
    search->addAction(next);
    SetMenu(bar);
    CAcceleratorTable::FromItemKeys(this);
    SetMenuItemBitmap(m_menuBitmaps, view, ID_PTDB_REPORT_VIEWER, 20267, false, false);

    Picker(IDC_PTDB_OUTLINE_DATE)->SetFormat(u"MMMM yyyy");
    // A talk whose titles entry has no outline date shows none, not the zero date's December 1899.
    Picker(IDC_PTDB_OUTLINE_DATE)->SetNeverText(QString());
    Picker(IDC_PTDB_LAST_GIVEN)->SetNeverText(LoadText(IDS_DATE_NEVER).ToQString());
    // The date pickers tell of the user's changes only; the program's own writes are not edits.
    connect(Picker(IDC_PTDB_LAST_GIVEN), &QDateTimeEdit::dateTimeChanged, this, [this] {
        if (!m_bWriting)
            StartEditing();
    });
    connect(Picker(IDC_PTDB_EXCLUDE_FROM), &QDateTimeEdit::dateTimeChanged, this, [this] {
        if (m_bWriting)
            return;
        EnableControl(IDC_PTDB_APPLY, true);
        EnableControl(IDC_PTDB_CANCEL, true);
    });
    EnableSubmitUpdate(true);

    // The combo must be filled and set before FillTalkList runs, because the filter is read from
    // the item data of its current entry.
    if (CComboBox* combo = GetDlgItemAs<CComboBox>(IDC_PTDB_CATEGORY_FILTER)) {
        FillTalkCategoryCombo(*combo, true);
        combo->SetCurSel(0);
    }
    FillTalkList(true);
    m_nCategoryFilter = 0;
    m_nSelectedRow = 0;
    // Selects row 0 quietly; ShowSelectedTalk then reads that row back from the list and loads its
    // talk.
    WriteControls();
    ShowSelectedTalk();
    if (m_strTitlesPath.IsEmpty()) {
        // An empty window would not say why: the titles file is missing, and where it goes.
        CString text;
        text.Format(LoadText(IDS_NO_TALK_TITLES_FILE), static_cast<LPCTSTR>(GetLanguageCode(AfxGetHalvornApp() ? AfxGetHalvornApp()->m_nGroupLanguage : LANGUAGE_ENGLISH)),
                    static_cast<LPCTSTR>(CString(QDir::toNativeSeparators(GetUserPublicTalkTitlesFolder().ToQString()))));
        // A zero delay holds the box back until control returns to the event loop, so OnInitDialog
        // finishes first instead of waiting inside a modal message. The timer is bound to this
        // window and the pointer is checked again, so nothing runs on a closed one.
        QPointer<CPublicTalksDatabaseDlg> self(this);
        QTimer::singleShot(0, this, [self, text] {
            if (self)
                AfxMessageBox(text.ToQString(), MB_OK | MB_ICONINFORMATION);
        });
    }
    return TRUE;
}

void CPublicTalksDatabaseDlg::EnableSubmitUpdate(bool hasTalk)
{
    // The e-mail goes to the support address the packager set; without one there is nowhere to send.
    const bool address = !GetProductSetting(ProductSetting::SupportEmail).IsEmpty();
    EnableControl(IDC_PTDB_SUBMIT_UPDATE, hasTalk && address);
    // The tip depends on the address alone: with an address set, a button greyed for want of a
    // talk shows no tip.
    if (QWidget* button = GetDlgItem(IDC_PTDB_SUBMIT_UPDATE))
        button->setToolTip(address ? QString() : LoadText(IDS_NO_SUPPORT_ADDRESS_TIP).ToQString());
}

// Rebuilds the rows for the chosen category. Without reload, the talks in memory are filtered
// again, including figures applied since the last load. m_rows and the list must keep the same
// order, since a search over m_rows returns a row that ShowHit uses as a list row.
void CPublicTalksDatabaseDlg::FillTalkList(bool reload)
{
    const CComboBox* combo = GetDlgItemAs<CComboBox>(IDC_PTDB_CATEGORY_FILTER);
    const int sel = combo ? combo->GetCurSel() : -1;
    // With no combo or no selection the filter falls back to all categories.
    const int filter = sel < 0 ? kAllTalkCategories : static_cast<int>(combo->GetItemData(sel));
    if (reload)
        m_talks.Load(true, false);  // a refused information file is shown by Load
    m_rows = FilterTalks(m_talks, filter);
    QListWidget* list = TalkList();
    // Clearing and filling can change the current row, and the flag keeps the selection handler
    // from loading a talk halfway through. The previous value is put back rather than false, so a
    // caller that has already raised the flag keeps it raised.
    const bool writing = std::exchange(m_bWriting, true);
    list->clear();
    for (int number : m_rows) {
        auto* item = new QListWidgetItem(FormatTalkRow(number, m_talks[number].Theme).ToQString(), list);
        // The talk number travels with the item, so the selected talk is found without parsing the
        // row text or relying on the row's position.
        item->setData(Qt::UserRole, number);
    }
    m_bWriting = writing;
}

// Gives -1 when no row is current; callers test for a negative number before they touch m_talks.
int CPublicTalksDatabaseDlg::GetSelectedTalkNumber() const
{
    const QListWidget* list = TalkList();
    const QListWidgetItem* item = list ? list->currentItem() : nullptr;
    return item ? item->data(Qt::UserRole).toInt() : -1;
}

// Takes the window's state into the members. The outline date and the category are not read back,
// so those two keep what CopyTalkToMembers or ShowSelectedTalk last gave them.
void CPublicTalksDatabaseDlg::ReadControls()
{
    if (const CComboBox* combo = GetDlgItemAs<CComboBox>(IDC_PTDB_CATEGORY_FILTER))
        m_nCategoryFilter = combo->GetCurSel();
    m_nSelectedRow = TalkList()->currentRow();
    m_bExcluded = IsDlgButtonChecked(IDC_PTDB_EXCLUDE) == BST_CHECKED;
    m_bMedia = IsDlgButtonChecked(IDC_PTDB_MEDIA) == BST_CHECKED;
    m_bNeverGiven = IsDlgButtonChecked(IDC_PTDB_NEVER_GIVEN) == BST_CHECKED;
    m_strNote = GetDlgItemText(IDC_PTDB_NOTES);
    m_nTimesHeard = static_cast<int>(GetDlgItemInt(IDC_PTDB_COUNT));
    Picker(IDC_PTDB_LAST_GIVEN)->GetTime(m_dtLastGiven);
    Picker(IDC_PTDB_EXCLUDE_FROM)->GetTime(m_dtExcludedFrom);
}

// Puts the members into the controls under m_bWriting, so that change notices from these writes do
// not start an edit. Members that were not refreshed first would overwrite what the user typed,
// which is why the check box handlers call ReadControls beforehand.
void CPublicTalksDatabaseDlg::WriteControls()
{
    const bool writing = std::exchange(m_bWriting, true);
    if (CComboBox* combo = GetDlgItemAs<CComboBox>(IDC_PTDB_CATEGORY_FILTER))
        combo->SetCurSel(m_nCategoryFilter);
    QListWidget* list = TalkList();
    // A row outside the list, such as -1 or 0 in an empty list, leaves the current row as it is.
    if (m_nSelectedRow >= 0 && m_nSelectedRow < list->count())
        list->setCurrentRow(m_nSelectedRow);
    CheckDlgButton(IDC_PTDB_EXCLUDE, m_bExcluded ? BST_CHECKED : BST_UNCHECKED);
    CheckDlgButton(IDC_PTDB_MEDIA, m_bMedia ? BST_CHECKED : BST_UNCHECKED);
    CheckDlgButton(IDC_PTDB_NEVER_GIVEN, m_bNeverGiven ? BST_CHECKED : BST_UNCHECKED);
    SetDlgItemText(IDC_PTDB_NOTES, m_strNote);
    SetDlgItemText(IDC_PTDB_CATEGORY, m_strCategory);
    SetDlgItemInt(IDC_PTDB_COUNT, static_cast<UINT>(m_nTimesHeard));
    Picker(IDC_PTDB_OUTLINE_DATE)->SetTime(m_dtOutline);
    Picker(IDC_PTDB_LAST_GIVEN)->SetTime(m_dtLastGiven);
    Picker(IDC_PTDB_EXCLUDE_FROM)->SetTime(m_dtExcludedFrom);
    m_bWriting = writing;
}

// Fills members only. Callers follow it with UpdatePickersFromDates, which needs the dates set
// here, and then WriteControls, which makes the result visible.
void CPublicTalksDatabaseDlg::CopyTalkToMembers(const PublicTalkTitle& talk)
{
    m_dtOutline = talk.IssueDate;
    m_bMedia = talk.Media;
    m_bExcluded = talk.Excluded;
    m_dtExcludedFrom = talk.ExcludedFromDate;
    m_strNote = talk.Note;
    m_nTimesHeard = talk.TimesHeard;
    // A talk never heard shows the "never" date, whatever the file held for it.
    m_dtLastGiven = talk.HasLastHeard ? talk.LastHeard : NoTalkDate();
    m_strCategory = talk.Category;
}

// "Never given" is not a field of the talk but follows from its date: the no-talk date ticks the
// box and greys the last-given picker. It has to run before WriteControls, which draws the box
// from m_bNeverGiven. The exclude-from picker opens only for a real, valid date.
void CPublicTalksDatabaseDlg::UpdatePickersFromDates()
{
    m_bNeverGiven = IsNoTalkDate(m_dtLastGiven);
    EnableControl(IDC_PTDB_LAST_GIVEN, !m_bNeverGiven);
    EnableControl(IDC_PTDB_EXCLUDE_FROM, !IsNoTalkDate(m_dtExcludedFrom) && m_dtExcludedFrom.GetStatus() == COleDateTime::valid);
}

void CPublicTalksDatabaseDlg::ShowSelectedTalk()
{
    // Brings the current row and category into the members first, so that WriteControls puts the
    // same ones back instead of older values. The figures read along with them are replaced below.
    ReadControls();
    const int number = GetSelectedTalkNumber();
    QListWidget* speakers = GetDlgItemAs<QListWidget>(IDC_PTDB_SPEAKERS);
    QListWidget* history = GetDlgItemAs<QListWidget>(IDC_PTDB_HISTORY);
    // Emptied before the lookups, so a failed call cannot leave the previous talk's speakers or
    // history beside the new one.
    speakers->clear();
    history->clear();
    // The count test matters because indexing m_talks with an unknown number would add an empty
    // talk to it.
    const bool hasTalk = number >= 0 && m_talks.count(number) != 0;
    for (int id : {IDC_PTDB_COUNT, IDC_PTDB_NOTES, IDC_PTDB_NEVER_GIVEN, IDC_PTDB_EXCLUDE})
        EnableControl(id, hasTalk);
    EnableSubmitUpdate(hasTalk);
    if (!hasTalk) {
        CopyTalkToMembers(PublicTalkTitle{});
        // Set explicitly so that UpdatePickersFromDates greys the exclude-from picker while no
        // talk is shown.
        m_dtExcludedFrom = NoTalkDate();
        m_dtOutline = PublicTalksToday();
        UpdatePickersFromDates();
        EnableControl(IDC_PTDB_LAST_GIVEN, false);
        WriteControls();
        return;
    }
    if (CHalvornApp* app = AfxGetHalvornApp(); app && app->m_pToolsLibrary) {
        try {
            CStringArray lines;
            // A failing result becomes a _com_error, so a failure here also skips the history call
            // below.
            ThrowIfFailed(app->m_pToolsLibrary->GetTalkSpeakers(number, lines));
            for (INT_PTR i = 0; i < lines.GetSize(); ++i)
                speakers->addItem(lines.GetAt(i).ToQString());
            ThrowIfFailed(app->m_pToolsLibrary->GetTalkHistory(GetAppDataFolder() + u"AssignHistory.XML", number, lines));
            for (INT_PTR i = 0; i < lines.GetSize(); ++i)
                history->addItem(lines.GetAt(i).ToQString());
        } catch (const _com_error& e) {
            AfxMessageBox(ToolsLibraryErrorText(e, app->m_pToolsLibrary).ToQString(), MB_ICONERROR);
        }
    }
    // Reached after a failed lookup too: the figures come from m_talks and do not depend on the
    // speakers or the history.
    CopyTalkToMembers(m_talks[number]);
    UpdatePickersFromDates();
    WriteControls();
}

// ApplyChanges stores to whichever talk is selected at that moment. The list and the category
// filter are therefore greyed while edits are pending, and open again when Apply and Cancel close.
void CPublicTalksDatabaseDlg::UpdateEditState()
{
    EnableControl(IDC_PTDB_CATEGORY_FILTER, !m_bModified);
    EnableControl(IDC_PTDB_LIST, !m_bModified);
    EnableControl(IDC_PTDB_APPLY, m_bModified);
    EnableControl(IDC_PTDB_CANCEL, m_bModified);
}

// Without a selected talk there is nothing to store, so the change is ignored. Later calls during
// the same edit only set the same state again.
void CPublicTalksDatabaseDlg::StartEditing()
{
    if (GetSelectedTalkNumber() < 0)
        return;
    m_bModified = true;
    UpdateEditState();
}

// Ticking the box on 12 May sets the exclude-from date to 12 May and opens its picker; clearing it
// sets the no-talk date and greys the picker.
void CPublicTalksDatabaseDlg::OnExcludeTalk()
{
    // Saves a note or count typed but not yet applied, which WriteControls would otherwise
    // overwrite with older member values.
    ReadControls();
    m_dtExcludedFrom = m_bExcluded ? PublicTalksToday() : NoTalkDate();
    EnableControl(IDC_PTDB_EXCLUDE_FROM, m_bExcluded);
    WriteControls();
    // WriteControls suppresses the change notices, so the edit has to be started here.
    StartEditing();
}

// Works like OnExcludeTalk but the other way round: a ticked box removes the last-given date, and
// a cleared one starts it at today for the user to correct.
void CPublicTalksDatabaseDlg::OnTalkNeverGiven()
{
    ReadControls();
    m_dtLastGiven = m_bNeverGiven ? NoTalkDate() : PublicTalksToday();
    EnableControl(IDC_PTDB_LAST_GIVEN, !m_bNeverGiven);
    WriteControls();
    StartEditing();
}

// Stores first and updates memory afterwards, so m_talks does not take on figures the library
// refused.
void CPublicTalksDatabaseDlg::ApplyChanges()
{
    ReadControls();
    const int number = GetSelectedTalkNumber();
    if (number < 0 || m_talks.count(number) == 0)
        return;
    // The check boxes decide over the pickers, which may still show a date. With Exclude cleared
    // and 1 May in its picker, the no-talk date is stored, not 1 May.
    if (m_bNeverGiven)
        m_dtLastGiven = NoTalkDate();
    if (!m_bExcluded)
        m_dtExcludedFrom = NoTalkDate();
    if (CHalvornApp* app = AfxGetHalvornApp(); app && app->m_pToolsLibrary) {
        try {
            ThrowIfFailed(app->m_pToolsLibrary->UpdateTalkInformation(m_strInfoPath, number, m_strLanguage, m_bExcluded,
                                                                       m_dtExcludedFrom, m_strNote, m_nTimesHeard,
                                                                       m_dtLastGiven));
        } catch (const _com_error& e) {
            // Not stored: the edits stay in the window to be applied again.
            AfxMessageBox(ToolsLibraryErrorText(e, app->m_pToolsLibrary).ToQString(), MB_ICONERROR);
            return;
        }
    }
    // From here on OnCancelChanges returns to these figures, so the entry has to match what was
    // just stored.
    PublicTalkTitle& talk = m_talks[number];
    talk.TimesHeard = m_nTimesHeard;
    talk.LastHeard = m_dtLastGiven;
    // Derived from the date so that the two agree; CopyTalkToMembers looks at this flag before it
    // uses LastHeard.
    talk.HasLastHeard = !IsNoTalkDate(m_dtLastGiven);
    talk.Excluded = m_bExcluded;
    talk.ExcludedFromDate = m_dtExcludedFrom;
    talk.Note = m_strNote;
    m_bModified = false;
    UpdateEditState();
}

// Goes back to the figures in m_talks without reading a file. WriteControls runs quietly, so
// restoring the controls does not start a new edit.
void CPublicTalksDatabaseDlg::OnCancelChanges()
{
    const int number = GetSelectedTalkNumber();
    if (number >= 0 && m_talks.count(number) != 0) {
        CopyTalkToMembers(m_talks[number]);
        UpdatePickersFromDates();
        WriteControls();
    }
    m_bModified = false;
    // Also closes Apply and Cancel when only the exclude-from date was changed, which opens them
    // without setting m_bModified.
    UpdateEditState();
}

bool CPublicTalksDatabaseDlg::KeepUnsavedWorkAside()
{
    // The Apply button is the test rather than m_bModified, because a changed exclude-from date
    // enables the button without setting the flag.
    if (const QWidget* apply = GetDlgItem(IDC_PTDB_APPLY); apply && apply->isEnabled())
        ApplyChanges();
    return false;
}

bool CPublicTalksDatabaseDlg::ConfirmClose()
{
    // Tests the button for the same reason as KeepUnsavedWorkAside, so a changed exclude-from date
    // brings up the question too.
    const QWidget* apply = GetDlgItem(IDC_PTDB_APPLY);
    if (!apply || !apply->isEnabled())
        return true;
    switch (AfxMessageBox(LoadText(1816).ToQString(), MB_YESNOCANCEL | MB_ICONQUESTION)) {
    case IDYES:
        ApplyChanges();
        return !m_bModified;  // a failed store keeps the window open
    case IDNO:
        // Nothing needs undoing: m_talks receives figures only from ApplyChanges, so the edits go
        // with the window.
        return true;
    default:
        return false;
    }
}

void CPublicTalksDatabaseDlg::OnOK()
{
    if (ConfirmClose())
        CResizingDialog::OnOK();
}

// Esc and the close box ask the same question as Close: unapplied edits are never lost silently.
void CPublicTalksDatabaseDlg::OnCancel()
{
    if (ConfirmClose())
        CResizingDialog::OnCancel();
}

void CPublicTalksDatabaseDlg::OnDestroy()
{
    CResizingDialog::OnDestroy();
}

void CPublicTalksDatabaseDlg::OnSubmitUpdate()
{
    const int number = GetSelectedTalkNumber();
    if (number < 0 || m_talks.count(number) == 0)
        return;
    CPublicTalksSubmitUpdate dlg(this);
    dlg.m_strLanguage = GetPublicTalkTitlesLanguage();
    dlg.m_nTalkNumber = number;
    // Taken from m_talks, so edits still waiting for Apply are not part of what the dialog shows.
    dlg.m_talk = m_talks[number];
    dlg.DoModal();
}

void CPublicTalksDatabaseDlg::OnReportViewer()
{
    // The writer has to be registered under TalkDB before the viewer opens with that same report
    // kind.
    RegisterPublicTalksReportWriter();
    CDatabaseReportViewerDlg viewer(this);
    viewer.m_nReportKind = TalkDB;
    viewer.DoModal();
}

void CPublicTalksDatabaseDlg::OnEditFind()
{
    if (m_pFindDialog)
        return;
    auto* dialog = new CMyFindDialog(this);
    dialog->m_bNotifyOwner = true;
    // Set before Create so that the dialog is already known if it sends a notice while being
    // built. After a failed Create the pointer is cleared and the dialog deleted here; otherwise
    // it lives until UwmPopupClosed.
    m_pFindDialog = dialog;
    if (!dialog->Create(this)) {
        m_pFindDialog = nullptr;
        delete dialog;
        return;
    }
    dialog->show();
}

// Starts the search afresh at the selected row, field 0, with no hits counted. With no row
// selected, currentRow() gives -1 and the search starts at row 0.
bool CPublicTalksDatabaseDlg::RunFind(const TalkSearch& criteria)
{
    m_search = criteria;
    m_search.currentField = 0;
    m_search.hits = 0;
    m_search.currentRow = std::max(0, TalkList()->currentRow());
    return OnFindNext();
}

// m_search outlives the find dialog, so F3 goes on working after the dialog has been closed. A
// miss is kept in m_strNotFound for GetNotFoundText, and shown in the dialog when one is open.
bool CPublicTalksDatabaseDlg::OnFindNext()
{
    const TalkSearchHit hit = SearchTalks(m_search, m_rows, m_talks);
    if (!hit.found) {
        // The message names what was looked for in its own form: a number, a date without its
        // time, or the text.
        switch (m_search.kind) {
        case TalkSearch::Number:
            m_strNotFound.FormatMessage(LoadText(7257), m_search.number);
            break;
        case TalkSearch::Date:
            m_strNotFound.FormatMessage(LoadText(7252), static_cast<LPCTSTR>(m_search.date.Format(VAR_DATEVALUEONLY)));
            break;
        default:
            m_strNotFound.FormatMessage(LoadText(7252), static_cast<LPCTSTR>(m_search.text));
            break;
        }
        if (m_pFindDialog)
            m_pFindDialog->SetStatusText(m_strNotFound);
        QApplication::beep();
        return false;
    }
    m_strNotFound.Empty();
    if (m_pFindDialog)
        m_pFindDialog->SetStatusText(CString());
    ShowHit(hit);
    return true;
}

void CPublicTalksDatabaseDlg::ShowHit(const TalkSearchHit& hit)
{
    QListWidget* list = TalkList();
    // A hit in the talk already shown leaves the controls alone, so figures typed there are not
    // reloaded.
    if (list->currentRow() != hit.row) {
        m_nSelectedRow = hit.row;
        // Keeps the selection handler quiet, so the talk is loaded once, by the call below.
        const bool writing = std::exchange(m_bWriting, true);
        list->setCurrentRow(hit.row);
        m_bWriting = writing;
        ShowSelectedTalk();
    }
    // For number and text searches field 0 is the list row itself, so the row is scrolled into
    // view. For a date search field 0 is the outline date, which has its own picker below.
    if (hit.field == 0 && m_search.kind != TalkSearch::Date) {
        list->scrollToItem(list->item(hit.row));
        PositionFindDialog(m_pFindDialog, list, hit.row);
        return;
    }
    int control = IDC_PTDB_LIST;
    if (m_search.kind == TalkSearch::Text)
        control = IDC_PTDB_NOTES;
    else if (m_search.kind == TalkSearch::Number)
        control = IDC_PTDB_COUNT;
    else
        control = hit.field == 0 ? IDC_PTDB_OUTLINE_DATE : hit.field == 1 ? IDC_PTDB_LAST_GIVEN : IDC_PTDB_EXCLUDE_FROM;
    if (QWidget* widget = GetDlgItem(control)) {
        widget->setFocus();
        PositionFindDialog(m_pFindDialog, widget);
    }
}
